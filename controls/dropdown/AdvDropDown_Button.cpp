// The arrow inside the edit, and the push buttons of the popup's bars with their shared look.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

using namespace AdvDropDown;

// --- The bar buttons' look -----------------------------------------------------------------------

TAdvButtonAppearance::TAdvButtonAppearance() : FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Tahoma");
  // The checked look is the hot look, its red and green darkened to 90 %.
  FColorChecked = ShadeColor(FColorHot, -10, -10, 0);
  FColorCheckedTo = ShadeColor(FColorHotTo, -10, -10, 0);
}

TAdvButtonAppearance::~TAdvButtonAppearance() = default;

// Takes the colour field by reference, so one routine can compare, store and notify for whichever
// field it is given. An equal value returns before Changed, which spares the listener a pointless
// repaint.
void TAdvButtonAppearance::Set(TColor& field, TColor value) {
  if (field == value) return;
  field = value;
  Changed();
}

void TAdvButtonAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TAdvButtonAppearance::SetFont(TFont* value) {
  // Copies the settings into the font this object owns. The caller keeps its own font and may free
  // it afterwards.
  FFont->Assign(value);
  Changed();
}

void TAdvButtonAppearance::SetGradient(TGradientDirection value) {
  if (FGradient == value) return;
  FGradient = value;
  Changed();
}

void TAdvButtonAppearance::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TAdvButtonAppearance*>(source);
  // A null source or one of another class fails the cast and goes to the base class, which decides
  // what to do with it.
  if (!other) return TPersistent::Assign(source);
  SetBorderColor(other->FBorderColor);
  SetBorderColorHot(other->FBorderColorHot);
  SetBorderColorDown(other->FBorderColorDown);
  SetBorderColorDisabled(other->FBorderColorDisabled);
  SetColor(other->FColor);
  SetColorTo(other->FColorTo);
  SetColorDisabled(other->FColorDisabled);
  SetColorDisabledTo(other->FColorDisabledTo);
  SetColorDown(other->FColorDown);
  SetColorDownTo(other->FColorDownTo);
  SetColorHot(other->FColorHot);
  SetColorHotTo(other->FColorHotTo);
  SetColorChecked(other->FColorChecked);
  SetColorCheckedTo(other->FColorCheckedTo);
  SetBorderColorChecked(other->FBorderColorChecked);
  // SetGradient notifies by itself when the value differs, so no closing call to Changed is needed
  // here.
  SetGradient(other->FGradient);
}

// --- The bar buttons -----------------------------------------------------------------------------

TAdvButton::TAdvButton(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks});
  SetDoubleBuffered(true);
  SetBounds(0, 0, 23, 22);
  SetShowHint(false);
  FHoverTimer = new TTimer(this);
  FHoverTimer->SetInterval(1);
  // The timer stays off until CM_MOUSEENTER starts it, so a button without the mouse over it costs
  // no polling.
  FHoverTimer->SetEnabled(false);
  FHoverTimer->SetOnTimer([this](TObject* sender) { HoverTick(sender); });
}

TAdvButton::~TAdvButton() { Destroying(); }

void TAdvButton::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The button does not own the image list. Dropping the pointer when the list is freed keeps
  // AutoSizeButton and DrawButton from reading a dead object.
  if (operation == opRemove && component == Images) Images = nullptr;
}

void TAdvButton::SetGroupIndex(int value) {
  if (FGroupIndex == value) return;
  FGroupIndex = value;
  // Announcing the new group at once settles conflicts: if this button is down when it joins group
  // 2, a button already down there is released by ButtonPressed.
  PressGroup();
}

void TAdvButton::SetAllowAllUp(bool value) {
  if (FAllowAllUp == value) return;
  FAllowAllUp = value;
  // The broadcast also carries this setting to the rest of the group, since ButtonPressed copies
  // FAllowAllUp from the sender.
  PressGroup();
}

void TAdvButton::SetDown(bool value) {
  // A form being read sets Down before the group is complete: Loaded applies it.
  if (ComponentState().Contains(csLoading)) {
    FDownWhileLoading = value;
    return;
  }
  // A push button without a group has no lasting down state, so a request for true turns into
  // false here and normally ends at the next test. A Check button may stay down without a group.
  if (FGroupIndex == 0 && FStyle == TButtonStyle::Push) value = false;
  if (FDown == value) return;
  // The last down button of a group stays down unless all may be up.
  if (FDown && FGroupIndex != 0 && !FAllowAllUp) return;
  // Must be stored before PressGroup runs, because the other buttons read sender->FDown to decide
  // whether they have to come up.
  FDown = value;
  Invalidate();
  if (value) PressGroup();
}

void TAdvButton::Loaded() {
  // The base call has to come first: it ends the loading state. Otherwise SetDown would just store
  // the value again instead of applying it.
  TCustomControl::Loaded();
  SetDown(FDownWhileLoading);
}

void TAdvButton::PressGroup() {
  if (FGroupIndex == 0 || !Parent()) return;
  // The pointer is converted to TControl* before it becomes an integer because the receiver turns
  // it back into exactly that type. Both casts must change together.
  TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex),
                   reinterpret_cast<LPARAM>(static_cast<TControl*>(this))};
  // The broadcast reaches this button too; ButtonPressed ignores it by comparing the sender with
  // itself.
  Parent()->Broadcast(message);
}

// Runs in each bar button that receives the announcement. With A down in group 2, SetDown(true) on
// B sets B's flag and broadcasts; A finds both itself and the sender down and comes up. An
// announcement from a button that is up releases nobody and just passes on FAllowAllUp.
void TAdvButton::ButtonPressed(int groupIndex, TAdvButton* sender) {
  if (sender == this || groupIndex != FGroupIndex || FGroupIndex == 0) return;
  if (sender->FDown && FDown) {
    // Written directly rather than through SetDown, which would refuse to release a down button
    // while FAllowAllUp is false and would otherwise add nothing needed here.
    FDown = false;
    Invalidate();
  }
  FAllowAllUp = sender->FAllowAllUp;
}

void TAdvButton::AutoSizeButton() {
  if (!Appearance) return;
  // The measurement uses the font currently on the canvas, so the appearance's font has to be put
  // there first.
  Canvas()->Font()->Assign(Appearance->Font());
  TSize size = TextExtent(Canvas(), Caption());
  if (Images && ImageIndex >= 0) {
    size.cx = std::max<int>(size.cx, Images->Width());
    size.cy = std::max<int>(size.cy, Images->Height());
  }
  // Leaves a margin of 4 pixels left and right and 2 above and below: a caption measuring 40 by 13
  // without an image gives a button of 48 by 17.
  SetBounds(Left(), Top(), size.cx + 8, size.cy + 4);
}

void TAdvButton::SetHovering(bool value) {
  if (FHovering == value) return;
  FHovering = value;
  // A disabled button is drawn the same with or without hover, so the repaint is skipped, though
  // the flag is still kept up to date.
  if (Enabled()) Invalidate();
}

// Derives the hover state from the real cursor position and sends itself the matching message, so
// the timer, the flag and the events are handled in one place, in Dispatch. The handle test comes
// first because converting coordinates would otherwise force the window to be created.
void TAdvButton::SyncHover() {
  if (!Enabled() || !HandleAllocated()) return;
  TPoint cursor;
  GetCursorPos(&cursor);
  const bool over = PtInRect(ClientRect(), ScreenToClient(cursor));
  Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

// Polls while the mouse is thought to be over the button, so that the hot look also ends when no
// CM_MOUSELEAVE arrives. Once the cursor is outside or the window is gone, the timer switches
// itself off.
void TAdvButton::HoverTick(TObject*) {
  TPoint cursor;
  GetCursorPos(&cursor);
  if (HandleAllocated() && PtInRect(ClientRect(), ScreenToClient(cursor))) return;
  FHoverTimer->SetEnabled(false);
  SetHovering(false);
}

void TAdvButton::Paint() {
  // A button disabled in the middle of a press forgets the press, so the release that follows
  // cannot toggle it.
  if (!Enabled()) FDragging = false;
  // The parent's background under the face, as if the button were transparent: the parent
  // erases and paints itself (not its windowed children, so not this button) on our context.
  if (Parent() && Parent()->HandleAllocated()) {
    HDC dc = Canvas()->Handle();
    const int saved = SaveDC(dc);
    TPoint origin;
    GetWindowOrgEx(dc, &origin);
    // Moving the origin makes the parent's coordinates fit this context: for a button at Left 30,
    // Top 4 and a starting origin of 0, 0, the parent's point (30, 4) lands on the button's own
    // (0, 0).
    SetWindowOrgEx(dc, origin.X + Left(), origin.Y + Top(), nullptr);
    Parent()->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    Parent()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    // Brings back the origin and whatever else the parent changed in the context; DrawButton
    // relies on (0, 0) being the button's corner.
    RestoreDC(dc, saved);
  }
  DrawButton(Canvas());
}

void TAdvButton::DrawButton(TCanvas* canvas) {
  if (!Appearance) return;
  const TAdvButtonAppearance& a = *Appearance;
  TColor start, end, border;
  // The order of the tests is the priority of the looks: disabled, pressed, down, hot or focused,
  // normal. The pressed look needs the cursor over the button as well, so a press dragged away
  // falls through to one of the later looks.
  if (!Enabled()) {
    start = a.ColorDisabled();
    end = a.ColorDisabledTo();
    border = a.BorderColorDisabled();
  } else if (FPressedInside && FHovering) {
    start = end = a.ColorDown();
    border = a.BorderColorDown();
  } else if (FDown) {
    start = end = a.ColorChecked();
    border = a.BorderColorChecked();
  } else if (FHovering || Focused()) {
    start = end = a.ColorHot();
    border = a.BorderColorHot();
  } else {
    start = a.Color();
    end = a.ColorTo();
    border = a.BorderColor();
  }
  const TRect r = ClientRect();
  DrawBackgroundBox(canvas, r, start, a.Gradient(), 1, border, end);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(a.Font());
  DrawImageText(canvas, r, Caption(), Images ? ImageIndex : -1, Images);
}

void TAdvButton::Click() {
  // Written on each click, even when ModalResult is 0, in which case the form's result is set to
  // 0.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  const bool cancelled = ModalResult == mrCancel || ModalResult == mrAbort ||
                         ModalResult == mrIgnore || ModalResult == mrNo || ModalResult == 9;
  // Decides whether the popup goes away. mrOk (1) hides it with cancelled false, mrCancel (2)
  // hides it with cancelled true, while mrNone (0) and mrRetry leave it open.
  const bool closes = ModalResult >= 1 && ModalResult <= 10 && ModalResult != mrRetry;
  if (LinkedDropDown && closes) LinkedDropDown->HideDropDown(cancelled);
  // The popup is already told to hide when the base class runs its click handling, so a click
  // handler must not count on it being open.
  if (!FInternalClick) TCustomControl::Click();
}

void TAdvButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled() || ComponentState().Contains(csDesigning)) return;
  FPressedInside = true;
  // Marks that the press began on this button. csCaptureMouse lets the release arrive here even
  // when the mouse has moved off, and MouseUp toggles only while this flag is set.
  FDragging = true;
  Invalidate();
}

void TAdvButton::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  // Catches up when the mouse is already over the button but no enter message was seen. During a
  // press the hover state is left alone.
  if (!FDragging && !FHovering) SyncHover();
}

void TAdvButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FPressedInside = false;
  Invalidate();
  if (FDragging) {
    FDragging = false;
    const bool inside = PtInRect(ClientRect(), TPoint{x, y});
    const bool toggles = FGroupIndex != 0 || FStyle == TButtonStyle::Check;
    // SetDown has the last word: clicking the down button of a group whose FAllowAllUp is false
    // asks for false, is refused, and the button stays down.
    if (toggles && inside && button == mbLeft) SetDown(!FDown);
    // Clears the hot look of a plain button; the SyncHover call at the end restores it if the
    // cursor is still over the button.
    if (!toggles) FHovering = false;
  }
  TCustomControl::MouseUp(button, shift, x, y);
  SyncHover();
}

void TAdvButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(message);
      // In the designer the button neither turns hot nor starts its timer.
      if (ComponentState().Contains(csDesigning)) return;
      SetHovering(true);
      FHoverTimer->SetEnabled(true);
      if (OnMouseEnterButton) OnMouseEnterButton(this);
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(message);
      FHoverTimer->SetEnabled(false);
      SetHovering(false);
      if (OnMouseLeaveButton) OnMouseLeaveButton(this);
      return;
    case CM_ENABLEDCHANGED:
    case CM_FOCUSCHANGED:
      TCustomControl::Dispatch(message);
      // Both enabling and focus take part in DrawButton's choice of look, so either change needs a
      // repaint.
      Invalidate();
      return;
    case CM_TEXTCHANGED: DefaultHandler(message); return;
    case CM_DIALOGCHAR:
      if (Enabled() && IsAccel(static_cast<char16_t>(message.CharCode()), Caption())) {
        Click();
        // A nonzero result tells the sender that the accelerator was taken, which ends the search
        // among the other controls.
        message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(message);
      return;
    case CM_BUTTONPRESSED: {
      // Every kind of button on the parent announces its group this way: only another bar
      // button's announcement concerns this one.
      auto* sender = dynamic_cast<TAdvButton*>(reinterpret_cast<TControl*>(message.LParam));
      if (sender) ButtonPressed(static_cast<int>(message.WParam), sender);
      // Result stays untouched on purpose of the broadcast: a nonzero value would stop it before
      // the remaining buttons heard the announcement.
      return;
    }
    case WM_ERASEBKGND:
      TCustomControl::Dispatch(message);
      // Reports the background as erased, so Windows does not leave it marked for erasing; Paint
      // fetches the parent's background itself.
      message.Result = 1;
      return;
    case WM_KEYDOWN:
      if (message.CharCode() == VK_RETURN || message.CharCode() == VK_SPACE) {
        FPressedInside = true;
        // DrawButton shows the pressed look only with both flags set, so a key press has to set
        // the hover flag too.
        FHovering = true;
        Invalidate();
        // While this is set, Click still passes on the modal result and hides the popup but leaves
        // out the base class's click handling.
        FInternalClick = true;
        Click();
        FInternalClick = false;
        FPressedInside = false;
      }
      TCustomControl::Dispatch(message);
      return;
    default: TCustomControl::Dispatch(message);
  }
}

// --- The arrow -----------------------------------------------------------------------------------

TAdvDropDownSpeedButton::TAdvDropDownSpeedButton(TDropDownEditButton* owner)
    : TSpeedButton(owner), FOwner(owner) {}

void TAdvDropDownSpeedButton::SetButtonStyle(TButtonStyle value) {
  FButtonStyle = value;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetEtched(bool value) {
  if (FEtched == value) return;
  FEtched = value;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetFocused(bool value) {
  if (FFocused == value) return;
  FFocused = value;
  Invalidate();
}

// The arrow counts as enabled when its holder, the button itself and the drop-down are enabled and
// the drop-down is not read-only. If the holder's owner is no TAdvCustomDropDown, just the first
// two count.
bool TAdvDropDownSpeedButton::LooksEnabled() {
  auto* dropDown = dynamic_cast<TAdvCustomDropDown*>(FOwner->Owner());
  return FOwner->Enabled() && Enabled() &&
         (!dropDown || (dropDown->Enabled() && !dropDown->ReadOnly()));
}

// Returns 3 for disabled, 2 for pressed, 1 for hot and 0 for normal. The first match wins, so a
// pressed button under the mouse gives 2, and a read-only drop-down gives 3 whatever the mouse
// does.
int TAdvDropDownSpeedButton::PaintState() {
  if (!LooksEnabled()) return 3;
  if (Pressed()) return 2;
  if (FMouseOver) return 1;
  return 0;
}

void TAdvDropDownSpeedButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TSpeedButton::Dispatch(message);
      FMouseOver = message.Msg == CM_MOUSEENTER;
      Invalidate();
      return;
    default: TSpeedButton::Dispatch(message);
  }
}

void TAdvDropDownSpeedButton::Paint() {
  if (FButtonStyle == TButtonStyle::bsDropDown)
    PaintDropDownLook(Canvas());
  else
    PaintButtonLook(Canvas());
}

void TAdvDropDownSpeedButton::PaintDropDownLook(TCanvas* canvas) {
  const TRect r = ClientRect();
  const std::vector<TPoint> arrow{{5, 7}, {11, 7}, {8, 10}};
  auto* dropDown = dynamic_cast<TAdvCustomDropDown*>(FOwner->Owner());
  // ButtonColor selects the look: any colour but clNone gives the flat coloured face and returns,
  // before the glyph and the classic look are considered.
  if (FOwner->ButtonColor != clNone) {
    TColor fill = FOwner->ButtonColor;
    if (FMouseOver) fill = FOwner->ButtonColorHot;
    // Tested after the hot colour so that pressed wins when both apply; the text colour below
    // follows the same order.
    if (Pressed()) fill = FOwner->ButtonColorDown;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(fill);
    canvas->Pen()->SetColor(fill);
    canvas->FillRect(r);
    // The line along the left side takes the drop-down's border colour and so separates the arrow
    // from the edit.
    canvas->Pen()->SetColor(dropDown ? dropDown->BorderColor() : clNone);
    canvas->MoveTo(0, 0);
    canvas->LineTo(0, r.Bottom);
    TColor text = FOwner->ButtonTextColor;
    if (FMouseOver) text = FOwner->ButtonTextColorHot;
    if (Pressed()) text = FOwner->ButtonTextColorDown;
    canvas->Brush()->SetColor(text);
    canvas->Pen()->SetColor(text);
    canvas->Polygon(arrow);
    return;
  }
  if (Glyph() && !Glyph()->Empty()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetColor(clGray);
    canvas->Rectangle(r);
    Glyph()->SetTransparent(true);
    canvas->Draw(0, 0, Glyph());
    return;
  }
  // The classic look (no visual style is ever active here): a raised face, sunk when pressed,
  // framed when hot, a grey arrow when disabled, so the four states differ.
  const int state = PaintState();
  // The base class paints first; the edge lines, the frame and the arrow below go on top and would
  // be lost in the reverse order.
  TSpeedButton::Paint();
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBtnFace);
  canvas->Polyline({{Width() - 2, 0}, {0, 0}, {0, Height() - 1}});
  canvas->Pen()->SetColor(clWhite);
  canvas->Polyline({{Width() - 3, 1}, {1, 1}, {1, Height() - 2}});
  if (state == 1) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clHighlight);
    canvas->FrameRect(r);
  } else if (state == 2) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(r);
  }
  const TColor arrowColor = state == 3 ? clGray : clBlack;
  const int shift = state == 2 ? 1 : 0;
  // The arrow is laid out in a 17 by 17 cell, which is centred here. At 21 by 25 the offsets are 2
  // and 4, giving corners (7, 11), (13, 11) and (10, 14); pressed, each moves one pixel right and
  // down.
  const int dx = (Width() - 17) / 2 + shift;
  const int dy = (Height() - 17) / 2 + shift;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(arrowColor);
  canvas->Pen()->SetColor(arrowColor);
  canvas->Polygon({{5 + dx, 7 + dy}, {11 + dx, 7 + dy}, {8 + dx, 10 + dy}});
}

void TAdvDropDownSpeedButton::PaintButtonLook(TCanvas* canvas) {
  auto* dropDown = dynamic_cast<TAdvCustomDropDown*>(FOwner->Owner());
  if (dropDown) canvas->Font()->Assign(dropDown->Font());
  if (!Flat()) return TSpeedButton::Paint();
  TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  // One pixel larger than the client area, so the outermost right and bottom lines of the edge are
  // clipped away.
  TRect edge{r.Left, r.Top, r.Right + 1, r.Bottom + 1};
  DrawEdge(canvas->Handle(), edge, FEtched ? EDGE_ETCHED : EDGE_RAISED,
           BF_RECT | (Pressed() ? BF_FLAT : 0));
  const TPoint offset = Pressed() ? TPoint{1, 1} : TPoint{0, 0};
  TRect inner = r;
  InflateRect(inner, -3, -3);
  OffsetRect(inner, offset.X, offset.Y);
  if (Glyph() && !Glyph()->Empty()) CopyTransparentBitmap(canvas, Glyph(), clBtnFace, inner);
  const String caption = Caption();
  if (!caption.empty()) {
    // The caption gets a further margin: in a 40 by 20 button the glyph area is 34 by 14 and the
    // caption area 28 by 12.
    InflateRect(inner, -3, -1);
    canvas->Brush()->SetStyle(bsClear);
    DrawText(canvas->Handle(), caption, inner, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
}

// --- The window that holds the arrow -------------------------------------------------------------

TDropDownEditButton::TDropDownEditButton(TComponent* owner) : TWinControl(owner) {
  TControlStyle style = ControlStyle();
  style >> csAcceptsControls;
  style >> csSetCaption;
  style << csOpaque;
  SetControlStyle(style);
  FButton = new TAdvDropDownSpeedButton(this);
  FButton->SetParent(this);
  FButton->SetVisible(true);
  // The inner button starts with the holder's state; later changes reach it through
  // CM_ENABLEDCHANGED.
  FButton->SetEnabled(Enabled());
  FButton->SetCaption(String());
  FButton->SetButtonStyle(TButtonStyle::bsDropDown);
  FButton->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                              int y) { InnerReleased(sender, button, shift, x, y); };
  // The holder reports clicks from the mouse release through InnerReleased, so the inner button's
  // own click event does nothing.
  FButton->OnClick = [](TObject*) {};
  // Has to follow the creation of FButton, because FitButton places it. FitButton also replaces
  // the width of 16 with ButtonWidth.
  SetBounds(0, 0, 16, 25);
}

void TDropDownEditButton::SetFocusControl(TWinControl* value) {
  // The old control's notification is cancelled before the pointer changes; the new one is then
  // asked to report its destruction, so Notification can clear FFocusControl.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = value;
  if (value) value->FreeNotification(this);
}

void TDropDownEditButton::InnerReleased(TObject* sender, TMouseButton button, TShiftState, int,
                                        int) {
  // Listeners get the holder as sender, not the inner button, and just for the left mouse button.
  if (button == mbLeft && sender == FButton && OnClick) OnClick(this);
}

void TDropDownEditButton::FitButton(int& width, int& height) {
  // While a form is being read at run time the size is left as given, and Loaded fits it
  // afterwards. The null test covers the time after Notification has cleared FButton.
  if (!FButton || (ComponentState().Contains(csLoading) &&
                   !ComponentState().Contains(csDesigning)))
    return;
  // The width asked for is always overridden: with ButtonWidth 17, a request for 40 by 25 gives 17
  // by 25. The height is passed through unchanged.
  width = ButtonWidth;
  FButton->SetBounds(0, 0, width, height);
}

void TDropDownEditButton::SetBounds(int left, int top, int width, int height) {
  FitButton(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

void TDropDownEditButton::Loaded() {
  TWinControl::Loaded();
  int w = Width(), h = Height();
  FitButton(w, h);
  // Calls the base version directly, since the size has just been fitted.
  if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
}

void TDropDownEditButton::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
  if (operation == opRemove && component == FButton) FButton = nullptr;
}

void TDropDownEditButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_ENABLEDCHANGED:
      TWinControl::Dispatch(message);
      if (FButton && !ComponentState().Contains(csDesigning)) FButton->SetEnabled(Enabled());
      return;
    case WM_SIZE: {
      TWinControl::Dispatch(message);
      int w = Width(), h = Height();
      FitButton(w, h);
      // The comparison ends the recursion: changing the size brings another WM_SIZE, which then
      // finds the width already right and stops.
      if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
      message.Result = 0;
      return;
    }
    default: TWinControl::Dispatch(message);
  }
}
