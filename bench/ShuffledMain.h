// The main of a benchmark whose sides alternate through Google Benchmark itself: every benchmark
// runs in five repetitions whose order is shuffled, so no side always runs first or on a warmer
// machine; the medians are the figures to compare. Flags given on the command line come after
// these defaults and win.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

inline int RunShuffled(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleaving, aggregates});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
