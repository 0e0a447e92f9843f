// The write side of the grid's appearance properties: most store and repaint; the selection
// colours repaint only on a change, the mixer factor is limited to a percentage, and the vertical
// alignment keeps its DrawText flag.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/Gdi.h"

namespace {

// Stores a changed value and repaints; an equal value changes nothing.
template <class T>
void StoreAndRepaint(TZozIvozedOrer* grid, T& field, T value) {
  if (field == value) return;
  field = value;
  grid->Invalidate();
}

}  // namespace

// The header row that shows the filter glyphs: only a row above the scrollable ones is taken.
void TZozIvozedOrer::SetFilterDropDownRow(int value) {
  if (value < 0 || value >= FixedRows()) return;
  StoreAndRepaint(this, FFilterDropDownRow, value);
}
void TZozIvozedOrer::SetFilterDropDownAuto(bool value) {
  StoreAndRepaint(this, FFilterDropDownAuto, value);
}
void TZozIvozedOrer::SetSelectionColor(TColor value) { StoreAndRepaint(this, FSelectionColor, value); }
void TZozIvozedOrer::SetSelectionColorTo(TColor value) {
  StoreAndRepaint(this, FSelectionColorTo, value);
}
void TZozIvozedOrer::SetSelectionColorMixer(bool value) {
  StoreAndRepaint(this, FSelectionColorMixer, value);
}
void TZozIvozedOrer::SetSelectionMirrorColor(TColor value) {
  StoreAndRepaint(this, FSelectionMirrorColor, value);
}
void TZozIvozedOrer::SetSelectionMirrorColorTo(TColor value) {
  StoreAndRepaint(this, FSelectionMirrorColorTo, value);
}
void TZozIvozedOrer::SetSelectionTextColor(TColor value) {
  StoreAndRepaint(this, FSelectionTextColor, value);
}
void TZozIvozedOrer::SetSelectionRectangle(bool value) {
  StoreAndRepaint(this, FSelectionRectangle, value);
}
void TZozIvozedOrer::SetSelectionResizer(bool value) {
  StoreAndRepaint(this, FSelectionResizer, value);
}

void TZozIvozedOrer::SetSelectionColorMixerFactor(int value) {
  if (value == FSelectionColorMixerFactor) return;
  FSelectionColorMixerFactor = std::clamp(value, 0, 100);
  Invalidate();
}

void TZozIvozedOrer::SetActiveCellShow(bool value) {
  FActiveCellShow = value;
  Invalidate();
}
void TZozIvozedOrer::SetActiveCellColor(TColor value) {
  FActiveCellColor = value;
  Invalidate();
}
void TZozIvozedOrer::SetActiveCellColorTo(TColor value) {
  FActiveCellColorTo = value;
  Invalidate();
}

void TZozIvozedOrer::SetHighlightColor(TColor value) {
  if (value == FHighlightColor) return;
  FHighlightColor = value;
  SetHtmlHighlightColors(FHighlightColor, FHighlightTextColor);
  Invalidate();
}

void TZozIvozedOrer::SetHighlightTextColor(TColor value) {
  if (value == FHighlightTextColor) return;
  FHighlightTextColor = value;
  SetHtmlHighlightColors(FHighlightColor, FHighlightTextColor);
  Invalidate();
}

void TZozIvozedOrer::SetFlat(bool value) {
  FFlat = value;
  // A flat grid has no 3D look: a single border is the plain one-pixel frame, not the sunken edge.
  SetCtl3D(!value);
  if (!IsLoadingGrid()) Invalidate();
}

void TZozIvozedOrer::SetVAlignment(TVAlignment value) {
  FVAlignment = value;
  FVAlignmentFlag = value == TVAlignment::vtaCenter ? DT_VCENTER
                    : value == TVAlignment::vtaBottom ? DT_BOTTOM
                                                      : DT_TOP;
  if (FUpdateCount == 0) Invalidate();
}

void TZozIvozedOrer::SetMaxEditLength(int value) {
  FMaxEditLength = value;
  if (TInplaceEdit* editor = InplaceEditor()) editor->SetMaxLength(std::clamp(value, 0, 65535));
}

void TZozIvozedOrer::SetAutoSize(bool value) {
  FAutoSize = value;
  if (value && !IsLoadingGrid()) AutoSizeColumns(false, 10);
}
