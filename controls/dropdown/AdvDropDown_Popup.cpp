// TDropDownForm: the popup's window, background and frame, bars, activation and sizing.
#include "controls/dropdown/AdvDropDown.h"
#include "platform/rtl/TickCount.h"
#include "platform/win/WindowStyles.h"

using namespace AdvDropDown;

TDropDownForm::TDropDownForm(TComponent* owner) : TForm(owner) {}

TDropDownForm::~TDropDownForm() { Destroying(); }

void TDropDownForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // A tool window that stays on top: the X11 back end shows it unframed, exactly where it is
  // put, and never gives it the X focus.
  params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  if (FOwnerDropDown) {
    if (TCustomForm* form = GetParentForm(FOwnerDropDown)) params.WndParent = form->Handle();
  }
}

void TDropDownForm::AdjustClientRect(TRect& rect) {
  TForm::AdjustClientRect(rect);
  if (!FOwnerDropDown) return;
  InflateRect(rect, -FOwnerDropDown->DropDownBorderWidth, -FOwnerDropDown->DropDownBorderWidth);
}

void TDropDownForm::Paint() {
  TForm::Paint();
  PaintBackground(Canvas());
}

void TDropDownForm::PaintBackground(TCanvas* canvas) {
  if (!FOwnerDropDown || !canvas) return;
  const int border = FOwnerDropDown->DropDownBorderWidth;
  TRect client = ClientRect();
  TRect r = client;
  InflateRect(r, -border, -border);
  const TColor color = FOwnerDropDown->DropDownColor();
  const TColor colorTo = FOwnerDropDown->DropDownColorTo;
  if (color != clNone && colorTo != clNone) {
    DrawGradient(canvas, color, colorTo, true, r, 80);
  } else if (color != clNone) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
  }
  if (border > 0) {
    TRect frame{client.Left + border / 2, client.Top + border / 2, client.Right, client.Bottom};
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetWidth(border);
    canvas->Pen()->SetColor(FOwnerDropDown->DropDownBorderColor);
    canvas->Rectangle(frame);
    canvas->Pen()->SetWidth(1);
  }
}

HWND TDropDownForm::OwnerTopWindow() {
  if (!FOwnerDropDown || !FOwnerDropDown->HandleAllocated()) return nullptr;
  HWND window = GetParent(FOwnerDropDown->Handle());
  if (!window) return nullptr;
  for (HWND up = GetParent(window); up; up = GetParent(up)) window = up;
  return window;
}

void TDropDownForm::UpdateBars() {
  if (!FOwnerDropDown) return;
  auto update = [this](TAdvBar*& bar, TBarAppearance* appearance, bool footer) {
    if (bar) {
      bar->LinkDropDown(FOwnerDropDown);
      bar->RebuildButtons();
      bar->SetVisible(appearance->Visible());
    } else if (appearance->Visible()) {
      bar = footer ? static_cast<TAdvBar*>(new TAdvFooter(this))
                   : static_cast<TAdvBar*>(new TAdvHeader(this));
      bar->SetParent(this);
      bar->SetHeight(appearance->Height);
      bar->LinkDropDown(FOwnerDropDown);
      bar->CreateButtons();
      bar->SetAlign(footer ? alBottom : alTop);
    }
    if (!bar) return;
    bar->OnDrawBackGround = footer ? FOwnerDropDown->OnDrawFooter : FOwnerDropDown->OnDrawHeader;
    bar->OnGetText = footer ? FOwnerDropDown->OnGetFooterText : FOwnerDropDown->OnGetHeaderText;
  };
  TAdvBar* header = FHeaderBar;
  TAdvBar* footer = FFooterBar;
  update(header, FOwnerDropDown->DropDownHeader(), false);
  update(footer, FOwnerDropDown->DropDownFooter(), true);
  FHeaderBar = static_cast<TAdvHeader*>(header);
  FFooterBar = static_cast<TAdvFooter*>(footer);
}

// Whether the window, or a window up its chain of parents and owners, is this popup.
bool TDropDownForm::OwnsWindow(HWND window) {
  if (!HandleAllocated()) return false;
  for (HWND up = window ? GetParent(window) : nullptr; up; up = GetParent(up))
    if (up == Handle()) return true;
  return false;
}

void TDropDownForm::WMActivate(TMessage& message) {
  TForm::Dispatch(message);
  if (LOWORD(message.WParam) != WA_INACTIVE) {
    // The form holding the edit keeps its active caption while the popup has the focus.
    if (HWND top = OwnerTopWindow()) SendMessage(top, WM_NCACTIVATE, 1, 0);
    return;
  }
  if (!Visible()) return;
  DeactivateTime = GetTickCount();
  const auto other = reinterpret_cast<HWND>(message.LParam);
  if (OwnsWindow(other) || ActivationBlocked) return;
  // Another form of the program took over: the form holding the edit, whose caption the popup
  // kept active, is no longer the active one either.
  HWND top = OwnerTopWindow();
  FHandingOver = top && other && other != top;
  if (FHandingOver) SendMessage(top, WM_NCACTIVATE, 0, message.LParam);
  // A box that came over the form (it disabled the form first) is nothing the person chose:
  // whatever the popup shows goes back, as Esc would have it.
  const bool boxCame = top && !IsWindowEnabled(top);
  if (FOwnerDropDown)
    FOwnerDropDown->HideDropDown(DeactivateCancels || boxCame);
  else
    Hide();
  FHandingOver = false;
}

void TDropDownForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE: WMActivate(message); return;
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; return;
    case WM_NCHITTEST: {
      TPoint p = ScreenToClient(LParamToPoint(message.LParam));
      message.Result =
          CornerSizing && p.X > Width() - 10 && p.Y > Height() - 10 ? HTBOTTOMRIGHT : HTNOWHERE;
      // A point inside answers the client area, so clicks reach the controls.
      if (message.Result == HTNOWHERE && PtInRect(ClientRect(), p)) message.Result = HTCLIENT;
      return;
    }
    case WM_SIZING:
      TForm::Dispatch(message);
      if (OnSizing) OnSizing(this);
      return;
    case WM_SIZE:
      TForm::Dispatch(message);
      Invalidate();
      return;
    default: TForm::Dispatch(message);
  }
}
