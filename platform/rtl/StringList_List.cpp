// TStringList: the stored list, its sorting and its change events.
#include <algorithm>
#include <numeric>

#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

// Keeps strings with their attached objects in one vector, FList, and reports edits through
// OnChanging before and OnChange after. Additions pass through AddObject or InsertObject to
// InsertItem. While FSorted is set, Find supplies the insertion position by binary search, so the
// list must stay in the order CompareStrings defines. Objects are freed with their items only when
// FOwnsObjects is set; destruction drops both handlers first, so freeing them raises no events.
TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  if (!FOwnsObjects) return;
  std::vector<TStringItem> items;
  items.swap(FList);
  for (TStringItem& item : items)
    if (item.FObject) item.FObject->Free();
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) Error(u"List index out of bounds (%d)", index);
}

void TStringList::SortedListError() const {
  throw EStringListError(u"Operation not allowed on sorted list");
}

int TStringList::Add(const String& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const String& s, TObject* object) {
  int index = GetCount();
  // Find overwrites index with the match or the insertion point; an unsorted list keeps the end
  // position and skips the duplicate rules.
  if (FSorted && Find(s, index)) {
    // The existing item stays as it is, and the object passed in is not stored.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EStringListError(u"String list does not allow duplicates");
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::Assign(TPersistent* source) {
  auto* list = dynamic_cast<TStringList*>(source);
  if (!list || list == this) {
    TStrings::Assign(source);
    return;
  }
  // An exact copy: the strings keep the source's order, then the source's rules apply.
  WithinUpdate([&] {
    // While FSorted is set, AddObject would reorder strings or apply the old duplicate rule, and
    // InsertObject would throw.
    FSorted = false;
    TStrings::Assign(source);
    // Set directly rather than through SetSorted, because the copied order already fits the
    // source's comparison rule.
    FSorted = list->FSorted;
    FDuplicates = list->FDuplicates;
    FCaseSensitive = list->FCaseSensitive;
  });
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> items;
  // Emptying FList first means an object's destructor that looks at the list finds no half-freed
  // items.
  items.swap(FList);
  if (FOwnsObjects)
    for (TStringItem& item : items)
      if (item.FObject) item.FObject->Free();
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  TObject* object = FList[index].FObject;
  FList.erase(FList.begin() + index);
  if (FOwnsObjects && object) object->Free();
  Changed();
}

void TStringList::Insert(int index, const String& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const String& s, TObject* object) {
  if (FSorted) SortedListError();
  // An index equal to the count is valid and appends.
  if (index < 0 || index > GetCount()) Error(u"List index out of bounds (%d)", index);
  InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const String& s, TObject* object) {
  Changing();
  FList.insert(FList.begin() + index, TStringItem{s, object});
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(FList[index1], FList[index2]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  // Refused before anything moves, so a sorted list never loses the string.
  if (FSorted) SortedListError();
  Changing();
  TStringItem item = std::move(FList[curIndex]);
  FList.erase(FList.begin() + curIndex);
  // newIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C, D gives
  // B, C, A, D.
  FList.insert(FList.begin() + newIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(const String& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index;
  return Find(s, index) ? index : -1;
}

// Needs a list ordered by CompareStrings. On a miss, index is where s belongs, from 0 to the
// count.
bool TStringList::Find(const String& s, int& index) const {
  bool found = false;
  int low = 0, high = GetCount() - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int c = CompareStrings(FList[middle].FString, s);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        // Ends the search at this match. With dupAccept it continues left to the first equal
        // string: for "b" in b, b, c it gives 0, otherwise 1.
        if (FDuplicates != dupAccept) low = middle;
      }
    }
  }
  index = low;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int index1, int index2) {
    return list->CompareStrings(list->FList[index1].FString, list->FList[index2].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  // A sorted list is left alone, so callers that need a re-sort must have FSorted off.
  if (FSorted || GetCount() < 2) return;
  Changing();
  SortItems(compare);
  Changed();
}

void TStringList::SortItems(const TStringListSortCompare& compare) {
  // The comparer sees the list as it was, by the original indexes; the order is applied after.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so equal strings keep their relative order. For c, a, b the order becomes 1, 2, 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(this, a, b) < 0; });
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(std::move(FList[i]));
  FList.swap(sorted);
}

void TStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  // Must run before the flag is set, since CustomSort returns at once on a sorted list.
  if (value) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  if (FSorted) {
    // Lowered so that Sort really runs; the old order may not suit the new comparison, and Find
    // depends on it.
    FSorted = false;
    Sort();
    FSorted = true;
  }
}

void TStringList::SetCapacity(int value) {
  if (value < GetCount()) Error(u"List capacity out of bounds (%d)", value);
  FList.reserve(value);
}

String TStringList::Get(int index) const {
  CheckIndex(index);
  return FList[index].FString;
}

// The reference points into FList, so it may dangle after the list changes; Get returns a copy
// instead.
const String& TStringList::StringAt(int index) const {
  CheckIndex(index);
  return FList[index].FString;
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return FList[index].FObject;
}

void TStringList::Put(int index, const String& s) {
  if (FSorted) SortedListError();
  CheckIndex(index);
  Changing();
  FList[index].FString = s;
  Changed();
}

// Allowed on a sorted list, because objects play no part in the order.
void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  FList[index].FObject = object;
  Changed();
}

void TStringList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}

// Sorting and Find share this comparison, which keeps binary search valid.
int TStringList::CompareStrings(const String& s1, const String& s2) const {
  return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}
