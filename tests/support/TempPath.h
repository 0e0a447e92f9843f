#pragma once

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// A file name in the temporary folder that belongs to this test process alone: test programs run
// side by side (and CI may share the machine), so a fixed name can be written or removed under a
// test by another process.
inline std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/test-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace testsupport
