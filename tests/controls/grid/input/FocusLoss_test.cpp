// What the focus leaving the grid ends: an HTML form button held down comes up at once (its cell
// repaints then, not at a release that may never reach the grid).
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridFocusLoss : public RepaintGrid {
 public:
  GridFocusLoss() {
    Grid->SetColWidths(2, 160);
    Grid->SetRowHeights(3, 30);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->SetGridCell(2, 3, u"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Бриши\" WIDTH=\"60\">");
    Grid->FocusCell(1, 1);
    Grid->OnControlClick = [this](TObject*, int, int, const String& id, const String&, const String&) {
      Note("click " + UTF8Encode(id));
    };
    RunScript();
  }
  TPoint OnButton() {
    const TRect r = Grid->CellRect(2, 3);
    return {r.Left + Grid->CellTextInset.X + 8, r.Top + Grid->CellTextInset.Y + 8};
  }
};

TEST_F(GridFocusLoss, AnHtmlButtonHeldDownComesUpWhenTheFocusLeaves) {
  const TPoint at = OnButton();
  MoveTo(at);
  ButtonAt(at, true);
  ASSERT_EQ(Log(), "click b; ") << "the press went to the button";
  Painted();
  Snapshot();
  ASSERT_FALSE(Dirty(2, 3));
  // The focus goes elsewhere while the button is still held.
  Other->SetFocus();
  Snapshot();
  EXPECT_TRUE(Dirty(2, 3)) << "the button's cell repaints as it comes up";
  Painted();
  // The release that comes later has nothing left to raise there.
  ButtonAt(at, false);
  Snapshot();
  EXPECT_FALSE(Dirty(2, 3));
}

}  // namespace
}  // namespace advgridinput
