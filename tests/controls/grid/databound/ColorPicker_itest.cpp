// The data-bound grid's colour picker over a number column on the server: it opens on the colour
// the field holds, and closed without a choice it stores nothing and posts nothing, cell by cell
// and row by row. A chosen colour is stored as its number; a number typed into a plain column
// showing the same field is stored as typed. Checked on the table.
#include <gtest/gtest.h>

#include <vector>

#include "controls/grid/editing/Editors.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBGridServerSupport.h"

namespace {

using DBAdvGrid::TEditPostMode;

constexpr int kPickerCol = 2;
constexpr int kPlainCol = 3;

// The query's text is set as each test makes its table.
class DBGridColorPicker : public dbgridtest::DBGridServerTest {
 public:
  DBGridColorPicker() : DBGridServerTest(u"", 500, 300, 460, 23 * 6) {
    Grid->AutoCreateColumns = false;
    Grid->AutoRemoveColumns = false;
    Grid->SetColCount(4);
    // The colour shown twice: once with the picker, once as a plain number.
    const char16_t* fields[] = {u"", u"name", u"color", u"color"};
    for (int c = 0; c < 4; ++c) Grid->Columns()->Items(c)->SetFieldName(fields[c]);
    Grid->Columns()->Items(kPickerCol)->SetEditor(TEditorType::edColorPickerDropDown);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Form->Show();
    Grid->SetDataSource(&Source);
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
    Query.BeforePost = [this](TDataSet*) { ++Posts; };
  }
  ~DBGridColorPicker() override {
    Application->OnException = nullptr;
    Grid->SetDataSource(nullptr);
    Query.Close();
    Other.Exec(u"DROP TABLE IF EXISTS dbcolor_rows");
  }

  // The table afresh, the first record's colour 255, the grid on that record in the column.
  void OpenOn(TEditPostMode mode, int col) {
    Query.Close();
    RunScript();
    Other.Exec(u"DROP TABLE IF EXISTS dbcolor_rows");
    Other.Exec(u"CREATE TABLE dbcolor_rows (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40), "
               u"color INT) CHARACTER SET utf8mb4");
    Other.Exec(u"INSERT INTO dbcolor_rows (name, color) VALUES ('Црвена', 255), ('Сина', 16711680)");
    Query.SetSQLText(u"SELECT id, name, color FROM dbcolor_rows ORDER BY id");
    Grid->EditPostMode = mode;
    Query.Open();
    RunScript();
    Grid->SetFocus();
    Grid->SetRow(1);
    Grid->SetCol(col);
    RunScript();
    Errors.clear();
    Posts = 0;
  }
  void Press(uint16_t key) {
    Key(key);
    RunScript();
  }
  // Row by row the record is posted when the person moves to another row.
  void LeaveTheRow() {
    Press(VK_DOWN);
    Press(VK_UP);
  }
  String StoredColor() { return Other.One(u"SELECT color FROM dbcolor_rows WHERE id = 1"); }

  std::vector<String> Errors;
  int Posts = 0;
};

struct TPostModeCase {
  const char* name;
  TEditPostMode mode;
};
const TPostModeCase kPostModes[] = {{"cell by cell", TEditPostMode::epCell},
                            {"row by row", TEditPostMode::epRow}};

TEST_F(DBGridColorPicker, APickerClosedWithoutAChoiceLeavesTheStoredColour) {
  for (const TPostModeCase& c : kPostModes) {
    SCOPED_TRACE(c.name);
    OpenOn(c.mode, kPickerCol);
    Press(VK_F2);
    TGridColorDropDown* picker = Grid->GetColorPickerEditor();
    ASSERT_TRUE(picker->Visible()) << "the colour picker is the cell's editor";
    EXPECT_EQ(static_cast<int32_t>(picker->SelectedColor()), 255)
        << "the picker opens on the colour the field holds";
    Press(VK_RETURN);
    LeaveTheRow();
    EXPECT_EQ(StoredColor(), u"255");
    EXPECT_EQ(Posts, 0) << "nothing was posted";
    EXPECT_EQ(Query.FieldByName(u"color")->AsInteger(), 255);
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : UTF8Encode(Errors.front()));
  }
}

TEST_F(DBGridColorPicker, AChosenColourIsStoredAsItsNumber) {
  for (const TPostModeCase& c : kPostModes) {
    SCOPED_TRACE(c.name);
    OpenOn(c.mode, kPickerCol);
    Press(VK_F2);
    TGridColorDropDown* picker = Grid->GetColorPickerEditor();
    ASSERT_TRUE(picker->Visible());
    picker->SetSelectedColor(clLime);
    Press(VK_RETURN);
    LeaveTheRow();
    EXPECT_EQ(StoredColor(), IntToStr(static_cast<int32_t>(clLime)));
    EXPECT_EQ(Posts, 1) << "the record is posted once";
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : UTF8Encode(Errors.front()));
  }
}

// The picker's rule belongs to its column: the plain column of the same field stores what is
// typed, also after the picker was used.
TEST_F(DBGridColorPicker, ANumberTypedInAPlainColumnOfTheSameFieldIsStoredAsTyped) {
  for (const TPostModeCase& c : kPostModes) {
    SCOPED_TRACE(c.name);
    OpenOn(c.mode, kPlainCol);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    Grid->InplaceEditor()->SelectAll();
    Type(u"77");
    RunScript();
    Press(VK_RETURN);
    LeaveTheRow();
    EXPECT_EQ(StoredColor(), u"77");
    EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : UTF8Encode(Errors.front()));
  }
}

}  // namespace
