/*
 * Serves the connection-level slots of the call table by casting the handle back to its session
 * and forwarding to it. A connection starts with mysql_init, takes its options, then connects, and
 * mysql_close ends it. Failures while connecting are kept on the session, where mysql_errno and
 * mysql_error read them later, so a slot that clears the error also wipes what an earlier call
 * left there.
 */
#include "MySql/MySqlApiDirect.h"

#include "Common/CLRClasses.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlResultSet.h"
#include "MySql/MySqlSession.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Null and "" reach the session as the same empty string, so it cannot tell an omitted argument
// from an empty one.
AnsiString OrEmpty(const char* text) { return text ? AnsiString(text) : AnsiString(); }

// Being noreturn lets the value-returning slots below consist of this call alone, with no return
// statement.
[[noreturn]] void NotSupported() { AssertErrorHandler(u"Not supported", __FILE__, __LINE__); }

}  // namespace

// The cast is unchecked: it holds only for handles that mysql_init made here, not for those of
// another call table.
TMySqlSession* SessionOfHandle(PMYSQL_CON con) {
  RTL_ASSERT(con != nullptr, u"No MySQL session");
  return static_cast<TMySqlSession*>(con);
}

TMySQLAPIDirect& MySQLAPIDirect() {
  static TMySQLAPIDirect instance;
  return instance;
}

int TMySQLAPIDirect::mysql_errno(PMYSQL_CON con) { return SessionOfHandle(con)->ErrorNumber(); }

AnsiString TMySQLAPIDirect::mysql_error(PMYSQL_CON con) {
  return UTF8Encode(SessionOfHandle(con)->ErrorText());
}

int TMySQLAPIDirect::mysql_thread_id(PMYSQL_CON con) {
  return static_cast<int>(SessionOfHandle(con)->ThreadId());
}

AnsiString TMySQLAPIDirect::mysql_character_set_name(PMYSQL_CON con) {
  SessionOfHandle(con);
  throw NotSupportedException();
}

// The caller owns the new session and gives it back through mysql_close.
PMYSQL_CON TMySQLAPIDirect::mysql_init(PMYSQL_CON) { return new TMySqlSession(); }

int TMySQLAPIDirect::mysql_ssl_set(PMYSQL_CON con, const char* key, const char* cert,
                                   const char* ca, const char* capath, const char* cipher) {
  TMySqlSession* session = SessionOfHandle(con);
  session->SetTls(OrEmpty(key), OrEmpty(cert), OrEmpty(ca), OrEmpty(capath), OrEmpty(cipher));
  // Handing over certificates also selects the SSL protocol, even when every argument is null.
  session->SetProtocol(mpSSL);
  return 0;
}

PMYSQL_CON TMySQLAPIDirect::mysql_real_connect(PMYSQL_CON con, const char* host, const char* user,
                                               const char* passwd, const char* db, int port,
                                               const char* socket, uint32_t clientFlag) {
  TMySqlSession* session = SessionOfHandle(con);
  session->SetError(0, String());
  try {
    // Bad server bytes raise ArgumentException; the wrapper turns it into EMySqlException, the one
    // type caught below.
    DecodingServerBytes([&] {
      session->Connect(OrEmpty(host), OrEmpty(user), OrEmpty(passwd), OrEmpty(db), port,
                       OrEmpty(socket), clientFlag);
    });
    return con;
  } catch (const EMySqlException& e) {
    session->SetError(e.ErrorCode(), e.Message());
    // The session is not freed on failure: the caller still needs the handle to read the error and
    // then to close it.
    return nullptr;
  }
}

void TMySQLAPIDirect::mysql_close(PMYSQL_CON con) {
  if (con == nullptr) return;
  TMySqlSession* session = SessionOfHandle(con);
  // A failed goodbye to the server is swallowed so that the session is still freed below.
  try {
    session->Close();
  } catch (const EMySqlException&) {
  }
  // A result may outlive its connection, so it must drop its link before the session is deleted.
  if (TMySqlResultSet* result = session->CurrentResult()) result->ForgetSession();
  try {
    delete session;
  } catch (const EMySqlException&) {
  }
}

AnsiString TMySQLAPIDirect::mysql_get_server_info(PMYSQL_CON con) {
  TMySqlSession* session = SessionOfHandle(con);
  session->SetError(0, String());
  return session->ServerVersion();
}

AnsiString TMySQLAPIDirect::mysql_get_host_info(PMYSQL_CON con) {
  TMySqlSession* session = SessionOfHandle(con);
  session->SetError(0, String());
  return session->HostInfo();
}

int TMySQLAPIDirect::mysql_options(PMYSQL_CON con, uint8_t option, const void* arg) {
  TMySqlSession* session = SessionOfHandle(con);
  session->SetError(0, String());
  switch (option) {
    case MYOPT_CONNECT_TIMEOUT:
      session->SetConnectTimeout(*static_cast<const int*>(arg));
      break;
    case MYOPT_NAMED_PIPE:
      session->SetProtocol(mpPipe);
      break;
    case MYOPT_PROTOCOL:
      session->SetProtocol(static_cast<TMyProtocol>(*static_cast<const uint8_t*>(arg)));
      break;
    // Reads and writes share one command time-out: 30 for reads followed by 60 for writes hands
    // the session 60 last.
    case MYOPT_READ_TIMEOUT:
    case MYOPT_WRITE_TIMEOUT:
      session->SetCommandTimeout(*static_cast<const int*>(arg));
      break;
    // Other options are accepted without effect and still answer 0.
    default:
      break;
  }
  return 0;
}

int TMySQLAPIDirect::mysql_options_str(PMYSQL_CON con, uint8_t option, const char* arg) {
  TMySqlSession* session = SessionOfHandle(con);
  session->SetError(0, String());
  if (option == MYOPT_SET_CHARSET_NAME) session->SetCharacterSet(OrEmpty(arg));
  return 0;
}

PMYSQL_FIELD TMySQLAPIDirect::mysql_fetch_field_direct(PMYSQL_RES, int) { NotSupported(); }
const unsigned long* TMySQLAPIDirect::mysql_fetch_lengths(PMYSQL_RES) { NotSupported(); }
int TMySQLAPIDirect::mysql_server_init(int, char**, char**) { NotSupported(); }
void TMySQLAPIDirect::mysql_server_end() { NotSupported(); }
int TMySQLAPIDirect::mysql_stmt_fetch(PMYSQL_STMT) { NotSupported(); }
uint8_t TMySQLAPIDirect::mysql_stmt_send_long_data(PMYSQL_STMT, uint32_t, const char*, uint32_t) {
  NotSupported();
}
PMYSQL_RES TMySQLAPIDirect::mysql_stmt_param_metadata(PMYSQL_STMT) { NotSupported(); }
int TMySQLAPIDirect::StmtFetchColumn(PMYSQL_STMT, TMYSQL_BINDS&, int, int) { NotSupported(); }

void TMySQLAPIDirect::Initialize() {
  // Threads arriving during the first run wait for it to finish, so none returns before both facts
  // are set.
  std::call_once(FInitialized, [this] {
    FClientStructVer = 0;
    FClientVer = mysql_get_client_info();
  });
}

void TMySQLAPIDirect::SetIOHandler(PMYSQL_CON con, TLxIOHandler* handler) {
  SessionOfHandle(con)->SetIOHandler(handler);
}

void TMySQLAPIDirect::SetHttpOptions(PMYSQL_CON con, THttpOptions* options) {
  SessionOfHandle(con)->SetHttpOptions(options);
}
