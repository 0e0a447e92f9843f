#include "Common/Win32Timer.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LoopTimers.h"

TWin32Timer::TWin32Timer(TComponent* owner) : TComponent(owner) {}

TWin32Timer::~TWin32Timer() {
  FEnabled = false;
  StopTimer();
}

void TWin32Timer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TWin32Timer::SetInterval(uint32_t value) {
  if (value == FInterval) return;
  FInterval = value;
  UpdateTimer();
}

void TWin32Timer::SetOnTimer(TNotifyEvent value) {
  FOnTimer = std::move(value);
  UpdateTimer();
}

void TWin32Timer::UpdateTimer() {
  StopTimer();
  if (FInterval == 0 || !FEnabled || !FOnTimer) return;
  // Without a message loop (a program or test that runs none) no timer can run.
  if (TLoopTimerService* loop = LoopTimerService()) {
    FLoopTimer = loop->Start(FInterval, [this] { Tick(); });
    FLoopGeneration = LoopTimerGeneration();
  }
  if (FLoopTimer == 0) throw EOutOfResources(u"Not enough timers available");
}

void TWin32Timer::StopTimer() {
  if (FLoopTimer == 0) return;
  // A timer of a loop that has ended went with it.
  TLoopTimerService* loop = LoopTimerService();
  if (loop && FLoopGeneration == LoopTimerGeneration()) loop->Stop(FLoopTimer);
  FLoopTimer = 0;
}

void TWin32Timer::Timer() {
  if (FOnTimer) FOnTimer(this);
}

void TWin32Timer::Tick() {
  try {
    Timer();
  } catch (...) {
    // The user sees the error and the message loop, with the timer, goes on.
    HandleRunningException(this);
  }
}
