// What is left of a person's work when the server refuses it or the row changed under it: a user
// name another administrator took between the form's check and the post is refused by the
// unique index, on a new row and on a change, with the form kept open on every typed value and a
// correction storing one row with all of them; a change of a row another session deleted is
// reported, not taken for stored.
#include <gtest/gtest.h>

#include "tests/app/EditFormSteps.h"
#include "tests/app/MemberTestSupport.h"

namespace {

using namespace apptest;

class Refusals : public TMemberFormTest {
 protected:
  // Another administrator stores a user of this name just before the program's first post.
  void TakeNameBeforeThePost(const char16_t* userName) {
    frmUsers->Users->BeforePost = [this, userName](TDataSet*) {
      if (FRaced) return;
      FRaced = true;
      Db.Exec(String(u"INSERT INTO users (id, name, surname, username, user_type) VALUES "
                     u"(20, 'Друг', 'Админ', '") +
              userName + u"', 2)");
    };
  }
  // The error box of the refusal, answered, and the form still open on the row.
  void ExpectRefusalKeepsTheForm(TDataSetState state) {
    PressAndAnswer(frmAddEditUser->AdvGlowButton1, mrOk);
    Script().Then([state] {
      EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditUser);
      EXPECT_EQ(frmUsers->Users->State(), state);
    });
  }

 private:
  bool FRaced = false;
};

TEST_F(Refusals, ANewUserWhoseNameWasTakenMeanwhileKeepsTheFormAndTheCorrectionStoresOneRow) {
  TakeNameBeforeThePost(u"нов_член");
  std::string typed, listed;
  OpenList(Admin, UsersList());
  Press(frmUsers->AdvGlowButton1);
  TypeNewMember(*this, u"Нов", u"Член", u"нов_член", u"лозинка");
  ExpectRefusalKeepsTheForm(dsInsert);
  Script().Then([&] {
    for (TDataEdit* edit : {frmAddEditUser->DBAdvEdit1, frmAddEditUser->DBAdvEdit2,
                            frmAddEditUser->DBAdvEdit3, frmAddEditUser->DBAdvEdit4})
      typed += TextOf(edit) + "/";
  });
  TypeInto(frmAddEditUser->DBAdvEdit3, u"2");
  Press(frmAddEditUser->AdvGlowButton1);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmUsers);
    listed = AfterSeed(GridColumn(frmUsers->DBAdvGrid1, 1), 5);
  });
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_NE(Dialogs[0].Message.find(u"Duplicate entry"), String::npos);
  EXPECT_EQ(typed, "Нов/Член/нов_член/лозинка/");
  EXPECT_EQ(listed, "Друг|Нов");
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(CONCAT_WS('/', name, surname, username) "
                   u"ORDER BY id SEPARATOR '|') FROM users WHERE id > 5"),
            u"Друг/Админ/нов_член|Нов/Член/нов_член2");
  EXPECT_EQ(Db.One(u"SELECT password FROM users WHERE username = 'нов_член2'"), u"лозинка");
}

TEST_F(Refusals, AChangeToANameTakenMeanwhileKeepsEveryChangedFieldForTheCorrection) {
  TakeNameBeforeThePost(u"zauzeto");
  OpenList(Admin, UsersList());
  ClickRecord(frmUsers->DBAdvGrid1, 1);  // Бојан
  Press(frmUsers->AdvGlowButton2);
  TypeInto(frmAddEditUser->DBAdvEdit2, u"-Нов");
  TypeInto(frmAddEditUser->DBAdvEdit6, u"555");
  Script().Then([&] {
    frmAddEditUser->DBAdvEdit3->SetFocus();
    frmAddEditUser->DBAdvEdit3->SetText(u"");
    Type(u"zauzeto");
  });
  ExpectRefusalKeepsTheForm(dsEdit);
  Script().Then([&] {
    EXPECT_EQ(TextOf(frmAddEditUser->DBAdvEdit2), "Редовски-Нов");
    EXPECT_EQ(TextOf(frmAddEditUser->DBAdvEdit6), "555");
    EXPECT_EQ(Db.One(u"SELECT CONCAT_WS('/', surname, username) FROM users WHERE id = 2"),
              u"Редовски/bojan");
  });
  TypeInto(frmAddEditUser->DBAdvEdit3, u"2");
  Press(frmAddEditUser->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_EQ(Db.One(u"SELECT CONCAT_WS('/', surname, username, phone) FROM users WHERE id = 2"),
            u"Редовски-Нов/zauzeto2/555");
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM users"), u"6");
}

TEST_F(Refusals, AChangeOfARowAnotherSessionDeletedIsReportedAndNotTakenForStored) {
  Db.Exec(u"INSERT INTO event (id, title, event_date, created_by) VALUES "
          u"(1, 'Стар', '2024-02-01 10:00:00', 1)");
  OpenList(Admin, EventsList());
  Press(frmEvents->AdvGlowButton2);
  Script().Then([&] { Db.Exec(u"DELETE FROM event"); });
  TypeInto(frmAddEditEvent->DBAdvEdit1, u" нов");
  PressAndAnswer(frmAddEditEvent->AdvGlowButton1, mrOk);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditEvent) << "nothing was stored";
    EXPECT_EQ(frmEvents->Events->State(), dsEdit);
    EXPECT_EQ(TextOf(frmAddEditEvent->DBAdvEdit1), "Стар нов");
  });
  Press(frmAddEditEvent->AdvGlowButton2);
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM event"), u"0");
}

}  // namespace
