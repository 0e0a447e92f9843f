// An HTTP client whose connections read a server's stream from memory and accept every write, for
// the targets that feed replies to the HTTP client and to the tunnel above it, and a tunnel whose
// requests get the replies of a list in turn.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/LxHttp.h"
#include "Common/LxVioHttp.h"
#include "Common/LxVioTcp.h"
#include "platform/net/Sockets.h"

namespace fuzzhttp {

// The server's stream, shared by every connection of one request (a redirect goes on reading it).
struct TStream {
  std::vector<uint8_t> Bytes;
  size_t Position = 0;
  int32_t ChunkLimit = 1;
};

class TStreamVio : public TLxVioTcp {
 public:
  explicit TStreamVio(std::shared_ptr<TStream> stream)
      : TLxVioTcp("fuzz", 80), FStream(std::move(stream)) {}
  void Connect() override { TLxVio::Connect(); }
  void Close() override {}
  int32_t ReadChunk(uint8_t* buffer, int32_t offset, int32_t count) override {
    FLastError.clear();
    size_t n =
        std::min<size_t>({static_cast<size_t>(count), FStream->Bytes.size() - FStream->Position,
                          static_cast<size_t>(FStream->ChunkLimit)});
    std::copy_n(FStream->Bytes.data() + FStream->Position, n, buffer + offset);
    FStream->Position += n;
    return static_cast<int32_t>(n);
  }
  int32_t WriteChunk(const uint8_t*, int32_t, int32_t count) override { return count; }
  // The TCP transport's own Write refuses without a socket; the request goes to memory.
  int32_t Write(const uint8_t* buffer, int32_t offset, int32_t count) override {
    return TLxVio::Write(buffer, offset, count);
  }
  bool WaitForData(int32_t) override { return FStream->Position < FStream->Bytes.size(); }

 private:
  std::shared_ptr<TStream> FStream;
};

class TStreamHttp : public TLxHttp {
 public:
  TStreamHttp(const AnsiString& url, std::shared_ptr<TStream> stream)
      : TLxHttp(url), FStream(std::move(stream)) {}

 protected:
  std::unique_ptr<TLxVioTcp> CreateConnection(const AnsiString&, int32_t) override {
    return std::make_unique<TStreamVio>(FStream);
  }

 private:
  std::shared_ptr<TStream> FStream;
};

// The tunnel's requests take the replies in turn; a request past the last reply reads nothing.
// The connect request itself is answered "OK:" at once, so every attempt reaches the test reply.
class TMemoryTunnel : public TLxVioHttp {
 public:
  TMemoryTunnel(const THttpOptions& options, std::deque<std::vector<uint8_t>> replies,
                int32_t chunkLimit)
      : TLxVioHttp(options, 3306, "db"), FReplies(std::move(replies)), FChunkLimit(chunkLimit) {}
  ~TMemoryTunnel() override { Close(); }

 protected:
  std::unique_ptr<TLxHttp> NewRequest(const AnsiString& url) const override {
    auto stream = std::make_shared<TStream>();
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
    return std::make_unique<TStreamHttp>(url, stream);
  }

 private:
  mutable std::mutex FMutex;
  mutable std::deque<std::vector<uint8_t>> FReplies;
  int32_t FChunkLimit;
};

// Replies as the fuzz input gives them: each a 2-byte little-endian length and its bytes.
inline std::deque<std::vector<uint8_t>> SplitReplies(const uint8_t* data, size_t size,
                                                     size_t most) {
  std::deque<std::vector<uint8_t>> replies;
  for (size_t i = 0; i + 2 <= size && replies.size() < most;) {
    size_t n = data[i] | (data[i + 1] << 8);
    i += 2;
    n = std::min(n, size - i);
    replies.emplace_back(data + i, data + i + n);
    i += n;
  }
  return replies;
}

// Opens the tunnel; false when the replies refuse it, as a server may (not a finding).
template <class Tunnel>
bool Connects(Tunnel& tunnel) {
  try {
    tunnel.Connect();
    return true;
  } catch (const HttpException&) {
    return false;
  } catch (const SocketException&) {
    return false;
  }
}

}  // namespace fuzzhttp
