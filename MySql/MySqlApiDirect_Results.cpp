// The own-protocol back end's statements and results: queries sent from the caller's text, result
// sets as result handles, their binds as row handles, and the column operations over them.
#include <algorithm>
#include <cstring>

#include "Common/CLRClasses.h"
#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlResultSet.h"
#include "MySql/MySqlSession.h"
#include "platform/rtl/NumberText.h"

namespace {

// Puts plain handle calls on top of the session and result objects behind them. A query is sent
// and its reply read in one call; if that leaves pending columns, mysql_use_result claims them as
// a result object, rows are fetched from it one by one, and freeing it makes way for the next
// reply. Engine exceptions are turned into an error number and text in the session's error slot.
// The column functions need no server: they read the binds of a row, which hold an offset and a
// length into the row buffer.
TMySqlResultSet* Result(PMYSQL_RES result) {
  RTL_ASSERT(result != nullptr, u"No MySQL result");
  return static_cast<TMySqlResultSet*>(result);
}

// The reference leads into the row's own binds, so it must not be kept longer than the row.
TMySqlBind& Bind(PMYSQL_ROW row, int column) {
  RTL_ASSERT(row != nullptr, u"No MySQL row");
  auto* binds = static_cast<TMySqlBinds*>(row);
  RTL_ASSERT(column >= 0 && static_cast<size_t>(column) < binds->Binds.size(),
             u"Column out of range");
  return binds->Binds[static_cast<size_t>(column)];
}

// Does no check of its own: callers go through Bind first, which asserts that the row is there.
const uint8_t* RowBuffer(PMYSQL_ROW row) { return static_cast<TMySqlBinds*>(row)->Buffer; }

// Runs a slot's work with the session's error slot cleared first and filled when the engine
// raises; the answer is the error number then.
template <class Work>
int Trap(TMySqlSession* session, Work work) {
  session->SetError(0, String());
  try {
    DecodingServerBytes(work);
    return 0;
  } catch (const EMySqlException& e) {
    // Only EMySqlException becomes a number; other exception types pass through to the caller.
    session->SetError(e.ErrorCode(), e.Message());
    return e.ErrorCode();
  }
}

// Builds the exception without throwing it. mysql_next_result throws it inside Trap, while
// mysql_use_result and DiscardReply work outside Trap and copy it into the error slot themselves.
EMySqlException OutOfSync(uint8_t state) {
  return EMySqlException::CreateMsg(CR_COMMANDS_OUT_OF_SYNC, u"mysql.status = " + IntToStr(state));
}

bool MoreResults(const TMySqlSession* session) { return session->MoreResultsOwed(); }

}  // namespace

int TMySQLAPIDirect::mysql_num_fields(PMYSQL_RES result) { return Result(result)->FieldCount(); }

int TMySQLAPIDirect::mysql_field_count(PMYSQL_CON con) {
  return SessionOfHandle(con)->FieldCount();
}

int64_t TMySQLAPIDirect::mysql_affected_rows(PMYSQL_CON con) {
  return SessionOfHandle(con)->AffectedRows();
}

int64_t TMySQLAPIDirect::mysql_insert_id(PMYSQL_CON con) {
  return static_cast<int64_t>(SessionOfHandle(con)->InsertId());
}

AnsiString TMySQLAPIDirect::mysql_info(PMYSQL_CON con) { return SessionOfHandle(con)->Info(); }

int TMySQLAPIDirect::mysql_select_db(PMYSQL_CON con, const char* db) {
  TMySqlSession* session = SessionOfHandle(con);
  // The test keeps a null pointer out of the AnsiString constructor; null and an empty name reach
  // SelectDb alike.
  return Trap(session, [&] { session->SelectDb(db ? AnsiString(db) : AnsiString()); });
}

// The text goes out from the caller's memory: the packet layer copies it into the packet once.
int TMySQLAPIDirect::mysql_real_query(PMYSQL_CON con, const char* query, uint32_t length) {
  TMySqlSession* session = SessionOfHandle(con);
  return Trap(session, [&] {
    session->Command(TMySqlSession::ComQuery, reinterpret_cast<const uint8_t*>(query),
                     static_cast<int32_t>(length), true);
    // Read under the same Trap as the send, so a statement the server rejects fails this call just
    // as a broken send does.
    session->ReadResult();
  });
}

// Hands out the session's own packet text by reference. The caller composes the query in place and
// SendQueryBuffer, which therefore takes no text, sends it from there.
AnsiString& TMySQLAPIDirect::QueryBuffer(PMYSQL_CON con) {
  return SessionOfHandle(con)->QueryPacket();
}

int TMySQLAPIDirect::SendQueryBuffer(PMYSQL_CON con) {
  TMySqlSession* session = SessionOfHandle(con);
  return Trap(session, [&] {
    session->SendQueryPacket();
    session->ReadResult();
  });
}

int TMySQLAPIDirect::mysql_kill(PMYSQL_CON con, uint32_t pid) {
  TMySqlSession* session = SessionOfHandle(con);
  // The protocol wants the id low byte first whatever the machine's byte order: 300 becomes 44, 1,
  // 0, 0.
  const uint8_t id[4] = {static_cast<uint8_t>(pid), static_cast<uint8_t>(pid >> 8),
                         static_cast<uint8_t>(pid >> 16), static_cast<uint8_t>(pid >> 24)};
  return Trap(session, [&] { session->Command(TMySqlSession::ComProcessKill, id, 4, false); });
}

int TMySQLAPIDirect::mysql_ping(PMYSQL_CON con) {
  TMySqlSession* session = SessionOfHandle(con);
  return Trap(session, [&] { session->Ping(); });
}

PMYSQL_RES TMySQLAPIDirect::mysql_use_result(PMYSQL_CON con) {
  TMySqlSession* session = SessionOfHandle(con);
  if (session->PendingColumns().empty()) return nullptr;  // an OK packet: no rows
  // Null has two meanings here. Without pending columns the error slot stays as the last call left
  // it; with columns in a state other than ResultPending it receives CR_COMMANDS_OUT_OF_SYNC.
  if (session->ResultState() != TMySqlSession::ResultPending) {
    EMySqlException e = OutOfSync(session->ResultState());
    session->SetError(e.ErrorCode(), e.Message());
    return nullptr;
  }
  auto* result = new TMySqlResultSet(session);
  session->SetCurrentResult(result);
  // Emptied only after the result is built, since the session is all the result gets to take its
  // columns from. A second call for the same reply then finds no columns and returns null.
  session->PendingColumns().clear();
  session->SetResultState(TMySqlSession::ResultReading);
  return result;
}

// Ends the handle's life. There is no return value, so an engine error while the rest of the reply
// is read is dropped, and the result is deleted all the same.
void TMySQLAPIDirect::mysql_free_result(PMYSQL_RES handle) {
  TMySqlResultSet* result = Result(handle);
  TMySqlSession* session = result->Session();
  try {
    DecodingServerBytes([&] {
      result->Close();
      if (session) {
        session->FlushResult();
        session->SetCurrentResult(nullptr);
      }
    });
  } catch (const EMySqlException&) {
    // The throw may have come before the reset above; without this the session would keep pointing
    // at the deleted result.
    if (session) session->SetCurrentResult(nullptr);
  }
  delete result;
}

PMYSQL_ROW TMySQLAPIDirect::mysql_fetch_row(PMYSQL_RES handle) {
  TMySqlResultSet* result = Result(handle);
  TMySqlSession* session = result->Session();
  RTL_ASSERT(session != nullptr, u"The result has no session");
  // Cleared so that a null row can be told apart afterwards: error number 0 means the rows are
  // finished, another number means the fetch failed.
  session->SetError(0, String());
  try {
    TMySqlBinds* binds = result->Binds();
    bool fetched = false;
    DecodingServerBytes([&] { fetched = result->Fetch(binds); });
    return fetched ? binds : nullptr;
  } catch (const EMySqlException& e) {
    // The reply state says what is still owed: an error packet ended the reply, a cut stream
    // owes nothing, and rows after a row the client refused are still there for the free.
    session->SetError(e.ErrorCode(), e.Message());
    return nullptr;
  }
}

bool TMySQLAPIDirect::mysql_more_results(PMYSQL_CON con) {
  return MoreResults(SessionOfHandle(con));
}

std::optional<uint16_t> TMySQLAPIDirect::ServerStatus(PMYSQL_CON con) {
  return SessionOfHandle(con)->ServerStatus();
}

// Answers 0 when another result was read, -1 when none is owed, and otherwise the error number.
int TMySQLAPIDirect::mysql_next_result(PMYSQL_CON con) {
  TMySqlSession* session = SessionOfHandle(con);
  int answer = -1;
  int error = Trap(session, [&] {
    // The previous result has to be finished first: a reply still pending or being read ends here
    // as out of sync.
    if (session->ResultState() != TMySqlSession::ResultIdle)
      throw OutOfSync(session->ResultState());
    // Reset before the test, so the count of the previous statement does not linger when no
    // further result follows.
    session->SetAffectedRows(-1);
    if (MoreResults(session)) {
      session->ReadResult();
      answer = 0;
    }
  });
  return error != 0 ? error : answer;
}

int TMySQLAPIDirect::DiscardReply(PMYSQL_CON con, PMYSQL_RES handle) {
  TMySqlSession* session = SessionOfHandle(con);
  // A result that is still open must be handed in to be freed; its rows are not discarded while
  // somebody holds its handle.
  if (handle == nullptr && session->CurrentResult() != nullptr) {
    EMySqlException e = OutOfSync(session->ResultState());
    session->SetError(e.ErrorCode(), e.Message());
    return e.ErrorCode();
  }
  int error = 0;
  if (handle != nullptr) {
    TMySqlResultSet* result = Result(handle);
    error = Trap(session, [&] {
      // The destructor runs even when Close throws, before Trap catches the exception. The handle
      // is therefore dead after this call, whatever number comes back.
      struct Free {
        TMySqlSession* session;
        TMySqlResultSet* result;
        ~Free() {
          if (session->CurrentResult() == result) session->SetCurrentResult(nullptr);
          delete result;
        }
      } free{session, result};
      result->Close();  // its unread rows are skipped through the session
    });
  }
  // Skipped after a failed Close, because a second Trap would clear the error slot and lose the
  // first error.
  if (error == 0) error = Trap(session, [&] { session->DiscardReply(); });
  return error;
}

void TMySQLAPIDirect::GetFieldInfo(PMYSQL_RES handle, int column, TMYSQL_FIELD& field,
                                   bool utf8) {
  TMySqlResultSet* result = Result(handle);
  RTL_ASSERT(column >= 0 && column < result->FieldCount() &&
                 static_cast<size_t>(column) < result->Columns().size(),
             u"Column out of range");
  const TMySqlFieldInfo& info = result->Columns()[static_cast<size_t>(column)];
  field.Name = info.Name;
  // Callers can rely on OrgName holding the shown name when the server sent no original one.
  field.OrgName = info.OrgName.empty() ? info.Name : info.OrgName;
  field.Table = info.Table;
  field.OrgTable = info.OrgTable;
  field.Flags = info.Flags;
  field.Type = info.Type;
  field.Decimals = info.Decimals;
  field.CharsetNr = info.CharsetNr;
  field.Length = ClampFieldLength(info.Length);
  // A server before 4.1 reports string lengths in characters of its own set.
  const bool textType = info.Type == 15 || info.Type == 247 || info.Type == 248 ||
                        info.Type == 253 || info.Type == 254;
  // Three is the most bytes a character takes in MySQL's three-byte utf8, so a reported 20 becomes
  // 60. Columns without a table name keep their length. The factor comes after the clamp, so the
  // result can exceed 65535.
  TMySqlSession* session = result->Session();
  if (utf8 && !field.Table.empty() && textType && session && !session->SpeaksProtocol41())
    field.Length *= 3;
}

void TMySQLAPIDirect::FetchLengths(PMYSQL_RES handle, TLenArr& lengths) {
  TMySqlResultSet* result = Result(handle);
  // Zeros stand for columns the binds do not cover, and for all of them when there are no binds
  // yet.
  lengths.assign(static_cast<size_t>(result->FieldCount()), 0);
  const TMySqlBinds* binds = result->Binds();
  for (size_t i = 0; binds && i < lengths.size() && i < binds->Binds.size(); ++i)
    lengths[i] = static_cast<uint32_t>(binds->Binds[i].Length);
}

bool TMySQLAPIDirect::FieldIsNull(PMYSQL_ROW row, int column) { return Bind(row, column).IsNull; }

void* TMySQLAPIDirect::GetFieldPtr(PMYSQL_RES handle, PMYSQL_ROW row, int column) {
  const TMySqlBind& bind = Bind(row, column);
  // Offset 0 marks a column without a value. Otherwise the address comes from the result and the
  // offset from the row, so the two handles must belong together.
  if (bind.Offset == 0) return nullptr;
  return const_cast<uint8_t*>(Result(handle)->GetRowAddress()) + bind.Offset;
}

// Never more than the value holds: the rest of the row is not the caller's.
void TMySQLAPIDirect::CopyFieldAt(PMYSQL_ROW row, int column, void* dest, int destOffset,
                                  int count) {
  const TMySqlBind& bind = Bind(row, column);
  if (bind.Offset == 0 || count <= 0) return;
  // With count 10 and a value of 4 bytes, 4 are copied and the other 6 bytes of dest stay as they
  // were.
  const int n = std::min(count, bind.Length);
  if (n > 0)
    std::memcpy(static_cast<uint8_t*>(dest) + destOffset, RowBuffer(row) + bind.Offset,
                static_cast<size_t>(n));
}

void TMySQLAPIDirect::CopyField(PMYSQL_ROW row, int column, void* dest, int count) {
  CopyFieldAt(row, column, dest, 0, count);
}

void TMySQLAPIDirect::CopyFieldTerminatedAt(PMYSQL_ROW row, int column, void* dest,
                                            int destOffset, int count) {
  CopyFieldAt(row, column, dest, destOffset, count);
  // The zero goes to the fixed place after count bytes, not after a shorter value, and is written
  // for a NULL column too. The caller needs count + 1 bytes from destOffset on.
  static_cast<uint8_t*>(dest)[destOffset + std::max(count, 0)] = 0;
}

void TMySQLAPIDirect::CopyFieldTerminated(PMYSQL_ROW row, int column, void* dest, int count) {
  const TMySqlBind& bind = Bind(row, column);
  CopyFieldAt(row, column, dest, 0, count);
  // Unlike CopyFieldTerminatedAt, this leaves dest untouched when the column has no value or count
  // is not positive.
  if (bind.Offset != 0 && count > 0) static_cast<uint8_t*>(dest)[count] = 0;
}

// The pointer is the start of the whole row buffer, the same for each column; an offset of 0 is
// what tells the caller that there is no value.
void* TMySQLAPIDirect::GetFieldBuffer(PMYSQL_ROW row, int column, int& offset) {
  offset = Bind(row, column).Offset;
  return const_cast<uint8_t*>(RowBuffer(row));
}

void TMySQLAPIDirect::GetFieldString(PMYSQL_ROW row, int column, AnsiString& value) {
  const TMySqlBind& bind = Bind(row, column);
  if (bind.Length <= 0) {
    value.clear();
    return;
  }
  // Assigned by length, so zero bytes inside a binary value survive.
  value.assign(reinterpret_cast<const char*>(RowBuffer(row)) + bind.Offset,
               static_cast<size_t>(bind.Length));
}
