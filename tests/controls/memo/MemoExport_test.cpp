// The memo's exports: HTML and RTF of a small Cyrillic SQL document against golden files, the
// HTML runs and the RTF writer's pieces as tables, both read back (RTF by the rich-text reader,
// HTML through the tag stripper and the entity decoder), the HTML clipboard header's offsets, and
// a copy that puts plain text, RTF and HTML on the clipboard together.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "controls/html/AsgHTMLE.h"
#include "controls/memo/RTFEngine.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/RichEdit.h"
#include "platform/win/DragFormats.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(SOURCE_TREE) + "/tests/controls/memo/golden/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void CheckGolden(const std::string& name, const std::string& actual) {
  if (std::getenv("MEMO_GOLDEN_UPDATE"))
    std::ofstream(std::string(SOURCE_TREE) + "/tests/controls/memo/golden/" + name, std::ios::binary) << actual;
  EXPECT_EQ(actual, ReadGolden(name)) << name;
}

class MemoExport : public TMemoViewTest {
 public:
  MemoExport() {
    Memo->Font()->SetName(u"Courier New");
    Memo->Font()->SetSize(10);
    Memo->Font()->SetColor(clBlack);
  }
  void LoadGoldenDocument() {
    std::string text = ReadGolden("export_cyrillic.sql");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    SetText(text);
    Memo->SetSyntaxStyles(Styler);
  }
  std::vector<std::string> Html() const {
    std::vector<std::string> lines;
    for (int i = 0; i < Memo->HTMLBuffer()->Count(); ++i) lines.push_back(UTF8Encode(Memo->HTMLBuffer()->Strings(i)));
    return lines;
  }
  std::string HtmlText() const {
    std::string text;
    for (const std::string& line : Html()) text += line + "\r\n";
    return text;
  }
  std::string Rtf(int first = -1, int last = -1) {
    TRTFEngine engine;
    Memo->BuildRTF(&engine, first, last);
    return engine.GetRTF();
  }
  static std::string Tag(const char* bg, const char* fg, const char* style = "") {
    return std::string("<FONT style=\"background-color: ") + bg + ";color:" + fg + ";" + style + "\">";
  }
};

TEST_F(MemoExport, TheCyrillicSqlDocumentExportsAsItsGoldenFiles) {
  LoadGoldenDocument();
  struct Case {
    const char* file;
    bool fontSize, fragment;
  } cases[] = {{"export_cyrillic.html", true, false},
               {"export_cyrillic_fragment.html", true, true},
               {"export_cyrillic_nosize.html", false, false}};
  for (const Case& c : cases) {
    Memo->BuildHTML(c.fontSize, -1, c.fragment, -1);
    CheckGolden(c.file, HtmlText());
  }
  CheckGolden("export_cyrillic.rtf", Rtf());
}

// Each case selects part of one line and compares the fragment's lines, without the PRE and
// font-family lines and the two closing FONT tags, which every case shares.
TEST_F(MemoExport, HtmlRunsFollowTheAppearanceOfTheText) {
  Memo->SetSyntaxStyles(Styler);
  Memo->SetBkColor(clWindow);  // a system colour: written as its current RGB value
  const std::string white = "#FFFFFF";
  struct Case {
    const char* text;
    int from, to;
    std::vector<std::string> body;
  } cases[] = {
      // Inside one run: one element. The selected part is lexed by itself, so "ELE" is no keyword.
      {"SELECT name", 1, 4, {Tag("#FFFFFF", "#000000") + "ELE"}},
      {"x SELECT name", 2, 8, {Tag("#FFFFFF", "#0000FF", "font-style:bold;") + "SELECT"}},
      // Two runs of one appearance (a name, a space, a name) share an element.
      {"abc def", 0, 7, {Tag("#FFFFFF", "#000000") + "abc def"}},
      // Symbols turn to entities; only their colour changes, so the text around them opens new tags.
      {"a<b>c&d", 0, 7,
       {Tag("#FFFFFF", "#000000") + "a</FONT>" + Tag("#FFFFFF", "#800000") + "&lt;</FONT>" +
        Tag("#FFFFFF", "#000000") + "b</FONT>" + Tag("#FFFFFF", "#800000") + "&gt;</FONT>" +
        Tag("#FFFFFF", "#000000") + "c&amp;d"}},
      // A URL is an anchor whose target and text are the URL.
      {"see www.x.org now", 0, 17,
       {Tag("#FFFFFF", "#000000") + "see </FONT>" + Tag("#FFFFFF", "#0000FF", "text-decoration:'underline';") +
        "<a href=\"www.x.org\">www.x.org</a></FONT>" + Tag("#FFFFFF", "#000000") + " now"}},
  };
  for (const Case& c : cases) {
    SetText(c.text);
    Memo->SetSelection({c.from, 0}, {c.to, 0});
    Memo->BuildSelectionHTML(true, true);
    std::vector<std::string> lines = Html();
    ASSERT_GE(lines.size(), 5u) << c.text;
    EXPECT_EQ(lines[0], "<PRE>") << c.text;
    EXPECT_EQ(lines[1], "<FONT style=\"font-family:Courier New; font-size:10\">") << c.text;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 3), c.body) << c.text;
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"</FONT>", "</FONT>", "</PRE>"}))
        << c.text;
  }
  // A comment over two lines is one element spanning both; the text after it starts a new one.
  SetText("x /* a\r\nb */ y");
  Memo->BuildHTML(false, 0, true, 1);
  std::vector<std::string> lines = Html();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], Tag("#FFFFFF", "#000000") + "x </FONT>" + Tag("#FFFFFF", "#008000", "font-style:italic;") + "/* a");
  EXPECT_EQ(lines[3], "b */</FONT>" + Tag("#FFFFFF", "#000000") + " y");
  // A change of only the background closes the element and opens another.
  Styler->ElementStyles()->Items(0)->SetBGColor(clYellow);
  SetText("x SELECT");
  Memo->BuildHTML(false, -1, true, -1);
  EXPECT_EQ(Html()[2], Tag("#FFFFFF", "#000000") + "x </FONT>" + Tag("#FFFF00", "#0000FF", "font-style:bold;") + "SELECT");
}

TEST_F(MemoExport, HtmlLinesAreTakenByParagraphAndInEitherOrder) {
  Memo->SetSyntaxStyles(Styler);
  SetText("one\r\ntwo\r\nthree\r\nfour");
  Memo->BuildHTML(false, 2, true, 1);
  const std::vector<std::string> swapped = Html();
  Memo->BuildHTML(false, 1, true, 2);
  EXPECT_EQ(Html(), swapped);
  ASSERT_EQ(swapped.size(), 7u);
  EXPECT_EQ(swapped[2], Tag("#FFFFFF", "#000000") + "two");
  EXPECT_EQ(swapped[3], "three");

  // With word wrap a long paragraph is several display lines but one exported line.
  const std::string longLine = "SELECT " + std::string(300, 'a') + " FROM t";
  SetText("first\r\n" + longLine);
  Memo->SetWordWrap(wwClientWidth);
  ASSERT_GT(Memo->Lines()->Count(), 2);
  const int shown = Memo->Lines()->Count();
  Memo->BuildHTML(false, 1, true, 1);
  std::vector<std::string> wrapped = Html();
  ASSERT_EQ(wrapped.size(), 6u);
  EXPECT_EQ(UTF8Encode(HtmlToPlainText(S(wrapped[2]))), longLine);
  EXPECT_EQ(Memo->Lines()->Count(), shown) << "the export leaves the wrapped lines as they were";

  // The numbers count paragraphs: with the long paragraph first, paragraph 1 is the short line
  // whatever number of display lines the wrap gives the first one, in both exports.
  SetText(longLine + "\r\nlast");
  ASSERT_GT(Memo->Lines()->Count(), 2);
  Memo->BuildHTML(false, 1, true, 1);
  wrapped = Html();
  ASSERT_EQ(wrapped.size(), 6u);
  EXPECT_EQ(UTF8Encode(HtmlToPlainText(S(wrapped[2]))), "last");
  Memo->BuildHTML(false, 1, true, 0);
  ASSERT_EQ(Html().size(), 7u);
  EXPECT_EQ(UTF8Encode(HtmlToPlainText(S(Html()[3]))), "last");
  const std::string rtf = Rtf(1, 1);
  EXPECT_NE(rtf.find("last"), std::string::npos);
  EXPECT_EQ(rtf.find("FROM"), std::string::npos) << rtf;
}

TEST_F(MemoExport, TheRtfWriterWritesEachPiece) {
  struct Case {
    const char* name;
    std::function<void(TRTFEngine&)> calls;
    std::string body;
  } cases[] = {
      {"nothing", [](TRTFEngine&) {}, ""},
      {"escapes", [](TRTFEngine& e) { e.AddText(u"a\\b{c}\r\nd"); }, " a\\\\b\\{c\\}\\par d"},
      {"space after a control word only",
       [](TRTFEngine& e) {
         e.SetColor(clBlack);
         e.SetColor(clRed);
         e.AddText(u"x");
         e.SetBold(true);
         e.AddText(u"y");
         e.AddText(u"z");
       },
       "\\cf0\\cf1 x\\b yz"},
      {"switches and highlight",
       [](TRTFEngine& e) {
         e.SetItalic(true);
         e.SetUnderline(true);
         e.SetUnderline(false);
         e.SetBold(false);
         e.SetHighlight(clNone);
         e.SetHighlight(clYellow);
         e.NewParagraph();
       },
       "\\i\\ul\\ulnone\\b0\\highlight0\\highlight0\\par"},
      {"Cyrillic as signed \\u escapes", [](TRTFEngine& e) { e.AddText(u"Яd\U0001F600"); },
       " \\u1071?d\\u-10179?\\u-8704?"},
      {"fonts by name, ignoring case",
       [](TRTFEngine& e) {
         e.SetFontName(u"Arial");
         e.SetFontName(u"Courier");
         e.SetFontName(u"ARIAL");
         e.SetFontSize(20);
       },
       "\\f0\\f1\\f0\\fs20"},
      {"a system colour shares its RGB value's entry",
       [](TRTFEngine& e) {
         e.SetColor(clWindow);
         e.SetColor(static_cast<TColor>(ColorToRGB(clWindow)));
       },
       "\\cf0\\cf0"},
  };
  for (const Case& c : cases) {
    TRTFEngine engine;
    c.calls(engine);
    const std::string rtf = engine.GetRTF();
    const std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";
    ASSERT_EQ(rtf.rfind(header, 0), 0u) << c.name;
    const size_t body = rtf.find("\\uc1") + 4;
    EXPECT_EQ(rtf.substr(body, rtf.size() - body - 5), c.body) << c.name;
    EXPECT_EQ(rtf.substr(rtf.size() - 5), "\\par}") << c.name;
  }
  TRTFEngine empty;
  EXPECT_EQ(empty.GetRTF(), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\viewkind4\\uc1\\par}");

  TRTFEngine tables;
  tables.SetFontName(u"Arial");
  tables.SetFontName(u"Times");
  tables.SetColor(clRed);
  tables.SetHighlight(clYellow);
  tables.SetColor(clWindow);
  EXPECT_EQ(tables.GetRTF(),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times;}}"
            "{\\colortbl \\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;}"
            "\\viewkind4\\uc1\\f0\\f1\\cf0\\highlight1\\cf2\\par}");
}

// A URL holding a brace or a backslash must not end the field's group early: the document stays
// whole and a reader shows the URL and the text after it.
TEST_F(MemoExport, AHyperlinkWithBracesStaysInsideItsField) {
  TRTFEngine engine;
  TFont font;
  font.SetName(u"Arial");
  font.SetSize(10);
  font.SetColor(clBlue);
  engine.AddText(u"see ");
  engine.AddHyperlink(u"http://x/a}b\\c", u"http://x/a}b\\c", &font);
  engine.AddText(u" after");
  const std::string rtf = engine.GetRTF();
  EXPECT_NE(rtf.find("HYPERLINK \"http://x/a\\}b\\\\c\""), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fs20\\ul\\cf0 http://x/a\\}b\\\\c}}}"), std::string::npos) << rtf;
  TRichDocument doc = ReadRtf(rtf, {});
  EXPECT_EQ(UTF8Encode(doc.ParagraphText(0)), "see http://x/a}b\\c after");
  EXPECT_TRUE(doc.CharFormat(5).Style.Contains(fsUnderline));
  EXPECT_EQ(doc.CharFormat(5).Color, clBlue);
}

TEST_F(MemoExport, TheRtfReadsBackWithItsTextAndItsRunsLooks) {
  LoadGoldenDocument();
  const std::string rtf = Rtf();
  TRichDocument doc = ReadRtf(rtf, {});
  ASSERT_GE(doc.ParagraphCount(), Memo->Lines()->Count());
  for (int i = 0; i < Memo->Lines()->Count(); ++i)
    EXPECT_EQ(UTF8Encode(doc.ParagraphText(i)), UTF8Encode(Memo->Lines()->Strings(i))) << i;
  // The paragraphs after the text are only the closing mark's.
  for (int i = Memo->Lines()->Count(); i < doc.ParagraphCount(); ++i) EXPECT_EQ(doc.ParagraphText(i), u"");

  auto format = [&](int line, const std::string& text) {
    const int col = static_cast<int>(Memo->Lines()->Strings(line).find(S(text)));
    EXPECT_GE(col, 0) << text;
    return doc.CharFormat(doc.ParagraphStart(line) + col);
  };
  struct Case {
    int line;
    const char* text;
    TColor color, back;
    TFontStyles style;
  } cases[] = {
      {0, "Отчёт", clGreen, clWhite, {fsItalic}},      // comment: its clNone background is the memo's
      {1, "SELECT", clBlue, clNone, {fsBold}},         // keyword: its clNone background turns highlight off
      {1, "имя", clBlack, clWhite, {}},                // plain text in the memo's colours
      {1, "Москва", clTeal, clNone, {}},               // a string literal
      {1, "<", clMaroon, clNone, {}},                  // a symbol
      {2, "ИЗБЕРИ", clBlue, clNone, {fsBold}},         // a Cyrillic keyword
      {2, "пример", clBlue, clWhite, {fsUnderline}},   // the hyperlink's shown text in UrlStyle
      {2, "конец", clGreen, clWhite, {fsItalic}},
  };
  for (const Case& c : cases) {
    TRichCharFormat f = format(c.line, c.text);
    EXPECT_EQ(f.Color, c.color) << c.text;
    EXPECT_EQ(f.BackColor, c.back) << c.text;
    EXPECT_EQ(f.Style, c.style) << c.text;
    EXPECT_EQ(f.Name, u"Courier New") << c.text;
    EXPECT_EQ(f.Size, 10) << c.text;
  }
  // The hyperlink's target is in the field, its shown text in the paragraph.
  EXPECT_NE(rtf.find("HYPERLINK \"http://\\u1087?"), std::string::npos);
  EXPECT_EQ(rtf.find_first_of("\x80\xFF"), std::string::npos) << "non-ASCII goes out as \\u escapes";
}

TEST_F(MemoExport, TheHtmlReadsBackAsTheText) {
  LoadGoldenDocument();
  Memo->BuildHTML(true, -1, false, -1);
  std::vector<std::string> lines = Html();
  // The text lines lie between the font-family line and the closing tags.
  ASSERT_EQ(lines.size(), 4 + 3u + 5);
  std::string body;
  for (size_t i = 4; i < lines.size() - 5; ++i) body += (i > 4 ? "\r\n" : "") + lines[i];
  String text = Memo->Lines()->Text();
  if (text.ends_with(u"\r\n")) text.resize(text.size() - 2);
  EXPECT_EQ(UTF8Encode(UnescapeHtmlEntities(HtmlToPlainText(S(body)), false)), UTF8Encode(text));
}

TEST_F(MemoExport, TheClipboardHeaderOffsetsCountUtf8Bytes) {
  LoadGoldenDocument();
  Memo->SetSelection({3, 0}, {10, 1});  // from "Отчёт" to inside the second line
  const std::string text = Memo->SelectionHTMLClipboardText();
  auto offset = [&](const std::string& name) {
    const size_t at = text.find(name + ":");
    EXPECT_NE(at, std::string::npos) << name;
    const std::string digits = text.substr(at + name.size() + 1, 10);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name << " has ten digits";
    return static_cast<size_t>(std::stoul(digits));
  };
  EXPECT_EQ(text.rfind("Version:0.9\r\n", 0), 0u);
  EXPECT_EQ(text.compare(offset("StartHTML"), 12, "<!DOCTYPE>\r\n"), 0);
  EXPECT_EQ(offset("EndHTML"), text.size());
  const size_t start = offset("StartFragment"), end = offset("EndFragment");
  EXPECT_EQ(text.substr(start - 23, 23), "<!--StartFragment -->\r\n");
  EXPECT_EQ(text.compare(start, 7, "<PRE>\r\n"), 0);
  EXPECT_EQ(text.substr(end - 10, 10), "</PRE>\r\n\r\n");
  EXPECT_EQ(text.compare(end, 18, "<!--EndFragment-->"), 0);
  EXPECT_NE(text.find("<BASE HREF=\"about:blank\">"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 9), "</HTML>\r\n");
  // The fragment holds exactly the selected characters.
  std::string fragment = text.substr(start, end - start);
  std::string plain = UTF8Encode(UnescapeHtmlEntities(HtmlToPlainText(S(fragment)), false));
  EXPECT_NE(plain.find("Отчёт по городам\r\nSELECT имя"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("--"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("имя,"), std::string::npos) << plain;
  std::string html;
  ASSERT_TRUE(HtmlOfClipboardText(text, html));
  EXPECT_EQ(html.rfind("<!DOCTYPE>", 0), 0u);
}

TEST_F(MemoExport, CopyPutsTheSelectionOnTheClipboardInEachFormatAsked) {
  LoadGoldenDocument();
  Memo->SetSelection({7, 1}, {3, 2});  // "имя, 'Москва' ... ;" and "ИЗБ"
  const String selected = Memo->SelText();
  ASSERT_EQ(UTF8Encode(selected).substr(0, 6), "имя");
  Memo->ClipboardFormats = TMemoClipboardFormats{cfText, cfRTF, cfHTML};
  Memo->CopyToClipboard();
  const UINT rtf = RegisterClipboardFormat(CFSTR_RTF), html = RegisterClipboardFormat(CFSTR_HTML);
  ASSERT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
  ASSERT_TRUE(Clipboard()->HasFormat(rtf));
  ASSERT_TRUE(Clipboard()->HasFormat(html));
  EXPECT_EQ(Clipboard()->AsText(), selected);
  TBytes rtfBytes = Clipboard()->AsBytes(rtf);
  ASSERT_FALSE(rtfBytes.empty());
  EXPECT_EQ(rtfBytes.back(), 0) << "zero-terminated";
  TRichDocument doc = ReadRtf(std::string(rtfBytes.begin(), rtfBytes.end() - 1), {});
  EXPECT_EQ(doc.ParagraphText(0) + u"\r\n" + doc.ParagraphText(1), selected);
  TBytes htmlBytes = Clipboard()->AsBytes(html);
  ASSERT_FALSE(htmlBytes.empty());
  EXPECT_EQ(htmlBytes.back(), 0);
  std::string fragmentHtml;
  const std::string clip(htmlBytes.begin(), htmlBytes.end() - 1);
  const size_t start = clip.find("<PRE>");
  const size_t end = clip.find("</PRE>");
  ASSERT_NE(end, std::string::npos);
  // The exported lines lie between the font-family line and the closing tags.
  const size_t first = clip.find("\r\n", clip.find("font-family", start)) + 2;
  const size_t last = clip.rfind("\r\n</FONT>\r\n</FONT>\r\n</PRE>");
  EXPECT_EQ(UnescapeHtmlEntities(HtmlToPlainText(S(clip.substr(first, last - first))), false), selected);

  // Text alone replaces what was there.
  Memo->ClipboardFormats = TMemoClipboardFormats{cfText};
  Memo->CopyToClipboard();
  EXPECT_FALSE(Clipboard()->HasFormat(rtf));
  EXPECT_FALSE(Clipboard()->HasFormat(html));
}

}  // namespace
