// A seeded walk over a data-bound list as the program's lists are: rows fitted to texts of one to
// three lines (so taller than the default), a footer summing the amounts, and another user
// changing, adding and deleting records that a refresh then brings, between the person's keys and
// the program's own moves. The program fits the rows again after every refresh, as the lists do.
// After every step:
// - the footer is the sum of the records' amounts;
// - every data row is as tall as its record's lines need: rows of as many lines alike, rows of
//   more lines taller (what the first fit gave is the measure);
// - the current record's row shows whole, holding that record (every record in order), also
//   where the dataset cannot tell positions;
// - the data-bound grid's own checks (row count, buffer, what each visible row shows).
// The program's own new records come between: appended or inserted, posted or given up.
// Seeds 1-3 by default; DBGRID_WALK_SEEDS=first-last walks another range.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBGridFocusedSupport.h"

namespace dbgridtest {
namespace {

std::vector<unsigned> WalkSeeds() {
  unsigned first = 1, last = 3;
  if (const char* seeds = std::getenv("DBGRID_WALK_SEEDS")) {
    unsigned from = 0, to = 0;
    if (std::sscanf(seeds, "%u-%u", &from, &to) == 2) first = from, last = to;
  }
  std::vector<unsigned> out;
  for (unsigned seed = first; seed <= last; ++seed) out.push_back(seed);
  return out;
}

int LinesOf(const String& text) {
  int lines = 1;
  for (char16_t c : text) lines += c == u'\n';
  return lines;
}

class DBGridRecordWalk : public DBGridFocusedTest {
 public:
  // A record of one to three lines and an amount with cents.
  TDS::TRow Record(int id) {
    String name = u"Запис " + IntToStr(id);
    const int lines = 1 + static_cast<int>(Random() % 3);
    for (int line = 2; line <= lines; ++line) name += u"\nред " + IntToStr(line);
    return {TDS::Cell(int32_t{id}), TDS::WideText(name),
            TDS::Cell(static_cast<double>(Random() % 100000) / 100)};
  }
  unsigned Random() { return static_cast<unsigned>(Generator()); }

  void OpenList(bool sequenced, int records) {
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    Data.AfterRefresh = nullptr;
    Heights.clear();
    NextId = records + 1;
    SizeAsTheLists(true);
    for (int id = 1; id <= records; ++id) Data.AddRow(Record(id));
    Data.Sequenced = sequenced;
    Open();
    RunScript();
    Grid->SetFocus();
    RunScript();
    Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
    Grid->AutoSizeRows(false, 4);
    Data.AfterRefresh = [this](TDataSet*) { Grid->AutoSizeRows(false, 4); };
    RunScript();
  }

  // Another user's change, brought by a refresh.
  void Refresh() {
    std::vector<TDS::TRow> rows = Data.Rows();
    const int changes = 1 + static_cast<int>(Random() % 3);
    for (int i = 0; i < changes; ++i) {
      const unsigned what = Random() % 4;
      if (what == 0 || rows.empty()) {
        // A new record, sorting among the others by its id.
        const int id = rows.empty() || Random() % 2 ? NextId++ : -static_cast<int>(Random() % 50);
        TDS::TRow row = Record(id);
        auto at = rows.begin();
        while (at != rows.end() && IdOf(*at) < id) ++at;
        rows.insert(at, row);
        Log += " +" + std::to_string(id);
      } else {
        const size_t at = Random() % rows.size();
        Log += " " + std::to_string(IdOf(rows[at]));
        if (what == 1) {
          rows.erase(rows.begin() + static_cast<long>(at));
          Log += "-";
        } else {
          // Its text and amount change; its id stays.
          const TDS::TRow other = Record(IdOf(rows[at]));
          rows[at][what == 2 ? 1 : 2] = other[what == 2 ? 1 : 2];
          Log += what == 2 ? "t" : "a";
        }
      }
    }
    if (rows.empty()) rows.push_back(Record(NextId++));
    Data.SetRefreshRows(rows);
    Data.Refresh();
    RunScript();
  }

  void PressKey(uint16_t key, bool control = false) {
    if (control) InjectKey(VK_CONTROL, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (control) InjectKey(VK_CONTROL, false);
    RunScript();
  }

  // The program's new button: a record appended or inserted, then posted (and the rows fitted
  // again, as the lists do after their edit form) or given up (the rows as they were).
  void NewRecord() {
    const bool append = Random() % 2 != 0, post = Random() % 2 != 0;
    Log += append ? " append" : " insert";
    Log += post ? "+post" : "+cancel";
    if (append)
      Data.Append();
    else
      Data.Insert();
    RunScript();
    if (post) {
      const TDS::TRow row = Record(NextId++);
      Data.FieldByName(u"id")->SetAsInteger(IdOf(row));
      Data.FieldByName(u"name")->SetAsString(
          String(reinterpret_cast<const char16_t*>(row[1].Bytes.data())));
      Data.FieldByName(u"amount")->SetAsFloat(AmountOf(row));
      Data.Post();
      RunScript();
      Grid->AutoSizeRows(false, 4);
    } else {
      Data.Cancel();
    }
    RunScript();
  }

  void WalkStep() {
    const unsigned what = Random() % 11;
    switch (what) {
      case 0:
      case 1: Log += " refresh:"; Refresh(); break;
      case 2: Log += " down"; for (unsigned i = Random() % 6; i > 0; --i) PressKey(VK_DOWN); break;
      case 3: Log += " up"; for (unsigned i = Random() % 6; i > 0; --i) PressKey(VK_UP); break;
      case 4: Log += " pgdn"; PressKey(VK_NEXT); break;
      case 5: Log += " pgup"; PressKey(VK_PRIOR); break;
      case 6: Log += " end"; PressKey(VK_END, true); break;
      case 7: Log += " home"; PressKey(VK_HOME, true); break;
      case 8: {
        const int by = static_cast<int>(Random() % 41) - 20;
        Log += " moveby" + std::to_string(by);
        Data.MoveBy(by);
        RunScript();
        break;
      }
      case 10: NewRecord(); break;
      default: {
        Log += " bounds";
        const int extra = static_cast<int>(Random() % 60);
        Grid->SetBounds(10, 10, 480, 23 * (kShownRows + 1) + 4 + extra);
        RunScript();
        break;
      }
    }
  }

  void CheckRecords() {
    Check();
    const int footerRow = Grid->RowCount() - 1;
    double sum = 0;
    for (const TDS::TRow& row : Data.Rows()) sum += AmountOf(row);
    EXPECT_NEAR(Grid->GetCellFloat(3, footerRow), sum, 0.005) << "the footer";
    if (Grid->DataSetType() == DBAdvGrid::TDataSetType::dtSequenced) CheckHeights();
    const TRect cell = Grid->CellRect(1, Grid->Row());
    const int bottom = Grid->FooterPanel() && Grid->FooterPanel()->Visible()
                           ? Grid->FooterPanel()->BoundsRect().Top
                           : Grid->ClientHeight();
    EXPECT_GT(cell.Bottom, cell.Top) << "the current row " << Grid->Row() << " shows";
    EXPECT_LE(cell.Bottom, bottom) << "the current row " << Grid->Row() << " shows whole";
    EXPECT_EQ(Shown(1, Grid->Row()), Data.FieldByName(u"id")->AsString());
  }

  // Rows are fitted by their row numbers, which only a sequenced grid's records keep.
  void CheckHeights() {
    const int first = Grid->FixedRows();
    for (size_t i = 0; i < Data.Rows().size(); ++i) {
      const int row = first + static_cast<int>(i);
      String name(reinterpret_cast<const char16_t*>(Data.Rows()[i][1].Bytes.data()));
      const int lines = LinesOf(name), height = Grid->RowHeights(row);
      const auto seen = Heights.find(lines);
      if (seen == Heights.end()) {
        Heights[lines] = height;
        continue;
      }
      EXPECT_EQ(height, seen->second) << "row " << row << ", record " << IdOf(Data.Rows()[i])
                                      << " of " << lines << " line(s)";
    }
    int lower = 0;
    for (const auto& [lines, height] : Heights) {
      EXPECT_GT(height, lower) << lines << " line(s)";
      lower = height;
    }
    EXPECT_GT(Heights.rbegin()->second, Grid->DefaultRowHeight()) << "taller rows than the default";
  }

  std::mt19937 Generator;
  std::map<int, int> Heights;
  int NextId = 1;
  std::string Log;
};

TEST_F(DBGridRecordWalk, FooterHeightsAndFocusFollowTheRecords) {
  for (const bool sequenced : {true, false}) {
    for (const unsigned seed : WalkSeeds()) {
      Generator.seed(seed);
      Log.clear();
      OpenList(sequenced, 30 + static_cast<int>(Random() % 40));
      CheckRecords();
      for (int step = 0; step < 30 && !::testing::Test::HasFailure(); ++step) {
        WalkStep();
        SCOPED_TRACE(std::string(sequenced ? "sequenced" : "non-sequenced") + ", seed " +
                     std::to_string(seed) + ", steps:" + Log);
        CheckRecords();
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace dbgridtest
