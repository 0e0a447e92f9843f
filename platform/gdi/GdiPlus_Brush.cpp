// Pens and brushes of the GDI+ flat API, and the cairo sources they paint with.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gdi/GdiPlusObjects.h"

namespace {

// The shift picks the byte of an ARGB value: 24 alpha, 16 red, 8 green, 0 blue. The result is
// scaled to cairo's 0..1 range, so 0x80 gives 128 / 255, about 0.502.
double Channel(ARGB c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

// Cairo takes stop colours with straight alpha, so the channels go in without being multiplied by
// it.
void AddStop(cairo_pattern_t* pattern, double offset, ARGB c) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24));
}

// The colour at t between two colours in linear light.
ARGB GammaMix(ARGB a, ARGB b, double t) {
  // Colour channels are raised to 2.2, mixed by weight and brought back with the inverse power.
  // Black to white at t = 0.5 gives 0.5^(1/2.2), about 0.73, so 186, where a plain mix gives 128.
  auto toLinear = [](double v) { return std::pow(v, 2.2); };
  auto fromLinear = [](double v) { return std::pow(v, 1 / 2.2); };
  ARGB out = 0;
  for (int shift : {16, 8, 0}) {
    double v = fromLinear(toLinear(Channel(a, shift)) * (1 - t) + toLinear(Channel(b, shift)) * t);
    out |= static_cast<ARGB>(std::lround(v * 255)) << shift;
  }
  // Alpha is coverage rather than light, so it is mixed without the power curve.
  double alpha = Channel(a, 24) * (1 - t) + Channel(b, 24) * t;
  return out | (static_cast<ARGB>(std::lround(alpha * 255)) << 24);
}

// Mixes all four bytes directly, as stored. t must stay within 0..1, or a channel could leave its
// byte and spill into its neighbour. Halves round up: 0 and 255 at t = 0.5 give 127.5, stored as
// 128.
ARGB Mix(ARGB a, ARGB b, double t) {
  ARGB out = 0;
  for (int shift : {24, 16, 8, 0}) {
    double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    out |= static_cast<ARGB>(std::lround(v)) << shift;
  }
  return out;
}

// Maps the wrap mode for textures. Clamp becomes EXTEND_NONE, so nothing is painted beyond the
// image; the line gradient picks its own extend because it continues its end colours instead.
// Every flip mode lands on REFLECT, which mirrors along both axes.
cairo_extend_t ExtendOf(GpWrapMode wrap) {
  switch (wrap) {
    case WrapModeTile: return CAIRO_EXTEND_REPEAT;
    case WrapModeClamp: return CAIRO_EXTEND_NONE;
    default: return CAIRO_EXTEND_REFLECT;
  }
}

// Ordered-dither thresholds: a percentage pattern sets the pixels whose value is below its share.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

// A remainder that is not negative for m > 0, since % keeps the sign of a in C++. Mod(-3, 8) is
// (-3 + 8) % 8 = 5, which lets patterns continue unbroken left of and above the origin.
int Mod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

// Tells whether pixel (x, y) takes the foreground colour. Both coordinates are first reduced to an
// 8 by 8 tile, so the cases below only have to describe x and y from 0 to 7, and every pattern
// repeats with that period.
bool GpHatchCovers(int style, int x, int y) {
  x = Mod(x, 8);
  y = Mod(y, 8);
  // The share is scaled to 64 thresholds in whole numbers: 5 percent gives 5 * 64 / 100 = 3, so
  // the three pixels with thresholds 0, 1 and 2 are set; 50 percent gives 32, exactly half the
  // tile.
  auto percent = [&](int share) { return kBayer[y][x] < share * 64 / 100; };
  // Distances from (4, 4), used by the two diamond styles at the end of the switch.
  int dx = std::abs(x - 4), dy = std::abs(y - 4);
  switch (style) {
    case HatchStyleHorizontal: return y == 0;
    case HatchStyleVertical: return x == 0;
    case HatchStyleForwardDiagonal: return x == y;
    case HatchStyleBackwardDiagonal: return x + y == 7;
    case HatchStyleCross: return x == 0 || y == 0;
    case HatchStyleDiagonalCross: return x == y || x + y == 7;
    case HatchStyle05Percent: return percent(5);
    case HatchStyle10Percent: return percent(10);
    case HatchStyle20Percent: return percent(20);
    case HatchStyle25Percent: return percent(25);
    case HatchStyle30Percent: return percent(30);
    case HatchStyle40Percent: return percent(40);
    case HatchStyle50Percent: return percent(50);
    case HatchStyle60Percent: return percent(60);
    case HatchStyle70Percent: return percent(70);
    case HatchStyle75Percent: return percent(75);
    case HatchStyle80Percent: return percent(80);
    case HatchStyle90Percent: return percent(90);
    // x - y is constant along a line going down to the right, x + y along one going up to the
    // right. The remainder decides spacing and thickness: light lines set 1 pixel in 4, dark ones
    // 2 in 4, wide ones 3 in 8. x - y can be negative, hence Mod.
    case HatchStyleLightDownwardDiagonal: return Mod(x - y, 4) == 0;
    case HatchStyleLightUpwardDiagonal: return Mod(x + y, 4) == 3;
    case HatchStyleDarkDownwardDiagonal: return Mod(x - y, 4) < 2;
    case HatchStyleDarkUpwardDiagonal: return Mod(x + y, 4) >= 2;
    case HatchStyleWideDownwardDiagonal: return Mod(x - y, 8) < 3;
    case HatchStyleWideUpwardDiagonal: return Mod(x + y, 8) >= 5;
    case HatchStyleLightVertical: return x % 4 == 0;
    case HatchStyleLightHorizontal: return y % 4 == 0;
    case HatchStyleNarrowVertical: return x % 2 == 0;
    case HatchStyleNarrowHorizontal: return y % 2 == 0;
    case HatchStyleDarkVertical: return x % 4 < 2;
    case HatchStyleDarkHorizontal: return y % 4 < 2;
    case HatchStyleDashedDownwardDiagonal: return y < 4 && Mod(x - y, 4) == 0;
    case HatchStyleDashedUpwardDiagonal: return y < 4 && Mod(x + y, 4) == 3;
    case HatchStyleDashedHorizontal: return (y == 0 && x < 4) || (y == 4 && x >= 4);
    case HatchStyleDashedVertical: return (x == 0 && y < 4) || (x == 4 && y >= 4);
    // One pixel per row, stepping five columns each time: rows 0 to 7 set columns 0, 5, 2, 7, 4,
    // 1, 6, 3, so no column is used twice.
    case HatchStyleSmallConfetti: return x == Mod(y * 5, 8);
    case HatchStyleLargeConfetti: return (x / 2 + y / 2 * 3) % 4 == 0 && (x + y) % 4 != 3;
    // The set row runs 0, 1, 2, 3 over the first four columns and 3, 2, 1, 0 over the last four,
    // and the shape repeats every four rows.
    case HatchStyleZigZag: return y % 4 == (x % 8 < 4 ? x % 4 : 3 - x % 4);
    // The table holds the set row for each column. Requiring y < 4 leaves the lower half of the
    // tile empty, so there is one wave per eight rows.
    case HatchStyleWave: {
      static constexpr int kWave[8] = {1, 0, 0, 1, 2, 3, 3, 2};
      return y % 4 == kWave[x] && y < 4;
    }
    case HatchStyleDiagonalBrick: return (y < 4 && x + y == 3) || (y >= 4 && x + y == 11) || (y == 4 && x < 4);
    case HatchStyleHorizontalBrick: return y == 0 || y == 4 || (x == 0 && y < 4) || (x == 4 && y > 4);
    case HatchStyleWeave: return Mod(x + y, 8) == 0 || (Mod(x - y, 8) == 4 && y % 2 == 0) || (x == 4 && y == 0);
    case HatchStylePlaid: return (y < 4 && (x + y) % 2 == 0) || (x < 4 && y >= 4) || y == 4;
    case HatchStyleDivot: return (x == 2 && (y == 1 || y == 3)) || (x == 3 && y == 2) || (x == 6 && (y == 5 || y == 7)) ||
                                 (x == 7 && y == 6);
    case HatchStyleDottedGrid: return (y == 0 && x % 2 == 0) || (x == 0 && y % 2 == 0);
    case HatchStyleDottedDiamond: return (x + y == 4 || x - y == 4 || y - x == 4 || x + y == 12) && x % 2 == 0;
    case HatchStyleShingle: return (x + y == 7 && x >= 2) || (y == 7 && x < 2) || (x == 0 && y < 2);
    case HatchStyleTrellis: return y % 4 == 0 || (y % 4 == 2 && x % 4 < 2);
    // A disc around (3.5, 3.5) with a highlight cut out: the second circle removes the four pixels
    // with x and y in 2..3, whose squared distance from (2.5, 2.5) is 0.5.
    case HatchStyleSphere: return (x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5) < 10 &&
                                  !((x - 2.5) * (x - 2.5) + (y - 2.5) * (y - 2.5) < 2);
    case HatchStyleSmallGrid: return x % 4 == 0 || y % 4 == 0;
    case HatchStyleSmallCheckerBoard: return (x + y) % 2 == 0;
    case HatchStyleLargeCheckerBoard: return (x / 4 + y / 4) % 2 == 0;
    // Pixels exactly four steps from (4, 4) form the outline. Its right and bottom tips would lie
    // at 8, which is position 0 of the next tile, so neighbouring diamonds share their tips.
    case HatchStyleOutlinedDiamond: return dx + dy == 4;
    case HatchStyleSolidDiamond: return dx + dy <= 3;
  }
  // A style without a case covers nothing, so the hatch shows its background colour alone.
  return false;
}

void SetSourceArgb(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24));
}

cairo_pattern_t* GpSolidFill::Pattern() const {
  return cairo_pattern_create_rgba(Channel(Color, 16), Channel(Color, 8), Channel(Color, 0), Channel(Color, 24));
}

// Draws one period of the pattern into an 8 by 8 surface and lets cairo repeat it. The tile is
// built anew on each call, so changes to the fields show in the next pattern.
cairo_pattern_t* GpHatch::Pattern() const {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(tile);
  // SOURCE stores each colour together with its alpha instead of blending it, so translucent
  // foregrounds and backgrounds keep their exact values.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      SetSourceArgb(cr, GpHatchCovers(Style, x, y) ? Fore : Back);
      cairo_rectangle(cr, x, y, 1, 1);
      cairo_fill(cr);
    }
  }
  cairo_destroy(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  // The pattern holds its own reference to the tile, so this drops only the local one.
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Nearest sampling keeps the tile's pixels hard-edged instead of blending foreground into
  // background.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

// Gives up the brush's reference; a pattern made earlier keeps the surface alive through its own.
GpTexture::~GpTexture() {
  if (Surface != nullptr) cairo_surface_destroy(Surface);
}

cairo_pattern_t* GpTexture::Pattern() const {
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(Surface);
  cairo_pattern_set_extend(pattern, ExtendOf(Wrap));
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // Texel k covers world coordinates k - 0.5 up to k + 0.5, pixel centres being whole numbers.
  cairo_matrix_t m;
  // A pattern matrix maps world coordinates to texture coordinates, not the other way round. World
  // 3 becomes 3.5, the middle of texel 3, so a sample at a whole number stays clear of the edge
  // between two texels.
  cairo_matrix_init_translate(&m, 0.5, 0.5);
  cairo_pattern_set_matrix(pattern, &m);
  return pattern;
}

// Collects the colour stops, adds extra ones for gamma, then sets the extend mode and the matrix
// from world coordinates to the space of Start and End.
cairo_pattern_t* GpLineGradient::Pattern() const {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(Start.X, Start.Y, End.X, End.Y);
  std::vector<std::pair<double, ARGB>> stops;
  // Preset colours replace Color1 and Color2 entirely. Positions are read with the same index, so
  // both vectors must have equal length, as GdipSetLinePresetBlend leaves them.
  if (!BlendColors.empty()) {
    for (size_t i = 0; i < BlendColors.size(); ++i) stops.push_back({std::clamp<double>(BlendPositions[i], 0, 1), BlendColors[i]});
  } else {
    stops = {{0, Color1}, {1, Color2}};
  }
  for (size_t i = 0; i < stops.size(); ++i) {
    AddStop(pattern, stops[i].first, stops[i].second);
    // Cairo interpolates plainly between stops, so the curve is followed in 16 short pieces per
    // pair. s starts at 1 because the pair's own ends are added by the outer loop; the last stop
    // has no successor. From black at 0 to white at 1, s = 8 adds grey 186 at 0.5.
    if (Gamma && i + 1 < stops.size()) {
      // Linear-light interpolation, approximated by intermediate stops.
      constexpr int kSteps = 16;
      for (int s = 1; s < kSteps; ++s) {
        double t = double(s) / kSteps;
        AddStop(pattern, stops[i].first + (stops[i + 1].first - stops[i].first) * t,
                GammaMix(stops[i].second, stops[i + 1].second, t));
      }
    }
  }
  // Clamp pads here: the area beyond either end keeps that end's colour.
  cairo_pattern_set_extend(pattern, Wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT : Wrap == WrapModeClamp ? CAIRO_EXTEND_PAD
                                                                                                     : CAIRO_EXTEND_REFLECT);
  cairo_matrix_t m;
  cairo_matrix_init_identity(&m);
  if (UnitSquare) {
    // cairo_matrix_translate puts the shift before the scale, so a world point is first made
    // relative to the rectangle and then divided by its size. With X = 10 and Width = 100, world
    // 60 becomes 50 and then 0.5.
    cairo_matrix_init_scale(&m, 1.0 / UnitSquare->Width, 1.0 / UnitSquare->Height);
    cairo_matrix_translate(&m, -UnitSquare->X, -UnitSquare->Y);
  }
  // A pixel centre exactly on the start must not fall into the tile before it.
  double dx = End.X - Start.X, dy = End.Y - Start.Y, length = std::hypot(dx, dy);
  if (length > 0) {
    cairo_matrix_t nudge;
    cairo_matrix_init_translate(&nudge, dx * 1e-4, dy * 1e-4);
    // The product applies m first and the nudge second, so the shift is measured in the gradient's
    // own space: one ten-thousandth of its length towards End, or 0.01 for a length of 100.
    cairo_matrix_multiply(&m, &m, &nudge);
  }
  cairo_pattern_set_matrix(pattern, &m);
  return pattern;
}

namespace {

// The ellipse a path traces when it is one whole ellipse as GdipAddPathEllipse writes it (a start
// and four quarter Béziers from the rightmost point, closed), else nothing.
std::optional<GpRectF> LoneEllipse(const GpPath& path) {
  // Checks the point count and types first, then derives centre and radii from the anchors and
  // compares all points with the ellipse these imply. Thirteen points are one start and four
  // curves of three; only the last may carry the close flag among the curve points.
  const auto& p = path.Points;
  if (p.size() != 13 || (p[0].Type & ~kPathClose) != kPathStart || !(p[12].Type & kPathClose)) return std::nullopt;
  for (size_t i = 1; i < 13; ++i) {
    if ((p[i].Type & ~kPathClose) != kPathBezier || (i < 12 && (p[i].Type & kPathClose))) return std::nullopt;
  }
  // Points 0, 3, 6 and 9 are the anchors at the right, bottom, left and top, with y growing
  // downwards. An ellipse drawn in the other direction, or a flat one, fails the test for positive
  // radii below.
  const double cx = (p[0].X + p[6].X) / 2.0, cy = (p[3].Y + p[9].Y) / 2.0;
  const double rx = (p[0].X - p[6].X) / 2.0, ry = (p[3].Y - p[9].Y) / 2.0;
  if (!(rx > 0 && ry > 0)) return std::nullopt;
  // The allowance grows with the size, because REAL coordinates lose absolute precision as they
  // grow: 0.001 up to radius 1, 0.5 at radius 500.
  const double tolerance = 1e-3 * std::max({1.0, rx, ry});
  // The usual control-arm length for a quarter circle drawn as one Bézier, about 0.5523 of the
  // radius.
  const double k = 4.0 / 3.0 * std::tan(kPi / 8);
  // Each quarter is checked as start anchor, two control points, end anchor. Neighbouring quarters
  // share an anchor, and the final one, point 12, has to come back to point 0.
  for (int piece = 0; piece < 4; ++piece) {
    const double a = piece * kPi / 2, b = a + kPi / 2;
    const double ax = std::cos(a), ay = std::sin(a), bx = std::cos(b), by = std::sin(b);
    const double expected[4][2] = {{cx + rx * ax, cy + ry * ay},
                                   {cx + rx * (ax - k * ay), cy + ry * (ay + k * ax)},
                                   {cx + rx * (bx + k * by), cy + ry * (by - k * bx)},
                                   {cx + rx * bx, cy + ry * by}};
    for (int j = 0; j < 4; ++j) {
      const GpPathPoint& q = p[static_cast<size_t>(piece * 3 + j)];
      if (std::abs(q.X - expected[j][0]) > tolerance || std::abs(q.Y - expected[j][1]) > tolerance) return std::nullopt;
    }
  }
  return GpRectF{static_cast<REAL>(cx - rx), static_cast<REAL>(cy - ry), static_cast<REAL>(2 * rx), static_cast<REAL>(2 * ry)};
}

// A path gradient over a lone ellipse from its centre, with one surround colour fading to
// transparent at the outline and no blend, is a radial gradient in the ellipse's scaled space:
// the same colours along every ray, without a mesh. The mesh covers only the flattened outline,
// so the two differ in the sliver between polygon and curve unless the outline is transparent.
cairo_pattern_t* EllipticalGradient(const GpPathGradient& brush) {
  // A null result is not an error: it tells GpPathGradient::Pattern to build the mesh. The cheap
  // tests on colours come before the path is examined.
  if (brush.Surround.empty() || !brush.BlendColors.empty() || (brush.Surround.front() >> 24) != 0) return nullptr;
  const std::optional<GpRectF> ellipse = LoneEllipse(brush.Path);
  if (!ellipse) return nullptr;
  const GpRectF& e = *ellipse;
  for (ARGB c : brush.Surround) {
    if (c != brush.Surround.front()) return nullptr;
  }
  const double rx = e.Width / 2.0, ry = e.Height / 2.0, cx = e.X + rx, cy = e.Y + ry;
  // The radial form has its focus in the middle of the circle, so a centre point moved elsewhere
  // needs the mesh.
  if (std::abs(brush.Center.X - cx) > 1e-3 || std::abs(brush.Center.Y - cy) > 1e-3) return nullptr;
  // The gradient is defined on the unit circle, and the matrix below carries the ellipse onto it.
  // With cx = 100 and rx = 50, world x = 150 becomes (150 - 100) / 50 = 1, the outline.
  cairo_pattern_t* radial = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  AddStop(radial, 0, brush.CenterColor);
  AddStop(radial, 1, brush.Surround.front());
  // Padding repeats the outline colour outside, and that colour has alpha 0, so nothing shows
  // beyond the ellipse.
  cairo_pattern_set_extend(radial, CAIRO_EXTEND_PAD);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1 / rx, 1 / ry);
  cairo_matrix_translate(&m, -cx, -cy);
  cairo_pattern_set_matrix(radial, &m);
  return radial;
}

}  // namespace

// Without the radial shortcut, each edge of the flattened path forms a wedge to the centre, cut
// into one mesh patch per pair of neighbouring rings.
cairo_pattern_t* GpPathGradient::Pattern() const {
  if (cairo_pattern_t* radial = EllipticalGradient(*this)) return radial;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  auto surround = [&](const GpPath::TVertex& v) {
    // When there are fewer colours than path points, the last one serves the rest: with two
    // colours, point 5 uses index 1. Surround must hold at least one entry, because size() - 1
    // would wrap around on an empty vector; the default and the setter both ensure that.
    auto at = [&](int k) { return Surround[std::min<size_t>(static_cast<size_t>(std::max(k, 0)), Surround.size() - 1)]; };
    return Mix(at(v.Point), at(v.Next), v.Fraction);
  };
  // Rings from the path (position 0) to the centre (position 1).
  std::vector<std::pair<double, int>> rings;  // position, index into ring colours (-1: surround)
  std::vector<ARGB> ringColors;
  // With preset colours a ring has one colour all the way round, and neither the surround colours
  // nor CenterColor are used.
  if (!BlendColors.empty()) {
    for (size_t i = 0; i < BlendColors.size(); ++i) {
      rings.push_back({std::clamp<double>(BlendPositions[i], 0, 1), static_cast<int>(i)});
      ringColors.push_back(BlendColors[i]);
    }
  } else {
    // Without a preset there are two rings: the outline, where -1 asks for each vertex's surround
    // colour, and the centre.
    rings = {{0, -1}, {1, 0}};
    ringColors = {CenterColor};
  }
  auto colorOf = [&](int ring, const GpPath::TVertex& v) { return ring < 0 ? surround(v) : ringColors[ring]; };
  // Scales the vertex towards the centre. Position 0 leaves it on the path, 0.25 keeps three
  // quarters of its distance, and 1 collapses it onto Center.
  auto toward = [&](const GpPath::TVertex& v, double position) {
    double s = 1 - position;
    return std::pair<double, double>{Center.X + s * (v.X - Center.X), Center.Y + s * (v.Y - Center.Y)};
  };
  for (const auto& figure : Path.Flatten()) {
    if (figure.size() < 2) continue;
    for (size_t i = 0; i < figure.size(); ++i) {
      const auto& a = figure[i];
      // The wrap-around joins the last vertex to the first, so an open figure is filled as if it
      // were closed.
      const auto& b = figure[(i + 1) % figure.size()];
      for (size_t r = 0; r + 1 < rings.size(); ++r) {
        auto [p0x, p0y] = toward(a, rings[r].first);
        auto [p1x, p1y] = toward(b, rings[r].first);
        auto [p2x, p2y] = toward(b, rings[r + 1].first);
        auto [p3x, p3y] = toward(a, rings[r + 1].first);
        ARGB outerA = colorOf(rings[r].second, a), outerB = colorOf(rings[r].second, b);
        ARGB innerA = colorOf(rings[r + 1].second, a), innerB = colorOf(rings[r + 1].second, b);
        // The corners run outer a, outer b, inner b, inner a, and the colours must follow the same
        // order because cairo numbers corners as the path visits them. Ending the patch closes its
        // fourth side. At position 1 both inner corners meet in Center, which makes the patch a
        // triangle.
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, p0x, p0y);
        cairo_mesh_pattern_line_to(mesh, p1x, p1y);
        cairo_mesh_pattern_line_to(mesh, p2x, p2y);
        cairo_mesh_pattern_line_to(mesh, p3x, p3y);
        ARGB corners[4] = {outerA, outerB, innerB, innerA};
        for (int c = 0; c < 4; ++c) {
          cairo_mesh_pattern_set_corner_color_rgba(mesh, c, Channel(corners[c], 16), Channel(corners[c], 8),
                                                   Channel(corners[c], 0), Channel(corners[c], 24));
        }
        cairo_mesh_pattern_end_patch(mesh);
      }
    }
  }
  return mesh;
}

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit, GpPen** pen) {
  // A width of zero is accepted; negative, infinite and NaN widths are refused before anything is
  // allocated.
  if (pen == nullptr || !std::isfinite(width) || width < 0) return InvalidParameter;
  *pen = new GpPen{color, width, DashStyleSolid};
  return Ok;
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (pen == nullptr) return InvalidParameter;
  delete pen;
  return Ok;
}

GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashStyle) {
  // The range test precedes the assignment, so a refused style leaves the pen as it was.
  if (pen == nullptr || dashStyle < DashStyleSolid || dashStyle > DashStyleCustom) return InvalidParameter;
  pen->Dash = dashStyle;
  return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (brush == nullptr) return InvalidParameter;
  // The destructor is virtual, so deleting through the base also releases a texture's surface.
  delete brush;
  return Ok;
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (brush == nullptr) return InvalidParameter;
  *brush = new GpSolidFill;
  (*brush)->Color = color;
  return Ok;
}

GpStatus GdipCreateHatchBrush(int32_t hatchStyle, ARGB foreColor, ARGB backColor, GpHatch** brush) {
  // Checking the range here means a refused style never reaches GpHatchCovers through this call,
  // and the output pointer stays untouched.
  if (brush == nullptr || hatchStyle < HatchStyleMin || hatchStyle > HatchStyleMax) return InvalidParameter;
  *brush = new GpHatch;
  (*brush)->Style = hatchStyle;
  (*brush)->Fore = foreColor;
  (*brush)->Back = backColor;
  return Ok;
}

GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** brush) {
  if (image == nullptr || brush == nullptr || image->Surface == nullptr) return InvalidParameter;
  *brush = new GpTexture;
  // The texture keeps a copy, so the image may go first.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->Width(), image->Height());
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, image->Surface, 0, 0);
  // SOURCE copies the pixels with their alpha. The single reference from creating the copy passes
  // to the brush, whose destructor releases it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  (*brush)->Surface = copy;
  (*brush)->Wrap = wrapMode;
  return Ok;
}

GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2,
                             GpWrapMode wrapMode, GpLineGradient** brush) {
  if (point1 == nullptr || point2 == nullptr || brush == nullptr) return InvalidParameter;
  // Coinciding points would leave the gradient without a direction or length.
  if (point1->X == point2->X && point1->Y == point2->Y) return OutOfMemory;  // as the real thing answers
  *brush = new GpLineGradient;
  (*brush)->Start = *point1;
  (*brush)->End = *point2;
  (*brush)->Color1 = color1;
  (*brush)->Color2 = color2;
  (*brush)->Wrap = wrapMode;
  return Ok;
}

// Finds the gradient line by projecting the rectangle's corners onto the direction of the angle. A
// scalable angle does this in the unit square, and Pattern later stretches the result onto the
// rectangle; otherwise the rectangle's own coordinates are used.
GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2, REAL angle,
                                              bool isAngleScalable, GpWrapMode wrapMode, GpLineGradient** brush) {
  // Writing !(Width > 0) refuses NaN as well as zero and negative sizes. Pattern divides by these
  // sizes when the angle is scalable.
  if (rect == nullptr || brush == nullptr || !(rect->Width > 0) || !(rect->Height > 0) || !std::isfinite(angle)) {
    return OutOfMemory;
  }
  double a = angle * kPi / 180, dx = std::cos(a), dy = std::sin(a);
  auto* made = new GpLineGradient;
  // The gradient runs along the angle between the corners that lie furthest back and forward.
  GpRectF space = isAngleScalable ? GpRectF{0, 0, 1, 1} : *rect;
  double corners[4][2] = {{space.X, space.Y},
                          {space.X + space.Width, space.Y},
                          {space.X, space.Y + space.Height},
                          {space.X + space.Width, space.Y + space.Height}};
  double lo = 0, hi = 0;
  for (int i = 0; i < 4; ++i) {
    double t = corners[i][0] * dx + corners[i][1] * dy;
    // The first corner seeds both limits; starting from 0 would wrongly stretch the range for a
    // rectangle away from the origin.
    lo = i == 0 ? t : std::min(lo, t);
    hi = i == 0 ? t : std::max(hi, t);
  }
  double cx = space.X + space.Width / 2, cy = space.Y + space.Height / 2;
  // The line is laid through the rectangle's middle, so the limits are taken relative to the
  // middle's projection. For a 100 by 50 rectangle at the origin and 45 degrees, lo is 0, hi about
  // 106.07 and mid about 53.03, giving Start (12.5, -12.5) and End (87.5, 62.5).
  double mid = cx * dx + cy * dy;
  made->Start = {static_cast<REAL>(cx + (lo - mid) * dx), static_cast<REAL>(cy + (lo - mid) * dy)};
  made->End = {static_cast<REAL>(cx + (hi - mid) * dx), static_cast<REAL>(cy + (hi - mid) * dy)};
  if (isAngleScalable) made->UnitSquare = *rect;
  made->Color1 = color1;
  made->Color2 = color2;
  made->Wrap = wrapMode;
  *brush = made;
  return Ok;
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                     GpWrapMode wrapMode, GpLineGradient** brush) {
  static constexpr REAL kAngles[] = {0, 90, 45, 135};
  // The mode is used as an index into kAngles, so it has to be checked first.
  if (mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal) return InvalidParameter;
  // The angle is scalable, so the diagonal modes run from corner to corner whatever the
  // proportions: 45 degrees gives (0, 0) to (1, 1) in the unit square, 135 gives (1, 0) to (0, 1).
  return GdipCreateLineBrushFromRectWithAngle(rect, color1, color2, kAngles[mode], true, wrapMode, brush);
}

GpStatus GdipSetLineGammaCorrection(GpLineGradient* brush, bool useGammaCorrection) {
  if (brush == nullptr) return InvalidParameter;
  brush->Gamma = useGammaCorrection;
  return Ok;
}

GpStatus GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* colors, const REAL* positions, int32_t count) {
  if (brush == nullptr || colors == nullptr || positions == nullptr || count < 2) return InvalidParameter;
  // The arrays are copied, so the caller may release them afterwards. Both take the same count,
  // which Pattern relies on.
  brush->BlendColors.assign(colors, colors + count);
  brush->BlendPositions.assign(positions, positions + count);
  return Ok;
}

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
  if (path == nullptr || brush == nullptr || path->Points.size() < 2) return OutOfMemory;
  auto* made = new GpPathGradient;
  // The brush keeps its own copy, so later changes to the caller's path do not affect it.
  made->Path = *path;
  // The centre starts at the mean of the path's points.
  double x = 0, y = 0;
  // Control points count too, and a closed ellipse of 13 points counts its start twice, which puts
  // the mean rx / 13 to the right of the middle. EllipticalGradient then declines such a brush,
  // unless the radius is tiny, until the centre point is set explicitly.
  for (const auto& p : path->Points) x += p.X, y += p.Y;
  made->Center = {static_cast<REAL>(x / path->Points.size()), static_cast<REAL>(y / path->Points.size())};
  *brush = made;
  return Ok;
}

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  if (brush == nullptr) return InvalidParameter;
  brush->CenterColor = color;
  // Preset colours take precedence in Pattern, so they must go for the new centre colour to show.
  // The positions left behind are not read while BlendColors is empty.
  brush->BlendColors.clear();
  return Ok;
}

GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point) {
  if (brush == nullptr || point == nullptr) return InvalidParameter;
  brush->Center = *point;
  return Ok;
}

GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point) {
  if (point == nullptr) return InvalidParameter;
  GpPointF p{REAL(point->X), REAL(point->Y)};
  // The brush is checked for null by the function called here.
  return GdipSetPathGradientCenterPoint(brush, &p);
}

GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, int32_t* count) {
  if (brush == nullptr || count == nullptr) return InvalidParameter;
  *count = static_cast<int32_t>(brush->Path.Points.size());
  return Ok;
}

GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors, int32_t* count) {
  if (brush == nullptr || colors == nullptr || count == nullptr || *count <= 0) return InvalidParameter;
  // There may be at most one colour per path point, the number GdipGetPathGradientPointCount
  // reports; with fewer, Pattern repeats the last.
  if (static_cast<size_t>(*count) > brush->Path.Points.size()) return InvalidParameter;
  brush->Surround.assign(colors, colors + *count);
  return Ok;
}

GpStatus GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* colors, const REAL* positions,
                                        int32_t count) {
  if (brush == nullptr || colors == nullptr || positions == nullptr || count < 2) return InvalidParameter;
  // Position 0 is the outline and 1 the centre. A preset also rules out the radial shortcut, and
  // it stays in force until GdipSetPathGradientCenterColor clears it.
  brush->BlendColors.assign(colors, colors + count);
  brush->BlendPositions.assign(positions, positions + count);
  return Ok;
}

GpStatus GdipSetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode wrapMode) {
  if (brush == nullptr) return InvalidParameter;
  brush->Wrap = wrapMode;
  return Ok;
}
