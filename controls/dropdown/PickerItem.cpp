// The picker drop-downs' common item and its loading into the item selector (see the header).
#include "controls/dropdown/PickerItem.h"

namespace AdvDropDown {

// The picture exists from here until the item goes, so SetImage and AssignPickerItem copy into it
// without a null test.
TPickerItem::TPickerItem(TCollection* collection)
    : TCollectionItem(collection), FImage(std::make_unique<TPicture>()) {}

TPickerItem::~TPickerItem() = default;

// Caption and index are written past their setters, so no Changed(false) goes out for them. The
// picture is assigned into this item's own object; the pointer is not shared.
void TPickerItem::AssignPickerItem(const TPickerItem& other) {
  FCaption = other.FCaption;
  FImageIndex = other.FImageIndex;
  FImage->Assign(other.FImage.get());
  Enabled = other.Enabled;
}

void TPickerItem::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  Changed(false);
}

void TPickerItem::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  Changed(false);
}

// The selector belongs to the owner component, which frees it; the caller must not. The height of
// 150 is only a starting size.
TAdvCustomItemSelector* NewPickerSelector(TComponent* owner, TWinControl* form,
                                          TSelectorType type) {
  auto* selector = new TAdvCustomItemSelector(owner);
  selector->SetParent(form);
  selector->SetSelectorType(type);
  selector->SetBounds(0, 0, selector->Width(), 150);
  return selector;
}

void LoadSelector(TAdvCustomItemSelector* selector, const TPickerSelectorLook& look, int count,
                  int itemIndex, const std::function<void(int index, TSelectorItem* item)>& fill) {
  selector->OnItemSelect = nullptr;
  selector->SetColumns(look.Columns);
  selector->SetImages(look.Images);
  selector->ItemLayout = look.Layout;
  selector->SetColor(look.Color);
  selector->SetItemAppearance(look.Appearance);
  TSelectorItems* shown = selector->Items();
  // The items are replaced as one update, and the layout is brought up to date before the index is
  // set, since itemIndex counts in the new list. A count of 0 leaves the list empty.
  shown->BeginUpdate();
  shown->Clear();
  for (int i = 0; i < count; ++i) fill(i, shown->Add());
  shown->EndUpdate();
  selector->UpdateLayout();
  selector->SetItemIndex(itemIndex);
}

void LoadPickerSelector(TAdvCustomItemSelector* selector, const TPickerSelectorLook& look,
                        const TCollection* items, int itemIndex,
                        const std::function<void(int index, TSelectorItem* item)>& more) {
  LoadSelector(selector, look, items->Count(), itemIndex, [&](int i, TSelectorItem* item) {
    // The cast is unchecked: the collection may hold nothing but TPickerItem descendants.
    const auto* source = static_cast<const TPickerItem*>(items->Items(i));
    item->SetCaption(source->Caption());
    item->SetImage(source->Image());
    item->SetImageIndex(source->ImageIndex());
    // Runs last, so it can override the caption, picture or index set above.
    if (more) more(i, item);
  });
}

}  // namespace AdvDropDown
