// Seeded random walks of UndoModelRun.h: a user's caret moves, trimming, word wrap, AutoIndent,
// overwrite and saving, with undo-all giving the first text and redo the step's text after
// every step. Seed 9 found Tab in overwrite mode stopping inside a surrogate pair, seed 28 an
// indent that left the caret inside one (typing then split the pair), seed 103 a paste past a
// line's end whose undo left the padding, seed 213 a Delete past a line's end (where the undo of
// an indent had left the caret) whose undo put the line break back at the caret's column.
#include <gtest/gtest.h>

#include <random>

#include "tests/controls/memo/UndoModelRun.h"

namespace {

TEST(MemoUndoModel, UndoAllAndRedoHoldAfterEveryStepOfAUsersEditing) {
  for (unsigned seed = 1; seed <= 400 && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    memo_test::TUndoModelRun run([&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); },
                                 [](const std::string& message) { ADD_FAILURE() << message; });
    try {
      run.Run(40);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << run.LogText();
    }
  }
}

}  // namespace
