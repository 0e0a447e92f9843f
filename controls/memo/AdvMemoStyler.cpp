/*
 * Gives a language's style objects their copying, change notices and lookups, which their readers
 * then query without changing anything. A styler owns its element styles, region definitions and
 * character styles. Setters of an element style report through Changed, and a style leaving its
 * collection sets StylesModified, which Loaded reads to tell styles made by the constructor from
 * loaded ones. Searches for block comment marks try the styler's own mark first and then the
 * stComment element styles in their order. Positions they return are 1-based, with 0 for nothing
 * found.
 */
#include "controls/memo/AdvMemoStyler.h"

#include <algorithm>

#include "platform/rtl/StrUtils.h"

void TCharStyle::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TCharStyle*>(source)) {
    TextColor = other->TextColor;
    BkColor = other->BkColor;
    Style = other->Style;
  }
}

// --- element styles

int TKeyWordList::LongestLength() const {
  // The scan runs only when the length is asked for after a change. An empty list stores 0, not
  // -1, so it is not scanned again; "if" and "while" give 5.
  if (FLongest < 0) {
    FLongest = 0;
    for (int i = 0; i < Count(); ++i) FLongest = std::max(FLongest, static_cast<int>(Strings(i).size()));
  }
  return FLongest;
}

void TKeyWordList::Changed() {
  // The stored length is dropped before the base class is told, so that anything its call sets off
  // and that asks for the length gets a new one.
  FLongest = -1;
  TStringList::Changed();
}

TElementStyle::TElementStyle(TCollection* collection)
    : TCollectionItem(collection), FKeyWords(std::make_unique<TKeyWordList>()), FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Courier New");
  FFont->SetSize(8);
  FFont->SetColor(clBlack);
  // Without a linked memo, or in a collection of another class, the background keeps the clWhite
  // of its declaration.
  if (auto* styles = dynamic_cast<TElementStyles*>(collection); styles && styles->LinkedMemo)
    FBGColor = styles->LinkedBkColor;
}

TElementStyle::~TElementStyle() {
  // This runs before the base destructor, while Collection() can still name the collection the
  // style belongs to.
  if (auto* styles = dynamic_cast<TElementStyles*>(Collection())) styles->StylesModified = true;
}

void TElementStyle::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TElementStyle*>(source);
  // A source of another class is ignored without an error, and nothing here changes.
  if (!other) return;
  FKeyWords->Assign(other->FKeyWords.get());
  FFont->Assign(other->FFont.get());
  FBGColor = other->FBGColor;
  FStyleType = other->FStyleType;
  FBracketStart = other->FBracketStart;
  FBracketEnd = other->FBracketEnd;
  FSymbols = other->FSymbols;
  Info = other->Info;
  CommentLeft = other->CommentLeft;
  CommentRight = other->CommentRight;
  // The simple fields are written directly and not through their setters, so the collection hears
  // of one change at the end rather than one per field.
  Changed(false);
}

String TElementStyle::DisplayName() const { return Info.empty() ? TCollectionItem::DisplayName() : Info; }

void TElementStyle::SetKeyWords(TStrings* value) {
  // The list object stays and only its contents are replaced, so a pointer taken from KeyWords()
  // remains valid. There is no test for equal contents: the change is reported each time.
  FKeyWords->Assign(value);
  Changed(false);
}
void TElementStyle::SetFont(TFont* value) {
  FFont->Assign(value);
  Changed(false);
}
void TElementStyle::SetBGColor(TColor value) {
  // Setting the value already held reports no change; the other setters of simple values below do
  // the same.
  if (value == FBGColor) return;
  FBGColor = value;
  Changed(false);
}
void TElementStyle::SetStyleType(TStyleType value) {
  if (value == FStyleType) return;
  FStyleType = value;
  Changed(false);
}
void TElementStyle::SetBracketStart(char16_t value) {
  if (value == FBracketStart) return;
  FBracketStart = value;
  Changed(false);
}
void TElementStyle::SetBracketEnd(char16_t value) {
  if (value == FBracketEnd) return;
  FBracketEnd = value;
  Changed(false);
}
void TElementStyle::SetSymbols(const String& value) {
  if (value == FSymbols) return;
  FSymbols = value;
  Changed(false);
}

TElementStyles::TElementStyles(TAdvCustomMemoStyler* owner)
    : TOwnedCollection(owner, TCollectionItemClass::Of<TElementStyle>()) {}

void TElementStyles::Notify(TCollectionItem* item, TCollectionNotification action) {
  TOwnedCollection::Notify(item, action);
  // Additions do not count. Loaded relies on the flag meaning that something was taken out.
  if (action == cnExtracting || action == cnDeleting) StylesModified = true;
}

bool TElementStyles::IsSymbolChar(char16_t c) const {
  for (int i = 0; i < Count(); ++i) {
    TElementStyle* s = Items(i);
    // Symbols count only while the style is an stSymbol, and the bracket characters only while it
    // is an stBracket, so values left from an earlier type have no effect.
    if (s->StyleType() == stSymbol && s->Symbols().find(c) != String::npos) return true;
    if (s->StyleType() == stBracket && (s->BracketStart() == c || s->BracketEnd() == c)) return true;
  }
  return false;
}

// --- region definitions

void TRegionDefinition::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TRegionDefinition*>(source);
  if (!other) {
    // Where an element style ignores a source of another class, this one leaves it to the base
    // class.
    TCollectionItem::Assign(source);
    return;
  }
  RegionType = other->RegionType;
  FRegionEnd = other->FRegionEnd;
  FIdentifier = other->FIdentifier;
  FRegionStart = other->FRegionStart;
}

// Blanks around the three region texts are never stored: " begin " becomes "begin", and a text of
// blanks alone becomes empty.
void TRegionDefinition::SetIdentifier(const String& value) { FIdentifier = Trim(value); }
void TRegionDefinition::SetRegionStart(const String& value) { FRegionStart = Trim(value); }
void TRegionDefinition::SetRegionEnd(const String& value) { FRegionEnd = Trim(value); }

TRegionDefinitions::TRegionDefinitions(TAdvCustomMemoStyler* owner)
    : TOwnedCollection(owner, TCollectionItemClass::Of<TRegionDefinition>()) {}

// --- the parameter hint's settings

THintParameter::THintParameter() : FParameters(std::make_unique<TStringList>()) {}

THintParameter::~THintParameter() = default;

void THintParameter::Assign(TPersistent* source) {
  auto* other = dynamic_cast<THintParameter*>(source);
  if (!other) return;
  TextColor = other->TextColor;
  BkColor = other->BkColor;
  HintCharStart = other->HintCharStart;
  HintCharEnd = other->HintCharEnd;
  HintCharDelimiter = other->HintCharDelimiter;
  HintCharWriteDelimiter = other->HintCharWriteDelimiter;
  HintClassDelimiter = other->HintClassDelimiter;
}

// --- the styler

TAdvCustomMemoStyler::TAdvCustomMemoStyler(TComponent* owner)
    : TComponent(owner),
      FElementStyles(std::make_unique<TElementStyles>(this)),
      FRegionDefinitions(std::make_unique<TRegionDefinitions>(this)),
      FCommentStyle(std::make_unique<TCharStyle>(clSilver, clWhite, TFontStyles{fsItalic})),
      FNumberStyle(std::make_unique<TCharStyle>(clNavy, clWhite, TFontStyles{fsBold})),
      FHighlightStyle(std::make_unique<TCharStyle>(clWhite, clRed, TFontStyles{fsBold})),
      FCompletionList(std::make_unique<TStringList>()),
      FHintParameter(std::make_unique<THintParameter>()) {}

TAdvCustomMemoStyler::~TAdvCustomMemoStyler() = default;

void TAdvCustomMemoStyler::SetCharStyle(int kind, TCharStyle* style) {
  std::unique_ptr<TCharStyle>* slot = kind == 1 ? &FCommentStyle : kind == 2 ? &FNumberStyle
                                      : kind == 3 ? &FHighlightStyle : nullptr;
  // An unknown kind takes nothing: the object stays the caller's.
  if (!slot || slot->get() == style) return;
  // The style held before is the caller's now (a styler that replaces its styles frees the old
  // one itself); the given one is the styler's.
  TCharStyle* previous = slot->release();
  (void)previous;
  // The release() above keeps the old object alive, where reset() alone would delete it. A caller
  // that means to free it must therefore take its pointer from the getter before this call.
  slot->reset(style);
}

void TAdvCustomMemoStyler::DrawKeyword(TCanvas*, const String&, const TRect&) {}

void TAdvCustomMemoStyler::Loaded() {
  TComponent::Loaded();
  // If loading removed nothing, the styles present are the constructor's, and they go. If it
  // cleared them and read two others, the flag is set and those two stay.
  if (!FElementStyles->StylesModified) FElementStyles->Clear();
  StylesChanged();
}

void TAdvCustomMemoStyler::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // LinkedMemo is a plain pointer that new element styles test in their constructor, so it must
  // not outlive the memo.
  if (operation == opRemove && component == FElementStyles->LinkedMemo) FElementStyles->LinkedMemo = nullptr;
}

// A pair counts only when both its marks are set; the styler's own pair and each stComment style
// are judged separately.
bool TAdvCustomMemoStyler::HasBlockComment() const {
  if (!BlockCommentStart.empty() && !BlockCommentEnd.empty()) return true;
  for (int i = 0; i < FElementStyles->Count(); ++i) {
    TElementStyle* s = FElementStyles->Items(i);
    if (s->StyleType() == stComment && !s->CommentLeft.empty() && !s->CommentRight.empty()) return true;
  }
  return false;
}

namespace {

TFoundText FindCommentMark(const TElementStyles& styles, const String& own, const String& text, bool left) {
  if (!own.empty()) {
    size_t at = text.find(own);
    if (at != String::npos) return {static_cast<int>(at) + 1, static_cast<int>(own.size())};
  }
  for (int i = 0; i < styles.Count(); ++i) {
    TElementStyle* s = styles.Items(i);
    if (s->StyleType() != stComment) continue;
    const String& mark = left ? s->CommentLeft : s->CommentRight;
    if (mark.empty()) continue;
    size_t at = text.find(mark);
    if (at != String::npos) return {static_cast<int>(at) + 1, static_cast<int>(mark.size())};
  }
  return {};
}

}  // namespace

TFoundText TAdvCustomMemoStyler::FindBlockCommentStart(const String& text) const {
  return FindCommentMark(*FElementStyles, BlockCommentStart, text, true);
}

TFoundText TAdvCustomMemoStyler::FindBlockCommentEnd(const String& text) const {
  return FindCommentMark(*FElementStyles, BlockCommentEnd, text, false);
}

TElementStyle* TAdvCustomMemoStyler::StyleAt(int index) const {
  if (index < 0 || index >= FElementStyles->Count()) return nullptr;
  return FElementStyles->Items(index);
}

void TAdvStylerList::Note(TComponent* component, TOperation operation) {
  auto* styler = dynamic_cast<TAdvCustomMemoStyler*>(component);
  if (!styler) return;
  int at = FStylers.IndexOf(styler);
  // Insertion needs the styler to be absent and removal needs it to be present, so a repeated
  // notice neither doubles an entry nor deletes another.
  if (operation == opInsert && at < 0) FStylers.Add(styler);
  if (operation == opRemove && at >= 0) FStylers.Delete(at);
}
