// The design-time helper: the "Quick config" box a form designer would show in the grid's
// bottom-right corner. No form designer exists here, so a grid is never marked as designed at
// run time and the box is not drawn; the hit test and the designer's question stay answerable.
#include "controls/grid/core/AdvGrid.h"

namespace {

constexpr int kHelperWidth = 150;

}  // namespace

int TZozIvozedOrer::DesignHelperHitTest(int X, int Y) {
  TCanvas* canvas = Canvas();
  // Measured in the box's own font; the canvas keeps the font it had.
  TFont saved;
  saved.Assign(canvas->Font());
  canvas->Font()->SetName(u"Tahoma");
  canvas->Font()->SetSize(8);
  const int h = canvas->TextHeight(u"gh");
  const int line = h + 2;
  const int box = 4 * h + 18;
  const TRect client = ClientRect();
  const int right = client.Right, bottom = client.Bottom;
  auto within = [&](int n) {
    return Y > bottom + n * line - box + 4 && Y < bottom + (n + 1) * line - box + 4;
  };
  int hit = -1;
  if (X > right - 16 && Y > bottom - box && Y < bottom - box + 16) hit = 4;
  if (X > right - kHelperWidth && X < canvas->TextWidth(u"Allow edit") + right - 132 && within(1))
    hit = 1;
  if (X > right - kHelperWidth && X < canvas->TextWidth(u"Column numbers") + right - 132 &&
      within(2))
    hit = 2;
  const String lookLine = u"Set look: " + GetLookName(FLook);
  if (X > right - kHelperWidth && X < canvas->TextWidth(lookLine) + right - kHelperWidth &&
      within(3))
    hit = 3;
  canvas->Font()->Assign(&saved);
  return hit;
}

bool TZozIvozedOrer::CMDesignHitTest(TPoint client) {
  if (!IsDesigningGrid() || !ShowDesignHelper()) return false;
  const int hit = DesignHelperHitTest(client.X, client.Y);
  return hit >= 1 && hit <= 4;
}
