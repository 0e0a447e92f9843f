// Settings that change what is shown repaint it at once: the modified-cell colour repaints column
// 0, hiding the selection repaints the grid, a new row indicator the focused row's indicator cell,
// a new look the floating footer strip, the sort glyphs the grid and a sorted-header colour the
// header row.
#include <functional>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/gdi/Bitmap.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class RepaintCase : public RepaintGrid {
  void TestBody() override {}
};

TEST(GridSettingRepaints, EachSettingRepaintsWhatItShows) {
  struct Case {
    const char* name;
    std::function<void(RepaintCase&)> change;
    std::function<void(RepaintCase&)> check;
  };
  const std::vector<Case> cases = {
      {"modified colour", [](RepaintCase& t) { t.Grid->ShowModified()->SetColor(clRed); },
       [](RepaintCase& t) {
         for (int r = t.Grid->TopRow(); r < t.Grid->TopRow() + t.Grid->VisibleRowCount(); ++r)
           EXPECT_TRUE(t.Dirty(0, r)) << r;
         EXPECT_FALSE(t.Dirty(3, 3));
       }},
      {"selection hidden", [](RepaintCase& t) { t.Grid->SetShowSelection(false); },
       [](RepaintCase& t) {
         EXPECT_TRUE(t.Dirty(2, 2));
         EXPECT_TRUE(t.Dirty(4, 8));
       }},
      {"row indicator",
       [](RepaintCase& t) {
         TBitmap arrow;
         arrow.SetSize(8, 8);
         t.Grid->SetRowIndicator(&arrow);
         EXPECT_FALSE(t.Grid->RowIndicator()->Empty());
       },
       [](RepaintCase& t) {
         EXPECT_TRUE(t.Dirty(0, t.Grid->Row()));
         EXPECT_FALSE(t.Dirty(3, 3));
       }},
      {"sort glyphs shown", [](RepaintCase& t) { t.Grid->SortSettings()->SetShow(true); },
       [](RepaintCase& t) {
         EXPECT_TRUE(t.Dirty(2, 0));
         EXPECT_TRUE(t.Dirty(4, 8));
       }},
      {"sorted header colour",
       [](RepaintCase& t) {
         ASSERT_EQ(t.Grid->FixedRows(), 1);
         t.Grid->SortSettings()->SetHeaderMirrorColorTo(clRed);
       },
       [](RepaintCase& t) {
         for (int c = 0; c < t.Grid->ColCount(); ++c) EXPECT_TRUE(t.Dirty(c, 0)) << c;
         EXPECT_FALSE(t.Dirty(3, 3));
       }},
      // The header's filter glyph shows the column's conditions: their removal repaints that
      // header, and nothing else.
      {"a column's filter removed",
       [](RepaintCase& t) {
         TFilterData* condition = t.Grid->Filter()->Add();
         condition->SetColumn(2);
         condition->SetCondition(u"c2*");
         t.Painted();
         t.Grid->Filter()->RemoveColumnFilter(2);
       },
       [](RepaintCase& t) {
         EXPECT_TRUE(t.Dirty(2, 0));
         EXPECT_FALSE(t.Dirty(3, 0));
         EXPECT_FALSE(t.Dirty(2, 3));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RepaintCase t;
    t.Grid->FocusCell(2, 4);
    t.Painted();
    c.change(t);
    t.Snapshot();
    c.check(t);
  }
}

TEST(GridSettingRepaints, ANewLookRepaintsTheFloatingFooter) {
  RepaintCase t;
  t.Grid->FloatingFooter()->SetVisible(true);
  t.Painted();
  HWND strip = t.Grid->FooterPanel()->Handle();
  UpdateWindow(strip);
  TRect pending{};
  ASSERT_FALSE(GetUpdateRect(strip, &pending, false));
  t.Grid->SetLook(TGridLook::glVista);
  EXPECT_TRUE(GetUpdateRect(strip, &pending, false));
}

}  // namespace
}  // namespace advgridinput
