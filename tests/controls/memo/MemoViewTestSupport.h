// A memo on a form of a headless session, the SQL test styler, and ways to look at what it
// paints: the drawing calls of its window, and the pixels the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/memo/AdvMemo.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/memo/SqlTestStyler.h"
#include "tests/support/UiTestSupport.h"

namespace memoview {

class TMemoViewTest : public uitest::TUiTest {
 public:
  TMemoViewTest() {
    Application->CreateForm(Form);
    Form->SetBounds(50, 50, 520, 360);
    Memo = AddMemo(Bounds(10, 10, 400, 300));
    Styler = new TSqlTestStyler(Form);
  }
  TAdvMemo* AddMemo(TRect bounds) {
    auto* memo = new TAdvMemo(Form);
    memo->SetParent(Form);
    memo->SetBoundsRect(bounds);
    return memo;
  }
  void SetText(const std::string& text, TAdvMemo* memo = nullptr) {
    (memo ? memo : Memo)->Lines()->SetTextFromString(S(text));
  }
  // Numbered lines "line 0" .. "line n-1".
  void SetLines(int n, TAdvMemo* memo = nullptr) {
    String text;
    for (int i = 0; i < n; ++i) text += (i ? u"\r\nline " : u"line ") + S(std::to_string(i));
    (memo ? memo : Memo)->Lines()->SetTextFromString(text);
  }
  void Show() {
    if (!Form->Visible()) Form->Show();
    Application->ProcessMessages();
  }
  // Keys and characters through the session's input, to the focused memo.
  void FocusMemo() {
    Show();
    Memo->SetFocus();
    Application->ProcessMessages();
  }
  void PressKey(uint16_t key, bool ctrl = false) {
    if (ctrl) InjectKey(VK_CONTROL, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (ctrl) InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
  }
  void TypeText(const std::string& text) {
    for (char16_t ch : S(text)) InjectChar(ch);
    Application->ProcessMessages();
  }
  // Paints what is invalid now (everything when `all`) and keeps the drawing calls.
  const TDrawingLog& PaintLog(TAdvMemo* memo = nullptr, bool all = true) {
    TAdvMemo* m = memo ? memo : Memo;
    if (!Form->Visible()) Show();  // no message pumping here: it would paint before the log listens
    Log.Clear();
    SetWindowPaintLog(m->Handle(), &Log);
    if (all) m->Invalidate();
    m->Update();
    SetWindowPaintLog(m->Handle(), nullptr);
    return Log;
  }
  // The text rows a paint copied from the line bitmap, by row index.
  std::vector<int> PaintedRows(const TDrawingLog& log, TAdvMemo* memo = nullptr) const {
    TAdvMemo* m = memo ? memo : Memo;
    std::vector<int> rows;
    TRect area = m->TextArea();
    for (const TDrawingCall& call : log.Calls()) {
      if (call.Name != "StretchBlt" || call.Args.size() < 8) continue;
      TRect r = call.ArgRect();
      if (r.Left != area.Left || r.Height() != m->LineHeight()) continue;
      rows.push_back((r.Top - area.Top - 1) / m->LineHeight());
    }
    return rows;
  }
  // The colour the screen shows at a point of the memo (0x00BBGGRR, as TColor).
  TColor PixelAt(int x, int y, TAdvMemo* memo = nullptr) {
    TAdvMemo* m = memo ? memo : Memo;
    Show();
    m->Invalidate();
    Form->Repaint();
    Application->ProcessMessages();
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    TPoint screen = m->ClientToScreen({x, y});
    uint32_t rgb = Script().ShownPixel(Form->Handle(), screen.X - window.Left, screen.Y - window.Top) & 0xFFFFFF;
    return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  }
  // The client point at the middle of a text cell.
  TPoint CellCentre(int column, int row, TAdvMemo* memo = nullptr) const {
    TRect r = (memo ? memo : Memo)->CellRect(column, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  TForm* Form = nullptr;
  TAdvMemo* Memo = nullptr;
  TSqlTestStyler* Styler = nullptr;
  TDrawingLog Log;
};

}  // namespace memoview
