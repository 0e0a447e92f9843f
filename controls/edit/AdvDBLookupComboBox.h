// The database lookup combo box: an edit that holds the key of a record of another dataset (the
// list) and shows a text of that record instead. It keeps its own copy of the list's rows, searches
// them while typing, and offers them in a drop-down grid with titles, sorting and sizing; a choice
// positions the list on the chosen record and writes its key into the data field.
//
// Sources: _List (rows, filter, sorting), _Sync (key and text in step with the data field),
// _Input (keys and search), _DropDown (the drop-down form and its grid), _Button (the arrow),
// _Label (the attached label); the filter is MatchLookupFilter in _Filter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/common/LabelSettings.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

class TImageList;
class TAdvDBLookupComboBox;

namespace AdvDBLookupComboBox {

enum class TLookupMethod { lmNormal, lmFast, lmRequired };
enum class TLookupSearch { isFirstChar, isAnyChar };
enum class TLookupLoad { llAlways, llOnNeed };
enum class TDropDownType { ddUser, ddAuto, ddOnError };
enum class TDropDirection { ddDown, ddUp };
// The label's places; this unit spells the last one lpRightBottom.
enum class TLabelPosition {
  lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
  lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
  lpRightBottom
};
enum class TGradientDirection { gdHorizontal, gdVertical };
enum class TDBColumnType { ctText, ctImage };
enum class TTitleOrientation { toHorizontal, toVertical };
enum class TVertAlignment { tvaCenter, tvaTop, tvaBottom };
enum class TEllipsType { etNone, etEndEllips, etPathEllips };

// Whether a text satisfies a filter condition: terms joined left to right by "&" (and) or by
// ";", "^", "|" (or); a term compares with ">" or "<" (numbers, then dates in the locale's short
// date order, then text), or is a wildcard pattern ("*" any run, "?" one character, "!" anywhere
// inverts). Both sides are compared upper-cased. Never raises, and runs in time polynomial in
// the lengths whatever the pattern.
bool MatchLookupFilter(const String& condition, const String& text,
                       const TFormatSettings& settings);

}  // namespace AdvDBLookupComboBox

// One column of the drop-down: the list field it shows, its title and looks.
class TDBColumnItem : public TCollectionItem {
 public:
  explicit TDBColumnItem(TCollection* collection);
  ~TDBColumnItem() override;

  const String& ListField() const { return FListField; }
  void SetListField(const String& value) { FListField = value; }
  // An empty name reads as "Column" and the item's index.
  String Name() const;
  void SetName(const String& value) { FName = value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value) { FTitle = value; }
  int Width() const { return FWidth; }
  void SetWidth(int value);
  bool AutoSize = false;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  AdvDBLookupComboBox::TDBColumnType ColumnType() const { return FColumnType; }
  void SetColumnType(AdvDBLookupComboBox::TDBColumnType value);
  TFont* Font() const { return FFont.get(); }
  TFont* TitleFont() const { return FTitleFont.get(); }
  TAlignment TitleAlignment = taCenter;
  AdvDBLookupComboBox::TVertAlignment TitleVerticalAlignment =
      AdvDBLookupComboBox::TVertAlignment::tvaCenter;
  AdvDBLookupComboBox::TTitleOrientation TitleOrientation =
      AdvDBLookupComboBox::TTitleOrientation::toHorizontal;
  TColor FixedColor = clBtnFace;
  TColor FixedColorTo = clNone;
  AdvDBLookupComboBox::TGradientDirection GradientDir =
      AdvDBLookupComboBox::TGradientDirection::gdVertical;
  // Set once the font (or the title font) was changed, which makes it the one drawn.
  bool FontChanged() const { return FFontChanged; }
  bool TitleFontChanged() const { return FTitleFontChanged; }

  void Assign(TPersistent* source) override;
  String DisplayName() const override { return Name(); }

 private:
  TAdvDBLookupComboBox* Combo() const;
  void Repaint();

  String FListField;
  String FName;
  String FTitle;
  int FWidth = 100;
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clWindow;
  AdvDBLookupComboBox::TDBColumnType FColumnType = AdvDBLookupComboBox::TDBColumnType::ctText;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TFont> FTitleFont;
  bool FFontChanged = false;
  bool FTitleFontChanged = false;
};

class TDBColumnCollection : public TOwnedCollection {
 public:
  explicit TDBColumnCollection(TAdvDBLookupComboBox* combo);
  TDBColumnItem* Add() { return static_cast<TDBColumnItem*>(TCollection::Add()); }
  TDBColumnItem* Items(int index) const {
    return static_cast<TDBColumnItem*>(TCollection::Items(index));
  }
  TAdvDBLookupComboBox* Combo() const { return FCombo; }

 private:
  TAdvDBLookupComboBox* FCombo;
};

// One row of the combo's list: the column texts of one list record, the record's ordinal in the
// list dataset (filtered records counted too) and its key's display text.
class TFindList {
 public:
  std::vector<String> Strings;
  // The text of a column, read like a drop-down item's: empty where the row has none (a column
  // added after the rows were loaded).
  String TextOf(int column) const {
    return column >= 0 && static_cast<size_t>(column) < Strings.size()
               ? Strings[static_cast<size_t>(column)]
               : String();
  }
  int32_t RecordIndex = 0;
  String KeyText;
};

// The drop-down window: made at every showing, freed on its close.
class TDropForm : public TForm {
 public:
  explicit TDropForm(TAdvDBLookupComboBox* combo);
  ~TDropForm() override;
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool value) { FSizeable = value; }
  // Set once the showing is complete.
  bool Ready = false;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Resize() override;

 private:
  friend class TAdvDBLookupComboBox;
  TAdvDBLookupComboBox* FCombo;
  bool FSizeable = false;
};

// The drop-down's grid.
class TInplaceStringGrid : public TStringGrid {
 public:
  TInplaceStringGrid(TComponent* owner, TAdvDBLookupComboBox* combo);
  TAdvDBLookupComboBox* Combo() const { return FCombo; }
  void Dispatch(TMessage& message) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void Resize() override;

 private:
  friend class TAdvDBLookupComboBox;
  TAdvDBLookupComboBox* FCombo;
};

// The arrow at the combo's right edge.
class TDropGridListButton : public TSpeedButton {
 public:
  explicit TDropGridListButton(TComponent* owner);
  bool Hot() const { return FHot; }
  // Runs before a press is handled (closes an open drop-down).
  TNotifyEvent OnMouseDownHook;
  void Dispatch(TMessage& message) override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  bool FHot = false;
};

// The attached label, with an ellipsis where its width cuts the caption.
class TLabelEx : public TLabel {
 public:
  explicit TLabelEx(TComponent* owner) : TLabel(owner) {}
  AdvDBLookupComboBox::TEllipsType EllipsType() const { return FEllipsType; }
  void SetEllipsType(AdvDBLookupComboBox::TEllipsType value);

 protected:
  void Paint() override;

 private:
  AdvDBLookupComboBox::TEllipsType FEllipsType = AdvDBLookupComboBox::TEllipsType::etNone;
};

using TLookupSuccessEvent =
    std::function<void(TObject* sender, const String& lookupValue, const String& lookupResult)>;
using TLookupErrorEvent = std::function<void(TObject* sender, const String& lookupValue)>;
using TTextToGridListItem = std::function<void(TObject* sender, String& item)>;
using TGridListItemToText = std::function<void(TObject* sender, String& text)>;
using TGridSelectCellEvent =
    std::function<void(TObject* sender, int col, int row, const String& value, bool& canSelect)>;
using TDrawGridCellProp = std::function<void(TObject* sender, int row, int col, TField* field,
                                             const String& value, TFont* font, TColor& color)>;

class TAdvDBLookupComboBox : public TCustomEdit,
                             public TLabelSettings<AdvDBLookupComboBox::TLabelPosition> {
 public:
  explicit TAdvDBLookupComboBox(TComponent* owner);
  ~TAdvDBLookupComboBox() override;

  // --- Binding ---
  TDataSource* DataSource() const;
  // Raises "Circular Referance: " and the source's name when it is the list source.
  void SetDataSource(TDataSource* value);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& value);
  TDataSource* ListSource() const;
  // Raises "Circular referance: " and the source's name when it is the data source.
  void SetListSource(TDataSource* value);
  const String& KeyField() const { return FKeyField; }
  void SetKeyField(const String& value);
  TDBColumnCollection* Columns() const { return FColumns.get(); }
  int LookupColumn() const { return FLookupColumn; }
  void SetLookupColumn(int value);
  const String& FilterField() const { return FFilterField; }
  void SetFilterField(const String& value);
  const String& FilterValue() const { return FFilterValue; }
  void SetFilterValue(const String& value);
  const String& LabelField() const { return FLabelField; }
  void SetLabelField(const String& value);

  // --- Behaviour ---
  AdvDBLookupComboBox::TLookupMethod LookupMethod = AdvDBLookupComboBox::TLookupMethod::lmNormal;
  AdvDBLookupComboBox::TLookupSearch LookupSearch = AdvDBLookupComboBox::TLookupSearch::isFirstChar;
  AdvDBLookupComboBox::TLookupLoad LookupLoad() const { return FLookupLoad; }
  void SetLookupLoad(AdvDBLookupComboBox::TLookupLoad value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value);
  AdvDBLookupComboBox::TDropDownType DropDownType = AdvDBLookupComboBox::TDropDownType::ddUser;
  bool ReturnIsTab = false;
  bool ShowMemoFields() const { return FShowMemoFields; }
  void SetShowMemoFields(bool value);
  bool DropSorted = false;
  const String& SortColumn() const { return FSortColumn; }
  void SetSortColumn(const String& value);
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor value);
  TColor FocusColor = clNone;

  // --- The drop-down ---
  int DropWidth = 250;
  int DropHeight = 100;
  TColor DropColor = clWindow;
  TFont* DropFont() const { return FDropFont.get(); }
  AdvDBLookupComboBox::TDropDirection DropDirection = AdvDBLookupComboBox::TDropDirection::ddDown;
  bool DropSizeable = false;
  int DropStretchColumn = -1;
  bool GridLines = true;
  bool GridColumnSize = true;
  int GridRowHeight = 21;
  int GridHeaderHeight = 21;
  bool GridHeaderAutoSize = false;
  bool ShowGridTitleRow = true;
  TColor HeaderColor = clBtnFace;
  TColor SelectionColor = clHighlight;
  TColor SelectionTextColor = clHighlightText;
  TColor HoverColor = clHighlight;
  TColor HoverTextColor = clHighlightText;
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* value);
  TBitmap* SortUpGlyph() const { return FSortUpGlyph.get(); }
  TBitmap* SortDownGlyph() const { return FSortDownGlyph.get(); }

  // --- The label (its place, margin, transparency, font and enabling: TLabelSettings) ---
  String LabelCaption() const;
  void SetLabelCaption(const String& value);
  int LabelWidth() const { return FLabelWidth; }
  void SetLabelWidth(int value);
  TLabelEx* AttachedLabel() const { return FLabel; }

  String Version() const;
  void SetVersion(const String&) {}

  // --- What the control holds now ---
  int RowCount() const { return static_cast<int>(FRows.size()); }
  const TFindList& Row(int index) const { return *FRows[static_cast<size_t>(index)]; }
  // The current row: the one whose key is the data field's value; -1 when none is.
  int ItemIndex() const { return FItemIndex; }
  const String& SearchText() const { return FSearchText; }
  bool DroppedDown() const { return !FClosed; }
  TDropForm* DropForm() const { return FDropForm; }
  TInplaceStringGrid* DropGrid() const { return FGrid; }
  TDropGridListButton* Button() const { return FButton; }
  int SortColumnIndex() const { return FSortColumnIndex; }
  bool SortAscending() const { return FSortAscending; }
  int HoverRow() const { return FHoverRow; }

  // Opens the drop-down (the grid focused when asked) and closes it, taking its choice.
  void ShowLookupDropDown(bool focusGrid);
  void CloseLookupDropDown();

  // --- Events ---
  TNotifyEvent OnClickBtn;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnClosed;
  TLookupSuccessEvent OnLookupSuccess;
  TLookupErrorEvent OnLookupError;
  TTextToGridListItem OnTextToGridListItem;
  TGridListItemToText OnGridListItemToText;
  TGridSelectCellEvent OnGridSelectCell;
  TDrawGridCellProp OnDrawProp;

  void SetBounds(int left, int top, int width, int height) override;
  void SetParent(TWinControl* value) override;
  void SetEnabled(bool value) override;
  void Dispatch(TMessage& message) override;

 protected:
  virtual uint32_t GetVersionNr() const;
  virtual TCustomForm* GetParentFormOf(TControl* control) const;
  virtual bool CanModifyData();
  virtual void DoChange();
  virtual void DoCloseUp();
  virtual void DoClosed();
  virtual void InitColor();

  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Change() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void DoExit() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  // Every label setting places the label again; the label's font is LabelFont alone.
  void LabelSettingChanged() override { PositionLookupLabel(); }
  void LabelAlwaysEnabledChanged() override;
  bool LabelFollowsParentFont() const override { return false; }

 private:
  friend class TDBColumnItem;
  friend class TDropForm;
  friend class TInplaceStringGrid;
  class TListLink;
  class TLookupDataLink;

  bool Loading() const { return ComponentState().Contains(csLoading); }

  // --- _List ---
  bool ListActive() const;
  bool FilterActive() const { return !FFilterField.empty() && !FFilterValue.empty(); }
  bool PassesFilter(TDataSet* list);
  void LoadLookupList();
  void ResetLookupList(bool reload);
  // After a link's dataset opened or closed: the button follows that dataset and the rows.
  void LinkActiveChanged(TDataSet* dataSet);
  void FreeRows();
  void SortLookupList(int column);
  void UpdateSortKind();
  bool CompareLookupRows(const TFindList& a, const TFindList& b) const;
  int IndexOfRecordIndex(int32_t recordIndex) const;
  int IndexOfKey(const String& keyText) const;
  // The key of the row the open list highlights; empty when it is closed.
  String HighlightedKey() const;
  // Puts the list dataset on the record of a row: its key, and the filter passed.
  bool PositionListOn(int row);
  // The display text of a list field at the record of a row; the list's current record stays.
  String ListTextAtRow(int row, const String& fieldName);

  // --- _Sync ---
  TDataSet* EditedDataSet() const;
  TField* DataFieldOf() const;
  String GetLookupDisplayText();
  String LookupResultText(TDataSet* list, TField* dataField, const String& resultField);
  String RowTextByKey(TField* dataField, int column);
  void SyncFromDataField();
  void SelectLookupRow(int index);
  void UpdateLookupData();
  // Runs a write of the data field with its echo held off; a refusal is shown as a warning.
  void WriteDataField(const std::function<void()>& write);
  // A key into the data field; none clears it.
  static void WriteKey(TField* field, const Variant& key);
  void ShowText(const String& text);
  void UpdateLabelText();

  // --- _Input ---
  bool RowMatches(int row, const String& search) const;
  // The search after a typed character (0: the text as it stands); true when it took the key.
  bool SearchStep(char16_t key);
  void ChooseFound(int row);

  // --- _DropDown ---
  void BuildDropGrid();
  void FillDropGrid();
  // The rows were reloaded while the list is open: the grid shows them and highlights the row of
  // that key (the first without it); with no rows left the list closes.
  void RefillOpenDropGrid(const String& highlightedKey);
  void StretchDropColumn();
  // The columns with their grid lines.
  int DropColumnsSpan() const;
  void FitScrollBars();
  void CloseFromOutside();
  void DropFormResized();
  void DropFormGone();
  void GridDrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void GridMouseMove(TShiftState shift, int x, int y);
  void GridKeyPress(char16_t& key);
  void GridSelectCell(int col, int row, bool& canSelect);
  void GridKeyDown(WORD& key, TShiftState shift);
  // A key in the open list: the row under the mouse is no longer marked, so that only the row
  // the keys reach shows as chosen; the mark comes back when the mouse moves.
  void EndHoverMark();
  // Enter while the drop-down is open: its highlighted row is chosen and it closes.
  void TakeHighlightedRow();
  // Esc while it is open: the list closes without its choice; the record stays as it was when
  // the list opened, still new or in edit.
  void EscapeLookupDropDown();
  // Closes the open list without its choice.
  void CancelLookupDropDown();
  // Esc with the list closed: gives the edited record, new or stored, up; the record goes back
  // to what is stored and the text follows it.
  void CancelDataEdit();
  // A key typed into the open list is written at once; Esc puts back the one it opened with.
  void RestoreDropKey();
  int TitleOffset() const { return ShowGridTitleRow ? 1 : 0; }

  // --- _Button ---
  void PlaceButton();
  void ButtonClick();
  void ButtonMouseDown();

  // --- _Label ---
  void PositionLookupLabel();
  TLabelEx* NeedLabel();

  std::unique_ptr<TDBColumnCollection> FColumns;
  std::unique_ptr<TListLink> FListLink;
  std::unique_ptr<TLookupDataLink> FDataLink;
  std::vector<std::unique_ptr<TFindList>> FRows;
  TDropGridListButton* FButton = nullptr;
  TLabelEx* FLabel = nullptr;
  TDropForm* FDropForm = nullptr;
  TInplaceStringGrid* FGrid = nullptr;
  TImageList* FImages = nullptr;
  std::unique_ptr<TFont> FDropFont;
  std::unique_ptr<TBitmap> FSortUpGlyph;
  std::unique_ptr<TBitmap> FSortDownGlyph;

  String FDataField;
  String FKeyField;
  String FFilterField;
  String FFilterValue;
  String FLabelField;
  String FSortColumn;
  int FLookupColumn = 0;
  AdvDBLookupComboBox::TLookupLoad FLookupLoad = AdvDBLookupComboBox::TLookupLoad::llAlways;
  bool FEditorEnabled = true;
  bool FShowMemoFields = false;
  TColor FDisabledColor = static_cast<TColor>(0xC0C0C0);
  TColor FNormalColor = clWindow;

  int FLabelWidth = 0;

  // Working state.
  int FItemIndex = -1;
  int FDropIndex = -1;      // the current row when the drop-down opened
  String FSearchText;
  int FSortColumnIndex = 0;
  enum class TSortKind { skText, skNumber, skDate } FSortKind = TSortKind::skText;
  bool FSortAscending = true;
  bool FChosen = false;
  bool FBusy = false;
  bool FClosed = true;
  bool FSuppressChange = false;
  bool FComputingText = false;
  bool FWriting = false;  // a chosen key is being written
  bool FGridSelected = false;
  bool FRefused = false;
  bool FButtonNote = false;  // the press that closed the drop-down was on the button
  bool FReselecting = false;
  Variant FDropKey;              // the field's value when the drop-down opened
  bool FKeyWrittenOpen = false;  // a key was written while it was open
  int FHoverRow = -1;
  TBookmark FListBookmark;
  int FListRecordCount = -1;
  TDataSetState FListPrevState = dsInactive;
};
