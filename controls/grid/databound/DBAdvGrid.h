// The data-bound grid: the string grid bound to a data source. In page mode it has one row per
// record but keeps no record data: cell text and special content come from the data link's buffer
// (the visible rows plus one) on demand, the record count is walked once per open, and the grid's
// current row follows the dataset's current record.
//
//   databound/Link.cpp       the data link, opening and closing, data source, notifications
//   databound/Columns.cpp    column items, the collection and binding columns to fields
//   databound/Paging.cpp     record count, row count and the row following the dataset
//   databound/RowAccess.cpp  walks over every record for footers, auto-size and the clipboard
//   databound/RecordKeys.cpp rows' heights and flags following their records through re-reads
//   databound/Text.cpp       cell text, headers, templates and the looks from column items
//   databound/Graphics.cpp   check boxes, progress bars, pictures from BLOBs and the indicator
//   databound/Sort.cpp       the header-click sort hook, the column order in an INI file, filters
//   databound/Editing.cpp    editing fields in place, check boxes and pasted text into fields
//   databound/DesignHelper.cpp  the quick configuration box while the grid is designed
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/base/FlagGuard.h"
#include "platform/db/DataLink.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/ExitGuard.h"

class TDataSet;
class TDataSource;
class TField;
class TFields;
class TPicture;
class TStream;
class TDBAdvGrid;
class TCustomIniFile;

namespace DBAdvGrid {
enum class TDataSetType : uint8_t { dtSequenced, dtNonSequenced };
enum class TEditPostMode : uint8_t { epCell, epRow };
enum class TColumnPopupType : uint8_t {
  cpFixedCellsRClick,
  cpFixedCellsLClick,
  cpNormalCellsRClick,
  cpNormalCellsLClick,
  cpAllCellsRClick,
  cpAllCellsLClick
};

// The picture decoders of picture cells, on a BLOB's bytes in a stream. Both leave the picture
// empty for bytes that show nothing and raise EInvalidGraphic for bytes that cannot be shown.
// A picture column: a database OLE header (15 1C) before the picture, JPEG, GIF (shown as
// nothing) and whatever the picture class reads.
void LoadColumnPicture(TStream* stream, TPicture* picture);
// A graphic field: by the first bytes, at least 44 of them.
void LoadSignaturePicture(TStream* stream, TPicture* picture);
// The dataset holds a record open for change: one being edited or one being inserted.
bool EditOrInsert(const TDataSet* dataSet);
}  // namespace DBAdvGrid

// The phases of the record the grid edits. The dataset's state and the flags below still hold
// them; TDBAdvGrid::RecordPhase names the combination.
enum class TRecordEditPhase : uint8_t {
  // The record is not in edit: showing an editor (or a check box, a paste) puts it into edit.
  rpBrowsing,
  // In edit or inserted, nothing written yet: Esc cell by cell cancels, and leaving a new record
  // unchanged drops it.
  rpEditing,
  // A value went into a field (the dataset's Modified): cell by cell it was posted at once, so this
  // holds row by row until the row change posts, or after a refused post until the user
  // corrects or gives up.
  rpWritten,
  // The grid is posting (Posting): no cell may be edited.
  rpPosting,
};

// The record the grid inserted or appended itself, and how it came: leaving it unchanged drops
// it, Esc cell by cell gives it up, and a record appended by Enter shifts the rows below it by
// one. Only the transitions below change it.
class TGridNewRecord {
 public:
  // The open record is the grid's own.
  bool Own() const { return FOwn; }
  // Appended by Down or Tab past the last record, and the grid has not followed the dataset
  // since.
  bool ByNavigation() const { return FByNavigation; }
  // Appended by Enter with AdvanceInsert; no key has left it upward since.
  bool OnEnter() const { return FOnEnter; }
  // Appended by Tab with AdvanceInsert from a column past the first; until the next accepted
  // cell selection, leaving the empty record keeps it.
  bool InRow() const { return FInRow; }

  // From any state: the Insert key inserted a record.
  void InsertedByKey() { FOwn = true; }
  // From any state: Down or Tab past the last record appended one.
  void AppendedByNavigation() { FOwn = FByNavigation = true; }
  // From any state: Enter or Tab with AdvanceInsert appended one past the last record.
  void AppendedOnAdvance(bool onEnter, bool inRow) {
    FOwn = true;
    if (onEnter) FOnEnter = true;
    if (inRow) FInRow = true;
  }
  // From any state: the record was posted or cancelled by the grid; nothing of it is left but a
  // Tab's hold on the row, which the next cell selection ends.
  void Forget() { FOwn = FByNavigation = FOnEnter = false; }
  // The dataset left edit, whoever ended it: the record is no longer the grid's to drop.
  void EditEnded() { FOwn = false; }
  // The grid followed the dataset: a navigation append is an ordinary record from here on.
  void Followed() { FByNavigation = false; }
  // A key left upward, or the appended record was posted: the rows no longer shift for it.
  void RowsSettled() { FOnEnter = false; }
  // A cell selection was accepted: a Tab's hold on the row ends.
  void CellSelected() { FInRow = false; }

 private:
  bool FOwn = false;
  bool FByNavigation = false;
  bool FOnEnter = false;
  bool FInRow = false;
};

// What the grid remembers of the record's edit between the dataset's notices. Each fact changes
// only through the transitions below; one that a state forbids refuses (returns false) and
// changes nothing. Posting names the phase rpPosting; the others are facts the dataset's state
// does not hold, which is why they are kept here.
class TRecordEditFlags {
 public:
  // A value went into the record since the grid last followed the row count: a new record is
  // posted, not dropped, when the cell changes, and the count follows the post. Allows the
  // posting moves of a filled-in appended record.
  bool RecordModified() const { return FRecordModified; }
  // The grid posts or cancels the record itself: no cell may be edited, and the row count does
  // not recount for the grid's own post.
  bool Posting() const { return FPosting; }
  // Esc gave an appended record up: the next validation stores only a non-empty value.
  bool EscPending() const { return FEscPending; }
  // The dataset went into edit since a row move last skipped the record it opened.
  bool EditBegun() const { return FEditBegun; }
  // The dataset's edit state changed since the grid last followed a full data change: the row
  // count stands, as the change is the grid's own.
  bool EditingJustChanged() const { return FEditingJustChanged; }

  // From any state (also while posting, whose update writes the pending text): a field of the
  // record took a value.
  void ValueWritten() { FRecordModified = true; }
  // From any state: the row count followed the dataset; what was written is accounted for.
  void RowCountFollowed() { FRecordModified = false; }
  // From any state: the dataset entered (entered) or left edit or insert.
  void EditStateChanged(bool entered) {
    if (entered) FEditBegun = true;
    FEditingJustChanged = true;
  }
  // From any state: the grid followed a full data change.
  void DataSetFollowed() { FEditingJustChanged = false; }
  // From edit begun only: a row move skipped the record the edit opened; refused otherwise.
  bool EditSkipDone() {
    if (!FEditBegun) return false;
    FEditBegun = false;
    return true;
  }

  // From a record the grid appended (by a navigation key, on Enter or in the row) only: Esc
  // gave it up. Refused for any other record, which Esc cancels with nothing held back.
  bool EscGaveUp(const TGridNewRecord& record) {
    if (!record.Own() || !(record.ByNavigation() || record.OnEnter() || record.InRow()))
      return false;
    FEscPending = true;
    return true;
  }
  // Whether Esc gave an appended record up; asking uses it up. False when it did not.
  bool TakeEscPending() {
    const bool pending = FEscPending;
    FEscPending = false;
    return pending;
  }

  // From any state: the grid posts or cancels (with on false, only when it already does); the
  // answer is what EndPosting puts back. Posts nest.
  bool BeginPosting(bool on = true) {
    const bool was = FPosting;
    if (on) FPosting = true;
    return was;
  }
  void EndPosting(bool was) { FPosting = was; }
  // From posting only: the grid removes a row of its own post, which the count must follow, as if
  // it were not posting. Refused (false) when it is not posting.
  bool PausePosting() {
    if (!FPosting) return false;
    FPosting = false;
    return true;
  }
  void ResumePosting() { FPosting = true; }

 private:
  bool FRecordModified = false;
  bool FPosting = false;
  bool FEscPending = false;
  bool FEditBegun = false;
  bool FEditingJustChanged = false;
};

// The grid posts or cancels for a scope; what was there before comes back, also when an
// exception passes.
class TPostingHeld {
 public:
  explicit TPostingHeld(TRecordEditFlags& flags, bool on = true)
      : FFlags(flags), FWas(flags.BeginPosting(on)) {}
  ~TPostingHeld() { FFlags.EndPosting(FWas); }
  TPostingHeld(const TPostingHeld&) = delete;
  TPostingHeld& operator=(const TPostingHeld&) = delete;

 private:
  TRecordEditFlags& FFlags;
  bool FWas;
};

// Posting paused for a scope (see PausePosting), resumed on every path.
class TPostingPaused {
 public:
  explicit TPostingPaused(TRecordEditFlags& flags) : FFlags(flags), FPaused(flags.PausePosting()) {}
  ~TPostingPaused() {
    if (FPaused) FFlags.ResumePosting();
  }
  TPostingPaused(const TPostingPaused&) = delete;
  TPostingPaused& operator=(const TPostingPaused&) = delete;

 private:
  TRecordEditFlags& FFlags;
  bool FPaused;
};

// The grid's state flags, in one place so that tests can see that none is left set.
struct TDBGridFlags {
  // --- Facts remembered about the columns and the data (set on open or rebinding) ---
  bool NamedColumns = false;
  int VisibleFieldCount = 0;
  bool HasZeroWidthColumn = false;
  bool FilteredAtOpen = false;
  TDataSetState LastState = dsInactive;
  bool DataSetEmpty = false;
  // Footer calculation remembered when editing began.
  bool FooterCalcSaved = true;
  bool FooterCalcRemembered = false;
  // A record's edit ended, posted or given up: the footer's sums are made again once the grid has
  // followed the dataset, since a record posted by the program's own form moves no row.
  bool FooterStale = false;

  // --- The record's edit ---
  TRecordEditFlags Edit;
  // The last row change was allowed by the program.
  bool RowChangeAllowed = true;

  // --- The grid's own new record ---
  TGridNewRecord NewRecord;
  // The grid's own Insert or Append runs (held for its scope).
  bool GridInserting = false;
  // An insert at the end that the grid did not make waits to be dropped by a move up.
  bool PendingAppend = false;
  // The record being inserted goes in after the last one (an append), as found when the insert
  // began; the rows below it show no record meanwhile.
  bool InsertingLast = false;

  // --- Guards held for a scope ---
  bool SyncingRow = false;
  bool CountingRecords = false;
  bool Navigating = false;
  bool SettingAppendRow = false;
  bool RepositioningAppend = false;
  bool InSelectCell = false;
  bool SuppressMove = false;
  bool SyncScrolling = false;
  bool WalkingRows = false;
  // The in-place editor is brought up to date after an insert became a browse; it may not show
  // meanwhile.
  bool EditorRefresh = false;
  // True when any of the guard-held flags is set.
  bool AnyTransientSet() const {
    return SyncingRow || CountingRecords || Navigating || Edit.Posting() || WalkingRows ||
           SettingAppendRow || RepositioningAppend || SyncScrolling || InSelectCell ||
           EditorRefresh;
  }
};

// Disables a dataset's controls for a scope; enabled again on every path.
class TControlsDisabled : private TExitGuard {
 public:
  explicit TControlsDisabled(TDataSet* dataSet);
  ~TControlsDisabled() noexcept(false);
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet* FDataSet;
};

class TAdvGridDataLink : public TDataLink {
 public:
  explicit TAdvGridDataLink(TDBAdvGrid* grid) : FGrid(grid) { SetVisualControl(true); }
  TDBAdvGrid* Grid() const { return FGrid; }
  bool Modified() const { return FModified; }
  void MarkModified() { FModified = true; }
  // The current record again (modified) or the dataset's Cancel.
  void ResetRecord();
  bool EffectsLocked() const { return FEffectsLocked; }

  // Holds data events off the grid while it moves the dataset only to re-fill the buffer.
  class TEffectsLock {
   public:
    explicit TEffectsLock(TAdvGridDataLink* link) : FGuard(link->FEffectsLocked) {}

   private:
    TFlagGuard FGuard;
  };

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void EditingChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;
  void LayoutChanged() override { TDataLink::LayoutChanged(); }
  void FocusControl(TField*&) override {}

 private:
  TDBAdvGrid* FGrid;
  bool FModified = false;
  bool FEffectsLocked = false;
};

class TDBGridColumnCollection;

class TDBGridColumnItem : public TCollectionItem {
 public:
  explicit TDBGridColumnItem(TCollection* collection);
  ~TDBGridColumnItem() override;
  void Assign(TPersistent* source) override;
  String DisplayName() const override;
  void SetIndex(int value) override;

  TDBAdvGrid* Grid() const;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& value);
  TField* Field() const { return FField; }
  virtual void SetField(TField* value);
  const String& Header() const { return FHeader; }
  void SetHeader(const String& value);
  int Width() const;
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment value);
  TFont* Font() const { return FFont.get(); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  TFont* PrintFont() const { return FPrintFont.get(); }
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TPen* BorderPen() const { return FBorderPen.get(); }
  TPen* PrintBorderPen() const { return FPrintBorderPen.get(); }
  TEditorType Editor() const { return FEditor; }
  void SetEditor(TEditorType value);
  TStringList* ComboItems() const { return FComboItems.get(); }
  TStringList* Filter() const { return FFilter.get(); }
  bool Fixed() const { return FFixed; }
  void SetFixed(bool value);
  bool Password() const { return FPassword; }
  void SetPassword(bool value);
  bool ShowBands() const { return FShowBands; }
  void SetShowBands(bool value);
  const String& FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const String& value);
  bool CheckBoxField() const { return FCheckBoxField; }
  void SetCheckBoxField(bool value);
  bool PictureField() const { return FPictureField; }
  void SetPictureField(bool value);
  bool ProgressField() const { return FProgressField; }
  void SetProgressField(bool value);
  bool DataImageField() const { return FDataImageField; }
  void SetDataImageField(bool value);
  const String& HTMLTemplate() const { return FHTMLTemplate; }
  void SetHTMLTemplate(const String& value);
  int DefaultIndex() const { return FDefaultIndex; }
  void SetDefaultIndex(int value) { FDefaultIndex = value; }
  // The column's own images and menu: the grid is told when either is freed, whoever owns it.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TPopupMenu* ColumnPopup() const { return FColumnPopup; }
  void SetColumnPopup(TPopupMenu* value);
  // The cell borders and the progress bar's colours: a change repaints the grid.
  TCellBorders Borders() const { return FBorders; }
  void SetBorders(TCellBorders value);
  TColor ProgressColor() const { return FProgressColor; }
  void SetProgressColor(TColor value);
  TColor ProgressBKColor() const { return FProgressBKColor; }
  void SetProgressBKColor(TColor value);
  TColor ProgressTextColor() const { return FProgressTextColor; }
  void SetProgressTextColor(TColor value);
  TColor ProgressTextBKColor() const { return FProgressTextBKColor; }
  void SetProgressTextBKColor(TColor value);

  // Settings that only store.
  TColor PrintColor = clWhite;
  TCellBorders PrintBorders{TCellBorder::cbTop, TCellBorder::cbLeft, TCellBorder::cbRight,
                            TCellBorder::cbBottom};
  String EditMask;
  int EditLength = 0;
  TEditLink* EditLink = nullptr;
  bool UseComboObjectValue = false;
  bool UseLookupEditor = true;
  int SpinMin = 0, SpinMax = 0, SpinStep = 1;
  bool ReadOnly = false;
  bool ShowUnicode = false;
  TSortStyle SortStyle = TSortStyle::ssAutomatic;
  String SortPrefix, SortSuffix;
  String CheckTrue = u"Y", CheckFalse = u"N";
  TStretchMode PictureStretch = TStretchMode::StretchWithAspectRatio;
  bool FilterCaseSensitive = false;
  int MinSize = 0, MaxSize = 0, AutoMinSize = 0, AutoMaxSize = 0;
  DBAdvGrid::TColumnPopupType ColumnPopupType = DBAdvGrid::TColumnPopupType::cpFixedCellsRClick;
  String Name;
  int Tag = 0;

 private:
  friend class TDBGridColumnCollection;
  friend class TDBAdvGrid;
  void Update();
  void Repaint();
  TCellBorders FBorders;
  TColor FProgressColor = clRed, FProgressBKColor = clWhite;
  TColor FProgressTextColor = clWhite, FProgressTextBKColor = clRed;
  String FFieldName;
  TField* FField = nullptr;
  TCustomImageList* FImages = nullptr;
  TPopupMenu* FColumnPopup = nullptr;
  String FHeader;
  int FStoredWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TAlignment FHeaderAlignment = taLeftJustify;
  std::unique_ptr<TFont> FFont, FHeaderFont, FPrintFont;
  TColor FColor = clWindow;
  std::unique_ptr<TPen> FBorderPen, FPrintBorderPen;
  TEditorType FEditor = TEditorType::edNormal;
  std::unique_ptr<TStringList> FComboItems, FFilter;
  bool FFixed = false, FPassword = false, FShowBands = false;
  String FFloatFormat;
  bool FCheckBoxField = false, FPictureField = false, FProgressField = false;
  bool FDataImageField = false;
  String FHTMLTemplate;
  int FDefaultIndex = 0;
};

class TDBGridColumnCollection : public TCollection {
 public:
  explicit TDBGridColumnCollection(TDBAdvGrid* grid);
  TDBAdvGrid* Grid() const { return FGrid; }
  TDBGridColumnItem* Items(int index) const {
    return static_cast<TDBGridColumnItem*>(TCollection::Items(index));
  }
  // Adds an item with the looks of the one before it (colour and font from the grid).
  TDBGridColumnItem* AddColumn();
  TDBGridColumnItem* InsertColumn(int index);
  void ResetDefaultIndexes();
  void RestoreColumnOrder();
  bool HasFieldNames() const;
  bool NoRecursiveUpdate() const { return FNoRecursiveUpdate; }

 protected:
  void Update(TCollectionItem* item) override;
  void Notify(TCollectionItem* item, TCollectionNotification action) override;
  TPersistent* GetOwner() override;

 private:
  friend class TDBAdvGrid;
  TDBAdvGrid* FGrid;
  bool FNoRecursiveUpdate = false;
};

using TGetRecordCountEvent = std::function<void(TObject* sender, int& count)>;
using TGetHTMLTemplateEvent = std::function<void(TObject* sender, int ACol, int ARow,
                                                 String& htmlTemplate, TFields* fields)>;
using TGetHTMLTemplateDataEvent = std::function<void(TObject* sender, int ACol, int ARow,
                                                     const String& fieldName, String& data)>;
using TInvalidPictureEvent = std::function<void(TObject* sender, int ACol, int ARow)>;
using TFieldToStreamEvent =
    std::function<void(TObject* sender, int ACol, int ARow, TField* field, TStream* stream)>;
// The string grid's row-changing event: one slot, whichever pointer assigns it.
using TDBRowChangingEvent = TRowChangingEvent;
using TDBColumnPopupEvent =
    std::function<void(TObject* sender, int ACol, int ARow, TPopupMenu* popupMenu)>;
// The SQL of a data-bound query, offered to the program before it would be re-ordered.
using TSetQueryOrderEvent = std::function<void(TObject* sender, String& sql)>;

class TDBAdvGrid : public TZozIvozedOrer {
 public:
  explicit TDBAdvGrid(TComponent* owner);
  ~TDBAdvGrid() override;

  // --- Binding (databound/Link.cpp) ---
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  TAdvGridDataLink* DataLink() const { return FDataLink.get(); }
  TDataSet* DataSet() const;
  bool DataSetActive() const;
  void Assign(TPersistent* source) override;
  void AssignCells(TPersistent*) override {}
  int GetVersionNr() override;

  // --- Columns (databound/Columns.cpp) ---
  TDBGridColumnCollection* Columns() const { return FColumns.get(); }
  void SetColumns(TDBGridColumnCollection* value);
  void SetColCount(int value);
  void SetFixedRows(int value);
  // The field shown in a column; nullptr when none.
  TField* ColumnField(int ACol);
  int ColumnFieldIndex(int ACol);
  // The column's item (by real column), nullptr past the items.
  TDBGridColumnItem* ColumnItem(int ACol) const;
  void SyncColumnItems();
  bool IndicatorColumn(int ACol) { return ACol == 0 && ShowDBIndicator() && FixedCols() > 0; }
  // The item whose looks a display column shows: while the grid is grouped the grouped column
  // is gone from the display, so the columns from it on show the next item.
  TDBGridColumnItem* LookItem(int ACol) const;
  // A press on a cell whose column item has a popup menu of the press's kind: OnColumnPopup,
  // then the menu under the cell when the row is of the kind the item names. True when the
  // press was one for the column's menu.
  bool ColumnPopupClick(TMouseButton button, int x, int y);

  // --- Paging (databound/Paging.cpp) ---
  bool PageMode() const { return FPageMode; }
  void SetPageMode(bool value);
  DBAdvGrid::TDataSetType DataSetType() const { return FDataSetType; }
  void SetDataSetType(DBAdvGrid::TDataSetType value);
  void SetBounds(int left, int top, int width, int height) override;
  void MoveToRow(int ARow);
  void SyncWithDataSet(bool repaint);
  void RealignBuffer();
  // The grid's rows and the data rows among them.
  int FirstDataRow() const { return FixedRows(); }
  bool HasFooterRow() const;
  // The data rows the client area holds whole at the default row height, however many records
  // there are: the buffer's size.
  int VisibleRows();
  // The height the data rows have between the fixed rows and the footer strip.
  int RoomForRows();
  // The data rows shown whole from the top row `top`, with their own heights (rows past the
  // records at the default height); at least 1.
  int WholeRowsFrom(int top);

  // --- Row access (databound/RowAccess.cpp) ---
  void DoRowAccess(int kind, int ARow) override;
  void DoPasteRowAccess(int kind, int ARow) override;
  // Footer sums over number fields read the fields in one walk over the records; every other
  // footer is the string grid's, over the cells' display text.
  void CalcFooter(int ACol) override;

  // --- Text and looks (databound/Text.cpp) ---
  void GetDisplText(int ACol, int ARow, String& value) override;
  bool DisplTextIsStored(int, int) override { return false; }
  String ExpandTemplate(const String& text, TDataSet* dataSet, int ARow, int ACol);
  void DoGetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                      TFont* AFont) override;
  void GetCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) override;
  void GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders) override;
  void GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& borders) override;
  void GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush,
                         TFont* AFont) override;
  void IsFixedCell(int ACol, int ARow, bool& isFixed) override;
  void IsPasswordCell(int ACol, int ARow, bool& isPassword) override;
  TCustomImageList* GetCellImages(int ACol, int ARow) override;
  void GetCheckTrue(int ACol, int ARow, String& value) override;
  void GetCheckFalse(int ACol, int ARow, String& value) override;
  void GetFloatFormat(int ACol, int ARow, bool& isFloat, String& floatFormat) override;
  void UpdateColSize(int ACol, int& width) override;
  void UpdateAutoColSize(int ACol, int& width) override;
  void ColumnHeadersChanged() override;

  // --- Graphics (databound/Graphics.cpp) ---
  TCellGraphic* GetCellGraphic(int ACol, int ARow) override;
  TCellType GetCellType(int ACol, int ARow) override;
  virtual void DoInvalidPicture(int ACol, int ARow);
  TPicture* InvalidPicture() const { return FInvalidPicture.get(); }
  void SetInvalidPicture(TPicture* value);
  // The picture the last picture cell decoded into.
  TPicture* WorkingPicture() const { return FPicture.get(); }
  // Fills the working picture from a field's BLOB as a picture column does; the picture's size.
  TPoint LoadPictureField(TField* field, int ACol, int ARow);
  // Decodes a graphic field's BLOB by its signature into the working picture.
  void LoadGraphicField(TField* field, int ACol, int ARow);

  // --- Navigation: keys, cell selection, mouse, wheel and scroll bar move the dataset
  //     (databound/Keys.cpp, databound/Select.cpp, databound/Mouse.cpp) ---
  void Dispatch(TMessage& message) override;
  bool SelectCell(int ACol, int ARow) override;
  void DoCellChanging(int oldRow, int oldCol, int newRow, int newCol, bool& allow) override;
  void GotoFirstRow() override;
  void AdjustKeySelection(TGridRect& R) override;
  void AdjustMouseSelection(TGridRect& R) override;
  void AdjustMouseActions(TObject* sender) override;
  void AdjustNavigation(TObject* sender) override;
  void CanWheelScroll(bool& allow) override;
  // Up at the top with AlwaysEdit scrolls the records; Down on a filled-in appended record posts
  // it and appends the next. A key that did its work becomes 0.
  void InplaceEditKeyDown(WORD& key, TShiftState shift) override;
  // Esc in the editor, cell by cell: the record's edit is cancelled.
  void InplaceEditChar(TMessage& message) override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  // The edit text waiting for its field (row-by-row posting keeps the new cell's text here).
  const String& PendingEditText() const { return FPendingEditText; }

 protected:
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  // Page mode over an active dataset whose controls are off: the application's bulk work.
  bool ControlsOffInPageMode();
  void WMKeyDownPaged(TMessage& message);
  void WMVScrollPaged(TMessage& message);
  void WMLButtonDownPaged(TMessage& message);
  void KeyDownArrow(bool ctrlShiftAlt);
  // Page Down and Page Up: a page of the rows shown whole at their own heights.
  void KeyPage(bool down);
  // The top row of the page whose last whole row is `bottom`. Rows above the first data row
  // count at the default height, so that a short page at the top moves as far as a full one.
  int PageTopEndingAt(int bottom);
  // The page shown from `pageTop` when the focused row shows whole there, and the records of
  // every row shown read.
  void ShowPageFrom(int pageTop);
  // The current record moved to the buffer slot, the buffer's window moving around it.
  void PlaceCurrentInSlot(int slot);
  // A move of the dataset's window that only reads records for the rows: while a key collects
  // refusals (FReadAheadRefusal), a BeforeScroll's refusal is kept for after the key's event.
  void ReadAhead(const std::function<void()>& move);
  std::exception_ptr* FReadAheadRefusal = nullptr;
  // Collects the refusals of read-aheads for a scope.
  class TReadAheadRefusals {
   public:
    TReadAheadRefusals(std::exception_ptr*& slot, std::exception_ptr& refused)
        : FSlot(slot), FOld(slot) {
      slot = &refused;
    }
    ~TReadAheadRefusals() { FSlot = FOld; }
    TReadAheadRefusals(const TReadAheadRefusals&) = delete;
    TReadAheadRefusals& operator=(const TReadAheadRefusals&) = delete;

   private:
    std::exception_ptr*& FSlot;
    std::exception_ptr* FOld;
  };
  void KeyInsert();
  // False when the program or the dataset refused the delete.
  bool KeyDelete();
  // Moves by one and appends at the end (Tab past the last cell), as Down does.
  void AppendByNavigation(bool fireAutoAdd);
  // The string grid's selection of the focused cell again, keeping the left column when asked.
  void Reselect(int leftCol);
  void NonSequencedWheel(bool down, TShiftState shift, TPoint mousePos, bool& handled);
  bool FInWheel = false;
  bool FWheelMoved = false;
  String FPendingEditText;
  // The colour the colour picker last opened on.
  TColor FColorPickerStart = clNone;
  // Set when a special cell editor's value was just posted cell by cell: the editor, shown the
  // stored value again as it is accepted, reports a change that is not the person's.
  bool FSpecialEditorPosted = false;
  // Set while the grid itself has the link write the pending text: a post from elsewhere while
  // the editor is open takes the editor's text instead.
  bool FWritingPendingText = false;
  bool FShowDBIndicator = true;
  bool FShowMemoFields = false;
  bool FShowBooleanFields = false;
  bool FShowPictureFields = false;

 public:
  // --- State ---
  const TDBGridFlags& Flags() const { return FFlags; }
  int RecordCountCache() const { return FRecordCount; }

  // --- Published settings ---
  // The record indicator in the first fixed column; the grid repaints when it changes.
  bool ShowDBIndicator() const { return FShowDBIndicator; }
  void SetShowDBIndicator(bool value);
  bool DatasetTypeAuto = true;
  DBAdvGrid::TEditPostMode EditPostMode = DBAdvGrid::TEditPostMode::epCell;
  // What memo, Boolean and picture fields show: read here, written through the setters, which
  // copy the records again (copy mode) and repaint.
  bool ShowMemoFields() const { return FShowMemoFields; }
  bool ShowBooleanFields() const { return FShowBooleanFields; }
  bool ShowPictureFields() const { return FShowPictureFields; }
  bool ShowUnicode = false;
  bool UseDBFieldWidths = false;
  bool AutoCreateColumns = true;
  bool AutoRemoveColumns = true;
  bool RefreshOnDelete = false;
  bool RefreshOnInsert = false;

  // --- Events ---
  TRowUpdateEvent OnRowUpdate;
  TGetRecordCountEvent OnGetRecordCount;
  TGetHTMLTemplateEvent OnGetHTMLTemplate;
  TGetHTMLTemplateDataEvent OnGetHTMLTemplateData;
  TInvalidPictureEvent OnInvalidPicture;
  TFieldToStreamEvent OnFieldToStream;
  TDBColumnPopupEvent OnColumnPopup;
  // Published so that a program may assign it; the grid never fires it: a header click asks the
  // program (OnCanSort) and never re-sorts or re-queries the dataset itself.
  TSetQueryOrderEvent OnSetQueryOrder;

  // Data events, sent by the link.
  void LinkActiveChanged(bool active);
  void LinkDataSetChanged();
  void LinkEditingChanged();
  void LinkRecordChanged(TField* field);
  // Writes the pending edit text into the current cell's field (databound/Editing.cpp).
  void LinkUpdateData();
  virtual void DataSetScrolled(int distance);
  virtual int GetRecordCount();
  virtual void RemoveAllColumns(bool ask);

 protected:
  virtual std::unique_ptr<TDBGridColumnCollection> CreateColumns();
  void Notification(TComponent* component, TOperation operation) override;
  bool SharesComponentLink(TComponent* component) const override;
  void Loaded() override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void TopLeftChanged() override;
  void CreateWnd() override;
  void ColWidthsChanged() override;
  // The moved column's item moves with it.
  void ColumnMoved(int fromIndex, int toIndex) override;
  // After the string grid's press: the column's popup menu.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;

 private:
  friend class TDBGridColumnItem;
  friend class TDBGridColumnCollection;
  friend class TRecordPosition;
  // Columns.
  void BindColumnsAtOpen();
  void RebindColumns();
  void TakeFieldLooks(TDBGridColumnItem* item, TField* field);
  int FieldColumnWidth(TDBGridColumnItem* item, TField* field);
  int CountVisibleFields();
  void UpdateZeroWidthFlag();
  // Takes a column and its item out together.
  void RemoveColumnAt(int ACol);
  // A column's component changed: the old one is let go unless still held, the new one watched.
  void ColumnComponentChanged(TComponent* old, TComponent* now);
  // Paging.
  int CountRecords();
  // True when the records were read again (a refresh, or changes by others).
  bool SyncRowCount();
  // The row count from the records. A new record's row whose insert was given up leaves from
  // where it went in, not from the end.
  void Recount();
  void RemoveNewRecordRow(int rows);
  // While the dataset inserts: whether the new record goes in after the last one (appended)
  // rather than before the current one.
  bool NewRecordGoesLast();
  bool CountMayHaveChanged();
  void SyncSequenced();
  int RowsFittingAbove(int row);
  void SyncNonSequenced();
  void UpdateNonSequencedScrollBar();
  void FollowFilter();
  // After an insert ended elsewhere: the open editor shows the stored record.
  void RefreshEditor();
  // The buffer slot of a row's record for text and for special content; -1 when none.
  int TextSlot(int ARow);
  int GraphicSlot(int ARow);
  bool IsDataCell(int ACol, int ARow);
  // Text.
  String FieldText(TField* field, TDBGridColumnItem* item, bool unicode);
  String HeaderText(int ACol, const String& stored);
  // Graphics.
  void DrawIndicator(const TRect& rect);
  TCellGraphic* FillPicture(TDBGridColumnItem* item);
  void PlaceGraphic(TDBGridColumnItem* item);

  std::unique_ptr<TAdvGridDataLink> FDataLink;
  std::unique_ptr<TDBGridColumnCollection> FColumns;
  std::unique_ptr<TCellGraphic> FCellGraphic;
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TPicture> FInvalidPicture;
  TDBGridFlags FFlags;
  bool FPageMode = true;
  DBAdvGrid::TDataSetType FDataSetType = DBAdvGrid::TDataSetType::dtSequenced;
  int FRecordCount = 0;
  // While the dataset inserts: the row the new record's row went in at (-1 when none). A fitted
  // height belongs to its row, so that row must be the one to come out if the insert is given up.
  int FNewRecordRow = -1;
  bool FDestroying = false;
  // Row access: the remembered position and how rows are being positioned.
  struct TRowWalk {
    TBookmark Bookmark;
    bool HasBookmark = false;
    bool Bof = false, Eof = false;
    int ActiveRecord = 0;
    int TopRow = 0;
    int StartRow = -1;
    int Nesting = 0;
    int ReadRow = -1;
    int Position = -1;  // the record index the walk stands on (sequenced), -1 none yet
    bool Positioned = false;
    bool Relative = false;
    bool ControlsOff = false;
  } FWalk;
  void EndWalk(bool restore);

  // --- What a row keeps of its record follows the record (databound/RecordKeys.cpp) ---
 protected:
  // A row's height changed: the rows' records are known by key from here on.
  void RowHeightsChanged() override;

 public:
  // The string grid's, and the rows' records are known by key from here on. The string grid's
  // own flagging by the mouse and the keys is followed where the grid's handling of them ends.
  void SetRowSelect(int ARow, bool value);

 private:

  friend class TRecordWalk;
  // Page mode over a dataset that tells positions, shown: rows are records.
  bool FollowsRowStates();
  // A data row keeps something of its record's own: a height not the default, or a flag.
  bool RowsHoldRecordState();
  void ReadKeyFields();
  // The current record's key: its key fields' values, or its bookmark where it names no key.
  uint64_t CurrentRecordKey();
  // Every record's key, in order; the dataset comes back to its record.
  std::vector<uint64_t> ReadRecordKeys();
  // The keys of the rows' records, read while rows and records agree.
  void CaptureRowKeys();
  void RowStateChanged(bool flag);
  // A walk asked for the keys while it moved the dataset: they are read once it is done.
  void CaptureAfterWalk();
  // The dataset was opened or closed: no row is known by record.
  void ForgetRowKeys();
  // The dataset read its records again: the rows' heights and flags go where their records
  // now stand, and the row count follows the records.
  void FollowRowsToRecords();
  std::vector<uint64_t> FRowKeys;
  bool FRowKeysValid = false;
  bool FRowStatesSeen = false;
  bool FCaptureAfterWalk = false;
  bool FFollowingRecords = false;
  std::vector<TField*> FKeyFields;
  bool FKeyFieldsRead = false;

  // --- Editing through the grid (databound/Editing.cpp) ---
 public:
  // Where the edited record stands.
  TRecordEditPhase RecordPhase() const;
  // Puts the dataset into edit state through the data link (page mode over an active dataset);
  // whether the link is editing.
  virtual bool EditDataSet();
  bool IsDataEditing() override;
  void GetCellEditor(int ACol, int ARow, TEditorType& AEditor) override;
  void GetEditorType(int ACol, int ARow, TEditorType& AEditor) override;
  bool HasComboBox(int ACol, int ARow) override;
  bool IsEditorNone(int ACol, int ARow) override;
  void CheckCellEditable(int ACol, int ARow, bool& canEdit) override;
  void DoCanEditCell(int ACol, int ARow, bool& canEdit) override;
  String GetEditorCellText() override;
  void HandleF2Key() override;
  bool ValidateCell(const String& newValue) override;
  bool ToggleCheckBox(int ACol, int ARow, bool checkEditing = true) override;
  void PasteCellText(int ACol, int ARow, const String& value) override;
  bool CanAddRow() override;
  // The string grid cannot add rows to a data-bound grid.
  void AddRow() override {}
  bool AllowFmtClipboard() override { return false; }
  // In page mode the rows are the records: a paste cannot make rows no record stands behind.
  bool PasteMayAddRows() override { return !FPageMode || !DataSetActive(); }
  int GetEditLimit() override;
  String GetEditText(int ACol, int ARow) override;
  // The string grid's, then the text becomes the pending edit text.
  void SetEditText(int ACol, int ARow, const String& value) override;
  // The lookup field's lookup values into the list; the key list keeps their keys.
  void FillLookupList(TField* field, TStrings* list);
  // The key of the lookup value with this ordinal (1, 2, ...); empty when none.
  String LookupKeyOf(int ordinal) const;
  // A post that failed while the grid wrote an edit, a check box or a paste: the error went to
  // the application once, and the record stayed in edit with the value typed.
  bool LastPostFailed() const { return FLastPostFailed; }

 protected:
  bool CanEditShow() override;
  bool CanEditModify() override;
  // After the program's OnCellValidate (fired here, whoever assigned it): the value goes into its
  // field and, cell by cell, the record is posted; row by row the row change posts.
  void CommitCell(int ACol, int ARow, String& value, bool& valid, bool wide) override;
  // Every value is committed to its field: the editors' keys always go through the grid.
  bool ValidatesEdits() const override;
  // Page mode asks the program and never sorts the dataset itself.
  void DoCanSort(int ACol, bool& doSort) override;
  String GetEditMask(int ACol, int ARow) override;
  // Keys the in-place editor passes on: the moving keys move the dataset as they do from the
  // grid (Esc is the editor's InplaceEditChar).
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  // Cell by cell: the value goes into its field and the record is posted at once.
  void CommitCellMode(TDBGridColumnItem* item, TField* field, String& value, bool& valid,
                      bool wide);
  // Row by row: the value becomes the pending edit text and the link writes it; the row change
  // posts.
  void CommitRowMode(TField* field, const String& value, bool wide);
  // A colour chosen in the colour-picker column ACol (a real column) for a field that is not text
  // goes in as the colour's decimal number; a text field takes the picker's text of the colour.
  // The value comes from the picker itself, whatever text the cell held. A picker closed on the
  // colour it opened with leaves the field's own text, so nothing is written: answers whether
  // that was so.
  bool TakeColorValue(int ACol, TField* field, String& value);
  // The colour picker just opened on a data cell: it starts on the colour its number field
  // holds (the cell has no colour of its own), and that colour is remembered.
  void StartColorPicker();
  // The field already holds the value (or takes no edit): writing it would change nothing.
  bool FieldHolds(TField* field, const String& value, bool wide);
  // A text its field would not take: reported, and kept for the reopened editor.
  void RefuseFieldText(const String& value, bool& valid);
  // The one place an edited value goes into its field (a lookup's key field, a combo list's
  // entry number, a BLOB shown as text). Raises what the field raises.
  void WriteField(TDBGridColumnItem* item, TField* field, const String& value);
  // Check box and picture columns: their cells are not text.
  bool IsSpecialColumn(int ACol);
  // The field an edit of the column writes; nullptr for an item without one.
  TField* EditField(int ACol);
  bool ComboObjectValue(TDBGridColumnItem* item, TField* field);
  // Posts the record the grid changed. A failure keeps the record in edit with its values, goes
  // to the application once, and answers false.
  bool PostEdit();
  // Cell by cell, an existing record the editors put into edit and nobody changed: it stays in
  // edit while the editor moves through its cells, and is given up, never posted, when left.
  bool PassingThroughRecord() const;
  bool FLastPostFailed = false;
  String FFailedPostText;
  std::unique_ptr<TStringList> FLookupKeys;

  // --- Quick configuration while designing (databound/DesignHelper.cpp) ---
 public:
  // "Add all DB fields": an item per field of the dataset, after the indicator.
  void QuickAddAllFields();
  // "Remove all DB fields": every item loses its field name (and a header that repeated it).
  void QuickRemoveAllFields();
  // "Remove all columns": names and headers gone, the columns down to the fixed ones, cells
  // cleared, five rows.
  void QuickRemoveAllColumns();
  // The command under a client point: 1 to 3, 0 none.
  int QuickConfigCommandAt(int X, int Y);
  // A press on a command of the box while designing runs it; whether one ran.
  bool QuickConfigClick(int X, int Y);
  void PaintDesignHelper(TCanvas* canvas) override;
  bool CMDesignHitTest(TPoint client) override;

 private:
  bool DesignHelperShown();
  int FHoveredCommand = 0;

  // --- Sorting, column order and filter lists (databound/Sort.cpp) ---
 public:
  // The column order as "CP<n>" = the default index of the item at position n, in the INI file
  // named by ColumnSize.Key, section ColumnSize.Section. Loading applies only a complete set that
  // is a permutation of the items; anything else leaves the columns as they are.
  void SaveColPositions() override;
  void LoadColPositions() override;
  void GetCellFormat(int ACol, TSortStyle& AStyle, String& APrefix, String& ASuffix) override;
  // In page mode over an open dataset the cells are a window on the records, not the records:
  // a sort (a header click's too) leaves them where the records put them. The click still takes
  // the sort column, its direction and OnClickSort.
  void QSort() override;
  void QSortIndexed() override;
  void QSortGroup() override;
  void QSortGroupIndexed() override;
  void QUnSort() override;
  // In copy mode the string grid's values (with FilterDropDownAuto), then the item's Filter
  // lines, then OnGetColumnFilter.
  bool GetColumnFilter(int ACol, TStrings* entries) override;

 protected:
  // The store of the column order: the INI file named by ColumnSize.Key, whatever
  // ColumnSize.Location says.
  virtual std::unique_ptr<TCustomIniFile> CreateColumnOrderStore();

 private:
  bool ColumnOrderStored() const;
  // Items given no design order (a grid built in code: each added item copies the index of the
  // one before it) take the string grid's order before any move.
  void EnsureDefaultIndexes();

  // --- Copy mode (databound/CopyMode.cpp) ---
 public:
  // Copies every record into the cells (copy mode with an active dataset and items only); the
  // dataset comes back to its record. A field that raises leaves its cell empty and the error
  // passes on.
  void LoadAllRecords();
  // Setting a show-switch in copy mode copies the records again or turns the special cells back
  // into text; the grid repaints.
  void SetShowMemoFields(bool value);
  void SetShowBooleanFields(bool value);
  void SetShowPictureFields(bool value);
  // The pictures copy mode put into cells, owned by the grid.
  int CopyPictureCount() const { return static_cast<int>(FCopyPictures.size()); }
  // An item's CheckBoxField changed: in copy mode its cells turn into check boxes or back.
  void CheckBoxFieldChanged(TDBGridColumnItem* item);

 private:
  int CopyFirstCol() const;
  void CopyCell(int ACol, int ARow);
  bool IsCopyPicture(int ACol, int ARow);
  // Takes the owned pictures out of their cells, then frees them.
  void FreeCopyPictures();
  std::vector<std::unique_ptr<TPicture>> FCopyPictures;
};

// A walk over every record (row access kinds 0 and 2): the dataset comes back where it was on
// every path; on a normal exit the links' handlers' errors go on to the caller.
class TRecordWalk {
 public:
  TRecordWalk(TDBAdvGrid* grid, int first) : FGrid(grid) { FGrid->DoRowAccess(0, first); }
  ~TRecordWalk() noexcept(false) { FGrid->DoRowAccess(2, -1); }
  TRecordWalk(const TRecordWalk&) = delete;
  TRecordWalk& operator=(const TRecordWalk&) = delete;

 private:
  TDBAdvGrid* FGrid;
};

// Puts a row's record into the link's active slot for a scope; the old slot comes back on every
// path. Has() is false for a row without a record.
class TRecordPosition {
 public:
  TRecordPosition(TDBAdvGrid* grid, int slot);
  ~TRecordPosition();
  TRecordPosition(const TRecordPosition&) = delete;
  TRecordPosition& operator=(const TRecordPosition&) = delete;
  bool Has() const { return FHas; }

 private:
  TAdvGridDataLink* FLink;
  int FOld = -1;
  bool FHas = false;
  bool FMoved = false;
};
