// The registry store file: its format, damaged and truncated stores, crash safety, writers in
// several processes and threads, and change notification.
#include "platform/config/Registry_Store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/config/Registry.h"
#include "tests/platform/ui/SettingsTestSupport.h"

namespace {

// Sends the registry to a temporary folder, so that a test can work through TRegistry and look at
// or replace the bytes of the store file directly.
class RegistryStore : public ::testing::Test {
 protected:
  TTempFolder FTemp;
  // Takes its path from FTemp and so comes after it. It is also destroyed first, so the variable
  // stops naming the folder before FTemp goes.
  TEnvGuard FConfig{"XDG_CONFIG_HOME", FTemp.Path()};
  std::string FFolder = FTemp.Path() + "/association-records/registry";
  std::string FStoreFile = FFolder + "/store";

  void WriteStore(const std::string& text) {
    // No registry call may have run yet, so the folder has to be made here.
    std::filesystem::create_directories(FFolder);
    WriteBytes(FStoreFile, text);
  }
  // Lists the temporary files of unfinished writes. The folder must exist, since
  // directory_iterator throws on a missing one.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FFolder)) {
      std::string name = entry.path().filename().string();
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      if (name.rfind("store.tmp.", 0) == 0) names.push_back(name);
    }
    return names;
  }
};

TEST_F(RegistryStore, TheStoreIsPlainDocumentedText) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Zavel", true));
  reg.WriteString(u"Server", u"localhost");
  reg.WriteInteger(u"Count", 3);
  // A dword is written without a sign, so -1 appears as 2^32 - 1 = 4294967295.
  reg.WriteInteger(u"Minus", -1);
  const uint8_t window[] = {0x0A, 0x00, 0xFF};
  reg.WriteBinaryData(u"Window", window, 3);
  reg.WriteString(u"Odd", String(u"a \"b\" \\ c\nd\x01 ") + u"\xD800" + u"Ж𝄞");
  reg.WriteExpandString(u"Path", u"");
  // The leading backslash starts the path at the root. Without it the key would be made below the
  // open key Software\Zavel.
  reg.CreateKey(u"\\Software\\Empty");
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // An empty path opens the root itself, and the value with the empty name written next belongs to
  // that root.
  ASSERT_TRUE(reg.OpenKey(u"", false));
  reg.WriteString(u"", u"root default");
  // Keys come out by name, so Empty precedes Zavel although it was made later, while values keep
  // the order of writing. Software has its own line because it was made on the way to its subkey.
  EXPECT_EQ(ReadBytes(FStoreFile),
            "association-records registry 1\n"
            "key \"HKEY_CURRENT_USER\" \"Software\"\n"
            "key \"HKEY_CURRENT_USER\" \"Software\" \"Empty\"\n"
            "key \"HKEY_CURRENT_USER\" \"Software\" \"Zavel\"\n"
            "value \"Server\" string \"localhost\"\n"
            "value \"Count\" dword 3\n"
            "value \"Minus\" dword 4294967295\n"
            "value \"Window\" binary hex:0A00FF\n"
            "value \"Odd\" string \"a \\\"b\\\" \\\\ c\\nd\\u0001 \\uD800Ж𝄞\"\n"
            "value \"Path\" expand-string \"\"\n"
            "key \"HKEY_LOCAL_MACHINE\"\n"
            "value \"\" string \"root default\"\n"
            "end\n");
  // The store is private to the user.
  EXPECT_EQ(std::filesystem::status(FStoreFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RegistryStore, AHandWrittenStoreIsRead) {
  // Uses the liberties a person may take: CRLF line ends, a comment, an empty line, extra blanks
  // and a key named twice. Short has a single byte under type 1, REG_SZ, whose characters take
  // two, so it cannot be shown as quoted text and must stay hexadecimal.
  WriteStore(
      "association-records registry 1\r\n"
      "# written by hand\r\n"
      "\r\n"
      "key \"HKEY_CURRENT_USER\" \"Software\" \"Тест\"\r\n"
      "value \"Ime\"   string   \"Ана\\tМарија\"\r\n"
      "value \"Big\" type-11 hex:0100000000000000\r\n"
      "value \"Short\" type-1 hex:41\r\n"
      "key \"HKEY_CURRENT_USER\" \"Software\" \"Тест\"\r\n"
      "value \"Second\" dword 0\r\n"
      "end\r\n");
  TRegistry reg;
  // Opened in another case than the store has it, with Cyrillic letters, and without permission to
  // create it.
  ASSERT_TRUE(reg.OpenKey(u"Software\\тест", false));
  EXPECT_EQ(reg.ReadString(u"Ime"), u"Ана\tМарија");
  EXPECT_EQ(reg.GetDataType(u"Big"), rdUnknown);
  // Sixteen hexadecimal digits are 8 bytes; the size is known even though the type is not.
  EXPECT_EQ(reg.GetDataSize(u"Big"), 8);
  // Second stands under the repeated key line, so finding it shows that both blocks were joined in
  // one key.
  EXPECT_EQ(reg.ReadInteger(u"Second"), 0);
  // Odd data is kept as it is when the store is written back.
  reg.WriteInteger(u"Second", 1);
  // One changed value rewrites the whole store in its normal form: the comment, the empty line and
  // the extra blanks are gone, the parent key has its own line and the two blocks are one.
  EXPECT_EQ(ReadBytes(FStoreFile),
            "association-records registry 1\n"
            "key \"HKEY_CURRENT_USER\" \"Software\"\n"
            "key \"HKEY_CURRENT_USER\" \"Software\" \"Тест\"\n"
            "value \"Ime\" string \"Ана\\tМарија\"\n"
            "value \"Big\" type-11 hex:0100000000000000\n"
            "value \"Short\" type-1 hex:41\n"
            "value \"Second\" dword 1\n"
            "end\n");
}

TEST_F(RegistryStore, ADamagedStoreIsReportedAndNeverWrittenOver) {
  // An intact store of four lines from which several cases are cut. Dropping its last 4 bytes
  // removes exactly the end line with its line break; cutting behind "db." stops inside the quoted
  // text.
  const std::string good =
      "association-records registry 1\n"
      "key \"HKEY_CURRENT_USER\" \"Software\" \"Zavel\"\n"
      "value \"Server\" string \"db.example\"\n"
      "end\n";
  struct {
    const char* Name;
    std::string Text;
    const char16_t* Problem;
  } cases[] = {
      {"empty", "", u"line 1: the store is empty"},
      {"cut after a line", good.substr(0, good.size() - 4),
       u"line 3: the end line is missing (the store was cut short)"},
      {"cut inside a line", good.substr(0, good.find("db.") + 3),
       u"line 3: a quoted text that is not closed"},
      {"not a store", "[Settings]\nServer=x\n", u"line 1: this is not a registry store"},
      {"later version", "association-records registry 2\nend\n",
       u"line 1: a format version this program does not know"},
      {"unknown root", "association-records registry 1\nkey \"HKEY_NOWHERE\" \"x\"\nend\n",
       u"line 2: a key that is not under a known root"},
      {"value first", "association-records registry 1\nvalue \"a\" dword 1\nend\n",
       u"line 2: a value before any key"},
      {"bad number",
       "association-records registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" dword 4294967296\nend\n",
       u"line 3: a bad dword number"},
      {"odd hex",
       "association-records registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" binary hex:ABC\nend\n",
       u"line 3: bad hexadecimal data"},
      {"bad escape", "association-records registry 1\nkey \"HKEY_USERS\" \"a\\qb\"\nend\n",
       u"line 2: an unknown escape"},
      {"after the end", good + "key \"HKEY_USERS\" \"x\"\n", u"line 5: text after the end line"},
      {"not UTF-8", "association-records registry 1\nkey \"HKEY_USERS\" \"\xC0\xAF\"\nend\n",
       u"line 2: text that is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteStore(c.Text);
    const String expected = u"The registry store " + UTF8ToString(FStoreFile) + u" is damaged (" +
                            c.Problem + u"); it has been left as it is";
    TRegistry reg;
    // A mere look-up has to report the damage too. Answering that the key is missing would lead a
    // program to start over with its defaults.
    ExpectRaises<ERegistryStoreDamaged>([&] { reg.KeyExists(u"Software"); }, expected);
    EXPECT_THROW(reg.OpenKey(u"Software\\Zavel", true), ERegistryStoreDamaged);
    EXPECT_THROW(reg.CreateKey(u"Software\\New"), ERegistryStoreDamaged);
    EXPECT_THROW(TRegistryIniFile(u"Software\\Zavel").WriteInteger(u"S", u"I", 1),
                 ERegistryStoreDamaged);
    // Checked after the reading and the writing calls alike: none of them may have replaced the
    // store, not even the ones that were asked to create a key.
    EXPECT_EQ(ReadBytes(FStoreFile), c.Text);
  }
}

TEST_F(RegistryStore, ADamagedStoreCanBeSetAsideToStartAgain) {
  // Cut short in the middle of a key name, as an interrupted copy might leave it.
  const std::string damaged = "association-records registry 1\nkey \"HKEY_CURRENT_USER\" \"So";
  WriteStore(damaged);
  TRegistry reg;
  EXPECT_THROW(reg.OpenKey(u"Software", true), ERegistryStoreDamaged);
  String aside = reg.SetAsideDamagedStore();
  // Only the beginning of the new name is fixed; what follows the prefix is left open.
  ASSERT_EQ(aside.rfind(UTF8ToString(FStoreFile) + u".damaged-", 0), 0u) << UTF8Encode(aside);
  EXPECT_EQ(ReadBytes(UTF8Encode(aside)), damaged);  // the user's bytes are all still there
  // With the damaged file moved away there is no store, and creating a key starts a new one.
  ASSERT_TRUE(reg.OpenKey(u"Software\\Zavel", true));
  reg.WriteString(u"Server", u"localhost");
  EXPECT_EQ(reg.ReadString(u"Server"), u"localhost");
  // An empty result means that nothing was moved.
  EXPECT_EQ(reg.SetAsideDamagedStore(), u"");  // an intact store stays where it is
  EXPECT_TRUE(std::filesystem::exists(FStoreFile));
}

TEST_F(RegistryStore, ACrashBeforeTheRenameLeavesTheOldStore) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"Software\\Zavel", true));
    reg.WriteString(u"Server", u"old");
  }
  const std::string before = ReadBytes(FStoreFile);
  // The writer dies after writing and syncing the new store, before renaming it into place.
  pid_t child = StartChild([&] {
    // The child uses the store class directly because the hook that runs just before the rename is
    // set there.
    TRegistryStore store(FFolder);
    // _exit ends the process without running destructors or exit handlers, so nothing gets the
    // chance to tidy up, as in a real crash.
    store.BeforeReplace = [] { ::_exit(42); };
    store.Change([](TRegTree& tree) {
      tree.Create({u"HKEY_CURRENT_USER", u"Software", u"Zavel"})
          ->SetValue(u"Server", REG_SZ, RegistryStringData(u"new"));
      return true;
    });
  });
  // The code 42 comes only from the hook, so it proves the child got as far as the rename and did
  // not fail earlier.
  ASSERT_EQ(WaitChild(child), 42);
  EXPECT_EQ(ReadBytes(FStoreFile), before);
  // The unfinished new store is still there under its temporary name, and the reader below must
  // not be misled by it.
  EXPECT_EQ(Leftovers().size(), 1u);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Zavel", false));
  EXPECT_EQ(reg.ReadString(u"Server"), u"old");
  // The next writer clears the dead one's leftover.
  reg.WriteString(u"Server", u"newer");
  EXPECT_EQ(reg.ReadString(u"Server"), u"newer");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(RegistryStore, WritersInSeveralProcessesLoseNothing) {
  constexpr int kChildren = 3;
  constexpr int kWrites = 15;
  int go[2];
  // Serves as a starting gate: each child blocks in read until the parent puts a byte in for it.
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    children.push_back(StartChild([&, c] {
      ::close(go[1]);
      char start;
      // Different exit codes tell a failed start (3) from a key that could not be opened (4); the
      // parent expects 0.
      if (::read(go[0], &start, 1) != 1) ::_exit(3);
      TRegistry reg;
      for (int n = 0; n < kWrites; ++n) {
        // The path starts at the root because from the second round on Shared is already open, and
        // a relative path would lead to a Software key below it.
        if (!reg.OpenKey(u"\\Software\\Shared", true)) ::_exit(4);
        // Names and numbers are unique to child and round: child 2 in round 7 writes 207 under
        // P2_7. No two writers touch the same value, so a missing one was lost and not overwritten
        // on purpose.
        reg.WriteInteger(Format(u"P%d_%d", {c, n}), c * 100 + n);
        reg.CreateKey(Format(u"Child%d\\Key%d", {c, n}));
      }
    }));
  }
  ::close(go[0]);
  // Only the first 3 of the 4 characters are sent, one for each child.
  ASSERT_EQ(::write(go[1], "gogo", kChildren), kChildren);  // all start at once
  ::close(go[1]);
  for (pid_t child : children) EXPECT_EQ(WaitChild(child), 0);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Shared", false));
  TStringList names;
  reg.GetValueNames(&names);
  // All 3 * 15 = 45 values must be there. If two writers changed the same old copy of the store,
  // the later one would wipe out the other's value and the count would fall short.
  EXPECT_EQ(names.Count(), kChildren * kWrites);
  for (int c = 0; c < kChildren; ++c) {
    for (int n = 0; n < kWrites; ++n) {
      EXPECT_EQ(reg.ReadInteger(Format(u"P%d_%d", {c, n})), c * 100 + n);
      EXPECT_TRUE(reg.KeyExists(Format(u"Child%d\\Key%d", {c, n})));
    }
  }
}

TEST_F(RegistryStore, WritersInSeveralThreadsLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread has its own object and its own section, T0 to T3, but all share one store file.
    // A lock owned by the process, such as an fcntl lock, would not keep them apart.
    threads.emplace_back([t] {
      TRegistryIniFile ini(u"Software\\Threads");
      for (int n = 0; n < kWrites; ++n) ini.WriteInteger(u"T" + IntToStr(t), IntToStr(n), n);
    });
  }
  // All threads must have ended before the values are checked.
  for (std::thread& thread : threads) thread.join();
  // A new object does the checking, with -1 as the default because the threads write only 0 to 9.
  TRegistryIniFile ini(u"Software\\Threads");
  for (int t = 0; t < kThreads; ++t)
    for (int n = 0; n < kWrites; ++n)
      EXPECT_EQ(ini.ReadInteger(u"T" + IntToStr(t), IntToStr(n), -1), n);
}

// Another process may leave keys in any order and name a key or a value again, in another case:
// the tree keeps each key's and value's first spelling and place, the last data of a value, and
// subkeys in order of their names.
TEST(RegistryStoreText, KeysAndValuesNamedAgainOrOutOfOrderReadAsOneTree) {
  // The value Name shows the rule: it arrives as a string, then as NAME with two bytes, then as
  // name with dword 3 in a later block. It must end as Name, still in first place, with dword 3.
  // The parent key named after its child, as deep, must not become a second key.
  const std::string text =
      "association-records registry 1\n"
      "key \"HKEY_LOCAL_MACHINE\" \"Zeta\" \"Deep\" \"Er\"\n"
      "value \"Z\" dword 1\n"
      "key \"HKEY_CURRENT_USER\" \"Software\" \"Бета\"\n"
      "value \"Name\" string \"first\"\n"
      "value \"Other\" dword 7\n"
      "value \"NAME\" binary hex:0A0B\n"
      "key \"HKEY_CURRENT_USER\" \"software\" \"Alpha\"\n"
      "value \"a\" dword 2\n"
      "key \"HKEY_CURRENT_USER\" \"SOFTWARE\" \"БЕТА\"\n"
      "value \"name\" dword 3\n"
      "value \"Last\" string \"x\"\n"
      "key \"HKEY_CLASSES_ROOT\"\n"
      "value \"R\" dword 5\n"
      "key \"HKEY_LOCAL_MACHINE\" \"Zeta\" \"deep\"\n"
      "key \"HKEY_LOCAL_MACHINE\" \"Beta\"\n"
      "end\n";
  TRegTree tree;
  String problem;
  ASSERT_TRUE(ParseRegistryStore(text, tree, problem)) << UTF8Encode(problem);
  // Keys named only on the way to a deeper one, such as Zeta, get lines of their own, and Alpha
  // comes before Бета although it was read after it.
  EXPECT_EQ(FormatRegistryStore(tree),
            "association-records registry 1\n"
            "key \"HKEY_CLASSES_ROOT\"\n"
            "value \"R\" dword 5\n"
            "key \"HKEY_CURRENT_USER\" \"Software\"\n"
            "key \"HKEY_CURRENT_USER\" \"Software\" \"Alpha\"\n"
            "value \"a\" dword 2\n"
            "key \"HKEY_CURRENT_USER\" \"Software\" \"Бета\"\n"
            "value \"Name\" dword 3\n"
            "value \"Other\" dword 7\n"
            "value \"Last\" string \"x\"\n"
            "key \"HKEY_LOCAL_MACHINE\" \"Beta\"\n"
            "key \"HKEY_LOCAL_MACHINE\" \"Zeta\"\n"
            "key \"HKEY_LOCAL_MACHINE\" \"Zeta\" \"Deep\"\n"
            "key \"HKEY_LOCAL_MACHINE\" \"Zeta\" \"Deep\" \"Er\"\n"
            "value \"Z\" dword 1\n"
            "end\n");
  // The tree's own look-ups find what was read, whatever the case asked for.
  const TRegKeyNode* beta = tree.Find({u"HKEY_CURRENT_USER", u"software", u"бета"});
  ASSERT_NE(beta, nullptr);
  ASSERT_NE(beta->FindValue(u"NAME"), nullptr);
  EXPECT_EQ(beta->FindValue(u"NAME")->Type, REG_DWORD);
  ASSERT_NE(tree.Find({u"HKEY_LOCAL_MACHINE", u"ZETA", u"DEEP", u"er"}), nullptr);
}

TEST_F(RegistryStore, MangledStoresNeverCrashAndWhatParsesWritesBackTheSame) {
  // Has every kind of line the edits should hit: a comment, a root without subkeys, an unnamed
  // value, escapes and each form of data.
  const std::string sample =
      "association-records registry 1\n"
      "# a comment\n"
      "key \"HKEY_CURRENT_USER\" \"Software\" \"Завел\"\n"
      "value \"Име\" string \"Ана \\\"А\\\" \\\\ \\u0001\\uD800\"\n"
      "value \"N\" dword 4294967295\n"
      "value \"B\" binary hex:00FF10\n"
      "value \"Q\" type-11 hex:0102030405060708\n"
      "key \"HKEY_LOCAL_MACHINE\"\n"
      "value \"\" expand-string \"%HOME%\"\n"
      "end\n";
  TRegTree tree;
  String problem;
  // The unedited sample must parse, or the rounds below would only ever test refusals.
  ASSERT_TRUE(ParseRegistryStore(sample, tree, problem)) << UTF8Encode(problem);
  // A fixed seed, so that a failing round comes back on the next run.
  std::mt19937 random(20240229);
  // Bytes that the format itself uses, plus the two bytes of Ж. Either of those alone breaks the
  // UTF-8.
  const std::string alphabet = "\"\\ \nkeyvalhx:0123456789ABCDEFu-end#\xD0\x96";
  for (int round = 0; round < 3000; ++round) {
    std::string text = sample;
    // One to three edits. The loop stops once the text is empty, since the remainder by a size of
    // 0 is undefined.
    for (int edit = 1 + static_cast<int>(random() % 3); edit > 0 && !text.empty(); --edit) {
      size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          // The count may reach beyond the end; erase then removes only what is left.
          text.erase(at, 1 + random() % 8);
          break;
        case 2:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
        default:
          // Cuts the text at a random place, which may leave nothing at all.
          text.resize(at);
          break;
      }
    }
    if (!ParseRegistryStore(text, tree, problem)) {
      // Even a refusal has a rule to keep: the message begins with the line where the trouble is.
      EXPECT_EQ(problem.rfind(u"line ", 0), 0u) << UTF8Encode(problem);
      continue;
    }
    const std::string written = FormatRegistryStore(tree);
    TRegTree again;
    ASSERT_TRUE(ParseRegistryStore(written, again, problem)) << written;
    // The written form is compared and not the edited text, because comments and spacing are not
    // kept. Once in normal form, a further round must change nothing.
    EXPECT_EQ(FormatRegistryStore(again), written);
  }
}

// ---- change notification ----

class RegistryNotification : public RegistryStore {
 protected:
  // Makes the keys before any watch exists, so that this work cannot set off an event. Watched
  // comes into being as the parent of Sub, and the leading backslash keeps Other from landing
  // below Sub.
  void SetUp() override {
    TRegistry setup;
    ASSERT_TRUE(setup.OpenKey(u"Software\\Watched\\Sub", true));
    ASSERT_TRUE(setup.OpenKey(u"\\Software\\Other", true));
    ASSERT_TRUE(FWatcher.OpenKeyReadOnly(u"Software\\Watched"));
  }
  // Uses a new TRegistry each time, so the watching object never sees a change it made itself.
  static void Write(const String& key, const String& name, const String& value) {
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey(key, true));
    writer.WriteString(name, value);
  }

  // The event outlives the watching key, as a watch's event must.
  TEvent FChanged{true, false};
  // Declared after FChanged and so destroyed before it. That order is needed because closing a
  // watched key still sets the event.
  TRegistry FWatcher;
};

TEST_F(RegistryNotification, AWriteByAnotherObjectSetsTheEvent) {
  // The last argument asks for an asynchronous watch: the call returns at once and the event
  // reports the change. It must come before the write.
  ASSERT_EQ(FWatcher.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, &FChanged, true),
            ERROR_SUCCESS);
  Write(u"Software\\Watched", u"Theme", u"2");
  // The 10 seconds are only an upper limit for a slow machine; the wait ends as soon as the event
  // is set.
  EXPECT_EQ(FChanged.WaitFor(10000), wrSignaled);
}

TEST_F(RegistryNotification, NoChangeUnderTheKeyTimesOut) {
  // Stores the value before the watch begins, so that writing it again below is no change at all.
  Write(u"Software\\Watched\\Sub", u"Same", u"v");
  ASSERT_EQ(FWatcher.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                          &FChanged, true),
            ERROR_SUCCESS);
  Write(u"Software\\Other", u"Theme", u"2");        // another key entirely
  Write(u"Software\\Watched\\Sub", u"Same", u"v");  // the same value again changes nothing
  // This wait has to run its full 300 ms, since only the time passing shows that no event came.
  EXPECT_EQ(FChanged.WaitFor(300), wrTimeout);
  // The watch from above is still in force, because nothing has set it off so far.
  Write(u"Software\\Watched\\Sub", u"Deep", u"1");  // the subtree is watched
  EXPECT_EQ(FChanged.WaitFor(10000), wrSignaled);
}

TEST_F(RegistryNotification, FiltersAndTheSubtreeFlagChooseWhatCounts) {
  ASSERT_EQ(FWatcher.NotifyChangeKeyValue(false, REG_NOTIFY_CHANGE_LAST_SET, &FChanged, true),
            ERROR_SUCCESS);
  Write(u"Software\\Watched\\Sub", u"Deep", u"1");      // below the key: not watched
  TRegistry().CreateKey(u"Software\\Watched\\NewKey");  // a name change: not asked for
  EXPECT_EQ(FChanged.WaitFor(300), wrTimeout);

  TEvent names(true, false);
  // A second watch on the same key with another filter and its own event; the first one stays
  // active.
  ASSERT_EQ(FWatcher.NotifyChangeKeyValue(false, REG_NOTIFY_CHANGE_NAME, &names, true),
            ERROR_SUCCESS);
  TRegistry().DeleteKey(u"Software\\Watched\\NewKey");
  EXPECT_EQ(names.WaitFor(10000), wrSignaled);
  // Waits 0 ms and so just asks for the state: removing a subkey must not have set off the watch
  // for values.
  EXPECT_EQ(FChanged.WaitFor(0), wrTimeout);
  FWatcher.CloseKey();  // the watches end before the local event goes
}

TEST_F(RegistryNotification, AWriteByAnotherProcessSetsTheEvent) {
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // The child is made before the watch's thread exists, and writes once told to.
  pid_t child = StartChild([&] {
    char start;
    if (::read(go[0], &start, 1) != 1) ::_exit(3);
    TRegistry writer;
    // The key was made in SetUp, so it is opened without creating it; otherwise the child could
    // cause a second change.
    if (!writer.OpenKey(u"Software\\Watched\\Sub", false)) ::_exit(4);
    writer.WriteInteger(u"FromChild", 1);
  });
  ::close(go[0]);
  ASSERT_EQ(FWatcher.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, &FChanged, true),
            ERROR_SUCCESS);
  // Sent only after the watch is in place, so the child's write cannot come too early to be
  // noticed.
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::close(go[1]);
  // A zero exit code shows that the child really opened the key, so a missing event would be the
  // watch's failure.
  EXPECT_EQ(WaitChild(child), 0);
  EXPECT_EQ(FChanged.WaitFor(10000), wrSignaled);
}

TEST_F(RegistryNotification, WaitForChangeAnswersSignaledOrTimeout) {
  EXPECT_EQ(FWatcher.WaitForChange(200), wrTimeout);
  // A writer that keeps writing until the wait has seen a change.
  std::atomic<bool> stop{false};
  // WaitForChange begins to watch only when it is called, so a single write could come before it
  // and be missed. Writing every 5 ms makes sure that one falls within the wait.
  std::thread writer([&] {
    TRegistry reg;
    if (!reg.OpenKey(u"Software\\Watched", false)) return;
    for (int n = 0; !stop; ++n) {
      // The number grows each time because writing the same value again does not count as a
      // change.
      reg.WriteInteger(u"Tick", n);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(FWatcher.WaitForChange(10000), wrSignaled);
  // The synchronous request returns once a change has happened.
  EXPECT_EQ(FWatcher.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, nullptr, false),
            ERROR_SUCCESS);
  // Must stay behind the synchronous request, which has no time limit and needs a further write in
  // order to return.
  stop = true;
  // The thread uses the local stop flag, and destroying a std::thread that was not joined ends the
  // program.
  writer.join();
}

TEST_F(RegistryNotification, DeletingOrClosingTheKeySetsTheEvent) {
  ASSERT_EQ(FWatcher.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, &FChanged, true),
            ERROR_SUCCESS);
  // Deleting the watched key sets the event although the filter asks only for changed values.
  TRegistry().DeleteKey(u"Software\\Watched");
  EXPECT_EQ(FChanged.WaitFor(10000), wrSignaled);
  // A watched key that is gone cannot be watched again.
  EXPECT_EQ(FWatcher.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, &FChanged, true),
            ERROR_KEY_DELETED);

  TRegistry other;
  ASSERT_TRUE(other.OpenKey(u"Software\\Other", false));
  TEvent closed(true, false);
  ASSERT_EQ(other.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, &closed, true),
            ERROR_SUCCESS);
  other.CloseKey();
  // A wait of 0 ms is enough: the event is already set when CloseKey returns.
  EXPECT_EQ(closed.WaitFor(0), wrSignaled);
}

TEST_F(RegistryNotification, BadRequestsAreRefused) {
  // No key was opened, so there is nothing to watch.
  TRegistry closed;
  EXPECT_EQ(closed.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, &FChanged, true),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(FWatcher.NotifyChangeKeyValue(true, 0, &FChanged, true), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FWatcher.NotifyChangeKeyValue(true, 0x100, &FChanged, true), ERROR_INVALID_PARAMETER);
  // An asynchronous request without an event could never report anything. The synchronous form, in
  // contrast, is called with a null event.
  EXPECT_EQ(FWatcher.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, nullptr, true),
            ERROR_INVALID_PARAMETER);
  // Write access is enough to open the key but not to watch it.
  TRegistry writeOnly(KEY_WRITE);
  ASSERT_TRUE(writeOnly.OpenKey(u"Software\\Watched", false));
  EXPECT_EQ(writeOnly.NotifyChangeKeyValue(true, REG_NOTIFY_CHANGE_LAST_SET, &FChanged, true),
            ERROR_ACCESS_DENIED);
  // The refusal comes back as wrError and not as wrTimeout, even with a limit of 0, so a caller
  // can tell it from a quiet key.
  EXPECT_EQ(writeOnly.WaitForChange(0), wrError);
}

}  // namespace
