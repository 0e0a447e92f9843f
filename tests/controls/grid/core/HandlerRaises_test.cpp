// A program's handler that raises when an operation ends its update bracket: the footer
// calculation held for the bracket runs as the bracket closes, and its error goes on to the
// caller instead of ending the process. The grid is consistent afterwards: the bracket closed,
// the invariants kept, the grid paints, and the next operation works.
#include <functional>
#include <iterator>
#include <string>
#include <tuple>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/Exceptions.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using namespace advgridtest;

class AdvGridHandlerRaises : public TAdvGridTest {
 public:
  AdvGridHandlerRaises() {
    Fill(4, 40);
    for (int r = 1; r < 39; ++r) Grid->SetGridCell(1, r, ::UTF8ToString(std::to_string(100 - r)));
    TFloatingFooter* footer = Grid->FloatingFooter();
    footer->SetFooterStyle(TFooterStyle::fsFixedLastRow);
    footer->SetVisible(true);
    footer->SetColumnCalc(2, FooterCalc::Custom);
    Grid->OnFooterCalc = [this](TObject*, int, int, String& value) {
      ++Calculations;
      value = u"total";
      if (Raise == TRaise::Abort) Abort();
      if (Raise == TRaise::Error) throw Exception(u"The totals are locked");
    };
  }
  // Whether the grid paints its cells when asked to.
  bool Paints() {
    int painted = 0;
    Grid->OnGetCellColor = [&](TObject*, int, int, TGridDrawState, TBrush*, TFont*) { ++painted; };
    Grid->Invalidate();
    Application->ProcessMessages();
    Grid->OnGetCellColor = nullptr;
    return painted > 0;
  }

  enum class TRaise { None, Abort, Error };
  TRaise Raise = TRaise::None;
  int Calculations = 0;
};

// An operation, and whether the program asks for new totals from inside it: its OnSelectCell,
// OnCellsChanged, OnTopLeftChanged and OnRowUpdate handlers refresh the totals, as a status line
// of sums would. Either way the bracket holds the calculation to its end.
struct TOperationCase {
  const char* Name;
  std::function<void(TZozIvozedOrer*)> Run;
  bool TotalsFromHandlers;
};

using TFind = TZozIvozedOrer::TFindOption;

const TOperationCase kOperations[] = {
    {"Sort",
     [](TZozIvozedOrer* g) {
       g->SortSettings()->SetColumn(1);
       g->QSort();
     },
     true},
    {"InsertRows", [](TZozIvozedOrer* g) { g->InsertRows(3, 2, true); }, false},
    {"RemoveSelectedRows",
     [](TZozIvozedOrer* g) {
       g->SetSelection({0, 3, 3, 4});
       g->RemoveSelectedRows();
     },
     false},
    {"Group", [](TZozIvozedOrer* g) { g->Group(3); }, true},
    {"ContractAll",
     [](TZozIvozedOrer* g) {
       g->AddNode(2, 3);
       g->ContractAll();
     },
     false},
    {"FindWithAutoGoto",
     [](TZozIvozedOrer* g) { g->FindCell({-1, -1}, u"3:30", TZozIvozedOrer::TFindParams() << TFind::fnAutoGoto); },
     true},
};

// Each operation under a handler that calls Abort and one that raises an error.
class AdvGridHandlerRaisesUnder : public AdvGridHandlerRaises,
                                  public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(AdvGridHandlerRaisesUnder, TheErrorReachesTheCallerAndTheGridGoesOn) {
  const TOperationCase& operation = kOperations[std::get<0>(GetParam())];
  const bool abort = std::get<1>(GetParam());
  if (operation.TotalsFromHandlers) {
    Grid->OnSelectCell = [this](TObject*, int, int, bool&) { Grid->UpdateFooter(-1); };
    Grid->OnCellsChanged = [this](TObject*, const TRect&) { Grid->UpdateFooter(-1); };
    Grid->OnTopLeftChanged = [this](TObject*) { Grid->UpdateFooter(-1); };
    Grid->OnRowUpdate = [this](TObject*, int, int) { Grid->UpdateFooter(-1); };
  }
  Calculations = 0;
  Raise = abort ? TRaise::Abort : TRaise::Error;
  if (abort)
    EXPECT_THROW(operation.Run(Grid), EAbort);
  else
    EXPECT_THROW(operation.Run(Grid), Exception);
  EXPECT_GE(Calculations, 1) << "the totals were asked for as the operation ended";

  Raise = TRaise::None;
  Grid->OnSelectCell = nullptr;
  Grid->OnCellsChanged = nullptr;
  Grid->OnTopLeftChanged = nullptr;
  Grid->OnRowUpdate = nullptr;
  EXPECT_EQ(Grid->UpdateCount(), 0) << "the bracket closed";
  Check();
  EXPECT_TRUE(Paints());
  // The next operation works, and so do the totals.
  Grid->SetCellText(1, 2, u"next");
  EXPECT_EQ(Grid->Cells(1, 2), u"next");
  Calculations = 0;
  Grid->UpdateFooter(-1);
  EXPECT_EQ(Calculations, 1);
  EXPECT_EQ(Grid->Cells(2, Grid->RowCount() - 1), u"total");
  EXPECT_EQ(Grid->UpdateCount(), 0);
  Check();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, AdvGridHandlerRaisesUnder,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kOperations))), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
      return std::string(kOperations[std::get<0>(info.param)].Name) +
             (std::get<1>(info.param) ? "_Abort" : "_Error");
    });

// A handler inside the operation asks for new totals and then raises: while its error passes,
// the bracket closes without calculating (the calculation's handler would raise a second error),
// and the caller hears of the first one. The totals follow with the next update.
TEST_F(AdvGridHandlerRaises, WhileAnErrorPassesTheBracketClosesWithoutCalculating) {
  // The find scrolls to the cell it found.
  Grid->OnTopLeftChanged = [this](TObject*) {
    Grid->UpdateFooter(-1);
    throw EInvalidOperation(u"The record is locked");
  };
  Calculations = 0;
  Raise = TRaise::Error;
  using TFind = TZozIvozedOrer::TFindOption;
  EXPECT_THROW(Grid->FindCell({-1, -1}, u"3:30", TZozIvozedOrer::TFindParams() << TFind::fnAutoGoto),
               EInvalidOperation);
  EXPECT_EQ(Calculations, 0);
  EXPECT_EQ(Grid->UpdateCount(), 0);
  Check();
  EXPECT_TRUE(Paints());

  Grid->OnTopLeftChanged = nullptr;
  Raise = TRaise::None;
  Grid->UpdateFooter(-1);
  EXPECT_EQ(Calculations, 1);
  Check();
}

}  // namespace
