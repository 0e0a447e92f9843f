// Editing through the data-bound grid over the scripted dataset, sequenced and not: typed values
// reach their fields and are posted cell by cell or on the row change, the editor follows the
// field's type, check boxes and pastes write fields, and a post that fails keeps the record in
// edit with the typed value, reports once and reopens the editor; Esc then gives the edit up.
// The grid's invariants are checked after every key and click.
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/editing/Editors.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

// Drives the grid with injected keys and direct calls, then compares the dataset's state, the
// current field's value and the stored row. The two helpers here decode the stored row's raw
// bytes, so a value still waiting in the edit is not taken for a stored one. DBGridEditing runs
// each of its tests over a sequenced and a non-sequenced dataset; DBGridEditors points the same
// grid at an eight-field dataset of its own to try editors by field type. Refused posts surface
// through Application->OnException, which the tests collect and count.
String StoredName(const TDS::TRow& row) {
  return String(reinterpret_cast<const char16_t*>(row[1].Bytes.data()));
}

// The bytes are copied rather than cast, because a byte buffer need not be aligned for a double.
// Cell 2 must hold at least sizeof(double) bytes.
double StoredAmount(const TDS::TRow& row) {
  double value = 0;
  std::memcpy(&value, row[2].Bytes.data(), sizeof value);
  return value;
}

// The bool parameter says whether the dataset is sequenced.
class DBGridEditing : public DBGridTest, public ::testing::WithParamInterface<bool> {
 public:
  DBGridEditing() {
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
  }
  // The handler captures this fixture, so it is taken off before Errors is destroyed; left in
  // place, a later exception would write into a dead vector.
  ~DBGridEditing() override { Application->OnException = nullptr; }

  // Hides the base's three-argument version, so a plain call in a test takes its dataset type from
  // the parameter.
  void OpenEditable(int records, DBAdvGrid::TEditPostMode mode) {
    DBGridTest::OpenEditable(records, mode, GetParam());
  }
  // Each flag is checked one way only: set, it requires dsInsert, but an insert with both flags
  // clear passes.
  void Step() override {
    Check();
    EXPECT_FALSE(Grid->Flags().NewRecord.ByNavigation() && Data.State() != dsInsert)
        << "an appended-row flag without an insert";
    EXPECT_FALSE(Grid->Flags().NewRecord.Own() && Data.State() != dsInsert)
        << "an inserted-row flag without an insert";
  }
  // Gives an empty string when there is no editor, so a text comparison fails instead of
  // dereferencing null.
  String EditorText() { return Grid->InplaceEditor() ? Grid->InplaceEditor()->Text() : String(); }

  // Messages in the order they were reported; the size is how tests tell one report from two.
  std::vector<String> Errors;
};

// --- Typing, Enter and row changes ------------------------------------------------------------

struct TTypingCase {
  const char* name;
  DBAdvGrid::TEditPostMode mode;
  int col;
  String typed;
  std::vector<uint16_t> after;  // keys after the typing
  TDataSetState state;          // the dataset's state after them
  // Read only for column 2. The column 3 branch compares with the fixed 12.345, whatever this
  // says.
  bool stored;                  // the typed value reached the stored record 1
};

// The second and third cases differ only by VK_DOWN: after Enter alone the record is still in
// dsEdit and the stored name is the old one, and the move to the next row is what posts it.
const TTypingCase kTypingCases[] = {
    {"cell by cell, Enter posts Cyrillic at once", DBAdvGrid::TEditPostMode::epCell, 2,
     u"Ђорђе Жижић", {VK_RETURN}, dsBrowse, true},
    {"row by row, Enter keeps the record in edit", DBAdvGrid::TEditPostMode::epRow, 2,
     u"Ђорђе Жижић", {VK_RETURN}, dsEdit, false},
    {"row by row, the row change posts", DBAdvGrid::TEditPostMode::epRow, 2, u"Ђорђе Жижић",
     {VK_RETURN, VK_DOWN}, dsBrowse, true},
    {"a float keeps every decimal", DBAdvGrid::TEditPostMode::epCell, 3, u"12.345", {VK_RETURN},
     dsBrowse, true},
};

TEST_P(DBGridEditing, TypedValuesReachTheirFields) {
  for (const TTypingCase& c : kTypingCases) {
    SCOPED_TRACE(c.name);
    // The second case ends with the record in edit and the others change record 1, so every case
    // starts again from a closed dataset and fresh rows.
    Data.Close();
    Data.ClearRows();
    OpenEditable(5, c.mode);
    Grid->SetCol(c.col);
    TypeInto(c.typed);
    EXPECT_EQ(Data.State(), dsEdit) << "opening the editor edits the record";
    for (uint16_t key : c.after) Press(key);
    EXPECT_EQ(Data.State(), c.state);
    const TDS::TRow& stored = Data.Rows()[0];
    if (c.col == 2) {
      // Compares the match itself with the flag, so a case with stored false fails if the typed
      // name reached the row too early.
      EXPECT_EQ(StoredName(stored) == c.typed, c.stored);
    } else {
      EXPECT_DOUBLE_EQ(StoredAmount(stored), 12.345);
    }
    EXPECT_TRUE(Errors.empty());
    Grid->SetDataSource(nullptr);
    Grid->SetDataSource(&Source);
  }
}

// Record 1 holds 10.5, shown as 10.50 under the column's format. If the editor began with the
// display, saving an untouched 12.348 would cut it to 12.35.
TEST_P(DBGridEditing, TheEditorStartsWithTheFieldsTextNotItsDisplay) {
  OpenEditable(3, DBAdvGrid::TEditPostMode::epCell);
  // The column shows two decimals; the editor gets the field's own text.
  Grid->Columns()->Items(3)->SetFloatFormat(u"%.2f");
  Grid->SetCol(3);
  EXPECT_EQ(Shown(3, 1), u"10.50");
  Press(VK_F2);
  EXPECT_EQ(EditorText(), u"10.5");
  Press(VK_ESCAPE);
  EXPECT_EQ(Data.State(), dsBrowse);
}

TEST_P(DBGridEditing, EscInTheEditorOfAnAppendedRecordDropsIt) {
  OpenEditable(4, DBAdvGrid::TEditPostMode::epCell);
  Grid->Navigation()->SetAppendOnArrowDown(true);
  // Down appends only from the last record; from any other it would just move, and the dsInsert
  // check below would stop the test.
  Data.Last();
  RunScript();
  Step();
  Press(VK_DOWN);
  ASSERT_EQ(Data.State(), dsInsert);
  TypeInto(u"нов");
  Press(VK_ESCAPE);
  // A single Esc must both close the editor and cancel the insert, hence dsBrowse and still four
  // rows.
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Data.Rows().size(), 4u);
}

TEST_P(DBGridEditing, DownTypeDownStoresOneAppendedRecord) {
  OpenEditable(4, DBAdvGrid::TEditPostMode::epRow);
  // New records are numbered on, as the server would.
  Data.OnNewRecord = [this](TDataSet*) {
    Data.FieldByName(u"id")->SetAsInteger(static_cast<int32_t>(Data.Rows().size()) + 1);
  };
  Grid->Navigation()->SetAppendOnArrowDown(true);
  Data.Last();
  RunScript();
  Step();
  Press(VK_DOWN);
  ASSERT_EQ(Data.State(), dsInsert);
  TypeInto(u"Нов запис");
  // This Down does two things: the row change posts the typed record as the fifth row, index 4,
  // and the arrow then appends another.
  Press(VK_DOWN);
  ASSERT_EQ(Data.Rows().size(), 5u);
  EXPECT_EQ(StoredName(Data.Rows()[4]), u"Нов запис");
  // The second Down went on to a new empty record; leaving it unchanged stores nothing.
  Press(VK_UP);
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Data.Rows().size(), 5u);
}

// --- A post that fails --------------------------------------------------------------------------

TEST_P(DBGridEditing, AFailedPostKeepsTheEditReportsOnceAndEscCancels) {
  OpenEditable(5, DBAdvGrid::TEditPostMode::epCell);
  // No column is set first: the test counts on the opened grid standing on the name cell of record
  // 1, as the checks on the name field below show.
  TypeInto(u"Одбијено");
  // Arms one failure only, for the post that Enter makes in cell mode.
  Data.FailNextPost(u"Duplicate entry 'Одбијено' for key 'name'");
  Press(VK_RETURN);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], u"Duplicate entry 'Одбијено' for key 'name'");
  EXPECT_EQ(Data.State(), dsEdit) << "the record must not be cancelled silently";
  EXPECT_EQ(Data.FieldByName(u"name")->AsString(), u"Одбијено");
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(EditorText(), u"Одбијено");
  // After the refusal the field and the editor hold the typed text while the stored row keeps the
  // old one.
  EXPECT_EQ(StoredName(Data.Rows()[0]), u"Запис 1");
  // The user gives up: the stored value comes back, nothing more is reported.
  Press(VK_ESCAPE);
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Data.FieldByName(u"name")->AsString(), u"Запис 1");
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_P(DBGridEditing, AFailedPostAfterAFixKeepsTheFixedValueToo) {
  OpenEditable(5, DBAdvGrid::TEditPostMode::epCell);
  TypeInto(u"Прво");
  Data.FailNextPost(u"refused");
  Press(VK_RETURN);
  ASSERT_EQ(Errors.size(), 1u);
  // Typed again in the reopened editor, Enter now stores the new text.
  InjectKey(VK_CONTROL, true);
  // Ctrl+A selects the refused text so that typing replaces it; without it the new text could be
  // joined to the old. Ctrl is released before typing, or the letters would arrive as shortcuts.
  Key('A');
  InjectKey(VK_CONTROL, false);
  Type(u"Друго");
  RunScript();
  Press(VK_RETURN);
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(StoredName(Data.Rows()[0]), u"Друго");
}

TEST_P(DBGridEditing, AFailedPostOfAPasteKeepsThePastedValue) {
  OpenEditable(5, DBAdvGrid::TEditPostMode::epCell);
  // Armed before the move on purpose: leaving an unedited record posts nothing, so the failure is
  // still waiting when the paste posts record 2.
  Data.FailNextPost(u"refused");
  Press(VK_DOWN);
  Grid->PasteCellText(2, Grid->Row(), u"Залепено");
  // The paste is a direct call and not a key, so the invariants are checked by hand here.
  Step();
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Data.State(), dsEdit);
  EXPECT_EQ(Data.FieldByName(u"name")->AsString(), u"Залепено");
  EXPECT_EQ(StoredName(Data.Rows()[1]), u"Запис 2");
  // Without a failure the paste is stored at once.
  Data.Cancel();
  Press(VK_DOWN);
  Grid->PasteCellText(2, Grid->Row(), u"Залепено");
  Step();
  EXPECT_EQ(Data.State(), dsBrowse);
  // The records are numbered from 1 in stored order, so the current id less one is the row's
  // index: id 3 is Rows()[2].
  EXPECT_EQ(StoredName(Data.Rows()[Data.FieldByName(u"id")->AsInteger() - 1]), u"Залепено");
}

TEST_P(DBGridEditing, AReadOnlyDatasetGetsNoEditorAndRefusesPastes) {
  Data.Modifiable = false;
  OpenEditable(3, DBAdvGrid::TEditPostMode::epCell);
  Press(VK_F2);
  // An editor that was never created and one that exists but is hidden both count as no editor.
  EXPECT_TRUE(!Grid->InplaceEditor() || !Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Data.State(), dsBrowse);
  Grid->PasteCellText(2, 1, u"x");
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(StoredName(Data.Rows()[0]), u"Запис 1");
}

TEST_P(DBGridEditing, DeleteWithAllowDeleteRowDeletesTheCurrentRecord) {
  OpenEditable(6, DBAdvGrid::TEditPostMode::epCell);
  Grid->Navigation()->SetAllowDeleteRow(true);
  Press(VK_DOWN);
  Press(VK_DELETE);
  ASSERT_EQ(Data.Rows().size(), 5u);
  // The count alone would not show which record went. Down moved to id 2, so with it deleted the
  // ids are 1, 3, 4, 5, 6 and index 1 holds 3.
  EXPECT_EQ(IdOf(Data.Rows()[1]), 3);
}

INSTANTIATE_TEST_SUITE_P(BothDatasetTypes, DBGridEditing, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // GoogleTest allows no spaces or hyphens in these names, hence
                           // NonSequenced in one word.
                           return info.param ? "Sequenced" : "NonSequenced";
                         });

// --- The editor by field type ------------------------------------------------------------------

class DBGridEditors : public DBGridTest {
 public:
  // Both rows are added before the dataset opens, their cells in the order of the field list of
  // Typed below. Column c then shows fields[c], with column 0 left without a field, so a column
  // number in the tests is also the field's position counted from 1.
  DBGridEditors() {
    Typed.AddRow({TDS::Cell(int32_t{1}), TDS::WideText(u"Ана"), TDS::Text("AB"),
                  TDS::Cell(int32_t{7}), TDS::Cell(2.5), TDS::Null(), TDS::Null(),
                  TDS::Cell(uint16_t{0})});
    Typed.AddRow({TDS::Cell(int32_t{2}), TDS::WideText(u"Бранко"), TDS::Text("CD"),
                  TDS::Cell(int32_t{8}), TDS::Cell(3.5), TDS::Null(), TDS::Null(),
                  TDS::Cell(uint16_t{1})});
    TypedSource.SetDataSet(&Typed);
    // Turned off before the source is attached, so that the columns set by hand here are the ones
    // the tests use.
    Grid->AutoCreateColumns = false;
    Grid->SetColCount(9);
    const char16_t* fields[] = {u"", u"id", u"name", u"code", u"qty", u"amount", u"paid", u"note",
                                u"done"};
    for (int c = 0; c < 9; ++c) Grid->Columns()->Items(c)->SetFieldName(fields[c]);
    TGridOptions options = Grid->Options();
    options.Include(goEditing);
    Grid->SetOptions(options);
    Grid->SetDataSource(&TypedSource);
    Typed.Open();
    RunScript();
  }
  // Typed and its source are destroyed before the base fixture, so the grid lets go of them first.
  ~DBGridEditors() override {
    Grid->SetDataSource(nullptr);
    Typed.Close();
  }
  // Starts from edNormal, which is therefore the answer when the grid suggests nothing. Cancel
  // ends an edit the question may have begun, so the next one starts from dsBrowse; the edit limit
  // set on the way stays for the caller to read.
  TEditorType EditorOf(int ACol) {
    TEditorType editor = TEditorType::edNormal;
    Grid->GetCellEditor(ACol, 1, editor);
    Typed.Cancel();
    return editor;
  }

  TDS Typed{nullptr,
            {{u"id", ftAutoInc},
             {u"name", ftWideString, 12},
             {u"code", ftString, 6},
             {u"qty", ftInteger},
             {u"amount", ftFloat},
             {u"paid", ftDate},
             {u"note", ftMemo},
             {u"done", ftBoolean}}};
  // Declared after Typed, so it is destroyed before the dataset it points to.
  TDataSource TypedSource{nullptr};
};

TEST_F(DBGridEditors, TheEditorFollowsTheFieldTypeAndTheColumn) {
  struct TCase {
    const char* name;
    std::function<void(DBGridEditors&)> setup;
    int col;
    TEditorType editor;
    int limit;  // MaxEditLength after the choice; -1: not checked
  };
  // Setups are not undone, so the order matters: the memo placeholder case must come before the
  // one that shows memos, and the plain cases for columns 2, 4 and 5 before those that make them
  // read-only or give them a spin editor.
  const TCase cases[] = {
      {"an auto-increment field has no editor", nullptr, 1, TEditorType::edNone, -1},
      {"wide text: the limit is the size in characters", nullptr, 2, TEditorType::edNormal, 12},
      {"UTF-8 text: the limit is the size in characters, not bytes", nullptr, 3,
       TEditorType::edNormal, 6},
      {"an integer gets the numeric editor", nullptr, 4, TEditorType::edNumeric, 0},
      {"a float gets the float editor", nullptr, 5, TEditorType::edFloat, 0},
      {"a date gets the date picker", nullptr, 6, TEditorType::edDateEdit, -1},
      {"a memo shown as its placeholder has no editor", nullptr, 7, TEditorType::edNone, -1},
      {"a memo shown as text is edited as text",
       [](DBGridEditors& t) { t.Grid->SetShowMemoFields(true); }, 7, TEditorType::edNormal, -1},
      {"a boolean has no suggestion: the column's editor", nullptr, 8, TEditorType::edNormal, -1},
      {"the column's spin editor over an integer",
       [](DBGridEditors& t) {
         TDBGridColumnItem* item = t.Grid->Columns()->Items(4);
         item->SetEditor(TEditorType::edSpinEdit);
         item->SpinMin = 2;
         item->SpinMax = 9;
       },
       4, TEditorType::edSpinEdit, -1},
      {"a read-only field has no editor",
       [](DBGridEditors& t) { t.Typed.FieldByName(u"name")->SetReadOnly(true); }, 2,
       TEditorType::edNone, -1},
      {"a read-only column has no editor",
       [](DBGridEditors& t) { t.Grid->Columns()->Items(5)->ReadOnly = true; }, 5,
       TEditorType::edNone, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup) c.setup(*this);
    // Clears the limit left by the case before, so that a 12, 6 or 0 read below was set by this
    // choice.
    Grid->SetMaxEditLength(-1);
    EXPECT_EQ(EditorOf(c.col), c.editor);
    if (c.limit >= 0) {
      EXPECT_EQ(Grid->MaxEditLength(), c.limit);
    }
    EXPECT_EQ(Typed.State(), dsBrowse);
  }
  // The column's SpinMin and SpinMax must have been carried to the grid's spin editor. The
  // read-only cases run since then do not use it.
  EXPECT_EQ(Grid->GetSpinEditor()->MinValue, 2);
  EXPECT_EQ(Grid->GetSpinEditor()->MaxValue, 9);
  // A dataset that cannot be modified gives no cell an editor.
  Typed.Modifiable = false;
  // Column 1 is left out because its auto-increment field has no editor in any case.
  for (int c = 2; c <= 8; ++c) EXPECT_EQ(EditorOf(c), TEditorType::edNone) << "column " << c;
}

// The column's own 4 wins over the field's size of 12, while column 3 sets no length and falls
// back to its field's 6. GetEditLimit takes no column, so the cell is selected first.
TEST_F(DBGridEditors, AColumnsEditLengthLimitsTheEditor) {
  Grid->Columns()->Items(2)->EditLength = 4;
  Grid->SetCol(2);
  EditorOf(2);
  EXPECT_EQ(Grid->GetEditLimit(), 4);
  Grid->SetCol(3);
  EditorOf(3);
  EXPECT_EQ(Grid->GetEditLimit(), 6);
}

TEST_F(DBGridEditors, AComboListOverAnIntegerStoresTheChosenEntrysNumber) {
  TDBGridColumnItem* item = Grid->Columns()->Items(4);
  item->SetEditor(TEditorType::edComboList);
  item->UseComboObjectValue = true;
  // The object slot carries the number itself, not a real object. Choosing index 1 must store 20,
  // neither the index nor the caption.
  item->ComboItems()->AddObject(u"десет", reinterpret_cast<TObject*>(intptr_t{10}));
  item->ComboItems()->AddObject(u"двадесет", reinterpret_cast<TObject*>(intptr_t{20}));
  Grid->SetFocus();
  RunScript();
  Grid->SetCol(4);
  Key(VK_F2);
  RunScript();
  ASSERT_EQ(Grid->GridCombo()->Items()->Count(), 2);
  Grid->GridCombo()->SetItemIndex(1);
  Grid->HideInplaceEdit();
  Grid->SetFocus();
  Key(VK_RETURN);
  RunScript();
  Typed.Post();
  EXPECT_EQ(Typed.FieldByName(u"qty")->AsInteger(), 20);
}

// A colour chosen in the picker is stored as its number in a number field and as the picker's
// text in a text field, and the record is posted once: at once cell by cell, on the row change
// (here the test's own post) row by row. Each pass chooses a colour the field does not hold yet.
TEST_F(DBGridEditors, AColourChosenForANumberFieldIsStoredAsItsNumber) {
  Grid->Columns()->Items(3)->SetEditor(TEditorType::edColorPickerDropDown);
  Grid->Columns()->Items(4)->SetEditor(TEditorType::edColorPickerDropDown);
  Grid->SetFocus();
  RunScript();
  int posts = 0;
  // Captures a local, so it is cleared at the end of the test, before the fixture closes the
  // dataset.
  Typed.AfterPost = [&](TDataSet*) { ++posts; };
  struct TCase {
    const char* name;
    DBAdvGrid::TEditPostMode mode;
    int col;
    TColor chosen;
  };
  const TCase cases[] = {
      {"an integer field, cell by cell", DBAdvGrid::TEditPostMode::epCell, 4, clRed},
      {"an integer field, row by row", DBAdvGrid::TEditPostMode::epRow, 4, clBlue},
      {"a text field, cell by cell", DBAdvGrid::TEditPostMode::epCell, 3, clLime},
      {"a text field, row by row", DBAdvGrid::TEditPostMode::epRow, 3, clAqua},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    posts = 0;
    Grid->EditPostMode = c.mode;
    Grid->SetCol(c.col);
    Key(VK_F2);
    RunScript();
    TGridColorDropDown* picker = Grid->GetColorPickerEditor();
    ASSERT_TRUE(picker->Visible()) << "the colour picker is the cell's editor";
    picker->SetSelectedColor(c.chosen);
    // The expected text is asked of the picker, so the test does not fix how a colour is written.
    const String text = picker->GetColorValueText();
    Key(VK_RETURN);
    RunScript();
    // Cell by cell, Enter has already posted and this is skipped; row by row the record is still
    // in edit. Either way the count must come to one.
    if (Typed.State() != dsBrowse) Typed.Post();
    if (c.col == 4) {
      EXPECT_EQ(Typed.FieldByName(u"qty")->AsInteger(), static_cast<int32_t>(c.chosen));
    } else {
      ASSERT_EQ(Typed.FieldByName(u"code")->DataType(), ftString) << "the text-field branch";
      EXPECT_EQ(Typed.FieldByName(u"code")->AsString(), text);
    }
    EXPECT_EQ(posts, 1) << "the record is posted once";
  }
  Typed.AfterPost = nullptr;
}

// The picker opens on the colour the number field holds; closed without a choice it writes and
// posts nothing.
TEST_F(DBGridEditors, APickerClosedWithoutAChoiceLeavesTheFieldAlone) {
  Grid->Columns()->Items(4)->SetEditor(TEditorType::edColorPickerDropDown);
  Grid->SetFocus();
  RunScript();
  int posts = 0;
  // Counts before the post rather than after it, so even an attempt that failed would show.
  Typed.BeforePost = [&](TDataSet*) { ++posts; };
  for (const auto mode : {DBAdvGrid::TEditPostMode::epCell, DBAdvGrid::TEditPostMode::epRow}) {
    SCOPED_TRACE(mode == DBAdvGrid::TEditPostMode::epCell ? "cell by cell" : "row by row");
    Grid->EditPostMode = mode;
    Grid->SetCol(4);
    Key(VK_F2);
    RunScript();
    TGridColorDropDown* picker = Grid->GetColorPickerEditor();
    ASSERT_TRUE(picker->Visible());
    // 7 is the first record's qty.
    EXPECT_EQ(static_cast<int32_t>(picker->SelectedColor()), 7);
    Key(VK_RETURN);
    RunScript();
    Key(VK_DOWN);  // row by row the row change would post
    RunScript();
    Key(VK_UP);
    RunScript();
    // Down and Up have returned to the first record; the second one holds 8, so reading the wrong
    // row would show.
    EXPECT_EQ(Typed.FieldByName(u"qty")->AsInteger(), 7);
    EXPECT_EQ(posts, 0);
  }
  Typed.BeforePost = nullptr;
}

TEST_F(DBGridEditors, BooleanCheckBoxesToggleTheFieldUnlessBrowsingWithoutAutoEdit) {
  Grid->SetShowBooleanFields(true);
  Grid->Invalidate();
  RunScript();
  ASSERT_EQ(Grid->GetCellType(8, 1), TCellType::ctCheckBox);
  // The field starts as 0, so the first toggle makes it true and posts it at once.
  EXPECT_TRUE(Grid->ToggleCheckBox(8, 1));
  EXPECT_EQ(Typed.State(), dsBrowse);
  EXPECT_TRUE(Typed.FieldByName(u"done")->AsBoolean());
  // Without AutoEdit a browsing record is left alone.
  TypedSource.SetAutoEdit(false);
  EXPECT_FALSE(Grid->ToggleCheckBox(8, 1));
  EXPECT_TRUE(Typed.FieldByName(u"done")->AsBoolean());
  // A post that fails keeps the record in edit with the toggled value.
  TypedSource.SetAutoEdit(true);
  std::vector<String> errors;
  Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.Message()); };
  Typed.FailNextPost(u"refused");
  Grid->ToggleCheckBox(8, 1);
  // Taken off right after the one toggle it is meant for, since it captures the local list.
  Application->OnException = nullptr;
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Typed.State(), dsEdit);
  // The stored value was true, so the refused toggle leaves false in the field, still in edit
  // until the Cancel below.
  EXPECT_FALSE(Typed.FieldByName(u"done")->AsBoolean());
  EXPECT_TRUE(Grid->Flags().Edit.RecordModified());
  Typed.Cancel();
}

TEST_F(DBGridEditors, APasteNeverOverwritesAMemoShownAsItsPlaceholder) {
  Typed.First();
  // The rows start with a null note, so text is stored first to give the paste something to lose.
  Typed.Edit();
  Typed.FieldByName(u"note")->SetAsString(u"дуга белешка");
  Typed.Post();
  // Pastes the placeholder's own text, as copying the cell and pasting it back would. Accepted, it
  // would replace the real note with that word.
  Grid->PasteCellText(7, 1, u"(MEMO)");
  EXPECT_EQ(Typed.State(), dsBrowse);
  EXPECT_EQ(Typed.FieldByName(u"note")->AsString(), u"дуга белешка");
  Grid->SetShowMemoFields(true);
  Grid->PasteCellText(7, 1, u"нова");
  EXPECT_EQ(Typed.FieldByName(u"note")->AsString(), u"нова");
}

}  // namespace
}  // namespace dbgridtest
