#include "controls/dropdown/DropDownCompletion.h"

#include <gtest/gtest.h>

#include "platform/rtl/UnicodeText.h"

namespace {

using namespace AdvDropDown;

const std::vector<String> kNames = {u"Андреа", u"Ангел", u"Abel", u"Abbot", u"ßtraße",
                                    u"x\U0001F600z"};

struct TCompletionCase {
  const char* Name;
  String Text;
  int Caret;
  bool Rewrite;
  String Expected;  // the text after
  int Anchor, Caret2, Index;
};

TEST(DropDownCompletion, CompletesFromTheCaretAndSelectsTheTail) {
  const TCompletionCase cases[] = {
      {"cyrillic prefix keeps typed case", u"анг", 3, true, u"ангел", 5, 3, 1},
      {"first of two matches", u"ан", 2, true, u"андреа", 6, 2, 0},
      {"latin", u"ab", 2, true, u"abel", 4, 2, 2},
      {"whole entry", u"Abel", 4, true, u"Abel", 4, 4, 2},
      {"text after the caret is dropped", u"abXYZ", 2, true, u"abel", 4, 2, 2},
      {"unmatched letter keeps text to the caret", u"анх", 3, true, u"анх", 3, 3, -1},
      {"unmatched caret in the middle cuts there", u"qwerty", 2, true, u"qw", 2, 2, -1},
      {"empty key matches nothing", u"ab", 0, false, u"", 0, 0, -1},
      {"sharp s is one unit", u"ß", 1, true, u"ßtraße", 6, 1, 4},
      {"pair typed whole", u"x\U0001F600", 3, true, u"x\U0001F600z", 4, 3, 5},
      // A caret between the halves of a pair moves before the pair.
      {"caret inside a pair", u"x\U0001F600", 2, true, u"x\U0001F600z", 4, 1, 5},
      // A lone first half does not start the pair in the entry.
      {"lone lead surrogate", String(u"x") + char16_t(0xD83D), 2, true,
       String(u"x") + char16_t(0xD83D), 2, 2, -1},
      {"caret past the end is the end", u"анг", 99, true, u"ангел", 5, 3, 1},
  };
  for (const TCompletionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCompletion r = CompleteText(c.Text, c.Caret, kNames);
    EXPECT_EQ(r.Rewrite, c.Rewrite);
    EXPECT_EQ(r.Index, c.Index);
    if (!c.Rewrite) continue;
    EXPECT_EQ(UTF8Encode(r.Edit.Text), UTF8Encode(c.Expected));
    EXPECT_EQ(r.Edit.Anchor, c.Anchor);
    EXPECT_EQ(r.Edit.Caret, c.Caret2);
  }
}

TEST(DropDownCompletion, TailIsCutAt255UnitsWithoutSplittingAPair) {
  String longEntry = u"a" + String(254, u'b') + u"\U0001F600" + u"tail";
  const TCompletion r = CompleteText(u"a", 1, {longEntry});
  ASSERT_TRUE(r.Rewrite);
  // 255 units would end in the pair's first half: the cut comes before the pair.
  EXPECT_EQ(r.Edit.Text.size(), 255u);
  EXPECT_EQ(r.Edit.Text.back(), u'b');
  const TCompletion shorter = CompleteText(u"a", 1, {u"a" + String(300, u'c')});
  EXPECT_EQ(shorter.Edit.Text.size(), 256u);
}

TEST(DropDownCompletion, EnterLookupIsExactOrAnyCase) {
  EXPECT_EQ(IndexOfEntry(u"abel", kNames, true), -1);
  EXPECT_EQ(IndexOfEntry(u"Abel", kNames, true), 2);
  EXPECT_EQ(IndexOfEntry(u"aBEL", kNames, false), 2);
  EXPECT_EQ(IndexOfEntry(u"АНГЕЛ", kNames, false), 1);
  EXPECT_EQ(IndexOfEntry(u"Анге", kNames, false), -1);
  EXPECT_EQ(IndexOfEntry(u"", {u"x", u""}, false), 1);
}

// Keys typed into the popup, one after the other from an empty buffer.
struct TTypeAheadCase {
  const char* Name;
  String Keys;
  bool CaseSensitive;
  String Buffer;
  String Text;
  int SelStart, SelLength, Index;
};

TEST(DropDownCompletion, PopupTypeAheadFollowsTheBuffer) {
  const std::vector<String> colours = {u"Бела", u"Црна", u"Црвена", u"Сина", u"црвеникава"};
  const TTypeAheadCase cases[] = {
      {"one letter", u"ц", false, u"ц", u"Црна", 1, 3, 1},
      {"two letters reach the longer name", u"цр", false, u"цр", u"Црна", 2, 2, 1},
      {"third letter", u"црв", false, u"црв", u"Црвена", 3, 3, 2},
      {"case sensitive skips upper case", u"црв", true, u"црв", u"црвеникава", 3, 7, 4},
      {"a letter that continues nothing restarts with itself", u"црс", false, u"с", u"Сина", 4,
       0, 3},
      {"nothing for the letter alone empties the buffer", u"цж", false, u"", u"Црна", 1, 3, 1},
      {"tab keeps the buffer", u"ц\tр", false, u"цр", u"Црна", 2, 2, 1},
  };
  for (const TTypeAheadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTypeAheadBuffer buffer;
    TEditState edit;
    int index = -1;
    for (char16_t key : c.Keys) {
      const TTypeAhead step = TypeAheadKey(buffer, {edit.Text, edit.Anchor, edit.Caret}, key,
                                           colours, c.CaseSensitive);
      if (step.Rewrite) edit = {step.Text(colours), step.Edit.Anchor, step.Edit.Caret};
      if (step.Index >= 0) index = step.Index;
    }
    EXPECT_EQ(UTF8Encode(buffer.Text()), UTF8Encode(c.Buffer));
    EXPECT_EQ(UTF8Encode(edit.Text), UTF8Encode(c.Text));
    EXPECT_EQ(edit.SelStart(), c.SelStart);
    EXPECT_EQ(edit.SelLength(), c.SelLength);
    EXPECT_EQ(index, c.Index);
  }
}

TEST(DropDownCompletion, TypeAheadBackspaceAndPairs) {
  const std::vector<String> entries = {u"Црвена", u"x\U0001F600z"};
  // Backspace without a selection shows the shortened buffer and starts the buffer again.
  TTypeAheadBuffer buffer(u"црв");
  TTypeAhead step = TypeAheadKey(buffer, {u"Црвена", 6, 6}, u'\b', entries, false);
  EXPECT_EQ(step.Edit.Text, u"цр");
  EXPECT_EQ(step.Edit.Caret, 2);
  EXPECT_EQ(buffer.Text(), u"");
  EXPECT_EQ(step.Index, -1);
  // With a selection, the selected part goes, whichever end the caret is at.
  for (const TEditView& selected : {TEditView{u"Црвена", 3, 6}, TEditView{u"Црвена", 6, 3}}) {
    buffer = TTypeAheadBuffer(u"црв");
    step = TypeAheadKey(buffer, selected, u'\b', entries, false);
    EXPECT_EQ(step.Edit.Text, u"Црв");
    EXPECT_EQ(step.Edit.SelLength(), 0);
  }
  // A selection in the middle keeps both sides; one that would split a pair takes it whole.
  buffer = TTypeAheadBuffer();
  step = TypeAheadKey(buffer, {u"ab\U0001F600cd", 1, 3}, u'\b', entries, false);
  EXPECT_EQ(step.Edit.Text, u"a\U0001F600cd");
  step = TypeAheadKey(buffer, {u"ab\U0001F600cd", 3, 5}, u'\b', entries, false);
  EXPECT_EQ(step.Edit.Text, u"abd");
  // A pair's first half waits for the second, which completes the lookup.
  buffer = TTypeAheadBuffer(u"x");
  step = TypeAheadKey(buffer, {}, char16_t(0xD83D), entries, false);
  EXPECT_FALSE(step.Rewrite);
  EXPECT_EQ(buffer.Text().size(), 2u);
  step = TypeAheadKey(buffer, {}, char16_t(0xDE00), entries, false);
  EXPECT_EQ(step.Index, 1);
  EXPECT_EQ(step.Edit.SelStart(), 3);
  // Backspace takes a whole pair off the buffer.
  buffer = TTypeAheadBuffer(u"x\U0001F600");
  step = TypeAheadKey(buffer, {}, u'\b', entries, false);
  EXPECT_EQ(step.Edit.Text, u"x");
}

// Long key runs: the item the last key chooses (-1 for none) and the buffer left. The runs that match nothing for thousands of keys must still
// let the next key find its item as a short run would.
struct TKeyRunCase {
  const char* Name;
  String Keys;
  bool CaseSensitive;
  int LastIndex;
  String Buffer;
};

String Repeat(const String& unit, size_t times) {
  String out;
  for (size_t i = 0; i < times; ++i) out += unit;
  return out;
}

TEST(DropDownCompletion, LongKeyRunsChooseAsShortOnes) {
  const std::vector<String> entries = {u"Бела", u"Црна", u"Црвена", u"\U0001F600 смеа",
                                       u"x\U0001F600z", u"ЖЖ"};
  const String lead(1, char16_t(0xD83D)), trail(1, char16_t(0xDE00));
  const TKeyRunCase cases[] = {
      {"a run that matches nothing, then a letter alone", Repeat(u"ф", 5000) + u"ц", false, 1,
       u"ц"},
      {"a run that matches nothing ends with nothing", Repeat(u"ф", 5000), false, -1, u""},
      {"past a matched name the letter alone restarts", u"црвена" + Repeat(u"б", 3000), false, 0,
       u"б"},
      {"a letter repeated past its name", Repeat(u"ж", 4000), false, 5, u"жж"},
      {"case sensitive: the run of lower case finds nothing", Repeat(u"ж", 4000), true, -1, u""},
      {"waiting first halves, then the pair alone", Repeat(lead, 3000) + trail, false, 3,
       u"\U0001F600"},
      {"first halves keep waiting", Repeat(lead, 3000), false, -1, Repeat(lead, 3000)},
      {"tabs keep a matched buffer", u"цр" + Repeat(u"\t", 3000) + u"в", false, 2, u"црв"},
      {"a pair inside a name", u"x" + lead + trail + u"z", false, 4, u"x\U0001F600z"},
  };
  for (const TKeyRunCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTypeAheadBuffer buffer;
    int last = -2;
    for (char16_t key : c.Keys)
      last = TypeAheadKey(buffer, {}, key, entries, c.CaseSensitive).Index;
    EXPECT_EQ(last, c.LastIndex);
    EXPECT_EQ(buffer.Text().size(), c.Buffer.size());
    EXPECT_TRUE(buffer.Text() == c.Buffer);
  }
}

// A buffer that keeps what it learnt of the entries must answer every key as one that learns
// it all again (Forget before each key), including the keys that restart or end the buffer.
TEST(DropDownCompletion, KeptBufferAnswersAsAFreshOne) {
  const String lead(1, char16_t(0xD83D)), trail(1, char16_t(0xDE00));
  // The pair's entry comes first: a first half tabbed at it skips it, the second half takes it.
  const std::vector<String> entries = {u"abx",      u"ABCD", u"abcdE",      u"b",
                                       u"x" + lead + trail + u"y",
                                       u"x" + lead, u"ßa",   u"abcdeabcde", u"Жж"};
  const struct {
    const char* Name;
    String Keys;
  } runs[] = {
      {"a run along the entries", u"abcdeabcdeq"},
      {"case folds", u"ABCDEABCDE"},
      {"restarts on a letter alone", u"abqbabcdq"},
      {"tabs between", u"ab\t\tcd\te"},
      {"backspace ends the run", u"abc\babcde"},
      {"a pair's first half waits", u"x" + lead + trail + u"y"},
      {"tab after a first half", u"x" + lead + u"\t" + trail},
      {"a lone first half at the end", u"x" + lead + u"\tq"},
      {"cyrillic", u"жЖжж"},
  };
  for (const auto& run : runs) {
    for (const bool caseSensitive : {false, true}) {
      SCOPED_TRACE(testing::Message() << run.Name << (caseSensitive ? ", case sensitive" : ""));
      TTypeAheadBuffer kept, fresh;
      for (size_t k = 0; k < run.Keys.size(); ++k) {
        fresh.Forget();
        const TTypeAhead a = TypeAheadKey(kept, {}, run.Keys[k], entries, caseSensitive);
        const TTypeAhead b = TypeAheadKey(fresh, {}, run.Keys[k], entries, caseSensitive);
        ASSERT_EQ(a.Index, b.Index) << "key " << k;
        ASSERT_EQ(a.Rewrite, b.Rewrite) << "key " << k;
        ASSERT_EQ(a.Edit.Anchor, b.Edit.Anchor) << "key " << k;
        ASSERT_EQ(a.Edit.Caret, b.Edit.Caret) << "key " << k;
        ASSERT_TRUE(a.Text(entries) == b.Text(entries)) << "key " << k;
        ASSERT_TRUE(kept.Text() == fresh.Text()) << "key " << k;
      }
    }
  }
  // Entries that change between keys: a new count is learnt again by itself, a change that
  // keeps the count needs Forget.
  TTypeAheadBuffer buffer;
  EXPECT_EQ(TypeAheadKey(buffer, {}, u'a', {u"b", u"ab"}, false).Index, 1);
  EXPECT_EQ(TypeAheadKey(buffer, {}, u'b', {u"ab"}, false).Index, 0);
  buffer.Forget();
  EXPECT_EQ(TypeAheadKey(buffer, {}, u'c', {u"abc"}, false).Index, 0);
}

String RepeatUnits(const String& unit, size_t length) {
  String out;
  while (out.size() < length) out += unit;
  out.resize(length);
  return out;
}

// The units compared while typing a run of keys stay within a few per key and per unit of the
// entries, however long the buffer grows: comparing the whole buffer again on each key would
// cost the square of the run.
TEST(DropDownCompletion, TypeAheadComparesWhatEachKeyAdds) {
  const size_t n = 4000;
  std::vector<String> sharedPrefixes;
  for (size_t length = 200; length <= 2000; length += 200)
    sharedPrefixes.push_back(String(length, u'a') + u"b");
  sharedPrefixes.push_back(String(n, u'a'));
  const struct {
    const char* Name;
    std::vector<String> Entries;
    String Keys;
    bool CaseSensitive;
  } cases[] = {
      {"one long entry typed in the other case", {u"ц", RepeatUnits(u"ЦЖ", n)},
       RepeatUnits(u"цж", n), false},
      {"entries that part one after another", sharedPrefixes, String(n, u'A'), false},
      {"case sensitive, last of many", {u"x", u"yy", RepeatUnits(u"abc", n)},
       RepeatUnits(u"abc", n), true},
      {"tabs between the letters", {RepeatUnits(u"ab", n)}, RepeatUnits(u"a\tb\t", 2 * n), false},
      {"a run that restarts again and again", {u"ab", u"abcab", u"b"}, RepeatUnits(u"abc", n),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    size_t entryUnits = 0;
    for (const String& entry : c.Entries) entryUnits += entry.size();
    TTypeAheadBuffer buffer;
    int last = -1;
    for (char16_t key : c.Keys)
      last = TypeAheadKey(buffer, {}, key, c.Entries, c.CaseSensitive).Index;
    EXPECT_GE(last, 0);
    EXPECT_LE(buffer.UnitsCompared(), 3 * (c.Keys.size() + entryUnits));
  }
}

TEST(DropDownCompletion, TimedBufferTakesTheTypedCharacterUpperCased) {
  const struct {
    char16_t Key;
    bool Added;
    String Buffer;
  } steps[] = {{u'ц', true, u"Ц"}, {u'р', true, u"ЦР"}, {u'ß', true, u"ЦРß"},
               {u'\b', false, u"ЦРß"}, {u'\x1B', false, u"ЦРß"}, {0x7F, false, u"ЦРß"}};
  String buffer;
  for (const auto& step : steps) {
    EXPECT_EQ(AppendTypeAhead(buffer, step.Key), step.Added);
    EXPECT_EQ(UTF8Encode(buffer), UTF8Encode(step.Buffer));
  }
}

}  // namespace
