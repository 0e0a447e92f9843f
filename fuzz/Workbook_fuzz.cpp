// Workbooks (.xlsx) imported into the string grid: the zip package and its XML parts (relationships,
// workbook, shared strings, styles, sheet) read into one sheet's used range and cell texts, or
// refused with the workbook error. Whatever the file says, the range stays within the sheet and
// the limits, every cell lies inside it, ordered and once, and the text the cells show together
// (a shared string once for every cell that shows it) stays within the text limit.
//
// Input: one settings byte (0-1 the shown sheet, 2 the first by position, 3 the sheet "Sheet1" by
// name), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/exchange/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  AdvGridWorkbook::TSheetChoice choice;
  if ((data[0] & 3) == 2) choice.Index = 0;
  if ((data[0] & 3) == 3) choice.Name = u"Sheet1";
  // Small limits: a bomb is cut off at a few megabytes, as the import cuts it at its own.
  AdvGridWorkbook::TLimits limits;
  limits.PartBytes = 4u << 20;
  limits.TotalBytes = 8u << 20;
  limits.Cells = 200'000;
  limits.Strings = 200'000;
  limits.TextChars = 1'000'000;
  try {
    const AdvGridWorkbook::TSheet sheet = AdvGridWorkbook::ReadSheet(data + 1, size - 1, choice, limits);
    if (sheet.FirstRow < 1 || sheet.FirstRow > sheet.LastRow || sheet.LastRow > 1'048'576) std::abort();
    if (sheet.FirstCol < 1 || sheet.FirstCol > sheet.LastCol || sheet.LastCol > 16'384) std::abort();
    if (int64_t{sheet.LastRow - sheet.FirstRow + 1} * (sheet.LastCol - sheet.FirstCol + 1) > limits.Cells) std::abort();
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
  } catch (const EWorkbookError&) {
  }
  return 0;
}
