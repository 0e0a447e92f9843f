// Typing, the keys around prefix and suffix, Escape and pasting into the enhanced edit, each
// table run under both locales.
#include <vector>

#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

// Keys of a typing script: these stand for the named keys, every other character is typed.
constexpr char16_t kLeft = u'←', kRight = u'→', kHome = u'⇱', kEnd = u'⇲', kBack = u'⌫',
                   kDelete = u'⌦';

// Lets a table row write a whole key sequence as one string: "12.34←←9" types five characters,
// presses Left twice and types 9.
void TypeScript(const String& keys) {
  for (char16_t c : keys) {
    switch (c) {
      case kLeft: uitest::TUiTest::Key(VK_LEFT); break;
      case kRight: uitest::TUiTest::Key(VK_RIGHT); break;
      case kHome: uitest::TUiTest::Key(VK_HOME); break;
      case kEnd: uitest::TUiTest::Key(VK_END); break;
      case kBack: uitest::TUiTest::Key(VK_BACK); break;
      case kDelete: uitest::TUiTest::Key(VK_DELETE); break;
      default: uitest::TUiTest::Type(String(1, c)); break;
    }
  }
}

// One row of the typing table: how the edit is set up, what is typed, and the value and caret
// expected afterwards.
struct TTypingCase {
  const char* Name;
  TAdvEditType Type;
  int16_t Precision;
  bool Signed;
  const char16_t* Initial;  // nullptr: the keys overtype what the edit shows when it gets the focus
  const char16_t* Keys;     // "." and "," as under the dot-decimal locale
  const char16_t* Value;
  // Counted from the start of the value, so the test takes the prefix length off the edit's own
  // caret position.
  int Caret;                // in the value
};

// Some rows depend on where the caret stands. In "12.34←←9" it goes back from 5 to 3, right behind
// the separator, and since the fraction is full the 9 replaces the 3, giving "12.94" with the
// caret at 4. In "1.2←←." it stands at 1, before the separator, and typing another only steps over
// the existing one to 2. In "1234⇱9" the grouping becomes "91,234", yet the caret stays behind the
// typed 9.
const TTypingCase kTypingCases[] = {
    {"FloatStopsAtItsPrecision", TAdvEditType::etFloat, 2, false, nullptr, u"12.345", u"12.34", 5},
    {"FloatDigitOverwritesAFullFraction", TAdvEditType::etFloat, 2, false, nullptr, u"12.34←←9",
     u"12.94", 4},
    {"FloatWithoutDecimalsRefusesTheSeparator", TAdvEditType::etFloat, 0, false, nullptr, u"1.5",
     u"15", 2},
    {"FloatRefusesTheOtherSeparator", TAdvEditType::etFloat, 2, false, nullptr, u"1,5", u"15", 2},
    {"DecimalSeparatorIntoAnEmptyFloat", TAdvEditType::etFloat, 2, false, u"", u".5", u"0.5", 3},
    {"SecondSeparatorMovesBehindTheFirst", TAdvEditType::etFloat, 2, false, nullptr, u"1.2←←.",
     u"1.2", 2},
    {"UnsignedNumericRefusesMinus", TAdvEditType::etNumeric, 0, false, nullptr, u"-5", u"5", 1},
    {"SignedMinusToggles", TAdvEditType::etNumeric, 0, true, nullptr, u"5-", u"-5", 2},
    {"SignedMinusTogglesBack", TAdvEditType::etNumeric, 0, true, nullptr, u"5--", u"5", 1},
    {"NumericTakesOnlyDigits", TAdvEditType::etNumeric, 0, false, nullptr, u"1a2.3Ж", u"123", 3},
    {"MoneyGroupsWhileTyping", TAdvEditType::etMoney, 2, false, nullptr, u"1234.5", u"1,234.5", 7},
    {"MoneyDigitBeforeTheGroupsKeepsThemInPlace", TAdvEditType::etMoney, 2, false, nullptr,
     u"1234⇱9", u"91,234", 1},
    {"MoneyBackspaceRegroups", TAdvEditType::etMoney, 2, false, nullptr, u"1234⌫", u"123", 3},
    {"MixedCaseWhileTyping", TAdvEditType::etMixedCase, 0, false, nullptr, u"o'neil-smith",
     u"O'Neil-Smith", 12},
    {"RangeRefusesDoubledAndLeadingSeparators", TAdvEditType::etRange, 0, false, nullptr,
     u",1--5;;7", u"1-5;7", 5},
    {"HexTakesHexDigits", TAdvEditType::etHex, 0, false, nullptr, u"fgz09", u"f09", 3},
    {"CyrillicIntoAString", TAdvEditType::etString, 0, false, nullptr, u"Здраво свете",
     u"Здраво свете", 12},
    {"CyrillicRefusedByNumeric", TAdvEditType::etNumeric, 0, false, nullptr, u"Ж1", u"1", 1},
    {"CyrillicRefusedByAlphaNumeric", TAdvEditType::etAlphaNumeric, 0, false, nullptr, u"aЖb1",
     u"ab1", 3},
    {"UppercaseTurnsCyrillicToCapitals", TAdvEditType::etUppercase, 0, false, nullptr,
     u"здраво z", u"ЗДРАВО Z", 8},
    {"LowercaseTurnsCapitalsSmall", TAdvEditType::etLowerCase, 0, false, nullptr, u"ЉУБОВ",
     u"љубов", 5},
};

// Each test of this class runs once for each locale listed at the end of the file.
class TypingTest : public TAdvEditLocaleTest {};

// Uses a new edit for every row, so type, precision and sign settings cannot leak from one case
// into the next.
TEST_P(TypingTest, KeysGiveTheValueAndCaretOfTheType) {
  for (const TTypingCase& c : kTypingCases) {
    SCOPED_TRACE(c.Name);
    TAdvEdit* edit = Add(u"", Bounds(160, 160, 200, 24));
    edit->SetEditType(c.Type);
    edit->SetPrecision(c.Precision);
    edit->SetSigned(c.Signed);
    // True only for a row that starts with an empty string, so that a numeric edit may really
    // begin empty. The pointer is tested before it is read, because nullptr means something else
    // here: keep what the edit shows.
    edit->SetAllowNumericNullValue(c.Initial && !*c.Initial);
    if (c.Initial) edit->SetText(L(c.Initial));
    Focus(edit);
    // With a given start text the caret goes behind it, with nothing selected, so the keys add to
    // the text. Rows without one skip this and type over what the focus selected.
    if (c.Initial) Select(edit, EndOf(edit), EndOf(edit));
    String keys = L(c.Keys);
    Script().Then([keys] { TypeScript(keys); });
    RunScript();
    EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(L(c.Value)));
    // CaretPos counts in the window text, prefix included; the subtraction turns it into a
    // position in the value.
    EXPECT_EQ(edit->CaretPos() - static_cast<int>(edit->Prefix().size()), c.Caret);
    delete edit;
  }
}

TEST_P(TypingTest, NeitherKeysNorClicksEnterThePrefixOrTheSuffix) {
  Edit->SetPrefix(u"$ ");
  Edit->SetSuffix(u" kg");
  Edit->SetText(u"5");
  Focus(Edit);
  // The value begins at index 2, behind "$ ". Home stops there, the two Lefts do not go further,
  // and Backspace finds nothing of the value to delete.
  Script().Then([] { TypeScript(String(1, kHome) + kLeft + kLeft + kBack); });
  RunScript();
  // TControl::Text gives the whole window text with prefix and suffix, where Text gives the value
  // alone, so this also proves the frame intact.
  EXPECT_EQ(Edit->TControl::Text(), u"$ 5 kg");
  EXPECT_EQ(Edit->CaretPos(), 2);
  // End stops behind the 5 at index 3, the Rights stay there and Delete spares the suffix. The 7
  // then lands in the value and moves the caret to 4.
  Script().Then([] { TypeScript(String(1, kEnd) + kRight + kRight + kDelete + u"7"); });
  RunScript();
  EXPECT_EQ(Edit->TControl::Text(), u"$ 57 kg");
  EXPECT_EQ(Edit->CaretPos(), 4);
  // Clicks inside the prefix and far into the suffix land in the value.
  Script().Then([this] { ClickAt(Edit->ClientToScreen({Edit->PosFromChar(1).X, 12})); });
  RunScript();
  EXPECT_GE(Edit->SelStart(), 2);
  // In "$ 57 kg" index 6 is the "g"; a click there is brought back to 4, the end of the value.
  Script().Then([this] { ClickAt(Edit->ClientToScreen({Edit->PosFromChar(6).X + 2, 12})); });
  RunScript();
  EXPECT_EQ(Edit->CaretPos(), 4);
  EXPECT_EQ(Edit->SelLength(), 0);
  // Ctrl+A and Shift+Home select the value only.
  PressCtrl('A');
  EXPECT_EQ(Edit->SelText(), u"57");
  // End puts the caret at 4 without a selection, so Shift+Home has to build one from there and
  // stop at the prefix.
  PressKey(VK_END);
  PressKey(VK_HOME, true);
  EXPECT_EQ(Edit->SelText(), u"57");
}

TEST_P(TypingTest, EscapeRestoresTheValueTheEditHadWhenItGotTheFocus) {
  Edit->SetText(u"Петар");
  Focus(Edit);
  // The focus selected the whole value, so the typing replaces the name instead of adding to it.
  TypeKeys(u"xyz");
  ASSERT_NE(Edit->Text(), u"Петар");
  EXPECT_TRUE(Edit->Modified());
  // Collects key downs and key ups in one list, so a single Escape press shows up as two entries.
  std::vector<WORD> parentKeys;
  Form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { parentKeys.push_back(key); };
  Form->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { parentKeys.push_back(key); };
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), u"Петар");
  EXPECT_EQ(Edit->SelText(), u"Петар");
  EXPECT_FALSE(Edit->Modified());
  EXPECT_EQ(parentKeys, (std::vector<WORD>{VK_ESCAPE, VK_ESCAPE}))
      << "the parent window gets Escape down and up";
  // Without CanUndo, Escape leaves the typing alone.
  Edit->SetCanUndo(false);
  Focus(Edit);
  // Places the caret behind the five letters, so the typed character is added and would visibly
  // vanish if Escape still restored the old value.
  Select(Edit, 5, 5);
  TypeKeys(u"a");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Edit->Text(), u"Петарa");
}

// The special case is typing over a fully selected value; the second half checks that a refused
// key in that same state does not cost the next real change its event.
TEST_P(TypingTest, OvertypingTheWholeValueAnnouncesOneChangeLess) {
  int changes = 0;
  Edit->OnChange = [&](TObject*) { ++changes; };
  Edit->SetText(u"abc");
  // Setting the text may itself have been counted, so counting starts again just before the
  // typing.
  changes = 0;
  Focus(Edit);
  ASSERT_EQ(Edit->SelText(), u"abc");
  TypeKeys(u"xy");
  EXPECT_EQ(Edit->Text(), u"xy");
  // Two characters were typed but only one change is reported for them.
  EXPECT_EQ(changes, 1);
  // A refused character leaves nothing behind that could swallow a later change.
  Edit->SetEditType(TAdvEditType::etNumeric);
  Edit->SetText(u"12");
  Edit->SelectValue();
  changes = 0;
  // The letter is refused while the whole value is selected. The 3 typed next is an ordinary
  // insertion and must be announced.
  TypeKeys(u"x");
  Select(Edit, 2, 2);
  TypeKeys(u"3");
  EXPECT_EQ(Edit->Text(), u"123");
  EXPECT_EQ(changes, 1);
}

// The move happens with the third character, the one that fills the limit, not with a fourth that
// no longer fits.
TEST_P(TypingTest, AFullLengthMovesTheFocusOn) {
  Edit->LengthLimit = 3;
  Edit->TabOnFullLength = true;
  Focus(Edit);
  TypeKeys(u"abc");
  EXPECT_EQ(Edit->Text(), u"abc");
  EXPECT_TRUE(Other->Focused());
  // Without the move, the fourth character is refused.
  Edit->TabOnFullLength = false;
  Focus(Edit);
  // Nothing may be selected here: a character typed over a selection would keep the length within
  // the limit and be accepted.
  Select(Edit, 3, 3);
  TypeKeys(u"d");
  EXPECT_EQ(Edit->Text(), u"abc");
}

TEST_P(TypingTest, EnterWithReturnIsTabMovesTheFocus) {
  Edit->ReturnIsTab = true;
  Focus(Edit);
  PressKey(VK_RETURN);
  EXPECT_TRUE(Other->Focused());
}

// --- Paste ---------------------------------------------------------------------------------------

struct TPasteCase {
  const char* Name;
  TAdvEditType Type;
  const char16_t* Initial;
  // True replaces the whole value with the clip, false adds the clip at the end.
  bool SelectAll;
  const char16_t* Clip;
  const char16_t* Value;
};

// A paste is taken or refused as a whole, unlike typing, which drops only the characters that do
// not fit. Pasting "12a" behind "5" leaves "5", not "512", and "bЖ" behind "a" leaves "a", not
// "ab". An accepted paste may still be rewritten by the type, as "2.5" becomes "2.50" and "ff"
// becomes "FF".
const TPasteCase kPasteCases[] = {
    {"NumericRefusesLetters", TAdvEditType::etNumeric, u"5", false, u"12a", u"5"},
    {"NumericReplacesTheSelection", TAdvEditType::etNumeric, u"123", true, u"7", u"7"},
    {"NumericRefusesMinusUnsigned", TAdvEditType::etNumeric, u"5", true, u"-3", u"5"},
    {"OnlyTheFirstLine", TAdvEditType::etString, u"", false, u"Здраво\r\nсвет", u"Здраво"},
    {"FloatIsFormatted", TAdvEditType::etFloat, u"", true, u"2.5", u"2.50"},
    {"FloatRefusesTwoSeparators", TAdvEditType::etFloat, u"1.00", true, u"1.2.3", u"1.00"},
    {"UppercaseTurnsThePaste", TAdvEditType::etUppercase, u"", false, u"ж-z", u"Ж-Z"},
    {"MixedCaseRewritesTheValue", TAdvEditType::etMixedCase, u"", false, u"mcdonald", u"McDonald"},
    {"AlphaNumericRefusesCyrillic", TAdvEditType::etAlphaNumeric, u"a", false, u"bЖ", u"a"},
    {"HexTakesHexOnly", TAdvEditType::etHex, u"", true, u"ff", u"FF"},
    {"RangeTakesWhatCouldBeTyped", TAdvEditType::etRange, u"", false, u"1-5;7;9", u"1-5;7;9"},
    {"RangeRefusesDoubledSeparators", TAdvEditType::etRange, u"", false, u"1--5", u""},
};

TEST_P(TypingTest, PastedTextIsTestedByTheEditType) {
  for (const TPasteCase& c : kPasteCases) {
    SCOPED_TRACE(c.Name);
    TAdvEdit* edit = Add(u"", Bounds(160, 160, 200, 24));
    edit->SetEditType(c.Type);
    // The two decimals are what turn the pasted "2.5" into "2.50".
    if (c.Type == TAdvEditType::etFloat) edit->SetPrecision(2);
    edit->SetText(L(c.Initial));
    Focus(edit);
    if (c.SelectAll)
      edit->SelectValue();
    else
      Select(edit, EndOf(edit), EndOf(edit));
    Paste(edit, L(c.Clip));
    EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(L(c.Value)));
    delete edit;
  }
}

// The three refusals are tried one after another on the same edit, so each part starts from the
// value the previous one left.
TEST_P(TypingTest, APasteCanBeRefusedByLengthReadOnlyAndTheEvent) {
  Edit->SetMaxLength(5);
  Edit->SetText(u"abc");
  Focus(Edit);
  Select(Edit, 3, 3);
  // "abc" and "def" would make six characters against a limit of five. The clip is not cut to fit;
  // the next one, two characters long, fills the limit exactly.
  Paste(Edit, u"def");
  EXPECT_EQ(Edit->Text(), u"abc");
  Paste(Edit, u"de");
  EXPECT_EQ(Edit->Text(), u"abcde");
  EXPECT_TRUE(Edit->Modified());

  Edit->SetReadOnly(true);
  // With everything selected the single character would fit easily, so only the read-only state
  // can refuse it.
  Edit->SelectValue();
  Paste(Edit, u"x");
  EXPECT_EQ(Edit->Text(), u"abcde");
  Edit->SetReadOnly(false);

  // The handler gets the complete value that would result, not the clip: "Z" over the first
  // character of "abcde" is offered as "Zbcde".
  String offered;
  Edit->OnClipboardPaste = [&](TObject*, String value, bool& allow) {
    offered = value;
    allow = false;
  };
  Select(Edit, 0, 1);
  Paste(Edit, u"Z");
  EXPECT_EQ(offered, u"Zbcde") << "the event sees the value the paste would give";
  EXPECT_EQ(Edit->Text(), u"abcde");
}

TEST_P(TypingTest, CopyAndCutCanBeRefusedByTheirEvents) {
  Edit->SetText(u"Скопје");
  Focus(Edit);
  // A marker that differs from the edit's text, so a copy that slipped through would show on the
  // clipboard.
  Clipboard()->SetAsText(u"-");
  Edit->OnClipboardCopy = [](TObject*, String, bool& allow) { allow = false; };
  Edit->SelectValue();
  Edit->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"-");
  // Removed so that only the cut event decides in what follows.
  Edit->OnClipboardCopy = nullptr;
  // Refuses only when it is handed the full word, so the same handler turns down the first cut and
  // lets the second, of two letters, through.
  Edit->OnClipboardCut = [](TObject*, String value, bool& allow) { allow = value != u"Скопје"; };
  Edit->CutToClipboard();
  EXPECT_EQ(Edit->Text(), u"Скопје");
  Select(Edit, 0, 2);
  Edit->CutToClipboard();
  EXPECT_EQ(Edit->Text(), u"опје");
  EXPECT_EQ(Clipboard()->AsText(), u"Ск");
}

// Runs the whole suite with a dot and with a comma as decimal separator; LocaleName supplies the
// name of each variant.
INSTANTIATE_TEST_SUITE_P(Locales, TypingTest, ::testing::Values(kDotDecimal, kCommaDecimal),
                         LocaleName);

}  // namespace
