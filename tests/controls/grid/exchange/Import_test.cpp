// Importing into the string grid: CSV lines with their delimiter found, quotes, code page 866 and
// a very long line; the grid's text format written and read back, and refused when it lies. The
// workbook import is in exchange/Workbook_test.cpp.
#include <fstream>
#include <functional>
#include <string>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Screen.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/support/TempPath.h"

namespace advgridtest {
namespace {

class TImportTest : public TAdvGridTest {
 public:
  TImportTest() {
    Grid->SetColCount(2);
    Grid->SetRowCount(2);
  }
  void Import(const std::string& bytes, bool append = false, int limit = 0) {
    TStringStream stream{AnsiString(bytes)};
    Grid->ImportCSVStream(&stream, append, limit);
  }
  String RowText(int r) {
    String out;
    for (int c = 0; c < Grid->ColCount(); ++c) out += Grid->GetGridCell(c, r) + u"|";
    return out;
  }
};

TEST_F(TImportTest, CsvLinesBecomeRows) {
  struct Case {
    const char* Name;
    std::string Csv;
    std::vector<String> Rows;
  } cases[] = {
      {"semicolons found", "a;b;c\r\n1;2;3", {u"a|b|c|", u"1|2|3|"}},
      {"comma wins a tie", "a,b;c\n1,2;3", {u"a|b;c|", u"1|2;3|"}},
      {"doubled quotes collapse", "\"say \"\"hi\"\"\",x\n", {u"say \"hi\"|x|"}},
      {"a delimiter inside quotes", "\"a,b\",c\n1,2", {u"a,b|c|", u"1|2|"}},
      {"text after a closing quote is dropped", "\"ab\"xy,c,\"q\"tail", {u"ab|c|q|"}},
      {"no closing quote: an empty field, the line goes on", "\"open,b,c\nx,y,z", {u"|b|c|", u"x|y|z|"}},
      {"leading spaces go", "  a, \"b\",c\n1,2,3", {u"a|b|c|", u"1|2|3|"}},
      {"an empty line still takes a row", "a,b\n\nc,d", {u"a|b|", u"||", u"c|d|"}},
      {"no delimiter at all: one field a line", "only\nfields", {u"only|", u"fields|"}},
      {"a tab-separated file", "1\t2\n3\t4", {u"1|2|", u"3|4|"}},
      {"lines end at CR, CR LF or LF", "a,b\rc,d\r\ne,f\n\rg,h\r", {u"a|b|", u"c|d|", u"e|f|", u"||", u"g|h|"}},
      {"a closing quote after a doubled one", "\"x\"\"\",\"\"\"y\"\nz,\"\"", {u"x\"|\"y|", u"z||"}},
      {"a quoted last field without a delimiter after it", "a,\"b,c\"\n\"d\",e", {u"a|b,c|", u"d|e|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ClearAll();
    Grid->SetColCount(1);
    Grid->SetRowCount(1);
    Import(c.Csv);
    Check();
    ASSERT_EQ(Grid->RowCount(), static_cast<int>(c.Rows.size()));
    for (size_t r = 0; r < c.Rows.size(); ++r) EXPECT_EQ(RowText(static_cast<int>(r)), c.Rows[r]) << r;
    EXPECT_EQ(Grid->Delimiter, 0) << "the found delimiter is for that import only";
  }
}

// A load hook sees every field and may change it; with or without one the rows come out alike,
// cells the lines do not reach keep their text, and an empty field empties a stored cell.
TEST_F(TImportTest, ALoadHookSeesEachFieldAndTheRowsAreAlikeWithout) {
  const std::string csv = "\"q\"\"t\",,x\r\none\r\n\"open,b\r\n \"s\" , t ,";
  std::vector<std::vector<String>> results;
  for (const bool hook : {false, true}) {
    SCOPED_TRACE(hook ? "hook" : "no hook");
    Grid->ClearAll();
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) Grid->SetGridCell(c, r, u"old" + IntToStr(c) + IntToStr(r));
    std::vector<String> seen;
    Grid->OnLoadCell = nullptr;
    if (hook)
      Grid->OnLoadCell = [&](TObject*, int ACol, int ARow, String& value) {
        seen.push_back(IntToStr(ACol) + u"," + IntToStr(ARow) + u"=" + value);
      };
    Import(csv);
    Check();
    std::vector<String> rows;
    for (int r = 0; r < Grid->RowCount(); ++r) rows.push_back(RowText(r));
    results.push_back(rows);
    if (hook) {
      EXPECT_EQ(seen, (std::vector<String>{u"0,0=q\"t", u"1,0=", u"2,0=x", u"0,1=one", u"0,2=", u"1,2=b",
                                           u"0,3=s", u"1,3=t "}));
    }
  }
  EXPECT_EQ(results[0], (std::vector<String>{u"q\"t||x|old30|", u"one|old11|old21|old31|",
                                             u"|b|old22|old32|", u"s|t |old23|old33|"}));
  EXPECT_EQ(results[1], results[0]);
  // The hook's text is what is stored.
  Grid->OnLoadCell = [](TObject*, int, int, String& value) { value = u"<" + value + u">"; };
  Import("a,b");
  EXPECT_EQ(RowText(0), u"<a>|<b>|x|old30|");
  Grid->OnLoadCell = nullptr;
}

TEST_F(TImportTest, FirstLineLimitAppendAndLineBreaks) {
  Grid->ImportFirstLine = false;
  Import("head,er\n1,2\n3,4\n5,6", false, 2);
  EXPECT_EQ(Grid->RowCount(), 2);
  EXPECT_EQ(RowText(0), u"1|2|");
  EXPECT_EQ(RowText(1), u"3|4|");
  Grid->ImportFirstLine = true;
  Import("7,8", true);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(RowText(2), u"7|8|");
  Grid->TildeLineBreaks = true;
  Import("a~b,^");
  EXPECT_EQ(Grid->GetGridCell(0, 0), u"a\r\nb");
  EXPECT_EQ(Grid->GetGridCell(1, 0), u"");
  Check();
}

// Records appended to a grid whose last rows are footer rows go in above them: the footer rows
// stay last with their texts, no empty record is left between, and the grid grows by the records
// alone. Under a preview strip the last row is a record, and the new ones come after it.
TEST_F(TImportTest, AppendedRecordsGoAboveTheFooterRows) {
  struct TCase {
    const char* Name;
    std::function<void(TZozIvozedOrer*)> Footer;
    int FooterRows;  // of the grid's 5 rows, the last ones that stay footers
  };
  const TCase cases[] = {
      {"a fixed footer row", [](TZozIvozedOrer* g) { g->SetFixedFooters(1); }, 1},
      {"two fixed footer rows", [](TZozIvozedOrer* g) { g->SetFixedFooters(2); }, 2},
      {"the fixed-last-row footer",
       [](TZozIvozedOrer* g) {
         g->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
         g->FloatingFooter()->SetVisible(true);
       },
       1},
      {"a preview strip",
       [](TZozIvozedOrer* g) {
         g->FloatingFooter()->SetFooterStyle(TFooterStyle::fsColumnPreview);
         g->FloatingFooter()->SetVisible(true);
       },
       0},
  };
  for (const bool progress : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (progress ? ", with progress" : ""));
      Grid->FloatingFooter()->SetVisible(false);
      Grid->SetFixedFooters(0);
      Grid->SetRowCount(5);
      for (int r = 0; r < 5; ++r) {
        Grid->SetGridCell(0, r, u"r" + IntToStr(r));
        Grid->SetGridCell(1, r, u"");
      }
      c.Footer(Grid);
      const int fixedFooters = Grid->FixedFooters();
      if (progress) Grid->OnFileProgress = [](TObject*, int16_t) {};
      Import("7,8\n9,10", true);
      Grid->OnFileProgress = nullptr;
      ASSERT_EQ(Grid->RowCount(), 7);
      EXPECT_EQ(Grid->FixedFooters(), fixedFooters);
      const int records = 5 - c.FooterRows;
      for (int r = 0; r < records; ++r) EXPECT_EQ(RowText(r), u"r" + IntToStr(r) + u"||");
      EXPECT_EQ(RowText(records), u"7|8|");
      EXPECT_EQ(RowText(records + 1), u"9|10|");
      for (int f = 0; f < c.FooterRows; ++f)
        EXPECT_EQ(RowText(records + 2 + f), u"r" + IntToStr(records + f) + u"||") << "footer row " << f;
      Check();
    }
  }
  Grid->FloatingFooter()->SetVisible(false);
}

// A vertical tab is a line break the export stored; it comes back as CR LF in every field that
// holds one, whatever the lines before or after held, in UTF-8 and in code page 866.
TEST_F(TImportTest, VerticalTabsBecomeLineBreaksInTheirFieldsOnly) {
  for (const bool oem : {false, true}) {
    SCOPED_TRACE(oem ? "code page 866" : "UTF-8");
    Grid->SetOemConvert(oem);
    Import("p,q\na\x0B" "b,c\nd,\"e\x0B\x0B" "f\"\ng,h\x0B");
    Check();
    ASSERT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(RowText(0), u"p|q|");
    EXPECT_EQ(RowText(1), u"a\r\nb|c|");
    EXPECT_EQ(RowText(2), u"d|e\r\n\r\nf|");
    EXPECT_EQ(RowText(3), u"g|h\r\n|");
  }
  Grid->SetOemConvert(false);
  Import("\xD0\x96\x0B\xD0\x96,x\ny,z");
  EXPECT_EQ(RowText(0), UTF8ToString("Ж\r\nЖ|x|"));
  EXPECT_EQ(RowText(1), u"y|z|");
}

TEST_F(TImportTest, ProgressSizesTheGridOnceAndReports) {
  std::vector<int> progress;
  std::vector<int> counts;
  Grid->OnFileProgress = [&](TObject*, int16_t p) {
    progress.push_back(p);
    counts.push_back(Grid->RowCount());
  };
  Import("1\n2\n3\n4");
  EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(counts.front(), 4) << "sized before the first line";
  EXPECT_EQ(Grid->RowCount(), 4);
}

// A memory stream is read in place from its position, any other stream into a buffer: both give
// the same rows, and the stream is left at its end either way.
TEST_F(TImportTest, TheRestOfAMemoryStreamOrAFileIsRead) {
  const std::string csv = "\xEF\xBB\xBF\xD0\xB0,\"\xD0\xB1\"\"\"\r\nc,d\n";
  const std::vector<String> rows = {UTF8ToString("а|б\"|"), u"c|d|"};
  TStringStream memory{AnsiString("skip\n" + csv)};
  memory.SetPosition(5);
  Grid->ImportCSVStream(&memory, false);
  EXPECT_EQ(memory.Position(), memory.Size());
  ASSERT_EQ(Grid->RowCount(), 2);
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(RowText(static_cast<int>(r)), rows[r]) << "memory " << r;

  const std::string name = testsupport::TempPath("rest.csv");
  std::ofstream(name, std::ios::binary) << csv;
  Grid->ClearAll();
  Grid->SetRowCount(1);
  Grid->ImportCSVFile(UTF8ToString(name), false);
  std::remove(name.c_str());
  ASSERT_EQ(Grid->RowCount(), 2);
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(RowText(static_cast<int>(r)), rows[r]) << "file " << r;
  Check();
}

// UTF-16 text with its byte order mark, as a spreadsheet saves Unicode text, reads as the string
// list reads it: in both byte orders the same rows as from UTF-8, an odd last byte dropped.
TEST_F(TImportTest, Utf16TextWithItsMarkIsRead) {
  const String text = UTF8ToString("\xD0\x98\xD0\xBC\xD0\xB5,\"a;\"\"b\"\"\"\r\n\xD0\x96,\n,last");
  const std::vector<String> rows = {UTF8ToString("\xD0\x98\xD0\xBC\xD0\xB5|a;\"b\"|"),
                                    UTF8ToString("\xD0\x96||"), u"|last|"};
  const auto utf16 = [&](bool bigEndian, bool oddByte) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return oddByte ? bytes + "x" : bytes;
  };
  struct Case {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"little-endian", utf16(false, false)},
      {"big-endian", utf16(true, false)},
      {"an odd last byte", utf16(false, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ClearAll();
    Grid->SetColCount(1);
    Grid->SetRowCount(1);
    Import(c.Bytes);
    Check();
    ASSERT_EQ(Grid->RowCount(), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(RowText(static_cast<int>(r)), rows[r]) << r;
  }
}

// Lines are decoded one by one: a malformed or cut sequence before a line break gives the same
// replacement characters as the whole text decoded at once, and a pair of surrogates stays whole.
TEST_F(TImportTest, EachLineDecodesAsTheWholeTextWould) {
  const std::string fields[][2] = {
      {"a\xE0\x80", "\xF0\x9F\x98\x80"},  // a cut three-byte sequence; an emoji
      {"\xC3", "\xED\xA0\x80x"},            // a lone lead byte; an encoded surrogate
      {"\x80\xBF", "\xF0\x9F\x98"},         // stray continuation bytes; a cut four-byte one
  };
  std::string csv;
  for (const auto& line : fields) csv += line[0] + ";" + line[1] + "\r\n";
  Import(csv);
  ASSERT_EQ(Grid->RowCount(), 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(Grid->GetGridCell(c, r), UTF8ToString(fields[r][c])) << r << "," << c;
  EXPECT_EQ(Grid->GetGridCell(1, 0).size(), 2u);
}

TEST_F(TImportTest, EmptyInputAndFilesThatAreNotFiles) {
  EXPECT_THROW(
      {
        try {
          Import("");
        } catch (const EAdvGridError& e) {
          EXPECT_EQ(e.Message(), u"File is empty");
          throw;
        }
      },
      EAdvGridError);
  const std::string empty = testsupport::TempPath("empty.csv");
  std::ofstream(empty).close();
  Grid->SetGridCell(0, 0, u"kept");
  EXPECT_NO_THROW(Grid->ImportCSVFile(UTF8ToString(empty), false));
  EXPECT_EQ(Grid->GetGridCell(0, 0), u"kept");
  std::remove(empty.c_str());
  // A device is refused at once rather than read without end.
  EXPECT_THROW(Grid->ImportCSV(u"/dev/zero"), EFOpenError);
  EXPECT_EQ(Grid->GetGridCell(0, 0), u"kept");
}

TEST_F(TImportTest, OemFilesAreCodePage866) {
  // "Привет;мир" in code page 866.
  const std::string oem = "\x8F\xE0\xA8\xA2\xA5\xE2;\xAC\xA8\xE0";
  Grid->SetOemConvert(true);
  Import(oem);
  EXPECT_EQ(Grid->GetGridCell(0, 0), UTF8ToString("Привет"));
  EXPECT_EQ(Grid->GetGridCell(1, 0), UTF8ToString("мир"));
  Grid->SetOemConvert(false);
  Import("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82;x");
  EXPECT_EQ(Grid->GetGridCell(0, 0), UTF8ToString("Привет"));
}

// A line wider than the grid widens it to its last field and no further: delimiters inside quotes,
// after a closing quote or at the end of the line make no column; the fields land where they
// stand, after hidden columns and fixed ones as before, with and without a load hook; a wide line
// of many fields grows the grid to all of them.
TEST_F(TImportTest, WideLinesGrowTheGridToTheirLastField) {
  struct Case {
    const char* Name;
    std::string Csv;
    int Cols;
    std::vector<String> Rows;
  } cases[] = {
      {"one line wider than the grid", "a,b,c,d,e", 5, {u"a|b|c|d|e|"}},
      {"a narrower line after a wide one", "a,b,c,d\n1,2", 4, {u"a|b|c|d|", u"1|2|||"}},
      {"delimiters inside quotes", "a,\"b,c,d\",e", 3, {u"a|b,c,d|e|"}},
      {"text after a closing quote", "\"a\"x,y,z\n\"q\",r", 3, {u"a|y|z|", u"q|r||"}},
      {"a delimiter that ends the line", "a,b,c,", 3, {u"a|b|c|"}},
      {"an unclosed quote", "\"a,b,c,d", 4, {u"|b|c|d|"}},
      {"an empty last field", "a,b,c, ", 4, {u"a|b|c| |"}},
      {"quoted last field", "a,b,\"c,d\"", 3, {u"a|b|c,d|"}},
  };
  for (const bool hook : {false, true}) {
    Grid->OnLoadCell = nullptr;
    if (hook) Grid->OnLoadCell = [](TObject*, int, int, String&) {};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (hook ? ", with a load hook" : ""));
      Grid->ClearAll();
      Grid->SetColCount(2);
      Grid->SetRowCount(1);
      Import(c.Csv);
      Check();
      EXPECT_EQ(Grid->ColCount(), c.Cols);
      ASSERT_EQ(Grid->RowCount(), static_cast<int>(c.Rows.size()));
      for (size_t r = 0; r < c.Rows.size(); ++r) EXPECT_EQ(RowText(static_cast<int>(r)), c.Rows[r]) << r;
    }
  }
  Grid->OnLoadCell = nullptr;

  // Fields start after the fixed column when the range leaves fixed cells out.
  Grid->ClearAll();
  Grid->SetColCount(2);
  Grid->SetRowCount(2);
  Grid->SetFixedCols(1);
  Grid->IncludeFixedCells = false;
  Import("a,b,c");
  EXPECT_EQ(Grid->ColCount(), 4);
  EXPECT_EQ(RowText(0), u"|a|b|c|");
  Grid->IncludeFixedCells = true;
  Grid->SetFixedCols(0);

  // With hidden columns counted the grid grows past them only as far as the line reaches.
  Grid->ClearAll();
  Grid->SetColCount(3);
  Grid->SetRowCount(1);
  Grid->HideColumn(2);
  Grid->ImportHiddenColumns = true;
  Import("a,b,c,d");
  EXPECT_EQ(Grid->AllColCount(), 4);
  Grid->UnHideColumnsAll();
  EXPECT_EQ(RowText(0), u"a|b|c|d|");
  Grid->ImportHiddenColumns = false;

  std::string wide;
  for (int i = 0; i < 3000; ++i) wide += (i ? ";" : "") + std::to_string(i);
  Grid->ClearAll();
  Grid->SetColCount(1);
  Import(wide + "\nx;y");
  Check();
  EXPECT_EQ(Grid->ColCount(), 3000);
  EXPECT_EQ(Grid->GetGridCell(0, 0), u"0");
  EXPECT_EQ(Grid->GetGridCell(1234, 0), u"1234");
  EXPECT_EQ(Grid->GetGridCell(2999, 0), u"2999");
  EXPECT_EQ(RowText(1).substr(0, 5), u"x|y||");
}

TEST_F(TImportTest, AVeryLongQuotedFieldIsReadOnce) {
  std::string line = "\"";
  line.reserve(50'000'010);
  for (int i = 0; i < 5'000'000; ++i) line += "abcd\"\"efg,";
  line += "\"";
  Import(line);
  const String cell = Grid->GetGridCell(0, 0);
  EXPECT_EQ(cell.size(), 45'000'000u);
  EXPECT_EQ(cell.substr(0, 10), u"abcd\"efg,a");
  EXPECT_EQ(Grid->RowCount(), 1);
}

// A quoted field may hold line breaks, as a spreadsheet writes a cell of several lines: the field
// runs on to its closing quote and each break in it becomes the grid's CR LF. A quote that no
// closing quote answers (one followed by a delimiter, a line break or the end) leaves the lines
// read one by one, as before. Each file goes into a fresh grid, as UTF-8 and as UTF-16.
TEST_F(TImportTest, AQuotedFieldKeepsItsLineBreaks) {
  struct Case {
    const char* Name;
    std::string Csv;
    std::vector<std::string> Rows;
  } cases[] = {
      {"Cyrillic, one break, CR LF", "имя,\"первая\r\nвторая\",x\r\n1,2,3\r\n",
       {"имя|первая\r\nвторая|x|", "1|2|3|"}},
      {"two breaks, LF", "a,\"l1\nl2\nl3\",b\nc,d,e\n", {"a|l1\r\nl2\r\nl3|b|", "c|d|e|"}},
      {"breaks at CR alone", "a,\"x\ry\",b\rc,d,e", {"a|x\r\ny|b|", "c|d|e|"}},
      {"a blank line inside", "a,\"x\r\n\r\ny\"\r\nb,c", {"a|x\r\n\r\ny|", "b|c|"}},
      {"a break in the first field", "\"top\r\nbottom\",b\r\nc,d", {"top\r\nbottom|b|", "c|d|"}},
      {"a break in the last field", "a,\"end\r\nhere\"\r\nb,c", {"a|end\r\nhere|", "b|c|"}},
      {"delimiters inside the lines", "\"a,\r\nb,c\",d\r\ne,f", {"a,\r\nb,c|d|", "e|f|"}},
      {"empty quoted fields beside it", "\"\",x,\"p\r\nq\",\"\"\r\nr,s,t,u", {"|x|p\r\nq||", "r|s|t|u|"}},
      {"a doubled quote right before the break", "\"say \"\"hi\"\"\r\nthere\",b\r\nc,d",
       {"say \"hi\"\r\nthere|b|", "c|d|"}},
      {"a stray quote in an unquoted field before it", "1,2,3,4\r\na\"b,\"x\r\ny\",c,d,e",
       {"1|2|3|4||", "a\"b|x\r\ny|c|d|e|"}},
      {"no delimiter: one field a record", "\"one\r\ntwo\"\r\nthree", {"one\r\ntwo|", "three|"}},
      {"a stray quote that never closes", "a,\"open,b\r\nc,d,e\r\nf,g,h", {"a||b|", "c|d|e|", "f|g|h|"}},
      {"a stray quote before a quoted field", "x,\"stray,y\r\n1,\"two\",3", {"x||y|", "1|two|3|"}},
      {"an unclosed multi-line last field", "a,b\r\nc,\"open\r\ntext", {"a|b|", "c|open|", "text||"}},
  };
  const auto utf16 = [](const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : UTF8ToString(utf8)) bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
  };
  for (const bool wide : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (wide ? ", UTF-16" : ", UTF-8"));
      auto* grid = new TTestAdvGrid(Form);
      grid->SetParent(Form);
      grid->SetColCount(1);
      grid->SetRowCount(1);
      TStringStream stream{AnsiString(wide ? utf16(c.Csv) : c.Csv)};
      grid->ImportCSVStream(&stream, false, 0);
      CheckGridInvariants(grid);
      std::vector<String> rows;
      for (int r = 0; r < grid->RowCount(); ++r) {
        String row;
        for (int col = 0; col < grid->ColCount(); ++col) row += grid->GetGridCell(col, r) + u"|";
        rows.push_back(row);
      }
      std::vector<String> expected;
      for (const std::string& row : c.Rows) expected.push_back(UTF8ToString(row));
      EXPECT_EQ(rows, expected);
      delete grid;
    }
  }
}

// A record of several lines is one record throughout: the skipped first line is the whole first
// record, the row limit counts records, appending adds them, and progress still ends at 100.
TEST_F(TImportTest, ARecordOfSeveralLinesIsSkippedCountedAndAppendedWhole) {
  const std::string csv = "\"head\r\ner\",h2\r\n1,\"x\r\ny\"\r\n2,z\r\n3,w";
  Grid->ImportFirstLine = false;
  Import(csv, false, 2);
  ASSERT_EQ(Grid->RowCount(), 2);
  EXPECT_EQ(RowText(0), u"1|x\r\ny|");
  EXPECT_EQ(RowText(1), u"2|z|");

  std::vector<int> progress;
  Grid->OnFileProgress = [&](TObject*, int16_t p) { progress.push_back(p); };
  Import(csv);
  Grid->OnFileProgress = nullptr;
  EXPECT_EQ(progress, (std::vector<int>{60, 80, 100}));
  ASSERT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(RowText(2), u"3|w|");

  Grid->ImportFirstLine = true;
  Import("p,\"q\r\nr\"\r\ns,t", true);
  ASSERT_EQ(Grid->RowCount(), 5);
  EXPECT_EQ(RowText(3), u"p|q\r\nr|");
  EXPECT_EQ(RowText(4), u"s|t|");
  Check();
}

TEST_F(TImportTest, TheTextFormatRoundTrips) {
  Grid->SetColCount(2);
  Grid->SetRowCount(2);
  Grid->SetColWidths(0, 40);
  Grid->SetColWidths(1, 77);
  Grid->SetGridCell(0, 0, u"x");
  Grid->SetGridCell(1, 1, u"two\r\nlines");
  TBytesStream stream;
  Grid->SaveCellsToTextStream(&stream);
  const AnsiString text(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_EQ(text, "2,2\r\ncw 0,40\r\ncw 1,77\r\n0,0,x\r\n1,1,two\x09\x08lines\r\n");

  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi ? "multi-line cells" : "first lines");
    auto* copy = new TTestAdvGrid(Form);
    copy->SetParent(Form);
    copy->Multilinecells = multi;
    stream.SetPosition(0);
    copy->LoadCellsFromTextStream(&stream);
    CheckGridInvariants(copy);
    EXPECT_EQ(copy->ColCount(), 2);
    EXPECT_EQ(copy->ColWidths(1), 77);
    EXPECT_EQ(copy->GetGridCell(0, 0), u"x");
    EXPECT_EQ(copy->GetGridCell(1, 1), multi ? u"two\r\nlines" : u"two");
  }

  // AssignCells goes through the same format.
  auto* assigned = new TTestAdvGrid(Form);
  assigned->SetParent(Form);
  assigned->Multilinecells = true;
  assigned->AssignCells(Grid);
  EXPECT_EQ(assigned->GetGridCell(1, 1), u"two\r\nlines");
}

TEST_F(TImportTest, ALyingTextFormatIsRefused) {
  struct Case {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"header not a number", "x,2\r\n"},
      {"negative header", "-1,2\r\n"},
      {"header without a comma", "22\r\n"},
      {"header beyond the grid's limits", "100000,100000\r\n"},
      {"header past 32 bits", "99999999999,1\r\n"},
      {"width of a column beyond the header", "2,2\r\ncw 9,10\r\n"},
      {"width too large", "2,2\r\ncw 0,99999\r\n"},
      {"cell column not a number", "2,2\r\nx,0,t\r\n"},
      {"negative cell row", "2,2\r\n0,-1,t\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TStringStream stream{AnsiString(c.Text)};
    EXPECT_THROW(Grid->LoadCellsFromTextStream(&stream), EConvertError);
    Check();
  }
  // A cell outside the header's counts is skipped; a line that is no cell ends the reading there.
  TStringStream stream{AnsiString("2,2\r\n5,5,far\r\n1,0,near\r\nend of cells\r\n0,0,after\r\n")};
  Grid->LoadCellsFromTextStream(&stream);
  EXPECT_EQ(Grid->RowCount(), 2);
  EXPECT_EQ(Grid->GetGridCell(1, 0), u"near");
  EXPECT_EQ(Grid->GetGridCell(0, 0), u"");
  EXPECT_EQ(stream.Position(), 24);
}

}  // namespace
}  // namespace advgridtest
