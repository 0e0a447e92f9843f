// Settings objects of the string grid that its painting, hint and scrolling units complete: the
// control look, the background, the floating footer, automatic colours, balloons, modified-row
// marks and drag scrolling. Each holds the fields the grid core reads, with their defaults, and
// copies itself from an object of its own class; any other source is ignored.
#pragma once

#include <cstdint>

#include "controls/grid/AdvGridData.h"
#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"

// The look of the grid's controls; named apart from the class library's control style set.
namespace AdvGrid {
enum class TControlStyle : uint8_t { csClassic, csFlat, csWinXP, csMorvane, csQex, csGlyph, csTheme };
}  // namespace AdvGrid

class TControlLook : public TPersistent {
  ADVGRID_FIELD(AdvGrid::TControlStyle, ControlStyle, AdvGrid::TControlStyle::csTheme)
  ADVGRID_FIELD(bool, DropDownAlwaysVisible, false)
  ADVGRID_FIELD(bool, SpinButtonsAlwaysVisible, false)
 public:
  void Assign(TPersistent* source) override;
  TNotifyEvent OnChange;
};

enum class TBackGroundDisplay : uint8_t { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
enum class TBackGroundCells : uint8_t { bcNormal, bcFixed, bcAll };

class TBackGround : public TPersistent {
  ADVGRID_FIELD(TBackGroundDisplay, Display, TBackGroundDisplay::bdTile)
  ADVGRID_FIELD(TBackGroundCells, Cells, TBackGroundCells::bcNormal)
  ADVGRID_FIELD(TColor, Color, clWhite)
  ADVGRID_FIELD(TColor, ColorTo, clNone)
  ADVGRID_FIELD(int, Left, 0)
  ADVGRID_FIELD(int, Top, 0)
 public:
  void Assign(TPersistent* source) override;
};

enum class TFooterStyle : uint8_t { fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint };

// The grid's floating footer. Showing and hiding its strip belongs to the footer unit; the core
// reads whether it shows, its style, its height and whether it calculates.
class TFloatingFooter : public TPersistent {
  ADVGRID_FIELD(bool, Visible, false)
  ADVGRID_FIELD(TFooterStyle, FooterStyle, TFooterStyle::fsFixedLastRow)
  ADVGRID_FIELD(int, Height, 22)
  ADVGRID_FIELD(bool, EnableCalculation, true)
  ADVGRID_FIELD(TColor, Color, clBtnFace)
 public:
  void Assign(TPersistent* source) override;
};

class TAutoColor : public TPersistent {
  ADVGRID_FIELD(bool, Enabled, false)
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
