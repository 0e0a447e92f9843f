// The string grid's own bodies of the small hooks that the data-bound grid and the drop-down's
// grid override: the plain grid has no record to follow, so most of them do nothing or give the
// answer a grid without a dataset gives.
#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

// --- Editing, on the class library's in-place editor ------------------------------------------------

void TZozIvozedOrer::HandleF2Key() {}
void TZozIvozedOrer::AdjustKeySelection(TGridRect&) {}
bool TZozIvozedOrer::IsDataEditing() { return false; }
void TZozIvozedOrer::FormulaEditing(bool) {}
void TZozIvozedOrer::DisableEditing() { SetEditingOption(false); }
void TZozIvozedOrer::InplaceEditKeyDown(WORD&, TShiftState) {}
void TZozIvozedOrer::InplaceEditChar(TMessage&) {}
void TZozIvozedOrer::DoCellClickHook(int, int) {}

// --- Navigation and mouse set-up -------------------------------------------------------------------

void TZozIvozedOrer::AdjustMouseSelection(TGridRect&) {}
void TZozIvozedOrer::AdjustMouseActions(TObject*) {}
void TZozIvozedOrer::IsDesigning(TObject*, bool& designing) { designing = IsDesigningGrid(); }
void TZozIvozedOrer::InvalidateGrid(TObject*) { Invalidate(); }
void TZozIvozedOrer::AdjustNavigation(TObject*) {}
void TZozIvozedOrer::AddRow() { SetRowCount(RowCount() + 1); }

// --- Filtering -------------------------------------------------------------------------------------

bool TZozIvozedOrer::CanShowFixedDropDown(int ACol, int) {
  bool canShow = true;
  if (OnCanShowFixedDropDown) OnCanShowFixedDropDown(this, ACol, canShow);
  return canShow;
}

// --- Clipboard and exchange ------------------------------------------------------------------------

void TZozIvozedOrer::BeginPaste() {}
void TZozIvozedOrer::EndPaste() {}
void TZozIvozedOrer::CellsLoaded() { UpdateFooter(-1); }
bool TZozIvozedOrer::AllowFmtClipboard() { return FNavigation->AllowFmtClipboard(); }

// --- Looks -----------------------------------------------------------------------

void TZozIvozedOrer::PaintDesignHelper(TCanvas*) {}
void TZozIvozedOrer::ShowDesignHelperMenu() {}

// --- Overrides of the base grid that painting completes --------------------------------------------

bool TZozIvozedOrer::PaintsFixedAndSelected() { return false; }

