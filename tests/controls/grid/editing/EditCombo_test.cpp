// The grid's combo editor as the grid sees it: a refused value's balloon on the window the text
// is in, the combo's notifications relayed as the grid's events, and, with AlwaysEdit, the
// editor opening when the grid gets the focus.
#include <string>
#include <vector>

#include "controls/grid/editing/Editors.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Runs the grid's combo editor through scripted keys and clicks and logs the combo events as lines
// in Trace, which the tests compare in order. OnGetEditorType answers ComboType for ComboCol and
// the default editor elsewhere, so ComboType must be set before an edit starts. Press, TypeText
// and ClickAtPoint each queue one input, run the script and call Step, which checks the grid and
// its editors. OpenCombo ends by clearing Trace, so a test sees only what follows the opening.
class ComboEditTest : public TAdvGridTest {
 public:
  ComboEditTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int col, int, TEditorType& type) {
      type = col == ComboCol ? ComboType : TEditorType::edNormal;
    };
    Grid->OnComboChange = [this](TObject*, int col, int row, int index, const String& text) {
      Trace.push_back("Change " + std::to_string(col) + "," + std::to_string(row) + " " +
                      std::to_string(index) + " " + UTF8Encode(text));
    };
    // "pear" is added only when the very object stored with the item comes back; the first item
    // has none and logs just "Object 0".
    Grid->OnComboObjectChange = [this](TObject*, int, int, int index, const String&,
                                       TObject* object) {
      Trace.push_back("Object " + std::to_string(index) + (object == &Pear ? " pear" : ""));
    };
    // This event and the close-up pass the row first, while the change event passes the column
    // first; the trace writes column,row for all of them.
    Grid->OnComboDropDown = [this](TObject*, int row, int col) {
      Trace.push_back("DropDown " + std::to_string(col) + "," + std::to_string(row));
    };
    Grid->OnComboCloseUp = [this](TObject*, int row, int col) {
      Trace.push_back("CloseUp " + std::to_string(col) + "," + std::to_string(row));
    };
    Combo()->Items()->Add(u"јаболко");
    Combo()->Items()->AddObject(u"круша", &Pear);
    Grid->SetFocus();
  }
  // The handlers write into this fixture, which goes before the grid does.
  ~ComboEditTest() override {
    // Spies may refer to locals of a test body, so they are dropped even when the grid is already
    // gone.
    ClearMessageSpies();
    // Null after the test that deletes the grid itself.
    if (!Grid) return;
    Grid->OnGetEditorType = nullptr;
    Grid->OnComboChange = nullptr;
    Grid->OnComboObjectChange = nullptr;
    Grid->OnComboDropDown = nullptr;
    Grid->OnComboCloseUp = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->OnCanEditCell = nullptr;
    Grid->OnHasComboBox = nullptr;
  }
  TGridCombo* Combo() const { return Grid->GridCombo(); }
  void Step() {
    Check();
    // At most one editor shows, and only during an edit.
    const bool special = Combo()->Visible();
    // The default editor is null until a first plain edit makes it.
    const bool plain = Grid->InplaceEditor() && Grid->InplaceEditor()->Visible();
    EXPECT_FALSE(special && plain);
    // Checked one way only: an edit may also be active in the default editor, with the combo
    // hidden.
    if (special) {
      EXPECT_TRUE(Grid->EditState().EditActive());
    }
  }
  void Press(uint16_t key) {
    // The key is captured by value because the step runs later, inside RunScript.
    Script().Then([key] { Key(key); });
    RunScript();
    Step();
  }
  void TypeText(const String& text) {
    Script().Then([text] { Type(text); });
    RunScript();
    Step();
  }
  void ClickAtPoint(TPoint screen) {
    Script().Then([screen] { ClickAt(screen); });
    RunScript();
    Step();
  }
  void ClickCell(int c, int r) { ClickAtPoint(Grid->ClientToScreen(CenterOf(Grid->CellRect(c, r)))); }
  void OpenCombo(int row, TEditorType type) {
    ComboType = type;
    // F2 goes to whatever has the focus, so the grid must have it before the key is pressed.
    Grid->SetFocus();
    Grid->FocusCell(ComboCol, row);
    Press(VK_F2);
    ASSERT_TRUE(Combo()->Visible());
    Trace.clear();
  }

  int ComboCol = 2;
  TEditorType ComboType = TEditorType::edComboEdit;
  TObject Pear;
  std::vector<std::string> Trace;
};

TEST_F(ComboEditTest, ARefusedComboValueShowsTheBalloonWhereItsTextIs) {
  Grid->SetInvalidEntryTitle(u"Погрешно овошје");
  Grid->SetInvalidEntryText(u"Изберете друго");
  Grid->SetInvalidEntryIcon(TInvalidEntryIcon::ieInfo);
  Grid->OnCellValidate = [](TObject*, int, int, String&, bool& valid) { valid = false; };
  struct TCase {
    const char* Name;
    TEditorType Type;
    bool OnEditPart;
  };
  const TCase cases[] = {
      {"editable combo: its edit part", TEditorType::edComboEdit, true},
      {"list combo: the combo itself", TEditorType::edComboList, false},
  };
  int row = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCells(ComboCol, row, u"јаболко");
    OpenCombo(row, c.Type);
    // Picks the second item, so the combo's text differs from the cell's and a value wrongly
    // stored would show.
    Combo()->SetItemIndex(1);
    HWND balloonWindow = nullptr;
    // Stays -1 if no balloon message comes, which fails the icon check below.
    int icon = -1;
    AddMessageSpy([&](HWND window, UINT message, WPARAM, LPARAM lParam) {
      if (message != EM_SHOWBALLOONTIP) return;
      balloonWindow = window;
      // The tip structure is reached through the message's lParam, so the icon is copied out while
      // the message is being handled.
      icon = reinterpret_cast<const TEditBalloonTip*>(lParam)->ttiIcon;
    });
    // The combo's own keys validate as Enter does: the value is refused.
    EXPECT_FALSE(Grid->ValidateCell(Combo()->Text()));
    RunScript();
    Step();
    // The spy writes to locals of this loop pass, so it must go before they do.
    ClearMessageSpies();
    // Refused: the combo is back on its cell, which keeps its value.
    EXPECT_EQ(Grid->Col(), ComboCol);
    EXPECT_EQ(Grid->Row(), row);
    EXPECT_TRUE(Combo()->Visible());
    EXPECT_EQ(UTF8Encode(Grid->Cells(ComboCol, row)), "јаболко");
    // ieInfo reaches the balloon as 1, the Windows value TTI_INFO.
    EXPECT_EQ(icon, 1);
    if (c.OnEditPart) {
      TCustomEdit* edit = Combo()->EditControl();
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(balloonWindow, edit->Handle());
      EXPECT_EQ(UTF8Encode(edit->BalloonTitle()), "Погрешно овошје");
      EXPECT_EQ(UTF8Encode(edit->BalloonText()), "Изберете друго");
      ASSERT_NE(edit->BalloonTipWindow(), nullptr);
      EXPECT_TRUE(IsWindowVisible(edit->BalloonTipWindow()));
      // A key takes the balloon down.
      Press(VK_END);
      EXPECT_FALSE(IsWindowVisible(edit->BalloonTipWindow()));
    } else {
      EXPECT_EQ(balloonWindow, Combo()->Handle());
    }
    // The refusing handler is lifted while the editor is hidden, so that it cannot refuse this
    // closing too, and is set again for the next case.
    Grid->OnCellValidate = nullptr;
    Grid->HideInplaceEdit();
    Grid->OnCellValidate = [](TObject*, int, int, String&, bool& valid) { valid = false; };
    // The cases use rows 1 and 4, so the second starts on a cell the first did not touch.
    row += 3;
  }
}

TEST_F(ComboEditTest, TheGridRelaysItsCombosNotificationsOnce) {
  // A typed letter: one change by the text, no item chosen.
  Grid->SetCells(ComboCol, 1, u"");
  OpenCombo(1, TEditorType::edComboEdit);
  TypeText(u"ж");
  // No item matches the typed letter, so the index is -1 and no object comes with it.
  EXPECT_EQ(Trace, (std::vector<std::string>{"Change 2,1 -1 ж", "Object -1"}));

  // Dropping the list and choosing the second item with the mouse.
  Trace.clear();
  // Dropping the list from code is reported just as a user's drop would be.
  Combo()->SetDroppedDown(true);
  EXPECT_EQ(Trace, std::vector<std::string>{"DropDown 2,1"});
  TCustomListBox* list = Combo()->DropList();
  ASSERT_NE(list, nullptr);
  Trace.clear();
  ClickAtPoint(list->ClientToScreen(CenterOf(list->ItemRect(1))));
  // Both change events come before the close-up, so a close-up handler already finds the choice
  // made.
  EXPECT_EQ(Trace,
            (std::vector<std::string>{"Change 2,1 1 круша", "Object 1 pear", "CloseUp 2,1"}));
  EXPECT_TRUE(Combo()->Visible()) << "the edit goes on";
  Press(VK_ESCAPE);
  Grid->HideInplaceEdit();
}

// A letter typed into a list-style combo picks the item it starts: one change is reported for it,
// by both events, in either list style.
TEST_F(ComboEditTest, ALetterTypedIntoAListComboReportsItsChangeOnce) {
  // The wide combo keeps its own item list; with the same items in it, both styles must give the
  // same trace.
  Grid->GridUniCombo()->Items()->Add(u"јаболко");
  Grid->GridUniCombo()->Items()->AddObject(u"круша", &Pear);
  for (const TEditorType type : {TEditorType::edComboList, TEditorType::edUniComboList}) {
    SCOPED_TRACE(type == TEditorType::edComboList ? "list combo" : "wide list combo");
    // The edit starts on the first item, so the first letter typed is a real change.
    Grid->SetCells(ComboCol, 1, u"јаболко");
    // Opened by hand, since OpenCombo requires the ordinary combo to be visible and the wide style
    // shows another control.
    ComboType = type;
    Grid->FocusCell(ComboCol, 1);
    Press(VK_F2);
    TWinControl* combo = type == TEditorType::edComboList ? static_cast<TWinControl*>(Combo())
                                                           : Grid->GridUniCombo();
    ASSERT_TRUE(combo->Visible());
    ASSERT_TRUE(combo->Focused());
    // Each letter a search of its own: the pause between them ends the last one.
    const auto typeLetter = [this](const String& letter) {
      Trace.clear();
      TypeText(letter);
      // Moves the script's clock on by 5000. Without it the second letter would join the first,
      // and no item starts with "кј".
      Script().AdvanceBy(5000);
      RunScript();
    };
    typeLetter(u"к");
    EXPECT_EQ(Trace, (std::vector<std::string>{"Change 2,1 1 круша", "Object 1 pear"}));
    typeLetter(u"ј");
    EXPECT_EQ(Trace, (std::vector<std::string>{"Change 2,1 0 јаболко", "Object 0"}));
    typeLetter(u"ј");
    EXPECT_EQ(Trace, std::vector<std::string>{}) << "the same item: no change";
    Press(VK_ESCAPE);
    Grid->HideInplaceEdit();
  }
}

TEST_F(ComboEditTest, ClosingTheListEndsTheEditWithDirectComboClose) {
  // The setting under test: in the relay test above, the same click leaves the combo open.
  Grid->MouseActions()->SetDirectComboClose(true);
  Grid->SetCells(ComboCol, 2, u"јаболко");
  OpenCombo(2, TEditorType::edComboList);
  Combo()->SetDroppedDown(true);
  TCustomListBox* list = Combo()->DropList();
  ASSERT_NE(list, nullptr);
  Trace.clear();
  ClickAtPoint(list->ClientToScreen(CenterOf(list->ItemRect(1))));
  EXPECT_FALSE(Combo()->Visible());
  EXPECT_FALSE(Grid->EditState().EditActive());
  EXPECT_TRUE(Grid->Focused());
  // The choice is stored by the closing itself, with no Enter pressed.
  EXPECT_EQ(UTF8Encode(Grid->Cells(ComboCol, 2)), "круша");
  // Front and back need a non-empty trace. Only the first and last lines are fixed here; what
  // comes between is left open.
  ASSERT_FALSE(Trace.empty());
  EXPECT_EQ(Trace.back(), "CloseUp 2,2");
  EXPECT_EQ(Trace.front(), "Change 2,2 1 круша");
}

TEST_F(ComboEditTest, WithAlwaysEditTheFocusOpensTheEditorOnlyWhereItMay) {
  // Somewhere for the focus to go, so that each return to the grid is a real focus change.
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(520, 10, 80, 24);
  Grid->Navigation()->SetAlwaysEdit(true);
  // This handler gets the row before the column; the combo question below gets the column first.
  Grid->OnCanEditCell = [](TObject*, int row, int, bool& canEdit) { canEdit = row != 4; };
  Grid->OnHasComboBox = [this](TObject*, int col, int, bool& has) { has = col == ComboCol; };
  Grid->AddCheckBox(3, 5, false, false);
  struct TCase {
    const char* Name;
    int Col;
    int Row;
    bool AlwaysEdit;
    bool Default;  // the default editor opens
    bool Combo;    // the combo opens
  };
  // The grid has no default editor yet: only a combo cell opens one.
  const TCase first[] = {
      {"no editor yet, plain cell", 1, 1, true, false, false},
      {"no editor yet, combo cell", ComboCol, 1, true, false, true},
  };
  // These cases need the default editor to exist, so they run after the F2 edit below. Each of the
  // last three has its own reason to open nothing.
  const TCase later[] = {
      {"plain cell", 1, 2, true, true, false},
      {"check box cell", 3, 5, true, false, false},
      {"without AlwaysEdit", 1, 3, false, false, false},
      {"cell that may not be edited", 1, 4, true, false, false},
  };
  auto run = [&](const TCase& c) {
    SCOPED_TRACE(c.Name);
    // AlwaysEdit is off while the cell is chosen and the focus moved away, so only the later
    // return to the grid can open an editor.
    Grid->Navigation()->SetAlwaysEdit(false);
    Grid->SetFocus();
    Grid->FocusCell(c.Col, c.Row);
    other->SetFocus();
    Step();
    Grid->Navigation()->SetAlwaysEdit(c.AlwaysEdit);
    Grid->SetFocus();
    RunScript();
    Step();
    EXPECT_EQ(Combo()->Visible(), c.Combo);
    EXPECT_EQ(Grid->EditorMode() && Grid->InplaceEditor() && Grid->InplaceEditor()->Visible(),
              c.Default);
    if (c.Default) {
      EXPECT_TRUE(Grid->InplaceEditor()->Focused());
    }
    // Closes what this case opened, so that the next one starts without an editor.
    if (Grid->EditorMode() || Combo()->Visible()) Grid->HideInplaceEdit();
  };
  for (const TCase& c : first) run(c);
  // Proves that the combo case made no default editor, so both early cases really ran without one.
  ASSERT_EQ(Grid->InplaceEditor(), nullptr);
  // The first edit makes the default editor.
  Grid->Navigation()->SetAlwaysEdit(false);
  Grid->SetFocus();
  Grid->FocusCell(1, 1);
  Press(VK_F2);
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  Press(VK_ESCAPE);
  // Escape hands the focus back from the editor: it stays closed, no loop reopens it.
  Grid->FocusCell(1, 6);
  other->SetFocus();
  Grid->Navigation()->SetAlwaysEdit(true);
  Grid->SetFocus();
  RunScript();
  ASSERT_TRUE(Grid->InplaceEditor()->Visible());
  TypeText(u"ж");
  Press(VK_ESCAPE);
  EXPECT_FALSE(Grid->InplaceEditor()->Visible());
  EXPECT_TRUE(Grid->Focused());
  // Escape dropped the typed letter and the cell has its old text.
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 6)), "1:6");
  for (const TCase& c : later) run(c);
  Grid->Navigation()->SetAlwaysEdit(false);
}

TEST_F(ComboEditTest, AGridDestroyedWithItsEditorFocusedOpensNothing) {
  Grid->Navigation()->SetAlwaysEdit(true);
  Grid->FocusCell(1, 1);
  Press(VK_F2);
  ASSERT_TRUE(Grid->InplaceEditor()->Focused());
  int asked = 0;
  // Set after the editor is open, so the count starts at zero just before the deletion.
  Grid->OnGetEditorType = [&asked](TObject*, int, int, TEditorType&) { ++asked; };
  // The focused editor goes with the grid while AlwaysEdit is on; a focus handed back to the grid
  // now could ask for a new editor.
  delete Grid;
  // Tells the fixture's destructor to leave the handlers alone.
  Grid = nullptr;
  EXPECT_EQ(asked, 0) << "no editor was set up while the grid went";
}

}  // namespace
}  // namespace advgridtest
