#include "controls/grid/exchange/WorkbookBinary.h"

#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "controls/grid/exchange/WorkbookPackage.h"
#include "platform/rtl/ChildProcess.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

namespace AdvGridWorkbook {

namespace {

// The sheet's limits, as for the zip packages: 1,048,576 rows and 16,384 columns.
constexpr uint32_t kSheetRows = 1'048'576;
constexpr uint32_t kSheetCols = 16'384;
// No text FreeXL gives is near this long (a cell holds at most 32,767 characters).
constexpr uint32_t kMaxTextBytes = 1u << 20;

// The child's report: records of a tag byte and their fields, in the machine's own byte order.
//   'F' int32 code [uint32 rows, uint32 columns]   the reading failed: a FreeXL error or a code below
//   'N' text                                        the chosen sheet's name
//   'S' text                                        the next shared string
//   'C' uint32 row, uint16 column, uint8 type, value  a cell with a value (0-based place; FreeXL's
//        type; int32, double, a text, or uint32 shared string index)
//   'E'                                             the end
// A text is its uint32 length in bytes and its UTF-8 bytes.
constexpr int32_t kNoHandle = 1;       // FreeXL said it opened the file and gave no workbook
constexpr int32_t kPassword = 2;       // the workbook is encrypted
constexpr int32_t kNoSheetByName = 3;  // no sheet has the name asked for
constexpr int32_t kNoSheetByIndex = 4;
constexpr int32_t kTooLarge = 5;       // rows times columns beyond the limit; rows and columns follow
constexpr uint8_t kSharedText = 200;   // a cell type of the report's own: a shared string's index

// --- The child: FreeXL over the in-memory file, the sheet written to the pipe ---------------------

class TReportWriter {
 public:
  explicit TReportWriter(int output) : FOutput(output) { FBuffer.reserve(kSize); }
  template <typename T>
  void Value(T value) {
    Put(&value, sizeof value);
  }
  void Text(const char* text) {
    const size_t length = text ? std::min<size_t>(std::strlen(text), kMaxTextBytes) : 0;
    Value(static_cast<uint32_t>(length));
    Put(text, length);
  }
  void Flush() {
    size_t done = 0;
    while (done < FBuffer.size()) {
      const ssize_t wrote = write(FOutput, FBuffer.data() + done, FBuffer.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      // The parent stopped reading: nothing more to do in this process.
      if (wrote <= 0) _exit(4);
      done += static_cast<size_t>(wrote);
    }
    FBuffer.clear();
  }

 private:
  static constexpr size_t kSize = 64 * 1024;
  void Put(const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    FBuffer.insert(FBuffer.end(), bytes, bytes + size);
    if (FBuffer.size() >= kSize) Flush();
  }
  int FOutput;
  std::vector<char> FBuffer;
};

void Fail(TReportWriter& report, int32_t code) {
  report.Value('F');
  report.Value(code);
  report.Flush();
}

void ReportSheet(int output, const std::string& path, const std::string& name, int index, int64_t maxCells) {
  TReportWriter report(output);
  const void* book = nullptr;
  const int opened = freexl_open(path.c_str(), &book);
  if (opened != FREEXL_OK) return Fail(report, opened);
  if (!book) return Fail(report, kNoHandle);
  unsigned int info = 0;
  if (freexl_get_info(book, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return Fail(report, kPassword);
  unsigned int sheets = 0;
  if (const int got = freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &sheets); got != FREEXL_OK)
    return Fail(report, got);
  sheets = std::min(sheets, 65536u);
  // FreeXL does not tell which sheet the workbook shows: without a name or a position, the first.
  int64_t chosen = name.empty() ? std::max(index, 0) : -1;
  for (unsigned int i = 0; i < sheets && chosen < 0; ++i) {
    const char* sheetName = nullptr;
    if (freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &sheetName) == FREEXL_OK && sheetName &&
        name == sheetName)
      chosen = i;
  }
  if (chosen < 0) return Fail(report, kNoSheetByName);
  if (chosen >= static_cast<int64_t>(sheets)) return Fail(report, kNoSheetByIndex);
  const auto sheet = static_cast<unsigned short>(chosen);
  if (const int got = freexl_select_active_worksheet(book, sheet); got != FREEXL_OK) return Fail(report, got);
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (const int got = freexl_worksheet_dimensions(book, &rows, &cols); got != FREEXL_OK) return Fail(report, got);
  if (uint64_t{rows} * cols > static_cast<uint64_t>(std::max<int64_t>(maxCells, 0))) {
    Fail(report, kTooLarge);
    report.Value(static_cast<uint32_t>(rows));
    report.Value(static_cast<uint32_t>(cols));
    return report.Flush();
  }
  const char* sheetName = nullptr;
  freexl_get_worksheet_name(book, sheet, &sheetName);
  report.Value('N');
  report.Text(sheetName);
  // A shared string comes once; FreeXL hands every cell that shows it the same text.
  std::unordered_map<const char*, uint32_t> shared;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned int c = 0; c < cols; ++c) {
      FreeXL_CellValue value{};
      if (const int got = freexl_get_cell_value(book, r, static_cast<unsigned short>(c), &value); got != FREEXL_OK)
        return Fail(report, got);
      if (value.type == FREEXL_CELL_NULL) continue;
      uint8_t type = value.type;
      uint32_t sharedIndex = 0;
      if (type == FREEXL_CELL_SST_TEXT && value.value.text_value) {
        const auto [at, added] = shared.emplace(value.value.text_value, static_cast<uint32_t>(shared.size()));
        if (added) {
          report.Value('S');
          report.Text(value.value.text_value);
        }
        type = kSharedText;
        sharedIndex = at->second;
      }
      report.Value('C');
      report.Value(static_cast<uint32_t>(r));
      report.Value(static_cast<uint16_t>(c));
      report.Value(type);
      if (type == FREEXL_CELL_INT) report.Value(static_cast<int32_t>(value.value.int_value));
      else if (type == FREEXL_CELL_DOUBLE) report.Value(value.value.double_value);
      else if (type == kSharedText) report.Value(sharedIndex);
      else report.Text(value.value.text_value);
    }
  }
  report.Value('E');
  report.Flush();
}

// --- The parent: the report read into the sheet model -------------------------------------------

std::string FreeXLFailure(int32_t code) {
  std::string what;
  switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
      what = "reading it needs more memory than its reader may take";
      break;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
      what = "its compound file is damaged";
      break;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
      what = "its compound file holds no workbook";
      break;
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
    case FREEXL_ILLEGAL_RK_VALUE:
    case FREEXL_ILLEGAL_CELL_ROW_COL:
      what = "its workbook stream is damaged";
      break;
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
      what = "its text is in a code page that cannot be read";
      break;
    case FREEXL_CRAFTED_FILE:
      what = "it is damaged or crafted";
      break;
    default:
      what = "the binary workbook reader fails";
  }
  return what + " (FreeXL error " + std::to_string(code) + ")";
}

class TReportReader {
 public:
  explicit TReportReader(const std::function<size_t(uint8_t*, size_t)>& read) : FRead(read), FBuffer(64 * 1024) {}
  // False when the report ends first.
  bool Take(void* out, size_t size) {
    auto* to = static_cast<uint8_t*>(out);
    while (size > 0) {
      if (FPos == FSize) {
        FSize = FRead(FBuffer.data(), FBuffer.size());
        FPos = 0;
        if (FSize == 0) return false;
      }
      const size_t n = std::min(size, FSize - FPos);
      std::memcpy(to, FBuffer.data() + FPos, n);
      FPos += n;
      to += n;
      size -= n;
    }
    return true;
  }
  template <typename T>
  bool Value(T& value) {
    return Take(&value, sizeof value);
  }
  bool Text(std::string& text) {
    uint32_t length = 0;
    if (!Value(length)) return false;
    if (length > kMaxTextBytes) Damaged("the report of its reader is damaged");
    text.resize(length);
    return Take(text.data(), length);
  }

 private:
  const std::function<size_t(uint8_t*, size_t)>& FRead;
  std::vector<uint8_t> FBuffer;
  size_t FPos = 0, FSize = 0;
};

// Fixed-width digit fields between the pattern's other characters: "####-##-##" reads 2024-03-05.
bool ReadFields(std::string_view text, std::string_view pattern, int* fields) {
  if (text.size() != pattern.size()) return false;
  int field = -1;
  bool inDigits = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (pattern[i] != '#') {
      if (text[i] != pattern[i]) return false;
      inDigits = false;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') return false;
    if (!inDigits) fields[++field] = 0, inDigits = true;
    fields[field] = fields[field] * 10 + (text[i] - '0');
  }
  return true;
}

// FreeXL writes a date as "YYYY-MM-DD", a date and time as "YYYY-MM-DD HH:MM:SS" and a time of
// day as "HH:MM:SS"; the grid shows them as the zip packages' dates, in the class library's text.
// The 1900 system's day that never was comes as 29 February 1900 and reads as 1 March, as day 60
// does in the zip packages; seconds that round up to midnight come as 24:00:00 and read as the
// next day. A text that is no date stays as FreeXL wrote it.
String DateText(uint8_t type, const std::string& text) {
  int f[6] = {1899, 12, 30, 0, 0, 0};
  const bool read = type == FREEXL_CELL_DATE ? ReadFields(text, "####-##-##", f)
                    : type == FREEXL_CELL_DATETIME ? ReadFields(text, "####-##-## ##:##:##", f)
                                                   : ReadFields(text, "##:##:##", f + 3);
  if (!read) return UTF8ToString(text);
  if (f[0] == 1900 && f[1] == 2 && f[2] == 29) f[1] = 3, f[2] = 1;
  const bool midnight = f[3] == 24 && f[4] == 0 && f[5] == 0;
  TDateTime date, time;
  if (!TryEncodeDate(static_cast<uint16_t>(f[0]), static_cast<uint16_t>(f[1]), static_cast<uint16_t>(f[2]), date) ||
      !TryEncodeTime(static_cast<uint16_t>(midnight ? 0 : f[3]), static_cast<uint16_t>(f[4]),
                     static_cast<uint16_t>(f[5]), 0, time))
    return UTF8ToString(text);
  return DateTimeToStr(date + time + (midnight ? 1 : 0));
}

[[noreturn]] void ReportDamaged() { Damaged("the report of its reader is damaged"); }

}  // namespace

bool IsCompoundFile(const uint8_t* data, size_t size) {
  static constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool DecodeBinaryReport(const std::function<size_t(uint8_t*, size_t)>& read, const TSheetChoice& choice,
                        const TLimits& limits, TSheet& sheet) {
  TReportReader report(read);
  std::string text;
  int64_t textChars = 0;
  uint32_t firstRow = 0, lastRow = 0, firstCol = kSheetCols, lastCol = 0;
  for (;;) {
    char tag = 0;
    if (!report.Value(tag)) return false;
    switch (tag) {
      case 'F': {
        int32_t code = 0;
        if (!report.Value(code)) return false;
        if (code == kNoSheetByName) throw EWorkbookError(u"Excel worksheet " + choice.Name + u" not found");
        if (code == kNoSheetByIndex) throw EWorkbookError(u"Excel worksheet " + IntToStr(std::max(choice.Index, 0)) + u" not found");
        // FreeXL says no more of such a file: it may be of a kind FreeXL does not read, or have
        // asked for more memory than the reader may take.
        if (code == kNoHandle)
          Damaged("FreeXL opens no workbook in it (one of a kind it does not read, or one that needs more memory "
                  "than its reader may take)");
        if (code == kPassword) Damaged("it is encrypted with a password");
        if (code == kTooLarge) {
          uint32_t rows = 0, cols = 0;
          if (!report.Value(rows) || !report.Value(cols)) return false;
          Damaged("the sheet's size " + std::to_string(rows) + " rows by " + std::to_string(cols) +
                  " columns is beyond " + std::to_string(limits.Cells) + " cells");
        }
        Damaged(FreeXLFailure(code));
      }
      case 'N':
        if (!report.Text(text)) return false;
        sheet.Name = UTF8ToString(text);
        break;
      case 'S':
        if (!report.Text(text)) return false;
        if (static_cast<int64_t>(sheet.SharedStrings.size()) >= limits.Strings)
          Damaged("the workbook has more than " + std::to_string(limits.Strings) + " shared strings");
        sheet.SharedStrings.push_back(UTF8ToString(text));
        break;
      case 'C': {
        uint32_t row = 0;
        uint16_t col = 0;
        uint8_t type = 0;
        if (!report.Value(row) || !report.Value(col) || !report.Value(type)) return false;
        if (row >= kSheetRows || col >= kSheetCols) ReportDamaged();
        TSheetCell cell;
        cell.Row = static_cast<int>(row) + 1;
        cell.Col = col + 1;
        cell.Kind = TCellKind::Value;
        if (!sheet.Cells.empty()) {
          const TSheetCell& last = sheet.Cells.back();
          if (last.Row > cell.Row || (last.Row == cell.Row && last.Col >= cell.Col)) ReportDamaged();
        }
        if (static_cast<int64_t>(sheet.Cells.size()) >= limits.Cells)
          Damaged("the sheet lists more than " + std::to_string(limits.Cells) + " cells");
        if (type == FREEXL_CELL_INT) {
          int32_t value = 0;
          if (!report.Value(value)) return false;
          cell.OwnText = FloatToStr(static_cast<double>(value));
        } else if (type == FREEXL_CELL_DOUBLE) {
          double value = 0;
          if (!report.Value(value)) return false;
          if (!std::isfinite(value)) throw EWorkbookError(u"Incorrect XLS file");
          cell.OwnText = FloatToStr(value);
        } else if (type == kSharedText) {
          uint32_t index = 0;
          if (!report.Value(index)) return false;
          if (index >= sheet.SharedStrings.size()) ReportDamaged();
          cell.Shared = static_cast<int>(index);
        } else if (type == FREEXL_CELL_TEXT || type == FREEXL_CELL_DATE || type == FREEXL_CELL_DATETIME ||
                   type == FREEXL_CELL_TIME) {
          if (!report.Text(text)) return false;
          cell.OwnText = type == FREEXL_CELL_TEXT ? UTF8ToString(text) : DateText(type, text);
        } else {
          ReportDamaged();
        }
        // Counted as the cells come, before the grid makes any copy, as for the zip packages.
        textChars += static_cast<int64_t>(sheet.TextOf(cell).size());
        if (textChars > limits.TextChars)
          Damaged("the sheet's cells hold more than " + std::to_string(limits.TextChars) + " characters of text");
        firstRow = sheet.Cells.empty() ? row : firstRow;
        lastRow = row;
        firstCol = std::min<uint32_t>(firstCol, col);
        lastCol = std::max<uint32_t>(lastCol, col);
        sheet.Cells.push_back(std::move(cell));
        break;
      }
      case 'E': {
        if (sheet.Cells.empty()) return true;
        sheet.FirstRow = static_cast<int>(firstRow) + 1;
        sheet.LastRow = static_cast<int>(lastRow) + 1;
        sheet.FirstCol = static_cast<int>(firstCol) + 1;
        sheet.LastCol = static_cast<int>(lastCol) + 1;
        const int64_t rows = sheet.LastRow - sheet.FirstRow + 1, cols = sheet.LastCol - sheet.FirstCol + 1;
        if (rows * cols > limits.Cells)
          Damaged("the used range " + std::to_string(rows) + " rows by " + std::to_string(cols) +
                  " columns is beyond " + std::to_string(limits.Cells) + " cells");
        return true;
      }
      default:
        ReportDamaged();
    }
  }
}

TSheet ReadBinarySheet(const uint8_t* data, size_t size, const TSheetChoice& choice, const TLimits& limits) {
  // FreeXL reads from a file name: the bytes go into an anonymous file of this process, which
  // nothing else can open and which goes with its last descriptor.
  const int file = memfd_create("workbook", MFD_CLOEXEC);
  if (file < 0) Damaged("no memory file can be made for it (" + std::string(std::strerror(errno)) + ")");
  struct TCloser {
    int Fd;
    ~TCloser() { close(Fd); }
  } closer{file};
  for (size_t done = 0; done < size;) {
    const ssize_t wrote = write(file, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) Damaged("it cannot be copied to a memory file (" + std::string(std::strerror(errno)) + ")");
    done += static_cast<size_t>(wrote);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(file);
  const std::string name = UTF8Encode(choice.Name);
  const int64_t maxCells = limits.Cells;
  std::optional<TChildProcess> child;
  try {
    child.emplace([&](int output) { ReportSheet(output, path, name, choice.Index, maxCells); }, limits.ReaderBytes,
                  limits.ReaderSeconds);
  } catch (const EOSError& e) {
    Damaged("its reader cannot be started (" + UTF8Encode(e.Message()) + ")");
  }
  bool late = false;
  const auto read = [&](uint8_t* buffer, size_t capacity) -> size_t {
    const ptrdiff_t got = child->Read(buffer, capacity);
    late = got < 0;
    return got > 0 ? static_cast<size_t>(got) : 0;
  };
  TSheet sheet;
  if (!DecodeBinaryReport(read, choice, limits, sheet)) {
    if (late) Damaged("reading it takes longer than " + std::to_string(limits.ReaderSeconds) + " seconds");
    Damaged("its reader stopped before the end (" + child->Finish() + ")");
  }
  child->Finish();
  return sheet;
}

}  // namespace AdvGridWorkbook
