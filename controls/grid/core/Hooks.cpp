// The string grid's per-cell hooks: each applies the grid's own rule, then fires the published
// event with that answer so the program (or the data-bound grid, by overriding) can change it.
#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "controls/graphics/AdvHintInfo.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Screen.h"
#include "platform/win/WinApi.h"

// --- Sorting ----------------------------------------------------------------------------------------

void TZozIvozedOrer::DoCanSort(int ACol, bool& doSort) {
  // Without a handler doSort keeps the value the caller passed in, so the caller must set it
  // before asking.
  if (OnCanSort) OnCanSort(this, ACol, doSort);
}

// --- Hints and looks ------------------------------------------------------------------------------

void TZozIvozedOrer::GetCellHint(int ACol, int ARow, String& hint, String& wideHint) {
  // Argument order differs between events: this one takes the row first, while OnOfficeHint below
  // takes the column first. Both are ints, so a swapped pair still compiles and simply addresses
  // the wrong cell.
  if (OnGridHint) OnGridHint(this, ARow, ACol, hint);
  // The notes are filled before OnOfficeHint runs, so its handler starts from the hint text and
  // can add to it or replace it.
  FOfficeHint->Notes()->SetText(hint);
  if (OnGridWideHint) {
    OnGridWideHint(this, ARow, ACol, wideHint);
    // An empty wide hint means no answer and leaves the narrow hint from OnGridHint in place.
    if (!wideHint.empty()) hint = AdvUtil::WideToCellText(wideHint);
  }
  if (OnOfficeHint) OnOfficeHint(this, ACol, ARow, FOfficeHint.get());
}

namespace {

// Cell types whose own brush colour shows under their content.
bool TakesBrushColor(TCellType type) {
  switch (type) {
    case TCellType::ctIcon:
    case TCellType::ctNone:
    case TCellType::ctImageList:
    case TCellType::ctEmpty:
    case TCellType::ctImages:
    case TCellType::ctComment:
      return true;
    // Other cell types keep the brush they came with, even when the cell's properties hold a brush
    // colour.
    default:
      return false;
  }
}

}  // namespace

// The look is built in layers, each overwriting the one before: the active-cell mark on the
// headers, then the cell's own properties, then the OnGetCellColor handler. ABrush and AFont may
// each be null when the caller wants only the other, so a new layer must test both, and so must a
// handler.
void TZozIvozedOrer::DoGetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                                    TFont* AFont) {
  if (ActiveCellShow()) {
    // ACol is a real column while Col() and the fixed columns count display columns: compare the
    // focused cell's real column, or a hidden column to its left moves the mark to its neighbour.
    // Rows come as display rows, as Row() does.
    const bool rowHeader = ARow == Row() && ACol == GetRealCol(FixedCols() - 1);
    // Only the fixed row nearest the data is marked: with two fixed rows that is row 1, not row 0.
    // With no fixed rows the test compares against -1, which matches no real row.
    const bool colHeader = ARow == FixedRows() - 1 && ACol == GetRealCol(Col());
    if (rowHeader || colHeader) {
      if (AFont) AFont->Assign(FActiveCellFont.get());
      if (ABrush) ABrush->SetColor(ActiveCellColor());
    }
  }
  if (HasCellProperties(ACol, ARow)) {
    TCellProperties* props = GetCellProperties(ACol, ARow);
    // clNone stands for "no colour set", so such a cell keeps the brush from the layer before.
    if (ABrush && props->BrushColor() != clNone && TakesBrushColor(GetCellType(ACol, ARow)))
      ABrush->SetColor(props->BrushColor());
    if (AFont) {
      // Each font attribute is applied only when set, so a cell can change its colour alone and
      // keep the size and name of the font it was given. An empty style also counts as unset:
      // properties can add bold but cannot take away a bold that was already there.
      if (props->FontColor() != clNone) AFont->SetColor(props->FontColor());
      if (!props->FontStyle().Empty()) AFont->SetStyle(props->FontStyle());
      if (props->FontSize() != 0) AFont->SetSize(props->FontSize());
      if (!props->FontName().empty()) AFont->SetName(props->FontName());
    }
  }
  if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TZozIvozedOrer::GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                                       TFont* AFont) {
  // Without the display font the page takes the print settings' own fonts.
  if (AFont && !FPrintSettings->UseDisplayFont()) {
    // A cell in either the fixed columns or the fixed rows prints with the fixed font. Assign
    // replaces the whole font, so it must come before the handler, whose changes would otherwise
    // be lost.
    const bool fixed = ACol < FixedCols() || ARow < FixedRows();
    AFont->Assign(fixed ? FPrintSettings->FixedFont() : FPrintSettings->Font());
  }
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TZozIvozedOrer::GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders) {
  // Column 0 gets neither grouping line. The set of borders is replaced rather than added to, so
  // any sides the caller passed in are dropped for these rows. A null APen still yields the
  // borders, just without colour and width.
  if (ACol > 0 && IsNode(ARow) && FGrouping->HeaderUnderline()) {
    borders = TCellBorders{TCellBorder::cbBottom};
    if (APen) {
      APen->SetColor(FGrouping->HeaderLineColor());
      APen->SetWidth(FGrouping->HeaderLineWidth());
    }
  } else if (ACol > 0 && GetCellType(0, ARow) == TCellType::ctSummary && FGrouping->SummaryLine()) {
    borders = TCellBorders{TCellBorder::cbTop};
    if (APen) {
      APen->SetColor(FGrouping->SummaryLineColor());
      APen->SetWidth(FGrouping->SummaryLineWidth());
    }
  }
  if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, APen, borders);
}

void TZozIvozedOrer::GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders) {
  // The grouping lines of GetCellBorder are not applied here; without a handler the pen and
  // borders stay as the caller set them.
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, ARow, ACol, APen, borders);
}

// The text under a printed page: the program's, when it gives one; the grid has none of its own.
void TZozIvozedOrer::GetPrintPageNum(int pageNum, int pageColNum, String& pageNumString) {
  if (OnPrintGetPageNum) OnPrintGetPageNum(this, pageNum, pageColNum, pageNumString);
}

void TZozIvozedOrer::GetCellAlignment(int ACol, int ARow, TAlignment& HAlign,
                                      TVAlignment& VAlign) {
  // The centring of column 0 is done before the event, so a handler can still choose another
  // alignment for it.
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) HAlign = taCenter;
  if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TZozIvozedOrer::GetCellFormat(int ACol, TSortStyle& AStyle, String& APrefix,
                                   String& ASuffix) {
  // The handler is given a column but no row, so its sort style, prefix and suffix hold for the
  // column as a whole.
  if (OnGetFormat) OnGetFormat(this, ACol, AStyle, APrefix, ASuffix);
}

bool TZozIvozedOrer::HasCellBorders() { return static_cast<bool>(OnGetCellBorder); }

// --- Editors --------------------------------------------------------------------------------------

namespace {

bool IsComboKind(TEditorType kind) {
  return kind == TEditorType::edComboEdit || kind == TEditorType::edComboList ||
         kind == TEditorType::edUniComboEdit || kind == TEditorType::edUniComboList;
}

bool IsSpinKind(TEditorType kind) {
  return kind == TEditorType::edSpinEdit || kind == TEditorType::edFloatSpinEdit ||
         kind == TEditorType::edTimeSpinEdit || kind == TEditorType::edDateSpinEdit;
}

}  // namespace

bool TZozIvozedOrer::HasComboBox(int ACol, int ARow) {
  // A handler replaces the grid's rule entirely: the answer starts at false, and neither the
  // DropDownAlwaysVisible setting nor the editor type is looked at. A handler that leaves the flag
  // untouched therefore means no combo box.
  if (OnHasComboBox) {
    bool has = false;
    OnHasComboBox(this, ACol, ARow, has);
    return has;
  }
  if (!FControlLook->DropDownAlwaysVisible()) return false;
  // Starting from the default editor lets a cell that no handler speaks for still count as a combo
  // cell when the default is one of the combo kinds.
  TEditorType kind = DefaultEditor();
  GetCellEditor(ACol, ARow, kind);
  return IsComboKind(kind);
}

bool TZozIvozedOrer::HasEditBtn(int ACol, int ARow) {
  // As in HasComboBox, a handler's answer is final and starts at false; the editor type is
  // consulted only when there is no handler.
  if (OnHasEditBtn) {
    bool has = false;
    OnHasEditBtn(this, ACol, ARow, has);
    return has;
  }
  if (!FControlLook->DropDownAlwaysVisible()) return false;
  TEditorType kind = DefaultEditor();
  GetCellEditor(ACol, ARow, kind);
  return kind == TEditorType::edEditBtn;
}

bool TZozIvozedOrer::HasSpinEdit(int ACol, int ARow) {
  // Fixed cells are ruled out before the event, so a handler cannot give them a spin edit.
  if (ACol < FixedCols() || ARow < FixedRows()) return false;
  if (OnHasSpinEdit) {
    bool has = false;
    OnHasSpinEdit(this, ACol, ARow, has);
    return has;
  }
  if (!FControlLook->SpinButtonsAlwaysVisible()) return false;
  TEditorType kind = DefaultEditor();
  // This goes through GetEditorType, while HasComboBox and HasEditBtn go through GetCellEditor.
  // Both fire the same event here, but a subclass overriding just one of them changes only the
  // checks that call it.
  GetEditorType(ACol, ARow, kind);
  return IsSpinKind(kind);
}

bool TZozIvozedOrer::HasFilterEdit(int ACol, int ARow) {
  // At most one row carries filter edits, which is why the handler below is told the column and
  // not the row.
  if (!FFilterEdit->Enabled() || ARow != FFilterEdit->Row()) return false;
  // In fdNormal mode the fixed columns on both sides are left out. With 10 columns, 1 fixed on the
  // left and 1 on the right, columns 1 to 8 pass. In other modes the handler is asked about fixed
  // columns too.
  if (FFilterEdit->Columns() == TFilterDropDownColumns::fdNormal &&
      (ACol < FixedCols() || ACol >= ColCount() - FFixedRightCols))
    return false;
  // The answer starts at true, so the handler acts as a veto: it can remove a filter edit but not
  // add one where the tests above refused.
  bool has = true;
  if (OnHasFilterEdit) OnHasFilterEdit(this, ACol, has);
  return has;
}

void TZozIvozedOrer::DoFilterEditUpdate(int ACol, const String& condition,
                                        TFilterType filterType) {
  if (OnFilterEditUpdate) OnFilterEditUpdate(this, ACol, condition, filterType);
}

void TZozIvozedOrer::GetEditorType(int ACol, int ARow, TEditorType& AEditor) {
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, AEditor);
}

void TZozIvozedOrer::GetCellEditor(int ACol, int ARow, TEditorType& AEditor) {
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, AEditor);
}

bool TZozIvozedOrer::IsEditorNone(int ACol, int ARow) {
  if (!OnGetEditorType) return false;
  // The start value is edNormal rather than DefaultEditor(), so only the handler's own answer of
  // edNone makes this true.
  TEditorType kind = TEditorType::edNormal;
  OnGetEditorType(this, ACol, ARow, kind);
  return kind == TEditorType::edNone;
}

void TZozIvozedOrer::IsFixedCell(int ACol, int ARow, bool& isFixed) {
  // The rules only ever raise isFixed. A true passed in by the caller is kept as well, and the
  // handler is then not asked.
  if (ACol < FixedCols() || ARow < FixedRows()) isFixed = true;
  if (FFixedRowAlways && RowCount() == FUserFixedRows && ARow <= FUserFixedRows) isFixed = true;
  // When the user's fixed columns are all the columns there are, they still count as fixed: with 2
  // columns and 2 user-fixed ones, columns 0 and 1 qualify.
  if (FFixedColAlways && ColCount() == FUserFixedCols && ACol < FUserFixedCols) isFixed = true;
  // A fixed row or column stays fixed: the handler only decides about the other cells.
  if (!isFixed && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, isFixed);
}

void TZozIvozedOrer::CheckCellEditable(int ACol, int ARow, bool& canEdit) {
  // The rest of the method decides by the base cell, so the read-only flag and the event are
  // looked up there and not at the cell asked about. The cell itself is the starting value.
  int baseCol = ACol, baseRow = ARow;
  FindBaseCell(ACol, ARow, baseCol, baseRow);
  // The canEdit test keeps a refusal from the caller from being overwritten by the read-only flag.
  // The handler comes last for a real column and may turn the answer either way, even for a
  // read-only cell.
  if (HasCellProperties(baseCol, baseRow) && canEdit) {
    canEdit = !GetCellProperties(baseCol, baseRow)->ReadOnly();
    if (!Options().Contains(goEditing) && !FMouseActions->RangeSelectAndEdit()) canEdit = false;
  }
  // A column outside the real columns is never editable.
  if (baseCol >= 0 && baseCol < AllColCount())
    DoCanEditCell(baseCol, baseRow, canEdit);
  else
    canEdit = false;
}

void TZozIvozedOrer::DoCanEditCell(int ACol, int ARow, bool& canEdit) {
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, canEdit);
}

void TZozIvozedOrer::IsPasswordCell(int ACol, int ARow, bool& isPassword) {
  if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, isPassword);
}

void TZozIvozedOrer::GetCellWordWrap(int ACol, int ARow, bool& wordWrap) {
  if (OnGetWordWrap) OnGetWordWrap(this, ACol, ARow, wordWrap);
}

void TZozIvozedOrer::GetCheckTrue(int ACol, int ARow, String& value) {
  // The value passed in is discarded: the handler starts from the grid-wide CheckTrue text and may
  // replace it for one cell.
  value = CheckTrue;
  if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, value);
}

void TZozIvozedOrer::GetCheckFalse(int ACol, int ARow, String& value) {
  value = CheckFalse;
  if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, value);
}

// --- Saving and loading cells ---------------------------------------------------------------------

void TZozIvozedOrer::SaveCell(int ACol, int ARow, String& value) {
  if (ExportUsesFloatFormat) {
    // Only the program's format handler may reformat a number on its way out: without one the
    // text leaves as stored, so "1001" stays "1001".
    value = GetCellText(ACol, ARow);
    // The stored text is put in value first, so it is what remains when no format is applied.
    GetFloatFormatText(ACol, ARow, value);
  } else {
    value = GetGridCell(ACol, ARow);
  }
  // A check box cell may hold its state apart from its text, so an empty text is replaced by the
  // word for the state. Empty cells of other types stay empty.
  if (value.empty()) {
    uint8_t state = 0;
    const TCellType type = GetCellType(ACol, ARow);
    if (type == TCellType::ctCheckBox || type == TCellType::ctTriStateCheckBox) {
      // ARow is a display row while the check state is kept by real row, hence the conversion.
      // Without it, hidden rows could make a cell export another row's state.
      GetRealRowCheckState(ACol, RealOf(TDisplRow(ARow)).Index, state);
      // Only state 1 counts as checked; 0 and the third state of a tri-state box both export the
      // CheckFalse text.
      if (state == 1)
        GetCheckTrue(ACol, ARow, value);
      else
        GetCheckFalse(ACol, ARow, value);
    }
  }
  // The format is determined once, on the text before conversion, so text that comes out of
  // stripping tags is not examined again as rich text.
  const int kind = AdvUtil::DetectTextFormat(value, true);
  if (kind == AdvUtil::tfMarkup && !ExportKeepsTags) value = HtmlToPlainText(value);
  if (kind == AdvUtil::tfRichText) {
    if (ExportKeepsRichText) {
      String flat;
      // Line breaks are removed with nothing put in their place, so the rich-text codes leave as a
      // single line.
      for (char16_t c : value)
        if (c != u'\r' && c != u'\n') flat += c;
      value = flat;
    } else {
      // A file or the clipboard gets the words a reader sees, not the rich-text codes.
      value = ReadRtf(StringToAnsi(value), TRichCharFormat()).PlainText();
    }
  }
  // The handler runs after all conversions, so what it sets is the final text and is not stripped
  // or converted again.
  if (OnSaveCell) OnSaveCell(this, ACol, ARow, value);
}

void TZozIvozedOrer::LoadCell(int ACol, int ARow, const String& value) {
  // Only a handler may change the text: without one it is stored as read, uncopied.
  if (!OnLoadCell) return SetGridCell(ACol, ARow, value);
  // The handler needs text it can modify, and value is const, so it works on a copy.
  String text = value;
  OnLoadCell(this, ACol, ARow, text);
  SetGridCell(ACol, ARow, text);
}

void TZozIvozedOrer::GetFloatFormat(int ACol, int ARow, bool& isFloat, String& floatFormat) {
  if (OnGetFloatFormat) OnGetFloatFormat(this, ACol, ARow, isFloat, floatFormat);
}

// --- Events with no rule of the grid's own ---------------------------------------------------------

void TZozIvozedOrer::GetCellCursor(int ACol, int ARow, int X, int Y) {
  if (!OnGetCellCursor) return;
  // The handler's choice is shown by the pointer tracking, which asks this hook.
  TCursor cursor = Screen->Cursor();
  // The handler starts from the current screen cursor. A result equal to the grid's own Cursor
  // leads to no SetCursor call.
  OnGetCellCursor(this, ACol, ARow, X, Y, cursor);
  // The pointer shows the handler's choice at once; the grid's own Cursor stays as set.
  if (cursor != Cursor()) ::SetCursor(Screen->Cursors(cursor));
}

void TZozIvozedOrer::DoSearchFooterAction(const String& value, int ACol, int ARow,
                                          TSearchFooterAction action) {
  if (OnSearchFooterAction) OnSearchFooterAction(this, value, ACol, ARow, action);
}

void TZozIvozedOrer::DoButtonClick(int ACol, int ARow) {
  if (OnButtonClick) OnButtonClick(this, ACol, ARow);
}

void TZozIvozedOrer::DoExpandClick(int ACol, int ARow, bool expanded) {
  if (OnExpandClick) OnExpandClick(this, ACol, ARow, expanded);
  // The row opens or closes to the height the expand cell gives for its new state; a cell that
  // gives none (0) leaves the row as it is rather than hiding it.
  if (ARow < 0 || ARow >= RowCount()) return;
  // The height is asked for after the event, so anything the handler changed in the cell is
  // already taken into account.
  const int height = GetExpandRowHeight(ACol, ARow, expanded);
  if (height > 0) SetRowHeights(ARow, height);
}

void TZozIvozedOrer::DoComboCloseUp(int ACol, int ARow) {
  if (OnComboCloseUp) OnComboCloseUp(this, ARow, ACol);
}

void TZozIvozedOrer::DoComboDropDown(int ACol, int ARow) {
  if (OnComboDropDown) OnComboDropDown(this, ARow, ACol);
}

void TZozIvozedOrer::DoFilterShow(int ACol, bool& allow) {
  if (OnFilterShow) OnFilterShow(this, ACol, allow);
}

void TZozIvozedOrer::DoFilterClose(int ACol) {
  if (OnFilterClose) OnFilterClose(this, ACol);
}

void TZozIvozedOrer::DoFilterDone() {
  if (OnFilterDone) OnFilterDone(this);
}

void TZozIvozedOrer::DoFixedEdit(int ACol, int ARow, TGridFixedCellEditor& editor,
                                 TStrings* values) {
  if (OnFixedEdit) OnFixedEdit(this, ACol, ARow, editor, values);
}

// These three hooks do nothing here and fire no event; a subclass that needs them supplies the
// behaviour.
void TZozIvozedOrer::DoEditorTextChange(const String&, TPoint, int) {}
void TZozIvozedOrer::DoRowAccess(int, int) {}
void TZozIvozedOrer::DoPasteRowAccess(int, int) {}

void TZozIvozedOrer::DoCellsChanged(const TRect& cells) {
  // The handler runs before the footer update, so cell values it corrects are included in the new
  // totals.
  if (OnCellsChanged) OnCellsChanged(this, cells);
  // Floating footer: changed cells change the totals.
  UpdateFooter(-1);
}

void TZozIvozedOrer::UpdateColSize(int ACol, int& width) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, width);
}

void TZozIvozedOrer::UpdateAutoColSize(int ACol, int& width) {
  // This fires the same event as UpdateColSize with the same arguments, so a handler cannot tell
  // from them which of the two hooks called it.
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, width);
}

void TZozIvozedOrer::ColumnHeadersChanged() {}

void TZozIvozedOrer::DoEllipsClick(String& text) {
  // Col() counts display columns; it is converted so that the handler gets the real column even
  // when columns are hidden.
  if (OnEllipsClick) OnEllipsClick(this, GetRealCol(Col()), Row(), text);
}

void TZozIvozedOrer::WideEllipsClick(String& text) {
  if (OnWideEllipsClick) OnWideEllipsClick(this, Col(), Row(), text);
}

void TZozIvozedOrer::UnitChanged(const String& newUnit) {
  if (OnUnitChanged) OnUnitChanged(this, Col(), Row(), newUnit);
}

bool TZozIvozedOrer::CanAddRow() {
  // Adding is allowed unless a handler says no; CanInsertRow follows the same default.
  bool can = true;
  if (OnCanAddRow) OnCanAddRow(this, can);
  return can;
}

bool TZozIvozedOrer::CanInsertRow(int ARow) {
  bool can = true;
  if (OnCanInsertRow) OnCanInsertRow(this, ARow, can);
  return can;
}

void TZozIvozedOrer::CanWheelScroll(bool&) {}

void TZozIvozedOrer::DoClickSort(int ACol) {
  if (OnClickSort) OnClickSort(this, ACol);
}

void TZozIvozedOrer::DoCheckBoxClick(int ACol, int ARow, bool state) {
  if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, state);
}

void TZozIvozedOrer::DoCheckBoxChange(int ACol, int ARow, bool state) {
  if (OnCheckBoxChange) OnCheckBoxChange(this, ACol, ARow, state);
}

bool TZozIvozedOrer::DoRatingChange(int ACol, int ARow, double& newRate) {
  bool allow = true;
  // newRate is passed by reference, so a handler can adjust the rating as well as refuse it. It
  // may have changed newRate even when it refuses, so the caller must check the result before
  // using the value.
  if (OnRatingChange) OnRatingChange(this, ACol, ARow, newRate, allow);
  return allow;
}

void TZozIvozedOrer::DoColorSelect(int ACol, int ARow, TColor& color) {
  if (OnColorSelect) OnColorSelect(this, ACol, ARow, color);
}

void TZozIvozedOrer::DoImageSelect(int ACol, int ARow, int& imageIndex) {
  if (OnImageSelect) OnImageSelect(this, ACol, ARow, imageIndex);
}

void TZozIvozedOrer::DoScrollCell(int ACol, int ARow, int scrollMax, int scrollMin,
                                  int& scrollPos) {
  // scrollMax comes before scrollMin, in the hook and the event alike; both are ints, so a
  // reversed pair would compile unnoticed.
  if (OnScrollCell) OnScrollCell(this, ACol, ARow, scrollMax, scrollMin, scrollPos);
}

void TZozIvozedOrer::DoClipboardPasteDone(const TGridRect& cells) {
  if (OnClipboardPasteDone) OnClipboardPasteDone(this, cells);
}

// --- Column and row sizing by the mouse -----------------------------------------------------------

void TZozIvozedOrer::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                     int& sizingOfs, TGridDrawInfo& fixedInfo) {
  // The base class works out the sizing state first. The handlers below can only cancel it by
  // setting gsNormal; they never start a resize.
  TBaseGrid::CalcSizingState(x, y, state, index, sizingPos, sizingOfs, fixedInfo);
  // The column before the border in reading order: read from the right, the one right of it.
  TGridCoord left = MouseCoord(UseRightToLeftAlignment() ? x + 6 : x - 6, y);
  // Looking 6 pixels back finds the same column from either side of its border: with a border at x
  // = 100, a pointer at 97 or 103 looks up 91 or 97, both left of it. The tests for zero or more
  // drop positions outside the cells, and only the fixed rows are considered.
  if (left.Y >= 0 && left.Y < FixedRows() && left.X >= 0 && OnColumnSize) {
    bool allow = true;
    OnColumnSize(this, left.X, allow);
    if (!allow) state = gsNormal;
  }
  // Rows follow the same idea: the cell 6 pixels higher is the row whose lower border is dragged,
  // and only the fixed columns count. Over the corner cells both events may be asked, and a
  // refusal from either one cancels the sizing.
  TGridCoord above = MouseCoord(x, y - 6);
  if (above.X >= 0 && above.X < FixedCols() && above.Y >= 0 && OnRowSize) {
    bool allow = true;
    OnRowSize(this, above.Y, allow);
    if (!allow) state = gsNormal;
  }
}
