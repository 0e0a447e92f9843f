// Driving the real program on an X server of the test's own: the server (Xvfb, started once per
// test suite), the program and the scripts as child processes, XTest keys and clicks at points
// of the program's top-level windows, the windows' pixels (a wait for their first paint,
// screenshots into the build folder's screenshots/), the texts the program draws (read through its
// screen report hook), and the program's own database made on the private test server from
// app/schema.sql with a seed of the test's own.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cairo.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ShownTexts.h"
#include "tests/support/TestDb.h"

namespace programgui {

using Clock = std::chrono::steady_clock;
// How long the server, the program or the script may take before a step counts as failed.
inline constexpr auto StepTimeout = std::chrono::seconds(60);

inline std::string FindProgram(const char* name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// A child process with its standard output and its standard error read through pipes.
class TChild {
 public:
  TChild(std::vector<std::string> args, const std::map<std::string, std::string>& setEnv,
         const std::vector<std::string>& unsetEnv) {
    int fds[2], errs[2];
    if (pipe(fds) != 0) return;
    if (pipe(errs) != 0) return;
    const pid_t parent = getpid();
    FPid = fork();
    if (FPid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      dup2(fds[1], 1);
      dup2(errs[1], 2);
      close(fds[0]);
      close(fds[1]);
      close(errs[0]);
      close(errs[1]);
      for (const auto& [name, value] : setEnv) setenv(name.c_str(), value.c_str(), 1);
      for (const auto& name : unsetEnv) unsetenv(name.c_str());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    close(errs[1]);
    FOut = fds[0];
    FErr = errs[0];
    fcntl(FOut, F_SETFL, O_NONBLOCK);
    fcntl(FErr, F_SETFL, O_NONBLOCK);
  }
  ~TChild() {
    if (FPid > 0 && !FDone) {
      kill(FPid, SIGTERM);
      Wait();
    }
    if (FOut >= 0) close(FOut);
    if (FErr >= 0) close(FErr);
  }
  // What the child wrote so far on its standard output, and on its standard error.
  const std::string& Output() {
    Drain(FOut, FOutput);
    return FOutput;
  }
  const std::string& Errors() {
    Drain(FErr, FErrors);
    return FErrors;
  }
  // Waits for the end; the exit status, or -1 when it did not end in time.
  int Wait() {
    const auto end = Clock::now() + StepTimeout;
    while (!FDone && Clock::now() < end) {
      Output();
      Errors();
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FDone = true;
        FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Output();
    Errors();
    return FDone ? FStatus : -1;
  }
  bool Running() {
    int status = 0;
    if (FDone) return false;
    if (waitpid(FPid, &status, WNOHANG) == FPid) {
      FDone = true;
      FStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return false;
    }
    return true;
  }

 private:
  static void Drain(int fd, std::string& into) {
    char buffer[4096];
    ssize_t got;
    while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0)
      into.append(buffer, static_cast<size_t>(got));
  }
  pid_t FPid = -1;
  int FOut = -1;
  int FErr = -1;
  std::string FOutput;
  std::string FErrors;
  bool FDone = false;
  int FStatus = -1;
};

class ProgramGui : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    Given.clear();
    FreeCodes.clear();
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
      SkipReason = "Xvfb is not installed (Debian package xvfb)";
      return;
    }
    // The server names its display on a pipe once it listens.
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t parent = getpid();
    XvfbPid = fork();
    if (XvfbPid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      close(fds[0]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    const auto end = Clock::now() + StepTimeout;
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[32];
      ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos)
      DisplayName = ":" + number.substr(0, number.find('\n'));
  }
  static void TearDownTestSuite() {
    if (XvfbPid > 0) {
      kill(XvfbPid, SIGTERM);
      waitpid(XvfbPid, nullptr, 0);
    }
  }

  void SetUp() override {
    if (!SkipReason.empty()) GTEST_SKIP() << SkipReason;
    ASSERT_FALSE(DisplayName.empty()) << "Xvfb named no display";
    Dpy = XOpenDisplay(DisplayName.c_str());
    ASSERT_NE(Dpy, nullptr);
    // The program destroys its windows when it likes: one listed by XQueryTree may be gone by the
    // time the driver asks after it. That request then fails (and says so by its result); any
    // other X error still ends the test as Xlib's default handler does.
    if (XlibErrorHandler() == nullptr) XlibErrorHandler() = XSetErrorHandler(&IgnoreVanishedWindows);
    std::filesystem::create_directories(ASSOC_BINARY_DIR "/screenshots");
  }
  void TearDown() override {
    if (Dpy) XCloseDisplay(Dpy);
  }

 private:
  static XErrorHandler& XlibErrorHandler() {
    static XErrorHandler handler = nullptr;
    return handler;
  }
  static int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return XlibErrorHandler()(display, error);
  }

 public:
  // The viewable top-level window with this title; 0 when there is none before the time is up.
  Window WaitForWindow(const std::string& title) {
    const auto end = Clock::now() + StepTimeout;
    while (Clock::now() < end) {
      Window root = DefaultRootWindow(Dpy), parent = 0, *children = nullptr;
      unsigned count = 0;
      Window found = 0;
      if (XQueryTree(Dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
          if (Viewable(children[i]) && TitleOf(children[i]) == title) found = children[i];
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }
  // A viewable top-level window without a title of that width (a drop-down); 0 when none shows
  // before the time is up.
  Window WaitForWindowOfWidth(int width) {
    const auto end = Clock::now() + StepTimeout;
    while (Clock::now() < end) {
      Window root = DefaultRootWindow(Dpy), parent = 0, *children = nullptr;
      unsigned count = 0;
      Window found = 0;
      if (XQueryTree(Dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
          XWindowAttributes attributes;
          if (Viewable(children[i]) && TitleOf(children[i]).empty() &&
              XGetWindowAttributes(Dpy, children[i], &attributes) && attributes.width == width)
            found = children[i];
        }
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }
  // The viewable top-level windows without a title: popup menus and drop-downs.
  std::vector<Window> Untitled() {
    Window root = DefaultRootWindow(Dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> untitled;
    if (XQueryTree(Dpy, root, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i)
        if (Viewable(children[i]) && TitleOf(children[i]).empty()) untitled.push_back(children[i]);
      if (children) XFree(children);
    }
    return untitled;
  }
  // A right click at a point of the window, and the popup menu it opens once that shows (keys
  // pressed before would go to the window under it); 0 when none shows before the time is up.
  Window OpenPopupAt(Window window, int x, int y) {
    const std::vector<Window> before = Untitled();
    ClickAt(window, x, y, 3);
    const auto end = Clock::now() + StepTimeout;
    while (Clock::now() < end) {
      for (Window shown : Untitled())
        if (std::find(before.begin(), before.end(), shown) == before.end()) return shown;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  bool Viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(Dpy, window, &attributes) && attributes.map_state == IsViewable;
  }
  // Whether a top-level window still exists and shows; asking after a window the program has
  // destroyed would end the test with an X error.
  bool Showing(Window window) {
    Window root = DefaultRootWindow(Dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(Dpy, root, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) found = children[i] == window;
      if (children) XFree(children);
    }
    return found && Viewable(window);
  }
  // Waits for a window to be closed; false when it still shows after the time is up.
  bool WaitUntilGone(Window window) {
    const auto end = Clock::now() + StepTimeout;
    while (Showing(window)) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  // What the server shows of a window (or a part of it, in the window's coordinates), row by
  // row; empty when it cannot be read.
  struct TPixels {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Rgb;
  };
  TPixels PixelsOf(Window window, int x = 0, int y = 0, int width = 0, int height = 0) {
    TPixels pixels;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(Dpy, window, &attributes)) return pixels;
    if (width <= 0) width = attributes.width;
    if (height <= 0) height = attributes.height;
    // The server reads only what lies on the screen (a window reaching past its edge is refused
    // whole): the part off the screen reads as black.
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(Dpy, window, DefaultRootWindow(Dpy), 0, 0, &rootX, &rootY, &child);
    const int screenWidth = DisplayWidth(Dpy, DefaultScreen(Dpy));
    const int screenHeight = DisplayHeight(Dpy, DefaultScreen(Dpy));
    const int left = std::max(x, -rootX), top = std::max(y, -rootY);
    const int right = std::min(x + width, screenWidth - rootX);
    const int bottom = std::min(y + height, screenHeight - rootY);
    if (right <= left || bottom <= top) return pixels;
    XImage* image = XGetImage(Dpy, window, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.Width = width;
    pixels.Height = height;
    pixels.Rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int row = top; row < bottom; ++row)
      for (int column = left; column < right; ++column)
        pixels.Rgb[static_cast<size_t>(row - y) * static_cast<size_t>(width) + static_cast<size_t>(column - x)] =
            static_cast<uint32_t>(XGetPixel(image, column - left, row - top) & 0xffffff);
    XDestroyImage(image);
    return pixels;
  }
  // Waits until a newly shown window has painted itself: the program's windows paint every
  // pixel themselves, so until the first paint arrives the server goes on showing what lay
  // there before (another window's pixels). True once the window's pixels differ from those
  // of the screen taken before it opened and hold still between two looks.
  bool WaitForPaint(Window window, const TPixels& screenBefore) {
    const auto end = Clock::now() + StepTimeout;
    TPixels last;
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      int left = 0, top = 0;
      Window child = 0;
      XTranslateCoordinates(Dpy, window, DefaultRootWindow(Dpy), 0, 0, &left, &top, &child);
      TPixels now = PixelsOf(window);
      if (now.Rgb.empty()) continue;
      bool changed = false;
      for (int y = 0; y < now.Height && !changed; ++y)
        for (int x = 0; x < now.Width && !changed; ++x) {
          const int sx = left + x, sy = top + y;
          if (sx < 0 || sy < 0 || sx >= screenBefore.Width || sy >= screenBefore.Height) continue;
          changed = now.Rgb[static_cast<size_t>(y * now.Width + x)] !=
                    screenBefore.Rgb[static_cast<size_t>(sy * screenBefore.Width + sx)];
        }
      if (changed && now.Rgb == last.Rgb) return true;
      last = std::move(now);
    }
    return false;
  }
  TPixels Screen() { return PixelsOf(DefaultRootWindow(Dpy)); }
  std::string TitleOf(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(Dpy, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                           &items, &after, &data) == Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
    }
    return title;
  }

  void Press(KeySym sym, bool shift = false) {
    const KeyCode shiftCode = XKeysymToKeycode(Dpy, XK_Shift_L);
    const KeyCode code = XKeysymToKeycode(Dpy, sym);
    if (shift) XTestFakeKeyEvent(Dpy, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(Dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(Dpy, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(Dpy, shiftCode, False, CurrentTime);
    XSync(Dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // Letters and digits, as typed on the keyboard.
  void Type(const std::string& text) {
    for (char c : text) {
      const bool upper = c >= 'A' && c <= 'Z';
      const char key[2] = {upper ? static_cast<char>(c - 'A' + 'a') : c, 0};
      Press(XStringToKeysym(key), upper);
    }
  }
  // Text as typed on a keyboard that has each character's key: a character the keyboard lacks
  // (Cyrillic on the server's default layout) is given a key code of its own for the rest of the
  // server's life, so that a code never changes while the program may still be reading it. A line
  // break is the Enter key.
  void TypeText(const std::string& utf8) {
    std::vector<KeySym> symbols;
    for (size_t i = 0; i < utf8.size();) {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      const int length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
      unsigned code = length == 1 ? byte : byte & (0xff >> (length + 1));
      for (int k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3f);
      i += static_cast<size_t>(length);
      if (code == '\n')
        symbols.push_back(XK_Return);
      else if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff))
        symbols.push_back(code);
      else
        symbols.push_back(0x1000000 + code);
    }
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(Dpy, &minCode, &maxCode);
    KeySym* map =
        XGetKeyboardMapping(Dpy, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    auto symbolAt = [&](int keyCode, int index) {
      return map[(keyCode - minCode) * perCode + index];
    };
    // The codes that may be given: those without symbols and those of the multimedia keys.
    if (FreeCodes.empty() && Given.empty())
      for (int c = minCode; c <= maxCode; ++c) {
        bool spare = true;
        for (int k = 0; k < perCode && spare; ++k) {
          const KeySym s = symbolAt(c, k);
          spare = s == NoSymbol || (s >= 0x1008ff00 && s <= 0x1008ffff);
        }
        if (spare) FreeCodes.push_back(c);
      }
    std::map<KeySym, std::pair<KeyCode, bool>> keys;  // the code, and whether with shift
    bool mapped = false;
    for (KeySym symbol : symbols) {
      if (keys.count(symbol)) continue;
      if (const auto given = Given.find(symbol); given != Given.end()) {
        keys[symbol] = {given->second, false};
        continue;
      }
      const KeyCode code = XKeysymToKeycode(Dpy, symbol);
      if (code != 0 && (symbolAt(code, 0) == symbol || symbolAt(code, 1) == symbol)) {
        keys[symbol] = {code, symbolAt(code, 0) != symbol};
        continue;
      }
      if (FreeCodes.empty()) {
        ADD_FAILURE() << "no key code left for the character " << std::hex << symbol;
        continue;
      }
      const auto spareCode = static_cast<KeyCode>(FreeCodes.back());
      FreeCodes.pop_back();
      KeySym both[2] = {symbol, symbol};
      XChangeKeyboardMapping(Dpy, spareCode, 2, both, 1);
      Given[symbol] = spareCode;
      keys[symbol] = {spareCode, false};
      mapped = true;
    }
    XFree(map);
    XSync(Dpy, False);
    if (mapped) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const KeyCode shiftCode = XKeysymToKeycode(Dpy, XK_Shift_L);
    for (KeySym symbol : symbols) {
      const auto found = keys.find(symbol);
      if (found == keys.end()) continue;
      const auto [code, shift] = found->second;
      if (shift) XTestFakeKeyEvent(Dpy, shiftCode, True, CurrentTime);
      XTestFakeKeyEvent(Dpy, code, True, CurrentTime);
      XTestFakeKeyEvent(Dpy, code, False, CurrentTime);
      if (shift) XTestFakeKeyEvent(Dpy, shiftCode, False, CurrentTime);
      XSync(Dpy, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  // A key pressed with Ctrl held.
  void PressWithControl(KeySym sym) {
    const KeyCode control = XKeysymToKeycode(Dpy, XK_Control_L);
    XTestFakeKeyEvent(Dpy, control, True, CurrentTime);
    Press(sym);
    XTestFakeKeyEvent(Dpy, control, False, CurrentTime);
    XSync(Dpy, False);
  }
  // What a person does in the login dialog: the name, Enter, the password, Enter, Space.
  void LogIn(const std::string& userName, const std::string& password) {
    Type(userName);
    Press(XK_Return);
    Type(password);
    Press(XK_Return);
    Press(XK_space);
  }
  // A click of a button (the left one unless told) at a point of the window.
  void ClickAt(Window window, int x, int y, unsigned button = 1) {
    Window child = 0;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(Dpy, window, DefaultRootWindow(Dpy), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(Dpy, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(Dpy, button, True, CurrentTime);
    XTestFakeButtonEvent(Dpy, button, False, CurrentTime);
    XSync(Dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // Asks the window to close, as the close box of a window manager does.
  void CloseWindow(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(Dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(Dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(Dpy, window, False, NoEventMask, &event);
    XSync(Dpy, False);
  }
  // What the screen shows at a window's place, so that a popup over it (a calendar, a drop-down
  // list) is in the picture: a window's own pixels leave such parts undefined.
  TPixels PlacePixels(Window window) {
    const Window root = DefaultRootWindow(Dpy);
    XWindowAttributes area{}, screen{};
    int left = 0, top = 0;
    Window child = 0;
    if (window != root && XGetWindowAttributes(Dpy, window, &area) &&
        XGetWindowAttributes(Dpy, root, &screen) &&
        XTranslateCoordinates(Dpy, window, root, 0, 0, &left, &top, &child) && left >= 0 &&
        top >= 0 && left + area.width <= screen.width && top + area.height <= screen.height)
      return PixelsOf(root, left, top, area.width, area.height);
    return PixelsOf(window);
  }
  // The pixels at a window's place once the program has caught up with what it was given: keys
  // typed just before may still be on their way through it (a line half typed, a popup not yet
  // painted), so the picture is the one that two looks a quarter of a second apart agree on.
  TPixels SettledPixels(Window window) {
    TPixels last = PlacePixels(window);
    const auto end = Clock::now() + StepTimeout;
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      TPixels now = PlacePixels(window);
      if (!now.Rgb.empty() && now.Rgb == last.Rgb) return now;
      last = std::move(now);
    }
    return last;
  }
  // The window's pixels, saved as a PNG; false when they could not be read or written.
  bool Screenshot(Window window, const std::string& name) {
    const TPixels pixels = SettledPixels(window);
    if (pixels.Rgb.empty()) return false;
    cairo_surface_t* shot =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.Width, pixels.Height);
    cairo_surface_flush(shot);
    unsigned char* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    for (int y = 0; y < pixels.Height; ++y)
      for (int x = 0; x < pixels.Width; ++x)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] =
            pixels.Rgb[static_cast<size_t>(y * pixels.Width + x)];
    cairo_surface_mark_dirty(shot);
    const std::string path = std::string(ASSOC_BINARY_DIR "/screenshots/") + name;
    const bool written = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    return written;
  }

  // The key codes given to characters on this server, and those still free.
  static inline std::map<KeySym, KeyCode> Given;
  static inline std::vector<int> FreeCodes;
  static inline std::string SkipReason;
  static inline std::string DisplayName;
  static inline pid_t XvfbPid = 0;
  Display* Dpy = nullptr;
};

inline const char ProgramPath[] = ASSOC_BINARY_DIR "/app/assoc-records";
inline const char LoginTitle[] = "Најава";
inline const char MainTitle[] = "Главен прозорец";
inline const char EventsTitle[] = "Настани";
inline const char EventEditTitle[] = "Нов/Промена Настан";
inline const char TasksTitle[] = "Задачи";
inline const char TeamsTitle[] = "Тимови";
inline const char MembersTitle[] = "Одговорни членови";
// The main window's menu: a bar of eleven equal items across the 780 pixels of the window, from
// 222 down; its captions lie in a band from 5 pixels below its top.
inline int MenuItemX(int index) { return static_cast<int>((index + 0.5) * 779 / 11); }
inline constexpr int MenuItemY = 222 + 10;

// Runs SQL text with the server's own client as the test user; answers what it wrote (nothing
// when all went well).
inline std::string RunSql(const testdb::Settings& db, const std::string& text) {
  char path[] = "/tmp/assoc-sql-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "no temporary file";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    close(fd);
    return "the temporary file was not written";
  }
  close(fd);
  std::string client = FindProgram("mariadb");
  if (client.empty()) client = FindProgram("mysql");
  TChild run({client, "--no-defaults", "-h", db.host, "-P", std::to_string(db.port), "-u", db.user,
              "-p" + db.password, "-e", std::string("source ") + path},
             {}, {});
  const int status = run.Wait();
  unlink(path);
  return status == 0 ? run.Output()
                     : "status " + std::to_string(status) + ": " + run.Output() + run.Errors();
}

// The program's own database, user and administrator on the private server, with the seed
// statements after them.
inline std::string ProgramDatabase(const std::string& seed) {
  std::ifstream schemaFile(ASSOC_SOURCE_DIR "/app/schema.sql");
  std::stringstream sql;
  sql << "DROP DATABASE IF EXISTS zavel_vorndemo;\n"
      << "CREATE DATABASE zavel_vorndemo CHARACTER SET utf8mb4;\nUSE zavel_vorndemo;\n"
      << schemaFile.rdbuf()
      << "INSERT INTO users (id, name, surname, username, password, user_type) VALUES "
         "(1, 'Ана', 'Админовска', 'admin', 'tajna42', 1), "
         "(2, 'Бојан', 'Редовски', 'bojan', 'redoven', 2), "
         "(3, 'Вера', 'Членовска', 'vera', 'clen', 2), "
         "(4, 'Петар', 'Регуларски', 'petar', 'x', 2), (5, 'Гоце', 'Членот', 'goce', 'x', 3);\n"
      << seed;
  for (const char* host : {"127.0.0.1", "localhost"}) {
    const std::string account = std::string("'zavel_vorndemo'@'") + host + "'";
    sql << "CREATE USER IF NOT EXISTS " << account << " IDENTIFIED BY 'pelkanvir';\n"
        << "GRANT SELECT, INSERT, UPDATE, DELETE ON zavel_vorndemo.* TO " << account << ";\n";
  }
  return sql.str();
}

class ProgramRoad : public ProgramGui {
 protected:
  // The program's database with the seed; false when it could not be made.
  bool MakeDatabase(const std::string& seed) { return RunSql(Db, ProgramDatabase(seed)).empty(); }
  void TearDown() override {
    if (!IsSkipped()) {
      EXPECT_EQ(RunSql(Db, "DROP DATABASE IF EXISTS zavel_vorndemo;"), "");
    }
    std::error_code error;
    std::filesystem::remove(ReportPath, error);
    ProgramGui::TearDown();
  }

  // What a query of the program's database answers, as the server's client prints it.
  std::string Sql(const std::string& query) { return RunSql(Db, "USE zavel_vorndemo;\n" + query); }
  // The query's answer once it is the expected one, or the last answer when the time is up: what
  // a click stores arrives while the program takes its time.
  std::string SqlUntil(const std::string& query, const std::string& expected) {
    const auto end = Clock::now() + std::chrono::seconds(15);
    std::string answer = Sql(query);
    while (answer != expected && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      answer = Sql(query);
    }
    return answer;
  }
  // Whether a part of a window comes to look otherwise than in the earlier pixels of it.
  bool ChangesFrom(Window window, const TPixels& before, int x, int y, int width, int height) {
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (!Changed(window, before, x, y, width, height)) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
  }
  std::string Program() { return Child->Output() + Child->Errors(); }
  void Start() {
    Child = std::make_unique<TChild>(
        std::vector<std::string>{ProgramPath},
        std::map<std::string, std::string>{{"DISPLAY", DisplayName},
                                           {"ASSOC_DB_HOST", Db.host},
                                           {"ASSOC_DB_PORT", std::to_string(Db.port)},
                                           {"ASSOC_SCREEN_REPORT", ReportPath}},
        std::vector<std::string>{});
  }
  // The texts the program draws now, as its screen report hook answers (app/ScreenReport.h):
  // every showing form painted again; empty when the program did not answer in time.
  TShownTexts Shown() {
    std::error_code error;
    std::filesystem::remove(ReportPath, error);
    std::ofstream(ReportPath + ".ask").put('?');
    const auto end = Clock::now() + StepTimeout;
    while (Clock::now() < end && Child && Child->Running()) {
      if (!std::filesystem::exists(ReportPath + ".ask", error) &&
          std::filesystem::exists(ReportPath, error)) {
        std::ifstream file(ReportPath, std::ios::binary);
        std::stringstream report;
        report << file.rdbuf();
        return TShownTexts(report.str());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::filesystem::remove(ReportPath + ".ask", error);
    return TShownTexts();
  }
  // The program's texts once they fulfil the condition, or the last ones read when the time is
  // up: what a key or a click changes shows once the program has taken it.
  TShownTexts ShownWhen(const std::function<bool(const TShownTexts&)>& holds) {
    const auto end = Clock::now() + std::chrono::seconds(15);
    TShownTexts shown = Shown();
    while (!holds(shown) && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shown = Shown();
    }
    return shown;
  }
  // Whether the form with this caption comes to show a text beginning with the prefix; when it
  // does not, the failure lists what it shows.
  ::testing::AssertionResult ComesToShow(const std::string& form, const std::string& prefix) {
    const TShownTexts shown =
        ShownWhen([&](const TShownTexts& texts) { return texts.Of(form).Has(prefix); });
    if (shown.Of(form).Has(prefix)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << form << "\" shows no \"" << prefix
                                         << "\"; it shows:\n"
                                         << shown.Of(form).Dump();
  }
  // The window with this title that the action opens, once it has painted itself; 0 if none.
  Window Opened(const std::string& title, const std::function<void()>& action) {
    const TPixels before = Screen();
    action();
    const Window window = WaitForWindow(title);
    if (window != 0) {
      EXPECT_TRUE(WaitForPaint(window, before)) << title << " never painted";
    }
    return window;
  }
  // Answers the message box with this title (a warning, or a message with the program's title) with
  // a key; false when no box showed or it stayed.
  bool Answer(const std::string& title, KeySym key) {
    const Window box = WaitForWindow(title);
    if (box == 0) return false;
    // The box takes keys once it is up and drawing: its message shows.
    ShownWhen([&](const TShownTexts& shown) { return !shown.Of(title).Empty(); });
    Press(key);
    return WaitUntilGone(box);
  }
  void Shot(Window window, const std::string& form) {
    EXPECT_TRUE(Screenshot(window, "program-" + form + ".png")) << form;
  }
  std::pair<int, int> SizeOf(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(Dpy, window, &attributes);
    return {attributes.width, attributes.height};
  }
  // A list form's buttons along its bottom: new, change and exit.
  void ClickNew(Window list) { ClickAt(list, 12 + 80, SizeOf(list).second - 12 - 17); }
  void ClickChange(Window list) { ClickAt(list, 12 + 168 + 80, SizeOf(list).second - 12 - 17); }
  void ClickExit(Window list) {
    const auto [width, height] = SizeOf(list);
    ClickAt(list, width - 12 - 60, height - 12 - 17);
  }
  // An edit form's confirm and cancel buttons, centred at its bottom.
  void ClickConfirm(Window edit) {
    const auto [width, height] = SizeOf(edit);
    ClickAt(edit, (width - 252) / 2 + 60, height - 12 - 17);
  }
  void ClickCancel(Window edit) {
    const auto [width, height] = SizeOf(edit);
    ClickAt(edit, (width - 252) / 2 + 132 + 60, height - 12 - 17);
  }
  // The n-th data row of a list form's grid (from 0): under its title and header row.
  static int ListRowY(int row) { return 44 + 22 + row * 22 + 10; }
  // Whether a part of a window now looks otherwise than in the earlier pixels of it.
  bool Changed(Window window, const TPixels& before, int x, int y, int width, int height) {
    const TPixels now = PixelsOf(window, x, y, width, height);
    return !now.Rgb.empty() && now.Rgb != before.Rgb;
  }
  // The main window's menu item, by index.
  void ChooseItem(Window main, int index) { ClickAt(main, MenuItemX(index), MenuItemY); }
  // Closes a window and waits until it has gone.
  void CloseAndWait(Window window) {
    CloseWindow(window);
    EXPECT_TRUE(WaitUntilGone(window));
  }
  // No window with this title shows within a short look.
  bool StaysClosed(const std::string& title) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    Window root = DefaultRootWindow(Dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(Dpy, root, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i)
        found = Viewable(children[i]) && TitleOf(children[i]) == title;
      if (children) XFree(children);
    }
    return !found;
  }

  // The heights of a grid's rows between two depths of a window, read from its one-pixel horizontal
  // lines across [left, right): a pixel row of one colour whose neighbours are not of that same
  // colour all along.
  std::vector<int> RowHeights(Window window, int left, int right, int top, int bottom) {
    const TPixels pixels = PixelsOf(window, left, top, right - left, bottom - top);
    auto uniform = [&](int y, uint32_t& colour) {
      if (y < 0 || y >= pixels.Height) return false;
      colour = pixels.Rgb[static_cast<size_t>(y * pixels.Width)];
      for (int x = 1; x < pixels.Width; ++x)
        if (pixels.Rgb[static_cast<size_t>(y * pixels.Width + x)] != colour) return false;
      return true;
    };
    std::vector<int> lines;
    for (int y = 0; y < pixels.Height; ++y) {
      uint32_t colour = 0, above = 0, below = 0;
      if (!uniform(y, colour)) continue;
      if (uniform(y - 1, above) && above == colour) continue;
      if (uniform(y + 1, below) && below == colour) continue;
      lines.push_back(y);
    }
    std::vector<int> heights;
    for (size_t i = 1; i < lines.size(); ++i) heights.push_back(lines[i] - lines[i - 1]);
    return heights;
  }

  const testdb::Settings& Db = testdb::Get();
  std::unique_ptr<TChild> Child;
  // Where the program writes what it draws when asked; one file a test process.
  const std::string ReportPath = "/tmp/assoc-shown-" + std::to_string(getpid()) + ".txt";
};

inline const char WarningTitle[] = "Warning";
inline const char ProgramTitle[] = "V.O. Zavel Tremavolt";

}  // namespace programgui
