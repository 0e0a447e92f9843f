// The events of one edit in the order the program sees them: typing, Escape, Enter with its
// advance, Tab and a refused value, each event once; the editor's clipboard and double-click
// events; the row and column changing events of key moves and of Tab; Enter's advance onto a
// check box; and the transitions between the edit's phases.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

// The four facts that make an edit's phase, named in order ("browsing" when none holds).
std::string EditFacts(const TGridEditState& s) {
  std::string facts;
  if (s.EditActive()) facts += " shown";
  if (s.EditStarted()) facts += " pending";
  if (s.Validating()) facts += " validating";
  if (s.TakingDown()) facts += " taking-down";
  return facts.empty() ? "browsing" : facts.substr(1);
}

}  // namespace

namespace advgridtest {
namespace {

std::string Cell(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }

// A grid whose every editing and moving event writes one line into Trace.
class EditEventsTest : public TAdvGridTest {
 public:
  EditEventsTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) { type = CellType; };
    Grid->OnEditChange = [this](TObject*, int c, int r, const String& text) {
      Trace.push_back("EditChange " + Cell(c, r) + " " + UTF8Encode(text));
    };
    Grid->OnCellValidate = [this](TObject*, int c, int r, String& value, bool& valid) {
      Trace.push_back("CellValidate " + Cell(c, r) + " " + UTF8Encode(value));
      valid = Accept;
    };
    Grid->OnSetEditText = [this](TObject*, int, int, const String&) {
      Trace.push_back("SetEditText");
    };
    Grid->OnRowChanging = [this](TObject*, int from, int to, bool& allow) {
      Trace.push_back("RowChanging " + std::to_string(from) + ">" + std::to_string(to));
      allow = allow && AllowRows;
    };
    Grid->OnColChanging = [this](TObject*, int from, int to, bool&) {
      Trace.push_back("ColChanging " + std::to_string(from) + ">" + std::to_string(to));
    };
    Grid->OnCellChanging = [this](TObject*, int oldRow, int oldCol, int newRow, int newCol,
                                  bool&) {
      Trace.push_back("CellChanging " + Cell(oldCol, oldRow) + ">" + Cell(newCol, newRow));
    };
    Grid->OnAutoAdvance = [this](TObject*, int oldRow, int oldCol, int& newRow, int& newCol,
                                 bool& allow) {
      Trace.push_back("AutoAdvance " + Cell(oldCol, oldRow) + ">" + Cell(newCol, newRow));
      if (Redirect.X >= 0) {
        newCol = Redirect.X;
        newRow = Redirect.Y;
      }
      allow = AllowAdvance;
    };
    Grid->OnRowUpdate = [this](TObject*, int, int to) {
      Trace.push_back("RowUpdate " + std::to_string(to));
    };
    Grid->OnEditingDone = [this](TObject*) { Trace.push_back("EditingDone"); };
    Grid->OnEditCellDone = [this](TObject*, int, int) { Trace.push_back("EditCellDone"); };
    Grid->OnClickCell = [this](TObject*, int r, int c) {
      Trace.push_back("ClickCell " + Cell(c, r));
    };
    Grid->SetFocus();
  }
  // The handlers write into this fixture, which goes before the grid does.
  ~EditEventsTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnEditChange = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->OnSetEditText = nullptr;
    Grid->OnRowChanging = nullptr;
    Grid->OnColChanging = nullptr;
    Grid->OnCellChanging = nullptr;
    Grid->OnAutoAdvance = nullptr;
    Grid->OnRowUpdate = nullptr;
    Grid->OnEditingDone = nullptr;
    Grid->OnEditCellDone = nullptr;
    Grid->OnClickCell = nullptr;
    Grid->OnCheckBoxClick = nullptr;
    Grid->OnClipboardCopy = nullptr;
    Grid->OnClipboardCut = nullptr;
    Grid->OnDblClickCell = nullptr;
  }
  void Press(uint16_t key, bool shift = false) {
    Script().Then([key, shift] { Key(key, shift); });
    RunScript();
    Check();
  }
  void TypeText(const String& text) {
    Script().Then([text] { Type(text); });
    RunScript();
    Check();
  }
  // Moves to a cell as the program would: the trace starts after it.
  void StartAt(int c, int r) {
    Grid->SetRow(r);
    Grid->SetCol(c);
    RunScript();
    Trace.clear();
  }
  String EditorText() { return Grid->InplaceEditor() ? Grid->InplaceEditor()->Text() : String(); }

  TEditorType CellType = TEditorType::edNormal;
  bool Accept = true;
  bool AllowRows = true;
  bool AllowAdvance = true;
  TPoint Redirect{-1, -1};
  std::vector<std::string> Trace;
};

using TTrace = std::vector<std::string>;

// Each ending of an edit of "12" typed into cell 1,2 (text "1:2"), by editor type of the default
// editor: the letters the type takes differ, the events do not.
TEST_F(EditEventsTest, EachEndingOfAnEditFiresItsEventsOnceInOrder) {
  struct TEnding {
    const char* Name;
    uint16_t Key;
    bool Refuse;
    TTrace Expected;
  };
  const TEnding endings[] = {
      {"Escape puts the start text back and validates nothing",
       VK_ESCAPE,
       false,
       {"EditChange 1,2 1", "EditChange 1,2 12", "EditChange 1,2 1:2", "EditingDone",
        "EditCellDone"}},
      {"Enter validates, advances once with the cell it left; the move closes the editor",
       VK_RETURN,
       false,
       {"EditChange 1,2 1", "EditChange 1,2 12", "CellValidate 1,2 12", "AutoAdvance 1,2>2,2",
        "CellChanging 1,2>2,2", "ColChanging 1>2", "SetEditText", "EditingDone",
        "EditCellDone"}},
      {"Tab validates, closes the editor and moves by the grid's Tab rule",
       VK_TAB,
       false,
       {"EditChange 1,2 1", "EditChange 1,2 12", "CellValidate 1,2 12", "SetEditText",
        "EditingDone", "ColChanging 1>2", "CellChanging 1,2>2,2", "EditCellDone"}},
      {"a refused value reopens the editor on its cell: Enter moves nothing",
       VK_RETURN,
       true,
       {"EditChange 1,2 1", "EditChange 1,2 12", "CellValidate 1,2 12", "SetEditText",
        "EditingDone", "EditCellDone"}},
  };
  const TEditorType types[] = {TEditorType::edNormal, TEditorType::edNumeric,
                               TEditorType::edUpperCase};
  Grid->SetOptions(Grid->Options() << goTabs);
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  for (TEditorType type : types) {
    for (const TEnding& e : endings) {
      SCOPED_TRACE(std::string(e.Name) + ", editor type " + std::to_string(static_cast<int>(type)));
      CellType = type;
      Accept = !e.Refuse;
      Grid->SetGridCell(1, 2, u"1:2");
      StartAt(1, 2);
      TypeText(u"12");
      ASSERT_TRUE(Grid->EditorMode());
      EXPECT_EQ(EditFacts(Grid->EditState()), "shown pending");
      Press(e.Key);
      EXPECT_EQ(Trace, e.Expected);
      if (e.Refuse) {
        EXPECT_EQ(EditFacts(Grid->EditState()), "shown pending") << "the editor reopened";
        EXPECT_TRUE(Grid->EditorMode());
        EXPECT_EQ(Grid->Col(), 1);
        EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 2)), "1:2");
        Accept = true;
        Press(VK_ESCAPE);
      } else if (e.Key == VK_ESCAPE) {
        EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 2)), "1:2");
      } else {
        EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 2)), "12");
        EXPECT_EQ(Grid->Col(), 2);
      }
      EXPECT_FALSE(Grid->EditorMode());
      EXPECT_EQ(EditFacts(Grid->EditState()), "browsing");
    }
  }
}

TEST_F(EditEventsTest, AutoAdvanceMayRedirectOrStopTheEnterAdvance) {
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  // Sent to another row: the row and the column change are each asked once, the cell change by
  // the advance with the cell it left, and the row reached is reported.
  Redirect = {3, 5};
  StartAt(1, 2);
  TypeText(u"x");
  Press(VK_RETURN);
  EXPECT_EQ(Trace, (TTrace{"EditChange 1,2 x", "CellValidate 1,2 x", "AutoAdvance 1,2>2,2",
                           "CellChanging 1,2>3,5", "RowChanging 2>5", "RowUpdate 5",
                           "SetEditText", "EditingDone", "ColChanging 1>3", "EditCellDone"}));
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Row(), 5);
  // Stopped: the value is kept, the focus and the editor stay on the cell.
  Redirect = {-1, -1};
  AllowAdvance = false;
  StartAt(1, 2);
  TypeText(u"y");
  Press(VK_RETURN);
  EXPECT_EQ(Trace, (TTrace{"EditChange 1,2 y", "CellValidate 1,2 y", "AutoAdvance 1,2>2,2"}));
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 2)), "y");
  EXPECT_TRUE(Grid->EditorMode());
  Press(VK_ESCAPE);
}

TEST_F(EditEventsTest, KeyMovesAskRowAndColumnAndReportTheRow) {
  StartAt(1, 2);
  Press(VK_DOWN);
  Press(VK_RIGHT);
  EXPECT_EQ(Trace, (TTrace{"RowChanging 2>3", "CellChanging 1,2>1,3", "RowUpdate 3",
                           "ColChanging 1>2", "CellChanging 1,3>2,3"}));
  // A refused row change keeps the row, and nothing is reported.
  AllowRows = false;
  Trace.clear();
  Press(VK_DOWN);
  EXPECT_EQ(Trace, (TTrace{"RowChanging 3>4", "CellChanging 2,3>2,4"}));
  EXPECT_EQ(Grid->Row(), 3);
  // Tab into the next row asks once for the whole move.
  AllowRows = true;
  Grid->SetOptions(Grid->Options() << goTabs);
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  StartAt(4, 3);
  Press(VK_TAB);
  EXPECT_EQ(Trace, (TTrace{"RowChanging 3>4", "CellChanging 4,3>1,4", "ColChanging 4>1",
                           "RowUpdate 4"}));
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 4);
}

TEST_F(EditEventsTest, TheEditorsCopyAndCutAskTheGridFirst) {
  std::vector<std::string> asked;
  bool allow = false;
  Grid->OnClipboardCopy = [&](TObject* sender, bool& ok) {
    EXPECT_EQ(sender, Grid->InplaceEditor());
    asked.push_back("copy");
    ok = allow;
  };
  Grid->OnClipboardCut = [&](TObject*, bool& ok) {
    asked.push_back("cut");
    ok = allow;
  };
  StartAt(1, 2);
  TypeText(u"жаба");
  TInplaceEdit* editor = Grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  Clipboard()->SetAsText(u"пре");
  for (bool permitted : {false, true}) {
    SCOPED_TRACE(permitted ? "allowed" : "refused");
    allow = permitted;
    asked.clear();
    editor->SelectAll();
    editor->CopyToClipboard();
    EXPECT_EQ(UTF8Encode(Clipboard()->AsText()), permitted ? "жаба" : "пре");
    Clipboard()->SetAsText(u"пре");
    editor->SelectAll();
    editor->CutToClipboard();
    EXPECT_EQ(UTF8Encode(Clipboard()->AsText()), permitted ? "жаба" : "пре");
    EXPECT_EQ(UTF8Encode(editor->Text()), permitted ? "" : "жаба");
    EXPECT_EQ(asked, (std::vector<std::string>{"copy", "cut"})) << "each asked once";
  }
  // A masked editor's cut copies through the edit's own copy: still asked once.
  editor->SetText(u"жаба");
  editor->SetEditMask(u"cccc;1;_");
  asked.clear();
  editor->SelectAll();
  editor->CutToClipboard();
  EXPECT_EQ(asked, (std::vector<std::string>{"cut"}));
  EXPECT_EQ(UTF8Encode(Clipboard()->AsText()), "жаба");
  editor->SetEditMask(u"");
  Press(VK_ESCAPE);
}

TEST_F(EditEventsTest, ADoubleClickInTheEditorReportsTheFocusedCell) {
  std::vector<std::string> clicks;
  Grid->OnDblClickCell = [&](TObject* sender, int r, int c) {
    EXPECT_EQ(sender, Grid);
    clicks.push_back(Cell(c, r));
  };
  StartAt(3, 4);
  TypeText(u"a");
  ASSERT_TRUE(Grid->EditorMode());
  Grid->InplaceEditor()->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
  EXPECT_EQ(clicks, (std::vector<std::string>{"3,4"}));
  Press(VK_ESCAPE);
}

// Enter's advance onto a check box cell clicks it; the move is then reported again with the cell
// the advance left, and a text editor of the start cell stays open.
TEST_F(EditEventsTest, EnterOntoACheckBoxClicksItAndReportsTheMoveFromItsStart) {
  Grid->Navigation()->SetAdvanceOnEnter(true);
  Grid->AddCheckBox(2, 2, false, false);
  Grid->OnCheckBoxClick = [this](TObject*, int c, int r, bool) {
    Trace.push_back("CheckBoxClick " + Cell(c, r));
  };
  StartAt(1, 2);
  TypeText(u"x");
  Press(VK_RETURN);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 2);
  bool checked = false;
  ASSERT_TRUE(Grid->GetCheckBoxState(2, 2, checked));
  EXPECT_TRUE(checked) << "the advance clicked the check box";
  auto count = [this](const char* line) { return std::count(Trace.begin(), Trace.end(), line); };
  EXPECT_EQ(count("AutoAdvance 1,2>2,2"), 1);
  EXPECT_EQ(count("CheckBoxClick 2,2"), 1);
  EXPECT_EQ(count("CellChanging 1,2>2,2"), 2) << "asked before the move, reported after the click";
  EXPECT_EQ(count("CellChanging 2,2>1,2"), 0) << "the focus went back to the start unreported";
  EXPECT_EQ(count("ColChanging 2>1"), 0);
  const auto click = std::find(Trace.begin(), Trace.end(), "CheckBoxClick 2,2");
  EXPECT_NE(std::find(click, Trace.end(), "CellChanging 1,2>2,2"), Trace.end())
      << "the move is reported again after the click";
}

// Tab into the next row asks with one answer. Where no column right of the focused cell could be
// entered, the column is asked about too, also when the next row starts in the same column.
TEST_F(EditEventsTest, TabIntoTheNextRowAsksOnceAndAsksForTheColumnWhenItSkippedToTheEnd) {
  struct TTab {
    const char* Name;
    int FirstCol, LastCol;  // the columns that may be entered
    TPoint Start;
    bool AllowRows;
    TPoint Reached;
    TTrace Expected;
  };
  const TTab tabs[] = {
      {"a step within the row", 1, 4, {1, 2}, true, {2, 2},
       {"ColChanging 1>2", "CellChanging 1,2>2,2"}},
      {"only the focused column may be entered: the next row, same column", 1, 1, {1, 2}, true,
       {1, 3}, {"RowChanging 2>3", "CellChanging 1,2>1,3", "ColChanging 1>1", "RowUpdate 3"}},
      {"the columns right of the cell are read-only: the next row's first cell", 1, 2, {2, 2},
       true, {1, 3}, {"RowChanging 2>3", "CellChanging 2,2>1,3", "ColChanging 2>1", "RowUpdate 3"}},
      {"from the last column", 1, 4, {4, 3}, true, {1, 4},
       {"RowChanging 3>4", "CellChanging 4,3>1,4", "ColChanging 4>1", "RowUpdate 4"}},
      {"a refused row change keeps the focus; every event had its say", 1, 1, {1, 2}, false,
       {1, 2}, {"RowChanging 2>3", "CellChanging 1,2>1,3", "ColChanging 1>1"}},
  };
  Grid->SetOptions(Grid->Options() << goTabs);
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  int firstCol = 1, lastCol = 4;
  Grid->OnCanEditCell = [&](TObject*, int, int col, bool& canEdit) {
    canEdit = col >= firstCol && col <= lastCol;
  };
  for (const TTab& t : tabs) {
    SCOPED_TRACE(t.Name);
    firstCol = t.FirstCol;
    lastCol = t.LastCol;
    AllowRows = true;
    StartAt(t.Start.X, t.Start.Y);
    AllowRows = t.AllowRows;
    Press(VK_TAB);
    EXPECT_EQ(Trace, t.Expected);
    EXPECT_EQ(Grid->Col(), t.Reached.X);
    EXPECT_EQ(Grid->Row(), t.Reached.Y);
  }
  AllowRows = true;
  Grid->OnCanEditCell = nullptr;
}

}  // namespace
}  // namespace advgridtest

// The edit's phases change only through their transitions: one taken from a phase that does not
// allow it is refused and leaves the phase as it was, so that a validation handler cannot start
// another edit, a value is never validated twice and a nested take-down does not end the outer one.
namespace {

// An edit state reached through its transitions: browsing, editing (an editor over a pending
// value), closing (the editor alone), pending (the value alone), validating, taking down.
TGridEditState EditStateIn(const std::string& phase) {
  TGridEditState s;
  if (phase == "editing" || phase == "closing" || phase == "validating") s.EditorShown();
  if (phase == "editing" || phase == "pending" || phase == "validating") s.BeginEdit();
  if (phase == "validating") s.BeginValidate();
  if (phase == "taking down") s.BeginTakeDown();
  return s;
}

TEST(GridEditStateTransitions, ATransitionFromAPhaseThatForbidsItIsRefusedAndChangesNothing) {
  struct TCase {
    const char* Name;
    const char* From;
    std::function<bool(TGridEditState&)> Transition;
  };
  const TCase refused[] = {
      {"no edit begins during a validation", "validating",
       [](TGridEditState& s) { return s.BeginEdit(); }},
      {"no special editor opens during a validation", "validating",
       [](TGridEditState& s) { return s.BeginSpecialEdit(); }},
      {"a running validation is not begun again", "validating",
       [](TGridEditState& s) { return s.BeginValidate(); }},
      {"nothing to validate while browsing", "browsing",
       [](TGridEditState& s) { return s.BeginValidate(); }},
      {"a validated value is not validated again", "closing",
       [](TGridEditState& s) { return s.BeginValidate(); }},
      {"a take-down inside a take-down", "taking down",
       [](TGridEditState& s) { return s.BeginTakeDown(); }},
      {"a second take-down of the same editor", "pending",
       [](TGridEditState& s) { return s.EditorGone(); }},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Name);
    TGridEditState s = EditStateIn(c.From);
    const std::string before = EditFacts(s);
    EXPECT_FALSE(c.Transition(s));
    EXPECT_EQ(EditFacts(s), before);
  }
  EXPECT_FALSE(EditStateIn("validating").MayOpenEditor());
  EXPECT_TRUE(EditStateIn("editing").MayOpenEditor());
}

TEST(GridEditStateTransitions, OneEditWalksItsPhasesInOrder) {
  TGridEditState s;
  s.EditorShown();
  ASSERT_TRUE(s.BeginEdit());
  EXPECT_EQ(EditFacts(s), "shown pending");
  ASSERT_TRUE(s.BeginValidate());
  EXPECT_EQ(EditFacts(s), "shown validating");
  // Refused: the editor opens again with the value, which must be validated anew.
  s.ReopenAfterRefusal();
  EXPECT_EQ(EditFacts(s), "shown pending");
  ASSERT_TRUE(s.BeginValidate());
  s.EndValidate();
  EXPECT_EQ(EditFacts(s), "shown");
  EXPECT_TRUE(s.EditorGone());
  EXPECT_EQ(EditFacts(s), "browsing");

  // A special editor: its take-down owes the program one editing-done notice.
  ASSERT_TRUE(s.BeginSpecialEdit());
  s.EditorShown();
  EXPECT_TRUE(s.SpecialEditorShown());
  ASSERT_TRUE(s.BeginTakeDown());
  EXPECT_EQ(EditFacts(s), "shown pending taking-down");
  EXPECT_FALSE(s.SpecialEditorShown());
  EXPECT_TRUE(s.TakeEditingDoneNotice());
  EXPECT_FALSE(s.TakeEditingDoneNotice()) << "the notice is given once";
  s.EndTakeDown();
  s.EditorGone();
  EXPECT_EQ(EditFacts(s), "pending") << "the taken-down value still waits";
  s.EndEdit();
  EXPECT_EQ(EditFacts(s), "browsing");
}

}  // namespace
