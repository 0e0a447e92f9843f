// TDrawGrid (the grid's hooks as events) and TStringGrid (a string and an object per cell, kept by
// index whatever the column and row counts), with the string-list view of one column or row.
#include <algorithm>

#include "platform/ui/Grids.h"

// --- TDrawGrid ------------------------------------------------------------------------------------

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  // Nothing is painted here without a handler; TStringGrid adds the text before it calls this.
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

// The handler gets canSelect set to true and may clear it, so a grid without a handler lets every
// cell be selected.
bool TDrawGrid::SelectCell(int col, int row) {
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
  return canSelect;
}

void TDrawGrid::TopLeftChanged() {
  TCustomGrid::TopLeftChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// The handler fills in the mask; without one the cell has an empty mask.
String TDrawGrid::GetEditMask(int col, int row) {
  String mask;
  if (OnGetEditMask) OnGetEditMask(this, col, row, mask);
  return mask;
}

String TDrawGrid::GetEditText(int col, int row) {
  String text;
  if (OnGetEditText) OnGetEditText(this, col, row, text);
  return text;
}

void TDrawGrid::SetEditText(int col, int row, const String& value) {
  if (OnSetEditText) OnSetEditText(this, col, row, value);
}

void TDrawGrid::ColumnMoved(int fromIndex, int toIndex) {
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TDrawGrid::RowMoved(int fromIndex, int toIndex) {
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

// --- TStringGrid ----------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

TStringGrid::~TStringGrid() = default;

// Looks without creating: an index that is negative or beyond the storage gives null. The column
// and row counts are not consulted, so a cell outside the visible grid is found too. The pointer
// is good only until the storage grows or loses rows.
const TStringGrid::TCell* TStringGrid::FindCell(int col, int row) const {
  if (col < 0 || row < 0 || static_cast<size_t>(row) >= FData.size()) return nullptr;
  const auto& cells = FData[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= cells.size()) return nullptr;
  return &cells[static_cast<size_t>(col)];
}

// The marks sit in the row's own storage, so they travel with its cells when rows are moved,
// erased or cleared.
const TStringGrid::TRowMarks* TStringGrid::FindRowMarks(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= FData.size()) return nullptr;
  return &FData[static_cast<size_t>(row)].Marks;
}

// Creates the row if needed. Such a row can have marks and not a single cell.
TStringGrid::TRowMarks& TStringGrid::RowMarksAt(int row) {
  if (row < 0) throw EInvalidGridOperation(u"Grid index out of range");
  if (static_cast<size_t>(row) >= FData.size()) FData.resize(static_cast<size_t>(row) + 1);
  return FData[static_cast<size_t>(row)].Marks;
}

// The writing counterpart of FindCell, which grows the storage to reach the cell. Rows have their
// own lengths: writing column 4 of row 2 in an empty grid makes three rows, the first two without
// cells and the third with five. The reference holds only until the storage next changes size.
TStringGrid::TCell& TStringGrid::CellAt(int col, int row) {
  if (col < 0 || row < 0) throw EInvalidGridOperation(u"Grid index out of range");
  if (static_cast<size_t>(row) >= FData.size()) FData.resize(static_cast<size_t>(row) + 1);
  auto& cells = FData[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= cells.size()) {
    // A row is mostly filled left to right: room for all its columns at once, not one more at
    // a time.
    if (cells.empty()) cells.reserve(static_cast<size_t>(std::max(ColCount(), col + 1)));
    // The cells between the old end and col come into being empty.
    cells.resize(static_cast<size_t>(col) + 1);
  }
  return cells[static_cast<size_t>(col)];
}

// Cells may be stored beyond the current counts, and those have nothing on the screen to repaint.
void TStringGrid::InvalidateStoredCell(int col, int row) {
  if (col < ColCount() && row < RowCount()) InvalidateCell(col, row);
}

String TStringGrid::Cells(int col, int row) const {
  const TCell* cell = FindCell(col, row);
  return cell ? cell->Text : String();
}

// Gives the text without copying it. The view points into the storage, so it must not be kept
// across a write to the cell or a change of the storage.
std::u16string_view TStringGrid::CellView(int col, int row) const {
  const TCell* cell = FindCell(col, row);
  return cell ? std::u16string_view(cell->Text) : std::u16string_view();
}

void TStringGrid::SetCells(int col, int row, const String& value) {
  // Must be read before StoreCell, which may create the cell. Only an empty text written where
  // nothing was stored needs no repaint.
  bool stored = FindCell(col, row) != nullptr;
  StoreCell(col, row, value);
  if (stored || !value.empty()) InvalidateStoredCell(col, row);
}

void TStringGrid::StoreCell(int col, int row, const String& value) {
  // Writing an empty text where nothing is stored keeps the storage as it is.
  if (value.empty() && !FindCell(col, row)) {
    // Skipping the write must not hide a bad index, so a negative one throws here just as it does
    // in CellAt.
    if (col < 0 || row < 0) throw EInvalidGridOperation(u"Grid index out of range");
    return;
  }
  CellAt(col, row).Text = value;
}

// Visits the non-null objects, also those in rows and columns beyond the current counts. The
// pointer is passed by reference, so visit may replace or clear it, but it must not grow or erase
// the storage, because the loop holds a reference into it.
void TStringGrid::ForEachStoredObject(
    const std::function<void(int col, int row, TObject*& object)>& visit) {
  for (size_t row = 0; row < FData.size(); ++row) {
    auto& cells = FData[row];
    for (size_t col = 0; col < cells.size(); ++col)
      if (cells[col].Object) visit(static_cast<int>(col), static_cast<int>(row), cells[col].Object);
  }
}

void TStringGrid::ForEachStoredObjectIn(
    bool isColumn, int index, const std::function<void(int col, int row, TObject*& object)>& visit) {
  if (index < 0) return;
  auto at = static_cast<size_t>(index);
  // A column is gathered across the rows, passing over those too short to reach it, while a row is
  // a single entry of FData.
  if (isColumn) {
    for (size_t row = 0; row < FData.size(); ++row)
      if (at < FData[row].size() && FData[row][at].Object)
        visit(index, static_cast<int>(row), FData[row][at].Object);
  } else if (at < FData.size()) {
    auto& cells = FData[at];
    for (size_t col = 0; col < cells.size(); ++col)
      if (cells[col].Object) visit(static_cast<int>(col), index, cells[col].Object);
  }
}

// Works on the storage alone: the rows behind move up, marks included, but RowCount stays and
// nothing is repainted.
void TStringGrid::EraseStoredRows(int first, int count) {
  if (first < 0 || count <= 0 || static_cast<size_t>(first) >= FData.size()) return;
  // The range is cut at the storage's end: with 10 stored rows, first 8 and count 5 erase two.
  // Adding as size_t keeps a large count from overflowing int.
  const size_t end = std::min(FData.size(), static_cast<size_t>(first) + static_cast<size_t>(count));
  FData.erase(FData.begin() + first, FData.begin() + static_cast<std::ptrdiff_t>(end));
}

TObject* TStringGrid::Objects(int col, int row) const {
  const TCell* cell = FindCell(col, row);
  return cell ? cell->Object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* value) {
  // As with texts, clearing an object where nothing is stored creates no cell, yet a negative
  // index still throws.
  if (!value && !FindCell(col, row)) {
    if (col < 0 || row < 0) throw EInvalidGridOperation(u"Grid index out of range");
    return;
  }
  // Only the pointer is replaced. The former object is not freed here, so its owner has to see to
  // that.
  CellAt(col, row).Object = value;
}

// Each column or row gets one view, made on first request and kept by the grid, so later calls
// return the same pointer. It stays good while FLines grows, because the list holds the views by
// unique_ptr. An index beyond the count is accepted.
TStringGridStrings* TStringGrid::Lines(bool isColumn, int index) {
  if (index < 0) throw EInvalidGridOperation(u"Grid index out of range");
  for (auto& line : FLines)
    if (line->IsColumn() == isColumn && line->Index() == index) return line.get();
  FLines.push_back(std::make_unique<TStringGridStrings>(this, isColumn, index));
  return FLines.back().get();
}

TStrings* TStringGrid::Cols(int index) { return Lines(true, index); }
TStrings* TStringGrid::Rows(int index) { return Lines(false, index); }

void TStringGrid::SetCols(int index, TStrings* value) {
  // Line i of the list goes to row i; rows past the list's end are emptied.
  if (index < 0) throw EInvalidGridOperation(u"Grid index out of range");
  // The column's own view already holds these very cells, so there is nothing to copy.
  if (value == Lines(true, index)) return;
  for (int row = 0; row < RowCount(); ++row) {
    // A null list counts as an empty one and clears the column within RowCount. Stored rows beyond
    // that are not touched.
    bool inList = value && row < value->Count();
    SetCells(index, row, inList ? value->Strings(row) : String());
    SetObjects(index, row, inList ? value->Objects(row) : nullptr);
  }
}

// The same for a row: item i goes to column i, as far as ColCount, and a null or short list
// empties the rest.
void TStringGrid::SetRows(int index, TStrings* value) {
  if (index < 0) throw EInvalidGridOperation(u"Grid index out of range");
  if (value == Lines(false, index)) return;
  for (int col = 0; col < ColCount(); ++col) {
    bool inList = value && col < value->Count();
    SetCells(col, index, inList ? value->Strings(col) : String());
    SetObjects(col, index, inList ? value->Objects(col) : nullptr);
  }
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  // The text is drawn before the inherited call, so an OnDrawCell handler paints over it. With
  // default drawing off, the handler has the cell to itself.
  if (DefaultDrawing()) {
    TRect r = rect;
    Canvas()->TextRect(r, r.Left + 2, r.Top + 2, Cells(col, row));
  }
  TDrawGrid::DrawCell(col, row, rect, state);
}

// The inherited version would hand the event an empty text. Here the handler starts from the
// stored text and may change what the editor shows.
String TStringGrid::GetEditText(int col, int row) {
  String text = Cells(col, row);
  if (OnGetEditText) OnGetEditText(this, col, row, text);
  return text;
}

void TStringGrid::SetEditText(int col, int row, const String& value) {
  // Stored before the event, so a handler that reads the cell finds the new text.
  SetCells(col, row, value);
  TDrawGrid::SetEditText(col, row, value);
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
  // Every stored row moves its cells; columns past the end of a row are empty there.
  int last = std::max(fromIndex, toIndex);
  for (auto& cells : FData) {
    // If the row ends before the lower of the two indexes, both places are empty in it and nothing
    // has to move.
    if (cells.empty() || static_cast<size_t>(std::min(fromIndex, toIndex)) >= cells.size()) continue;
    // The rotation needs both ends to exist, so a row that reaches only one of them is filled up
    // with empty cells.
    if (static_cast<size_t>(last) >= cells.size()) cells.resize(static_cast<size_t>(last) + 1);
    auto first = cells.begin();
    // Moving 1 to 3 turns A B C D into A C D B, and moving 3 to 1 turns it into A D B C. The cells
    // outside the two indexes keep their places.
    if (fromIndex < toIndex)
      std::rotate(first + fromIndex, first + fromIndex + 1, first + toIndex + 1);
    else
      std::rotate(first + toIndex, first + fromIndex, first + fromIndex + 1);
  }
  TDrawGrid::ColumnMoved(fromIndex, toIndex);
}

// Whole rows are rotated, marks included, in the same way as the cells in ColumnMoved. The event
// comes afterwards and so finds the rows in their new order.
void TStringGrid::RowMoved(int fromIndex, int toIndex) {
  int last = std::max(fromIndex, toIndex);
  if (static_cast<size_t>(std::min(fromIndex, toIndex)) < FData.size()) {
    if (static_cast<size_t>(last) >= FData.size()) FData.resize(static_cast<size_t>(last) + 1);
    auto first = FData.begin();
    if (fromIndex < toIndex)
      std::rotate(first + fromIndex, first + fromIndex + 1, first + toIndex + 1);
    else
      std::rotate(first + toIndex, first + fromIndex, first + fromIndex + 1);
  }
  TDrawGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
  // The cells stay: a column or row that comes back shows what it held.
  TDrawGrid::SizeChanged(oldColCount, oldRowCount);
}

// The deletion has already moved the line to index and cut the count, but the storage keeps cells
// beyond the counts. Without this clearing, the deleted content would show again when the grid
// grew. For a row the marks go too.
void TStringGrid::ColRowDeleted(bool isColumn, int index) {
  if (isColumn) {
    for (auto& cells : FData)
      if (static_cast<size_t>(index) < cells.size()) cells[static_cast<size_t>(index)] = TCell{};
  } else if (static_cast<size_t>(index) < FData.size()) {
    FData[static_cast<size_t>(index)] = TRowCells{};
  }
}

// --- TStringGridStrings ---------------------------------------------------------------------------

void TStringGridStrings::CheckIndex(int index) const {
  // The limit is read from the grid at each call, so it follows every change of the counts.
  if (index < 0 || index >= GetCount()) throw EInvalidGridOperation(u"Grid index out of range");
}

// A column has one line for each row of the grid, and a row one for each column.
int TStringGridStrings::GetCount() const {
  return FIsColumn ? FGrid->RowCount() : FGrid->ColCount();
}

String TStringGridStrings::Get(int index) const {
  CheckIndex(index);
  // FIndex is the fixed coordinate and index runs along the line, so the two change places between
  // a column and a row.
  return FIsColumn ? FGrid->Cells(FIndex, index) : FGrid->Cells(index, FIndex);
}

// Goes through SetCells, so a change made through the view is repainted like any other.
void TStringGridStrings::Put(int index, const String& s) {
  CheckIndex(index);
  if (FIsColumn)
    FGrid->SetCells(FIndex, index, s);
  else
    FGrid->SetCells(index, FIndex, s);
}

TObject* TStringGridStrings::GetObject(int index) const {
  CheckIndex(index);
  return FIsColumn ? FGrid->Objects(FIndex, index) : FGrid->Objects(index, FIndex);
}

void TStringGridStrings::PutObject(int index, TObject* object) {
  CheckIndex(index);
  if (FIsColumn)
    FGrid->SetObjects(FIndex, index, object);
  else
    FGrid->SetObjects(index, FIndex, object);
}

// Empties texts and objects but cannot shorten the line: the count is the same afterwards.
void TStringGridStrings::Clear() {
  for (int i = 0; i < GetCount(); ++i) {
    Put(i, String());
    PutObject(i, nullptr);
  }
}

// A column or row is as long as the grid: removing or inserting lines is refused.
void TStringGridStrings::Delete(int) {
  throw EInvalidGridOperation(u"Grid index out of range");
}

void TStringGridStrings::Insert(int, const String&) {
  throw EInvalidGridOperation(u"Grid index out of range");
}

int TStringGridStrings::Add(const String& s) { return AddObject(s, nullptr); }

int TStringGridStrings::AddObject(const String& s, TObject* object) {
  // Adding writes the first empty cell of the line, the way a list view of cells grows.
  for (int i = 0; i < GetCount(); ++i) {
    // A cell with an object but no text counts as taken. Adding an empty text without an object
    // leaves the cell free, so the next call gets the same index.
    if (Get(i).empty() && !GetObject(i)) {
      Put(i, s);
      PutObject(i, object);
      return i;
    }
  }
  // Reached when every cell of the line is taken, since adding cannot make the grid longer.
  throw EInvalidGridOperation(u"Grid index out of range");
}
