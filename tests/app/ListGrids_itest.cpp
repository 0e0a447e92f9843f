// The list forms' grid over the list query: rows fitted to multi-line texts, and a long list paged
// with the keys while the indicator follows the current record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/DrawingLog.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Input.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

class ListGrids : public TFormTest {};

TEST_F(ListGrids, ATeamWithAThreeLineDescriptionGetsATallerRow) {
  Db.Exec(u"INSERT INTO team (id, title, description, status, created_by, created_on) VALUES "
          u"(1, 'Алфа', 'Еден ред', 'Active', 1, '2024-02-01 10:00:00'), "
          u"(2, 'Бета', 'Прв ред\\nВтор ред\\nТрет ред', 'Active', 1, '2024-02-01 10:00:00')");
  int oneLine = 0, threeLines = 0;
  std::string titles;
  OpenList(Admin, TeamsList());
  Script().Then([&] {
    TDataGrid* grid = frmTeams->DBAdvGrid1;
    titles = GridColumn(grid, 0);
    oneLine = grid->RowHeights(grid->FixedRows());
    threeLines = grid->RowHeights(grid->FixedRows() + 1);
  });
  CloseProgram();
  Application->Run();

  ASSERT_EQ(titles, "Алфа|Бета");
  EXPECT_GE(oneLine, 18);
  EXPECT_GE(threeLines, oneLine + 2 * 13) << "two more lines of text";
}

// A name longer than its column stays on its one line and ends in an ellipsis, so the person
// sees that more follows; a team's description still wraps onto the lines its row is fitted to.
TEST_F(ListGrids, ALongNameEndsInAnEllipsisAndATeamsDescriptionWraps) {
  const String longName = u"Лице 27 Костадинова-Петровска од Куманово, Македонски Брод и Охрид";
  Db.Exec(u"INSERT INTO clients (id, full_name) VALUES (27, '" + longName + u"')");
  Db.Exec(u"INSERT INTO team (id, title, description, status, created_by, created_on) VALUES "
          u"(1, 'Алфа', 'Прв ред\\nВтор ред', 'Active', 1, '2024-02-01 10:00:00')");
  auto drawn = [](TWinControl* grid, const String& text) {
    TDrawingLog log;
    SetWindowPaintLog(grid->Handle(), &log);
    RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetWindowPaintLog(grid->Handle(), nullptr);
    for (const TDrawingCall& call : log.Named("DrawText"))
      if (call.Text.starts_with(text) && !(call.Flags & DT_CALCRECT))
        return std::optional<uint32_t>(call.Flags);
    return std::optional<uint32_t>();
  };
  std::optional<uint32_t> name, description;
  int nameRowHeight = 0;
  OpenList(Admin, PersonsList());
  Script().Then([&] {
    name = drawn(frmClients->DBAdvGrid1, longName);
    nameRowHeight = frmClients->DBAdvGrid1->RowHeights(frmClients->DBAdvGrid1->FixedRows());
  });
  Script().Then([] { frmClients->Close(); });
  OpenList(Admin, TeamsList());
  Script().Then([&] { description = drawn(frmTeams->DBAdvGrid1, u"Прв ред"); });
  CloseProgram();
  Application->Run();

  ASSERT_TRUE(name.has_value()) << "the whole name is given to the cell";
  EXPECT_TRUE(*name & DT_SINGLELINE) << "on one line";
  EXPECT_FALSE(*name & DT_WORDBREAK);
  EXPECT_TRUE(*name & DT_END_ELLIPSIS) << "ending in an ellipsis where it does not fit";
  EXPECT_LT(nameRowHeight, 30) << "a plain row";
  ASSERT_TRUE(description.has_value());
  EXPECT_TRUE(*description & DT_WORDBREAK) << "the teams list still wraps";
}

// PgDn moves a page of records, End (with Ctrl: the last row) the last record; the grid's row,
// and so the indicator, stays on the current record.
TEST_F(ListGrids, AThousandPersonsPageWithTheKeysAndTheIndicatorFollows) {
  Db.Exec(u"INSERT INTO clients (id, full_name) SELECT seq, CONCAT('Лице ', seq) FROM "
          u"seq_1_to_1000");
  struct TSeen {
    int Row, RecNo, TopRow;
    std::string AtRow, Current;
  };
  std::vector<TSeen> seen;
  auto look = [&] {
    TDataGrid* grid = frmClients->DBAdvGrid1;
    TDataSet* list = frmClients->ListQuery();
    // The name is the second column after the indicator.
    seen.push_back({grid->Row(), list->RecNo(), grid->TopRow(),
                    UTF8Encode(grid->GetCellText(2, grid->Row())),
                    UTF8Encode(list->FieldByName(u"full_name")->AsString())});
  };
  OpenList(Admin, PersonsList());
  Script().Then([&] {
    frmClients->DBAdvGrid1->SetFocus();
    look();
  });
  Script().Then([] { Key(VK_NEXT); });
  Script().Then(look);
  Script().Then([] { Key(VK_NEXT); });
  Script().Then(look);
  Script().Then([] {
    InjectKey(VK_CONTROL, true);
    Key(VK_END);
    InjectKey(VK_CONTROL, false);
  });
  Script().Then(look);
  CloseProgram();
  Application->Run();

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].RecNo, 1);
  EXPECT_GT(seen[1].RecNo, 10) << "a page on";
  EXPECT_EQ(seen[2].RecNo - seen[1].RecNo, seen[1].RecNo - seen[0].RecNo) << "the same page";
  EXPECT_EQ(seen[3].RecNo, 1000);
  for (const TSeen& s : seen) {
    EXPECT_EQ(s.Row, s.RecNo) << "the row under the indicator is the current record's";
    EXPECT_EQ(s.AtRow, s.Current);
    EXPECT_LE(s.TopRow, s.Row);
  }
  EXPECT_EQ(seen[3].Current, "Лице 1000");
}

// The lists with a total row under the grid: Ctrl+End and End reach the last record and Home the
// first, as in the persons list.
class ListGridsWithTotal : public ListGrids, public ::testing::WithParamInterface<TListDoor> {};

TEST_P(ListGridsWithTotal, CtrlEndAndEndReachTheLastRecord) {
  const TListDoor& door = GetParam();
  TListForm* list = door.Form();
  Db.Exec(u"INSERT INTO clients (id, full_name) VALUES (1, 'Дарител')");
  Db.Exec(u"INSERT INTO payment (client_id, payment_date, amount, added_by, type) SELECT 1, "
          u"'2024-01-05 10:00:00', seq, 1, 1 FROM seq_1_to_42");
  Db.Exec(u"INSERT INTO cost (client_id, invoice_no, amount, added_by) SELECT 1, "
          u"CONCAT('Ф-', seq), seq, 1 FROM seq_1_to_42");
  std::vector<int> recNos;
  auto look = [&] { recNos.push_back(list->ListQuery()->RecNo()); };
  OpenList(Admin, door);
  Script().Then([&] {
    list->DBAdvGrid1->SetFocus();
    look();
  });
  Script().Then([] {
    InjectKey(VK_CONTROL, true);
    Key(VK_END);
    InjectKey(VK_CONTROL, false);
  });
  Script().Then(look);
  Script().Then([] { Key(VK_HOME); });
  Script().Then(look);
  Script().Then([] { Key(VK_END); });
  Script().Then(look);
  CloseProgram();
  Application->Run();
  EXPECT_EQ(recNos, (std::vector<int>{1, 42, 1, 42})) << "first, Ctrl+End, Home, End";
}

INSTANTIATE_TEST_SUITE_P(Lists, ListGridsWithTotal, ::testing::Values(PaymentsList(1), CostsList()),
                         DoorName);

// Ctrl+C copies the selected rows as lines of tab-separated fields, every field of the last row
// too, with their Cyrillic intact; the list is read-only, so Ctrl+V and Ctrl+X change neither the
// grid nor the table.
TEST_F(ListGrids, CtrlCCopiesTheSelectedRowsAndPastingChangesNothing) {
  Db.Exec(u"INSERT INTO clients (id, full_name, address) VALUES (1, 'Љупчо Ѓоргиев', 'Охрид')");
  Db.Exec(u"INSERT INTO payment (client_id, payment_date, amount, added_by, type) VALUES "
          u"(1, '2024-05-02 10:00:00', 15000, 1, 1), (1, '2024-04-11 10:00:00', 2500.5, 1, 1), "
          u"(1, '2024-03-01 10:00:00', 700, 1, 1)");
  auto ctrlKey = [](uint16_t key) {
    InjectKey(VK_CONTROL, true);
    Key(key);
    InjectKey(VK_CONTROL, false);
  };
  std::string copied, amountsAfter;
  OpenList(Admin, PaymentsList(1));
  Script().Then([&] {
    Clipboard()->SetAsText(u"");
    frmPayment->DBAdvGrid1->SetFocus();
  });
  Script().Then([&] { ctrlKey(u'A'); });
  Script().Then([&] { ctrlKey(u'C'); });
  Script().Then([&] {
    copied = UTF8Encode(Clipboard()->AsText());
    Clipboard()->SetAsText(u"Туѓо\tТуѓо\t1");
    frmPayment->DBAdvGrid1->SetRow(frmPayment->DBAdvGrid1->FixedRows());
  });
  Script().Then([&] { ctrlKey(u'V'); });
  Script().Then([&] { ctrlKey(u'X'); });
  Script().Then([&] { amountsAfter = GridColumn(frmPayment->DBAdvGrid1, 2); });
  CloseProgram();
  Application->Run();

  // The dates as the system's short format writes them; the rest exactly.
  const std::vector<std::string> rowEnds = {"\tЉупчо Ѓоргиев\t15,000.00\r\n",
                                            "\tЉупчо Ѓоргиев\t2,500.50\r\n",
                                            "\tЉупчо Ѓоргиев\t700.00\r\n"};
  size_t at = 0;
  for (const std::string& end : rowEnds) {
    const size_t found = copied.find(end, at);
    ASSERT_NE(found, std::string::npos) << end << " in: " << copied;
    at = found + end.size();
  }
  EXPECT_EQ(at, copied.size()) << copied;
  EXPECT_EQ(amountsAfter, "15,000.00|2,500.50|700.00");
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(amount ORDER BY id SEPARATOR '|') FROM payment"),
            u"15000|2500.5|700");
}

}  // namespace
