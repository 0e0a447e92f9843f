// Who the program logs in as: the compiled login, a settings file in the data folder and the
// environment, each overriding only what it names; a settings file that others may read, or one
// with a line that is no setting, is reported and not trusted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "app/DatabaseLogin.h"
#include "platform/rtl/UnicodeText.h"

namespace {

namespace fs = std::filesystem;

class DatabaseLogin : public ::testing::Test {
 protected:
  DatabaseLogin() {
    char pattern[] = "/tmp/assoc-login-XXXXXX";
    Home = mkdtemp(pattern);
  }
  ~DatabaseLogin() override { fs::remove_all(Home); }

  // Writes the settings file under the data home with this mode.
  void WriteSettings(const std::string& dataHome, const std::string& text, mode_t mode) {
    fs::create_directories(dataHome + "/assoc-records");
    const std::string path = dataHome + "/assoc-records/db-login";
    std::ofstream(path) << text;
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  // The login read with exactly these variables set.
  TDatabaseLogin Read(const std::map<std::string, std::string>& variables) {
    Warnings.clear();
    return ReadDatabaseLogin(
        [&variables](const char* name) -> const char* {
          const auto found = variables.find(name);
          return found == variables.end() ? nullptr : found->second.c_str();
        },
        Warnings);
  }

  std::string Home;
  std::vector<std::string> Warnings;
};

TEST_F(DatabaseLogin, TheFileAndTheEnvironmentOverrideTheCompiledLoginEachOnlyWhatTheyName) {
  struct Case {
    const char* Name;
    std::optional<std::string> Settings;  // the file's text (mode 0600), when there is one
    std::map<std::string, std::string> Environment;  // besides HOME
    const char16_t* User;
    const char16_t* Password;
  };
  const Case cases[] = {
      {"nothing", std::nullopt, {}, u"zavel_vorndemo", u"pelkanvir"},
      {"the environment", std::nullopt,
       {{"ASSOC_DB_USER", "shared"}, {"ASSOC_DB_PASSWORD", "Лозинка 1'\\"}}, u"shared",
       u"Лозинка 1'\\"},
      {"the password of the environment", std::nullopt, {{"ASSOC_DB_PASSWORD", "s3cret"}},
       u"zavel_vorndemo", u"s3cret"},
      {"empty variables", std::nullopt, {{"ASSOC_DB_USER", ""}, {"ASSOC_DB_PASSWORD", ""}},
       u"zavel_vorndemo", u"pelkanvir"},
      {"the file", "user = shared\npassword = from file\n", {}, u"shared", u"from file"},
      {"comments, blanks and line ends of other systems",
       "# the shared server\r\n\r\n  password=p#1 \r\n", {}, u"zavel_vorndemo", u"p#1"},
      {"the file, then the environment", "user=shared\npassword=from file\n",
       {{"ASSOC_DB_PASSWORD", "from environment"}}, u"shared", u"from environment"},
      {"the last line of a name", "user=first\nuser=second\n", {}, u"second", u"pelkanvir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Home + "/.local");
    if (c.Settings) WriteSettings(Home + "/.local/share", *c.Settings, 0600);
    std::map<std::string, std::string> variables = c.Environment;
    variables["HOME"] = Home;
    const TDatabaseLogin login = Read(variables);
    EXPECT_EQ(UTF8Encode(login.User), UTF8Encode(c.User));
    EXPECT_EQ(UTF8Encode(login.Password), UTF8Encode(c.Password));
    EXPECT_TRUE(Warnings.empty()) << Warnings.front();
  }
}

TEST_F(DatabaseLogin, TheFileIsLookedForUnderTheDataHomeThenTheHomeFolder) {
  EXPECT_EQ(DatabaseLoginFilePath([](const char*) { return nullptr; }), "");
  const std::map<std::string, std::string> both{{"HOME", "/home/a"}, {"XDG_DATA_HOME", "/d"}};
  auto reader = [](const std::map<std::string, std::string>& variables) {
    return [variables](const char* name) -> const char* {
      const auto found = variables.find(name);
      return found == variables.end() ? nullptr : found->second.c_str();
    };
  };
  EXPECT_EQ(DatabaseLoginFilePath(reader(both)), "/d/assoc-records/db-login");
  EXPECT_EQ(DatabaseLoginFilePath(reader({{"HOME", "/home/a"}, {"XDG_DATA_HOME", ""}})),
            "/home/a/.local/share/assoc-records/db-login");

  // Under the data home, the file of the home folder is not read.
  WriteSettings(Home + "/data", "user=from data home\n", 0600);
  WriteSettings(Home + "/.local/share", "user=from home\n", 0600);
  EXPECT_EQ(Read({{"HOME", Home}, {"XDG_DATA_HOME", Home + "/data"}}).User, u"from data home");
}

TEST_F(DatabaseLogin, AFileOthersMayReadIsNotUsedAndALineThatIsNoSettingIsReported) {
  const std::string file = Home + "/.local/share/assoc-records/db-login";
  for (mode_t mode : {0644, 0640, 0602}) {
    WriteSettings(Home + "/.local/share", "user=shared\npassword=open\n", mode);
    const TDatabaseLogin login = Read({{"HOME", Home}});
    EXPECT_EQ(login.User, u"zavel_vorndemo") << std::oct << mode;
    EXPECT_EQ(login.Password, u"pelkanvir") << std::oct << mode;
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_NE(Warnings[0].find("chmod 600 " + file), std::string::npos) << Warnings[0];
  }
  // The environment still counts when the file does not.
  EXPECT_EQ(Read({{"HOME", Home}, {"ASSOC_DB_USER", "shared"}}).User, u"shared");

  WriteSettings(Home + "/.local/share", "user=shared\npasword=typo\n", 0600);
  const TDatabaseLogin login = Read({{"HOME", Home}});
  EXPECT_EQ(login.User, u"shared");
  EXPECT_EQ(login.Password, u"pelkanvir");
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_NE(Warnings[0].find(file + ", line 2"), std::string::npos) << Warnings[0];
}

}  // namespace
