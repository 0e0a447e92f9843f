// The MySQL record set: construction, options, executing the command and giving up results.
// Describing the columns is in MyClasses_RecordSet_Describe.cpp, reading rows in
// MyClasses_RecordSet_Fetch.cpp and the separate fetch connection in
// MyClasses_RecordSet_Connection.cpp.
#include "MySql/MyClasses_RecordSet.h"

#include <string>

#include "MySql/MyClasses_Connection.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "platform/rtl/Exceptions.h"

// Runs a MySQL command and follows the results its batch leaves on the session. ExecCommand starts
// the statement; if it brings no rows, CloseResult walks on to the next one that does. CloseResult
// ends the current result and parks the next opened one in FNextResult, from which TakeNextResult
// hands it to the command, while FResultsState records whether more can follow. Rows are read
// unbuffered, so unread ones must be read off or killed before the session takes another
// statement; a failing open or start therefore goes through GiveUpResults.
TMySQLRecordset::TMySQLRecordset() : TLxRecordSet(std::make_unique<TMySQLCommand>()) {
  // The base constructor stored the command before this class could see it.
  FMyCommand = static_cast<TMySQLCommand*>(GetCommand());
  FMyCommand->SetRequestResultSet(true);
  FFetchRows = 25;
}

// Errors are dropped step by step: an exception leaving a destructor ends the program, and a
// failed close must not keep the fetch connection from being released.
TMySQLRecordset::~TMySQLRecordset() {
  // Rows still on the wire are given up, and a fetch connection goes back before the command.
  try {
    if (Active()) Close();
    if (FMyCommand->ResultHandle() != nullptr || FNextResult != nullptr) CloseAllResults();
  } catch (const std::exception&) {
  }
  // A result is still here only if closing raised before TakeNextResult could pass it on.
  if (FNextResult != nullptr && Connection() != nullptr && Connection()->API() != nullptr) {
    Connection()->API()->mysql_free_result(FNextResult);
    FNextResult = nullptr;
  }
  try {
    ReleaseFetchConnection(FFetchConnectionKilled);
  } catch (const std::exception&) {
  }
}

// The typed pointer is taken before the base receives ownership, because the move empties the
// argument. A null command passes the check; one of another class does not.
void TMySQLRecordset::SetCommand(std::unique_ptr<TLxCommand> command) {
  FMyCommand = dynamic_cast<TMySQLCommand*>(command.get());
  RTL_ASSERT(command == nullptr || FMyCommand != nullptr, u"A MySQL record set needs a MySQL command");
  TLxRecordSet::SetCommand(std::move(command));
}

TMySQLConnection* TMySQLRecordset::Connection() const {
  return FMyCommand ? FMyCommand->MyConnection() : nullptr;
}

// ---- connection facts ----

void TMySQLRecordset::RefreshConnectionFacts() {
  TMySQLConnection* con = Connection();
  // Without a connection the values read last stay in force, or the field defaults if there never
  // was one.
  if (!con) return;
  FIsClient41 = con->IsClient41();
  FUseUnicode = con->UseUnicode();
  FOptimizedBigInt = con->OptimizedBigInt();
  FNullForZeroTesmarDate = con->NullForDayZero();
  FServerMajor = con->ServerMajor();
  FServerMinor = con->ServerMinor();
}

bool TMySQLRecordset::IsClient41() {
  RefreshConnectionFacts();
  return FIsClient41;
}

bool TMySQLRecordset::UseUnicode() {
  RefreshConnectionFacts();
  return FUseUnicode;
}

bool TMySQLRecordset::OptimizedBigInt() {
  RefreshConnectionFacts();
  return FOptimizedBigInt;
}

bool TMySQLRecordset::NullForZeroTesmarDate() {
  RefreshConnectionFacts();
  return FNullForZeroTesmarDate;
}

int32_t TMySQLRecordset::ServerMajor() {
  RefreshConnectionFacts();
  return FServerMajor;
}

int32_t TMySQLRecordset::ServerMinor() {
  RefreshConnectionFacts();
  return FServerMinor;
}

// ---- checks ----

void TMySQLRecordset::CheckResultTrue(bool value) {
  RTL_ASSERT(Connection() != nullptr, u"The record set's command has no connection");
  Connection()->CheckResultTrue(value, GetComponent());
}

void TMySQLRecordset::CheckResultFalse(int value) {
  RTL_ASSERT(Connection() != nullptr, u"The record set's command has no connection");
  Connection()->CheckResultFalse(value, GetComponent());
}

void TMySQLRecordset::CheckErrno() {
  RTL_ASSERT(Connection() != nullptr, u"The record set's command has no connection");
  Connection()->CheckErrno(GetComponent());
}

// ---- numbered properties ----

bool TMySQLRecordset::SetProp(TLxPropCode prop, const Variant& value) {
  switch (prop) {
    case pcFieldsAsString:
      FFieldsAsString = value.AsBoolean();
      return true;
    case pcNullForZeroDate:
      FNullForZeroDate = value.AsBoolean();
      return true;
    case pcEnableBoolean:
      FEnableBoolean = value.AsBoolean();
      return true;
    case pcCreateConnection:
      FCreateConnection = value.AsBoolean();
      return true;
    case pcUseHandler:
      FUseHandler = value.AsBoolean();
      return true;
    case pcBinaryAsString:
      FBinaryAsString = value.AsBoolean();
      return true;
    case pcCommandTimeout:
      RTL_ASSERT(FMyCommand != nullptr, u"The record set has no command");
      FMyCommand->SetProp(pcCommandTimeout, value);
      return true;
    case pcOpenNext:
      FMyCommand->SetProp(pcOpenNext, value);
      return true;
    default:
      TLxRecordSet::SetProp(prop, value);
      return true;
  }
}

bool TMySQLRecordset::GetProp(TLxPropCode prop, Variant& value) {
  switch (prop) {
    case pcRecordCount:
      value = static_cast<int32_t>(RecordCount());
      return true;
    case pcEnableBoolean:
      value = FEnableBoolean;
      return true;
    case pcOpenNext:
      value = FMyCommand->OpenNext();
      return true;
    case pcMoreResults:
      value = FResultsState == rsMoreResults;
      return true;
    default:
      return TLxRecordSet::GetProp(prop, value);
  }
}

// ---- state questions ----

bool TMySQLRecordset::IsCursorIdle() {
  RTL_ASSERT(FMyCommand != nullptr, u"The record set has no command");
  RTL_ASSERT(Connection() != nullptr, u"The record set's command has no connection");
  // A HANDLER read needs both sides at 4.1 or later to be idle between reads.
  if (FUseHandler && !(IsClient41() && Connection()->IsServer41())) return false;
  return TLxRecordSet::IsCursorIdle();
}

bool TMySQLRecordset::HasResultSet() {
  // Once the type is known the base decides. Before that a result at hand answers: the command's
  // own, or the batch's next one if the command is set to move on to it.
  if (CommandType() != ctUnknown) return TLxRecordSet::HasResultSet();
  return FMyCommand->ResultHandle() != nullptr ||
         (FMyCommand->OpenNext() && FNextResult != nullptr);
}

void TMySQLRecordset::BreakFetch() {
  TLxRecordSet::BreakFetch();
  const TCursorState state = FMyCommand->GetCursorState();
  if (state == csFetching || state == csFetchingAll) FMyCommand->SetCursorState(csFetched);
}

// ---- prepare, open, close ----

void TMySQLRecordset::InternalPrepare() {
  try {
    // The fetch connection has to be in place before the base prepares, because a statement handle
    // belongs to the connection it was prepared on.
    if (!FetchAllFlag() && FCreateConnection) UseFetchConnection();
    TLxRecordSet::InternalPrepare();
    RTL_ASSERT(FMyCommand->StatementHandle() != nullptr, u"The prepared command has no statement");
    TMySQLAPI* api = Connection()->API();
    // A statement without result columns, such as an UPDATE, has a field count of 0 and is known
    // to give no rows before it has run.
    SetCommandType(api->mysql_stmt_field_count(FMyCommand->StatementHandle()) > 0 ? ctResultSet
                                                                                  : ctNoResult);
    FMyCommand->AdoptResult(api->mysql_stmt_result_metadata(FMyCommand->StatementHandle()),
                            FMyCommand->RowsAffected());
    // The columns are there to be described; the statement has not run.
    FMyCommand->SetCursorState(csPrepared);
    FBindState = 0;
  } catch (...) {
    // Undoes whatever was reached, the fetch connection included. An error in here is dropped so
    // that the first failure is the one raised.
    try {
      InternalUnPrepare();
    } catch (const std::exception&) {
    }
    throw;
  }
}

void TMySQLRecordset::InternalUnPrepare() {
  // Runs after the base has unprepared, also when that raises, so the fetch connection goes back
  // once the statement on it is gone.
  struct Finish {
    TMySQLRecordset& rs;
    ~Finish() noexcept(false) {
      rs.FMyCommand->SetCursorState(csInactive);
      rs.SetCommandType(ctUnknown);
      rs.ReleaseFetchConnection(false);
    }
  } finish{*this};
  // The metadata of a prepared statement belongs to the statement.
  if (FMyCommand->ResultHandle() && FMyCommand->StatementHandle()) FMyCommand->TakeResult();
  TLxRecordSet::InternalUnPrepare();
}

void TMySQLRecordset::UnprepareCommand() {
  // A statement run unprepared may have unread rows; they are read off without opening the batch's
  // next result.
  if (!Prepared()) CloseResult(false, true);
  RefreshConnectionFacts();
  TLxRecordSet::UnprepareCommand();
}

void TMySQLRecordset::InternalOpen() {
  try {
    TLxRecordSet::InternalOpen();
  } catch (...) {
    // An open that fails halfway can leave rows on the wire, and the session would refuse the next
    // statement.
    GiveUpResults();
    throw;
  }
}

void TMySQLRecordset::InternalClose() {
  // Takes effect after the results are closed and before the bind buffer is freed, even if closing
  // raises. A command still prepared keeps the type that InternalPrepare found.
  struct Finish {
    TMySQLRecordset& rs;
    ~Finish() noexcept(false) {
      rs.FMyCommand->SetCursorState(csInactive);
      if (!rs.Prepared()) rs.SetCommandType(ctUnknown);
      for (TFieldDesc* field : rs.Fields()) {
        auto* my = static_cast<TMySQLFieldDesc*>(field);
        // Type 7 is TIMESTAMP. The maximum noted for such a column's table goes back to 0, so that
        // a reopened set does not start from the previous rows.
        if (my->MySQLType() != 7) continue;
        if (auto* table = dynamic_cast<TMyTableInfo*>(my->TableInfo())) table->SetMaxTimestamp(0);
      }
    }
  };
  {
    Finish finish{*this};
    // The batch's next result is kept only for the dataset that moves on to it (OpenNext): any
    // other close gives the rest of the batch up, or it would hold the session.
    if (FetchAllFlag() || !FMyCommand->OpenNext())
      CloseAllResults();
    else
      CloseResult(true, true);
  }
  FreeBindBuffer();
  TLxRecordSet::InternalClose();
}

void TMySQLRecordset::ExplicitInitFields() {
  // Describing can change the cursor state and the command type. Both are reset at the end unless
  // the cursor was already past csPrepared, where a reset would lose the result in use.
  const bool wasActive = FMyCommand->GetCursorState() > csPrepared;
  struct Finish {
    TMySQLRecordset& rs;
    bool wasActive;
    ~Finish() {
      if (wasActive) return;
      rs.FMyCommand->SetCursorState(csInactive);
      rs.SetCommandType(ctUnknown);
    }
  } finish{*this, wasActive};
  TLxRecordSet::ExplicitInitFields();
}

// ---- executing ----

void TMySQLRecordset::TakeNextResult() {
  if (FNextResult == nullptr) return;
  // The pointer is cleared as soon as the command has the result: with two owners it would be
  // freed twice.
  FMyCommand->AdoptResult(FNextResult, FNextRowsAffected);
  FNextResult = nullptr;
}

void TMySQLRecordset::ExecCommand() {
  // Results of an earlier batch that nobody opened would block the session: running the
  // statement afresh gives them up.
  if (!FMyCommand->OpenNext() && (FNextResult != nullptr || FResultsState == rsMoreResults))
    CloseAllResults();
  // An earlier run can leave rsNoMoreResults, and with that value CloseResult would not ask for
  // the batch's next result.
  FResultsState = rsNone;
  try {
    if (!FetchAllFlag() && FCreateConnection) UseFetchConnection();
    TLxRecordSet::ExecCommand();
  } catch (...) {
    GiveUpResults();
    ReleaseFetchConnection(false);
    throw;
  }
  try {
    // With OpenNext set and the type still unknown, the run moves on to the result parked earlier.
    // Otherwise a prepared statement has run again and its result binds must be set up anew.
    if (FMyCommand->OpenNext() && CommandType() == ctUnknown)
      TakeNextResult();
    else if (FMyCommand->GetPrepared())
      FBindState = 0;
    if (FMyCommand->ResultHandle() != nullptr) {
      SetCommandType(ctResultSet);
      FMyCommand->SetCursorState(csExecuted);
    } else if (!FMyCommand->OpenNext()) {
      // The first statement gave no rows, so a later one is looked for. In UPDATE; INSERT; SELECT,
      // CloseResult passes over the INSERT and opens the SELECT's result, and the type ends as
      // ctResultSet.
      SetCommandType(ctNoResult);
      CloseResult(true, true);
      if (FNextResult != nullptr) {
        TakeNextResult();
        SetCommandType(ctResultSet);
      }
    }
  } catch (...) {
    if (CommandType() != ctResultSet) FMyCommand->SetCursorState(csInactive);
    throw;
  }
  if (CommandType() != ctResultSet) FMyCommand->SetCursorState(csInactive);
}

// ---- giving up results ----

void TMySQLRecordset::CloseResult(bool readNext, bool drain) {
  struct Finish {
    TMySQLCommand* cmd;
    ~Finish() {
      const TCursorState state = cmd->GetCursorState();
      if (state == csFetching || state == csFetchingAll) cmd->SetCursorState(csFetched);
    }
  } finish{FMyCommand};

  TMySQLConnection* con = Connection();
  // A prepared statement's rows are read to their end; its result stays with the statement.
  if (FMyCommand->GetPrepared() && FMyCommand->StatementHandle() && con && con->API()) {
    // A prepared statement is treated as having no further results. Bind state 2 means its rows
    // were already read to the end, so there is nothing to drain.
    FResultsState = rsNoMoreResults;
    if (CommandType() == ctResultSet && FBindState != 2) DrainStatementRows();
    return;
  }
  // With no session left there is nothing to read through it; only the state is reset.
  if (!con || !con->API() || !con->Handle()) {
    FResultsState = rsNoMoreResults;
    SetCommandType(ctUnknown);
    FMyCommand->SetCursorState(csInactive);
    return;
  }
  TMySQLAPI* api = con->API();
  bool batchEnded = false;
  if (PMYSQL_RES result = FMyCommand->ResultHandle()) {
    // KILL ends a whole session, so it is kept for rows read on the separate connection, which a
    // set FSavedConnection shows.
    if (!FetchAllFlag() && FCreateConnection && FKillAllowed && FSavedConnection) {
      // A long rest of a single SELECT is cheaper to end on the server than to read.
      int32_t count = 0;
      while (api->FetchRow(result)) {
        // With FFetchRows at 25, a rest of up to 24 rows is simply read and the 25th row sends the
        // KILL. The loop then runs until no row comes, and the flag prevents a second KILL.
        if (!FFetchConnectionKilled && ++count >= FFetchRows) KillFetchConnection();
      }
    } else if (drain) {
      // After a break the server is told to stop first, so that fewer rows remain to be read off.
      if (FetchBreak()) StopRunningQuery();
      while (api->FetchRow(result)) {
      }
    }
    // Asked before ReleaseFetchConnection below, which can take this handle away.
    const bool more = IsClient41() && api->mysql_more_results(con->Handle());
    // The result goes before its connection can.
    FMyCommand->TakeResult();
    api->mysql_free_result(result);
    if (FMyCommand->GetCursorState() == csExecuted) FMyCommand->SetCursorState(csInactive);
    if (more) {
      FResultsState = rsMoreResults;
    } else {
      FResultsState = rsNoMoreResults;
      batchEnded = true;
      ReleaseFetchConnection(FFetchConnectionKilled);
    }
  } else if (FResultsState != rsNoMoreResults) {
    // No result at hand, as after an UPDATE: whether the batch goes on is not known yet, so more
    // is assumed and the loop below asks the server.
    FResultsState = rsMoreResults;
  }

  if (batchEnded || !readNext || FResultsState == rsNoMoreResults || !IsClient41()) return;
  con = Connection();
  FNextRowsAffected = -2;
  bool first = true;
  try {
    // Statements without rows are passed over; the loop ends at a result set, at the end of the
    // batch or with an exception.
    while (FNextResult == nullptr) {
      // 0 announces another result, a negative value the end of the batch, a positive one that the
      // next statement failed.
      const int status = api->mysql_next_result(con->Handle());
      if (status < 0) {
        FResultsState = rsNoMoreResults;
      } else if (status == 0) {
        FResultsState = rsMoreResults;
      } else {
        FResultsState = rsNextFailed;
        FMyCommand->SetCursorState(csInactive);
        SetCommandType(ctUnknown);
        CheckResultFalse(status);
      }
      if (FResultsState != rsMoreResults) break;
      // Keeps the count of the statement being left. In UPDATE; INSERT; SELECT that is the
      // UPDATE's count in the first round and the INSERT's in the second.
      FMyCommand->SetPrevRowsAffected(first ? FMyCommand->RowsAffected() : FNextRowsAffected);
      first = false;
      FNextRowsAffected = FMyCommand->ReadAffectedRows();
      PMYSQL_RES next = api->mysql_use_result(con->Handle());
      try {
        // mysql_use_result returns null for a statement without rows and also on failure; the
        // error number tells the two apart.
        CheckErrno();
      } catch (...) {
        if (next) api->mysql_free_result(next);
        throw;
      }
      FNextResult = next;
    }
  } catch (...) {
    if (FResultsState != rsMoreResults) ReleaseFetchConnection(FFetchConnectionKilled);
    throw;
  }
  // With rsMoreResults the parked result is still to be read over this connection, which therefore
  // has to stay.
  if (FResultsState != rsMoreResults) ReleaseFetchConnection(FFetchConnectionKilled);
}

void TMySQLRecordset::GiveUpResults() {
  try {
    CloseResult(false, true);
  } catch (const std::exception&) {
  }
  // Taken out of the field before the discard, so that a later close cannot free the result again
  // if DiscardReply raises.
  PMYSQL_RES next = FNextResult;
  FNextResult = nullptr;
  const bool owed = next != nullptr || FResultsState == rsMoreResults;
  FResultsState = rsNoMoreResults;
  TMySQLConnection* con = Connection();
  if (owed && con && con->API() && con->Handle()) {
    try {
      con->API()->DiscardReply(con->Handle(), next);
    } catch (const std::exception&) {
    }
  }
  try {
    ReleaseFetchConnection(FFetchConnectionKilled);
  } catch (const std::exception&) {
  }
}

void TMySQLRecordset::CloseAllResults() {
  // Each round closes the command's result and adopts the next, which the following round closes
  // in turn: a batch of three result sets takes three rounds.
  do {
    CloseResult(true, true);
    TakeNextResult();
  } while (FResultsState == rsMoreResults && FMyCommand->ResultHandle() != nullptr);
}
