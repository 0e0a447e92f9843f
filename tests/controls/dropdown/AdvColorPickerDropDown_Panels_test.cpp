// The colour picker's panels: the cube's cells and hits, the spectrum's swatches and picks, and
// the palette's layout, strips and keys.
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace AdvColorPickerDropDown;

// Takes the channels in the order red, green, blue. RGB puts red in the lowest byte, so (0x00,
// 0x33, 0x66) becomes 0x663300.
TColor ColorOf(int r, int g, int b) { return static_cast<TColor>(RGB(r, g, b)); }

// Tests the picker's panels by themselves, placed straight on the form. Positions given to Mouse
// and PaintLog are relative to the panel, so its own place on the form does not matter.
class PanelTest : public dropdowntest::TDropDownTest {
 public:
  // Creates a panel of the given class on the form and shows the form, so that it can take
  // messages and be painted. Layout and palette are left to the test.
  template <class T>
  T* Make() {
    auto* panel = new T(Form);
    panel->SetParent(Form);
    panel->SetLeft(10);
    panel->SetTop(10);
    Form->Show();
    return panel;
  }
  // Delivers a mouse message directly, with the position packed into one value. A move carries no
  // button flag, so it counts as hovering and not as dragging.
  static void Mouse(TWinControl* control, UINT message, int x, int y) {
    SendMessage(control->Handle(), message, message == WM_MOUSEMOVE ? 0 : MK_LBUTTON,
                MAKELPARAM(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
  }
  // Paints the control into a recording context and returns the calls, with the colours at the
  // sample points in pixels. The points are read before the context is deleted, and earlier
  // contents of pixels are discarded.
  static TDrawingLog PaintLog(TWinControl* control, std::vector<TPoint> samples,
                              std::vector<COLORREF>& pixels) {
    TDrawingLog log;
    HDC dc = CreateRecordingDC(control->Width(), control->Height(), &log);
    control->PaintTo(dc, 0, 0);
    pixels.clear();
    for (TPoint p : samples) pixels.push_back(GetPixel(dc, p.X, p.Y));
    DeleteDC(dc);
    return log;
  }
};

// --- The cube ------------------------------------------------------------------------------------

TEST_F(PanelTest, CubeHas127CellsWithWhiteInTheMiddle) {
  auto* cube = Make<TAdvColorCubePanel>();
  // A hot cell would get an outline polygon of its own and upset the count of 127 below.
  cube->ResetHot();
  EXPECT_EQ(cube->Width(), 182);
  EXPECT_EQ(cube->Height(), 160);
  EXPECT_EQ(cube->Cell(1).Center, (TPoint{55, 20}));
  EXPECT_EQ(cube->Cell(1).Color, ColorOf(0x00, 0x33, 0x66));
  // Cells are numbered from 1, row by row. The rows grow from 7 cells to 13 and shrink back to 7,
  // so 57 cells precede the widest row: it holds 58 to 70, with 64 in its middle. Cells are 12
  // pixels apart and rows 10.
  EXPECT_EQ(cube->Cell(64).Center, (TPoint{91, 80}));
  EXPECT_EQ(cube->Cell(64).Color, clWhite);
  // The widest row runs from 19 to 163; the last cell is the lowest row's last.
  EXPECT_EQ(cube->Cell(58).Center.X, 19);
  EXPECT_EQ(cube->Cell(70).Center.X, 163);
  EXPECT_EQ(cube->Cell(127).Center, (TPoint{19 + 36 + 72, 140}));
  EXPECT_EQ(cube->Cell(127).Color, ColorOf(0xA5, 0x00, 0x21));
  std::vector<COLORREF> pixels;
  TDrawingLog log = PaintLog(cube, {{91, 80}}, pixels);
  EXPECT_EQ(log.Named("Polygon").size(), 127u);
  EXPECT_EQ(pixels[0], RGB(255, 255, 255));
}

TEST_F(PanelTest, CubeHitsWithinSixPixelsAndTheLowerCellWinsAnOverlap) {
  auto* cube = Make<TAdvColorCubePanel>();
  const TPoint c = cube->Cell(64).Center;
  struct Case {
    int dx, dy, expected;
  } cases[] = {
      {0, 0, 64}, {0, 6, 64}, {-6, 0, 63},  // halfway to cell 63: the lower number wins
      {6, 0, 64},                           // halfway to cell 65
      {-6, 3, -1},                          // between three cells, 6.7 pixels from each
  };
  // A hit needs a distance of at most 6 from a centre. With neighbours 12 apart, the point halfway
  // is 6 from both and goes to the lower number. The offset (-6, 3) is about 6.7 from cells 63 and
  // 64 and hits neither.
  for (const Case& k : cases)
    EXPECT_EQ(cube->CellAt(c.X + k.dx, c.Y + k.dy), k.expected) << k.dx << "," << k.dy;
  EXPECT_EQ(cube->CellAt(0, 0), -1);
}

TEST_F(PanelTest, CubeHoverHintAndClick) {
  auto* cube = Make<TAdvColorCubePanel>();
  cube->ResetHot();
  int selects = 0;
  cube->OnSelect = [&](TObject*) { ++selects; };
  const TPoint white = cube->Cell(64).Center;
  const TPoint first = cube->Cell(1).Center;
  Mouse(cube, WM_MOUSEMOVE, first.X, first.Y);
  EXPECT_EQ(cube->HotCell(), 1);
  EXPECT_EQ(cube->Hint(), u"Red: 0,  Green: 51,  Blue: 102");
  Mouse(cube, WM_MOUSEMOVE, white.X, white.Y);
  EXPECT_EQ(cube->Hint(), u"Red: 255,  Green: 255,  Blue: 255");
  Mouse(cube, WM_MOUSEMOVE, 2, 2);
  EXPECT_EQ(cube->Hint(), u"");
  EXPECT_EQ(cube->HotCell(), 64) << "the hot cell stays off the cells";

  // The point is one pixel off the centre, still within the cell's reach.
  Mouse(cube, WM_LBUTTONDOWN, white.X + 1, white.Y);
  Mouse(cube, WM_LBUTTONUP, white.X + 1, white.Y);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(cube->SelectedColor(), clWhite);
  EXPECT_EQ(cube->SelectedCell(), 64);
  Mouse(cube, WM_LBUTTONDOWN, 2, 2);
  EXPECT_EQ(selects, 1) << "a press beside the cells picks nothing";

  // A colour that no cell holds leaves no cell selected. Red then selects cell 118 while 64 is
  // still hot, so the paint below has two different cells to outline.
  cube->SetSelectedColor(static_cast<TColor>(0x123456));
  EXPECT_EQ(cube->SelectedCell(), -1);
  cube->SetSelectedColor(ColorOf(0xFF, 0x00, 0x00));
  EXPECT_EQ(cube->SelectedCell(), 118);
  // The hot and the selected cell get their outlines over the fill.
  std::vector<COLORREF> pixels;
  TDrawingLog log = PaintLog(cube, {}, pixels);
  int red = 0, black = 0;
  for (const TDrawingCall& call : log.Named("Polygon")) {
    // Outlines are polygons without a brush, which sets them apart from the 127 fills. Exactly one
    // must be drawn with a red pen and one with a black pen.
    if (call.BrushColor != CLR_INVALID) continue;
    red += call.PenColor == RGB(255, 0, 0);
    black += call.PenColor == RGB(0, 0, 0);
  }
  EXPECT_EQ(red, 1);
  EXPECT_EQ(black, 1);
}

// --- The spectrum --------------------------------------------------------------------------------

TEST_F(PanelTest, SpectrumLayoutAndSwatches) {
  auto* spectrum = Make<TAdvColorSpectrumPanel>();
  spectrum->UpdateLayout();
  EXPECT_EQ(spectrum->Width(), 150);
  EXPECT_EQ(spectrum->Height(), 174);
  EXPECT_EQ(spectrum->Image()->BoundsRect(), (TRect{11, 10, 139, 138}));
  EXPECT_EQ(spectrum->SelectedSwatch(), (TRect{10, 146, 73, 166}));
  EXPECT_EQ(spectrum->HotSwatch(), (TRect{77, 146, 140, 166}));
  EXPECT_EQ(spectrum->Image()->Cursor(), TAdvColorSpectrumPanel::kPointerCursor);
  EXPECT_EQ(CursorName(Screen->Cursors(TAdvColorSpectrumPanel::kPointerCursor)), u"QEX_POINTER");

  spectrum->SetSelectedColor(clBlue);
  std::vector<COLORREF> pixels;
  // The points lie in the selected swatch, in the hot swatch and at the centre of the picture,
  // which is 128 pixels square and starts at (11, 10).
  PaintLog(spectrum, {{40, 156}, {100, 156}, {11 + 64, 10 + 64}}, pixels);
  EXPECT_EQ(pixels[0], RGB(0, 0, 255));
  EXPECT_EQ(pixels[2], RGB(0x00, 0xFF, 0xFA)) << "the picture is at its place";
}

TEST_F(PanelTest, SpectrumPressTakesTheColourUnderThePointer) {
  auto* spectrum = Make<TAdvColorSpectrumPanel>();
  spectrum->UpdateLayout();
  int selects = 0, releases = 0;
  spectrum->OnSelect = [&](TObject*) { ++selects; };
  spectrum->OnMouseRelease = [&](TObject*) { ++releases; };
  // No move before the press: the press itself reads the pixel.
  Mouse(spectrum, WM_LBUTTONDOWN, 11 + 32, 10 + 64);
  // The release is reported through its own event and must not choose the colour a second time.
  Mouse(spectrum, WM_LBUTTONUP, 11 + 32, 10 + 64);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(ColorToRGB(spectrum->SelectedColor()), RGB(0x76, 0xFF, 0x00));
  // Moving shows the colour under the pointer in the hot swatch, without choosing it.
  Mouse(spectrum, WM_MOUSEMOVE, 11 + 96, 10 + 64);
  EXPECT_EQ(ColorToRGB(spectrum->HotColor()), RGB(0x7B, 0x00, 0xFF));
  EXPECT_EQ(ColorToRGB(spectrum->SelectedColor()), RGB(0x76, 0xFF, 0x00));
  std::vector<COLORREF> pixels;
  PaintLog(spectrum, {{100, 156}}, pixels);
  EXPECT_EQ(pixels[0], RGB(0x7B, 0x00, 0xFF));
  // A press beside the picture picks nothing.
  Mouse(spectrum, WM_LBUTTONDOWN, 2, 160);
  EXPECT_EQ(selects, 1);
}

// --- The colour boxes ----------------------------------------------------------------------------

TEST_F(PanelTest, PaletteLayoutIsABaseRowAndTenStrips) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->UpdateLayout();
  // Without boxes the panel falls back to a fixed size; loading the palette and laying it out
  // again replaces it.
  EXPECT_EQ(boxes->Width(), 100);
  EXPECT_EQ(boxes->Height(), 50);
  boxes->LoadDefaultPalette();
  boxes->UpdateLayout();
  ASSERT_EQ(boxes->Items()->Count(), 60);
  // Ten boxes of 12 with nine gaps of 4 and the margins make 165. The height is 84: the base row,
  // a gap of 4 and five joined rows of 12.
  EXPECT_EQ(boxes->Width(), 4 + 10 * 12 + 9 * 4 + 4 + 1);
  EXPECT_EQ(boxes->Height(), 4 + 12 + 4 + 5 * 12 + 4);
  EXPECT_EQ(boxes->Items()->Items(0)->Rect, (TRect{4, 4, 16, 16}));
  EXPECT_EQ(boxes->Items()->Items(10)->Rect, (TRect{4, 20, 16, 32})) << "a gap under the base row";
  EXPECT_EQ(boxes->Items()->Items(20)->Rect, (TRect{4, 32, 16, 44})) << "strips are joined";
  // An index is ten times the row plus the column. Box 59 is in row 5, column 9, so it starts at 4
  // + 9 * 16 = 148 and at 20 + 4 * 12 = 68.
  EXPECT_EQ(boxes->Items()->Items(59)->Rect, (TRect{148, 68, 160, 80}));
  EXPECT_EQ(boxes->Items()->Items(3)->Color, ColorOf(0x1F, 0x49, 0x7D));
  // Boxes 10 to 19 are the tops of the strips, 20 to 49 the middles and 50 to 59 the bottoms. The
  // position decides which border lines a box gets.
  EXPECT_EQ(boxes->Items()->Items(10)->ColorBoxPos, TItemPos::ipTop);
  EXPECT_EQ(boxes->Items()->Items(35)->ColorBoxPos, TItemPos::ipMiddle);
  EXPECT_EQ(boxes->Items()->Items(55)->ColorBoxPos, TItemPos::ipBottom);

  // A middle box of a strip gets its side lines only; a stand-alone box a whole frame.
  TDrawingLog log;
  HDC dc = CreateRecordingDC(200, 100, &log);
  TCanvas canvas;
  canvas.SetHandle(dc);
  boxes->DrawItem(25, &canvas);
  EXPECT_EQ(log.Named("LineTo").size(), 2u);
  log.Clear();
  // A bottom box closes its strip, so it gets one line more than the middle box: two sides and the
  // lower edge.
  boxes->DrawItem(50, &canvas);
  EXPECT_EQ(log.Named("LineTo").size(), 3u);
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
}

TEST_F(PanelTest, BoxKeysMoveTheSelection) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  boxes->UpdateLayout();
  // With the popup open, Up and Down move by a row of ten; closed, they move by one. Left stays
  // with the text caret while the editor is enabled and the popup closed, so 25 remains 25. A move
  // that would leave the palette is ignored, and from no selection Down and Right go to box 0.
  struct Case {
    WORD Key;
    bool EditorEnabled, PopupOpen;
    int From, Expected;
  } cases[] = {
      {VK_PRIOR, true, true, 25, 0},   {VK_HOME, true, false, 25, 0},
      {VK_NEXT, true, true, 25, 59},   {VK_END, true, false, 25, 59},
      {VK_LEFT, true, false, 25, 25},  {VK_LEFT, false, false, 25, 24},
      {VK_LEFT, true, true, 25, 24},   {VK_RIGHT, true, true, 25, 26},
      {VK_UP, true, true, 25, 15},     {VK_UP, true, true, 5, 5},
      {VK_UP, true, false, 25, 24},    {VK_DOWN, true, true, 25, 35},
      {VK_DOWN, true, true, 55, 55},   {VK_DOWN, true, false, 59, 59},
      {VK_DOWN, true, true, -1, 0},    {VK_RIGHT, true, true, -1, 0},
      {VK_LEFT, true, true, 0, 0},     {VK_RETURN, true, true, 25, 25},
  };
  for (const Case& c : cases) {
    // Each case sets its own start, so the result of one does not carry over to the next.
    boxes->SelectIndex(c.From);
    boxes->HandleKey(c.Key, c.EditorEnabled, c.PopupOpen);
    EXPECT_EQ(boxes->SelectedIndex(), c.Expected)
        << "key " << c.Key << " from " << c.From << " editor " << c.EditorEnabled << " open "
        << c.PopupOpen;
  }
  // A disabled palette ignores keys but can still be set from code, as the SelectIndex that
  // follows shows.
  boxes->SetEnabled(false);
  boxes->SelectIndex(3);
  boxes->HandleKey(VK_HOME, true, true);
  EXPECT_EQ(boxes->SelectedIndex(), 3);
}

TEST_F(PanelTest, BoxSelectionColourAndEvents) {
  auto* boxes = Make<TCustomColorSelector>();
  boxes->LoadDefaultPalette();
  boxes->UpdateLayout();
  int selects = 0;
  boxes->OnSelect = [&](TObject*) { ++selects; };
  const TRect r = boxes->Items()->Items(13)->Rect;
  // The press alone selects; no release is sent. This is the first report, and choosing box 13
  // again from code makes the second.
  Mouse(boxes, WM_LBUTTONDOWN, r.Left + 3, r.Top + 3);
  EXPECT_EQ(boxes->SelectedIndex(), 13);
  EXPECT_EQ(boxes->SelectedColor(), ColorOf(0xC2, 0xCE, 0xDA));
  boxes->SelectIndex(13);
  EXPECT_EQ(selects, 2) << "choosing the chosen box again is reported again";

  // Setting a colour looks for the box that holds it. An unknown colour and clNone both clear the
  // selection instead of keeping the old one.
  boxes->SetSelectedColor(ColorOf(0x95, 0x37, 0x34));
  EXPECT_EQ(boxes->SelectedIndex(), 45);
  boxes->SetSelectedColor(static_cast<TColor>(0x010203));
  EXPECT_EQ(boxes->SelectedIndex(), -1);
  boxes->SetSelectedColor(clNone);
  EXPECT_EQ(boxes->SelectedIndex(), -1);

  boxes->Items()->Items(7)->Enabled = false;
  const TRect off = boxes->Items()->Items(7)->Rect;
  Mouse(boxes, WM_MOUSEMOVE, r.Left + 2, r.Top + 2);
  EXPECT_EQ(boxes->HotIndex(), 13);
  Mouse(boxes, WM_MOUSEMOVE, off.Left + 2, off.Top + 2);
  EXPECT_EQ(boxes->HotIndex(), -1) << "a disabled box is never hot";
  boxes->SelectIndex(7);
  EXPECT_EQ(boxes->SelectedIndex(), -1) << "a disabled box is refused";
  // The box is made hot again first, since otherwise the index would already be -1 and the leave
  // message would prove nothing.
  Mouse(boxes, WM_MOUSEMOVE, r.Left + 2, r.Top + 2);
  EXPECT_EQ(boxes->HotIndex(), 13);
  SendMessage(boxes->Handle(), CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(boxes->HotIndex(), -1);

  // Red serves as a marker: the first change to style 2 overwrites it, while setting the same
  // style again must leave it, so colours adjusted by hand survive.
  boxes->Appearance()->BorderColor = clRed;
  boxes->SetItemColorStyle(2);
  EXPECT_EQ(boxes->Appearance()->BorderColor, static_cast<TColor>(0xC5C5C5));
  boxes->Appearance()->BorderColor = clRed;
  boxes->SetItemColorStyle(2);
  EXPECT_EQ(boxes->Appearance()->BorderColor, clRed) << "the same style again changes nothing";
}

}  // namespace
