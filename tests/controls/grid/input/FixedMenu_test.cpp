// The header's drop-down button and its menu, and the edit button drawn in every cell, through
// injected presses on the headless back end: where the menu opens and for which column, the hot
// header while it shows, what its closing leaves, and the ellipsis event of a cell's button.
#include <functional>

#include "controls/grid/editing/Editors.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Menus.h"
#include "platform/win/HeadlessBackEnd.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class FixedMenuGrid : public GridInput {
 public:
  FixedMenuGrid() {
    Grid->ControlLook()->SetFixedDropDownButton(true);
    Grid->SetHoverFixedCells(THoverFixedCells::hfAll);
    Grid->SortSettings()->SetShow(true);
    Menu = new TPopupMenu(Form);
    for (const char16_t* caption : {u"First", u"Second"}) {
      auto* item = new TMenuItem(Form);
      item->SetCaption(caption);
      item->OnClick = [this, caption](TObject*) { Note("menu " + UTF8Encode(String(caption))); };
      Menu->Items()->Add(item);
    }
    Menu->SetTag(-7);
    Grid->SetFixedDropDownMenu(Menu);
    Grid->FocusCell(1, 1);
    RunScript();
  }
  // A point in the drop-down button of a cell: `fromRight` pixels left of its right edge.
  TPoint ButtonPoint(int ACol, int ARow, int fromRight = 8) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return {r.Right - fromRight, (r.Top + r.Bottom) / 2};
  }
  // What the pointer over another cell does while the menu holds the mouse.
  void PointerOverGrid(TPoint client) {
    Grid->Perform(WM_MOUSEMOVE, 0,
                  MAKELPARAM(static_cast<uint16_t>(client.X), static_cast<uint16_t>(client.Y)));
  }
  void WaitForMenuCheck() {
    Script().AdvanceBy(200);
    RunScript();
  }
  TPopupMenu* Menu = nullptr;
};

// The menu opens below the header, 16 pixels left of its right edge, tagged with the column. The
// header is the hot one while it shows, whatever the pointer does over the grid; choosing an item
// closes the menu, and the header's hover then follows the pointer again. The press never sorts.
TEST_F(FixedMenuGrid, TheMenuOpensBelowTheHeaderAndHoverPausesWhileItShows) {
  Grid->SetGridCell(3, 1, u"zz");
  ClickAt(ButtonPoint(3, 0));
  ASSERT_TRUE(Menu->IsShowing());
  EXPECT_EQ(Grid->ShownFixedDropDownMenu(), Menu);
  EXPECT_EQ(Menu->Tag(), 3);
  const TRect header = Grid->CellRect(3, 0);
  const TPoint corner = Grid->ClientToScreen({header.Right - 16, header.Bottom});
  const TRect first = Menu->ItemScreenRect(Menu->Items()->Items(0));
  EXPECT_GE(first.Top, corner.Y);
  EXPECT_LE(first.Top, corner.Y + 4);
  EXPECT_GE(first.Left, corner.X);
  EXPECT_LE(first.Left, corner.X + 4);
  EXPECT_TRUE(Grid->FixedDropDownOpen());
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{3, 0}));
  EXPECT_FALSE(Grid->FixedCellDown) << "the header is not drawn pressed under its menu";

  PointerOverGrid(CellPoint(1, 0));
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{3, 0}));

  const TPoint second = CenterOf(Menu->ItemScreenRect(Menu->Items()->Items(1)));
  InjectMouseButton(TMouseButtonId::Left, true, second);
  InjectMouseButton(TMouseButtonId::Left, false, second);
  WaitForMenuCheck();
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_FALSE(Menu->IsShowing());
  EXPECT_NE(Log().find("menu Second"), std::string::npos) << Log();
  EXPECT_FALSE(Grid->FixedDropDownOpen());
  EXPECT_FALSE(Grid->FixedDropDownDown);
  EXPECT_EQ(Grid->ShownFixedDropDownMenu(), nullptr);
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{-1, -1}));
  EXPECT_EQ(Grid->SortSettings()->Column(), -1);
  EXPECT_EQ(Grid->GetGridCell(3, 1), u"zz");

  MoveTo(CellPoint(1, 0));
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{1, 0}));
  // The next click on the header's caption sorts as usual.
  ClickCell(3, 0);
  EXPECT_EQ(Grid->SortSettings()->Column(), 3);
}

// The handler may give a menu of its own, and may keep the hover pause after it closes: the
// next press in the grid ends the pause.
TEST_F(FixedMenuGrid, TheHandlersMenuAndTheKeptHighlight) {
  auto* own = new TPopupMenu(Form);
  auto* item = new TMenuItem(Form);
  item->SetCaption(u"Own");
  own->Items()->Add(item);
  Grid->OnFixedDropDownClick = [&](TObject*, int ACol, int ARow, TPopupMenu*& menu, bool& keep) {
    Note("FixedDropDownClick " + std::to_string(ACol) + "," + std::to_string(ARow) + " tag " +
         std::to_string(menu ? menu->Tag() : -1));
    menu = own;
    keep = true;
  };
  ClickAt(ButtonPoint(2, 0));
  EXPECT_NE(Log().find("FixedDropDownClick 2,0 tag 2"), std::string::npos) << Log();
  EXPECT_TRUE(own->IsShowing());
  EXPECT_FALSE(Menu->IsShowing());
  // A press away from the menu closes it.
  InjectMouseButton(TMouseButtonId::Left, true, Form->ClientToScreen({600, 400}));
  InjectMouseButton(TMouseButtonId::Left, false, Form->ClientToScreen({600, 400}));
  WaitForMenuCheck();
  EXPECT_FALSE(own->IsShowing());
  EXPECT_TRUE(Grid->FixedDropDownOpen());
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{-1, -1}));
  MoveTo(CellPoint(1, 0));
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{-1, -1})) << "paused";

  ClickCell(2, 3);
  EXPECT_FALSE(Grid->FixedDropDownOpen());
  MoveTo(CellPoint(1, 0));
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{1, 0}));
  advgridtest::CheckGridInvariants(Grid);
}

// A handler that shows nothing takes the press all the same: no menu, no sort, no selection.
TEST_F(FixedMenuGrid, AHandlerWithoutAMenuTakesThePress) {
  Grid->SetFixedDropDownMenu(nullptr);
  Grid->OnFixedDropDownClick = [&](TObject*, int ACol, int, TPopupMenu*& menu, bool&) {
    Note("FixedDropDownClick " + std::to_string(ACol) + (menu ? " menu" : " none"));
  };
  ClickAt(ButtonPoint(4, 0));
  EXPECT_NE(Log().find("FixedDropDownClick 4 none"), std::string::npos) << Log();
  EXPECT_FALSE(Grid->FixedDropDownOpen());
  EXPECT_EQ(Grid->SortSettings()->Column(), -1);
  EXPECT_EQ(Grid->Col(), 1);
}

// Presses that are not on a shown drop-down button open nothing.
TEST(AdvGridFixedMenu, PressesBesideTheButtonOpenNothing) {
  struct Case {
    const char* name;
    std::function<void(FixedMenuGrid&)> setup;
    int col, row, fromRight;
  };
  const Case cases[] = {
      {"left of the button", nullptr, 3, 0, 20},
      {"a normal cell", nullptr, 3, 4, 8},
      {"the border under column sizing",
       [](FixedMenuGrid& t) { t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goColSizing}); },
       3, 0, 1},
      {"no hover on fixed cells",
       [](FixedMenuGrid& t) { t.Grid->SetHoverFixedCells(THoverFixedCells::hfNone); }, 3, 0, 8},
      {"fixed columns only hover",
       [](FixedMenuGrid& t) { t.Grid->SetHoverFixedCells(THoverFixedCells::hfFixedColumns); }, 3,
       0, 8},
      {"the column shows no button",
       [](FixedMenuGrid& t) {
         t.Grid->OnCanShowFixedDropDown = [](TObject*, int ACol, bool& can) { can = ACol != 3; };
       },
       3, 0, 8},
      {"the button is off",
       [](FixedMenuGrid& t) { t.Grid->ControlLook()->SetFixedDropDownButton(false); }, 3, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct T : FixedMenuGrid {
      void TestBody() override {}
    } t;
    if (c.setup) c.setup(t);
    t.ClickAt(t.ButtonPoint(c.col, c.row, c.fromRight));
    EXPECT_FALSE(t.Menu->IsShowing());
    EXPECT_EQ(t.Menu->Tag(), -7);
    EXPECT_FALSE(t.Grid->FixedDropDownOpen());
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// A menu freed while it shows is forgotten, and the header's hover comes back.
TEST_F(FixedMenuGrid, AMenuFreedWhileShowingIsForgotten) {
  ClickAt(ButtonPoint(2, 0));
  ASSERT_TRUE(Menu->IsShowing());
  Menu->Free();
  Menu = nullptr;
  EXPECT_EQ(Grid->ShownFixedDropDownMenu(), nullptr);
  EXPECT_EQ(Grid->FixedDropDownMenu(), nullptr);
  WaitForMenuCheck();
  EXPECT_FALSE(Grid->FixedDropDownOpen());
  MoveTo(CellPoint(1, 0));
  EXPECT_EQ(Grid->HoverFixedCell, (TPoint{1, 0}));
}

// A menu that belongs to no component of the form: only the grid's own watch of its freeing
// tells the grid that it went.
TPopupMenu* LooseMenu(const char16_t* caption) {
  auto* menu = new TPopupMenu(nullptr);
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(caption);
  menu->Items()->Add(item);
  return menu;
}

// A menu freed before any press leaves no stale reference: the next press on the header's
// button goes on exactly as it does on a grid that never had a menu.
TEST(AdvGridFixedMenu, AMenuFreedFirstLeavesThePressAsWithoutAMenu) {
  std::string outcome[2];
  for (bool freed : {false, true}) {
    SCOPED_TRACE(freed ? "menu set, then freed" : "no menu ever set");
    struct T : FixedMenuGrid {
      void TestBody() override {}
    } t;
    t.Grid->SetFixedDropDownMenu(nullptr);
    if (freed) {
      TPopupMenu* loose = LooseMenu(u"Loose");
      t.Grid->SetFixedDropDownMenu(loose);
      loose->Free();
      EXPECT_EQ(t.Grid->FixedDropDownMenu(), nullptr);
    }
    t.ClickAt(t.ButtonPoint(3, 0));
    EXPECT_FALSE(t.Grid->FixedDropDownOpen());
    EXPECT_EQ(t.Grid->ShownFixedDropDownMenu(), nullptr);
    advgridtest::CheckGridInvariants(t.Grid);
    outcome[freed] =
        t.Log() + " sort " + std::to_string(t.Grid->SortSettings()->Column()) + " cell " +
        std::to_string(t.Grid->Col()) + "," + std::to_string(t.Grid->Row()) + " hover " +
        std::to_string(t.Grid->HoverFixedCell.X) + "," + std::to_string(t.Grid->HoverFixedCell.Y);
  }
  EXPECT_NE(outcome[0].find("ClickCell 3,0"), std::string::npos) << outcome[0];
  EXPECT_EQ(outcome[1], outcome[0]);
}

// Setting another menu stops watching the first one, except where the grid still holds that menu
// otherwise (as its own pop-up menu, or while it shows): the two components share one link, and
// dropping it there would leave those references stale in turn.
TEST_F(FixedMenuGrid, AnotherMenuReplacesTheWatchOfTheFirst) {
  TPopupMenu* first = LooseMenu(u"First loose");
  TPopupMenu* second = LooseMenu(u"Second loose");
  Grid->SetFixedDropDownMenu(first);
  EXPECT_TRUE(first->ComponentState().Contains(csFreeNotification));
  Grid->SetFixedDropDownMenu(second);
  EXPECT_FALSE(first->ComponentState().Contains(csFreeNotification));
  EXPECT_TRUE(second->ComponentState().Contains(csFreeNotification));
  first->Free();
  EXPECT_EQ(Grid->FixedDropDownMenu(), second);

  // The grid's own pop-up menu keeps its watch when it stops being the header's menu.
  TPopupMenu* shared = LooseMenu(u"Shared");
  Grid->SetPopupMenu(shared);
  Grid->SetFixedDropDownMenu(shared);
  Grid->SetFixedDropDownMenu(second);
  shared->Free();
  EXPECT_EQ(Grid->PopupMenu(), nullptr);

  // So does the menu that shows when another takes its place; freed, it closes.
  ClickAt(ButtonPoint(2, 0));
  ASSERT_EQ(Grid->ShownFixedDropDownMenu(), second);
  TPopupMenu* third = LooseMenu(u"Third loose");
  Grid->SetFixedDropDownMenu(third);
  second->Free();
  EXPECT_EQ(Grid->ShownFixedDropDownMenu(), nullptr);
  EXPECT_EQ(Grid->FixedDropDownMenu(), third);
  WaitForMenuCheck();
  EXPECT_FALSE(Grid->FixedDropDownOpen());
  advgridtest::CheckGridInvariants(Grid);
  third->Free();
  EXPECT_EQ(Grid->FixedDropDownMenu(), nullptr);
}

// --- The edit button in every cell -------------------------------------------------------------

class EditButtonGrid : public GridInput {
 public:
  EditButtonGrid() {
    Grid->ControlLook()->SetDropDownAlwaysVisible(true);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& kind) {
      if (ACol == 3) kind = TEditorType::edEditBtn;
    };
    Grid->OnEllipsClick = [this](TObject*, int ACol, int ARow, String& S) {
      Note("EllipsClick " + std::to_string(ACol) + "," + std::to_string(ARow) + " " +
           UTF8Encode(S));
      if (!Answer.empty()) S = Answer;
    };
    Grid->FocusCell(1, 1);
    RunScript();
  }
  TPoint StripPoint(int ACol, int ARow, int fromRight = 9) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return {r.Right - fromRight, (r.Top + r.Bottom) / 2};
  }
  String Answer;
};

// A press on a cell's edit button focuses that cell, opens its editor and runs the ellipsis event
// with the cell's text; a changed text reaches the cell and the open editor, and stays when the
// edit ends.
TEST_F(EditButtonGrid, TheButtonOpensTheEditorAndRunsTheEllipsis) {
  Answer = u"chosen";
  ClickAt(StripPoint(3, 4));
  EXPECT_NE(Log().find("EllipsClick 3,4 c3r4"), std::string::npos) << Log();
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Row(), 4);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->GetGridCell(3, 4), u"chosen");
  ASSERT_NE(Grid->GridEditBtn(), nullptr);
  EXPECT_EQ(Grid->GridEditBtn()->Text(), u"chosen");
  Grid->HideInplaceEdit();
  EXPECT_EQ(Grid->GetGridCell(3, 4), u"chosen");
  advgridtest::CheckGridInvariants(Grid);
}

// Only the button strip of a cell with an edit button runs the event.
TEST(AdvGridEditButton, OnlyTheStripOfAButtonCell) {
  struct Case {
    const char* name;
    std::function<void(EditButtonGrid&)> setup;
    int col, row, fromRight;
  };
  const Case cases[] = {
      {"the cell's middle", nullptr, 3, 4, 40},
      {"the last two pixels", nullptr, 3, 4, 1},
      {"a cell without the button", nullptr, 2, 4, 9},
      {"a fixed cell", nullptr, 3, 0, 9},
      {"buttons shown on focus only",
       [](EditButtonGrid& t) { t.Grid->ControlLook()->SetDropDownAlwaysVisible(false); }, 3, 4, 9},
      {"focus refused",
       [](EditButtonGrid& t) {
         t.Grid->OnSelectCell = [](TObject*, int, int ARow, bool& can) { can = ARow != 4; };
       },
       3, 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct T : EditButtonGrid {
      void TestBody() override {}
    } t;
    if (c.setup) c.setup(t);
    t.ClickAt(t.StripPoint(c.col, c.row, c.fromRight));
    EXPECT_EQ(t.Log().find("EllipsClick"), std::string::npos) << t.Log();
    EXPECT_EQ(t.Grid->GetGridCell(3, 4), u"c3r4");
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

}  // namespace
}  // namespace advgridinput
