// A data-bound list closed while a new record waits to be stored (a line lost at the confirm),
// whose footer is asked to sum a column while closed and which opens again over no records: the
// footer row moves to the new last row and back while the grid follows the dataset, and the
// footer cell's properties are never left behind by the cells that held them (kept in a cell of
// the grid, or freed).
#include <gtest/gtest.h>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace dbgridtest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Whether a cell slot of the grid, in the rows it has or once had, holds the object (only the
// sanitizer build can tell a freed object from a lost one).
bool StoredInTheGrid(TZozIvozedOrer* grid, const TCellProperties* props, int rowsOnceHeld) {
  for (int r = 0; r < rowsOnceHeld; ++r)
    for (int c = 0; c < grid->AllColCount(); ++c)
      if (grid->GetGridObject(c, r) == props) return true;
  return false;
}
#endif

class FooterReopen : public DBGridTest {};

TEST_F(FooterReopen, TheFooterCellsPropertiesAreKeptOrFreedWhenAnEmptyListOpensAgain) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a freed object is told from a lost one on the sanitizer build";
#else
  Grid->FloatingFooter()->SetVisible(true);
  Open();
  RunScript();
  // The list goes while a new record with its amount typed waits to be stored.
  Data.Append();
  Data.FieldByName(u"amount")->SetAsFloat(250);
  Data.Close();
  RunScript();
  // Closed: the one row under the header is the footer's.
  const int footerRow = Grid->RowCount() - 1;
  Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
  ASSERT_TRUE(Grid->HasCellProperties(3, footerRow));
  const TCellProperties* props = Grid->GetCellProperties(3, footerRow);

  Data.Open();
  RunScript();

  // Opening sets a count of a thousand rows before the records are counted.
  const bool freed = __asan_address_is_poisoned(props) != 0;
  EXPECT_TRUE(freed || StoredInTheGrid(Grid, props, 1000))
      << "the footer cell's properties are held by no cell and were not freed";
  // The list goes on: a record posted is summed in the footer the list asks for again.
  Data.Append();
  Data.FieldByName(u"id")->SetAsInteger(1);
  Data.FieldByName(u"amount")->SetAsFloat(12.5);
  Data.Post();
  Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
  EXPECT_DOUBLE_EQ(Grid->GetCellFloat(3, Grid->RowCount() - 1), 12.5);
#endif
}

}  // namespace
}  // namespace dbgridtest
