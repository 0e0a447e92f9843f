// The colour picker's popup panels: the hexagonal cube of 127 colours, the spectrum picture, and
// the selector of colour boxes with its 60-colour palette.
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace AdvColorPickerDropDown {

namespace {

// A colour written as red, green and blue hex digits.
constexpr TColor Rgb(uint32_t rrggbb) {
  // TColor keeps red in the lowest byte, so red and blue change places: 0x3366CC becomes 0xCC6633.
  return static_cast<TColor>(((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF));
}

// The cube's cells row by row, left to right.
constexpr uint32_t kCubeColors[TAdvColorCubePanel::kCellCount] = {
    0x003366, 0x336699, 0x3366CC, 0x003399, 0x000099, 0x0000CC, 0x000066,
    0x006666, 0x006699, 0x0099CC, 0x0066CC, 0x0033CC, 0x0000FF, 0x3333FF, 0x333399,
    0x008080, 0x009999, 0x33CCCC, 0x00CCFF, 0x0099FF, 0x0066FF, 0x3366FF, 0x3333CC, 0x666699,
    0x339966, 0x00CC99, 0x00FFCC, 0x00FFFF, 0x33CCFF, 0x3399FF, 0x6699FF, 0x6666FF, 0x6600FF,
    0x6600CC,
    0x339933, 0x00CC66, 0x00FF99, 0x66FFCC, 0x66FFFF, 0x66CCFF, 0x99CCFF, 0x9999FF, 0x9966FF,
    0x9933FF, 0x9900FF,
    0x006600, 0x00CC00, 0x00FF00, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCECFF, 0xCCCCFF, 0xCC99FF,
    0xCC66FF, 0xCC00FF, 0x9900CC,
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF,
    0xFF66FF, 0xFF00FF, 0xCC00CC, 0x660066,
    0x336600, 0x009900, 0x66FF33, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC,
    0xFF33CC, 0xCC0099, 0x800080,
    0x333300, 0x669900, 0x99FF33, 0xCCFF66, 0xFFFF99, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399,
    0xCC3399, 0x990099,
    0x666633, 0x99CC00, 0xCCFF33, 0xFFFF66, 0xFFCC66, 0xFF9966, 0xFF7C80, 0xFF0066, 0xD60093,
    0x993366,
    0x808000, 0xCCCC00, 0xFFFF00, 0xFFCC00, 0xFF9933, 0xFF6600, 0xFF5050, 0xCC0066, 0x660033,
    0x996633, 0xCC9900, 0xFF9900, 0xCC6600, 0xFF3300, 0xFF0000, 0xCC0000, 0x990033,
    0x663300, 0x996600, 0xCC3300, 0x993300, 0x990000, 0x800000, 0xA50021,
};

// The palette: a base row of ten stand-alone boxes over ten strips of five.
constexpr uint32_t kPalette[60] = {
    0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646,
    0xF2F2F2, 0x7F7F7F, 0xDDD9C3, 0xC2CEDA, 0xDBE5F1, 0xF2DCDB, 0xEBF1DD, 0xE5E0EC, 0xDBEEF3, 0xFDEADA,
    0xD8D8D8, 0x595959, 0xC4BD97, 0x8DB3E2, 0xB8CCE4, 0xE5B9B7, 0xD7E3BC, 0xCCC1D9, 0xB7DDE8, 0xFBD5B5,
    0xBFBFBF, 0x3F3F3F, 0x938953, 0x548DD4, 0x95B3D7, 0xD99694, 0xC3D69B, 0xB2A2C7, 0x92CDDC, 0xFAC08F,
    0xA5A5A5, 0x262626, 0x494429, 0x17365D, 0x366092, 0x953734, 0x76923C, 0x5F497A, 0x31859B, 0xE36C09,
    0x7F7F7F, 0x0C0C0C, 0x1D1B10, 0x0F243E, 0x244061, 0x632423, 0x4F6128, 0x3F3151, 0x205867, 0x974806,
};

// Row 0 stands apart; rows 1 to 5 make up one vertical strip in each column, closed at the top by
// row 1 and at the bottom by row 5.
TItemPos PalettePosition(int row) {
  switch (row) {
    case 0: return TItemPos::ipStandAlone;
    case 1: return TItemPos::ipTop;
    case 5: return TItemPos::ipBottom;
    default: return TItemPos::ipMiddle;
  }
}

void FrameRectangle(TCanvas* canvas, const TRect& r, TColor color) {
  // The clear brush keeps what is already inside the frame. Brush and pen stay changed afterwards,
  // so a caller that fills or draws next must set them again.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(color);
  canvas->Rectangle(r);
}

}  // namespace

// --- The colour cube -----------------------------------------------------------------------------

TAdvColorCubePanel::TAdvColorCubePanel(TComponent* owner) : TAdvCustomColorSelectorPanel(owner) {
  InitCells();
  SetShowHint(true);
}

void TAdvColorCubePanel::InitCells() {
  FCubeSize = {6, 3};
  // Cells count from 1 while kCubeColors counts from 0, hence the cell - 1 below. Loops over
  // FCells run from 1 to kCellCount.
  int cell = 1;
  for (int row = 1; row <= 13; ++row) {
    // Rows grow from 7 cells to 13 in row 7 and shrink back to 7 in row 13, which makes 127 in
    // all.
    const int count = row <= 7 ? row + 6 : 20 - row;
    // Each row starts half a cell (6 pixels) further left down to row 7, then moves right again:
    // x0 is 55 in row 1, 19 in row 7 and 55 in row 13. Centres in a row are 12 apart, so
    // neighbouring rows interlock.
    const int x0 = row <= 7 ? 55 - 6 * (row - 1) : 19 + 6 * (row - 7);
    for (int i = 0; i < count; ++i, ++cell) {
      FCells[static_cast<size_t>(cell)].Center = {x0 + i * 2 * FCubeSize.X, 20 + 10 * (row - 1)};
      FCells[static_cast<size_t>(cell)].Color = Rgb(kCubeColors[cell - 1]);
    }
  }
}

void TAdvColorCubePanel::ResetHot() {
  FHotCell = -1;
  // Wide and high enough for all cells: the rightmost centre is at x = 163 and the lowest at y =
  // 140, and a cell reaches 6 pixels from its centre.
  SetBounds(Left(), Top(), 182, 160);
}

// Keeps the colour even when no cell has it; FSelectedCell is then -1 and no cell is outlined. The
// values are compared as they are, and the first match wins. Nothing is redrawn here.
void TAdvColorCubePanel::SetSelectedColor(TColor value) {
  FSelectedColor = value;
  FSelectedCell = -1;
  for (int i = 1; i <= kCellCount; ++i) {
    if (FCells[static_cast<size_t>(i)].Color == value) {
      FSelectedCell = i;
      return;
    }
  }
}

void TAdvColorCubePanel::SetShowRGBHint(bool value) {
  FShowRGBHint = value;
  SetShowHint(value);
}

// Treats a cell as a circle of radius 6 around its centre, compared in squares to avoid a root.
// Where circles touch or overlap, the lower index wins: the point (61, 20) is 6 from both cell 1
// at x = 55 and cell 2 at x = 67, and gives 1. The small gaps between circles give -1.
int TAdvColorCubePanel::CellAt(int x, int y) const {
  const int reach = FCubeSize.X * FCubeSize.X;
  for (int i = 1; i <= kCellCount; ++i) {
    const TPoint c = FCells[static_cast<size_t>(i)].Center;
    if ((c.X - x) * (c.X - x) + (c.Y - y) * (c.Y - y) <= reach) return i;
  }
  return -1;
}

void TAdvColorCubePanel::DrawCell(TCanvas* canvas, int index) {
  // Callers may pass -1 for "no previous cell", which ends here.
  if (!canvas || index < 1 || index > kCellCount) return;
  const TCell& cell = FCells[static_cast<size_t>(index)];
  auto hexagon = [&](int w, int h) {
    const int x = cell.Center.X, y = cell.Center.Y;
    canvas->Polygon({{x - w, y - h}, {x, y - 2 * h}, {x + w, y - h}, {x + w, y + h}, {x, y + 2 * h},
                     {x - w, y + h}});
  };
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(cell.Color);
  canvas->Pen()->SetColor(cell.Color);
  canvas->Pen()->SetWidth(1);
  hexagon(FCubeSize.X, FCubeSize.Y);
  // Two nested outlines inside the cell's edge: the given colour at half-width 5 and white at 4.
  // Because they stay within the filled hexagon, drawing the cell again without them wipes them
  // out.
  auto outline = [&](TColor outer) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(outer);
    hexagon(FCubeSize.X - 1, FCubeSize.Y);
    canvas->Pen()->SetColor(clWhite);
    hexagon(FCubeSize.X - 2, FCubeSize.Y - 1);
  };
  if (index == FHotCell) outline(clRed);
  // Drawn after the hot outline and over the same points, so a cell that is both hot and selected
  // shows black.
  if (index == FSelectedCell) outline(clBlack);
}

void TAdvColorCubePanel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  for (int i = 1; i <= kCellCount; ++i) DrawCell(canvas, i);
}

void TAdvColorCubePanel::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseMove(shift, x, y);
  const int cell = CellAt(x, y);
  if (cell > 0 && cell != FHotCell) {
    const int old = FHotCell;
    // FHotCell changes before the drawing, so the old cell is drawn without its red outline and
    // the new one with it.
    FHotCell = cell;
    DrawCell(Canvas(), old);
    DrawCell(Canvas(), cell);
    if (FShowRGBHint) {
      const COLORREF rgb = ColorToRGB(FCells[static_cast<size_t>(cell)].Color);
      SetHint(Format(u"Red: %d,  Green: %d,  Blue: %d",
                     {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}));
      // The hint of the last cell goes, so that the new one shows.
      if (Application) Application->CancelHint();
    }
  } else if (cell < 0 && FShowRGBHint) {
    // Between cells or outside the cube only the hint is cleared; FHotCell keeps its value and its
    // outline.
    SetHint(String());
    if (Application) Application->CancelHint();
  }
}

void TAdvColorCubePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseDown(button, shift, x, y);
  const int cell = CellAt(x, y);
  if (cell < 0) return;
  const int old = FSelectedCell;
  // With no cell selected for the moment, the old cell is drawn without its black outline. A press
  // between cells has already returned and changes nothing.
  FSelectedCell = -1;
  DrawCell(Canvas(), old);
  FSelectedColor = FCells[static_cast<size_t>(cell)].Color;
  FSelectedCell = cell;
  DrawCell(Canvas(), cell);
  // Raised last, so that a handler reads the new FSelectedColor.
  if (OnSelect) OnSelect(this);
}

void TAdvColorCubePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseUp(button, shift, x, y);
  if (OnMouseRelease) OnMouseRelease(this);
}

// --- The spectrum --------------------------------------------------------------------------------

TAdvColorSpectrumPanel::TAdvColorSpectrumPanel(TComponent* owner)
    : TAdvCustomColorSelectorPanel(owner) {
  FImage = new TImage(this);
  FImage->SetParent(this);
  FImage->SetBounds(0, 0, 128, 128);
  FImage->Picture()->Bitmap()->LoadFromResourceName(nullptr, u"QEX_SPECTRUM");
  // The cursor must be registered with Screen under this number before the image refers to it.
  if (Screen) Screen->SetCursors(kPointerCursor, CreateNamedCursor(u"QEX_POINTER"));
  FImage->SetCursor(kPointerCursor);
  // The image covers the spectrum and gets the mouse there instead of the panel, so its events are
  // passed on. Their x and y count from the image's corner, which is what PixelAt expects.
  FImage->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
    ImageMouseMove(shift, x, y);
  };
  FImage->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    ImageMouseDown(button, x, y);
  };
  FImage->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ImageMouseUp(); };
}

TAdvColorSpectrumPanel::~TAdvColorSpectrumPanel() {
  delete FImage;
  FImage = nullptr;
}

void TAdvColorSpectrumPanel::UpdateLayout() {
  SetBounds(Left(), Top(), 150, 174);
  FImage->SetLeft((Width() - FImage->Width()) / 2);
  FImage->SetTop(10);
  const int left = FImage->Left(), bottom = FImage->Top() + FImage->Height();
  // The two swatches share the width of the image and its one-pixel frame. With the image 128 wide
  // at left 11 and its bottom at 138, the selected swatch spans x 10 to 73 and the hot one 77 to
  // 140, both 63 wide and y 146 to 166, with 4 pixels between them.
  FSelectedRect = {left - 1, bottom + 8, left + FImage->Width() / 2 - 2, bottom + 28};
  FHotRect = {FSelectedRect.Right + 4, bottom + 8, left + FImage->Width() + 1, bottom + 28};
  FHotColor = clNone;
  Invalidate();
}

void TAdvColorSpectrumPanel::DrawSwatch(TCanvas* canvas, const TRect& rect, TColor color) {
  TRect outer = rect;
  InflateRect(outer, 1, 1);
  FrameRectangle(canvas, outer, static_cast<TColor>(0x808080));
  // FrameRectangle has left the pen grey; the swatch's own border, inside the grey one, is white.
  canvas->Pen()->SetColor(clWhite);
  // clNone fills nothing: the swatch shows the panel behind it.
  if (color == clNone) {
    canvas->Brush()->SetStyle(bsClear);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
  }
  canvas->Rectangle(rect);
}

void TAdvColorSpectrumPanel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  // The frames grow outwards from the image, white at one pixel and grey at two, so the image
  // covers neither.
  TRect frame = FImage->BoundsRect();
  InflateRect(frame, 1, 1);
  FrameRectangle(canvas, frame, clWhite);
  InflateRect(frame, 1, 1);
  FrameRectangle(canvas, frame, static_cast<TColor>(0x808080));
  DrawSwatch(canvas, FSelectedRect, FSelectedColor);
  DrawSwatch(canvas, FHotRect, FHotColor);
}

TColor TAdvColorSpectrumPanel::PixelAt(int x, int y) {
  TBitmap* bitmap = FImage->Picture()->Bitmap();
  // Tested against the bitmap, not the control: a point beyond the picture, such as one from a
  // drag that leaves it, gives clNone, and so does an empty bitmap.
  if (x < 0 || y < 0 || x >= bitmap->Width() || y >= bitmap->Height()) return clNone;
  return bitmap->Canvas()->Pixels(x, y);
}

void TAdvColorSpectrumPanel::ImageMouseMove(TShiftState, int x, int y) {
  FHotColor = PixelAt(x, y);
  // Draws straight on the canvas, so the swatch follows the pointer without a repaint of the whole
  // panel.
  DrawSwatch(Canvas(), FHotRect, FHotColor);
}

void TAdvColorSpectrumPanel::ImageMouseDown(TMouseButton, int x, int y) {
  // The colour under the pointer at the press: a click with no move before it takes it too.
  FHotColor = PixelAt(x, y);
  FSelectedColor = FHotColor;
  DrawSwatch(Canvas(), FSelectedRect, FSelectedColor);
  if (OnSelect) OnSelect(this);
}

void TAdvColorSpectrumPanel::ImageMouseUp() {
  if (OnMouseRelease) OnMouseRelease(this);
}

// --- The colour boxes ----------------------------------------------------------------------------

void TColorBoxItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TColorBoxItem*>(source);
  // A null source or one of another type fails the cast and is left to the base class.
  if (!other) return TCollectionItem::Assign(source);
  Color = other->Color;
  Enabled = other->Enabled;
}

void TColorBoxAppearance::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TColorBoxAppearance*>(source);
  if (!other) return TPersistent::Assign(source);
  BorderColor = other->BorderColor;
  OuterBorderColorHot = other->OuterBorderColorHot;
  InnerBorderColorHot = other->InnerBorderColorHot;
  OuterBorderColorSelected = other->OuterBorderColorSelected;
  InnerBorderColorSelected = other->InnerBorderColorSelected;
}

TCustomColorSelector::TCustomColorSelector(TComponent* owner)
    : TAdvCustomColorSelectorPanel(owner),
      FAppearance(std::make_unique<TColorBoxAppearance>()),
      FItems(std::make_unique<TColorBoxItems>(this)) {
  // Needs FAppearance, which the initialiser list has made by now: the style may write its default
  // colours into it.
  SetItemColorStyle(1);
  SetParentColor(true);
}

TCustomColorSelector::~TCustomColorSelector() = default;

bool TCustomColorSelector::Selectable(int index) const {
  // An index outside the items counts as selectable, so that -1 can pass through SelectIndex and
  // SetHotIndex to clear the state. Only a disabled item is refused.
  return !ValidIndex(index) || FItems->Items(index)->Enabled;
}

void TCustomColorSelector::GetItemsArea(TRect& rect) {
  rect = ClientRect();
  rect.Left += FOffsetX;
  rect.Top += FOffsetY;
  rect.Right -= FOffsetX;
  rect.Bottom -= FOffsetY;
}

void TCustomColorSelector::GetColorBoxSize(TPoint& size) { size = {FBoxWidth, FBoxHeight}; }

// Places the boxes in rows of Columns and then fits the panel around them; drawing and hit testing
// use the rectangles stored here. For 60 palette boxes of 13 by 13 in 10 columns, with a gap of 4
// and offsets of 5, the last column starts at x = 158 and the width is 158 + 13 + 5 + 1 = 177. The
// rows start at y = 5, 22, 35, 48, 61 and 74, so the height is 74 + 13 + 5 = 92.
void TCustomColorSelector::UpdateLayout() {
  if (FItems->Count() == 0) {
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  FHotIndex = -1;
  TPoint size;
  GetColorBoxSize(size);
  TRect area;
  GetItemsArea(area);
  int x = area.Left, y = area.Top, widest = area.Left, column = 0;
  bool standAloneInRow = false;
  const int last = FItems->Count() - 1;
  for (int i = 0; i <= last; ++i) {
    TColorBoxItem* item = FItems->Items(i);
    item->Rect = Bounds(x, y, size.X, size.Y);
    // Holds the left edge of the rightmost box, which also gives the right width when there are
    // fewer boxes than Columns.
    widest = std::max(widest, x);
    // One stand-alone box is enough to put the gap under its whole row. Rows of strip boxes follow
    // each other with no gap, so that the strips join.
    if (item->ColorBoxPos == TItemPos::ipStandAlone && i < last) standAloneInRow = true;
    if (++column < Columns) {
      x += size.X + FGap;
      continue;
    }
    // Leaves y on the last row. Moving on after a full last row would add an empty row to the
    // height.
    if (i == last) break;
    column = 0;
    x = area.Left;
    y += size.Y + (standAloneInRow ? FGap : 0);
    standAloneInRow = false;
  }
  SetBounds(Left(), Top(), widest + size.X + area.Left + 1, y + size.Y + area.Top);
}

void TCustomColorSelector::DrawItem(int index, TCanvas* canvas) {
  if (!canvas || !ValidIndex(index)) return;
  TColorBoxItem* item = FItems->Items(index);
  TRect r = item->Rect;
  // A box without an area has not been laid out, so there is nothing to draw.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (item->Color != clNone) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(item->Color);
    canvas->Pen()->SetColor(item->Color);
    canvas->Rectangle(r);
  }
  // When a box is both selected and hot, the selected colours win. Either state replaces the
  // normal border altogether.
  const bool selected = index == FSelectedIndex, hot = index == FHotIndex;
  if (selected || hot) {
    const TColor outer = selected ? FAppearance->OuterBorderColorSelected : FAppearance->OuterBorderColorHot;
    const TColor inner = selected ? FAppearance->InnerBorderColorSelected : FAppearance->InnerBorderColorHot;
    for (TColor frame : {outer, inner}) {
      // A frame of clNone is skipped without shrinking the rectangle, so the inner frame then
      // takes the place of the outer one.
      if (frame == clNone) continue;
      FrameRectangle(canvas, r, frame);
      InflateRect(r, -1, -1);
    }
    return;
  }
  // The lines join the boxes of a strip: a strip shows one frame around all its boxes.
  canvas->Pen()->SetColor(FAppearance->BorderColor);
  // Right and Bottom lie one past the box. LineTo leaves out its end point, so the vertical lines
  // run to bottom + 1 to include the last pixel, and a corner left out by one line is drawn by the
  // next.
  const int right = r.Right - 1, bottom = r.Bottom - 1;
  auto line = [&](int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  switch (item->ColorBoxPos) {
    case TItemPos::ipStandAlone:
      FrameRectangle(canvas, r, FAppearance->BorderColor);
      break;
    case TItemPos::ipTop:
      line(r.Left, bottom + 1, r.Left, r.Top);
      line(r.Left, r.Top, right, r.Top);
      line(right, r.Top, right, bottom + 1);
      break;
    case TItemPos::ipMiddle:
      // Only the sides: a horizontal line here would cut the strip between its boxes.
      line(r.Left, r.Top, r.Left, bottom + 1);
      line(right, r.Top, right, bottom + 1);
      break;
    case TItemPos::ipBottom:
      line(r.Left, r.Top, r.Left, bottom);
      line(r.Left, bottom, right, bottom);
      line(right, r.Top, right, bottom + 1);
      break;
  }
}

void TCustomColorSelector::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  for (int i = 0; i < FItems->Count(); ++i) DrawItem(i, canvas);
}

void TCustomColorSelector::InvalidateItem(int index) {
  // Asking for Handle would create the window, so a panel that has none yet is left alone; it
  // paints in full once shown. An index of -1 is ignored, which lets callers pass "none".
  if (!ValidIndex(index) || !HandleAllocated()) return;
  const TRect r = FItems->Items(index)->Rect;
  InvalidateRect(Handle(), &r, true);
}

// The old box is only invalidated and loses its frame at the next paint, while the new one is
// drawn at once. Choosing the box already selected raises OnSelect again.
void TCustomColorSelector::SelectIndex(int index) {
  if (!Selectable(index)) return;
  if (FSelectedIndex >= 0 && FSelectedIndex != index) {
    const int old = FSelectedIndex;
    FSelectedIndex = -1;
    InvalidateItem(old);
  }
  FSelectedIndex = index;
  // Clearing with -1 ends here: FSelectedColor stays as it is and OnSelect is not raised.
  // SetSelectedColor depends on this for a colour that no box has.
  if (index < 0 || !ValidIndex(index)) return;
  FSelectedColor = FItems->Items(index)->Color;
  DrawItem(index, Canvas());
  if (OnSelect) OnSelect(this);
}

void TCustomColorSelector::SetHotIndex(int index) {
  // Mouse moves within one box stop here, so they cause no drawing.
  if (index == FHotIndex || !Selectable(index)) return;
  // This only queues a repaint. By the time it comes, FHotIndex has its new value and the old box
  // is drawn without the hot frame.
  InvalidateItem(FHotIndex);
  FHotIndex = index;
  DrawItem(index, Canvas());
}

void TCustomColorSelector::SelectFirst() {
  // The count is tested here because Selectable accepts an index outside the items: without the
  // test an empty selector would end up with box 0 selected.
  if (FItems->Count() > 0) SelectIndex(0);
}

void TCustomColorSelector::SelectLast() {
  if (FItems->Count() > 0) SelectIndex(FItems->Count() - 1);
}

void TCustomColorSelector::SelectNext() {
  // With nothing selected the first box is taken. There is no wrap at the end, and a disabled box
  // is not skipped: SelectIndex refuses it and the selection stays.
  const int next = FSelectedIndex < 0 ? 0 : FSelectedIndex + 1;
  if (ValidIndex(next)) SelectIndex(next);
}

void TCustomColorSelector::SelectPrevious() {
  if (FSelectedIndex - 1 >= 0) SelectIndex(FSelectedIndex - 1);
}

// Moves the highlight alone; neither the selected colour nor OnSelect is touched.
void TCustomColorSelector::HotNext() {
  const int next = FHotIndex < 0 ? 0 : FHotIndex + 1;
  if (ValidIndex(next)) SetHotIndex(next);
}

void TCustomColorSelector::HotPrevious() {
  if (FHotIndex - 1 >= 0) SetHotIndex(FHotIndex - 1);
}

void TCustomColorSelector::HandleKey(WORD key, bool editorEnabled, bool popupOpen) {
  if (!Enabled()) return;
  // Up and Down in the open popup move a row: Columns boxes.
  auto moveRow = [&](int step) {
    // With 10 columns and box 3 selected, Down goes to 13, while Up gives -7, which is no box, so
    // the selection stays.
    const int target = FSelectedIndex < 0 ? 0 : FSelectedIndex + step;
    if (ValidIndex(target)) SelectIndex(target);
  };
  switch (key) {
    case VK_PRIOR:
    case VK_HOME: SelectFirst(); break;
    case VK_NEXT:
    case VK_END: SelectLast(); break;
    case VK_LEFT:
      // With an editor and the popup closed, Left and Right do not change the selection.
      if (!editorEnabled || popupOpen) SelectPrevious();
      break;
    case VK_RIGHT:
      if (!editorEnabled || popupOpen) SelectNext();
      break;
    case VK_UP:
      if (popupOpen) moveRow(-Columns);
      else SelectPrevious();
      break;
    case VK_DOWN:
      if (popupOpen) moveRow(Columns);
      else SelectNext();
      break;
    default: break;
  }
}

void TCustomColorSelector::SetSelectedColor(TColor color) {
  // Also ends the recursion when an OnSelect handler sets the same colour again, since a match
  // below raises OnSelect through SelectIndex.
  if (color == FSelectedColor) return;
  FSelectedColor = color;
  for (int i = 0; i < FItems->Count(); ++i) {
    // The first match wins: 0x7F7F7F is in the default palette at 11 and 50, and box 11 is
    // selected. clNone matches no box and clears the selection.
    if (FItems->Items(i)->Color == color && color != clNone) {
      SelectIndex(i);
      return;
    }
  }
  SelectIndex(-1);
}

void TCustomColorSelector::SetItemColorStyle(int style) {
  if (style == FItemColorStyle) return;
  FItemColorStyle = style;
  // Styles 1 to 3 put the default box colours back, replacing any set before; another value is
  // stored and leaves the colours alone.
  if (style < 1 || style > 3) return;
  TColorBoxAppearance defaults;
  FAppearance->Assign(&defaults);
}

void TCustomColorSelector::LoadDefaultPalette() {
  FItems->Clear();
  for (int i = 0; i < 60; ++i) {
    TColorBoxItem* item = FItems->Add();
    item->Color = Rgb(kPalette[i]);
    // The position follows from the row in a table ten wide: box 27 is in row 2 and so in the
    // middle of a strip. The strips line up only when Columns is 10, and UpdateLayout must run
    // afterwards to give the new boxes their places.
    item->ColorBoxPos = PalettePosition(i / 10);
  }
}

int TCustomColorSelector::ItemAtPos(int x, int y) const {
  for (int i = 0; i < FItems->Count(); ++i) {
    const TRect r = FItems->Items(i)->Rect;
    // Right and bottom edges are left out, so on the shared edge of two joined boxes only one of
    // them answers.
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

void TCustomColorSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseDown(button, shift, x, y);
  const int index = ItemAtPos(x, y);
  // The test for -1 matters: SelectIndex accepts it and would clear the selection on a click
  // between boxes.
  if (index >= 0 && FItems->Items(index)->Enabled) SelectIndex(index);
}

void TCustomColorSelector::MouseMove(TShiftState shift, int x, int y) {
  TAdvCustomColorSelectorPanel::MouseMove(shift, x, y);
  const int index = ItemAtPos(x, y);
  // A gap or a disabled box clears the highlight instead of leaving it on the last box.
  SetHotIndex(index >= 0 && FItems->Items(index)->Enabled ? index : -1);
}

void TCustomColorSelector::Dispatch(TMessage& message) {
  TAdvCustomColorSelectorPanel::Dispatch(message);
  // Once the pointer is outside, no more mouse moves arrive to clear the highlight, so it is done
  // here.
  if (message.Msg == CM_MOUSELEAVE) SetHotIndex(-1);
}

}  // namespace AdvColorPickerDropDown
