// The string grid following its surroundings: the system's or Office's colour theme (through the
// process's theme notifier) and the window's width (columns scaled with the grid).
#include <cmath>

#include "controls/graphics/AdvStyleIF.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/GridSettings.h"

void TZozIvozedOrer::SetAutoThemeAdapt(bool value) {
  if (value == FAutoThemeAdapt) return;
  FAutoThemeAdapt = value;
  FSearchFooter->SetAutoThemeAdapt(value);
  if (value) {
    AdaptToTheme();
    Invalidate();
  }
  // A grid still loading registers at the end of loading; one without a window when it is made.
  if (IsDesigningGrid() || !HandleAllocated() || IsLoadingGrid()) return;
  if (value)
    GetThemeNotifier(this)->RegisterWindow(Handle());
  else
    GetThemeNotifier(this)->UnRegisterWindow(Handle());
}

void TZozIvozedOrer::RegisterForThemeChanges() {
  // The window's destruction unregisters it, so a window made again must register again.
  if (FAutoThemeAdapt && !IsDesigningGrid() && !IsLoadingGrid() && HandleAllocated())
    GetThemeNotifier(this)->RegisterWindow(Handle());
}

void TZozIvozedOrer::AppearanceLoaded() {
  FSearchFooter->SetAutoThemeAdapt(FAutoThemeAdapt);
  if (FAutoThemeAdapt && !IsDesigningGrid()) {
    AdaptToTheme();
    if (HandleAllocated()) GetThemeNotifier(this)->RegisterWindow(Handle());
  }
  RememberColumnWidths();
}

void TZozIvozedOrer::RememberColumnWidths() {
  FSynchColWidths.clear();
  for (int c = 0; c < ColCount(); ++c) FSynchColWidths.push_back(ColWidths(c));
  FSynchGridWidth = Width();
}

void TZozIvozedOrer::SynchColumnsWithGrid() {
  if (!FColumnSize->SynchWithGrid() || FSynchGridWidth <= 0) return;
  HideInplaceEdit();
  // With its frame the grid scales by its width and the frame's two pixels.
  const int width = FBorderStyle == bsSingle ? Width() + 2 : Width();
  const double factor = static_cast<double>(width) / FSynchGridWidth;
  const bool normalOnly = FColumnSize->SynchNormalCellsOnly();
  const int first = normalOnly ? FixedCols() : 0;
  const int last = normalOnly ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
  // Columns added since the widths were taken have no reference and keep theirs.
  for (int c = first; c <= last && c < static_cast<int>(FSynchColWidths.size()); ++c)
    SetColWidths(c, static_cast<int>(std::trunc(FSynchColWidths[c] * factor)));
}
