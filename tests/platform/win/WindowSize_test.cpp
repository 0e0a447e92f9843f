// A press on a window's border or corner sizes it with the pointer until the release: the window's
// limits (WM_GETMINMAXINFO) hold every edge, WM_SIZING sees and may change each rectangle, and Esc
// gives the window back its size from before the drag.
#include <gtest/gtest.h>

#include "tests/platform/win/WinTestSupport.h"

namespace {

using wintest::TWinTest;

// A 200 x 100 top-level window at (100, 100) whose outer 5 pixels answer the border hit codes, with
// limits of 120 x 60 to 300 x 150.
class WindowSizeTest : public TWinTest {
 public:
  WindowSizeTest() {
    Form = TopLevel("F", Bounds(100, 100, 200, 100), WS_POPUP | WS_VISIBLE);
    Answer(Form, [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      switch (message) {
        case WM_NCHITTEST: {
          TPoint p = LParamToPoint(lParam);
          TRect r;
          GetWindowRect(Form, &r);
          const bool left = p.X < r.Left + 5, right = p.X >= r.Right - 5;
          const bool top = p.Y < r.Top + 5, bottom = p.Y >= r.Bottom - 5;
          result = top ? (left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP)
                   : bottom ? (left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM)
                   : left ? HTLEFT : right ? HTRIGHT : HTCLIENT;
          return true;
        }
        case WM_GETMINMAXINFO: {
          auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
          info->ptMinTrackSize = {120, 60};
          info->ptMaxTrackSize = {300, 150};
          ++MinMaxAsked;
          return true;
        }
        case WM_SIZING: {
          auto* r = reinterpret_cast<TRect*>(lParam);
          Edges.push_back(static_cast<int>(wParam));
          if (SnapWidthTo10) r->Right = r->Left + r->Width() / 10 * 10;
          return false;
        }
        default: return false;
      }
    });
  }
  TRect Place() {
    TRect r;
    GetWindowRect(Form, &r);
    return r;
  }
  // Presses at from, moves along path, then releases (or presses Esc first).
  void Drag(TPoint from, std::vector<TPoint> path, bool escape = false) {
    Script().Then([from] {
      InjectMouseMove(from);
      InjectMouseButton(TMouseButtonId::Left, true, from);
    });
    for (TPoint p : path) Script().Then([p] { InjectMouseMove(p); });
    if (escape) {
      Script().Then([] {
        InjectKey(VK_ESCAPE, true);
        InjectKey(VK_ESCAPE, false);
      });
    }
    TPoint last = path.empty() ? from : path.back();
    Script().Then([last] { InjectMouseButton(TMouseButtonId::Left, false, last); });
    Script().RunScript();
  }

  HWND Form;
  int MinMaxAsked = 0;
  std::vector<int> Edges;  // the WMSZ_ edge of every WM_SIZING
  bool SnapWidthTo10 = false;
};

TEST_F(WindowSizeTest, EachBorderMovesItsOwnEdgesInsideTheLimits) {
  struct TCase {
    const char* Name;
    TPoint From, To;
    TRect Expected;  // left, top, right, bottom on the screen
    int Edge;        // WMSZ_LEFT = 1 .. WMSZ_BOTTOMRIGHT = 8
  } cases[] = {
      {"right edge wider", {298, 150}, {338, 160}, {100, 100, 340, 200}, 2},
      {"right edge past the maximum", {298, 150}, {600, 150}, {100, 100, 400, 200}, 2},
      {"left edge narrower, the right edge stays", {101, 150}, {151, 150}, {150, 100, 300, 200}, 1},
      {"left edge past the minimum", {101, 150}, {290, 150}, {180, 100, 300, 200}, 1},
      {"top edge up, past the maximum", {150, 101}, {150, 0}, {100, 50, 300, 200}, 3},
      {"bottom-right corner, both limits", {298, 198}, {0, 500}, {100, 100, 220, 250}, 8},
      {"top-left corner", {101, 101}, {91, 81}, {90, 80, 300, 200}, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetWindowPos(Form, nullptr, 100, 100, 200, 100, SWP_NOZORDER);
    Edges.clear();
    Drag(c.From, {c.To});
    EXPECT_EQ(Place(), c.Expected);
    ASSERT_FALSE(Edges.empty());
    EXPECT_EQ(Edges.back(), c.Edge);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  EXPECT_GT(MinMaxAsked, 0);
}

TEST_F(WindowSizeTest, TheWindowMayChangeTheRectangleItIsOffered) {
  SnapWidthTo10 = true;
  Drag({298, 150}, {{335, 150}});
  EXPECT_EQ(Place(), (TRect{100, 100, 330, 200}));
}

TEST_F(WindowSizeTest, EscapeGivesBackTheSizeFromBeforeTheDrag) {
  Drag({298, 198}, {{330, 230}, {340, 240}}, true);
  EXPECT_EQ(Place(), (TRect{100, 100, 300, 200}));
  // Moves after the drag ended size nothing.
  Script().Then([] { InjectMouseMove({400, 400}); });
  Script().RunScript();
  EXPECT_EQ(Place(), (TRect{100, 100, 300, 200}));
}

TEST_F(WindowSizeTest, APressInsideTheClientAreaSizesNothing) {
  Drag({200, 150}, {{260, 190}});
  EXPECT_EQ(Place(), (TRect{100, 100, 300, 200}));
  EXPECT_TRUE(Edges.empty());
}

}  // namespace
