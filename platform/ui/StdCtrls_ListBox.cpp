// TCustomListBox: a scrolling list of lines with one selected item.
#include <algorithm>
#include <numeric>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/VirtualKeys.h"

namespace {
// Room for the sunken edge on each side; the first visible item starts at this y.
constexpr int kBorder = 2;
// Typed letters add up to one search while they come quicker than this (milliseconds).
constexpr uint64_t kListSearchPause = 1000;
}  // namespace

// --- TListControlStrings -------------------------------------------------------------------------

uint32_t TListControlStrings::Data(int index) const {
  // FData may be shorter than the list of strings; an item it does not reach has the value 0.
  return index >= 0 && index < static_cast<int>(FData.size()) ? FData[index] : 0;
}

void TListControlStrings::SetData(int index, uint32_t value) {
  if (index < 0 || index >= Count()) return;
  // Items that had no value yet get 0, so that `index` exists before it is written.
  FData.resize(Count());
  FData[index] = value;
}

void TListControlStrings::InsertItem(int index, const String& s, TObject* object) {
  // The new string is not counted yet, so this brings FData level with the old items, and
  // inserting at the very end stays in range.
  FData.resize(Count());
  FData.insert(FData.begin() + index, 0);
  TStringList::InsertItem(index, s, object);
}

void TListControlStrings::Clear() {
  FData.clear();
  TStringList::Clear();
}

void TListControlStrings::Delete(int index) {
  // The base checks the index (and raises) before anything changes.
  TStringList::Delete(index);
  // Nothing to erase when FData does not reach this far: the item's value was an implied 0.
  if (index < static_cast<int>(FData.size())) FData.erase(FData.begin() + index);
}

void TListControlStrings::Exchange(int index1, int index2) {
  TStringList::Exchange(index1, index2);
  FData.resize(Count());
  std::swap(FData[index1], FData[index2]);
}

void TListControlStrings::Move(int curIndex, int newIndex) {
  TStringList::Move(curIndex, newIndex);
  if (curIndex == newIndex) return;
  FData.resize(Count());
  uint32_t moved = FData[curIndex];
  FData.erase(FData.begin() + curIndex);
  // newIndex is the place after the removal: moving 0 to 2 in a, b, c, d leaves b, c, d first and
  // then gives b, c, a, d.
  FData.insert(FData.begin() + newIndex, moved);
}

void TListControlStrings::CustomSort(const TStringListSortCompare& compare) {
  if (Sorted() || Count() < 2) {
    TStringList::CustomSort(compare);
    return;
  }
  // The strings are put in order by a stable sort with this comparer: the same order, worked
  // out here first, takes the data along.
  std::vector<int> order(static_cast<size_t>(Count()));
  std::iota(order.begin(), order.end(), 0);
  // The comparer gets indexes into the list as it stands, so this must run before the strings
  // move. Strings b, a, c with data 1, 2, 3 give the order 1, 0, 2 and the data 2, 1, 3.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(this, a, b) < 0; });
  std::vector<uint32_t> data;
  data.reserve(order.size());
  // Data() rather than FData, as it gives 0 where FData is too short.
  for (int index : order) data.push_back(Data(index));
  TStringList::CustomSort(compare);
  FData = std::move(data);
}

// --- TCustomListBox ------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner)
    : TCustomControl(owner), FItems(std::make_unique<TListControlStrings>()) {
  // OnClick reports a choice, not every press of the button.
  SetControlStyle(ControlStyle() << csCaptureMouse << csDoubleClicks >> csClickEvents);
  SetTabStop(true);
  SetBounds(Left(), Top(), 121, 97);
  SetParentColor(false);
  SetColor(clWindow);
  // The handler holds a plain `this`, which is why the destructor takes it off again.
  FItems->OnChange = [this](TObject* sender) { ItemsChanged(sender); };
}

// FItems is destroyed after this body has run; without the handler, nothing it does then can call
// back into a list box that is half gone.
TCustomListBox::~TCustomListBox() { FItems->OnChange = nullptr; }

void TCustomListBox::ItemsChanged(TObject*) {
  // Has to come first, since SetTopIndex asks for heights. HeightOf itself notices only a changed
  // count, not an item replaced by another.
  InvalidateHeights();
  // A selection past the end goes; the top stays where it can.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // Setting the same index again clamps it to the new number of items.
  SetTopIndex(FTopIndex);
  Invalidate();
}

// An index out of range clears the selection. Setting it from code raises no Click; only
// SelectByUser does that.
void TCustomListBox::SetItemIndex(int value) {
  if (value < -1 || value >= FItems->Count()) value = -1;
  if (value == FItemIndex) return;
  FItemIndex = value;
  if (value >= 0) MakeVisible(value);
  Invalidate();
}

void TCustomListBox::SetItemHeight(int value) {
  // At least 1, because VisibleCount divides by it.
  FItemHeight = std::max(value, 1);
  InvalidateHeights();
  Invalidate();
}

void TCustomListBox::SetTopIndex(int value) {
  // The last top index is the one that shows the last item at the bottom.
  int count = FItems->Count();
  int last = count > 0 ? count - 1 : 0;
  int room = ClientItemsHeight();
  // Walks up from the last item while one more still fits; `used` is the height of the items below
  // `last`. Ten items of 16 in a room of 50: 9 and 8 take 32, adding 7 makes 48, adding 6 would
  // make 64, so the last top index is 7.
  for (int used = 0; last > 0 && used + HeightOf(last) + HeightOf(last - 1) <= room; --last)
    used += HeightOf(last);
  value = std::clamp(value, 0, last);
  if (value == FTopIndex) return;
  FTopIndex = value;
  Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  FStyle = value;
  InvalidateHeights();
  Invalidate();
}

void TCustomListBox::MeasureItem(int index, int& height) {
  // `height` comes in holding the default item height, so a handler may leave it alone.
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

int TCustomListBox::HeightOf(int index) const {
  if (FStyle != lbOwnerDrawVariable) return FItemHeight;
  if (static_cast<int>(FHeights.size()) != FItems->Count()) {
    // Filled to full size before any item is measured: a handler that asks for a height meanwhile
    // gets the default instead of starting the measuring again.
    FHeights.assign(FItems->Count(), FItemHeight);
    auto* self = const_cast<TCustomListBox*>(this);
    for (int i = 0; i < FItems->Count(); ++i) {
      self->MeasureItem(i, FHeights[i]);
      FHeights[i] = std::max(FHeights[i], 1);  // an item of no height could never be chosen
    }
  }
  return index >= 0 && index < static_cast<int>(FHeights.size()) ? FHeights[index] : FItemHeight;
}

int TCustomListBox::ClientItemsHeight() const {
  return std::max(0, const_cast<TCustomListBox*>(this)->ClientHeight() - 2 * kBorder);
}

int TCustomListBox::VisibleCount() {
  int room = ClientItemsHeight();
  // For items of one height this is what the room could hold, even if the list has fewer items;
  // the loop below counts only items that exist.
  if (FStyle != lbOwnerDrawVariable) return room / FItemHeight;
  int count = 0;
  for (int i = FTopIndex, used = 0; i < FItems->Count(); ++i, ++count) {
    used += HeightOf(i);
    // Leaves before the count goes up, so an item cut off at the bottom is not included.
    if (used > room) break;
  }
  return count;
}

TRect TCustomListBox::ItemRect(int index) const {
  // Works for items out of view too. With top index 3 and a height of 16, item 5 starts at 2 + 32
  // = 34 and item 2 at 2 - 16 = -14.
  int top = kBorder;
  if (index >= FTopIndex)
    for (int i = FTopIndex; i < index; ++i) top += HeightOf(i);
  else
    for (int i = index; i < FTopIndex; ++i) top -= HeightOf(i);
  return Rect(kBorder, top, Width() - kBorder, top + HeightOf(index));
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) const {
  if (pos.Y < kBorder) return existing ? -1 : FTopIndex;
  int top = kBorder;
  for (int i = FTopIndex; i < FItems->Count(); ++i) {
    top += HeightOf(i);
    if (pos.Y < top) return i;
  }
  // Without `existing` the answer may be one past the last item, which the caller has to clamp.
  return existing ? -1 : FItems->Count();
}

void TCustomListBox::MakeVisible(int index) {
  if (index < FTopIndex) {
    SetTopIndex(index);
    return;
  }
  // Scroll down until the item's bottom is inside the client area.
  int room = kBorder + ClientItemsHeight();
  // Goes item by item because heights may differ. An item taller than the room ends up at the top,
  // where the loop stops.
  while (FTopIndex < index && ItemRect(index).Bottom > room) {
    int before = FTopIndex;
    SetTopIndex(FTopIndex + 1);
    // SetTopIndex refuses to go past its last top index; without this check the loop would then
    // never end.
    if (FTopIndex == before) break;
  }
}

void TCustomListBox::SelectByUser(int index) {
  if (FItems->Count() == 0) return;
  // Keys and dragging may ask for places past either end; they land on the first or last item. If
  // that is the selected one already, no Click follows.
  index = std::clamp(index, 0, FItems->Count() - 1);
  if (index == FItemIndex) return;
  SetItemIndex(index);
  Click();
}

// --- Painting ------------------------------------------------------------------------------------

void TCustomListBox::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  DrawEdge(canvas->Handle(), client, EDGE_SUNKEN, BF_RECT);
  // The whole items and one that may be cut off at the bottom.
  int end = std::min(FItems->Count(), FTopIndex + VisibleCount() + 1);
  while (end < FItems->Count() && ItemRect(end).Top < client.Bottom - kBorder) ++end;
  for (int i = FTopIndex; i < end; ++i) {
    TOwnerDrawState state;
    if (i == FItemIndex) state << odSelected;
    if (i == FItemIndex && Focused()) state << odFocused;
    if (!Enabled()) state << odDisabled;
    TRect r = ItemRect(i);
    // Keeps a cut-off item from painting over the lower edge.
    r.Bottom = std::min(r.Bottom, client.Bottom - kBorder);
    // Font and brush are set afresh for each item, as an OnDrawItem handler may have changed them
    // for the one before.
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(state.Contains(odSelected) ? clHighlight : Color());
    canvas->Font()->SetColor(state.Contains(odSelected) ? clHighlightText : Font()->Color());
    DrawItem(i, r, state);
    // Comes after DrawItem, which would otherwise paint over it.
    if (state.Contains(odFocused)) canvas->DrawFocusRect(r);
  }
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  // A standard list ignores the handler, and the other styles fall back to plain text without one.
  // The fill below uses the brush colour Paint has set.
  if (FStyle != lbStandard && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  Canvas()->FillRect(rect);
  Canvas()->TextRect(rect, rect.Left + 2, rect.Top, FItems->Strings(index));
}

// --- Input ---------------------------------------------------------------------------------------

void TCustomListBox::KeyDown(WORD& key, TShiftState shift) {
  // The base goes first; if it sets the key to 0, no case below matches and the list does nothing.
  TCustomControl::KeyDown(key, shift);
  // A page is one item less than fits, so one item of the old view stays visible.
  int page = std::max(VisibleCount() - 1, 1);
  int current = FItemIndex;
  switch (key) {
    // With nothing selected, Up and Down both choose the first item: Down gets there through -1 +
    // 1.
    case VK_UP: SelectByUser(current < 0 ? 0 : current - 1); break;
    case VK_DOWN: SelectByUser(current + 1); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(FItems->Count() - 1); break;
    case VK_PRIOR: SelectByUser(current - page); break;
    case VK_NEXT: SelectByUser(current + page); break;
    default: return;
  }
  key = 0;
}

void TCustomListBox::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  int count = FItems->Count();
  // Control characters such as Enter, Escape and Backspace are left for others to handle.
  if (key < 32 || count == 0) return;
  // Letters typed in quick succession look for an item that starts with all of them; a repeated
  // single letter steps through the items that start with it.
  uint64_t now = WindowClockNow();
  if (now - FSearchTime > kListSearchPause) FSearch.clear();
  FSearchTime = now;
  FSearch += key;
  String wanted = AnsiUpperCase(FSearch);
  bool repeated = FSearch.size() > 1 && wanted.find_first_not_of(wanted[0]) == String::npos;
  if (repeated) wanted.resize(1);
  // A single letter starts behind the selection so that it moves on, while a longer search starts
  // at the selection, which may still match. With Ada, Amy, Ann and Ada selected, "a" goes to Amy;
  // "n" soon after looks for "AN" from Amy on and finds Ann.
  int start = repeated || FSearch.size() == 1 ? FItemIndex + 1 : std::max(FItemIndex, 0);
  for (int step = 0; step < count; ++step) {
    // Wraps round, so items above the selection are found as well, and a start just past the last
    // item becomes 0.
    int index = (start + step) % count;
    if (AnsiUpperCase(FItems->Strings(index)).rfind(wanted, 0) == 0) {
      SelectByUser(index);
      break;
    }
  }
  // The key is used up even when no item matches.
  key = 0;
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    int index = ItemAtPos({x, y}, true);
    // A press below the last item leaves the selection as it is.
    if (index >= 0) SelectByUser(index);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomListBox::MouseMove(TShiftState shift, int x, int y) {
  // Dragging with the button down moves the selection, scrolling past the edges.
  if (shift.Contains(ssLeft) && MouseCapture() && FItems->Count() > 0) {
    // Outside the list each mouse move goes one item further: the one above the top, or the first
    // that is not wholly visible. SelectByUser clamps the index and scrolls to it.
    if (y < 0)
      SelectByUser(FTopIndex - 1);
    else if (y >= ClientHeight())
      SelectByUser(FTopIndex + VisibleCount());
    else
      SelectByUser(std::min(ItemAtPos({x, y}, false), FItems->Count() - 1));
  }
  TCustomControl::MouseMove(shift, x, y);
}

bool TCustomListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Three items for each whole notch of 120; the division comes first, so a smaller delta does not
  // scroll.
  SetTopIndex(FTopIndex - wheelDelta / 120 * 3);
  return true;
}

void TCustomListBox::Dispatch(TMessage& message) {
  // The selected item shows the focus.
  if (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) Invalidate();
  if (message.Msg == WM_GETDLGCODE) {
    // Tells a dialog to leave arrow keys and typed characters to the list instead of using them to
    // move between controls.
    message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  TCustomControl::Dispatch(message);
}
