// Drawing a cell's special content in its rect: placement by the graphic's alignments, and each
// cell type's picture, glyph, bar, shape or button, with check boxes and radio buttons in the
// control look's styles.
#include <algorithm>
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/GlyphCache.h"
#include "controls/grid/paint/RotatedText.h"
#include "controls/common/AdvUtil.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiConst.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/ImgList.h"
#include "platform/gdi/ProgramResources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

namespace {

using CStyle = AdvGrid::TControlStyle;

// A program glyph drawn transparent (its corner colour) at its own size.
void DrawResourceGlyph(TCanvas* canvas, const String& name, int x, int y) {
  // The picture belongs to the shared cache, so it is not freed here. A name without a picture
  // gives null and nothing is drawn.
  TBitmap* glyph = AdvGridGlyphs::Glyph(name);
  if (!glyph) return;
  // The flag is left set. The cached bitmap is one object for every caller of that name, so anyone
  // else drawing it gets it transparent too, unless they set the flag themselves.
  glyph->SetTransparent(true);
  canvas->Draw(x, y, glyph);
}

// For bitmaps owned elsewhere, such as the control look's glyphs or a button's picture. The
// caller's transparency setting is put back after the draw, unlike with the cached glyphs above.
void DrawBitmapTransparent(TCanvas* canvas, TBitmap* bitmap, int x, int y) {
  if (!bitmap || bitmap->Empty()) return;
  const bool was = bitmap->Transparent();
  bitmap->SetTransparent(true);
  canvas->Draw(x, y, bitmap);
  bitmap->SetTransparent(was);
}

// Builds the resource name from prefix, a zero and one digit. An unchecked, inactive check box in
// the XP set gives n = 4, then 8, so "ASGCHK08". Adding n to the character '0' works for one
// digit, which holds as n stays within 1 to 8.
String GlyphName(const char16_t* prefix, bool xp, bool checked, bool active) {
  // csQex numbers 1..4, csWinXP 5..8: checked active, unchecked active, checked and unchecked
  // inactive.
  int n = checked ? (active ? 1 : 3) : (active ? 2 : 4);
  if (xp) n += 4;
  return String(prefix) + u"0" + static_cast<char16_t>(u'0' + n);
}

// The colour is resolved to plain RGB before its bits are flipped, because a system colour
// constant is no colour value itself. The mask clears the top byte that the flip has set: 0x0000FF
// becomes 0xFFFF00.
TColor InvertColor(TColor color) {
  return static_cast<TColor>(~ColorToRGB(color) & 0xFFFFFF);
}

}  // namespace

// Limits first and then cuts the fraction: 130 gives 100, -5 gives 0 and 99.9 gives 99.
int TZozIvozedOrer::ClampPercent(double value) {
  return static_cast<int>(std::clamp(value, 0.0, 100.0));
}

// --- Check boxes and radio buttons -----------------------------------------------------------------

void TZozIvozedOrer::DrawCheckGlyph(TCanvas* canvas, const TRect& rect, bool checked,
                                    int triStateState, bool triState, AdvGrid::TControlStyle style,
                                    bool grayed, bool enabled) {
  // The inactive look needs all three to be false: either switch of the control look keeps a box
  // active even in a cell that cannot be edited.
  const bool active = FControlLook->NoDisabledCheckRadioLook() || FControlLook->CheckAlwaysActive() || enabled;
  // In tri-state mode the state number replaces both flags passed in: 1 is checked, 2 is grayed,
  // and other values are plain unchecked.
  if (triState) {
    checked = triStateState == 1;
    grayed = triStateState == 2;
  }
  // No visual style is active: the themed style draws classic.
  if (style == CStyle::csTheme) style = CStyle::csClassic;
  switch (style) {
    case CStyle::csWinXP:
    case CStyle::csQex:
      // The picture is drawn at its own size from the rect's top left corner, so the rect's right
      // and bottom play no part here.
      DrawResourceGlyph(canvas, GlyphName(u"ASGCHK", style == CStyle::csWinXP, checked, active),
                        rect.Left, rect.Top);
      return;
    case CStyle::csGlyph:
      DrawBitmapTransparent(canvas, checked ? FControlLook->CheckedGlyph() : FControlLook->UnCheckedGlyph(),
                            rect.Left, rect.Top);
      return;
    case CStyle::csMorvane: {
      // The side comes from the control look and not from the rect passed in, which gives the top
      // left corner alone.
      const int size = FControlLook->CheckSize();
      const TRect box{rect.Left, rect.Top, rect.Left + size, rect.Top + size};
      canvas->Brush()->SetColor(active ? clBtnFace : clBtnShadow);
      canvas->Pen()->SetColor(clBtnFace);
      canvas->Rectangle(box);
      canvas->Pen()->SetColor(clBtnHighlight);
      // One continuous path: the light pen goes up the left side and along the top, and the dark
      // pen carries on from that corner down the right and back along the bottom. The LineTo calls
      // start where the last one ended, so their order matters.
      canvas->MoveTo(box.Left, box.Bottom - 1);
      canvas->LineTo(box.Left, box.Top);
      canvas->LineTo(box.Right - 1, box.Top);
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->LineTo(box.Right - 1, box.Bottom - 1);
      canvas->LineTo(box.Left, box.Bottom - 1);
      if (checked) {
        canvas->Pen()->SetColor(active ? FControlLook->Color() : clGray);
        canvas->Pen()->SetWidth(2);
        // The tick goes down at 45 degrees and then up to the right. For a 15 pixel box at 0,0 the
        // middle is 7, so it runs from (2,7) to (7,12) and on to (13,3).
        const int middle = (box.Top + box.Bottom) / 2;
        canvas->MoveTo(box.Left + 2, middle);
        canvas->LineTo(box.Left + 2 + (box.Bottom - 3 - middle), box.Bottom - 3);
        canvas->LineTo(box.Right - 2, box.Top + 3);
        // The canvas is shared with the rest of the paint, so the pen goes back to one pixel.
        // Otherwise later lines would come out thick.
        canvas->Pen()->SetWidth(1);
      }
      return;
    }
    default: {
      const int size = FControlLook->CheckSize();
      TRect box{rect.Left, rect.Top, rect.Left + size, rect.Top + size};
      uint32_t state = DFCS_BUTTONCHECK;
      if (checked) state |= DFCS_CHECKED;
      // The third state of a frame control is asked for with both flags together, so a grayed box
      // carries the checked flag whatever the value of checked.
      if (grayed) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
      if (style == CStyle::csFlat) state |= DFCS_FLAT;
      if (!active) state |= DFCS_INACTIVE;
      DrawFrameControl(canvas->Handle(), box, DFC_BUTTON, state);
      return;
    }
  }
}

void TZozIvozedOrer::DrawRadioGroup(TCanvas* canvas, const TRect& rect, bool upward, int scale,
                                    AdvGrid::TControlStyle style, int ARow, int ACol, bool selected,
                                    TStrings* captions, bool inactive, bool horizontal, int index,
                                    int count) {
  // The control look can overrule the caller here, as it does for check boxes: with either switch
  // on, the buttons are drawn active even in a cell that cannot be edited.
  if (FControlLook->NoDisabledCheckRadioLook() || FControlLook->RadioAlwaysActive()) inactive = false;
  // No visual style is active: the themed style draws classic, as the check boxes do.
  if (style == CStyle::csTheme) style = CStyle::csClassic;
  SetBkMode(canvas->Handle(), TRANSPARENT);
  if (selected && ShowSelection() && captions) canvas->Font()->SetColor(SelectionTextColor());
  // A scale of zero or less counts as 1, so the button keeps at least its normal size.
  const int radio = FControlLook->RadioSize() * std::max(scale, 1);
  const int textLine = canvas->TextHeight(u"gh");
  const bool drawnStyle = style != CStyle::csClassic && style != CStyle::csFlat;
  // The height of one item. The styles drawn from pictures or as a diamond count on 16 pixels, the
  // frame control styles on the radio size, and a taller font raises either: a radio of 13 with
  // text 15 high gives 15.
  const int line = drawnStyle ? std::max(16, textLine) : std::max(radio, textLine);
  const String cellText = GetGridCell(ACol, ARow);
  int along = 0;  // the widths of the captions so far (horizontal layout)
  for (int i = 1; i <= count; ++i) {
    const String caption = captions && i - 1 < captions->Count() ? captions->Strings(i - 1) : String();
    // With index -1 the button whose caption equals the cell's text is checked, so equal captions
    // would be checked together. Any other index is zero-based while i starts at 1, hence the + 1.
    // Without captions, -1 leaves the button unchecked.
    const bool checked = index == -1 ? (captions && i - 1 < captions->Count() && caption == cellText)
                                     : index + 1 == i;
    int x = 0, y = 0;
    int textX = 0;
    if (horizontal) {
      y = rect.Top + (rect.Height() - line) / 2;
      if (style == CStyle::csClassic || style == CStyle::csFlat) {
        // An item is placed after the buttons and captions before it. With a radio of 13, a left
        // side of 0 and a first caption 30 wide, the first button is at 2 and its text at 15. Then
        // along is 34 and the second button stands at 49, four pixels after the text ends.
        x = (i - 1) * radio + along + rect.Left + 2;
        textX = x + radio;
      } else {
        // The same layout with a fixed 16 pixel button: 16 * i - 14 is 2 for the first item and 18
        // for the second, before the caption widths are added.
        x = along + rect.Left + 16 * i - 14;
        textX = x + 16;
      }
    } else {
      const int step = (i - 1) * line;
      // Upward stacks the items from the bottom, the first one lowest: with a bottom of 100 and
      // lines of 16, item 1 starts at 84 and item 2 at 68.
      y = upward ? rect.Bottom - i * line : rect.Top + step;
      x = rect.Left + 2;
      textX = style == CStyle::csClassic || style == CStyle::csFlat ? rect.Left + 2 + radio + 4
              : style == CStyle::csMorvane                                    ? rect.Left + 20
                                                                                     : rect.Left + 18;
      // A vertical button without captions has no text to line up with, so it is centred across
      // the rect.
      if (!captions) x = rect.Left + (rect.Width() - radio) / 2;
    }
    switch (style) {
      case CStyle::csClassic:
      case CStyle::csFlat: {
        // The flat button is drawn two pixels larger, and both sizes are centred in the line: 13
        // in a line of 16 starts one pixel down.
        const int size = style == CStyle::csFlat ? radio + 2 : radio;
        TRect box{x, y + (line - size) / 2, x + size, y + (line - size) / 2 + size};
        uint32_t state = DFCS_BUTTONRADIO;
        if (style == CStyle::csFlat) state |= DFCS_FLAT;
        if (inactive) state |= DFCS_INACTIVE;
        if (checked) state |= DFCS_CHECKED;
        DrawFrameControl(canvas->Handle(), box, DFC_BUTTON, state);
        break;
      }
      case CStyle::csMorvane: {
        // The diamond is centred at (x + 8, y + 8) and reaches six pixels each way, which fits the
        // 16 pixel line.
        const std::vector<TPoint> diamond{{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}};
        canvas->Brush()->SetColor(clBtnFace);
        canvas->Pen()->SetColor(clBtnFace);
        canvas->Polygon(diamond);
        // The upper two edges take this colour and the lower two the opposite one, so an unchecked
        // diamond looks raised and a checked one sunken. The second pen goes on from the right
        // corner, where the first stopped.
        canvas->Pen()->SetColor(checked ? clGray : clWhite);
        canvas->MoveTo(x + 2, y + 8);
        canvas->LineTo(x + 8, y + 2);
        canvas->LineTo(x + 14, y + 8);
        canvas->Pen()->SetColor(checked ? clWhite : clGray);
        canvas->LineTo(x + 8, y + 14);
        canvas->LineTo(x + 2, y + 8);
        if (checked) {
          canvas->Brush()->SetColor(FControlLook->Color());
          canvas->Pen()->SetColor(FControlLook->Color());
          // The mark is a smaller diamond around the same centre, three pixels each way instead of
          // six.
          canvas->Polygon({{x + 5, y + 8}, {x + 8, y + 5}, {x + 11, y + 8}, {x + 8, y + 11}});
        }
        break;
      }
      case CStyle::csGlyph: {
        TBitmap* glyph = checked ? FControlLook->RadioOnGlyph() : FControlLook->RadioOffGlyph();
        DrawBitmapTransparent(canvas, glyph, x, y);
        break;
      }
      default:
        // Takes the picture styles, csQex and csWinXP. GlyphName expects an active flag, so
        // inactive is turned round.
        DrawResourceGlyph(canvas, GlyphName(u"ASGRAD", style == CStyle::csWinXP, checked, !inactive),
                          x, y);
        break;
    }
    if (!caption.empty()) {
      // A clear brush keeps the text from painting a background block. It must be solid again
      // before the next pass, where the diamond is filled with it.
      canvas->Brush()->SetStyle(bsClear);
      canvas->TextOut(textX, horizontal ? y + (line - textLine) / 2 : y + (line - textLine) / 2, caption);
      canvas->Brush()->SetStyle(bsSolid);
      // The gap after a caption is four pixels. The sum matters to the horizontal layout alone,
      // and an empty caption adds nothing to it.
      along += canvas->TextWidth(caption) + (drawnStyle ? 4 : 4);
    }
  }
}

// --- The room of the text --------------------------------------------------------------------------

TRect TZozIvozedOrer::CellTextRoom(const TCellPaintContext& ctx, const TRect& r) {
  // Works on a copy and takes away in turn the inset, the graphic's room and the tree indent. A
  // rect from 0 to 100 with an inset of 2 and a 16 pixel graphic before the text leaves 18 to 98.
  TRect t = r;
  t.Left += CellTextInset.X;
  if (!CellTextInsetTopLeftOnly) t.Right -= CellTextInset.X;
  t.Top += CellTextInset.Y;
  if (ctx.Graphic) {
    // Read from the right, a text aligned to its start starts at the right side: a graphic
    // after it stands left of it and takes its room there.
    const bool endsLeft = UseRightToLeftAlignment() && ctx.HAlign == taLeftJustify;
    switch (ctx.GraphicHAlign) {
      case TCellHAlign::haBeforeText:
        t.Left += ctx.GraphicWidth;
        break;
      case TCellHAlign::haAfterText:
        if (endsLeft)
          t.Left += ctx.GraphicWidth;
        else
          t.Right -= ctx.GraphicWidth;
        break;
      default:
        break;
    }
    // A graphic above or under the text takes height. This is tested apart from the horizontal
    // alignment, so one graphic can take room in both directions.
    if (ctx.GraphicVAlign == TCellVAlign::vaAboveText) t.Top += ctx.GraphicHeight;
    if (ctx.GraphicVAlign == TCellVAlign::vaUnderText) t.Bottom -= ctx.GraphicHeight;
  }
  // In the first column a row that is not itself a node is moved in to its tree level. Node rows
  // are left out of this step.
  if (ctx.RealCol == 0 && HasNodes() && !IsNode(ctx.Row)) t.Left += GetRowIndent(ctx.Row);
  return t;
}

TZozIvozedOrer::TCellSideParts TZozIvozedOrer::CellSideParts(int ACol, int ARow, bool fixed) {
  TCellSideParts parts;
  // The indicator's room is given in column 0 of the current row, provided there is a fixed column
  // and the indicator has a picture. The two extra pixels are a gap beside it.
  if (ACol == 0 && ARow == Row() && FixedCols() > 0 &&
      !(RowCount() == FixedRows() && FFixedRowAlways) && !FRowIndicator->Empty())
    parts.IndicatorRoom = FRowIndicator->Width() + 2;
  // Fixed cells can have the indicator but none of the editor buttons below.
  if (fixed) return parts;
  if (FControlLook->DropDownAlwaysVisible()) {
    // The drop-down wins over the edit button, so the two are not reported together. The spin
    // buttons are decided separately, by their own switch.
    parts.DropDownButton = HasComboBox(ACol, ARow);
    parts.EditButton = !parts.DropDownButton && HasEditBtn(ACol, ARow);
  }
  parts.SpinButtons = FControlLook->SpinButtonsAlwaysVisible() && HasSpinEdit(ACol, ARow);
  return parts;
}

TRect TZozIvozedOrer::CellMarkupRoom(const TCellPaintContext& ctx, TRect t) {
  // Read from the right the text starts at the right side, so the sort indicator's room is taken
  // from the left side.
  const bool rtl = UseRightToLeftAlignment();
  // Gains one pixel on the side where reading starts. With t from 10 to 100, a filter mark and a
  // sort indicator, the result is 9 to 72 read from the left and 20 to 83 read from the right.
  if (rtl)
    ++t.Right;
  else
    --t.Left;
  // The filter mark's room comes off the right side in both reading directions; it is the sort
  // indicator's room that changes sides.
  if (ctx.FilterGlyph) t.Right -= 18;
  if (ShowsSortIndicator(ctx.Col, ctx.Row)) {
    if (rtl)
      t.Left += 10;
    else
      t.Right -= 10;
  }
  return t;
}

// --- The special content ---------------------------------------------------------------------------

void TZozIvozedOrer::DrawCellGraphic(TCellPaintContext& ctx) {
  TCellGraphic* g = ctx.Graphic;
  if (!g) return;
  TCanvas* canvas = ctx.Canvas;
  const int real = ctx.RealCol, ARow = ctx.Row;
  TRect r = ctx.Rect;
  const TCellType type = g->CellType;
  // These four kinds set their own margins. The others shrink by the inset less one, and the start
  // position adds that one again: with an inset of 2 the graphic begins two pixels in, in line
  // with the text's inset.
  if (type != TCellType::ctNode && type != TCellType::ctProgress &&
      type != TCellType::ctRangeIndicator && type != TCellType::ctXPProgress)
    InflateRect(r, -(CellTextInset.X - 1), -(CellTextInset.Y - 1));
  const int w = ctx.GraphicWidth, h = ctx.GraphicHeight;
  const int W = r.Width(), H = r.Height();
  const int t = ctx.TextWidth;
  // Placement.
  int x = r.Left + 1, y = r.Top + 1;
  // Without a case below, the graphic stays at the top left. Beside a centred text, graphic and
  // text are centred as one block: with W = 100, t = 40 and w = 16 the block starts at 22, so a
  // graphic before the text is at 22 and one after it at 62.
  switch (g->CellHAlign) {
    case TCellHAlign::haRight:
      x = r.Right - 1 - w;
      break;
    case TCellHAlign::haCenter:
      x = w < W ? r.Left + (W - w) / 2 : r.Left + 1;
      break;
    case TCellHAlign::haBeforeText:
      x = ctx.HAlign == taRightJustify ? r.Right - t - w
          : ctx.HAlign == taCenter     ? r.Left + (W - t - w) / 2
                                       : r.Left + 1;
      break;
    case TCellHAlign::haAfterText:
      x = ctx.HAlign == taRightJustify ? r.Right - 1 - w
          : ctx.HAlign == taCenter     ? r.Left + t + (W - t - w) / 2
                                       : r.Left + t;
      // Read from the right, a text aligned to its start ends at the left: the graphic after it
      // stands left of it, never over its letters.
      if (UseRightToLeftAlignment() && ctx.HAlign == taLeftJustify) x = r.Right - t - w;
      break;
    default:
      break;
  }
  // vaAboveText has no case of its own and keeps the top position, with the text moved down by
  // CellTextRoom.
  switch (g->CellVAlign) {
    case TCellVAlign::vaBottom:
      y = r.Bottom - 1 - h;
      break;
    case TCellVAlign::vaCenter:
      y = h < H ? r.Top + (H - h) / 2 : r.Top + 1;
      break;
    case TCellVAlign::vaUnderText:
      y = r.Bottom - h;
      break;
    default:
      break;
  }
  // Check and radio kinds follow the text's alignment and not just the graphic's own, so what was
  // set above can be replaced below.
  const bool checkLike = type == TCellType::ctCheckBox || type == TCellType::ctDataCheckBox ||
                         type == TCellType::ctVirtCheckBox || type == TCellType::ctRowCheckBox ||
                         type == TCellType::ctTriStateCheckBox || type == TCellType::ctRadioButton;
  if (checkLike) {
    const bool data = type == TCellType::ctDataCheckBox || type == TCellType::ctVirtCheckBox ||
                      type == TCellType::ctRowCheckBox;
    // For the data-bound kinds the cell's vertical alignment is used in every case. For the others
    // it takes over when it differs from the grid's default, and otherwise the graphic's own
    // alignment stands.
    if (ctx.VAlign != VAlignment() || data) {
      y = ctx.VAlign == TVAlignment::vtaCenter   ? (h < H ? r.Top + (H - h) / 2 : r.Top + 1)
          : ctx.VAlign == TVAlignment::vtaBottom ? r.Bottom - 1 - h
                                                 : r.Top + 1;
    }
    // The data-bound kinds are placed as if there were no text beside them. With r from 0 to 100,
    // w = 13 and t = 40, right alignment gives 46 beside a text and 86 for a data-bound box;
    // centred gives 17 and 43.
    if (ctx.HAlign == taRightJustify)
      x = r.Right - w - 1 - (data ? 0 : t);
    else if (ctx.HAlign == taCenter)
      x = data || t == 0 ? r.Left + std::max(0, W - w) / 2 : r.Left + std::max(0, W - t) / 2 - w;
    else
      x = r.Left + 1;
  }
  // Long text can push the computed position out past the left side: a centred box with W = 30, t
  // = 40 and w = 13 comes to -13. This holds it one pixel inside.
  x = std::max(x, r.Left + 1);
  // The check starts from true and may turn it false through the reference. It is made once for
  // whatever graphic is drawn, and the check, radio and button kinds use the answer.
  const bool enabledCell = [&] {
    bool can = true;
    CheckCellEditable(ctx.RealCol, ARow, can);
    return can;
  }();
  // A cell's content never stops the paint: a value cell whose text is no integer ("50%") shows
  // the number it starts with, and one with no number at all ("n/a") shows an empty value.
  const auto PaintedFloat = [this](int ACol, int row) {
    // A failed conversion and an infinite or not-a-number value both become 0, so the bar and
    // rating arithmetic below works on finite numbers.
    try {
      const double value = GetCellFloat(ACol, row);
      return std::isfinite(value) ? value : 0.0;
    } catch (const EAdvGridError&) {
      return 0.0;
    }
  };
  const auto PaintedInt = [this, &PaintedFloat](int ACol, int row) {
    // Tries the integer reading first and falls back to the rounded float, so 50.6 shows as 51.
    // The limit of 1e9 either way keeps the cast to int from overflowing.
    try {
      return GetCellInt(ACol, row);
    } catch (const EAdvGridError&) {
      const double value = std::clamp(PaintedFloat(ACol, row), -1e9, 1e9);
      return static_cast<int>(std::lround(value));
    }
  };
  // This may be null, so the image kinds below test it before they draw.
  TCustomImageList* images = GetCellImages(real, ARow);
  switch (type) {
    case TCellType::ctBitmap:
      if (TBitmap* bitmap = g->Bitmap(); bitmap && !bitmap->Empty()) {
        // The bitmap's own flag is changed for this draw alone and then put back, as the cell's
        // CellTransparent decides here.
        const bool was = bitmap->Transparent();
        bitmap->SetTransparent(g->CellTransparent);
        canvas->Draw(x, y, bitmap);
        bitmap->SetTransparent(was);
      }
      break;
    case TCellType::ctIcon:
      if (TIcon* icon = g->Icon()) canvas->Draw(x, y, icon);
      break;
    case TCellType::ctImageList:
      if (images && g->CellIndex >= 0 && g->CellIndex < images->Count()) images->Draw(canvas, x, y, g->CellIndex);
      break;
    case TCellType::ctDataImage:
      if (images) {
        // The cell's text is the image index. Text that is no number becomes -1, which the range
        // test then drops, so the cell shows no image.
        const int index = StrToIntDef(GetGridCell(real, ARow), -1);
        if (index >= 0 && index < images->Count()) images->Draw(canvas, x, y, index);
      }
      break;
    case TCellType::ctImages:
      if (AdvUtil::TIntList* list = g->IntList(); list && images) {
        for (int i = 0; i < list->Count(); ++i) {
          const int index = list->Items(i);
          // An index out of range draws nothing, but the position still moves on, so the images
          // after it keep their places. CellBoolean chooses a row; otherwise they go down a
          // column.
          if (index >= 0 && index < images->Count()) images->Draw(canvas, x, y, index);
          if (g->CellBoolean)
            x += images->Width();
          else
            y += images->Height();
        }
      }
      break;
    case TCellType::ctPicture:
    case TCellType::ctFilePicture:
      // A loaded picture comes first, and the file is tried when there is none. A file picture is
      // stretched to the graphic's size whatever its stretch mode.
      if (TPicture* picture = g->Picture(); picture && picture->Graphic()) {
        if (g->StretchMode != TStretchMode::noStretch || type == TCellType::ctFilePicture)
          canvas->StretchDraw(TRect{x, y, x + w, y + h}, picture->Graphic());
        else
          canvas->Draw(x, y, picture->Graphic());
      } else if (AdvUtil::TFilePicture* file = g->FilePicture(); file && w > 0 && h > 0) {
        // The file is read at every paint; one that went away or went bad draws nothing.
        try {
          file->Draw(canvas, TRect{x, y, x + w, y + h});
        } catch (const Exception&) {
        }
      }
      break;
    case TCellType::ctCheckBox:
    case TCellType::ctRowCheckBox:
      // For these kinds CellBoolean holds the check and a CellAngle above zero means grayed.
      DrawCheckGlyph(canvas, TRect{x, y, x + w, y + h}, g->CellBoolean, 0, false,
                     FControlLook->ControlStyle(), g->CellAngle > 0, enabledCell);
      break;
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox: {
      // Starts with the grid's own CheckTrue text, which GetCheckTrue may replace for this cell.
      // The box is checked when the cell's text equals it exactly; any other text draws it
      // unchecked.
      String trueText = CheckTrue;
      GetCheckTrue(real, ARow, trueText);
      DrawCheckGlyph(canvas, TRect{x, y, x + w, y + h}, GetGridCell(real, ARow) == trueText, 0,
                     false, FControlLook->ControlStyle(), false, enabledCell);
      break;
    }
    case TCellType::ctTriStateCheckBox:
      DrawCheckGlyph(canvas, TRect{x, y, x + w, y + h}, false, g->CellCheckBoxState, true,
                     FControlLook->ControlStyle(), false, enabledCell);
      break;
    case TCellType::ctRadioButton: {
      x += CellTextInset.X;
      const int size = FControlLook->RadioSize();
      // A single button is drawn as a group of one without captions: index 0 matches the first
      // item and is checked, while -1 finds no caption to compare and stays unchecked.
      DrawRadioGroup(canvas, TRect{x, y, x + size + 4, y + size + 4}, false, 1,
                     FControlLook->ControlStyle(), ARow, real, false, nullptr, !enabledCell, true,
                     g->CellBoolean ? 0 : -1, 1);
      break;
    }
    case TCellType::ctRadio: {
      TStrings* captions = g->Strings();
      // Uses the cell's full rect and not the placed position, because the group lays out its own
      // items. CellBoolean chooses the horizontal layout, and a CellIndex of -1 lets the cell's
      // text pick the checked caption.
      DrawRadioGroup(canvas, ctx.Rect, false, 1, FControlLook->ControlStyle(), ARow, real,
                     ctx.State.Contains(gdSelected), captions, !enabledCell, g->CellBoolean,
                     g->CellIndex, captions ? captions->Count() : 0);
      break;
    }
    case TCellType::ctRotated:
      DrawRotatedText(ctx, r);
      break;
    case TCellType::ctNode:
      DrawNodeCell(ctx, ctx.Rect);
      break;
    case TCellType::ctProgress: {
      TRect bar = r;
      InflateRect(bar, -2, -2);
      const double value = PaintedFloat(real, ARow);
      // With CellBoolean set, the text colours are the graphic's own; otherwise they are the
      // inverse of the bar part they stand on.
      const TColor barText = g->CellBoolean ? g->Color2 : InvertColor(g->Color);
      const TColor restText = g->CellBoolean ? g->Color4 : InvertColor(g->Color3);
      AdvUtil::DrawProgress(canvas, bar, g->Color, barText, g->Color3, restText, value,
                            FControlLook->ProgressMarginX(), FControlLook->ProgressMarginY(),
                            g->CellErrFrom, g->CellErrLen, g->CellText,
                            FControlLook->ProgressBorderColor(), false);
      break;
    }
    case TCellType::ctXPProgress: {
      TRect bar = r;
      InflateRect(bar, -FControlLook->ProgressMarginX(), -FControlLook->ProgressMarginY());
      --bar.Right;
      --bar.Bottom;
      const TGridProgressAppearance& a = *FProgressAppearance;
      // The drawing helper works from a plain settings record, so a new appearance property has to
      // be copied here as well before it can have an effect on the bar.
      AdvUtil::TProgressSettings s;
      s.Level0Color = a.Level0Color();
      s.Level0ColorTo = a.Level0ColorTo();
      s.Level1Color = a.Level1Color();
      s.Level1ColorTo = a.Level1ColorTo();
      s.Level2Color = a.Level2Color();
      s.Level2ColorTo = a.Level2ColorTo();
      s.Level3Color = a.Level3Color();
      s.Level3ColorTo = a.Level3ColorTo();
      s.Level1Perc = a.Level1Perc();
      s.Level2Perc = a.Level2Perc();
      s.ShowBorder = a.ShowBorder();
      s.BorderColor = a.BorderColor();
      s.Stacked = a.Stacked();
      s.ShowPercentage = a.ShowPercentage();
      s.CompletionSmooth = a.CompletionSmooth();
      s.ShowGradient = a.ShowGradient();
      s.Steps = a.Steps();
      s.CompleteFontColor = a.CompleteFontColor();
      s.UnCompleteFontColor = a.UnCompleteFontColor();
      s.Font = Font();
      // An unset colour falls back to the brush as it is at this moment, so this must be read
      // before the brush is changed.
      s.UnCompleteColor = a.UnCompleteColor() == clNone ? canvas->Brush()->Color() : a.UnCompleteColor();
      // CellErrFrom and CellErrLen hold the lower and upper bound here. With bounds 20 and 60, a
      // value of 30 gives 10 / 40 * 100 = 25 percent, and 100 gives 200, which ClampPercent cuts
      // to 100.
      const int span = g->CellErrLen - g->CellErrFrom;
      // Equal bounds are an empty bar, never a division by zero.
      const int percent =
          span == 0 ? 0
                    : static_cast<int>(std::lround(std::abs(PaintedInt(real, ARow) - g->CellErrFrom) /
                                                   static_cast<double>(span) * 100));
      AdvUtil::DrawStyledProgress(canvas, bar, ClampPercent(percent), s);
      break;
    }
    case TCellType::ctComment:
      // A look colour of clNone hides the comment marks altogether, even for a graphic with its
      // own colour.
      if (FControlLook->CommentColor() != clNone) {
        const TColor color = g->Color != clNone ? g->Color : FControlLook->CommentColor();
        canvas->Pen()->SetColor(color);
        canvas->Brush()->SetColor(color);
        const int X = CellTextInset.X, Y = CellTextInset.Y;
        const TRect c = ctx.Rect;
        // A right-angled triangle with sides of five pixels in the top right corner. The insets
        // are added back so that the mark sits out near the cell's edge: with insets of 2 it spans
        // Right - 6 to Right - 1.
        canvas->Polygon({{c.Right + X - 8, c.Top - Y + 1}, {c.Right + X - 3, c.Top - Y + 1},
                         {c.Right + X - 3, c.Top - Y + 6}});
        // The brush held the mark's colour, so it is set to the grid's own before later painting
        // uses it.
        canvas->Brush()->SetColor(Color());
      }
      break;
    case TCellType::ctButton:
    case TCellType::ctBitButton:
    case TCellType::ctExpand:
      DrawButtonCell(ctx, r, x, y, enabledCell);
      break;
    case TCellType::ctProgressPie:
      AdvUtil::DrawProgressPie(canvas, TRect{x, y, x + 20, y + 20}, g->Color, g->CellAngle, false);
      break;
    case TCellType::ctRangeIndicator: {
      TRect bar = r;
      InflateRect(bar, -FControlLook->ProgressMarginX(), -FControlLook->ProgressMarginY());
      AdvUtil::DrawRangeIndicator(canvas, bar, PaintedInt(real, ARow), g->CellIndex, g->CellBoolean,
                                  g->Color2, g->Color);
      break;
    }
    case TCellType::ctShape:
      AdvUtil::DrawCellShape(canvas, x, y, w - 1, h - 1, g->CellAngle, g->Color, g->Color2);
      break;
    case TCellType::ctRating: {
      // Rounds down to halves: 3.7 becomes 7 / 2 = 3.5. With five shapes, the first three are
      // full, the fourth gets the half shape over its empty one, and the fifth stays in the second
      // colour.
      const double value = std::trunc(PaintedFloat(real, ARow) * 2) / 2;
      for (int j = 0; j < g->CellAngle; ++j) {
        // The shapes are 16 pixels wide and 18 apart, which leaves a gap of two.
        const int sx = x + 18 * j;
        const bool full = j + 1 <= value;
        AdvUtil::DrawCellShape(canvas, sx, y, 16, 16, 13, full ? g->Color : g->Color2,
                               full ? g->Color : g->Color2);
        if (j < value && value < j + 1) AdvUtil::DrawCellShape(canvas, sx, y, 16, 16, 18, g->Color, g->Color);
      }
      // Written into the shared paint context, so the change reaches whoever passed it in.
      ctx.TextBeside = false;
      break;
    }
    case TCellType::ctInterface:
      DrawCellInterface(ctx, false);
      break;
    default:
      break;
  }
}

ICellGraphic* TZozIvozedOrer::GetCellInterface(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // The kind is checked first, so a graphic of another type gives null just as a missing one does.
  // Callers must test the result.
  if (!g || g->CellType != TCellType::ctInterface) return nullptr;
  return g->Interface();
}

void TZozIvozedOrer::DrawCellInterface(TCellPaintContext& ctx, bool beforeText) {
  if (!ctx.Graphic || ctx.Graphic->CellType != TCellType::ctInterface) return;
  ICellGraphic* object = ctx.Graphic->Interface();
  // The object says whether it is a background, and it draws when that matches the pass.
  // DrawCellGraphic asks for the pass that is not the background, so a background object is
  // skipped there.
  if (!object || object->IsBackground() != beforeText) return;
  const TRect r{ctx.Rect.Left - 1, ctx.Rect.Top - 1, ctx.Rect.Right, ctx.Rect.Bottom};
  object->Draw(ctx.Canvas, r, this, ctx.State.Contains(gdSelected), ctx.Row, ctx.RealCol);
}

void TZozIvozedOrer::DrawButtonCell(TCellPaintContext& ctx, const TRect& r, int x, int y,
                                    bool enabledCell) {
  TCellGraphic* g = ctx.Graphic;
  TCanvas* canvas = ctx.Canvas;
  const int kind = CellButtonKind();
  const bool enabled = FControlLook->NoDisabledButtonLook() || enabledCell;
  // The hovered and pressed cells are compared with the shown column, not the real one, while the
  // cell's content is read by the real column.
  const bool hovered = FHoverControlCell.X == ctx.Col && FHoverControlCell.Y == ctx.Row;
  // An expand box's flag tells whether it is open; it is held down while it is the grid's
  // pressed cell.
  const bool down = g->CellType == TCellType::ctExpand
                        ? FPressedControl == TPoint{ctx.Col, ctx.Row}
                        : g->CellBoolean;
  // Pressed wins over hovered, and the disabled state set next wins over both. The expand box is
  // left out of that, so it still works in a cell that cannot be edited.
  int state = down ? AdvUtil::btsPressed : hovered ? AdvUtil::btsHot : AdvUtil::btsNormal;
  if (!enabled && g->CellType != TCellType::ctExpand) state = AdvUtil::btsDisabled;
  TRect button;
  if (g->CellType == TCellType::ctExpand) {
    // The expand box ignores the graphic's placement: it is 11 by 11 pixels, two in from the top
    // right corner.
    button = TRect{ctx.Rect.Right - 13, ctx.Rect.Top + 2, ctx.Rect.Right - 2, ctx.Rect.Top + 13};
  } else {
    int bw = ctx.GraphicWidth, bh = ctx.GraphicHeight;
    // Full alignment replaces the position and size of that direction with the cell's, so a button
    // can fill the width and still keep its own height.
    if (g->CellHAlign == TCellHAlign::haFull) {
      x = r.Left;
      bw = r.Width();
    }
    if (g->CellVAlign == TCellVAlign::vaFull) {
      y = r.Top;
      bh = r.Height();
    }
    button = TRect{x, y, x + bw, y + bh};
  }
  // Where the button lies in its cell, for the mouse.
  g->ButtonOffset = TPoint{button.Left - ctx.CellRect.Left, button.Top - ctx.CellRect.Top};
  canvas->Brush()->SetColor(clBtnFace);
  // The face is drawn with an empty caption. The picture and text come after it, so that they can
  // share the room and move together when pressed.
  AdvUtil::DrawCellButton(canvas, Handle(), button, kind, state, FColorTones, String());
  if (g->CellType == TCellType::ctExpand) {
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(1);
    const TRect c = ctx.Rect;
    // An open box shows an arrow pointing up and a closed one an arrow pointing down. The last
    // point lies one step further out because a GDI line leaves out its end point, which makes the
    // two arms equally long.
    if (g->CellBoolean)
      canvas->Polyline({{c.Right - 10, c.Top + 8}, {c.Right - 7, c.Top + 5}, {c.Right - 3, c.Top + 9}});
    else
      canvas->Polyline({{c.Right - 10, c.Top + 5}, {c.Right - 7, c.Top + 8}, {c.Right - 3, c.Top + 4}});
    return;
  }
  // A copy, so moving the content by a pixel for the pressed look does not move the face.
  TRect content = button;
  if (state == AdvUtil::btsPressed) OffsetRect(content, 1, 1);
  if (g->CellType == TCellType::ctBitButton) {
    if (TBitmap* glyph = g->Bitmap(); glyph && !glyph->Empty()) {
      // A picture as high as the button or higher starts three pixels from the top; a lower one is
      // centred.
      const int gy = glyph->Height() >= content.Height() ? content.Top + 3
                                                         : content.Top + (content.Height() - glyph->Height()) / 2;
      // With a caption, the picture stands at the left and the text's room begins after it.
      // Without one it is centred: 16 pixels in a width of 80 start at 32.
      if (glyph->Width() >= content.Width() || !g->CellText.empty()) {
        DrawBitmapTransparent(canvas, glyph, content.Left + 3, gy);
        content.Left += glyph->Width() + 4;
      } else {
        DrawBitmapTransparent(canvas, glyph, content.Left + (content.Width() - glyph->Width()) / 2, gy);
      }
    }
  }
  if (!g->CellText.empty()) {
    SetBkMode(canvas->Handle(), TRANSPARENT);
    // A toned caption takes the text colour of the tone its face is drawn in.
    if (kind == AdvUtil::btkTones) {
      const TColorTone& tone = state == AdvUtil::btsPressed    ? FColorTones.Down
                               : state == AdvUtil::btsHot      ? FColorTones.Hot
                               : state == AdvUtil::btsDisabled ? FColorTones.Disabled
                                                               : FColorTones.Normal;
      canvas->Font()->SetColor(tone.TextColor);
    }
    // A carriage return in the caption switches to wrapped text; otherwise the caption is kept on
    // a single line.
    const bool multiLine = g->CellText.find(u'\r') != String::npos;
    DrawText(canvas->Handle(), g->CellText, content,
             DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | (multiLine ? DT_WORDBREAK : DT_SINGLELINE));
  }
}

void TZozIvozedOrer::DrawRotatedText(TCellPaintContext& ctx, const TRect& rect) {
  TCanvas* canvas = ctx.Canvas;
  TCellGraphic* g = ctx.Graphic;
  const String text = GetCellText(ctx.RealCol, ctx.Row);
  // The canvas font is shared, so a full copy is kept and put back once the text is out. The sort
  // indicator after it and later text are then drawn without the rotation.
  TFont saved;
  saved.Assign(canvas->Font());
  // The font counts its angle in tenths of a degree, so 90 degrees is 900.
  canvas->Font()->SetOrientation(g->CellAngle * 10);
  canvas->Brush()->SetStyle(bsClear);
  // Read from the right the text keeps to the other side, as plain text does.
  TAlignment align = ctx.HAlign;
  if (UseRightToLeftAlignment() && align != taCenter)
    align = align == taRightJustify ? taLeftJustify : taRightJustify;
  // The two codes number their cases differently: centre is 2 across but 1 down, and the far side
  // is 1 across but 2 down. Both must match what RotatedTextOrigin expects.
  const int hAlign = align == taRightJustify ? 1 : align == taCenter ? 2 : 0;
  const int vAlign = ctx.VAlign == TVAlignment::vtaCenter ? 1 : ctx.VAlign == TVAlignment::vtaBottom ? 2 : 0;
  const TPoint at = RotatedTextOrigin(rect, g->CellAngle, canvas->TextExtent(text), hAlign, vAlign);
  canvas->TextOut(at.X, at.Y, text);
  canvas->Font()->Assign(&saved);
  canvas->Brush()->SetStyle(bsSolid);
  // The arrow stands at the cell's far side in reading order: read from the right, its left side.
  if (ShowsSortIndicator(ctx.Col, ctx.Row))
    DrawSortIndicator(canvas, ctx.Col, rect.Top + 8,
                      UseRightToLeftAlignment() ? rect.Left + 10 : rect.Right - 10);
}

void TZozIvozedOrer::DrawNodeCell(TCellPaintContext& ctx, const TRect& rect) {
  TCanvas* canvas = ctx.Canvas;
  const TCellNode& node = *FCellNode;
  const bool collapsed = ctx.Graphic->CellBoolean;
  const int row = ctx.Row;
  const int indent = node.NodeIndent();
  const int rowIndent = GetRowIndent(row);
  // Where the row's own tree level begins. With a left side of 0, an indent of 12 and a row indent
  // of 24, start is 12, the tree line x is 20 and the box's left is 14, so the line runs through
  // the middle of a 12 pixel leaf picture.
  const int start = rect.Left + rowIndent - indent;
  const int middle = (rect.Top + rect.Bottom) / 2;
  // Tree lines to the rows below and above.
  if (node.ShowTree() && row >= FixedRows()) {
    canvas->Pen()->SetColor(node.TreeColor());
    canvas->Pen()->SetWidth(1);
    const int x = start + indent / 2 + 2;
    // Down to any row of the tree below; a collapsed node's hidden rows leave no line to a row
    // of an outer level.
    if (row + 1 < RowCount() && GetRowIndent(row + 1) > 0 &&
        !(collapsed && GetRowIndent(row + 1) < rowIndent)) {
      canvas->MoveTo(x, middle);
      canvas->LineTo(x, rect.Bottom);
    }
    // The upper part is drawn when the row above is at this level or deeper, and it stops six
    // pixels down, leaving room for the box.
    if (row > FixedRows() && GetRowIndent(row - 1) >= rowIndent) {
      canvas->MoveTo(x, rect.Top);
      canvas->LineTo(x, rect.Top + 6);
    }
  }
  // The raised looks draw a fixed cell's light edge down its left side: the box keeps one
  // pixel clear of it.
  const int edgeShift = ctx.Col < FixedCols() && !Flat() &&
                                (FLook == TGridLook::glSoft || FLook == TGridLook::glQex ||
                                 FLook == TGridLook::glXP || FLook == TGridLook::glListView)
                            ? 1
                            : 0;
  // The box's background: the cell's, or the selection's.
  TColor back = canvas->Brush()->Color();
  // Without a brush colour the background is taken from the grid, or from the fixed cells when
  // there are any.
  if (back == clNone) back = FixedCols() == 0 ? Color() : FixedColor();
  // Two ways to count as selected: the cell itself, unless rows are selected separately, or its
  // row under row selection, which leaves out the fixed columns.
  if (ShowSelection() &&
      ((ctx.State.Contains(gdSelected) && !FMouseActions->DisjunctRowSelect()) ||
       (GetRowSelect(ctx.FlagRow) && Options().Contains(goRowSelect) && ctx.Col >= FixedCols())))
    back = SelectionColor();
  const int boxLeft = rect.Left + rowIndent - indent / 2 - 4 + edgeShift;
  const int h = rect.Height();
  // The leaf and XP pictures are complete and return. The other kinds leave the switch and get the
  // drawn box below it.
  switch (node.NodeType()) {
    case TNodeType::cnLeaf:
      AdvUtil::DrawTransparentBitmap(canvas, AdvGridGlyphs::Glyph(collapsed ? u"ASGLEAFCLOSE" : u"ASGLEAFOPEN"),
                                     back, TRect{boxLeft, rect.Top + (h - 12) / 2, boxLeft + 12, rect.Bottom});
      return;
    case TNodeType::cnXP:
      AdvUtil::DrawTransparentBitmap(canvas, AdvGridGlyphs::Glyph(collapsed ? u"XPNODEC" : u"XPNODEO"),
                                     back, TRect{boxLeft + 4, rect.Top + (h - 10) / 2, boxLeft + 13, rect.Bottom});
      return;
    case TNodeType::cnGlyph:
      // Both pictures must be present. If either is empty, the node falls back to the drawn box,
      // so it does not vanish in one of its two states.
      if (!node.ExpandGlyph()->Empty() && !node.ContractGlyph()->Empty()) {
        TBitmap* glyph = collapsed ? node.ContractGlyph() : node.ExpandGlyph();
        AdvUtil::DrawTransparentBitmap(canvas, glyph, back,
                                       TRect{boxLeft, rect.Top + (h - glyph->Height()) / 2, rect.Right, rect.Bottom});
        return;
      }
      break;
    case TNodeType::cn3D: {
      // A raised band in the node's colour from the box to the right side of the cell. It is
      // painted first because the box is then drawn over it.
      const TRect rest{boxLeft, rect.Top, rect.Right, rect.Bottom};
      canvas->Brush()->SetColor(node.Color());
      canvas->FillRect(rest);
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(rest.Left, rest.Bottom - 1);
      canvas->LineTo(rest.Left, rest.Top);
      canvas->LineTo(rest.Right, rest.Top);
      canvas->Pen()->SetColor(clGray);
      canvas->MoveTo(rest.Right - 1, rest.Top);
      canvas->LineTo(rest.Right - 1, rest.Bottom - 1);
      canvas->LineTo(rest.Left, rest.Bottom - 1);
      break;
    }
    default:
      break;
  }
  // The drawn box: eight pixels square, four right of its start, centred in the row.
  const int bx = boxLeft + 4, by = rect.Top + (h - 8) / 2;
  canvas->Brush()->SetColor(node.Color());
  if (node.NodeType() == TNodeType::cnFlat) {
    canvas->Pen()->SetColor(node.NodeColor());
    // This box is nine pixels wide so that it has a middle one at + 4. The strokes run from + 2 to
    // + 6, as LineTo leaves out its end point, and the upright one turns the minus into a plus for
    // a collapsed node.
    canvas->Rectangle(bx, by, bx + 9, by + 9);
    canvas->Pen()->SetColor(node.NodeColor());
    canvas->MoveTo(bx + 2, by + 4);
    canvas->LineTo(bx + 7, by + 4);
    if (collapsed) {
      canvas->MoveTo(bx + 4, by + 2);
      canvas->LineTo(bx + 4, by + 7);
    }
  } else {
    canvas->FillRect(TRect{bx, by, bx + 8, by + 8});
    TRect edge{bx, by, bx + 8, by + 8};
    // The edge shows the state instead of a plus or minus: raised when collapsed, sunken when
    // open.
    DrawEdge(canvas->Handle(), edge, collapsed ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
  }
  // The brush held the node's colour. It is left with the cell's or selection's background, so
  // what is painted next in this cell does not take on the box's colour.
  canvas->Brush()->SetColor(back);
}
