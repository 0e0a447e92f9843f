// The desktop back end opens the display once. A display server that resets when its last client
// leaves (a plain Xvfb, as xvfb-run starts it) may refuse a connection made right after a probe
// connection closed, so a probe before the real connection made the program fail to start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/UiSession.h"
#include "platform/win/X11BackEnd.h"
#include "tests/support/XvfbServer.h"

namespace {

// DISPLAY as it was, put back when the test ends.
class TDisplayVariable {
 public:
  TDisplayVariable() {
    const char* value = std::getenv("DISPLAY");
    FHad = value != nullptr;
    if (FHad) FValue = value;
  }
  ~TDisplayVariable() {
    if (FHad)
      setenv("DISPLAY", FValue.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

 private:
  bool FHad = false;
  std::string FValue;
};

TEST(DesktopBackEnd, ConnectsToAServerThatResetsWhenIdle) {
  const std::string program = testsupport::FindProgram("Xvfb");
  ASSERT_FALSE(program.empty()) << "Xvfb is not installed";
  TDisplayVariable keep;
  // With a probe first, about every other start fell back to no display: five fresh servers.
  for (int start = 0; start < 5; ++start) {
    testsupport::TXvfb server;
    std::string error;
    ASSERT_TRUE(server.Start(program, error, /*resetWhenIdle=*/true)) << error;
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    std::unique_ptr<TBackEnd> backEnd = CreateDesktopBackEnd();
    EXPECT_NE(dynamic_cast<TX11BackEnd*>(backEnd.get()), nullptr) << "start " << start;
  }
}

}  // namespace
