// A program's OnChange handler that raises, under every key and operation that edits: the error
// goes on to whoever asked for the edit (the message loop for a key, the caller for a call), the
// program runs on, and the edit is complete: text, caret and undo as without the handler.
#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/memo/MemoTestSupport.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoChangeHandlerRaises : public TMemoViewTest {
 public:
  MemoChangeHandlerRaises() {
    Memo->SetReadOnly(false);
    FocusMemo();
    Application->OnException = [this](TObject*, const Exception& e) { Shown.push_back(UTF8Encode(e.Message())); };
  }
  ~MemoChangeHandlerRaises() override { Application->OnException = nullptr; }
  std::string Text() const { return UTF8Encode(Memo->Lines()->Text()); }

  std::vector<std::string> Shown;  // errors the message loop handed to the application
};

struct TRaisingCase {
  const char* Name;
  // A key goes through the message loop; otherwise the memo is called, and the call raises.
  std::function<void(MemoChangeHandlerRaises&)> Edit;
  bool ThroughMessageLoop;
  const char* Text;
  int CaretX, CaretY;
  // A key marks the line the caret is left on as changed before OnChange is told.
  bool MarksLine = false;
};

TEST_F(MemoChangeHandlerRaises, TheErrorReachesTheCallerAndTheEditIsComplete) {
  const TRaisingCase cases[] = {
      {"a typed character", [](MemoChangeHandlerRaises& t) { t.TypeText("x"); }, true,
       "alxpha\r\nbeta", 3, 0, true},
      {"Backspace", [](MemoChangeHandlerRaises& t) { t.PressKey(VK_BACK); }, true, "apha\r\nbeta", 1, 0, true},
      {"Delete", [](MemoChangeHandlerRaises& t) { t.PressKey(VK_DELETE); }, true, "alha\r\nbeta", 2, 0, true},
      {"Ctrl+V", [](MemoChangeHandlerRaises& t) { t.PressKey('V', true); }, true, "alZZpha\r\nbeta", 4, 0},
      {"Enter", [](MemoChangeHandlerRaises& t) { t.PressKey(VK_RETURN); }, true, "al\r\npha\r\nbeta", 0, 1, true},
      {"Tab", [](MemoChangeHandlerRaises& t) { t.PressKey(VK_TAB); }, true, "al    pha\r\nbeta", 6, 0, true},
      {"InsertText", [](MemoChangeHandlerRaises& t) { t.Memo->InsertText(u"Q\r\nR"); }, false,
       "alQ\r\nRpha\r\nbeta", 1, 1},
      {"PasteFromClipboard", [](MemoChangeHandlerRaises& t) { t.Memo->PasteFromClipboard(); }, false,
       "alZZpha\r\nbeta", 4, 0},
  };
  for (bool abort : {true, false}) {
    for (const TRaisingCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (abort ? ", Abort" : ", an error"));
      SetText("alpha\r\nbeta");
      Memo->GotoLineCol(2, 0);
      Clipboard()->SetAsText(u"ZZ");
      Shown.clear();
      int changes = 0;
      Memo->OnChange = [&](TObject*) {
        ++changes;
        if (abort) Abort();
        throw Exception(u"The member list is locked");
      };
      if (c.ThroughMessageLoop) {
        c.Edit(*this);
        // Abort is silent; any other error is shown, and the loop goes on.
        EXPECT_EQ(Shown, abort ? std::vector<std::string>{} : std::vector<std::string>{"The member list is locked"});
      } else if (abort) {
        EXPECT_THROW(c.Edit(*this), EAbort);
      } else {
        EXPECT_THROW(c.Edit(*this), Exception);
      }
      EXPECT_EQ(changes, 1);
      EXPECT_EQ(Text(), c.Text);
      EXPECT_EQ(Memo->CurX(), c.CaretX) << "the caret went where the edit left it";
      EXPECT_EQ(Memo->CurY(), c.CaretY);
      if (c.MarksLine) {
        const TLineProp* line = Memo->Lines()->GetLineProp(c.CaretY);
        EXPECT_TRUE(line && line->ModifiedState == 1) << "the line is marked as changed";
      }

      // The memo goes on working: the edit is one undo step, and the next key edits.
      Memo->OnChange = nullptr;
      Memo->Undo();
      EXPECT_EQ(Text(), "alpha\r\nbeta") << "undone";
      Memo->GotoLineCol(4, 1);
      TypeText("s");
      EXPECT_EQ(Text(), "alpha\r\nbetas");
    }
  }
}

// An edit whose own work raises (here the program's OnUndoChange, asked while the edit records
// itself) sends no change notice on the way out: only the error goes on.
TEST_F(MemoChangeHandlerRaises, AnEditThatRaisesItselfSendsNoChangeOnTheWayOut) {
  SetText("alpha");
  Memo->GotoLineCol(5, 0);
  int changes = 0;
  Memo->OnChange = [&](TObject*) { ++changes; };
  Memo->OnUndoChange = [&](TObject*, bool, bool) { throw Exception(u"The undo list is full"); };
  EXPECT_THROW(Memo->InsertText(u"!"), Exception);
  EXPECT_EQ(changes, 0);

  // The change is told with the next one.
  Memo->OnUndoChange = nullptr;
  Memo->InsertText(u"?");
  EXPECT_EQ(changes, 1);
}

// A handler that raises inside a program's change of many lines (here OnUndoChange, as the change
// records itself or empties the list): the error goes on alone, no OnChange fires while it goes
// out, and the memo is not left in its update: it paints, and the next key edits and is told.
TEST_F(MemoChangeHandlerRaises, AHandlerRaisingInsideALinesUpdateLeavesTheMemoWorking) {
  struct TCase {
    const char* Name;
    std::function<void(TAdvMemo&)> Change;
  } cases[] = {
      {"lines added",
       [](TAdvMemo& memo) {
         TStringList more;
         more.Add(u"gamma");
         more.Add(u"delta");
         memo.Lines()->AddStrings(&more);
       }},
      {"the text set", [](TAdvMemo& memo) { memo.Lines()->SetTextFromString(u"gamma\r\ndelta"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("alpha");
    int changes = 0;
    Memo->OnChange = [&changes](TObject*) {
      ++changes;
      throw Exception(u"The member list is locked");
    };
    Memo->OnUndoChange = [](TObject*, bool, bool) { throw Exception(u"The undo list is full"); };
    std::string error;
    try {
      c.Change(*Memo);
    } catch (const Exception& e) {
      error = UTF8Encode(e.Message());
    }
    EXPECT_EQ(error, "The undo list is full");
    EXPECT_EQ(changes, 0) << "no OnChange while the error went out";

    Memo->OnUndoChange = nullptr;
    Memo->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(Memo->Lines()->LockCount(), 0);
    EXPECT_FALSE(PaintedRows(PaintLog()).empty()) << "the memo paints";
    Memo->GotoLineCol(0, 0);
    TypeText("s");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Text().substr(0, 1), "s");
    Memo->OnChange = nullptr;  // it counts into this case's counter
  }
}

// Two views of one document: the first one's handler raises. The second still hears of the
// change, and the error reaches the edit's caller once both have.
TEST(MemoDocumentChangeRaises, EveryViewHearsOfTheChangeBeforeTheErrorGoesOn) {
  memo_test::TCheckedDocument doc("alpha");
  struct TRaisingView : IMemoDocumentView {
    void DocumentChanged(const TDocumentChange&) override {
      ++Heard;
      throw Exception(u"The first view failed");
    }
    int Heard = 0;
  } raising;
  doc.Doc.AddView(&raising);
  memo_test::TCheckingView second(doc.Doc);
  EXPECT_THROW(doc.Doc.InsertChar(memo_test::At(5, 0), u"!"), Exception);
  EXPECT_EQ(raising.Heard, 1);
  EXPECT_EQ(second.Changes.size(), 1u) << "the view after the raising one heard of the change";
  EXPECT_EQ(doc.Text(), "alpha!");
  doc.Doc.RemoveView(&raising);
}

}  // namespace
