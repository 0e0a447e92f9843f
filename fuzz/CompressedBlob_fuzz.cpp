// Bytes fetched from a column the server keeps compressed, as a compressed blob takes them: the
// header (its GUID and the size it states) and the stream behind it are believed only when the
// stream inflates to exactly that size. Taken content reads back at the stated size and turns
// plain without an error; refused content stays the bytes that came. Anything else (a crash, an
// allocation the stated size alone asked for, an error on taken content) is a finding.
//
// Input: a control byte (whether the blob is then compressed again), then the fetched bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Common/MemData_Blob.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool recompress = data[0] & 1;
  const auto bytes = static_cast<uint32_t>(size - 1);
  auto* blob = new TCompressedBlob();
  blob->SetRollbackEnabled(false);
  if (bytes > 0) blob->Write(0, bytes, data + 1);
  auto* store = static_cast<TCompressedBlobData*>(blob->Store());
  const bool taken = store->AdoptCompressedContent();
  if (taken != store->IsCompressed()) __builtin_trap();
  const uint32_t seen = blob->GetSize();
  if (!taken && seen != bytes) __builtin_trap();
  if (taken && seen != store->RawSize()) __builtin_trap();
  std::vector<uint8_t> read(seen);
  if (seen > 0 && blob->Read(0, seen, read.data()) != seen) __builtin_trap();
  if (!taken && seen > 0 && std::memcmp(read.data(), data + 1, seen) != 0) __builtin_trap();
  if (taken) {
    // Plain again, the content is what it read as.
    if (!blob->SetCompressed(false) || blob->GetSize() != seen) __builtin_trap();
    std::vector<uint8_t> plain(seen);
    if (blob->Read(0, seen, plain.data()) != seen || plain != read) __builtin_trap();
  }
  if (recompress) {
    blob->SetCompressed(true);
    if (blob->GetSize() != seen) __builtin_trap();
    std::vector<uint8_t> again(seen);
    if (seen > 0 && blob->Read(0, seen, again.data()) != seen) __builtin_trap();
    if (again != read) __builtin_trap();
  }
  blob->Free();
  return 0;
}
