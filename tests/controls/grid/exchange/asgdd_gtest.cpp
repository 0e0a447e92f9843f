// The grid's drag and drop between programs on a real X server: an Xvfb server started for these
// tests, another client played by the XDND peer, and the pointer and keys synthesized on the
// server (XTest) as a person's would come.
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/X11BackEnd.h"
#include "tests/controls/grid/exchange/AsgddTestSupport.h"
#include "tests/support/X11Gui.h"
#include "tests/support/XdndPeer.h"
#include "tests/support/XvfbServer.h"

namespace asgddtest {
namespace {

using namespace x11gui;
using testsupport::TXdndPeer;

// One X server serves the whole suite, while each test gets its own session, form and drop target.
// The Test connection is separate from the program's own: it synthesizes input and asks the server
// about windows, so what it sees does not rest on the back end under test.
class AsgddX11 : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The peer's threads have connections of their own; Xlib is told so before any opens.
    InitThreads();
    std::string xvfb = testsupport::FindProgram("Xvfb");
    if (xvfb.empty()) {
      SkipReason = "Xvfb is not installed (Debian package xvfb)";
      return;
    }
    Server = new testsupport::TXvfb;
    // A server that is installed but fails to start is an error, not a reason to skip: StartError
    // makes SetUp fail for each test.
    if (!Server->Start(xvfb, StartError)) return;
    // Replaces a DISPLAY already set, so the back end and the Test connection open the private
    // server and not the desktop of whoever runs the tests.
    setenv("DISPLAY", Server->DisplayName().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }

  void SetUp() override {
    if (!SkipReason.empty()) GTEST_SKIP() << SkipReason;
    ASSERT_TRUE(StartError.empty()) << StartError;
    auto backEnd = CreateDesktopBackEnd();
    // Taken before the back end is moved into the session. The session owns it, so this pointer
    // must not be used once Session is reset.
    X11 = dynamic_cast<TX11BackEnd*>(backEnd.get());
    ASSERT_NE(X11, nullptr);
    Session = std::make_unique<TUiSession>(std::move(backEnd));
    Test = OpenDisplay();
    ASSERT_NE(Test, nullptr);
    // The switch lies outside the fixture, and other tests turn it on.
    SetDragDropRTF(false);
    Application->CreateForm(Form);
    Form->SetCaption(u"Превлекување");
    Form->SetBounds(40, 40, 320, 220);
    Form->Show();
    // Waits until the server itself reports the window viewable. Synthesized pointer events go to
    // what is on the screen, so a press sent earlier could miss the form.
    ASSERT_TRUE(PumpUntil([&] {
      TWindowAttributes attributes;
      Window window = X11->XWindowOf(Form->Handle());
      return window && GetWindowAttributes(Test, window, &attributes) && attributes.viewable;
    }));
    ASSERT_EQ(RegisterDragDrop(Form->Handle(), Target.Get()), S_OK);
    // 300 bytes need two bytes of the length field (0x012C), and the pattern wraps past 255 and
    // has zero bytes in it, so a cut or a string copy would show.
    for (int i = 0; i < 300; ++i) CellBytes += static_cast<char>(i * 13);
    Cells.WriteBuffer(CellBytes.data(), static_cast<int32_t>(CellBytes.size()));
  }
  // Also runs when SetUp skipped or stopped early, hence the checks. The target is revoked while
  // the session, and with it the form's window, still exists.
  void TearDown() override {
    if (Form) RevokeDragDrop(Form->Handle());
    Session.reset();
    if (Test) CloseDisplay(Test);
  }

  // Handles messages until the condition holds or StepTimeout has passed. The wait for input is
  // kept short because the condition may depend on the peer, whose progress need not send this
  // program anything.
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
  // A point of the form's client area as the server counts it.
  std::pair<int, int> RootOf(int x, int y) {
    int rootX = 0, rootY = 0;
    TranslateToRoot(Test, X11->XWindowOf(Form->Handle()), x, y, &rootX, &rootY);
    return {rootX, rootY};
  }
  // The left button goes down over the form, and the program has seen it.
  void PressOverForm() {
    auto [x, y] = RootOf(30, 30);
    FakeMotion(Test, x, y);
    FakeButton(Test, 1, true);
    Sync(Test);
    // A negative key state means the button is down. The program must know this before a drag
    // starts, since the drop source takes a button that is not held as a drop.
    ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) < 0; }));
  }
  void MoveTo(int rootX, int rootY) {
    FakeMotion(Test, rootX, rootY);
    Sync(Test);
  }
  void Key(KeySym sym, bool down) {
    FakeKey(Test, KeysymToKeycode(Test, sym), down);
    Sync(Test);
  }

  static inline std::string SkipReason;
  static inline std::string StartError;
  static inline testsupport::TXvfb* Server = nullptr;

  std::unique_ptr<TUiSession> Session;
  TX11BackEnd* X11 = nullptr;
  Display* Test = nullptr;
  TForm* Form = nullptr;
  TDragRef<TLoggingTarget> Target{new TLoggingTarget};
  TDragRef<TLoggingSource> DropSource{new TLoggingSource};
  std::string CellBytes;
  TMemoryStream Cells;
};

// The text hook comes before the files hook although the files were offered first. Percent escapes
// are decoded, and both forms of file address, with and without a host, become plain paths.
TEST_F(AsgddX11, FilesAndTextDraggedByAnotherClientReachTheHooks) {
  TXdndPeer peer(Server->DisplayName());
  auto [x, y] = RootOf(100, 80);
  peer.Drag({{"text/uri-list",
              "file:///home/%D0%B0%D0%BD%D0%B0/%D1%84%D0%B0%D1%98%D0%BB.txt\r\n"
              "file://localhost/tmp/b.csv\r\n"},
             {"UTF8_STRING", "Здраво"}},
            {{x, y}, {x + 10, y + 5}});
  ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
  EXPECT_EQ(peer.Outcome, "finished XdndActionCopy");
  EXPECT_EQ(peer.Events,
            (std::vector<std::string>{"status XdndActionCopy", "status XdndActionCopy"}));
  // The drop point is the last one the peer moved to, 100 + 10 and 80 + 5 in the form, which the
  // hooks receive in screen coordinates.
  TPoint at = Form->ClientToScreen({110, 85});
  std::string pt = " @" + std::to_string(at.X) + "," + std::to_string(at.Y);
  EXPECT_EQ(Target->Log, (std::vector<std::string>{"enter", "move allow 3", "text Здраво" + pt,
                                                   "files /home/ана/фајл.txt|/tmp/b.csv" + pt}));
}

TEST_F(AsgddX11, OurDragGivesAnotherClientTextAndCellsWhenAsked) {
  TXdndPeer peer(Server->DisplayName());
  ASSERT_TRUE(peer.ShowTarget(450, 320, 200, 150, {"UTF8_STRING", "TZozIvozedOrer Cells"}));
  PressOverForm();
  // The moves and the release are sent before the drag begins, because StartTextDrag keeps control
  // until the drag is over. Both points lie inside the peer's window, which starts at 450, 320 and
  // measures 200 by 150.
  MoveTo(500, 350);
  MoveTo(520, 370);
  FakeButton(Test, 1, false);
  Sync(Test);
  DWORD effect = 0;
  HRESULT answer = StartTextDrag(DropSource.Get(), u"Ана\tМарко", u"", &Cells,
                                 DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
  EXPECT_EQ(answer, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
  EXPECT_EQ(peer.Events, (std::vector<std::string>{"enter", "position", "drop"}));
  // The text goes out under three names. No RTF is offered, as the switch was turned off in SetUp.
  EXPECT_EQ(peer.Offered, (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8",
                                                    "text/plain", "TZozIvozedOrer Cells"}));
  EXPECT_EQ(peer.Received["UTF8_STRING"], "Ана\tМарко");
  EXPECT_EQ(peer.Received["TZozIvozedOrer Cells"], Counted(300, CellBytes));
}

// The button is still down when Escape arrives, so the cancel can come from the key alone. The
// peer must see a leave and no drop, and must have received no data.
TEST_F(AsgddX11, EscapeInTheMiddleCancelsOnBothSides) {
  TXdndPeer peer(Server->DisplayName());
  ASSERT_TRUE(peer.ShowTarget(450, 320, 200, 150, {"UTF8_STRING"}));
  PressOverForm();
  MoveTo(500, 350);
  Key(XK_Escape, true);
  DWORD effect = 0;
  EXPECT_EQ(StartTextDrag(DropSource.Get(), u"a", u"", nullptr, DROPEFFECT_COPY, effect),
            DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
  EXPECT_EQ(peer.Events, (std::vector<std::string>{"enter", "position", "leave"}));
  EXPECT_TRUE(peer.Received.empty());
  // The server outlives this test and remembers what is held down, so the key and the button are
  // released for whatever runs next.
  Key(XK_Escape, false);
  FakeButton(Test, 1, false);
  Sync(Test);
  PumpUntil([] { return GetKeyState(VK_LBUTTON) >= 0; });
}

}  // namespace
}  // namespace asgddtest
