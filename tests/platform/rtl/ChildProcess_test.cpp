// Work in a child process: its output comes back whole, its end is told as it was (a clean end,
// an exit code, a signal), a child past its memory cap fails only itself, and one that overstays
// the deadline is killed.
#include "platform/rtl/ChildProcess.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

// The sanitizers' hook run before a report ends the process; present only in a sanitizer build.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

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

// Where the crash handling the parent set up writes that it ran: a pipe both processes share.
int gCrashMarks = -1;

void MarkCrash(char mark) {
  (void)!write(gCrashMarks, &mark, 1);
}

void ParentCrashHandler(int) {
  MarkCrash('S');
  _exit(99);
}

// A crash in the child is told as the child's end, and the handlers the parent set for its own
// crashes (as a fuzzer sets them, writing its crash files) never run in the child.
TEST(ChildProcess, AChildsCrashIsNotHandledAsTheParents) {
  int marks[2];
  ASSERT_EQ(pipe2(marks, O_NONBLOCK), 0);
  gCrashMarks = marks[1];
  struct sigaction handler {}, oldSegv {}, oldAbrt {};
  handler.sa_handler = ParentCrashHandler;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGSEGV, &handler, &oldSegv);
  sigaction(SIGABRT, &handler, &oldAbrt);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback([] { MarkCrash('D'); });
  const auto marked = [&] {
    char mark = 0;
    return read(marks[0], &mark, 1) == 1 ? std::string(1, mark) : std::string();
  };

  {
    TChildProcess child(
        [](int) {
          // A page that may not be touched: the fault the reader's library could make.
          void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          *static_cast<volatile char*>(page) = 1;
        },
        0, 10);
    EXPECT_EQ(ReadAll(child), "");
    EXPECT_EQ(child.Finish(), "signal 11") << "a write to a page that may not be touched";
    EXPECT_EQ(marked(), "");
  }
  {
    TChildProcess child([](int) { std::abort(); }, 0, 10);
    EXPECT_EQ(ReadAll(child), "");
    EXPECT_EQ(child.Finish(), "signal 6") << "an abort";
    EXPECT_EQ(marked(), "");
  }
  if (__sanitizer_set_death_callback) {
    // The sanitizers' allocator ends a child past its memory cap with a report.
    TChildProcess child([](int) { void* volatile block = std::malloc(size_t{1} << 30); std::free(block); }, 64u << 20, 10);
    EXPECT_EQ(ReadAll(child), "");
    EXPECT_NE(child.Finish(), "") << "the allocation past the cap";
    EXPECT_EQ(marked(), "");
    __sanitizer_set_death_callback(nullptr);
  }
  sigaction(SIGSEGV, &oldSegv, nullptr);
  sigaction(SIGABRT, &oldAbrt, nullptr);
  close(marks[0]);
  close(marks[1]);
}

// A child that writes nothing and does not end is killed at the deadline: the read says so.
TEST(ChildProcess, AChildPastTheDeadlineIsKilled) {
  TChildProcess child([](int) { pause(); }, 0, 1);
  char byte = 0;
  EXPECT_EQ(child.Read(&byte, 1), -1);
  EXPECT_EQ(child.Finish(), "signal 9");
}

}  // namespace
