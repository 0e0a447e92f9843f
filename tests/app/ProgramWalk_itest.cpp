// The seeded random walk through the lists and edit forms (ProgramWalk.h). A few seeds run in
// every test run; PROGRAM_WALK_SEEDS=first..last (or one number) runs those seeds instead, and
// PROGRAM_WALK_STEPS sets the steps a seed takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/ProgramWalk.h"

namespace {

using namespace apptest;

std::vector<unsigned> WalkSeeds() {
  unsigned first = 1, last = 3;
  if (const char* range = std::getenv("PROGRAM_WALK_SEEDS")) {
    const std::string text = range;
    const size_t dots = text.find("..");
    first = static_cast<unsigned>(std::stoul(text.substr(0, dots)));
    last = dots == std::string::npos ? first : static_cast<unsigned>(std::stoul(text.substr(dots + 2)));
  }
  std::vector<unsigned> seeds;
  for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
  return seeds;
}

// The seeds of every test run walk 60 steps, so that the sanitizer build runs them in about 20
// seconds; a named range walks 120.
int WalkSteps() {
  const char* steps = std::getenv("PROGRAM_WALK_STEPS");
  if (steps) return std::atoi(steps);
  return std::getenv("PROGRAM_WALK_SEEDS") ? 120 : 60;
}

class ProgramWalk : public TProgramWalk, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ProgramWalk, TheDatabaseTheListsAndTheFormsFollowTheModel) { Walk(GetParam(), WalkSteps()); }

INSTANTIATE_TEST_SUITE_P(Seeds, ProgramWalk, ::testing::ValuesIn(WalkSeeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
