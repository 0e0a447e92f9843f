// Which rows and columns of the string grid may hold the focus, and which one a move in either
// direction comes to. Every key, the Tab and Enter advance and cell selection ask here, so that
// they agree under every footer style, fixed rows and columns on every side and disabled rows.
//
// The rows: from the first scrollable row to the last one above the footer rows (fixed footer
// rows, and the grid's last row while the fixed-last-row footer shows it; a preview strip covers
// no row). A disabled row is left out while the keys skip disabled rows. Hidden rows are not
// shown and so never in question; node and group header rows hold the focus as any other row.
// The columns: from the first normal column (the node column is none) to the last one left of
// the shown fixed right columns.
#pragma once

class TZozIvozedOrer;

class TGridFocusRules {
 public:
  explicit TGridFocusRules(TZozIvozedOrer& grid);

  // The band of rows and columns the focus stays within; empty when last < first.
  int FirstRow() const { return FFirstRow; }
  int LastRow() const { return FLastRow; }
  int FirstCol() const { return FFirstCol; }
  int LastCol() const { return FLastCol; }
  bool NoCell() const { return FLastRow < FFirstRow || FLastCol < FFirstCol; }

  bool RowMayHoldFocus(int row) const;
  bool ColMayHoldFocus(int col) const { return col >= FFirstCol && col <= FLastCol; }

  // The first row from `from` on (itself included) in the direction `dir` (+1 down, -1 up) that
  // may hold the focus; -1 when there is none.
  int RowFrom(int from, int dir) const;
  // The row a move aimed at `target` in the direction `dir` comes to: the nearest row that may
  // hold the focus at or past the target, else the nearest one back towards the move's start;
  // -1 when no row may hold it.
  int RowToward(int target, int dir) const;
  int FirstFocusRow() const { return RowFrom(FFirstRow, 1); }
  int LastFocusRow() const { return RowFrom(FLastRow, -1); }
  // A column kept inside the band.
  int ColInBand(int col) const;

 private:
  TZozIvozedOrer& FGrid;
  int FFirstRow, FLastRow, FFirstCol, FLastCol;
  bool FSkipDisabled;
};
