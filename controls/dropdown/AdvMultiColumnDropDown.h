// The multi-column drop-down: an edit whose popup lists items in several columns under a header
// row, drawn by its own popup grid. The edit shows the item's text in the lookup column; typing
// completes from that column, and typing while the popup has the focus jumps to the first item
// that starts with the typed characters.
//
// Sources: AdvMultiColumnDropDown.cpp (columns, items, settings and styles), _Popup (filling,
// sizing, choosing and the keys), _Lookup (completion and type-ahead), _Grid (TAdvColGrid).
#pragma once

#include <memory>
#include <vector>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/DropDownTypedCompletion.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Grids.h"

namespace AdvMultiColumnDropDown {

enum class TColumnType { ctText, ctImage };

class TAdvMultiColumnDropDown;
class TAdvColGrid;
struct TSizingCell;

// Draws one popup cell instead of the built-in drawing (row 0 is the header).
using TDrawCellEvent =
    std::function<void(TObject* sender, int col, int row, TCanvas* canvas, TRect rect)>;
// May replace a cell's text before it is drawn.
using TGetCellTextEvent = std::function<void(TObject* sender, int col, int row, String& text)>;
// Published and stored with forms; nothing fires it.
using TGetCellPropEvent =
    std::function<void(TObject* sender, int col, int row, TFont* font, TColor& color)>;

// One column of the popup list.
class TDropDownColumn : public TCollectionItem {
 public:
  explicit TDropDownColumn(TCollection* collection);
  ~TDropDownColumn() override;
  void Assign(TPersistent* source) override;

  bool Wordwrap = false;
  int Width = 80;
  bool AutoSize = false;
  String Header;
  TAlignment Alignment = taLeftJustify;
  TColor Color = clWhite;
  TColumnType ColumnType = TColumnType::ctText;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  bool Ellipsis = false;

 private:
  std::unique_ptr<TFont> FFont;
};

class TDropDownColumns : public TOwnedCollection {
 public:
  explicit TDropDownColumns(TPersistent* owner);
  TDropDownColumn* Items(int index) const {
    return static_cast<TDropDownColumn*>(TCollection::Items(index));
  }
  TDropDownColumn* Add() { return static_cast<TDropDownColumn*>(TCollection::Add()); }
};

// One item: an image and one string per column, in column order.
class TDropDownItem : public TCollectionItem {
 public:
  explicit TDropDownItem(TCollection* collection);
  ~TDropDownItem() override;
  void Assign(TPersistent* source) override;

  int ImageIndex = -1;
  TStringList* Text() const { return FText.get(); }
  void SetText(TStrings* value) { FText->Assign(value); }
  // The string of a column; empty where the item has none.
  String TextOf(int column) const;

 private:
  std::unique_ptr<TStringList> FText;
};

class TDropDownItems : public TOwnedCollection {
 public:
  explicit TDropDownItems(TPersistent* owner);
  TDropDownItem* Items(int index) const {
    return static_cast<TDropDownItem*>(TCollection::Items(index));
  }
  TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
};

// The popup's list: a header row and a row per item, loaded from the drop-down before every
// opening and drawn from its items; it reports the row the user chose.
class TAdvColGrid : public TStringGrid {
 public:
  explicit TAdvColGrid(TComponent* owner);
  ~TAdvColGrid() override;

  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* value) { FColumns->Assign(value); }
  TColor HeaderColor = clWhite;
  TColor HeaderColorTo = static_cast<TColor>(0x808080);
  TColor LineColor = static_cast<TColor>(0x808080);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  int HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
  TColor FixedLineColor = clBlack;
  // The width of the lines DrawCell draws itself; the grid's own lines stay at 0.
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int value);
  // Published with forms; the grid draws with the drop-down's events instead.
  TDrawCellEvent OnDrawCellEvent;
  TGetCellPropEvent OnGetCellProp;
  TGetCellTextEvent OnGetCellText;
  TNotifyEvent OnSelect;

  TAdvMultiColumnDropDown* DropDown() const { return FDropDown; }
  void SetDropDown(TAdvMultiColumnDropDown* value) { FDropDown = value; }
  bool ConfirmSelection() const { return FConfirmSelection; }
  bool WheelScrolling() const { return FWheel; }

  void LoadFromDropDown(TAdvMultiColumnDropDown* dropDown);
  int GetTotalWidth();
  virtual void DoSelect();
  void Dispatch(TMessage& message) override;

  // Public for the drop-down's ShowDropDown.
  using TCustomGrid::VisibleRowCount;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;

 private:
  void AutoSizeColumn(int col);
  void SizeWrappedRows();
  // An item row's cell as the sizing rules see it.
  TSizingCell SizingCell(int col, int row);
  void DrawCellLines(TCanvas* canvas, const TRect& rect, bool header);

  TAdvMultiColumnDropDown* FDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TFont> FHeaderFont;
  int FGridLineWidth = 1;
  bool FWheel = false;
  bool FConfirmSelection = false;
};

class TAdvMultiColumnDropDown : public AdvDropDown::TCompletingDropDown {
 public:
  explicit TAdvMultiColumnDropDown(TComponent* owner);
  ~TAdvMultiColumnDropDown() override;
  void Assign(TPersistent* source) override;

  // --- Published settings ---
  bool CaseSensitive = false;
  bool DropDownAutoWidth = true;
  int DropDownRowHeight() const { return FDropDownRowHeight; }
  // A height below 1 is refused: the popup's height is counted in whole rows of it.
  void SetDropDownRowHeight(int value);
  TColor LineColor = clSilver;
  TColor FixedLineColor = clBlack;
  bool ColumnSizing = false;
  bool ColumnSizeWithDropDown = true;
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* value) { FColumns->Assign(value); }
  TColor HeaderColor = clWhite;
  TColor HeaderColorTo = static_cast<TColor>(0x808080);
  int HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
  int LookupColumn = 0;
  TColor SelectionTextColor = clBlack;
  TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(TDropDownItems* value) { FItems->Assign(value); }
  void SetItemIndex(int value) override;

  TNotifyEvent OnSelect;
  TGetCellTextEvent OnDropDownGetItemText;
  TDrawCellEvent OnDropDownDrawItem;
  TGetCellPropEvent OnDropDownGetItemProp;  // stored with forms, never fired

  // --- Run-time ---
  // Tab follows Enter in the edit (a flag no form stores).
  bool LookupReturnIsTab = false;
  TAdvColGrid* Grid() const { return FGrid; }
  // The first item whose lookup-column text equals the text exactly; -1 when none.
  int IndexOfText(const String& text) const;
  // Rebuilds the lookup list from the items (after filling Items at run time).
  void RefreshLookup() { UpdateLookupList(); }
  // The string grid calls it when it makes this control its cell editor.
  virtual void PrepareEditing() {}
  String GetEditorText() { return Text(); }
  const std::vector<String>& LookupList() const { return FLookupList; }

  // --- The drop-down sequence ---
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
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void WMKeyDown(TMessage& message) override;
  // Without entries a change still drops whatever follows the caret.
  std::optional<AdvDropDown::TCompletion> CompleteTyped(const String& text, int caret) const override {
    return AdvDropDown::CompleteText(text, caret, FLookupList);
  }
  bool LookupApplies() const override { return LookupColumn >= 0 && FItems->Count() > 0; }
  void TakeTypedItem(WORD& key) override;
  void FollowRestoredText() override;

 private:
  friend class TAdvColGrid;
  void UpdateLookupList();
  void SizeColumnsToDropDown();
  // The lookup-column texts of the items as they are now.
  std::vector<String> ItemTexts() const;
  void NavigateKey(WORD key);
  void GridSelectCell(int col, int row, bool& canSelect);
  void GridSelect();
  void GridKeyDown(WORD& key);

  TAdvColGrid* FGrid = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TDropDownItems> FItems;
  std::unique_ptr<TFont> FHeaderFont;
  int FDropDownRowHeight = 22;
  bool FFilling = false;
  std::vector<String> FLookupList;
  int FDropDownIndex = -1;
  AdvDropDown::TTypeAheadBuffer FTypeAhead;
};

}  // namespace AdvMultiColumnDropDown
