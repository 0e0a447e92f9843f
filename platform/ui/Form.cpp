// TCustomForm: its window, looks, showing, activation and focus.
#include <algorithm>

#include "platform/rtl/ExitGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"

// Carries a form from construction through showing, activation and focus to its end. Making it
// visible during construction is only noted in FFormState, and AfterConstruction shows it after
// OnCreate; later changes arrive as CM_SHOWINGCHANGED, which runs the events, places the form and
// shows or hides its window. Window messages enter through Dispatch, where WM_ACTIVATE leads to
// SetActive and on to the active control's window. SetFocusedControl keeps Screen's focused form,
// FActiveControl and FFocusedControl in step and sends the activation, exit and enter messages.
// The last two functions disable other windows and enable them again.
TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) {
  FFormState << fsCreating;
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  FVisible = false;
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // Screen drops the form first, so that it no longer lists one whose components are going.
  if (Screen) Screen->RemoveForm(this);
  // The components (controls and the rest) go while the form is still whole.
  DestroyComponents();
  FCanvas->SetControl(nullptr);
}

void TCustomForm::AfterConstruction() {
  if (FCreated) return;
  FCreated = true;
  // fsCreating goes before OnCreate runs, so a handler that sets Visible is no longer put off; a
  // wish noted earlier is carried out after the handler.
  FFormState >> fsCreating;
  DoCreate();
  if (FFormState.Contains(fsVisible)) {
    FFormState >> fsVisible;
    SetVisible(true);
  }
}

void TCustomForm::BeforeDestruction() {
  if (FCreated && !ComponentState().Contains(csDestroying)) DoDestroy();
  TScrollingWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

// --- Looks --------------------------------------------------------------------------------------

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (FBorderIcons == value) return;
  FBorderIcons = value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (FFormStyle == value) return;
  FFormStyle = value;
  // A live window changes its topmost state in place; without one, CreateParams puts the style in
  // when the window is made.
  if (HandleAllocated())
    SetWindowPos(Handle(), value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState value) {
  if (FWindowState == value) return;
  FWindowState = value;
  if (HandleAllocated() && Showing())
    ShowWindow(Handle(), value == wsMaximized   ? SW_SHOWMAXIMIZED
                         : value == wsMinimized ? SW_SHOWMINIMIZED
                                                : SW_SHOWNORMAL);
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TScrollingWinControl::CreateParams(params);
  if (Parent()) return;  // a form inside another control is a plain child window
  // The base class sets up a child window. A top-level form takes those styles off again and is
  // owned by the main form's window, if there is one, which keeps it above the main form.
  params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
  params.ExStyle &= ~WS_EX_CONTROLPARENT;
  params.WndParent = nullptr;
  if (Application && Application->MainForm() && Application->MainForm() != this &&
      Application->MainForm()->HandleAllocated())
    params.WndParent = Application->MainForm()->Handle();
  bool caption = true;
  switch (FBorderStyle) {
    case bsNone:
      params.Style |= WS_POPUP;
      caption = false;
      break;
    case bsSingle: params.Style |= WS_CAPTION; break;
    case bsSizeable: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION;
      params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      params.Style |= WS_CAPTION;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      params.Style |= WS_CAPTION | WS_THICKFRAME;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (caption && FBorderIcons.Contains(biSystemMenu)) {
    params.Style |= WS_SYSMENU;
    // The two buttons need the system menu and one of these borders: bsDialog with all three icons
    // gets the close box alone.
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  params.WindowClass.style = CS_DBLCLKS;
}

void TCustomForm::PaintWindow(HDC dc) {
  // The canvas borrows the caller's dc for this one paint. It is taken off after an error too, or
  // later drawing could use a dc that is no longer valid.
  FCanvas->FreeHandle();
  FCanvas->Lock();
  FCanvas->SetHandle(dc);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// --- Showing ------------------------------------------------------------------------------------

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
  if (HandleAllocated()) BringWindowToTop(Handle());
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

// Centres the form by FPosition; values not listed leave the bounds as they are. A form 320 wide
// over a main form at 100 with width 800 goes to 100 + (800 - 320) / 2 = 340.
void TCustomForm::PlaceForm() {
  if (Parent()) return;
  TRect area{Screen->DesktopLeft(), Screen->DesktopTop(),
             Screen->DesktopLeft() + Screen->DesktopWidth(),
             Screen->DesktopTop() + Screen->DesktopHeight()};
  TCustomForm* over = nullptr;
  switch (FPosition) {
    case poScreenCenter: area = {0, 0, Screen->Width(), Screen->Height()}; break;
    case poDesktopCenter: break;
    case poMainFormCenter:
      if (Application && Application->MainForm() != this) over = Application->MainForm();
      break;
    case poOwnerFormCenter:
      over = dynamic_cast<TCustomForm*>(Owner());
      if (!over && Application && Application->MainForm() != this) over = Application->MainForm();
      break;
    default: return;
  }
  if (over && over->Visible()) area = over->BoundsRect();
  int left = area.Left + (area.Width() - Width()) / 2;
  int top = area.Top + (area.Height() - Height()) / 2;
  TRect desktop = Screen->DesktopRect();
  // A form larger than its area would start outside it: 1200 wide on 1000 gives -100. The limit
  // keeps the left and top edges on the desktop.
  left = std::max(left, desktop.Left);
  top = std::max(top, desktop.Top);
  SetBounds(left, top, Width(), Height());
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // Changing Visible from OnShow or OnHide would come back here in the middle of the first change.
  // fsShowing marks that time, and the outer call clears it on success and on error.
  if (FFormState.Contains(fsShowing))
    throw EInvalidOperation(u"Cannot change Visible in OnShow or OnHide");
  FFormState << fsShowing;
  try {
    if (Showing()) {
      DoShow();
      // Placed after OnShow, so a size the handler sets counts, and before ShowWindow, so the form
      // does not appear elsewhere and jump.
      PlaceForm();
      int command = FWindowState == wsMaximized   ? SW_SHOWMAXIMIZED
                    : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                                  : SW_SHOWNORMAL;
      if (Parent()) command = SW_SHOWNOACTIVATE;
      ShowWindow(Handle(), command);
    } else {
      // The window hides whatever OnHide raises, so that it never shows a form that is not
      // visible; the handler's error goes on once the form is hidden and deactivated.
      TEndSteps steps(false);
      steps.Run([this] { DoHide(); });
      ShowWindow(Handle(), SW_HIDE);
      // The last form to hide leaves no form with the focus; it is deactivated all the same.
      if (Screen && Screen->FocusedForm() == this) {
        Screen->SetFocusedForm(nullptr);
        steps.Run([this] { Perform(CM_DEACTIVATE); });
      }
      steps.Finish();
    }
  } catch (...) {
    FFormState >> fsShowing;
    throw;
  }
  FFormState >> fsShowing;
}

// --- Activation and focus -----------------------------------------------------------------------

void TCustomForm::Activate() {
  FFormState << fsActivated;
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetActive(bool value) {
  FActive = value;
  if (!value) return;
  // Deactivation leaves FActiveControl alone, so the focus returns to the same control; only a
  // form without one looks for a candidate.
  if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
  SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  if (FActiveControl && FActiveControl->CanFocus() && ::SetFocus(FActiveControl->Handle())) return;
  if (HandleAllocated()) ::SetFocus(Handle());
}

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!Visible() || !Enabled())
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (FActiveControl == control) return;
  // A control is accepted only if it lies inside this form and can take the focus. While loading,
  // that ability is not asked for, and nullptr passes at any time.
  if (control && !(control != this && GetParentForm(control) == this &&
                   (ComponentState().Contains(csLoading) || control->CanFocus())))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FActiveControl = control;
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
  bool wasActive = FActive;
  SetActiveControl(control);
  if (!wasActive) SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  // A control being removed must not stay the start of the exit walk in SetFocusedControl, so its
  // parent takes its place.
  if (removing && control->ContainsControl(FFocusedControl)) FFocusedControl = control->Parent();
  if (control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

namespace {
// Counts focus changes, so a focus message can tell that its handler moved the focus on.
int GFocusCount = 0;
}  // namespace

// Returns false when the handler caused another focus change. The caller must then stop, because
// the nested SetFocusedControl has already begun from newer state.
bool TCustomForm::SendFocusMessage(TWinControl* target, UINT message) {
  int count = GFocusCount;
  if (target->HandleAllocated())
    SendMessage(target->Handle(), message, 0, 0);
  else
    target->Perform(message);
  return GFocusCount == count;
}

// Moves the focus from FFocusedControl to the control by way of their common container. From an
// edit in panel A to an edit in panel B, the first edit and A get CM_EXIT, then B and the second
// edit get CM_ENTER; the form, holding both, gets neither.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
  ++GFocusCount;
  FActiveControl = control != this ? control : nullptr;
  if (Screen) Screen->SetActive(control, this);
  // The activation comes first and is not held back by a focus change in progress: a modal form
  // that an OnActivate handler shows hands the focus back while that handler still runs, and the
  // form is activated again then.
  if (Screen && Screen->FocusedForm() != this) {
    if (TCustomForm* previous = Screen->FocusedForm()) {
      Screen->SetFocusedForm(nullptr);
      if (!SendFocusMessage(previous, CM_DEACTIVATE)) return false;
    }
    Screen->SetFocusedForm(this);
    if (!SendFocusMessage(this, CM_ACTIVATE)) return false;
  }
  // A handler that focuses the same control again ends here; the guard below clears the flag on
  // each return after it.
  if (control->ControlState().Contains(csFocusing)) return false;
  control->SetControlState(control->ControlState() << csFocusing);
  struct TClearFocusing {
    TWinControl* Control;
    ~TClearFocusing() { Control->SetControlState(Control->ControlState() >> csFocusing); }
  } clear{control};

  // With no earlier control the walk starts at the form, so nothing is sent CM_EXIT.
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl == control) return true;
  while (FFocusedControl && !FFocusedControl->ContainsControl(control)) {
    TWinControl* leaving = FFocusedControl;
    // FFocusedControl moves on before the message, so a focus change made by the handler starts
    // from the right place.
    FFocusedControl = leaving->Parent();
    if (!SendFocusMessage(leaving, CM_EXIT)) return false;
  }
  while (FFocusedControl != control) {
    // Enters from the outside in: each pass climbs from the target to the child directly under
    // FFocusedControl and goes one level deeper.
    TWinControl* next = control;
    while (next->Parent() != FFocusedControl) next = next->Parent();
    FFocusedControl = next;
    if (!SendFocusMessage(next, CM_ENTER)) return false;
  }
  for (TWinControl* p = control->Parent(); p; p = p->Parent())
    if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(p)) scrolling->AutoScrollInView(control);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
  return true;
}

bool TCustomForm::IsShortCut(TMessage& message) {
  bool handled = false;
  // The form's own handler has the first say; then its components are asked in order until one
  // takes the key.
  if (OnShortCut) OnShortCut(message, handled);
  if (handled) return true;
  TShortCut shortCut = ShortCutFromMessage(message);
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* handler = dynamic_cast<IShortCutHandler*>(Components(i)))
      if (handler->IsShortCut(shortCut)) return true;
  return false;
}

void TCustomForm::CMDialogKey(TMessage& message) {
  // GetKeyState is negative while a key is down, so this part runs only without Alt. Ctrl+Tab goes
  // on to the base class, while an arrow key ends here even when no control is active.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (message.CharCode()) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(
              FActiveControl, message.CharCode() == VK_RIGHT || message.CharCode() == VK_DOWN, false);
          message.Result = 1;
        }
        return;
      default: break;
    }
  }
  TScrollingWinControl::Dispatch(message);
}

// --- Messages -----------------------------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE: SetActive(LOWORD(message.WParam) != WA_INACTIVE); return;
    case WM_SETFOCUS:
      if (FActiveControl && FActiveControl != this && FActiveControl->CanFocus()) {
        SetWindowFocus();
        return;
      }
      TScrollingWinControl::Dispatch(message);
      return;
    case WM_CLOSE: Close(); return;
    case WM_PAINT:
      SetControlState(ControlState() << csCustomPaint);
      try {
        TScrollingWinControl::Dispatch(message);
      } catch (...) {
        SetControlState(ControlState() >> csCustomPaint);
        throw;
      }
      SetControlState(ControlState() >> csCustomPaint);
      return;
    case CM_ACTIVATE: Activate(); return;
    case CM_DEACTIVATE: Deactivate(); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(message); return;
    case CM_DIALOGKEY: CMDialogKey(message); return;
    case WM_NEXTDLGCTL: NextDialogControl(message); return;
    // Free destroys this form, so nothing may touch a member after it.
    case CM_RELEASE: Free(); return;
    case WM_GETMINMAXINFO: {
      // The sizing loop keeps the form inside its constraints.
      TScrollingWinControl::Dispatch(message);
      // The base class answers first and the constraints override it. 0 means no limit: MinWidth
      // 200 with MaxWidth 0 changes only the smallest width.
      auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
      if (!info) return;
      const TSizeConstraints* c = Constraints();
      if (c->MinWidth() > 0) info->ptMinTrackSize.X = c->MinWidth();
      if (c->MinHeight() > 0) info->ptMinTrackSize.Y = c->MinHeight();
      if (c->MaxWidth() > 0) info->ptMaxTrackSize.X = c->MaxWidth();
      if (c->MaxHeight() > 0) info->ptMaxTrackSize.Y = c->MaxHeight();
      return;
    }
    case CM_VISIBLECHANGED:
      // Made visible while it is being made: it shows once it is complete.
      if (FFormState.Contains(fsCreating)) {
        // The wish is kept as fsVisible for AfterConstruction, and FVisible goes back so that the
        // half-made form is not shown.
        if (FVisible) FFormState << fsVisible;
        FVisible = false;
        return;
      }
      TScrollingWinControl::Dispatch(message);
      return;
    default: TScrollingWinControl::Dispatch(message);
  }
}

// A control asks the form to move the focus on: with lParam set, to the control whose window
// wParam names; otherwise to the next tab stop (wParam 0) or the previous one.
void TCustomForm::NextDialogControl(TMessage& message) {
  message.Result = 0;
  if (LOWORD(message.LParam) != 0) {
    TWinControl* control = FindControl(reinterpret_cast<HWND>(message.WParam));
    if (control && GetParentForm(control) == this && control->CanFocus()) control->SetFocus();
    return;
  }
  SelectNext(FActiveControl, message.WParam == 0, true);
}

// --- Task windows -------------------------------------------------------------------------------

std::vector<HWND> DisableTaskWindows(HWND activeWindow) {
  // Windows that are already disabled stay off the list, so EnableTaskWindows does not enable what
  // was disabled before, and nested calls each restore their own set. The active window and those
  // it owns stay usable.
  std::vector<HWND> disabled;
  EnumWindows([&](HWND window) {
    if (window != activeWindow && GetWindow(window, GW_OWNER) != activeWindow &&
        IsWindowVisible(window) && IsWindowEnabled(window))
      disabled.push_back(window);
    return true;
  });
  for (HWND window : disabled) EnableWindow(window, false);
  return disabled;
}

void EnableTaskWindows(const std::vector<HWND>& windows) {
  // A listed window may have been destroyed in the meantime and is then skipped.
  for (HWND window : windows)
    if (IsWindow(window)) EnableWindow(window, true);
}
