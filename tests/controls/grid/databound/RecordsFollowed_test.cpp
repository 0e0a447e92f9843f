// What belongs to a record stays with it whatever the dataset's window does: the footer's sum is
// the sum of the records after a refresh that keeps their count and wherever the current record
// of a dataset without positions stands; copied rows are their own records above the focused row
// too; a check box or a paste on a row the program keeps the focus from writes into no record;
// filling a lookup list leaves the lookup dataset on its record.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

double SumOf(const std::vector<TDS::TRow>& rows) {
  double sum = 0;
  for (const TDS::TRow& row : rows) sum += AmountOf(row);
  return sum;
}

class DBGridRecordsFollowed : public DBGridTest {
 public:
  // `records` numbered records under a footer that sums the amounts.
  void OpenWithFooter(int records, bool sequenced) {
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    Fill(records);
    Data.Sequenced = sequenced;
    Grid->FloatingFooter()->SetVisible(true);
    Open();
    RunScript();
    Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
    Check();
  }
  double Footer() { return Grid->GetCellFloat(3, Grid->RowCount() - 1); }
  int CurrentId() { return Data.FieldByName(u"id")->AsInteger(); }
};

// --- The footer --------------------------------------------------------------------------------

struct TRefreshCase {
  const char* name;
  std::function<void(std::vector<TDS::TRow>&)> change;  // what another user did meanwhile
};

const TRefreshCase kRefreshCases[] = {
    {"an amount changed", [](std::vector<TDS::TRow>& rows) { rows[4][2] = TDS::Cell(1500.50); }},
    {"one record gone and a new one",
     [](std::vector<TDS::TRow>& rows) {
       rows.erase(rows.begin() + 2);
       rows.push_back(NumberedRow(40));
     }},
};

TEST_F(DBGridRecordsFollowed, TheFooterIsTheRecordsSumAfterARefreshThatKeepsTheirCount) {
  for (const bool sequenced : {true, false}) {
    for (const TRefreshCase& c : kRefreshCases) {
      SCOPED_TRACE(std::string(c.name) + (sequenced ? ", every record" : ", a window"));
      OpenWithFooter(10, sequenced);
      ASSERT_DOUBLE_EQ(Footer(), 577.5);
      std::vector<TDS::TRow> refreshed = Data.Rows();
      c.change(refreshed);
      ASSERT_EQ(refreshed.size(), 10u);
      Data.SetRefreshRows(refreshed);
      Data.Refresh();
      RunScript();
      Check();
      EXPECT_DOUBLE_EQ(Footer(), SumOf(Data.Rows()));
    }
  }
}

// A dataset that cannot tell positions: the sum runs from the first record whichever is current,
// and the current record stays.
TEST_F(DBGridRecordsFollowed, ANonSequencedFooterSumsFromTheFirstRecord) {
  for (const int current : {1, 5, 10}) {
    SCOPED_TRACE("record " + std::to_string(current) + " current");
    OpenWithFooter(10, false);
    Data.MoveBy(current - 1);
    RunScript();
    ASSERT_EQ(CurrentId(), current);
    Grid->UpdateFooter(-1);
    EXPECT_DOUBLE_EQ(Footer(), 577.5);
    EXPECT_EQ(CurrentId(), current);
    Check();
  }
}

// The program's own edit form writes through the dataset, not through the grid: a record it
// posts changes the sum without moving a row, and the footer follows it.
TEST_F(DBGridRecordsFollowed, TheFooterFollowsARecordPostedOutsideTheGrid) {
  struct TCase {
    const char* name;
    std::function<void(TDS&)> begin;  // the form's new or change button
  };
  const TCase cases[] = {{"an amount changed", [](TDS& data) { data.Edit(); }},
                         {"a record appended", [](TDS& data) { data.Append(); }},
                         {"a record inserted", [](TDS& data) { data.Insert(); }}};
  for (const bool sequenced : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sequenced ? ", every record" : ", a window"));
      OpenWithFooter(10, sequenced);
      ASSERT_DOUBLE_EQ(Footer(), 577.5);
      Data.MoveBy(4);
      RunScript();
      c.begin(Data);
      RunScript();
      if (Data.State() == dsInsert) Data.FieldByName(u"id")->SetAsInteger(40);
      Data.FieldByName(u"amount")->SetAsFloat(1000.25);
      Data.Post();
      RunScript();
      Check();
      EXPECT_DOUBLE_EQ(Footer(), SumOf(Data.Rows()));
    }
  }
}

// --- Fitted rows -----------------------------------------------------------------------------------

// A row's height is kept by the grid's row, so the row a new record takes must go in where that
// record stands: an append at the end, an insert at the current record, and a cancelled one must
// take its own row away again. Otherwise every record below the current one shows the height
// fitted to the record above it. The program's form inserts through the dataset; the person's
// Insert key through the grid.
TEST_F(DBGridRecordsFollowed, FittedRowsKeepTheirRecordsThroughANewRecord) {
  enum class TNew { Append, Insert, InsertKey };
  struct TCase {
    const char* name;
    TNew how;
    bool post;
    // On the last record (Last keeps Eof set through an Insert, as through an Append), and
    // how many records: 30 fill the grid's buffer, so the last one leaves it on an Insert.
    bool atLast = false;
    int records = 12;
  };
  const TCase cases[] = {{"an append cancelled", TNew::Append, false},
                         {"an append posted", TNew::Append, true},
                         {"an insert cancelled", TNew::Insert, false},
                         {"an insert posted", TNew::Insert, true},
                         {"the Insert key, then Esc", TNew::InsertKey, false},
                         {"an insert at the last record posted", TNew::Insert, true, true},
                         {"an insert at the last record cancelled", TNew::Insert, false, true},
                         {"an append from the last record posted", TNew::Append, true, true},
                         {"an insert at the last of 30 posted", TNew::Insert, true, true, 30},
                         {"an insert at the last of 30 cancelled", TNew::Insert, false, true, 30},
                         {"an append from the last of 30 posted", TNew::Append, true, true, 30},
                         {"the Insert key on the last of 30, then Esc", TNew::InsertKey, false, true,
                          30}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    // Records of one, two and three lines in turn.
    for (int id = 1; id <= c.records; ++id) {
      String name = u"Запис " + IntToStr(id);
      for (int line = 2; line <= 1 + id % 3; ++line) name += u"\nред " + IntToStr(line);
      Data.AddRow({TDS::Cell(int32_t{id}), TDS::WideText(name), TDS::Cell(id * 1.5)});
    }
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->Navigation()->SetAllowInsertRow(true);
    Open();
    RunScript();
    Grid->SetFocus();
    Grid->AutoSizeRows(false, 4);
    RunScript();
    std::map<int, int> fitted;  // record id -> its row's height
    for (size_t i = 0; i < Data.Rows().size(); ++i)
      fitted[IdOf(Data.Rows()[i])] = Grid->RowHeights(Grid->FixedRows() + static_cast<int>(i));
    ASSERT_NE(fitted[1], fitted[2]);
    ASSERT_NE(fitted[2], fitted[3]);
    if (c.atLast)
      Data.Last();
    else
      Data.MoveBy(4);
    RunScript();
    switch (c.how) {
      case TNew::Append: Data.Append(); break;
      case TNew::Insert: Data.Insert(); break;
      case TNew::InsertKey: Key(VK_INSERT); break;
    }
    const int current = c.atLast ? c.records - 1 : 4;
    RunScript();
    Check();
    ASSERT_EQ(Data.State(), dsInsert);
    // The new record's row stands where the record goes in, every other row by its record.
    const int newAt = c.how == TNew::Append ? c.records : current;
    EXPECT_EQ(Grid->Row(), Grid->FixedRows() + newAt) << "the new record's row";
    for (int i = 0; i < c.records; ++i) {
      const int row = Grid->FixedRows() + i + (i >= newAt ? 1 : 0);
      EXPECT_EQ(Grid->RowHeights(row), fitted[IdOf(Data.Rows()[static_cast<size_t>(i)])])
          << "row " << row << " while the new record is open";
    }
    // Where the buffer holds every record, the row below an inserted one shows the record it
    // went in before.
    if (c.how != TNew::Append && c.records < Grid->DataLink()->BufferCount()) {
      EXPECT_EQ(Shown(1, Grid->Row() + 1), IntToStr(IdOf(Data.Rows()[static_cast<size_t>(newAt)])))
          << "the row below the new record";
    }
    if (c.post) {
      Data.FieldByName(u"id")->SetAsInteger(40);
      Data.FieldByName(u"name")->SetAsString(u"Нов");
      Data.Post();
    } else if (c.how == TNew::InsertKey) {
      Key(VK_ESCAPE);
    } else {
      Data.Cancel();
    }
    RunScript();
    Check();
    ASSERT_EQ(Data.State(), dsBrowse);
    ASSERT_EQ(Data.Rows().size(), static_cast<size_t>(c.records + (c.post ? 1 : 0)));
    for (size_t i = 0; i < Data.Rows().size(); ++i) {
      const int id = IdOf(Data.Rows()[i]);
      if (fitted.count(id) == 0) continue;  // the new record, never fitted
      EXPECT_EQ(Grid->RowHeights(Grid->FixedRows() + static_cast<int>(i)), fitted[id])
          << "record " << id;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

// --- Copied rows ---------------------------------------------------------------------------------

// A dataset that cannot tell positions: the rows are the buffer, and each copied row is its own
// record, also those above the focused row.
TEST_F(DBGridRecordsFollowed, CopiedRowsAboveTheFocusAreTheirOwnRecords) {
  struct TCase {
    int top, bottom;
  };
  for (const TCase& c : {TCase{2, 5}, TCase{3, 9}}) {
    SCOPED_TRACE("rows " + std::to_string(c.top) + ".." + std::to_string(c.bottom));
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    Fill(10);
    Data.Sequenced = false;
    Grid->SetOptions(Grid->Options() << goRangeSelect);
    Open();
    Data.MoveBy(c.bottom - 1);
    RunScript();
    Grid->SetSelection({1, c.top, 1, c.bottom});
    const int focus = Grid->Row();
    ASSERT_GT(focus, c.top) << "the focus below the selection's first row";
    ASSERT_EQ(CurrentId(), focus);
    Grid->CopyToClipboard();
    String expected;
    for (int id = c.top; id <= c.bottom; ++id) expected += IntToStr(id) + u"\r\n";
    EXPECT_EQ(UTF8Encode(Clipboard()->AsText()), UTF8Encode(expected));
    EXPECT_EQ(CurrentId(), focus) << "the current record stays";
    Check();
  }
}

// --- A row the program keeps the focus from --------------------------------------------------------

class DBGridRefusedRow : public DBGridTest {
 public:
  void OpenChecks(bool sequenced, bool refuse) {
    Checks.Sequenced = sequenced;
    for (int id = 1; id <= 3; ++id)
      Checks.AddRow({TDS::Cell(int32_t{id}), TDS::Cell(id * 1.5), TDS::Cell(uint16_t{0})});
    ChecksSource.SetDataSet(&Checks);
    Grid->AutoCreateColumns = false;
    Grid->SetColCount(4);
    const char16_t* fields[] = {u"", u"id", u"amount", u"done"};
    for (int c = 0; c < 4; ++c) Grid->Columns()->Items(c)->SetFieldName(fields[c]);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->EditPostMode = DBAdvGrid::TEditPostMode::epCell;
    Grid->SetShowBooleanFields(true);
    Grid->SetDataSource(&ChecksSource);
    Checks.Open();
    RunScript();
    Grid->OnRowChanging = [refuse](TObject*, int, int, bool& allow) { allow = !refuse; };
    Checks.AfterPost = [this](TDataSet*) { ++Posts; };
  }
  ~DBGridRefusedRow() override {
    Grid->SetDataSource(nullptr);
    Checks.Close();
  }
  // The stored record with the id, as the dataset holds it.
  bool Done(int id) { return Checks.Rows()[id - 1][2].Bytes[0] != 0; }
  double Amount(int id) {
    double value = 0;
    std::memcpy(&value, Checks.Rows()[id - 1][1].Bytes.data(), sizeof value);
    return value;
  }

  TDS Checks{nullptr, {{u"id", ftInteger}, {u"amount", ftFloat}, {u"done", ftBoolean}}};
  TDataSource ChecksSource{nullptr};
  int Posts = 0;
};

TEST_F(DBGridRefusedRow, ACheckBoxClickWritesOnlyIntoTheRecordOfItsRow) {
  for (const bool sequenced : {true, false}) {
    for (const bool refuse : {true, false}) {
      SCOPED_TRACE(std::string(sequenced ? "every record" : "a window") +
                   (refuse ? ", the row change refused" : ", the row change allowed"));
      Grid->SetDataSource(nullptr);
      Checks.Close();
      Checks.ClearRows();
      Posts = 0;
      OpenChecks(sequenced, refuse);
      ASSERT_EQ(Grid->GetCellType(3, 2), TCellType::ctCheckBox);
      const bool toggled = Grid->ToggleCheckBox(3, 2);
      RunScript();
      EXPECT_EQ(toggled, !refuse);
      EXPECT_FALSE(Done(1)) << "the current record";
      EXPECT_EQ(Done(2), !refuse) << "the clicked row's record";
      EXPECT_EQ(Posts, refuse ? 0 : 1);
      EXPECT_EQ(Checks.State(), dsBrowse);
      EXPECT_EQ(Checks.FieldByName(u"id")->AsInteger(), refuse ? 1 : 2);
    }
  }
}

TEST_F(DBGridRefusedRow, APasteWritesOnlyIntoTheRecordOfItsRow) {
  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "the row change refused" : "the row change allowed");
    Grid->SetDataSource(nullptr);
    Checks.Close();
    Checks.ClearRows();
    Posts = 0;
    OpenChecks(true, refuse);
    Grid->PasteCellText(2, 2, u"9.5");
    RunScript();
    EXPECT_DOUBLE_EQ(Amount(1), 1.5) << "the current record";
    EXPECT_DOUBLE_EQ(Amount(2), refuse ? 3.0 : 9.5) << "the pasted row's record";
    EXPECT_EQ(Posts, refuse ? 0 : 1);
    EXPECT_EQ(Checks.State(), dsBrowse);
  }
}

// --- Lookup lists --------------------------------------------------------------------------------

// The lookup dataset may be shown by other controls on the form: filling the grid's list leaves
// it on the record it was on.
TEST_F(DBGridRecordsFollowed, FillingALookupListKeepsTheLookupRecord) {
  TDS titles{nullptr, {{u"code", ftInteger}, {u"title", ftWideString, 20}}};
  for (int code : {2, 4, 6})
    titles.AddRow({TDS::Cell(int32_t{code}), TDS::WideText(u"наслов " + IntToStr(code))});
  titles.Open();
  titles.Next();
  ASSERT_EQ(titles.FieldByName(u"code")->AsInteger(), 4);
  OpenWithFooter(3, true);
  TWideStringField lookup(nullptr);
  lookup.SetFieldName(u"title");
  lookup.SetLookupDataSet(&titles);
  lookup.SetLookupKeyFields(u"code");
  lookup.SetLookupResultField(u"title");
  TStringList list;
  Grid->FillLookupList(&lookup, &list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(2), u"наслов 6");
  EXPECT_EQ(titles.FieldByName(u"code")->AsInteger(), 4) << "the lookup's own record";
  EXPECT_FALSE(titles.Eof());
  titles.Close();
}

}  // namespace
}  // namespace dbgridtest
