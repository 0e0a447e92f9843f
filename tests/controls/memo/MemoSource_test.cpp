// The memo source: one text that memos show in turn, each leaving its caret, selection,
// bookmarks, undo history and ReadOnly to the next; its styler; freeing it. And the checker base,
// which clears error marks and records corrections that can be undone.
#include "controls/memo/AdvMemoSource.h"
#include "tests/controls/memo/DocumentChecker.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoSource : public TMemoViewTest {
 public:
  MemoSource() {
    Second = AddMemo(Bounds(10, 10, 200, 150));
    Source = new TAdvMemoSource(Form);
    Show();
  }
  static std::string Text(TAdvCustomMemo* memo) { return UTF8Encode(memo->Lines()->Text()); }
  void ExpectSound() {
    for (const std::string& fault : memo_test::DocumentFaults(*Source->Document())) ADD_FAILURE() << fault;
  }
  TAdvMemo* Second = nullptr;
  TAdvMemoSource* Source = nullptr;
};

TEST_F(MemoSource, TheSecondMemoTakesUpWhereTheFirstLeftOff) {
  Source->Lines()->SetTextFromString(u"первая\r\nвторая\r\nтретья");
  Memo->SetMemoSource(Source);
  EXPECT_EQ(Memo->MemoSource(), Source);
  EXPECT_EQ(Memo->Lines(), Source->Lines());
  Memo->SetFocus();
  Memo->GotoLineCol(6, 1);
  Memo->Perform(WM_CHAR, '!', 0);
  Memo->SetSelection({1, 0}, {3, 2});
  ASSERT_EQ(Memo->Bookmarks().Count(), 10);
  Memo->Bookmarks().Put(3, 2);
  ASSERT_EQ(Text(Memo), "первая\r\nвторая!\r\nтретья");

  Second->SetReadOnly(false);
  Memo->SetReadOnly(true);
  Second->SetMemoSource(Source);
  EXPECT_EQ(Memo->MemoSource(), nullptr) << "one memo at a time";
  EXPECT_EQ(Text(Memo), "") << "the first shows its own text again";
  EXPECT_EQ(Text(Second), "первая\r\nвторая!\r\nтретья");
  EXPECT_EQ(Second->SelStartPos(), (TMemoPos{1, 0}));
  EXPECT_EQ(Second->SelEndPos(), (TMemoPos{3, 2}));
  ASSERT_EQ(Second->Bookmarks().Count(), 10);
  EXPECT_EQ(Second->Bookmarks()[3], 2);
  EXPECT_TRUE(Second->ReadOnly()) << "ReadOnly travels with the text";
  EXPECT_TRUE(Source->Modified());
  // Undo in the second takes back the first one's typing.
  Second->Undo();
  EXPECT_EQ(Text(Second), "первая\r\nвторая\r\nтретья");
  ExpectSound();
}

TEST_F(MemoSource, ReadOnlyAndStylerFollowTheSource) {
  Source->SetReadOnly(true);
  EXPECT_TRUE(Source->ReadOnly());
  Memo->SetSyntaxStyles(Styler);
  Memo->SetMemoSource(Source);
  EXPECT_TRUE(Memo->ReadOnly()) << "set while no memo was attached, applied to the next";
  EXPECT_EQ(Memo->StylerInUse(), nullptr) << "the source's styler (none) replaces the memo's own";
  Source->SetReadOnly(false);
  EXPECT_FALSE(Memo->ReadOnly());
  Source->SetSyntaxStyler(Styler);
  EXPECT_EQ(Memo->StylerInUse(), Styler);
  delete Styler;
  Styler = nullptr;
  EXPECT_EQ(Source->SyntaxStyler(), nullptr);
  EXPECT_EQ(Memo->StylerInUse(), nullptr);
  PaintLog();  // paints without colouring, and without the freed styler
  // Detached, the memo paints with its own styler setting again.
  Memo->SetMemoSource(nullptr);
  EXPECT_EQ(Memo->MemoSource(), nullptr);
  EXPECT_EQ(Source->Memo(), nullptr);
}

// The source's styles belong to the memo showing them: a style added then takes that memo's
// background, and one added after the memo has gone takes the default again.
TEST_F(MemoSource, TheSourcesStylesFollowTheMemoShowingThem) {
  Source->SetSyntaxStyler(Styler);
  Memo->SetBkColor(clYellow);
  Memo->SetMemoSource(Source);
  EXPECT_EQ(Styler->ElementStyles()->LinkedMemo, Memo);
  EXPECT_EQ(Styler->ElementStyles()->Add()->BGColor(), clYellow);
  Memo->SetMemoSource(nullptr);
  EXPECT_EQ(Styler->ElementStyles()->LinkedMemo, nullptr) << "detached";
  EXPECT_EQ(Styler->ElementStyles()->Add()->BGColor(), clWhite);
  Second->SetBkColor(clAqua);
  Second->SetMemoSource(Source);
  EXPECT_EQ(Styler->ElementStyles()->Add()->BGColor(), clAqua);
  delete Second;
  Second = nullptr;
  EXPECT_EQ(Styler->ElementStyles()->LinkedMemo, nullptr) << "freed while showing the source";
}

TEST_F(MemoSource, FreeingTheSourceOrTheMemoUndoesTheLink) {
  Source->Lines()->SetTextFromString(u"shared");
  Memo->SetMemoSource(Source);
  Memo->GotoLineCol(3, 0);
  delete Source;
  Source = nullptr;
  EXPECT_EQ(Memo->MemoSource(), nullptr);
  EXPECT_EQ(Text(Memo), "");
  Memo->Perform(WM_CHAR, 'x', 0);  // edits its own text, not the freed one
  EXPECT_EQ(Text(Memo), "x");

  auto* source = new TAdvMemoSource(Form);
  source->Lines()->SetTextFromString(u"one\r\ntwo");
  Second->SetMemoSource(source);
  delete Second;
  Second = nullptr;
  EXPECT_EQ(source->Memo(), nullptr);
  Memo->SetMemoSource(source);
  EXPECT_EQ(Text(Memo), "one\r\ntwo");
}

// A memo freed while it shows the source leaves what it did there as a detached one would: its
// edits count as modified, and the next memo takes its caret and ReadOnly, not those an earlier
// detach left, and can undo its typing.
TEST_F(MemoSource, AFreedMemoLeavesItsEditsCaretAndReadOnlyToTheSource) {
  Source->Lines()->SetTextFromString(u"one\r\ntwo");
  Memo->SetMemoSource(Source);
  Memo->SetMemoSource(nullptr);  // the source keeps a caret at the start, and ReadOnly off
  ASSERT_FALSE(Source->Modified());
  Memo->SetMemoSource(Source);
  Memo->SetFocus();
  Memo->GotoLineCol(3, 1);
  Memo->Perform(WM_CHAR, '!', 0);
  Memo->SetReadOnly(true);
  delete Memo;
  Memo = nullptr;
  EXPECT_EQ(Source->Memo(), nullptr);
  EXPECT_TRUE(Source->Modified());
  EXPECT_TRUE(Source->ReadOnly());

  Second->SetMemoSource(Source);
  EXPECT_EQ(Text(Second), "one\r\ntwo!");
  EXPECT_EQ(Second->CurX(), 4);
  EXPECT_EQ(Second->CurY(), 1);
  EXPECT_TRUE(Second->ReadOnly());
  EXPECT_TRUE(Source->Modified());
  Second->SetReadOnly(false);
  Second->Undo();
  EXPECT_EQ(Text(Second), "one\r\ntwo");
  EXPECT_FALSE(Second->CanUndo());
  ExpectSound();
}

// Lines assigned to the source: a list's lines replace the text; nil is ignored, as by the memo.
TEST_F(MemoSource, AssigningLinesTakesAListAndIgnoresNil) {
  TStringList list;
  list.Add(u"прв");
  list.Add(u"втор");
  Source->SetLines(&list);
  EXPECT_EQ(UTF8Encode(Source->Lines()->Text()), "прв\r\nвтор");
  Source->SetLines(nullptr);
  EXPECT_EQ(UTF8Encode(Source->Lines()->Text()), "прв\r\nвтор");
  Memo->SetMemoSource(Source);
  Source->SetLines(nullptr);
  Memo->SetLines(nullptr);
  EXPECT_EQ(Text(Memo), "прв\r\nвтор");
  ExpectSound();
}

TEST_F(MemoSource, TheBaseCheckerClearsMarksAndItsCorrectionsUndo) {
  SetText("alpha\r\nbeta\r\ngamma");
  auto* checker = new TAdvMemoChecker(Form);
  Memo->SetMemoChecker(checker);
  EXPECT_EQ(checker->Memo(), Memo);
  for (int line : {0, 2}) {
    TLineProp* prop = Memo->Lines()->CreateLineProp(line);
    prop->ErrorStarts = new AdvMemo::TIntList;
    prop->ErrorLengths = new AdvMemo::TIntList;
    prop->ErrorStarts->Add(1);
    prop->ErrorLengths->Add(2);
  }
  checker->CheckAllLines();
  for (int line = 0; line < 3; ++line) {
    TLineProp* prop = Memo->Lines()->GetLineProp(line);
    EXPECT_TRUE(!prop || !prop->ErrorStarts) << line;
  }
  // The checker corrects the line, then records the text it had.
  Memo->Lines()->SetStrings(1, u"бета");
  checker->AddCorrection(1, u"beta");
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(1)), "бета");
  Memo->Undo();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(1)), "beta");
  Memo->Redo();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(1)), "бета");
  delete checker;
  EXPECT_EQ(Memo->MemoChecker(), nullptr);
}

}  // namespace
