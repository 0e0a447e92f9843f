// The data-bound grid's commit of an edit over the scripted dataset: the program's own
// validation, assigned through the string grid, runs first and may correct or refuse the value,
// and the field is written and posted whatever the program assigned, the record going into edit
// once and posted once; the editor's keys reach the
// grid's key hooks (Up at the top of a non-sequenced grid with AlwaysEdit scrolls one record).
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

String CommitStoredName(const TDS::TRow& row) {
  return String(reinterpret_cast<const char16_t*>(row[1].Bytes.data()));
}

class DBGridCommit : public DBGridTest {
 public:
  ~DBGridCommit() override { Grid->TZozIvozedOrer::OnCellValidate = nullptr; }
  bool EditorShown() {
    return Grid->EditorMode() && Grid->InplaceEditor() && Grid->InplaceEditor()->Visible();
  }
};

TEST_F(DBGridCommit, AProgramsValidationThroughTheStringGridRunsFirstAndPostingStays) {
  struct TCase {
    const char* name;
    DBAdvGrid::TEditPostMode mode;
    std::vector<uint16_t> keys;
    std::vector<TRecordEditPhase> phases;  // the record's phase after each key
  };
  const TCase cases[] = {
      {"cell by cell", DBAdvGrid::TEditPostMode::epCell, {VK_RETURN},
       {TRecordEditPhase::rpBrowsing}},
      {"row by row", DBAdvGrid::TEditPostMode::epRow, {VK_RETURN, VK_DOWN},
       {TRecordEditPhase::rpWritten, TRecordEditPhase::rpBrowsing}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Data.Close();
    Data.ClearRows();
    OpenEditable(5, c.mode, true);
    std::vector<String> seen;
    // Assigned through the string grid, as a program holding the grid by its base would.
    TZozIvozedOrer* base = Grid;
    base->OnCellValidate = [&seen](TObject*, int, int, String& value, bool&) {
      seen.push_back(value);
      value += u" (проверено)";
    };
    int edits = 0, posts = 0;
    Data.BeforeEdit = [&edits](TDataSet*) { ++edits; };
    Data.BeforePost = [&posts](TDataSet*) { ++posts; };
    TypeInto(u"Ђорђе");
    EXPECT_EQ(Grid->RecordPhase(), TRecordEditPhase::rpEditing);
    for (size_t k = 0; k < c.keys.size(); ++k) {
      Press(c.keys[k]);
      EXPECT_EQ(Grid->RecordPhase(), c.phases[k]) << "after key " << k;
    }
    Data.BeforeEdit = nullptr;
    Data.BeforePost = nullptr;
    EXPECT_EQ(edits, 1) << "the record goes into edit once for the whole edit";
    EXPECT_EQ(posts, 1) << "and is posted once";
    EXPECT_EQ(seen, std::vector<String>{u"Ђорђе"});
    EXPECT_EQ(Data.State(), dsBrowse);
    EXPECT_EQ(CommitStoredName(Data.Rows()[0]), u"Ђорђе (проверено)")
        << "the program's correction is what the field stores";
    base->OnCellValidate = nullptr;
    Grid->SetDataSource(nullptr);
    Grid->SetDataSource(&Source);
  }
}

TEST_F(DBGridCommit, AValueTheProgramRefusesNeverReachesTheField) {
  OpenEditable(5, DBAdvGrid::TEditPostMode::epCell, true);
  TZozIvozedOrer* base = Grid;
  base->OnCellValidate = [](TObject*, int, int, String&, bool& valid) { valid = false; };
  TypeInto(u"Одбијено");
  Press(VK_RETURN);
  EXPECT_TRUE(EditorShown()) << "the refused value stays in its editor";
  EXPECT_EQ(Data.State(), dsEdit) << "the record stays in edit for the reopened editor";
  EXPECT_EQ(Data.FieldByName(u"name")->AsString(), u"Запис 1");
  EXPECT_EQ(CommitStoredName(Data.Rows()[0]), u"Запис 1");
  base->OnCellValidate = nullptr;
  Press(VK_ESCAPE);
  EXPECT_EQ(Data.State(), dsBrowse);
}

TEST_F(DBGridCommit, UpAtTheTopWithAlwaysEditScrollsOneRecordUnderTheEditor) {
  OpenEditable(40, DBAdvGrid::TEditPostMode::epCell, false);
  Grid->Navigation()->SetAlwaysEdit(true);
  Data.MoveBy(20);
  RunScript();
  for (int i = 0; i < 30 && Grid->Row() > Grid->FixedRows(); ++i) Press(VK_UP);
  ASSERT_EQ(Grid->Row(), Grid->FixedRows());
  if (!EditorShown()) Press(VK_F2);
  ASSERT_TRUE(EditorShown());
  const int before = Data.FieldByName(u"id")->AsInteger();
  ASSERT_GT(before, 1);
  Press(VK_UP);
  EXPECT_EQ(Data.FieldByName(u"id")->AsInteger(), before - 1) << "one record up, not two";
  EXPECT_EQ(Grid->Row(), Grid->FixedRows());
  EXPECT_TRUE(EditorShown()) << "the editor stays open on the record that came in";
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"Запис " + IntToStr(before - 1));
  Press(VK_ESCAPE);
}

TEST_F(DBGridCommit, EachTypedKeyIsInTheCellWhileTheRecordGoesIntoEditOnce) {
  OpenEditable(5, DBAdvGrid::TEditPostMode::epCell, true);
  int edits = 0;
  Data.BeforeEdit = [&edits](TDataSet*) { ++edits; };
  const int row = Grid->Row();
  Press(VK_F2);
  ASSERT_TRUE(EditorShown());
  InjectKey(VK_CONTROL, true);
  Key('A');
  InjectKey(VK_CONTROL, false);
  const String typed = u"Ѓурѓа";
  for (size_t n = 1; n <= typed.size(); ++n) {
    SCOPED_TRACE(n);
    Type(typed.substr(n - 1, 1));
    RunScript();
    Step();
    EXPECT_EQ(Grid->Cells(2, row), typed.substr(0, n)) << "the cell follows the key";
    EXPECT_EQ(Data.State(), dsEdit);
    EXPECT_EQ(edits, 1) << "the record went into edit once, with the first key";
  }
  EXPECT_EQ(Data.FieldByName(u"name")->AsString(), u"Запис 1") << "the field waits for the end";
  Press(VK_RETURN);
  Data.BeforeEdit = nullptr;
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(CommitStoredName(Data.Rows()[0]), typed);
}

TEST_F(DBGridCommit, AnEditLeftUnchangedIsValidatedToo) {
  // Out of page mode the grid holds the records' texts, so the value is the cell's own (the
  // fixture's steps check page mode's buffer: this test steps by itself).
  Grid->SetPageMode(false);
  Fill(5);
  Grid->EditPostMode = DBAdvGrid::TEditPostMode::epCell;
  Grid->SetOptions(Grid->Options() << goEditing);
  Open();
  RunScript();
  Grid->SetFocus();
  Grid->SetCol(2);
  RunScript();
  ASSERT_EQ(Grid->Cells(2, Grid->Row()), u"Запис 1");
  std::vector<String> seen;
  TZozIvozedOrer* base = Grid;
  base->OnCellValidate = [&seen](TObject*, int, int, String& value, bool&) {
    seen.push_back(value);
  };
  Key(VK_F2);
  RunScript();
  ASSERT_TRUE(EditorShown());
  Key(VK_RETURN);
  RunScript();
  EXPECT_EQ(seen, std::vector<String>{u"Запис 1"});
  EXPECT_EQ(Data.State(), dsBrowse) << "an unchanged value puts no record into edit";
  advgridtest::CheckGridInvariants(Grid);
  base->OnCellValidate = nullptr;
}

}  // namespace
}  // namespace dbgridtest
