// The workbook import: .xlsx files the tests write themselves with the zip library, read into the
// grid sheet by sheet (used range, shared and inline strings, numbers, dates, Booleans, error
// values), placed after the fixed cells when the range leaves them out, each cell through the load
// hook; and damaged or hostile workbooks, each refused with a clear error before the grid changes.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/exchange/Workbook.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Screen.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/grid/exchange/WorkbookFiles.h"
#include "tests/support/TempPath.h"

namespace advgridtest {
namespace {

struct TZipPart {
  std::string Name, Data;
};

// Writes the parts into a zip file with the library the import reads it with.
void WriteZip(const std::string& path, const std::vector<TZipPart>& parts) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr) << error;
  for (const TZipPart& part : parts) {
    zip_source_t* source = zip_source_buffer(zip, part.Data.data(), part.Data.size(), 0);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(zip, part.Name.c_str(), source, ZIP_FL_OVERWRITE), 0) << zip_strerror(zip);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

std::string Sheet(const std::string& rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheetData>" + rows + "</sheetData></worksheet>";
}

// The parts of a workbook with the named sheets (each with its cell rows), shared strings and a
// style list whose style 1 is a built-in date, 2 a custom date and time, and 3 a plain number.
std::vector<TZipPart> Workbook(const std::vector<std::pair<std::string, std::string>>& sheets,
                               const std::string& sharedStrings, int activeTab = 0, bool date1904 = false) {
  const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string list, relations;
  std::vector<TZipPart> parts;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    list += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    relations += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n +
                 ".xml\"/>";
    parts.push_back({"xl/worksheets/sheet" + n + ".xml", Sheet(sheets[i].second)});
  }
  relations += "<Relationship Id=\"rS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
               "<Relationship Id=\"rT\" Type=\"" + rel + "/styles\" Target=\"/xl/styles.xml\"/>";
  parts.push_back({"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"});
  parts.push_back({"_rels/.rels", "<?xml version=\"1.0\"?><Relationships "
                                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"" + rel +
                                      "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  parts.push_back({"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + " xmlns:r=\"" + rel +
                                          "\">" + (date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
                                          "<bookViews><workbookView activeTab=\"" + std::to_string(activeTab) +
                                          "\"/></bookViews><sheets>" + list + "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels",
                   "<?xml version=\"1.0\"?><Relationships "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relations +
                       "</Relationships>"});
  parts.push_back({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>"});
  parts.push_back({"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet " + ns +
                                        "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ "
                                        "hh:mm;[Red]@\"/><numFmt numFmtId=\"165\" formatCode=\"&quot;d&quot;0.00\"/>"
                                        "</numFmts><cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                                        "<xf numFmtId=\"164\"/><xf numFmtId=\"4\"/><xf numFmtId=\"165\"/></cellXfs>"
                                        "</styleSheet>"});
  return parts;
}

const char* const kStrings =
    "<si><t>Име</t></si>"
    "<si><r><t>Пет</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ар </t></r><rPh><t>x</t></rPh></si>"
    "<si><t>a &amp; b</t></si>";

class TWorkbookTest : public TAdvGridTest {
 public:
  TWorkbookTest() { Path = testsupport::TempPath("book.xlsx"); }
  ~TWorkbookTest() override { std::remove(Path.c_str()); }
  std::vector<uint8_t> Bytes() {
    std::ifstream in(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  String RowText(int r) {
    String out;
    for (int c = 0; c < Grid->ColCount(); ++c) out += Grid->GetGridCell(c, r) + u"|";
    return out;
  }
  std::string Path;
};

// The second sheet's used range runs from B2 to E4: the grid takes its size and the cells their
// places, every kind of value as the grid shows it; an error value is skipped and the cell keeps
// its text; a cell without a value is emptied.
TEST_F(TWorkbookTest, TheNamedOrShownSheetFillsTheGrid) {
  const std::string second =
      "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c>"
      "<c r=\"D2\" t=\"inlineStr\"><is><t>Скопје</t></is></c><c r=\"E2\" t=\"s\"><v>2</v></c></row>"
      "<row r=\"3\"><c r=\"B3\"><v>42</v></c><c r=\"C3\" s=\"3\"><v>-3.5</v></c><c r=\"D3\" s=\"1\"><v>45356</v></c>"
      "<c r=\"E3\" s=\"2\"><v>45356.75</v></c></row>"
      "<row r=\"4\"><c r=\"B4\" t=\"b\"><v>1</v></c><c r=\"C4\" t=\"e\"><v>#DIV/0!</v></c>"
      "<c r=\"D4\" t=\"str\"><f>A1&amp;\"x\"</f><v>fx</v></c><c r=\"E4\" s=\"4\"><v>1</v></c></row>";
  WriteZip(Path, Workbook({{"Прв", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}, {"Втор", second}}, kStrings, 1));
  const String date = DateTimeToStr(EncodeDate(2024, 3, 5));
  const String dateTime = DateTimeToStr(EncodeDate(2024, 3, 5) + 0.75);
  for (const bool byName : {true, false}) {
    SCOPED_TRACE(byName ? "by name" : "the shown sheet");
    Fill(6, 6);
    Screen->SetCursor(crHandPoint);
    Grid->CellsChanged.clear();
    if (byName)
      Grid->ImportWorkbookSheet(UTF8ToString(Path), UTF8ToString("Втор"));
    else
      Grid->ImportWorkbook(UTF8ToString(Path));
    Check();
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    EXPECT_EQ(Grid->ColCount(), 4);
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(RowText(0), UTF8ToString("Име|Петар |Скопје|a & b|"));
    EXPECT_EQ(RowText(1), u"42|-3.5|" + date + u"|" + dateTime + u"|");
    EXPECT_EQ(RowText(2), u"True|" + Text(1, 2) + u"|fx|1|");
    EXPECT_FALSE(Grid->CellsChanged.empty());
  }

  // The first sheet holds one cell: a range of one, at A1.
  Grid->ImportWorkbookSheet(UTF8ToString(Path), UTF8ToString("Прв"));
  EXPECT_EQ(Grid->ColCount(), 1);
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_EQ(Grid->GetGridCell(0, 0), u"1");
}

// Cells without references follow the one before; a listed cell without a value still widens
// the range; dates of the 1900 system before March 1900 count its day that never was.
TEST_F(TWorkbookTest, ReferencesDatesAndTheRangeThroughTheReader) {
  WriteZip(Path, Workbook({{"S", "<row r=\"3\"><c r=\"AA3\" s=\"1\"><v>1</v></c><c s=\"1\"><v>60.5</v></c><c/></row>"
                                 "<row><c r=\"AB4\" t=\"s\"><v>2</v></c></row><row r=\"9\"><c r=\"Z9\" s=\"3\"/></row>"}},
                          kStrings));
  const std::vector<uint8_t> bytes = Bytes();
  const AdvGridWorkbook::TSheet sheet = AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {u"", 0});
  EXPECT_EQ(sheet.Name, u"S");
  EXPECT_EQ(sheet.FirstRow, 3);
  EXPECT_EQ(sheet.LastRow, 9);
  EXPECT_EQ(sheet.FirstCol, 26);
  EXPECT_EQ(sheet.LastCol, 29);
  ASSERT_EQ(sheet.Cells.size(), 5u);
  EXPECT_EQ(sheet.Cells[0].Col, 27);
  EXPECT_EQ(sheet.TextOf(sheet.Cells[0]), DateTimeToStr(EncodeDate(1900, 1, 1)));
  EXPECT_EQ(sheet.Cells[1].Col, 28);
  EXPECT_EQ(sheet.TextOf(sheet.Cells[1]), DateTimeToStr(EncodeDate(1900, 3, 1) + 0.5));
  EXPECT_EQ(sheet.Cells[2].Col, 29);
  EXPECT_EQ(sheet.Cells[2].Kind, AdvGridWorkbook::TCellKind::Empty);
  EXPECT_EQ(sheet.Cells[3].Row, 4);
  EXPECT_EQ(sheet.TextOf(sheet.Cells[3]), u"a & b");
  EXPECT_EQ(sheet.Cells[4].Kind, AdvGridWorkbook::TCellKind::Empty);

  // By position; a position or a name no sheet has.
  EXPECT_EQ(AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {u"", -1}).Name, u"S");
  EXPECT_THROW(AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {u"", 1}), EWorkbookError);
  EXPECT_THROW(AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {u"s", -1}), EWorkbookError);
}

// A date-styled serial reads as the class library's date. In the 1900 system days 1 to 59 lie a
// day later in its count, the day that never was (60) reads as 1 March, and a serial below 1 is a
// time of day on the library's day 0; a negative one is no date and shows as its number.
TEST_F(TWorkbookTest, SerialDaysReadAsTheirDates) {
  const TDateTime halfPastNine = EncodeTime(9, 30, 0, 0);
  struct Case {
    bool Date1904;
    const char* Serial;
    String Shown;
  } cases[] = {
      {false, "0.39583333333333331", DateTimeToStr(EncodeDate(1899, 12, 30) + halfPastNine)},
      {false, "0", DateTimeToStr(EncodeDate(1899, 12, 30))},
      {false, "1", DateTimeToStr(EncodeDate(1900, 1, 1))},
      {false, "1.39583333333333331", DateTimeToStr(EncodeDate(1900, 1, 1) + halfPastNine)},
      {false, "59", DateTimeToStr(EncodeDate(1900, 2, 28))},
      {false, "60", DateTimeToStr(EncodeDate(1900, 3, 1))},
      {false, "60.5", DateTimeToStr(EncodeDate(1900, 3, 1) + 0.5)},
      {false, "61", DateTimeToStr(EncodeDate(1900, 3, 1))},
      {false, "45356.75", DateTimeToStr(EncodeDate(2024, 3, 5) + 0.75)},
      {false, "-0.5", u"-0.5"},
      {true, "0", DateTimeToStr(EncodeDate(1904, 1, 1))},
      {true, "0.39583333333333331", DateTimeToStr(EncodeDate(1904, 1, 1) + halfPastNine)},
      {true, "59", DateTimeToStr(EncodeDate(1904, 2, 29))},
      {true, "1462", DateTimeToStr(EncodeDate(1908, 1, 2))},
  };
  for (const bool date1904 : {false, true}) {
    std::string row;
    std::vector<const Case*> inRow;
    for (const Case& c : cases)
      if (c.Date1904 == date1904) row += "<c s=\"1\"><v>" + std::string(c.Serial) + "</v></c>", inRow.push_back(&c);
    WriteZip(Path, Workbook({{"S", "<row>" + row + "</row>"}}, kStrings, 0, date1904));
    const std::vector<uint8_t> bytes = Bytes();
    const AdvGridWorkbook::TSheet sheet = AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {});
    ASSERT_EQ(sheet.Cells.size(), inRow.size());
    for (size_t i = 0; i < inRow.size(); ++i)
      EXPECT_EQ(sheet.TextOf(sheet.Cells[i]), inRow[i]->Shown)
          << (date1904 ? "1904 system, serial " : "1900 system, serial ") << inRow[i]->Serial;
  }
}

// Without the fixed cells in the range the sheet goes after them and the grid grows by them; the
// fixed columns and rows stay.
TEST_F(TWorkbookTest, TheSheetGoesAfterTheFixedCellsWhenTheRangeLeavesThemOut) {
  WriteZip(Path, Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c></row>"}},
                          kStrings));
  Fill(5, 5);
  Grid->SetFixedCols(1);
  Grid->SetFixedRows(1);
  Grid->IncludeFixedCells = false;
  Grid->ImportWorkbook(UTF8ToString(Path));
  Check();
  EXPECT_EQ(Grid->ColCount(), 3);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->FixedCols(), 1);
  EXPECT_EQ(Grid->FixedRows(), 1);
  EXPECT_EQ(RowText(0), Text(0, 0) + u"|" + Text(1, 0) + u"|" + Text(2, 0) + u"|");
  EXPECT_EQ(RowText(1), Text(0, 1) + u"|1|2|");
  EXPECT_EQ(RowText(2), Text(0, 2) + u"|3|4|");
  Grid->IncludeFixedCols = true;
  Grid->ImportWorkbook(UTF8ToString(Path));
  EXPECT_EQ(Grid->ColCount(), 2);
  EXPECT_EQ(RowText(1), u"1|2|");
  Grid->IncludeFixedCells = true;
}

// The sheet goes above the footer rows, which stay last with their texts: the grid makes room
// for them.
TEST_F(TWorkbookTest, TheSheetGoesAboveTheFooterRows) {
  WriteZip(Path, Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c></row>"}},
                          kStrings));
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "the fixed-last-row footer" : "a fixed footer row");
    Fill(3, 6);
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    if (floating) {
      Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
      Grid->FloatingFooter()->SetVisible(true);
    } else {
      Grid->SetFixedFooters(1);
    }
    Grid->SetGridCell(1, 5, u"TOTAL");
    Grid->IncludeFixedCells = false;
    Grid->ImportWorkbook(UTF8ToString(Path));
    Check();
    EXPECT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(Grid->FixedFooters(), 1);
    EXPECT_EQ(RowText(1), Text(0, 1) + u"|1|2|");
    EXPECT_EQ(RowText(2), Text(0, 2) + u"|3|4|");
    EXPECT_EQ(Grid->GetGridCell(1, 3), u"TOTAL");
    Grid->IncludeFixedCells = true;
    Grid->FloatingFooter()->SetVisible(false);
    Grid->SetFixedFooters(0);
  }
}

// Every cell the import stores passes the load hook at its grid place, with the text the sheet
// shows (an empty text for a cell without a value); what the hook makes of it is what the grid
// holds. An error value is not stored, so the hook does not see it.
TEST_F(TWorkbookTest, EveryStoredCellPassesTheLoadHook) {
  WriteZip(Path, Workbook({{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>42</v></c>"
                                 "<c r=\"C1\" t=\"e\"><v>#N/A</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\"/><c r=\"B2\" s=\"1\"><v>45356</v></c>"
                                 "<c r=\"C2\" t=\"inlineStr\"><is><t>x</t></is></c></row>"}},
                          kStrings));
  Fill(4, 4);
  Grid->SetFixedCols(1);
  Grid->SetFixedRows(1);
  Grid->IncludeFixedCells = false;
  std::vector<std::string> seen;
  Grid->OnLoadCell = [&](TObject* sender, int col, int row, String& value) {
    EXPECT_EQ(sender, Grid);
    seen.push_back(std::to_string(col) + "," + std::to_string(row) + "," + UTF8Encode(value));
    if (col == 2) value += u"!";
  };
  Grid->ImportWorkbook(UTF8ToString(Path));
  Check();
  const std::string date = UTF8Encode(DateTimeToStr(EncodeDate(2024, 3, 5)));
  EXPECT_EQ(seen, (std::vector<std::string>{"1,1,Име", "2,1,42", "1,2,", "2,2," + date, "3,2,x"}));
  EXPECT_EQ(RowText(1), Text(0, 1) + UTF8ToString("|Име|42!|") + Text(3, 1) + u"|");
  EXPECT_EQ(RowText(2), Text(0, 2) + u"||" + UTF8ToString(date) + u"!|x|");
  Grid->OnLoadCell = nullptr;
  Grid->IncludeFixedCells = true;
}

// Every damaged or hostile workbook is refused with an error that says what is wrong, and the
// grid keeps its cells and size; the cursor comes back.
TEST_F(TWorkbookTest, DamagedOrHostileWorkbooksLeaveTheGridAsItWas) {
  const std::string fine = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  const auto without = [&](const std::string& name) {
    std::vector<TZipPart> parts = Workbook({{"S", fine}}, kStrings);
    std::erase_if(parts, [&](const TZipPart& p) { return p.Name == name; });
    return parts;
  };
  struct Case {
    const char* Name;
    std::vector<TZipPart> Parts;  // none: the file is not a zip
    String Sheet;
    std::string Message;
  } cases[] = {
      {"not a zip", {}, u"", "The workbook cannot be read: it is neither a zip package nor a binary workbook"},
      {"no workbook part", without("xl/workbook.xml"), u"", "The workbook cannot be read: the part xl/workbook.xml is missing"},
      {"no sheet part", without("xl/worksheets/sheet1.xml"), u"",
       "The workbook cannot be read: the part xl/worksheets/sheet1.xml is missing"},
      {"a sheet name no sheet has", Workbook({{"S", fine}}, kStrings), u"Other", "Excel worksheet Other not found"},
      {"a shared string past the list", Workbook({{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"}}, kStrings),
       u"", "Incorrect XLS file"},
      {"a number that is not one", Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>1e</v></c></row>"}}, kStrings), u"",
       "Incorrect XLS file"},
      {"a used range beyond the limit",
       Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"}},
                kStrings),
       u"", "The workbook cannot be read: the used range 1048576 rows by 16384 columns is beyond 4000000 cells"},
      {"a cell past the last column", Workbook({{"S", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"}}, kStrings), u"",
       "The workbook cannot be read: a cell reference is not valid: XFE1"},
      {"XML that is not well formed", Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</c></row>"}}, kStrings), u"",
       "The workbook cannot be read: the part xl/worksheets/sheet1.xml is not well-formed XML"},
  };
  // Entities declared in a document type would expand; the document type is refused.
  std::vector<TZipPart> entities = Workbook({{"S", fine}}, kStrings);
  for (TZipPart& p : entities)
    if (p.Name == "xl/sharedStrings.xml")
      p.Data = "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
               "<sst><si><t>&b;</t></si></sst>";
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Parts.empty())
      std::ofstream(Path, std::ios::binary) << "PK\x03\x04 not really";
    else
      WriteZip(Path, c.Parts);
    Fill(3, 4);
    Screen->SetCursor(crHandPoint);
    try {
      Grid->ImportWorkbookSheet(UTF8ToString(Path), c.Sheet);
      ADD_FAILURE() << "imported";
    } catch (const EAdvGridError& e) {
      EXPECT_EQ(UTF8Encode(e.Message()).substr(0, c.Message.size()), c.Message) << UTF8Encode(e.Message());
    }
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    EXPECT_EQ(Grid->ColCount(), 3);
    EXPECT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(RowText(3), Text(0, 3) + u"|" + Text(1, 3) + u"|" + Text(2, 3) + u"|");
  }
  WriteZip(Path, entities);
  try {
    Grid->ImportWorkbook(UTF8ToString(Path));
    ADD_FAILURE() << "imported";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"The workbook cannot be read: the part xl/sharedStrings.xml declares a document type");
  }
  EXPECT_THROW(Grid->ImportWorkbook(u"/dev/zero"), EFOpenError);
  EXPECT_EQ(Grid->GetGridCell(0, 0), Text(0, 0));
  Screen->SetCursor(crDefault);
}

// A part that inflates far beyond its packed size is cut off at the limit, not read to its end.
TEST_F(TWorkbookTest, APartThatInflatesBeyondTheLimitIsCutOff) {
  std::string padding(4 << 20, ' ');
  WriteZip(Path, Workbook({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + padding}}, kStrings));
  const std::vector<uint8_t> bytes = Bytes();
  EXPECT_LT(bytes.size(), 64'000u) << "the test's bomb is small packed";
  AdvGridWorkbook::TLimits limits;
  limits.PartBytes = 1 << 20;
  try {
    AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {}, limits);
    ADD_FAILURE() << "read to its end";
  } catch (const EWorkbookError& e) {
    EXPECT_EQ(e.Message(), u"The workbook cannot be read: the part xl/worksheets/sheet1.xml inflates beyond 1048576 bytes");
  }
  limits.PartBytes = 8 << 20;
  limits.TotalBytes = 2 << 20;
  EXPECT_THROW(AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {}, limits), EWorkbookError);
  limits.TotalBytes = 16 << 20;
  EXPECT_EQ(AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {}, limits).Cells.size(), 1u);
}

// A sheet part of one row repeated, made as the zip library reads it: the test never holds the
// whole part, so the memory it measures is the import's.
struct TRepeatedSheet {
  std::string Head, Row, Tail;
  uint64_t Rows = 0, Pos = 0;
  uint64_t Size() const { return Head.size() + Row.size() * Rows + Tail.size(); }
  char At(uint64_t i) const {
    if (i < Head.size()) return Head[i];
    i -= Head.size();
    if (i < Row.size() * Rows) return Row[i % Row.size()];
    return Tail[i - Row.size() * Rows];
  }
  static zip_int64_t Source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* sheet = static_cast<TRepeatedSheet*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        sheet->Pos = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const uint64_t n = std::min<uint64_t>(length, sheet->Size() - sheet->Pos);
        for (uint64_t i = 0; i < n; ++i) static_cast<char*>(data)[i] = sheet->At(sheet->Pos + i);
        sheet->Pos += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = sheet->Size();
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        static_cast<int*>(data)[0] = static_cast<int*>(data)[1] = 0;
        return 2 * sizeof(int);
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        return -1;
    }
  }
};

// A small package whose sheet lists millions of cells that all show one long shared string asks
// for far more text than the parts hold: it is refused with the workbook error before any cell's
// copy is made, the grid as it was, the process's memory never near the text it asked for. The
// text counts every cell that shows a shared string, and values of the cells' own.
TEST_F(TWorkbookTest, TextTheCellsWouldHoldIsBounded) {
  {
    const std::string whole = Sheet("\x01");
    TRepeatedSheet sheet;
    sheet.Head = whole.substr(0, whole.find('\x01'));
    sheet.Tail = whole.substr(whole.find('\x01') + 1);
    sheet.Row = "<row>";
    for (int c = 0; c < 16384; ++c) sheet.Row += "<c t=\"s\"><v>0</v></c>";
    sheet.Row += "</row>";
    sheet.Rows = 244;
    EXPECT_GT(sheet.Size(), 80'000'000u);
    std::vector<TZipPart> parts = Workbook({{"S", ""}}, "<si><t>" + std::string(1'000'000, 'x') + "</t></si>");
    std::erase_if(parts, [](const TZipPart& p) { return p.Name == "xl/worksheets/sheet1.xml"; });
    WriteZip(Path, parts);
    int error = 0;
    zip_t* zip = zip_open(Path.c_str(), 0, &error);
    ASSERT_NE(zip, nullptr) << error;
    zip_source_t* source = zip_source_function(zip, &TRepeatedSheet::Source, &sheet);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(zip, "xl/worksheets/sheet1.xml", source, 0), 0) << zip_strerror(zip);
    ASSERT_EQ(zip_close(zip), 0);
  }
  EXPECT_LT(Bytes().size(), 300'000u) << "the test's package is small packed";
  Fill(3, 4);
  // The tests before this one in the process leave memory resident (the sanitizers keep freed
  // blocks a while): the import's peak is measured from what the process holds as it starts.
  const bool reset = ResetPeakResident();
  const int64_t baseKb = ResidentKb(reset ? "VmRSS" : "VmHWM");
  try {
    Grid->ImportWorkbook(UTF8ToString(Path));
    ADD_FAILURE() << "imported";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"The workbook cannot be read: the sheet's cells hold more than 256000000 characters of text");
  }
  const int64_t peakKb = ResidentKb("VmHWM");
  RecordProperty("resident_before_import_kb", std::to_string(baseKb));
  RecordProperty("peak_resident_kb", std::to_string(peakKb));
  RecordProperty("peak_reset_before_import", reset ? "yes" : "no");
  EXPECT_GT(baseKb, 0);
  // The kernel counts resident pages per thread and folds them in lazily, so a peak read after
  // the base may lag an earlier resident reading by a few pages; a megabyte covers that lag.
  EXPECT_GE(peakKb + 1024, baseKb);
  EXPECT_LT(peakKb - baseKb, 512 * 1024) << "rise of the peak resident memory in kB over " << baseKb;
  Check();
  EXPECT_EQ(Grid->ColCount(), 3);
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(RowText(3), Text(0, 3) + u"|" + Text(1, 3) + u"|" + Text(2, 3) + u"|");

  // At the limit: two cells showing a five-character shared string are ten characters; a third
  // cell of one digit goes past.
  AdvGridWorkbook::TLimits limits;
  limits.TextChars = 10;
  const std::string two = "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>";
  WriteZip(Path, Workbook({{"S", two}}, "<si><t>abcde</t></si>"));
  std::vector<uint8_t> bytes = Bytes();
  const AdvGridWorkbook::TSheet sheet = AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {}, limits);
  ASSERT_EQ(sheet.Cells.size(), 2u);
  EXPECT_EQ(sheet.TextOf(sheet.Cells[1]), u"abcde");
  WriteZip(Path, Workbook({{"S", two + "<row><c><v>7</v></c></row>"}}, "<si><t>abcde</t></si>"));
  bytes = Bytes();
  try {
    AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {}, limits);
    ADD_FAILURE() << "read past the text limit";
  } catch (const EWorkbookError& e) {
    EXPECT_EQ(e.Message(), u"The workbook cannot be read: the sheet's cells hold more than 10 characters of text");
  }
}

}  // namespace
}  // namespace advgridtest
