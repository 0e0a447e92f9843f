// Reading one sheet of a workbook from the workbook's bytes: a zip package (.xlsx) or a binary
// workbook (.xls, BIFF5 or BIFF8 in a compound file), told apart by the bytes they begin with,
// never by the file's name. Both give the same sheet model: the sheet's used range and the text
// of each of its cells as the grid shows it (strings as they stand, numbers through FloatToStr,
// dates through DateTimeToStr, a zip package's Booleans as "True" and "False"). Nothing here
// touches a grid: the whole sheet is read, or an error raised, before the grid's import changes
// anything. A workbook is outside input: the used range, the number of cells and the text they
// hold together are bounded, and so are a zip package's inflated parts and the memory and time of
// the binary workbooks' reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

// A workbook that cannot be read: of neither kind, a missing or damaged part, a sheet beyond the
// limits, a value that does not read. The message says which.
DECLARE_EXCEPTION(EWorkbookError, Exception)

namespace AdvGridWorkbook {

struct TLimits {
  // Inflated bytes of one part and of all parts read together: a small file that inflates
  // without end is cut off here.
  uint64_t PartBytes = 256u << 20;
  uint64_t TotalBytes = 512u << 20;
  // Cells of the used range (rows times columns), and the workbook's shared strings.
  int64_t Cells = 4'000'000;
  int64_t Strings = 8'000'000;
  // Characters of text that the listed cells show together, each shared string counted once for
  // every cell that shows it: a small sheet whose cells all show one long shared string would
  // otherwise ask the grid for a copy of it in every cell. As UTF-16 this is about as many bytes
  // as the parts may inflate to.
  int64_t TextChars = 256'000'000;
  // The binary workbooks' reader runs in a child process (exchange/WorkbookBinary.h): how much its
  // address space may grow, and how long it may take.
  uint64_t ReaderBytes = 1ull << 30;
  int ReaderSeconds = 60;
};

// Which sheet: by name when Name is not empty (exactly as written), else by its position among the
// workbook's sheets when Index is 0 or more, else the sheet the workbook shows first (its active
// sheet).
struct TSheetChoice {
  String Name;
  int Index = -1;
};

enum class TCellKind : uint8_t {
  Empty,  // no value: an empty text
  Value,  // Text holds the value as the grid shows it
  Error,  // an error value (#DIV/0! and the like): skipped by the import
};

struct TSheetCell {
  int Row = 0;  // 1-based, as the sheet numbers them
  int Col = 0;  // 1-based: A = 1
  TCellKind Kind = TCellKind::Empty;
  // A shared string is not copied into every cell that shows it: Shared is its index in the
  // sheet's SharedStrings and OwnText stays empty. Any other value's text is OwnText, Shared -1.
  // TSheet::TextOf gives either.
  int Shared = -1;
  String OwnText;
};

struct TSheet {
  String Name;
  // The used range, 1-based and inclusive: the smallest range holding every cell the sheet
  // lists. A sheet that lists none has the range A1:A1.
  int FirstRow = 1, LastRow = 1, FirstCol = 1, LastCol = 1;
  // The listed cells ordered by row and column, each once (a cell listed twice keeps its last).
  std::vector<TSheetCell> Cells;
  std::vector<String> SharedStrings;

  // The text a cell shows.
  const String& TextOf(const TSheetCell& cell) const {
    return cell.Shared >= 0 ? SharedStrings[static_cast<size_t>(cell.Shared)] : cell.OwnText;
  }
};

// The chosen sheet of the workbook in data. Raises EWorkbookError; "Excel worksheet <name> not
// found" for a name no sheet has. A binary workbook does not say which sheet it shows: without a
// name or a position its first sheet is read.
TSheet ReadSheet(const uint8_t* data, size_t size, const TSheetChoice& choice, const TLimits& limits = {});

}  // namespace AdvGridWorkbook
