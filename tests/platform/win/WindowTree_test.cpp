/*
 * Checks the window tree of the platform layer: creation and destruction, coordinates, hit
 * testing, stacking order, size reports, reparenting, the close box and monitors. Most tests build
 * a few windows with TopLevel and Child, act on them through the Win32-style calls and then query
 * the tree. Where the order of messages matters, Watch starts the log just before the action, or a
 * handler set with Answer collects the messages and returns false so that default processing goes
 * on. Input and posted messages take effect only once RunScript pumps them.
 */
#include <gtest/gtest.h>

#include "platform/win/NonClient.h"
#include "tests/platform/win/WinTestSupport.h"

namespace {

using wintest::TWinTest;
using WindowTreeTest = TWinTest;

TEST_F(WindowTreeTest, CreationSendsItsMessagesInOrder) {
  Watch({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
         WM_PARENTNOTIFY});
  HWND parent = TopLevel("P", Bounds(0, 0, 300, 300), WS_POPUP);
  Names[reinterpret_cast<HWND>(0)] = "0";
  // The parent's messages are set aside and the log emptied, so that the child's creation can be
  // compared on its own.
  std::vector<std::string> parentLog = Log;
  Log.clear();
  // The child's messages carry a name only once CreateWindowEx returns: "?" until then.
  HWND child = Child("C", parent, Bounds(5, 5, 50, 50));
  EXPECT_EQ(parentLog, (std::vector<std::string>{"? WM_NCCREATE", "? WM_NCCALCSIZE",
                                                 "? WM_CREATE", "? WM_SIZE", "? WM_MOVE"}));
  // The child has WS_VISIBLE, so its creation ends with WM_SHOWWINDOW, after the parent has been
  // notified. The parent was created hidden and a top-level window has no parent to notify, so its
  // list stops at WM_MOVE.
  EXPECT_EQ(Log, (std::vector<std::string>{"? WM_NCCREATE", "? WM_NCCALCSIZE", "? WM_CREATE",
                                           "? WM_SIZE", "? WM_MOVE", "P WM_PARENTNOTIFY",
                                           "? WM_SHOWWINDOW"}));
  // The style bit belongs to the child alone, while IsWindowVisible also depends on every
  // ancestor. Showing the parent therefore changes the second answer without touching the child.
  EXPECT_TRUE(GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(IsWindowVisible(child));  // a hidden parent hides its children
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(WindowTreeTest, ARefusedCreationLeavesNoWindow) {
  HWND refused = nullptr;
  // The lambda captures nothing, so it converts to the plain function pointer a window class
  // needs. Answering -1 to WM_CREATE makes CreateWindowEx give up and return null.
  auto refuse = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_CREATE) return -1;
    return DefWindowProc(window, message, wParam, lParam);
  };
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = refuse;
  windowClass.lpszClassName = u"Refusing";
  ASSERT_NE(RegisterClass(windowClass), 0);
  EXPECT_EQ(RegisterClass(windowClass), 0);  // one class per name
  // Class names ignore case on Windows, so the lower-case spelling is meant to find the class. If
  // the lookup failed, null would come back for the same reason as with NoSuchClass below, and not
  // from the refusal.
  refused = CreateWindowEx(0, u"refusing", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           HInstance, nullptr);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           HInstance, nullptr),
            nullptr);
  EXPECT_TRUE(UnregisterClass(u"Refusing", HInstance));
}

TEST_F(WindowTreeTest, ClientAreasAndCoordinatesFollowTheFrame) {
  HWND form = TopLevel("F", Bounds(100, 50, 400, 300), WS_POPUP | WS_CAPTION | WS_SYSMENU);
  TRect client;
  GetClientRect(form, &client);
  int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  // The frame is taken off on both sides, the caption once and from the height only.
  EXPECT_EQ(client, Rect(0, 0, 400 - 2 * frame, 300 - 2 * frame - caption));
  HWND panel = Child("P", form, Bounds(20, 30, 200, 100), WS_CHILD | WS_VISIBLE,
                     WS_EX_CLIENTEDGE);
  HWND button = Child("B", panel, Bounds(5, 6, 50, 20));
  TPoint p{1, 2};
  ClientToScreen(button, &p);
  // Each sum walks down the tree: the form's origin, its frame (and caption, for y), the panel's
  // position, the 2 pixels of its client edge, the button's position, then the point itself.
  EXPECT_EQ(p, Point(100 + frame + 20 + 2 + 5 + 1, 50 + frame + caption + 30 + 2 + 6 + 2));
  ScreenToClient(button, &p);
  EXPECT_EQ(p, Point(1, 2));
  TPoint mapped[1] = {{0, 0}};
  MapWindowPoints(button, form, mapped, 1);
  // Both ends are client areas, so the form's own frame and caption drop out and the button's
  // origin lands at (27, 38).
  EXPECT_EQ(mapped[0], Point(20 + 2 + 5, 30 + 2 + 6));
  TRect buttonRect;
  GetWindowRect(button, &buttonRect);
  EXPECT_EQ(buttonRect.Width(), 50);

  // Showing scroll bars takes their room from the client area.
  ShowScrollBar(panel, SB_VERT, true);
  GetClientRect(panel, &client);
  // The 4 is the client edge, 2 pixels on each of two sides. A vertical bar narrows the client
  // area and leaves its height alone.
  EXPECT_EQ(client, Rect(0, 0, 200 - 4 - GetSystemMetrics(SM_CXVSCROLL), 100 - 4));
}

TEST_F(WindowTreeTest, WindowFromPointFindsTheDeepestVisibleEnabledWindow) {
  HWND back = TopLevel("Back", Bounds(0, 0, 500, 500), WS_POPUP | WS_VISIBLE);
  HWND front = TopLevel("Front", Bounds(100, 100, 200, 200), WS_POPUP | WS_VISIBLE);
  HWND child = Child("Child", front, Bounds(10, 10, 50, 50));
  HWND hidden = Child("Hidden", front, Bounds(100, 10, 50, 50), WS_CHILD);
  HWND disabled = Child("Disabled", front, Bounds(10, 100, 50, 50),
                        WS_CHILD | WS_VISIBLE | WS_DISABLED);
  // Front starts at (100, 100), so Child covers 110 to 160 both ways. (205, 115) lies on Hidden
  // and (115, 205) on Disabled; both are passed over and the point goes to Front beneath them.
  // (600, 600) is outside every window.
  struct TCase {
    TPoint At;
    HWND Expected;
  } cases[] = {
      {{115, 115}, child},  {{205, 115}, front}, {{115, 205}, front},
      {{50, 50}, back},     {{600, 600}, nullptr},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WindowFromPoint(c.At), c.Expected) << c.At.X << "," << c.At.Y;
  (void)hidden;
  (void)disabled;
  // This call takes client coordinates of the given parent, not screen coordinates: (15, 15) here
  // is (115, 115) in the table above. A point on the disabled child again yields the parent.
  EXPECT_EQ(ChildWindowFromPoint(front, {15, 15}), child);
  EXPECT_EQ(ChildWindowFromPoint(front, {15, 105}), front);
}

TEST_F(WindowTreeTest, ChildrenStackInCreationOrderAndTopLevelWindowsByActivation) {
  HWND parent = TopLevel("P", Bounds(0, 0, 300, 300), WS_POPUP);
  HWND first = Child("1", parent, Bounds(0, 0, 10, 10));
  HWND second = Child("2", parent, Bounds(0, 0, 10, 10));
  // GW_CHILD gives the topmost child. A new child goes in below its siblings, so the oldest stays
  // on top until SetWindowPos raises another.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), second);

  HWND a = TopLevel("A", Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE);
  HWND topmost = TopLevel("T", Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE, nullptr,
                          WS_EX_TOPMOST);
  HWND b = TopLevel("B", Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE);
  // The last argument makes A the owner, not the parent: the window stays top-level but is stacked
  // above A.
  HWND owned = TopLevel("O", Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE, a);
  EXPECT_EQ(GetTopWindow(nullptr), topmost);  // a topmost window stays above the rest
  SetActiveWindow(a);
  // Activating a window raises it with the windows it owns above it.
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), a);
  // B was created after A and stood above it until the activation raised A and its owned window.
  // The order is now T, O, A, B.
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
  EXPECT_EQ(GetParent(owned), a);  // a popup's "parent" is its owner
  EXPECT_EQ(GetParent(first), parent);
  // GA_ROOT follows the parents up to the top-level window.
  EXPECT_EQ(GetAncestor(first, GA_ROOT), parent);
}

TEST_F(WindowTreeTest, DestroyingSendsDestroyDownwardsAndFreesChildrenFirst) {
  HWND owner = TopLevel("Owner", Bounds(0, 0, 300, 300), WS_POPUP);
  HWND child = Child("Child", owner, Bounds(0, 0, 10, 10));
  HWND grandChild = Child("Grand", child, Bounds(0, 0, 5, 5));
  HWND owned = TopLevel("Owned", Bounds(0, 0, 10, 10), WS_POPUP, owner);
  // Watching starts after the four windows exist, so the log holds nothing but the destruction.
  Watch({WM_DESTROY, WM_NCDESTROY});
  EXPECT_TRUE(DestroyWindow(owner));
  // The owned window goes first and completely. Then WM_DESTROY travels from the owner down to the
  // grandchild, while its children still exist, and WM_NCDESTROY comes back up, so a parent
  // receives its last message after its children have received theirs.
  EXPECT_EQ(Log, (std::vector<std::string>{"Owned WM_DESTROY", "Owned WM_NCDESTROY",
                                           "Owner WM_DESTROY", "Child WM_DESTROY",
                                           "Grand WM_DESTROY", "Grand WM_NCDESTROY",
                                           "Child WM_NCDESTROY", "Owner WM_NCDESTROY"}));
  for (HWND gone : {owner, child, grandChild, owned}) EXPECT_FALSE(IsWindow(gone));
  // A handle is never reused, so a stale one stays "no window".
  HWND next = TopLevel("Next", Bounds(0, 0, 10, 10), WS_POPUP);
  for (HWND gone : {owner, child, grandChild, owned}) EXPECT_NE(next, gone);
  EXPECT_FALSE(DestroyWindow(owner));
}

TEST_F(WindowTreeTest, DestroyingAWindowInsideItsOwnHandlerIsSafe) {
  HWND window = TopLevel("W", Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
  // The handler destroys the window whose message it is still answering. The variable window keeps
  // the old handle afterwards, which is what the refused post needs.
  Answer(window, [&](UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_USER) {
      DestroyWindow(window);
      PostMessage(window, WM_USER + 1);  // refused: no window
      return true;
    }
    return false;
  });
  // Both messages are queued before anything is pumped, so the second is still waiting when the
  // first one's handler destroys the window.
  PostMessage(window, WM_USER);
  PostMessage(window, WM_USER + 2);  // dropped with the window
  Script().RunScript();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTreeTest, MovingAndSizingReportThroughWindowPosChanged) {
  HWND parent = TopLevel("P", Bounds(0, 0, 300, 300), WS_POPUP | WS_VISIBLE);
  HWND child = Child("C", parent, Bounds(10, 10, 50, 50));
  std::vector<std::string> seen;
  // Returning false matters here: on Windows it is the default procedure that turns
  // WM_WINDOWPOSCHANGED into WM_SIZE and WM_MOVE, so a handler that answered that message would
  // see neither.
  Answer(child, [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
    if (message == WM_SIZE) seen.push_back("size " + std::to_string(LOWORD(lParam)) + "x" +
                                           std::to_string(HIWORD(lParam)));
    if (message == WM_MOVE) seen.push_back("move " + std::to_string(LOWORD(lParam)) + "," +
                                           std::to_string(HIWORD(lParam)));
    return false;
  });
  // The size given equals the current one, so a move is reported without a size. The next call is
  // the reverse: SWP_NOMOVE makes its 0, 0 count for nothing.
  MoveWindow(child, 20, 30, 50, 50, true);
  SetWindowPos(child, nullptr, 0, 0, 70, 80, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(child, nullptr, 0, 0, 70, 80, SWP_NOMOVE | SWP_NOZORDER);  // nothing changes
  EXPECT_EQ(seen, (std::vector<std::string>{"move 20,30", "size 70x80"}));
}

// A frame change that takes room from the client area (a scroll bar shown, an edge put on) tells
// the window its new client size as a resize does; a frame change or a move that leaves the client
// area's size as it was tells nothing.
TEST_F(WindowTreeTest, AClientAreaResizedByItsFrameIsToldItsNewSize) {
  HWND parent = TopLevel("P", Bounds(0, 0, 300, 300), WS_POPUP | WS_VISIBLE);
  HWND child = Child("C", parent, Bounds(10, 10, 200, 100));
  std::vector<std::string> seen;
  Answer(child, [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
    if (message == WM_SIZE) seen.push_back("size " + std::to_string(LOWORD(lParam)) + "x" +
                                           std::to_string(HIWORD(lParam)));
    return false;
  });
  // Bar sizes are read from the system metrics, so the expected sizes below follow them if they
  // change.
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  const auto size = [](int width, int height) {
    return "size " + std::to_string(width) + "x" + std::to_string(height);
  };
  ShowScrollBar(child, SB_VERT, true);
  ShowScrollBar(child, SB_VERT, true);  // already shown: nothing changes
  ShowScrollBar(child, SB_HORZ, true);
  // On Windows a changed frame style does not alter the client area until SetWindowPos with
  // SWP_FRAMECHANGED has the frame measured again, hence the pair of calls.
  SetWindowLongPtr(child, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  SetWindowPos(child, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // The same frame measured again, and a move: the client keeps its size.
  SetWindowPos(child, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SetWindowPos(child, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowScrollBar(child, SB_BOTH, false);
  // Four reports for all the calls: the vertical bar, the horizontal bar, the edge that takes 4
  // from both dimensions, and one report, not two, when both bars are hidden together.
  EXPECT_EQ(seen, (std::vector<std::string>{size(200 - bar, 100), size(200 - bar, 100 - barHeight),
                                            size(196 - bar, 96 - barHeight), size(196, 96)}));
  TRect client;
  GetClientRect(child, &client);
  EXPECT_EQ(client, Rect(0, 0, 196, 96));
}

TEST_F(WindowTreeTest, SetParentMovesAWindowBetweenParents) {
  HWND a = TopLevel("A", Bounds(0, 0, 300, 300), WS_POPUP | WS_VISIBLE);
  HWND b = TopLevel("B", Bounds(400, 0, 300, 300), WS_POPUP | WS_VISIBLE);
  HWND child = Child("C", a, Bounds(10, 10, 50, 50));
  EXPECT_EQ(SetParent(child, b), a);
  EXPECT_TRUE(IsChild(b, child));
  EXPECT_FALSE(IsChild(a, child));
  // The child keeps its position (10, 10) relative to the new parent. B starts at x = 400, so the
  // child now covers 410 to 460 across and 10 to 60 down.
  EXPECT_EQ(WindowFromPoint({415, 15}), child);
  EXPECT_EQ(SetParent(b, child), nullptr);  // a window cannot go inside its own subtree
  EXPECT_TRUE(IsWindow(b));
}

TEST_F(WindowTreeTest, TheCloseBoxSendsCloseAndTheDefaultCloseDestroys) {
  HWND form = TopLevel("F", Bounds(100, 100, 300, 200), WS_POPUP | WS_CAPTION | WS_SYSMENU);
  ShowWindow(form, SW_SHOW);
  TRect box = GetCloseBoxRect(form);
  ASSERT_FALSE(IsRectEmpty(box));
  // The box is in screen coordinates, so its centre serves both for the hit test and for the
  // injected clicks.
  TPoint at{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
  EXPECT_EQ(SendMessage(form, WM_NCHITTEST, 0, PointToLParam(at)), HTCLOSE);
  Watch({WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
  Script().Then([&] {
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
  });
  Script().RunScript();
  // The release over the box becomes WM_SYSCOMMAND, its default handling sends WM_CLOSE, and the
  // default answer to that destroys the window. No handler is set, so the whole chain is default
  // behaviour.
  EXPECT_EQ(Log, (std::vector<std::string>{"F WM_NCLBUTTONDOWN", "F WM_NCLBUTTONUP",
                                           "F WM_SYSCOMMAND", "F WM_CLOSE", "F WM_DESTROY"}));
  EXPECT_FALSE(IsWindow(form));
}

TEST_F(WindowTreeTest, MonitorsAndTheWorkAreaAreConfigurable) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  TRect work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, Rect(0, 0, 1920, 1040));
  // Each entry is a monitor rectangle followed by its work area, both as left, top, right, bottom.
  // The two monitors stand side by side, so the virtual screen is 2560 wide.
  SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 994}}, {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}}});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
  MONITORINFO info;
  // x = 3000 is to the right of both monitors. The nearest is the second, which starts at 1280;
  // with MONITOR_DEFAULTTONULL the same point gives null.
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({3000, 10}, MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_EQ(info.rcMonitor.Left, 1280);
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(MonitorFromPoint({3000, 10}, MONITOR_DEFAULTTONULL), nullptr);
  // Of the 200 columns from 1200 to 1400, 80 are on the first monitor and 120 on the second.
  ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(Rect(1200, 0, 1400, 100), MONITOR_DEFAULTTONULL), &info));
  EXPECT_EQ(info.rcMonitor.Left, 1280);  // the one with the larger share
  ASSERT_TRUE(GetMonitorInfo(MonitorByIndex(0), &info));
  EXPECT_EQ(info.rcWork, Rect(0, 0, 1280, 994));
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
}

}  // namespace
