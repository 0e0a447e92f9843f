// TWinControl: its window (made when needed, destroyed and remade), its children and its place.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/win/NonClient.h"

namespace {

// The control whose window CreateWindowEx is making: its window procedure adopts the window on
// the first message, before CreateWindowEx returns.
TWinControl* GCreationControl = nullptr;

constexpr const char16_t* ControlProp = u"TWinControl";

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  FBrush = std::make_unique<TBrush>();
  FBrush->SetColor(Color());
}

TWinControl::~TWinControl() {
  Destroying();
  if (Parent()) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, true);
  }
  if (FHandle) DestroyWindowHandle();
  // Remove clears the child's parent before Free, so the child's destructor finds no parent to
  // report to, and each pass shortens FControls until the loop ends.
  while (!FControls.empty()) {
    TControl* child = FControls.back();
    Remove(child);
    child->Free();
  }
}

// --- The window ---------------------------------------------------------------------------------

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// Works from the outermost parent inwards, because CreateParams reads the parent's FHandle as it
// stands and does not make a window for it.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (Parent()) Parent()->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // A new window is put directly behind the next sibling that has one, so the stacking of the
  // windows follows the order of FControls even when they are made out of order.
  if (Parent())
    SetWindowPos(FHandle, Parent()->PrecedingWindow(this), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (TControl* child : FControls) child->UpdateAnchorRules();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params = TCreateParams{};
  params.Caption = FText;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) {
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  // A control without a parent falls back to the foreign window given to SetParentWindow. If that
  // is null too, CreateWnd refuses to make a child window.
  params.WndParent = Parent() ? Parent()->FHandle : FParentWindow;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // CreateWnd moves this procedure to FDefWndProc and registers InitWndProc in its place.
  params.WindowClass.lpfnWndProc = DefWindowProc;
  params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  params.WindowClass.hInstance = HInstance;
  params.WinClassName = ClassName();
}

// Asks CreateParams for the description of the window, makes sure its class is registered with
// InitWndProc, creates the window, and then takes over the bounds it really got. Failure at any of
// these steps is an exception.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD))
    throw EInvalidOperation(Format(u"Control '%s' has no parent window", {Name()}));
  FDefWndProc = params.WindowClass.lpfnWndProc;
  WNDCLASS registered;
  bool known = GetClassInfo(HInstance, params.WinClassName, &registered);
  // A class of this name may be registered with another procedure. It has to be replaced, since a
  // window that does not start in InitWndProc would not be tied to its control and FHandle would
  // not be set on the first message.
  if (!known || registered.lpfnWndProc != InitWndProc) {
    if (known) UnregisterClass(params.WinClassName, HInstance);
    WNDCLASS windowClass = params.WindowClass;
    windowClass.lpfnWndProc = InitWndProc;
    windowClass.lpszClassName = params.WinClassName;
    if (!RegisterClass(windowClass))
      throw EOutOfResources(u"Cannot register the window class " + params.WinClassName);
  }
  // Set just for the duration of the creating call. InitWndProc takes it on the first message; the
  // resets below cover a call that fails before any message, as a control left here would adopt
  // the next window made.
  GCreationControl = this;
  try {
    CreateWindowHandle(params);
  } catch (...) {
    GCreationControl = nullptr;
    throw;
  }
  GCreationControl = nullptr;
  if (!FHandle) throw EOutOfResources(u"Error creating window");
  // A child window without an identifier gets its own handle as one, which is unique among its
  // siblings.
  if ((params.Style & WS_CHILD) && GetWindowLongPtr(FHandle, GWL_ID) == 0)
    SetWindowLongPtr(FHandle, GWL_ID, reinterpret_cast<LONG_PTR>(FHandle));
  // The window received the text as its caption, so the copy is dropped. DestroyWnd fetches it
  // back before the window goes.
  FText.clear();
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  HWND handle = CreateWindowEx(params.ExStyle, params.WinClassName, params.Caption, params.Style,
                               params.X, params.Y, params.Width, params.Height, params.WndParent,
                               nullptr, HInstance, params.Param);
  FHandle = handle;
}

// Goes through the children first: destroying this window would take theirs along before
// DestroyWnd had saved their text. The control objects stay, and their windows can be made again.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* child : FControls)
    if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // Read while the window still exists; CreateParams passes it on as the caption of the next one.
  FText = Text();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  // The state is set while DestroyWindow runs, so code handling the messages sent meanwhile can
  // tell that the window is going. FHandle stays valid for those messages and is cleared
  // afterwards.
  SetControlState(ControlState() << csDestroyingHandle);
  HWND handle = FHandle;
  DestroyWindow(handle);
  SetControlState(ControlState() >> csDestroyingHandle);
  FHandle = nullptr;
  FShowing = false;
}

// Without a window there is nothing to remake, as CreateParams will read the current properties
// when one is first needed.
void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND);
}

// Receives the first message of a new window. It stores the control in a window property, switches
// the window to ObjectWndProc for later messages, and passes the present message on so that it is
// not lost.
LRESULT TWinControl::InitWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = GCreationControl;
  if (!control) return DefWindowProc(window, message, wParam, lParam);
  // Cleared before the message is dispatched, because its handler may create other windows, which
  // must not be adopted by this control.
  GCreationControl = nullptr;
  control->FHandle = window;
  SetProp(window, ControlProp, control);
  SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ObjectWndProc));
  return ObjectWndProc(window, message, wParam, lParam);
}

LRESULT TWinControl::ObjectWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<TWinControl*>(GetProp(window, ControlProp));
  if (!control) return DefWindowProc(window, message, wParam, lParam);
  TMessage m{message, wParam, lParam, 0};
  control->MainWndProc(m);
  return m.Result;
}

// A procedure set in WindowProc takes the place of WndProc. Device contexts are released on every
// way out, also when a handler throws.
void TWinControl::MainWndProc(TMessage& message) {
  try {
    if (WindowProc())
      WindowProc()(message);
    else
      WndProc(message);
  } catch (...) {
    FreeDeviceContexts();
    // An error of an event handler is shown, and the message loop goes on.
    if (!Application) throw;
    Application->HandleException(this);
    return;
  }
  FreeDeviceContexts();
}

// Gives null for a null or destroyed window and for one that carries no control property, so
// callers must test the result.
TWinControl* TWinControl::FindControl(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  return static_cast<TWinControl*>(GetProp(window, ControlProp));
}

void TWinControl::SetParentWindow(HWND value) {
  if (Parent() || FParentWindow == value) return;
  // Going from one foreign window to another keeps the window. In the other cases it is destroyed,
  // and UpdateControlState makes it again if the control is visible and now has a place to live.
  if (FHandle && FParentWindow && value) {
    ::SetParent(FHandle, value);
    FParentWindow = value;
    return;
  }
  DestroyHandle();
  FParentWindow = value;
  UpdateControlState();
}

// Brings the window into line with Visible. When showing, missing windows are made and the
// children are brought up before this control reports its own change; when hiding, the children
// are left as they are.
void TWinControl::UpdateShowing() {
  bool show = Visible();
  if (show) {
    if (!FHandle) CreateHandle();
    for (TControl* child : std::vector<TControl*>(FControls))
      if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    // Changed before the message so that handlers see the new state, and put back if one throws,
    // so that a later call tries again.
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED);
    } catch (...) {
      FShowing = !show;
      throw;
    }
  }
}

// Climbs to the outermost control and gives up at the first ancestor that is not showing. The
// outermost one must be a form or sit in a foreign window; otherwise no window is made yet.
void TWinControl::UpdateControlState() {
  TWinControl* control = this;
  while (control->Parent()) {
    control = control->Parent();
    if (!control->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(control) || control->FParentWindow) UpdateShowing();
}

// Copies the window's real place into the fields without moving it again. A child's screen
// rectangle is converted to the parent's client area: with the parent's client origin at (100,
// 50), a window at (110, 70) gets Left 10 and Top 20. A minimized window is skipped, as its
// rectangle is not the normal one.
void TWinControl::UpdateBounds() {
  if (!FHandle || IsIconic(FHandle)) return;
  TRect r;
  GetWindowRect(FHandle, &r);
  if (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND parentWindow = GetParent(FHandle);
    if (parentWindow) {
      TPoint topLeft = r.TopLeft(), bottomRight = r.BottomRight();
      ::ScreenToClient(parentWindow, &topLeft);
      ::ScreenToClient(parentWindow, &bottomRight);
      r = {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    }
  }
  if (r.Left == Left() && r.Top == Top() && r.Width() == Width() && r.Height() == Height()) return;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
}

// Works out the client area from the styles while there is no window. If the layout leaves 100 by
// 40 and a bevel of 2 runs along all four sides, the result is 96 by 36; it does not go below
// zero.
TRect TWinControl::ComputedClientRect() {
  TCreateParams params;
  CreateParams(params);
  TNonClientLayout layout = NonClientLayout(params.Style, params.ExStyle, Width(), Height());
  // The bevel takes its width from each side it runs along.
  const int bevel = BevelEdgeSize();
  int width = layout.Client.Width(), height = layout.Client.Height();
  if (FBevelEdges.Contains(beLeft)) width -= bevel;
  if (FBevelEdges.Contains(beRight)) width -= bevel;
  if (FBevelEdges.Contains(beTop)) height -= bevel;
  if (FBevelEdges.Contains(beBottom)) height -= bevel;
  return {0, 0, std::max(width, 0), std::max(height, 0)};
}

TRect TWinControl::ClientRect() {
  if (!FHandle) return ComputedClientRect();
  TRect r;
  GetClientRect(FHandle, &r);
  return r;
}

TPoint TWinControl::ClientOrigin() {
  if (FHandle) {
    TPoint p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  TCreateParams params;
  CreateParams(params);
  TNonClientLayout layout = NonClientLayout(params.Style, params.ExStyle, Width(), Height());
  TPoint outer = Parent() ? Parent()->ClientOrigin() : TPoint{};
  return {outer.X + Left() + layout.Client.Left, outer.Y + Top() + layout.Client.Top};
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  if ((width != Width() || height != Height()) && !CanResize(width, height)) return;
  // Constrained before the comparison below, so a request that is limited to the present bounds
  // changes nothing and causes no layout.
  Constraints()->Constrain(width, height);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == Left() && top == Top() && width == Width() && height == Height()) return;
  // A minimized window is not moved; just the stored bounds change.
  if (FHandle && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::SetParent(TWinControl* value) {
  if (Parent() == value) return;
  if (!Parent() && value && FParentWindow) {
    // A control inside a foreign window moves into a control of this library.
    FParentWindow = nullptr;
    DestroyHandle();
  }
  TControl::SetParent(value);
}

// --- Children ----------------------------------------------------------------------------------

void TWinControl::Insert(TControl* control) {
  // The end of the list is the top of the stacking: ControlAtPos searches from there.
  FControls.push_back(control);
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) FTabList.push_back(windowed);
  control->FParent = this;
}

// Changes the two lists and the parent link, and nothing else. Messages, focus and the window are
// the business of RemoveControl.
void TWinControl::Remove(TControl* control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
  control->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* control) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
  Insert(control);
  // While the control is being read, the notifications, the window and the alignment are left out;
  // Loaded realigns the children of each windowed control later.
  if (!control->ComponentState().Contains(csReading)) {
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
    control->Perform(CM_PARENTBIDIMODECHANGED);
    control->UpdateAnchorRules();
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      windowed->UpdateControlState();
    } else if (FHandle) {
      control->Invalidate();
    }
    AlignControl(control);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

// Undoes InsertControl in reverse: the focus is taken away and the window destroyed while the
// control is still in the lists, and the remaining children are laid out once it has left them.
void TWinControl::RemoveControl(TControl* control) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(windowed, true);
    windowed->DestroyHandle();
  } else if (FHandle) {
    control->InvalidateControl(control->Visible(), false);
  }
  Remove(control);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  Realign();
}

// A control counts as containing itself, and null is contained in nothing.
bool TWinControl::ContainsControl(TControl* control) const {
  for (; control; control = control->Parent())
    if (control == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls) {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* control = *it;
    if (!allowWinControls && dynamic_cast<TWinControl*>(control)) continue;
    if (!control->Visible() || (!allowDisabled && !control->Enabled())) continue;
    // The point is moved into the child's own coordinates: (50, 30) over a child at (40, 20) is
    // tested as (10, 10). A child that answers CM_HITTEST with zero lets the search go on to the
    // ones beneath it.
    TPoint p{pos.X - control->Left(), pos.Y - control->Top()};
    if (!PtInRect(TRect{0, 0, control->Width(), control->Height()}, p)) continue;
    if (control->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0) return control;
  }
  return nullptr;
}

// Offers the message to the children in turn until one gives a nonzero answer, which becomes the
// result; the rest do not see it.
void TWinControl::Broadcast(TMessage& message) {
  for (TControl* control : std::vector<TControl*>(FControls)) {
    if (!ContainsControl(control)) continue;  // a handler removed it
    LRESULT answer = control->Perform(message.Msg, message.WParam, message.LParam);
    if (answer != 0) {
      message.Result = answer;
      return;
    }
  }
}

void TWinControl::NotifyControls(UINT message) {
  for (TControl* control : std::vector<TControl*>(FControls))
    if (ContainsControl(control)) control->Perform(message);
}

// For children A, B, C where just C has a window, asking for A returns C's window. With no such
// later sibling the answer is HWND_TOP.
HWND TWinControl::PrecedingWindow(TControl* control) {
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (it == FControls.end()) return HWND_TOP;
  for (++it; it != FControls.end(); ++it)
    if (auto* windowed = dynamic_cast<TWinControl*>(*it); windowed && windowed->FHandle)
      return windowed->FHandle;
  return HWND_TOP;
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}
