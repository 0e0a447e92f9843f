// The run-time library's text conversions on arbitrary text, under settings the input chooses:
// dates, times, floating point numbers, currency and BCD values; and the input's bytes as a C
// library date or time layout (what LC_TIME hands us) turned into our format language and used.
//
// The raising and the Try forms agree (the raising one fails with its documented error only), and
// a value read prints to a text that reads back: a date to the same day, an amount and a BCD
// value to the same value. Anything else is a finding.
//
// Input: one settings byte (bits 0-1 the short date format, bit 2 the decimal comma, bits 3-4 the
// date separator, bit 5 the time separator '.', bit 6 a date layout rather than a time layout),
// then the text in UTF-8.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/LocaleSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

TFormatSettings SettingsFor(uint8_t control) {
  TFormatSettings s = TFormatSettings::Invariant();
  static const char16_t* const dateFormats[] = {u"MM/dd/yyyy", u"dd/MM/yyyy", u"yyyy/MM/dd",
                                               u"d/M/yy"};
  static const char16_t dateSeparators[] = {u'/', u'.', u'-', u' '};
  s.ShortDateFormat = dateFormats[control & 3];
  s.DecimalSeparator = (control & 4) ? u',' : u'.';
  s.ThousandSeparator = (control & 4) ? u'.' : u',';
  s.DateSeparator = dateSeparators[(control >> 3) & 3];
  s.TimeSeparator = (control & 32) ? u'.' : u':';
  return s;
}

// The raising form fails exactly when the Try form does, and with the conversion error; when both
// succeed they give the same value.
template <typename T, typename Raise, typename Try>
bool ReadBoth(Raise raise, Try tryRead, T& value) {
  T tried{};
  const bool ok = tryRead(tried);
  try {
    value = raise();
  } catch (const EConvertError&) {
    Check(!ok);
    return false;
  } catch (const EBcdException&) {
    Check(!ok);
    return false;
  }
  Check(ok);
  return true;
}

void Dates(const String& text, const TFormatSettings& s) {
  TDateTime date = 0;
  if (ReadBoth<TDateTime>([&] { return StrToDate(text, s); },
                          [&](TDateTime& v) { return TryStrToDate(text, v, s); }, date)) {
    // A four-digit year prints as it was read; a short one went through the century window.
    if (s.ShortDateFormat.find(u"yyyy") != String::npos) {
      TDateTime again = 0;
      Check(TryStrToDate(DateToStr(date, s), again, s));
      Check(again == WholeDay(date));
    }
  }
  TDateTime time = 0;
  ReadBoth<TDateTime>([&] { return StrToTime(text, s); },
                      [&](TDateTime& v) { return TryStrToTime(text, v, s); }, time);
  TDateTime both = 0;
  ReadBoth<TDateTime>([&] { return StrToDateTime(text, s); },
                      [&](TDateTime& v) { return TryStrToDateTime(text, v, s); }, both);
}

void Numbers(const String& text, const TFormatSettings& s) {
  double number = 0;
  if (ReadBoth<double>([&] { return StrToFloat(text, s); },
                       [&](double& v) { return TryStrToFloat(text, v, s); }, number) &&
      std::isfinite(number)) {
    double again = 0;
    Check(TryStrToFloat(FloatToStr(number, s), again, s));
  }
  Currency amount;
  if (ReadBoth<Currency>([&] { return StrToCurr(text, s); },
                         [&](Currency& v) { return TryStrToCurr(text, v, s); }, amount)) {
    Currency again;
    Check(TryStrToCurr(CurrToStr(amount, s), again, s));
    Check(again == amount);
  }
  TBcd bcd{};
  if (ReadBoth<TBcd>([&] { return StrToBcd(text, s); },
                     [&](TBcd& v) { return TryStrToBcd(text, v, s); }, bcd)) {
    const String printed = BcdToStr(bcd, s);
    TBcd again{};
    Check(TryStrToBcd(printed, again, s));
    Check(BcdToStr(again, s) == printed);
  }
}

// A layout from the C library, used as our date or time format.
void Layout(const std::string& bytes, bool isDate, TFormatSettings s) {
  char16_t separator = 0;
  const String layout = LayoutFromStrftime(bytes, isDate, &separator);
  const TDateTime moment = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 7);
  const String shown = FormatDateTime(layout, moment, s);
  if (isDate) {
    s.ShortDateFormat = layout;
    if (separator) s.DateSeparator = separator;
    TDateTime read = 0;
    TryStrToDate(shown, read, s);
  } else {
    s.LongTimeFormat = layout;
    if (separator) s.TimeSeparator = separator;
    TDateTime read = 0;
    TryStrToTime(shown, read, s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const TFormatSettings settings = SettingsFor(data[0]);
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const String text = UTF8ToString(bytes);
  Dates(text, settings);
  Numbers(text, settings);
  Layout(bytes, (data[0] & 64) != 0, settings);
  return 0;
}
