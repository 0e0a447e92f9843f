// Pictures checked in beside a test and compared with what it draws. A test keeps its golden
// pictures in golden/ next to its source; UPDATE_GOLDEN=1 rewrites them after a deliberate change.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gdi/ImageCodecs.h"

namespace goldenpicture {

// golden/<name> in the folder of the test source (pass __FILE__).
inline std::string GoldenPath(const std::string& testSource, const std::string& name) {
  return testSource.substr(0, testSource.find_last_of('/')) + "/golden/" + name;
}

inline bool ReadBytes(const std::string& path, TBytes& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

inline bool WriteBytes(const std::string& path, const TBytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

inline bool Updating() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

}  // namespace goldenpicture
