// The column defaults of the updating table as the fields' DefaultExpression texts, read from the
// server's column catalogue.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "Common/DBAccess.h"
#include "Common/DBAccess_DataSet.h"
#include "Common/LxAccess_Connection.h"
#include "MySql/MyAccess_Service.h"
#include "MySql/MyCall.h"
#include "MySql/MyClasses_RecordSetFields.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Column type codes that ParseMyDateTime compares with the descriptor's MySQLType to choose a text
// layout.
enum : uint32_t {
  MyDate = 10,
  MyTime = 11,
  MyDateTime = 12,
  MyNewDate = 14
};

// The number written by count digits at a 0-based offset; -1 when the text has none there.
int Digits(const AnsiString& text, size_t offset, size_t count) {
  // A text that is too short fails just like a non-digit, so callers can ask for fixed offsets
  // without checking the length first.
  if (offset + count > text.size()) return -1;
  int value = 0;
  for (size_t i = offset; i < offset + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Two-digit years pivot at 70: 69 gives 2069 and 70 gives 1970.
int CenturyOf(int twoDigitYear) {
  return twoDigitYear < 70 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

// Date and time parts; a part that is missing is the given default.
struct Parts {
  // Year has no usable default, so Encode refuses parts whose year was never read. The other
  // defaults complete a short text: a year of 24 alone becomes 2024-01-01 00:00:00.
  int Year = -1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

bool Encode(const Parts& p, TDateTime& value) {
  // The -1 of a failed Digits must be caught before the casts below, where it would turn into
  // 65535. On every False return, value is left as it was.
  if (p.Year < 0 || p.Month < 0 || p.Day < 0 || p.Hour < 0 || p.Minute < 0 || p.Second < 0)
    return false;
  TDateTime date = 0;
  TDateTime time = 0;
  if (!TryEncodeDate(static_cast<uint16_t>(p.Year), static_cast<uint16_t>(p.Month),
                     static_cast<uint16_t>(p.Day), date))
    return false;
  if (!TryEncodeTime(static_cast<uint16_t>(p.Hour), static_cast<uint16_t>(p.Minute),
                     static_cast<uint16_t>(p.Second), 0, time))
    return false;
  value = JoinDayAndTime(date, time);
  return true;
}

// YYYY-MM-DD, optionally followed by " HH:NN:SS".
Parts IsoParts(const AnsiString& text, bool withTime) {
  // Digits are taken from fixed positions and the separators are not compared. With withTime, a
  // text that ends after the date gives -1 for the hour, so Encode refuses it.
  Parts p;
  p.Year = Digits(text, 0, 4);
  p.Month = Digits(text, 5, 2);
  p.Day = Digits(text, 8, 2);
  if (withTime) {
    p.Hour = Digits(text, 11, 2);
    p.Minute = Digits(text, 14, 2);
    p.Second = Digits(text, 17, 2);
  }
  return p;
}

Parts TimestampParts(const AnsiString& text, int length) {
  Parts p;
  // The column's display length, not the text's, selects the layout: 8 and 14 start with a
  // four-digit year, the shorter even lengths and 12 with a two-digit one. With length 12,
  // 240506070809 reads as 2024-05-06 07:08:09.
  switch (length) {
    case 2:
    case 4:
    case 6:
    case 10:
    case 12:
      // A failed read must not reach CenturyOf, which would make the plausible year 1999 out of
      // -1.
      p.Year = Digits(text, 0, 2) < 0 ? -1 : CenturyOf(Digits(text, 0, 2));
      if (length >= 4) p.Month = Digits(text, 2, 2);
      if (length >= 6) p.Day = Digits(text, 4, 2);
      if (length >= 10) {
        p.Hour = Digits(text, 6, 2);
        p.Minute = Digits(text, 8, 2);
      }
      if (length == 12) p.Second = Digits(text, 10, 2);
      return p;
    case 8:
    case 14:
      p.Year = Digits(text, 0, 4);
      p.Month = Digits(text, 4, 2);
      p.Day = Digits(text, 6, 2);
      if (length == 14) {
        p.Hour = Digits(text, 8, 2);
        p.Minute = Digits(text, 10, 2);
        p.Second = Digits(text, 12, 2);
      }
      return p;
    default:
      // 19, and the longer display of a column with fractions of a second, whose fraction a
      // default expression does not need.
      RTL_ASSERT(length >= 19 && length <= 26,
                 u"Invalid FIELD_TYPE_TIMESTAMP FieldDesc.Length (" + IntToStr(length) + u")");
      return IsoParts(text, true);
  }
}

bool ParseTime(const AnsiString& text, const TMySQLFieldDesc& desc, TDateTime& value) {
  size_t colon = text.find(':');
  // The limit of five leaves room for a sign and three hour digits: in -838:59:59 the colon is at
  // offset 4.
  if (colon == AnsiString::npos || colon >= 5)
    DatabaseErrorFmt(u"Wrong time format. FieldDesc %s, value %s",
                     {desc.Name(), AnsiToString(text)});
  const bool negative = !text.empty() && text[0] == '-';
  const size_t start = negative ? 1 : 0;
  // Digits returns 0 for a count of zero, so a text with no hour digits before the colon is turned
  // into a failure here.
  int hours = colon > start ? Digits(text, start, colon - start) : -1;
  // Minutes and seconds must be two digits each, so 12:30 without seconds gives False. Anything
  // after the seconds is ignored.
  int minutes = Digits(text, colon + 1, 2);
  int seconds = Digits(text, colon + 4, 2);
  if (hours < 0 || minutes < 0 || seconds < 0) return false;
  // The result is in days, and hours may pass 24: 36:00:00 gives 1.5. The sign is applied to the
  // whole sum, so -01:30:00 gives -0.0625 and -00:30:00 keeps its sign although its hour is 0.
  value = hours / 24.0 + (minutes * 60 + seconds) / 86400.0;
  if (negative) value = -value;
  return true;
}

bool IsCurrentTimestamp(const String& text) {
  // CURRENT_TIMESTAMP, with the precision or the empty parentheses some servers report.
  static const String name = u"CURRENT_TIMESTAMP";
  if (text.size() < name.size() || !AnsiSameText(text.substr(0, name.size()), name)) return false;
  String rest = text.substr(name.size());
  // Accepts CURRENT_TIMESTAMP, CURRENT_TIMESTAMP() and CURRENT_TIMESTAMP(6); any other tail makes
  // the text an ordinary value.
  return rest.empty() || (rest.front() == u'(' && rest.back() == u')');
}


bool IsDateTimeType(TFieldType type) {
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// MariaDB from 10.2.7 on reports string defaults as quoted literals and no default as NULL.
bool QuotesDefaults(const String& serverVersion) {
  if (serverVersion.find(u"MariaDB") == String::npos) return false;
  AnsiString text = StringToAnsi(serverVersion);
  // MariaDB can put 5.5.5- before its real version. Left in place, 5.5.5-10.3.8-MariaDB would be
  // read as 5.5.5 and taken for a server that does not quote.
  if (text.rfind("5.5.5-", 0) == 0) text = text.substr(6);
  int major = 0, minor = 0, patch = 0;
  // Two numbers are enough, with patch staying 0, so 10.2 alone counts as not quoting. A MariaDB
  // version that cannot be read is assumed to quote.
  if (std::sscanf(text.c_str(), "%d.%d.%d", &major, &minor, &patch) < 2) return true;
  return major > 10 || (major == 10 && (minor > 2 || (minor == 2 && patch >= 7)));
}

}  // namespace

bool ParseMyDateTime(const String& text, const TMySQLFieldDesc& desc, TDateTime& value) {
  const AnsiString ansi = StringToAnsi(text);
  switch (desc.MySQLType()) {
    case kFieldTypeTimestamp:
      // Only this type depends on the descriptor's length; the date and date-time types have one
      // fixed layout.
      return Encode(TimestampParts(ansi, desc.Length()), value);
    case MyDate:
    case MyNewDate:
      return Encode(IsoParts(ansi, false), value);
    case MyDateTime:
      return Encode(IsoParts(ansi, true), value);
    case MyTime:
      return ParseTime(ansi, desc, value);
    default:
      return false;
  }
}

String MyDefaultExpression(const String& columnDefault, bool quotedByServer,
                           const TMySQLFieldDesc& desc, bool dateTimeField) {
  String value = columnDefault;
  if (quotedByServer) {
    // Tested before the quotes are removed: a bare NULL means no default, while 'NULL' in quotes
    // is a real four-letter text. In the same way a quoted 'CURRENT_TIMESTAMP' stays a literal and
    // only the bare word becomes the function.
    if (value == u"NULL") return String();
    if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'')
      value = AnsiDequotedStr(value, u'\'');
    else if (IsCurrentTimestamp(value))
      return u"CURRENT_TIMESTAMP";
  } else if (IsCurrentTimestamp(value)) {
    return u"CURRENT_TIMESTAMP";
  }
  // QuotedStr doubles inner quotes, so it's becomes 'it''s'.
  if (!dateTimeField) return QuotedStr(value);
  TDateTime parsed = 0;
  // The parse is only a test: the expression keeps the server's own text, and the parsed value is
  // dropped.
  return ParseMyDateTime(value, desc, parsed) ? QuotedStr(value) : String();
}

void TCustomMyDataSetService::InitDefaultValues() {
  TCustomDADataSet* dataSet = DADataSet();
  TLxTableInfo* table = UpdatingTableInfo();
  // Without an updating table there is no catalogue entry to look up, and the fields keep the
  // expressions they have.
  if (!dataSet->Options()->DefaultValues() || dataSet->Fields()->Count() == 0 || table == nullptr)
    return;
  TCustomDAConnection* connection = dataSet->Connection();
  RTL_ASSERT(connection != nullptr && connection->IConnection() != nullptr,
             u"The dataset's connection has no MySQL connection");

  String name = table->TableName();
  String database;
  // A qualified name brings its own database; an unqualified one is looked up in the connection's
  // current database.
  size_t point = name.find(u'.');
  if (point != String::npos) {
    database = SQLInfo()->NormalizeName(name.substr(0, point), false, true);
    name = name.substr(point + 1);
  } else {
    Variant current;
    connection->IConnection()->GetProp(pcDatabase, current);
    database = current.IsNull() || current.IsEmpty() ? String() : current.AsString();
  }
  name = SQLInfo()->NormalizeName(name, false, true);
  // Asked once, since the quoting style belongs to the server and holds for every row read below.
  const bool quoted = QuotesDefaults(connection->IConnection()->GetServerVersionFull());

  std::unique_ptr<TCustomDADataSet> columns = connection->CreateDataSet();
  // Being read-only also makes RestoreKeyFlags return early for this inner dataset, so it starts
  // no probe of its own.
  columns->SetReadOnly(true);
  columns->SetSQLText(
      u"SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, COLUMN_DEFAULT "
      u"FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = :table_schema "
      u"AND TABLE_NAME = :table_name");
  // The names are bound as values to compare with the catalogue's text, so they must be normalized
  // first and need no quoting in the statement.
  columns->ParamByName(u"table_schema")->SetAsString(database);
  columns->ParamByName(u"table_name")->SetAsString(name);
  columns->Open();
  TField* columnName = columns->FieldByName(u"COLUMN_NAME");
  TField* columnDefault = columns->FieldByName(u"COLUMN_DEFAULT");
  for (; !columns->Eof(); columns->Next()) {
    // A null here means the column has no default; the field's present expression is left alone.
    if (columnDefault->IsNull()) continue;
    // Catalogue columns are matched to fields by name, and those the dataset does not show are
    // skipped.
    TField* field = dataSet->FindField(columnName->AsString());
    if (field == nullptr || field->FieldKind() != fkData) continue;
    auto* desc = dynamic_cast<TMySQLFieldDesc*>(dataSet->GetFieldDesc(field));
    if (desc == nullptr) continue;
    // The field's type decides whether the text must parse as a date or time, the descriptor's
    // type how it is parsed. A text that fails gives an empty expression, which replaces any the
    // field had.
    field->SetDefaultExpression(MyDefaultExpression(columnDefault->AsString(), quoted, *desc,
                                                    IsDateTimeType(field->DataType())));
  }
}
