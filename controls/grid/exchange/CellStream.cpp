// The string grid's cells to and from the cell stream: records made from the cells of a
// rectangle, and a decoded block put back at any cell. The stream's bytes are the codec's.
#include <sys/stat.h>

#include <cmath>
#include <random>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/exchange/CellStreamGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"

namespace gcs = GridCellStream;

namespace {

// Both ends are included: columns 2 to 4 of widths 64, 20 and 64 give "64,20,64". An empty range
// gives an empty string.
String CellStreamSizeList(TZozIvozedOrer* grid, int first, int last, bool columns) {
  String text;
  for (int i = first; i <= last; ++i) {
    if (i > first) text += u',';
    text += IntToStr(columns ? grid->ColWidths(i) : grid->RowHeights(i));
  }
  return text;
}

// HasGraphic is not set here; the caller decides it once it knows the cell's type and graphic.
gcs::TCellPropsRecord CellStreamPropsOf(TCellProperties* p) {
  gcs::TCellPropsRecord r;
  r.IsBaseCell = p->IsBaseCell();
  r.CellSpanX = p->CellSpanX();
  r.CellSpanY = p->CellSpanY();
  r.Alignment = p->Alignment();
  r.BorderColor = p->BorderColor();
  r.BorderWidth = p->BorderWidth();
  r.BrushColor = p->BrushColor();
  r.BrushColorTo = p->BrushColorTo();
  r.BrushStyle = p->BrushStyle();
  r.CellObject = p->CellObject();
  r.FontColor = p->FontColor();
  r.FontName = p->FontName();
  r.FontSize = p->FontSize();
  r.FontStyle = p->FontStyle();
  r.Editor = p->Editor();
  r.GradientDirection = p->GradientDirection();
  r.ReadOnly = p->ReadOnly();
  r.VAlignment = p->VAlignment();
  r.WordWrap = p->WordWrap();
  r.NodeLevel = p->NodeLevel();
  if (p->Control()) r.Control = p->Control()->Name();
  return r;
}

// What the record holds but the merge data (the block's merges are made again afterwards) and the
// control, which names a component of the writing program. A property the stream left out keeps
// the cell's value.
void CellStreamApplyProps(const gcs::TCellPropsRecord& r, TCellProperties* p) {
  using gcs::TCellProp;
  if (r.Holds(TCellProp::Alignment)) p->SetAlignment(r.Alignment);
  if (r.Holds(TCellProp::BorderColor)) p->SetBorderColor(r.BorderColor);
  if (r.Holds(TCellProp::BorderWidth)) p->SetBorderWidth(r.BorderWidth);
  if (r.Holds(TCellProp::BrushColor)) p->SetBrushColor(r.BrushColor);
  if (r.Holds(TCellProp::BrushColorTo)) p->SetBrushColorTo(r.BrushColorTo);
  if (r.Holds(TCellProp::BrushStyle)) p->SetBrushStyle(r.BrushStyle);
  if (r.Holds(TCellProp::CellObject)) p->SetCellObject(r.CellObject);
  if (r.Holds(TCellProp::FontColor)) p->SetFontColor(r.FontColor);
  // An empty name is not stored, so the cell keeps its own.
  if (!r.FontName.empty()) p->SetFontName(r.FontName);
  if (r.Holds(TCellProp::FontSize)) p->SetFontSize(r.FontSize);
  if (r.Holds(TCellProp::FontStyle)) p->SetFontStyle(r.FontStyle);
  if (r.Holds(TCellProp::Editor)) p->SetEditor(r.Editor);
  if (r.Holds(TCellProp::GradientDirection)) p->SetGradientDirection(r.GradientDirection);
  if (r.Holds(TCellProp::ReadOnly)) p->SetReadOnly(r.ReadOnly);
  if (r.Holds(TCellProp::VAlignment)) p->SetVAlignment(r.VAlignment);
  if (r.Holds(TCellProp::WordWrap)) p->SetWordWrap(r.WordWrap);
  if (r.Holds(TCellProp::NodeLevel)) p->SetNodeLevel(r.NodeLevel);
}

// Takes only the plain fields. The object the graphic refers to travels separately, as the
// payload.
gcs::TGraphicRecord CellStreamGraphicOf(const TCellGraphic& g) {
  gcs::TGraphicRecord r;
  r.CellType = static_cast<uint8_t>(g.CellType);
  r.CellVAlign = static_cast<uint8_t>(g.CellVAlign);
  r.CellHAlign = static_cast<uint8_t>(g.CellHAlign);
  r.CellIndex = g.CellIndex;
  r.CellTransparent = g.CellTransparent;
  r.CellCreated = g.CellCreated;
  r.CellBoolean = g.CellBoolean;
  // The graphic's copy does not carry the check box state.
  r.CellCheckBoxState = 0;
  r.CellAngle = g.CellAngle;
  r.CellValue = g.CellValue;
  r.CellErrFrom = g.CellErrFrom;
  r.CellErrLen = g.CellErrLen;
  r.CellText = g.CellText;
  return r;
}

// Leaves CellObject alone; ApplyBlock moves the prepared payload in afterwards. CellCreated has to
// come back, because CellStreamCarriesGraphic consults it when the cell is saved again.
void CellStreamApplyGraphic(const gcs::TGraphicRecord& r, TCellGraphic* g) {
  g->CellType = static_cast<TCellType>(r.CellType);
  g->CellVAlign = static_cast<TCellVAlign>(r.CellVAlign);
  g->CellHAlign = static_cast<TCellHAlign>(r.CellHAlign);
  g->CellIndex = r.CellIndex;
  g->CellTransparent = r.CellTransparent;
  g->CellCreated = r.CellCreated;
  g->CellBoolean = r.CellBoolean;
  g->CellAngle = r.CellAngle;
  g->CellValue = r.CellValue;
  g->CellErrFrom = r.CellErrFrom;
  g->CellErrLen = r.CellErrLen;
  g->CellText = r.CellText;
}

// A missing or empty graphic gives no bytes, which CellStreamLoadGraphic turns back into a newly
// made, unloaded object.
TBytes CellStreamGraphicBytes(TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return {};
  TBytesStream stream;
  graphic->SaveToStream(&stream);
  return stream.Bytes();
}

// Only graphics the grid made and owns travel with their content.
bool CellStreamCarriesGraphic(TCellType type, const TCellGraphic* g) {
  if (!g || type == TCellType::ctEmpty) return false;
  switch (type) {
    case TCellType::ctBitmap:
    case TCellType::ctIcon:
    case TCellType::ctRadio:
    case TCellType::ctImages:
    case TCellType::ctPicture:
    case TCellType::ctFilePicture:
    // For the types listed above the flag decides; the other types, except ctEmpty, travel
    // whatever it says.
    case TCellType::ctBitButton: return g->CellCreated;
    default: return true;
  }
}

gcs::TPayload CellStreamPayloadOf(const TCellGraphic& g) {
  gcs::TPayload p;
  // The cell type picks the kind, and the casts below check that the object fits it. An object of
  // another class leaves the payload empty instead of failing the save.
  p.Kind = gcs::PayloadKindOf(static_cast<uint8_t>(g.CellType));
  TObject* object = g.Object();
  switch (p.Kind) {
    case gcs::TPayloadKind::Bitmap:
    case gcs::TPayloadKind::Icon: p.Data = CellStreamGraphicBytes(dynamic_cast<TGraphic*>(object)); break;
    case gcs::TPayloadKind::Picture:
      if (auto* picture = dynamic_cast<TPicture*>(object)) {
        TGraphic* graphic = picture->Graphic();
        // Pictures of other kinds are not carried.
        if (dynamic_cast<TBitmap*>(graphic)) p.PictureClass = u"TBitmap";
        if (dynamic_cast<TIcon*>(graphic)) p.PictureClass = u"TIcon";
        if (!p.PictureClass.empty()) p.Data = CellStreamGraphicBytes(graphic);
        // Class name and bytes go together: an empty bitmap loses its class name too, so the
        // reader makes a picture without a graphic.
        if (p.Data.empty()) p.PictureClass.clear();
      }
      break;
    case gcs::TPayloadKind::FilePicture:
      // Only the name is carried, not the content, so the reading side has to find the file
      // itself.
      if (auto* file = dynamic_cast<AdvUtil::TFilePicture*>(object)) p.FileName = file->Filename();
      break;
    case gcs::TPayloadKind::Strings:
      // Integers are written as decimal text to share the string list. The reader tells the two
      // apart by the cell type, not by the entries.
      if (auto* ints = dynamic_cast<AdvUtil::TIntList*>(object)) {
        for (int i = 0; i < ints->Count(); ++i) p.Strings.push_back(IntToStr(ints->Items(i)));
      } else if (auto* strings = dynamic_cast<TStrings*>(object)) {
        for (int i = 0; i < strings->Count(); ++i) p.Strings.push_back(strings->Strings(i));
      }
      break;
    case gcs::TPayloadKind::None: break;
  }
  return p;
}

bool CellStreamIsRegularFile(const String& name) {
  struct stat info {};
  const AnsiString path = StringToAnsi(name);
  // The empty path is ruled out before the call. stat follows symbolic links, so a link to a
  // regular file counts as one, while a directory does not.
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <class TKind>
TKind* CellStreamLoadGraphic(const TBytes& data) {
  // The smart pointer frees the object if loading raises. After release the caller owns the result
  // and must wrap it at once, as the callers below do.
  auto graphic = std::make_unique<TKind>();
  if (!data.empty()) {
    TBytesStream stream(data);
    graphic->LoadFromStream(&stream);
  }
  return graphic.release();
}

// The object a payload asks for, made for the target cell; raises for content that cannot be read.
TCellObject CellStreamPayloadObject(const gcs::TPayload& p, uint8_t cellType, int ACol, int ARow) {
  switch (p.Kind) {
    case gcs::TPayloadKind::None: return {};
    case gcs::TPayloadKind::Bitmap: return std::unique_ptr<TBitmap>(CellStreamLoadGraphic<TBitmap>(p.Data));
    case gcs::TPayloadKind::Icon: return std::unique_ptr<TIcon>(CellStreamLoadGraphic<TIcon>(p.Data));
    case gcs::TPayloadKind::Picture: {
      auto picture = std::make_unique<TPicture>();
      std::unique_ptr<TGraphic> graphic;
      if (p.PictureClass == u"TBitmap") graphic.reset(CellStreamLoadGraphic<TBitmap>(p.Data));
      if (p.PictureClass == u"TIcon") graphic.reset(CellStreamLoadGraphic<TIcon>(p.Data));
      if (graphic) picture->SetGraphic(graphic.get());
      return picture;
    }
    case gcs::TPayloadKind::FilePicture: {
      auto file = std::make_unique<AdvUtil::TFilePicture>();
      // A name from another program is taken only for a regular file: a device or a pipe would
      // be read without end.
      if (CellStreamIsRegularFile(p.FileName)) {
        try {
          file->SetFilename(p.FileName);
        } catch (const Exception&) {
          // A file that cannot be loaded costs only its own picture: a fresh object replaces the
          // one that failed, and the rest of the block still loads.
          file = std::make_unique<AdvUtil::TFilePicture>();
        }
      }
      return file;
    }
    case gcs::TPayloadKind::Strings:
      if (cellType == gcs::kCtImages) {
        auto ints = std::make_unique<AdvUtil::TIntList>(ACol, ARow);
        // An entry that is not a number raises here, and ApplyBlock reports that as an invalid
        // stream.
        for (const String& entry : p.Strings) ints->Add(StrToInt(entry));
        return ints;
      } else {
        std::unique_ptr<TStrings> strings = std::make_unique<TStringList>();
        for (const String& entry : p.Strings) strings->Add(entry);
        return strings;
      }
  }
  return {};
}

void CellStreamProgress(TZozIvozedOrer* grid, int percent, int& last) {
  // The caller's last value starts at -1, so 0 percent is reported too, and rows that round to the
  // same percentage call the handler once.
  if (!grid->OnFileProgress || percent == last) return;
  last = percent;
  grid->OnFileProgress(grid, static_cast<int16_t>(percent));
}

int CellStreamPercent(double done, double total) {
  // The floor of 1 avoids dividing by zero when a single row is saved: 0 of 0 gives 0. Otherwise 1
  // of 3 gives 33.
  return static_cast<int>(std::lround(done / std::max(1.0, total) * 100));
}

}  // namespace

// --- The codec on a grid --------------------------------------------------------------------------

namespace GridCellStream {

// Takes everything from the current position to the end of the stream, so a block must be the last
// thing in it.
TCellBlock ReadBlock(TStream* stream) {
  const int64_t left = stream->Size() - stream->Position();
  // The upper limit is there because ReadBuffer is given a 32-bit count; a larger remainder would
  // be cut by the cast.
  if (left < 0 || left > std::numeric_limits<int32_t>::max()) throw EReadError(u"Invalid cell stream");
  TBytes bytes(static_cast<size_t>(left));
  if (left > 0) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(left));
  return DecodeBlock(bytes.data(), bytes.size());
}

// Works in a fixed order: build the payloads, resize for a whole grid, split old merges, write the
// cells, then merge again. Each step relies on the one before it.
void ApplyBlock(TZozIvozedOrer* grid, const TCellBlock& block, int X, int Y, bool wholeGrid) {
  const THeaderRecord& h = block.Header;
  int originCol = 0, originRow = 0;
  // The first cell is the anchor that lands on X, Y. With a first cell at column 3, row 5 and a
  // target of 1, 2, the cell at 4, 7 goes to 4 - 3 + 1 = 2 and 7 - 5 + 2 = 4. A whole grid keeps
  // its recorded coordinates.
  if (!wholeGrid && !block.Cells.empty()) {
    originCol = block.Cells.front().Cell.Col;
    originRow = block.Cells.front().Cell.Row;
  }
  // Calculated in 64 bits because the coordinates come from the stream and could overflow an int
  // before inGrid rejects them.
  const auto targetCol = [&](const TCellGroup& g) { return int64_t{g.Cell.Col} - originCol + X; };
  const auto targetRow = [&](const TCellGroup& g) { return int64_t{g.Cell.Row} - originRow + Y; };

  // Everything that can fail is made first.
  std::vector<TCellObject> payloads(block.Cells.size());
  try {
    for (size_t i = 0; i < block.Cells.size(); ++i) {
      const TCellGroup& g = block.Cells[i];
      // A cell without a graphic leaves its slot empty, so payloads and cells keep the same index.
      if (!g.Graphic) continue;
      // The clamp makes the casts to int well defined for far-off targets. Such cells are skipped
      // later, but their payload must still be readable.
      payloads[i] = CellStreamPayloadObject(g.Payload, g.Graphic->CellType,
                                            static_cast<int>(std::clamp<int64_t>(targetCol(g), -1, INT32_MAX)),
                                            static_cast<int>(std::clamp<int64_t>(targetRow(g), -1, INT32_MAX)));
    }
  } catch (const Exception&) {
    // Whatever a graphic or a number raises becomes one kind of error, at a point where the grid
    // has not been changed yet.
    throw EReadError(u"Invalid cell stream");
  }

  if (wholeGrid) {
    std::vector<int> widths, heights;
    ParseSizeList(h.ColWidths, h.ColCount, widths);
    ParseSizeList(h.RowHeights, h.RowCount, heights);
    grid->ClearAll();
    // An empty block has counts of 0, yet the grid is left with at least one row and one column.
    grid->SetRowCount(std::max(h.RowCount, 1));
    grid->SetColCount(std::max(h.ColCount, 1));
    // All at once: a grid laid out again for each of 65,536 columns spends its time there.
    grid->SetColWidthList(widths);
    grid->SetRowHeightList(heights);
  }

  // Reads the grid's counts at each call, so after a whole-grid resize it tests the new size.
  // Cells outside are dropped and the grid does not grow: with 5 columns, column 5 is already out.
  const auto inGrid = [&](int64_t c, int64_t r) {
    return c >= 0 && r >= 0 && c < grid->ColCount() && r < grid->RowCount();
  };
  // Merges the block reaches are split first, so cells land where they are meant to.
  for (const TCellGroup& g : block.Cells) {
    const int64_t c = targetCol(g), r = targetRow(g);
    if (!inGrid(c, r)) continue;
    const int real = grid->GetRealCol(static_cast<int>(c));
    if (grid->IsMergedCell(real, static_cast<int>(r))) grid->SplitCells(real, static_cast<int>(r));
  }

  int lastRow = -1, lastPercent = -1;
  for (size_t i = 0; i < block.Cells.size(); ++i) {
    const TCellGroup& g = block.Cells[i];
    const int64_t c = targetCol(g), r = targetRow(g);
    if (!inGrid(c, r)) continue;
    const int row = static_cast<int>(r);
    const int real = grid->GetRealCol(static_cast<int>(c));
    grid->SetCellText(real, row, g.Cell.Cell);
    // Progress is worked out once per row, from the row's place in the grid: row 4 of 10 rows
    // gives 40.
    if (row != lastRow) {
      lastRow = row;
      CellStreamProgress(grid, CellStreamPercent(row, grid->RowCount()), lastPercent);
    }
    // A cell without a property record takes only its text and keeps the properties it has. A
    // graphic is applied only together with properties.
    if (!g.Props) continue;
    TCellProperties* props = grid->GetCellProperties(real, row);
    CellStreamApplyProps(*g.Props, props);
    // The properties must name the cell they now belong to, which can differ from the one they
    // were saved from.
    props->SetOwnerCol(real);
    props->SetOwnerRow(row);
    if (!g.Graphic) continue;
    TCellGraphic* graphic = grid->CreateCellGraphic(real, row);
    CellStreamApplyGraphic(*g.Graphic, graphic);
    // Ownership passes to the graphic, leaving the slot empty. Each index is visited once, so
    // nothing is moved twice.
    graphic->CellObject = std::move(payloads[i]);
  }

  // Merged ranges come back from their base cells when they fit in the grid.
  for (const TCellGroup& g : block.Cells) {
    if (!g.Props || !g.Props->IsBaseCell || g.Props->CellSpanX < 0 || g.Props->CellSpanY < 0) continue;
    // The spans count the cells beyond the base cell, so 0 by 0 is a single cell with nothing to
    // merge.
    if (g.Props->CellSpanX == 0 && g.Props->CellSpanY == 0) continue;
    const int64_t c = targetCol(g), r = targetRow(g);
    // The far corner must fit as well. A base in column 1 with CellSpanX 2 and CellSpanY 0 reaches
    // column 3, and is merged as 3 by 1 cells.
    if (!inGrid(c, r) || !inGrid(c + g.Props->CellSpanX, r + g.Props->CellSpanY)) continue;
    grid->MergeCells(grid->GetRealCol(static_cast<int>(c)), static_cast<int>(r), g.Props->CellSpanX + 1,
                     g.Props->CellSpanY + 1);
  }
  grid->Invalidate();
}

}  // namespace GridCellStream

// --- The grid's operations ------------------------------------------------------------------------

int32_t TZozIvozedOrer::CellStreamID() {
  // 0 means no ID has been drawn yet. The draw starts at 1, so it cannot produce that mark, and
  // later saves reuse the same ID.
  if (FCellStreamID == 0) {
    std::random_device device;
    std::uniform_int_distribution<int32_t> pick(1, std::numeric_limits<int32_t>::max());
    FCellStreamID = pick(device);
  }
  return FCellStreamID;
}

void TZozIvozedOrer::SaveCellsToStream(TStream* stream, int left, int top, int right, int bottom) {
  // The rectangle is cut to the grid: columns -1 to 9 of a 5-column grid become 0 to 4.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, ColCount() - 1);
  bottom = std::min(bottom, RowCount() - 1);
  gcs::TCellBlock block;
  gcs::THeaderRecord& h = block.Header;
  h.ColCount = std::max(0, right - left + 1);
  h.RowCount = std::max(0, bottom - top + 1);
  // A rectangle empty in one direction is recorded as empty in both, so the header does not claim
  // rows without columns.
  if (h.ColCount == 0 || h.RowCount == 0) h.ColCount = h.RowCount = 0;
  if (h.ColCount > 0) {
    h.ColWidths = CellStreamSizeList(this, left, right, true);
    h.RowHeights = CellStreamSizeList(this, top, bottom, false);
  }
  // Compares sizes, not positions. With 10 columns of which 1 is fixed, a block must be 10 wide
  // when IncludeFixedCells is set and 9 otherwise; the rows are tested the same way.
  // LoadCellsFromStream uses the flag to choose between replacing the grid and pasting.
  h.FullGrid = IncludeFixedCells ? h.ColCount == ColCount() && h.RowCount == RowCount()
                                  : h.ColCount == ColCount() - FixedCols() &&
                                        h.RowCount == RowCount() - FixedRows();
  h.ID = CellStreamID();
  // Both factors are widened before multiplying, since 65,536 by 65,536 does not fit in an int.
  block.Cells.reserve(static_cast<size_t>(h.ColCount) * static_cast<size_t>(h.RowCount));

  DoRowAccess(0, top);
  int lastPercent = -1;
  // The count is tested as well because top can still be at or above bottom when no columns are
  // left.
  for (int r = top; h.RowCount > 0 && r <= bottom; ++r) {
    // Called before any cell of the row is read, so a handler can react to the row first.
    DoRowAccess(5, r);
    for (int c = left; c <= right; ++c) {
      const int real = GetRealCol(c);
      gcs::TCellGroup g;
      g.Cell.Col = c;
      g.Cell.Row = r;
      g.Cell.Cell = GetCellText(real, r);
      g.Cell.HasProp = HasCellProperties(real, r);
      if (g.Cell.HasProp) {
        TCellProperties* props = GetCellProperties(real, r);
        g.Props = CellStreamPropsOf(props);
        // The cast gives null for any other kind of graphic. CellStreamCarriesGraphic answers
        // false for null, which is what allows the dereferences below.
        const TCellGraphic* graphic = dynamic_cast<TCellGraphic*>(props->Graphic());
        g.Props->HasGraphic = CellStreamCarriesGraphic(GetCellType(real, r), graphic);
        if (g.Props->HasGraphic) {
          g.Graphic = CellStreamGraphicOf(*graphic);
          g.Payload = CellStreamPayloadOf(*graphic);
        }
      }
      block.Cells.push_back(std::move(g));
    }
    // Measured within the block: for rows 2 to 6, row 4 gives 50 and row 6 gives 100.
    CellStreamProgress(this, CellStreamPercent(r - top, bottom - top), lastPercent);
  }
  DoRowAccess(2, -1);
  // Encoded completely in memory first, so the stream receives nothing if gathering the cells
  // raises.
  const TBytes bytes = gcs::EncodeBlock(block);
  stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TZozIvozedOrer::LoadCellsFromStream(TStream* stream, int X, int Y) {
  TGridCheckScope check(this, "LoadCellsFromStream");
  // The block is decoded before the grid is touched, so a failure in reading leaves the grid as it
  // was. Only a full-grid block loaded at 0, 0 replaces the grid; anywhere else it is pasted
  // relative to its first cell.
  const gcs::TCellBlock block = gcs::ReadBlock(stream);
  gcs::ApplyBlock(this, block, X, Y, block.Header.FullGrid && X == 0 && Y == 0);
}

void TZozIvozedOrer::CopyCellsToClipboard(const TGridRect& cells) {
  TBytesStream stream;
  // The cells are gathered before the clipboard is opened, so it is not held during a long save,
  // nor left open if the save raises.
  SaveCellsToStream(&stream, cells.Left, cells.Top, cells.Right, cells.Bottom);
  TClipboard* clipboard = Clipboard();
  clipboard->Open();
  try {
    clipboard->SetAsBytes(CellsClipboardFormat(), stream.Bytes());
  } catch (...) {
    // The clipboard must be closed on this path too, or it would stay open after the exception
    // leaves.
    clipboard->Close();
    throw;
  }
  clipboard->Close();
}
