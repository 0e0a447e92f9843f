// The filter drop-down of the header: a column's distinct values offered in a list under its
// filter glyph, a choice or a set of ticks made the column's condition, and the filter edit row's
// menu of filter types. The value list is the grid's own sorted list without duplicates, so
// collecting the distinct values of a column is one pass over its rows.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/rows/FilterLists.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImgList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/win/WinApi.h"

namespace {

// Blanks and control characters off both ends, as the filter matches them.
String TrimValueText(const String& text) {
  size_t from = 0, to = text.size();
  while (from < to && text[from] <= u' ') ++from;
  while (to > from && text[to - 1] <= u' ') --to;
  return text.substr(from, to - from);
}

// A value with a blank or a sign of the filter language shows as itself and filters on itself
// in double quotes, since the expression would otherwise read the blank or the sign.
String ValueEntry(const String& text) {
  const String condition = LiteralFilterText(text);
  if (condition == text) return text;
  return text + u"=" + condition;
}

String EntryName(const String& entry) {
  const size_t eq = entry.find(u'=');
  return eq == String::npos ? entry : entry.substr(0, eq);
}

String EntryValue(const String& entry) {
  const size_t eq = entry.find(u'=');
  return eq == String::npos ? entry : entry.substr(eq + 1);
}

// The parts of a condition joined by "|".
std::vector<String> ConditionParts(const String& condition) {
  std::vector<String> parts;
  size_t from = 0;
  for (;;) {
    const size_t bar = condition.find(u'|', from);
    parts.push_back(condition.substr(from, bar == String::npos ? String::npos : bar - from));
    if (bar == String::npos) break;
    from = bar + 1;
  }
  return parts;
}

const char16_t* const kFilterIconNames[] = {
    u"QEXGRDSTARTSWITH", u"QEXGRDENDSWITH", u"QEXGRDCONTAINS", u"QEXGRDNOTCONTAINS",
    u"QEXGRDEQUAL",      u"QEXGRDNOTEQUAL", u"QEXGRDCLEAR"};

}  // namespace

// --- The value list ---------------------------------------------------------------------------------

bool TZozIvozedOrer::GetColumnFilter(int ACol, TStrings* entries) {
  const bool columnQualifies =
      ACol >= FixedCols() || FilterDropDownColumns() == TFilterDropDownColumns::fdAll;
  const bool autoFill = FilterDropDownAuto() && columnQualifies && ACol >= 0 && ACol < AllColCount();
  const String& checked = FFilterDropDown->TextChecked();
  const String& unchecked = FFilterDropDown->TextUnChecked();
  const bool checkColumn =
      autoFill && IsCheckBoxColumn(ACol) && !checked.empty() && !unchecked.empty();
  const bool withHidden = !FilterDropDownMultiCol() || FFilter->HasColumnFilter(ACol);
  // Painting asks only whether the glyph shows: without a handler to consult, that is known
  // without reading the column's cells.
  if (!entries && !OnGetColumnFilter) {
    return autoFill && (checkColumn || FixedRows() <= RowCount() - FFixedFooters - 1 ||
                        (withHidden && FHiddenRows.Count() > 0) ||
                        (!FilterDropDownClear().empty() && !FilterDropDownCheck()));
  }
  TStringList* values = FFilterValues.get();
  values->Clear();
  if (autoFill) {
    values->SetSorted(true);
    if (checkColumn) {
      values->Add(checked);
      values->Add(unchecked);
    }
    auto add = [&](const String& text) {
      // A check box column offers its two texts in place of the cells' stored Y and N.
      if (checkColumn && (text == CheckTrue || text == CheckFalse)) return;
      values->Add(ValueEntry(text));
    };
    for (int r = FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r)
      add(TrimValueText(GetCellText(ACol, r)));
    // Values filtered away stay choosable while the column's filter may bring them back.
    if (withHidden) {
      for (int k = 0; k < FHiddenRows.Count(); ++k) {
        TStrings* cells = FHiddenRows.Items(k)->Items();
        if (ACol < cells->Count()) add(cells->Strings(ACol));
      }
    }
    values->SetSorted(false);
    if (!FilterDropDownClear().empty() && !FilterDropDownCheck())
      values->Insert(0, FilterDropDownClear());
  }
  if (OnGetColumnFilter) OnGetColumnFilter(this, ACol, values);
  if (entries && entries != values) entries->Assign(values);
  return values->Count() > 0;
}

// --- Applying a choice ------------------------------------------------------------------------------

void TZozIvozedOrer::DoFilterSelect(TObject*, int itemIndex) {
  const int column = FFilterDropDownCol;
  FFilterDropDownCol = -1;
  if (CanFocus()) SetFocus();
  if (column < 0 || column >= AllColCount()) return;
  GetColumnFilter(column, FFilterValues.get());
  if (itemIndex < 0 || itemIndex >= FFilterValues->Count()) return;
  const String entry = FFilterValues->Strings(itemIndex);
  const String friendlyName = EntryName(entry);
  String condition = entry;
  if (IsCheckBoxColumn(column)) {
    if (entry == FFilterDropDown->TextChecked()) condition = CheckTrue;
    else if (entry == FFilterDropDown->TextUnChecked()) condition = CheckFalse;
  }
  if (AutoFilterUpdate()) SetFilterActive(false);
  condition = EntryValue(condition);
  if (condition == FilterDropDownClear()) condition.clear();
  if (OnFilterSelect) OnFilterSelect(this, column, itemIndex, friendlyName, condition);
  if (!FilterDropDownMultiCol()) FFilter->Clear();
  if (!condition.empty())
    FFilter->FindColumnFilter(column)->SetCondition(condition);
  else
    FFilter->RemoveColumnFilter(column);
  if (AutoFilterUpdate()) {
    SetFixedRowAlways(true);
    SetFilterActive(true);
    if (RowCount() > FixedRows()) FocusCell(Col(), FixedRows());
    DoFilterDone();
  }
}

void TZozIvozedOrer::DoFilterCheck(TObject* sender, int itemIndex) {
  const int column = FFilterDropDownCol;
  if (column < 0 || column >= AllColCount()) return;
  auto* list = dynamic_cast<TCheckListBox*>(sender);
  if (!list) list = FFilterCheckList;
  GetColumnFilter(column, FFilterValues.get());
  if (AutoFilterUpdate()) SetFilterActive(false);
  if (FilterDropDownMultiCol())
    FFilter->RemoveColumnFilter(column);
  else
    FFilter->Clear();
  const int count = std::min(list ? list->Count() : 0, FFilterValues->Count());
  if (OnFilterCheckClick && itemIndex >= 0 && itemIndex < count)
    OnFilterCheckClick(this, column, itemIndex, list->Checked(itemIndex), list);
  bool all = true;
  for (int i = 0; i < count; ++i) all = all && list->Checked(i);
  if (all) {
    // Every value ticked is no condition on this column; the other columns' conditions still
    // hold, so the filter comes back on for them.
    if (AutoFilterUpdate() && FFilter->Count() > 0) SetFilterActive(true);
  } else {
    String text;
    bool first = true;
    for (int i = 0; i < count; ++i) {
      if (!list->Checked(i)) continue;
      const String entry = FFilterValues->Strings(i);
      String value = EntryValue(entry);
      if (value == FilterDropDownClear()) value.clear();
      if (OnFilterCheck) OnFilterCheck(this, column, i, EntryName(entry), value, list);
      if (!first) text += u"|";
      text += value;
      first = false;
    }
    TFilterData* condition = FFilter->Add();
    condition->SetColumn(column);
    condition->SetCondition(text);
    SetFilterActive(true);
  }
  if (list) list->Invalidate();
}

// --- Showing and closing the lists ------------------------------------------------------------------

TDropList* TZozIvozedOrer::FilterDropList() {
  if (!FFilterDropList) {
    FFilterDropList = new TDropList(this);
    FFilterDropList->SetVisible(false);
    FFilterDropList->SetBounds(0, 0, 0, 0);
    FFilterDropList->SetParent(this);
  }
  return FFilterDropList;
}

TDropCheckList* TZozIvozedOrer::FilterCheckList() {
  if (!FFilterCheckList) {
    FFilterCheckList = new TDropCheckList(this);
    FFilterCheckList->SetVisible(false);
    FFilterCheckList->SetBounds(0, 0, 0, 0);
    FFilterCheckList->SetParent(this);
  }
  return FFilterCheckList;
}

void TZozIvozedOrer::PlaceFilterList(TCustomListBox* list, int ACol) {
  const TRect cell = CellRect(ACol, FilterDropDownRow());
  int left = cell.Right - 16;
  int width = FFilterDropDown->Width();
  if (FFilterDropDown->AutoSize()) {
    TBitmap measure;
    TCanvas* canvas = measure.Canvas();
    canvas->Font()->Assign(list->Font());
    int widest = 0;
    for (int i = 0; i < list->Count(); ++i)
      widest = std::max(widest, canvas->TextWidth(list->Items()->Strings(i)));
    width = widest + 8 + 2 * GetSystemMetrics(SM_CXVSCROLL);
  }
  if (FFilterDropDown->ColumnWidth()) {
    left = cell.Left;
    width = cell.Width();
  }
  // Kept inside the grid: moved left as far as it reaches out on the right.
  if (left + width > ClientWidth()) left = std::max(0, ClientWidth() - width);
  list->SetBounds(left, cell.Top + 16, width, FFilterDropDown->Height());
}

bool TZozIvozedOrer::ShowFilterDropDown(int ACol) {
  if (ACol < 0 || ACol >= ColCount() || FilterDropDownRow() >= RowCount()) return false;
  const int real = GetRealCol(ACol);
  if (!GetColumnFilter(real, FFilterValues.get())) return false;
  if (FFilterDropList) FFilterDropList->Hide();
  if (FFilterCheckList) FFilterCheckList->Hide();
  FFilterDropDownCol = real;
  TCustomListBox* list = nullptr;
  if (FilterDropDownCheck()) {
    TDropCheckList* checks = FilterCheckList();
    checks->Items()->Clear();
    // A value is ticked when it is one of the "|"-separated parts of a condition of the column.
    std::vector<String> ticked;
    for (int i = 0; i < FFilter->Count(); ++i) {
      TFilterData* condition = FFilter->Items(i);
      if (condition->Column() != real) continue;
      for (String& part : ConditionParts(condition->Condition())) ticked.push_back(std::move(part));
    }
    for (int i = 0; i < FFilterValues->Count(); ++i) {
      const String entry = FFilterValues->Strings(i);
      checks->Items()->Add(EntryName(entry));
      const String value = EntryValue(entry);
      checks->SetChecked(i, std::find(ticked.begin(), ticked.end(), value) != ticked.end());
    }
    list = checks;
  } else {
    TDropList* drop = FilterDropList();
    drop->Items()->Clear();
    for (int i = 0; i < FFilterValues->Count(); ++i)
      drop->Items()->Add(EntryName(FFilterValues->Strings(i)));
    drop->SetItemIndex(-1);
    list = drop;
  }
  list->SetColor(FFilterDropDown->Color());
  list->Font()->Assign(FFilterDropDown->Font());
  PlaceFilterList(list, ACol);
  bool allow = true;
  DoFilterShow(real, allow);
  if (!allow) {
    FFilterDropDownCol = -1;
    return false;
  }
  list->Show();
  list->BringToFront();
  if (list->CanFocus()) list->SetFocus();
  return true;
}

void TZozIvozedOrer::CloseFilterDropDown() {
  const bool open = (FFilterDropList && FFilterDropList->Visible()) ||
                    (FFilterCheckList && FFilterCheckList->Visible());
  if (!open && FFilterDropDownCol < 0) return;
  DoFilterClose(FFilterDropDownCol);
  FFilterDropDownCol = -1;
  if (FFilterDropList) FFilterDropList->Hide();
  if (FFilterCheckList) FFilterCheckList->Hide();
}

// --- The filter edit row's type menu -----------------------------------------------------------------

TCustomImageList* TZozIvozedOrer::FilterImages() {
  if (!FFilterImages) {
    FFilterImages = new TCustomImageList(this);
    FFilterImages->SetSize(16, 16);
    for (const char16_t* name : kFilterIconNames) {
      TBitmap icon;
      icon.LoadFromResourceName(nullptr, name);
      // The icons are drawn on the program's key colour, which the list makes transparent.
      FFilterImages->AddMasked(&icon, clFuchsia);
    }
  }
  return FFilterImages;
}

TPopupMenu* TZozIvozedOrer::FilterTypeMenu() {
  if (!FFilterTypeMenu) {
    FFilterTypeMenu = new TPopupMenu(this);
    FFilterTypeMenu->SetImages(FilterImages());
    for (int t = 0; t < 7; ++t) {
      auto* item = new TMenuItem(FFilterTypeMenu);
      item->SetImageIndex(t);
      item->SetTag(t);
      item->OnClick = [this](TObject* sender) {
        auto* chosen = static_cast<TMenuItem*>(sender);
        FilterEditApply(static_cast<int>(FFilterTypeMenu->Tag()),
                        static_cast<TFilterType>(chosen->Tag()));
      };
      FFilterTypeMenu->Items()->Add(item);
    }
  }
  return FFilterTypeMenu;
}

void TZozIvozedOrer::ShowFilterTypeMenu(int ACol) {
  TPopupMenu* menu = FilterTypeMenu();
  TStringList* names = FFilterEdit->TypeNames();
  for (int t = 0; t < menu->Items()->Count() && t < names->Count(); ++t)
    menu->Items()->Items(t)->SetCaption(names->Strings(t));
  // The filter and the edit cell address real columns.
  menu->SetTag(GetRealCol(ACol));
  const TRect cell = CellRect(ACol, FFilterEdit->Row());
  const TPoint at = ClientToScreen(TPoint{cell.Left, cell.Bottom});
  menu->Popup(at.X, at.Y);
}

int TZozIvozedOrer::FilterTypeOfColumn(int ACol) {
  return static_cast<int>(FFilter->GetColumnFilterType(ACol));
}

// --- The lists ----------------------------------------------------------------------------------------

TDropList::TDropList(TZozIvozedOrer* grid) : TListBox(grid), FGrid(grid) {}

void TDropList::Choose() {
  const int index = ItemIndex();
  Hide();
  FGrid->DoFilterSelect(this, index);
}

void TDropList::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_RETURN) {
    key = 0;
    Choose();
    return;
  }
  if (key == VK_ESCAPE) {
    key = 0;
    FGrid->CloseFilterDropDown();
    return;
  }
  TListBox::KeyDown(key, shift);
}

void TDropList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TListBox::MouseUp(button, shift, x, y);
  if (button == mbLeft && ItemAtPos(TPoint{x, y}, true) >= 0) Choose();
}

namespace {

// A cancel-mode notification closes a value list unless the pointer is over the list.
bool PointerOutside(TControl* list) {
  TPoint cursor;
  if (!GetCursorPos(&cursor)) return true;
  const TPoint local = list->ScreenToClient(cursor);
  return local.X < 0 || local.Y < 0 || local.X >= list->Width() || local.Y >= list->Height();
}

}  // namespace

void TDropList::Dispatch(TMessage& message) {
  if ((message.Msg == WM_CANCELMODE || message.Msg == CM_CANCELMODE) && Visible() &&
      PointerOutside(this))
    FGrid->CloseFilterDropDown();
  TListBox::Dispatch(message);
}

TDropCheckList::TDropCheckList(TZozIvozedOrer* grid) : TCheckListBox(grid), FGrid(grid) {}

void TDropCheckList::ToggleClickCheck(int index) {
  TCheckListBox::ToggleClickCheck(index);
  FGrid->DoFilterCheck(this, index);
}

void TDropCheckList::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_ESCAPE) {
    key = 0;
    FGrid->CloseFilterDropDown();
    return;
  }
  TCheckListBox::KeyDown(key, shift);
}

void TDropCheckList::Dispatch(TMessage& message) {
  if ((message.Msg == WM_CANCELMODE || message.Msg == CM_CANCELMODE) && Visible() &&
      PointerOutside(this))
    FGrid->CloseFilterDropDown();
  TCheckListBox::Dispatch(message);
}
