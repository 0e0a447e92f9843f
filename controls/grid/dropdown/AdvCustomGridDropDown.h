// The grid drop-down: a drop-down edit whose popup holds a whole string grid (TAdvColGrid). The
// edit text and ItemIndex follow the grid's rows; typing looks the text up (a jump to the first
// row that starts with it, or a narrowing of the rows to those that contain it), completes from
// a lookup list, and header clicks sort the list while keeping the chosen item. The inner grid's
// events come out again as OnGrid... events.
//
// The list comes from Items (one row per item, one text line per column) or, with UseItems off,
// from whatever the program puts into the column grid. With UseItems the item index of every row
// is kept in the cell object of its column 0, so it survives sorting and filtering.
//
// Sources: dropdown/AdvCustomGridDropDown.cpp (columns, items, settings), _Popup (opening, sizing,
// choosing, the navigation keys), _Lookup (lookup, narrowing, completion), _Forward (the
// republished grid events), _Styles (the presets), dropdown/AdvColGrid.cpp (the column grid).
#pragma once

#include <memory>
#include <vector>

#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/DropDownTypedCompletion.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/StringList.h"

namespace AdvCustomGridDropDown {

enum class TLookupMethod { lmLookup, lmNarrowDown, lmNone };
enum class TDropDownStyle { dsDropDown, dsDropDownList };
enum class TGridSorting { gsNone, gsSingleColumn, gsMultiColumn };

class TCustomAdvGridDropDown;

// The columns and entries of the list (an image and one text line per column): the
// multi-column drop-down's, which hold the same.
using AdvMultiColumnDropDown::TColumnType;
using AdvMultiColumnDropDown::TDropDownColumn;
using AdvMultiColumnDropDown::TDropDownColumns;
using AdvMultiColumnDropDown::TDropDownItem;
using AdvMultiColumnDropDown::TDropDownItems;
using AdvMultiColumnDropDown::TSizingCell;

// The grid of the popup: a header row, no fixed columns, whole-row selection. It copies the
// drop-down's columns, looks and options, fills itself from its items, sizes columns and rows to
// their content and reports a chosen row through DoSelect.
class TAdvColGrid : public TZozIvozedOrer {
 public:
  explicit TAdvColGrid(TComponent* owner);
  ~TAdvColGrid() override;

  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* value) { FColumns->Assign(value); }
  int HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
  TColor HeaderColor = clWhite;
  TColor HeaderColorTo = static_cast<TColor>(0x808080);
  TColor LineColor = static_cast<TColor>(0x808080);
  TColor FixedLineColor = clBlack;
  // Stored for the forms that set it; the setter leaves the string grid's own lines at 0.
  int ColGridLineWidth() const { return FColGridLineWidth; }
  void SetColGridLineWidth(int value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TNotifyEvent OnSelect;
  // Stored for the forms that set them; the cells paint through the string grid's own events,
  // so nothing here fires them.
  AdvMultiColumnDropDown::TGetCellTextEvent OnGetCellText;
  AdvMultiColumnDropDown::TGetCellPropEvent OnGetCellProp;

  TCustomAdvGridDropDown* DropDown() const { return FDropDown; }
  void SetDropDown(TCustomAdvGridDropDown* value) { FDropDown = value; }
  // Whether the current row was chosen by a key or a mouse press (not by the wheel).
  bool UserSelected() const { return FUserSelected; }
  void SetUserSelected(bool value) { FUserSelected = value; }
  int MouseDownRow() const { return FMouseDownRow; }
  bool WheelScrolling() const { return FWheel; }

  virtual void DoSelect();
  // Columns, colours, options and sizes from the drop-down; nothing without one.
  void SyncWithDropDown(TCustomAdvGridDropDown* dropDown);
  // Header texts and one row per item; column 0's cell object of each row holds its item index.
  void FillFromItems();
  // All column widths, and a vertical bar's width when not all rows show.
  int GetNeededWidth();
  void AutoSizeColumn(int index);
  void AutoSizeItemColumns();
  void AutoSizeRows();
  // Whether every row shows without scrolling.
  bool AllRowsVisible();
  // Whether a character typed on the list goes into the focused cell (goes on with its edit or
  // opens one) rather than looking a row up.
  bool TypesIntoCell(char16_t key);
  void WndProc(TMessage& message) override;
  void GetEditorProp(int ACol, int ARow, TEditLink* link) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;

 private:
  TDropDownForm* PopupForm() const;
  // A cell as the sizing rules see it: an item's, or without a drop-down the grid's own text.
  TSizingCell SizingCell(int col, int row);

  TCustomAdvGridDropDown* FDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  TCustomImageList* FImages = nullptr;
  int FColGridLineWidth = 1;
  bool FUserSelected = false;
  bool FWheel = false;
  // Enter reached the key handling and chose the row there.
  bool FEnterChose = false;
  int FMouseDownRow = 0;
};

// The republished events of the column grid, in forwarding order: name, event type, the
// forwarder's parameters and arguments, and what the forwarder does around the handler (Plain,
// Block: the popup stays open while the handler runs, Default: a column's value comes first).
#define GRID_DROPDOWN_FORWARDERS(X)                                                              \
  X(AnchorClick, TAnchorClickEvent, (TObject * s, int r, int c, const String& a, bool& h),      \
    (s, r, c, a, h), Block)                                                                      \
  X(AnchorEnter, TAnchorEvent, (TObject * s, int r, int c, const String& a), (s, r, c, a), Plain) \
  X(AnchorExit, TAnchorEvent, (TObject * s, int r, int c, const String& a), (s, r, c, a), Plain)  \
  X(AnchorHint, TAnchorHintEvent, (TObject * s, int r, int c, String& a), (s, r, c, a), Plain)    \
  X(ButtonClick, TButtonClickEvent, (TObject * s, int c, int r), (s, c, r), Block)               \
  X(CanSort, TCanSortEvent, (TObject * s, int c, bool& d), (s, c, d), Plain)                     \
  X(ClickSort, TClickSortEvent, (TObject * s, int c), (s, c), Plain)                             \
  X(CustomCompare, TCustomCompareEvent, (TObject * s, const String& a, const String& b, int& v), \
    (s, a, b, v), Plain)                                                                         \
  X(RawCompare, TRawCompareEvent, (TObject * s, int c, int a, int b, int& v), (s, c, a, b, v),   \
    Plain)                                                                                       \
  X(ColumnSize, TColumnSizeEvent, (TObject * s, int c, bool& a), (s, c, a), Plain)               \
  X(ColumnSizing, TColumnSizingEvent, (TObject * s, int c, int w), (s, c, w), Plain)             \
  X(EndColumnSize, TEndColumnSizeEvent, (TObject * s, int c), (s, c), Plain)                     \
  X(RowSize, TRowSizeEvent, (TObject * s, int r, bool& a), (s, r, a), Plain)                     \
  X(RowSizing, TRowSizingEvent, (TObject * s, int r, int h), (s, r, h), Plain)                   \
  X(EndRowSize, TEndRowSizeEvent, (TObject * s, int r), (s, r), Plain)                           \
  X(RowMove, TGridMoveEvent, (TObject * s, int r, bool& a), (s, r, a), Plain)                    \
  X(RowMoving, TGridMoveEvent, (TObject * s, int r, bool& a), (s, r, a), Plain)                  \
  X(RowMoved, TMovedEvent, (TObject * s, int f, int t), (s, f, t), Plain)                        \
  X(ColumnMove, TGridMoveEvent, (TObject * s, int c, bool& a), (s, c, a), Plain)                 \
  X(ColumnMoving, TGridMoveEvent, (TObject * s, int c, bool& a), (s, c, a), Plain)               \
  X(ColumnMoved, TMovedEvent, (TObject * s, int f, int t), (s, f, t), Plain)                     \
  X(CustomCellDraw, TCustomCellDrawEvent,                                                        \
    (TObject * s, TCanvas * cv, int c, int r, TGridDrawState st, TRect rc, bool p),              \
    (s, cv, c, r, st, rc, p), Plain)                                                             \
  X(CustomCellBkgDraw, TCustomCellDrawEvent,                                                     \
    (TObject * s, TCanvas * cv, int c, int r, TGridDrawState st, TRect rc, bool p),              \
    (s, cv, c, r, st, rc, p), Plain)                                                             \
  X(CellBalloon, TGridBalloonEvent, (TObject * s, int c, int r, String& t, String& x, int& i),   \
    (s, c, r, t, x, i), Plain)                                                                   \
  X(GetAlignment, TGridAlignEvent, (TObject * s, int r, int c, TAlignment& h, TVAlignment& v),   \
    (s, r, c, h, v), Default)                                                                    \
  X(GetCellColor, TGridColorEvent,                                                               \
    (TObject * s, int r, int c, TGridDrawState st, TBrush* b, TFont* f), (s, r, c, st, b, f),    \
    Default)                                                                                     \
  X(GetCellGradient, TGridGradientEvent,                                                         \
    (TObject * s, int r, int c, TColor& a, TColor& b, TColor& m, TColor& n,                      \
     TCellGradientDirection& d),                                                                 \
    (s, r, c, a, b, m, n, d), Plain)                                                             \
  X(GetFloatFormat, TFloatFormatEvent, (TObject * s, int c, int r, bool& f, String& x),          \
    (s, c, r, f, x), Default)                                                                    \
  X(GetEditorType, TGetEditorTypeEvent, (TObject * s, int c, int r, TEditorType& e),             \
    (s, c, r, e), Plain)                                                                         \
  X(GetEditorProp, TGridEditorPropEvent, (TObject * s, int c, int r, TEditLink* l), (s, c, r, l), \
    Plain)                                                                                       \
  X(CanEditCell, TCanEditCellEvent, (TObject * s, int r, int c, bool& e), (s, r, c, e), Plain)   \
  X(EllipsClick, TEllipsClickEvent, (TObject * s, int c, int r, String& v), (s, c, r, v), Block) \
  X(GetDiplText, TGetDisplTextEvent, (TObject * s, int c, int r, String& v), (s, c, r, v), Plain) \
  X(GetFormat, TGridFormatEvent, (TObject * s, int c, TSortStyle& st, String& p, String& x),     \
    (s, c, st, p, x), Plain)                                                                     \
  X(GridHint, TGridHintEvent, (TObject * s, int r, int c, String& h), (s, r, c, h), Plain)       \
  X(OfficeHint, TOfficeHintEvent, (TObject * s, int c, int r, TAdvHintInfo* h), (s, c, r, h),    \
    Plain)                                                                                       \
  X(MouseMove, TMouseMoveEvent, (TObject * s, TShiftState sh, int x, int y), (s, sh, x, y),      \
    Plain)                                                                                       \
  X(MouseDown, TMouseEvent, (TObject * s, TMouseButton b, TShiftState sh, int x, int y),         \
    (s, b, sh, x, y), Plain)                                                                     \
  X(MouseUp, TMouseEvent, (TObject * s, TMouseButton b, TShiftState sh, int x, int y),           \
    (s, b, sh, x, y), Plain)                                                                     \
  X(KeyDown, TKeyEvent, (TObject * s, WORD& k, TShiftState sh), (s, k, sh), Plain)               \
  X(KeyUp, TKeyEvent, (TObject * s, WORD& k, TShiftState sh), (s, k, sh), Plain)                 \
  X(KeyPress, TKeyPressEvent, (TObject * s, char16_t& k), (s, k), Plain)                         \
  X(RightClickCell, TClickCellEvent, (TObject * s, int r, int c), (s, r, c), Plain)              \
  X(ScrollHint, TScrollHintEvent, (TObject * s, int r, String& h), (s, r, h), Plain)             \
  X(TopLeftChanged, TNotifyEvent, (TObject * s), (s), Plain)                                     \
  X(SearchEditChange, TSearchEditChangeEvent, (TObject * s, const String& v, bool& d),           \
    (s, v, d), Plain)                                                                            \
  X(SpinClick, TSpinClickEvent, (TObject * s, int c, int r, int v, bool u), (s, c, r, v, u),     \
    Plain)                                                                                       \
  X(AutoAddRow, TAutoAddRowEvent, (TObject * s, int r), (s, r), Plain)                           \
  X(InsertRow, TAutoInsertRowEvent, (TObject * s, int r), (s, r), Plain)                         \
  X(InsertCol, TAutoInsertColEvent, (TObject * s, int c), (s, c), Plain)                         \
  X(DeleteRow, TAutoDeleteRowEvent, (TObject * s, int r), (s, r), Plain)                         \
  X(CanAddRow, TCanAddRowEvent, (TObject * s, bool& a), (s, a), Plain)                           \
  X(CanInsertRow, TCanInsertRowEvent, (TObject * s, int r, bool& a), (s, r, a), Plain)           \
  X(CanDeleteRow, TCanDeleteRowEvent, (TObject * s, int r, bool& a), (s, r, a), Plain)

// The grid's notice that a cell's editor is being prepared (its edit link, when it has one).
using TGridEditorPropEvent =
    std::function<void(TObject* sender, int ACol, int ARow, TEditLink* link)>;

// Typing completes from the lookup column as in the other list drop-downs: the completion,
// the lookup switch and the pending completion of the key release are theirs.
class TCustomAdvGridDropDown : public AdvDropDown::TCompletingDropDown {
 public:
  explicit TCustomAdvGridDropDown(TComponent* owner);
  ~TCustomAdvGridDropDown() override;

  // --- The list ---
  TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(TDropDownItems* value) { FItems->Assign(value); }
  bool UseItems = true;
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* value) { FColumns->Assign(value); }
  // ItemIndex is the item index with UseItems; without, the grid row less the fixed rows.
  void SetItemIndex(int value) override;
  int LookupColumn = 0;
  TLookupMethod LookupMethod = TLookupMethod::lmLookup;
  bool CaseSensitive = false;
  TDropDownStyle Style() const { return FStyle; }
  void SetStyle(TDropDownStyle value);
  TGridSorting Sorting = TGridSorting::gsNone;
  bool AutoShowDropDown = false;

  // --- The popup's grid ---
  bool AutoSizeColumns = true;
  bool DropDownAutoWidth = true;
  bool ColumnSizeWithDropDown = true;
  int DropDownRowHeight() const { return FDropDownRowHeight; }
  // A height below 1 is refused: the popup is counted in whole rows of it.
  void SetDropDownRowHeight(int value);
  int HeaderHeight = 25;
  TColor HeaderColor = clWhite;
  TColor HeaderColorTo = static_cast<TColor>(0x808080);
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
  TColor LineColor = static_cast<TColor>(0x808080);
  TColor FixedLineColor = clBlack;
  bool RowSelect = true;
  bool GridEditable = false;
  bool ColumnSizing = false;
  bool ColumnMoving = false;
  bool RowSizing = false;
  bool RowMoving = false;
  bool HoverRow = false;
  TColor HoverRowColor = clInfoBk;
  TColor HoverRowColorTo = clNone;
  TColor SelectionTextColor = clBlack;
  TCustomImageList* GridImages() const { return FGridImages; }
  void SetGridImages(TCustomImageList* value);
  TBands* Bands() const { return FBands.get(); }
  void SetBands(TBands* value) { FBands->Assign(value); }
  TNavigation* Navigation() const { return FNavigation.get(); }
  void SetNavigation(TNavigation* value) { FNavigation->Assign(value); }
  TMouseActions* MouseActions() const { return FMouseActions.get(); }
  void SetMouseActions(TMouseActions* value) { FMouseActions->Assign(value); }
  TSearchFooter* SearchFooter() const { return FSearchFooter.get(); }
  void SetSearchFooter(TSearchFooter* value) { FSearchFooter->Assign(value); }

  // --- Events ---
  TNotifyEvent OnSelect;
#define X(name, type, params, args, step) type OnGrid##name;
  GRID_DROPDOWN_FORWARDERS(X)
#undef X
  TCheckBoxClickEvent OnGridCheckBoxClick;

  // --- Operations ---
  virtual void CreateItems();
#define X(name, type, params, args, step) virtual void DoGrid##name params;
  GRID_DROPDOWN_FORWARDERS(X)
#undef X
  void DoGridCheckBoxClick(TObject* sender, int ACol, int ARow, bool state);

  TAdvColGrid* GetColGrid() const { return FGrid; }
  int GetItemCount() const;
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectPageDown();
  void SelectPageUp();
  // The first candidate of the lookup column that starts with text: the item index with
  // UseItems, else the grid row; the candidate in its own case. False and -1 when none.
  bool FindLookupMatch(const String& text, int& position, String& matched);
  // One character typed into the edit or the list; the grid row it went to, or -1.
  int ProcessLookupKey(char16_t ch);
  void BuildLookupList();
  int ItemIndexOfRow(int row);
  int RowOfItemIndex(int index);
  void SizeColumnsToWidth();

  const String& LookupBuffer() const { return FLookupBuffer; }
  const std::vector<String>& LookupList() const { return FLookupList; }
  // The column grid's row as the drop-down last saw it.
  int CurrentRowSeen() const { return FCurrentRow; }

  // --- The drop-down sequence ---
  uint32_t GetVersionNr() const override { return 0x06000103; }
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void AdjustDropDownSize(int& height) override;
  void ShowDropDown() override;
  void PlaceDropDownControl() override;
  void SizeDropDown() override;
  void HideDropDown(bool cancelled) override;
  void ControlKeyDown(TObject* sender, WORD& key, TShiftState shift) override;
  void ControlKeyUp(TObject* sender, WORD& key, TShiftState shift) override;
  void ControlKeyPress(TObject* sender, char16_t& key) override;
  void DropDownSizing(TObject* sender) override;
  void SelectNextItem() override;
  void SelectPreviousItem() override;
  void SetSelectionStyle(int style) override;
  void SetComponentStyle(TStylePreset preset) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void DoEnter() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void WMKeyDown(TMessage& message) override;

  // --- The completion's hooks ---
  void CharTyped(char16_t ch) override;
  std::optional<AdvDropDown::TCompletion> CompleteTyped(const String& text,
                                                        int caret) const override;
  // Completion needs the lookup column and items.
  bool LookupApplies() const override;
  // Enter switches the completion on again, then takes the item the text names in any case.
  void TakeTypedItem(WORD& key) override;
  // The item index follows the text Esc put back, without rewriting it.
  void FollowRestoredText() override;

 private:
  friend class TAdvColGrid;
  void GridDefaultGetAlignment(TObject*, int ARow, int ACol, TAlignment& align, TVAlignment&);
  void GridDefaultGetCellColor(TObject*, int ARow, int ACol, TGridDrawState, TBrush* brush,
                               TFont* font);
  void GridDefaultGetFloatFormat(TObject*, int, int, bool&, String& format);
  void RouteGridEvents();
  void GridSelectCell(int col, int row);
  void GridRowChosen();
  void GridListKey(WORD key);
  void GridCanSort(int col, bool& doSort);
  void GridClickSort(int col);
  void GridDragBegin();
  void GridDragEnd();
  void NavigateKey(WORD key, TShiftState shift);
  // Moves the selection to an entry and the grid's row with it.
  void SelectEntry(int entry);
  // The lookup-column text of an item (empty where it has none).
  String ItemLookupText(int item) const;
  void DeleteSelectionBackspace();
  int LookupStep(const String& text);

  TAdvColGrid* FGrid = nullptr;
  std::unique_ptr<TDropDownItems> FItems;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TBands> FBands;
  std::unique_ptr<TNavigation> FNavigation;
  std::unique_ptr<TMouseActions> FMouseActions;
  std::unique_ptr<TSearchFooter> FSearchFooter;
  TCustomImageList* FGridImages = nullptr;
  TDropDownStyle FStyle = TDropDownStyle::dsDropDown;
  int FDropDownRowHeight = 22;

  String FLookupBuffer;
  std::vector<String> FLookupList;
  int FSavedItemIndex = -1;
  int FCurrentRow = 0;
  int FSortItemIndex = -1;
  // Without items: where the chosen row came from, as the grid's row origins count it.
  int FSortOrigin = -1;
  bool FNodeClick = false;
  bool FBalloonReset = false;
};

// The grid drop-down as forms place it.
class TAdvGridDropDown : public TCustomAdvGridDropDown {
 public:
  explicit TAdvGridDropDown(TComponent* owner) : TCustomAdvGridDropDown(owner) {}
};

}  // namespace AdvCustomGridDropDown
