// The metro scroll bars on a real X server: a donation list scrolled to its middle with the thin
// thumbs drawn over the grid's own face.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class MetroScrollGui : public TX11GuiTest {};

TEST_F(MetroScrollGui, ThinBarsOverAScrolledList) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Донации");
  form->SetBounds(40, 40, 420, 260);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetBounds(10, 10, 390, 220);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColor(clWhite);
  grid->SetColCount(6);
  grid->SetRowCount(60);
  grid->SetColWidths(0, 30);
  const char16_t* names[] = {u"Ана Петровска", u"Марко Илиев", u"Елена Стојанова",
                             u"Горан Николов", u"Вера Трајкова", u"Љупчо Ѓорѓиев"};
  const char16_t* cities[] = {u"Скопје", u"Битола", u"Охрид", u"Куманово", u"Прилеп", u"Штип"};
  grid->SetGridCell(1, 0, u"Име");
  grid->SetGridCell(2, 0, u"Град");
  grid->SetGridCell(3, 0, u"Износ");
  grid->SetGridCell(4, 0, u"Датум");
  grid->SetGridCell(5, 0, u"Забелешка");
  grid->SetColWidths(1, 120);
  grid->SetColWidths(4, 84);
  grid->SetColWidths(5, 140);
  for (int r = 1; r < 60; ++r) {
    grid->SetGridCell(0, r, IntToStr(r));
    grid->SetGridCell(1, r, names[r % 6]);
    grid->SetGridCell(2, r, cities[(r * 5) % 6]);
    grid->SetGridCell(3, r, IntToStr(100 + r * 37) + u",00");
    grid->SetGridCell(4, r, u"12.0" + IntToStr(1 + r % 9) + u".2026");
    grid->SetGridCell(5, r, r % 4 == 0 ? u"месечна" : u"");
  }
  grid->SetScrollType(TScrollType::ssMetro);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  grid->SetTopRow(25);
  grid->SetLeftCol(2);
  PumpBriefly();


  ASSERT_NE(grid->VertScrollControl(), nullptr);
  EXPECT_EQ(grid->ScrollBars(), ssNone);
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-metro.png"),
                                     Rect(0, 0, form->ClientWidth(), form->ClientHeight()));
  ASSERT_NE(shot, nullptr);
  // The vertical thumb sits in the middle of its bar, silver over the grid's white.
  TScrollControl* vert = grid->VertScrollControl();
  const TScrollControl::TThumb thumb = vert->Thumb();
  ASSERT_GT(thumb.Length, 0);
  const TPoint barAt = form->ScreenToClient(vert->ClientToScreen({0, 0}));
  const uint32_t inThumb = PixelAt(shot, barAt.X + 1, barAt.Y + thumb.Start + thumb.Length / 2);
  EXPECT_EQ(inThumb & 0xFFFFFF, static_cast<uint32_t>(ColorToRGB(clSilver)) & 0xFFFFFF)
      << std::hex << inThumb;
  EXPECT_GT(thumb.Start, vert->Height() / 4);
  // Right of the 4-pixel thumb the grid's face shows, not a bar's background.
  const uint32_t beside = PixelAt(shot, barAt.X + 5, barAt.Y + thumb.Start + thumb.Length / 2);
  EXPECT_NE(beside & 0xFFFFFF, static_cast<uint32_t>(ColorToRGB(clSilver)) & 0xFFFFFF);
  // The horizontal thumb: columns do not all fit, so it is drawn too.
  TScrollControl* horz = grid->HorzScrollControl();
  EXPECT_GT(horz->Thumb().Length, 0);
  cairo_surface_destroy(shot);
}

}  // namespace
