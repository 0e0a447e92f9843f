// Tasks and teams with their members, as a person reaches them through the lists' popups: the
// assigned members shown, a duplicate refused, another user added and removed again with only the
// assignment row touched; the warning of a popup on an empty list; a regular user who searches but
// cannot change; the search as a table of texts through the form's edit, and a reopened form that
// starts with the full list; a new task's creation time listed at once and stamped again, and a new
// team's presets.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinApi.h"
#include "tests/app/MemberTestSupport.h"

namespace {

using namespace apptest;

// A list with a members popup, and the member form it opens.
struct TMembersDoor {
  // Names the case in failure output and becomes the suffix of the test name, so it must be unique
  // and hold only letters, digits and underscores.
  const char* Name;
  TListDoor List;
  // The controls and the form are reached through functions because a door is built when the tests
  // are registered; each call reads the form global as it stands at that moment.
  std::function<TDataGrid*()> Grid;
  std::function<TPopupMenu*()> Popup;
  std::function<TMenuItem*()> Item;
  std::function<TMembersForm*()> Form;
  const char16_t* Owner;        // the table of the task or team
  const char16_t* Assignments;  // the assignment table
  const char16_t* OwnerColumn;
  const char16_t* NoRowWarning;
};
// GoogleTest finds this overload by argument lookup and prints the door's name instead of the
// bytes of the struct.
void PrintTo(const TMembersDoor& door, std::ostream* out) { *out << door.Name; }

// The values fill the fields by position, so a field added or moved in TMembersDoor has to be
// followed here and in TeamMembersDoor.
TMembersDoor TaskMembersDoor() {
  return {"task",
          TasksList(),
          [] { return frmTasks->DBAdvGrid1; },
          [] { return frmTasks->PopupMenu1; },
          [] { return frmTasks->N1; },
          [] { return frmTaskMembers; },
          u"task",
          u"task_member",
          u"task_id",
          u"Одберете задача!"};
}
TMembersDoor TeamMembersDoor() {
  return {"team",
          TeamsList(),
          [] { return frmTeams->DBAdvGrid1; },
          [] { return frmTeams->PopupMenu1; },
          [] { return frmTeams->N1; },
          [] { return frmTeamMembers; },
          u"team",
          u"team_member",
          u"team_id",
          u"Одберете тим!"};
}

class MemberRoad : public TMemberFormTest, public ::testing::WithParamInterface<TMembersDoor> {
 protected:
  // The task or team 7, "Собирање облека", with the regular user Бојан assigned.
  void AddOwnerWithOneMember(const TMembersDoor& door) {
    // One column list serves both tables. The id is fixed at 7 so that the assignment texts can be
    // written out in the checks.
    Db.Exec(String(u"INSERT INTO ") + door.Owner +
            u" (id, title, status, created_by, created_on) VALUES "
            u"(7, 'Собирање облека', 'Active', 1, '2024-02-01 10:00:00')");
    Db.Exec(String(u"INSERT INTO ") + door.Assignments + u" (" + door.OwnerColumn +
            u", user_id) VALUES (7, 2)");
  }
  // Gives the assignment rows as "owner:user" pairs in user order, such as "7:1|7:2". A duplicate
  // row would show as a repeated pair, and an empty table gives "<null>", since GROUP_CONCAT over
  // no rows is NULL.
  String Assigned(const TMembersDoor& door) {
    return Db.One(String(u"SELECT GROUP_CONCAT(CONCAT(") + door.OwnerColumn +
                  u", ':', user_id) ORDER BY user_id SEPARATOR '|') FROM " + door.Assignments);
  }
  // The list needs a row before this runs: on an empty list the same popup item gives a warning
  // and no member form opens.
  void OpenMembers(const TSeedUser& user, const TMembersDoor& door) {
    OpenList(user, door.List);
    ChooseFromPopup(door.Grid(), door.Popup(), door.Item());
  }
};

TEST_P(MemberRoad, AnAdministratorAddsAndRemovesMembersAndADuplicateIsRefused) {
  const TMembersDoor& door = GetParam();
  AddOwnerWithOneMember(door);
  TMembersForm* form = door.Form();
  OpenMembers(Admin, door);
  // Steps like this one are queued and carried out in order inside Application->Run, so what they
  // capture by reference must live until Run returns.
  Script().Then([&] {
    // A failed ASSERT leaves only this lambda, not the test body. It keeps the checks below from
    // reading a form that did not open.
    ASSERT_EQ(Screen->ActiveCustomForm(), form);
    EXPECT_EQ(ListedUserNames(form->DBAdvGrid1), "admin|bojan");
    EXPECT_EQ(ListedUserNames(form->DBAdvGrid2), "bojan");
    EXPECT_TRUE(form->AdvGlowButton1->Enabled());
    EXPECT_TRUE(form->AdvGlowButton2->Enabled());
    // Label4 may be null, so the heading is checked only where the form has one.
    if (form->Label4) {
      EXPECT_EQ(UTF8Encode(form->Label4->Caption()), "ТИМ ЗА : Собирање облека");
    }
  });
  // Бојан again: refused, nothing stored.
  ClickRecord(form->DBAdvGrid1, 1);
  // The refusal puts up a dialog, which this step answers with OK. Its text and type are checked
  // from Dialogs after the run.
  PressAndAnswer(form->AdvGlowButton1, mrOk);
  Script().Then([&] {
    EXPECT_EQ(Assigned(door), u"7:2");
    EXPECT_EQ(ListedUserNames(form->DBAdvGrid2), "bojan");
  });
  // Ана: stored and shown at once.
  ClickRecord(form->DBAdvGrid1, 0);
  // Record numbers count from zero in the listed order: in "admin|bojan" record 0 is admin, whose
  // user id is 1, hence the new pair "7:1".
  Press(form->AdvGlowButton1);
  Script().Then([&] {
    EXPECT_EQ(Assigned(door), u"7:1|7:2");
    EXPECT_EQ(ListedUserNames(form->DBAdvGrid2), "admin|bojan");
  });
  // Бојан removed from the right list, with no question asked.
  ClickRecord(form->DBAdvGrid2, 1);
  Press(form->AdvGlowButton2);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), form);
    EXPECT_EQ(Assigned(door), u"7:1");
    EXPECT_EQ(ListedUserNames(form->DBAdvGrid2), "admin");
  });
  // Closing the program is the last step, as it is what lets Application->Run return to the checks
  // below.
  CloseProgram();
  Application->Run();
  // Exactly one dialog, the refusal, also proves that the successful add and the removal asked and
  // reported nothing.
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Message, u"Членот е веќе додаден!");
  EXPECT_EQ(Dialogs[0].Type, mtWarning);
  // Removing a member must delete the assignment alone: the users are still five and the task or
  // team keeps its title.
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM users"), u"5");
  EXPECT_EQ(Db.One(String(u"SELECT title FROM ") + door.Owner), u"Собирање облека");
}

TEST_P(MemberRoad, APopupOnAnEmptyListWarnsAndOpensNoMemberForm) {
  const TMembersDoor& door = GetParam();
  int shown = 0;
  // Counting OnShow catches a member form that was shown and closed again, which a look at the
  // active form alone would miss.
  door.Form()->OnShow = [&](TObject*) { ++shown; };
  OpenList(Admin, door.List);
  ChooseFromPopup(door.Grid(), door.Popup(), door.Item());
  AnswerDialog(mrOk);
  Script().Then([&] { EXPECT_EQ(Screen->ActiveCustomForm(), door.List.Form()); });
  CloseProgram();
  Application->Run();
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Message, door.NoRowWarning);
  EXPECT_EQ(shown, 0);
}

TEST_P(MemberRoad, ARegularUserSearchesBothListsButCannotAddOrRemove) {
  const TMembersDoor& door = GetParam();
  AddOwnerWithOneMember(door);
  TMembersForm* form = door.Form();
  OpenMembers(Regular, door);
  Script().Then([&] {
    EXPECT_FALSE(form->AdvGlowButton1->Enabled());
    EXPECT_FALSE(form->AdvGlowButton2->Enabled());
    EXPECT_EQ(ListedUserNames(form->DBAdvGrid2), "bojan");
  });
  Search(form, u"адм");
  // The search text is Cyrillic and the user name Latin, so the hit comes from something other
  // than the user name listed here.
  Script().Then([&] { EXPECT_EQ(ListedUserNames(form->DBAdvGrid1), "admin"); });
  // The search has left admin, who is not assigned, as the only record. An add that got through
  // would therefore store "7:1" and not be hidden by the refusal of a duplicate.
  Press(form->AdvGlowButton1);
  Press(form->AdvGlowButton2);
  Script().Then([&] { EXPECT_EQ(Screen->ActiveCustomForm(), form); });
  CloseProgram();
  Application->Run();
  EXPECT_EQ(Assigned(door), u"7:2");
  EXPECT_TRUE(Dialogs.empty());
}

TEST_P(MemberRoad, TheSearchListsOnlyMatchingUsersAndAReopenedFormStartsWithTheFullList) {
  const TMembersDoor& door = GetParam();
  Db.Exec(SearchUsers);
  AddOwnerWithOneMember(door);
  TMembersForm* form = door.Form();
  // Collects one list per search case, in table order, and a last one from the reopened form.
  std::vector<std::string> listed;
  OpenMembers(Admin, door);
  for (const TSearchCase& c : SearchCases) {
    Search(form, c.Text);
    Script().Then([&] { listed.push_back(ListedUserNames(form->DBAdvGrid1)); });
  }
  // Leave with a search in place, and come back.
  Search(form, u"регул");
  Press(form->AdvGlowButton3);
  // Checks that leaving the form closed its Users data set, so the list seen next comes from a
  // fresh opening.
  Script().Then([&] { EXPECT_FALSE(form->Users->Active()); });
  ChooseFromPopup(door.Grid(), door.Popup(), door.Item());
  Script().Then([&] {
    EXPECT_EQ(TextOf(form->Edit1), "");
    listed.push_back(ListedUserNames(form->DBAdvGrid1));
  });
  CloseProgram();
  Application->Run();

  // The size is asserted first because the loop indexes by case; a missing entry would otherwise
  // be read past the end.
  ASSERT_EQ(listed.size(), std::size(SearchCases) + 1);
  for (size_t i = 0; i < std::size(SearchCases); ++i)
    EXPECT_EQ(listed[i], SearchCases[i].UserNames) << UTF8Encode(SearchCases[i].Text);
  EXPECT_EQ(listed.back(), "back|admin|bojan|petar|under_score|100%real|oneil");
  // The message after << is evaluated only when the check fails, that is when Dialogs has an
  // entry, so Dialogs[0] is not read on an empty list.
  EXPECT_TRUE(Dialogs.empty()) << UTF8Encode(Dialogs[0].Message);
}

// What a grid's first data row shows when the grid paints itself whole: its fills in the
// selection colour, its texts and the indicator's arrow beside it.
struct TFirstRowLook {
  bool Highlighted = false;
  // Each drawn text is followed by "|", so a row with nothing drawn gives an empty string.
  std::string Texts;
  bool Pointed = false;
};
// Has the grid repaint while its drawing calls are recorded, then sorts the calls by whether their
// first two arguments fall in the first data row or in the indicator cell beside it.
TFirstRowLook FirstRowLook(TDataGrid* grid) {
  TDrawingLog log;
  SetWindowPaintLog(grid->Handle(), &log);
  // RDW_UPDATENOW makes the painting happen before this call returns; otherwise the log would be
  // detached before anything was drawn.
  RedrawWindow(grid->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The log is a local, so the window must let go of its address before the function ends.
  SetWindowPaintLog(grid->Handle(), nullptr);
  // Column 0 is the indicator and row 0 the heading, so the first data cell is (1, 1); the row's
  // area runs from there to the last column.
  const TRect first = grid->CellRect(1, 1);
  const TRect row{first.Left, first.Top, grid->CellRect(grid->ColCount() - 1, 1).Right,
                  first.Bottom};
  const TRect indicator = grid->CellRect(0, 1);
  // A system colour is resolved to its RGB value, the form in which it can be compared with the
  // recorded brush colours.
  const COLORREF selection = ColorToRGB(grid->SelectionColor());
  // The right and bottom edges are outside: with a row from 20 to 40, a call at y = 40 belongs to
  // the next row.
  auto inside = [](const TRect& area, int x, int y) {
    return x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
  };
  TFirstRowLook look;
  for (const TDrawingCall& call : log.Calls()) {
    if (call.Args.size() < 2) continue;
    const int x = call.Args[0], y = call.Args[1];
    // Tested before the row filter, because the indicator cell lies left of the row's area and
    // would be skipped by it.
    if (call.Name == "Polygon" && inside(indicator, x, y)) look.Pointed = true;
    if (!inside(row, x, y)) continue;
    if ((call.Name == "FillRect" || call.Name == "PatBlt" || call.Name == "Rectangle") &&
        call.BrushColor == selection)
      look.Highlighted = true;
    // With DT_CALCRECT the call only measures the text and draws nothing, so it does not count as
    // shown.
    if (call.Name == "DrawText" && !(call.Flags & DT_CALCRECT) && !call.Text.empty())
      look.Texts += UTF8Encode(call.Text) + "|";
  }
  return look;
}

// A list with a row shows it highlighted and pointed at; a list left without rows, by the last
// member removed or by a search that finds nobody, shows its blank row plain: nothing is chosen.
TEST_P(MemberRoad, AnEmptyListShowsNoHighlightedRow) {
  const TMembersDoor& door = GetParam();
  AddOwnerWithOneMember(door);
  TMembersForm* form = door.Form();
  TFirstRowLook withMember, withoutMember, searchedNobody;
  OpenMembers(Admin, door);
  Script().Then([&] { withMember = FirstRowLook(form->DBAdvGrid2); });
  ClickRecord(form->DBAdvGrid2, 0);
  Press(form->AdvGlowButton2);
  Script().Then([&] { withoutMember = FirstRowLook(form->DBAdvGrid2); });
  Search(form, u"goce");
  Script().Then([&] { searchedNobody = FirstRowLook(form->DBAdvGrid1); });
  CloseProgram();
  Application->Run();

  // Proves that the removal went through, so the plain row seen below is that of an emptied list.
  EXPECT_EQ(Assigned(door), u"<null>");
  EXPECT_TRUE(withMember.Highlighted);
  EXPECT_TRUE(withMember.Pointed);
  EXPECT_NE(withMember.Texts.find("bojan"), std::string::npos) << withMember.Texts;
  // Looping over addresses lets the failure message tell which of the two looks was wrong.
  for (const TFirstRowLook* empty : {&withoutMember, &searchedNobody}) {
    EXPECT_FALSE(empty->Highlighted) << (empty == &withoutMember ? "assigned" : "searched");
    EXPECT_FALSE(empty->Pointed) << (empty == &withoutMember ? "assigned" : "searched");
    EXPECT_EQ(empty->Texts, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, MemberRoad, ::testing::Values(TaskMembersDoor(), TeamMembersDoor()),
                         [](const ::testing::TestParamInfo<TMembersDoor>& info) {
                           return std::string(info.param.Name);
                         });

// --- Tasks and teams ---------------------------------------------------------------------------

class TasksTeams : public TMemberFormTest {};

TEST_F(TasksTeams, ANewTaskShowsItsCreationTimeAtOnceInOrderAndTheConfirmStampsItAgain) {
  // One row lies in the past and one far in the future, so a task created now must be listed
  // between them, newest first.
  Db.Exec(u"INSERT INTO task (title, status, created_by, created_on) VALUES "
          u"('Стара', 'Active', 2, '2024-01-10 10:00:00'), "
          u"('Идна', 'Active', 2, '2099-01-01 10:00:00')");
  double preset = 0;
  std::string titles, times;
  OpenList(Admin, TasksList());
  Press(frmTasks->AdvGlowButton1);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditTask);
    EXPECT_EQ(TextOf(frmAddEditTask->AdvDBComboBox1), "Active");
    preset = frmTasks->Tasks->FieldByName(u"created_on")->AsDateTime();
    // A TDateTime counts days, so the difference times 86400 is in seconds: 0.0005 of a day is
    // 43.2 seconds and passes.
    EXPECT_LT(std::abs(preset - Now()) * 86400, 60) << "created now";
  });
  TypeInto(frmAddEditTask->DBAdvEdit1, u"Нова");
  Press(frmAddEditTask->AdvGlowButton1);
  Script().Then([&] {
    titles = GridColumn(frmTasks->DBAdvGrid1, 1);
    times = GridColumn(frmTasks->DBAdvGrid1, 0);
  });
  CloseProgram();
  Application->Run();
  EXPECT_EQ(titles, "Идна|Нова|Стара");
  const size_t first = times.find('|'), second = times.find('|', first + 1);
  // Two separators side by side would give second == first + 1, an empty time for the middle row;
  // anything greater means that a time is shown there.
  EXPECT_GT(second, first + 1) << "the new task's time is listed: " << times;
  const String row = u" FROM task WHERE title = 'Нова'";
  EXPECT_EQ(Db.One(u"SELECT created_by" + row), u"1");
  const int ago = SecondsFromNow(u"SELECT created_on" + row);
  // Zero is allowed because the stamp and the query may fall in the same second; a negative value
  // would be a time still ahead.
  EXPECT_TRUE(ago >= 0 && ago < 60) << ago;
  EXPECT_TRUE(Dialogs.empty());
}

TEST_F(TasksTeams, ANewTeamHasOnlyItsStatusPresetAndStoresTheChosenOne) {
  OpenList(Admin, TeamsList());
  Press(frmTeams->AdvGlowButton1);
  Script().Then([&] {
    TDataSet* team = frmTeams->Teams;
    // Goes over all the fields, so a preset on another field fails too. Even created_by is null
    // here, though the stored row has it as 1 after the confirm.
    for (int i = 0; i < team->FieldCount(); ++i) {
      TField* field = team->Fields()->Fields(i);
      if (field->FieldName() == u"status")
        EXPECT_EQ(field->AsString(), u"Active");
      else
        EXPECT_TRUE(field->IsNull()) << UTF8Encode(field->FieldName());
    }
  });
  TypeInto(frmAddEditTeam->DBAdvEdit1, u"Логистика");
  Script().Then([&] {
    frmAddEditTeam->AdvDBComboBox1->SetFocus();
    // One step down from the preset "Active" chooses "Closed", which the list and the table must
    // both show.
    Key(VK_DOWN);
  });
  Press(frmAddEditTeam->AdvGlowButton1);
  std::string statuses;
  Script().Then([&] { statuses = GridColumn(frmTeams->DBAdvGrid1, 2); });
  CloseProgram();
  Application->Run();
  EXPECT_EQ(statuses, "Closed");
  EXPECT_EQ(Db.One(u"SELECT CONCAT(title, '/', status, '/', created_by) FROM team"),
            u"Логистика/Closed/1");
}

}  // namespace
