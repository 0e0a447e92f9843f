// The focus and an open edit around presses and removals: a press on a row header takes the
// focus back from an open editor, and a removal that keeps hidden rows asks the focused cell
// first, so that an open edit is ended and stored before its row moves.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridEditorFocus : public GridInput {
 public:
  GridEditorFocus() { Grid->SetOptions(Grid->Options() + TGridOptions{goEditing}); }
  void OpenEditorWith(int ACol, int ARow, const String& typed) {
    Grid->FocusCell(ACol, ARow);
    Press(VK_F2);
    Press(VK_END);
    TypeText(typed);
  }
};

// A row header pressed while a cell is being edited selects the row and gives the grid the
// focus, as a column header's press does: the keys act on the grid next, also when the editor
// was one of the grid's own controls (a spin edit) rather than the text editor.
TEST(GridHeaderPressFocus, AHeaderPressTakesTheFocusFromTheEditor) {
  struct Case {
    const char* what;
    TEditorType editor;
    bool columnHeader;
  };
  const std::vector<Case> cases = {
      {"row header, text editor", TEditorType::edNormal, false},
      {"row header, spin editor", TEditorType::edSpinEdit, false},
      {"column header, spin editor", TEditorType::edSpinEdit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->SetOptions(g->Options() + TGridOptions{goEditing, goRangeSelect});
    g->MouseActions()->SetRowSelect(!c.columnHeader);
    g->MouseActions()->SetColSelect(c.columnHeader);
    const TEditorType kind = c.editor;
    g->OnGetEditorType = [kind](TObject*, int, int, TEditorType& type) { type = kind; };
    g->FocusCell(2, 3);
    t.Press(VK_F2);
    const bool text = c.editor == TEditorType::edNormal;
    if (text) {
      t.Press(VK_END);
      t.TypeText(u"x");
    }
    ASSERT_NE(GetFocus(), g->Handle()) << "the editor has the focus";
    ASSERT_TRUE(IsChild(g->Handle(), GetFocus()));
    const TPoint header = c.columnHeader ? t.CellPoint(4, 0) : t.CellPoint(0, 5);
    t.MoveTo(header);
    ASSERT_EQ(g->PointerZone(), c.columnHeader ? 1 : 2);
    t.ButtonAt(header, true);
    t.ButtonAt(header, false);
    EXPECT_EQ(GetFocus(), g->Handle());
    EXPECT_FALSE(g->EditState().EditActive());
    if (text) {
      EXPECT_EQ(g->GetGridCell(2, 3), u"c2r3x") << "the edit was stored";
    }
    const TGridRect s = g->Selection();
    if (c.columnHeader) {
      EXPECT_EQ(s.Left, 4);
      EXPECT_EQ(s.Right, 4);
    } else {
      EXPECT_EQ(s.Top, 5);
      EXPECT_EQ(s.Bottom, 5);
    }
    g->OnGetEditorType = nullptr;
  }
}

// A removal with hidden rows asks the focused cell once before the rows go: the open edit ends
// there and its value is stored in its row, which the removal then moves up.
TEST_F(GridEditorFocus, ARemovalKeepingHiddenRowsEndsTheOpenEditFirst) {
  Grid->HideRows(9, 9);
  OpenEditorWith(2, 6, u"x");
  ASSERT_TRUE(Grid->EditorMode());
  std::vector<std::string> asked;
  Grid->OnSelectCell = [&](TObject*, int ACol, int ARow, bool&) {
    asked.push_back(std::to_string(ACol) + "," + std::to_string(ARow));
  };
  Grid->RemoveRowsKeepHidden(3, 1);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "2,6") << "the focused cell is asked before the rows go";
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->GetGridCell(2, 5), u"c2r6x");
  EXPECT_EQ(Grid->GetGridCell(2, 6), u"c2r7");
  advgridtest::CheckGridInvariants(Grid);
}

}  // namespace
}  // namespace advgridinput
