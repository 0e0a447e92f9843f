// The memo's exports of any text: the input's first byte picks the settings (styler or none, URL
// pieces, case-sensitive keywords, word wrap, comment and keyword colours), the rest is UTF-16
// text. The RTF read back by the rich-text reader, and the HTML lines through the tag stripper
// and the entity decoder, must both give the text back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/html/AsgHTMLE.h"
#include "controls/memo/AdvMemo.h"
#include "controls/memo/RTFEngine.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/UiSession.h"
#include "tests/controls/memo/SqlTestStyler.h"

namespace {

struct TExportRig {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TAdvMemo* Memo = nullptr;
  TSqlTestStyler* Styler = nullptr;
  TExportRig() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 400, 300);
    Memo = new TAdvMemo(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(0, 0, 380, 280);
    Styler = new TSqlTestStyler(Form);
  }
};

[[noreturn]] void Fail(const char* what, const String& expected, const String& got) {
  std::fprintf(stderr, "%s\nexpected: %s\ngot:      %s\n", what, UTF8Encode(expected).c_str(), UTF8Encode(got).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TExportRig* rig = new TExportRig;
  TAdvMemo* memo = rig->Memo;
  const uint8_t flags = data[0];
  String text;
  for (size_t i = 1; i + 1 < size; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    // A lone surrogate has no UTF-8 form for the HTML to carry: pairs only.
    const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low && !(text.size() && text.back() >= 0xD800 && text.back() <= 0xDBFF)) unit = u'?';
    if (!high && !low && text.size() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.back() = u'?';
    text += unit;
  }
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.back() = u'?';
  memo->SetSyntaxStyles((flags & 1) ? nullptr : rig->Styler);
  memo->SetUrlAware((flags & 2) != 0);
  memo->SetCaseSensitive((flags & 4) != 0);
  memo->SetWordWrap((flags & 8) ? wwClientWidth : wwNone);
  rig->Styler->CommentStyle()->BkColor = (flags & 16) ? clYellow : clNone;
  rig->Styler->ElementStyles()->Items(0)->Font()->SetStyle((flags & 32) ? TFontStyles{fsItalic, fsUnderline}
                                                                         : TFontStyles{fsBold});
  memo->Lines()->SetTextFromString(text);
  // What the exports must give back: the paragraphs (with word wrap, a line and its
  // continuations), as the document's text holds them.
  const String expected = memo->Lines()->Text();
  std::vector<String> paragraphs;
  for (size_t start = 0; memo->Lines()->Count() > 0;) {
    const size_t brk = expected.find(u"\r\n", start);
    paragraphs.push_back(expected.substr(start, brk == String::npos ? String::npos : brk - start));
    if (brk == String::npos) break;
    start = brk + 2;
  }
  const int count = static_cast<int>(paragraphs.size());

  // One RTF paragraph a line; those after them come only from the closing paragraph mark.
  TRTFEngine engine;
  memo->BuildRTF(&engine, -1, -1);
  TRichDocument doc = ReadRtf(engine.GetRTF(), {});
  if (doc.ParagraphCount() < count) Fail("the RTF lost paragraphs", expected, doc.PlainText());
  for (int i = 0; i < doc.ParagraphCount(); ++i) {
    const String want = i < count ? paragraphs[static_cast<size_t>(i)] : String();
    if (doc.ParagraphText(i) != want) Fail("an RTF paragraph differs", want, doc.ParagraphText(i));
  }

  memo->BuildHTML((flags & 64) != 0, -1, true, -1);
  TStringList* html = memo->HTMLBuffer();
  // One exported line a paragraph, after the PRE and font-family lines; then only closing tags.
  if (html->Count() < 2 + count + 2) Fail("the HTML lost lines", expected, html->Text());
  String body;
  for (int i = 0; i < count; ++i) body += (i ? u"\r\n" : u"") + html->Strings(2 + i);
  for (int i = 2 + count; i < html->Count(); ++i)
    if (html->Strings(i) != u"</FONT>" && html->Strings(i) != u"</PRE>") Fail("text after the lines", u"", html->Strings(i));
  String fromHtml = UnescapeHtmlEntities(HtmlToPlainText(body), false);
  if (fromHtml != expected) Fail("the HTML does not give the text back", expected, fromHtml);
  return 0;
}
