// Text pasted into the data-bound grid over an in-memory dataset with a column of every kind a
// paste converts (integers of each width, floats, money, decimals, dates and times, booleans,
// narrow and wide text, a memo): through the clipboard at a selection, and as one value straight
// into a cell. A value the field cannot take raises the field's or the conversion's error and
// nothing else; whatever the text, no grid flag is left set, the dataset's controls are enabled,
// the string grid's rules hold, the grid shows one row per record, and no record is lost.
//
// Input: two settings bytes, then the text in UTF-8.
//   byte 0: bit 0 sequenced dataset, bit 1 post per row, bit 2 memos shown as text, bit 3
//           booleans shown as check boxes, bit 4 smart paste, bits 5-6 the selection's shape,
//           bit 7 the Macedonian locale;
//   byte 1: bit 0 rows grow, bit 1 columns grow, bit 2 inserting paste, bit 3 page mode off,
//           bit 4 read-only dataset, bit 5 the next post fails, bits 6-7 rows moved down first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "controls/grid/core/Check.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/UiSession.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"
#include "tests/support/ScriptedDataSet.h"

namespace {

using TDS = TScriptedDataSet;

constexpr int kRecords = 4;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "data-bound grid paste: %s\n", what);
  std::abort();
}

// The dates, times and decimals start empty: a paste gives them their first values.
TDS::TRow Record(int id) {
  return {TDS::Cell(int32_t{id}), TDS::WideText(u"Запис"), TDS::Text("ab"),
          TDS::Cell(int16_t{7}),  TDS::Cell(int64_t{id} << 40), TDS::Cell(2.5 * id),
          TDS::Null(),            TDS::Null(),                 TDS::Null(),
          TDS::Null(),            TDS::Cell(uint16_t{1}),      TDS::Cell(1.25 * id),
          TDS::Null(),            TDS::Null()};
}

// Every check that must hold after a paste, whatever it did.
void CheckGrid(TDBAdvGrid& grid, TDS& data, size_t recordsBefore) {
  Require(!grid.Flags().AnyTransientSet(), "a flag was left set");
  Require(!data.ControlsDisabled(), "the dataset's controls stay disabled");
  const std::vector<std::string> faults = AdvGridCheck::GridInvariantFaults(grid);
  for (const std::string& fault : faults) std::fprintf(stderr, "grid rule: %s\n", fault.c_str());
  Require(faults.empty(), "the string grid's rules are broken");
  Require(data.Rows().size() >= recordsBefore, "a record was lost");
  if (!grid.PageMode()) return;
  int count = static_cast<int>(data.Rows().size());
  if (data.State() == dsInsert) ++count;
  const int footer = grid.HasFooterRow() ? 1 : 0;
  Require(grid.RowCount() == grid.FixedRows() + std::max(count, 1) + footer,
          "the grid does not show one row per record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static THeadlessUiSession* session = new THeadlessUiSession;
  static const TFormatSettings english = TFormatSettings::Invariant();
  static const TFormatSettings macedonian = MacedonianSettings();
  (void)session;
  const uint8_t a = data[0], b = data[1];
  FormatSettings() = (a & 128) ? macedonian : english;
  // A failed post is reported through the application, as the grid reports it to the user.
  Application->OnException = [](TObject*, const Exception&) {};

  TDS records{nullptr,
              {{u"id", ftInteger},
               {u"name", ftWideString, 12},
               {u"code", ftString, 6},
               {u"small", ftSmallint},
               {u"large", ftLargeint},
               {u"amount", ftFloat},
               {u"note", ftMemo},
               {u"paid", ftDate},
               {u"at", ftTime},
               {u"stamp", ftDateTime},
               {u"done", ftBoolean},
               {u"price", ftCurrency},
               {u"rate", ftBCD},
               {u"exact", ftFMTBcd}}};
  for (int id = 1; id <= kRecords; ++id) records.AddRow(Record(id));
  records.Sequenced = (a & 1) != 0;
  records.Modifiable = (b & 16) == 0;
  TDataSource source{nullptr};
  source.SetDataSet(&records);

  auto grid = std::make_unique<TDBAdvGrid>(nullptr);
  grid->SetBounds(0, 0, 600, 23 * 8);
  grid->EditPostMode = (a & 2) ? DBAdvGrid::TEditPostMode::epRow : DBAdvGrid::TEditPostMode::epCell;
  grid->SetShowMemoFields((a & 4) != 0);
  grid->SetShowBooleanFields((a & 8) != 0);
  grid->SetOptions(grid->Options() << goEditing << goRangeSelect);
  grid->Navigation()->SetAllowSmartClipboard((a & 16) != 0);
  grid->Navigation()->SetAllowClipboardRowGrow((b & 1) != 0);
  grid->Navigation()->SetAllowClipboardColGrow((b & 2) != 0);
  grid->Navigation()->SetClipboardPasteAction((b & 4) ? TClipboardPasteAction::paInsert
                                                      : TClipboardPasteAction::paReplace);
  if (b & 8) grid->SetPageMode(false);
  grid->SetDataSource(&source);
  records.Open();
  if (b & 32) records.FailNextPost(u"refused");
  for (int i = 0; i < (b >> 6); ++i) records.Next();

  const String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  const size_t before = records.Rows().size();
  static const TGridRect shapes[] = {{1, 1, 1, 3}, {2, 1, 9, 1}, {3, 2, 6, 4}, {5, 1, 5, 1}};
  const TGridRect& shape = shapes[(a >> 5) & 3];
  try {
    grid->SetSelection(shape);
    Clipboard()->SetAsText(text);
    grid->PasteFromClipboard();
  } catch (const EDatabaseError&) {
  } catch (const EConvertError&) {
  }
  CheckGrid(*grid, records, before);

  // The whole text as one value, into the column the selection starts at.
  try {
    grid->PasteCellText(shape.Right, grid->Row(), text);
  } catch (const EDatabaseError&) {
  } catch (const EConvertError&) {
  }
  CheckGrid(*grid, records, before);

  Application->OnException = nullptr;
  grid->SetDataSource(nullptr);
  records.Close();
  return 0;
}
