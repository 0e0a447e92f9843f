// The lists keep what belongs to a record with the record when another session changes the rows
// and the list refreshes itself: the donations list's footer is the sum its rows show, and in the
// teams and stock movement lists every row is as tall as its own record's text needs.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/frmArticles_u.h"
#include "app/frmPreviewArticleInOut_u.h"
#include "app/frmTeams_u.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

// The lines of a cell's text.
int TextLines(const String& text) {
  int lines = 1;
  for (char16_t c : text) lines += c == u'\n';
  return lines;
}

// Every data row's height by its record's number of lines in the text column; a second row with
// as many lines as one seen before is expected as tall, and rows of more lines taller.
class TFittedHeights {
 public:
  // What the rows of `grid` show, with its column of the wrapped text.
  void Check(TDataGrid* grid, int textColumn, const std::string& when) {
    SCOPED_TRACE(when);
    const int end = grid->RowCount() - grid->FixedFooters();
    for (int row = grid->FixedRows(); row < end; ++row) {
      const int lines = TextLines(grid->GetCellText(textColumn, row));
      const int height = grid->RowHeights(row);
      const auto seen = FHeights.find(lines);
      if (seen != FHeights.end()) {
        EXPECT_EQ(height, seen->second)
            << "row " << row << " of " << lines << " line(s): "
            << UTF8Encode(grid->GetCellText(textColumn, row));
      } else {
        FHeights[lines] = height;
      }
    }
    int lower = 0;
    for (const auto& [lines, height] : FHeights) {
      EXPECT_GT(height, lower) << lines << " line(s) no taller than fewer";
      lower = height;
    }
  }
  size_t Kinds() const { return FHeights.size(); }

 private:
  std::map<int, int> FHeights;
};

class ListsFollowRecords : public TFormTest {};

// Another user changes a donation's amount; the list's own refresh shows it, and the footer
// under the amounts is the new sum.
TEST_F(ListsFollowRecords, TheDonationsFooterIsTheSumOfTheRowsAfterTheRefresh) {
  Db.Exec(u"INSERT INTO clients (id, full_name, address) VALUES (1, 'Бојан Дарителов', 'Битола')");
  Db.Exec(u"INSERT INTO payment (id, client_id, payment_date, amount, added_by, type) VALUES "
          u"(1, 1, '2024-01-05 10:00:00', 1000.50, 1, 1)");
  std::string openedRows, openedSum, rows, sum;
  OpenList(Admin, PaymentsList(1));
  Script().Then([&] {
    openedRows = GridColumn(frmPayment->DBAdvGrid1, 2);
    openedSum = FooterText(frmPayment->DBAdvGrid1);
    Db.Exec(u"UPDATE payment SET amount = 1500.50 WHERE id = 1");
  });
  Script().AdvanceBy(61000);
  Script().Then([&] {
    rows = GridColumn(frmPayment->DBAdvGrid1, 2);
    sum = FooterText(frmPayment->DBAdvGrid1);
  });
  CloseProgram();
  Application->Run();

  ASSERT_EQ(openedRows, "1,000.50");
  ASSERT_EQ(openedSum, "1000.50");
  EXPECT_EQ(rows, "1,500.50") << "the refresh came";
  EXPECT_EQ(sum, "1500.50");
}

// Another user adds a one-line team that sorts first, above the team of three lines.
TEST_F(ListsFollowRecords, ATeamsRowKeepsItsHeightWhenAnotherTeamComesAbove) {
  Db.Exec(u"INSERT INTO team (id, title, description, status, created_by, created_on) VALUES "
          u"(1, 'Бета', 'Прв ред\\nВтор ред\\nТрет ред', 'Active', 1, '2024-02-01 10:00:00'), "
          u"(2, 'Гама', 'Еден ред', 'Active', 1, '2024-02-01 10:00:00'), "
          u"(3, 'Делта', 'Прв ред\\nВтор ред', 'Active', 1, '2024-02-01 10:00:00')");
  TFittedHeights heights;
  std::string titles;
  OpenList(Admin, TeamsList());
  Script().Then([&] {
    heights.Check(frmTeams->DBAdvGrid1, 2, "opened");
    Db.Exec(u"INSERT INTO team (id, title, description, status, created_by, created_on) VALUES "
            u"(4, 'Алфа', 'Нов тим', 'Active', 1, '2024-02-02 10:00:00')");
  });
  Script().AdvanceBy(61000);
  Script().Then([&] {
    titles = GridColumn(frmTeams->DBAdvGrid1, 0);
    heights.Check(frmTeams->DBAdvGrid1, 2, "after the refresh");
    Db.Exec(u"DELETE FROM team WHERE id = 1");
  });
  Script().AdvanceBy(61000);
  Script().Then([&] { heights.Check(frmTeams->DBAdvGrid1, 2, "after another refresh"); });
  CloseProgram();
  Application->Run();

  EXPECT_EQ(heights.Kinds(), 3u) << "one, two and three lines";
  EXPECT_EQ(titles, "Алфа|Бета|Гама|Делта") << "the refresh came";
}

// The movements of an article, newest first: a note of three lines, one of one line and one of
// two. Another session adds a movement that comes first; then the person deletes the entry with
// the long note.
TEST_F(ListsFollowRecords, AMovementsRowKeepsItsHeightAfterARefreshAndADelete) {
  Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
          u"(2, 'Ардиени', 'ARD-02', 9, 'Active')");
  Db.Exec(u"INSERT INTO article_in_out (id, article_id, quantity, added_by, added_on, type, note) "
          u"VALUES (10, 2, 3, 1, '2024-01-01 10:00:00', 'IN', 'Прв\\nВтор'), "
          u"(11, 2, 1, 1, '2024-02-01 10:00:00', 'IN', 'Еден'), "
          u"(12, 2, 5, 1, '2024-03-01 10:00:00', 'IN', 'Прв\\nВтор\\nТрет')");
  TFittedHeights heights;
  std::string ids;
  OpenList(Admin, ArticlesList());
  ChooseFromPopup(frmArticles->DBAdvGrid1, frmArticles->PopupMenu1, frmArticles->N1);
  Script().Then([&] {
    heights.Check(frmPreviewArticleInOut->DBAdvGrid1, 4, "opened");
    Db.Exec(u"INSERT INTO article_in_out (id, article_id, quantity, added_by, added_on, type, "
            u"note) VALUES (13, 2, 2, 1, '2024-04-01 10:00:00', 'IN', 'Нов')");
  });
  Script().AdvanceBy(61000);
  Script().Then([&] {
    heights.Check(frmPreviewArticleInOut->DBAdvGrid1, 4, "after the refresh");
    // The entry with the three-line note, the second row now, chosen to be deleted.
    TDataGrid* grid = frmPreviewArticleInOut->DBAdvGrid1;
    ClickAt(grid->ClientToScreen(CenterOf(grid->CellRect(1, 2))));
  });
  Script().Then([] {
    ASSERT_EQ(frmPreviewArticleInOut->ArticlesInOut->FieldByName(u"id")->AsInteger(), 12);
  });
  PressAndAnswer(frmPreviewArticleInOut->AdvGlowButton2, mrYes);
  Script().Then([&] {
    heights.Check(frmPreviewArticleInOut->DBAdvGrid1, 4, "after the delete");
    ids = GridColumn(frmPreviewArticleInOut->DBAdvGrid1, 1);
  });
  Press(frmPreviewArticleInOut->AdvGlowButton3);
  CloseProgram();
  Application->Run();

  EXPECT_EQ(ids, "2.00|1.00|3.00") << "the quantities of 13, 11 and 10";
  EXPECT_EQ(heights.Kinds(), 3u);
}

}  // namespace
