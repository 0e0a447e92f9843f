// The data-bound grid catching up with what happened elsewhere: an insert the application posts
// while the cell editor is open leaves the editor to the stored record, Tab past the last row moves on when the
// program's record count is short of the records, and switching the record indicator repaints.
#include <gtest/gtest.h>

#include "platform/rtl/TextCompare.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

using DBAdvGrid::TEditPostMode;

int CurrentId(TDS& data) { return data.FieldByName(u"id")->AsInteger(); }

class DBGridRefresh : public DBGridTest {
 public:
  // The grid's own checks: the records here are counted by the program or still being added.
  void Step() override {
    advgridtest::CheckGridInvariants(Grid);
    EXPECT_FALSE(Grid->Flags().AnyTransientSet()) << "a flag was left set";
  }
  // The indicator glyph: dark pixels in the first fixed column of the current row.
  int DarkPixels() {
    const TRect cell = Grid->CellRect(0, Grid->Row());
    int dark = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y) {
      for (int x = cell.Left; x < cell.Right; ++x) {
        const uint32_t pixel = Script().ScreenPixel(Grid->ClientToScreen({x, y}));
        if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 120) ++dark;
      }
    }
    return dark;
  }
};

// The application posts the new record while the always-shown cell editor is open, and its post
// handler changes the value: the editor opens again on the stored record, not on the text typed
// into the insert.
TEST_F(DBGridRefresh, AnInsertPostedElsewhereLeavesTheEditorToTheStoredRecord) {
  for (const bool sequenced : {true, false}) {
    SCOPED_TRACE(sequenced ? "every record" : "a window of records");
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    OpenEditable(3, TEditPostMode::epCell, sequenced);
    Grid->SetOptions(Grid->Options() + TGridOptions{goAlwaysShowEditor});
    Data.Append();  // the application's new button
    Data.FieldByName(u"id")->SetAsInteger(100);
    RunScript();
    Step();
    TypeInto(u"нов запис");
    ASSERT_TRUE(Grid->EditorMode());
    ASSERT_EQ(Grid->InplaceEditor()->Text(), u"нов запис");
    Data.BeforePost = [](TDataSet* dataSet) {
      TField* name = dataSet->FieldByName(u"name");
      name->SetAsString(AnsiUpperCase(name->AsString()));
    };
    Data.Post();  // the application's save, the editor still open
    Data.BeforePost = nullptr;
    RunScript();
    Step();
    EXPECT_EQ(Data.State(), dsBrowse);
    EXPECT_EQ(Data.FieldByName(u"name")->AsString(), u"НОВ ЗАПИС");
    ASSERT_TRUE(Grid->EditorMode()) << "the always-shown editor is open again";
    EXPECT_TRUE(Grid->InplaceEditor()->Visible());
    EXPECT_EQ(Grid->InplaceEditor()->Text(), u"НОВ ЗАПИС") << "it shows the stored record";
    EXPECT_FALSE(Grid->InplaceEditor()->Modified());
    Grid->SetOptions(Grid->Options() - TGridOptions{goAlwaysShowEditor});
    Press(VK_ESCAPE);
  }
}

// The program counts fewer records than the dataset holds: Tab past the last row's last cell
// moves the dataset on to the next record rather than appending one.
TEST_F(DBGridRefresh, TabPastTheLastRowMovesOnWhenTheCountIsShort) {
  Fill(10);
  Data.Sequenced = false;
  Grid->OnGetRecordCount = [](TObject*, int& count) { count = 3; };
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing, goTabs});
  Open();
  RunScript();
  Grid->SetFocus();
  RunScript();
  ASSERT_EQ(Grid->RowCount(), Grid->FixedRows() + 3);
  Key(VK_DOWN);
  Key(VK_DOWN);
  RunScript();
  ASSERT_EQ(CurrentId(Data), 3);
  Grid->SetCol(Grid->ColCount() - 1);
  RunScript();
  Key(VK_TAB);
  RunScript();
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_FALSE(Grid->Flags().AnyTransientSet());
  EXPECT_NE(Data.State(), dsInsert) << "nothing appended";
  EXPECT_EQ(CurrentId(Data), 4) << "on to the next record";
  EXPECT_EQ(Data.Rows().size(), 10u);
  EXPECT_EQ(Grid->Col(), Grid->FixedCols());
}

TEST_F(DBGridRefresh, SwitchingTheIndicatorRepaintsIt) {
  Fill(5);
  Open();
  RunScript();
  const int shown = DarkPixels();
  ASSERT_GT(shown, 0) << "the indicator is drawn";
  Grid->SetShowDBIndicator(false);
  RunScript();
  EXPECT_LT(DarkPixels(), shown) << "gone without a call to repaint";
  Grid->SetShowDBIndicator(true);
  RunScript();
  EXPECT_EQ(DarkPixels(), shown);
}

}  // namespace
}  // namespace dbgridtest
