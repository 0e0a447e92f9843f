// Format: the specifier parser and the conversion of each argument.
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatDigits.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Lets type letters be written in either case, independent of the locale.
char16_t UpperAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Keeps an absent count apart from a written 0: "%f" takes the default decimals, "%.0f" none.
constexpr int kNone = -1;
// Larger widths and precisions are taken as this, so a typo cannot ask for gigabytes.
constexpr int kMaxCount = 1 << 20;

// Walks the format once, appending literal text and converted arguments to FOut. It refers to the
// format, arguments and settings without owning them, so they must outlive it. FOut and FArgIndex
// are not reset, which makes an object good for a single Run.
class TFormatter {
 public:
  TFormatter(const String& format, const TVarRec* args, size_t count,
             const TFormatSettings& settings)
      : FFormat(format), FArgs(args), FCount(count), FSettings(settings) {}

  String Run() {
    size_t n = FFormat.size();
    for (size_t i = 0; i < n; ++i) {
      if (FFormat[i] != u'%') {
        FOut += FFormat[i];
        continue;
      }
      if (++i == n) Invalid();
      // "%%" yields one percent sign and uses up no argument.
      if (FFormat[i] == u'%') {
        FOut += u'%';
        continue;
      }
      // Leaves i on the type letter, and the loop's own increment then steps past it.
      WriteSpecifier(i);
    }
    return FOut;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(u"Format '" + FFormat + u"' invalid or incompatible with argument");
  }

  const TVarRec& NextArg() {
    // Also catches an explicit index past the end, since WriteSpecifier stores the index
    // unchecked.
    if (FArgIndex >= FCount) throw EConvertError(u"No argument for format '" + FFormat + u"'");
    return FArgs[FArgIndex++];
  }

  // A count written as digits or as "*" (taken from the next argument); kNone when absent.
  int ScanCount(size_t& i) {
    // Each "*" uses up an argument ahead of the value, so "%*.*f" takes width, precision and
    // number in that order.
    if (i < FFormat.size() && FFormat[i] == u'*') {
      ++i;
      const TVarRec& arg = NextArg();
      if (arg.Kind() != TVarRec::vkInt && arg.Kind() != TVarRec::vkUInt) Invalid();
      // An unsigned value is limited before the cast; one above the signed 64-bit range would
      // otherwise turn negative and be clamped to 0.
      int64_t v = arg.Kind() == TVarRec::vkInt
                      ? arg.AsInt()
                      : static_cast<int64_t>(std::min<uint64_t>(arg.AsUInt(), kMaxCount));
      // A negative count from an argument becomes 0; it does not switch to left justification.
      return static_cast<int>(std::clamp<int64_t>(v, 0, kMaxCount));
    }
    if (i >= FFormat.size() || !IsAsciiDigit(FFormat[i])) return kNone;
    // Limiting v at each step, not just at the end, keeps v * 10 + 9 within int however many
    // digits are written.
    int v = 0;
    for (; i < FFormat.size() && IsAsciiDigit(FFormat[i]); ++i)
      v = std::min(v * 10 + (FFormat[i] - u'0'), kMaxCount);
    return v;
  }

  // i is on the first character after '%'; it ends on the type letter.
  void WriteSpecifier(size_t& i) {
    size_t n = FFormat.size();
    // A leading number is ambiguous until the next character is seen: before ":" it is an argument
    // index, otherwise the width. "%1:-8s" reads 1 as the index, then the minus, then 8 as the
    // width.
    int first = ScanCount(i);
    if (i < n && FFormat[i] == u':') {
      // A bare ":" goes back to argument 0. Later specifiers without an index carry on from the
      // argument after this one.
      FArgIndex = first == kNone ? 0 : static_cast<size_t>(first);
      ++i;
      first = kNone;
    }
    bool leftJustify = false;
    // The minus is looked for only while no width has been read, so in "%8-d" it lands in the
    // place of the type letter and is refused.
    if (first == kNone && i < n && FFormat[i] == u'-') {
      leftJustify = true;
      ++i;
    }
    int width = first != kNone ? first : ScanCount(i);
    int precision = kNone;
    if (i < n && FFormat[i] == u'.') {
      ++i;
      precision = ScanCount(i);
      // A point with no number after it counts as precision 0, so "%.f" prints no decimals.
      if (precision == kNone) precision = 0;
    }
    if (i >= n) Invalid();
    String text = Convert(UpperAsciiLetter(FFormat[i]), NextArg(), precision);
    // Width is a minimum: longer text is kept whole.
    if (width != kNone && static_cast<int>(text.size()) < width) {
      String padding(width - text.size(), u' ');
      text = leftJustify ? text + padding : padding + text;
    }
    FOut += text;
  }

  String Convert(char16_t type, const TVarRec& arg, int precision) {
    switch (type) {
      case u'D':
      case u'U':
      case u'X':
        return IntegerText(type, arg, precision);
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M':
        return FloatText(type, arg, precision);
      case u'P':
        if (arg.Kind() != TVarRec::vkPointer) Invalid();
        // Padded to the full pointer size, 16 hex digits where pointers have 8 bytes.
        return IntToHex(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(arg.AsPointer())),
                        static_cast<int>(sizeof(void*) * 2));
      case u'S': {
        String text = StringText(arg);
        // For text the precision is a maximum, counted in UTF-16 units: "%.3s" of "abcdef" gives
        // "abc".
        if (precision != kNone && precision < static_cast<int>(text.size())) text.resize(precision);
        return text;
      }
      default:
        Invalid();
    }
  }

  String IntegerText(char16_t type, const TVarRec& arg, int precision) {
    bool negative = false;
    uint64_t magnitude;
    if (arg.Kind() == TVarRec::vkUInt) {
      magnitude = arg.AsUInt();
    } else if (arg.Kind() == TVarRec::vkInt) {
      int64_t v = arg.AsInt();
      // Only D shows a sign. A 32-bit -1 prints as 4294967295 with U, because it is not first
      // extended to 64 bits.
      if (type == u'D') {
        negative = v < 0;
        // Negated in unsigned arithmetic, since the lowest 64-bit value has no positive
        // counterpart and -v would overflow.
        magnitude = negative ? 0u - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      } else {
        // Unsigned and hex show the bit pattern of the argument's own width.
        magnitude = arg.Is64() ? static_cast<uint64_t>(v) : static_cast<uint32_t>(v);
      }
    } else {
      Invalid();
    }
    String digits = type == u'X' ? IntToHex(magnitude, 0) : UIntToStr(magnitude);
    // Here the precision is a minimum number of digits, and the sign is added after the padding:
    // "%.5d" of -42 gives "-00042".
    if (precision != kNone && precision > static_cast<int>(digits.size()))
      digits.insert(0, precision - digits.size(), u'0');
    return negative ? u"-" + digits : digits;
  }

  String FloatText(char16_t type, const TVarRec& arg, int precision) {
    // Integers are not converted, so "%f" with an integer argument raises the format error.
    if (arg.Kind() != TVarRec::vkFloat) Invalid();
    long double v = arg.AsFloat();
    constexpr int kDigits = rtl_detail::kMaxFloatDigits;
    // Precision counts significant digits for E and G but decimal places for F, N and M, which
    // always ask for the full 18 digits. The default case is M, the only other letter Convert
    // sends here.
    switch (type) {
      case u'E':
        return rtl_detail::FloatToText(v, ffExponent, precision == kNone ? 15 : precision, 3,
                                       FSettings);
      case u'F':
        return rtl_detail::FloatToText(v, ffFixed, kDigits, precision == kNone ? 2 : precision,
                                       FSettings);
      case u'G':
        return rtl_detail::FloatToText(v, ffGeneral, precision == kNone ? 15 : precision, 0,
                                       FSettings);
      case u'N':
        return rtl_detail::FloatToText(v, ffNumber, kDigits, precision == kNone ? 2 : precision,
                                       FSettings);
      default:
        return rtl_detail::FloatToText(v, ffCurrency, kDigits,
                                       precision == kNone ? FSettings.CurrencyDecimals : precision,
                                       FSettings);
    }
  }

  String StringText(const TVarRec& arg) {
    switch (arg.Kind()) {
      case TVarRec::vkString:
        return arg.AsString();
      case TVarRec::vkWideChars:
        // A null character pointer prints as empty text; constructing a String from it would be
        // undefined.
        return arg.AsWideChars() ? String(arg.AsWideChars()) : String();
      case TVarRec::vkAnsiString:
        return UTF8ToString(arg.AsAnsiString());
      case TVarRec::vkAnsiChars:
        return arg.AsAnsiChars() ? UTF8ToString(arg.AsAnsiChars()) : String();
      case TVarRec::vkChar:
        return String(1, static_cast<char16_t>(arg.AsInt()));
      default:
        Invalid();
    }
  }

  const String& FFormat;
  const TVarRec* FArgs;
  size_t FCount;
  const TFormatSettings& FSettings;
  size_t FArgIndex = 0;
  String FOut;
};

}  // namespace

String Format(const String& format, const TVarRec* args, size_t count,
              const TFormatSettings& settings) {
  // The formatter is a temporary that ends with this statement, so its references cannot outlast
  // the caller's arguments.
  return TFormatter(format, args, count, settings).Run();
}

String Format(const String& format, std::initializer_list<TVarRec> args,
              const TFormatSettings& settings) {
  // The list's array lives until the caller's full expression ends, so passing a bare pointer to
  // it needs no copy.
  return Format(format, args.begin(), args.size(), settings);
}
