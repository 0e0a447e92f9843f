// What the lists' own refreshing does to work in progress: the automatic refresh of a list that
// comes while a question about one of its rows is still open, and the activation that runs again
// when a warning closes over the members form with its search. Checked on the screen and in the
// table.
#include <gtest/gtest.h>

#include "app/ErrorMessages.h"
#include "app/frmArticles_u.h"
#include "app/frmPreviewArticleInOut_u.h"
#include "app/frmTeamMembers_u.h"
#include "app/frmTeams_u.h"
#include "tests/app/MemberTestSupport.h"

namespace {

using namespace apptest;

// --- A deletion asked about while the movement list refreshes ----------------------------------

// What another session does to the article's movements while the question is open.
struct TMeanwhile {
  const char* Name;
  const char16_t* Sql;
  const char16_t* LeftIds;   // the movements of article 2 afterwards, by id
  const char16_t* Stock;     // the article's stock afterwards
  const char* ListedTypes;   // the list's transaction column afterwards, newest first
};
void PrintTo(const TMeanwhile& c, std::ostream* out) { *out << c.Name; }

// Movements of article 2, newest first as the list shows them: 12 an exit of 1, 11 an entry of
// 5 (the one the person asks to delete), 10 an entry of 3; the stock is their sum, 7.
const TMeanwhile MeanwhileCases[] = {
    // The list keeps the row asked about through the refresh, and only that row goes.
    {"another session adds a movement",
     u"INSERT INTO article_in_out (id, article_id, quantity, added_by, added_on, type) "
     u"VALUES (13, 2, 2, 1, '2024-04-01 10:00:00', 'IN')",
     u"10,12,13", u"2", "IN|OUT|IN"},
    // The row asked about is gone; the yes deletes nothing else (least of all the exit the
    // refresh moved to, which may never be deleted).
    {"another session deletes the row asked about",
     u"DELETE FROM article_in_out WHERE id = 11", u"10,12", u"7", "OUT|IN"},
};

class DeletionAskedDuringARefresh : public TFormTest,
                                    public ::testing::WithParamInterface<TMeanwhile> {
 protected:
  DeletionAskedDuringARefresh() {
    Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
            u"(2, 'Ардиени', 'ARD-02', 7, 'Active')");
    Db.Exec(u"INSERT INTO article_in_out (id, article_id, quantity, added_by, added_on, type) "
            u"VALUES (10, 2, 3, 1, '2024-01-01 10:00:00', 'IN'), "
            u"(11, 2, 5, 1, '2024-02-01 10:00:00', 'IN'), "
            u"(12, 2, -1, 1, '2024-03-01 10:00:00', 'OUT')");
  }
};

TEST_P(DeletionAskedDuringARefresh, TheYesDeletesOnlyTheRowAskedAbout) {
  const TMeanwhile& meanwhile = GetParam();
  OpenList(Admin, ArticlesList());
  // The movement list through the article's popup, as a person opens it.
  ChooseFromPopup(frmArticles->DBAdvGrid1, frmArticles->PopupMenu1, frmArticles->N1);
  // The entry of 5, the list's second row, clicked.
  Script().Then([] {
    TDataGrid* grid = frmPreviewArticleInOut->DBAdvGrid1;
    ClickAt(grid->ClientToScreen(CenterOf(grid->CellRect(1, 2))));
  });
  Script().Then([] {
    ASSERT_EQ(frmPreviewArticleInOut->ArticlesInOut->FieldByName(u"id")->AsInteger(), 11);
  });
  Press(frmPreviewArticleInOut->AdvGlowButton2);
  // The question stays open past the list's automatic refresh.
  Script().Then([&] { Db.Exec(meanwhile.Sql); });
  Script().AdvanceBy(61000);
  AnswerDialog(mrYes);
  std::string listed;
  Script().Then([&] { listed = GridColumn(frmPreviewArticleInOut->DBAdvGrid1, 5); });
  Press(frmPreviewArticleInOut->AdvGlowButton3);
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Dialogs.size(), 1u) << "nothing besides the question";
  EXPECT_EQ(Dialogs[0].Message, u"Дали сте сигурни ?!");
  EXPECT_EQ(listed, meanwhile.ListedTypes);
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(id ORDER BY id) FROM article_in_out "
                   u"WHERE article_id = 2"),
            meanwhile.LeftIds);
  EXPECT_EQ(Db.One(u"SELECT quantity + 0 FROM article WHERE id = 2"), meanwhile.Stock);
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, DeletionAskedDuringARefresh,
                         ::testing::ValuesIn(MeanwhileCases));

// --- A warning over the members form ----------------------------------------------------------

class WarningOverTheMembers : public TMemberFormTest {};

TEST_F(WarningOverTheMembers, TheSearchTextAndItsNarrowedListStay) {
  // Team 7 with Бојан (the regular user 2) already a member.
  Db.Exec(u"INSERT INTO team (id, title, status, created_by, created_on) VALUES "
          u"(7, 'Собирање облека', 'Active', 1, '2024-02-01 10:00:00')");
  Db.Exec(u"INSERT INTO team_member (team_id, user_id) VALUES (7, 2)");
  std::string afterWarning;
  OpenList(Admin, TeamsList());
  ChooseFromPopup(frmTeams->DBAdvGrid1, frmTeams->PopupMenu1, frmTeams->N1);
  Search(frmTeamMembers, u"бој");
  ClickRecord(frmTeamMembers->DBAdvGrid1, 0);
  PressAndAnswer(frmTeamMembers->AdvGlowButton1, mrOk);  // Бојан is a member already
  Script().Then([&] {
    afterWarning =
        TextOf(frmTeamMembers->Edit1) + " " + ListedUserNames(frmTeamMembers->DBAdvGrid1);
  });
  // A second press still means the user the search found, and is refused again.
  PressAndAnswer(frmTeamMembers->AdvGlowButton1, mrOk);
  CloseProgram();
  Application->Run();

  EXPECT_EQ(afterWarning, "бој bojan");
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(user_id) FROM team_member"), u"2") << "no one else added";
  ASSERT_EQ(Dialogs.size(), 2u);
  EXPECT_EQ(Dialogs[1].Message, u"Членот е веќе додаден!");
}

// --- A list that cannot be read as its form shows ----------------------------------------------

// The table a list reads is taken away before its form shows: the activation's open fails. The
// person is told once, in Macedonian with the server's text after it, and the form closes; it
// never activates again over its own message, failing and telling again, without end.
class UnreadableList : public TMemberFormTest {
 protected:
  // The table is renamed away now, before the program starts. Script steps after those that show
  // the form: up to four message boxes are recorded and answered; then the table comes back, so
  // that no further open fails, and the program ends.
  void AnswerWithoutTable(const String& table, TCustomForm* form) {
    Db.Exec(u"RENAME TABLE " + table + u" TO taken_away");
    for (int i = 0; i < 4; ++i) AnswerAnyBox();
    Script().Then([this, table, form] {
      FormShown = form->Visible();
      Active = Screen->ActiveCustomForm();
      Db.Exec(u"RENAME TABLE taken_away TO " + table);
    });
    AnswerAnyBox();
    CloseProgram();
    Application->Run();
  }
  // A script step: a message box on screen, if any, is recorded and answered.
  void AnswerAnyBox() {
    Script().Then([this] {
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
        Dialogs.push_back({box->Caption(), box->Message(), box->DialogType()});
        Click(box->Buttons().front());
      }
    });
  }
  // The one message the person is due: ours, then the server's text naming the missing table.
  void ExpectOneMessage(const std::string& table) {
    ASSERT_EQ(Dialogs.size(), 1u) << UTF8Encode(Dialogs.back().Message);
    const std::string shown = UTF8Encode(Dialogs[0].Message);
    const std::string lead =
        UTF8Encode(String(UnreadableListMessage) + u"\n\n" + TechnicalDetailLead);
    EXPECT_EQ(shown.substr(0, lead.size()), lead) << shown;
    EXPECT_NE(shown.find("." + table + "' doesn't exist"), std::string::npos) << shown;
    EXPECT_EQ(Dialogs[0].Type, mtError);
  }
  bool FormShown = true;
  TCustomForm* Active = nullptr;
};

TEST_F(UnreadableList, AListFormClosesAfterOneMessage) {
  Db.Exec(u"INSERT INTO clients (id, full_name) VALUES (1, 'Лице')");
  OpenList(Admin, CostsList());
  AnswerWithoutTable(u"cost", frmCosts);
  ExpectOneMessage("cost");
  EXPECT_FALSE(FormShown) << "the list form closed";
  EXPECT_EQ(Active, static_cast<TCustomForm*>(frmMain));
}

TEST_F(UnreadableList, TheMovementListClosesAfterOneMessage) {
  Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
          u"(2, 'Ардиени', 'ARD-02', 7, 'Active')");
  OpenList(Admin, ArticlesList());
  ChooseFromPopup(frmArticles->DBAdvGrid1, frmArticles->PopupMenu1, frmArticles->N1);
  AnswerWithoutTable(u"article_in_out", frmPreviewArticleInOut);
  ExpectOneMessage("article_in_out");
  EXPECT_FALSE(FormShown) << "the movement list closed";
  EXPECT_EQ(Active, static_cast<TCustomForm*>(frmArticles)) << "the articles list stays";
}

}  // namespace
