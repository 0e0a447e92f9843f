// Texts the screen has too little room for, read as they are laid out on the screen: a team's long
// name in the heading of its member form ends in an ellipsis where its two lines cut it, and the
// date and time in the first column of the events and tasks lists show whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/DrawnTextLayout.h"
#include "tests/app/MemberTestSupport.h"

namespace {

using namespace apptest;

std::string JoinedLines(const std::vector<TShownLine>& lines) {
  std::string out;
  for (const TShownLine& line : lines) out += "[" + line.Text + (line.Inside ? "]" : "] (cut off)");
  return out;
}

class TeamHeadingCut : public TMemberFormTest {};

TEST_F(TeamHeadingCut, ALongTeamNameEndsInAnEllipsisWhereTheHeadingCutsIt) {
  const String title =
      u"Тим за собирање и распределба на хуманитарна помош во Скопје, Куманово, Тетово, "
      u"Гостивар, Охрид, Струга, Битола, Прилеп и Велес со сите доброволци на здружението "
      u"и пријателите од Штип, Кочани, Струмица, Гевгелија, Кавадарци и Неготино";
  Db.Exec(u"INSERT INTO team (id, title, status, created_by) VALUES (7, '" + title +
          u"', 'Active', 1)");
  std::vector<TShownLine> lines;
  OpenList(Admin, TeamsList());
  ChooseFromPopup(frmTeams->DBAdvGrid1, frmTeams->PopupMenu1, frmTeams->N1);
  Script().Then([&] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmTeamMembers);
    for (const TDrawingCall& call : TextsDrawn(frmTeamMembers))
      if (call.Text.starts_with(u"ТИМ ЗА : "))
        lines = LaidOut(call, frmTeamMembers->Label4->Font());
  });
  CloseProgram();
  Application->Run();

  SCOPED_TRACE(JoinedLines(lines));
  ASSERT_GE(lines.size(), 2u) << "the heading is drawn on two lines";
  for (const TShownLine& line : lines)
    EXPECT_TRUE(line.Inside) << "no line falls below the heading";
  EXPECT_TRUE(lines.back().Text.ends_with("...")) << "the name ends in an ellipsis where it is cut";
  EXPECT_TRUE(lines.front().Text.starts_with("ТИМ ЗА : Тим за собирање"));
  EXPECT_EQ(Db.One(u"SELECT title FROM team WHERE id = 7"), title) << "cut on the screen only";
}

// The first column of a list holds a date and a time: both show whole on their one line.
class DateColumnWidth : public TFormTest, public ::testing::WithParamInterface<TListDoor> {};

TEST_P(DateColumnWidth, TheDateAndTimeShowWhole) {
  Db.Exec(u"INSERT INTO event (title, status, event_date, created_by) VALUES "
          u"('Собир', 'Active', '2026-12-28 20:58:58', 1)");
  Db.Exec(u"INSERT INTO task (title, status, created_by, created_on) VALUES "
          u"('Задача', 'Active', 1, '2026-12-28 20:58:58')");
  std::string stored;
  std::vector<TShownLine> lines;
  int gridWidth = 0, formWidth = 0, columnsWidth = 0;
  OpenList(Admin, GetParam());
  Script().Then([&] {
    TListForm* list = GetParam().Form();
    TDataGrid* grid = list->DBAdvGrid1;
    const String shown = grid->GetCellText(1, grid->FixedRows());
    stored = UTF8Encode(shown);
    for (const TDrawingCall& call : TextsDrawn(grid))
      if (!shown.empty() && call.Text == shown)
        lines = LaidOut(call, grid->Columns()->Items(1)->Font());
    gridWidth = grid->Width();
    formWidth = list->ClientWidth();
    for (int c = 0; c < grid->ColCount(); ++c) columnsWidth += grid->ColWidths(c);
  });
  CloseProgram();
  Application->Run();

  SCOPED_TRACE("cell text " + stored + ": " + JoinedLines(lines));
  ASSERT_NE(stored.find("58"), std::string::npos) << "the cell holds the date and the time";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text, stored) << "shown whole, without an ellipsis";
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM event WHERE event_date = '2026-12-28 20:58:58'"), u"1");
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM task WHERE created_on = '2026-12-28 20:58:58'"), u"1");
  // The grid and its form keep their width: the columns still fit beside the scroll bar.
  EXPECT_LE(columnsWidth + 4 + GetSystemMetrics(SM_CXVSCROLL), gridWidth);
  EXPECT_LE(gridWidth, formWidth);
}

INSTANTIATE_TEST_SUITE_P(Lists, DateColumnWidth, ::testing::Values(EventsList(), TasksList()),
                         DoorName);

}  // namespace
