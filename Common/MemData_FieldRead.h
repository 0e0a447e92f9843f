// The read of a field value that callers of the record store do for every field of every record
// they show: the store's own scalar, date and text kinds without a virtual call. Part of unit
// MemData; MemData.h includes it.
#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Common/MemData.h"
#include "platform/rtl/Exceptions.h"
#include "Common/MemData_DateTimeRead.h"

namespace memdata {

// The units of a zero-terminated text before its terminator, at most limit. The text is read in
// aligned 16-byte blocks, a branch per block instead of per unit. The block that holds the
// terminator may reach past the text's buffer; the string heap keeps TStringHeap::ReadAheadBytes
// readable after every buffer, so it stays within the heap's own memory.
template <typename Unit>
inline int TextUnits(const Unit* text, int limit) {
  if (!text || limit <= 0) return 0;
#if defined(__SSE2__)
  static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
  constexpr int BlockUnits = 16 / static_cast<int>(sizeof(Unit));
  const auto address = reinterpret_cast<uintptr_t>(text);
  const auto* block = reinterpret_cast<const __m128i*>(address & ~uintptr_t{15});
  const auto skipped = static_cast<int>(address & 15);
  const __m128i zero = _mm_setzero_si128();
  auto zeros = [&](const __m128i* at) {
    const __m128i bytes = _mm_load_si128(at);
    const __m128i equal =
        sizeof(Unit) == 1 ? _mm_cmpeq_epi8(bytes, zero) : _mm_cmpeq_epi16(bytes, zero);
    return static_cast<unsigned>(_mm_movemask_epi8(equal));
  };
  // A unit that starts at an odd address straddles two lanes: read it unit by unit.
  if (sizeof(Unit) == 2 && (address & 1) != 0) {
    int n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
  }
  unsigned mask = zeros(block) >> skipped;
  int n = 0;
  if (mask == 0) {
    n = (16 - skipped) / static_cast<int>(sizeof(Unit));
    for (++block; n < limit; ++block, n += BlockUnits) {
      mask = zeros(block);
      if (mask != 0) break;
    }
  }
  if (mask != 0) n += __builtin_ctz(mask) / static_cast<int>(sizeof(Unit));
  return n < limit ? n : limit;
#else
  int n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
#endif
}

#if defined(__SSE2__)
// The byte offset just past the first terminator among the zero-unit bits of a block, given
// that one is there.
template <typename Unit>
inline int BytesThroughTerminator(uint64_t zeros) {
  constexpr int UnitBytes = static_cast<int>(sizeof(Unit));
  return (__builtin_ctzll(zeros) & ~(UnitBytes - 1)) + UnitBytes;
}

// The zero-unit bits of 16 bytes of text, a bit per byte.
template <typename Unit>
inline unsigned ZeroUnits(__m128i bytes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i equal =
      sizeof(Unit) == 1 ? _mm_cmpeq_epi8(bytes, zero) : _mm_cmpeq_epi16(bytes, zero);
  return static_cast<unsigned>(_mm_movemask_epi8(equal));
}

// Writes the first `copied` bytes of part over 16 bytes at to, the rest as they were.
inline void StoreFirstBytes(__m128i* to, __m128i part, int copied, int skip) {
  const __m128i firstIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i index = _mm_add_epi8(firstIndex, _mm_set1_epi8(static_cast<char>(skip)));
  const __m128i fromText = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(copied)), index);
  const __m128i kept = _mm_loadu_si128(to);
  _mm_storeu_si128(to,
                   _mm_or_si128(_mm_and_si128(fromText, part), _mm_andnot_si128(fromText, kept)));
}

// Copies a short text in one go: the first 64 bytes from text are read (within what the string
// heap keeps readable after every buffer, and within text's page), and when a terminator lies among them the units up to it and the
// terminator are written, the destination's bytes after it left as they were. No branch waits
// for the text's bytes but the ones asking how short it is, which a field of similar texts
// answers alike: after a jump, the text's cache miss then overlaps the reads that follow instead
// of holding them back. The common title of up to 32 bytes takes two loads and two stores that
// end at the terminator. False, with nothing written, where the text is longer, the destination
// holds fewer than 64 bytes (limit + 1 units), or the text starts at an odd address or near its
// page's end.
template <typename Unit>
inline bool CopyShortText(Unit* out, const Unit* text, int limit) {
  constexpr int ChunkBytes = 64;
  static_assert(ChunkBytes <= TStringHeap::ReadAheadBytes,
                "the string heap keeps the bytes read ahead of a text readable");
  constexpr int ChunkUnits = ChunkBytes / static_cast<int>(sizeof(Unit));
  const auto address = reinterpret_cast<uintptr_t>(text);
  if (limit + 1 < ChunkUnits || (address & (sizeof(Unit) - 1)) != 0 ||
      (address & 4095) > 4096 - ChunkBytes)
    return false;
  const auto* from = reinterpret_cast<const __m128i*>(text);
  auto* to = reinterpret_cast<__m128i*>(out);
  const __m128i first = _mm_loadu_si128(from);
  const __m128i second = _mm_loadu_si128(from + 1);
  const uint64_t near = ZeroUnits<Unit>(first) | ZeroUnits<Unit>(second) << 16;
  if (near != 0) {
    const int copied = BytesThroughTerminator<Unit>(near);
    if (copied >= 16) {
      // Two stores that overlap, the second ending right after the terminator.
      _mm_storeu_si128(to, first);
      const auto* bytes = reinterpret_cast<const uint8_t*>(text);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(reinterpret_cast<uint8_t*>(out) + copied - 16),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + copied - 16)));
    } else {
      StoreFirstBytes(to, first, copied, 0);
    }
    return true;
  }
  const __m128i third = _mm_loadu_si128(from + 2);
  const __m128i fourth = _mm_loadu_si128(from + 3);
  const uint64_t far = ZeroUnits<Unit>(third) | ZeroUnits<Unit>(fourth) << 16;
  if (far == 0) return false;
  // At most ChunkBytes, so the terminator's unit is below limit + 1.
  const int copied = 32 + BytesThroughTerminator<Unit>(far);
  _mm_storeu_si128(to, first);
  _mm_storeu_si128(to + 1, second);
  StoreFirstBytes(to + 2, third, copied, 32);
  StoreFirstBytes(to + 3, fourth, copied, 48);
  return true;
}
#endif

// InlineMSecs for the read of a field, in fewer steps: the rounding to whole milliseconds is left
// to the floating-point unit, for which m + 2^52 - 2^52 is m rounded to the nearest integer, ties
// to even, wherever 0 <= m < 2^52 (the default rounding mode; the store never changes it). The
// sum that follows holds integers below 2^53 and is exact. False for the values only the general
// routine decides, as InlineMSecs.
inline bool ReadMSecs(TDateTime value, double& msecs) {
  constexpr double InlineLimit = 4.0e15;                     // milliseconds, below 2^52
  constexpr double RoundingShift = 4503599627370496.0;       // 2^52
  constexpr double DaysBefore = static_cast<double>(int64_t{DateDelta} * MSecsPerDay);
  const double m = value * MSecsPerDay;
  if (!(m >= 0 && m < InlineLimit)) return false;
  msecs = (m + RoundingShift) - RoundingShift + DaysBefore;
  return true;
}

// Copies a text held by reference (nil reads as empty) up to its terminator or limit units and
// terminates the copy.
template <typename Unit>
inline void CopyReferencedText(void* dest, const uint8_t* slot, int limit) {
  const Unit* text;
  std::memcpy(&text, slot, sizeof text);
#if defined(__SSE2__)
  if (text && CopyShortText(static_cast<Unit*>(dest), text, limit)) return;
#endif
  const int n = TextUnits(text, limit);
  auto* out = static_cast<Unit*>(dest);
  if (n > 0) std::memcpy(out, text, static_cast<size_t>(n) * sizeof(Unit));
  out[n] = 0;
}

// The value rounded to scale decimals, halves to even, as a text of that many decimals reads.
double RoundedToScale(double value, int scale);

// Copies a value of one of the fixed-size kinds of the common sizes; false for other sizes.
inline bool CopyFixed(void* dest, const uint8_t* data, int32_t size) {
  switch (size) {
    case 1: std::memcpy(dest, data, 1); return true;
    case 2: std::memcpy(dest, data, 2); return true;
    case 4: std::memcpy(dest, data, 4); return true;
    case 8: std::memcpy(dest, data, 8); return true;
    default: return false;
  }
}

}  // namespace memdata

// Always in line: a reader calls it for every field of every record, and a call per field costs
// as much as the read (the dataset's few calling places keep the code small). The field's read
// plan says in one byte what to do; null values and everything the plan leaves to the general
// path (objects, sub-fields, dates only the general conversion handles) go there.
[[gnu::always_inline]] inline void TData::GetField(int fieldNo, uint8_t* recBuf, void* dest,
                                                 bool& isBlank) {
  if (static_cast<uint32_t>(fieldNo) - 1u >= static_cast<uint32_t>(FReadCount) || !dest ||
      recBuf[FDataSize + fieldNo - 1] == 1)
    return GetFieldInGeneral(fieldNo, CheckedFieldOf(fieldNo), recBuf, dest, isBlank);
  // Read by reference, each member with a load of its own: a copy of the entry would be split
  // into its members with shifts.
  const TFieldRead& read = FReads.data()[fieldNo - 1];
  const TReadKind kind = read.Kind;
  const uint8_t* data = recBuf + read.Offset;
  // Each kind ends with its own store of the flag: a shared one would cost every read a jump.
  switch (kind) {
    case TReadKind::Copy1: std::memcpy(dest, data, 1); isBlank = false; return;
    case TReadKind::Copy2: std::memcpy(dest, data, 2); isBlank = false; return;
    case TReadKind::Copy4: std::memcpy(dest, data, 4); isBlank = false; return;
    case TReadKind::Copy8: std::memcpy(dest, data, 8); isBlank = false; return;
    case TReadKind::DateTime: {
      TDateTime value;
      std::memcpy(&value, data, sizeof value);
      double msecs;
      if (!memdata::ReadMSecs(value, msecs)) goto general;
      std::memcpy(dest, &msecs, sizeof msecs);
      isBlank = false;
      return;
    }
    case TReadKind::Date: case TReadKind::Time: {
      TDateTime value;
      std::memcpy(&value, data, sizeof value);
      TTimeStamp stamp;
      if (!memdata::InlineTimeStamp(value, stamp)) goto general;
      const int32_t part = kind == TReadKind::Time ? stamp.Time : stamp.Date;
      std::memcpy(dest, &part, sizeof part);
      isBlank = false;
      return;
    }
    // A text held by reference is handed out as it is, unless line ends are converted.
    case TReadKind::WideRef:
      if (GetConvertEOL()) return ReadText(fieldNo, FFields[fieldNo - 1], recBuf, dest, isBlank);
      memdata::CopyReferencedText<char16_t>(dest, data, read.Length);
      isBlank = false;
      return;
    case TReadKind::AnsiRef:
      if (GetConvertEOL()) return ReadText(fieldNo, FFields[fieldNo - 1], recBuf, dest, isBlank);
      memdata::CopyReferencedText<char>(dest, data, read.Length);
      isBlank = false;
      return;
    case TReadKind::InRecord:
      return ReadText(fieldNo, FFields[fieldNo - 1], recBuf, dest, isBlank);
    case TReadKind::General: case TReadKind::Blob:
      goto general;
    default:
      // Every kind is named above: the plan makes no other.
      RTL_ASSERT(false, u"Unknown read kind");
      goto general;
  }
general:
  return GetFieldInGeneral(fieldNo, FFields[fieldNo - 1], recBuf, dest, isBlank);
}

// In line for the value of a blob field in the record itself, not shown as its rollback copy: the
// size of its plain content is read with no call. Everything else takes the general path.
inline uint32_t TData::GetBlobSize(int fieldNo, uint8_t* recBuf, bool raw, bool useRollback) {
  if (static_cast<uint32_t>(fieldNo) - 1u >= static_cast<uint32_t>(FReadCount) || useRollback ||
      recBuf[FDataSize + fieldNo - 1] == 1)
    return GetBlobSizeInGeneral(fieldNo, recBuf, raw, useRollback);
  const TFieldRead& read = FReads.data()[fieldNo - 1];
  if (read.Kind != TReadKind::Blob) return GetBlobSizeInGeneral(fieldNo, recBuf, raw, useRollback);
  TBlob* blob;
  std::memcpy(&blob, recBuf + read.Offset, sizeof blob);
  if (!blob || (blob->IsUnicode() && !raw))
    return GetBlobSizeInGeneral(fieldNo, recBuf, raw, useRollback);
  return blob->GetSize();
}
