// Timers that tick through the program's message loop, for code that knows no windows. Whoever
// runs the loop (the window layer, while a window session lives) installs a service here; a
// timer asks it for ticks, and they then run between the loop's other messages, never beside
// the user interface. The data-access library's timers work this way, so that library needs
// nothing of the windowing layers.
#pragma once

#include <cstdint>
#include <functional>

class TLoopTimerService {
 public:
  virtual ~TLoopTimerService() = default;
  // Calls tick every interval milliseconds from the loop until Stop; gives back the timer's
  // identifier, 0 when no timer could be made. A tick that comes due while the loop is busy is
  // made once, when it is free (ticks never pile up).
  virtual uintptr_t Start(uint32_t interval, std::function<void()> tick) = 0;
  // Stops a timer this service started; an unknown identifier is ignored.
  virtual void Stop(uintptr_t timer) = 0;
};

// The service of the loop that runs, nil while none runs.
TLoopTimerService* LoopTimerService();

// Installs a loop's service (nil removes it) and gives back the one it replaces.
TLoopTimerService* SetLoopTimerService(TLoopTimerService* service);

// Changes with every install, so a timer started under a loop that has ended since never stops
// a timer of the next loop that happens to have its identifier.
uint64_t LoopTimerGeneration();
