/*
 * Checks how windows collect areas to repaint, how painting is clipped between parent, children
 * and siblings, and how the caret shows, hides and blinks. A test installs a WM_PAINT handler on
 * its window, invalidates or shows something, and then lets the script or UpdateWindow deliver the
 * paint. Results are read from the update region, from paint counters, from pixels of the window's
 * surface or from a drawing log. The caret tests run on the script's clock, so a blink is reached
 * by moving that clock and not by real waiting.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/gdi/DrawingLog.h"
#include "platform/win/WindowSystem.h"
#include "tests/platform/win/WinTestSupport.h"

namespace {

using wintest::TWinTest;

class PaintTest : public TWinTest {
 public:
  // A window that paints itself in one colour and counts its paints.
  void PaintsIn(HWND window, COLORREF color, int* paints = nullptr, TRect* lastPaint = nullptr) {
    // Captured by value, because the handler runs long after PaintsIn has returned. The two
    // pointers still refer to the caller's variables, which must live as long as the window can
    // paint.
    Answer(window, [=](UINT message, WPARAM, LPARAM, LRESULT&) {
      if (message != WM_PAINT) return false;
      PAINTSTRUCT ps;
      // BeginPaint takes over the update region and clears it. Without the BeginPaint and EndPaint
      // pair the area would stay invalid and WM_PAINT would keep coming.
      HDC dc = BeginPaint(window, &ps);
      HBRUSH brush = CreateSolidBrush(color);
      TRect client;
      GetClientRect(window, &client);
      // Fills the whole client area; the clipping of the paint DC decides which pixels really
      // change, and that is what the clipping test relies on.
      FillRect(dc, client, brush);
      DeleteObject(brush);
      EndPaint(window, &ps);
      if (paints) ++*paints;
      if (lastPaint) *lastPaint = ps.rcPaint;
      return true;
    });
  }
  // A pixel of the window's surface, whichever window painted it.
  COLORREF PixelOf(HWND window, int x, int y) {
    TPoint origin;
    // The origin is where this window lies within the surface, so x and y count from the window's
    // own corner.
    cairo_surface_t* surface = GetWindowSurface(window, &origin);
    // Cairo may hold back drawing, so it must be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    // The stride is in bytes and a pixel takes 4. With the origin at 0,0 the pixel 5,5 starts at 5
    // * stride + 20. Nothing checks the bounds, so the point must lie on the surface.
    std::memcpy(&pixel, data + (origin.Y + y) * stride + (origin.X + x) * 4, 4);
    // Cairo keeps red in bits 16 to 23, while a COLORREF has it in the lowest byte. The pixel
    // 0x00FF0000 thus becomes RGB(255, 0, 0), which is 0x0000FF.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
};

TEST_F(PaintTest, InvalidAreasAreRecordedAndPaintedOnce) {
  HWND window = TopLevel("W", Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
  int paints = 0;
  TRect painted;
  PaintsIn(window, RGB(255, 0, 0), &paints, &painted);
  Script().RunScript();
  EXPECT_EQ(paints, 1);  // the first showing
  // Two areas that do not touch: their bounding box is 10,10 to 60,40, and the point 30,30 lies in
  // that box but in neither area. It tells a true region from a mere box.
  TRect a{10, 10, 20, 20}, b{50, 30, 60, 40};
  InvalidateRect(window, &a, false);
  InvalidateRect(window, &b, true);
  TRect update;
  EXPECT_TRUE(GetUpdateRect(window, &update, false));
  EXPECT_EQ(update, Rect(10, 10, 60, 40));
  // GetUpdateRgn writes into a region that already exists, so an empty one is made first and
  // deleted by the test.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(window, region, false), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(region, 15, 15));
  EXPECT_FALSE(PtInRegion(region, 30, 30));
  DeleteObject(region);
  Script().RunScript();
  // Two invalidations, one more paint: the areas are merged until the message is delivered.
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(painted, Rect(10, 10, 60, 40));
  EXPECT_FALSE(GetUpdateRect(window, &update, false));

  ValidateRect(window, nullptr);
  InvalidateRect(window, &a, false);
  // Validating the same area takes back the invalidation before the script runs, so no paint is
  // owed and the count stays at 2.
  ValidateRect(window, &a);
  Script().RunScript();
  EXPECT_EQ(paints, 2);
}

TEST_F(PaintTest, RedrawOffAndHiddenWindowsCollectNothing) {
  HWND window = TopLevel("W", Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
  int paints = 0;
  PaintsIn(window, RGB(255, 0, 0), &paints);
  Script().RunScript();
  SendMessage(window, WM_SETREDRAW, 0);
  // With redraw off the invalidation is dropped, not postponed: the area has to be invalidated
  // again once redraw is on.
  InvalidateRect(window, nullptr, true);
  TRect update;
  EXPECT_FALSE(GetUpdateRect(window, &update, false));
  SendMessage(window, WM_SETREDRAW, 1);
  InvalidateRect(window, nullptr, true);
  EXPECT_TRUE(GetUpdateRect(window, &update, false));
  // A paint is still owed here. Hiding the window before the script runs keeps it from being
  // delivered, so the count stays at 1.
  ShowWindow(window, SW_HIDE);
  Script().RunScript();
  EXPECT_EQ(paints, 1);
  ShowWindow(window, SW_SHOW);  // showing owes the whole window
  UpdateWindow(window);         // ... and UpdateWindow pays it at once
  EXPECT_EQ(paints, 2);
}

TEST_F(PaintTest, ChildrenAndSiblingsClipEachOther) {
  // Created hidden, so that all three handlers are in place before the first paint.
  // WS_CLIPCHILDREN keeps the form's red out of its children.
  HWND form = TopLevel("F", Bounds(0, 0, 200, 200), WS_POPUP | WS_CLIPCHILDREN);
  HWND lower = Child("Lower", form, Bounds(10, 10, 100, 100));
  HWND upper = Child("Upper", form, Bounds(50, 50, 100, 100));
  // Puts Upper first in the z-order; the zeros are ignored because of the two flags. The siblings
  // overlap from 50,50 to 110,110.
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PaintsIn(form, RGB(255, 0, 0));
  PaintsIn(lower, RGB(0, 255, 0));
  PaintsIn(upper, RGB(0, 0, 255));
  ShowWindow(form, SW_SHOW);
  Script().RunScript();
  // The three points lie on the form alone, on Lower alone, and in the overlap of both children.
  EXPECT_EQ(PixelOf(form, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(form, 20, 20), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(form, 80, 80), RGB(0, 0, 255));  // the upper sibling wins the overlap
  // Painting the lower one again does not reach into the upper one or the form's own area.
  InvalidateRect(lower, nullptr, true);
  // The new handler takes the place of the green one. It may follow the invalidation because the
  // paint is delivered only when the script runs.
  PaintsIn(lower, RGB(0, 128, 0));
  Script().RunScript();
  EXPECT_EQ(PixelOf(form, 20, 20), RGB(0, 128, 0));
  EXPECT_EQ(PixelOf(form, 80, 80), RGB(0, 0, 255));
  EXPECT_EQ(PixelOf(form, 5, 5), RGB(255, 0, 0));
}

TEST_F(PaintTest, ThePaintLogRecordsTheWindowsDrawing) {
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = DefWindowProc;
  // A class background may be a system colour index plus one instead of a brush. DefWindowProc
  // erases with it, and that is the only drawing this window does.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = u"Erasing";
  RegisterClass(windowClass);
  HWND window = CreateWindowEx(0, u"Erasing", u"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr,
                               HInstance, nullptr);
  TDrawingLog log;
  // Attached before the window is shown, so that the first erasing is already recorded.
  SetWindowPaintLog(window, &log);
  ShowWindow(window, SW_SHOW);
  Script().RunScript();
  // An ASSERT, because the next line reads the first entry, which must exist.
  ASSERT_EQ(log.Named("FillRect").size(), 1u) << log.Dump();
  EXPECT_EQ(log.Named("FillRect")[0].ArgRect(), Rect(0, 0, 50, 40));
  EXPECT_EQ(PixelOf(window, 25, 20), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

namespace {

TEST_F(PaintTest, TheCaretNestsItsHidingAndGoesWithItsWindow) {
  HWND window = TopLevel("W", Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
  EXPECT_TRUE(CreateCaret(window, nullptr, 1, 16));
  EXPECT_FALSE(IsCaretShowing());  // a new caret is hidden
  ShowCaret(window);
  EXPECT_TRUE(IsCaretShowing());
  // The hiding is counted: 1 for a new caret, 0 after the first ShowCaret, 2 after two hides, 1
  // after the next show and 0 again after the last.
  HideCaret(window);
  HideCaret(window);
  ShowCaret(window);
  EXPECT_FALSE(IsCaretShowing());  // two hides need two shows
  ShowCaret(window);
  SetCaretPos(30, 4);
  TPoint pos;
  GetCaretPos(&pos);
  EXPECT_EQ(pos, Point(30, 4));
  EXPECT_EQ(GetCaretSize().cy, 16);
  // Starts as true, so the later check for false also proves that the handler ran.
  bool showingWhilePainting = true;
  Answer(window, [&](UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    showingWhilePainting = IsCaretShowing();
    EndPaint(window, &ps);
    return true;
  });
  InvalidateRect(window, nullptr, false);
  UpdateWindow(window);
  EXPECT_FALSE(showingWhilePainting);  // painting hides it
  EXPECT_TRUE(IsCaretShowing());
  DestroyWindow(window);
  EXPECT_EQ(GetCaretOwner(), nullptr);
  EXPECT_FALSE(IsCaretShowing());
}

TEST_F(PaintTest, TheBlinkTimeIsTheSessionsAndOutlivesTheCaret) {
  HWND window = TopLevel("W", Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  EXPECT_FALSE(SetCaretBlinkTime(0)) << "no blink time of 0";
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  CreateCaret(window, nullptr, 2, 16);
  EXPECT_TRUE(SetCaretBlinkTime(INFINITE_BLINK));
  DestroyCaret();
  EXPECT_EQ(GetCaretBlinkTime(), INFINITE_BLINK) << "a system setting, not the caret's";
  SetCaretBlinkTime(400);
  CreateCaret(window, nullptr, 2, 16);
  EXPECT_EQ(GetCaretBlinkTime(), 400u) << "nor does a new caret reset it";
  DestroyWindow(window);
  EXPECT_EQ(GetCaretBlinkTime(), 400u);
}

// The blink runs on the session's clock: on for the blink time, off for as long, on again, and
// the back end is told when to wake for the next turn.
TEST_F(PaintTest, TheShownCaretBlinksOnTheSessionsClock) {
  HWND window = TopLevel("W", Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
  // The first paint is done: painting the owner hides and shows the caret, a change of its own.
  Script().RunScript();
  ASSERT_TRUE(SetCaretBlinkTime(500));
  CreateCaret(window, nullptr, 1, 16);
  EXPECT_FALSE(IsCaretVisibleNow()) << "a new caret is hidden";
  // UINT64_MAX means that no blink is due, so there is nothing to wake up for.
  EXPECT_EQ(NextCaretBlink(), UINT64_MAX);
  ShowCaret(window);
  // Read right after ShowCaret, since showing starts the first "on" phase. The times in the table
  // count from here.
  const uint64_t start = Script().Now();
  struct Phase {
    uint64_t at;
    bool on;
    uint64_t next;
  };
  // The caret is on when at / 500 is even. 1700 / 500 is 3, so it is off until 2000; 2250 / 500 is
  // 4, so it is on until 2500.
  const Phase phases[] = {{0, true, 500},     {499, true, 500},   {500, false, 1000},
                          {999, false, 1000}, {1000, true, 1500}, {1700, false, 2000},
                          {2250, true, 2500}};
  for (const Phase& p : phases) {
    // Sleeps only for what is left until the phase. The times must ascend, because the subtraction
    // is unsigned.
    Script().SleepFor(start + p.at - Script().Now());
    EXPECT_EQ(IsCaretVisibleNow(), p.on) << "at " << p.at;
    EXPECT_EQ(NextCaretBlink(), start + p.next) << "at " << p.at;
  }
  // The message loop's scripted time moves the blink as well.
  Script().AdvanceBy(250);
  Script().RunScript();
  EXPECT_FALSE(IsCaretVisibleNow()) << "at 2500";
  EXPECT_TRUE(IsCaretShowing()) << "blinked off, the caret is still shown";
  DestroyWindow(window);
}

// Every change of the caret starts the blink over with the caret on: typing never shows a gap.
TEST_F(PaintTest, EveryChangeOfTheCaretStartsItsBlinkOver) {
  HWND window = TopLevel("W", Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(SetCaretBlinkTime(400));
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // The order matters: the second move finds the caret where the first one left it, at 40,2.
  const Case cases[] = {
      {"a move", [] { SetCaretPos(40, 2); }},
      {"a move to where it stands", [] { SetCaretPos(40, 2); }},
      {"hidden and shown again",
       [&] {
         HideCaret(window);
         ShowCaret(window);
       }},
      {"a new caret shown",
       [&] {
         CreateCaret(window, nullptr, 2, 16);
         ShowCaret(window);
       }},
      {"a new blink time", [] { SetCaretBlinkTime(400); }},
  };
  CreateCaret(window, nullptr, 1, 16);
  ShowCaret(window);
  uint64_t restarted = Script().Now();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 1350 after the restart: 1350 / 400 is 3, an odd and so dark half, which began 150 earlier at
    // 1200.
    Script().SleepFor(restarted + 400 * 3 + 150 - Script().Now());  // well into an off half
    ASSERT_FALSE(IsCaretVisibleNow());
    c.change();
    restarted = Script().Now();
    EXPECT_TRUE(IsCaretVisibleNow());
    // 399 after the change the caret is still on, and 1 later it turns off: the full blink time
    // counts from the change.
    Script().SleepFor(399);
    EXPECT_TRUE(IsCaretVisibleNow());
    Script().SleepFor(1);
    EXPECT_FALSE(IsCaretVisibleNow());
  }
  DestroyWindow(window);
}

// No blink while the caret is hidden, nor with an infinite blink time: it stays off, or on.
TEST_F(PaintTest, AHiddenCaretOrAnInfiniteBlinkTimeNeverBlinks) {
  HWND window = TopLevel("W", Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
  CreateCaret(window, nullptr, 1, 16);
  ShowCaret(window);
  HideCaret(window);
  // Each round sleeps for one blink time, so a caret that blinked would be seen in both states.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(IsCaretVisibleNow());
    EXPECT_EQ(NextCaretBlink(), UINT64_MAX);
    Script().SleepFor(GetCaretBlinkTime());
  }
  ShowCaret(window);
  ASSERT_TRUE(SetCaretBlinkTime(INFINITE_BLINK));
  for (uint64_t step : {0u, 530u, 1000u, 100000u}) {
    Script().SleepFor(step);
    EXPECT_TRUE(IsCaretVisibleNow());
    EXPECT_EQ(NextCaretBlink(), UINT64_MAX);
  }
  DestroyWindow(window);
  EXPECT_FALSE(IsCaretVisibleNow()) << "the caret goes with its owner";
}

}  // namespace
