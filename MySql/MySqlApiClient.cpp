// The client-library call table: loading, the entry points and the forwarding slots.
#include "MySql/MySqlApiClient.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "MySql/MySqlApiClient_EntryPoints.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Forwards the provider's server calls to a client library loaded at run time. Initialize loads
// the library if needed, has its exports looked up by name into the table behind FEntry, and
// settles the structure layout; the forwarding methods then call through that table by way of
// Need. Connect time-outs are kept per session under FTimeoutsLock, result binds and column
// metadata per statement under FBindsLock. Closing a handle drops what was kept for it, because a
// handle is a plain address that can come back. With the connector library, a connect is also held
// to one overall deadline.
template <class F>
void Resolve(const TDynamicLibrary& library, const char* name, F*& entryPoint) {
  // F is deduced from the slot, so the slot's declared type decides how the export will be called.
  // A lookup by name carries no signature, so a slot declared differently from the library's
  // function would not be noticed here.
  entryPoint = library.Function<F>(name);
}

// The results are not checked here, so a name the library does not export does not make Load
// report anything; the matter comes up when a method passes that slot to Need. A new entry point
// needs its slot in the table, its line here and its forwarding method.
void ResolveAll(const TDynamicLibrary& library, TMySqlClientEntryPoints& e) {
  Resolve(library, "mysql_num_fields", e.mysql_num_fields);
  Resolve(library, "mysql_fetch_field_direct", e.mysql_fetch_field_direct);
  Resolve(library, "mysql_field_count", e.mysql_field_count);
  Resolve(library, "mysql_affected_rows", e.mysql_affected_rows);
  Resolve(library, "mysql_insert_id", e.mysql_insert_id);
  Resolve(library, "mysql_errno", e.mysql_errno);
  Resolve(library, "mysql_error", e.mysql_error);
  Resolve(library, "mysql_info", e.mysql_info);
  Resolve(library, "mysql_thread_id", e.mysql_thread_id);
  Resolve(library, "mysql_character_set_name", e.mysql_character_set_name);
  Resolve(library, "mysql_init", e.mysql_init);
  Resolve(library, "mysql_ssl_set", e.mysql_ssl_set);
  Resolve(library, "mysql_real_connect", e.mysql_real_connect);
  Resolve(library, "mysql_close", e.mysql_close);
  Resolve(library, "mysql_select_db", e.mysql_select_db);
  Resolve(library, "mysql_real_query", e.mysql_real_query);
  Resolve(library, "mysql_kill", e.mysql_kill);
  Resolve(library, "mysql_ping", e.mysql_ping);
  Resolve(library, "mysql_get_server_info", e.mysql_get_server_info);
  Resolve(library, "mysql_get_client_info", e.mysql_get_client_info);
  Resolve(library, "mysql_get_host_info", e.mysql_get_host_info);
  Resolve(library, "mysql_use_result", e.mysql_use_result);
  Resolve(library, "mysql_options", e.mysql_options);
  // The same export fills two slots, one for options that take a pointer to a value and one for
  // options that take text.
  Resolve(library, "mysql_options", e.mysql_options_str);
  Resolve(library, "mysql_free_result", e.mysql_free_result);
  Resolve(library, "mysql_fetch_row", e.mysql_fetch_row);
  Resolve(library, "mysql_fetch_lengths", e.mysql_fetch_lengths);
  Resolve(library, "mysql_server_init", e.mysql_server_init);
  Resolve(library, "mysql_server_end", e.mysql_server_end);
  Resolve(library, "mysql_stmt_init", e.mysql_stmt_init);
  Resolve(library, "mysql_stmt_prepare", e.mysql_stmt_prepare);
  Resolve(library, "mysql_stmt_execute", e.mysql_stmt_execute);
  Resolve(library, "mysql_stmt_param_count", e.mysql_stmt_param_count);
  Resolve(library, "mysql_stmt_bind_param", e.mysql_stmt_bind_param);
  Resolve(library, "mysql_stmt_bind_result", e.mysql_stmt_bind_result);
  Resolve(library, "mysql_stmt_field_count", e.mysql_stmt_field_count);
  Resolve(library, "mysql_stmt_close", e.mysql_stmt_close);
  Resolve(library, "mysql_stmt_free_result", e.mysql_stmt_free_result);
  Resolve(library, "mysql_stmt_errno", e.mysql_stmt_errno);
  Resolve(library, "mysql_stmt_error", e.mysql_stmt_error);
  Resolve(library, "mysql_stmt_fetch", e.mysql_stmt_fetch);
  Resolve(library, "mysql_stmt_fetch_column", e.mysql_stmt_fetch_column);
  Resolve(library, "mysql_stmt_send_long_data", e.mysql_stmt_send_long_data);
  Resolve(library, "mysql_stmt_prepare_result", e.mysql_stmt_prepare_result);
  Resolve(library, "mysql_stmt_result_metadata", e.mysql_stmt_result_metadata);
  Resolve(library, "mysql_stmt_param_metadata", e.mysql_stmt_param_metadata);
  Resolve(library, "mysql_stmt_affected_rows", e.mysql_stmt_affected_rows);
  Resolve(library, "mysql_stmt_store_result", e.mysql_stmt_store_result);
  Resolve(library, "mysql_more_results", e.mysql_more_results);
  Resolve(library, "mysql_next_result", e.mysql_next_result);
}

// The library may answer nil where it has nothing to say, as mysql_info does after a plain SELECT;
// that becomes an empty string. The text is copied, so the result outlives the library's own
// buffer.
AnsiString Text(const char* text) { return text ? AnsiString(text) : AnsiString(); }

// The connector library's option that hands every wait on its socket to a function of ours.
constexpr int kOptionIoWait = 7024;

// When the connect under way on this thread must have ended; none outside a connect.
thread_local std::optional<std::chrono::steady_clock::time_point> tConnectDeadline;

// The library's wait on its socket, kept within the connect's deadline. Each single wait of the
// library is bounded by its own time-out, but a server that trickles its greeting a byte at a time
// answers every one of them and would hold the connect for as long as it likes.
int WaitWithinConnect(int socket, char forRead, int timeoutMs) {
  using namespace std::chrono;
  // Each round works out the remaining time anew, so a wait restarted after a signal does not gain
  // extra time while a deadline is set.
  for (;;) {
    int wait = timeoutMs;
    if (tConnectDeadline) {
      // The cast drops fractions of a millisecond, so with 0.4 ms left the count is 0 and the
      // deadline counts as passed.
      const auto left = duration_cast<milliseconds>(*tConnectDeadline - steady_clock::now()).count();
      if (left <= 0) return 0;  // the library reports the time-out as its own
      // Limited before narrowing to int: 30 days are 2,592,000,000 ms, above the 2,147,483,647 an
      // int holds, and would otherwise turn into a wrong wait.
      const int bounded = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
      // A negative time-out means an endless wait to poll, so it must not go through min, which
      // would pick it. With 1200 ms left, a time-out of 30000 gives 1200, one of 500 stays 500,
      // and -1 gives 1200.
      wait = timeoutMs < 0 ? bounded : std::min(timeoutMs, bounded);
    }
    pollfd watched{socket, static_cast<short>(forRead ? POLLIN : POLLOUT), 0};
    // poll also reports errors and hang-ups that were not asked for, so an answer above 0 can mean
    // a broken socket as well as a ready one; the library finds out at its next read or write.
    const int ready = ::poll(&watched, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    return ready;
  }
}

}  // namespace

// Nothing is loaded yet: the braces start every entry point as nil, and the library is opened by
// the first Load or Initialize.
TMySQLAPIClient::TMySQLAPIClient(AnsiString libraryName)
    : FLibraryName(std::move(libraryName)), FEntry(new TMySqlClientEntryPoints{}) {}

// Unload still writes to the entry table, so the table is deleted after it.
TMySQLAPIClient::~TMySQLAPIClient() {
  Unload();
  delete FEntry;
}

// The library name is held as UTF-8 bytes and converted for the message, so that the user sees
// which file needs updating.
String TMySQLAPIClient::NotLinkedMessage() const {
  return u"MySQL API function is not linked. You should update MySQL client library (" +
         UTF8ToString(FLibraryName) + u").";
}

void TMySQLAPIClient::Load() {
  // Repeated calls cost nothing and keep the entry points already found; this matters because
  // Initialize calls Load before every connect.
  if (FLibrary.IsLoaded()) return;
  // A failed load is not raised here. The caller has to ask IsLoaded, as Initialize does, and the
  // error code and text stay readable on FLibrary.
  if (!FLibrary.Load(FLibraryName)) return;
  ResolveAll(FLibrary, *FEntry);
}

void TMySQLAPIClient::Unload() {
  {
    // The statements die with the library; a later one at the same address starts afresh.
    std::lock_guard<std::mutex> hold(FBindsLock);
    FResultBinds.clear();
    FMetadata.clear();
  }
  // The entry points lead into the library's code, so they are set back to nil along with it;
  // otherwise a later call would jump into memory that is no longer mapped.
  FLibrary.Unload();
  *FEntry = TMySqlClientEntryPoints{};
}

void TMySQLAPIClient::Initialize() {
  Load();
  if (!FLibrary.IsLoaded())
    throw EOSError(u"MySQL client library couldn't be loaded. Please place " +
                       UTF8ToString(FLibraryName) +
                       u" file to system folder (included to PATH) or to the folder with "
                       u"executable unit of main program.\r\n" +
                       UTF8ToString(FLibrary.LoadErrorText()),
                   FLibrary.LoadError());
  // Goes through the entry table, so it has to follow the load. With the connector library the
  // text is kept as the library gives it, although the layout is not derived from it.
  FClientVer = mysql_get_client_info();
  FConnector = FLibrary.Symbol("mariadb_get_infov") != nullptr;
  // The connector library numbers itself from 3.0 again, yet lays its structures out as the 5.x
  // clients do; it is known by an entry point only it exports.
  if (FConnector)
    FClientStructVer = 4;
  else
    SetClientVersion(FClientVer);
}

int TMySQLAPIClient::mysql_num_fields(PMYSQL_RES result) {
  return static_cast<int>(Need(FEntry->mysql_num_fields)(result));
}
PMYSQL_FIELD TMySQLAPIClient::mysql_fetch_field_direct(PMYSQL_RES result, int column) {
  return Need(FEntry->mysql_fetch_field_direct)(result, static_cast<unsigned>(column));
}
int TMySQLAPIClient::mysql_field_count(PMYSQL_CON con) {
  return static_cast<int>(Need(FEntry->mysql_field_count)(con));
}
// The library's count is unsigned and marks an error with all bits set; the cast to a signed
// 64-bit number turns that into -1.
int64_t TMySQLAPIClient::mysql_affected_rows(PMYSQL_CON con) {
  return static_cast<int64_t>(Need(FEntry->mysql_affected_rows)(con));
}
int64_t TMySQLAPIClient::mysql_insert_id(PMYSQL_CON con) {
  return static_cast<int64_t>(Need(FEntry->mysql_insert_id)(con));
}
int TMySQLAPIClient::mysql_errno(PMYSQL_CON con) {
  return static_cast<int>(Need(FEntry->mysql_errno)(con));
}
AnsiString TMySQLAPIClient::mysql_error(PMYSQL_CON con) {
  return Text(Need(FEntry->mysql_error)(con));
}
AnsiString TMySQLAPIClient::mysql_info(PMYSQL_CON con) {
  return Text(Need(FEntry->mysql_info)(con));
}
int TMySQLAPIClient::mysql_thread_id(PMYSQL_CON con) {
  return static_cast<int>(Need(FEntry->mysql_thread_id)(con));
}
AnsiString TMySQLAPIClient::mysql_character_set_name(PMYSQL_CON con) {
  return Text(Need(FEntry->mysql_character_set_name)(con));
}
PMYSQL_CON TMySQLAPIClient::mysql_init(PMYSQL_CON con) { return Need(FEntry->mysql_init)(con); }
int TMySQLAPIClient::mysql_ssl_set(PMYSQL_CON con, const char* key, const char* cert,
                                   const char* ca, const char* capath, const char* cipher) {
  return Need(FEntry->mysql_ssl_set)(con, key, cert, ca, capath, cipher);
}
PMYSQL_CON TMySQLAPIClient::mysql_real_connect(PMYSQL_CON con, const char* host,
                                               const char* user, const char* passwd,
                                               const char* db, int port, const char* socket,
                                               uint32_t clientFlag) {
  auto connect = Need(FEntry->mysql_real_connect);
  int seconds = 0;
  {
    // The lock covers the lookup alone. The connect can block for seconds, and other sessions must
    // be able to set options or close meanwhile.
    std::lock_guard<std::mutex> hold(FTimeoutsLock);
    if (auto found = FConnectTimeouts.find(con); found != FConnectTimeouts.end()) seconds = found->second;
  }
  // The connect time-out bounds the whole connect, greeting and login included, as it does on the
  // own engine; the library alone would bound each wait on its socket. Only the connector library
  // lets its waits be ours; its own wait comes back once the connect has ended.
  const bool bounded = FConnector && seconds > 0;
  // Undoes the deadline when the method is left, whether the connect succeeded, failed or raised.
  // Being a local object, it is destroyed after the return expression has run, so the deadline
  // holds for the whole connect.
  struct TDeadline {
    TMySQLAPIClient* Api;
    PMYSQL_CON Con;
    bool On;
    ~TDeadline() {
      if (!On) return;
      // The deadline belongs to the thread, not to the session. Left in place, it would cut short
      // the next wait that came through WaitWithinConnect on this thread.
      tConnectDeadline.reset();
      Api->FEntry->mysql_options(Con, kOptionIoWait, nullptr);
    }
  } deadline{this, con, bounded};
  if (bounded) {
    // WaitWithinConnect receives a socket but no session, so the deadline reaches it through the
    // thread, which works because the library waits on the thread that called it. It is an
    // absolute time: with 15 seconds set, a wait that begins 14 seconds into the connect gets at
    // most one more.
    tConnectDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    FEntry->mysql_options(con, kOptionIoWait, reinterpret_cast<const void*>(&WaitWithinConnect));
  }
  return connect(con, host, user, passwd, db, static_cast<unsigned>(port), socket, clientFlag);
}
void TMySQLAPIClient::mysql_close(PMYSQL_CON con) {
  {
    std::lock_guard<std::mutex> hold(FTimeoutsLock);
    // Erased before the library frees the handle. Afterwards a mysql_init on another thread could
    // be given the same address, and erasing then would take away the new session's time-out.
    FConnectTimeouts.erase(con);
  }
  Need(FEntry->mysql_close)(con);
}
int TMySQLAPIClient::mysql_select_db(PMYSQL_CON con, const char* db) {
  return Need(FEntry->mysql_select_db)(con, db);
}
int TMySQLAPIClient::mysql_real_query(PMYSQL_CON con, const char* query, uint32_t length) {
  return Need(FEntry->mysql_real_query)(con, query, length);
}
int TMySQLAPIClient::mysql_kill(PMYSQL_CON con, uint32_t pid) {
  return Need(FEntry->mysql_kill)(con, pid);
}
int TMySQLAPIClient::mysql_ping(PMYSQL_CON con) { return Need(FEntry->mysql_ping)(con); }
AnsiString TMySQLAPIClient::mysql_get_server_info(PMYSQL_CON con) {
  return Text(Need(FEntry->mysql_get_server_info)(con));
}
AnsiString TMySQLAPIClient::mysql_get_client_info() {
  return Text(Need(FEntry->mysql_get_client_info)());
}
AnsiString TMySQLAPIClient::mysql_get_host_info(PMYSQL_CON con) {
  return Text(Need(FEntry->mysql_get_host_info)(con));
}
// Rows are read from the server as they are fetched, so the connection cannot take another command
// until this result has been read to its end or freed.
PMYSQL_RES TMySQLAPIClient::mysql_use_result(PMYSQL_CON con) {
  return Need(FEntry->mysql_use_result)(con);
}
int TMySQLAPIClient::mysql_options(PMYSQL_CON con, uint8_t option, const void* arg) {
  // The protocol choice is handed over as one byte; the library reads an unsigned int.
  unsigned widened = 0;
  // Passing the one-byte value on as it is would let the library read the bytes next to it as part
  // of the number. The widened copy lives on this method's stack, which suffices because the
  // library takes the value during the call.
  if (option == MYOPT_PROTOCOL && arg != nullptr) {
    widened = *static_cast<const uint8_t*>(arg);
    arg = &widened;
  }
  // Remembered per session for mysql_real_connect, since the library is only told the value and
  // never asked for it here. A later call replaces the earlier one, and a session without an entry
  // connects with no overall deadline.
  if (option == MYOPT_CONNECT_TIMEOUT && arg != nullptr) {
    std::lock_guard<std::mutex> hold(FTimeoutsLock);
    FConnectTimeouts[con] = *static_cast<const int*>(arg);
  }
  return Need(FEntry->mysql_options)(con, option, arg);
}
// Passes the text straight on, without the protocol widening or the time-out bookkeeping of
// mysql_options, so those two options have to go through that method.
int TMySQLAPIClient::mysql_options_str(PMYSQL_CON con, uint8_t option, const char* arg) {
  return Need(FEntry->mysql_options_str)(con, option, arg);
}
void TMySQLAPIClient::mysql_free_result(PMYSQL_RES result) {
  Need(FEntry->mysql_free_result)(result);
}
PMYSQL_ROW TMySQLAPIClient::mysql_fetch_row(PMYSQL_RES result) {
  return Need(FEntry->mysql_fetch_row)(result);
}
// The array is the library's own and describes the row fetched last, so it has to be read before
// the next mysql_fetch_row. Its elements are as wide as the platform's unsigned long.
const unsigned long* TMySQLAPIClient::mysql_fetch_lengths(PMYSQL_RES result) {
  return Need(FEntry->mysql_fetch_lengths)(result);
}
int TMySQLAPIClient::mysql_server_init(int argc, char** argv, char** groups) {
  return Need(FEntry->mysql_server_init)(argc, argv, groups);
}
void TMySQLAPIClient::mysql_server_end() { Need(FEntry->mysql_server_end)(); }
PMYSQL_STMT TMySQLAPIClient::mysql_stmt_init(PMYSQL_CON con) {
  return Need(FEntry->mysql_stmt_init)(con);
}
// Preparing again keeps the statement handle, so whatever was kept under it would be taken for the
// new text's. It is dropped first, and therefore also when the prepare fails.
int TMySQLAPIClient::mysql_stmt_prepare(PMYSQL_STMT stmt, const char* query, uint32_t length) {
  ForgetMetadata(stmt);  // a new text may describe other columns
  return Need(FEntry->mysql_stmt_prepare)(stmt, query, length);
}
int TMySQLAPIClient::mysql_stmt_execute(PMYSQL_STMT stmt) {
  return Need(FEntry->mysql_stmt_execute)(stmt);
}
int TMySQLAPIClient::mysql_stmt_param_count(PMYSQL_STMT stmt) {
  return static_cast<int>(Need(FEntry->mysql_stmt_param_count)(stmt));
}
uint8_t TMySQLAPIClient::mysql_stmt_bind_param(PMYSQL_STMT stmt, void* bind) {
  return static_cast<uint8_t>(Need(FEntry->mysql_stmt_bind_param)(stmt, bind));
}
uint8_t TMySQLAPIClient::mysql_stmt_bind_result(PMYSQL_STMT stmt, void* bind) {
  return static_cast<uint8_t>(Need(FEntry->mysql_stmt_bind_result)(stmt, bind));
}
int TMySQLAPIClient::mysql_stmt_field_count(PMYSQL_STMT stmt) {
  return static_cast<int>(Need(FEntry->mysql_stmt_field_count)(stmt));
}
int TMySQLAPIClient::mysql_stmt_close(PMYSQL_STMT stmt) {
  // Done while the handle is still the statement's own: once closed, its address may be given to a
  // new statement, which would then find the old binds and metadata.
  ForgetMetadata(stmt);
  return Need(FEntry->mysql_stmt_close)(stmt);
}
int TMySQLAPIClient::mysql_stmt_free_result(PMYSQL_STMT stmt) {
  return Need(FEntry->mysql_stmt_free_result)(stmt);
}
int TMySQLAPIClient::mysql_stmt_errno(PMYSQL_STMT stmt) {
  return static_cast<int>(Need(FEntry->mysql_stmt_errno)(stmt));
}
AnsiString TMySQLAPIClient::mysql_stmt_error(PMYSQL_STMT stmt) {
  return Text(Need(FEntry->mysql_stmt_error)(stmt));
}
int TMySQLAPIClient::mysql_stmt_fetch(PMYSQL_STMT stmt) {
  const int status = Need(FEntry->mysql_stmt_fetch)(stmt);
  // A truncated row (101) is still a row and is delivered like a complete one; after 1 (error) or
  // 100 (no more rows) there is nothing to deliver. The caller gets the library's status
  // unchanged.
  if (status == 0 || status == MYSTMT_DATA_TRUNCATED) DeliverFetched(stmt);
  return status;
}
int TMySQLAPIClient::mysql_stmt_fetch_column(PMYSQL_STMT stmt, void* bind, uint32_t column,
                                             uint32_t offset) {
  return Need(FEntry->mysql_stmt_fetch_column)(stmt, bind, column, offset);
}
uint8_t TMySQLAPIClient::mysql_stmt_send_long_data(PMYSQL_STMT stmt, uint32_t paramNumber,
                                                   const char* data, uint32_t length) {
  return static_cast<uint8_t>(
      Need(FEntry->mysql_stmt_send_long_data)(stmt, paramNumber, data, length));
}
// The metadata is fetched once per statement and the same handle is given out on later calls. It
// stays owned by this object: a caller that freed it would leave a dead handle in FMetadata, which
// ForgetMetadata would free a second time.
PMYSQL_RES TMySQLAPIClient::mysql_stmt_result_metadata(PMYSQL_STMT stmt) {
  // Held across the library call too, so two threads asking about one statement cannot both fetch
  // and lose one of the results.
  std::lock_guard<std::mutex> hold(FBindsLock);
  // The lookup adds a nil entry for a new statement. If the library answers nil, the entry stays
  // nil and the next call asks again.
  PMYSQL_RES& kept = FMetadata[stmt];
  if (kept == nullptr) kept = Need(FEntry->mysql_stmt_result_metadata)(stmt);
  return kept;
}

void TMySQLAPIClient::ForgetMetadata(PMYSQL_STMT stmt) {
  // The statement's binds go with it: a new text may bind other columns.
  PMYSQL_RES kept = nullptr;
  {
    std::lock_guard<std::mutex> hold(FBindsLock);
    FResultBinds.erase(stmt);
    auto found = FMetadata.find(stmt);
    // The binds are already gone at this point; a statement whose metadata was never asked for has
    // nothing more to release.
    if (found == FMetadata.end()) return;
    kept = found->second;
    // The entry leaves the map before the handle is freed, so no other thread can be handed
    // metadata that is about to disappear.
    FMetadata.erase(found);
  }
  // Freed after the lock is released, so the library call does not hold up other statements. The
  // handle is nil when the library had no metadata to give.
  if (kept) mysql_free_result(kept);
}
PMYSQL_RES TMySQLAPIClient::mysql_stmt_param_metadata(PMYSQL_STMT stmt) {
  return Need(FEntry->mysql_stmt_param_metadata)(stmt);
}
int64_t TMySQLAPIClient::mysql_stmt_affected_rows(PMYSQL_STMT stmt) {
  return static_cast<int64_t>(Need(FEntry->mysql_stmt_affected_rows)(stmt));
}
bool TMySQLAPIClient::mysql_more_results(PMYSQL_CON con) {
  return Need(FEntry->mysql_more_results)(con) != 0;
}
int TMySQLAPIClient::mysql_next_result(PMYSQL_CON con) {
  return Need(FEntry->mysql_next_result)(con);
}

// The one shared instance is built on the first call, which the language guarantees to happen once
// even with several threads. Its destructor unloads the library at process exit, so sessions
// should be closed before then.
TMySQLAPIClient& MySQLAPIClient() {
  static TMySQLAPIClient instance;
  return instance;
}
