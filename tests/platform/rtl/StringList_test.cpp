/*
 * Tests a string list that can keep itself sorted, carry an object beside each string, and read or
 * write itself as lines, delimited text, name-value pairs, streams and files. Many cases write a
 * list out and read it back, because the quoting and line-break rules on both sides have to agree.
 * Sorting, searching and duplicate checks share one comparison, which depends on the collation
 * locale and on case sensitivity. Failures are checked for their message and for leaving the
 * strings untouched.
 */
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

std::vector<String> Lines(const TStrings& list) {
  std::vector<String> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(list.Strings(i));
  return result;
}

// Adds the lines one at a time, so a sorted list places each one and applies its duplicates rule
// as it goes.
void Fill(TStrings& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines) list.Add(S(line));
}

// Checks both the exception type and its exact text; an exception that is not an E escapes to
// gtest and fails the test.
template <class E>
void ExpectListError(const std::function<void()>& call, const String& message) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

class StringListTest : public ::testing::Test {
 protected:
  // Order and lookup depend on the collation, so it is set before each test instead of being taken
  // from the machine's environment.
  void SetUp() override { SetCollationLocale("ru_RU"); }
};

TEST_F(StringListTest, SortedListKeepsLocaleOrderAndFindsIgnoringCase) {
  TStringList list;
  // Set before filling, so every Add has to find its own place.
  list.SetSorted(true);
  Fill(list, {"жаба", "Вода", "ана", "Бор", "apple"});
  // The Russian collation puts Cyrillic before Latin.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"ана", u"Бор", u"Вода", u"жаба", u"apple"}));
  int index = -1;
  EXPECT_TRUE(list.Find(u"ЖАБА", index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(list.IndexOf(u"ВОДА"), 2);
  // On a miss Find still sets the index, to the place where the string belongs; IndexOf reports
  // the same miss as -1.
  EXPECT_FALSE(list.Find(u"гора", index));
  EXPECT_EQ(index, 3);  // where it would go: after Вода, before жаба
  EXPECT_EQ(list.IndexOf(u"гора"), -1);
}

TEST_F(StringListTest, DuplicatesOfASortedList) {
  TStringList list;
  list.SetSorted(true);
  Fill(list, {"б", "жаба", "я"});

  // No duplicates rule has been set yet, so this shows the default.
  EXPECT_EQ(list.Add(u"ЖАБА"), 1);  // dupIgnore: the existing index, nothing added
  EXPECT_EQ(list.Count(), 3);

  list.SetDuplicates(dupError);
  ExpectListError<EStringListError>([&] { list.Add(u"Жаба"); },
                                u"String list does not allow duplicates");
  EXPECT_EQ(list.Count(), 3);

  list.SetDuplicates(dupAccept);
  list.Add(u"ЖАБА");
  list.Add(u"Жаба");
  EXPECT_EQ(list.Count(), 5);
  int index = -1;
  // The list now holds "б", three spellings of "жаба" at 1 to 3, and "я". A binary search may hit
  // any of the three, so it has to step back to the first.
  EXPECT_TRUE(list.Find(u"жАбА", index));
  EXPECT_EQ(index, 1);  // the first of the equal strings
  EXPECT_EQ(list.IndexOf(u"жаба"), 1);

  // Case-sensitive: the three spellings are different strings.
  TStringList strict;
  strict.SetCaseSensitive(true);
  strict.SetSorted(true);
  strict.SetDuplicates(dupError);
  Fill(strict, {"жаба", "ЖАБА", "Жаба"});
  EXPECT_EQ(strict.Count(), 3);
  EXPECT_GE(strict.IndexOf(u"жаба"), 0);
  EXPECT_EQ(strict.IndexOf(u"жАбА"), -1);
  // The test does not fix the order of the three spellings, only that each has its own place.
  EXPECT_NE(strict.IndexOf(u"ЖАБА"), strict.IndexOf(u"жаба"));
}

TEST_F(StringListTest, CaseSensitivityOfAnUnsortedList) {
  TStringList list;
  Fill(list, {"Жаба", "жаба"});
  // An unsorted list returns the first match from the front, so ignoring case gives 0 even though
  // neither spelling is exact.
  EXPECT_EQ(list.IndexOf(u"ЖАБА"), 0);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"ЖАБА"), -1);
  EXPECT_EQ(list.IndexOf(u"жаба"), 1);
}

TEST_F(StringListTest, ChangingCaseSensitivityResortsASortedList) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupAccept);
  Fill(list, {"b", "B", "a", "A"});
  // Case sensitivity changes the order itself. While case is ignored, "b" and "B" may stand either
  // way round; a search by the stricter comparison could then miss one, unless the list is sorted
  // again.
  list.SetCaseSensitive(true);
  int index = -1;
  for (const char16_t* s : {u"a", u"A", u"b", u"B"}) {
    EXPECT_TRUE(list.Find(s, index)) << UTF8Encode(s);
    // This comparison is exact, so finding "A" in place of "a" would fail.
    EXPECT_EQ(list.Strings(index), s);
  }
}

TEST_F(StringListTest, ASortedListRefusesPositionalChanges) {
  TStringList list;
  Fill(list, {"c", "a", "b"});
  list.SetSorted(true);  // sorts what is there
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b", u"c"}));
  // Insert, SetStrings and Move name a position or change a string in place, either of which could
  // break the sorted order.
  const String message = u"Operation not allowed on sorted list";
  ExpectListError<EStringListError>([&] { list.Insert(0, u"z"); }, message);
  ExpectListError<EStringListError>([&] { list.SetStrings(0, u"z"); }, message);
  ExpectListError<EStringListError>([&] { list.Move(0, 2); }, message);
  // Move has to refuse before it takes the string out, or the string would be gone when the
  // exception arrives.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b", u"c"}));  // nothing lost
  list.SetSorted(false);
  list.Insert(0, u"z");
  // The target index counts after removal: "z" leaves the front, and index 3 is then the end of
  // the remaining three strings.
  list.Move(0, 3);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b", u"c", u"z"}));
}

// The message names the index at fault, not simply the first argument: Exchange(0, 2) reports 2
// and Move(1, 9) reports 9.
TEST_F(StringListTest, IndexErrors) {
  TStringList list;
  Fill(list, {"a", "b"});
  ExpectListError<EStringListError>([&] { list.Strings(2); }, u"List index out of bounds (2)");
  ExpectListError<EStringListError>([&] { list.Objects(-1); }, u"List index out of bounds (-1)");
  ExpectListError<EStringListError>([&] { list.Delete(5); }, u"List index out of bounds (5)");
  ExpectListError<EStringListError>([&] { list.Insert(3, u"x"); }, u"List index out of bounds (3)");
  ExpectListError<EStringListError>([&] { list.Exchange(0, 2); }, u"List index out of bounds (2)");
  ExpectListError<EListError>([&] { list.Move(1, 9); }, u"List index out of bounds (9)");
  // The bad target of Move must be noticed before the string is removed, otherwise "b" would be
  // missing here.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b"}));
}

TEST_F(StringListTest, NamesAndValues) {
  TStringList list;
  // The indices matter below: "plain" at 2 has no separator, "=nameless" at 3 has a separator but
  // no name, and the value at 4 contains a second separator.
  Fill(list, {"Name=Жаба", "Age=3", "plain", "=nameless", "Key=a=b"});
  EXPECT_EQ(list.Names(0), u"Name");
  EXPECT_EQ(list.Names(2), u"");
  EXPECT_EQ(list.Names(3), u"");
  EXPECT_EQ(list.Values(u"NAME"), S("Жаба"));  // names match ignoring case
  EXPECT_EQ(list.Values(u"Key"), u"a=b");      // the first separator splits
  EXPECT_EQ(list.Values(u"plain"), u"");       // a string without separator has no value
  EXPECT_EQ(list.Values(u"missing"), u"");
  EXPECT_EQ(list.ValueFromIndex(3), u"nameless");
  EXPECT_EQ(list.ValueFromIndex(2), u"");
  EXPECT_EQ(list.IndexOfName(u"key"), 4);
  EXPECT_EQ(list.IndexOfName(u"plain"), -1);

  list.SetValues(u"age", u"4");  // replaces, written with the caller's spelling of the name
  EXPECT_EQ(list.Strings(1), u"age=4");
  // An unknown name is appended, here at index 5 after the five original strings.
  list.SetValues(u"New", u"x");
  EXPECT_EQ(list.Strings(5), u"New=x");
  list.SetValues(u"Name", u"");  // an empty value deletes the pair
  EXPECT_EQ(list.IndexOfName(u"Name"), -1);
  // Removing "Name" brings six strings back to five and moves "age" from index 1 to 0, where the
  // next step changes its value and keeps its name.
  EXPECT_EQ(list.Count(), 5);
  list.SetValueFromIndex(0, u"5");
  EXPECT_EQ(list.Strings(0), u"age=5");

  // The separator is applied when names and values are read, so the new one works for strings in
  // the list from now on.
  list.SetNameValueSeparator(u':');
  list.Add(u"host:localhost");
  EXPECT_EQ(list.Values(u"HOST"), u"localhost");
}

TEST_F(StringListTest, TextSplitsAtEveryKindOfLineBreak) {
  struct Case {
    const char* text;
    std::vector<String> lines;
  };
  // CR LF counts as one break but LF CR as two. A break ends a line rather than starting one, so
  // "a\n" is a single line, while "\n" alone is one empty line.
  const Case cases[] = {
      {"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
      {"a\n\nb", {u"a", u"", u"b"}},
      {"a\n", {u"a"}},
      {"a\r\n", {u"a"}},
      {"\n", {u""}},
      {"\r\n\r\n", {u"", u""}},
      {"\n\r", {u"", u""}},
      {"", {}},
      {"жаба", {S("жаба")}},
  };
  TStringList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    list.SetText(S(c.text));
    EXPECT_EQ(Lines(list), c.lines);
  }
  list.SetText(u"a\r\nb");
  // Text puts a break after each line, the last included, and uses the list's own break, so CR LF
  // comes back as LF.
  EXPECT_EQ(list.Text(), u"a\nb\n");
  list.Clear();
  EXPECT_EQ(list.Text(), u"");

  // With a break of its own the list splits only at that, and the line feed becomes ordinary
  // content of "b\nc".
  list.SetLineBreak(u"||");
  list.SetText(u"a||b\nc||");
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"b\nc"}));
  EXPECT_EQ(list.Text(), u"a||b\nc||");
}

TEST_F(StringListTest, CommaTextQuotesWhatWouldBreakItAndRoundTrips) {
  struct Case {
    std::vector<String> lines;
    const char16_t* text;
  };
  // Blanks, control characters, commas and quotes force quoting. A single empty string needs it
  // too, or its text would equal that of an empty list; beside other strings the commas already
  // mark it, so "a," reads back as two.
  const Case cases[] = {
      {{u"a", u"b"}, u"a,b"},
      {{u"two words"}, u"\"two words\""},
      {{u"say \"hi\""}, u"\"say \"\"hi\"\"\""},
      {{u"x,y", u"z"}, u"\"x,y\",z"},
      {{u""}, u"\"\""},
      {{u"a", u"", u"b"}, u"a,,b"},
      {{u"a", u""}, u"a,"},
      {{u"tab\there"}, u"\"tab\there\""},
      {{u"жаба", u"две жабы"}, u"жаба,\"две жабы\""},
      {{}, u""},
  };
  TStringList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.text));
    list.Clear();
    for (const String& line : c.lines) list.Add(line);
    EXPECT_EQ(list.CommaText(), c.text);
    // A new list for each case, so nothing from an earlier reading can help the round trip.
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(Lines(back), c.lines);
  }
}

TEST_F(StringListTest, CommaTextReading) {
  struct Case {
    // A String rather than a plain pointer, because some cases hold NUL characters and need an
    // explicit length.
    String text;
    std::vector<String> lines;
  };
  const Case cases[] = {
      {u"  a , b  ", {u"a", u"b"}},           // blanks around items are skipped
      {u"a b", {u"a", u"b"}},                 // and a blank separates, as a comma does
      {u"\"a b\"c,d", {u"a b", u"c", u"d"}},  // text after a closing quote is the next item
      {u"\"open", {u"open"}},                 // a missing closing quote ends at the end
      {u",", {u"", u""}},
      // NUL is a control character like the others: it separates and is skipped (it used to
      // stop the reading in its tracks, adding empty strings without end).
      {String(u"a\0b", 3), {u"a", u"b"}},
      {String(u"\0", 1), {}},
      {String(u"x,\0\0,y", 6), {u"x", u"", u"y"}},
  };
  TStringList list;
  // In "x,\0\0,y" the NULs between the commas are skipped as blanks, which leaves an empty item
  // between "x" and "y".
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.text));
    list.SetCommaText(c.text);
    EXPECT_EQ(Lines(list), c.lines);
  }
}

TEST_F(StringListTest, DelimitedTextWithOwnDelimiterQuoteAndStrictness) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  list.SetStrictDelimiter(true);
  // In strict mode only the delimiter and the quote character force quoting, so "a b" and " padded
  // " are written bare and keep their blanks.
  Fill(list, {"a b", "c;d", "it's", " padded "});
  EXPECT_EQ(list.DelimitedText(), u"a b;'c;d';'it''s'; padded ");
  TStringList back;
  // The reader needs the same three settings as the writer; none of them travels with the text.
  back.SetDelimiter(u';');
  back.SetQuoteChar(u'\'');
  back.SetStrictDelimiter(true);
  back.SetDelimitedText(list.DelimitedText());
  EXPECT_EQ(Lines(back), Lines(list));

  back.SetStrictDelimiter(false);  // not strict: blanks split and are trimmed
  back.SetDelimitedText(u"a b; c");
  EXPECT_EQ(Lines(back), (std::vector<String>{u"a", u"b", u"c"}));

  // A blank delimiter, not strict: empty strings are quoted, or reading would skip them as
  // blanks (they used to be lost).
  for (char16_t blank : {u'\t', u' '}) {
    TStringList spaced;
    spaced.SetDelimiter(blank);
    Fill(spaced, {"a", "", "b", ""});
    const String b(1, blank), quotes = u"\"\"";
    // With a space as the blank this is: a "" b "".
    EXPECT_EQ(spaced.DelimitedText(), u"a" + b + quotes + b + u"b" + b + quotes);
    TStringList read;
    read.SetDelimiter(blank);
    read.SetDelimitedText(spaced.DelimitedText());
    EXPECT_EQ(Lines(read), Lines(spaced));
  }
}

// Counts living instances in a variable owned by the test, which must outlive every item. Deleting
// an item through a TObject pointer also lowers the count, because the destructor is virtual.
class TCountedItem : public TObject {
 public:
  explicit TCountedItem(int* alive) : FAlive(alive) { ++*FAlive; }
  ~TCountedItem() override { --*FAlive; }

 private:
  int* FAlive;
};

TEST_F(StringListTest, ObjectsTravelWithTheirStringsAndAreFreedByAnOwningList) {
  int alive = 0;
  {
    // The argument makes the list own its objects: deleting a string or destroying the list frees
    // the object beside it.
    TStringList list(true);
    auto* one = new TCountedItem(&alive);
    auto* two = new TCountedItem(&alive);
    list.AddObject(u"one", one);
    list.AddObject(u"two", two);
    list.AddObject(u"three", new TCountedItem(&alive));
    // The order becomes two, three, one; the exchange below then gives one, three, two.
    list.Move(0, 2);  // moving keeps the object alive and beside its string
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(list.Objects(2), one);
    list.Exchange(0, 2);
    EXPECT_EQ(list.Objects(0), one);
    EXPECT_EQ(list.IndexOfObject(two), 2);
    list.SetSorted(true);
    // The object is looked up through its string, so sorting must have moved the two together.
    EXPECT_EQ(list.Objects(list.IndexOf(u"two")), two);
    list.Delete(list.IndexOf(u"one"));
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);

  TStringList borrowing;
  // This object lives on the stack, so the list, which does not own its objects, must drop the
  // pointer without deleting it.
  TCountedItem object(&alive);
  borrowing.AddObject(u"x", &object);
  borrowing.Clear();
  EXPECT_EQ(alive, 1);
}

TEST_F(StringListTest, ChangeEventsAndUpdates) {
  TStringList list;
  // Records '<' before a change and '>' after it, so the string shows both how many events came
  // and in which order.
  std::vector<char> events;
  list.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    events.push_back('<');
  };
  list.OnChange = [&](TObject*) { events.push_back('>'); };
  list.Add(u"a");
  list.SetStrings(0, u"b");
  list.SetObjects(0, nullptr);
  list.Delete(0);
  // Four separate changes give four pairs; even setting an object to null counts as one.
  EXPECT_EQ(std::string(events.begin(), events.end()), "<><><><>");

  events.clear();
  list.Clear();  // an empty list does not change
  list.BeginUpdate();
  list.BeginUpdate();
  Fill(list, {"x", "y", "z"});
  list.EndUpdate();
  // Updates nest: three strings have been added, yet only one '<' has arrived, and the inner
  // EndUpdate does not send the '>' that the outer one sends.
  EXPECT_EQ(std::string(events.begin(), events.end()), "<");
  list.EndUpdate();
  EXPECT_EQ(std::string(events.begin(), events.end()), "<>");

  events.clear();
  list.SetText(u"1\n2\n3");  // a whole text is one change
  list.SetCommaText(u"4,5");
  EXPECT_EQ(std::string(events.begin(), events.end()), "<><>");
}

TEST_F(StringListTest, CustomSortAndSort) {
  TStringList list;
  Fill(list, {"ccc", "a", "bb", "dd", "e"});
  // The callback gets indices and looks the strings up in the list. The sizes are cast to int
  // before subtracting, since an unsigned difference could never be negative.
  list.CustomSort([](TStringList* l, int i, int j) {
    return static_cast<int>(l->Strings(i).size()) - static_cast<int>(l->Strings(j).size());
  });
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"e", u"bb", u"dd", u"ccc"}));  // stable
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<String>{u"a", u"bb", u"ccc", u"dd", u"e"}));
  EXPECT_FALSE(list.Sorted());  // sorting once does not make the list keep itself sorted
}

TEST_F(StringListTest, AssignAndAddStrings) {
  TStringList source;
  source.SetSorted(true);
  source.SetDuplicates(dupAccept);
  source.SetCaseSensitive(true);
  source.SetNameValueSeparator(u':');
  TObject marker;
  source.AddObject(u"b", &marker);
  // The sorted source puts "a" in front, so "b" and its marker move to index 1, where the copy
  // must have them too.
  source.Add(u"a");
  TStringList copy;
  copy.Add(u"old");
  // Assign replaces the old string and takes over the settings as well as the content.
  copy.Assign(&source);
  EXPECT_EQ(Lines(copy), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(copy.Objects(1), &marker);
  EXPECT_TRUE(copy.Sorted());
  EXPECT_EQ(copy.Duplicates(), dupAccept);
  EXPECT_TRUE(copy.CaseSensitive());
  EXPECT_EQ(copy.NameValueSeparator(), u':');
  EXPECT_TRUE(copy.Equals(&source));

  // Clearing the target before copying would empty the source too, as they are the same list.
  copy.Assign(&copy);  // assigning a list to itself keeps it
  EXPECT_EQ(copy.Count(), 2);

  TStringList unsorted;
  Fill(unsorted, {"x", "y"});
  // The number of strings to add has to be fixed at the start; a loop up to the current count
  // would chase its own additions.
  unsorted.AddStrings(&unsorted);  // adding a list to itself doubles it once
  EXPECT_EQ(Lines(unsorted), (std::vector<String>{u"x", u"y", u"x", u"y"}));

  // The types don't match, and the error names both classes, source first.
  TPersistent other;
  ExpectListError<EConvertError>([&] { copy.Assign(&other); },
                             u"Cannot assign a TPersistent to a TStringList");
}

TEST_F(StringListTest, StreamsAndFilesInUtf8) {
  TStringList list;
  Fill(list, {"жаба", "line two"});
  TMemoryStream stream;
  list.SaveToStream(&stream);
  EXPECT_EQ(stream.Size(), 18);  // "жаба\nline two\n": 8 + 1 + 8 + 1 bytes, no byte order mark
  // 0xD0 is the first UTF-8 byte of "ж", so the text starts right away.
  EXPECT_EQ(static_cast<const uint8_t*>(stream.Memory())[0], 0xD0);

  // A byte order mark is skipped, CR LF accepted, and loading starts at the position.
  TStringStream withMark(AnsiString("skip\xEF\xBB\xBF\xD0\xB0\r\nb\r\n"));
  // Skips the four bytes of "skip", so the mark is the first thing read. Loading a string list
  // respects the position, unlike TMemoryStream's LoadFromStream.
  withMark.SetPosition(4);
  TStringList loaded;
  loaded.Add(u"replaced");
  loaded.LoadFromStream(&withMark);
  EXPECT_EQ(Lines(loaded), (std::vector<String>{u"а", u"b"}));

  // FF FE marks little-endian UTF-16, so 36 04 is U+0436, "ж", and 0A 00 is a line feed.
  TBytesStream utf16(TBytes{0xFF, 0xFE, 0x36, 0x04, 0x0A, 0x00, 'x', 0x00});
  loaded.LoadFromStream(&utf16);
  EXPECT_EQ(Lines(loaded), (std::vector<String>{u"ж", u"x"}));

  // Text whose first character is U+FEFF (here after a UTF-16 mark) keeps it through saving and
  // loading: the saved bytes must not start with what reads as a mark alone.
  TBytesStream leadingMark(TBytes{0xFE, 0xFF, 0xFE, 0xFF, 0x00, 'a'});
  loaded.LoadFromStream(&leadingMark);
  ASSERT_EQ(Lines(loaded), (std::vector<String>{u"\uFEFFa"}));
  TMemoryStream saved;
  loaded.SaveToStream(&saved);
  // Saving leaves the position at the end, and loading from there would find nothing.
  saved.SetPosition(0);
  TStringList again;
  again.LoadFromStream(&saved);
  EXPECT_EQ(Lines(again), (std::vector<String>{u"\uFEFFa"}));

  char folder[] = "/tmp/stringlist-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  String path = UTF8ToString(std::string(folder) + "/жабы.txt");
  list.SaveToFile(path);
  loaded.LoadFromFile(path);
  EXPECT_TRUE(loaded.Equals(&list));
  // The file has to go first, because rmdir removes only an empty folder. With both gone, the load
  // below must fail to open the path.
  unlink(UTF8Encode(path).c_str());
  rmdir(folder);
  EXPECT_THROW(loaded.LoadFromFile(path), EFOpenError);
  EXPECT_TRUE(loaded.Equals(&list));  // a failed load leaves the list alone
}

}  // namespace
