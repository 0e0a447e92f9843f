// Typed values and display text of the string grid, under English and Macedonian settings.
#include "platform/rtl/DateTime.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace advgridtest {
namespace {

// Puts texts and typed values into cells of a string grid and checks what the typed readers, the
// display text and the cell type give back. The number table replaces the global format settings
// on each pass, writes one text into cell (1, 1) and reads that cell both ways, so a row's result
// depends on its text and its locale together. The remaining tests set up the cells they need and
// then compare; the group count test uses a grid subclass that reports row 1 as a node.
struct TNumberCase {
  const char* name;
  bool macedonian;
  const char16_t* text;
  // When this is false GetCellInt has to raise, and intValue is not looked at.
  bool intOk;
  int intValue;
  // Unlike intOk, false here would skip the float check and not ask for an error.
  bool floatOk;
  double floatValue;
};

TEST_F(TAdvGridTest, IntegerAndFloatReadingsOfCellTexts) {
  // Under Macedonian settings "(1.234,50)" loses its point, the comma becomes the decimal
  // separator and the parentheses give the sign: -1234.5. Halves round to the even neighbour in
  // the integer reading, so 2,5 and 1,5 both give 2 and 3.5 gives 4.
  const TNumberCase cases[] = {
      {"empty", false, u"", true, 0, true, 0},
      {"minus alone", true, u"-", true, 0, true, 0},
      {"tags stripped", false, u"<B>12</B>", true, 12, true, 12},
      {"parentheses negative, locale separators", true, u"(1.234,50)", false, 0, true, -1234.5},
      {"letters after the number", false, u"12abc", false, 0, true, 12},
      {"locale decimal, half to even", true, u"2,5", true, 2, true, 2.5},
      {"locale decimal rounds up", true, u"1,5", true, 2, true, 1.5},
      {"english: comma is the thousand separator", false, u"1,5", true, 15, true, 15},
      {"english decimal", false, u"3.5", true, 4, true, 3.5},
      {"macedonian: point is the thousand separator", true, u"1.234", true, 1234, true, 1234},
      {"spaces around", false, u"  42 ", true, 42, true, 42},
      {"negative integer", false, u"-17", true, -17, true, -17},
      {"too large for an integer", false, u"99999999999", false, 0, true, 99999999999.0},
  };
  Fill(3, 3);
  for (const TNumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to exist before the next line replaces the global settings; its scope is one pass of the
    // loop.
    TFormatSettingsGuard guard;
    FormatSettings() = c.macedonian ? MacedonianSettings() : TFormatSettings::Invariant();
    Grid->SetGridCell(1, 1, c.text);
    if (c.intOk) {
      EXPECT_EQ(Grid->GetCellInt(1, 1), c.intValue);
    } else {
      // EXPECT_THROW would check the type alone; the catch block also compares the message.
      // ADD_FAILURE does not throw, so it cannot be mistaken for the expected error.
      try {
        Grid->GetCellInt(1, 1);
        ADD_FAILURE() << "no error";
      } catch (const EAdvGridError& e) {
        EXPECT_EQ(e.Message(), u"Cell does not contain integer value");
      }
    }
    if (c.floatOk) {
      EXPECT_DOUBLE_EQ(Grid->GetCellFloat(1, 1), c.floatValue);
    }
    Check();
  }
}

TEST_F(TAdvGridTest, FloatErrorAndTypedWriters) {
  Fill(3, 3);
  Grid->SetGridCell(1, 1, u"1.2.3");
  try {
    Grid->GetCellFloat(1, 1);
    ADD_FAILURE() << "no error";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), u"Cell does not contain a float value");
  }
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"1.2.3") << "the cell is unchanged";
  Grid->SetGridCell(1, 1, u"abc");
  EXPECT_EQ(Grid->GetCellFloat(1, 1), 0) << "words normalise to nothing, which reads as 0";
  Grid->SetCellInt(2, 2, -5);
  EXPECT_EQ(Grid->GetGridCell(2, 2), u"-5");
  // The cell keeps the formatted text, here two decimals, and not the full value.
  Grid->SetCellFloat(2, 1, 3.14159);
  EXPECT_EQ(Grid->GetGridCell(2, 1), u"3.14");
  Grid->SetCellDate(1, 2, 0);
  EXPECT_EQ(Grid->GetGridCell(1, 2), DateToStr(0));
  // With the switch off a zero date is written as empty text, which replaces the date text put
  // there by the previous write.
  Grid->WriteZeroDates = false;
  Grid->SetCellDate(1, 2, 0);
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"");
}

TEST_F(TAdvGridTest, UrlsInTextBecomeLinksOnTheFirstMatchingPrefix) {
  Fill(3, 3);
  Grid->SetURLShowInText(true);
  Grid->SetGridCell(1, 1, u"see www.example.org now");
  EXPECT_NE(Grid->GetCellText(1, 1).find(u"<a href=\"www.example.org\">"), String::npos);
  Grid->SetGridCell(1, 1, u"http://a.org and mailto:b@c.org");
  const String shown = Grid->GetCellText(1, 1);
  EXPECT_NE(shown.find(u"http://a.org</a>"), String::npos) << ::UTF8Encode(shown);
  EXPECT_EQ(shown.find(u"mailto:b@c.org</a>"), String::npos) << ::UTF8Encode(shown);
}

// Row 1 poses as a node whose span is 4, which the group count shows as 4 - 1 = 3; other rows
// answer -1, no span.
class TNodeValuesGrid : public TTestAdvGrid {
 public:
  using TTestAdvGrid::TTestAdvGrid;
  bool IsNode(int ARow) override { return ARow == 1; }
  int GetNodeSpan(int ARow) override { return ARow == 1 ? 4 : -1; }
};

TEST_F(TAdvGridTest, GroupCountFollowsTheNodeRowsName) {
  auto* grid = new TNodeValuesGrid(Form);
  grid->SetGridCell(1, 1, u"Group");
  grid->Grouping()->SetShowGroupCount(true);
  EXPECT_EQ(grid->GetCellText(1, 1), u"Group (3)");
  grid->Grouping()->SetGroupCountFormat(u" [%d]");
  EXPECT_EQ(grid->GetCellText(1, 1), u"Group [3]");
  EXPECT_EQ(grid->GetCellText(2, 1), u"") << "only column 1 of a node row";
}

TEST_F(TAdvGridTest, HeadersAreWrittenIntoTheFixedCells) {
  Fill(3, 4);
  TStringList headers;
  // The second header holds a backslash and an n, two characters, which the grid stores as one
  // carriage return. There are four headers for three columns, so "E" has no place to go.
  for (const char16_t* h : {u"A", u"B\\nC", u"D", u"E"}) headers.Add(h);
  Grid->SetColumnHeaders(&headers);
  EXPECT_EQ(Grid->GetGridCell(0, 0), u"A");
  EXPECT_EQ(Grid->GetGridCell(1, 0), u"B\rC");
  EXPECT_EQ(Grid->GetGridCell(3, 0), u"") << "only as many as there are real columns";
  TStringList rows;
  // The list starts at row 0, so the empty entry belongs to the corner and "r1" lands in row 1.
  // Row 2 has no entry and keeps its text.
  rows.Add(u"");
  rows.Add(u"r1");
  Grid->SetRowHeaders(&rows);
  EXPECT_EQ(Grid->GetGridCell(0, 1), u"r1");
  EXPECT_EQ(Grid->GetGridCell(0, 2), Text(0, 2)) << "at run time column 0 is not emptied first";
}

TEST_F(TAdvGridTest, CellTypeAndCheckStates) {
  Fill(3, 4);
  EXPECT_EQ(Grid->GetCellType(1, 1), TCellType::ctEmpty);
  EXPECT_EQ(Grid->GetCellType(-1, 1), TCellType::ctEmpty);
  // A graphic without a type yet already changes the answer from ctEmpty to ctNone.
  TCellGraphic* graphic = Grid->CreateCellGraphic(1, 1);
  EXPECT_EQ(Grid->GetCellType(1, 1), TCellType::ctNone);
  graphic->CellType = TCellType::ctTriStateCheckBox;
  graphic->CellCheckBoxState = 2;
  uint8_t state = 0;
  EXPECT_TRUE(Grid->GetRealRowCheckState(1, 1, state));
  EXPECT_EQ(state, 2);
  Grid->CreateCellGraphic(2, 2)->CellType = TCellType::ctDataCheckBox;
  // A data check box takes its state from the cell's text, so "Y" reads as 1 with no state set on
  // the graphic.
  Grid->SetGridCell(2, 2, u"Y");
  EXPECT_TRUE(Grid->GetRealRowCheckState(2, 2, state));
  EXPECT_EQ(state, 1);
  EXPECT_FALSE(Grid->GetRealRowCheckState(0, 3, state));
  Grid->MouseActions()->SetHotmailRowSelect(true);
  EXPECT_EQ(Grid->GetCellType(0, 2), TCellType::ctRowCheckBox);
  Check();
}

// A hidden row's check box answers through its real row.
TEST_F(TAdvGridTest, CheckStateOfAHiddenRowResolvesThroughTheRealRow) {
  Fill(3, 6);
  Grid->CreateCellGraphic(1, 3)->CellType = TCellType::ctCheckBox;
  Grid->GetCellGraphic(1, 3)->CellBoolean = true;
  // Real row 3 is now displayed as row 2. If the index were taken as a displayed row, the query
  // for row 2 below would find the box and the one for row 3 would miss it.
  HideRow(Grid, 2);
  Check();
  uint8_t state = 0;
  EXPECT_TRUE(Grid->GetRealRowCheckState(1, 3, state));
  EXPECT_EQ(state, 1);
  EXPECT_FALSE(Grid->GetRealRowCheckState(1, 2, state)) << "real row 2 holds no check box";
}

TEST_F(TAdvGridTest, WideTextRoundTrips) {
  Fill(3, 3);
  Grid->SetCellWideText(1, 1, u"ћирилица");
  EXPECT_EQ(Grid->GetCellWideText(1, 1), u"ћирилица");
}

}  // namespace
}  // namespace advgridtest
