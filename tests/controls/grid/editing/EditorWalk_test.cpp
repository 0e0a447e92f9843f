// The combo and edit-button cell editors at the edges of their text: Left at the start and Right
// at the end walk out of the cell on key-up, where the caret lands when they take the focus, and
// the texts they add to their lists when the edit ends.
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

class EditorWalkTest : public TAdvGridTest {
 public:
  EditorWalkTest() {
    Fill(6, 5);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) { type = CellType; };
    Grid->OnCellValidate = [this](TObject*, int, int, String&, bool& valid) {
      ++Validated;
      valid = !Refusing;
    };
    Grid->OnCellValidateWide = Grid->OnCellValidate;
    Grid->GridCombo()->Items()->Add(u"шипка");
    Grid->SetFocus();
  }
  ~EditorWalkTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->OnCellValidateWide = nullptr;
  }
  void Press(uint16_t key, bool shiftHeld = false) {
    Script().Then([key, shiftHeld] {
      if (shiftHeld) InjectKey(VK_SHIFT, true);
      Key(key);
      if (shiftHeld) InjectKey(VK_SHIFT, false);
    });
    RunScript();
    Check();
  }
  void Open(int col, int row) {
    if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
    Grid->FocusCell(col, row);
    Grid->SetFocus();
    Press(VK_F2);
  }
  TWinControl* Editor() const {
    if (CellType == TEditorType::edEditBtn) return Grid->GridEditBtn();
    if (CellType == TEditorType::edUniComboEdit) return Grid->GridUniCombo();
    return Grid->GridCombo();
  }
  bool EditorOpen() const { return Grid->EditState().EditActive() && Editor()->Visible(); }
  TPoint Focused() const { return {Grid->Col(), Grid->Row()}; }

  TEditorType CellType = TEditorType::edComboEdit;
  int Validated = 0;
  bool Refusing = false;
};

// The editor's text and caret, whichever editor it is.
void SetTextAndCaret(TWinControl* editor, const String& text, int caret) {
  if (auto* combo = dynamic_cast<TCustomComboBox*>(editor)) {
    combo->SetText(text);
    combo->SetSelStart(caret);
    combo->SetSelLength(0);
    return;
  }
  auto* edit = dynamic_cast<TCustomEdit*>(editor);
  ASSERT_NE(edit, nullptr);
  edit->SetText(text);
  edit->SetSelStart(caret);
  edit->SetSelLength(0);
}

struct TWalkRow {
  const char* Name;
  TEditorType Type;
  WORD Key;
  int Caret;  // before the key goes down; -1: at the end
  bool ShiftHeld;
  bool WalkOn;     // Navigation.CursorWalkEditor
  bool CheckNext;  // the cell right of (2, 2) is a check box cell
  bool Refuse;
  // What follows.
  TPoint Focus;
  bool Open;       // an editor shows (on the new cell when the focus moved)
  // Validations while the key went down and up: a walk to an editable cell validates only
  // through the take-down that stores the value, a walk to a check box cell before it leaves.
  int Validated;
};

TEST_F(EditorWalkTest, LeftAtTheStartAndRightAtTheEndWalkOutOfTheCell) {
  const TEditorType combo = TEditorType::edComboEdit;
  const TEditorType button = TEditorType::edEditBtn;
  const std::vector<TWalkRow> rows = {
      {"combo, Right at the end", combo, VK_RIGHT, -1, false, true, false, false, {3, 2}, true, 1},
      {"combo, Left at the start", combo, VK_LEFT, 0, false, true, false, false, {1, 2}, true, 1},
      {"combo, Left from the second character", combo, VK_LEFT, 1, false, true, false, false,
       {1, 2}, true, 1},
      {"combo, Right inside the text", combo, VK_RIGHT, 2, false, true, false, false, {2, 2},
       true, 0},
      {"combo, Shift+Right at the end", combo, VK_RIGHT, -1, true, true, false, false, {2, 2},
       true, 0},
      {"combo, walking off", combo, VK_RIGHT, -1, false, false, false, false, {2, 2}, true, 0},
      {"combo, to a check box, accepted", combo, VK_RIGHT, -1, false, true, true, false, {3, 2},
       false, 1},
      {"combo, to a check box, refused", combo, VK_RIGHT, -1, false, true, true, true, {2, 2},
       true, 1},
      {"button edit, Right at the end", button, VK_RIGHT, -1, false, true, false, false, {3, 2},
       true, 1},
      {"button edit, Left at the start", button, VK_LEFT, 0, false, true, false, false, {1, 2},
       true, 1},
      // The caret only reached the start as the key went down: the walk waits for the next Left.
      {"button edit, Left from the second character", button, VK_LEFT, 1, false, true, false,
       false, {2, 2}, true, 0},
      {"button edit, to a check box, refused", button, VK_RIGHT, -1, false, true, true, true,
       {2, 2}, true, 1},
  };
  for (const TWalkRow& row : rows) {
    SCOPED_TRACE(row.Name);
    CellType = row.Type;
    Grid->Navigation()->SetCursorWalkEditor(row.WalkOn);
    Grid->Navigation()->SetAdvanceAutoEdit(true);
    if (row.CheckNext) {
      Grid->AddCheckBox(3, 2, false, false);
    } else {
      Grid->RemoveCheckBox(3, 2);
      Grid->SetCells(3, 2, u"десно");
    }
    Grid->SetCells(2, 2, u"почеток");
    Open(2, 2);
    ASSERT_TRUE(EditorOpen());
    const String typed = u"Охрид";
    SetTextAndCaret(Editor(), typed, row.Caret < 0 ? static_cast<int>(typed.size()) : row.Caret);
    Validated = 0;
    Refusing = row.Refuse;
    Press(row.Key, row.ShiftHeld);
    Refusing = false;
    EXPECT_EQ(Focused(), row.Focus);
    EXPECT_EQ(EditorOpen(), row.Open);
    EXPECT_EQ(Validated, row.Validated);
    // Leaving the cell stored the typed text; staying kept the editor on it.
    if (row.Focus != TPoint{2, 2}) {
      if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
      EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), UTF8Encode(typed));
    }
    if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
  }
}

TEST_F(EditorWalkTest, WithoutAlwaysEditTheWalkMovesWithoutReopening) {
  Grid->Navigation()->SetCursorWalkEditor(true);
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  Grid->Navigation()->SetCursorWalkAlwaysEdit(false);
  Open(2, 2);
  SetTextAndCaret(Editor(), u"Битола", 6);
  Press(VK_RIGHT);
  EXPECT_EQ(Focused(), (TPoint{3, 2}));
  EXPECT_FALSE(EditorOpen());
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), UTF8Encode(u"Битола"));
}

struct TFocusRow {
  const char* Name;
  TEditorType Type;
  bool SelectAll;  // Navigation.EditSelectAll
  bool ByMouse;    // the edit was opened by a click on the third character
  // What follows.
  int SelStart;
  int SelLength;
};

TEST_F(EditorWalkTest, TheCaretOnTakingTheFocusFollowsTheClickOrTheSelectAllSetting) {
  const String text = u"Струга";
  const int length = static_cast<int>(text.size());
  const std::vector<TFocusRow> rows = {
      {"combo, caret to the end", TEditorType::edComboEdit, false, false, length, 0},
      {"combo, all selected", TEditorType::edComboEdit, true, false, 0, length},
      {"combo, the clicked character", TEditorType::edComboEdit, false, true, 2, 0},
      {"combo, the click wins over select all", TEditorType::edComboEdit, true, true, 2, 0},
      {"wide combo, caret to the end", TEditorType::edUniComboEdit, false, false, length, 0},
      {"wide combo, all selected", TEditorType::edUniComboEdit, true, false, 0, length},
  };
  for (const TFocusRow& row : rows) {
    SCOPED_TRACE(row.Name);
    CellType = row.Type;
    Grid->Navigation()->SetEditSelectAll(row.SelectAll);
    if (row.Type == TEditorType::edUniComboEdit) {
      Grid->SetCellWideText(2, 2, text);
    } else {
      Grid->SetCells(2, 2, text);
    }
    // A first opening finds where the third character shows.
    Open(2, 2);
    auto* combo = dynamic_cast<TCustomComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    TCustomEdit* edit = combo->EditControl();
    ASSERT_NE(edit, nullptr);
    const TPoint third = LParamToPoint(edit->Perform(EM_POSFROMCHAR, 2, 0));
    const TPoint fourth = LParamToPoint(edit->Perform(EM_POSFROMCHAR, 3, 0));
    const TPoint screen = edit->ClientToScreen(TPoint{(third.X + fourth.X) / 2 - 1, third.Y + 3});
    Grid->HideInplaceEdit();
    Grid->SetFocus();
    Script().Then([screen] { InjectMouseMove(screen); });
    RunScript();
    Grid->EditOpenedByMouse = row.ByMouse;
    Open(2, 2);
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(combo->SelStart(), row.SelStart);
    EXPECT_EQ(combo->SelLength(), row.SelLength);
    EXPECT_FALSE(Grid->EditOpenedByMouse);
    Grid->HideInplaceEdit();
  }
}

struct THistoryRow {
  const char* Name;
  TEditorType Type;
  bool History;  // LookupHistory
  const char16_t* Text;
  // What follows: the combo's items.
  std::vector<std::string> Items;
};

TEST_F(EditorWalkTest, LeavingACombosEditAddsANewTextToItsItemsOnceUnderLookupHistory) {
  const std::vector<THistoryRow> rows = {
      {"new text", TEditorType::edComboEdit, true, u"Прилеп", {"шипка", "Прилеп"}},
      {"text already listed", TEditorType::edComboEdit, true, u"шипка", {"шипка"}},
      {"empty text", TEditorType::edComboEdit, true, u"", {"шипка"}},
      {"history off", TEditorType::edComboEdit, false, u"Прилеп", {"шипка"}},
      {"wide combo, new text", TEditorType::edUniComboEdit, true, u"Велес", {"шипка", "Велес"}},
  };
  for (const THistoryRow& row : rows) {
    SCOPED_TRACE(row.Name);
    CellType = row.Type;
    Grid->SetLookupHistory(row.History);
    auto* combo = dynamic_cast<TCustomComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    combo->Items()->Clear();
    combo->Items()->Add(u"шипка");
    Open(1, 1);
    ASSERT_TRUE(EditorOpen());
    combo->SetText(row.Text);
    // The focus going back to the grid ends the edit as a click elsewhere would.
    Script().Then([this] { Grid->SetFocus(); });
    RunScript();
    EXPECT_FALSE(EditorOpen());
    std::vector<std::string> items;
    for (int i = 0; i < combo->Items()->Count(); ++i)
      items.push_back(UTF8Encode(combo->Items()->Strings(i)));
    EXPECT_EQ(items, row.Items);
    // A second edit with the same text adds nothing more.
    Open(1, 1);
    combo->SetText(row.Text);
    Script().Then([this] { Grid->SetFocus(); });
    RunScript();
    EXPECT_EQ(combo->Items()->Count(), static_cast<int>(row.Items.size()));
  }
}

}  // namespace
}  // namespace advgridtest
