// The texts people typed into teams, tasks, events and news come back on the screen as typed: a
// list cell holding what looks like a markup tag ("<Bojan>", "</b>", "<B", "<I", "<C") shows it
// whole, not as formatting with the words inside the brackets gone; and the heading of a team's
// member form shows an ampersand of the team's title, not an underline under the next letter.
#include <gtest/gtest.h>

#include "platform/gdi/DrawingLog.h"
#include "platform/win/WinApi.h"
#include "tests/app/MemberTestSupport.h"

namespace {

using namespace apptest;

// The texts a window draws when it paints itself whole now, each as the person would read it: a
// text drawn with the prefix rule loses its "&" (the next letter is underlined instead).
std::vector<std::string> DrawnTexts(TWinControl* window) {
  TDrawingLog log;
  SetWindowPaintLog(window->Handle(), &log);
  RedrawWindow(window->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SetWindowPaintLog(window->Handle(), nullptr);
  std::vector<std::string> texts;
  for (const TDrawingCall& call : log.Calls()) {
    if (call.Text.empty() || (call.Name == "DrawText" && (call.Flags & DT_CALCRECT))) continue;
    std::string text = UTF8Encode(call.Text);
    if (call.Name == "DrawText" && !(call.Flags & DT_NOPREFIX)) {
      std::string read;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        read += text[i];
      }
      text = read;
    }
    texts.push_back(text);
  }
  return texts;
}
bool Drawn(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}
std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += "[" + text + "]";
  return out;
}

// A stored text that reads like markup, in the list that shows it.
struct TMarkupCase {
  const char* Name;
  TListDoor List;
  const char16_t* Insert;  // the row, its text below
  const char* Text;
};
void PrintTo(const TMarkupCase& c, std::ostream* out) { *out << c.Name; }

class ShownMarkup : public TFormTest, public ::testing::WithParamInterface<TMarkupCase> {};

TEST_P(ShownMarkup, AListCellShowsATagLikeTextWhole) {
  const TMarkupCase& c = GetParam();
  Db.Exec(c.Insert);
  std::vector<std::string> texts;
  OpenList(Admin, c.List);
  Script().Then([&] { texts = DrawnTexts(c.List.Form()->DBAdvGrid1); });
  CloseProgram();
  Application->Run();
  EXPECT_TRUE(Drawn(texts, c.Text)) << Joined(texts);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ShownMarkup,
    ::testing::Values(
        TMarkupCase{"team_description", TeamsList(),
                    u"INSERT INTO team (title, description, status, created_by) VALUES "
                    u"('Превоз', 'Водач: <Bojan> и </b> крај', 'Active', 1)",
                    "Водач: <Bojan> и </b> крај"},
        TMarkupCase{"task_title", TasksList(),
                    u"INSERT INTO task (title, status, created_by, created_on) VALUES "
                    u"('Купи <Cement> за </p>', 'Active', 1, '2024-01-01 10:00:00')",
                    "Купи <Cement> за </p>"},
        TMarkupCase{"event_title", EventsList(),
                    u"INSERT INTO event (title, status, event_date, created_by) VALUES "
                    u"('<Interview> со <B>', 'Active', '2024-01-01 10:00:00', 1)",
                    "<Interview> со <B>"},
        TMarkupCase{"news_title", NewsList(),
                    u"INSERT INTO news (title, status, created_by) VALUES "
                    u"('a</b>c <I>', 'Active', 1)",
                    "a</b>c <I>"}),
    [](const ::testing::TestParamInfo<TMarkupCase>& info) { return std::string(info.param.Name); });

class TeamHeading : public TMemberFormTest {};

TEST_F(TeamHeading, TheMemberFormsHeadingShowsTheTeamsTitleWithItsAmpersand) {
  Db.Exec(u"INSERT INTO team (id, title, status, created_by) VALUES (7, 'Спорт & Игра', "
          u"'Active', 1)");
  std::vector<std::string> texts;
  OpenList(Admin, TeamsList());
  ChooseFromPopup(frmTeams->DBAdvGrid1, frmTeams->PopupMenu1, frmTeams->N1);
  Script().Then([&] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmTeamMembers);
    texts = DrawnTexts(frmTeamMembers);
  });
  CloseProgram();
  Application->Run();
  EXPECT_TRUE(Drawn(texts, "ТИМ ЗА : Спорт & Игра")) << Joined(texts);
}

}  // namespace
