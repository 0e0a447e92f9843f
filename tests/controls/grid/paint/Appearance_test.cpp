// The appearance setters: which writes repaint the grid, the limited mixer factor and the
// vertical alignment's DrawText flag.
#include "platform/gdi/Gdi.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Writes properties of a small filled grid and asks the window whether anything is left to
// repaint. Repaints first brings the window up to date, then makes the write and queries the
// update region, so a true result comes from that write. Each test keeps one grid throughout, and
// the order of the writes matters, because a setter that compares values sees what the previous
// write stored.
class GridAppearance : public TAdvGridTest {
 public:
  GridAppearance() { Fill(4, 5); }
  // Whether a write left the window to repaint.
  template <class Write>
  bool Repaints(Write write) {
    RunScript();
    // Paints what earlier writes left pending; without this an old update region would be taken
    // for the effect of the write.
    Grid->Update();
    write();
    TRect r;
    return GetUpdateRect(Grid->Handle(), &r, false);
  }
};

TEST_F(GridAppearance, SelectionColoursRepaintOnlyOnAChange) {
  EXPECT_TRUE(Repaints([&] { Grid->SetSelectionColor(clYellow); }));
  EXPECT_FALSE(Repaints([&] { Grid->SetSelectionColor(clYellow); }));
  EXPECT_TRUE(Repaints([&] { Grid->SetSelectionTextColor(clRed); }));
  EXPECT_FALSE(Repaints([&] { Grid->SetSelectionTextColor(clRed); }));
  // The active cell marks repaint even when unchanged.
  EXPECT_TRUE(Repaints([&] { Grid->SetActiveCellShow(false); }));
  EXPECT_FALSE(Repaints([&] { Grid->SetHovering(true); }));
}

TEST_F(GridAppearance, TheMixerFactorIsAPercentage) {
  struct Case {
    int written, stored;
    bool repaints;
  };
  // The rows run on one grid, in this order. The limit applies to what is stored, while the
  // repaint follows the raw value: 150 stores 100 and, written again, still differs from 100 and
  // repaints, whereas 0 after -5 equals the stored 0 and does not.
  const Case cases[] = {{150, 100, true}, {150, 100, true}, {-5, 0, true}, {0, 0, false}, {70, 70, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(Repaints([&] { Grid->SetSelectionColorMixerFactor(c.written); }), c.repaints);
    EXPECT_EQ(Grid->SelectionColorMixerFactor(), c.stored);
  }
}

TEST_F(GridAppearance, VerticalAlignmentRepaintsOnlyOutsideABracket) {
  EXPECT_EQ(Grid->VAlignmentFlag(), static_cast<uint32_t>(DT_TOP));
  Grid->BeginUpdate();
  // Empties the update region inside the bracket, so the query below sees only what SetVAlignment
  // adds.
  ValidateRect(Grid->Handle(), nullptr);
  Grid->SetVAlignment(TVAlignment::vtaBottom);
  TRect pending;
  EXPECT_FALSE(GetUpdateRect(Grid->Handle(), &pending, false));
  EXPECT_EQ(Grid->VAlignmentFlag(), static_cast<uint32_t>(DT_BOTTOM));
  Grid->EndUpdate();
  TRect r;
  EXPECT_TRUE(GetUpdateRect(Grid->Handle(), &r, false)) << "the end of the bracket repaints";
  EXPECT_TRUE(Repaints([&] { Grid->SetVAlignment(TVAlignment::vtaCenter); }));
  EXPECT_EQ(Grid->VAlignmentFlag(), static_cast<uint32_t>(DT_VCENTER));
}

TEST_F(GridAppearance, AutoSizeFitsTheColumnsAtOnce) {
  Grid->SetGridCell(2, 3, u"Многу долг текст во ќелијата што ја шири колоната");
  // The long text is already in the cell here, so the growth measured below comes from
  // SetAutoSize.
  const int before = Grid->ColWidths(2);
  Grid->SetAutoSize(true);
  EXPECT_GT(Grid->ColWidths(2), before + 100);
  Check();
}

// The filter settings: the filter edit's four values and the glyph row repaint when they change;
// the glyph row takes only a row above the scrollable ones.
TEST_F(GridAppearance, FilterSettingsRepaintOnChangeAndTheGlyphRowStaysInTheHeader) {
  TFilterEdit* edit = Grid->FilterEdit();
  EXPECT_TRUE(Repaints([&] { edit->SetEnabled(true); }));
  EXPECT_FALSE(Repaints([&] { edit->SetEnabled(true); }));
  EXPECT_TRUE(Repaints([&] { edit->SetColor(clYellow); }));
  EXPECT_TRUE(Repaints([&] { edit->SetColumns(TFilterDropDownColumns::fdAll); }));
  EXPECT_TRUE(Repaints([&] { edit->SetRow(1); }));
  EXPECT_FALSE(Repaints([&] { edit->SetRow(1); }));
  EXPECT_TRUE(Repaints([&] { Grid->SetFilterDropDownAuto(true); }));
  EXPECT_FALSE(Repaints([&] { Grid->SetFilterDropDownAuto(true); }));

  Grid->SetFixedRows(2);
  // With two fixed rows only 0 and 1 are accepted. Others are refused, not limited: -1 leaves 1 in
  // place rather than giving 0, and 5 leaves 0 rather than giving 1.
  struct TRowCase {
    int written, kept;
    bool repaints;
  } cases[] = {{1, 1, true}, {2, 1, false}, {-1, 1, false}, {0, 0, true}, {5, 0, false}};
  for (const TRowCase& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(Repaints([&] { Grid->SetFilterDropDownRow(c.written); }), c.repaints);
    EXPECT_EQ(Grid->FilterDropDownRow(), c.kept);
  }
}

}  // namespace
}  // namespace advgridtest
