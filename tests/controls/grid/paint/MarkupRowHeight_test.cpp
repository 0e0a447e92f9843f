// A row is as high as the lines its cells are drawn on: a markup text wraps only with EnhTextSize,
// whatever the word wrap; a plain text wraps as its cell's look asks (the grid's word wrap, the
// cell's own property, the word-wrap hook). Auto-size, of one row or of every row, measures every
// cell by the paint's rule.
#include <string>

#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST_F(TAdvGridTest, AutoSizedRowsAreAsHighAsTheLinesDrawn) {
  enum TCellWrap { kAsGrid, kPropertyOn, kPropertyOff, kHookOff };
  struct TCase {
    const char* Name;
    bool Markup, WordWrap, EnhTextSize;
    TCellWrap Cell;
    bool Wrapped;  // the long text is drawn on several lines
  } cases[] = {
      {"markup, word wrap on, EnhTextSize off", true, true, false, kAsGrid, false},
      {"markup, word wrap on, EnhTextSize on", true, true, true, kAsGrid, true},
      {"markup, word wrap off, EnhTextSize off", true, false, false, kAsGrid, false},
      {"markup, word wrap off, EnhTextSize on", true, false, true, kAsGrid, true},
      {"plain, word wrap on, EnhTextSize off", false, true, false, kAsGrid, true},
      {"plain, word wrap on, EnhTextSize on", false, true, true, kAsGrid, true},
      {"plain, word wrap off, EnhTextSize off", false, false, false, kAsGrid, false},
      {"plain, word wrap off, EnhTextSize on", false, false, true, kAsGrid, false},
      {"plain, word wrap off, the cell's own wrap on", false, false, false, kPropertyOn, true},
      {"plain, word wrap on, the cell's own wrap off", false, true, false, kPropertyOff, false},
      {"plain, word wrap on, the hook turns it off", false, true, false, kHookOff, false},
      {"markup, word wrap off, the cell's own wrap on", true, false, false, kPropertyOn, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fill(3, 5);
    Grid->AutoSizeMinHeight = 0;
    Grid->SetColWidths(1, 70);
    Grid->SetWordWrap(c.WordWrap);
    Grid->SetEnhTextSize(c.EnhTextSize);
    const String longText = u"one two three four five six seven eight nine ten eleven";
    Grid->SetGridCell(1, 2, c.Markup ? u"<b>one</b> " + longText : longText);
    Grid->SetGridCell(1, 3, c.Markup ? String(u"<b>one</b>") : String(u"one"));
    for (int col : {0, 2}) {
      Grid->SetGridCell(col, 2, String());
      Grid->SetGridCell(col, 3, String());
    }
    if (c.Cell == kPropertyOn || c.Cell == kPropertyOff)
      for (int row : {2, 3}) Grid->GetCellProperties(1, row)->SetWordWrap(c.Cell == kPropertyOn);
    if (c.Cell == kHookOff)
      Grid->OnGetWordWrap = [](TObject*, int, int, bool& wrap) { wrap = false; };
    Grid->AutoSizeRow(2, 0);
    Grid->AutoSizeRow(3, 0);
    const int oneLine = Grid->RowHeights(3);
    ASSERT_GT(oneLine, 0);
    if (c.Wrapped)
      EXPECT_GT(Grid->RowHeights(2), oneLine + oneLine / 2) << "the wrapped lines get room";
    else
      EXPECT_EQ(Grid->RowHeights(2), oneLine) << "a text drawn on one line gets one line";
    // Every row sized at once measures a row the way the paint draws it, too.
    Grid->AutoSizeRows(false, 0);
    const int oneLineAll = Grid->RowHeights(3);
    ASSERT_GT(oneLineAll, 0);
    if (c.Wrapped)
      EXPECT_GT(Grid->RowHeights(2), oneLineAll + oneLineAll / 2) << "AutoSizeRows: the wrapped lines get room";
    else
      EXPECT_EQ(Grid->RowHeights(2), oneLineAll) << "AutoSizeRows: a text drawn on one line gets one line";
    Grid->OnGetWordWrap = nullptr;
    Grid->FreeCellProperties({0, 0, 2, 4});
    Check();
  }
}

}  // namespace
}  // namespace advgridtest
