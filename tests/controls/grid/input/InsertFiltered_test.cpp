// The Insert key under an active filter: the new row goes in beside the record that had the focus,
// whichever rows the filter hid above it, and keeps the focus once the filter is back on.
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

TEST(GridInsertFiltered, NewRowGoesBesideTheFocusedRecord) {
  struct Case {
    const char* name;
    TInsertPosition position;
    int insertedAt;                 // real index reported by OnAutoInsertRow
    std::vector<String> around;     // column 2 from real row 5 on, the filter off
  };
  const Case cases[] = {
      {"before", TInsertPosition::pInsertBefore, 6, {u"c2r5", u"", u"c2r6", u"c2r7"}},
      {"after", TInsertPosition::pInsertAfter, 7, {u"c2r5", u"c2r6", u"", u"c2r7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->Navigation()->SetAllowInsertRow(true);
    t.Grid->Navigation()->SetInsertPosition(c.position);
    int reported = -1;
    t.Grid->OnAutoInsertRow = [&](TObject*, int ARow) { reported = ARow; };
    // Rows 2 and 4 are filtered out: display row 4 is the record of real row 6.
    for (const auto& [column, text] : {std::pair{1, u"!c1r4"}, std::pair{3, u"!c3r2"}}) {
      TFilterData* condition = t.Grid->Filter()->Add();
      condition->SetColumn(column);
      condition->SetCondition(text);
    }
    t.Grid->SetFilterActive(true);
    ASSERT_EQ(t.Grid->RowCount(), GridInput::kRows - 2);
    t.Grid->FocusCell(2, 4);
    ASSERT_EQ(t.Grid->GetGridCell(2, 4), u"c2r6");
    t.Press(VK_INSERT);
    EXPECT_EQ(reported, c.insertedAt);
    EXPECT_TRUE(t.Grid->FilterActive());
    EXPECT_EQ(t.Grid->GetGridCell(2, t.Grid->Row()), u"") << "the focus is on the new row";
    EXPECT_EQ(t.Grid->RealRowIndex(t.Grid->Row()), c.insertedAt);
    t.Grid->SetFilterActive(false);
    const std::vector<String> column = t.Column(2);
    ASSERT_EQ(column.size(), static_cast<size_t>(GridInput::kRows));
    EXPECT_EQ(std::vector<String>(column.begin() + 4, column.begin() + 8), c.around);
  }
}

}  // namespace
}  // namespace advgridinput
