// The list forms' read-only grid: the data-bound grid in page mode over the list query, with an
// indicator column, one column per planned field, whole-row selection and no editing in place.
// The forms' edit forms change the records.
#pragma once

#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"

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
  // Whether the data rows wrap their texts: on for the lists that fit each row's height to its
  // texts (teams, stock movements). Off, a text stays on its one line and ends in an ellipsis
  // where it does not fit, so a long name never shows only its first words without a sign.
  void SetRowsWrap(bool value);
  // Widens the column to show the text whole in its font, measured as auto-sizing measures a
  // cell; the other column gives up the room, so that the grid keeps its width.
  void FitColumnToText(int column, const String& text, int giver);
  // The widest text a date-time column shows: a date and a time of two-digit parts, in the
  // format the fields use.
  static String WidestDateTimeText();

 protected:
  // The header row is one text line high: its captions never wrap either.
  void GetCellWordWrap(int ACol, int ARow, bool& wordWrap) override;
  // A list without records keeps the one blank row the grid always has, but shows it neither
  // selected nor pointed at by the indicator: nothing is there to choose.
  void Paint() override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;

 private:
  // Whether the list shows no record: no data set, a closed one, or one without rows and not
  // inserting.
  bool ShowsNoRecord() const;

  bool FRowsWrap = false;
};
