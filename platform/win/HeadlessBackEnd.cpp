/*
 * Runs a window session with no display, on a scripted clock. Steps wait in FSteps and a message
 * loop drives them: WaitForInput, called when the loop is idle, runs the front action or moves
 * FNow through the front time step, while PollInput runs an action early once the clock has passed
 * the moment it came to the front. FAdvancing marks a time step in progress, which stays at the
 * front until EndAdvance removes it. Windows register themselves in FWindows so that their pixels
 * can be read back.
 */
#include "platform/win/HeadlessBackEnd.h"

#include <cairo.h>

#include <algorithm>

#include "platform/rtl/TickCount.h"
#include "platform/win/DropShadow.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

class THeadlessWindow : public TNativeWindow {
 public:
  THeadlessWindow(THeadlessBackEnd& backEnd, HWND window, const TRect& bounds)
      : FBackEnd(backEnd), FWindow(window) {
    SetBounds(bounds);
    FBackEnd.FWindows[window] = this;
  }
  // Leaving FWindows keeps ShownPixel from finding a dead window; the back end must outlive its
  // windows.
  ~THeadlessWindow() override {
    FBackEnd.FWindows.erase(FWindow);
    if (FSurface) cairo_surface_destroy(FSurface);
  }

  // Only a change of size makes a new surface, so a move keeps the pixels. Sizes below 1 become 1,
  // and a pointer from Surface() is not to be kept across a resize.
  void SetBounds(const TRect& screenRect) override {
    int width = std::max(screenRect.Width(), 1);
    int height = std::max(screenRect.Height(), 1);
    if (!FSurface || width != FWidth || height != FHeight) {
      if (FSurface) cairo_surface_destroy(FSurface);
      FSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
      FWidth = width;
      FHeight = height;
    }
  }
  void SetVisible(bool) override {}
  void SetTitle(const String&) override {}
  cairo_surface_t* Surface() override { return FSurface; }
  void Present(const TRect&) override { cairo_surface_flush(FSurface); }
  void SetLayeredLook(const TLayeredLook& look) override { FLook = look; }

  uint32_t ShownPixel(int x, int y) const { return LayeredShownPixel(FLook, FSurface, x, y); }

 private:
  THeadlessBackEnd& FBackEnd;
  HWND FWindow;
  cairo_surface_t* FSurface = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  TLayeredLook FLook;
};

std::unique_ptr<TNativeWindow> THeadlessBackEnd::CreateNativeWindow(HWND window,
                                                                    const TRect& rect) {
  return std::make_unique<THeadlessWindow>(*this, window, rect);
}

uint32_t THeadlessBackEnd::ShownPixel(HWND window, int x, int y) const {
  auto it = FWindows.find(window);
  return it == FWindows.end() ? 0 : it->second->ShownPixel(x, y);
}

uint32_t THeadlessBackEnd::ScreenPixel(TPoint screen) const {
  uint32_t rgb = 0;
  ComposedScreenPixel(nullptr, screen, rgb);
  return rgb;
}

bool THeadlessBackEnd::OpenUrl(const String& url) {
  FOpenedUrls.push_back(url);
  return true;
}

void THeadlessBackEnd::Then(std::function<void()> step) {
  // An empty queue makes this step the front one at once, so its arrival time is now.
  if (FSteps.empty()) FFrontCame = FNow;
  FSteps.push_back({std::move(step), 0});
}

void THeadlessBackEnd::AdvanceBy(uint64_t milliseconds) { FSteps.push_back({nullptr, milliseconds}); }

// With the clock at 100000 and a step of 500, a timer due at 100200 stops the clock there; the
// next wait goes on, at most to 100500, where the step ends.
void THeadlessBackEnd::MoveClock(uint64_t deadline) {
  // A deadline that has passed belongs to a timer the waiting loop does not take (it filters
  // its messages): time goes on to the step's end. A Sleep may already have passed it: the clock
  // never goes back.
  uint64_t next = deadline > FNow ? std::min(deadline, FAdvanceTarget) : FAdvanceTarget;
  FNow = std::max(FNow, next);
  if (FNow >= FAdvanceTarget) EndAdvance(FAdvanceTarget);
}

// The next step came when this one was due to end, even if a Sleep carried the clock further;
// PollInput then sees it as late and runs it.
void THeadlessBackEnd::EndAdvance(uint64_t at) {
  FAdvancing = false;
  FSteps.pop_front();
  FFrontCame = at;
}

// The step leaves the queue before it runs, as its action may add steps or enter a loop that runs
// the next ones.
void THeadlessBackEnd::RunFrontStep() {
  std::function<void()> action = std::move(FSteps.front().Action);
  FSteps.pop_front();
  FFrontCame = FNow;
  action();
}

void THeadlessBackEnd::PollInput() {
  // A sleeping handler may carry the clock past the end of a step that lets time pass.
  if (FAdvancing && FNow >= FAdvanceTarget) EndAdvance(FAdvanceTarget);
  if (FAdvancing || FSteps.empty() || !FSteps.front().Action || FNow <= FFrontCame) return;
  RunFrontStep();
}

void THeadlessBackEnd::WaitForInput(uint64_t deadline) {
  if (FAdvancing) {
    MoveClock(deadline);
    return;
  }
  if (FSteps.empty())
    throw EScriptEnded(u"The message loop waits for input, and the test script has no step left");
  TStep& step = FSteps.front();
  if (!step.Action) {
    FAdvancing = true;
    FAdvanceTarget = FNow + step.Advance;
    MoveClock(deadline);
    return;
  }
  RunFrontStep();
}

void THeadlessBackEnd::RunScript() {
  for (;;) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A quit message does not end the script; the remaining steps still run.
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    if (FSteps.empty() && !FAdvancing) return;
    WaitForInput(NextTimerDue());
  }
}

namespace {

// The back end whose clock GetTickCount reads; one headless back end lives at a time.
THeadlessBackEnd* gClockOwner = nullptr;

uint64_t VirtualNow() { return gClockOwner->Now(); }
void VirtualSleep(uint32_t milliseconds) { gClockOwner->SleepFor(milliseconds); }

}  // namespace

THeadlessBackEnd::THeadlessBackEnd() {
  gClockOwner = this;
  SetTickSource(&VirtualNow, &VirtualSleep);
}

THeadlessBackEnd::~THeadlessBackEnd() {
  // If a newer back end has taken over the clock, it keeps it.
  if (gClockOwner != this) return;
  SetTickSource(nullptr, nullptr);
  gClockOwner = nullptr;
}

THeadlessSession::THeadlessSession() : THeadlessSession(new THeadlessBackEnd) {}

THeadlessSession::THeadlessSession(THeadlessBackEnd* backEnd)
    : TWindowSession(std::unique_ptr<TBackEnd>(backEnd)), FHeadless(backEnd) {}

THeadlessBackEnd& Headless() {
  auto* headless = dynamic_cast<THeadlessBackEnd*>(&WindowSystem().BackEnd());
  if (!headless) throw EInvalidOperation(u"The window session does not run headless");
  return *headless;
}
