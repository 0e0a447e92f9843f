// The picker drop-downs' common item and its loading into the item selector (see the header).
#include "controls/dropdown/PickerItem.h"

namespace AdvDropDown {

TPickerItem::TPickerItem(TCollection* collection)
    : TCollectionItem(collection), FImage(std::make_unique<TPicture>()) {}

TPickerItem::~TPickerItem() = default;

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

TAdvCustomItemSelector* NewPickerSelector(TComponent* owner, TWinControl* form) {
  auto* selector = new TAdvCustomItemSelector(owner);
  selector->SetParent(form);
  selector->SetSelectorType(TSelectorType::stImage);
  selector->SetBounds(0, 0, selector->Width(), 150);
  return selector;
}

void LoadPickerSelector(TAdvCustomItemSelector* selector, const TPickerSelectorLook& look,
                        const TCollection* items, int itemIndex,
                        const std::function<void(int index, TSelectorItem* item)>& more) {
  selector->OnItemSelect = nullptr;
  selector->SetColumns(look.Columns);
  selector->SetImages(look.Images);
  selector->ItemLayout = look.Layout;
  selector->SetColor(look.Color);
  selector->SetItemAppearance(look.Appearance);
  TSelectorItems* shown = selector->Items();
  shown->BeginUpdate();
  shown->Clear();
  for (int i = 0; i < items->Count(); ++i) {
    const auto* source = static_cast<const TPickerItem*>(items->Items(i));
    TSelectorItem* item = shown->Add();
    item->SetCaption(source->Caption());
    item->SetImage(source->Image());
    item->SetImageIndex(source->ImageIndex());
    if (more) more(i, item);
  }
  shown->EndUpdate();
  selector->UpdateLayout();
  selector->SetItemIndex(itemIndex);
}

}  // namespace AdvDropDown
