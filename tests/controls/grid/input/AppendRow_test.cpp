// Rows the keys append at the end of the records: the new row comes after the last record under
// every footer style (before the footer rows, after the last row a preview strip leaves shown),
// takes the focus, and leaves a node block over the last records as it was.
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kAppendCols = GridInput::kCols;

enum Footer { kNone, kLastRow, kColumnPreview, kCustomPaint, kFixedRow };

void ShowFooter(GridInput& t, Footer footer) {
  TFloatingFooter* f = t.Grid->FloatingFooter();
  switch (footer) {
    case kNone: break;
    case kLastRow: f->SetVisible(true); break;
    case kColumnPreview:
    case kCustomPaint:
      f->SetFooterStyle(footer == kColumnPreview ? TFooterStyle::fsColumnPreview
                                                 : TFooterStyle::fsCustomPaint);
      f->SetVisible(true);
      break;
    case kFixedRow: t.Grid->SetFixedFooters(1); break;
  }
}

// Down with rows appended, Tab and Enter with the advance inserting: from the last record's
// last cell each puts one empty row in right after the last record, the footer rows (if any)
// staying last with their texts, and the focus goes to the new row. A node over the last
// records keeps its rows; the grid's invariant checks run after every key.
TEST(GridAppendRow, KeysAppendAfterTheLastRecordUnderEveryFooter) {
  const int rows = GridInput::kRows;
  struct Case {
    const char* name;
    Footer footer;
    int lastRecord;  // the last row the focus may take
  };
  const Case cases[] = {
      {"no footer", kNone, rows - 1},
      {"fixed-last-row footer", kLastRow, rows - 2},
      {"column preview strip", kColumnPreview, rows - 1},
      {"custom-painted strip", kCustomPaint, rows - 1},
      {"fixed footer row", kFixedRow, rows - 2},
  };
  enum Key { kDown, kTab, kEnter };
  for (const Case& c : cases) {
    for (const Key key : {kDown, kTab, kEnter}) {
      for (const bool node : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (key == kDown ? ", Down" : key == kTab ? ", Tab" : ", Enter") +
                     (node ? ", in a node" : ""));
        GridInputCase t;
        ShowFooter(t, c.footer);
        t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goTabs, goEditing});
        t.Grid->Navigation()->SetAppendOnArrowDown(key == kDown);
        t.Grid->Navigation()->SetAdvanceInsert(key != kDown);
        t.Grid->Navigation()->SetAdvanceOnEnter(key == kEnter);
        t.Grid->Navigation()->SetAdvanceAutoEdit(false);
        // The node's block holds the last two records.
        if (node) t.Grid->AddNode(c.lastRecord - 1, 2);
        t.RunScript();
        advgridtest::CheckGridInvariants(t.Grid);
        t.Grid->FocusCell(kAppendCols - 1, c.lastRecord);
        if (key == kEnter) {
          t.Press(VK_RETURN);
          ASSERT_TRUE(t.Grid->EditorMode());
        }
        t.Press(key == kDown ? VK_DOWN : key == kTab ? VK_TAB : VK_RETURN);
        ASSERT_EQ(t.Grid->RowCount(), rows + 1);
        const int added = c.lastRecord + 1;
        EXPECT_EQ(t.Grid->Row(), added);
        // The last record kept its place and texts; the new row is empty.
        EXPECT_EQ(t.Grid->GetGridCell(2, c.lastRecord), u"c2r" + IntToStr(c.lastRecord));
        EXPECT_EQ(t.Grid->GetGridCell(2, added), u"") << "the new row is not where it should be";
        // The footer row stayed last.
        if (c.lastRecord == rows - 2) {
          EXPECT_EQ(t.Grid->GetGridCell(2, rows), u"c2r" + IntToStr(rows - 1));
        }
        if (node) {
          EXPECT_TRUE(t.Grid->IsNode(c.lastRecord - 1));
          EXPECT_EQ(t.Grid->GetNodeSpan(c.lastRecord - 1), 2);
        }
      }
    }
  }
}

// Enter down the columns with the advance inserting, at the last record of the last column the
// focus may take: the new column goes in left of the fixed right column, which keeps its texts
// and its place at the right edge; the focus goes to the new column's first record and the
// program hears of the new column's index.
TEST(GridAppendRow, EnterDownTheColumnsAddsAColumnLeftOfTheFixedRightOnes) {
  const int rows = GridInput::kRows;
  for (const int fixedRight : {0, 1}) {
    SCOPED_TRACE(fixedRight ? "one fixed right column" : "no fixed right column");
    GridInputCase t;
    t.Grid->SetFixedRightCols(fixedRight);
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->Navigation()->SetAdvanceOnEnter(true);
    t.Grid->Navigation()->SetAdvanceAutoEdit(false);
    t.Grid->Navigation()->SetAdvanceInsert(true);
    t.Grid->Navigation()->SetAdvanceDirection(TAdvanceDirection::adTopBottom);
    std::vector<int> told;
    t.Grid->OnAutoInsertCol = [&](TObject*, int ACol) { told.push_back(ACol); };
    t.RunScript();
    const int lastCol = kAppendCols - 1 - fixedRight;
    t.Grid->FocusCell(lastCol, rows - 1);
    t.Press(VK_RETURN);
    ASSERT_TRUE(t.Grid->EditorMode());
    t.Press(VK_RETURN);
    ASSERT_EQ(t.Grid->ColCount(), kAppendCols + 1);
    const int added = lastCol + 1;
    EXPECT_EQ(t.Grid->Col(), added);
    EXPECT_EQ(t.Grid->Row(), 1);
    EXPECT_EQ(told, std::vector<int>{added});
    EXPECT_EQ(t.Grid->GetGridCell(added, 3), u"") << "the new column is not where it should be";
    EXPECT_EQ(t.Grid->GetGridCell(lastCol, 3), u"c" + IntToStr(lastCol) + u"r3");
    if (fixedRight) {
      EXPECT_EQ(t.Grid->GetGridCell(kAppendCols, 3), u"c" + IntToStr(kAppendCols - 1) + u"r3")
          << "the fixed right column lost its texts";
    }
  }
}

}  // namespace
}  // namespace advgridinput
