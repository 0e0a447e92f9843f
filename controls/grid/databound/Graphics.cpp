// Special cell content from fields: check boxes, progress bars, image-list cells and pictures
// decoded from BLOBs (databound/Pictures.cpp), and the indicator glyph of the current row. Any
// failure to decode ends in the invalid picture.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/grid/databound/DBAdvGrid.h"
#include "controls/grid/core/FloatingFooter.h"
#include "platform/db/DB.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"

using DBAdvGrid::TDataSetType;

// Decides what a cell shows in place of plain text and paints the current record's mark in the
// first column. GetCellGraphic tries the base grid first and then the column's settings in a fixed
// order, where the first match wins. Its answers are written into the one shared FCellGraphic, and
// pictures into the one shared FPicture, so a result has to be used before the next cell is asked
// for. Branches that depend on a record hold a TRecordPosition while they work. GetCellType gives
// the kind of content without visiting a record, and DrawCell adds the indicator over the finished
// cell.
void TDBAdvGrid::DoInvalidPicture(int ACol, int ARow) {
  FPicture->Assign(FInvalidPicture.get());
  if (OnInvalidPicture) OnInvalidPicture(this, ACol, ARow);
}


void TDBAdvGrid::LoadGraphicField(TField* field, int ACol, int ARow) {
  try {
    auto* blob = dynamic_cast<TBlobField*>(field);
    // Thrown only to reach the handler below, so that a field that is no BLOB ends like one that
    // does not decode.
    if (!blob) throw EInvalidGraphic(u"Invalid image");
    TMemoryStream stream;
    blob->SaveToStream(&stream);
    DBAdvGrid::LoadSignaturePicture(&stream, FPicture.get());
  } catch (const Exception&) {
    DoInvalidPicture(ACol, ARow);
  }
}

TPoint TDBAdvGrid::LoadPictureField(TField* field, int ACol, int ARow) {
  try {
    TMemoryStream stream;
    // A handler replaces the field's own bytes entirely, so the column can show pictures for
    // fields that are no BLOBs. Without a handler such a field leaves the stream empty.
    if (OnFieldToStream) {
      OnFieldToStream(this, ACol, ARow, field, &stream);
    } else if (auto* blob = dynamic_cast<TBlobField*>(field)) {
      blob->SaveToStream(&stream);
    }
    DBAdvGrid::LoadColumnPicture(&stream, FPicture.get());
  } catch (const Exception&) {
    DoInvalidPicture(ACol, ARow);
  }
  // Read after either outcome: when decoding fails, this is the size of what DoInvalidPicture left
  // in FPicture.
  return {FPicture->Width(), FPicture->Height()};
}

// --- Special content ---------------------------------------------------------------------------

void TDBAdvGrid::PlaceGraphic(TDBGridColumnItem* item) {
  TCellGraphic& g = *FCellGraphic;
  switch (VAlignment()) {
    case TVAlignment::vtaTop: g.CellVAlign = TCellVAlign::vaTop; break;
    case TVAlignment::vtaCenter: g.CellVAlign = TCellVAlign::vaCenter; break;
    case TVAlignment::vtaBottom: g.CellVAlign = TCellVAlign::vaBottom; break;
  }
  const TAlignment align = item->Alignment();
  // Any alignment other than right or centre falls to the left.
  g.CellHAlign = align == taRightJustify ? TCellHAlign::haRight
                 : align == taCenter     ? TCellHAlign::haCenter
                                         : TCellHAlign::haLeft;
  g.CellTransparent = ControlLook()->ControlStyle() == AdvGrid::TControlStyle::csFlat;
}

TCellGraphic* TDBAdvGrid::FillPicture(TDBGridColumnItem* item) {
  TCellGraphic& g = *FCellGraphic;
  g.CellType = TCellType::ctPicture;
  // The graphic only points at FPicture; loading the next picture cell changes what an earlier
  // result shows.
  g.CellObject = FPicture.get();
  g.CellHAlign = TCellHAlign::haCenter;
  g.CellVAlign = TCellVAlign::vaCenter;
  g.CellTransparent = true;
  g.CellAngle = static_cast<int>(item->PictureStretch);
  g.StretchMode = item->PictureStretch;
  g.CellIndex = 4;
  return &g;
}

TCellGraphic* TDBAdvGrid::GetCellGraphic(int ACol, int ARow) {
  if (TCellGraphic* own = TZozIvozedOrer::GetCellGraphic(ACol, ARow)) return own;
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!item) return nullptr;
  TCellGraphic& g = *FCellGraphic;
  // Only these three members are reset. The others keep the previous cell's values until a branch
  // writes them, so a new branch must set whatever its cell type uses.
  g.CellObject = std::monostate{};
  g.CellAngle = 0;
  g.CellIndex = 0;
  const bool lastRowFooter = FloatingFooter()->Visible() && ARow == RowCount() - 1;
  // With 10 columns, one fixed on the left and one on the right, this holds for columns 1 to 8.
  const bool scrollable = ACol >= FixedCols() && ACol < ColCount() - FixedRightCols();
  // Tested before the dataset is, so these check boxes appear without an open dataset and outside
  // page mode too.
  if (scrollable && ARow >= FixedRows() && ARow < RowCount() - FixedFooters() &&
      item->Editor() == TEditorType::edDataCheckBox) {
    PlaceGraphic(item);
    g.CellType = TCellType::ctVirtCheckBox;
    return &g;
  }
  if (!FPageMode || !DataSetActive()) return nullptr;
  const bool dataRow = ARow >= FixedRows() && !IndicatorColumn(ACol);
  TField* field = ColumnField(ACol);
  // Boolean fields as check boxes.
  if (dataRow && !lastRowFooter && field && ShowBooleanFields() && field->DataType() == ftBoolean) {
    // The position must outlive the reading of the field, which takes its value from the record
    // stood on. A row without a record gets no graphic.
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    PlaceGraphic(item);
    g.CellType = TCellType::ctCheckBox;
    // A null value, or one that cannot be read, shows as unchecked instead of breaking off the
    // drawing.
    bool checked = false;
    try {
      checked = !field->IsNull() && field->AsBoolean();
    } catch (const Exception&) {
    }
    g.CellBoolean = checked;
    return &g;
  }
  // Only the column's colours are handed over here; no value is read, so no record is visited.
  if (item->ProgressField() && ARow >= FixedRows() && !lastRowFooter) {
    PlaceGraphic(item);
    g.CellType = TCellType::ctProgress;
    g.Color = item->ProgressColor();
    g.Color2 = item->ProgressTextColor();
    g.Color3 = item->ProgressBKColor();
    g.Color4 = item->ProgressTextBKColor();
    g.CellErrFrom = 0;
    g.CellErrLen = 100;
    g.CellBoolean = true;
    return &g;
  }
  if (item->CheckBoxField() && ARow == 0 && MouseActions()->CheckAllCheck()) {
    PlaceGraphic(item);
    // Must follow PlaceGraphic, which has just set the alignment of the data cells; the header has
    // its own.
    const TAlignment align = item->HeaderAlignment();
    g.CellHAlign = align == taRightJustify ? TCellHAlign::haRight
                   : align == taCenter     ? TCellHAlign::haCenter
                                           : TCellHAlign::haLeft;
    g.CellType = TCellType::ctCheckBox;
    g.CellBoolean = false;
    return &g;
  }
  // A visible floating footer alone does not take the check box from the last row; LastRowIsFooter
  // has to agree.
  const bool footerCheck = lastRowFooter && LastRowIsFooter();
  if (item->CheckBoxField() && dataRow && field && !footerCheck) {
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    PlaceGraphic(item);
    g.CellType = TCellType::ctCheckBox;
    String text;
    try {
      text = field->DisplayText();
    } catch (const Exception&) {
    }
    // The base grid gets the text before the comparison, and GetCheckTrue may change the checked
    // value for this one cell. SameText ignores case, so "y" matches a CheckTrue of "Y".
    TZozIvozedOrer::GetDisplText(ACol, ARow, text);
    String checkTrue = item->CheckTrue;
    GetCheckTrue(ACol, ARow, checkTrue);
    g.CellBoolean = SameText(text, checkTrue);
    return &g;
  }
  if (dataRow && !lastRowFooter && field && ShowPictureFields() && field->DataType() == ftGraphic) {
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    LoadGraphicField(field, ACol, ARow);
    return FillPicture(item);
  }
  if (item->PictureField() && dataRow && field) {
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    // Emptied first, so that a load that puts nothing in cannot leave the previous cell's picture
    // showing.
    FPicture->SetGraphic(nullptr);
    LoadPictureField(field, ACol, ARow);
    return FillPicture(item);
  }
  if (item->DataImageField() && dataRow && field &&
      (field->DataType() == ftSmallint || field->DataType() == ftInteger || field->DataType() == ftWord)) {
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    g.CellType = TCellType::ctDataImage;
    g.CellHAlign = TCellHAlign::haCenter;
    g.CellVAlign = TCellVAlign::vaCenter;
    g.CellTransparent = true;
    g.CellAngle = 2;
    g.CellIndex = 0;
    return &g;
  }
  return nullptr;
}

TCellType TDBAdvGrid::GetCellType(int ACol, int ARow) {
  TCellType type = TZozIvozedOrer::GetCellType(ACol, ARow);
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!DataSetActive() || !item) return type;
  TField* field = ColumnField(ACol);
  const bool cells = ACol >= FixedCols() && ARow >= FixedRows();
  // Check boxes override the type the base grid reports, while the two cases below only fill cells
  // it calls empty.
  if (cells && ((field && field->DataType() == ftBoolean && ShowBooleanFields()) || item->CheckBoxField()))
    return TCellType::ctCheckBox;
  if (type == TCellType::ctEmpty && item->DataImageField() && field &&
      (field->DataType() == ftSmallint || field->DataType() == ftInteger))
    return TCellType::ctDataImage;
  if (type == TCellType::ctEmpty && cells && item->Editor() == TEditorType::edDataCheckBox)
    return TCellType::ctDataCheckBox;
  return type;
}

// --- The indicator -----------------------------------------------------------------------------

void TDBAdvGrid::SetShowDBIndicator(bool value) {
  if (value == FShowDBIndicator) return;
  FShowDBIndicator = value;
  Invalidate();
}

void TDBAdvGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // The base grid paints first, as it would otherwise cover the indicator.
  TZozIvozedOrer::DrawCell(ACol, ARow, ARect, AState);
  if (!FPageMode || !DataSetActive() || !ShowDBIndicator() || ACol != 0 || FixedCols() == 0) return;
  if (ARow != Row() || RowCount() <= FixedRows()) return;
  // A RowIndicator image that is not empty takes the place of the drawn glyph.
  if (RowIndicator() && !RowIndicator()->Empty()) return;
  DrawIndicator(ARect);
}

// Needs a dataset, which DrawCell has checked before calling.
void TDBAdvGrid::DrawIndicator(const TRect& rect) {
  const int height = RowHeights(Row()), width = ColWidths(0);
  int y = 1;
  // In a row 22 high the centred glyph starts at 5 and the bottom one at 9.
  if (VAlignment() == TVAlignment::vtaCenter) y = (height - 11) / 2;
  if (VAlignment() == TVAlignment::vtaBottom) y = height - 13;
  const TDBGridColumnItem* item = ColumnItem(0);
  const TAlignment align = item ? item->Alignment() : taLeftJustify;
  int x = 3;
  if (align == taRightJustify) x = width - 10;
  // A column 20 wide gives 7 when centred and 10 when aligned right.
  if (align == taCenter) x = (width - 5) / 2;
  x += rect.Left;
  y += rect.Top;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBlack);
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetWidth(1);
  // Takes offsets from the glyph's corner. LineTo leaves out the end point, so a line from 1 to 9
  // covers 1 to 8.
  auto line = [&](int x0, int y0, int x1, int y1) {
    canvas->MoveTo(x + x0, y + y0);
    canvas->LineTo(x + x1, y + y1);
  };
  switch (DataSet()->State()) {
    case dsEdit:
      // Two strokes side by side with short bars at both ends form a text cursor.
      line(2, 1, 2, 9);
      line(3, 1, 3, 9);
      line(0, 0, 2, 0);
      line(4, 0, 6, 0);
      line(0, 9, 2, 9);
      line(4, 9, 6, 9);
      break;
    case dsInsert:
      // Three crossing strokes form a star.
      line(0, 4, 6, 4);
      line(1, 2, 5, 7);
      line(1, 6, 5, 1);
      break;
    default:
      // A filled triangle pointing right, for browsing and every other state. From corner (3, 5)
      // its points are (3, 5), (3, 15) and (8, 10).
      canvas->Polygon({{x, y}, {x, y + 10}, {x + 5, y + 5}});
      break;
  }
}
