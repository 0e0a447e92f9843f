// The RTF writer keeps every character the reader accepts: control characters below 0x20 (from
// a \u or \' escape, or a raw byte in the text) go out as escapes and read back the same.
#include <gtest/gtest.h>

#include "platform/rtl/UnicodeText.h"
#include "platform/ui/RichEdit.h"

namespace {

TEST(RichTextControlCharacters, ReadWrittenAndReadAgainTheSame) {
  struct Case {
    const char* name;
    AnsiString rtf;
    String text;
  } cases[] = {
      {"unicode escape", "{\\rtf1 a\\u2?b}", String(u"a") + char16_t(2) + u"b"},
      {"hex escape", "{\\rtf1 a\\'0bb}", String(u"a") + char16_t(0x0B) + u"b"},
      {"raw byte", AnsiString("{\\rtf1 a\x0b" "b}"), String(u"a") + char16_t(0x0B) + u"b"},
      {"escape and delete", "{\\rtf1 \\u1?\\u31?\\u127?}",
       String() + char16_t(1) + char16_t(31) + char16_t(127)},
  };
  const TRichCharFormat defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRichDocument first = ReadRtf(c.rtf, defaults);
    ASSERT_EQ(first.Text(), c.text);
    const AnsiString written = WriteRtf(first);
    for (char ch : written) {
      if (ch != '\r' && ch != '\n') {
        EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << written;
      }
    }
    EXPECT_EQ(ReadRtf(written, defaults).Text(), c.text) << written;
  }
}

}  // namespace
