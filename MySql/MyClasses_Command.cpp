/*
 * Runs one SQL statement on a MySQL connection, either as text with the parameter values written
 * into it as literals or through a server-side prepared statement. Setting the SQL records where
 * the parameter markers stand; WriteStatement later joins the text between them with the values.
 * Execute chooses the path by whether Prepare succeeded, and leaves its outcome in the pending
 * result, the cursor state and the row counts until ReleaseResult or TakeResult. A lock guards the
 * executing flag and the break request, which BreakExec shares with a running Execute.
 */
#include "MySql/MyClasses_Command.h"

#include <algorithm>
#include <string>

#include "Common/CLRClasses.h"
#include "Common/LxParser.h"
#include "Common/PostCaches.h"
#include "MySql/MyClasses_Connection.h"
#include "MySql/MyClasses_Literals.h"
#include "MySql/MyClasses_SQLInfo.h"
#include "MySql/MyParser.h"
#include "MySql/MySqlApiDirect.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// The room the statement buffer keeps from one statement to the next.
constexpr size_t kKeptSendCapacity = 1 << 20;

}  // namespace

TMySQLCommand::TMySQLCommand() = default;

TMySQLCommand::~TMySQLCommand() {
  // The order matters: ReleaseResult leaves a prepared statement's result alone only while the
  // statement handle is set, so closing the statement first would lead to the result being freed
  // twice. Errors are swallowed because an exception leaving a destructor ends the program.
  try {
    ReleaseResult();
    Unprepare();
  } catch (const std::exception&) {
  }
}

TTableInfoClass TMySQLCommand::GetTableInfoClass() const {
  return [](TLxTablesInfo* owner) -> std::unique_ptr<TLxTableInfo> {
    return std::make_unique<TMyTableInfo>(owner);
  };
}

TSQLInfoClass TMySQLCommand::GetSQLInfoClass() const { return &NewSQLInfo<TMySQLInfo>; }

TParserClass TMySQLCommand::GetParserClass() const { return &NewParser<TMyParser>; }

void TMySQLCommand::CheckResultTrue(bool result) {
  RTL_ASSERT(FConnection != nullptr, u"No connection");
  FConnection->CheckResultTrue(result, OwnerComponent());
}

void TMySQLCommand::CheckResultFalse(int result) {
  RTL_ASSERT(FConnection != nullptr, u"No connection");
  FConnection->CheckResultFalse(result, OwnerComponent());
}

void TMySQLCommand::CheckErrno() {
  RTL_ASSERT(FConnection != nullptr, u"No connection");
  FConnection->CheckErrno(OwnerComponent());
}

// Errors of a prepared statement are kept on the statement handle, so that handle goes along with
// the result code.
void TMySQLCommand::CheckStmtResult(int result) {
  RTL_ASSERT(FConnection != nullptr, u"No connection");
  FConnection->CheckStmtResult(FStmt, result, OwnerComponent());
}

void TMySQLCommand::SetConnection(TLxConnection* connection) {
  if (connection == GetConnection()) return;
  TLxCommand::SetConnection(connection);
  // A connection of another class gives null here, and the assertions in the methods that need a
  // connection then stop the call.
  FConnection = dynamic_cast<TMySQLConnection*>(connection);
}

bool TMySQLCommand::SetProp(TLxPropCode prop, const Variant& value) {
  switch (prop) {
    case pcCanReadParams:
      FCanReadParams = value.AsBoolean();
      return true;
    case pcStoredProc:
      FStoredProc = value.AsBoolean();
      return true;
    case pcCommandTimeout:
      FCommandTimeout = value.AsInteger();
      return true;
    case pcOpenNext:
      FOpenNext = value.AsBoolean();
      return true;
    case pcParamPosition:
      // Unlike the other properties this one adds to a list: each call appends the position of one
      // more marker.
      FParamPositions.push_back(value.AsInteger());
      return true;
    case pcFillParamPositions:
      FFillParamPositions = value.AsBoolean();
      if (FFillParamPositions) FParamPositions.clear();
      return true;
    default:
      return TLxCommand::SetProp(prop, value);
  }
}

// The base answers GetProp(pcExecuting) with the flag, and this command leaves it so.
bool TMySQLCommand::ReadExecuting(bool& value) {
  value = Executing();
  return true;
}

bool TMySQLCommand::ReadRowsAffected(int32_t& rows) {
  rows = FRowsAffected;
  if (FIsSelectParams) {
    RTL_ASSERT(FStoredProc, u"Output parameters read outside a stored procedure");
    // When output parameters are being read, the latest count belongs to the statement that
    // selects them. The count of the reply before it is the one reported.
    rows = FPrevRowsAffected;
  }
  // The client library answers -1 for a statement that returns rows; callers see 0 instead.
  if (rows == -1) rows = 0;
  return true;
}

bool TMySQLCommand::GetProp(TLxPropCode prop, Variant& value) {
  switch (prop) {
    case pcRowsAffected: {
      int32_t rows;
      ReadRowsAffected(rows);
      value = rows;
      return true;
    }
    case pcCanReadParams:
      value = FCanReadParams;
      return true;
    case pcIsSelectParams:
      value = FIsSelectParams;
      return true;
    default:
      return TLxCommand::GetProp(prop, value);
  }
}

void TMySQLCommand::SetSQL(const String& value) {
  // Without this TextToSend would go on returning the routine call built for the previous text.
  FProcNativeSQL.clear();
  // The scan below records fresh marker positions when they are asked for.
  if (FFillParamPositions) FParamPositions.clear();
  TLxCommand::SetSQL(value);
  // ParseSQLParam records a position for each parameter it adds, whether or not positions were
  // asked for. Clearing after the scan drops the unwanted ones, and WriteStatement then finds the
  // markers by itself.
  if (!FFillParamPositions) FParamPositions.clear();
  ForgetNativeText();
}

void TMySQLCommand::ForgetNativeText() {
  FNativeBytesValid = false;
  FCachedPieces.clear();
}

String TMySQLCommand::ParseSQL(const String& sql, TParamDescs* params,
                               const String& renamePrefix) {
  // Named parameters start with a colon, so a text without one needs no scan and is returned
  // unchanged, with the parameter list emptied.
  if (sql.find(u':') == String::npos) {
    if (params) params->Clear();
    return sql;
  }
  return TLxCommand::ParseSQL(sql, params, renamePrefix);
}

void TMySQLCommand::ParseSQLParam(AnsiStringBuilder& builder, TParser& parser, char16_t leftQuote,
                                  char16_t rightQuote, TParamDescs* params,
                                  const String& renamePrefix) {
  int before = params ? params->Count() : 0;
  int length = builder.Length();
  TLxCommand::ParseSQLParam(builder, parser, leftQuote, rightQuote, params, renamePrefix);
  if (params && params->Count() > before) {
    // The length right after the marker is appended equals its 1-based position: in "select ?" the
    // marker has index 7 and position 8. WriteStatement takes the one off again, so a marker
    // longer than one character would shift each cut.
    RTL_ASSERT(builder.Length() == length + 1, u"A parameter marker is one character");
    SetProp(pcParamPosition, static_cast<int32_t>(builder.Length()));
  }
}

const String& TMySQLCommand::TextToSend() const {
  return FProcNativeSQL.empty() ? NativeSQL() : FProcNativeSQL;
}

AnsiString TMySQLCommand::ToBytes(const String& text) const { return UTF8Encode(text); }

// --- preparing -------------------------------------------------------------------------------

void TMySQLCommand::Prepare() {
  if (FPrepared) return;
  RTL_ASSERT(FConnection != nullptr, u"No connection");
  if (!FConnection->IsClient41())
    throw EDAError(0, u"Prepare/UnPrepare is not supported by this MySQL client version");
  if (!FConnection->IsServer41())
    throw EDAError(0, u"Prepare/UnPrepare is not supported by this MySQL server version");
  TMySQLAPI* api = FConnection->API();
  FStmt = api->mysql_stmt_init(FConnection->Handle());
  // This check stands outside the try block because on failure there is no statement to close.
  CheckResultTrue(FStmt != nullptr);
  try {
    const int32_t timeout = FConnection->AnswerTimeout(FCommandTimeout);
    CheckResultFalse(api->mysql_options(FConnection->Handle(), MYOPT_READ_TIMEOUT, &timeout));
    CheckResultFalse(api->mysql_options(FConnection->Handle(), MYOPT_WRITE_TIMEOUT, &timeout));
    AnsiString text = ToBytes(TextToSend());
    CheckStmtResult(api->mysql_stmt_prepare(FStmt, text.data(), static_cast<uint32_t>(text.size())));
    FPrepared = true;
  } catch (...) {
    // Closing and clearing here keeps the rule that a handle is held only for a prepared
    // statement. ReleaseResult reads the handle to decide who owns a result.
    api->mysql_stmt_close(FStmt);
    FStmt = nullptr;
    throw;
  }
  TLxCommand::Prepare();
}

void TMySQLCommand::Unprepare() {
  if (!FPrepared || FStmt == nullptr) return;
  FConnection->API()->mysql_stmt_close(FStmt);
  FStmt = nullptr;
  TLxCommand::Unprepare();
  FPrepared = false;
}

// --- executing -------------------------------------------------------------------------------

void TMySQLCommand::Execute(int) {
  // Running again would mix the new statement's reply into the pending result.
  if (FCursorState != csInactive && FCursorState != csPrepared)
    throw Exception(u"The command cannot run while its result is pending or being fetched");
  RTL_ASSERT(FConnection != nullptr, u"No connection");
  // Both flags describe the previous run and must not outlast it; ReadRowsAffected would otherwise
  // pick the wrong count.
  FCanReadParams = false;
  FIsSelectParams = false;
  TCursorState oldState = FCursorState;
  try {
    FConnection->API()->SetTimeouts(FConnection->Handle(),
                                   FConnection->AnswerTimeout(FCommandTimeout));
    {
      // The flag and the break request change together under the lock, so a break aimed at an
      // earlier run is not taken for one of this run.
      std::lock_guard<std::mutex> lock(FBreakLock);
      SetExecuting(true);
      FWaitForBreak = false;
    }
    FCursorState = csExecuting;
    try {
      if (FPrepared)
        ExecutePrepared();
      else
        ExecuteText();
    } catch (...) {
      if (FResult == nullptr) FCursorState = csInactive;
      // BreakExec holds this lock until its KILL has been sent, so this waits for a break in
      // progress before the command counts as ended.
      std::lock_guard<std::mutex> lock(FBreakLock);
      SetExecuting(false);
      throw;
    }
    // Without a result there is nothing to fetch, even if GetAffectedRows saw columns and set the
    // state to executed.
    if (FResult == nullptr) FCursorState = csInactive;
    {
      std::lock_guard<std::mutex> lock(FBreakLock);
      SetExecuting(false);
    }
    if (AfterExecute()) AfterExecute()(true);
  } catch (...) {
    if (FCursorState != csInactive) FCursorState = oldState;
    if (AfterExecute()) AfterExecute()(false);
    bool broken;
    {
      // The request is copied under the lock and acted on after its release, since the mutex is
      // not recursive and must not be held while Abort runs.
      std::lock_guard<std::mutex> lock(FBreakLock);
      broken = FWaitForBreak;
    }
    if (broken) Abort();
    throw;
  }
}

void TMySQLCommand::ExecuteText() {
  RTL_ASSERT(FConnection != nullptr && FConnection->Handle() != nullptr, u"Not connected");
  TMySQLAPI* api = FConnection->API();
  PMYSQL_CON con = FConnection->Handle();
  // With FOpenNext set nothing is sent: the reply being read belongs to a text that went out
  // earlier.
  if (!FOpenNext) {
    int result;
    // Parameters alone are not enough: if the text has no "?" there is no place for a value, and
    // the cached bytes go out as they are.
    if (GetParamCount() > 0 && NativeHasMarker()) {
      result = SendStatement(api, con);
    } else {
      if (FOnExecute) FOnExecute(TextToSend());
      const AnsiString& text = NativeBytes();
      result = api->mysql_real_query(con, text.data(), static_cast<uint32_t>(text.size()));
    }
    CheckResultFalse(result);
  }
  // The older count is kept because a routine call is followed by a statement that reads its
  // output parameters, and ReadRowsAffected then needs the count before the last.
  FPrevRowsAffected = FRowsAffected;
  FRowsAffected = GetAffectedRows();

  if (!FRequestResultSet) {
    // Every reply of the text is read off; a later statement that failed gives the error.
    if (api->DiscardReply(con, nullptr) != 0) CheckErrno();
    return;
  }
  if (FOpenNext) return;
  RTL_ASSERT(FResult == nullptr, u"A result is pending");
  // A null result means either a statement without columns or a failure; the CheckErrno that
  // follows tells the two apart.
  FResult = api->mysql_use_result(con);
  CheckErrno();
  if (FConnection->IsClient41() && api->mysql_more_results(con)) {
    // Statements without rows (the SET part of a routine call) are passed over.
    int status = 0;
    while (FResult == nullptr && status == 0) {
      // The client returns 0 when another reply is ready, -1 when there are no more and a positive
      // number on an error. For a SET followed by a CALL that yields rows, the first pass gets 0
      // and stores the CALL's result, which ends the loop.
      status = api->mysql_next_result(con);
      if (status > 0) {
        FCursorState = csInactive;
        CheckResultFalse(status);
      }
      if (status != 0) break;
      FPrevRowsAffected = FRowsAffected;
      FRowsAffected = GetAffectedRows();
      FResult = api->mysql_use_result(con);
      CheckErrno();
    }
  }
}

TMySQLAPIDirect* TMySQLCommand::DirectAPI(TMySQLAPI* api) {
  // The cast is repeated only when the API object changes. A null outcome is remembered too, so
  // other back ends do not pay for the cast at each statement.
  if (api != FAPISeen) {
    FAPISeen = api;
    FDirectAPI = dynamic_cast<TMySQLAPIDirect*>(api);
  }
  return FDirectAPI;
}

int TMySQLCommand::SendStatement(TMySQLAPI* api, PMYSQL_CON con) {
  // The own engine takes the text where it is written, in the query's packet. With a listener
  // the text is made apart first, so that whatever the listener runs cannot touch it.
  TMySQLAPIDirect* direct = DirectAPI(api);
  if (direct != nullptr && !FOnExecute) {
    WriteStatement(direct->QueryBuffer(con));
    return direct->SendQueryBuffer(con);
  }
  // Clearing normally keeps the capacity, so repeated executions reuse the same memory.
  FSendBuffer.clear();
  WriteStatement(FSendBuffer);
  if (FOnExecute) FOnExecute(UTF8ToString(FSendBuffer));
  int result = api->mysql_real_query(con, FSendBuffer.data(),
                                     static_cast<uint32_t>(FSendBuffer.size()));
  // A statement that carried a large value does not hold on to its memory.
  if (FSendBuffer.capacity() > kKeptSendCapacity) AnsiString().swap(FSendBuffer);
  return result;
}

int32_t TMySQLCommand::GetAffectedRows() {
  TMySQLAPI* api = FConnection->API();
  int64_t rows;
  bool hasColumns;
  if (FPrepared) {
    rows = api->mysql_stmt_affected_rows(FStmt);
    hasColumns = api->mysql_stmt_field_count(FStmt) != 0;
  } else {
    rows = api->mysql_affected_rows(FConnection->Handle());
    hasColumns = api->mysql_field_count(FConnection->Handle()) != 0;
  }
  // Besides returning the count this sets the cursor state, so it must run after each reply and
  // before the state is relied on.
  FCursorState = hasColumns ? csExecuted : csInactive;
  // The client's -1 is still -1 after the narrowing, which ReadRowsAffected depends on.
  return static_cast<int32_t>(rows);
}

void TMySQLCommand::ExecutePrepared() {
  TMySQLAPI* api = FConnection->API();
  CheckStmtResult(api->StmtExecuteParams(FStmt, Params(), FConnection->UseUnicode()));
  FPrevRowsAffected = FRowsAffected;
  FRowsAffected = GetAffectedRows();
  if (FRequestResultSet) {
    FResult = api->mysql_stmt_result_metadata(FStmt);
    CheckErrno();
  } else {
    // Rows nobody asked for are dropped at once; left unread they would block the next statement
    // on the session.
    api->mysql_stmt_free_result(FStmt);
  }
}

void TMySQLCommand::ReleaseResult() {
  if (FResult != nullptr) {
    PMYSQL_RES result = FResult;
    // The member is cleared before the library call, so a second release cannot free the same
    // result again.
    FResult = nullptr;
    // A prepared statement's result belongs to the statement, which frees it when it closes.
    if (FStmt == nullptr && FConnection && FConnection->API())
      FConnection->API()->mysql_free_result(result);
  }
  // A statement that is still prepared goes back to the prepared state, from which Execute may run
  // it again.
  if (FCursorState != csPrepared) FCursorState = FPrepared ? csPrepared : csInactive;
}

// The caller hands over a result opened elsewhere, and ReleaseResult will free it like one of its
// own. A null result changes the count but leaves the cursor state as it was.
void TMySQLCommand::AdoptResult(PMYSQL_RES result, int32_t rowsAffected) {
  FResult = result;
  FRowsAffected = rowsAffected;
  if (result != nullptr) FCursorState = csExecuted;
}

// Ownership passes to the caller: ReleaseResult finds no result any more and only resets the
// state.
PMYSQL_RES TMySQLCommand::TakeResult() {
  PMYSQL_RES result = FResult;
  FResult = nullptr;
  return result;
}

// --- parameters into the text ----------------------------------------------------------------

TParamDesc* TMySQLCommand::GetParamForMarker(int n) const {
  if (!FStoredProc) return n < GetParamCount() ? GetParam(n) : nullptr;
  // A routine call sends the input/output values in its SET part first, then the inputs.
  int inOut = 0;
  for (int i = 0; i < GetParamCount(); ++i)
    if (GetParam(i)->GetParamType() == 3) {
      // With parameters of types 1, 3 and 1, marker 0 is the type 3 parameter and markers 1 and 2
      // are the two of type 1, in their order.
      if (inOut == n) return GetParam(i);
      ++inOut;
    }
  // By now inOut counts all the type 3 parameters, so the rest is an index among those of type 1.
  // The loop below lowers it only at a type 1 parameter, and a marker beyond the last one gives
  // null.
  int input = n - inOut;
  for (int i = 0; i < GetParamCount(); ++i)
    if (GetParam(i)->GetParamType() == 1 && input-- == 0) return GetParam(i);
  return nullptr;
}

void TMySQLCommand::AppendLiteral(AnsiString& out, TParamDesc* param,
                                  const TLiteralMode& mode) const {
  AppendMySQLLiteral(out, param->GetDataType(), param->GetValue(), FCharset,
                     mode.BackslashEscapes, mode.CompressBlobs, param->GetNull());
}

const AnsiString& TMySQLCommand::NativeBytes() {
  // The base's text changes only with its version; the routine call kept here is forgotten
  // wherever it is set.
  if (!FNativeBytesValid || FNativeBytesVersion != NativeSQLVersion() ||
      !PostCacheOn(TPostCache::NativeText)) {
    FNativeBytes = ToBytes(TextToSend());
    // UTF-8 never has a "?" byte inside a longer character: the bytes answer for the text.
    FNativeHasMarker = FNativeBytes.find('?') != AnsiString::npos;
    FNativeBytesVersion = NativeSQLVersion();
    FNativeBytesValid = true;
  }
  return FNativeBytes;
}

bool TMySQLCommand::NativeHasMarker() {
  // Refreshes the cached bytes, and with them the flag. A true answer means only that a "?" byte
  // occurs somewhere, perhaps inside a quoted string; finding the real markers is left to
  // WriteStatement.
  NativeBytes();
  return FNativeHasMarker;
}

void TMySQLCommand::SplitAtMarkers(const AnsiString& native) {
  FCachedPieces.clear();
  TMyParser parser(native);
  parser.SkipBlanks = false;
  parser.SkipComments = true;
  parser.KeepQuotes = true;
  size_t start = 0;
  while (parser.SkipToText("?")) {
    size_t mark = static_cast<size_t>(parser.GetCurrPos()) - 1;  // 0-based index of the "?"
    FCachedPieces.push_back(native.substr(start, mark - start));
    start = mark + 1;
  }
  // The tail is added even when empty, so there is one piece more than there are markers: "a=? and
  // b=?" gives "a=", " and b=" and "". The list is therefore never empty once filled, and
  // WriteStatement can take an empty one as not yet split.
  FCachedPieces.push_back(native.substr(start));
}

void TMySQLCommand::SubstituteParams(AnsiStringBuilder& builder) {
  builder.SetLength(0);
  FSendBuffer.clear();
  WriteStatement(FSendBuffer);
  builder.Append(FSendBuffer);
}

void TMySQLCommand::WriteStatement(AnsiString& out) {
  // The same for every literal of the statement: asked once.
  const TLiteralMode mode{CompressBlob() == cbServer || CompressBlob() == cbClientServer,
                          FConnection->BackslashEscapes()};
  const AnsiString& native = NativeBytes();
  const String& charsetName = FConnection->Charset();
  // Literals need the character set name as bytes; it is converted again only when the
  // connection's name has changed.
  if (FCharsetSource != charsetName) {
    FCharsetSource = charsetName;
    FCharset = UTF8Encode(charsetName);
  }
  if (!FParamPositions.empty()) {
    if (!FStoredProc)
      RTL_ASSERT(static_cast<int>(FParamPositions.size()) == GetParamCount(),
                 u"Parameter positions and parameters differ");
    // Room for the text and a few bytes a value, made once; a longer value makes more.
    constexpr size_t kExpectedPerValue = 32;
    TStatementWriter writer(out, native.size() + kExpectedPerValue * FParamPositions.size(),
                            FCharset, mode.BackslashEscapes, mode.CompressBlobs);
    // Read once: writing a literal changes neither the positions nor the kind of statement.
    const std::string_view text(native);
    const int32_t* const positions = FParamPositions.data();
    const size_t markers = FParamPositions.size();
    const bool storedProc = FStoredProc;
    size_t from = 0;
    for (size_t i = 0; i < markers; ++i) {
      // Positions are 1-based: "a=? and b=?" has 3 and 11, so the marks are 2 and 10, and the
      // pieces copied are the first two characters and the seven between the markers.
      const size_t mark = static_cast<size_t>(positions[i]) - 1;
      // Positions must rise and stay inside the text; otherwise the unsigned difference below
      // would wrap round to a huge length.
      RTL_ASSERT(mark < text.size() && mark >= from, u"Parameter position out of the text");
      writer.Text(std::string_view(text.data() + from, mark - from));
      // Outside a routine call the markers are the parameters in order (checked above).
      TParamDesc* param = storedProc ? GetParamForMarker(static_cast<int>(i))
                                     : GetParam(static_cast<int>(i));
      if (param) writer.Literal(param->GetDataType(), param->GetValue(), param->GetNull());
      from = mark + 1;
    }
    writer.Text(text.substr(from));
    return;
  }
  if (FCachedPieces.empty()) SplitAtMarkers(native);
  int marker = 0;
  for (size_t i = 0; i < FCachedPieces.size(); ++i) {
    out += FCachedPieces[i];
    if (i + 1 == FCachedPieces.size()) break;
    TParamDesc* param = GetParamForMarker(marker);
    // A type 4 parameter has no value to send, so the marker takes the next one. With types 4 and
    // 1 the first marker gets the second parameter, and the count moves on by two.
    if (param && param->GetParamType() == 4) param = GetParamForMarker(++marker);
    if (param) AppendLiteral(out, param, mode);
    ++marker;
  }
}

// --- breaking --------------------------------------------------------------------------------

void TMySQLCommand::BreakExec() {
  // The lock is held to the end, so the command cannot finish and start another statement between
  // the test of the flag and the KILL.
  std::lock_guard<std::mutex> lock(FBreakLock);
  if (!Executing()) return;
  // Set before the KILL goes out, so that when the statement fails Execute already finds the
  // request and calls Abort.
  FWaitForBreak = true;
  // The command's own session is busy waiting for its reply and cannot carry another statement, so
  // a second one with the same settings sends the KILL. Its connect is outside the try block, so a
  // failure there reaches the caller.
  TMySQLConnection killer;
  killer.Assign(*FConnection);
  killer.Connect(u"");
  AnsiString kill = "KILL " + std::to_string(FConnection->API()->mysql_thread_id(FConnection->Handle()));
  try {
    killer.API()->mysql_real_query(killer.Handle(), kill.data(), static_cast<uint32_t>(kill.size()));
  } catch (const std::exception&) {
    // The statement may have ended meanwhile; nothing to report.
  }
}
