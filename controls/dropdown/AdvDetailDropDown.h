// The detail drop-down: an edit that completes from the captions of its detail items, and a
// popup that lists them with a picture, a caption and mini-HTML notes under it.
//
// Sources: AdvDetailDropDown.cpp (items, the value, the popup and drawing an item),
// _Input.cpp (keys, wheel, completion while typing and the popup's type-ahead).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/DropDownTypedCompletion.h"
#include "controls/dropdown/AdvDropDown_ItemSelector.h"
#include "controls/dropdown/DropDownTypeAhead.h"
#include "controls/dropdown/PickerItem.h"

namespace AdvDetailDropDown {

// Paints a popup item instead of the built-in picture, caption and notes.
using AdvDropDown::TOnDrawSelectedItem;

class TDetailItem : public AdvDropDown::TPickerItem {
 public:
  explicit TDetailItem(TCollection* collection) : TPickerItem(collection) {}
  void Assign(TPersistent* source) override;

  String Notes;
  int Tag = 0;
  TObject* ItemObject = nullptr;  // not owned
};

class TDetailItems : public TOwnedCollection {
 public:
  explicit TDetailItems(TPersistent* owner)
      : TOwnedCollection(owner, TCollectionItemClass::Of<TDetailItem>()) {}
  TDetailItem* Items(int index) const {
    return static_cast<TDetailItem*>(TCollection::Items(index));
  }
  TDetailItem* Add() { return static_cast<TDetailItem*>(TCollection::Add()); }
  // The first item whose caption is the text exactly; -1 when none.
  int IndexOfCaption(const String& text) const;
};

class TAdvDetailDropDown : public AdvDropDown::TCompletingDropDown {
 public:
  explicit TAdvDetailDropDown(TComponent* owner);
  ~TAdvDetailDropDown() override;

  // --- Published settings ---
  TDetailItems* Items() const { return FItems.get(); }
  void SetItems(TDetailItems* value) { FItems->Assign(value); }
  // An item's index shows its caption, selected whole, and fires OnSelect; -1 empties the text.
  void SetItemIndex(int value) override;
  int ItemHeight = 22;
  AdvDropDown::TItemLayout Layout = AdvDropDown::TItemLayout::ilCaptionRight;
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* value) { FItemAppearance->Assign(value); }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* value) { FCaptionFont->Assign(value); }
  TFont* NotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* value) { FNotesFont->Assign(value); }
  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedImage;

  // --- Run-time ---
  TAdvCustomItemSelector* Selector() const { return FSelector; }
  const String& TypeAheadBuffer() const { return FTypeAhead.Buffer(); }
  // Draws item index of the popup in rect (the selector's item drawing).
  void DrawDetailItem(TCanvas* canvas, TRect rect, int index);

  // --- The drop-down sequence ---
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void ShowDropDown() override;
  void SizeDropDown() override;
  void HideDropDown(bool cancelled) override;
  void DropDownSizing(TObject* sender) override;
  void SelectNextItem() override;
  void SelectPreviousItem() override;
  void ControlKeyPress(TObject* sender, char16_t& key) override;
  void SetSelectionStyle(int style) override;
  void SetComponentStyle(TStylePreset preset) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void WMKeyDown(TMessage& message) override;
  std::optional<AdvDropDown::TCompletion> CompleteTyped(const String& text, int caret) const override;
  bool LookupApplies() const override;
  void TakeTypedItem(WORD& key) override;
  void FollowRestoredText() override;

 private:
  void SetupSelector();
  void GetDetailItemSize(TSize& size);
  void SelectorSelected();
  // Selects the item in the open selector (the edit and OnSelect follow) and keeps it in view.
  void MoveSelection(int target);
  void FirstItem();
  void LastItem();
  void NextItem();
  void PreviousItem();
  std::vector<String> Captions() const;
  void ShowCaption(int index);

  std::unique_ptr<TDetailItems> FItems;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TFont> FNotesFont;
  TAdvCustomItemSelector* FSelector = nullptr;
  bool FKeyboard = false;
  AdvDropDown::TPickerTypeAhead FTypeAhead;
  int FDropDownIndex = -1;
};

}  // namespace AdvDetailDropDown
