/*
 * Works out where a window's caption, close box, scroll bars and size grip lie, and uses that
 * geometry for both hit testing and painting. NonClientLayout computes window-relative rectangles
 * from the styles and size, and NonClientHitTest, GetCloseBoxRect and PaintNonClient each call it
 * afresh, so what is drawn and what reacts to the mouse agree. ScrollBarParts divides a bar into
 * arrows, track and thumb, which ScrollBarPartAt maps to scroll requests. The client area itself
 * comes from the window's stored Client rectangle in hit testing and painting.
 */
#include "platform/win/NonClient.h"

#include <algorithm>

#include "platform/win/ScrollBarLook.h"
#include "platform/win/WindowSystem.h"

// Parts that the styles do not ask for keep their default rectangle, which callers test with
// IsRectEmpty. For a sizing window 200 wide with caption and system menu, the caption is {4, 4,
// 196, 23} and the close box {178, 6, 194, 21}.
TNonClientLayout NonClientLayout(DWORD style, DWORD exStyle, int width, int height) {
  TNonClientLayout layout;
  TRect insets = FrameInsets(style, exStyle);
  bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  int captionHeight = (style & WS_CAPTION) == WS_CAPTION
                          ? GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION)
                          : 0;
  if (captionHeight) {
    int border = insets.Left;
    layout.Caption = {border, border, width - border, border + captionHeight};
    if (style & WS_SYSMENU) {
      int boxWidth = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
      layout.CloseBox = {layout.Caption.Right - 2 - boxWidth, layout.Caption.Top + 2,
                         layout.Caption.Right - 2, layout.Caption.Bottom - 2};
    }
  }
  TRect client{insets.Left, insets.Top, width - insets.Right, height - insets.Bottom};
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  bool vertical = (style & WS_VSCROLL) != 0;
  bool horizontal = (style & WS_HSCROLL) != 0;
  if (vertical) client.Right -= bar;
  if (horizontal) client.Bottom -= bar;
  // A window smaller than its frame and bars would give an inverted client, so it is clamped to
  // zero size. This comes before the bars are placed, because they are laid against the client's
  // right and bottom edges.
  client.Right = std::max(client.Right, client.Left);
  client.Bottom = std::max(client.Bottom, client.Top);
  if (vertical) layout.VScroll = {client.Right, client.Top, client.Right + bar, client.Bottom};
  if (horizontal) layout.HScroll = {client.Left, client.Bottom, client.Right, client.Bottom + bar};
  if (vertical && horizontal)
    layout.SizeGrip = {client.Right, client.Bottom, client.Right + bar, client.Bottom + bar};
  layout.Client = client;
  return layout;
}

TRect GetCloseBoxRect(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window) return {};
  TNonClientLayout layout =
      NonClientLayout(window->Style, window->ExStyle, window->Width(), window->Height());
  if (IsRectEmpty(layout.CloseBox)) return {};
  TRect screen = ScreenRectOf(window);
  OffsetRect(layout.CloseBox, screen.Left, screen.Top);
  return layout.CloseBox;
}

// Takes a screen point. The stored client is tested before the computed layout, so a window whose
// client fills it answers HTCLIENT throughout, whatever its styles say.
LRESULT NonClientHitTest(TWindow* window, TPoint screen) {
  TRect outer = ScreenRectOf(window);
  if (!PtInRect(outer, screen)) return HTNOWHERE;
  TPoint p{screen.X - outer.Left, screen.Y - outer.Top};
  if (PtInRect(window->Client, p)) return HTCLIENT;
  TNonClientLayout layout =
      NonClientLayout(window->Style, window->ExStyle, window->Width(), window->Height());
  if (PtInRect(layout.VScroll, p)) return HTVSCROLL;
  if (PtInRect(layout.HScroll, p)) return HTHSCROLL;
  if (PtInRect(layout.SizeGrip, p)) return HTGROWBOX;
  if (PtInRect(layout.CloseBox, p)) return HTCLOSE;
  if (PtInRect(layout.Caption, p)) return HTCAPTION;
  if (!(window->Style & WS_THICKFRAME)) return HTBORDER;
  int corner = GetSystemMetrics(SM_CYCAPTION);
  bool left = p.X < window->Client.Left, right = p.X >= window->Width() - window->Client.Left;
  // Client.Left serves as the border thickness on all four sides, because Client.Top also includes
  // the caption height.
  bool top = p.Y < window->Client.Left, bottom = p.Y >= window->Height() - window->Client.Left;
  bool nearLeft = p.X < corner, nearRight = p.X >= window->Width() - corner;
  bool nearTop = p.Y < corner, nearBottom = p.Y >= window->Height() - corner;
  // Corners reach one caption height, 19 pixels, along each edge so that they are easy to grab. On
  // a sizing window with a 4-pixel border, (10, 1) is HTTOPLEFT and (100, 1) is HTTOP. They must
  // be tested before the plain edges, which would otherwise claim the same points.
  if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
  if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
  if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
  if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  return HTBORDER;
}

// The position is a parameter of its own so that PaintScrollBar can show a dragged thumb at
// TrackPos. An unusable bar, or one whose track is shorter than 17 pixels, gets arrows and a track
// but an empty thumb.
TScrollBarParts ScrollBarParts(const TRect& area, const TScrollBarState& state, bool vertical,
                               int pos) {
  TScrollBarParts parts;
  if (IsRectEmpty(area)) return parts;
  int size = GetSystemMetrics(SM_CXVSCROLL);
  // A bar shorter than two arrows shares its length between them.
  int arrow = std::min(size, (vertical ? area.Height() : area.Width()) / 2);
  parts.First = vertical ? TRect{area.Left, area.Top, area.Right, area.Top + arrow}
                         : TRect{area.Left, area.Top, area.Left + arrow, area.Bottom};
  parts.Last = vertical ? TRect{area.Left, area.Bottom - arrow, area.Right, area.Bottom}
                        : TRect{area.Right - arrow, area.Top, area.Right, area.Bottom};
  parts.Track = vertical ? TRect{area.Left, parts.First.Bottom, area.Right, parts.Last.Top}
                         : TRect{parts.First.Right, area.Top, parts.Last.Left, area.Bottom};
  int length = vertical ? parts.Track.Height() : parts.Track.Width();
  long long range = static_cast<long long>(state.Max) - state.Min + 1;
  if (!ScrollBarUsable(state) || length < size) return parts;
  long long page = state.Page ? state.Page : 1;
  // The thumb takes the page's share of the track, but at least 8 pixels. With a track of 200, a
  // range of 0 to 99 and a page of 10, it is 200 * 10 / 100 = 20 long.
  int thumb = std::max(size / 2, static_cast<int>(length * page / range));
  thumb = std::min(thumb, length);
  // The position can take movable + 1 values. ScrollBarUsable has ensured that the page is smaller
  // than the range, so movable is at least 1 and the division below is defined. Continuing the
  // example, position 45 of 90 gives an offset of 180 * 45 / 90 = 90.
  long long movable = range - page;
  long long along = std::clamp<long long>(static_cast<long long>(pos) - state.Min, 0, movable);
  int offset = static_cast<int>((length - thumb) * along / movable);
  parts.Thumb = vertical ? TRect{parts.Track.Left, parts.Track.Top + offset, parts.Track.Right,
                                 parts.Track.Top + offset + thumb}
                         : TRect{parts.Track.Left + offset, parts.Track.Top,
                                 parts.Track.Left + offset + thumb, parts.Track.Bottom};
  return parts;
}

int ScrollBarPartAt(const TScrollBarParts& parts, TPoint p, bool vertical) {
  if (PtInRect(parts.First, p)) return SB_LINEUP;
  if (PtInRect(parts.Last, p)) return SB_LINEDOWN;
  // The answer is -1 for no part, since 0 is already SB_LINEUP. A track without a thumb also gives
  // -1, as there is no before or after to page towards.
  if (!PtInRect(parts.Track, p) || IsRectEmpty(parts.Thumb)) return -1;
  if (PtInRect(parts.Thumb, p)) return SB_THUMBTRACK;
  bool before = vertical ? p.Y < parts.Thumb.Top : p.X < parts.Thumb.Left;
  return before ? SB_PAGEUP : SB_PAGEDOWN;
}

// A page that covers the whole range leaves nothing to scroll: for 0 to 99, a page of 99 is usable
// and 100 is not. Max > Min is checked first, so the cast to unsigned sees a positive difference.
bool ScrollBarUsable(const TScrollBarState& state) {
  return state.Enabled && state.Max > state.Min &&
         (state.Page == 0 || state.Page <= static_cast<UINT>(state.Max - state.Min));
}

namespace {

void PaintScrollBar(HDC dc, HWND handle, const TRect& area, const TScrollBarState& state,
                    int bar) {
  if (IsRectEmpty(area)) return;
  bool vertical = bar == SB_VERT;
  int pressed = PressedScrollBarPart(handle, bar);
  int pos = pressed == SB_THUMBTRACK ? state.TrackPos : state.Pos;
  DrawScrollBar(dc, ScrollBarParts(area, state, vertical, pos), vertical, state.Enabled, pressed);
}

}  // namespace

void PaintNonClient(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window) return;
  TRect whole{0, 0, window->Width(), window->Height()};
  if (EqualRect(window->Client, whole)) return;
  TNonClientLayout layout =
      NonClientLayout(window->Style, window->ExStyle, window->Width(), window->Height());
  HDC dc = GetWindowDC(handle);
  // The frame fill below covers the whole window rectangle, so the client is cut out of the clip
  // region first to keep its contents.
  ExcludeClipRect(dc, window->Client.Left, window->Client.Top, window->Client.Right,
                  window->Client.Bottom);
  TRect insets = FrameInsets(window->Style, window->ExStyle);
  TRect frame = whole;
  if (insets.Left >= 2 && (window->Style & (WS_DLGFRAME | WS_THICKFRAME))) {
    FillRect(dc, whole, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, frame, EDGE_RAISED, BF_RECT);
  } else if (window->Style & WS_BORDER) {
    FrameRect(dc, whole, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (window->ExStyle & WS_EX_CLIENTEDGE) {
    TRect edge = window->Client;
    // The sunken edge encloses the scroll bars along with the client. Growing by 2 puts it in the
    // two pixels that FrameInsets adds for WS_EX_CLIENTEDGE.
    edge.Right = std::max(edge.Right, layout.VScroll.Right);
    edge.Bottom = std::max(edge.Bottom, layout.HScroll.Bottom);
    InflateRect(edge, 2, 2);
    DrawEdge(dc, edge, EDGE_SUNKEN, BF_RECT);
  }
  if (!IsRectEmpty(layout.Caption)) {
    FillRect(dc, layout.Caption,
             GetSysColorBrush(window->NcActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(window->NcActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TRect text = layout.Caption;
    text.Left += 4;
    // The title stops 2 pixels short of the close box, and a longer one ends in an ellipsis.
    if (!IsRectEmpty(layout.CloseBox)) text.Right = layout.CloseBox.Left - 2;
    DrawText(dc, window->Text, text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    if (!IsRectEmpty(layout.CloseBox)) {
      TRect box = layout.CloseBox;
      DrawFrameControl(dc, box, DFC_CAPTION,
                       DFCS_CAPTIONCLOSE | (window->PressedHit == HTCLOSE ? DFCS_PUSHED : 0));
    }
  }
  // The bars come after the frame, whose face-coloured fill would otherwise cover them.
  PaintScrollBar(dc, handle, layout.VScroll, window->Scroll[SB_VERT], SB_VERT);
  PaintScrollBar(dc, handle, layout.HScroll, window->Scroll[SB_HORZ], SB_HORZ);
  if (!IsRectEmpty(layout.SizeGrip)) FillRect(dc, layout.SizeGrip, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(handle, dc);
}
