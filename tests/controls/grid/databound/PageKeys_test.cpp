// Page Down and Page Up of a page-mode grid move by the rows a person can read whole: paged down
// and up, every record stands once on a whole row, the one the bottom edge or the footer cuts
// included. A BeforeScroll that refuses the grid's own read-ahead after a page costs the person
// neither the page nor the key event.
#include <algorithm>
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
      std::set<int> read;
      for (int r : t.ReadableRecords()) read.insert(r);
      for (int presses = 0; presses < t.kRecords; ++presses) {
        const int before = t.Id();
        if (before == (down ? t.kRecords : 1)) break;
        t.Press(key);
        SCOPED_TRACE(t.Where());
        const std::vector<int> rows = t.ReadableRecords();
        EXPECT_EQ(static_cast<int>(rows.size()), page) << "the whole rows stay as many";
        for (int r : rows) read.insert(r);
        // The focus moves by the rows read whole, or to the end.
        const int expected = down ? std::min(before + page, t.kRecords) : std::max(before - page, 1);
        EXPECT_EQ(t.Id(), expected) << "from record " << before;
        EXPECT_NE(std::find(rows.begin(), rows.end(), t.Grid->Row()), rows.end())
            << "the focused record is read whole";
      }
      std::string missed;
      for (int id = 1; id <= t.kRecords; ++id)
        if (!read.count(id)) missed += " " + std::to_string(id);
      EXPECT_EQ(missed, "") << "records never on a whole row while paging";
    }
  }
}

// A BeforeScroll that refuses the scroll after the page's own: the page stands, the key event
// fires, and the rows down to the focused one show their records.
TEST(DBGridPageKeys, ARefusedReadAheadKeepsThePageAndTheKeyEvent) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "with a floating footer" : "without a footer");
    DBGridPageKeysCase t;
    t.OpenFocused(footer);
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
    t.Check();
    // The rows down to the focused one draw their own records. The row under it needs the
    // refused scroll to be read.
    for (int r = t.Grid->TopRow(); r <= t.Grid->Row(); ++r)
      EXPECT_EQ(UTF8Encode(t.Shown(1, r)), std::to_string(r)) << "row " << r;
    t.Data.BeforeScroll = nullptr;
  }
}

}  // namespace
}  // namespace dbgridtest
