// Special cell content from fields: check boxes, progress bars, image-list cells and pictures
// decoded from BLOBs, and the indicator glyph of the current row. A BLOB is outside input: the
// decoders are bounded by its size, and any failure ends in the invalid picture.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/grid/DBAdvGrid.h"
#include "controls/grid/AdvGridFooter.h"
#include "platform/db/DB.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/Jpeg.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"

using DBAdvGrid::TDataSetType;

namespace {

// Decides what a data-bound cell shows instead of text, loads pictures from fields and draws the
// mark of the current row. GetCellGraphic tests the column's settings and the field type in a
// fixed order and fills one shared cell graphic, while GetCellType gives the matching type.
// Picture cells go through LoadGraphicField or LoadPictureField, which copy the field into a
// stream, hand it to one of the two loaders and turn an exception into the invalid picture. The
// decoded picture is kept in FPicture, which is shared by all cells and overwritten by the next
// load. DrawCell adds the indicator after the inherited drawing.
constexpr int kSignatureMinimum = 44;
// How far past a database OLE header the picture's own signature is looked for.
constexpr int kOleScanLimit = 512;

// Chooses the graphic class from the leading bytes and returns null when none matches. The caller
// must supply at least 44 bytes, since the metafile test reads bytes 40 to 43. An icon is known by
// the 16-bit value 1 at offset 2, so a file starting 00 00 01 00 gives a TIcon.
std::unique_ptr<TGraphic, TObjectFree> GraphicFor(const uint8_t* b, int64_t size) {
  uint32_t first = 0;
  std::memcpy(&first, b, 4);
  uint16_t second = 0;
  std::memcpy(&second, b + 2, 2);
  if (b[0] == 'B' && b[1] == 'M') return std::unique_ptr<TGraphic, TObjectFree>(new TBitmap);
  if (b[0] == 0xFF && b[1] == 0xD8) return std::unique_ptr<TGraphic, TObjectFree>(new TJPEGImage);
  // Metafiles have no graphic class here: they take the invalid-picture path.
  const bool metafile = first == 0x9AC6CDD7u || (first == 1 && size >= 44 && std::memcmp(b + 40, " EMF", 4) == 0);
  if (!metafile && second == 1) return std::unique_ptr<TGraphic, TObjectFree>(new TIcon);
  return nullptr;
}

// An empty graphic is not assigned, so the picture stays as the caller cleared it.
void LoadInto(TPicture* picture, TGraphic* graphic, TStream* stream) {
  graphic->LoadFromStream(stream);
  if (!graphic->Empty()) picture->Assign(graphic);
}

}  // namespace

// The replacement picture is set before the event, so a handler that puts its own picture into the
// grid has the last word.
void TDBAdvGrid::DoInvalidPicture(int ACol, int ARow) {
  FPicture->Assign(FInvalidPicture.get());
  if (OnInvalidPicture) OnInvalidPicture(this, ACol, ARow);
}

namespace DBAdvGrid {

// The strict loader: an empty stream leaves the picture empty without an error, but 1 to 43 bytes,
// or a start that GraphicFor does not know, throws.
void LoadSignaturePicture(TStream* stream, TPicture* picture) {
  picture->SetGraphic(nullptr);
  const int64_t size = stream->Size();
  if (size == 0) return;
  uint8_t head[kSignatureMinimum] = {};
  stream->SetPosition(0);
  if (size < kSignatureMinimum || stream->Read(head, kSignatureMinimum) != kSignatureMinimum)
    throw EInvalidGraphic(u"Invalid image");
  auto graphic = GraphicFor(head, size);
  if (!graphic) throw EInvalidGraphic(u"Invalid image");
  // Reading the header moved the position to 44, and the decoder needs the data from its first
  // byte.
  stream->SetPosition(0);
  graphic->LoadFromStream(stream);
  picture->Assign(graphic.get());
}

// The lenient loader: two bytes or fewer, an unwrapped GIF and an OLE header with no known
// signature after it all leave the picture empty without an error. A GIF found behind an OLE
// header throws instead.
void LoadColumnPicture(TStream* stream, TPicture* picture) {
  picture->SetGraphic(nullptr);
  const int64_t size = stream->Size();
  if (size <= 2) return;
  // The header and the stretch the OLE signature scan may look at, never past the end.
  const int64_t headSize = std::min<int64_t>(size, 2 + kOleScanLimit);
  // Holds at most 514 bytes: a BLOB of 10000 bytes gives 514, one of 100 gives 100.
  std::vector<uint8_t> b(static_cast<size_t>(headSize));
  stream->SetPosition(0);
  stream->ReadBuffer(b.data(), static_cast<int32_t>(headSize));
  stream->SetPosition(0);
  if (b[0] == 0x15 && b[1] == 0x1C) {
    // The first signature found decides, and nothing after it is tried. The bound is i + 1 because
    // each test reads two bytes, so with 514 bytes the last pair looked at is 512 and 513.
    for (int64_t i = 2; i + 1 < headSize; ++i) {
      const bool jpeg = b[i] == 0xFF && b[i + 1] == 0xD8;
      const bool bitmap = b[i] == 'B' && b[i + 1] == 'M';
      const bool gif = b[i] == 'G' && b[i + 1] == 'I';
      if (!jpeg && !bitmap && !gif) continue;
      // No GIF decoder is wanted here: the picture cannot be shown.
      if (gif) throw EInvalidGraphic(u"Invalid image");
      // Decoding starts at the signature itself, since the decoders do not expect the wrapper's
      // bytes in front of it.
      stream->SetPosition(i);
      if (bitmap) {
        TBitmap loaded;
        LoadInto(picture, &loaded, stream);
      } else {
        TJPEGImage loaded;
        LoadInto(picture, &loaded, stream);
      }
      return;
    }
  } else if (b[0] == 'G' && b[1] == 'I') {
    // A GIF without header: shown as nothing.
  } else if (b[0] == 0xFF && b[1] == 0xD8) {
    TJPEGImage loaded;
    LoadInto(picture, &loaded, stream);
  } else {
    TPicture loaded;
    loaded.LoadFromStream(stream);
    if (loaded.Graphic() && !loaded.Graphic()->Empty()) picture->Assign(&loaded);
  }
}

}  // namespace DBAdvGrid

// A field that is not a BLOB, a null one included, fails the cast and ends in the invalid picture
// like undecodable data.
void TDBAdvGrid::LoadGraphicField(TField* field, int ACol, int ARow) {
  try {
    auto* blob = dynamic_cast<TBlobField*>(field);
    if (!blob) throw EInvalidGraphic(u"Invalid image");
    TMemoryStream stream;
    blob->SaveToStream(&stream);
    DBAdvGrid::LoadSignaturePicture(&stream, FPicture.get());
  } catch (const Exception&) {
    DoInvalidPicture(ACol, ARow);
  }
}

// A handler of OnFieldToStream replaces the BLOB reading altogether, so it can supply pictures for
// other field types. Without one, a field that is no BLOB leaves the stream empty and the cell
// without a picture, not with the invalid one. The size returned is that of whatever FPicture
// holds in the end.
TPoint TDBAdvGrid::LoadPictureField(TField* field, int ACol, int ARow) {
  try {
    TMemoryStream stream;
    if (OnFieldToStream) {
      OnFieldToStream(this, ACol, ARow, field, &stream);
    } else if (auto* blob = dynamic_cast<TBlobField*>(field)) {
      blob->SaveToStream(&stream);
    }
    DBAdvGrid::LoadColumnPicture(&stream, FPicture.get());
  } catch (const Exception&) {
    DoInvalidPicture(ACol, ARow);
  }
  return {FPicture->Width(), FPicture->Height()};
}

// --- Special content ---------------------------------------------------------------------------

void TDBAdvGrid::PlaceGraphic(TDBGridColumnItem* item) {
  // Sets only the alignment and the transparency. The caller adds the type and the values that go
  // with it.
  TCellGraphic& g = *FCellGraphic;
  switch (VAlignment()) {
    case TVAlignment::vtaTop: g.CellVAlign = TCellVAlign::vaTop; break;
    case TVAlignment::vtaCenter: g.CellVAlign = TCellVAlign::vaCenter; break;
    case TVAlignment::vtaBottom: g.CellVAlign = TCellVAlign::vaBottom; break;
  }
  const TAlignment align = item->Alignment();
  g.CellHAlign = align == taRightJustify ? TCellHAlign::haRight
                 : align == taCenter     ? TCellHAlign::haCenter
                                         : TCellHAlign::haLeft;
  g.CellTransparent = ControlLook()->ControlStyle() == AdvGrid::TControlStyle::csFlat;
}

// The graphic only borrows FPicture, so OwnsObject must stay false or the grid's picture would be
// released with a cell. Picture cells are centred whatever the column's alignment says.
TCellGraphic* TDBAdvGrid::FillPicture(TDBGridColumnItem* item) {
  TCellGraphic& g = *FCellGraphic;
  g.CellType = TCellType::ctPicture;
  g.CellObject = FPicture.get();
  g.OwnsObject = false;
  g.CellHAlign = TCellHAlign::haCenter;
  g.CellVAlign = TCellVAlign::vaCenter;
  g.CellTransparent = true;
  g.CellAngle = static_cast<int>(item->PictureStretch);
  g.StretchMode = item->PictureStretch;
  g.CellIndex = 4;
  return &g;
}

// The first rule that matches wins, so a Boolean field shows a check box even in a column that
// also has a progress bar set. Apart from the inherited graphic, the pointer returned is to the
// one shared object, so its contents last only until the next call.
TCellGraphic* TDBAdvGrid::GetCellGraphic(int ACol, int ARow) {
  if (TCellGraphic* own = TZozIvozedOrer::GetCellGraphic(ACol, ARow)) return own;
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!item) return nullptr;
  TCellGraphic& g = *FCellGraphic;
  // Clears what the previous cell may have left behind. The branches set only the members their
  // own type needs.
  g.CellObject = nullptr;
  g.OwnsObject = false;
  g.CellAngle = 0;
  g.CellIndex = 0;
  const bool lastRowFooter = FloatingFooter()->Visible() && ARow == RowCount() - 1;
  const bool scrollable = ACol >= FixedCols() && ACol < ColCount() - FixedRightCols();
  // Stands before the dataset test, so these check boxes also appear without page mode or an
  // active dataset.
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
  if (dataRow && !lastRowFooter && field && ShowBooleanFields && field->DataType() == ftBoolean) {
    // Must stay in scope until the field has been read, because the value depends on the record
    // for this row. A row without a record gets no graphic.
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    PlaceGraphic(item);
    g.CellType = TCellType::ctCheckBox;
    bool checked = false;
    // A value that cannot be read shows as unticked, as a null does, so an error does not stop the
    // drawing.
    try {
      checked = !field->IsNull() && field->AsBoolean();
    } catch (const Exception&) {
    }
    g.CellBoolean = checked;
    return &g;
  }
  if (item->ProgressField() && ARow >= FixedRows() && !lastRowFooter) {
    PlaceGraphic(item);
    g.CellType = TCellType::ctProgress;
    g.Color = item->ProgressColor;
    g.Color2 = item->ProgressTextColor;
    g.Color3 = item->ProgressBKColor;
    g.Color4 = item->ProgressTextBKColor;
    g.CellErrFrom = 0;
    g.CellErrLen = 100;
    g.CellBoolean = true;
    return &g;
  }
  // The box in the header row that stands for the whole column. It follows the header's alignment,
  // not that of the cells, and is always handed out unticked.
  if (item->CheckBoxField() && ARow == 0 && MouseActions()->CheckAllCheck()) {
    PlaceGraphic(item);
    const TAlignment align = item->HeaderAlignment();
    g.CellHAlign = align == taRightJustify ? TCellHAlign::haRight
                   : align == taCenter     ? TCellHAlign::haCenter
                                           : TCellHAlign::haLeft;
    g.CellType = TCellType::ctCheckBox;
    g.CellBoolean = false;
    return &g;
  }
  // Only a footer fixed to the last row takes the check box away from that row; with another
  // footer style the row keeps it.
  const bool footerCheck = lastRowFooter && FloatingFooter()->FooterStyle() == TFooterStyle::fsFixedLastRow;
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
    // The text goes through the inherited display step and CheckTrue through its own hook before
    // the two are compared. SameText ignores case, so "y" ticks the box when CheckTrue is "Y".
    TZozIvozedOrer::GetDisplText(ACol, ARow, text);
    String checkTrue = item->CheckTrue;
    GetCheckTrue(ACol, ARow, checkTrue);
    g.CellBoolean = SameText(text, checkTrue);
    return &g;
  }
  if (dataRow && !lastRowFooter && field && ShowPictureFields && field->DataType() == ftGraphic) {
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    LoadGraphicField(field, ACol, ARow);
    return FillPicture(item);
  }
  if (item->PictureField() && dataRow && field) {
    TRecordPosition position(this, GraphicSlot(ARow));
    if (!position.Has()) return nullptr;
    // The picture of the cell before must not show here if the load ends early.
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

// Check boxes override the inherited type. Image and editor types are given only where the
// inherited type is empty, so a type set for the cell itself is kept.
TCellType TDBAdvGrid::GetCellType(int ACol, int ARow) {
  TCellType type = TZozIvozedOrer::GetCellType(ACol, ARow);
  TDBGridColumnItem* item = ColumnItem(ACol);
  if (!DataSetActive() || !item) return type;
  TField* field = ColumnField(ACol);
  const bool cells = ACol >= FixedCols() && ARow >= FixedRows();
  if (cells && ((field && field->DataType() == ftBoolean && ShowBooleanFields) || item->CheckBoxField()))
    return TCellType::ctCheckBox;
  if (type == TCellType::ctEmpty && item->DataImageField() && field &&
      (field->DataType() == ftSmallint || field->DataType() == ftInteger))
    return TCellType::ctDataImage;
  if (type == TCellType::ctEmpty && cells && item->Editor() == TEditorType::edDataCheckBox)
    return TCellType::ctDataCheckBox;
  return type;
}

// --- The indicator -----------------------------------------------------------------------------

void TDBAdvGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TZozIvozedOrer::DrawCell(ACol, ARow, ARect, AState);
  if (!FPageMode || !DataSetActive() || !ShowDBIndicator || ACol != 0 || FixedCols() == 0) return;
  if (ARow != Row() || RowCount() <= FixedRows()) return;
  // A row indicator picture supplied for the grid takes the place of the drawn glyph.
  if (RowIndicator() && !RowIndicator()->Empty()) return;
  DrawIndicator(ARect);
}

// Places a glyph about 5 wide and 11 high by the alignment of column 0. A row 22 high puts it at y
// 1, 5 or 9 for top, centre and bottom; a column 20 wide puts it at x 3, 7 or 10 for left, centre
// and right.
void TDBAdvGrid::DrawIndicator(const TRect& rect) {
  const int height = RowHeights(Row()), width = ColWidths(0);
  int y = 1;
  if (VAlignment() == TVAlignment::vtaCenter) y = (height - 11) / 2;
  if (VAlignment() == TVAlignment::vtaBottom) y = height - 13;
  const TDBGridColumnItem* item = ColumnItem(0);
  const TAlignment align = item ? item->Alignment() : taLeftJustify;
  int x = 3;
  if (align == taRightJustify) x = width - 10;
  if (align == taCenter) x = (width - 5) / 2;
  x += rect.Left;
  y += rect.Top;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(clBlack);
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetWidth(1);
  // The offsets are from the glyph's corner. LineTo leaves out the end point, so a line from 1 to
  // 9 colours pixels 1 to 8.
  auto line = [&](int x0, int y0, int x1, int y1) {
    canvas->MoveTo(x + x0, y + y0);
    canvas->LineTo(x + x1, y + y1);
  };
  // The glyph shows the dataset's state: a text cursor while editing, a star while inserting and a
  // triangle pointing right otherwise.
  switch (DataSet()->State()) {
    case dsEdit:
      line(2, 1, 2, 9);
      line(3, 1, 3, 9);
      line(0, 0, 2, 0);
      line(4, 0, 6, 0);
      line(0, 9, 2, 9);
      line(4, 9, 6, 9);
      break;
    case dsInsert:
      line(0, 4, 6, 4);
      line(1, 2, 5, 7);
      line(1, 6, 5, 1);
      break;
    default:
      canvas->Polygon({{x, y}, {x, y + 10}, {x + 5, y + 5}});
      break;
  }
}
