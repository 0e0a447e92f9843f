// The header's drop-down button and the edit button drawn in every cell. A press on a header's
// drop-down button shows FixedDropDownMenu (or the menu OnFixedDropDownClick gives) below the
// header; the header stays the hot one while the menu shows. The menu does not block, so a short
// timer notices its closing. A press on a cell's always-shown edit button opens the cell's editor
// and runs the ellipsis event, as the editor's own button does.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/ui/Menus.h"
#include "platform/win/WinApi.h"

namespace {

// How often the grid looks whether a header's menu has closed.
constexpr UINT kFixedMenuPoll = 50;
// The drop-down button's width at a header's right edge, and the edit button's strip in a cell.
constexpr int kFixedDropDownWidth = 16;
constexpr int kEditButtonStrip = 18;
constexpr int kEditButtonMargin = 2;

}  // namespace

void TZozIvozedOrer::SetFixedDropDownMenu(TPopupMenu* value) {
  if (value == FFixedDropDownMenu) return;
  TPopupMenu* old = FFixedDropDownMenu;
  FFixedDropDownMenu = value;
  ReleaseComponentLink(old);
  if (value) value->FreeNotification(this);
}

bool TZozIvozedOrer::PressFixedDropDown(int X, int Y) {
  if (!FControlLook->FixedDropDownButton()) return false;
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  if (!IsHoverFixedCell(ACol, ARow)) return false;
  const TRect r = CellRect(ACol, ARow);
  // Under column sizing the last pixels of a header are its border's.
  const int right = Options().Contains(goColSizing) ? r.Right - 2 : r.Right;
  if (X < r.Right - kFixedDropDownWidth || X >= right) return false;
  // Only where the button is drawn.
  if (!CanShowFixedDropDown(GetRealCol(ACol), ARow)) return false;
  FixedDropDownDown = true;
  TPopupMenu* menu = FFixedDropDownMenu;
  if (!menu && !OnFixedDropDownClick) return false;
  if (menu) menu->SetTag(ACol);
  bool keep = false;
  if (OnFixedDropDownClick) OnFixedDropDownClick(this, ACol, ARow, menu, keep);
  FKeepFixedCellHighlighted = keep;
  FFixedDropDownOpen = true;
  FixedCellDown = false;
  FFixedMenuCell = {ACol, ARow};
  const TPoint old = HoverFixedCell;
  HoverFixedCell = {ACol, ARow};
  RepaintIfFixed(old);
  RepaintVisibleCell(ACol, ARow);
  if (!menu) {
    FixedDropDownMenuClosed();
    return true;
  }
  FShownFixedMenu = menu;
  menu->FreeNotification(this);
  const TPoint at = ClientToScreen({r.Right - kFixedDropDownWidth, r.Bottom});
  menu->Popup(at.X, at.Y);
  if (menu->IsShowing() && HandleAllocated())
    SetTimer(Handle(), kFixedMenuTimerID, kFixedMenuPoll, nullptr);
  else
    FixedDropDownMenuClosed();
  return true;
}

bool TZozIvozedOrer::FixedMenuTimerMessage(TMessage& message) {
  if (message.WParam != kFixedMenuTimerID) return false;
  if (!FShownFixedMenu || !FShownFixedMenu->IsShowing()) FixedDropDownMenuClosed();
  return true;
}

void TZozIvozedOrer::FixedDropDownMenuClosed() {
  if (HandleAllocated()) KillTimer(Handle(), kFixedMenuTimerID);
  TPopupMenu* shown = FShownFixedMenu;
  FShownFixedMenu = nullptr;
  ReleaseComponentLink(shown);
  const TPoint cell = FFixedMenuCell;
  FFixedMenuCell = {-1, -1};
  HoverFixedCell = {-1, -1};
  RepaintIfFixed(cell);
  FFixedDropDownOpen = FKeepFixedCellHighlighted;
  // The menu took the button's release: the press ends here.
  FixedDropDownDown = false;
  FButtonHeld = false;
  FPressedInGrid = false;
}

bool TZozIvozedOrer::PressEditButton(int ACol, int ARow, int X, int Y) {
  if (!FControlLook->DropDownAlwaysVisible()) return false;
  if (ACol < FixedCols() || ARow < FixedRows() || IsFixed(ACol, ARow)) return false;
  const int real = GetRealCol(ACol);
  if (!HasEditBtn(real, ARow)) return false;
  const TRect r = CellRect(ACol, ARow);
  if (X < r.Right - kEditButtonStrip || X >= r.Right - kEditButtonMargin || Y < r.Top ||
      Y >= r.Bottom)
    return false;
  // The editor and the event belong to the pressed cell: it becomes the focused one first, and
  // a cell the application refuses the focus is left alone.
  if (Col() != ACol || Row() != ARow) MoveToCell(ACol, ARow);
  if (Col() != ACol || Row() != ARow) return false;
  ShowInplaceEdit();
  String text = GetCellText(real, ARow);
  const String before = text;
  DoEllipsClick(text);
  if (text != before) {
    SetCellText(real, ARow, text);
    // An open editor shows the new text, so that ending the edit keeps it.
    if (FGridEditBtn && FGridEditBtn->Visible()) FGridEditBtn->SetText(text);
  }
  // The button took the press, as a cell button does: the base grid's press would take down the
  // editor just opened.
  return true;
}
