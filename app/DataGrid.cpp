#include "app/DataGrid.h"

TDataGrid::TDataGrid(TComponent* owner) : TDBAdvGrid(owner) {
  AutoCreateColumns = false;
  AutoRemoveColumns = false;
  ShowMemoFields = true;
  ShowUnicode = true;
  SetFixedRows(1);
  SetFixedColWidth(IndicatorWidth);
  SetFixedRowHeight(22);
  SetFloatFormat(u"%.2f");
  SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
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
