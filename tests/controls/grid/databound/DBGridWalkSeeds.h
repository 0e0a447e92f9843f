// The seeds a data-bound grid walk runs: its default range, or the range first-last that the
// environment variable names. Anything else there fails the test rather than walking the default
// seeds as if asked.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dbgridtest {

inline std::vector<unsigned> WalkSeeds(const char* variable, unsigned first, unsigned last) {
  if (const char* seeds = std::getenv(variable)) {
    unsigned from = 0, to = 0;
    int end = 0;
    if (std::sscanf(seeds, "%u-%u%n", &from, &to, &end) != 2 || seeds[end] != '\0' || from == 0 ||
        from > to) {
      ADD_FAILURE() << variable << "=\"" << seeds << "\" is not a range first-last of seeds";
      return {};
    }
    first = from;
    last = to;
  }
  std::vector<unsigned> out;
  for (unsigned seed = first; seed <= last; ++seed) out.push_back(seed);
  return out;
}

}  // namespace dbgridtest
