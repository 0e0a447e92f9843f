// The MySQL table component: its SELECT is derived from the table name, the order, the limit and
// the offset, and rebuilt whenever one of them changes.
#include "MySql/MyAccess_DataSet.h"

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_Generator.h"
#include "MySql/MyAccess_Service.h"
#include "MySql/MyClasses.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "MySql/MyParser.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StrUtils.h"

namespace {

constexpr char16_t STableNameNotDefined[] = u"TableName must be defined";

// One instance, built on first use, serves every table; it gets a factory for the MySQL parser to
// read names with.
const TMySQLInfo& MySQLInfo() {
  static const TMySQLInfo info(&NewParser<TMyParser>);
  return info;
}

}  // namespace

TCustomMyTable::TCustomMyTable(TComponent* owner)
    : TCustomMyDataSet(owner), FIndexDefs(std::make_unique<TIndexDefs>(this)) {
  // The table's Options() casts to TMyTableOptions without a check, so this type of options has to
  // be in place before it is first called.
  InstallOptions(std::make_unique<TMyTableOptions>(this));
}

// Called in this destructor, while the class's own members and overrides still exist.
TCustomMyTable::~TCustomMyTable() { EndLife(); }

void TCustomMyTable::SetTableName(const String& value) {
  // While the component is being read from a stream only the name is stored: nothing is closed and
  // a streamed SQL text survives.
  if (!ComponentState().Contains(csReading)) {
    Close();
    SQL()->Clear();
    FIndexDefs->SetUpdated(false);
  }
  // Stored as a plain identifier: quotes are added where the statement needs them.
  FTableName = MySQLInfo().NormalizeName(Trim(value), false, true);
}

void TCustomMyTable::SetOrderFields(const String& value) {
  const String trimmed = Trim(value);
  if (trimmed == FOrderFields) return;
  FOrderFields = trimmed;
  if (ComponentState().Contains(csLoading)) return;
  // Taken before the text is cleared. A table that was open opens again in the new order, whereas
  // a new limit or offset leaves it closed.
  const bool wasActive = Active();
  SQL()->Clear();
  if (wasActive) Open();
}

void TCustomMyTable::SetLimit(int value) {
  Close();
  FLimit = value;
  SQL()->Clear();
}

void TCustomMyTable::SetOffset(int value) {
  Close();
  FOffset = value;
  SQL()->Clear();
}

void TCustomMyTable::TableStatementChanged() { SQL()->Clear(); }

void TCustomMyTable::PrepareSQL() {
  // An existing text is kept as it is, so whatever changes the statement must clear the SQL first,
  // as the setters do.
  if (SQL()->Count() > 0) return;
  if (FTableName.empty()) DatabaseError(STableNameNotDefined);
  auto* generator = static_cast<TCustomMySQLGenerator*>(MyService()->Generator());
  // With limit 10 and offset 20 a plain SELECT ends in "LIMIT 20, 10"; with limit -1 and offset 20
  // it ends in "LIMIT 20, 2147483647".
  generator->Limit = FLimit;
  generator->Offset = FOffset;
  generator->UseHandler = Options()->UseHandler();
  generator->HandlerIndex = Options()->HandlerIndex();
  generator->FilterSQL = FilterSQL();
  TCustomMyConnection* connection = Connection();
  TMySQLConnection* session = connection ? connection->MySQLConnection() : nullptr;
  // Not yet connected, the client of this library and every server it serves speak 4.1.
  generator->HandlerOpenSupported =
      !(session && session->GetConnected()) || (session->IsClient41() && session->IsServer41());
  SetSQLText(generator->BuildTableSelect(FTableName, FOrderFields));
}

void TCustomMyTable::Prepare() {
  PrepareSQL();
  TCustomMyDataSet::Prepare();
}

void TCustomMyTable::Execute() {
  PrepareSQL();
  TCustomMyDataSet::Execute();
}

// The stored name carries no quotes, so they are added once here, by option or when the name
// cannot stand without them.
String TCustomMyTable::QuotedTableName() {
  const TMySQLInfo& info = MySQLInfo();
  return (Options()->QuoteNames() || info.QuotesNeeded(FTableName))
             ? info.Quote(FTableName, u'`', u'`')
             : FTableName;
}

// For a connected session this is the opposite of HandlerOpenSupported in PrepareSQL. The two must
// agree, or the handler would be opened twice or not at all. With UseHandler on, a connection and
// its provider connection must exist.
bool TCustomMyTable::HandlerStatementsInUse() {
  if (!Options()->UseHandler()) return false;
  TCustomMyConnection* connection = Connection();
  RTL_ASSERT(connection != nullptr, u"MyAccess: table without connection");
  TMySQLConnection* session = connection->MySQLConnection();
  RTL_ASSERT(session != nullptr, u"MyAccess: connection without provider connection");
  return !(session->IsClient41() && session->IsServer41());
}

// The server keeps an open handler per session, so OPEN, the read and CLOSE have to run on the
// same one.
void TCustomMyTable::RunHandlerStatement(const String& action) {
  Connection()->ExecSQL(u"HANDLER " + QuotedTableName() + u" " + action);
}

void TCustomMyTable::BeforeOpenCursor(bool infoQuery) {
  // Comes first so that a missing table name raises its error before any HANDLER statement is
  // sent.
  PrepareSQL();
  if (HandlerStatementsInUse()) RunHandlerStatement(u"OPEN");
  TCustomMyDataSet::BeforeOpenCursor(infoQuery);
}

void TCustomMyTable::AfterOpenCursor(bool infoQuery) {
  if (HandlerStatementsInUse()) RunHandlerStatement(u"CLOSE");
  TCustomMyDataSet::AfterOpenCursor(infoQuery);
}

void TCustomMyTable::PassSettings() {
  TCustomMyDataSet::PassSettings();
  if (Options() && IRecordSet()) PassToRecordSet(pcUseHandler, Options()->UseHandler());
}

// ---- Index definitions.

TIndexDefs* TCustomMyTable::IndexDefs() {
  if (!FIndexDefs->Updated()) UpdateIndexDefs();
  return FIndexDefs.get();
}

void TCustomMyTable::UpdateIndexDefs() {
  TCustomMyConnection* connection = Connection();
  // Without a connection or a table name the definitions stay marked as outdated, and the next
  // IndexDefs call tries again.
  if (!connection || !connection->Connected() || Trim(FTableName).empty()) return;
  // A new read replaces the old definitions: an index dropped on the server goes.
  FIndexDefs->Clear();
  // Marked before the read, so a read that fails is not repeated at each IndexDefs call, only
  // after a new table name or an explicit update.
  FIndexDefs->SetUpdated(true);
  std::unique_ptr<TCustomDADataSet> reader = connection->CreateDataSet();
  auto* show = static_cast<TCustomMyDataSet*>(reader.get());
  show->Options()->SetEnableBoolean(false);
  show->SetSQLText(u"SHOW INDEX FROM " +
                   MySQLInfo().NormalizeName(FTableName, Options()->QuoteNames()));
  try {
    show->Execute();
    for (show->First(); !show->Eof(); show->Next()) {
      const String name = show->FieldByName(u"Key_name")->AsString();
      const String column = show->FieldByName(u"Column_name")->AsString();
      // SHOW INDEX returns a row for each column of an index. For an index over a and b the first
      // row adds it with "a", the second finds it by name and makes "a;b".
      const int at = FIndexDefs->IndexOf(name);
      TIndexDef* index = nullptr;
      if (at >= 0) {
        index = FIndexDefs->Items(at);
      } else {
        index = FIndexDefs->AddIndexDef();
        index->SetName(name);
      }
      index->SetFields(index->Fields().empty() ? column : index->Fields() + u";" + column);
      if (show->FieldByName(u"Non_unique")->AsInteger() == 0) {
        TIndexOptions options = index->Options();
        options << ixUnique;
        index->SetOptions(options);
      }
    }
  } catch (const Exception&) {
    // The definitions keep what was read before the error.
  }
  // Reached after a failed read too, since the handler above swallows the exception.
  show->Close();
}

// ---- The provider interface and assignment.

void TCustomMyTable::PSSetCommandText(const String& commandText) {
  if (!commandText.empty()) SetTableName(commandText);
}

void TCustomMyTable::PSSetParams(TParams* params) {
  // Only the counts are compared. Going from no parameters to id and lang gives "id = :id AND lang
  // = :lang"; going to none rebuilds the statement without a condition.
  if (params && params->Count() != Params()->Count()) {
    SQL()->Clear();
    String condition;
    for (int i = 0; i < params->Count(); ++i) {
      const String& name = params->Items(i)->Name();
      if (!condition.empty()) condition += u" AND ";
      condition += name + u" = :" + name;
    }
    // The cleared statement must be built again before AddWhere has a text to extend.
    PrepareSQL();
    if (!condition.empty()) AddWhere(condition);
  }
  TCustomMyDataSet::PSSetParams(params);
}

String TCustomMyTable::SQLSetOrderBy(const String& sql, const String& fields) {
  String text = TCustomMyDataSet::SQLSetOrderBy(sql, fields);
  // Stored directly: SetOrderFields would clear the SQL and reopen an active table, while this
  // method only returns a changed text.
  FOrderFields = fields;
  return text;
}

void TCustomMyTable::AssignTo(TPersistent* dest) {
  TCustomMyDataSet::AssignTo(dest);
  auto* target = dynamic_cast<TCustomMyTable*>(dest);
  if (!target) return;
  // The setters make the target drop its statement, so it builds its own from the new name and
  // order.
  target->SetOrderFields(FOrderFields);
  target->SetTableName(FTableName);
  target->SetMasterSource(MasterSource());
  target->SetMasterFields(MasterFields());
  target->SetDetailFields(DetailFields());
}
