// An open editor and its cell's size: a special editor moves and sizes with its cell when a
// column changes width, keeping the fit it opened with; the default editor left open on a cell
// that has become a check box goes when a column or row changes size.
#include <string>

#include "controls/grid/editing/Editors.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class EditorFollowsCell : public TAdvGridTest {
 public:
  EditorFollowsCell() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) { type = CellType; };
    Grid->SetFocus();
  }
  ~EditorFollowsCell() override { Grid->OnGetEditorType = nullptr; }
  void Press(uint16_t key) {
    Script().Then([key] { Key(key); });
    RunScript();
    Check();
  }
  void ClickCell(int c, int r) {
    const TPoint screen = Grid->ClientToScreen(CenterOf(Grid->CellRect(c, r)));
    Script().Then([screen] { ClickAt(screen); });
    RunScript();
    Check();
  }
  // How far each edge of the control stands from the same edge of the cell.
  static std::string Fit(TControl* control, const TRect& cell) {
    return std::to_string(control->Left() - cell.Left) + "," +
           std::to_string(control->Top() - cell.Top) + "," +
           std::to_string(control->Left() + control->Width() - cell.Right) + "," +
           std::to_string(control->Top() + control->Height() - cell.Bottom);
  }

  TEditorType CellType = TEditorType::edNormal;
};

// Each editor opens on cell (2, 3); the column left of it widens, then its own column narrows.
// The editor follows both times and keeps its own fit: a button one pixel over the cell's lines,
// a wide edit inset like the text, the others on the cell.
TEST_F(EditorFollowsCell, SpecialEditorsMoveAndSizeWithTheirCellsColumn) {
  struct TCase {
    const char* Name;
    TEditorType Type;
  };
  const TCase cases[] = {
      {"spin", TEditorType::edSpinEdit},
      {"combo", TEditorType::edComboEdit},
      {"edit button", TEditorType::edEditBtn},
      {"unit edit button", TEditorType::edUnitEditBtn},
      {"button", TEditorType::edButton},
      {"date picker", TEditorType::edDateEdit},
      {"wide edit", TEditorType::edUniEdit},
      {"wide combo", TEditorType::edUniComboList},
      {"memo drop-down", TEditorType::edMemoDropDown},
      {"calculator drop-down", TEditorType::edCalculatorDropDown},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetColWidths(1, 64);
    Grid->SetColWidths(2, 120);
    CellType = c.Type;
    Grid->FocusCell(2, 3);
    Press(VK_F2);
    TWinControl* editor = Grid->EditState().ActiveEditorControl;
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    const std::string fit = Fit(editor, Grid->CellRect(2, 3));
    const int left = editor->Left();

    Grid->SetColWidths(1, 94);
    RunScript();
    EXPECT_EQ(editor->Left(), left + 30) << "the editor moved with its cell";
    EXPECT_EQ(Fit(editor, Grid->CellRect(2, 3)), fit);

    Grid->SetColWidths(2, 80);
    RunScript();
    EXPECT_EQ(Fit(editor, Grid->CellRect(2, 3)), fit) << "the editor narrowed with its cell";
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(Grid->EditState().EditActive()) << "the edit goes on";
    Check();
    // Apart from the last case's click, so that the two make no double click.
    Script().AdvanceBy(1000);
    ClickCell(4, 5);
    EXPECT_FALSE(editor->Visible());
  }
}

// The spin editor takes the focused cell's rectangle itself after the change, as it would had it
// opened there; an editor closed before the change stays where it was put away.
TEST_F(EditorFollowsCell, TheSpinTakesTheNewCellRectangleAndAClosedEditorStaysPut) {
  CellType = TEditorType::edSpinEdit;
  Grid->FocusCell(3, 2);
  Press(VK_F2);
  TWinControl* spin = Grid->EditState().ActiveEditorControl;
  ASSERT_NE(spin, nullptr);
  Grid->SetColWidths(2, Grid->ColWidths(2) + 17);
  Grid->SetColWidths(3, 50);
  RunScript();
  EXPECT_EQ(Fit(spin, Grid->CellRect(3, 2)), "0,0,-1,-1");

  Press(VK_ESCAPE);
  ASSERT_FALSE(spin->Visible());
  const std::string putAway = Fit(spin, TRect{});
  CellType = TEditorType::edNormal;
  Grid->FocusCell(3, 4);
  Press(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  Grid->SetColWidths(2, Grid->ColWidths(2) + 9);
  RunScript();
  EXPECT_EQ(Fit(spin, TRect{}), putAway) << "only the editor of the open edit follows";
  EXPECT_FALSE(spin->Visible());
  Check();
}

// The default editor was open when the program put a check box into its cell: the next change
// of a column's width or a row's height takes the editor down, as a scroll does.
TEST_F(EditorFollowsCell, TheDefaultEditorOverACheckBoxGoesWithASizeChange) {
  struct TCase {
    const char* Name;
    bool Column;
  };
  const TCase cases[] = {{"a column's width", true}, {"a row's height", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->FocusCell(2, 3);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    Grid->AddCheckBox(2, 3, false, false);
    ASSERT_TRUE(Grid->EditorMode());
    if (c.Column)
      Grid->SetColWidths(1, Grid->ColWidths(1) + 12);
    else
      Grid->SetRowHeights(1, Grid->RowHeights(1) + 6);
    RunScript();
    EXPECT_FALSE(Grid->EditorMode());
    Check();
    Grid->RemoveCheckBox(2, 3);
  }
  // Without a check box the default editor stays open through the change.
  Grid->FocusCell(2, 4);
  Press(VK_F2);
  Grid->SetColWidths(1, Grid->ColWidths(1) + 12);
  Grid->SetRowHeights(1, Grid->RowHeights(1) + 6);
  RunScript();
  EXPECT_TRUE(Grid->EditorMode());
  Check();
}

}  // namespace
}  // namespace advgridtest
