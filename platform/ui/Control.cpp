// TControl: place, state, looks, the window procedure and the message handlers every control has.
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DragOperation.h"
#include "platform/ui/Forms.h"

// Carries the behaviour controls share: bounds, parent, visibility, text, inherited looks and
// mouse input. A message enters through Perform, passes the replaceable FWindowProc to WndProc,
// which deals with drags and button state, and then Dispatch, whose handlers call overridable
// methods that raise the events. Setters store the new value first and then announce it with a CM_
// message. The FParent... flags say which looks follow the parent; setting such a look directly
// clears its flag, so the handlers that copy from the parent set it again. The font reports its
// own changes through FontChanged, wired here.
TControl::TControl(TComponent* owner) : TComponent(owner) {
  FWindowProc = [this](TMessage& message) { WndProc(message); };
  FFont = std::make_unique<TFont>();
  FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
  FConstraints = std::make_unique<TSizeConstraints>();
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TControl::~TControl() {
  // A drag in progress forgets a control freed under it; without a window session there is no
  // capture and so no drag.
  if (WindowSessionRunning())
    if (TControl* source = GetCaptureControl(); source && source != this && source->FDrag)
      source->FDrag->Forget(this);
  // From here the capture, the application and the parent are told in turn to drop the control, so
  // that none is left with a pointer to freed memory.
  ForgetCaptureControl(this);
  if (Application) Application->ControlDestroyed(this);
  if (FParent) FParent->RemoveControl(this);
}

// --- Place -------------------------------------------------------------------------------------

void TControl::SetParent(TWinControl* value) {
  // Both checks come before the control leaves its old parent, so a refused call changes nothing.
  if (FParent == value) return;
  if (value == static_cast<TControl*>(this))
    throw EInvalidOperation(u"A control cannot have itself as its parent");
  // A loop of parents would make the walks upwards, such as those in ClientOrigin and Showing, run
  // without end.
  if (auto* self = dynamic_cast<TWinControl*>(this); self && value && self->ContainsControl(value))
    throw EInvalidOperation(u"A control cannot have one of its children as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (value) value->InsertControl(this);
}

// CanResize may refuse a new size, and then the position isn't changed either. The constraints can
// alter the wanted size, so the comparison with the current bounds comes after them.
void TControl::SetBounds(int left, int top, int width, int height) {
  if ((width != FWidth || height != FHeight) && !CanResize(width, height)) return;
  FConstraints->Constrain(width, height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  // Marks the old place while the fields still describe it; the Invalidate below marks the new
  // one. Without this the parent would keep a stale image where the control was.
  InvalidateControl(FVisible, false);
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // Must follow the new bounds and precede RequestAlign, so that the parent aligns from the
  // current place.
  UpdateAnchorRules();
  Invalidate();
  // Sent with LParam 0, so a handler gets no WINDOWPOS from here and must not read one.
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::ClientRect() { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(int width, int height) {
  TRect client = ClientRect();
  // Keeps the difference between outer and client size: if 200 wide holds a client of 184, asking
  // for 300 gives 316.
  SetBounds(FLeft, FTop, FWidth - client.Width() + width, FHeight - client.Height() + height);
}

// Adds up the offsets of the parents on the way to the top. Both conversions below rest on it.
TPoint TControl::ClientOrigin() {
  if (!FParent) return {FLeft, FTop};
  TPoint origin = FParent->ClientOrigin();
  return {origin.X + FLeft, origin.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint point) {
  TPoint origin = ClientOrigin();
  return {point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) {
  TPoint origin = ClientOrigin();
  return {point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetAlign(TAlign value) {
  if (FAlign == value) return;
  TAlign old = FAlign;
  FAlign = value;
  // A new alignment drops custom anchors and goes back to left and top.
  FAnchors = TAnchors{akLeft, akTop};
  // A change between two alignments keeps the old reference; only entering or leaving alNone takes
  // a new one.
  if (old == alNone || value == alNone) UpdateAnchorRules();
  RequestAlign();
}

void TControl::SetAnchors(TAnchors value) {
  if (FAnchors == value) return;
  FAnchors = value;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  // Records the parent's client size and the control's bounds as the reference for anchoring. It
  // is skipped while csAligning is set, or each move made by the alignment would itself become the
  // new reference.
  if (!FParent || (FControlState.Contains(csAligning))) return;
  TRect client = FParent->ClientRect();
  FAnchorParentSize = {client.Width(), client.Height()};
  FAnchorBounds = BoundsRect();
  FAnchorRulesValid = true;
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

// --- State -------------------------------------------------------------------------------------

bool TControl::Showing() const {
  if (!FVisible) return false;
  // The whole chain of parents must be visible, and a control without a parent counts as not
  // showing.
  return FParent ? FParent->Showing() : false;
}

void TControl::SetVisible(bool value) {
  if (FVisible == value) return;
  // Called while FVisible still has its old value.
  VisibleChanging();
  FVisible = value;
  Perform(CM_VISIBLECHANGED, value ? 1 : 0);
  // Showing or hiding changes the room left for aligned siblings.
  RequestAlign();
}

void TControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Perform(CM_ENABLEDCHANGED);
}

// The text is asked for by message, so a class or hook that answers WM_GETTEXT supplies it in
// place of FText. For "Save" the length is 4, the buffer 5 with the closing null, and the result
// is cut back to 4. The clamp keeps an odd answer from giving a size beyond the text.
String TControl::Text() {
  auto length = static_cast<size_t>(std::max<LRESULT>(Perform(WM_GETTEXTLENGTH), 0));
  if (length == 0) return {};
  String buffer(length + 1, u'\0');
  LRESULT copied = Perform(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, static_cast<LRESULT>(length))));
  return buffer;
}

void TControl::SetText(const String& value) {
  // Equal text sends nothing, so CM_TEXTCHANGED means a real change.
  if (Text() == value) return;
  String copy = value;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
  Perform(CM_TEXTCHANGED);
}

// --- Looks -------------------------------------------------------------------------------------

void TControl::FontChanged(TObject*) {
  // Any change to the font object itself ends following the parent. CMParentFontChanged comes
  // through here as well and therefore sets the flag again.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  // While the control is being read from its stream the parent's font may not be final; Loaded
  // sends the message afterwards.
  if (FParent && value && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

// Setting the colour it already has does nothing at all, and FParentColor keeps its value too.
void TControl::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  if (FParentColor == value) return;
  FParentColor = value;
  if (FParent && value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool value) {
  // While the value comes from the parent, setting the same value must still go on, since it makes
  // the value the control's own.
  if (FShowHint == value && !FParentShowHint) return;
  FShowHint = value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  if (FParentShowHint == value) return;
  FParentShowHint = value;
  if (FParent && value) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode value) {
  // Cleared before the comparison, so even setting the same mode stops following the parent.
  FParentBiDiMode = false;
  if (FBiDiMode == value) return;
  FBiDiMode = value;
  BiDiModeChanged();
}

void TControl::SetParentBiDiMode(bool value) {
  if (FParentBiDiMode == value) return;
  FParentBiDiMode = value;
  if (FParent && value) Perform(CM_PARENTBIDIMODECHANGED);
}

// The component and its interface are two views of one menu and change together. The free
// notification lets Notification clear both when the menu is destroyed; the old menu's is
// withdrawn first.
void TControl::SetPopupMenuObject(TComponent* component, IPopupMenu* menu) {
  if (FPopupMenu == component) return;
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = component;
  FPopupMenuInterface = component ? menu : nullptr;
  if (FPopupMenu) FreeNotification(FPopupMenu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Without this both pointers would outlive the menu, and the next context menu would call into
  // freed memory.
  if (operation == opRemove && component == FPopupMenu) {
    FPopupMenu = nullptr;
    FPopupMenuInterface = nullptr;
  }
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    // Makes up for the messages that SetParentFont and SetParentColor held back during csReading.
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
    if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED);
  }
}

// --- Painting and order ------------------------------------------------------------------------

void TControl::InvalidateControl(bool isVisible, bool isOpaque) {
  // The control is drawn on its parent's window, so without that window there is nothing to mark.
  // The last argument asks for the background to be erased, which an opaque control doesn't need
  // because it paints its whole area.
  if (!isVisible || !FParent || !FParent->HandleAllocated()) return;
  TRect rect = BoundsRect();
  InvalidateRect(FParent->Handle(), &rect, !(isOpaque || FControlStyle.Contains(csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  Invalidate();
  // Invalidate only marks the area; Update has the parent paint it now.
  Update();
}

void TControl::BringToFront() { SetZOrder(true); }

void TControl::SendToBack() { SetZOrder(false); }

void TControl::SetZOrder(bool topMost) {
  // A control with a window of its own is also moved among the system's windows. The parent's list
  // below is changed in either case.
  if (auto* windowed = dynamic_cast<TWinControl*>(this); windowed && windowed->HandleAllocated())
    SetWindowPos(windowed->Handle(), topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!FParent) return;
  auto& siblings = FParent->FControls;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  siblings.erase(it);
  // The end of the list is the front and its beginning the back.
  if (topMost)
    siblings.push_back(this);
  else
    siblings.insert(siblings.begin(), this);
  InvalidateControl(FVisible, true);
}

bool TControl::MouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool value) {
  // Also keeps a control that has no capture from releasing another one's: false equals false and
  // returns.
  if (MouseCapture() == value) return;
  SetCaptureControl(value ? this : nullptr);
}

void TControl::SendCancelMode() {
  // The capturing control gets WM_CANCELMODE here and is left out of the loop below, so it isn't
  // told twice.
  TControl* capture = GetCaptureControl();
  if (capture && capture != this) capture->Perform(WM_CANCELMODE);
  // The focused control of every form this control lies on hears of the press too, so that an
  // open list closes when the person clicks elsewhere, as a native popup does.
  for (TControl* c = this; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(c))
      if (TWinControl* active = form->ActiveControl(); active && active != this && active != capture)
        active->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
}

// --- Messages ----------------------------------------------------------------------------------

LRESULT TControl::Perform(UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs at once and returns the handler's result, 0 if none set it. Going through FWindowProc
  // lets a replacement see these messages as well.
  TMessage m{message, wParam, lParam, 0};
  if (FWindowProc)
    FWindowProc(m);
  else
    WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& message) {
  // Ends the drag without a drop; the message then still reaches Dispatch, which frees the
  // capture.
  if (message.Msg == WM_CANCELMODE && FDrag) EndDrag(false);
  if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) {
    // While a drag takes the mouse messages, the control sees none of them.
    if (DragMouseMessage(message)) return;
    // The distance between double-click and press is 2 for all three buttons, so one subtraction
    // serves them all.
    if (!FControlStyle.Contains(csDoubleClicks) &&
        (message.Msg == WM_LBUTTONDBLCLK || message.Msg == WM_RBUTTONDBLCLK ||
         message.Msg == WM_MBUTTONDBLCLK))
      message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    switch (message.Msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // An automatic drag takes the press: the control sees no mouse-down of it.
        if (DragMode == dmAutomatic && DragKind == dkDrag &&
            !ComponentState().Contains(csDesigning)) {
          BeginDrag(false);
          // BeginDrag may start nothing, and then the press goes on as a normal one.
          if (FDrag) return;
        }
        // Lets WM_CANCELMODE know that a press still waits for its release.
        FControlState << csLButtonDown;
        break;
      case WM_LBUTTONUP: FControlState >> csLButtonDown; break;
      default: break;
    }
  }
  Dispatch(message);
}

void TControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP: WMMouseButton(message); return;
    case WM_MOUSEMOVE:
      DefaultHandler(message);
      if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(message.Keys()), message.XPos(), message.YPos());
      return;
    case WM_MOUSEWHEEL: WMMouseWheel(message); return;
    case CM_MOUSEWHEEL: CMMouseWheel(message); return;
    case WM_CONTEXTMENU: WMContextMenu(message); return;
    case WM_CANCELMODE:
      DefaultHandler(message);
      if (MouseCapture()) {
        SetMouseCapture(false);
        // Position -1, -1 lies outside the client area, so the release clears csClicked and raises
        // OnMouseUp but no Click.
        if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, -1);
      } else {
        FControlState >> csLButtonDown;
      }
      return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED: Invalidate(); return;
    // Passes true instead of FVisible, since a control just hidden must also have its area
    // repainted.
    case CM_VISIBLECHANGED: InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(message); return;
    case CM_PARENTBIDIMODECHANGED:
      if (FParentBiDiMode && FParent) {
        SetBiDiMode(FParent->BiDiMode());
        // SetBiDiMode has just cleared the flag, so it is put back.
        FParentBiDiMode = true;
      }
      return;
    case CM_MOUSEENTER:
      if (message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_HITTEST: message.Result = HTCLIENT; return;
    case CM_DESIGNHITTEST: message.Result = 0; return;
    default: DefaultHandler(message); return;
  }
}

void TControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char16_t*>(message.LParam);
      if (!out || message.WParam == 0) return;
      // WParam counts the closing null: a text of 10 in a buffer of 5 gives 4 characters, a null
      // and the result 4.
      size_t count = std::min<size_t>(FText.size(), message.WParam - 1);
      std::copy_n(FText.data(), count, out);
      out[count] = u'\0';
      message.Result = static_cast<LRESULT>(count);
      return;
    }
    case WM_GETTEXTLENGTH: message.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<const char16_t*>(message.LParam);
      // A null pointer empties the text.
      FText = text ? String(text) : String();
      message.Result = 1;
      return;
    }
    default: return;
  }
}

void TControl::WMMouseButton(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      // Other controls drop their capture or open list before this one takes the press.
      SendCancelMode();
      DefaultHandler(message);
      // Taken before the event, so that moves and the release come here even when the pointer
      // leaves the control.
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (FControlStyle.Contains(csClickEvents)) FControlState << csClicked;
      DoMouseDown(message, mbLeft, {});
      return;
    case WM_LBUTTONDBLCLK:
      SendCancelMode();
      DefaultHandler(message);
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // csClicked isn't set on this path, so the release after a double-click raises no second
      // Click.
      if (FControlStyle.Contains(csClickEvents)) DblClick();
      DoMouseDown(message, mbLeft, {ssDouble});
      return;
    case WM_LBUTTONUP:
      DefaultHandler(message);
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      // The capture is already given up and csClicked cleared when Click runs, so a handler that
      // opens a window or sends messages starts from a settled state. A release outside the client
      // area clicks nothing. Click comes before OnMouseUp.
      if (FControlState.Contains(csClicked)) {
        FControlState >> csClicked;
        if (PtInRect(ClientRect(), message.Pos())) Click();
      }
      DoMouseUp(message, mbLeft);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      DefaultHandler(message);
      DoMouseDown(message, mbRight, message.Msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_RBUTTONUP:
      // The window's default procedure asks for the context menu (WM_CONTEXTMENU).
      DefaultHandler(message);
      DoMouseUp(message, mbRight);
      return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      DefaultHandler(message);
      DoMouseDown(message, mbMiddle, message.Msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_MBUTTONUP:
      DefaultHandler(message);
      DoMouseUp(message, mbMiddle);
      return;
    default: DefaultHandler(message);
  }
}

void TControl::DoMouseDown(TMessage& message, TMouseButton button, TShiftState extra) {
  // With csNoStdEvents the capture and click handling above still run; only the mouse methods and
  // their events are left out.
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseDown(button, KeysToShiftState(message.Keys()) + extra, message.XPos(), message.YPos());
}

void TControl::DoMouseUp(TMessage& message, TMouseButton button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseUp(button, KeysToShiftState(message.Keys()), message.XPos(), message.YPos());
}

// The wheel goes to the focused control and, while nobody takes it, up through its parents
// (CM_MOUSEWHEEL); the window's default procedure does not pass it on a second time.
void TControl::WMMouseWheel(TMessage& message) {
  message.Result = Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
}

void TControl::CMMouseWheel(TMessage& message) {
  TShiftState shift = KeysToShiftState(message.Keys());
  // A control that only gathers part of a notch returns false, so its parent gets the same message
  // too.
  if (DoMouseWheel(shift, message.WheelDelta(), message.Pos()))
    message.Result = 1;
  else if (FParent)
    message.Result = FParent->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
}

void TControl::WMContextMenu(TMessage& message) {
  // A non-zero result means the request was already answered.
  if (message.Result != 0) return;
  TPoint pos = message.Pos();
  // A request from the keyboard carries -1, -1 instead of a place; the menu then opens at the
  // control's top left corner.
  bool keyboard = pos.X == -1 && pos.Y == -1;
  TPoint clientPos = keyboard ? TPoint{} : ScreenToClient(pos);
  bool handled = false;
  // The event comes first and can stop the menu by setting handled. Next comes the control's own
  // popup menu, and only then the default handling.
  DoContextPopup(clientPos, handled);
  message.Result = handled ? 1 : 0;
  if (handled) return;
  if (FPopupMenuInterface && FPopupMenuInterface->AutoPopup()) {
    SendCancelMode();
    TPoint at = keyboard ? ClientToScreen({0, 0}) : pos;
    FPopupMenuInterface->PopupFor(this, at.X, at.Y);
    message.Result = 1;
    return;
  }
  DefaultHandler(message);
}

void TControl::CMParentFontChanged(TMessage& message) {
  if (!FParentFont) return;
  // With WParam set, the sender supplies the font in LParam; otherwise the parent is asked.
  if (message.WParam)
    SetFont(reinterpret_cast<TFont*>(message.LParam));
  else if (FParent)
    SetFont(FParent->Font());
  // SetFont can clear the flag by way of FontChanged, and the control would then miss the parent's
  // next change.
  FParentFont = true;
}

// Follows the same pattern as the font: the colour comes from the message, else from the parent,
// else stays, and the flag that SetColor clears is set again.
void TControl::CMParentColorChanged(TMessage& message) {
  if (!FParentColor) return;
  TColor color = message.WParam ? static_cast<TColor>(message.LParam)
                 : FParent      ? FParent->Color()
                                : FColor;
  SetColor(color);
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  // Written straight to the field, so no CM_SHOWHINTCHANGED is sent for an inherited value.
  FShowHint = FParent->ShowHint();
  FParentShowHint = true;
}

// --- The overridable event methods ----------------------------------------------------------------

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

// Raises the general event first; if that takes the movement, nothing is added to the total.
// Otherwise the movement is gathered until it makes whole notches of WHEEL_DELTA, 120. Three turns
// of 50 give 150, which is one step up with 30 kept; -240 gives two steps down.
bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  if (handled) return true;
  FWheelAccumulator += wheelDelta;
  while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
    bool up = FWheelAccumulator > 0;
    FWheelAccumulator += up ? -WHEEL_DELTA : WHEEL_DELTA;
    // The step is called before the earlier result is tested, so no notch is skipped once one has
    // been handled.
    handled = (up ? DoMouseWheelUp(shift, mousePos) : DoMouseWheelDown(shift, mousePos)) || handled;
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
  return handled;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
  // handled keeps the caller's value, false in WMContextMenu, unless a handler changes it.
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}
