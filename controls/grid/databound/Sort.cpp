// What the data-bound grid does when the string grid sorts, keeps its column order and offers a
// column's filter list. In page mode the cells hold no records, so the string grid's sort would
// only shuffle the page under a sort glyph: a header click there asks the program (OnCanSort)
// and, let through, shows the sort column without moving the cells. The column-order INI file
// is outside input: it is read and checked in one pass before any column moves.
#include <utility>
#include <vector>

#include "controls/grid/rows/ColumnState.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/config/IniFiles.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"

namespace {

const char16_t kColumnOrderPrefix[] = u"CP";

// Takes a grid's filter handler away for a scope and gives it back on every path, so that the
// string grid fills the list without firing it.
class THeldFilterHandler {
 public:
  explicit THeldFilterHandler(TGetColumnFilterEvent& handler)
      : FHandler(handler), FHeld(std::exchange(handler, nullptr)) {}
  ~THeldFilterHandler() { FHandler = std::move(FHeld); }
  THeldFilterHandler(const THeldFilterHandler&) = delete;
  THeldFilterHandler& operator=(const THeldFilterHandler&) = delete;

 private:
  TGetColumnFilterEvent& FHandler;
  TGetColumnFilterEvent FHeld;
};

}  // namespace

// --- The sort hook --------------------------------------------------------------------------

// OnCanSort is fired by a header click in page mode over an active dataset, for a column with an
// item: the program may re-query there, and a click it lets through takes the sort column, its
// direction and arrow and OnClickSort, while the page's cells stay where the records put them.
// In copy mode the cells hold the records and the string grid's sort orders them, without
// asking.
void TDBAdvGrid::DoCanSort(int ACol, bool& doSort) {
  if (!FPageMode || !DataSetActive()) return;
  if (ColumnItem(ACol)) TZozIvozedOrer::DoCanSort(ACol, doSort);
}

void TDBAdvGrid::QSort() {
  if (!FPageMode || !DataSetActive()) TZozIvozedOrer::QSort();
}

void TDBAdvGrid::QSortIndexed() {
  if (!FPageMode || !DataSetActive()) TZozIvozedOrer::QSortIndexed();
}

void TDBAdvGrid::QSortGroup() {
  if (!FPageMode || !DataSetActive()) TZozIvozedOrer::QSortGroup();
}

void TDBAdvGrid::QSortGroupIndexed() {
  if (!FPageMode || !DataSetActive()) TZozIvozedOrer::QSortGroupIndexed();
}

void TDBAdvGrid::QUnSort() {
  if (!FPageMode || !DataSetActive()) TZozIvozedOrer::QUnSort();
}

void TDBAdvGrid::GetCellFormat(int ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix) {
  if (TDBGridColumnItem* item = ColumnItem(ACol)) {
    AStyle = item->SortStyle;
    APrefix = item->SortPrefix;
    ASuffix = item->SortSuffix;
  }
  TZozIvozedOrer::GetCellFormat(ACol, AStyle, APrefix, ASuffix);
}

// --- Filter lists -----------------------------------------------------------------------------

bool TDBAdvGrid::GetColumnFilter(int ACol, TStrings* entries) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  const bool itemLines = item && item->Filter()->Count() > 0;
  // Painting only asks whether the glyph shows; without a handler that is known without reading
  // the column's cells. Page-mode cells hold nothing to offer.
  if (!entries && !OnGetColumnFilter)
    return itemLines || (!FPageMode && TZozIvozedOrer::GetColumnFilter(ACol, nullptr));
  TStringList list;
  if (!FPageMode && FilterDropDownAuto()) {
    THeldFilterHandler held(OnGetColumnFilter);
    TZozIvozedOrer::GetColumnFilter(ACol, &list);
  }
  if (item) list.AddStrings(item->Filter());
  if (OnGetColumnFilter) OnGetColumnFilter(this, ACol, &list);
  if (entries) entries->Assign(&list);
  return list.Count() > 0;
}

// --- Column order -----------------------------------------------------------------------------

std::unique_ptr<TCustomIniFile> TDBAdvGrid::CreateColumnOrderStore() {
  return std::make_unique<TIniFile>(ColumnSize()->Key());
}

bool TDBAdvGrid::ColumnOrderStored() const {
  return !ColumnSize()->Key().empty() && !ColumnSize()->Section().empty();
}

namespace {

bool IsPermutation(const std::vector<int>& values) {
  std::vector<bool> seen(values.size(), false);
  for (int v : values) {
    if (v < 0 || v >= static_cast<int>(values.size()) || seen[static_cast<size_t>(v)]) return false;
    seen[static_cast<size_t>(v)] = true;
  }
  return true;
}

}  // namespace

void TDBAdvGrid::EnsureDefaultIndexes() {
  const int count = FColumns->Count();
  std::vector<int> indexes;
  for (int i = 0; i < count; ++i) indexes.push_back(FColumns->Items(i)->DefaultIndex());
  if (IsPermutation(indexes)) return;
  indexes.clear();
  const AdvUtil::TIntList* order = ColumnOrder();
  for (int i = 0; i < order->Count() && order->Count() == count; ++i)
    indexes.push_back(order->Items(i));
  if (static_cast<int>(indexes.size()) != count || !IsPermutation(indexes)) {
    indexes.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) indexes[static_cast<size_t>(i)] = i;
  }
  for (int i = 0; i < count; ++i) FColumns->Items(i)->SetDefaultIndex(indexes[static_cast<size_t>(i)]);
}

void TDBAdvGrid::SaveColPositions() {
  if (!ColumnOrderStored()) return;
  EnsureDefaultIndexes();
  std::unique_ptr<TCustomIniFile> store = CreateColumnOrderStore();
  const String& section = ColumnSize()->Section();
  for (int n = 0; n < FColumns->Count(); ++n)
    store->WriteInteger(section, kColumnOrderPrefix + IntToStr(n),
                        FColumns->Items(n)->DefaultIndex());
  store->UpdateFile();
}

void TDBAdvGrid::LoadColPositions() {
  TGridCheckScope check(this, "LoadColPositions");
  if (!ColumnOrderStored()) return;
  std::unique_ptr<TCustomIniFile> store = CreateColumnOrderStore();
  const int count = FColumns->Count();
  const std::vector<int> order =
      ParseColumnOrder(store.get(), ColumnSize()->Section(), kColumnOrderPrefix, count);
  if (order.empty()) return;
  // Back to the order before any move, so that item v is the one designed at v.
  ResetColumnOrder();
  SyncColumnItems();
  if (FColumns->Count() != count) return;
  for (int n = 0; n < count; ++n)
    FColumns->Items(order[static_cast<size_t>(n)])->SetDefaultIndex(n);
  UnHideColumnsAll();
  FColumns->RestoreColumnOrder();
  // Each item keeps its designed index again, so that saving writes the same keys.
  for (int i = 0; i < count; ++i) FColumns->Items(i)->SetDefaultIndex(order[static_cast<size_t>(i)]);
}
