// The task's members changed over a line that goes after the server ran the change, or before
// it saw it: the person is told in Macedonian, the lists show what the server holds, and nothing
// is added or removed twice. The line runs through a relay that cuts it at the chosen
// statement.
#include <gtest/gtest.h>

#include "tests/app/BoxLanguage.h"
#include "tests/app/MemberTestSupport.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/TestDb.h"

namespace {

using namespace apptest;
using testsupport::TDroppingRelay;

class LostLineMembers : public TMemberFormTest {
 protected:
  // Task 7 with the regular user Бојан assigned, the program's line through the relay.
  LostLineMembers() : Relay(testdb::Get().host, testdb::Get().port) {
    frmMain->myConnection->SetServer(u"127.0.0.1");
    frmMain->myConnection->SetPort(Relay.Port());
    Db.Exec(u"INSERT INTO task (id, title, status, created_by, created_on) VALUES "
            u"(7, 'Собирање облека', 'Active', 1, '2024-02-01 10:00:00')");
    Db.Exec(u"INSERT INTO task_member (task_id, user_id) VALUES (7, 2)");
  }
  // A script step: a message box on screen, if any, is recorded and answered with OK.
  void AnswerAnyBox() {
    Script().Then([this] {
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
        Dialogs.push_back({box->Caption(), box->Message(), box->DialogType()});
        Click(box->ButtonFor(mrOk));
      }
    });
  }
  // A script step: what the person sees now, and what the server holds.
  void Note() {
    Script().Then([this] {
      Seen.push_back((Screen->ActiveCustomForm() == frmTaskMembers ? "form " : "not form ") +
                     ListedUserNames(frmTaskMembers->DBAdvGrid2) + " / stored " +
                     UTF8Encode(Db.One(u"SELECT IFNULL(GROUP_CONCAT(user_id ORDER BY user_id), "
                                       u"'') FROM task_member")));
    });
  }
  std::string Messages() const {
    std::string out;
    for (const TShownDialog& box : Dialogs) out += UTF8Encode(box.Message) + "\n";
    return out;
  }

  TDroppingRelay Relay;
  std::vector<std::string> Seen;
};

// Ана added, the line cut once the server stored her; then removed, the line cut once the
// server deleted her. Each time the person reads one Macedonian box and the list shows what is
// stored (before: the library's English text, Ана not listed though stored, and a second add
// refused as a duplicate while the list still lacked her; a lost remove left her listed).
TEST_F(LostLineMembers, AnAddAndARemoveOverALostLineShowWhatTheServerHolds) {
  OpenList(Admin, TasksList());
  ChooseFromPopup(frmTasks->DBAdvGrid1, frmTasks->PopupMenu1, frmTasks->N1);
  ClickRecord(frmTaskMembers->DBAdvGrid1, 0);
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::AfterStatement); });
  Press(frmTaskMembers->AdvGlowButton1);
  AnswerAnyBox();
  Note();
  ClickRecord(frmTaskMembers->DBAdvGrid2, 0);
  Script().Then([this] { Relay.DropAt("DELETE", TDroppingRelay::AfterStatement); });
  Press(frmTaskMembers->AdvGlowButton2);
  AnswerAnyBox();
  Note();
  CloseProgram();
  Application->Run();

  EXPECT_EQ(Seen, (std::vector<std::string>{"form admin|bojan / stored 1,2",
                                            "form bojan / stored 2"}));
  EXPECT_EQ(Dialogs.size(), 2u) << Messages();
  EXPECT_EQ(BoxesNotInMacedonian(Dialogs), "");
}

// The same two changes with the line cut before the server saw them: nothing changed, so the
// lists read again show the members as they were, and the person's second try goes through once
// (one box for each cut, none for the tries after). Each box says that the line went during the
// change and that the lists read again show what is stored (before: the general message of a
// lost line, with the library's text as its detail, as for any error no form catches).
TEST_F(LostLineMembers, AnAddAndARemoveTheServerNeverSawShowTheListsAsTheyWereAndGoThroughAgain) {
  OpenList(Admin, TasksList());
  ChooseFromPopup(frmTasks->DBAdvGrid1, frmTasks->PopupMenu1, frmTasks->N1);
  ClickRecord(frmTaskMembers->DBAdvGrid1, 0);
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::BeforeStatement); });
  Press(frmTaskMembers->AdvGlowButton1);
  AnswerAnyBox();
  Note();
  ClickRecord(frmTaskMembers->DBAdvGrid1, 0);
  Press(frmTaskMembers->AdvGlowButton1);
  AnswerAnyBox();
  Note();
  ClickRecord(frmTaskMembers->DBAdvGrid2, 0);
  Script().Then([this] { Relay.DropAt("DELETE", TDroppingRelay::BeforeStatement); });
  Press(frmTaskMembers->AdvGlowButton2);
  AnswerAnyBox();
  Note();
  ClickRecord(frmTaskMembers->DBAdvGrid2, 0);
  Press(frmTaskMembers->AdvGlowButton2);
  AnswerAnyBox();
  Note();
  CloseProgram();
  Application->Run();

  EXPECT_EQ(Seen, (std::vector<std::string>{"form bojan / stored 2", "form admin|bojan / stored 1,2",
                                            "form admin|bojan / stored 1,2",
                                            "form bojan / stored 2"}));
  ASSERT_EQ(Dialogs.size(), 2u) << Messages();
  for (const TShownDialog& box : Dialogs) EXPECT_EQ(box.Message, MembersLostMessage) << Messages();
  EXPECT_EQ(BoxesNotInMacedonian(Dialogs), "");
}

// The server stops while the task's members are shown, and the person removes one: the change
// is told once, in Macedonian, as a line lost with nothing known of what is stored, the form
// closes with the tasks list beneath it, and nothing is changed on the server (before: the server
// was said to have refused the change, with the library's "no table to update" as its detail;
// then the form and the tasks list each told that their list could not be read, three boxes).
TEST_F(LostLineMembers, AChangeWithTheServerStoppedIsToldAsALostLine) {
  OpenList(Admin, TasksList());
  ChooseFromPopup(frmTasks->DBAdvGrid1, frmTasks->PopupMenu1, frmTasks->N1);
  Script().Then([this] {
    frmMain->Timer1->SetEnabled(false);
    Relay.StopServer();
  });
  ClickRecord(frmTaskMembers->DBAdvGrid2, 0);
  Press(frmTaskMembers->AdvGlowButton2);
  for (int box = 0; box < 4; ++box) AnswerAnyBox();
  Note();
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, MembersLostUnknownMessage) << Messages();
  EXPECT_EQ(BoxesNotInMacedonian(Dialogs), "");
  EXPECT_EQ(Seen, (std::vector<std::string>{"not form  / stored 2"}));
}

}  // namespace
