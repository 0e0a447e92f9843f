#include "platform/rtl/ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/rtl/Exceptions.h"

// The sanitizers' hook run before a report ends the process; present only in a sanitizer build.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The address space the process holds now (VmSize), in bytes; 0 when it cannot be read.
uint64_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// A crash of the child is the child's own: a handler the parent set for its crashes (a fuzzer's,
// a sanitizer's report hook) would report it as the parent's, and write the parent's crash files.
// The child dies of the signal instead, and the parent reads that from its end.
void ForgetTheParentsCrashHandling() {
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGINT,
                     SIGTERM, SIGALRM, SIGUSR1, SIGUSR2}) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
}

[[noreturn]] void RunChild(const std::function<void(int)>& work, int output, uint64_t limit) {
  ForgetTheParentsCrashHandling();
  if (limit > 0) {
    const rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(3);
  }
  try {
    work(output);
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

}  // namespace

TChildProcess::TChildProcess(const std::function<void(int output)>& work, uint64_t memoryBytes, int seconds)
    : FDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)) {
  // The cap counts from what the child inherits: the parent's size as the fork copies it.
  uint64_t limit = 0;
  if (memoryBytes > 0) {
    const uint64_t now = AddressSpaceBytes();
    if (now == 0) throw EOSError(u"The size of the process cannot be read", errno);
    limit = now + memoryBytes;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw EOSError(u"A pipe cannot be made", errno);
  FPid = fork();
  if (FPid == 0) {
    close(ends[0]);
    RunChild(work, ends[1], limit);
  }
  const int error = errno;
  close(ends[1]);
  if (FPid < 0) {
    close(ends[0]);
    throw EOSError(u"A process cannot be started", error);
  }
  FOutput = ends[0];
}

TChildProcess::~TChildProcess() {
  if (FPid > 0) Finish();
  if (FOutput >= 0) close(FOutput);
}

ptrdiff_t TChildProcess::Read(void* buffer, size_t size) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{FOutput, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t got = read(FOutput, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      FEnded = true;
      return 0;
    }
    return got;
  }
  if (FPid > 0) kill(FPid, SIGKILL);
  return -1;
}

std::string TChildProcess::Finish() {
  if (FPid <= 0) return "not running";
  if (!FEnded) kill(FPid, SIGKILL);
  int status = 0;
  while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
  }
  FPid = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? std::string() : "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}
