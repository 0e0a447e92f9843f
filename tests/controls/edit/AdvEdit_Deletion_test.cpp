// Deleting a selection that does not lie in the value: the edit works out the value the deletion
// leaves from the selected part that is in the value, and from nothing else.
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

class AdvEditDeletion : public TAdvEditTest {};

// A selection inside the suffix holds nothing of the value: both keys leave the value whole.
TEST_F(AdvEditDeletion, ASelectionInTheSuffixLeavesTheValue) {
  Edit->SetPrefix(u"$ ");
  Edit->SetSuffix(u" kg");
  for (WORD key : {WORD(VK_DELETE), WORD(VK_BACK)}) {
    SCOPED_TRACE(key == VK_DELETE ? "Delete" : "Backspace");
    Edit->SetText(u"5");
    Focus(Edit);
    Edit->SetSelStart(4);  // "$ 5 |kg|"
    Edit->SetSelLength(2);
    PressKey(key);
    EXPECT_EQ(UTF8Encode(Edit->TControl::Text().substr(0, 3)), "$ 5");
  }
}

}  // namespace
