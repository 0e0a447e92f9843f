#include "Common/PostCaches.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The names of DAC_POST_CACHES_OFF, in the order of TPostCache.
constexpr std::string_view kNames[] = {"kept", "fields", "cast", "names", "native"};
static_assert(std::size(kNames) == static_cast<size_t>(TPostCache::Count));

}  // namespace

uint32_t PostCachesOffFromEnvironment() {
  const char* value = std::getenv("DAC_POST_CACHES_OFF");
  if (value == nullptr) return 0;
  std::string_view rest(value);
  uint32_t off = 0;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    bool known = name == "all";
    if (known) off = ~uint32_t{0};
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (name != kNames[i]) continue;
      off |= uint32_t{1} << i;
      known = true;
    }
    // A misspelt name would leave the cache on and a comparison of both ways meaningless.
    if (!known && !name.empty()) {
      std::fprintf(stderr, "DAC_POST_CACHES_OFF: no cache is named \"%.*s\"\n",
                   static_cast<int>(name.size()), name.data());
      std::abort();
    }
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return off;
}
