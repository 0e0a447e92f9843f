// Feeds arbitrary server bytes to the HTTP client as the response to a GET (its status line, its
// header lines, redirects that take the rest of the stream as their next response) and reads the
// body as lines and as raw bytes. Anything but HttpException is a finding, and so is a read past
// the bounds the client promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Common/LxHttp.h"
#include "fuzz/FuzzHttp.h"

using fuzzhttp::TStream;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the receive size and how the body is read; the rest is the stream.
  auto stream = std::make_shared<TStream>();
  stream->Bytes.assign(data + 1, data + size);
  stream->ChunkLimit = 1 + (data[0] >> 1) * 97;
  fuzzhttp::TStreamHttp http("http://user:pw@fuzz.invalid/dir/a.php?x=1", stream);
  try {
    http.Get();
    if (http.ContentLength() < 0 || http.StatusLine().size() > TLxHttp::MaxLineLength) std::abort();
    std::vector<uint8_t> body(4096);
    for (int i = 0; i < 64; ++i) {
      if (data[0] & 1) {
        AnsiString line = http.ReadLine();
        if (line.empty()) break;
        if (line.size() > TLxHttp::MaxLineLength) std::abort();
      } else {
        int32_t n = http.Read(body.data(), 0, static_cast<int32_t>(body.size()));
        if (n < 0 || n > static_cast<int32_t>(body.size())) std::abort();
        if (n == 0) break;
      }
    }
  } catch (const HttpException&) {
  }
  return 0;
}
