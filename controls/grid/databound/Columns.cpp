// Column items, their collection, and binding columns to the dataset's fields.
#include <algorithm>

#include "controls/grid/databound/DBAdvGrid.h"
#include "controls/grid/core/UpdateScope.h"
#include "platform/db/DB.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Menus.h"

// --- Column item -------------------------------------------------------------------------------

TDBGridColumnItem::TDBGridColumnItem(TCollection* collection)
    : TCollectionItem(collection),
      FFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FPrintFont(std::make_unique<TFont>()),
      FBorderPen(std::make_unique<TPen>()),
      FPrintBorderPen(std::make_unique<TPen>()),
      FComboItems(std::make_unique<TStringList>()),
      FFilter(std::make_unique<TStringList>()) {
  // The fonts are copied, so a later change of the grid's font does not reach this column. An item
  // without a grid keeps the default fonts and colour.
  if (TDBAdvGrid* grid = Grid()) {
    FFont->Assign(grid->Font());
    FHeaderFont->Assign(grid->Font());
    FPrintFont->Assign(grid->Font());
    FColor = grid->Color();
  }
  FBorderPen->SetWidth(1);
  FBorderPen->SetColor(clSilver);
  FPrintBorderPen->SetWidth(1);
  FPrintBorderPen->SetColor(clBlack);
  // The handlers are set after the assignments above, so building the item triggers no update. The
  // print border pen and the combo items have no handler here: changing them neither updates nor
  // repaints the grid.
  FFont->OnChange = [this](TObject*) { Update(); };
  FHeaderFont->OnChange = [this](TObject*) { Update(); };
  FPrintFont->OnChange = [this](TObject*) { Update(); };
  FBorderPen->OnChange = [this](TObject*) { Update(); };
  FFilter->OnChange = [this](TObject*) { Repaint(); };
}

TDBGridColumnItem::~TDBGridColumnItem() {
  // The handlers hold this item's address. They are taken off before the members are destroyed, so
  // a change during destruction cannot call into a half-destroyed item.
  FFont->OnChange = nullptr;
  FHeaderFont->OnChange = nullptr;
  FPrintFont->OnChange = nullptr;
  FBorderPen->OnChange = nullptr;
  FFilter->OnChange = nullptr;
}

// The cast is unchecked: an item may live only in a TDBGridColumnCollection. An item with no
// collection has no grid, which is why the setters test the result for null.
TDBAdvGrid* TDBGridColumnItem::Grid() const {
  auto* columns = static_cast<TDBGridColumnCollection*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

// Goes through the collection, whose Update may also change the grid's column count and is
// silenced by FNoRecursiveUpdate. Repaint goes straight to the grid and just redraws.
void TDBGridColumnItem::Update() { Changed(false); }

void TDBGridColumnItem::Repaint() {
  if (TDBAdvGrid* grid = Grid()) grid->Invalidate();
}

String TDBGridColumnItem::DisplayName() const {
  if (!FFieldName.empty()) return FFieldName;
  return u"Column " + IntToStr(Index());
}

void TDBGridColumnItem::SetField(TField* value) {
  // A field being destroyed binds as none.
  if (value && value->ComponentState().Contains(csDestroying)) value = nullptr;
  // Binding to null keeps the field name, so the column can be bound again by name later. A real
  // field replaces the name with its full name and is asked to tell the grid when it is destroyed.
  FField = value;
  if (value) {
    FFieldName = value->FullName();
    if (TDBAdvGrid* grid = Grid()) value->FreeNotification(grid);
  }
  Update();
}

void TDBGridColumnItem::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  TCustomImageList* old = FImages;
  FImages = value;
  // The grid drops its link to the old list and asks to be told when the new one is destroyed.
  // Without that, FImages could outlive the list it points to.
  if (TDBAdvGrid* grid = Grid()) grid->ColumnComponentChanged(old, value);
  Repaint();
}

void TDBGridColumnItem::SetColumnPopup(TPopupMenu* value) {
  if (value == FColumnPopup) return;
  TPopupMenu* old = FColumnPopup;
  FColumnPopup = value;
  if (TDBAdvGrid* grid = Grid()) grid->ColumnComponentChanged(old, value);
}

void TDBGridColumnItem::SetFieldName(const String& value) {
  TDBAdvGrid* grid = Grid();
  TField* field = nullptr;
  // The field is looked up only in an open dataset and not while the form loads. Otherwise, or
  // when the name is unknown, the column keeps the name with no field bound.
  if (grid && grid->DataSet() && grid->DataSet()->Active() &&
      !grid->ComponentState().Contains(csLoading) && !value.empty())
    field = grid->DataSet()->FindField(value);
  FFieldName = value;
  SetField(field);
  // SetField writes the field's full name over the given one, so the name is set again. The first
  // assignment is still needed: the update inside SetField already sees the new name.
  FFieldName = value;
}

void TDBGridColumnItem::SetHeader(const String& value) {
  FHeader = value;
  TDBAdvGrid* grid = Grid();
  if (!grid) return;
  // In page mode the header is not written to a cell and a repaint is enough. Otherwise it goes to
  // row 0 of the item's own column, provided the grid already has that column.
  if (grid->PageMode()) {
    grid->Invalidate();
  } else if (Index() < grid->AllColCount()) {
    grid->SetGridCell(Index(), 0, value);
  }
}

int TDBGridColumnItem::Width() const {
  TDBAdvGrid* grid = Grid();
  // The grid's width counts as long as it has the column; the stored one answers for an item with
  // no grid or no column yet. The cast is there because the grid's getter is not const.
  if (grid && Index() < grid->AllColCount()) return const_cast<TDBAdvGrid*>(grid)->GetAllColWidths(Index());
  return FStoredWidth;
}

void TDBGridColumnItem::SetWidth(int value) {
  // Stored before the grid is checked, so a width set too early is still what Width() returns.
  FStoredWidth = value;
  TDBAdvGrid* grid = Grid();
  if (!grid || Index() >= grid->AllColCount()) return;
  grid->SetAllColWidths(Index(), value);
  // The flag is only raised here. Giving the column a width again does not lower it;
  // UpdateZeroWidthFlag works it out anew over all columns.
  if (value == 0 && grid->DataSet()) grid->FFlags.HasZeroWidthColumn = true;
}

void TDBGridColumnItem::SetAlignment(TAlignment value) {
  FAlignment = value;
  Update();
}

void TDBGridColumnItem::SetHeaderAlignment(TAlignment value) {
  FHeaderAlignment = value;
  Update();
}

void TDBGridColumnItem::SetColor(TColor value) {
  FColor = value;
  Update();
}

void TDBGridColumnItem::SetEditor(TEditorType value) {
  // Only a change to or from the data check box repaints the grid; a switch between two other
  // editors does not.
  const bool repaint = (value == TEditorType::edDataCheckBox) != (FEditor == TEditorType::edDataCheckBox);
  FEditor = value;
  if (repaint) Repaint();
}

void TDBGridColumnItem::SetBorders(TCellBorders value) {
  FBorders = value;
  Update();
}

void TDBGridColumnItem::SetProgressColor(TColor value) {
  FProgressColor = value;
  Update();
}

void TDBGridColumnItem::SetProgressBKColor(TColor value) {
  FProgressBKColor = value;
  Update();
}

void TDBGridColumnItem::SetProgressTextColor(TColor value) {
  FProgressTextColor = value;
  Update();
}

void TDBGridColumnItem::SetProgressTextBKColor(TColor value) {
  FProgressTextBKColor = value;
  Update();
}

void TDBGridColumnItem::SetFixed(bool value) {
  FFixed = value;
  Update();
}

void TDBGridColumnItem::SetPassword(bool value) {
  FPassword = value;
  Update();
}

void TDBGridColumnItem::SetShowBands(bool value) {
  FShowBands = value;
  Update();
}

void TDBGridColumnItem::SetFloatFormat(const String& value) {
  FFloatFormat = value;
  Repaint();
}

// The three kinds of special content exclude each other; a refused switch changes nothing.
void TDBGridColumnItem::SetCheckBoxField(bool value) {
  if (value && (FPictureField || FProgressField))
    throw Exception(u"Can not assign true when PictureField or ProgressField is also true.");
  // Setting the same value again stops here, so the grid's CheckBoxFieldChanged runs on real
  // changes only.
  if (FCheckBoxField == value) return;
  FCheckBoxField = value;
  if (TDBAdvGrid* grid = Grid()) grid->CheckBoxFieldChanged(this);
  Repaint();
}

void TDBGridColumnItem::SetPictureField(bool value) {
  if (value && (FCheckBoxField || FProgressField))
    throw Exception(u"Can not assign true when CheckBoxField or ProgressField is also true.");
  FPictureField = value;
  Repaint();
}

void TDBGridColumnItem::SetProgressField(bool value) {
  if (value && (FCheckBoxField || FPictureField))
    throw Exception(u"Can not assign true when CheckBoxField or PictureField is also true.");
  FProgressField = value;
  Repaint();
}

void TDBGridColumnItem::SetDataImageField(bool value) {
  FDataImageField = value;
  Update();
}

void TDBGridColumnItem::SetHTMLTemplate(const String& value) {
  FHTMLTemplate = value;
  Update();
}

void TDBGridColumnItem::SetIndex(int value) {
  TDBAdvGrid* grid = Grid();
  const int old = Index();
  // At design time the two positions swap widths before the item moves, so the moved column keeps
  // its own: with widths 40 and 60, moving column 0 to 1 leaves 60 and 40. Both indexes must lie
  // inside the grid, or no width is touched.
  if (grid && grid->ComponentState().Contains(csDesigning) && old != value &&
      std::max(old, value) < grid->AllColCount()) {
    const int w = grid->GetAllColWidths(old);
    grid->SetAllColWidths(old, grid->GetAllColWidths(value));
    grid->SetAllColWidths(value, w);
  }
  TCollectionItem::SetIndex(value);
}

void TDBGridColumnItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TDBGridColumnItem*>(source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  // The name goes through its setter, so the field is looked up in this grid's dataset; the other
  // column's field pointer is not taken over. Most of the rest is copied straight into the fields,
  // with one Update at the end.
  SetFieldName(other->FFieldName);
  FHeader = other->FHeader;
  SetWidth(other->Width());
  FAlignment = other->FAlignment;
  FHeaderAlignment = other->FHeaderAlignment;
  FFont->Assign(other->FFont.get());
  FHeaderFont->Assign(other->FHeaderFont.get());
  FPrintFont->Assign(other->FPrintFont.get());
  FColor = other->FColor;
  PrintColor = other->PrintColor;
  FBorders = other->FBorders;
  FBorderPen->Assign(other->FBorderPen.get());
  PrintBorders = other->PrintBorders;
  FPrintBorderPen->Assign(other->FPrintBorderPen.get());
  FEditor = other->FEditor;
  EditMask = other->EditMask;
  EditLength = other->EditLength;
  EditLink = other->EditLink;
  FComboItems->Assign(other->FComboItems.get());
  UseComboObjectValue = other->UseComboObjectValue;
  UseLookupEditor = other->UseLookupEditor;
  SpinMin = other->SpinMin;
  SpinMax = other->SpinMax;
  SpinStep = other->SpinStep;
  ReadOnly = other->ReadOnly;
  FFixed = other->FFixed;
  FPassword = other->FPassword;
  FShowBands = other->FShowBands;
  ShowUnicode = other->ShowUnicode;
  FFloatFormat = other->FFloatFormat;
  SortStyle = other->SortStyle;
  SortPrefix = other->SortPrefix;
  SortSuffix = other->SortSuffix;
  CheckTrue = other->CheckTrue;
  CheckFalse = other->CheckFalse;
  // Copied without the setters, which would raise halfway: a picture column that takes over a
  // check box column still has its picture flag set at this point. The source keeps to one kind at
  // most, so the result does too.
  FCheckBoxField = other->FCheckBoxField;
  FPictureField = other->FPictureField;
  FProgressField = other->FProgressField;
  FDataImageField = other->FDataImageField;
  PictureStretch = other->PictureStretch;
  FProgressColor = other->FProgressColor;
  FProgressBKColor = other->FProgressBKColor;
  FProgressTextColor = other->FProgressTextColor;
  FProgressTextBKColor = other->FProgressTextBKColor;
  FHTMLTemplate = other->FHTMLTemplate;
  // Images and popup menu need their setters, so that this grid moves its destruction notice from
  // the old component to the new one.
  SetImages(other->FImages);
  FFilter->Assign(other->FFilter.get());
  FilterCaseSensitive = other->FilterCaseSensitive;
  MinSize = other->MinSize;
  MaxSize = other->MaxSize;
  AutoMinSize = other->AutoMinSize;
  AutoMaxSize = other->AutoMaxSize;
  SetColumnPopup(other->FColumnPopup);
  ColumnPopupType = other->ColumnPopupType;
  Name = other->Name;
  Tag = other->Tag;
  FDefaultIndex = other->FDefaultIndex;
  Update();
}

// --- Collection --------------------------------------------------------------------------------

TDBGridColumnCollection::TDBGridColumnCollection(TDBAdvGrid* grid)
    : TCollection(TCollectionItemClass::Of<TDBGridColumnItem>()), FGrid(grid) {}

TPersistent* TDBGridColumnCollection::GetOwner() { return FGrid; }

// A new column takes over the looks and editing settings of the one before it, while colour and
// font come from the grid. Field name, header, images and the special content flags are not
// copied. The very first column has no predecessor and stays as constructed.
TDBGridColumnItem* TDBGridColumnCollection::AddColumn() {
  auto* item = static_cast<TDBGridColumnItem*>(Add());
  if (Count() < 2) return item;
  const TDBGridColumnItem* prev = Items(Count() - 2);
  // The assignments below fire the change handlers, and those reach the collection's Update.
  // Unguarded, it could set the grid's column count and so come back into adding columns while
  // this item is half filled.
  TFlagGuard quiet(FNoRecursiveUpdate);
  item->FAlignment = prev->FAlignment;
  item->FBorderPen->Assign(prev->FBorderPen.get());
  item->FBorders = prev->FBorders;
  item->CheckFalse = prev->CheckFalse;
  item->CheckTrue = prev->CheckTrue;
  item->FComboItems->Assign(prev->FComboItems.get());
  item->EditLength = prev->EditLength;
  item->EditLink = prev->EditLink;
  item->EditMask = prev->EditMask;
  item->FEditor = prev->FEditor;
  item->FFixed = prev->FFixed;
  item->FHeaderFont->Assign(prev->FHeaderFont.get());
  item->FHeaderAlignment = prev->FHeaderAlignment;
  item->FPassword = prev->FPassword;
  item->FPrintBorderPen->Assign(prev->FPrintBorderPen.get());
  item->PrintBorders = prev->PrintBorders;
  item->PrintColor = prev->PrintColor;
  item->FPrintFont->Assign(prev->FPrintFont.get());
  item->ReadOnly = prev->ReadOnly;
  item->SortPrefix = prev->SortPrefix;
  item->SortStyle = prev->SortStyle;
  item->SortSuffix = prev->SortSuffix;
  item->SpinMax = prev->SpinMax;
  item->SpinMin = prev->SpinMin;
  item->SpinStep = prev->SpinStep;
  item->SetColumnPopup(prev->FColumnPopup);
  // Written to the field and not through SetWidth, which would resize the grid's column at once.
  item->FStoredWidth = prev->FStoredWidth;
  item->FShowBands = prev->FShowBands;
  item->MinSize = prev->MinSize;
  item->MaxSize = prev->MaxSize;
  item->AutoMinSize = prev->AutoMinSize;
  item->AutoMaxSize = prev->AutoMaxSize;
  item->FFilter->Assign(prev->FFilter.get());
  item->FilterCaseSensitive = prev->FilterCaseSensitive;
  item->FDefaultIndex = prev->FDefaultIndex;
  item->FFloatFormat = prev->FFloatFormat;
  item->FHTMLTemplate = prev->FHTMLTemplate;
  item->FColor = FGrid->Color();
  item->FFont->Assign(FGrid->Font());
  return item;
}

TDBGridColumnItem* TDBGridColumnCollection::InsertColumn(int index) {
  return static_cast<TDBGridColumnItem*>(Insert(index));
}

void TDBGridColumnCollection::Update(TCollectionItem* item) {
  TCollection::Update(item);
  // The guard flag is set wherever the grid and the items are being matched on purpose; reacting
  // then would start the matching again from inside.
  if (FNoRecursiveUpdate || !FGrid) return;
  // Items exist for hidden columns too, the grid's count leaves them out: 8 items with 2 hidden
  // make 6 columns. The count is applied only if at least one column remains beside the fixed
  // ones.
  const int count = Count() - FGrid->GetHiddenColCount();
  if (count != FGrid->ColCount() && count > FGrid->FixedCols()) FGrid->SetColCount(count);
  FGrid->Invalidate();
}

void TDBGridColumnCollection::Notify(TCollectionItem* item, TCollectionNotification action) {
  TCollection::Notify(item, action);
  if (FNoRecursiveUpdate || !FGrid) return;
  // Hidden columns are brought back before an item leaves, so that items and grid columns match
  // one to one while it goes. Removals under the guard flag skip this.
  if (action == cnExtracting || action == cnDeleting) FGrid->UnHideColumnsAll();
}

void TDBGridColumnCollection::ResetDefaultIndexes() {
  {
    TFlagGuard quiet(FNoRecursiveUpdate);
    // Items and columns are matched first, so that each column gets a number. The present order
    // becomes the one that RestoreColumnOrder goes back to.
    FGrid->SyncColumnItems();
  }
  for (int i = 0; i < Count(); ++i) Items(i)->FDefaultIndex = i;
}

// Moves columns to the left until none stands to the right of its default index. With the defaults
// in the order 2, 0, 1, the first move gives 0, 2, 1 and the second 0, 1, 2; a last pass finds
// nothing to do. It relies on the distinct numbers that ResetDefaultIndexes writes.
void TDBGridColumnCollection::RestoreColumnOrder() {
  for (bool moved = true; moved;) {
    moved = false;
    for (int i = 0; i < Count(); ++i) {
      TDBGridColumnItem* item = Items(i);
      if (item->FDefaultIndex < i) {
        FGrid->MoveColumn(i, item->FDefaultIndex);
        moved = true;
      }
    }
  }
}

// One named column is enough: BindColumnsAtOpen then treats the whole grid as bound by name.
bool TDBGridColumnCollection::HasFieldNames() const {
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->FieldName().empty()) return true;
  return false;
}

// --- The grid's columns ------------------------------------------------------------------------

std::unique_ptr<TDBGridColumnCollection> TDBAdvGrid::CreateColumns() {
  return std::make_unique<TDBGridColumnCollection>(this);
}

void TDBAdvGrid::SetColumns(TDBGridColumnCollection* value) { FColumns->Assign(value); }

TDBGridColumnItem* TDBAdvGrid::ColumnItem(int ACol) const {
  // Also answers null while there is no collection yet. Callers pass any column number and test
  // the result instead of the range.
  if (!FColumns || ACol < 0 || ACol >= FColumns->Count()) return nullptr;
  return FColumns->Items(ACol);
}

TDBGridColumnItem* TDBAdvGrid::LookItem(int ACol) const {
  const int grouped = GroupColumn();
  // The grouped column is not among the grid's columns but keeps its item, so from there on the
  // items are one further. With column 2 grouped, column 1 uses item 1 and column 2 uses item 3.
  return ColumnItem(grouped >= 0 && ACol >= grouped ? ACol + 1 : ACol);
}

void TDBAdvGrid::SyncColumnItems() {
  if (!FColumns) return;
  TFlagGuard quiet(FColumns->FNoRecursiveUpdate);
  // Items are added and dropped at the end only. Whoever takes a column out of the middle must
  // delete its item first, or the last column's settings are lost in its place.
  const int wanted = ColCount() + GetHiddenColCount();
  while (FColumns->Count() < wanted) FColumns->AddColumn();
  while (FColumns->Count() > wanted) FColumns->Delete(FColumns->Count() - 1);
}

void TDBAdvGrid::SetColCount(int value) {
  // The base goes first, because SyncColumnItems reads the new count from the grid.
  TZozIvozedOrer::SetColCount(value);
  SyncColumnItems();
}

void TDBAdvGrid::SetFixedRows(int value) {
  if (value == FixedRows()) return;
  // Fixed rows must leave at least one normal row. At design time, without an open dataset, the
  // row count is raised to make room: 3 fixed rows in a grid of 3 rows give 4 rows.
  if (ComponentState().Contains(csDesigning) && !DataSetActive() && value >= RowCount())
    TZozIvozedOrer::SetRowCount(value + 1);
  // Zero and negative values are not passed on, so the fixed rows stay as they are.
  if (value > 0) TZozIvozedOrer::SetFixedRows(value);
  if (DataSetActive()) LinkActiveChanged(true);
}

int TDBAdvGrid::CountVisibleFields() {
  TDataSet* dataSet = DataSet();
  int count = 0;
  for (int i = 0; dataSet && i < dataSet->Fields()->Count(); ++i)
    if (dataSet->Fields()->Fields(i)->Visible()) ++count;
  return count;
}

// Named columns look their field up by name. Otherwise the column's place counts among the visible
// fields only, and the result is an index among all fields; -1 means no field.
int TDBAdvGrid::ColumnFieldIndex(int ACol) {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return -1;
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (FFlags.NamedColumns) {
    if (!item || item->FieldName().empty()) return -1;
    TField* field = dataSet->FindField(item->FieldName());
    return field ? field->Index() : -1;
  }
  // The indicator takes the first fixed column and shifts the rest by one. With it, column 3 wants
  // visible field number 2; if field 1 of four is hidden, the visible ones are 0, 2 and 3, so the
  // result is 3.
  const int wanted = ACol - (ShowDBIndicator() && FixedCols() > 0 ? 1 : 0);
  if (wanted < 0) return -1;
  for (int i = 0, seen = 0; i < dataSet->Fields()->Count(); ++i) {
    if (!dataSet->Fields()->Fields(i)->Visible()) continue;
    if (seen++ == wanted) return i;
  }
  return -1;
}

TField* TDBAdvGrid::ColumnField(int ACol) {
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active()) return nullptr;
  TDBGridColumnItem* item = ColumnItem(ACol);
  // A column with an HTML template has no single field, so it answers null even when a name is
  // set.
  if (!item || !item->HTMLTemplate().empty()) return nullptr;
  if (FFlags.NamedColumns) {
    if (item->FieldName().empty()) return nullptr;
    return dataSet->FieldList()->Find(item->FieldName());
  }
  if (IndicatorColumn(ACol)) return nullptr;
  // A paint never raises: an unknown name shows an empty column.
  if (!item->FieldName().empty()) return dataSet->FindField(item->FieldName());
  // Reached by columns without a name in a grid that is not bound by name: these are matched by
  // their place among the visible fields.
  const int index = ColumnFieldIndex(ACol);
  return index < 0 ? nullptr : dataSet->Fields()->Fields(index);
}

// Measures with the column's own font, which stays set on the canvas afterwards. A zero 7 pixels
// wide and a display width of 20 give 7 * 20 + 4 = 144.
int TDBAdvGrid::FieldColumnWidth(TDBGridColumnItem* item, TField* field) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(item->Font());
  const int zero = canvas->TextWidth(u"0");
  const int width = zero * field->DisplayWidth() + 4;
  // A field that would fill the whole client area gets the default width, so that other columns
  // stay in view.
  return width >= ClientWidth() ? DefaultColWidth() : width;
}

void TDBAdvGrid::TakeFieldLooks(TDBGridColumnItem* item, TField* field) {
  // SetWidth and the direct writes are kept from setting off the collection's Update for each
  // column; callers settle the grid themselves.
  TFlagGuard quiet(FColumns->FNoRecursiveUpdate);
  item->FAlignment = field->Alignment();
  item->EditMask = field->EditMask();
  if (UseDBFieldWidths && field->DisplayWidth() > 0) item->SetWidth(FieldColumnWidth(item, field));
  // The length limit applies to text fields; 0 is stored for all other types.
  item->EditLength = field->DataType() == ftString || field->DataType() == ftWideString ? field->Size() : 0;
}

void TDBAdvGrid::BindColumnsAtOpen() {
  TDataSet* dataSet = DataSet();
  // Decided before any name is filled in, so the names that the last loop writes do not turn this
  // into a grid bound by name during the same opening.
  FFlags.NamedColumns = FColumns->HasFieldNames();
  if (FFlags.NamedColumns && AutoRemoveColumns) {
    // Removing a column shifts the indexes behind it and may resize the collection, so the search
    // starts again from the first column after each removal. It ends with a pass that removes
    // nothing.
    for (bool removed = true; removed;) {
      removed = false;
      for (int i = 0; i < FColumns->Count(); ++i) {
        TDBGridColumnItem* item = FColumns->Items(i);
        if (item->FieldName().empty() || dataSet->FindField(item->FieldName())) continue;
        item->FFieldName.clear();
        item->FHeader.clear();
        RemoveColumnAt(i);
        removed = true;
        break;
      }
    }
  }
  // Remembered for RebindColumns, which compares it with a fresh count to see whether there is
  // work.
  FFlags.VisibleFieldCount = CountVisibleFields();
  if (!FFlags.NamedColumns && AutoCreateColumns) {
    // Hidden columns keep their items but are not part of the grid's count: 1 fixed column, 6
    // visible fields and 2 hidden columns give 5. At least one column remains, and a negative
    // result leaves the grid alone.
    const int cols = FixedCols() + FFlags.VisibleFieldCount - GetHiddenColCount();
    if (cols >= 0) SetColCount(std::max(cols, 1));
  }
  if (FFlags.NamedColumns) return;
  for (int i = 0; i < FColumns->Count(); ++i) {
    if (IndicatorColumn(i)) continue;
    TDBGridColumnItem* item = FColumns->Items(i);
    if (!item->FieldName().empty()) continue;
    const int index = ColumnFieldIndex(i);
    if (index < 0) continue;
    TField* field = dataSet->Fields()->Fields(index);
    // With the name filled in, the column finds its field by name from now on and keeps it when
    // columns are moved.
    if (AutoCreateColumns) item->FFieldName = field->FieldName();
    TakeFieldLooks(item, field);
  }
}

void TDBAdvGrid::RebindColumns() {
  const int visible = CountVisibleFields();
  // The number of visible fields is the signal. As long as it is the same, names, widths and looks
  // stay untouched.
  if (visible == FFlags.VisibleFieldCount) return;
  FFlags.VisibleFieldCount = visible;
  TDataSet* dataSet = DataSet();
  if (!FFlags.NamedColumns) {
    const int cols = FixedCols() + visible - GetHiddenColCount();
    if (cols >= 0) SetColCount(std::max(cols, 1));
    // The old names belong to the earlier set of fields. Cleared, they let the loop below match
    // each column again by its place.
    for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->FFieldName.clear();
  }
  for (int i = 0; i < FColumns->Count(); ++i) {
    if (IndicatorColumn(i)) continue;
    TDBGridColumnItem* item = FColumns->Items(i);
    TField* field = nullptr;
    if (!item->FieldName().empty()) {
      field = dataSet->FindField(item->FieldName());
    } else if (!FFlags.NamedColumns) {
      // This counts fields and ignores the items' names, so writing names during the loop does not
      // disturb the columns still to come.
      const int index = ColumnFieldIndex(i);
      if (index >= 0) field = dataSet->Fields()->Fields(index);
    }
    if (!field) continue;
    if (item->FieldName().empty() && !FFlags.NamedColumns) item->FFieldName = field->FieldName();
    TakeFieldLooks(item, field);
  }
  Invalidate();
}

void TDBAdvGrid::RemoveAllColumns(bool ask) {
  if (!AutoRemoveColumns) return;
  // A grid without named columns is cleared whatever the caller passed; with named ones, the
  // caller has to ask for it.
  if (!FColumns->HasFieldNames()) ask = true;
  if (!ask || ComponentState().Contains(csLoading)) return;
  // Two columns are kept. The count is reduced first, so the loop below clears the names of just
  // the items that remain.
  SetColCount(2);
  for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->FFieldName.clear();
}

void TDBAdvGrid::RemoveColumnAt(int ACol) {
  {
    // Under the guard, deleting the item neither brings hidden columns back nor resizes the grid.
    // The item must go before the grid's column: matched the other way round, SyncColumnItems
    // would drop the last item instead of this one.
    TFlagGuard quiet(FColumns->FNoRecursiveUpdate);
    FColumns->Delete(ACol);
  }
  RemoveCols(ACol, 1);
  SyncColumnItems();
}

void TDBAdvGrid::ColumnComponentChanged(TComponent* old, TComponent* now) {
  ReleaseComponentLink(old);
  if (now) now->FreeNotification(this);
}

void TDBAdvGrid::UpdateZeroWidthFlag() {
  // Starts from false, so this is where the flag can fall back after a column has got its width
  // again; SetWidth can only raise it.
  FFlags.HasZeroWidthColumn = false;
  for (int c = 0; c < AllColCount(); ++c)
    if (GetAllColWidths(c) == 0) FFlags.HasZeroWidthColumn = true;
}

void TDBAdvGrid::ColWidthsChanged() {
  TZozIvozedOrer::ColWidthsChanged();
  if (!FColumns) return;
  // Keeps the stored widths equal to the grid's, so that an item still knows its width when the
  // grid no longer has its column.
  for (int c = 0; c < FColumns->Count() && c < AllColCount(); ++c)
    FColumns->Items(c)->FStoredWidth = GetAllColWidths(c);
}

void TDBAdvGrid::UpdateColSize(int ACol, int& width) {
  if (TDBGridColumnItem* item = ColumnItem(ACol)) {
    // A limit of 0 means none. The maximum is applied last and wins when the two conflict: with a
    // minimum of 100 and a maximum of 50, a width of 70 becomes 100 and then 50.
    if (item->MinSize > 0 && width < item->MinSize) width = item->MinSize;
    if (item->MaxSize > 0 && width > item->MaxSize) width = item->MaxSize;
  }
  TZozIvozedOrer::UpdateColSize(ACol, width);
}

void TDBAdvGrid::UpdateAutoColSize(int ACol, int& width) {
  if (TDBGridColumnItem* item = ColumnItem(ACol)) {
    // Automatic sizing has limits of its own, so a column may be narrower or wider by hand than it
    // gets here. The order is that of UpdateColSize.
    if (item->AutoMinSize > 0 && width < item->AutoMinSize) width = item->AutoMinSize;
    if (item->AutoMaxSize > 0 && width > item->AutoMaxSize) width = item->AutoMaxSize;
  }
  TZozIvozedOrer::UpdateAutoColSize(ACol, width);
}

void TDBAdvGrid::ColumnHeadersChanged() {
  TStringList* headers = ColumnHeaders();
  for (int i = 0; i < headers->Count() && i < FColumns->Count(); ++i)
    FColumns->Items(i)->SetHeader(headers->Strings(i));
  TZozIvozedOrer::ColumnHeadersChanged();
}

// --- Moving columns and the column popup menu ---------------------------------------------------

namespace {

using DBAdvGrid::TColumnPopupType;

// Lists the left-click types; any other type counts as right-click.
bool LeftClickPopup(TColumnPopupType type) {
  return type == TColumnPopupType::cpFixedCellsLClick ||
         type == TColumnPopupType::cpNormalCellsLClick ||
         type == TColumnPopupType::cpAllCellsLClick;
}

// Tested by exclusion, as in PopupForDataRows, so the types for all cells pass both tests.
bool PopupForFixedRows(TColumnPopupType type) {
  return type != TColumnPopupType::cpNormalCellsRClick &&
         type != TColumnPopupType::cpNormalCellsLClick;
}

bool PopupForDataRows(TColumnPopupType type) {
  return type != TColumnPopupType::cpFixedCellsRClick &&
         type != TColumnPopupType::cpFixedCellsLClick;
}

}  // namespace

// The item of the moved column goes where the column went, the same object with every setting;
// the view stays where it was.
void TDBAdvGrid::ColumnMoved(int fromIndex, int toIndex) {
  {
    // Declared before the update scope and so destroyed after it: the closing EndUpdate still runs
    // while the collection is quiet.
    TFlagGuard quiet(FColumns->FNoRecursiveUpdate);
    TGridUpdateScope update(this);
    SyncColumnItems();
    // Moving the item may scroll the grid, so the top row is noted first and put back before the
    // update bracket closes.
    const int top = TopRow();
    // The grid reports shown columns, the items are ordered by real ones. A move that ends at the
    // same real column leaves the items alone.
    const int from = GetRealCol(fromIndex), to = GetRealCol(toIndex);
    if (from != to && from >= 0 && to >= 0 && from < FColumns->Count() && to < FColumns->Count())
      FColumns->Items(from)->SetIndex(to);
    if (TopRow() != top) SetTopRow(top);
  }
  TZozIvozedOrer::ColumnMoved(fromIndex, toIndex);
}

void TDBAdvGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A click taken by the quick configuration goes no further: neither the grid nor the column's
  // menu sees it.
  if (button == mbLeft && QuickConfigClick(x, y)) return;
  TZozIvozedOrer::MouseDown(button, shift, x, y);
  ColumnPopupClick(button, x, y);
}

// True means that the click belonged to the column's menu, even if the handler took the menu away
// or the row was not one it opens for.
bool TDBAdvGrid::ColumnPopupClick(TMouseButton button, int x, int y) {
  if (button != mbLeft && button != mbRight) return false;
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
  const int real = GetRealCol(col);
  TDBGridColumnItem* item = ColumnItem(real);
  if (!item || !item->ColumnPopup()) return false;
  const TColumnPopupType type = item->ColumnPopupType;
  // The button and the type must agree: a left click needs a left-click type, a right click one of
  // the others.
  if ((button == mbLeft) != LeftClickPopup(type)) return false;
  TPopupMenu* menu = item->ColumnPopup();
  if (OnColumnPopup) OnColumnPopup(this, real, row, menu);
  // The handler may have taken the menu away from the column.
  if (!item->ColumnPopup()) return true;
  const bool fixedRow = row < FixedRows();
  // Footer rows are neither fixed nor data rows. With 10 rows, 1 fixed and 1 footer, rows 1 to 8
  // count as data, and row 9 opens no menu even for the types for all cells.
  const bool dataRow = !fixedRow && row < RowCount() - FixedFooters();
  if ((fixedRow && PopupForFixedRows(type)) || (dataRow && PopupForDataRows(type))) {
    const TRect cell = CellRect(col, row);
    const TPoint at = ClientToScreen(TPoint{cell.Left, cell.Bottom});
    // The menu is read from the column again, because the handler may have replaced it. It opens
    // at the cell's lower left corner, not at the mouse.
    item->ColumnPopup()->Popup(at.X, at.Y);
  }
  return true;
}
