// The floating footer on a real X server: the donation list's look with its amount total in the
// strip while the grid is scrolled to the middle, saved as a screenshot.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// Fills a grid with 60 donations, lets the floating footer add up the amount column and checks the
// result twice: as the text of the last row and as dark pixels in the strip on a screenshot. The
// fixture switches the shared format settings to a decimal comma and puts the saved copy back
// afterwards, so the footer's text and the expected FormatFloat text are made with the same
// separators. The footer is shown before the column's calculation is set, since a hidden footer is
// not calculated.
const char16_t* const kFooterNames[] = {u"Марија Петровска", u"Никола Стојанов", u"Елена Трајковска",
                                  u"Горан Николовски", u"Весна Илиевска", u"Дејан Ристовски",
                                  u"Јасмина Андонова"};

class GridFooterGui : public TX11GuiTest {
 public:
  GridFooterGui() : FSaved(FormatSettings()) {
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
  }
  ~GridFooterGui() override { FormatSettings() = FSaved; }

 private:
  TFormatSettings FSaved;
};

TEST_F(GridFooterGui, TheDonationListWithItsTotal) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Донации");
  form->SetBounds(8, 8, 530, 400);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetBounds(6, 6, 500, 330);
  grid->SetScrollBars(ssVertical);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  grid->SetLook(TGridLook::glXP);
  grid->SetColCount(4);
  const int rows = 60;
  // Row 0 holds the headings, rows 1 to 60 the donations and row 61 the footer.
  grid->SetRowCount(rows + 2);
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  grid->SetColWidths(0, 20);
  grid->SetColWidths(1, 200);
  grid->SetColWidths(2, 110);
  grid->SetColWidths(3, 140);
  grid->SetGridCell(1, 0, u"Име и презиме");
  grid->SetGridCell(2, 0, u"Датум");
  grid->SetGridCell(3, 0, u"Износ");
  double total = 0;
  for (int r = 1; r <= rows; ++r) {
    grid->SetGridCell(1, r, kFooterNames[r % 7]);
    grid->SetGridCell(2, r, IntToStr(1 + r % 28) + u".03.2026");
    // Row 1 gives 150 + 37 + 0.5 = 187.5; row 25 wraps at 900 and gives 150 + 25 + 0.5 = 175.5.
    // Doubles hold such halves exactly, so the order of adding cannot change the total.
    const double amount = 150 + (r * 37) % 900 + 0.5 * (r % 2);
    total += amount;
    grid->SetCellFloat(3, r, amount);
  }
  grid->SetOptions(grid->Options() << goRowSelect);
  grid->FloatingFooter()->SetVisible(true);
  grid->FloatingFooter()->SetColumnCalc(3, 1);
  grid->SetGridCell(1, grid->RowCount() - 1, u"Вкупно");
  form->Show();
  grid->SetTopRow(rows / 2 - 5);
  grid->SetRow(rows / 2);
  EXPECT_EQ(grid->GetGridCell(3, grid->RowCount() - 1), FormatFloat(u"0.00", total));

  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-footer.png"));
  ASSERT_NE(shot, nullptr);
  // The strip at the grid's bottom shows the caption and the total's ink.
  const TRect r = grid->BoundsRect();
  const int stripTop = r.Bottom - grid->FooterPanel()->Height();
  // By the column widths, column 1 spans 20 to 220 from the grid's left edge and column 3 spans
  // 330 to 470, so the two areas hold the caption and the total.
  EXPECT_GT(DarkPixels(shot, {r.Left + 24, stripTop + 2, r.Left + 200, r.Bottom - 4}), 20);
  EXPECT_GT(DarkPixels(shot, {r.Left + 340, stripTop + 2, r.Left + 470, r.Bottom - 4}), 20);
  cairo_surface_destroy(shot);
}

}  // namespace
