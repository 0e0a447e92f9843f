// The registry store the registry's fuzz targets write their input into: a file in a private
// temporary folder that the registry takes for the user's configuration folder.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzregistry {

// Every read loads the whole store again (so that it sees other processes' changes): reading
// every value of a store of many would cost the square of its length, so only the first are read.
constexpr int kValuesRead = 8;

inline std::string StoreFile() {
  static const std::string file = [] {
    char folder[] = "/dev/shm/registry-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("XDG_CONFIG_HOME", folder, 1);
    const std::string store = std::string(folder) + "/association-records/registry";
    if (std::system(("mkdir -p " + store).c_str()) != 0) std::abort();
    return store + "/store";
  }();
  return file;
}

}  // namespace fuzzregistry
