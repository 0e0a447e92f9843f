// The focus frame: a translucent glowing ring, in a layered top-level window, round the cell being
// edited. It lives outside the grid's window, so it follows the form through the window-move
// observer while it shows.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/widgets/NoActiveForm.h"
#include "controls/common/AdvUtil.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/win/WindowPosObserver.h"
#include "platform/win/WindowStyles.h"

namespace {

// The ring reaches this far outside the cell on each side.
constexpr int kFrameInset = 4;

// Shows a mask as the window's per-pixel alpha picture at the window's own place.
void ApplyAlphaMask(HWND window, TGridAlphaMask& mask) {
  if (mask.Height() == 0) return;
  SetWindowLongPtr(window, GWL_EXSTYLE, GetWindowLongPtr(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetWindowPos(window, nullptr, 0, 0, mask.Width(), mask.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  TRect bounds;
  GetWindowRect(window, &bounds);
  TPoint at = bounds.TopLeft(), source{0, 0};
  TSize size{mask.Width(), mask.Height()};
  BLENDFUNCTION blend;
  blend.SourceConstantAlpha = static_cast<BYTE>(mask.Opacity());
  blend.AlphaFormat = AC_SRC_ALPHA;
  HDC screen = GetDC(nullptr);
  AdvUtil::CallUpdateLayeredWindow(window, screen, &at, &size, mask.Canvas()->Handle(), &source,
                                   0, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
}

}  // namespace

void TZozIvozedOrer::ShowFocusHelper(TRect client) {
  if (!FFocusWindow || !HandleAllocated() || IsDestroyingGrid()) return;
  const int w = client.Width() + kGlowMargin, h = client.Height() + kGlowMargin;
  HWND frame = FFocusWindow->Handle();
  ShowWindow(frame, SW_HIDE);
  SetWindowPos(frame, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  TBitmap ring;
  MakeBlurredRoundRect(&ring, w, h, kGlowPenWidth, kGlowCorner, kGlowRadius);
  TBitmap colour;
  colour.SetPixelFormat(pf24bit);
  colour.SetSize(w, h);
  colour.Canvas()->Brush()->SetColor(kGlowColor);
  colour.Canvas()->FillRect(Rect(0, 0, w, h));
  TGridAlphaMask mask;
  mask.LoadFromBitmaps(&ring, &colour);
  mask.SetOpacity(kGlowOpacity);
  ApplyAlphaMask(frame, mask);

  // Only the ring stays: the cell's own area is cut out, so clicks and paint reach the editor.
  HRGN region = CreateRectRgn(0, 0, w, h);
  HRGN cell = CreateRectRgn(kFrameInset, kFrameInset, kFrameInset + client.Width(),
                            kFrameInset + client.Height());
  CombineRgn(region, region, cell, RGN_XOR);
  DeleteObject(cell);
  SetWindowRgn(frame, region, false);

  const TPoint topLeft = ClientToScreen(client.TopLeft());
  SetWindowPos(frame, nullptr, topLeft.X - kFrameInset, topLeft.Y - kFrameInset, w, h,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FFocusFrameShown = true;
  if (FWindowPosObserver == 0) {
    FWindowPosObserver = AddWindowPosObserver([this](HWND window, const WINDOWPOS&) {
      // The form (or a parent between it and the grid) moved; the frame's own moves do not count.
      if (!FFocusFrameShown || !HandleAllocated() || !FFocusWindow) return;
      if (window == FFocusWindow->Handle()) return;
      if (IsChild(window, Handle())) MoveFocusHelper();
    });
  }
}

void TZozIvozedOrer::MoveFocusHelper() {
  if (!FFocusWindow || !HandleAllocated()) return;
  const TRect cell = GetMergedCellRect(Col(), Row());
  const TPoint topLeft = ClientToScreen(cell.TopLeft());
  MoveWindow(FFocusWindow->Handle(), topLeft.X - kFrameInset, topLeft.Y - kFrameInset,
             cell.Width() + kGlowMargin, cell.Height() + kGlowMargin, true);
}

void TZozIvozedOrer::HideFocusHelper() {
  FFocusFrameShown = false;
  RemoveWindowPosObserver(FWindowPosObserver);
  FWindowPosObserver = 0;
  if (FFocusWindow && FFocusWindow->HandleAllocated())
    ShowWindow(FFocusWindow->Handle(), SW_HIDE);
}

// --- The form that never activates ---------------------------------------------------------------

void TNoActiveForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  params.WindowClass.style |= CS_SAVEBITS;
}

void TNoActiveForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      TForm::Dispatch(message);
      message.Result = 1;
      return;
    case WM_MOUSEACTIVATE:
      message.Result = MA_NOACTIVATE;
      return;
    default:
      TForm::Dispatch(message);
  }
}
