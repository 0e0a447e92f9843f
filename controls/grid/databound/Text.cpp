// Cell text from fields, headers, field templates, and the colours, fonts, alignment, borders and
// number formats that come from the column items. Nothing here raises out of a paint: fields are
// found with FindField, and a field that raises shows an empty cell.
#include "controls/common/AdvUtil.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/Format.h"

using DBAdvGrid::TDataSetType;

// --- A row's record ----------------------------------------------------------------------------

namespace {
// Asks TRecordPosition to read the dataset's current record as it stands, without moving the link.
constexpr int kCurrentRecord = -2;
}

// Points the data link at the record of a slot for as long as this object lives, so field reads in
// that scope give that row's values. Callers must test Has() before reading.
TRecordPosition::TRecordPosition(TDBAdvGrid* grid, int slot) : FLink(grid->DataLink()) {
  if (slot == kCurrentRecord) {
    // While rows are being walked the dataset itself stands on the record, so the row has one even
    // when the link's window counts none.
    FHas = FLink->RecordCount() > 0 || grid->Flags().WalkingRows;
    return;
  }
  // The link raises for a slot outside its window: a row without a record shows nothing.
  if (slot < 0 || slot >= FLink->RecordCount()) return;
  FOld = FLink->ActiveRecord();
  FHas = true;
  // The link already stands there, so nothing is moved and the destructor has nothing to put back.
  if (slot == FOld) return;
  FLink->SetActiveRecord(slot);
  FMoved = true;
}

// Puts the link back on the record it had, also when the scope is left by an exception; otherwise
// a paint would leave the dataset on the last row drawn.
TRecordPosition::~TRecordPosition() {
  if (FMoved) FLink->SetActiveRecord(FOld);
}

// Maps a grid row to a slot in the link's window. A non-sequenced dataset counts from the first
// data row: with 1 fixed row, row 4 is slot 3, or slot 2 while OnEnter holds, when the first data
// row gets -1 and shows nothing.
int TDBAdvGrid::TextSlot(int ARow) {
  if (FFlags.WalkingRows && FWalk.Positioned) return kCurrentRecord;
  TDataSet* dataSet = DataSet();
  if (FDataSetType == TDataSetType::dtNonSequenced)
    return ARow - FixedRows() - (FFlags.NewRecord.OnEnter() ? 1 : 0);
  // Appending at the end: the rows above show their records, none shows below the new one.
  const bool appending = dataSet->State() == dsInsert ? FFlags.InsertingLast
                                                      : dataSet->RecNo() < 0 && FDataLink->Eof();
  if (appending && ARow > Row()) return -1;
  // The grid's current row and the link's active record are the same record, so other rows are
  // offsets from it: active record 3 on row 5 puts row 7 at slot 5.
  return FDataLink->ActiveRecord() + ARow - Row();
}

// Uses the plain offset from the current row, without TextSlot's separate rules for non-sequenced
// datasets and for appending.
int TDBAdvGrid::GraphicSlot(int ARow) {
  if (FFlags.WalkingRows && FWalk.Positioned) return kCurrentRecord;
  return FDataLink->ActiveRecord() + ARow - Row();
}

bool TDBAdvGrid::IsDataCell(int ACol, int ARow) {
  if (ARow < FixedRows() || IndicatorColumn(ACol) || !ColumnItem(ACol)) return false;
  return !(HasFooterRow() && ARow == RowCount() - 1);
}

// --- Text --------------------------------------------------------------------------------------

String TDBAdvGrid::FieldText(TField* field, TDBGridColumnItem* item, bool unicode) {
  // Blobs come first because their content may not be text. Pictures show a marker, memos show one
  // until ShowMemoFields is on, and a shown memo goes through DisplayText only if a handler
  // supplies its text.
  if (field->IsBlob()) {
    if (field->DataType() == ftGraphic || item->PictureField()) return u"(GRAPHIC)";
    if (!ShowMemoFields()) return u"(MEMO)";
    return field->OnGetText ? field->DisplayText() : field->AsString();
  }
  // Text is UTF-16 throughout: a wide field needs no marker form.
  if (field->DataType() == ftWideString && unicode) return field->AsWideString();
  return field->DisplayText();
}

// Takes the first caption that is not empty: the item's header, the stored cell text, the named
// field's label, then the field name. The caller must already have checked that the column has an
// item and that a dataset exists, since the lookup by position uses both unchecked.
String TDBAdvGrid::HeaderText(int ACol, const String& stored) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!item->Header().empty()) return item->Header();
  if (!stored.empty()) return stored;
  TDataSet* dataSet = DataSet();
  if (!item->FieldName().empty()) {
    TField* field = dataSet ? dataSet->FindField(item->FieldName()) : nullptr;
    if (field && !field->DisplayLabel().empty()) return field->DisplayLabel();
    // The name also stands in for a field the dataset does not have, so the column stays
    // recognisable.
    return item->FieldName();
  }
  // With named columns a nameless one stays blank; matching it by position could caption it with
  // another column's field.
  if (FFlags.NamedColumns) return String();
  const int index = ColumnFieldIndex(ACol);
  if (index < 0) return String();
  TField* field = dataSet->Fields()->Fields(index);
  return field->DisplayLabel().empty() ? field->DisplayName() : field->DisplayLabel();
}

// Finds the cell's text from the column item and the row's record, then hands it to the base,
// which can still change it. The tests run from the general to the particular: page mode, an open
// dataset, the header row, then data cells.
void TDBAdvGrid::GetDisplText(int ACol, int ARow, String& value) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!FPageMode || !item || !DataSet()) {
    TZozIvozedOrer::GetDisplText(ACol, ARow, value);
    return;
  }
  // A closed dataset offers no field labels here, so the caption comes from the item alone.
  if (!DataSetActive()) {
    if (ARow == FixedRows() - 1 && !IndicatorColumn(ACol))
      value = item->Header().empty() ? item->FieldName() : item->Header();
    TZozIvozedOrer::GetDisplText(ACol, ARow, value);
    return;
  }
  // Only the lowest fixed row carries captions: with 2 fixed rows that is row 1.
  if (ARow == FixedRows() - 1 && !IndicatorColumn(ACol)) {
    value = HeaderText(ACol, value);
    TZozIvozedOrer::GetDisplText(ACol, ARow, value);
    return;
  }
  if (!IsDataCell(ACol, ARow) || item->PictureField() || item->CheckBoxField()) return;
  // A template takes precedence over the column's own field, which is then not looked up.
  TField* field = item->HTMLTemplate().empty() ? ColumnField(ACol) : nullptr;
  // These fields are shown as check boxes or pictures, so the incoming value is left as it is.
  if (field && ((field->DataType() == ftBoolean && ShowBooleanFields()) ||
                (field->DataType() == ftGraphic && ShowPictureFields())))
    return;
  // Declared outside the try block so that the link stays on this row until the function ends,
  // through the base call as well.
  TRecordPosition position(this, TextSlot(ARow));
  if (!position.Has()) {
    if (FDataSetType == TDataSetType::dtNonSequenced) value.clear();
    return;
  }
  try {
    if (!item->HTMLTemplate().empty()) {
      String htmlTemplate = item->HTMLTemplate();
      // The handler works on a local copy, so a change for one cell does not alter the item's
      // template.
      if (OnGetHTMLTemplate) OnGetHTMLTemplate(this, ACol, ARow, htmlTemplate, DataSet()->Fields());
      value = ExpandTemplate(htmlTemplate, DataSet(), ARow, ACol);
    } else if (field) {
      const bool unicode = item->FieldName().empty() ? ShowUnicode : item->ShowUnicode;
      value = FieldText(field, item, unicode);
      if (!item->FloatFormat().empty() && !field->IsNull()) {
        // Classifies the raw value rather than the display text, so a text field that holds a
        // number is formatted too, and one that holds words is left alone.
        const int kind = AdvUtil::ClassifyNumericText(field->AsString());
        bool isFloat = kind == AdvUtil::nkInteger || kind == AdvUtil::nkDecimal;
        String format;
        // The base may change both the format and isFloat, so both are tested again afterwards.
        // With "%.2f" a value of 3.5 becomes "3.50".
        GetFloatFormat(ACol, ARow, isFloat, format);
        if (isFloat && !format.empty()) value = Format(format, {field->AsFloat()});
      }
    } else {
      value.clear();
    }
  } catch (const Exception&) {
    value.clear();
  }
  TZozIvozedOrer::GetDisplText(ACol, ARow, value);
}

// Replaces each <#NAME> with that field's display text: in "<b><#CITY></b>" the marker opens at 3
// and closes at 9, the 4 characters from 5 give CITY, and "Rome" yields "<b>Rome</b>".
String TDBAdvGrid::ExpandTemplate(const String& text, TDataSet* dataSet, int ARow, int ACol) {
  String result, rest = text;
  for (;;) {
    const size_t open = rest.find(u"<#");
    if (open == String::npos) break;
    const size_t close = rest.find(u'>', open + 2);
    // An unclosed marker is kept as text: the expansion always ends.
    if (close == String::npos) break;
    result += rest.substr(0, open);
    const String name = rest.substr(open + 2, close - open - 2);
    // Only the text after the marker is searched again. Inserted data goes straight to the result,
    // so a marker inside a field's value is not expanded.
    rest = rest.substr(close + 1);
    String data;
    if (TField* field = dataSet ? dataSet->FindField(name) : nullptr) data = field->DisplayText();
    // Runs for unknown names too, with empty data, so a handler can supply values that are not
    // fields.
    if (OnGetHTMLTemplateData) OnGetHTMLTemplateData(this, ACol, ARow, name, data);
    result += data;
  }
  return result + rest;
}

// --- Looks from the column items ---------------------------------------------------------------

namespace {

// With 6 columns, 1 fixed on the left and 1 on the right, columns 1 to 4 qualify.
bool InScrollableColumns(TDBAdvGrid* grid, int ACol) {
  return ACol >= grid->FixedCols() && ACol < grid->ColCount() - grid->FixedRightCols();
}

bool AboveFooters(TDBAdvGrid* grid, int ARow) {
  return ARow < grid->RowCount() - grid->FixedFooters();
}

}  // namespace

// Sets the item's look before the base runs, so whatever the base sets wins. Brush and font may
// each be null.
void TDBAdvGrid::DoGetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                                TFont* AFont) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && InScrollableColumns(this, ACol) && AboveFooters(this, ARow)) {
    if (item->Fixed()) {
      if (ABrush) ABrush->SetColor(FixedColor());
    } else if (ARow >= FixedRows() && !(item->ShowBands() && Bands()->Active())) {
      if (ABrush) ABrush->SetColor(item->Color());
    }
    if (AFont) AFont->Assign(ARow < FixedRows() ? item->HeaderFont() : item->Font());
  }
  TZozIvozedOrer::DoGetCellColor(ACol, ARow, AState, ABrush, AFont);
}

// The page takes the column item's print colour and font where the screen takes its colour and
// fonts; a cell with properties of its own keeps them.
void TDBAdvGrid::GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                                   TFont* AFont) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && !HasCellProperties(ACol, ARow)) {
    if (InScrollableColumns(this, ACol) && AboveFooters(this, ARow)) {
      // Bands keep their colour on paper only if they are also set to print; otherwise the item's
      // print colour applies.
      const bool bandsPrint = item->ShowBands() && Bands()->Active() && Bands()->Print();
      if (item->Fixed()) {
        if (ABrush) ABrush->SetColor(FixedColor());
      } else if (ARow >= FixedRows() && !bandsPrint) {
        if (ABrush) ABrush->SetColor(item->PrintColor);
      }
      // One print font serves header and data rows alike, unlike the screen's two.
      if (AFont) AFont->Assign(item->PrintFont());
    } else if (AFont) {
      AFont->Assign(PrintSettings()->FixedFont());
    }
  }
  TZozIvozedOrer::GetCellPrintColor(ACol, ARow, AState, ABrush, AFont);
}

void TDBAdvGrid::GetCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  if (TDBGridColumnItem* item = LookItem(ACol))
    HAlign = ARow < FixedRows() ? item->HeaderAlignment() : item->Alignment();
  TZozIvozedOrer::GetCellAlignment(ACol, ARow, HAlign, VAlign);
}

void TDBAdvGrid::GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && ARow >= FixedRows() && InScrollableColumns(this, ACol)) {
    // Replaces the incoming borders rather than adding to them.
    borders = item->Borders();
    if (APen) APen->Assign(item->BorderPen());
  }
  TZozIvozedOrer::GetCellBorder(ACol, ARow, APen, borders);
}

void TDBAdvGrid::GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && ARow >= FixedRows() && InScrollableColumns(this, ACol)) {
    borders = item->PrintBorders;
    if (APen) APen->Assign(item->PrintBorderPen());
  }
  TZozIvozedOrer::GetCellPrintBorder(ACol, ARow, APen, borders);
}

// Only ever turns the flag on, so a cell already marked as fixed stays so.
void TDBAdvGrid::IsFixedCell(int ACol, int ARow, bool& isFixed) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && item->Fixed() && ARow >= FixedRows() && InScrollableColumns(this, ACol)) isFixed = true;
  TZozIvozedOrer::IsFixedCell(ACol, ARow, isFixed);
}

void TDBAdvGrid::IsPasswordCell(int ACol, int ARow, bool& isPassword) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && item->Password() && ARow >= FixedRows()) isPassword = true;
  TZozIvozedOrer::IsPasswordCell(ACol, ARow, isPassword);
}

TCustomImageList* TDBAdvGrid::GetCellImages(int ACol, int ARow) {
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (item && item->Images()) return item->Images();
  return TZozIvozedOrer::GetCellImages(ACol, ARow);
}

// Here the base runs first and the item's value replaces its result, the reverse of the colour and
// border methods.
void TDBAdvGrid::GetCheckTrue(int ACol, int ARow, String& value) {
  TZozIvozedOrer::GetCheckTrue(ACol, ARow, value);
  TDBGridColumnItem* item = LookItem(ACol);
  if (item && ARow >= FixedRows() && InScrollableColumns(this, ACol)) value = item->CheckTrue;
}

void TDBAdvGrid::GetCheckFalse(int ACol, int ARow, String& value) {
  TZozIvozedOrer::GetCheckFalse(ACol, ARow, value);
  TDBGridColumnItem* item = LookItem(ACol);
  if (item && ARow >= FixedRows() && InScrollableColumns(this, ACol)) value = item->CheckFalse;
}

// A column with an item formats with the item's FloatFormat, never the grid's (in a grouped
// grid the columns from the grouped one on show the next item).
void TDBAdvGrid::GetFloatFormat(int ACol, int ARow, bool& isFloat, String& floatFormat) {
  if (TDBGridColumnItem* item = LookItem(ACol)) floatFormat = item->FloatFormat();
  TZozIvozedOrer::GetFloatFormat(ACol, ARow, isFloat, floatFormat);
}
