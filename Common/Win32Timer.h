// Unit Win32Timer: TWin32Timer fires OnTimer every Interval milliseconds through the program's
// message loop, so the handler runs between the loop's other messages and never beside the user
// interface, without the class library's timer component and without a window: it asks the
// loop's timer service of the runtime (LoopTimers.h), so the data-access library needs nothing
// of the windowing layers. The data-access library uses it for delayed detail refreshes, the
// HTTP tunnel's keep-alive and the auto-refresh of queries.
#pragma once

#include <cstdint>

#include "platform/rtl/Component.h"
#include "platform/rtl/ExceptionHook.h"

class TWin32Timer : public TComponent {
 public:
  explicit TWin32Timer(TComponent* owner);
  ~TWin32Timer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // Milliseconds; 0 runs no timer. A change restarts the count.
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  // The timer runs only with a handler; assigning one always restarts the count.
  void SetOnTimer(TNotifyEvent value);
  // Whether the loop ticks this timer now.
  bool Ticking() const { return FLoopTimer != 0; }

 protected:
  // Fires OnTimer.
  virtual void Timer();

 private:
  void UpdateTimer();
  void StopTimer();
  void Tick();

  uint32_t FInterval = 1000;
  TNotifyEvent FOnTimer;
  // The loop's identifier of the running timer (0: none) and the loop it runs under.
  uintptr_t FLoopTimer = 0;
  uint64_t FLoopGeneration = 0;
  bool FEnabled = true;
};
