// The combo editors' keys: which keys a combo takes and how it ends the edit with them, lookup
// typing, the wheel, the characters relayed to the grid, and widening the drop-down list.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

// The caret goes to the clicked character once the combo's edit has been entered and laid out
// for the edit: the combo asks for it through its own queue.
constexpr UINT kPlaceClickedCaret = WM_USER + 0x3A1;

void AskForClickedCaret(TZozIvozedOrer* grid, TWinControl* combo) {
  if (!grid->EditOpenedByMouse) return;
  if (combo->HandleAllocated()) {
    PostMessage(combo->Handle(), kPlaceClickedCaret, 0, 0);
  } else {
    grid->EditOpenedByMouse = false;
  }
}

constexpr char16_t kEnterChar = u'\r';
constexpr char16_t kTabChar = u'\t';
constexpr char16_t kEscapeChar = 0x1B;

bool InKeys(WORD key, std::initializer_list<WORD> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The keys a combo takes: in list mode the ones that leave the list, else also the ones that
// would step its items.
bool ComboTakes(WORD key, bool listMode) {
  if (listMode) return InKeys(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT});
  return InKeys(key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN});
}

bool LookupTypingKey(WORD key) { return key != VK_BACK && key != VK_DELETE; }

// The first item that starts with the prefix, -1 when none.
int FindCompletion(TStrings* items, const String& prefix, bool caseSensitive) {
  if (!items || prefix.empty()) return -1;
  for (int i = 0; i < items->Count(); ++i) {
    const String item = items->Strings(i);
    if (item.size() < prefix.size()) continue;
    const String head = item.substr(0, prefix.size());
    if (caseSensitive ? head == prefix : AnsiUpperCase(head) == prefix) return i;
  }
  return -1;
}

// The typed part followed by the rest of the item, at most 255 characters long.
String Completed(const String& typed, const String& item) {
  return (typed + item.substr(std::min(typed.size(), item.size()))).substr(0, 255);
}

// A wheel notch over a combo: the next (down) or previous (up) item, kept within the list.
template <class TCombo>
void WheelStep(TCombo* combo, TMessage& message) {
  const auto delta = static_cast<int16_t>(HIWORD(message.WParam));
  const int count = combo->TCustomComboBox::Items()->Count();
  if (count > 0) {
    const int next = combo->ItemIndex() + (delta < 0 ? 1 : -1);
    combo->SetItemIndex(std::clamp(next, 0, count - 1));
  }
  message.Result = 0;
}

// The selected item's object, none when nothing is selected.
TObject* SelectedObject(TCustomComboBox* combo) {
  const int index = combo->ItemIndex();
  TStrings* items = combo->Items();
  return index >= 0 && index < items->Count() ? items->Objects(index) : nullptr;
}

void FireComboEvents(TZozIvozedOrer* grid, TObject* sender, TCustomComboBox* combo,
                     const String& text) {
  const int realCol = grid->GetRealCol(grid->Col());
  if (grid->OnComboChange) grid->OnComboChange(sender, realCol, grid->Row(), combo->ItemIndex(), text);
  if (grid->OnComboObjectChange)
    grid->OnComboObjectChange(sender, realCol, grid->Row(), combo->ItemIndex(), text,
                              SelectedObject(combo));
}

// The widest item decides the list's width: room for a scroll bar when it will show one.
int DroppedWidth(int width, int textWidth, bool scrolls) {
  if (scrolls) return width - 25 < textWidth ? textWidth + 25 : width;
  return width - 5 < textWidth ? textWidth + 8 : width;
}

template <class TCombo>
void SizeListWidth(TZozIvozedOrer* grid, TCombo* combo, TStrings* items) {
  int width = combo->Width();
  TCanvas* canvas = grid ? grid->Canvas() : combo->Canvas();
  const bool scrolls = items->Count() > combo->DropDownCount();
  for (int i = 0; i < items->Count(); ++i)
    width = DroppedWidth(width, canvas->TextWidth(items->Strings(i)), scrolls);
  combo->Perform(CB_SETDROPPEDWIDTH, width, 0);
}

}  // namespace

// --- TGridCombo ----------------------------------------------------------------------------------

void TGridCombo::SizeDropDownWidth() { SizeListWidth(Grid(), this, Items()); }

void TGridCombo::TakeCellText(bool listStyle, bool clearWhenAbsent) {
  const String text = Grid()->GetEditorCellText();
  const int index = Items()->IndexOf(text);
  if (!listStyle) {
    SetText(text);
    return;
  }
  if (index >= 0 || clearWhenAbsent) SetItemIndex(index);
}

void TGridCombo::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (!grid || !Visible()) {
    TAsgComboBox::KeyDown(key, shift);
    return;
  }
  const bool listStyle = Style() == csDropDownList;
  bool taken = ComboTakes(key, listStyle || DroppedDown());
  LookupTyping = LookupTypingKey(key);
  // Up and Down move between rows when the combo does not step its items with them.
  if ((key == VK_UP || key == VK_DOWN) && !grid->Navigation()->ComboGetUpDown() &&
      !DroppedDown() && !shift.Contains(ssAlt)) {
    grid->EditorLeaveToGrid();
    grid->Perform(WM_KEYDOWN, key, 0);
    key = 0;
    return;
  }
  if (shift.Contains(ssAlt) && key == VK_DOWN) taken = false;
  // With the list down, Enter first takes the item the list points at.
  if (key == VK_RETURN && DroppedDown()) {
    WORD close = VK_RETURN;
    TAsgComboBox::KeyDown(close, shift);
  }
  const bool listMode = listStyle || DroppedDown();
  if (!taken) {
    TAsgComboBox::KeyDown(key, shift);
    return;
  }
  TEditText<TGridCombo> port(this);
  switch (key) {
    case VK_ESCAPE:
      TakeCellText(false, false);
      if (Items()->IndexOf(Text()) >= 0) SetItemIndex(Items()->IndexOf(Text()));
      grid->EditorLeaveToGrid();
      return;
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN:
      if (!grid->EditorStoreAndValidate(port)) {
        grid->EditorRefuse(port, listStyle ? TEditorCaret::ecNone : TEditorCaret::ecSelectAll);
        key = 0;
        return;
      }
      TakeCellText(listStyle, false);
      break;
    case VK_TAB: {
      if (!grid->WantsTabKey()) break;
      if (!grid->EditorStoreAndValidate(port)) {
        grid->EditorRefuse(port, TEditorCaret::ecEnd);
        key = 0;
        return;
      }
      TakeCellText(listStyle, true);
      if (grid->Options().Contains(goTabs)) {
        grid->EditorMoveOn(shift.Contains(ssShift));
        return;
      }
      if (grid->HandleAllocated()) PostMessage(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
      break;
    }
    default: break;
  }
  if (listMode) {
    // The list closes without the click closing it a second time.
    const bool directClose = grid->MouseActions()->DirectComboClose();
    grid->MouseActions()->SetDirectComboClose(false);
    grid->HideInplaceEdit();
    grid->MouseActions()->SetDirectComboClose(directClose);
    if (InKeys(key, {VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) key = 0;
  } else if (key == VK_END) {
    TAsgComboBox::KeyDown(key, shift);
    return;
  }
  if (key == 0) return;
  grid->EditorHandBack(key, shift, true);
}

void TGridCombo::KeyPress(char16_t& key) {
  TZozIvozedOrer* grid = Grid();
  const int before = ItemIndex();
  if (grid && grid->OnKeyPress) grid->OnKeyPress(this, key);
  if (key == kEscapeChar) key = 0;
  if (key == kEnterChar && OnReturnKey) OnReturnKey(this);
  if (key == kEnterChar || key == kTabChar) key = 0;
  // A list-style combo selects by the letter and reports that through its notification.
  const int reported = FChangesReported;
  TAsgComboBox::KeyPress(key);
  if (grid && ItemIndex() != before && FChangesReported == reported)
    FireComboEvents(grid, grid, this, Text());
}

void TGridCombo::KeyUp(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (grid && Visible() && Style() == csDropDown && SelLength() == 0) {
    TEditText<TGridCombo> port(this);
    const int caret = SelStart();
    grid->EditorCursorWalk(port, key, shift, caret == 0,
                           caret >= static_cast<int>(Text().size()));
    if (key == 0) return;
  }
  if (key != VK_RETURN) TAsgComboBox::KeyUp(key, shift);
  if (!grid || !LookupTyping || !grid->Lookup() || !HasEdit()) return;
  const String text = Text();
  const int caret = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
  const String typed = text.substr(0, static_cast<size_t>(caret));
  const bool exact = grid->LookupCaseSensitive();
  const String prefix = exact ? typed : AnsiUpperCase(typed);
  int index = FindCompletion(Items(), prefix, exact);
  if (index >= 0) {
    // The combo's own item: selected, so that its edit shows the item's own text.
    SetItemIndex(index);
    SetSelStart(static_cast<int>(typed.size()));
    SetSelLength(static_cast<int>(Text().size() - typed.size()));
    return;
  }
  index = FindCompletion(grid->LookupItems(), prefix, exact);
  if (index < 0) return;
  const String full = Completed(typed, grid->LookupItems()->Strings(index));
  SetText(full);
  SetSelStart(static_cast<int>(typed.size()));
  SetSelLength(static_cast<int>(full.size() - typed.size()));
}

void TGridCombo::Change() {
  TAsgComboBox::Change();
  if (TZozIvozedOrer* grid = Grid()) {
    grid->EditorModifies();
    grid->DoEditChange(Text());
  }
}

void TGridCombo::DoEnter() {
  TGridEditorControl::DoEnter();
  TZozIvozedOrer* grid = Grid();
  if (!grid || !Visible()) return;
  // The combo's edit is entered after the combo: it must not select its text over the caret
  // placed here.
  if (TCustomEdit* edit = EditControl()) edit->SetAutoSelect(false);
  if (Style() != csDropDownList) {
    if (grid->Navigation()->EditSelectAll()) {
      SelectAll();
    } else {
      SetSelStart(static_cast<int>(Text().size()));
      SetSelLength(0);
    }
  }
  AskForClickedCaret(grid, this);
}

void TGridCombo::DoExit() {
  gridEditors::AddToLookupHistory(Grid(), Items(), Text());
  TGridEditorControl::DoExit();
}

void TGridCombo::FireComboChange(TObject* sender) {
  if (TZozIvozedOrer* grid = Grid()) FireComboEvents(grid, sender, this, Text());
}

void TGridCombo::Dispatch(TMessage& message) {
  TZozIvozedOrer* grid = Grid();
  if (message.Msg == kPlaceClickedCaret) {
    gridEditors::CaretToClickedChar(grid, EditControl());
    return;
  }
  if (grid && message.Msg == WM_MOUSEWHEEL) {
    WheelStep(this, message);
    if (grid->OnEditChange)
      grid->OnEditChange(grid, grid->GetRealCol(grid->Col()), grid->Row(), Text());
    FireComboChange(grid);
    return;
  }
  if (grid && message.Msg == CM_WANTSPECIALKEY) {
    const WORD key = LOWORD(message.WParam);
    if (key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && grid->WantsTabKey())) {
      message.Result = 1;
      return;
    }
  }
  TAsgComboBox::Dispatch(message);
}

// --- TGridUniCombo -------------------------------------------------------------------------------

void TGridUniCombo::SizeDropDownWidth() {
  SizeListWidth(Grid(), this, TCustomComboBox::Items());
}

void TGridUniCombo::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (!grid || !Visible()) {
    TASGUniComboBox::KeyDown(key, shift);
    return;
  }
  bool taken = ComboTakes(key, Style() == csDropDownList || DroppedDown());
  LookupTyping = LookupTypingKey(key);
  if (shift.Contains(ssAlt) && key == VK_DOWN) taken = false;
  if (!taken) {
    TASGUniComboBox::KeyDown(key, shift);
    return;
  }
  // The wide editor hands every key it takes straight back, unvalidated: its value is
  // validated as the grid takes it down.
  if (key == VK_ESCAPE) SetText(grid->GetCellWideText(grid->GetRealCol(grid->Col()), grid->Row()));
  if (key == VK_ESCAPE || !InKeys(key, {VK_RETURN, VK_UP, VK_DOWN, VK_TAB})) {
    if (key == VK_ESCAPE) SetItemIndex(-1);
    grid->EditorKeyDown(key, shift);
    key = 0;
    TASGUniComboBox::KeyDown(key, shift);
    return;
  }
  grid->EditorHandBack(key, shift, false);
}

void TGridUniCombo::KeyPress(char16_t& key) {
  TZozIvozedOrer* grid = Grid();
  const int before = ItemIndex();
  if (key == kEnterChar && OnReturnKey) OnReturnKey(this);
  if (key == kEnterChar || key == kTabChar) key = 0;
  // A list-style combo selects by the letter and reports that through its notification.
  const int reported = FChangesReported;
  TASGUniComboBox::KeyPress(key);
  if (grid && ItemIndex() != before && FChangesReported == reported)
    FireComboEvents(grid, this, this, Text());
}

void TGridUniCombo::KeyUp(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  if (key != VK_RETURN) TASGUniComboBox::KeyUp(key, shift);
  if (!grid || !LookupTyping || !grid->Lookup() || !HasEdit()) return;
  const String text = Text();
  const int caret = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
  const String typed = text.substr(0, static_cast<size_t>(caret));
  // Wide text is compared whole, not through a narrower code page.
  const bool exact = grid->LookupCaseSensitive();
  const int index =
      FindCompletion(TCustomComboBox::Items(), exact ? typed : AnsiUpperCase(typed), exact);
  if (index < 0) return;
  SetItemIndex(index);
  SetSelStart(static_cast<int>(typed.size()));
  SetSelLength(static_cast<int>(Text().size() - typed.size()));
}

void TGridUniCombo::DoEnter() {
  TGridEditorControl::DoEnter();
  TZozIvozedOrer* grid = Grid();
  if (!grid || !Visible()) return;
  if (TCustomEdit* edit = EditControl()) edit->SetAutoSelect(false);
  // A click that opened the combo puts the caret where it was instead.
  if (grid->EditOpenedByMouse && HasEdit()) {
    AskForClickedCaret(grid, this);
    return;
  }
  if (HasEdit()) {
    if (grid->Navigation()->EditSelectAll()) {
      SelectAll();
    } else {
      SetSelStart(static_cast<int>(Text().size()));
      SetSelLength(0);
    }
  }
}

void TGridUniCombo::DoExit() {
  gridEditors::AddToLookupHistory(Grid(), TCustomComboBox::Items(), Text());
  TGridEditorControl::DoExit();
}

void TGridUniCombo::Dispatch(TMessage& message) {
  TZozIvozedOrer* grid = Grid();
  if (message.Msg == kPlaceClickedCaret) {
    gridEditors::CaretToClickedChar(grid, EditControl());
    return;
  }
  if (grid && message.Msg == WM_MOUSEWHEEL) {
    WheelStep(this, message);
    if (grid->OnEditChange)
      grid->OnEditChange(grid, grid->GetRealCol(grid->Col()), grid->Row(), Text());
    FireComboEvents(grid, grid, this, Text());
    return;
  }
  if (grid && message.Msg == CM_WANTSPECIALKEY) {
    const WORD key = LOWORD(message.WParam);
    if (key == VK_RETURN || key == VK_ESCAPE ||
        (key == VK_TAB && grid->Options().Contains(goTabs))) {
      message.Result = 1;
      return;
    }
  }
  // A choice in the list, by the mouse too, is told before the combo takes it.
  if (grid && message.Msg == CN_COMMAND && message.WParamHi() == CBN_SELCHANGE) {
    const int index = ItemIndex();
    TStrings* items = TCustomComboBox::Items();
    FireComboEvents(grid, this, this, index >= 0 && index < items->Count() ? items->Strings(index) : Text());
    ++FChangesReported;
  }
  TASGUniComboBox::Dispatch(message);
}
