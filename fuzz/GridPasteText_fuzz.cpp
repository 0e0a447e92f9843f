// Text pasted into the string grid as other programs put it on the clipboard: lines and fields
// pasted at a cell, the smart paste over a selection (fill, series, repetition), and the block's
// measure. Without growth the grid's counts never change; with it they grow only as far as the
// text reaches.
//
// Input: one settings byte (bit 0 growth, bit 1 inserting paste, bit 2 smart paste, bits 3-4 the
// selection's shape, bit 5 the Macedonian locale), then the text in UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/HeadlessBackEnd.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static THeadlessSession* session = new THeadlessSession;
  static TZozIvozedOrer* grid = new TZozIvozedOrer(nullptr);
  static const TFormatSettings english = TFormatSettings::Invariant();
  static const TFormatSettings macedonian = MacedonianSettings();
  (void)session;
  const uint8_t settings = data[0];
  FormatSettings() = (settings & 32) ? macedonian : english;
  const bool grow = (settings & 1) != 0;
  const bool insert = (settings & 2) != 0;
  // A growing or inserting paste makes a cell per field, as many as the text's lines times its
  // widest line: the text is kept short enough for a quick run. Pasted into a grid that keeps its
  // size, the text is taken whole.
  const size_t limit = grow || insert ? 600 : size;
  const String text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data + 1),
                                                    std::min(size - 1, limit)));

  grid->ClearAll();
  grid->SetColCount(6);
  grid->SetRowCount(6);
  grid->SetOptions(grid->Options() << goEditing << goRangeSelect);
  grid->Navigation()->SetAllowClipboardColGrow(grow);
  grid->Navigation()->SetAllowClipboardRowGrow(grow);
  grid->Navigation()->SetClipboardPasteAction(insert ? TClipboardPasteAction::paInsert
                                                     : TClipboardPasteAction::paReplace);
  grid->Navigation()->SetAllowSmartClipboard((settings & 4) != 0);

  int fields = 0, breaks = 0;
  grid->MeasureTextBlock(text, fields, breaks);
  if (fields < 0 || breaks < 0 || (fields == 0 && !text.empty() && text.find_first_not_of(u"\r\n") != String::npos))
    std::abort();

  int rows = 0, lastFields = 0;
  const int count = grid->PasteTextAt(1, 1, text, rows, lastFields);
  if (count < rows || rows < 1 || lastFields < 1) std::abort();
  if (!grow && !insert && (grid->ColCount() != 6 || grid->RowCount() != 6 || grid->AllColCount() != 6))
    std::abort();

  // The same text through the clipboard at a selection.
  static const TGridRect shapes[] = {{1, 1, 1, 5}, {1, 1, 5, 1}, {1, 1, 3, 4}, {2, 2, 2, 2}};
  grid->SetRowCount(std::max(grid->RowCount(), 6));
  grid->SetColCount(std::max(grid->ColCount(), 6));
  grid->SetSelection(shapes[(settings >> 3) & 3]);
  Clipboard()->SetAsText(text);
  grid->PasteFromClipboard();
  if (!grow && !insert && (grid->ColCount() != 6 || grid->RowCount() != 6)) std::abort();
  return 0;
}
