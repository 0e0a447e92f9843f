// The main window's three large captions as a person sees them through a day's work: the real
// program on an Xvfb server of the test's own, logged in, then the pointer passed again and again
// over a button of the bar and over the captions. The captions show after the login, and their
// pixels after ten such passes are those after the login. (Soft-edged text darkening over its own
// last paint is tested on the label itself, in the graphics tests.)
// The window is saved as screenshots/main-window-after-login.png and
// screenshots/main-window-after-ten-repaints.png in the build folder.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramDriver.h"

namespace {

using namespace programgui;

class MainWindowCaptions : public ProgramRoad {
 protected:
  // The pointer moved to a point of the window, no button pressed.
  void PointAt(Window window, int x, int y) {
    Window child = 0;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(Dpy, window, DefaultRootWindow(Dpy), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(Dpy, -1, rootX, rootY, CurrentTime);
    XSync(Dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
};

TEST_F(MainWindowCaptions, TheCaptionsShowAndThePointerPassingOverLeavesThemUnchanged) {
  ASSERT_TRUE(MakeDatabase(""));
  Start();
  ASSERT_NE(WaitForWindow(LoginTitle), 0u) << Program();
  LogIn("admin", "tajna42");
  const Window main = WaitForWindow(MainTitle);
  ASSERT_NE(main, 0u) << Program();
  ASSERT_TRUE(ComesToShow(MainTitle, "Ана Админовска ( admin )"));
  // The captions stand in the window's lower right part: 280..768 across, 380..522 down.
  const int left = 280, top = 380, width = 488, height = 142;
  SettledPixels(main);
  const TPixels afterLogin = PixelsOf(main, left, top, width, height);
  ASSERT_FALSE(afterLogin.Rgb.empty());
  EXPECT_TRUE(Screenshot(main, "main-window-after-login.png"));
  // The captions' ink: pixels darker than the window's face.
  int ink = 0;
  for (uint32_t rgb : afterLogin.Rgb)
    if (((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff) < 3 * 96) ++ink;
  EXPECT_GT(ink, 200) << "the captions show";

  for (int repaint = 0; repaint < 10; ++repaint) {
    // The pointer over a button of the bar and over each caption, then the window read again.
    PointAt(main, 444 + 75, 176 + 17);
    PointAt(main, 300, 400);
    PointAt(main, 300, 510);
    ASSERT_FALSE(Shown().Of(MainTitle).Empty()) << "repaint " << repaint;
  }
  SettledPixels(main);
  const TPixels afterRepaints = PixelsOf(main, left, top, width, height);
  EXPECT_TRUE(Screenshot(main, "main-window-after-ten-repaints.png"));
  ASSERT_EQ(afterRepaints.Rgb.size(), afterLogin.Rgb.size());
  size_t differing = 0;
  for (size_t i = 0; i < afterLogin.Rgb.size(); ++i)
    differing += afterLogin.Rgb[i] != afterRepaints.Rgb[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "caption pixels changed as the pointer passed";
}

}  // namespace
