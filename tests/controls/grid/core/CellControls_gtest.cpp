// Scroll-bar and interface cells on a real X server: long Cyrillic notes under their bars (one
// scrolled, one with the live bar that followed the pointer onto it), and an interface cell that
// draws a bar under its text.
#include "controls/grid/core/AdvGrid.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class GridCellControlsGui : public TX11GuiTest {};

// A share drawn as a green bar under the cell's text.
class TShareBar : public TObject, public ICellGraphic {
 public:
  explicit TShareBar(int percent) : FPercent(percent) {}
  void Draw(TCanvas* canvas, const TRect& rect, TZozIvozedOrer*, bool, int, int) override {
    TRect bar = rect;
    InflateRect(bar, -3, -4);
    bar.Right = bar.Left + bar.Width() * FPercent / 100;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(static_cast<TColor>(0x9CE6B4));
    canvas->FillRect(bar);
  }
  int GetWidth() override { return 0; }
  int GetHeight() override { return 0; }
  bool IsBackground() override { return true; }

 private:
  int FPercent;
};

TEST_F(GridCellControlsGui, ScrolledNotesAndAShareBarInCyrillicCells) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Донатори");
  form->SetBounds(40, 40, 520, 300);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 490, 240);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetDefaultRowHeight(62);
  grid->SetRowHeights(0, 22);
  grid->SetColWidths(0, 150);
  grid->SetColWidths(1, 200);
  grid->SetColWidths(2, 110);
  const char16_t* names[] = {u"Име", u"Ана Петровска", u"Марко Илиев", u"Елена Стојанова"};
  const char16_t* notes[] = {
      u"Белешка",
      u"Донира секој месец од јануари. Бара потврда по пошта на адресата во Битола. "
      u"Сака да биде известена за новите акции.",
      u"Еднократна донација преку банка, со порака за децата во Охрид и благодарност "
      u"до волонтерите. Следната година ќе дојде лично на собирот во Струга.",
      u"Кратко."};
  const char16_t* shares[] = {u"Удел", u"25 %", u"60 %", u"90 %"};
  for (int r = 0; r < 4; ++r) {
    grid->SetGridCell(0, r, names[r]);
    grid->SetGridCell(1, r, notes[r]);
    grid->SetGridCell(2, r, shares[r]);
  }
  for (int r = 1; r < 4; ++r) {
    TCellGraphic* g = grid->CreateCellGraphic(1, r);
    g->CellType = TCellType::ctScrollbar;
    g->CellBoolean = true;
    grid->UpdateCellControl(1, r);
    TCellGraphic* share = grid->CreateCellGraphic(2, r);
    share->CellType = TCellType::ctInterface;
    share->CellObject = std::unique_ptr<ICellGraphic>(new TShareBar(r == 1 ? 25 : r == 2 ? 60 : 90));
  }
  // The second note scrolled by two lines.
  grid->GetCellGraphic(1, 2)->CellIndex = 28;
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));

  // The pointer onto the first note: the live bar stands there.
  const TRect first = grid->CellRect(1, 1);
  const TPoint rest = RootPointOf(form, grid, {first.Left + 20, first.Top + 10});
  FakeMotion(Test, rest.X, rest.Y);
  Sync(Test);
  ASSERT_TRUE(PumpUntil([&] { return grid->CellScrollBar()->Visible(); }));
  PumpBriefly();
  EXPECT_EQ(grid->CellScrollBarCell(), TPoint(1, 1));
  EXPECT_GT(grid->GetScrollBarRange(1, 1).Y, grid->GetScrollBarRange(1, 1).X);
  EXPECT_GT(grid->GetScrollBarRange(1, 2).Y, grid->GetScrollBarRange(1, 2).X);
  // The short note fits: no bar there.
  EXPECT_LE(grid->GetScrollBarRange(1, 3).Y, grid->GetScrollBarRange(1, 3).X);

  int rootX = 0, rootY = 0;
  TranslateToRoot(Test, window, 0, 0, &rootX, &rootY);
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("string-grid-cell-controls.png"),
                                     Rect(rootX, rootY, rootX + form->ClientWidth(),
                                          rootY + form->ClientHeight()));
  ASSERT_NE(shot, nullptr);
  const TPoint at = grid->ClientToScreen({0, 0});
  const TPoint formAt = form->ClientToScreen({0, 0});
  auto shotRect = [&](const TRect& r) {
    return Rect(r.Left + at.X - formAt.X, r.Top + at.Y - formAt.Y, r.Right + at.X - formAt.X,
                r.Bottom + at.Y - formAt.Y);
  };
  // Text in the scrolled note, and the bar's picture at its right edge.
  const TRect second = grid->CellRect(1, 2);
  EXPECT_GT(DarkPixels(shot, shotRect({second.Left + 2, second.Top + 2, second.Right - 20,
                                       second.Bottom - 2})),
            30);
  const TRect barStrip = shotRect({second.Right - 15, second.Top + 20, second.Right - 3,
                                   second.Bottom - 20});
  EXPECT_NE(PixelAt(shot, barStrip.Left + 6, barStrip.Top) & 0xFFFFFF, 0xFFFFFFu);
  // The share bar's green under the percentage.
  const TRect share = shotRect(grid->CellRect(2, 3));
  EXPECT_EQ(PixelAt(shot, share.Left + share.Width() / 2, share.Top + 6) & 0xFFFFFF, 0xB4E69Cu);
  cairo_surface_destroy(shot);
}

}  // namespace
