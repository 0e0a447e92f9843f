// Runs a piece of a test in a child process that reports what it saw through a pipe: for what
// may end the process it runs in, or may run only once in it (an embedded server).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"

namespace childprocess {

struct ChildResult {
  int Status = -1;  // the exit code; -1 when the child did not exit normally
  std::string Report;
};

inline void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// Runs body in a child process: what it returns is the report and the exit code 0; an exception
// reports "error: " and its message with the exit code 1. The child ends without running this
// program's exit handlers.
inline pid_t StartChild(const std::function<std::string()>& body, int& reportFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int code = 0;
    std::string report;
    try {
      report = body();
    } catch (const Exception& e) {
      report = "error: " + UTF8Encode(e.Message());
      code = 1;
    } catch (const std::exception& e) {
      report = std::string("error: ") + e.what();
      code = 1;
    }
    WriteAll(fds[1], report);
    close(fds[1]);
    _exit(code);
  }
  close(fds[1]);
  reportFd = fds[0];
  return pid;
}

inline ChildResult FinishChild(pid_t pid, int reportFd) {
  ChildResult result;
  result.Report = ReadAll(reportFd);
  close(reportFd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  return result;
}

inline ChildResult InChild(const std::function<std::string()>& body) {
  int fd = -1;
  pid_t pid = StartChild(body, fd);
  if (pid < 0) return ChildResult{};
  return FinishChild(pid, fd);
}

}  // namespace childprocess
