// Routes into the memo's text besides typing and the keys, undone and redone: each user action
// is one undo step, and Undo gives back exactly the text from before it, Redo the text after it.
// Cases the undo walk (UndoModelRun.h) found.
#include <gtest/gtest.h>

#include <functional>

#include "tests/controls/memo/MemoTestSupport.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

class MemoUndoRoutes : public memoview::TMemoViewTest {
 public:
  MemoUndoRoutes() { Show(); }
  String Text() const { return Memo->Lines()->Text(); }
};

// Shows a drag move taken back in two halves (its deletion and insertion unlinked).
TEST_F(MemoUndoRoutes, DISABLED_ASelectionDraggedInsideTheMemoIsOneUndoStep) {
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
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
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

// Shows that records replay at the wrong place once a program changed lines unrecorded.
TEST(MemoUndoProgramLines, DISABLED_UndoThenRedoAfterAProgramChangedLinesGivesTheTextBack) {
  // "x" typed at the end of "a"; then a program changes lines through Lines(), which records
  // nothing. Whether Undo still takes the typing back or finds nothing to take, Undo and then
  // Redo must leave the text as it was before them.
  struct TCase {
    const char* Name;
    std::function<void(VUvuVireDedurur&)> Change;
  } cases[] = {
      {"a line inserted above", [](VUvuVireDedurur& lines) { lines.Insert(0, u"b"); }},
      {"the typed line set anew", [](VUvuVireDedurur& lines) { lines.SetStrings(0, u"yy"); }},
      {"a line added below", [](VUvuVireDedurur& lines) { lines.Add(u"b"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    memo_test::TCheckedDocument d("a");
    TEditContext ctx = memo_test::At(1, 0);
    ctx.State = d.Doc.InsertChar(ctx, u"x");
    c.Change(*d.Doc.Lines());
    const String changed = d.Doc.Text();
    ctx.State = d.Doc.Undo(ctx);
    ctx.State = d.Doc.Redo(ctx);
    EXPECT_EQ(UTF8Encode(d.Doc.Text()), UTF8Encode(changed));
  }
}

}  // namespace
