// The registry store file: where it lives, reading it, and changing it under the folder's lock.
#include "platform/config/Registry_Store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramPaths.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/config/IniFiles_File.h"
#include "platform/config/Registry.h"

namespace {

const char kLockName[] = "lock";

// Holds the folder's lock file, exclusively, for one read-modify-write. Separate from the store
// because the store itself is replaced by a new file on every write.
class TStoreLock {
 public:
  // Waits until the lock is free; false means that the file could not be opened or locked. Call it
  // once per object, as FHandle holds a single descriptor. O_CLOEXEC keeps programs started
  // meanwhile from inheriting the descriptor and holding the lock on.
  bool Acquire(const std::string& path) {
    FHandle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FHandle < 0) return false;
    while (::flock(FHandle, LOCK_EX) != 0) {
      // A signal may interrupt the wait; only then is it tried again.
      if (errno != EINTR) return false;
    }
    return true;
  }
  ~TStoreLock() {
    if (FHandle >= 0) ::close(FHandle);  // closing releases the lock
  }

 private:
  int FHandle = -1;
};

String DamagedMessage(const std::string& fileName, const String& problem) {
  return Format(u"The registry store %s is damaged (%s); it has been left as it is",
                {UTF8ToString(fileName), problem});
}

// Temporary files of writers that died before renaming them; only the lock holder may remove them.
void RemoveLeftovers(const std::string& folder) {
  const std::string prefix = settingsfile::TemporaryPrefix(kRegistryStoreName);
  DIR* dir = ::opendir(folder.c_str());
  // Clean-up is optional: an unreadable folder or a failed unlink does not stop the change.
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.rfind(prefix, 0) == 0) ::unlink((folder + "/" + name).c_str());
  }
  ::closedir(dir);
}

std::string DamagedName(const std::string& storeFile) {
  time_t now = ::time(nullptr);
  struct tm local;
  ::localtime_r(&now, &local);
  char stamp[32];
  ::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = storeFile + ".damaged-" + stamp;
  std::string name = base;
  struct stat info;
  // A taken name gets "-2", then "-3" and so on. lstat also counts a dangling symbolic link as
  // taken.
  for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

std::string TRegistryStore::DefaultFolder() {
  std::string folder = ConfigFolder();
  return folder.empty() ? folder : folder + "/registry";
}

std::string TRegistryStore::FileName() const {
  return FFolder.empty() ? std::string() : FFolder + "/" + kRegistryStoreName;
}

bool TRegistryStore::EnsureFolder() const {
  if (FFolder.empty()) return false;
  // Makes each folder from the top down: "/home/u/registry" gives "/home", "/home/u" and then the
  // whole path, when find returns npos.
  for (size_t slash = 1; slash != std::string::npos;) {
    slash = FFolder.find('/', slash + 1);
    std::string part = FFolder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  // EEXIST is also reported for a plain file of that name, hence this last test.
  return ::stat(FFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Takes no lock itself. No folder or no file means an empty tree; an unreadable or damaged store
// throws, which keeps Change from writing over it.
void TRegistryStore::Load(TRegTree& tree) const {
  tree = TRegTree();
  if (FFolder.empty()) return;
  std::string bytes;
  int error = 0;
  switch (settingsfile::ReadWholeFile(FileName(), bytes, error)) {
    case settingsfile::TReadResult::Missing:
      return;
    case settingsfile::TReadResult::Failed:
      throw ERegistryException(
          Format(u"Cannot read the registry store %s. %s",
                 {UTF8ToString(FileName()), settingsfile::SystemErrorText(error)}));
    case settingsfile::TReadResult::Read:
      break;
  }
  String problem;
  if (!ParseRegistryStore(bytes, tree, problem))
    throw ERegistryStoreDamaged(DamagedMessage(FileName(), problem));
}

// True also when the callback returns false, meaning nothing to write; false means the folder, the
// lock or the replacement failed. Exceptions from Load or the callback pass through, and the
// lock's destructor still runs.
bool TRegistryStore::Change(const std::function<bool(TRegTree& tree)>& change) {
  if (!EnsureFolder()) return false;
  TStoreLock lock;
  if (!lock.Acquire(FFolder + "/" + kLockName)) return false;
  RemoveLeftovers(FFolder);
  TRegTree tree;
  // Loaded only under the lock, or a change by another writer in between would be lost.
  Load(tree);
  if (!change(tree)) return true;
  int error = 0;
  return settingsfile::ReplaceFile(FileName(), FormatRegistryStore(tree), 0600, error,
                                   BeforeReplace);
}

// Returns the new name, or an empty string when nothing was moved.
std::string TRegistryStore::SetAsideDamaged() {
  if (FFolder.empty()) return std::string();
  TStoreLock lock;
  if (!EnsureFolder() || !lock.Acquire(FFolder + "/" + kLockName)) return std::string();
  std::string bytes;
  int error = 0;
  if (settingsfile::ReadWholeFile(FileName(), bytes, error) != settingsfile::TReadResult::Read)
    return std::string();
  TRegTree tree;
  String problem;
  // Parsed again under the lock, because another process may have moved or replaced the damaged
  // store already.
  if (ParseRegistryStore(bytes, tree, problem)) return std::string();
  std::string aside = DamagedName(FileName());
  // Once renamed, the store counts as missing, so the next Load starts from an empty tree.
  if (::rename(FileName().c_str(), aside.c_str()) != 0) return std::string();
  return aside;
}
