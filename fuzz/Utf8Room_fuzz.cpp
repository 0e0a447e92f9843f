// UTF-8 row text decoded into UTF-16 at different rooms must give the same answer. With room for a
// unit a byte (and the terminator) the decoder takes a loop without room checks; with less it
// takes the general loop, which stops when the room is used up. So the same bytes decoded with
// exactly that room, with more, and with one unit less must agree: the same units (the smaller
// room's a prefix of the larger's) or the same error. Each destination is exactly as large as
// the room it is given, so a unit written past it is a finding of the sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "MySql/MyClasses_RecordSetConvert.h"
#include "platform/rtl/Exceptions.h"

namespace {

struct TDecoded {
  std::u16string Units;
  std::u16string Error;  // empty when the text decoded
};

TDecoded DecodeWithRoom(const uint8_t* bytes, size_t count, size_t units, bool terminate) {
  TDecoded result;
  std::unique_ptr<char16_t[]> dest(new char16_t[units > 0 ? units : 1]);
  try {
    const size_t written = DecodeUtf8(dest.get(), units * 2, terminate, bytes, count) / 2;
    if (written > units) std::abort();
    result.Units.assign(dest.get(), written);
    // The terminator is not a unit of the text.
    if (terminate && written > 0) {
      if (result.Units.back() != u'\0') std::abort();
      result.Units.pop_back();
    }
  } catch (const Exception& e) {
    result.Error = e.Message();
  }
  return result;
}

void Same(const TDecoded& a, const TDecoded& b) {
  if (a.Error != b.Error || a.Units != b.Units) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 512) return 0;
  const TDecoded exact = DecodeWithRoom(data, size, size, false);
  Same(exact, DecodeWithRoom(data, size, size + 1, true));
  Same(exact, DecodeWithRoom(data, size, size + 8, false));
  // One unit less than a unit a byte: the general loop, stopping when the room is used up.
  const TDecoded general = DecodeWithRoom(data, size, size - 1, false);
  if (!general.Error.empty()) {
    // It failed before the room ran out, on bytes the other loop read as well.
    if (general.Error != exact.Error) std::abort();
  } else if (exact.Error.empty()) {
    if (exact.Units.compare(0, general.Units.size(), general.Units) != 0) std::abort();
    if (exact.Units.size() <= size - 1 && general.Units != exact.Units) std::abort();
  }
  return 0;
}
