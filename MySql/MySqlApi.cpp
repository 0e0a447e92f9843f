// The call table's base: the slots a back end must fill raise "Abstract Error"; the version
// bookkeeping and the bind-record conversion are shared by every back end.
#include "MySql/MySqlApi.h"

#include "MySql/MyCall.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

namespace {

// Marked noreturn so that the stubs below, many of which have a result type, need no return
// statement.
[[noreturn]] void AbstractError() { throw Exception(u"Abstract Error"); }

}  // namespace

int TMySQLAPI::mysql_num_fields(PMYSQL_RES) { AbstractError(); }
PMYSQL_FIELD TMySQLAPI::mysql_fetch_field_direct(PMYSQL_RES, int) { AbstractError(); }
int TMySQLAPI::mysql_field_count(PMYSQL_CON) { AbstractError(); }
int64_t TMySQLAPI::mysql_affected_rows(PMYSQL_CON) { AbstractError(); }
int64_t TMySQLAPI::mysql_insert_id(PMYSQL_CON) { AbstractError(); }
int TMySQLAPI::mysql_errno(PMYSQL_CON) { AbstractError(); }
AnsiString TMySQLAPI::mysql_error(PMYSQL_CON) { AbstractError(); }
AnsiString TMySQLAPI::mysql_info(PMYSQL_CON) { AbstractError(); }
int TMySQLAPI::mysql_thread_id(PMYSQL_CON) { AbstractError(); }
AnsiString TMySQLAPI::mysql_character_set_name(PMYSQL_CON) { AbstractError(); }
PMYSQL_CON TMySQLAPI::mysql_init(PMYSQL_CON) { AbstractError(); }
int TMySQLAPI::mysql_ssl_set(PMYSQL_CON, const char*, const char*, const char*, const char*,
                             const char*) {
  AbstractError();
}
PMYSQL_CON TMySQLAPI::mysql_real_connect(PMYSQL_CON, const char*, const char*, const char*,
                                        const char*, int, const char*, uint32_t) {
  AbstractError();
}
void TMySQLAPI::mysql_close(PMYSQL_CON) { AbstractError(); }
int TMySQLAPI::mysql_select_db(PMYSQL_CON, const char*) { AbstractError(); }
int TMySQLAPI::mysql_real_query(PMYSQL_CON, const char*, uint32_t) { AbstractError(); }
int TMySQLAPI::mysql_kill(PMYSQL_CON, uint32_t) { AbstractError(); }
int TMySQLAPI::mysql_ping(PMYSQL_CON) { AbstractError(); }
AnsiString TMySQLAPI::mysql_get_server_info(PMYSQL_CON) { AbstractError(); }
AnsiString TMySQLAPI::mysql_get_client_info() { AbstractError(); }
AnsiString TMySQLAPI::mysql_get_host_info(PMYSQL_CON) { AbstractError(); }
PMYSQL_RES TMySQLAPI::mysql_use_result(PMYSQL_CON) { AbstractError(); }
int TMySQLAPI::mysql_options(PMYSQL_CON, uint8_t, const void*) { AbstractError(); }
int TMySQLAPI::mysql_options_str(PMYSQL_CON, uint8_t, const char*) { AbstractError(); }
void TMySQLAPI::mysql_free_result(PMYSQL_RES) { AbstractError(); }
PMYSQL_ROW TMySQLAPI::mysql_fetch_row(PMYSQL_RES) { AbstractError(); }
const unsigned long* TMySQLAPI::mysql_fetch_lengths(PMYSQL_RES) { AbstractError(); }
int TMySQLAPI::mysql_server_init(int, char**, char**) { AbstractError(); }
void TMySQLAPI::mysql_server_end() { AbstractError(); }
PMYSQL_STMT TMySQLAPI::mysql_stmt_init(PMYSQL_CON) { AbstractError(); }
int TMySQLAPI::mysql_stmt_prepare(PMYSQL_STMT, const char*, uint32_t) { AbstractError(); }
int TMySQLAPI::mysql_stmt_execute(PMYSQL_STMT) { AbstractError(); }
int TMySQLAPI::mysql_stmt_param_count(PMYSQL_STMT) { AbstractError(); }
uint8_t TMySQLAPI::mysql_stmt_bind_param(PMYSQL_STMT, void*) { AbstractError(); }
uint8_t TMySQLAPI::mysql_stmt_bind_result(PMYSQL_STMT, void*) { AbstractError(); }
int TMySQLAPI::mysql_stmt_field_count(PMYSQL_STMT) { AbstractError(); }
int TMySQLAPI::mysql_stmt_close(PMYSQL_STMT) { AbstractError(); }
int TMySQLAPI::mysql_stmt_free_result(PMYSQL_STMT) { AbstractError(); }
int TMySQLAPI::mysql_stmt_errno(PMYSQL_STMT) { AbstractError(); }
AnsiString TMySQLAPI::mysql_stmt_error(PMYSQL_STMT) { AbstractError(); }
int TMySQLAPI::mysql_stmt_fetch(PMYSQL_STMT) { AbstractError(); }
int TMySQLAPI::mysql_stmt_fetch_column(PMYSQL_STMT, void*, uint32_t, uint32_t) {
  AbstractError();
}
uint8_t TMySQLAPI::mysql_stmt_send_long_data(PMYSQL_STMT, uint32_t, const char*, uint32_t) {
  AbstractError();
}
PMYSQL_RES TMySQLAPI::mysql_stmt_result_metadata(PMYSQL_STMT) { AbstractError(); }
PMYSQL_RES TMySQLAPI::mysql_stmt_param_metadata(PMYSQL_STMT) { AbstractError(); }
int64_t TMySQLAPI::mysql_stmt_affected_rows(PMYSQL_STMT) { AbstractError(); }
bool TMySQLAPI::mysql_more_results(PMYSQL_CON) { AbstractError(); }
int TMySQLAPI::mysql_next_result(PMYSQL_CON) { AbstractError(); }

// Reads and drops everything the server still has to send for the last command, because MySQL
// refuses a new command while rows are unread. The result passed in may be null; otherwise it is
// freed here and the caller must not use it again. Returns 0 when the connection is drained, or
// the error number.
int TMySQLAPI::DiscardReply(PMYSQL_CON con, PMYSQL_RES result) {
  for (;;) {
    // A positive field count means the current statement has a result set not yet opened.
    // Statements such as UPDATE report 0 and have nothing to read.
    if (result == nullptr && mysql_field_count(con) > 0) result = mysql_use_result(con);
    if (result != nullptr) {
      while (FetchRow(result) != nullptr) {
      }
      // A null row means either the end or a failure, and only the error number tells them apart.
      // It is read before the result is freed, and the freeing happens in both cases.
      const int error = mysql_errno(con);
      mysql_free_result(result);
      result = nullptr;
      if (error != 0) return error;
    }
    if (!mysql_more_results(con)) return 0;
    const int next = mysql_next_result(con);
    // 0 means another result is ready, and the loop opens it since result is null again. A
    // negative value means there are no more and counts as success; a positive one is an error and
    // is returned.
    if (next != 0) return next > 0 ? next : 0;
  }
}

int TMySQLAPI::StmtFetchRow(PMYSQL_STMT, PMYSQL_ROW&) { AbstractError(); }
int TMySQLAPI::StmtExecuteParams(PMYSQL_STMT, TParamDescs&, bool) { AbstractError(); }
void TMySQLAPI::StmtFetchLengths(PMYSQL_ROW, TLenArr&) { AbstractError(); }
void* TMySQLAPI::StmtGetFieldPtr(PMYSQL_STMT, int) { AbstractError(); }

void TMySQLAPI::StmtRowValues(PMYSQL_STMT stmt, PMYSQL_ROW row, TLenArr& lengths,
                              std::vector<const char*>& values) {
  // The lengths must be fetched first, because their number sets how many values there are.
  StmtFetchLengths(row, lengths);
  values.resize(lengths.size());
  // Stores pointers only; no field bytes are copied here.
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<const char*>(StmtGetFieldPtr(stmt, static_cast<int>(i)));
}

// Has to run before SetTimeouts and PrepareBinds, which rely on the two version fields set here.
void TMySQLAPI::Initialize() {
  FClientVer = mysql_get_client_info();
  SetClientVersion(FClientVer);
}

// Sets only the structure version; FClientVer, which PrepareBinds parses, is left alone.
void TMySQLAPI::SetClientVersion(const AnsiString& version) {
  int32_t major, minor, release;
  ParseVersion(version, major, minor, release);
  switch (major) {
    case 3: FClientStructVer = 1; break;
    // 4.0.x gives 2, 4.1.0 gives 3, and 4.1.1 or later gives 4, the same as every 5.x client.
    // Majors other than 3, 4 and 5 raise.
    case 4: FClientStructVer = minor == 0 ? 2 : release == 0 ? 3 : 4; break;
    case 5: FClientStructVer = 4; break;
    default: throw Exception(u"Invalid client version");
  }
}

void TMySQLAPI::SetTimeouts(PMYSQL_CON con, int seconds) {
  // For 3.x and 4.0 clients the call quietly does nothing, so no timeout is set there.
  if (FClientStructVer == 1 || FClientStructVer == 2) return;
  // Zero is replaced by 31536000 seconds, which is 365 days, instead of being passed on.
  const int value = seconds == 0 ? 31536000 : seconds;
  mysql_options(con, MYOPT_READ_TIMEOUT, &value);
  mysql_options(con, MYOPT_WRITE_TIMEOUT, &value);
}

// Clients from 5.0.3 on take the longer record; older ones take ours as it is.
void* TMySQLAPI::PrepareBinds(TMYSQL_BINDS& binds, int n) {
  // Also covers a statement without parameters or columns: with an empty list even index 0 gives
  // null, and the callers hand that null on.
  if (n < 0 || static_cast<size_t>(n) >= binds.size()) return nullptr;
  int32_t major = 0, minor = 0, release = 0;
  ParseVersion(FClientVer, major, minor, release);
  // 4.1.7 and 5.0.2 get a pointer straight into the caller's list; 5.0.3 and 5.1.0 go on to the
  // conversion. The release number matters only for 5.0.
  if (major < 5 || (minor == 0 && release < 3)) return &binds[static_cast<size_t>(n)];
  // All records are converted even when one is wanted, since the bind calls read on from the first
  // record as an array. The copies live in a member, so the returned pointer is good only until
  // ReleaseBinds or the next PrepareBinds.
  FBinds503.assign(binds.size(), TMYSQL_BIND503{});
  for (size_t i = 0; i < binds.size(); ++i) {
    const TMYSQL_BIND& from = binds[i];
    TMYSQL_BIND503& to = FBinds503[i];
    to.length = from.length;
    to.is_null = from.is_null;
    // Copies the address, not the data, so the client library works on the caller's own buffer
    // whichever record layout is used.
    to.buffer = from.buffer;
    to.error = nullptr;
    to.buffer_type = from.buffer_type;
    to.buffer_length = from.buffer_length;
    to.row_ptr = from.row_ptr;
    to.offset = from.offset;
    to.length_value = from.length_value;
    to.param_number = from.param_number;
    to.pack_length = from.pack_length;
    to.error_value = 0;
    to.is_unsigned = from.is_unsigned;
    to.long_data_used = from.long_data_used;
    to.is_null_value = from.is_null_value;
    to.store_param_func = from.store_param_func;
    to.fetch_result = from.fetch_result;
    to.skip_result = from.skip_result;
  }
  return &FBinds503[static_cast<size_t>(n)];
}

void TMySQLAPI::ReleaseBinds() { FBinds503.clear(); }

// Converts the records, binds them and drops the converted copies again. The catch block repeats
// the release so that an exception does not leave them behind, then passes it on. StmtBindResults
// and StmtFetchColumn follow the same pattern.
uint8_t TMySQLAPI::StmtBindParams(PMYSQL_STMT stmt, TMYSQL_BINDS& binds) {
  void* first = PrepareBinds(binds, 0);
  try {
    uint8_t result = mysql_stmt_bind_param(stmt, first);
    ReleaseBinds();
    return result;
  } catch (...) {
    ReleaseBinds();
    throw;
  }
}

uint8_t TMySQLAPI::StmtBindResults(PMYSQL_STMT stmt, TMYSQL_BINDS& binds) {
  void* first = PrepareBinds(binds, 0);
  try {
    uint8_t result = mysql_stmt_bind_result(stmt, first);
    ReleaseBinds();
    return result;
  } catch (...) {
    ReleaseBinds();
    throw;
  }
}

int TMySQLAPI::StmtFetchColumn(PMYSQL_STMT stmt, TMYSQL_BINDS& binds, int column, int offset) {
  // Asks for the record of this one column, unlike the bind calls, which pass the start of the
  // array. A column outside the list yields a null record.
  void* record = PrepareBinds(binds, column);
  try {
    int result = mysql_stmt_fetch_column(stmt, record, static_cast<uint32_t>(column),
                                         static_cast<uint32_t>(offset));
    ReleaseBinds();
    return result;
  } catch (...) {
    ReleaseBinds();
    throw;
  }
}

// Chooses the wire type for a value from its internal type code. Several codes share one wire
// type, so the mapping cannot be reversed: a TINY may stem from code 2 or 10.
uint32_t DataTypeToMySqlType(uint8_t dataType) {
  switch (dataType) {
    case 0: case 1: case 13: case 14: case 20: case 21: case 22: case 23: case 25: case 26:
    case 27: case 28: case 30:
      return 253;  // VAR_STRING
    case 2: case 10: return 1;   // TINY
    case 3: return 2;            // SHORT
    case 4: case 9: case 24: return 3;  // LONG
    case 5: return 5;            // DOUBLE
    case 6: return 10;           // DATE
    case 7: return 11;           // TIME
    case 8: return 12;           // DATETIME
    case 11: return 8;           // LONGLONG
    default:
      // Code 12, for example, has no case and is reported as "Invalid internal field type $C
      // (12)". No return follows, so the handler must not come back.
      AssertErrorHandler(u"Invalid internal field type $" +
                             IntToHex(static_cast<uint64_t>(dataType), 1) + u" (" +
                             IntToStr(static_cast<int64_t>(dataType)) + u")",
                         __FILE__, __LINE__);
  }
}
