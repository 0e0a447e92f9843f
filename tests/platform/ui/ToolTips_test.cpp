/*
 * Checks the tooltip control and the application's own hints against a scripted pointer and clock.
 * The tooltip holds no text: when the pointer has rested long enough it asks the tool's window by
 * WM_NOTIFY, and that window answers and styles the tip with messages sent back while the question
 * is still open. Checks that depend on time sit inside queued steps, because the queue plays out
 * in RunScript(). What the steps capture by reference must therefore live until that call returns.
 */
#include <gtest/gtest.h>

#include "platform/rtl/NumberText.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/ToolTips.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

// A control that answers the tooltip's questions as a grid does: the text of the place under the
// pointer, with its title and colours set while it answers.
class TTipped : public TCustomControl {
 public:
  explicit TTipped(TComponent* owner) : TCustomControl(owner) {}
  String Answer = u"Членарина\tза 2026";
  // Dispatch writes through this pointer without a test, so it has to be set before the first
  // notification arrives.
  std::vector<std::string>* Log = nullptr;
  // Filled in after construction, since the tooltip is created with this control's handle as its
  // parent.
  HWND ToolTip = nullptr;

 protected:
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(message.LParam);
      if (header->code == TTN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(message.LParam);
        // Hands out a pointer into Answer, not a copy, so Answer must stay unchanged while the
        // tooltip reads it.
        info->lpszText = Answer.data();
        SendMessage(ToolTip, TTM_SETMAXTIPWIDTH, 0, 300);
        SendMessage(ToolTip, TTM_SETTIPTEXTCOLOR, RGB(0, 0, 128), 0);
        // The 1 selects the information icon, which the view reports as TTI_INFO.
        SendMessage(ToolTip, TTM_SETTITLE, 1, reinterpret_cast<LPARAM>(u"Ќелија"));
        Log->push_back("text");
      } else if (header->code == TTN_SHOW) {
        Log->push_back("show");
      } else if (header->code == TTN_POP) {
        Log->push_back("pop");
      }
      return;
    }
    TCustomControl::Dispatch(message);
  }
};

class ToolTipsTest : public TUiTest {
 public:
  ToolTipsTest() {
    InitCommonControls();
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 400, 300);
    Tipped = new TTipped(Form);
    Tipped->SetParent(Form);
    Tipped->SetBounds(10, 10, 200, 100);
    Tipped->Log = &Events;
    Form->Show();
    Tip = CreateWindowEx(0, TOOLTIPS_CLASS, String(), TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Tipped->Handle(), nullptr, HInstance, nullptr);
    Tipped->ToolTip = Tip;
    SetWindowPos(Tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TOOLINFO tool;
    // uId is a window handle here, and the tooltip subclasses that window to see its mouse
    // messages, so the control need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Tipped->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Tipped->Handle());
    tool.rect = Tipped->ClientRect();
    tool.hinst = HInstance;
    // Makes the tooltip ask for its text with TTN_GETDISPINFO at the time of showing.
    tool.lpszText = LPSTR_TEXTCALLBACK;
    // The result is kept for a test to check, as gtest's fatal assertions cannot be used in a
    // constructor.
    Added = SendMessage(Tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(Tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
    SendMessage(Tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 1000);
  }
  // Both the tooltip's own state and the real window must agree, so a tip that is marked shown but
  // has a hidden window does not count.
  bool Shown() const { return ToolTipView(Tip)->Shown && IsWindowVisible(Tip); }

  TForm* Form = nullptr;
  TTipped* Tipped = nullptr;
  HWND Tip = nullptr;
  LRESULT Added = 0;
};

TEST_F(ToolTipsTest, ShowsAfterTheInitialDelayAndHidesAfterAutoPopOrLeaving) {
  ASSERT_NE(Tip, nullptr);
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(SendMessage(Tip, TTM_GETTOOLCOUNT), 1);
  TPoint inside = Tipped->ClientToScreen({50, 40});
  Script().Then([&] { InjectMouseMove(inside); });
  // One millisecond short of the 300 ms initial delay; the next advance of 1 ms reaches it
  // exactly. The 999 and 1 further down test the 1000 ms auto-pop limit the same way.
  Script().AdvanceBy(299);
  Script().Then([&] { EXPECT_FALSE(Shown()); });
  Script().AdvanceBy(1);
  Script().Then([&] {
    ASSERT_TRUE(Shown());
    const TToolTipView* view = ToolTipView(Tip);
    EXPECT_EQ(view->Text, u"Членарина\tза 2026");
    EXPECT_EQ(view->Title, u"Ќелија");
    EXPECT_EQ(view->Icon, TTI_INFO);
    EXPECT_EQ(view->TextColor, RGB(0, 0, 128));
    EXPECT_EQ(view->MaxWidth, 300);
    EXPECT_TRUE(view->Balloon);
    // Below the pointer, inside the work area.
    TRect r;
    GetWindowRect(Tip, &r);
    EXPECT_GT(r.Top, inside.Y);
    // A popup without caption or frame, though made with the tooltip styles alone: the whole
    // window is the tip.
    TRect client;
    GetClientRect(Tip, &client);
    EXPECT_EQ(client.Width(), r.Width());
    EXPECT_EQ(client.Height(), r.Height());
    EXPECT_TRUE(GetWindowLongPtr(Tip, GWL_STYLE) & WS_POPUP);
    // Moving within the tool keeps it.
    InjectMouseMove({inside.X + 3, inside.Y});
  });
  Script().AdvanceBy(999);
  Script().Then([&] { EXPECT_TRUE(Shown()); });
  Script().AdvanceBy(1);
  Script().Then([&] {
    EXPECT_FALSE(Shown());
    // Moving again shows it after the shorter reshow delay.
    InjectMouseMove({inside.X + 10, inside.Y});
  });
  // The delay is read now, while the steps are being queued, not when this step is reached.
  Script().AdvanceBy(SendMessage(Tip, TTM_GETDELAYTIME, TTDT_RESHOW));
  Script().Then([&] {
    EXPECT_TRUE(Shown());
    // Leaving the tool's window takes the tip down at once.
    InjectMouseMove(Form->ClientToScreen({300, 250}));
  });
  Script().Then([&] { EXPECT_FALSE(Shown()); });
  RunScript();
  // Two full rounds: the text is asked for again at the second showing, and both the timeout and
  // the pointer's leaving report a pop.
  EXPECT_EQ(Events, (std::vector<std::string>{"text", "show", "pop", "text", "show", "pop"}));
}

TEST_F(ToolTipsTest, TakenDownOnRequestAndSafeWhicheverWindowGoesFirst) {
  TPoint inside = Tipped->ClientToScreen({50, 40});
  Script().Then([&] { InjectMouseMove(inside); });
  Script().AdvanceBy(300);
  Script().Then([&] {
    ASSERT_TRUE(Shown());
    // A zero wParam takes the tip down inside the call, so the next line can check it without
    // advancing the clock.
    SendMessage(Tip, TTM_TRACKACTIVATE, 0, 0);
    EXPECT_FALSE(Shown());
  });
  // Without text there is no tip.
  Script().Then([&] {
    Tipped->Answer.clear();
    InjectMouseMove({inside.X + 5, inside.Y + 5});
  });
  // Long past the 300 ms initial delay, yet too early for auto-pop to hide a tip shown at 300 ms,
  // which would stay until 1300. A tip that appeared by mistake would still be seen.
  Script().AdvanceBy(1000);
  Script().Then([&] { EXPECT_FALSE(Shown()); });
  RunScript();
  // The tooltip destroyed first gives the control its own window procedure back.
  WNDPROC subclassed = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Tipped->Handle(), GWLP_WNDPROC));
  DestroyWindow(Tip);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtr(Tipped->Handle(), GWLP_WNDPROC)), subclassed);
  // Sends a mouse message through the restored window procedure, after the tooltip that had
  // replaced it is gone.
  Script().Then([&] { InjectMouseMove({inside.X + 1, inside.Y + 1}); });
  RunScript();

  // A tool window destroyed first leaves the tooltip without the tool.
  Tip = CreateWindowEx(0, TOOLTIPS_CLASS, String(), TTS_ALWAYSTIP, 0, 0, 0, 0, Form->Handle(), nullptr, HInstance,
                       nullptr);
  TOOLINFO tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  // The form owns the tool while uId names the child control, so freeing the control removes the
  // tool though the owner lives on.
  tool.hwnd = Form->Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Tipped->Handle());
  char16_t text[] = u"текст";
  tool.lpszText = text;
  ASSERT_EQ(SendMessage(Tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)), 1);
  Tipped->Free();
  EXPECT_EQ(SendMessage(Tip, TTM_GETTOOLCOUNT), 0);
  DestroyWindow(Tip);
}

// The application's hints: shown after the pause, with what CM_HINTSHOW leaves in the hint
// information, hidden after the hide pause or by CancelHint.
class THinted : public TCustomControl {
 public:
  explicit THinted(TComponent* owner) : TCustomControl(owner) {}
  bool Refuse = false;

 protected:
  void Dispatch(TMessage& message) override {
    if (message.Msg == CM_HINTSHOW) {
      auto* info = reinterpret_cast<THintInfo*>(message.LParam);
      // HintStr arrives holding the short part of the hint, and the cursor position is in the
      // control's own coordinates: a move to x = 20 gives "Краток (20)".
      info->HintStr += u" (" + IntToStr(info->CursorPos.X) + u")";
      // Replaces the hide pause for this hint; the test advances by the same 700 ms.
      info->HideTimeout = 700;
      // A nonzero result refuses the hint, whatever was written into the information.
      message.Result = Refuse ? 1 : 0;
      return;
    }
    TCustomControl::Dispatch(message);
  }
};

TEST_F(ToolTipsTest, HintsFollowTheirInformationAndCancelHint) {
  auto* hinted = new THinted(Form);
  hinted->SetParent(Form);
  hinted->SetBounds(10, 150, 100, 40);
  hinted->SetHint(u"Краток|Долг опис");
  hinted->SetShowHint(true);
  auto hint = [] { return Application->HintWindow(); };
  // The window is fetched anew at each check and may be null before a first hint.
  auto showing = [&] { return hint() && hint()->Active() && IsWindowVisible(hint()->Handle()); };
  Script().Then([&] { InjectMouseMove(hinted->ClientToScreen({20, 10})); });
  Script().AdvanceBy(Application->HintPause);
  Script().Then([&] {
    ASSERT_TRUE(showing());
    EXPECT_EQ(hint()->Caption(), u"Краток (20)");
  });
  Script().AdvanceBy(700);
  Script().Then([&] {
    EXPECT_FALSE(showing());
    // CancelHint forgets the control: the next move over it waits the pause again.
    Application->CancelHint();
    InjectMouseMove(hinted->ClientToScreen({30, 10}));
  });
  Script().AdvanceBy(Application->HintPause);
  Script().Then([&] {
    ASSERT_TRUE(showing());
    Application->CancelHint();
    EXPECT_FALSE(showing());
    EXPECT_EQ(Application->HintControl(), nullptr);
    hinted->Refuse = true;
    InjectMouseMove(hinted->ClientToScreen({40, 10}));
  });
  Script().AdvanceBy(Application->HintPause);
  Script().Then([&] { EXPECT_FALSE(showing()); });
  RunScript();
  EXPECT_EQ(GetShortHint(u"а|б"), u"а");
  EXPECT_EQ(GetLongHint(u"а|б"), u"б");
  // Without a bar the whole text serves as the long hint.
  EXPECT_EQ(GetLongHint(u"само"), u"само");
}

}  // namespace
