// A column's default as the server's information schema reports it, turned into the field's
// default expression for each column type and display length, as a server that quotes its
// defaults and one that does not sends it.
//
// Input: a control byte (the column type, whether the server quotes, whether the field holds a
// date or time), a length byte, then the default's text. A TIME default without its colon is the
// library's error, and so is a TIMESTAMP of a display length no server uses; a crash, any other
// error, or an expression that is not the default quoted, CURRENT_TIMESTAMP or nothing is a
// finding.
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <string>

#include "MySql/MyAccess_Service.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// TIMESTAMP, DATE, TIME, DATETIME, YEAR, NEWDATE, VARCHAR, then types the reader passes over.
constexpr uint32_t kTypes[] = {7, 10, 11, 12, 13, 14, 15, 253, 3, 246};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t control = data[0];
  const uint32_t type = kTypes[(control & 0x0F) % std::size(kTypes)];
  const bool quoted = control & 0x10, dateTime = control & 0x20;
  const String text = UTF8ToString(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  TMySQLFieldDesc desc;
  desc.SetMySQLType(type);
  desc.SetLength(data[1]);
  String expression;
  try {
    expression = MyDefaultExpression(text, quoted, desc, dateTime);
  } catch (const EDatabaseError&) {
    if (type != 11 || !dateTime) __builtin_trap();
    return 0;
  } catch (const EAssertionFailed&) {
    if (type != 7 || !dateTime) __builtin_trap();
    return 0;
  }
  if (expression.empty() || expression == u"CURRENT_TIMESTAMP") return 0;
  // What is not a keyword is a quoted literal of the default (dequoted first when the server
  // quoted it).
  if (expression.size() < 2 || expression.front() != u'\'' || expression.back() != u'\'')
    __builtin_trap();
  if (!quoted && AnsiDequotedStr(expression, u'\'') != text) __builtin_trap();
  return 0;
}
