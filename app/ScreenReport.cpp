/*
 * Answers requests for the texts on screen from a timer. When a tick finds the request file,
 * AnswerAsk lets ReportForm add the lines of each visible form to one string and then writes it
 * out. ReportForm hangs a log on each showing window, forces a repaint, takes the logs off and
 * turns the recorded calls into lines.
 */
#include "app/ScreenReport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/GdiConst.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

namespace {

// Parents come before their children, and a window that is not showing or has no handle cuts off
// everything inside it.
void AddShowingWindows(TWinControl* control, std::vector<TWinControl*>& windows) {
  if (!control->Showing() || !control->HandleAllocated()) return;
  windows.push_back(control);
  for (int i = 0; i < control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i)))
      AddShowingWindows(child, windows);
}

// Works on UTF-8 bytes: those of a multi-byte character are all 0x80 or above, so they cannot
// match these cases.
std::string Escaped(const String& text) {
  std::string out;
  for (char c : UTF8Encode(text)) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// The rectangle of a text call in its window: DrawText's own, ExtTextOut's point with the right
// and bottom of its clip rectangle, TextOut's point.
TRect TextRect(const TDrawingCall& call) {
  const auto& a = call.Args;
  if (call.Name == "DrawText" && a.size() >= 4) return {a[0], a[1], a[2], a[3]};
  if (a.size() >= 6) return {a[0], a[1], a[4], a[5]};
  if (a.size() >= 2) return {a[0], a[1], a[0], a[1]};
  return {};
}

void ReportForm(TCustomForm* form, std::string& out) {
  std::vector<TWinControl*> windows;
  AddShowingWindows(form, windows);
  // The windows are given raw pointers to these logs, so each log has its own allocation that
  // stays put while the vector grows.
  std::vector<std::unique_ptr<TDrawingLog>> logs;
  std::vector<bool> buffered;
  for (TWinControl* window : windows) {
    logs.push_back(std::make_unique<TDrawingLog>());
    buffered.push_back(window->DoubleBuffered());
    window->SetDoubleBuffered(false);
    SetWindowPaintLog(window->Handle(), logs.back().get());
  }
  // RDW_UPDATENOW paints before the call returns, so the logs are filled by the time the loop
  // below detaches them.
  RedrawWindow(form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  for (size_t i = 0; i < windows.size(); ++i) {
    SetWindowPaintLog(windows[i]->Handle(), nullptr);
    windows[i]->SetDoubleBuffered(buffered[i]);
  }
  const std::string caption = Escaped(form->Caption());
  const TPoint origin = form->ClientOrigin();
  for (size_t i = 0; i < windows.size(); ++i) {
    const TPoint at = windows[i]->ClientOrigin();
    for (const TDrawingCall& call : logs[i]->Calls()) {
      // A DT_CALCRECT call only measures its text and draws nothing.
      if (call.Text.empty() || (call.Name == "DrawText" && (call.Flags & DT_CALCRECT))) continue;
      TRect r = TextRect(call);
      // A text at 5, 5 in a window whose client area starts 10 right of and 30 below the form's is
      // reported at 15, 35.
      OffsetRect(r, at.X - origin.X, at.Y - origin.Y);
      // Red sits in the lowest byte, so 0x00112233 is written as 332211.
      const uint32_t c = call.TextColor;
      char colour[8];
      std::snprintf(colour, sizeof colour, "%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF,
                    (c >> 16) & 0xFF);
      out += caption + '\t' + std::to_string(r.Left) + '\t' + std::to_string(r.Top) + '\t' +
             std::to_string(r.Right) + '\t' + std::to_string(r.Bottom) + '\t' + colour + '\t' +
             Escaped(call.Text) + '\n';
    }
  }
}

void AnswerAsk(const std::string& path) {
  const std::string ask = path + ".ask";
  std::error_code error;
  if (!std::filesystem::exists(ask, error)) return;
  std::string report;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    if (form->Visible() && form->HandleAllocated()) ReportForm(form, report);
  }
  // The report is written under another name and renamed into place, so that a reader does not
  // meet half a file. The inner block closes the stream before the rename, and the request is
  // removed last.
  const std::string written = path + ".tmp";
  {
    std::ofstream file(written, std::ios::binary | std::ios::trunc);
    file << report;
  }
  std::filesystem::rename(written, path, error);
  std::filesystem::remove(ask, error);
}

}  // namespace

void StartScreenReport(TComponent* owner) {
  const char* path = std::getenv("ASSOC_SCREEN_REPORT");
  if (!path || !*path) return;
  auto* timer = new TTimer(owner);
  timer->SetInterval(100);
  timer->SetOnTimer([file = std::string(path)](TObject*) { AnswerAsk(file); });
}
