// What a person reads when the server refuses a confirmed record: Macedonian, with the server's
// own text after it, and the form kept on the typed row; a user name taken between the form's
// check and the post reads as the check's own message. And two smaller things of the same
// forms: a record whose id is beyond 32 bits can be changed, and the movement dialog's quantity
// taken back with Esc shows empty, not a "0" nobody typed.
#include <gtest/gtest.h>

#include "tests/app/BoxLanguage.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

class PostRefusals : public TFormTest {
 protected:
  // A script step: a message box on screen, if any, is recorded and answered with OK.
  void AnswerAnyBox() {
    Script().Then([this] {
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
        Dialogs.push_back({box->Caption(), box->Message(), box->DialogType()});
        Click(box->ButtonFor(mrOk));
      }
    });
  }
  static bool StartsWith(const String& text, const String& lead) {
    return text.compare(0, lead.size(), lead) == 0;
  }
};

// A rule of the server refuses the new event: the person reads why in Macedonian, the server's
// text after it, and the form stays with the typed title.
TEST_F(PostRefusals, ARefusedRowIsToldInMacedonianWithTheServersTextAndTheFormKeepsIt) {
  Db.Exec(u"CREATE TRIGGER event_refused BEFORE INSERT ON event FOR EACH ROW "
          u"SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'titles are closed today'");
  std::string kept;
  OpenList(Admin, EventsList());
  Press(frmEvents->AdvGlowButton1);
  TypeInto(frmAddEditEvent->DBAdvEdit1, u"Собир");
  Press(frmAddEditEvent->AdvGlowButton1);
  AnswerAnyBox();
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditEvent);
    EXPECT_EQ(frmEvents->Events->State(), dsInsert);
    kept = TextOf(frmAddEditEvent->DBAdvEdit1);
  });
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_TRUE(StartsWith(Dialogs[0].Message, PostRefusedMessage)) << UTF8Encode(Dialogs[0].Message);
  EXPECT_NE(Dialogs[0].Message.find(u"titles are closed today"), String::npos);
  EXPECT_EQ(BoxesNotInMacedonian(Dialogs), "");
  EXPECT_EQ(kept, "Собир");
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM event"), u"0");
}

// Another administrator takes the user name after the form's check: the unique index refuses
// the post, and the person reads the form's own "name taken" message, not the server's English.
TEST_F(PostRefusals, ANameTakenAfterTheCheckReadsAsTheNameTakenMessage) {
  bool raced = false;
  frmUsers->Users->BeforePost = [&](TDataSet*) {
    if (std::exchange(raced, true)) return;
    Db.Exec(u"INSERT INTO users (id, name, surname, username, user_type) VALUES "
            u"(20, 'Друг', 'Админ', 'zoran', 2)");
  };
  OpenList(Admin, UsersList());
  Press(frmUsers->AdvGlowButton1);
  TypeInto(frmAddEditUser->DBAdvEdit1, u"Нов");
  TypeInto(frmAddEditUser->DBAdvEdit3, u"zoran");
  Press(frmAddEditUser->AdvGlowButton1);
  AnswerAnyBox();
  Script().Then([] { EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditUser); });
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_TRUE(StartsWith(Dialogs[0].Message, u"Веќе постои корисничко име - zoran!"))
      << UTF8Encode(Dialogs[0].Message);
  // The typed name is the only Latin word the person reads; the server's text is a marked detail.
  EXPECT_EQ(BoxesNotInMacedonian(Dialogs, {u"zoran"}), "");
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM users WHERE username = 'zoran'"), u"1");
}

// A donation whose id needs more than 31 bits opens for a change and stores it.
TEST_F(PostRefusals, ARecordWithAnIdBeyond32BitsCanBeChanged) {
  AddPerson(Db);
  Db.Exec(u"INSERT INTO payment (id, client_id, amount, added_by, type) VALUES "
          u"(2147483648, 1, 10, 1, 1)");
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton2);
  AnswerAnyBox();
  Script().Then([] {
    if (Screen->ActiveCustomForm() != frmAddEditPayment) return;
    frmAddEditPayment->DBAdvEdit1->SetFocus();
    Key(VK_END);
    Type(u"5");
    Click(frmAddEditPayment->AdvGlowButton1);
  });
  AnswerAnyBox();
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty()) << UTF8Encode(Dialogs[0].Message);
  EXPECT_EQ(Db.One(u"SELECT CONCAT(id, ' ', amount) FROM payment"), u"2147483648 105");
}

// The movement dialog's quantity typed and taken back with Esc shows empty, as before typing.
TEST_F(PostRefusals, AMovementQuantityTakenBackWithEscShowsEmpty) {
  Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
          u"(1, 'Ќебиња', 'KEB-01', 10, 'Active')");
  std::string before, after;
  OpenList(Admin, ArticlesList());
  ChooseFromPopup(frmArticles->DBAdvGrid1, frmArticles->PopupMenu1, frmArticles->N2);
  Script().Then([&] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmArticleInOut);
    before = TextOf(frmArticleInOut->DBAdvEdit2);
    Type(u"5");
    Key(VK_ESCAPE);
    after = TextOf(frmArticleInOut->DBAdvEdit2);
    Click(frmArticleInOut->AdvGlowButton2);
  });
  CloseProgram();
  Application->Run();

  EXPECT_EQ(before, "");
  EXPECT_EQ(after, "");
}

}  // namespace
