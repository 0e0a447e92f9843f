// Sorting reads each row's text once; where the shown text is the stored one it is read where the
// grid keeps it. These cases are the ones where the two differ or where a cell may change while
// the keys are read: the order must follow the text the settings name, and a handler writing
// cells mid-sort must not leave a key reading freed text.
#include <functional>

#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TAdvGridSortShownTextTest : public TAdvGridTest {
 public:
  // Stored texts "1" .. "5" in column 1 and an id in column 2, rows in stored order 3 1 5 2 4.
  void Fill() {
    Grid->SetColCount(3);
    Grid->SetRowCount(6);
    const int stored[] = {3, 1, 5, 2, 4};
    for (int i = 0; i < 5; ++i) {
      Grid->SetGridCell(1, i + 1, IntToStr(stored[i]));
      Grid->SetGridCell(2, i + 1, u"id" + IntToStr(stored[i]));
    }
  }
  String Ids() {
    String out;
    for (int r = 1; r < Grid->RowCount(); ++r) out += Grid->GetGridCell(2, r).substr(2);
    return out;
  }
};

// Shown as letters in the reverse order of the stored numbers: "1" shows "e", "5" shows "a".
void ShowReversed(TObject*, int ACol, int ARow, String& text) {
  if (ACol == 1 && ARow > 0 && !text.empty()) text = String(1, static_cast<char16_t>(u'a' + 5 - StrToInt(text)));
}

TEST_F(TAdvGridSortShownTextTest, TheOrderFollowsTheTextTheSettingsName) {
  struct TCase {
    const char* Name;
    bool Virtual;
    std::function<void(TZozIvozedOrer*)> Setup;
    const char16_t* Ids;  // ascending
  };
  const TCase cases[] = {
      {"no hook, shown text", true, [](auto) {}, u"12345"},
      {"display hook, shown text", true, [](auto g) { g->OnGetDisplText = ShowReversed; }, u"54321"},
      {"display hook, stored text", false, [](auto g) { g->OnGetDisplText = ShowReversed; }, u"12345"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Fill();
    Grid->OnGetDisplText = nullptr;
    c.Setup(Grid);
    Grid->SortSettings()->SetSortOnVirtualCells(c.Virtual);
    Grid->SortSettings()->SetColumn(1);
    Grid->QSort();
    Check();
    EXPECT_EQ(Ids(), c.Ids);
    Grid->QUnSort();
    Grid->OnGetDisplText = nullptr;
  }
}

// A comparison handler that rewrites every cell of the column it compares: the keys must not
// read the rewritten cells' old text (a key reading it in place would read freed memory).
TEST_F(TAdvGridSortShownTextTest, AHandlerWritingCellsMidSortLeavesTheKeysIntact) {
  Fill();
  int compared = 0;
  Grid->OnGetFormat = [](TObject*, int, TSortStyle& style, String&, String&) { style = TSortStyle::ssCustom; };
  Grid->OnCustomCompare = [this, &compared](TObject*, const String& a, const String& b, int& result) {
    ++compared;
    for (int r = 1; r < Grid->RowCount(); ++r)
      Grid->SetGridCell(1, r, String(40, u'x') + IntToStr(compared));
    result = a.compare(b);
  };
  Grid->SortSettings()->SetColumn(1);
  Grid->QSort();
  EXPECT_GT(compared, 0);
  EXPECT_EQ(Ids(), u"12345");
}

}  // namespace
}  // namespace advgridtest
