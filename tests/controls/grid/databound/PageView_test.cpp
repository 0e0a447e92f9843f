// What a page-mode grid shows after the keys that move it by a page or to an end: every row slot
// on the screen, the one the bottom edge cuts too, draws its record, and the vertical scroll bar's
// thumb stands where the rows in view are, whichever way the grid got there.
#include <map>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/databound/DBGridFocusedSupport.h"

namespace dbgridtest {
namespace {

// The grid's bottom edge cuts a row below the whole ones, as in the program's lists, and the
// grid has its vertical scroll bar.
class DBGridPageView : public DBGridFocusedTest {
 public:
  static constexpr int kRecords = 100;

  void OpenFocused(int records, bool footer) {
    SizeAsTheLists(footer);
    OpenAndFocus(records);
  }
  void Press(uint16_t key, std::vector<uint16_t> held = {}) {
    for (uint16_t modifier : held) InjectKey(modifier, true);
    InjectKey(key, true);
    InjectKey(key, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) InjectKey(*it, false);
    RunScript();
    Check();
  }
  int Id() { return Data.FieldByName(u"id")->AsInteger(); }

  // The id column's texts as the grid draws them when it paints, by row.
  std::map<int, std::string> DrawnIds() {
    TDrawingLog log;
    SetWindowPaintLog(Grid->Handle(), &log);
    RedrawWindow(Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetWindowPaintLog(Grid->Handle(), nullptr);
    std::map<int, std::string> ids;
    for (const TDrawingCall& call : log.Calls()) {
      if (call.Text.empty() || call.Args.size() < 2) continue;
      if (call.Name == "DrawText" && (call.Flags & DT_CALCRECT)) continue;
      const TGridCoord cell = Grid->MouseCoord(call.Args[0] + 1, call.Args[1] + 1);
      if (cell.X == 1 && cell.Y >= Grid->FixedRows()) ids[cell.Y] += UTF8Encode(call.Text);
    }
    return ids;
  }
  // The data rows with a part on the screen: the whole rows and the one the bottom edge cuts.
  std::vector<int> RowsOnScreen() {
    std::vector<int> rows;
    const int footer = Grid->HasFooterRow() ? 1 : 0;
    const int bottom = Grid->ClientHeight() - (footer ? Grid->FloatingFooter()->Height() : 0);
    for (int r = Grid->TopRow(); r < Grid->RowCount() - footer; ++r) {
      const TRect cell = Grid->CellRect(1, r);
      if (cell.Bottom <= cell.Top || cell.Top >= bottom) break;
      rows.push_back(r);
    }
    return rows;
  }
  // Every row on the screen draws its own record's id (sequenced: row r holds record r).
  void ExpectEveryRowDrawn() {
    const std::map<int, std::string> drawn = DrawnIds();
    const std::vector<int> rows = RowsOnScreen();
    ASSERT_GT(rows.size(), static_cast<size_t>(Grid->VisibleRows())) << "a cut row below";
    for (int r : rows)
      EXPECT_EQ(drawn.count(r) ? drawn.at(r) : std::string("(blank)"), std::to_string(r))
          << "row " << r << ", the focus on row " << Grid->Row() << ", top row "
          << Grid->TopRow();
  }

  // The thumb the last painting in the log drew on the vertical bar, beside the client area;
  // empty when none was drawn.
  TRect ThumbDrawnIn(const TDrawingLog& log) {
    TRect thumb{};
    for (const TDrawingCall& call : log.Named("DrawEdge"))
      if ((call.Flags & BF_MIDDLE) && call.ArgRect().Left >= Grid->ClientWidth())
        thumb = call.ArgRect();
    return thumb;
  }
  // The thumb as the bar is drawn now, when its frame paints anew.
  TRect ThumbAsItStands() {
    TDrawingLog log;
    SetWindowPaintLog(Grid->Handle(), &log);
    RedrawWindow(Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    SetWindowPaintLog(Grid->Handle(), nullptr);
    return ThumbDrawnIn(log);
  }

  SCROLLINFO Thumb() {
    SCROLLINFO info{};
    info.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, &info));
    return info;
  }
};

// One case of a table, in a fixture of its own.
class DBGridPageViewCase : public DBGridPageView {
  void TestBody() override {}
};

// Page Down from the top and on: the record under the focused row is drawn at once, not only
// after Down reads it.
TEST(DBGridPageView, PageDownDrawsTheRowUnderTheFocusedRecord) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "with a floating footer" : "without a footer");
    DBGridPageViewCase t;
    t.OpenFocused(DBGridPageView::kRecords, footer);
    t.ExpectEveryRowDrawn();
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE("Page Down " + std::to_string(page));
      t.Press(VK_NEXT);
      EXPECT_EQ(t.Id(), 1 + page * t.Grid->VisibleRows()) << "a page is the rows read whole";
      t.ExpectEveryRowDrawn();
    }
    t.Press(VK_PRIOR);
    t.ExpectEveryRowDrawn();
    t.Press(VK_DOWN);
    t.ExpectEveryRowDrawn();
  }
}

// The thumb after each key that moves the grid by a page or to an end: at the bottom while the
// last record is shown, at the top on the first, and between them for a page in the middle.
TEST(DBGridPageView, TheThumbStandsWhereTheRowsInViewAre) {
  enum TWhere { kTop, kMiddle, kBottom };
  struct TKeyCase {
    const char* name;
    std::vector<uint16_t> held;
    uint16_t key;
    int startId;
    TWhere where;
  };
  const TKeyCase cases[] = {
      {"Ctrl+End", {VK_CONTROL}, VK_END, 1, kBottom},
      {"End (whole rows selected)", {}, VK_END, 1, kBottom},
      {"Shift+Ctrl+End", {VK_SHIFT, VK_CONTROL}, VK_END, 1, kBottom},
      {"Ctrl+Home", {VK_CONTROL}, VK_HOME, 100, kTop},
      {"Home (whole rows selected)", {}, VK_HOME, 100, kTop},
      {"Page Down", {}, VK_NEXT, 1, kMiddle},
      {"Page Down onto the last page", {}, VK_NEXT, 90, kBottom},
      {"Page Up", {}, VK_PRIOR, 60, kMiddle},
      {"Page Up onto the first page", {}, VK_PRIOR, 10, kTop},
  };
  for (const bool footer : {false, true}) {
    for (const TKeyCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (footer ? ", with a floating footer" : ""));
      DBGridPageViewCase t;
      t.OpenFocused(DBGridPageView::kRecords, footer);
      t.Data.First();
      t.Data.MoveBy(c.startId - 1);
      t.RunScript();
      TDrawingLog painted;
      SetWindowPaintLog(t.Grid->Handle(), &painted);
      t.Press(c.key, c.held);
      SetWindowPaintLog(t.Grid->Handle(), nullptr);
      // What the screen shows: the bar painted after the key, with its thumb where the bar's
      // position puts it.
      const TRect drawn = t.ThumbDrawnIn(painted);
      const TRect stands = t.ThumbAsItStands();
      EXPECT_FALSE(IsRectEmpty(stands));
      EXPECT_TRUE(EqualRect(drawn, stands))
          << "the thumb drawn after the key spans " << drawn.Top << ".." << drawn.Bottom
          << ", the bar's position puts it at " << stands.Top << ".." << stands.Bottom;
      const SCROLLINFO bar = t.Thumb();
      const int top = t.Grid->TopRow();
      switch (c.where) {
        case kTop: EXPECT_EQ(bar.nPos, bar.nMin) << "top row " << top; break;
        case kBottom:
          EXPECT_EQ(t.Id(), DBGridPageView::kRecords);
          EXPECT_EQ(bar.nPos, bar.nMax - std::max<int>(bar.nPage, 1) + 1) << "top row " << top;
          break;
        case kMiddle:
          EXPECT_GT(bar.nPos, bar.nMin) << "top row " << top;
          EXPECT_LT(bar.nPos, bar.nMax) << "top row " << top;
          break;
      }
    }
  }
}

// The wheel turned to the end and back over both dataset types (a dataset that cannot tell
// positions has a bar of five places): the thumb last drawn is where the bar's position puts it.
TEST(DBGridPageView, TheWheelLeavesTheThumbDrawnWhereItStands) {
  for (const bool sequenced : {true, false}) {
    SCOPED_TRACE(sequenced ? "sequenced" : "non-sequenced");
    DBGridPageViewCase t;
    t.Data.Sequenced = sequenced;
    t.OpenFocused(40, false);
    const TPoint at = t.Grid->ClientToScreen(
        DBGridPageView::CenterOf(t.Grid->CellRect(2, t.Grid->FixedRows() + 1)));
    InjectMouseMove(at);
    for (const int delta : {-WHEEL_DELTA, WHEEL_DELTA}) {
      TDrawingLog painted;
      SetWindowPaintLog(t.Grid->Handle(), &painted);
      for (int turn = 0; turn < 45; ++turn) {
        InjectMouseWheel(delta, at);
        t.RunScript();
      }
      SetWindowPaintLog(t.Grid->Handle(), nullptr);
      EXPECT_EQ(t.Id(), delta < 0 ? 40 : 1);
      const TRect drawn = t.ThumbDrawnIn(painted);
      const TRect stands = t.ThumbAsItStands();
      EXPECT_TRUE(EqualRect(drawn, stands))
          << (delta < 0 ? "at the end" : "back at the start") << ": the thumb drawn spans "
          << drawn.Top << ".." << drawn.Bottom << ", the bar's position puts it at " << stands.Top
          << ".." << stands.Bottom;
    }
  }
}

}  // namespace
}  // namespace dbgridtest
