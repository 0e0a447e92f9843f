// The rows a server sends for SHOW INDEX, as the table component turns them into index
// definitions and the metadata provider into its index and index-column lists. A logged-in
// connection component talks to an in-memory server through an IO handler: every statement is
// answered with an OK packet, except SHOW INDEX, which is answered with the input's rows.
//
// Input: a control byte, then the rows.
//   bit 0     the 4.1 protocol (else the 4.0 form of greeting and column definitions)
//   bit 1     raw rows: each row is a 2-byte length and its payload, sent as they are
//   bits 2-4  leave out the Key_name, Non_unique or Column_name column
//   bit 5     Non_unique is a BIGINT column (else text)
//   bit 6     text rows keep the number of fields they have (else padded or cut to the columns)
// Text rows are lines split at tabs, "\N" standing for NULL. Any error but the library's own
// (an Exception) escaping, or index definitions with a repeated name, is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/LxVio.h"
#include "fuzz/FuzzSession.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyClasses_Connection.h"
#include "MySql/MyClasses_MetaData.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

namespace {

using fuzzsession::Bytes;

void AppendLengthCoded(Bytes& out, size_t n) {
  if (n < 251) {
    out.push_back(static_cast<uint8_t>(n));
  } else if (n < 0x10000) {
    out.insert(out.end(), {0xFC, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
  } else {
    out.insert(out.end(), {0xFD, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(n >> 16)});
  }
}

void AppendText(Bytes& out, std::string_view text) {
  AppendLengthCoded(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

struct TColumn {
  std::string Name;
  uint8_t Type;
};

Bytes ColumnDefinition(const TColumn& column, bool v41) {
  Bytes out;
  const uint8_t length[4] = {64, 0, 0, 0};
  if (v41) {
    for (std::string_view part : {"def", "db", "t", "t"}) AppendText(out, part);
    AppendText(out, column.Name);
    AppendText(out, column.Name);
    out.insert(out.end(), {0x0C, 33, 0});
    out.insert(out.end(), length, length + 4);
    out.insert(out.end(), {column.Type, 0, 0, 0, 0, 0});
  } else {
    AppendText(out, "t");
    AppendText(out, column.Name);
    out.push_back(3);
    out.insert(out.end(), length, length + 3);
    out.insert(out.end(), {1, column.Type, 3, 0, 0, 0});  // LONG_FLAG: two flag bytes, decimals
  }
  return out;
}

Bytes Eof(bool v41) { return v41 ? Bytes{0xFE, 0, 0, 2, 0} : Bytes{0xFE}; }
Bytes Ok() { return {0, 0, 0, 2, 0, 0, 0}; }

// The server's reply to SHOW INDEX, built from the input.
std::vector<Bytes> ShowIndexReply(const uint8_t* data, size_t size) {
  const uint8_t control = data[0];
  const bool v41 = control & 1;
  std::vector<TColumn> columns{{"Table", 253}};
  if (!(control & 8)) columns.push_back({"Non_unique", static_cast<uint8_t>(control & 32 ? 8 : 253)});
  if (!(control & 4)) columns.push_back({"Key_name", 253});
  columns.push_back({"Seq_in_index", 253});
  if (!(control & 16)) columns.push_back({"Column_name", 253});
  for (const char* name : {"Collation", "Cardinality", "Sub_part", "Packed", "Null", "Index_type"})
    columns.push_back({name, 253});

  std::vector<Bytes> reply;
  reply.push_back({static_cast<uint8_t>(columns.size())});
  for (const TColumn& column : columns) reply.push_back(ColumnDefinition(column, v41));
  reply.push_back(Eof(v41));
  if (control & 2) {
    for (size_t i = 1; i + 2 <= size;) {
      size_t n = data[i] | (data[i + 1] << 8);
      i += 2;
      n = std::min(n, size - i);
      reply.emplace_back(data + i, data + i + n);
      i += n;
    }
  } else {
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!rest.empty()) {
      const size_t end = std::min(rest.find('\n'), rest.size());
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      std::vector<std::optional<std::string_view>> fields;
      for (;;) {
        const size_t tab = line.find('\t');
        std::string_view field = line.substr(0, tab);
        fields.push_back(field == "\\N" ? std::nullopt : std::optional(field));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
      }
      if (!(control & 64)) fields.resize(columns.size());
      Bytes row;
      for (const auto& field : fields) {
        if (field)
          AppendText(row, *field);
        else
          row.push_back(0xFB);
      }
      reply.push_back(std::move(row));
    }
  }
  reply.push_back(Eof(v41));
  return reply;
}

// An in-memory server behind the connection's IO handler. It reads the client's packets for
// their sequence numbers and commands and queues the framed answer to each.
class TScriptedServer : public TLxIOHandler {
 public:
  TScriptedServer(bool v41, std::vector<Bytes> showIndexReply)
      : TLxIOHandler(nullptr), FV41(v41), FShowIndexReply(std::move(showIndexReply)) {}

  TLxConnectionHandle Connect(const AnsiString&, int32_t, const AnsiString&, const AnsiString&,
                              const AnsiString&) override {
    FIncoming.clear();
    FHeader.clear();
    FPacket.clear();
    FLoggedIn = false;
    Queue(0, {fuzzsession::Greeting(FV41)});
    return 1;
  }
  void Disconnect(TLxConnectionHandle) override {}
  int32_t Read(TLxConnectionHandle, uint8_t* buffer, int32_t offset, int32_t count) override {
    const size_t n = std::min(FIncoming.size(), static_cast<size_t>(std::max(count, 0)));
    std::copy_n(FIncoming.begin(), n, buffer + offset);
    FIncoming.erase(FIncoming.begin(), FIncoming.begin() + static_cast<ptrdiff_t>(n));
    return static_cast<int32_t>(n);
  }
  int32_t Write(TLxConnectionHandle, const uint8_t* buffer, int32_t offset, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t byte = buffer[offset + i];
      if (FHeader.size() < 4) {
        FHeader.push_back(byte);
      } else {
        FPacket.push_back(byte);
      }
      if (FHeader.size() == 4 && FPacket.size() == PacketLength()) Answer();
    }
    return count;
  }
  bool WaitForData(TLxConnectionHandle, int32_t) override { return !FIncoming.empty(); }
  int32_t GetTimeout(TLxConnectionHandle) override { return 0; }
  void SetTimeout(TLxConnectionHandle, int32_t) override {}

 private:
  size_t PacketLength() const { return FHeader[0] | (FHeader[1] << 8) | (FHeader[2] << 16); }

  void Answer() {
    const uint8_t next = static_cast<uint8_t>(FHeader[3] + 1);
    const Bytes packet = std::move(FPacket);
    FHeader.clear();
    FPacket.clear();
    if (!FLoggedIn) {
      FLoggedIn = true;
      Queue(next, {Ok()});
      return;
    }
    if (packet.empty() || packet[0] == 1) return;  // the client quits
    const std::string_view text(reinterpret_cast<const char*>(packet.data()) + 1, packet.size() - 1);
    if (packet[0] == 3 && text.starts_with("SHOW INDEX"))
      Queue(next, FShowIndexReply);
    else
      Queue(next, {Ok()});
  }

  void Queue(uint8_t sequence, const std::vector<Bytes>& payloads) {
    for (const Bytes& p : payloads) {
      const size_t n = std::min<size_t>(p.size(), 0xFFFFFE);
      FIncoming.insert(FIncoming.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                         static_cast<uint8_t>(n >> 16), sequence++});
      FIncoming.insert(FIncoming.end(), p.begin(), p.begin() + static_cast<ptrdiff_t>(n));
    }
  }

  bool FV41;
  std::vector<Bytes> FShowIndexReply;
  std::deque<uint8_t> FIncoming;
  Bytes FHeader, FPacket;
  bool FLoggedIn = false;
};

void ReadMetaData(TMyConnection& conn, const char16_t* kind) {
  auto* connection = dynamic_cast<TMySQLConnection*>(conn.IConnection());
  if (!connection) return;
  TMySQLMetaData meta;
  TStringList restrictions;
  restrictions.Add(u"TABLE_NAME=t");
  try {
    TData* data = meta.GetMetaDataFor(connection, nullptr, kind, &restrictions);
    if (!data) return;
    uint8_t* buffer = data->AllocRecBuf();
    data->SetToBegin();
    for (int rows = 0; rows < 100000; ++rows) {
      data->GetNextRecord(buffer);
      if (data->GetEOF()) break;
      for (int f = 1; f <= data->FieldCount(); ++f) (void)data->GetFieldAsVariant(f, buffer);
    }
    data->FreeRecBuf(buffer);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TScriptedServer server(data[0] & 1, ShowIndexReply(data, size));
  TMyConnection conn(nullptr);
  conn.SetIOHandler(&server);
  conn.SetServer(u"fuzz");
  conn.SetUsername(u"tester");
  conn.SetLoginPrompt(false);
  try {
    conn.Open();
  } catch (const Exception&) {
    return 0;
  }

  TMyTable table(nullptr);
  table.SetConnection(&conn);
  table.SetTableName(u"t");
  try {
    TIndexDefs* defs = table.IndexDefs();
    for (int i = 0; i < defs->Count(); ++i)
      if (defs->IndexOf(defs->Items(i)->Name()) != i) __builtin_trap();
  } catch (const Exception&) {
  }
  ReadMetaData(conn, u"indexes");
  ReadMetaData(conn, u"indexcolumns");
  try {
    conn.Close();
  } catch (const Exception&) {
  }
  return 0;
}
