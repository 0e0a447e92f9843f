// The editing operations a program calls on the memo: each changes the text as its key or menu
// command does, from the memo's caret, fires OnChange, leaves the caret where the text says,
// marks the memo for a repaint, and (where it records) is taken back by one Undo.
#include <functional>

#include "tests/controls/memo/DocumentChecker.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoOperations : public TMemoViewTest {
 public:
  MemoOperations() {
    Show();
    Memo->OnChange = [this](TObject*) { ++Changes; };
  }
  std::string Text() const {
    std::string text = UTF8Encode(Memo->Lines()->Text());
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    return text;
  }
  // Whether any of the memo waits to be painted.
  bool RepaintPending() const {
    TRect r;
    return GetUpdateRect(Memo->Handle(), &r, false) && r.Width() > 0 && r.Height() > 0;
  }
  void ExpectSound() {
    for (const std::string& fault : memo_test::DocumentFaults(*Memo->Document())) ADD_FAILURE() << fault;
  }
  int Changes = 0;
};

TEST_F(MemoOperations, EachOperationChangesTheTextMovesTheCaretRepaintsAndUndoes) {
  struct Case {
    const char* Name;
    const char* Text;
    TMemoPos SelStart, SelEnd;  // the caret at SelEnd
    std::function<void(TAdvMemo*)> Run;
    const char* After;
    TMemoPos Caret;
  } cases[] = {
      {"InsertText over a selection", "one two\r\nthree", {4, 0}, {7, 0},
       [](TAdvMemo* m) { m->InsertText(u"a\r\nb"); }, "one a\r\nb\r\nthree", {1, 1}},
      {"InsertText at the caret", "one\r\ntwo", {3, 1}, {3, 1},
       [](TAdvMemo* m) { m->InsertText(u"!"); }, "one\r\ntwo!", {4, 1}},
      {"InsertTextAt leaves the selection aside", "one\r\ntwo", {0, 0}, {3, 0},
       [](TAdvMemo* m) { m->InsertTextAt(u"x\r\ny", 1, 1); }, "one\r\ntx\r\nywo", {1, 2}},
      {"DeleteSelection across lines", "one\r\ntwo\r\nthree", {1, 0}, {2, 2},
       [](TAdvMemo* m) { EXPECT_TRUE(m->DeleteSelection()); }, "oree", {1, 0}},
      {"DeleteLine in the middle", "one\r\ntwo\r\nthree", {2, 1}, {2, 1},
       [](TAdvMemo* m) { m->DeleteLine(); }, "one\r\nthree", {0, 1}},
      {"DeleteLine, the last line", "one\r\ntwo", {1, 1}, {1, 1},
       [](TAdvMemo* m) { m->DeleteLine(); }, "one", {0, 0}},
      {"DeleteLine, the only line", "one", {2, 0}, {2, 0},
       [](TAdvMemo* m) { m->DeleteLine(); }, "", {0, 0}},
      {"IndentLines recorded", "one\r\ntwo\r\nthree", {0, 0}, {0, 0},
       [](TAdvMemo* m) { m->IndentLines(2, 1, true, 2); }, "one\r\n  two\r\n  three", {0, 0}},
      {"IndentLines back", "one\r\n   two\r\n three", {0, 0}, {0, 0},
       [](TAdvMemo* m) { m->IndentLines(1, 2, true, -2); }, "one\r\n two\r\nthree", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    Memo->GotoLineCol(c.SelEnd.X, c.SelEnd.Y);
    Memo->SetSelection(c.SelStart, c.SelEnd);
    Memo->ClearUndo();
    Changes = 0;
    Memo->Update();
    ASSERT_FALSE(RepaintPending());
    c.Run(Memo);
    EXPECT_EQ(Text(), c.After);
    EXPECT_EQ(Memo->CaretState().Caret, c.Caret);
    EXPECT_FALSE(Memo->HasSelection());
    EXPECT_GT(Changes, 0) << "OnChange";
    EXPECT_TRUE(RepaintPending());
    EXPECT_TRUE(Memo->HasUndo());
    ExpectSound();
    Memo->Undo();
    EXPECT_EQ(Text(), c.Text) << "one Undo";
    ExpectSound();
  }
}

TEST_F(MemoOperations, NothingToDeleteAndReadOnly) {
  SetText("one");
  Memo->GotoLineCol(1, 0);
  Memo->ClearUndo();
  EXPECT_FALSE(Memo->DeleteSelection()) << "no selection";
  Memo->SetSelection({0, 0}, {2, 0});
  Memo->SetReadOnly(true);
  EXPECT_FALSE(Memo->DeleteSelection()) << "read-only";
  EXPECT_EQ(Text(), "one");
  EXPECT_FALSE(Memo->HasUndo());
}

// An unrecorded indent changes the text and records nothing; ClearAll is one undo step, as a
// program's clearing of the lines is; clear-undo and has-undo read the history.
TEST_F(MemoOperations, ClearAllAndTheHistory) {
  SetText("one\r\ntwo\r\nthree");
  Memo->ClearUndo();
  Memo->IndentLines(0, 0, false, 1);
  EXPECT_EQ(Text(), " one\r\ntwo\r\nthree");
  EXPECT_FALSE(Memo->HasUndo()) << "an indent not recorded";
  Memo->IndentLines(0, 0, false, -1);
  std::vector<std::pair<bool, bool>> undoChanges;
  Memo->OnUndoChange = [&](TObject*, bool canUndo, bool canRedo) {
    undoChanges.push_back({canUndo, canRedo});
  };
  EXPECT_FALSE(Memo->HasUndo());
  Memo->GotoLineCol(3, 2);
  Memo->InsertText(u"!");
  EXPECT_TRUE(Memo->HasUndo());
  Memo->Undo();
  EXPECT_FALSE(Memo->CanUndo());
  EXPECT_TRUE(Memo->HasUndo()) << "an undone step is still held";
  Memo->ClearUndo();
  EXPECT_FALSE(Memo->HasUndo());
  EXPECT_FALSE(Memo->CanRedo());
  ASSERT_FALSE(undoChanges.empty());
  EXPECT_EQ(undoChanges.back(), (std::pair<bool, bool>{false, false}));

  Memo->SetTopLine(1);
  Memo->GotoLineCol(2, 2);
  Memo->Update();
  Changes = 0;
  Memo->ClearAll();
  EXPECT_EQ(Memo->Lines()->Count(), 0);
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{0, 0}));
  EXPECT_EQ(Memo->TopLine(), 0);
  EXPECT_GT(Changes, 0);
  EXPECT_TRUE(RepaintPending());
  EXPECT_TRUE(Memo->CanUndo()) << "ClearAll is an undo step";
  Memo->Undo();
  EXPECT_EQ(Text(), "one\r\ntwo\r\nthree");
  Memo->Redo();
  EXPECT_EQ(Text(), "");
  ExpectSound();
  Memo->InsertText(u"ново");
  EXPECT_EQ(Text(), "ново");
}

// WrapLines and UnwrapLines change the layout only: the caret and the selection stay at their
// places in the text, an edit made before them is still undone, and the markers are counted.
TEST_F(MemoOperations, WrapAndUnwrapKeepTheCaretInTheText) {
  Memo->SetRightMargin(10);
  SetText("alpha beta gamma delta\r\nend");
  Memo->SetWordWrap(wwRightMargin);
  ASSERT_GT(Memo->Lines()->Count(), 2) << "wrapped";
  const TMemoPos inGamma = Memo->OffsetToPos(13);
  Memo->GotoLineCol(inGamma.X, inGamma.Y);
  Memo->InsertText(u"X");
  Memo->Update();
  Changes = 0;
  Memo->UnwrapLines();
  ASSERT_EQ(Memo->Lines()->Count(), 2) << Text();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), "alpha beta gaXmma delta");
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{14, 0})) << "after the X";
  EXPECT_TRUE(RepaintPending());
  ExpectSound();
  Memo->Update();
  Memo->WrapLines();
  EXPECT_GT(Memo->Lines()->Count(), 2);
  EXPECT_TRUE(RepaintPending());
  const TMemoPos caret = Memo->CaretState().Caret;
  EXPECT_EQ(Memo->PosToOffset(caret.X, caret.Y), 14) << "after the X, in the text";
  EXPECT_EQ(Memo->Lines()->Strings(caret.Y)[static_cast<size_t>(caret.X) - 1], u'X');
  ExpectSound();
  Memo->Undo();
  Memo->UnwrapLines();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), "alpha beta gamma delta") << "the insertion undone";
  ExpectSound();

  EXPECT_FALSE(Memo->HasMarkers());
  TAdvMarker* marker = Memo->MarkerList()->Markers()->Add();
  marker->LineNumber = 1;
  marker->Text = u"крај";
  EXPECT_TRUE(Memo->HasMarkers());
}

}  // namespace
