// The dataset component: construction, the connection and the provider record set, settings that
// reach the record set as numbered properties, the SQL text and its parameters.
#include "Common/DBAccess_DataSet.h"

#include "Common/DBAccess.h"
#include "Common/DBAccess_SQL.h"
#include "Common/DBAccess_Service.h"
#include "Common/DBAccess_Updater.h"
#include "Common/DBAccess_Transaction.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"

// Joins a statement, held with its parameters and macros by the internal command FCommand, to a
// provider record set whose class the connection names. SetData is where they meet: it gives a new
// record set its connection, settings and callbacks, and hands the record set's own command,
// FICommand, to FCommand. Settings live in fields here and are passed on at once if a record set
// exists, or by PassSettings when one arrives. A changed statement comes back through
// CommandSQLChanged, which closes and unprepares the dataset; FKeepBaseSQL tells the dataset's own
// rewrites from other edits, so that FBaseSQL can keep the text from before them.
TCustomDADataSet::TCustomDADataSet(TComponent* owner) : TMemDataSet(owner) {
  // Without a connection there is no record set: the connection names its class.
  SetData(nullptr);
  FCommand = CreateCommand();
  FOptions = CreateOptions();
  const TStatementTypes kept = GetUpdateStatementTypes();
  for (int i = 0; i < StatementTypeCount; ++i) {
    // A type that is not kept leaves its entry null, which is why code that walks or reads
    // FUpdateSQL tests for null.
    if (!kept.Contains(static_cast<TStatementType>(i))) continue;
    FUpdateSQL[i] = std::make_unique<TStringList>();
    FUpdateSQL[i]->OnChange = [this](TObject*) { SQLChanged(); };
  }
}

std::unique_ptr<TCustomDASQL> TCustomDADataSet::CreateCommand() {
  return std::make_unique<TCustomDASQL>(this);
}

// Swaps in another internal command, which must not be null. The old one lets go of the provider
// command before it is destroyed, and the new one takes it over, or null when there is no record
// set. Text and parameters of the old command are not carried over.
void TCustomDADataSet::InstallCommand(std::unique_ptr<TCustomDASQL> command) {
  if (FCommand) FCommand->AttachICommand(nullptr);
  FCommand = std::move(command);
  FCommand->AttachICommand(FICommand);
}

TCustomDADataSet::~TCustomDADataSet() {
  EndLife();
  if (FConnection) {
    FConnection->UnRegisterClient(this);
    FConnection->RemoveFreeNotification(this);
    FConnection = nullptr;
  }
  // The setters withdraw the free notifications. When one transaction fills both roles, the first
  // call leaves the registration alone because the update role still needs it, and the second call
  // removes it.
  SetTransaction(nullptr);
  SetUpdateTransaction(nullptr);
  // Has to come before FCommand goes, because it detaches that command from the record set's
  // command while both still exist.
  FreeIRecordSet();
  FCommand.reset();
}

void TCustomDADataSet::EndLife() {
  // Makes a second call harmless: a descendant's destructor can run this while its own overrides
  // still work, and the call from the base destructor then does nothing.
  if (FLifeEnded) return;
  FLifeEnded = true;
  // The base destructor no longer reaches the descendant's close and unprepare: they run here,
  // and a destructor cannot report their failure.
  try {
    Close();
  } catch (...) {
  }
  try {
    UnPrepare();
  } catch (...) {
  }
  if (FConnection && FConnection->MonitorClass().HasMonitor())
    FConnection->MonitorClass().ObjectDestroyedHook(this);
}

std::unique_ptr<TDADataSetOptions> TCustomDADataSet::CreateOptions() {
  return std::make_unique<TDADataSetOptions>(this);
}

void TCustomDADataSet::InstallOptions(std::unique_ptr<TDADataSetOptions> options) {
  FOptions = std::move(options);
  // Without a record set nothing is passed now; PassSettings does it once SetData installs one.
  if (IRecordSet()) FOptions->PassAll();
}

TParserClass TCustomDADataSet::GetParserClass() { return &NewParser<TSQLParser>; }

// Decides which update statement lists the constructor creates.
TStatementTypes TCustomDADataSet::GetUpdateStatementTypes() {
  return {stInsert, stUpdate, stDelete, stLock, stRefresh};
}

// ---- The connection and the record set.

void TCustomDADataSet::SetConnection(TCustomDAConnection* value) {
  // An unchanged FConnection is not enough to stop here: if the effective connection differs from
  // it, the assignment goes through and registers again.
  if (value == FConnection && value == EffectiveConnection()) return;
  if (FConnection) {
    // Runs while FConnection still points to the old connection, so that the dataset lets go of it
    // before it stops being its client.
    Disconnect(true);
    FConnection->UnRegisterClient(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = value;
  if (FConnection) {
    FConnection->RegisterClient(this, [this](TObject* sender, bool connecting) {
      ConnectChange(sender, connecting);
    });
    FConnection->FreeNotification(this);
  }
  // The existing record set is kept and only pointed at the new provider connection. If the new
  // connection names another record set class, CheckIRecordSet replaces it later.
  if (TLxRecordSet* rs = IRecordSet())
    rs->SetConnection(FConnection ? FConnection->IConnection() : nullptr);
  DataEvent(dePropertyChange, 0);
}

void TCustomDADataSet::Notification(TComponent* component, TOperation operation) {
  TMemDataSet::Notification(component, operation);
  if (operation != opRemove) return;
  // Tested separately, not as alternatives, because the same transaction may fill both roles and
  // both pointers must then be dropped.
  if (component == FTransaction) FTransaction = nullptr;
  if (component == FUpdateTransaction) FUpdateTransaction = nullptr;
  if (component == FConnection) {
    // The connection is half destroyed by now: only the pointers are dropped.
    FConnection = nullptr;
    if (TLxRecordSet* rs = IRecordSet()) rs->SetConnection(nullptr);
  }
}

void TCustomDADataSet::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deFieldListChange)
    if (auto* service = dynamic_cast<TDADataSetService*>(InstalledDataSetService()))
      service->FieldListChanged();
  TMemDataSet::DataEvent(event, info);
}

// ---- Transactions.

void TCustomDADataSet::SetTransaction(TDATransaction* value) {
  if (value == FTransaction) return;
  // The free notification is shared by both roles, so it stays while the other one still uses this
  // transaction; otherwise FUpdateTransaction could be left pointing to a destroyed object.
  if (FTransaction && FTransaction != FUpdateTransaction)
    FTransaction->RemoveFreeNotification(this);
  FTransaction = value;
  if (FTransaction) FTransaction->FreeNotification(this);
}

void TCustomDADataSet::SetUpdateTransaction(TDATransaction* value) {
  if (value == FUpdateTransaction) return;
  if (FUpdateTransaction && FUpdateTransaction != FTransaction)
    FUpdateTransaction->RemoveFreeNotification(this);
  FUpdateTransaction = value;
  if (FUpdateTransaction) FUpdateTransaction->FreeNotification(this);
}

// The dataset's own transaction counts only where the connection supports several at once;
// otherwise the connection's is used. With no connection the result is FTransaction, which may be
// null.
TDATransaction* TCustomDADataSet::EffectiveTransaction() {
  TCustomDAConnection* connection = EffectiveConnection();
  if (!connection) return FTransaction;
  if (connection->IsMultipleTransactionsSupported() && FTransaction) return FTransaction;
  return connection->EffectiveTransaction();
}

void TCustomDADataSet::TransactionEnded(TDATransaction* transaction) {
  // Only a dataset that has an updater can hold a lock.
  TDataSetService* service = DataSetService();
  // A missing service, a missing updater or one of another class all end as null here, and then
  // there is nothing to tell.
  if (auto* updater = service ? dynamic_cast<TDADataSetUpdater*>(service->Updater()) : nullptr)
    updater->TransactionEnded(transaction);
}

// Falls back to the reading transaction when no separate update transaction is set or the
// connection cannot run several.
TDATransaction* TCustomDADataSet::EffectiveUpdateTransaction() {
  TCustomDAConnection* connection = EffectiveConnection();
  if (FUpdateTransaction && connection && connection->IsMultipleTransactionsSupported())
    return FUpdateTransaction;
  return EffectiveTransaction();
}

void TCustomDADataSet::CreateData() {
  if (EffectiveConnection()) CheckIRecordSet();
}

void TCustomDADataSet::CheckIRecordSet() {
  TCustomDAConnection* connection = EffectiveConnection();
  if (!connection) return;
  const TLxRecordSetClass recordSetClass = connection->GetIRecordSetClass();
  TLxRecordSet* rs = IRecordSet();
  // The null test must come first, as typeid of a dereferenced null pointer throws. The comparison
  // is for the exact class, so a record set of a class derived from the wanted one is replaced as
  // well.
  if (!rs || typeid(*rs) != *recordSetClass.Type) SetData(recordSetClass.Create());
}

void TCustomDADataSet::FreeIRecordSet() {
  // FICommand belongs to the record set, so this pointer and the internal command's are cleared
  // before the record set is destroyed.
  FICommand = nullptr;
  if (FCommand) FCommand->AttachICommand(nullptr);
  TMemDataSet::SetData(nullptr);
}

void TCustomDADataSet::SetData(std::unique_ptr<TData> value) {
  FICommand = nullptr;
  // The internal command lets go of the old record set's command before the record set goes.
  if (FCommand) FCommand->AttachICommand(nullptr);
  TMemDataSet::SetData(std::move(value));
  TLxRecordSet* rs = IRecordSet();
  // Null data stops here, with FICommand null and the internal command detached.
  if (!rs) return;
  FICommand = rs->GetCommand();
  TCustomDAConnection* connection = EffectiveConnection();
  rs->SetConnection(connection ? connection->IConnection() : nullptr);
  rs->SetComponent(this);
  // Needs FICommand to be set already, because the automatic commit setting goes to the command
  // and not to the record set.
  PassSettings();
  rs->OnBeforeFetch = [this](bool& cancel) { DoBeforeFetch(cancel); };
  rs->OnAfterFetch = [this] { DoAfterFetch(); };
  rs->OnDescribe = [this](bool before) { ReportDescribe(before); };
  FICommand->SetAfterExecute([this](bool result) { DoAfterExecute(result); });
  // The internal command writes the statement to its new provider command.
  if (FCommand) FCommand->AttachICommand(FICommand);
}

void TCustomDADataSet::ReportDescribe(bool before) {
  // Reported as an execution of the dataset's statement, as its refreshes are; the text the
  // record set sends goes to the statement-text report of the monitor.
  if (const TDASQLMonitorClass* monitor = ReportingMonitor())
    monitor->ExecuteHook(this, FinalSQL(), before, FDescribeEventId, u"Describe", Params());
}

// Brings a new record set up to the settings made so far, including those changed while there was
// none.
void TCustomDADataSet::PassSettings() {
  TLxRecordSet* rs = IRecordSet();
  if (!rs) return;
  rs->SetProp(pcUniDirectional, FUniDirectional);
  rs->SetProp(pcFetchRows, FFetchRows);
  rs->SetProp(pcFetchAll, GetFetchAll());
  rs->SetProp(pcReadOnly, FReadOnly);
  rs->SetProp(pcRefreshAfterUpdate, FRefreshOptions.Contains(roAfterUpdate));
  if (FOptions) {
    FOptions->PassAll();
    rs->SetTrimFixedChar(FOptions->TrimFixedChar());
    rs->SetTrimVarChar(FOptions->TrimVarChar());
    rs->SetSetEmptyStrToNull(FOptions->SetEmptyStrToNull());
  }
  FICommand->SetProp(pcAutoCommit, FAutoCommit);
}

bool TCustomDADataSet::PassToRecordSet(TLxPropCode prop, const Variant& value) {
  TLxRecordSet* rs = IRecordSet();
  // False means there was no record set or it refused the property. The setters ignore the result,
  // since the value is also kept in a field for PassSettings.
  return rs && rs->SetProp(prop, value);
}

bool TCustomDADataSet::PassToCommand(TLxPropCode prop, const Variant& value) {
  return FICommand && FICommand->SetProp(prop, value);
}

void TCustomDADataSet::OptionChanged(TDADataSetOptionEffect effect, bool value) {
  TLxRecordSet* rs = IRecordSet();
  switch (effect) {
    case oeRequiredFields:
      SetRequiredFields(value);
      FieldDefs()->SetUpdated(false);
      // An open dataset's definitions follow at once; a closed one's at its next open.
      if (Active()) CreateFieldDefs();
      break;
    case oeNumberRange:
      SetNumberRange(value);
      break;
    case oeUnprepare:
      UnPrepare();
      break;
    case oeTrimFixedChar:
      // With no record set the change is not lost: PassSettings reads the trimming and
      // empty-string options from FOptions.
      if (rs) rs->SetTrimFixedChar(value);
      break;
    case oeTrimVarChar:
      if (rs) rs->SetTrimVarChar(value);
      break;
    case oeSetEmptyStrToNull:
      if (rs) rs->SetSetEmptyStrToNull(value);
      break;
    case oeFieldDefsOutdated:
      FieldDefs()->SetUpdated(false);
      break;
    case oeLocalMasterDetail:
      SetLocalMDFilter();
      // The server-side link condition comes or goes with the statement built again.
      if (FCommand) ResetSQLKeepingBase();
      break;
  }
}

// ---- Settings.

void TCustomDADataSet::SetFetchRows(int value) {
  // An equal value is accepted even on an open dataset; a different one needs it closed. The field
  // changes only after the range test, so 0 or 10001 raises and leaves the old value.
  if (value == FFetchRows) return;
  CheckInactive();
  if (value < 1 || value > 10000) DatabaseError(SFetchRowsRange);
  FFetchRows = value;
  PassToRecordSet(pcFetchRows, value);
}

void TCustomDADataSet::SetFetchAllValue(bool value) {
  FFetchAll = value;
  // Fetching all rows and reading in one direction exclude each other: each setter switches the
  // other setting off when it turns its own on. Both may be off together.
  if (value) FUniDirectional = false;
  TLxRecordSet* rs = IRecordSet();
  if (!rs) return;
  rs->SetProp(pcUniDirectional, FUniDirectional);
  rs->SetProp(pcFetchAll, value);
  // Unlike the one-direction setting, this may be turned on while open: the remaining rows are
  // read at once and the dataset's buffers are then matched to the record set again.
  if (value && Active()) {
    rs->FetchAll();
    Resync(TResyncMode());
  }
}

void TCustomDADataSet::SetUniDirectional(bool value) {
  if (value == FUniDirectional) return;
  CheckInactive();
  FUniDirectional = value;
  if (value) FFetchAll = false;
  PassToRecordSet(pcUniDirectional, value);
  if (value) PassToRecordSet(pcFetchAll, false);
}

void TCustomDADataSet::SetReadOnly(bool value) {
  // Passed on before the field is stored, so if the record set raises, FReadOnly keeps its old
  // value.
  if (value != FReadOnly) PassToRecordSet(pcReadOnly, value);
  FReadOnly = value;
}

void TCustomDADataSet::SetAutoCommit(bool value) {
  // May be changed while open. The connection's ApplyUpdates turns this off around each dataset's
  // apply and restores it, keeping the commit for itself.
  FAutoCommit = value;
  PassToCommand(pcAutoCommit, value);
}

void TCustomDADataSet::SetRefreshOptions(TRefreshOptions value) {
  FRefreshOptions = value;
  PassToRecordSet(pcRefreshAfterUpdate, value.Contains(roAfterUpdate));
}

void TCustomDADataSet::SetKeyFields(const String& value) {
  if (value == FKeyFields) return;
  FKeyFields = value;
  // The cached key fields were worked out from the old setting and must be found again.
  FKeyFieldsCache.clear();
}

void TCustomDADataSet::SetUpdatingTable(const String& value) {
  if (value == FUpdatingTable) return;
  FUpdatingTable = value;
  FKeyFieldsCache.clear();
  // A closed dataset needs no more than the cleared cache; an open one has updating information
  // built for the old table, which is set up again below.
  if (!Active()) return;
  if (auto* service = dynamic_cast<TDADataSetService*>(DataSetService()))
    service->ReinitUpdatingInfo();
  else
    DataSetService()->InitUpdatingInfo();
}

void TCustomDADataSet::SetParamCheck(bool value) {
  if (value == FCommand->ParamCheck()) return;
  FCommand->SetParamCheck(value);
}

// ---- The statement, kept by the internal command.

TStrings* TCustomDADataSet::SQL() const { return FCommand->SQL(); }
void TCustomDADataSet::SetSQLText(const String& text) { FCommand->SQL()->SetText(text); }
TDAParams* TCustomDADataSet::Params() const { return FCommand->Params(); }
bool TCustomDADataSet::ParamCheck() const { return FCommand->ParamCheck(); }
TDAParam* TCustomDADataSet::ParamByName(const String& name) const {
  return FCommand->ParamByName(name);
}
TDAParam* TCustomDADataSet::FindParam(const String& name) const {
  return FCommand->FindParam(name);
}
TMacros* TCustomDADataSet::Macros() const { return FCommand->Macros(); }
TMacro* TCustomDADataSet::MacroByName(const String& name) const {
  return FCommand->MacroByName(name);
}
String TCustomDADataSet::MacroOwnerSQLText() const { return FCommand->SQL()->Text(); }

// ---- The SQL text.

TStrings* TCustomDADataSet::UpdateSQL(TStatementType type) const {
  // Null for a statement type this dataset does not keep.
  return FUpdateSQL[type].get();
}

void TCustomDADataSet::SetUpdateSQL(TStatementType type, TStrings* value) {
  TStringList* list = FUpdateSQL[type].get();
  if (!list) return;
  // Holds back the list's OnChange until EndUpdate, so macros are scanned once for the whole new
  // text and not for each line.
  list->BeginUpdate();
  try {
    list->Assign(value);
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

void TCustomDADataSet::SQLChanged() {
  // The update statements may use macros too.
  String text = FCommand->SQL()->Text();
  for (const auto& list : FUpdateSQL)
    if (list) text += list->Text();
  // One scan covers all the texts together. Scanning the main statement alone would miss a macro
  // that appears only in an update statement.
  FCommand->ScanMacrosOf(text);
}

void TCustomDADataSet::ScanMacros() { SQLChanged(); }

void TCustomDADataSet::MacrosChanged() {
  // A scan changes the macro list itself; without this test it would reset the statement in the
  // middle of its own work.
  if (!FCommand->ScanningMacros()) ResetSQLKeepingBase();
}

void TCustomDADataSet::ResetSQLKeepingBase() {
  // The former value is put back, not simply false, because this can run inside another change
  // that already set the flag.
  const bool keep = FKeepBaseSQL;
  FKeepBaseSQL = true;
  try {
    FCommand->SQLTextChanged();
  } catch (...) {
    FKeepBaseSQL = keep;
    throw;
  }
  FKeepBaseSQL = keep;
}

void TCustomDADataSet::CommandSQLChanged(bool procCallMark) {
  // Anybody else's change makes the saved base text meaningless.
  if (!FKeepBaseSQL) FBaseSQL.clear();
  // Rows, prepared state and field definitions all belong to the old text, so they go before the
  // new one is used.
  Close();
  UnPrepare();
  FieldDefs()->SetUpdated(false);
  // For a change marked as a procedure call, the command type and cursor state are left as they
  // are.
  if (TLxRecordSet* rs = IRecordSet(); rs && !procCallMark) {
    if (FICommand->GetCursorState() != csInactive) FICommand->SetCursorState(csInactive);
    rs->SetCommandType(ctUnknown);
  }
  FKeyFieldsCache.clear();
  FTableNameCache.clear();
}

bool TCustomDADataSet::ReadsMemoLineEndsAsCRLF() {
  // Follows the connection's ConvertEOL setting; without a connection the answer is false.
  TCustomDAConnection* connection = EffectiveConnection();
  return connection != nullptr && connection->ConvertEOL();
}

String TCustomDADataSet::FinalSQL() {
  String sql = FCommand->FinalSQL();
  // Conditions are added to a local copy, the filter first and the master link second, so the text
  // in SQL() stays as it was.
  if (!FFilterSQL.empty()) sql = SQLAddWhere(sql, FFilterSQL);
  // A detail linked by field pairs and queried on the server selects the master's rows itself.
  if (HasMasterDetail() && !IsLocalMasterDetail()) {
    const String condition = MasterDetailCondition();
    if (!condition.empty()) sql = SQLAddWhere(sql, condition);
  }
  return sql;
}

// Gives the statement as it was before the dataset's own rewrites, with macros expanded in a copy.
// After AddWhere, SQL() holds the added condition while this still returns the text without it.
String TCustomDADataSet::BaseSQL() const {
  String sql = FBaseSQL.empty() ? SQL()->Text() : FBaseSQL;
  if (Macros()->Count() > 0) Macros()->Expand(sql);
  return sql;
}

void TCustomDADataSet::AddWhere(const String& condition) {
  CheckSQL();
  SetSQLKeepingBase(SQLAddWhere(Trim(SQL()->Text()), condition));
}

void TCustomDADataSet::SetSQLKeepingBase(const String& text) {
  // Setting equal text again would close and unprepare the dataset for nothing.
  if (Trim(SQL()->Text()) == text) return;
  // Only the first rewrite saves the text. With two AddWhere calls in a row, the second finds
  // FBaseSQL filled and leaves it, so the base stays the text from before both.
  if (FBaseSQL.empty()) FBaseSQL = SQL()->Text();
  FKeepBaseSQL = true;
  try {
    SQL()->SetText(text);
  } catch (...) {
    FKeepBaseSQL = false;
    throw;
  }
  FKeepBaseSQL = false;
}

String TCustomDADataSet::GetOrderBy() {
  CheckSQL();
  return SQLGetOrderBy(Trim(SQL()->Text()));
}

// These helpers know no SQL dialect and return empty text. FinalSQL and AddWhere build on
// SQLAddWhere, and GetOrderBy on SQLGetOrderBy, so a descendant that uses them has to supply real
// versions.
String TCustomDADataSet::SQLGetFrom(const String&) { return {}; }
String TCustomDADataSet::SQLAddWhere(const String&, const String&) { return {}; }
String TCustomDADataSet::SQLDeleteWhere(const String&) { return {}; }
String TCustomDADataSet::SQLGetWhere(const String&) { return {}; }
String TCustomDADataSet::SQLSetOrderBy(const String&, const String&) { return {}; }
String TCustomDADataSet::SQLGetOrderBy(const String&) { return {}; }

void TCustomDADataSet::SetFilterSQL(const String& value) {
  if (value == FFilterSQL) return;
  const String old = FFilterSQL;
  // Read before the Close below, which would otherwise hide that the dataset has to be opened
  // again.
  const bool wasActive = Active();
  FFilterSQL = Trim(value);
  if (!ComponentState().Contains(csReading)) {
    Close();
    UnPrepare();
  }
  // The condition may bring parameters of its own.
  FCommand->ProcessSQL();
  if (!wasActive) return;
  try {
    Open();
  } catch (...) {
    // The user's condition made the statement fail: the dataset keeps the one that worked.
    FFilterSQL = old;
    // Brings the parameters back in line with the restored condition. The dataset is not opened
    // again here; the caller gets the error.
    FCommand->ProcessSQL();
    throw;
  }
}

// ---- Parameters, through the internal command.

void TCustomDADataSet::WriteParams(bool withValues) {
  // Without a record set there is no provider command to exchange values with, so this and
  // ReadParams do nothing.
  if (FICommand) FCommand->WriteParams(withValues);
}

void TCustomDADataSet::ReadParams() {
  if (FICommand) FCommand->ReadParams();
}

// ---- Field information.

TDataTypeCode TCustomDADataSet::GetDataType(const String& fieldName) {
  TLxRecordSet* rs = IRecordSet();
  TFieldDesc* desc = rs ? rs->FindField(fieldName) : nullptr;
  // The same error covers an unknown name and a dataset that has no record set yet.
  if (!desc) throw Exception(Format(SFieldNotFoundFmt, {fieldName}));
  return desc->DataType();
}

TFieldDesc* TCustomDADataSet::GetFieldDescByNo(int fieldNo) {
  TLxRecordSet* rs = IRecordSet();
  // Field numbers start at 1 and the list at 0: with three fields, number 3 reads entry 2, while 0
  // and 4 give null and no exception.
  if (!rs || fieldNo < 1 || fieldNo > rs->Fields().Count()) return nullptr;
  return rs->Fields()[fieldNo - 1];
}

void TCustomDADataSet::Resync(TResyncMode mode) {
  // On a closed dataset this does nothing, so callers need not test for that first.
  if (Active()) TMemDataSet::Resync(mode);
}

// ---- What the connection asks during failover.

bool TCustomDADataSet::ClientPrepared() const { return Prepared(); }

bool TCustomDADataSet::ClientFetched() const {
  return const_cast<TCustomDADataSet*>(this)->Fetched();
}

bool TCustomDADataSet::ClientIsQuery() const {
  TLxRecordSet* rs = IRecordSet();
  // Only a statement known to return no rows is ruled out; without a record set the dataset counts
  // as a query.
  return !rs || rs->CommandType() != ctNoResult;
}
