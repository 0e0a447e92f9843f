// Retyping a selected word of a mixed-case drop-down: the caret must stay where the typing goes
// on, not one after where the selection ended.
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class DropDownMixedCaseOvertype : public TDropDownTest {};

TEST_F(DropDownMixedCaseOvertype, TheCaretFollowsTheTypedTextNotTheOldSelection) {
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
  DropDown->SetEditType(TAdvEditType::etMixedCase);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DropDown->SetText(u"John Smith");
    Focus(DropDown);
    DropDown->SetSelStart(c.From);
    DropDown->SetSelLength(c.To - c.From);
    TypeKeys(c.Keys);
    EXPECT_EQ(DropDown->Text(), c.Value);
    EXPECT_EQ(DropDown->SelStart(), c.From + static_cast<int>(String(c.Keys).size()));
  }
}

}  // namespace
