// Value cells (progress bars, styled progress, range indicators, ratings) paint their own
// column's value, also with a hidden column to their left, and a cell whose text is no number
// paints as empty without stopping the paint. Seen through the drawing calls of the window.
#include <algorithm>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class GridGraphicsValues : public TAdvGridTest {
 public:
  GridGraphicsValues() {
    Fill(6, 6);
    Grid->SetDefaultColWidth(90);
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
  }
  ~GridGraphicsValues() override { Application->OnException = nullptr; }
  // The value cells, one per row in store column `col`.
  void AddValueCells(int col) {
    Grid->AddProgress(col, 1, clNavy, clWhite, clWhite, clNavy);
    TCellGraphic* xp = Grid->CreateCellGraphic(col, 2);
    xp->CellType = TCellType::ctXPProgress;
    xp->CellErrLen = 100;
    TCellGraphic* range = Grid->CreateCellGraphic(col, 3);
    range->CellType = TCellType::ctRangeIndicator;
    range->CellIndex = 10;
    range->CellBoolean = true;
    TCellGraphic* rating = Grid->CreateCellGraphic(col, 4);
    rating->CellType = TCellType::ctRating;
    rating->CellAngle = 3;
    rating->Color = clYellow;
    rating->Color2 = clSilver;
  }
  void PaintAll() {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  // The texts drawn inside a display cell.
  std::vector<String> TextsIn(int col, int row) {
    const TRect cell = Grid->CellRect(col, row);
    std::vector<String> texts;
    for (const TDrawingCall& call : Log.Calls()) {
      if (call.Name != "DrawText" && call.Name != "ExtTextOut" && call.Name != "TextOut") continue;
      if (call.Args.size() < 2) continue;
      const int x = call.Args[0], y = call.Args[1];
      if (x >= cell.Left - 2 && x < cell.Right && y >= cell.Top - 2 && y < cell.Bottom)
        texts.push_back(call.Text);
    }
    return texts;
  }
  static bool Has(const std::vector<String>& texts, const String& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Full (yellow) star outlines in a display row.
  int FullStarsIn(int col, int row) {
    const TRect cell = Grid->CellRect(col, row);
    int n = 0;
    for (const TDrawingCall& call : Log.Named("Polygon"))
      if (!call.Args.empty() && call.Args[0] >= cell.Left && call.Args[0] < cell.Right &&
          call.Args[1] >= cell.Top && call.Args[1] < cell.Bottom && call.BrushColor == ColorToRGB(clYellow))
        ++n;
    return n;
  }
  TDrawingLog Log;
  std::vector<String> Errors;
};

TEST_F(GridGraphicsValues, ValueCellsPaintTheirOwnColumnBehindAHiddenOne) {
  // Store column 3 holds the values, column 2 other numbers; column 1 is hidden, so column 3
  // shows at display column 2.
  const String values[] = {u"80", u"60", u"7", u"2"};
  const String neighbours[] = {u"10", u"30", u"3", u"0"};
  for (int r = 1; r <= 4; ++r) {
    Grid->SetGridCell(3, r, values[r - 1]);
    Grid->SetGridCell(2, r, neighbours[r - 1]);
  }
  AddValueCells(3);
  HideColumn(Grid, 1);
  ASSERT_EQ(Grid->GetRealCol(2), 3);
  PaintAll();
  EXPECT_TRUE(Has(TextsIn(2, 1), u"80%")) << Log.Dump();
  EXPECT_FALSE(Has(TextsIn(2, 1), u"10%"));
  EXPECT_TRUE(Has(TextsIn(2, 2), u"60%")) << Log.Dump();
  EXPECT_FALSE(Has(TextsIn(2, 2), u"30%"));
  EXPECT_TRUE(Has(TextsIn(2, 3), u"7")) << Log.Dump();
  EXPECT_FALSE(Has(TextsIn(2, 3), u"3"));
  // Two full stars of three, drawn as one polygon each.
  EXPECT_EQ(FullStarsIn(2, 4), 2) << Log.Dump();
  EXPECT_TRUE(Errors.empty());
  Check();
}

TEST_F(GridGraphicsValues, OddTextsPaintAsEmptyAndTheRestOfTheGridStillPaints) {
  AddValueCells(3);
  HideColumn(Grid, 1);
  Grid->SetGridCell(4, 5, u"после");
  // A text that starts with a number shows that number; one without a number shows empty.
  struct Case {
    String Text, Percent;
    int Stars;
  };
  for (const Case& odd : {Case{u"50%", u"50%", 3}, Case{u"n/a", u"0%", 0}}) {
    for (int r = 1; r <= 4; ++r) Grid->SetGridCell(3, r, odd.Text);
    Errors.clear();
    PaintAll();
    const std::string name = UTF8Encode(odd.Text);
    EXPECT_TRUE(Errors.empty()) << name << ": " << (Errors.empty() ? std::string() : UTF8Encode(Errors[0]));
    // The cells painted after the odd ones are there: the paint went on.
    EXPECT_TRUE(Has(TextsIn(3, 5), u"после")) << name;
    EXPECT_TRUE(Has(TextsIn(2, 1), odd.Percent)) << name << Log.Dump();
    EXPECT_TRUE(Has(TextsIn(2, 2), odd.Percent)) << name << Log.Dump();
    EXPECT_EQ(FullStarsIn(2, 4), odd.Stars) << name;
  }
  Check();
}

// Without visual styles the themed style draws the system's classic radio buttons, as it does
// check boxes; the diamonds belong to csMorvane.
TEST_F(GridGraphicsValues, ThemedRadioButtonsWithoutVisualStylesDrawClassic) {
  TCellGraphic* radio = Grid->CreateCellGraphic(2, 2);
  radio->CellType = TCellType::ctRadioButton;
  radio->CellBoolean = true;
  const TRect cell = Grid->CellRect(2, 2);
  const auto callsIn = [&](const char* name) {
    int n = 0;
    for (const TDrawingCall& call : Log.Named(name))
      if (call.Args.size() >= 2 && call.Args[0] >= cell.Left && call.Args[0] < cell.Right &&
          call.Args[1] >= cell.Top && call.Args[1] < cell.Bottom)
        ++n;
    return n;
  };
  Grid->ControlLook()->SetControlStyle(AdvGrid::TControlStyle::csTheme);
  PaintAll();
  EXPECT_EQ(callsIn("DrawFrameControl"), 1) << Log.Dump();
  EXPECT_EQ(callsIn("Polygon"), 0);
  Grid->ControlLook()->SetControlStyle(AdvGrid::TControlStyle::csMorvane);
  PaintAll();
  EXPECT_EQ(callsIn("DrawFrameControl"), 0);
  EXPECT_GT(callsIn("Polygon"), 0);
}

// The header of a column with a filter condition shows the active filter glyph; the others the
// plain one; removing the column's conditions turns its glyph back.
TEST_F(GridGraphicsValues, OnlyAFilteredColumnShowsTheActiveFilterGlyph) {
  const auto fill = [](TBitmap* glyph, int width, TColor color) {
    glyph->SetWidth(width);
    glyph->SetHeight(10);
    glyph->Canvas()->Brush()->SetColor(color);
    glyph->Canvas()->FillRect(TRect{0, 0, width, 10});
  };
  fill(Grid->FilterDropDown()->Glyph(), 9, clRed);
  fill(Grid->FilterDropDown()->GlyphActive(), 13, clBlue);
  Grid->SetFilterDropDownAuto(true);
  Grid->Filter()->FindColumnFilter(3)->SetCondition(u"1*");
  // The width of the glyph drawn in a header cell; 0 for none.
  const auto glyphIn = [this](int col) {
    const TRect cell = Grid->CellRect(col, 0);
    int width = 0;
    for (const TDrawingCall& call : Log.Calls())
      if ((call.Name.find("Blt") != std::string::npos || call.Name == "DrawImage") && call.Args.size() >= 4 &&
          call.Args[0] >= cell.Left && call.Args[0] < cell.Right && call.Args[1] >= cell.Top &&
          call.Args[1] < cell.Bottom)
        width = call.Args[2] - call.Args[0];
    return width;
  };
  PaintAll();
  EXPECT_EQ(glyphIn(3), 13) << Log.Dump();
  EXPECT_EQ(glyphIn(2), 9);
  Grid->Filter()->RemoveColumnFilter(3);
  PaintAll();
  EXPECT_EQ(glyphIn(3), 9);
}

}  // namespace
}  // namespace advgridtest
