// Pasting with Ctrl+V as a person does: lines or a block of the grid's own format pasted down to
// the floating footer grow the rows above it and lose none, and the smart paste repeats a block
// copied with its final line break by the block's own length. Every cell is checked after the
// paste.
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using TTable = std::vector<std::vector<String>>;

class GridPasteKeys : public GridInput {
 public:
  GridPasteKeys() {
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goRangeSelect});
    Grid->Navigation()->SetAllowClipboardShortCuts(true);
  }
  TTable Cells() {
    TTable all;
    for (int r = 0; r < Grid->RowCount(); ++r) {
      std::vector<String> row;
      for (int c = 0; c < Grid->ColCount(); ++c) row.push_back(Grid->GetGridCell(c, r));
      all.push_back(row);
    }
    return all;
  }
};

TEST_F(GridPasteKeys, LinesPastedDownToTheFloatingFooterGrowTheRowsAboveIt) {
  Grid->Navigation()->SetAllowClipboardRowGrow(true);
  Grid->FloatingFooter()->SetVisible(true);
  ASSERT_EQ(Grid->FloatingFooter()->FooterStyle(), TFooterStyle::fsFixedLastRow);
  const TTable before = Cells();
  Clipboard()->SetAsText(u"a1\tb1\r\na2\tb2\r\na3\tb3\r\na4\tb4\r\n");
  Grid->FocusCell(2, kRows - 3);
  Press(u'V', {VK_CONTROL});

  // The rows grew before each line that would have landed in the footer row, and once more for
  // the empty piece after the final line break; the footer row stays the last row.
  TTable expected(before.begin(), before.begin() + kRows - 1);
  const std::vector<String> empty(kCols, String());
  expected.resize(kRows + 2, empty);
  for (int k = 0; k < 4; ++k) {
    std::vector<String>& row = expected[static_cast<size_t>(kRows - 3 + k)];
    row[2] = u"a" + IntToStr(k + 1);
    row[3] = u"b" + IntToStr(k + 1);
  }
  expected.push_back(before.back());
  EXPECT_EQ(Cells(), expected);
  EXPECT_EQ(Grid->RowCount(), kRows + 3);
}

// The same in the grid's own cell format: a copied block pasted so that its last row would land
// in the footer's row grows the rows, and the footer row keeps its cells below the block.
TEST_F(GridPasteKeys, ABlockInTheGridsOwnFormatPastedNextToTheFooterGrowsTheRowsAboveIt) {
  Grid->Navigation()->SetAllowFmtClipboard(true);
  Grid->Navigation()->SetAllowClipboardRowGrow(true);
  Grid->FloatingFooter()->SetVisible(true);
  ASSERT_EQ(Grid->FloatingFooter()->FooterStyle(), TFooterStyle::fsFixedLastRow);
  Grid->SetSelection({2, 1, 3, 3});
  Press(u'C', {VK_CONTROL});
  ASSERT_TRUE(Clipboard()->HasFormat(Grid->CellsClipboardFormat()));
  const TTable before = Cells();
  Grid->FocusCell(2, kRows - 3);
  Press(u'V', {VK_CONTROL});

  // Rows kRows - 3 .. kRows - 1 take the block; the footer row moved down to the new last row.
  TTable expected(before.begin(), before.begin() + kRows - 1);
  expected.push_back(std::vector<String>(kCols, String()));
  expected.push_back(before.back());
  for (int k = 0; k < 3; ++k)
    for (int c = 2; c <= 3; ++c)
      expected[static_cast<size_t>(kRows - 3 + k)][static_cast<size_t>(c)] =
          u"c" + IntToStr(c) + u"r" + IntToStr(k + 1);
  EXPECT_EQ(Cells(), expected);
  EXPECT_EQ(Grid->RowCount(), kRows + 1);
}

TEST_F(GridPasteKeys, TheSmartPasteRepeatsACopiedColumnByItsOwnLength) {
  Grid->Navigation()->SetAllowSmartClipboard(true);
  // The grid's own copy of two cells of a column ends with a line break.
  Grid->SetSelection({2, 1, 2, 2});
  Press(u'C', {VK_CONTROL});
  ASSERT_EQ(Clipboard()->AsText(), u"c2r1\r\nc2r2\r\n");
  const TTable before = Cells();
  Grid->SetSelection({3, 2, 3, 8});
  Press(u'V', {VK_CONTROL});
  TTable expected = before;
  for (int r = 2; r <= 8; ++r) expected[static_cast<size_t>(r)][3] = (r % 2 == 0) ? u"c2r1" : u"c2r2";
  EXPECT_EQ(Cells(), expected);

  // Along a row: a copied row with a final line break repeats by its fields.
  Clipboard()->SetAsText(u"x\ty\r\n");
  Grid->SetSelection({1, 10, 5, 10});
  const TTable row = Cells();
  Press(u'V', {VK_CONTROL});
  expected = row;
  const char16_t* along[] = {u"x", u"y", u"x", u"y", u"x"};
  for (int c = 1; c <= 5; ++c) expected[10][static_cast<size_t>(c)] = along[c - 1];
  EXPECT_EQ(Cells(), expected);
}

}  // namespace
}  // namespace advgridinput
