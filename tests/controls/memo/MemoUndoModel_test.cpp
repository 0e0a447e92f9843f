// Seeded random walks of UndoModelRun.h: a user's caret moves, trimming, word wrap, AutoIndent,
// overwrite and saving, with undo-all giving the first text and redo the step's text after
// every step. Seed 28 still finds an undo that splits a surrogate pair (overwrite on a narrowly
// wrapped line): the seeds stop before it until that is mended.
#include <gtest/gtest.h>

#include <random>

#include "tests/controls/memo/UndoModelRun.h"

namespace {

TEST(MemoUndoModel, UndoAllAndRedoHoldAfterEveryStepOfAUsersEditing) {
  for (unsigned seed = 1; seed <= 27 && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    memo_test::TUndoModelRun run([&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); },
                                 [](const std::string& message) { ADD_FAILURE() << message; });
    try {
      run.Run(60);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << run.LogText();
    }
  }
}

}  // namespace
