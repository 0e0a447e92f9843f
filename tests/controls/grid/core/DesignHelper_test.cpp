// The design-time helper: the box's hit zones, and the designer's question answered only for a
// grid marked as designed with the helper on (nothing marks a grid so at run time).
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TDesignedGrid : public TZozIvozedOrer {
 public:
  using TZozIvozedOrer::TZozIvozedOrer;
  using TComponent::SetDesigning;
};

TEST_F(TAdvGridTest, TheHelperBoxAnswersOnlyWhileDesigned) {
  auto* grid = new TDesignedGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(10, 10, 400, 240);
  const TRect client = grid->ClientRect();
  grid->Canvas()->Font()->SetName(u"Tahoma");
  grid->Canvas()->Font()->SetSize(8);
  const int h = grid->Canvas()->TextHeight(u"gh");
  const int top = client.Bottom - (4 * h + 18);
  const String fontBefore = u"DejaVu Sans";
  grid->Canvas()->Font()->SetName(fontBefore);
  struct TCase {
    const char* Name;
    TPoint At;
    int Hit;
  };
  const TCase cases[] = {
      {"close button", {client.Right - 8, top + 8}, 4},
      {"allow edit", {client.Right - 140, top + (h + 2) + 4 + h / 2 + 1}, 1},
      {"column numbers", {client.Right - 140, top + 2 * (h + 2) + 4 + h / 2 + 1}, 2},
      {"look line", {client.Right - 140, top + 3 * (h + 2) + 4 + h / 2 + 1}, 3},
      {"left of the box", {client.Right - 160, top + (h + 2) + 5}, -1},
      {"the grid's middle", {client.Right / 2, client.Bottom / 2}, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(grid->DesignHelperHitTest(c.At.X, c.At.Y), c.Hit);
    EXPECT_EQ(grid->Canvas()->Font()->Name(), fontBefore) << "the canvas keeps its font";
    // At run time the designer's question is never answered for the grid.
    EXPECT_FALSE(grid->CMDesignHitTest(c.At));
  }
  grid->SetDesigning(true, false);
  EXPECT_TRUE(grid->CMDesignHitTest(cases[0].At));
  EXPECT_TRUE(grid->CMDesignHitTest(cases[1].At));
  EXPECT_FALSE(grid->CMDesignHitTest(cases[5].At));
  grid->SetShowDesignHelper(false);
  EXPECT_FALSE(grid->CMDesignHitTest(cases[0].At));
  grid->SetDesigning(false, false);
}

}  // namespace
}  // namespace advgridtest
