// Whole-file reads and the write-sync-rename replacement of settings files.
#include "platform/config/IniFiles_File.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/rtl/UnicodeText.h"

namespace settingsfile {

namespace {

// "/etc/app.ini" gives "/etc", "/app.ini" gives "/", and a bare "app.ini" gives ".", the current
// directory.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Where the bytes really go: the target of a symbolic link, so that replacing never turns the
// link into a plain file.
std::string ResolvedTarget(const std::string& path) {
  struct stat info;
  // lstat looks at the link itself where stat would follow it. A path that does not exist yet, or
  // is no link, is used as it stands.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// write may take fewer bytes than asked, so the loop goes on from done. A signal only causes a
// retry; a result of 0 counts as failure, or the loop might never end.
bool WriteAll(int handle, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. Failures are not reported, as the new content is already in
// place by then.
void SyncFolder(const std::string& folder) {
  int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

// Creates a temporary file next to the target that no other writer uses.
int CreateTemporary(const std::string& target, unsigned rights, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id keeps processes apart and the counter keeps calls within one process apart.
    name = TemporaryPrefix(target) + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1));
    // O_EXCL refuses a name that exists, such as a leftover from an earlier process with the same
    // id; the next attempt takes the next counter value.
    int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, rights);
    if (handle >= 0 || errno != EEXIST) return handle;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

TReadResult ReadWholeFile(const std::string& path, std::string& bytes, int& error) {
  bytes.clear();
  error = 0;
  int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    error = errno;
    // Only ENOENT counts as missing. A permission error, for one, is Failed, which keeps callers
    // from treating the file as empty and replacing it.
    return error == ENOENT ? TReadResult::Missing : TReadResult::Failed;
  }
  struct stat info;
  // Opening a folder for reading succeeds, so it has to be caught here.
  if (::fstat(handle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(handle);
    error = EISDIR;
    return TReadResult::Failed;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(handle, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      ::close(handle);
      // A partly read file must not pass for a whole one.
      bytes.clear();
      return TReadResult::Failed;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(handle);
  return TReadResult::Read;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, unsigned rights, int& error,
                 const std::function<void()>& beforeReplace) {
  error = 0;
  // Resolved first so that the temporary file lies beside the real file; rename works only within
  // one file system.
  const std::string target = ResolvedTarget(path);
  std::string temporary;
  int handle = CreateTemporary(target, rights, temporary);
  if (handle < 0) {
    error = errno;
    return false;
  }
  struct stat old;
  bool ok = true;
  // The umask may have cut the rights at creation, so the old file's bits are set explicitly. With
  // no old file, ok stays true.
  if (::stat(target.c_str(), &old) == 0) ok = ::fchmod(handle, old.st_mode & 07777) == 0;
  // The data must be on disk before the rename, or a crash could leave the name pointing at
  // incomplete content.
  ok = ok && WriteAll(handle, bytes) && ::fsync(handle) == 0;
  if (!ok) error = errno ? errno : EIO;
  // close can report a delayed write error; an earlier error is kept.
  if (::close(handle) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && beforeReplace) beforeReplace();
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

std::string TemporaryPrefix(const std::string& path) { return path + ".tmp."; }

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
  std::string folder = buffer;
  // In the root folder the separator is already there, which avoids "//app.ini".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + path;
}

String SystemErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be in the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return UTF8ToString(text);
}

}  // namespace settingsfile
