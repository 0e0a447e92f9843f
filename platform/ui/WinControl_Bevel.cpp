// The bevel of a windowed control: with a kind other than bkNone, each chosen side of the
// non-client area grows by the width of the inner and the outer edge, and the edges are drawn
// there round the client area. The frame and the scroll bars are the window's own and stay
// outside it.
#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"

namespace {

uint32_t InnerEdge(TBevelCut cut) {
  if (cut == bvLowered) return BDR_SUNKENINNER;
  return cut == bvRaised ? BDR_RAISEDINNER : 0;
}

uint32_t OuterEdge(TBevelCut cut) {
  if (cut == bvLowered) return BDR_SUNKENOUTER;
  return cut == bvRaised ? BDR_RAISEDOUTER : 0;
}

uint32_t SideFlags(TBevelEdges edges) {
  uint32_t flags = 0;
  if (edges.Contains(beLeft)) flags |= BF_LEFT;
  if (edges.Contains(beTop)) flags |= BF_TOP;
  if (edges.Contains(beRight)) flags |= BF_RIGHT;
  if (edges.Contains(beBottom)) flags |= BF_BOTTOM;
  return flags;
}

uint32_t KindFlags(TBevelKind kind) {
  if (kind == bkSoft) return BF_SOFT;
  return kind == bkFlat ? BF_FLAT : 0;
}

}  // namespace

void TWinControl::SetBevelKind(TBevelKind value) {
  if (FBevelKind == value) return;
  FBevelKind = value;
  BevelChanged();
}

void TWinControl::SetBevelEdges(TBevelEdges value) {
  if (FBevelEdges == value) return;
  FBevelEdges = value;
  BevelChanged();
}

void TWinControl::SetBevelInner(TBevelCut value) {
  if (FBevelInner == value) return;
  FBevelInner = value;
  BevelChanged();
}

void TWinControl::SetBevelOuter(TBevelCut value) {
  if (FBevelOuter == value) return;
  FBevelOuter = value;
  BevelChanged();
}

void TWinControl::SetBevelWidth(int value) {
  if (value < 1) value = 1;
  if (FBevelWidth == value) return;
  FBevelWidth = value;
  BevelChanged();
}

int TWinControl::BevelEdgeSize() const {
  if (FBevelKind == bkNone) return 0;
  int size = 0;
  if (FBevelInner != bvNone) size += FBevelWidth;
  if (FBevelOuter != bvNone) size += FBevelWidth;
  return size;
}

void TWinControl::BevelChanged() {
  if (!FHandle) return;
  // The window works its client area out again and paints its frame anew; a client area of
  // another size brings WM_SIZE, which lays the children out again.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

void TWinControl::WMNCCalcSize(TMessage& message) {
  TControl::Dispatch(message);
  const int size = BevelEdgeSize();
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam);
  if (size == 0 || params == nullptr) return;
  TRect& client = params->rgrc[0];
  if (FBevelEdges.Contains(beLeft)) client.Left += size;
  if (FBevelEdges.Contains(beTop)) client.Top += size;
  if (FBevelEdges.Contains(beRight)) client.Right -= size;
  if (FBevelEdges.Contains(beBottom)) client.Bottom -= size;
  if (client.Right < client.Left) client.Right = client.Left;
  if (client.Bottom < client.Top) client.Bottom = client.Top;
}

void TWinControl::WMNCPaint(TMessage& message) {
  TControl::Dispatch(message);
  const int size = BevelEdgeSize();
  if (size == 0 || !FHandle) return;
  // The client area in the window's own coordinates, and the ring of the bevel round it.
  TRect window;
  GetWindowRect(FHandle, &window);
  TPoint origin{0, 0};
  MapWindowPoints(FHandle, nullptr, &origin, 1);
  TRect client = ClientRect();
  OffsetRect(client, origin.X - window.Left, origin.Y - window.Top);
  TRect ring = client;
  if (FBevelEdges.Contains(beLeft)) ring.Left -= size;
  if (FBevelEdges.Contains(beTop)) ring.Top -= size;
  if (FBevelEdges.Contains(beRight)) ring.Right += size;
  if (FBevelEdges.Contains(beBottom)) ring.Bottom += size;
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  SaveDC(dc);
  ExcludeClipRect(dc, client.Left, client.Top, client.Right, client.Bottom);
  // One pixel of the outer cut, then one of the inner; a wider bevel shows the control's own
  // colour between them and the client area.
  DrawEdge(dc, ring, OuterEdge(FBevelOuter) | InnerEdge(FBevelInner),
           SideFlags(FBevelEdges) | KindFlags(FBevelKind) | BF_ADJUST);
  if (FBrush) FillRect(dc, ring, FBrush->Handle());
  RestoreDC(dc, -1);
  ReleaseDC(FHandle, dc);
}
