// Events of the cells that act as controls and of the right button: radio buttons switched on by
// Space or a click, the release of a click on check boxes and radio groups, fixed cells pressed
// as buttons, and the right press's Ctrl toggle of a disjunct row and its opening of a URL
// cell's editor.
#include "controls/grid/editing/Editors.h"
#include "platform/ui/Menus.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridControlInput : public GridInput {
 public:
  GridControlInput() {
    Grid->OnRadioButtonClick = [this](TObject*, int ACol, int ARow) {
      Note("RadioButtonClick " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Grid->OnCheckBoxMouseUp = [this](TObject*, int ACol, int ARow, bool state) {
      Note("CheckBoxMouseUp " + std::to_string(ACol) + "," + std::to_string(ARow) + " " +
           (state ? "on" : "off"));
    };
    Grid->OnRadioMouseUp = [this](TObject*, int ACol, int ARow, int index) {
      Note("RadioMouseUp " + std::to_string(ACol) + "," + std::to_string(ARow) + " " +
           std::to_string(index));
    };
  }
  // A column of radio buttons over the rows given, the first one on.
  void AddRadioButtons(int ACol, int fromRow, int toRow) {
    for (int r = fromRow; r <= toRow; ++r) {
      TCellGraphic* g = Grid->CreateCellGraphic(ACol, r);
      g->CellType = TCellType::ctRadioButton;
      g->CellAngle = 1;
      g->CellBoolean = r == fromRow;
    }
  }
  void RightAt(TPoint client, bool down) {
    InjectMouseButton(TMouseButtonId::Right, down, Grid->ClientToScreen(client));
    RunScript();
    // The next press is a press of its own, not the second half of a double click.
    if (!down) {
      Script().AdvanceBy(1000);
      RunScript();
    }
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const std::string& e : Events) n += e == what;
    return n;
  }
};

// A fresh grid for one case of a table.
class GridControlCase : public GridControlInput {
  void TestBody() override {}
};

TEST(GridControlCells, EventsFireOnceWhereTheirCellAllowsIt) {
  struct Case {
    const char* Name;
    bool Editing;
    std::function<void(GridControlCase&)> Act;
    std::string Expected;  // empty: the event must not fire
    const char* Event;     // the event's name, looked for in the log
  } cases[] = {
      {"Space on a radio button", true, [](GridControlCase& t) {
         t.Grid->FocusCell(2, 5);
         t.Press(VK_SPACE);
       }, "RadioButtonClick 2,5", "RadioButtonClick"},
      {"Space on a radio button of a grid without editing", false, [](GridControlCase& t) {
         t.Grid->FocusCell(2, 5);
         t.Press(VK_SPACE);
       }, "", "RadioButtonClick"},
      {"a click on a radio button", true, [](GridControlCase& t) { t.ClickCell(2, 4); },
       "RadioButtonClick 2,4", "RadioButtonClick"},
      {"a click on a plain cell", true, [](GridControlCase& t) { t.ClickCell(1, 4); }, "",
       "RadioButtonClick"},
      {"the release on a check box", true, [](GridControlCase& t) { t.ClickCell(3, 4); },
       "CheckBoxMouseUp 3,4 on", "CheckBoxMouseUp"},
      {"the release on a plain cell", true, [](GridControlCase& t) { t.ClickCell(1, 4); }, "",
       "CheckBoxMouseUp"},
      // The press picks the item under the pointer (the first, at the cell's middle); the
      // release tells that index.
      {"the release on a radio group", true, [](GridControlCase& t) { t.ClickCell(4, 4); },
       "RadioMouseUp 4,4 0", "RadioMouseUp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridControlCase t;
    if (c.Editing) t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.AddRadioButtons(2, 3, 6);
    t.Grid->AddCheckBox(3, 4, false, false);
    TCellGraphic* group = t.Grid->CreateCellGraphic(4, 4);
    group->CellType = TCellType::ctRadio;
    auto* captions = new TStringList();
    captions->Add(u"один");
    captions->Add(u"два");
    group->CellObject = std::unique_ptr<TStrings>(captions);
    group->CellIndex = 1;
    t.Events.clear();
    c.Act(t);
    int fired = 0;
    std::string heard;
    for (const std::string& e : t.Events)
      if (e.rfind(c.Event, 0) == 0) {
        ++fired;
        heard = e;
      }
    if (c.Expected.empty()) {
      EXPECT_EQ(fired, 0) << t.Log();
    } else {
      EXPECT_EQ(fired, 1) << t.Log();
      EXPECT_EQ(heard, c.Expected);
    }
  }
}

TEST_F(GridControlInput, ARadioButtonClickedOnSwitchesItsRunOver) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  AddRadioButtons(2, 3, 6);
  ClickCell(2, 5);
  for (int r = 3; r <= 6; ++r) EXPECT_EQ(Grid->GetCellGraphic(2, r)->CellBoolean, r == 5) << r;
  EXPECT_EQ(Count("RadioButtonClick 2,5"), 1) << Log();
}

// The pixels the screen shows over a cell and the line around it.
std::vector<uint32_t> CellPixels(GridInput& t, int ACol, int ARow) {
  t.Grid->Invalidate();
  Application->ProcessMessages();
  TRect window;
  GetWindowRect(t.Form->Handle(), &window);
  const TRect r = t.Grid->CellRect(ACol, ARow);
  std::vector<uint32_t> pixels;
  for (int y = r.Top - 1; y <= r.Bottom; ++y)
    for (int x = r.Left - 1; x <= r.Right; ++x) {
      const TPoint screen = t.Grid->ClientToScreen({x, y});
      pixels.push_back(
          t.Script().ShownPixel(t.Form->Handle(), screen.X - window.Left, screen.Y - window.Top));
    }
  return pixels;
}

TEST_F(GridControlInput, AFixedCellPressedAsAButtonShowsSunkenUntilItsRelease) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goFixedVertLine, goFixedHorzLine});
  const TPoint header = CellPoint(2, 0);
  for (bool asButtons : {false, true}) {
    SCOPED_TRACE(asButtons ? "as buttons" : "plain");
    Grid->SetFixedAsButtons(asButtons);
    MoveTo(header);
    const std::vector<uint32_t> raised = CellPixels(*this, 2, 0);
    ButtonAt(header, true);
    const std::vector<uint32_t> pressed = CellPixels(*this, 2, 0);
    ButtonAt(header, false);
    Script().AdvanceBy(1000);
    RunScript();
    EXPECT_EQ(pressed != raised, asButtons);
    EXPECT_EQ(CellPixels(*this, 2, 0), raised) << "raised again after the release";
  }
}

TEST_F(GridControlInput, ARightPressWithCtrlTogglesItsDisjunctRow) {
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->MouseActions()->SetSelectOnRightClick(true);
  Grid->OnRightClickCell = [](TObject*, int, int) {};
  Grid->OnSelectCell = [this](TObject*, int ACol, int ARow, bool&) {
    Note("SelectCell " + std::to_string(ACol) + "," + std::to_string(ARow));
  };
  Grid->SetRowSelect(3, true);
  // Without Ctrl the row becomes the only one; with Ctrl it joins, and leaves again.
  RightAt(CellPoint(2, 5), true);
  RightAt(CellPoint(2, 5), false);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{5}));
  const auto ctrlRight = [this](int ARow) {
    InjectKey(VK_CONTROL, true);
    RightAt(CellPoint(2, ARow), true);
    RightAt(CellPoint(2, ARow), false);
    InjectKey(VK_CONTROL, false);
    RunScript();
    advgridtest::CheckGridInvariants(Grid);
  };
  ctrlRight(7);
  EXPECT_TRUE(Grid->GetRowSelect(5));
  EXPECT_TRUE(Grid->GetRowSelect(7));
  Events.clear();
  ctrlRight(7);
  EXPECT_TRUE(Grid->GetRowSelect(5));
  EXPECT_FALSE(Grid->GetRowSelect(7)) << "a second Ctrl+right press takes the row out";
  // The chosen row was offered to OnSelectCell before it left.
  EXPECT_EQ(Count("SelectCell 2,7"), 1) << Log();
  ctrlRight(5);
  EXPECT_EQ(Grid->GetRowSelectCount(), 0);
}

// A right press on a selected cell keeps the selection (a context menu acts on it) and offers the
// cell to OnSelectCell, whose veto ends the press's selecting; several chosen rows stay for the
// menu until the press lands on a row outside them.
TEST_F(GridControlInput, ARightPressOnASelectedCellAsksOnSelectCellAndKeepsTheRows) {
  Grid->MouseActions()->SetSelectOnRightClick(true);
  bool allow = true;
  Grid->OnSelectCell = [&](TObject*, int ACol, int ARow, bool& canSelect) {
    Note("SelectCell " + std::to_string(ACol) + "," + std::to_string(ARow));
    canSelect = allow;
  };
  Grid->FocusCell(2, 3);
  Events.clear();
  RightAt(CellPoint(2, 3), true);
  RightAt(CellPoint(2, 3), false);
  EXPECT_GE(Count("SelectCell 2,3"), 1) << Log();
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 3);

  Grid->MouseActions()->SetDisjunctRowSelect(true);
  // The menu itself is not the subject: it does not pop up.
  auto* menu = new TPopupMenu(Form);
  menu->SetAutoPopup(false);
  Grid->SetPopupMenu(menu);
  Grid->SetRowSelect(4, true);
  Grid->SetRowSelect(6, true);
  RightAt(CellPoint(2, 6), true);
  RightAt(CellPoint(2, 6), false);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{4, 6})) << "the rows stay for the menu";
  // A vetoed Ctrl press leaves the row's flag alone.
  allow = false;
  InjectKey(VK_CONTROL, true);
  RightAt(CellPoint(2, 6), true);
  RightAt(CellPoint(2, 6), false);
  InjectKey(VK_CONTROL, false);
  RunScript();
  EXPECT_TRUE(Grid->GetRowSelect(6));
  allow = true;
  RightAt(CellPoint(2, 8), true);
  RightAt(CellPoint(2, 8), false);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{8})) << "a row outside them is the only one";
  advgridtest::CheckGridInvariants(Grid);
  Grid->SetPopupMenu(static_cast<TPopupMenu*>(nullptr));
}

// With a column hidden to the left, the right press focuses the cell it lands on, or the base
// cell of the merged range it lands on, in display columns; with or without an OnRightClickCell
// handler (without one the press is a left click first). A flagged row's cells count as
// selected, and the press on one only asks OnSelectCell: the focus still goes to the base cell,
// never to a cell the range covers.
TEST(GridRightPress, FocusesThePressedCellPastAHiddenColumn) {
  for (const bool handler : {false, true})
  for (const bool flagged : {false, true}) {
    SCOPED_TRACE(std::string(handler ? "OnRightClickCell" : "as a left click") +
                 (flagged ? ", on a flagged row" : ""));
    GridControlCase t;
    t.Grid->MouseActions()->SetSelectOnRightClick(true);
    if (handler) t.Grid->OnRightClickCell = [](TObject*, int, int) {};
    t.Grid->HideColumn(1);
    // Real columns 2 and 3, shown as display columns 1 and 2, are one cell in row 5.
    t.Grid->MergeCells(2, 5, 2, 1);
    struct Press {
      int Col, Row, FocusCol;
    };
    for (const Press& p : {Press{3, 5, 3}, Press{2, 5, 1}, Press{3, 7, 3}, Press{4, 5, 4}}) {
      SCOPED_TRACE("display column " + std::to_string(p.Col) + ", row " + std::to_string(p.Row));
      t.Grid->FocusCell(1, 1);
      if (flagged) {
        t.Grid->MouseActions()->SetDisjunctRowSelect(true);
        t.Grid->ClearRowSelect();
        t.Grid->SetRowSelect(p.Row, true);
      }
      t.RightAt(t.CellPoint(p.Col, p.Row), true);
      t.RightAt(t.CellPoint(p.Col, p.Row), false);
      EXPECT_EQ(t.Grid->Col(), p.FocusCol);
      EXPECT_EQ(t.Grid->Row(), p.Row);
      advgridtest::CheckGridInvariants(t.Grid);
    }
  }
}

// Kept across hiding (RowSelectPersistent), a row's flag is held by its real index: the right
// press flags the record pressed, not the one at its display index.
TEST_F(GridControlInput, ARightPressFlagsTheRealRowWhileARowIsHidden) {
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->MouseActions()->SetRowSelectPersistent(true);
  Grid->MouseActions()->SetSelectOnRightClick(true);
  Grid->OnRightClickCell = [](TObject*, int, int) {};
  Grid->HideRows(2, 2);
  ASSERT_EQ(Grid->RealRowIndex(5), 6);
  const auto rightPress = [this](int ARow, bool ctrl) {
    if (ctrl) InjectKey(VK_CONTROL, true);
    RightAt(CellPoint(2, ARow), true);
    RightAt(CellPoint(2, ARow), false);
    if (ctrl) InjectKey(VK_CONTROL, false);
    RunScript();
  };
  // The only chosen record.
  rightPress(5, false);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{6}));
  // Ctrl adds one and takes it out again.
  rightPress(7, true);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{6, 8}));
  rightPress(7, true);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{6}));
  rightPress(7, true);
  // Several chosen records stay for a context menu; a press outside them chooses its own.
  auto* menu = new TPopupMenu(Form);
  menu->SetAutoPopup(false);
  Grid->SetPopupMenu(menu);
  rightPress(7, false);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{6, 8}));
  rightPress(9, false);
  EXPECT_EQ(Grid->SelectedRows(), (std::vector<int>{10}));
  Grid->SetPopupMenu(static_cast<TPopupMenu*>(nullptr));
  advgridtest::CheckGridInvariants(Grid);
}

TEST_F(GridControlInput, ARightPressOpensAUrlCellsEditor) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->SetURLShow(true);
  Grid->SetGridCell(2, 4, u"https://example.org/члан");
  Grid->SetGridCell(3, 4, u"plain text");
  for (bool urlEdit : {false, true}) {
    SCOPED_TRACE(urlEdit ? "URLEdit" : "without URLEdit");
    Grid->SetURLEdit(urlEdit);
    Grid->FocusCell(1, 1);
    RightAt(CellPoint(2, 4), true);
    RightAt(CellPoint(2, 4), false);
    EXPECT_EQ(Grid->EditorMode(), urlEdit);
    if (urlEdit) {
      EXPECT_EQ(Grid->Col(), 2);
      EXPECT_EQ(Grid->Row(), 4);
    }
    Grid->HideInplaceEdit();
    RunScript();
    // A cell without a URL opens nothing.
    Grid->FocusCell(1, 1);
    RightAt(CellPoint(3, 4), true);
    RightAt(CellPoint(3, 4), false);
    EXPECT_FALSE(Grid->EditorMode());
  }
}

}  // namespace
}  // namespace advgridinput
