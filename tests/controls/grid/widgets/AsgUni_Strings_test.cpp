// The wide string list: lines cut from a text, the text made of lines, the locale's caseless
// search against the exact comparison, objects kept by exchanges and moves, assignment to and
// from the platform's lists, the stored form, the wide buffers, and the combo box's items.
#include <cstring>
#include <vector>

#include "controls/grid/widgets/AsgUni.h"
#include "platform/rtl/TextCompare.h"
#include "tests/controls/grid/widgets/GridEditorTestSupport.h"

namespace {

using namespace AsgUni;

// The smallest list that keeps its strings and objects, counting its update states.
class TWideList : public TWideStrings {
 public:
  // The checked at() throws std::out_of_range for a bad index; a negative one turns into a huge
  // size_t and is caught the same way.
  String Get(int index) const override { return FItems.at(static_cast<size_t>(index)).first; }
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  TObject* GetObject(int index) const override {
    return FItems.at(static_cast<size_t>(index)).second;
  }
  void PutObject(int index, TObject* object) override {
    FItems.at(static_cast<size_t>(index)).second = object;
  }
  void Clear() override { FItems.clear(); }
  // Unlike the getters this is unchecked pointer arithmetic, so the index must lie between 0 and
  // the count less one.
  void Delete(int index) override { FItems.erase(FItems.begin() + index); }
  // An index equal to the count appends. The new item starts with a null object, so whoever moves
  // an item by deleting and inserting has to carry its object across.
  void Insert(int index, const String& s) override {
    FItems.insert(FItems.begin() + index, {s, nullptr});
  }
  // Keeps the calls in order, so a test can tell one begin and end pair from several.
  void SetUpdateState(bool updating) override { States.push_back(updating); }
  std::vector<String> All() const {
    std::vector<String> all;
    for (const auto& item : FItems) all.push_back(item.first);
    return all;
  }
  std::vector<bool> States;

 private:
  std::vector<std::pair<String, TObject*>> FItems;
};

using TLines = std::vector<String>;

TEST(WideStringsTest, ATextIsCutIntoLinesAtEveryKindOfBreak) {
  struct TCase {
    const char* Name;
    String Text;
    TLines Lines;
  } cases[] = {
      {"EmptyLineBetween", u"a\r\n\r\nb", {u"a", u"", u"b"}},
      {"FinalBreakAddsNoLine", u"a\r\n", {u"a"}},
      {"Nothing", u"", {}},
      {"LineSeparator", u"Ана\u2028Марко", {u"Ана", u"Марко"}},
      {"ParagraphSeparator", u"x\u2029y", {u"x", u"y"}},
      {"LoneCarriageReturn", u"a\rb", {u"a", u"b"}},
      {"LineFeedThenCarriageReturnIsTwoBreaks", u"a\n\rb", {u"a", u"", u"b"}},
      {"TabsAndFormFeeds", u"a\fb\vc", {u"a", u"b", u"c"}},
      {"OnlyABreak", u"\r\n", {u""}},
  };
  for (const auto& c : cases) {
    TWideList list;
    // A line is there beforehand, so every case, the empty text included, also shows that the old
    // contents are replaced.
    list.Add(u"old");
    list.SetTextStr(c.Text);
    // In "a\n\rb" the line feed ends "a" and the carriage return alone ends an empty line, giving
    // three lines; "\r\n" counts as one break.
    EXPECT_EQ(list.All(), c.Lines) << c.Name;
  }
  TWideList list;
  list.SetText(u"first\nsecond");
  EXPECT_EQ(list.All(), (TLines{u"first", u"second"}));
  // The text is rebuilt with a carriage return and line feed after each line, the last included,
  // whatever break it was cut at. Cutting it again gives the same lines, since a final break adds
  // none.
  EXPECT_EQ(list.GetTextStr(), u"first\r\nsecond\r\n");
  // A null pointer is taken as an empty text and leaves no lines.
  list.SetText(nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST(WideStringsTest, TheTextOfAnEmptyListIsAnEmptyBufferNotNull) {
  TWideList list;
  TWideBuffer text = list.GetText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], u'\0');
  list.Add(u"Ж😀");
  text = list.GetText();
  EXPECT_EQ(String(text.get()), u"Ж😀\r\n");
  // Counted in UTF-16 units: one for Ж, two for the surrogate pair and two for the line break.
  EXPECT_EQ(WideCharCount(text.get()), 5);
}

TEST(WideStringsTest, TheSearchIgnoresCaseInTheLanguageButEqualsDoesNot) {
  TWideList list;
  list.Add(u"Ана");
  list.Add(u"петар");
  list.Add(u"abc");
  EXPECT_EQ(list.IndexOf(u"ПЕТАР"), 1);
  EXPECT_EQ(list.IndexOf(u"ABC"), 2);
  // The trailing space makes it another string: the search folds case but trims nothing.
  EXPECT_EQ(list.IndexOf(u"петар "), -1);
  // Naming a language must not lose the caseless match that worked before it was set.
  list.SetLanguage("mk_MK");
  EXPECT_EQ(list.IndexOf(u"ПЕТАР"), 1);
  EXPECT_EQ(TWideList().IndexOf(u"x"), -1);

  TWideList other;
  other.Assign(&list);
  EXPECT_TRUE(list.Equals(&other));
  other.Put(1, u"Петар");
  EXPECT_FALSE(list.Equals(&other)) << "a difference of case is a difference";
  other.Put(1, u"петар");
  // The first two strings agree again here, so the differing count alone makes the lists unequal.
  other.Add(u"more");
  EXPECT_FALSE(list.Equals(&other));
}

TEST(WideStringsTest, ExchangesMovesAndReplacementsKeepEachStringsObject) {
  TObject a, b, c;
  TWideList list;
  list.AddObject(u"а", &a);
  list.AddObject(u"б", &b);
  list.AddObject(u"в", &c);
  list.Exchange(0, 2);
  EXPECT_EQ(list.All(), (TLines{u"в", u"б", u"а"}));
  EXPECT_EQ(list.Objects(0), &c);
  EXPECT_EQ(list.Objects(2), &a);
  // A move takes the item out and puts it in at the new place, so the ones between shift down: в б
  // а becomes б а в. An exchange would have given а б в.
  list.Move(0, 2);
  EXPECT_EQ(list.All(), (TLines{u"б", u"а", u"в"}));
  EXPECT_EQ(list.Objects(2), &c);
  // Moving an item onto itself must not drop its object on the way.
  list.Move(1, 1);
  EXPECT_EQ(list.Objects(1), &a);
  // Replacing the string leaves the object alone, though the same work done by deleting and
  // inserting would reset it to null.
  list.Put(1, u"А");
  EXPECT_EQ(list.Objects(1), &a);
  list.InsertObject(0, u"г", &b);
  EXPECT_EQ(list.Objects(0), &b);
}

TEST(WideStringsTest, BulkChangesAnnounceOneUpdateEvenWhenNested) {
  TWideList list;
  list.BeginUpdate();
  list.SetTextStr(u"a\nb");
  list.Exchange(0, 1);
  list.EndUpdate();
  // SetTextStr and Exchange run inside the outer update, so just the outermost begin and end may
  // reach SetUpdateState.
  EXPECT_EQ(list.States, (std::vector<bool>{true, false}));
}

TEST(WideStringsTest, ItAssignsToAndFromThePlatformsListsWithTheirObjects) {
  TObject a, b;
  TStringList platform;
  platform.AddObject(u"Скопје", &a);
  platform.AddObject(u"Ωμέγα", &b);
  TWideList list;
  list.Add(u"old");
  list.Assign(&platform);
  EXPECT_EQ(list.All(), (TLines{u"Скопје", u"Ωμέγα"}));
  EXPECT_EQ(list.Objects(1), &b);

  TStringList back;
  back.Add(u"old");
  // Here the platform's list is the target and the wide list the source, the opposite direction to
  // the assignment above.
  back.Assign(&list);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Strings(0), u"Скопје");
  EXPECT_EQ(back.Objects(0), &a);

  // The view reads the same strings and fills the list.
  TStrings* view = list.AnsiStrings();
  EXPECT_EQ(view->Count(), 2);
  EXPECT_EQ(view->Strings(1), u"Ωμέγα");
  // Writing through the view lands in the list itself; it is no separate copy.
  view->Add(u"€");
  EXPECT_EQ(list.All(), (TLines{u"Скопје", u"Ωμέγα", u"€"}));
  TStringList replacement;
  replacement.Add(u"x");
  // Setting the view's strings replaces what the list held, where adding to the view extended it.
  list.SetAnsiStrings(&replacement);
  EXPECT_EQ(list.All(), (TLines{u"x"}));

  TWideList wide;
  wide.Assign(&list);
  EXPECT_EQ(wide.All(), (TLines{u"x"}));
  // A source that is no string list of either kind is refused with the conversion error and not
  // ignored.
  TPersistent other;
  EXPECT_THROW(list.Assign(&other), EConvertError);
}

// Returns the bytes the list writes for its own properties. The ancestor has to be set before the
// writing, because the decision to store anything is taken by comparing with it then.
TBytes Stored(TWideStrings& list, TPersistent* ancestor = nullptr) {
  TBytesStream stream;
  TWriter writer(&stream);
  writer.SetAncestor(ancestor);
  writer.WriteDefinedProperties(&list);
  return stream.Bytes();
}

void Load(TWideStrings& list, const TBytes& bytes) {
  TBytesStream stream(bytes);
  TReader(&stream).ReadDefinedProperties(&list);
  // The reader must stop exactly at the end: bytes left over would be read as the next thing in a
  // real stream.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(WideStringsTest, TheStoredListReadsBackTheSameWideStrings) {
  TWideList list;
  for (const char16_t* s : {u"Ана", u"", u"😀 smile", u"plain"}) list.Add(s);
  TBytes bytes = Stored(list);
  // The property's name, then a list of wide strings.
  const TBytes start = {11, 'W', 'i', 'd', 'e', 'S', 't', 'r', 'i', 'n', 'g', 's', vaList, vaWString, 3, 0, 0, 0};
  // Guards the next check, which builds a range of start.size() bytes from the beginning. Those
  // bytes are the name's length, 11, its letters, the list mark and the first string's mark, then
  // its length of 3 units, low byte first.
  ASSERT_GT(bytes.size(), start.size());
  EXPECT_EQ(TBytes(bytes.begin(), bytes.begin() + start.size()), start);
  EXPECT_EQ(bytes.back(), 0) << "the end of the properties";

  TWideList loaded;
  loaded.Add(u"replaced");
  Load(loaded, bytes);
  EXPECT_EQ(loaded.All(), list.All());
  EXPECT_EQ(loaded.States, (std::vector<bool>{true, false})) << "one update for the whole load";
}

TEST(WideStringsTest, AListStoredAsEightBitStringsLoads) {
  TBytesStream stream;
  TWriter writer(&stream);
  writer.WritePropName(u"WideStrings");
  writer.WriteListBegin();
  writer.WriteAnsiString("ascii");
  writer.WriteAnsiString("\xD0\x9C\xD0\xB0\xD1\x80\xD0\xBA\xD0\xBE");  // 8-bit text is UTF-8 here
  // 300 characters do not fit a length kept in one byte, so this takes the form with a longer
  // length field.
  writer.WriteAnsiString(AnsiString(300, 'L'));  // a long string
  writer.WriteString(u"cafés");  // the UTF-8 form
  writer.WriteListEnd();
  // Closes the properties after the list; Load expects the reader to finish right behind this.
  writer.WriteStr({});
  TWideList list;
  Load(list, stream.Bytes());
  EXPECT_EQ(list.All(), (TLines{u"ascii", u"Марко", String(300, u'L'), u"cafés"}));
}

TEST(WideStringsTest, TheListIsStoredOnlyWhereItDiffersFromItsAncestor) {
  // With nothing to store, the single byte that ends the properties is all that is written.
  const TBytes nothing = {0};
  TWideList empty, list, same, other;
  list.Add(u"a");
  same.Add(u"a");
  other.Add(u"A");
  TStringList notWide;
  EXPECT_EQ(Stored(empty), nothing) << "no ancestor, empty list";
  EXPECT_NE(Stored(list), nothing) << "no ancestor, some strings";
  EXPECT_EQ(Stored(list, &same), nothing) << "equal to the ancestor";
  EXPECT_NE(Stored(list, &other), nothing) << "the ancestor differs in case";
  // An empty list still has to be written here, or loading would leave the ancestor's strings in
  // place.
  EXPECT_NE(Stored(empty, &other), nothing) << "emptied against a filled ancestor";
  EXPECT_NE(Stored(list, &notWide), nothing) << "an ancestor of another kind";
}

TEST(WideBuffersTest, BuffersRecordTheirSizeAndCopiesMayOverlap) {
  TWideBuffer buffer = AllocWideBuffer(5);
  uint32_t bytes = 0;
  // The size sits in the four bytes before the pointer handed out and counts itself: 5 units of 2
  // bytes and 4 more make 14. memcpy reads it without any demand on alignment.
  std::memcpy(&bytes, reinterpret_cast<const char*>(buffer.get()) - 4, 4);
  EXPECT_EQ(bytes, 5u * 2 + 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(buffer[i], 0);
  EXPECT_EQ(DupWideBuffer(nullptr), nullptr);

  char16_t text[] = u"abcdef";
  // The target comes first, then the source and the count in units. Copying "abc" two places up
  // overlaps its own source, and a plain forward copy would give "ababaf".
  MoveWideChars(text + 2, text, 3);
  EXPECT_EQ(String(text), u"ababcf");
  // The other direction: "babc" moves one place down, and the units behind it stay.
  MoveWideChars(text, text + 1, 4);
  EXPECT_EQ(String(text), u"babccf");
  EXPECT_EQ(LocaleAnsiCodePage("mk_MK"), 65001);
}

// --- The combo box's items -----------------------------------------------------------------------

class ComboItemsTest : public grideditor_test::TEditorTest {
 public:
  ComboItemsTest() { Combo = Add<TASGUniComboBox>(Bounds(20, 20, 200, 24)); }
  TASGUniComboBox* Combo;
};

TEST_F(ComboItemsTest, TheItemsLiveInTheCombosListAndClearingKeepsTheText) {
  TComboBoxStrings* items = Combo->Items();
  items->SetTextStr(u"Ана\nПетар\n😀");
  // The qualified call reaches the base combo's own list, which shows that the wide items are
  // stored there and not beside it.
  EXPECT_EQ(Combo->TCustomComboBox::Items()->Count(), 3);
  EXPECT_EQ(items->Get(2), u"😀");
  EXPECT_EQ(items->Get(3), u"") << "an index the combo does not hold";
  EXPECT_EQ(items->Get(-1), u"");
  EXPECT_EQ(items->IndexOf(u"петар"), 1);
  // The search matches a whole item; the start of one is not enough.
  EXPECT_EQ(items->IndexOf(u"Пет"), -1);
  TObject o;
  items->PutObject(1, &o);
  items->Exchange(0, 1);
  EXPECT_EQ(items->Objects(0), &o);
  EXPECT_EQ(items->Get(0), u"Петар");

  // This text is none of the items, so it can only survive the clearing by being kept on purpose.
  Combo->SetText(u"Ωμέγα");
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
  EXPECT_EQ(Combo->Text(), u"Ωμέγα");
}

}  // namespace
