// A cell's colours before it is painted: the order in which the cell's own properties, bands,
// fixed areas, the look, the filter-edit row, number colours, the application's events and the
// selection win; the defaults a new cell's properties take; the cell's font for text output; the
// float format of numeric texts; and colour mixing for the selection.
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Types whose cell properties' brush counts as the cell's own colour only when set.
bool OwnColorType(TCellType type) {
  // The types listed here may carry a brush colour of clNone without it counting. For them a set
  // brush makes ownColor true in GetCellColor, which shields the cell from the fixed-cell colours.
  return type == TCellType::ctNone || type == TCellType::ctRotated || type == TCellType::ctEmpty;
}

// Selects the looks whose fixed cells take the four colours of FFixedLook.Normal in step 8. Under
// the others a fixed cell stays a flat FixedColor.
bool LookHasFixedGradient(TGridLook look) {
  switch (look) {
    case TGridLook::glQex:
    case TGridLook::glXP:
    case TGridLook::glVista:
    case TGridLook::glWin7:
    case TGridLook::glOffice2007:
    case TGridLook::glCustom:
      return true;
    default:
      return false;
  }
}

// Scientific notation does not count here, so such texts get no number colours, although
// GetFloatFormatText does format them.
bool IsNumberText(const String& text) {
  const int kind = AdvUtil::ClassifyNumericText(text);
  return kind == AdvUtil::nkInteger || kind == AdvUtil::nkDecimal;
}

}  // namespace

// percent is the share of color1. The limits are tested first, so at 100 or more color1 comes back
// even when it is clNone; between the limits a clNone on either side gives the other colour
// instead of being mixed as if it were a real one.
TColor TZozIvozedOrer::MixColors(TColor color1, TColor color2, int percent) {
  if (percent >= 100) return color1;
  if (percent <= 0 || color1 == clNone) return color2;
  if (color2 == clNone) return color1;
  const COLORREF a = ColorToRGB(color1), b = ColorToRGB(color2);
  const double p = percent / 100.0;
  uint32_t result = 0;
  // Shifts 0, 8 and 16 mix the three colour bytes separately, so no channel carries into the next.
  // With percent 30, a byte of 200 over a byte of 100 gives 0.3 * 200 + 0.7 * 100 = 130.
  for (int shift = 0; shift <= 16; shift += 8) {
    const double mixed = p * ((a >> shift) & 0xFF) + (1 - p) * ((b >> shift) & 0xFF);
    // Halves go to the even neighbour, as the toolchain's rounding.
    const auto channel = static_cast<uint32_t>(std::min(255.0, std::nearbyint(mixed)));
    result |= channel << shift;
  }
  return static_cast<TColor>(result);
}

// factor is the selection's share in percent. With the mixer off, the cell's colour plays no part.
TColor TZozIvozedOrer::MixSelectionColor(TColor selection, TColor cell, bool mixer, int factor) {
  return mixer ? MixColors(selection, cell, factor) : selection;
}

// Works through numbered steps in which a later one overrides an earlier one, so their order is
// the precedence. look.Font and look.Brush may each be null, and the rest is still computed.
// AState is changed in place, and callers read gdFixed and gdSelected from it afterwards.
void TZozIvozedOrer::GetCellColor(int ACol, int ARow, TGridDrawState& AState,
                                  TCellColorQuery query, TCellLook& look) {
  TFont* font = look.Font;
  TBrush* brush = look.Brush;
  const bool printing = query.Printing;
  // Covers only the left columns and top rows. Right-hand fixed columns and footers are tested
  // separately in step 6, and IsFixed is asked in step 7.
  const bool fixedArea = ACol < FixedCols() || ARow < FixedRows();
  // 1. Font.
  if (font) font->Assign(fixedArea ? FFixedFont.get() : Font());
  // 2. Real column and the row of the disjunct flags.
  const int real = query.DisplayColumn ? GetRealCol(ACol) : ACol;
  const bool persistent = FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent();
  // Persistent row selection looks its flags up by the index RealOf gives for the display row;
  // otherwise the flags go by ARow itself.
  const int flagRow = persistent ? RealOf(TDisplRow(ARow)).Index : ARow;
  // 3. Start.
  TColor color = clNone;
  // Clears what an earlier cell may have left in a reused look. WordWrap is not reset: without
  // cell properties, the caller's value is the starting point for step 17.
  look.ColorTo = look.ColorMirror = look.ColorMirrorTo = clNone;
  bool ownColor = false;
  // 4. The cell's properties.
  if (HasCellProperties(real, ARow)) {
    TCellProperties* props = GetCellProperties(real, ARow);
    if (OwnColorType(GetCellType(real, ARow))) {
      if (props->BrushColor() != clNone) {
        color = props->BrushColor();
        ownColor = true;
      }
    } else {
      // This may still be clNone, in which case step 6 supplies the background. ownColor stays
      // false, so a fixed cell of such a type takes the fixed colours in step 7 unless printing.
      color = props->BrushColor();
    }
    // Each font property replaces the base font's value only when set, so a cell can change its
    // size, say, and keep the grid's font name.
    if (font) {
      if (props->FontColor() != clNone) font->SetColor(props->FontColor());
      if (!props->FontStyle().Empty()) font->SetStyle(props->FontStyle());
      if (props->FontSize() != 0) font->SetSize(props->FontSize());
      if (!props->FontName().empty()) font->SetName(props->FontName());
    }
    look.WordWrap = props->WordWrap();
    look.ColorTo = props->BrushColorTo();
    look.GradientDirection = props->GradientDirection();
  }
  // 5.
  if (AState.Contains(gdSelected)) look.GradientDirection = TCellGradientDirection::GradientVertical;
  // 6. Default background, bands, fixed areas.
  const bool rightFixed = ACol >= ColCount() - FFixedRightCols;
  const bool footer = ARow >= RowCount() - FFixedFooters;
  // Bands and the default background fill in only where the cell's properties gave no colour.
  if (color == clNone) {
    color = Color();
    if (FBands->Active() && (!printing || FBands->Print()) && ACol >= FixedCols() &&
        ACol <= AllColCount() - FFixedRightCols - 1 && ARow >= FixedRows() && !footer &&
        FBands->TotalLength() > 0) {
      // The row's place within the repeating band decides. With one fixed row, a primary length of
      // 2 and a total of 5, row 4 gives (4 - 1) % 5 = 3, which is not below 2, so it is secondary.
      // The TotalLength test above keeps the remainder from dividing by zero.
      color = (ARow - FixedRows()) % FBands->TotalLength() < FBands->PrimaryLength()
                  ? FBands->PrimaryColor()
                  : FBands->SecondaryColor();
    }
    if (fixedArea || rightFixed || footer) color = FixedColor();
  }
  // 7. Fixed cells.
  const bool fixed = IsFixed(ACol, ARow) || fixedArea;
  // Assigning the whole fixed font also replaces the font settings taken in step 4. A cell with
  // its own colour skips this block, gdFixed included.
  if (fixed && !printing && !ownColor) {
    color = FixedColor();
    if (font) font->Assign(FFixedFont.get());
    AState.Include(gdFixed);
  }
  // 8. The look's gradient of fixed cells.
  if (fixed && !ownColor && LookHasFixedGradient(FLook)) {
    color = FFixedLook.Normal.From;
    look.ColorTo = FFixedLook.Normal.To;
    look.ColorMirror = FFixedLook.Normal.MirrorFrom;
    look.ColorMirrorTo = FFixedLook.Normal.MirrorTo;
  }
  // 9. The filter-edit row.
  if (ARow == FFilterEdit->Row() && FFilterEdit->Enabled() && HasFilterEdit(ACol, ARow)) {
    // Equal colours at both ends leave no visible gradient from the steps before.
    color = look.ColorTo = look.ColorMirror = look.ColorMirrorTo = FFilterEdit->Color();
  }
  // 10. Number colours.
  const TAutoColor& autoColor = *FAutoColor;
  if (autoColor.NegativeTextColor() != clNone || autoColor.NegativeBkgColor() != clNone ||
      autoColor.PositiveTextColor() != clNone || autoColor.PositiveBkgColor() != clNone) {
    const String text = Trim(GetCellText(real, ARow));
    if (IsNumberText(text)) {
      double value = 0;
      // A text that fails to convert keeps its colours. Zero is not below zero, so it takes the
      // positive colours.
      if (TryStrToFloat(AdvUtil::NormalizeNumericText(text), value)) {
        const TColor textColor =
            value < 0 ? autoColor.NegativeTextColor() : autoColor.PositiveTextColor();
        const TColor bkgColor = value < 0 ? autoColor.NegativeBkgColor() : autoColor.PositiveBkgColor();
        if (font && textColor != clNone) font->SetColor(textColor);
        if (bkgColor != clNone) color = bkgColor;
      }
    }
  }
  // 11. The application's colours.
  if (brush) brush->SetColor(color);
  // The brush carries the colour to the handlers and their choice back. With a null brush, the
  // colour computed so far stands.
  if (printing)
    GetCellPrintColor(real, ARow, AState, brush, font);
  else
    DoGetCellColor(real, ARow, AState, brush, font);
  if (brush) color = brush->Color();
  // 12.
  if (OnGetCellGradient)
    OnGetCellGradient(this, ARow, real, color, look.ColorTo, look.ColorMirror, look.ColorMirrorTo,
                      look.GradientDirection);
  // 13. The unselected colours.
  const TColor plainColor = color;
  // Taken after the application's events and before the selection, so that step 14 can give the
  // current cell back exactly these colours.
  const TColor plainFontColor = font ? font->Color() : clNone;
  // 14. Selection.
  auto selectionColors = [&](bool mixed) {
    // A cell in the grid's plain colour gets the pure selection colour even when mixing is asked
    // for; only cells with a different background are blended.
    color = !mixed || color == Color()
                ? SelectionColor()
                : MixSelectionColor(SelectionColor(), color, SelectionColorMixer(),
                                    SelectionColorMixerFactor());
    look.ColorTo = SelectionColorTo();
    look.ColorMirror = SelectionMirrorColor();
    look.ColorMirrorTo = SelectionMirrorColorTo();
    if (font && SelectionTextColor() != clNone) font->SetColor(SelectionTextColor());
  };
  const bool applies = query.WithSelection && !printing && ShowSelection() && !fixed;
  if (applies && FMouseActions->DisjunctRowSelect()) {
    const bool flagged = GetRowSelect(flagRow);
    // Outside a mouse selection the row's flag alone decides, whatever gdSelected said on entry. A
    // flagged row's state is replaced, not extended, so its other flags go too.
    if (!MouseSelecting) {
      if (flagged) {
        selectionColors(true);
        AState = TGridDrawState{gdSelected};
      } else {
        AState.Exclude(gdSelected);
      }
    } else if (ARow == Row() || !flagged) {
      // While the mouse selects, the current row is never shown selected. An unflagged row shows
      // the selection if its state has gdSelected, and flagged rows elsewhere keep it through the
      // last branch.
      if (!flagged && AState.Contains(gdSelected) && ARow != Row())
        selectionColors(true);
      else
        AState.Exclude(gdSelected);
    } else {
      selectionColors(true);
    }
  } else if (applies && FMouseActions->DisjunctColSelect()) {
    const bool flagged = GetColSelect(ACol);
    // A flagged column shows selected except for the current one during a mouse selection; an
    // unflagged one shows only while the mouse is selecting it.
    if ((flagged && !(MouseSelecting && ACol == Col())) ||
        (MouseSelecting && !flagged && AState.Contains(gdSelected))) {
      selectionColors(false);
      AState = TGridDrawState{gdSelected};
    }
  } else if (ShowSelection() && !FMouseActions->DisjunctCellSelect()) {
    // A cell the mouse is selecting shows the selection even where the selection is not applied
    // otherwise (the content pass, a fixed cell).
    if ((applies && IsSelected(ACol, ARow)) || (MouseSelecting && AState.Contains(gdSelected))) {
      selectionColors(true);
      AState.Include(gdSelected);
    }
  }
  // Stands outside the chain above because single-cell selection is not bound by applies: it also
  // reaches fixed cells and printing.
  if (ShowSelection() && FMouseActions->DisjunctCellSelect()) {
    if (GetCellSelect(ACol, ARow)) {
      selectionColors(false);
      AState.Include(gdSelected);
    } else if (ACol == Col() && ARow == Row()) {
      // The current cell, when not itself flagged, drops the selection and returns to the colours
      // saved in step 13.
      AState.Exclude(gdSelected);
      color = plainColor;
      if (font) font->SetColor(plainFontColor);
    }
  }
  // 15. A disabled grid greys its text, but never into a new cell's stored colours.
  if (!Enabled() && !FComputingDefaults && font) font->SetColor(DisabledFontColor());
  // 16.
  if (!printing && IsSelected(ACol, ARow) && ARow != Row() && FMouseActions->DisjunctRowSelect() &&
      SelectionColorTo() == clNone)
    color = AdvUtil::AdjustColorPercent(color, -10);
  // The brush last received the colour in step 11, before the selection, so it has to be set
  // again.
  if (brush) brush->SetColor(color);
  // 17. Word wrap and alignment.
  bool wrap = look.WordWrap;
  GetCellWordWrap(real, ARow, wrap);
  look.WordWrap = wrap;
  CalcCellAlignment(ACol, ARow, look.HAlign, look.VAlign);
}

// Takes a real column and runs GetCellColor on its display column. A background that comes from
// the cell's position, the bands, a gradient or the selection is then cleared; stored, it would
// count as the cell's own colour and stay when its cause is gone.
void TZozIvozedOrer::GetCellDefaults(int ACol, int ARow, TCellLook& look) {
  TGridDrawState state;
  TCellColorQuery query;
  // Must be set before GetCellColor runs, since step 15 reads it to keep the disabled grey out of
  // the stored font.
  FComputingDefaults = true;
  const int displ = GetDisplCol(ACol);
  const bool selected = ShowSelection() && IsSelected(displ, ARow);
  if (selected) state.Include(gdSelected);
  GetCellColor(displ, ARow, state, query, look);
  FComputingDefaults = false;
  const bool gradientBack = FBackGround->Display() == TBackGroundDisplay::bdGradientHorz ||
                            FBackGround->Display() == TBackGroundDisplay::bdGradientVert;
  if (state.Contains(gdFixed) || IsFixed(displ, ARow) || FBands->Active() || gradientBack ||
      (selected && state.Contains(gdSelected))) {
    // clNone lets step 6 work the background out afresh at each painting.
    if (look.Brush) look.Brush->SetColor(clNone);
    look.ColorTo = clNone;
  }
}

// Builds the font without number colours or selection. ACol is a display column; properties and
// the colour event go by the real one.
void TZozIvozedOrer::PrepareCellFont(int ACol, int ARow, TFont* font) {
  const bool fixed = IsFixed(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();
  font->Assign(fixed ? FFixedFont.get() : Font());
  const int real = GetRealCol(ACol);
  if (HasCellProperties(real, ARow)) {
    TCellProperties* props = GetCellProperties(real, ARow);
    if (props->FontColor() != clNone) font->SetColor(props->FontColor());
    if (!props->FontStyle().Empty()) font->SetStyle(props->FontStyle());
    if (props->FontSize() != 0) font->SetSize(props->FontSize());
    if (!props->FontName().empty()) font->SetName(props->FontName());
  }
  TGridDrawState state;
  // Only the font is wanted here, so no brush is passed and the state is empty.
  DoGetCellColor(real, ARow, state, nullptr, font);
}

// Rewrites text in place, and only when a handler is assigned and the text reads as a number. The
// handler starts from FFloatFormat and may change the format or decline through isFloat.
void TZozIvozedOrer::GetFloatFormatText(int ACol, int ARow, String& text) {
  if (!OnGetFloatFormat) return;
  const int kind = AdvUtil::ClassifyNumericText(Trim(text));
  if (kind != AdvUtil::nkInteger && kind != AdvUtil::nkDecimal && kind != AdvUtil::nkScientific)
    return;
  bool isFloat = true;
  String format = FFloatFormat;
  GetFloatFormat(ACol, ARow, isFloat, format);
  if (!isFloat || format.empty()) return;
  // A format the value does not suit leaves the text as it was.
  try {
    // Format needs an argument of the matching type: "%d" takes the cell's integer, "%.2f" its
    // float. The value is read from the cell, not parsed from text.
    if (format.find(u'd') != String::npos)
      text = Format(format, {GetCellInt(ACol, ARow)});
    else
      text = Format(format, {GetCellFloat(ACol, ARow)});
  } catch (const Exception&) {
  }
}
