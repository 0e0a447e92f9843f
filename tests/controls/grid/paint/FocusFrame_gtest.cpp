// The focus frame on a real X server: the glowing ring round a cell being edited, taken from the
// root window since the ring is a window of its own over the form.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class FocusFrameGui : public TX11GuiTest {};

TEST_F(FocusFrameGui, TheRingRoundAnEditedCell) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Уредување на ќелија");
  form->SetBounds(40, 40, 360, 200);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 330, 170);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColCount(3);
  grid->SetRowCount(6);
  grid->SetColWidths(0, 30);
  grid->SetColWidths(1, 130);
  grid->SetColWidths(2, 130);
  const char16_t* names[] = {u"Име", u"Ана Петровска", u"Марко Илиев", u"Елена Стојанова",
                             u"Горан Николов", u"Вера Трајкова"};
  const char16_t* cities[] = {u"Град", u"Скопје", u"Битола", u"Охрид", u"Куманово", u"Прилеп"};
  for (int r = 0; r < 6; ++r) {
    grid->SetGridCell(1, r, names[r]);
    grid->SetGridCell(2, r, cities[r]);
  }
  grid->SetOptions(grid->Options() << goEditing);
  grid->FocusHelper()->SetEnabled(true);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  grid->SetFocus();
  grid->FocusCell(1, 3);
  grid->ShowInplaceEdit();
  ASSERT_TRUE(grid->FocusHelperShown());
  HWND frame = grid->FocusFrameWindow()->Handle();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(X11->XWindowOf(frame)); }));
  PumpBriefly();

  // The form's client area and a margin round it, in root coordinates.
  const TPoint origin = form->ClientToScreen({0, 0});
  int rootX = 0, rootY = 0;
  TranslateToRoot(Test, window, 0, 0, &rootX, &rootY);
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("string-grid-focus-frame.png"),
                                     Rect(rootX, rootY, rootX + form->ClientWidth(),
                                          rootY + form->ClientHeight()));
  ASSERT_NE(shot, nullptr);
  const TRect cell = grid->CellRect(1, 3);
  const TPoint cellAt = grid->ClientToScreen(cell.TopLeft());
  const int x = cellAt.X - origin.X, y = cellAt.Y - origin.Y;
  // Above the cell's top edge the ring glows bluish; the editor inside shows the cell's text.
  const uint32_t ring = PixelAt(shot, x + cell.Width() / 2, y - 2);
  EXPECT_GT(ring & 0xFF, (ring >> 16) & 0xFF) << std::hex << ring << ": blue above red";
  EXPECT_NE(ring & 0xFFFFFF, 0xFFFFFFu) << std::hex << ring;
  EXPECT_GT(DarkPixels(shot, Rect(x + 2, y + 2, x + cell.Width() - 2, y + cell.Height() - 2)), 10)
      << "the edited text shows through the ring";
  cairo_surface_destroy(shot);
}

}  // namespace
