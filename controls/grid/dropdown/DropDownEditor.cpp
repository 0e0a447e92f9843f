// The edAdvGridDropDown cell editor: its keys, made on first use, set up over a cell and taken
// down into it.
#include "controls/grid/dropdown/DropDownEditor.h"

#include "controls/grid/core/AdvGrid.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

using AdvCustomGridDropDown::TCustomAdvGridDropDown;

TGridAdvGridDropDown::TGridAdvGridDropDown(TComponent* owner) : TGridEditorControl(owner) {}

void TGridAdvGridDropDown::SelectItemOfText(const String& text) {
  if (!UseItems) return;
  if (text.empty()) {
    SetItemIndex(Items()->Count() > 0 ? 0 : -1);
    return;
  }
  int position = -1;
  String matched;
  FindLookupMatch(text, position, matched);
  SetItemIndex(position);
}

bool TGridAdvGridDropDown::StoreAndValidate(WORD& key, bool caretAtEnd) {
  TZozIvozedOrer* grid = Grid();
  const String value = Text();
  grid->SetEditorCellText(value);
  if (!grid->ValidateCell(value)) {
    SetText(grid->EditState().ValidatedText);
    const int end = static_cast<int>(Text().size());
    if (caretAtEnd) SetSel(end, end);
    else SelectAll();
    Invalidate();
    key = 0;
    return false;
  }
  SetText(grid->GetEditorCellText());
  return true;
}

// The grid hides the editor and moves by the key (Enter advances), as for every editor.
void TGridAdvGridDropDown::HandBack(WORD& key, TShiftState shift) {
  if (DroppedDown()) CloseDropDown(true);
  Grid()->EditorHandBack(key, shift, true);
}

void TGridAdvGridDropDown::KeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = Grid();
  const bool altDown = key == VK_DOWN && shift.Contains(ssAlt);
  const bool taken = !altDown && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE ||
                                  key == VK_PRIOR || key == VK_NEXT || key == VK_END ||
                                  key == VK_UP || key == VK_DOWN);
  if (!taken || !grid || !grid->EditState().EditActive()) {
    TCustomAdvGridDropDown::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    // The cell keeps the text it had when the edit began.
    if (DroppedDown()) CloseDropDown(true);
    SetText(grid->EditState().SavedEditText);
    grid->HideInplaceEdit();
    grid->SetFocus();
    return;
  }
  if ((key == VK_RETURN || key == VK_UP || key == VK_DOWN) && !StoreAndValidate(key, false))
    return;
  if (key == VK_TAB) {
    if (!grid->WantsTabKey()) return;
    if (!StoreAndValidate(key, true)) return;
    if (grid->Options().Contains(goTabs)) {
      if (DroppedDown()) CloseDropDown(false);
      grid->HideInplaceEdit();
      grid->SetFocus();
      grid->AdvanceCell(shift.Contains(ssShift));
      return;
    }
    PostMessage(grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (DroppedDown()) {
    grid->HideInplaceEdit();
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) key = 0;
  } else if (key == VK_END) {
    TCustomAdvGridDropDown::KeyDown(key, shift);
    return;
  }
  if (key == 0) return;
  HandBack(key, shift);
  TCustomAdvGridDropDown::KeyDown(key, shift);
}

void TGridAdvGridDropDown::KeyPress(char16_t& key) {
  TZozIvozedOrer* grid = Grid();
  if (grid && grid->OnKeyPress) grid->OnKeyPress(this, key);
  // The keys that end an edit were handled on their way down.
  if (key == u'\x1B' || key == u'\r' || key == u'\t') {
    key = 0;
    return;
  }
  TCustomAdvGridDropDown::KeyPress(key);
}

void TGridAdvGridDropDown::CMWantSpecialKey(TMessage& message) {
  TCustomAdvGridDropDown::CMWantSpecialKey(message);
  if (message.WParam == VK_TAB && Grid() && Grid()->WantsTabKey()) message.Result = 1;
}

void TGridAdvGridDropDown::DoExit() {
  // The open list has the focus for its own keys; the edit has not been left.
  if (DroppedDown()) {
    TCustomAdvGridDropDown::DoExit();
    return;
  }
  TGridEditorControl::DoExit();
}

// --- The grid's side --------------------------------------------------------------------------

TGridAdvGridDropDown* TZozIvozedOrer::GetAdvGridDropDownEditor() {
  if (!FGridAdvGridDropDown) {
    auto* editor = new TGridAdvGridDropDown(this);
    editor->SetVisible(false);
    editor->SetEnabled(false);
    editor->SetParent(this);
    FGridAdvGridDropDown = editor;
    ApplyStyleAndTones(editor);
  }
  return FGridAdvGridDropDown;
}

void TZozIvozedOrer::SetUpAdvGridDropDown(const TEditorPlace& place) {
  TGridAdvGridDropDown* editor = GetAdvGridDropDownEditor();
  PrepareDropDownEditor(editor);
  editor->SetColor(place.Color);
  editor->SetEditorEnabled(true);
  editor->GetColGrid()->SetFixedRowAlways(true);
  GetEditorProp(place.RealCol, place.Row, FEditState.EditLink);
  editor->SetBounds(place.R.Left, place.R.Top, 0, 0);
  editor->SetEnabled(true);
  editor->SetBorderStyle(bsNone);
  editor->SetBounds(place.R.Left, place.R.Top, place.W, place.H);
  // The list is rebuilt: the handler above may have changed the items.
  editor->BuildLookupList();
  const String text = GetEditText(place.Col, place.Row);
  editor->SelectItemOfText(text);
  editor->SetText(text);
  editor->SetColor(place.Color);
  editor->SetVisible(true);
  FEditState.EditorShown();
  editor->SetFocus();
  PostPendingChar(editor);
  if (FMouseActions->DirectComboDrop()) editor->OpenDropDown();
  FEditState.ActiveEditorControl = editor;
}

void TZozIvozedOrer::TakeDownAdvGridDropDown(int ACol, int ARow) {
  // A second take-down of the same edit neither stores nor hides anything.
  if (!FEditState.EditActive() || !FGridAdvGridDropDown) return;
  FEditState.EditorGone();
  TGridAdvGridDropDown* editor = FGridAdvGridDropDown;
  if (editor->DroppedDown()) editor->CloseDropDown(false);
  SetCellFromEditor(GetRealCol(ACol), ARow, editor->Text());
  editor->SetEnabled(false);
  editor->SetVisible(false);
}
