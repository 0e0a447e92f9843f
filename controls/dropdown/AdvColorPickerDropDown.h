// The colour picker: a drop-down edit that shows a swatch of the chosen colour and, in its popup,
// a palette of colour boxes, a hexagonal colour cube or a colour spectrum.
//
// Sources: _Panels (the three selector panels), AdvColorPickerDropDown.cpp (the drop-down and
// its colour items), _Popup (the popup's content by style, choosing, keys and the edit's swatch),
// _List (the named colours in the item selector: choosing, keys and type-ahead).
#pragma once

#include <array>
#include <memory>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/AdvDropDown_ItemSelector.h"
#include "controls/dropdown/DropDownTypeAhead.h"
#include "platform/ui/ExtCtrls.h"

namespace AdvColorPickerDropDown {

// The base of the popup panels; OnMouseRelease follows every release the panel reports.
class TAdvCustomColorSelectorPanel : public TCustomControl {
 public:
  explicit TAdvCustomColorSelectorPanel(TComponent* owner) : TCustomControl(owner) {}
  TNotifyEvent OnMouseRelease;
};

// 127 fixed colours in hexagonal cells, the white one in the middle.
class TAdvColorCubePanel : public TAdvCustomColorSelectorPanel {
 public:
  struct TCell {
    TPoint Center;
    TColor Color = clNone;
  };
  static constexpr int kCellCount = 127;

  explicit TAdvColorCubePanel(TComponent* owner);

  // Sets every cell's colour and centre.
  void InitCells();
  // No hot cell; the panel takes its size.
  void ResetHot();
  TColor SelectedColor() const { return FSelectedColor; }
  // Selects the first cell of the colour (none when no cell has it), without repainting.
  void SetSelectedColor(TColor value);
  bool ShowRGBHint() const { return FShowRGBHint; }
  void SetShowRGBHint(bool value);
  TNotifyEvent OnSelect;

  TPoint CubeSize() const { return FCubeSize; }
  // Cells count from 1; entry 0 is not used.
  const TCell& Cell(int index) const { return FCells[static_cast<size_t>(index)]; }
  int SelectedCell() const { return FSelectedCell; }
  int HotCell() const { return FHotCell; }
  // The first cell whose centre lies within CubeSize.X of the point; -1 for none.
  int CellAt(int x, int y) const;
  void DrawCell(TCanvas* canvas, int index);

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  std::array<TCell, kCellCount + 1> FCells{};
  TPoint FCubeSize{6, 3};
  TColor FSelectedColor = clNone;
  int FSelectedCell = -1;
  int FHotCell = -1;
  bool FShowRGBHint = true;
};

// The spectrum picture: any of its pixels can be taken, and two swatches under it show the
// selected colour and the colour under the pointer.
class TAdvColorSpectrumPanel : public TAdvCustomColorSelectorPanel {
 public:
  // The screen's cursor number of the pointer the picture shows.
  static constexpr int kPointerCursor = 54;

  explicit TAdvColorSpectrumPanel(TComponent* owner);
  ~TAdvColorSpectrumPanel() override;

  void UpdateLayout();
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor value) { FSelectedColor = value; }
  TColor HotColor() const { return FHotColor; }
  TImage* Image() const { return FImage; }
  TRect SelectedSwatch() const { return FSelectedRect; }
  TRect HotSwatch() const { return FHotRect; }
  TNotifyEvent OnSelect;

 protected:
  void Paint() override;

 private:
  void DrawSwatch(TCanvas* canvas, const TRect& rect, TColor color);
  TColor PixelAt(int x, int y);
  void ImageMouseMove(TShiftState shift, int x, int y);
  void ImageMouseDown(TMouseButton button, int x, int y);
  void ImageMouseUp();

  TImage* FImage = nullptr;
  TColor FSelectedColor = clWhite;
  TColor FHotColor = clNone;
  TRect FSelectedRect;
  TRect FHotRect;
};

// How a box joins the boxes above and below it in a column strip.
enum class TItemPos { ipStandAlone, ipTop, ipMiddle, ipBottom };

class TColorBoxItem : public TCollectionItem {
 public:
  explicit TColorBoxItem(TCollection* collection) : TCollectionItem(collection) {}
  void Assign(TPersistent* source) override;
  TColor Color = clNone;
  TItemPos ColorBoxPos = TItemPos::ipStandAlone;
  bool Enabled = true;
  TRect Rect;  // filled by the layout
};

class TColorBoxItems : public TOwnedCollection {
 public:
  explicit TColorBoxItems(TPersistent* owner)
      : TOwnedCollection(owner, TCollectionItemClass::Of<TColorBoxItem>()) {}
  TColorBoxItem* Items(int index) const {
    return static_cast<TColorBoxItem*>(TCollection::Items(index));
  }
  TColorBoxItem* Add() { return static_cast<TColorBoxItem*>(TCollection::Add()); }
};

// The frame colours of the boxes.
class TColorBoxAppearance : public TPersistent {
 public:
  void Assign(TPersistent* source) override;
  TColor BorderColor = static_cast<TColor>(0xC5C5C5);
  TColor OuterBorderColorHot = static_cast<TColor>(0x3694F2);
  TColor InnerBorderColorHot = static_cast<TColor>(0x94E2FF);
  TColor OuterBorderColorSelected = clRed;
  TColor InnerBorderColorSelected = static_cast<TColor>(0x94E2FF);
};

// Colour boxes in rows of Columns, with the 60-colour palette as its default.
class TCustomColorSelector : public TAdvCustomColorSelectorPanel {
 public:
  explicit TCustomColorSelector(TComponent* owner);
  ~TCustomColorSelector() override;

  TColorBoxItems* Items() const { return FItems.get(); }
  TColorBoxAppearance* Appearance() const { return FAppearance.get(); }
  int Columns = 10;
  int SelectedIndex() const { return FSelectedIndex; }
  int HotIndex() const { return FHotIndex; }
  TColor SelectedColor() const { return FSelectedColor; }
  TNotifyEvent OnSelect;

  void SelectIndex(int index);
  void SetHotIndex(int index);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  // PageUp to Down, as the picker hands them on.
  void HandleKey(WORD key, bool editorEnabled, bool popupOpen);
  void SetSelectedColor(TColor color);
  void SetItemColorStyle(int style);
  void LoadDefaultPalette();
  // The first box whose rectangle holds the point; -1 for none.
  int ItemAtPos(int x, int y) const;

  virtual void DrawItem(int index, TCanvas* canvas);
  virtual void GetItemsArea(TRect& rect);
  virtual void GetColorBoxSize(TPoint& size);
  virtual void UpdateLayout();
  virtual void InvalidateItem(int index);
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  bool Selectable(int index) const;
  bool ValidIndex(int index) const { return index >= 0 && index < FItems->Count(); }

  int FSelectedIndex = -1;
  int FHotIndex = -1;
  int FOffsetX = 4;
  int FOffsetY = 4;
  int FGap = 4;
  int FBoxHeight = 12;
  int FBoxWidth = 12;
  std::unique_ptr<TColorBoxAppearance> FAppearance;
  TColor FSelectedColor = clNone;
  std::unique_ptr<TColorBoxItems> FItems;
  int FItemColorStyle = 0;
};

// --- The drop-down -------------------------------------------------------------------------------

enum class TColorValueText { cvtNone, cvtHex, cvtWebName, cvtRGB, cvtHTML };
enum class TColorSelectionStyle { csList, csDiscrete, csColorCube, csSpectrum };

// Paints the edit's colour area instead of the built-in swatch and text.
using TOnDrawSelectedItem = std::function<void(TObject* sender, TCanvas* canvas, TRect rect)>;

// A named colour of the list style.
class TColorItem : public TCollectionItem {
 public:
  explicit TColorItem(TCollection* collection) : TCollectionItem(collection) {}
  void Assign(TPersistent* source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  String Hint;

 private:
  String FCaption;
  TColor FColor = clNone;
};

class TColorItems : public TOwnedCollection {
 public:
  explicit TColorItems(TPersistent* owner)
      : TOwnedCollection(owner, TCollectionItemClass::Of<TColorItem>()) {}
  TColorItem* Items(int index) const { return static_cast<TColorItem*>(TCollection::Items(index)); }
  TColorItem* Add() { return static_cast<TColorItem*>(TCollection::Add()); }
};

class TAdvColorPickerDropDown : public TAdvCustomDropDown {
 public:
  explicit TAdvColorPickerDropDown(TComponent* owner);
  ~TAdvColorPickerDropDown() override;

  // --- Published settings ---
  int Columns = 1;
  TColorItems* Colors() const { return FColors.get(); }
  void SetColors(TColorItems* value) { FColors->Assign(value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  int ColorBoxHeight = 14;
  int ColorBoxWidth = 14;
  AdvDropDown::TItemLayout Layout = AdvDropDown::TItemLayout::ilCaptionRight;
  TColorValueText ColorValueText = TColorValueText::cvtNone;
  TColorSelectionStyle ColorSelectionStyle() const { return FStyle; }
  void SetColorSelectionStyle(TColorSelectionStyle value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool value);
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* value) { FItemAppearance->Assign(value); }
  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedColor;
  // Hands the list style's selector the drawing of each item.
  AdvDropDown::TDrawItemEvent OnDrawColor;

  // --- Run-time ---
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor value);
  // Appends the sixteen named colours from "Black" to "White".
  void AddDefaultColors();
  virtual String GetColorValueText();
  TAdvColorCubePanel* CubePanel() const { return FCube; }
  TAdvColorSpectrumPanel* SpectrumPanel() const { return FSpectrum; }
  TCustomColorSelector* DiscreteSelector() const { return FDiscrete; }
  TAdvCustomItemSelector* ListSelector() const { return FList; }
  const String& TypeAheadBuffer() const { return FTypeAhead.Buffer(); }

  // --- The drop-down sequence ---
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void PlaceDropDownControl() override;
  void SizeDropDown() override;
  void HideDropDown(bool cancelled) override;
  void DropDownFormDestroyed(TObject* sender) override;
  void SelectNextItem() override;
  void SelectPreviousItem() override;
  void DrawFocusedValue() override;
  void SetSelectionStyle(int style) override;
  void SetComponentStyle(TStylePreset preset) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void WMKeyDown(TMessage& message) override;
  void WMChar(TMessage& message) override;

 private:
  // Makes the current style's content control and hands it to the popup.
  void PrepareContent();
  // The steps an opening takes for the style after its content is made.
  void ShowStyleContent();
  void SizeToContent();
  // A colour picked in a panel: the colour, no item, then one OnSelect.
  void PanelPicked(TColor color, bool close);
  void DrawSelectedColor(TCanvas* canvas);
  // --- The list style (_List) ---
  // Gives the selector the colour items and the settings, bound to the list-select handler.
  void SetupListSelector();
  void BindDrawColor();
  // The selector's width and height from its panel where the popup's are not set.
  void SizeListSelector();
  void ListKeyDown(WORD key, bool enterHandled);
  void ListWheel(bool next);
  // The selector gets the colour items again when their number changed since it had them.
  void SyncListSelector();
  // Selects the item in the open selector without closing the popup.
  void MoveListSelection(int target);

  std::unique_ptr<TColorItems> FColors;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TAdvCustomItemSelector* FList = nullptr;
  TAdvColorCubePanel* FCube = nullptr;
  TAdvColorSpectrumPanel* FSpectrum = nullptr;
  TCustomColorSelector* FDiscrete = nullptr;
  TColorSelectionStyle FStyle = TColorSelectionStyle::csList;
  TColor FSelectedColor = clNone;
  int FItemIndex = -1;
  bool FShowText = true;
  bool FKeyboard = false;
  int FDropDownIndex = -1;
  TColor FColorAtDropDown = clNone;
  AdvDropDown::TPickerTypeAhead FTypeAhead;
};

}  // namespace AdvColorPickerDropDown
