// Feeds arbitrary replies of the tunnel script to the HTTP tunnel: the test reply that gives the
// tunnel's number and keep-alive period, then the replies to reads, writes and the close, each
// checked for its "OK:" flag and read as the MySQL stream. The connect request itself is answered
// "OK:" at once, so every attempt reaches the test reply. Anything but the HTTP and socket errors
// is a finding, and so is a read or write that reports more than it was given.
//
// Input: a control byte (receive size, read sizes), then replies, each as a 2-byte length and its
// bytes (a whole HTTP response).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/LxVioHttp.h"
#include "fuzz/FuzzHttp.h"
#include "platform/net/Sockets.h"

namespace {

class TMemoryTunnel : public TLxVioHttp {
 public:
  TMemoryTunnel(const THttpOptions& options, std::deque<std::vector<uint8_t>> replies,
                int32_t chunkLimit)
      : TLxVioHttp(options, 3306, "db"), FReplies(std::move(replies)), FChunkLimit(chunkLimit) {}
  ~TMemoryTunnel() override { Close(); }

 protected:
  std::unique_ptr<TLxHttp> NewRequest(const AnsiString& url) const override {
    auto stream = std::make_shared<fuzzhttp::TStream>();
    stream->ChunkLimit = FChunkLimit;
    if (url.find("?a=c&") != AnsiString::npos) {
      // The connect request runs on its own thread: its answer is fixed, so the order of the
      // others does not depend on the threads.
      const char ok[] = "HTTP/1.0 200 OK\r\n\r\nOK:";
      stream->Bytes.assign(ok, ok + sizeof ok - 1);
    } else {
      std::lock_guard<std::mutex> guard(FMutex);
      if (!FReplies.empty()) {
        stream->Bytes = std::move(FReplies.front());
        FReplies.pop_front();
      }
    }
    return std::make_unique<fuzzhttp::TStreamHttp>(url, stream);
  }

 private:
  mutable std::mutex FMutex;
  mutable std::deque<std::vector<uint8_t>> FReplies;
  int32_t FChunkLimit;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  std::deque<std::vector<uint8_t>> replies;
  for (size_t i = 1; i + 2 <= size && replies.size() < 32;) {
    size_t n = data[i] | (data[i + 1] << 8);
    i += 2;
    n = std::min(n, size - i);
    replies.emplace_back(data + i, data + i + n);
    i += n;
  }
  THttpOptions options;
  options.SetUrl(u"http://fuzz.invalid/tunnel/");
  TMemoryTunnel tunnel(options, std::move(replies), 1 + (control & 0x0F) * 61);
  try {
    tunnel.Connect();
  } catch (const HttpException&) {
    return 0;
  } catch (const SocketException&) {
    return 0;
  }
  std::vector<uint8_t> buffer(64 + (control >> 4) * 97);
  const uint8_t packet[] = {1, 0, 0, 0, 14};
  for (int round = 0; round < 8; ++round) {
    const int32_t want = static_cast<int32_t>(buffer.size()) >> (round & 3);
    const int32_t n = tunnel.ReadChunk(buffer.data(), 0, want);
    if (n < 0 || n > want) std::abort();
    if (round % 3 == 2) {
      const int32_t sent = tunnel.WriteChunk(packet, 0, sizeof packet);
      if (sent < 0 || sent > static_cast<int32_t>(sizeof packet)) std::abort();
    }
    if (tunnel.Closed()) break;
  }
  tunnel.Close();
  return 0;
}
