// A checker's word correction as the user types: one undo step apart from the key that ended the
// word, also where the correction makes the paragraph wrap again.
#include <gtest/gtest.h>

#include <string>

#include "controls/memo/AdvMemoSource.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/DocumentChecker.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

// Corrects one misspelling by handing the memo the word to put in.
class TWordChecker : public TAdvMemoChecker {
 public:
  using TAdvMemoChecker::TAdvMemoChecker;
  String Replacement;
  void CorrectWord(int, int, String& word) override {
    if (word == u"alot") word = Replacement;
  }
  // As a program's checker does it: the line set through the memo, then the old text recorded.
  void CorrectLine(int line) override {
    const String before = Memo()->Lines()->Strings(line);
    String after = before;
    const size_t at = after.find(u"alot");
    if (at == String::npos) return;
    after.replace(at, 4, Replacement);
    Memo()->Lines()->SetStrings(line, after);
    AddCorrection(line, before);
  }
};

class MemoCheckerCorrection : public TMemoViewTest {
 public:
  MemoCheckerCorrection() {
    FocusMemo();
    Checker = new TWordChecker(Form);
    Checker->CheckMode = 3;
    Memo->SetMemoChecker(Checker);
  }
  std::string Text() const { return UTF8Encode(Memo->Document()->Text()); }
  // Word wrap at the right margin; 0 switches it off.
  void WrapAt(int margin) {
    if (margin) Memo->SetRightMargin(margin);
    Memo->SetWordWrap(margin ? wwRightMargin : wwNone);
  }
  void ExpectSound() {
    for (const std::string& fault : memo_test::DocumentFaults(*Memo->Document())) ADD_FAILURE() << fault;
  }
  TWordChecker* Checker = nullptr;
};

// "xxxxx alot" typed, then a space: the checker's word goes in, the space after it; Undo takes
// back the space, then the correction whole, then the typing.
TEST_F(MemoCheckerCorrection, AWordCorrectedOnAWrappedRowIsOneStepAndUndoesWhole) {
  struct TCase {
    const char* Name;
    int Margin;  // 0: no word wrap
    const char16_t* Replacement;
  } cases[] = {
      {"no wrap", 0, u"a lot"},
      {"the corrected word wraps to a row of its own", 10, u"a lot"},
      {"the word on a wrapped row", 7, u"a lot"},
      {"the word's row goes as the word fits the row above", 7, u"a"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WrapAt(c.Margin);
    Checker->Replacement = c.Replacement;
    const std::string corrected = "xxxxx " + UTF8Encode(c.Replacement);
    SetText("");
    TypeText("xxxxx alot");
    TypeText(" ");
    EXPECT_EQ(Text(), corrected + " ");
    ExpectSound();
    PressKey('Z', true);
    EXPECT_EQ(Text(), corrected) << "the space first";
    PressKey('Z', true);
    EXPECT_EQ(Text(), "xxxxx alot") << "then the correction, whole";
    PressKey('Z', true);
    EXPECT_EQ(Text(), "") << "then the typing";
    EXPECT_FALSE(Memo->CanUndo());
    PressKey('Y', true);
    PressKey('Y', true);
    EXPECT_EQ(Text(), corrected) << "Redo corrects again";
    PressKey('Y', true);
    EXPECT_EQ(Text(), corrected + " ");
    ExpectSound();
  }
}

// The same with the line corrected on Enter: the line break goes in after the corrected line.
TEST_F(MemoCheckerCorrection, ALineCorrectedOnAWrappedRowIsOneStepAndUndoesWhole) {
  struct TCase {
    const char* Name;
    int Margin;  // 0: no word wrap
  } cases[] = {
      {"no wrap", 0},
      {"the corrected word wraps to a row of its own", 10},
      {"the word on a wrapped row", 7},
  };
  Checker->CheckMode = 1;
  Checker->Replacement = u"a lot";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WrapAt(c.Margin);
    SetText("");
    TypeText("xxxxx alot");
    PressKey(VK_RETURN);
    EXPECT_EQ(Text(), "xxxxx a lot\r\n");
    ExpectSound();
    PressKey('Z', true);
    EXPECT_EQ(Text(), "xxxxx a lot") << "the line break first";
    PressKey('Z', true);
    EXPECT_EQ(Text(), "xxxxx alot") << "then the correction, whole";
    PressKey('Z', true);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Memo->CanUndo());
    ExpectSound();
  }
}

}  // namespace
