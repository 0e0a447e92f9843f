// The glyph button of the grid's search panel: states, groups, glyphs, presets and painting.
#include <algorithm>

#include "controls/graphics/AdvXPVS.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Menus.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"

namespace {

// Runs a glyph button from input to painting. FDown is the lasting toggle and FState the look of
// the moment; mouse handlers and setters change them and invalidate, and Paint first settles
// FState, then draws the face, then the glyph and caption at positions computed by
// LayoutGlyphAndCaption. Buttons with the same nonzero group index keep in step by a message
// broadcast through their parent, in which the sender's state must already be set. An action link
// carries checked state and group index over from an action.
constexpr int kDropDownWidth = 12;

// A colour holds red in its lowest byte: 0x00C56A31 has red 0x31, green 0x6A and blue 0xC5. System
// colours must go through ColorToRGB before they are split.
uint8_t Red(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
uint8_t Green(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
uint8_t Blue(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

}  // namespace

// --- Layout and helpers --------------------------------------------------------------------------

TGlyphLayout LayoutGlyphAndCaption(TButtonLayout layout, int margin, int spacing, int width,
                                   int height, TSize glyph, TSize caption) {
  TGlyphLayout result;
  bool across = layout == blGlyphLeft || layout == blGlyphRight;
  if (across) {
    // Centres each part on the cross axis, with an odd pixel rounded towards the bottom or right:
    // height 23 and glyph 16 give (23 - 16 + 1) / 2 = 4.
    result.Glyph.Y = (height - glyph.cy + 1) / 2;
    result.Caption.Y = (height - caption.cy + 1) / 2;
  } else {
    result.Glyph.X = (width - glyph.cx + 1) / 2;
    result.Caption.X = (width - caption.cx + 1) / 2;
  }
  int extent = across ? width : height;
  int g = across ? glyph.cx : glyph.cy;
  int t = across ? caption.cx : caption.cy;
  // A gap makes sense only between two parts. This comes before the tests for -1, so a lone glyph
  // or caption is never placed by an automatic spacing.
  if (caption.cx == 0 || glyph.cx == 0) spacing = 0;
  if (margin == -1 && spacing == -1) {
    // Splits the free room evenly into margin, gap and far edge: 80 wide with glyph 16 and caption
    // 40 gives 24 / 3 = 8 each.
    margin = spacing = (extent - g - t) / 3;
  } else if (margin == -1) {
    // Centres the two parts as one block: 80 wide, glyph 16, spacing 4 and caption 40 give (80 -
    // 60 + 1) / 2 = 10, so the glyph starts at 10 and the caption at 30.
    margin = (extent - (g + spacing + t) + 1) / 2;
  } else if (spacing == -1) {
    // With a fixed margin the gap takes half of what is left: 80 - 4 - 16 - 40 = 20 gives 10.
    spacing = (extent - margin - g - t) / 2;
  }
  int& glyphPos = across ? result.Glyph.X : result.Glyph.Y;
  int& captionPos = across ? result.Caption.X : result.Caption.Y;
  if (layout == blGlyphLeft || layout == blGlyphTop) {
    glyphPos = margin;
    captionPos = margin + g + spacing;
  } else {
    // For right and bottom layouts the margin is measured from the far edge. With extent 80,
    // margin 10, glyph 16, spacing 4 and caption 40, the glyph lands at 54 and the caption at 10.
    glyphPos = extent - margin - g;
    captionPos = glyphPos - spacing - t;
  }
  return result;
}

int DisabledGlyphGrey(TColor pixel) {
  double mean = (Red(pixel) + Green(pixel) + Blue(pixel)) / 3.0;
  // Halving the mean and adding 96 squeezes the range, so dark and light glyphs alike turn into a
  // pale grey; a mean of 100 gives 146.
  return static_cast<int>(Round(mean)) / 2 + 96;
}

void DrawButtonGradient(TCanvas* canvas, TColor from, TColor to, TColor edge, const TRect& r,
                        bool horizontal) {
  // Turns system colours into real ones, since the steps below work on single colour bytes.
  from = ColorToRGB(from);
  to = ColorToRGB(to);
  int size = horizontal ? r.Width() : r.Height();
  canvas->Pen()->SetStyle(psClear);
  for (int k = 0; k < 16; ++k) {
    // Gives one channel of band k. The last band has k = 15 and stops short of the end colour:
    // from 0 to 160 it reaches 150. The difference may be negative, for a channel that falls.
    auto step = [k](uint8_t a, uint8_t b) {
      return static_cast<int>(a + Round(k * (b - a) / 16.0));
    };
    canvas->Brush()->SetColor(RGB(step(Red(from), Red(to)), step(Green(from), Green(to)),
                                  step(Blue(from), Blue(to))));
    // Consecutive bands overlap by a pixel, so rounding leaves no gaps: a size of 40 gives 0 to 3,
    // then 2 to 6.
    int a = k * size / 16, b = (k + 1) * size / 16 + 1;
    TRect band = horizontal ? Rect(r.Left + a, r.Top, r.Left + b, r.Bottom)
                            : Rect(r.Left, r.Top + a, r.Right, r.Top + b);
    // Cuts off the extra pixel of the last band, which would otherwise stick out of the rectangle.
    band.Right = std::min(band.Right, r.Right);
    band.Bottom = std::min(band.Bottom, r.Bottom);
    canvas->FillRect(band);
  }
  canvas->Pen()->SetStyle(psSolid);
  // The frame comes after the bands, which would paint over it.
  if (edge != clNone) {
    canvas->Brush()->SetColor(edge);
    canvas->FrameRect(r);
  }
}

// --- TAdvGridButton ------------------------------------------------------------------------------

TAdvGridButton::TAdvGridButton(TComponent* owner)
    : TGraphicControl(owner),
      FGlyph(std::make_unique<TBitmap>()),
      FGlyphHot(std::make_unique<TBitmap>()),
      FGlyphDown(std::make_unique<TBitmap>()),
      FGlyphDisabled(std::make_unique<TBitmap>()),
      FGlyphShade(std::make_unique<TBitmap>()),
      FIsComCtl6(PlatformInfo::ComCtlMajorVersion > 5) {
  SetControlStyle({csCaptureMouse, csDoubleClicks});
  SetBounds(Left(), Top(), 22, 23);
  SetParentColor(false);
  SetColor(clBtnFace);
  // A change made directly to one of these bitmaps repaints the button. The shade is left out
  // because the button derives it itself.
  for (TBitmap* bmp : {FGlyph.get(), FGlyphHot.get(), FGlyphDown.get(), FGlyphDisabled.get()})
    bmp->OnChange = [this](TObject*) { Invalidate(); };
}

TAdvGridButton::~TAdvGridButton() {
  // Detaches the handlers so that no bitmap can call Invalidate on a button being destroyed.
  for (TBitmap* bmp : {FGlyph.get(), FGlyphHot.get(), FGlyphDown.get(), FGlyphDisabled.get()})
    bmp->OnChange = nullptr;
}

void TAdvGridButton::SetAllowAllUp(bool value) {
  if (FAllowAllUp == value) return;
  FAllowAllUp = value;
  // The other buttons of the group copy the new value in GroupPressed.
  TellGroup();
}

void TAdvGridButton::SetAutoThemeAdapt(bool value) {
  FAutoThemeAdapt = value;
  // Takes effect at once and overwrites colours set earlier.
  if (value) ApplyPreset(ThemePreset());
}

void TAdvGridButton::SetBorderColor(TColor value) {
  FBorderColor = value;
  Invalidate();
}

void TAdvGridButton::SetColorTo(TColor value) {
  FColorTo = value;
  Invalidate();
}

void TAdvGridButton::SetColorChecked(TColor value) {
  FColorChecked = value;
  Invalidate();
}

void TAdvGridButton::SetColorCheckedTo(TColor value) {
  FColorCheckedTo = value;
  Invalidate();
}

void TAdvGridButton::SetGroupIndex(int value) {
  if (FGroupIndex == value) return;
  FGroupIndex = value;
  // If this button is down, the broadcast raises a button that was down in the group it joins.
  TellGroup();
}

void TAdvGridButton::SetDown(bool value) {
  bool check = FStyle == TAdvGridButtonStyle::tasCheck;
  // A button with neither a group nor the check style cannot stay down, so a request for it turns
  // into up.
  if (FGroupIndex == 0 && !check) value = false;
  // A check button takes the value as it is, with no regard to AllowAllUp and no word to the
  // group. FState is left to the mouse handlers and SettleState.
  if (check) {
    FDown = value;
    Invalidate();
    return;
  }
  if (value == FDown) return;
  // In a group that must keep one button down, the pressed one cannot be raised from here. It
  // comes up when another is pressed, through GroupPressed.
  if (FDown && !FAllowAllUp) return;
  FDown = value;
  if (value) {
    FState = bsExclusive;
    Invalidate();
    // Comes after FDown is set, because the receivers read it from the sender. Going up needs no
    // broadcast, as it raises no other button.
    TellGroup();
  } else {
    FState = bsUp;
    Invalidate();
  }
}

void TAdvGridButton::SetDropDownButton(bool value) {
  FDropDownButton = value;
  Invalidate();
}

void TAdvGridButton::SetDropDownMenu(TPopupMenu* value) {
  // The button does not own the menu. It asks to be told when the menu is destroyed, so that
  // Notification can clear the pointer, and drops that request for the previous menu.
  if (FDropDownMenu) RemoveFreeNotification(FDropDownMenu);
  FDropDownMenu = value;
  if (value) FreeNotification(value);
}

void TAdvGridButton::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == FDropDownMenu) FDropDownMenu = nullptr;
  TGraphicControl::Notification(component, operation);
}

void TAdvGridButton::SetFlat(bool value) {
  if (FFlat == value) return;
  FFlat = value;
  Invalidate();
}

void TAdvGridButton::SetGlyph(TBitmap* value) {
  FGlyph->Assign(value);
  if (FGlyphDisabled->Empty()) MakeDisabledGlyph();
  // During loading the shade waits for Loaded, which makes it once.
  if (FShaded && !ComponentState().Contains(csLoading)) MakeShade();
  Invalidate();
}

void TAdvGridButton::SetLayout(TButtonLayout value) {
  if (FLayout == value) return;
  FLayout = value;
  Invalidate();
}

void TAdvGridButton::SetMargin(int value) {
  if (FMargin == value || value < -1) return;
  FMargin = value;
  Invalidate();
}

void TAdvGridButton::SetRounded(bool value) {
  FRounded = value;
  Invalidate();
}

void TAdvGridButton::SetShaded(bool value) {
  FShaded = value;
  if (value && !ComponentState().Contains(csLoading)) MakeShade();
}

void TAdvGridButton::SetShowCaption(bool value) {
  if (FShowCaption == value) return;
  FShowCaption = value;
  Invalidate();
}

void TAdvGridButton::SetSpacing(int value) {
  if (FSpacing == value) return;
  FSpacing = value;
  Invalidate();
}

void TAdvGridButton::SetStyle(TAdvGridButtonStyle value) {
  FStyle = value;
  Invalidate();
}

void TAdvGridButton::Loaded() {
  TGraphicControl::Loaded();
  // Makes up for the shade that the setters skipped during loading.
  if (FShaded) MakeShade();
  if (FAutoThemeAdapt) ApplyPreset(ThemePreset());
}

void TAdvGridButton::MakeDisabledGlyph() {
  // The handler is off while the pixels are written, as each one would otherwise invalidate the
  // button. It is put back at the end.
  FGlyphDisabled->OnChange = nullptr;
  FGlyphDisabled->Assign(FGlyph.get());
  for (int y = 0; y < FGlyphDisabled->Height(); ++y)
    for (int x = 0; x < FGlyphDisabled->Width(); ++x) {
      int grey = DisabledGlyphGrey(FGlyph->Canvas()->Pixels(x, y));
      FGlyphDisabled->Canvas()->SetPixels(x, y, RGB(grey, grey, grey));
    }
  FGlyphDisabled->OnChange = [this](TObject*) { Invalidate(); };
}

void TAdvGridButton::MakeShade() {
  // Drops the old shade first, so an empty glyph leaves an empty shade and painting skips it.
  FGlyphShade->SetSize(0, 0);
  if (FGlyph->Empty()) return;
  int w = FGlyph->Width(), h = FGlyph->Height();
  FGlyphShade->SetSize(w, h);
  // The bottom left pixel gives the transparent colour. The shade keeps that colour in the same
  // places, so it is see-through wherever the glyph is.
  TColor transparent = FGlyph->Canvas()->Pixels(0, h - 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool opaque = FGlyph->Canvas()->Pixels(x, y) != transparent;
      FGlyphShade->Canvas()->SetPixels(x, y, opaque ? TColor(0x00808080) : transparent);
    }
}

int TAdvGridButton::ThemePreset() {
  if (!ThemesUsable()) return 1;
  String scheme = AdvXPVS::ThemeBinder().GetCurrentThemeName();
  if (scheme == u"NormalColor") return 2;
  if (scheme == u"HomeStead") return 3;
  if (scheme == u"Metallic") return 4;
  // A scheme name not listed above falls back to the preset used without themes.
  return 1;
}

void TAdvGridButton::ApplyPreset(int preset) {
  struct TPreset {
    // The order of these fields must match the rows of the table below.
    TColor Color, ColorTo, Hot, HotTo, Down, DownTo, Checked, CheckedTo, Border;
  };
  static const TPreset presets[4] = {
      {clBtnFace, clNone, 0x00EED2C1, clNone, 0x00E2B598, clNone, 0x00E8E6E1, clNone, 0x00C56A31},
      {0x00FDEADA, 0x00E4AE88, 0x00CCF4FF, 0x0091D0FF, 0x004E91FE, 0x008ED3FF, 0x008ED3FF,
       0x0055ADFF, 0x00000000},
      {0x00CFF0EA, 0x008CC0B1, 0x00CCF4FF, 0x0091D0FF, 0x004E91FE, 0x008ED3FF, 0x008ED3FF,
       0x0055ADFF, 0x00000000},
      {0x00ECE2E1, 0x00B39698, 0x00CCF4FF, 0x0091D0FF, 0x004E91FE, 0x008ED3FF, 0x008ED3FF,
       0x0055ADFF, 0x00000000}};
  // A preset out of range takes the nearest one: 0 counts as 1 and 9 as 4.
  const TPreset& p = presets[std::clamp(preset, 1, 4) - 1];
  SetColor(p.Color);
  // The fields are written directly, not through their setters, and a single Invalidate follows.
  // The border colour, rounding and flat look are reset too, so own settings for them have to be
  // made after the preset.
  FColorTo = p.ColorTo;
  FColorHot = p.Hot;
  FColorHotTo = p.HotTo;
  FColorDown = p.Down;
  FColorDownTo = p.DownTo;
  FColorChecked = p.Checked;
  FColorCheckedTo = p.CheckedTo;
  FBorderDownColor = FBorderHotColor = p.Border;
  FBorderColor = clNone;
  FRounded = false;
  FFlat = true;
  Invalidate();
}

// --- Groups and input ----------------------------------------------------------------------------

TAdvGridButtonActionLink::TAdvGridButtonActionLink(TAdvGridButton* client)
    : TControlActionLink(client), FButton(client) {}

bool TAdvGridButtonActionLink::IsCheckedLinked() {
  auto* action = dynamic_cast<TCustomAction*>(FAction);
  // The link holds only while button and action agree. A button whose Down was set differently by
  // hand is left alone by SetChecked.
  return action && FButton->GroupIndex() != 0 && FButton->AllowAllUp() &&
         FButton->Down() == action->Checked();
}

bool TAdvGridButtonActionLink::IsGroupIndexLinked() {
  auto* action = dynamic_cast<TCustomAction*>(FAction);
  return action && FButton->GroupIndex() == action->GroupIndex();
}

void TAdvGridButtonActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) FButton->SetDown(value);
}

void TAdvGridButtonActionLink::SetGroupIndex(int value) {
  if (IsGroupIndexLinked()) FButton->SetGroupIndex(value);
}

TControlActionLink* TAdvGridButton::CreateActionLink() {
  return new TAdvGridButtonActionLink(this);
}

void TAdvGridButton::ActionChange(TObject* sender, bool checkDefaults) {
  TGraphicControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  // The group index goes first, because SetDown turns true into false while the index is 0. With
  // checkDefaults, a group index or down state the button already has is kept.
  if (!checkDefaults || FGroupIndex == 0) SetGroupIndex(action->GroupIndex());
  if (!checkDefaults || !FDown) SetDown(action->Checked());
}

void TAdvGridButton::TellGroup() {
  // Index 0 means no group, and without a parent there is nobody to reach.
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage message{};
  message.Msg = CM_BUTTONPRESSED;
  message.WParam = static_cast<WPARAM>(FGroupIndex);
  // Receivers read FDown and FAllowAllUp straight from this pointer. The broadcast can reach the
  // sender as well, which GroupPressed sorts out.
  message.LParam = reinterpret_cast<LPARAM>(this);
  Parent()->Broadcast(message);
}

void TAdvGridButton::GroupPressed(TAdvGridButton* sender) {
  if (sender == this || sender->FGroupIndex != FGroupIndex) return;
  if (sender->FDown && FDown) {
    // Set directly, since SetDown would refuse to raise the button when the group does not allow
    // all up.
    FDown = false;
    FState = bsUp;
    Invalidate();
    if (auto* action = ActionLink() ? dynamic_cast<TCustomAction*>(ActionLink()->Action())
                                    : nullptr)
      action->SetChecked(false);
  }
  // Copied even when no button had to rise; this is how SetAllowAllUp spreads. There is no new
  // broadcast, so it ends here.
  FAllowAllUp = sender->FAllowAllUp;
}

bool TAdvGridButton::InDropDownPart(int x) const {
  // For a button 60 wide, x from 48 on belongs to the drop-down part.
  return FDropDownButton && x >= Width() - kDropDownWidth;
}

void TAdvGridButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // A press on this part returns before FDragging is set, so the release that follows neither
  // toggles nor clicks.
  if (InDropDownPart(x)) {
    FState = bsUp;
    if (OnDropDown) OnDropDown(this);
    if (FDropDownMenu) {
      // The menu opens at the button's lower left corner.
      TPoint p = ClientToScreen({0, Height()});
      FDropDownMenu->Popup(p.X, p.Y);
    }
    return;
  }
  // A button held down by its group keeps its exclusive look during the press.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  // A check button looks pressed even when it is already down, and is painted at once without
  // waiting for the next paint message.
  if (FStyle == TAdvGridButtonStyle::tasCheck) {
    FState = bsDown;
    Repaint();
  }
  FDragging = true;
}

void TAdvGridButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (FDragging) {
    bool inside = PtInRect(ClientRect(), TPoint{x, y});
    // Dragging off the button shows it up again and dragging back shows it pressed; one that is
    // down keeps its look wherever the mouse goes.
    TButtonState wanted = FDown ? bsExclusive : inside ? bsDown : bsUp;
    if (FStyle == TAdvGridButtonStyle::tasCheck && FDown) wanted = bsDown;
    if (wanted != FState) {
      FState = wanted;
      Invalidate();
    }
    return;
  }
  // Hovering is followed here only for a flat button, and only until it is marked hot. Leaving is
  // handled by CM_MOUSELEAVE.
  if (FFlat && Enabled() && !FMouseInControl) CheckHot();
}

void TAdvGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  // Without FDragging the press began elsewhere, fell on the drop-down part or was cancelled when
  // the button was disabled.
  if (button != mbLeft || !FDragging) return;
  FDragging = false;
  bool inside = PtInRect(ClientRect(), TPoint{x, y});
  if (FGroupIndex == 0) {
    FState = bsUp;
    // A press dragged off the button and released is taken back: nothing toggles.
    if (FStyle == TAdvGridButtonStyle::tasCheck && inside) {
      SetDown(!FDown);
      // FState goes up even when the check is now down; SettleState turns it into the pressed look
      // at the next paint.
      FState = bsUp;
    }
    if (inside && !FDown) Invalidate();
  } else if (inside) {
    // Without AllowAllUp, SetDown refuses to raise the one that is down, so clicking it again
    // changes nothing, though Click still runs.
    SetDown(!FDown);
    // A check button toggled up is up again; left pressed, it would go on looking pressed.
    if (FStyle == TAdvGridButtonStyle::tasCheck && !FDown) FState = bsUp;
    if (FDown) Invalidate();
  } else {
    // Released outside: the toggle stays as it was and only the look is restored.
    if (FDown) FState = bsExclusive;
    Invalidate();
  }
  // Click runs after the toggle, so its handler sees the new Down value.
  if (inside) Click();
  // Leaving was ignored during the drag, so the hot mark is checked against the real cursor
  // position now.
  CheckHot();
}

void TAdvGridButton::CheckHot() {
  TPoint cursor;
  GetCursorPos(&cursor);
  bool hot = Parent() && PtInRect(ClientRect(), ScreenToClient(cursor));
  if (hot == FMouseInControl) return;
  FMouseInControl = hot;
  Invalidate();
}

void TAdvGridButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_BUTTONPRESSED:
      if (static_cast<int>(message.WParam) == FGroupIndex)
        GroupPressed(reinterpret_cast<TAdvGridButton*>(message.LParam));
      return;
    case CM_MOUSEENTER:
      // While some control has captured the mouse, passing over this button does not make it hot.
      if (Enabled() && !GetCaptureControl()) {
        FMouseInControl = true;
        Invalidate();
        if (OnMouseEnter) OnMouseEnter(this);
      }
      break;
    case CM_MOUSELEAVE:
      // During a drag the mark stays; MouseUp brings it up to date.
      if (Enabled() && !FDragging) {
        FMouseInControl = false;
        Invalidate();
        if (OnMouseLeave) OnMouseLeave(this);
      }
      break;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char16_t>(message.WParam), Caption()) && Enabled() && Visible() &&
          Parent() && Parent()->Showing()) {
        Click();
        // Marks the key as handled and returns, so the base class does not process it again.
        message.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONDBLCLK:
      // A double click counts only on a button held down; otherwise it is a second press.
      if (FDown) DblClick();
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE:
      Invalidate();
      break;
    case WM_THEMECHANGED:
    case CM_SYSFONTCHANGED:
      // A new theme or system font chooses the preset again, but only for a button that follows
      // the theme.
      if (FAutoThemeAdapt) ApplyPreset(ThemePreset());
      break;
    default:
      break;
  }
  TGraphicControl::Dispatch(message);
}

// --- Painting ------------------------------------------------------------------------------------

void TAdvGridButton::SettleState() {
  if (!Enabled()) {
    FState = bsDisabled;
    // Disabling the button during a press cancels it: the release then finds no drag and does not
    // click.
    FDragging = false;
  } else if (FState == bsDisabled) {
    // Enabled again, a grouped button that is down gets its exclusive look back.
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  // A check button that is down is painted pressed, whatever the mouse handlers left in FState.
  if (FStyle == TAdvGridButtonStyle::tasCheck && FDown) FState = bsDown;
}

void TAdvGridButton::PaintFace(TCanvas* canvas, TRect& r, bool hot) {
  bool check = FStyle == TAdvGridButtonStyle::tasCheck;
  // r is changed for the caller as well: what remains at the end is the area for the glyph and
  // caption. The inset leaves room for the rounded outline drawn further down.
  if (FBorderDownColor == clNone || FRounded) InflateRect(r, -1, -1);
  if (!hot) {
    if (check && FDown) {
      DrawButtonGradient(canvas, FColorChecked,
                         FColorCheckedTo == clNone ? FColorChecked : FColorCheckedTo,
                         FBorderDownColor, r, false);
    } else {
      if (FColorTo == clNone) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
      } else {
        DrawButtonGradient(canvas, Color(), FColorTo,
                           FRounded ? clNone : FDown ? FBorderDownColor : FBorderColor, r, false);
      }
      // The border colour frames a button that is not checked down; a checked one keeps the
      // edge of its down colour.
      if (FBorderColor != clNone) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Pen()->SetColor(FBorderColor);
        if (FRounded) {
          TRect outer = r;
          // Undoes the inset made at the top, so the outline runs along the button's real edge.
          InflateRect(outer, 1, 1);
          canvas->RoundRect(outer, 8, 8);
        } else {
          canvas->Rectangle(r);
        }
        canvas->Brush()->SetStyle(bsSolid);
      }
    }
  } else {
    bool pressed = FState == bsDown;
    TColor from = pressed ? FColorDown : FColorHot;
    TColor to = pressed ? FColorDownTo : FColorHotTo;
    TColor border = pressed ? FBorderDownColor : FBorderHotColor;
    if (check && FDown && !pressed) {
      from = FColorChecked;
      to = FColorCheckedTo;
      border = FBorderDownColor;
    }
    if (to != clNone) {
      DrawButtonGradient(canvas, from, to, FRounded ? clNone : border, r, false);
    } else {
      canvas->Brush()->SetColor(from);
      // Without a border colour the outline takes the fill colour and cannot be seen.
      canvas->Pen()->SetColor(border == clNone ? from : border);
      canvas->Rectangle(r);
    }
    if (FRounded) {
      TRect outer = r;
      InflateRect(outer, 1, 1);
      canvas->Brush()->SetStyle(bsClear);
      canvas->Pen()->SetColor(pressed ? FBorderDownColor : FBorderHotColor);
      canvas->RoundRect(outer, 8, 8);
      canvas->Brush()->SetStyle(bsSolid);
    }
    if (FDropDownButton && border != clNone) {
      canvas->Pen()->SetColor(border);
      // Separates the drop-down part, measured from the already inset right edge.
      canvas->MoveTo(r.Right - kDropDownWidth, r.Top);
      canvas->LineTo(r.Right - kDropDownWidth, r.Bottom);
    }
  }
  InflateRect(r, -1, -1);
}

void TAdvGridButton::Paint() {
  SettleState();
  TCanvas* canvas = Canvas();
  // Set afresh for each paint, because drawing a disabled caption changes the colour of the canvas
  // font.
  canvas->Font()->Assign(Font());
  bool designing = ComponentState().Contains(csDesigning);
  bool hot = FMouseInControl && Enabled() && !designing;
  TRect r = ClientRect();
  if (FFlat) {
    PaintFace(canvas, r, hot);
  } else {
    // DFCS_ADJUSTRECT makes the call shrink r to the inside of the drawn frame, as PaintFace does
    // for the flat look.
    uint32_t state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (FState == bsDown || FState == bsExclusive) state |= DFCS_PUSHED;
    DrawFrameControl(canvas->Handle(), r, DFC_BUTTON, state);
  }
  // The checked colour goes over the face of a group button that is down, except while a flat one
  // is hot, where it would hide the hot colours.
  if (FState == bsExclusive && !(FFlat && hot)) {
    TRect checked = r;
    // Grows by a pixel to cover the last inset of the face.
    InflateRect(checked, 1, 1);
    if (FColorCheckedTo == clNone) {
      canvas->Brush()->SetColor(FColorChecked);
      canvas->FillRect(checked);
    } else {
      DrawButtonGradient(canvas, FColorChecked, FColorCheckedTo, FBorderDownColor, checked, false);
    }
  }
  TPoint offset{0, 0};
  // A classic button moves its contents down and right when pressed; a flat hot one with a shade
  // lifts them up and left.
  if (!FFlat && (FState == bsDown || FState == bsExclusive)) offset = {1, 1};
  if (FFlat && hot && FShaded && FState != bsDown) offset = {-1, -1};
  if (FDropDownButton) {
    // The arrow sits inside the drop-down strip: with the right edge at 58 it spans 50 to 54, and
    // the strip starts at 46.
    int x = r.Right - 8, y = (r.Top + r.Bottom) / 2;
    canvas->Brush()->SetColor(canvas->Font()->Color());
    canvas->Pen()->SetColor(canvas->Font()->Color());
    canvas->Polygon({{x, y - 2}, {x + 4, y - 2}, {x + 2, y}});
    // The glyph and caption are laid out in what is left beside the strip.
    r.Right -= kDropDownWidth;
  }
  PaintGlyphAndCaption(canvas, r, offset, hot);
}

void TAdvGridButton::PaintGlyphAndCaption(TCanvas* canvas, TRect area, TPoint offset, bool hot) {
  bool designing = ComponentState().Contains(csDesigning);
  TBitmap* glyph = FGlyph.get();
  // The later tests win: a disabled glyph goes before a down one, and a down one before a hot one.
  // An empty bitmap is passed over, so the normal glyph stays.
  if (hot && FState != bsDown && !designing && !FGlyphHot->Empty()) glyph = FGlyphHot.get();
  if ((FState == bsDown || FState == bsExclusive) && !FGlyphDown->Empty()) glyph = FGlyphDown.get();
  if (!Enabled() && !FGlyphDisabled->Empty()) glyph = FGlyphDisabled.get();
  String caption = FShowCaption ? Caption() : String();
  // An empty glyph counts as 0 by 0, which also makes the layout drop the spacing.
  TSize glyphSize{glyph->Empty() ? 0 : glyph->Width(), glyph->Empty() ? 0 : glyph->Height()};
  TSize captionSize{0, 0};
  if (!caption.empty()) {
    TRect measure = Rect(0, 0, area.Width(), 0);
    // Only measures: the rectangle is resized to the caption wrapped at the area's width. Drawing
    // below wraps too, so the lines fit the measured size.
    canvas->TextRect(measure, caption, TTextFormat{tfCalcRect, tfWordBreak});
    captionSize = {measure.Width(), measure.Height()};
  }
  TGlyphLayout layout = LayoutGlyphAndCaption(FLayout, FMargin, FSpacing, area.Width(),
                                              area.Height(), glyphSize, captionSize);
  TPoint glyphAt = caption.empty() ? TPoint{0, 0}
                                   : TPoint{area.Left + layout.Glyph.X + offset.X,
                                            area.Top + layout.Glyph.Y + offset.Y};
  if (!glyph->Empty()) {
    glyph->SetTransparent(true);
    if (hot && FShaded && Enabled() && FState != bsDown && !FGlyphShade->Empty()) {
      FGlyphShade->SetTransparent(true);
      // The shade goes first so that the glyph covers it. At 2 pixels from a glyph lifted by 1, it
      // lies 1 pixel below and right of the resting place.
      canvas->Draw(glyphAt.X + 2, glyphAt.Y + 2, FGlyphShade.get());
    }
    canvas->Draw(glyphAt.X, glyphAt.Y, glyph);
  }
  if (caption.empty()) return;
  TRect text = Rect(area.Left + layout.Caption.X + offset.X, area.Top + layout.Caption.Y + offset.Y,
                    0, 0);
  text.Right = text.Left + captionSize.cx;
  text.Bottom = text.Top + captionSize.cy;
  // Cancels the lift of -1, so on a flat hot button only the glyph rises and the caption stays in
  // place.
  if (hot && FShaded && FFlat && Enabled() && FState != bsDown) OffsetRect(text, 1, 1);
  // A clear brush lets the face show through behind the letters; it is made solid again at the end
  // for later fills.
  canvas->Brush()->SetStyle(bsClear);
  TTextFormat format{tfCenter, tfVerticalCenter, tfWordBreak};
  if (!Enabled()) {
    // A disabled caption looks engraved: a light copy one pixel down and right, then the text in
    // the shadow colour over it.
    TRect light = text;
    OffsetRect(light, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->TextRect(light, caption, format);
    canvas->Font()->SetColor(clBtnShadow);
  }
  canvas->TextRect(text, caption, format);
  canvas->Brush()->SetStyle(bsSolid);
}
