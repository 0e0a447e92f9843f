// The record store that RecordStore_bench and RecordStoreJump_count fill and read: five fields as
// the MySQL record set types them by default, a million rows of donations, and the reading of
// every value of a record as the dataset reads it for display.
#pragma once

#include <cstdint>
#include <string>

#include "Common/MemData.h"
#include "bench/BenchSupport.h"
#include "platform/rtl/DateTime.h"

namespace bench {

// id INT, amount DOUBLE, title VARCHAR(100) wide, added_on DATETIME, note TEXT, with the type
// codes the MySQL record set gives them by default (a wide title held by reference, a wide memo).
class BenchStore : public TMemData {
 public:
  void DetectCommandType() override {
    AddField(*this, u"id", dtInteger, 0, 4);
    AddField(*this, u"amount", dtFloat, 0, 8);
    AddField(*this, u"title", dtExtWideString, 100, 8);
    AddField(*this, u"added_on", dtDateTime, 0, 8);
    AddField(*this, u"note", dtWideMemo, 0, 8);
  }
};

inline std::u16string TitleOf(int32_t id) {
  std::u16string title = u"Донација ";
  for (char c : std::to_string(id)) title += static_cast<char16_t>(c);
  return title;
}

inline std::u16string NoteOf(int32_t id) { return u"Белешка за запис " + TitleOf(id).substr(9); }

// Records 1 to count, appended one by one as a fetch appends them.
inline void FillStore(BenchStore& store, int32_t count) {
  store.InitFields();
  store.Open();
  uint8_t* buf = store.AllocRecBuf();
  const double msecsPerDay = 86400000.0;
  const double firstDayStamp = DateTimeToTimeStamp(EncodeDate(2024, 1, 1)).Date * msecsPerDay;
  for (int32_t id = 1; id <= count; ++id) {
    store.InitRecord(buf);
    store.CreateComplexFields(buf, true);
    store.PutField(1, buf, false, &id);
    const double amount = id * 0.25;
    store.PutField(2, buf, false, &amount);
    const std::u16string title = TitleOf(id);
    const char16_t* text = title.c_str();
    store.PutField(3, buf, false, &text);
    const double stamp = firstDayStamp + (id % 1000) * msecsPerDay;
    store.PutField(4, buf, false, &stamp);
    const std::u16string note = NoteOf(id);
    store.WriteBlob(5, buf, 0, static_cast<uint32_t>(note.size() * 2), note.data(), true);
    store.AppendRecord(buf);
  }
  store.FreeRecBuf(buf);
}

// Reads every value of a record as the dataset would for display.
inline double ReadStoreRecord(BenchStore& store, uint8_t* buf, char16_t* text) {
  bool blank;
  int32_t id;
  double amount, stamp;
  store.GetField(1, buf, &id, blank);
  store.GetField(2, buf, &amount, blank);
  store.GetField(3, buf, text, blank);
  store.GetField(4, buf, &stamp, blank);
  const uint32_t noteSize = store.GetBlobSize(5, buf, true);
  return id + amount + stamp + text[0] + noteSize;
}

}  // namespace bench
