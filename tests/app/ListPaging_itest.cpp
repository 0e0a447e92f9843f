// The donations and costs lists paged with the keys, as a person reads them: after Page Down every
// row slot above the total row draws its record (none stays blank until Down), the vertical
// scroll bar's thumb shows where the list is after each key, and paging down or up puts every
// record once on a row read whole above the total row.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/win/Input.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

// What the list shows after one key: the rows on the screen above the total row with the texts
// they drew, the focused row, and the thumb.
struct TSeenList {
  std::string Key;
  int Row = 0, TopRow = 0, RecNo = 0, Records = 0;
  std::vector<int> BlankRows;  // rows on the screen that drew no text
  int RowsShown = 0;
  SCROLLINFO Bar{};
  // The thumb the grid's painting after the key drew on its vertical bar, and where the bar's
  // position puts it when the frame paints anew.
  TRect ThumbDrawn{}, ThumbStands{};
};

// The thumb the last painting in the log drew on the vertical bar, beside the client area.
TRect ThumbDrawnIn(TDataGrid* grid, const TDrawingLog& log) {
  TRect thumb{};
  for (const TDrawingCall& call : log.Named("DrawEdge"))
    if ((call.Flags & BF_MIDDLE) && call.ArgRect().Left >= grid->ClientWidth())
      thumb = call.ArgRect();
  return thumb;
}

// The rows of the grid with a part on the screen above the footer strip, and those that drew no
// text when the grid painted itself whole.
void ReadScreen(TDataGrid* grid, TSeenList& seen) {
  TDrawingLog log;
  SetWindowPaintLog(grid->Handle(), &log);
  RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  SetWindowPaintLog(grid->Handle(), nullptr);
  std::map<int, std::string> drawn;
  for (const TDrawingCall& call : log.Calls()) {
    if (call.Text.empty() || call.Args.size() < 2) continue;
    if (call.Name == "DrawText" && (call.Flags & DT_CALCRECT)) continue;
    const TGridCoord cell = grid->MouseCoord(call.Args[0] + 1, call.Args[1] + 1);
    if (cell.X >= 1 && cell.Y >= grid->FixedRows()) drawn[cell.Y] += UTF8Encode(call.Text);
  }
  SetWindowPaintLog(grid->Handle(), &log);
  log.Clear();
  RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  SetWindowPaintLog(grid->Handle(), nullptr);
  seen.ThumbStands = ThumbDrawnIn(grid, log);
  const int stripTop = grid->ClientHeight() - grid->FloatingFooter()->Height();
  for (int r = grid->TopRow(); r < grid->RowCount() - 1; ++r) {
    const TRect cell = grid->CellRect(1, r);
    if (cell.Bottom <= cell.Top || cell.Top >= stripTop) break;
    ++seen.RowsShown;
    if (!drawn.count(r)) seen.BlankRows.push_back(r);
  }
}

class ListPaging : public TFormTest, public ::testing::WithParamInterface<TListDoor> {
 protected:
  static constexpr int kRecords = 60;
  void AddRows() {
    Db.Exec(u"INSERT INTO clients (id, full_name) VALUES (1, 'Дарител')");
    Db.Exec(u"INSERT INTO payment (client_id, payment_date, amount, added_by, type) SELECT 1, "
            u"'2024-01-05 10:00:00', seq, 1, 1 FROM seq_1_to_60");
    Db.Exec(u"INSERT INTO cost (client_id, invoice_no, amount, added_by) SELECT 1, "
            u"CONCAT('Ф-', seq), seq, 1 FROM seq_1_to_60");
  }
  // Script steps: the key, held keys around it, then what the list shows.
  void PressAndLook(const char* name, uint16_t key, std::vector<uint16_t> held = {}) {
    Script().Then([this, key, held] {
      Painted.Clear();
      SetWindowPaintLog(GetParam().Form()->DBAdvGrid1->Handle(), &Painted);
      for (uint16_t modifier : held) InjectKey(modifier, true);
      Key(key);
      for (auto it = held.rbegin(); it != held.rend(); ++it) InjectKey(*it, false);
    });
    Look(name);
  }
  void Look(const char* name) {
    Script().Then([this, name] {
      TListForm* list = GetParam().Form();
      TDataGrid* grid = list->DBAdvGrid1;
      TSeenList s;
      SetWindowPaintLog(grid->Handle(), nullptr);
      s.ThumbDrawn = ThumbDrawnIn(grid, Painted);
      Painted.Clear();
      s.Key = name;
      s.Row = grid->Row();
      s.TopRow = grid->TopRow();
      s.RecNo = list->ListQuery()->RecNo();
      s.Records = list->ListQuery()->RecordCount();
      ReadScreen(grid, s);
      s.Bar.fMask = SIF_ALL;
      GetScrollInfo(grid->Handle(), SB_VERT, &s.Bar);
      Seen.push_back(s);
    });
  }
  std::vector<TSeenList> Seen;
  TDrawingLog Painted;  // the grid's painting since the last key
};

std::string Describe(const TSeenList& s) {
  std::string blank;
  for (int r : s.BlankRows) blank += " " + std::to_string(r);
  return s.Key + ": record " + std::to_string(s.RecNo) + " on row " + std::to_string(s.Row) +
         ", top row " + std::to_string(s.TopRow) + ", " + std::to_string(s.RowsShown) +
         " rows shown, blank:" + (blank.empty() ? " none" : blank) + ", thumb " +
         std::to_string(s.Bar.nPos) + " of " + std::to_string(s.Bar.nMin) + ".." +
         std::to_string(s.Bar.nMax) + ", drawn at " + std::to_string(s.ThumbDrawn.Top) + ".." +
         std::to_string(s.ThumbDrawn.Bottom) + ", standing at " +
         std::to_string(s.ThumbStands.Top) + ".." + std::to_string(s.ThumbStands.Bottom);
}

TEST_P(ListPaging, PageDownDrawsEveryRowAndTheThumbFollowsTheKeys) {
  AddRows();
  OpenList(Admin, GetParam());
  Script().Then([this] { GetParam().Form()->DBAdvGrid1->SetFocus(); });
  Look("opened");
  PressAndLook("Page Down", VK_NEXT);
  PressAndLook("Page Down again", VK_NEXT);
  PressAndLook("Ctrl+End", VK_END, {VK_CONTROL});
  PressAndLook("Ctrl+Home", VK_HOME, {VK_CONTROL});
  PressAndLook("End", VK_END);
  PressAndLook("Home", VK_HOME);
  PressAndLook("Shift+Ctrl+End", VK_END, {VK_SHIFT, VK_CONTROL});
  PressAndLook("Ctrl+Home again", VK_HOME, {VK_CONTROL});
  CloseProgram();
  Application->Run();

  ASSERT_EQ(Seen.size(), 9u);
  enum TWhere { kTop, kMiddle, kBottom };
  const TWhere where[] = {kTop, kMiddle, kMiddle, kBottom, kTop, kBottom, kTop, kBottom, kTop};
  for (size_t i = 0; i < Seen.size(); ++i) {
    const TSeenList& s = Seen[i];
    SCOPED_TRACE(Describe(s));
    EXPECT_EQ(s.Records, kRecords);
    EXPECT_GT(s.RowsShown, 10);
    EXPECT_TRUE(s.BlankRows.empty()) << "a row slot on the screen drew nothing";
    EXPECT_EQ(s.Row, s.RecNo) << "the focus on the current record";
    EXPECT_GT(s.Bar.nMax, s.Bar.nMin) << "the list is longer than the grid";
    EXPECT_FALSE(IsRectEmpty(s.ThumbStands));
    if (i > 0) {
      EXPECT_TRUE(EqualRect(s.ThumbDrawn, s.ThumbStands)) << "the thumb on the screen";
    }
    switch (where[i]) {
      case kTop:
        EXPECT_EQ(s.RecNo, 1);
        EXPECT_EQ(s.Bar.nPos, s.Bar.nMin);
        break;
      case kMiddle:
        EXPECT_GT(s.Bar.nPos, s.Bar.nMin);
        EXPECT_LT(s.Bar.nPos, s.Bar.nMax);
        break;
      case kBottom:
        EXPECT_EQ(s.RecNo, kRecords);
        EXPECT_EQ(s.Bar.nPos, s.Bar.nMax - std::max<int>(s.Bar.nPage, 1) + 1) << "at the bottom";
        break;
    }
  }
  // A second page lies further down than the first.
  EXPECT_GT(Seen[2].Bar.nPos, Seen[1].Bar.nPos);
}

// Page Down from the first record to the last, then Page Up back: each page moves by the rows
// read whole above the total row, and every record was on one of them.
TEST_P(ListPaging, PagingDownAndUpShowsEveryRecordOnAWholeRow) {
  AddRows();
  OpenList(Admin, GetParam());
  struct TPage {
    int RecNo, Row;
    std::vector<int> Whole;  // rows read whole above the total row
  };
  std::vector<TPage> pages;
  const auto look = [this, &pages] {
    TDataGrid* grid = GetParam().Form()->DBAdvGrid1;
    TPage p;
    p.RecNo = GetParam().Form()->ListQuery()->RecNo();
    p.Row = grid->Row();
    const int stripTop = grid->ClientHeight() - grid->FloatingFooter()->Height();
    for (int r = grid->TopRow(); r < grid->RowCount() - 1; ++r) {
      // The class library's rectangle of a cut row is cut too: the row's own height tells.
      const TRect cell = grid->CellRect(1, r);
      if (cell.Bottom <= cell.Top || cell.Top + grid->RowHeights(r) > stripTop) break;
      p.Whole.push_back(r);
    }
    pages.push_back(p);
  };
  Script().Then([this, look] {
    GetParam().Form()->DBAdvGrid1->SetFocus();
    look();
  });
  // Enough presses to reach either end with pages of a few rows; the extra ones stay put.
  for (const uint16_t key : {VK_NEXT, VK_PRIOR})
    for (int i = 0; i < 12; ++i) {
      Script().Then([key] { Key(key); });
      Script().Then(look);
    }
  CloseProgram();
  Application->Run();

  ASSERT_EQ(pages.size(), 25u);
  const int page = static_cast<int>(pages[0].Whole.size());
  ASSERT_GT(page, 5);
  std::set<int> downward, upward;
  for (size_t i = 0; i < pages.size(); ++i) {
    const TPage& p = pages[i];
    SCOPED_TRACE("after key " + std::to_string(i) + ": record " + std::to_string(p.RecNo) +
                 ", rows " + std::to_string(p.Whole.front()) + ".." +
                 std::to_string(p.Whole.back()));
    EXPECT_EQ(static_cast<int>(p.Whole.size()), page);
    EXPECT_EQ(p.Row, p.RecNo);
    EXPECT_NE(std::find(p.Whole.begin(), p.Whole.end(), p.Row), p.Whole.end())
        << "the focused record is read whole";
    if (i > 0) {
      const int before = pages[i - 1].RecNo;
      const int expected = i <= 12 ? std::min(before + page, kRecords) : std::max(before - page, 1);
      EXPECT_EQ(p.RecNo, expected) << "a page is the rows read whole";
    }
    for (int r : p.Whole) (i <= 12 ? downward : upward).insert(r);
  }
  upward.insert(pages[12].Whole.begin(), pages[12].Whole.end());
  for (const auto& [name, seen] : {std::pair{"down", &downward}, std::pair{"up", &upward}}) {
    std::string missed;
    for (int id = 1; id <= kRecords; ++id)
      if (!seen->count(id)) missed += " " + std::to_string(id);
    EXPECT_EQ(missed, "") << "records never read whole paging " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, ListPaging, ::testing::Values(PaymentsList(1), CostsList()),
                         DoorName);

}  // namespace
