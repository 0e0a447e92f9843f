// Where a turned text starts so that it sits in a cell by the cell's alignments. The sides of the
// turned text's box are the products of its extent with the angle's sine and cosine, each cut
// towards zero, so that a text lands on the same pixel whatever the rounding of the sums.
#pragma once

#include <cmath>
#include <cstdlib>

#include "platform/gdi/WinTypes.h"

// The horizontal alignments: 0 left, 1 right, 2 centre; the vertical: 0 top, 1 centre, 2 bottom.
// The rectangle is the cell's; the text keeps 2 pixels from each side. Angles are in degrees,
// counter-clockwise.
inline TPoint RotatedTextOrigin(TRect r, int angle, TSize extent, int hAlign, int vAlign) {
  r.Left += 2;
  r.Top += 2;
  r.Right -= 2;
  r.Bottom -= 2;
  const double t = angle * M_PI / 180.0;
  const auto cut = [](double v) { return std::abs(static_cast<int>(std::trunc(v))); };
  const int A = cut(std::cos(t) * extent.cy), B = cut(std::sin(t) * extent.cx);
  const int C = cut(std::sin(t) * extent.cy), D = cut(std::cos(t) * extent.cx);
  const int L = r.Left, R = r.Right, T = r.Top, Bt = r.Bottom, RH = r.Bottom - r.Top;
  int x[3], y[3];
  if (angle <= 90) {
    x[0] = L, x[1] = R - D - C, x[2] = L + (R - L - C - D) / 2;
    y[0] = T + B, y[1] = T + B - (B + A - RH) / 2, y[2] = Bt - A;
  } else if (angle <= 180) {
    x[0] = L + D, x[1] = R - C, x[2] = R - (R + C - L - D) / 2;
    y[0] = T + A + B, y[1] = T + A + B - (B + A - RH) / 2, y[2] = Bt;
  } else if (angle <= 270) {
    x[0] = L + C + D, x[1] = R, x[2] = R - (R - L - C - D) / 2;
    y[0] = T + A, y[1] = T + A - (B + A - RH) / 2, y[2] = Bt - B;
  } else {
    x[0] = L + C, x[1] = R - D, x[2] = L + (R + C - L - D) / 2;
    y[0] = T, y[1] = T - (B + A - RH) / 2, y[2] = Bt - A - B;
  }
  const int h = hAlign >= 0 && hAlign <= 2 ? hAlign : 0;
  const int v = vAlign >= 0 && vAlign <= 2 ? vAlign : 0;
  return {x[h], y[v]};
}
