// What the parameter tests compare: a parameter as the statement's text is written from it, and
// the all-types table made under a name of a test's own.
#pragma once

#include <cstring>
#include <string>

#include "Common/DBAccess_Params.h"
#include "MySql/MyAccess.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/AllTypesTable.h"
#include "tests/MySql/MyTestConnection.h"

// A double's bits, so that values compare bit for bit.
inline String BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return IntToHex(static_cast<int64_t>(bits), 16);
}

// Everything of the parameter that the statement's text is written from.
inline String DescribeParam(TDAParam& param) {
  String text = u"type " + IntToStr(static_cast<int>(param.DataType())) + u" bound " +
                IntToStr(param.Bound()) + u" null " + IntToStr(param.IsNull()) + u" sub " +
                IntToStr(param.SubDataType()) + u" size " + IntToStr(param.DAParamSize()) +
                u" object " + IntToStr(param.ParamObject() != nullptr);
  if (param.IsSharedObject()) return text;
  const Variant& value = param.StoredValue();
  text += u" var " + IntToStr(value.VarType()) + u" = ";
  switch (value.VarType()) {
    case varEmpty: case varNull: break;
    case varDouble: case varDate: case varSingle: text += BitsOf(value.AsDouble()); break;
    default:
      if (value.IsArray()) {
        for (uint8_t b : value.AsBytes()) text += IntToHex(static_cast<uint32_t>(b), 2);
      } else {
        text += value.AsString();
      }
  }
  return text;
}

// The all-types table and its rows, made afresh as the named table on a connection with the
// test settings and no strict SQL mode (the rows hold out-of-calendar dates).
inline void MakeAllTypesTable(TMyConnection& conn, const std::string& name) {
  auto named = [&](const std::string& sql) {
    std::string text = sql;
    for (size_t at = text.find("rs_all_types"); at != std::string::npos;
         at = text.find("rs_all_types", at))
      text.replace(at, 12, name);
    return UTF8ToString(text);
  };
  ApplyTestSettings(conn);
  conn.ExecSQL(u"SET SESSION sql_mode = ''");
  conn.ExecSQL(named("DROP TABLE IF EXISTS rs_all_types"));
  conn.ExecSQL(named(kCreate));
  for (const char* row : kRows)
    conn.ExecSQL(named(std::string("INSERT INTO rs_all_types VALUES ") + row));
}
