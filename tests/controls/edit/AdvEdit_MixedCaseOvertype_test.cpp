// Retyping a selected word of a mixed-case edit: the capitals are set again after each key, and
// the caret must stay where the typing goes on, not where the selection ended.
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

class MixedCaseOvertype : public TAdvEditTest {};

TEST_F(MixedCaseOvertype, TheCaretFollowsTheTypedTextNotTheOldSelection) {
  struct TCase {
    const char* Name;
    int From, To;  // the selection; the caret at To
    const char16_t* Keys;
    const char16_t* Value;
  } cases[] = {
      {"FirstName", 0, 4, u"peter", u"Peter Smith"},
      {"LastName", 5, 10, u"brown", u"John Brown"},
      {"CapitalsTypedInsideAWord", 1, 4, u"OHN", u"John Smith"},
  };
  Edit->SetEditType(TAdvEditType::etMixedCase);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit->SetText(u"John Smith");
    Focus(Edit);
    Select(Edit, c.From, c.To);
    TypeKeys(c.Keys);
    EXPECT_EQ(Edit->Text(), c.Value);
    EXPECT_EQ(Edit->SelStart(), c.From + static_cast<int>(String(c.Keys).size()));
  }
}

}  // namespace
