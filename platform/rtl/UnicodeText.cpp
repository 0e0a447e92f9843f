/*
 * Converts between UTF-8 bytes and UTF-16 text and checks UTF-8 for well-formedness. Both decoders
 * and the check share one routine that reads a code point, moves the index on and reports
 * validity; the decoders ignore the report and keep the replacement character, while the check
 * stops at the first failure. Encoding joins surrogate pairs into one code point before writing
 * its bytes. No state is kept between calls.
 */
#include "platform/rtl/UnicodeText.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; a malformed sequence yields U+FFFD and consumes
// one byte so decoding resynchronises on the next lead byte.
char32_t DecodeOne(std::string_view text, size_t& i, bool& valid) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  valid = true;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra;
  char32_t cp, min;
  // Leads 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 only values past
  // U+10FFFF, so they end in the error branch together with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    valid = false;
    return kReplacement;
  }
  // The lead and its continuation bytes need extra + 1 bytes: a three-byte lead with two bytes
  // left (2 <= 2) is cut short, and the loop below would read past the end.
  if (text.size() - i <= static_cast<size_t>(extra)) {
    ++i;
    valid = false;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) {
      ++i;
      valid = false;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // The minimum catches overlong forms that the lead byte alone does not: E0 80 80 decodes to 0,
  // below 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    valid = false;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

void AppendUtf8(AnsiString& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

String UTF8ToString(std::string_view utf8) {
  String out;
  out.reserve(utf8.size());
  size_t i = 0;
  bool valid;
  while (i < utf8.size()) {
    char32_t cp = DecodeOne(utf8, i, valid);
    // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200
    // give 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

void UTF8ToStringInto(std::string_view utf8, String& out) {
  // A code point never takes more UTF-16 units than UTF-8 bytes, nor does a replaced byte.
  out.resize(utf8.size());
  char16_t* to = out.data();
  size_t i = 0;
  bool valid;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      *to++ = lead;
      ++i;
      continue;
    }
    // A well-formed two-byte form (Latin accents, Greek, Cyrillic) inline: no call a character.
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if ((next & 0xC0) == 0x80) {
        *to++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (next & 0x3F));
        i += 2;
        continue;
      }
    }
    // Also takes a two-byte lead whose second byte is missing or wrong, so the inline path needs
    // no error handling of its own.
    char32_t cp = DecodeOne(utf8, i, valid);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *to++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

AnsiString UTF8Encode(std::u16string_view text) {
  AnsiString out;
  // Only a lower bound, as one UTF-16 unit may need up to three bytes; the string grows when it
  // must.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;  // a lone surrogate has no UTF-8 form
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool IsValidUTF8(std::string_view utf8) {
  size_t i = 0;
  bool valid;
  while (i < utf8.size()) {
    DecodeOne(utf8, i, valid);
    if (!valid) return false;
  }
  return true;
}
