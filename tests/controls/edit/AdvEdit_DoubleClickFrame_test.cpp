// A double-click selects the word under the mouse; in an edit framed by a prefix and a suffix that
// word may be theirs. What is typed next must change only the value, never the frame.
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

class DoubleClickFrame : public TAdvEditTest {
 public:
  DoubleClickFrame() { Form->Show(); }
  // Double-clicks the character at index of the window text.
  void DoubleClickAt(TAdvEdit* edit, int index) {
    const TPoint at = edit->ClientToScreen({edit->PosFromChar(index).X + 2, edit->Height() / 2});
    Script().Then([at] {
      ClickAt(at);
      ClickAt(at);
    });
    RunScript();
  }
};

TEST_F(DoubleClickFrame, TypingAfterADoubleClickChangesOnlyTheValue) {
  struct TCase {
    const char* Name;
    int At;  // in "$ 12 kg"
    const char16_t* Value;
  } cases[] = {
      {"OnThePrefixTheValueIsTypedOver", 0, u"7"},
      {"OnTheSuffixTheCaretStopsAtTheValue", 5, u"127"},
      {"OnTheValueItIsTypedOver", 2, u"7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAdvEdit* edit = Add(u"", Bounds(160, 160, 200, 24));
    edit->SetPrefix(u"$ ");
    edit->SetSuffix(u" kg");
    edit->SetText(u"12");
    Focus(edit);
    DoubleClickAt(edit, c.At);
    TypeKeys(u"7");
    EXPECT_EQ(edit->Text(), c.Value);
    EXPECT_EQ(edit->Prefix() + edit->Text() + edit->Suffix(), String(u"$ ") + c.Value + u" kg")
        << "the frame stays whole";
    delete edit;
  }
}

}  // namespace
