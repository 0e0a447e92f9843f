/*
 * Stores integers directly in the pointer slots of a TList, so no item is allocated or freed.
 * SetInteger, Add and Delete change the slot first and then call Changed, so an OnChange handler
 * sees the list as it is after the edit. The sort list packs a column and its direction into one
 * such integer and edits it through the same methods, so sort changes are reported too. The
 * control list frees its own items, and the picture loads its file again for each draw.
 */
#include "controls/grid/base/Lists.h"

#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Graphic.h"
#include "platform/rtl/NumberText.h"

namespace AdvUtil {

namespace {
// Widening through intptr_t keeps the sign, so -1 comes back as -1 from Items where pointers are
// 64 bits wide.
void* Slot(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
}  // namespace

void TIntList::Changed() {
  if (OnChange) OnChange(this, FCol, FRow);
}

void TIntList::SetInteger(int index, int value) {
  Put(index, Slot(value));
  Changed();
}

int TIntList::Add(int value) {
  int index = TList::Add(Slot(value));
  Changed();
  return index;
}

void TIntList::Insert(int index, int value) { TList::Insert(index, Slot(value)); }

void TIntList::Delete(int index) {
  TList::Delete(index);
  Changed();
}

int TIntList::IndexOfValue(int value) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) == value) return i;
  return -1;
}

// Removes the first match only; a value that is absent changes nothing and reports nothing.
void TIntList::DeleteValue(int value) {
  int index = IndexOfValue(value);
  if (index >= 0) Delete(index);
}

bool TIntList::HasValue(int value) const { return IndexOfValue(value) >= 0; }

String TIntList::GetCommaText() const {
  String text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += u',';
    text += IntToStr(Items(i));
  }
  return text;
}

void TIntList::SetCommaText(const String& text) {
  TStringList parts;
  parts.SetCommaText(text);
  // Every part is converted before the list changes, so a bad part loses nothing.
  std::vector<int> values;
  values.reserve(static_cast<size_t>(parts.Count()));
  for (int i = 0; i < parts.Count(); ++i) values.push_back(StrToInt(parts.Strings(i)));
  // This clearing reports nothing, but each Add below does: "4,5,6" gives three OnChange calls,
  // the first with one item in the list.
  TList::Clear();
  for (int value : values) Add(value);
}

void TSortIndexList::AddIndex(int ACol, bool ascending) {
  // Column 3 is stored as 3 when ascending and as 0x80000003, a negative int, when descending;
  // readers must mask the bit off before using the column.
  uint32_t entry = static_cast<uint32_t>(ACol) & ~DescendingBit;
  if (!ascending) entry |= DescendingBit;
  Add(static_cast<int>(entry));
}

int TSortIndexList::FindIndex(int ACol) const {
  for (int i = 0; i < Count(); ++i)
    if (GetSortColumn(i) == ACol) return i;
  return -1;
}

int TSortIndexList::GetSortColumn(int index) const {
  return static_cast<int>(static_cast<uint32_t>(Items(index)) & ~DescendingBit);
}

bool TSortIndexList::IsAscending(int index) const {
  return (static_cast<uint32_t>(Items(index)) & DescendingBit) == 0;
}

void TSortIndexList::ToggleDirection(int ACol) {
  int index = FindIndex(ACol);
  if (index < 0) return;
  SetInteger(index, static_cast<int>(static_cast<uint32_t>(Items(index)) ^ DescendingBit));
}

TControlList::~TControlList() { Clear(); }

void TControlList::AddControl(int ACol, int ARow, TControl* AControl) {
  TList::Add(new TControlItem(ACol, ARow, AControl));
}

void TControlList::Clear() {
  // The items go before the slots that point to them; the controls they name stay alive.
  for (int i = 0; i < Count(); ++i) delete GetItem(i);
  TList::Clear();
}

void TFilePicture::SetFilename(const String& value) {
  FFilename = value;
  TPicture picture;
  picture.LoadFromFile(value);
  FWidth = picture.Width();
  FHeight = picture.Height();
}

void TFilePicture::Draw(TCanvas* canvas, const TRect& rect) {
  if (FFilename.empty()) return;
  TPicture picture;
  picture.LoadFromFile(FFilename);
  canvas->StretchDraw(rect, picture.Graphic());
}

void TFilePicture::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TFilePicture*>(source)) {
    FFilename = other->FFilename;
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace AdvUtil
