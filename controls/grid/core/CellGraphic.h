// What a string grid cell can show besides its text: the special content types, the graphic a
// cell's properties hold, and what painting one cell's content hands from step to step.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "controls/grid/base/Lists.h"
#include "controls/grid/base/Types.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Graphic.h"
#include "platform/rtl/Persistent.h"

class TZozIvozedOrer;

// The special content a cell shows; stored in its graphic, so the ordinals never change.
enum class TCellType : uint8_t {
  ctBitmap,
  ctIcon,
  ctNone,
  ctImageList,
  ctCheckBox,
  ctDataCheckBox,
  ctRotated,
  ctDataImage,
  ctNode,
  ctRadio,
  ctEmpty,
  ctImages,
  ctPicture,
  ctFilePicture,
  ctValue,
  ctProgress,
  ctComment,
  ctButton,
  ctBitButton,
  ctVirtCheckBox,
  ctRowCheckBox,
  ctProgressPie,
  ctSummary,
  ctRangeIndicator,
  ctXPProgress,
  ctInterface,
  ctScrollbar,
  ctRadioButton,
  ctBalloon,
  ctShape,
  ctRating,
  ctTriStateCheckBox,
  ctExpand
};

enum class TCellHAlign : uint8_t { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
// How a cell's picture fits its cell.
enum class TStretchMode : uint8_t {
  noStretch,
  Stretch,
  StretchWithAspectRatio,
  Shrink,
  ShrinkWithAspectRatio
};
enum class TCellVAlign : uint8_t { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };

// The special content of one cell, attached to its cell properties. Painting adds the drawing
// and measuring operations; the fields are what the model reads and copies.
// What an interface cell (ctInterface) holds in its graphic's object: something that draws
// itself in the cell, with the size it needs (0: the cell's) and whether it goes under the text
// (drawn before it) or over it.
class ICellGraphic {
 public:
  virtual ~ICellGraphic() = default;
  virtual void Draw(TCanvas* canvas, const TRect& rect, TZozIvozedOrer* grid, bool selected,
                    int ARow, int ACol) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual bool IsBackground() = 0;
};

// What a cell graphic holds. An owning pointer is freed with the graphic; a plain pointer stays
// the program's (a bitmap or picture added by reference, a data-bound grid's shared picture).
using TCellObject =
    std::variant<std::monostate, std::unique_ptr<TBitmap>, TBitmap*, std::unique_ptr<TIcon>,
                 std::unique_ptr<TStrings>, std::unique_ptr<AdvUtil::TIntList>,
                 std::unique_ptr<TPicture>, TPicture*, std::unique_ptr<AdvUtil::TFilePicture>,
                 std::unique_ptr<ICellGraphic>>;

class TCellGraphic : public TPersistent {
 public:
  // Every published value but CellCheckBoxState; not the held object.
  void Assign(TPersistent* source) override;

  TCellType CellType = TCellType::ctNone;
  TCellVAlign CellVAlign = TCellVAlign::vaTop;
  TCellHAlign CellHAlign = TCellHAlign::haLeft;
  int CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  // 0 unchecked, 1 checked, 2 grayed (tri-state check boxes).
  int CellCheckBoxState = 0;
  int CellAngle = 0;
  double CellValue = 0;
  // Where a button cell's button was last drawn, from the cell's top-left corner (the mouse
  // finds it there).
  TPoint ButtonOffset;
  int CellErrFrom = 0;
  int CellErrLen = 0;
  String CellText;
  // The content: a bitmap, icon, string list (radio captions, balloon lines), integer list,
  // picture, file picture or an object drawing itself.
  TCellObject CellObject;
  // The held object of each kind, owned or not; nullptr when it holds another.
  TBitmap* Bitmap() const;
  TIcon* Icon() const;
  TStrings* Strings() const;
  AdvUtil::TIntList* IntList() const;
  TPicture* Picture() const;
  AdvUtil::TFilePicture* FilePicture() const;
  ICellGraphic* Interface() const;
  // Whatever it holds, as an object (nullptr for nothing or a drawing object that is none).
  TObject* Object() const;
  // The graphic frees what it holds.
  bool OwnsCellObject() const;
  // Colours of the types that carry them, by type:
  //   ctProgress        Color bar, Color2 text over the bar, Color3 rest, Color4 text over the rest
  //   ctRangeIndicator  Color positive, Color2 negative
  //   ctShape           Color shape, Color2 second colour
  //   ctRating          Color full star, Color2 empty star
  //   ctProgressPie     Color
  //   ctComment         Color own marker colour (clNone: the control look's)
  TColor Color = clNone;
  TColor Color2 = clNone;
  TColor Color3 = clNone;
  TColor Color4 = clNone;
  // A picture's placement and the room it keeps from the cell's edges.
  TStretchMode StretchMode = TStretchMode::noStretch;
  // A stable number for sorting graphic cells by content: the same content gives the same key in
  // every run, unlike an address.
  int ContentKey = -1;
  ~TCellGraphic() override;
};

// What the painting of one cell's content hands from step to step: the cell, its colours as
// resolved without the selection, its graphic with the room it takes, and what the text
// drawing measured for the graphic's placement.
struct TCellPaintContext {
  TCanvas* Canvas = nullptr;
  int Col = 0;      // display column
  int RealCol = 0;
  int Row = 0;
  int FlagRow = 0;  // the row of the disjunct selection flags
  TGridDrawState State;
  TRect CellRect;   // the cell, less the grid lines
  TRect Rect;       // what is left to draw in
  bool Fixed = false;
  TCellGraphic* Graphic = nullptr;
  int GraphicWidth = 0;
  int GraphicHeight = 0;
  TCellHAlign GraphicHAlign = TCellHAlign::haLeft;
  TCellVAlign GraphicVAlign = TCellVAlign::vaTop;
  bool TextBeside = true;  // the graphic leaves room for the text
  TAlignment HAlign = taLeftJustify;
  TVAlignment VAlign = TVAlignment::vtaTop;
  bool WordWrap = false;
  TColor ColorTo = clNone;
  TColor MirrorColor = clNone;
  TColor MirrorColorTo = clNone;
  TColor PlainBrushColor = clNone;  // the colours before any selection colour
  TColor PlainFontColor = clNone;
  TColor URLColor = clBlue;
  bool FilterGlyph = false;
  int ScrollPos = 0;
  int TextWidth = 0;   // measured text width + 2, for graphics before or after the text
  int TextHeight = 0;  // the height of "hg"
};
