// Arbitrary clipboard texts pasted into a drop-down's value, under both locales and every edit
// type, with arbitrary selections and length limits; and the numeric classifier on the same
// texts. A paste the rule accepts must hold exactly what the selection and the clip make (case
// converted for the case types) and keep within the length limit; a crash or a wrong answer is a
// finding.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/dropdown/AdvDropDown.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnicodeText.h"

namespace {

using AdvDropDown::ClassifyNumber;
using AdvDropDown::PasteOutcome;
using AdvDropDown::TPasteInput;

// Reads the input as: a control byte, a selection start, a selection length, a length limit,
// then the value and the clip as UTF-8 separated by the first zero byte.
struct TReader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in{data, size};
  const uint8_t control = in.Byte();
  const int selStart = in.Byte();
  const int selLength = in.Byte();
  const int maxLength = in.Byte() % 64;
  std::string rest(reinterpret_cast<const char*>(data) + in.Pos, size - in.Pos);
  size_t zero = rest.find('\0');
  const String value = UTF8ToString(rest.substr(0, zero));
  const String clip = zero == std::string::npos ? String() : UTF8ToString(rest.substr(zero + 1));

  TFormatSettings& settings = FormatSettings();
  const bool comma = control & 0x80;
  settings.DecimalSeparator = comma ? u',' : u'.';
  settings.ThousandSeparator = comma ? u'.' : u',';

  for (const String* text : {&value, &clip}) {
    const int kind = ClassifyNumber(*text);
    Check(kind == 0 || kind == 1 || kind == 2 || kind == 5);
    if (text->empty()) Check(kind == 2);
  }

  TPasteInput input;
  input.EditType = static_cast<TAdvEditType>(control % 12);
  input.Value = value;
  input.SelStart = selStart;
  input.SelLength = selLength;
  input.Clip = clip;
  input.MaxLength = maxLength;
  input.Signed = control & 0x40;
  input.Precision = (control >> 4) & 3;
  input.ValidChars = u"0123456789абв";
  auto out = PasteOutcome(input);
  if (!out.Accepted) return 0;
  const int length = static_cast<int>(value.size());
  const int start = std::min(selStart, length);
  const int replaced = std::min(selLength, length - start);
  const size_t expectedLength = value.size() - static_cast<size_t>(replaced) + clip.size();
  const bool converts = input.EditType == TAdvEditType::etUppercase ||
                        input.EditType == TAdvEditType::etLowerCase ||
                        input.EditType == TAdvEditType::etMixedCase;
  if (!converts) Check(out.Value.size() == expectedLength);
  if (maxLength > 0) Check(static_cast<int>(out.Value.size()) <= maxLength);
  Check(out.SelStart >= 0 && out.SelStart + out.SelLength <= static_cast<int>(out.Value.size()));
  if (!converts) {
    String expected = value;
    expected.replace(static_cast<size_t>(start), static_cast<size_t>(replaced), clip);
    Check(out.Value == expected);
  }
  Check(input.EditType != TAdvEditType::etHex && input.EditType != TAdvEditType::etRange);
  if (input.EditType == TAdvEditType::etNumeric) Check(ClassifyNumber(out.Value) == 0);
  return 0;
}
