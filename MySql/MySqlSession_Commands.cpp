// Commands after the login and the replies to them: OK packets, result headers with their column
// definitions, discarding unread rows, and closing.
#include <exception>
#include <utility>

#include "MySql/MySqlErrors.h"
#include "MySql/MySqlResultSet.h"
#include "MySql/MySqlResultSet_Rows.h"
#include "MySql/MySqlSession.h"
#include "MySql/MySqlSession_Handshake.h"
#include "MySql/MySqlSession_Replies.h"

using namespace mysqlhandshake;
using namespace mysqlreplies;

namespace {

// Column definitions are read as text rows of this many values.
constexpr int32_t kColumnValues41 = 7;
constexpr int32_t kColumnValues40 = 5;
// Unread rows are discarded in pieces of this size, so a big row is never held whole.
constexpr int32_t kSkipPiece = 65536;
// The room the query buffer keeps from one query to the next.
constexpr size_t kKeptQueryCapacity = 1 << 20;

}  // namespace

void TMySqlSession::BeginCommand() {
  // A cut stream would answer with the rest of some earlier reply: the session is lost.
  if (FNet->Cut())
    throw EMySqlException::CreateMsg(CR_LOST_CONNECTION, u"The last reply was cut off");
  // A reply still owed would be read as this command's.
  if (FResultState != ResultIdle || MoreResultsOwed())
    throw EMySqlException(CR_COMMANDS_OUT_OF_SYNC);
  FInfo.clear();
  FAffectedRows = 0;
  // A file named by an earlier query is not the next command's to give.
  FLocalFiles.clear();
  FLocalFilesInPacket = false;
}

void TMySqlSession::StartCommand(uint8_t code) {
  BeginCommand();
  FNet->NewCommand();
  FNet->WriteByte(code);
}

void TMySqlSession::Command(uint8_t code, const uint8_t* data, int32_t length, bool skipReply) {
  if (FNet->Vio() == nullptr) return;
  FNet->Vio()->SetTimeout(FCommandTimeout);
  StartCommand(code);
  if (code == ComQuery) NoteLocalFiles(data, length);
  if (data != nullptr) FNet->WriteLarge(data, 0, length);
  FNet->Send();
  if (!skipReply) FNet->Receive();
}

void TMySqlSession::Query(const AnsiString& sql) {
  Command(ComQuery, reinterpret_cast<const uint8_t*>(sql.data()), static_cast<int32_t>(sql.size()),
          true);
  ReadResult();
}

AnsiString& TMySqlSession::QueryPacket() {
  // A later reply of the last query may still ask for a file it named: the names are read before
  // its text goes. Once its replies are all in, no reply is left to ask.
  if (FLocalFilesInPacket) {
    if (FResultState != ResultIdle || (FServerStatus & kServerMoreResultsExists) != 0)
      NoteLocalFilesOfPacket();
    FLocalFilesInPacket = false;
  }
  // A statement that carried a large value does not hold on to its memory.
  if (FQueryPacket.capacity() > kKeptQueryCapacity) AnsiString().swap(FQueryPacket);
  FQueryPacket.assign(QueryTextStart, '\0');  // the header's room, written when it is sent
  FQueryPacket[QueryTextStart - 1] = static_cast<char>(ComQuery);
  return FQueryPacket;
}

void TMySqlSession::SendQueryPacket() {
  RTL_ASSERT(FQueryPacket.size() >= QueryTextStart, u"SendQueryPacket without QueryPacket");
  if (FNet->Vio() == nullptr) return;
  FNet->Vio()->SetTimeout(FCommandTimeout);
  BeginCommand();
  FLocalFilesInPacket = true;
  FNet->SendCommandPacket(reinterpret_cast<uint8_t*>(FQueryPacket.data()),
                          static_cast<int32_t>(FQueryPacket.size()));
}

void TMySqlSession::SelectDb(const AnsiString& name) {
  Command(ComInitDb, reinterpret_cast<const uint8_t*>(name.data()),
          static_cast<int32_t>(name.size()), false);
  FDatabase = name;
}

void TMySqlSession::Ping() { Command(ComPing, nullptr, 0, false); }

// --- replies -------------------------------------------------------------------------------------

void TMySqlSession::ReadResult() {
  if (FNet->Vio() == nullptr) throw EMySqlException(CR_LOST_CONNECTION);
  FServerStatus = kServerStatusAutocommit;
  FFieldCount = 0;
  // Columns of an earlier result nobody claimed are not this reply's.
  FPendingColumns.clear();
  FNet->Receive();
  for (;;) {
    const uint8_t* payload = FNet->Buffer();
    const size_t length = static_cast<size_t>(FNet->Length());
    switch (ClassifyReply(payload, length)) {
      case TReplyKind::Ok:
        ReadOkPacket();
        return;
      case TReplyKind::ResultHeader:
        ReadResultHeader();
        return;
      case TReplyKind::LocalFile: {
        std::exception_ptr failure = UploadLocalFile(DecodeLocalFileRequest(payload, length));
        if (failure) {
          // The reply to the upload is read: what an OK packet says is kept. The file error ends
          // the command, so the batch's further replies are read off before it is raised; a
          // server error among them is the later statement's and gives way to it.
          if (FNet->Length() > 0 && FNet->Buffer()[0] == 0) ReadOkPacket();
          try {
            DiscardFurtherResults();
          } catch (const EMySqlException&) {
          }
          std::rethrow_exception(failure);
        }
        break;  // the reply to the upload is read like the first
      }
    }
  }
}

void TMySqlSession::ReadOkPacket() {
  const bool v41 = SpeaksProtocol41();
  TOkPacket ok = DecodeOkPacket(FNet->Buffer(), static_cast<size_t>(FNet->Length()),
                                v41 || (FServerCapabilities & kClientTransactions) != 0, v41);
  FAffectedRows = static_cast<int64_t>(ok.AffectedRows);
  FInsertId = ok.InsertId;
  if (ok.HasStatus) FServerStatus = ok.ServerStatus;
  if (ok.HasWarnings) FWarningCount = ok.WarningCount;
  FInfo = std::move(ok.Info);
}

void TMySqlSession::ReadResultHeader() {
  TResultHeader header = DecodeResultHeader(FNet->Buffer(), static_cast<size_t>(FNet->Length()));
  if (!(FServerStatus & kServerStatusAutocommit)) FServerStatus |= kServerStatusInTrans;
  FExtra = header.Extra;
  TMySqlResultSet definitions(this, nullptr,
                              SpeaksProtocol41() ? kColumnValues41 : kColumnValues40, {});
  definitions.StoreRows();
  TMySqlFieldInfos columns;
  definitions.ConvertColumns(header.FieldCount, columns);
  FPendingColumns = std::move(columns);
  FFieldCount = header.FieldCount;
  FResultState = ResultPending;
  FWarningCount = 0;
}

void TMySqlSession::FlushResult() {
  if (FResultState == ResultIdle) return;
  // Idle afterwards whatever happens: a failed read leaves nothing that could still be read. A
  // result nobody claimed goes with its columns.
  FPendingColumns.clear();
  struct IdleAtEnd {
    uint8_t& state;
    ~IdleAtEnd() { state = ResultIdle; }
  } idle{FResultState};
  if (FNet->Vio() == nullptr || FNet->Cut()) return;
  TBytes scratch;
  bool continues = false;  // the packet continues a row of 16 MB or more
  for (;;) {
    int32_t n = 0;
    try {
      n = FNet->SkipPacket(scratch, kSkipPiece, !continues);
    } catch (const EMySqlException& e) {
      if (e.EndsReply()) EndReplyAtError();
      throw;
    }
    if (!continues && mysqlrows::IsEofPacket(scratch.data(), static_cast<size_t>(n))) {
      mysqlrows::TEofInfo eof = mysqlrows::DecodeEofPacket(scratch.data(), static_cast<size_t>(n));
      if (eof.HasStatus) {
        FWarningCount = eof.WarningCount;
        FServerStatus = eof.ServerStatus;
      }
      return;
    }
    continues = n == TMySqlNet::MaxPacketSize;
  }
}

void TMySqlSession::EndReplyAtError() {
  FServerStatus = static_cast<uint16_t>(FServerStatus & ~kServerMoreResultsExists);
  FResultState = ResultIdle;
}

bool TMySqlSession::MoreResultsOwed() const {
  return (FServerStatus & kServerMoreResultsExists) != 0 && !FNet->Cut() && FNet->Vio() != nullptr;
}

void TMySqlSession::DiscardFurtherResults() {
  while (FResultState == ResultIdle && MoreResultsOwed()) {
    ReadResult();
    FPendingColumns.clear();
    FFieldCount = 0;
    FlushResult();  // the rows of a further result, when one came
  }
}

void TMySqlSession::DiscardReply() {
  FlushResult();
  DiscardFurtherResults();
}

void TMySqlSession::Close() {
  if (FClosed) return;
  FClosed = true;
  // Whatever the reply still owed goes with the session; a cut stream takes no quit.
  EndReplyAtError();
  if (FNet->Cut()) {
    FNet->Close();
    return;
  }
  try {
    Command(ComQuit, nullptr, 0, true);
  } catch (...) {
    FNet->Close();
    throw;
  }
  FNet->Close();
}
