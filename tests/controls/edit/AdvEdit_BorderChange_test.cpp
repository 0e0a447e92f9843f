// The border of an edit is part of its window: changing it on a shown edit makes the window again,
// so the enhanced edit lays its text out for the new border, as one made with that border from the
// start, and the text, selection, modified flag and focus stay as they were.
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using advedit_test::TAdvEditTest;

TRect FormatRect(TAdvEdit* edit) {
  TRect r{};
  edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

class AdvEditBorderChange : public TAdvEditTest {};

TEST_F(AdvEditBorderChange, AShownEditTakesTheFormattingRectangleOfItsNewBorder) {
  struct Case {
    const char* Name;
    TBorderStyle From, To;
  } cases[] = {
      {"single to none", bsSingle, bsNone},
      {"none to single", bsNone, bsSingle},
  };
  Form->Show();
  int top = 140;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto make = [&](TBorderStyle style) {
      auto* edit = new TAdvEdit(Form);
      edit->SetBorderStyle(style);
      edit->SetBoundsRect(Bounds(20, top, 200, 24));
      edit->SetParent(Form);
      top += 30;
      return edit;
    };
    TAdvEdit* fresh = make(c.To);
    TAdvEdit* changed = make(c.From);
    ASSERT_TRUE(changed->HandleAllocated());
    ASSERT_NE(FormatRect(changed), FormatRect(fresh)) << "the two borders lay text out alike";
    changed->SetBorderStyle(c.To);
    EXPECT_EQ(FormatRect(changed), FormatRect(fresh));
  }
}

TEST_F(AdvEditBorderChange, TheTextSelectionModifiedFlagAndFocusOutliveTheNewWindow) {
  Focus(Edit);
  TypeKeys(u"Скопје");
  advedit_test::Select(Edit, 1, 4);
  ASSERT_TRUE(Edit->Modified());
  Edit->SetBorderStyle(bsNone);
  EXPECT_EQ(Edit->Text(), u"Скопје");
  EXPECT_EQ(Edit->SelStart(), 1);
  EXPECT_EQ(Edit->SelLength(), 3);
  EXPECT_TRUE(Edit->Modified());
  EXPECT_TRUE(Edit->Focused());
  // Typing goes on in the new window, over the selection.
  TypeKeys(u"x");
  EXPECT_EQ(Edit->Text(), u"Сxје");
}

}  // namespace
