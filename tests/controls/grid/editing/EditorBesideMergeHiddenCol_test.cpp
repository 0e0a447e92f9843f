// A special editor on a plain cell to the right of a merged range, with a hidden column left of the
// range: the display column of the focused cell is then the real column of a covered cell of the
// range. The editor must cover its own cell, show its own text and store into it, never the range.
#include <string>

#include "controls/grid/editing/Editors.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

constexpr int kEditedReal = 5;  // shown as display column 4 once real column 2 is hidden

// One case's own grid.
class EditorBesideMerge : public TAdvGridTest {
 public:
  explicit EditorBesideMerge(TEditorType type) : Type(type) {
    Fill(6, 3);
    Grid->SetFixedCols(1);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->MergeCells(3, 1, 2, 1);
    Grid->SetGridCell(3, 1, u"M");
    Grid->SetGridCell(kEditedReal, 1, u"X");
    HideColumn(Grid, 2);
    // Only the edited column has an editor of its own; the event is asked with real columns.
    Grid->OnGetEditorType = [this](TObject*, int realCol, int, TEditorType& type) {
      if (realCol == kEditedReal) type = Type;
    };
    Grid->SetFocus();
  }
  ~EditorBesideMerge() override { Grid->OnGetEditorType = nullptr; }
  void TestBody() override {}

  TEditorType Type;
};

TEST(EditorBesideMergeHiddenCol, TheEditorCoversShowsAndStoresItsOwnCell) {
  struct TCase {
    const char* Name;
    TEditorType Type;
  };
  const TCase cases[] = {
      {"edit with a button", TEditorType::edEditBtn},
      {"combo edit", TEditorType::edComboEdit},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EditorBesideMerge t(c.Type);
    TZozIvozedOrer* grid = t.Grid;
    ASSERT_EQ(grid->GetDisplCol(kEditedReal), 4);
    grid->FocusCell(4, 1);
    grid->ShowInplaceEdit();
    t.RunScript();
    TWinControl* editor = grid->EditState().ActiveEditorControl;
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    TCustomEdit* edit = c.Type == TEditorType::edEditBtn
                            ? static_cast<TCustomEdit*>(grid->GridEditBtn())
                            : nullptr;
    const String shown = edit ? edit->Text() : grid->GridCombo()->Text();
    EXPECT_EQ(shown, u"X");

    // Its own cell's place, to within the pixel an editor's frame may stand over the lines.
    const TRect cell = grid->CellRect(4, 1);
    EXPECT_NEAR(editor->Left(), cell.Left, 1);
    EXPECT_NEAR(editor->Left() + editor->Width(), cell.Right, 2);

    // A column left of it widening moves the open editor along with its cell, no wider.
    const int left = editor->Left(), width = editor->Width();
    grid->SetColWidths(1, grid->ColWidths(1) + 30);
    t.RunScript();
    EXPECT_EQ(editor->Left(), left + 30);
    EXPECT_EQ(editor->Width(), width);
    grid->SetColWidths(1, grid->ColWidths(1) - 30);

    grid->HideInplaceEdit();
    t.RunScript();
    EXPECT_EQ(grid->GetGridCell(kEditedReal, 1), u"X") << "the edited cell";
    EXPECT_EQ(grid->GetGridCell(3, 1), u"M") << "the merged range";
    t.Check();
  }
}

}  // namespace
}  // namespace advgridtest
