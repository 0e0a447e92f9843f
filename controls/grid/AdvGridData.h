// The string grid's data-operation classes: the hidden-row store and the settings objects of
// sorting, filtering, grouping, nodes, editing and exchange. The grid core creates, copies and
// frees each of them and reads the fields declared here; the editing, filtering, sorting and
// grouping units complete their own classes (more fields, their operations) without changing
// what is here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/grid/BaseGridTypes.h"
#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/StringList.h"

class TBitmap;

// A plain stored field with its accessors: Name() and SetName(value), field FName.
#define ADVGRID_FIELD(Type, Name, Default)        \
 public:                                          \
  Type Name() const { return F##Name; }           \
  void Set##Name(Type value) { F##Name = value; } \
                                                  \
 private:                                         \
  Type F##Name = Default;

// ---------------------------------------------------------------------------------------------
// Hidden rows
// ---------------------------------------------------------------------------------------------

// One hidden row taken out of the grid: its real row index, its height and its cells (texts, with
// the cells' property objects in the object slots, which the item then owns).
class TGridItem : public TObject {
 public:
  TGridItem(int realIndex, int height) : FIdx(realIndex), FHeight(height) {}
  // Frees the cell property objects it still holds.
  ~TGridItem() override;
  int Idx() const { return FIdx; }
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  TStringList* Items() { return &FItems; }

 private:
  friend class TGridItemList;
  int FIdx;
  int FHeight;
  TStringList FItems;
};

// The grid's hidden rows, kept sorted by real index so that mapping a display row to a real row
// and back is a binary search, whatever the number of hidden rows.
class TGridItemList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TGridItem* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  // Takes the item; raises EListError when its real index is hidden already.
  TGridItem* Add(std::unique_ptr<TGridItem> item);
  // The item of a hidden real row; null when the row is not hidden.
  TGridItem* Find(int realRow) const;
  // Hands an item back to the caller (unhiding), out of the list.
  std::unique_ptr<TGridItem> Extract(int index);
  void Clear() { FItems.clear(); }
  // How many hidden rows lie before a real index.
  int CountBelow(int realRow) const;
  // The real row of a display row and back; both O(log n).
  int RealOfDispl(int displRow) const;
  int DisplOfReal(int realRow) const { return realRow - CountBelow(realRow); }
  // Rows were removed at display rows [displRow, displRow + count): every hidden row after them
  // moves up by the removed rows that lay before it, which keeps the order.
  void RowsRemoved(int displRow, int count);
  // Changes one item's real index; the list is re-sorted.
  void SetIdx(TGridItem* item, int realIndex);

 private:
  std::vector<std::unique_ptr<TGridItem>> FItems;
};

// ---------------------------------------------------------------------------------------------
// Filtering
// ---------------------------------------------------------------------------------------------

enum class TFilterType : uint8_t {
  ftStartsWith,
  ftEndsWith,
  ftContains,
  ftNotContains,
  ftEqual,
  ftNotEqual,
  ftClear,
  ftNone
};

// One column condition of the grid's filter.
class TFilterData : public TPersistent {
  ADVGRID_FIELD(int, Column, 0)
  ADVGRID_FIELD(bool, Enabled, true)
  ADVGRID_FIELD(TFilterType, FilterType, TFilterType::ftStartsWith)
 public:
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& value) { FCondition = value; }
  // Column and condition; not Enabled nor the filter type.
  void Assign(TPersistent* source) override;

 private:
  String FCondition;
};

class TFilter : public TPersistent {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TFilterData* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  TFilterData* Add();
  void Clear() { FItems.clear(); }
  // The first condition on a column; null when none.
  TFilterData* FindColumnFilter(int ACol) const;
  bool HasColumnFilter(int ACol) const;
  // ftContains when the column has no condition.
  TFilterType GetColumnFilterType(int ACol) const;
  // A copy of every condition of another filter.
  void Assign(TPersistent* source) override;

 private:
  std::vector<std::unique_ptr<TFilterData>> FItems;
};

enum class TFilterDropDownColumns : uint8_t { fdNormal, fdAll };

class TFilterDropDown : public TPersistent {
 public:
  TFilterDropDown();
  ~TFilterDropDown() override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  TBitmap* GlyphActive() const { return FGlyphActive.get(); }
  void Assign(TPersistent* source) override;
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TBitmap> FGlyph;
  std::unique_ptr<TBitmap> FGlyphActive;
};

class TFilterEdit : public TPersistent {
  ADVGRID_FIELD(bool, Enabled, false)
  ADVGRID_FIELD(int, Row, 0)
  ADVGRID_FIELD(TFilterDropDownColumns, Columns, TFilterDropDownColumns::fdNormal)
  ADVGRID_FIELD(TColor, Color, clWhite)
 public:
  TFilterEdit();
  // The seven filter type names, in TFilterType order.
  TStringList* TypeNames() { return &FTypeNames; }
  void Assign(TPersistent* source) override;

 private:
  TStringList FTypeNames;
};

// ---------------------------------------------------------------------------------------------
// Sorting, nodes and grouping
// ---------------------------------------------------------------------------------------------

enum class TSortDirection : uint8_t { sdAscending, sdDescending };

class TSortSettings : public TPersistent {
  ADVGRID_FIELD(int, Column, 0)
  ADVGRID_FIELD(int, Row, 0)
  ADVGRID_FIELD(bool, Show, false)
  ADVGRID_FIELD(bool, SingleColumn, false)
  ADVGRID_FIELD(bool, IndexShow, false)
  ADVGRID_FIELD(TColor, IndexColor, clYellow)
  ADVGRID_FIELD(TSortDirection, Direction, TSortDirection::sdAscending)
  ADVGRID_FIELD(int, FixedCols, 0)
  ADVGRID_FIELD(TColor, HeaderColor, clNone)
  ADVGRID_FIELD(TColor, HeaderColorTo, clNone)
  ADVGRID_FIELD(TColor, HeaderMirrorColor, clNone)
  ADVGRID_FIELD(TColor, HeaderMirrorColorTo, clNone)
 public:
  TSortSettings();
  ~TSortSettings() override;
  TBitmap* UpGlyph() const { return FUpGlyph.get(); }
  TBitmap* DownGlyph() const { return FDownGlyph.get(); }
  TBitmap* IndexUpGlyph() const { return FIndexUpGlyph.get(); }
  TBitmap* IndexDownGlyph() const { return FIndexDownGlyph.get(); }
  void Assign(TPersistent* source) override;

 private:
  std::unique_ptr<TBitmap> FUpGlyph, FDownGlyph, FIndexUpGlyph, FIndexDownGlyph;
};

enum class TNodeType : uint8_t {
  cnFlat,
  cn3D,
  cnGlyph,
  cnXP,
  cnLeaf,
  cnVista,
  cnTriangle,
  cnOffice2007
};

class TCellNode : public TPersistent {
  ADVGRID_FIELD(TNodeType, NodeType, TNodeType::cnFlat)
  ADVGRID_FIELD(int, NodeIndent, 12)
  ADVGRID_FIELD(bool, ShowTree, true)
  ADVGRID_FIELD(bool, ShowTreeFull, false)
  ADVGRID_FIELD(TColor, TreeColor, clSilver)
  ADVGRID_FIELD(TColor, Color, clSilver)
  ADVGRID_FIELD(TColor, NodeColor, clBlack)
  ADVGRID_FIELD(bool, ExpandOne, false)
 public:
  TCellNode();
  ~TCellNode() override;
  TBitmap* ExpandGlyph() const { return FExpandGlyph.get(); }
  TBitmap* ContractGlyph() const { return FContractGlyph.get(); }
  void Assign(TPersistent* source) override;

 private:
  std::unique_ptr<TBitmap> FExpandGlyph, FContractGlyph;
};

class TGrouping : public TPersistent {
  ADVGRID_FIELD(bool, ShowGroupCount, false)
  ADVGRID_FIELD(bool, HeaderUnderline, false)
  ADVGRID_FIELD(TColor, HeaderLineColor, clBlack)
  ADVGRID_FIELD(int, HeaderLineWidth, 2)
  ADVGRID_FIELD(bool, SummaryLine, false)
  ADVGRID_FIELD(TColor, SummaryLineColor, clBlack)
  ADVGRID_FIELD(int, SummaryLineWidth, 2)
  ADVGRID_FIELD(bool, AutoCheckGroup, false)
 public:
  // A format with one integer placeholder; empty means " (n)".
  const String& GroupCountFormat() const { return FGroupCountFormat; }
  void SetGroupCountFormat(const String& value) { FGroupCountFormat = value; }
  void Assign(TPersistent* source) override;

 private:
  String FGroupCountFormat;
};

// ---------------------------------------------------------------------------------------------
// Editing and exchange
// ---------------------------------------------------------------------------------------------

class TSizeWhileTyping : public TPersistent {
  ADVGRID_FIELD(bool, Height, false)
  ADVGRID_FIELD(bool, Width, false)
 public:
  void Assign(TPersistent* source) override;
};

class TDragDropSettings : public TPersistent {
  ADVGRID_FIELD(bool, OleAcceptText, true)
  ADVGRID_FIELD(bool, OleAcceptFiles, true)
  ADVGRID_FIELD(bool, OleAcceptURLs, true)
 public:
  void Assign(TPersistent* source) override;
};

// Printing and HTML export keep their settings here; their units add the fields.
class TPrintSettings : public TPersistent {
 public:
  void Assign(TPersistent* source) override;
};

class THTMLSettings : public TPersistent {
 public:
  void Assign(TPersistent* source) override;
};
