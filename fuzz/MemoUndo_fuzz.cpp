// The memo's undo under a user's caret and settings, every route into the text and two memos
// taking one text in turn (UndoModelRun.h), every choice taken from the input: after every step
// undoing everything must give the first text back, redoing the step's text, and every Undo and
// Redo on the way the text as it stood when the record it reaches was the newest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/controls/memo/UndoModelRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The memos and their session are made once: a run starts them afresh.
  static memo_test::TUndoWalkViews* views = new memo_test::TUndoWalkViews;
  size_t at = 0;
  memo_test::TUndoModelRun run(
      *views,
      [&](int lo, int hi) {
        if (at >= size) return lo;
        return lo + data[at++] % (hi - lo + 1);
      },
      [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
      });
  run.FullWalk();
  run.Run(static_cast<int>(size / 3) + 1);
  return 0;
}
