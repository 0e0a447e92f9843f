// The lookup list offered while typing, the history, and the text and history kept between runs
// in an INI file or the registry, including files a person or a fault has damaged.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/ProgramPaths.h"
#include "platform/config/IniFiles.h"
#include "platform/config/Registry.h"
#include "platform/win/Input.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"
#include "tests/controls/edit/AdvEditTestSupport.h"
#include "tests/platform/ui/SettingsTestSupport.h"

namespace {

using namespace advedit_test;

// Reads the rows from the list box and not from DisplayList, so a test sees what the popup offers
// after filtering, in its order and with any value added in brackets.
std::vector<String> Items(TAdvEdit* edit) {
  std::vector<String> items;
  for (int i = 0; i < edit->LookupListBox()->Count(); ++i)
    items.push_back(edit->LookupListBox()->Items()->Strings(i));
  return items;
}

// Two of the three entries start with "ap" and only "banana" holds "an", inside the word, so one
// typed pair of letters tells a match at the start from a match anywhere.
class LookupTest : public TAdvEditTest {
 public:
  LookupTest() {
    Edit->Lookup()->Enabled = true;
    Edit->Lookup()->DisplayList()->SetCommaText(u"apple,apricot,banana");
  }
};

// The list is matched again as keys arrive, so each step changes one option, empties the text and
// types afresh. One letter is too few with the NumChars in force here, two are enough.
TEST_F(LookupTest, TypedTextOpensTheMatchingEntries) {
  Focus(Edit);
  TypeKeys(u"a");
  EXPECT_FALSE(Edit->LookupVisible()) << "fewer characters than NumChars";
  TypeKeys(u"p");
  ASSERT_TRUE(Edit->LookupVisible());
  EXPECT_EQ(Items(Edit), (std::vector<String>{u"apple", u"apricot"}));
  EXPECT_EQ(Edit->LookupListBox()->ItemIndex(), 0);
  Edit->SetText(u"");
  TypeKeys(u"AP");
  EXPECT_EQ(Items(Edit), (std::vector<String>{u"apple", u"apricot"})) << "case is ignored";
  // The entries are in small letters, so "AP" now matches none, and with no match the popup stays
  // closed instead of opening empty.
  Edit->Lookup()->CaseSensitive = true;
  Edit->SetText(u"");
  TypeKeys(u"AP");
  EXPECT_FALSE(Edit->LookupVisible());
  Edit->Lookup()->CaseSensitive = false;
  Edit->SetText(u"");
  TypeKeys(u"an");
  EXPECT_FALSE(Edit->LookupVisible()) << "matches start at the entry's start";
  Edit->FullTextSearch = true;
  Edit->SetText(u"");
  TypeKeys(u"an");
  EXPECT_EQ(Items(Edit), (std::vector<String>{u"banana"}));
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Edit->LookupVisible());
}

// The popup casts a shadow and is sized from its bottom-right corner, which lies over the list.
TEST_F(LookupTest, ThePopupCastsAShadowAndItsCornerSizesIt) {
  Focus(Edit);
  TypeKeys(u"ap");
  ASSERT_TRUE(Edit->LookupVisible());
  // The list box only fills the popup; the shadow style and the size belong to the window that is
  // its parent.
  TWinControl* popup = Edit->LookupListBox()->Parent();
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(GetClassLong(popup->Handle(), GCL_STYLE) & CS_DROPSHADOW, 0u);
  TRect before{};
  GetWindowRect(popup->Handle(), &before);
  // Next to the right edge, in the shadow, the form's backdrop is darker than a little further.
  const int y = (before.Top + before.Bottom) / 2;
  // A window rectangle's Right lies just outside the window, so this is the first column beside
  // the popup. The channel sums are compared, not exact colours, so the test does not depend on
  // how dark the shadow is.
  const uint32_t shaded = Script().ScreenPixel({before.Right, y});
  const uint32_t plain = Script().ScreenPixel({before.Right + 8, y});
  EXPECT_LT(GetRValue(shaded) + GetGValue(shaded) + GetBValue(shaded),
            GetRValue(plain) + GetGValue(plain) + GetBValue(plain));
  // Three pixels inside the corner, so the press lands on the sizing area. The pointer then
  // travels 40 across and 30 down, and the popup must grow by just that much.
  const TPoint grip{before.Right - 3, before.Bottom - 3};
  const TPoint to{grip.X + 40, grip.Y + 30};
  // The step runs inside RunScript, and the points are captured by value. The halfway move makes
  // it a drag with the button held, not a single jump.
  Script().Then([grip, to] {
    InjectMouseMove(grip);
    InjectMouseButton(TMouseButtonId::Left, true, grip);
    InjectMouseMove({grip.X + 20, grip.Y + 15});
    InjectMouseMove(to);
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  TRect after{};
  GetWindowRect(popup->Handle(), &after);
  EXPECT_EQ(after.Width(), before.Width() + 40);
  EXPECT_EQ(after.Height(), before.Height() + 30);
  EXPECT_EQ(after.Left, before.Left);
  EXPECT_EQ(after.Top, before.Top);
}

// ValueList runs parallel to DisplayList: "1" belongs to apple and "2" to apricot. The rows show
// both, but Return puts only the value into the edit.
TEST_F(LookupTest, KeysChooseAnEntryAndItsValueIsTaken) {
  Edit->Lookup()->ShowValue = true;
  Edit->Lookup()->ValueList()->SetCommaText(u"1,2,3");
  Focus(Edit);
  TypeKeys(u"ap");
  EXPECT_EQ(Items(Edit), (std::vector<String>{u"apple (1)", u"apricot (2)"}));
  PressKey(VK_DOWN);
  EXPECT_EQ(Edit->LookupListBox()->ItemIndex(), 1);
  PressKey(VK_DOWN);
  EXPECT_EQ(Edit->LookupListBox()->ItemIndex(), 1) << "not past the last";
  PressKey(VK_HOME);
  EXPECT_EQ(Edit->LookupListBox()->ItemIndex(), 0);
  String selected;
  // Records what the event is given. Apple is the first row and has the value "1", hence "0:1".
  Edit->OnLookupIndexSelect = [&](TObject*, int index, String& value) {
    selected = IntToStr(index) + u":" + value;
  };
  PressKey(VK_RETURN);
  EXPECT_FALSE(Edit->LookupVisible());
  EXPECT_EQ(selected, u"0:1");
  EXPECT_EQ(Edit->Text(), u"1");
  EXPECT_EQ(Edit->SelText(), u"1");
}

TEST_F(LookupTest, AListOfEntriesReplacesOnlyTheLast) {
  Edit->Lookup()->Multi = true;
  Edit->SetText(u"x;y;");
  Focus(Edit);
  // Puts the caret behind the last semicolon with nothing selected, so the keys add to "x;y;"
  // instead of replacing part of it.
  Select(Edit, 4, 4);
  TypeKeys(u"ba");
  ASSERT_TRUE(Edit->LookupVisible());
  PressKey(VK_RETURN);
  // Only "ba", the part after the last semicolon, is matched and replaced, and a new separator
  // follows. The caret ends behind it: 4 + 6 + 1 = 11.
  EXPECT_EQ(Edit->Text(), u"x;y;banana;");
  EXPECT_EQ(Edit->CaretPos(), 11);
}

// Leaving the edit is what adds to the history, so each value needs its own focus round. "Cherry"
// differs from the stored "cherry" only in case and is not added again; the first spelling stays.
TEST_F(LookupTest, HistoryAddsTheTrimmedValueOnce) {
  Edit->Lookup()->History = true;
  Focus(Edit);
  Edit->SetText(u"  cherry ");
  Focus(Other);
  Focus(Edit);
  Edit->SetText(u"Cherry");
  Focus(Other);
  EXPECT_EQ(Edit->Lookup()->DisplayList()->CommaText(), u"apple,apricot,banana,cherry");
}

// --- Persistence ---------------------------------------------------------------------------------

class PersistTest : public TAdvEditTest {
 public:
  // The name matters: it is the entry the text is stored under, and also the section when none is
  // set. An edit that is to load must have the name of the one that saved.
  TAdvEdit* Persisted(const String& name, TPersistenceLocation location, const String& key) {
    TAdvEdit* edit = Add(name, Bounds(10, 200, 100, 24));
    edit->Persistence()->Enable = true;
    edit->Persistence()->Location = location;
    edit->Persistence()->Key = key;
    edit->Lookup()->Enabled = true;
    edit->Lookup()->History = true;
    return edit;
  }
  // A file that cannot be opened gives an empty string, the same as an empty file.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Replaces the whole file. The stream is a temporary, so it is closed, and the text written out,
  // before the statement ends.
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Must stay above Config, whose initialiser calls Temp.Path(); members are built in the order
  // they are declared.
  TTempFolder Temp;
  TEnvGuard Config{"XDG_CONFIG_HOME", Temp.Path()};
};

TEST_F(PersistTest, TextAndHistoryRoundTripThroughAnIniFileAndTheRegistry) {
  for (TPersistenceLocation location :
       {TPersistenceLocation::plInifile, TPersistenceLocation::plRegistry}) {
    SCOPED_TRACE(static_cast<int>(location));
    String key = location == TPersistenceLocation::plInifile ? Temp.FileName("edits.ini")
                                                             : String(u"Software\\Records\\Edits");
    TAdvEdit* saved = Persisted(u"CityEdit", location, key);
    saved->Persistence()->Section = u"Login";
    // The prefix is stored with the text, as "Град: Скопје", and taken off again on loading, so
    // the loading edit needs the same prefix to get "Скопје" back.
    saved->SetPrefix(u"Град: ");
    saved->SetText(u"Скопје");
    saved->Lookup()->DisplayList()->SetCommaText(u"Битола,Охрид");
    saved->Lookup()->ValueList()->SetCommaText(u"7000,6000");
    saved->SavePersist();
    delete saved;

    // A new edit with empty lists, so what it shows can only come from the store.
    TAdvEdit* loaded = Persisted(u"CityEdit", location, key);
    loaded->Persistence()->Section = u"Login";
    loaded->SetPrefix(u"Град: ");
    loaded->LoadPersist();
    EXPECT_EQ(loaded->Text(), u"Скопје");
    EXPECT_EQ(loaded->Lookup()->DisplayList()->CommaText(), u"Битола,Охрид");
    EXPECT_EQ(loaded->Lookup()->ValueList()->CommaText(), u"7000,6000");
    delete loaded;
  }
  // Looks at the stored names themselves, since a round trip alone would not notice a change that
  // stops older files from loading. Entries count from 1, and value and display text share the
  // number.
  std::string ini = ReadFile(Temp.File("edits.ini"));
  EXPECT_NE(ini.find("[Login]"), std::string::npos);
  EXPECT_NE(ini.find("CityEdit=Град: Скопје"), std::string::npos);
  EXPECT_NE(ini.find("LOOKUPCOUNT=2"), std::string::npos);
  EXPECT_NE(ini.find("LOOKUPVAL1=7000"), std::string::npos);
  EXPECT_NE(ini.find("LOOKUPVAL2=6000"), std::string::npos);
  EXPECT_NE(ini.find("LOOKUPDISPL2=Охрид"), std::string::npos);
}

TEST_F(PersistTest, AnEmptyKeyAndSectionMeanTheProgramsFileAndTheEditsName) {
  TAdvEdit* saved = Persisted(u"NameEdit", TPersistenceLocation::plInifile, u"");
  saved->SetText(u"Ана");
  // Saving here hangs on the end of the window, so the edit must have one before it is deleted;
  // SavePersist is not called.
  saved->HandleNeeded();
  // The window's end saves, as when the form closes.
  delete saved;
  std::string program = std::filesystem::path(UTF8Encode(ProgramFileName())).stem().string();
  std::string file = Temp.Path() + "/association-records/" + program + ".INI";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_NE(ReadFile(file).find("[NameEdit]"), std::string::npos);
  TAdvEdit* loaded = Persisted(u"NameEdit", TPersistenceLocation::plInifile, u"");
  loaded->LoadPersist();
  EXPECT_EQ(loaded->Text(), u"Ана");
}

// The stored count is only an upper limit: with 2147483647 announced and one entry present, the
// list gets one entry. A count that is negative or no number gives none, and text that a numeric
// edit refuses becomes "0".
TEST_F(PersistTest, DamagedFilesLoadWhatTheyCanAndNothingElse) {
  struct TCase {
    const char* Name;
    const char* File;
    TAdvEditType Type;
    const char16_t* Text;     // after loading
    const char16_t* History;  // the display list after loading
  } cases[] = {
      {"HugeCount", "[S]\nE=a\nLOOKUPCOUNT=2147483647\nLOOKUPDISPL1=one\n", TAdvEditType::etString,
       u"a", u"one"},
      {"CountThatIsNoNumber", "[S]\nE=b\nLOOKUPCOUNT=x\nLOOKUPDISPL1=one\n",
       TAdvEditType::etString, u"b", u""},
      {"NegativeCount", "[S]\nLOOKUPCOUNT=-5\n", TAdvEditType::etString, u"", u""},
      {"TextTheTypeRefuses", "[S]\nE=abc\n", TAdvEditType::etNumeric, u"0", u""},
      {"TheNoTextMark", "[S]\nE=@\n", TAdvEditType::etString, u"", u""},
      {"CutShort", "[S]\nE=cut\nLOOKUPCOUNT=3\nLOOKUPDISPL1=one\nLOOKUPDISPL2=tw", 
       TAdvEditType::etString, u"cut", u"one,tw"},
      {"NotEvenASection", "E=x\n\x01\xff\n[", TAdvEditType::etString, u"", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(Temp.File("damaged.ini"), c.File);
    TAdvEdit* edit = Persisted(u"E", TPersistenceLocation::plInifile, Temp.FileName("damaged.ini"));
    // The section and the edit's name "E" match the "[S]" and "E=" of the table's files.
    edit->Persistence()->Section = u"S";
    // Set before loading, because the type decides whether the stored text is accepted.
    edit->SetEditType(c.Type);
    edit->SetText(u"");
    // An exception in any other case fails the test by name. The checks below run either way, so a
    // refused file must also leave the text and the history empty.
    try {
      edit->LoadPersist();
    } catch (const Exception& e) {
      // A file that is not UTF-8 is refused by the INI class, and said so.
      EXPECT_STREQ(c.Name, "NotEvenASection") << UTF8Encode(e.Message());
    }
    EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(c.Text));
    EXPECT_EQ(UTF8Encode(edit->Lookup()->DisplayList()->CommaText()), UTF8Encode(c.History));
    // Turned off first, since the end of an edit's window can save and would write back into the
    // file.
    edit->Persistence()->Enable = false;
    delete edit;
  }
}

}  // namespace
