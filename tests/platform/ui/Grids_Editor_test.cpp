/*
 * Drives a string grid's in-place editor with synthetic keys, clicks and clipboard commands, and
 * checks when it opens, what it shows and when its text reaches the cell. The fixture turns
 * editing on, makes column 2, row 3 the current cell and records what the grid reports through
 * OnSetEditText. A test plays its input with Run, then compares the editor, the cell's text and
 * that record, so a missing store and a surplus one both show. The last test makes its own grid to
 * check the order in which grid and editor are destroyed.
 */
#include <gtest/gtest.h>

#include "platform/ui/Clipbrd.h"
#include "tests/platform/ui/GridTestSupport.h"

namespace {

using gridtest::TGridTest;

class GridEditorTest : public TGridTest {
 public:
  GridEditorTest() {
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnSetEditText = [this](TObject*, int col, int row, const String& value) {
      // Every report is kept with its cell, so a test can tell one store from two and a store to
      // the wrong cell from the right one.
      Written.push_back({col, row, value});
    };
    Grid->FocusCell(2, 3, true);
  }
  struct TWrite {
    int Col;
    int Row;
    String Value;
    // Lets whole lists of writes be compared in one expectation.
    bool operator==(const TWrite&) const = default;
  };
  bool EditorShows() {
    // The pointer is null until the grid has made its editor; after that the editor may exist but
    // be hidden, so both are checked.
    TInplaceEdit* edit = Grid->InplaceEditor();
    return edit && edit->Visible();
  }
  std::vector<TWrite> Written;
};

TEST_F(GridEditorTest, F2ShowsTheCellTextAndEnterWritesTheEditBack) {
  Run([] { Key(VK_F2); });
  ASSERT_TRUE(EditorShows());
  TInplaceEdit* edit = Grid->InplaceEditor();
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(edit->Text(), u"к2:3");
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->BoundsRect(), Grid->CellRect(2, 3));
  EXPECT_EQ(edit->Grid(), Grid);

  Run([] {
    // F2 selects the cell's text, so End is needed for the typing to be added rather than to
    // replace it.
    Key(VK_END);
    Type(u" љубов");
    Key(VK_RETURN);
  });
  EXPECT_FALSE(EditorShows());
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(Grid->Cells(2, 3), u"к2:3 љубов");
  // Exactly one write with the finished text: the typing itself is not reported letter by letter.
  EXPECT_EQ(Written, (std::vector<TWrite>{{2, 3, u"к2:3 љубов"}}));

  // Enter again opens the editor on the same cell.
  Run([] { Key(VK_RETURN); });
  EXPECT_TRUE(EditorShows());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"к2:3 љубов");
}

TEST_F(GridEditorTest, EscapePutsBackTheTextTheEditBeganWith) {
  Run([] {
    Key(VK_F2);
    Type(u"ново");
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(EditorShows());
  EXPECT_EQ(Grid->Cells(2, 3), u"к2:3");
  // No report at all means Escape did not store and then undo, it never stored.
  EXPECT_TRUE(Written.empty());

  // With an editor that always shows, Escape restores the text and the editor stays.
  Grid->SetOptions(Grid->Options() << goAlwaysShowEditor);
  Run([] {
    Type(u"ж");
    Key(VK_ESCAPE);
  });
  EXPECT_TRUE(EditorShows());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"к2:3");
  EXPECT_EQ(Grid->Cells(2, 3), u"к2:3");
}

TEST_F(GridEditorTest, ATypedCharacterOpensTheEditorWithItselfAndArrowsLeaveTheCell) {
  // No F2 here: the letter both opens the editor and replaces the cell's old text.
  Run([] { Type(u"Ш"); });
  ASSERT_TRUE(EditorShows());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"Ш");
  Run([] {
    Type(u"ума");
    Key(VK_DOWN);  // the grid's key: the edit is kept and the current cell moves
  });
  EXPECT_FALSE(EditorShows());
  EXPECT_EQ(Grid->Cells(2, 3), u"Шума");
  EXPECT_EQ(Current(), (TGridCoord{2, 4}));

  // Left and Right stay in the editor: they move the caret.
  Run([] {
    Key(VK_F2);
    // Home and Right put the caret after the first letter, so the mark lands inside the text and
    // gives "к!2:4". Had Right moved the current cell, the text would have been left alone.
    Key(VK_HOME);
    Key(VK_RIGHT);
    Type(u"!");
    Key(VK_RETURN);
  });
  EXPECT_EQ(Grid->Cells(2, 4), u"к!2:4");
}

TEST_F(GridEditorTest, TabAndPageKeysMoveTheEditWithGoTabsAndAlwaysShowEditor) {
  // Tab goes from (2,3) to (3,3). Page Down then moves by the 8 rows that show whole, from 3 to
  // 11, and the editor follows each time.
  Grid->SetOptions(Grid->Options() << goTabs << goAlwaysShowEditor);
  ASSERT_TRUE(EditorShows());
  Run([] {
    Type(u"а");
    Key(VK_TAB);
    Type(u"б");
    Key(VK_NEXT);
  });
  EXPECT_EQ(Grid->Cells(2, 3), u"а");
  EXPECT_EQ(Grid->Cells(3, 3), u"б");
  EXPECT_EQ(Current(), (TGridCoord{3, 11}));
  ASSERT_TRUE(EditorShows());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"к3:11");
  EXPECT_EQ(Grid->InplaceEditor()->BoundsRect(), Grid->CellRect(3, 11));
}

TEST_F(GridEditorTest, NoEditorWithRowSelectOrWithoutGoEditingAndAReadOnlyCellTakesNoKeys) {
  Grid->SetOptions(Grid->Options() << goRowSelect);
  Run([] {
    Key(VK_F2);
    Type(u"x");
  });
  EXPECT_FALSE(EditorShows());

  // Row selection is taken away again along with editing, so this round tests the missing
  // goEditing alone.
  Grid->SetOptions(Grid->Options() >> goRowSelect >> goEditing);
  Run([] {
    Key(VK_F2);
    Type(u"x");
  });
  EXPECT_FALSE(EditorShows());
  EXPECT_EQ(Grid->Cells(2, 3), u"к2:3");

  Grid->SetOptions(Grid->Options() << goEditing);
  // From here CanEditModify answers false, so each of the keys below that would change text has to
  // be refused.
  Grid->ReadOnly = true;
  Run([] {
    Key(VK_F2);
    Type(u"xyz");
    Key(VK_BACK);
    Key(VK_DELETE);
    Key(VK_RETURN);
  });
  EXPECT_EQ(Grid->Cells(2, 3), u"к2:3");
  EXPECT_TRUE(Written.empty());
}

TEST_F(GridEditorTest, ASecondClickOnTheCurrentCellOpensTheEditor) {
  // The two clicks are played in separate runs, so the first can be seen to move the current cell
  // without opening the editor.
  Run([&] { ClickAt(AtCell(4, 4)); });
  EXPECT_EQ(Current(), (TGridCoord{4, 4}));
  EXPECT_FALSE(EditorShows());
  Run([&] { ClickAt(AtCell(4, 4)); });
  ASSERT_TRUE(EditorShows());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"к4:4");

  // A click elsewhere ends the edit, keeping its text, and moves the current cell.
  Run([&] {
    Key(VK_END);
    Type(u"+");
  });
  Run([&] { ClickAt(AtCell(1, 2)); });
  EXPECT_FALSE(EditorShows());
  EXPECT_EQ(Grid->Cells(4, 4), u"к4:4+");
  EXPECT_EQ(Current(), (TGridCoord{1, 2}));
}

}  // namespace

namespace {

TEST_F(GridEditorTest, TheTypedTextIsKeptWhenTheFocusLeavesForAnotherControl) {
  auto* other = new uitest::TTestEdit(Form);
  other->SetParent(Form);
  other->SetBounds(350, 10, 120, 21);
  Run([] {
    Key(VK_F2);
    Type(u"Скопје");
  });
  ASSERT_TRUE(EditorShows());
  Run([&] { Click(other); });
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Grid->Cells(2, 3), u"Скопје");
  // A single entry shows that the loss of focus stored the text once.
  EXPECT_EQ(Written, (std::vector<TWrite>{{2, 3, u"Скопје"}}));
}

}  // namespace

namespace {

TEST_F(GridEditorTest, PasteAndUndoWorkInTheEditorAndARefusedCellTakesNoPaste) {
  Clipboard()->SetAsText(u"Охрид");
  Run([] {
    Key(VK_F2);
    // The paste replaces the selected text, so the editor holds the clipboard's word alone, and
    // one undo brings the whole old text back.
    WithKey(VK_CONTROL, 'V');
  });
  ASSERT_TRUE(EditorShows());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"Охрид");
  Run([] { WithKey(VK_CONTROL, 'Z'); });
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"к2:3");
  Run([] { WithKey(VK_CONTROL, 'C'); });  // copying changes nothing, whatever the cell allows
  EXPECT_EQ(Clipboard()->AsText(), u"к2:3");
  Run([] { Key(VK_RETURN); });
  EXPECT_EQ(Grid->Cells(2, 3), u"к2:3");

  // Enter above may have reported a store, so the record is emptied before the read-only round.
  Written.clear();
  Grid->ReadOnly = true;
  Run([] {
    Key(VK_F2);
    WithKey(VK_CONTROL, 'V');
    // Cut is tried as well as paste, since it too would change the text.
    WithKey(VK_CONTROL, 'X');
    Key(VK_RETURN);
  });
  EXPECT_EQ(Grid->Cells(2, 3), u"к2:3");
  EXPECT_TRUE(Written.empty());
}

// A grid that frees its components in its own destructor frees its editor first: the grid's
// base part must not touch it afterwards (AddressSanitizer sees the write otherwise).
class TSelfCleaningGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  ~TSelfCleaningGrid() override { DestroyComponents(); }
};

TEST_F(GridEditorTest, AGridFreeingItsEditorFirstIsDestroyedCleanly) {
  // Taken before the grid exists; the same count afterwards shows that the grid left its owner's
  // list when it was deleted.
  const int before = Form->ComponentCount();
  auto* grid = new TSelfCleaningGrid(Form);
  grid->SetParent(Form);
  grid->SetOptions(grid->Options() << goEditing);
  grid->SetFocus();
  // Opens the editor directly, without any input, so there is one to be freed by the grid's
  // destructor.
  grid->SetEditorMode(true);
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->Grid(), grid);
  delete grid;
  EXPECT_EQ(Form->ComponentCount(), before);
}

}  // namespace
