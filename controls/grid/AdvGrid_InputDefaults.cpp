// Defaults of hooks the keyboard and mouse call whose features belong to other units: nodes and
// the sorted-column lookup. The unit that builds each feature replaces its default here.
#include "controls/grid/AdvGrid.h"
#include "platform/rtl/TextCompare.h"

// Without nodes there is nothing to expand or contract; the nodes unit replaces both.
void TZozIvozedOrer::ExpandNode(int) {}
void TZozIvozedOrer::ContractNode(int) {}

// The first normal row whose sort-column display text starts with the text (the caller
// upper-cases it; the comparison ignores case); -1 without a sort column or a match. The
// sorting unit replaces it.
int TZozIvozedOrer::LookupInSortColumn(const String& text) {
  const int col = FSortSettings->Column();
  if (col < 0 || col >= AllColCount() || text.empty()) return -1;
  for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) {
    const String shown = AnsiUpperCase(GetCellDisplayText(col, r));
    if (shown.compare(0, text.size(), text) == 0) return r;
  }
  return -1;
}
