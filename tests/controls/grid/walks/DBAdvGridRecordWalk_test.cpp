// A seeded walk over a data-bound list as the program's lists are: rows fitted to texts of one to
// three lines (so taller than the default), a footer summing the amounts (some of them NULL), and
// another user changing, adding and deleting records that a refresh then brings, between the
// person's keys, clicks and row flags and the program's own moves, new records and deletes. The
// rows are fitted once and again only now and then: what a row keeps belongs to its record.
//
// The walk keeps its own model of the records: their order and values, the height each record's
// row was fitted to (the default for a record never fitted), the flagged records and the current
// one. After every step:
// - the dataset holds the model's records (the script's own check);
// - the footer is the sum of the model's amounts;
// - the current record is the model's, its row shows whole and holds it;
// - over a dataset that tells positions: every row is as tall as its record was fitted, and the
//   flagged rows are the model's flagged records;
// - the data-bound grid's own checks (row count, buffer, what each visible row shows).
// Page keys move the focus the model cannot place without the grid's geometry: the model checks
// the direction and that no record was passed over unseen, then takes the record reached.
// Seeds 1-3 by default; DBGRID_WALK_SEEDS=first-last walks another range.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TickCount.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBGridFocusedSupport.h"
#include "tests/controls/grid/databound/DBGridWalkSeeds.h"

namespace dbgridtest {
namespace {

// A record as the model keeps it.
struct TModelRecord {
  int Id = 0;
  int Lines = 1;
  std::optional<double> Amount;
  // The height its row was fitted to; 0 while never fitted (the default height).
  int Height = 0;
  bool Flagged = false;
};

class DBGridRecordWalk : public DBGridFocusedTest {
 public:
  unsigned Random() { return static_cast<unsigned>(Generator()); }

  TModelRecord NewModelRecord(int id) {
    TModelRecord record;
    record.Id = id;
    record.Lines = 1 + static_cast<int>(Random() % 3);
    if (Random() % 6 != 0) record.Amount = static_cast<double>(Random() % 100000) / 100;
    return record;
  }
  static String NameOf(const TModelRecord& record) {
    String name = u"Запис " + IntToStr(record.Id);
    for (int line = 2; line <= record.Lines; ++line) name += u"\nред " + IntToStr(line);
    return name;
  }
  static TDS::TRow RowOf(const TModelRecord& record) {
    return {TDS::Cell(int32_t{record.Id}), TDS::WideText(NameOf(record)),
            record.Amount ? TDS::Cell(*record.Amount) : TDS::Null()};
  }
  std::vector<TDS::TRow> ModelRows() const {
    std::vector<TDS::TRow> rows;
    for (const TModelRecord& record : Model) rows.push_back(RowOf(record));
    return rows;
  }
  bool Sequenced() const { return Grid->DataSetType() == DBAdvGrid::TDataSetType::dtSequenced; }

  void OpenList(bool sequenced, int records) {
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    Data.BeforeScroll = nullptr;
    Model.clear();
    ByLines.clear();
    NextId = records + 1;
    SizeAsTheLists(true);
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    for (int id = 1; id <= records; ++id) Model.push_back(NewModelRecord(id));
    for (const TDS::TRow& row : ModelRows()) Data.AddRow(row);
    Data.Sequenced = sequenced;
    Data.RefreshKeepsRecord = true;
    Open();
    Data.FieldByName(u"id")->SetProviderFlags({pfInUpdate, pfInWhere, pfInKey});
    RunScript();
    Grid->SetFocus();
    RunScript();
    Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
    Current = Model.front().Id;
    Fit();
  }

  int IndexOf(int id) const {
    for (size_t i = 0; i < Model.size(); ++i)
      if (Model[i].Id == id) return static_cast<int>(i);
    return -1;
  }
  int CurrentIndex() const { return IndexOf(Current); }
  int DataRow(int index) const { return Grid->FixedRows() + index; }

  // The program fits the rows to their texts: each record's row takes the height of its lines.
  void Fit() {
    Log += " fit";
    Grid->AutoSizeRows(false, 4);
    RunScript();
    if (!Sequenced()) return;
    for (size_t i = 0; i < Model.size(); ++i) {
      TModelRecord& record = Model[i];
      auto seen = ByLines.find(record.Lines);
      if (seen == ByLines.end())
        seen = ByLines.emplace(record.Lines, Grid->RowHeights(DataRow(static_cast<int>(i)))).first;
      record.Height = seen->second;
    }
  }

  // Another user's changes, brought by a refresh: the current record stays where it still is.
  void Refresh() {
    const int changes = 1 + static_cast<int>(Random() % 3);
    const int was = CurrentIndex();
    for (int i = 0; i < changes; ++i) {
      const unsigned what = Random() % 4;
      if (what == 0 || Model.empty()) {
        // A new record, sorting among the others by its id.
        const int id = Model.empty() || Random() % 2 ? NextId++ : -static_cast<int>(Random() % 50);
        if (IndexOf(id) >= 0) continue;
        auto at = Model.begin();
        while (at != Model.end() && at->Id < id) ++at;
        Model.insert(at, NewModelRecord(id));
        Log += " +" + std::to_string(id);
      } else {
        const size_t at = Random() % Model.size();
        Log += " " + std::to_string(Model[at].Id);
        if (what == 1) {
          Model.erase(Model.begin() + static_cast<long>(at));
          Log += "-";
        } else if (what == 2) {
          // Its text changes (its lines too); its id, and the height it was fitted to, stay.
          Model[at].Lines = 1 + static_cast<int>(Random() % 3);
          Log += "t";
        } else {
          Model[at].Amount = NewModelRecord(0).Amount;
          Log += "a";
        }
      }
    }
    if (Model.empty()) Model.push_back(NewModelRecord(NextId++));
    if (IndexOf(Current) < 0) Current = Model[std::min<size_t>(was, Model.size() - 1)].Id;
    Data.SetRefreshRows(ModelRows());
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

  // The first and last data rows shown whole.
  std::pair<int, int> WholeRows() {
    const int bottom = Grid->FooterPanel() && Grid->FooterPanel()->Visible()
                           ? Grid->FooterPanel()->BoundsRect().Top
                           : Grid->ClientHeight();
    int last = Grid->TopRow() - 1;
    for (int r = Grid->TopRow(); r < DataRow(static_cast<int>(Model.size())); ++r) {
      const TRect cell = Grid->CellRect(1, r);
      if (cell.Bottom <= cell.Top || cell.Top + Grid->RowHeights(r) > bottom) break;
      last = r;
    }
    return {Grid->TopRow(), last};
  }

  // Page Down or Up: the focus goes that way, and the new page starts (or ends) where the last
  // one ended (or started), so no record is passed over unseen. The model takes the record
  // reached.
  void Page(bool down, bool refusing) {
    const int before = CurrentIndex();
    const auto was = WholeRows();
    KeyLog.clear();
    int scrolls = 0;
    if (refusing) {
      // A BeforeScroll that lets the page's own move through and refuses the grid's reading on.
      Data.BeforeScroll = [&scrolls](TDataSet*) {
        if (++scrolls > 1) Abort();
      };
    }
    PressKey(down ? VK_NEXT : VK_PRIOR);
    Data.BeforeScroll = nullptr;
    ReadAheadRefused = ReadAheadRefused || scrolls > 1;
    const int reached = IndexOf(Data.FieldByName(u"id")->AsInteger());
    ASSERT_GE(reached, 0) << "the dataset stands on a record the model has";
    EXPECT_EQ(KeyLog, std::to_string(down ? VK_NEXT : VK_PRIOR) + " ") << "the key's event";
    if (down) {
      EXPECT_TRUE(reached > before || before == static_cast<int>(Model.size()) - 1)
          << "Page Down moved the focus from " << before << " to " << reached;
    } else {
      EXPECT_TRUE(reached < before || before == 0)
          << "Page Up moved the focus from " << before << " to " << reached;
    }
    if (Sequenced() && reached != before) {
      const auto now = WholeRows();
      if (down)
        EXPECT_LE(now.first, was.second + 1) << "records passed over unseen by Page Down";
      else
        EXPECT_GE(now.second, was.first - 1) << "records passed over unseen by Page Up";
    }
    Current = Model[reached].Id;
  }

  void MoveTo(int index) {
    index = std::clamp(index, 0, static_cast<int>(Model.size()) - 1);
    Current = Model[index].Id;
  }

  // The program's new button: a record appended or inserted, then posted or given up. The new
  // record's row is not fitted.
  void NewRecord() {
    const bool append = Random() % 2 != 0, post = Random() % 2 != 0;
    Log += append ? " append" : " insert";
    Log += post ? "+post" : "+cancel";
    const int at = append ? static_cast<int>(Model.size()) : CurrentIndex();
    const int was = Current;
    if (append)
      Data.Append();
    else
      Data.Insert();
    RunScript();
    if (post) {
      TModelRecord record = NewModelRecord(NextId++);
      Data.FieldByName(u"id")->SetAsInteger(record.Id);
      Data.FieldByName(u"name")->SetAsString(NameOf(record));
      if (record.Amount) Data.FieldByName(u"amount")->SetAsFloat(*record.Amount);
      Data.Post();
      Model.insert(Model.begin() + at, record);
      Current = record.Id;
    } else {
      Data.Cancel();
      // Given up, the dataset stands on the record it stood on, or (an append) on the last.
      const int now = Data.FieldByName(u"id")->AsInteger();
      EXPECT_TRUE(now == was || (append && now == Model.back().Id))
          << "after the new record was given up, record " << now;
      Current = now;
    }
    RunScript();
  }

  // The program deletes the current record: the next one becomes current (the last one's
  // predecessor when it was the last).
  void Delete() {
    if (Model.size() < 2) return;
    const int at = CurrentIndex();
    Log += " delete" + std::to_string(Current);
    Data.Delete();
    RunScript();
    Model.erase(Model.begin() + at);
    MoveTo(at);
  }

  // The person flags (or unflags) a record's row, one shown or not.
  void Flag() {
    if (!Sequenced()) return;
    const int index = static_cast<int>(Random() % Model.size());
    TModelRecord& record = Model[index];
    record.Flagged = !record.Flagged;
    Log += " flag" + std::to_string(record.Id) + (record.Flagged ? "+" : "-");
    Grid->SetRowSelect(DataRow(index), record.Flagged);
    RunScript();
  }

  // A click on a data row shown whole: its record becomes current and, rows being flagged one by
  // one, the only one flagged.
  void Click() {
    if (!Sequenced()) return;
    const auto [top, last] = WholeRows();
    if (last < top) return;
    const int row = top + static_cast<int>(Random() % (last - top + 1));
    Log += " click" + std::to_string(Model[row - Grid->FixedRows()].Id);
    if (row != Grid->Row()) ReadAheadRefused = false;
    const TRect cell = Grid->CellRect(2, row);
    const TPoint at = Grid->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    InjectMouseMove(at);
    // Steps take no time on the test clock: a press where the last one was would make a
    // double click of them.
    Sleep(GetDoubleClickTime() + 1);
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
    RunScript();
    MoveTo(row - Grid->FixedRows());
    for (TModelRecord& record : Model) record.Flagged = record.Id == Current;
  }

  void WalkStep() {
    const int size = static_cast<int>(Model.size());
    const unsigned what = Random() % 16;
    // The rows a refused read-ahead left empty are read by the next step that moves the dataset
    // (a move by none, or a click on the current row, moves nothing).
    if (what != 2 && what != 3 && what != 8 && what != 9 && what != 12 && what != 13 && what < 15)
      ReadAheadRefused = false;
    switch (what) {
      case 0:
      case 1: Log += " refresh:"; Refresh(); break;
      case 2: {
        const int times = static_cast<int>(Random() % 6);
        Log += " down" + std::to_string(times);
        if (times > 0) ReadAheadRefused = false;
        for (int i = 0; i < times; ++i) PressKey(VK_DOWN);
        MoveTo(CurrentIndex() + times);
        break;
      }
      case 3: {
        const int times = static_cast<int>(Random() % 6);
        Log += " up" + std::to_string(times);
        if (times > 0) ReadAheadRefused = false;
        for (int i = 0; i < times; ++i) PressKey(VK_UP);
        MoveTo(CurrentIndex() - times);
        break;
      }
      case 4: Log += " pgdn"; Page(true, false); break;
      case 5: Log += " pgup"; Page(false, false); break;
      case 6: Log += " end"; PressKey(VK_END, true); MoveTo(size - 1); break;
      case 7: Log += " home"; PressKey(VK_HOME, true); MoveTo(0); break;
      case 8: {
        const int by = static_cast<int>(Random() % 41) - 20;
        Log += " moveby" + std::to_string(by);
        if (by != 0) ReadAheadRefused = false;
        Data.MoveBy(by);
        RunScript();
        MoveTo(CurrentIndex() + by);
        break;
      }
      case 9: {
        Log += " bounds";
        const int extra = static_cast<int>(Random() % 60);
        Grid->SetBounds(10, 10, 480, 23 * (kShownRows + 1) + 4 + extra);
        RunScript();
        break;
      }
      case 10: NewRecord(); break;
      case 11: Delete(); break;
      case 12: Flag(); break;
      case 13: Click(); break;
      case 14: Log += " pgdn-refused"; Page(true, true); break;
      default:
        if (Random() % 3 == 0) Fit();
        break;
    }
  }

  void CheckRecords() {
    // After a refused read-ahead the rows under the focused one stay empty until the next key:
    // every other check of a step holds.
    if (ReadAheadRefused) {
      advgridtest::CheckGridInvariants(Grid);
      EXPECT_FALSE(Grid->Flags().AnyTransientSet()) << "a flag was left set";
      EXPECT_FALSE(Data.ControlsDisabled());
    } else {
      Check();
    }
    ASSERT_EQ(Data.Rows().size(), Model.size()) << "the script's records";
    for (size_t i = 0; i < Model.size(); ++i)
      ASSERT_EQ(IdOf(Data.Rows()[i]), Model[i].Id) << "the script's record " << i;
    double sum = 0;
    for (const TModelRecord& record : Model) sum += record.Amount.value_or(0);
    EXPECT_NEAR(Grid->GetCellFloat(3, Grid->RowCount() - 1), sum, 0.005) << "the footer";
    EXPECT_EQ(Data.FieldByName(u"id")->AsInteger(), Current) << "the current record";
    const TRect cell = Grid->CellRect(1, Grid->Row());
    const int bottom = Grid->FooterPanel() && Grid->FooterPanel()->Visible()
                           ? Grid->FooterPanel()->BoundsRect().Top
                           : Grid->ClientHeight();
    EXPECT_GT(cell.Bottom, cell.Top) << "the current row " << Grid->Row() << " shows";
    EXPECT_LE(cell.Bottom, bottom) << "the current row " << Grid->Row() << " shows whole";
    EXPECT_EQ(Shown(1, Grid->Row()), IntToStr(Current)) << "the current row holds its record";
    if (!Sequenced()) return;
    for (size_t i = 0; i < Model.size(); ++i) {
      const TModelRecord& record = Model[i];
      const int row = DataRow(static_cast<int>(i));
      const int height = record.Height > 0 ? record.Height : Grid->DefaultRowHeight();
      EXPECT_EQ(Grid->RowHeights(row), height) << "row " << row << ", record " << record.Id;
      EXPECT_EQ(Grid->GetRowSelect(row), record.Flagged)
          << "the flag of row " << row << ", record " << record.Id;
    }
    EXPECT_FALSE(Grid->GetRowSelect(Grid->Row()) && !Model[CurrentIndex()].Flagged)
        << "the current row flagged";
  }

  std::mt19937 Generator;
  std::vector<TModelRecord> Model;
  // The height a row of so many lines is fitted to, as the first fit made it.
  std::map<int, int> ByLines;
  int Current = 0;
  int NextId = 1;
  bool ReadAheadRefused = false;
  std::string Log;
};

TEST_F(DBGridRecordWalk, TheModelsRecordsFollowEveryStep) {
  LogKeys();
  for (const bool sequenced : {true, false}) {
    for (const unsigned seed : WalkSeeds("DBGRID_WALK_SEEDS", 1, 3)) {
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
