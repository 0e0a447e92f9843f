// The string grid's controls outside its normal cell editing: the edit and the combo that open
// over a CONTROL tag in a cell's markup, and the transparent edit and combo that edit a header
// cell. The grid owns one of each for its lifetime; the controls hand every decision to it.
#pragma once

#include "controls/grid/widgets/AsgCombo.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"

class TZozIvozedOrer;

// Over an "EDIT", "PASSWORD" or "MASK" control: Enter and Tab end it, losing the focus too.
class TControlEdit : public TMaskEdit {
 public:
  explicit TControlEdit(TComponent* owner);
  TZozIvozedOrer* Grid() const { return FGrid; }
  void Dispatch(TMessage& message) override;

 protected:
  void KeyPress(char16_t& key) override;

 private:
  TZozIvozedOrer* FGrid;
};

// Over a "COMBO" control; its items come from the grid's OnControlComboList.
class TControlCombo : public TAsgComboBox {
 public:
  explicit TControlCombo(TComponent* owner);
  TZozIvozedOrer* Grid() const { return FGrid; }
  void Dispatch(TMessage& message) override;
  // The style of the opening control; a change rebuilds the typing edit, which is hooked anew.
  void SetOpenStyle(TComboBoxStyle value);

 protected:
  void KeyPress(char16_t& key) override;

 private:
  // The typing edit of a csDropDown combo moves the focus on by itself at Tab; its key-down is
  // dropped so that Tab ends the edit as it does in the list style.
  void HookTypingEdit();
  TZozIvozedOrer* FGrid;
  TWinControl* FHookedEdit = nullptr;
};

// Edits a header cell (or the filter row's cell in FilterEditMode) in place, without a border.
class TGridTransEdit : public TCustomEdit {
 public:
  explicit TGridTransEdit(TComponent* owner);
  TZozIvozedOrer* Grid() const { return FGrid; }
  int Col() const { return FCol; }
  void SetCol(int value) { FCol = value; }
  int Row() const { return FRow; }
  void SetRow(int value) { FRow = value; }
  bool FilterEditMode = false;
  // Validates and stores the text; false (the edit stays open on its cell) when refused.
  bool DoneEdit();

 protected:
  void CreateParams(TCreateParams& params) override;
  void KeyPress(char16_t& key) override;
  void DoExit() override;

 private:
  TZozIvozedOrer* FGrid;
  int FCol = -1;
  int FRow = -1;
  bool FEnding = false;
};

// The combo kinds of the header cell editor; Enter is dropped, the edit ends with the focus.
class TGridTransCombo : public TCustomComboBox {
 public:
  explicit TGridTransCombo(TComponent* owner);
  TZozIvozedOrer* Grid() const { return FGrid; }
  int Col() const { return FCol; }
  void SetCol(int value) { FCol = value; }
  int Row() const { return FRow; }
  void SetRow(int value) { FRow = value; }
  bool DoneEdit();

 protected:
  void CreateParams(TCreateParams& params) override;
  void KeyPress(char16_t& key) override;
  void DoExit() override;

 private:
  TZozIvozedOrer* FGrid;
  int FCol = -1;
  int FRow = -1;
  bool FEnding = false;
};
