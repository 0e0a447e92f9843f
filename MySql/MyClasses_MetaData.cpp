// The MySQL metadata queries and the copies of SHOW results into the neutral layouts.
#include "MySql/MyClasses_MetaData.h"

#include <memory>

#include "MySql/MyClasses_Command.h"
#include "MySql/MyClasses_Connection.h"
#include "MySql/MyClasses_Literals.h"
#include "MySql/MyClasses_RecordSet.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Callers use the restriction's value straight after this call, so it must never return: the throw
// stops the request before any SQL is built around an empty name.
[[noreturn]] void RestrictionMissing(const char16_t* name) {
  throw Exception(Format(SRestrictionMustBeSet, {String(name)}));
}

// Whether a row's name passes a restriction: none given, or the same name in any case (MySQL
// compares these names without case).
String VariantText(const Variant& value) { return value.IsNull() ? String() : value.AsString(); }

// A null value is compared as empty text, so it passes only when no restriction is given.
bool Matches(const String& restriction, const Variant& value) {
  return restriction.empty() || AnsiSameText(restriction, VariantText(value));
}

}  // namespace

// The base is handed a MySQL recordset, which is what lets Command() cast the recordset's command
// without a check.
TMySQLMetaData::TMySQLMetaData() : TLxMetaData(std::make_unique<TMySQLRecordset>()) {}

// ---- Helpers ----

TMySQLCommand* TMySQLMetaData::Command() const {
  return static_cast<TMySQLCommand*>(RecordSet()->GetCommand());
}

// The command must already have its connection: the server version, the default database and the
// backslash mode are all read through here.
TMySQLConnection* TMySQLMetaData::Connection() const {
  TMySQLConnection* connection = Command()->MyConnection();
  RTL_ASSERT(connection != nullptr, u"Connection is not defined");
  return connection;
}

TMySQLInfo& TMySQLMetaData::Info() const {
  return static_cast<TMySQLInfo&>(*Command()->GetSQLInfo());
}

// information_schema exists from MySQL 5.0 on. Below that the methods fall back to SHOW
// statements, or to an empty result where no SHOW route is written.
bool TMySQLMetaData::NewServer() const { return Connection()->ServerMajor() >= 5; }

String TMySQLMetaData::Unquoted(const String& name) const {
  return Info().NormalizeName(name, false, true);
}

// Quotes are taken off before they are put on, so a name that arrives already quoted is not quoted
// twice.
String TMySQLMetaData::Identifier(const String& name) const {
  return Info().QuoteName(Unquoted(name));
}

// The rows of SHOW TABLES, SHOW COLUMNS and SHOW INDEX do not name their schema, so the copy
// methods fill that column from here. It has to agree with the statement, which names a schema
// only when the restriction gives one and otherwise runs in the current database.
String TMySQLMetaData::SchemaOrCurrent(TStrings* restrictions) const {
  const String schema = Restriction(restrictions, u"TABLE_SCHEMA");
  return schema.empty() ? Connection()->Database() : Unquoted(schema);
}

// MySQLQuoteBytes works on bytes, so the value goes through UTF-8 and back. The result includes
// its single quotes, and its escapes follow the connection's backslash mode; with the wrong mode a
// backslash in the value would be read differently by the server.
String TMySQLMetaData::QuoteLiteral(const String& value) {
  return UTF8ToString(MySQLQuoteBytes(UTF8Encode(value), Connection()->BackslashEscapes()));
}

// Turns a restriction's list into the inside of an IN clause: the items BASE TABLE and VIEW become
// 'BASE TABLE', 'VIEW'. With no items the result is empty, which WhereText takes as no filter on
// the type.
String TMySQLMetaData::ParseTypeList(const String& text) {
  TStringList items;
  ParseList(text, &items);
  String out;
  for (int i = 0; i < items.Count(); ++i) {
    // An empty item would become '' in the list; if it were the only one, the IN clause would
    // reject every row that has a type.
    if (items.Strings(i).empty()) continue;
    if (!out.empty()) out += u", ";
    out += QuoteLiteral(items.Strings(i));
  }
  return out;
}

// Queries share the one recordset, so it is closed before its text changes. A result that was
// returned as the recordset itself therefore does not survive the next metadata call.
void TMySQLMetaData::Run(const String& text) {
  TLxRecordSet* rs = RecordSet();
  rs->Close();
  rs->SetSQL(text);
  rs->Open();
}

// Joins the two filters and adds WHERE only if something is left to filter by, since a bare WHERE
// is a syntax error. The condition TABLE_SCHEMA = DATABASE() with the column TABLE_TYPE and the
// list 'VIEW' gives WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE IN ('VIEW'). The column is used
// only when the list is not empty, so GetColumns passes both empty.
String TMySQLMetaData::WhereText(String condition, const String& typeColumn,
                                 const String& typeList) {
  if (!typeList.empty()) {
    if (!condition.empty()) condition += u" AND ";
    condition += typeColumn + u" IN (" + typeList + u")";
  }
  return condition.empty() ? String() : u"WHERE " + condition;
}

// The route for SHOW results, whose columns differ from the neutral layout. The recordset must
// stay open until the copy has read its rows, and the result table must have its fields and be
// open before the copy appends to it. The restrictions go along because the copy methods do the
// name filtering row by row.
TData* TMySQLMetaData::CopyingAnswer(void (TLxMetaData::*createFields)(), const String& text,
                                     void (TMySQLMetaData::*copy)(TStrings*),
                                     TStrings* restrictions) {
  Run(text);
  (this->*createFields)();
  OpenResultTable();
  (this->*copy)(restrictions);
  RecordSet()->Close();
  return ResultAtBegin();
}

// Gives the caller the usual columns with no rows, so a server that cannot answer looks like one
// with nothing to report.
TData* TMySQLMetaData::EmptyAnswer(void (TLxMetaData::*createFields)()) {
  (this->*createFields)();
  OpenResultTable();
  return ResultAtBegin();
}

// ---- Tables ----

TData* TMySQLMetaData::GetTables(TStrings* restrictions) {
  const String schema = Restriction(restrictions, u"TABLE_SCHEMA");
  if (NewServer()) {
    String condition;
    // A LOCAL scope, in any case, takes the place of the schema restriction: the rows then come
    // from the current database whatever TABLE_SCHEMA says.
    if (AnsiUpperCase(Restriction(restrictions, u"SCOPE")) == u"LOCAL")
      condition = u"TABLE_SCHEMA = DATABASE()";
    else
      AddCondition(condition, u"TABLE_SCHEMA", false, schema);
    AddCondition(condition, u"TABLE_NAME", false, Restriction(restrictions, u"TABLE_NAME"));
    const String where = WhereText(condition, u"TABLE_TYPE",
                                   ParseTypeList(Restriction(restrictions, u"TABLE_TYPE")));
    // The order of the selected columns is the neutral layout, and the recordset is returned
    // without a copy. The positions must stay in step with those CopyTablesFromShow fills: schema
    // is 2 and table name is 3.
    Run(u"SELECT cast('' as char(1)) TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE "
        u"FROM information_schema.TABLES " +
        where + u" ORDER BY TABLE_SCHEMA, TABLE_NAME ");
    return RecordSet();
  }
  if (Connection()->Database().empty()) return EmptyAnswer(&TLxMetaData::CreateTablesFields);
  String text = u"SHOW TABLES";
  if (!schema.empty()) text += u" FROM " + Identifier(schema);
  return CopyingAnswer(&TLxMetaData::CreateTablesFields, text,
                       &TMySQLMetaData::CopyTablesFromShow, restrictions);
}

// SHOW TABLES supplies just the name here, so the catalog and type fields keep what InitRecord
// leaves in them.
void TMySQLMetaData::CopyTablesFromShow(TStrings* restrictions) {
  const String schema = SchemaOrCurrent(restrictions);
  const String name = Unquoted(Restriction(restrictions, u"TABLE_NAME"));
  ResultHelper().AllocBuffer();
  RecordSetHelper().AllocBuffer();
  RecordSet()->SetToBegin();
  while (RecordSetHelper().NextRecord()) {
    if (!Matches(name, RecordSetHelper().GetFieldValue(1))) continue;
    ResultHelper().InitRecord();
    // Source field 1 goes to result field 3. The lists pair up by position, and the middle number
    // is one less than the number of pairs, as in the other CopyRecords calls below.
    CopyRecords({1}, 0, {3});
    ResultHelper().SetFieldValue(2, schema);
    ResultHelper().AppendRecord();
  }
}

// ---- Columns ----

TData* TMySQLMetaData::GetColumns(TStrings* restrictions) {
  const String schema = Restriction(restrictions, u"TABLE_SCHEMA");
  const String table = Restriction(restrictions, u"TABLE_NAME");
  if (NewServer()) {
    String condition;
    AddCondition(condition, u"TABLE_SCHEMA", false, schema);
    AddCondition(condition, u"TABLE_NAME", false, table);
    AddCondition(condition, u"COLUMN_NAME", false, Restriction(restrictions, u"COLUMN_NAME"));
    // IS_NULLABLE is turned into 1 or 0 so that field 10 reads the same as on the SHOW route, and
    // the aliases give the server's columns their neutral names.
    Run(u"SELECT cast('' as char(1)) TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, "
        u"ORDINAL_POSITION POSITION, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH DATA_LENGTH, "
        u"NUMERIC_PRECISION DATA_PRECISION, NUMERIC_SCALE DATA_SCALE, "
        u"(case IS_NULLABLE when 'YES' then 1 else 0 end) NULLABLE, "
        u"COLUMN_DEFAULT DEFAULT_VALUE FROM information_schema.COLUMNS " +
        WhereText(condition, {}, {}) + u" ORDER BY TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION ");
    return RecordSet();
  }
  // SHOW COLUMNS describes a single table, so the name that is optional in the query above is
  // required here.
  if (table.empty()) RestrictionMissing(u"TABLE_NAME");
  String text = u"SHOW COLUMNS FROM " + Identifier(table);
  if (!schema.empty()) text += u" FROM " + Identifier(schema);
  return CopyingAnswer(&TLxMetaData::CreateColumnsFields, text,
                       &TMySQLMetaData::CopyColumnsFromShow, restrictions);
}

// Name, type and default are copied from the row; length, precision and scale are not set. The
// type is the server's full declaration, such as decimal(10,2), where information_schema's
// DATA_TYPE would give just decimal.
void TMySQLMetaData::CopyColumnsFromShow(TStrings* restrictions) {
  const String schema = SchemaOrCurrent(restrictions);
  const String table = Unquoted(Restriction(restrictions, u"TABLE_NAME"));
  const String column = Unquoted(Restriction(restrictions, u"COLUMN_NAME"));
  ResultHelper().AllocBuffer();
  RecordSetHelper().AllocBuffer();
  RecordSet()->SetToBegin();
  int position = 0;
  while (RecordSetHelper().NextRecord()) {
    // The position counts every column of the table, also those the restriction leaves out.
    ++position;
    if (!Matches(column, RecordSetHelper().GetFieldValue(1))) continue;
    ResultHelper().InitRecord();
    CopyRecords({1, 2, 5}, 2, {4, 6, 11});
    ResultHelper().SetFieldValue(2, schema);
    ResultHelper().SetFieldValue(3, table);
    // If the restriction matches only the third column, the single row still gets 3, as
    // ORDINAL_POSITION would.
    ResultHelper().SetFieldValue(5, position);
    // A null or empty answer counts as not nullable, since only Y and YES give 1.
    const String nullable = AnsiUpperCase(VariantText(RecordSetHelper().GetFieldValue(3)));
    ResultHelper().SetFieldValue(10, nullable == u"Y" || nullable == u"YES" ? 1 : 0);
    ResultHelper().AppendRecord();
  }
}

// ---- Routines ----

TData* TMySQLMetaData::GetProcedures(TStrings* restrictions) {
  if (!NewServer()) return EmptyAnswer(&TLxMetaData::CreateProceduresFields);
  String condition;
  // As in GetTables, a LOCAL scope overrides the schema restriction.
  if (AnsiUpperCase(Restriction(restrictions, u"SCOPE")) == u"LOCAL")
    condition = u"ROUTINE_SCHEMA = DATABASE()";
  else
    AddCondition(condition, u"ROUTINE_SCHEMA", false,
                 Restriction(restrictions, u"PROCEDURE_SCHEMA"));
  AddCondition(condition, u"ROUTINE_NAME", false, Restriction(restrictions, u"PROCEDURE_NAME"));
  const String where = WhereText(condition, u"ROUTINE_TYPE",
                                 ParseTypeList(Restriction(restrictions, u"PROCEDURE_TYPE")));
  Run(u"SELECT cast('' as char(1)) PROCEDURE_CATALOG, ROUTINE_SCHEMA PROCEDURE_SCHEMA, "
      u"ROUTINE_NAME PROCEDURE_NAME, ROUTINE_TYPE PROCEDURE_TYPE "
      u"FROM information_schema.ROUTINES " +
      where + u" ORDER BY ROUTINE_SCHEMA, ROUTINE_NAME ");
  return RecordSet();
}

// Works from the routine's own declaration instead of a catalogue query: the command fetches the
// parameter text, and the parser turns it into the entries that become rows.
TData* TMySQLMetaData::GetProcedureParameters(TStrings* restrictions) {
  if (!NewServer()) return EmptyAnswer(&TLxMetaData::CreateProcedureParametersFields);
  const String given = Restriction(restrictions, u"PROCEDURE_NAME");
  if (given.empty()) RestrictionMissing(u"PROCEDURE_NAME");
  // A schema named by the restriction or by the name's own prefix is where the routine is
  // looked up; without either, the connection's database.
  String prefix, name;
  Info().SplitDatabaseAndName(given, prefix, name);
  name = Unquoted(name);
  String schema = Unquoted(Restriction(restrictions, u"PROCEDURE_SCHEMA"));
  // The name's prefix wins over the restriction: PROCEDURE_SCHEMA a with the name b.p looks up p
  // in b.
  if (!prefix.empty()) schema = Unquoted(prefix);
  if (schema.empty()) schema = Connection()->Database();
  TMyParamBlockResult block;
  bool isFunction = false;
  // Schema and name are quoted separately, so the dot between them stays a separator and one
  // inside either name does not.
  Command()->GetProcParamsInfo(Info().QuoteName(schema) + u"." + Info().QuoteName(name), block,
                               isFunction);
  TParamInfos infos;
  // The return type has to be parsed before the parameters, because the positions below count on
  // the function's result coming first.
  if (isFunction) Command()->ParseParamInfos(block.ReturnType, true, nullptr, infos);
  Command()->ParseParamInfos(block.Params, false, nullptr, infos);

  CreateProcedureParametersFields();
  OpenResultTable();
  ResultHelper().AllocBuffer();
  for (size_t i = 0; i < infos.size(); ++i) {
    const TParamInfo& info = infos[i];
    ResultHelper().InitRecord();
    ResultHelper().SetFieldValue(2, schema);
    ResultHelper().SetFieldValue(3, name);
    ResultHelper().SetFieldValue(4, info.Name);
    // A function's result takes position 0 and its first parameter 1. A procedure has no result
    // entry, so its index is shifted by one and its first parameter is also 1.
    ResultHelper().SetFieldValue(5, static_cast<int32_t>(isFunction ? i : i + 1));
    const char16_t* direction = info.ParamType == 1   ? u"IN"
                                : info.ParamType == 3 ? u"IN/OUT"
                                                      : u"OUT";
    ResultHelper().SetFieldValue(6, String(direction));
    ResultHelper().SetFieldValue(7, info.TypeName);
    // A decimal's declaration carries its precision and scale in the type; its declared size
    // would be the scale, which is no length.
    const bool decimal = info.TypeName.find(u'(') != String::npos;
    // A negative size means there is none to report, and the length is left unset.
    if (info.Size >= 0 && !decimal) ResultHelper().SetFieldValue(8, info.Size);
    ResultHelper().AppendRecord();
  }
  return ResultAtBegin();
}

// ---- Indexes ----

TData* TMySQLMetaData::GetIndexes(TStrings* restrictions) {
  return ReadShowIndex(restrictions, false);
}

TData* TMySQLMetaData::GetIndexColumns(TStrings* restrictions) {
  return ReadShowIndex(restrictions, true);
}

// Both index requests send the same statement and differ in the layout and copy method chosen.
// SHOW INDEX works on one table, so the name is required on new servers too.
TData* TMySQLMetaData::ReadShowIndex(TStrings* restrictions, bool indexColumns) {
  const String table = Restriction(restrictions, u"TABLE_NAME");
  if (table.empty()) RestrictionMissing(u"TABLE_NAME");
  String text = u"SHOW INDEX FROM " + Identifier(table);
  const String schema = Restriction(restrictions, u"TABLE_SCHEMA");
  if (!schema.empty()) text += u" FROM " + Identifier(schema);
  if (indexColumns)
    return CopyingAnswer(&TLxMetaData::CreateIndexColumnsFields, text,
                         &TMySQLMetaData::CopyIndexColumnsFromShow, restrictions);
  return CopyingAnswer(&TLxMetaData::CreateIndexesFields, text,
                       &TMySQLMetaData::CopyIndexesFromShow, restrictions);
}

// SHOW INDEX returns a row for each column of an index, and this reduces them to one row per
// index. It compares only neighbouring rows, so it relies on an index's rows coming together:
// PRIMARY, PRIMARY, IX_A gives two rows.
void TMySQLMetaData::CopyIndexesFromShow(TStrings* restrictions) {
  const String schema = SchemaOrCurrent(restrictions);
  const String index = Unquoted(Restriction(restrictions, u"INDEX_NAME"));
  ResultHelper().AllocBuffer();
  RecordSetHelper().AllocBuffer();
  RecordSet()->SetToBegin();
  String previous;
  bool first = true;
  while (RecordSetHelper().NextRecord()) {
    const String key = VariantText(RecordSetHelper().GetFieldValue(3));
    // One row for each run of rows of one key.
    if (!first && key == previous) continue;
    first = false;
    previous = key;
    if (!Matches(index, key)) continue;
    ResultHelper().InitRecord();
    CopyRecords({1, 3}, 1, {3, 6});
    ResultHelper().SetFieldValue(2, schema);
    ResultHelper().SetFieldValue(5, schema);
    const Variant nonUnique = RecordSetHelper().GetFieldValue(2);
    // The server reports non-uniqueness and the layout wants uniqueness, so 0 becomes 1 and
    // anything else, null included, becomes 0.
    ResultHelper().SetFieldValue(7, !nonUnique.IsNull() && nonUnique.AsInteger() == 0 ? 1 : 0);
    ResultHelper().AppendRecord();
  }
}

void TMySQLMetaData::CopyIndexColumnsFromShow(TStrings* restrictions) {
  const String schema = SchemaOrCurrent(restrictions);
  const String index = Unquoted(Restriction(restrictions, u"INDEX_NAME"));
  ResultHelper().AllocBuffer();
  RecordSetHelper().AllocBuffer();
  RecordSet()->SetToBegin();
  while (RecordSetHelper().NextRecord()) {
    if (!Matches(index, RecordSetHelper().GetFieldValue(3))) continue;
    ResultHelper().InitRecord();
    // Table, key name, column name and sequence number go to fields 3, 6, 7 and 8; the source list
    // is out of numeric order because the layout puts the column name before its position.
    CopyRecords({1, 3, 5, 4}, 3, {3, 6, 7, 8});
    ResultHelper().SetFieldValue(2, schema);
    ResultHelper().SetFieldValue(5, schema);
    // The server's A and D are spelled out as ASC and DESC. A null, which MySQL gives for an
    // unsorted index column, becomes empty text.
    String order = VariantText(RecordSetHelper().GetFieldValue(6));
    if (order == u"A") order = u"ASC";
    if (order == u"D") order = u"DESC";
    ResultHelper().SetFieldValue(9, order);
    ResultHelper().AppendRecord();
  }
}

// ---- Constraints and databases ----

TData* TMySQLMetaData::GetConstraints(TStrings* restrictions) {
  if (!NewServer()) return EmptyAnswer(&TLxMetaData::CreateConstraintsFields);
  String condition;
  AddCondition(condition, u"TABLE_SCHEMA", false, Restriction(restrictions, u"TABLE_SCHEMA"));
  AddCondition(condition, u"TABLE_NAME", false, Restriction(restrictions, u"TABLE_NAME"));
  AddCondition(condition, u"CONSTRAINT_NAME", false,
               Restriction(restrictions, u"CONSTRAINT_NAME"));
  const String where = WhereText(condition, u"CONSTRAINT_TYPE",
                                 ParseTypeList(Restriction(restrictions, u"CONSTRAINT_TYPE")));
  // The index columns belong to the neutral layout but are selected as constant empty text, so a
  // constraint is not linked to its index here.
  Run(u"SELECT cast('' as char(1)) TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_NAME, "
      u"CONSTRAINT_TYPE, cast('' as char(1)) INDEX_CATALOG, cast('' as char(1)) INDEX_OWNER, "
      u"cast('' as char(1)) INDEX_NAME FROM information_schema.table_constraints " +
      where + u" ORDER BY TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_NAME");
  return RecordSet();
}

// Restrictions are ignored. The steps are those of CopyingAnswer, written out because the copy
// method takes no restrictions and so does not fit its pointer type.
TData* TMySQLMetaData::GetDatabases(TStrings*) {
  Run(u"SHOW DATABASES");
  CreateDatabasesFields();
  OpenResultTable();
  CopyDatabasesFromShow();
  RecordSet()->Close();
  return ResultAtBegin();
}

void TMySQLMetaData::CopyDatabasesFromShow() {
  ResultHelper().AllocBuffer();
  RecordSetHelper().AllocBuffer();
  RecordSet()->SetToBegin();
  while (RecordSetHelper().NextRecord()) {
    ResultHelper().InitRecord();
    CopyRecords({1}, 0, {1});
    ResultHelper().AppendRecord();
  }
}
