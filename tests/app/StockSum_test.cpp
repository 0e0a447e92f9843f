// The stock arithmetic: sums of typed decimals come out as those decimals, without the noise of
// binary fractions, and nothing a person typed is rounded away.
#include "app/StockSum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(StockSum, SumsOfTypedDecimalsAreTheDecimals) {
  struct Case {
    double Stock, Change, Expected;
  };
  const Case cases[] = {
      {0.7, 0.1, 0.8},                  // a plain sum gives 0.7999999999999999
      {0.1, 0.2, 0.3},                  // ... and 0.30000000000000004
      {0.8, -0.8, 0},                   // the whole stock out
      {0.3, -0.1, 0.2},                 // 0.19999999999999998
      {1000000.1, -1000000, 0.1},       // most digits cancel: 0.10000000009313226
      {0.7999999999999999, 0, 0.8},     // a stock stored with noise
      {0.7999999999999999, -0.8, 0},    // -1.1e-16, shown as -0.00
      {3, -10, -7},                     // below zero, as deleting an entry may leave it
      {1.23456789012345, 0, 1.23456789012345},  // fifteen typed digits stay
      {0.000001, 0.000002, 0.000003},
      {1e20, 1, 1e20 + 1},              // no decimals to clean
  };
  for (const Case& c : cases) {
    const double sum = StockSum(c.Stock, c.Change);
    EXPECT_EQ(sum, c.Expected) << c.Stock << " + " << c.Change;
    EXPECT_FALSE(std::signbit(sum) && sum == 0) << c.Stock << " + " << c.Change << ": -0";
  }
}

}  // namespace
