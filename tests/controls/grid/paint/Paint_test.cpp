// The string grid's painting seen through its drawing calls and, for a few points, its pixels: the
// order of a cell's content and events, header faces per look, the header drop-down button, the
// focus rectangle, sort indicators, the area outside the cells, the flat border and sizing lines.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/common/AdvUtil.h"
#include "controls/grid/editing/Editors.h"
#include "controls/html/PictureContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/html/HtmlTestSupport.h"

namespace advgridtest {
namespace {

// A grid whose data-operation hooks answer as the sorting and filtering units will.
class TPaintGrid : public TZozIvozedOrer {
 public:
  explicit TPaintGrid(TComponent* owner) : TZozIvozedOrer(owner) {}
  bool DropDownAllowed = false;
  AdvUtil::TSortIndexList Sorted;
  bool UseSorted = false;
  bool CanShowFixedDropDown(int, int) override { return DropDownAllowed; }
  AdvUtil::TSortIndexList* SortIndexList() override { return UseSorted ? &Sorted : nullptr; }
  using TCustomControl::Canvas;
};

class GridPaint : public uitest::TUiTest {
 public:
  GridPaint() {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 620, 420);
    Form->SetColor(clWhite);
    Grid = new TPaintGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    Grid->SetColCount(6);
    Grid->SetRowCount(12);
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 12; ++r)
        Grid->SetGridCell(c, r, r == 0 ? u"Заголовок" : u"Ячейка " + IntToStr(c * 100 + r));
    Form->Show();
  }
  void PaintAll() {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  // The colour the screen shows at a point of the grid, 0x00BBGGRR as TColor keeps it.
  TColor PixelAt(int x, int y) {
    Grid->Invalidate();
    Application->ProcessMessages();
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint screen = Grid->ClientToScreen({x, y});
    const uint32_t argb = Script().ShownPixel(Form->Handle(), screen.X - window.Left, screen.Y - window.Top);
    return static_cast<TColor>(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
  }
  // Calls inside a rectangle, by name.
  int CountIn(const std::string& name, const TRect& r) const {
    int n = 0;
    for (const TDrawingCall& call : Log.Named(name)) {
      const TRect a = call.ArgRect();
      if (a.Left >= r.Left && a.Top >= r.Top && a.Right <= r.Right && a.Bottom <= r.Bottom) ++n;
    }
    return n;
  }
  TForm* Form = nullptr;
  TPaintGrid* Grid = nullptr;
  TDrawingLog Log;
};

// A fresh painted grid for one case of a table.
class GridPaintCase : public GridPaint {
  void TestBody() override {}
};

bool Near(TColor a, TColor b, int tolerance = 6) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

TEST_F(GridPaint, ContentOrderAndEventsPerLook) {
  struct Case {
    TGridLook look;
    bool whiteTopLine;  // the XP edges inside the header
    bool whiteFrame;    // the Vista frame around the header face
    bool raisedEdges;   // the classic edges
  };
  for (const Case& c : {Case{TGridLook::glXP, true, false, false},
                        Case{TGridLook::glVista, false, true, false},
                        Case{TGridLook::glClassic, false, false, true}}) {
    SCOPED_TRACE(UTF8Encode(TZozIvozedOrer::GetLookName(c.look)));
    Grid->SetLook(c.look);
    std::vector<std::string> events;
    size_t textAt = 0, bkgAt = 0;
    auto note = [&](const char* name) { events.push_back(name); };
    Grid->OnCustomCellBkgDraw = [&](TObject*, TCanvas*, int col, int row, TGridDrawState, TRect, bool) {
      if (col == 2 && row == 0) {
        note("bkg");
        bkgAt = Log.Calls().size();
      }
    };
    Grid->OnGetCellBorder = [&](TObject*, int row, int col, TPen*, TCellBorders& b) {
      if (col == 2 && row == 0) {
        note("border");
        textAt = Log.Calls().size();
        b = TCellBorders{TCellBorder::cbBottom};
      }
    };
    Grid->OnGetCellBorderProp = [&](TObject*, int row, int col, TPen*, TPen*, TPen*, TPen*) {
      if (col == 2 && row == 0) note("borderProp");
    };
    Grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState) {
      if (col == 2 && row == 0) note("drawCell");
    };
    Grid->OnCustomCellDraw = [&](TObject*, TCanvas*, int col, int row, TGridDrawState, TRect, bool) {
      if (col == 2 && row == 0) note("custom");
    };
    PaintAll();
    EXPECT_EQ(events, (std::vector<std::string>{"bkg", "border", "borderProp", "drawCell", "custom"}));
    // The header text lies between the background event and the borders.
    bool textBetween = false;
    for (size_t i = bkgAt; i < textAt && i < Log.Calls().size(); ++i)
      if (Log.Calls()[i].Name == "DrawText" && Log.Calls()[i].Text == u"Заголовок") textBetween = true;
    EXPECT_TRUE(textBetween) << Log.Dump();
    const TRect header = Grid->CellRect(2, 0);
    bool whiteTop = false, frame = false;
    for (const TDrawingCall& call : Log.Named("LineTo"))
      if (call.PenColor == ColorToRGB(clWhite) && call.Args[1] == header.Top + 1 &&
          call.Args[3] == header.Top + 1 && call.Args[0] > header.Left && call.Args[0] < header.Right)
        whiteTop = true;
    for (const TDrawingCall& call : Log.Named("FrameRect"))
      if (call.BrushColor == ColorToRGB(clWhite) && call.ArgRect().Left == header.Left &&
          call.ArgRect().Top == header.Top)
        frame = true;
    EXPECT_EQ(whiteTop, c.whiteTopLine);
    EXPECT_EQ(frame, c.whiteFrame) << Log.Dump();
    EXPECT_EQ(CountIn("DrawEdge", TRect{header.Left - 2, header.Top - 2, header.Right + 2,
                                        header.Bottom + 2}) > 0,
              c.raisedEdges);
  }
}

TEST_F(GridPaint, HeaderBackgroundsFollowTheLook) {
  Grid->SetFixedColor(clSilver);
  struct Case {
    TGridLook look;
    TColor first;  // the colour the header background is filled with first
  };
  const TColor white = clWhite;
  for (const Case& c : {Case{TGridLook::glStandard, clBtnFace}, Case{TGridLook::glSoft, clBtnFace},
                        Case{TGridLook::glClassic, clBtnFace}, Case{TGridLook::glListView, clBtnFace},
                        Case{TGridLook::glXP, white}, Case{TGridLook::glQex, white},
                        Case{TGridLook::glWin7, static_cast<TColor>(0xFDFCFA)},
                        Case{TGridLook::glOffice2007, static_cast<TColor>(0xFBF9F6)},
                        Case{TGridLook::glVista, white}}) {
    SCOPED_TRACE(static_cast<int>(c.look));
    Grid->SetLook(c.look);
    PaintAll();
    const TRect header = Grid->CellRect(3, 0);
    const TDrawingCall* first = nullptr;
    for (const TDrawingCall& call : Log.Calls())
      if ((call.Name == "FillRect" || call.Name == "Rectangle") && call.ArgRect().Left >= header.Left &&
          call.ArgRect().Top >= header.Top && call.ArgRect().Right <= header.Right + 1 &&
          call.ArgRect().Left < header.Right && call.ArgRect().Top < header.Bottom) {
        first = &call;
        break;
      }
    ASSERT_NE(first, nullptr) << Log.Dump();
    EXPECT_EQ(first->BrushColor, ColorToRGB(c.first)) << Log.Dump();
  }
  // The list-view header is a button-face rectangle with a white pen (no visual style here).
  Grid->SetLook(TGridLook::glListView);
  PaintAll();
  bool listView = false;
  for (const TDrawingCall& call : Log.Named("Rectangle"))
    if (call.BrushColor == ColorToRGB(clBtnFace) && call.PenColor == ColorToRGB(clWhite)) listView = true;
  EXPECT_TRUE(listView);
  // glCustom keeps the gradient set through the control look.
  Grid->SetLook(TGridLook::glCustom);
  Grid->ControlLook()->SetFixedGradientFrom(clYellow);
  PaintAll();
  bool custom = false;
  for (const TDrawingCall& call : Log.Calls())
    if (call.BrushColor == ColorToRGB(clYellow)) custom = true;
  EXPECT_TRUE(custom);
}

TEST_F(GridPaint, TheHeaderDropDownButtonTakesSixteenPixels) {
  Grid->SetHoverFixedCells(THoverFixedCells::hfAll);
  Grid->ControlLook()->SetFixedDropDownButton(true);
  Grid->DropDownAllowed = true;
  Grid->HoverFixedCell = {2, 0};
  Grid->FixedCellDown = true;
  Grid->FixedDropDownDown = true;
  TRect captionRect;
  Grid->OnCustomCellDraw = [&](TObject*, TCanvas*, int col, int row, TGridDrawState, TRect r, bool) {
    if (col == 2 && row == 0) captionRect = r;
  };
  PaintAll();
  // The content of a header cell ends one pixel before its right edge.
  TRect header = Grid->CellRect(2, 0);
  header.Right -= 1;
  const TFixedLookColors& colors = Grid->FixedLookColors();
  // The pressed button part gets the down colours, the caption part the hover colours.
  bool downButton = false, hoverCaption = false, separator = false, arrow = false;
  for (const TDrawingCall& call : Log.Calls()) {
    const TRect a = call.ArgRect();
    if ((call.Name == "FillRect" || call.Name == "Rectangle") && a.Left == header.Right - 16 &&
        call.BrushColor == ColorToRGB(colors.Down.From))
      downButton = true;
    if ((call.Name == "FillRect" || call.Name == "Rectangle") && a.Left == header.Left &&
        a.Right == header.Right - 16 && call.BrushColor == ColorToRGB(colors.Hover.From))
      hoverCaption = true;
    if (call.Name == "LineTo" && call.Args[0] == header.Right - 16 && call.Args[2] == header.Right - 16 &&
        call.PenColor == ColorToRGB(colors.Down.Border))
      separator = true;
    if (call.Name == "Polygon" && call.Args.size() >= 2 && call.Args[0] > header.Right - 16) arrow = true;
  }
  EXPECT_TRUE(downButton) << Log.Dump();
  EXPECT_TRUE(hoverCaption);
  EXPECT_TRUE(separator);
  EXPECT_TRUE(arrow);
  EXPECT_EQ(captionRect.Right, header.Right) << "the rect is whole again for the owner draw";
  // Without permission: no button.
  Grid->DropDownAllowed = false;
  PaintAll();
  for (const TDrawingCall& call : Log.Named("LineTo"))
    EXPECT_FALSE(call.Args[0] == header.Right - 16 && call.Args[2] == header.Right - 16 &&
                 call.Args[1] < header.Bottom);
}

// The ellipsis buttons drawn in every cell carry the caption of the edit-button editor.
TEST_F(GridPaint, TheButtonsInEveryCellCarryTheEditButtonsCaption) {
  Grid->ControlLook()->SetDropDownAlwaysVisible(true);
  Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& kind) {
    if (ACol == 3) kind = TEditorType::edEditBtn;
  };
  // The texts drawn at the right edge of cell (3, 4), where its button stands.
  auto buttonTexts = [&] {
    PaintAll();
    const TRect cell = Grid->CellRect(3, 4);
    std::vector<String> texts;
    for (const TDrawingCall& call : Log.Calls()) {
      if (call.Name != "TextOut" && call.Name != "ExtTextOut" && call.Name != "DrawText") continue;
      if (call.Args.size() < 2) continue;
      if (call.Args[0] >= cell.Right - 20 && call.Args[0] < cell.Right && call.Args[1] >= cell.Top - 2 &&
          call.Args[1] < cell.Bottom)
        texts.push_back(call.Text);
    }
    return texts;
  };
  EXPECT_EQ(buttonTexts(), (std::vector<String>{u"..."})) << Log.Dump();
  Grid->GridEditBtn()->SetButtonCaption(u"Ок");
  EXPECT_EQ(buttonTexts(), (std::vector<String>{u"Ок"})) << Log.Dump();
}

TEST_F(GridPaint, TheFocusRectangleOnlyForAFocusedCellWithoutRowSelect) {
  Grid->SetCol(2);
  Grid->SetRow(3);
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(520, 10, 80, 20);
  struct Case {
    const char* name;
    bool focus, rowSelect, hide;
    int expected;
  };
  for (const Case& c : {Case{"focused", true, false, false, 1}, Case{"row select", true, true, false, 0},
                        Case{"no focus", false, false, false, 0}, Case{"hidden", true, false, true, 0}}) {
    SCOPED_TRACE(c.name);
    if (c.focus)
      Grid->SetFocus();
    else
      other->SetFocus();
    TGridOptions options = Grid->Options();
    if (c.rowSelect)
      options.Include(goRowSelect);
    else
      options.Exclude(goRowSelect);
    Grid->SetOptions(options);
    Grid->SetHideFocusRect(c.hide);
    PaintAll();
    const std::vector<TDrawingCall> rects = Log.Named("DrawFocusRect");
    EXPECT_EQ(static_cast<int>(rects.size()), c.expected) << Log.Dump();
    if (!rects.empty()) {
      const TRect cell = Grid->CellRect(2, 3);
      EXPECT_TRUE(rects[0].ArgRect().Left >= cell.Left - 1 && rects[0].ArgRect().Right <= cell.Right);
    }
  }
}

TEST_F(GridPaint, SortIndicatorsWithTheirIndexNumbers) {
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetRow(0);
  Grid->SortSettings()->SetColumn(1);
  Grid->UseSorted = true;
  Grid->Sorted.AddIndex(1, true);
  Grid->Sorted.AddIndex(3, false);
  Grid->Sorted.AddIndex(4, true);
  Grid->SortSettings()->SetIndexShow(true);
  PaintAll();
  std::vector<String> numbers;
  for (const TDrawingCall& call : Log.Named("ExtTextOut")) numbers.push_back(call.Text);
  EXPECT_EQ(numbers, (std::vector<String>{u"1", u"2", u"3"})) << Log.Dump();
  // Without the index numbers only the first sorted column shows its arrow.
  Grid->SortSettings()->SetIndexShow(false);
  PaintAll();
  // An ascending arrow's base: a white line eight pixels wide.
  auto arrowIn = [&](int col) {
    const TRect header = Grid->CellRect(col, 0);
    for (const TDrawingCall& call : Log.Named("LineTo"))
      if (call.PenColor == ColorToRGB(clWhite) && call.Args[1] == call.Args[3] &&
          call.Args[2] - call.Args[0] == 8 && call.Args[0] > header.Left && call.Args[2] < header.Right &&
          call.Args[1] < header.Bottom)
        return true;
    return false;
  };
  EXPECT_TRUE(arrowIn(1)) << Log.Dump();
  EXPECT_FALSE(arrowIn(3));
  EXPECT_FALSE(arrowIn(4));
  EXPECT_FALSE(arrowIn(2));
  // One data row is not enough to sort.
  Grid->SetRowCount(2);
  PaintAll();
  EXPECT_FALSE(arrowIn(1));
}

TEST_F(GridPaint, TheAreaOutsideTheCellsStopsAtTheFooters) {
  Grid->SetColCount(3);
  Grid->SetRowCount(4);
  Grid->BackGround()->SetDisplay(TBackGroundDisplay::bdGradientVert);
  Grid->BackGround()->SetColor(clRed);
  Grid->BackGround()->SetColorTo(clBlue);
  const TRect lastCell = Grid->CellRect(2, 3);
  // Right of the last column and below the last row, the gradient; the cells keep their colour.
  EXPECT_NE(PixelAt(lastCell.Right + 40, 20), Grid->Color());
  EXPECT_TRUE(Near(PixelAt(lastCell.Right + 40, 2), clRed, 20)) << std::hex << PixelAt(lastCell.Right + 40, 2);
  EXPECT_TRUE(Near(PixelAt(lastCell.Right + 40, Grid->ClientHeight() - 1), clBlue, 20));
  const TColor below = PixelAt(20, lastCell.Bottom + 20);
  EXPECT_NE(below, clWhite);
  // Data cells show the gradient behind their text too, unless only fixed cells take it.
  EXPECT_FALSE(Near(PixelAt(lastCell.Right - 4, lastCell.Top + 2), clWhite, 2));
  Grid->BackGround()->SetCells(TBackGroundCells::bcFixed);
  EXPECT_TRUE(Near(PixelAt(lastCell.Right - 4, lastCell.Top + 2), clWhite, 2));
  EXPECT_TRUE(Near(PixelAt(lastCell.Right + 40, Grid->ClientHeight() - 1), clBlue, 20))
      << "the outside area still";
  // The search footer's 32 pixels and the floating footer's strip stay the window's.
  Grid->SearchFooter()->SetVisible(true);
  Grid->FloatingFooter()->SetVisible(true);
  Grid->FloatingFooter()->SetHeight(20);
  PaintAll();
  const int clientBottom = Grid->ClientHeight();
  for (const TDrawingCall& call : Log.Calls())
    if (call.Clipped && call.ClipBox.Left >= lastCell.Right) {
      EXPECT_LE(call.ClipBox.Bottom, clientBottom - 52) << Log.Dump();
    }
  // Without an end colour the gradient display leaves the area alone.
  Grid->SearchFooter()->SetVisible(false);
  Grid->FloatingFooter()->SetVisible(false);
  Grid->BackGround()->SetColorTo(clNone);
  EXPECT_FALSE(Near(PixelAt(lastCell.Right + 40, Grid->ClientHeight() - 1), clBlue, 20));
}

// Read from the right, the columns start at the right edge: the area no cell covers lies left of
// the last column, and the cells keep their own colour.
TEST_F(GridPaint, ARightToLeftGridFillsTheAreaLeftOfItsLastColumn) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetColCount(3);
  Grid->SetRowCount(4);
  Grid->BackGround()->SetDisplay(TBackGroundDisplay::bdGradientVert);
  Grid->BackGround()->SetCells(TBackGroundCells::bcFixed);
  Grid->BackGround()->SetColor(clRed);
  Grid->BackGround()->SetColorTo(clBlue);
  // Row 1 holds the focused cell, in the selection colour.
  const TRect lastCell = Grid->CellRect(2, 3), firstData = Grid->CellRect(1, 2);
  ASSERT_GT(lastCell.Left, 80) << "the columns stand at the right";
  const int outside = lastCell.Left - 40;
  EXPECT_TRUE(Near(PixelAt(outside, 2), clRed, 20)) << std::hex << PixelAt(outside, 2);
  EXPECT_TRUE(Near(PixelAt(outside, Grid->ClientHeight() - 1), clBlue, 20));
  for (const TPoint p : {TPoint{firstData.Left + 4, firstData.Top + 2},
                         TPoint{lastCell.Right - 4, lastCell.Top + 2}})
    EXPECT_TRUE(Near(PixelAt(p.X, p.Y), clWhite, 2))
        << "a data cell at " << p.X << "," << p.Y << ": " << std::hex << PixelAt(p.X, p.Y);
}

// A tiled picture behind the scrollable cells and in the area beside them: left to right it runs
// on without a break from cell to cell; read from the right, the whole pattern is the mirror image
// (the tiles start at the right edge of the first scrollable cell and run leftwards).
TEST_F(GridPaint, ATiledPictureRunsOnAcrossCellsAndIsMirroredReadFromTheRight) {
  // Red at both ends of a 7-pixel tile: the tile is its own mirror image, so the right-to-left
  // picture is the left-to-right one mirrored, pixel for pixel.
  const int w = 7;
  TBitmap tile;
  tile.SetSize(w, 5);
  tile.Canvas()->Brush()->SetColor(clWhite);
  tile.Canvas()->FillRect(TRect(0, 0, w, 5));
  tile.Canvas()->Brush()->SetColor(clRed);
  tile.Canvas()->FillRect(TRect(0, 0, 1, 5));
  tile.Canvas()->FillRect(TRect(w - 1, 0, w, 5));
  Grid->SetColCount(4);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 12; ++r) Grid->SetGridCell(c, r, u"");
  Grid->BackGround()->SetBitmap(&tile);
  const int y = (Grid->CellRect(1, 5).Top + Grid->CellRect(1, 5).Bottom) / 2;
  const int width = Grid->ClientWidth();
  // Whether each pixel of the scan line through row 5 shows the tile's red.
  auto redLine = [&] {
    Grid->Invalidate();
    Application->ProcessMessages();
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    std::vector<bool> red(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
      const TPoint screen = Grid->ClientToScreen({x, y});
      const uint32_t argb =
          Script().ShownPixel(Form->Handle(), screen.X - window.Left, screen.Y - window.Top);
      red[static_cast<size_t>(x)] =
          ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 60 && (argb & 0xFF) < 60;
    }
    return red;
  };
  // The positions (mod the tile width) of the red pixels between two x; a pattern that runs on
  // shows two, a tile's first and last column.
  auto phases = [&](const std::vector<bool>& red, int from, int to) {
    std::set<int> seen;
    for (int x = from; x < to; ++x)
      if (red[static_cast<size_t>(x)]) seen.insert(x % w);
    return seen;
  };
  const std::vector<bool> ltr = redLine();
  const TRect firstCell = Grid->CellRect(1, 5), lastCell = Grid->CellRect(3, 5);
  const std::set<int> inCells = phases(ltr, firstCell.Left, lastCell.Right);
  ASSERT_EQ(inCells.size(), 2u) << "the tiles break between the cells";
  // Neighbours mod the width: a tile's last column and the next tile's first.
  EXPECT_EQ(inCells.count((*inCells.begin() + 1) % w) + inCells.count((*inCells.begin() + w - 1) % w), 1u);
  const std::set<int> outside = phases(ltr, lastCell.Right + 2, width);
  ASSERT_EQ(outside.size(), 2u) << "the area beside the cells";

  Grid->SetBiDiMode(bdRightToLeft);
  const std::vector<bool> rtl = redLine();
  ASSERT_GT(Grid->CellRect(0, 5).Left, width / 2) << "the fixed column stands at the right";
  int differing = 0, first = -1;
  for (int x = 0; x < width; ++x)
    if (rtl[static_cast<size_t>(x)] != ltr[static_cast<size_t>(width - 1 - x)]) {
      ++differing;
      if (first < 0) first = x;
    }
  EXPECT_EQ(differing, 0) << "the first at x " << first << " of " << width;
}

// Each step changes one setting, and only what that change paints is read: the border comes
// and goes with Flat, the look and the colour, in the colour the grid holds.
TEST_F(GridPaint, TheFlatBorderPerLookAndSetting) {
  struct Step {
    const char* name;
    std::function<void()> change;
    bool drawn;
  };
  Grid->SetLook(TGridLook::glXP);
  Grid->SetFlat(false);
  Grid->SetBorderColor(clRed);
  const Step steps[] = {
      {"xp, red", [] {}, true},
      {"flat", [this] { Grid->SetFlat(true); }, false},
      {"not flat", [this] { Grid->SetFlat(false); }, true},
      {"standard look", [this] { Grid->SetLook(TGridLook::glStandard); }, false},
      {"xp look", [this] { Grid->SetLook(TGridLook::glXP); }, true},
      {"red again", [this] { Grid->SetBorderColor(clRed); }, true},
      {"no colour", [this] { Grid->SetBorderColor(clNone); }, false},
      {"blue", [this] { Grid->SetBorderColor(clBlue); }, true},
      {"custom look", [this] { Grid->SetLook(TGridLook::glCustom); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    Application->ProcessMessages();
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    TRect gridWindow;
    GetWindowRect(Grid->Handle(), &gridWindow);
    const uint32_t argb = Script().ShownPixel(Form->Handle(), gridWindow.Left - window.Left + 1,
                                              gridWindow.Top - window.Top + 5);
    const COLORREF rgb = ColorToRGB(Grid->BorderColor());
    const uint32_t border = (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
    const bool drawn = Grid->BorderColor() != clNone && (argb & 0xFFFFFF) == border;
    EXPECT_EQ(drawn, step.drawn) << std::hex << argb;
  }
}

TEST_F(GridPaint, TheFlatBorderShowsOnAllFourSidesWithTheCellsInsideIt) {
  Grid->SetLook(TGridLook::glXP);
  Grid->SetFlat(false);
  Grid->SetBorderColor(clRed);
  TRect form, grid;
  GetWindowRect(Form->Handle(), &form);
  GetWindowRect(Grid->Handle(), &grid);
  const int w = grid.Width(), h = grid.Height();
  auto shown = [&](int x, int y) {
    return Script().ShownPixel(Form->Handle(), grid.Left - form.Left + x, grid.Top - form.Top + y) &
           0xFFFFFF;
  };
  struct Side {
    const char* name;
    int x, y;
  };
  const Side sides[] = {{"left", 1, h / 2}, {"top", w / 2, 1}, {"right", w - 2, h / 2},
                        {"bottom", w / 2, h - 2}};
  // Every cell painted again after the frame: nothing paints the border again by itself.
  for (const bool horizontalBar : {false, true}) {
    SCOPED_TRACE(horizontalBar ? "with a horizontal bar" : "no bars");
    Grid->SetScrollBars(horizontalBar ? ssHorizontal : ssNone);
    Grid->SetColWidths(2, horizontalBar ? 400 : 64);
    Application->ProcessMessages();
    Grid->Invalidate();
    Grid->Update();
    for (const Side& side : sides) EXPECT_EQ(shown(side.x, side.y), 0xFF0000u) << side.name;
    // The cells start inside the border's two lines.
    const TRect first = Grid->CellRect(0, 0);
    const TPoint corner = Grid->ClientToScreen({first.Left, first.Top});
    EXPECT_GE(corner.X - grid.Left, 2);
    EXPECT_GE(corner.Y - grid.Top, 2);
    const TPoint far = Grid->ClientToScreen({Grid->ClientWidth(), Grid->ClientHeight()});
    EXPECT_LE(far.X, grid.Right - 2);
    EXPECT_LE(far.Y, grid.Bottom - 2);
  }
}

// A grid read from the right draws a left-aligned cell text from the cell's right edge, the
// plain text and the wide one alike: its ink lies in the right half of the cell.
TEST_F(GridPaint, CellTextsReadFromTheRightInARightToLeftGrid) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetColWidths(2, 160);
  Grid->SetGridCell(2, 3, u"Ок");
  Grid->SetCellWideText(2, 4, u"Ок");
  ASSERT_TRUE(Grid->IsWideCellText(2, 4));
  Grid->Invalidate();
  Grid->Update();
  HDC dc = GetDC(Grid->Handle());
  for (const int row : {3, 4}) {
    SCOPED_TRACE(row == 3 ? "plain" : "wide");
    const TRect cell = Grid->CellRect(2, row);
    int left = cell.Right, right = cell.Left;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left + 1; x < cell.Right - 1; ++x) {
        const COLORREF p = GetPixel(dc, x, y);
        if (GetRValue(p) < 110 && GetGValue(p) < 110 && GetBValue(p) < 110) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    ASSERT_LE(left, right) << "the text is drawn";
    EXPECT_GT(left, (cell.Left + cell.Right) / 2) << "ink from " << left << " to " << right
                                                   << " in " << cell.Left << ".." << cell.Right;
  }
  ReleaseDC(Grid->Handle(), dc);
}

// The pixels of the header row across the whole grid, with the sort indicator shown or not: the
// pixels that differ are the indicator's.
std::vector<COLORREF> SortHeaderPixels(TPaintGrid* grid, const TRect& header, bool sortShown) {
  grid->SortSettings()->SetShow(sortShown);
  grid->Invalidate();
  grid->Update();
  std::vector<COLORREF> pixels;
  HDC dc = GetDC(grid->Handle());
  for (int y = header.Top; y < header.Bottom; ++y)
    for (int x = 0; x < grid->ClientWidth(); ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(grid->Handle(), dc);
  return pixels;
}

// The sort arrow stands inside the sorted column's header cell, read from the left or from the
// right, beside a plain, wide or markup header text, drawn as an outline or from the sort
// glyphs: every pixel the arrow changes lies in that cell. Read from the right it stands where
// it stands read from the left, mirrored within the cell: as far from the cell's right edge as
// it is otherwise from its left, a glyph reaching left from its point as it otherwise reaches
// right.
TEST(GridSortArrow, StaysInsideItsHeaderCellInEitherReadingOrder) {
  // The columns the arrow changes, in the header row across the whole grid.
  struct Arrow {
    int Inside = 0, Outside = 0;
    int First = 0, Last = -1;  // cell-relative columns, counted from the reading side's edge
  };
  const auto arrowOf = [](bool rightToLeft, bool wide, bool glyphs, bool markup) {
    GridPaintCase t;
    TPaintGrid* grid = t.Grid;
    grid->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
    grid->SetColWidths(2, 120);
    if (wide)
      grid->SetCellWideText(2, 0, u"Име");
    else if (markup)
      grid->SetGridCell(2, 0, u"<b>Име</b>");
    else
      grid->SetGridCell(2, 0, u"Име");
    if (glyphs) {
      // Wider than the drawn arrow and one colour, so that its offset shows, yet narrow enough
      // to stay off the cell's edge beside a wide text; the corner pixel is the transparent colour.
      for (TBitmap* glyph : {grid->SortSettings()->UpGlyph(), grid->SortSettings()->DownGlyph()}) {
        glyph->SetSize(12, 8);
        glyph->Canvas()->Brush()->SetColor(clRed);
        glyph->Canvas()->FillRect(TRect(0, 0, 12, 8));
        glyph->Canvas()->SetPixels(0, 7, clFuchsia);
      }
    }
    grid->SortSettings()->SetRow(0);
    grid->SortSettings()->SetColumn(2);
    const TRect header = grid->CellRect(2, 0);
    const std::vector<COLORREF> plain = SortHeaderPixels(grid, header, false),
                                sorted = SortHeaderPixels(grid, header, true);
    Arrow arrow;
    int left = header.Right, right = header.Left - 1;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == sorted[i]) continue;
      const int x = static_cast<int>(i) % grid->ClientWidth();
      if (x < header.Left || x >= header.Right) {
        ++arrow.Outside;
        continue;
      }
      ++arrow.Inside;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    arrow.First = rightToLeft ? header.Right - 1 - right : left - header.Left;
    arrow.Last = rightToLeft ? header.Right - 1 - left : right - header.Left;
    return arrow;
  };
  struct Case {
    const char* Name;
    bool Wide;
    bool Glyphs;
    bool Markup;
  };
  for (const Case& c : {Case{"plain text", false, false, false},
                        Case{"wide text", true, false, false},
                        Case{"plain text, glyphs", false, true, false},
                        Case{"wide text, glyphs", true, true, false},
                        Case{"markup text", false, false, true}}) {
    SCOPED_TRACE(c.Name);
    const Arrow fromLeft = arrowOf(false, c.Wide, c.Glyphs, c.Markup);
    const Arrow fromRight = arrowOf(true, c.Wide, c.Glyphs, c.Markup);
    for (const Arrow& arrow : {fromLeft, fromRight}) {
      EXPECT_GT(arrow.Inside, 8) << "the arrow is drawn in its cell";
      EXPECT_EQ(arrow.Outside, 0);
    }
    // A pixel either way: the drawn outline is centred on its point, which a mirror moves by one.
    EXPECT_NEAR(fromRight.First, fromLeft.First, 1)
        << "columns " << fromLeft.First << ".." << fromLeft.Last << " from the left edge, "
        << fromRight.First << ".." << fromRight.Last << " from the right edge";
    EXPECT_NEAR(fromRight.Last, fromLeft.Last, 1);
  }
}

// A sort glyph wide enough to reach the header cell's edge from an empty header stays inside the
// cell read from either side: read from the right it reaches left from its point.
TEST(GridSortArrow, AWideGlyphEndsInsideItsHeaderCellInEitherReadingOrder) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    GridPaintCase t;
    TPaintGrid* grid = t.Grid;
    grid->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
    grid->SetColWidths(2, 120);
    for (TBitmap* glyph : {grid->SortSettings()->UpGlyph(), grid->SortSettings()->DownGlyph()}) {
      glyph->SetSize(24, 10);
      glyph->Canvas()->Brush()->SetColor(clRed);
      glyph->Canvas()->FillRect(Rect(0, 0, 24, 10));
      // The corner pixel gives the transparent colour.
      glyph->Canvas()->SetPixels(0, 9, clWhite);
    }
    grid->SetGridCell(2, 0, u"");
    grid->SortSettings()->SetRow(0);
    grid->SortSettings()->SetColumn(2);
    const TRect header = grid->CellRect(2, 0);
    const std::vector<COLORREF> plain = SortHeaderPixels(grid, header, false),
                                sorted = SortHeaderPixels(grid, header, true);
    int inside = 0, outside = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == sorted[i]) continue;
      const int x = static_cast<int>(i) % grid->ClientWidth();
      (x >= header.Left && x < header.Right ? inside : outside) += 1;
    }
    EXPECT_GT(inside, 8) << "the arrow is drawn in " << header.Left << ".." << header.Right;
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(GridPaint, ASizingLineDrawnTwiceLeavesNoTrace) {
  const int x = Grid->CellRect(2, 3).Left + 7;
  Grid->Invalidate();
  Application->ProcessMessages();
  auto shown = [&](int y) {
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint screen = Grid->ClientToScreen({x, y});
    return Script().ShownPixel(Form->Handle(), screen.X - window.Left, screen.Y - window.Top);
  };
  std::vector<uint32_t> before;
  for (int y = 30; y < 60; ++y) before.push_back(shown(y));
  Grid->DrawColSizingLine(x);
  int changed = 0;
  for (int y = 30; y < 60; ++y) changed += shown(y) != before[static_cast<size_t>(y - 30)];
  EXPECT_GT(changed, 5) << "a dotted line";
  Grid->DrawColSizingLine(x);
  for (int y = 30; y < 60; ++y) EXPECT_EQ(shown(y), before[static_cast<size_t>(y - 30)]) << y;
  // A row line likewise, seen across the cells it crosses.
  const int y = Grid->CellRect(1, 4).Top + 5;
  auto shownRow = [&](int px) {
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint screen = Grid->ClientToScreen({px, y});
    return Script().ShownPixel(Form->Handle(), screen.X - window.Left, screen.Y - window.Top);
  };
  std::vector<uint32_t> row;
  for (int px = 70; px < 120; ++px) row.push_back(shownRow(px));
  Grid->DrawRowSizingLine(y);
  int rowChanged = 0;
  for (int px = 70; px < 120; ++px) rowChanged += shownRow(px) != row[static_cast<size_t>(px - 70)];
  EXPECT_GT(rowChanged, 5);
  Grid->DrawRowSizingLine(y);
  for (int px = 70; px < 120; ++px) EXPECT_EQ(shownRow(px), row[static_cast<size_t>(px - 70)]) << px;
  Grid->Canvas()->Pen()->SetColor(clLime);
  Grid->DrawColSizingLine(x);
  EXPECT_EQ(Grid->Canvas()->Pen()->Color(), clLime) << "the canvas pen comes back";
  EXPECT_EQ(Grid->Canvas()->Pen()->Mode(), pmCopy);
}

// With a cell editor open the grid frames that cell after painting, in the line colour, or in the
// grid's colour where no inner lines are shown; a closed editor leaves no frame.
TEST_F(GridPaint, AnOpenEditorIsFramedInTheLineOrGridColour) {
  Grid->SetColor(static_cast<TColor>(0x00E0F0F0));
  Grid->SetGridLineColor(static_cast<TColor>(0x00203040));
  const struct {
    const char* name;
    bool editing, vertLine, horzLine;
    int lineWidth;
    TColor frame;  // clNone: no frame
  } cases[] = {
      {"lines shown", true, true, true, 1, static_cast<TColor>(0x00203040)},
      {"only vertical lines", true, true, false, 1, static_cast<TColor>(0x00203040)},
      {"no lines", true, false, false, 1, static_cast<TColor>(0x00E0F0F0)},
      {"lines of no width", true, true, true, 0, static_cast<TColor>(0x00E0F0F0)},
      {"editor closed", false, true, true, 1, clNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGridOptions options = Grid->Options();
    options.Include(goEditing);
    options.Exclude(goVertLine);
    options.Exclude(goHorzLine);
    if (c.vertLine) options.Include(goVertLine);
    if (c.horzLine) options.Include(goHorzLine);
    Grid->SetOptions(options);
    Grid->SetGridLineWidth(c.lineWidth);
    Grid->FocusCell(2, 3);
    Grid->SetEditorMode(c.editing);
    ASSERT_EQ(Grid->EditorMode(), c.editing);
    PaintAll();
    const TRect cell = Grid->GetMergedCellRect(2, 3);
    std::vector<TDrawingCall> frames;
    for (const TDrawingCall& call : Log.Named("Rectangle"))
      if (call.ArgRect() == cell) frames.push_back(call);
    if (c.frame == clNone) {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_FALSE(frames.empty()) << Log.Dump();
    EXPECT_EQ(frames.back().PenColor, static_cast<COLORREF>(c.frame));
    Grid->SetEditorMode(false);
  }
}

TEST_F(GridPaint, PixelsOfTheApplicationsLook) {
  // The application's grids: XP look, row select, hover colours set through the control look.
  Grid->ControlLook()->SetFixedGradientHoverFrom(clGray);
  Grid->ControlLook()->SetFixedGradientHoverTo(clWhite);
  TGridOptions options = Grid->Options();
  options.Include(goRowSelect);
  Grid->SetOptions(options);
  Grid->SetRow(3);
  const TRect header = Grid->CellRect(2, 0);
  const TColor top = PixelAt(header.Left + 10, header.Top + 2);
  const TColor bottom = PixelAt(header.Left + 10, header.Bottom - 3);
  EXPECT_TRUE(Near(top, clWhite, 12)) << std::hex << top;
  EXPECT_TRUE(Near(bottom, static_cast<TColor>(ColorToRGB(clBtnFace)), 12)) << std::hex << bottom;
  const TRect selected = Grid->CellRect(3, 3);
  EXPECT_EQ(PixelAt(selected.Right - 3, selected.Top + 3), static_cast<TColor>(0xEACAB6));
  EXPECT_EQ(PixelAt(selected.Right - 3, Grid->CellRect(3, 5).Top + 3), static_cast<TColor>(ColorToRGB(clWindow)));
}

// The yellow schemes shade a selected cell from yellow to orange, as their table gives it.
TEST_F(GridPaint, TheYellowSchemesShadeTheSelectionToOrange) {
  Grid->SetColorScheme(0);
  TGridOptions options = Grid->Options();
  options.Include(goRowSelect);
  Grid->SetOptions(options);
  Grid->SetRow(3);
  Grid->SetGridCell(4, 3, u"");
  const TRect cell = Grid->CellRect(4, 3);
  const TColor start = PixelAt(cell.Left + 2, cell.Top + 1);
  const TColor end = PixelAt(cell.Right - 3, cell.Bottom - 3);
  EXPECT_TRUE(Near(start, static_cast<TColor>(0x94E6FB), 24)) << std::hex << start;
  EXPECT_TRUE(Near(end, static_cast<TColor>(0x1595EE), 24)) << std::hex << end;
}

TEST_F(GridPaint, OddContentNeverRaises) {
  auto* images = new TImageList(Form);
  Grid->SetGridImages(images);
  Grid->CreateCellGraphic(1, 1)->CellType = TCellType::ctImageList;
  Grid->CreateCellGraphic(1, 2)->CellType = TCellType::ctImages;
  TBitmap empty;
  Grid->AddBitmap(1, 3, &empty, true, TCellHAlign::haLeft, TCellVAlign::vaTop);
  Grid->CreateCellGraphic(1, 4)->CellType = TCellType::ctPicture;
  Grid->CreateCellGraphic(1, 5)->CellType = TCellType::ctRadio;
  Grid->CreateCellGraphic(1, 6)->CellType = TCellType::ctBitButton;
  Grid->AddCheckBox(1, 7, true, false);
  Grid->ControlLook()->SetControlStyle(AdvGrid::TControlStyle::csGlyph);
  Grid->SetGridCell(2, 1, String(10000, u'Щ'));
  Grid->SetGridCell(2, 2, u"\x01\x02\t\r\n\x7f\x1b конец");
  Grid->SetGridCell(2, 3, u"{\\rtf1 обрыв");
  Grid->SetGridCell(2, 4, u"<b>незакрыто <font color=\"");
  Grid->SetGridCell(2, 5, u"|\\");
  TBitmap indicatorEmpty;
  Grid->RowIndicator()->Assign(&indicatorEmpty);
  Grid->SetRow(4);
  Grid->Multilinecells = true;
  EXPECT_NO_THROW(PaintAll());
  Grid->Multilinecells = false;
  Grid->SetWordWrap(false);
  EXPECT_NO_THROW(PaintAll());
  // The long single line is cut before drawing.
  for (const TDrawingCall& call : Log.Named("DrawText")) EXPECT_LE(call.Text.size(), 4096u);
  Grid->SetGridImages(nullptr);
}

// The components a grid refers to without owning them, each made with no owner: only the grid's
// own watch of its freeing tells the grid it went. Freed first, it leaves the grid painting and
// moving exactly as a grid that never had it; kept, it changes what the grid does, so the
// comparison sees the reference in use.
TEST(GridReferences, AComponentFreedFirstLeavesTheGridAsWithoutIt) {
  enum class Step { Never, Kept, Freed };
  struct Case {
    const char* Name;
    // Sets the reference; returns the component (and keeps nothing else of it).
    std::function<TComponent*(TPaintGrid*)> Set;
    std::function<bool(TPaintGrid*)> Cleared;
  };
  const Case cases[] = {
      {"grid images",
       [](TPaintGrid* grid) -> TComponent* {
         auto* images = new TImageList(nullptr);
         images->SetSize(16, 16);
         TBitmap picture;
         picture.SetSize(16, 16);
         picture.Canvas()->Brush()->SetColor(clRed);
         picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
         images->AddMasked(&picture, clFuchsia);
         grid->SetGridImages(images);
         return images;
       },
       [](TPaintGrid* grid) { return grid->GridImages() == nullptr; }},
      {"picture container",
       [](TPaintGrid* grid) -> TComponent* {
         auto* box = new ::PictureContainer::TPictureContainer(nullptr);
         htmltest::AddPicture(*box, u"pic", 20, 12);
         grid->SetPictureContainer(box);
         return box;
       },
       [](TPaintGrid* grid) { return grid->PictureContainer() == nullptr; }},
      {"sync grid",
       [](TPaintGrid* grid) -> TComponent* {
         auto* other = new TTestAdvGrid(nullptr);
         other->SetColCount(6);
         other->SetRowCount(12);
         grid->SyncGrid()->SetGrid(other);
         return other;
       },
       [](TPaintGrid* grid) { return grid->SyncGrid()->Grid() == nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string outcome[3];
    TComponent* kept = nullptr;
    for (Step step : {Step::Never, Step::Kept, Step::Freed}) {
      struct T : GridPaint {
        void TestBody() override {}
      } t;
      t.Grid->SetGridCell(1, 1, u"<IMG src=\"idx:0\"> картинка");
      t.Grid->SetGridCell(2, 1, u"<IMG src=\"pic\"> картинка");
      t.Grid->SyncGrid()->SetSelectionColumn(true);
      t.Grid->SyncGrid()->SetSelectionRow(true);
      if (step != Step::Never) {
        TComponent* component = c.Set(t.Grid);
        if (step == Step::Freed) {
          component->Free();
          EXPECT_TRUE(c.Cleared(t.Grid));
        } else {
          kept = component;
        }
      }
      t.Grid->SetCol(3);
      t.Grid->SetRow(4);
      t.PaintAll();
      CheckGridInvariants(t.Grid);
      std::string& text = outcome[static_cast<int>(step)];
      for (const TDrawingCall& call : t.Log.Calls()) {
        text += call.Name + " " + UTF8Encode(call.Text);
        for (int32_t arg : call.Args) text += " " + std::to_string(arg);
        text += "\n";
      }
      if (auto* other = dynamic_cast<TStringGrid*>(kept); other && step == Step::Kept)
        text += "sync " + std::to_string(other->Col()) + "," + std::to_string(other->Row());
    }
    EXPECT_NE(outcome[1], outcome[0]) << "the reference is not in use";
    EXPECT_EQ(outcome[2], outcome[0]);
    // A grid kept alive by nobody else goes with the case.
    if (kept) kept->Free();
  }
}

// Two grids kept in step with each other share one free-notification link: one letting go of the
// other keeps the link, which the other still needs to hear of the first one's freeing.
TEST_F(GridPaint, GridsInStepWithEachOtherKeepTheSharedWatch) {
  auto* first = new TTestAdvGrid(nullptr);
  auto* second = new TTestAdvGrid(nullptr);
  first->SyncGrid()->SetGrid(second);
  second->SyncGrid()->SetGrid(first);
  second->SyncGrid()->SetSelectionColumn(true);
  first->SyncGrid()->SetGrid(nullptr);
  EXPECT_TRUE(first->ComponentState().Contains(csFreeNotification));
  first->Free();
  EXPECT_EQ(second->SyncGrid()->Grid(), nullptr);
  second->SetCol(2);
  EXPECT_EQ(second->Col(), 2);
  // With no reference left either way, the link goes.
  auto* third = new TTestAdvGrid(nullptr);
  second->SyncGrid()->SetGrid(third);
  EXPECT_TRUE(third->ComponentState().Contains(csFreeNotification));
  second->SyncGrid()->SetGrid(nullptr);
  EXPECT_FALSE(third->ComponentState().Contains(csFreeNotification));
  third->Free();
  second->Free();
}

}  // namespace
}  // namespace advgridtest
