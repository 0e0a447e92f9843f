// The own-protocol back end's prepared statements: statement handles are TMySqlStmt objects,
// their result sets hand out binary rows as row handles.
#include <cstring>

#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlResultSet.h"
#include "MySql/MySqlSession.h"
#include "MySql/MySqlStmt.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Runs prepared statements through handles that are TMySqlStmt objects. The usual path is init,
// prepare, execute, binding the results, then fetching until MYSTMT_NO_DATA, after which the
// statement can be executed again or closed. Errors go to the statement's own slot, not through
// the session's Trap. Row values are read through the binds kept by the statement's result set, so
// they belong to the row fetched last.
TMySqlStmt* Stmt(PMYSQL_STMT stmt) {
  RTL_ASSERT(stmt != nullptr, u"No MySQL statement");
  return static_cast<TMySqlStmt*>(stmt);
}

// As the session's slots: the error slot cleared first, filled when the engine raises.
template <class Work>
int TrapStmt(TMySqlStmt* stmt, Work work) {
  stmt->SetError(0, String());
  try {
    DecodingServerBytes(work);
    return 0;
  } catch (const EMySqlException& e) {
    // mysql_stmt_errno and mysql_stmt_error read the failure from here, so it lasts until the next
    // trapped call or fetch on this statement.
    stmt->SetError(e.ErrorCode(), e.Message());
    return e.ErrorCode();
  }
}

}  // namespace

// The caller owns the new statement and gives it back through mysql_stmt_close.
PMYSQL_STMT TMySQLAPIDirect::mysql_stmt_init(PMYSQL_CON con) {
  return new TMySqlStmt(SessionOfHandle(con));
}

int TMySQLAPIDirect::mysql_stmt_prepare(PMYSQL_STMT handle, const char* query, uint32_t length) {
  TMySqlStmt* stmt = Stmt(handle);
  return TrapStmt(stmt, [&] {
    // FQueryBuffer belongs to the call table and is shared by its statements. The lock stays held
    // through Prepare, which reads the text from that buffer; releasing it after the copy would
    // let another thread overwrite the query.
    FLock.Enter();
    try {
      // The buffer only grows here: after a 500-byte query an 80-byte one leaves it at 500 with
      // old text behind, so Prepare must be given the length and not the buffer's size.
      if (FQueryBuffer.size() < length) FQueryBuffer.resize(length);
      if (length > 0) std::memcpy(FQueryBuffer.data(), query, length);
      stmt->Prepare(FQueryBuffer.data(), static_cast<int32_t>(length));
    } catch (...) {
      // Released by hand on the failing path too, then rethrown so that TrapStmt can record the
      // error.
      FLock.Leave();
      throw;
    }
    FLock.Leave();
  });
}

int TMySQLAPIDirect::mysql_stmt_param_count(PMYSQL_STMT stmt) { return Stmt(stmt)->ParamCount(); }

int TMySQLAPIDirect::mysql_stmt_field_count(PMYSQL_STMT stmt) { return Stmt(stmt)->FieldCount(); }

// The error slot goes with the object, so nothing can be asked of the handle afterwards.
int TMySQLAPIDirect::mysql_stmt_close(PMYSQL_STMT stmt) {
  delete Stmt(stmt);
  return 0;
}

int TMySQLAPIDirect::mysql_stmt_free_result(PMYSQL_STMT handle) {
  TMySqlStmt* stmt = Stmt(handle);
  return TrapStmt(stmt, [&] { stmt->FreeResult(); });
}

int TMySQLAPIDirect::mysql_stmt_errno(PMYSQL_STMT stmt) { return Stmt(stmt)->ErrorNumber(); }

AnsiString TMySQLAPIDirect::mysql_stmt_error(PMYSQL_STMT stmt) {
  return UTF8Encode(Stmt(stmt)->ErrorText());
}

// This is the result set the statement itself goes on fetching from. It must not be passed to
// mysql_free_result, which would delete it under the statement.
PMYSQL_RES TMySQLAPIDirect::mysql_stmt_result_metadata(PMYSQL_STMT stmt) {
  return Stmt(stmt)->ResultSet();
}

int64_t TMySQLAPIDirect::mysql_stmt_affected_rows(PMYSQL_STMT stmt) {
  return Stmt(stmt)->AffectedRows();
}

int TMySQLAPIDirect::StmtFetchRow(PMYSQL_STMT handle, PMYSQL_ROW& row) {
  TMySqlStmt* stmt = Stmt(handle);
  stmt->SetError(0, String());
  // Set first, so the caller sees a null row on each path that does not deliver one.
  row = nullptr;
  TMySqlResultSet* result = stmt->ResultSet();
  if (result == nullptr || !stmt->RowsPending()) return MYSTMT_NO_DATA;
  try {
    TMySqlBinds* binds = nullptr;
    bool fetched = false;
    DecodingServerBytes([&] {
      fetched = result->Fetch(binds);
      // Called inside the try, so that an error while the rows are being ended is recorded like a
      // failed fetch.
      if (!fetched) stmt->EndOfRows();
    });
    if (!fetched) return MYSTMT_NO_DATA;
    row = binds;
    return 0;
  } catch (const EMySqlException& e) {
    stmt->SetError(e.ErrorCode(), e.Message());
    // Without a further result announced, the session goes back to idle; otherwise
    // mysql_next_result would refuse to run. With the flag set the state is left alone, as replies
    // are still owed.
    TMySqlSession* session = stmt->Session();
    if (session && !(session->ServerStatus() & MYSERVER_MORE_RESULTS_EXIST))
      session->SetResultState(TMySqlSession::ResultIdle);
    return e.ErrorCode();
  }
}

int TMySQLAPIDirect::StmtExecuteParams(PMYSQL_STMT handle, TParamDescs& params, bool utf8) {
  TMySqlStmt* stmt = Stmt(handle);
  return TrapStmt(stmt, [&] { stmt->Execute(params, utf8); });
}

// The caller's binds are ignored: the statement makes and keeps its own.
uint8_t TMySQLAPIDirect::StmtBindResults(PMYSQL_STMT handle, TMYSQL_BINDS&) {
  TMySqlStmt* stmt = Stmt(handle);
  const int error = TrapStmt(stmt, [&] {
    // Rows are bound before every fetch: binds that fit are kept rather than made again.
    TMySqlResultSet* result = stmt->ResultSet();
    // The count is compared because a statement prepared anew may have other columns: binds for 3
    // columns are replaced when it now has 5.
    if (stmt->Prepared() && result && result->ResultBinds() &&
        result->ResultBinds()->Binds.size() == static_cast<size_t>(stmt->FieldCount()))
      return;
    stmt->BindResults(std::make_unique<TMySqlBinds>(stmt->FieldCount()));
  });
  return static_cast<uint8_t>(error);
}

void TMySQLAPIDirect::StmtFetchLengths(PMYSQL_ROW row, TLenArr& lengths) {
  RTL_ASSERT(row != nullptr, u"No MySQL row");
  const auto* binds = static_cast<const TMySqlBinds*>(row);
  lengths.resize(binds->Binds.size());
  for (size_t i = 0; i < lengths.size(); ++i)
    lengths[i] = static_cast<uint32_t>(binds->Binds[i].Length);
}

void* TMySQLAPIDirect::StmtGetFieldPtr(PMYSQL_STMT handle, int column) {
  TMySqlResultSet* result = Stmt(handle)->ResultSet();
  RTL_ASSERT(result != nullptr && result->ResultBinds() != nullptr, u"The statement has no row");
  const auto& binds = result->ResultBinds()->Binds;
  RTL_ASSERT(column >= 0 && static_cast<size_t>(column) < binds.size(), u"Column out of range");
  const TMySqlBind& bind = binds[static_cast<size_t>(column)];
  // A NULL column of a binary row keeps the offset of an earlier row: its flag decides.
  if (bind.IsNull || bind.Offset == 0) return nullptr;
  return const_cast<uint8_t*>(result->GetRowAddress()) + bind.Offset;
}

void TMySQLAPIDirect::StmtRowValues(PMYSQL_STMT handle, PMYSQL_ROW row, TLenArr& lengths,
                                    std::vector<const char*>& values) {
  // Lengths come from the row handle but the values below from the result's binds, so the row must
  // be the one fetched last for the two lists to match.
  StmtFetchLengths(row, lengths);
  TMySqlResultSet* result = Stmt(handle)->ResultSet();
  RTL_ASSERT(result != nullptr && result->ResultBinds() != nullptr, u"The statement has no row");
  const auto& binds = result->ResultBinds()->Binds;
  values.resize(binds.size());
  const char* base = nullptr;  // asked for as StmtGetFieldPtr asks: only for a value
  for (size_t i = 0; i < binds.size(); ++i) {
    const TMySqlBind& bind = binds[i];
    // As StmtGetFieldPtr: a NULL column keeps an earlier row's offset, its flag decides.
    if (bind.IsNull || bind.Offset == 0) {
      values[i] = nullptr;
      continue;
    }
    if (!base) base = reinterpret_cast<const char*>(result->GetRowAddress());
    // A pointer into the row's memory, not a copy; its extent is given by lengths at the same
    // index.
    values[i] = base + bind.Offset;
  }
}
