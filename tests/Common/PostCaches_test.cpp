// The switch of the post path's caches: which names turn which caches off, and a misspelt name
// stops the program rather than leave a cache on unnoticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Common/PostCaches.h"

namespace {

uint32_t Bit(TPostCache cache) { return uint32_t{1} << static_cast<unsigned>(cache); }

// Sets the variable for one reading and puts back what was there.
uint32_t OffWith(const char* value) {
  const char* before = std::getenv("DAC_POST_CACHES_OFF");
  const std::string kept = before ? before : "";
  if (value)
    setenv("DAC_POST_CACHES_OFF", value, 1);
  else
    unsetenv("DAC_POST_CACHES_OFF");
  const uint32_t off = PostCachesOffFromEnvironment();
  if (before)
    setenv("DAC_POST_CACHES_OFF", kept.c_str(), 1);
  else
    unsetenv("DAC_POST_CACHES_OFF");
  return off;
}

TEST(PostCaches, NamesTurnTheirCachesOff) {
  struct Case {
    const char* value;
    uint32_t off;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"kept", Bit(TPostCache::KeptStatement)},
      {"kept,fields", Bit(TPostCache::KeptStatement) | Bit(TPostCache::FieldsStamp)},
      {"cast,names,native",
       Bit(TPostCache::Casts) | Bit(TPostCache::ParamNames) | Bit(TPostCache::NativeText)},
      {"kept,", Bit(TPostCache::KeptStatement)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OffWith(c.value), c.off) << (c.value ? c.value : "(unset)");
  const uint32_t all = OffWith("all");
  for (unsigned i = 0; i < static_cast<unsigned>(TPostCache::Count); ++i)
    EXPECT_NE(all & (uint32_t{1} << i), 0u) << i;
}

TEST(PostCachesDeathTest, AMisspeltNameStopsTheProgram) {
  EXPECT_DEATH(OffWith("kept,serail"), "no cache is named \"serail\"");
}

}  // namespace
