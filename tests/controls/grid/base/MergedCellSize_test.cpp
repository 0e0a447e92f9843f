// The size of a merged cell asked by display column: the widths of the range's shown columns and
// the heights of its rows, whichever columns left of it or inside it are hidden.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

int WidthOfReal(int realCol) { return 40 + 5 * realCol; }

class MergedCellSizeTest : public TAdvGridTest {
 public:
  MergedCellSizeTest() {
    Fill(8, 8);
    for (int c = 0; c < 8; ++c) Grid->SetColWidths(c, WidthOfReal(c));
    Grid->SetRowHeights(3, 20);
    Grid->SetRowHeights(4, 26);
  }
};

// Real columns 2..5 merged over rows 3..4.
TEST_F(MergedCellSizeTest, TheSizeIsThatOfTheRangesShownColumnsAndRows) {
  const struct {
    const char* Name;
    std::vector<int> Hidden;  // real columns
  } cases[] = {
      {"nothing hidden", {}},
      {"a column left of the range hidden", {1}},
      {"a column inside the range hidden", {3}},
      {"the range's last column hidden", {5}},
      {"a column left of the range and one inside hidden", {1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnHideColumnsAll();
    Grid->MergeCells(2, 3, 4, 2);
    for (int real : c.Hidden) HideColumn(Grid, real);
    Check();
    int width = 0;
    for (int real = 2; real <= 5; ++real)
      if (std::find(c.Hidden.begin(), c.Hidden.end(), real) == c.Hidden.end())
        width += WidthOfReal(real);
    for (int real = 2; real <= 5; ++real) {
      if (std::find(c.Hidden.begin(), c.Hidden.end(), real) != c.Hidden.end()) continue;
      for (int row = 3; row <= 4; ++row) {
        const TPoint size = Grid->GetMergedCellSize(Grid->GetDisplCol(real), row);
        EXPECT_EQ(size.X, width) << "asked at real column " << real << ", row " << row;
        EXPECT_EQ(size.Y, 46) << "asked at real column " << real << ", row " << row;
      }
    }
    // The plain cell right of the range is its own size.
    const TPoint plain = Grid->GetMergedCellSize(Grid->GetDisplCol(6), 3);
    EXPECT_EQ(plain.X, WidthOfReal(6));
    EXPECT_EQ(plain.Y, 20);
  }
}

}  // namespace
}  // namespace advgridtest
