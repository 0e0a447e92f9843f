// The string grid's cell stream as bytes: a rectangle of cells with their properties, graphics
// and graphic payloads, each record a complete object stream ("TPF0", class name, properties as
// tagged values). This is the payload of the grid's clipboard format and of a dragged block of
// cells, so a decoder reads bytes from other programs: every length is checked against the bytes
// left before anything is allocated, and a stream that is malformed, truncated or inconsistent
// raises EReadError "Invalid cell stream" as a whole. No grid is touched here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "controls/grid/base/Types.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/Alignment.h"
#include "platform/rtl/Types.h"

namespace GridCellStream {

// TGridPropIO: the rectangle's size and looks.
struct THeaderRecord {
  int32_t ColCount = 0;
  int32_t RowCount = 0;
  String ColWidths;   // decimal widths joined by ","
  String RowHeights;
  bool FullGrid = false;
  int32_t ID = 0;
  bool operator==(const THeaderRecord&) const = default;
};

// TGridCellIO: one cell of the rectangle. A position within 16 bits is written as it always was;
// a larger one is written whole (a 32-bit integer) rather than cut to 16 bits, where it would
// land on a cell near the top or the left.
struct TCellRecord {
  int32_t Col = 0;
  int32_t Row = 0;
  String Cell;
  bool HasProp = false;
  bool operator==(const TCellRecord&) const = default;
};

// The properties of a cell that a stream may carry or leave out; a property left out keeps the
// target cell's value. The merge data and the control are not put on the cell as they stand, and
// an empty FontName already means "keep the cell's".
enum class TCellProp : uint8_t {
  Alignment,
  BorderColor,
  BorderWidth,
  BrushColor,
  BrushColorTo,
  BrushStyle,
  CellObject,
  FontColor,
  FontSize,
  FontStyle,
  Editor,
  GradientDirection,
  ReadOnly,
  VAlignment,
  WordWrap,
  NodeLevel,
  Count
};
inline constexpr uint32_t kAllCellProps = (uint32_t{1} << static_cast<unsigned>(TCellProp::Count)) - 1;

// TGridCellPropIO: the cell's TCellProperties and whether a graphic follows.
struct TCellPropsRecord {
  bool IsBaseCell = true;
  int32_t CellSpanX = -1;
  int32_t CellSpanY = -1;
  TAlignment Alignment = taLeftJustify;
  TColor BorderColor = 0;
  int32_t BorderWidth = 0;
  TColor BrushColor = clNone;
  TColor BrushColorTo = clNone;
  TBrushStyle BrushStyle = bsSolid;
  int32_t CellObject = 0;
  TColor FontColor = clNone;
  String FontName;
  int32_t FontSize = 0;
  TFontStyles FontStyle;
  TEditorType Editor = TEditorType::edNormal;
  TCellGradientDirection GradientDirection = TCellGradientDirection::GradientVertical;
  bool ReadOnly = false;
  TVAlignment VAlignment = TVAlignment::vtaTop;
  bool WordWrap = false;
  int32_t NodeLevel = 0;
  // The name of the component placed over the cell; never resolved when read.
  String Control;
  bool HasGraphic = false;
  // The properties above that the stream held: a record made from a cell holds them all.
  uint32_t Present = kAllCellProps;
  bool Holds(TCellProp prop) const { return (Present >> static_cast<unsigned>(prop)) & 1; }
  void MarkHeld(TCellProp prop) { Present |= uint32_t{1} << static_cast<unsigned>(prop); }
  bool operator==(const TCellPropsRecord&) const = default;
};

// TGridGraphicIO: the cell's TCellGraphic. The three kinds are the grid's ordinals (TCellType,
// TCellVAlign, TCellHAlign); the codec knows their names.
struct TGraphicRecord {
  uint8_t CellType = 2;  // ctNone
  uint8_t CellVAlign = 0;
  uint8_t CellHAlign = 0;
  int32_t CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  uint8_t CellCheckBoxState = 0;  // cbUnchecked, cbChecked, cbGrayed
  int32_t CellAngle = 0;
  double CellValue = 0;
  int32_t CellErrFrom = 0;
  int32_t CellErrLen = 0;
  String CellText;
  bool operator==(const TGraphicRecord&) const = default;
};

// The ordinals of the cell types that carry a payload record.
inline constexpr uint8_t kCtBitmap = 0;
inline constexpr uint8_t kCtIcon = 1;
inline constexpr uint8_t kCtRadio = 9;
inline constexpr uint8_t kCtImages = 11;
inline constexpr uint8_t kCtPicture = 12;
inline constexpr uint8_t kCtFilePicture = 13;
inline constexpr uint8_t kCtBitButton = 18;

enum class TPayloadKind : uint8_t { None, Bitmap, Icon, Picture, FilePicture, Strings };
// The payload record a cell type asks for.
TPayloadKind PayloadKindOf(uint8_t cellType);

// What follows a graphic record. An empty payload (no data, no entries) is a record without
// properties: the cell gets an empty object of its kind.
struct TPayload {
  TPayloadKind Kind = TPayloadKind::None;
  // Bitmap: the bitmap file; Icon: the icon file; Picture: its graphic's file.
  TBytes Data;
  // Picture: the graphic's class, "TBitmap" or "TIcon" (no other class is read).
  String PictureClass;
  // FilePicture.
  String FileName;
  // Strings: radio captions or image indexes.
  std::vector<String> Strings;
  bool operator==(const TPayload&) const = default;
};

struct TCellGroup {
  TCellRecord Cell;
  std::optional<TCellPropsRecord> Props;  // present exactly when Cell.HasProp
  std::optional<TGraphicRecord> Graphic;  // present exactly when Props->HasGraphic
  TPayload Payload;                       // Kind None unless the graphic's type carries one
  bool operator==(const TCellGroup&) const = default;
};

struct TCellBlock {
  THeaderRecord Header;
  std::vector<TCellGroup> Cells;
  bool operator==(const TCellBlock&) const = default;
};

// Appends one record's bytes.
void EncodeHeader(TBytes& out, const THeaderRecord& record);
void EncodeCell(TBytes& out, const TCellRecord& record);
void EncodeCellProps(TBytes& out, const TCellPropsRecord& record);
void EncodeGraphic(TBytes& out, const TGraphicRecord& record);
void EncodePayload(TBytes& out, const TPayload& payload);
// The header and every group in order.
TBytes EncodeBlock(const TCellBlock& block);

// The whole stream, checked: counts not negative, ColCount x RowCount cells, each inside the
// rectangle that starts at the first cell, ColWidths and RowHeights holding the header's count of
// entries in 0..32767, every record and value well formed, nothing left over but fewer than two
// bytes. Raises EReadError "Invalid cell stream".
TCellBlock DecodeBlock(const uint8_t* bytes, size_t length);
// Only the header record at the stream's start.
THeaderRecord DecodeHeader(const uint8_t* bytes, size_t length);

// The decimal list of a header ("64,20,5"); false for anything else or a value past 32767.
bool ParseSizeList(const String& text, int32_t count, std::vector<int>& sizes);

// The 80-bit extended form of a double, packed by hand (sign, 15-bit exponent, 64-bit mantissa
// with its integer bit), and back; a value past the double's range reads as infinite.
void PackExtended(double value, uint8_t out[10]);
double UnpackExtended(const uint8_t in[10]);

}  // namespace GridCellStream
