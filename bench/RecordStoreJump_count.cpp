// The random jump of RecordStore_bench on its own, for counting instructions per jump under
// callgrind: the store is filled as the benchmark fills it, then jumped through once to warm it
// and once more in Jumps, the function to collect (--toggle-collect='*Jumps*'). Not a benchmark:
// it times nothing. Arguments: the number of records (default 200000) and of jumps (100000).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Common/MemData.h"
#include "bench/BenchSupport.h"
#include "platform/rtl/DateTime.h"

namespace {

class JumpStore : public TMemData {
 public:
  void DetectCommandType() override {
    bench::AddField(*this, u"id", dtInteger, 0, 4);
    bench::AddField(*this, u"amount", dtFloat, 0, 8);
    bench::AddField(*this, u"title", dtExtWideString, 100, 8);
    bench::AddField(*this, u"added_on", dtDateTime, 0, 8);
    bench::AddField(*this, u"note", dtWideMemo, 0, 8);
  }
};

std::u16string TitleOf(int32_t id) {
  std::u16string title = u"Донација ";
  for (char c : std::to_string(id)) title += static_cast<char16_t>(c);
  return title;
}

void Fill(JumpStore& store, int32_t count) {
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
    const std::u16string note = u"Белешка за запис " + TitleOf(id).substr(9);
    store.WriteBlob(5, buf, 0, static_cast<uint32_t>(note.size() * 2), note.data(), true);
    store.AppendRecord(buf);
  }
  store.FreeRecBuf(buf);
}

// As the benchmark's ReadStoreRecord.
double ReadRecord(JumpStore& store, uint8_t* buf, char16_t* text) {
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

[[gnu::noinline]] double Jumps(JumpStore& store, uint8_t* buf,
                               const std::vector<int32_t>& targets) {
  char16_t text[101];
  double sum = 0;
  for (int32_t recNo : targets) {
    store.SetRecNo(recNo);
    store.GetRecord(buf);
    sum += ReadRecord(store, buf, text);
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t count = argc > 1 ? std::atoi(argv[1]) : 200000;
  const size_t jumps = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 100000;
  JumpStore store;
  Fill(store, count);
  std::vector<int32_t> targets(jumps);
  std::mt19937 gen(2024);
  for (int32_t& t : targets) t = 1 + static_cast<int32_t>(gen() % static_cast<uint32_t>(count));
  uint8_t* buf = store.AllocRecBuf();
  store.SetRecNo(targets[0]);  // builds the record-number index outside the counted pass
  double sum = 0;
  for (int32_t recNo : targets) sum += recNo;  // the targets in cache, as in the benchmark
  sum += Jumps(store, buf, targets);
  store.FreeRecBuf(buf);
  std::printf("%zu jumps over %d records: %g\n", jumps, count, sum);
  return 0;
}
