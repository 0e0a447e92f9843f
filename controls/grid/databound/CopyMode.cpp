// Copy mode (PageMode off): every record is copied into the grid's cells once, check boxes,
// progress bars and pictures built from the field values, so that the string grid's own sort,
// filter and export work on the records. The grid owns the pictures it puts into cells; a cell
// never keeps a picture that was freed.
#include <algorithm>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/gdi/Graphic.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Writes a cell's text when it leaves scope, also when reading a field raised.
class TCellWrite {
 public:
  TCellWrite(TDBAdvGrid* grid, int ACol, int ARow) : FGrid(grid), FCol(ACol), FRow(ARow) {}
  // CopyCell can return early with Text still empty. The cell is then overwritten with an empty
  // string, so no text of an earlier copy stays in it.
  ~TCellWrite() { FGrid->SetGridCell(FCol, FRow, Text); }
  TCellWrite(const TCellWrite&) = delete;
  TCellWrite& operator=(const TCellWrite&) = delete;
  String Text;

 private:
  TDBAdvGrid* FGrid;
  int FCol, FRow;
};

// Goes back to the remembered record on every path.
class TBookmarkReturn {
 public:
  explicit TBookmarkReturn(TDataSet* dataSet) : FDataSet(dataSet) {
    // Bof and Eof both true mean an empty dataset. No bookmark is taken then, and the destructor
    // has nothing to return to or free.
    FHas = !(dataSet->Bof() && dataSet->Eof());
    if (FHas) FBookmark = dataSet->GetBookmark();
  }
  ~TBookmarkReturn() {
    if (!FHas) return;
    try {
      FDataSet->GotoBookmark(FBookmark);
    } catch (...) {
      // A record gone while copying: the dataset stays where the copy left it.
    }
    FDataSet->FreeBookmark(FBookmark);
  }
  TBookmarkReturn(const TBookmarkReturn&) = delete;
  TBookmarkReturn& operator=(const TBookmarkReturn&) = delete;

 private:
  TDataSet* FDataSet;
  TBookmark FBookmark;
  bool FHas = false;
};

}  // namespace

// Column 0 belongs to the record indicator when that is shown and a fixed column exists, so the
// copy starts at 1 then and at 0 otherwise.
int TDBAdvGrid::CopyFirstCol() const { return ShowDBIndicator() && FixedCols() > 0 ? 1 : 0; }

// A picture is recognised by its address among the owned ones, so a picture that the program put
// into a cell itself is not taken for a copied one.
bool TDBAdvGrid::IsCopyPicture(int ACol, int ARow) {
  if (!CellTypeInSet(ACol, ARow, {TCellType::ctPicture})) return false;
  const TCellGraphic* graphic = TZozIvozedOrer::GetCellGraphic(ACol, ARow);
  return graphic && std::any_of(FCopyPictures.begin(), FCopyPictures.end(),
                                [graphic](const std::unique_ptr<TPicture>& owned) {
                                  return owned.get() == graphic->Picture();
                                });
}

void TDBAdvGrid::FreeCopyPictures() {
  if (FCopyPictures.empty()) return;
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < AllColCount(); ++c)
      if (IsCopyPicture(c, r)) RemovePicture(c, r);
  FCopyPictures.clear();
}

void TDBAdvGrid::LoadAllRecords() {
  TDataSet* dataSet = DataSet();
  if (FPageMode || !DataSetActive() || FColumns->Count() == 0) return;
  // This must come before the graphics are removed below: the owned pictures are found through the
  // cell graphics that still point to them.
  FreeCopyPictures();
  const int k = CopyFirstCol();
  // Items and grid columns can differ in number; only columns that have both are filled. With 5
  // items and 3 columns, items 3 and 4 are left out.
  const int columns = std::min(FColumns->Count(), AllColCount());
  // Special content of an earlier copy goes with it: the records may have changed.
  for (int r = FixedRows(); r < RowCount(); ++r)
    for (int c = k; c < columns; ++c) RemoveCellGraphic(c, r);
  // Headers go into the last fixed row, so with two fixed rows they stand in row 1 and row 0 is
  // left alone. An item's own header wins over the field's display name.
  if (FixedRows() > 0) {
    for (int c = k; c < columns; ++c) {
      TDBGridColumnItem* item = FColumns->Items(c);
      TField* field = ColumnField(c);
      String header = item->Header();
      if (header.empty() && field && field->Visible()) header = field->DisplayName();
      SetGridCell(c, FixedRows() - 1, header);
    }
  }
  {
    TControlsDisabled quiet(dataSet);
    // Declared after the controls are disabled and so destroyed first: the dataset is back on its
    // record before its controls are enabled again.
    TBookmarkReturn back(dataSet);
    dataSet->First();
    const int footer = HasFooterRow() ? 1 : 0;
    for (int r = FixedRows(); !dataSet->Eof(); ++r) {
      // Rows are added as records turn up, keeping room for the footer. With one fixed row, a
      // footer and 3 rows, the second record has r = 2, which reaches 3 - 1, so the count becomes
      // 4.
      if (r >= RowCount() - footer) TZozIvozedOrer::SetRowCount(r + 1 + footer);
      for (int c = k; c < columns; ++c) CopyCell(c, r);
      dataSet->Next();
    }
  }
  Invalidate();
}

// The first matching case decides: template, hidden or absent field, picture, other BLOB, Boolean,
// check box, progress bar, image, plain text. An item with several switches set therefore shows
// just the earliest one.
void TDBAdvGrid::CopyCell(int ACol, int ARow) {
  TDBGridColumnItem* item = FColumns->Items(ACol);
  // The text reaches the grid when this leaves scope, after any check box or progress bar has been
  // added to the cell.
  TCellWrite cell(this, ACol, ARow);
  if (!item->HTMLTemplate().empty()) {
    cell.Text = ExpandTemplate(item->HTMLTemplate(), DataSet(), ARow, ACol);
    return;
  }
  TField* field = ColumnField(ACol);
  if (!field || !field->Visible()) return;
  if (field->DataType() == ftGraphic || (field->IsBlob() && item->PictureField())) {
    if (!ShowPictureFields()) {
      cell.Text = u"(GRAPHIC)";
      return;
    }
    // The working picture is shared by all cells. It is emptied first so that a field showing
    // nothing does not get the previous cell's picture.
    FPicture->Assign(nullptr);
    if (field->DataType() == ftBlob && item->PictureField())
      LoadPictureField(field, ACol, ARow);
    else
      LoadGraphicField(field, ACol, ARow);
    auto copy = std::make_unique<TPicture>();
    copy->Assign(FPicture.get());
    AddPicture(ACol, ARow, copy.get(), true, item->PictureStretch, 0, TCellHAlign::haCenter,
               TCellVAlign::vaCenter);
    // The cell was given the bare pointer. Moving the owner into the list keeps the picture's
    // address, which IsCopyPicture compares later.
    FCopyPictures.push_back(std::move(copy));
    return;
  }
  if (field->IsBlob()) {
    cell.Text = ShowMemoFields() ? field->AsString() : String(u"(MEMO)");
    return;
  }
  if (ShowBooleanFields() && field->DataType() == ftBoolean) {
    // Boolean fields are tested against TRUE, not the item's true text. With CheckTrue "Y", a
    // field reading "True" is checked and the cell's text becomes "Y".
    const bool checked = SameText(field->AsString(), u"TRUE");
    AddCheckBox(ACol, ARow, checked, false);
    cell.Text = checked ? item->CheckTrue : item->CheckFalse;
  } else if (item->CheckBoxField()) {
    // Here the item's own true text decides, ignoring case: with CheckTrue "Y", "y" is checked,
    // while "1" or an empty value is not.
    const bool checked = SameText(field->AsString(), item->CheckTrue);
    AddCheckBox(ACol, ARow, checked, false);
    cell.Text = checked ? item->CheckTrue : item->CheckFalse;
  } else if (item->ProgressField()) {
    cell.Text = field->DisplayText();
    AddProgress(ACol, ARow, item->ProgressColor(), item->ProgressTextColor(),
                item->ProgressBKColor(), item->ProgressTextBKColor());
  } else if (item->DataImageField()) {
    cell.Text = field->DisplayText();
    AddImageIdx(ACol, ARow, 0, TCellHAlign::haLeft, TCellVAlign::vaTop);
  } else {
    cell.Text = FieldText(field, item, item->ShowUnicode);
  }
}

// --- Show-switches ----------------------------------------------------------------------------

void TDBAdvGrid::SetShowMemoFields(bool value) {
  if (value == FShowMemoFields) return;
  FShowMemoFields = value;
  // The new value must already be stored, because CopyCell reads it while the records are copied
  // again.
  if (!FPageMode && DataSetActive()) LinkActiveChanged(true);
  Invalidate();
}

void TDBAdvGrid::SetShowBooleanFields(bool value) {
  if (value == FShowBooleanFields) return;
  FShowBooleanFields = value;
  if (!FPageMode && DataSetActive()) {
    // Switching on needs the field values and so a new copy. Switching off takes the states from
    // the check boxes and does not move the dataset.
    if (value) {
      LinkActiveChanged(true);
    } else {
      const int k = CopyFirstCol();
      const int columns = std::min(FColumns->Count(), AllColCount());
      for (int c = k; c < columns; ++c) {
        if (HasCheckBox(c, 0)) RemoveCheckBox(c, 0);
        TField* field = ColumnField(c);
        // Template columns are passed over because CopyCell expands their template and gives them
        // no check box.
        if (!field || field->DataType() != ftBoolean || !FColumns->Items(c)->HTMLTemplate().empty())
          continue;
        for (int r = FixedRows(); r < RowCount() - FixedFooters(); ++r) {
          bool checked = false;
          if (!GetCheckBoxState(c, r, checked)) continue;
          // The state has to be read before this, since it is held by the check box being removed.
          RemoveCheckBox(c, r);
          SetGridCell(c, r, checked ? u"True" : u"False");
        }
      }
    }
  }
  Invalidate();
}

void TDBAdvGrid::SetShowPictureFields(bool value) {
  if (value == FShowPictureFields) return;
  FShowPictureFields = value;
  if (!FPageMode && DataSetActive()) {
    if (value) {
      LinkActiveChanged(true);
    } else {
      const int columns = std::min(FColumns->Count(), AllColCount());
      for (int c = CopyFirstCol(); c < columns; ++c) {
        TField* field = ColumnField(c);
        if (!field || !field->IsBlob() ||
            (field->DataType() != ftGraphic && !FColumns->Items(c)->PictureField()))
          continue;
        for (int r = FixedRows(); r < RowCount() - FixedFooters(); ++r) {
          if (IsCopyPicture(c, r)) RemovePicture(c, r);
          SetGridCell(c, r, u"(GRAPHIC)");
        }
      }
      // The cells are already cleared in the columns above; this also takes owned pictures out of
      // any other cell before freeing them.
      FreeCopyPictures();
    }
  }
  Invalidate();
}

// A column's check-box switch in copy mode: the copied texts become check boxes (checked for the
// item's true text) or the check boxes become the item's true and false texts again.
void TDBAdvGrid::CheckBoxFieldChanged(TDBGridColumnItem* item) {
  if (FPageMode || !DataSetActive()) return;
  const int c = item->Index();
  if (c < CopyFirstCol() || c >= AllColCount()) return;
  for (int r = FixedRows(); r < RowCount() - FixedFooters(); ++r) {
    if (item->CheckBoxField()) {
      // A cell that already has special content, such as a Boolean field's check box, keeps it and
      // its text.
      if (TZozIvozedOrer::GetCellGraphic(c, r)) continue;
      const bool checked = SameText(GetGridCell(c, r), item->CheckTrue);
      AddCheckBox(c, r, checked, false);
      SetGridCell(c, r, String());
    } else {
      bool checked = false;
      if (!GetCheckBoxState(c, r, checked)) continue;
      RemoveCheckBox(c, r);
      // Only the checked state survives the switch. With the texts "Y" and "N", a cell that held
      // "y" comes back as "Y", and one that held "maybe" as "N".
      SetGridCell(c, r, checked ? item->CheckTrue : item->CheckFalse);
    }
  }
  Invalidate();
}
