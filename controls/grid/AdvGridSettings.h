// Settings objects of the string grid that its painting, hint and scrolling units complete: the
// automatic colours, balloons, modified-row marks and drag scrolling (the look and the background
// are in AdvGridLook.h, the floating footer in AdvGridFooter.h). Each holds the fields the grid
// core reads, with their defaults, and copies itself from an object of its own class; any other
// source is ignored.
#pragma once

#include <cstdint>

#include "controls/grid/AdvGridData.h"
#include "controls/grid/AdvGridFooter.h"
#include "controls/grid/AdvGridLook.h"
#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"

// Text and background colours of number cells, by sign; clNone leaves a colour alone.
class TAutoColor : public TPersistent {
  ADVGRID_FIELD(bool, Enabled, false)
  ADVGRID_FIELD(TColor, NegativeTextColor, clNone)
  ADVGRID_FIELD(TColor, NegativeBkgColor, clNone)
  ADVGRID_FIELD(TColor, PositiveTextColor, clNone)
  ADVGRID_FIELD(TColor, PositiveBkgColor, clNone)
 public:
  void Assign(TPersistent* source) override;
};

class TBalloonSettings : public TPersistent {
  ADVGRID_FIELD(bool, Enable, false)
  ADVGRID_FIELD(int, AutoHideDelay, 2500)
  ADVGRID_FIELD(int, InitialDelay, 500)
  ADVGRID_FIELD(int, ReshowDelay, 100)
 public:
  void Assign(TPersistent* source) override;
  TNotifyEvent OnChange;
};

class TShowModified : public TPersistent {
  ADVGRID_FIELD(bool, Enabled, false)
  ADVGRID_FIELD(TColor, Color, clYellow)
 public:
  void Assign(TPersistent* source) override;
  TNotifyEvent OnChange;
};

class TDragScrollOptions : public TPersistent {
  ADVGRID_FIELD(bool, Active, false)
  ADVGRID_FIELD(int, DelayScrollStart, 1000)
  ADVGRID_FIELD(int, DelayScroll, 250)
 public:
  void Assign(TPersistent* source) override;
};
