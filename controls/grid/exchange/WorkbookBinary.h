// The binary workbooks (.xls: BIFF5 and BIFF8 in a compound file) read through FreeXL into the
// same sheet model as the zip packages. FreeXL holds every sheet's declared rows times columns in
// memory as it opens a file, whatever the file's size, and it reads from a file name: so it runs
// in a child process whose memory and time are capped (TLimits::ReaderBytes, ReaderSeconds), on
// an anonymous in-memory file holding the workbook's bytes. The child reports the chosen sheet's
// cells through a pipe, and the parent checks them against the limits as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "controls/grid/exchange/Workbook.h"

namespace AdvGridWorkbook {

// Whether the bytes begin with the compound-file signature D0 CF 11 E0 A1 B1 1A E1.
bool IsCompoundFile(const uint8_t* data, size_t size);

// The chosen sheet of the binary workbook in data. Raises EWorkbookError as ReadSheet does.
TSheet ReadBinarySheet(const uint8_t* data, size_t size, const TSheetChoice& choice, const TLimits& limits);

// The sheet that the child's report describes: read hands on up to size bytes of the report and
// gives how many, 0 at its end. False when the report ends before its last record. Raises
// EWorkbookError for a failure the report names, a record that does not read, and a sheet beyond
// the limits. Apart for the fuzz target: the report crosses a process boundary.
bool DecodeBinaryReport(const std::function<size_t(uint8_t*, size_t)>& read, const TSheetChoice& choice,
                        const TLimits& limits, TSheet& sheet);

}  // namespace AdvGridWorkbook
