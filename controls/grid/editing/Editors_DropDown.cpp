// The drop-down cell editors: their defaults and the one key-down they share. Enter, Up and Down
// store and validate before the grid moves, Escape puts the cell's text back, Tab leaves, and
// while the popup is open the keys that would steer it leave the grid alone.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/win/VirtualKeys.h"

namespace gridEditors {

namespace {

bool CommonDropDownKey(WORD key) {
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_UP:
    case VK_DOWN: return true;
    default: return false;
  }
}

bool CommonDropDownKeyOrHome(WORD key) { return key == VK_HOME || CommonDropDownKey(key); }

// The grid's steps see the drop-down's text through the hooks.
class TDropDownText : public TGridEditorText {
 public:
  TDropDownText(TAdvCustomDropDown* editor, const TDropDownKeyHooks& hooks)
      : FEditor(editor), FHooks(hooks) {}
  String EditorText() override { return FHooks.GetText(); }
  void SetEditorText(const String& value) override { FHooks.SetText(value); }
  void SetCaret(TEditorCaret caret) override {
    if (caret == TEditorCaret::ecSelectAll) FEditor->SelectAll();
    if (caret == TEditorCaret::ecEnd) FEditor->SetSelStart(static_cast<int>(static_cast<TControl*>(FEditor)->Text().size()));
  }
  void RepaintEditor() override { FEditor->Repaint(); }

 private:
  TAdvCustomDropDown* FEditor;
  const TDropDownKeyHooks& FHooks;
};

}  // namespace

bool DropDownKeyDown(TZozIvozedOrer* grid, TAdvCustomDropDown* editor,
                     const TDropDownKeyHooks& hooks, WORD& key, TShiftState shift) {
  const bool open = editor->DroppedDown();
  bool taken = hooks.Takes ? hooks.Takes(key, open) : CommonDropDownKey(key);
  // Alt+Down opens the popup: never the grid's.
  if (key == VK_DOWN && shift.Contains(ssAlt)) taken = false;
  if (!taken) return false;
  TDropDownText port(editor, hooks);
  if (key == VK_ESCAPE) {
    if (hooks.BeforeEscape) hooks.BeforeEscape();
    // The memo keeps the cell up to date while the user types, so the cell no longer holds the
    // text the edit began with, and its take-down ends every line with a line break: Escape puts
    // back exactly the text the edit began with.
    const bool memo = dynamic_cast<TGridMemoDropDown*>(editor) != nullptr;
    const String started = grid->EditState().SavedEditText;
    hooks.SetText(memo ? started : grid->GetEditorCellText());
    grid->EditorLeaveToGrid();
    if (memo) grid->SetCells(grid->Col(), grid->Row(), started);
    return true;
  }
  const bool stores = key == VK_RETURN || (hooks.ArrowsStore && (key == VK_UP || key == VK_DOWN));
  if (stores) {
    if (key == VK_RETURN && hooks.BeforeEnter) hooks.BeforeEnter();
    if (!grid->EditorStoreAndValidate(port)) {
      grid->EditorRefuse(port, TEditorCaret::ecSelectAll);
      key = 0;
      return true;
    }
    grid->EditorAccept(port);
  }
  if (key == VK_TAB) {
    const TEditorTabLeave leave = grid->EditorTabLeave(port, key, shift);
    if (leave == TEditorTabLeave::tlRefused || leave == TEditorTabLeave::tlMovedOn) return true;
  }
  if (editor->DroppedDown()) {
    // The popup had the keys that steer it: the grid does not move with them.
    grid->HideInplaceEdit();
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) key = 0;
  } else if (key == VK_END) {
    return false;
  }
  if (key == 0) return true;
  grid->EditorHandBack(key, shift, true);
  return true;
}

bool DropDownWantsKey(TZozIvozedOrer* grid, WORD key, bool enterAndEscape) {
  if (key == VK_TAB && grid->WantsTabKey()) return true;
  return enterAndEscape && (key == VK_RETURN || key == VK_ESCAPE);
}

void RelayKeyPress(TZozIvozedOrer* grid, TObject* sender, char16_t& key) {
  if (grid->OnKeyPress) grid->OnKeyPress(sender, key);
}

void DropDownChanged(TZozIvozedOrer* grid, const String& text) {
  grid->EditorModifies();
  grid->DoEditChange(text);
}

}  // namespace gridEditors

TGridTrackbarDropDown::TGridTrackbarDropDown(TComponent* owner) : TGridDropDownEditor(owner) {}

TGridMemoDropDown::TGridMemoDropDown(TComponent* owner) : TGridDropDownEditor(owner) {}

TGridCalculatorDropDown::TGridCalculatorDropDown(TComponent* owner)
    : TGridDropDownEditor(owner) {}

gridEditors::TDropDownKeyHooks TGridCalculatorDropDown::Hooks() {
  gridEditors::TDropDownKeyHooks hooks = TGridDropDownEditor::Hooks();
  // A pending operation is evaluated into the text that Enter stores.
  hooks.BeforeEnter = [this] { Calculate(); };
  return hooks;
}

TGridTimepickerDropDown::TGridTimepickerDropDown(TComponent* owner)
    : TGridDropDownEditor(owner) {
  // The time shows as typed, not painted as a selection while focused.
  ShowFocusedValue = false;
}

TGridDetailPickerDropDown::TGridDetailPickerDropDown(TComponent* owner)
    : TGridDropDownEditor(owner) {}

TGridGridDropDown::TGridGridDropDown(TComponent* owner) : TGridDropDownEditor(owner) {}

gridEditors::TDropDownKeyHooks TGridGridDropDown::Hooks() {
  gridEditors::TDropDownKeyHooks hooks = TGridDropDownEditor::Hooks();
  hooks.BeforeEscape = [this] { CloseDropDown(true); };
  return hooks;
}

TGridColorDropDown::TGridColorDropDown(TComponent* owner) : TGridDropDownEditor(owner) {}

gridEditors::TDropDownKeyHooks TGridColorDropDown::Hooks() {
  gridEditors::TDropDownKeyHooks hooks = TGridDropDownEditor::Hooks();
  // The open colour list keeps its own steering keys; Home joins the closed one's.
  hooks.Takes = [](WORD key, bool open) {
    if (open) return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    return gridEditors::CommonDropDownKeyOrHome(key);
  };
  hooks.ArrowsStore = false;
  return hooks;
}

TGridImageDropDown::TGridImageDropDown(TComponent* owner) : TGridDropDownEditor(owner) {}
