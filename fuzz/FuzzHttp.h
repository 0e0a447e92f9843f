// An HTTP client whose connections read a server's stream from memory and accept every write, for
// the targets that feed replies to the HTTP client and to the tunnel above it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/LxHttp.h"
#include "Common/LxVioTcp.h"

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

}  // namespace fuzzhttp
