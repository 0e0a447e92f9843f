// The string grid's records and how they are shown. A record is one row of data; its real row is
// its place among all records, its display row (shown records only) its place on screen. This
// class owns the hidden records and the mapping between the two, and it alone moves rows in the
// grid's storage: every insert, removal, reorder, move, hide, show and cut of records goes through
// it, so a record's cells and marks travel together and the mapping stays true.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

#include "controls/grid/core/Data.h"
#include "platform/ui/Grids.h"

class TZozIvozedOrer;

// A row as the screen counts it (shown records only) and a row as the records count it (hidden
// ones too). They are the same number until a row is hidden: distinct types keep one from being
// passed where the other is meant.
struct TDisplRow {
  int Index;
  constexpr explicit TDisplRow(int index) : Index(index) {}
  auto operator<=>(const TDisplRow&) const = default;
};

struct TRealRow {
  int Index;
  constexpr explicit TRealRow(int index) : Index(index) {}
  auto operator<=>(const TRealRow&) const = default;
};

static_assert(!std::is_convertible_v<TRealRow, TDisplRow> && !std::is_convertible_v<TDisplRow, TRealRow> &&
                  !std::is_convertible_v<int, TDisplRow> && !std::is_convertible_v<int, TRealRow>,
              "a display row and a real row are never taken for each other");

// Display row numbers a caller counted as plain numbers, as display rows.
std::vector<TDisplRow> AsDisplRows(const std::vector<int>& rows);

class TGridRecords {
 public:
  using TRowMarks = TStringGrid::TRowMarks;
  using TRowCells = TStringGrid::TRowCells;

  explicit TGridRecords(TZozIvozedOrer& grid) : FGrid(grid) {}
  TGridRecords(const TGridRecords&) = delete;
  TGridRecords& operator=(const TGridRecords&) = delete;

  // --- The display mapping ---
  // The hidden records, sorted by real row. Read only: hiding and showing go through this class.
  const TGridItemList& Hidden() const { return FHidden; }
  TRealRow RealOf(TDisplRow row) const { return TRealRow(FHidden.RealOfDispl(row.Index)); }
  TDisplRow DisplOf(TRealRow row) const { return TDisplRow(FHidden.DisplOfReal(row.Index)); }

  // --- A record's marks, in its row's storage ---
  // A shown row's marks; null when nothing is stored for the row.
  TRowMarks* FindMarks(TDisplRow row) const;
  // The same, storing the row when it is not stored yet.
  TRowMarks& MarksAt(TDisplRow row);
  // A record's marks by real row, shown or hidden.
  TRowMarks* FindRecordMarks(TRealRow row) const;
  TRowMarks& RecordMarksAt(TRealRow row);
  // Every stored shown row's marks, rising.
  void ForEachShownMarks(const std::function<void(TDisplRow row, TRowMarks& marks)>& visit) const;
  // Every record's marks, shown and hidden merged by real row, rising.
  void ForEachRecordMarks(const std::function<void(TRealRow row, TRowMarks& marks)>& visit) const;
  // A row that stays in place while its record moves (the footer row): its marks go to the row
  // it moves to, and where it stood has none.
  void MoveMarks(TDisplRow from, TDisplRow to);
  // Two rows' records swap their marks (a node row's contents moving into its new child).
  void SwapMarks(TDisplRow a, TDisplRow b);

  // --- A shown row's cells, taken out to be filled or cut in place ---
  TRowCells TakeCells(TDisplRow row);
  void PutCells(TDisplRow row, TRowCells&& cells);
  // Every shown row keeps at most that many cells.
  void CutCells(size_t columns);
  // The stored rows [from, from + count) taken out, the rows after them moving up; the counts
  // stay as they are (the caller sets them).
  void EraseStored(TDisplRow from, int count);

  // --- Record-level operations; each ends an open cell edit first ---
  // Empty records put in so that they stand at the listed display rows (rising, counted after
  // the insertion); the hidden records keep their places among the shown ones.
  void Insert(const std::vector<TDisplRow>& targets);
  // The listed display rows (rising) taken out with all they hold.
  void Remove(const std::vector<TDisplRow>& rows);
  // Row first + i becomes what row first + order[i] was, each record whole.
  void Reorder(TDisplRow first, const std::vector<int>& order);
  // One shown record moved to another display row, the ones between closing up.
  void Move(TDisplRow from, TDisplRow to);
  // Takes the listed display rows (rising) out of the grid into hidden records of one origin
  // and level.
  void Hide(std::vector<TDisplRow> rows, THiddenOrigin origin, int level);
  // Puts the hidden records a predicate picks back at their real places.
  template <class Pick>
  void ShowIf(Pick pick) {
    Show(FHidden.ExtractIf(pick));
  }
  // The records from display row `from` up to display row `end` (excluded) are cut, and with
  // them every hidden record among or after them up to the record at `end`.
  void Truncate(TDisplRow from, TDisplRow end);
  // A program's insert of `count` records before real row `at`, in two steps around the count's
  // change: first the hidden records from `at` on make room, then the new rows, empty, standing
  // at the end of the shown rows from firstNew on, are turned into place at display row `at`.
  void OpenRoom(TRealRow at, int count);
  void PlaceNewRows(TDisplRow at, TDisplRow firstNew, int count);
  // A program's removal of the display rows [at, at + count), one by one through the class
  // library's row deletion; with hiddenCloseUp the hidden records after them close up.
  void RemoveShown(TDisplRow at, int count, bool hiddenCloseUp);
  // The display rows [at, at + count) taken out with their cells, marks and heights in one pass,
  // the hidden records left as they are (ShownRemoved closes them up). Every row taken leaves
  // the one the class library keeps, empty.
  void EraseShown(TDisplRow at, int count);
  // The same once the stored rows were erased: the hidden records after them close up.
  void ShownRemoved(TDisplRow at, int count);
  // The class library's count of shown rows set, once the records past it were cut (Truncate):
  // rows it adds come empty, rows it drops keep their storage until erased.
  void SetCount(int rows);
  // A sort of every record, hidden ones included: each hidden record's new real row.
  void RenumberHidden(const std::function<int(const TGridItem&)>& newIdx);

  // --- Each record's origin: its place before the first sort, for the unsort ---
  // The entry travels in the record's marks (TRowMarks::Origin), so every move, hide and show
  // carries it. The entries tell an order only while every shown row has one from the same
  // numbering: rows put in or taken out any other way than hiding leave entries that belong to
  // other rows, and an unsort would then order the rows by them (a data row into a footer's
  // place, say). The grid then keeps none, and the next sort numbers the rows afresh.
  bool OriginsKept() const;
  // Shown rows numbered by display row; hidden records, left out of the numbering, have none.
  void NumberOrigins();
  void DropOrigins() { FOriginRows = 0; }
  // The count of rows changed by something other than a hide or show.
  void RowCountChanged(int oldRowCount);
  // A shown row's entry, -1 for none.
  int OriginOf(TDisplRow row) const;

  // The grid's end of an open edit before rows move; a data-bound grid's own edit stays open, as
  // it moves that record's rows under its editor itself.
  void EndEdit();

 private:
  void Show(TGridItems items);

  friend struct TAdvGridInternals;  // the grid's self-check tests corrupt the list on purpose
  TZozIvozedOrer& FGrid;
  TGridItemList FHidden;
  // How many shown rows the origin entries number: RowCount() while they tell an order.
  int FOriginRows = 0;
};
