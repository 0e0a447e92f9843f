// A seeded walk over the teams list as the program has it, on the test server: titles of one to
// three lines fitted once, a second session changing, inserting and deleting teams, and the
// auto-refresh timer's quick refresh bringing those changes, between the person's keys and row
// flags. The walk keeps its own model of the teams by id: the height each row was fitted to (the
// default for a team never fitted), the flagged teams and the current one, which the quick refresh
// keeps where it is still there. Their order is the server's, as the dataset shows it.
// Seeds 1-2 by default; DBGRID_SERVER_WALK_SEEDS=first-last walks another range.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Common/Win32Timer.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBGridServerSupport.h"
#include "tests/controls/grid/databound/DBGridWalkSeeds.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/support/UiTestSupport.h"

namespace {

String Title(int id, int lines) {
  String title = u"Тим " + IntToStr(id);
  for (int line = 2; line <= lines; ++line) title += u"\nред " + IntToStr(line);
  return title;
}

class DBGridServerRecordWalk : public dbgridtest::DBGridServerTest {
 public:
  DBGridServerRecordWalk()
      : DBGridServerTest(u"SELECT id, title, changed FROM dbgrid_walk_team ORDER BY id", 600, 500,
                         500, 23 * 14 + 11) {
    Other.Exec(
        u"CREATE TABLE IF NOT EXISTS dbgrid_walk_team (id INT NOT NULL PRIMARY KEY, "
        u"title VARCHAR(100), changed TIMESTAMP(6) NOT NULL DEFAULT CURRENT_TIMESTAMP(6) "
        u"ON UPDATE CURRENT_TIMESTAMP(6)) CHARACTER SET utf8mb4");
    Grid->SetScrollBars(ssVertical);
    Grid->SetOptions(Grid->Options() << goRowSelect);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->AutoRemoveColumns = false;
    Form->Show();
  }
  ~DBGridServerRecordWalk() override {
    Grid->SetDataSource(nullptr);
    Query.Close();
    Other.Exec(u"DELETE FROM dbgrid_walk_team");
  }

  unsigned Random() { return static_cast<unsigned>(Generator()); }
  int Id() { return Query.FieldByName(u"id")->AsInteger(); }
  // The teams in the dataset's order.
  std::vector<int> Order() {
    std::vector<int> ids;
    Query.DisableControls();
    const TBookmark at = Query.GetBookmark();
    for (Query.First(); !Query.Eof(); Query.Next()) ids.push_back(Id());
    Query.GotoBookmark(at);
    Query.EnableControls();
    return ids;
  }

  void Open(int teams) {
    Grid->SetDataSource(nullptr);
    Query.Close();
    Other.Exec(u"DELETE FROM dbgrid_walk_team");
    Lines.clear();
    Fitted.clear();
    Flagged.clear();
    String values;
    for (int id = 1; id <= teams; ++id) {
      Lines[id] = 1 + static_cast<int>(Random() % 3);
      values += (id > 1 ? u"," : u"") + String(u"(") + IntToStr(id) + u",'" + Title(id, Lines[id]) + u"')";
    }
    Other.Exec(u"INSERT INTO dbgrid_walk_team (id, title) VALUES " + values);
    NextId = teams + 1;
    Grid->SetDataSource(&Source);
    Query.Open();
    RunScript();
    // The last seed's flags are the person's choice of its teams, not of these.
    Grid->ClearRowSelect();
    Grid->SetFocus();
    Grid->AutoSizeRows(false, 4);
    RunScript();
    // The model's heights: a team's row as tall as its lines were when fitted.
    std::map<int, int> byLines;
    const std::vector<int> order = Order();
    for (size_t i = 0; i < order.size(); ++i) {
      const int height = Grid->RowHeights(Grid->FixedRows() + static_cast<int>(i));
      const auto [seen, fresh] = byLines.emplace(Lines[order[i]], height);
      EXPECT_EQ(seen->second, height) << "teams of " << Lines[order[i]] << " line(s) fitted alike";
      Fitted[order[i]] = height;
    }
    Current = Id();
  }

  // The second session changes a few teams; the auto-refresh's tick brings them.
  void OtherUserAndTick() {
    const std::vector<int> order = Order();
    for (int changes = 1 + static_cast<int>(Random() % 3); changes > 0; --changes) {
      const unsigned what = Random() % 3;
      if (what == 0 || order.empty()) {
        const int id = NextId++;
        Lines[id] = 1 + static_cast<int>(Random() % 3);
        Other.Exec(u"INSERT INTO dbgrid_walk_team (id, title) VALUES (" + IntToStr(id) + u",'" +
                   Title(id, Lines[id]) + u"')");
        Log += " +" + std::to_string(id);
      } else {
        const int id = order[Random() % order.size()];
        if (Lines.count(id) == 0) continue;
        if (what == 1) {
          Other.Exec(u"DELETE FROM dbgrid_walk_team WHERE id = " + IntToStr(id));
          Lines.erase(id);
          Fitted.erase(id);
          Flagged.erase(id);
          Log += " " + std::to_string(id) + "-";
        } else {
          // A new title of other lines; the height fitted to the team stays.
          Lines[id] = 1 + static_cast<int>(Random() % 3);
          Other.Exec(u"UPDATE dbgrid_walk_team SET title = '" + Title(id, Lines[id]) +
                     u"' WHERE id = " + IntToStr(id));
          Log += " " + std::to_string(id) + "t";
        }
      }
    }
    Query.Options()->SetAutoRefresh(true);
    Query.AutoRefreshTimer()->OnTimer()(Query.AutoRefreshTimer());
    Query.Options()->SetAutoRefresh(false);
    RunScript();
    // The current team stays where it is still there; where it is gone the first one is current.
    if (Lines.count(Current) == 0) {
      const std::vector<int> now = Order();
      Current = now.empty() ? 0 : now.front();
    }
  }

  void Press(uint16_t key) {
    InjectKey(key, true);
    InjectKey(key, false);
    RunScript();
  }

  void Step() {
    const std::vector<int> order = Order();
    int at = 0;
    while (at < static_cast<int>(order.size()) && order[at] != Current) ++at;
    switch (Random() % 5) {
      case 0:
      case 1: Log += " tick:"; OtherUserAndTick(); break;
      case 2:
        Log += " down";
        Press(VK_DOWN);
        Current = order[std::min<size_t>(at + 1, order.size() - 1)];
        break;
      case 3:
        Log += " up";
        Press(VK_UP);
        Current = order[std::max(at - 1, 0)];
        break;
      default: {
        const int id = order[Random() % order.size()];
        const bool flag = Flagged.count(id) == 0;
        Log += " flag" + std::to_string(id) + (flag ? "+" : "-");
        int row = Grid->FixedRows();
        while (order[row - Grid->FixedRows()] != id) ++row;
        Grid->SetRowSelect(row, flag);
        if (flag)
          Flagged.insert(id);
        else
          Flagged.erase(id);
        RunScript();
        break;
      }
    }
  }

  void CheckModel() {
    advgridtest::CheckGridInvariants(Grid);
    EXPECT_EQ(Id(), Current) << "the current team";
    EXPECT_EQ(Grid->GetCellText(1, Grid->Row()), IntToStr(Current)) << "the current row holds it";
    const std::vector<int> order = Order();
    ASSERT_EQ(Grid->RowCount(), Grid->FixedRows() + static_cast<int>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
      const int id = order[i], row = Grid->FixedRows() + static_cast<int>(i);
      const auto fitted = Fitted.find(id);
      EXPECT_EQ(Grid->RowHeights(row), fitted == Fitted.end() ? Grid->DefaultRowHeight() : fitted->second)
          << "team " << id << " on row " << row;
      EXPECT_EQ(Grid->GetRowSelect(row), Flagged.count(id) != 0) << "the flag of team " << id;
    }
  }

  std::mt19937 Generator;
  std::map<int, int> Lines, Fitted;
  std::set<int> Flagged;
  int Current = 0, NextId = 1;
  std::string Log;
};

TEST_F(DBGridServerRecordWalk, HeightsFlagsAndTheCurrentTeamFollowTheQuickRefresh) {
  for (const unsigned seed : dbgridtest::WalkSeeds("DBGRID_SERVER_WALK_SEEDS", 1, 2)) {
    Generator.seed(seed);
    Log.clear();
    Open(20 + static_cast<int>(Random() % 20));
    for (int step = 0; step < 20 && !::testing::Test::HasFailure(); ++step) {
      Step();
      SCOPED_TRACE("seed " + std::to_string(seed) + ", steps:" + Log);
      CheckModel();
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
