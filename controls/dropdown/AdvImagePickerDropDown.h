// The image picker: a drop-down whose edit shows the chosen image, centred, and whose popup
// offers the image items in the item selector.
#pragma once

#include <functional>
#include <memory>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/AdvDropDown_ItemSelector.h"
#include "controls/dropdown/DropDownTypeAhead.h"
#include "controls/dropdown/PickerItem.h"

namespace AdvImagePickerDropDown {

// Paints the edit area instead of the selected image.
using AdvDropDown::TOnDrawSelectedItem;

// When it holds a picture (Image), the picture is shown instead of the image list's image.
class TImageItem : public AdvDropDown::TPickerItem {
 public:
  explicit TImageItem(TCollection* collection) : TPickerItem(collection) {}
  void Assign(TPersistent* source) override;

  String Hint;
};

class TImageItems : public TOwnedCollection {
 public:
  explicit TImageItems(TPersistent* owner)
      : TOwnedCollection(owner, TCollectionItemClass::Of<TImageItem>()) {}
  TImageItem* Items(int index) const { return static_cast<TImageItem*>(TCollection::Items(index)); }
  TImageItem* Add() { return static_cast<TImageItem*>(TCollection::Add()); }
};

class TAdvImagePickerDropDown : public TAdvCustomDropDown {
 public:
  explicit TAdvImagePickerDropDown(TComponent* owner);
  ~TAdvImagePickerDropDown() override;

  // --- Published settings ---
  int Columns = 1;
  TImageItems* Items() const { return FItems.get(); }
  void SetItems(TImageItems* value) { FItems->Assign(value); }
  int ItemIndex() const { return FItemIndex; }
  // A new value below Items.Count (negative ones too) repaints, then fires OnChange and OnSelect.
  void SetItemIndex(int value);
  AdvDropDown::TItemLayout Layout = AdvDropDown::TItemLayout::ilCaptionRight;
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* value) { FItemAppearance->Assign(value); }
  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedImage;
  AdvDropDown::TDrawItemEvent OnDrawItem;

  // --- Run-time ---
  // One item per image of Images, with its image index and no caption.
  void AddImagesFromList();
  // -1 without a selected item.
  int GetSelectedImageIndex() const;
  // Selects the first item with the image index, or none.
  void SelectImageIndex(int imageIndex);
  TAdvCustomItemSelector* Selector() const { return FSelector; }
  const String& TypeAheadBuffer() const { return FTypeAhead.Buffer(); }

  // --- The drop-down sequence ---
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void SizeDropDown() override;
  void HideDropDown(bool cancelled) override;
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
  void SetupSelector();
  void DrawSelectedImage(TCanvas* canvas);
  void MoveSelection(int target);
  void KeyboardStep(const std::function<void()>& step);

  std::unique_ptr<TImageItems> FItems;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TAdvCustomItemSelector* FSelector = nullptr;
  int FItemIndex = -1;
  bool FKeyboard = false;
  AdvDropDown::TPickerTypeAhead FTypeAhead;
  int FDropDownIndex = -1;
};

}  // namespace AdvImagePickerDropDown
