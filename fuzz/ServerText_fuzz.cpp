// What a server and the tunnel script announce about themselves: the server's version string read
// into its major, minor and release numbers, and the keep-alive period of the tunnel's test reply
// (with the tunnel's time-out) turned into the keep-alive timer's interval. The test reply's text
// itself is read by the tunnel's own target.
//
// A version either reads or raises the conversion error; minor and release read as digits, so
// they are never negative, and the numbers printed back read the same. The keep-alive interval is
// never longer than the period, and never shorter than half of it (or the timer's longest wait).
// Anything else is a finding.
//
// Input: 4 bytes of period and 4 of time-out (32-bit little-endian, signed), then the version.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/LxVioHttp.h"
#include "MySql/MyCall.h"
#include "platform/rtl/Exceptions.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Version(const AnsiString& text) {
  int32_t major = 0, minor = 0, release = 0;
  try {
    ParseVersion(text, major, minor, release);
  } catch (const EConvertError&) {
    return;
  }
  Check(minor >= 0 && release >= 0);
  const AnsiString printed =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
  int32_t a = 0, b = 0, c = 0;
  ParseVersion(printed, a, b, c);
  Check(a == major && b == minor && c == release);
}

void KeepAlive(int32_t period, int32_t timeout) {
  const uint64_t ms = TLxVioHttp::KeepAliveFor(period, timeout);
  if (period <= 1) {
    Check(ms == 0);
    return;
  }
  const uint64_t longest = UINT32_MAX;
  Check(ms <= static_cast<uint64_t>(period) * 1000);
  Check(ms >= std::min<uint64_t>(static_cast<uint64_t>(period / 2) * 1000, longest));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  int32_t period = 0, timeout = 0;
  std::memcpy(&period, data, 4);
  std::memcpy(&timeout, data + 4, 4);
  KeepAlive(period, timeout);
  Version(AnsiString(reinterpret_cast<const char*>(data + 8), size - 8));
  return 0;
}
