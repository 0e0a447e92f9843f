// Tests of the program on a real X server, as a person uses it: an Xvfb server started for the
// tests, keys and clicks synthesized on the server (XTest), the window read back from the server
// and saved as a PNG, and the clipboard shared with another client (xclip).
// The X client headers stay out of this header: their macros (None, Status, Bool, True, Time...)
// break the sources compiled after them in a unity batch, so every call a test makes to the
// server goes through a function here, defined in X11Gui.cpp, with plain types. The gui test
// programs link it (test_support_gui); the other test programs do not.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Colors.h"
#include "platform/rtl/TickCount.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/WinApi.h"
#include "platform/win/X11BackEnd.h"
#include "tests/support/XvfbServer.h"

// Key symbols only: every name it defines starts with XK_, so it breaks nothing batched after it.
#include <X11/keysym.h>

// The X library's connection, never opened up by a test.
struct _XDisplay;

namespace x11gui {

// The server's names for a connection, a window and a key are these types in the X library too,
// so a value passes between a test and the library unchanged.
using Display = ::_XDisplay;
using Window = unsigned long;
using KeySym = unsigned long;
using KeyCode = unsigned char;

// How long the server, the program or another client may take before a step counts as failed.
constexpr uint64_t StepTimeout = 15000;

using testsupport::FindProgram;
using testsupport::TXvfb;

// What the server says of a window; x and y are from its parent's corner.
struct TWindowAttributes {
  int x = 0, y = 0, width = 0, height = 0;
  bool override_redirect = false;
  bool viewable = false;
};

// The answers of a grab that tests look at.
enum TGrabAnswer { GrabAnswerSuccess = 0, GrabAnswerAlreadyGrabbed = 1, GrabAnswerOther = -1 };

// Before any connection is opened when more than one thread talks to the server.
void InitThreads();
// nullptr when the server does not answer; an empty name is DISPLAY's.
Display* OpenDisplay(const std::string& name = {});
void CloseDisplay(Display* dpy);
// Waits until the server has handled every request sent so far.
void Sync(Display* dpy);
Window RootWindowOf(Display* dpy);
int ScreenHeight(Display* dpy);

// Input as the server's own devices would give it (XTest); root coordinates.
void FakeMotion(Display* dpy, int x, int y);
void FakeButton(Display* dpy, unsigned button, bool down);
void FakeKey(Display* dpy, KeyCode code, bool down);
KeyCode KeysymToKeycode(Display* dpy, KeySym sym);
// The symbols of one key (empty when the server answers none), and a key given new ones.
std::vector<KeySym> KeyboardMapping(Display* dpy, KeyCode code);
void ChangeKeyboardMapping(Display* dpy, KeyCode code, const std::vector<KeySym>& symbols);

bool GetWindowAttributes(Display* dpy, Window window, TWindowAttributes* attributes);
// A point of a window in root coordinates.
bool TranslateToRoot(Display* dpy, Window window, int x, int y, int* rootX, int* rootY);
// A window's children, bottom of the stack first.
bool QueryChildren(Display* dpy, Window window, std::vector<Window>* children);
bool GetTransientFor(Display* dpy, Window window, Window* owner);
Window FocusedWindow(Display* dpy);
// The focus given to a window; when it goes away the focus reverts to its parent.
void SetInputFocus(Display* dpy, Window window);

// A UTF8_STRING property; false when the window has none.
bool GetUtf8Property(Display* dpy, Window window, const char* name, std::string* value);
// The names of the atoms in an ATOM property; empty when it has none.
std::vector<std::string> AtomListProperty(Display* dpy, Window window, const char* name);
void SetCardinalProperty(Display* dpy, Window window, const char* name,
                         const std::vector<long>& values);
void DeleteProperty(Display* dpy, Window window, const char* name);
// What a window manager sends when its close button is pressed.
void SendDeleteWindow(Display* dpy, Window window);

// Another client's window on the root, shown.
Window ShowClientWindow(Display* dpy, int x, int y, unsigned width, unsigned height);
void DestroyClientWindow(Display* dpy, Window window);
// Tries to grab the pointer for the window, for button presses; a grab got is let go at once.
TGrabAnswer ProbePointerGrab(Display* dpy, Window window);
TGrabAnswer GrabKeyboard(Display* dpy, Window window);
void UngrabKeyboard(Display* dpy);

class TX11GuiTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  void SetUp() override;
  void TearDown() override;

  // Runs the program's loop until the condition holds; false when it never does.
  template <class TCondition>
  bool PumpUntil(TCondition done) {
    uint64_t end = GetTickCount64() + StepTimeout;
    for (;;) {
      Application->ProcessMessages();
      if (done()) return true;
      if (GetTickCount64() > end) return false;
      X11->WaitForInput(X11->Now() + 20);
    }
  }
  void PumpBriefly() {
    uint64_t end = GetTickCount64() + 200;
    PumpUntil([&] { return GetTickCount64() > end; });
  }

  Window XWindowOf(TWinControl* control) { return X11->XWindowOf(control->Handle()); }
  bool Viewable(Window window);

  // A point of a control as the server counts it: from the form's X window, which shows the
  // form's client area.
  TPoint RootPointOf(TForm* form, TControl* control, TPoint local);
  void ClickAt(TPoint root);
  void PressKeySym(KeySym sym);
  // A key pressed while a modifier (Shift, Control) is held.
  void PressWith(KeySym modifier, KeySym sym);
  KeyCode SpareKeyCode();

  // Runs another client to its end while the program's loop runs (it may be the program the
  // client talks to); answers its standard output.
  std::string RunClient(std::vector<std::string> args, const std::string& input, bool& ok);

  static inline std::string SkipReason;
  static inline std::string StartError;
  // The screen the suite's server starts with (width x height x depth); a suite that needs
  // another sets it in its own SetUpTestSuite before calling this one's.
  static inline std::string ScreenSize = "800x600x24";
  static inline std::string XclipPath;
  static inline TXvfb* Server = nullptr;

  std::unique_ptr<TUiSession> Session;
  TX11BackEnd* X11 = nullptr;
  Display* Test = nullptr;
};

// Where the gui tests keep their screenshots: screenshots/ in the folder the tests run in (the
// top of the build tree), made when missing.
std::string ScreenshotPath(const std::string& name);

// A part of a window (the whole of it when the rectangle is empty) saved as a PNG and read back
// from the file; nullptr when it could not be taken or written.
cairo_surface_t* Screenshot(Display* dpy, Window window, const std::string& path,
                            TRect part = TRect{});

inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffff;
}

inline uint32_t Rgb(TColor color) {
  uint32_t bgr = static_cast<uint32_t>(ColorToRGB(color));
  return ((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >> 16) & 0xff);
}

// Pixels in a rectangle much darker than the background: text drawn there.
int DarkPixels(cairo_surface_t* surface, const TRect& r);

// Types a text a key at a time: the space and the digits by their own keys, any other character
// by its Unicode symbol (put on a spare key where the keyboard lacks it).
void TypeText(TX11GuiTest& test, const String& text);

// A form's client area saved as screenshots/<name>; answers the dark pixels inside the control
// (its 2-pixel rim left out), -1 when no picture was taken.
int ShootFormControl(TX11GuiTest& test, const std::string& name, TForm* form,
                     TWinControl* control);

}  // namespace x11gui
