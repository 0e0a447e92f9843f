// A price typed into the movement dialog and deleted again: the dialog shows none, and none is
// stored, not the 0 the emptied edit would write when the focus leaves it.
#include <gtest/gtest.h>

#include "app/frmArticleInOut_u.h"
#include "app/frmArticles_u.h"
#include "tests/app/MemberTestSupport.h"

namespace {

using namespace apptest;

class MovementPrice : public TMemberFormTest {};

TEST_F(MovementPrice, APriceTypedAndDeletedIsStoredAsNone) {
  Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
          u"(1, 'Ќебиња', 'KEB-01', 0, 'Active')");
  std::string shownPrice;
  OpenList(Admin, ArticlesList());
  ChooseFromPopup(frmArticles->DBAdvGrid1, frmArticles->PopupMenu1, frmArticles->N2);
  TypeInto(frmArticleInOut->DBAdvEdit1, u"4114");
  Script().Then([] {
    // Deleted with the keyboard, then the quantity typed: the price edit loses the focus empty.
    for (int i = 0; i < 4; ++i) Key(VK_BACK);
  });
  TypeInto(frmArticleInOut->DBAdvEdit2, u"5");
  Script().Then([&] { shownPrice = TextOf(frmArticleInOut->DBAdvEdit1); });
  Press(frmArticleInOut->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_EQ(shownPrice, "");
  EXPECT_EQ(Db.One(u"SELECT CONCAT_WS('/', type, quantity, IFNULL(price, 'NULL')) "
                   u"FROM article_in_out"),
            u"IN/5/NULL");
  EXPECT_EQ(Db.One(u"SELECT quantity FROM article WHERE id = 1"), u"5");
}

}  // namespace
