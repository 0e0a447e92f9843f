// A list with a footer strip that grows past its window while it shows: the scroll bars that come
// take their room from the client area, and the strip follows the client's new bottom edge (over
// the horizontal bar, never under it) and paints there; in page mode every row slot that shows
// between the header and the strip holds its own record.
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

// The donations list's grid as it was: 619 x 360 with its frame, an indicator column and three
// columns of 145, 291 and 155 pixels that fill the client area without bars; the vertical bar that
// comes with the rows leaves too little width, so the horizontal one comes too.
void PlanLikeTheDonationsList(TZozIvozedOrer* grid) {
  grid->SetScrollBars(ssBoth);
  grid->SetBounds(10, 10, 619, 360);
  grid->SetColCount(4);
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  grid->SetDefaultRowHeight(22);
  const int widths[] = {20, 145, 291, 155};
  for (int c = 0; c < 4; ++c) grid->SetColWidths(c, widths[c]);
}

class FooterPlace : public DBGridTest {
 public:
  // What the screen shows at a point of the grid's client area, 0xRRGGBB.
  uint32_t ShownAt(TZozIvozedOrer* grid, int x, int y) {
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint s = grid->ClientToScreen({x, y});
    return Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top) & 0xFFFFFF;
  }
  // The strip stands at the client area's bottom edge, as wide as the client, and the screen
  // shows it painted there: its fixed-cell face rather than the data cells, and the ink
  // of the total in the amount column.
  void ExpectStripAtTheBottom(TZozIvozedOrer* grid, const std::string& when) {
    SCOPED_TRACE(when);
    RunScript();
    TFooterPanel* strip = grid->FooterPanel();
    ASSERT_TRUE(strip->Visible());
    const TRect place = strip->BoundsRect();
    EXPECT_EQ(place.Bottom, grid->ClientHeight()) << "the strip's bottom edge";
    EXPECT_EQ(place.Top, grid->ClientHeight() - strip->Height());
    EXPECT_EQ(place.Width(), grid->ClientWidth());
    // The strip paints its cells as fixed cells: the data cells' plain colour shows little there.
    const uint32_t plain = ColorToRGB(grid->Color()) & 0xFFFFFF;
    const uint32_t plainShown = ((plain & 0xFF) << 16) | (plain & 0xFF00) | (plain >> 16);
    const int top = grid->ClientHeight() - strip->Height() + 3;
    const int bottom = grid->ClientHeight() - 3;
    int cells = 0, sampled = 0, ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 2; x < std::min(grid->ClientWidth(), 608) - 2; x += 3) {
        const uint32_t p = ShownAt(grid, x, y);
        ++sampled;
        cells += p == plainShown;
        const int level = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        if (x >= 456 && level < 3 * 100) ++ink;
      }
    EXPECT_LT(cells * 4, sampled) << "data cells where the strip should be";
    EXPECT_GT(ink, 8) << "the total's digits";
  }
};

// A plain string grid: rows added while it shows, until both bars are needed.
TEST_F(FooterPlace, AStringGridsStripFollowsTheClientAreaAsTheBarsCome) {
  auto* grid = new TZozIvozedOrer(Form);
  grid->SetParent(Form);
  PlanLikeTheDonationsList(grid);
  grid->SetRowCount(1 + 5 + 1);
  grid->FloatingFooter()->SetVisible(true);
  double total = 0;
  auto fill = [&](int from, int to) {
    for (int r = from; r < to; ++r) {
      grid->SetGridCell(1, r, u"01.03.2026");
      grid->SetGridCell(2, r, u"Донатор " + IntToStr(r));
      grid->SetCellFloat(3, r, 1234.5 * r);
      total += 1234.5 * r;
    }
  };
  fill(1, 6);
  grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
  RunScript();
  ExpectStripAtTheBottom(grid, "five rows, no bars");
  const int noBars = grid->ClientHeight();
  for (int rows = 6; rows <= 40; ++rows) {
    grid->SetRowCount(1 + rows + 1);
    fill(rows, rows + 1);
    grid->CalcFooter(-1);
    ExpectStripAtTheBottom(grid, std::to_string(rows) + " rows");
  }
  EXPECT_LT(grid->ClientHeight(), noBars) << "the horizontal bar came";
  EXPECT_EQ(grid->GetCellFloat(3, grid->RowCount() - 1), total);
  // The bars go again as the rows go.
  grid->SetRowCount(1 + 3 + 1);
  ExpectStripAtTheBottom(grid, "three rows again");
  EXPECT_EQ(grid->ClientHeight(), noBars);
}

// The data-bound grid in page mode as the donations list uses it: records posted one by one while
// it shows; after each post the strip stands at the bottom and every slot above it holds its
// record, at the first rows and at the last.
TEST_F(FooterPlace, ADataBoundListKeepsItsStripAndFillsEverySlotAsItGrows) {
  Grid->SetBounds(10, 10, 619, 360);
  Grid->SetScrollBars(ssBoth);
  Grid->SetDefaultRowHeight(22);
  Grid->FloatingFooter()->SetVisible(true);
  Fill(5);
  Open();
  for (int c = 0; c < 4; ++c) Grid->SetColWidths(c, c == 0 ? 20 : 196);
  Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
  RunScript();
  ExpectStripAtTheBottom(Grid, "five records");
  // Every row whose top shows above the strip holds its record.
  auto expectEverySlotFilled = [&](const std::string& when) {
    SCOPED_TRACE(when);
    const int stripTop = Grid->FooterPanel()->BoundsRect().Top;
    const int records = static_cast<int>(Data.Rows().size());
    int shown = 0;
    for (int r = Grid->TopRow(); r < Grid->FixedRows() + records; ++r) {
      const TRect cell = Grid->CellRect(1, r);
      if (cell.Top >= stripTop || cell.Height() == 0) break;
      ++shown;
      EXPECT_EQ(Shown(1, r), IntToStr(r - Grid->FixedRows() + 1)) << "row " << r;
    }
    const int slots = (stripTop - Grid->RowHeights(0) + Grid->DefaultRowHeight() - 1) /
                      Grid->DefaultRowHeight();
    EXPECT_EQ(shown, std::min(records - (Grid->TopRow() - Grid->FixedRows()), slots));
  };
  expectEverySlotFilled("five records");
  for (int id = 6; id <= 40; ++id) {
    Data.Append();
    Data.FieldByName(u"id")->SetAsInteger(id);
    Data.FieldByName(u"name")->SetAsString(u"Запис " + IntToStr(id));
    Data.FieldByName(u"amount")->SetAsFloat(id * 10.5);
    Data.Post();
    Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
    ExpectStripAtTheBottom(Grid, std::to_string(id) + " records");
    EXPECT_DOUBLE_EQ(Grid->GetCellFloat(3, Grid->RowCount() - 1), 10.5 * id * (id + 1) / 2);
    Data.First();
    RunScript();
    expectEverySlotFilled(std::to_string(id) + " records, at the first");
    Data.Last();
    RunScript();
    expectEverySlotFilled(std::to_string(id) + " records, at the last");
  }
  // The buffer holds a record for every slot that shows, the partly shown one too.
  const int stripTop = Grid->FooterPanel()->BoundsRect().Top;
  EXPECT_EQ(Grid->VisibleRows(), (stripTop - Grid->RowHeights(0)) / Grid->DefaultRowHeight());
  EXPECT_EQ(Grid->DataLink()->BufferCount(), Grid->VisibleRows() + 1);
}

}  // namespace
}  // namespace dbgridtest
