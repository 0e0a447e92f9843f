#include "platform/ui/Timer.h"

#include <gtest/gtest.h>

#include "platform/rtl/TickCount.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

class TimerTest : public TUiTest {
 public:
  TimerTest() {
    Application->SetTitle(u"Records");
    Application->CreateForm(MainForm);
    Application->CreateForm(Dialog);
    Timer = new TTimer(MainForm);
    Timer->SetInterval(90000);
    MainForm->Show();
  }
  static uint64_t Elapsed() { return WindowClockNow() - THeadlessBackEnd::StartTime; }

  TForm* MainForm = nullptr;
  TForm* Dialog = nullptr;
  TTimer* Timer = nullptr;
};

TEST_F(TimerTest, AKeepAliveTimerFiresAtNinetySecondsExactlyAndInsideAModalLoop) {
  struct TTick {
    uint64_t At;
    int ModalLevel;
    bool operator==(const TTick&) const = default;
  };
  std::vector<TTick> ticks;
  Timer->SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, Timer);
    ticks.push_back({Elapsed(), Application->ModalLevel()});
  });
  Script().AdvanceBy(89999);
  RunScript();
  EXPECT_TRUE(ticks.empty());
  Script().AdvanceBy(1);
  RunScript();
  // The next tick comes while a modal form waits for its answer.
  Script().AdvanceBy(90000);
  Script().Then([&] { Dialog->SetModalResult(mrOk); });
  Dialog->ShowModal();
  EXPECT_EQ(ticks, (std::vector<TTick>{{90000, 0}, {180000, 1}}));
}

TEST_F(TimerTest, DisablingStopsTheTimerAndChangingTheIntervalRestartsIt) {
  std::vector<uint64_t> ticks;
  Timer->SetOnTimer([&](TObject*) { ticks.push_back(Elapsed()); });
  Script().AdvanceBy(50000);
  Script().Then([&] { Timer->SetInterval(60000); });  // restarts at 50 s
  Script().AdvanceBy(60000);
  Script().Then([&] { Timer->SetEnabled(false); });
  Script().AdvanceBy(200000);
  Script().Then([&] { Timer->SetEnabled(true); });  // counts from 310 s
  Script().AdvanceBy(60000);
  RunScript();
  EXPECT_EQ(ticks, (std::vector<uint64_t>{110000, 370000}));
  // Without a handler there is nothing to run, so no system timer either.
  TTimer idle(nullptr);
  EXPECT_TRUE(idle.Enabled());
  EXPECT_EQ(idle.Interval(), 1000u);
}

TEST_F(TimerTest, AnErrorInTheTimerIsShownOnceAndTheTimerKeepsRunning) {
  int calls = 0;
  Timer->SetOnTimer([&](TObject*) {
    if (++calls == 1) throw EDatabaseError(u"Lost connection to MySQL server during query");
  });
  Script().AdvanceBy(90000);
  AnswerDialog(mrOk);
  Script().AdvanceBy(90000);
  RunScript();
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Message, u"Lost connection to MySQL server during query.");
  EXPECT_EQ(Dialogs[0].Caption, u"Records");
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_TRUE(Timer->Enabled());
}

TEST_F(TimerTest, AnAbortInAHandlerIsSilent) {
  int calls = 0;
  Timer->SetOnTimer([&](TObject*) {
    ++calls;
    Abort();
  });
  Script().AdvanceBy(180000);
  RunScript();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(Dialogs.empty());
}

// A handler that outlasts its interval (15 ms on a 10 ms timer, as the grid's auto-scroll or a
// glide may) keeps its timer due for ever: a key and a click that came meanwhile are served
// before the next tick, since a timer's tick is the last thing the loop hands out.
TEST_F(TimerTest, InputThatCameDuringASlowTickIsServedBeforeTheNextTick) {
  auto* edit = new uitest::TTestEdit(MainForm);
  edit->SetParent(MainForm);
  edit->SetFocus();
  int ticks = 0;
  int ticksAtKey = -1;
  int ticksAtClick = -1;
  edit->OnKeyPress = [&](TObject*, char16_t&) { ticksAtKey = ticks; };
  edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ticksAtClick = ticks; };
  Timer->SetInterval(10);
  Timer->SetOnTimer([&](TObject*) {
    ++ticks;
    Sleep(15);
    if (ticks == 200) Timer->SetEnabled(false);  // ends the test where the ticks starve the keys
  });
  Script().AdvanceBy(10);
  Script().Then([] { Key('A'); });
  Script().Then([&] { Click(edit); });
  RunScript();
  EXPECT_EQ(ticksAtKey, 1) << "the key waited for the ticks";
  EXPECT_EQ(ticksAtClick, 2) << "the click waited for the ticks";
  EXPECT_EQ(edit->Typed, u"a");
}

}  // namespace
