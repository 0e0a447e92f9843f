#include "platform/gdi/ProgramResources.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/rtl/TextCompare.h"

namespace {

constexpr uint32_t kKey = 0xFFFF00FF;  // the background of glyphs drawn transparent
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kGrey = 0xFF808080, kLight = 0xFFC0C0C0;
constexpr uint32_t kDark = 0xFF404040, kBlue = 0xFF1C5180, kSky = 0xFFDCEBFA, kFace = 0xFFF0F0F0;
constexpr uint32_t kPaleBlue = 0xFFA8B8C8;  // the shaded look's border when inactive

// Small pixel drawing on a picture.
struct TPainter {
  TRasterImage Image;
  TPainter(int width, int height, uint32_t background) { Image.Resize(width, height, background); }
  void Pixel(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < Image.Width && y < Image.Height) Image.At(x, y) = c;
  }
  void Fill(int left, int top, int right, int bottom, uint32_t c) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) Pixel(x, y, c);
    }
  }
  void Frame(int left, int top, int right, int bottom, uint32_t c) {
    Fill(left, top, right, top + 1, c);
    Fill(left, bottom - 1, right, bottom, c);
    Fill(left, top, left + 1, bottom, c);
    Fill(right - 1, top, right, bottom, c);
  }
  // Both ends included.
  void Line(int x0, int y0, int x1, int y1, uint32_t c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      Pixel(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // Pixels whose centres lie inside the triangle.
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy, uint32_t c) {
    auto side = [](double px, double py, double qx, double qy, double x, double y) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    for (int y = 0; y < Image.Height; ++y) {
      for (int x = 0; x < Image.Width; ++x) {
        double u = x + 0.5, v = y + 0.5;
        double d1 = side(ax, ay, bx, by, u, v), d2 = side(bx, by, cx, cy, u, v), d3 = side(cx, cy, ax, ay, u, v);
        bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) Pixel(x, y, c);
      }
    }
  }
  void Disc(double cx, double cy, double r, uint32_t c) {
    for (int y = 0; y < Image.Height; ++y) {
      for (int x = 0; x < Image.Width; ++x) {
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) Pixel(x, y, c);
      }
    }
  }
  void Ring(double cx, double cy, double r, uint32_t c) {
    for (int y = 0; y < Image.Height; ++y) {
      for (int x = 0; x < Image.Width; ++x) {
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= r && d > r - 1.1) Pixel(x, y, c);
      }
    }
  }
};

// A check box of 15 x 15 with a clear margin; csQex flat, csWinXP blue and shaded.
TRasterImage CheckGlyph(bool xp, bool checked, bool active) {
  TPainter p(15, 15, kKey);
  uint32_t border = active ? (xp ? kBlue : kDark) : (xp ? kPaleBlue : kGrey);
  p.Fill(1, 1, 14, 14, active ? (xp ? kSky : kWhite) : kFace);
  if (xp && active) p.Fill(2, 2, 13, 8, kWhite);
  p.Frame(1, 1, 14, 14, border);
  if (checked) {
    uint32_t tick = active ? (xp ? 0xFF21A121 : kBlack) : kGrey;
    for (int k = 0; k < 2; ++k) {
      p.Line(4, 6 + k, 6, 8 + k, tick);
      p.Line(6, 8 + k, 10, 4 + k, tick);
    }
  }
  return p.Image;
}

TRasterImage RadioGlyph(bool xp, bool checked, bool active) {
  TPainter p(15, 15, kKey);
  p.Disc(7.5, 7.5, 6.5, active ? (xp ? kBlue : kDark) : (xp ? kPaleBlue : kGrey));
  p.Disc(7.5, 7.5, 5.5, active ? (xp ? kSky : kWhite) : kFace);
  if (checked) p.Disc(7.5, 7.5, 2.6, active ? (xp ? 0xFF21A121 : kBlack) : kGrey);
  return p.Image;
}

// Arrows pointing up or down, the width of the picture at their base.
TRasterImage ArrowGlyph(int width, int height, bool up, uint32_t colour, uint32_t background) {
  TPainter p(width, height, background);
  int rows = (width + 1) / 2;
  int top = (height - rows) / 2;
  for (int r = 0; r < rows; ++r) {
    int half = up ? r : rows - 1 - r;
    p.Fill(width / 2 - half, top + r, width / 2 + half + 1, top + r + 1, colour);
  }
  return p.Image;
}

TRasterImage SpinArrow(bool up) {
  TPainter p(9, 6, kLight);
  for (int r = 0; r < 4; ++r) {
    int half = up ? r : 3 - r;
    p.Fill(4 - half, 1 + r, 5 + half, 2 + r, kBlack);
  }
  return p.Image;
}

TRasterImage FilterGlyph() {
  TPainter p(16, 16, kKey);
  // A funnel: a wide top narrowing to a spout.
  for (int y = 3; y < 9; ++y) p.Fill(2 + (y - 3), y, 14 - (y - 3), y + 1, kBlack);
  p.Fill(7, 9, 9, 14, kBlack);
  p.Fill(3, 4, 13, 5, kWhite);
  return p.Image;
}

// The filter-edit menu's seven icons: a text bar (the cell's value) and where the condition
// looks in it, then equal, not equal and clear.
enum class TFilterIcon { StartsWith, EndsWith, Contains, NotContains, Equal, NotEqual, Clear };

TRasterImage FilterTypeIcon(TFilterIcon kind) {
  TPainter p(16, 16, kKey);
  auto bar = [&](int left, int right, uint32_t c) { p.Fill(left, 6, right, 10, c); };
  switch (kind) {
    case TFilterIcon::StartsWith:
      p.Frame(1, 5, 15, 11, kGrey);
      bar(2, 8, kBlue);
      break;
    case TFilterIcon::EndsWith:
      p.Frame(1, 5, 15, 11, kGrey);
      bar(8, 14, kBlue);
      break;
    case TFilterIcon::Contains:
      p.Frame(1, 5, 15, 11, kGrey);
      bar(5, 11, kBlue);
      break;
    case TFilterIcon::NotContains:
      p.Frame(1, 5, 15, 11, kGrey);
      bar(5, 11, kLight);
      p.Line(3, 13, 13, 3, 0xFFC00000);
      break;
    case TFilterIcon::Equal:
      p.Fill(3, 5, 13, 7, kBlack);
      p.Fill(3, 9, 13, 11, kBlack);
      break;
    case TFilterIcon::NotEqual:
      p.Fill(3, 5, 13, 7, kBlack);
      p.Fill(3, 9, 13, 11, kBlack);
      p.Line(5, 13, 11, 2, 0xFFC00000);
      break;
    case TFilterIcon::Clear:
      for (int k = 0; k < 2; ++k) {
        p.Line(4 + k, 4, 11 + k, 11, 0xFFC00000);
        p.Line(11 + k, 4, 4 + k, 11, 0xFFC00000);
      }
      break;
  }
  return p.Image;
}

TRasterImage NodeGlyph(bool expanded) {
  TPainter p(9, 9, kKey);
  p.Fill(0, 0, 9, 9, kWhite);
  p.Frame(0, 0, 9, 9, 0xFF7898B5);
  p.Fill(2, 4, 7, 5, kBlack);
  if (!expanded) p.Fill(4, 2, 5, 7, kBlack);
  return p.Image;
}

TRasterImage LeafGlyph(bool open) {
  TPainter p(12, 12, kKey);
  if (open) {
    p.Triangle(2, 4, 10, 4, 6, 9, kDark);
  } else {
    p.Triangle(4, 2, 4, 10, 9, 6, kDark);
  }
  return p.Image;
}

TRasterImage CloseGlyph(uint32_t colour = kBlack, bool framed = false) {
  TPainter p(14, 14, kKey);
  if (framed) p.Frame(0, 0, 14, 14, kGrey);
  for (int k = 0; k < 2; ++k) {
    p.Line(3 + k, 3, 10 + k, 10, colour);
    p.Line(10 + k, 3, 3 + k, 10, colour);
  }
  return p.Image;
}

// The search footer's 16-pixel glyphs: a find arrow down or up, and the highlight marker; the
// disabled forms are grey.
TRasterImage FindArrowGlyph(bool up, bool enabled) {
  TPainter p(16, 16, kKey);
  const uint32_t c = enabled ? kBlue : kGrey;
  if (up) {
    p.Triangle(8, 2, 2, 9, 14, 9, c);
    p.Fill(6, 9, 10, 14, c);
  } else {
    p.Fill(6, 2, 10, 7, c);
    p.Triangle(2, 7, 14, 7, 8, 14, c);
  }
  return p.Image;
}

TRasterImage HighlightGlyph(bool enabled) {
  TPainter p(16, 16, kKey);
  p.Fill(1, 9, 15, 14, enabled ? 0xFFFFFF00 : kLight);
  p.Fill(4, 2, 6, 12, enabled ? kBlack : kGrey);
  p.Fill(10, 2, 12, 12, enabled ? kBlack : kGrey);
  p.Fill(6, 6, 10, 8, enabled ? kBlack : kGrey);
  return p.Image;
}

// The pan anchor: a ring with arrow heads in the directions panning goes.
TRasterImage PanAnchor(bool horizontal, bool vertical) {
  TPainter p(32, 32, kWhite);
  p.Ring(16, 16, 15, kBlack);
  p.Disc(16, 16, 2, kBlack);
  if (vertical) {
    p.Triangle(16, 4, 11, 10, 21, 10, kBlack);
    p.Triangle(16, 28, 11, 22, 21, 22, kBlack);
  }
  if (horizontal) {
    p.Triangle(4, 16, 10, 11, 10, 21, kBlack);
    p.Triangle(28, 16, 22, 11, 22, 21, kBlack);
  }
  return p.Image;
}

// The memo's 16 x 16 pictures.
// The memo's pictures: the bookmark on the key colour (drawn transparent), the menu's on white,
// the mask colour the memo adds them to its image list with; their white parts are off-white so
// the mask leaves them.
TRasterImage MemoPicture(char which) {
  const uint32_t back = which == 'b' ? kKey : kWhite;
  constexpr uint32_t kSheet = 0xFFF4F4F4;
  TPainter p(16, 16, back);
  switch (which) {
    case 'b':  // bookmark: a blue ribbon
      p.Fill(4, 1, 12, 14, kBlue);
      p.Triangle(4, 14, 12, 14, 8, 10, kKey);
      break;
    case 'x':  // cut: scissors
      p.Line(4, 1, 10, 10, kBlack);
      p.Line(11, 1, 5, 10, kBlack);
      p.Ring(4.5, 12.5, 2.5, kBlack);
      p.Ring(11.5, 12.5, 2.5, kBlack);
      break;
    case 'c':  // copy: two sheets
      p.Fill(1, 1, 9, 11, kSheet);
      p.Frame(1, 1, 9, 11, kDark);
      p.Fill(6, 5, 15, 15, kSheet);
      p.Frame(6, 5, 15, 15, kDark);
      break;
    case 'p':  // paste: a board with a sheet
      p.Fill(2, 2, 12, 15, 0xFFB07830);
      p.Fill(5, 1, 9, 3, kDark);
      p.Fill(7, 6, 15, 15, kSheet);
      p.Frame(7, 6, 15, 15, kDark);
      break;
    case 'u':  // undo: an arrow turning left
    case 'r': {
      bool undo = which == 'u';
      p.Ring(8, 9, 5, kBlue);
      p.Fill(0, 10, 16, 16, back);
      if (undo) {
        p.Triangle(0, 9, 6, 9, 3, 13, kBlue);
      } else {
        p.Triangle(10, 9, 16, 9, 13, 13, kBlue);
      }
      break;
    }
  }
  return p.Image;
}

// The completion list's kind pictures, 16 x 16 on lime (the list draws lime transparent): a
// variable (a blue box), a property (a teal sheet with lines), an event (a red flash), a
// procedure (a navy arrow into a bar) and a method (a purple diamond).
TRasterImage CompletionKindPicture(char which) {
  constexpr uint32_t kLime = 0xFF00FF00;
  constexpr uint32_t kTeal = 0xFF008080, kRed = 0xFFD02020, kNavy = 0xFF000080, kPurple = 0xFF8030A0;
  TPainter p(16, 16, kLime);
  switch (which) {
    case 'v':
      p.Fill(3, 4, 13, 12, kSky);
      p.Frame(3, 4, 13, 12, kBlue);
      p.Fill(5, 7, 11, 9, kBlue);
      break;
    case 'p':
      p.Fill(3, 2, 13, 14, kWhite);
      p.Frame(3, 2, 13, 14, kTeal);
      for (int y = 5; y <= 11; y += 3) p.Fill(5, y, 11, y + 1, kTeal);
      break;
    case 'e':
      p.Triangle(9, 1, 3, 9, 8, 9, kRed);
      p.Triangle(8, 7, 13, 7, 6, 15, kRed);
      break;
    case 'r':
      p.Fill(2, 7, 10, 9, kNavy);
      p.Triangle(9, 3, 9, 13, 13, 8, kNavy);
      p.Fill(13, 2, 15, 14, kNavy);
      break;
    case 'm':
      p.Triangle(8, 1, 2, 8, 14, 8, kPurple);
      p.Triangle(2, 8, 14, 8, 8, 15, kPurple);
      p.Fill(7, 6, 9, 10, kWhite);
      break;
  }
  return p.Image;
}

// A 32 x 32 cursor: black with a white outline on transparency.
TCursorImage Cursor(const std::function<void(TPainter&)>& shape, TPoint hotSpot) {
  TPainter p(32, 32, 0);
  shape(p);
  TRasterImage outlined = p.Image;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (p.Image.At(x, y) != 0) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && p.Image.At(nx, ny) == kBlack) touches = true;
        }
      }
      if (touches) outlined.At(x, y) = kWhite;
    }
  }
  return {outlined, hotSpot};
}

// The colour picker's spectrum, 128 x 128: the hue runs left to right from red through yellow,
// green, cyan, blue and magenta back to red; each column runs from almost white at the top through
// the pure hue in rows 63 and 64 to almost black at the bottom. A column's colour at a row keeps
// the pure hue's order of channels: its largest channel takes the row's high value, its smallest
// the row's low value and the middle one lies between them as in the pure hue. Column 0 and the
// key columns of row 64 are the picture's known pixels.
TRasterImage SpectrumPicture() {
  struct TKey {
    int At;
    uint32_t Rgb;
  };
  // Column 0 from top to bottom (and the pure hue at rows 63 and 64).
  static const TKey kRows[] = {{0, 0xFEFDFD},  {16, 0xEFB7B6},  {32, 0xEA5F5E},
                               {48, 0xF41D1A}, {63, 0xFF0600},  {64, 0xFF0600},
                               {80, 0xE9130F}, {96, 0xAA1D1C},  {112, 0x4F1513},
                               {127, 0x030000}};
  // The pure hue at the key columns, and red again past the right edge.
  static const TKey kHues[] = {{0, 0xFF0600}, {32, 0x76FF00}, {64, 0x00FFFA}, {96, 0x7B00FF},
                               {128, 0xFF0600}};
  auto channel = [](uint32_t rgb, int i) { return static_cast<int>((rgb >> (16 - 8 * i)) & 0xFF); };
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  // The hue angle of a saturated colour, in degrees.
  auto hueOf = [&](uint32_t rgb) {
    const double r = channel(rgb, 0), g = channel(rgb, 1), b = channel(rgb, 2);
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    double h = hi == r ? std::fmod((g - b) / d, 6.0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    return h < 0 ? h * 60 + 360 : h * 60;
  };
  TRasterImage image;
  image.Resize(128, 128, 0xFF000000);
  for (int x = 0; x < 128; ++x) {
    // The pure hue of the column: a key's own colour, else saturated at the interpolated angle.
    double pure[3];
    int k = 0;
    while (kHues[k + 1].At <= x) ++k;
    if (kHues[k].At == x) {
      for (int i = 0; i < 3; ++i) pure[i] = channel(kHues[k].Rgb, i);
    } else {
      double a = hueOf(kHues[k].Rgb), b = hueOf(kHues[k + 1].Rgb);
      if (b < a) b += 360;
      const double h = std::fmod(lerp(a, b, double(x - kHues[k].At) / (kHues[k + 1].At - kHues[k].At)), 360.0);
      const double f = std::fmod(h / 60, 2.0), mid = 255 * (1 - std::fabs(f - 1));
      const int sector = static_cast<int>(h / 60) % 6;
      const double table[6][3] = {{255, mid, 0}, {mid, 255, 0}, {0, 255, mid},
                                  {0, mid, 255}, {mid, 0, 255}, {255, 0, mid}};
      for (int i = 0; i < 3; ++i) pure[i] = table[sector][i];
    }
    for (int y = 0; y < 128; ++y) {
      int r = 0;
      while (kRows[r + 1].At < y) ++r;
      const TKey& top = kRows[r];
      const TKey& bottom = kRows[r + 1];
      const double t = double(y - top.At) / (bottom.At - top.At);
      uint32_t pixel = 0xFF000000;
      for (int i = 0; i < 3; ++i) {
        double value;
        if (x == 0) {
          value = lerp(channel(top.Rgb, i), channel(bottom.Rgb, i), t);
        } else {
          // The row's high and low values, read from the red column.
          const double high = lerp(channel(top.Rgb, 0), channel(bottom.Rgb, 0), t);
          const double low = lerp(channel(top.Rgb, 2), channel(bottom.Rgb, 2), t);
          value = low + (high - low) * pure[i] / 255;
        }
        pixel |= static_cast<uint32_t>(std::lround(value)) << (16 - 8 * i);
      }
      image.At(x, y) = pixel;
    }
  }
  return image;
}

// The system's error icon, 32 x 32: a red disc with a white cross on a clear background. The
// data-bound grid shows it for a picture that cannot be decoded.
TRasterImage ErrorIcon() {
  TPainter p(32, 32, 0x00000000);
  p.Disc(16, 16, 15, 0xFF800000);
  p.Disc(16, 16, 14, 0xFFE02020);
  for (int k = -1; k <= 1; ++k) {
    p.Line(10 + k, 10, 22 + k, 22, kWhite);
    p.Line(22 + k, 10, 10 + k, 22, kWhite);
  }
  return p.Image;
}

using TMakers = std::map<String, std::function<TRasterImage()>>;

TMakers& Images() {
  static TMakers images = [] {
    TMakers made;
    for (int i = 0; i < 8; ++i) {
      // 01-04 the flat look, 05-08 the shaded one: checked active, unchecked active, checked
      // inactive, unchecked inactive.
      bool xp = i >= 4, checked = i % 2 == 0, active = i % 4 < 2;
      String number = String(u"0") + static_cast<char16_t>(u'1' + i);
      made[u"asgchk" + number] = [=] { return CheckGlyph(xp, checked, active); };
      made[u"asgrad" + number] = [=] { return RadioGlyph(xp, checked, active); };
    }
    made[u"asgspinup"] = [] { return SpinArrow(true); };
    made[u"asgspindown"] = [] { return SpinArrow(false); };
    made[u"asgfilt"] = FilterGlyph;
    made[u"qexgrdstartswith"] = [] { return FilterTypeIcon(TFilterIcon::StartsWith); };
    made[u"qexgrdendswith"] = [] { return FilterTypeIcon(TFilterIcon::EndsWith); };
    made[u"qexgrdcontains"] = [] { return FilterTypeIcon(TFilterIcon::Contains); };
    made[u"qexgrdnotcontains"] = [] { return FilterTypeIcon(TFilterIcon::NotContains); };
    made[u"qexgrdequal"] = [] { return FilterTypeIcon(TFilterIcon::Equal); };
    made[u"qexgrdnotequal"] = [] { return FilterTypeIcon(TFilterIcon::NotEqual); };
    made[u"qexgrdclear"] = [] { return FilterTypeIcon(TFilterIcon::Clear); };
    made[u"xpnodec"] = [] { return NodeGlyph(false); };
    made[u"xpnodeo"] = [] { return NodeGlyph(true); };
    made[u"asgleafclose"] = [] { return LeafGlyph(false); };
    made[u"asgleafopen"] = [] { return LeafGlyph(true); };
    made[u"asgclose"] = [] { return CloseGlyph(); };
    made[u"asgcloseh"] = [] { return CloseGlyph(kBlue, true); };
    made[u"asgclosed"] = [] { return CloseGlyph(kDark, true); };
    made[u"asgardown"] = [] { return FindArrowGlyph(false, true); };
    made[u"asgardownd"] = [] { return FindArrowGlyph(false, false); };
    made[u"asgarup"] = [] { return FindArrowGlyph(true, true); };
    made[u"asgarupd"] = [] { return FindArrowGlyph(true, false); };
    made[u"asghi"] = [] { return HighlightGlyph(true); };
    made[u"asghid"] = [] { return HighlightGlyph(false); };
    made[u"intli1"] = [] { return PanAnchor(true, true); };
    made[u"intli2"] = [] { return PanAnchor(true, false); };
    made[u"intli3"] = [] { return PanAnchor(false, true); };
    made[u"qex_book"] = [] { return MemoPicture('b'); };
    made[u"qex_cut"] = [] { return MemoPicture('x'); };
    made[u"qex_copy"] = [] { return MemoPicture('c'); };
    made[u"qex_paste"] = [] { return MemoPicture('p'); };
    made[u"qex_undo"] = [] { return MemoPicture('u'); };
    made[u"qex_redo"] = [] { return MemoPicture('r'); };
    made[u"qex_var"] = [] { return CompletionKindPicture('v'); };
    made[u"qex_prop"] = [] { return CompletionKindPicture('p'); };
    made[u"qex_event"] = [] { return CompletionKindPicture('e'); };
    made[u"qex_proc"] = [] { return CompletionKindPicture('r'); };
    made[u"qex_method"] = [] { return CompletionKindPicture('m'); };
    made[u"ac_miniarrow_down"] = [] { return ArrowGlyph(7, 6, false, kBlack, kKey); };
    made[u"ac_miniarrow_up"] = [] { return ArrowGlyph(7, 6, true, kBlack, kKey); };
    made[u"qex_spectrum"] = SpectrumPicture;
    made[u"ac_arrow_down"] = [] { return ArrowGlyph(7, 4, false, kBlack, kKey); };
    made[u"invalidpicture"] = ErrorIcon;
    return made;
  }();
  return images;
}

std::map<String, TBytes>& Data() {
  static std::map<String, TBytes> data;
  return data;
}

TCursorImage PanCursor(int direction) {
  // 8000 all ways; 8001-8008 north, north-east, east, south-east, south, south-west, west, north-west.
  return Cursor(
      [direction](TPainter& p) {
        p.Disc(16, 16, 2.5, kBlack);
        static const int kDx[] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[] = {-1, -1, 0, 1, 1, 1, 0, -1};
        for (int d = 0; d < 8; ++d) {
          if (direction != 0 && direction != d + 1) continue;
          if (direction == 0 && d % 2 == 1) continue;
          double tx = 16 + kDx[d] * 12, ty = 16 + kDy[d] * 12;
          double nx = -kDy[d] * 4.0, ny = kDx[d] * 4.0;
          p.Triangle(tx, ty, tx - kDx[d] * 6 + nx, ty - kDy[d] * 6 + ny, tx - kDx[d] * 6 - nx, ty - kDy[d] * 6 - ny,
                     kBlack);
        }
      },
      {16, 16});
}

}  // namespace

void RaiseResourceNotFound(std::u16string_view name) {
  throw EResNotFound(u"Resource " + String(name) + u" not found");
}

bool FindResourceImage(std::u16string_view name, TRasterImage& image) {
  auto it = Images().find(LowerCase(name));
  if (it == Images().end()) return false;
  image = it->second();
  return true;
}

void RegisterResourceImage(std::u16string_view name, std::function<TRasterImage()> make) {
  Images()[LowerCase(name)] = std::move(make);
}

bool FindResourceCursor(int id, TCursorImage& cursor) {
  if (id >= 8000 && id <= 8008) {
    cursor = PanCursor(id - 8000);
    return true;
  }
  switch (id) {
    case 8010:  // arrow pointing right
      cursor = Cursor([](TPainter& p) {
        p.Fill(6, 14, 20, 19, kBlack);
        p.Triangle(19, 9, 19, 24, 27, 16.5, kBlack);
      }, {26, 16});
      return true;
    case 8011:  // arrow pointing down
      cursor = Cursor([](TPainter& p) {
        p.Fill(11, 6, 16, 20, kBlack);
        p.Triangle(6, 19, 21, 19, 13.5, 27, kBlack);
      }, {13, 26});
      return true;
    case 8012:  // cross
      cursor = Cursor([](TPainter& p) {
        p.Fill(15, 4, 17, 29, kBlack);
        p.Fill(4, 15, 29, 17, kBlack);
      }, {16, 16});
      return true;
    case 8014:  // hollow cross
      cursor = Cursor([](TPainter& p) {
        p.Frame(13, 4, 20, 29, kBlack);
        p.Frame(4, 13, 29, 20, kBlack);
        p.Fill(14, 14, 19, 19, 0);
      }, {16, 16});
      return true;
  }
  return false;
}

bool FindResourceCursor(std::u16string_view name, TCursorImage& cursor) {
  if (!SameText(name, u"QEX_POINTER")) return false;
  // A pointing hand.
  cursor = Cursor([](TPainter& p) {
    p.Fill(9, 2, 13, 18, kBlack);
    p.Fill(9, 12, 24, 26, kBlack);
    p.Fill(5, 16, 9, 22, kBlack);
  }, {11, 2});
  return true;
}

bool FindResourceData(std::u16string_view name, TBytes& data) {
  auto it = Data().find(LowerCase(name));
  if (it == Data().end()) return false;
  data = it->second;
  return true;
}

void RegisterResourceData(std::u16string_view name, TBytes data) { Data()[LowerCase(name)] = std::move(data); }
