// The MySQL connection's session: connecting, character set, backslash mode, statements of its
// own, errors and failover.
#include "MySql/MyClasses_Connection.h"

#include "Common/LxAccess_Transaction.h"
#include "MySql/MyClasses_Error.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "MySql/MyClasses_Transaction.h"
#include "MySql/MyParser.h"
#include "MySql/MySqlApiDirect.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// A character set name goes into "SET NAMES": only a plain name may.
bool IsCharsetName(const String& name) {
  // The name stands unquoted in the statement, so ASCII letters, digits and underscores are all it
  // may contain: "latin1" passes, "latin1; x" does not.
  if (name.empty()) return false;
  for (char16_t c : name)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
          c == u'_'))
      return false;
  return true;
}

// Whether the server has the four-byte UTF-8 set (5.5.3 on; every MariaDB from 10 on).
bool HasUtf8mb4(int32_t major, int32_t minor, int32_t release) {
  // 5.5.2 gives false and 5.5.3 true; a major version above 5 always has the set, one below 5
  // never.
  if (major != 5) return major > 5;
  return minor > 5 || (minor == 5 && release >= 3);
}

}  // namespace

TMySQLConnection::TMySQLConnection()
    : FAPI(&MySQLAPIDirect()), FEmbParams(new TStringList()) {}

// An exception leaving a destructor would end the program, so a failure while closing is dropped
// here.
TMySQLConnection::~TMySQLConnection() {
  try {
    Disconnect();
  } catch (const std::exception&) {
  }
}

TLxCommandClass TMySQLConnection::GetCommandClass() const {
  return {&NewSQLInfo<TMySQLInfo>, &NewParser<TMyParser>};
}

TLxTransactionClass TMySQLConnection::GetTransactionClass() const {
  return []() -> std::unique_ptr<TLxTransaction> { return std::make_unique<TMySQLTransaction>(); };
}

AnsiString TMySQLConnection::Encode(const String& text) const { return UTF8Encode(text); }

String TMySQLConnection::Decode(const AnsiString& text) const { return UTF8ToString(text); }

// Decides whether OpenSession may ask for multiple statements and whether SetProtocolOptions can
// name the protocol directly.
bool TMySQLConnection::IsClient41() const {
  RTL_ASSERT(FAPI != nullptr, u"No call table");
  uint8_t ver = FAPI->ClientStructVer();
  return ver == 0 || ver == 3 || ver == 4;
}

// Before a version has been parsed both numbers are 0, which counts as an old server.
bool TMySQLConnection::IsServer41() const {
  return FServerMajor > 4 || (FServerMajor == 4 && FServerMinor > 0);
}

// Does nothing when already connected. Otherwise it opens the session and, if that fails, tears
// down what was built before passing the error on.
void TMySQLConnection::Connect(const String&) {
  if (FConnected) return;
  // Cleared first so that a failed attempt does not leave the version of an earlier server behind
  // for IsServer41.
  FServerVersion.clear();
  FServerMajor = 0;
  FServerMinor = 0;
  HandEmbParams();
  FAPI->Initialize();
  try {
    OpenSession();
  } catch (const EFailOver&) {
    // Failover raised by the error handler passes through without the Disconnect that other errors
    // get.
    throw;
  } catch (...) {
    // An error while closing is swallowed so that the caller sees the one that made connecting
    // fail.
    try {
      Disconnect();
    } catch (const std::exception&) {
    }
    throw;
  }
}

// The order is fixed: options go on the handle between mysql_init and mysql_real_connect, the
// version is read once connected, the character set depends on that version, and the backslash
// check runs a query on the finished session.
void TMySQLConnection::OpenSession() {
  if (FHandle) Disconnect();
  RTL_ASSERT(FHandle == nullptr, u"A session is left over");
  FHandle = FAPI->mysql_init(nullptr);
  CheckResultTrue(FHandle != nullptr, OwnerComponent());

  const bool utf8 = FUseUnicode || AnsiSameText(FCharset, u"utf8");
  SetConnectOptions(utf8);

  String server = Server();
  // Only the part before the comma is the host: "db1,/tmp/my.sock" gives "db1". Without a comma
  // find returns npos and substr keeps the whole text.
  AnsiString host = server.empty() ? AnsiString("localhost")
                                   : Encode(server.substr(0, server.find(u',')));
  // With this flag an UPDATE reports the rows its condition matched, not just those whose values
  // changed.
  uint32_t flags = MYCLIENT_FOUND_ROWS;
  // The routine calls made by TMySQLCommand::CreateProcCall can hold SET, CALL and SELECT in one
  // text and need this flag.
  if (IsClient41()) flags |= MYCLIENT_MULTI_STATEMENTS;
  if (FCompress) flags |= MYCLIENT_COMPRESS;
  AnsiString user = Encode(Username());
  AnsiString password = Encode(Password());
  AnsiString database = Encode(FDatabase);
  // Over the local socket the server text may name the socket file after a comma, as it names
  // the shared-memory base; without one the engine takes the standard path.
  size_t comma = server.find(u',');
  AnsiString socket = FProtocol == mpPipe && comma != String::npos
                          ? Encode(server.substr(comma + 1))
                          : AnsiString();
  PMYSQL_CON result = FAPI->mysql_real_connect(FHandle, host.c_str(), user.c_str(),
                                               password.c_str(), database.c_str(), FPort,
                                               socket.empty() ? nullptr : socket.c_str(), flags);
  CheckResultTrue(result != nullptr, OwnerComponent());

  // Both flags are set before the remaining steps: if one of those raises, Disconnect closes the
  // handle only when FNativeConnection is true.
  FConnected = true;
  FNativeConnection = true;
  TLxConnection::Connect(String());

  FServerVersion = Decode(FAPI->mysql_get_server_info(FHandle));
  ParseVersion(Encode(FServerVersion), FServerMajor, FServerMinor, FServerRelease);
  ApplyCharset();
  CheckNoBackslashEscapes();
}

void TMySQLConnection::SetConnectOptions(bool utf8) {
  int timeout = FConnectionTimeout;
  CheckResultFalse(FAPI->mysql_options(FHandle, MYOPT_CONNECT_TIMEOUT, &timeout),
                   OwnerComponent());
  // This is the set for the handshake; ApplyCharset may move the session to four-byte UTF-8 once
  // the server's version is known.
  if (utf8)
    CheckResultFalse(FAPI->mysql_options_str(FHandle, MYOPT_SET_CHARSET_NAME, "utf8"),
                     OwnerComponent());
  // Only the own protocol engine takes the I/O handler, and it has to be in place before the
  // connection is opened.
  if (auto* direct = dynamic_cast<TMySQLAPIDirect*>(FAPI)) direct->SetIOHandler(FHandle, IOHandler());
  SetProtocolOptions();
}

void TMySQLConnection::SetProtocolOptions() {
  switch (FProtocol) {
    case mpDefault:
      return;
    case mpSSL: {
      // Library back ends take forward slashes in file names.
      for (String* file : {&FSSLKey, &FSSLCert, &FSSLCACert})
        for (char16_t& c : *file)
          if (c == u'\\') c = u'/';
      AnsiString key = Encode(FSSLKey), cert = Encode(FSSLCert), ca = Encode(FSSLCACert),
                 cipher = Encode(FSSLCipherList);
      FAPI->mysql_ssl_set(FHandle, key.c_str(), cert.c_str(), ca.c_str(), nullptr, cipher.c_str());
      return;
    }
    case mpHttp:
      // Only the own protocol engine has the tunnel; connecting directly instead would bypass
      // what the settings ask for.
      if (auto* direct = dynamic_cast<TMySQLAPIDirect*>(FAPI)) {
        direct->SetHttpOptions(FHandle, HttpOptions());
        return;
      }
      throw EDatabaseError(u"Wrong protocol");
    case mpTCP:
    case mpSocket:
    case mpPipe:
    case mpMemory:
      if (IsClient41()) {
        // The enumerator's value is passed on unchanged, so the order of the protocol enumeration
        // must keep matching these codes.
        uint8_t code = static_cast<uint8_t>(FProtocol);  // 1 TCP .. 4 shared memory
        CheckResultFalse(FAPI->mysql_options(FHandle, MYOPT_PROTOCOL, &code),
                         OwnerComponent());
        size_t comma = Server().find(u',');
        // The text after the comma names the shared-memory base; without a comma the option is not
        // set and the back end's default applies.
        if (FProtocol == mpMemory && comma != String::npos) {
          AnsiString base = Encode(Server().substr(comma + 1));
          CheckResultFalse(
              FAPI->mysql_options_str(FHandle, MYOPT_SHARED_MEMORY_BASE_NAME, base.c_str()),
              OwnerComponent());
        }
      } else if (FProtocol == mpPipe) {
        CheckResultFalse(FAPI->mysql_options(FHandle, MYOPT_NAMED_PIPE, nullptr),
                         OwnerComponent());
      }
      return;
    default:
      throw EDatabaseError(u"Wrong protocol");
  }
}

// Closes the handle only if this object opened it; one borrowed through AttachTo is just
// forgotten. A second call finds no handle and closes nothing.
void TMySQLConnection::Disconnect() {
  if (FHandle && FNativeConnection) FAPI->mysql_close(FHandle);
  FHandle = nullptr;
  FConnected = false;
}

// Servers before 4.1 have no SET NAMES. Unicode mode asks for four-byte UTF-8 where the server has
// it: the older "utf8" set holds no character beyond the first 65,536 and would lose them.
void TMySQLConnection::ApplyCharset() {
  if (!IsServer41()) {
    // The field itself is cleared, so code that later asks for Unicode mode, such as the choice of
    // parameter types, sees what the session really does.
    FUseUnicode = false;
    return;
  }
  // Unicode mode takes precedence: a character set name in FCharset is then not sent.
  if (FUseUnicode) {
    ExecSQL(HasUtf8mb4(FServerMajor, FServerMinor, FServerRelease) ? u"SET NAMES utf8mb4"
                                                                   : u"SET NAMES utf8");
  } else if (!FCharset.empty()) {
    if (!IsCharsetName(FCharset))
      throw EDatabaseError(u"Invalid character set name \"" + FCharset + u"\"");
    ExecSQL(u"SET NAMES " + FCharset);
  }
}

void TMySQLConnection::CheckNoBackslashEscapes() {
  // Reads the mode once per connect. A mode of "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES" makes
  // the field false; with the check switched off backslashes are taken to escape.
  if (FCheckBackslashes)
    FBackslashEscapes = AnsiUpperCase(GetSQLMode()).find(u"NO_BACKSLASH_ESCAPES") == String::npos;
  else
    FBackslashEscapes = true;
}

// Prefers the status the server last reported, as a statement may have changed sql_mode since the
// connect. The value noted at connect serves only when there is no session or the call table has
// no status.
bool TMySQLConnection::BackslashEscapes() const {
  if (FConnected && FHandle != nullptr)
    if (std::optional<uint16_t> status = FAPI->ServerStatus(FHandle))
      return (*status & MYSERVER_STATUS_NO_BACKSLASH_ESCAPES) == 0;
  return FBackslashEscapes;
}

// For the connection's own statements, whose results nobody reads. The replies are consumed before
// returning, because a session with unread results refuses the next statement.
void TMySQLConnection::ExecSQL(const String& text) {
  FAPI->SetTimeouts(FHandle, FConnectionTimeout);
  AnsiString sql = Encode(text);
  CheckResultFalse(FAPI->mysql_real_query(FHandle, sql.data(), static_cast<uint32_t>(sql.size())),
                   OwnerComponent());
  DiscardResults();
}

void TMySQLConnection::DiscardResults() {
  // In a text of several statements a later one can fail after the first succeeded; that error
  // surfaces here.
  if (FAPI->DiscardReply(FHandle, nullptr) != 0) RaiseError(OwnerComponent());
}

// The first row of a statement run on the session, one text per column; a NULL reads as
// nothing in `values` and true in `nulls`. No row leaves both empty.
void TMySQLConnection::ReadFirstRow(const String& text, std::vector<String>& values,
                                    std::vector<bool>& nulls) {
  values.clear();
  nulls.clear();
  const AnsiString sql = Encode(text);
  CheckResultFalse(FAPI->mysql_real_query(FHandle, sql.data(), static_cast<uint32_t>(sql.size())),
                   OwnerComponent());
  PMYSQL_RES result = FAPI->mysql_use_result(FHandle);
  // A missing result is either an error, which CheckErrno raises, or a statement without columns,
  // which leaves both vectors empty.
  if (!result) {
    CheckErrno(OwnerComponent());
    return;
  }
  int error = 0;
  try {
    if (PMYSQL_ROW row = FAPI->FetchRow(result)) {
      const int count = FAPI->mysql_num_fields(result);
      for (int i = 0; i < count; ++i) {
        const bool null = FAPI->FieldIsNull(row, i);
        AnsiString value;
        if (!null) FAPI->GetFieldString(row, i, value);
        // Both vectors grow together, so values[i] and nulls[i] describe the same column.
        values.push_back(null ? String() : Decode(value));
        nulls.push_back(null);
      }
      // The rows come straight from the connection, so the rest must be read before another
      // statement can run.
      while (FAPI->FetchRow(result)) {
      }
    }
    // The error number is noted before the result is freed and raised after it, so the result is
    // released on the failing path too.
    error = FAPI->mysql_errno(FHandle);
  } catch (...) {
    FAPI->mysql_free_result(result);
    throw;
  }
  FAPI->mysql_free_result(result);
  if (error != 0) RaiseError(OwnerComponent());
  DiscardResults();
}

String TMySQLConnection::GetSQLMode() {
  std::vector<String> values;
  std::vector<bool> nulls;
  ReadFirstRow(u"SELECT @@session.sql_mode", values, nulls);
  return values.empty() ? String() : values[0];
}

// Brings a reused session back to this object's database and the server's default time zone. False
// means that it could not be restored and does not fit the settings.
bool TMySQLConnection::ResetPooledSession() {
  // The note of the chosen database says what this object selected, not what a USE run as a
  // statement chose since: the session itself is asked, once for both settings.
  std::vector<String> values;
  std::vector<bool> nulls;
  ReadFirstRow(u"SELECT DATABASE(), @@session.time_zone = @@global.time_zone", values, nulls);
  if (values.size() != 2) return false;
  // Anything but "1" leads to the reset, including a NULL comparison, which reads as an empty
  // text.
  if (values[1] != u"1") ExecSQL(u"SET time_zone = DEFAULT");
  if (FDatabase.empty()) return nulls[0];  // no statement takes a session back to no database
  // With FDatabase "shop" and a session left in "test" the database is selected again; when they
  // already agree no further round trip is made.
  if (nulls[0] || values[0] != FDatabase) {
    AnsiString db = Encode(FDatabase);
    CheckResultFalse(FAPI->mysql_select_db(FHandle, db.c_str()), OwnerComponent());
  }
  return true;
}

void TMySQLConnection::SetDatabase(const String& name) {
  if (name == FDatabase) return;
  FDatabase = name;
  // Without a session the name is only noted, and OpenSession passes it on when connecting. An
  // empty name is noted too, since no statement deselects a database.
  if (FConnected && !name.empty()) {
    AnsiString db = Encode(name);
    CheckResultFalse(FAPI->mysql_select_db(FHandle, db.c_str()), OwnerComponent());
  }
}

bool TMySQLConnection::CheckAlive() {
  // Both pings have to succeed; a missing call table or handle, or a failing first ping, ends the
  // test at once. The outcome is also recorded through SetIsValid.
  bool alive = FAPI && FHandle && FAPI->mysql_ping(FHandle) == 0 && FAPI->mysql_ping(FHandle) == 0;
  SetIsValid(alive);
  return alive;
}

void TMySQLConnection::CheckResultTrue(bool result, TComponent* component) {
  if (!result) RaiseError(component);
}

void TMySQLConnection::CheckResultFalse(int result, TComponent* component) {
  if (result != 0) RaiseError(component);
}

void TMySQLConnection::CheckErrno(TComponent* component) {
  if (FAPI->mysql_errno(FHandle) != 0) RaiseError(component);
}

void TMySQLConnection::CheckStmtResult(PMYSQL_STMT stmt, int result, TComponent* component) {
  if (result != 0) RaiseStmtError(stmt, component);
}

namespace {

// Never returns. The handler may raise EFailOver itself; otherwise fail decides: left true, the
// error is thrown, and when the handler clears it, Abort ends the operation without an error
// message. With no handler the error is always thrown.
[[noreturn]] void RaiseThroughFailover(TLxConnection& conn, EMyError& e) {
  bool fail = true;
  if (conn.OnError()) conn.HandleError(e, fail);  // may raise EFailOver
  if (fail) throw e;
  Abort();
}

}  // namespace

void TMySQLConnection::RaiseError(TComponent* component) {
  // Number and text are copied from the handle before any handler runs, as a handler may use the
  // session and overwrite them.
  EMyError e(FAPI->mysql_errno(FHandle), Decode(FAPI->mysql_error(FHandle)));
  e.SetComponent(component);
  RaiseThroughFailover(*this, e);
}

void TMySQLConnection::RaiseStmtError(PMYSQL_STMT stmt, TComponent* component) {
  EMyError e(FAPI->mysql_stmt_errno(stmt), Decode(FAPI->mysql_stmt_error(stmt)));
  e.SetComponent(component);
  RaiseThroughFailover(*this, e);
}

void TMySQLConnection::HandleError(Exception& e, bool& fail) {
  // For a fetch connection the handler is called directly and its reconnect and reexecute answers
  // are dropped, so only fail has an effect and no failover starts.
  if (!FFetchConnection) {
    TLxConnection::HandleError(e, fail);
    return;
  }
  if (!OnError()) return;
  bool reconnect = false, reexecute = false;
  TConnLostCause cause = clUnknown;
  OnError()(e, fail, reconnect, reexecute, 0, cause);
}

// Shares the other connection's session instead of opening one; nullptr only detaches. The other
// object still owns the handle and must keep it open while this one uses it.
void TMySQLConnection::AttachTo(TLxConnection* other) {
  // Attaching to itself would close the very handle that is to be shared.
  if (other == this) return;
  Disconnect();
  if (!other) return;
  auto* mysql = dynamic_cast<TMySQLConnection*>(other);
  RTL_ASSERT(mysql != nullptr, u"Not a MySQL connection");
  Assign(*mysql);
  FHandle = mysql->FHandle;
  GetInternalTransaction()->AttachTo(mysql->GetInternalTransaction());
  FConnected = true;
  // Marks the handle as borrowed, which keeps Disconnect from closing the other connection's
  // session.
  FNativeConnection = false;
}

// Composed from the parsed numbers, so a suffix is lost: "5.7.30-log" reads "5.7.30" here, while
// GetServerVersionFull keeps the server's own text.
String TMySQLConnection::GetServerVersion() {
  return IntToStr(FServerMajor) + u"." + IntToStr(FServerMinor) + u"." + IntToStr(FServerRelease);
}

String TMySQLConnection::GetServerVersionFull() { return FServerVersion; }

String TMySQLConnection::GetClientVersion() {
  // A call table that is not loaded is loaded just for this question and unloaded again, with the
  // version copied first. One that was already loaded stays loaded.
  if (!FAPI->IsLoaded()) {
    HandEmbParams();
    FAPI->Initialize();
    String version = Decode(FAPI->ClientVersion());
    FAPI->Unload();
    return version;
  }
  if (FAPI->ClientVersion().empty()) FAPI->Initialize();
  return Decode(FAPI->ClientVersion());
}
