// Every grid test program reports the faults the grid's automatic invariant checks find as
// failures of the running test, and says at its end how many checks ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "controls/grid/core/Check.h"

namespace advgridtest {

class TGridSelfCheckEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    AdvGridCheck::SetFaultHandler([](const std::string& operation, const std::string& fault) {
      ADD_FAILURE() << "grid invariant after " << operation << ": " << fault;
    });
  }
  void TearDown() override {
    AdvGridCheck::SetFaultHandler(nullptr);
    std::printf("String grid invariant checks run automatically: %lld%s\n",
                static_cast<long long>(AdvGridCheck::SelfCheckCount()),
                AdvGridCheck::SelfCheckCompiled() ? "" : " (not compiled in)");
  }
};
inline ::testing::Environment* const kGridSelfCheckEnvironment =
    ::testing::AddGlobalTestEnvironment(new TGridSelfCheckEnvironment);

}  // namespace advgridtest
