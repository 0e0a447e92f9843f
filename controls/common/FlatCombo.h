// The base of the flat combo boxes (the enhanced edit family's and the grid's combo editor): the
// drop-down button's width, the flat look's settings, the focus colours, the width of the list
// and the attached caption label. How each combo paints itself, follows the focus and keeps its
// colours stays its own.
#pragma once

#include <memory>

#include "controls/common/LabelSettings.h"
#include "platform/ui/StdCtrls.h"

namespace FlatCombo {

// Where the caption label stands: the first thirteen positions of the enhanced edit's label, in
// the same order.
enum TLabelPosition {
  lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
  lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
  lpRighBottom
};

}  // namespace FlatCombo

class TFlatComboBase : public TCustomComboBox, public TLabelSettings<FlatCombo::TLabelPosition> {
 public:
  ~TFlatComboBase() override;

  int ButtonWidth() const { return FButtonWidth; }
  // Widths outside 14..32 are ignored; the width changes only what is painted.
  void SetButtonWidth(int value);
  bool Flat() const { return FFlat; }
  bool Etched() const { return FEtched; }
  void SetEtched(bool value);
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool value);
  TColor FlatLineColor() const { return FFlatLineColor; }
  void SetFlatLineColor(TColor value);
  bool FlatParentColor() const { return FFlatParentColor; }
  void SetFlatParentColor(bool value);
  int DropWidth() const { return FDropWidth; }
  // A width above 0 goes to the list at once (and again after loading).
  void SetDropWidth(int value);
  bool ButtonHot() const { return FButtonHot; }

  bool FocusBorder = false;
  TColor FocusBorderColor = clNone;
  TColor FocusColor = clNone;
  bool AutoFocus = false;
  TNotifyEvent OnDropUp;

  // --- The attached label (made by the combo's first caption) ---
  String LabelCaption() const;
  TLabel* ComboLabel() const { return FLabel; }

  // The label moves to the new parent with the combo.
  void SetParent(TWinControl* value) override;
  void Dispatch(TMessage& message) override;

 protected:
  TFlatComboBase(TComponent* owner, TColor flatLineColor);
  // With an item list of the descendant's (one that keeps more beside each item).
  TFlatComboBase(TComponent* owner, std::unique_ptr<TListControlStrings> items, TColor flatLineColor);
  void Notification(TComponent* component, TOperation operation) override;
  // A label setting changed: the combo brings its label up to date.
  virtual void LabelChanged() = 0;
  void LabelSettingChanged() override { LabelChanged(); }
  bool LabelFollowsParentFont() const override { return ParentFont(); }
  // Puts the label at its position beside the combo and shows or hides it with the combo.
  void PositionLabel();
  // The mouse came in: with AutoFocus the combo takes the focus (not at design time), when its
  // form is the active window or it has none.
  void FocusOnMouseEnter();

  int FButtonWidth;
  bool FFlat = false;
  bool FEtched = false;
  bool FDisabledBorder = true;
  TColor FFlatLineColor;
  bool FFlatParentColor = true;
  int FDropWidth = 0;
  TColor FLoadedColor = clWindow;
  bool FButtonHot = false;

  TLabel* FLabel = nullptr;

 private:
  void Init();
};
