/*
 * Builds the database login in layers, the later replacing the earlier: the compiled login, then
 * the settings file, then the environment variables. ReadDatabaseLogin takes the environment
 * through a function and collects warnings instead of printing them; ApplyDatabaseLogin supplies
 * the process's own environment, prints the warnings and sets the result on the connection. A
 * settings file that cannot be used leaves the login as it was.
 */
#include "app/DatabaseLogin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/rtl/UnicodeText.h"

namespace {

// Carriage returns count as blanks, so a file with Windows line ends gives the same values; a text
// of blanks only gives an empty one.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// The whole file, read from the descriptor it was checked on; false when it cannot be read.
bool ReadAll(int fd, std::string& text) {
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  // read gives 0 at the end of the file and -1 on an error, so a text cut short by an error is not
  // accepted.
  return got == 0;
}

// Applies the settings file's lines to the login.
void ApplyFile(const std::string& path, TDatabaseLogin& login, std::vector<std::string>& warnings) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) warnings.push_back(path + " cannot be read; it is not used");
    return;
  }
  struct stat status {};
  std::string text;
  const bool read = fstat(fd, &status) == 0 && ReadAll(fd, text);
  close(fd);
  if (!read) {
    warnings.push_back(path + " cannot be read; it is not used");
    return;
  }
  // Tested before any line is parsed: mode 0640 leaves 040 under the mask and is refused, 0600
  // leaves 0.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    warnings.push_back(path + " holds a password that others may read (chmod 600 " + path +
                       "); it is not used");
    return;
  }
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string content = Trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    const size_t equals = content.find('=');
    // Without an equals sign the key is the whole line, so both branches test for npos before they
    // take a value. The first sign splits: "password = a=b" gives a=b.
    const std::string key = Trimmed(content.substr(0, equals));
    if (equals != std::string::npos && key == "user") {
      login.User = UTF8ToString(Trimmed(content.substr(equals + 1)));
    } else if (equals != std::string::npos && key == "password") {
      login.Password = UTF8ToString(Trimmed(content.substr(equals + 1)));
    } else {
      // Gives the line's number and not its text, which may hold a mistyped password entry.
      warnings.push_back(path + ", line " + std::to_string(number) +
                         ": not \"user = ...\" or \"password = ...\"; it is ignored");
    }
  }
}

}  // namespace

std::string DatabaseLoginFilePath(const TEnvironmentReader& environment) {
  const char* dataHome = environment("XDG_DATA_HOME");
  if (Set(dataHome)) return std::string(dataHome) + "/assoc-records/db-login";
  const char* home = environment("HOME");
  if (Set(home)) return std::string(home) + "/.local/share/assoc-records/db-login";
  return {};
}

TDatabaseLogin ReadDatabaseLogin(const TEnvironmentReader& environment,
                                 std::vector<std::string>& warnings) {
  TDatabaseLogin login = CompiledDatabaseLogin;
  const std::string path = DatabaseLoginFilePath(environment);
  if (!path.empty()) ApplyFile(path, login, warnings);
  // Taken as it stands, blanks included, unlike a value from the file.
  if (const char* user = environment("ASSOC_DB_USER"); Set(user)) login.User = UTF8ToString(user);
  if (const char* password = environment("ASSOC_DB_PASSWORD"); Set(password))
    login.Password = UTF8ToString(password);
  return login;
}

void ApplyDatabaseLogin(TMyConnection* connection) {
  std::vector<std::string> warnings;
  const TDatabaseLogin login =
      ReadDatabaseLogin([](const char* name) { return std::getenv(name); }, warnings);
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "assoc-records: %s\n", warning.c_str());
  connection->SetUsername(login.User);
  connection->SetPassword(login.Password);
}
