// The grid's combo editor: the platform's combo box with its own border and drop-down button,
// a flat look, colour schemes for the button, border and focus colours, and an attached label.
#pragma once

#include <memory>

#include "controls/common/FlatCombo.h"
#include "controls/common/FlatComboPaint.h"

namespace AsgCombo {

// The label positions, and the drawing this combo shares with the other flat combos and the
// date picker, under the names the grid's code uses.
using namespace FlatCombo;

}  // namespace AsgCombo

class TAsgCustomCombo : public TFlatComboBase {
 public:
  explicit TAsgCustomCombo(TComponent* owner);

  void SetFlat(bool value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  // A write while the combo has no focus is also the colour leaving the focus returns to.
  void SetColor(TColor value);
  void SetEnabled(bool value) override;

  bool FocusLabel = false;
  bool IsWinXP = false;
  bool IsVista = false;
  TColor ButtonColor = clNone;
  TColor ButtonColorHot = clNone;
  TColor ButtonColorDown = clNone;
  TColor ButtonTextColor = clNone;
  TColor ButtonTextColorHot = clNone;
  TColor ButtonTextColorDown = clNone;
  TColor ButtonBorderColor = clNone;

  void SetLabelCaption(const String& value);

  // Whether the combo paints its own button and frames rather than the platform's look.
  bool PaintsItself();

  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void CloseUp() override;
  void DropDown() override;
  void DoEnter() override;
  void DoExit() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void Loaded() override;
  void LabelChanged() override { PlaceLabel(); }
  // The focus arrives: the focus colour and the bold label.
  void WMSetFocus(TMessage& message);

 private:
  void PaintButton(TCanvas* canvas);
  void DrawBorders(TCanvas* canvas);
  bool Active();
  void InvalidateButton();
  void PlaceLabel();
  void SetLabelBold(bool bold);
  void EnabledChanged();

  TColor FBorderColor = clNone;
  bool FCtl3D = true;
  bool FMouseInControl = false;
  bool FHasFocus = false;
  TColor FNormalColor;
  TColor FOldColor = clWindow;
  bool FOldParentColor = false;
};

class TAsgComboBox : public TAsgCustomCombo {
 public:
  explicit TAsgComboBox(TComponent* owner) : TAsgCustomCombo(owner) {}
};
