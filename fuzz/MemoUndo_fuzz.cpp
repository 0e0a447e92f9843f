// The memo's undo as a person drives it (UndoModelRun.h): keys, clicks, drags, saves, a program's
// calls and OnChange, two memos taking one text in turn, every choice taken from the input. Every
// Undo and Redo must land on the text before or after the step it replays, as the walk's own
// history of the steps has it, and CanUndo, CanRedo and Modified() must answer that history.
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
