// What the grid keeps of a record stays with that record when the dataset reads its records again
// (a refresh with another user's rows, a delete): the height a row was fitted to, the row's
// disjunct flag and the text of an open editor. The records carry a key field, as the program's
// tables do; the flags and heights follow it, not the row number.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Fields.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

// Record `id` with a name of `lines` lines.
TDS::TRow LinesRow(int id, int lines) {
  String name = u"Запис " + IntToStr(id);
  for (int line = 2; line <= lines; ++line) name += u"\nред " + IntToStr(line);
  return {TDS::Cell(int32_t{id}), TDS::WideText(name), TDS::Cell(id * 1.5)};
}

String NameOf(const TDS::TRow& row) {
  return String(reinterpret_cast<const char16_t*>(row[1].Bytes.data()));
}

class DBGridRecordState : public DBGridTest {
 public:
  // The records, opened with their id as the key.
  void OpenRecords(const std::vector<TDS::TRow>& rows) {
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    for (const TDS::TRow& row : rows) Data.AddRow(row);
    Open();
    Data.FieldByName(u"id")->SetProviderFlags({pfInUpdate, pfInWhere, pfInKey});
    RunScript();
  }
  int RowOfId(int id) {
    for (size_t i = 0; i < Data.Rows().size(); ++i)
      if (IdOf(Data.Rows()[i]) == id) return Grid->FixedRows() + static_cast<int>(i);
    return -1;
  }
  int CurrentId() { return Data.FieldByName(u"id")->AsInteger(); }
  // Another user's records, brought by a refresh.
  void RefreshWith(const std::vector<TDS::TRow>& rows) {
    Data.SetRefreshRows(rows);
    Data.Refresh();
    RunScript();
  }
};

// --- Fitted heights ------------------------------------------------------------------------------

TEST_F(DBGridRecordState, FittedHeightsStayWithTheirRecords) {
  struct TCase {
    const char* name;
    std::function<void(DBGridRecordState&)> change;
  };
  const TCase cases[] = {
      {"the first record deleted by the program",
       [](DBGridRecordState& t) {
         t.Data.First();
         t.Data.Delete();
       }},
      {"the first record deleted by the Delete key",
       [](DBGridRecordState& t) {
         t.Grid->Navigation()->SetAllowDeleteRow(true);
         t.Grid->SetFocus();
         t.RunScript();
         t.Data.First();
         t.RunScript();
         t.Key(VK_DELETE);
       }},
      {"a refresh brings a record above and drops one below",
       [](DBGridRecordState& t) {
         std::vector<TDS::TRow> rows = t.Data.Rows();
         rows.insert(rows.begin(), LinesRow(-1, 1));
         rows.erase(rows.begin() + 6);
         t.RefreshWith(rows);
       }},
      {"a refresh with the same count, one record in and one out",
       [](DBGridRecordState& t) {
         std::vector<TDS::TRow> rows = t.Data.Rows();
         rows.erase(rows.begin() + 1);
         rows.insert(rows.begin(), LinesRow(-2, 2));
         t.RefreshWith(rows);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Record 2 of three lines, record 5 of two, the others of one.
    std::vector<TDS::TRow> rows;
    for (int id = 1; id <= 12; ++id) rows.push_back(LinesRow(id, id == 2 ? 3 : id == 5 ? 2 : 1));
    OpenRecords(rows);
    Grid->AutoSizeRows(false, 4);
    RunScript();
    std::map<int, int> fitted;  // by lines
    for (int id : {1, 2, 5}) fitted[id == 2 ? 3 : id == 5 ? 2 : 1] = Grid->RowHeights(RowOfId(id));
    ASSERT_LT(fitted[1], fitted[2]);
    ASSERT_LT(fitted[2], fitted[3]);
    c.change(*this);
    RunScript();
    Check();
    for (const TDS::TRow& row : Data.Rows()) {
      const int id = IdOf(row);
      int lines = 1;
      for (char16_t ch : NameOf(row)) lines += ch == u'\n';
      const int expected = id < 0 && lines > 1 ? Grid->DefaultRowHeight() : fitted[lines];
      // A record the grid never fitted has the default height.
      EXPECT_EQ(Grid->RowHeights(RowOfId(id)), id < 0 ? Grid->DefaultRowHeight() : expected)
          << "record " << id << " on row " << RowOfId(id);
    }
    if (::testing::Test::HasFailure()) return;
  }
}

// --- Disjunct row flags --------------------------------------------------------------------------

TEST_F(DBGridRecordState, RowFlagsStayWithTheirRecordsThroughARefresh) {
  struct TCase {
    const char* name;
    std::function<void(std::vector<TDS::TRow>&)> change;
  };
  const TCase cases[] = {
      {"a record above", [](std::vector<TDS::TRow>& rows) { rows.insert(rows.begin(), NumberedRow(0)); }},
      {"the record above gone", [](std::vector<TDS::TRow>& rows) { rows.erase(rows.begin() + 1); }},
      {"the same records", [](std::vector<TDS::TRow>&) {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TDS::TRow> rows;
    for (int id = 1; id <= 10; ++id) rows.push_back(NumberedRow(id));
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->SetOptions(Grid->Options() << goRowSelect);
    OpenRecords(rows);
    Data.First();
    RunScript();
    Grid->SetRowSelect(RowOfId(3), true);
    Grid->SetRowSelect(RowOfId(5), true);
    std::vector<TDS::TRow> refreshed = Data.Rows();
    c.change(refreshed);
    RefreshWith(refreshed);
    Check();
    std::set<int> flagged;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
      if (Grid->GetRowSelect(r)) flagged.insert(IdOf(Data.Rows()[static_cast<size_t>(r - Grid->FixedRows())]));
    EXPECT_EQ(flagged, (std::set<int>{3, 5})) << "the flagged records, current " << CurrentId();
    // Copying the flagged rows copies those records.
    Grid->CopyToClipboard();
    const String copied = Clipboard()->AsText();
    EXPECT_NE(copied.find(u"Запис 3"), String::npos) << UTF8Encode(copied);
    EXPECT_NE(copied.find(u"Запис 5"), String::npos) << UTF8Encode(copied);
    EXPECT_EQ(copied.find(u"Запис 4"), String::npos) << UTF8Encode(copied);
    if (::testing::Test::HasFailure()) return;
  }
}

// --- An open editor --------------------------------------------------------------------------------

// A refresh while the editor is open on a record: the editor shows the current record's text
// afterwards, and what is typed then goes into that record, not into the one the editor had.
TEST_F(DBGridRecordState, ARefreshUnderAnOpenEditorReloadsItForTheCurrentRecord) {
  for (const DBAdvGrid::TEditPostMode mode :
       {DBAdvGrid::TEditPostMode::epCell, DBAdvGrid::TEditPostMode::epRow}) {
    SCOPED_TRACE(mode == DBAdvGrid::TEditPostMode::epCell ? "cell by cell" : "row by row");
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    OpenEditable(10, mode, true);
    Data.FieldByName(u"id")->SetProviderFlags({pfInUpdate, pfInWhere, pfInKey});
    Data.MoveBy(4);
    RunScript();
    ASSERT_EQ(CurrentId(), 5);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    // Another user adds a record above and renames record 5.
    std::vector<TDS::TRow> rows = Data.Rows();
    rows[4][1] = TDS::WideText(u"Друг 5");
    rows.insert(rows.begin(), NumberedRow(0));
    RefreshWith(rows);
    const int current = CurrentId();
    const String stored = Data.FieldByName(u"name")->AsString();
    if (Grid->EditorMode()) {
      EXPECT_EQ(UTF8Encode(Grid->InplaceEditor()->Text()), UTF8Encode(stored))
          << "the editor shows record " << current;
    }
    Press(VK_F2);
    Key(VK_END);
    Type(u"X");
    Press(VK_RETURN);
    if (Data.State() != dsBrowse) Data.Post();
    RunScript();
    for (const TDS::TRow& row : Data.Rows()) {
      const int id = IdOf(row);
      const String expected = id == current ? stored + u"X"
                              : id == 5    ? String(u"Друг 5")
                                           : u"Запис " + IntToStr(id);
      EXPECT_EQ(UTF8Encode(NameOf(row)), UTF8Encode(expected)) << "record " << id;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace dbgridtest
