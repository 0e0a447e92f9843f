// Positioning on a record by its number and reading it out, in line: a caller jumping about a
// list does both for every record it shows, and a call of each costs about as much as the work.
// Part of unit MemData; MemData.h includes it.
#pragma once

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Common/MemData.h"
#include "platform/rtl/Exceptions.h"

namespace memdata {

#if defined(__SSE2__)
inline void Copy16(uint8_t* dest, const uint8_t* source) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dest),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
}
#else
inline void Copy16(uint8_t* dest, const uint8_t* source) { std::memcpy(dest, source, 16); }
#endif

// A record's bytes in 16-byte pieces, the last piece overlapping the one before it: a record is a
// few such pieces, and a call of the library's copy per record costs about as much as the copy.
// A record of 32 to 64 bytes (a few columns) takes four pieces whose loads are all issued before
// the first store, with no loop.
inline void CopyRecordBytes(uint8_t* dest, const uint8_t* source, size_t size) {
  if (size - 32 <= 32) {
#if defined(__SSE2__)
    const auto* from = reinterpret_cast<const __m128i*>(source);
    const __m128i a = _mm_loadu_si128(from);
    const __m128i b = _mm_loadu_si128(from + 1);
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + size - 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + size - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + size - 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + size - 16), d);
    return;
#endif
  }
  if (size < 16) {
    std::memcpy(dest, source, size);
    return;
  }
  for (size_t at = 0; at + 16 < size; at += 16) Copy16(dest + at, source + at);
  Copy16(dest + size - 16, source + size - 16);
}

}  // namespace memdata

inline void TMemData::SetRecNo(int32_t recNo) {
  // A built index answers every number it holds; SetRecNoUnindexed takes the other cases.
  const size_t index = static_cast<uint32_t>(recNo) - 1u;
  if (index < FRecordNoCache.size()) [[likely]] {
    TRecordItem* item = FRecordNoCache[index];
    // The index holds items only; the assertion also tells the compiler so, and a GetRecord
    // that follows asks nothing more of the pointer.
    RTL_ASSERT(item != nullptr, u"The record-number index holds an empty entry");
    FCurrentItem = item;
    FBof = FEof = false;
    return;
  }
  SetRecNoUnindexed(recNo);
}

inline void TMemData::GetRecord(uint8_t* recBuf) {
  // A record known to be visible, the case of every jump, is read with nothing else asked; the
  // other cases are out of line, so that this one saves no registers for their calls.
  TRecordItem* item = FCurrentItem;
  if (item && item->FilterResult == frVisible && !FBlockManager.DeferredValues()) [[likely]] {
    memdata::CopyRecordBytes(recBuf, item->Data(),
                             static_cast<size_t>(FBlockManager.RecordSize()));
    return;
  }
  GetRecordInGeneral(recBuf);
}
