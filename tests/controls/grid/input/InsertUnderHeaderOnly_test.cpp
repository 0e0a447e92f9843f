// The Insert key on a grid down to its header row alone, the header kept as a fixed row: the new
// row goes in under the header, which stays row 0 with its texts, whichever insert position.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

TEST(GridInsertUnderHeaderOnly, TheHeaderStaysTheFirstRowAndTheNewRowComesUnderIt) {
  const struct {
    const char* Name;
    TInsertPosition Position;
  } cases[] = {
      {"insert after", TInsertPosition::pInsertAfter},
      {"insert before", TInsertPosition::pInsertBefore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    t.Grid->SetFixedRowAlways(true);
    t.Grid->SetFixedRows(1);
    t.Grid->Navigation()->SetAllowInsertRow(true);
    t.Grid->Navigation()->SetInsertPosition(c.Position);
    t.Grid->SetRowCount(1);
    ASSERT_EQ(t.Grid->GetGridCell(2, 0), u"c2r0");
    int reported = -1;
    t.Grid->OnAutoInsertRow = [&](TObject*, int ARow) { reported = ARow; };
    t.Press(VK_INSERT);
    ASSERT_EQ(t.Grid->RowCount(), 2);
    EXPECT_EQ(t.Grid->FixedRows(), 1);
    for (int col = 0; col < GridInput::kCols; ++col) {
      EXPECT_EQ(t.Grid->GetGridCell(col, 0), u"c" + IntToStr(col) + u"r0") << "header, column " << col;
      EXPECT_EQ(t.Grid->GetGridCell(col, 1), u"") << "new row, column " << col;
    }
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(t.Grid->Row(), 1) << "the focus is on the new row";
  }
}

}  // namespace
}  // namespace advgridinput
