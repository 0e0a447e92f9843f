// The syntax style model: a passive description of a language (keywords, string literals,
// symbols, comments, numbers, foldable regions) and the colours of each class of text. It owns no
// text and paints nothing; the tokenizer, the folding analysis and the exports read it.
#pragma once

#include <memory>

#include "platform/gdi/Colors.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

class TCanvas;

// A colour pair and font style; clNone as background stands for the memo's BkColor.
class TCharStyle : public TPersistent {
 public:
  TCharStyle() = default;
  TCharStyle(TColor text, TColor bk, TFontStyles style) : TextColor(text), BkColor(bk), Style(style) {}
  void Assign(TPersistent* source) override;
  TColor TextColor = clBlack;
  TColor BkColor = clNone;
  TFontStyles Style;
};

enum TStyleType { stKeyword, stBracket, stSymbol, stComment };
enum TRegionType { rtOpen, rtClosed, rtFile, rtIgnore };

class TElementStyles;
class TAdvCustomMemoStyler;

// An element style's keywords. The list knows the length of its longest entry until it changes,
// so the tokenizer can pass over words no keyword can match without reading them.
class TKeyWordList : public TStringList {
 public:
  int LongestLength() const;

 protected:
  void Changed() override;

 private:
  mutable int FLongest = -1;  // -1: not known since the last change
};

// One class of text: keywords, a quoted literal (stBracket), symbols or a block comment.
class TElementStyle : public TCollectionItem {
 public:
  explicit TElementStyle(TCollection* collection);
  ~TElementStyle() override;
  void Assign(TPersistent* source) override;
  String DisplayName() const override;

  String CommentLeft, CommentRight;
  String Info;
  TStringList* KeyWords() const { return FKeyWords.get(); }
  int LongestKeyWord() const { return FKeyWords->LongestLength(); }
  void SetKeyWords(TStrings* value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TColor BGColor() const { return FBGColor; }
  void SetBGColor(TColor value);
  TStyleType StyleType() const { return FStyleType; }
  void SetStyleType(TStyleType value);
  char16_t BracketStart() const { return FBracketStart; }
  void SetBracketStart(char16_t value);
  char16_t BracketEnd() const { return FBracketEnd; }
  void SetBracketEnd(char16_t value);
  const String& Symbols() const { return FSymbols; }
  void SetSymbols(const String& value);

 private:
  std::unique_ptr<TKeyWordList> FKeyWords;
  std::unique_ptr<TFont> FFont;
  TColor FBGColor = clWhite;
  TStyleType FStyleType = stKeyword;
  char16_t FBracketStart = 0;
  char16_t FBracketEnd = 0;
  String FSymbols;
};

class TElementStyles : public TOwnedCollection {
 public:
  explicit TElementStyles(TAdvCustomMemoStyler* owner);
  TElementStyle* Items(int index) const { return static_cast<TElementStyle*>(TCollection::Items(index)); }
  TElementStyle* Add() { return static_cast<TElementStyle*>(TCollection::Add()); }

 protected:
  // An item taken out, by Delete or Clear too, marks the styles modified.
  void Notify(TCollectionItem* item, TCollectionNotification action) override;

 public:
  // The memo that uses the styler now; it gives new items their background.
  TComponent* LinkedMemo = nullptr;
  TColor LinkedBkColor = clWhite;
  // Set once an item has been removed (loading replaced the styles the constructor made).
  bool StylesModified = false;
  // True when some stSymbol style lists c, or some stBracket style opens or closes with it.
  bool IsSymbolChar(char16_t c) const;
};

class TRegionDefinition : public TCollectionItem {
 public:
  explicit TRegionDefinition(TCollection* collection) : TCollectionItem(collection) {}
  void Assign(TPersistent* source) override;
  const String& Identifier() const { return FIdentifier; }
  void SetIdentifier(const String& value);
  const String& RegionStart() const { return FRegionStart; }
  void SetRegionStart(const String& value);
  const String& RegionEnd() const { return FRegionEnd; }
  void SetRegionEnd(const String& value);
  TRegionType RegionType = rtClosed;
  bool ShowComments = false;

 private:
  String FIdentifier, FRegionStart, FRegionEnd;
};

class TRegionDefinitions : public TOwnedCollection {
 public:
  explicit TRegionDefinitions(TAdvCustomMemoStyler* owner);
  TRegionDefinition* Items(int index) const {
    return static_cast<TRegionDefinition*>(TCollection::Items(index));
  }
  TRegionDefinition* Add() { return static_cast<TRegionDefinition*>(TCollection::Add()); }
};

// A position found in a text: 1-based, 0 when nothing was found.
struct TFoundText {
  int Pos = 0;
  int Length = 0;
};

// What the parameter hint shows and how it reads a call: the characters that open and close a
// parameter list, separate declared parameters (Delimiter) and typed arguments (WriteDelimiter),
// and qualify a name (Class); one call signature per entry of Parameters.
class THintParameter : public TPersistent {
 public:
  THintParameter();
  ~THintParameter() override;
  // Copies the characters and colours, not Parameters.
  void Assign(TPersistent* source) override;
  TColor TextColor = clBlack;
  TColor BkColor = clInfoBk;
  char16_t HintCharStart = u'(';
  char16_t HintCharEnd = u')';
  char16_t HintCharDelimiter = u';';
  char16_t HintCharWriteDelimiter = u',';
  char16_t HintClassDelimiter = u'.';
  TStringList* Parameters() const { return FParameters.get(); }
  void SetParameters(TStrings* value) { FParameters->Assign(value); }

 private:
  std::unique_ptr<TStringList> FParameters;
};

class TAdvCustomMemoStyler : public TComponent {
 public:
  explicit TAdvCustomMemoStyler(TComponent* owner);
  ~TAdvCustomMemoStyler() override;

  TElementStyles* ElementStyles() const { return FElementStyles.get(); }
  TRegionDefinitions* RegionDefinitions() const { return FRegionDefinitions.get(); }
  TCharStyle* CommentStyle() const { return FCommentStyle.get(); }
  TCharStyle* NumberStyle() const { return FNumberStyle.get(); }
  TCharStyle* HighlightStyle() const { return FHighlightStyle.get(); }
  // Completion entries: an optional kind word and a space, the name, an optional parameter part;
  // each entry's object holds its kind (0 identifier, 1 variable, 2 property, 3 event, 4 method,
  // 5 function, 6 procedure).
  TStringList* CompletionList() const { return FCompletionList.get(); }
  THintParameter* HintParameter() const { return FHintParameter.get(); }
  void SetHintParameter(THintParameter* value) { FHintParameter->Assign(value); }

  String LineComment, BlockCommentStart, BlockCommentEnd;
  String NumberChars = u"+-.0123456789";
  String HexPrefix;
  String BlockStartKeyword, BlockEndKeyword;
  String EscapeChar;
  bool CustomKeywordDraw = false;
  String QuoteGuard = String(1, u'\xFF');

  // Replaces the comment (1), number (2) or highlight (3) style by the given object and owns it;
  // the object it held before is not freed: it is the caller's again. Other kinds take nothing.
  virtual void SetCharStyle(int kind, TCharStyle* style);
  virtual void DrawKeyword(TCanvas* canvas, const String& keyword, const TRect& rect);
  void Notification(TComponent* component, TOperation operation) override;
  void StylesChanged() {}

 protected:
  // A stored form that kept no element styles wants none: the ones the constructor made go,
  // unless loading replaced them.
  void Loaded() override;

 public:

  bool HasBlockComment() const;
  TFoundText FindBlockCommentStart(const String& text) const;
  TFoundText FindBlockCommentEnd(const String& text) const;
  // The element style at an index; nullptr when the index designates none.
  TElementStyle* StyleAt(int index) const;

 private:
  std::unique_ptr<TElementStyles> FElementStyles;
  std::unique_ptr<TRegionDefinitions> FRegionDefinitions;
  std::unique_ptr<TCharStyle> FCommentStyle, FNumberStyle, FHighlightStyle;
  std::unique_ptr<TStringList> FCompletionList;
  std::unique_ptr<THintParameter> FHintParameter;
};

// Keeps the stylers among the components of its owner (those whose class derives directly from
// TAdvCustomMemoStyler); nothing reads the list.
class TAdvStylerList : public TComponent {
 public:
  explicit TAdvStylerList(TComponent* owner) : TComponent(owner) {}
  TList& Stylers() { return FStylers; }
  void Note(TComponent* component, TOperation operation);

 private:
  TList FStylers;
};
