// Seeded random walks of UndoWalkRun.h: a person's keys, clicks, drags, saves and a program's
// calls on the memo, each step checked against the walk's own history of what the person did.
// The ordinary run walks a few cheap seeds; MEMO_UNDO_WALK_SEEDS=first-last walks a range
// instead (MEMO_UNDO_WALK_ALL=1: one line per failing seed; MEMO_UNDO_WALK_SHRINK=1: a failing
// seed's choices cut down to a short walk). Found so far: a save after clicks past the ends of
// two lines (the lower first) making an undo step of the blanks; the memo's own selection dragged
// between programs onto itself, with an OnChange that adds a line, taken back with that line by
// one Undo; a Backspace over a click's blanks making an undo step that changed nothing shown.
// On the memo that still padded a line where a click put the caret: a Backspace at a line's start
// joining a click's blanks into the text (keys 2419), a character typed elsewhere storing a click's
// blanks on a line nobody typed on (keys 68; posting 160), a character typed in front of a click's
// blanks making them text (keys 623), a checker's correction keeping them (checker 1241).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "tests/controls/memo/UndoWalkRun.h"
#include "tests/controls/memo/WalkSeeds.h"

namespace undo_walk_test {

// The choices taken from bytes, each one modulo its range as the fuzz target takes them; lo once
// they run out.
std::function<int(int, int)> FromBytes(const std::vector<int>& bytes) {
  return [bytes, at = size_t{0}](int lo, int hi) mutable {
    return at < bytes.size() ? lo + bytes[at++] % (hi - lo + 1) : lo;
  };
}

// What kind of failure a message reports: its first line and the action of the last step its log
// holds (the step that failed), less the step numbers and texts; a walk cut down must fail alike.
std::string FailureKind(const std::string& message) {
  auto plain = [](const std::string& line) {
    std::string kind;
    int depth = 0;
    for (char c : line) {
      if (c == '[') ++depth;
      if (depth == 0 && !(c >= '0' && c <= '9')) kind += c;
      if (c == ']') --depth;
    }
    return kind;
  };
  const std::string last = message.substr(message.rfind('\n') + 1);
  return plain(message.substr(0, message.find('\n'))) + " / " + plain(last.substr(0, last.find(" -> ")));
}

// How the seeds of a test walk: the keys only or every route, on a list of `Limit` records (0: the
// walk draws it).
struct TWalkMode {
  bool KeysOnly = false;
  int Limit = 0;
};

// The failure a whole walk of the given choices reports in a mode, with its log ("" when none).
std::string WalkFailure(memo_test::TUndoWalkViews& views, const std::vector<int>& picks, int steps,
                        TWalkMode mode) {
  std::string failure;
  memo_test::TUndoModelRun run(views, FromBytes(picks), [&](const std::string& m) { failure = m; });
  if (mode.Limit > 0) run.LimitUndo(mode.Limit);
  if (mode.KeysOnly) run.KeysOnly();
  run.FullWalk();
  try {
    run.Run(steps);
  } catch (const std::exception& e) {
    failure = std::string("an exception: ") + e.what() + run.LogText();
  }
  return failure;
}

// The choices of a failing seed cut down, a piece at a time, while the walk still fails the same
// way: a short walk to write a test from.
std::vector<int> Shrunk(memo_test::TUndoWalkViews& views, std::vector<int> picks, int steps, TWalkMode mode,
                        const std::string& kind) {
  for (size_t chunk = picks.size() / 2; chunk >= 1; chunk /= 2) {
    for (size_t at = 0; at + chunk <= picks.size();) {
      std::vector<int> fewer = picks;
      fewer.erase(fewer.begin() + static_cast<long>(at), fewer.begin() + static_cast<long>(at + chunk));
      if (FailureKind(WalkFailure(views, fewer, steps, mode)) == kind)
        picks = std::move(fewer);
      else
        at += chunk;
    }
  }
  return picks;
}

// Walks seeds first..last (MEMO_UNDO_WALK_SEEDS=first-last widens them), each 40 steps, on a list
// of `limit(seed)` records (0: one of 1, 2, 3 or the default, drawn by the walk). It stops at the
// first failing seed unless MEMO_UNDO_WALK_ALL is set, which reports one line for every failing
// seed; with MEMO_UNDO_WALK_SHRINK set, a failing seed's choices are cut down to a short walk and
// printed.
// How a walk's memo is dressed: plain, with comments to lex, the data-aware memo posting, or
// with a program's checker correcting words.
enum class TDress { Plain, Styled, Posting, Checked };
void WalkSeeds(unsigned first, unsigned last, const std::function<int(unsigned)>& limit, bool keysOnly,
               TDress dress = TDress::Plain) {
  if (!memo_test::ReadSeedRange("MEMO_UNDO_WALK_SEEDS", first, last)) return;
  const bool all = std::getenv("MEMO_UNDO_WALK_ALL") != nullptr;
  const bool shrink = std::getenv("MEMO_UNDO_WALK_SHRINK") != nullptr;
  constexpr int kSteps = 40;
  memo_test::TUndoWalkViews views;
  int failed = 0;
  for (unsigned seed = first; seed <= last && (all || failed == 0); ++seed) {
    std::mt19937 random(seed);
    std::vector<int> picks;
    std::string failure;
    {
      memo_test::TUndoModelRun run(
          views,
          [&](int lo, int hi) {
            const int value = std::uniform_int_distribution<int>(lo, hi)(random);
            picks.push_back(value - lo);
            return value;
          },
          [&](const std::string& message) { failure = message; });
      if (limit(seed) > 0) run.LimitUndo(limit(seed));
      if (keysOnly) run.KeysOnly();
      if (dress == TDress::Styled) run.Styled();
      if (dress == TDress::Posting) run.DataAware();
      if (dress == TDress::Checked) run.Checked();
      run.FullWalk();
      try {
        run.Run(kSteps);
      } catch (const std::exception& e) {
        failure = std::string("an exception: ") + e.what() + run.LogText();
      }
    }
    if (failure.empty()) continue;
    ++failed;
    if (all) {
      // The first line, and the last step the log holds.
      std::printf("seed %u: %s\n    last %s\n", seed, failure.substr(0, failure.find('\n')).c_str(),
                  failure.substr(failure.rfind('\n') + 1).c_str());
      std::fflush(stdout);
    } else {
      ADD_FAILURE() << "seed " << seed << ": " << failure;
    }
    if (shrink) {
      const TWalkMode mode{keysOnly, limit(seed)};
      const std::vector<int> few = Shrunk(views, picks, kSteps, mode, FailureKind(failure));
      std::string picked;
      for (int p : few) picked += std::to_string(p) + ", ";
      std::printf("seed %u shrunk to {%s}: %s\n", seed, picked.c_str(), WalkFailure(views, few, kSteps, mode).c_str());
    }
  }
  if (all) {
    EXPECT_EQ(failed, 0) << "failing seeds, one line each above";
  }
}

// A few cheap seeds for the ordinary run (a routes seed takes about half a second on the sanitizer
// build); wider ranges go through MEMO_UNDO_WALK_SEEDS.
TEST(MemoUndoWalk, UndoAllAndRedoHoldAfterEveryStepOfAUsersEditing) {
  WalkSeeds(1, 30, [](unsigned) { return 0; }, true);
}

TEST(MemoUndoWalk, UndoAndRedoHoldOnEveryRouteIntoTheTextAndInEitherMemo) {
  WalkSeeds(1, 24, [](unsigned) { return 0; }, false);
}

// Comments opened and closed by the keys, pastes, drops and block edits of every route: each
// row's cached lexical state follows the typed text through every step and replay.
TEST(MemoUndoWalk, RowsStartInsideACommentExactlyWhereTheTypedTextHasOneOpen) {
  WalkSeeds(1, 8, [](unsigned) { return 0; }, false, TDress::Styled);
}

// The data-aware memo's record posted among the keys (and among every route): the field holds
// the text typed, never a blank that a click or a caret key put past a line's end.
TEST(MemoUndoWalk, TheDataAwareMemoPostsTheTextTyped) {
  WalkSeeds(1, 8, [](unsigned) { return 0; }, true, TDress::Posting);
  WalkSeeds(1, 4, [](unsigned) { return 0; }, false, TDress::Posting);
}

// A program's checker corrects words as a space or a Tab ends them, among the keys and clicks:
// the correction and the key after it take no empty column a click or a caret key stood in.
TEST(MemoUndoWalk, ACheckersCorrectionsTakeOnlyTheTextTyped) {
  WalkSeeds(1, 8, [](unsigned) { return 0; }, true, TDress::Checked);
  WalkSeeds(1, 4, [](unsigned) { return 0; }, false, TDress::Checked);
}

// Seeds that once failed, each a second or less, walked in the mode of the test that found them:
// every route (Routes), every route on a list of 3 + seed % 4 steps (RoutesShort) or the keys only
// on such a list (KeysShort).
enum class TOnceFailedMode { Routes, RoutesShort, KeysShort };
struct TOnceFailed {
  unsigned Seed;
  TOnceFailedMode Mode;
};
void WalkOnceFailed(std::initializer_list<TOnceFailed> seeds) {
  for (const TOnceFailed& s : seeds) {
    const bool shortList = s.Mode != TOnceFailedMode::Routes;
    WalkSeeds(s.Seed, s.Seed, [shortList](unsigned seed) { return shortList ? 3 + static_cast<int>(seed % 4) : 0; },
              s.Mode == TOnceFailedMode::KeysShort);
  }
}

// The walk's own misreadings: a key pressed where a block delete left the caret past its line's
// end without AutoExpand (438, 5915, 22097: the key goes in at the line's end, back where the
// typing before it ended; 19234, 91841: a Backspace there with smart tabs, in the line's leading
// blanks, unindents); drags between programs whose press and drop lay more than a screen's top
// row apart under word wrap (19915, 20620: the drop landed off the memo). And those that found
// the memo's faults: its correction taking over clicks' blanks on other lines, which an Undo then
// left as text (3875, 9178); a program's line set on a line a click padded, to the text shown
// there, making a step (48753, 2742, and 20785 with an OnChange that raises); Backspaces and
// Deletes pressed back where the ones before ended, after a click padded a line, starting a step
// of their own (63562, 78389); a smart Tab over blanks that already line the caret up, with a
// click's blanks after them, making a step (43337; 47278 after Right at a line's end padded the
// next line); a Delete past a line's end joining the Deletes that ended at the end (58903); a
// Backspace or Ctrl+Backspace of a blank in front of a click's blanks taking them over as text, a
// step where nothing shown changed (9643, 1664, 267), and a block delete over such blanks on a
// wrapped paragraph's rows alike (3331).
TEST(MemoUndoWalk, UndoAndRedoHoldOnRoutesThatOnceFailed) {
  if (std::getenv("MEMO_UNDO_WALK_SEEDS")) GTEST_SKIP() << "a range of seeds is walked by the other tests";
  using enum TOnceFailedMode;
  WalkOnceFailed({{438, Routes}, {5915, Routes}, {22097, Routes}, {19234, RoutesShort}, {91841, Routes},
                  {19915, Routes}, {20620, Routes}, {3875, Routes}, {9178, Routes}, {48753, RoutesShort},
                  {2742, Routes}, {20785, Routes}, {63562, Routes}, {78389, RoutesShort}, {43337, Routes},
                  {47278, RoutesShort}, {58903, Routes}, {9643, KeysShort}, {1664, Routes}, {267, RoutesShort},
                  {3331, RoutesShort}});
}

TEST(MemoUndoWalk, ADroppedLinkedGroupTakesTheFirstTextAlong) {
  // "x " typed with trimming on (the space corrects "x"), the caret leaving the line (a trim
  // linked to the typing), then "x" typed on the next line fill a list of two steps; the
  // Backspace drops the oldest step and the trim linked to it. Undoing all then rightly stops at
  // the corrected word and a line break, not at the first text.
  const std::vector<int> walk = {
      1, 0, 0,     // a line break as the first text, no word wrap
      0, 0, 2,     // trimming on, type "x"
      9, 0, 3,     // type " "
      9, 11, 1, 0, // the caret to the start of the second line
      9, 0, 2,     // type "x"
      9, 5,        // Backspace
  };
  std::string failure;
  memo_test::TUndoWalkViews views;
  memo_test::TUndoModelRun run(views, FromBytes(walk), [&](const std::string& message) { failure = message; });
  run.LimitUndo(2);
  run.Run(5);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(run.Log().size(), 5u);
  EXPECT_EQ(run.Log()[3], "3 type [x] -> [ж\U0001F600|x] caret 1,1 undo 0/3 wrap 0 trim indent expand steps 2/0");
  EXPECT_EQ(run.Log()[4], "4 Backspace -> [ж\U0001F600|] caret 0,1 undo 0/2 wrap 0 trim indent expand steps 2/0");
}

TEST(MemoUndoWalk, APaddingFollowsItsLineWhenAPastedBreakPushesItDown) {
  // "x|x": a click past the end of the second line pads it, Home, "ж" and a line break pasted
  // in front of it, a click past the end of the new "ж": undoing everything must give "x|x"
  // back with no blanks left over.
  const std::vector<int> walk = {
      3, 1, 2, 0, 1, 2, 0,  // "x", a line break, "x"; no word wrap
      9, 11, 1, 5,          // the caret to column 5 of the second line
      9, 11, 1, 0,          // the caret to its start
      9, 8, 1, 1, 1, 0,     // paste "ж" and a line break
      9, 11, 1, 3,          // the caret to column 3 of the "ж" line
  };
  std::string failure;
  memo_test::TUndoWalkViews views;
  memo_test::TUndoModelRun run(views, FromBytes(walk), [&](const std::string& message) { failure = message; });
  run.Run(4);
  EXPECT_EQ(failure, "");
  ASSERT_EQ(run.Log().size(), 4u);
  EXPECT_EQ(run.Log()[2], "2 Ctrl+V [ж|] -> [x|ж|x] caret 0,2 undo 0/1 wrap 0 indent expand steps 1/0");
  EXPECT_EQ(run.Log()[3], "3 click 3,1 -> [x|ж|x] caret 3,1 undo 0/1 wrap 0 indent expand steps 1/0")
      << "the clicks past the lines' ends put no blank in and record nothing";
}

// A document holding a text, its caret put by a click (AutoExpand on, as in the memo), and the
// replays the tests below check, each against the whole text.
struct TClicked {
  TClicked(const String& text, TMemoPos click) {
    Doc.Lines()->SetTextFromString(text);
    Ctx.AutoExpand = true;
    Ctx.State = Doc.PlaceCaret(Ctx, click.X, click.Y);
  }
  void Caret(TMemoPos at) {
    Ctx.State.Caret = at;
    Ctx.State.Collapse();
  }
  // The document holds no blank a click made, so the text is what a person sees, every blank
  // in it typed.
  String Shown() const { return Doc.Text(); }
  // One Undo gives `undone`, the Redo after it `redone`.
  void ExpectUndoAndRedo(const String& undone, const String& redone) {
    Ctx.State = Doc.Undo(Ctx);
    EXPECT_EQ(Shown(), undone) << "the undo";
    Ctx.State = Doc.Redo(Ctx);
    EXPECT_EQ(Shown(), redone) << "the redo";
  }
  // A save trims every line's end to the `saved` text a user sees; undoing everything then
  // gives `first`, redoing everything the saved text.
  void ExpectSavedAndReplayed(const String& saved, const String& first) {
    Doc.TrimAllLineEnds();
    EXPECT_EQ(Doc.Text(), saved) << "the save";
    ExpectUndoAllAndRedoAll(first, saved);
  }
  // Undoing everything gives `first`, redoing everything `last`.
  void ExpectUndoAllAndRedoAll(const String& first, const String& last) {
    while (Doc.UndoList().Pos < Doc.UndoList().Count()) Ctx.State = Doc.Undo(Ctx);
    EXPECT_EQ(Shown(), first) << "undoing everything";
    while (Doc.UndoList().Pos > 0) Ctx.State = Doc.Redo(Ctx);
    EXPECT_EQ(Shown(), last) << "redoing everything";
  }
  TMemoDocument Doc;
  TEditContext Ctx;
};

TEST(MemoUndoWalk, ACharacterOverwrittenInFrontOfAPaddingIsUndoneWithThePadding) {
  // "x", a click one column past its end, then a blank typed over the "x": the click put no blank
  // in, so that one undo gives "x" back and the redo the one blank typed.
  TClicked t(u"x", {2, 0});
  ASSERT_EQ(t.Doc.Text(), u"x");
  t.Caret({0, 0});
  t.Ctx.State.OverwriteMode = true;
  t.Ctx.State = t.Doc.InsertChar(t.Ctx, u" ");
  ASSERT_EQ(t.Doc.Text(), u" ");
  t.ExpectUndoAndRedo(u"x", u" ");
}

TEST(MemoUndoWalk, BlanksPutInWhereADeletedSelectionTookAPaddingAreText) {
  // "x  " (two blanks of text), a click past its end, then everything after the "x" deleted. A
  // Tab there puts in blanks of its own, which a save must record, so that undoing and redoing
  // everything gives the saved text.
  TClicked t(u"x\r\nx  ", {6, 1});
  ASSERT_EQ(t.Doc.Text(), u"x\r\nx  ");
  t.Ctx.State.Collapse();
  t.Ctx.State.SelStart = {1, 1};
  t.Ctx.State = t.Doc.DeleteSelection(t.Ctx);
  t.Ctx.State.Collapse();
  t.Ctx.State = t.Doc.TabKey(t.Ctx, false);
  ASSERT_EQ(t.Doc.Text(), u"x\r\nx    ");
  EXPECT_EQ(t.Doc.Text(), u"x\r\nx    ");
  t.ExpectSavedAndReplayed(u"x\r\nx", u"x\r\nx  ");
}

TEST(MemoUndoWalk, ALineBreakPastedInsideAPaddingIsUndoneWithThePadding) {
  // "жа", a click at column 6, the caret back at column 3 (in virtual space), and a line break
  // with "аж" pasted there: the blank up to the caret goes in with it; one undo takes the paste
  // back, and the redo gives the text as pasted.
  TClicked t(u"жа", {6, 0});
  t.Ctx.State = t.Doc.PlaceCaret(t.Ctx, 3, 0);
  t.Ctx.State.Collapse();
  t.Ctx.State = t.Doc.InsertText(t.Ctx, u"\r\nаж");
  ASSERT_EQ(t.Doc.Text(), u"жа \r\nаж");
  t.ExpectUndoAndRedo(u"жа", u"жа \r\nаж");
}

TEST(MemoUndoWalk, RedoOfDeletesInVirtualSpaceThatJoinedALineAndTookItAgainGivesTheTextAsLeft) {
  // "ааж", the caret at column 5 (virtual space), then Delete twice in overwrite mode: the first
  // joins the line "ж" at the line's end, no blank between; the second takes the "ж" again. The
  // two Deletes are one undo step, and its redo gives the text as they left it.
  TClicked t(u"ааж\r\nж", {0, 0});
  t.Doc.SetWordWrap(wwRightMargin, 6);
  t.Ctx.State = t.Doc.PlaceCaret(t.Ctx, 5, 0);
  t.Ctx.State.Collapse();
  t.Ctx.State.OverwriteMode = true;
  t.Ctx.State = t.Doc.DeleteChar(t.Ctx);
  ASSERT_EQ(t.Doc.Text(), u"аажж") << "the line break at the line's end, no blank";
  t.Ctx.State = t.Doc.DeleteChar(t.Ctx);
  ASSERT_EQ(t.Doc.Text(), u"ааж");
  ASSERT_EQ(t.Doc.UndoList().Count(), 1) << "the merged Deletes";
  t.ExpectUndoAndRedo(u"ааж\r\nж", u"ааж");
}

TEST(MemoUndoWalk, AnIndentOfALineAClickHadPaddedPutsInTextASaveRecords) {
  // An empty line padded by a click, a line break pasted after the blanks (undone and redone with
  // them), then an indent of every line: a save records the trim of every line's blanks, and
  // undoing and redoing everything gives the first and the saved text.
  TClicked t(u"x \r\n", {3, 1});
  t.Ctx.State = t.Doc.InsertText(t.Ctx, u"\r\n");
  t.ExpectUndoAndRedo(u"x \r\n", u"x \r\n   \r\n");
  t.Ctx.State = t.Doc.InsertChar(t.Ctx, u"y");
  ASSERT_EQ(t.Doc.Text(), u"x \r\n   \r\ny");
  t.Ctx.State = t.Doc.IndentLines(t.Ctx, 0, 2, true, 2);
  ASSERT_EQ(t.Doc.Text(), u"  x \r\n     \r\n  y");
  t.ExpectSavedAndReplayed(u"  x\r\n\r\n  y", u"x \r\n");
}

TEST(MemoUndoWalk, ASelectionDeletedAroundAClicksPaddingGivesTheSameTextAfterItsRedo) {
  // A click past a line's end pads it; then a selection is deleted across the padding's text, its
  // blanks or its line break. The undo gives back the text from before the click, the redo the
  // text as the deletion left it.
  struct TCase {
    const char* Name;
    String Text;
    TMemoPos Click, Caret, SelStart;
    String Deleted;  // the text after the deletion
  } cases[] = {
      {"from inside the text into virtual space", u"жа", {6, 0},
       {0, 0}, {5, 0}, u""},
      {"from inside the text past the line break: the next line's blanks stay text", u"ab\r\nb  ", {4, 0},
       {0, 1}, {1, 0}, u"ab  "},
      {"across the line break in front of an empty line clicked past its end", u"xx\r\n", {2, 1}, {0, 1}, {1, 0},
       u"x"},
      {"from virtual space to a line below", u"a\r\nb\r\nc", {3, 0}, {0, 2}, {3, 0}, u"ac"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TClicked t(c.Text, c.Click);
    t.Ctx.State = t.Doc.PlaceCaret(t.Ctx, c.Caret.X, c.Caret.Y);
    t.Ctx.State.Collapse();
    t.Ctx.State.SelStart = c.SelStart;
    t.Ctx.State = t.Doc.DeleteSelection(t.Ctx);
    EXPECT_EQ(t.Shown(), c.Deleted);
    t.ExpectUndoAndRedo(c.Text, c.Deleted);
  }
}

TEST(MemoUndoWalk, AnEditTakesOverEveryPaddingOfTheClicksBeforeIt) {
  // Two clicks past the end of "ab" pad it in two records, "x" typed after them takes both over:
  // an Undo gives the line as it was before the clicks, leaving the line with trimming on then
  // changes nothing, and the redo gives the text as typed.
  TClicked t(u"ab\r\ncd", {3, 0});
  t.Ctx.TrimTrailingSpaces = true;
  t.Ctx.State = t.Doc.PlaceCaret(t.Ctx, 4, 0);
  t.Ctx.State = t.Doc.InsertChar(t.Ctx, u"x");
  ASSERT_EQ(t.Doc.Text(), u"ab  x\r\ncd");
  t.Ctx.State = t.Doc.Undo(t.Ctx);
  EXPECT_EQ(t.Doc.Text(), u"ab\r\ncd");
  EXPECT_FALSE(t.Doc.UndoList().CanUndo());
  t.Ctx.State = t.Doc.PlaceCaret(t.Ctx, 0, 1);
  EXPECT_EQ(t.Doc.Text(), u"ab\r\ncd");
  t.Ctx.State = t.Doc.Redo(t.Ctx);
  EXPECT_EQ(t.Doc.Text(), u"ab  x\r\ncd");
  t.ExpectUndoAllAndRedoAll(u"ab\r\ncd", u"ab  x\r\ncd");
}

TEST(MemoUndoWalk, AFuzzedWalkOverAPaddedEmptyLineRedoesToTheTextAsEdited) {
  // A fuzz input: an empty line padded by the caret, Backspace, Delete, an Undo, saves, then a
  // Backspace; redoing after step 30 gave the padded line's blanks back with its text.
  const std::vector<int> walk = {
      5, 1, 168, 2, 0, 1, 31, 0, 98, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 1, 2, 5, 22, 22,
      22, 13, 13, 13, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
      255, 255, 255, 255, 255, 255, 255, 255, 1, 2, 5, 22, 22, 22, 22, 22, 22, 13, 9, 8, 0, 13, 13,
      13, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
      13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 0, 0, 0,
      0, 0, 0, 9, 10, 0, 0, 5, 9, 13, 9, 9, 4, 48, 0, 1};
  std::string failure;
  memo_test::TUndoWalkViews views;
  memo_test::TUndoModelRun run(views, FromBytes(walk), [&](const std::string& message) { failure = message; });
  run.Run(static_cast<int>(walk.size() / 3) + 1);
  EXPECT_EQ(failure, "");
}

TEST(MemoUndoWalk, UndoAllAndRedoHoldOnAShortUndoList) {
  WalkSeeds(1, 7, [](unsigned seed) { return 3 + static_cast<int>(seed % 4); }, true);
}

TEST(MemoUndoWalk, UndoAndRedoHoldOnEveryRouteOnAShortUndoList) {
  WalkSeeds(1, 24, [](unsigned seed) { return 3 + static_cast<int>(seed % 4); }, false);
}

}  // namespace undo_walk_test

using namespace undo_walk_test;
