// What a window draws, laid out as the screen lays it out: the DrawText calls of one whole paint,
// and the lines each call's text takes in its rectangle, measured with the font it is drawn with.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/gdi/TextLayout.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Controls.h"
#include "platform/win/WinApi.h"

namespace apptest {

// Measures as the screen does, with the font the control draws with.
class TFontMeasure : public TTextMeasure {
 public:
  explicit TFontMeasure(TFont* font) : FDc(CreateCompatibleDC(nullptr)) {
    FOld = SelectObject(FDc, font->Handle());
    GetTextMetrics(FDc, &FMetrics);
  }
  ~TFontMeasure() override {
    SelectObject(FDc, FOld);
    DeleteDC(FDc);
  }
  int Width(std::u16string_view text) override {
    TSize size{};
    GetTextExtentPoint32(FDc, text, &size);
    return size.cx;
  }
  int LineHeight() override { return FMetrics.tmHeight; }
  int AveCharWidth() override { return FMetrics.tmAveCharWidth; }

 private:
  HDC FDc;
  HGDIOBJ FOld;
  TEXTMETRICW FMetrics;
};

// What a window draws when it paints itself whole now: its DrawText calls (measuring left out).
inline std::vector<TDrawingCall> TextsDrawn(TWinControl* window) {
  TDrawingLog log;
  SetWindowPaintLog(window->Handle(), &log);
  RedrawWindow(window->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SetWindowPaintLog(window->Handle(), nullptr);
  std::vector<TDrawingCall> calls;
  for (const TDrawingCall& call : log.Named("DrawText"))
    if (!(call.Flags & DT_CALCRECT)) calls.push_back(call);
  return calls;
}

// How a DrawText call lays its text out in its rectangle: each line with whether it lies wholly
// inside the rectangle's height.
struct TShownLine {
  std::string Text;
  bool Inside;
};
inline std::vector<TShownLine> LaidOut(const TDrawingCall& call, TFont* font) {
  TFontMeasure measure(font);
  TTextLayoutFormat format;
  format.Flags = call.Flags;
  const TRect rect = call.ArgRect();
  std::vector<TShownLine> lines;
  for (const TTextLine& line : LayoutText(call.Text, rect, format, measure).Lines) {
    std::string text;
    for (const TTextRun& run : line.Runs) text += UTF8Encode(run.Text);
    lines.push_back({text, line.Y + measure.LineHeight() <= rect.Bottom});
  }
  return lines;
}

}  // namespace apptest
