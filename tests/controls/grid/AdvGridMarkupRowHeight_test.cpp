// A markup cell is drawn wrapped only with EnhTextSize; auto-size measures it the same way, so a
// row is as high as the lines its markup is drawn on, whatever the grid's word wrap.
#include <string>

#include "tests/controls/grid/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST_F(TAdvGridTest, AutoSizedMarkupRowsAreAsHighAsTheLinesDrawn) {
  const String longMarkup = u"<b>one</b> two three four five six seven eight nine ten eleven";
  struct TCase {
    const char* Name;
    bool WordWrap, EnhTextSize;
    bool Wrapped;  // the long text is drawn on several lines
  } cases[] = {
      {"word wrap on, EnhTextSize off: drawn on one line", true, false, false},
      {"word wrap on, EnhTextSize on: drawn wrapped", true, true, true},
      {"word wrap off, EnhTextSize off: drawn on one line", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fill(3, 5);
    Grid->AutoSizeMinHeight = 0;
    Grid->SetColWidths(1, 70);
    Grid->SetWordWrap(c.WordWrap);
    Grid->SetEnhTextSize(c.EnhTextSize);
    Grid->SetGridCell(1, 2, longMarkup);
    Grid->SetGridCell(1, 3, u"<b>one</b>");
    for (int col : {0, 2}) {
      Grid->SetGridCell(col, 2, String());
      Grid->SetGridCell(col, 3, String());
    }
    Grid->AutoSizeRow(2, 0);
    Grid->AutoSizeRow(3, 0);
    const int oneLine = Grid->RowHeights(3);
    ASSERT_GT(oneLine, 0);
    if (c.Wrapped)
      EXPECT_GT(Grid->RowHeights(2), oneLine + oneLine / 2) << "the wrapped lines get room";
    else
      EXPECT_EQ(Grid->RowHeights(2), oneLine) << "a text drawn on one line gets one line";
    Check();
  }
}

}  // namespace
}  // namespace advgridtest
