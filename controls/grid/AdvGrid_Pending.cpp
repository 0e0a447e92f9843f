// Default bodies of the grid's operations that later units fill: editing, hidden rows and columns,
// nodes and grouping, filtering, sorting, exchange, the floating footer and painting helpers. Each
// default keeps the grid consistent for a grid that uses none of those features; the unit that
// builds a feature moves its bodies out of this file.
#include "controls/grid/AdvGrid.h"
#include "platform/rtl/NumberText.h"

// --- Hidden rows and columns ----------------------------------------------------------------------

bool TZozIvozedOrer::IsHiddenRow(int realRow) const { return FHiddenRows.Find(realRow) != nullptr; }

void TZozIvozedOrer::UnHideRowsAll() {
  // Rising real order: once the rows before it are back, a row's real index is its display row.
  while (FHiddenRows.Count() > 0) {
    std::unique_ptr<TGridItem> item = FHiddenRows.Extract(0);
    const int row = std::min(item->Idx(), RowCount());
    InsertRowsInternal(row, 1, false);
    TStringList* cells = item->Items();
    for (int c = 0; c < cells->Count(); ++c) {
      SetGridCell(c, row, cells->Strings(c));
      if (auto* props = dynamic_cast<TCellProperties*>(cells->Objects(c))) {
        cells->SetObjects(c, nullptr);
        SetGridObject(c, row, props);
        SetCellPropsCreated(true);
      }
    }
    SetRowHeights(row, item->Height());
  }
}

void TZozIvozedOrer::UnHideColumnsAll() {
  if (FHiddenColCount == 0) return;
  // The store holds the visible columns, then the hidden ones, each in rising real order.
  const int all = AllColCount();
  std::vector<int> storeToReal;
  for (int real = 0; real < all; ++real)
    if (!IsHiddenColumn(real)) storeToReal.push_back(real);
  for (int real = 0; real < all; ++real)
    if (IsHiddenColumn(real)) storeToReal.push_back(real);
  const int rows = std::max(RowCount(), FMaxRowCount);
  std::vector<String> texts(static_cast<size_t>(all));
  std::vector<TCellProperties*> objects(static_cast<size_t>(all));
  for (int r = 0; r < rows; ++r) {
    for (int p = 0; p < all; ++p) {
      texts[static_cast<size_t>(storeToReal[static_cast<size_t>(p)])] = GetGridCell(p, r);
      objects[static_cast<size_t>(storeToReal[static_cast<size_t>(p)])] = GetGridObject(p, r);
    }
    for (int c = 0; c < all; ++c) {
      SetGridCell(c, r, texts[static_cast<size_t>(c)]);
      SetGridObject(c, r, objects[static_cast<size_t>(c)]);
    }
  }
  std::vector<int> widths(static_cast<size_t>(all));
  for (int real = 0; real < all; ++real)
    widths[static_cast<size_t>(real)] = IsHiddenColumn(real) && FColSavedWidth[real] > 0
                                            ? FColSavedWidth[real]
                                            : DefaultColWidth();
  for (int p = 0; p < ColCount(); ++p)
    widths[static_cast<size_t>(storeToReal[static_cast<size_t>(p)])] = ColWidths(p);
  for (int c = 0; c < kMappedColumns; ++c) FColVisible[c] = 1;
  FHiddenColCount = 0;
  TBaseGrid::SetColCount(all);
  for (int c = 0; c < all; ++c) SetColWidths(c, widths[static_cast<size_t>(c)]);
}

// --- Nodes and grouping (none without grouping) -----------------------------------------------------

bool TZozIvozedOrer::IsNode(int) { return false; }
int TZozIvozedOrer::GetNodeSpan(int) { return -1; }
int TZozIvozedOrer::GetNodeExtraRows(int) { return 0; }
int TZozIvozedOrer::GetParentNodeRow(int) { return -1; }
void TZozIvozedOrer::ExpandAll() {}
void TZozIvozedOrer::RemoveAllNodes() {}
void TZozIvozedOrer::InsertPlainRow(int ARow) { InsertRows(ARow, 1, true); }
void TZozIvozedOrer::InsertNodeChildRow(int ARow, int) { InsertRows(ARow, 1, true); }
void TZozIvozedOrer::RemovePlainRow(int ARow) { RemoveRows(ARow, 1); }
void TZozIvozedOrer::RemoveNodeChildRow(int ARow) { RemoveRows(ARow, 1); }
void TZozIvozedOrer::SubGroup(int) {}
void TZozIvozedOrer::SubUnGroup(int) {}
void TZozIvozedOrer::Group(int) {}
void TZozIvozedOrer::UnGroup() {}

// --- Editing, on the class library's in-place editor ------------------------------------------------

bool TZozIvozedOrer::SelectCell(int ACol, int ARow) { return TBaseGrid::SelectCell(ACol, ARow); }
bool TZozIvozedOrer::CanEditShow() { return TBaseGrid::CanEditShow(); }
void TZozIvozedOrer::HideCellEditor(int, int) {}
void TZozIvozedOrer::HandleF2Key() {}
void TZozIvozedOrer::SetCellFromEditor(int ACol, int ARow, const String& value) {
  SetCellText(ACol, ARow, value);
}
void TZozIvozedOrer::AdjustKeySelection() {}
void TZozIvozedOrer::PasteCellText(int ACol, int ARow, const String& value) {
  SetCellText(ACol, ARow, value);
}
void TZozIvozedOrer::RestoreCellText() {}
bool TZozIvozedOrer::IsDataEditing() { return false; }
void TZozIvozedOrer::GetEditorProp(int, int, TEditLink*) {}
void TZozIvozedOrer::RememberCellValue(int ACol, int ARow) {
  FEditState.EditCol = ACol;
  FEditState.EditRow = ARow;
  FEditState.EditStartText = GetGridCell(GetRealCol(ACol), ARow);
  FEditState.EditStartWideText = GetCellWideText(GetRealCol(ACol), ARow);
}
bool TZozIvozedOrer::FormulaEditing(int, int) { return false; }
void TZozIvozedOrer::DisableEditing() {}
void TZozIvozedOrer::InplaceEditKeyDown(WORD&, TShiftState) {}
void TZozIvozedOrer::InplaceEditChar(TMessage&) {}
bool TZozIvozedOrer::ValidateCell(const String&) { return true; }
bool TZozIvozedOrer::ValidateCellWide(const String&) { return true; }
void TZozIvozedOrer::DoCellClickHook(int, int) {}

// --- Navigation and mouse set-up -------------------------------------------------------------------

void TZozIvozedOrer::AdjustMouseSelection() {}
void TZozIvozedOrer::AdjustMouseActions(TObject*) {}
void TZozIvozedOrer::IsDesigning(TObject*, bool& designing) { designing = IsDesigningGrid(); }
void TZozIvozedOrer::InvalidateGrid(TObject*) { Invalidate(); }
void TZozIvozedOrer::AdjustNavigation(TObject*) {}
void TZozIvozedOrer::GotoFirstRow() { MoveToCell(Col(), FixedRows()); }
void TZozIvozedOrer::AddRow() { SetRowCount(RowCount() + 1); }

// --- Filtering -------------------------------------------------------------------------------------

void TZozIvozedOrer::SetFilterActive(bool value) { FFilterActive = value; }
bool TZozIvozedOrer::GetColumnFilter(int, TStrings*) { return false; }
bool TZozIvozedOrer::MatchFilter(int) { return true; }
void TZozIvozedOrer::DoFilterSelect(TObject*, int) {}
void TZozIvozedOrer::DoFilterCheck(TObject*, int) {}
bool TZozIvozedOrer::CanShowFixedDropDown(int, int) { return false; }

// --- Sorting and column positions ------------------------------------------------------------------

void TZozIvozedOrer::QSort() {}
void TZozIvozedOrer::QSortIndexed() {}
void TZozIvozedOrer::QSortGroup() {}
void TZozIvozedOrer::QSortGroupIndexed() {}
void TZozIvozedOrer::QUnSort() {}
void TZozIvozedOrer::SaveColPositions() {}
void TZozIvozedOrer::LoadColPositions() {}
void TZozIvozedOrer::SaveColSizes() {}
void TZozIvozedOrer::LoadColSizes() {}

// --- Clipboard and exchange ------------------------------------------------------------------------

void TZozIvozedOrer::BeginPaste() {}
void TZozIvozedOrer::EndPaste() {}
void TZozIvozedOrer::MarkPastedRows(int, int) {}
void TZozIvozedOrer::CellsLoaded() { UpdateFooter(-1); }
bool TZozIvozedOrer::AllowFmtClipboard() { return FNavigation->AllowFmtClipboard(); }
void TZozIvozedOrer::DoDragBegin() {}
void TZozIvozedOrer::DoDragEnd() {}

// Cell by cell until the text format lands: texts of every real column and row.
void TZozIvozedOrer::AssignCells(TPersistent* source) {
  auto* other = dynamic_cast<TZozIvozedOrer*>(source);
  if (!other || other == this) return;
  const int cols = std::min(AllColCount(), other->AllColCount());
  for (int r = 0; r < std::min(RowCount(), other->RowCount()); ++r)
    for (int c = 0; c < cols; ++c) SetGridCell(c, r, other->GetGridCell(c, r));
  Invalidate();
}

// --- Floating footer, printing, looks --------------------------------------------------------------

void TZozIvozedOrer::CalcFooter(int) {}
void TZozIvozedOrer::UpdateFooter(int) {}
void TZozIvozedOrer::RecalcColumnFooter(int ACol, int) { UpdateFooter(ACol); }
String TZozIvozedOrer::GetPrintPageNum(int pageNr) { return IntToStr(pageNr); }
void TZozIvozedOrer::PaintDesignHelper(TCanvas*) {}
void TZozIvozedOrer::ShowDesignHelperMenu() {}

// --- Overrides of the base grid that painting completes --------------------------------------------

bool TZozIvozedOrer::IsFixed(int ACol, int ARow) {
  return ACol < FixedCols() || ARow < FixedRows() || ARow >= RowCount() - FFixedFooters ||
         ACol >= ColCount() - FFixedRightCols;
}

void TZozIvozedOrer::FooterChanged() { UpdateFooter(-1); }

void TZozIvozedOrer::UpdateCellControl(int ACol, int ARow) {
  TBaseGrid::UpdateCellControl(ACol, ARow);
}

bool TZozIvozedOrer::PaintsFixedAndSelected() { return false; }
