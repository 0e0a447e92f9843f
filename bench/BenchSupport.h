// What several benchmarks share: a side run in a forked child (fresh memory, its own peak resident
// size), the median of rounds, and describing a record store's columns by hand.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "Common/MemData.h"

namespace bench {

// Runs work() in a forked child and returns what it returned; the result travels through a pipe,
// so it must be trivially copyable. The child exits without freeing its memory.
template <typename Result, typename Work>
Result InChild(Work work) {
  static_assert(std::is_trivially_copyable_v<Result>, "the result is copied through a pipe");
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Result result = work();
    if (write(fds[1], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  Result result{};
  const ssize_t got = read(fds[0], &result, sizeof result);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof result))
    throw std::runtime_error("the child reported nothing");
  return result;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The machine's 1-minute load average, printed beside wall-clock figures of a shared machine.
inline double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Seconds of this thread's processor time: steadier than the wall clock on a loaded machine.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Medians over alternating rounds of two sides run in this process: seconds of one run of each
// side, and the per-round ratios own/peer.
struct TAlternated {
  double OwnCpu = 0, PeerCpu = 0, OwnWall = 0, PeerWall = 0, CpuRatio = 0, WallRatio = 0;
  double LoadBefore = 0, LoadAfter = 0;
};

// Runs own() and peer() once a round, own first in even rounds and the peer first in odd ones, so
// that drift of a shared machine favours neither side; every figure is the median over the rounds.
template <typename Own, typename Peer>
TAlternated Alternate(int rounds, Own own, Peer peer) {
  std::vector<double> ownCpu, peerCpu, ownWall, peerWall, cpu, wall;
  auto timed = [](auto& side, std::vector<double>& cpuTimes, std::vector<double>& wallTimes) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    side();
    cpuTimes.push_back(ThreadCpuSeconds() - cpuStart);
    wallTimes.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
  };
  TAlternated result;
  result.LoadBefore = LoadAverage();
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      timed(own, ownCpu, ownWall);
      timed(peer, peerCpu, peerWall);
    } else {
      timed(peer, peerCpu, peerWall);
      timed(own, ownCpu, ownWall);
    }
    cpu.push_back(ownCpu.back() / peerCpu.back());
    wall.push_back(ownWall.back() / peerWall.back());
  }
  result.LoadAfter = LoadAverage();
  result.OwnCpu = Median(ownCpu);
  result.PeerCpu = Median(peerCpu);
  result.OwnWall = Median(ownWall);
  result.PeerWall = Median(peerWall);
  result.CpuRatio = Median(cpu);
  result.WallRatio = Median(wall);
  return result;
}

// The rounds of an alternating benchmark: the named environment variable, else the default.
inline int RoundsFrom(const char* variable, int fallback) {
  const char* text = std::getenv(variable);
  return text ? std::max(1, std::atoi(text)) : fallback;
}

// Adds a column to a store being described (in DetectCommandType).
inline void AddField(TData& store, const char16_t* name, TDataTypeCode type, uint16_t length,
                     int32_t size) {
  TFieldDesc* field = TFieldDesc::Create();
  field->SetName(name);
  field->SetDataType(type);
  field->SetLength(length);
  field->SetSize(size);
  store.Fields().Add(field);
}

}  // namespace bench
