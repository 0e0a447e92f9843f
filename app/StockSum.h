// Stock arithmetic on the decimals people type. Binary numbers hold most decimals only nearly, so
// a plain sum carries noise past the 15th significant digit (0.7 + 0.1 is 0.7999999999999999):
// an exit of the whole stock shown as 0.80 would be refused, or leave a stock of -0.00.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>

// The stock after a change, rounded to the 15 significant digits of the larger of the two terms:
// what a person's decimals can reach, and no noise of the sum (which may cancel most digits, as
// 1000000.1 - 1000000 does). StockSum(stock, 0) reads a stock stored with such noise as the
// decimals it stands for.
inline double StockSum(double stock, double change) {
  const double sum = stock + change;
  const double larger = std::max(std::fabs(stock), std::fabs(change));
  if (larger == 0 || !std::isfinite(sum)) return sum;
  const int decimals = 14 - static_cast<int>(std::floor(std::log10(larger)));
  if (decimals < 0) return sum;  // past 10^15 there are no decimals to clean
  char text[400];
  const auto written =
      std::to_chars(text, text + sizeof text, sum, std::chars_format::fixed, decimals);
  double rounded = sum;
  if (written.ec == std::errc()) std::from_chars(text, written.ptr, rounded);
  return rounded == 0 ? 0.0 : rounded;  // never -0
}
