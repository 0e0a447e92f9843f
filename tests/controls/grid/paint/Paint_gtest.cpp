// The string grid on a real X server: its ten looks side by side, a sheet of every special cell
// type, and the look the application's list forms use, saved as screenshots.
#include <memory>

#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Graphic.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// The three tables feed FillMembers by index: a header for each of the four columns, a name and a
// city for each of the five data rows. An entry removed here means a smaller loop bound there.
const char16_t* const kHeaders[] = {u"№", u"Фамилия", u"Город", u"Взнос"};
const char16_t* const kNames[] = {u"Иванова", u"Петров", u"Сидоренко", u"Кузнецова", u"Орлов"};
const char16_t* const kCities[] = {u"Москва", u"Казань", u"Томск", u"Пермь", u"Сочи"};

// Row 0 takes the headers and rows 1 to 5 the data, so the names and cities are read at r - 1. It
// also sets the column widths, so a test that wants its own must set them after this call.
void FillMembers(TZozIvozedOrer* grid) {
  grid->SetColCount(4);
  grid->SetRowCount(6);
  for (int c = 0; c < 4; ++c) grid->SetGridCell(c, 0, kHeaders[c]);
  for (int r = 1; r < 6; ++r) {
    grid->SetGridCell(0, r, IntToStr(r));
    grid->SetGridCell(1, r, kNames[r - 1]);
    grid->SetGridCell(2, r, kCities[r - 1]);
    // The decimal comma is plain text, not formatting: row 1 reads "250,00" and row 5 "1250,00",
    // whatever the locale.
    grid->SetGridCell(3, r, IntToStr(r * 250) + u",00");
  }
  grid->SetColWidths(0, 24);
  grid->SetColWidths(1, 90);
  grid->SetColWidths(2, 70);
  grid->SetColWidths(3, 70);
}

// The form is passed both as owner and as parent, and no test deletes the returned grid. The
// scroll bars are off so that they take no room from the cells. Both fonts are fixed because the
// tests count dark glyph pixels, and another face or size would shift those counts.
TZozIvozedOrer* MakeGrid(TForm* form, int x, int y, int w, int h) {
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(x, y, w, h);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  return grid;
}

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class GridPaintGui : public TX11GuiTest {};

TEST_F(GridPaintGui, TheTenLooks) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Виды таблицы");
  form->SetBounds(8, 8, 784, 584);
  form->SetColor(clWhite);
  const TGridLook looks[] = {TGridLook::glStandard, TGridLook::glSoft,    TGridLook::glClassic,
                             TGridLook::glQex,      TGridLook::glXP,      TGridLook::glListView,
                             TGridLook::glVista,    TGridLook::glWin7,    TGridLook::glOffice2007,
                             TGridLook::glCustom};
  std::vector<TZozIvozedOrer*> grids;
  for (int i = 0; i < 10; ++i) {
    // Three grids to a row, with six pixels between them: the steps are 252 + 6 and 137 + 6. Grid
    // 4, for example, lands at column 1, row 1, which is (264, 149).
    TZozIvozedOrer* grid = MakeGrid(form, 6 + (i % 3) * 258, 6 + (i / 3) * 143, 252, 137);
    FillMembers(grid);
    // The tenth grid is alone in the fourth row and would start at x = 6; this moves it under the
    // middle column.
    if (i == 9) grid->SetLeft(6 + 258);
    grid->SetLook(looks[i]);
    // The custom look gets its header gradient here, after SetLook, so that nothing the look
    // itself sets can replace it.
    if (looks[i] == TGridLook::glCustom) {
      grid->ControlLook()->SetFixedGradientFrom(static_cast<TColor>(0xF0E0D0));
      grid->ControlLook()->SetFixedGradientTo(static_cast<TColor>(0xC09070));
    }
    // Overwrites the header FillMembers put in column 1, so each grid in the screenshot carries
    // the name of its look.
    grid->SetGridCell(1, 0, TZozIvozedOrer::GetLookName(looks[i], u"Свой"));
    grid->SortSettings()->SetShow(true);
    grid->SortSettings()->SetColumn(2);
    // The selection is on row 2 and the hover on row 4, so neither state hides the other in the
    // picture.
    grid->SetSelection(TGridRect{1, 2, 2, 2});
    grid->SetHoverRow(true);
    grid->SetHoverRowIndex(4);
    grid->SetHoverRowColor(static_cast<TColor>(0xE0F8FF));
    grids.push_back(grid);
  }
  form->Show();
  Window window = XWindowOf(form);
  // Showing the form only asks the X server for a window. The test waits until it is viewable and
  // then pumps once more, so that pending paints are done before the screenshot reads the pixels.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-looks.png"));
  ASSERT_NE(shot, nullptr);
  // Every grid shows its header text and its cells' ink.
  for (int i = 0; i < 10; ++i) {
    const TRect r = grids[static_cast<size_t>(i)]->BoundsRect();
    // The band starts 30 pixels in, past the 24-pixel number column, and covers the header with
    // the look's name. The next one lies lower, over the data rows. For grid 0 at (6, 6) the first
    // is x 36 to 206, y 8 to 26. The index in the message tells which look failed.
    EXPECT_GT(DarkPixels(shot, {r.Left + 30, r.Top + 2, r.Left + 200, r.Top + 20}), 10) << i;
    EXPECT_GT(DarkPixels(shot, {r.Left + 30, r.Top + 50, r.Left + 200, r.Top + 90}), 30) << i;
  }
  cairo_surface_destroy(shot);
}

// Only the strip of small grids at the top is checked, by its ink; the large sheet below is
// painted and saved for the eye, so a wrong cell there shows in the picture and not as a failed
// expectation.
TEST_F(GridPaintGui, EverySpecialCell) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Особые ячейки");
  form->SetBounds(8, 8, 784, 584);
  // Check boxes, tri-state boxes and radio groups: a small grid per control style.
  const AdvGrid::TControlStyle styles[] = {
      AdvGrid::TControlStyle::csClassic, AdvGrid::TControlStyle::csFlat, AdvGrid::TControlStyle::csWinXP,
      AdvGrid::TControlStyle::csMorvane, AdvGrid::TControlStyle::csQex,  AdvGrid::TControlStyle::csTheme};
  const char16_t* styleNames[] = {u"Классический", u"Плоский", u"XP", u"Морвейн", u"Qex", u"Тема"};
  for (int s = 0; s < 6; ++s) {
    // Two rows of three grids; the second ends at 6 + 66 + 62 = 134, the lower edge of the strip
    // measured at the end, and the large grid starts below it at 140.
    TZozIvozedOrer* styled = MakeGrid(form, 6 + (s % 3) * 258, 6 + (s / 3) * 66, 252, 62);
    styled->SetColCount(3);
    styled->SetRowCount(2);
    // Without fixed columns, column 0 is an ordinary cell and can hold the check box.
    styled->SetFixedCols(0);
    styled->SetColWidths(0, 70);
    styled->SetColWidths(1, 80);
    styled->SetColWidths(2, 96);
    styled->SetDefaultRowHeight(36);
    // Comes after the default height, so that setting the default cannot undo the header's own 22
    // pixels.
    styled->SetRowHeights(0, 22);
    styled->SetGridCell(0, 0, styleNames[s]);
    styled->ControlLook()->SetControlStyle(styles[s]);
    // The options are changed in a copy and handed back; changing the copy alone would not reach
    // the grid.
    TGridOptions editable = styled->Options();
    editable.Include(goEditing);
    styled->SetOptions(editable);
    // The check box alternates with s % 2 while the tri-state box steps through s % 3, so the six
    // styles show all six pairings: style 0 has true with state 0, style 3 false with state 0.
    styled->AddCheckBox(0, 1, s % 2 == 0, false);
    styled->SetGridCell(0, 1, u"вкл.");
    TCellGraphic* tri = styled->CreateCellGraphic(1, 1);
    tri->CellType = TCellType::ctTriStateCheckBox;
    tri->CellCheckBoxState = s % 3;
    tri->CellHAlign = TCellHAlign::haBeforeText;
    styled->SetGridCell(1, 1, u"три");
    TCellGraphic* radio = styled->CreateCellGraphic(2, 1);
    radio->CellType = TCellType::ctRadio;
    radio->CellBoolean = true;
    auto* captions = new TStringList();
    captions->Add(u"да");
    captions->Add(u"нет");
    // The cell takes ownership of the list here; the raw pointer must not be deleted afterwards.
    // The index set next is 0 or 1, so it stays within the two captions.
    radio->CellObject = std::unique_ptr<TStrings>(captions);
    radio->CellIndex = s % 2;
  }
  TZozIvozedOrer* grid = MakeGrid(form, 6, 140, 772, 438);
  grid->SetColCount(4);
  grid->SetRowCount(10);
  grid->SetDefaultRowHeight(26);
  grid->SetColWidths(0, 150);
  grid->SetColWidths(1, 200);
  grid->SetColWidths(2, 200);
  grid->SetColWidths(3, 200);
  grid->SetGridCell(1, 0, u"Вид");
  grid->SetGridCell(2, 0, u"Ещё вид");
  grid->SetGridCell(3, 0, u"Третий");
  grid->ControlLook()->SetControlStyle(AdvGrid::TControlStyle::csWinXP);
  TGridOptions options = grid->Options();
  options.Include(goEditing);
  grid->SetOptions(options);
  int row = 1;
  // Captures row by reference, so each call writes the caption of whichever row the sheet has
  // reached. The increments between the blocks leave eight filled rows, 1 to 8, below the header.
  auto label = [&](const char16_t* text) { grid->SetGridCell(0, row, text); };
  label(u"Полосы");
  grid->SetGridCell(1, row, u"64");
  // The call is given colours only; the number to show stands in the cell's text.
  grid->AddProgress(1, row, clNavy, clWhite, clWhite, clNavy);
  grid->SetGridCell(2, row, u"70");
  TCellGraphic* xp = grid->CreateCellGraphic(2, row);
  xp->CellType = TCellType::ctXPProgress;
  xp->CellErrLen = 100;
  grid->SetGridCell(3, row, u"-4");
  TCellGraphic* range = grid->CreateCellGraphic(3, row);
  range->CellType = TCellType::ctRangeIndicator;
  range->CellIndex = 10;
  range->CellBoolean = true;
  range->Color = clLime;
  range->Color2 = clRed;
  ++row;
  label(u"Оценка, фигуры");
  grid->SetGridCell(1, row, u"3.5");
  TCellGraphic* rating = grid->CreateCellGraphic(1, row);
  rating->CellType = TCellType::ctRating;
  rating->CellAngle = 5;
  rating->Color = clYellow;
  rating->Color2 = clSilver;
  for (int c = 2; c <= 3; ++c) {
    TCellGraphic* shape = grid->CreateCellGraphic(c, row);
    shape->CellType = TCellType::ctShape;
    // For a shape cell this field selects the figure and is no angle: 1 goes with the circle's
    // caption, 13 with the star's.
    shape->CellAngle = c == 2 ? 1 : 13;
    shape->Color = c == 2 ? clLime : clYellow;
    shape->Color2 = clMaroon;
    grid->SetGridCell(c, row, c == 2 ? u"круг" : u"звезда");
    shape->CellHAlign = TCellHAlign::haBeforeText;
  }
  ++row;
  label(u"Кнопки, круг");
  TCellGraphic* button = grid->CreateCellGraphic(1, row);
  button->CellType = TCellType::ctButton;
  // Two numbers packed into one int, 90 in the low 16 bits and 20 above them, giving 1310810. The
  // low one must stay under 65536 or it would spill into the other.
  button->CellIndex = 90 | (20 << 16);
  button->CellText = u"Нажать";
  TCellGraphic* pressed = grid->CreateCellGraphic(2, row);
  pressed->CellType = TCellType::ctButton;
  pressed->CellIndex = 90 | (20 << 16);
  pressed->CellText = u"Нажата";
  pressed->CellBoolean = true;
  TCellGraphic* pie = grid->CreateCellGraphic(3, row);
  pie->CellType = TCellType::ctProgressPie;
  pie->CellAngle = 65;
  pie->Color = clGreen;
  ++row;
  label(u"Замечание, радио");
  grid->SetGridCell(1, row, u"С замечанием");
  TCellGraphic* comment = grid->CreateCellGraphic(1, row);
  comment->CellType = TCellType::ctComment;
  comment->CellText = u"Проверить адрес";
  TCellGraphic* radioButton = grid->CreateCellGraphic(2, row);
  radioButton->CellType = TCellType::ctRadioButton;
  radioButton->CellBoolean = true;
  radioButton->CellHAlign = TCellHAlign::haBeforeText;
  grid->SetGridCell(2, row, u"выбран");
  TCellGraphic* expand = grid->CreateCellGraphic(3, row);
  expand->CellType = TCellType::ctExpand;
  ++row;
  label(u"Картинки");
  // This bitmap and the picture below live until the test ends, so the pointers given to the grid
  // are still valid when it paints. Moving them into a narrower block would make that depend on
  // the grid copying them.
  TBitmap bitmap(16, 16);
  bitmap.Canvas()->Brush()->SetColor(clTeal);
  bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
  bitmap.Canvas()->Brush()->SetColor(clYellow);
  bitmap.Canvas()->FillRect(TRect{4, 4, 12, 12});
  grid->SetGridCell(1, row, u"рисунок");
  grid->AddBitmap(1, row, &bitmap, false, TCellHAlign::haBeforeText, TCellVAlign::vaCenter);
  TPicture picture;
  // At 30 pixels it is higher than the 26-pixel row, so the stretch mode has to shrink it; keeping
  // the 2:1 shape, it can be at most 52 wide.
  TBitmap big(60, 30);
  big.Canvas()->Brush()->SetColor(clPurple);
  big.Canvas()->FillRect(TRect{0, 0, 60, 30});
  big.Canvas()->Brush()->SetColor(clAqua);
  big.Canvas()->Ellipse(10, 5, 50, 25);
  picture.SetGraphic(&big);
  grid->AddPicture(2, row, &picture, false, TStretchMode::StretchWithAspectRatio, 2, TCellHAlign::haCenter,
                   TCellVAlign::vaTop);
  ++row;
  label(u"Повёрнутый текст");
  // Text turned by 45 or 90 degrees needs height rather than width, more than the default 26
  // pixels.
  grid->SetRowHeights(row, 70);
  grid->SetGridCell(1, row, u"Наклон");
  TCellGraphic* turned = grid->CreateCellGraphic(1, row);
  turned->CellType = TCellType::ctRotated;
  turned->CellAngle = 45;
  grid->SetGridCell(2, row, u"Вверх");
  TCellGraphic* up = grid->CreateCellGraphic(2, row);
  up->CellType = TCellType::ctRotated;
  up->CellAngle = 90;
  ++row;
  label(u"Ссылка, разметка");
  grid->SetURLShow(true);
  // None of the three cells in this row gets a cell graphic: the link, the markup and the RTF have
  // to be recognised from the text itself.
  grid->SetGridCell(1, row, u"https://общество.рф/члены");
  grid->SetGridCell(2, row, u"<b>Жирный</b> и <i>курсив</i> <font color=\"clRed\">красный</font>");
  grid->SetGridCell(3, row, u"{\\rtf1\\ansi {\\b RTF:} {\\i курсив} обычный}");
  ++row;
  label(u"Строки, пароль");
  grid->SetRowHeights(row, 40);
  grid->Multilinecells = true;
  grid->SetGridCell(1, row, u"Первая строка\r\nВторая строка");
  grid->SetGridCell(2, row, u"секретно");
  // The row is captured by value because the hook runs during painting, after this block; it keeps
  // the 8 it has now. The hook's arguments come row first, the reverse of SetGridCell's column
  // first.
  grid->OnIsPasswordCell = [row](TObject*, int ARow, int ACol, bool& password) {
    password = ARow == row && ACol == 2;
  };
  grid->SetGridCell(3, row, u"Длинный текст, который переносится по словам внутри ячейки");
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-cells.png"));
  ASSERT_NE(shot, nullptr);
  // The strip starts at 28, just under the first three grids' 22-pixel headers. The limit is for
  // the strip as a whole, the second row's captions included, not for each style.
  EXPECT_GT(DarkPixels(shot, {6, 28, 778, 134}), 100) << "check boxes and radios";
  cairo_surface_destroy(shot);
}

TEST_F(GridPaintGui, TheApplicationsListLook) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Список членов");
  form->SetBounds(20, 20, 520, 260);
  TZozIvozedOrer* grid = MakeGrid(form, 8, 8, 500, 240);
  FillMembers(grid);
  // These replace the widths FillMembers has just set, so they must follow it.
  grid->SetColWidths(0, 20);
  grid->SetColWidths(1, 160);
  grid->SetColWidths(2, 140);
  grid->SetColWidths(3, 120);
  // What every list form sets on its grid.
  grid->ControlLook()->SetFixedGradientHoverFrom(clGray);
  grid->ControlLook()->SetFixedGradientHoverTo(clWhite);
  grid->ControlLook()->SetFixedGradientDownFrom(clGray);
  grid->ControlLook()->SetFixedGradientDownTo(clSilver);
  grid->SetFloatFormat(u"%.2f");
  TGridOptions options = grid->Options();
  options.Include(goRowSelect);
  grid->SetOptions(options);
  THoverRowCells hover;
  hover.Include(THoverRowCell::hcNormal);
  grid->SetHoverRowCells(hover);
  grid->SetHoverRow(true);
  grid->SetHoverRowIndex(4);
  // The selected row differs from hover row 4, so the hover colour cannot cover the pixel tested
  // below.
  grid->SetRow(2);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-app-list.png"));
  ASSERT_NE(shot, nullptr);
  const TRect selected = grid->CellRect(2, 2);
  // CellRect counts from the grid, which stands at (8, 8) on the form, hence the offsets. The
  // point is near the cell's upper right corner, away from the text and the grid lines, because
  // the colour must match exactly.
  EXPECT_EQ(PixelAt(shot, 8 + selected.Right - 4, 8 + selected.Top + 3), Rgb(static_cast<TColor>(0xEACAB6)));
  cairo_surface_destroy(shot);
}

// The flat border of a look that has one runs round all four sides, over the grid's frame, and the
// header and first cells start inside it, as the screen shows them.
TEST_F(GridPaintGui, TheFlatBorderRunsRoundTheGrid) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Рамка таблицы");
  form->SetBounds(8, 8, 420, 260);
  form->SetColor(clWhite);
  TZozIvozedOrer* grid = MakeGrid(form, 20, 20, 300, 150);
  FillMembers(grid);
  grid->SetLook(TGridLook::glOffice2007);
  grid->SetBorderColor(clRed);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-flat-border.png"));
  ASSERT_NE(shot, nullptr);
  const TRect r = grid->BoundsRect();
  const uint32_t red = Rgb(clRed);
  const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
  // The border is expected one pixel inside the bounds. Right and Bottom are exclusive, so Right -
  // 2 mirrors Left + 1: with bounds 20 to 320 the points are x = 21 and x = 318.
  EXPECT_EQ(PixelAt(shot, r.Left + 1, midY), red) << "left";
  EXPECT_EQ(PixelAt(shot, midX, r.Top + 1), red) << "top";
  EXPECT_EQ(PixelAt(shot, r.Right - 2, midY), red) << "right";
  EXPECT_EQ(PixelAt(shot, midX, r.Bottom - 2), red) << "bottom";
  // Outside it the parent's colour, inside it the header: the cells do not reach the border.
  EXPECT_EQ(PixelAt(shot, r.Left, midY), Rgb(clWhite));
  // One pixel further in than the border on the left and the top, so a line two pixels thick would
  // fail here.
  EXPECT_NE(PixelAt(shot, r.Left + 2, r.Top + 8), red);
  EXPECT_NE(PixelAt(shot, r.Left + 8, r.Top + 2), red);
  EXPECT_GT(DarkPixels(shot, {r.Left + 30, r.Top + 3, r.Left + 200, r.Top + 20}), 10) << "header text";
  cairo_surface_destroy(shot);
}

// A flat grid with a single border has the plain one-pixel frame of a window without the 3D look,
// not the sunken two-pixel edge; a grid made flat while shown is framed again at once. (A grid
// that is not flat shows its look's border over the sunken edge, the parent's colour outside.)
TEST_F(GridPaintGui, AFlatGridHasAOnePixelFrame) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Плоская таблица");
  form->SetBounds(8, 8, 660, 240);
  form->SetColor(clWhite);
  TZozIvozedOrer* flat = MakeGrid(form, 20, 20, 300, 150);
  TZozIvozedOrer* sunken = MakeGrid(form, 340, 20, 300, 150);
  for (TZozIvozedOrer* grid : {flat, sunken}) {
    FillMembers(grid);
    // Both grids get the same border style, so the flat setting is the only difference between
    // them.
    grid->SetBorderStyle(bsSingle);
  }
  flat->SetFlat(true);
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();

  const uint32_t line = Rgb(clWindowFrame);
  const auto expectFrame = [&](cairo_surface_t* shot, TZozIvozedOrer* grid, bool plain, const char* which) {
    const TRect r = grid->BoundsRect();
    const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    // The outermost pixel of each side, taken at its middle to keep clear of the corners. For the
    // grid at 20 to 320 by 20 to 170 these are (20, 95), (170, 20), (319, 95) and (170, 169).
    const TPoint outer[] = {{r.Left, midY}, {midX, r.Top}, {r.Right - 1, midY}, {midX, r.Bottom - 1}};
    for (const TPoint& p : outer) {
      if (plain) {
        EXPECT_EQ(PixelAt(shot, p.X, p.Y), line) << which << " at " << p.X << "," << p.Y;
      } else {
        EXPECT_NE(PixelAt(shot, p.X, p.Y), line) << which << " at " << p.X << "," << p.Y;
      }
    }
    // One pixel in, the plain frame is over: no dark inner line of a sunken edge there.
    if (plain) {
      EXPECT_NE(PixelAt(shot, r.Left + 1, midY), Rgb(cl3DDkShadow)) << which;
    }
  };
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("string-grid-flat-frame.png"));
  ASSERT_NE(shot, nullptr);
  expectFrame(shot, flat, true, "flat");
  expectFrame(shot, sunken, false, "not flat");
  cairo_surface_destroy(shot);

  // The roles are swapped on the visible window with no explicit repaint, so the setter itself has
  // to bring about the new frame; pumping only lets it reach the screen.
  flat->SetFlat(false);
  sunken->SetFlat(true);
  PumpBriefly();
  shot = Screenshot(Test, window, ScreenshotPath("string-grid-flat-frame-switched.png"));
  ASSERT_NE(shot, nullptr);
  expectFrame(shot, flat, false, "made not flat");
  expectFrame(shot, sunken, true, "made flat");
  cairo_surface_destroy(shot);
}

}  // namespace
