// The string grid's special cell editors: one control per editor family, owned by the grid and
// reused for every cell. Each knows its grid, can rebuild its window so changed creation
// parameters take effect, and ends the edit through the grid when it loses the focus.
#pragma once

#include <cstdint>

// The calculator names its button event as the grid's own button event is named: here it goes
// by another name (an alias of the same type, so nothing changes for its code).
#define TButtonClickEvent TCalculatorButtonClickEvent
#include "controls/dropdown/AdvCalculatorDropdown.h"
#undef TButtonClickEvent
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/AdvDateTimePicker.h"
#include "controls/dropdown/AdvDetailDropDown.h"
#include "controls/dropdown/AdvImagePickerDropDown.h"
#include "controls/dropdown/AdvMemoDropDown.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/dropdown/AdvTrackBarDropDown.h"
#include "controls/grid/widgets/ASGEdit.h"
#include "controls/grid/widgets/AsgCombo.h"
#include "controls/grid/widgets/AsgDateTimePicker.h"
#include "controls/grid/widgets/AsgUni.h"
#include "controls/grid/widgets/asgspin.h"
#include "platform/ui/StdCtrls.h"

class TZozIvozedOrer;

namespace gridEditors {

// The grid that owns an editor: the owner must be a string grid.
TZozIvozedOrer* OwningGrid(TComponent* owner);
// The editor lost the focus: the grid ends the edit, unless it is taking the editor down itself.
void EndEditOnExit(TZozIvozedOrer* grid);
// The edit was opened by a click: the caret goes to the clicked character of edit, nothing
// selected, and the grid's flag is cleared.
void CaretToClickedChar(TZozIvozedOrer* grid, TWinControl* edit);
// With the grid's LookupHistory on, a non-empty text not among items joins them.
void AddToLookupHistory(TZozIvozedOrer* grid, TStrings* items, const String& text);

}  // namespace gridEditors

// Where a refused value leaves the caret.
enum class TEditorCaret : uint8_t { ecNone, ecEnd, ecSelectAll };
// How Tab leaving an editor ended: the grid does not want Tab, the value was refused, the grid
// moved on by itself, or a Tab was posted to the grid and the key goes on.
enum class TEditorTabLeave : uint8_t { tlNotWanted, tlRefused, tlMovedOn, tlPosted };

// What the grid's shared key steps need of an editor: its text, its caret and a repaint.
class TGridEditorText {
 public:
  virtual ~TGridEditorText() = default;
  virtual String EditorText() = 0;
  virtual void SetEditorText(const String& value) = 0;
  virtual void SetCaret(TEditorCaret caret) = 0;
  virtual void RepaintEditor() = 0;
  // A Unicode editor stores and validates wide text.
  virtual bool Wide() const { return false; }
};

// The text port of an edit-like control (Text, SetText, SelStart, SelectAll).
template <class T>
class TEditText : public TGridEditorText {
 public:
  explicit TEditText(T* control, bool wide = false) : FControl(control), FWide(wide) {}
  String EditorText() override { return FControl->Text(); }
  void SetEditorText(const String& value) override { FControl->SetText(value); }
  void SetCaret(TEditorCaret caret) override {
    if (caret == TEditorCaret::ecSelectAll) FControl->SelectAll();
    if (caret == TEditorCaret::ecEnd) FControl->SetSelStart(static_cast<int>(FControl->Text().size()));
  }
  void RepaintEditor() override { FControl->Repaint(); }
  bool Wide() const override { return FWide; }

 private:
  T* FControl;
  bool FWide;
};

// The common part: the grid, Recreate and the take-down on focus loss.
template <class TBase>
class TGridEditorControl : public TBase {
 public:
  explicit TGridEditorControl(TComponent* owner)
      : TBase(owner), FGrid(gridEditors::OwningGrid(owner)) {}
  TZozIvozedOrer* Grid() const { return FGrid; }
  // Rebuilds the window so that changed creation parameters take effect.
  void Recreate() { this->RecreateWnd(); }

 protected:
  void DoExit() override {
    TBase::DoExit();
    gridEditors::EndEditOnExit(FGrid);
  }

 private:
  TZozIvozedOrer* FGrid;
};

class TGridCheckBox : public TGridEditorControl<TCheckBox> {
 public:
  explicit TGridCheckBox(TComponent* owner);

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
};

class TGridButton : public TGridEditorControl<TButton> {
 public:
  explicit TGridButton(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void KeyUp(WORD& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  // Hides the button and ends the edit without storing.
  void PutAwayForKey();
  // The caption through the grid's ellipsis click, stored in the cell.
  void Released();
};

class TGridSpin : public TGridEditorControl<TAsgSpinEdit> {
 public:
  explicit TGridSpin(TComponent* owner);
  void UpClick(TObject* sender) override;
  void DownClick(TObject* sender) override;
  void Dispatch(TMessage& message) override;
  // Puts the value of an integer or float spin into its range (unless the bounds are equal).
  void ClampValue();

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void Change() override;
  void DoExit() override;

 private:
  // Page Up, Page Down, Home and End: true when the key was one of them.
  bool PageKey(WORD key);
  void FireSpinClick(bool up);
};

class TGridUniEdit : public TGridEditorControl<AsgUni::TAsgUniEdit> {
 public:
  explicit TGridUniEdit(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
};

class TGridUniMemo : public TGridEditorControl<AsgUni::TAsgUniMemo> {
 public:
  explicit TGridUniMemo(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void DoEnter() override;
};

class TGridUniEditBtn : public TGridEditorControl<AsgUni::TAsgUniEditBtn> {
 public:
  explicit TGridUniEditBtn(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
};

class TGridUniCombo : public TGridEditorControl<AsgUni::TASGUniComboBox> {
 public:
  explicit TGridUniCombo(TComponent* owner);
  // Widens the drop-down list to its widest item.
  void SizeDropDownWidth();
  void Dispatch(TMessage& message) override;
  TNotifyEvent OnReturnKey;
  // On from the constructor; Backspace and Delete switch it off, any other key on again.
  bool LookupTyping = true;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  // Changes reported from the combo's notification, which a key press may cause.
  int FChangesReported = 0;
};

class TGridCombo : public TGridEditorControl<TAsgComboBox> {
 public:
  explicit TGridCombo(TComponent* owner);
  // Widens the drop-down list to its widest item.
  void SizeDropDownWidth();
  void Dispatch(TMessage& message) override;
  TNotifyEvent OnReturnKey;
  bool LookupTyping = true;
  // The grid reported a change from the combo's notification: the key press that made it does
  // not report it again.
  void ChangeReported() { ++FChangesReported; }

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;

 private:
  // Selects the item equal to the cell's editor text, or shows that text.
  void TakeCellText(bool listStyle, bool clearWhenAbsent);
  void FireComboChange(TObject* sender);
  int FChangesReported = 0;
};

class TGridEditBtn : public TGridEditorControl<TAsgEditBtn> {
 public:
  explicit TGridEditBtn(TComponent* owner);
  void Dispatch(TMessage& message) override;
  // The button ends the edit after the grid handled its click.
  bool StopEditAfterClick = false;
  bool LookupTyping = true;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void Change() override;

 private:
  void ButtonClick(TObject* sender);
  // Left may walk out of the cell on key-up only when the caret was at the start as it went down.
  bool FLeftAtStart = false;
};

class TGridUnitEditBtn : public TGridEditorControl<TAsgUnitEditBtn> {
 public:
  explicit TGridUnitEditBtn(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void Change() override;

 private:
  void ButtonClick(TObject* sender);
};

class TGridDatePicker : public TGridEditorControl<TAsgDateTimePicker> {
 public:
  explicit TGridDatePicker(TComponent* owner);
  void Dispatch(TMessage& message) override;
  // Applied to the drop-down month calendar when it opens.
  bool Weeknumbers = false;
  bool ShowToday = true;
  bool ShowTodayCircle = true;
  // After a typed digit: moves to the next field when the digit changed the value's field.
  virtual void ShiftFieldAfterDigit();
  // Escape gave the edit up: the cell keeps its text, which the picker may not be able to show.
  bool GivenUp = false;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void Paint() override;

 private:
  // The value as it was before the last typed digit.
  TDateTime FBeforeDigit = 0;
};

// Takes its owner as it is: it may serve a grid that is not a string grid.
class TGridDateTimePicker : public TAdvDateTimePicker {
 public:
  explicit TGridDateTimePicker(TComponent* owner);
  TZozIvozedOrer* Grid() const { return FGrid; }
  void Dispatch(TMessage& message) override;
  // Escape gave the edit up: the cell keeps its text, which the picker may not be able to show.
  bool GivenUp = false;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void DoExit() override;

 private:
  TZozIvozedOrer* FGrid;
};

namespace gridEditors {

// The keys every drop-down cell editor shares, written once: how the key ends the edit, what the
// popup being open changes. The drop-down's own parts come through the hooks.
struct TDropDownKeyHooks {
  // The editor's text as the grid stores it, and setting it back.
  std::function<String()> GetText;
  std::function<void(const String&)> SetText;
  // Whether a key not among the common ones is taken, and whether a common one is not.
  std::function<bool(WORD key, bool open)> Takes;
  // Escape closes the popup first (cancelled); Enter evaluates first.
  std::function<void()> BeforeEscape;
  std::function<void()> BeforeEnter;
  // Up and Down store and validate as Enter does.
  bool ArrowsStore = true;
};

// Runs one key of a drop-down editor; false when the key is not taken and goes to the base.
bool DropDownKeyDown(TZozIvozedOrer* grid, TAdvCustomDropDown* editor,
                     const TDropDownKeyHooks& hooks, WORD& key, TShiftState shift);
// The special keys a drop-down editor asks for after its base answered.
bool DropDownWantsKey(TZozIvozedOrer* grid, WORD key, bool enterAndEscape);
// The grid's OnKeyPress, with the drop-down as sender.
void RelayKeyPress(TZozIvozedOrer* grid, TObject* sender, char16_t& key);
// After the base's change: the grid may start editing its record, then OnEditChange.
void DropDownChanged(TZozIvozedOrer* grid, const String& text);

}  // namespace gridEditors

// A drop-down cell editor on one of the drop-downs: the shared keys, the key press relayed to the
// grid first, and the change reported.
template <class TBase>
class TGridDropDownEditor : public TGridEditorControl<TBase> {
 public:
  explicit TGridDropDownEditor(TComponent* owner) : TGridEditorControl<TBase>(owner) {}
  // The text the grid stores, and setting it.
  virtual String EditorValue() { return this->Text(); }
  virtual void SetEditorValue(const String& value) { this->SetEditorText(value); }
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_SETFOCUS) {
      TBase::Dispatch(message);
      if (CaretAtClick()) gridEditors::CaretToClickedChar(this->Grid(), this);
      return;
    }
    if (message.Msg == CM_WANTSPECIALKEY && this->Grid() && this->Visible()) {
      TBase::Dispatch(message);
      if (gridEditors::DropDownWantsKey(this->Grid(), LOWORD(message.WParam), WantsEnterAndEscape()))
        message.Result = 1;
      return;
    }
    TBase::Dispatch(message);
  }

 protected:
  virtual gridEditors::TDropDownKeyHooks Hooks() {
    gridEditors::TDropDownKeyHooks hooks;
    hooks.GetText = [this] { return EditorValue(); };
    hooks.SetText = [this](const String& value) { SetEditorValue(value); };
    return hooks;
  }
  virtual bool WantsEnterAndEscape() const { return false; }
  // Whether the edit puts its caret on the clicked character when a click opened it.
  virtual bool CaretAtClick() const { return false; }
  void KeyDown(WORD& key, TShiftState shift) override {
    if (!this->Grid() || !this->Visible() ||
        !gridEditors::DropDownKeyDown(this->Grid(), this, Hooks(), key, shift))
      TBase::KeyDown(key, shift);
  }
  void KeyPress(char16_t& key) override {
    if (TZozIvozedOrer* grid = this->Grid(); grid && this->Visible()) {
      gridEditors::RelayKeyPress(grid, this, key);
      if (key == 0x1B || key == u'\r' || key == u'\t') key = 0;
    }
    if (key) TBase::KeyPress(key);
  }
  void Change() override {
    TBase::Change();
    if (TZozIvozedOrer* grid = this->Grid(); grid && this->Visible())
      gridEditors::DropDownChanged(grid, EditorValue());
  }
};

class TGridTrackbarDropDown : public TGridDropDownEditor<TAdvTrackBarDropDown> {
 public:
  explicit TGridTrackbarDropDown(TComponent* owner);
  // The track bar's text goes through its own setter, which also moves the bar.
  void SetEditorValue(const String& value) override { SetText(value); }

 protected:
  bool WantsEnterAndEscape() const override { return true; }
  bool CaretAtClick() const override { return true; }
};

class TGridMemoDropDown : public TGridDropDownEditor<TAdvMemoDropDown> {
 public:
  explicit TGridMemoDropDown(TComponent* owner);
  String EditorValue() override { return GetEditorText(); }

 protected:
  bool CaretAtClick() const override { return true; }
};

class TGridCalculatorDropDown : public TGridDropDownEditor<TAdvCalculatorDropdown> {
 public:
  explicit TGridCalculatorDropDown(TComponent* owner);

 protected:
  gridEditors::TDropDownKeyHooks Hooks() override;
  bool CaretAtClick() const override { return true; }
};

class TGridTimepickerDropDown : public TGridDropDownEditor<TAdvTimePickerDropDown> {
 public:
  explicit TGridTimepickerDropDown(TComponent* owner);
};

class TGridDetailPickerDropDown : public TGridDropDownEditor<AdvDetailDropDown::TAdvDetailDropDown> {
 public:
  explicit TGridDetailPickerDropDown(TComponent* owner);
};

class TGridGridDropDown : public TGridDropDownEditor<AdvMultiColumnDropDown::TAdvMultiColumnDropDown> {
 public:
  explicit TGridGridDropDown(TComponent* owner);
  String EditorValue() override { return GetEditorText(); }

 protected:
  gridEditors::TDropDownKeyHooks Hooks() override;
};

class TGridColorDropDown : public TGridDropDownEditor<AdvColorPickerDropDown::TAdvColorPickerDropDown> {
 public:
  explicit TGridColorDropDown(TComponent* owner);

 protected:
  gridEditors::TDropDownKeyHooks Hooks() override;
  bool WantsEnterAndEscape() const override { return true; }
};

class TGridImageDropDown : public TGridDropDownEditor<AdvImagePickerDropDown::TAdvImagePickerDropDown> {
 public:
  explicit TGridImageDropDown(TComponent* owner);
};
