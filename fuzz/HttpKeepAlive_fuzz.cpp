// Feeds arbitrary replies of the tunnel script to the HTTP tunnel's keep-alive, between reads and
// writes: the test reply (the tunnel's number and keep-alive period), then the replies to the
// keep-alive requests the loop's timer sends and to the reads and writes around them. The timer
// ticks when the input says, through a loop of the target's own.
//
// Whatever the replies: nothing escapes a tick; a keep-alive that went through leaves its timer
// running, one that failed stops it; a failed keep-alive is reported by the next read or write
// that would send a request, which sends nothing and gives no bytes; a closed tunnel runs no timer; no read or write reports
// more than it was given.
//
// Input: a control byte (bits 0-3 the receive size, bits 4-7 the read size), two plan bytes (a
// step per 2 bits, low bits first: 0 and 1 a tick of the timer, 2 a read, 3 a write), then
// replies, each as a 2-byte little-endian length and its bytes (a whole HTTP response).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "fuzz/FuzzHttp.h"
#include "platform/rtl/ExceptionHook.h"
#include "platform/rtl/LoopTimers.h"

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "keep-alive: %s\n", what);
  std::abort();
}

// A message loop's timers that tick only when told.
class TFuzzLoop : public TLoopTimerService {
 public:
  uintptr_t Start(uint32_t, std::function<void()> tick) override {
    FTimers[++FLast] = std::move(tick);
    return FLast;
  }
  void Stop(uintptr_t timer) override { FTimers.erase(timer); }
  // Ticks every running timer once; a tick may stop its own timer, so each runs from a copy.
  void TickAll() {
    std::vector<std::function<void()>> ticks;
    for (auto& entry : FTimers) ticks.push_back(entry.second);
    for (auto& tick : ticks) tick();
  }

 private:
  std::map<uintptr_t, std::function<void()>> FTimers;
  uintptr_t FLast = 0;
};

bool Ticking(const TLxVioHttp& tunnel) {
  return tunnel.KeepAliveTimer() && tunnel.KeepAliveTimer()->Ticking();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzLoop* loop = [] {
    auto* made = new TFuzzLoop;
    SetLoopTimerService(made);
    // Whatever a timer's handler lets escape is a finding.
    SetExceptionHandler([](TObject*) { Require(false, "an exception escaped the timer"); });
    return made;
  }();
  if (size < 3) return 0;
  const uint8_t control = data[0];
  const unsigned plan = data[1] | (data[2] << 8);
  THttpOptions options;
  options.SetUrl(u"http://fuzz.invalid/tunnel/");
  fuzzhttp::TMemoryTunnel tunnel(options, fuzzhttp::SplitReplies(data + 3, size - 3, 32),
                                 1 + (control & 0x0F) * 61);
  if (!fuzzhttp::Connects(tunnel)) return 0;
  Require(Ticking(tunnel) == (tunnel.KeepAliveInterval() > 0),
          "the timer runs unless the period is too short for one");

  std::vector<uint8_t> buffer(16 + (control >> 4) * 37);
  const uint8_t packet[] = {1, 0, 0, 0, 14};
  bool failedKeepAlive = false;
  // A read given all it asked for may keep the rest of its reply for the next read, which then
  // sends no request.
  bool mayHoldReply = false;
  for (int step = 0; step < 8; ++step) {
    const unsigned op = (plan >> (2 * step)) & 3;
    if (op < 2) {
      if (!Ticking(tunnel)) continue;
      loop->TickAll();
      if (tunnel.Closed()) {
        Require(!Ticking(tunnel), "a closed tunnel still runs its keep-alive");
      } else if (!Ticking(tunnel)) {
        failedKeepAlive = true;
      }
      continue;
    }
    const bool closed = tunnel.Closed();
    int32_t n;
    int32_t want;
    if (op == 2) {
      want = static_cast<int32_t>(buffer.size());
      n = tunnel.ReadChunk(buffer.data(), 0, want);
    } else {
      want = static_cast<int32_t>(sizeof packet);
      n = tunnel.WriteChunk(packet, 0, want);
    }
    Require(n >= 0 && n <= want, "a read or write reports more than it was given");
    const bool sends = op == 3 || !mayHoldReply;
    if (closed || (failedKeepAlive && sends)) {
      Require(n == 0, "a read or write after a failed keep-alive or on a closed tunnel went on");
      Require(!tunnel.LastError().empty(), "a failed keep-alive was not reported");
    }
    if (sends) failedKeepAlive = false;
    if (op == 2) mayHoldReply = n == want;
    if (tunnel.Closed()) Require(!Ticking(tunnel), "a closed tunnel still runs its keep-alive");
  }
  tunnel.Close();
  Require(!Ticking(tunnel), "the keep-alive outlives the close");
  return 0;
}
