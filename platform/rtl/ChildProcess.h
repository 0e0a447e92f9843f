// Work run in a child process of its own, for reading outside input with a library whose memory
// use or failures the caller cannot bound: the child's address space may grow only by a given
// amount beyond what it starts with, what it writes comes back through a pipe read against a
// deadline, and the child is killed and reaped however the parent stops. A crash or an
// exhausted allocation in the child ends the child only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TChildProcess {
 public:
  // Starts the child, which runs work with the write end of its pipe and then ends (_exit: the
  // parent's exit handlers and destructors never run in it; an exception ends it with code 2).
  // memoryBytes caps the growth of its address space (0: no cap); the whole run must end within
  // seconds. Raises EOSError when the pipe or the process cannot be made.
  TChildProcess(const std::function<void(int output)>& work, uint64_t memoryBytes, int seconds);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // Up to size bytes of what the child wrote: more than 0, 0 at its end, or -1 when the deadline
  // passed first (the child is then killed).
  ptrdiff_t Read(void* buffer, size_t size);
  // Waits for the child (killing it first when its output was not read to the end) and says how
  // it ended: empty for exit code 0, else "exit code N" or "signal N".
  std::string Finish();

 private:
  pid_t FPid = -1;
  int FOutput = -1;
  bool FEnded = false;  // its output was read to the end
  std::chrono::steady_clock::time_point FDeadline;
};
