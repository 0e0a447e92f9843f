// The seed range a memo walk takes from its environment variable: "first-last" widens or moves
// the range the test walks by default; anything else fails the test rather than quietly walking
// the default seeds, which would pass a long run that never ran.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace memo_test {

// Leaves first and last as they are when the variable is not set; returns false (the test has
// failed) when it holds no range.
inline bool ReadSeedRange(const char* variable, unsigned& first, unsigned& last) {
  const char* value = std::getenv(variable);
  if (!value) return true;
  const std::string text = value;
  const size_t dash = text.find('-');
  auto number = [](const std::string& digits, unsigned& out) {
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out = static_cast<unsigned>(std::stoul(digits));
    return true;
  };
  unsigned from = 0, to = 0;
  if (dash == std::string::npos || !number(text.substr(0, dash), from) || !number(text.substr(dash + 1), to) ||
      from > to) {
    ADD_FAILURE() << variable << "=" << text << " is no seed range: give first-last, such as 1-5000";
    return false;
  }
  first = from;
  last = to;
  return true;
}

}  // namespace memo_test
