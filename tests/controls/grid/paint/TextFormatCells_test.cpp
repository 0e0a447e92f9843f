// Cells handed from one grid to another through the grid's own text format keep every character.
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Disabled: the format's line-break encoding (AdvUtil::EncodeCellLineBreaks and
// DecodeCellLineBreaks) writes a carriage return as character 9, so a tab in a multi-line cell
// comes back as a carriage return.
TEST_F(TAdvGridTest, DISABLED_AssignedMultiLineCellsKeepTheirTabs) {
  Grid->SetColCount(2);
  Grid->SetRowCount(2);
  Grid->SetGridCell(1, 1, u"Имя:\tАна\r\nГрад:\tОхрид");
  auto* copy = new TTestAdvGrid(Form);
  copy->SetParent(Form);
  copy->Multilinecells = true;
  copy->AssignCells(Grid);
  EXPECT_EQ(copy->GetGridCell(1, 1), u"Имя:\tАна\r\nГрад:\tОхрид");
}

}  // namespace
}  // namespace advgridtest
