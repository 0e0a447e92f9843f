// The drop shadow a window class asks for, as the screen shows it: strips along the right and
// bottom edges that darken what lies beneath, following the window, gone with the class style.
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "tests/platform/win/WinTestSupport.h"

namespace {

using wintest::TWinTest;

// Screen pixels hold red in the high byte while a COLORREF holds it in the low one, so the tests
// paint with RGB(0xC8, 0x64, 0x32) and compare against this constant.
constexpr uint32_t Backdrop = 0xC86432;  // 0x00RRGGBB
constexpr uint32_t PopupGreen = 0x00C800;

// Judges red, green and blue one by one. Over 0xC86432 (200, 100, 50) a pixel of (150, 75, 37)
// passes, but (150, 100, 37) fails because its green did not drop.
bool DarkerIn(uint32_t shaded, uint32_t beneath) {
  for (int shift : {16, 8, 0}) {
    uint32_t s = shaded >> shift & 0xFF, b = beneath >> shift & 0xFF;
    // A channel that is 0 beneath cannot get darker and is passed over. For the others a result of
    // 0 fails too, so a solid black strip does not count as a shadow.
    if (b > 0 && (s >= b || s == 0)) return false;
  }
  // Decides the case where the loop had nothing to judge, black beneath: an unchanged pixel is not
  // darker.
  return shaded != beneath;
}

class DropShadowTest : public TWinTest {
 public:
  static constexpr const char16_t* ShadowClass = u"ShadowedWindow";

  // gtest builds a new fixture for each test, so this registration runs before every one of them.
  DropShadowTest() {
    WNDCLASS windowClass;
    windowClass.style = CS_DROPSHADOW;
    windowClass.lpfnWndProc = wintest::TestWindowProc;
    windowClass.hInstance = HInstance;
    windowClass.lpszClassName = ShadowClass;
    RegisterClass(windowClass);
  }

  // Creates the window, installs its painter, then raises and paints it, so the order of the calls
  // is the stacking order: the backdrop has to come first.
  HWND Painted(const char16_t* className, TRect bounds, COLORREF colour) {
    HWND window = CreateWindowEx(0, className, u"", WS_POPUP | WS_VISIBLE, bounds.Left,
                                 bounds.Top, bounds.Width(), bounds.Height(), nullptr, nullptr,
                                 HInstance, nullptr);
    // The handler outlives this call, so it holds the window and the colour by value.
    Answer(window, [window, colour](UINT message, WPARAM, LPARAM, LRESULT&) {
      if (message != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      HBRUSH brush = CreateSolidBrush(colour);
      TRect client;
      GetClientRect(window, &client);
      FillRect(dc, client, brush);
      DeleteObject(brush);
      EndPaint(window, &ps);
      return true;
    });
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Has the window painted now instead of when a message loop gets to it; the tests read the
    // screen straight after, without running one.
    UpdateWindow(window);
    return window;
  }
  uint32_t Screen(int x, int y) { return Script().ScreenPixel({x, y}); }
};

TEST_F(DropShadowTest, AClassWithTheStyleDarkensTheStripsBelowItsRightAndBottomEdges) {
  Painted(ClassName, Bounds(0, 0, 300, 200), RGB(0xC8, 0x64, 0x32));
  HWND popup = Painted(ShadowClass, Bounds(50, 60, 40, 30), RGB(0, 200, 0));
  // The cases below compare with this colour, so the test stops here if the backdrop did not reach
  // the screen.
  ASSERT_EQ(Screen(10, 10), Backdrop);
  EXPECT_EQ(Screen(60, 70), PopupGreen) << "the popup itself";

  // The popup spans x 50..89 and y 60..89.
  struct Case {
    const char* where;
    int x, y;
    bool shaded;
  } cases[] = {
      {"right strip, next to the edge", 90, 75, true},
      {"right strip, outer column", 93, 75, true},
      {"bottom strip, next to the edge", 70, 90, true},
      {"outer corner", 93, 93, true},
      {"right of the top corner (the strip starts lower)", 91, 61, false},
      {"below the left corner (the strip starts further right)", 51, 91, false},
      {"beyond the right strip", 94, 75, false},
      {"beyond the bottom strip", 70, 94, false},
      {"left of the popup", 49, 75, false},
  };
  // The popup's first free column is 50 + 40 = 90 and its first free row 60 + 30 = 90. With 93
  // shaded and 94 clear, the strips are four pixels wide.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    if (c.shaded)
      EXPECT_TRUE(DarkerIn(Screen(c.x, c.y), Backdrop)) << std::hex << Screen(c.x, c.y);
    else
      EXPECT_EQ(Screen(c.x, c.y), Backdrop);
  }
  // Inner column against outer one: each channel has to be lower at x 90 than at x 93, so a flat
  // strip would fail.
  EXPECT_TRUE(DarkerIn(Screen(90, 75), Screen(93, 75))) << "darkest next to the window";

  // It follows the window, and goes with the window or with the class style.
  SetWindowPos(popup, nullptr, 150, 100, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Screen(90, 75), Backdrop) << "the old place";
  // The popup now spans x 150..189 and y 100..129. Column 190 is again the first one to its right,
  // and row 115 is 15 below its top, as 75 was before.
  EXPECT_TRUE(DarkerIn(Screen(190, 115), Backdrop)) << "the new place";
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(Screen(190, 115), Backdrop) << "hidden";
  // Hiding it activated the backdrop, which came to the top: shown again on top of it.
  SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(Screen(160, 110), PopupGreen);
  ASSERT_TRUE(DarkerIn(Screen(190, 115), Backdrop)) << std::hex << Screen(190, 115);
  // Clears the style on the class, not the window. The pixel is read right after, with no move or
  // repaint asked for in between.
  SetClassLong(popup, GCL_STYLE, 0);
  EXPECT_EQ(Screen(190, 115), Backdrop) << "the class no longer asks for it";
}

TEST_F(DropShadowTest, AWindowWithoutTheStyleCastsNone) {
  // Same places and colours as the first test, only the popup's class differs, so the points
  // probed here are ones where a shadow would show.
  Painted(ClassName, Bounds(0, 0, 300, 200), RGB(0xC8, 0x64, 0x32));
  Painted(ClassName, Bounds(50, 60, 40, 30), RGB(0, 200, 0));
  EXPECT_EQ(Screen(90, 75), Backdrop);
  EXPECT_EQ(Screen(70, 90), Backdrop);
  EXPECT_EQ(Screen(92, 92), Backdrop);
}

TEST_F(DropShadowTest, TheShadowFallsOnWhateverLiesBeneathIt) {
  // Half of the right strip lies over a second, blue window, half over the backdrop.
  Painted(ClassName, Bounds(0, 0, 300, 200), RGB(0xC8, 0x64, 0x32));
  // Blue spans x 88..187 and y 0..74, and the popup's right strip starts at x 90: (91, 70) has
  // blue beneath it, (91, 80) the backdrop.
  Painted(ClassName, Bounds(88, 0, 100, 75), RGB(0, 0, 255));
  Painted(ShadowClass, Bounds(50, 60, 40, 30), RGB(0, 200, 0));
  uint32_t overBlue = Screen(91, 70);
  uint32_t overBackdrop = Screen(91, 80);
  EXPECT_TRUE(DarkerIn(overBlue, 0x0000FF)) << std::hex << overBlue;
  // DarkerIn passes over red and green here, as both are 0 in the blue beneath, so the mask checks
  // that the shadow adds nothing to them.
  EXPECT_EQ(overBlue & 0xFFFF00, 0u) << "blue beneath stays blue, darker";
  EXPECT_TRUE(DarkerIn(overBackdrop, Backdrop)) << std::hex << overBackdrop;
}

}  // namespace
