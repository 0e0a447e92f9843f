// Hints and balloons on a real X server, taken from the root window since both are windows of
// their own over the form: the grid's HTML hint for one Cyrillic cell and the balloon that
// follows the pointer resting on another.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/HintWindow.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolTips.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class GridHintsGui : public TX11GuiTest {};

TEST_F(GridHintsGui, AnHtmlHintAndABalloonOverCyrillicCells) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Донатори");
  form->SetBounds(40, 40, 460, 300);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 430, 200);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColCount(3);
  grid->SetRowCount(7);
  grid->SetColWidths(0, 30);
  grid->SetColWidths(1, 170);
  grid->SetColWidths(2, 200);
  const char16_t* names[] = {u"Име", u"Ана Петровска", u"Марко Илиев", u"Елена Стојанова",
                             u"Горан Николов", u"Вера Трајкова", u"Љупчо Ѓорѓиев"};
  const char16_t* notes[] = {u"Забелешка", u"Месечна донација", u"Еднократно", u"<b>Редовен</b> донатор",
                             u"Преку банка", u"Во готово", u"Нов"};
  for (int r = 0; r < 7; ++r) {
    grid->SetGridCell(1, r, names[r]);
    grid->SetGridCell(2, r, notes[r]);
  }
  grid->SetHintShowCells(true);
  grid->SetHTMLHint(true);
  grid->OnGridHint = [](TObject*, int row, int col, String& hint) {
    if (col == 2 && row == 3)
      hint = u"<b>Елена Стојанова</b><br>Донира <font color=\"clGreen\">1.250,00 ден.</font> "
             u"од <i>март</i>";
  };
  TBalloonSettings* balloon = grid->Balloon();
  balloon->SetInitialDelay(100);
  balloon->SetBackgroundColor(static_cast<TColor>(0xE0FFFF));
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  balloon->SetEnable(true);
  ASSERT_NE(grid->TooltipWindow(), nullptr);

  // The hint the class library asks of cell (2, 3), shown by the grid's hint window.
  const TRect noteCell = grid->CellRect(2, 3);
  THintInfo info;
  info.HintControl = grid;
  info.CursorPos = {noteCell.Left + 20, noteCell.Top + 5};
  grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  auto* hint = new THTMLHintWindow(form);
  hint->SetFont(grid->Font());
  hint->SetColor(info.HintColor);
  TRect r = hint->CalcHintRect(300, info.HintStr, info.HintData);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  hint->ActivateHint(r, info.HintStr);

  // The balloon: the pointer rests on Марко Илиев's name.
  const TRect nameCell = grid->CellRect(1, 2);
  const TPoint rest = RootPointOf(form, grid, {nameCell.Left + 30, nameCell.Top + 6});
  FakeMotion(Test, rest.X, rest.Y);
  Sync(Test);
  ASSERT_TRUE(PumpUntil([&] { return ToolTipView(grid->TooltipWindow())->Shown; }));
  PumpBriefly();
  EXPECT_EQ(ToolTipView(grid->TooltipWindow())->Text, u"Марко Илиев");
  EXPECT_EQ(grid->BalloonCell(), TPoint(1, 2));
  TRect tipRect;
  GetWindowRect(grid->TooltipWindow(), &tipRect);
  TWindowAttributes tipX;
  GetWindowAttributes(Test, X11->XWindowOf(grid->TooltipWindow()), &tipX);
  // The tip's window is all tip: no caption or frame of an overlapped window round it.
  EXPECT_EQ(tipX.width, tipRect.Width());
  EXPECT_EQ(tipX.height, tipRect.Height());

  int rootX = 0, rootY = 0;
  TranslateToRoot(Test, window, 0, 0, &rootX, &rootY);
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("string-grid-hints.png"),
                                     Rect(rootX - 10, rootY - 10, rootX + form->ClientWidth() + 60,
                                          rootY + form->ClientHeight() + 60));
  ASSERT_NE(shot, nullptr);
  // The hint: its info colour with dark ink inside, where the grid placed it.
  const TPoint hintAt = hint->ClientToScreen({0, 0});
  const TPoint formAt = form->ClientToScreen({0, 0});
  const int hx = hintAt.X - formAt.X + 10, hy = hintAt.Y - formAt.Y + 10;
  EXPECT_GT(DarkPixels(shot, Rect(hx + 2, hy + 2, hx + hint->Width() - 2, hy + hint->Height() - 2)),
            30);
  const uint32_t face = PixelAt(shot, hx + hint->Width() - 3, hy + hint->Height() / 2);
  // The shot holds 0xRRGGBB; a colour reference is 0xBBGGRR.
  const uint32_t bgr = static_cast<uint32_t>(ColorToRGB(clInfoBk));
  const uint32_t infoBk = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  EXPECT_EQ(face & 0xFFFFFF, infoBk) << std::hex << face;
  cairo_surface_destroy(shot);
}

}  // namespace
