// The string grid's data-operation classes: the hidden-row store and the settings objects of
// sorting, filtering, grouping, nodes, editing and exchange. The grid core creates, copies and
// frees each of them and reads the fields declared here; the editing, filtering, sorting and
// grouping units complete their own classes (more fields, their operations) without changing
// what is here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/grid/core/Fields.h"
#include "controls/grid/core/FilterTypes.h"
#include "controls/grid/core/SortTypes.h"
#include "controls/grid/base/Types.h"
#include "controls/grid/base/Lists.h"
#include "platform/gdi/GraphicsObjects.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Grids.h"

class TBitmap;
class TFont;

// ---------------------------------------------------------------------------------------------
// Hidden rows
// ---------------------------------------------------------------------------------------------

// What hid a row: a range (HideRows, contracting a node), a filter level or a node level
// (contracting all nodes). Undoing a kind of hiding touches only its own records.
enum class THiddenOrigin : uint8_t { hoRange, hoFilter, hoNode };

class TGridItem;

// Closes up a row-parallel list (modified flags, selection flags) over rows taken out: drops
// the entries at the rising positions in one pass.
template <class List>
void EraseRisingPositions(List& list, const std::vector<int>& positions) {
  size_t write = 0, next = 0;
  for (size_t read = 0; read < list.size(); ++read) {
    if (next < positions.size() && static_cast<size_t>(positions[next]) == read) {
      ++next;
      continue;
    }
    list[write++] = list[read];
  }
  list.resize(write);
}

// The cells of a hidden row seen as strings with objects: reads and writes go to the row's cells.
class TGridItemStrings : public TStrings {
 public:
  explicit TGridItemStrings(TGridItem* item) : FItem(item) {}
  void Clear() override;
  void Delete(int index) override;
  void Insert(int index, const String& s) override;

 protected:
  String Get(int index) const override;
  int GetCount() const override;
  TObject* GetObject(int index) const override;
  void Put(int index, const String& s) override;
  void PutObject(int index, TObject* object) override;

 private:
  void CheckIndex(int index) const;
  TGridItem* FItem;
};

// One hidden row taken out of the grid: its real row index, its height, the level and origin of
// its hiding, and its cells, moved out of the grid as they were (texts, with the cells' property
// objects in the object slots, which the item then owns) with the row's marks (the unsort's
// entry among them).
class TGridItem : public TObject {
 public:
  TGridItem(int realIndex, int height) : FIdx(realIndex), FHeight(height) {}
  // Frees the cell property objects it still holds.
  ~TGridItem() override;
  int Idx() const { return FIdx; }
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  // The hide level the row was hidden in; 0 for a range.
  int Level() const { return FLevel; }
  void SetLevel(int value) { FLevel = value; }
  THiddenOrigin Origin() const { return FOrigin; }
  void SetOrigin(THiddenOrigin value) { FOrigin = value; }
  // The strings view is made on first use: a filter pass hides many rows that never need it.
  TStrings* Items() {
    if (!FItems) FItems = std::make_unique<TGridItemStrings>(this);
    return FItems.get();
  }
  // Copies the texts and object references of the list; the objects it held before are freed.
  void SetItems(TStrings* value);
  TStringGrid::TRowCells& Cells() { return FCells; }
  // A hidden row's cell owns its properties and their graphic: the cells from..to-1 (as far as
  // there are cells) free them and hold none after.
  void FreeCellObjects(size_t from, size_t to);

 private:
  friend class TGridItemList;
  friend class TGridItemStrings;
  void FreeObjects() { FreeCellObjects(0, FCells.size()); }
  int FIdx;
  int FHeight;
  int FLevel = 0;
  THiddenOrigin FOrigin = THiddenOrigin::hoRange;
  TStringGrid::TRowCells FCells;
  std::unique_ptr<TGridItemStrings> FItems;
};

class TGridItemPool;

// Ends a record's life: one from a pool goes back to it, one made alone is deleted.
struct TGridItemRelease {
  TGridItemPool* Pool = nullptr;
  void operator()(TGridItem* item) const;
};
using TGridItemPtr = std::unique_ptr<TGridItem, TGridItemRelease>;
using TGridItems = std::vector<TGridItemPtr>;

// Room for records in chunks: a record keeps its address for its whole life, and the place of a
// freed one is taken by the next, so hiding many rows costs an allocation a chunk, not a record.
// The chunks stay for the pool's life (as a vector keeps its capacity); every record must be
// given back before the pool goes.
class TGridItemPool {
 public:
  TGridItemPool() = default;
  TGridItemPool(const TGridItemPool&) = delete;
  TGridItemPool& operator=(const TGridItemPool&) = delete;
  TGridItemPtr Make(int realIndex, int height);
  // Destroys the record and keeps its place for the next.
  void Release(TGridItem* item);

 private:
  struct alignas(TGridItem) TSlot {
    unsigned char Bytes[sizeof(TGridItem)];
  };
  static constexpr size_t kChunkSlots = 512;
  std::vector<std::unique_ptr<TSlot[]>> FChunks;
  size_t FUsedInLast = kChunkSlots;  // places of the newest chunk taken at least once
  std::vector<TSlot*> FFree;
};

// The grid's hidden rows, kept sorted by real index so that mapping a display row to a real row
// and back is a binary search, whatever the number of hidden rows.
class TGridItemList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TGridItem* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  // A new record in the list's own storage, not yet in the list.
  TGridItemPtr MakeItem(int realIndex, int height) { return FPool.Make(realIndex, height); }
  // Takes the item; raises EListError when its real index is hidden already.
  TGridItem* Add(std::unique_ptr<TGridItem> item);
  TGridItem* Add(TGridItemPtr item);
  // Takes items sorted by real index in one merge pass; raises EListError, taking none, when
  // one of them is hidden already.
  void Merge(TGridItems&& items);
  // The item of a hidden real row; null when the row is not hidden.
  TGridItem* Find(int realRow) const;
  // Hands an item back to the caller (unhiding), out of the list.
  TGridItemPtr Extract(int index);
  // Hands back, in real order and in one pass, the items a predicate picks.
  template <class Pick>
  TGridItems ExtractIf(Pick pick) {
    // Counted first: a pass that hands back many records grows its list once.
    size_t count = 0;
    for (const auto& item : FItems) count += pick(*item) ? 1 : 0;
    TGridItems picked;
    if (count == 0) return picked;
    if (count == FItems.size()) {
      picked.swap(FItems);
      return picked;
    }
    picked.reserve(count);
    size_t write = 0;
    for (size_t read = 0; read < FItems.size(); ++read) {
      if (pick(*FItems[read]))
        picked.push_back(std::move(FItems[read]));
      else
        FItems[write++] = std::move(FItems[read]);
    }
    FItems.resize(write);
    return picked;
  }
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
  // Gives every item a new real index at once (distinct ones), sorting the list once.
  void Renumber(const std::function<int(const TGridItem&)>& newIdx);

 private:
  // Declared first, so it outlives the records.
  TGridItemPool FPool;
  TGridItems FItems;
};

// ---------------------------------------------------------------------------------------------
// Nodes and grouping
// ---------------------------------------------------------------------------------------------

enum class TNodeType : uint8_t { cnFlat, cn3D, cnGlyph, cnLeaf, cnXP };

class TCellNode : public TPersistent {
  ADVGRID_FIELD(TColor, Color, clSilver)
  ADVGRID_FIELD(TColor, NodeColor, clBlack)
  ADVGRID_FIELD(bool, ExpandOne, false)
 public:
  TCellNode();
  ~TCellNode() override;
  // The tree's shape and lines: a new value tells OnChange (the grid repaints).
  TNodeType NodeType() const { return FNodeType; }
  void SetNodeType(TNodeType value) { Change(FNodeType, value); }
  int NodeIndent() const { return FNodeIndent; }
  void SetNodeIndent(int value) { Change(FNodeIndent, value); }
  bool ShowTree() const { return FShowTree; }
  void SetShowTree(bool value) { Change(FShowTree, value); }
  bool ShowTreeFull() const { return FShowTreeFull; }
  void SetShowTreeFull(bool value) { Change(FShowTreeFull, value); }
  TColor TreeColor() const { return FTreeColor; }
  void SetTreeColor(TColor value) { Change(FTreeColor, value); }
  TNotifyEvent OnChange;
  TBitmap* ExpandGlyph() const { return FExpandGlyph.get(); }
  TBitmap* ContractGlyph() const { return FContractGlyph.get(); }
  // Copies of the bitmaps, not references.
  void SetExpandGlyph(TBitmap* value);
  void SetContractGlyph(TBitmap* value);
  void Assign(TPersistent* source) override;

 private:
  template <typename T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
  }
  TNodeType FNodeType = TNodeType::cnXP;
  int FNodeIndent = 12;
  bool FShowTree = true;
  bool FShowTreeFull = true;
  TColor FTreeColor = static_cast<TColor>(0x808080);
  std::unique_ptr<TBitmap> FExpandGlyph, FContractGlyph;
};

class TGrouping : public TPersistent {
  ADVGRID_FIELD(bool, AutoSelectGroup, false)
  ADVGRID_FIELD(bool, AutoCheckGroup, false)
  ADVGRID_FIELD(bool, ShowGroupCount, false)
  ADVGRID_FIELD(TColor, HeaderColor, clNone)
  ADVGRID_FIELD(TColor, HeaderColorTo, clNone)
  ADVGRID_FIELD(TColor, HeaderTextColor, clNone)
  ADVGRID_FIELD(bool, HeaderUnderline, false)
  ADVGRID_FIELD(TColor, HeaderLineColor, static_cast<TColor>(0xFF0000))
  ADVGRID_FIELD(int, HeaderLineWidth, 2)
  ADVGRID_FIELD(bool, MergeHeader, false)
  ADVGRID_FIELD(bool, MergeSummary, false)
  ADVGRID_FIELD(bool, Summary, false)
  ADVGRID_FIELD(TColor, SummaryColor, clNone)
  ADVGRID_FIELD(TColor, SummaryColorTo, clNone)
  ADVGRID_FIELD(TColor, SummaryTextColor, clNone)
  ADVGRID_FIELD(bool, SummaryLine, false)
  ADVGRID_FIELD(TColor, SummaryLineColor, static_cast<TColor>(0xFF0000))
  ADVGRID_FIELD(int, SummaryLineWidth, 2)
 public:
  // A format with one integer placeholder; empty means " (n)".
  const String& GroupCountFormat() const { return FGroupCountFormat; }
  void SetGroupCountFormat(const String& value) { FGroupCountFormat = value; }
  // The looks only: Summary and the line colours and widths stay.
  void Assign(TPersistent* source) override;

 private:
  String FGroupCountFormat;
};

// The search footer's edit: Return and Ctrl+Return are searches, not characters.
class TRetEdit : public TEdit {
 public:
  explicit TRetEdit(TComponent* owner) : TEdit(owner) {}
  TNotifyEvent OnReturn;
  TNotifyEvent OnCtrlReturn;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
};

// The search footer: an edit, find next and previous, a highlight toggle, match case and close,
// laid out from the left (mirrored right to left) on a plain or gradient panel.
class TSearchPanel : public TPanel {
 public:
  explicit TSearchPanel(TComponent* owner);
  TRetEdit* Edit() const { return FEdit; }
  TAdvGridButton* ForwardButton() const { return FForward; }
  TAdvGridButton* BackwardButton() const { return FBackward; }
  TAdvGridButton* CloseButton() const { return FClose; }
  TAdvGridButton* HighlightButton() const { return FHighlight; }
  TAdvCheckBox* MatchCaseBox() const { return FMatchCase; }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value);
  // The colour of the line along the top edge.
  void SetLineColor(TColor value) { FLineColor = value; }
  // Places the controls for the panel's width; rightToLeft mirrors every left edge.
  void LayoutControls(bool rightToLeft);
  TNotifyEvent OnForwardClick;
  TNotifyEvent OnBackwardClick;
  TNotifyEvent OnEditChange;
  TNotifyEvent OnExitClick;
  TNotifyEvent OnHighlightClick;

 protected:
  void Paint() override;

 private:
  void EditChanged();
  TRetEdit* FEdit;
  TAdvGridButton *FForward, *FBackward, *FClose, *FHighlight;
  TAdvCheckBox* FMatchCase;
  TColor FColorTo = clNone;
  TColor FLineColor = clSilver;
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

// The grid's OLE drag and drop switches. OleDropTarget and OleDropRTF act when set: the grid
// registers or revokes its drop target through OnDropTargetChange; OleDropRTF switches the
// process-wide rich-text flag of drags.
class TDragDropSettings : public TPersistent {
  ADVGRID_FIELD(bool, OleAcceptText, true)
  ADVGRID_FIELD(bool, OleAcceptFiles, true)
  ADVGRID_FIELD(bool, OleAcceptURLs, true)
  ADVGRID_FIELD(bool, OleDropSource, false)
  ADVGRID_FIELD(bool, OleEntireRows, false)
  ADVGRID_FIELD(bool, OleAppendRows, false)
  ADVGRID_FIELD(bool, OleInsertRows, false)
  ADVGRID_FIELD(bool, OleRemoveRows, false)
  ADVGRID_FIELD(bool, OleCopyAlways, false)
  ADVGRID_FIELD(bool, OleColumnDragDrop, false)
  ADVGRID_FIELD(bool, OleColumnsOnly, false)
  ADVGRID_FIELD(bool, OleColumnReorder, false)
  ADVGRID_FIELD(bool, ShowCells, true)
 public:
  bool OleDropTarget() const { return FOleDropTarget; }
  void SetOleDropTarget(bool value);
  bool OleDropRTF() const { return FOleDropRTF; }
  void SetOleDropRTF(bool value);
  // Every one of the fifteen, through the setters.
  void Assign(TPersistent* source) override;
  std::function<void(bool)> OnDropTargetChange;

 private:
  bool FOleDropTarget = false;
  bool FOleDropRTF = false;
};

// Printing and HTML export keep their settings here so that forms store them and applications set
// them; only the print colours read PrintSettings (its fonts). Nothing prints or exports.
enum class TPrintPosition : uint8_t {
  ppNone,
  ppTopLeft,
  ppTopRight,
  ppTopCenter,
  ppBottomLeft,
  ppBottomRight,
  ppBottomCenter
};
enum class TPrintBorders : uint8_t {
  pbNoborder,
  pbSingle,
  pbDouble,
  pbVertical,
  pbHorizontal,
  pbAround,
  pbAroundVertical,
  pbAroundHorizontal,
  pbCustom
};
enum class TFitToPage : uint8_t { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };
enum class TPrinterOrientation : uint8_t { poPortrait, poLandscape };

class TPrintSettings : public TPersistent {
  ADVGRID_FIELD(int, FooterSize, 0)
  ADVGRID_FIELD(int, HeaderSize, 0)
  ADVGRID_FIELD(TPrintPosition, Time, TPrintPosition::ppNone)
  ADVGRID_FIELD(TPrintPosition, Date, TPrintPosition::ppNone)
  ADVGRID_FIELD(TPrintPosition, PageNr, TPrintPosition::ppNone)
  ADVGRID_FIELD(TPrintPosition, Title, TPrintPosition::ppNone)
  ADVGRID_FIELD(String, DateFormat, u"dd/mm/yyyy")
  ADVGRID_FIELD(String, TitleText, String())
  ADVGRID_FIELD(TPrintBorders, Borders, TPrintBorders::pbSingle)
  ADVGRID_FIELD(TPenStyle, BorderStyle, psSolid)
  ADVGRID_FIELD(TColor, BorderColor, clBlack)
  ADVGRID_FIELD(bool, Centered, true)
  ADVGRID_FIELD(bool, RepeatFixedRows, false)
  ADVGRID_FIELD(bool, RepeatFixedCols, false)
  ADVGRID_FIELD(int, LeftSize, 0)
  ADVGRID_FIELD(int, RightSize, 0)
  ADVGRID_FIELD(int, ColumnSpacing, 0)
  ADVGRID_FIELD(int, RowSpacing, 0)
  ADVGRID_FIELD(int, TitleSpacing, 0)
  ADVGRID_FIELD(TPrinterOrientation, Orientation, TPrinterOrientation::poPortrait)
  ADVGRID_FIELD(String, PagePrefix, String())
  ADVGRID_FIELD(String, PageSuffix, String())
  ADVGRID_FIELD(String, PageNumSep, u"/")
  ADVGRID_FIELD(int, PageNumberOffset, 0)
  ADVGRID_FIELD(int, MaxPagesOffset, 0)
  ADVGRID_FIELD(int, FixedWidth, 0)
  ADVGRID_FIELD(int, FixedHeight, 0)
  ADVGRID_FIELD(bool, UseFixedWidth, false)
  ADVGRID_FIELD(bool, UseFixedHeight, false)
  ADVGRID_FIELD(TFitToPage, FitToPage, TFitToPage::fpNever)
  ADVGRID_FIELD(String, JobName, String())
  ADVGRID_FIELD(bool, NoAutoSize, false)
  ADVGRID_FIELD(bool, NoAutoSizeRow, false)
  ADVGRID_FIELD(bool, PrintGraphics, false)
  ADVGRID_FIELD(bool, UseDisplayFont, true)
  ADVGRID_FIELD(bool, UseDefaultOrientation, false)
 public:
  TPrintSettings();
  ~TPrintSettings() override;
  // Every property, the fonts and title lines by content. Only from another TPrintSettings:
  // anything else raises EConvertError.
  void Assign(TPersistent* source) override;

  TFont* Font() const { return FFont.get(); }
  TFont* FixedFont() const { return FFixedFont.get(); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  TFont* FooterFont() const { return FFooterFont.get(); }
  TStringList* TitleLines() const { return FTitleLines.get(); }
  // The setters copy the given object's content; the owned objects stay.
  void SetFont(TFont* value);
  void SetFixedFont(TFont* value);
  void SetHeaderFont(TFont* value);
  void SetFooterFont(TFont* value);
  void SetTitleLines(TStrings* value);

 private:
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TFont> FFixedFont;
  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TFont> FFooterFont;
  std::unique_ptr<TStringList> FTitleLines;
};

class THTMLSettings : public TPersistent {
  ADVGRID_FIELD(bool, AutoPreview, false)
  ADVGRID_FIELD(int, BorderSize, 1)
  ADVGRID_FIELD(int, CellSpacing, 0)
  ADVGRID_FIELD(int, CellPadding, 0)
  ADVGRID_FIELD(bool, ConvertSpecialChars, false)
  ADVGRID_FIELD(bool, ExportImages, true)
  ADVGRID_FIELD(String, FooterFile, String())
  ADVGRID_FIELD(String, HeaderFile, String())
  ADVGRID_FIELD(bool, NonBreakingText, false)
  ADVGRID_FIELD(String, PrefixTag, String())
  ADVGRID_FIELD(bool, SaveColor, true)
  ADVGRID_FIELD(bool, SaveFonts, true)
  ADVGRID_FIELD(String, SuffixTag, String())
  ADVGRID_FIELD(String, Summary, String())
  ADVGRID_FIELD(String, TableStyle, String())
  ADVGRID_FIELD(int, Width, 100)
  ADVGRID_FIELD(bool, XHTML, false)
 public:
  THTMLSettings();
  ~THTMLSettings() override;
  // Every property and the column widths from another THTMLSettings; any other source changes
  // nothing and raises nothing.
  void Assign(TPersistent* source) override;
  AdvUtil::TIntList* ColWidths() const { return FColWidths.get(); }

 private:
  std::unique_ptr<AdvUtil::TIntList> FColWidths;
};
