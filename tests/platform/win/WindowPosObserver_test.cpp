// The window-move observers: they see every window's WM_WINDOWPOSCHANGED with the new place,
// before the window itself, and removing one (even from inside a call) stops it at once.
#include <gtest/gtest.h>

#include "platform/win/WindowPosObserver.h"
#include "tests/platform/win/WinTestSupport.h"

namespace {

using wintest::TWinTest;

struct TSeenWindowPos {
  HWND Window;
  int X, Y, Cx, Cy;
};

class WindowPosObserverTest : public TWinTest {};

TEST_F(WindowPosObserverTest, ObserversSeeEveryWindowMoveUntilRemoved) {
  HWND form = TopLevel("F", Bounds(100, 100, 400, 300), WS_POPUP | WS_VISIBLE);
  HWND pane = Child("Pane", form, Bounds(50, 40, 100, 60));
  std::vector<TSeenWindowPos> seen;
  std::vector<std::string> order;
  Answer(form, [&](UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_WINDOWPOSCHANGED) order.push_back("window");
    return false;
  });
  const int id = AddWindowPosObserver([&](HWND window, const WINDOWPOS& pos) {
    seen.push_back({window, pos.x, pos.y, pos.cx, pos.cy});
    if (window == form) order.push_back("observer");
  });
  EXPECT_GT(id, 0);

  SetWindowPos(form, nullptr, 130, 90, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  MoveWindow(pane, 60, 45, 120, 70, true);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Window, form);
  EXPECT_EQ(seen[0].X, 130);
  EXPECT_EQ(seen[0].Y, 90);
  EXPECT_EQ(seen[1].Window, pane);
  EXPECT_EQ(seen[1].X, 60);
  EXPECT_EQ(seen[1].Cx, 120);
  EXPECT_EQ(seen[1].Cy, 70);
  // The observer runs before the window's own procedure, as a hook on the call would.
  EXPECT_EQ(order, (std::vector<std::string>{"observer", "window"}));

  // A call that changes nothing sends no message and reaches no observer.
  SetWindowPos(form, nullptr, 130, 90, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(seen.size(), 2u);

  RemoveWindowPosObserver(id);
  RemoveWindowPosObserver(id);  // a second removal is ignored
  RemoveWindowPosObserver(0);
  MoveWindow(form, 10, 10, 400, 300, true);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WindowPosObserverTest, AnObserverMayRemoveItselfOrAnotherWhileCalled) {
  HWND form = TopLevel("F", Bounds(100, 100, 200, 100), WS_POPUP | WS_VISIBLE);
  int firstCalls = 0, secondCalls = 0, secondId = 0;
  int firstId = 0;
  firstId = AddWindowPosObserver([&](HWND, const WINDOWPOS&) {
    ++firstCalls;
    RemoveWindowPosObserver(firstId);
    RemoveWindowPosObserver(secondId);
  });
  secondId = AddWindowPosObserver([&](HWND, const WINDOWPOS&) { ++secondCalls; });
  // A third that moves a window itself: the nested move reaches the observers left.
  int nested = 0;
  HWND other = TopLevel("G", Bounds(0, 0, 50, 50), WS_POPUP | WS_VISIBLE);
  const int thirdId = AddWindowPosObserver([&](HWND window, const WINDOWPOS&) {
    if (window == form && nested++ == 0) MoveWindow(other, 5, 5, 50, 50, true);
  });
  MoveWindow(form, 110, 100, 200, 100, true);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0) << "removed by the first before its turn";
  EXPECT_EQ(nested, 1);
  MoveWindow(form, 120, 100, 200, 100, true);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(nested, 2);
  RemoveWindowPosObserver(thirdId);
}

}  // namespace
