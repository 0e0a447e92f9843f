// The RTF writer's tables, header and body.
#include "controls/memo/RTFEngine.h"

#include "platform/gdi/WinTypes.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/RichEdit.h"

namespace {

// Text as RTF: CR a paragraph mark, LF dropped, everything else through the shared escaping (so
// non-ASCII characters survive as \u escapes whatever code page a reader assumes).
AnsiString EscapeRtfText(const String& text) {
  AnsiString out;
  for (char16_t ch : text) {
    // CR alone makes the break, so "a\r\nb" comes out as "a\par b". The space after \par ends the
    // control word and is not shown, while a lone LF vanishes and joins its two lines.
    if (ch == u'\r')
      out += "\\par ";
    else if (ch != u'\n')
      AppendRtfEscaped(out, ch);
  }
  return out;
}

}  // namespace

// The index is written into the body as \f codes, so an item must not be removed or moved once it
// has been handed out.
int TFontTable::IndexOf(const String& faceName) {
  for (int i = 0; i < FFonts->Count(); ++i)
    if (AnsiSameText(FFonts->Items(i)->FaceName, faceName)) return i;
  TFontItem* item = FFonts->Add();
  item->FaceName = faceName;
  return item->Index();
}

AnsiString TFontTable::Text() const {
  if (FFonts->Count() == 0) return {};
  AnsiString out = "{\\fonttbl";
  for (int i = 0; i < FFonts->Count(); ++i)
    out += "{" + FFonts->Items(i)->Code() + "\\fnil " + EscapeRtfText(FFonts->Items(i)->FaceName) + ";}";
  return out + "}";
}

// Indices count from 0 in order of first use and are written into the body at once, so entries may
// only be appended.
int TColorTable::IndexOf(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  for (size_t i = 0; i < FColors.size(); ++i)
    if (FColors[i] == rgb) return static_cast<int>(i);
  FColors.push_back(rgb);
  return static_cast<int>(FColors.size()) - 1;
}

// Entries go out in index order with no empty one in front: the first colour given is the one \cf0
// selects.
AnsiString TColorTable::Text() const {
  if (FColors.empty()) return {};
  AnsiString out = "{\\colortbl ";
  for (COLORREF c : FColors)
    out += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
           std::to_string(GetBValue(c)) + ";";
  return out + "}";
}

// Leaves the document's outer group open; GetRTF closes it after the body. \deff0 makes the first
// font given the default.
AnsiString TRTFHeader::Text() const {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033" + FFontTable->Text() + FColorTable->Text() +
         "\\viewkind" + std::to_string(ViewKind) + "\\uc1";
}

// Leaves the word without a delimiter and sets the flag, so that AddText separates it from the
// text. Without that, \b followed by "old" would read as \bold.
void TRTFEngine::AddControlWord(const AnsiString& word) {
  FBody += word;
  FAfterControlWord = true;
}

void TRTFEngine::SetFontName(const String& faceName) {
  int index = FHeader->FontTable()->IndexOf(faceName);
  AddControlWord(FHeader->FontTable()->Fonts()->Items(index)->Code());
}

void TRTFEngine::SetFontSize(int halfPoints) {
  FFontSize = halfPoints;
  AddControlWord("\\fs" + std::to_string(halfPoints));
}

void TRTFEngine::SetColor(TColor color) {
  FColor = color;
  AddControlWord("\\cf" + std::to_string(FHeader->ColorTable()->IndexOf(color)));
}

void TRTFEngine::SetBold(bool value) {
  FBold = value;
  AddControlWord(value ? "\\b" : "\\b0");
}

void TRTFEngine::SetItalic(bool value) {
  FItalic = value;
  AddControlWord(value ? "\\i" : "\\i0");
}

void TRTFEngine::SetUnderline(bool value) {
  FUnderline = value;
  AddControlWord(value ? "\\ul" : "\\ulnone");
}

void TRTFEngine::SetHighlight(TColor color) {
  FHighlight = color;
  if (color == clNone)
    AddControlWord("\\highlight0");
  else
    AddControlWord("\\highlight" + std::to_string(FHeader->ColorTable()->IndexOf(color)));
}

void TRTFEngine::AddText(const String& text) {
  // The reader swallows this one space as the delimiter, so a space that begins the text itself
  // still shows.
  if (FAfterControlWord) FBody += ' ';
  FBody += EscapeRtfText(text);
  FAfterControlWord = false;
}

void TRTFEngine::NewParagraph() { AddControlWord("\\par"); }

// The address and the shown text are escaped like any text: a URL may hold a backslash or a
// brace, which written raw would end the field's group early and break the whole document.
void TRTFEngine::AddHyperlink(const String& address, const String& displayText, TFont* font) {
  const AnsiString f = std::to_string(FHeader->FontTable()->IndexOf(font->Name()));
  // Font sizes are written in half points: a 10 point font gives 20.
  const AnsiString s = std::to_string(font->Size() * 2);
  const AnsiString c = std::to_string(FHeader->ColorTable()->IndexOf(font->Color()));
  // The outer braces confine the link's font, underline and colour, so the text after it keeps the
  // formatting set before. The first inner group holds the address, the second the shown text.
  FBody += "{\\field{\\*\\fldinst {\\rtlch \\af" + f + "\\afs" + s + "\\ltrch \\f" + f + "\\fs" + s +
           "  HYPERLINK \"" + EscapeRtfText(address) + "\" }}{\\fldrslt {\\rtlch \\af" + f + "\\afs" + s +
           " \\ltrch \\f" + f + "\\fs" + s + "\\ul\\cf" + c + " " + EscapeRtfText(displayText) + "}}}";
}

// The header is built only now, when the tables hold every font and colour the body refers to. The
// body stays unchanged, so more can be added and read out again.
AnsiString TRTFEngine::GetRTF() const { return FHeader->Text() + FBody + "\\par}"; }
