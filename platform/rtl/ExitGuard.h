// Scope guards whose end may call a program's handler.
//
// An exception that leaves a destructor ends the process, unless the destructor is declared
// noexcept(false), and always when another exception is already on its way out. A guard that
// ends an update or a modal state often tells handlers on its way out, and a handler may raise:
// Abort to stop quietly, or an error for the message loop to show. Such a guard derives from
// TExitGuard, declares its destructor noexcept(false) and asks Unwinding(): on a normal exit it
// does its whole end, and a handler's error goes on to the caller; while an error passes it only
// restores its own state (counts, flags, what it disabled) and calls no handler, so the first
// error goes on alone and the object stays usable.
#pragma once

#include <exception>

class TExitGuard {
 protected:
  TExitGuard() : FUncaught(std::uncaught_exceptions()) {}
  ~TExitGuard() = default;
  TExitGuard(const TExitGuard&) = delete;
  TExitGuard& operator=(const TExitGuard&) = delete;

  // Whether the scope ends because an exception raised inside it is passing. Counted against
  // the exceptions already on their way when the guard began, so that a guard used inside a
  // clean-up that itself runs while unwinding still ends normally.
  bool Unwinding() const { return std::uncaught_exceptions() > FUncaught; }

 private:
  int FUncaught;
};

// Runs a guard's end steps in order, each one whatever the steps before it raised, so that a
// raising handler never leaves the rest of the state unrestored. On a normal exit the first
// error goes on once every step has run; while an error passes, the steps' own errors are
// dropped, the first error being the one the caller hears of.
class TEndSteps {
 public:
  explicit TEndSteps(bool unwinding) : FUnwinding(unwinding) {}
  template <class Step>
  void Run(Step step) {
    try {
      step();
    } catch (...) {
      if (!FUnwinding && !FFirst) FFirst = std::current_exception();
    }
  }
  // Raises the first error a step raised on a normal exit.
  void Finish() {
    if (FFirst) std::rethrow_exception(FFirst);
  }

 private:
  bool FUnwinding;
  std::exception_ptr FFirst;
};
