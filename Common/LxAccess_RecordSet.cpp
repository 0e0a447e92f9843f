// The provider-neutral record set: lifecycle, numbered properties and command plumbing.
// Block linking and forward navigation with fetch on demand are in LxAccess_RecordSetFetch.cpp.
#include "Common/LxAccess_RecordSet.h"

#include "Common/LxAccess_Connection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

// ---- Field descriptor ----

String TLxFieldDesc::GetSourceNameQuoted(TSQLInfo* sqlInfo, int mode) {
  // An empty cache entry counts as not worked out yet. The first call for a mode fixes its text,
  // and later calls return that text whatever sqlInfo they pass. In mode 0, under an upper-case
  // dialect, ORDERS stays bare while Orders gets quotes.
  RTL_ASSERT(mode == 0 || mode == 1, u"Unknown quoting mode");
  String& cached = FQuotedNames[static_cast<size_t>(mode)];
  if (!cached.empty()) return cached;
  const String& actual = SourceName().empty() ? Name() : SourceName();
  cached = (mode == 1 || sqlInfo->QuotesNeeded(actual)) ? sqlInfo->QuoteName(actual) : actual;
  return cached;
}

// ---- Record set ----

TLxRecordSet::TLxRecordSet(std::unique_ptr<TLxCommand> command) {
  RTL_ASSERT(command != nullptr, u"A record set needs a command");
  // SetCommand is virtual, but during construction this class's version runs, not a provider's
  // override. The command has to be in place before the next line asks it for the table class.
  SetCommand(std::move(command));
  FTablesInfo = std::make_unique<TLxTablesInfo>(FCommand->GetTableInfoClass());
}

TLxRecordSet::~TLxRecordSet() {
  // The rows go before the command: a provider's rows may refer to its result.
  ClearHooks();
  InitData();
  FCommand.reset();
  FTablesInfo.reset();
}

void TLxRecordSet::SetCommand(std::unique_ptr<TLxCommand> command) { FCommand = std::move(command); }

void TLxRecordSet::SetComponent(TComponent* component) { FCommand->SetOwnerComponent(component); }

TComponent* TLxRecordSet::GetComponent() const { return FCommand->OwnerComponent(); }

void TLxRecordSet::SetConnection(TLxConnection* connection) { FCommand->SetConnection(connection); }

void TLxRecordSet::SetSQL(const String& text) { FCommand->SetSQL(text); }

bool TLxRecordSet::GetConvertEOL() {
  TLxConnection* connection = FCommand->GetConnection();
  return connection ? connection->ConvertEOL() : false;
}

void TLxRecordSet::GetRecordOptions(TSortColumn& column) {
  TMemData::GetRecordOptions(column);
  if (TLxConnection* connection = FCommand->GetConnection())
    column.SortKind = static_cast<TSortType>(connection->DefaultSortType());
}

bool TLxRecordSet::IsCursorIdle() {
  RTL_ASSERT(FCommand != nullptr, u"The record set has no command");
  const TCursorState state = FCommand->GetCursorState();
  return state == csInactive || state == csFetched;
}

// True can also mean that the value was ignored, as for pcReadOnly, or for pcFetchAll once
// FFetchAllFixed is set.
bool TLxRecordSet::SetProp(TLxPropCode prop, const Variant& value) {
  switch (prop) {
    case pcUniDirectional:
      FUniDirectional = value.AsBoolean();
      // Forward-only reading keeps just the newest block, so fetching everything is switched off,
      // even when FFetchAllFixed is set. Turning the property off again does not bring FFetchAll
      // back.
      if (FUniDirectional) FFetchAll = false;
      return true;
    case pcFetchRows:
      FFetchRows = value.AsInteger();
      return true;
    case pcFetchAll:
      if (!FFetchAllFixed) FFetchAll = value.AsBoolean() && !FUniDirectional;
      return true;
    case pcLongStrings:
      FLongStrings = value.AsBoolean();
      return true;
    case pcFlatBuffers:
      FFlatBuffers = value.AsBoolean();
      return true;
    case pcIndexFieldNames:
      SetIndexFieldNames(value.AsString());
      return true;
    case pcCompressBlobMode:
      return FCommand->SetProp(pcCompressBlobMode, value);
    case pcReadOnly:
    case pcRefreshAfterUpdate:
      return true;
    case pcFetchAllFixed:
      FFetchAllFixed = value.AsBoolean();
      return true;
    case pcFieldsInfoExtra:
      FFieldsInfoExtra = value.AsBoolean();
      return true;
    case pcDefaultValues:
      FDefaultValues = value.AsBoolean();
      return true;
    case pcFieldsOrigin:
      FFieldsOrigin = value.AsBoolean();
      return true;
    default:
      RTL_ASSERT(false, IntToStr(prop));
      return false;
  }
}

bool TLxRecordSet::GetProp(TLxPropCode prop, Variant& value) {
  switch (prop) {
    case pcFetchAll:
      value = FFetchAll;
      return true;
    case pcFieldsInfoExtra:
      value = FFieldsInfoExtra;
      return true;
    case pcDefaultValues:
      value = FDefaultValues;
      return true;
    case pcFieldsOrigin:
      value = FFieldsOrigin;
      return true;
    default:
      RTL_ASSERT(false, IntToStr(prop));
      return false;
  }
}

// ---- Prepare, open, close ----

void TLxRecordSet::InternalPrepare() { FCommand->Prepare(); }

void TLxRecordSet::InternalUnPrepare() { FCommand->Unprepare(); }

void TLxRecordSet::UnprepareCommand() {
  InternalUnPrepare();
  FPrepared = false;
}

void TLxRecordSet::Prepare() {
  if (FPrepared) return;
  try {
    TMemData::Prepare();
    // Only a statement that returns rows leaves a prepared store with its fields described.
    FPrepared = false;
    if (IsSelectStatement()) {
      InitFields();
      FPrepared = true;
    }
  } catch (...) {
    // A failure in the base step or in InitFields leaves the command unprepared, so the next call
    // starts from the beginning.
    FPrepared = false;
    InternalUnPrepare();
    throw;
  }
}

void TLxRecordSet::UnPrepare() {
  // The guard's destructor empties the table list after the base call, also when that call throws.
  struct ClearTables {
    TLxTablesInfo& tables;
    ~ClearTables() { tables.Clear(); }
  } clearTables{*FTablesInfo};
  TMemData::UnPrepare();
}

void TLxRecordSet::ExecCommand() {
  FCommand->Execute();
  // A break asked for before or during Execute is dropped, so it cannot stop the fetch of the new
  // result.
  FFetchBreak = false;
}

// FOpenExecuted works once: it is cleared as it is used, and the next open runs the statement
// again. Fields already described by Prepare are kept unless NeedRefreshFields asks for new ones.
// With FFetchAll the result comes from FetchAll, whose loop here ends on False even when rows
// came.
bool TLxRecordSet::ExecuteAndFetch(bool keepFields) {
  if (FOpenExecuted)
    FOpenExecuted = false;
  else
    ExecCommand();
  if (!keepFields && (!FPrepared || FieldCount() == 0 || NeedRefreshFields())) InitFields();
  return FFetchAll ? FetchAll() : Fetch(false);
}

void TLxRecordSet::InternalOpen() {
  FFetchEnded = false;
  TMemData::InternalOpen();
  FEof = false;
  try {
    ExecuteAndFetch(false);
  } catch (...) {
    // A failed open leaves no half-prepared statement and no pending result behind.
    if (!FPrepared) InternalUnPrepare();
    if (FCommand->GetCursorState() == csExecuted) FCommand->SetCursorState(csInactive);
    throw;
  }
}

void TLxRecordSet::InternalClose() {
  FFetchEnded = false;
  FCommandType = ctUnknown;
  TMemData::InternalClose();
}

bool TLxRecordSet::FetchAll() {
  bool fetched;
  do {
    fetched = Fetch(false);
  } while (fetched);
  return fetched;
}

void TLxRecordSet::DoBeforeFetch(bool& cancel) {
  // The hook receives the pending break as its starting value and has the last word: it may cancel
  // a fetch or let one go on despite BreakFetch.
  cancel = FFetchBreak;
  if (OnBeforeFetch) OnBeforeFetch(cancel);
  if (cancel && FCommand->GetCursorState() == csFetchingAll) FCommand->SetCursorState(csFetching);
}

void TLxRecordSet::DoAfterFetch() {
  if (OnAfterFetch) OnAfterFetch();
}

bool TLxRecordSet::FilterUpdated() {
  // The state is read before the base call, and the comparison relies on the order of
  // TCursorState: a state below csFetched, other than csInactive, means rows may still come.
  const TCursorState state = FCommand->GetCursorState();
  const bool moreRowsMayCome = state != csInactive && state < csFetched;
  bool nothingVisible = TMemData::FilterUpdated();
  // Rows still to be fetched may pass the filter: the end is not reached yet.
  if (moreRowsMayCome) FEof = false;
  return nothingVisible;
}

void TLxRecordSet::SortItems() {
  // Without sort columns nothing is fetched. Otherwise the rows have to be in the list first,
  // because InitFetchedItems links later blocks at the tail without regard to the sort order.
  if (!HasSortColumns()) return;
  FetchAll();
  TMemData::SortItems();
}
