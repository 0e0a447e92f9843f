// The provider interface of the dataset component (what a provider asks of the dataset it
// resolves: transactions, statements with "?" placeholders, parameters, the table, the default
// order) and the assignment of one dataset component to another.
#include <memory>
#include <string>
#include <vector>

#include "Common/DBAccess.h"
#include "Common/DBAccess_SQL.h"
#include "Common/DBAccess_Transaction.h"
#include "Common/DBAccess_Updater.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// The lexer over a text, set to give every lexeme as it stands.
std::unique_ptr<TParser> RawParser(TParserClass parserClass, const AnsiString& text) {
  // Comments are skipped, so a "?" inside one is never a lexeme the search can stop at, while
  // blanks and quote marks stay part of what the parser yields.
  std::unique_ptr<TParser> parser = parserClass(text);
  parser->SkipBlanks = false;
  parser->SkipComments = true;
  parser->KeepQuotes = true;
  parser->UpperKeywords = false;
  return parser;
}

// Each "?" becomes ":" and its 1-based position. A "?" in a string, a quoted name or a comment is
// text: replacing it would change the data the statement writes.
String NumberPlaceholders(const String& sql, TParserClass parserClass) {
  // The parser runs over the UTF-8 bytes, and the pieces are cut from that same buffer, so its
  // positions fit even when the statement holds non-ASCII text. The result goes back to a wide
  // string only at the end.
  const AnsiString text = UTF8Encode(sql);
  std::unique_ptr<TParser> parser = RawParser(parserClass, text);
  std::string result;
  size_t copied = 0;
  int count = 0;
  while (parser->SkipToText("?")) {
    // The position less one is the zero-based offset of the "?" itself. For "x=? AND y=?" the
    // first mark is 2: "x=" is copied, ":1" is added and copying resumes at 3, which ends in "x=:1
    // AND y=:2".
    const size_t mark = static_cast<size_t>(parser->GetCurrPos()) - 1;
    result.append(text, copied, mark - copied);
    result += ":" + std::to_string(++count);
    copied = mark + 1;
  }
  // The tail after the last mark; with no mark at all this copies the whole statement unchanged.
  result.append(text, copied, std::string::npos);
  return UTF8ToString(result);
}

void AppendName(String& list, const String& name) {
  if (!list.empty()) list += u';';
  list += name;
}

}  // namespace

// ---- Names in the dialect.

String TCustomDADataSet::NormalizeName(const String& name, bool quoteNames) {
  // Without a command object a temporary info built on the dataset's parser class does the work,
  // so names can be normalized in either case.
  if (FICommand) return FICommand->GetSQLInfo()->NormalizeName(name, quoteNames);
  return TSQLInfo(GetParserClass()).NormalizeName(name, quoteNames);
}

String TCustomDADataSet::TableNameFromSQL() {
  const AnsiString from = UTF8Encode(SQLGetFrom(Trim(SQL()->Text())));
  std::unique_ptr<TParser> parser = GetParserClass()(from);
  parser->UpperKeywords = true;
  AnsiString word;
  String name;
  // A name, optionally qualified; anything after it but an alias means several tables.
  TLexemeCode code = parser->GetNextToken(word);
  // Builds a dotted name piece by piece. For "a.b x" the name grows to "a.", then "a.b", and the
  // loop breaks with "x" as the current lexeme, which the alias checks below then consume.
  while (code == lcIdentifier) {
    name += UTF8ToString(word);
    code = parser->GetNextToken(word);
    if (word != ".") break;
    name += u".";
    code = parser->GetNextToken(word);
  }
  // No leading identifier, or a dot with no identifier after it, gives no usable name.
  if (name.empty() || name.back() == u'.') return String();
  // Upper-cased keywords let one comparison match "as" in any case. After the optional alias only
  // the end of the text is accepted: "a x" gives "a", but "a x, b" stops at the comma and gives an
  // empty string.
  if (word == "AS") code = parser->GetNextToken(word);
  if (code == lcIdentifier) code = parser->GetNextToken(word);
  return code == lcEndOfText ? name : String();
}

// ---- Transactions: the dataset's update transaction.

bool TCustomDADataSet::PSInTransaction() {
  TDATransaction* transaction = EffectiveUpdateTransaction();
  return transaction && transaction->GetActive();
}

void TCustomDADataSet::PSStartTransaction() {
  TCustomDAConnection* connection = EffectiveConnection();
  TDATransaction* transaction = EffectiveUpdateTransaction();
  // Both the dataset and its connection must be in auto-commit mode. PSEndTransaction tests the
  // same flags, so the two act as a pair only if the flags stay unchanged between the calls.
  if (connection && transaction && FAutoCommit && connection->AutoCommit())
    transaction->StartTransaction();
}

void TCustomDADataSet::PSEndTransaction(bool commit) {
  TCustomDAConnection* connection = EffectiveConnection();
  TDATransaction* transaction = EffectiveUpdateTransaction();
  if (!connection || !transaction || !FAutoCommit || !connection->AutoCommit()) return;
  if (commit)
    transaction->Commit();
  else
    transaction->Rollback();
}

// ---- Statements.

void TCustomDADataSet::PSExecute() { Execute(); }

int TCustomDADataSet::PSExecuteStatement(const String& sql, TParams* params,
                                         TDataSet** resultSet) {
  // Holds the new dataset until the statement has succeeded. If anything below throws, it is
  // destroyed and the caller's pointer is left untouched.
  std::unique_ptr<TCustomDADataSet> owned;
  TCustomDADataSet* runner = nullptr;
  if (resultSet) {
    TCustomDAConnection* connection = EffectiveConnection();
    if (!connection) DatabaseError(SConnectionNotDefined, this);
    owned = connection->CreateDataSet();
    runner = owned.get();
  } else {
    // With no result set wanted, the updater's own component runs the statement; it stays with the
    // updater and is not handed out.
    runner = DAUpdater()->UpdateComponent(stCustom);
  }
  runner->SetDebug(FDebug);
  runner->SetNoMonitor(false);  // the statement is the caller's own: it is reported
  runner->SQL()->SetText(NumberPlaceholders(sql, GetParserClass()));
  TDAParams* own = runner->Params();
  for (int i = 0; i < own->Count(); ++i) {
    TDAParam* param = own->Items(i);
    // Values are matched by position. Placeholders beyond the caller's list get no value here, and
    // surplus caller parameters are ignored.
    if (params && i < params->Count()) param->Assign(params->Items(i));
    // Assign can bring the caller's name along, so the name is set afterwards to the number used
    // in the text: the parameter at index 0 belongs to ":1".
    param->SetName(IntToStr(i + 1));
    if (param->ParamType() == ptUnknown) param->SetParamType(ptInput);
  }
  runner->Execute();
  const int rows = runner->RowsAffected();
  // Ownership passes to the caller here, after the row count has been read.
  if (resultSet) *resultSet = owned.release();
  return rows;
}

void TCustomDADataSet::PSSetCommandText(const String& commandText) {
  if (!commandText.empty()) SQL()->SetText(commandText);
}

void TCustomDADataSet::PSReset() {
  TMemDataSet::PSReset();
  // A closed dataset stays closed; only an open one is run again.
  if (!Active()) return;
  Close();
  Open();
}

bool TCustomDADataSet::PSUpdateRecord(TUpdateKind updateKind, TDataSet* delta) {
  if (OnUpdateRecord) {
    TUpdateAction action = uaFail;
    // The handler gets the dataset itself when there is no delta. Only uaApplied ends the work
    // here; any other answer goes on to the updater, or returns false if delta is null.
    OnUpdateRecord(delta ? delta : this, updateKind, action);
    if (action == uaApplied) return true;
  }
  // Without a statement of the dataset's own the caller applies the delta its way.
  return delta != nullptr && DAUpdater()->ApplyDeltaRecord(updateKind, delta);
}

// ---- Parameters.

TParams* TCustomDADataSet::PSGetParams() { return Params(); }

void TCustomDADataSet::PSSetParams(TParams* params) {
  if (!params || params->Count() == 0) return;
  // A list at least as long as the dataset's own replaces it whole, names included. A shorter one
  // is merged below, by name first and then by position.
  if (params->Count() >= Params()->Count()) {
    Params()->Assign(params);
    return;
  }
  // The update bracket must be closed on both paths, hence the EndUpdate in the handler as well as
  // after the loop.
  Params()->BeginUpdate();
  try {
    for (int i = 0; i < params->Count(); ++i) {
      TParam* given = params->Items(i);
      TDAParam* target = Params()->FindParam(given->Name());
      if (!target && i < Params()->Count()) target = Params()->Items(i);
      if (!target) continue;
      // A parameter matched by position keeps its own name: the statement refers to that one.
      const String name = target->Name();
      target->Assign(given);
      target->SetName(name);
    }
  } catch (...) {
    Params()->EndUpdate();
    throw;
  }
  Params()->EndUpdate();
}

// ---- Names and order.

String TCustomDADataSet::PSGetQuoteChar() { return u"\""; }

String TCustomDADataSet::PSGetTableName() {
  if (Active()) {
    auto* service = dynamic_cast<TDADataSetService*>(DataSetService());
    TLxRecordSet* rs = IRecordSet();
    if (service && rs) {
      // The index is checked at both ends; outside the table list the name falls back to
      // FUpdatingTable, and the SQL text is not consulted while the dataset is open.
      const int index = service->UpdatingTableIndex();
      if (index >= 0 && index < rs->TablesInfo().GetCount())
        return rs->TablesInfo().GetItem(index)->TableName();
    }
    return NormalizeName(FUpdatingTable, false);
  }
  // When closed, the first non-empty source wins: the cached name, the updating table, then the
  // FROM clause.
  String name = FTableNameCache;
  if (name.empty()) name = FUpdatingTable;
  if (name.empty()) name = TableNameFromSQL();
  return NormalizeName(name, false);
}

std::unique_ptr<TIndexDef> TCustomDADataSet::PSGetDefaultOrder() {
  const String orderBy = GetOrderBy();
  if (orderBy.empty()) return nullptr;
  const AnsiString text = UTF8Encode(orderBy);
  std::unique_ptr<TParser> parser = GetParserClass()(text);
  // Lexemes keep their case for the field lookup, which is why DESC is compared through UpperCase
  // below.
  parser->UpperKeywords = false;
  std::unique_ptr<TSQLInfo> ownInfo;
  TSQLInfo* info = FICommand ? FICommand->GetSQLInfo() : nullptr;
  if (!info) {
    ownInfo = std::make_unique<TSQLInfo>(GetParserClass());
    info = ownInfo.get();
  }
  String fields;
  String descFields;
  String last;  // the field an ASC or DESC that follows refers to
  AnsiString word;
  for (TLexemeCode code = parser->GetNextToken(word); code != lcEndOfText;
       code = parser->GetNextToken(word)) {
    const String token = UTF8ToString(word);
    if (code == lcNumber) {
      // Order numbers count field definitions from 1. With a second field "age", "city, 2 DESC"
      // gives the fields "city;age" and the descending list "age". A number out of range is
      // dropped and leaves no field for a following DESC.
      const int number = StrToIntDef(token, 0);
      last.clear();
      if (number >= 1 && number <= FieldDefs()->Count()) {
        last = FieldDefs()->Items(number - 1)->Name();
        AppendName(fields, last);
      }
    } else if (code != lcString && !info->IsQuoted(token) && UpperCase(token) == u"DESC") {
      // A descending field is already in the main list; this adds it to the second one. Clearing
      // the name afterwards keeps it from being added twice.
      if (!last.empty()) AppendName(descFields, last);
      last.clear();
    } else if (code == lcIdentifier) {
      // The name is cleared before the result is checked, so a DESC after an unknown name cannot
      // attach to the field before it.
      TField* field = FindField(info->Unquote(token));
      last.clear();
      if (field) {
        last = field->FieldName();
        AppendName(fields, last);
      }
    }
  }
  // If no term matched a field, the caller still gets an index definition, with empty lists; null
  // means only that there is no order text.
  auto index = std::make_unique<TIndexDef>(nullptr);
  index->SetFields(fields);
  index->SetDescFields(descFields);
  return index;
}

// ---- Assignment.

void TCustomDADataSet::AssignTo(TPersistent* dest) {
  auto* target = dynamic_cast<TCustomDADataSet*>(dest);
  // The base class copies its part first, whatever the target's type; the settings below need a
  // target of this class.
  TMemDataSet::AssignTo(dest);
  if (!target) return;
  target->SetConnection(FConnection);
  target->SetTransaction(FTransaction);
  target->SetUpdateTransaction(FUpdateTransaction);
  target->SetParamCheck(ParamCheck());
  target->SQL()->SetText(SQL()->Text());
  for (int i = 0; i < StatementTypeCount; ++i) {
    const auto type = static_cast<TStatementType>(i);
    // A statement is copied only where both sides return one; otherwise the target's entry is left
    // as it was.
    if (UpdateSQL(type) && target->UpdateSQL(type)) target->SetUpdateSQL(type, UpdateSQL(type));
  }
  target->SetFilterSQL(FFilterSQL);
  target->Macros()->Assign(Macros());
  // Parameters and macros are copied after the SQL text, so the source's values are what the
  // target ends up with.
  target->Params()->Assign(Params());
  target->SetDebug(FDebug);
  target->SetFetchRows(FFetchRows);
  target->SetUniDirectional(FUniDirectional);
  target->SetAutoCommit(FAutoCommit);
  target->SetRefreshOptions(FRefreshOptions);
  target->SetUpdatingTable(FUpdatingTable);
  target->SetKeyFields(FKeyFields);
  target->SetLockMode(FLockMode);
  target->Options()->Assign(FOptions.get());
  // A procedure's call keeps knowing itself as one.
  target->FCommand->SetStoredProcName(FCommand->StoredProcName());
  target->FCommand->SetStoredProcIsQuery(FCommand->StoredProcIsQuery());
}
