/*
 * Checks the registry classes against a store kept in a file, by writing through one object and
 * reading back through the same or a later one. TRegistry works on one open key at a time: OpenKey
 * selects it, and values, relative paths and deletions are then resolved against it. TRegIniFile
 * and TRegistryIniFile sit on top and treat a section as a subkey of the key named at
 * construction. They differ in storage, the first keeping integers as text and the second as
 * integer values. The store's path comes from the environment, which is why the fixture and the
 * folder test set variables before they build any registry object.
 */
#include "platform/config/Registry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "tests/platform/ui/SettingsTestSupport.h"

namespace {

// Copies the list so that one EXPECT_EQ checks its count, order and spelling together; an empty
// list gives an empty vector.
std::vector<String> ListItems(TStrings& list) {
  std::vector<String> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
  return items;
}

// Every test has a registry of its own in a temporary configuration folder.
class Registry : public ::testing::Test {
 protected:
  // Must stay declared before FConfig: members are initialised in declaration order, and FConfig's
  // initialiser calls FTemp.Path(). Destruction runs the other way, so the guard goes before the
  // folder does.
  TTempFolder FTemp;
  TEnvGuard FConfig{"XDG_CONFIG_HOME", FTemp.Path()};
};

TEST_F(Registry, ValuesWrittenByOneObjectAreReadByAnother) {
  // The quarter second gives the value a fractional part that a store rounding to whole seconds
  // would lose; the read below is compared for exact equality.
  const TDateTime moment = EncodeDate(2024, 3, 8) + EncodeTime(9, 30, 15, 250);
  // Holds a zero in front and bytes above 0x7F, so code that stopped at a terminator or altered
  // high bytes would fail the memcmp.
  const uint8_t blob[] = {0, 1, 0xFE, 0xFF, 0x7F};
  {
    // The writer lives only in this inner scope, so the reader below is built after it has been
    // destroyed and cannot lean on its open key.
    TRegistry writer;
    ASSERT_TRUE(writer.OpenKey(u"Software\\Завел\\Поставки", true));
    writer.WriteString(u"Корисник", u"Марија Петровска");
    writer.WriteExpandString(u"Path", u"%HOME%/records");
    writer.WriteInteger(u"Count", -7);
    writer.WriteBool(u"Remember", true);
    writer.WriteFloat(u"Ratio", 0.1);
    writer.WriteDateTime(u"Last", moment);
    writer.WriteBinaryData(u"Blob", blob, sizeof blob);
    writer.WriteString(u"Empty", u"");
  }
  TRegistry reader;
  EXPECT_TRUE(reader.KeyExists(u"Software\\Завел\\Поставки"));
  ASSERT_TRUE(reader.OpenKey(u"Software\\Завел\\Поставки", false));
  EXPECT_EQ(reader.ReadString(u"Корисник"), u"Марија Петровска");
  // An expandable string comes back as written: %HOME% is not replaced on reading.
  EXPECT_EQ(reader.ReadString(u"Path"), u"%HOME%/records");
  EXPECT_EQ(reader.ReadInteger(u"Count"), -7);
  EXPECT_TRUE(reader.ReadBool(u"Remember"));
  EXPECT_EQ(reader.ReadFloat(u"Ratio"), 0.1);
  EXPECT_EQ(reader.ReadDateTime(u"Last"), moment);
  uint8_t buffer[16] = {};
  // The result is the number of bytes stored, 5, and not the 16 the buffer could take.
  EXPECT_EQ(reader.ReadBinaryData(u"Blob", buffer, sizeof buffer), 5);
  EXPECT_EQ(std::memcmp(buffer, blob, sizeof blob), 0);
  EXPECT_EQ(reader.ReadString(u"Empty"), u"");

  struct {
    const char16_t* Name;
    TRegDataType Type;
    // Size in bytes as stored. Strings count two bytes per UTF-16 unit plus the terminating zero:
    // the 16 characters of the name give (16 + 1) * 2 = 34, the 14 of the path give 30, and an
    // empty string still takes 2. A missing value reports -1, which keeps it apart from an empty
    // one.
    int32_t Size;
  } info[] = {{u"Корисник", rdString, 34}, {u"Path", rdExpandString, 30}, {u"Count", rdInteger, 4},
              {u"Ratio", rdBinary, 8},     {u"Blob", rdBinary, 5},        {u"Empty", rdString, 2},
              {u"Missing", rdUnknown, -1}};
  for (const auto& c : info) {
    EXPECT_EQ(reader.GetDataType(c.Name), c.Type) << UTF8Encode(c.Name);
    EXPECT_EQ(reader.GetDataSize(c.Name), c.Size) << UTF8Encode(c.Name);
  }
  TStringList names;
  reader.GetValueNames(&names);
  // Names are listed in the order they were first written, not sorted.
  EXPECT_EQ(ListItems(names), (std::vector<String>{u"Корисник", u"Path", u"Count", u"Remember",
                                               u"Ratio", u"Last", u"Blob", u"Empty"}));
}

// The names mix Latin and Cyrillic letters, so folding the case of ASCII alone would not pass.
TEST_F(Registry, KeyAndValueNamesMatchWhateverTheirCase) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Завел", true));
  reg.WriteString(u"Сервер", u"localhost");
  // The leading backslash is needed because Software\Завел is open; without it the path would be
  // looked up below that key.
  EXPECT_TRUE(reg.KeyExists(u"\\SOFTWARE\\завел"));
  EXPECT_EQ(reg.ReadString(u"СЕРВЕР"), u"localhost");
  reg.WriteString(u"сервер", u"db.example");  // changes the value; its first spelling stays
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(ListItems(names), (std::vector<String>{u"Сервер"}));
  EXPECT_EQ(reg.ReadString(u"Сервер"), u"db.example");
  ASSERT_TRUE(reg.OpenKey(u"\\software", false));
  // The list still holds a name from the earlier call, and the check below expects one item, so
  // GetKeyNames has to replace the contents rather than append.
  reg.GetKeyNames(&names);
  EXPECT_EQ(ListItems(names), (std::vector<String>{u"Завел"}));
}

// Follows one object through a series of opens, where the meaning of a path depends on the key
// left open by the step before. Reordering the steps changes what the later paths refer to.
TEST_F(Registry, RelativeAndAbsolutePaths) {
  TRegistry reg;
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  ASSERT_TRUE(reg.OpenKey(u"Software\\App", true));
  EXPECT_NE(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.CurrentPath(), u"Software\\App");
  // The trailing backslash is accepted and does not show in CurrentPath.
  ASSERT_TRUE(reg.OpenKey(u"Grid\\Columns\\", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), u"Software\\App\\Grid\\Columns");
  ASSERT_TRUE(reg.OpenKey(u"", false));  // the open key itself
  EXPECT_EQ(reg.CurrentPath(), u"Software\\App\\Grid\\Columns");
  ASSERT_TRUE(reg.OpenKey(u"\\Software", false));  // from the root
  EXPECT_EQ(reg.CurrentPath(), u"Software");
  EXPECT_TRUE(reg.KeyExists(u"App\\Grid"));
  EXPECT_TRUE(reg.KeyExists(u"\\Software\\App\\Grid"));
  EXPECT_FALSE(reg.KeyExists(u"Software\\App"));  // relative: Software\Software\App
  EXPECT_TRUE(reg.HasSubKeys());

  EXPECT_FALSE(reg.OpenKey(u"Nowhere", false));
  EXPECT_EQ(reg.CurrentPath(), u"Software");   // a failed open keeps the open key
  // Creation is allowed in this call and the next, so the refusal comes from the name itself and
  // not from a key that is absent.
  EXPECT_FALSE(reg.OpenKey(u"a\\\\b", true));  // an empty name
  // A single name of 256 characters is over the permitted length.
  EXPECT_FALSE(reg.OpenKey(String(256, u'x'), true));
  // The whole path has to exist: Columns is there, but Width below it is not.
  EXPECT_FALSE(reg.KeyExists(u"\\Software\\App\\Grid\\Columns\\Width"));

  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.CurrentPath(), u"");
  EXPECT_TRUE(reg.KeyExists(u"Software\\App"));  // relative to the root again
}

TEST_F(Registry, RootsAreSeparateTrees) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(u"Software\\Shared", true));
  reg.WriteInteger(u"Machine", 1);
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_EQ(reg.CurrentKey(), nullptr);  // changing the root closes the key
  // The same path was created under HKEY_LOCAL_MACHINE just above, so finding it here would mean
  // that the roots share a tree.
  EXPECT_FALSE(reg.KeyExists(u"Software\\Shared"));
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.KeyExists(u"Software\\Shared"));
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\Shared"));
  EXPECT_EQ(reg.ReadInteger(u"Machine"), 1);
  // A handle that is none of the roots used above. Setting it raises nothing; the failure shows at
  // OpenKey, even with creation allowed.
  reg.SetRootKey(reinterpret_cast<HKEY>(static_cast<intptr_t>(12345)));
  EXPECT_FALSE(reg.OpenKey(u"Software", true));
  // No Office colour scheme is installed on this platform.
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.KeyExists(u"Software\\Microsoft\\Office\\12.0\\Common"));
}

// Which message appears depends on where the read stops. Data that is missing or does not fit the
// four bytes of an integer gives "Failed to get data", while data that was fetched but has the
// wrong type or size gives "Invalid data type". "1" takes (1 + 1) * 2 = 4 bytes, fits, and fails
// on its type; "a longer text" takes (13 + 1) * 2 = 28 and fails earlier.
TEST_F(Registry, ReadErrorsCarryTheSystemMessages) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Types", true));
  reg.WriteString(u"Text", u"1");  // four bytes with its terminating zero
  reg.WriteString(u"Long", u"a longer text");
  reg.WriteInteger(u"Number", 5);
  const uint8_t four[4] = {1, 2, 3, 4};
  // Four bytes of binary serve three cases: the wrong type for a bool, the wrong size for a float,
  // which is kept in eight bytes, and one byte too many for a buffer limited to 3.
  reg.WriteBinaryData(u"Four", four, 4);
  uint8_t buffer[8];
  struct {
    const char* Name;
    // The lambdas capture reg and buffer by reference and run only in the loop below, so the key
    // has to stay open until then.
    std::function<void()> Call;
    const char16_t* Message;
  } cases[] = {
      {"integer missing", [&] { reg.ReadInteger(u"Nope"); }, u"Failed to get data for 'Nope'"},
      {"integer from a short string", [&] { reg.ReadInteger(u"Text"); },
       u"Invalid data type for 'Text'"},
      {"integer from a long string", [&] { reg.ReadInteger(u"Long"); },
       u"Failed to get data for 'Long'"},
      {"bool from binary", [&] { reg.ReadBool(u"Four"); }, u"Invalid data type for 'Four'"},
      {"string from an integer", [&] { reg.ReadString(u"Number"); },
       u"Invalid data type for 'Number'"},
      {"float missing", [&] { reg.ReadFloat(u"Nope"); }, u"Failed to get data for 'Nope'"},
      {"float from four bytes", [&] { reg.ReadFloat(u"Four"); }, u"Invalid data type for 'Four'"},
      {"date from an integer", [&] { reg.ReadDateTime(u"Number"); },
       u"Invalid data type for 'Number'"},
      {"binary from a string", [&] { reg.ReadBinaryData(u"Text", buffer, sizeof buffer); },
       u"Invalid data type for 'Text'"},
      {"binary into a small buffer", [&] { reg.ReadBinaryData(u"Four", buffer, 3); },
       u"Invalid data type for 'Four'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectRaises<ERegistryException>(c.Call, c.Message);
  }
  EXPECT_EQ(reg.ReadString(u"Nope"), u"");  // a missing string is simply empty
  // Missing binary data gives a count of 0 and raises nothing, unlike a missing integer or float.
  EXPECT_EQ(reg.ReadBinaryData(u"Nope", buffer, sizeof buffer), 0);
}

// A refused write raises, whereas a refused delete or open returns false; callers have to handle
// both forms.
TEST_F(Registry, WritesNeedAnOpenWritableKey) {
  TRegistry reg;
  ExpectRaises<ERegistryException>([&] { reg.WriteString(u"X", u"1"); },
                                   u"Failed to set data for 'X'");
  ASSERT_TRUE(reg.OpenKey(u"Software\\Locked", true));
  reg.WriteString(u"X", u"1");
  // The path is absolute because Software\Locked is still open from the step above. Reopening the
  // key this way replaces the writable access with KEY_READ.
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Locked"));
  EXPECT_EQ(reg.Access(), KEY_READ);
  EXPECT_EQ(reg.ReadString(u"X"), u"1");
  ExpectRaises<ERegistryException>([&] { reg.WriteInteger(u"Y", 2); },
                                   u"Failed to set data for 'Y'");
  // X does exist, as the read above shows, so the false comes from the read-only access.
  EXPECT_FALSE(reg.DeleteValue(u"X"));
  EXPECT_FALSE(reg.OpenKeyReadOnly(u"\\Software\\Missing"));

  // A key deleted while it is open takes no more values.
  TRegistry other;
  // Two objects are needed: this one keeps the key open while reg deletes it from outside.
  ASSERT_TRUE(other.OpenKey(u"Software\\Doomed", true));
  ASSERT_TRUE(reg.DeleteKey(u"\\Software\\Doomed"));
  ExpectRaises<ERegistryException>([&] { other.WriteString(u"Z", u"3"); },
                                   u"Failed to set data for 'Z'");
  EXPECT_FALSE(reg.KeyExists(u"\\Software\\Doomed"));
}

TEST_F(Registry, CreatingAndDeletingKeys) {
  TRegistry reg;
  EXPECT_TRUE(reg.CreateKey(u"Software\\A\\B\\C"));
  EXPECT_TRUE(reg.CreateKey(u"Software\\A\\B\\C"));  // already there is fine
  EXPECT_EQ(reg.CurrentKey(), nullptr);              // created, not opened
  // CreateKey raises on an empty name in the path, where OpenKey returns false for the same
  // mistake, and the message repeats the path as it was given.
  ExpectRaises<ERegistryException>([&] { reg.CreateKey(u"Software\\\\Bad"); },
                                   u"Failed to create key Software\\\\Bad");
  ASSERT_TRUE(reg.OpenKey(u"Software\\A\\B", false));
  reg.WriteString(u"V", u"1");
  // Moves up to the parent so that B can be named relative to it in the deletion below.
  ASSERT_TRUE(reg.OpenKey(u"\\Software\\A", false));
  EXPECT_FALSE(reg.DeleteKey(u"Missing"));
  EXPECT_TRUE(reg.DeleteKey(u"B"));  // with its subkeys and values
  EXPECT_FALSE(reg.KeyExists(u"B"));
  EXPECT_FALSE(reg.KeyExists(u"\\Software\\A\\B\\C"));
  EXPECT_FALSE(reg.HasSubKeys());
  EXPECT_FALSE(reg.DeleteKey(u"\\"));  // a root stays

  ASSERT_TRUE(reg.OpenKey(u"\\Software\\A", false));
  reg.WriteString(u"Keep", u"k");
  reg.WriteString(u"Drop", u"d");
  // The lower-case name removes "Drop", so the next call, with the original spelling, finds
  // nothing left and returns false.
  EXPECT_TRUE(reg.DeleteValue(u"drop"));
  EXPECT_FALSE(reg.DeleteValue(u"Drop"));
  EXPECT_FALSE(reg.ValueExists(u"Drop"));
  EXPECT_TRUE(reg.ValueExists(u"Keep"));
}

TEST_F(Registry, TheStoreLivesInTheConfigurationFolder) {
  EXPECT_EQ(TRegistry().StoreFileName(),
            UTF8ToString(FTemp.Path() + "/association-records/registry/store"));
  {
    // Without XDG_CONFIG_HOME (or with a relative one) it is under $HOME/.config.
    TEnvGuard home("HOME", FTemp.Path() + "/home");
    // A relative value is passed over in favour of HOME, as the expected path below shows; it is
    // not resolved against the working directory.
    TEnvGuard relative("XDG_CONFIG_HOME", std::string("relative/folder"));
    EXPECT_EQ(TRegistry().StoreFileName(),
              UTF8ToString(FTemp.Path() + "/home/.config/association-records/registry/store"));
    TEnvGuard none("XDG_CONFIG_HOME", std::nullopt);
    // Built after the guards are in place, so that its store falls under the temporary home
    // folder.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"Software\\X", true));
    reg.WriteInteger(u"N", 1);
    // The write has reached the disk while reg is still alive and its key open; no close or flush
    // was needed.
    EXPECT_TRUE(
        std::filesystem::exists(FTemp.Path() + "/home/.config/association-records/registry/store"));
  }
  // Reading creates nothing.
  TEnvGuard fresh("XDG_CONFIG_HOME", FTemp.Path() + "/fresh");
  // Neither lookup may create the folder, so a program that only reads its settings leaves no
  // trace on a new account.
  TRegistry reader;
  EXPECT_FALSE(reader.KeyExists(u"Software"));
  EXPECT_FALSE(reader.OpenKey(u"Software", false));
  EXPECT_FALSE(std::filesystem::exists(FTemp.Path() + "/fresh"));
}

// ---- the INI classes over the registry ----

TEST_F(Registry, RegIniFileKeepsSectionsAsSubkeysAndIntegersAsText) {
  {
    // The constructor's name becomes the open key, and section names are then resolved below it.
    TRegIniFile ini(u"Software\\Завел\\Edit");
    EXPECT_EQ(ini.FileName(), u"Software\\Завел\\Edit");
    EXPECT_EQ(ini.CurrentPath(), u"Software\\Завел\\Edit");
    ini.WriteString(u"Пребарување", u"edName", u"Петар");
    ini.WriteInteger(u"Пребарување", u"LOOKUPCOUNT", 2);
    ini.WriteBool(u"Пребарување", u"On", true);
    // An empty section name stands for the key itself rather than for a subkey.
    ini.WriteString(u"", u"Own", u"value of the key itself");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"Software\\Завел\\Edit\\Пребарување", false));
  // WriteInteger of this class stores the digits as a string, so TRegistry reads the value back
  // with ReadString.
  EXPECT_EQ(reg.GetDataType(u"LOOKUPCOUNT"), rdString);
  EXPECT_EQ(reg.ReadString(u"LOOKUPCOUNT"), u"2");
  reg.WriteInteger(u"Number", 9);  // an integer value written by other code reads as well
  reg.WriteString(u"NotANumber", u"abc");

  TRegIniFile ini(u"Software\\Завел\\Edit");
  EXPECT_EQ(ini.ReadString(u"Пребарување", u"edName", u"@"), u"Петар");
  EXPECT_EQ(ini.ReadInteger(u"Пребарување", u"LOOKUPCOUNT", 0), 2);
  EXPECT_EQ(ini.ReadInteger(u"Пребарување", u"Number", 0), 9);
  // The conversion works both ways: an integer value read as a string comes back as its decimal
  // digits.
  EXPECT_EQ(ini.ReadString(u"Пребарување", u"Number", u""), u"9");
  // Text that is no number yields the caller's default, where TRegistry::ReadInteger would raise.
  EXPECT_EQ(ini.ReadInteger(u"Пребарување", u"NotANumber", -1), -1);
  EXPECT_TRUE(ini.ReadBool(u"Пребарување", u"On", false));
  EXPECT_EQ(ini.ReadString(u"Пребарување", u"Missing", u"@"), u"@");
  EXPECT_EQ(ini.ReadString(u"No section", u"edName", u"@"), u"@");
  EXPECT_EQ(ini.ReadString(u"", u"Own", u""), u"value of the key itself");
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(ListItems(list), (std::vector<String>{u"Пребарување"}));
  ini.ReadSectionValues(u"Пребарување", &list);
  // The value written with WriteBool appears as 1, and the integer value is turned into text, so a
  // line is name=text whatever type is stored.
  EXPECT_EQ(ListItems(list), (std::vector<String>{u"edName=Петар", u"LOOKUPCOUNT=2", u"On=1",
                                              u"Number=9", u"NotANumber=abc"}));
  // With a section and a name, DeleteKey removes one value; TRegistry::DeleteKey removes a key
  // with its subkeys.
  ini.DeleteKey(u"Пребарување", u"On");
  ini.ReadSection(u"Пребарување", &list);
  EXPECT_EQ(list.IndexOf(u"On"), -1);
  ini.EraseSection(u"");  // the key's own values go, its sections stay
  EXPECT_EQ(ini.ReadString(u"", u"Own", u"gone"), u"gone");
  EXPECT_EQ(ini.ReadString(u"Пребарување", u"edName", u""), u"Петар");
  ini.EraseSection(u"Пребарување");
  ini.ReadSections(&list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(Registry, RegistryIniFileRoundTripsEveryKindOfValue) {
  const TDateTime moment = EncodeDate(2023, 11, 5) + EncodeTime(18, 0, 1, 999);
  // Ends in a zero byte, so a length worked out from the contents would come to 4 instead of 5.
  TBytes bytes = {0xDE, 0xAD, 0xBE, 0xEF, 0x00};
  {
    TRegistryIniFile ini(u"Software\\Завел\\Grid");
    ini.WriteInteger(u"Колони", u"Col0", 64);
    ini.WriteString(u"Колони", u"Наслов", u"Име и презиме");
    ini.WriteBool(u"Колони", u"Visible", false);
    ini.WriteFloat(u"Колони", u"Scale", 1.0 / 3.0);
    ini.WriteDateTime(u"Колони", u"Saved", moment);
    TBytesStream stream(bytes);
    ini.WriteBinaryStream(u"Колони", u"Layout", &stream);
    ini.UpdateFile();  // nothing is pending: the store already has it
  }
  TRegistryIniFile ini(u"Software\\Завел\\Grid");
  EXPECT_EQ(ini.FileName(), u"Software\\Завел\\Grid");
  EXPECT_EQ(ini.ReadInteger(u"колони", u"COL0", 0), 64);
  EXPECT_EQ(ini.ReadString(u"Колони", u"Наслов", u""), u"Име и презиме");
  EXPECT_FALSE(ini.ReadBool(u"Колони", u"Visible", true));
  EXPECT_EQ(ini.ReadFloat(u"Колони", u"Scale", 0), 1.0 / 3.0);  // exact: kept as eight bytes
  EXPECT_EQ(ini.ReadDateTime(u"Колони", u"Saved", 0), moment);
  TMemoryStream read;
  EXPECT_EQ(ini.ReadBinaryStream(u"Колони", u"Layout", &read), 5);
  EXPECT_EQ(TBytes(static_cast<uint8_t*>(read.Memory()), static_cast<uint8_t*>(read.Memory()) + 5),
            bytes);
  // What the store holds: an integer value, eight bytes for the float.
  ASSERT_TRUE(ini.RegIniFile()->OpenKey(u"Колони", false));
  // The key opened above is relative to the one named in the constructor, so Col0 is looked up in
  // the section.
  EXPECT_EQ(ini.RegIniFile()->GetDataType(u"Col0"), rdInteger);
  EXPECT_EQ(ini.RegIniFile()->GetDataSize(u"Scale"), 8);
  ini.RegIniFile()->CloseKey();

  // The section is still found after the CloseKey above, so these calls do not depend on a key
  // being left open.
  EXPECT_TRUE(ini.SectionExists(u"Колони"));
  EXPECT_FALSE(ini.SectionExists(u"Редови"));
  EXPECT_TRUE(ini.ValueExists(u"Колони", u"Layout"));
  EXPECT_FALSE(ini.ValueExists(u"Колони", u"Col9"));
  EXPECT_EQ(ini.ReadInteger(u"Колони", u"Col9", 77), 77);
  // Both the section and the value are absent here, and the default comes back without an
  // exception.
  EXPECT_EQ(ini.ReadDateTime(u"Редови", u"Saved", 1.5), 1.5);
  TStringList list;
  ini.ReadSectionValues(u"Колони", &list);
  EXPECT_EQ(list.Values(u"Col0"), u"64");
  // Binary data is listed as two hex digits per byte, so the five bytes give ten characters, the
  // final zero included.
  EXPECT_EQ(list.Values(u"Layout"), u"DEADBEEF00");
  ini.EraseSection(u"Колони");
  EXPECT_FALSE(ini.SectionExists(u"Колони"));
}

TEST_F(Registry, RegistryIniFileReadsNumbersAndDatesStoredAsText) {
  TRegistryIniFile ini(u"Software\\Text");
  ini.WriteString(u"S", u"Width", u"120");
  ini.WriteString(u"S", u"Ratio", u"2.5");
  // Month first: the 31 can only be a day, and the read below expects 31 December.
  ini.WriteString(u"S", u"Day", u"12/31/2023");
  ini.WriteString(u"S", u"Garbage", u"x");
  TMemoryStream stream;
  ini.WriteString(u"S", u"Hex", u"0102");
  EXPECT_EQ(ini.ReadInteger(u"S", u"Width", 0), 120);
  EXPECT_EQ(ini.ReadFloat(u"S", u"Ratio", 0), 2.5);
  EXPECT_EQ(ini.ReadDate(u"S", u"Day", 0), EncodeDate(2023, 12, 31));
  // Text that does not parse falls back to the default, as a missing value does.
  EXPECT_EQ(ini.ReadFloat(u"S", u"Garbage", -1), -1);
  // Binary data kept as text is read as hex pairs: "0102" is four digits, hence two bytes.
  EXPECT_EQ(ini.ReadBinaryStream(u"S", u"Hex", &stream), 2);
}

}  // namespace
