// TAdvMultiColumnDropDown: its columns and items, its settings, copying and the looks of the
// style presets.
#include "controls/dropdown/AdvMultiColumnDropDown.h"

namespace AdvMultiColumnDropDown {

// --- Columns and items ---------------------------------------------------------------------------

TDropDownColumn::TDropDownColumn(TCollection* collection)
    : TCollectionItem(collection), FFont(std::make_unique<TFont>()) {}

TDropDownColumn::~TDropDownColumn() = default;

// The font is copied by content because each column owns its TFont; sharing the pointer would
// leave two owners.
void TDropDownColumn::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TDropDownColumn*>(source);
  if (!other) return TCollectionItem::Assign(source);
  Wordwrap = other->Wordwrap;
  Width = other->Width;
  AutoSize = other->AutoSize;
  Header = other->Header;
  Alignment = other->Alignment;
  Color = other->Color;
  ColumnType = other->ColumnType;
  FFont->Assign(other->FFont.get());
  Ellipsis = other->Ellipsis;
}

TDropDownColumns::TDropDownColumns(TPersistent* owner)
    : TOwnedCollection(owner, TCollectionItemClass::Of<TDropDownColumn>()) {}

// The string list holds one text per column, at the index of the column.
TDropDownItem::TDropDownItem(TCollection* collection)
    : TCollectionItem(collection), FText(std::make_unique<TStringList>()) {}

TDropDownItem::~TDropDownItem() = default;

void TDropDownItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TDropDownItem*>(source);
  if (!other) return TCollectionItem::Assign(source);
  ImageIndex = other->ImageIndex;
  FText->Assign(other->FText.get());
}

// A row may hold fewer texts than there are columns. With two texts, column 2 gives an empty
// string, as does a negative column, so callers need no range check of their own.
String TDropDownItem::TextOf(int column) const {
  return column >= 0 && column < FText->Count() ? FText->Strings(column) : String();
}

TDropDownItems::TDropDownItems(TPersistent* owner)
    : TOwnedCollection(owner, TCollectionItemClass::Of<TDropDownItem>()) {}

// --- The drop-down -------------------------------------------------------------------------------

TAdvMultiColumnDropDown::TAdvMultiColumnDropDown(TComponent* owner)
    : TCompletingDropDown(owner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FItems(std::make_unique<TDropDownItems>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  // The base made its popup before this class existed: the grid joins it now.
  if (!IsDesigning()) CreateDropDownForm();
  SetDropDownColor(clWhite);
  SetDropDownHeight(200);
  SetAutoSelect(true);
  SetSelectionStyle(1);
  // The line colours a new drop-down shows; the selection style above set only its selection.
  LineColor = clSilver;
  FixedLineColor = clBlack;
}

// The items and then the columns are freed here, while this class's part of the control still
// exists, instead of with the other members afterwards.
TAdvMultiColumnDropDown::~TAdvMultiColumnDropDown() {
  Destroying();
  FItems.reset();
  FColumns.reset();
}

void TAdvMultiColumnDropDown::Assign(TPersistent* source) {
  TAdvCustomDropDown::Assign(source);
  // A source that is some other kind of drop-down still passes on the base settings; the rest
  // needs a source of this class.
  auto* other = dynamic_cast<TAdvMultiColumnDropDown*>(source);
  if (!other) return;
  CaseSensitive = other->CaseSensitive;
  DropDownAutoWidth = other->DropDownAutoWidth;
  FDropDownRowHeight = other->FDropDownRowHeight;
  LineColor = other->LineColor;
  FixedLineColor = other->FixedLineColor;
  ColumnSizing = other->ColumnSizing;
  ColumnSizeWithDropDown = other->ColumnSizeWithDropDown;
  FColumns->Assign(other->FColumns.get());
  HeaderColor = other->HeaderColor;
  HeaderColorTo = other->HeaderColorTo;
  HeaderHeight = other->HeaderHeight;
  FHeaderFont->Assign(other->FHeaderFont.get());
  LookupColumn = other->LookupColumn;
  SelectionTextColor = other->SelectionTextColor;
  FItems->Assign(other->FItems.get());
  // The index is copied directly, after the items it refers to. SetItemIndex is not used, so this
  // step writes no text to the edit.
  FItemIndex = other->FItemIndex;
}

void TAdvMultiColumnDropDown::SetDropDownRowHeight(int value) {
  // A height below 1 is ignored and the old one stays.
  if (value >= 1) FDropDownRowHeight = value;
}

// Shows the item's LookupColumn text in the edit: for an item "DE", "Germany" and LookupColumn 1
// that is "Germany". An index past the last item is ignored. The current index is not skipped, so
// setting it again rewrites the text.
void TAdvMultiColumnDropDown::SetItemIndex(int value) {
  if (value >= FItems->Count()) return;
  // Every negative value means no item.
  FItemIndex = value < 0 ? -1 : value;
  const String text = FItemIndex >= 0 ? FItems->Items(FItemIndex)->TextOf(LookupColumn) : String();
  // FWriting marks the text change as coming from the control itself. The previous value is saved
  // and put back, so a nested call does not end the mark of the outer one.
  const bool writing = FWriting;
  FWriting = true;
  SetText(LookupColumn >= 0 ? text : String());
  FWriting = writing;
}

// The comparison is exact, whatever CaseSensitive says. Of several items with the same text the
// first is found, and an empty text matches the first item with nothing in LookupColumn.
int TAdvMultiColumnDropDown::IndexOfText(const String& text) const {
  for (int i = 0; i < FItems->Count(); ++i) {
    if (FItems->Items(i)->TextOf(LookupColumn) == text) return i;
  }
  return -1;
}

// Entry i belongs to item i. Empty and repeated texts are kept, since leaving one out would shift
// the entries after it.
std::vector<String> TAdvMultiColumnDropDown::ItemTexts() const {
  std::vector<String> texts;
  texts.reserve(static_cast<size_t>(FItems->Count()));
  for (int i = 0; i < FItems->Count(); ++i) texts.push_back(FItems->Items(i)->TextOf(LookupColumn));
  return texts;
}

void TAdvMultiColumnDropDown::UpdateLookupList() {
  // Without a lookup column or items the existing list is left as it is.
  if (LookupColumn < 0 || FItems->Count() == 0) return;
  FLookupList = ItemTexts();
}

void TAdvMultiColumnDropDown::Notification(TComponent* component, TOperation operation) {
  TAdvCustomDropDown::Notification(component, operation);
  // The grid may be freed outside this class, and the pointer must not outlive it.
  if (operation == opRemove && component == FGrid) FGrid = nullptr;
}

void TAdvMultiColumnDropDown::Loaded() {
  TAdvCustomDropDown::Loaded();
  // Items read from a stored form are complete only now, so the lookup list is built at this
  // point.
  UpdateLookupList();
}

// --- Looks ---------------------------------------------------------------------------------------

void TAdvMultiColumnDropDown::SetSelectionStyle(int style) {
  // Styles other than 1, 2 and 3 leave the line colours alone. A caller that wants its own line
  // colours must set them after this call, as the constructor and SetComponentStyle do.
  if (style == 1) {
    LineColor = static_cast<TColor>(0xF1EDEB);
    FixedLineColor = static_cast<TColor>(0xD1BBA4);
  } else if (style == 2 || style == 3) {
    LineColor = static_cast<TColor>(0xECECF0);
    FixedLineColor = static_cast<TColor>(0xD4D2D1);
  }
  TAdvCustomDropDown::SetSelectionStyle(style);
}

namespace {

// Only HeaderFontColor and SelectionColor are compared with this value. In any other field of a
// preset row it would be stored as if it were a real colour.
constexpr TColor kSame = static_cast<TColor>(0x7FFFFFFD);  // the preset leaves it as it is

// The rows below are filled by position, so adding or moving a field means changing every row.
struct TGridPreset {
  int Preset;
  TColor HeaderColor, HeaderColorTo, HeaderFontColor;
  int SelectionStyle;
  TColor LineColor, FixedLineColor, SelectionColor, SelectionTextColor;
};

// TColor keeps blue in the high byte and red in the low one: 0xD68759 is red 59, green 87 and blue
// D6.
constexpr TColor PresetColor(uint32_t value) { return static_cast<TColor>(value); }

// Line colours given once stand for both lines.
const TGridPreset kGridPresets[] = {
    {0, PresetColor(0xD68759), PresetColor(0x933803), clWhite, 1, PresetColor(0x962D00), PresetColor(0x962D00), kSame, clBlack},
    {1, PresetColor(0xBDA4A5), PresetColor(0x957475), kSame, 1, PresetColor(0x947C7C), PresetColor(0x947C7C), kSame, clBlack},
    {2, PresetColor(0x82C0AF), PresetColor(0x447A63), kSame, 1, PresetColor(0x588060), PresetColor(0x588060), kSame, clBlack},
    {3, PresetColor(0x808080), PresetColor(0x808080), kSame, 1, PresetColor(0x808080), PresetColor(0x808080), kSame, clBlack},
    {4, PresetColor(0xFFEFE3), PresetColor(0xFFD2AF), PresetColor(0x723708), 1, PresetColor(0xFFD2AF), PresetColor(0xFFD2AF), kSame, clBlack},
    {5, PresetColor(0xF2F1F0), PresetColor(0xC9C2BD), PresetColor(0x433C37), 1, PresetColor(0x5C534C), PresetColor(0x5C534C), kSame, clBlack},
    {6, clBtnFace, clBtnFace, clBlack, 0, PresetColor(0xC0C0C0), clBlack, clHighlight, clHighlightText},
    {7, PresetColor(0xEBEEEF), PresetColor(0x7E9898), clWhite, 1, PresetColor(0x962D00), PresetColor(0x962D00), kSame, clBlack},
    {9, PresetColor(0xF8F7F6), PresetColor(0xE8E0DB), PresetColor(0x8B4215), 1, PresetColor(0x74706F), PresetColor(0x74706F), kSame, clBlack},
    {10, PresetColor(0xFFFDF9), PresetColor(0xFFFAF0), clBlack, 2, PresetColor(0xFCF2DA), PresetColor(0xFCF2DA), kSame, clBlack},
    {11, PresetColor(0xFDFBFA), PresetColor(0xFDF3EB), clBlack, 3, PresetColor(0xFBD6B8), PresetColor(0xFBD6B8), kSame, clBlack},
    {12, clBtnFace, clBtnFace, clBlack, 0, PresetColor(0x808080), PresetColor(0x808080), clHighlight, clHighlightText},
    {13, PresetColor(0xEDDBCD), clNone, PresetColor(0x5B391E), 0, PresetColor(0xEEDDCF), PresetColor(0xEEDDCF), PresetColor(0x6CD0FF), clBlack},
    {14, PresetColor(0xEDE9E5), clNone, PresetColor(0x5B391E), 0, PresetColor(0xEEDDCF), PresetColor(0xEEDDCF), PresetColor(0x6CD0FF), clBlack},
    {15, PresetColor(0x828282), clNone, PresetColor(0xD7D7D6), 0, PresetColor(0xEEDDCF), PresetColor(0xEEDDCF), PresetColor(0x6CD0FF), clBlack},
};

}  // namespace

// Looks the preset up by number in kGridPresets. A preset without a row, such as 8, gets only what
// the base class does.
void TAdvMultiColumnDropDown::SetComponentStyle(TStylePreset preset) {
  TAdvCustomDropDown::SetComponentStyle(preset);
  for (const TGridPreset& p : kGridPresets) {
    if (p.Preset != preset) continue;
    HeaderColor = p.HeaderColor;
    HeaderColorTo = p.HeaderColorTo;
    // Presets 1, 2 and 3 keep the header font colour that is there, so it can come from a preset
    // chosen earlier.
    if (p.HeaderFontColor != kSame) FHeaderFont->SetColor(p.HeaderFontColor);
    // The selection style first, so that the row's own line and selection colours stand.
    SetSelectionStyle(p.SelectionStyle);
    // These replace the lines SetSelectionStyle has just set: for preset 10, style 2 sets
    // LineColor to 0xECECF0 and the row then makes it 0xFCF2DA.
    LineColor = p.LineColor;
    FixedLineColor = p.FixedLineColor;
    // Rows with selection style 1, 2 or 3 keep the selection colours that style gives. Rows with
    // style 0 bring their own, written to both ends so that the selection is one flat colour.
    if (p.SelectionColor != kSame) {
      SetSelectionColor(p.SelectionColor);
      SetSelectionColorTo(p.SelectionColor);
    }
    // Unlike the selection colour, the text colour is taken from each row, so a preset always
    // replaces an earlier choice.
    SelectionTextColor = p.SelectionTextColor;
    return;
  }
}

}  // namespace AdvMultiColumnDropDown
