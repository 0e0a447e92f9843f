// The window at an edit's edge that holds its button faces (the grid's button edit and spin edit),
// and the face itself: what the two button parts of the edit-with-button editors share.
#pragma once

#include "platform/ui/Buttons.h"

// A face that follows the mouse (hot while it is over the face) and may be drawn through the
// theme (IsWinXP).
class TEditButtonFace : public TSpeedButton {
 public:
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool value);
  bool Hot() const { return FHot; }
  void Dispatch(TMessage& message) override;

 protected:
  using TSpeedButton::TSpeedButton;

 private:
  bool FIsWinXP = false;
  bool FHot = false;
};

// The window: the control that takes the focus after a press, the three-dimensional look flag and
// the colours its faces paint in.
class TEditButtonWindow : public TWinControl {
 public:
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);

  // The fill of a face in its normal, hot and pressed state; clNone in ButtonColor keeps the
  // classic look. The text and border colours are kept for colour schemes only.
  TColor ButtonColor = clNone;
  TColor ButtonColorHot = clNone;
  TColor ButtonColorDown = clNone;
  TColor ButtonTextColor = clNone;
  TColor ButtonTextColorHot = clNone;
  TColor ButtonTextColorDown = clNone;
  TColor ButtonBorderColor = clNone;

 protected:
  // Holds no controls but its faces, has no caption and paints all of itself.
  explicit TEditButtonWindow(TComponent* owner);
  void Notification(TComponent* component, TOperation operation) override;
  // After a press on a face: the focus goes to FocusControl when that can take it and has it not
  // yet, else to this window when it is a tab stop.
  void FocusAfterPress();

 private:
  TWinControl* FFocusControl = nullptr;
  bool FCtl3D = true;
};
