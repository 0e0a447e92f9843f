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
    String buffer;
    TEditState edit;
    int index = -1;
    for (char16_t key : c.Keys) {
      const TTypeAhead step = TypeAheadKey(buffer, edit, key, colours, c.CaseSensitive);
      if (step.Rewrite) edit = step.Edit;
      if (step.Index >= 0) index = step.Index;
    }
    EXPECT_EQ(UTF8Encode(buffer), UTF8Encode(c.Buffer));
    EXPECT_EQ(UTF8Encode(edit.Text), UTF8Encode(c.Text));
    EXPECT_EQ(edit.SelStart(), c.SelStart);
    EXPECT_EQ(edit.SelLength(), c.SelLength);
    EXPECT_EQ(index, c.Index);
  }
}

TEST(DropDownCompletion, TypeAheadBackspaceAndPairs) {
  const std::vector<String> entries = {u"Црвена", u"x\U0001F600z"};
  // Backspace without a selection shows the shortened buffer and starts the buffer again.
  String buffer = u"црв";
  TTypeAhead step = TypeAheadKey(buffer, {u"Црвена", 6, 6}, u'\b', entries, false);
  EXPECT_EQ(step.Edit.Text, u"цр");
  EXPECT_EQ(step.Edit.Caret, 2);
  EXPECT_EQ(buffer, u"");
  EXPECT_EQ(step.Index, -1);
  // With a selection, the selected part goes.
  buffer = u"црв";
  step = TypeAheadKey(buffer, {u"Црвена", 3, 6}, u'\b', entries, false);
  EXPECT_EQ(step.Edit.Text, u"Црв");
  EXPECT_EQ(step.Edit.SelLength(), 0);
  // A pair's first half waits for the second, which completes the lookup.
  buffer = u"x";
  step = TypeAheadKey(buffer, {}, char16_t(0xD83D), entries, false);
  EXPECT_FALSE(step.Rewrite);
  EXPECT_EQ(buffer.size(), 2u);
  step = TypeAheadKey(buffer, {}, char16_t(0xDE00), entries, false);
  EXPECT_EQ(step.Index, 1);
  EXPECT_EQ(step.Edit.SelStart(), 3);
  // Backspace takes a whole pair off the buffer.
  buffer = u"x\U0001F600";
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
    String buffer;
    int last = -2;
    for (char16_t key : c.Keys) last = TypeAheadKey(buffer, {}, key, entries, c.CaseSensitive).Index;
    EXPECT_EQ(last, c.LastIndex);
    EXPECT_EQ(buffer.size(), c.Buffer.size());
    EXPECT_TRUE(buffer == c.Buffer);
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
