// The string grid: the base grid extended with typed cell values, a display-to-real column map,
// hidden rows and columns, fixed footer rows and right columns, disjunct selection, auto-size,
// insertion and removal that keep all of that consistent, and the virtual hooks through which
// every per-cell decision passes (painting, editing and the data-bound grid answer through them).
//
// Indexes: rows and columns are display indexes (what the grid shows) unless a name says real.
// A hidden column keeps its cells at its real column, skipped by the display map; a hidden row
// leaves the grid for a TGridItem that remembers its real index. Cell text and properties are
// addressed by real column.
//
// The class is one unit shared by several source files, one per family of operations:
//   core/Object.cpp        construction, loading, assignment, destruction, unit start-up
//   core/Records.cpp       the records (TGridRecords): the one place rows move in storage, the
//                          hidden records and the display mapping
//   core/RecordState.cpp   what a record keeps: flags, modified and disabled marks, undo keys
//   core/CellControls.cpp  controls shown in cells
//   rows/Rows.cpp          counts, current cell, index maps, save ranges, column order
//   core/Values.cpp        typed values, display text, headers, real-row access
//   core/Hooks.cpp         the hooks that apply the grid's rule and fire its event
//   input/Selection.cpp    disjunct rows, what a cell shows selected, repainting
//   rows/DisjunctCells.cpp disjunct column flags and cells, kept by real column
//   rows/InsertRemove.cpp  inserting, removing, clearing and exchanging rows and columns
//   rows/RowMoves.cpp      moving one row or a block, the class library's moves overridden
//   rows/Hidden.cpp        hiding and showing rows and columns, hide levels
//   rows/Sort.cpp          sorting and the unsort (keys in rows/SortKeys.cpp)
//   rows/Filter.cpp        filtering (its drop-down in rows/FilterDropDown.cpp)
//   rows/Group.cpp         grouping and sub-grouping (its plan in rows/GroupPlan.cpp)
//   rows/Nodes.cpp         nodes: adding, expanding, contracting
//   paint/AutoSize.cpp     measuring cells and fitting columns and rows
//   paint/Paint.cpp        the paint pass, the area outside the cells, border, sizing lines
//   paint/Colors.cpp       a cell's colours in their order of precedence, float format
//   paint/CellPaint.cpp    a cell's content: header faces, indicators, buttons, borders, focus
//   paint/Text.cpp         cell text: alignment, measuring, drawing, sort indicator, backgrounds
//   core/Graphics.cpp      special cell content: adding, toggles, sizes
//   paint/GraphicsDraw.cpp drawing special content, check boxes and radio buttons
//   paint/Looks.cpp        the looks and the colour schemes
//   core/Pending.cpp       defaults of the hooks that editing, filtering, nodes and the other
//                          data operations fill in later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "controls/graphics/AdvStyleIF.h"
#include "controls/grid/core/CellGraphic.h"
#include "controls/grid/core/Data.h"
#include "controls/grid/core/EditState.h"
#include "controls/grid/core/Events.h"
#include "controls/grid/core/Options.h"
#include "controls/grid/core/Settings.h"
#include "controls/grid/core/ScrollControl.h"
#include "platform/ui/Application.h"
#include "controls/common/AdvUtil.h"
#include "controls/grid/base/BaseGrid.h"
#include "controls/grid/core/CellControls.h"
#include "controls/grid/base/Lists.h"
#include "controls/grid/core/RecordExtras.h"
#include "controls/grid/core/Records.h"
#include "controls/grid/core/RowSteps.h"
#include "controls/grid/core/GridSettings.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/Sets.h"

class TAdvHintInfo;
class THintWindow;
class TArrowWindow;
class TGridOleDragState;
class THeaderDragButton;
class TNoActiveForm;
class TCustomForm;
class TCustomImageList;
class TEditLink;
class TGridCombo;
class TGridUniCombo;
class TGridEditBtn;
class TGridUnitEditBtn;
class TGridCheckBox;
class TGridButton;
class TGridUniEdit;
class TGridUniEditBtn;
class TGridUniMemo;
class TGridAdvGridDropDown;
class TGridSpin;
class TGridEditorText;
class TGridTrackbarDropDown;
class TGridMemoDropDown;
class TGridCalculatorDropDown;
class TGridTimepickerDropDown;
class TGridDetailPickerDropDown;
class TGridGridDropDown;
class TGridColorDropDown;
class TGridImageDropDown;
class TAdvCustomDropDown;
enum class TEditorCaret : uint8_t;
enum class TEditorTabLeave : uint8_t;
class TGridDatePicker;
class TGridDateTimePicker;
class TGridFocusWindow;
class TPen;
namespace PictureContainer {
class TPictureContainer;
}
class TPicture;
class TPopupMenu;
class TRichEdit;
class TScrollBar;
class TZozIvozedOrerCheck;
class TAdvRichEdit;
// The filter drop-down's value lists (rows/FilterLists.h).
class TCheckListBox;
class TCustomListBox;
class TDropCheckList;
class TDropList;
class TZozIvozedOrer;
class TCustomIniFile;

DECLARE_EXCEPTION(EAdvGridError, Exception)

// ---------------------------------------------------------------------------------------------
// The grid
// ---------------------------------------------------------------------------------------------

// The handler a grid puts on its owner form: a named type, so that a grid created later can tell
// a grid's link from the form's own handler, and each grid can unlink exactly itself.
class TGridFormResizeLink {
 public:
  explicit TGridFormResizeLink(TZozIvozedOrer* grid) : Grid(grid) {}
  void operator()(TObject* sender) const;
  TZozIvozedOrer* Grid;
};

class TZozIvozedOrer : public TBaseGrid {
  // The invariant checker (core/Check.h) reads the selection lists and brackets operations;
  // tests that break an invariant on purpose reach the same state through TAdvGridInternals.
  friend struct TGridCheck;
  friend class TGridCheckScope;
  friend struct TAdvGridInternals;
  // The records' owner moves the rows in the storage and reaches what goes with them.
  friend class TGridRecords;

 public:
  // Real columns the column map covers; indexes from there on map to themselves.
  static constexpr int kMappedColumns = 512;
  // One flag more than the mapped columns: column copies may touch index 512.
  static constexpr int kColumnFlags = 513;

  explicit TZozIvozedOrer(TComponent* owner);
  ~TZozIvozedOrer() override;

  // --- Lifecycle (core/Object.cpp) ---
  // Settings and cells of another string grid; any other source is ignored.
  void Assign(TPersistent* source) override;
  void Invalidate() override;
  void SetBounds(int left, int top, int width, int height) override;
  // The update bracket: the grid repaints once when the outermost EndUpdate comes. Counted
  // whether or not the grid shows, never below 0.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  void IncUpdateCount() { ++FUpdateCount; }
  void ResetUpdateCount() { FUpdateCount = 0; }
  void UpdateScrollBarVisibility(bool force);
  // A bar that ScrollBarAlways forces stays when the class library's range would hide it.
  void UpdateScrollRange() override;
  static int RegisteredEditDoneMessage();
  static int RegisteredEditPropMessage();
  static int RegisteredShiftFocusMessage();
  static UINT CellsClipboardFormat();

  // --- Counts and sizes (rows/Rows.cpp); these shadow the class library's setters ---
  int RowCount() const { return TBaseGrid::RowCount(); }
  // Overrides the class library's: a count set through it cuts records as this grid's does.
  void SetRowCount(int value) override;
  int ColCount() const { return TBaseGrid::ColCount(); }
  void SetColCount(int value);
  int FixedRows() const;
  void SetFixedRows(int value);
  int FixedCols() const;
  void SetFixedCols(int value);
  int FixedColWidth() const { return ColWidths(0); }
  void SetFixedColWidth(int value);
  int FixedRowHeight() const { return FFixedRowHeight; }
  void SetFixedRowHeight(int value);
  int DefaultRowHeight() const { return TBaseGrid::DefaultRowHeight(); }
  void SetDefaultRowHeight(int value);
  int FixedFooters() const { return FFixedFooters; }
  void SetFixedFooters(int value);
  int FixedRightCols() const { return FFixedRightCols; }
  void SetFixedRightCols(int value);
  bool FixedRowAlways() const { return FFixedRowAlways; }
  void SetFixedRowAlways(bool value) { FFixedRowAlways = value; }
  bool FixedColAlways() const { return FFixedColAlways; }
  void SetFixedColAlways(bool value) { FFixedColAlways = value; }
  TAlignment DefaultAlignment() const { return FDefaultAlignment; }
  void SetDefaultAlignment(TAlignment value);
  bool WordWrap() const { return TBaseGrid::WordWrap(); }
  void SetWordWrap(bool value);
  // The largest row and column counts the grid has had.
  int MaxRowCount() const { return FMaxRowCount; }
  int MaxColCount() const { return FMaxColCount; }

  // --- Current cell ---
  int Col() const { return TBaseGrid::Col(); }
  void SetCol(int value);
  int Row() const { return TBaseGrid::Row(); }
  void SetRow(int value);
  int TopRow() const { return TBaseGrid::TopRow(); }
  void SetTopRow(int value);
  void MoveToCell(int ACol, int ARow);
  int GetRealFocusCol() { return GetRealCol(Col()); }

  // --- Index maps ---
  int GetHiddenColCount() const { return FHiddenColCount; }
  int GetHiddenRowCount() const { return FHiddenRows.Count(); }
  int AllColCount() const { return ColCount() + FHiddenColCount; }
  int AllRowCount() const { return RowCount() + FHiddenRows.Count(); }
  int GetDisplCol(int realCol) const;
  // Past the visible columns: the display index plus the hidden count.
  int GetRealCol(int displCol) const;
  void SetColVisibleFlag(int realCol, bool visible);
  bool GetColVisibleFlag(int realCol) const;
  int RealRowIndex(int displRow) const { return RealOf(TDisplRow(displRow)).Index; }
  int DisplRowIndex(int realRow) const { return DisplOf(TRealRow(realRow)).Index; }
  int GetRealRow(int displRow) const { return RealRowIndex(displRow); }
  int GetDisplRow(int realRow) const { return DisplRowIndex(realRow); }
  // The hidden rows, sorted by real index. Hiding and showing rows fills and empties it.
  const TGridItemList& HiddenRows() const { return FHiddenRows; }
  // The remembered width of a real column, kept while it is hidden.
  int GetAllColWidths(int realCol);
  void SetAllColWidths(int realCol, int width);
  AdvUtil::TIntList* IgnoredColumns() const { return FIgnoredColumns.get(); }
  bool IsIgnoredColumn(int ACol) const;
  bool IsHiddenColumn(int realCol) const;

  // --- Save ranges ---
  int GetSaveStartCol() const;
  int GetSaveEndCol() const;
  int GetSaveColCount() const { return GetSaveEndCol() - GetSaveStartCol() + 1; }
  int GetSaveStartRow() const;
  int GetSaveEndRow() const;
  int GetSaveRowCount() const { return GetSaveEndRow() - GetSaveStartRow() + 1; }
  bool IncludeFixedCells = true;
  bool IncludeFixedCols = false;
  bool IncludeFixedRows = false;

  // --- Column order ---
  AdvUtil::TIntList* ColumnOrder() const { return FColumnOrder.get(); }
  void InitColumnOrder();

  // --- Typed values and display text (core/Values.cpp) ---
  void SetCellInt(int ACol, int ARow, int value);
  int GetCellInt(int ACol, int ARow);
  double GetCellFloat(int ACol, int ARow);
  double GetAllCellFloat(int ACol, int ARealRow);
  void SetCellFloat(int ACol, int ARow, double value);
  void SetCellDate(int ACol, int ARow, TDateTime value);
  String GetCellPlainText(int ACol, int ARow);
  String GetCellWideText(int ACol, int ARow);
  void SetCellWideText(int ACol, int ARow, const String& value);
  bool IsWideCellText(int ACol, int ARow);
  int GetCellImageKey(int ACol, int ARow);
  TObject* GetCellImagesObject(int ACol, int ARow);
  String GetAllCellText(int ACol, int ARealRow);
  TObject* GetAllCellObject(int ACol, int ARealRow);
  TStrings* GetHiddenRowItems(int ARealRow);
  bool GetRealRowCheckState(int ACol, int ARealRow, uint8_t& state);
  // SetCheckBoxState by real row: a hidden row's box is set in its record.
  bool SetRealRowCheckState(int ACol, int ARealRow, bool state);
  const String& FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const String& value) { FFloatFormat = value; }
  bool WriteZeroDates = true;
  TStringList* ColumnHeaders() const { return FColumnHeaders.get(); }
  void SetColumnHeaders(TStrings* value);
  TStringList* RowHeaders() const { return FRowHeaders.get(); }
  void SetRowHeaders(TStrings* value);
  TStringList* LookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStrings* value);
  TFont* FixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(TFont* value);
  String Version();
  // The cell properties' graphic of a cell, created empty (ctNone) on demand.
  TCellGraphic* CreateCellGraphic(int ACol, int ARow);

  // --- Cell graphics and special cell types (core/Graphics.cpp); real columns ---
  bool RemoveCellGraphic(int ACol, int ARow);
  bool RemoveCellGraphicOfType(int ACol, int ARow, TCellType type);
  bool CellTypeInSet(int ACol, int ARow, std::initializer_list<TCellType> types);
  bool HasCheckBox(int ACol, int ARow);
  bool HasDataCheckBox(int ACol, int ARow);
  bool HasRadio(int ACol, int ARow);
  bool HasExpand(int ACol, int ARow);
  bool HasRating(int ACol, int ARow);
  bool HasScrollBar(int ACol, int ARow);
  bool HasButton(int ACol, int ARow);
  bool IsCheckBoxColumn(int ACol);
  bool IsCheckRadioButtonCell(int ACol, int ARow);
  bool IsRadioButton(int ACol, int ARow);
  // The grid takes no ownership of the bitmap or picture.
  void AddBitmap(int ACol, int ARow, TBitmap* bitmap, bool transparent, TCellHAlign hAlign,
                 TCellVAlign vAlign);
  void AddPicture(int ACol, int ARow, TPicture* picture, bool transparent, TStretchMode stretch,
                  int margin, TCellHAlign hAlign, TCellVAlign vAlign);
  bool RemovePicture(int ACol, int ARow);
  void AddProgress(int ACol, int ARow, TColor barColor, TColor barTextColor, TColor restColor,
                   TColor restTextColor);
  String GetComment(int ACol, int ARow);
  void SetShapeColor(int ACol, int ARow, TColor color);
  TColor GetShapeColor(int ACol, int ARow);
  // Raises Exception "Invalid cell" outside the grid.
  void AddCheckBox(int ACol, int ARow, bool state, bool data);
  void RemoveCheckBox(int ACol, int ARow);
  bool GetCheckBoxState(int ACol, int ARow, bool& state);
  bool SetCheckBoxState(int ACol, int ARow, bool state);
  bool SetCheckBoxStateNotify(int ACol, int ARow, bool state);
  bool SetTriStateCheckBoxState(int ACol, int ARow, int state);
  bool ToggleRadioGroup(int ACol, int ARow, bool checkEditing);
  bool SetRadioButtonState(int ACol, int ARow, bool state);
  void SetRadioButtonColumn(int ACol, int ARow);
  bool GetRadioIdx(int ACol, int ARow, int& index);
  bool SetRadioIdx(int ACol, int ARow, int index);
  TStrings* GetRadioStrings(int ACol, int ARow);
  bool ToggleExpand(int ACol, int ARow);
  int GetExpandRowHeight(int ACol, int ARow, bool expanded);
  TRect GetExpandRect(int ACol, int ARow);
  TRect GetButtonRect(int ACol, int ARow);
  void SetButtonDown(int ACol, int ARow, bool down);
  bool IsCheckBoxHit(int ACol, int ARow, int X, int Y);
  int GetScrollBarPosition(int ACol, int ARow);
  void SetScrollBarPosition(int ACol, int ARow, int position);
  TPoint GetCellErrorRange(int ACol, int ARow);
  bool GetImageIdx(int ACol, int ARow, int& index);
  bool SetImageIdx(int ACol, int ARow, int index);
  void AddImageIdx(int ACol, int ARow, int index, TCellHAlign hAlign, TCellVAlign vAlign);
  // The headers of two cells, so that the active-cell headers follow the current cell.
  void RepaintCells(int col1, int row1, int col2, int row2);
  // The size a picture takes in a cell of the given size.
  static TPoint GetPictureSize(const TCellGraphic* graphic, int width, int height);
  // The one row check box every row of column 0 shows, set for the row asked about.
  TCellGraphic* SharedRowCheckGraphic(int ARow);

  // --- Selection (input/Selection.cpp) ---
  bool GetRowSelect(int ARow);
  void SetRowSelect(int ARow, bool value);
  bool GetColSelect(int ACol);
  void SetColSelect(int ACol, bool value);
  // Disjunct cells, keyed by the whole column and row.
  bool GetCellSelect(int ACol, int ARow) const;
  void SetCellSelect(int ACol, int ARow, bool value);
  void ClearCellSelect();
  void ClearRowSelect();
  void ClearColSelect();
  void SelectToRowSelect(bool clearOthers);
  void SelectToColSelect(bool clearOthers);
  int GetRowSelectCount();
  bool IsSelected(int ACol, int ARow);
  void FocusCell(int ACol, int ARow);
  // The selected rows in the order they were selected; never a row above FixedRows. Read from
  // the records' flags; the list stands until the next call.
  const std::vector<int>& SelectedRows() const;
  // How many row flag places are stored (rows past them count as unselected).
  int RowSelectFlagCount() const;
  bool RowSelectFlag(int index) const;
  bool GetRowModified(int ARow) const;
  void SetRowModified(int ARow, bool value);
  bool GetRowEnabled(int ARow) const;
  void SetRowEnabled(int ARow, bool value);
  void RepaintRect(const TGridRect& rect);
  void InvalidateGridRect(const TGridRect& rect);
  void RepaintVisibleCell(int ACol, int ARow);
  void RepaintRow(int ARow);
  void RepaintColumn(int ACol);

  // --- Insert, remove, clear (rows/InsertRemove.cpp) ---
  void InsertRowsInternal(int ARow, int ACount, bool adjustControls);
  void RemoveRowsInternal(int ARow, int ACount, bool adjustControls);
  void AppendEmptyRow();
  void RemoveSelectedRows();
  void ClearSelectedCells();
  void ClearRows(int ARow, int ACount);
  // One flagged row cleared by the user (a cut, the selected cells cleared): a node row keeps
  // its node.
  void ClearRowKeepingNodes(int ARow);
  void ClearCols(int ACol, int ACount);
  void ClearAll();
  void ClearAllCells();
  // Rectangles given as display columns are mapped to real ones.
  bool ClearByDisplayColumns = false;
  // Clearing empties texts and leaves cell objects in place.
  bool ClearKeepsCellObjects = false;
  // The controls placed in cells, as (column, real row, control), rising by real row and column.
  // Each control is held by its cell's properties alone; this list is derived from the cells
  // each time it is asked for (core/CellControls.cpp).
  AdvUtil::TControlList* CellControls();

  // --- Auto-size (paint/AutoSize.cpp) ---
  int GetHorzTextPadding() const;
  int GetVertTextPadding() const;
  void AutoSizeCells(bool includeFixed, int extraWidth, int extraHeight);
  void AutoSizeColumns(bool includeFixed, int padding);
  void AutoSizeCol(int ACol, bool growOnly);
  void AutoSizeColPadded(int ACol, int padding);
  void AutoSizeRows(bool includeFixed, int padding);
  void AutoSizeRow(int ARow, int padding);
  void SetRowLines(int ARow, int lines, int padding);
  int GetRowMaxLines(int ARow);
  // Whether a cell of the row is drawn wrapped (markup, rich text, a wrapping cell look).
  bool RowDrawnWrapped(int ARow);
  bool IsSortIndicatorRow(int ACol, int ARow);
  // The size a cell's text takes in the canvas's font, wrapped to the cell when wordWrap;
  // forButton leaves room for a cell button at the cell's right.
  TSize GetCellTextExtent(int ACol, int ARow, bool wordWrap, bool forButton = false);
  // Whether a markup text is drawn wrapped in its cell: painting, hit-testing its links and
  // measuring it all take this one rule.
  bool MarkupWraps() const { return EnhTextSize(); }
  // Whether a text of the given kind is drawn wrapped in a cell whose look asks for wordWrap:
  // the paint and the row's auto-size both decide by it.
  bool TextDrawnWrapped(int kind, bool wordWrap) const;
  // The word wrap a cell's look asks for: the grid's, the cell's own property, then the hook.
  bool CellLookWordWrap(int ACol, int ARow);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool value);
  TPoint CellTextInset{2, 2};
  bool CellTextInsetTopLeftOnly = false;
  int AutoSizeMinWidth = 0;
  int AutoSizeMaxWidth = 0;
  int AutoSizeMinHeight = 0;
  int AutoSizeMaxHeight = 0;
  bool AutoSizeWidenOnly = false;
  bool Multilinecells = false;
  int ZoomStep() const { return FZoomStep; }

  // --- Painting (paint/Paint.cpp, paint/CellPaint.cpp, paint/Text.cpp) ---
  void PaintBackgroundOutsideCells();
  void PaintBorder();
  // Whether the look and settings give the grid its flat border.
  bool FlatBorderShown() const;
  // XOR lines: drawing one twice removes it.
  void DrawColSizingLine(int X);
  void DrawRowSizingLine(int Y);
  // The cell's colours, font, gradients, alignment and word wrap, in the order they win.
  void GetCellColor(int ACol, int ARow, TGridDrawState& AState, TCellColorQuery query,
                    TCellLook& look) override;
  void DrawCellContent(TCanvas* canvas, int ACol, int ARow, const TRect& ARect,
                       TGridDrawState AState) override;
  bool FixedFaceCoversContent(int ACol, int ARow, TColor plainColor) override;
  // The cell's font for text output, into the given font.
  void PrepareCellFont(int ACol, int ARow, TFont* font);
  // The font the cell's text is drawn in (display column) put into the canvas, as the cell's
  // painting chooses it; hit tests on the text measure in it.
  void PrepareCellTextFont(TCanvas* canvas, int ACol, int ARow);
  // The zoom step added to a cell's font.
  void ZoomCellFont(TFont* font) const;
  // The display text with the application's float format applied; errors leave it alone.
  void GetFloatFormatText(int ACol, int ARow, String& text);
  static TColor MixColors(TColor color1, TColor color2, int percent);
  static TColor MixSelectionColor(TColor selection, TColor cell, bool mixer, int factor);
  void CalcCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
  void DrawCellBorders(TCanvas* canvas, int ACol, int ARow, TRect rect);
  void DrawSortIndicator(TCanvas* canvas, int ACol, int Y, int X);
  // Whether the cell's header shows the sort indicator (the sort row of a sorted column).
  bool ShowsSortIndicator(int ACol, int ARow);
  void DrawBackgroundFixed(TCanvas* canvas, const TRect& rect);
  void DrawBackgroundTiled(TCanvas* canvas, const TRect& rect);
  void DrawCellText(TCellPaintContext& ctx);
  // The special content in ctx.Rect, which it may move (paint/GraphicsDraw.cpp).
  void DrawCellGraphic(TCellPaintContext& ctx);
  // The graphic of a cell and the room it takes, into the context (core/Graphics.cpp).
  void GetCellGraphicMetrics(int realCol, int ARow, TCellPaintContext& ctx);
  // Where a cell's text goes, from the rectangle left to draw in: less the insets, the graphic's
  // room beside, above or under the text and a node row's indent. The paint draws the text there
  // and the hit test of a markup's links reads the same room (paint/GraphicsDraw.cpp).
  TRect CellTextRoom(const TCellPaintContext& ctx, const TRect& r);
  // A markup text's room within that, past a filter-edit image: its first pixel on the side it
  // starts from, less the filter glyph's and the sort indicator's room.
  TRect CellMarkupRoom(const TCellPaintContext& ctx, TRect t);
  // The parts the paint puts at a cell's sides before its text: the row indicator at the left,
  // the editor buttons shown in every cell at the right, each button taking kCellButtonRoom. The
  // paint draws what this names and the hit test of a markup's links leaves out the same room.
  struct TCellSideParts {
    static constexpr int kCellButtonRoom = 16;
    int IndicatorRoom = 0;
    bool DropDownButton = false;
    bool EditButton = false;  // only where no drop-down button is
    bool SpinButtons = false;
    int ButtonsRoom() const {
      return kCellButtonRoom * ((DropDownButton || EditButton ? 1 : 0) + (SpinButtons ? 1 : 0));
    }
  };
  TCellSideParts CellSideParts(int ACol, int ARow, bool fixed);
  void DrawCheckGlyph(TCanvas* canvas, const TRect& rect, bool checked, int triStateState,
                      bool triState, AdvGrid::TControlStyle style, bool grayed, bool enabled);
  void DrawRadioGroup(TCanvas* canvas, const TRect& rect, bool upward, int scale,
                      AdvGrid::TControlStyle style, int ARow, int ACol, bool selected,
                      TStrings* captions, bool inactive, bool horizontal, int index, int count);
  static int ClampPercent(double value);
  // Rich text through the hidden rich edit, made on first use.
  void DrawCellRTF(int ACol, int ARow, const TRect& rect, TCanvas* canvas);
  TRichEdit* GetRichEdit();
  void CellToRich(int ACol, int ARow, TRichEdit* rich);
  // The columns of a sort by an index of columns, in priority order (empty otherwise); the
  // painting reads it through this hook.
  virtual AdvUtil::TSortIndexList* SortIndexList();
  // The filter type of a column's filter-edit cell (its index in FilterEdit's type names).
  virtual int FilterTypeOfColumn(int ACol);
  // The hovered fixed cell and the mouse state over fixed cells, kept by the mouse handling.
  TPoint HoverFixedCell{-1, -1};
  bool FixedCellDown = false;
  bool FixedDropDownDown = false;
  int MovingColumn = -1;
  // A left-button selection is being made.
  bool MouseSelecting = false;
  // Design time: real column numbers in row 0.
  bool ShowColumnNumbers = true;

  // --- Hooks' settings and events (core/Hooks.cpp) ---
  bool ExportUsesFloatFormat = true;
  bool ExportKeepsTags = true;
  bool ExportKeepsRichText = false;
  String CheckTrue = u"Y";
  String CheckFalse = u"N";
  // Data-bound grid: Tab into another row sets the column, then the row, so that each move passes
  // through cell selection (its constructor switches it on, and every taken-down edit validated:
  // EditState().ValidateEveryEdit()).
  bool AdvanceRowThenColumn = false;
  // The Enter advance is moving the focus and has asked OnCellChanging itself; cell selection
  // leaves that event out meanwhile.
  bool AdvancingCell() const { return FAdvanceReported == TAdvanceReport::arCell; }
  TGridEditState& EditState() { return FEditState; }
  // Whether a graphic is the one every row check box of column 0 shares (no cell owns it).
  bool IsSharedRowCheckGraphic(const TObject* graphic) const {
    return graphic && graphic == FSharedRowCheckGraphic.get();
  }
  // The grid's own form-resize handler, chained to what the form had before.
  void FormResize(TObject* sender);

  // --- Cell stream (exchange/CellStream.cpp): the clipboard format and drag payload ---
  // The display rectangle's cells, with their properties and graphics.
  void SaveCellsToStream(TStream* stream, int left, int top, int right, int bottom);
  // Reads the stream from its position at the display cell (X, Y); a stream carrying the whole
  // grid read at (0, 0) first clears the grid and takes its counts and sizes. The stream is
  // decoded whole first: a bad one raises EReadError "Invalid cell stream" and changes nothing.
  void LoadCellsFromStream(TStream* stream, int X, int Y);
  // Writes the rectangle as the clipboard's "TZozIvozedOrer Cells" block.
  void CopyCellsToClipboard(const TGridRect& cells);
  // A random non-zero number that marks this grid's streams (a window handle repeats across
  // the programs that share the clipboard).
  int32_t CellStreamID();

  // --- Clipboard (exchange/Clipboard.cpp, exchange/SmartPaste.cpp) ---
  void CopyToClipboard();
  // Copies, then empties the selection; the emptying is one undo step.
  void CutToClipboard();
  // Pastes at the selection; with AllowSmartClipboard fills, continues series and repeats.
  void PasteFromClipboard();
  // The grid's cells, rich text or text at a display cell; the number of cells (fields) taken.
  int PasteClipboardAt(int ACol, int ARow, int& pastedRows, int& pastedCols);
  // Tab-separated lines at a display cell; the number of fields taken, the lines and the fields
  // of the last line. Lines end at CR, CR LF, or a LF outside a field that opens with a quote.
  int PasteTextAt(int ACol, int ARow, const String& text, int& rows, int& lastFields);
  // The largest field count of a line, and the line breaks before the last non-empty line.
  void MeasureTextBlock(const String& text, int& fields, int& lineBreaks);
  int SmartPastePeriod(bool oneColumn, int rows, int cols);
  String CellsToText(const TGridRect& cells, bool selectedOnly);
  void CopyCellRTFToClipboard(int ACol, int ARow);
  // Widens the selection to the merged ranges at its corners.
  void ExtendSelectionToMerged();
  // The top-left cell of the last copy, and whether it was a copy (true) or a cut.
  TPoint CopyOrigin() const { return FCopyOrigin; }
  bool CopyMark() const { return FCopyMark; }

  // --- Import (exchange/Import.cpp): CSV, the grid's text format, workbooks ---
  // Replaces cells from the save range's first cell; a row limit of 0 or less takes every line.
  void ImportCSV(const String& fileName, int rowLimit = 0);
  // A file of 0 bytes imports nothing; only a regular file is read.
  void ImportCSVFile(const String& fileName, bool append, int rowLimit = 0);
  // Raises "File is empty" for a stream without any line. With OemConvert the bytes are code
  // page 866, otherwise UTF-8.
  void ImportCSVStream(TStream* stream, bool append, int rowLimit = 0);
  void SaveCellsToTextStream(TStream* stream);
  // Raises EConvertError for a header, index or width that is not a number, is negative or
  // beyond the grid's limits; cells outside the header's counts are skipped.
  void LoadCellsFromTextStream(TStream* stream);
  // Read the .xlsx file itself (exchange/Workbook.h): the named sheet, or without a name the one the
  // workbook shows. A file that cannot be read raises EAdvGridError and leaves the cells as they were.
  void ImportWorkbook(const String& fileName);
  void ImportWorkbookSheet(const String& fileName, const String& sheetName);
  // #0 detects the delimiter for each import.
  char16_t Delimiter = 0;
  bool ImportFirstLine = true;
  bool TildeLineBreaks = false;
  bool ImportHiddenColumns = false;

  // --- OLE drag and drop with other windows and programs (exchange/OleDragDrop.cpp) ---
  // The drag start of the mouse handling, for a left press at pressPoint with the pointer now
  // at point (client coordinates). It checks what belongs to drag and drop (OleDropSource, the
  // left button held, more than 3 pixels moved, cells under the press and the pointer); the
  // caller checks its own state (a drag armed by the press, no sizing, not on the resize
  // handle). True when those held and the press is used up, whether or not a drag ran; the drag
  // runs to its end inside the call.
  bool StartOleDrag(TPoint pressPoint, TPoint point);
  // The display cell under a screen point; -1, -1 outside the cells.
  void ScreenPosToCell(TPoint screen, int& ACol, int& ARow);
  // The selection when the last cell drag started, moved by a text drop into this grid.
  TGridRect OleDragRect() const { return FOleDragRect; }
  // Whether the grid's drop target is registered for its window.
  bool OleDropTargetRegistered() const;
  // A tick of the grid's timer paces the sideways scrolling of a drag over the grid.
  void OleDragTimerTick();
  void NotifyDateTimeChange(TMessage& message);
  // The picture of the dragged cells while a drag with ShowCells runs; nullptr otherwise.
  TNoActiveForm* DragImageForm() const { return FDragImageForm; }
  THeaderDragButton* HeaderDragButton();
  // A floating, never active picture of the display cells' range, owned by the grid; hidden.
  TNoActiveForm* CreateDragImageForm(int left, int top, int right, int bottom);
  TOleDragEvent OnOleDrag;
  TOleDragStartEvent OnOleDragStart;
  TOleDragStopEvent OnOleDragStop;
  // A drag of cells, or a column or row moved by its header, begins and ends (for a host that
  // must know, as the grid drop-down keeping its popup open).
  TNotifyEvent OnDragBeginNotify;
  TNotifyEvent OnDragEndNotify;
  TOleDragOverEvent OnOleDragOver;
  TOleDragEvent OnOleDrop;
  TOleDroppedEvent OnOleDropped;
  TOleDropColEvent OnOleDropCol;
  TOleDropFileEvent OnOleDropFile;
  TOleDropFileEvent OnOleDropURL;

  // --- Published values that only store ---
#define ADVGRID_STORED_VALUES(X)                                              \
  X(TColor, HintColor, clInfoBk)                                              \
  X(bool, HintShowCells, false)                                               \
  X(bool, HintShowLargeText, false)                                           \
  X(THintShowLargeTextPos, HintShowLargeTextPos, THintShowLargeTextPos::hpCell) \
  X(bool, HintShowSizing, false)                                              \
  X(bool, HTMLHint, false)                                                    \
  X(bool, OemConvert, false)                                                  \
  X(bool, AnchorHint, false)                                                  \
  X(bool, AutoNumAlign, false)                                                \
  X(bool, AutoFilterUpdate, true)                                             \
  X(TEditorType, DefaultEditor, TEditorType::edNormal)                        \
  X(TColor, DisabledFontColor, clSilver)                                      \
  X(bool, EditWithTags, false)                                                \
  X(bool, EnableBlink, false)                                                 \
  X(bool, EnableHTML, true)                                                   \
  X(bool, EnableWheel, true)                                                  \
  X(bool, EnhTextSize, false)                                                 \
  X(bool, EnhRowColMove, true)                                                \
  X(bool, ExcelStyleDecimalSeparator, false)                                  \
  X(bool, FilterDropDownMultiCol, true)                                       \
  X(bool, FilterDropDownCheck, false)                                         \
  X(TFilterDropDownColumns, FilterDropDownColumns, TFilterDropDownColumns::fdNormal) \
  X(bool, FilterNormalCellsOnly, true)                                        \
  X(bool, FixedAsButtons, false)                                              \
  X(bool, HideFocusRect, false)                                               \
  X(bool, Hovering, false)                                                    \
  X(THoverFixedCells, HoverFixedCells, THoverFixedCells::hfNone)              \
  X(TIntelliPan, IntelliPan, TIntelliPan::ipVertical)                         \
  X(bool, IntelliZoom, true)                                                  \
  X(TInvalidEntryIcon, InvalidEntryIcon, TInvalidEntryIcon::ieWarning)        \
  X(bool, Lookup, false)                                                      \
  X(bool, LookupCaseSensitive, false)                                         \
  X(bool, LookupHistory, false)                                               \
  X(int, MaxComboLength, 0)                                                   \
  X(bool, ScrollSynch, false)                                                 \
  X(TScrollHintType, ScrollHints, TScrollHintType::shNone)                    \
  X(bool, SelectionRTFKeep, false)                                            \
  X(bool, ShowDesignHelper, true)                                             \
  X(bool, SizeWithForm, false)                                                \
  X(bool, URLUnderlineOnHover, false)                                         \
  X(bool, URLEdit, false)                                                     \
  X(bool, UseInternalHintClass, true)
#define X(Type, Name, Default) ADVGRID_FIELD(Type, Name, Default)
  ADVGRID_STORED_VALUES(X)
#undef X

 public:
  // The header row that shows the filter glyphs: only a row above the scrollable ones is taken.
  int FilterDropDownRow() const { return FFilterDropDownRow; }
  void SetFilterDropDownRow(int value);
  bool FilterDropDownAuto() const { return FFilterDropDownAuto; }
  void SetFilterDropDownAuto(bool value);
  const String& FilterDropDownClear() const { return FFilterDropDownClear; }
  void SetFilterDropDownClear(const String& value) { FFilterDropDownClear = value; }
  const String& InvalidEntryTitle() const { return FInvalidEntryTitle; }
  void SetInvalidEntryTitle(const String& value) { FInvalidEntryTitle = value; }
  const String& InvalidEntryText() const { return FInvalidEntryText; }
  void SetInvalidEntryText(const String& value) { FInvalidEntryText = value; }
  const String& ValidChars() const { return FValidChars; }
  void SetValidChars(const String& value) { FValidChars = value; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  // bsSingle (the default) gives the grid the window's sunken frame; bsNone takes it away and
  // the cells reach the window's edge.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // The window frame's width on each side: what the border style takes from the grid's size.
  int BorderFrameWidth() const { return FBorderStyle == bsSingle ? 2 : 0; }
  // Setting a look resets the colours that go with it (paint/Looks.cpp).
  TGridLook Look() const { return FLook; }
  void SetLook(TGridLook value);
  static String GetLookName(TGridLook look, const String& fallback = String());
  void SetComponentStyle(int preset);
  // The style preset last applied (0 until one is).
  TStylePreset ComponentStyle() const { return FStylePreset; }
  void SetColorTones(const TColorTones& tones);
  const TColorTones& ColorTones() const { return FColorTones; }
  bool ColorTonesActive() const { return FColorTones.Normal.Color != clNone; }
  void AdaptToTheme();
  bool FilterActive() const { return FFilterActive; }
  bool IsWinXP() const { return FIsWinXP; }
  bool Win7OrLater() const { return FWin7OrLater; }
  bool VistaOrLater() const { return FVistaOrLater; }
  bool ComCtl6OrLater() const { return FComCtl6OrLater; }

  // --- Owned settings objects (set by copying) ---
  TDragDropSettings* DragDropSettings() const { return FDragDropSettings.get(); }
  TAdvHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  TFont* ActiveCellFont() const { return FActiveCellFont.get(); }
  TAutoColor* AutoColor() const { return FAutoColor.get(); }
  TBalloonSettings* Balloon() const { return FBalloon.get(); }
  TBands* Bands() const { return FBands.get(); }
  TBackGround* BackGround() const { return FBackGround.get(); }
  void SetBackGround(TBackGround* value);
  TGridProgressAppearance* ProgressAppearance() const { return FProgressAppearance.get(); }
  // The fixed-cell colours in use, kept by the control look and the looks and schemes.
  TFixedLookColors& FixedLookColors() { return FFixedLook; }
  TCellNode* CellNode() const { return FCellNode.get(); }
  TColumnSize* ColumnSize() const { return FColumnSize.get(); }
  TControlLook* ControlLook() const { return FControlLook.get(); }
  TDragScrollOptions* DragScrollOptions() const { return FDragScrollOptions.get(); }
  TFilter* Filter() const { return FFilter.get(); }
  TFilterDropDown* FilterDropDown() const { return FFilterDropDown.get(); }
  TFilterEdit* FilterEdit() const { return FFilterEdit.get(); }
  TFloatingFooter* FloatingFooter() const { return FFloatingFooter.get(); }
  // The grid's last row is the footer row, holding no record: a shown floating footer of the
  // fixed-last-row style. A preview or custom strip only paints; the last row stays a record.
  bool LastRowIsFooter() const;
  TFocusHelper* FocusHelper() const { return FFocusHelper.get(); }
  TGrouping* Grouping() const { return FGrouping.get(); }
  THTMLSettings* HTMLSettings() const { return FHTMLSettings.get(); }
  TMouseActions* MouseActions() const { return FMouseActions.get(); }
  TNavigation* Navigation() const { return FNavigation.get(); }
  TPrintSettings* PrintSettings() const { return FPrintSettings.get(); }
  TBitmap* RowIndicator() const { return FRowIndicator.get(); }
  // Copies the picture and shows it at once in the focused row.
  void SetRowIndicator(TBitmap* value);
  TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
  TShowModified* ShowModified() const { return FShowModified.get(); }
  TSizeWhileTyping* SizeWhileTyping() const { return FSizeWhileTyping.get(); }
  TSortSettings* SortSettings() const { return FSortSettings.get(); }
  TSyncGrid* SyncGrid() const { return FSyncGrid.get(); }
  // References to other components, not owned. The grid watches their freeing (and that of the
  // sync grid), so a component freed first leaves no stale reference.
  TCustomImageList* GridImages() const { return FGridImages; }
  void SetGridImages(TCustomImageList* value);
  TPopupMenu* FixedDropDownMenu() const { return FFixedDropDownMenu; }
  void SetFixedDropDownMenu(TPopupMenu* value);
  ::PictureContainer::TPictureContainer* PictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(::PictureContainer::TPictureContainer* value);
  // Only while the grid runs (not designed): the focus frame and the four move arrows.
  TGridFocusWindow* FocusFrameWindow() const { return FFocusWindow; }
  TArrowWindow* ArrowWindow(int direction) const { return FArrows[direction]; }

  // --- Events ---
  TRowUpdateEvent OnRowUpdate;
  TRowDisjunctSelectEvent OnRowDisjunctSelect;
  TRowDisjunctSelectedEvent OnRowDisjunctSelected;
  TSelectionChangedEvent OnSelectionChanged;
  TCellsChangedEvent OnCellsChanged;
  TGridHintEvent OnGridHint;
  TGridWideHintEvent OnGridWideHint;
  TOfficeHintEvent OnOfficeHint;
  TGridColorEvent OnGetCellColor;
  TGridColorEvent OnGetCellPrintColor;
  TGridBorderEvent OnGetCellBorder;
  TGridBorderEvent OnGetCellPrintBorder;
  TGridAlignEvent OnGetAlignment;
  TGridFormatEvent OnGetFormat;
  THasEditorEvent OnHasComboBox;
  THasEditorEvent OnHasEditBtn;
  THasEditorEvent OnHasSpinEdit;
  THasFilterEditEvent OnHasFilterEdit;
  TFilterEditUpdateEvent OnFilterEditUpdate;
  TGetEditorTypeEvent OnGetEditorType;
  TIsFixedCellEvent OnIsFixedCell;
  TGetCellCursorEvent OnGetCellCursor;
  TSearchFooterActionEvent OnSearchFooterAction;
  TButtonClickEvent OnButtonClick;
  TExpandClickEvent OnExpandClick;
  TComboEvent OnComboCloseUp;
  TComboEvent OnComboDropDown;
  TCanEditCellEvent OnCanEditCell;
  TIsPasswordCellEvent OnIsPasswordCell;
  TWordWrapEvent OnGetWordWrap;
  TCheckTextEvent OnGetCheckTrue;
  TCheckTextEvent OnGetCheckFalse;
  TFilterShowEvent OnFilterShow;
  TFilterCloseEvent OnFilterClose;
  TNotifyEvent OnFilterDone;
  TFixedEditEvent OnFixedEdit;
  // Whether a header cell of the column shows the fixed drop-down button (true unless cleared).
  std::function<void(TObject* sender, int ACol, bool& canShow)> OnCanShowFixedDropDown;
  TSaveCellEvent OnSaveCell;
  TSaveCellEvent OnLoadCell;
  TFloatFormatEvent OnGetFloatFormat;
  TColumnSizeEvent OnColumnSize;
  TRowSizeEvent OnRowSize;
  TUpdateColumnSizeEvent OnUpdateColumnSize;
  TAutoDeleteRowEvent OnAutoDeleteRow;
  TCanAddRowEvent OnCanAddRow;
  TCanInsertRowEvent OnCanInsertRow;
  TClickSortEvent OnClickSort;
  TCheckBoxClickEvent OnCheckBoxClick;
  TCheckBoxChangeEvent OnCheckBoxChange;
  TRatingChangeEvent OnRatingChange;
  TColorSelectEvent OnColorSelect;
  TImageSelectEvent OnImageSelect;
  TCellChangingEvent OnCellChanging;
  TRowChangingEvent OnRowChanging;
  TColChangingEvent OnColChanging;
  TAutoAdvanceEvent OnAutoAdvance;
  TScrollCellEvent OnScrollCell;
  TEllipsClickEvent OnEllipsClick;
  // The cell checker an edited value passes (editing/CellChecker.cpp): Correct before the
  // program's validation, MarkError after it, each only when the checker asks for it. The grid
  // forgets a checker that is freed.
  TZozIvozedOrerCheck* CellChecker() const { return FCellChecker; }
  void SetCellChecker(TZozIvozedOrerCheck* value);
  void CheckerCorrect(int ACol, int ARow, String& value);
  void CheckerMarkError(int ACol, int ARow, String& value);
  TValidateCellEvent OnCellValidate;
  TValidateCellEvent OnCellValidateWide;
  TClipboardPasteDoneEvent OnClipboardPasteDone;
  TFileProgressEvent OnFileProgress;
  TClipboardBeforePasteCellEvent OnClipboardBeforePasteCell;
  TClipboardAfterPasteCellEvent OnClipboardAfterPasteCell;
  TClipboardBeforePasteCellEvent OnClipboardBeforePasteWideCell;
  TClipboardAfterPasteCellEvent OnClipboardAfterPasteWideCell;
  TNotifyEvent OnEditingDone;
  TCustomCellDrawEvent OnCustomCellBkgDraw;
  TCustomCellDrawEvent OnCustomCellDraw;
  TGridGradientEvent OnGetCellGradient;
  TGridBorderPropEvent OnGetCellBorderProp;
  // Published for the program's own use: the grid fires none of these itself, as it neither
  // measures cells through a handler, nor calculates columns or groups by one, nor prints.
  // OnPrintGetPageNum fires from GetPrintPageNum.
  TCustomCellSizeEvent OnCustomCellSize;
  TColumnCalcEvent OnColumnCalc;
  TGroupCalcEvent OnGroupCalc;
  TPrintPageEvent OnPrintPage;
  TPrintPageNumEvent OnPrintGetPageNum;
  TPrintPageEvent OnPrintPageDone;
  TPrintStartEvent OnPrintStart;
  TPrintCancelEvent OnPrintCancel;
  TFitToPageEvent OnFitToPage;
  TPrintNewPageEvent OnPrintNewPage;
  TPrintColumnWidthEvent OnPrintSetColumnWidth;
  TPrintRowHeightEvent OnPrintSetRowHeight;

  // ==========================================================================================
  // The virtual operations the string grid introduces, in slot order. Each has the grid's own
  // behaviour; painting, input, editing and the data-bound grid fill or override bodies here.
  // ==========================================================================================

  // Footer and sorting clicks.
  virtual void CalcFooter(int ACol);
  virtual void DoClickSort(int ACol);
  // Keys and editor text.
  virtual void HandleF2Key();
  virtual void SetCellFromEditor(int ACol, int ARow, const String& value);
  // The rectangle Ctrl+A selects, before the grid sets it; the hook may change it.
  virtual void AdjustKeySelection(TGridRect& R);
  virtual void PasteCellText(int ACol, int ARow, const String& value);
  virtual String GetEditorCellText();
  virtual void SetEditorCellText(const String& value);
  virtual String GetBaseCellText();
  virtual void SetInplaceEditText(const String& value);
  virtual void RestoreCellText();
  virtual bool IsDataEditing();
  // With checkEditing the cell must be editable (unless the control look says always active).
  virtual bool ToggleCheckBox(int ACol, int ARow, bool checkEditing = true);
  virtual bool ToggleRadioButton(int ACol, int ARow, bool checkEditing = true);
  // Values, content and measuring.
  virtual void GetFloatFormat(int ACol, int ARow, bool& isFloat, String& floatFormat);
  virtual String GetDefaultFloatFormat(int ACol, int ARow);
  virtual TCellType GetCellType(int ACol, int ARow);
  virtual TCellGraphic* GetCellGraphic(int ACol, int ARow);
  virtual TPoint GetCellSize(int ACol, int ARow);
  virtual TPoint CalcCellSize(int ACol, int ARow, int padding);
  virtual TPoint CalcCellSizeInArea(int ACol, int ARow, const TRect& area);
  virtual void DoClipboardPasteDone(const TGridRect& cells);
  virtual void GetPrintPageNum(int pageNum, int pageColNum, String& pageNumString);
  virtual void GetEditorProp(int ACol, int ARow, TEditLink* link);
  virtual void DoCheckBoxClick(int ACol, int ARow, bool state);
  virtual void DoFixedEdit(int ACol, int ARow, TGridFixedCellEditor& editor, TStrings* values);
  virtual void DoSelectionChanged(int ALeft, int ATop, int ARight, int ABottom);
  virtual void DoEditorTextChange(const String& text, TPoint caretPos = {-1, -1},
                                  int caretIndex = -1);
  // ARow: the record's real row, as the row keys pass it. A record no row shows (filtered out,
  // hidden, under a contracted node) is no place to insert or remove: the call changes nothing
  // and answers false, so a program's call is never lost unnoticed.
  virtual bool InsertRowAt(int ARow);
  virtual bool DeleteRowAt(int ARow);
  virtual void DoFilterDone();
  virtual void DoFilterShow(int ACol, bool& allow);
  virtual void DoFilterClose(int ACol);
  virtual void UpdateColSize(int ACol, int& width);
  virtual void UpdateAutoColSize(int ACol, int& width);
  virtual void ColumnHeadersChanged();
  virtual void DoEllipsClick(String& text);
  virtual bool MatchFilter(int ARow);
  virtual void BeginPaste();
  virtual void EndPaste();
  // Whether a paste may grow or insert rows; a grid whose rows stand for something else says no.
  virtual bool PasteMayAddRows() { return true; }
  // Rows fromRow..toRow were pasted; origin is the top-left cell of this grid's copy they came
  // from ((-1, -1) when they came from elsewhere) and copyMark tells a copy (true) from a cut.
  virtual void MarkPastedRows(const TPoint& origin, int fromRow, int toRow, bool copyMark);
  virtual String GetCellDisplayText(int ACol, int ARow);
  virtual void SaveCell(int ACol, int ARow, String& value);
  virtual void LoadCell(int ACol, int ARow, const String& value);
  // The row is unused: the footer recalculates the whole column.
  virtual void RecalcColumnFooter(int ACol, int ARow);
  virtual void RememberCellValue(int ACol, int ARow);
  virtual void DoCanEditCell(int ACol, int ARow, bool& canEdit);
  virtual void DoSearchFooterAction(const String& value, int ACol, int ARow,
                                    TSearchFooterAction action);
  virtual void DoButtonClick(int ACol, int ARow);
  virtual void DoExpandClick(int ACol, int ARow, bool expanded);
  virtual void DoComboCloseUp(int ACol, int ARow);
  virtual void DoComboDropDown(int ACol, int ARow);
  virtual void GetCellCursor(int ACol, int ARow, int X, int Y);
  virtual void DoCellsChanged(const TRect& cells);
  virtual void CellsLoaded();
  // Looks and per-cell decisions.
  virtual void GetCellHint(int ACol, int ARow, String& hint, String& wideHint);
  virtual void DoGetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                              TFont* AFont);
  virtual void GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                                 TFont* AFont);
  virtual void GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders);
  virtual void GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders);
  virtual void GetCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
  virtual void GetCellFormat(int ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix);
  virtual void GetEditorType(int ACol, int ARow, TEditorType& AEditor);
  virtual void GetCellEditor(int ACol, int ARow, TEditorType& AEditor);
  virtual bool IsEditorNone(int ACol, int ARow);
  virtual void IsFixedCell(int ACol, int ARow, bool& isFixed);
  virtual void CheckCellEditable(int ACol, int ARow, bool& canEdit);
  virtual void IsPasswordCell(int ACol, int ARow, bool& isPassword);
  virtual void GetCellWordWrap(int ACol, int ARow, bool& wordWrap);
  virtual bool HasComboBox(int ACol, int ARow);
  virtual bool HasEditBtn(int ACol, int ARow);
  virtual bool HasSpinEdit(int ACol, int ARow);
  virtual bool HasFilterEdit(int ACol, int ARow);
  virtual void DoFilterEditUpdate(int ACol, const String& condition, TFilterType filterType);
  virtual void GetCheckTrue(int ACol, int ARow, String& value);
  virtual void GetCheckFalse(int ACol, int ARow, String& value);
  // Fills the list with the column's filter entries; whether it has any. Without a list it only
  // answers whether there would be any (the painting's question).
  virtual bool GetColumnFilter(int ACol, TStrings* entries);
  // The smallest rectangle of display cells holding every non-empty text; (0,0,0,0) when none.
  virtual TRect GetCellsArea();
  virtual void RemoveRows(int ARow, int ACount);
  virtual bool CanAddRow();
  virtual bool CanInsertRow(int ARow);
  virtual void CanWheelScroll(bool& allow);
  virtual void AddRow();
  virtual void DoCellClickHook(int ACol, int ARow);
  // Told whether the default editor holds a formula (its text begins with "="), and False
  // when it loses the focus; the plain grid does nothing with it.
  virtual void FormulaEditing(bool active);
  // Set-up callbacks of the settings objects.
  // The rectangle a select-all click makes, before the grid sets it; the hook may change it.
  virtual void AdjustMouseSelection(TGridRect& R);
  virtual void AdjustMouseActions(TObject* sender);
  virtual void IsDesigning(TObject* sender, bool& designing);
  virtual void InvalidateGrid(TObject* sender);
  virtual void DisableEditing();
  virtual void InplaceEditKeyDown(WORD& key, TShiftState shift);
  virtual void InplaceEditChar(TMessage& message);
  virtual void AdjustNavigation(TObject* sender);
  virtual void GotoFirstRow();
  virtual bool AllowFmtClipboard();
  virtual void DoFilterSelect(TObject* sender, int itemIndex);
  virtual void DoFilterCheck(TObject* sender, int itemIndex);
  virtual void PaintDesignHelper(TCanvas* canvas);
  virtual void ShowDesignHelperMenu();
  virtual void DoCheckBoxChange(int ACol, int ARow, bool state);
  // False when the handler refused the rating.
  virtual bool DoRatingChange(int ACol, int ARow, double& newRate);
  virtual void DoColorSelect(int ACol, int ARow, TColor& color);
  virtual void DoImageSelect(int ACol, int ARow, int& imageIndex);
  virtual void DoCellChanging(int oldRow, int oldCol, int newRow, int newCol, bool& allow);
  virtual void DoScrollCell(int ACol, int ARow, int scrollMax, int scrollMin, int& scrollPos);
  virtual bool CanShowFixedDropDown(int ACol, int ARow);
  virtual void DoDragBegin();
  virtual void DoDragEnd();
  virtual TCustomImageList* GetCellImages(int ACol, int ARow);
  // Brackets work that reads every row (kinds as the data-bound grid expects); nothing here.
  virtual void DoRowAccess(int kind, int ARow);
  virtual void DoPasteRowAccess(int kind, int ARow);
  virtual void AssignCells(TPersistent* source);
  virtual int GetVersionNr();
  virtual String GetVersionString();
  virtual bool ValidateCell(const String& newValue);
  virtual bool ValidateCellWide(const String& newValue);
  // Rows and columns.
  virtual void RemoveRowsFast(int ARow, int ACount);
  virtual void RemoveRowsKeepHidden(int ARow, int ACount);
  virtual void InsertRows(int ARow, int ACount, bool adjustControls);
  virtual void RemoveCols(int ACol, int ACount);
  virtual void InsertCols(int ACol, int ACount);
  virtual void SubGroup(int ACol);
  virtual void SubUnGroup(int ACol);
  virtual void Group(int ACol);
  virtual void UnGroup();
  virtual void ExchangeRows(int ARow1, int ARow2);
  virtual void ClearRect(int ALeft, int ATop, int ARight, int ABottom);
  virtual void TrimRect(int ALeft, int ATop, int ARight, int ABottom);
  virtual void SaveColPositions();
  virtual void LoadColPositions();
  virtual void SetColorScheme(int scheme);
  virtual void QSort();
  virtual void QSortIndexed();
  virtual void QSortGroup();
  virtual void QSortGroupIndexed();
  virtual void QUnSort();
  virtual void UpdateFooter(int ACol);

  // ==========================================================================================
  // Operations of the data-operation units the core calls. Virtual so that tests (and, until
  // those units land, the defaults in core/Pending.cpp) answer for them.
  // ==========================================================================================

  // Hidden rows and columns.
  virtual bool IsHiddenRow(int realRow) const;
  // Puts every hidden row back at its real index.
  virtual void UnHideRowsAll();
  // Shows every hidden column again; cells never move, only the widths of display columns.
  virtual void UnHideColumnsAll();
  // Hiding and showing (rows/Hidden.cpp); real indexes, both bounds included. Requests that
  // do not apply are ignored.
  void HideColumn(int realCol) { HideColumns(realCol, realCol); }
  void HideColumns(int fromCol, int toCol);
  void UnHideColumn(int realCol) { UnHideColumns(realCol, realCol); }
  void UnHideColumns(int fromCol, int toCol);
  void HideRows(int fromRow, int toRow);
  // The listed display rows hidden as one new level (rows out of range and repeats ignored).
  void HideRowList(AdvUtil::TIntList* rows);
  void UnHideRows(int fromRow, int toRow);
  // Puts back the rows of the newest level.
  void UnHideLastLevel();
  // Builds, on the first call with a null list, the list of hidden real rows (the caller frees
  // it after its last call); whether the row is in it.
  bool FindHiddenRow(int realRow, AdvUtil::TIntList*& list) const;
  // The number of hide levels stacked.
  int HideLevel() const { return static_cast<int>(FHideLevels.size()); }
  // Sorting (rows/Sort.cpp, rows/SortKeys.cpp); real columns, display rows. -1, 0 or 1.
  int CompareCells(int ACol, int ARow1, int ARow2, TSortDirection direction);
  int CompareRows(int ACol, int ARow1, int ARow2);
  int CompareRowsIndexed(int position, int ARow1, int ARow2);
  void InitRowIndexList();
  // Called when the row count changed: drops the origin entries that no longer number every row.
  void DropRowIndexListOnRowCountChange(int oldRowCount);
  // The columns of an indexed sort.
  AdvUtil::TSortIndexList* SortIndexList() const { return FSortIndexList.get(); }
  // The row each shown row came from before the first sort (empty while the grid keeps no such
  // order). The entries live in the records; this is a copy made at each call and read only, so
  // that a program cannot change the records' order through it unnoticed: a write would reach
  // the copy alone and be gone at the next call.
  const AdvUtil::TSortIndexList* RowIndexList() const;
  TCustomCompareEvent OnCustomCompare;
  TRawCompareEvent OnRawCompare;
  // Filtering (rows/Filter.cpp).
  void ApplyFilter();
  // Undoes the newest filter level; whether more than one filter level remains.
  bool RemoveLastFilter();
  void RemoveAllFilters();
  // Incremental filtering on a typed text; ACol -1 matches the whole row.
  void NarrowFilter(const String& text, int ACol);
  // The filter edit row's text of the column made its condition, of the given type (ftNone
  // keeps the condition's type, ftClear empties the edit cell), and the filter switched on.
  void FilterEditApply(int ACol, TFilterType filterType);
  TCustomFilterEvent OnCustomFilter;
  // --- Filter drop-down and filter type menu (rows/FilterDropDown.cpp) ---
  // Fills the value list of a real column and opens it under the column's filter glyph in the
  // filter drop-down row, as a click on the glyph does; whether it opened (a list with entries
  // that OnFilterShow allowed).
  bool ShowFilterDropDown(int ACol);
  // Closes an open value list without choosing: OnFilterClose, then no column is open.
  void CloseFilterDropDown();
  // The real column whose value list is open; -1 when none.
  int FilterDropDownCol() const { return FFilterDropDownCol; }
  // The value list as last filled (an entry "name=value" shows the name, filters on the value).
  TStringList* FilterValues() const { return FFilterValues.get(); }
  // The two lists, made on first use as hidden children of the grid.
  TDropList* FilterDropList();
  TDropCheckList* FilterCheckList();
  // The filter type menu of the filter edit row, at the bottom-left of the column's filter edit
  // cell (a display column), as a release on the cell's type box does. Its items' tags and
  // image indexes are the filter types; its tag is the column.
  void ShowFilterTypeMenu(int ACol);
  TPopupMenu* FilterTypeMenu();
  // The seven filter type icons, in filter type order.
  TCustomImageList* FilterImages();
  TGetColumnFilterEvent OnGetColumnFilter;
  TFilterSelectEvent OnFilterSelect;
  TFilterCheckEvent OnFilterCheck;
  TFilterCheckClickEvent OnFilterCheckClick;
  TFilterProgressEvent OnFilterProgress;
  // ==========================================================================================
  // Nodes, grouping and find (rows/Nodes.cpp, rows/Group.cpp, rows/Find.cpp)
  // ==========================================================================================
  // A node lives in column 0: its ctNode graphic holds the span (CellIndex, 0 = up to the next
  // node), the contracted flag (CellBoolean), the rows that are not items (CellErrFrom) and the
  // display row it was made at (CellAngle); every row of its block counts it in NodeLevel.
  // Rows given as "real" are mapped with DisplRowIndex; the others are display rows.
  virtual bool IsNode(int ARow);
  virtual int GetNodeSpan(int ARow);
  virtual int GetNodeExtraRows(int ARow);
  virtual int GetParentNodeRow(int ARow);
  virtual void ExpandAll();
  virtual void RemoveAllNodes();
  virtual void InsertPlainRow(int ARow);
  virtual void InsertNodeChildRow(int ARow, int position);
  virtual void RemovePlainRow(int ARow);
  virtual void RemoveNodeChildRow(int ARow);
  int NodeRowCount() const { return FNodeRowCount; }
  void AddNode(int realRow, int span);
  void SetSummaryRow(int realRow);
  void RemoveNode(int realRow);
  bool IsSummaryRow(int ARow);
  // True for a contracted node only.
  bool GetNodeState(int ARow);
  int GetNodeLevel(int ARow);
  void AddNodeSpan(int ARow, int delta);
  void AddNodeExtraRows(int ARow, int delta);
  // Honours CellNode.ExpandOne; DoExpandNode expands the one node only.
  void ExpandNode(int realRow);
  void DoExpandNode(TRealRow row);
  void ContractNode(int realRow);
  void ContractAll();
  // 0 on a node row, 2 when the tree line goes on below the row, 1 when it ends there.
  int GetNodeLineKind(int ARow);
  // Whether a click at client x on the row counts as a click on its node glyph.
  bool IsNodeGlyphHit(int ARow, int x);
  // The tree lines of a column-0 cell of a row inside nodes (the paint pass calls it).
  void DrawTreeLines(TCanvas* canvas, const TRect& rect, int ARow);
  // Before a smaller row count drops the rows from ARow on: the node count and the blocks above
  // follow.
  void DropNodesFrom(int ARow);
  // True while the grid moves the focus itself (a node contracting, a press on a button cell):
  // SelectCell then accepts at once, firing nothing.
  bool InternalMove() const { return FInternalMove; }
  // Sorting inside the nodes of the deepest level, on SortSettings.Column or the index list.
  void SortRangeIndexed(int fromRow, int toRow);

  // Grouping: the grouped real column (-1 when not grouped) and whether rows are restructured.
  int GroupColumn() const { return FGroupColumn; }
  bool GroupingBusy() const { return FGroupingBusy; }

  // Find: the sixteen flags in bit order.
  enum class TFindOption : uint8_t {
    fnMatchCase,
    fnMatchFull,
    fnMatchRegular,
    fnDirectionLeftRight,
    fnMatchStart,
    fnFindInCurrentRow,
    fnFindInCurrentCol,
    fnIncludeFixed,
    fnAutoGoto,
    fnIgnoreHTMLTags,
    fnBackward,
    fnIncludeHiddenColumns,
    fnFindInPresetCol,
    fnFindInPresetRow,
    fnSelectedCells,
    fnIncludeHiddenRows
  };
  using TFindParams = TSet<TFindOption, 16>;
  static uint16_t FindFlagsToBits(const TFindParams& flags);
  // The first row whose sort-column text starts with the (upper-case) text; -1 when none.
  int LookupInSortColumn(const String& text);
  bool MatchFindCell(int ACol, int ARow, bool wide);
  // From the start cell ((-1, -1): the range's first, or last backwards); (-1, -1) when none.
  TPoint FindCell(TPoint start, const String& text, TFindParams flags);
  TPoint DoFindCell(TPoint start, const String& text, TFindParams flags, bool wide,
                    const String& wideText);
  TPoint LastFoundCell() const { return FLastFound; }
  void SetLastFoundCell(TPoint value) { FLastFound = value; }
  // The search footer's column and row restrictions (fnFindInPresetCol / Row).
  int FindSearchCol() const { return FFindSearchCol; }
  void SetFindSearchCol(int value) { FFindSearchCol = value; }
  int FindSearchRow() const { return FFindSearchRow; }
  void SetFindSearchRow(int value) { FFindSearchRow = value; }
  // Wrap occurrences in <tag> (display columns, both bounds included) and take them out again.
  void HighlightRange(const String& text, const String& tag, int toRow, int toCol, int fromRow,
                      int fromCol, bool matchCase);
  void UnHighlightRange(const String& tag, int fromCol, int toRow, int toCol, int fromRow);
  void HighlightInColumn(bool withFixed, bool matchCase, const String& text, int ACol);
  void HighlightInGrid(bool withFixed, bool matchCase, const String& text);
  void UnHighlightInColumn(bool withFixed, int ACol);
  void UnHighlightInGrid(bool withFixed);

  // The search footer (input/SearchPanel.cpp): the panel, made on first use; the settings
  // applied to it; the edit's incremental search and the buttons' handlers.
  TSearchPanel* SearchPanel();
  void UpdateSearchPanel();
  // Places the shown panel at the bottom again (after the client area changed).
  void LayoutSearchPanel();
  void SearchFooterEditChange();
  void SearchFooterFindNext();
  void SearchFooterFindPrevious();
  void SearchFooterHighlight();
  void SearchFooterClose();
  std::function<void(TObject* sender, const String& value, bool& defaultSearch)> OnSearchEditChange;
  TNotifyEvent OnSearchFooterClose;
  TNotifyEvent OnCreatedSearchFooter;

 private:
  // Lays out the colours of a look whether or not it is the one set (a look set while loading
  // leaves its colours for after the load).
  void ApplyLook(TGridLook value);
  // Hover looks: the button or expand cell whose button the pointer is over, and the anchor under
  // the pointer (its cell and its number from 1, -1 for none); display columns. Each change
  // repaints the cells it leaves and enters.
  TColor FURLColor = clBlue;
  bool FURLShow = false;
  bool FURLShowInText = false;
  bool FURLFull = false;
  TPoint FHoverControlCell{-1, -1};
  TPoint FHoverAnchorCell{-1, -1};
  int FHoverAnchorLink = -1;
  void TrackHoveredControl(int ACol, int ARow, int X, int Y);
  void TrackHoveredAnchor(int ACol, int ARow, int link);

 protected:
  // The store's cell look-up stays reachable beside the text search of the same name.
  using TBaseGrid::FindCell;
  // The shown search footer and a preview footer strip cover the client area's bottom: rows are
  // brought up above them.
  int BottomReserve() override;
  // The height at the client area's bottom that a row moved to must clear: the search panel's,
  // and the footer strip's above it when asked.
  int RowsCoveredHeight(bool withFooterStrip);

 private:
  // Nodes.
  TCellGraphic* NodeGraphic(int ARow);
  // The same by real row: a node row hidden on its own still heads the block of its shown rows.
  TCellGraphic* NodeGraphicOfReal(TRealRow row);
  int NodeLevelOfReal(TRealRow row);
  // The properties of a real row's node column, shown or hidden, made when it has none.
  TCellProperties* NodeColumnPropsOfReal(TRealRow row);
  // A real row's own text in a real column, the row shown or hidden (no display hook); the
  // write leaves a hidden row's missing cell alone.
  String RawTextOfReal(int realCol, TRealRow row);
  void SetRawTextOfReal(int realCol, TRealRow row, const String& text);
  bool IsSummaryOfReal(TRealRow row);
  // Shows the hidden header and summary rows of the outer grouping (kOuterGrouping), or the
  // hidden sub-headers of the sub-grouping by that real column.
  void ShowHiddenGroupRows(int grouping);
  // The real row of the innermost node whose block holds the real row (the row itself not
  // counted), hidden node rows too; -1 when none.
  TRealRow ParentNodeOfReal(TRealRow row);
  // The node at nodeReal and every node holding it grow or shrink by delta rows; the shown ones
  // are expanded.
  void ResizeNodesHolding(TRealRow nodeReal, int delta);
  int NextNodeRow(int ARow);
  // A contracted node whose first child came back shown is marked expanded again.
  void ExpandNodesShowingChildren();
  // The keys take the filter off around their change and put it back. The rows it showed in
  // between open every contracted node whose block it hid; these two close such a node again
  // once the filter hides its block once more, as no one opened it.
  std::vector<const TCellGraphic*> ContractedNodes();
  void ContractAgainNodesShowingNoChild(const std::vector<const TCellGraphic*>& wereContracted);
  void LowerNodeLevels(TRealRow from, int count);
  void SortNodeChildren(bool indexed);
  void SortRows(int first, int count, bool indexed);
  void ColorGroupRow(int ARow, bool header);
  void MergeGroupRow(int ARow, bool header, int firstCol = 1);
  void ClearGroupRow(int ARow, bool header);
  bool FInternalMove = false;
  int FGroupColumn = -1;
  // The real column Group took out, where UnGroup puts it back (a sub-grouping's own column
  // while it lasts), and the real column its header rows' labels stand in: grouping keeps real
  // columns, whatever is hidden or shown while grouped.
  int FGroupRealColumn = -1;
  int FGroupLabelColumn = -1;
  bool FGroupingBusy = false;
  int FGroupWidth = 0;
  String FGroupHeader, FGroupFooter;
  // What a sub-grouping recorded in place of: taking the sub-grouping away gives the grouping
  // its own column back, so that ungrouping restores that column's values.
  struct TGroupRecord {
    int Column, Width;
    String Header, Footer;
    int RealColumn, LabelColumn;
  };
  std::vector<TGroupRecord> FOuterGroups;
  // Takes away the sub-grouping of a real column whose labels stand in labelColumn.
  void SubUnGroupReal(int realColumn, int labelColumn);
  // A sub-group in its place within its group: a run of shown records, or hidden records alone
  // (their sub-key has no shown record in the group), whose sub-header goes in before the real
  // row its first record was given.
  struct TSubGroupPlace {
    bool Shown;
    String Key;
    int HiddenCount;
    int FirstReal;
  };
  // Places a group's hidden records by their sub-key before it is sub-grouped.
  std::vector<TSubGroupPlace> PlaceHiddenBySubKey(int b, int end, int real,
                                                  const std::map<String, String>& columnShownAs);
  // A sub-header for hidden records alone, at display row ARow and real row realAt, inside the
  // node at parent (none: -1).
  void InsertSubHeaderAtReal(int ARow, int realAt, TRealRow parent);
  // Find.
  TFindParams FFindFlags;
  String FFindText;
  TPoint FLastFound{-1, -1};
  int FFindSearchCol = -1;
  int FFindSearchRow = -1;
  // Highlighting: a mark keeps the text its cell held, so that taking the mark out gives the
  // stored text back as it was, also where the mark was made on the display text. Marks are
  // found by the marked text the cell holds, which goes wherever sorts and row moves take the
  // cell; the real cell a mark was made in tells apart marks of the same text. A mark made on a
  // display text that differs from the stored one is tied to its cell's properties, which go
  // with the cell as its text does: records shown alike then never take each other's texts.
  // Properties made for the mark alone go again with it, when nothing changed them meanwhile.
  struct THighlightMark {
    String Original, Tag;
    int Col;
    TRealRow Row;
    TCellProperties* Cell = nullptr;
    std::shared_ptr<TCellProperties> MadeForMark;
  };
  std::multimap<String, THighlightMark> FHighlightMarks;
  std::multimap<String, THighlightMark>::iterator FindHighlightMark(const String& marked,
                                                                    int realCol, TRealRow realRow,
                                                                    TCellProperties* cell);
  void ForgetMarkProperties(const THighlightMark& mark, int realCol, int ARow);
  void HighlightCell(int realCol, int ARow, const String& text, const String& tag, bool matchCase);
  void UnHighlightCell(int realCol, int ARow, const String& tag);
  // Search footer.
  TFindParams SearchFooterFlags(bool incremental, bool backward);
  void SearchFooterMark(bool on);
  void SearchFooterFind(bool backward);
  void SetSearchEditColor(TColor color);
  void ApplySearchButtonLook(TSearchPanel* panel);
  TSearchPanel* FSearchPanel = nullptr;
  String FSearchLastText;

 public:
  // Editing, on the class library's in-place editor.
  bool SelectCell(int ACol, int ARow) override;
  virtual void HideCellEditor(int ACol, int ARow);
  // Filtering: the switch only.
  virtual void SetFilterActive(bool value);
  // --- Column state persistence and scaling (rows/ColumnState.cpp) ---
  // Widths ("Col<i>") and the column order ("Pos<i>") under ColumnSize.Section of an INI file or
  // the registry; nothing without Key or Section, or at design time. Store errors pass on.
  virtual void SaveColSizes();
  virtual void LoadColSizes();
  // Shows all columns and moves every column back to where it stood before any was moved.
  void ResetColumnOrder();
  // The base grid's scaling, then at run time the fixed and active-cell fonts by M/D.
  void ChangeScale(int M, int D) override;
  // The store of one operation: TMemIniFile named Key, or TRegistryIniFile at Key.
  virtual std::unique_ptr<TCustomIniFile> CreateColumnStateStore();
  // Keeps the column order list in step with a moved column.
  void ColumnMoved(int fromIndex, int toIndex) override;

 private:
  bool ColumnStateStored() const;
  // The list as one entry per column (identity when it does not describe the columns).
  void EnsureColumnOrder();
  // Moves the columns so that the list reads as order; hidden columns travel and stay hidden.
  void ApplyColumnOrder(const std::vector<int>& order);
  // The automatic load and save: a load's error goes to the application, a save's is dropped.
  void LoadColSizesReported();
  void SaveColSizesQuietly() noexcept;

 public:

  // --- Overrides of the base grid's hooks ---
  bool IsFixed(int ACol, int ARow) override;
  int GetRowIndent(int ARow) override;
  bool HasNodes() override;
  void FooterChanged() override;
  void GetDisplText(int ACol, int ARow, String& value) override;
  bool DisplTextIsStored(int ACol, int ARow) override;
  void GetCellDefaults(int ACol, int ARow, TCellLook& look) override;
  void UpdateCellControl(int ACol, int ARow) override;
  void UpdateScrollBarCells();
  bool HasCellBorders() override;
  bool PaintsFixedAndSelected() override;
  // Which face a fixed cell's content gets in the header-face looks.
  enum class THeaderFace { None, Hover, HoverSplit, Down, ActiveCell, SortHeader, Plain };
  THeaderFace HeaderFaceOf(int ACol, int ARow, int realCol);
  int RealColIndex(int ACol) override { return GetRealCol(ACol); }
  int DisplColIndex(int ACol) override { return GetDisplCol(ACol); }
  int GetAllColCount() override { return AllColCount(); }

  using TCustomGrid::GetSelection;
  using TCustomGrid::SetSelection;

  // --- Window procedure, wheel, panning and editor hand-back (input/WndProc.cpp) ---
  void WndProc(TMessage& message) override;
  // The editor is done with cell (realCol, row): OnEditingDone now, OnEditCellDone once the
  // posted "GridEditDone" message comes back through the queue.
  void DoEditingDone(int realCol, int row);
  // Opens the class library's editor on the focused cell, scrolled into view; nothing on a check
  // box, radio or button cell.
  void ShowInplaceEdit();
  // Only while editing: closes the editor and takes its value back into the cell.
  void HideInplaceEdit();
  // Rows or columns are about to move (sort, filter, hide, show, insert, remove), while the
  // editor's place is a display cell: the edit ends first, its text stored in the cell it was
  // typed into and validated there, so that a refusal gives that record its text back.
  void EndEditBeforeRearranging();
  // A value the editor left behind is validated in the cell it was typed into; true when taken.
  bool ValidateLeftValue();
  void ReselectCell() { SelectCell(Col(), Row()); }
  // Keeps the controls placed in cells over their cells: hidden while their cell is out of view
  // in the scrolling area, else on the cell. Rebuild first collects them from the cells again.
  void UpdateCellControls(bool rebuild);
  bool Panning() const { return FPanning; }
  // The lines a wheel notch moves (the system's setting); 0 leaves the wheel and panning off.
  int WheelScrollLines() const { return FWheelScrollLines; }
  static constexpr UINT_PTR kPanTimerId = 999;
  static constexpr UINT kPanInterval = 10;
  // The pan cursors: at rest, then by direction.
  static constexpr int kPanCursorRest = 8000;
  TEditCellDoneEvent OnEditCellDone;

  // --- In-place editing (editing/Editing.cpp, editing/EditText.cpp, editing/Validate.cpp,
  // input/SelectCell.cpp) ---
  // Characters an edValidChars cell takes when ValidChars is empty; any UTF-16 unit.
  String& AllowedCharSet() { return FAllowedCharSet; }
  // Whether Tab ends an edit through the grid: goTabs, or a validation event assigned.
  bool WantsTabKey() const;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& value) override;
  // The editor's limit: MaxEditLength.
  int GetEditLimit() override { return MaxEditLength(); }

  // --- Special cell editors' keys (edfam77: editing/Editors_Steps.cpp; the families in
  // AdvGridEditors_<family>.cpp). The steps every editor's key handling is made of. ---
  // Stores the editor's text in the focused cell, then validates it (a Unicode editor: the wide
  // text and the wide validation). False when the value was refused.
  bool EditorStoreAndValidate(TGridEditorText& editor);
  // A refusal: the editor shows what the validation left, the caret as asked, repainted.
  void EditorRefuse(TGridEditorText& editor, TEditorCaret caret);
  // An acceptance: the editor shows the cell's editor text.
  void EditorAccept(TGridEditorText& editor);
  // Tab leaving the editor, only when the grid wants Tab: store and validate (a refusal puts the
  // caret at the end and consumes the key); with goTabs the grid hides the editor, takes the
  // focus and moves on; without it a Tab is posted to the grid.
  TEditorTabLeave EditorTabLeave(TGridEditorText& editor, WORD& key, TShiftState shift);
  // The key an editor hands back: the editor hidden, the grid focused, Tab and the arrows moved
  // with, Enter advanced on (Down on the last row may append one first).
  void EditorKeyDown(WORD key, TShiftState shift);
  // EditorKeyDown; with reopen also the editor opened again on the new cell when Enter advances
  // edit, and the key consumed.
  void EditorHandBack(WORD& key, TShiftState shift, bool reopen);
  // The grid hides the editor and takes the focus (AlwaysEdit held off meanwhile).
  void EditorLeaveToGrid();
  // The grid hides the editor, takes the focus and moves on by Tab's rule.
  void EditorMoveOn(bool backward);
  // Enter's advance after an editor ended: forwards, not forced, reopening per AdvanceAutoEdit.
  void EditorAdvance();
  // The grid's editing events the editors and the header cell editors fire (sender the grid
  // unless said otherwise).
  std::function<void(TObject* sender, int ACol, int ARow, const String& value)> OnEditChange;
  std::function<void(TObject* sender, int ACol, int ARow, int value, bool up)> OnSpinClick;
  std::function<void(TObject* sender, int ACol, int ARow, double value, bool up)>
      OnFloatSpinClick;
  std::function<void(TObject* sender, int ACol, int ARow, TDateTime value, bool up)>
      OnDateSpinClick;
  std::function<void(TObject* sender, int ACol, int ARow, TDateTime value, bool up)>
      OnTimeSpinClick;
  // The editor's text changed: OnEditChange for the focused cell (display column).
  void DoEditChange(const String& value);
  // Lets the data-bound grid start editing its record; the answer is not used.
  void EditorModifies() { CanEditModify(); }
  // The drop-down cell editors, made hidden when first asked for (none while designing).
  TGridTrackbarDropDown* GetTrackBarEditor();
  TGridMemoDropDown* GetMemoEditor();
  TGridCalculatorDropDown* GetCalculatorEditor();
  TGridTimepickerDropDown* GetTimePickerEditor();
  TGridDetailPickerDropDown* GetDetailPickerEditor();
  TGridGridDropDown* GetGridDropDownEditor();
  TGridColorDropDown* GetColorPickerEditor();
  TGridImageDropDown* GetImagePickerEditor();
  // The colour and the value text a colour picker cell is about to get; both may be changed.
  std::function<void(TObject* sender, int ACol, int ARow, TColor& color, String& value)>
      OnColorSelected;
  // The date pickers' notices (editing/EditorsFirstUse.cpp wires them once): the calendar
  // closed or opened, and the date-time editor's value changed.
  std::function<void(TObject* sender, int ARow, int ACol)> OnDatePickerCloseUp;
  std::function<void(TObject* sender, int ARow, int ACol)> OnDatePickerDropDown;
  std::function<void(TObject* sender, int ACol, int ARow, TDateTime value)> OnDateTimeChange;
  // The image index an image picker cell is about to get; it may be changed.
  std::function<void(TObject* sender, int ACol, int ARow, int& index)> OnImageSelected;
  // A button of a drop-down editor's header or footer bar was clicked: the focused cell
  // (display column) and the button's index.
  std::function<void(TObject* sender, int ACol, int ARow, int buttonIndex)>
      OnDropDownHeaderButtonClick;
  std::function<void(TObject* sender, int ACol, int ARow, int buttonIndex)>
      OnDropDownFooterButtonClick;
  // Set-up and take-down of the drop-down editor types (editing/Editors_SetupDropDown.cpp).
  void SetUpDropDownEditor(int ACol, int ARow, const TRect& R, TColor color);
  void TakeDownDropDownEditor(int ACol, int ARow);

 private:
  // A drop-down editor's first use: the grid's style preset, then its colour tones when a
  // program gave it some.
  void ApplyStyleAndTones(TAdvCustomDropDown* editor);
  // Every drop-down editor's set-up starts here: the control look's popup bars, the style
  // preset, and the bars' button clicks routed to the grid.
  void PrepareDropDownEditor(TAdvCustomDropDown* editor);
  TGridTrackbarDropDown* FGridTrackbarDropDown = nullptr;
  TGridMemoDropDown* FGridMemoDropDown = nullptr;
  TGridCalculatorDropDown* FGridCalculatorDropDown = nullptr;
  TGridTimepickerDropDown* FGridTimepickerDropDown = nullptr;
  TGridDetailPickerDropDown* FGridDetailPickerDropDown = nullptr;
  TGridGridDropDown* FGridGridDropDown = nullptr;
  TGridColorDropDown* FGridColorDropDown = nullptr;
  TGridImageDropDown* FGridImageDropDown = nullptr;

 public:

  // --- Special cell editors (editing/Editors.h; set-up in AdvGridEditors_Setup*.cpp, take-down
  // in editing/Editing.cpp) ---
  // The nine made with the grid (none while designing).
  TGridCombo* GridCombo() const { return FGridCombo; }
  TGridUniCombo* GridUniCombo() const { return FGridUniCombo; }
  TGridEditBtn* GridEditBtn() const { return FGridEditBtn; }
  TGridUnitEditBtn* GridUnitEditBtn() const { return FGridUnitEditBtn; }
  TGridCheckBox* GridCheckBox() const { return FGridCheckBox; }
  TGridButton* GridButton() const { return FGridButton; }
  TGridUniEdit* GridUniEdit() const { return FGridUniEdit; }
  TGridUniEditBtn* GridUniEditBtn() const { return FGridUniEditBtn; }
  TGridUniMemo* GridUniMemo() const { return FGridUniMemo; }
  // Made hidden and disabled when first asked for.
  TGridSpin* GetSpinEditor();
  TGridDatePicker* GetDatePickerEditor();
  TGridDateTimePicker* GetDateTimePickerEditor();
  // Sets up and shows the special editor of ActiveEditorType over the cell (display column of
  // the merged base cell).
  void ShowCellEditor(int ACol, int ARow);
  // The open special editor follows the focused cell after a change of column widths.
  void FitEditorToFocusedCell();
  // The default editor does not stay over a cell that holds a check box.
  void HideEditorOverCheckBox();
  // The value the date-time editor opened with.
  TDateTime EditDateTime() const { return FEditDateTime; }
  // The default editor grew the row for a new line.
  TEndRowSizeEvent OnEndRowSize;
  std::function<void(TObject* sender, int ACol, int ARow, TEditLink* link)> OnGetEditorProp;
  // Unpublished: the grid drop-down forwards it.
  std::function<void(TObject* sender, int ACol, int ARow)> OnGetEditorPropNotify;
  std::function<void(TObject* sender, int ACol, int ARow, String& value)> OnGetEditWideText;
  std::function<void(TObject* sender, int ACol, int ARow, const String& value)>
      OnSetEditWideText;
  std::function<void(TObject* sender, const String& value, TDateTime& date)> OnCustomStrToDate;
  std::function<void(TObject* sender, int ACol, int ARow, int itemIndex, const String& selection)>
      OnComboChange;
  std::function<void(TObject* sender, int ACol, int ARow, int itemIndex, const String& selection,
                     TObject* object)>
      OnComboObjectChange;

 protected:
  // A character typed on a cell that is not being edited: kept for the special editor, a high
  // surrogate until its low half comes.
  void ShowEditorChar(char16_t ch) override;
  // The default editor's own Escape restores the start text and closes it, once.
  void EscapeEdit() override {}
  // Where an edited value goes before the cell takes it: the program's OnCellValidate (or
  // OnCellValidateWide) may correct or refuse it. The data-bound grid adds writing its field and
  // posting there, so that a program's own handler never switches that off.
  virtual void CommitCell(int ACol, int ARow, String& value, bool& valid, bool wide);
  // Whether every edited value is validated, so that Tab and the editor's keys go through the
  // grid: the program's validation events, or a grid that commits its values itself.
  virtual bool ValidatesEdits() const { return OnCellValidate || OnCellValidateWide; }
  // A header click asks whether its column may be sorted (OnCanSort).
  virtual void DoCanSort(int ACol, bool& doSort);

 private:
  // What every set-up works with: the cell, its rectangle and the editor's size and colour.
  struct TEditorPlace {
    int Col = 0;
    int RealCol = 0;
    int Row = 0;
    TRect R;
    int W = 0;
    int H = 0;
    TColor Color = clWindow;
  };
  void CreateCellEditors();
  void SetUpSpin(const TEditorPlace& place);
  void SetUpCombo(const TEditorPlace& place);
  void SetUpEditBtn(const TEditorPlace& place);
  void SetUpUnitEditBtn(const TEditorPlace& place);
  void SetUpCheckBox(const TEditorPlace& place);
  void SetUpButton(const TEditorPlace& place);
  void SetUpDatePicker(const TEditorPlace& place);
  void SetUpTimePicker(const TEditorPlace& place);
  void SetUpDateTimePicker(const TEditorPlace& place);
  void SetUpUniEdit(const TEditorPlace& place);
  void SetUpUniCombo(const TEditorPlace& place);
  // Posts the character that started the edit to the editor's window, a pair in its order.
  void PostPendingChar(TWinControl* editor);
  // Stores the value of the special editor of ActiveEditorType; false for the types that act
  // only while EditActive is set and found it clear.
  void TakeDownSpecialEditor(int ACol, int realCol, int ARow);
  void TakeDownCombo(int ACol, int ARow);
  void TakeDownDate(int ACol, int ARow);
  void TakeDownUni(int ACol, int ARow);
  TGridCombo* FGridCombo = nullptr;
  TGridUniCombo* FGridUniCombo = nullptr;
  TGridEditBtn* FGridEditBtn = nullptr;
  TGridUnitEditBtn* FGridUnitEditBtn = nullptr;
  TGridCheckBox* FGridCheckBox = nullptr;
  TGridButton* FGridButton = nullptr;
  TGridUniEdit* FGridUniEdit = nullptr;
  TGridUniEditBtn* FGridUniEditBtn = nullptr;
  TGridUniMemo* FGridUniMemo = nullptr;
  TGridSpin* FGridSpin = nullptr;
  TGridDatePicker* FGridDatePicker = nullptr;
  TGridDateTimePicker* FGridDateTimePicker = nullptr;
  TDateTime FEditDateTime = 0;
  // The low half of a surrogate pair that started an edit, posted after PendingEditChar.
  char16_t FPendingLowSurrogate = 0;
  // A high surrogate typed on a cell not being edited, waiting for its low half.
  char16_t FWaitingHighSurrogate = 0;

  // --- The grid drop-down cell editor, edAdvGridDropDown (dropdown/DropDownEditor.cpp) ---
 public:
  // Made hidden and disabled when first asked for.
  TGridAdvGridDropDown* GetAdvGridDropDownEditor();

 private:
  void SetUpAdvGridDropDown(const TEditorPlace& place);
  void TakeDownAdvGridDropDown(int ACol, int ARow);
  TGridAdvGridDropDown* FGridAdvGridDropDown = nullptr;

 public:

  // --- Focus frame (paint/FocusFrame.cpp) ---
  // Rings the cell rectangle (client coordinates) with the translucent frame window.
  void ShowFocusHelper(TRect client);
  // Re-places the ring round (Col, Row); the form moved.
  void MoveFocusHelper();
  void HideFocusHelper();
  bool FocusHelperShown() const { return FFocusFrameShown; }

  // --- Design-time helper (core/DesignHelper.cpp) ---
  // The element of the "Quick config" box at a client point: -1 none, 1 "Allow edit", 2 "Column
  // numbers", 3 the look line, 4 the close button.
  int DesignHelperHitTest(int X, int Y);
  // Whether a designer's click at the client point belongs to the grid (the helper box); there
  // is no form designer here, so only a grid marked as designed ever answers true.
  virtual bool CMDesignHitTest(TPoint client);

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Whether the grid still refers to the component, or the component to the grid, through a
  // reference that relies on their free-notification link.
  virtual bool SharesComponentLink(TComponent* component) const;
  void CreateWnd() override;
  void Resize() override;
  void Paint() override;
  void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                       int& sizingOfs, TGridDrawInfo& fixedInfo) override;
  TInplaceEdit* CreateEditor() override;
  bool CanEditShow() override;
  String GetEditMask(int ACol, int ARow) override;
  using TCustomGrid::InvalidateGrid;
  using TCustomGrid::IsFixedCell;

 private:
  friend class TGridFormResizeLink;
  // Construction steps.
  void CreateOwnedObjects();
  void CreateRunTimeControls();
  void LinkFormResize();
  void UnlinkFormResize();
  void ClearForDestruction();
  // Headers.
  void WriteColumnHeaders();
  void WriteRowHeaders();
  // Rows.
  void MoveFooterRow(int oldCount, int newCount);
  // The display rows' cells are copied within the store, hidden columns included.
  void CopyRow(int fromRow, int toRow);
  void EmptyRowCells(int ARow);
  void UncountNodeRows(int ARow, int ACount);
  // The last real row a contracted node at display row d can have hidden: up to the next shown
  // row, and no further than its span.
  TRealRow ContractedBlockLast(TDisplRow d, const TCellGraphic& node);
  // A contracted node row going: the records its contraction hid stay hidden as the program's.
  void ReleaseContractedRows(int ARow);
  void InsertRowsAtReal(int ARow, int realAt, int ACount, bool adjustControls);
  // The display mapping in its typed form, which the grid's own code uses: the public int
  // mapping above is a wrapper over it for programs.
  TRealRow RealOf(TDisplRow row) const { return FRecords.RealOf(row); }
  TDisplRow DisplOf(TRealRow row) const { return FRecords.DisplOf(row); }
  // The index a shown row's flag is kept by: its record's real row with persistent flags, the
  // display row itself without.
  int FlagRowOf(TDisplRow row) const;
  // An undo step's record (core/RecordState.cpp): the key lives in the record's extras, so it
  // goes wherever the record goes and is gone with it.
  int UndoRecordKey(int ARow) override;
  bool WriteUndoText(int key, int ACol, const String& text, int& ARow) override;
  int FUndoKeys = 0;
  // The bits of a record's marks (TRowMarks::Bits), kept in its row's storage, shown or hidden.
  static constexpr uint32_t kRecordDisabled = 1u << 0;
  static constexpr uint32_t kRecordModified = 1u << 1;
  static constexpr uint32_t kRecordFlagged = 1u << 2;
  // The row's flag was written at least once: a write to a flag never written counts as a change.
  static constexpr uint32_t kRecordFlagWritten = 1u << 3;
  // One of the record's cells holds a control (core/CellControls.cpp).
  static constexpr uint32_t kRecordHoldsControl = 1u << 4;
  // The marks a row flag's index names: with persistent flags its record's real row (shown or
  // hidden), without them a display row. Null when nothing is stored there.
  TRowMarks* FindFlagMarks(int index) const;
  TRowMarks& FlagMarksAt(int index);
  // Every stored flag place, by flag index in rising order.
  void ForEachFlagMarks(const std::function<void(int index, TRowMarks& marks)>& visit) const;
  // A record's marks by real row, shown or hidden: null when nothing is stored there; stored
  // first when it is shown and not stored yet.
  TRowMarks* FindRecordMarks(TRealRow row) const { return FRecords.FindRecordMarks(row); }
  TRowMarks& RecordMarksAt(TRealRow row) { return FRecords.RecordMarksAt(row); }
  // Every stored record's marks, shown and hidden, by real row in rising order (stored rows past
  // the count too).
  void ForEachRecordMarks(const std::function<void(int real, TRowMarks& marks)>& visit) const;
  // The disjunct cells by real row, taken off their records; put back where they were, for an
  // operation that moves records but keeps the selection in place.
  using TDisjunctCellsByRecord = std::vector<std::pair<TRealRow, std::vector<int>>>;
  TDisjunctCellsByRecord TakeDisjunctCells();
  void PutDisjunctCells(TDisjunctCellsByRecord&& cells);
  // The cells of a range of shown rows join the disjunct cells (all but the one given) or leave them.
  void ListDisjunctRange(const TGridRect& range, int exceptCol, int exceptRow);
  void UnlistDisjunctRange(const TGridRect& range);
  std::vector<int> RealColsOf(int left, int right) const;
  // The disjunct cells follow real columns moved, inserted or removed (a removed one's go).
  void DisjunctColumnMoved(int fromReal, int toReal);
  void DisjunctColumnsInserted(int atReal, int count);
  void DisjunctColumnsRemoved(int atReal, int count);
  void RenumberDisjunctCols(const std::function<int(int)>& where);
  void RenumberColSelectFlags(const std::function<int(int)>& where);
  // The row flags by flag index, taken off their records; put back where they were, for an
  // operation that moves records but keeps the selection in place.
  std::vector<std::pair<int, uint32_t>> TakeRowFlags();
  // The flags present stamped 1, 2, ... in the order they were set, the counter after them: a
  // stamp shares its word with the flag bits and must stay below TRowMarks::kOrderLimit.
  void RenumberFlagStamps();
  // Repaints the row a flag index names: where its record is shown, nowhere for a hidden one.
  void RepaintFlagRow(int index);
  void PutRowFlags(const std::vector<std::pair<int, uint32_t>>& flags);
  // A text a grouping took from the record whose marks these are, kept in its extras (a
  // grouping keeps one text a record).
  void KeepRecordText(TRowMarks& marks, int grouping, String text);
  // The texts the grouping took, by real row, taken off their records.
  std::vector<std::pair<TRealRow, String>> TakeRecordTexts(int grouping);
  // Every record forgets the texts groupings took.
  void DropRecordTexts();
  // Gives every record the grouping took a text from, shown or hidden, that text back in the
  // real column; the grouping's texts go.
  void GiveRecordTextsBack(int grouping, int realColumn);
  void CopyColumn(int fromCol, int toCol, bool withWidth);
  void EmptyColumnCells(int ACol);
  // Selection upkeep when rows come and go.
  void ParkSelection();
  // The selection as SetSelection puts it back: the anchor at its top-left, the focus at its
  // bottom-right, whichever way it was stretched.
  TGridRect AnchorAndFocus() const;
  // How many shown data rows are flagged (row 0's check box); counted again only after the flags
  // or the rows changed, not on each paint.
  int FlaggedShownRows() const;
  int CountFlaggedShownRows() const;
  int FooterRowsAtBottom() const;
  void RowFlagsChanged() { ++FRowFlagGeneration; }
  bool IsDesigningGrid() const;
  bool IsLoadingGrid() const;
  bool IsDestroyingGrid() const;
  // Hidden rows: rows taken out as records and put back, each set in one pass.
  struct THideLevel {
    int Id;
    THiddenOrigin Origin;
    bool Narrowing;
  };
  int PushHideLevel(THiddenOrigin origin, bool narrowing);
  void UndoHideLevel(size_t position);
  int TopFilterLevel() const;
  // Rows first + i take what rows first + order[i] held, with all their state.
  void ApplyRowOrder(int first, const std::vector<int>& order, bool movesSelection);
  void SortRange(bool indexed);
  // One block of rows a sort moves: its first row and the new order of its rows.
  struct TSortBlock {
    int First;
    std::vector<int> Order;
  };
  std::vector<int> RowSortOrder(int first, int count, bool indexed);
  void ApplySortBlocks(const std::vector<TSortBlock>& blocks, bool indexed, bool inNodes);
  // Filtering.
  void RestoreAfterFilter();
  // Measuring.
  void PrepareCellFont(int ACol, int ARow);
  // Text painting steps.
  bool BackGroundCovers(bool fixed) const;
  void DrawTiles(TCanvas* canvas, const TRect& rect, int phaseX, int phaseY);
  void DrawCellBackgrounds(TCellPaintContext& ctx, const TRect& rect, bool shownSelected);
  void DrawTextByFormat(TCellPaintContext& ctx, TRect t, String& text, int format, int indent);
  void DrawPlainText(TCellPaintContext& ctx, TRect t, String& text, int indent, bool sortIndicator,
                     bool filterEdit);
  void DrawButtonCell(TCellPaintContext& ctx, const TRect& r, int x, int y, bool enabledCell);
  // The face of the buttons the grid draws in cells: flat, themed, classic or toned.
  int CellButtonKind() const;
  void DrawRotatedText(TCellPaintContext& ctx, const TRect& rect);
  void DrawNodeCell(TCellPaintContext& ctx, const TRect& rect);
  int LimitWidth(int width) const;
  int LimitHeight(int height) const;

  // Column map: visibility flags and widths of hidden columns, by real column.
  uint8_t FColVisible[kColumnFlags];
  int16_t FColSavedWidth[kColumnFlags];
  int FHiddenColCount = 0;
  // The records' hidden list and display mapping, and every move of rows in the storage.
  TGridRecords FRecords{*this};
  // The hidden list read in place; every change to it goes through FRecords.
  const TGridItemList& FHiddenRows = FRecords.Hidden();
  std::vector<THideLevel> FHideLevels;
  int FNextHideLevel = 1;
  int FNodeRowCount = 0;

  // Counts.
  int FUserFixedRows = 1;
  int FUserFixedCols = 1;
  int FMaxRowCount = 0;
  int FMaxColCount = 0;
  int FFixedRowHeight = 22;
  int FFixedFooters = 0;
  int FFixedRightCols = 0;
  bool FFixedRowAlways = false;
  bool FFixedColAlways = false;
  TAlignment FDefaultAlignment = taLeftJustify;
  int FLastReportedRow = -1;
  int FUpdateCount = 0;
  bool FSelectionChangedMark = false;
  bool FSkipNextInvalidate = false;
  bool FSelectionParked = false;
  bool FFirstLoadDone = false;
  bool FIntegralHeight = false;
  int FZoomStep = 0;
  // While set, clearing drops a cell's object reference without freeing it: the object has moved
  // to another cell. Not the public ClearKeepsCellObjects.
  bool FClearResetMode = false;
  bool FClearNotifySuppressed = false;
  bool FFilterActive = false;
  int FFilterSavedFixedRows = -1;
  String FLastNarrowText;
  // Set while NarrowFilter applies its condition: the level is a narrowing one.
  bool FNarrowing = false;
  // The filter's conditions read once for ApplyFilter's pass over the rows; empty outside it.
  struct TPreparedCondition {
    String Condition;
    bool CaseSensitive;
    AdvUtil::TFilterMatcher Matcher;
  };
  std::vector<TPreparedCondition> FPreparedFilter;
  // The focused row followed through a sort; -1 outside one.
  int FTrackedRow = -1;

  // Values.
  String FFloatFormat = u"%.2f";
  String FFilterDropDownClear = u"(All)";
  int FFilterDropDownRow = 0;
  bool FFilterDropDownAuto = false;
  String FInvalidEntryTitle;
  String FInvalidEntryText;
  String FValidChars;
  String FPasswordChar = u"*";
  TColor FBorderColor = static_cast<TColor>(0xB99D7F);
  TBorderStyle FBorderStyle = bsSingle;
  // The flat border stands on the window's frame: once it is no longer shown, the frame is
  // painted afresh.
  bool FBorderPainted = false;
  TCursor FUserCursor = 0;

  // Selection and row states.
  // The stamp of the newest row flag: the selected-row list is in stamp order.
  uint32_t FFlagStamp = 0;
  // Whether a row flag may be set anywhere: a sort that keeps the flags in place looks for them
  // only then.
  bool FRowFlagsUsed = false;
  mutable std::vector<int> FSelectedRowsView;
  // Raised where a flag is written or the rows change count; the flagged-row count read by
  // row 0's check box is kept for one generation, row count and fixed row count.
  uint64_t FRowFlagGeneration = 1;
  struct TFlaggedCount {
    uint64_t Generation = 0;
    int Rows = -1, FixedRows = -1, Footers = -1, Count = 0;
  };
  mutable TFlaggedCount FFlaggedShown;
  std::vector<uint8_t> FColSelectFlags;
  // Nesting of the operations the invariant checker brackets.
  int FCheckDepth = 0;
  // The linked cell checker; not owned, forgotten when it is freed.
  TZozIvozedOrerCheck* FCellChecker = nullptr;

  // System answers.
  bool FIsWinXP = true;
  bool FWin7OrLater = true;
  bool FVistaOrLater = true;
  bool FComCtl6OrLater = true;

  // Owned objects.
  std::unique_ptr<TAutoColor> FAutoColor;
  std::unique_ptr<TFont> FScratchFont;
  std::unique_ptr<TFocusHelper> FFocusHelper;
  std::unique_ptr<TSearchFooter> FSearchFooter;
  std::unique_ptr<TFloatingFooter> FFloatingFooter;
  std::unique_ptr<TPrintSettings> FPrintSettings;
  std::unique_ptr<THTMLSettings> FHTMLSettings;
  std::unique_ptr<TSortSettings> FSortSettings;
  std::unique_ptr<TDragDropSettings> FDragDropSettings;
  std::unique_ptr<TDragScrollOptions> FDragScrollOptions;
  std::unique_ptr<TControlLook> FControlLook;
  std::unique_ptr<TNavigation> FNavigation;
  std::unique_ptr<TColumnSize> FColumnSize;
  std::unique_ptr<TCellNode> FCellNode;
  std::unique_ptr<TBands> FBands;
  std::unique_ptr<TSizeWhileTyping> FSizeWhileTyping;
  std::unique_ptr<TMouseActions> FMouseActions;
  std::unique_ptr<TGrouping> FGrouping;
  std::unique_ptr<TStringList> FColumnHeaders;
  std::unique_ptr<TFont> FFixedFont;
  std::unique_ptr<TFont> FActiveCellFont;
  std::unique_ptr<TStringList> FRowHeaders;
  std::unique_ptr<TStringList> FExchangeScratch;
  std::unique_ptr<TStringList> FLookupItems;
  // The copy RowIndexList() hands out.
  mutable std::unique_ptr<AdvUtil::TSortIndexList> FRowIndexView;
  std::unique_ptr<AdvUtil::TSortIndexList> FSortIndexList =
      std::make_unique<AdvUtil::TSortIndexList>();
  std::unique_ptr<AdvUtil::TIntList> FMergedColumns;
  std::unique_ptr<TBitmap> FRowIndicator;
  std::unique_ptr<TBackGround> FBackGround;
  std::unique_ptr<TCellControlView> FCellControlView;
  std::unique_ptr<TSyncGrid> FSyncGrid;
  std::unique_ptr<TFilter> FFilter;
  std::unique_ptr<TBalloonSettings> FBalloon;
  std::unique_ptr<TShowModified> FShowModified;
  std::unique_ptr<AdvUtil::TIntList> FColumnOrder;
  std::unique_ptr<TCellGraphic> FSharedRowCheckGraphic;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  std::unique_ptr<AdvUtil::TIntList> FIgnoredColumns;
  std::unique_ptr<TFilterDropDown> FFilterDropDown;
  std::unique_ptr<TStringList> FFilterValues;
  std::unique_ptr<TFilterEdit> FFilterEdit;
  TGridEditState FEditState;
  // --- In-place editing's own state and steps ---
  String FAllowedCharSet;
  void MarkEditedRowModified();
  bool ValidateEditedValue(const String& value, bool wide);
  bool CheckValue(const String& value, int C, int R);
  bool CheckWideValue(const String& value, int C, int R);
  void GiveEditedCellText(const String& text, bool wide);
  void ReopenEditor(const String& text, bool wide);
  void RejectValue(const String& value, const String& corrected, bool wide);
  void ShowInvalidEntryBalloon();
  bool KeepRowAboveFooter(int ARow);
  void SwitchEditingFor(int ACol, int ARow);
  TGridLook FLook = TGridLook::glXP;
  TFixedLookColors FFixedLook;
  std::unique_ptr<TGridProgressAppearance> FProgressAppearance =
      std::make_unique<TGridProgressAppearance>();
  TColorTones FColorTones{{clNone, clNone, clNone}, {clNone, clNone, clNone},
                          {clNone, clNone, clNone}, {clNone, clNone, clNone},
                          {clNone, clNone, clNone}};
  uint8_t FStylePreset = 0;
  // Owned as a component of the grid; never shown.
  TRichEdit* FRichEdit = nullptr;
  int FLastTheme = 10;
  // Set while GetCellDefaults asks for a new cell's colours: the disabled font colour stays out.
  bool FComputingDefaults = false;

  TCustomImageList* FGridImages = nullptr;
  TPopupMenu* FFixedDropDownMenu = nullptr;
  ::PictureContainer::TPictureContainer* FPictureContainer = nullptr;
  // Run-time controls, owned as components of the grid.
  TGridFocusWindow* FFocusWindow = nullptr;
  TArrowWindow* FArrows[4] = {};

  // The owner form's resize chain: the form's handler calls the newest grid, which calls the one
  // it replaced. Either the grid before it in the chain or the form's own handler.
  TCustomForm* FResizeForm = nullptr;
  TZozIvozedOrer* FNextResizeGrid = nullptr;
  TNotifyEvent FNextResizeHandler;
  int FFormWidth = 0;
  int FFormHeight = 0;

  // Data-bound grid: its scroll hook runs the string grid's first, which is private here.
  friend class TDBAdvGrid;
  // Window procedure: the wheel and the pan state.
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  void TopLeftChanged() override;
  // Window procedure: the combo editor's notifications, and the editor opening on the focus.
  void RelayComboNotification(const TMessage& message);
  // An editor's EN_CHANGE: its typed text goes into the focused cell at once; whether the
  // notice ends there.
  bool StoreTypedText(const TMessage& message);
  // The editor control whose typed text the focused cell follows for the active editor kind.
  TWinControl* TypingEditor();
  void FireComboChange(int itemIndex);
  // With AlwaysEdit the editor opens when the grid gets the focus; whether it did.
  bool ShowEditorOnFocus(const TMessage& message);
  // Set while that opening runs: a focus change it causes opens nothing more.
  bool FOpeningOnFocus = false;
  void InitWheel();
  bool HandleWheel(TMessage& message);
  bool HandlePanning(TMessage& message);
  void StartPanning(TMessage& message);
  void StopPanning();
  void PanTick();
  void SetPanCursor(int id);
  // The pan anchor at the press point, by the directions panning may go; erasing repaints it.
  void DrawPanMarker();
  void ErasePanMarker();
  int FWheelMessage = 0;
  int FWheelScrollLines = 0;
  bool FPanning = false;
  TPoint FPanStart;
  HCURSOR FPanCursor = nullptr;
  HCURSOR FCursorBeforePan = nullptr;

  // Focus frame: whether the ring shows, and this grid's subscription to window moves.
  bool FFocusFrameShown = false;
  int FWindowPosObserver = 0;

  // Exchange: the mark of this grid's cell streams (0 until first asked), the top-left cell of
  // the last copy and whether it was a copy (true) or a cut.
  int32_t FCellStreamID = 0;
  TPoint FCopyOrigin{-1, -1};
  bool FCopyMark = false;

  // OLE drag and drop: the drop target with its registration, the drag rectangle, the floating
  // cells and the header drag button; the state's deleter revokes the target with the grid.
  friend class TGridOleDragState;
  friend class TGridDropTarget;
  friend class TGridDropSource;
  struct TOleDragStateDeleter {
    void operator()(TGridOleDragState* state) const;
  };
  void SetOleDropTarget(bool value);
  void OleDropTargetFollowsWindow();
  std::unique_ptr<TGridOleDragState, TOleDragStateDeleter> FOleDrag;
  TGridRect FOleDragRect{-1, -1, -1, -1};
  TNoActiveForm* FDragImageForm = nullptr;
  THeaderDragButton* FHeaderDragButton = nullptr;
  // Filter drop-down: the open column and the lists and menu, owned as components of the grid.
  int FFilterDropDownCol = -1;
  TDropList* FFilterDropList = nullptr;
  TDropCheckList* FFilterCheckList = nullptr;
  TPopupMenu* FFilterTypeMenu = nullptr;
  TCustomImageList* FFilterImages = nullptr;
  void PlaceFilterList(TCustomListBox* list, int ACol);

  // Hidden rows' records follow inserted and removed columns (rows/Hidden.cpp): cells are
  // inserted or taken out (their objects freed) and each record keeps one cell a column.
  void HiddenRowsColumnsInserted(int ACol, int ACount);
  void HiddenRowsColumnsRemoved(int ACol, int ACount, int newAllCols);
  // A hidden record's merged ranges along its row, checked after a column change
  // (rows/Hidden.cpp).
  int SplitTornRangesOutsideShownRows() override;
  // A hidden record's ranges that a move of real column `from` to `to` takes apart, split.
  void SplitHiddenRangesTornByColumnMove(int from, int to);
  // The multi-record ranges the hiding of the listed display rows (rising) would part, split.
  void SplitRangesTornByHiding(const std::vector<TDisplRow>& rows);
  // Cell controls (check boxes and the like) stay with a hidden row: shown ones are hidden with
  // it, listed here, and shown again when their row comes back (rows/Hidden.cpp).
  std::vector<TControl*> FControlsHiddenWithRows;
  void HideRowControls(const TGridItems& items);
  void ShowRowControls(const std::vector<int>& displRows);

  // --- Controls held in cells (core/CellControls.cpp) ---
  // A control is held by its cell's properties alone; a record whose cells hold one carries
  // kRecordHoldsControl, so the walks below visit those records' cells only.
  friend class TCellControlView;
  // The records carrying the bit (at least as many as hold a control): 0 lets a grid without
  // controls skip every walk.
  int FControlRecords = 0;
  // A control may sit in a cell whose record does not carry the bit (a program's
  // TCellProperties::SetControl, cells moved without their records): the next walk looks at
  // every cell once.
  bool FControlIndexStale = false;
  bool HasCellControls() const { return FControlRecords > 0 || FControlIndexStale; }
  void CellControlSet() override;
  // Cells moved without their records (one column sorted, column 0 put back, a node's contents
  // handed to its child): the controls among them are looked up afresh.
  void CellsLeftTheirRecords() {
    if (FControlRecords > 0) FControlIndexStale = true;
  }
  void ReindexCellControls();
  // The placing's own state, controls and not positions: those it may have left showing (placed
  // in view, or put in a cell since) and those it hid because their cells went out of view (they
  // show again on coming in; a control the program hid stays hidden).
  std::unordered_set<TControl*> FControlsShown;
  std::unordered_set<TControl*> FControlsOutOfView;
  // A control leaving the grid leaves both: the program may free it.
  void ForgetPlacedControl(TControl* control);
  // Places the controls of the cells in view and hides those gone out of view. Only the rows in
  // view are visited, so a scroll costs the same in a grid of any size.
  void PlaceCellControls();
  // Every control held in a cell, rising by real row then column: the real column and row, the
  // display row (-1 for a hidden record) and the properties holding it.
  void ForEachCellControl(const std::function<void(int col, int real, int displ, TCellProperties& props)>& visit);
  // The control goes into the cell (real column and row), out of any other cell; null takes the
  // cell's control out.
  void PutCellControl(int col, int real, TControl* control);
  // The control leaves the cell, when the cell still holds it.
  void TakeCellControlOut(int col, int real, TControl* control);
  void TakeAllCellControlsOut();
  // Records going take their controls along: each control hidden and out of its cell.
  void DropShownRowControls(int displRow, int count);
  void DropHiddenRecordControls(TGridItem& item);
  // Columns going (a lowered count) take theirs: every control from real column firstCol on.
  void DropColumnControls(int firstCol);
  // The control leaves its cell and the screen; the grid no longer knows it.
  void DropCellControl(TCellProperties* props);
  // --- Floating footer and column calculations (paint/Footer.cpp, core/Pending.cpp) ---
  // The strip swaps the selection text colour while it paints, without repainting the grid.
  friend class TFooterPanel;

 public:
  TFooterPanel* FooterPanel() const { return FFooterPanel; }
  void RepaintFloatingFooter();
  // A focus left on a row that may not hold it (a footer row) goes to the nearest one above; a
  // range reaching into the footer rows shrinks to the focused cell.
  void FocusOffFooterRows();
  // The footer strip was shown, hidden, resized or restyled: the rows it covers and the scrolling
  // range follow.
  void FloatingFooterLayoutChanged();
  // Calculations over the rows FromRow .. ToRow of a column (either -1: every non-fixed row
  // above the footers). A ToRow past the shown rows reads real rows, hidden ones included.
  double ColumnSum(int ACol, int FromRow, int ToRow);
  double ColumnAvg(int ACol, int FromRow, int ToRow);
  double ColumnMin(int ACol, int FromRow, int ToRow);
  double ColumnMax(int ACol, int FromRow, int ToRow);
  double ColumnStdDev(int ACol, int FromRow, int ToRow);
  int ColumnDistinct(int ACol, int FromRow, int ToRow);
  TCalcFooterEvent OnFooterCalc;
  TFooterPaintEvent OnFooterPaint;
  TNotifyEvent OnCreatedFloatingFooter;
  // A click on a cell; the strip fires it for the footer row.
  TClickCellEvent OnClickCell;

 private:
  // Runs a footer recalculation that an update bracket held back.
  void FlushPendingFooter();
  // Resolves -1 and real-row ranges; true when the range addresses real rows.
  bool ColumnRange(int& FromRow, int& ToRow) const;
  // The numeric value of a row of the range, by display or real index.
  double ColumnRowFloat(int ACol, int ARow, bool realRows);
  // Whether a row counts in sum, minimum and maximum.
  bool ColumnRowTakesPart(int ACol, int ARow, bool realRows);
  // Owned as a component of the grid.
  TFooterPanel* FFooterPanel = nullptr;
  // A recalculation asked for inside an update bracket: -2 none, -1 every column, else one.
  int FFooterPendingCol = -2;

  // --- Timer, cursor, paint and change messages (input/Messages.cpp) ---
 public:
  static constexpr UINT_PTR kGridTimerID = 111;
  // Routes the messages below to their handlers; the rest go to the base grid.
  void Dispatch(TMessage& message) override;
  // The handlers.
  void WMTimer(TMessage& message);
  void WMSetCursor(TMessage& message);
  void WMPaint(TMessage& message);
  void WMEraseBkgnd(TMessage& message);
  void WMSize(TMessage& message);
  void CMEnabledChanged(TMessage& message);
  void CMColorChanged(TMessage& message);
  void CMCursorChanged(TMessage& message);
  // Makes a cell visible, centring it when it lies outside the view.
  void ScrollInView(int ACol, int ARow);
  bool IsHoverFixedCell(int ACol, int ARow);
  // Grid timer ticks since the window was made; the drop target paces its scrolling by them.
  int TimerTicks() const { return FTimerTicks; }
  // The phase in which "<BLINK>" text shows; flips on every tick with EnableBlink.
  bool BlinkOn() const { return FBlinkOn; }
  // The pointer's zone as the pointer tracking sets it: 1 column header, 2 row header, 3 select
  // all, 5 selection resizer, 0 none; and the cell-hook switch's cursor.
  int PointerZone() const { return FPointerZone; }
  void SetPointerZone(int value) { FPointerZone = value; }
  // A cursor the program gives is also the one the grid falls back to when it drops its own
  // temporary cursors; the grid's own changes go through the control's setter alone.
  void SetCursor(TCursor value);
  TCursor UserCursor() const { return FUserCursor; }
  bool CellHookSwitch() const { return FCellHookSwitch; }
  void SetCellHookSwitch(bool value) { FCellHookSwitch = value; }
  // The incremental search's typed text; cleared after four idle ticks.
  const String& LookupText() const { return FLookupText; }
  void SetLookupText(const String& value);

 private:
  void StartGridTimer();
  void FocusHoveredCell();
  void RepaintBlinkingCells();
  int FTimerTicks = 0;
  bool FBlinkOn = false;
  int FLookupIdle = 0;
  String FLookupText;
  int FPointerZone = 0;
  bool FCellHookSwitch = false;
  bool FCursorChangedByGrid = false;

  // --- Column stretching, size changes and editability tests (paint/Stretch.cpp) ---
 public:
  // Fits a column (-1 the last) to the client width, or all scrollable columns with StretchAll;
  // only with ColumnSize.Stretch. Raises "Stretch column index out of range" for a bad column.
  void DoStretchColumn(int ACol);
  // Whether a cell (display column) may be edited by the user: editable, not fixed, and editing
  // switched on (goEditing or RangeSelectAndEdit).
  bool CanEditCell(int ACol, int ARow);
  bool IsCellEditable(int ACol, int ARow);
  bool QueryPasswordCell(int ACol, int ARow);
  // Whether a point lies within 4 pixels of a border the user may drag.
  bool IsSizingPosition(int X, int Y);

 protected:
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void ColWidthsChanged() override;

 private:
  // The stretch a size or width change asks for; a stretch column that does not exist is skipped.
  void StretchAfterChange();
  bool FStretching = false;
  bool FStretchAllowed = true;

  // --- Per-cell and per-row colours and zoom (paint/CellColors.cpp) ---
 public:
  // Cells by real column; each repaints the cell when in view and no update bracket is open.
  void SetCellBrushColor(int ACol, int ARow, TColor value);
  void SetCellColorTo(int ACol, int ARow, TColor value);
  void SetCellFontColor(int ACol, int ARow, TColor value);
  void SetCellAlignment(int ACol, int ARow, TAlignment value);
  // Queries that create no cell properties.
  TColor GetCellBrushColor(int ACol, int ARow);
  bool IsCellReadOnly(int ACol, int ARow);
  TControl* GetCellControl(int ACol, int ARow);
  // Every cell of a row from FixedCols on. clNone clears: SetRowColor frees the properties of
  // cells without special content; the other two keep every cell's properties.
  void SetRowColor(int ARow, TColor value);
  void SetRowColorTo(int ARow, TColor value);
  void SetRowFontColor(int ARow, TColor value);
  // Widens (or narrows) every column and row by delta pixels and the font by delta points, within
  // steps -10 to 10; a size that would not stay positive is kept.
  void Zoom(int delta);
  bool Zooming() const { return FZooming; }
  // Equal adjacent cells of the columns in EqualCellMergeColumns merged (rows/EqualMerge.cpp):
  // the list's change unmerges and merges again; the first listed column merges freely, the
  // others only inside the ranges already merged to their left.
  AdvUtil::TIntList* EqualCellMergeColumns() const { return FMergedColumns.get(); }
  void MergedColumnsChanged();
  void UnmergeMergedColumns();
  void MergeMergedColumns();
  void SplitColumnCells(int ACol);
  void MergeColumnCells(int ACol, bool first);
  // The base grid's merging and splitting, checked when they end.
  void MergeCells(int ACol, int ARow, int numCols, int numRows) override;
  void SplitCells(int ACol, int ARow) override;
  // Adds WS_EX_TRANSPARENT to a window's extended style.
  static void SetWindowTransparent(HWND handle);

 private:
  void RepaintColoredCell(int ACol, int ARow);
  bool FZooming = false;

  // --- Appearance settings (paint/Appearance.cpp) ---
 public:
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor value);
  TColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(TColor value);
  bool ActiveCellShow() const { return FActiveCellShow; }
  void SetActiveCellShow(bool value);
  TColor ActiveCellColor() const { return FActiveCellColor; }
  void SetActiveCellColor(TColor value);
  TColor ActiveCellColorTo() const { return FActiveCellColorTo; }
  void SetActiveCellColorTo(TColor value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  int MaxEditLength() const { return FMaxEditLength; }
  void SetMaxEditLength(int value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor value);
  TColor SelectionColorTo() const { return FSelectionColorTo; }
  void SetSelectionColorTo(TColor value);
  bool SelectionColorMixer() const { return FSelectionColorMixer; }
  void SetSelectionColorMixer(bool value);
  int SelectionColorMixerFactor() const { return FSelectionColorMixerFactor; }
  // Limited to 0..100; compared with the stored value before limiting.
  void SetSelectionColorMixerFactor(int value);
  TColor SelectionMirrorColor() const { return FSelectionMirrorColor; }
  void SetSelectionMirrorColor(TColor value);
  TColor SelectionMirrorColorTo() const { return FSelectionMirrorColorTo; }
  void SetSelectionMirrorColorTo(TColor value);
  bool SelectionRectangle() const { return FSelectionRectangle; }
  void SetSelectionRectangle(bool value);
  bool SelectionResizer() const { return FSelectionResizer; }
  void SetSelectionResizer(bool value);
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor value);
  TVAlignment VAlignment() const { return FVAlignment; }
  // Also derives the DrawText flag; no repaint while an update bracket is open.
  void SetVAlignment(TVAlignment value);
  // DT_TOP, DT_VCENTER or DT_BOTTOM by VAlignment.
  uint32_t VAlignmentFlag() const { return FVAlignmentFlag; }

 private:
  TColor FHighlightColor = clHighlight;
  TColor FHighlightTextColor = clHighlightText;
  bool FActiveCellShow = false;
  TColor FActiveCellColor = clGray;
  TColor FActiveCellColorTo = clNone;
  bool FAutoSize = false;
  bool FFlat = false;
  int FMaxEditLength = 0;
  TColor FSelectionColor = static_cast<TColor>(0xEACAB6);
  TColor FSelectionColorTo = clNone;
  bool FSelectionColorMixer = false;
  int FSelectionColorMixerFactor = 50;
  TColor FSelectionMirrorColor = clNone;
  TColor FSelectionMirrorColorTo = clNone;
  bool FSelectionRectangle = false;
  bool FSelectionResizer = false;
  TColor FSelectionTextColor = clBlack;
  TVAlignment FVAlignment = TVAlignment::vtaTop;
  uint32_t FVAlignmentFlag = 0;

  // --- Scroll bars and scrolling (paint/Scroll.cpp) ---
 public:
  TScrollType ScrollType() const { return FScrollType; }
  // ssMetro puts two thin bars of the grid's own in place of the standard ones (ScrollBars
  // becomes ssNone); leaving it frees them and brings back ssBoth.
  void SetScrollType(TScrollType value);
  TColor ScrollColor() const { return FScrollColor; }
  void SetScrollColor(TColor value);
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int value);
  bool ScrollProportional() const { return FScrollProportional; }
  void SetScrollProportional(bool value);
  TScrollBarAlways ScrollBarAlways() const { return FScrollBarAlways; }
  // Forces the bars: a forced bar whose content fits shows disabled.
  void SetScrollBarAlways(TScrollBarAlways value);
  // The flat scroll bars of the common controls, looked up by name on every call; where the
  // functions are missing (here they always are) every call does nothing and the standard bars
  // stay.
  void InitFlatScrollBars();
  void DoneFlatScrollBars();
  bool FlatScrollInitialised() const { return FFlatScrollInit; }
  void UpdateFlatScrollStyle();
  void UpdateFlatScrollColor();
  void UpdateFlatScrollWidth();
  void FlatShowScrollBar(int bar, bool show);
  void SyncFlatVertScrollInfo();
  void SyncFlatHorzScrollInfo();
  void UpdateFlatScrollBars();
  // Thumbs sized by the visible part of the content.
  void UpdateHorzProportionalScroll();
  void UpdateVertProportionalScroll();
  // Both thumbs again after the rows, columns or sizes changed (with ScrollProportional only;
  // inside an update bracket once, at its end).
  void UpdateProportionalScroll();
  // The links in cells: each change repaints the cells that show it.
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor value);
  bool URLShow() const { return FURLShow; }
  void SetURLShow(bool value);
  bool URLShowInText() const { return FURLShowInText; }
  void SetURLShowInText(bool value);
  bool URLFull() const { return FURLFull; }
  void SetURLFull(bool value);
  // The columns stretched as the column-size settings now say (a stretch column that does not
  // exist stretches nothing).
  void StretchColumnsNow() { StretchAfterChange(); }
  void WMHScroll(TMessage& message);
  void WMVScroll(TMessage& message);
  // With the search footer shown: scrolls the last row up above the footer panel, and tells
  // whether it already stands there.
  void PositionSearchFooter();
  bool IsLastRowAboveSearchFooter();
  // The metro bars (nullptr unless ssMetro with a window).
  TScrollControl* VertScrollControl() const { return FScrollControls[0]; }
  TScrollControl* HorzScrollControl() const { return FScrollControls[1]; }
  // The scroll hint window and whether it shows.
  THintWindow* ScrollHintWindow() const { return FScrollHintWindow; }
  bool ScrollHintShowing() const { return FScrollHintShow; }
  // Drag scrolling: what the drag manager reports of a drag over the grid (client point), and
  // the timer's tick.
  void DragScrollOver(int X, int Y, TDragState state);
  void DragScrollTimer();
  bool DragScrollTimerActive() const { return FDragScrollTimer; }
  // Steps TopRow by step every 10 ms, count times.
  void StartStepScroll(int step, int count);
  void StepScrollTimer();
  TScrollHintEvent OnScrollHint;
  TDragScrollEvent OnDragScroll;

 protected:
  // A drag of the class library over the grid: OnDragOver answers, and the margins scroll.
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;

 private:
  static constexpr UINT_PTR kDragScrollTimerID = 112;
  static constexpr UINT_PTR kStepScrollTimerID = 113;
  void CreateScrollControls();
  void FreeScrollControls();
  // The scroll hint while the thumb is tracked; the target cell as the thumb position maps it.
  void ShowScrollHint(bool horizontal, int target);
  void HideScrollHint();
  int ThumbTarget(bool horizontal, int position);
  bool ScrollTimerMessage(TMessage& message);
  TScrollType FScrollType = TScrollType::ssNormal;
  TColor FScrollColor = clNone;
  int FScrollWidth = 17;
  bool FScrollProportional = false;
  TScrollBarAlways FScrollBarAlways = TScrollBarAlways::saNone;
  bool FFlatScrollInit = false;
  bool FProportionalPainted = false;
  TScrollControl* FScrollControls[2] = {};
  THintWindow* FScrollHintWindow = nullptr;
  bool FScrollHintShow = false;
  bool FDragScrollTimer = false;
  TDragScrollDirection FDragScrollDirection;
  int FStepScrollStep = 0;
  int FStepScrollCount = 0;

  // --- Scroll-bar and interface cells (paint/CellScrollBar.cpp, paint/GraphicsDraw.cpp) ---
 public:
  // A scroll-bar cell scrolls its text under one scroll bar the grid shares among such cells;
  // position, page size and maximum are the cell's. Real columns.
  bool GetScrollBarVisible(int ACol, int ARow);
  // (page size, maximum); (-1, -1) for a cell without a scroll bar.
  TPoint GetScrollBarRange(int ACol, int ARow);
  void SetScrollBarRange(int ACol, int ARow, int pageSize, int maximum);
  // The shared bar (made on first use, hidden) and the display cell it serves (-1, -1: none).
  TScrollBar* CellScrollBar();
  TPoint CellScrollBarCell() const { return FCellScrollBarCell; }
  // Puts the shared bar over a scroll-bar display cell whose text is longer than the cell, or
  // hides it for any other cell.
  void PlaceCellScrollBar(int ACol, int ARow);
  void HideCellScrollBar();
  // An interface cell's object (nullptr for other cells); its drawing, before the text for a
  // background one, else with the other graphics.
  ICellGraphic* GetCellInterface(int ACol, int ARow);
  void DrawCellInterface(TCellPaintContext& ctx, bool beforeText);
  // Painting (real column): for a scroll-bar cell whose text is longer than the cell, draws
  // the bar at the right of rect, takes its width off rect and gives the position the text
  // scrolls by; 0 for other cells.
  int PaintCellScrollBar(TCanvas* canvas, int ACol, int ARow, TRect& rect);

 private:
  // WM_VSCROLL from the shared bar: the cell's position moves by the scroll code.
  void CellScrollBarScroll(TMessage& message);
  TScrollBar* FCellScrollBar = nullptr;
  TPoint FCellScrollBarCell{-1, -1};

  // --- Hiding and restoring the selection (input/Messages.cpp) ---
 public:
  // No cell shows selected or focused until ResetSelection, or until the selection moves.
  void HideSelection();
  // Back to the selection HideSelection saved; when its top-left cell is no longer in the grid,
  // the first data cell.
  void ResetSelection();
  bool SelectionHidden() const { return FSelectionHidden && GetSelection() == FSavedSelection; }

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;

 private:
  TGridRect FSavedSelection;
  bool FSelectionHidden = false;

  // --- Focus entering and leaving the grid (input/Messages.cpp) ---
 protected:
  // Entering asks cell selection about the focused cell of an editing grid and remembers its
  // value; leaving turns a changed disjunct row selection into the row flags.
  void DoEnter() override;
  void DoExit() override;

  // --- Following the system's theme and the window's size (paint/Theme.cpp) ---
 public:
  // On: the grid takes the current Office or system theme's colours now and whenever the theme
  // changes (its window is registered with the theme notifier while it exists).
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool value);
  // Every column's width and the grid's width, the reference ColumnSize.SynchWithGrid scales
  // from when the grid is resized; taken after loading.
  void RememberColumnWidths();
  const std::vector<int>& RememberedColumnWidths() const { return FSynchColWidths; }

 protected:
  // After loading: adapt to the theme and register, then remember the widths.
  void AppearanceLoaded();
  // When a window is made: a grid following the theme registers it.
  void RegisterForThemeChanges();
  // WM_SIZE with ColumnSize.SynchWithGrid: every column at its remembered width times the new
  // width over the remembered grid width.
  void SynchColumnsWithGrid();

 private:
  bool FAutoThemeAdapt = false;
  std::vector<int> FSynchColWidths;
  int FSynchGridWidth = 0;

  // --- Hints, tooltips and balloons (paint/Hints.cpp) ---
 public:
  // Fills the hint of the cell under the hint cursor: comment, anchor, cell text, large text,
  // then OnGridHint; the position goes to screen coordinates and the colour is HintColor.
  void GetCellHintInfo(String& hintStr, THintInfo& hintInfo);
  void CMHintShow(TMessage& message);
  // The balloon tooltip window (nullptr unless the balloons are on with a window).
  HWND TooltipWindow() const { return FTooltipWindow; }
  void CreateTooltipWindow();
  void DestroyTooltipWindow();
  void AddTooltipTool(int icon, const String& title);
  void InitBalloon();
  void DoneBalloon();
  // Follows Balloon.Enable.
  void UpdateBalloon();
  void SetLayeredAlpha(HWND window, uint8_t alpha);
  // The balloon's text for a cell's display text: tabs become blanks, leading line breaks and
  // tabs go, and a text past 1024 characters is cut to 1021 with "..." after it.
  static String BalloonText(const String& displayText);
  // A title past 100 characters is cut to 97 with "..." after it; an empty one is one blank.
  static String BalloonTitle(const String& title);
  // The cell the last balloon was asked for (-1, -1 before any).
  TPoint BalloonCell() const { return FBalloonCell; }
  TPoint HintCell() const { return FHintCell; }
  const String& LastAnchorHint() const { return FHintAnchor; }
  // A balloon cell's, or a check box's or radio button's carrying a balloon list (angle 1):
  // the title (item 0), the text (item 1) and the icon. False for other cells; what the list
  // lacks stays as given.
  bool GetCellBalloonInfo(int ACol, int ARow, String& title, String& text, int& icon);
  void SetBalloon(TBalloonSettings* value);
  void SetOfficeHint(TAdvHintInfo* value);
  TAnchorHintEvent OnAnchorHint;
  TGridBalloonEvent OnCellBalloon;

 protected:
  void DestroyWnd() override;

 private:
  void WMNotifyTooltip(TMessage& message);
  bool IsTooltipNotify(TMessage& message) const;
  HWND FTooltipWindow = nullptr;
  TPoint FBalloonCell{-1, -1};
  std::u16string FBalloonBuffer;
  std::u16string FBalloonTitleBuffer;
  TPoint FHintCell{-1, -1};
  String FHintAnchor;
  // The grid's font name, for the hint window's wide text.
  String FHintFontName;
  // --- Keyboard and mouse input (input/Keys.cpp, input/Press.cpp, input/Release.cpp,
  // input/Advance.cpp, input/Track.cpp; defaults of other units' hooks in
  // input/InputDefaults.cpp) ---
 public:
  // Message handlers, routed by Dispatch before the base grid sees the message.
  void WMKeyDown(TMessage& message);
  void WMChar(TMessage& message);
  void WMLButtonDown(TMessage& message);
  void WMLButtonUp(TMessage& message);
  void WMLButtonDblClk(TMessage& message);
  void WMRButtonDown(TMessage& message);
  void WMRButtonUp(TMessage& message);
  // The search footer's button accelerators while the footer shows.
  void CMDialogChar(TMessage& message);
  // The editor of a fixed cell (a header or a filter edit cell in filterMode).
  virtual void ShowFixedCellEditor(int ACol, int ARow, bool filterMode);
  // Moves count rows from fromIndex to toIndex (toIndex - count when the block lies above it).
  void MoveRows(int fromIndex, int toIndex, int count);
  // Tab advance; false only when the focus was handed to the next control.
  bool AdvanceCell(bool backward);
  // Enter advance from a cell (with Force also without AdvanceOnEnter): to the next cell in the
  // advance direction, over read-only cells with AdvanceSkipReadOnlyCells (one pass at most).
  void AdvanceAfterEdit(int ACol, int ARow, bool showEditor, bool recursing, bool forward,
                        bool autoEdit, bool force);
  // Appends a row for Down on the last normal row (OnCanAddRow may veto).
  void AppendRowOnArrowDown();
  bool IsLastNormalRow();
  int GetFirstNormalCol();
  int GetShownFixedRightCols();
  bool CanAdvanceTo(int ACol, int ARow);
  // First (last) column of the row the advance accepts; -1 when none.
  int FirstAdvanceCol(int ARow);
  int LastAdvanceCol(int ARow);
  // The row-disabling switch: Up and Down skip disabled rows only while it is on.
  bool DisabledRowsSkip = false;
  // The grid's own modified flag, set by the row keys.
  bool GridModified = false;
  // Events of the input.
  TGridClipboardEvent OnClipboardCopy;
  TGridClipboardEvent OnClipboardCut;
  TGridClipboardEvent OnClipboardPaste;
  TCanDeleteRowEvent OnCanDeleteRow;
  TAutoInsertRowEvent OnAutoInsertRow;
  TAutoAddRowEvent OnAutoAddRow;
  TAutoInsertColEvent OnAutoInsertCol;
  TGridCanClickCellEvent OnCanClickCell;
  TDblClickCellEvent OnDblClickCell;
  TClickCellEvent OnRightClickCell;
  TAnchorClickEvent OnAnchorClick;
  TCanSortEvent OnCanSort;
  TGridMoveEvent OnColumnMoving;
  TGridMoveEvent OnRowMoving;
  // Asked once as a column or row move starts (with the column or row taken); a veto ends it.
  TGridMoveEvent OnColumnMove;
  TGridMoveEvent OnRowMove;
  // The selection keys and mouse last reported through DoSelectionChanged.
  TGridRect LastReportedSelection() const { return FLastSelection; }
  // Sizing by mouse. While a border is dragged OnColumnSizing (OnRowSizing) hears the size it
  // would get, and with HintShowSizing a hint shows it; OnEndColumnSize (OnEndRowSize) follows
  // the release. Fixed columns (rows) are also sized by their border in any row (column) with
  // MouseActions.SizeFixedCol (SizeFixedRow).
  TColumnSizingEvent OnColumnSizing;
  TRowSizingEvent OnRowSizing;
  TEndColumnSizeEvent OnEndColumnSize;
  bool FixedColSizingHover() const { return FFixedColSizing.Hover; }
  bool FixedRowSizingHover() const { return FFixedRowSizing.Hover; }
  bool FixedSizingActive() const { return FFixedColSizing.Active || FFixedRowSizing.Active; }
  // The window of the sizing hint; nullptr before the first.
  THintWindow* SizingHintWindow() const { return FSizingHintWindow; }
  // The splitter cursor over a fixed column's or row's border; true when it was set.
  bool SetFixedSizingCursor();
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  // A press on a node's glyph expands or contracts it (the Before events may refuse); a press on
  // a radio group selects the item under the point.
  std::function<void(TObject* sender, int ARow, int ARowReal, bool& allow)> OnBeforeExpandNode;
  std::function<void(TObject* sender, int ARow, int ARowReal)> OnExpandNode;
  std::function<void(TObject* sender, int ARow, int ARowReal, bool& allow)> OnBeforeContractNode;
  std::function<void(TObject* sender, int ARow, int ARowReal)> OnContractNode;
  std::function<void(TObject* sender, int ACol, int ARow, int AIdx)> OnRadioClick;
  // A radio button cell switched on by Space or a click (real column).
  TRadioButtonClickEvent OnRadioButtonClick;
  // The release of a click on a check box or radio group cell (real column).
  TCheckBoxMouseUpEvent OnCheckBoxMouseUp;
  TRadioMouseUpEvent OnRadioMouseUp;
  // The wide edit-button editor's button and the unit editor's unit change, for the focused cell.
  TWideEllipsClickEvent OnWideEllipsClick;
  TUnitChangedEvent OnUnitChanged;
  void WideEllipsClick(String& text);
  void UnitChanged(const String& newUnit);
  // Selects the item of a radio group cell (display column) under a point given relative to the
  // cell's top-left corner.
  void RadioCellClick(int ACol, int ARow, int X, int Y);
  // The pointer entering and leaving a cell's anchor; the hand cursor shows over it.
  TAnchorEvent OnAnchorEnter;
  TAnchorEvent OnAnchorExit;

 protected:
  void RowHeightsChanged() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // After OnClick: the next edit compares with what the focused cell holds now, also when the
  // program's OnClick handler wrote it.
  void Click() override;
  // ColumnMoved (rows/ColumnState.cpp) keeps the column order and marks the move as well.
  void RowMoved(int fromIndex, int toIndex) override;
  void RowMoveStarting() override;

  // Moves of columns and rows, and the grid kept in step with this one (SyncGrid).
 public:
  // A row moved as the user moves it: the controls in cells and a synchronised grid follow. A
  // move onto the row of a fixed-last-row floating footer is refused. Overrides the class
  // library's, so that a call through it moves the record too (rows/RowMoves.cpp).
  void MoveRow(int fromIndex, int toIndex) override;
  // The class library's public deletion of a row, through this grid's removal of records.
  void DeleteRow(int row) override;

 private:
  void MoveSortColumns(int from, int to);
  // Whether a block of count rows put at target would take the fixed-last-row footer's row.
  bool ToFooterRow(int target, int count) const;
  void FollowRowMove(int fromIndex, int toIndex);
  void RepeatMoveInSyncGrid(bool columns, int fromIndex, int toIndex);
  void FollowScrollInSyncGrid();
  // The synchronised grid takes this grid's column (or row) through its own setter.
  void FollowCurrentCellInSyncGrid(bool column);
  void ReleasePressedHtmlButton();
  void DoubleClickCell(TMessage& message, int ACol, int ARow, bool controlCell);
  bool PressRangeEdit(TShiftState shift, int x, int y);
  void SelectGroupRows(int nodeRow);
  // Set on a synchronised grid while it repeats a move, a scroll or the current cell, so it does
  // not repeat it back.
  bool FSynchronising = false;
  // Set while a removal takes rows away one by one through the base grid's DeleteRow, which
  // moves each to the end first: the removal moves its records' state itself.
  bool FRowsGoing = false;
  // Set while a key moves the focus to a row it put in: the move flags no row.
  bool FFocusMoveFlagsNoRow = false;

  // After a key: the editor opened again with AlwaysEdit, the disjunct cells following the keys.
 protected:
  void KeyUp(WORD& key, TShiftState shift) override;

 private:
  void KeyUpDisjunctCells(WORD key, TShiftState shift);
  // The disjunct cell list after a left release: the released cell added, toggled or alone, and
  // the cells a drag selected added.
  void ReleaseDisjunctCells(TShiftState shift, int ACol, int ARow);
  // A cell hint or balloon shown for one cell goes when the pointer reaches another cell.
  void TrackHintCell(int ACol, int ARow);
  // Whether a row dropped at client Y would land on the row a fixed-last-row footer stands for.
  bool DropsOnFooterRow(int Y);
  // Keeps the columns where the last left press found them (KeepHorizScroll) during a drag.
  void KeepPressLeftCol();
  // The selection when the last key went down.
  TGridRect FKeyDownSelection{1, 1, 1, 1};
  // LeftCol at the last left press.
  int FPressLeftCol = -1;

 private:
  // The modifiers held now, as the grid reports them on the events it fires itself.
  TShiftState KeyboardShift() const;
  // The one modifier a left press reports to the OnMouseDown the grid fires itself: Alt outranks
  // Shift and Shift outranks Ctrl, so that Ctrl+Shift reads as Shift alone.
  TShiftState PressShift() const;
  void FireKeyDown(WORD& key);
  void SetEditingOption(bool on);
  // Reports a selection that differs from the last reported one.
  void ReportSelection();
  bool HomeEndKey(WORD key, TShiftState shift);
  bool SkipFixedCellKey(WORD key);
  bool ClipboardKey(WORD key, TShiftState shift);
  void InsertRowKey();
  void DeleteRowKey();
  void SelectAllKey();
  void ToggleCellKey(WORD key);
  void IncrementalSearch(char16_t key);
  void NavigateKeyDown(WORD& key, TShiftState shift);
  void FollowInSyncGrid();
  void TypeIntoRange(char16_t ch);
  void InvalidateSelectionArea();
  // The class library's key handling; true when a handler of OnKeyDown took the key.
  bool DispatchKeyNotingHandler(TMessage& message);
  // Page Up and Page Down; true when a handler of OnKeyDown took the key.
  bool PageKey(TMessage& message, WORD key, bool ctrl, bool shiftDown);
  // The page step itself, for a page key from any path (the grid, its editor, a handler).
  void PageStep(WORD key, bool ctrl, bool shiftDown);
  // Press zones; each true when it took the press.
  bool PressCheckBox(int ACol, int ARow, int X, int Y);
  bool PressRating(int ACol, int ARow, int X);
  bool PressButton(int ACol, int ARow, int X, int Y);
  bool PressAnchor(int ACol, int ARow);
  bool PressHeaderSelect(int ACol, int ARow, TShiftState shift);
  void PressSpin(int ACol, int ARow, int X, int Y);
  bool PressSpinRefused(int ACol, int ARow);
  bool PressNode(int ACol, int ARow, int X, int Y);
  bool PressRadio(int ACol, int ARow, int X, int Y);
  // Where a cell's markup is laid out, for hit tests that must match the painting.
  TRect CellMarkupRect(int ACol, int ARow);
  // The anchor of a cell (display column) at a client point: a URL text with URLShow, or the
  // HTML anchor there, empty when none; with hitOut, also the markup's hit result (form controls).
  String AnchorAtPoint(int ACol, int ARow, int X, int Y, bool& html,
                       struct THtmlRenderResult* hitOut = nullptr);
  void TrackAnchor(int ACol, int ARow, int X, int Y);
  String FEnteredAnchor;
  String FHoverAnchorHint;
  bool FAnchorCursorSet = false;
  TCursor FCursorBeforeAnchor = crDefault;
  bool PressDisjunct(int ACol, int ARow, TMessage& message);
  void ReleaseDisjunct(int ACol, int ARow);
  // A Ctrl press on a disjunct member takes it out at the release.
  bool FDeselectOnRelease = false;
  bool FMoveStartAsked = false;
  void OpenAnchor(const String& anchor);
  void ReleaseClickSort(int ACol, int ARow);
  void ClickSortIndexed(int realCol);
  void ClickSortRows(bool indexed);
  bool PressFixedEditor(TMouseButton button, int ACol, int ARow, int X, int Y);
  void SelectOnRightPress(int ACol, int ARow, int X, int Y);
  void SimulateClick(int ACol, int ARow, int inset);
  // The base grid's press on a cell, held back on the partly shown edge by the mouse settings.
  void PressCellAtEdge(TMessage& message, int ACol, int ARow);
  // The hot header cell of the last fixed row at a point, repainted for its pressed look.
  void RepaintPressedHeader(int X, int Y);
  // --- Header drop-down releases and the OLE drag armed by a press (press68) ---
  // The filter edit cell whose type box a press hit, for the release there; -1 when none.
  int FFilterTypePressCol = -1;
  // A press on a selected cell of a drag source arms a drag; a move past the threshold starts it.
  bool FOleDragArmed = false;
  bool PressOleDragSource(int ACol, int ARow, int X, int Y, TMessage& message);
  bool PressFilterEdit(TMouseButton button, int ACol, int ARow, int X, int Y);
  bool ReleaseFilterDropDown(TMouseButton button, int ACol, int ARow, int X, int Y);
  // Whether X lies in the right-hand drop-down button area of a header cell.
  bool InHeaderDropDownArea(int ACol, int ARow, int X);
  bool TrackOleDrag(int ACol, int ARow, int X, int Y);
  // True when the release ends there (a disjunct row toggled).
  bool ReleaseOleDrag(int ACol, int ARow, TShiftState shift, int X, int Y);
  // Whether the release over the pressed fixed cell clicks it as a button.
  bool ReleasesFixedButton(TPoint pressed);

 public:
  bool OleDragArmed() const { return FOleDragArmed; }

 private:
  // Starts as the selection a new grid has, so that the first report is a real change.
  TGridRect FLastSelection{1, 1, 1, 1};
  bool FPressedInGrid = false;
  bool FButtonHeld = false;
  TPoint FPressPoint{-1, -1};
  TPoint FPressCell{-1, -1};
  TPoint FPressedControl{-1, -1};
  // The fixed cell drawn sunken under FixedAsButtons from its press to its release.
  TPoint FPressedFixedButton{-1, -1};
  int FHeaderSelectAnchor = -1;
  bool FMovedDuringRelease = false;
  bool FSizedDuringRelease = false;
  bool FAutoSizedByDblClick = false;
  TPoint FAdvanceGuard{-1, -1};
  // What an advance moving the focus has reported itself, so that DoCellChanging leaves it out:
  // the Enter advance fires OnCellChanging (with the cell it started from), the Tab advance into
  // another row all three changing events.
  enum class TAdvanceReport : uint8_t { arNone, arCell, arAll };
  TAdvanceReport FAdvanceReported = TAdvanceReport::arNone;
  // OnRowUpdate for a row the focus goes to, unless it was the last one reported.
  void ReportRowUpdate(int ARow);
  // Sets Col and Row with the advance's report in force.
  void MoveReported(int ACol, int ARow, TAdvanceReport report);
  // Enter's advance onto a check box, radio or button cell clicks it as the user would.
  void ClickAdvanceTarget(int startCol, int startRow);
  // A column or row move under way with the floating header: whether the drop is refused.
  bool FMoveShown = false;
  bool FMoveRefused = false;
  void ShowMoveFeedback(int ACol, int ARow, int X, int Y);
  void EndMoveFeedback();
  // Sizing of a fixed column or row: hovering its border, and the drag from a press there to the
  // release with its XOR line.
  struct TFixedSizing {
    bool Hover = false;
    bool Active = false;
    int Index = -1;
    int Line = 0;
  };
  TFixedSizing FFixedColSizing;
  TFixedSizing FFixedRowSizing;
  // The fixed column (row) whose right (bottom) border lies less than 3 pixels from pos; -1 when none.
  int FixedColBorderAt(int X);
  int FixedRowBorderAt(int Y);
  bool PressFixedSizing(int X, int Y);
  // True when the release ended a fixed sizing.
  bool ReleaseFixedSizing(int X, int Y);
  void TrackSizing(int X, int Y, int ACol, int ARow);
  void FireSizing(int X, int Y);
  void NoteSizingCell(int X, int Y, int ACol, int ARow);
  void ShowSizingHint(bool column, int size);
  void HideSizingHint();
  // The cell whose right and bottom borders the base grid's sizing drags, noted at the press
  // with its size then and the press point's offset from those borders.
  TPoint FSizingCell{-1, -1};
  TPoint FSizingStart{0, 0};
  TPoint FSizingGrab{0, 0};
  // The user-sizing record: set while the base grid sizes a column or row by mouse, read when
  // its width or height changes.
  bool FColUserSized = false;
  bool FRowUserSized = false;
  int FUserSizedCol = -1;
  int FUserSizedRow = -1;
  int FUserSizedStart = 0;
  THintWindow* FSizingHintWindow = nullptr;
  bool FSizingHintShown = false;
  // The proportional sizing and end-of-sizing events after a user drag.
  void AfterUserColSizing();
  void AfterUserRowSizing();
  // --- Touch scrolling, the hovered row and fixed cell, the header drop-down menu and the
  // always-shown edit buttons (input/Touch.cpp, input/FixedMenu.cpp) ---
 public:
  // A press on a header's drop-down button. The handler may give another menu (or none, when it
  // shows something of its own) and may ask the grid to keep the header's hover pause after the
  // menu closes; the next press in the grid ends that pause.
  std::function<void(TObject* sender, int ACol, int ARow, TPopupMenu*& AMenu,
                     bool& KeepFixedCellHighlighted)>
      OnFixedDropDownClick;
  bool TouchScrollActive() const { return FTouch.Active; }
  // A header's drop-down menu shows (or its header was kept highlighted): the fixed cells'
  // hover tracking pauses.
  bool FixedDropDownOpen() const { return FFixedDropDownOpen; }
  // The menu a header's drop-down button shows; nullptr when none shows.
  TPopupMenu* ShownFixedDropDownMenu() const { return FShownFixedMenu; }

 private:
  // Finger-style scrolling: a drag moves TopRow by whole default row heights; a quick drag ends
  // in a flick, a press and release on the spot is a tap that focuses the cell.
  struct TTouchScroll {
    bool Active = false;
    uint32_t PressTick = 0;
    TPoint PressPoint{-1, -1};
    int PressTopRow = -1;
  };
  TTouchScroll FTouch;
  bool PressTouchScroll(int ACol, int ARow, int X, int Y);
  void TrackTouchScroll(int Y);
  void ReleaseTouchScroll(int X, int Y);
  // The hovered row and the hot fixed cell follow the pointer; leaving the grid forgets both.
  void TrackHover(int ACol, int ARow);
  void LeaveHover();
  void RepaintIfFixed(TPoint cell);
  // A press on a header's drop-down button shows its menu; true when it took the press.
  bool PressFixedDropDown(int X, int Y);
  // The menu runs without blocking: a short timer notices when it has closed.
  bool FixedMenuTimerMessage(TMessage& message);
  void FixedDropDownMenuClosed();
  // Stops watching a component's freeing once no reference of the grid's needs it. Two
  // components share one free-notification link, whichever of their references asked for it.
  void ReleaseComponentLink(TComponent* component);
  // A press on the edit button drawn in every cell with DropDownAlwaysVisible.
  bool PressEditButton(int ACol, int ARow, int X, int Y);
  static constexpr UINT_PTR kFixedMenuTimerID = 114;
  bool FFixedDropDownOpen = false;
  bool FKeepFixedCellHighlighted = false;
  TPopupMenu* FShownFixedMenu = nullptr;
  TPoint FFixedMenuCell{-1, -1};
  // --- end of touch scrolling, hover, the header drop-down menu and the edit buttons ---
  // --- The selection resizer and the list-view hot cell (AdvGrid_Press/Track/Release.cpp) ---
 public:
  // Before and after the copy of the selection is pasted into the selection the handle was
  // dragged to.
  TSelectionResizeEvent OnSelectionResize;
  TSelectionResizeEvent OnSelectionResized;
  // A drag of the selection resizer's handle is under way.
  bool SelectionResizing() const { return FSelectionResize.Active; }
  // Set while the resizer pastes its copy, so that the paste's events can tell it from the user's.
  bool ResizePasting() const { return FSelectionResize.Pasting; }
  // Whether a client point lies on the handle at the selection's bottom-right (bottom-left from
  // right to left) corner; only with SelectionResizer and SelectionRectangle.
  bool OnSelectionResizerHandle(int X, int Y);
  // The cell under the pointer as the list-view look follows it; (-1, -1) when none.
  TPoint ListViewHotCell() const { return FListViewHotCell; }
  // How the list-view look draws a header cell: the pointer outside it, over it, or pressing it.
  enum class TListViewHeaderState : uint8_t { Normal, Hot, Pressed };
  TListViewHeaderState ListViewHeaderState(int ACol, int ARow) const;

 private:
  struct TSelectionResize {
    bool Active = false;
    bool Pasting = false;
    TGridRect Origin{-1, -1, -1, -1};
  };
  TSelectionResize FSelectionResize;
  TPoint FListViewHotCell{-1, -1};
  // The selection whose frame was last drawn while selecting with SelectionRectangle.
  TGridRect FDrawnSelection{-1, -1, -1, -1};
  // A press on the handle takes it: the selection is copied and the moves that follow stretch it.
  // baseUnlessRange: the base grid's press runs unless goEditing or RangeSelectAndEdit (else only
  // goEditing keeps it out).
  void PressSelectionResizer(TMessage& message, bool baseUnlessRange);
  void ReleaseSelectionResize();
  void TrackListViewHotCell(int ACol, int ARow);
  void TrackDrawnSelection();
  // --- Edit links and the rich-text cell editor (editing/EditLinkSetup.cpp,
  // editing/RichEditSetup.cpp, editing/EditLink.cpp) ---
 public:
  // The application's link for edCustom cells; the grid neither creates nor frees it.
  TEditLink* EditLink() const { return FEditState.EditLink; }
  void SetEditLink(TEditLink* value);
  // A link's popup lost activation: the grid ignores its own next focus gain, the rich-text
  // editor its focus loss.
  bool PopupLinkDeactivated = false;
  // The visible rich-text editor of edRichEdit cells, made hidden on first use.
  TAdvRichEdit* GetRichEditEditor();
  // The rich edit's content as the RTF a rich-text cell stores.
  String RichToString(TRichEdit* rich);

 private:
  friend class TEditLink;
  friend class TAdvRichEdit;
  // The per-type set-up and take-down; R is the cell's rectangle, ACol its display column.
  void SetUpEditLink(const TRect& R, int ACol, int ARow, TColor color);
  void TakeDownEditLink(int ACol, int ARow);
  void SetUpRichEdit(const TRect& R, int ACol, int ARow, TColor color);
  void TakeDownRichEdit(int ACol, int ARow);
  // The procedure an in-place link's control runs while subclassed: under goTabs the control
  // asks for Tab and the arrows; every message first goes to the control's own procedure.
  void EditLinkWndProc(TMessage& message, const TWndMethod& own);
  TAdvRichEdit* FRichEditEditor = nullptr;
  // --- end of edit links and the rich-text cell editor ---
  // --- The first-use rich edits' events and the special editors' caret and cursor walk
  // (editing/EditorsFirstUse.cpp, editing/Editors_Combo.cpp, editing/Editors_EditBtn.cpp) ---
 public:
  // The editor was opened by a click: the editor that takes the focus puts its caret on the
  // clicked character and clears the flag.
  bool EditOpenedByMouse = false;
  // The visible rich-text editor's selection moved (Sender: the grid).
  TNotifyEvent OnRichEditSelectionChange;
  // Left with the caret at the text's start or Right with it at the end (and nothing selected)
  // leaves the cell under Navigation.CursorWalkEditor; the key becomes 0 when it left.
  void EditorCursorWalk(TGridEditorText& editor, WORD& key, TShiftState shift, bool atStart,
                        bool atEnd);

 private:
  // --- end of first-use rich edits, caret and cursor walk ---
  // --- HTML form controls in cells and the fixed-cell editors (editing/FormControls.cpp,
  // editing/FormControls.h) ---
 public:
  class TControlEdit* ControlEdit() const { return FControlEdit; }
  class TControlCombo* ControlCombo() const { return FControlCombo; }
  class TGridTransEdit* TransEdit() const { return FTransEdit; }
  class TGridTransCombo* TransCombo() const { return FTransCombo; }
  // Opens the edit or combo of a CONTROL of a cell over rect (client coordinates); the other
  // types open nothing.
  void ShowHTMLFormControl(const String& text, const String& ctrlType, int ARow, int ACol,
                           int realCol, const TRect& rect, const String& ctrlValue,
                           const String& ctrlID);
  // Writes the open control's value into its tag's VALUE, once, and hides it.
  void EndHTMLFormControlEdit();
  // Opens the next editable CONTROL of the cell after ctrlID (the first for ""); without one the
  // grid takes the focus.
  void FocusCellControl(int ACol, int ARow, const String& ctrlID);
  // Whether a form control is open, and its cell (display column, row).
  bool FormControlEditing() const { return FFormControl.Editing; }
  TPoint FormControlCell() const { return {FFormControl.Col, FFormControl.Row}; }
  // The header cell being edited (real column, row); (-1, -1) when none.
  TPoint FixedEditCell() const { return FFixedEditCell; }
  std::function<void(TObject* sender, int ARow, int ACol, const String& ctrlID,
                     const String& ctrlType, const String& ctrlVal)>
      OnControlClick;
  std::function<void(TObject* sender, int ARow, int ACol, const String& ctrlID,
                     const String& ctrlType, const String& ctrlVal, TStrings* values, bool& edit,
                     int& dropCount)>
      OnControlComboList;
  std::function<void(TObject* sender, int ARow, int ACol, int itemIndex, const String& ctrlID,
                     const String& ctrlValue)>
      OnControlComboSelect;
  std::function<void(TObject* sender, int ARow, int ACol, const String& ctrlID,
                     const String& ctrlType, const String& ctrlVal)>
      OnControlEditDone;

 private:
  friend class TControlEdit;
  friend class TControlCombo;
  friend class TGridTransEdit;
  friend class TGridTransCombo;
  void CreateFormControls();
  void ControlComboSelect(TObject* sender);
  // Tab in a form control: the advance with Navigation.AdvanceAuto, else the cell's next one.
  void FormControlTab();
  // Enter or F2 on a cell holding form controls focuses its first one.
  void FocusCellControlKey();
  // A press that hit a CONTROL of an editable cell (the hit-test's result): toggles check boxes
  // and radios, fires OnControlClick and opens the control; false when the press is not taken.
  bool PressHtmlFormControl(int ACol, int ARow, const struct THtmlRenderResult& hit);
  // The header cell editor: the visible one ends first (false: refused, nothing opens), then
  // the one of kind opens over the cell.
  bool EndFixedCellEdit();
  void OpenFixedCellEditor(int ACol, int ARow, bool filterMode, TGridFixedCellEditor kind,
                           TStrings* values);
  void FixedEditChange(TObject* sender);
  void FixedComboSelect(TObject* sender);
  // The shared end of both header editors: validation, storing and the filter.
  bool DoneFixedEdit(TWinControl* control, int realCol, int ARow, String text, bool filterMode);
  struct TFormControlState {
    int Col = -1;
    int RealCol = -1;
    int Row = -1;
    String Id;
    String Type;
    String OpenValue;
    bool Editing = false;
  };
  TFormControlState FFormControl;
  TPoint FFixedEditCell{-1, -1};
  class TControlEdit* FControlEdit = nullptr;
  class TControlCombo* FControlCombo = nullptr;
  class TGridTransEdit* FTransEdit = nullptr;
  class TGridTransCombo* FTransCombo = nullptr;
  // --- end of HTML form controls and the fixed-cell editors ---
};
