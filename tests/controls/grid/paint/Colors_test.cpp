// A cell's colours before painting: which source wins (own colour, bands, fixed areas, the look,
// the filter-edit row, number colours, events, selection), the selection mixer, and the float
// format of numeric texts.
#include <functional>

#include "controls/common/AdvUtil.h"
#include "platform/gdi/GraphicsObjects.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Asks the grid for a cell's final colours without painting and checks which source prevails.
// Resolve lends GetCellColor a local brush and font through a TCellLook and copies out the
// colours, gradient and cell state; the colour tests change settings, then read cells through it.
// The fixture's grid has 6 columns and 10 rows, and FreshGrid rebuilds it where settings from an
// earlier case would interfere. The last test leaves colours aside and follows a cell's text
// through GetFloatFormatText and its event.
class GridColors : public TAdvGridTest {
 public:
  GridColors() {
    Fill(6, 10);
    Grid->SetFixedColor(clBtnFace);
  }
  // A new grid in place of the fixture's, for a table case of its own.
  void FreshGrid() {
    delete Grid;
    Grid = new TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    // The fill and the fixed colour repeat the constructor's, so that a rebuilt grid starts as the
    // fixture's first one did.
    Fill(6, 10);
    Grid->SetFixedColor(clBtnFace);
  }
  struct Result {
    TColor Brush, Font, ColorTo, Mirror;
    TGridDrawState State;
    TCellGradientDirection Direction;
  };
  // state is this function's own copy, which GetCellColor can change: a cell passed in as
  // gdFocused may come back as gdSelected. Result carries the changed state to the caller.
  Result Resolve(int col, int row, TGridDrawState state = {}, bool withSelection = true) {
    TBrush brush;
    TFont font;
    TCellLook look;
    look.Brush = &brush;
    look.Font = &font;
    TCellColorQuery query;
    query.WithSelection = withSelection;
    Grid->GetCellColor(col, row, state, query, look);
    return {brush.Color(), font.Color(), look.ColorTo, look.ColorMirror, state, look.GradientDirection};
  }
};

// A TColor holds blue, green and red from the high byte down, so this is blue 0xEA, green 0xCA and
// red 0xB6. The tests expect it without setting any selection colour.
constexpr TColor kSelection = static_cast<TColor>(0xEACAB6);

TEST_F(GridColors, EachSourceWinsInItsOrder) {
  struct Case {
    const char* name;
    std::function<void(TZozIvozedOrer*)> setup;
    int col, row;
    TGridDrawState state;
    TColor brush;
    TColor colorTo;
  };
  // The XP header's gradient end comes out as a plain RGB value, while flat fixed cells keep the
  // system colour constant clBtnFace; comparing the gradient with the constant itself would fail.
  const TColor btnFace = static_cast<TColor>(ColorToRGB(clBtnFace));
  const std::vector<Case> cases = {
      {"a plain data cell takes the grid colour", [](TZozIvozedOrer*) {}, 2, 2, {}, clWindow, clNone},
      {"a header of the standard look takes the fixed colour",
       [](TZozIvozedOrer* g) { g->SetLook(TGridLook::glStandard); }, 2, 0, {}, clBtnFace, clNone},
      {"a header of the XP look takes the working gradient", [](TZozIvozedOrer*) {}, 2, 0, {},
       clWhite, btnFace},
      {"an own colour in a fixed row stays",
       [](TZozIvozedOrer* g) { g->GetCellProperties(2, 0)->SetBrushColor(clYellow); }, 2, 0, {},
       clYellow, clNone},
      {"a check box's colour in a fixed row gives way to the fixed colour",
       [](TZozIvozedOrer* g) {
         g->SetLook(TGridLook::glStandard);
         g->GetCellProperties(2, 0)->SetBrushColor(clYellow);
         // The cell type makes the difference: the same own colour in the case above stays, but
         // under a check box in a fixed row it is passed over.
         g->CreateCellGraphic(2, 0)->CellType = TCellType::ctCheckBox;
       },
       2, 0, {}, clBtnFace, clNone},
      {"a check box's unset colour in a data row is the grid colour",
       [](TZozIvozedOrer* g) { g->CreateCellGraphic(2, 2)->CellType = TCellType::ctCheckBox; }, 2,
       2, {}, clWindow, clNone},
      {"an own gradient end comes with an own colour",
       [](TZozIvozedOrer* g) {
         g->GetCellProperties(2, 3)->SetBrushColor(clAqua);
         g->GetCellProperties(2, 3)->SetBrushColorTo(clNavy);
       },
       2, 3, {}, clAqua, clNavy},
      {"a right fixed column is fixed",
       [](TZozIvozedOrer* g) {
         g->SetLook(TGridLook::glStandard);
         g->SetFixedRightCols(1);
       },
       5, 3, {}, clBtnFace, clNone},
      {"a footer row is fixed",
       [](TZozIvozedOrer* g) {
         g->SetLook(TGridLook::glStandard);
         g->SetFixedFooters(1);
       },
       2, 9, {}, clBtnFace, clNone},
      {"the filter-edit row has one flat colour",
       [](TZozIvozedOrer* g) {
         g->FilterEdit()->SetEnabled(true);
         g->FilterEdit()->SetRow(1);
         g->FilterEdit()->SetColor(clLime);
         g->OnHasFilterEdit = [](TObject*, int, bool& has) { has = true; };
       },
       2, 1, {}, clLime, clLime},
      {"the application's colour wins over bands",
       [](TZozIvozedOrer* g) {
         g->Bands()->SetActive(true);
         g->OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush* b, TFont*) {
           if (b) b->SetColor(clFuchsia);
         };
       },
       2, 2, {}, clFuchsia, clNone},
      {"the gradient event has the last word on the gradient",
       [](TZozIvozedOrer* g) {
         g->OnGetCellGradient = [](TObject*, int, int, TColor& c, TColor& to, TColor&, TColor&,
                                   TCellGradientDirection&) {
           c = clRed;
           to = clMaroon;
         };
       },
       2, 2, {}, clRed, clMaroon},
      {"a selected plain cell takes the selection colour", [](TZozIvozedOrer* g) {
         g->SetSelection(TGridRect{1, 1, 3, 3});
       },
       2, 2, {gdSelected}, kSelection, clNone},
      {"a header never takes the selection colour",
       [](TZozIvozedOrer* g) {
         g->SetLook(TGridLook::glStandard);
         g->SetSelection(TGridRect{1, 1, 3, 3});
       },
       2, 0, {gdSelected}, clBtnFace, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshGrid();
    c.setup(Grid);
    const Result r = Resolve(c.col, c.row, c.state);
    EXPECT_EQ(r.Brush, c.brush);
    EXPECT_EQ(r.ColorTo, c.colorTo);
    Check();
  }
}

TEST_F(GridColors, BandsCountFromTheFirstDataRowAndSkipFixedParts) {
  // Under the XP look a header would come out as a gradient from white; the standard look makes
  // the fixed parts plain clBtnFace.
  Grid->SetLook(TGridLook::glStandard);
  Grid->Bands()->SetActive(true);
  Grid->Bands()->SetPrimaryLength(1);
  Grid->Bands()->SetSecondaryLength(2);
  Grid->Bands()->SetPrimaryColor(clYellow);
  Grid->Bands()->SetSecondaryColor(clAqua);
  Grid->SetFixedFooters(1);
  Grid->SetFixedRightCols(1);
  // The pattern repeats every 1 + 2 = 3 rows, counted from row 1: row 4 gives (4 - 1) % 3 = 0, the
  // primary colour again, and row 8 gives 7 % 3 = 1, the secondary.
  const TColor expected[] = {clYellow, clAqua, clAqua, clYellow, clAqua, clAqua, clYellow, clAqua};
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(Resolve(2, row).Brush, expected[row - 1]) << row;
  EXPECT_EQ(Resolve(2, 0).Brush, clBtnFace) << "fixed row";
  EXPECT_EQ(Resolve(2, 9).Brush, clBtnFace) << "footer row";
  EXPECT_EQ(Resolve(5, 1).Brush, clBtnFace) << "right fixed column";
  EXPECT_EQ(Resolve(0, 1).Brush, clBtnFace) << "fixed column";
}

TEST_F(GridColors, TheMixerBlendsColouredCellsOnly) {
  Grid->SetSelection(TGridRect{1, 1, 3, 3});
  Grid->GetCellProperties(2, 2)->SetBrushColor(clWhite);
  Grid->SetSelectionColorMixer(true);
  struct Case {
    int factor;
    TColor expected;
  };
  // The factor is the selection colour's share, channel by channel. At 40 over white, red is 0.4 *
  // 182 + 0.6 * 255 = 225.8, rounded to 226 or 0xE2; green gives 234 and blue 247, hence 0xF7EAE2.
  // A factor of 150 counts as 100.
  for (const Case& c : {Case{40, static_cast<TColor>(0xF7EAE2)}, Case{100, kSelection},
                        Case{0, clWhite}, Case{150, kSelection}}) {
    Grid->SetSelectionColorMixerFactor(c.factor);
    EXPECT_EQ(Resolve(2, 2, {gdSelected}).Brush, c.expected) << "factor " << c.factor;
  }
  // Back to a partial factor: at the 100 left by the loop, an unwanted blend would look the same
  // as the pure selection colour.
  Grid->SetSelectionColorMixerFactor(40);
  EXPECT_EQ(Resolve(3, 3, {gdSelected}).Brush, kSelection) << "a cell in the grid colour";
  Grid->SetSelectionColorMixer(false);
  EXPECT_EQ(Resolve(2, 2, {gdSelected}).Brush, kSelection) << "mixer off";
  EXPECT_EQ(Resolve(2, 2, {gdSelected}, false).Brush, clWhite) << "selection not applied";
  // While the mouse is selecting, a cell the selection reaches shows it whatever the caller asks.
  Grid->MouseSelecting = true;
  EXPECT_EQ(Resolve(2, 2, {gdSelected}, false).Brush, kSelection) << "mouse selection";
  // The state passed in decides, not the selection rectangle: column 4, row 5 lies outside 1 to 3
  // and still takes the colour.
  EXPECT_EQ(Resolve(4, 5, {gdSelected}, false).Brush, kSelection) << "outside the rectangle";
  EXPECT_EQ(Resolve(4, 5, {}, false).Brush, clWindow) << "a cell it does not reach";
  Grid->MouseSelecting = false;
}

TEST(GridMixColors, EdgesAndRounding) {
  struct Case {
    TColor a, b;
    int percent;
    TColor expected;
  };
  // percent is the first colour's share, and clNone on either side yields the other colour whole.
  // Halves round to the even number in each channel: 0.5 gives 0, 1.5 gives 2, and 255 at 50
  // percent is 127.5, which gives 128 or 0x80.
  for (const Case& c : {Case{clRed, clBlue, 100, clRed}, Case{clRed, clBlue, 0, clBlue},
                        Case{clNone, clBlue, 50, clBlue}, Case{clRed, clNone, 50, clRed},
                        Case{1, 0, 50, 0},  // 0.5 goes to the even neighbour
                        Case{3, 0, 50, 2},  // 1.5 too
                        Case{static_cast<TColor>(0xFF00FF), 0, 50, static_cast<TColor>(0x800080)}}) {
    EXPECT_EQ(TZozIvozedOrer::MixColors(c.a, c.b, c.percent), c.expected)
        << std::hex << c.a << " " << c.b << " " << std::dec << c.percent;
  }
}

TEST_F(GridColors, SelectionTextDisabledGridAndDirection) {
  Grid->SetSelection(TGridRect{1, 1, 3, 3});
  Grid->SetSelectionTextColor(clRed);
  TCellProperties* props = Grid->GetCellProperties(2, 2);
  // Stored on the cell, and overridden only while it is selected: the unselected query below still
  // finds it horizontal.
  props->SetGradientDirection(TCellGradientDirection::GradientHorizontal);
  Result r = Resolve(2, 2, {gdSelected});
  EXPECT_EQ(r.Font, clRed);
  EXPECT_EQ(r.Direction, TCellGradientDirection::GradientVertical) << "selected cells are vertical";
  EXPECT_EQ(Resolve(2, 2).Direction, TCellGradientDirection::GradientHorizontal);
  Grid->SetEnabled(false);
  EXPECT_EQ(Resolve(3, 4).Font, clSilver);
  // A new cell's stored colours never take the disabled colour.
  EXPECT_NE(Grid->GetCellProperties(4, 4)->FontColor(), clSilver);
}

TEST_F(GridColors, DisjunctRowsAndCells) {
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->SetRowSelect(4, true);
  // Row 4 is in the row list, so gdFocused is exchanged for gdSelected; row 5 is not, and loses
  // the gdSelected it was given.
  Result flagged = Resolve(2, 4, {gdFocused});
  // Rows selected apart from the current one show a shade darker.
  EXPECT_EQ(flagged.Brush, AdvUtil::AdjustColorPercent(kSelection, -10));
  EXPECT_NE(flagged.Brush, kSelection);
  EXPECT_TRUE(flagged.State == TGridDrawState{gdSelected});
  Result other = Resolve(2, 5, {gdSelected});
  EXPECT_EQ(other.Brush, clWindow);
  EXPECT_FALSE(other.State.Contains(gdSelected));

  FreshGrid();
  Grid->MouseActions()->SetDisjunctCellSelect(true);
  Grid->SetCellSelect(3, 3, true);
  EXPECT_EQ(Resolve(3, 3).Brush, kSelection);
  // Focusing a cell does not add it to the list, so this one loses gdSelected, while the listed
  // cell above shows as selected without being passed it.
  Grid->FocusCell(2, 2);
  Result current = Resolve(2, 2, {gdSelected});
  EXPECT_FALSE(current.State.Contains(gdSelected)) << "the current cell outside the list";
  EXPECT_EQ(current.Brush, clWindow);
}

TEST_F(GridColors, NumberColoursReadNumbersOnly) {
  Grid->AutoColor()->SetNegativeTextColor(clRed);
  Grid->AutoColor()->SetNegativeBkgColor(clYellow);
  Grid->AutoColor()->SetPositiveTextColor(clGreen);
  Grid->SetGridCell(2, 2, u"-12.5");
  Grid->SetGridCell(2, 3, u"7");
  Grid->SetGridCell(2, 4, u"минус пять");
  Grid->SetGridCell(2, 5, u"-1e5");
  Result negative = Resolve(2, 2);
  EXPECT_EQ(negative.Font, clRed);
  EXPECT_EQ(negative.Brush, clYellow);
  Result positive = Resolve(2, 3);
  EXPECT_EQ(positive.Font, clGreen);
  EXPECT_EQ(positive.Brush, clWindow) << "no positive background set";
  EXPECT_NE(Resolve(2, 4).Font, clGreen) << "text is no number";
  EXPECT_NE(Resolve(2, 5).Font, clRed) << "scientific notation is not classified as a number here";
}

TEST_F(GridColors, FloatFormatAppliesToNumbersOnlyAndSwallowsErrors) {
  Grid->SetGridCell(2, 2, u"3.14159");
  Grid->SetGridCell(2, 3, u"Текст");
  Grid->SetCellInt(2, 4, 42);
  String format = u"%.3f";
  bool isFloat = true;
  int asked = 0;
  // The handler captures the locals by reference, so later assignments to format and isFloat
  // change its next answer without a new handler.
  Grid->OnGetFloatFormat = [&](TObject*, int, int, bool& f, String& fmt) {
    ++asked;
    f = isFloat;
    fmt = format;
  };
  auto shown = [&](int row) {
    String text = Grid->GetCellText(2, row);
    Grid->GetFloatFormatText(2, row, text);
    return text;
  };
  EXPECT_EQ(shown(2), u"3.142");
  EXPECT_EQ(shown(3), u"Текст");
  EXPECT_EQ(asked, 1) << "a text that is not a number never reaches the event";
  format = u"%d";
  EXPECT_EQ(shown(4), u"42");
  // Taken from the cell without formatting, to compare with the three cases where the text must
  // come through unchanged.
  const String plain = Grid->GetCellText(2, 2);
  format = u"";
  EXPECT_EQ(shown(2), plain) << "an empty format";
  format = u"%.1f";
  isFloat = false;
  EXPECT_EQ(shown(2), plain) << "not a float";
  isFloat = true;
  // Three string placeholders do not match the single number; the formatting error must not leave
  // the call.
  format = u"%s %s %s";
  EXPECT_EQ(shown(2), plain) << "a broken format leaves the text";
}

}  // namespace
}  // namespace advgridtest
