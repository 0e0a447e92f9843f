// The workbook import over files another program made: LibreOffice Calc's .xls (BIFF8) and .xlsx
// of one sheet, in both date systems, and Gnumeric's BIFF5 file, each read into
// the grid cell by cell, the same workbook giving the same grid in either format; the kinds of
// value a binary workbook holds; and damaged or hostile binary workbooks, each refused with a clear
// error, the grid as it was and the memory the reader takes kept out of the importing process.
#include <cstdio>
#include <fstream>

#include "controls/grid/exchange/Workbook.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Screen.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/grid/exchange/WorkbookFiles.h"
#include "tests/support/TempPath.h"

namespace advgridtest {
namespace {

class TBinaryWorkbookTest : public TAdvGridTest {
 public:
  ~TBinaryWorkbookTest() override {
    if (!Scratch.empty()) std::remove(Scratch.c_str());
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < Grid->RowCount(); ++r) {
      std::string row;
      for (int c = 0; c < Grid->ColCount(); ++c) row += UTF8Encode(Grid->GetGridCell(c, r)) + "|";
      rows.push_back(row);
    }
    return rows;
  }
  // A scratch file holding bytes, for the damaged workbooks.
  String ScratchFile(const std::vector<uint8_t>& bytes) {
    Scratch = testsupport::TempPath("damaged.xls");
    std::ofstream(Scratch, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    return UTF8ToString(Scratch);
  }
  static std::string Date(uint16_t y, uint16_t m, uint16_t d, double time = 0) {
    return UTF8Encode(DateTimeToStr(EncodeDate(y, m, d) + time));
  }
  std::string Scratch;
};

// Each file fills a grid that held other cells, every cell checked: texts in Cyrillic (UTF-16 in
// the BIFF8 file) or in the BIFF5 file's Western code page, numbers, dates in the 1900 and the
// 1904 date systems, and an empty cell, which is emptied. The .xls and the .xlsx of one workbook
// give the same grid.
TEST_F(TBinaryWorkbookTest, EachFormatOfAWorkbookFillsTheSameGrid) {
  const std::vector<std::string> members = {
      "Име|Град|Членарина|Зачленет|",
      "Ана Петровска|Скопје|1500|" + Date(2024, 3, 5) + "|",
      "Љупчо Ѓорѓиев||-3.25|" + Date(1999, 12, 31) + "|",
  };
  const std::vector<std::string> western = {
      "Name|Straße|Beitrag|Eintritt|",
      "Jürgen Größ|Königsallee 3|12.5|" + Date(2024, 3, 5) + "|",
      "Zoë Façade||-40|" + Date(1999, 12, 31) + "|",
  };
  struct TCase {
    const char* File;
    const std::vector<std::string>& Rows;
  } cases[] = {
      {"members.xls", members},  {"members.xlsx", members},      {"members-1904.xls", members},
      {"members-1904.xlsx", members}, {"western-biff5.xls", western}, {"western.xlsx", western},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    Fill(6, 6);
    Grid->CellsChanged.clear();
    Screen->SetCursor(crHandPoint);
    Grid->ImportWorkbook(UTF8ToString(WorkbookFile(c.File)));
    Check();
    EXPECT_EQ(Rows(), c.Rows);
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    ASSERT_FALSE(Grid->CellsChanged.empty());
    EXPECT_EQ(Grid->CellsChanged.back(), (TRect{0, 0, 4, 3}));
  }
  Screen->SetCursor(crDefault);
}

// A workbook of two sheets: the second's used range runs from B2 to E4. The sheet is found by its
// name or its position, and without either the first is read. Dates with a time and times of day
// read as the zip package's; days before March 1900 count the 1900 system's day that never was.
// What FreeXL cannot give differs from the .xlsx: Booleans come as the numbers 1 and 0, and a
// formula's value is not read, so a formula cell (an error value too) is emptied.
TEST_F(TBinaryWorkbookTest, SheetsAndKindsOfValues) {
  const std::string dateTime = Date(2024, 3, 5, 0.75);
  const std::string time = UTF8Encode(DateTimeToStr(EncodeTime(9, 30, 0, 0)));
  for (const char* file : {"kinds.xls", "kinds.xlsx"}) {
    SCOPED_TRACE(file);
    const bool binary = std::string(file) == "kinds.xls";
    Fill(6, 6);
    Grid->ImportWorkbookSheet(UTF8ToString(WorkbookFile(file)), UTF8ToString("Втор"));
    Check();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          binary ? "1|0|||" : "True|False|2:0|фx|",
                          dateTime + "|" + time + "|0.1|" + (binary ? "" : "42") + "|",
                          Date(1900, 1, 2) + "|" + Date(1900, 3, 1) + "|123456789.125|1E20|",
                      }));
    Grid->ImportWorkbook(UTF8ToString(WorkbookFile(file)));
    EXPECT_EQ(Rows(), std::vector<std::string>{"1|"});
  }
  const std::vector<uint8_t> bytes = WorkbookBytes("kinds.xls");
  AdvGridWorkbook::TSheet sheet = AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {u"", 1});
  EXPECT_EQ(sheet.Name, UTF8ToString("Втор"));
  EXPECT_EQ(sheet.FirstRow, 2);
  EXPECT_EQ(sheet.FirstCol, 2);
  EXPECT_EQ(sheet.LastRow, 4);
  EXPECT_EQ(sheet.LastCol, 5);
  EXPECT_EQ(AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {u"", 0}).Name, UTF8ToString("Прв"));
  try {
    AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {u"", 2});
    ADD_FAILURE() << "read";
  } catch (const EWorkbookError& e) {
    EXPECT_EQ(e.Message(), u"Excel worksheet 2 not found");
  }
}

// Every damaged or hostile binary workbook is refused with an error that says what is wrong, and
// the grid keeps its cells and size; the cursor comes back.
TEST_F(TBinaryWorkbookTest, DamagedOrHostileWorkbooksLeaveTheGridAsItWas) {
  const std::vector<uint8_t> members = WorkbookBytes("members.xls");
  ASSERT_GT(members.size(), 4096u);
  const auto cut = [&](size_t size) { return std::vector<uint8_t>(members.begin(), members.begin() + size); };
  std::vector<uint8_t> noFat = members;
  std::fill(noFat.begin() + 76, noFat.begin() + 512, 0xFF);  // the header's list of FAT sectors
  std::vector<uint8_t> zeroBody = members;
  std::fill(zeroBody.begin() + 512, zeroBody.end(), 0);
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;  // written to a scratch file; none: File is read
    std::string File;
    String Sheet;
    std::string Message;
  } cases[] = {
      {"only the signature", cut(8), "", u"", "The workbook cannot be read: its compound file is damaged"},
      {"the header alone", cut(512), "", u"", "The workbook cannot be read: its compound file is damaged"},
      {"cut in the middle", cut(members.size() / 2), "", u"", "The workbook cannot be read: "},
      {"no FAT sectors", noFat, "", u"", "The workbook cannot be read: its compound file is damaged"},
      {"a header and nothing after it", zeroBody, "", u"", "The workbook cannot be read: "},
      {"a sheet name no sheet has", {}, "members.xls", u"Other", "Excel worksheet Other not found"},
      {"a BIFF5 file of UTF-16 text", {}, "utf16-biff5.xls", u"",
       "The workbook cannot be read: FreeXL opens no workbook in it (one of a kind it does not read, or one that "
       "needs more memory than its reader may take)"},
      {"a sheet of 65536 rows by 256 columns", {}, "corner.xls", u"",
       "The workbook cannot be read: the sheet's size 65536 rows by 256 columns is beyond 4000000 cells"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const String file = c.Bytes.empty() ? UTF8ToString(WorkbookFile(c.File)) : ScratchFile(c.Bytes);
    Fill(3, 4);
    Screen->SetCursor(crHandPoint);
    try {
      Grid->ImportWorkbookSheet(file, c.Sheet);
      ADD_FAILURE() << "imported";
    } catch (const EAdvGridError& e) {
      EXPECT_EQ(UTF8Encode(e.Message()).substr(0, c.Message.size()), c.Message) << UTF8Encode(e.Message());
    }
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    Check();
    EXPECT_EQ(Grid->ColCount(), 3);
    EXPECT_EQ(Grid->RowCount(), 4);
    EXPECT_EQ(Grid->GetGridCell(2, 3), Text(2, 3));
  }
  Screen->SetCursor(crDefault);
}

// FreeXL takes memory for every sheet's declared rows times columns as it opens a file: the five
// sheets of this 8 kB file, each reaching IV65536, ask for more than a gigabyte. The reader's
// process runs out of its allowance and the import is refused; the importing process's own peak
// memory hardly moves. A smaller allowance refuses a file of one such sheet.
TEST_F(TBinaryWorkbookTest, TheReadersMemoryIsBounded) {
  Fill(3, 4);
  const bool reset = ResetPeakResident();
  const int64_t baseKb = ResidentKb(reset ? "VmRSS" : "VmHWM");
  try {
    Grid->ImportWorkbook(UTF8ToString(WorkbookFile("corners.xls")));
    ADD_FAILURE() << "imported";
  } catch (const EAdvGridError& e) {
    // FreeXL answers a failed allocation by opening no workbook; in the sanitizer build the
    // sanitizers' allocator ends the reader's process instead.
    const std::string message = UTF8Encode(e.Message());
    EXPECT_TRUE(message.rfind("The workbook cannot be read: FreeXL opens no workbook in it (", 0) == 0 ||
                message.rfind("The workbook cannot be read: its reader stopped before the end (", 0) == 0)
        << message;
  }
  const int64_t peakKb = ResidentKb("VmHWM");
  RecordProperty("peak_resident_rise_kb", std::to_string(peakKb - baseKb));
  EXPECT_LT(peakKb - baseKb, 128 * 1024) << "rise of the peak resident memory in kB over " << baseKb;
  EXPECT_EQ(Grid->GetGridCell(2, 3), Text(2, 3));

  const std::vector<uint8_t> corner = WorkbookBytes("corner.xls");
  AdvGridWorkbook::TLimits limits;
  limits.Cells = 20'000'000;
  limits.ReaderBytes = 64 << 20;
  EXPECT_THROW(AdvGridWorkbook::ReadSheet(corner.data(), corner.size(), {}, limits), EWorkbookError);
  limits.ReaderBytes = 1ull << 30;
  const AdvGridWorkbook::TSheet sheet = AdvGridWorkbook::ReadSheet(corner.data(), corner.size(), {}, limits);
  EXPECT_EQ(sheet.Cells.size(), 2u);
  EXPECT_EQ(sheet.LastRow, 65536);
  EXPECT_EQ(sheet.LastCol, 256);
}

}  // namespace
}  // namespace advgridtest
