// Routes into the memo's text besides typing and the keys, undone and redone: each user action
// is one undo step, and Undo gives back exactly the text from before it, Redo the text after it.
// Cases the undo walk (UndoWalkRun.h) found.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/controls/memo/MemoTestSupport.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

class MemoUndoRoutes : public memoview::TMemoViewTest {
 public:
  MemoUndoRoutes() { Show(); }
  String Text() const { return Memo->Lines()->Text(); }
};

TEST_F(MemoUndoRoutes, ASelectionDraggedInsideTheMemoIsOneUndoStep) {
  struct TCase {
    const char* Name;
    String Text;
    int SelFrom, SelTo;  // offsets
    TMemoPos Drop;
    bool Copy;
    String After;
  } cases[] = {
      {"moved forward", u"ab cd ef", 0, 3, {8, 0}, false, u"cd efab "},
      {"moved back", u"ab cd ef", 6, 8, {0, 0}, false, u"efab cd "},
      {"moved to the next line", u"ab\r\ncd", 0, 1, {2, 1}, false, u"b\r\ncda"},
      {"moved past a line's end", u"ab\r\ncd", 5, 6, {4, 0}, false, u"ab  d\r\nc"},
      {"copied", u"ab cd", 0, 2, {5, 0}, true, u"ab cdab"},
      // Padded past its end, the line above reaches beyond the selection's start: still a move.
      {"moved up past a line's end", u"ab\r\n\r\ncd", 6, 7, {4, 1}, false, u"ab\r\n    c\r\nd"},
  };
  // A list of one step holds the whole drop too.
  for (const int limit : {100, 1})
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", undo limit " + std::to_string(limit));
    Memo->SetUndoLimit(limit);
    memo_test::TCheckingView checker(*Memo->Document());
    Memo->Lines()->SetTextFromString(c.Text);
    Memo->SetSelection(Memo->OffsetToPos(c.SelFrom), Memo->OffsetToPos(c.SelTo));
    ASSERT_TRUE(Memo->DropSelectionAt(c.Drop.X, c.Drop.Y, c.Copy));
    ASSERT_EQ(Text(), c.After);
    Memo->Undo();
    EXPECT_EQ(Text(), c.Text) << "one Undo takes the whole drop back";
    Memo->Redo();
    EXPECT_EQ(Text(), c.After) << "one Redo makes it again";
  }
}

// A program's line calls are undone and redone like edits: Undo gives back the text from before
// the call, so that the typing recorded before it is then undone on the text it was made on.
TEST(MemoUndoProgramLines, AProgramsLineCallIsOneUndoStepOnTheTextBeforeIt) {
  struct TCase {
    const char* Name;
    std::function<void(VUvuVireDedurur&)> Change;
    const char* Changed;
  } cases[] = {
      {"a line inserted above", [](VUvuVireDedurur& lines) { lines.Insert(0, u"b"); }, "b\r\nax\r\nc"},
      {"the typed line set anew", [](VUvuVireDedurur& lines) { lines.SetStrings(0, u"yy"); }, "yy\r\nc"},
      {"a line added below", [](VUvuVireDedurur& lines) { lines.Add(u"b"); }, "ax\r\nc\r\nb"},
      {"two lines added at once", [](VUvuVireDedurur& lines) { lines.Add(u"b\r\nd"); }, "ax\r\nc\r\nb\r\nd"},
      {"the lines cleared", [](VUvuVireDedurur& lines) { lines.Clear(); }, ""},
      {"lines added in one bracket",
       [](VUvuVireDedurur& lines) {
         TStringList more;
         more.Add(u"d");
         more.Add(u"e");
         lines.AddStrings(&more);
       },
       "ax\r\nc\r\nd\r\ne"},
      {"the last line deleted", [](VUvuVireDedurur& lines) { lines.Delete(1); }, "ax"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    memo_test::TCheckedDocument d("a\r\nc");
    TEditContext ctx = memo_test::At(1, 0);
    ctx.State = d.Doc.InsertChar(ctx, u"x");
    c.Change(*d.Doc.Lines());
    ASSERT_EQ(d.Text(), c.Changed);
    ctx.State = d.Doc.Undo(ctx);
    EXPECT_EQ(d.Text(), "ax\r\nc") << "one Undo takes the call back";
    ctx.State = d.Doc.Undo(ctx);
    EXPECT_EQ(d.Text(), "a\r\nc") << "the next takes the typing back";
    ctx.State = d.Doc.Redo(ctx);
    ctx.State = d.Doc.Redo(ctx);
    EXPECT_EQ(d.Text(), c.Changed);
  }
}

// A step that leaves more records than the undo list's limit (a save trimming several lines,
// linked to the typing before it) is kept whole: its Undo gives back the text from before it,
// not a text with some of its lines restored.
TEST(MemoUndoLimit, AStepOfMoreRecordsThanTheLimitIsUndoneWhole) {
  memo_test::TCheckedDocument d("a  \r\nb  \r\nc  \r\nd");
  d.Doc.UndoList().SetLimit(2);
  TEditContext ctx = memo_test::At(1, 3);
  ctx.State = d.Doc.InsertChar(ctx, u"x");
  d.Doc.TrimAllLineEnds();
  ASSERT_EQ(d.Text(), "a\r\nb\r\nc\r\ndx");
  ctx.State = d.Doc.Undo(ctx);
  EXPECT_EQ(d.Text(), "a  \r\nb  \r\nc  \r\nd");
  ctx.State = d.Doc.Redo(ctx);
  EXPECT_EQ(d.Text(), "a\r\nb\r\nc\r\ndx");
}

// A block's column that falls between the halves of a pair on one of its rows: the piece goes in
// (or the cut starts) in front of the pair, and the caret never stands inside one.
TEST(MemoBlockPairs, ABlockColumnInsideAPairTakesTheWholePair) {
  memo_test::TCheckedDocument pasted("ab\r\n\U0001F600c");
  TEditContext ctx = memo_test::At(1, 0);
  ctx.SelectionMode = smBlock;
  ctx.State = pasted.Doc.InsertText(ctx, u"X\r\nY\r\n");
  EXPECT_EQ(pasted.Text(), "aXb\r\nY\U0001F600c");

  memo_test::TCheckedDocument cut("\U0001F600c\r\nde");
  TEditContext block = memo_test::At(0, 0);
  block.SelectionMode = smBlock;
  block.State.BlockRect = {1, 0, 2, 0};
  block.State = cut.Doc.DeleteSelection(block);
  EXPECT_EQ(cut.Text(), "c\r\nde");
  EXPECT_EQ(block.State.Caret, (TMemoPos{0, 0}));
}

}  // namespace

// Under word wrap a block's rows are wrapped pieces of paragraphs: a column past the end of a
// piece that its paragraph goes on from stands at that piece's end, and the caret a block edit
// leaves never falls between the halves of a pair.
TEST(MemoBlockPairs, UnderWordWrapABlockEditLeavesTheCaretOnAWholeCharacter) {
  struct TCase {
    const char* Name;
    const char* Text;
    int Wrap;
    bool Paste;
    TMemoPos Caret;        // where a paste goes
    TBlockRect Block;      // what a cut takes
    const char* Pasted;
    const char* After;
    int CaretOffset;       // where the caret is left, as an offset into the text
  } cases[] = {
      {"cut past a wrapped piece's end", "ab 😀cd", 4, false, {0, 0}, {4, 0, 5, 0}, "", "ab 😀cd", 3},

      {"pasted past a wrapped piece's end", "ab 😀cd", 4, true, {5, 0}, {}, "X\r\n", "ab X😀cd", 3},
      // Each piece's place is found on the rows as they were before the first went in: the
      // second row ends the paragraph, so Y goes past its end.
      {"pasted on two rows, the first past a wrapped piece's end", "ab 😀cd", 4, true, {5, 0}, {}, "X\r\nY\r\n",
       "ab X😀cd Y", 3},
      {"a piece for a row below the last adds a line, whatever the first piece wraps", " ", 3, true, {5, 0}, {},
       "😀\r\n😀😀 \r\n", "     😀\r\n     😀😀 ", 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    memo_test::TCheckedDocument d(c.Text);
    d.Doc.SetWordWrap(wwRightMargin, c.Wrap);
    TEditContext ctx = memo_test::At(c.Caret.X, c.Caret.Y);
    ctx.SelectionMode = smBlock;
    if (c.Paste) {
      ctx.State = d.Doc.InsertText(ctx, S(c.Pasted));
    } else {
      ctx.State.BlockRect = c.Block;
      ctx.State = d.Doc.DeleteSelection(ctx);
    }
    const TMemoPos caret = ctx.State.Caret;
    EXPECT_EQ(d.Doc.CharStart(caret), caret) << "caret " << caret.X << "," << caret.Y;
    if (*c.After) {
      EXPECT_EQ(d.Text(), c.After);
    }
    if (c.CaretOffset >= 0) {
      EXPECT_EQ(d.Doc.PosToOffset(caret.X, caret.Y), c.CaretOffset);
    }
  }
}

// A drop past the end of a wrapped piece that its paragraph goes on from lands at that piece's
// end: a selection around that place is dropped on itself and stays, and one in front of it moves
// there, whole.
TEST_F(MemoUndoRoutes, ADropPastAWrappedPiecesEndLandsAtThePiecesEnd) {
  struct TCase {
    const char* Name;
    int SelFrom, SelTo;  // offsets
    TMemoPos Drop;
    bool Moved;
    String After;
  } cases[] = {
      {"onto itself", 3, 6, {9, 0}, false, u"abc \U0001F600de"},
      {"moved to the piece's end", 0, 1, {9, 0}, true, u"bc a\U0001F600de"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    memo_test::TCheckingView checker(*Memo->Document());
    Memo->Lines()->SetTextFromString(u"abc \U0001F600de");
    Memo->Document()->SetWordWrap(wwRightMargin, 4);
    Memo->SetSelection(Memo->OffsetToPos(c.SelFrom), Memo->OffsetToPos(c.SelTo));
    EXPECT_EQ(Memo->DropSelectionAt(c.Drop.X, c.Drop.Y, false), c.Moved);
    EXPECT_EQ(Text(), c.After);
    Memo->Document()->SetWordWrap(wwNone, 0);
  }
}
