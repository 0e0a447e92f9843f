// Page Down and Page Up of a page-mode grid move by the rows a person can read whole: paged down
// and up, every record stands once on a whole row, the one the bottom edge or the footer cuts
// included. A BeforeScroll that refuses the grid's own read-ahead after a page costs the person
// neither the page nor the key event.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/databound/DBGridFocusedSupport.h"

namespace dbgridtest {
namespace {

class DBGridPageKeys : public DBGridFocusedTest {
 public:
  static constexpr int kRecords = 60;

  // The grid's bottom edge cuts a row below the whole ones, as in the program's lists.
  void OpenFocused(bool footer) {
    SizeAsTheLists(footer);
    OpenAndFocus(kRecords);
    LogKeys();
  }
  void Press(uint16_t key) {
    Key(key);
    RunScript();
    Check();
  }
  int Id() { return Data.FieldByName(u"id")->AsInteger(); }
  // The bottom of what can be read: the client area, less a floating footer over it.
  int ReadableBottom() {
    const bool footer = Grid->FloatingFooter()->Visible();
    return Grid->ClientHeight() - (footer ? Grid->FloatingFooter()->Height() : 0);
  }
  // The records (sequenced: row r holds record r) on the rows shown whole above the bottom.
  std::vector<int> ReadableRecords() {
    std::vector<int> rows;
    const int footer = Grid->HasFooterRow() ? 1 : 0;
    for (int r = Grid->TopRow(); r < Grid->RowCount() - footer; ++r) {
      // The class library's rectangle of a cut row is cut too: the row's own height tells.
      const TRect cell = Grid->CellRect(1, r);
      if (cell.Bottom <= cell.Top || cell.Top + Grid->RowHeights(r) > ReadableBottom()) break;
      rows.push_back(r);
    }
    return rows;
  }
  // Pages with `key` from where the dataset stands to the first or last record; `page` checks
  // each page (the record focused before, the rows read whole before and after). Answers the
  // records that never stood on a whole row.
  std::string PageThrough(
      uint16_t key,
      const std::function<void(int before, const std::vector<int>& was, const std::vector<int>& rows)>&
          page) {
    const bool down = key == VK_NEXT;
    std::set<int> read;
    for (int r : ReadableRecords()) read.insert(r);
    for (int presses = 0; presses < kRecords; ++presses) {
      const int before = Id();
      if (before == (down ? kRecords : 1)) break;
      const std::vector<int> was = ReadableRecords();
      Press(key);
      SCOPED_TRACE(Where());
      const std::vector<int> rows = ReadableRecords();
      EXPECT_FALSE(rows.empty()) << "no row read whole";
      for (int r : rows) read.insert(r);
      page(before, was, rows);
      EXPECT_NE(std::find(rows.begin(), rows.end(), Grid->Row()), rows.end())
          << "the focused record is read whole";
    }
    std::string missed;
    for (int id = 1; id <= kRecords; ++id)
      if (!read.count(id)) missed += " " + std::to_string(id);
    return missed;
  }
  std::string Where() {
    const std::vector<int> rows = ReadableRecords();
    return "record " + std::to_string(Id()) + ", top row " + std::to_string(Grid->TopRow()) +
           ", readable " + (rows.empty() ? std::string("none")
                                         : std::to_string(rows.front()) + ".." +
                                               std::to_string(rows.back()));
  }
};

class DBGridPageKeysCase : public DBGridPageKeys {
  void TestBody() override {}
};

TEST(DBGridPageKeys, PagingDownAndUpShowsEveryRecordOnAWholeRow) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "with a floating footer" : "without a footer");
    DBGridPageKeysCase t;
    t.OpenFocused(footer);
    const int page = static_cast<int>(t.ReadableRecords().size());
    ASSERT_GT(page, 5);
    for (const uint16_t key : {VK_NEXT, VK_PRIOR}) {
      const bool down = key == VK_NEXT;
      SCOPED_TRACE(down ? "Page Down from the first record" : "Page Up from the last record");
      if (down) {
        t.Data.First();
      } else {
        t.Data.Last();
      }
      t.RunScript();
      const std::string missed =
          t.PageThrough(key, [&](int before, const std::vector<int>&, const std::vector<int>& rows) {
            EXPECT_EQ(static_cast<int>(rows.size()), page) << "the whole rows stay as many";
            // The focus moves by the rows read whole, or to the end.
            const int expected =
                down ? std::min(before + page, t.kRecords) : std::max(before - page, 1);
            EXPECT_EQ(t.Id(), expected) << "from record " << before;
          });
      EXPECT_EQ(missed, "") << "records never on a whole row while paging";
    }
  }
}

// Rows of mixed heights, as the teams list's titles of one to three lines make them: a page
// starts at the row the last page cut, so paging down and up every record stands on a whole row
// once, however tall the rows of the next page are.
TEST(DBGridPageKeys, PagingOverRowsOfMixedHeightsPassesNoRecord) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "with a floating footer" : "without a footer");
    DBGridPageKeysCase t;
    t.OpenFocused(footer);
    // Records 17 to 45 taller than the default.
    for (int r = 17; r <= 45; ++r) t.Grid->SetRowHeights(r, 2 * t.Grid->DefaultRowHeight() + 3);
    t.RunScript();
    for (const uint16_t key : {VK_NEXT, VK_PRIOR}) {
      const bool down = key == VK_NEXT;
      SCOPED_TRACE(down ? "Page Down from the last whole row" : "Page Up from the first whole row");
      if (down) {
        t.Data.First();
        t.RunScript();
        t.Data.MoveBy(t.ReadableRecords().back() - 1);
      } else {
        t.Data.Last();
      }
      t.RunScript();
      const std::string missed = t.PageThrough(
          key, [&](int before, const std::vector<int>& was, const std::vector<int>& rows) {
            if (rows.empty() || was.empty()) return;
            if (down) {
              EXPECT_LE(rows.front(), was.back() + 1) << "the page starts where the last one ended";
              EXPECT_GT(t.Id(), before) << "the focus moved down";
            } else {
              EXPECT_GE(rows.back(), was.front() - 1) << "the page ends where the last one began";
              EXPECT_LT(t.Id(), before) << "the focus moved up";
            }
          });
      EXPECT_EQ(missed, "") << "records never on a whole row while paging";
    }
  }
}

// A BeforeScroll that refuses the scroll after the page's own: the page stands, the key event
// fires, and the rows down to the focused one show their records; also where rows are taller
// than the default, so that the grid moves the dataset's window itself to show them.
TEST(DBGridPageKeys, ARefusedReadAheadKeepsThePageAndTheKeyEvent) {
  for (const int c : {0, 1, 2, 3, 4, 5}) {
    const int tall = c % 3;  // none, every row, rows 17-45
    const bool footer = c >= 3;
    SCOPED_TRACE(std::string(footer ? "with a floating footer" : "without a footer") +
                 (tall == 0 ? "" : tall == 1 ? ", taller rows" : ", rows 17-45 taller"));
    DBGridPageKeysCase t;
    t.OpenFocused(footer);
    for (int r = tall == 1 ? 1 : 17; tall != 0 && r <= (tall == 1 ? t.kRecords : 45); ++r)
      t.Grid->SetRowHeights(r, t.Grid->DefaultRowHeight() + 7);
    t.RunScript();
    int scrolls = -1;  // counted during the key only
    t.Data.BeforeScroll = [&scrolls](TDataSet*) {
      if (scrolls < 0) return;
      if (++scrolls > 1) Abort();
    };
    t.KeyLog.clear();
    scrolls = 0;
    InjectKey(VK_NEXT, true);
    InjectKey(VK_NEXT, false);
    t.RunScript();
    scrolls = -1;
    SCOPED_TRACE(t.Where());
    EXPECT_GE(t.Id(), 1 + 5) << "the page moved";
    EXPECT_EQ(t.KeyLog, std::to_string(VK_NEXT) + " ") << "the key event";
    const std::vector<int> rows = t.ReadableRecords();
    EXPECT_NE(std::find(rows.begin(), rows.end(), t.Grid->Row()), rows.end())
        << "the focused record is read whole";
    // Every check of a step but the rows under the focused one, which only taller rows leave on
    // the screen: they need the refused scroll to be read.
    if (tall == 0)
      t.Check();
    else
      advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_FALSE(t.Grid->Flags().AnyTransientSet()) << "a flag was left set";
    EXPECT_FALSE(t.Data.ControlsDisabled());
    // The rows down to the focused one draw their own records.
    for (int r = t.Grid->TopRow(); r <= t.Grid->Row(); ++r)
      EXPECT_EQ(UTF8Encode(t.Shown(1, r)), std::to_string(r)) << "row " << r;
    t.Data.BeforeScroll = nullptr;
  }
}

}  // namespace
}  // namespace dbgridtest
