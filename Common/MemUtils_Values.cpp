// Date and time-stamp helpers and the Variant equality of the data-access library.
#include "Common/MemUtils.h"
#include "platform/rtl/Variant.h"

namespace {

// Classifies variants by type code and builds equality on that, next to checks for dates and time
// stamps. VarEqual tries its rules from the most specific to the most general, each relying on the
// cases the earlier ones have already settled, so their order matters.
bool IsWideText(uint16_t type) { return type == varOleStr || type == varUString; }
bool IsTextType(uint16_t type) { return IsWideText(type) || type == varString; }
bool IsByteArray(uint16_t type) { return type == (varArray | varByte); }
bool IsEmptyText(const Variant& v) { return IsTextType(v.VarType()) && v.AsString().empty(); }

}  // namespace

bool IsByteArray(const Variant& value) { return IsByteArray(value.VarType()); }

bool TryEncodeDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                       uint16_t second, uint16_t millisecond, TDateTime& value) {
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) ||
      !TryEncodeTime(hour, minute, second, millisecond, time))
    return false;
  // Reached when both parts are valid; on failure the caller's value is left untouched.
  value = JoinDayAndTime(date, time);
  return true;
}

void ValidateTimeStamp(const TTimeStamp& timeStamp) {
  if (timeStamp.Time < 0 || timeStamp.Date <= 0)
    throw EConvertError(
        Format(u"'%d.%d' is not a valid timestamp", {timeStamp.Date, timeStamp.Time}));
}

bool VarEqual(const Variant& a, const Variant& b) {
  const uint16_t typeA = a.VarType(), typeB = b.VarType();
  // At least one side must be wide; two varString values go on to the rules below.
  if ((IsWideText(typeA) && IsTextType(typeB)) || (IsWideText(typeB) && IsTextType(typeA)))
    return a.AsString() == b.AsString();
  if (typeA == varNull || typeB == varNull) return typeA == typeB;
  const bool emptyA = IsEmptyText(a), emptyB = IsEmptyText(b);
  // Settled before the general comparison, so an empty text against the number 0 is unequal
  // without any conversion being tried.
  if (emptyA || emptyB) return emptyA && emptyB;
  if (!IsByteArray(typeA) && !IsByteArray(typeB)) return a == b;
  // Only a byte array holds bytes to compare; any other value counts as a missing array.
  if (!IsByteArray(typeA) || !IsByteArray(typeB)) return false;
  return a.AsBytes() == b.AsBytes();
}

String VarToString(const Variant& value) { return VarToStr(value); }
