// The data-bound grid on a real X server: a payments list over a scripted dataset with Cyrillic
// names, right-aligned amounts with their total in the footer, a paid check box, a picture column
// and the indicator, first at the top and then after Last; both saved as screenshots.
#include "controls/grid/AdvGridFooter.h"
#include "controls/grid/DBAdvGrid.h"
#include "platform/db/DataSource.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using TDS = TScriptedDataSet;

// Records pick a name by i % 7, so the list must keep at least seven entries. Record 1 gets the
// name at index 1, and the first name goes to record 7.
const char16_t* const kPayers[] = {u"Марија Петровска", u"Никола Стојанов", u"Елена Трајковска",
                                   u"Горан Николовски", u"Весна Илиевска", u"Дејан Ристовски",
                                   u"Јасмина Андонова"};

class DBGridGui : public TX11GuiTest {};

TEST_F(DBGridGui, APaymentsListAtTheTopAndAtTheEnd) {
  TDS data{nullptr,
           {{u"id", ftInteger},
            {u"payer", ftWideString, 60},
            {u"amount", ftFloat},
            {u"paid", ftString, 2},
            {u"receipt", ftBlob}}};
  const int rows = 60;
  double total = 0;
  for (int i = 1; i <= rows; ++i) {
    // Record 1 gets 150 + 37 + 0.5 = 187.5 and record 25 gets 150 + 925 % 900 + 0.5 = 175.5. Whole
    // and half amounts are exact in a double, so the expected total gathers no rounding error.
    const double amount = 150 + (i * 37) % 900 + 0.5 * (i % 2);
    total += amount;
    // Every third record is unpaid. The receipt stays null in the data; its picture comes from the
    // OnFieldToStream handler below.
    data.AddRow({TDS::Cell(int32_t{i}), TDS::WideText(kPayers[i % 7]), TDS::Cell(amount),
                 TDS::Text(i % 3 ? "Y" : "N"), TDS::Null()});
  }
  TDataSource source{nullptr};
  source.SetDataSet(&data);

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Уплати");
  form->SetBounds(8, 8, 560, 420);
  // The form owns the grid, so nothing here deletes it and it outlives this test's local variables
  // unless the form goes first.
  auto* grid = new TDBAdvGrid(form);
  grid->SetParent(form);
  grid->SetBounds(6, 6, 530, 360);
  grid->SetScrollBars(ssVertical);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  grid->AutoCreateColumns = false;
  grid->AutoRemoveColumns = false;
  grid->ShowUnicode = true;
  grid->SetColCount(6);
  struct TColumnSetup {
    const char16_t* field;
    const char16_t* header;
    int width;
    TAlignment align;
  };
  // Entries stand in grid column order, and their number must match SetColCount and the loop
  // below. Column 0 has no field: the indicator is drawn there.
  const TColumnSetup columns[] = {{u"", u"", 20, taCenter},
                                  {u"id", u"Бр.", 40, taRightJustify},
                                  {u"payer", u"Уплаќач", 190, taLeftJustify},
                                  {u"amount", u"Износ", 110, taRightJustify},
                                  {u"paid", u"Платено", 70, taCenter},
                                  {u"receipt", u"Потврда", 70, taCenter}};
  for (int c = 0; c < 6; ++c) {
    TDBGridColumnItem* item = grid->Columns()->Items(c);
    item->SetFieldName(columns[c].field);
    item->SetHeader(columns[c].header);
    item->SetWidth(columns[c].width);
    item->SetAlignment(columns[c].align);
    item->ShowUnicode = true;
  }
  // The indexes are grid columns, counted with the indicator column: 3 is the amount, 4 the paid
  // mark and 5 the receipt.
  grid->Columns()->Items(3)->SetFloatFormat(u"%.2f");
  grid->Columns()->Items(4)->SetCheckBoxField(true);
  grid->Columns()->Items(5)->SetPictureField(true);
  grid->Columns()->Items(5)->PictureStretch = TStretchMode::ShrinkWithAspectRatio;
  // Every receipt is the same small stamp, handed over as the field's bytes.
  TBitmap stamp;
  stamp.SetWidth(16);
  stamp.SetHeight(16);
  stamp.Canvas()->Brush()->SetColor(static_cast<TColor>(0x2E8B57));
  stamp.Canvas()->FillRect(TRect{0, 0, 16, 16});
  TMemoryStream stampBytes;
  stamp.SaveToStream(&stampBytes);
  // The handler ignores which cell and field are asked for and writes the whole stamp. It holds
  // stampBytes by reference, so the stream must exist whenever a picture is fetched.
  grid->OnFieldToStream = [&](TObject*, int, int, TField*, TStream* stream) {
    stream->Write(stampBytes.Memory(), static_cast<int32_t>(stampBytes.Size()));
  };
  grid->SetVAlignment(TVAlignment::vtaCenter);
  grid->SetOptions(grid->Options() << goRowSelect);
  grid->FloatingFooter()->SetVisible(true);
  grid->SetDataSource(&source);
  data.Open();
  grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
  form->Show();
  // Moves from the first record to the fourth. The row above the current one is then a data row
  // and not the header, which the check for an empty indicator cell relies on.
  data.MoveBy(3);

  EXPECT_EQ(grid->GetCellText(2, 1), kPayers[1]);
  // The footer is the grid's last row, and its sum must cover all 60 records, not just the ones
  // that fit in the window.
  EXPECT_DOUBLE_EQ(grid->GetCellFloat(3, grid->RowCount() - 1), total);
  Window window = XWindowOf(form);
  // X maps a window asynchronously, so the screenshot has to wait until the window is viewable;
  // the short pump after it lets pending painting finish.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("db-grid.png"));
  ASSERT_NE(shot, nullptr);
  // The indicator's ink in the current row's first cell, none in the row above.
  const TRect current = grid->CellRect(0, grid->Row());
  const TPoint origin = grid->ClientToScreen({0, 0});
  const TPoint formOrigin = form->ClientToScreen({0, 0});
  // CellRect counts from the grid's corner but the screenshot from the form's, so cell rectangles
  // are shifted by the distance between the two. With the grid at (6, 6) and no border that would
  // be 6 each way.
  const int dx = origin.X - formOrigin.X, dy = origin.Y - formOrigin.Y;
  auto onShot = [&](TRect r) { return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; };
  EXPECT_GT(DarkPixels(shot, onShot(current)), 10);
  EXPECT_EQ(DarkPixels(shot, onShot(grid->CellRect(0, grid->Row() - 1))), 0);
  cairo_surface_destroy(shot);

  data.Last();
  PumpBriefly();
  // The header takes row 0, so record n sits in grid row n and the last one in row 60.
  EXPECT_EQ(grid->Row(), rows);
  EXPECT_EQ(grid->GetCellText(1, rows), u"60");
  cairo_surface_t* end = Screenshot(Test, window, ScreenshotPath("db-grid-end.png"));
  ASSERT_NE(end, nullptr);
  // The cell is asked for again because both the current row and the scroll position have changed;
  // onShot still fits, as the grid has not moved on the form.
  EXPECT_GT(DarkPixels(end, onShot(grid->CellRect(0, grid->Row()))), 10);
  cairo_surface_destroy(end);
  // The source and the dataset are locals that end with this test, so the grid is detached first
  // and keeps no pointer to them.
  grid->SetDataSource(nullptr);
  data.Close();
}

}  // namespace
