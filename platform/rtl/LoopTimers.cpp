#include "platform/rtl/LoopTimers.h"

namespace {

// One for the process, as there is one message loop's owner at a time.
struct TInstalledService {
  TLoopTimerService* Service = nullptr;
  uint64_t Generation = 0;
};

TInstalledService& Installed() {
  static TInstalledService installed;
  return installed;
}

}  // namespace

TLoopTimerService* LoopTimerService() { return Installed().Service; }

TLoopTimerService* SetLoopTimerService(TLoopTimerService* service) {
  TInstalledService& installed = Installed();
  TLoopTimerService* replaced = installed.Service;
  installed.Service = service;
  ++installed.Generation;
  return replaced;
}

uint64_t LoopTimerGeneration() { return Installed().Generation; }
