// The hidden-row store and the data-operation settings objects of the string grid.
#include "controls/grid/AdvGridData.h"

#include <algorithm>

#include "controls/grid/BaseGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/List.h"

// --- Hidden rows ----------------------------------------------------------------------------------

TGridItem::~TGridItem() {
  // The string list does not free its attached objects here, so the cell properties are released
  // by hand; objects of another class are left alone.
  for (int i = 0; i < FItems.Count(); ++i) {
    auto* props = dynamic_cast<TCellProperties*>(FItems.Objects(i));
    if (!props) continue;
    // The slot is cleared first, so the list never holds a pointer to deleted properties.
    FItems.SetObjects(i, nullptr);
    // The graphic has to be fetched and freed while the properties still exist. Only one whose
    // class name is TCellGraphic is deleted; other graphics are not freed here.
    if (TObject* graphic = props->Graphic(); graphic && graphic->ClassNameIs(u"TCellGraphic"))
      delete graphic;
    delete props;
  }
}

namespace {

// Ordering for the binary searches below, which give right answers only while FItems is sorted by
// ascending Idx.
bool IdxBelow(const std::unique_ptr<TGridItem>& item, int realRow) { return item->Idx() < realRow; }

}  // namespace

// Inserts at the sorted position and takes ownership; the returned pointer is only borrowed. If
// the real row is already present it throws, the list stays as it was, and the passed item is
// destroyed with the parameter.
TGridItem* TGridItemList::Add(std::unique_ptr<TGridItem> item) {
  auto at = std::lower_bound(FItems.begin(), FItems.end(), item->Idx(), IdxBelow);
  if (at != FItems.end() && (*at)->Idx() == item->Idx())
    throw EListError(u"Row already hidden");
  return FItems.insert(at, std::move(item))->get();
}

// The lower bound is the first item at or above realRow, so it must still be compared for
// equality; a row that is not hidden gives null.
TGridItem* TGridItemList::Find(int realRow) const {
  auto at = std::lower_bound(FItems.begin(), FItems.end(), realRow, IdxBelow);
  return at != FItems.end() && (*at)->Idx() == realRow ? at->get() : nullptr;
}

// The index is a position in the list, not a real row, and must be in range, as nothing checks it.
// Ownership goes to the caller, later items move down one position, and no item's Idx changes.
std::unique_ptr<TGridItem> TGridItemList::Extract(int index) {
  auto item = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  return item;
}

// The position of the first item at or above realRow equals the number of hidden rows before it;
// realRow itself is not counted. With rows 2, 3 and 7 hidden, realRow 7 gives 2.
int TGridItemList::CountBelow(int realRow) const {
  return static_cast<int>(std::lower_bound(FItems.begin(), FItems.end(), realRow, IdxBelow) -
                          FItems.begin());
}

int TGridItemList::RealOfDispl(int displRow) const {
  // Item k lies before the display row exactly when fewer than displRow + 1 visible rows come
  // before it: Idx(k) - k <= displRow. That count is monotone in k.
  int low = 0, high = Count();
  while (low < high) {
    const int mid = (low + high) / 2;
    if (FItems[static_cast<size_t>(mid)]->Idx() - mid <= displRow)
      low = mid + 1;
    else
      high = mid;
  }
  // With rows 2, 3 and 7 hidden and displRow 2, Idx(k) - k is 2, 2 and 5, so low ends at 2 and the
  // real row is 4.
  return displRow + low;
}

// Moves the hidden rows up after count visible rows from displRow on are gone; no hidden item is
// dropped. Each step reads only its own old Idx and position, so updating in place is sound, and
// the ascending order survives.
void TGridItemList::RowsRemoved(int displRow, int count) {
  if (count <= 0) return;
  for (size_t k = 0; k < FItems.size(); ++k) {
    TGridItem* item = FItems[k].get();
    // Visible rows before this hidden one, and how many of them were removed.
    const int visibleBefore = item->FIdx - static_cast<int>(k);
    // With rows 2, 3 and 7 hidden, displRow 1 and count 2, visibleBefore is 2, 2 and 5, the clamp
    // gives 1, 1 and 2, and the new indexes are 1, 2 and 5.
    const int removedBefore = std::clamp(visibleBefore - displRow, 0, count);
    item->FIdx -= removedBefore;
  }
}

// Sorting again restores the order the binary searches rely on. It moves the owning pointers, not
// the items, so a TGridItem pointer stays valid while list positions may change.
void TGridItemList::SetIdx(TGridItem* item, int realIndex) {
  item->FIdx = realIndex;
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return a->Idx() < b->Idx(); });
}

// --- Filtering ------------------------------------------------------------------------------------

void TFilterData::Assign(TPersistent* source) {
  // A null source or one of another class is ignored without an error, as in the other Assign
  // methods here that copy settings.
  auto* other = dynamic_cast<TFilterData*>(source);
  if (!other) return;
  FColumn = other->FColumn;
  FCondition = other->FCondition;
}

// Each filter is allocated separately, so the returned pointer stays valid when the vector grows;
// TFilter keeps ownership.
TFilterData* TFilter::Add() {
  FItems.push_back(std::make_unique<TFilterData>());
  return FItems.back().get();
}

// If several filters name the same column, the first one added wins.
TFilterData* TFilter::FindColumnFilter(int ACol) const {
  for (const auto& item : FItems)
    if (item->Column() == ACol) return item.get();
  return nullptr;
}

// A filter with an empty condition counts as none; its Enabled flag is not consulted.
bool TFilter::HasColumnFilter(int ACol) const {
  const TFilterData* item = FindColumnFilter(ACol);
  return item && !item->Condition().empty();
}

TFilterType TFilter::GetColumnFilterType(int ACol) const {
  const TFilterData* item = FindColumnFilter(ACol);
  return item ? item->FilterType() : TFilterType::ftContains;
}

void TFilter::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFilter*>(source);
  // Assigning to itself must stop here, because the clear below would destroy the very items to be
  // copied.
  if (!other || other == this) return;
  FItems.clear();
  for (const auto& item : other->FItems) {
    TFilterData* copy = Add();
    copy->Assign(item.get());
    // TFilterData::Assign carries over only the column and the condition, so these two are copied
    // separately.
    copy->SetEnabled(item->Enabled());
    copy->SetFilterType(item->FilterType());
  }
}

TFilterDropDown::TFilterDropDown()
    : FGlyph(std::make_unique<TBitmap>()), FGlyphActive(std::make_unique<TBitmap>()) {}
// Defaulted here, where TBitmap is a complete type, as deleting through the unique_ptr members
// requires.
TFilterDropDown::~TFilterDropDown() = default;

void TFilterDropDown::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFilterDropDown*>(source);
  if (!other) return;
  FGlyph->Assign(other->FGlyph.get());
  FGlyphActive->Assign(other->FGlyphActive.get());
  // Raised once, after both glyphs are in place, and on this object's own handler; the source's
  // handler is not copied.
  if (OnChange) OnChange(this);
}

// These are only the initial names: Assign replaces the whole list with the source's.
TFilterEdit::TFilterEdit() {
  for (const char16_t* name : {u"Starts with", u"Ends with", u"Contains", u"Not contains",
                               u"Equal", u"Not equal", u"Clear"})
    FTypeNames.Add(name);
}

void TFilterEdit::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFilterEdit*>(source);
  if (!other) return;
  FEnabled = other->FEnabled;
  FRow = other->FRow;
  FColumns = other->FColumns;
  FColor = other->FColor;
  FTypeNames.Assign(&other->FTypeNames);
}

// --- Sorting, nodes, grouping ---------------------------------------------------------------------

TSortSettings::TSortSettings()
    : FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}
TSortSettings::~TSortSettings() = default;

void TSortSettings::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TSortSettings*>(source);
  if (!o) return;
  FColumn = o->FColumn;
  FRow = o->FRow;
  FShow = o->FShow;
  FSingleColumn = o->FSingleColumn;
  FIndexShow = o->FIndexShow;
  FIndexColor = o->FIndexColor;
  FDirection = o->FDirection;
  FFixedCols = o->FFixedCols;
  FHeaderColor = o->FHeaderColor;
  FHeaderColorTo = o->FHeaderColorTo;
  FHeaderMirrorColor = o->FHeaderMirrorColor;
  FHeaderMirrorColorTo = o->FHeaderMirrorColorTo;
  // The bitmaps' contents are copied rather than their pointers, so each object goes on owning its
  // own four glyphs.
  FUpGlyph->Assign(o->FUpGlyph.get());
  FDownGlyph->Assign(o->FDownGlyph.get());
  FIndexUpGlyph->Assign(o->FIndexUpGlyph.get());
  FIndexDownGlyph->Assign(o->FIndexDownGlyph.get());
}

TCellNode::TCellNode()
    : FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}
TCellNode::~TCellNode() = default;

void TCellNode::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TCellNode*>(source);
  if (!o) return;
  FNodeType = o->FNodeType;
  FNodeIndent = o->FNodeIndent;
  FShowTree = o->FShowTree;
  FShowTreeFull = o->FShowTreeFull;
  FTreeColor = o->FTreeColor;
  FColor = o->FColor;
  FNodeColor = o->FNodeColor;
  FExpandOne = o->FExpandOne;
  FExpandGlyph->Assign(o->FExpandGlyph.get());
  FContractGlyph->Assign(o->FContractGlyph.get());
}

void TGrouping::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TGrouping*>(source);
  if (!o) return;
  FShowGroupCount = o->FShowGroupCount;
  FGroupCountFormat = o->FGroupCountFormat;
  FHeaderUnderline = o->FHeaderUnderline;
  FHeaderLineColor = o->FHeaderLineColor;
  FHeaderLineWidth = o->FHeaderLineWidth;
  FSummaryLine = o->FSummaryLine;
  FSummaryLineColor = o->FSummaryLineColor;
  FSummaryLineWidth = o->FSummaryLineWidth;
  FAutoCheckGroup = o->FAutoCheckGroup;
}

// --- Editing and exchange -------------------------------------------------------------------------

void TSizeWhileTyping::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TSizeWhileTyping*>(source);
  if (!o) return;
  FHeight = o->FHeight;
  FWidth = o->FWidth;
}

void TDragDropSettings::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TDragDropSettings*>(source);
  if (!o) return;
  FOleAcceptText = o->FOleAcceptText;
  FOleAcceptFiles = o->FOleAcceptFiles;
  FOleAcceptURLs = o->FOleAcceptURLs;
}

void TPrintSettings::Assign(TPersistent*) {}
void THTMLSettings::Assign(TPersistent*) {}
