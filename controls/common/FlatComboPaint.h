// The drawing that the flat combo boxes, the grid's Unicode combo and its date picker share: a
// drop-down button in colours of its own or through the theme, the frame around a combo-like
// control and the edge of its button area.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/win/WinDefs.h"

namespace FlatCombo {

// The colours of a coloured drop-down button.
struct TButtonColors {
  TColor Normal = clNone;
  TColor Hot = clNone;
  TColor Down = clNone;
  TColor Text = clNone;
  TColor TextDown = clNone;
  TColor Border = clNone;
};

// The fill a coloured button shows: down while a mouse button is held over it, hot while the
// mouse is over it.
TColor ButtonFill(const TButtonColors& colors, bool overButton, bool mouseDown);
// Fills r, draws the separator line at its left edge and the arrow with its points relative to
// r's top-left corner.
void PaintColoredButton(TCanvas* canvas, const TRect& r, const TButtonColors& colors,
                        bool overButton, bool mouseDown, const TPoint (&arrow)[3]);
// Whether the left or the right mouse button is down.
bool MouseButtonDown();
// Whether drop-down buttons are drawn through the visual-styles theme: common controls 6 or later
// with a theme active.
bool Themed();
// Paints a drop-down button through the theme's combo box class: disabled, pressed while a mouse
// button is down on an open list, hot while the mouse is over it with the list closed. False when
// no theme draws it.
bool PaintThemedDropButton(HWND window, HDC dc, const TRect& r, bool enabled, bool mouseDown,
                           bool dropped, bool hot);

// What decides the frame around a combo-like control.
struct TBorderLook {
  bool Enabled = true;
  bool DisabledBorder = true;
  bool Focused = false;
  bool FocusBorderShows = false;
  TColor BorderColor = clNone;
  TColor FocusBorderColor = clNone;
  TColor ParentColor = clBtnFace;
  TColor Color = clWindow;
  int ButtonWidth = 0;
};
// Draws the frame over the control's edge; answers the rectangle left inside it.
TRect DrawControlBorder(TCanvas* canvas, TRect r, const TBorderLook& look);
// Draws the frame of the button area of a control clientWidth x clientHeight and keeps it out of
// later drawing. An active control gets activeEdge around the button (0: none); an inactive one
// a face-coloured fill.
void DrawButtonBorder(TCanvas* canvas, int clientWidth, int clientHeight, int buttonWidth,
                      bool active, uint32_t activeEdge, uint32_t activeFlags);

}  // namespace FlatCombo
