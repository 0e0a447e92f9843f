// The platform's read-only data-aware grid over a scripted dataset (kept as the peer the
// data-bound grid's benchmark measures against): its columns, titles, indicator and one-line memo
// text, following and moving the cursor.
#include <gtest/gtest.h>

#include "platform/db/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/support/UiTestSupport.h"

namespace {

using TRow = TScriptedDataSet::TRow;
using TDS = TScriptedDataSet;

class DBControls : public uitest::TUiTest {
 protected:
  DBControls() {
    for (int i = 1; i <= 30; ++i)
      data.AddRow({TDS::Cell(int32_t{i}), TDS::WideText(u"Ред " + IntToStr(i)),
                   TDS::Cell(double(i) * 1000.5), TDS::Null(), TDS::Null()});
    source.SetDataSet(&data);
    Application->CreateForm(form);
    form->SetBounds(0, 0, 500, 400);
  }

  TScriptedDataSet data{nullptr,
                        {{u"id", ftInteger},
                         {u"title", ftWideString, 40},
                         {u"amount", ftFloat},
                         {u"note", ftMemo},
                         {u"client_id", ftInteger}}};
  TDataSource source{nullptr};
  TForm* form = nullptr;
};

TEST_F(DBControls, TheGridShowsItsColumnsFollowsTheCursorAndMovesIt) {
  auto* grid = new TDBGrid(form);
  grid->SetParent(form);
  grid->SetBounds(10, 10, 460, 200);
  grid->SetColumns({{u"title", u"Наслов", 150, taLeftJustify},
                    {u"amount", u"Износ", 100, taRightJustify},
                    {u"note", u"Забелешка", 150, taLeftJustify}});
  grid->SetDataSource(&source);
  data.Open();
  static_cast<TFloatField*>(data.FieldByName(u"amount"))->SetDisplayFormat(u"#,##0.00");
  data.Edit();
  data.FieldByName(u"note")->SetAsString(u"прв ред\r\nвтор ред\nтрет");
  data.Post();
  form->Show();

  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->ColWidths(0), TDBGrid::IndicatorWidth);
  EXPECT_EQ(grid->ColWidths(2), 100);
  EXPECT_EQ(grid->CellText(0, 0), u"Ред 1");
  EXPECT_EQ(grid->CellText(1, 0), u"1,000.50") << "the field's display format";
  EXPECT_EQ(grid->CellText(2, 0), u"прв ред втор ред трет");
  EXPECT_EQ(grid->Row(), 1);
  const int shown = grid->RowCount() - 1;
  ASSERT_GT(shown, 3);
  ASSERT_LT(shown, 30) << "only the rows that fit are read";

  data.MoveBy(2);  // the dataset moves: the grid follows
  EXPECT_EQ(grid->Row(), 3);
  // A click on a row makes its record current.
  const TRect third = grid->CellRect(1, 2);
  ClickAt(grid->ClientToScreen({third.Left + 5, third.Top + 5}));
  Application->ProcessMessages();
  EXPECT_EQ(data.FieldByName(u"id")->AsInteger(), 2);
  EXPECT_EQ(grid->Row(), 2);

  // The keys move past the last shown row: the window slides, the row stays at the bottom.
  grid->SetFocus();
  for (int i = 0; i < shown + 3; ++i) Key(VK_DOWN);
  Application->ProcessMessages();
  EXPECT_EQ(data.FieldByName(u"id")->AsInteger(), 2 + shown + 3);
  EXPECT_EQ(grid->Row(), shown);
  EXPECT_EQ(grid->CellText(0, shown - 1), u"Ред " + IntToStr(2 + shown + 3));
  InjectKey(VK_CONTROL, true);
  Key(VK_HOME);
  InjectKey(VK_CONTROL, false);
  Application->ProcessMessages();
  EXPECT_EQ(data.FieldByName(u"id")->AsInteger(), 1);
  EXPECT_EQ(grid->Row(), 1);

  data.Close();  // a closed dataset leaves an empty grid
  EXPECT_EQ(grid->CellText(0, 0), u"");
  EXPECT_EQ(grid->RowCount(), 2);
}

}  // namespace
