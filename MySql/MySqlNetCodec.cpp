/*
 * Holds the out-of-line half of the codec: writing length-coded integers, the reader's longer
 * getters and the decoding of an error packet. The getters share one position over bytes the
 * reader does not own, and a failed read leaves that position where it was. Two exceptions tell
 * failures apart: bytes that run out raise 2027, while the invalid marker or a cut-off 8-byte
 * value raises ArgumentException, unless the caller asks for the stricter reading.
 */
#include "MySql/MySqlNetCodec.h"

#include <cstring>

#include "Common/CLRClasses.h"
#include "MySql/MySqlErrors.h"

namespace mysqlcodec {

size_t EncodeLengthCoded(uint64_t n, uint8_t* out) {
  // First bytes from 251 up are markers, so 250 is the largest number that fits in one byte; 251
  // is written as 252, 251, 0.
  if (n <= 250) {
    out[0] = static_cast<uint8_t>(n);
    return 1;
  }
  if (n <= 0xFFFF) {
    out[0] = 252;
    PutUInt16(out + 1, static_cast<uint16_t>(n));
    return 3;
  }
  if (n <= 0xFFFFFF) {
    out[0] = 253;
    PutUInt24(out + 1, static_cast<uint32_t>(n));
    return 4;
  }
  out[0] = 254;
  PutUInt64(out + 1, n);
  return 9;
}

void TMySqlReader::RaiseShort() { throw EMySqlException(CR_MALFORMED_PACKET); }

uint8_t TMySqlReader::ReadByte() {
  Need(1);
  return FData[FPosition++];
}

uint32_t TMySqlReader::ReadUInt24() {
  Need(3);
  uint32_t v = GetUInt24(FData + FPosition);
  FPosition += 3;
  return v;
}

uint32_t TMySqlReader::ReadUInt32() {
  Need(4);
  uint32_t v = GetUInt32(FData + FPosition);
  FPosition += 4;
  return v;
}

uint64_t TMySqlReader::ReadUInt64() {
  // A short 8-byte value is the corrupt-value error of the engine, not a short packet.
  if (Remaining() < 8) throw ArgumentException();
  uint64_t v = GetUInt64(FData + FPosition);
  FPosition += 8;
  return v;
}

int64_t TMySqlReader::ReadLongLengthCoded() {
  Need(1);
  uint8_t first = FData[FPosition];
  switch (first) {
    case 251:
      ++FPosition;
      return kLengthCodedNull;
    case 252:
      // The marker and its two bytes are checked together, since ReadUInt16 alone would fail with
      // the marker already consumed. The bytes 252, 44, 1 give 300.
      Need(3);
      ++FPosition;
      return ReadUInt16();
    case 253:
      Need(4);
      ++FPosition;
      return ReadUInt24();
    case 254:
      if (Remaining() < 9) throw ArgumentException();
      ++FPosition;
      return static_cast<int64_t>(ReadUInt64());
    case 255:
      throw ArgumentException();
    default:
      ++FPosition;
      return first;
  }
}

int64_t TMySqlReader::ReadReplyNumber() {
  Need(1);
  const uint8_t first = FData[FPosition];
  // Cut-off 2-byte and 3-byte forms need no test here, as ReadLengthCoded raises 2027 for them
  // itself.
  if (first == 255 || (first == 254 && Remaining() < 9)) RaiseShort();
  return ReadLengthCoded();
}

void TMySqlReader::ReadBytes(uint8_t* out, size_t count) {
  Need(count);
  if (count > 0) std::memcpy(out, FData + FPosition, count);
  FPosition += count;
}

size_t TMySqlReader::ReadBytesUpTo(uint8_t* out, size_t count) {
  size_t n = count < Remaining() ? count : Remaining();
  if (n > 0) std::memcpy(out, FData + FPosition, n);
  FPosition += n;
  return n;
}

AnsiString TMySqlReader::ReadZString() {
  const uint8_t* start = FData + FPosition;
  const void* zero = Remaining() > 0 ? std::memchr(start, 0, Remaining()) : nullptr;
  size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : Remaining();
  AnsiString text(reinterpret_cast<const char*>(start), n);
  // A zero that was found is stepped over as well: "ab", 0, "c" yields "ab" and moves three bytes.
  FPosition += zero ? n + 1 : n;
  return text;
}

AnsiString TMySqlReader::ReadRest() {
  AnsiString text(reinterpret_cast<const char*>(FData + FPosition), Remaining());
  FPosition = FLength;
  return text;
}

void TMySqlReader::SkipUpTo(size_t count) { FPosition += count < Remaining() ? count : Remaining(); }

bool TMySqlReader::LocateLongLengthCoded(size_t& start, size_t& length) {
  Need(1);
  const size_t saved = FPosition;
  // Within a row a cut-off 8-byte length is a short packet, not a corrupt value.
  if (FData[FPosition] == 254) Need(9);
  int64_t n = ReadLengthCoded();
  // An 8-byte form with all bits set also comes back as -1, so the marker byte decides; as a
  // length it then fails the test below.
  if (n == kLengthCodedNull && FData[saved] == 251) {
    start = 0;
    length = 0;
    return false;
  }
  if (static_cast<uint64_t>(n) > Remaining()) {
    // The length has already been consumed here, so the position is put back by hand before
    // raising.
    FPosition = saved;
    throw EMySqlException(CR_MALFORMED_PACKET);
  }
  start = FPosition;
  length = static_cast<size_t>(n);
  FPosition += length;
  return true;
}

TServerError DecodeErrorPacket(const uint8_t* payload, size_t length) {
  TMySqlReader reader(payload, length);
  if (reader.ReadByte() != kErrorMarker) throw EMySqlException(CR_MALFORMED_PACKET);
  TServerError error;
  error.Number = reader.ReadUInt16();
  error.Message = reader.ReadZString();
  return error;
}

}  // namespace mysqlcodec
