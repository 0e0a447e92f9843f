// TCustomForm: closing, and showing modally.
#include "platform/rtl/ExitGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/WindowStyles.h"

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::Release() {
  if (HandleAllocated())
    PostMessage(Handle(), CM_RELEASE);
  else
    Free();
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

namespace {

// The window itself, or for a drop-down, menu or hint the form it pops up over.
HWND FormBeneath(HWND window) {
  while (window && IsPopupStyle(static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)),
                                static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE))))
    window = GetWindow(window, GW_OWNER);
  return window;
}

}  // namespace

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE);
  ReleaseCapture();
  FFormState << fsModal;
  HWND activeBefore = FormBeneath(GetActiveWindow());
  // The form that was active owns the modal form, so the form stays above it. Never a popup
  // open over it: the popup closes as the modal form takes the activation, and would take the
  // modal form with it.
  HWND own = Handle();
  if (activeBefore && activeBefore != own) SetWindowLongPtr(own, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(activeBefore));
  std::vector<HWND> disabled = DisableTaskWindows(own);
  if (Application) Application->ModalStarted();

  // Whatever ends the loop (an answer, the end of the program, an error), the other windows come
  // back and the form goes. Each step runs whatever the handlers of the steps before it raise
  // (OnDeactivate, OnHide, the owner's OnActivate): after an answer the first such error goes on
  // to the caller; after an error that error goes on and theirs are dropped.
  struct TRestore : private TExitGuard {
    TRestore(TCustomForm* form, std::vector<HWND>& disabled, HWND activeBefore)
        : Form(form), Disabled(disabled), ActiveBefore(activeBefore) {}
    ~TRestore() noexcept(false) {
      TEndSteps steps(Unwinding());
      if (Screen && Screen->FocusedForm() == Form) {
        Screen->SetFocusedForm(nullptr);
        steps.Run([this] { Form->Perform(CM_DEACTIVATE); });
      }
      EnableTaskWindows(Disabled);
      steps.Run([this] { Form->Hide(); });
      if (ActiveBefore && IsWindow(ActiveBefore) && IsWindowVisible(ActiveBefore) &&
          GetActiveWindow() != ActiveBefore)
        steps.Run([this] { SetActiveWindow(ActiveBefore); });
      Form->FFormState >> fsModal;
      if (Application) Application->ModalFinished();
      steps.Finish();
    }
    TCustomForm* Form;
    std::vector<HWND>& Disabled;
    HWND ActiveBefore;
  } restore(this, disabled, activeBefore);

  Show();
  FModalResult = mrNone;
  do {
    Application->HandleMessage();
    if (Application->Terminated())
      FModalResult = mrCancel;
    else if (FModalResult != mrNone)
      CloseModal();
  } while (FModalResult == mrNone);
  return FModalResult;
}
