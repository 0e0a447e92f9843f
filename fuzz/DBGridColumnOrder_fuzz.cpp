// The data-bound grid's stored column order read back: the input is the lines of the INI section
// that holds the "CP<n>" keys, loaded into a five-column grid whose columns had been moved and one
// hidden. Whatever the lines say, nothing escapes; the columns are either as they were or in the
// stored order with none hidden; every item stays with its column's cells, and the items' default
// indexes remain a permutation, each the item's designed position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/config/IniFiles.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/HeadlessBackEnd.h"

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 3;

class TFuzzOrderGrid : public TDBAdvGrid {
 public:
  TFuzzOrderGrid() : TDBAdvGrid(nullptr) {}
  TStringList Lines;
  std::unique_ptr<TCustomIniFile> CreateColumnOrderStore() override {
    auto store = std::make_unique<TMemIniFile>(u"/nonexistent-column-order/fuzz.ini");
    store->SetStrings(&Lines);
    return store;
  }
};

// The designed position of the item at each real column, from the name it was given.
std::vector<int> DesignedOrder(TDBAdvGrid* grid) {
  std::vector<int> order;
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    order.push_back(StrToInt(grid->Columns()->Items(i)->Name));
  return order;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

// The stored order when the lines hold a whole one: CP<n> in plain decimal (leading zeros
// allowed), a permutation.
std::vector<int> StoredOrder(TStringList* lines) {
  TMemIniFile store(u"/nonexistent-column-order/check.ini");
  store.SetStrings(lines);
  std::vector<int> order;
  std::vector<bool> seen(kColumns, false);
  for (int n = 0; n < kColumns; ++n) {
    const String text = store.ReadString(u"Order", u"CP" + IntToStr(n), String());
    if (text.empty()) return {};
    int value = 0;
    for (char16_t ch : text) {
      if (ch < u'0' || ch > u'9') return {};
      value = value * 10 + (ch - u'0');
      if (value >= kColumns) return {};
    }
    if (seen[static_cast<size_t>(value)]) return {};
    seen[static_cast<size_t>(value)] = true;
    order.push_back(value);
  }
  return order;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static THeadlessSession* session = new THeadlessSession;
  (void)session;
  auto grid = std::make_unique<TFuzzOrderGrid>();
  grid->ColumnSize()->SetKey(u"fuzz.ini");
  grid->ColumnSize()->SetSection(u"Order");
  grid->SetColCount(kColumns);
  grid->SetRowCount(kRows);
  for (int c = 0; c < kColumns; ++c) {
    grid->Columns()->Items(c)->Name = IntToStr(c);
    for (int r = 0; r < kRows; ++r) grid->SetGridCell(c, r, IntToStr(c) + u":" + IntToStr(r));
  }
  grid->Columns()->ResetDefaultIndexes();
  grid->MoveColumn(0, 3);
  grid->MoveColumn(4, 1);
  grid->HideColumn(2);
  const std::vector<int> before = DesignedOrder(grid.get());

  grid->Lines.Add(u"[Order]");
  grid->Lines.SetText(grid->Lines.Text() +
                      UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size)));
  try {
    grid->LoadColPositions();
  } catch (...) {
    std::abort();
  }

  const std::vector<int> after = DesignedOrder(grid.get());
  Require(static_cast<int>(after.size()) == kColumns && grid->AllColCount() == kColumns);
  const std::vector<int> stored = StoredOrder(&grid->Lines);
  if (after == before && (stored.empty() || stored != before)) {
    Require(grid->GetHiddenColCount() == 1);
  } else {
    Require(after == stored);
    Require(grid->GetHiddenColCount() == 0);
  }
  for (int real = 0; real < kColumns; ++real) {
    const int designed = after[static_cast<size_t>(real)];
    // Each item keeps its designed position as its default index, so saving writes it back.
    Require(grid->Columns()->Items(real)->DefaultIndex() == designed);
    for (int r = 0; r < kRows; ++r)
      Require(grid->GetGridCell(real, r) == IntToStr(designed) + u":" + IntToStr(r));
  }
  for (int d = 0; d < grid->ColCount(); ++d) {
    const int real = grid->GetRealCol(d);
    Require(!grid->IsHiddenColumn(real) && grid->GetDisplCol(real) == d);
  }
  return 0;
}
