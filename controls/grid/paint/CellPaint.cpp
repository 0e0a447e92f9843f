// The content of one cell after the base grid has filled its background and drawn its lines: the
// header face in the grid's look, the row indicator, the modified-row marker, the always-visible
// editor buttons, the text, the per-cell borders, the edges of fixed cells, the special content,
// the owner-draw events, the focus rectangle and the design-time column numbers, in that order.
#include <algorithm>

#include "controls/graphics/AdvXPVS.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/MergedCell.h"
#include "controls/grid/editing/Editors.h"
#include "controls/common/AdvUtil.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"
#include "platform/rtl/NumberText.h"

namespace {

// Looks that paint fixed cells with a gradient face. For all others HeaderFaceOf answers None
// before it tests anything else, so their headers depend on the brush and on the later header and
// edge steps.
bool LookHasHeaderFace(TGridLook look) {
  return look == TGridLook::glQex || look == TGridLook::glXP || look == TGridLook::glVista ||
         look == TGridLook::glWin7 || look == TGridLook::glOffice2007;
}

void FillFace(TCanvas* canvas, const TRect& r, TColor from, TColor to, TColor mirrorFrom,
              TColor mirrorTo, TColor border) {
  AdvUtil::DrawGradientWithMirror(canvas, r, from, to, mirrorFrom, mirrorTo, true, border, false,
                                  true);
}

void FillFace(TCanvas* canvas, const TRect& r, const TFixedLookColors::TGradient& g) {
  FillFace(canvas, r, g.From, g.To, g.MirrorFrom, g.MirrorTo, g.Border);
}

// ColorToRGB comes first because a system colour is an index, and halving an index means nothing.
// The shift moves the lowest bit of each channel into the top of the channel below, and the mask
// removes it: 0x0001FF shifts to 0x0000FF and is masked to 0x00007F.
TColor HalvedColor(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  return static_cast<TColor>((rgb >> 1) & 0x7F7F7F);
}

}  // namespace

// Adds the step to the size the font has now, so it has to run once per chosen font and after
// GetCellColor: size 8 at step 2 gives 10, and a second call would give 12.
void TZozIvozedOrer::ZoomCellFont(TFont* font) const {
  if (FZoomStep != 0) font->SetSize(font->Size() + FZoomStep);
}

// Leaves on the canvas the font DrawCellContent would use for the text, without painting. It
// repeats that method's query without selection, its fixed-cell test and its zoom, so a change to
// one belongs in the other too. The font stays changed on return.
void TZozIvozedOrer::PrepareCellTextFont(TCanvas* canvas, int ACol, int ARow) {
  // The colour events get a brush of their own: the canvas keeps its brush.
  TBrush brush;
  TCellLook look;
  look.Font = canvas->Font();
  look.Brush = &brush;
  TCellColorQuery query;
  query.WithSelection = false;
  // The state can hold nothing but gdFixed, so focus and selection do not influence the font
  // chosen here.
  TGridDrawState state;
  if (IsFixed(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows()) state.Include(gdFixed);
  GetCellColor(ACol, ARow, state, query, look);
  ZoomCellFont(canvas->Font());
}

// ACol is the displayed column, while ctx.RealCol names the column whose content is shown. ARect
// stays as passed in and r shrinks as parts claim room, so each step depends on those before it:
// what paints later lies on top, and what narrows r has to precede the text.
void TZozIvozedOrer::DrawCellContent(TCanvas* canvas, int ACol, int ARow, const TRect& ARect,
                                     TGridDrawState AState) {
  TCellPaintContext ctx;
  ctx.Canvas = canvas;
  ctx.Col = ACol;
  ctx.Row = ARow;
  // 1. A range shown through its first shown column is its base cell's.
  ctx.RealCol = MergedContentCol(*this, ACol, ARow);
  const bool persistent =
      FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent();
  // With persistent disjunct row selection the flags belong to the real row, so the displayed
  // index is translated; otherwise the displayed index serves as it is.
  ctx.FlagRow = persistent ? RealOf(TDisplRow(ARow)).Index : ARow;
  ctx.CellRect = ARect;
  // A reference, not a copy: the interface, text and graphic steps receive only ctx, and through
  // it they see the room that the scroll bar, arrow, indicator and buttons have taken from r.
  TRect& r = ctx.Rect;
  r = ARect;
  // 2. The filter glyph of the filter row.
  ctx.FilterGlyph = ARow == FilterDropDownRow() && GetColumnFilter(ctx.RealCol, nullptr);
  // 3. A scroll-bar cell: its bar at the right, the text scrolled by its position.
  ctx.ScrollPos = PaintCellScrollBar(canvas, ctx.RealCol, ARow, r);
  // 4. Colours without the selection.
  TCellLook look;
  // The look points at the canvas's own font and brush, so the colours chosen for the cell land
  // directly on the canvas. Gradient, mirror, alignment and wrapping come back in the look and are
  // copied to ctx below.
  look.Font = canvas->Font();
  look.Brush = canvas->Brush();
  look.WordWrap = WordWrap();
  TCellColorQuery query;
  query.WithSelection = false;
  GetCellColor(ACol, ARow, AState, query, look);
  ctx.ColorTo = look.ColorTo;
  ctx.MirrorColor = look.ColorMirror;
  ctx.MirrorColorTo = look.ColorMirrorTo;
  ctx.HAlign = look.HAlign;
  ctx.VAlign = look.VAlign;
  ctx.WordWrap = look.WordWrap;
  ctx.State = AState;
  // 5. The graphic and the room it takes.
  GetCellGraphicMetrics(ctx.RealCol, ARow, ctx);
  if (ctx.RealCol == 0 && IsNode(ARow)) {
    // A node row replaces the measured graphic width with its indent, 12 pixels a level plus 4:
    // level 2 gives 28. A cell without properties counts as level 0 and gives 4. This has to
    // follow GetCellGraphicMetrics, which fills ctx first.
    const TCellProperties* props = GetGridObject(0, ARow);
    ctx.GraphicWidth = (props ? props->NodeLevel() : 0) * 12 + 4;
  }
  // 6.
  if (AState.Contains(gdSelected) && !AState.Contains(gdFocused) && SelectionColor() == clNone)
    canvas->Brush()->SetColor(clHighlight);
  // 7.
  ZoomCellFont(canvas->Font());
  // Taken after the highlight and the zoom, because later steps recolour the brush and font and
  // then return to these values. Taken earlier, the restore would lose the highlight.
  ctx.PlainBrushColor = canvas->Brush()->Color();
  ctx.PlainFontColor = canvas->Font()->Color();
  // 8.
  bool fixed = IsFixed(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();
  // In a hovered row whose hover includes the fixed cells, they are painted as ordinary cells,
  // without face or edges. HeaderFaceOf makes the same test, and the two have to agree.
  if (HoverRow() && ARow == HoverRowIndex() && HoverRowCells().Contains(THoverRowCell::hcFixed))
    fixed = false;
  ctx.Fixed = fixed;
  // The right edge before the header arrow and the editor buttons take their room. It is put back
  // after the text, so borders and edges span them; the scroll bar's strip is already gone from r
  // and stays out.
  const int savedRight = r.Right;
  // 9. The header face.
  const THeaderFace face = HeaderFaceOf(ACol, ARow, ctx.RealCol);
  if (face != THeaderFace::None) {
    if (face == THeaderFace::Hover || face == THeaderFace::HoverSplit ||
        face == THeaderFace::Down) {
      // Hover and pressed faces reach one pixel lower than the cell. The extra pixel stays in r
      // for the steps that follow.
      ++r.Bottom;
      const bool dropDown = FControlLook->FixedDropDownButton() && CanShowFixedDropDown(ACol, ARow);
      if (face == THeaderFace::Hover) {
        FillFace(canvas, r, FFixedLook.Hover);
      } else if (face == THeaderFace::HoverSplit) {
        // The caption and its drop-down button are filled separately, the pressed one with the
        // Down colours and the other with Hover. For a cell from 100 to 200 the caption is 100 to
        // 184 and the button 184 to 200.
        const TRect button{r.Right - 16, r.Top, r.Right, r.Bottom};
        const TRect caption{r.Left, r.Top, r.Right - 16, r.Bottom};
        FillFace(canvas, FixedDropDownDown ? button : caption, FFixedLook.Down);
        FillFace(canvas, FixedDropDownDown ? caption : button, FFixedLook.Hover);
      } else {
        FillFace(canvas, r, FFixedLook.Down);
      }
      if (dropDown) {
        const bool pressed = FixedCellDown && FixedDropDownDown;
        canvas->Pen()->SetColor(pressed ? FFixedLook.Down.Border : FFixedLook.Hover.Border);
        canvas->MoveTo(r.Right - 16, r.Top);
        canvas->LineTo(r.Right - 16, r.Bottom);
        AdvUtil::DrawDropArrow(canvas, r.Right - 8, r.Top + 8, clBlack);
        // Keeps the header text clear of the arrow.
        r.Right -= 16;
      }
    } else if (face == THeaderFace::ActiveCell) {
      FillFace(canvas, r, ActiveCellColor(), ActiveCellColorTo(), clNone, clNone, clNone);
    } else if (face == THeaderFace::SortHeader) {
      FillFace(canvas, r, FSortSettings->HeaderColor(), FSortSettings->HeaderColorTo(),
               FSortSettings->HeaderMirrorColor(), FSortSettings->HeaderMirrorColorTo(), clNone);
    } else {
      // The first gradient colour is the brush colour, since that is where GetCellColor left the
      // cell's background; only the other three come through ctx.
      FillFace(canvas, r, canvas->Brush()->Color(), ctx.ColorTo, ctx.MirrorColor,
               ctx.MirrorColorTo, FLook == TGridLook::glVista ? clWhite : clNone);
    }
    canvas->Brush()->SetColor(ctx.PlainBrushColor);
  }
  // 10. The row indicator.
  const TCellSideParts sideParts = CellSideParts(ACol, ARow, fixed);
  const int indicatorShift = sideParts.IndicatorRoom;
  if (indicatorShift > 0) {
    const int h = FRowIndicator->Height();
    int y = r.Top;
    // A 10-pixel indicator in a 20-pixel cell starting at 100 is drawn at 105 when centred and at
    // 110 at the bottom. Any other alignment keeps it at the top.
    if (VAlignment() == TVAlignment::vtaCenter)
      y = r.Top + (r.Height() - h) / 2;
    else if (VAlignment() == TVAlignment::vtaBottom)
      y = r.Bottom - h;
    FRowIndicator->SetTransparent(true);
    canvas->Draw(r.Left + 2, y, FRowIndicator.get());
    r.Left += indicatorShift;
  }
  // 11. The list-view header: the themed header item in the state the pointer gives it (the right
  // edge part when the pointer is elsewhere), or the classic face without visual styles.
  if (fixed && FLook == TGridLook::glListView && !Flat()) {
    const AdvXPVS::TThemeBinder& theme = AdvXPVS::ThemeBinder();
    HTHEME header = theme.IsThemeActive() && HandleAllocated()
                        ? theme.OpenThemeData(Handle(), u"header")
                        : nullptr;
    if (header) {
      // Header item parts: 1 item, 3 right edge; item states: 1 normal, 2 hot, 3 pressed.
      const TListViewHeaderState look = ListViewHeaderState(ACol, ARow);
      const int part = look == TListViewHeaderState::Normal ? 3 : 1;
      const int state = look == TListViewHeaderState::Pressed ? 3
                        : look == TListViewHeaderState::Hot   ? 2
                                                              : 1;
      // The themed item is drawn one pixel taller through a copy, so r keeps its height for the
      // text.
      TRect item = r;
      item.Bottom += 1;
      theme.DrawThemeBackground(header, canvas->Handle(), part, state, &item, nullptr);
      theme.CloseThemeData(header);
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(r.Left, r.Top);
      canvas->LineTo(r.Right, r.Top);
    } else {
      canvas->Brush()->SetColor(clBtnFace);
      canvas->Pen()->SetColor(clWhite);
      canvas->Rectangle(r);
      canvas->Brush()->SetColor(ctx.PlainBrushColor);
    }
  }
  // 12. The modified-row marker.
  if (ACol == 0 && FShowModified->Enabled() && GetRowModified(ARow)) {
    // Rectangle outlines with the pen and fills with the brush, so both take the marker's colour
    // to give a solid strip 4 pixels wide. r is not narrowed, so text may run over the strip.
    canvas->Brush()->SetColor(FShowModified->Color());
    canvas->Pen()->SetColor(FShowModified->Color());
    canvas->Rectangle(r.Right - 4, r.Top, r.Right, r.Bottom);
    canvas->Brush()->SetColor(ctx.PlainBrushColor);
  }
  // 13.
  if (OnCustomCellBkgDraw) OnCustomCellBkgDraw(this, canvas, ACol, ARow, AState, r, false);
  // 14. Editor buttons shown in every cell.
  if (sideParts.ButtonsRoom() > 0) {
    constexpr int room = TCellSideParts::kCellButtonRoom;
    const int kind = CellButtonKind();
    bool editable = true;
    // A cell that may not be edited still shows its buttons, drawn disabled, and they take the
    // same room.
    CheckCellEditable(ctx.RealCol, ARow, editable);
    const int state = editable ? AdvUtil::btsNormal : AdvUtil::btsDisabled;
    if (sideParts.DropDownButton) {
      AdvUtil::DrawComboButton(canvas, Handle(),
                               TRect{r.Right - room - 1, r.Top - 1, r.Right + 1, r.Bottom}, kind,
                               state, FColorTones);
      // The drop-down or edit button takes the outer place, and spin buttons then go to its left,
      // because each one moves r.Right inwards before the next is placed.
      r.Right -= room;
    } else if (sideParts.EditButton) {
      AdvUtil::DrawCellButton(canvas, Handle(),
                              TRect{r.Right - room - 3, r.Top - 2, r.Right - 1, r.Bottom - 1}, kind,
                              state, FColorTones,
                              GridEditBtn() ? GridEditBtn()->ButtonCaption() : String(u"..."));
      r.Right -= room;
    }
    if (sideParts.SpinButtons) {
      AdvUtil::DrawSpinButtons(canvas, Handle(), TRect{r.Right - room, r.Top, r.Right, r.Bottom},
                               kind, state, FColorTones);
      r.Right -= room;
    }
  }
  // 15. An interface cell drawn under the text, then the text.
  DrawCellInterface(ctx, true);
  DrawCellText(ctx);
  // 16.
  r.Right = savedRight;
  canvas->Brush()->SetColor(ctx.PlainBrushColor);
  canvas->Font()->SetColor(ctx.PlainFontColor);
  // Widens r by a pixel on every side for the borders; the opposite call after them brings it
  // back.
  InflateRect(r, 1, 1);
  // Borders come from the events and from the grouping's header and summary lines; a cell
  // none of them can give a border to needs no pens.
  if (HasCellBorders() || OnGetCellBorderProp || FGrouping->HeaderUnderline() ||
      FGrouping->SummaryLine())
    DrawCellBorders(canvas, ACol, ARow, r);
  InflateRect(r, -1, -1);
  // 17.
  r.Left -= indicatorShift;
  // 18. Edges of fixed cells.
  const bool filterEditCell = ARow == FFilterEdit->Row() && FFilterEdit->Enabled() &&
                              HasFilterEdit(ACol, ARow);
  const TGridOptions options = Options();
  if (fixed && !filterEditCell && !Flat()) {
    if (FLook == TGridLook::glClassic) {
      TRect e{r.Left - 1, r.Top - 1, r.Right, r.Bottom - 1};
      DrawEdge(canvas->Handle(), e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      DrawEdge(canvas->Handle(), e, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
      canvas->Pen()->SetColor(clBlack);
      canvas->MoveTo(r.Right - 1, r.Top - 1);
      canvas->LineTo(r.Right - 1, r.Bottom);
      canvas->MoveTo(r.Left - 1, r.Bottom - 1);
      canvas->LineTo(r.Right, r.Bottom - 1);
    } else if (FLook == TGridLook::glQex || FLook == TGridLook::glXP) {
      // The rectangle excludes its bottom row of pixels, and the dark line goes exactly there:
      // with r.Bottom at 20, bottom is 21 and the line lies at 20.
      const int bottom = r.Bottom + 1;
      if (options.Contains(goFixedHorzLine)) {
        canvas->Pen()->SetColor(HalvedColor(FixedColor()));
        canvas->MoveTo(r.Left, bottom - 1);
        canvas->LineTo(r.Right, bottom - 1);
        canvas->Pen()->SetColor(clWhite);
        // One continuous stroke: it runs leftwards along the top, and the next LineTo goes on from
        // that corner down the left side.
        canvas->MoveTo(r.Right - 2, r.Top + 1);
        canvas->LineTo(r.Left + 1, r.Top + 1);
        canvas->LineTo(r.Left + 1, bottom - 1);
      }
    } else if (FLook == TGridLook::glSoft) {
      const int right = r.Right + 1, bottom = r.Bottom + 1;
      if (options.Contains(goFixedHorzLine)) {
        canvas->Pen()->SetColor(HalvedColor(FixedColor()));
        canvas->MoveTo(r.Left, bottom - 1);
        canvas->LineTo(right, bottom - 1);
        canvas->Pen()->SetColor(clWhite);
        canvas->MoveTo(right, r.Top + 1);
        canvas->LineTo(r.Left + 1, r.Top + 1);
        canvas->LineTo(r.Left + 1, bottom - 1);
      }
      // The vertical pair follows its own grid option. With r.Right at 100 the dark line lies at
      // 99 and the white one at 100.
      if (options.Contains(goFixedVertLine)) {
        canvas->Pen()->SetColor(HalvedColor(FixedColor()));
        canvas->MoveTo(right - 2, r.Top);
        canvas->LineTo(right - 2, bottom);
        canvas->Pen()->SetColor(clWhite);
        canvas->MoveTo(right - 1, r.Top);
        canvas->LineTo(right - 1, bottom);
      }
    }
  }
  // A fixed cell pressed under FixedAsButtons shows sunken until the release.
  if (fixed && FPressedFixedButton == TPoint{ACol, ARow}) {
    // Drawn after the raised edges so that it covers them.
    TRect e{r.Left - 1, r.Top - 1, r.Right, r.Bottom};
    DrawEdge(canvas->Handle(), e, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
    DrawEdge(canvas->Handle(), e, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
  }
  // 19. Right fixed columns of a flat grid.
  if (ctx.RealCol >= AllColCount() - FFixedRightCols && Flat() && FLook != TGridLook::glClassic) {
    // With 10 columns and 2 fixed at the right, real columns 8 and 9 come here. The lines run one
    // pixel outside r on the left and top, and on its excluded edge at the right and bottom.
    canvas->Pen()->SetColor(clGray);
    canvas->Pen()->SetWidth(1);
    if (options.Contains(goFixedHorzLine)) {
      canvas->MoveTo(r.Left - 1, r.Top - 1);
      canvas->LineTo(r.Right + 1, r.Top - 1);
      canvas->MoveTo(r.Left - 1, r.Bottom);
      canvas->LineTo(r.Right + 1, r.Bottom);
    }
    if (options.Contains(goFixedVertLine)) {
      canvas->MoveTo(r.Left - 1, r.Top - 1);
      canvas->LineTo(r.Left - 1, r.Bottom + 1);
      canvas->MoveTo(r.Right, r.Top - 1);
      canvas->LineTo(r.Right, r.Bottom + 1);
    }
  }
  // 20. Tree lines between the rows of nodes.
  if (ctx.RealCol == 0 && ARow >= FixedRows() && HasNodes() && FCellNode->ShowTree())
    DrawTreeLines(canvas, r, ARow);
  // 21. The special content.
  if (ctx.Graphic) {
    // Moves ctx.Rect as well, so the graphic and the owner-draw events below start one pixel lower
    // in a fixed cell.
    if (fixed) ++r.Top;
    DrawCellGraphic(ctx);
  }
  // 22. Owner drawing.
  if (OnDrawCell) {
    // OnDrawCell gets the cell without its grid lines, whereas OnCustomCellDraw gets r whole. Both
    // run after the graphic and can paint over it.
    TRect reduced{r.Left, r.Top, r.Right - GridLineWidth(), r.Bottom - GridLineWidth()};
    OnDrawCell(this, ACol, ARow, reduced, AState);
  }
  if (OnCustomCellDraw) OnCustomCellDraw(this, canvas, ACol, ARow, AState, r, false);
  // 23. The focus rectangle.
  if (!HideFocusRect() && !options.Contains(goRowSelect) && Focused()) {
    // Focus is compared through the base cell, so a merged range shows the rectangle when its base
    // is the current cell. BaseCell works in real columns, hence the conversion before comparing
    // with Col().
    const TPoint base = BaseCell(ctx.RealCol, ARow);
    if (GetDisplCol(base.X) == Col() && base.Y == Row() && !IsFixed(Col(), Row())) {
      // Starts from ARect because r has been narrowed by now. A line width of 1 leaves the size
      // alone, 0 shrinks it by a pixel on each side and 2 grows it by one.
      TRect focus = ARect;
      InflateRect(focus, GridLineWidth() - 1, GridLineWidth() - 1);
      --focus.Right;
      --focus.Bottom;
      canvas->DrawFocusRect(focus);
    }
  }
  // 24. Design time: the real column numbers in row 0.
  if (IsDesigningGrid() && ShowColumnNumbers && ARow == 0) {
    // A clear brush keeps the text from filling a background over the painted cell.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetSize(8);
    canvas->Font()->SetStyle(TFontStyles());
    canvas->Font()->SetColor(clGray);
    TRect numbers{ARect.Left, ARect.Top, ARect.Right - 2, ARect.Bottom};
    DrawText(canvas->Handle(), IntToStr(ctx.RealCol), numbers, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

// The order decides: colour tones in a flat grid win over the flat button setting, and that wins
// over the visual styles.
int TZozIvozedOrer::CellButtonKind() const {
  if (Flat() && ColorTonesActive()) return AdvUtil::btkTones;
  if (FControlLook->FlatButton()) return AdvUtil::btkFlat;
  return AdvXPVS::ThemeBinder().IsThemeActive() ? AdvUtil::btkThemed : AdvUtil::btkClassic;
}

// GetCellBorder decides which sides have a border and sets up the canvas pen, and all four side
// pens start as copies of it. OnGetCellBorderProp can restyle each pen but cannot add a side, as
// it is not given the set. The rectangle is a copy, and the canvas pen is restored at the end.
void TZozIvozedOrer::DrawCellBorders(TCanvas* canvas, int ACol, int ARow, TRect rect) {
  TPen saved;
  saved.Assign(canvas->Pen());
  TCellBorders borders;
  GetCellBorder(GetRealCol(ACol), ARow, canvas->Pen(), borders);
  TPen left, top, right, bottom;
  for (TPen* pen : {&left, &top, &right, &bottom}) pen->Assign(canvas->Pen());
  // Cells that are not fixed shift their left edge by the text inset: an inset of 2 moves it one
  // pixel left, an inset of 0 one pixel right.
  if (!IsFixed(ACol, ARow)) rect.Left += 1 - CellTextInset.X;
  rect.Top += 1;
  if (OnGetCellBorderProp) OnGetCellBorderProp(this, ARow, ACol, &left, &top, &right, &bottom);
  const TGridOptions options = Options();
  // Half the pen width, rounded up: widths 1 and 2 give 1, width 3 gives 2. It comes from the
  // shared canvas pen, so a width set by the event on a single side does not move the lines.
  const int half = (canvas->Pen()->Width() + 1) / 2;
  if (options.Contains(goVertLine)) {
    rect.Left += half;
    rect.Right -= half;
  }
  if (options.Contains(goHorzLine)) {
    rect.Top += half;
    rect.Bottom -= half;
  }
  auto line = [&](TPen* pen, int x1, int y1, int x2, int y2) {
    canvas->Pen()->Assign(pen);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  if (borders.Contains(TCellBorder::cbLeft)) {
    // The inset can push the edge below zero in the leftmost column; clamping keeps the line on
    // the canvas.
    const int x = std::max(0, rect.Left);
    line(&left, x, rect.Top - half, x, rect.Bottom);
  }
  if (borders.Contains(TCellBorder::cbRight)) line(&right, rect.Right - 1, rect.Top, rect.Right - 1, rect.Bottom);
  if (borders.Contains(TCellBorder::cbTop)) {
    // With grid lines the top border moves up by their width, but not above 0: top 21 and width 1
    // give 20. Without them it lies a pixel below the top.
    const int y = GridLineWidth() == 0 ? rect.Top + 1 : std::max(0, rect.Top - GridLineWidth());
    line(&top, rect.Left, y, rect.Right, y);
  }
  if (borders.Contains(TCellBorder::cbBottom))
    line(&bottom, rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom - 1);
  canvas->Pen()->Assign(&saved);
}

// The first match wins: hover or press, then active cell, sort column and plain face. Painting and
// FixedFaceCoversContent both ask here, so they cannot disagree on the order. It only reads the
// hover, press and sort state.
TZozIvozedOrer::THeaderFace TZozIvozedOrer::HeaderFaceOf(int ACol, int ARow, int realCol) {
  if (!LookHasHeaderFace(FLook)) return THeaderFace::None;
  bool fixed = IsFixed(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();
  if (HoverRow() && ARow == HoverRowIndex() && HoverRowCells().Contains(THoverRowCell::hcFixed))
    fixed = false;
  if (!fixed) return THeaderFace::None;
  const bool coversCell =
      (HoverFixedCells() == THoverFixedCells::hfAll) ||
      (HoverFixedCells() == THoverFixedCells::hfFixedRows && ARow < FixedRows()) ||
      (HoverFixedCells() == THoverFixedCells::hfFixedColumns && ACol < FixedCols());
  // While a column is being moved, its header cells count as hot wherever the pointer is.
  const bool hot = coversCell && !IsDesigningGrid() &&
                   ((HoverFixedCell.X == ACol && HoverFixedCell.Y == ARow) ||
                    (MovingColumn >= 0 && MovingColumn == ACol));
  if (hot) {
    // Plain hover needs no button down and no column in motion. Otherwise the cell is pressed, and
    // one with a drop-down button is split so that only the pressed part looks down.
    if (!FixedCellDown && MovingColumn < 0) return THeaderFace::Hover;
    const bool dropDown = FControlLook->FixedDropDownButton() && CanShowFixedDropDown(ACol, ARow);
    return dropDown ? THeaderFace::HoverSplit : THeaderFace::Down;
  }
  // Marks the headers nearest the current cell, in the last fixed column and the last fixed row.
  // With one fixed column and current row 5, that is column 0 of row 5.
  const bool activeCell =
      ActiveCellShow() && ((ARow == Row() && ACol == FixedCols() - 1 && FixedCols() > 0) ||
                           (ACol == Col() && ARow == FixedRows() - 1 && FixedRows() > 0));
  if (activeCell) return THeaderFace::ActiveCell;
  // Compares the real column, because the sort column is stored as one. Headers in the fixed
  // columns take part only when the sort settings count fixed columns.
  const bool sortHeader =
      FSortSettings->Column() != -1 && FSortSettings->HeaderColor() != clNone &&
      realCol == FSortSettings->Column() && ARow == FixedRows() - 1 &&
      (ACol >= FixedCols() || FSortSettings->FixedCols() != 0);
  if (sortHeader) return THeaderFace::SortHeader;
  return Flat() ? THeaderFace::None : THeaderFace::Plain;
}

// Tells whether the face will hide whatever lies beneath it. plainColor stands for the brush
// colour a plain face would start from, and a split face needs both its colours set because each
// fills only its own part.
bool TZozIvozedOrer::FixedFaceCoversContent(int ACol, int ARow, TColor plainColor) {
  // A face fills its whole rectangle whenever its first colour is set.
  switch (HeaderFaceOf(ACol, ARow, GetRealCol(ACol))) {
    case THeaderFace::Hover: return FFixedLook.Hover.From != clNone;
    case THeaderFace::HoverSplit:
      return FFixedLook.Hover.From != clNone && FFixedLook.Down.From != clNone;
    case THeaderFace::Down: return FFixedLook.Down.From != clNone;
    case THeaderFace::ActiveCell: return ActiveCellColor() != clNone;
    // HeaderFaceOf returns SortHeader only when the header colour is set, so no further test is
    // needed.
    case THeaderFace::SortHeader: return true;
    case THeaderFace::Plain: return plainColor != clNone;
    case THeaderFace::None: break;
  }
  return false;
}
