#pragma once

// Sets a flag for a scope and puts back what it held, also when an exception passes.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool& flag, bool value = true) : FFlag(flag), FOld(flag) { flag = value; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};
