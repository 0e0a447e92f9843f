// The grid's cell stream as another program may hand it over (the clipboard, a drop): decoded
// whole or refused with the one named error, applied to a grid at an offset, and re-encoded to
// bytes that decode to the same block.
//
// Input: one settings byte (bits 0-1 the target column, 2-3 the target row, bit 4 read at (0, 0)
// as a direct load, so a whole-grid stream resizes the grid), then the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/exchange/CellStreamGrid.h"
#include "platform/rtl/Streams.h"
#include "platform/win/HeadlessBackEnd.h"

namespace gcs = GridCellStream;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static THeadlessSession* session = new THeadlessSession;
  static TZozIvozedOrer* grid = new TZozIvozedOrer(nullptr);
  (void)session;
  const uint8_t settings = data[0];
  gcs::TCellBlock block;
  try {
    block = gcs::DecodeBlock(data + 1, size - 1);
  } catch (const EReadError& e) {
    if (e.Message() != u"Invalid cell stream") std::abort();
    return 0;
  }

  // What a decoded block holds encodes to bytes that decode to the same bytes again.
  const TBytes bytes = gcs::EncodeBlock(block);
  if (gcs::EncodeBlock(gcs::DecodeBlock(bytes.data(), bytes.size())) != bytes) std::abort();

  grid->ClearAll();
  grid->SetColCount(6);
  grid->SetRowCount(6);
  const bool direct = (settings & 16) != 0;
  const int X = direct ? 0 : settings & 3;
  const int Y = direct ? 0 : (settings >> 2) & 3;
  // The bytes as they came, not the re-encoded ones: a stream from elsewhere may leave out
  // properties, which the target cells then keep.
  TBytesStream stream(TBytes(data + 1, data + size));
  try {
    grid->LoadCellsFromStream(&stream, X, Y);
  } catch (const EReadError&) {
    // Only payloads that cannot be made (a bitmap that is not one) are refused here, and then
    // before the grid changed.
  }
  // A whole-grid stream sets the counts from the header, which covers the cells it carries.
  if (direct && block.Header.FullGrid && grid->ColCount() != std::max(block.Header.ColCount, 1)) std::abort();
  // Saving what landed is always possible.
  TBytesStream again;
  grid->SaveCellsToStream(&again, 0, 0, grid->ColCount() - 1, grid->RowCount() - 1);
  gcs::DecodeBlock(static_cast<const uint8_t*>(again.Memory()), static_cast<size_t>(again.Size()));
  return 0;
}
