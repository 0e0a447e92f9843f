// The memo document's undo under a user's caret and settings (UndoModelRun.h), every choice taken
// from the input: after every step undoing everything must give the first text back and redoing
// the step's text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/controls/memo/UndoModelRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  memo_test::TUndoModelRun run(
      [&](int lo, int hi) {
        if (at >= size) return lo;
        return lo + data[at++] % (hi - lo + 1);
      },
      [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
      });
  run.Run(static_cast<int>(size / 3) + 1);
  return 0;
}
