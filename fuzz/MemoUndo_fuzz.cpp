// The memo's undo walk (UndoWalkRun.h), every choice taken from the input: a person's keys,
// clicks, drags, saves and a program's calls on two memos sharing one text, each Undo and Redo
// checked against the walk's own history of what the person did.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/controls/memo/UndoWalkRun.h"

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
