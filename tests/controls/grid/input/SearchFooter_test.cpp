// The search footer covers the grid's bottom: it keeps to the grid's bottom edge and width when
// the grid changes size, also inside an update bracket.
#include <string>
#include <utility>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class SearchFooterGrid : public GridInput {
 public:
  SearchFooterGrid() {
    Grid->SetRowCount(40);
    Fill();
    Grid->SearchFooter()->SetVisible(true);
    RunScript();
  }
  void TestBody() override {}
  TSearchPanel* Panel() { return Grid->SearchPanel(); }
};

TEST(GridSearchFooter, ThePanelFollowsTheGridsSize) {
  SearchFooterGrid t;
  TSearchPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  const auto expectAtBottom = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(panel->Left(), 0);
    EXPECT_EQ(panel->Width(), t.Grid->ClientWidth());
    EXPECT_EQ(panel->Top() + panel->Height(), t.Grid->ClientHeight());
  };
  expectAtBottom("shown");
  t.Grid->SetBounds(10, 10, 420, 220);
  t.RunScript();
  expectAtBottom("made smaller");
  t.Grid->BeginUpdate();
  t.Grid->SetBounds(10, 10, 560, 340);
  t.Grid->EndUpdate();
  t.RunScript();
  expectAtBottom("made larger inside an update bracket");
  // A change inside the bracket that moves no window (the reading order) is laid out by the
  // bracket's end itself: the close button goes to the panel's right.
  TControl* close = panel->CloseButton();
  ASSERT_EQ(close->Left(), 5);
  t.Grid->BeginUpdate();
  t.Grid->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(close->Left(), 5) << "nothing lays the panel out inside the bracket";
  t.Grid->EndUpdate();
  t.RunScript();
  EXPECT_EQ(close->Left(), panel->Width() - close->Width() - 5);
  expectAtBottom("read from the right");
}

// The last row, however it is reached, ends up wholly above the panel (its top two pixels may
// lie over the row's bottom, as the footer's own placing allows) and not a row further up.
void ExpectLastRowAbovePanel(SearchFooterGrid& t) {
  TZozIvozedOrer* grid = t.Grid;
  const int last = grid->RowCount() - 1;
  const TRect cell = grid->CellRect(grid->LeftCol(), last);
  ASSERT_FALSE(IsRectEmpty(cell)) << "the last row is out of view, top row " << grid->TopRow();
  const int panelTop = t.Panel()->Top();
  EXPECT_LE(cell.Bottom, panelTop + 2) << "top row " << grid->TopRow();
  EXPECT_GT(cell.Bottom + grid->RowHeights(last), panelTop + 2) << "scrolled past the end";
}

TEST(GridSearchFooter, TheLastRowComesUpAboveThePanelEveryWayItIsReached) {
  struct Way {
    const char* name;
    bool focusMoves;
    std::function<void(SearchFooterGrid&)> go;
  };
  // Pages and lines pressed until the focus stops on the last row, with a bound.
  const auto pressUntilLast = [](SearchFooterGrid& t, uint16_t key) {
    for (int i = 0; i < 60 && t.Grid->Row() < t.Grid->RowCount() - 1; ++i) t.Press(key);
    t.Press(key);  // once more on the last row
  };
  // Presses on the vertical bar's down arrow, as many as the rows.
  const auto clickDownArrow = [](SearchFooterGrid& t) {
    TRect window;
    GetWindowRect(t.Grid->Handle(), &window);
    const TPoint arrow{window.Right - GetSystemMetrics(SM_CXVSCROLL) / 2, window.Bottom - 5};
    for (int i = 0; i < t.Grid->RowCount(); ++i) {
      t.Script().Then([arrow] {
        InjectMouseMove(arrow);
        InjectMouseButton(TMouseButtonId::Left, true, arrow);
      });
      t.Script().Then([arrow] { InjectMouseButton(TMouseButtonId::Left, false, arrow); });
      t.RunScript();
    }
  };
  const Way ways[] = {
      {"Row set to the last", true,
       [](SearchFooterGrid& t) { t.Grid->SetRow(t.Grid->RowCount() - 1); }},
      {"Ctrl+End", true, [](SearchFooterGrid& t) { t.Press(VK_END, {VK_CONTROL}); }},
      {"Page Down", true, [&](SearchFooterGrid& t) { pressUntilLast(t, VK_NEXT); }},
      {"Down", true, [&](SearchFooterGrid& t) { pressUntilLast(t, VK_DOWN); }},
      {"bar to the bottom", false,
       [](SearchFooterGrid& t) { t.Grid->Perform(WM_VSCROLL, SB_BOTTOM, 0); }},
      {"bar's down arrow", false, clickDownArrow},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    SearchFooterGrid t;
    t.Grid->SetScrollBars(ssVertical);
    t.RunScript();
    t.Grid->SetFocus();
    t.RunScript();
    way.go(t);
    t.RunScript();
    if (way.focusMoves) {
      EXPECT_EQ(t.Grid->Row(), t.Grid->RowCount() - 1);
    }
    ExpectLastRowAbovePanel(t);
  }
}

// ScrollInView clears the panel by the rule the scrolling keeps: in a grid tall enough the row
// ends above the panel; in a grid too low for a row beside the panel the rows scroll as without
// it, and the cell stays in view rather than being scrolled past.
TEST(GridSearchFooter, ScrollInViewClearsThePanelAsTheScrollingDoes) {
  for (const int height : {300, 56}) {
    SCOPED_TRACE(height);
    SearchFooterGrid t;
    t.Grid->SetBounds(10, 10, 500, height);
    t.RunScript();
    const int row = height == 300 ? t.Grid->RowCount() - 1 : 10;
    t.Grid->ScrollInView(2, row);
    t.RunScript();
    const TRect cell = t.Grid->CellRect(2, row);
    ASSERT_FALSE(IsRectEmpty(cell)) << "top row " << t.Grid->TopRow();
    const int panelTop = t.Panel()->Top();
    if (height == 300) {
      EXPECT_LE(cell.Bottom, panelTop + 2);
    } else {
      ASSERT_GE(t.Grid->DefaultRowHeight() + t.Panel()->Height(), t.Grid->ClientHeight());
      EXPECT_LE(cell.Bottom, t.Grid->ClientHeight());
    }
  }
}

TEST(GridSearchFooter, HidingThePanelGivesTheRowsTheirRoomBack) {
  SearchFooterGrid t;
  t.Grid->SearchFooter()->SetVisible(false);
  t.RunScript();
  t.Press(VK_END, {VK_CONTROL});
  const int endWithout = t.Grid->TopRow();
  EXPECT_LE(t.Grid->CellRect(1, t.Grid->RowCount() - 1).Bottom, t.Grid->ClientHeight());

  t.Grid->SearchFooter()->SetVisible(true);
  t.RunScript();
  t.Press(VK_END, {VK_CONTROL});
  ExpectLastRowAbovePanel(t);
  EXPECT_GT(t.Grid->TopRow(), endWithout);

  // Hidden again: the grid ends where it ended without the panel, with no gap below the last row.
  t.Grid->SearchFooter()->SetVisible(false);
  t.RunScript();
  EXPECT_EQ(t.Grid->TopRow(), endWithout);
  t.Press(VK_HOME, {VK_CONTROL});
  t.Press(VK_END, {VK_CONTROL});
  EXPECT_EQ(t.Grid->TopRow(), endWithout);
}

// Under the search footer the keys that would leave the last cell the focus may take stop there,
// even with the arrows wrapping: whichever row is the last record (a footer row below it, the
// fixed-last-row footer, a disabled last record) and whichever column the last one the focus may
// take (a fixed right column beside it).
TEST(GridSearchFooter, TheKeysStopAtTheLastCellTheFocusMayTake) {
  enum TAround { kPlain, kFixedFooterRow, kLastRowFooter, kDisabledLastRecord, kFixedRightCol };
  const std::pair<TAround, const char*> arounds[] = {{kPlain, "plain"},
                                                     {kFixedFooterRow, "a fixed footer row"},
                                                     {kLastRowFooter, "the fixed-last-row footer"},
                                                     {kDisabledLastRecord, "a disabled last record"},
                                                     {kFixedRightCol, "a fixed right column"}};
  for (const auto& [around, name] : arounds) {
    for (const uint16_t key : {VK_DOWN, VK_RIGHT, VK_LEFT}) {
      SCOPED_TRACE(std::string(name) + (key == VK_DOWN ? ", Down" : key == VK_RIGHT ? ", Right" : ", Left"));
      SearchFooterGrid t;
      t.Grid->Navigation()->SetCursorAdvance(TCursorAdvance::caLoop);
      int lastRow = t.Grid->RowCount() - 1, lastCol = t.Grid->ColCount() - 1;
      switch (around) {
        case kPlain: break;
        case kFixedFooterRow:
          t.Grid->SetFixedFooters(1);
          --lastRow;
          break;
        case kLastRowFooter:
          t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
          t.Grid->FloatingFooter()->SetVisible(true);
          --lastRow;
          break;
        case kDisabledLastRecord:
          t.Grid->DisabledRowsSkip = true;
          t.Grid->SetRowEnabled(lastRow--, false);
          break;
        case kFixedRightCol:
          t.Grid->SetFixedRightCols(1);
          --lastCol;
          break;
      }
      t.RunScript();
      t.Grid->SetFocus();
      const int col = key == VK_LEFT ? t.Grid->FixedCols() : lastCol;
      t.Grid->FocusCell(col, lastRow);
      t.Press(key);
      EXPECT_EQ(t.Grid->Row(), lastRow);
      EXPECT_EQ(t.Grid->Col(), col);
      const TRect cell = t.Grid->CellRect(col, lastRow);
      EXPECT_GT(cell.Bottom, cell.Top) << "out of view, top row " << t.Grid->TopRow();
      EXPECT_LE(cell.Bottom, t.Panel()->Top() + 2) << "under the panel, top row " << t.Grid->TopRow();
    }
  }
}

}  // namespace
}  // namespace advgridinput
