// The hidden-row store and the data-operation settings objects of the string grid.
#include "controls/grid/core/Data.h"

#include <algorithm>
#include <new>

#include "controls/grid/base/BaseGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/List.h"
#include "platform/rtl/NumberText.h"

// --- Hidden rows ----------------------------------------------------------------------------------

// --- Hidden rows: the strings view -------------------------------------------------------------

void TGridItemStrings::CheckIndex(int index) const {
  // The index equal to the count is refused here, as there is no cell to read or write at it;
  // Insert has its own test because it takes that index.
  if (index < 0 || index >= GetCount())
    throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

String TGridItemStrings::Get(int index) const {
  CheckIndex(index);
  return FItem->FCells[static_cast<size_t>(index)].Text;
}

int TGridItemStrings::GetCount() const { return static_cast<int>(FItem->FCells.size()); }

TObject* TGridItemStrings::GetObject(int index) const {
  CheckIndex(index);
  return FItem->FCells[static_cast<size_t>(index)].Object;
}

void TGridItemStrings::Put(int index, const String& s) {
  CheckIndex(index);
  FItem->FCells[static_cast<size_t>(index)].Text = s;
}

void TGridItemStrings::PutObject(int index, TObject* object) {
  CheckIndex(index);
  FItem->FCells[static_cast<size_t>(index)].Object = object;
}

// The view hands objects in and out as they are: freeing them is the item's business.
void TGridItemStrings::Clear() { FItem->FCells.clear(); }

void TGridItemStrings::Delete(int index) {
  CheckIndex(index);
  // Erasing drops the cell with its object reference only; FreeCellObjects can no longer reach
  // that object afterwards.
  FItem->FCells.erase(FItem->FCells.begin() + index);
}

void TGridItemStrings::Insert(int index, const String& s) {
  // The count itself is a valid place and appends: with 3 cells, 0 to 3 are accepted and 4 raises.
  if (index < 0 || index > GetCount())
    throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
  TStringGrid::TRowCells::value_type cell;
  cell.Text = s;
  FItem->FCells.insert(FItem->FCells.begin() + index, std::move(cell));
}

// --- Hidden rows ----------------------------------------------------------------------------------

TGridItem::~TGridItem() { FreeObjects(); }

void TGridItem::FreeCellObjects(size_t from, size_t to) {
  // The bound is cut to the cells present, so a range reaching past the end stops at the last
  // cell, and one starting past it does nothing.
  for (size_t c = from; c < std::min(to, FCells.size()); ++c) {
    auto& cell = FCells[c];
    // Only property objects are owned here. Any other object fails the cast and is just dropped
    // from its slot, not deleted.
    auto* props = dynamic_cast<TCellProperties*>(cell.Object);
    // The slot is emptied before anything is deleted, so the cell never holds a pointer to a freed
    // object, and a second call over the same cells finds nothing to free.
    cell.Object = nullptr;
    if (!props) continue;
    // The graphic goes first, since it is reached through the properties. A graphic with another
    // class name is left alone.
    if (TObject* graphic = props->Graphic(); graphic && graphic->ClassNameIs(u"TCellGraphic"))
      delete graphic;
    delete props;
  }
}

void TGridItem::SetItems(TStrings* value) {
  // The item's own view reads from FCells, so clearing them first would destroy the source. The
  // test for FItems matters too: with no view made yet its pointer is null, and a null value would
  // match it and return before the cells are cleared.
  if (FItems && value == FItems.get()) return;
  // This has to come before the clear, which drops the object pointers without freeing what they
  // point to.
  FreeObjects();
  FCells.clear();
  if (!value) return;
  FCells.resize(static_cast<size_t>(value->Count()));
  for (int i = 0; i < value->Count(); ++i) {
    FCells[static_cast<size_t>(i)].Text = value->Strings(i);
    // From here the item owns any property object in the list: its destructor frees it, so the
    // list's owner must not free it as well.
    FCells[static_cast<size_t>(i)].Object = value->Objects(i);
  }
}

// --- Hidden rows: the records' storage -----------------------------------------------------------

void TGridItemRelease::operator()(TGridItem* item) const {
  // Pool is null for an item that was allocated alone with new; giving such an item to a pool, or
  // deleting a pooled one, would mix up two kinds of storage.
  if (Pool)
    Pool->Release(item);
  else
    delete item;
}

// The place freed last is reused first, and a new chunk is made only when no freed place is left
// and the newest chunk is used up.
TGridItemPtr TGridItemPool::Make(int realIndex, int height) {
  TSlot* slot;
  if (!FFree.empty()) {
    slot = FFree.back();
    FFree.pop_back();
  } else {
    // FUsedInLast starts at kChunkSlots, so the first call, with no chunk yet, takes this branch
    // too. Without releases, record 1 makes the first chunk and record 513 the second.
    if (FUsedInLast == kChunkSlots) {
      // The chunk is added before the counter is reset: if the allocation throws, the pool still
      // counts as full and the next call tries again.
      FChunks.push_back(std::make_unique_for_overwrite<TSlot[]>(kChunkSlots));
      FUsedInLast = 0;
    }
    slot = &FChunks.back()[FUsedInLast++];
  }
  // The constructor only stores the two values: nothing can throw past this point.
  return TGridItemPtr(new (slot->Bytes) TGridItem(realIndex, height), TGridItemRelease{this});
}

void TGridItemPool::Release(TGridItem* item) {
  if (!item) return;
  item->~TGridItem();
  // Bytes is the slot's first member, so the record's address is also the slot's. The memory stays
  // in its chunk.
  FFree.push_back(reinterpret_cast<TSlot*>(item));
}

// --- Hidden rows: the list -----------------------------------------------------------------------

namespace {

// Compares an item with a bare row number, in the argument order std::lower_bound uses, so a
// search needs no dummy item.
bool IdxBelow(const TGridItemPtr& item, int realRow) { return item->Idx() < realRow; }

}  // namespace

TGridItem* TGridItemList::Add(std::unique_ptr<TGridItem> item) {
  // The new pointer's release has no pool, so the item is deleted when its life ends, even though
  // it sits in a list beside pooled ones.
  return Add(TGridItemPtr(item.release()));
}

TGridItem* TGridItemList::Add(TGridItemPtr item) {
  // One search serves both needs: it finds the first item not below the new index, which is either
  // the duplicate or the place to insert. On a duplicate the parameter still owns the item and
  // frees it as the exception leaves.
  auto at = std::lower_bound(FItems.begin(), FItems.end(), item->Idx(), IdxBelow);
  if (at != FItems.end() && (*at)->Idx() == item->Idx())
    throw EListError(u"Row already hidden");
  return FItems.insert(at, std::move(item))->get();
}

void TGridItemList::Merge(TGridItems&& items) {
  if (items.empty()) return;
  // One pass over both lists checks the order and finds an index hidden already.
  size_t held = 0;
  int previous = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const int idx = items[i]->Idx();
    // Items that are out of order raise the same error as a repeated index. The whole check runs
    // before anything is moved, so a throw leaves both lists as they were.
    if (i > 0 && previous >= idx) throw EListError(u"Row already hidden");
    previous = idx;
    while (held < FItems.size() && FItems[held]->Idx() < idx) ++held;
    if (held < FItems.size() && FItems[held]->Idx() == idx) throw EListError(u"Row already hidden");
  }
  if (FItems.empty()) {
    // With nothing held yet, the whole vector is taken over, and the caller is left with the empty
    // one.
    FItems.swap(items);
    return;
  }
  TGridItems merged;
  merged.reserve(FItems.size() + items.size());
  // The pointers are moved, so both source vectors hold only nulls afterwards; the swap and the
  // clear below get rid of them. On either path the caller's list ends empty.
  std::merge(std::make_move_iterator(FItems.begin()), std::make_move_iterator(FItems.end()),
             std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
             std::back_inserter(merged),
             [](const auto& a, const auto& b) { return a->Idx() < b->Idx(); });
  FItems.swap(merged);
  items.clear();
}

TGridItem* TGridItemList::Find(int realRow) const {
  auto at = std::lower_bound(FItems.begin(), FItems.end(), realRow, IdxBelow);
  return at != FItems.end() && (*at)->Idx() == realRow ? at->get() : nullptr;
}

TGridItemPtr TGridItemList::Extract(int index) {
  // The index is a position in this list, not a real row, and is not checked. The moved-from null
  // entry must be erased at once, as the searches dereference every entry they meet.
  auto item = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  return item;
}

int TGridItemList::CountBelow(int realRow) const {
  // The position found equals the number of smaller indexes; a hidden realRow does not count
  // itself.
  return static_cast<int>(std::lower_bound(FItems.begin(), FItems.end(), realRow, IdxBelow) -
                          FItems.begin());
}

int TGridItemList::RealOfDispl(int displRow) const {
  // Item k lies before the display row exactly when fewer than displRow + 1 visible rows come
  // before it: Idx(k) - k <= displRow. That count is monotone in k.
  int low = 0, high = Count();
  // Example: rows 2, 3 and 6 are hidden, so Idx(k) - k is 2, 2, 4. For display row 2 the search
  // ends at low = 2, giving real row 4; for display row 4 it ends at 3, giving 7.
  while (low < high) {
    const int mid = (low + high) / 2;
    if (FItems[static_cast<size_t>(mid)]->Idx() - mid <= displRow)
      low = mid + 1;
    else
      high = mid;
  }
  return displRow + low;
}

void TGridItemList::RowsRemoved(int displRow, int count) {
  if (count <= 0) return;
  for (size_t k = 0; k < FItems.size(); ++k) {
    TGridItem* item = FItems[k].get();
    // Visible rows before this hidden one, and how many of them were removed.
    const int visibleBefore = item->FIdx - static_cast<int>(k);
    // Example: rows 2, 3 and 6 are hidden and display rows 1 and 2 (real 1 and 4) are removed. The
    // visible rows before them are 2, 2 and 4, so 1, 1 and 2 are subtracted, leaving 1, 2 and 4.
    // Each result uses only the item's own old index and position, so updating in place is sound.
    const int removedBefore = std::clamp(visibleBefore - displRow, 0, count);
    item->FIdx -= removedBefore;
  }
}

void TGridItemList::SetIdx(TGridItem* item, int realIndex) {
  // The item must belong to this list, and the new index must not be hidden already: unlike Add,
  // nothing here tests for a duplicate.
  item->FIdx = realIndex;
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return a->Idx() < b->Idx(); });
}

void TGridItemList::Renumber(const std::function<int(const TGridItem&)>& newIdx) {
  // While this loop runs the list can be out of order, so newIdx must work from the item it is
  // given and not search this list.
  for (auto& item : FItems) item->FIdx = newIdx(*item);
  std::sort(FItems.begin(), FItems.end(),
            [](const auto& a, const auto& b) { return a->Idx() < b->Idx(); });
}

// --- Filtering ------------------------------------------------------------------------------------

void TFilterData::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFilterData*>(source);
  if (!other) return;
  // Enabled, Method and FilterType are not copied here; TFilter::Assign carries them over itself.
  FColumn = other->FColumn;
  FCondition = other->FCondition;
  FCaseSensitive = other->FCaseSensitive;
  FData = other->FData;
  FPrefix = other->FPrefix;
  FSuffix = other->FSuffix;
  FOperation = other->FOperation;
}

TFilterData* TFilter::Add() {
  FItems.push_back(std::make_unique<TFilterData>());
  // The size is read after the push, so 1 means the first condition, which has nothing before it
  // to be combined with. The items are held by pointer, so the address returned stays valid when
  // the list grows.
  FItems.back()->SetOperation(FItems.size() == 1 ? TFilterOperation::foNONE
                                                 : TFilterOperation::foAND);
  return FItems.back().get();
}

void TFilter::Delete(int index) {
  if (index < 0 || index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  // Unlike RemoveColumnFilter, this does not call OnColumnRemoved.
  FItems.erase(FItems.begin() + index);
}

const TFilterData* TFilter::FirstOfColumn(int ACol) const {
  for (const auto& item : FItems)
    if (item->Column() == ACol) return item.get();
  return nullptr;
}

TFilterData* TFilter::FindColumnFilter(int ACol) {
  // Asking for a column without a filter adds one, so a caller that only wants to know uses
  // HasColumnFilter. The cast just takes off the const that FirstOfColumn puts on.
  if (const TFilterData* found = FirstOfColumn(ACol)) return const_cast<TFilterData*>(found);
  TFilterData* added = Add();
  added->SetColumn(ACol);
  return added;
}

void TFilter::RemoveColumnFilter(int ACol) {
  // Going backwards keeps the positions still to be visited unchanged by an erase.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Column() == ACol) FItems.erase(FItems.begin() + i);
  // Called after the list has changed, and also when the column had no filter.
  if (OnColumnRemoved) OnColumnRemoved(ACol);
}

bool TFilter::HasColumnFilter(int ACol) const { return FirstOfColumn(ACol) != nullptr; }

TFilterType TFilter::GetColumnFilterType(int ACol) const {
  const TFilterData* item = FirstOfColumn(ACol);
  // A column without a filter reports ftContains, and none is added for it.
  return item ? item->FilterType() : TFilterType::ftContains;
}

void TFilter::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFilter*>(source);
  // Assigning a filter to itself must stop here, since the clear below would empty the source.
  if (!other || other == this) return;
  FItems.clear();
  for (const auto& item : other->FItems) {
    // Add is not used, because the operation comes from the source item and not from the position.
    FItems.push_back(std::make_unique<TFilterData>());
    TFilterData* copy = FItems.back().get();
    copy->Assign(item.get());
    copy->SetEnabled(item->Enabled());
    copy->SetMethod(item->Method());
    copy->SetFilterType(item->FilterType());
  }
}

TFilterDropDown::TFilterDropDown()
    : FGlyph(std::make_unique<TBitmap>()),
      FGlyphActive(std::make_unique<TBitmap>()),
      FFont(std::make_unique<TFont>()) {}
TFilterDropDown::~TFilterDropDown() = default;

void TFilterDropDown::SetGlyph(TBitmap* value) {
  FGlyph->Assign(value);
  if (OnChange) OnChange(this);
}

void TFilterDropDown::SetGlyphActive(TBitmap* value) {
  FGlyphActive->Assign(value);
  if (OnChange) OnChange(this);
}

// Copies the font's content without calling OnChange, unlike the glyph setters.
void TFilterDropDown::SetFont(TFont* value) { FFont->Assign(value); }

void TFilterDropDown::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFilterDropDown*>(source);
  if (!other) return;
  FColor = other->FColor;
  FColumnWidth = other->FColumnWidth;
  FFont->Assign(other->FFont.get());
  FHeight = other->FHeight;
  FWidth = other->FWidth;
  FTextChecked = other->FTextChecked;
  FTextUnChecked = other->FTextUnChecked;
  FGlyph->Assign(other->FGlyph.get());
  FGlyphActive->Assign(other->FGlyphActive.get());
  // The fields and glyphs are written directly above, so the handler is called once for the whole
  // copy.
  if (OnChange) OnChange(this);
}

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
  if (OnChange) OnChange(this);
}

// --- Sorting, nodes, grouping ---------------------------------------------------------------------

TSortSettings::TSortSettings()
    : FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}
TSortSettings::~TSortSettings() = default;

void TSortSettings::SetRow(int value) {
  // Without FixedRowsOf any row is accepted. When the check raises, the old row stays.
  if (FixedRowsOf && value > FixedRowsOf())
    throw Exception(u"Sort row should be smaller than number of fixed rows");
  FRow = value;
}

void TSortSettings::SetShow(bool value) {
  FShow = value;
  // Called on every set, even when the value is unchanged; SetHeaderColour, by contrast, stays
  // silent then.
  if (OnShowChange) OnShowChange();
}

void TSortSettings::SetHeaderColour(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  if (OnHeaderColorChange) OnHeaderColorChange();
}

void TSortSettings::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TSortSettings*>(source);
  if (!o) return;
  // The fields are written directly, so neither OnShowChange nor OnHeaderColorChange is called and
  // the row is not checked against FixedRowsOf. The target keeps its own callbacks.
  FAutoSortForGrouping = o->FAutoSortForGrouping;
  FAutoColumnMerge = o->FAutoColumnMerge;
  FColumn = o->FColumn;
  FRow = o->FRow;
  FShow = o->FShow;
  FIndexShow = o->FIndexShow;
  FIndexColor = o->FIndexColor;
  FIndexSortKey = o->FIndexSortKey;
  FFull = o->FFull;
  FSingleColumn = o->FSingleColumn;
  FIgnoreBlanks = o->FIgnoreBlanks;
  FBlankPos = o->FBlankPos;
  FAutoFormat = o->FAutoFormat;
  FDirection = o->FDirection;
  FInitSortDirection = o->FInitSortDirection;
  FFixedCols = o->FFixedCols;
  FNormalCellsOnly = o->FNormalCellsOnly;
  FUndoSort = o->FUndoSort;
  FHeaderColor = o->FHeaderColor;
  FHeaderColorTo = o->FHeaderColorTo;
  FHeaderMirrorColor = o->FHeaderMirrorColor;
  FHeaderMirrorColorTo = o->FHeaderMirrorColorTo;
  FUpGlyph->Assign(o->FUpGlyph.get());
  FDownGlyph->Assign(o->FDownGlyph.get());
  FIndexUpGlyph->Assign(o->FIndexUpGlyph.get());
  FIndexDownGlyph->Assign(o->FIndexDownGlyph.get());
}

TCellNode::TCellNode()
    : FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}
TCellNode::~TCellNode() = default;
void TCellNode::SetExpandGlyph(TBitmap* value) { FExpandGlyph->Assign(value); }
void TCellNode::SetContractGlyph(TBitmap* value) { FContractGlyph->Assign(value); }

void TCellNode::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TCellNode*>(source);
  if (!o) return;
  // Written past the setters, so OnChange is not called: a caller that needs a repaint has to ask
  // for it.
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
  FGroupCountFormat = o->FGroupCountFormat;
  FHeaderColor = o->FHeaderColor;
  FHeaderColorTo = o->FHeaderColorTo;
  FHeaderTextColor = o->FHeaderTextColor;
  FHeaderUnderline = o->FHeaderUnderline;
  FMergeHeader = o->FMergeHeader;
  FMergeSummary = o->FMergeSummary;
  FShowGroupCount = o->FShowGroupCount;
  FSummaryColor = o->FSummaryColor;
  FSummaryColorTo = o->FSummaryColorTo;
  FSummaryTextColor = o->FSummaryTextColor;
  FSummaryLine = o->FSummaryLine;
  // These two steer behaviour, not looks, but are copied as well.
  FAutoCheckGroup = o->FAutoCheckGroup;
  FAutoSelectGroup = o->FAutoSelectGroup;
}

// --- Editing and exchange -------------------------------------------------------------------------

void TSizeWhileTyping::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TSizeWhileTyping*>(source);
  // A null source or one of another class leaves both switches as they are.
  if (!o) return;
  FHeight = o->FHeight;
  FWidth = o->FWidth;
}
