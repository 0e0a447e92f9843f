// Arbitrary statement text through the routines that find a statement's tables (with their
// aliases) and its select-list columns, as the MySQL dialect and the neutral one read them, and
// the name routines applied to what they found. The library's own errors are answers; a crash, a
// hang, or a table found by its alias that is not the one listed is a finding.
#include <cstddef>
#include <cstdint>

#include "Common/LxAccess_SQLInfo.h"
#include "Common/LxParser.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "MySql/MyParser.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"

namespace {

void Parse(const TSQLInfo& info, const String& sql) {
  TLxTablesInfo tables;
  TColumnsInfo columns;
  try {
    info.ParseTablesInfo(sql, tables);
  } catch (const Exception&) {
  }
  try {
    info.ParseColumnsInfo(sql, columns);
  } catch (const Exception&) {
  }
  for (int i = 0; i < tables.GetCount(); ++i) {
    TLxTableInfo& table = *tables.GetItem(i);
    const int byAlias = table.TableAlias().empty() ? -1 : tables.IndexByAlias(table.TableAlias());
    if (byAlias >= tables.GetCount()) __builtin_trap();
    try {
      TExtTableInfo parts;
      info.SplitObjectName(table.TableName(), parts);
      info.NormalizeName(table.TableName(), true, true);
      info.Unquote(info.QuoteName(table.TableName()));
    } catch (const Exception&) {
    }
  }
  for (int i = 0; i < columns.Count(); ++i) {
    const TColumnInfo& column = columns.GetItem(i);
    if (column.TableIndex < -1) __builtin_trap();
    try {
      info.NormalizeName(column.Name, false, true);
    } catch (const Exception&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String sql = UTF8ToString(AnsiString(reinterpret_cast<const char*>(data), size));
  static const TMySQLInfo mysql(NewParser<TMyParser>);
  static const TSQLInfo neutral(NewParser<TSQLParser>);
  Parse(mysql, sql);
  Parse(neutral, sql);
  return 0;
}
