/*
 * Checks which window is active, focused or holding the mouse capture, and the order in which the
 * windows hear of a change. The fixture builds a small family of windows, and the tests drive them
 * by direct calls or by mouse input injected from script steps. Watched messages land as text in a
 * shared log, which is compared whole, so a missing, extra or swapped message fails. Set-up calls
 * have to come before the watch starts or the log is cleared, or their messages would be counted
 * too.
 */
#include <gtest/gtest.h>

#include "tests/platform/win/WinTestSupport.h"

namespace {

using wintest::TWinTest;

// A holds the children Edit and Button and owns the popup B, while C stands apart. That gives the
// tests focus moves within one window, between owner and owned, and between unrelated windows.
class FocusTest : public TWinTest {
 public:
  FocusTest() {
    A = TopLevel("A", Bounds(100, 100, 300, 200));
    Edit = Child("Edit", A, Bounds(10, 10, 100, 20));
    Button = Child("Button", A, Bounds(10, 40, 100, 20));
    B = TopLevel("B", Bounds(150, 150, 200, 100), WS_POPUP | WS_CAPTION | WS_SYSMENU, A);
    C = TopLevel("C", Bounds(600, 100, 200, 200));
  }
  // Called once a test has set its scene, so that what the set-up caused stays out of the
  // comparison.
  void WatchFocus() {
    Watch({WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_MOUSEACTIVATE});
  }

  HWND A, Edit, Button, B, C;
};

// The action takes the fixture as a parameter, so the lambdas in the table need no captures.
struct TStep {
  const char* Name;
  std::function<void(FocusTest&)> Action;
  std::vector<std::string> Expected;
};

// The steps are one continuous story: each starts from the activation and focus the step before
// left behind, so they cannot be reordered or dropped alone. For example, the third expects Edit
// to lose the focus that the second gave it.
TEST_F(FocusTest, FocusAndActivationFollowTheSystemsOrder) {
  const std::vector<TStep> steps = {
      {"showing a window activates and focuses it",
       [](FocusTest& t) { ShowWindow(t.A, SW_SHOW); },
       {"A WM_NCACTIVATE(1)", "A WM_ACTIVATE(active, 0)", "A WM_SETFOCUS(0)"}},
      {"focus moves to a child: the old window hears it first, with the new one",
       [](FocusTest& t) { SetFocus(t.Edit); },
       {"A WM_KILLFOCUS(Edit)", "Edit WM_SETFOCUS(A)"}},
      {"focus moves between siblings", [](FocusTest& t) { SetFocus(t.Button); },
       {"Edit WM_KILLFOCUS(Button)", "Button WM_SETFOCUS(Edit)"}},
      {"an owned popup activates: the owner is deactivated first",
       [](FocusTest& t) { ShowWindow(t.B, SW_SHOW); },
       {"A WM_NCACTIVATE(0)", "A WM_ACTIVATE(inactive, B)", "B WM_NCACTIVATE(1)",
        "B WM_ACTIVATE(active, A)", "Button WM_KILLFOCUS(B)", "B WM_SETFOCUS(Button)"}},
      {"hiding the active popup activates its owner",
       [](FocusTest& t) { ShowWindow(t.B, SW_HIDE); },
       {"B WM_NCACTIVATE(0)", "B WM_ACTIVATE(inactive, A)", "A WM_NCACTIVATE(1)",
        "A WM_ACTIVATE(active, B)", "B WM_KILLFOCUS(A)", "A WM_SETFOCUS(B)"}},
      {"focusing a child of an inactive window activates the window first",
       [](FocusTest& t) {
         // Showing C makes it the active window. Those messages are only preparation, so they are
         // dropped before the call under test.
         ShowWindow(t.C, SW_SHOW);
         t.Log.clear();
         // Two focus changes come of this one call: activating A moves the focus from C to A, and
         // then it goes on from A to Edit.
         SetFocus(t.Edit);
       },
       {"C WM_NCACTIVATE(0)", "C WM_ACTIVATE(inactive, A)", "A WM_NCACTIVATE(1)",
        "A WM_ACTIVATE(active, C)", "C WM_KILLFOCUS(A)", "A WM_SETFOCUS(C)",
        "A WM_KILLFOCUS(Edit)", "Edit WM_SETFOCUS(A)"}},
      {"hiding the focused child gives the focus to its parent",
       [](FocusTest& t) { ShowWindow(t.Edit, SW_HIDE); },
       {"Edit WM_KILLFOCUS(A)", "A WM_SETFOCUS(Edit)"}},
      {"a disabled window cannot take the focus",
       [](FocusTest& t) {
         // Edit was hidden in the step before and A has the focus, so disabling Button takes it
         // from nobody. The refused call answers null and the log stays empty.
         EnableWindow(t.Button, false);
         EXPECT_EQ(SetFocus(t.Button), nullptr);
       },
       {}},
      {"destroying the active window activates the next one",
       [](FocusTest& t) { DestroyWindow(t.A); },
       {"A WM_NCACTIVATE(0)", "A WM_ACTIVATE(inactive, C)", "C WM_NCACTIVATE(1)",
        "C WM_ACTIVATE(active, A)", "A WM_KILLFOCUS(C)", "C WM_SETFOCUS(A)"}},
  };
  WatchFocus();
  for (const TStep& step : steps) {
    Log.clear();
    step.Action(*this);
    EXPECT_EQ(Log, step.Expected) << step.Name;
  }
  EXPECT_EQ(GetActiveWindow(), C);
  EXPECT_EQ(GetFocus(), C);
}

// A popup that hides itself when it hears of its deactivation (as a drop-down's list does) leaves
// the activation to the window taking over, not to its owner.
TEST_F(FocusTest, APopupHidingAsItIsDeactivatedHandsNothingToItsOwner) {
  ShowWindow(A, SW_SHOW);
  ShowWindow(C, SW_SHOW);
  // Makes A the last active window before its popup B, so a wrong handover to the owner would show
  // up as messages to A.
  SetActiveWindow(A);
  ShowWindow(B, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), B);
  // Hides B from within its own deactivation, while the switch to C is still under way. Returning
  // false lets the message go on to its normal handling.
  Answer(B, [this](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) ShowWindow(B, SW_HIDE);
    return false;
  });
  WatchFocus();
  Log.clear();
  // B has lost the focus by hiding before C is activated, so C's WM_SETFOCUS names no previous
  // window (0), although its WM_ACTIVATE still names B.
  SetActiveWindow(C);
  // The hidden popup drops the focus; its owner A hears nothing.
  EXPECT_EQ(Log, (std::vector<std::string>{"B WM_NCACTIVATE(0)", "B WM_ACTIVATE(inactive, C)",
                                           "B WM_KILLFOCUS(0)", "C WM_NCACTIVATE(1)",
                                           "C WM_ACTIVATE(active, B)", "C WM_SETFOCUS(0)"}));
  EXPECT_EQ(GetActiveWindow(), C);
  EXPECT_FALSE(IsWindowVisible(B));
}

TEST_F(FocusTest, GetFocusAnswersTheNewWindowWhileTheOldOneLosesIt) {
  ShowWindow(A, SW_SHOW);
  SetFocus(Edit);
  HWND focusSeen = nullptr;
  // Asks from inside WM_KILLFOCUS, the moment when the old window is being told and the new one
  // has not heard yet.
  Answer(Edit, [&](UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_KILLFOCUS) focusSeen = GetFocus();
    return false;
  });
  SetFocus(Button);
  EXPECT_EQ(focusSeen, Button);
}

TEST_F(FocusTest, AClickOnAnInactiveWindowAsksAndActivatesBeforeTheButtonMessage) {
  ShowWindow(A, SW_SHOW);
  ShowWindow(C, SW_SHOW);
  Watch({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP});
  TRect edit;
  GetWindowRect(Edit, &edit);
  // Mouse input is injected in screen coordinates, hence the offset from the window rectangle.
  TPoint at{edit.Left + 5, edit.Top + 5};
  Script().Then([&] {
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
  });
  Script().RunScript();
  // The activation question goes to the window under the pointer and then up to its parent, and
  // WM_SETCURSOR takes the same way before both the press and the release.
  EXPECT_EQ(Log, (std::vector<std::string>{
                     "Edit WM_MOUSEACTIVATE", "A WM_MOUSEACTIVATE", "C WM_ACTIVATE(inactive, A)",
                     "A WM_ACTIVATE(click, C)", "Edit WM_SETCURSOR", "A WM_SETCURSOR",
                     "Edit WM_LBUTTONDOWN", "Edit WM_SETCURSOR", "A WM_SETCURSOR",
                     "Edit WM_LBUTTONUP"}));
  EXPECT_EQ(GetActiveWindow(), A);
}

TEST_F(FocusTest, ANoActivateAnswerKeepsTheActiveWindowAndCanEatTheClick) {
  ShowWindow(A, SW_SHOW);
  ShowWindow(C, SW_SHOW);
  Answer(A, [](UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_MOUSEACTIVATE) return false;
    // Two effects in one answer: C stays active, and the press is thrown away, which is why the
    // log is empty although WM_LBUTTONDOWN is watched.
    result = MA_NOACTIVATEANDEAT;
    return true;
  });
  Watch({WM_LBUTTONDOWN});
  TRect rect;
  GetWindowRect(A, &rect);
  // Aimed below both children, which end at y 60 of the client area.
  Script().Then([&] { InjectMouseButton(TMouseButtonId::Left, true, {rect.Left + 50, rect.Top + 100}); });
  Script().RunScript();
  EXPECT_EQ(GetActiveWindow(), C);
  EXPECT_TRUE(Log.empty());
}

TEST_F(FocusTest, CaptureRoutesThePointerAndTheLoserHearsOfIt) {
  ShowWindow(A, SW_SHOW);
  ShowWindow(C, SW_SHOW);
  Watch({WM_MOUSEMOVE, WM_CAPTURECHANGED});
  // SetCapture answers the previous holder: nobody here, Edit at the second call.
  EXPECT_EQ(SetCapture(Edit), nullptr);
  Script().Then([] { InjectMouseMove({650, 150}); });  // over C
  Script().RunScript();
  EXPECT_EQ(SetCapture(Button), Edit);
  // Giving the capture up counts as losing it, so Button hears WM_CAPTURECHANGED just as Edit did
  // when Button took over.
  ReleaseCapture();
  EXPECT_EQ(Log, (std::vector<std::string>{"Edit WM_MOUSEMOVE", "Edit WM_CAPTURECHANGED",
                                           "Button WM_CAPTURECHANGED"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FocusTest, DisablingTheFocusedWindowTakesTheFocusAway) {
  ShowWindow(A, SW_SHOW);
  SetFocus(Edit);
  EnableWindow(Edit, false);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(Edit));
  EXPECT_TRUE(EnableWindow(Edit, true));  // answers: it was disabled
  EXPECT_TRUE(IsWindowEnabled(Edit));
}

}  // namespace
