// The memo's undo walk (UndoWalkRun.h), every choice taken from the input: a person's keys,
// clicks, drags, saves and a program's calls on two memos sharing one text, each Undo and Redo
// checked against the walk's own history of what the person did.
#include <cstdint>

#include "fuzz/FuzzWalk.h"
#include "tests/controls/memo/UndoWalkRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The memos and their session are made once: a run starts them afresh.
  static memo_test::TUndoWalkViews* views = new memo_test::TUndoWalkViews;
  fuzzwalk::TInputChoices choices(data, size);
  memo_test::TUndoModelRun run(*views, choices.Pick(), fuzzwalk::AbortOnFault());
  run.FullWalk();
  // The first byte dresses the memo: with comments to lex, as the data-aware memo that posts, with
  // a program's checker correcting words.
  if (size > 0 && data[0] % 2 == 0) run.Styled();
  if (size > 0 && data[0] % 3 == 0) run.DataAware();
  if (size > 0 && data[0] % 5 == 0) run.Checked();
  run.Run(static_cast<int>(size / 3) + 1);
  return 0;
}
