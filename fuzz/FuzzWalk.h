// What the fuzz targets that play a walk share: the walk's choices read from the input, a broken
// rule that stops the run where the fuzzer keeps the input, and the one form the grid walks run on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "controls/grid/core/Check.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace fuzzwalk {

// The walk's choices, one input byte each from `at` on; once the input is spent every choice is
// the lowest, so a walk longer than its input still ends the same way each run.
class TInputChoices {
 public:
  TInputChoices(const uint8_t* data, size_t size, size_t at = 0) : FData(data), FSize(size), FAt(at) {}

  // The walk keeps a copy of what it is given: the copy reads through this one, so every choice
  // moves the one position.
  std::function<int(int, int)> Pick() {
    return [this](int lo, int hi) {
      if (FAt >= FSize) return lo;
      return lo + FData[FAt++] % (hi - lo + 1);
    };
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt;
};

// A broken rule is told on the error stream and ends the run, so the fuzzer keeps the input.
inline std::function<void(const std::string&)> AbortOnFault() {
  return [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
  };
}

// A rule the grid's automatic check (in builds that compile it) finds broken inside a step ends
// the run the same way, naming the operation after which it broke; the walks also ask the
// checker themselves after each step, which every build has.
inline void AbortOnGridFault() {
  static const bool set = [] {
    AdvGridCheck::SetFaultHandler([](const std::string& operation, const std::string& fault) {
      AbortOnFault()("grid invariant after " + operation + ": " + fault);
    });
    return true;
  }();
  (void)set;
}

// The form the grid walks put their grids on, made with its session on the first run and kept:
// a run makes its grids afresh on it.
inline TForm* GridForm() {
  static THeadlessUiSession* session = new THeadlessUiSession;
  static TForm* form = nullptr;
  (void)session;
  if (!form) {
    Application->CreateForm(form);
    form->SetBounds(0, 0, 620, 420);
    form->Show();
  }
  return form;
}

}  // namespace fuzzwalk
