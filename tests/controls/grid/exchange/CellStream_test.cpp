// The grid's cells through the cell stream: a rectangle saved and read back at another cell with
// its properties, graphics and merges; the whole grid read at (0, 0); and streams from outside
// that must leave the grid as it was.
#include <fstream>

#include "controls/grid/exchange/CellStreamGrid.h"
#include "controls/grid/base/Lists.h"
#include "platform/gdi/Bitmap.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/support/TempPath.h"

namespace advgridtest {
namespace {

namespace gcs = GridCellStream;

// All four bounds are inclusive: 3, 4, 4, 5 saves a block two columns wide and two rows high.
TBytes Save(TZozIvozedOrer* grid, int left, int top, int right, int bottom) {
  TBytesStream stream;
  grid->SaveCellsToStream(&stream, left, top, right, bottom);
  return stream.Bytes();
}

// (X, Y) is where the block's top left cell lands. Every call wraps the bytes in a new stream, so
// reading starts at the first byte and a test can load the same bytes several times.
void Load(TZozIvozedOrer* grid, const TBytes& bytes, int X, int Y) {
  TBytesStream stream(bytes);
  grid->LoadCellsFromStream(&stream, X, Y);
}

// Texts, property presence and counts: what a refused stream must leave alone.
std::vector<String> Snapshot(TZozIvozedOrer* grid) {
  // The two counts come first, each packed into one UTF-16 unit so that the snapshot stays a plain
  // list of strings; this suits the small grids it is taken of.
  std::vector<String> out{String(1, static_cast<char16_t>(grid->ColCount())),
                          String(1, static_cast<char16_t>(grid->RowCount()))};
  // Cells follow row by row, so cell (c, r) is entry 2 + r * AllColCount() + c: with six columns,
  // cell (1, 1) is entry 9. The "+p" suffix records that a cell has properties, not what they
  // hold, so a changed colour alone would not show.
  for (int r = 0; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->AllColCount(); ++c)
      out.push_back(grid->GetGridCell(c, r) + (grid->HasCellProperties(c, r) ? u"+p" : u""));
  return out;
}

// Grid, from the base fixture, is the source that gets saved, and Other is the target that gets
// loaded. Other has Form as its owner, so the fixture does not delete it.
class TCellStreamTest : public TAdvGridTest {
 public:
  TCellStreamTest() {
    Other = new TTestAdvGrid(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 320, 500, 80);
    Other->SetColCount(6);
    Other->SetRowCount(8);
  }
  // Cells (3, 4) .. (4, 5) of a 6 x 7 grid carry a colour, a check box, a bitmap the grid made,
  // radio captions and image indexes; (3, 4) and (4, 4) are merged.
  void Decorate() {
    Fill(6, 7);
    Grid->GetCellProperties(3, 4)->SetBrushColor(clYellow);
    Grid->GetCellProperties(3, 4)->SetFontStyle(TFontStyles{fsBold});
    Grid->GetCellProperties(3, 4)->SetFontName(u"Serif");
    TCellGraphic* check = Grid->CreateCellGraphic(4, 4);
    check->CellType = TCellType::ctCheckBox;
    check->CellBoolean = true;
    check->CellValue = 2.25;
    TCellGraphic* bitmap = Grid->CreateCellGraphic(3, 5);
    bitmap->CellType = TCellType::ctBitmap;
    // CellCreated marks the object as the grid's own. OnlyGraphicsTheGridOwnsTravel leaves it
    // unset and finds no graphic in the stream, so without this line the bitmap would not reach
    // the target.
    bitmap->CellCreated = true;
    bitmap->CellObject = std::make_unique<TBitmap>(3, 2);
    TCellGraphic* images = Grid->CreateCellGraphic(4, 5);
    images->CellType = TCellType::ctImages;
    images->CellCreated = true;
    auto* list = new AdvUtil::TIntList(4, 5);
    list->Add(7);
    list->Add(-1);
    // The graphic takes ownership of the list here; the raw pointer above served only to fill it.
    images->CellObject = std::unique_ptr<AdvUtil::TIntList>(list);
    // The last two arguments are the columns and rows spanned, so (3, 4) becomes the base cell and
    // (4, 4) the cell it covers.
    Grid->MergeCells(3, 4, 2, 1);
    Check();
  }
  TTestAdvGrid* Other = nullptr;
};

TEST_F(TCellStreamTest, ARectangleReadAtAnotherCellKeepsItsShapeAndContent) {
  Decorate();
  const TBytes bytes = Save(Grid, 3, 4, 4, 5);
  // Read at (0, 1), the block moves by three columns and three rows: source cell (c, r) is found
  // at (c - 3, r - 3), so (4, 5) arrives at (1, 2).
  Load(Other, bytes, 0, 1);
  CheckGridInvariants(Other);
  EXPECT_EQ(Other->GetGridCell(0, 1), Text(3, 4));
  EXPECT_EQ(Other->GetGridCell(1, 2), Text(4, 5));
  EXPECT_EQ(Other->GetGridCell(0, 2), Text(3, 5));
  EXPECT_EQ(Other->GetGridCell(2, 1), u"") << "nothing beyond the rectangle";
  TCellProperties* colour = Other->GetCellProperties(0, 1);
  EXPECT_EQ(colour->BrushColor(), clYellow);
  EXPECT_EQ(colour->FontName(), u"Serif");
  EXPECT_TRUE(colour->FontStyle() == TFontStyles{fsBold});
  EXPECT_TRUE(Other->IsMergedCell(1, 1)) << "the merge came along";
  EXPECT_EQ(Other->BaseCell(1, 1), (TPoint{0, 1}));
  EXPECT_EQ(Other->GetCellType(1, 1), TCellType::ctCheckBox);
  EXPECT_TRUE(Other->GetCellGraphic(1, 1)->CellBoolean);
  EXPECT_EQ(Other->GetCellGraphic(1, 1)->CellValue, 2.25);
  auto* bitmap = Other->GetCellGraphic(0, 2)->Bitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 3);
  EXPECT_EQ(bitmap->Height(), 2);
  EXPECT_NE(bitmap, Grid->GetCellGraphic(3, 5)->Bitmap()) << "a copy, not the same object";
  auto* list = Other->GetCellGraphic(1, 2)->IntList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCommaText(), u"7,-1");
  // The list holds its own cell position. It was built for (4, 5) and has to name the cell it now
  // sits in, not the one it was saved from.
  EXPECT_EQ(list->Col(), 1);
  EXPECT_EQ(list->Row(), 2);
}

TEST_F(TCellStreamTest, OnlyGraphicsTheGridOwnsTravel) {
  Fill(4, 4);
  Grid->GetCellProperties(1, 1)->SetBrushColor(clRed);  // a colour, no graphic
  TCellGraphic* referenced = Grid->CreateCellGraphic(2, 1);
  referenced->CellType = TCellType::ctBitmap;  // a bitmap the cell only points at
  const TBytes bytes = Save(Grid, 1, 1, 2, 1);
  // The block is decoded directly instead of being loaded, so the checks see what was written to
  // the stream and not what a reading grid makes of it.
  const gcs::TCellBlock block = gcs::DecodeBlock(bytes.data(), bytes.size());
  // A fatal check, because the lines below index both cells.
  ASSERT_EQ(block.Cells.size(), 2u);
  ASSERT_TRUE(block.Cells[0].Props.has_value());
  EXPECT_FALSE(block.Cells[0].Props->HasGraphic);
  // Creating the graphic gave this cell a properties record although no colour was set; the record
  // travels, with HasGraphic false.
  ASSERT_TRUE(block.Cells[1].Props.has_value());
  EXPECT_FALSE(block.Cells[1].Props->HasGraphic);
  // The ID in the header tells which grid wrote the stream, which works only if it is nonzero and
  // differs between grids.
  EXPECT_EQ(block.Header.ID, Grid->CellStreamID());
  EXPECT_NE(Grid->CellStreamID(), 0);
  EXPECT_NE(Grid->CellStreamID(), Other->CellStreamID());
}

TEST_F(TCellStreamTest, TheWholeGridReadAtTheOriginReplacesTheGrid) {
  Fill(3, 4);
  Grid->SetColWidths(1, 91);
  Grid->SetRowHeights(2, 33);
  const TBytes bytes = Save(Grid, 0, 0, 2, 3);
  EXPECT_TRUE(gcs::DecodeHeader(bytes.data(), bytes.size()).FullGrid);
  // The last cell of the 6 x 8 target lies outside the 3 x 4 grid being read, so the target has to
  // shrink and this text has to go with it.
  Other->SetGridCell(5, 7, u"old");
  Load(Other, bytes, 0, 0);
  CheckGridInvariants(Other);
  EXPECT_EQ(Other->ColCount(), 3);
  EXPECT_EQ(Other->RowCount(), 4);
  EXPECT_EQ(Other->ColWidths(1), 91);
  EXPECT_EQ(Other->RowHeights(2), 33);
  EXPECT_EQ(Other->GetGridCell(2, 3), Text(2, 3));

  // Anywhere else it is a rectangle at that cell; the grid keeps its size.
  Other->SetColCount(5);
  Other->SetRowCount(5);
  Other->SetGridCell(0, 0, u"kept");
  // The same bytes, still marked FullGrid, are now read away from the origin. The 3 x 4 block
  // takes columns 2 to 4 and rows 1 to 4, which ends exactly at the last cell, (4, 4).
  Load(Other, bytes, 2, 1);
  CheckGridInvariants(Other);
  EXPECT_EQ(Other->ColCount(), 5);
  EXPECT_EQ(Other->GetGridCell(0, 0), u"kept");
  EXPECT_EQ(Other->GetGridCell(2, 1), Text(0, 0));
  EXPECT_EQ(Other->GetGridCell(4, 4), Text(2, 3));
  EXPECT_EQ(Other->RowCount(), 5) << "the row that did not fit was dropped";
}

// Positions past 16 bits: a grid of 65,540 rows saved whole, and a block that runs over row
// 65,535, each read into another grid; every cell must come back where it was, none over the top.
TEST_F(TCellStreamTest, RowsPast16BitsComeBackWhereTheyWere) {
  // The last four rows, 65,536 to 65,539, do not fit in 16 bits. Cut to 16 bits they would become
  // rows 0 to 3 and overwrite the top of the grid.
  constexpr int kRows = 65540;
  Fill(2, kRows);
  struct Case {
    const char* Name;
    int Top, Bottom, X, Y;
  } cases[] = {
      {"the whole grid at the origin", 0, kRows - 1, 0, 0},
      {"a block over row 65535 at another cell", 65530, kRows - 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBytes bytes = Save(Grid, 0, c.Top, 1, c.Bottom);
    // Cleared for each case, so that a cell the load fails to write cannot pass on text left by
    // the case before.
    Other->ClearAll();
    Other->SetColCount(2);
    // Just enough rows for the block below row Y: the second case has 10 rows read at row 1, so 11
    // rows, and source row 65,536 lands on row 7.
    Other->SetRowCount(c.Y + c.Bottom - c.Top + 1);
    Load(Other, bytes, c.X, c.Y);
    ASSERT_EQ(Other->RowCount(), c.Y + c.Bottom - c.Top + 1);
    int wrong = 0;
    // Each wrong cell is counted but only the first three are reported, since a shift by one row
    // could otherwise print over a hundred thousand failures. The increment stands after the
    // comparison so that it runs on a mismatch only.
    for (int r = c.Top; r <= c.Bottom; ++r)
      for (int col = 0; col < 2; ++col)
        if (Other->GetGridCell(col + c.X, r - c.Top + c.Y) != Text(col, r) && ++wrong <= 3)
          ADD_FAILURE() << "cell " << col << ", " << r;
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(TCellStreamTest, ProgressIsReportedWhenItChanges) {
  Fill(2, 5);
  std::vector<int> saved, loaded;
  Grid->OnFileProgress = [&](TObject*, int16_t p) { saved.push_back(p); };
  const TBytes bytes = Save(Grid, 0, 1, 1, 4);
  // Four rows of two cells give four reports, not eight, because a repeated value is not sent
  // again. Saving reaches 100 at the last row (row i of 0 to 3 gives i * 100 / 3, rounded), while
  // loading below reports i * 100 / 4 and so ends at 75.
  EXPECT_EQ(saved, (std::vector<int>{0, 33, 67, 100}));
  Other->SetRowCount(4);
  Other->OnFileProgress = [&](TObject*, int16_t p) { loaded.push_back(p); };
  Load(Other, bytes, 0, 0);
  EXPECT_EQ(loaded, (std::vector<int>{0, 25, 50, 75}));
}

TEST_F(TCellStreamTest, ARefusedStreamLeavesTheGridAsItWas) {
  Decorate();
  const TBytes good = Save(Grid, 3, 4, 4, 5);
  // The refused block would start at this cell, so a load that wrote something before failing
  // would replace this text and show in the snapshot.
  Other->SetGridCell(1, 1, u"before");
  const std::vector<String> before = Snapshot(Other);
  // Length 0 tries the empty stream, and the step of 7 spreads the cuts over different places
  // within the records. Writing length + 1 on the left avoids subtracting from an unsigned size.
  for (size_t length = 0; length + 1 < good.size(); length += 7) {
    TBytes cut(good.begin(), good.begin() + static_cast<long>(length));
    EXPECT_THROW(Load(Other, cut, 1, 1), EReadError) << length;
    // Fatal, because once the grid has changed every later comparison would fail as well.
    ASSERT_EQ(Snapshot(Other), before) << "cut at " << length;
  }
  // A bitmap whose data is not a bitmap: refused when it is made, before the grid changes.
  gcs::TCellBlock block = gcs::DecodeBlock(good.data(), good.size());
  // Only the payload is replaced and the block is encoded again, so its structure stays well
  // formed. The data starts with the BMP signature but is five bytes long, shorter than the
  // 14-byte file header.
  for (gcs::TCellGroup& g : block.Cells)
    if (g.Payload.Kind == gcs::TPayloadKind::Bitmap) g.Payload.Data = {'B', 'M', 1, 2, 3};
  EXPECT_THROW(Load(Other, gcs::EncodeBlock(block), 1, 1), EReadError);
  EXPECT_EQ(Snapshot(Other), before);
  CheckGridInvariants(Other);
}

TEST_F(TCellStreamTest, AFilePictureNameIsTakenOnlyForARegularFile) {
  const std::string path = testsupport::TempPath("cell-picture.bmp");
  {
    TBitmap picture(4, 5);
    picture.SaveToFile(UTF8ToString(path));
  }
  gcs::TCellBlock block;
  // Two columns and one row, with the widths and heights as comma-separated lists, not marked as a
  // full grid.
  block.Header = {2, 1, u"64,64", u"22", false, 1};
  for (int c = 0; c < 2; ++c) {
    gcs::TCellGroup g;
    g.Cell = {static_cast<uint16_t>(c), 0, {}, true};
    g.Props = gcs::TCellPropsRecord{};
    g.Props->HasGraphic = true;
    g.Graphic = gcs::TGraphicRecord{};
    g.Graphic->CellType = gcs::kCtFilePicture;
    g.Payload.Kind = gcs::TPayloadKind::FilePicture;
    // Column 0 names a device that can be opened but never ends, so reading it as a picture would
    // not finish; column 1 names the real bitmap. They land in cells (1, 1) and (2, 1).
    g.Payload.FileName = c == 0 ? u"/dev/zero" : UTF8ToString(path);
    block.Cells.push_back(g);
  }
  Load(Other, gcs::EncodeBlock(block), 1, 1);
  CheckGridInvariants(Other);
  auto* device = Other->GetCellGraphic(1, 1)->FilePicture();
  auto* file = Other->GetCellGraphic(2, 1)->FilePicture();
  ASSERT_NE(device, nullptr);
  ASSERT_NE(file, nullptr);
  // The name is dropped but the picture object is still made, so one unacceptable name does not
  // refuse the whole stream.
  EXPECT_EQ(device->Filename(), u"");
  EXPECT_EQ(file->Filename(), UTF8ToString(path));
  // The width comes from the 4 x 5 bitmap saved above, which shows that the file was really read.
  EXPECT_EQ(file->Width(), 4);
  std::remove(path.c_str());
}

// A record of the cell's properties as another program may write it: only the properties it names,
// each an identifier value (e.g. "CellProperties.BrushColor" = "clLime").
TBytes PropsRecordNaming(std::initializer_list<std::pair<std::string_view, std::string_view>> properties) {
  TBytes out;
  // A length byte followed by the characters, with no terminator: "clLime" becomes 6 and six
  // letters. The text must therefore not exceed 255 bytes.
  const auto shortString = [&out](std::string_view text) {
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  };
  // The signature that opens a binary component stream of the Delphi runtime.
  out.insert(out.end(), {'T', 'P', 'F', '0'});
  shortString("TGridCellPropIO");
  out.push_back(0);  // no object name
  for (const auto& [name, ident] : properties) {
    shortString(name);
    out.push_back(7);  // an identifier
    shortString(ident);
  }
  // The first zero ends the list of properties, the second the empty list of child components.
  out.insert(out.end(), {0, 0});
  return out;
}

TEST_F(TCellStreamTest, PropertiesTheStreamLeavesOutKeepTheTargetsValues) {
  // Each property set here is one the stream does not name, except FontColor, so a reader that
  // reset the cell to defaults first would lose them.
  TCellProperties* target = Other->GetCellProperties(2, 3);
  target->SetBrushColor(clYellow);
  target->SetBrushColorTo(clAqua);
  target->SetFontColor(clRed);
  target->SetFontSize(14);
  target->SetFontStyle(TFontStyles{fsItalic});
  target->SetAlignment(taRightJustify);
  target->SetVAlignment(TVAlignment::vtaBottom);
  target->SetBorderWidth(2);
  target->SetReadOnly(true);
  target->SetWordWrap(true);
  target->SetEditor(TEditorType::edDateEdit);

  TBytes bytes;
  // The stream is put together by hand from header, cell and property record, so that the record
  // can name a single property.
  gcs::EncodeHeader(bytes, {1, 1, u"64", u"22", false, 1});
  gcs::EncodeCell(bytes, {0, 0, u"x", true});
  const TBytes props = PropsRecordNaming({{"CellProperties.FontColor", "clLime"}});
  bytes.insert(bytes.end(), props.begin(), props.end());
  Load(Other, bytes, 2, 3);
  CheckGridInvariants(Other);

  TCellProperties* p = Other->GetCellProperties(2, 3);
  EXPECT_EQ(Other->Cells(2, 3), u"x");
  EXPECT_EQ(p->FontColor(), clLime);  // the one the stream names
  EXPECT_EQ(p->BrushColor(), clYellow);
  EXPECT_EQ(p->BrushColorTo(), clAqua);
  EXPECT_EQ(p->FontSize(), 14);
  EXPECT_TRUE(p->FontStyle() == TFontStyles{fsItalic});
  EXPECT_EQ(p->Alignment(), taRightJustify);
  EXPECT_EQ(p->VAlignment(), TVAlignment::vtaBottom);
  EXPECT_EQ(p->BorderWidth(), 2);
  EXPECT_TRUE(p->ReadOnly());
  EXPECT_TRUE(p->WordWrap());
  EXPECT_EQ(p->Editor(), TEditorType::edDateEdit);

  // A cell without properties of its own starts from the defaults and takes what the stream names.
  Load(Other, bytes, 4, 5);
  EXPECT_EQ(Other->GetCellProperties(4, 5)->FontColor(), clLime);
  // Cell (5, 6) was never given a colour, so it supplies the default without the test naming it.
  EXPECT_EQ(Other->GetCellProperties(4, 5)->BrushColor(), Other->GetCellProperties(5, 6)->BrushColor());
  CheckGridInvariants(Other);
}

TEST_F(TCellStreamTest, MergesThatDoNotFitAreNotMade) {
  Fill(4, 4);
  Grid->MergeCells(1, 1, 3, 2);
  const TBytes bytes = Save(Grid, 1, 1, 3, 2);
  Other->SetColCount(4);
  Other->SetRowCount(4);
  Other->MergeCells(2, 2, 2, 2);  // split by the block that reaches it
  // The saved merge is three columns by two rows. At (2, 2) it would need columns 2 to 4 of a grid
  // that ends at column 3, so the texts are read but no merge is made, and the old merge over (2,
  // 2) to (3, 3) is gone too.
  Load(Other, bytes, 2, 2);
  CheckGridInvariants(Other);
  EXPECT_FALSE(Other->IsMergedCell(2, 2));
  EXPECT_FALSE(Other->IsMergedCell(3, 3));
  // At the origin the same bytes need columns 0 to 2 and rows 0 to 1, which fit. Cell (2, 1) is
  // the far corner of that merge, so finding its base at (0, 0) shows the full span was made.
  Load(Other, bytes, 0, 0);
  CheckGridInvariants(Other);
  EXPECT_TRUE(Other->IsMergedCell(2, 1));
  EXPECT_EQ(Other->BaseCell(2, 1), (TPoint{0, 0}));
}

}  // namespace
}  // namespace advgridtest
