// The button and text layout the grid's edit editors share.
#include "controls/common/AsgEditLayout.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"

namespace AsgEditLayout {

namespace {

// The system edit's sunken border.
constexpr int kEdge = 2;

// Puts the previous font back before returning, so the measured font is not left selected when
// MinHeight deletes the context.
int FontHeight(HDC dc, HGDIOBJ font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics;
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  return metrics.tmHeight;
}

}  // namespace

int EdgeOffset(TCustomEdit* edit) { return edit->BorderStyle() == bsNone ? 0 : kEdge; }

int InnerWidth(TCustomEdit* edit) { return edit->ClientWidth() - 2 * EdgeOffset(edit); }

int InnerHeight(TCustomEdit* edit) { return edit->ClientHeight() - 2 * EdgeOffset(edit); }

int MinHeight(TCustomEdit* edit) {
  HDC dc = CreateCompatibleDC(nullptr);
  int system = FontHeight(dc, GetStockObject(SYSTEM_FONT));
  int own = FontHeight(dc, edit->Font()->Handle());
  DeleteDC(dc);
  // With heights of 16 for the edit's font and 13 for the system font this gives 16 + 13 / 4 = 19,
  // the quarter being rounded down.
  return own + std::min(system, own) / 4;
}

void PlaceButton(TCustomEdit* edit, TWinControl* button, bool ctl3D) {
  const int edge = EdgeOffset(edit);
  const int w = button->Width();
  if (ctl3D) {
    // For a bordered edit with a client width of 100 and a button 16 wide, the button starts at 2
    // + 100 - 16 - 5 = 81 and ends three pixels before the client's right side.
    int d = edit->BorderStyle() == bsNone ? 1 : 5;
    button->SetBounds(edge + edit->ClientWidth() - w - d, edge, w, edit->ClientHeight() - d);
  } else {
    // Flat: the button meets the edge, one pixel below the top.
    button->SetBounds(edit->ClientWidth() - edge - w, edge + 1, w,
                      edit->ClientHeight() - 2 * edge - 3);
  }
}

void SetFormattingRect(TCustomEdit* edit, int left, int top, int right, int bottom) {
  // The rectangle is not remembered, so it has to be set again once the window exists.
  if (!edit->HandleAllocated()) return;
  const int edge = EdgeOffset(edit);
  TRect r{left + edge, top + edge, right + edge, bottom + edge};
  edit->Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

}  // namespace AsgEditLayout
