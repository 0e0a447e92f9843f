// Binary workbooks (.xls) imported into the string grid: FreeXL over the file in the reader's own
// process, and the reader's report of the sheet read back in this one. Whatever the file says, the
// result is a sheet within the limits or the workbook error: the range within the sheet, every
// cell inside it, ordered and once, its shared strings in the list, and the text the cells show
// together within the text limit. The report is also read from the input itself, as a reader
// gone wrong might write it.
//
// Input: one settings byte, then the file's bytes (or the report's). Bits 0-1: 0-1 the first
// sheet, 2 the second by position, 3 the sheet "Членови" by name; bit 2: the bytes are a report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "controls/grid/exchange/Workbook.h"
#include "controls/grid/exchange/WorkbookBinary.h"
#include "platform/rtl/UnicodeText.h"

namespace {

void CheckSheet(const AdvGridWorkbook::TSheet& sheet, const AdvGridWorkbook::TLimits& limits) {
  if (sheet.FirstRow < 1 || sheet.FirstRow > sheet.LastRow || sheet.LastRow > 1'048'576) std::abort();
  if (sheet.FirstCol < 1 || sheet.FirstCol > sheet.LastCol || sheet.LastCol > 16'384) std::abort();
  if (int64_t{sheet.LastRow - sheet.FirstRow + 1} * (sheet.LastCol - sheet.FirstCol + 1) > limits.Cells) std::abort();
  if (static_cast<int64_t>(sheet.SharedStrings.size()) > limits.Strings) std::abort();
  int64_t text = 0;
  for (size_t i = 0; i < sheet.Cells.size(); ++i) {
    const AdvGridWorkbook::TSheetCell& c = sheet.Cells[i];
    if (c.Row < sheet.FirstRow || c.Row > sheet.LastRow || c.Col < sheet.FirstCol || c.Col > sheet.LastCol)
      std::abort();
    if (c.Shared >= 0 && (static_cast<size_t>(c.Shared) >= sheet.SharedStrings.size() || !c.OwnText.empty()))
      std::abort();
    text += static_cast<int64_t>(sheet.TextOf(c).size());
    if (text > limits.TextChars) std::abort();
    if (i > 0) {
      const AdvGridWorkbook::TSheetCell& p = sheet.Cells[i - 1];
      if (p.Row > c.Row || (p.Row == c.Row && p.Col >= c.Col)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  AdvGridWorkbook::TSheetChoice choice;
  if ((data[0] & 3) == 2) choice.Index = 1;
  if ((data[0] & 3) == 3) choice.Name = UTF8ToString("Членови");
  // Small limits: what a small input can ask for is cut off soon, as the import cuts it at its own.
  AdvGridWorkbook::TLimits limits;
  limits.Cells = 200'000;
  limits.Strings = 200'000;
  limits.TextChars = 1'000'000;
  limits.ReaderBytes = 512u << 20;
  limits.ReaderSeconds = 20;
  const uint8_t* bytes = data + 1;
  const size_t length = size - 1;
  try {
    if (data[0] & 4) {
      size_t at = 0;
      const auto read = [&](uint8_t* buffer, size_t capacity) {
        const size_t n = std::min(capacity, length - at);
        if (n > 0) std::memcpy(buffer, bytes + at, n);
        at += n;
        return n;
      };
      AdvGridWorkbook::TSheet sheet;
      if (AdvGridWorkbook::DecodeBinaryReport(read, choice, limits, sheet)) CheckSheet(sheet, limits);
    } else {
      // The signature first, as the import's sniffing sends it here.
      std::vector<uint8_t> file(bytes, bytes + length);
      static constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
      if (!AdvGridWorkbook::IsCompoundFile(file.data(), file.size())) {
        if (file.size() < 8) file.resize(8);
        std::memcpy(file.data(), kSignature, 8);
      }
      CheckSheet(AdvGridWorkbook::ReadSheet(file.data(), file.size(), choice, limits), limits);
    }
  } catch (const EWorkbookError&) {
  }
  return 0;
}
