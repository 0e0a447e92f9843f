// The random jump of RecordStore_bench on its own, for counting instructions per jump under
// callgrind: the store is filled as the benchmark fills it, then jumped through once to warm it
// and once more in Jumps, the function to collect (--toggle-collect='*Jumps*'). Not a benchmark:
// it times nothing. Arguments: the number of records (default 200000) and of jumps (100000).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/RecordStoreFixture.h"

namespace {

using bench::BenchStore;

[[gnu::noinline]] double Jumps(BenchStore& store, uint8_t* buf,
                               const std::vector<int32_t>& targets) {
  char16_t text[101];
  double sum = 0;
  for (int32_t recNo : targets) {
    store.SetRecNo(recNo);
    store.GetRecord(buf);
    sum += bench::ReadStoreRecord(store, buf, text);
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t count = argc > 1 ? std::atoi(argv[1]) : 200000;
  const size_t jumps = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : 100000;
  BenchStore store;
  bench::FillStore(store, count);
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
