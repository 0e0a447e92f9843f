// Keys meeting the settings around them: a fixed footer row without the floating footer, the
// preview strips, the fixed-last-row footer, a fixed right column, disabled rows and a key
// handler that changes the key. Each key ends on a cell that may hold the focus, in view.
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kCols = GridInput::kCols;

// The focused cell lies in the client area, above the footer strip when one is shown.
void ExpectFocusInView(GridInput& t) {
  const TRect cell = t.Grid->CellRect(t.Grid->Col(), t.Grid->Row());
  EXPECT_GT(cell.Bottom, cell.Top) << "row " << t.Grid->Row() << " is out of view, top row "
                                   << t.Grid->TopRow();
  const int bottom = t.Grid->FloatingFooter()->Visible() ? t.Grid->FooterPanel()->Top() + 2
                                                         : t.Grid->ClientHeight();
  EXPECT_LE(cell.Bottom, bottom) << "row " << t.Grid->Row() << " lies under the footer strip";
}

// The grid's last row a footer row: the fixed-last-row footer's, or a fixed footer row.
void ShowFooterRow(GridInput& t, bool floating) {
  if (floating) {
    t.Grid->FloatingFooter()->SetVisible(true);
  } else {
    t.Grid->SetFixedFooters(1);
  }
}

void LongGrid(GridInput& t, int rows) {
  t.Grid->SetRowCount(rows);
  t.Fill();
  t.RunScript();
}

// Tab and Enter under the fixed-last-row footer reach the last record, and the row Enter adds
// comes after it.
TEST(GridFocusReach, TabAndEnterReachTheLastRecordAboveTheFloatingFooter) {
  const int rows = GridInput::kRows;  // row rows-1 is the footer's, rows-2 the last record
  struct Case {
    const char* name;
    TPoint from;
    bool back;
    TPoint to;
  };
  const Case tabs[] = {
      {"Tab inside the last record", {2, rows - 2}, false, {3, rows - 2}},
      {"Tab from the second-last record's last cell", {kCols - 1, rows - 3}, false, {1, rows - 2}},
      {"Tab from the last record's last cell", {kCols - 1, rows - 2}, false, {1, 1}},
      {"Shift+Tab from the first cell", {1, 1}, true, {kCols - 1, rows - 2}},
  };
  for (const Case& c : tabs) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goTabs});
    t.Grid->FloatingFooter()->SetVisible(true);
    t.RunScript();
    t.Grid->FocusCell(c.from.X, c.from.Y);
    t.Press(VK_TAB, c.back ? std::vector<uint16_t>{VK_SHIFT} : std::vector<uint16_t>{});
    EXPECT_EQ(t.Grid->Col(), c.to.X);
    EXPECT_EQ(t.Grid->Row(), c.to.Y);
  }
  // Enter with rows to be appended: from the last record's last cell a new row comes after it,
  // and from the cell above the focus goes on to the last record.
  for (const bool fromLast : {true, false}) {
    SCOPED_TRACE(fromLast ? "Enter at the last record" : "Enter in the row above it");
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->Navigation()->SetAdvanceOnEnter(true);
    t.Grid->Navigation()->SetAdvanceInsert(true);
    t.Grid->FloatingFooter()->SetVisible(true);
    t.RunScript();
    const int from = fromLast ? rows - 2 : rows - 3;
    t.Grid->FocusCell(kCols - 1, from);
    t.TypeChar(u'ж');
    ASSERT_TRUE(t.Grid->EditorMode());
    t.Press(VK_RETURN);
    EXPECT_EQ(t.Grid->GetGridCell(kCols - 1, from), u"ж");
    EXPECT_EQ(t.Grid->RowCount(), fromLast ? rows + 1 : rows);
    EXPECT_EQ(t.Grid->Row(), from + 1);
    EXPECT_EQ(t.Grid->Col(), 1);
    // The last record keeps its texts and its place.
    EXPECT_EQ(t.Grid->GetGridCell(2, rows - 2), u"c2r" + IntToStr(rows - 2));
    if (fromLast) {
      EXPECT_EQ(t.Grid->GetGridCell(2, rows - 1), u"");
    }
  }
}

// A fixed footer row without the floating footer: the End keys over rows end on the row above
// it under every HomeEndKey setting, also over whole rows; Ctrl+Page Down with the footer row
// at the bottom of the view ends on the row above it.
TEST(GridFocusReach, EndKeysAndCtrlPageDownStopAboveAFixedFooterRow) {
  const int rows = 40, lastRecord = rows - 2;
  struct Case {
    THomeEndAction action;
    bool rowSelect;
    bool ctrl;
  };
  const Case cases[] = {
      {THomeEndAction::heFirstLastColumn, false, true}, {THomeEndAction::heFirstLastRow, false, true},
      {THomeEndAction::heFirstLastCell, false, true},   {THomeEndAction::heFirstLastRow, false, false},
      {THomeEndAction::heFirstLastCell, false, false},  {THomeEndAction::heFirstLastColumn, true, false},
      {THomeEndAction::heFirstLastColumn, true, true},  {THomeEndAction::heFirstLastRow, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("HomeEndKey " + std::to_string(static_cast<int>(c.action)) +
                 (c.rowSelect ? ", row select" : "") + (c.ctrl ? ", Ctrl+End" : ", End"));
    GridInputCase t;
    LongGrid(t, rows);
    t.Grid->SetFixedFooters(1);
    if (c.rowSelect) t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRowSelect});
    t.Grid->Navigation()->SetHomeEndKey(c.action);
    t.Grid->FocusCell(2, 3);
    t.Press(VK_END, c.ctrl ? std::vector<uint16_t>{VK_CONTROL} : std::vector<uint16_t>{});
    EXPECT_EQ(t.Grid->Row(), lastRecord);
    EXPECT_LE(t.Grid->Selection().Bottom, lastRecord) << "the selection takes in the footer row";
    ExpectFocusInView(t);
  }
  GridInputCase t;
  LongGrid(t, rows);
  t.Grid->SetFixedFooters(1);
  t.Grid->FocusCell(2, 30);
  t.Grid->SetTopRow(rows - t.Grid->VisibleRowCount());
  t.RunScript();
  ASSERT_EQ(t.Grid->TopRow() + t.Grid->VisibleRowCount() - 1, rows - 1) << "the footer row is last";
  t.Press(VK_NEXT, {VK_CONTROL});
  EXPECT_EQ(t.Grid->Row(), lastRecord) << "Ctrl+Page Down";
  ExpectFocusInView(t);
}

// Down with rows appended under a preview strip: the strip covers no row, so the second-last
// record goes on to the last one and only Down there appends, after it.
TEST(GridFocusReach, DownAppendsAfterTheLastRecordUnderAPreviewStrip) {
  const int rows = GridInput::kRows;
  for (const TFooterStyle style : {TFooterStyle::fsColumnPreview, TFooterStyle::fsCustomPreview}) {
    SCOPED_TRACE("footer style " + std::to_string(static_cast<int>(style)));
    GridInputCase t;
    t.Grid->Navigation()->SetAppendOnArrowDown(true);
    t.Grid->FloatingFooter()->SetFooterStyle(style);
    t.Grid->FloatingFooter()->SetVisible(true);
    t.RunScript();
    t.Grid->FocusCell(2, rows - 2);
    t.Press(VK_DOWN);
    EXPECT_EQ(t.Grid->RowCount(), rows) << "Down on the second-last record appended a row";
    EXPECT_EQ(t.Grid->Row(), rows - 1);
    EXPECT_EQ(t.Grid->GetGridCell(2, rows - 1), u"c2r" + IntToStr(rows - 1));
    t.Press(VK_DOWN);
    EXPECT_EQ(t.Grid->RowCount(), rows + 1);
    EXPECT_EQ(t.Grid->Row(), rows);
    EXPECT_EQ(t.Grid->GetGridCell(2, rows - 1), u"c2r" + IntToStr(rows - 1));
    EXPECT_EQ(t.Grid->GetGridCell(2, rows), u"");
    ExpectFocusInView(t);
  }
}

// Page Down onto disabled rows that are skipped: the focus moves on to a row that may hold it,
// in view, mid-grid and near the end under the footer.
TEST(GridFocusReach, PageDownOntoDisabledRowsEndsOnAnEnabledRowInView) {
  const int rows = 40;
  struct Case {
    const char* name;
    bool footer;
    int from;
    int disabledFrom, disabledTo;
  };
  const Case cases[] = {
      {"mid-grid", false, 3, 8, 20},
      {"near the end under the footer", true, 26, 29, rows - 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    LongGrid(t, rows);
    t.Grid->FloatingFooter()->SetVisible(c.footer);
    t.Grid->DisabledRowsSkip = true;
    for (int r = c.disabledFrom; r <= c.disabledTo; ++r) t.Grid->SetRowEnabled(r, false);
    t.RunScript();
    t.Grid->FocusCell(2, c.from);
    t.Press(VK_NEXT);
    EXPECT_GT(t.Grid->Row(), c.from) << "Page Down did not move";
    EXPECT_TRUE(t.Grid->GetRowEnabled(t.Grid->Row())) << "on disabled row " << t.Grid->Row();
    ExpectFocusInView(t);
  }
}

// One fixed right column: End goes to the last column left of it, with heFirstLastCell on the
// last record as well.
TEST(GridFocusReach, EndStopsLeftOfAFixedRightColumn) {
  const int rows = GridInput::kRows;
  for (const THomeEndAction action : {THomeEndAction::heFirstLastColumn, THomeEndAction::heFirstLastCell}) {
    SCOPED_TRACE("HomeEndKey " + std::to_string(static_cast<int>(action)));
    GridInputCase t;
    t.Grid->SetFixedRightCols(1);
    t.Grid->Navigation()->SetHomeEndKey(action);
    t.RunScript();
    t.Grid->FocusCell(2, 3);
    t.Press(VK_END);
    EXPECT_EQ(t.Grid->Col(), kCols - 2);
    EXPECT_EQ(t.Grid->Row(), action == THomeEndAction::heFirstLastCell ? rows - 1 : 3);
    ExpectFocusInView(t);
  }
}

// A key handler that turns Page Down into Down: the grid moves one row, near the end under the
// footer as far from it.
TEST(GridFocusReach, AKeyHandlerTurningPageDownIntoDownMovesOneRow) {
  const int rows = 40;
  for (const int from : {5, 30}) {
    SCOPED_TRACE("from row " + std::to_string(from));
    GridInputCase t;
    LongGrid(t, rows);
    t.Grid->FloatingFooter()->SetVisible(true);
    t.RunScript();
    t.Grid->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
      if (key == VK_NEXT) key = VK_DOWN;
    };
    t.Grid->FocusCell(2, from);
    t.Press(VK_NEXT);
    EXPECT_EQ(t.Grid->Row(), from + 1);
    ExpectFocusInView(t);
  }
}

// The arrows' wrap at the grid's edges: the edges are the last column left of the fixed right
// columns and the last record above the footer rows, disabled rows are stepped over, and under
// right-to-left alignment Left runs towards the last column.
TEST(GridFocusReach, ArrowsWrapAtTheEdgesTheFocusMayReach) {
  const int rows = GridInput::kRows;
  enum Around { kPlain, kFixedRight, kFixedFooter, kFloatingFooter, kRightToLeft };
  struct Case {
    const char* name;
    TCursorAdvance advance;
    Around around;
    std::vector<int> disabled;
    TPoint from;
    uint16_t key;
    TPoint to;
  };
  const TCursorAdvance loop = TCursorAdvance::caLoop, snake = TCursorAdvance::caSnake;
  const Case cases[] = {
      {"loop: Right left of a fixed right column", loop, kFixedRight, {}, {kCols - 2, 3}, VK_RIGHT, {1, 3}},
      {"snake: Right left of a fixed right column", snake, kFixedRight, {}, {kCols - 2, 3}, VK_RIGHT, {1, 4}},
      {"loop: Down above a fixed footer row", loop, kFixedFooter, {}, {2, rows - 2}, VK_DOWN, {2, 1}},
      {"snake: Down above a fixed footer row", snake, kFixedFooter, {}, {2, rows - 2}, VK_DOWN, {3, 1}},
      {"loop: Down above the floating footer", loop, kFloatingFooter, {}, {2, rows - 2}, VK_DOWN, {2, 1}},
      {"loop: Up onto a disabled last record", loop, kFixedFooter, {rows - 2}, {2, 1}, VK_UP, {2, rows - 3}},
      {"loop: Up from the first enabled row", loop, kPlain, {1}, {2, 2}, VK_UP, {2, rows - 1}},
      {"loop: Down from the last enabled row", loop, kPlain, {rows - 1}, {2, rows - 2}, VK_DOWN, {2, 1}},
      {"snake: Right over a disabled row", snake, kPlain, {4}, {kCols - 1, 3}, VK_RIGHT, {1, 5}},
      {"snake: Left over a disabled row", snake, kPlain, {4}, {1, 5}, VK_LEFT, {kCols - 1, 3}},
      {"loop: Left at the last column, right to left", loop, kRightToLeft, {}, {kCols - 1, 3}, VK_LEFT, {1, 3}},
      {"snake: Right at the first column, right to left", snake, kRightToLeft, {}, {1, 3}, VK_RIGHT,
       {kCols - 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->Navigation()->SetCursorAdvance(c.advance);
    if (c.around == kFixedRight) t.Grid->SetFixedRightCols(1);
    if (c.around == kFixedFooter) t.Grid->SetFixedFooters(1);
    if (c.around == kFloatingFooter) t.Grid->FloatingFooter()->SetVisible(true);
    if (c.around == kRightToLeft) t.Grid->SetBiDiMode(bdRightToLeft);
    if (!c.disabled.empty()) t.Grid->DisabledRowsSkip = true;
    for (const int r : c.disabled) t.Grid->SetRowEnabled(r, false);
    t.RunScript();
    t.Grid->FocusCell(c.from.X, c.from.Y);
    ASSERT_EQ(t.Grid->Col(), c.from.X);
    ASSERT_EQ(t.Grid->Row(), c.from.Y);
    t.Press(c.key);
    EXPECT_EQ(t.Grid->Col(), c.to.X);
    EXPECT_EQ(t.Grid->Row(), c.to.Y);
    ExpectFocusInView(t);
  }
}

// Ctrl+Down moving rows, with the arrows not skipping fixed cells (so that the key reaches the
// row move on the last record): the last record stays above the footer rows, which keep their
// place and texts; the record above it still moves down.
TEST(GridFocusReach, CtrlDownMovesNoRowIntoTheFooter) {
  const int rows = GridInput::kRows;
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "fixed-last-row footer" : "fixed footer row");
    GridInputCase t;
    ShowFooterRow(t, floating);
    t.Grid->Navigation()->SetCursorMoveRows(true);
    t.Grid->Navigation()->SetSkipFixedCells(false);
    t.RunScript();
    t.Grid->FocusCell(2, rows - 2);
    t.Press(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ(t.Grid->GetGridCell(2, rows - 1), u"c2r" + IntToStr(rows - 1)) << "the footer row moved";
    EXPECT_EQ(t.Grid->GetGridCell(2, rows - 2), u"c2r" + IntToStr(rows - 2));
    EXPECT_EQ(t.Grid->Row(), rows - 2);
    t.Grid->FocusCell(2, rows - 3);
    t.Press(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ(t.Grid->GetGridCell(2, rows - 2), u"c2r" + IntToStr(rows - 3));
    EXPECT_EQ(t.Grid->Row(), rows - 2);
  }
}

// Nodes in a grid without fixed columns: the node column takes no focus, so Home and Tab
// around the end of the grid go to the first column right of it.
TEST(GridFocusReach, HomeAndTabLeaveTheNodeColumnOut) {
  const int rows = GridInput::kRows;
  struct Case {
    const char* name;
    TPoint from;
    uint16_t key;
    TPoint to;
  };
  const Case cases[] = {
      {"Home", {3, 5}, VK_HOME, {1, 5}},
      {"Tab from the last cell", {kCols - 1, rows - 1}, VK_TAB, {1, 1}},
      {"Tab at a row's end", {kCols - 1, 4}, VK_TAB, {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->SetFixedCols(0);
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goTabs});
    t.Grid->AddNode(2, 2);
    t.RunScript();
    t.Grid->FocusCell(c.from.X, c.from.Y);
    t.Press(c.key);
    EXPECT_EQ(t.Grid->Col(), c.to.X);
    EXPECT_EQ(t.Grid->Row(), c.to.Y);
  }
}

// A drag down the row headers selecting whole rows ends above the footer rows, with a fixed
// footer row as with the fixed-last-row footer.
TEST(GridFocusReach, AHeaderDragSelectsNoFooterRow) {
  const int rows = GridInput::kRows;
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "fixed-last-row footer" : "fixed footer row");
    GridInputCase t;
    ShowFooterRow(t, floating);
    t.Grid->MouseActions()->SetRowSelect(true);
    t.RunScript();
    t.DragCells(t.CellPoint(0, 3), t.CellPoint(0, rows - 1));
    const TGridRect sel = t.Grid->Selection();
    EXPECT_EQ(sel.Top, 3);
    EXPECT_EQ(sel.Bottom, rows - 2) << "the drag's selection";
  }
}

}  // namespace
}  // namespace advgridinput
