#include "app/DataGrid.h"

#include "platform/db/DataSet.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/DateTime.h"

TDataGrid::TDataGrid(TComponent* owner) : TDBAdvGrid(owner) {
  AutoCreateColumns = false;
  AutoRemoveColumns = false;
  SetShowMemoFields(true);
  ShowUnicode = true;
  SetFixedRows(1);
  SetFixedColWidth(IndicatorWidth);
  SetFixedRowHeight(22);
  // Regular weight, ten pixels high: every header caption fits on its one line within the
  // column widths the lists are given (the bold eight-point face runs past the narrowest, such as
  // "Трансакција" in 75 pixels and "Датум на настан" in 100).
  FixedFont()->SetStyle(TFontStyles{});
  FixedFont()->SetHeight(-10);
  SetFloatFormat(u"%.2f");
  // A text on one line that does not fit its cell ends in "..." (see SetRowsWrap).
  SetEnhTextSize(true);
  // Rows fitted to their texts (the teams and movements lists) never get lower than a plain row:
  // an empty row, or a new one whose texts are not typed yet, keeps room for a line and for the
  // indicator's arrow.
  AutoSizeMinHeight = DefaultRowHeight();
  // The cells hold what people typed: a title such as "Купи <Cement>" or "a</b>c" is text to
  // show whole, never markup whose tags vanish from the screen.
  SetEnableHTML(false);
  SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
  // A right click selects the row under it first, so that a popup menu acts on the row clicked,
  // not on the one selected before.
  MouseActions()->SetSelectOnRightClick(true);
  // Ctrl+C copies the selected rows for other programs; the lists change nothing themselves, so
  // cutting and pasting are refused.
  Navigation()->SetAllowClipboardShortCuts(true);
  OnClipboardCut = [](TObject*, bool& allow) { allow = false; };
  OnClipboardPaste = [](TObject*, bool& allow) { allow = false; };
}

void TDataGrid::SetColumnPlan(const std::vector<TDataGridColumn>& plan) {
  SetColCount(static_cast<int>(plan.size()) + 1);
  TDBGridColumnItem* indicator = Columns()->Items(0);
  indicator->SetFieldName(String());
  indicator->SetWidth(IndicatorWidth);
  for (size_t i = 0; i < plan.size(); ++i) {
    TDBGridColumnItem* item = Columns()->Items(static_cast<int>(i) + 1);
    item->SetFieldName(plan[i].FieldName);
    item->SetHeader(plan[i].Header);
    item->SetWidth(plan[i].Width);
    item->SetAlignment(plan[i].Alignment);
    item->Font()->Assign(Font());
    item->HeaderFont()->Assign(FixedFont());
    item->ShowUnicode = true;
  }
}

void TDataGrid::SetRowsWrap(bool value) {
  if (FRowsWrap == value) return;
  FRowsWrap = value;
  Invalidate();
}

void TDataGrid::GetCellWordWrap(int ACol, int ARow, bool& wordWrap) {
  if (ARow < FixedRows() || !FRowsWrap) wordWrap = false;
  TDBAdvGrid::GetCellWordWrap(ACol, ARow, wordWrap);
}

bool TDataGrid::ShowsNoRecord() const {
  if (!DataSetActive()) return true;
  const TDataSetState state = DataSet()->State();
  return DataSet()->IsEmpty() && state != dsInsert && state != dsEdit;
}

void TDataGrid::Paint() {
  // Decided as each paint starts, as the records come and go; a change paints once more.
  SetShowSelection(!ShowsNoRecord());
  TDBAdvGrid::Paint();
}

void TDataGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (ARow >= FixedRows() && ShowsNoRecord()) {
    AState.Exclude(gdSelected);
    AState.Exclude(gdFocused);
    // The string grid's own drawing, without the indicator's arrow the data-bound grid adds.
    TZozIvozedOrer::DrawCell(ACol, ARow, ARect, AState);
    return;
  }
  TDBAdvGrid::DrawCell(ACol, ARow, ARect, AState);
}

void TDataGrid::FitColumnToText(int column, const String& text, int giver) {
  TDBGridColumnItem* item = Columns()->Items(column);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, item->Font()->Handle());
  TSize size{};
  GetTextExtentPoint32(dc, text, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  const int needed = GetHorzTextPadding() + size.cx + 2 * GridLineWidth() + 2;
  const int grown = needed - item->Width();
  if (grown <= 0) return;
  item->SetWidth(needed);
  TDBGridColumnItem* other = Columns()->Items(giver);
  other->SetWidth(other->Width() - grown);
}

String TDataGrid::WidestDateTimeText() {
  // An empty format is the field's own: the short date and the long time.
  return FormatDateTime(u"", EncodeDate(2088, 12, 28) + EncodeTime(20, 58, 58, 0));
}
