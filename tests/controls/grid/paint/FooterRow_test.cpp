// Rows added at the end of the grid under each floating footer style: only the fixed-last-row
// footer makes the last row a footer row, which stays last; under a preview or custom-painted
// strip the last row is a record, and new rows go in after it. The last record keeps its text,
// its persistent flag and its place in the node over the last records.
#include <functional>
#include <string>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

class AdvGridFooterRow : public TAdvGridTest {
 public:
  static String Name(int r) { return u"r" + IntToStr(r); }
  // A grid of its own for each case, set up as the fixture's.
  void FreshGrid() {
    delete Grid;
    Grid = new advgridtest::TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
  }
  int Level(int row) {
    TCellProperties* props = Grid->GetGridObject(0, row);
    return props ? props->NodeLevel() : 0;
  }
};

TEST_F(AdvGridFooterRow, RowsAddedAtTheEndGoAfterTheLastRecord) {
  constexpr int kRows = 10;
  enum Style { kNone, kFixedLastRow, kColumnPreview, kCustomPreview, kCustomPaint };
  struct StyleCase {
    const char* name;
    Style style;
  };
  const StyleCase styles[] = {
      {"no footer", kNone},
      {"fixed-last-row footer", kFixedLastRow},
      {"column preview strip", kColumnPreview},
      {"custom preview strip", kCustomPreview},
      {"custom-painted strip", kCustomPaint},
  };
  struct Action {
    const char* name;
    std::function<void(TZozIvozedOrer*)> run;
  };
  const Action actions[] = {
      {"InsertRows at the row count", [](TZozIvozedOrer* g) { g->InsertRows(g->RowCount(), 1, true); }},
      {"AppendEmptyRow", [](TZozIvozedOrer* g) { g->AppendEmptyRow(); }},
      {"a higher row count", [](TZozIvozedOrer* g) { g->SetRowCount(g->RowCount() + 1); }},
  };
  for (const StyleCase& s : styles) {
    for (const Action& a : actions) {
      for (const bool node : {false, true}) {
        SCOPED_TRACE(std::string(s.name) + ", " + a.name + (node ? ", in a node" : ""));
        FreshGrid();
        Grid->SetColCount(3);
        Grid->SetRowCount(kRows);
        Grid->SetFixedRows(1);
        for (int r = 0; r < kRows; ++r) Grid->SetGridCell(1, r, Name(r));
        Grid->MouseActions()->SetDisjunctRowSelect(true);
        Grid->MouseActions()->SetRowSelectPersistent(true);
        if (s.style != kNone) {
          const TFooterStyle style = s.style == kFixedLastRow    ? TFooterStyle::fsFixedLastRow
                                     : s.style == kColumnPreview ? TFooterStyle::fsColumnPreview
                                     : s.style == kCustomPreview ? TFooterStyle::fsCustomPreview
                                                                 : TFooterStyle::fsCustomPaint;
          Grid->FloatingFooter()->SetFooterStyle(style);
          Grid->FloatingFooter()->SetVisible(true);
        }
        const bool footerRow = s.style == kFixedLastRow;
        const int lastRecord = kRows - 1 - (footerRow ? 1 : 0);
        Grid->SetRowSelect(lastRecord, true);
        // The node's block holds the last two records.
        if (node) Grid->AddNode(lastRecord - 1, 2);
        Check();

        a.run(Grid);
        Check();
        ASSERT_EQ(Grid->RowCount(), kRows + 1);
        const int added = lastRecord + 1;
        EXPECT_EQ(Grid->GetGridCell(1, lastRecord), Name(lastRecord)) << "the last record moved";
        EXPECT_TRUE(Grid->RowSelectFlag(lastRecord)) << "the last record lost its flag";
        EXPECT_EQ(Grid->GetGridCell(1, added), u"") << "the new row is not after the last record";
        EXPECT_FALSE(Grid->RowSelectFlag(added));
        EXPECT_EQ(Level(added), 0) << "the new row went into the node";
        if (footerRow) {
          EXPECT_EQ(Grid->GetGridCell(1, kRows), Name(kRows - 1)) << "the footer row left the end";
        }
        if (node) {
          EXPECT_TRUE(Grid->IsNode(lastRecord - 1));
          EXPECT_EQ(Level(lastRecord), 1);
        }
      }
    }
  }
}

// A paste running past the last record grows the rows one at a time: the growth keeps the
// footer row last under the fixed-last-row footer and leaves every pasted line where it went
// under a strip, whose last row is the line pasted just before.
TEST_F(AdvGridFooterRow, APasteGrowingTheRowsKeepsEveryLine) {
  constexpr int kRows = 6;
  struct Case {
    const char* name;
    TFooterStyle style;
    int pasteAt;
  };
  const Case cases[] = {
      {"fixed-last-row footer", TFooterStyle::fsFixedLastRow, 3},
      {"column preview strip", TFooterStyle::fsColumnPreview, 4},
      {"custom-painted strip", TFooterStyle::fsCustomPaint, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshGrid();
    Grid->SetColCount(3);
    Grid->SetRowCount(kRows);
    Grid->SetFixedRows(1);
    for (int r = 0; r < kRows; ++r) Grid->SetGridCell(1, r, Name(r));
    Grid->FloatingFooter()->SetFooterStyle(c.style);
    Grid->FloatingFooter()->SetVisible(true);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->Navigation()->SetAllowClipboardRowGrow(true);
    int rows = 0, fields = 0;
    EXPECT_EQ(Grid->PasteTextAt(1, c.pasteAt, u"a\r\nb\r\nc", rows, fields), 3);
    Check();
    EXPECT_EQ(Grid->GetGridCell(1, c.pasteAt), u"a");
    EXPECT_EQ(Grid->GetGridCell(1, c.pasteAt + 1), u"b");
    EXPECT_EQ(Grid->GetGridCell(1, c.pasteAt + 2), u"c");
    if (c.style == TFooterStyle::fsFixedLastRow) {
      ASSERT_EQ(Grid->RowCount(), kRows + 1);
      EXPECT_EQ(Grid->GetGridCell(1, kRows), Name(kRows - 1)) << "the footer row left the end";
    } else {
      EXPECT_EQ(Grid->RowCount(), kRows + 1);
    }
  }
}

}  // namespace
