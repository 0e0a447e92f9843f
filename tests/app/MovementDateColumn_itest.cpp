// The movement list's date column, read as the grid draws it: a movement's date and time show
// whole on one line, neither cut nor wrapped, and the grid keeps its width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/DrawnTextLayout.h"
#include "tests/app/MemberTestSupport.h"

namespace {

using namespace apptest;

// The lines the grid draws for a cell text when it paints itself whole now (one entry a line).
std::vector<std::string> DrawnLinesOf(TDataGrid* grid, const String& text, TFont* font) {
  std::vector<std::string> lines;
  for (const TDrawingCall& call : TextsDrawn(grid))
    if (call.Text == text)
      for (const TShownLine& line : LaidOut(call, font)) lines.push_back(line.Text);
  return lines;
}

class MovementDateColumn : public TMemberFormTest {};

TEST_F(MovementDateColumn, TheDateAndTimeShowWholeOnOneLine) {
  Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
          u"(1, 'Ќебиња', 'KEB-01', 8, 'Active')");
  Db.Exec(u"INSERT INTO article_in_out (article_id, quantity, price, added_by, added_on, type) "
          u"VALUES (1, 8, 2, 1, '2026-12-28 20:58:58', 'IN')");
  std::string cell;
  std::vector<std::string> lines;
  int gridWidth = 0, columnsWidth = 0;
  OpenList(Admin, ArticlesList());
  ChooseFromPopup(frmArticles->DBAdvGrid1, frmArticles->PopupMenu1, frmArticles->N1);
  Script().Then([&] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmPreviewArticleInOut);
    TDataGrid* grid = frmPreviewArticleInOut->DBAdvGrid1;
    const String shown = grid->GetCellText(1, grid->FixedRows());
    cell = UTF8Encode(shown);
    lines = DrawnLinesOf(grid, shown, grid->Columns()->Items(1)->Font());
    gridWidth = grid->Width();
    for (int c = 0; c < grid->ColCount(); ++c) columnsWidth += grid->ColWidths(c);
  });
  CloseProgram();
  Application->Run();

  std::string drawn;
  for (const std::string& line : lines) drawn += "[" + line + "]";
  SCOPED_TRACE("cell text " + cell + ", drawn " + drawn);
  ASSERT_NE(cell.find("58"), std::string::npos) << "the cell holds the date and the time";
  EXPECT_EQ(lines, std::vector<std::string>{cell}) << "drawn whole on one line";
  // The columns still fit beside the scroll bar.
  EXPECT_LE(columnsWidth + 4 + GetSystemMetrics(SM_CXVSCROLL), gridWidth);
}

}  // namespace
