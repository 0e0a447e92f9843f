// Defaults of the hooks the input calls whose real work other units bring: the fixed-cell
// editor asks its veto and lets the application choose the editor kind and items; the editor
// controls themselves come with the cell editors, which override this.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/StringList.h"

// filterMode (a filter edit cell) only changes how the editor is placed and coloured.
void TZozIvozedOrer::ShowFixedCellEditor(int ACol, int ARow, bool filterMode) {
  if (!EndFixedCellEdit()) return;
  bool canEdit = true;
  DoCanEditCell(ACol, ARow, canEdit);
  if (!canEdit) return;
  TGridFixedCellEditor kind =
      ACol == 0 ? FMouseActions->FixedColsEditor() : FMouseActions->FixedRowsEditor();
  // The handler may change the items for this edit; the settings keep theirs.
  TStringList values;
  values.Assign(FMouseActions->FixedComboValues());
  DoFixedEdit(ACol, ARow, kind, &values);
  OpenFixedCellEditor(ACol, ARow, filterMode, kind, &values);
}
