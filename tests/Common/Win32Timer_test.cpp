// The loop timer on the headless back end: when it ticks, exact ticks on the virtual clock,
// restarts, timers apart and timers of an ended session, and errors of a handler.
#include "Common/Win32Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/HeadlessWindows.h"

namespace {

// Drives TWin32Timer by a scripted virtual clock instead of real waiting. A test sets up its
// timers, queues time steps and callbacks through Script(), and RunScript() then plays them while
// the handlers note the Elapsed() milliseconds. Session belongs to the fixture, so it outlives the
// timers declared in a test body. The two tests outside the fixture control the session
// themselves: one ends it under a living timer, the other has none.
class TimerFixture : public ::testing::Test {
 protected:
  THeadlessBackEnd& Script() { return Session.Script(); }
  void RunScript() { Session.RunScript(); }
  static uint64_t Elapsed() { return WindowClockNow() - THeadlessBackEnd::StartTime; }

  THeadlessWindows Session;
};

TEST_F(TimerFixture, ATimerRunsOnlyWithAnIntervalAHandlerAndEnabled) {
  TWin32Timer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_FALSE(timer.Ticking()) << "no handler yet";
  std::vector<uint64_t> ticks;
  timer.SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ticks.push_back(Elapsed());
  });
  EXPECT_TRUE(timer.Ticking());
  // A zero interval stops the timer although it stays enabled and keeps its handler.
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Ticking());
  timer.SetInterval(250);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Ticking());
  timer.SetEnabled(true);
  Script().AdvanceBy(1000);
  RunScript();
  // The count begins at 0 with SetEnabled(true); a tick due exactly at the end of the advance, at
  // 1000, still counts.
  EXPECT_EQ(ticks, (std::vector<uint64_t>{250, 500, 750, 1000}));
  timer.SetOnTimer(nullptr);
  EXPECT_FALSE(timer.Ticking());
}

TEST_F(TimerFixture, AssigningTheHandlerRestartsTheCountAndAnEqualEnabledDoesNot) {
  TWin32Timer timer(nullptr);
  std::vector<uint64_t> ticks;
  auto record = [&](TObject*) { ticks.push_back(Elapsed()); };
  timer.SetOnTimer(record);
  Script().AdvanceBy(600);
  Script().Then([&] { timer.SetEnabled(true); });  // unchanged: the count goes on
  Script().AdvanceBy(600);                          // tick at 1000
  Script().Then([&] { timer.SetOnTimer(record); });  // restarts at 1200
  Script().AdvanceBy(1500);
  RunScript();
  // A restart at 600 would have lost the tick at 1000. The restart at 1200 moves the next tick
  // from 2000 to 2200, and the script ends at 2700, before another.
  EXPECT_EQ(ticks, (std::vector<uint64_t>{1000, 2200}));
}

TEST_F(TimerFixture, EachTimerTicksOnItsOwnAndStopsWithItsObject) {
  TWin32Timer first(nullptr), second(nullptr);
  int firstTicks = 0, secondTicks = 0;
  first.SetInterval(100);
  first.SetOnTimer([&](TObject*) { ++firstTicks; });
  second.SetInterval(300);
  second.SetOnTimer([&](TObject*) { ++secondTicks; });
  Script().AdvanceBy(600);
  RunScript();
  EXPECT_EQ(firstTicks, 6);
  EXPECT_EQ(secondTicks, 2);
  // A timer takes its ticks with it.
  int goneTicks = 0;
  {
    TWin32Timer gone(nullptr);
    gone.SetInterval(100);
    gone.SetOnTimer([&](TObject*) { ++goneTicks; });
  }
  Script().AdvanceBy(600);
  RunScript();
  EXPECT_EQ(goneTicks, 0);
  // The clock goes on from the first run: 1200 ms in all at 100 ms each.
  EXPECT_EQ(firstTicks, 12);
}

TEST(Win32Timer, ATimerOfAnEndedSessionLeavesTheNextSessionsTimersAlone) {
  auto firstSession = std::make_unique<THeadlessWindows>();
  auto stale = std::make_unique<TWin32Timer>(nullptr);
  stale->SetOnTimer([](TObject*) {});
  ASSERT_TRUE(stale->Ticking());
  firstSession.reset();
  // The next session numbers its timers from the start again.
  THeadlessWindows secondSession;
  TWin32Timer fresh(nullptr);
  int ticks = 0;
  fresh.SetOnTimer([&](TObject*) { ++ticks; });
  // Destroyed only after fresh has started, so a stop that went by the timer's number alone could
  // hit fresh and leave fewer than 2 ticks.
  stale.reset();
  secondSession.Script().AdvanceBy(2000);
  secondSession.RunScript();
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerFixture, AHandlerThatRaisesIsReportedAndTheTimerGoesOn) {
  TWin32Timer timer(nullptr);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) {
    if (++ticks == 2) throw Exception(u"refresh failed");
  });
  Script().AdvanceBy(4000);
  RunScript();
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(Session.Reported, (std::vector<String>{u"refresh failed"}));
  EXPECT_EQ(Session.ReportedBy, (std::vector<TObject*>{&timer}));
}

TEST(Win32Timer, WithoutAWindowSessionNoTimerCanRun) {
  TWin32Timer timer(nullptr);
  // Disabled first, so that assigning the handler does not yet start the timer and the error comes
  // from SetEnabled(true).
  timer.SetEnabled(false);
  timer.SetOnTimer([](TObject*) {});
  EXPECT_THROW(timer.SetEnabled(true), EOutOfResources);
  EXPECT_FALSE(timer.Ticking());
}

}  // namespace
