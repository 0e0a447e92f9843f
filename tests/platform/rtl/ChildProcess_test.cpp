// Work in a child process: its output comes back whole, its end is told as it was (a clean end,
// an exit code, a signal), a child past its memory cap fails only itself, and one that overstays
// the deadline is killed.
#include "platform/rtl/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

std::string ReadAll(TChildProcess& child) {
  std::string out;
  char buffer[7];
  for (ptrdiff_t got; (got = child.Read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(got));
  return out;
}

TEST(ChildProcess, OutputAndHowTheChildEnded) {
  {
    TChildProcess child([](int out) { (void)!write(out, "twelve bytes", 12); }, 0, 10);
    EXPECT_EQ(ReadAll(child), "twelve bytes");
    EXPECT_EQ(child.Finish(), "");
  }
  {
    TChildProcess child([](int) { _exit(7); }, 0, 10);
    EXPECT_EQ(ReadAll(child), "");
    EXPECT_EQ(child.Finish(), "exit code 7");
  }
  {
    TChildProcess child([](int) { throw std::runtime_error("no"); }, 0, 10);
    EXPECT_EQ(ReadAll(child), "");
    EXPECT_EQ(child.Finish(), "exit code 2");
  }
  {
    TChildProcess child([](int) { raise(SIGTERM); }, 0, 10);
    EXPECT_EQ(ReadAll(child), "");
    EXPECT_EQ(child.Finish(), "signal 15");
  }
}

// A gigabyte of address space asked for past a cap of 64 MB is refused in the child; without
// the cap it is given. (Asked for from the system: the sanitizers' allocator would end the child
// rather than answer a failed allocation.)
TEST(ChildProcess, TheMemoryCapHoldsInTheChildOnly) {
  const auto ask = [](int out) {
    void* block = mmap(nullptr, size_t{1} << 30, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    (void)!write(out, block != MAP_FAILED ? "given" : "refused", block != MAP_FAILED ? 5 : 7);
  };
  TChildProcess capped(ask, 64u << 20, 10);
  EXPECT_EQ(ReadAll(capped), "refused");
  EXPECT_EQ(capped.Finish(), "");
  TChildProcess free(ask, 0, 10);
  EXPECT_EQ(ReadAll(free), "given");
}

// A child that writes nothing and does not end is killed at the deadline: the read says so.
TEST(ChildProcess, AChildPastTheDeadlineIsKilled) {
  TChildProcess child([](int) { pause(); }, 0, 1);
  char byte = 0;
  EXPECT_EQ(child.Read(&byte, 1), -1);
  EXPECT_EQ(child.Finish(), "signal 9");
}

}  // namespace
