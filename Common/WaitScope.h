// The wait indicator (the process-wide start-wait and stop-wait hooks) for the length of a scope.
#pragma once

#include "Common/MemData_Types.h"

// Started on entry, stopped on leaving the scope, also by an exception.
class TWaitScope {
 public:
  TWaitScope() { StartWait(); }
  ~TWaitScope() { StopWait(); }
  TWaitScope(const TWaitScope&) = delete;
  TWaitScope& operator=(const TWaitScope&) = delete;
};
