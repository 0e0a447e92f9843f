// The search footer: typing searches as it goes (a red edit on a miss), Return and Ctrl+Return
// search on, the highlight toggle marks the text, the buttons wait for a text, and the layout
// with and without the highlight button, left to right and right to left.
#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/ProgramResources.h"
#include "platform/win/Keyboard.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

class AdvGridSearchTest : public TAdvGridTest {
 public:
  AdvGridSearchTest() {
    Grid->SetColCount(3);
    Grid->SetRowCount(5);
    const char16_t* texts[] = {u"", u"alpha", u"beta", u"alpine", u"gamma"};
    for (int r = 1; r < 5; ++r) {
      Grid->SetGridCell(1, r, texts[r]);
      Grid->SetGridCell(2, r, u"-");
    }
    Grid->SearchFooter()->SetVisible(true);
    Panel = Grid->SearchPanel();
  }
  void TypeInEdit(const String& text) {
    Panel->Edit()->SetFocus();
    Application->ProcessMessages();
    Type(text);
    Application->ProcessMessages();
  }
  void Return(bool ctrl) {
    if (ctrl) InjectKey(VK_CONTROL, true);
    Key(VK_RETURN);
    if (ctrl) InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
  }
  void ClickOn(TControl* control) {
    Application->ProcessMessages();
    Click(control);
    Application->ProcessMessages();
  }
  std::vector<TSearchFooterAction> Actions;
  TSearchPanel* Panel = nullptr;
};

TEST_F(AdvGridSearchTest, TypingSearchesAsItGoes) {
  Grid->OnSearchFooterAction = [this](TObject*, const String&, int, int, TSearchFooterAction a) {
    Actions.push_back(a);
  };
  TypeInEdit(u"alp");
  Check();
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{1, 1}));
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Panel->Edit()->Color(), clWindow);
  TypeInEdit(u"x");
  EXPECT_EQ(Panel->Edit()->Color(), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{-1, -1}));
  Key(VK_BACK);
  Application->ProcessMessages();
  EXPECT_EQ(Panel->Edit()->Color(), clWindow);
  ASSERT_FALSE(Actions.empty());
  EXPECT_EQ(Actions.back(), TSearchFooterAction::saFindFirst);
}

// A search column is a real column: with a hidden column before it the searches still look
// only there, typing and the forward button alike.
TEST_F(AdvGridSearchTest, TheSearchColumnIsFoundBehindAHiddenColumn) {
  Grid->SetColCount(4);
  for (int r = 1; r < 5; ++r) Grid->SetGridCell(3, r, r == 3 ? u"Алфа" : u"-");
  Grid->SetGridCell(2, 2, u"Алфа");
  Grid->HideColumn(1);
  Grid->SearchFooter()->SetSearchColumn(3);
  TypeInEdit(u"Алф");
  EXPECT_EQ(Grid->Row(), 3) << "found in the search column, not in the column shown before it";
  EXPECT_EQ(Panel->Edit()->Color(), clWindow);
  Grid->SetGridCell(3, 4, u"Алфабет");
  Return(false);
  EXPECT_EQ(Grid->Row(), 4);
}

// A hidden search column is searched itself, not the column shown in its place.
TEST_F(AdvGridSearchTest, AHiddenSearchColumnIsSearchedItself) {
  Grid->SetColCount(4);
  for (int r = 1; r < 5; ++r) Grid->SetGridCell(3, r, u"-");
  Grid->SetGridCell(2, 3, u"Бета");
  Grid->SetGridCell(3, 2, u"Бета");  // shown where the hidden column 2 would be
  Grid->HideColumn(2);
  Grid->SearchFooter()->SetSearchColumn(2);
  TypeInEdit(u"Бет");
  EXPECT_EQ(Grid->Row(), 3) << "found in the hidden column";
  EXPECT_EQ(Panel->Edit()->Color(), clWindow);
  Grid->SetGridCell(2, 4, u"Бетон");
  Return(false);
  EXPECT_EQ(Grid->Row(), 4) << "the forward search stays in that column";
  Grid->UnHideColumnsAll();
}

// The highlight of a hidden search column marks that column's own cells, not those of the
// column shown in its place, and taking it out leaves every cell as it was.
TEST_F(AdvGridSearchTest, AHiddenSearchColumnIsMarkedItself) {
  Grid->SetColCount(4);
  for (int r = 1; r < 5; ++r) {
    Grid->SetGridCell(2, r, r == 2 ? u"Бета" : u"-");
    Grid->SetGridCell(3, r, u"Бета " + String(1, static_cast<char16_t>(u'0' + r)));
  }
  std::vector<String> before;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 5; ++r) before.push_back(Grid->GetGridCell(c, r));
  Grid->HideColumn(2);
  Grid->SearchFooter()->SetSearchColumn(2);
  TypeInEdit(u"Бет");
  ClickOn(Panel->HighlightButton());
  ASSERT_TRUE(Panel->HighlightButton()->Down());
  EXPECT_EQ(Grid->GetGridCell(2, 2), u"<hi>Бет</hi>а");
  for (int r = 1; r < 5; ++r) EXPECT_EQ(Grid->GetGridCell(3, r).find(u"<hi>"), String::npos) << r;
  ClickOn(Panel->HighlightButton());
  ASSERT_FALSE(Panel->HighlightButton()->Down());
  std::vector<String> after;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 5; ++r) after.push_back(Grid->GetGridCell(c, r));
  EXPECT_EQ(after, before);
  Grid->UnHideColumnsAll();
}

TEST_F(AdvGridSearchTest, ReturnSearchesForwardAndCtrlReturnBackward) {
  Grid->OnSearchFooterAction = [this](TObject*, const String&, int, int, TSearchFooterAction a) {
    Actions.push_back(a);
  };
  TypeInEdit(u"alp");
  Return(false);
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{1, 3}));
  EXPECT_EQ(Grid->Row(), 3);
  // No match after the last one: the next search starts from the top again.
  Return(false);
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{-1, -1}));
  Return(false);
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{1, 1}));
  // Backwards from the first cell of the range wraps to its end.
  Return(true);
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{1, 3}));
  EXPECT_EQ(Panel->Edit()->Text(), u"alp");
  using A = TSearchFooterAction;
  EXPECT_EQ(Actions, (std::vector<A>{A::saFindFirst, A::saFindFirst, A::saFindFirst, A::saFindNext,
                                     A::saFindNext, A::saFindNext, A::saFindPrevious}));
}

TEST_F(AdvGridSearchTest, WithoutAutoSearchTypingFindsNothingUntilAButton) {
  Grid->SearchFooter()->SetAutoSearch(false);
  TypeInEdit(u"beta");
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{-1, -1}));
  EXPECT_EQ(Grid->Row(), 1);
  ClickOn(Panel->ForwardButton());
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{1, 2}));
}

TEST_F(AdvGridSearchTest, ButtonsWaitForATextAndTheToggleMarksIt) {
  for (TAdvGridButton* b : {Panel->ForwardButton(), Panel->BackwardButton(), Panel->HighlightButton()})
    EXPECT_FALSE(b->Enabled());
  TypeInEdit(u"al");
  for (TAdvGridButton* b : {Panel->ForwardButton(), Panel->BackwardButton(), Panel->HighlightButton()})
    EXPECT_TRUE(b->Enabled());
  ClickOn(Panel->HighlightButton());
  ASSERT_TRUE(Panel->HighlightButton()->Down());
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"<hi>al</hi>pha");
  EXPECT_EQ(Grid->GetGridCell(1, 3), u"<hi>al</hi>pine");
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"beta");
  // Typing on moves the marks with the text.
  TypeInEdit(u"p");
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"<hi>alp</hi>ha");
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{1, 1}));
  ClickOn(Panel->HighlightButton());
  EXPECT_FALSE(Panel->HighlightButton()->Down());
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"alpha");
  EXPECT_EQ(Grid->GetGridCell(1, 3), u"alpine");
  Check();
}

TEST_F(AdvGridSearchTest, CloseHidesThePanel) {
  bool closed = false;
  Grid->OnSearchFooterClose = [&closed](TObject*) { closed = true; };
  EXPECT_EQ(Panel->Height(), 32);
  ClickOn(Panel->CloseButton());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Grid->SearchFooter()->Visible());
  EXPECT_EQ(Panel->Height(), 0);
}

TEST_F(AdvGridSearchTest, LayoutWithAndWithoutTheHighlightButtonAndRightToLeft) {
  struct TCase {
    const char* Name;
    bool Highlight, RightToLeft;
  } cases[] = {{"left to right", true, false},
               {"without the highlight button", false, false},
               {"right to left", true, true},
               {"right to left without the highlight button", false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetBiDiMode(c.RightToLeft ? bdRightToLeft : bdLeftToRight);
    Grid->SearchFooter()->SetShowHighLight(c.Highlight);
    const int width = Panel->Width();
    EXPECT_EQ(width, Grid->ClientWidth());
    EXPECT_EQ(Panel->Top(), Grid->ClientHeight() - 32);
    auto left = [&](int l, int w) { return c.RightToLeft ? width - w - l : l; };
    struct TPlace {
      TControl* Control;
      int Left, Top, Width, Height;
    } places[] = {{Panel->CloseButton(), 5, 7, 14, 14},
                  {Panel->Edit(), 25, 6, 110, Panel->Edit()->Height()},
                  {Panel->ForwardButton(), 140, 5, 90, 23},
                  {Panel->BackwardButton(), 235, 5, 90, 23},
                  {Panel->HighlightButton(), 330, 5, 90, c.Highlight ? 23 : 0},
                  {Panel->MatchCaseBox(), c.Highlight ? 425 : 330, 8, 110, 18}};
    for (const TPlace& p : places) {
      EXPECT_EQ(p.Control->Left(), left(p.Left, p.Width));
      EXPECT_EQ(p.Control->Top(), p.Top);
      EXPECT_EQ(p.Control->Width(), p.Width);
      EXPECT_EQ(p.Control->Height(), p.Height);
    }
  }
}

TEST_F(AdvGridSearchTest, FooterGlyphsAreThere) {
  struct {
    const char16_t* Name;
    int Size;
  } glyphs[] = {{u"ASGCLOSEH", 14}, {u"ASGCLOSED", 14}, {u"ASGARDOWN", 16}, {u"ASGARDOWND", 16},
                {u"ASGARUP", 16},   {u"ASGARUPD", 16},  {u"ASGHI", 16},     {u"ASGHID", 16}};
  for (const auto& g : glyphs) {
    TRasterImage image;
    ASSERT_TRUE(FindResourceImage(g.Name, image));
    EXPECT_EQ(image.Width, g.Size);
    EXPECT_EQ(image.Height, g.Size);
  }
  TRasterImage down, up;
  FindResourceImage(u"ASGARDOWN", down);
  FindResourceImage(u"ASGARUP", up);
  bool differ = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) differ |= down.At(x, y) != up.At(x, y);
  EXPECT_TRUE(differ);
}

}  // namespace

namespace {

using advgridtest::TAdvGridTest;

class AdvGridSearchPanelLookTest : public TAdvGridTest {
 public:
  // The grid's search panel among its children, without making one.
  TSearchPanel* ChildPanel() {
    for (int i = 0; i < Grid->ControlCount(); ++i)
      if (auto* panel = dynamic_cast<TSearchPanel*>(Grid->Controls(i))) return panel;
    return nullptr;
  }
};

// Settings of a footer that was never shown make no panel; showing it makes one, at the bottom.
TEST_F(AdvGridSearchPanelLookTest, ThePanelIsMadeWhenTheFooterIsFirstShown) {
  Grid->SetColCount(3);
  Grid->SetRowCount(5);
  Grid->SearchFooter()->SetColor(clYellow);
  Grid->SearchFooter()->SetShowHighLight(false);
  EXPECT_EQ(ChildPanel(), nullptr);
  Grid->SearchFooter()->SetVisible(true);
  TSearchPanel* panel = ChildPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Color(), clYellow);
  EXPECT_FALSE(panel->HighlightButton()->Visible());
  EXPECT_EQ(panel->Top(), Grid->ClientHeight() - 32);
  // Hidden again, the panel stays and follows the settings.
  Grid->SearchFooter()->SetVisible(false);
  Grid->SearchFooter()->SetColor(clAqua);
  EXPECT_EQ(ChildPanel(), panel);
  EXPECT_EQ(panel->Color(), clAqua);
  EXPECT_EQ(panel->Height(), 0);
}

// The three search buttons take the grid's control style; theme adaptation makes them adapt,
// flat. The close button keeps its own flat look.
TEST_F(AdvGridSearchPanelLookTest, SearchButtonsFollowTheControlStyle) {
  using AdvGrid::TControlStyle;
  struct TCase {
    const char* Name;
    TControlStyle Style;
    bool Adapt;
    bool Flat, XP, Themed;
  } cases[] = {
      {"flat", TControlStyle::csFlat, false, true, false, false},
      {"XP", TControlStyle::csWinXP, false, false, true, false},
      {"theme", TControlStyle::csTheme, false, false, true, false},
      {"classic", TControlStyle::csClassic, false, false, false, false},
      {"theme, adapting", TControlStyle::csTheme, true, true, false, true},
      {"flat, adapting", TControlStyle::csFlat, true, true, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh grid for each style: the looks are set, not reset, by the settings.
    delete Grid;
    Grid = new advgridtest::TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 500, 300);
    Grid->ControlLook()->SetControlStyle(c.Style);
    Grid->SearchFooter()->SetAutoThemeAdapt(c.Adapt);
    Grid->SearchFooter()->SetVisible(true);
    TSearchPanel* panel = ChildPanel();
    ASSERT_NE(panel, nullptr);
    for (TAdvGridButton* button :
         {panel->ForwardButton(), panel->BackwardButton(), panel->HighlightButton()}) {
      EXPECT_EQ(button->Flat(), c.Flat);
      EXPECT_EQ(button->AutoXPStyle(), c.XP);
      EXPECT_EQ(button->AutoThemeAdapt(), c.Themed);
    }
    EXPECT_TRUE(panel->CloseButton()->Flat());
  }
}

}  // namespace
