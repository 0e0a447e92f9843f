// The switch of the post path's caches. Each cache below saves work a post would otherwise redo
// (building, describing, converting, looking up) and must give exactly what the work gives; with
// a cache off its users take the general route. The suite runs both ways, and Post_bench
// measures each cache's own gain by turning it off alone.
//
// The environment variable DAC_POST_CACHES_OFF, read once per process, names the caches that
// are off: "all", or names separated by commas ("kept,fields"). Unset or empty: all on.
#pragma once

#include <cstdint>

enum class TPostCache : uint8_t {
  KeptStatement,   // a generated statement kept with what it was built from (kept)
  FieldsStamp,     // the stamp that spares collecting a kept statement's fields (fields)
  Casts,           // the remembered answers of HotCast (cast)
  ParamNames,      // whether a statement's parameter names repeat, asked once (names)
  NativeText,      // the UTF-8 bytes of a command's text, made once per text (native)
  Count
};

// The caches named off in the environment, a bit each; read on the first call.
uint32_t PostCachesOffFromEnvironment();

inline bool PostCacheOn(TPostCache cache) {
  static const uint32_t off = PostCachesOffFromEnvironment();
  return (off & (uint32_t{1} << static_cast<unsigned>(cache))) == 0;
}
