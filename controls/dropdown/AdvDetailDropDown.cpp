// TAdvDetailDropDown: its detail items, the selected item, the popup's item selector and how a
// detail item is drawn in it.
#include "controls/dropdown/AdvDetailDropDown.h"

#include "controls/dropdown/ItemAppearanceStyle.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinApi.h"

namespace AdvDetailDropDown {

// --- Items ---------------------------------------------------------------------------------------

void TDetailItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TDetailItem*>(source);
  // A null source or one of another class fails the cast and is left to the base class.
  if (!other) return TCollectionItem::Assign(source);
  AssignPickerItem(*other);
  Notes = other->Notes;
  Tag = other->Tag;
  // Only the pointer is copied, so both items then refer to the same object.
  ItemObject = other->ItemObject;
}

// A linear scan from the front: with the caption "Red" at 1 and 3, text looked up by TakeTypedItem
// or FollowRestoredText selects item 1.
int TDetailItems::IndexOfCaption(const String& text) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Caption() == text) return i;
  return -1;
}

// --- The drop-down -------------------------------------------------------------------------------

TAdvDetailDropDown::TAdvDetailDropDown(TComponent* owner)
    : TCompletingDropDown(owner),
      FItems(std::make_unique<TDetailItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(nullptr)),
      FCaptionFont(std::make_unique<TFont>()),
      FNotesFont(std::make_unique<TFont>()) {
  FCaptionFont->Assign(Font());
  FNotesFont->Assign(Font());
  SetEditorEnabled(true);
  SetDropDownEnabled(true);
  // The base made its popup before this class existed; the selector comes with it.
  if (!IsDesigning()) CreateDropDownForm();
}

TAdvDetailDropDown::~TAdvDetailDropDown() {
  Destroying();
  // reset() clears the pointer before it deletes the items, so a SetItemIndex or
  // CreateDropDownForm call made meanwhile finds no items and returns.
  FItems.reset();
}

void TAdvDetailDropDown::Notification(TComponent* component, TOperation operation) {
  TAdvCustomDropDown::Notification(component, operation);
  // Forgetting the destroyed selector keeps the FSelector tests valid and lets CreateDropDownForm
  // build a new one.
  if (operation == opRemove && component == FSelector) FSelector = nullptr;
}

// Without items the edit is left alone as typed.
std::optional<AdvDropDown::TCompletion> TAdvDetailDropDown::CompleteTyped(const String& text,
                                                                          int caret) const {
  const std::vector<String> captions = Captions();
  if (captions.empty()) return std::nullopt;
  return AdvDropDown::CompleteText(text, caret, captions);
}

std::vector<String> TAdvDetailDropDown::Captions() const {
  std::vector<String> captions;
  captions.reserve(static_cast<size_t>(FItems->Count()));
  for (int i = 0; i < FItems->Count(); ++i) captions.push_back(FItems->Items(i)->Caption());
  return captions;
}

void TAdvDetailDropDown::ShowCaption(int index) {
  // The old flag is put back instead of false, so a call made while an outer step is writing does
  // not end that step's protection early.
  const bool writing = FWriting;
  FWriting = true;
  SetText(FItems->Items(index)->Caption());
  SetSel(0, static_cast<int>(Text().size()));
  FWriting = writing;
}

void TAdvDetailDropDown::SetItemIndex(int value) {
  if (!FItems) return;
  // Going back to no item empties the text without firing OnSelect. If the index is already -1,
  // the next test returns instead and typed text stays.
  if (value == -1 && FItemIndex != -1) {
    const bool writing = FWriting;
    FWriting = true;
    SetText(String());
    FWriting = writing;
    FItemIndex = -1;
    return;
  }
  // Choosing the current item again neither rewrites the text nor fires OnSelect; SelectorSelected
  // relies on its own ShowCaption call for that case.
  if (value == FItemIndex || value < 0 || value >= FItems->Count()) return;
  FItemIndex = value;
  ShowCaption(value);
  Invalidate();
  if (FSelector) FSelector->Invalidate();
  // Fired last, so the handler already sees the new index and caption.
  if (OnSelect) OnSelect(this);
}

// --- The popup -----------------------------------------------------------------------------------

void TAdvDetailDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  TDropDownForm* form = DropDownForm();
  if (!form || !FItems) return;
  // The selector is built once. A later call keeps it and its handlers, and renews only the
  // colour, the layout and its place as the popup's content.
  if (!FSelector) {
    FSelector = AdvDropDown::NewPickerSelector(this, form);
    FSelector->SetDoubleBuffered(true);
    FSelector->OnDrawItem = [this](TObject*, TCanvas* canvas, TRect rect, int index) {
      DrawDetailItem(canvas, rect, index);
    };
    FSelector->OnItemSize = [this](TObject*, TSize& size) { GetDetailItemSize(size); };
    FSelector->OnResize = [this](TObject*) {
      if (FSelector) FSelector->UpdateLayout();
    };
    FSelector->UpdateLayout();
  }
  FSelector->SetColor(DropDownColor());
  FSelector->UpdateLayout();
  SetDropDownControl(FSelector);
}

void TAdvDetailDropDown::SetupSelector() {
  if (!FSelector) return;
  AdvDropDown::LoadPickerSelector(
      FSelector, {1, Images(), Layout, DropDownColor(), FItemAppearance.get()}, FItems.get(),
      FItemIndex);
  // Attached after loading, so on the first load a selection made by the loading cannot reach
  // SelectorSelected and close the popup.
  FSelector->OnItemSelect = [this](TObject*) { SelectorSelected(); };
}

void TAdvDetailDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  // Reloading at each opening brings in items added, removed or changed since the last one.
  SetupSelector();
  // Kept for a cancel: opened on item 2 and moved by the arrow keys to 5, Esc makes HideDropDown
  // select 2 again.
  FDropDownIndex = FItemIndex;
}

void TAdvDetailDropDown::SizeDropDown() {
  if (FSelector) {
    // An aligned control takes its size from its parent, so the alignment must go before a width
    // or height can hold.
    FSelector->SetAlign(alNone);
    // A setting of 0 or less means no fixed size: under an edit 150 wide the selector becomes 150
    // by 100.
    if (DropDownWidth() <= 0) FSelector->SetWidth(Width());
    if (DropDownHeight() <= 0) FSelector->SetHeight(100);
  }
  TAdvCustomDropDown::SizeDropDown();
}

void TAdvDetailDropDown::ShowDropDown() {
  TAdvCustomDropDown::ShowDropDown();
  // The base step may end without an open popup, and focusing a window that cannot take the focus
  // raises an exception, hence both tests.
  if (FSelector && DroppedDown() && FSelector->CanFocus()) FSelector->SetFocus();
}

void TAdvDetailDropDown::DropDownSizing(TObject* sender) {
  TAdvCustomDropDown::DropDownSizing(sender);
  if (FSelector) FSelector->UpdateLayout();
}

void TAdvDetailDropDown::GetDetailItemSize(TSize& size) {
  // Takes the set width, else the popup's, else the edit's, and subtracts scroll bar, borders and
  // margin. With a width of 200, a 17-pixel scroll bar and 1-pixel borders, an item is 200 - 17 -
  // 2 - 4 = 177 wide.
  int width = DropDownWidth();
  if (width <= 0) width = DropDownForm() ? DropDownForm()->Width() : Width();
  if (FSelector && FSelector->VertScrollBar()->IsScrollBarVisible())
    width -= GetSystemMetrics(SM_CXVSCROLL);
  width -= 2 * GetSystemMetrics(SM_CXBORDER) + 4;
  size = {width, ItemHeight};
}

void TAdvDetailDropDown::HideDropDown(bool cancelled) {
  // Esc in the closed edit cancels nothing: the item of an earlier opening stays put.
  const bool open = DropDownForm() && DropDownForm()->Visible();
  // The form's visibility had to be read before this call, which closes the popup.
  TAdvCustomDropDown::HideDropDown(cancelled);
  // A cancel gives back the item of the opening, also when that was none: an item the keys
  // moved to in the cancelled popup must not stay chosen.
  if (cancelled && open && FSelector) SetItemIndex(FDropDownIndex);
}

void TAdvDetailDropDown::SelectorSelected() {
  const int index = FSelector->ItemIndex();
  SetItemIndex(index);
  // SetItemIndex ignores an unchanged index, so picking the current item after typing over its
  // caption needs this to restore the text.
  if (index >= 0 && index < FItems->Count()) ShowCaption(index);
  // MoveSelection and the key handlers set FKeyboard around their changes, so browsing by key
  // leaves the popup open, while a mouse pick closes it as accepted.
  if (!FKeyboard) HideDropDown(false);
}

// --- Drawing an item -----------------------------------------------------------------------------

void TAdvDetailDropDown::DrawDetailItem(TCanvas* canvas, TRect rect, int index) {
  if (!canvas) return;
  // The handler replaces the whole drawing and runs before the index is checked.
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, canvas, rect);
    return;
  }
  if (index < 0 || index >= FItems->Count()) return;
  TDetailItem* item = FItems->Items(index);
  TRect r = rect;
  const bool noCaption = item->Caption().empty();
  TGraphic* picture = item->Image()->Graphic();
  const bool hasPicture = picture && !picture->Empty();
  TCustomImageList* images = Images();
  // The item's own picture takes precedence; the image list serves only items without one.
  if (!hasPicture && images && item->ImageIndex() >= 0) {
    // Without a caption the image is centred: 16 pixels in a 100-pixel item start at 42, otherwise
    // at 2.
    const int x = noCaption ? r.Left + (r.Width() - images->Width()) / 2 : r.Left + 2;
    images->Draw(canvas, x, r.Top + (r.Height() - images->Height()) / 2, item->ImageIndex(), true);
    r.Left += images->Width() + 4;
  } else if (hasPicture) {
    const int x = noCaption ? r.Left + (r.Width() - picture->Width()) / 2 : r.Left + 2;
    const int y = r.Top + (r.Height() - picture->Height()) / 2;
    // A bitmap leaves out its own background colour; the program's bitmap is not changed for it.
    auto* bitmap = dynamic_cast<TBitmap*>(picture);
    if (bitmap && bitmap->AlphaFormat() == afIgnored)
      TransparentBlt(canvas->Handle(), x, y, bitmap->Width(), bitmap->Height(),
                     bitmap->Canvas()->Handle(), 0, 0, bitmap->Width(), bitmap->Height(),
                     ColorToRGB(bitmap->TransparentColor()));
    else
      canvas->Draw(x, y, picture);
    r.Left += picture->Width() + 4;
  }

  // The hot colour, or the selected one, which wins.
  const int hot = FSelector ? FSelector->HotIndex() : -1;
  // Assign copies the font into the canvas, so the colour changes leave the caption and notes
  // fonts untouched.
  auto textColor = [&](TFont* font) {
    canvas->Font()->Assign(font);
    if (index == hot) canvas->Font()->SetColor(FItemAppearance->ColorHotText);
    if (index == FItemIndex) canvas->Font()->SetColor(FItemAppearance->ColorSelectedText);
  };
  textColor(FCaptionFont.get());
  canvas->Brush()->SetStyle(bsClear);
  r.Left += 4;
  r.Top += 2;
  r.Right -= 4;
  DrawText(canvas->Handle(), item->Caption(), r, DT_END_ELLIPSIS);
  if (item->Notes.empty()) return;
  // The line height must be measured while the caption font is still selected; the notes font may
  // differ in size.
  r.Top += canvas->TextHeight(u"gh");
  textColor(FNotesFont.get());
  THtmlRenderOptions options;
  options.Images = images;
  THtmlRenderResult result;
  RenderHtmlText(canvas, item->Notes, r, options, result);
}

// --- Styles --------------------------------------------------------------------------------------

void TAdvDetailDropDown::SetSelectionStyle(int style) {
  TAdvCustomDropDown::SetSelectionStyle(style);
  if (FSelector) FSelector->ItemAppearance()->SetSelectionStyle(style);
}

void TAdvDetailDropDown::SetComponentStyle(TStylePreset preset) {
  TAdvCustomDropDown::SetComponentStyle(preset);
  // SetupSelector passes this appearance to the selector at the next opening.
  AdvDropDown::SetItemAppearanceStyle(FItemAppearance.get(), preset);
}

}  // namespace AdvDetailDropDown
