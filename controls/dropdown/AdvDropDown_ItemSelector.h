// The item selector: the scrolling grid of items (a mini-HTML caption with a picture, an
// image-list image or a colour box) that the picker drop-downs put into their popups.
//
// TAdvCustomItemSelector is the scrolling container that holds the items and settings;
// TCustomItemSelector is the panel inside it that lays the items out in rows of Columns items,
// paints them with their hot and selected looks and selects with the mouse. The pickers drive
// the keyboard through the container's Select*/Hot* operations, which keep the item in view.
#pragma once

#include <functional>
#include <memory>

#include "controls/dropdown/AdvDropDown.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Collection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

class TAdvCustomItemSelector;
class TCustomItemSelector;

namespace AdvDropDown {
enum class TSelectorType { stImage, stColor };
// The unit's own drawing event (the platform's list boxes have one of that name too).
using TDrawItemEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TRect rect, int index)>;
using TItemSizeEvent = std::function<void(TObject* sender, TSize& size)>;
}  // namespace AdvDropDown

// One item. Caption, Color and ImageIndex writes that change the value report the change to the
// collection (which relays out); Image, Hint and Enabled do not.
class TSelectorItem : public TCollectionItem {
 public:
  explicit TSelectorItem(TCollection* collection);
  ~TSelectorItem() override;
  // From another selector item; anything else raises EConvertError.
  void Assign(TPersistent* source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* value) { FImage->Assign(value); }
  String Hint;
  // A disabled item can be neither hot nor selected.
  bool Enabled = true;
  // Panel coordinates, written by the layout; (-1, -1, -1, -1) before the first one.
  TRect ItemRect{-1, -1, -1, -1};

 private:
  String FCaption;
  TColor FColor = clNone;
  int FImageIndex = -1;
  std::unique_ptr<TPicture> FImage;
};

class TSelectorItems : public TOwnedCollection {
 public:
  explicit TSelectorItems(TAdvCustomItemSelector* owner);
  // The change is reported once the item is whole (an item joins while it is being made).
  TSelectorItem* Add();
  TSelectorItem* Items(int index) const {
    return static_cast<TSelectorItem*>(TCollection::Items(index));
  }
  TNotifyEvent OnItemChange;

 protected:
  void Update(TCollectionItem* item) override;
};

// The item looks; the twelve colours of a selection style come as a preset (styles 1 to 3).
class TItemAppearance : public TPersistent {
 public:
  explicit TItemAppearance(TAdvCustomItemSelector* owner);
  ~TItemAppearance() override;
  // From another item appearance: the twelve colours, the font, the source's selection style
  // (a differing style replaces the twelve colours with its preset), then the four text and
  // hot/selected border colours. Anything else raises EConvertError.
  void Assign(TPersistent* source) override;

  TColor BorderColor = static_cast<TColor>(0x8DD7D3);
  TColor BorderColorTop = static_cast<TColor>(0xF4FEFF);
  TColor BorderColorBottom = static_cast<TColor>(0xCAF8FF);
  TColor BorderColorHot = clNone;
  TColor BorderColorSelected = clNone;
  TColor ColorHot = static_cast<TColor>(0xD7FFFD);
  TColor ColorHotTo = static_cast<TColor>(0x58D4FC);
  TColor ColorHotText = clBlack;
  TColor ColorMirrorHot = static_cast<TColor>(0x58D4FC);
  TColor ColorMirrorHotTo = static_cast<TColor>(0xB3F1FC);
  TColor ColorSelected = static_cast<TColor>(0xA6FFFB);
  TColor ColorSelectedTo = static_cast<TColor>(0x04B9F4);
  TColor ColorMirrorSelected = static_cast<TColor>(0x15C1FB);
  TColor ColorMirrorSelectedTo = static_cast<TColor>(0x68E3F9);
  TColor ColorSelectedText = clBlack;
  TColor EdgeColor = static_cast<TColor>(0xC3D9DF);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  int SelectionStyle() const { return FSelectionStyle; }
  // A different value is stored; 1, 2 and 3 also overwrite the twelve preset colours.
  void SetSelectionStyle(int value);
  TNotifyEvent OnChange;

 protected:
  TPersistent* GetOwner() override;

 private:
  TAdvCustomItemSelector* FOwner;
  std::unique_ptr<TFont> FFont;
  int FSelectionStyle = 1;
};

// The panel inside the container: lays the items out, paints them and selects with the mouse.
class TCustomItemSelector : public TCustomControl {
 public:
  // Raises Exception "Invalid parent" unless the owner is a TAdvCustomItemSelector.
  explicit TCustomItemSelector(TComponent* owner);

  int ItemIndex() const { return FItemIndex; }
  int HotIndex() const { return FHotIndex; }
  int MarginX = 2;
  int MarginY = 2;
  int ItemPaddingX = 4;
  int ItemPaddingY = 4;
  int CaptionSpacing = 4;
  TAdvCustomItemSelector* OwnerSelector() const { return FOwnerSelector; }
  TNotifyEvent OnSelectItem;

  // Selects an enabled item (drawing it at once and firing OnSelectItem, even when it was
  // already selected); -1 leaves no item selected; a disabled item changes nothing.
  void SelectItem(int index);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SetHotItem(int index);
  void HotNext();
  void HotPrevious();
  // The first item, in collection order, whose rectangle holds the point; -1 for none.
  int ItemAtPos(int x, int y);
  // (-1, -1, -1, -1) for an index out of range.
  TRect ItemRect(int index);
  // Selects the first item whose plain, trimmed, upper-cased caption starts with the text.
  bool SelectByText(const String& text);

  virtual void DrawItem(int index, TCanvas* canvas);
  virtual void GetItemsRect(TRect& rect);
  virtual void GetItemSize(TSize& size);
  virtual void InvalidateItem(int index);
  virtual void UpdateLayout();
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  int ItemCount() const;
  TSelectorItem* Item(int index) const;
  bool IsEnabledItem(int index) const;
  TSize ContentSize(TSelectorItem* item) const;

  int FItemIndex = -1;
  int FHotIndex = -1;
  TAdvCustomItemSelector* FOwnerSelector = nullptr;
};

// The scrolling container the pickers place in their popups.
class TAdvCustomItemSelector : public TScrollingWinControl {
 public:
  explicit TAdvCustomItemSelector(TComponent* owner);
  ~TAdvCustomItemSelector() override;

  int Columns() const { return FColumns; }
  // Values below 1 are ignored.
  void SetColumns(int value);
  TSelectorItems* Items() const { return FItems.get(); }
  void SetItems(TSelectorItems* value) { FItems->Assign(value); }
  int ItemIndex() const;
  void SetItemIndex(int value);
  AdvDropDown::TSelectorType SelectorType() const { return FSelectorType; }
  void SetSelectorType(AdvDropDown::TSelectorType value);
  // Only stored: the pickers relayout themselves.
  AdvDropDown::TItemLayout ItemLayout = AdvDropDown::TItemLayout::ilCaptionRight;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* value) { FItemAppearance->Assign(value); }
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int value);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int value);
  TCustomItemSelector* ItemPanel() const { return FItemPanel; }

  TNotifyEvent OnItemSelect;
  AdvDropDown::TDrawItemEvent OnDrawItem;
  AdvDropDown::TItemSizeEvent OnItemSize;

  void UpdateLayout();
  // The panel's operation, then the item scrolled into view.
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool SelectByText(const String& text);
  int HotIndex() const;
  // The panel's size; 100 x 50 without a panel.
  TSize GetPanelSize() const;
  // Whole rows that fit the height (less 20 under a horizontal scroll bar) times Columns; 0
  // without items or while item 0 has no height.
  int ItemsPerPage();
  // Scrolls vertically so that the item, extended by the scroll bar's Margin, is in view.
  void ScrollInView(int index);
  void Dispatch(TMessage& message) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ItemsChanged(TObject* sender);

  std::unique_ptr<TSelectorItems> FItems;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TCustomItemSelector* FItemPanel = nullptr;
  int FColumns = 1;
  AdvDropDown::TSelectorType FSelectorType = AdvDropDown::TSelectorType::stImage;
  TCustomImageList* FImages = nullptr;
  int FColorBoxHeight = 14;
  int FColorBoxWidth = 14;
};
