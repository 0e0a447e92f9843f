// Stored column state read back into a grid: the input is the lines of the INI section that holds
// the widths and the order, loaded into a six-column grid with two hidden columns whose first
// column had been moved. Whatever the lines say, nothing escapes, the order list is a permutation
// (the stored one, or the one before), the same columns stay hidden, every cell is still under the
// column it belongs to, the column map stays whole and widths stay within 0..32767.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "platform/config/IniFiles.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/HeadlessBackEnd.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 3;

class TFuzzStoreGrid : public TZozIvozedOrer {
 public:
  TFuzzStoreGrid() : TZozIvozedOrer(nullptr) {}
  TStringList Lines;
  std::unique_ptr<TCustomIniFile> CreateColumnStateStore() override {
    auto store = std::make_unique<TMemIniFile>(u"/nonexistent-column-state/fuzz.ini");
    store->SetStrings(&Lines);
    return store;
  }
};

std::vector<int> OrderOf(TZozIvozedOrer* grid) {
  std::vector<int> order;
  const AdvUtil::TIntList* list = grid->ColumnOrder();
  for (int i = 0; i < list->Count(); ++i) order.push_back(list->Items(i));
  return order;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static THeadlessSession* session = new THeadlessSession;
  (void)session;
  auto grid = std::make_unique<TFuzzStoreGrid>();
  grid->ColumnSize()->SetKey(u"fuzz.ini");
  grid->ColumnSize()->SetSection(u"Columns");
  grid->SetColCount(kColumns);
  grid->SetRowCount(kRows);
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r < kRows; ++r) grid->SetGridCell(c, r, IntToStr(c) + u":" + IntToStr(r));
  grid->MoveColumn(0, 3);
  grid->HideColumn(1);
  grid->HideColumn(4);
  const std::vector<int> before = OrderOf(grid.get());
  const std::vector<int> hiddenBefore = {before[1], before[4]};

  grid->Lines.Add(u"[Columns]");
  grid->Lines.SetText(grid->Lines.Text() +
                      UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size)));
  try {
    grid->LoadColPositions();
    grid->LoadColSizes();
  } catch (...) {
    std::abort();
  }

  const std::vector<int> after = OrderOf(grid.get());
  Require(static_cast<int>(after.size()) == kColumns);
  std::vector<bool> seen(kColumns, false);
  for (int entry : after) {
    Require(entry >= 0 && entry < kColumns && !seen[static_cast<size_t>(entry)]);
    seen[static_cast<size_t>(entry)] = true;
  }
  // The stored order when it was taken: Pos<i> names the entry at i.
  TMemIniFile store(u"/nonexistent-column-state/check.ini");
  store.SetStrings(&grid->Lines);
  bool taken = true;
  for (int i = 0; i < kColumns && taken; ++i) {
    const String text = store.ReadString(u"Columns", u"Pos" + IntToStr(i), String());
    int64_t value = 0;
    taken = !text.empty() && text.size() < 12;
    for (size_t k = 0; taken && k < text.size(); ++k) {
      taken = text[k] >= u'0' && text[k] <= u'9';
      value = value * 10 + (text[k] - u'0');
    }
    taken = taken && value == after[static_cast<size_t>(i)];
  }
  Require(after == before || taken);

  Require(grid->AllColCount() == kColumns && grid->ColCount() == kColumns - 2);
  Require(grid->GetHiddenColCount() == 2);
  for (int real = 0; real < kColumns; ++real) {
    const int entry = after[static_cast<size_t>(real)];
    const bool shouldHide = entry == hiddenBefore[0] || entry == hiddenBefore[1];
    Require(grid->IsHiddenColumn(real) == shouldHide);
    for (int r = 0; r < kRows; ++r)
      Require(grid->GetGridCell(real, r) == IntToStr(entry) + u":" + IntToStr(r));
  }
  for (int d = 0; d < grid->ColCount(); ++d) {
    const int real = grid->GetRealCol(d);
    Require(!grid->IsHiddenColumn(real) && grid->GetDisplCol(real) == d);
    Require(d == 0 || grid->GetRealCol(d - 1) < real);
    Require(grid->ColWidths(d) >= 0 && grid->ColWidths(d) <= 32767);
  }
  return 0;
}
