// Runs batches of statements through the call table against scripted server replies (OK packets,
// results with rows, error packets, local-file requests, more-results flags and a stream cut in
// the middle of a packet) while the client reads them in every way it may: to the end, stopping
// early in a result, freeing a result unread, or giving the reply up at once. A model of the
// script says how many packets each command's reply holds; after the client's exits the session
// must have read exactly those, no fewer (a reply left for the next statement) and no more (a
// wait for a reply that never comes), and be free for the next command. Once the stream is cut,
// the session must neither read nor write again, and the next command must be refused with 2013.
//
// Input: a control byte per command, then per statement a byte choosing its reply and its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/CLRClasses.h"
#include "Common/LxVio.h"
#include "fuzz/FuzzSession.h"
#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlSession.h"
#include "platform/rtl/Streams.h"

namespace {

using fuzzsession::Bytes;

[[noreturn]] void Finding() { __builtin_trap(); }

// Serves the payloads queued for the current command, numbered after the last packet the client
// wrote. A payload marked as cut goes out in part, and the stream ends there.
class TScriptVio : public TLxVio {
 public:
  TScriptVio() { TLxVio::Connect(); }

  void Queue(Bytes payload) { FPayloads.push_back(std::move(payload)); }
  // The payload at this index (counted over the whole run) is cut after its header.
  void CutAt(size_t index) { FCutAt = index; }
  bool AllServed() const { return FNextPayload == FPayloads.size() && FServed == FFramed.size(); }
  bool IsCut() const { return FIsCut; }
  size_t Queued() const { return FPayloads.size(); }
  // Reads beyond what the script holds: the client waited for a reply that never comes.
  int OverReads = 0;
  // Reads and writes tried after the stream was cut.
  int AfterCut = 0;

  int32_t GetTimeout() override { return 0; }
  void SetTimeout(int32_t) override {}
  void Close() override {}
  int32_t ReadChunk(uint8_t* buffer, int32_t offset, int32_t count) override {
    if (FIsCut) {
      ++AfterCut;
      FLastError = u"the stream was cut";
      return 0;
    }
    if (FServed >= FFramed.size()) {
      if (FCutPending) {
        // The read that finds the stream ended.
        FIsCut = true;
        FLastError = u"the stream was cut";
        return 0;
      }
      if (FNextPayload >= FPayloads.size()) {
        ++OverReads;
        FLastError = u"the script ended";
        return 0;
      }
      const size_t index = FNextPayload++;
      const Bytes& p = FPayloads[index];
      // A cut payload goes out as its header and half of it, then nothing.
      FCutPending = index == FCutAt;
      FFramed = fuzzsession::Framed(p, FSequence.Take(), FCutPending ? p.size() / 2 : p.size());
      FServed = 0;
    }
    size_t n = std::min(FFramed.size() - FServed, static_cast<size_t>(count));
    std::copy_n(FFramed.begin() + static_cast<ptrdiff_t>(FServed), n, buffer + offset);
    FServed += n;
    return static_cast<int32_t>(n);
  }
  int32_t WriteChunk(const uint8_t* buffer, int32_t offset, int32_t count) override {
    if (FIsCut) ++AfterCut;
    FSequence.Written(buffer, offset, count);
    return count;
  }

 protected:
  void PauseAfterFailure() override {}

 private:
  std::vector<Bytes> FPayloads;
  size_t FNextPayload = 0;
  size_t FCutAt = SIZE_MAX;
  bool FCutPending = false;
  bool FIsCut = false;
  Bytes FFramed;
  size_t FServed = 0;
  fuzzsession::TClientSequence FSequence;
};

// --- the server's packets --------------------------------------------------------------------------

constexpr uint16_t kAutocommit = 0x2;
constexpr uint16_t kMoreResults = 0x8;
constexpr int kServerError = 1064;

Bytes Ok(bool more) {
  const uint16_t status = kAutocommit | (more ? kMoreResults : 0);
  return {0, 0, 0, static_cast<uint8_t>(status), static_cast<uint8_t>(status >> 8), 0, 0};
}

Bytes Eof(bool more) {
  const uint16_t status = kAutocommit | (more ? kMoreResults : 0);
  return {0xFE, 0, 0, static_cast<uint8_t>(status), static_cast<uint8_t>(status >> 8)};
}

Bytes Error() {
  Bytes e{0xFF, static_cast<uint8_t>(kServerError), static_cast<uint8_t>(kServerError >> 8), '#'};
  for (char c : std::string("42000scripted")) e.push_back(static_cast<uint8_t>(c));
  return e;
}

Bytes Column() {
  Bytes c;
  for (const char* part : {"def", "db", "t", "t", "c", "c"}) {
    c.push_back(static_cast<uint8_t>(std::char_traits<char>::length(part)));
    for (const char* p = part; *p; ++p) c.push_back(static_cast<uint8_t>(*p));
  }
  // Character set 33, length 10, VAR_STRING, no flags, no decimals.
  c.insert(c.end(), {0x0C, 33, 0, 10, 0, 0, 0, 253, 0, 0, 0, 0, 0});
  return c;
}

Bytes Row(size_t columns, uint8_t seed) {
  Bytes r;
  for (size_t i = 0; i < columns; ++i) {
    const uint8_t n = static_cast<uint8_t>(seed % 4);
    r.push_back(n);
    r.insert(r.end(), n, static_cast<uint8_t>('a' + i));
  }
  return r;
}

// --- the model -------------------------------------------------------------------------------------

enum class TKind { Ok, Result, Error, RowError, LocalFile, OtherFile };

struct TStatement {
  TKind Kind = TKind::Ok;
  int Rows = 0;
};

// A byte of input, or 0 past its end.
struct TInput {
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
  uint8_t Next() { return At < Size ? Data[At++] : 0; }
  bool Done() const { return At >= Size; }
};

// Queues the packets of a batch's replies; the batch ends at its first error. Returns the
// statements the server answers.
std::vector<TStatement> Script(TScriptVio& vio, const std::vector<TStatement>& batch) {
  std::vector<TStatement> answered;
  for (size_t i = 0; i < batch.size(); ++i) {
    const TStatement& s = batch[i];
    const bool more = i + 1 < batch.size();
    answered.push_back(s);
    switch (s.Kind) {
      case TKind::Ok:
        vio.Queue(Ok(more));
        break;
      case TKind::Error:
        vio.Queue(Error());
        return answered;
      case TKind::LocalFile:
      case TKind::OtherFile: {
        // The client sends the end of the upload (the file is missing or refused), then the
        // statement's own reply follows.
        Bytes request{0xFB};
        const std::string name = s.Kind == TKind::LocalFile ? "/nonexistent/reply.csv" : "/etc/x";
        request.insert(request.end(), name.begin(), name.end());
        vio.Queue(request);
        vio.Queue(Ok(more));
        break;
      }
      case TKind::Result:
      case TKind::RowError: {
        const size_t columns = 1 + static_cast<size_t>(s.Rows % 3);
        vio.Queue({static_cast<uint8_t>(columns)});
        for (size_t c = 0; c < columns; ++c) vio.Queue(Column());
        vio.Queue(Eof(more));
        for (int r = 0; r < s.Rows; ++r) vio.Queue(Row(columns, static_cast<uint8_t>(r)));
        if (s.Kind == TKind::RowError) {
          vio.Queue(Error());
          return answered;
        }
        vio.Queue(Eof(more));
        break;
      }
    }
  }
  return answered;
}

// How the client reads a command's reply.
enum class TClient { ReadAll, StopEarlyAndGiveUp, FreeThenGiveUp, GiveUpAtOnce };

struct TOutcome {
  int Results = 0;  // results claimed
  int Rows = 0;     // rows read
};

void ReadReply(TMySQLAPIDirect& api, PMYSQL_CON con, TClient client, int stopAfter,
               TOutcome& out) {
  const std::string sql = "LOAD DATA LOCAL INFILE '/nonexistent/reply.csv' INTO TABLE t; SELECT 1";
  if (api.mysql_real_query(con, sql.data(), static_cast<uint32_t>(sql.size())) != 0) return;
  if (client == TClient::GiveUpAtOnce) {
    api.DiscardReply(con, nullptr);
    return;
  }
  for (;;) {
    PMYSQL_RES result = api.mysql_use_result(con);
    if (result != nullptr) {
      ++out.Results;
      int read = 0;
      bool stopped = false;
      while (api.mysql_fetch_row(result) != nullptr) {
        ++out.Rows;
        if (client != TClient::ReadAll && ++read >= stopAfter) {
          stopped = true;
          break;
        }
      }
      if (stopped && client == TClient::StopEarlyAndGiveUp) {
        api.DiscardReply(con, result);
        return;
      }
      api.mysql_free_result(result);
      if (stopped) {
        api.DiscardReply(con, nullptr);
        return;
      }
    }
    if (api.mysql_errno(con) != 0) return;
    if (!api.mysql_more_results(con)) return;
    if (api.mysql_next_result(con) != 0) return;
  }
}

// Reads the reply as the client chose; a file error of an upload ends it as a failure does.
TOutcome Run(TMySQLAPIDirect& api, PMYSQL_CON con, TClient client, int stopAfter) {
  TOutcome out;
  try {
    ReadReply(api, con, client, stopAfter, out);
  } catch (const EFOpenError&) {
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInput in{data, size};
  TMySQLAPIDirect& api = MySQLAPIDirect();
  PMYSQL_CON con = api.mysql_init(nullptr);
  TMySqlSession* session = SessionOfHandle(con);
  auto owned = std::make_unique<TScriptVio>();
  TScriptVio& vio = *owned;
  vio.Queue(fuzzsession::Greeting(true));
  vio.Queue({0, 0, 0, 2, 0, 0, 0});
  session->Net().SetVio(std::move(owned));
  session->SetProtocol(mpMemory);
  session->Connect("fuzz", "user", "", "db", 3306, "", 0);

  for (int command = 0; command < 8 && !in.Done(); ++command) {
    const uint8_t control = in.Next();
    std::vector<TStatement> batch(1 + control % 4);
    for (TStatement& s : batch) {
      const uint8_t b = in.Next();
      s.Kind = static_cast<TKind>(b % 6);
      s.Rows = b / 6 % 6;
    }
    const size_t first = vio.Queued();
    const std::vector<TStatement> answered = Script(vio, batch);
    const size_t packets = vio.Queued() - first;
    const bool cut = (control & 0x80) != 0;
    if (cut) vio.CutAt(first + in.Next() % packets);
    const auto client = static_cast<TClient>(control / 4 % 4);
    const int stopAfter = 1 + control / 16 % 4;

    const TOutcome out = Run(api, con, client, stopAfter);

    if (vio.OverReads != 0) Finding();  // waited for a reply the script never held
    if (vio.IsCut()) {
      // A cut stream is never read or written again, and the next command is refused at once.
      const std::string next = "SELECT 2";
      if (api.mysql_real_query(con, next.data(), static_cast<uint32_t>(next.size())) !=
          CR_LOST_CONNECTION)
        Finding();
      if (vio.AfterCut != 0) Finding();
      break;
    }
    // Every packet of the reply was read, and the session is free for the next command.
    if (!vio.AllServed()) Finding();
    if (session->ResultState() != TMySqlSession::ResultIdle) Finding();
    if (api.mysql_more_results(con)) Finding();
    // Read to the end, the client saw every result the server sent before the batch ended.
    if (client == TClient::ReadAll) {
      int results = 0, rows = 0;
      bool fileFailed = false;
      for (const TStatement& s : answered) {
        if (s.Kind == TKind::LocalFile || s.Kind == TKind::OtherFile) {
          fileFailed = true;
          break;
        }
        if (s.Kind == TKind::Result || s.Kind == TKind::RowError) {
          ++results;
          rows += s.Rows;
        }
      }
      if (!fileFailed && (out.Results != results || out.Rows != rows)) Finding();
    }
  }
  api.mysql_close(con);
  return 0;
}
