// What the picker drop-downs that list their items in the item selector have in common: an item
// with a caption, an image of the drop-down's image list or a picture of its own (which wins), and
// the loading of such items into the selector.
#pragma once

#include <functional>
#include <memory>

#include "controls/dropdown/AdvDropDown_ItemSelector.h"

namespace AdvDropDown {

// Paints instead of the picker's own drawing of an item (the rectangle it has to fill).
using TOnDrawSelectedItem = std::function<void(TObject* sender, TCanvas* canvas, TRect rect)>;

class TPickerItem : public TCollectionItem {
 public:
  ~TPickerItem() override;

  const String& Caption() const { return FCaption; }
  // A different caption or image index is reported to the collection.
  void SetCaption(const String& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* value) { FImage->Assign(value); }
  bool Enabled = true;

 protected:
  explicit TPickerItem(TCollection* collection);
  // The caption, image index, picture and enabled flag of another item.
  void AssignPickerItem(const TPickerItem& other);

 private:
  String FCaption;
  int FImageIndex = -1;
  std::unique_ptr<TPicture> FImage;
};

// The selector the picker puts into its popup: an image (or colour) selector on the popup form.
TAdvCustomItemSelector* NewPickerSelector(TComponent* owner, TWinControl* form,
                                          TSelectorType type = TSelectorType::stImage);

// The picker's looks that its selector takes over before every opening.
struct TPickerSelectorLook {
  int Columns = 1;
  TCustomImageList* Images = nullptr;
  TItemLayout Layout = TItemLayout::ilCaptionRight;
  TColor Color = clWindow;
  TItemAppearance* Appearance = nullptr;
};

// Gives the selector the looks and count items, each filled by fill, and selects itemIndex. The
// selection handler is taken off first, so that loading chooses nothing; the caller hooks its own
// on again.
void LoadSelector(TAdvCustomItemSelector* selector, const TPickerSelectorLook& look, int count,
                  int itemIndex, const std::function<void(int index, TSelectorItem* item)>& fill);

// LoadSelector with one selector item per picker item: caption, picture, image index, then
// whatever `more` adds.
void LoadPickerSelector(TAdvCustomItemSelector* selector, const TPickerSelectorLook& look,
                        const TCollection* items, int itemIndex,
                        const std::function<void(int index, TSelectorItem* item)>& more = {});

}  // namespace AdvDropDown
