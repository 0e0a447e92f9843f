// An RTF document built in memory from a sequence of calls: font and colour changes, bold, italic
// and underline switches, highlight colours, text, paragraph ends and hyperlinks. The fonts and
// colours it is given are collected into the document's tables, and the header is written when
// the document is read out. The memo copies its syntax-coloured selection with it.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/Colors.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/Collection.h"

class TFontItem : public TCollectionItem {
 public:
  explicit TFontItem(TCollection* collection) : TCollectionItem(collection) {}
  String FaceName;
  // "\f" and the item's index.
  AnsiString Code() const { return "\\f" + std::to_string(Index()); }
};

class TFontCollection : public TCollection {
 public:
  TFontCollection() : TCollection(TCollectionItemClass::Of<TFontItem>()) {}
  TFontItem* Items(int index) const { return static_cast<TFontItem*>(TCollection::Items(index)); }
  TFontItem* Add() { return static_cast<TFontItem*>(TCollection::Add()); }
};

class TFontTable : public TObject {
 public:
  TFontCollection* Fonts() const { return FFonts.get(); }
  // The index of the font of that name (compared ignoring case), added when new.
  int IndexOf(const String& faceName);
  AnsiString Text() const;

 private:
  std::unique_ptr<TFontCollection> FFonts = std::make_unique<TFontCollection>();
};

// Colours by their RGB value: a system colour and its current RGB value share one entry.
class TColorTable : public TObject {
 public:
  int IndexOf(TColor color);
  int Count() const { return static_cast<int>(FColors.size()); }
  AnsiString Text() const;

 private:
  std::vector<COLORREF> FColors;
};

class TRTFHeader : public TObject {
 public:
  TFontTable* FontTable() const { return FFontTable.get(); }
  TColorTable* ColorTable() const { return FColorTable.get(); }
  int ViewKind = 4;
  AnsiString Text() const;

 private:
  std::unique_ptr<TFontTable> FFontTable = std::make_unique<TFontTable>();
  std::unique_ptr<TColorTable> FColorTable = std::make_unique<TColorTable>();
};

class TRTFEngine : public TObject {
 public:
  TRTFHeader* Header() const { return FHeader.get(); }
  void SetFontName(const String& faceName);
  // Half points.
  void SetFontSize(int halfPoints);
  void SetColor(TColor color);
  void SetBold(bool value);
  void SetItalic(bool value);
  void SetUnderline(bool value);
  // clNone switches the highlight off.
  void SetHighlight(TColor color);
  void AddText(const String& text);
  void NewParagraph();
  void AddHyperlink(const String& address, const String& displayText, TFont* font);
  AnsiString GetRTF() const;

  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }
  bool Underline() const { return FUnderline; }
  TColor Color() const { return FColor; }
  TColor Highlight() const { return FHighlight; }
  int FontSize() const { return FFontSize; }

 private:
  void AddControlWord(const AnsiString& word);
  std::unique_ptr<TRTFHeader> FHeader = std::make_unique<TRTFHeader>();
  AnsiString FBody;
  bool FAfterControlWord = true;
  bool FBold = false, FItalic = false, FUnderline = false;
  TColor FColor = clBlack;
  TColor FHighlight = clNone;
  int FFontSize = 12;
};
