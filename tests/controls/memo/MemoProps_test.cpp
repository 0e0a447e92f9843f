// What the memo publishes beyond its text: print options copied with the other settings, the
// styler switching UseStyler, the plain memo's edit check, its ten bookmarks, and the hover
// hints and pointer shapes over text, links and gutter.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/HintWindow.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

// Settings are checked by reading them back, and pointer behaviour by asking for hints and cursors
// at chosen points of a shown memo. The two hint helpers turn a client point into a screen point,
// activate the application's hint there, read the caption and cancel the hint, so one request
// leaves nothing over for the next. An empty string from them means that no hint was showing.
class MemoProps : public memoview::TMemoViewTest {
 public:
  // Asks for the hint at a text cell as the application's hint timer would.
  String HintAt(int column, int row) {
    Show();
    Application->ActivateHint(Memo->ClientToScreen(CellCentre(column, row)));
    THintWindow* window = Application->HintWindow();
    // The caption counts only while the window is active, since the window object may outlast its
    // hint. It is copied before CancelHint.
    String shown = window && window->Active() ? window->Caption() : String();
    Application->CancelHint();
    return shown;
  }
  // The gutter has no text cell to name, so this variant takes a client point directly.
  String HintAtPoint(TPoint client) {
    Show();
    Application->ActivateHint(Memo->ClientToScreen(client));
    THintWindow* window = Application->HintWindow();
    String shown = window && window->Active() ? window->Caption() : String();
    Application->CancelHint();
    return shown;
  }
};

TEST_F(MemoProps, PrintOptionsStylerAndBookmarksAreSetAsPublished) {
  TPrintOptions options;
  options.JobName = u"Записник";
  options.Title = u"Седница";
  options.MarginLeft = 10;
  options.MarginBottom = 25;
  options.PageNumbers = true;
  options.PagePrefix = u"стр. ";
  options.PrintLineNumbers = true;
  TAdvMemo* other = AddMemo(Bounds(10, 10, 100, 100));
  other->SetPrintOptions(&options);
  // The options pass through two steps, into the other memo and from there by Assign, and a field
  // lost in either shows up below.
  Memo->Assign(other);
  EXPECT_EQ(UTF8Encode(Memo->PrintOptions()->JobName), "Записник");
  EXPECT_EQ(UTF8Encode(Memo->PrintOptions()->Title), "Седница");
  EXPECT_EQ(Memo->PrintOptions()->MarginLeft, 10);
  EXPECT_EQ(Memo->PrintOptions()->MarginBottom, 25);
  EXPECT_TRUE(Memo->PrintOptions()->PageNumbers);
  EXPECT_EQ(UTF8Encode(Memo->PrintOptions()->PagePrefix), "стр. ");
  EXPECT_TRUE(Memo->PrintOptions()->PrintLineNumbers);

  // Switched off first, so that the true read below can come only from giving the memo a styler.
  Memo->SetUseStyler(false);
  Memo->SetSyntaxStyles(Styler);
  EXPECT_TRUE(Memo->UseStyler()) << "a styler given is a styler used";
  Memo->SetSyntaxStyles(nullptr);
  EXPECT_FALSE(Memo->UseStyler());

  EXPECT_EQ(Memo->Bookmarks().Count(), 10);
}

TEST_F(MemoProps, AReadOnlyMemoRefusesTheKeyboardButNotItsProgram) {
  SetText("one\r\ntwo\r\nthree");
  Memo->SetReadOnly(true);
  FocusMemo();
  Memo->GotoLineCol(0, 1);
  TypeText("x");
  PressKey(VK_DELETE);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "one\r\ntwo\r\nthree");
  // Read-only stops typing and the Delete key, but a change made through Lines goes through, and
  // so does its Undo.
  Memo->Lines()->Delete(1);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "one\r\nthree");
  Memo->Undo();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "one\r\ntwo\r\nthree");
}

TEST_F(MemoProps, HoverHintsComeFromTheWordTheTokenOrTheGutterLine) {
  SetText("членарина uplata(2024)\r\nвтор ред");
  Memo->SetShowHint(true);
  Memo->SetHint(u"Опис");
  EXPECT_EQ(UTF8Encode(HintAt(2, 0)), "Опис") << "no hint events: the memo's own hint";

  std::vector<std::string> asked;
  // The hint arrives filled with the word itself. Setting show to false refuses the word, and the
  // token handler is asked next.
  Memo->OnHintForWord = [&](TObject*, int x, int y, const String& value, String& hint, bool& show) {
    asked.push_back("word " + std::to_string(x) + "," + std::to_string(y) + " " + UTF8Encode(value));
    EXPECT_EQ(hint, value);
    show = value != u"uplata";
    hint = u"Збор: " + value;
  };
  Memo->OnHintForToken = [&](TObject*, int, int, const String& value, String& hint, bool& show) {
    asked.push_back("token " + UTF8Encode(value));
    // Show is true again here although the word handler has just set it to false, so a refusal
    // does not carry over.
    EXPECT_TRUE(show);
    hint = u"Знак: " + value;
  };
  Memo->OnHintForGutter = [&](TObject*, int line, String& hint, bool& show) {
    asked.push_back("gutter " + std::to_string(line));
    EXPECT_EQ(UTF8Encode(hint), "Опис");
    show = line == 1;
    hint = u"Ред " + S(std::to_string(line + 1));
  };
  EXPECT_EQ(UTF8Encode(HintAt(2, 0)), "Збор: членарина");
  EXPECT_EQ(Memo->LastHintCell().X, 2);
  // Column 12 is inside "uplata", which spans columns 10 to 15. The word stops at the bracket,
  // while the token runs on to its end.
  EXPECT_EQ(UTF8Encode(HintAt(12, 0)), "Знак: uplata(2024)") << "a word refused falls to the token";
  EXPECT_EQ(UTF8Encode(HintAtPoint({4, Memo->CellRect(0, 1).Top + 2})), "Ред 2");
  EXPECT_EQ(UTF8Encode(HintAtPoint({4, Memo->CellRect(0, 0).Top + 2})), "") << "the gutter refused line 1";
  // The order and number of requests matter: an accepted word asks for no token, and the gutter
  // asks for neither. The first hint came before the handlers were set and leaves no entry.
  EXPECT_EQ(asked, (std::vector<std::string>{"word 2,0 членарина", "word 12,0 uplata", "token uplata(2024)",
                                             "gutter 1", "gutter 0"}));
}

TEST_F(MemoProps, APointerMoveToAnotherCellCancelsTheHintAndThePointerFollowsWhatIsUnderIt) {
  SetText("see www.example.org and more text\r\nline two");
  Memo->SetShowHint(true);
  Memo->SetHint(u"Опис");
  Memo->SetCursor(crCross);
  Show();
  TPoint word = Memo->ClientToScreen(CellCentre(1, 1));
  Application->ActivateHint(word);
  ASSERT_TRUE(Application->HintWindow() && Application->HintWindow()->Active());
  // The pointer is put on the very point the hint was asked for, so this move stays within the
  // hint's cell.
  InjectMouseMove(word);
  Application->ProcessMessages();
  EXPECT_TRUE(Application->HintWindow()->Active()) << "the same cell keeps its hint";
  InjectMouseMove(Memo->ClientToScreen(CellCentre(4, 1)));
  Application->ProcessMessages();
  EXPECT_FALSE(Application->HintWindow()->Active()) << "another cell cancels it";
  // An X of -1 stands for no hint cell.
  EXPECT_EQ(Memo->LastHintCell().X, -1);

  // The link covers columns 4 to 18, so column 6 is on it and column 25 is in plain text.
  EXPECT_EQ(Memo->CursorAt(CellCentre(6, 0)), crHandPoint) << "a link";
  EXPECT_EQ(Memo->CursorAt(CellCentre(25, 0)), crCross) << "the memo's own Cursor over text";
  EXPECT_EQ(Memo->CursorAt({4, CellCentre(0, 0).Y}), crArrow) << "the gutter";
  // The selection spans the whole second line, columns 0 to 7, so column 3 is inside it.
  Memo->SetSelection({0, 1}, {8, 1});
  EXPECT_EQ(Memo->CursorAt(CellCentre(3, 1)), crArrow) << "a selection to drag";
  EXPECT_EQ(Memo->Cursor(), crCross) << "moving over a link leaves the property alone";
}

}  // namespace
