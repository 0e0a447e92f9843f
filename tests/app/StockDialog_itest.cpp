// The stock-movement dialog as a person uses it again and again: each time it opens the focus is in
// the quantity, so a typed quantity goes there and confirms; and the price it shows for a movement
// without one is the price stored and listed (none), not a "0" the table never holds; its note
// takes no more than its column holds.
#include <gtest/gtest.h>

#include "app/frmArticleInOut_u.h"
#include "app/frmArticles_u.h"
#include "app/frmPreviewArticleInOut_u.h"
#include "platform/ui/Clipbrd.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

class StockDialog : public TFormTest {
 protected:
  StockDialog() {
    Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
            u"(1, 'Ќебиња', 'KEB-01', 10, 'Active')");
    Db.Exec(u"INSERT INTO article_in_out (article_id, quantity, price, added_by, added_on, type) "
            u"VALUES (1, 10, 2, 1, '2024-01-01 10:00:00', 'IN')");
  }
  // Script steps: the article's popup item chosen with a right click on the grid.
  void ChooseFromPopup(TMenuItem* TfrmArticles::*item) {
    Script().Then([] {
      const TPoint at = CenterOf(frmArticles->DBAdvGrid1);
      InjectMouseButton(TMouseButtonId::Right, true, at);
      InjectMouseButton(TMouseButtonId::Right, false, at);
    });
    Script().Then([item] {
      TGridPopupMenu* menu = frmArticles->PopupMenu1;
      ASSERT_TRUE(menu->IsShowing());
      ClickAt(CenterOf(menu->ItemScreenRect(frmArticles->*item)));
    });
  }
  // Script steps: the dialog opened from the popup, the quantity typed where the focus is and the
  // confirm button pressed; where the focus was and what the dialog showed are kept.
  void MovementTypedWhereTheFocusIs(TMenuItem* TfrmArticles::*item, const String& quantity) {
    ChooseFromPopup(item);
    Script().Then([this, quantity] {
      ASSERT_EQ(Screen->ActiveCustomForm(), frmArticleInOut);
      TWinControl* focused = frmArticleInOut->ActiveControl();
      Focused.push_back(focused == frmArticleInOut->DBAdvEdit2          ? "quantity"
                        : focused == frmArticleInOut->AdvGlowButton1   ? "ПОТВРДИ"
                        : focused == nullptr                           ? "nothing"
                                                                       : "another control");
      Type(quantity);
    });
    Script().Then([this] {
      ShownPrice.push_back(TextOf(frmArticleInOut->DBAdvEdit1));
      ShownQuantity.push_back(TextOf(frmArticleInOut->DBAdvEdit2));
    });
    Press(frmArticleInOut->AdvGlowButton1);
    Script().Then([this] {
      // A refused quantity shows its warning over the dialog: answered, then the dialog is
      // cancelled, so that the test goes on from the list.
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
        Warnings++;
        Click(box->ButtonFor(mrOk));
      }
    });
    Script().Then([] {
      if (Screen->ActiveCustomForm() == frmArticleInOut) Click(frmArticleInOut->AdvGlowButton2);
    });
  }

  std::vector<std::string> Focused, ShownPrice, ShownQuantity;
  int Warnings = 0;
};

TEST_F(StockDialog, EachOpeningPutsTheFocusInTheQuantity) {
  OpenList(Admin, ArticlesList());
  MovementTypedWhereTheFocusIs(&TfrmArticles::N2, u"3");  // an entry
  MovementTypedWhereTheFocusIs(&TfrmArticles::N3, u"2");  // an exit, the dialog's second time
  MovementTypedWhereTheFocusIs(&TfrmArticles::N2, u"4");  // and its third
  CloseProgram();
  Application->Run();

  EXPECT_EQ(Focused, (std::vector<std::string>{"quantity", "quantity", "quantity"}));
  EXPECT_EQ(ShownQuantity, (std::vector<std::string>{"3", "2", "4"}));
  EXPECT_EQ(Warnings, 0) << "no quantity was refused";
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(CONCAT(type, ' ', quantity) ORDER BY id SEPARATOR '|') "
                   u"FROM article_in_out"),
            u"IN 10|IN 3|OUT -2|IN 4");
  EXPECT_EQ(Db.One(u"SELECT quantity FROM article WHERE id = 1"), u"15");
}

// A movement confirmed without a price: the dialog showed no price, the table holds none, the
// movement list shows none; one with a typed price shows, holds and lists it.
TEST_F(StockDialog, APriceNotTypedIsShownStoredAndListedAsNone) {
  std::string listed;
  OpenList(Admin, ArticlesList());
  MovementTypedWhereTheFocusIs(&TfrmArticles::N3, u"2");  // an exit
  MovementTypedWhereTheFocusIs(&TfrmArticles::N2, u"5");  // an entry
  ChooseFromPopup(&TfrmArticles::N1);
  Script().Then([&] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmPreviewArticleInOut);
    // Newest first; the seed's entry (price 2) last.
    listed = GridColumn(frmPreviewArticleInOut->DBAdvGrid1, 2);
  });
  CloseProgram();
  Application->Run();

  EXPECT_EQ(ShownPrice, (std::vector<std::string>{"", ""})) << "the dialog shows no price";
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(CONCAT(type, ' ', COALESCE(price, 'NULL')) ORDER BY id "
                   u"SEPARATOR '|') FROM article_in_out"),
            u"IN 2|OUT NULL|IN NULL");
  // The two new movements may share their second: their order among them is not fixed.
  EXPECT_EQ(listed, "||2.00") << "the list shows no price where none is stored";
}

// The movement's note stops at the bytes its column holds (a TINYTEXT here: 255): a paste past
// them is refused whole, what fits goes in, a letter past the last byte is not typed, and the
// movement is stored with the note whole, without a word from the server.
TEST_F(StockDialog, TheNoteStopsAtWhatItsColumnHolds) {
  Db.Exec(u"ALTER TABLE article_in_out MODIFY note TINYTEXT");
  auto times = [](int count) { return String(static_cast<size_t>(count), u'ж'); };
  auto paste = [](const String& text) {
    TDataMemo* memo = frmArticleInOut->DBAdvMemo1;
    memo->SetFocus();
    Key(VK_END);
    Clipboard()->SetAsText(text);
    memo->PasteFromClipboard();
  };
  std::string shownAfterLongPaste, shownAtTheEnd;
  OpenList(Admin, ArticlesList());
  ChooseFromPopup(&TfrmArticles::N2);
  Script().Then([] { Type(u"3"); });
  Script().Then([&] { paste(times(128)); });  // 256 bytes: one past
  Script().Then([&] {
    shownAfterLongPaste = UTF8Encode(frmArticleInOut->DBAdvMemo1->Document()->Text());
    paste(times(127));
  });
  Script().Then([] { Type(u"ab"); });  // the "a" fills the column, the "b" is one past
  Script().Then([&] {
    shownAtTheEnd = UTF8Encode(frmArticleInOut->DBAdvMemo1->Document()->Text());
  });
  Press(frmArticleInOut->AdvGlowButton1);
  Script().Then([this] {
    if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
      Warnings++;
      Click(box->ButtonFor(mrOk));
    }
  });
  Script().Then([] {
    if (Screen->ActiveCustomForm() == frmArticleInOut) Click(frmArticleInOut->AdvGlowButton2);
  });
  CloseProgram();
  Application->Run();

  const std::string kept = UTF8Encode(times(127) + u"a");
  EXPECT_EQ(Warnings, 0);
  EXPECT_EQ(shownAfterLongPaste, "");
  EXPECT_EQ(shownAtTheEnd, kept);
  EXPECT_EQ(UTF8Encode(Db.One(u"SELECT note FROM article_in_out WHERE quantity = 3")), kept);
}

}  // namespace
