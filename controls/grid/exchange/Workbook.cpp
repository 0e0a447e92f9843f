#include "controls/grid/exchange/Workbook.h"

#include "controls/grid/exchange/WorkbookBinary.h"
#include "controls/grid/exchange/WorkbookPackage.h"

namespace AdvGridWorkbook {

TSheet ReadSheet(const uint8_t* data, size_t size, const TSheetChoice& choice, const TLimits& limits) {
  // Anything without the compound file's signature goes to the zip reader, whose error names
  // both kinds.
  if (IsCompoundFile(data, size)) return ReadBinarySheet(data, size, choice, limits);
  return ReadPackageSheet(data, size, choice, limits);
}

}  // namespace AdvGridWorkbook
