// The grid drop-down as a cell editor, through real keys and clicks on the headless session: its
// set-up over the cell, what Enter, Escape, Tab and a click elsewhere leave in the cell, a value
// refused by validation, the order of the events of one edit, and the popup's grid events that
// reach the program.
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/dropdown/DropDownEditor.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Drives the grid drop-down as a cell editor with injected keys, characters and clicks, then
// checks the stored text, the focus and the events. The fixture hooks the grid's editing events:
// one handler picks the drop-down as the cell's editor, another refills its list, and all of them
// log their names in a shared Trace that the tests count or compare whole. Press, TypeChars and
// ClickCell go through Run, one step at a time, so a test may look at the editor between steps.
// Setting Refuse makes validation turn down that one value.
class GridDropDownCellTest : public TAdvGridTest {
 public:
  GridDropDownCellTest() {
    // The cells the tests name go up to column 4 and row 5, so a smaller grid would leave some of
    // them without a target.
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) {
      Trace.push_back("GetEditorType");
      type = TEditorType::edAdvGridDropDown;
    };
    // The program fills the list when the editor is prepared, as a form would.
    Grid->OnGetEditorProp = [this](TObject*, int, int, TEditLink*) {
      Trace.push_back("GetEditorProp");
      FillItems();
    };
    Grid->OnSetEditText = [this](TObject*, int, int, const String&) {
      Trace.push_back("SetEditText");
    };
    Grid->OnEditingDone = [this](TObject*) { Trace.push_back("EditingDone"); };
    Grid->OnCellValidate = [this](TObject*, int, int, String& value, bool& valid) {
      Trace.push_back("CellValidate");
      // Refuse is null unless a test sets it, and the null check comes first so that the text is
      // compared only with a real string. The replacement written to value is what the editor must
      // show after the refusal.
      if (Refuse && value == Refuse) {
        valid = false;
        value = u"одбиено";
      }
    };
    Grid->OnEditCellDone = [this](TObject*, int, int) { Trace.push_back("EditCellDone"); };
    Grid->SetFocus();
  }
  // The handlers capture this and write to Trace, which is destroyed before the base class part of
  // the fixture. Taking them off here keeps a late event during the base's clean-up from reaching
  // a dead object.
  ~GridDropDownCellTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnGetEditorProp = nullptr;
    Grid->OnSetEditText = nullptr;
    Grid->OnEditingDone = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->OnEditCellDone = nullptr;
  }
  // Runs at the start of an edit, from OnGetEditorProp, on the one editor the grid reuses. The
  // columns are therefore added only while there are none, and the items are cleared before they
  // are added again; otherwise both would pile up from edit to edit. The item order matters: the
  // tests count on Ана being 0, бојана 1 and Гордана 2.
  void FillItems() {
    TGridAdvGridDropDown* editor = Grid->GetAdvGridDropDownEditor();
    if (editor->Columns()->Count() == 0)
      for (const char16_t* header : {u"Име", u"Град"}) editor->Columns()->Add()->Header = header;
    editor->Items()->Clear();
    for (auto [name, town] : {std::pair{u"Ана", u"Скопје"}, std::pair{u"бојана", u"Битола"},
                              std::pair{u"Гордана", u"Охрид"}}) {
      auto* item = editor->Items()->Add();
      item->Text()->Add(name);
      item->Text()->Add(town);
    }
  }
  // The step is queued first and carried out by RunScript, so when Run returns the input has been
  // given and the caller can test its effect. Check follows each step, which ties a failure to the
  // step that caused it.
  void Run(std::function<void()> step) {
    Script().Then(std::move(step));
    RunScript();
    Check();
  }
  void Press(uint16_t key, bool shift = false) {
    // Captured by value, since the step is stored in a std::function and runs later than the line
    // that makes it.
    Run([key, shift] { Key(key, shift); });
  }
  void TypeChars(const String& text) {
    Run([text] {
      for (char16_t ch : text) InjectChar(ch);
    });
  }
  void ClickCell(int c, int r) {
    // The screen point is worked out before the step is queued, from the cell's place at that
    // moment; the step itself carries only the finished point.
    const TPoint screen = Grid->ClientToScreen(CenterOf(Grid->CellRect(c, r)));
    Run([screen] { ClickAt(screen); });
  }
  TGridAdvGridDropDown* Editor() { return Grid->GetAdvGridDropDownEditor(); }
  // UTF-8 on both sides lets the results be compared with plain narrow literals and the
  // std::string entries of Trace.
  static std::string U8(const String& s) { return UTF8Encode(s); }
  // Counts whole-name matches, so "EditCellDone" is not counted for "EditingDone".
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& entry : Trace) n += entry == name;
    return n;
  }

  std::vector<std::string> Trace;
  // Compared with the value that reaches validation, which is the completed item and not the
  // letters typed. Null refuses nothing.
  const char16_t* Refuse = nullptr;
};

// Asking for the editor twice must give the same object, owned and parented by the grid and hidden
// and disabled until an edit starts. The loop then edits column 2 in rows 1 to 5, one row for each
// case, so no case sees a cell another one changed.
TEST_F(GridDropDownCellTest, MadeOnceHiddenOnTheGridAndPlacedOverTheCellWithItsItem) {
  TGridAdvGridDropDown* editor = Grid->GetAdvGridDropDownEditor();
  EXPECT_EQ(Grid->GetAdvGridDropDownEditor(), editor);
  EXPECT_EQ(editor->Owner(), Grid);
  EXPECT_EQ(editor->Parent(), Grid);
  EXPECT_FALSE(editor->Visible());
  EXPECT_FALSE(editor->Enabled());
  EXPECT_EQ(editor->GetGrid(), editor->GetColGrid());

  struct TCase {
    const char* Name;
    const char16_t* Cell;
    int ItemIndex;
  };
  // The cell's text picks the first item it starts, in either case; the editor shows the text
  // itself, not the item's.
  const TCase cases[] = {
      {"an item's whole text", u"бојана", 1},
      {"a capital prefix", u"Б", 1},
      {"a lower-case prefix of a capitalised item", u"го", 2},
      {"empty: the first item", u"", 0},
      {"no item starts with it", u"Зоран", -1},
  };
  int row = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCells(2, row, c.Cell);
    Grid->FocusCell(2, row);
    Press(VK_F2);
    ASSERT_TRUE(editor->Visible());
    EXPECT_TRUE(editor->Enabled());
    EXPECT_EQ(Grid->EditState().ActiveEditorControl, editor);
    EXPECT_EQ(GetFocus(), editor->Handle());
    EXPECT_EQ(editor->ItemIndex(), c.ItemIndex);
    // The item index and the text are separate results: the cell "го" selects item 2, Гордана, yet
    // the edit still reads "го".
    EXPECT_EQ(U8(editor->Text()), U8(c.Cell));
    EXPECT_TRUE(editor->EditorEnabled());
    EXPECT_TRUE(editor->GetColGrid()->FixedRowAlways());
    const TRect cell = Grid->CellRect(2, row);
    EXPECT_EQ(editor->Left(), cell.Left);
    EXPECT_EQ(editor->Top(), cell.Top);
    // Left and top match the cell exactly while both sizes are one less, so the cell's last pixel
    // column and row stay uncovered: a cell 80 by 22 gets an editor 79 by 21.
    EXPECT_EQ(editor->Width(), cell.Width() - 1);
    EXPECT_EQ(editor->Height(), cell.Height() - 1);
    // Ends the edit before the next case, as the same control has to be hidden and then placed
    // over another row.
    Press(VK_ESCAPE);
    EXPECT_FALSE(editor->Visible());
    ++row;
  }
}

TEST_F(GridDropDownCellTest, KeysAndClicksLeaveTheValueTheUserChoseInTheCell) {
  struct TCase {
    const char* Name;
    // Takes the fixture as a parameter, so the lambdas in the table need no captures and the loop
    // passes in the running test.
    std::function<void(GridDropDownCellTest&)> Act;
    const char* Stored;
    int Col;  // the focused column afterwards
  };
  const TCase cases[] = {
      {"typed prefix completed, Enter",
       [](GridDropDownCellTest& t) {
         // One letter is enough: it replaces "почетно" instead of joining it, and is completed to
         // the item's own spelling, capital included.
         t.TypeChars(u"г");
         t.Press(VK_RETURN);
       },
       "Гордана", 2},
      {"typed, then Escape",
       [](GridDropDownCellTest& t) {
         t.TypeChars(u"бо");
         t.Press(VK_ESCAPE);
       },
       "почетно", 2},
      // Enter and Escape in the open list close it and end the edit, as in the edit itself.
      {"opened, next row, Enter in the list",
       [](GridDropDownCellTest& t) {
         t.Press(VK_F4);
         // A failed ASSERT inside the lambda leaves only the lambda; the loop's checks after Act
         // still run and report too.
         ASSERT_TRUE(t.Editor()->DroppedDown());
         // "почетно" starts no item, yet one Down reaches бојана, the second item, so the list
         // counts from its first row even when nothing matched.
         t.Press(VK_DOWN);
         t.Press(VK_RETURN);
       },
       "бојана", 2},
      {"typed, opened, Escape in the list",
       [](GridDropDownCellTest& t) {
         t.TypeChars(u"а");
         t.Press(VK_F4);
         ASSERT_TRUE(t.Editor()->DroppedDown());
         t.Press(VK_ESCAPE);
       },
       "почетно", 2},
      {"a row clicked in the list, the edit stays open; Enter",
       [](GridDropDownCellTest& t) {
         t.Press(VK_F4);
         AdvCustomGridDropDown::TAdvColGrid* list = t.Editor()->GetColGrid();
         // Row 0 of the list is its header, so item n stands in row n + 1: row 3 is item 2,
         // Гордана.
         const TPoint at = list->ClientToScreen(CenterOf(list->CellRect(0, 3)));
         t.Run([at] { ClickAt(at); });
         EXPECT_FALSE(t.Editor()->DroppedDown());
         EXPECT_TRUE(t.Editor()->Visible());
         EXPECT_EQ(U8(t.Editor()->Text()), "Гордана");
         t.Press(VK_RETURN);
       },
       "Гордана", 2},
      {"typed, a click on another cell",
       [](GridDropDownCellTest& t) {
         // The click outside ends the edit like Enter does, storing the completed "Ана" rather
         // than the typed "Ан", and takes the focus to column 4.
         t.TypeChars(u"Ан");
         t.ClickCell(4, 3);
       },
       "Ана", 4},
      {"typed prefix completed, Enter advances with AdvanceOnEnter",
       [](GridDropDownCellTest& t) {
         t.Grid->Navigation()->SetAdvanceOnEnter(true);
         // With automatic editing on, the advance would reopen the drop-down in column 3 and the
         // loop's check for a hidden editor would fail. Both settings are put back because the
         // cases share one grid.
         t.Grid->Navigation()->SetAdvanceAutoEdit(false);
         t.TypeChars(u"бо");
         t.Press(VK_RETURN);
         t.Grid->Navigation()->SetAdvanceOnEnter(false);
         t.Grid->Navigation()->SetAdvanceAutoEdit(true);
       },
       "бојана", 3},
      {"typed, Tab with goTabs moves on",
       [](GridDropDownCellTest& t) {
         t.Grid->SetOptions(t.Grid->Options() << goTabs);
         // What the Tab stores is checked here; the editor the advance opens in the cell it
         // reaches is the editor key tables' concern.
         t.Grid->Navigation()->SetAdvanceAutoEdit(false);
         // Typed in capitals, stored as "Гордана": the item's spelling wins over the typed one.
         t.TypeChars(u"ГОР");
         t.Press(VK_TAB);
         t.Grid->Navigation()->SetAdvanceAutoEdit(true);
       },
       "Гордана", 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Undoes the goTabs that a case may have switched on, so the result of a case does not depend
    // on its place in the table.
    Grid->SetOptions(Grid->Options() >> goTabs);
    Grid->SetCells(2, 3, u"почетно");
    Grid->FocusCell(2, 3);
    // Cleared before F2, so the counts below cover this case's edit alone.
    Trace.clear();
    Press(VK_F2);
    ASSERT_TRUE(Editor()->Visible());
    c.Act(*this);
    EXPECT_FALSE(Editor()->Visible());
    EXPECT_FALSE(Grid->EditState().EditActive());
    EXPECT_EQ(U8(Grid->Cells(2, 3)), c.Stored);
    EXPECT_EQ(Grid->Col(), c.Col);
    // Exactly one of each, whether the edit was stored or cancelled by Escape; a second would mean
    // the same edit was ended twice.
    EXPECT_EQ(Count("EditingDone"), 1);
    EXPECT_EQ(Count("EditCellDone"), 1);
  }
}

// With AdvanceOnEnter and AdvanceAutoEdit, Enter stores the choice and the drop-down opens
// again on the next cell, with the focus, ready for the next value, and Down takes it on to the
// row below the same way; without AdvanceAutoEdit the grid keeps the focus on the next cell.
TEST_F(GridDropDownCellTest, EnterWithAutomaticEditingOpensTheDropDownOnTheNextCell) {
  Grid->Navigation()->SetAdvanceOnEnter(true);
  for (const bool autoEdit : {true, false}) {
    SCOPED_TRACE(autoEdit ? "AdvanceAutoEdit" : "no AdvanceAutoEdit");
    Grid->Navigation()->SetAdvanceAutoEdit(autoEdit);
    // The first pass goes on from row 2 to row 3, so the second works in row 5, on cells the first
    // has not touched.
    const int row = autoEdit ? 2 : 5;
    // A known text in the next cell shows that the reopened editor loaded that cell and did not
    // keep "бојана" from the one before.
    Grid->SetCells(3, row, u"Ана");
    Grid->FocusCell(2, row);
    Press(VK_F2);
    ASSERT_TRUE(Editor()->Visible());
    TypeChars(u"бо");
    Press(VK_RETURN);
    EXPECT_EQ(U8(Grid->Cells(2, row)), "бојана");
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Row(), row);
    EXPECT_EQ(Editor()->Visible(), autoEdit);
    if (autoEdit) {
      EXPECT_EQ(GetFocus(), Editor()->Handle());
      EXPECT_EQ(U8(Editor()->Text()), "Ана") << "the next cell's value";
      // Down with the list closed hands the key back: the grid moves down and the drop-down
      // opens again there.
      ASSERT_FALSE(Editor()->DroppedDown());
      Press(VK_DOWN);
      EXPECT_EQ(Grid->Col(), 3);
      EXPECT_EQ(Grid->Row(), row + 1);
      EXPECT_TRUE(Editor()->Visible());
      EXPECT_EQ(GetFocus(), Editor()->Handle());
      // Closes the editor that Down opened, so the next pass starts with no edit under way.
      Press(VK_ESCAPE);
    } else {
      EXPECT_EQ(GetFocus(), Grid->Handle());
    }
    Check();
  }
}

TEST_F(GridDropDownCellTest, ARefusedValueKeepsTheEditorOpenWithTheValidatedText) {
  // The typed "ан" is completed to "Ана" before validation, and that is the value refused.
  Refuse = u"Ана";
  Grid->SetCells(2, 2, u"почетно");
  Grid->FocusCell(2, 2);
  Press(VK_F2);
  TypeChars(u"ан");
  Press(VK_RETURN);
  EXPECT_TRUE(Editor()->Visible());
  EXPECT_TRUE(Grid->EditState().EditActive());
  EXPECT_EQ(U8(Editor()->Text()), "одбиено");
  // The whole replacement text is selected, all 7 characters of "одбиено", so the next character
  // typed would replace it.
  EXPECT_EQ(Editor()->SelLength(), static_cast<int>(Editor()->Text().size()));
  EXPECT_EQ(Grid->Row(), 2);
  // Escape brings back the text the cell had when the edit began, not the refused one.
  Press(VK_ESCAPE);
  EXPECT_FALSE(Editor()->Visible());
  EXPECT_EQ(U8(Grid->Cells(2, 2)), "почетно");
}

TEST_F(GridDropDownCellTest, OneEditFiresItsEventsInOrder) {
  Grid->SetCells(1, 1, u"почетно");
  Grid->FocusCell(1, 1);
  Press(VK_F2);
  TypeChars(u"б");
  // A click on another cell ends the edit. It must not begin one there, as that would add a second
  // "GetEditorType" to Trace.
  ClickCell(3, 4);
  const std::vector<std::string> expected = {"GetEditorType", "GetEditorProp", "SetEditText",
                                             "EditingDone",   "CellValidate",  "EditCellDone"};
  // Compares the whole trace, never cleared in this test, so an extra, repeated or early event
  // fails it as well as a wrong order.
  EXPECT_EQ(Trace, expected);
  EXPECT_EQ(U8(Grid->Cells(1, 1)), "бојана");
  // A second take-down of the same edit stores nothing.
  Grid->SetCells(1, 1, u"друго");
  // No edit is active now. Were the old value stored again, "бојана" would overwrite "друго".
  Grid->HideCellEditor(1, 1);
  EXPECT_EQ(U8(Grid->Cells(1, 1)), "друго");
}

TEST_F(GridDropDownCellTest, TheCharacterThatStartedTheEditIsItsFirstKeystroke) {
  Grid->SetCells(2, 2, u"почетно");
  Grid->FocusCell(2, 2);
  // No F2 here: the character itself opens the editor and must also arrive in it, or the text
  // would still be "почетно".
  TypeChars(u"Г");
  ASSERT_TRUE(Editor()->Visible());
  EXPECT_EQ(U8(Editor()->Text()), "Гордана");
  // The selection starts at 1, right after the typed "Г", so the next character goes in place of
  // the completed tail.
  EXPECT_EQ(U8(Editor()->Text().substr(static_cast<size_t>(Editor()->SelStart()))), "ордана");
  Press(VK_RETURN);
  EXPECT_EQ(U8(Grid->Cells(2, 2)), "Гордана");
}

// Handlers are set on the editor, then the popup grid's own events are called directly with known
// arguments. Each handler writes down what it got and adds " grid" if the sender was the inner
// grid, so a lost, swapped or altered argument shows in the text.
TEST_F(GridDropDownCellTest, ThePopupGridsEventsReachTheirForwarders) {
  AdvCustomGridDropDown::TAdvColGrid* inner = Editor()->GetColGrid();
  std::vector<std::string> heard;
  Editor()->OnGridEndRowSize = [&](TObject* s, int r) {
    heard.push_back("EndRowSize " + std::to_string(r) + (s == inner ? " grid" : ""));
  };
  Editor()->OnGridColumnMove = [&](TObject* s, int c, bool& allow) {
    heard.push_back("ColumnMove " + std::to_string(c) + (s == inner ? " grid" : ""));
    allow = false;
  };
  Editor()->OnGridRowMove = [&](TObject* s, int r, bool& allow) {
    heard.push_back("RowMove " + std::to_string(r) + (s == inner ? " grid" : ""));
    allow = false;
  };
  auto from = [&](TObject* s) { return std::string(s == inner ? " grid" : ""); };
  Editor()->OnGridAnchorEnter = [&](TObject* s, int r, int c, const String& a) {
    heard.push_back("AnchorEnter " + std::to_string(r) + std::to_string(c) + U8(a) + from(s));
  };
  Editor()->OnGridAnchorExit = [&](TObject* s, int r, int c, const String& a) {
    heard.push_back("AnchorExit " + std::to_string(r) + std::to_string(c) + U8(a) + from(s));
  };
  Editor()->OnGridColumnSizing = [&](TObject* s, int c, int w) {
    heard.push_back("ColumnSizing " + std::to_string(c) + "/" + std::to_string(w) + from(s));
  };
  Editor()->OnGridRowSizing = [&](TObject* s, int r, int h) {
    heard.push_back("RowSizing " + std::to_string(r) + "/" + std::to_string(h) + from(s));
  };
  Editor()->OnGridEndColumnSize = [&](TObject* s, int c) {
    heard.push_back("EndColumnSize " + std::to_string(c) + from(s));
  };
  // Column comes before row here, while the anchor events pass row before column; the strings keep
  // each event's own order.
  Editor()->OnGridSpinClick = [&](TObject* s, int c, int r, int v, bool up) {
    heard.push_back("SpinClick " + std::to_string(c) + std::to_string(r) + "=" +
                    std::to_string(v) + (up ? "+" : "-") + from(s));
  };
  // The popup's grid takes its handlers when the list first opens.
  Grid->FocusCell(1, 1);
  Press(VK_F2);
  Press(VK_F4);
  ASSERT_TRUE(Editor()->DroppedDown());
  ASSERT_TRUE(inner->OnEndRowSize);
  ASSERT_TRUE(inner->OnColumnMove);
  ASSERT_TRUE(inner->OnRowMove);
  // Starts true, and is set to true again before the row move, so a false can only have come back
  // from the handler on the editor.
  bool allow = true;
  inner->OnEndRowSize(inner, 3);
  inner->OnColumnMove(inner, 1, allow);
  EXPECT_FALSE(allow) << "the handler's answer goes back to the grid";
  allow = true;
  inner->OnRowMove(inner, 2, allow);
  EXPECT_FALSE(allow);
  // Row 1 and column 2 give "12", the exit below gives "21"; the unequal numbers would expose a
  // swap.
  inner->OnAnchorEnter(inner, 1, 2, u"д");
  inner->OnAnchorExit(inner, 2, 1, u"ж");
  inner->OnColumnSizing(inner, 1, 80);
  inner->OnRowSizing(inner, 2, 30);
  inner->OnEndColumnSize(inner, 1);
  // Column 1, row 2, value 7 and up = true come out as "SpinClick 12=7+ grid".
  inner->OnSpinClick(inner, 1, 2, 7, true);
  const std::vector<std::string> expected = {
      "EndRowSize 3 grid",       "ColumnMove 1 grid",     "RowMove 2 grid",
      "AnchorEnter 12д grid",    "AnchorExit 21ж grid",   "ColumnSizing 1/80 grid",
      "RowSizing 2/30 grid",     "EndColumnSize 1 grid",  "SpinClick 12=7+ grid"};
  EXPECT_EQ(heard, expected);
  Press(VK_ESCAPE);
  Editor()->OnGridEndRowSize = nullptr;
  Editor()->OnGridColumnMove = nullptr;
  Editor()->OnGridRowMove = nullptr;
}

}  // namespace
}  // namespace advgridtest
