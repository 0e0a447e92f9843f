// The data-bound grid walks the records (the footer's sums, a column's sum) and asks the program
// for the record count with the dataset's controls off. Ending the walk or the quiet spell tells
// the data source, whose OnDataChange may raise: its error reaches the caller instead of ending
// the process, and the grid and the dataset are as before (controls on, no flag left set, the
// update bracket closed, the rows showing their records).
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/Exceptions.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace {

using namespace dbgridtest;

class DBGridHandlerRaises : public DBGridTest {
 public:
  DBGridHandlerRaises() {
    Fill(40);
    Grid->FloatingFooter()->SetVisible(true);
    Open();
    Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
    Data.MoveBy(3);
  }
  void RaiseOnDataChange(bool abort) {
    Source.OnDataChange = [abort](TObject*, TField*) {
      if (abort) Abort();
      throw Exception(u"The member list is locked");
    };
  }
  void ExpectConsistent() {
    Source.OnDataChange = nullptr;
    Grid->OnGetRecordCount = nullptr;
    EXPECT_EQ(Grid->UpdateCount(), 0) << "the bracket closed";
    EXPECT_EQ(Data.FieldByName(u"id")->AsInteger(), 4) << "the dataset is back on its record";
    Check();
    // The next walk works and sums every record.
    Grid->UpdateFooter(-1);
    EXPECT_DOUBLE_EQ(Grid->GetCellFloat(3, Grid->RowCount() - 1), 10.5 * 40 * 41 / 2);
    Check();
  }
};

struct TWalkCase {
  const char* Name;
  std::function<void(DBGridHandlerRaises&)> Run;
};

TEST_F(DBGridHandlerRaises, AnErrorOfOnDataChangeAsTheControlsComeBackReachesTheCaller) {
  const TWalkCase cases[] = {
      {"the footer's walk", [](DBGridHandlerRaises& t) { t.Grid->UpdateFooter(-1); }},
      {"a column's sum",
       [](DBGridHandlerRaises& t) { t.Grid->ColumnSum(3, t.Grid->FixedRows(), t.Grid->RowCount() - 2); }},
      {"the program's record count",
       [](DBGridHandlerRaises& t) {
         t.Grid->OnGetRecordCount = [](TObject*, int& count) { count = 40; };
         t.Grid->GetRecordCount();
       }},
  };
  for (bool abort : {true, false}) {
    for (const TWalkCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (abort ? ", Abort" : ", an error"));
      RaiseOnDataChange(abort);
      if (abort)
        EXPECT_THROW(c.Run(*this), EAbort);
      else
        EXPECT_THROW(c.Run(*this), Exception);
      ExpectConsistent();
    }
  }
}

// The program's count raises, and so does OnDataChange as the controls come back on the way
// out: the count's error is the one the caller hears of.
TEST_F(DBGridHandlerRaises, WhileAnErrorPassesOnDataChangeAddsNone) {
  RaiseOnDataChange(false);
  Grid->OnGetRecordCount = [](TObject*, int&) { throw EDatabaseError(u"The count is not known"); };
  try {
    Grid->GetRecordCount();
    ADD_FAILURE() << "no error reached the caller";
  } catch (const Exception& e) {
    EXPECT_EQ(UTF8Encode(e.Message()), "The count is not known");
  }
  ExpectConsistent();
}

// A page-mode key holds the update bracket while the dataset moves; the program's OnDataChange
// asks for new totals, which the bracket's end calculates, and the program's OnFooterCalc raises.
// The error reaches the message loop (Abort silently), and the grid goes on.
TEST_F(DBGridHandlerRaises, AnErrorOfTheTotalsAsAPageKeyEndsReachesTheMessageLoop) {
  std::vector<std::string> shown;
  Application->OnException = [&](TObject*, const Exception& e) { shown.push_back(UTF8Encode(e.Message())); };
  Grid->FloatingFooter()->SetColumnCalc(2, FooterCalc::Custom);
  Grid->SetFocus();
  RunScript();
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "Abort" : "an error");
    int calculations = 0;
    Grid->OnFooterCalc = [&](TObject*, int, int, String& value) {
      ++calculations;
      value = u"total";
      if (abort) Abort();
      throw Exception(u"The totals are locked");
    };
    Source.OnDataChange = [this](TObject*, TField*) { Grid->UpdateFooter(-1); };
    shown.clear();
    Key(VK_NEXT);
    RunScript();
    EXPECT_GE(calculations, 1);
    EXPECT_GT(Data.FieldByName(u"id")->AsInteger(), 4) << "the key moved on by a page";
    EXPECT_EQ(shown, abort ? std::vector<std::string>{} : std::vector<std::string>{"The totals are locked"});
    EXPECT_EQ(Grid->UpdateCount(), 0) << "the bracket closed";

    Grid->OnFooterCalc = nullptr;
    Source.OnDataChange = nullptr;
    Check();
    Key(VK_PRIOR);
    RunScript();
    Check();
  }
  Application->OnException = nullptr;
}

}  // namespace
