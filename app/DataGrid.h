// The list forms' read-only grid: the data-bound grid in page mode over the list query, with an
// indicator column, one column per planned field, whole-row selection and no editing in place.
// The forms' edit forms change the records.
#pragma once

#include <vector>

#include "controls/grid/DBAdvGrid.h"

// One planned column after the indicator: the field, its header, width and alignment.
struct TDataGridColumn {
  String FieldName;
  String Header;
  int Width = 64;
  TAlignment Alignment = taLeftJustify;
};

class TDataGrid : public TDBAdvGrid {
 public:
  static constexpr int IndicatorWidth = 20;

  explicit TDataGrid(TComponent* owner);
  // The indicator column, then the planned columns with the grid's fonts.
  void SetColumnPlan(const std::vector<TDataGridColumn>& plan);

 protected:
  // The header row is one text line high: its captions never wrap, so none shows only its
  // first words. The rows below keep the grid's wrapping, which the teams and movements lists
  // fit their row heights to.
  void GetCellWordWrap(int ACol, int ARow, bool& wordWrap) override;
};
