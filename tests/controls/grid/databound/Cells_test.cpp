// What the data-bound grid's cells show: text by field type and column setting, headers,
// templates, check boxes from fields, pictures decoded from BLOB bytes of every signature, and the
// indicator glyph of the current row.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/db/DB.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/Jpeg.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

// Binds a grid to a small dataset, changes a column setting or a grid switch, and compares the
// text, graphic, colours or border the grid then reports for a cell. Column 0 is the indicator and
// row 0 the header, so the first field is in column 1 and the first record in row 1. Case tables
// run in order on one grid, and a setting made by one case stays in force for the later ones
// unless it is set again. The picture cases feed the grid bytes saved from small drawn images. The
// indicator tests work differently: they record the drawing calls of a real repaint and compare
// those that fall in the indicator cell.
TBytes SavedBytes(TGraphic* graphic) {
  TMemoryStream stream;
  graphic->SaveToStream(&stream);
  const auto* data = static_cast<const uint8_t*>(stream.Memory());
  return TBytes(data, data + stream.Size());
}

// The picture cases ask for a width above 5 and different from the invalid picture's, so 6 pixels
// is the narrowest bitmap that passes.
TBytes SmallBitmap() {
  TBitmap bitmap;
  bitmap.SetWidth(6);
  bitmap.SetHeight(4);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect{0, 0, 6, 4});
  return SavedBytes(&bitmap);
}

// Drawn on a bitmap first and then assigned to the JPEG object, which encodes it. The saved stream
// must be at least 60 bytes long, because the truncated case copies that many from its start.
TBytes SmallJpeg() {
  TBitmap bitmap;
  bitmap.SetWidth(8);
  bitmap.SetHeight(8);
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  bitmap.Canvas()->FillRect(TRect{0, 0, 8, 8});
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  return SavedBytes(&jpeg);
}

// Keeps the order of the parts, so a header given first ends up in front of the picture; an empty
// part adds nothing.
TBytes Join(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TBytes Filled(size_t count, uint8_t value) { return TBytes(count, value); }

class DBGridCells : public DBGridTest {
 public:
  // The members declared at the end of the class are already built when this body runs. The
  // dataset gets its records while still closed; the tests open it through OpenNamed once the
  // columns are named.
  DBGridCells() {
    Grid->SetDataSource(&Source2);
    Source2.SetDataSet(&Cells);
    // Two records: one with values, one with nulls.
    Cells.AddRow({TDS::Cell(int32_t{1}), TDS::WideText(u"Лозница ђурђевак"), TDS::Cell(1000.5),
                  TDS::Null(), TDS::Null(), TDS::Text("y"),
                  TDS::Null(), TDS::Cell(uint16_t{1})});
    // Values follow the order of the field definitions below. Together the three records give flag
    // the values "y", "N" and null, and done the values 1, null and 0, so the check-box cases find
    // true, false and null in both fields.
    Cells.AddRow({TDS::Cell(int32_t{2}), TDS::Null(), TDS::Null(), TDS::Null(), TDS::Null(),
                  TDS::Text("N"), TDS::Null(), TDS::Null()});
    Cells.AddRow({TDS::Cell(int32_t{3}), TDS::WideText(u"три"), TDS::Cell(2.25), TDS::Null(),
                  TDS::Null(), TDS::Null(), TDS::Null(), TDS::Cell(uint16_t{0})});
  }
  // This body runs before Source2 and Cells are destroyed, while the grid belongs to a base class
  // and lives longer. Without the detaching the grid would still be bound to a source that is
  // gone.
  ~DBGridCells() override {
    Grid->SetDataSource(nullptr);
    Cells.Close();
  }
  // Named columns: indicator, then one per field.
  void OpenNamed() {
    // Automatic columns are switched off and the field names set before the dataset opens, so that
    // opening finds named columns. Nine columns are the indicator plus eight fields, hence the i +
    // 1 below.
    Grid->AutoCreateColumns = false;
    Grid->SetColCount(9);
    const char16_t* names[] = {u"id", u"name", u"amount", u"paid", u"note", u"flag", u"pic", u"done"};
    for (int i = 0; i < 8; ++i) Grid->Columns()->Items(i + 1)->SetFieldName(names[i]);
    Cells.Open();
    // A failed ASSERT in a helper leaves the helper but not the test that called it.
    ASSERT_TRUE(Grid->Flags().NamedColumns);
  }
  // Writes a BLOB into a record.
  void SetBlob(int recNo, const char16_t* field, const TBytes& bytes) {
    // Moves the dataset to this record and leaves it there, so callers that need another current
    // record must move back, as the tests do with First or SetRecNo. The field must be a BLOB
    // field, since the cast below is not checked.
    Cells.SetRecNo(recNo);
    Cells.Edit();
    static_cast<TBlobField*>(Cells.FieldByName(field))->SetAsBytes(bytes);
    Cells.Post();
  }

  // The order here fixes three others: the values in each AddRow call, the names in OpenNamed and
  // the column numbers used by the tests. The field at position 2, amount, is column 3.
  TDS Cells{nullptr,
            {{u"id", ftInteger},
             {u"name", ftWideString, 40},
             {u"amount", ftFloat},
             {u"paid", ftDate},
             {u"note", ftMemo},
             {u"flag", ftString, 4},
             {u"pic", ftGraphic},
             {u"done", ftBoolean}}};
  TDataSource Source2{nullptr};
};

TEST_F(DBGridCells, CellTextByFieldTypeAndColumnSetting) {
  OpenNamed();
  SetBlob(1, u"note", TBytes{'m', 'e', 'm', 'o', ' ', 't', 'e', 'x', 't'});
  Cells.SetRecNo(1);
  Cells.Edit();
  Cells.FieldByName(u"paid")->SetAsDateTime(EncodeDate(2024, 3, 5));
  Cells.Post();
  Cells.First();
  // Set on the field, not on the column: 1000.5 shows as 1,000.50. The column's own "%.2f", set by
  // a later case, takes precedence and gives 1000.50.
  static_cast<TFloatField*>(Cells.FieldByName(u"amount"))->SetDisplayFormat(u"###,###,##0.00");
  Grid->Columns()->Items(2)->ShowUnicode = true;
  struct TCase {
    const char* name;
    std::function<void()> setup;
    int col, row;
    String expected;
  };
  // The order matters. The null amount is read while the column format of the case before it is
  // still set, and the memo is read hidden before the switch shows it. Each template case replaces
  // the previous template; for record 2, "<#id>-<#id" gives "2-<#id", as the unclosed tag is kept
  // as text.
  const TCase cases[] = {
      {"wide Cyrillic", [] {}, 2, 1, u"Лозница ђурђевак"},
      {"float with display format", [] {}, 3, 1, u"1,000.50"},
      {"float with the column's format", [&] { Grid->Columns()->Items(3)->SetFloatFormat(u"%.2f"); },
       3, 1, u"1000.50"},
      {"the column's format leaves a null alone", [] {}, 3, 2, u""},
      {"date", [] {}, 4, 1, DateToStr(EncodeDate(2024, 3, 5))},
      {"null date", [] {}, 4, 2, u""},
      {"memo hidden", [] {}, 5, 1, u"(MEMO)"},
      {"memo shown", [&] { Grid->SetShowMemoFields(true); }, 5, 1, u"memo text"},
      {"graphic placeholder", [] {}, 7, 1, u"(GRAPHIC)"},
      {"null string", [] {}, 2, 2, u""},
      {"template", [&] { Grid->Columns()->Items(1)->SetHTMLTemplate(u"<b><#name></b> #<#id>"); },
       1, 3, u"<b>три</b> #3"},
      {"template with a missing field", [&] { Grid->Columns()->Items(1)->SetHTMLTemplate(u"[<#nope>]<#id>"); },
       1, 3, u"[]3"},
      {"template left open", [&] { Grid->Columns()->Items(1)->SetHTMLTemplate(u"<#id>-<#id"); },
       1, 2, u"2-<#id"},
      {"header from the field name", [] {}, 6, 0, u"flag"},
      {"header from the column", [&] { Grid->Columns()->Items(6)->SetHeader(u"Ознака"); }, 6, 0,
       u"Ознака"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    EXPECT_EQ(Shown(c.col, c.row), c.expected);
  }
}

TEST_F(DBGridCells, AFieldThatRaisesShowsAnEmptyCell) {
  OpenNamed();
  // The handler raises for the id field alone. The error must end in an empty cell, and the amount
  // in the same row must still show its value.
  Cells.FieldByName(u"id")->OnGetText = [](TField*, String&, bool) {
    throw EDatabaseError(u"broken");
  };
  EXPECT_EQ(Shown(1, 1), u"");
  EXPECT_EQ(Shown(3, 1), u"1000.5");
}

TEST_F(DBGridCells, DisplayTextEventFiresOnlyForDataCellsWithARecord) {
  // Adds 37 records to the three of the fixture. Row 35 therefore has a record in the dataset, but
  // lies beyond the rows the grid has buffered.
  for (int i = 4; i <= 40; ++i)
    Cells.AddRow({TDS::Cell(int32_t{i}), TDS::Null(), TDS::Null(), TDS::Null(), TDS::Null(),
                  TDS::Null(), TDS::Null(), TDS::Null()});
  OpenNamed();
  std::vector<std::pair<int, int>> fired;
  // Records the coordinates and leaves the text as it is, so the texts compared are the grid's
  // own.
  Grid->OnGetDisplText = [&](TObject*, int ACol, int ARow, String&) { fired.push_back({ACol, ARow}); };
  Shown(1, 1);
  Shown(0, 1);
  Shown(1, 0);
  Shown(1, 35);
  // Four cells are read and two may fire. This has to be an ASSERT because the next lines index
  // the vector.
  ASSERT_EQ(fired.size(), 2u) << "the indicator and a row past the buffer fire nothing";
  EXPECT_EQ(fired[0], std::make_pair(1, 1));
  EXPECT_EQ(fired[1], std::make_pair(1, 0)) << "the header row";
  EXPECT_EQ(Shown(1, 35), u"") << "a row without a record shows nothing";
}

TEST_F(DBGridCells, CheckBoxesFromFields) {
  OpenNamed();
  // The flag column becomes a check box through its own setting, the boolean column through the
  // grid's switch on the next line. The stored "y" counts as checked although the column's true
  // value is "Y", so case is ignored.
  Grid->Columns()->Items(6)->SetCheckBoxField(true);
  Grid->SetShowBooleanFields(true);
  struct TCase {
    const char* name;
    int col, row;
    bool checked;
  };
  const TCase cases[] = {
      {"CheckTrue Y against y", 6, 1, true},
      {"N", 6, 2, false},
      {"null", 6, 3, false},
      {"boolean true", 8, 1, true},
      {"boolean false", 8, 3, false},
      {"boolean null", 8, 2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCellGraphic* graphic = Grid->GetCellGraphic(c.col, c.row);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->CellType, TCellType::ctCheckBox);
    EXPECT_EQ(graphic->CellBoolean, c.checked);
  }
  EXPECT_EQ(Grid->GetCellGraphic(6, 0), nullptr) << "no box in the header";
  // A column that is already a check-box field refuses to become a picture field as well, and the
  // refused setting must not stick.
  EXPECT_THROW(Grid->Columns()->Items(6)->SetPictureField(true), Exception);
  EXPECT_FALSE(Grid->Columns()->Items(6)->PictureField());
}

// Special cells a column's settings make in page mode: a progress bar in the item's colours on
// data rows, an image-list cell for an integer field (none for a field of another type), and the
// virtual check box of a data check-box editor; the header row gets none of them.
TEST_F(DBGridCells, ProgressImageAndVirtualCheckCellsFromColumnSettings) {
  OpenNamed();
  TDBGridColumnItem* amount = Grid->Columns()->Items(3);
  amount->SetProgressField(true);
  amount->SetProgressColor(clGreen);
  // Both columns ask for an image cell, but the integer id gets one and the graphic field in
  // column 7 does not: the field's type decides, not the setting alone.
  Grid->Columns()->Items(1)->SetDataImageField(true);
  Grid->Columns()->Items(7)->SetDataImageField(true);
  Grid->Columns()->Items(6)->SetEditor(TEditorType::edDataCheckBox);
  struct TCase {
    const char* name;
    int col, row;
    bool has;
    TCellType type;
  };
  const TCase cases[] = {
      {"progress", 3, 1, true, TCellType::ctProgress},
      {"progress of a null", 3, 2, true, TCellType::ctProgress},
      {"no progress in the header", 3, 0, false, TCellType::ctEmpty},
      {"image of an integer", 1, 3, true, TCellType::ctDataImage},
      {"no image in the header", 1, 0, false, TCellType::ctEmpty},
      {"no image of a graphic field", 7, 1, false, TCellType::ctEmpty},
      {"virtual check box", 6, 2, true, TCellType::ctVirtCheckBox},
      {"no check box in the header", 6, 0, false, TCellType::ctEmpty},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCellGraphic* graphic = Grid->GetCellGraphic(c.col, c.row);
    // Compares presence first. Cases that expect no graphic stop at the continue below, so the
    // type in their rows is never compared.
    ASSERT_EQ(graphic != nullptr, c.has);
    if (!graphic) continue;
    EXPECT_EQ(graphic->CellType, c.type);
    if (c.type == TCellType::ctProgress) {
      EXPECT_EQ(graphic->Color, clGreen);
      EXPECT_EQ(graphic->CellErrFrom, 0);
      EXPECT_EQ(graphic->CellErrLen, 100);
    }
    if (c.type == TCellType::ctDataImage) {
      EXPECT_EQ(graphic->CellHAlign, TCellHAlign::haCenter);
      EXPECT_EQ(graphic->CellVAlign, TCellVAlign::vaCenter);
    }
  }
}

// The column items' look on screen and on paper: the item's colour and fonts in its area, the
// fixed colour for a fixed item, the bands left to paint themselves, and on paper the print
// colour and font (a cell with properties of its own keeps them; outside the area the page's
// fixed font).
TEST_F(DBGridCells, ColumnItemsColourTheScreenAndThePage) {
  OpenNamed();
  TDBGridColumnItem* amount = Grid->Columns()->Items(3);
  amount->SetColor(clYellow);
  amount->PrintColor = clAqua;
  amount->Font()->SetColor(clGreen);
  amount->HeaderFont()->SetColor(clMaroon);
  amount->PrintFont()->SetColor(clRed);
  TDBGridColumnItem* fixed = Grid->Columns()->Items(2);
  fixed->SetFixed(true);
  fixed->Font()->SetColor(clNavy);
  fixed->PrintFont()->SetColor(clNavy);
  // Banded both on screen and on paper, with a colour for each. Column 4 thereby shows when the
  // item's colour gives way: yellow is not used on screen while bands are active, and aqua is used
  // on paper as long as bands do not print.
  TDBGridColumnItem* banded = Grid->Columns()->Items(4);
  banded->SetShowBands(true);
  banded->Font()->SetColor(clTeal);
  banded->PrintFont()->SetColor(clTeal);
  banded->SetColor(clYellow);
  banded->PrintColor = clAqua;
  Grid->Bands()->SetActive(true);
  Grid->PrintSettings()->FixedFont()->SetColor(clPurple);

  struct TCase {
    const char* name;
    int col, row;
    bool print, bandsPrint;
    TColor brush, font;
  };
  // None of the colours given to the items or the page above is gray, so a brush that is still
  // gray afterwards was left alone by the hook.
  const TColor start = clGray;  // what the brush and font held before the hook
  const TCase cases[] = {
      {"data cell: the item's colour and font", 3, 1, false, false, clYellow, clGreen},
      {"header: the header font, the brush left", 3, 0, false, false, start, clMaroon},
      {"fixed item: the fixed colour", 2, 1, false, false, Grid->FixedColor(), clNavy},
      {"bands: left to the bands", 4, 1, false, false, start, clTeal},
      {"paper: the print colour and font", 3, 1, true, false, clAqua, clRed},
      {"paper header: the print font", 3, 0, true, false, start, clRed},
      {"paper, fixed item: the fixed colour", 2, 1, true, false, Grid->FixedColor(), clNavy},
      {"paper, bands that do not print: the print colour", 4, 1, true, false, clAqua, clTeal},
      {"paper, bands that print: left to the bands", 4, 1, true, true, start, clTeal},
      {"paper, the indicator column: the page's fixed font", 0, 1, true, false, start, clPurple},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, since the value would otherwise carry over from the case before and
    // change what column 4 prints.
    Grid->Bands()->SetPrint(c.bandsPrint);
    // A new brush and font for each case, because the hooks change them in place and a colour from
    // an earlier case could pass for a result.
    TBrush brush;
    brush.SetColor(start);
    TFont font;
    font.SetColor(start);
    if (c.print)
      Grid->GetCellPrintColor(c.col, c.row, TGridDrawState(), &brush, &font);
    else
      Grid->DoGetCellColor(c.col, c.row, TGridDrawState(), &brush, &font);
    EXPECT_EQ(brush.Color(), c.brush);
    EXPECT_EQ(font.Color(), c.font);
  }
  // A cell with properties of its own prints as it shows.
  Grid->GetCellProperties(3, 2)->SetBrushColor(clLime);
  TBrush brush;
  brush.SetColor(start);
  TFont font;
  font.SetColor(start);
  Grid->GetCellPrintColor(3, 2, TGridDrawState(), &brush, &font);
  // Aqua and red are what column 3 would print with. That neither appears shows that the item's
  // print settings were passed over for this cell; the exact colours are not checked.
  EXPECT_NE(brush.Color(), clAqua);
  EXPECT_NE(font.Color(), clRed);
}

// A column's borders and progress colours, and the grid's show-switches, repaint the grid when
// they change; in copy mode a show-switch copies the records again.
TEST_F(DBGridCells, ColumnLooksAndShowSwitchesRepaintWhenChanged) {
  OpenNamed();
  SetBlob(1, u"note", TBytes{'m', 'e', 'm', 'o', ' ', 't', 'e', 'x', 't'});
  Cells.First();
  TDBGridColumnItem* amount = Grid->Columns()->Items(3);
  // Switched on before the table runs, so that the progress colours belong to cells that really
  // show a bar.
  amount->SetProgressField(true);
  // GetUpdateRect returns zero when nothing waits to be painted. Passing false keeps the query
  // from erasing the background, and the pending region stays until the window paints.
  auto repaintPending = [this] {
    TRect r;
    return GetUpdateRect(Grid->Handle(), &r, false) && !IsRectEmpty(r);
  };
  struct TCase {
    const char* name;
    std::function<void()> change;
  };
  // A case proves something only if its value differs from the one in force, so a new case needs a
  // value the column or grid does not already have.
  const TCase cases[] = {
      {"Borders", [&] { amount->SetBorders(TCellBorders{TCellBorder::cbLeft, TCellBorder::cbTop}); }},
      {"ProgressColor", [&] { amount->SetProgressColor(clGreen); }},
      {"ProgressBKColor", [&] { amount->SetProgressBKColor(clYellow); }},
      {"ProgressTextColor", [&] { amount->SetProgressTextColor(clNavy); }},
      {"ProgressTextBKColor", [&] { amount->SetProgressTextBKColor(clLime); }},
      {"ShowMemoFields", [&] { Grid->SetShowMemoFields(true); }},
      {"ShowBooleanFields", [&] { Grid->SetShowBooleanFields(true); }},
      {"ShowPictureFields", [&] { Grid->SetShowPictureFields(true); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Paints whatever the setup or the previous case left pending. Without this and the check
    // after it, a setter that repaints nothing would pass on an older request.
    Grid->Update();
    ASSERT_FALSE(repaintPending());
    c.change();
    EXPECT_TRUE(repaintPending());
  }
  EXPECT_EQ(amount->Borders(), (TCellBorders{TCellBorder::cbLeft, TCellBorder::cbTop}));
  TPen pen;
  TCellBorders borders;
  // Asks for the border of a data cell in the column, which shows that the column's setting
  // reaches the cell and is not merely stored.
  Grid->GetCellBorder(3, 1, &pen, borders);
  EXPECT_EQ(borders, amount->Borders());
  EXPECT_EQ(amount->ProgressTextBKColor(), clLime);

  // Copy mode: the memo cells take the text when the switch goes on.
  Grid->SetShowMemoFields(false);
  // The table above left the memo switch on, so it is turned off first; the records are then
  // copied with the placeholder in the memo cells.
  Grid->SetPageMode(false);
  Grid->LoadAllRecords();
  ASSERT_EQ(Grid->GetGridCell(5, 1), u"(MEMO)");
  // No reload follows. The setter itself must renew the stored text, which GetGridCell reads
  // directly.
  Grid->SetShowMemoFields(true);
  EXPECT_EQ(Grid->GetGridCell(5, 1), u"memo text");
}

// Pictures from BLOB bytes: a picture, the invalid picture with its event, or nothing; never an
// exception out of the cell.
TEST_F(DBGridCells, PicturesBySignature) {
  const TBytes bmp = SmallBitmap(), jpeg = SmallJpeg();
  // The header is 2 + 78 = 80 bytes long, so a picture joined to it starts at offset 80. The case
  // with 600 zeros starts its JPEG at offset 602, past the first 512 bytes, and is not found.
  const TBytes oleHeader = Join({TBytes{0x15, 0x1C}, Filled(78, 0)});
  enum TResult { Picture, Invalid, Nothing };
  struct TCase {
    const char* name;
    TBytes bytes;
    // The two ways of showing a picture treat the same bytes differently. A picture column finds a
    // JPEG behind an OLE header, a graphic field reports it as invalid; a bare GIF gives nothing
    // in the first and the invalid picture in the second.
    TResult inPictureColumn;
    TResult inGraphicField;
  };
  const TCase cases[] = {
      {"bitmap", bmp, Picture, Picture},
      {"JPEG", jpeg, Picture, Picture},
      {"OLE header, then JPEG", Join({oleHeader, jpeg}), Picture, Invalid},
      {"OLE header, then bitmap", Join({oleHeader, bmp}), Picture, Invalid},
      {"OLE header, picture past 512 bytes", Join({TBytes{0x15, 0x1C}, Filled(600, 0), jpeg}), Nothing,
       Invalid},
      {"OLE header, then GIF", Join({oleHeader, TBytes{'G', 'I', 'F', '8', '9', 'a'}, Filled(40, 0)}),
       Invalid, Invalid},
      {"GIF", Join({TBytes{'G', 'I', 'F', '8', '9', 'a'}, Filled(60, 0)}), Nothing, Invalid},
      {"20 bytes of BM", Join({TBytes{'B', 'M'}, Filled(18, 0)}), Invalid, Invalid},
      {"empty", TBytes{}, Nothing, Nothing},
      {"garbage", Filled(100, 0x5A), Invalid, Invalid},
      {"truncated JPEG", TBytes(jpeg.begin(), jpeg.begin() + 60), Invalid, Invalid},
  };
  OpenNamed();
  int invalid = 0;
  // Counts the events and checks that they name the one cell being asked for, column 7 in row 1.
  Grid->OnInvalidPicture = [&](TObject*, int ACol, int ARow) {
    ++invalid;
    EXPECT_EQ(ARow, 1);
    EXPECT_EQ(ACol, 7);
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetBlob(1, u"pic", c.bytes);
    Cells.First();
    // Each pass sets both switches, one on and the other off, so the result comes from a single
    // way of showing the field.
    for (int mode = 0; mode < 2; ++mode) {
      SCOPED_TRACE(mode == 0 ? "picture column" : "graphic field");
      Grid->Columns()->Items(7)->SetPictureField(mode == 0);
      Grid->SetShowPictureFields(mode == 1);
      // Reset after the two setters, so that what is counted belongs to the GetCellGraphic call
      // below.
      invalid = 0;
      TCellGraphic* graphic = nullptr;
      ASSERT_NO_THROW(graphic = Grid->GetCellGraphic(7, 1));
      ASSERT_NE(graphic, nullptr);
      // Holds for all three results, including empty bytes. What tells them apart is the working
      // picture and the event count.
      EXPECT_EQ(graphic->CellType, TCellType::ctPicture);
      const TResult expected = mode == 0 ? c.inPictureColumn : c.inGraphicField;
      // WorkingPicture takes no cell, so it has to be read after the GetCellGraphic call whose
      // result is wanted.
      TPicture* picture = Grid->WorkingPicture();
      switch (expected) {
        case Picture:
          EXPECT_EQ(invalid, 0);
          // The samples are 6 and 8 pixels wide, the error icon 32, so the width alone tells a
          // decoded picture from the icon and from an empty one.
          EXPECT_GT(picture->Width(), 5);
          EXPECT_NE(picture->Width(), Grid->InvalidPicture()->Width());
          break;
        case Invalid:
          EXPECT_EQ(invalid, 1);
          EXPECT_EQ(picture->Width(), 32) << "the error icon";
          break;
        case Nothing:
          EXPECT_EQ(invalid, 0);
          // Zero width also shows that the picture of an earlier case was cleared and does not
          // linger.
          EXPECT_EQ(picture->Width(), 0);
          break;
      }
    }
  }
}

// Observes the indicator through drawing calls, since the glyph is painted and not held as a
// cell's text or graphic.
class DBGridIndicator : public DBGridTest {
 public:
  std::vector<TDrawingCall> PaintIndicator(const std::string& name) {
    TDrawingLog log;
    SetWindowPaintLog(Grid->Handle(), &log);
    // Invalidate only marks the window; Update makes it paint at once, while the log is attached.
    Grid->Invalidate();
    Grid->Update();
    // The log is a local object, so the window must let go of it before this function returns.
    SetWindowPaintLog(Grid->Handle(), nullptr);
    const TRect cell = Grid->CellRect(0, Grid->Row());
    std::vector<TDrawingCall> inCell;
    for (const TDrawingCall& call : log.Named(name)) {
      // Keeps calls that start inside the indicator cell of the focused row and use a pen of
      // colour 0; drawing elsewhere, or with another pen, is dropped. The size test comes first
      // because the first two arguments are read as x and y.
      if (call.Args.size() >= 2 && call.Args[0] >= cell.Left && call.Args[0] < cell.Right &&
          call.Args[1] >= cell.Top && call.Args[1] < cell.Bottom && call.PenColor == 0)
        inCell.push_back(call);
    }
    return inCell;
  }
};

TEST_F(DBGridIndicator, TheTrianglePlacedByAlignment) {
  Fill(10);
  Open();
  // Moves off the first record, so the triangle must be found in the row of the current record and
  // not simply in the first one.
  Data.MoveBy(3);
  struct TCase {
    TVAlignment valign;
    TAlignment align;
    // Offset of the triangle's upper left point from the cell's corner: 3 across and 1 down when
    // aligned to the top left.
    TPoint at;
  };
  const TCase cases[] = {{TVAlignment::vtaCenter, taCenter, {7, 5}},
                         {TVAlignment::vtaTop, taLeftJustify, {3, 1}}};
  for (const TCase& c : cases) {
    Grid->SetVAlignment(c.valign);
    Grid->Columns()->Items(0)->SetAlignment(c.align);
    const TRect cell = Grid->CellRect(0, Grid->Row());
    const std::vector<TDrawingCall> polygons = PaintIndicator("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    const int x = cell.Left + c.at.X, y = cell.Top + c.at.Y;
    // Three points make a triangle that points right: from (x, y) down to (x, y + 10), with the
    // tip at (x + 5, y + 5).
    EXPECT_EQ(polygons[0].Args, (std::vector<int32_t>{x, y, x, y + 10, x + 5, y + 5}));
  }
}

TEST_F(DBGridIndicator, EditAndInsertGlyphs) {
  Fill(10);
  Open();
  Data.MoveBy(2);
  // Top and left alignment puts the glyph's origin at (3, 1) in the cell, the offset that the
  // lambda below subtracts.
  Grid->SetVAlignment(TVAlignment::vtaTop);
  Grid->Columns()->Items(0)->SetAlignment(taLeftJustify);
  // Looks up the cell anew on each call, because Append moves the focus to another row. Arguments
  // alternate x and y, so even positions lose the left offset and odd ones the top offset.
  auto relative = [&](const std::vector<TDrawingCall>& lines) {
    const TRect cell = Grid->CellRect(0, Grid->Row());
    std::vector<std::vector<int32_t>> out;
    for (const TDrawingCall& line : lines) {
      std::vector<int32_t> args = line.Args;
      for (size_t i = 0; i < args.size(); ++i) args[i] -= i % 2 == 0 ? cell.Left + 3 : cell.Top + 1;
      out.push_back(args);
    }
    return out;
  };
  Data.Edit();
  // Two upright strokes side by side with short bars above and below, together the shape of a text
  // cursor.
  EXPECT_EQ(relative(PaintIndicator("LineTo")),
            (std::vector<std::vector<int32_t>>{{2, 1, 2, 9}, {3, 1, 3, 9}, {0, 0, 2, 0}, {4, 0, 6, 0},
                                               {0, 9, 2, 9}, {4, 9, 6, 9}}));
  // In edit state the glyph replaces the triangle and is not drawn beside it.
  EXPECT_TRUE(PaintIndicator("Polygon").empty());
  // Ends the edit, so that Append starts from a dataset that is only browsing.
  Data.Cancel();
  Data.Append();
  // One level stroke and two slanting ones that cross it, a small star.
  EXPECT_EQ(relative(PaintIndicator("LineTo")),
            (std::vector<std::vector<int32_t>>{{0, 4, 6, 4}, {1, 2, 5, 7}, {1, 6, 5, 1}}));
  Data.Cancel();
}

}  // namespace
}  // namespace dbgridtest
