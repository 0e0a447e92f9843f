// The string grid's special cell editors: one control per editor family, owned by the grid and
// reused for every cell. Each knows its grid, can rebuild its window so changed creation
// parameters take effect, and ends the edit through the grid when it loses the focus.
#pragma once

#include "controls/dropdown/AdvDateTimePicker.h"
#include "controls/grid/ASGEdit.h"
#include "controls/grid/AsgCombo.h"
#include "controls/grid/AsgDateTimePicker.h"
#include "controls/grid/AsgUni.h"
#include "controls/grid/asgspin.h"
#include "platform/ui/StdCtrls.h"

class TZozIvozedOrer;

namespace gridEditors {

// The grid that owns an editor: the owner must be a string grid.
TZozIvozedOrer* OwningGrid(TComponent* owner);
// The editor lost the focus: the grid ends the edit, unless it is taking the editor down itself.
void EndEditOnExit(TZozIvozedOrer* grid);

}  // namespace gridEditors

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
};

class TGridButton : public TGridEditorControl<TButton> {
 public:
  explicit TGridButton(TComponent* owner);
};

class TGridSpin : public TGridEditorControl<TAsgSpinEdit> {
 public:
  explicit TGridSpin(TComponent* owner);
};

class TGridUniEdit : public TGridEditorControl<AsgUni::TAsgUniEdit> {
 public:
  explicit TGridUniEdit(TComponent* owner);
};

class TGridUniMemo : public TGridEditorControl<AsgUni::TAsgUniMemo> {
 public:
  explicit TGridUniMemo(TComponent* owner);
};

class TGridUniEditBtn : public TGridEditorControl<AsgUni::TAsgUniEditBtn> {
 public:
  explicit TGridUniEditBtn(TComponent* owner);
};

class TGridUniCombo : public TGridEditorControl<AsgUni::TASGUniComboBox> {
 public:
  explicit TGridUniCombo(TComponent* owner);
  // Widens the drop-down list to its widest item.
  void SizeDropDownWidth();
  TNotifyEvent OnReturnKey;
  // On from the constructor; Backspace and Delete switch it off, any other key on again.
  bool LookupTyping = true;
};

class TGridCombo : public TGridEditorControl<TAsgComboBox> {
 public:
  explicit TGridCombo(TComponent* owner);
  // Widens the drop-down list to its widest item.
  void SizeDropDownWidth();
  TNotifyEvent OnReturnKey;
  bool LookupTyping = true;
};

class TGridEditBtn : public TGridEditorControl<TAsgEditBtn> {
 public:
  explicit TGridEditBtn(TComponent* owner);
  // The button ends the edit after the grid handled its click.
  bool StopEditAfterClick = false;
  bool LookupTyping = true;
};

class TGridUnitEditBtn : public TGridEditorControl<TAsgUnitEditBtn> {
 public:
  explicit TGridUnitEditBtn(TComponent* owner);
};

class TGridDatePicker : public TGridEditorControl<TAsgDateTimePicker> {
 public:
  explicit TGridDatePicker(TComponent* owner);
  // Applied to the drop-down month calendar when it opens.
  bool Weeknumbers = false;
  bool ShowToday = true;
  bool ShowTodayCircle = true;
};

// Takes its owner as it is: it may serve a grid that is not a string grid.
class TGridDateTimePicker : public TAdvDateTimePicker {
 public:
  explicit TGridDateTimePicker(TComponent* owner);
  TZozIvozedOrer* Grid() const { return FGrid; }

 protected:
  void DoExit() override;

 private:
  TZozIvozedOrer* FGrid;
};
