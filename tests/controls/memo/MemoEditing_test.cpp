// Editing operations, undo and word wrap under the checker, as tables of cases.
#include <gtest/gtest.h>

#include "tests/controls/memo/MemoTestSupport.h"

namespace {

using namespace memo_test;
using Lines = std::vector<std::string>;

// One row of a table: the starting text, one edit and what it must leave. Edit may run several
// operations and check in between; the state it returns is the one whose caret is compared.
struct TEditCase {
  const char* Name;
  const char* Text;
  std::function<TCaretState(TMemoDocument&)> Edit;
  Lines Expected;
  TMemoPos Caret;
};

// Each case gets a fresh document, so no undo record or wrap setting passes from one case to the
// next. The lines and the caret are compared after Edit returns; a selection or the overwrite mode
// in the returned state is not, so a case that cares about them checks them inside Edit.
void RunEdits(const std::vector<TEditCase>& cases) {
  for (const TEditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckedDocument d(c.Text);
    TCaretState state = c.Edit(d.Doc);
    EXPECT_EQ(LinesOf(d.Doc), c.Expected);
    EXPECT_EQ(state.Caret, c.Caret) << state.Caret.X << "," << state.Caret.Y;
  }
}

// Columns and rows count from 0, column first: At(7, 0) in "    foo bar" stands just after foo.
// Enter there drops the blank before bar and repeats the four blanks of the line above, which puts
// the caret at {4, 1}.
TEST(MemoEditing, Operations) {
  RunEdits({
      {"AutoIndentSplitsAndIndents", "    foo bar",
       [](TMemoDocument& d) { return d.NewLine(At(7, 0)); }, {"    foo", "    bar"}, {4, 1}},
      {"EnterAtEndIndents", "    foo", [](TMemoDocument& d) { return d.NewLine(At(7, 0)); },
       {"    foo", "    "}, {4, 1}},
      {"BackspaceAtColumn0Joins", "ab\r\ncd", [](TMemoDocument& d) { return d.Backspace(At(0, 1)); },
       {"abcd"}, {2, 0}},
      {"DeleteAtEndJoins", "ab\r\ncd", [](TMemoDocument& d) { return d.DeleteChar(At(2, 0)); },
       {"abcd"}, {2, 0}},
      {"SmartTabAligns", "if x then\r\n",
       [](TMemoDocument& d) {
         // The closing line break leaves an empty row 1 for the caret. The words above start at
         // columns 0, 3 and 5, so a smart tab from column 0 goes to 3 and fills in three spaces.
         TEditContext ctx = At(0, 1);
         ctx.SmartTabs = true;
         return d.TabKey(ctx, false);
       },
       {"if x then", "   "}, {3, 1}},
      {"ShiftTabMovesOnly", "        x",
       [](TMemoDocument& d) { return d.TabKey(At(6, 0), true); }, {"        x"}, {2, 0}},
      {"TabInsertsSpaces", "ab", [](TMemoDocument& d) { return d.TabKey(At(1, 0), false); },
       {"a    b"}, {5, 0}},
      {"OverwriteReplaces", "abc",
       [](TMemoDocument& d) {
         // Overwrite mode travels in the caret state, not in the document, so it is set on the
         // context here. The X takes the place of b and the line keeps its length of three.
         TEditContext ctx = At(1, 0);
         ctx.State.OverwriteMode = true;
         return d.InsertChar(ctx, u"X");
       },
       {"aXc"}, {2, 0}},
      {"TypingInVirtualSpacePads", "ab", [](TMemoDocument& d) { return d.InsertChar(At(4, 0), u"z"); },
       {"ab  z"}, {5, 0}},
      {"TypedBreakIsANewLine", "ab", [](TMemoDocument& d) { return d.InsertChar(At(1, 0), u"\n"); },
       {"a", "b"}, {0, 1}},
      {"TypedTextLosesBreaksAndTabs", "ab", [](TMemoDocument& d) { return d.InsertChar(At(1, 0), u"x\ty\r"); },
       {"ax    yb"}, {7, 0}},
      {"DeleteWordLeft", "foo bar", [](TMemoDocument& d) { return d.DeleteWordLeft(At(7, 0)); },
       {"foo "}, {4, 0}},
      {"DeleteMiddleLine", "a\r\nb\r\nc", [](TMemoDocument& d) { return d.DeleteLine(At(1, 1)); },
       {"a", "c"}, {0, 1}},
      {"DeleteLastLine", "a\r\nb", [](TMemoDocument& d) { return d.DeleteLine(At(1, 1)); }, {"a"}, {0, 0}},
      {"DeleteOnlyLine", "abc", [](TMemoDocument& d) { return d.DeleteLine(At(1, 0)); }, {""}, {0, 0}},
      {"DeleteSelectionText", "abcd\r\nef\r\nghi",
       [](TMemoDocument& d) { return d.DeleteSelection(Selecting(2, 0, 1, 2)); }, {"abhi"}, {2, 0}},
      {"InsertTextOverSelection", "abcd",
       [](TMemoDocument& d) { return d.InsertText(Selecting(1, 0, 3, 0), u"x\ry\nz\r\nw"); },
       {"ax", "y", "z", "wd"}, {1, 3}},
      {"BlockDelete", "abcd\r\nefgh\r\nij",
       [](TMemoDocument& d) {
         TEditContext ctx = At(1, 0);
         ctx.SelectionMode = smBlock;
         // The rectangle is left, top, right, bottom, with the right column left out and the
         // bottom row taken in. Columns 1 and 2 go from rows 0 to 2; "ij" has only its column 1 to
         // give and becomes "i".
         ctx.State.BlockRect = {1, 0, 3, 2};
         return d.DeleteSelection(ctx);
       },
       {"ad", "eh", "i"}, {1, 0}},
      {"BlockInsertPastTheEndAddsLines", "ab",
       [](TMemoDocument& d) {
         // Each piece closed by a line break goes to column 1 of its own row. Rows 1 and 2 do not
         // exist yet, so they are added and padded with one space. The tail "rest" has no closing
         // break and is not inserted, and the caret stays where the block began.
         TEditContext ctx = At(1, 0);
         ctx.SelectionMode = smBlock;
         return d.InsertText(ctx, u"1\r\n2\r\n3\r\nrest");
       },
       {"a1b", " 2", " 3"}, {1, 0}},
      {"BlockPasteReplacesTheSelectedBlock", "abcd\r\nefgh",
       [](TMemoDocument& d) {
         // The caret stands at the block's lower right corner, yet the paste starts at its upper
         // left one: bc and fg go first, then X and Y enter at column 1 of rows 0 and 1.
         TEditContext ctx = At(3, 1);
         ctx.SelectionMode = smBlock;
         ctx.State.BlockRect = {1, 0, 3, 1};
         return d.InsertText(ctx, u"X\r\nY\r\n");
       },
       {"aXd", "eYh"}, {1, 0}},
      {"IndentAndUnindent", "a\r\n b\r\n   c",
       [](TMemoDocument& d) {
         // Adding two gives indents of 2, 3 and 5. The second call names its rows in reverse
         // order, which must work the same, and takes up to three from each: a has only two to
         // lose, b loses three, and c keeps two.
         d.IndentLines(At(0, 0), 0, 2, true, 2);
         return d.IndentLines(At(0, 0), 2, 0, true, -3);
       },
       {"a", "b", "  c"}, {0, 0}},
  });
}

// The x stands at column 6 and the words above start at 0 and 4, so one Backspace removes two
// spaces and stops at column 4, not at 5.
TEST(MemoEditing, SmartBackspaceUnindentsToTheWordAbove) {
  TCheckedDocument d("ab  cd\r\n      x");
  TEditContext ctx = At(6, 1);
  ctx.SmartTabs = true;
  TCaretState s = d.Doc.Backspace(ctx);
  EXPECT_EQ(d.Doc.Line(1), u"    x");
  EXPECT_EQ(s.Caret, (TMemoPos{4, 1}));
  // Redo removes the same range again.
  d.Doc.Undo(At(4, 1));
  EXPECT_EQ(d.Doc.Line(1), u"      x");
  d.Doc.Redo(At(6, 1));
  EXPECT_EQ(d.Doc.Line(1), u"    x");
}

// The pair fills columns 1 and 2 and z stands at column 3, because columns count UTF-16 units.
// Backspace from 3 and Delete from 1 must each take both units, or half a character would stay in
// the text.
TEST(MemoEditing, SurrogatePairsAreNeverSplit) {
  TCheckedDocument d("a\xF0\x9F\x98\x80z");
  TCaretState s = d.Doc.Backspace(At(3, 0));
  EXPECT_EQ(d.Text(), "az");
  EXPECT_EQ(s.Caret, (TMemoPos{1, 0}));
  // Puts the pair back, so that DeleteChar has it ahead of the caret.
  d.Doc.Undo(At(1, 0));
  s = d.Doc.DeleteChar(At(1, 0));
  EXPECT_EQ(d.Text(), "az");
  EXPECT_EQ(s.Caret, (TMemoPos{1, 0}));
  EXPECT_EQ(d.Doc.StepRight({1, 0}), (TMemoPos{2, 0})) << "the pair went whole: z is one step on";
  // With the pair back in the text, one step in either direction crosses two columns.
  d.Doc.Undo(At(1, 0));
  EXPECT_EQ(d.Doc.StepRight({1, 0}), (TMemoPos{3, 0}));
  EXPECT_EQ(d.Doc.StepLeft({3, 0}), (TMemoPos{1, 0}));
}

// -- undo

TEST(MemoUndo, TypingIsUndoneAsOneStepOrLineByLine) {
  // The same keys are typed under both settings; only the number of Undo calls needed to get back
  // to the empty text differs.
  for (bool lineByLine : {false, true}) {
    SCOPED_TRACE(lineByLine);
    TCheckedDocument d;
    TEditContext ctx = At(0, 0);
    ctx.UndoLineByLine = lineByLine;
    // The "\r" stands for the Enter key and goes through NewLine. Each key starts from the state
    // the last one returned; a stale caret would put the characters in the wrong place.
    for (const char16_t* k : {u"a", u"b", u"c", u"\r", u"d", u"e"})
      ctx.State = k[0] == u'\r' ? d.Doc.NewLine(ctx) : d.Doc.InsertChar(ctx, k);
    ASSERT_EQ(LinesOf(d.Doc), (Lines{"abc", "de"}));
    // Without UndoLineByLine this one call takes back both lines and the break. With it, three
    // calls are needed: the first removes "de", the second the line break, the third "abc".
    ctx.State = d.Doc.Undo(ctx);
    if (!lineByLine) {
      EXPECT_EQ(LinesOf(d.Doc), (Lines{""}));
      continue;
    }
    EXPECT_EQ(LinesOf(d.Doc), (Lines{"abc", ""}));
    ctx.State = d.Doc.Undo(ctx);
    EXPECT_EQ(LinesOf(d.Doc), (Lines{"abc"}));
    ctx.State = d.Doc.Undo(ctx);
    EXPECT_EQ(LinesOf(d.Doc), (Lines{""}));
  }
}

// These cases also look at the undo list between the steps, since the final text alone would not
// show how many records an edit made.
TEST(MemoUndo, Records) {
  RunEdits({
      {"ThreeDeletesRestoreInOrder", "abcdef",
       [](TMemoDocument& d) {
         TEditContext ctx = At(1, 0);
         // Deleting three times at column 1 takes b, c and d. The three merge into one record,
         // which must hold them in the order they stood, so that a single Undo gives "bcd" and not
         // "dcb".
         for (int i = 0; i < 3; ++i) ctx.State = d.DeleteChar(ctx);
         EXPECT_EQ(d.UndoList().Count(), 1);
         return d.Undo(ctx);
       },
       {"abcdef"}, {1, 0}},
      {"ToggleTwiceThenUndoTwiceKeepsCaret", "abc",
       [](TMemoDocument& d) {
         TEditContext ctx = At(2, 0);
         ctx.State = d.InsertChar(ctx, u"x");
         ctx.State = d.ToggleOverwrite(ctx);
         ctx.State = d.ToggleOverwrite(ctx);
         // One record for the x and one for each toggle: two toggles in a row neither merge nor
         // cancel out. The two Undo calls below therefore take back only the toggles, and the x
         // and the caret behind it stay.
         EXPECT_EQ(d.UndoList().Count(), 3);
         ctx.State = d.Undo(ctx);
         EXPECT_TRUE(ctx.State.OverwriteMode);
         ctx.State = d.Undo(ctx);
         EXPECT_FALSE(ctx.State.OverwriteMode);
         return ctx.State;
       },
       {"abxc"}, {3, 0}},
      {"UndoThenEditDropsRedo", "ab",
       [](TMemoDocument& d) {
         TEditContext ctx = At(2, 0);
         ctx.State = d.InsertChar(ctx, u"c");
         ctx.State = d.Undo(ctx);
         ctx.State = d.InsertChar(ctx, u"x");
         // Typing x after the Undo discards the undone c. Pos is 0 again, so the Redo below finds
         // nothing to do and "abx" stays.
         EXPECT_EQ(d.UndoList().Pos, 0);
         return d.Redo(ctx);
       },
       {"abx"}, {3, 0}},
      {"DeletedLastLineComesBackLast", "a\r\nb",
       [](TMemoDocument& d) {
         // The deleted line has no line after it to be put back in front of, so Undo must append
         // it: the result is a, b and not b, a.
         TEditContext ctx = At(0, 1);
         ctx.State = d.DeleteLine(ctx);
         return d.Undo(ctx);
       },
       {"a", "b"}, {0, 1}},
      {"PasteOverSelectionUndoesAndRedoesAsOne", "abcd",
       [](TMemoDocument& d) {
         // The paste is a deletion of "bc" and an insertion, undone together. Undo also selects
         // the restored text again, which the SelText check shows, and the caret returns to the
         // selection's end at {3, 0}.
         TEditContext ctx = Selecting(1, 0, 3, 0);
         ctx.State = d.InsertText(ctx, u"x\r\ny");
         ctx.State = d.Undo(ctx);
         EXPECT_EQ(d.Text(), u"abcd");
         EXPECT_EQ(d.SelText(ctx.State, smText), u"bc");
         ctx.State = d.Redo(ctx);
         EXPECT_EQ(d.Text(), u"ax\r\nyd");
         return d.Undo(ctx);
       },
       {"abcd"}, {3, 0}},
      {"BlockDeleteUndoes", "abcd\r\nefgh",
       [](TMemoDocument& d) {
         TEditContext ctx = At(1, 0);
         ctx.SelectionMode = smBlock;
         ctx.State.BlockRect = {1, 0, 3, 1};
         ctx.State = d.DeleteSelection(ctx);
         // The mode is back to text before Undo: the record itself must know that it was a block,
         // because the context no longer says so.
         ctx.SelectionMode = smText;
         ctx.State = d.Undo(ctx);
         EXPECT_EQ(d.Text(), u"abcd\r\nefgh");
         ctx.State = d.Redo(ctx);
         return ctx.State;
       },
       {"ad", "eh"}, {1, 0}},
      {"BlockPasteOverABlockUndoesInOneStep", "abcd\r\nefgh",
       [](TMemoDocument& d) {
         TEditContext ctx = At(3, 1);
         ctx.SelectionMode = smBlock;
         ctx.State.BlockRect = {1, 0, 3, 1};
         ctx.State = d.InsertText(ctx, u"X\r\nY\r\n");
         EXPECT_EQ(d.Text(), u"aXd\r\neYh");
         ctx.SelectionMode = smText;
         ctx.State = d.Undo(ctx);
         EXPECT_EQ(d.Text(), u"abcd\r\nefgh");
         // Nothing is left to undo after one call, so the deletion of the old block and the
         // insertion of the new one went back as a single step.
         EXPECT_FALSE(d.UndoList().CanUndo());
         return d.Redo(ctx);
       },
       {"aXd", "eYh"}, {1, 0}},
      {"UnindentUndoGivesBackWhatEachLineLost", " a\r\n    b",
       [](TMemoDocument& d) {
         TEditContext ctx = At(0, 1);
         // Four columns are asked for, but the first line has only one space to lose while the
         // second loses all four. Undo has to remember the amount for each line; adding four to
         // both would give "    a".
         d.IndentLines(ctx, 0, 1, true, -4);
         EXPECT_EQ(d.Text(), u"a\r\nb");
         return d.Undo(ctx);
       },
       {" a", "    b"}, {0, 1}},
      {"CorrectionExchangesAndKeepsTheCaret", "teh cat\r\nx",
       [](TMemoDocument& d) {
         // The caret is on row 1 while row 0 is corrected. Neither the correction, its Undo nor
         // its Redo may pull the caret to the changed line.
         TEditContext ctx = At(1, 1);
         d.CorrectLine(ctx, 0, u"the cat");
         EXPECT_EQ(d.Line(0), u"the cat");
         ctx.State = d.Undo(ctx);
         EXPECT_EQ(d.Line(0), u"teh cat");
         return d.Redo(ctx);
       },
       {"the cat", "x"}, {1, 1}},
      {"UndoAfterClearAllGivesTheTextBack", "abc",
       [](TMemoDocument& d) {
         TEditContext ctx = At(1, 0);
         ctx.State.OverwriteMode = true;
         // Overwriting b gives "aXc" before the text is cleared. The Undo below takes back only
         // the clearing, so the X must still be there.
         ctx.State = d.InsertChar(ctx, u"X");
         ctx.State = d.ClearAll(ctx);
         // A cleared document has no lines at all, unlike one whose only line was deleted, which
         // keeps an empty line.
         EXPECT_EQ(d.Count(), 0);
         return d.Undo(ctx);
       },
       {"aXc"}, {0, 0}},
      {"EnterTrimmingTheRestUndoesExactly", "ab  cd  ",
       [](TMemoDocument& d) {
         // Enter at column 2 trims the two spaces before cd and the two after it. One Undo must
         // bring back all four along with the joined line.
         TEditContext ctx = At(2, 0);
         ctx.State = d.NewLine(ctx);
         EXPECT_EQ(d.Text(), u"ab\r\ncd");
         return d.Undo(ctx);
       },
       {"ab  cd  "}, {2, 0}},
  });
}

// The limit counts undo steps: a step of linked records stays whole, and the oldest step goes
// whole when a newer one needs its room.
TEST(MemoUndo, LimitEvictsOldestAndLinkedPairsWhole) {
  TCheckedDocument d("abcdefgh");
  // A limit of 0 gives 10 and one above the maximum is cut to 100, while the 1 set below is taken
  // as it is.
  d.Doc.UndoList().SetLimit(0);
  EXPECT_EQ(d.Doc.UndoList().Limit(), 10);
  d.Doc.UndoList().SetLimit(500);
  EXPECT_EQ(d.Doc.UndoList().Limit(), 100);
  d.Doc.UndoList().SetLimit(1);
  TEditContext ctx = Selecting(0, 0, 2, 0);
  ctx.State = d.Doc.InsertText(ctx, u"X");  // a deletion and the linked insertion: one step
  ASSERT_EQ(d.Doc.UndoList().Count(), 2);
  ctx.State = d.Doc.InsertText(At(5, 0), u"Y");  // evicts the pair whole
  EXPECT_EQ(d.Doc.UndoList().Count(), 1);
  // Only the Y is taken back. The step that replaced "ab" with X has left the list, so the text
  // cannot return to "abcdefgh".
  d.Doc.Undo(ctx);
  EXPECT_EQ(d.Text(), "Xcdefgh");

  // A new line that trims both sides of the rest records three linked records: with room for one
  // step, all three stay, and one Undo gives the text from before the key.
  TCheckedDocument enter("ab  cd  ");
  enter.Doc.UndoList().SetLimit(1);
  TEditContext auto_indent = At(2, 0);
  enter.Doc.NewLine(auto_indent);
  EXPECT_EQ(enter.Text(), "ab\r\ncd");
  EXPECT_EQ(enter.Doc.UndoList().Count(), 3);
  enter.Doc.Undo(At(0, 1));
  EXPECT_EQ(enter.Text(), "ab  cd  ");
}

// -- positions

TEST(MemoPositions, CaretPlacementAndSelectedText) {
  TCheckedDocument d("abc\r\nline1\r\nline2\r\nline3");
  TEditContext ctx = At(0, 0);
  // AutoExpand is on in the context At makes, so the caret may stand beyond the three characters
  // of the line without any spaces being written.
  ctx.State = d.Doc.PlaceCaret(ctx, 10, 0);
  EXPECT_EQ(ctx.State.Caret, (TMemoPos{10, 0})) << "in virtual space";
  EXPECT_EQ(d.Doc.Line(0), u"abc");
  ctx.State.Caret = {0, 0};
  ctx.AutoExpand = false;
  EXPECT_EQ(d.Doc.PlaceCaret(ctx, 10, 0).Caret, (TMemoPos{3, 0})) << "clamped without AutoExpand";
  ctx.AutoExpand = true;
  // The caret is put back in virtual space and then leaves the line with trimming on. The line
  // must still read "abc", neither padded nor cut.
  ctx.State = d.Doc.PlaceCaret(ctx, 10, 0);
  ctx.TrimTrailingSpaces = true;
  ctx.State = d.Doc.PlaceCaret(ctx, 0, 1);
  EXPECT_EQ(d.Doc.Line(0), u"abc");
  // A column of -1 means one step left of the line's start: from row 3 it goes to the end of
  // "line2", column 5 of row 2. On the first row there is nowhere to go, and the caret stays at
  // {0, 0}.
  ctx.State.Caret = {0, 3};
  EXPECT_EQ(d.Doc.PlaceCaret(ctx, -1, 3).Caret, (TMemoPos{5, 2}));
  EXPECT_EQ(d.Doc.PlaceCaret(At(0, 0), -1, 0).Caret, (TMemoPos{0, 0}));

  TCheckedDocument three("abcd\r\nef\r\nghi");
  EXPECT_EQ(three.Doc.SelText(Selecting(2, 0, 1, 2).State, smText), u"cd\r\nef\r\ng");
  // The same two ends in reverse order, as when selecting backwards, give the same text.
  EXPECT_EQ(three.Doc.SelText(Selecting(1, 2, 2, 0).State, smText), u"cd\r\nef\r\ng");
  TCaretState block;
  // Columns 1 and 2 of both rows. "ef" ends after column 1, so its piece is padded to "f " to keep
  // the block's width, and each row closes with a line break, the last one too.
  block.BlockRect = {1, 0, 3, 1};
  EXPECT_EQ(three.Doc.SelText(block, smBlock), u"bc\r\nf \r\n");
}

// A block edge between the halves of a surrogate pair: copy and delete take the same whole
// characters, so a cut puts on the clipboard what it took from the text.
TEST(MemoEditing, ABlockThroughASurrogatePairCopiesAndDeletesWholeCharacters) {
  // In row 1 the pair fills columns 0 and 1 and c is at column 2. A block over column 1 alone, or
  // over column 0 alone, touches one half and must take the whole character.
  struct Case {
    const char* name;
    TBlockRect rect;
    String copied;
    std::vector<String> after;
  } cases[] = {
      {"left edge inside the pair", {1, 0, 2, 1}, u"b\r\n\U0001F600\r\n", {u"a", u"c"}},
      {"right edge inside the pair", {0, 1, 1, 1}, u"\U0001F600\r\n", {u"ab", u"c"}},
      {"both edges around it", {0, 1, 3, 1}, u"\U0001F600c\r\n", {u"ab", u""}},
  };
  for (const Case& c : cases) {
    TCheckedDocument d("ab\r\n\U0001F600c");
    TEditContext ctx = At(0, 0);
    ctx.SelectionMode = smBlock;
    ctx.State.BlockRect = c.rect;
    // Read before the deletion, while the rectangle still refers to the text it was drawn over.
    EXPECT_EQ(d.Doc.SelText(ctx.State, smBlock), c.copied) << c.name;
    d.Doc.DeleteSelection(ctx);
    std::vector<String> lines;
    for (int y = 0; y < d.Doc.Count(); ++y) lines.push_back(d.Doc.Line(y));
    EXPECT_EQ(lines, c.after) << c.name;
  }
}

// A block's pieces go where the rows stood before the first went in: a piece that re-wraps its
// paragraph moves no later piece into it. Undo and Redo take them out and put them back.
TEST(MemoEditing, ABlockInsertUnderWordWrapPutsEachPieceOnTheRowItWasAimedAt) {
  // In the first case XY makes a paragraph of 9 characters 11 long, over the width of 10, so
  // "bbbb" moves down to row 1. ZW was aimed at "cccc", which has moved to row 2, and must still
  // land there.
  struct Case {
    const char* name;
    const char* text;
    int x, y;
    const char16_t* block;
    const char16_t* after;
  } cases[] = {
      {"the first piece re-wraps its paragraph", "aaaa bbbb\r\ncccc", 0, 0, u"XY\r\nZW\r\n",
       u"XYaaaa bbbb\r\nZWcccc"},
      {"two pieces in one wrapped paragraph", "aaaa bbbb cccc\r\ndd", 1, 0, u"1\r\n2\r\n3\r\n",
       u"a1aaa b2bbb cccc\r\nd3d"},
      {"a piece past the last line adds one", "aaaa bbbb\r\ncc", 3, 1, u"X\r\nY\r\n", u"aaaa bbbb\r\ncc X\r\n   Y"},
  };
  for (const Case& c : cases) {
    TCheckedDocument d;
    d.Doc.SetWordWrap(wwRightMargin, 10);
    d.Doc.Lines()->SetTextFromString(S(c.text));
    TEditContext ctx = At(c.x, c.y);
    ctx.SelectionMode = smBlock;
    ctx.State = d.Doc.InsertText(ctx, c.block);
    // Text leaves out the soft breaks, so the expected strings hold only the breaks between
    // paragraphs.
    EXPECT_EQ(d.Doc.Text(), c.after) << c.name;
    ctx.SelectionMode = smText;
    ctx.State = d.Doc.Undo(ctx);
    EXPECT_EQ(d.Doc.Text(), S(c.text)) << c.name << ": undone";
    ctx.State = d.Doc.Redo(ctx);
    EXPECT_EQ(d.Doc.Text(), c.after) << c.name << ": redone";
  }
}

// The first two rows are one paragraph of 15 characters, cut after the eighth. Offset 8 is thus
// both the end of row 0 and the start of row 1, and going back from the offset chooses the start
// of row 1.
TEST(MemoPositions, OffsetsCountSoftBreaksAsNothing) {
  TCheckedDocument d;
  d.Doc.SetWordWrap(wwRightMargin, 10);
  d.Doc.Lines()->SetTextFromString(u"aaa bbb ccc ddd\r\nx");
  ASSERT_EQ(LinesOf(d.Doc), (Lines{"aaa bbb ", "ccc ddd", "x"}));
  EXPECT_EQ(d.Doc.PosToOffset(8, 0), 8);
  EXPECT_EQ(d.Doc.PosToOffset(0, 1), 8);
  EXPECT_EQ(d.Doc.OffsetToPos(8), (TMemoPos{0, 1}));
  // 15 characters of the paragraph and 2 for its real line break.
  EXPECT_EQ(d.Doc.PosToOffset(0, 2), 17);
  // The end of the text is the end of the last line; only past it gives 0,0.
  EXPECT_EQ(d.Doc.OffsetToPos(18), (TMemoPos{1, 2}));
  EXPECT_EQ(d.Doc.OffsetToPos(19), (TMemoPos{0, 0}));
  // The selection crosses the soft break, and the copied text must not contain it.
  EXPECT_EQ(d.Doc.SelText(Selecting(4, 0, 3, 1).State, smText), u"bbb ccc");
  EXPECT_EQ(d.Text(), "aaa bbb ccc ddd\r\nx");
  // Moving the start keeps the length: the two characters selected at 0 become the two at 6, the
  // last b and the space after it.
  TCaretState sel = d.Doc.SetSelStart(Selecting(0, 0, 2, 0).State, 6);
  EXPECT_EQ(d.Doc.SelText(sel, smText), u"b ");
  EXPECT_EQ(d.Doc.SelLength(sel, smText), 2);
}

// The words start at columns 0, 4, 9 and 13. WordAtPosHint stops at the brackets and finds "qux"
// at column 14, while WordAtPos takes "baz(qux)" as one word there.
TEST(MemoPositions, WordsAndLookups) {
  TCheckedDocument d("foo bar, baz(qux)");
  EXPECT_EQ(d.Doc.WordLeft({8, 0}), (TMemoPos{4, 0}));
  EXPECT_EQ(d.Doc.WordRight({0, 0}), (TMemoPos{4, 0}));
  EXPECT_EQ(d.Doc.WordAtPos(5, 0).Text, u"bar");
  EXPECT_EQ(d.Doc.WordAtPos(5, 0).Start, 4);
  EXPECT_EQ(d.Doc.WordAtPosHint(14, 0).Text, u"qux");
  EXPECT_EQ(d.Doc.WordAtPos(14, 0).Text, u"baz(qux)");
  // The caret stands after the b, yet the token reaches to its end on both sides and is not cut
  // off at the caret.
  EXPECT_EQ(d.Doc.CompletionTokenAtCaret({10, 0}).Text, u"baz");
  EXPECT_EQ(d.Doc.WordBeforeCaret({7, 0}).Text, u"bar");
  EXPECT_EQ(d.Doc.WordAtCaret({5, 9}).Text, u"bar");  // a caret past the last line reads the last
}

// -- word wrap

TEST(MemoWrap, Cuts) {
  // The space at a cut stays on the row it ends. A word too long for a row starts on a new one and
  // is then cut at the width. In "abcd" plus a pair, a cut at 5 would fall between the halves, so
  // that row ends at 4.
  struct TCase {
    const char* Name;
    const char* Text;
    int Width;
    Lines Expected;
  } cases[] = {
      {"AtSpaces", "aaa bbb ccc ddd", 10, {"aaa bbb ", "ccc ddd"}},
      {"HardWithoutSpaces", "abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
      {"LongWordAfterShort", "ab cdefghijklmn", 5, {"ab ", "cdefg", "hijkl", "mn"}},
      {"NeverSplitsAPair", "abcd\xF0\x9F\x98\x80xyz", 5, {"abcd", "\xF0\x9F\x98\x80xyz"}},
      {"FitsUncut", "abcdefghij", 10, {"abcdefghij"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckedDocument d;
    d.Doc.SetWordWrap(wwRightMargin, c.Width);
    d.Doc.Lines()->SetTextFromString(S(c.Text));
    EXPECT_EQ(LinesOf(d.Doc), c.Expected);
    // Joined again, the rows must give exactly the text that went in: wrapping adds and drops
    // nothing.
    EXPECT_EQ(d.Text(), c.Text);
  }
}

// A caret past the end of a piece that a continuation follows (left there when the text under a
// view's caret changed) works at the piece's end: nothing pads the middle of the paragraph,
// nothing goes in between the halves of the pair that starts the next piece, and a click there
// that trims the line left stays on the piece clicked.
TEST(MemoWrap, ACaretPastAWrappedPiecesEndWorksAtTheEnd) {
  // At width 5 the paragraph is cut into "abcd" and a row of the pair with xyz. Q fills the first
  // row up to five, so after typing the caret is shown at the start of the next row, {0, 2}.
  struct TCase {
    const char* Name;
    std::function<TCaretState(TMemoDocument&, TEditContext)> Edit;
    const char* Text;
    TMemoPos Caret;
  } cases[] = {
      {"Typing", [](TMemoDocument& d, TEditContext c) { return d.InsertChar(c, u"Q"); },
       "x\r\nabcdQ\xF0\x9F\x98\x80xyz", {0, 2}},
      {"Pasting", [](TMemoDocument& d, TEditContext c) { return d.InsertText(c, u"Q"); },
       "x\r\nabcdQ\xF0\x9F\x98\x80xyz", {0, 2}},
      {"Enter", [](TMemoDocument& d, TEditContext c) { return d.NewLine(c); },
       "x\r\nabcd\r\n\xF0\x9F\x98\x80xyz", {0, 2}},
      {"Backspace", [](TMemoDocument& d, TEditContext c) { return d.Backspace(c); },
       "x\r\nabc\xF0\x9F\x98\x80xyz", {3, 1}},
      {"Tab", [](TMemoDocument& d, TEditContext c) { return d.TabKey(c, false); },
       "x\r\nabcd    \xF0\x9F\x98\x80xyz", {0, 3}},
      {"ClickLeavingATrimmedLine",
       [](TMemoDocument& d, TEditContext c) {
         // The caret first stands at the end of "x  ", so that moving away trims row 0. The click
         // at column 6 of row 1 must then end at {4, 1}, the end of that piece, although the line
         // above has just changed.
         c.State.Caret = {3, 0};
         c.State.Collapse();
         c.TrimTrailingSpaces = true;
         return d.PlaceCaret(c, 6, 1);
       },
       "x\r\nabcd\xF0\x9F\x98\x80xyz", {4, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckedDocument d;
    d.Doc.SetWordWrap(wwRightMargin, 5);
    // Only the click case needs trailing spaces on row 0 to trim; the others start without them.
    d.Doc.Lines()->SetTextFromString(c.Name == std::string("ClickLeavingATrimmedLine")
                                         ? S("x  \r\nabcd\xF0\x9F\x98\x80xyz")
                                         : S("x\r\nabcd\xF0\x9F\x98\x80xyz"));
    ASSERT_EQ(d.Doc.Line(1), u"abcd");
    TEditContext ctx = At(5, 1);  // between the pair's halves, counted on from the piece's end
    // Indentation is off, so Enter adds only the line break and the expected text stays free of
    // blanks copied from above.
    ctx.AutoIndent = false;
    const TCaretState state = c.Edit(d.Doc, ctx);
    EXPECT_EQ(d.Text(), c.Text);
    EXPECT_EQ(state.Caret, c.Caret) << state.Caret.X << "," << state.Caret.Y;
  }
}

// Ten characters just fit. The eleventh moves the b word to row 1, and the caret, which would be
// at column 11 of the old row, must follow its character: 11 less the 4 of "aaa " is column 7.
TEST(MemoWrap, TypingKeepsTheCaretBehindTheCharacter) {
  TCheckedDocument d;
  d.Doc.SetWordWrap(wwRightMargin, 10);
  d.Doc.Lines()->SetTextFromString(u"aaa bbbbbb");
  TCaretState s = d.Doc.InsertChar(At(10, 0), u"c");
  ASSERT_EQ(LinesOf(d.Doc), (Lines{"aaa ", "bbbbbbc"}));
  EXPECT_EQ(s.Caret, (TMemoPos{7, 1}));
}

// The modified mark, the breakpoint and the bookmark belong to the second paragraph. They must
// stay on its first row when it is cut, when another line is edited and when the rows are joined
// again.
TEST(MemoWrap, SwitchingOffJoinsAndStateStaysWithItsText) {
  TCheckedDocument d("first\r\naaa bbb ccc ddd eee");
  d.Doc.SetModifiedState(1, 1);
  d.Doc.EnsureLineProp(1)->Breakpoint = true;
  d.Doc.Bookmarks().Put(3, 1);
  d.Doc.SetWordWrap(wwRightMargin, 10);
  // One row for "first" and three for the other paragraph: "aaa bbb ", "ccc ddd " and "eee".
  ASSERT_EQ(d.Doc.Count(), 4);
  EXPECT_TRUE(d.Doc.Lines()->GetLineProp(1)->Breakpoint);
  EXPECT_EQ(d.Doc.Bookmarks().Get(3), 1);
  d.Doc.InsertChar(At(0, 0), u"x");
  EXPECT_TRUE(d.Doc.Lines()->GetLineProp(1)->Breakpoint);
  // Joining removes the two extra rows, so the paragraph is row 1 as before and its marks are
  // looked up there.
  d.Doc.SetWordWrap(wwNone, 0);
  EXPECT_EQ(LinesOf(d.Doc), (Lines{"xfirst", "aaa bbb ccc ddd eee"}));
  EXPECT_EQ(d.Doc.Lines()->GetLineProp(1)->ModifiedState, 1);
  EXPECT_EQ(d.Doc.Bookmarks().Get(3), 1);
}

}  // namespace
