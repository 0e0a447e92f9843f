// Rows taller than the grid's default height, as the lists whose rows are fitted to their texts
// have them: after every key that moves the current record, its row is shown whole with the
// record in it, and a page passes no record by unseen.
#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBGridFocusedSupport.h"

namespace dbgridtest {
namespace {

class DBGridTallRows : public DBGridFocusedTest {
 public:
  void Press(uint16_t key) {
    InjectKey(key, true);
    InjectKey(key, false);
    RunScript();
    Check();
  }
  int Id() { return Data.FieldByName(u"id")->AsInteger(); }
  // The bottom edge of the room the data rows have: the client area above the footer strip.
  int RoomBottom() {
    if (!Grid->FloatingFooter()->Visible()) return Grid->ClientHeight();
    const TFooterPanel* strip = Grid->FooterPanel();
    return strip && strip->Visible() ? strip->BoundsRect().Top
                                     : Grid->ClientHeight() - Grid->FloatingFooter()->Height() + 1;
  }
  // The last data row shown whole.
  int LastWholeRow() {
    int last = Grid->TopRow() - 1;
    for (int r = Grid->TopRow(); r < Grid->RowCount() - (Grid->HasFooterRow() ? 1 : 0); ++r) {
      const TRect cell = Grid->CellRect(1, r);
      if (cell.Bottom <= cell.Top || cell.Bottom > RoomBottom()) break;
      last = r;
    }
    return last;
  }
  void ExpectCurrentRecordShownWhole(const std::string& after) {
    SCOPED_TRACE(after);
    const TRect cell = Grid->CellRect(1, Grid->Row());
    EXPECT_GE(Grid->Row(), Grid->TopRow()) << "the current row above the view";
    EXPECT_GT(cell.Bottom, cell.Top) << "the current row " << Grid->Row() << " not shown";
    EXPECT_LE(cell.Bottom, RoomBottom()) << "the current row " << Grid->Row() << " cut, top row "
                                         << Grid->TopRow();
    EXPECT_EQ(Shown(1, Grid->Row()), IntToStr(Id())) << "the row holds the current record";
  }
};

TEST_F(DBGridTallRows, TheCurrentRecordIsShownWholeAfterEveryKey) {
  struct TKeys {
    const char* name;
    uint16_t key;
    int times;
  };
  const TKeys keys[] = {{"Down", VK_DOWN, 20},       {"Page Down", VK_NEXT, 4},
                        {"Up", VK_UP, 12},           {"Page Up", VK_PRIOR, 3},
                        {"Page Down", VK_NEXT, 8},   {"Page Up", VK_PRIOR, 8}};
  for (const bool footer : {false, true}) {
    for (const int height : {24, 30}) {
      SCOPED_TRACE(std::to_string(height) + "-pixel rows" + (footer ? " over a footer" : ""));
      Grid->SetDataSource(nullptr);
      Data.Close();
      Data.ClearRows();
      SizeAsTheLists(footer);
      OpenAndFocus(45);
      ASSERT_GT(height, Grid->DefaultRowHeight());
      for (int r = Grid->FixedRows(); r < Grid->FixedRows() + 45; ++r) Grid->SetRowHeights(r, height);
      RunScript();
      for (const TKeys& k : keys) {
        for (int i = 1; i <= k.times; ++i) {
          const int lastShown = LastWholeRow(), before = Id();
          Press(k.key);
          const std::string after = std::string(k.name) + " " + std::to_string(i);
          ExpectCurrentRecordShownWhole(after);
          // Every record between two pages was shown whole on one of them.
          if (k.key == VK_NEXT && Id() != before) {
            EXPECT_LE(Grid->TopRow(), lastShown + 1) << after;
          }
          if (::testing::Test::HasFailure()) return;
        }
      }
      EXPECT_EQ(Id(), 1) << "back at the first record";
    }
  }
}

}  // namespace
}  // namespace dbgridtest
