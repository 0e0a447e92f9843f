// Colours and alignment of single cells and whole rows, kept in the cells' property objects, the
// cell queries that must not create properties, and the zoom that widens or narrows every column
// and row in steps.
#include "controls/grid/core/AdvGrid.h"

// --- Cells ---------------------------------------------------------------------------------------

void TZozIvozedOrer::RepaintColoredCell(int ACol, int ARow) {
  if (FUpdateCount == 0) RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

void TZozIvozedOrer::SetCellBrushColor(int ACol, int ARow, TColor value) {
  GetCellProperties(ACol, ARow)->SetBrushColor(value);
  RepaintColoredCell(ACol, ARow);
}

void TZozIvozedOrer::SetCellColorTo(int ACol, int ARow, TColor value) {
  GetCellProperties(ACol, ARow)->SetBrushColorTo(value);
  RepaintColoredCell(ACol, ARow);
}

void TZozIvozedOrer::SetCellFontColor(int ACol, int ARow, TColor value) {
  GetCellProperties(ACol, ARow)->SetFontColor(value);
  RepaintColoredCell(ACol, ARow);
}

void TZozIvozedOrer::SetCellAlignment(int ACol, int ARow, TAlignment value) {
  GetCellProperties(ACol, ARow)->SetAlignment(value);
  RepaintColoredCell(ACol, ARow);
}

TColor TZozIvozedOrer::GetCellBrushColor(int ACol, int ARow) {
  return HasCellProperties(ACol, ARow) ? GetCellProperties(ACol, ARow)->BrushColor() : clNone;
}

bool TZozIvozedOrer::IsCellReadOnly(int ACol, int ARow) {
  return HasCellProperties(ACol, ARow) && GetCellProperties(ACol, ARow)->ReadOnly();
}

TControl* TZozIvozedOrer::GetCellControl(int ACol, int ARow) {
  return HasCellProperties(ACol, ARow) ? GetCellProperties(ACol, ARow)->Control() : nullptr;
}

// --- Rows ----------------------------------------------------------------------------------------

void TZozIvozedOrer::SetRowColor(int ARow, TColor value) {
  for (int c = FixedCols(); c < AllColCount(); ++c) {
    if (value != clNone) {
      GetCellProperties(c, ARow)->SetBrushColor(value);
      continue;
    }
    if (!HasCellProperties(c, ARow)) continue;
    // Only a cell holding an empty content placeholder loses its properties with the colour. Any
    // other keeps them, so its read-only flag, merge, font, control and content survive, as they
    // do when the gradient end or the font colour is cleared.
    auto* graphic = dynamic_cast<TCellGraphic*>(GetCellProperties(c, ARow)->Graphic());
    if (graphic && graphic->CellType == TCellType::ctNone)
      FreeCellProperties(TGridRect{c, ARow, c, ARow});
    else
      GetCellProperties(c, ARow)->SetBrushColor(clNone);
  }
  RepaintRow(ARow);
}

// Clearing a row's gradient end or font colour keeps the cells' properties, so check boxes,
// read-only flags and pictures survive it.
void TZozIvozedOrer::SetRowColorTo(int ARow, TColor value) {
  for (int c = FixedCols(); c < AllColCount(); ++c) {
    if (value == clNone && !HasCellProperties(c, ARow)) continue;
    GetCellProperties(c, ARow)->SetBrushColorTo(value);
  }
  RepaintRow(ARow);
}

// Clearing a row's font colour leaves the cells coloured on their own (a brush colour of their
// own) with the font colour chosen for that brush.
void TZozIvozedOrer::SetRowFontColor(int ARow, TColor value) {
  for (int c = FixedCols(); c < AllColCount(); ++c) {
    if (value == clNone &&
        (!HasCellProperties(c, ARow) || GetCellProperties(c, ARow)->BrushColor() != clNone))
      continue;
    GetCellProperties(c, ARow)->SetFontColor(value);
  }
  RepaintRow(ARow);
}

// --- Zoom ----------------------------------------------------------------------------------------

void TZozIvozedOrer::Zoom(int delta) {
  const int step = FZoomStep + delta;
  if (step > 10 || step < -10) return;
  FZooming = true;
  FZoomStep = step;
  for (int c = 0; c < ColCount(); ++c)
    if (ColWidths(c) > 0 && ColWidths(c) + delta > 0) SetColWidths(c, ColWidths(c) + delta);
  for (int r = 0; r < RowCount(); ++r)
    if (RowHeights(r) > 0 && RowHeights(r) + delta > 0) SetRowHeights(r, RowHeights(r) + delta);
  FZooming = false;
  // The thumbs skipped every size change above; they follow the new sizes once.
  UpdateProportionalScroll();
}
