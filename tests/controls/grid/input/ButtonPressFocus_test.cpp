// A press on a button or expand cell of another row only consults the grid's cell selection: the
// focus stays, so no row, cell or select event and no row update fires for the pressed row, and
// the later real move into that row is reported as ever.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

TEST(GridButtonPress, APressOnAButtonCellOfAnotherRowMovesNoFocusEvents) {
  for (const TCellType type : {TCellType::ctButton, TCellType::ctExpand}) {
    SCOPED_TRACE(type == TCellType::ctButton ? "button" : "expand");
    GridInputCase t;
    TCellGraphic* g = t.Grid->CreateCellGraphic(3, 5);
    g->CellType = type;
    g->CellHAlign = TCellHAlign::haFull;
    g->CellVAlign = TCellVAlign::vaFull;
    t.Grid->FocusCell(2, 2);
    t.Grid->OnRowChanging = [&](TObject*, int from, int to, bool&) {
      t.Note("RowChanging " + std::to_string(from) + ">" + std::to_string(to));
    };
    t.Grid->OnCellChanging = [&](TObject*, int, int, int row, int col, bool&) {
      t.Note("CellChanging " + std::to_string(col) + "," + std::to_string(row));
    };
    t.Grid->OnSelectCell = [&](TObject*, int col, int row, bool&) {
      t.Note("SelectCell " + std::to_string(col) + "," + std::to_string(row));
    };
    t.Grid->OnRowUpdate = [&](TObject*, int from, int to) {
      t.Note("RowUpdate " + std::to_string(from) + ">" + std::to_string(to));
    };
    t.Events.clear();
    const TRect cell = t.Grid->CellRect(3, 5);
    // The expand box lies in the cell's top right corner.
    const TPoint at = type == TCellType::ctExpand ? TPoint{cell.Right - 7, cell.Top + 7} : t.CellPoint(3, 5);
    t.ClickAt(at);
    EXPECT_EQ(t.Grid->Row(), 2);
    const std::string log = t.Log();
    EXPECT_EQ(log.find("Changing"), std::string::npos) << log;
    EXPECT_EQ(log.find("SelectCell"), std::string::npos) << log;
    EXPECT_EQ(log.find("RowUpdate"), std::string::npos) << log;
    EXPECT_NE(log.find("ClickCell 3,5"), std::string::npos) << log;
    // Going there by keys is a real move, reported for the row it reaches.
    t.Events.clear();
    for (int i = 0; i < 3; ++i) t.Press(VK_DOWN);
    ASSERT_EQ(t.Grid->Row(), 5);
    EXPECT_NE(t.Log().find("RowUpdate 4>5"), std::string::npos) << t.Log();
  }
}

}  // namespace
}  // namespace advgridinput
