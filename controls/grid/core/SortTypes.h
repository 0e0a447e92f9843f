// The string grid's sort settings: the sort column and direction, blanks, the index sort and
// the header's sort glyphs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "controls/grid/core/Fields.h"
#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"

class TBitmap;

enum class TSortDirection : uint8_t { sdAscending, sdDescending };
enum class TSortBlankPosition : uint8_t { blFirst, blLast };
enum class TIndexSortKey : uint8_t { ikShift, ikCtrl };

class TSortSettings : public TPersistent {
  ADVGRID_FIELD(bool, AutoSortForGrouping, true)
  ADVGRID_FIELD(bool, AutoColumnMerge, false)
  ADVGRID_FIELD(int, Column, -1)
  ADVGRID_FIELD(bool, IndexShow, false)
  ADVGRID_FIELD(TColor, IndexColor, clYellow)
  ADVGRID_FIELD(TIndexSortKey, IndexSortKey, TIndexSortKey::ikShift)
  ADVGRID_FIELD(bool, Full, true)
  ADVGRID_FIELD(bool, SingleColumn, false)
  ADVGRID_FIELD(bool, IgnoreBlanks, false)
  ADVGRID_FIELD(TSortBlankPosition, BlankPos, TSortBlankPosition::blFirst)
  ADVGRID_FIELD(bool, AutoFormat, true)
  ADVGRID_FIELD(TSortDirection, Direction, TSortDirection::sdAscending)
  ADVGRID_FIELD(bool, IgnoreCase, false)
  ADVGRID_FIELD(TSortDirection, InitSortDirection, TSortDirection::sdAscending)
  ADVGRID_FIELD(int, FixedCols, 0)
  ADVGRID_FIELD(bool, NormalCellsOnly, false)
  ADVGRID_FIELD(bool, UndoSort, false)
  ADVGRID_FIELD(bool, SortOnVirtualCells, true)

 public:
  // The glyphs and header clicks; setting it repaints the grid (OnShowChange).
  bool Show() const { return FShow; }
  void SetShow(bool value);
  // The sorted column's header colours; a new value repaints the header row
  // (OnHeaderColorChange).
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor value) { SetHeaderColour(FHeaderColor, value); }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor value) { SetHeaderColour(FHeaderColorTo, value); }
  TColor HeaderMirrorColor() const { return FHeaderMirrorColor; }
  void SetHeaderMirrorColor(TColor value) { SetHeaderColour(FHeaderMirrorColor, value); }
  TColor HeaderMirrorColorTo() const { return FHeaderMirrorColorTo; }
  void SetHeaderMirrorColorTo(TColor value) { SetHeaderColour(FHeaderMirrorColorTo, value); }
  std::function<void()> OnShowChange;
  std::function<void()> OnHeaderColorChange;
  TSortSettings();
  ~TSortSettings() override;
  int Row() const { return FRow; }
  // Raises "Sort row should be smaller than number of fixed rows" above the fixed rows of the
  // grid told by FixedRowsOf; the old value stays.
  void SetRow(int value);
  std::function<int()> FixedRowsOf;
  TBitmap* UpGlyph() const { return FUpGlyph.get(); }
  TBitmap* DownGlyph() const { return FDownGlyph.get(); }
  TBitmap* IndexUpGlyph() const { return FIndexUpGlyph.get(); }
  TBitmap* IndexDownGlyph() const { return FIndexDownGlyph.get(); }
  // Everything but IgnoreCase and SortOnVirtualCells; the bitmaps by value.
  void Assign(TPersistent* source) override;

 private:
  void SetHeaderColour(TColor& field, TColor value);

  int FRow = 0;
  bool FShow = false;
  TColor FHeaderColor = clNone, FHeaderColorTo = clNone;
  TColor FHeaderMirrorColor = clNone, FHeaderMirrorColorTo = clNone;
  std::unique_ptr<TBitmap> FUpGlyph, FDownGlyph, FIndexUpGlyph, FIndexDownGlyph;
};
