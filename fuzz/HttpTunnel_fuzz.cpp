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
#include <vector>

#include "fuzz/FuzzHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = data[0];
  THttpOptions options;
  options.SetUrl(u"http://fuzz.invalid/tunnel/");
  fuzzhttp::TMemoryTunnel tunnel(options, fuzzhttp::SplitReplies(data + 1, size - 1, 32),
                                1 + (control & 0x0F) * 61);
  if (!fuzzhttp::Connects(tunnel)) return 0;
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
