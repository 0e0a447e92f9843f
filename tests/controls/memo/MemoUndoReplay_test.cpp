// Undo and redo where a caret stands past its line's end (virtual space without AutoExpand): the
// places the random undo walks found going wrong. Each case edits, then undoes everything (the
// first text and the caret must come back) and redoes everything (the edited text again).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/controls/memo/MemoTestSupport.h"

namespace {

using namespace memo_test;
using Lines = std::vector<std::string>;

std::string CaretText(TMemoPos p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// A caret that AutoExpand would not pad: the way the view hands it over when it is off.
TEditContext Virtual(int x, int y) {
  TEditContext ctx = At(x, y);
  ctx.AutoExpand = false;
  return ctx;
}

struct TReplayCase {
  const char* Name;
  const char* Text;
  int WrapWidth;  // 0: no word wrap
  // The edit; it returns the context the view has afterwards.
  std::function<TEditContext(TMemoDocument&)> Edit;
  Lines Edited;
  TMemoPos CaretAfterUndo;
};

TEST(MemoUndoReplay, EditsPastALinesEndUndoAndRedoExactly) {
  const std::vector<TReplayCase> cases = {
      // The break goes back where it was, not at the caret's column in the joined line.
      {"DeleteJoinsAtTheLinesEnd", "ab\r\ncdef", 0,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(4, 0);
         ctx.State = d.DeleteChar(ctx);
         EXPECT_EQ(CaretText(ctx.State.Caret), "2,0");
         return ctx;
       },
       {"abcdef"}, {2, 0}},
      // A joined line shorter than the caret's column: its undo must not pad the first line.
      {"DeleteJoiningAShortLine", "ab\r\nc\r\nz", 0,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(6, 0);
         ctx.State = d.DeleteChar(ctx);
         return ctx;
       },
       {"abc", "z"}, {2, 0}},
      {"DeleteJoinsAWrappedParagraph", "ab\r\ncdefgh", 4,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(5, 0);
         ctx.State = d.DeleteChar(ctx);
         return ctx;
       },
       {"abcd", "efgh"}, {2, 0}},
      // The selection's end and the caret past the line's end: redo must not leave the padding
      // its caret put there.
      {"DeleteSelectionEndingPastTheEnd", "abc\r\nde", 0,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(6, 0);
         ctx.State.SelStart = {1, 0};
         ctx.State = d.DeleteSelection(ctx);
         return ctx;
       },
       {"a", "de"}, {3, 0}},
      {"DeleteSelectionOverABreakFromPastTheEnd", "abc\r\nde\r\nf", 0,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(7, 1);
         ctx.State.SelStart = {1, 0};
         ctx.State = d.DeleteSelection(ctx);
         return ctx;
       },
       {"a", "f"}, {2, 1}},
      // Undoing an indent takes the caret back with the text, so a Delete after it deletes the
      // line break at the line's end, and undoes there.
      {"UndoOfAnIndentThenDelete", "ab\r\ncd", 0,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(2, 0);
         ctx.State = d.IndentLines(ctx, 0, 0, true, 2);
         EXPECT_EQ(CaretText(ctx.State.Caret), "4,0");
         ctx.State = d.Undo(ctx);
         EXPECT_EQ(CaretText(ctx.State.Caret), "2,0");
         ctx.State = d.DeleteChar(ctx);
         return ctx;
       },
       {"abcd"}, {2, 0}},
      // A caret already past the line's end comes back to the line's end.
      {"UndoOfAnIndentLeavesNoCaretPastTheEnd", "ab\r\ncd", 0,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(5, 0);
         ctx.State = d.IndentLines(ctx, 0, 0, true, 2);
         ctx.State = d.Undo(ctx);
         EXPECT_EQ(CaretText(ctx.State.Caret), "2,0");
         ctx.State = d.TabKey(ctx, false);
         return ctx;
       },
       {"ab    ", "cd"}, {2, 0}},
      // Redoing an unindent moves the caret with the text as well.
      {"RedoOfAnUnindentMovesTheCaret", "    ab\r\ncd", 0,
       [](TMemoDocument& d) {
         TEditContext ctx = Virtual(6, 0);
         ctx.State = d.IndentLines(ctx, 0, 1, true, -3);
         EXPECT_EQ(CaretText(ctx.State.Caret), "3,0");
         ctx.State = d.Undo(ctx);
         EXPECT_EQ(CaretText(ctx.State.Caret), "6,0");
         ctx.State = d.Redo(ctx);
         EXPECT_EQ(CaretText(ctx.State.Caret), "3,0");
         return ctx;
       },
       {" ab", "cd"}, {6, 0}},
  };
  for (const TReplayCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckedDocument d(c.Text);
    if (c.WrapWidth > 0) d.Doc.SetWordWrap(wwRightMargin, c.WrapWidth);
    const String first = d.Doc.Text();
    TEditContext ctx = c.Edit(d.Doc);
    const String edited = d.Doc.Text();
    EXPECT_EQ(LinesOf(d.Doc), c.Edited);
    TAdvUndoList& undo = d.Doc.UndoList();
    const int pos = undo.Pos;
    while (undo.Pos < undo.Count()) ctx.State = d.Doc.Undo(ctx);
    EXPECT_EQ(UTF8Encode(d.Doc.Text()), UTF8Encode(first));
    const TTextPos caret = d.Doc.ToTextPos(ctx.State.Caret);
    EXPECT_EQ(CaretText({caret.X, caret.Y}), CaretText(c.CaretAfterUndo));
    while (undo.Pos > pos) ctx.State = d.Doc.Redo(ctx);
    EXPECT_EQ(UTF8Encode(d.Doc.Text()), UTF8Encode(edited));
  }
}

}  // namespace
