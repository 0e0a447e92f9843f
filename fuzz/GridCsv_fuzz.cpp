// Files dropped on or imported into the string grid: CSV with its delimiter found, quotes,
// line-break codings and the OEM code page; and the grid's own text format, which must be read
// or refused with a conversion error. The grid keeps its limits whatever the file says.
//
// Input: one settings byte (bit 0 the text format instead of CSV, bit 1 OemConvert, bit 2 tilde
// line breaks, bit 3 skip the first line, bit 4 append, bit 5 multi-line cells, bits 6-7 a row
// limit of 0 to 3), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/Streams.h"
#include "platform/win/HeadlessBackEnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static THeadlessSession* session = new THeadlessSession;
  static TZozIvozedOrer* grid = new TZozIvozedOrer(nullptr);
  (void)session;
  const uint8_t settings = data[0];
  grid->ClearAll();
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetOemConvert((settings & 2) != 0);
  grid->TildeLineBreaks = (settings & 4) != 0;
  grid->ImportFirstLine = (settings & 8) == 0;
  grid->Multilinecells = (settings & 32) != 0;
  TBytesStream stream(TBytes(data + 1, data + size));
  if (settings & 1) {
    try {
      grid->LoadCellsFromTextStream(&stream);
    } catch (const EConvertError&) {
    }
    // Whatever the header said, the grid stays within what it may hold.
    if (int64_t{grid->ColCount()} * grid->RowCount() > 4'000'000) std::abort();
    return 0;
  }
  const int lines = 1 + static_cast<int>(std::count(data + 1, data + size, '\n') + std::count(data + 1, data + size, '\r'));
  try {
    grid->ImportCSVStream(&stream, (settings & 16) != 0, settings >> 6);
  } catch (const EAdvGridError& e) {
    if (e.Message() != u"File is empty") std::abort();
    return 0;
  }
  // One row a line at most (three before it when appending), and no column past the fields.
  if (grid->RowCount() > lines + 3 || grid->ColCount() > std::max<int>(3, static_cast<int>(size))) std::abort();
  return 0;
}
