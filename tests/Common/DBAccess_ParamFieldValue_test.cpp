// A posted field's value reaches its parameter through SetFieldValue, which stores a value of the
// parameter's own type in line and leaves the rest to the general setter. Whatever the value and
// whatever the parameter held before, the parameter must end as the general route (SetDataType,
// then SetValue) leaves it, and a change inside an update event must still make the list bind by
// name.
#include "Common/DBAccess_Params.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Everything of the parameter that the statement is written from, and its list's bind mode.
String Describe(TDAParam& param, const TDAParams& params) {
  String text = u"type " + IntToStr(static_cast<int>(param.DataType())) + u" bound " +
                IntToStr(param.Bound()) + u" null " + IntToStr(param.IsNull()) + u" object " +
                IntToStr(param.ParamObject() != nullptr) + u" bind " +
                IntToStr(params.BindMode);
  if (param.IsSharedObject()) return text + u" blob " + param.AsString();
  const Variant& value = param.StoredValue();
  text += u" var " + IntToStr(value.VarType());
  if (!value.IsEmpty() && !value.IsNull())
    text += u" = " + (value.IsArray() ? IntToStr(static_cast<int>(value.AsBytes().size()))
                                      : value.AsString());
  return text;
}

struct TBefore {
  const char* what;
  TFieldType type;
  Variant value;
};

struct TValue {
  const char* what;
  TFieldType type;
  Variant value;
};

// The parameter as it was left by the previous post, then the new value by one route.
String Routed(const TBefore& before, const TValue& next, bool plain) {
  TDAParams params;
  TDAParam* param = params.CreateParam(before.type, u"p", ptInput);
  if (!before.value.IsEmpty()) param->SetValue(before.value);
  // Inside an update event: a change must be heard.
  params.BindMode = 2;
  if (plain) {
    param->SetFieldValue(next.type, Variant(next.value));
  } else {
    param->SetDataType(next.type);
    param->SetValue(next.value);
  }
  return Describe(*param, params);
}

TEST(DAParamFieldValue, EveryValueEndsAsTheGeneralRouteLeavesIt) {
  const String longText = u"Донација за зимската школа, втора рата, со благодарност";
  const TBefore befores[] = {
      {"fresh", ftUnknown, Variant()},
      {"same type", ftInteger, Variant(int32_t{7})},
      {"text", ftWideString, Variant(String(u"стар"))},
      {"null date", ftDateTime, Variant::Null()},
      {"memo", ftMemo, Variant(String(u"белешка"))},
  };
  const TValue values[] = {
      {"integer", ftInteger, Variant(int32_t{-42})},
      {"small", ftSmallint, Variant(int16_t{12})},
      {"large", ftLargeint, Variant(int64_t{9000000000LL})},
      {"float", ftFloat, Variant(0.1 + 0.2)},
      {"date", ftDateTime, Variant::FromDate(46000.395833)},
      {"boolean", ftBoolean, Variant(true)},
      {"short text", ftWideString, Variant(String(u"Ана"))},
      {"long text", ftWideString, Variant(longText)},
      {"bytes", ftVarBytes, Variant(TBytes{1, 2, 3})},
      {"null", ftInteger, Variant::Null()},
      {"empty", ftInteger, Variant()},
      {"memo", ftMemo, Variant(String(u"нова белешка"))},
      {"unknown type", ftUnknown, Variant(int32_t{5})},
  };
  for (const TBefore& before : befores) {
    for (const TValue& next : values) {
      SCOPED_TRACE(std::string(before.what) + " <- " + next.what);
      EXPECT_EQ(UTF8Encode(Routed(before, next, true)), UTF8Encode(Routed(before, next, false)));
    }
  }
}

}  // namespace
