// Settings objects of the string grid that its painting, hint and scrolling units complete: the
// automatic colours, balloons, modified-row marks and drag scrolling (the look and the background
// are in core/Look.h, the floating footer in core/FloatingFooter.h). Each holds the fields the grid
// core reads, with their defaults, and copies itself from an object of its own class; any other
// source is ignored.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/grid/core/Data.h"
#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/core/Look.h"
#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"

// A text and a background colour; clNone leaves a colour alone. A change fires OnChange.
class TColorSetting : public TPersistent {
 public:
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor value);
  TColor BkgColor() const { return FBkgColor; }
  void SetBkgColor(TColor value);
  void Assign(TPersistent* source) override;
  virtual void Changed();
  TNotifyEvent OnChange;

 private:
  TColor FTextColor = clNone;
  TColor FBkgColor = clNone;
};

// Text and background colours of number cells, by sign. A change of either setting fires
// OnChange; the cell colours read the settings on every paint.
class TAutoColor : public TPersistent {
 public:
  TAutoColor();
  TColorSetting* NegativeNumber() const { return FNegativeNumber.get(); }
  void SetNegativeNumber(TColorSetting* value) { FNegativeNumber->Assign(value); }
  TColorSetting* PositiveNumber() const { return FPositiveNumber.get(); }
  void SetPositiveNumber(TColorSetting* value) { FPositiveNumber->Assign(value); }
  // False only when all four colours are clNone.
  bool IsActive() const;
  void Assign(TPersistent* source) override;
  virtual void Changed();
  TNotifyEvent OnChange;
  // Shortcuts to the four colours.
  TColor NegativeTextColor() const { return FNegativeNumber->TextColor(); }
  void SetNegativeTextColor(TColor value) { FNegativeNumber->SetTextColor(value); }
  TColor NegativeBkgColor() const { return FNegativeNumber->BkgColor(); }
  void SetNegativeBkgColor(TColor value) { FNegativeNumber->SetBkgColor(value); }
  TColor PositiveTextColor() const { return FPositiveNumber->TextColor(); }
  void SetPositiveTextColor(TColor value) { FPositiveNumber->SetTextColor(value); }
  TColor PositiveBkgColor() const { return FPositiveNumber->BkgColor(); }
  void SetPositiveBkgColor(TColor value) { FPositiveNumber->SetBkgColor(value); }

 private:
  std::unique_ptr<TColorSetting> FNegativeNumber;
  std::unique_ptr<TColorSetting> FPositiveNumber;
};

// The cell balloons. clNone colours and -1 delays keep the system's own; Transparency 0 is
// opaque, otherwise the balloon's opacity is 255 - Transparency.
class TBalloonSettings : public TPersistent {
  ADVGRID_FIELD(bool, Init, false)
  ADVGRID_FIELD(TColor, BackgroundColor, clNone)
  ADVGRID_FIELD(TColor, TextColor, clNone)
  ADVGRID_FIELD(int, ReshowDelay, -1)
  ADVGRID_FIELD(int, InitialDelay, -1)
  ADVGRID_FIELD(int, AutoHideDelay, -1)
  ADVGRID_FIELD(uint8_t, Transparency, 0)
 public:
  bool Enable() const { return FEnable; }
  // Fires OnEnableChange when the value changes.
  void SetEnable(bool value);
  // Copies all but Transparency.
  void Assign(TPersistent* source) override;
  TNotifyEvent OnEnableChange;

 private:
  bool FEnable = false;
};

class TShowModified : public TPersistent {
  ADVGRID_FIELD(bool, Enabled, false)
 public:
  TColor Color() const { return FColor; }
  // The grid repaints the marked cells in the new colour.
  void SetColor(TColor value) {
    FColor = value;
    if (OnChange) OnChange(this);
  }
  void Assign(TPersistent* source) override;
  TNotifyEvent OnChange;

 private:
  TColor FColor = clYellow;
};

// How long a drag waits in a margin before the grid scrolls, and between the steps after that.
class TDragScrollDelays : public TPersistent {
  ADVGRID_FIELD(int, InitialDelay, 1000)
  ADVGRID_FIELD(int, RepeatDelay, 250)
 public:
  void Assign(TPersistent* source) override;
};

// The strips along the grid's edges, in pixels, where a drag scrolls the grid.
class TDragScrollMargins : public TPersistent {
  ADVGRID_FIELD(int, TopMargin, 50)
  ADVGRID_FIELD(int, BottomMargin, 50)
  ADVGRID_FIELD(int, LeftMargin, 50)
  ADVGRID_FIELD(int, RightMargin, 50)
 public:
  void Assign(TPersistent* source) override;
};

class TDragScrollOptions : public TPersistent {
  ADVGRID_FIELD(bool, Active, false)
 public:
  TDragScrollDelays* Delays() const { return FDelays.get(); }
  void SetDelays(TDragScrollDelays* value) { FDelays->Assign(value); }
  TDragScrollMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TDragScrollMargins* value) { FMargins->Assign(value); }
  void Assign(TPersistent* source) override;

 private:
  std::unique_ptr<TDragScrollDelays> FDelays = std::make_unique<TDragScrollDelays>();
  std::unique_ptr<TDragScrollMargins> FMargins = std::make_unique<TDragScrollMargins>();
};
