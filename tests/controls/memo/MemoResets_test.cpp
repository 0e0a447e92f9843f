// What a program's replacing of the whole text does to the memo's caret: Clear, an assigned list
// (which also announces a new selection and, with TrimTrailingSpaces, drops trailing blanks) and
// deleting the only line put the caret home, so the next key types at the start and pads
// nothing; and a drag of the vertical bar's thumb announces each move of the view.
#include <functional>

#include "platform/rtl/StringList.h"
#include "tests/controls/memo/DocumentChecker.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoResets : public TMemoViewTest {
 public:
  MemoResets() {
    Memo->OnSelectionChange = [this](TObject*) { ++SelectionChanges; };
  }
  std::string Text() const {
    std::string text = UTF8Encode(Memo->Lines()->Text());
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    return text;
  }
  int SelectionChanges = 0;
};

TEST_F(MemoResets, ReplacingTheWholeTextPutsTheCaretHome) {
  struct Case {
    const char* Name;
    bool Selected;  // a selection before the change
    std::function<void(TAdvMemo*)> Replace;
    const char* After;  // the text after typing "x"
  } cases[] = {
      {"Clear", false, [](TAdvMemo* m) { m->Lines()->Clear(); }, "x"},
      {"Clear with a selection", true, [](TAdvMemo* m) { m->Lines()->Clear(); }, "x"},
      {"an assigned list", false,
       [](TAdvMemo* m) {
         TStringList list;
         list.Add(u"први");
         list.Add(u"втори ред");
         m->Lines()->Assign(&list);
       },
       "xпрви\r\nвтори ред"},
      {"the only line deleted", false,
       [](TAdvMemo* m) {
         m->Lines()->SetTextFromString(u"само еден");
         m->GotoLineCol(5, 0);
         m->Lines()->Delete(0);
       },
       "x"},
  };
  FocusMemo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("one\r\ntwo\r\nthree long line");
    Memo->GotoLineCol(12, 2);
    if (c.Selected) Memo->SetSelection({2, 1}, {12, 2});
    SelectionChanges = 0;
    c.Replace(Memo);
    EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{0, 0}));
    EXPECT_FALSE(Memo->HasSelection());
    EXPECT_EQ(Memo->TopLine(), 0);
    if (c.Selected) {
      EXPECT_GT(SelectionChanges, 0) << "the selection went";
    }
    TypeText("x");
    EXPECT_EQ(Text(), c.After);
    for (const std::string& fault : memo_test::DocumentFaults(*Memo->Document())) ADD_FAILURE() << fault;
  }
}

// An assigned list announces the new selection (at the start) even when none was there, and
// drops the lines' trailing blanks when the memo trims them.
TEST_F(MemoResets, AnAssignedListAnnouncesTheSelectionAndIsTrimmedWhenAsked) {
  TStringList list;
  list.Add(u"а  ");
  list.Add(u"б ");
  list.Add(u"  в");
  for (bool trim : {false, true}) {
    SCOPED_TRACE(trim ? "trimmed" : "as given");
    Memo->TrimTrailingSpaces = trim;
    SelectionChanges = 0;
    Memo->Lines()->Assign(&list);
    EXPECT_EQ(SelectionChanges, 1);
    EXPECT_EQ(Text(), trim ? "а\r\nб\r\n  в" : "а  \r\nб \r\n  в");
  }
}

// A person dragging the vertical bar's thumb scrolls the view, and each move is announced.
TEST_F(MemoResets, DraggingTheThumbAnnouncesTheViewsMoves) {
  Show();
  SetLines(200);
  Application->ProcessMessages();
  TScrollBar* v = Memo->VScrollBar();
  ASSERT_TRUE(v->Visible());
  int changes = 0;
  Memo->OnTopLeftChanged = [&](TObject*) { ++changes; };
  const TRect thumb = v->ThumbRect();
  const TPoint from = v->ClientToScreen({(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2});
  Script().Then([from] {
    InjectMouseMove(from);
    InjectMouseButton(TMouseButtonId::Left, true, from);
  });
  Script().Then([from] { InjectMouseMove({from.X, from.Y + 30}); });
  Script().Then([from] { InjectMouseMove({from.X, from.Y + 60}); });
  RunScript();
  const int dragged = Memo->TopLine();
  EXPECT_GT(dragged, 0);
  EXPECT_GE(changes, 2) << "one for each move of the thumb";
  Script().Then([from] { InjectMouseButton(TMouseButtonId::Left, false, {from.X, from.Y + 60}); });
  RunScript();
  EXPECT_EQ(Memo->TopLine(), dragged);
}

}  // namespace
