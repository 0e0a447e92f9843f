// The memo's exports: lines or the selection as syntax-coloured HTML (one PRE element of FONT
// runs) and as RTF, and the HTML clipboard text. The runs come from the tokenizer straight off
// the document: the text store is never cut, unwrapped or rewrapped for an export.
#include <algorithm>
#include <cstdio>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/RTFEngine.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/DragFormats.h"

namespace {

// ColorToRGB comes first because a TColor may name a system colour instead of holding channels.
// COLORREF keeps red in its low byte, so the channels are taken out one by one: 0x000000FF is red
// and gives #FF0000.
String HtmlColor(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  // Room for the hash, six hex digits and the closing null, which is exactly 8.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return UTF8ToString(text);
}

// A plain style gives an empty string, and each declaration ends in its own semicolon, so
// WriteHTML can put the result straight behind the colours.
String HtmlFontStyle(TFontStyles style) {
  String out;
  const bool bold = style.Contains(fsBold), italic = style.Contains(fsItalic);
  if (bold || italic) out = String(u"font-style:") + (bold && italic ? u"bold,italic" : bold ? u"bold" : u"italic") + u";";
  if (style.Contains(fsUnderline)) out += u"text-decoration:'underline';";
  return out;
}

// "<", ">" and "&" as complete entities; every other character as it is. The ampersand is
// escaped too, so that a text holding "&lt" or "&amp;" pastes back as itself and not as the
// character it would name.
String HtmlEscape(const String& text) {
  String out;
  out.reserve(text.size());
  for (char16_t ch : text) {
    switch (ch) {
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'&': out += u"&amp;"; break;
      default: out += ch;
    }
  }
  return out;
}

}  // namespace

// The numbers count paragraphs (the lines as they are without word wrap), so that a range
// exports the same text whether the memo wraps or not.
std::vector<String> TAdvCustomMemo::ExportParagraphs(int firstLine, int lastLine) const {
  std::vector<String> paragraphs;
  const int count = FDocument->Count();
  // Must come before the clamping: with no paragraphs last would be -1, and std::clamp needs a low
  // bound that is not above the high one.
  if (count == 0) return paragraphs;
  std::vector<int> starts;
  // Collects the first row of each paragraph. If row 1 wraps on over rows 2 and 3 and row 4 stands
  // alone, starts holds 0, 1 and 4.
  for (int y = 0; y < count; y = FDocument->ParagraphEndLine(y) + 1) starts.push_back(y);
  const int last = static_cast<int>(starts.size()) - 1;
  int from = 0, to = last;
  // A firstLine of -1 takes the whole text. Otherwise the two numbers may come in either order and
  // may lie outside the text: 7 and 2 with five paragraphs give 2 to 4.
  if (firstLine != -1) {
    from = std::clamp(std::min(firstLine, lastLine), 0, last);
    to = std::clamp(std::max(firstLine, lastLine), 0, last);
  }
  for (int paragraph = from; paragraph <= to; ++paragraph) {
    const int end = FDocument->ParagraphEndLine(starts[paragraph]);
    String text;
    // The rows are joined with nothing between them, so a soft wrap leaves no trace in the export.
    for (int piece = starts[paragraph]; piece <= end; ++piece) text += FDocument->Line(piece);
    paragraphs.push_back(std::move(text));
  }
  return paragraphs;
}

// The selected text (in either selection mode) split at its line breaks: exactly the characters
// the plain-text copy takes.
std::vector<String> TAdvCustomMemo::SelectionParagraphs() const {
  std::vector<String> paragraphs;
  const String text = SelText();
  size_t start = 0;
  // There is one piece more than there are line breaks. A selection ending in a break yields a
  // last empty paragraph, and an empty selection yields a single empty one.
  for (;;) {
    size_t brk = text.find(u"\r\n", start);
    paragraphs.push_back(text.substr(start, brk == String::npos ? String::npos : brk - start));
    if (brk == String::npos) break;
    start = brk + 2;
  }
  return paragraphs;
}

// Shared by the HTML and RTF writers. lineStart and lineEnd may be null, but run is called without
// a test and has to be set.
void TAdvCustomMemo::ExportRuns(const std::vector<String>& paragraphs,
                                const std::function<void()>& lineStart,
                                const std::function<void(const AdvMemo::TRun&)>& run,
                                const std::function<void()>& lineEnd) {
  AdvMemo::TMemoLexer& lexer = Lexer();
  lexer.RebuildSymbolChars();
  lexer.PrepareNumbers();
  // One state serves all the paragraphs, so that a construct running over a line break can carry
  // on in the next one. Each export begins with a fresh state.
  AdvMemo::TLexState state;
  for (const String& paragraph : paragraphs) {
    if (lineStart) lineStart();
    for (const AdvMemo::TRun& r : lexer.TokenizeLine(paragraph, state)) run(r);
    if (lineEnd) lineEnd();
  }
}

// The result is left in FHTMLBuffer, one string per line, and replaces whatever the last export
// put there.
void TAdvCustomMemo::WriteHTML(const std::vector<String>& paragraphs, bool withFontSize, bool fragmentOnly) {
  TStringList* out = FHTMLBuffer.get();
  out->Clear();
  if (!fragmentOnly) {
    const String link = HtmlColor(FUrlStyle->TextColor);
    out->Add(u"<HTML>");
    out->Add(u"<BODY bgColor=" + HtmlColor(FBkColor) + u" LINK=" + link + u" VLINK=" + link + u" ALINK=" + link + u">");
  }
  out->Add(u"<PRE>");
  if (withFontSize)
    out->Add(u"<FONT style=\"font-family:" + FFont->Name() + u"; font-size:" + UTF8ToString(std::to_string(FFont->Size())) +
             u"\">");
  else
    out->Add(u"<FONT style=\"font-family:" + FFont->Name() + u";\">");
  // The FONT tag now open, empty before the first run. It outlives the paragraph, so a colour that
  // goes on over a line break is not closed and opened again.
  String openTag;
  auto appendToLast = [out](const String& text) {
    const int last = out->Count() - 1;
    out->SetStrings(last, out->Strings(last) + text);
  };
  // Each paragraph begins as an empty string to which its runs are appended, so a paragraph
  // without runs still gives a blank line inside PRE.
  ExportRuns(
      paragraphs, [out] { out->Add(String()); },
      [&](const AdvMemo::TRun& run) {
        TColor fg, bg;
        TFontStyles style;
        RunColors(run.State, fg, bg, style, false, false);
        String text = HtmlEscape(run.Text);
        // The link is built from text that is already escaped. Escaping afterwards would turn the
        // anchor's own angle brackets into visible text.
        if (run.State.InURL) text = u"<a href=\"" + text + u"\">" + text + u"</a>";
        const String tag = u"<FONT style=\"background-color: " + HtmlColor(bg) + u";color:" + HtmlColor(fg) + u";" +
                           HtmlFontStyle(style) + u"\">";
        // Neighbouring runs that look the same share one element: two black runs and a blue one
        // give two FONT tags, not three.
        if (tag == openTag)
          appendToLast(text);
        else
          appendToLast((openTag.empty() ? String() : String(u"</FONT>")) + tag + text);
        openTag = tag;
      },
      nullptr);
  // Closes the last run's tag, which exists only if some run was written; the next line closes the
  // outer FONT that carries the font name.
  if (!openTag.empty()) out->Add(u"</FONT>");
  out->Add(u"</FONT>");
  out->Add(u"</PRE>");
  if (!fragmentOnly) {
    out->Add(u"</BODY>");
    out->Add(u"</HTML>");
  }
}

void TAdvCustomMemo::BuildHTML(bool withFontSize, int firstLine, bool fragmentOnly, int lastLine) {
  WriteHTML(ExportParagraphs(firstLine, lastLine), withFontSize, fragmentOnly);
}

void TAdvCustomMemo::BuildSelectionHTML(bool withFontSize, bool fragmentOnly) {
  WriteHTML(SelectionParagraphs(), withFontSize, fragmentOnly);
}

// Overwrites FHTMLBuffer on the way. It asks for the fragment alone because the HTML and BODY tags
// are supplied here around the fragment markers.
AnsiString TAdvCustomMemo::SelectionHTMLClipboardText() {
  BuildSelectionHTML(true, true);
  String html;
  for (int i = 0; i < FHTMLBuffer->Count(); ++i) html += FHTMLBuffer->Strings(i) + u"\r\n";
  return MakeHtmlClipboardText(
      "<!DOCTYPE>\r\n<HTML>\r\n<HEAD>\r\n<TITLE>The HTML Clipboard</TITLE>\r\n<BASE HREF=\"about:blank\">\r\n"
      "</HEAD>\r\n<BODY>\r\n<!--StartFragment -->\r\n",
      UTF8Encode(html) + "\r\n", "<!--EndFragment-->\r\n</BODY>\r\n</HTML>\r\n");
}

void TAdvCustomMemo::WriteRTF(TRTFEngine* engine, const std::vector<String>& paragraphs) {
  if (!engine) return;
  engine->SetFontName(FFont->Name());
  // RTF counts font sizes in half points, so a 10 point font is passed as 20.
  engine->SetFontSize(FFont->Size() * 2);
  engine->SetColor(FFont->Color());
  ExportRuns(
      paragraphs, nullptr,
      [&](const AdvMemo::TRun& run) {
        TColor fg, bg;
        TFontStyles style;
        RunColors(run.State, fg, bg, style, false, true);
        if (run.State.InURL) {
          TFont font;
          font.Assign(FFont.get());
          font.SetStyle(FUrlStyle->Style);
          font.SetColor(FUrlStyle->TextColor);
          // The link's style and colour travel in its own font, but the highlight is set on the
          // engine itself. It is therefore noted here and, if there was one, put back after the
          // link.
          const TColor before = engine->Highlight();
          if (FUrlStyle->BkColor != clNone)
            engine->SetHighlight(FUrlStyle->BkColor);
          else if (before != clNone)
            engine->SetHighlight(clNone);
          engine->AddHyperlink(run.Text, run.Text, &font);
          if (before != clNone) engine->SetHighlight(before);
          return;
        }
        engine->SetHighlight(bg);
        engine->SetColor(fg);
        // The three switches are sent only where they differ from what the engine reports, so runs
        // of equal style add no repeated changes.
        if (style.Contains(fsBold) != engine->Bold()) engine->SetBold(style.Contains(fsBold));
        if (style.Contains(fsItalic) != engine->Italic()) engine->SetItalic(style.Contains(fsItalic));
        if (style.Contains(fsUnderline) != engine->Underline()) engine->SetUnderline(style.Contains(fsUnderline));
        engine->AddText(run.Text);
      },
      [engine] { engine->NewParagraph(); });
}

void TAdvCustomMemo::BuildRTF(TRTFEngine* engine, int firstLine, int lastLine) {
  WriteRTF(engine, ExportParagraphs(firstLine, lastLine));
}

void TAdvCustomMemo::BuildSelectionRTF(TRTFEngine* engine) { WriteRTF(engine, SelectionParagraphs()); }
