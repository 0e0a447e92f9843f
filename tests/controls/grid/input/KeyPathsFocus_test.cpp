// Every way a key reaches the grid lands where the grid's own key lands: a key pressed in the
// open cell editor, a key a handler of OnKeyDown changed, a move the program refuses, the Delete
// row key beside footers, and the footer rows after a footer's style is switched while shown.
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kLongRows = 40;

// The focused cell lies in the client area, above the footer strip when one is shown.
void ExpectFocusShownAfterKey(GridInput& t) {
  const TRect cell = t.Grid->CellRect(t.Grid->Col(), t.Grid->Row());
  EXPECT_GT(cell.Bottom, cell.Top) << "row " << t.Grid->Row() << " is out of view, top row "
                                   << t.Grid->TopRow();
  const int bottom = t.Grid->FloatingFooter()->Visible() ? t.Grid->FooterPanel()->Top() + 2
                                                         : t.Grid->ClientHeight();
  EXPECT_LE(cell.Bottom, bottom) << "row " << t.Grid->Row() << " lies under the footer strip, top row "
                                 << t.Grid->TopRow();
}

// The surroundings a page key meets.
enum TAround { kDisabledRows, kDisabledRowsAbove, kFloatingFooter, kFixedFooterRow, kFixedCellBelow };

struct TPageCase {
  const char* name;
  TAround around;
  int from;
  bool fromBottom;  // the view scrolled to its end before the key
  uint16_t key;
  bool ctrl;
};

void SetUpAround(GridInputCase& t, const TPageCase& c) {
  t.Grid->SetRowCount(kLongRows);
  t.Fill();
  switch (c.around) {
    case kDisabledRows:
    case kDisabledRowsAbove:
      t.Grid->DisabledRowsSkip = true;
      for (int r = c.around == kDisabledRows ? 8 : 12; r <= (c.around == kDisabledRows ? 20 : 27); ++r)
        t.Grid->SetRowEnabled(r, false);
      break;
    case kFloatingFooter: t.Grid->FloatingFooter()->SetVisible(true); break;
    case kFixedFooterRow: t.Grid->SetFixedFooters(1); break;
    case kFixedCellBelow:
      // The program calls the cell under the focus fixed: an arrow steps over it.
      t.Grid->OnIsFixedCell = [row = c.from + 1](TObject*, int r, int, bool& fixed) { fixed = r == row; };
      break;
  }
  t.RunScript();
  if (c.fromBottom) t.Grid->SetTopRow(kLongRows - t.Grid->VisibleRowCount());
  t.Grid->FocusCell(2, c.from);
}

enum TPath { kOnTheGrid, kInTheEditor, kHandlerOnTheGrid, kHandlerInTheEditor };

// The page key pressed on the grid, pressed in the open editor, or made by a handler of
// OnKeyDown from an arrow pressed on the grid or in the editor. Returns the row it ends on.
int PressPage(const TPageCase& c, TPath path, int* top = nullptr) {
  GridInputCase t;
  SetUpAround(t, c);
  const bool editor = path == kInTheEditor || path == kHandlerInTheEditor;
  const bool handler = path == kHandlerOnTheGrid || path == kHandlerInTheEditor;
  if (editor) {
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Press(VK_F2);
    EXPECT_TRUE(t.Grid->EditorMode()) << "the editor did not open";
  }
  uint16_t pressed = c.key;
  if (handler) {
    const WORD page = c.key;
    pressed = c.key == VK_NEXT ? VK_DOWN : VK_UP;
    t.Grid->OnKeyDown = [page, pressed](TObject*, WORD& key, TShiftState) {
      if (key == pressed) key = page;
    };
  }
  t.Press(pressed, c.ctrl ? std::vector<uint16_t>{VK_CONTROL} : std::vector<uint16_t>{});
  ExpectFocusShownAfterKey(t);
  EXPECT_TRUE(t.Grid->GetRowEnabled(t.Grid->Row())) << "on disabled row " << t.Grid->Row();
  if (top) *top = t.Grid->TopRow();
  return t.Grid->Row();
}

// Page Down and Page Up, with and without Ctrl, from the open editor or changed by a handler
// from an arrow: the same row as the key pressed on the grid, in view.
TEST(GridKeyPaths, PageKeysFromTheEditorOrAHandlerLandWhereTheGridsOwnDo) {
  const TPageCase cases[] = {
      {"Page Down onto disabled rows", kDisabledRows, 3, false, VK_NEXT, false},
      {"Page Up onto disabled rows", kDisabledRowsAbove, 30, true, VK_PRIOR, false},
      {"Page Down near the end under the floating footer", kFloatingFooter, 30, false, VK_NEXT, false},
      {"Page Down near the end above a fixed footer row", kFixedFooterRow, 30, false, VK_NEXT, false},
      {"Ctrl+Page Down with the footer row the last shown", kFloatingFooter, 30, true, VK_NEXT, true},
      {"Ctrl+Page Down with a fixed footer row the last shown", kFixedFooterRow, 30, true, VK_NEXT, true},
      {"Page Down over a cell the program calls fixed", kFixedCellBelow, 3, false, VK_NEXT, false},
  };
  const std::pair<TPath, const char*> paths[] = {{kInTheEditor, "in the editor"},
                                                 {kHandlerOnTheGrid, "a handler's on the grid"},
                                                 {kHandlerInTheEditor, "a handler's in the editor"}};
  for (const TPageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int own = PressPage(c, kOnTheGrid);
    EXPECT_NE(own, c.from) << "the grid's own key did not move";
    for (const auto& [path, name] : paths) {
      SCOPED_TRACE(name);
      EXPECT_EQ(PressPage(c, path), own);
    }
  }
}

// A program that refuses the rows a page key aims at (OnSelectCell, OnCellChanging): the focus
// stays and the view with it, on the grid and from the editor.
TEST(GridKeyPaths, APageMoveTheProgramRefusesLeavesTheFocusInView) {
  for (const bool cellChanging : {false, true}) {
    for (const bool editor : {false, true}) {
      for (const uint16_t key : {VK_NEXT, VK_PRIOR}) {
        SCOPED_TRACE(std::string(cellChanging ? "OnCellChanging" : "OnSelectCell") +
                     (editor ? ", in the editor" : ", on the grid") +
                     (key == VK_NEXT ? ", Page Down" : ", Page Up"));
        GridInputCase t;
        t.Grid->SetRowCount(kLongRows);
        t.Fill();
        t.RunScript();
        const int from = key == VK_NEXT ? 3 : 25;
        if (key == VK_PRIOR) t.Grid->SetTopRow(20);
        t.Grid->FocusCell(2, from);
        const int topBefore = t.Grid->TopRow();
        auto refused = [](int row) { return row >= 8 && row <= 20; };
        if (cellChanging) {
          t.Grid->OnCellChanging = [&](TObject*, int, int, int newRow, int, bool& allow) {
            if (refused(newRow)) allow = false;
          };
        } else {
          t.Grid->OnSelectCell = [&](TObject*, int, int row, bool& canSelect) {
            if (refused(row)) canSelect = false;
          };
        }
        if (editor) {
          t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
          t.Press(VK_F2);
          ASSERT_TRUE(t.Grid->EditorMode());
        }
        t.Press(key);
        EXPECT_EQ(t.Grid->Row(), from);
        EXPECT_EQ(t.Grid->TopRow(), topBefore) << "the view moved for a refused move";
        ExpectFocusShownAfterKey(t);
      }
    }
  }
}

// The Delete row key: the focus goes to the record that took the deleted one's row, or to the
// new last record when the last one went; never onto a footer row, whatever the footer.
TEST(GridKeyPaths, DeleteKeyLeavesTheFocusOnARecordBesideEachFooter) {
  const int rows = GridInput::kRows;  // 12 rows: the last row a footer's or a record
  struct Case {
    const char* name;
    bool floating;
    TFooterStyle style;
    int fixedFooters;
    int from;
    int to;
    const char16_t* text;  // the focused record's first text after the key
  };
  const Case cases[] = {
      {"column preview, mid-grid", true, TFooterStyle::fsColumnPreview, 0, rows - 2, rows - 2, u"c1r11"},
      {"column preview, last record", true, TFooterStyle::fsColumnPreview, 0, rows - 1, rows - 2, u"c1r10"},
      {"custom preview, mid-grid", true, TFooterStyle::fsCustomPreview, 0, rows - 2, rows - 2, u"c1r11"},
      {"custom preview, last record", true, TFooterStyle::fsCustomPreview, 0, rows - 1, rows - 2, u"c1r10"},
      {"fixed last row, last record", true, TFooterStyle::fsFixedLastRow, 0, rows - 2, rows - 3, u"c1r9"},
      {"fixed footer row, last record", false, TFooterStyle::fsFixedLastRow, 1, rows - 2, rows - 3, u"c1r9"},
      {"fixed footer row, mid-grid", false, TFooterStyle::fsFixedLastRow, 1, 5, 5, u"c1r6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->Navigation()->SetAllowDeleteRow(true);
    t.Grid->FloatingFooter()->SetFooterStyle(c.style);
    t.Grid->FloatingFooter()->SetVisible(c.floating);
    t.Grid->SetFixedFooters(c.fixedFooters);
    t.RunScript();
    t.Grid->FocusCell(1, c.from);
    t.Press(VK_DELETE);
    ASSERT_EQ(t.Grid->RowCount(), rows - 1);
    EXPECT_EQ(t.Grid->Row(), c.to);
    EXPECT_EQ(t.Grid->GetGridCell(1, t.Grid->Row()), String(c.text));
    ExpectFocusShownAfterKey(t);
  }
}

// A footer style switched while the footer is shown, in either order of style and Visible: the
// footer rows are those of the style shown. Under a preview strip the last row is a record the
// keys, a click and Ctrl+A reach; under the fixed-last-row footer it is the footer's.
TEST(GridKeyPaths, FooterRowsFollowTheStyleShownWhateverTheOrderSet) {
  const int rows = GridInput::kRows;
  struct Case {
    const char* name;
    TFooterStyle first, last;
    bool styleBeforeVisible;
  };
  const Case cases[] = {
      {"fixed last row switched to column preview", TFooterStyle::fsFixedLastRow, TFooterStyle::fsColumnPreview, false},
      {"fixed last row switched to custom paint", TFooterStyle::fsFixedLastRow, TFooterStyle::fsCustomPaint, false},
      {"column preview switched to fixed last row", TFooterStyle::fsColumnPreview, TFooterStyle::fsFixedLastRow, false},
      {"column preview set before showing", TFooterStyle::fsColumnPreview, TFooterStyle::fsColumnPreview, true},
      {"fixed last row set before showing", TFooterStyle::fsFixedLastRow, TFooterStyle::fsFixedLastRow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool footerRow = c.last == TFooterStyle::fsFixedLastRow;
    const int lastRecord = footerRow ? rows - 2 : rows - 1;
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
    if (c.styleBeforeVisible) {
      t.Grid->FloatingFooter()->SetFooterStyle(c.first);
      t.Grid->FloatingFooter()->SetVisible(true);
    } else {
      t.Grid->FloatingFooter()->SetVisible(true);
      t.Grid->FloatingFooter()->SetFooterStyle(c.first);
    }
    t.Grid->FloatingFooter()->SetFooterStyle(c.last);
    t.RunScript();
    EXPECT_EQ(t.Grid->FixedFooters(), footerRow ? 1 : 0);

    t.Grid->FocusCell(1, rows - 3);
    t.Press(VK_DOWN);
    t.Press(VK_DOWN);
    EXPECT_EQ(t.Grid->Row(), lastRecord) << "Down";
    t.Grid->FocusCell(1, 2);
    t.Press(VK_END, {VK_CONTROL});
    EXPECT_EQ(t.Grid->Row(), lastRecord) << "Ctrl+End";
    t.Grid->FocusCell(1, 2);
    t.ClickCell(1, rows - 1);
    EXPECT_EQ(t.Grid->Row(), footerRow ? 2 : rows - 1) << "a click on the grid's last row";
    t.Press(u'A', {VK_CONTROL});
    EXPECT_EQ(t.Grid->Selection().Bottom, lastRecord) << "Ctrl+A";

    // Down appending after the last record names the row it added.
    int added = -1;
    t.Grid->Navigation()->SetAppendOnArrowDown(true);
    t.Grid->OnAutoAddRow = [&](TObject*, int row) { added = row; };
    t.Grid->FocusCell(1, lastRecord);
    t.Press(VK_DOWN);
    EXPECT_EQ(added, lastRecord + 1) << "OnAutoAddRow";
    EXPECT_EQ(t.Grid->Row(), lastRecord + 1);
  }
}

// The wheel and Ctrl+A beside disabled rows the keys skip: the wheel's step goes on to the
// nearest row that may hold the focus, and Ctrl+A puts the focus on the last such row.
TEST(GridKeyPaths, TheWheelAndCtrlAEndOnRowsThatMayHoldTheFocus) {
  struct Case {
    const char* name;
    int from;
    int delta;  // the wheel's turn; 0 for Ctrl+A
    int to;
  };
  const Case cases[] = {
      {"the wheel down onto disabled rows", 4, -120, 10},
      {"the wheel up onto disabled rows", 10, 120, 4},
      {"Ctrl+A with the last records disabled", 2, 0, kLongRows - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->SetRowCount(kLongRows);
    t.Fill();
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
    t.Grid->MouseActions()->SetWheelIncrement(2);
    t.Grid->DisabledRowsSkip = true;
    for (const int r : {5, 6, 7, 8, 9, kLongRows - 2, kLongRows - 1}) t.Grid->SetRowEnabled(r, false);
    t.RunScript();
    t.Grid->FocusCell(2, c.from);
    if (c.delta != 0) {
      InjectMouseWheel(c.delta, t.Grid->ClientToScreen(t.CellPoint(2, t.Grid->TopRow() + 1)));
      t.RunScript();
    } else {
      t.Press(u'A', {VK_CONTROL});
      EXPECT_EQ(t.Grid->Selection().Bottom, c.to) << "the selection's bottom";
    }
    EXPECT_EQ(t.Grid->Row(), c.to);
    ExpectFocusShownAfterKey(t);
  }
}

// A long grid scrolled to its end: deleting the last record and Ctrl+A leave the focus on the
// last record, above the footer strip, whatever the footer; the program's RemoveRows too, under
// a strip with no footer row below the records.
TEST(GridKeyPaths, DeleteAndCtrlAAtTheEndKeepTheFocusAboveTheFooterStrip) {
  struct Footer {
    const char* name;
    TFooterStyle style;
    int fixedFooters;
    int lastRecord;
  };
  const Footer footers[] = {{"column preview", TFooterStyle::fsColumnPreview, 0, kLongRows - 1},
                            {"custom paint", TFooterStyle::fsCustomPaint, 0, kLongRows - 1},
                            {"fixed last row", TFooterStyle::fsFixedLastRow, 0, kLongRows - 2},
                            {"column preview over a fixed footer row", TFooterStyle::fsColumnPreview, 1,
                             kLongRows - 2}};
  enum TAction { kDeleteKey, kRemoveRows, kCtrlA };
  const std::pair<TAction, const char*> actions[] = {
      {kDeleteKey, "the Delete key"}, {kRemoveRows, "RemoveRows"}, {kCtrlA, "Ctrl+A"}};
  for (const Footer& f : footers) {
    for (const auto& [action, actionName] : actions) {
      if (action == kRemoveRows && f.lastRecord != kLongRows - 1) continue;
      SCOPED_TRACE(std::string(f.name) + ", " + actionName);
      GridInputCase t;
      t.Grid->SetRowCount(kLongRows);
      t.Fill();
      t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
      t.Grid->Navigation()->SetAllowDeleteRow(true);
      t.Grid->FloatingFooter()->SetFooterStyle(f.style);
      t.Grid->FloatingFooter()->SetVisible(true);
      if (f.fixedFooters > 0) t.Grid->SetFixedFooters(f.fixedFooters);
      t.RunScript();
      const int lastRecord = f.lastRecord;
      if (action == kCtrlA) {
        t.Grid->FocusCell(2, 3);
        t.Press(u'A', {VK_CONTROL});
        EXPECT_EQ(t.Grid->Row(), lastRecord);
      } else {
        t.Press(VK_END, {VK_CONTROL});
        ASSERT_EQ(t.Grid->Row(), lastRecord);
        if (action == kDeleteKey)
          t.Press(VK_DELETE);
        else
          t.Grid->RemoveRows(lastRecord, 1);
        t.RunScript();
        ASSERT_EQ(t.Grid->RowCount(), kLongRows - 1);
        EXPECT_EQ(t.Grid->Row(), lastRecord - 1);
      }
      ExpectFocusShownAfterKey(t);
    }
  }
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// The Insert and Delete row keys act on the focused record and leave the focus there (Insert
// before: on the new row at the focus's place; after: on the new row below; Delete: on the
// record that took the row), whatever the selection around it: whole rows with the focus beside
// a fixed right column, or rows selected upwards by Shift+Home, the focus at their top.
TEST(GridKeyPaths, TheRowKeysActWhereTheFocusIs) {
  struct Case {
    const char* name;
    bool rowSelect;
    bool fixedRight;
    THomeEndAction homeEnd;
    bool shiftHome;  // rows 1..8 selected upwards, the focus on row 1
    bool insertAfter;
    int focusRow;  // where the focus is before the row keys
  };
  const Case cases[] = {
      {"whole rows beside a fixed right column", true, true, THomeEndAction::heFirstLastColumn, false, false, 5},
      {"whole rows beside a fixed right column, insert after", true, true, THomeEndAction::heFirstLastColumn,
       false, true, 5},
      {"whole rows selected upwards", true, false, THomeEndAction::heFirstLastColumn, true, false, 1},
      {"whole rows selected upwards, insert after", true, false, THomeEndAction::heFirstLastColumn, true, true, 1},
      {"cells selected upwards to the first row", false, false, THomeEndAction::heFirstLastRow, true, true, 1},
      {"cells selected upwards, beside a fixed right column", false, true, THomeEndAction::heFirstLastRow, true,
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    TZozIvozedOrer* grid = t.Grid;
    grid->Navigation()->SetAllowInsertRow(true);
    grid->Navigation()->SetAllowDeleteRow(true);
    grid->Navigation()->SetInsertPosition(c.insertAfter ? TInsertPosition::pInsertAfter
                                                        : TInsertPosition::pInsertBefore);
    grid->Navigation()->SetHomeEndKey(c.homeEnd);
    if (c.fixedRight) grid->SetFixedRightCols(1);
    TGridOptions options = grid->Options() + TGridOptions{goRangeSelect};
    if (c.rowSelect) options = options + TGridOptions{goRowSelect};
    grid->SetOptions(options);
    t.RunScript();
    grid->FocusCell(2, c.shiftHome ? 8 : c.focusRow);
    if (c.shiftHome) t.Press(VK_HOME, {VK_SHIFT});
    ASSERT_EQ(grid->Row(), c.focusRow);
    const int col = grid->Col();
    t.Press(VK_INSERT);
    ASSERT_EQ(grid->RowCount(), GridInput::kRows + 1);
    const int newRow = c.focusRow + (c.insertAfter ? 1 : 0);
    EXPECT_EQ(grid->GetGridCell(1, newRow), String()) << "the new row";
    EXPECT_EQ(grid->Row(), newRow) << "after Insert";
    if (!c.rowSelect) {
      EXPECT_EQ(grid->Col(), col) << "after Insert";
    }
    // Delete takes the new row: every record is back, the focus on the one that took the row.
    t.Press(VK_DELETE);
    ASSERT_EQ(grid->RowCount(), GridInput::kRows);
    for (int r = 1; r < GridInput::kRows; ++r)
      EXPECT_EQ(grid->GetGridCell(1, r), u"c1r" + IntToStr(r)) << "row " << r << " after Delete";
    EXPECT_EQ(grid->Row(), newRow) << "after Delete";
    ExpectFocusShownAfterKey(t);
  }
}

}  // namespace
}  // namespace advgridinput
