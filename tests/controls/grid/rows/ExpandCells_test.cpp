// An expand cell clicked by hand opens its row to the expanded height and closes it again, the
// event seeing the new state first; a cell that gives no height leaves the row as it is.
#include <string>
#include <vector>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class ExpandCells : public GridInput {
 public:
  ExpandCells() {
    Grid->OnExpandClick = [this](TObject*, int ACol, int ARow, bool expanded) {
      Clicks.push_back(std::to_string(ACol) + "," + std::to_string(ARow) + (expanded ? " open" : " shut") +
                       " at " + std::to_string(Grid->RowHeights(ARow)));
    };
  }
  TCellGraphic* AddExpand(int ACol, int ARow, int openHeight, int shutHeight) {
    TCellGraphic* g = Grid->CreateCellGraphic(ACol, ARow);
    g->CellType = TCellType::ctExpand;
    g->CellAngle = openHeight;
    g->CellIndex = shutHeight;
    return g;
  }
  void ClickExpand(int ACol, int ARow) {
    const TRect box = Grid->GetExpandRect(ACol, ARow);
    ClickAt({(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2});
  }
  std::vector<std::string> Clicks;
};

TEST_F(ExpandCells, AClickOpensAndClosesTheRow) {
  AddExpand(2, 3, 70, 24);
  const int below = Grid->CellRect(2, 4).Top;
  ClickExpand(2, 3);
  EXPECT_EQ(Grid->RowHeights(3), 70);
  EXPECT_EQ(Grid->CellRect(2, 4).Top, below + 70 - Grid->DefaultRowHeight()) << "the rows below move down";
  ClickExpand(2, 3);
  EXPECT_EQ(Grid->RowHeights(3), 24);
  // The event comes before the row changes.
  const int before = Grid->DefaultRowHeight();
  EXPECT_EQ(Clicks, (std::vector<std::string>{"2,3 open at " + std::to_string(before), "2,3 shut at 70"}));
}

TEST_F(ExpandCells, ACellWithoutHeightsLeavesTheRow) {
  AddExpand(2, 3, 0, 0);
  const int height = Grid->RowHeights(3);
  ClickExpand(2, 3);
  EXPECT_EQ(Grid->RowHeights(3), height);
  EXPECT_EQ(Clicks.size(), 1u);
}

// Whether a box is open and whether it is held down are two things: an open box draws normal,
// hot under the pointer and pressed only while the button is down on it, as a closed one does.
// The grid's colour tones tell the three faces apart.
TEST_F(ExpandCells, AnOpenBoxDrawsNormalHotAndPressedAsAClosedOneDoes) {
  Grid->SetFlat(true);
  TColorTones tones{};
  tones.Normal = {clLime, clBlack, clBlack};
  tones.Fixed = {clSilver, clBlack, clBlack};
  tones.Hot = {clYellow, clBlack, clBlack};
  tones.Down = {clRed, clBlack, clBlack};
  tones.Disabled = {clGray, clBlack, clBlack};
  Grid->SetColorTones(tones);
  AddExpand(2, 3, 0, 0);
  const TRect box = Grid->GetExpandRect(2, 3);
  const TPoint center{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
  // Inside the box, clear of the chevron.
  const TPoint sample{box.Left + 1, box.Bottom - 2};
  auto face = [&] {
    Grid->Update();
    HDC dc = GetDC(Grid->Handle());
    const COLORREF pixel = GetPixel(dc, sample.X, sample.Y);
    ReleaseDC(Grid->Handle(), dc);
    if (pixel == ColorToRGB(clLime)) return std::string("normal");
    if (pixel == ColorToRGB(clYellow)) return std::string("hot");
    if (pixel == ColorToRGB(clRed)) return std::string("pressed");
    return "other " + std::to_string(pixel);
  };
  for (const char* round : {"closed", "open"}) {
    SCOPED_TRACE(round);
    MoveTo(CellPoint(1, 1));
    EXPECT_EQ(face(), "normal");
    MoveTo(center);
    EXPECT_EQ(face(), "hot");
    ButtonAt(center, true);
    EXPECT_EQ(face(), "pressed");
    ButtonAt(center, false);
    EXPECT_EQ(face(), "hot");
    Script().AdvanceBy(1000);
    RunScript();
  }
  EXPECT_EQ(Clicks.size(), 2u);
  EXPECT_FALSE(Grid->GetCellGraphic(2, 3)->CellBoolean) << "opened and closed again";
}

}  // namespace
}  // namespace advgridinput
