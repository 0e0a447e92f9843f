// The data-bound grid on a real X server: a payments list over a scripted dataset with Cyrillic
// names, right-aligned amounts with their total in the footer, a paid check box, a picture column
// and the indicator, first at the top and then after Last; both saved as screenshots. Then
// editing: an editor on a Cyrillic cell under the I-beam indicator, an appended row under the
// asterisk, and a copy-mode grid with check boxes, in one screenshot.
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/databound/DBAdvGrid.h"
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

// Drives data-bound grids in a real window and checks them two ways: through what a grid reports,
// and through dark pixels counted in a screenshot. The tests fill scripted datasets, tie them to
// grids through data sources, open them, show the form and move the records, and the grids follow.
// Screenshots wait until the window is viewable and events have been pumped. The datasets and
// sources are locals while the grids belong to the form, so both tests detach their grids before
// the locals go.
const char16_t* const kPayers[] = {u"Марија Петровска", u"Никола Стојанов", u"Елена Трајковска",
                                   u"Горан Николовски", u"Весна Илиевска", u"Дејан Ристовски",
                                   u"Јасмина Андонова"};

class DBGridGui : public TX11GuiTest {};

// Sixty records stand between one header row and one footer row, so record n is in row n and the
// footer is in row 61.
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
    // Amounts are multiples of 0.5, which a double holds exactly, so the total carries no rounding
    // error. For i = 1 the amount is 150 + 37 + 0.5 = 187.5; for i = 25 the product wraps, 925 %
    // 900 = 25, and gives 175.5.
    const double amount = 150 + (i * 37) % 900 + 0.5 * (i % 2);
    total += amount;
    // Record 1 takes kPayers[1], and index 0 is first used by record 7. Records divisible by 3 are
    // unpaid. The receipt is null in all rows, since its bytes come from the OnFieldToStream
    // handler.
    data.AddRow({TDS::Cell(int32_t{i}), TDS::WideText(kPayers[i % 7]), TDS::Cell(amount),
                 TDS::Text(i % 3 ? "Y" : "N"), TDS::Null()});
  }
  TDataSource source{nullptr};
  source.SetDataSet(&data);

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Уплати");
  form->SetBounds(8, 8, 560, 420);
  auto* grid = new TDBAdvGrid(form);
  grid->SetParent(form);
  grid->SetBounds(6, 6, 530, 360);
  grid->SetScrollBars(ssVertical);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  // The columns are laid out by hand, so automatic creation and removal are switched off before
  // the dataset is attached and opened.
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
  // Column 0 has an empty field name: it is bound to no field and holds the indicator, so the
  // fields start at column 1.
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
  // The handler writes the whole buffer from its start, so the position that saving left in
  // stampBytes does not matter. The stream is captured by reference and must stay alive while the
  // grid draws receipts.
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
  // Moves from record 1 to record 4, so that the row above the current one is a data row whose
  // indicator cell has to be empty.
  data.MoveBy(3);

  EXPECT_EQ(grid->GetCellText(2, 1), kPayers[1]);
  // With the footer visible the last row, 61 of 62 counted from 0, is the footer and not a record.
  EXPECT_DOUBLE_EQ(grid->GetCellFloat(3, grid->RowCount() - 1), total);
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("db-grid.png"));
  ASSERT_NE(shot, nullptr);
  // The indicator's ink in the current row's first cell, none in the row above.
  const TRect current = grid->CellRect(0, grid->Row());
  // CellRect is relative to the grid and the screenshot to the form. The difference between the
  // two client origins shifts one into the other, and it still holds for the second screenshot
  // because neither control is moved.
  const TPoint origin = grid->ClientToScreen({0, 0});
  const TPoint formOrigin = form->ClientToScreen({0, 0});
  const int dx = origin.X - formOrigin.X, dy = origin.Y - formOrigin.Y;
  auto onShot = [&](TRect r) { return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; };
  EXPECT_GT(DarkPixels(shot, onShot(current)), 10);
  EXPECT_EQ(DarkPixels(shot, onShot(grid->CellRect(0, grid->Row() - 1))), 0);
  cairo_surface_destroy(shot);

  data.Last();
  PumpBriefly();
  // The footer has row 61 to itself, so the last record is one row above the grid's last row.
  EXPECT_EQ(grid->Row(), rows);
  EXPECT_EQ(grid->GetCellText(1, rows), u"60");
  cairo_surface_t* end = Screenshot(Test, window, ScreenshotPath("db-grid-end.png"));
  ASSERT_NE(end, nullptr);
  EXPECT_GT(DarkPixels(end, onShot(grid->CellRect(0, grid->Row()))), 10);
  cairo_surface_destroy(end);
  grid->SetDataSource(nullptr);
  data.Close();
}

// Builds one four-column grid and attaches the source last, after the columns have their fields.
// The form owns the grid, so the caller must not delete it. The height is 117 pixels, so tops of
// 6, 136 and 266 leave 13 pixels between the grids.
TDBAdvGrid* NamesGrid(TForm* form, int top, TDataSource* source) {
  auto* grid = new TDBAdvGrid(form);
  grid->SetParent(form);
  grid->SetBounds(6, top, 400, 23 * 5 + 2);
  grid->SetScrollBars(ssNone);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->FixedFont()->SetSize(9);
  grid->AutoCreateColumns = false;
  grid->AutoRemoveColumns = false;
  grid->ShowUnicode = true;
  grid->SetColCount(4);
  const char16_t* fields[] = {u"", u"id", u"name", u"member"};
  const char16_t* headers[] = {u"", u"Бр.", u"Име", u"Член"};
  const int widths[] = {20, 40, 220, 80};
  for (int c = 0; c < 4; ++c) {
    TDBGridColumnItem* item = grid->Columns()->Items(c);
    item->SetFieldName(fields[c]);
    item->SetHeader(headers[c]);
    item->SetWidth(widths[c]);
    item->ShowUnicode = true;
  }
  grid->Columns()->Items(3)->SetAlignment(taCenter);
  grid->SetVAlignment(TVAlignment::vtaCenter);
  grid->SetDataSource(source);
  return grid;
}

// Three datasets with the same layout let one form show three states at once: a record in edit, an
// unposted insert, and plain browsing in copy mode.
TEST_F(DBGridGui, EditingAppendingAndCopyModeCheckBoxes) {
  const char16_t* const names[] = {u"Марија", u"Никола", u"Елена", u"Горан"};
  auto makeData = [&](TDS& data) {
    // Members alternate starting from true: i = 0 and 2 store 1, i = 1 and 3 store 0, so row 1 is
    // a checked one.
    for (int i = 0; i < 4; ++i)
      data.AddRow({TDS::Cell(int32_t{i + 1}), TDS::WideText(names[i]), TDS::Cell(uint16_t(i % 2 == 0))});
  };
  const std::vector<TColumn> layout = {{u"id", ftInteger}, {u"name", ftWideString, 40},
                                       {u"member", ftBoolean}};
  TDS edited{nullptr, layout}, appended{nullptr, layout}, copied{nullptr, layout};
  makeData(edited);
  makeData(appended);
  makeData(copied);
  TDataSource editedSource{nullptr}, appendedSource{nullptr}, copiedSource{nullptr};
  editedSource.SetDataSet(&edited);
  appendedSource.SetDataSet(&appended);
  copiedSource.SetDataSet(&copied);

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Уредување");
  form->SetBounds(8, 8, 430, 420);
  TDBAdvGrid* editing = NamesGrid(form, 6, &editedSource);
  TDBAdvGrid* appending = NamesGrid(form, 136, &appendedSource);
  TDBAdvGrid* copying = NamesGrid(form, 266, &copiedSource);
  // Both settings are made before the dataset opens, so the records are loaded with them in force.
  copying->SetPageMode(false);
  copying->SetShowBooleanFields(true);
  editing->SetOptions(editing->Options() << goEditing);
  edited.Open();
  appended.Open();
  copied.Open();
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));

  // Append leaves the fifth record unposted, in insert state, which is what the asterisk stands
  // for. Its member field gets no value.
  appended.Append();
  appended.FieldByName(u"id")->SetAsInteger(5);
  appended.FieldByName(u"name")->SetAsWideString(u"Весна");
  // Record 2 is the one edited, so the row below it exists and can be checked for an empty
  // indicator cell.
  edited.MoveBy(1);
  editing->SetFocus();
  editing->SetCol(2);
  editing->ShowInplaceEdit();
  PumpBriefly();
  ASSERT_NE(editing->InplaceEditor(), nullptr);
  editing->InplaceEditor()->SetText(u"Ђорђе Жижић");
  PumpBriefly();
  EXPECT_EQ(edited.State(), dsEdit);
  EXPECT_EQ(appended.State(), dsInsert);
  // Four stored records plus the unposted one.
  EXPECT_EQ(appending->RowCount(), appending->FixedRows() + 5);
  // Starts as false, so a true result has to come from the grid.
  bool checked = false;
  EXPECT_TRUE(copying->GetCheckBoxState(3, 1, checked));
  EXPECT_TRUE(checked);

  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("db-grid-editing.png"));
  ASSERT_NE(shot, nullptr);
  const TPoint formOrigin = form->ClientToScreen({0, 0});
  // Works out the origin for the grid it is given, since the three grids stand at different places
  // on the form.
  auto onShot = [&](TDBAdvGrid* grid, TRect r) {
    const TPoint origin = grid->ClientToScreen({0, 0});
    const int dx = origin.X - formOrigin.X, dy = origin.Y - formOrigin.Y;
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  };
  // The I-beam and the asterisk: ink in the indicator cell of the current rows only.
  EXPECT_GT(DarkPixels(shot, onShot(editing, editing->CellRect(0, editing->Row()))), 6);
  EXPECT_EQ(DarkPixels(shot, onShot(editing, editing->CellRect(0, editing->Row() + 1))), 0);
  EXPECT_GT(DarkPixels(shot, onShot(appending, appending->CellRect(0, appending->Row()))), 6);
  EXPECT_EQ(appending->Row(), appending->FixedRows() + 4);
  cairo_surface_destroy(shot);
  // Both records are still pending here; cancelling drops them before the grids let go of their
  // sources.
  edited.Cancel();
  appended.Cancel();
  for (TDBAdvGrid* grid : {editing, appending, copying}) grid->SetDataSource(nullptr);
}

}  // namespace
