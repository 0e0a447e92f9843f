// TAdvDBLookupComboBox: construction, properties, the column items, the window and its geometry,
// colours and focus.
#include "controls/edit/AdvDBLookupComboBox.h"

#include <algorithm>

#include "controls/edit/AdvDBLookupComboBox_Links.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

using namespace AdvDBLookupComboBox;

// --- TDBColumnItem -------------------------------------------------------------------------------

TDBColumnItem::TDBColumnItem(TCollection* collection)
    : TCollectionItem(collection),
      FFont(std::make_unique<TFont>()),
      FTitleFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Tahoma");
  FTitleFont->SetName(u"Tahoma");
  // Hooked up after the default names are set, so giving both fonts "Tahoma" does not count as a
  // change.
  FFont->OnChange = [this](TObject*) {
    FFontChanged = true;
    Repaint();
  };
  FTitleFont->OnChange = [this](TObject*) { FTitleFontChanged = true; };
}

TDBColumnItem::~TDBColumnItem() = default;

// Null while the item belongs to no collection; callers must test the result, as Repaint does.
TAdvDBLookupComboBox* TDBColumnItem::Combo() const {
  auto* columns = static_cast<TDBColumnCollection*>(Collection());
  return columns ? columns->Combo() : nullptr;
}

void TDBColumnItem::Repaint() {
  if (TAdvDBLookupComboBox* combo = Combo()) combo->Invalidate();
}

// An item without a name of its own answers by position: the first is "Column0". That name changes
// when the item moves to another index.
String TDBColumnItem::Name() const {
  if (!FName.empty()) return FName;
  return u"Column" + IntToStr(static_cast<int64_t>(Index()));
}

void TDBColumnItem::SetWidth(int value) {
  FWidth = value;
  Repaint();
}

void TDBColumnItem::SetAlignment(TAlignment value) {
  FAlignment = value;
  Repaint();
}

void TDBColumnItem::SetColor(TColor value) {
  FColor = value;
  Repaint();
}

void TDBColumnItem::SetColumnType(TDBColumnType value) {
  FColumnType = value;
  Repaint();
}

// A source of another type is left to the base class. The plain fields are copied directly, not
// through the setters, so the combo is not invalidated for each of them; the Repaint at the end
// covers them together.
void TDBColumnItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TDBColumnItem*>(source);
  if (!other) {
    TCollectionItem::Assign(source);
    return;
  }
  // Every property but the name, which stays unique.
  FListField = other->FListField;
  FTitle = other->FTitle;
  FWidth = other->FWidth;
  AutoSize = other->AutoSize;
  FAlignment = other->FAlignment;
  FColor = other->FColor;
  FColumnType = other->FColumnType;
  FFont->Assign(other->FFont.get());
  FTitleFont->Assign(other->FTitleFont.get());
  TitleAlignment = other->TitleAlignment;
  TitleVerticalAlignment = other->TitleVerticalAlignment;
  TitleOrientation = other->TitleOrientation;
  FixedColor = other->FixedColor;
  FixedColorTo = other->FixedColorTo;
  GradientDir = other->GradientDir;
  Repaint();
}

TDBColumnCollection::TDBColumnCollection(TAdvDBLookupComboBox* combo)
    : TOwnedCollection(combo, TCollectionItemClass::Of<TDBColumnItem>()), FCombo(combo) {}

// --- Construction --------------------------------------------------------------------------------

TAdvDBLookupComboBox::TAdvDBLookupComboBox(TComponent* owner)
    : TCustomEdit(owner),
      FColumns(std::make_unique<TDBColumnCollection>(this)),
      FDropFont(std::make_unique<TFont>()),
      FSortUpGlyph(std::make_unique<TBitmap>()),
      FSortDownGlyph(std::make_unique<TBitmap>()) {
  FListLink = std::make_unique<TListLink>(this);
  FDataLink = std::make_unique<TLookupDataLink>(this);
  // The component's name never becomes its text.
  SetControlStyle(ControlStyle() >> csSetCaption);
  // Runs before FButton is created, which is why SetBounds tests that pointer. The drop-down width
  // set next takes its 250 from here.
  SetBounds(Left(), Top(), 250, Height());
  DropWidth = Width();
  FDropFont->SetName(u"Tahoma");
  FLabelFont->OnChange = [this](TObject*) { PositionLookupLabel(); };
  FSortUpGlyph->LoadFromResourceName(nullptr, u"AC_MINIARROW_DOWN");
  FSortUpGlyph->SetTransparent(true);
  FSortDownGlyph->LoadFromResourceName(nullptr, u"AC_MINIARROW_UP");
  FSortDownGlyph->SetTransparent(true);

  // The combo is the button's owner as well as its parent, so the destructor has no delete for it.
  FButton = new TDropGridListButton(this);
  FButton->SetParent(this);
  FButton->SetBounds(Width() - 21, 0, 15, 17);
  // There are no rows yet to drop down. SetEnabled follows the same rule and enables the button
  // only when FRows has something in it.
  FButton->SetEnabled(false);
  FButton->OnClick = [this](TObject*) { ButtonClick(); };
  FButton->OnMouseDownHook = [this](TObject*) { ButtonMouseDown(); };
}

TAdvDBLookupComboBox::~TAdvDBLookupComboBox() {
  Destroying();
  FClosed = true;
  if (FDropForm) {
    // The members are cleared and the back pointers of grid and form cut before the delete, so
    // that nothing running while the form goes down can reach the half-destroyed combo through
    // them.
    TDropForm* form = FDropForm;
    if (FGrid) FGrid->FCombo = nullptr;
    FDropForm = nullptr;
    FGrid = nullptr;
    form->FCombo = nullptr;
    delete form;
  }
  // The saved bookmark goes with the rows; the links stop listening first.
  FDataLink->SetDataSource(nullptr);
  FListLink->SetDataSource(nullptr);
  FreeRows();
  // A label freed earlier by someone else has already been set to null in Notification, so it is
  // not deleted twice.
  if (FLabel) {
    FLabel->RemoveFreeNotification(this);
    delete FLabel;
    FLabel = nullptr;
  }
}

uint32_t TAdvDBLookupComboBox::GetVersionNr() const { return (1u << 24) | (8u << 16) | (3u << 8); }

String TAdvDBLookupComboBox::Version() const {
  const uint32_t nr = GetVersionNr();
  return Format(u"%d.%d.%d.%d", {static_cast<int>(nr >> 24), static_cast<int>((nr >> 16) & 0xFF),
                                 static_cast<int>((nr >> 8) & 0xFF), static_cast<int>(nr & 0xFF)});
}

TCustomForm* TAdvDBLookupComboBox::GetParentFormOf(TControl* control) const {
  return GetParentForm(control);
}

void TAdvDBLookupComboBox::DoChange() {
  if (OnChange) OnChange(this);
}

void TAdvDBLookupComboBox::DoCloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TAdvDBLookupComboBox::DoClosed() {
  if (OnClosed) OnClosed(this);
}

// --- Properties ----------------------------------------------------------------------------------

void TAdvDBLookupComboBox::SetLookupColumn(int value) {
  // While loading, the index is taken unchecked, because the columns may not have been read yet;
  // Loaded shows the text later. Afterwards an index outside the columns is ignored: with three
  // columns, 3 changes nothing.
  if (!Loading() && (value < 0 || value >= FColumns->Count())) return;
  FLookupColumn = value;
  if (!Loading()) ShowText(GetLookupDisplayText());
}

// As with the filter field and filter value, a change while loading is just stored, since the
// properties it works with may still be unread. Later changes reset the list at once.
void TAdvDBLookupComboBox::SetKeyField(const String& value) {
  FKeyField = value;
  if (!Loading()) ResetLookupList(true);
}

void TAdvDBLookupComboBox::SetDataField(const String& value) {
  FDataField = value;
  if (!Loading()) SyncFromDataField();
}

void TAdvDBLookupComboBox::SetFilterField(const String& value) {
  FFilterField = value;
  if (!Loading()) ResetLookupList(true);
}

void TAdvDBLookupComboBox::SetFilterValue(const String& value) {
  FFilterValue = value;
  if (!Loading()) ResetLookupList(true);
}

void TAdvDBLookupComboBox::SetLabelField(const String& value) {
  FLabelField = value;
  if (!Loading()) UpdateLabelText();
}

// llAlways fetches the rows here, then matches them to the data field. With llOnNeed the fetch
// waits for DoEnter.
void TAdvDBLookupComboBox::SetLookupLoad(TLookupLoad value) {
  FLookupLoad = value;
  if (value == TLookupLoad::llAlways && !Loading()) {
    const String shown = Text();
    LoadLookupList();
    SyncFromDataField();
    if (GetLookupDisplayText() == shown) return;
  }
}

// Switches the existing edit; CreateParams applies the same flag when a window is created.
void TAdvDBLookupComboBox::SetEditorEnabled(bool value) {
  FEditorEnabled = value;
  SetReadOnly(!value);
}

void TAdvDBLookupComboBox::SetShowMemoFields(bool value) {
  FShowMemoFields = value;
  if (!ComponentState().Contains(csDesigning)) LoadLookupList();
}

// The comparison uses Name(), so a generated name such as "Column2" works too. If no column
// matches, FSortColumnIndex keeps its value.
void TAdvDBLookupComboBox::SetSortColumn(const String& value) {
  FSortColumn = value;
  // The last column of that name sorts.
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Items(i)->Name() == value) FSortColumnIndex = i;
}

// FNormalColor is left alone, so enabling the combo still brings back its usual colour.
void TAdvDBLookupComboBox::SetDisabledColor(TColor value) {
  FDisabledColor = value;
  if (!Enabled()) SetColor(value);
  Invalidate();
}

void TAdvDBLookupComboBox::SetImages(TImageList* value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TAdvDBLookupComboBox::Notification(TComponent* component, TOperation operation) {
  TCustomEdit::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == reinterpret_cast<TComponent*>(FImages)) FImages = nullptr;
  if (component == FLabel) FLabel = nullptr;
  // Separate tests, not alternatives: one data source may serve both links. Either link can still
  // be null while the constructor runs.
  if (FDataLink && component == FDataLink->DataSource()) SetDataSource(nullptr);
  if (FListLink && component == FListLink->DataSource()) SetListSource(nullptr);
}

// --- Window and geometry -------------------------------------------------------------------------

void TAdvDBLookupComboBox::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // The edit's formatting rectangle leaves room for the button (EM_SETRECTNP); a single-line
  // edit of the platform honours it without the multi-line style.
  params.Style |= WS_CLIPCHILDREN;
  if (!FEditorEnabled) params.Style |= ES_READONLY;
}

void TAdvDBLookupComboBox::CreateWnd() {
  TCustomEdit::CreateWnd();
  PlaceButton();
}

void TAdvDBLookupComboBox::SetBounds(int left, int top, int width, int height) {
  // Never lower than the font needs.
  if (Font()) {
    // A font height may be negative, hence the absolute value. For -12 the minimum is 12 + 12 / 4
    // = 15, so a requested height of 10 becomes 15. Zero, and heights set while loading, pass
    // unchanged.
    const int fontHeight = std::abs(Font()->Height());
    const int minimum = fontHeight + fontHeight / 4;
    if (height < minimum && height > 0 && !Loading()) height = minimum;
  }
  TCustomEdit::SetBounds(left, top, width, height);
  if (FButton) PlaceButton();
  PositionLookupLabel();
}

void TAdvDBLookupComboBox::SetParent(TWinControl* value) {
  TCustomEdit::SetParent(value);
  // The label is a sibling of the combo, not its child, so it has to be moved to the new parent
  // separately.
  if (FLabel && value) {
    FLabel->SetParent(value);
    PositionLookupLabel();
  }
}

// The colour must be saved before the disabled one replaces it, or enabling would restore the
// wrong colour.
void TAdvDBLookupComboBox::InitColor() {
  FNormalColor = Color();
  if (!Enabled()) SetColor(FDisabledColor);
}

void TAdvDBLookupComboBox::SetEnabled(bool value) {
  // Without this early return, disabling twice would save FDisabledColor as the normal colour, and
  // the combo would keep it once enabled.
  if (value == Enabled()) {
    TCustomEdit::SetEnabled(value);
    return;
  }
  if (!value) {
    FNormalColor = Color();
    TCustomEdit::SetEnabled(false);
    SetColor(FDisabledColor);
  } else {
    TCustomEdit::SetEnabled(true);
    SetColor(FNormalColor);
  }
  if (FButton) FButton->SetEnabled(value && !FRows.empty());
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(value);
}

void TAdvDBLookupComboBox::Loaded() {
  TCustomEdit::Loaded();
  // In the designer the colour stays as set, even for a disabled combo.
  if (!ComponentState().Contains(csDesigning)) InitColor();
  PositionLookupLabel();
  // Raised for this one call, because the text comes from loading and not from a choice.
  FSuppressChange = true;
  ShowText(GetLookupDisplayText());
  FSuppressChange = false;
}

void TAdvDBLookupComboBox::DoEnter() {
  if (FocusColor != clNone) {
    FNormalColor = Color();
    SetColor(FocusColor);
  }
  // With the left button down the focus probably came from a click, and selecting everything would
  // override the caret position it sets.
  if (AutoSelect() && !KeyIsDown(VK_LBUTTON)) SelectAll();
  // Loads on the first entry. If the list comes back empty, the next entry tries again.
  if (FLookupLoad == TLookupLoad::llOnNeed && FRows.empty()) {
    LoadLookupList();
    SyncFromDataField();
  }
  TCustomEdit::DoEnter();
  // FClosed keeps a list that is already open from being opened a second time when the focus
  // returns to the edit.
  if (DropDownType == TDropDownType::ddAuto && FClosed) ShowLookupDropDown(false);
}

void TAdvDBLookupComboBox::DoExit() {
  // Done even when the focus merely goes to the drop-down grid; DoEnter saves and sets the colours
  // again on return.
  if (FocusColor != clNone) SetColor(FNormalColor);
  TCustomEdit::DoExit();
  if (DropDownType == TDropDownType::ddAuto && !FClosed) {
    // The grid of the drop-down taking the focus is no leaving.
    HWND focus = GetFocus();
    // HandleAllocated is asked first because Handle would create a window for a grid that has
    // none.
    if (!(FGrid && FGrid->HandleAllocated() && focus == FGrid->Handle())) CloseLookupDropDown();
  }
}
