// A cell's typed text after the person leaves the editor: it lands in the real cell it was
// typed into behind hidden columns and filtered rows, and nothing else changes.
#include <functional>

#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridEditLeave : public GridInput {
 public:
  GridEditLeave() {
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    RunScript();
  }
  // Focuses the cell with a click and types over its text.
  void TypeInto(int ACol, int ARow, const String& text) {
    ClickCell(ACol, ARow);
    TypeText(text);
  }
  std::string Cell(int ACol, int ARow) { return UTF8Encode(Grid->GetGridCell(ACol, ARow)); }
  // Every cell but the one named still holds its "c<col>r<row>" text.
  void ExpectOthersUntouched(int ACol, int ARow) {
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r)
        if (c != ACol || r != ARow) {
          EXPECT_EQ(Cell(c, r), "c" + std::to_string(c) + "r" + std::to_string(r)) << c << "," << r;
        }
  }
};

// One row of a table test: a fresh grid of its own.
class GridEditLeaveCase : public GridEditLeave {
  void TestBody() override {}
};

TEST(GridEditLeaveWays, TypedTextReachesTheRealCellPastHiddenColumnsAndFilteredRows) {
  struct TCase {
    const char* Name;
    std::function<void(GridEditLeave&)> Leave;
  };
  const TCase cases[] = {
      {"Enter", [](GridEditLeave& t) { t.Press(VK_RETURN); }},
      {"Down", [](GridEditLeave& t) { t.Press(VK_DOWN); }},
      {"a click on another cell", [](GridEditLeave& t) { t.ClickCell(1, 1); }},
      {"a click on the other control",
       [](GridEditLeave& t) {
         t.Click(t.Other);
         t.RunScript();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GridEditLeaveCase t;
    // Rows 2 and 4 filtered away, column 1 hidden: display (2, 2) is real column 3, real row 3.
    for (int r = 1; r < GridInput::kRows; ++r) t.Grid->SetGridCell(5, r, r == 2 || r == 4 ? u"не" : u"да");
    TFilterData* keep = t.Grid->Filter()->Add();
    keep->SetColumn(5);
    keep->SetCondition(u"да");
    t.Grid->SetFilterActive(true);
    t.Grid->HideColumn(1);
    t.RunScript();
    ASSERT_EQ(t.Grid->GetGridCell(0, 2), u"c0r3");
    t.TypeInto(2, 2, u"Скриено");
    ASSERT_TRUE(t.Grid->EditorMode());
    c.Leave(t);
    t.Grid->SetFilterActive(false);
    t.Grid->UnHideColumnsAll();
    t.RunScript();
    EXPECT_EQ(t.Cell(3, 3), "Скриено");
    for (int r = 1; r < GridInput::kRows; ++r) t.Grid->SetGridCell(5, r, u"c5r" + IntToStr(r));
    t.ExpectOthersUntouched(3, 3);
  }
}

}  // namespace
}  // namespace advgridinput
