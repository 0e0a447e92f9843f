// The X calls of the gui tests, in the one source that includes the X client headers.
#include "tests/support/X11Gui.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <type_traits>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// RunClient passes this environment on, so a client it starts inherits the DISPLAY that
// SetUpTestSuite sets.
extern char** environ;

// The header spells these types without the X headers, and pointers and vectors of them cross
// between the two, so a difference must stop the build here.
static_assert(std::is_same_v<x11gui::Window, ::Window>);
static_assert(std::is_same_v<x11gui::KeySym, ::KeySym>);
static_assert(std::is_same_v<x11gui::KeyCode, ::KeyCode>);
static_assert(std::is_same_v<x11gui::Display, ::Display>);

namespace x11gui {

namespace {

// Refusals such as a window that is not viewable or a frozen device all become GrabAnswerOther.
TGrabAnswer GrabAnswerOf(int answer) {
  if (answer == GrabSuccess) return GrabAnswerSuccess;
  if (answer == AlreadyGrabbed) return GrabAnswerAlreadyGrabbed;
  return GrabAnswerOther;
}

}  // namespace

void InitThreads() { XInitThreads(); }

Display* OpenDisplay(const std::string& name) {
  return XOpenDisplay(name.empty() ? nullptr : name.c_str());
}

void CloseDisplay(Display* dpy) { XCloseDisplay(dpy); }

// False keeps the events already queued on this connection; True would throw them away.
void Sync(Display* dpy) { XSync(dpy, False); }

Window RootWindowOf(Display* dpy) { return DefaultRootWindow(dpy); }

int ScreenHeight(Display* dpy) { return DisplayHeight(dpy, DefaultScreen(dpy)); }

// Screen -1 stands for the one the pointer is on. The request may wait in the connection's buffer
// until a Sync or another call sends it.
void FakeMotion(Display* dpy, int x, int y) { XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime); }

void FakeButton(Display* dpy, unsigned button, bool down) {
  XTestFakeButtonEvent(dpy, button, down ? True : False, CurrentTime);
}

void FakeKey(Display* dpy, KeyCode code, bool down) {
  XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
}

// Answers 0 when no key carries the symbol, which PressKeySym takes as its cue to use a spare key.
KeyCode KeysymToKeycode(Display* dpy, KeySym sym) { return XKeysymToKeycode(dpy, sym); }

// The server answers perCode symbols for the one key asked about, with NoSymbol in the unused
// places. They are copied out so that the library's list can be freed here.
std::vector<KeySym> KeyboardMapping(Display* dpy, KeyCode code) {
  int perCode = 0;
  ::KeySym* map = XGetKeyboardMapping(dpy, code, 1, &perCode);
  if (!map) return {};
  std::vector<KeySym> symbols(map, map + perCode);
  XFree(map);
  return symbols;
}

// The library takes a pointer to non-const symbols, hence the copy. Its size becomes the number of
// symbols per key, and the final 1 is the number of keys changed.
void ChangeKeyboardMapping(Display* dpy, KeyCode code, const std::vector<KeySym>& symbols) {
  std::vector<::KeySym> copy(symbols.begin(), symbols.end());
  XChangeKeyboardMapping(dpy, code, static_cast<int>(copy.size()), copy.data(), 1);
}

// On failure the caller's attributes stay as they were.
bool GetWindowAttributes(Display* dpy, Window window, TWindowAttributes* attributes) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, window, &a)) return false;
  attributes->x = a.x;
  attributes->y = a.y;
  attributes->width = a.width;
  attributes->height = a.height;
  attributes->override_redirect = a.override_redirect;
  // IsViewable also needs all the ancestors mapped: a mapped window inside an unmapped parent is
  // not viewable.
  attributes->viewable = a.map_state == IsViewable;
  return true;
}

bool TranslateToRoot(Display* dpy, Window window, int x, int y, int* rootX, int* rootY) {
  ::Window child = 0;
  return XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, rootX, rootY, &child);
}

// The list is emptied first, so a failed query leaves no children from an earlier call. A window
// without children gives a null list and a count of 0, which is still a success.
bool QueryChildren(Display* dpy, Window window, std::vector<Window>* children) {
  ::Window root = 0, parent = 0, *list = nullptr;
  unsigned count = 0;
  children->clear();
  if (!XQueryTree(dpy, window, &root, &parent, &list, &count)) return false;
  children->assign(list, list + count);
  if (list) XFree(list);
  return true;
}

bool GetTransientFor(Display* dpy, Window window, Window* owner) {
  ::Window found = 0;
  if (!XGetTransientForHint(dpy, window, &found)) return false;
  *owner = found;
  return true;
}

// The answer can also be None (0) or PointerRoot (1), which are not windows to ask anything about.
Window FocusedWindow(Display* dpy) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  return focus;
}

void SetInputFocus(Display* dpy, Window window) {
  XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
}

bool GetUtf8Property(Display* dpy, Window window, const char* name, std::string* value) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 256 * 4 = 1024 bytes are read and a longer text is
  // cut there. Items of 8 bits make count the number of bytes.
  XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 256, False,
                     XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &after, &data);
  if (!data) return false;
  value->assign(reinterpret_cast<char*>(data), count);
  XFree(data);
  return true;
}

std::vector<std::string> AtomListProperty(Display* dpy, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Atoms take one 32-bit unit each, so the first 16 are read.
  XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 16, False, XA_ATOM, &type,
                     &format, &count, &after, &data);
  std::vector<std::string> names;
  for (unsigned long i = 0; data && i < count; ++i) {
    // Xlib hands 32-bit items over as longs, the width of Atom, so the data can be indexed as an
    // array of atoms even where a long has 8 bytes.
    char* atomName = XGetAtomName(dpy, reinterpret_cast<Atom*>(data)[i]);
    if (!atomName) continue;
    names.emplace_back(atomName);
    XFree(atomName);
  }
  if (data) XFree(data);
  return names;
}

// The values are longs because Xlib reads 32-bit items from an array of longs; an array of 4-byte
// integers would be misread where a long has 8 bytes. Any earlier value is replaced.
void SetCardinalProperty(Display* dpy, Window window, const char* name,
                         const std::vector<long>& values) {
  XChangeProperty(dpy, window, XInternAtom(dpy, name, False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

void DeleteProperty(Display* dpy, Window window, const char* name) {
  XDeleteProperty(dpy, window, XInternAtom(dpy, name, False));
}

// The message follows the window manager protocol: WM_PROTOCOLS as its type, the wanted action
// first in the data and a time second. With an empty event mask the server sends it to the client
// that created the window.
void SendDeleteWindow(Display* dpy, Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, window, False, NoEventMask, &close);
}

Window ShowClientWindow(Display* dpy, int x, int y, unsigned width, unsigned height) {
  ::Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, width, height, 0, 0, 0);
  XMapWindow(dpy, window);
  return window;
}

void DestroyClientWindow(Display* dpy, Window window) { XDestroyWindow(dpy, window); }

// AlreadyGrabbed means that another client holds the pointer, so a test asking over its own
// connection can tell whether the program has it. The pointer is released only after a grab that
// succeeded.
TGrabAnswer ProbePointerGrab(Display* dpy, Window window) {
  int answer = XGrabPointer(dpy, window, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                            None, None, CurrentTime);
  if (answer == GrabSuccess) XUngrabPointer(dpy, CurrentTime);
  return GrabAnswerOf(answer);
}

// A grab that succeeds lasts until UngrabKeyboard or the end of the connection, and meanwhile keys
// go to this client.
TGrabAnswer GrabKeyboard(Display* dpy, Window window) {
  return GrabAnswerOf(
      XGrabKeyboard(dpy, window, False, GrabModeAsync, GrabModeAsync, CurrentTime));
}

void UngrabKeyboard(Display* dpy) { XUngrabKeyboard(dpy, CurrentTime); }

// Problems are kept in the static strings instead of being reported here: SetUp then skips each
// test when a program is missing, or fails it when the server did not start.
void TX11GuiTest::SetUpTestSuite() {
  std::string xvfb = FindProgram("Xvfb");
  XclipPath = FindProgram("xclip");
  if (xvfb.empty() || XclipPath.empty()) {
    SkipReason = "Xvfb or xclip is not installed (Debian packages xvfb, xclip)";
    return;
  }
  Server = new TXvfb;
  std::string error;
  if (!Server->Start(xvfb, error, false, ScreenSize)) {
    StartError = error;
    return;
  }
  // The back end, OpenDisplay with an empty name and the clients of RunClient all find the suite's
  // server through this variable, so it must be set before any of them starts.
  setenv("DISPLAY", Server->DisplayName().c_str(), 1);
}

void TX11GuiTest::TearDownTestSuite() {
  delete Server;
  Server = nullptr;
}

// Builds the program's side first, a session on the X11 back end, then opens Test as a second
// connection. To the server the test is thus a different client from the program, as a person's
// other programs would be.
void TX11GuiTest::SetUp() {
  if (!SkipReason.empty()) GTEST_SKIP() << SkipReason;
  ASSERT_TRUE(StartError.empty()) << StartError;
  ASSERT_TRUE(TX11BackEnd::DisplayAvailable());
  auto backEnd = CreateDesktopBackEnd();
  // The plain pointer is taken before the move below, which leaves backEnd empty.
  X11 = dynamic_cast<TX11BackEnd*>(backEnd.get());
  ASSERT_NE(X11, nullptr) << "a display is available, so the X11 back end is chosen";
  Session = std::make_unique<TUiSession>(std::move(backEnd));
  // A steady caret: screenshots of a focused editor must not depend on the moment of its blink.
  // The tests of the blink set a blink time of their own.
  SetCaretBlinkTime(INFINITE_BLINK);
  Test = OpenDisplay();
  ASSERT_NE(Test, nullptr);
}

// This also runs after SetUp skipped or failed halfway, so Session may be empty and Test null.
void TX11GuiTest::TearDown() {
  Session.reset();
  if (Test) CloseDisplay(Test);
}

bool TX11GuiTest::Viewable(Window window) {
  TWindowAttributes attributes;
  return GetWindowAttributes(Test, window, &attributes) && attributes.viewable;
}

// Only the control's offset from the form's client corner is taken from the program; the server
// adds where the window really is. A point at screen (130, 90) in a form whose corner is (100, 50)
// has the offset (30, 40), and with the X window at root (300, 200) the result is (330, 240).
TPoint TX11GuiTest::RootPointOf(TForm* form, TControl* control, TPoint local) {
  TPoint screen = control->ClientToScreen(local);
  TPoint origin = form->ClientToScreen({0, 0});
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(Test, XWindowOf(form), RootWindowOf(Test), screen.X - origin.X,
                        screen.Y - origin.Y, &x, &y, &child);
  return {x, y};
}

// The pointer moves first because a button event happens wherever the pointer is. After the Sync
// the server has handled the click, but the program sees it only when its loop is pumped.
void TX11GuiTest::ClickAt(TPoint root) {
  FakeMotion(Test, root.X, root.Y);
  FakeButton(Test, 1, true);
  FakeButton(Test, 1, false);
  Sync(Test);
}

// No modifier is pressed here, so a symbol found on the shifted level of a key needs PressWith. A
// symbol put on a spare key stays there after the press.
void TX11GuiTest::PressKeySym(KeySym sym) {
  ::KeyCode code = XKeysymToKeycode(Test, sym);
  if (!code) {
    // A symbol the server's keyboard does not have (Cyrillic on its US keyboard) goes on a
    // spare key code first, as a second layout would put it there.
    // Both levels carry the symbol, so a capital types as one without Shift.
    code = SpareKeyCode();
    ::KeySym symbols[2] = {sym, sym};
    XChangeKeyboardMapping(Test, code, 2, symbols, 1);
    Sync(Test);
  }
  FakeKey(Test, code, true);
  FakeKey(Test, code, false);
  Sync(Test);
}

// The modifier goes down before the key and up after it, so the server reports the key with the
// modifier held.
void TX11GuiTest::PressWith(KeySym modifier, KeySym sym) {
  ::KeyCode held = XKeysymToKeycode(Test, modifier);
  FakeKey(Test, held, true);
  PressKeySym(sym);
  FakeKey(Test, held, false);
  Sync(Test);
}

// Searches from the highest key code down for a key with no symbol at all; 0 means there is none.
// The mapping is fetched from the server on each call, so keys filled by earlier presses count as
// taken.
KeyCode TX11GuiTest::SpareKeyCode() {
  int low = 0, high = 0;
  XDisplayKeycodes(Test, &low, &high);
  int perCode = 0;
  ::KeySym* map = XGetKeyboardMapping(Test, static_cast<::KeyCode>(low), high - low + 1, &perCode);
  KeyCode spare = 0;
  for (int code = high; code >= low && !spare; --code) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i)
      if (map[(code - low) * perCode + i] != NoSymbol) empty = false;
    if (empty) spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  return spare;
}

// The first argument must be a path, since posix_spawn does not search PATH. The client's standard
// input and output are pipes, and ok becomes true only when it exits by itself with status 0.
std::string TX11GuiTest::RunClient(std::vector<std::string> args, const std::string& input,
                                   bool& ok) {
  ok = false;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which is taken by value and so outlives the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The client must not keep the writing end of its own input: with that open it would never see
  // the input end.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the client's ends too; holding out[1] open would keep its own reads from ever
  // reaching the end of the output.
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return {};
  }
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  // Closing the pipe tells the client that its input is complete.
  close(in[1]);
  // A blocking read would stop the program's loop, and a client waiting for the program's
  // clipboard would then never finish.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string output;
  bool ended = false;
  int status = 0;
  PumpUntil([&] {
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
      output.append(buffer, static_cast<size_t>(got));
    // Once the client has been reaped its pid can't be waited for again, so ended remembers it.
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    // Done once the client has ended and its output is drained (a client that leaves a
    // child behind to serve the selection keeps the pipe open: its end is enough).
    return ended && got <= 0;
  });
  close(out[0]);
  // The client outlasted StepTimeout: it is killed and then waited for, so that no zombie remains.
  // What it wrote so far is returned with ok still false.
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return output;
  }
  ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return output;
}

// The path is absolute, so it still holds if the working folder changes later.
std::string ScreenshotPath(const std::string& name) {
  std::filesystem::create_directories("screenshots");
  return (std::filesystem::current_path() / "screenshots" / name).string();
}

// The pixels go from the server into a cairo surface, to the PNG and back, so a test judges what
// the file holds. The caller owns the surface returned and must destroy it. The server refuses a
// part that reaches outside the window.
cairo_surface_t* Screenshot(Display* dpy, Window window, const std::string& path, TRect part) {
  TWindowAttributes attributes;
  if (!GetWindowAttributes(dpy, window, &attributes)) return nullptr;
  if (part.Width() <= 0 || part.Height() <= 0)
    part = TRect{0, 0, attributes.width, attributes.height};
  const int width = part.Width(), height = part.Height();
  XImage* image = XGetImage(dpy, window, part.Left, part.Top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return nullptr;
  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards.
  cairo_surface_flush(shot);
  unsigned char* data = cairo_image_surface_get_data(shot);
  // A row takes stride bytes, which may exceed width * 4, so rows are found by stride.
  int stride = cairo_image_surface_get_stride(shot);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
          static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff);
  cairo_surface_mark_dirty(shot);
  XDestroyImage(image);
  cairo_status_t written = cairo_surface_write_to_png(shot, path.c_str());
  cairo_surface_destroy(shot);
  if (written != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a failed load through the status of the surface, not by a null pointer.
  if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(read);
    return nullptr;
  }
  return read;
}

// The rectangle must lie inside the surface, as PixelAt checks no bounds.
int DarkPixels(cairo_surface_t* surface, const TRect& r) {
  int dark = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      uint32_t p = PixelAt(surface, x, y);
      int sum = static_cast<int>(((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff));
      // Dark means an average below 100 per channel: 0x404040 sums to 192 and counts, 0x808080
      // sums to 384 and does not. Pure blue, with a sum of 255, counts too.
      if (sum < 3 * 100) ++dark;
    }
  return dark;
}

void TypeText(TX11GuiTest& test, const String& text) {
  for (char16_t ch : text) {
    // The key symbols of the digits equal their character codes. Other characters use the Unicode
    // range of key symbols: U+0416 becomes 0x01000416.
    if (ch == u' ')
      test.PressKeySym(XK_space);
    else if (ch >= u'0' && ch <= u'9')
      test.PressKeySym(ch);
    else
      test.PressKeySym(0x01000000 | ch);
    // Lets the program take in the key, and any change of the keyboard mapping, before the next
    // one. This costs about 200 ms a character.
    test.PumpBriefly();
  }
}

// The picture is cut from the root window, so whatever lies over the form is in it too. The server
// gives the form's corner, and the control's place is the difference of two screen points.
int ShootFormControl(TX11GuiTest& test, const std::string& name, TForm* form,
                     TWinControl* control) {
  int rootX = 0, rootY = 0;
  ::Window child = 0;
  XTranslateCoordinates(test.Test, test.XWindowOf(form), DefaultRootWindow(test.Test), 0, 0,
                        &rootX, &rootY, &child);
  cairo_surface_t* shot =
      Screenshot(test.Test, DefaultRootWindow(test.Test), ScreenshotPath(name),
                 TRect{rootX, rootY, rootX + form->ClientWidth(), rootY + form->ClientHeight()});
  if (!shot) return -1;
  const TPoint origin = form->ClientToScreen({0, 0});
  const TPoint at = control->ClientToScreen({0, 0});
  const int x = at.X - origin.X, y = at.Y - origin.Y;
  // A control at (20, 30) of 100 x 21 is counted from (22, 32) up to but not including (118, 49),
  // which keeps its border out of the count.
  const int dark =
      DarkPixels(shot, TRect{x + 2, y + 2, x + control->Width() - 2, y + control->Height() - 2});
  cairo_surface_destroy(shot);
  return dark;
}

}  // namespace x11gui
