#include "MySql/MyClasses_Literals.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "Common/CLRClasses.h"
#include "Common/DBAccess_HotCast.h"
#include "Common/MemData_Blob.h"
#include "MySql/MyClasses_LiteralText.h"
#include "MySql/MyClasses_TimeMicros.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

using namespace literal_text;

// Numbers and dates are written with the invariant settings: a point as decimal separator and ":"
// between hours, minutes and seconds, whatever the user's locale says.
const TFormatSettings& SqlSettings() {
  static const TFormatSettings settings = TFormatSettings::Invariant();
  return settings;
}

// Runs of bytes that need no escape are appended whole: most text has none.
void AppendEscaped(AnsiString& out, std::string_view bytes, bool backslashEscapes) {
  const uint8_t modeBits = EscapeModeBits(backslashEscapes);
  size_t from = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!NeedsEscape(c, modeBits)) continue;
    out.append(bytes.data() + from, i - from);
    from = i + 1;
    char escape[2];
    out.append(escape, PutEscape(escape, c, backslashEscapes));
  }
  out.append(bytes.data() + from, bytes.size() - from);
}

void AppendHex(AnsiString& out, std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  out += "X'";
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  out += '\'';
}

struct LiteralContext {
  const AnsiString& charsetName;
  bool backslashEscapes;
  bool compressBlobs;
};

void AppendQuoted(AnsiString& out, std::string_view bytes, const LiteralContext& ctx) {
  if (ctx.backslashEscapes && !bytes.empty() && MySQLBackslashCanBeTrailByte(ctx.charsetName)) {
    AppendHex(out, bytes);
    return;
  }
  out += '\'';
  AppendEscaped(out, bytes, ctx.backslashEscapes);
  out += '\'';
}

// Appends the UTF-8 form of wide text as UTF8Encode gives it.
// The room for the longest form is made once and the bytes written into it.
void AppendUTF8(AnsiString& out, std::u16string_view text) {
  const size_t start = out.size();
  out.resize(start + Utf8Room(text.size()));
  char* const first = out.data() + start;
  out.resize(start + static_cast<size_t>(PutUtf8(first, text) - first));
}

// The UTF-8 form of wide text, in a buffer that keeps its capacity from literal to literal so that
// a text value costs no allocation of its own.
std::string_view Utf8Of(std::u16string_view text) {
  constexpr size_t kKeptCapacity = 1 << 20;
  thread_local AnsiString buffer;
  if (buffer.capacity() > kKeptCapacity) AnsiString().swap(buffer);
  buffer.clear();
  AppendUTF8(buffer, text);
  return buffer;
}

// The quoted literal of wide text written and escaped in one pass straight into the statement,
// in room made once.
void AppendQuotedWideUtf8(AnsiString& out, std::u16string_view text, bool backslashEscapes) {
  const size_t start = out.size();
  out.resize(start + QuotedWideRoom(text.size()));
  char* const first = out.data() + start;
  out.resize(start + static_cast<size_t>(PutQuotedWide(first, text, backslashEscapes) - first));
}

// Wide text quoted as its UTF-8 bytes. Where a backslash could be a trail byte the bytes go in
// hex, made the long way.
void AppendQuotedWide(AnsiString& out, std::u16string_view text, const LiteralContext& ctx) {
  if (ctx.backslashEscapes && !text.empty() && MySQLBackslashCanBeTrailByte(ctx.charsetName))
    AppendQuoted(out, Utf8Of(text), ctx);
  else
    AppendQuotedWideUtf8(out, text, ctx.backslashEscapes);
}

// Frees a shared object when the literal is written.
struct SharedObjectRelease {
  void operator()(TSharedObject* obj) const { TSharedObject::Release(obj); }
};

// The blob's content as it is stored: after Defrag it lies in its first piece.
std::string_view StoredBytes(TBlob& blob) {
  blob.Defrag();
  TBlobPiece* piece = blob.GetFirstPiece();
  if (!piece) return {};
  return std::string_view(reinterpret_cast<const char*>(piece->Data()), piece->UsedBytes);
}

// Compressed content goes as the bytes it is stored in, never through a text conversion, which
// would corrupt it.
bool AppendCompressedBlob(AnsiString& out, TBlob& blob, const LiteralContext& ctx) {
  if (auto* compressed = HotCast<TCompressedBlob>(&blob)) {
    compressed->SetCompressed(true);
    if (!compressed->GetCompressed()) return false;
    AppendQuoted(out, StoredBytes(*compressed), ctx);
    return true;
  }
  if (blob.GetSize() <= TCompressedBlobData::MinCompressSize) return false;
  std::unique_ptr<TCompressedBlob, SharedObjectRelease> copy(new TCompressedBlob(blob.IsUnicode()));
  copy->Assign(blob);
  if (!copy->SetCompressed(true)) return false;
  AppendQuoted(out, StoredBytes(*copy), ctx);
  return true;
}

// Whether a blob of another kind keeps its content as the plain bytes a plain blob keeps.
bool HoldsPlainContent(TBlob& blob) {
  return typeid(blob) == typeid(TCompressedBlob) &&
         !static_cast<TCompressedBlob&>(blob).GetCompressed();
}

void AppendBlob(AnsiString& out, TBlob& blob, const LiteralContext& ctx) {
  blob.Defrag();
  if (ctx.compressBlobs && AppendCompressedBlob(out, blob, ctx)) return;
  if (blob.IsEmpty()) {
    out += "''";
    return;
  }
  // Unicode content is text: it goes as UTF-8, the client's 8-bit text, with or without the
  // connection's Unicode mode. Other content goes as its bytes. A plain blob's content, or a
  // compressed blob's that is not compressed, is read where it is kept, in one piece after
  // Defrag; compressed content is read through the blob's own Read, which inflates it.
  if (typeid(blob) != typeid(TBlob) && !HoldsPlainContent(blob)) {
    if (blob.IsUnicode()) {
      AppendQuoted(out, blob.GetAsAnsiString(), ctx);
    } else {
      TBytes bytes = blob.GetAsBytes();
      AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                   ctx);
    }
    return;
  }
  std::string_view stored = StoredBytes(blob);
  if (blob.IsUnicode()) {
    std::u16string_view text(reinterpret_cast<const char16_t*>(stored.data()), stored.size() / 2);
    AppendQuotedWide(out, text, ctx);
  } else {
    AppendQuoted(out, stored, ctx);
  }
}

bool IsByteVariantArray(const Variant& value) {
  return value.IsArray() && (value.VarType() & varTypeMask) == varByte;
}

void AppendStringLiteral(AnsiString& out, const Variant& value, const LiteralContext& ctx) {
  if (value.VarType() == varObject) {
    auto* blob = HotCast<TBlob>(static_cast<TSharedObject*>(value.AsObject()));
    RTL_ASSERT(blob != nullptr, u"The parameter's object is no blob");
    AppendBlob(out, *blob, ctx);
  } else if (IsByteVariantArray(value)) {
    TBytes bytes = value.AsBytes();
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 ctx);
  } else if (value.VarType() == varString) {
    AppendQuoted(out, value.AsAnsiString(), ctx);
  } else {
    // Text is UTF-8 whether or not the connection converts: the ANSI code page is UTF-8.
    String text = value.VarType() == varUString || value.VarType() == varOleStr
                      ? value.AsString()
                      : VarToStr(value);
    AppendQuotedWide(out, text, ctx);
  }
}

void AppendDecimal(AnsiString& out, int64_t value) {
  char digits[kDecimalRoom];
  out.append(digits, PutDecimal(digits, value));
}

void AppendFloat(AnsiString& out, const Variant& value) {
  if (value.VarType() == varCurrency) {
    out += UTF8Encode(CurrToStr(value.AsCurrency(), SqlSettings()));
    return;
  }
  double number = value.AsDouble();
  if (IsSmallWholeNumber(number)) {
    AppendDecimal(out, static_cast<int64_t>(number));
    return;
  }
  // The platform's text keeps 15 digits, too few for some doubles (0.1 + 0.2, a third): such a
  // value goes with the fewest digits that read back as it, or the column would hold another
  // number and a row found by it would not be found.
  const AnsiString text = UTF8Encode(FloatToStr(number, SqlSettings()));
  double readBack = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), readBack);
  if (!std::isfinite(number) || (parsed.ec == std::errc() && readBack == number)) {
    out += text;
    return;
  }
  char digits[32];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// Writes the decimal digits of a value that is not negative, zero-padded to the width, ending at
// end; returns where they start. A value wider than the width keeps all its digits.
char* DigitsBefore(char* end, int value, int width) {
  char* p = end;
  unsigned rest = static_cast<unsigned>(value);
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
    --width;
  } while (rest != 0);
  for (; width > 0; --width) *--p = '0';
  return p;
}

void AppendDigits(AnsiString& out, int value, int width) {
  char digits[12];
  char* end = digits + sizeof digits;
  out.append(DigitsBefore(end, value, width), end);
}

// 'yyyy-mm-dd' or 'yyyy-mm-dd hh:nn:ss[.zzz]' of the value.
void AppendDateTime(AnsiString& out, TDateTime value, bool withTime) {
  char text[kDateTimeRoom];
  out.append(text, PutDateTime(text, value, withTime));
}

// A time as hours (not limited to 23), minutes and seconds, and its fraction where it has one:
// milliseconds, or microseconds where they are not whole milliseconds; negative times keep their
// sign.
void AppendTime(AnsiString& out, const Variant& value) {
  const double days = VarToDateTime(value);
  const TTimeSize size = TimeSizeOf(days);
  out += '\'';
  if (days < 0 && (size.Seconds != 0 || size.Micros != 0)) out += '-';
  AppendDecimal(out, size.Seconds / 3600);
  out += ':';
  AppendDigits(out, static_cast<int>(size.Seconds / 60 % 60), 2);
  out += ':';
  AppendDigits(out, static_cast<int>(size.Seconds % 60), 2);
  const auto fraction = static_cast<int>(size.Micros);
  if (fraction % 1000 != 0) {
    out += '.';
    AppendDigits(out, fraction, 6);
  } else if (fraction != 0) {
    out += '.';
    AppendDigits(out, fraction / 1000, 3);
  }
  out += '\'';
}

// Values of a type without rules of its own: numbers stay numbers, dates become date-times, and
// everything else is quoted text, so no value is ever copied into the statement unquoted.
void AppendOther(AnsiString& out, const Variant& value, const LiteralContext& ctx) {
  if (VarIsOrdinal(value) && value.VarType() != varBoolean)
    AppendDecimal(out, value.AsInt64());
  else if (VarIsFloat(value))
    AppendFloat(out, value);
  else if (value.VarType() == varDate || VarIsSQLTimeStamp(value))
    AppendDateTime(out, VarToDateTime(value), true);
  else
    AppendStringLiteral(out, value, ctx);
}

}  // namespace

// Asked for every text value of every statement: the sets a connection mostly has are known by
// their exact names, and the answer for the last other name is kept.
bool MySQLBackslashCanBeTrailByte(const AnsiString& charsetName) {
  const std::string_view name(charsetName);
  if (name == "utf8mb4" || name == "utf8" || name == "latin1") return false;
  thread_local AnsiString lastName;
  thread_local bool lastAnswer = false;
  thread_local bool known = false;
  if (known && lastName == charsetName) return lastAnswer;
  bool answer = false;
  for (const char* name : {"big5", "cp932", "gbk", "sjis", "gb18030"})
    if (AnsiCompareTextA(charsetName, name) == 0) answer = true;
  lastName = charsetName;
  lastAnswer = answer;
  known = true;
  return answer;
}

AnsiString MySQLQuoteBytes(std::string_view bytes, bool backslashEscapes) {
  AnsiString out;
  out.reserve(bytes.size() * 2 + 2);
  out += '\'';
  AppendEscaped(out, bytes, backslashEscapes);
  out += '\'';
  return out;
}

void AppendMySQLLiteral(AnsiString& out, TDataTypeCode dataType, const Variant& value,
                        const AnsiString& charsetName, bool backslashEscapes, bool compressBlobs,
                        bool isNull) {
  if (isNull || value.IsNull()) {
    out += "NULL";
    return;
  }
  if (dataType == dtDate || dataType == dtDateTime || dataType == dtTime) {
    // The value is read once for the zero-date question and the date's literal.
    const TDateTime when = VarToDateTime(value);
    if (when == MyZeroDate) {
      out += "'0000-00-00 00:00:00'";
      return;
    }
    if (dataType != dtTime) {
      AppendDateTime(out, when, dataType == dtDateTime);
      return;
    }
  }
  LiteralContext ctx{charsetName, backslashEscapes, compressBlobs};
  if (IsQuotedStringKind(dataType)) {
    AppendStringLiteral(out, value, ctx);
    return;
  }
  switch (dataType) {
    case dtFloat:
    case dtCurrency:
      AppendFloat(out, value);
      break;
    case dtBCD:
      out += UTF8Encode(CurrToStr(value.AsCurrency(), SqlSettings()));
      break;
    case dtFMTBCD:
      out += UTF8Encode(BcdToStr(VarToBcd(value), SqlSettings()));
      break;
    case dtSQLTimeStamp:
      AppendDateTime(out, VarToDateTime(value), true);
      break;
    case dtTime:
      AppendTime(out, value);
      break;
    case dtBoolean:
      out += value.AsBoolean() ? '1' : '0';
      break;
    case dtInt8:
    case dtSmallint:
    case dtInteger:
    case dtWord:
    case dtLargeint:
    case dtUInt32:
      AppendDecimal(out, value.AsInt64());
      break;
    default:
      AppendOther(out, value, ctx);
  }
}

void MySQLValueToSQL(AnsiStringBuilder& sb, TDataTypeCode dataType, const Variant& value,
                     const AnsiString& charsetName, int /*serverMajor*/, bool backslashEscapes,
                     bool compressBlobs, bool /*useUnicode*/, bool isNull) {
  AnsiString literal;
  AppendMySQLLiteral(literal, dataType, value, charsetName, backslashEscapes, compressBlobs,
                     isNull);
  sb.Append(literal);
}

AnsiString MySQLValueToText(TDataTypeCode dataType, const Variant& value, bool isNull,
                            int /*serverMajor*/, bool compressBlobs, bool /*useUnicode*/) {
  AnsiString literal;
  AppendMySQLLiteral(literal, dataType, value, AnsiString(), false, compressBlobs, isNull);
  return literal;
}
