// Variant conversions: the As* accessors, VarAsType and the text functions.
#include <cfloat>
#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/rtl/VariantImpl.h"

using namespace variant_detail;

namespace {

// Reads the payload as T without converting it. std::get throws std::bad_variant_access when T is
// not the stored alternative, so callers test the type code first: signed types are held as
// int64_t, unsigned ones as uint64_t, and varSingle, varDouble and varDate as double.
template <typename T>
const T& Get(const Variant& v) {
  return std::get<T>(VariantAccess::Value(v));
}

Currency CurrencyOf(const Variant& v) { return Currency::FromRaw(Get<int64_t>(v)); }

// A double rounded half to even; NaN, infinities and values far beyond any integer type overflow.
Int128 RoundToInteger(long double value, uint16_t from, uint16_t target) {
  // The 1e30 limit keeps the cast inside Int128, which reaches about 1.7e38; whether the target
  // can hold the number is left to CheckRange. Under the default rounding mode 2.5 gives 2 and 3.5
  // gives 4.
  if (!std::isfinite(value) || std::fabs(value) > 1e30L) RaiseOverflowError(from, target);
  return static_cast<Int128>(std::nearbyint(value));
}

// Returns the value unchanged or raises, so the callers' narrowing casts lose no bits. Unsigned
// targets leave low at 0, which makes -1 an overflow for varByte instead of 255. A target without
// a case lets only 0 through, so a new integer type needs its own line here.
Int128 CheckRange(Int128 value, uint16_t from, uint16_t target) {
  Int128 low = 0, high = 0;
  switch (target) {
    case varShortInt: low = INT8_MIN; high = INT8_MAX; break;
    case varSmallint: low = INT16_MIN; high = INT16_MAX; break;
    case varInteger: low = INT32_MIN; high = INT32_MAX; break;
    case varInt64: low = INT64_MIN; high = INT64_MAX; break;
    case varByte: high = UINT8_MAX; break;
    case varWord: high = UINT16_MAX; break;
    case varLongWord: high = UINT32_MAX; break;
    case varUInt64: high = UINT64_MAX; break;
  }
  if (value < low || value > high) RaiseOverflowError(from, target);
  return value;
}

// "True" or "False" in any letter case, or a number (non-zero is True).
bool TryTextToBoolean(const String& text, bool& result) {
  // When neither a number nor a word matches, result stays unset and the caller must go by the
  // return value.
  double number;
  if (TryStrToFloat(text, number)) {
    result = number != 0;
    return true;
  }
  if (SameText(text, u"True")) {
    result = true;
    return true;
  }
  if (SameText(text, u"False")) {
    result = false;
    return true;
  }
  return false;
}

// Tries the exact readings before the one through double, which keeps only 15 to 17 digits. The
// result may still lie outside the target.
Int128 TextToInteger(const String& text, uint16_t from, uint16_t target) {
  int64_t integer;
  if (TryStrToInt64(text, integer)) return integer;
  // The top half of the unsigned range has no signed form.
  if (target == varUInt64 && !text.empty() && text.find_first_not_of(u"0123456789") == String::npos &&
      text.size() <= 20) {
    // Twenty digits at most stay far below the Int128 limit. 18446744073709551615 comes out exact
    // here, whereas a double would round it up to 18446744073709551616 and CheckRange would refuse
    // it.
    Int128 value = 0;
    for (char16_t c : text) value = value * 10 + (c - u'0');
    return value;
  }
  double number;
  if (TryStrToFloat(text, number)) return RoundToInteger(number, from, target);
  RaiseCastError(from, target);
}

// The target only names the wanted type in the error. Empty gives empty text, but Null, arrays and
// objects match no branch and raise a cast error.
String ToText(const Variant& v, uint16_t target) {
  uint16_t t = v.VarType();
  if (t == varEmpty) return String();
  if (IsTextType(t)) return TextOf(v);
  if (IsSignedType(t)) return IntToStr(Get<int64_t>(v));
  if (IsUnsignedType(t)) return UIntToStr(Get<uint64_t>(v));
  switch (t) {
    // The float is stored widened to double; seven digits hide what the widening exposes, so 0.1
    // does not show as 0.100000001490116.
    case varSingle: return FloatToStrF(Get<double>(v), ffGeneral, 7, 0);
    case varDouble: return FloatToStr(Get<double>(v));
    case varDate: return DateTimeToStr(Get<double>(v));
    case varCurrency: return CurrToStr(CurrencyOf(v));
    case varBoolean: return Get<bool>(v) ? u"True" : u"False";
    case varFMTBcd: return BcdToStr(Get<TBcd>(v));
    case varSQLTimeStamp: return SQLTimeStampToStr(String(), Get<TSQLTimeStamp>(v));
  }
  RaiseCastError(t, target);
}

// Builds a new array with the same bounds, converting the elements one by one through VarAsType.
// An element that cannot be converted raises, and no partial array is returned.
Variant ConvertArray(const Variant& v, uint16_t type) {
  uint16_t elementType = type & varTypeMask;
  if (!v.IsArray() || !CanBeArrayElement(elementType) || (type & varByRef))
    RaiseCastError(v.VarType(), type);
  const auto& source = *Get<std::shared_ptr<VarArrayData>>(v);
  auto data = std::make_shared<VarArrayData>();
  data->ElementType = elementType;
  data->Bounds = source.Bounds;
  // Byte arrays keep their elements in Bytes and the others in Items, as one flat run. Copying in
  // that order keeps each element at its indexes, whatever the number of dimensions.
  size_t count = source.ElementType == varByte ? source.Bytes.size() : source.Items.size();
  for (size_t i = 0; i < count; ++i) {
    Variant element = source.ElementType == varByte ? Variant(source.Bytes[i]) : source.Items[i];
    Variant converted = elementType == varVariant ? element : VarAsType(element, elementType);
    if (elementType == varByte)
      data->Bytes.push_back(static_cast<uint8_t>(Get<uint64_t>(converted)));
    else
      data->Items.push_back(std::move(converted));
  }
  return VariantAccess::Make(type, std::move(data));
}

}  // namespace

namespace variant_detail {

// Brings a value to an integer wide enough for both the int64_t and uint64_t ranges. The result is
// not checked against the target: callers pass it to CheckRange, as AsInteger does, or must bound
// it themselves. Empty counts as 0; Null raises a cast error.
Int128 ToInt128(const Variant& v, uint16_t target) {
  uint16_t t = v.VarType();
  if (t == varEmpty) return 0;
  if (IsSignedType(t)) return Get<int64_t>(v);
  if (IsUnsignedType(t)) return Get<uint64_t>(v);
  if (IsFloatType(t)) return RoundToInteger(Get<double>(v), t, target);
  if (IsTextType(t)) return TextToInteger(TextOf(v), t, target);
  switch (t) {
    case varBoolean:
      return Get<bool>(v) ? -1 : 0;
    case varCurrency: {
      int64_t raw = Get<int64_t>(v);
      // Rounds half to even without floating point. With a Scale of 10000, raw 25000 (2.5) gives q
      // 2, r 5000 and twice 10000: a tie with q even, so 2 stays. Raw 35000 gives q 3, which is
      // odd, so it becomes 4.
      Int128 q = raw / Currency::Scale, r = raw % Currency::Scale;
      Int128 twice = (r < 0 ? -r : r) * 2;
      // The direction comes from raw because q has no sign when it is 0: with that Scale, raw
      // -6000 gives q 0 and must become -1.
      if (twice > Currency::Scale || (twice == Currency::Scale && q % 2 != 0)) q += raw < 0 ? -1 : 1;
      return q;
    }
    case varFMTBcd:
      try {
        return BcdToInt64(Get<TBcd>(v));
      } catch (const EBcdOverflowException&) {
        // Turns the BCD error into the variant one, so callers meet a single exception type for
        // numbers that do not fit.
        RaiseOverflowError(t, target);
      }
  }
  RaiseCastError(t, target);
}

long double ToExtended(const Variant& v, uint16_t target) {
  uint16_t t = v.VarType();
  if (t == varEmpty) return 0;
  if (IsSignedType(t)) return static_cast<long double>(Get<int64_t>(v));
  if (IsUnsignedType(t)) return static_cast<long double>(Get<uint64_t>(v));
  if (IsFloatType(t)) return Get<double>(v);
  if (IsTextType(t)) {
    String text = TextOf(v);
    double number;
    // The target decides how text is read: as a date for varDate, as a plain number otherwise.
    if (target == varDate ? TryStrToDateTime(text, number) : TryStrToFloat(text, number))
      return number;
    RaiseCastError(t, target);
  }
  switch (t) {
    case varBoolean: return Get<bool>(v) ? -1 : 0;
    case varCurrency: return CurrencyOf(v).ToExtended();
    case varFMTBcd: return BcdToDouble(Get<TBcd>(v));
    case varSQLTimeStamp: return SQLTimeStampToDateTime(Get<TSQLTimeStamp>(v));
  }
  RaiseCastError(t, target);
}

}  // namespace variant_detail

int32_t Variant::AsInteger() const {
  // The narrower signed types always fit: read without the wide conversion, as AsInt64 does.
  if (FType == varInteger || FType == varSmallint || FType == varShortInt)
    return static_cast<int32_t>(Get<int64_t>(*this));
  // A varInt64 may not fit, so it takes this checked path too.
  return static_cast<int32_t>(CheckRange(ToInt128(*this, varInteger), FType, varInteger));
}

int64_t Variant::AsInt64() const {
  // A signed integer always fits: read without the wide conversion, the common case per value.
  if (FType == varInteger || FType == varInt64 || FType == varSmallint || FType == varShortInt)
    return Get<int64_t>(*this);
  return static_cast<int64_t>(CheckRange(ToInt128(*this, varInt64), FType, varInt64));
}

uint32_t Variant::AsLongWord() const {
  // A negative source raises an overflow error here instead of wrapping to a large number.
  return static_cast<uint32_t>(CheckRange(ToInt128(*this, varLongWord), FType, varLongWord));
}

uint64_t Variant::AsUInt64() const {
  return static_cast<uint64_t>(CheckRange(ToInt128(*this, varUInt64), FType, varUInt64));
}

double Variant::AsDouble() const {
  if (FType == varDouble || FType == varDate) return Get<double>(*this);
  return static_cast<double>(ToExtended(*this, varDouble));
}

TDateTime Variant::AsDateTime() const {
  if (FType == varDate || FType == varDouble) return Get<double>(*this);
  // Passing varDate makes ToExtended parse text as a date, where AsDouble would read the same text
  // as a number.
  return static_cast<double>(ToExtended(*this, varDate));
}

bool Variant::AsBoolean() const {
  if (FType == varBoolean) return Get<bool>(*this);  // the flags every statement reads
  if (IsSignedType(FType)) return Get<int64_t>(*this) != 0;
  if (IsUnsignedType(FType)) return Get<uint64_t>(*this) != 0;
  if (IsFloatType(FType)) return Get<double>(*this) != 0;
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: return Get<bool>(*this);
    // Tests the raw integer, so a fraction counts: 0.25 is True, though ToInt128 would round it to
    // 0.
    case varCurrency: return Get<int64_t>(*this) != 0;
    case varFMTBcd: return BcdCompare(Get<TBcd>(*this), NullBcd) != 0;
  }
  bool result;
  if (IsTextType(FType) && TryTextToBoolean(TextOf(*this), result)) return result;
  RaiseCastError(FType, varBoolean);
}

Currency Variant::AsCurrency() const {
  Currency result;
  if (IsSignedType(FType) || IsUnsignedType(FType) || FType == varBoolean) {
    // The product can leave the int64_t range, so it is formed in Int128 and checked before
    // narrowing.
    Int128 scaled = ToInt128(*this, varCurrency) * Currency::Scale;
    if (scaled > INT64_MAX || scaled < INT64_MIN) RaiseOverflowError(FType, varCurrency);
    return Currency::FromRaw(static_cast<int64_t>(scaled));
  }
  switch (FType) {
    case varEmpty: return Currency();
    case varCurrency: return CurrencyOf(*this);
    case varSingle: case varDouble: case varDate:
      if (!TryFloatToCurr(Get<double>(*this), result)) RaiseOverflowError(FType, varCurrency);
      return result;
    case varFMTBcd:
      if (!BCDToCurr(Get<TBcd>(*this), result)) RaiseOverflowError(FType, varCurrency);
      return result;
  }
  if (IsTextType(FType)) {
    String text = TextOf(*this);
    if (TryStrToCurr(text, result)) return result;
    double number;
    // Text that is a number but was refused as currency is an overflow; text that is no number
    // falls through to the cast error.
    if (TryStrToFloat(text, number)) RaiseOverflowError(FType, varCurrency);
  }
  RaiseCastError(FType, varCurrency);
}

String Variant::AsString() const { return ToText(*this, varUString); }

AnsiString Variant::AsAnsiString() const {
  if (FType == varString) return Get<AnsiString>(*this);
  return StringToAnsi(ToText(*this, varString));
}

TBcd Variant::AsBcd() const {
  if (IsSignedType(FType) || FType == varBoolean) return Int64ToBcd(static_cast<int64_t>(ToInt128(*this, varFMTBcd)));
  // Goes through decimal text because a varUInt64 above the int64_t maximum cannot take the cast
  // used for the signed types.
  if (IsUnsignedType(FType)) return StrToBcd(UIntToStr(Get<uint64_t>(*this)));
  if (IsFloatType(FType)) return DoubleToBcd(Get<double>(*this));
  TBcd result;
  switch (FType) {
    case varEmpty: return IntegerToBcd(0);
    case varFMTBcd: return Get<TBcd>(*this);
    case varCurrency:
      CurrToBCD(CurrencyOf(*this), result);
      return result;
  }
  if (IsTextType(FType) && TryStrToBcd(TextOf(*this), result)) return result;
  RaiseCastError(FType, varFMTBcd);
}

TSQLTimeStamp Variant::AsSQLTimeStamp() const {
  if (FType == varSQLTimeStamp) return Get<TSQLTimeStamp>(*this);
  if (IsTextType(FType)) {
    TSQLTimeStamp result;
    if (TryStrToSQLTimeStamp(TextOf(*this), result)) return result;
    RaiseCastError(FType, varSQLTimeStamp);
  }
  // Other types are read as a date number first, so Empty becomes the time stamp of date 0, and
  // Null raises inside ToExtended.
  return DateTimeToSQLTimeStamp(static_cast<double>(ToExtended(*this, varSQLTimeStamp)));
}

void* Variant::AsObject() const {
  if (FType == varObject) return Get<void*>(*this);
  if (FType == varEmpty) return nullptr;
  RaiseCastError(FType, varObject);
}

// A variant already of the wanted type comes back as it is, so Null stays Null. Null can also
// become Empty or pass as varVariant, while number, text and date targets raise a cast error on
// it.
Variant VarAsType(const Variant& v, uint16_t type) {
  uint16_t from = v.VarType();
  if (from == type) return v;
  // Must come before the switch, whose cases are codes without the array flag.
  if (type & varArray) return ConvertArray(v, type);
  // Converts and range-checks in one step, which is what makes the narrowing casts below lossless.
  auto integer = [&](uint16_t target) { return CheckRange(ToInt128(v, target), from, target); };
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varShortInt: return Variant(static_cast<int8_t>(integer(type)));
    case varSmallint: return Variant(static_cast<int16_t>(integer(type)));
    case varInteger: return Variant(static_cast<int32_t>(integer(type)));
    case varInt64: return Variant(static_cast<int64_t>(integer(type)));
    case varByte: return Variant(static_cast<uint8_t>(integer(type)));
    case varWord: return Variant(static_cast<uint16_t>(integer(type)));
    case varLongWord: return Variant(static_cast<uint32_t>(integer(type)));
    case varUInt64: return Variant(static_cast<uint64_t>(integer(type)));
    case varSingle: {
      long double value = ToExtended(v, type);
      // Infinity and NaN have a float form and pass through; only a finite value beyond FLT_MAX,
      // such as 1e39, overflows.
      if (std::isfinite(value) && std::fabs(value) > FLT_MAX) RaiseOverflowError(from, type);
      return Variant(static_cast<float>(value));
    }
    case varDouble: return Variant(v.AsDouble());
    // The factory sets the varDate code; the plain double constructor would mark the same payload
    // varDouble.
    case varDate: return Variant::FromDate(v.AsDateTime());
    case varCurrency: return Variant(v.AsCurrency());
    case varBoolean: return Variant(v.AsBoolean());
    case varOleStr: return Variant::FromOleStr(ToText(v, varOleStr));
    case varUString: return Variant(v.AsString());
    case varString: return Variant(v.AsAnsiString());
    case varFMTBcd: return Variant(v.AsBcd());
    case varSQLTimeStamp: return Variant(v.AsSQLTimeStamp());
    case varObject: return Variant::FromObject(v.AsObject());
    case varVariant: return v;
    case varDispatch: case varError: case varUnknown: RaiseCastError(from, type);
  }
  // Reached by codes outside the list, for instance one with varByRef set.
  throw EVariantBadVarTypeError(u"Invalid variant type");
}

// Null gives empty text here, whereas AsString raises a cast error on it.
String VarToStr(const Variant& v) { return v.IsNull() ? String() : v.AsString(); }

String VarToStrDef(const Variant& v, const String& nullText) {
  // Only Null is replaced by nullText; an Empty variant still gives empty text.
  return v.IsNull() ? nullText : v.AsString();
}

String VarToWideStr(const Variant& v) { return VarToStr(v); }

// Null gets no special treatment here and raises a cast error.
TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }
