// The special cell editors' keys, one table per editor class: for an open editor whose value was
// changed, each key either stays with the editor or ends the edit; the table says whether the
// value was stored and validated, whether the editor is still open, where the grid's focus is
// and what became of the key.
#include <algorithm>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "controls/grid/editing/Editors.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace advgridtest {
namespace {

// Reaches an editor's own key-down, so that the table sees what it leaves of the key.
template <class T>
struct TKeyDownOf : T {
  // The method is named through a derived class, which may reach a protected KeyDown. As
  // TKeyDownOf declares no KeyDown of its own, the pointer's type belongs to the class that does,
  // so KeyDownOn can apply it to a plain T* without the object ever being a TKeyDownOf.
  static auto Pointer() { return &TKeyDownOf::KeyDown; }
};
// Calls the handler directly, without a message or the script. The handler changes the local copy
// of key, and that copy is the answer: 0 when the editor used the key up, the same code when it
// left it.
template <class T>
WORD KeyDownOn(T* editor, WORD key, TShiftState shift = {}) {
  (editor->*TKeyDownOf<T>::Pointer())(key, shift);
  return key;
}

// The row does not look at the key left: a key the editor does not take is its base's to use.
constexpr WORD kAnyKey = 0xFFFF;

// One key pressed in an editor that is open on cell (1, 2) with a changed value: first what is set
// up, then what must hold afterwards. RunTable reads it.
struct TKeyRow {
  const char* Name;
  WORD Key;
  bool Refuse;  // the validation refuses the value
  bool Tabs;    // goTabs on
  // What follows.
  WORD KeyAfter;
  // The number of validation events the key alone causes; the counter is set to zero after the
  // editor has opened and its value has changed.
  int Validated;
  // Compared only when the editor has closed or the focus has left (1, 2). A row that stays open
  // in its cell gives u"" here, and that text is never looked at.
  const char16_t* Cell;  // the cell's value afterwards
  bool Open;             // the editor still shows
  TPoint Focus;          // the grid's focused cell afterwards
};

// Holds the grid, the handlers and RunTable for the key tables. CellType picks the editor,
// Refusing makes the validation fail and Validated counts its calls; the handlers read and write
// these members while the grid runs, so a test sets them before the step they are to affect.
class EditorKeysTest : public TAdvGridTest {
 public:
  EditorKeysTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    // Answers the same type for every cell. So when Tab advances from (1, 2) to (2, 2), the cell
    // reached opens the same kind of editor, and the rows for that case expect the control to be
    // visible again.
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) { type = CellType; };
    // Counts each call, refused or not, so a refused Enter still gives Validated == 1.
    Grid->OnCellValidate = [this](TObject*, int, int, String&, bool& valid) {
      ++Validated;
      valid = !Refusing;
    };
    // The wide editors report through an event of their own. Sharing the handler lets one counter
    // and one refusal switch serve both kinds; a kind that raised both events for one key would
    // show up as a count of 2.
    Grid->OnCellValidateWide = Grid->OnCellValidate;
    Grid->SetInvalidEntryTitle(u"Неважечко");
    Grid->SetInvalidEntryText(u"Вредноста не е прифатена");
    Grid->SetFocus();
  }
  // The handlers capture this, and the grid belongs to the base class, which is destroyed after
  // this part of the object. Clearing them keeps the grid from calling into members that are
  // already gone.
  ~EditorKeysTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->OnCellValidateWide = nullptr;
  }
  // Sends the key through the input script, so it goes to whatever has the focus, unlike
  // KeyDownOn, which calls one editor's handler and shows what is left of the key.
  void Press(uint16_t key) {
    Script().Then([key] { Key(key); });
    RunScript();
    Check();
  }
  // Moves the script's clock on a little and runs it, so that work the key left for later is done
  // before the results are read.
  void Settle() {
    Script().AdvanceBy(1);
    RunScript();
  }
  static std::string U8(const String& s) { return UTF8Encode(s); }
  // Decides three things in RunTable: which accessor writes the start text, which one reads the
  // result, and whether a refusal must show a balloon. A new editor type whose cell holds wide
  // text has to be added here.
  bool Wide() const {
    return CellType == TEditorType::edUniEdit || CellType == TEditorType::edUniEditBtn ||
           CellType == TEditorType::edUniMemo || CellType == TEditorType::edUniComboEdit ||
           CellType == TEditorType::edUniComboList;
  }

  // Opens the editor of CellType on (1, 2) holding start, changes its value, then runs the key
  // through keyDown (which answers the key left) and checks the row.
  void RunTable(const std::vector<TKeyRow>& rows, const String& start,
                const std::function<TWinControl*()>& editor,
                const std::function<void(TWinControl*)>& change,
                const std::function<WORD(TWinControl*, WORD)>& keyDown) {
    // The rows share one grid and one editor, so each row first closes what the row before left
    // open and then sets the options, the cell and the focus anew. The order of the rows therefore
    // does not matter.
    for (const TKeyRow& row : rows) {
      SCOPED_TRACE(row.Name);
      // A refused or ignored key leaves its editor open. It must close before the cell is written
      // below, since closing stores its text and would otherwise overwrite the new start value.
      if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
      TGridOptions options = Grid->Options();
      if (row.Tabs) {
        options << goTabs;
      } else {
        options >> goTabs;
      }
      // Set in both directions for every row: a goTabs left on by one row would change what Tab
      // does in the next.
      Grid->SetOptions(options);
      if (Wide()) {
        Grid->SetCellWideText(1, 2, start);
      } else {
        Grid->SetCells(1, 2, start);
      }
      Grid->FocusCell(1, 2);
      Grid->SetFocus();
      Press(VK_F2);
      // Asked only after F2 has opened the editor, so a callback may fetch the control at this
      // moment, as the track bar's does.
      TWinControl* control = editor();
      ASSERT_TRUE(control->Visible());
      change(control);
      // Reset only now, so that validations from closing the previous row's editor or from opening
      // this one are not counted. Refusing is set at the same point, as an earlier refusal could
      // keep the old editor from closing.
      Validated = 0;
      Refusing = row.Refuse;
      HWND balloonWindow = nullptr;
      // Notes which window is told to show a balloon. The spy refers to a local of this pass
      // through the loop, so ClearMessageSpies has to run before the pass ends.
      AddMessageSpy([&](HWND window, UINT message, WPARAM, LPARAM) {
        if (message == EM_SHOWBALLOONTIP) balloonWindow = window;
      });
      const WORD left = keyDown(control, row.Key);
      // Comes before the spies are cleared and the refusal is lifted, so that anything the key set
      // off late is still seen and still refused.
      Settle();
      ClearMessageSpies();
      // Lifted before the next row, whose first step closes the editor this row may have left
      // open; that close is then free to store.
      Refusing = false;
      // A refusal says why on the editor itself (the wide validation shows no balloon).
      // An editable combo shows it on its edit part, where the text is typed.
      if (row.Refuse && !Wide()) {
        // The control that must carry the balloon: the editor itself, or for a combo with an edit
        // part, that part. A drop-down list has no typed text, so there the combo stays the
        // target.
        TWinControl* target = control;
        if (auto* combo = dynamic_cast<TAsgComboBox*>(control);
            combo && combo->Style() != csDropDownList && combo->EditControl())
          target = combo->EditControl();
        EXPECT_EQ(balloonWindow, target->Handle());
      }
      // Rows marked kAnyKey make no claim about the key, because a key the editor does not want
      // goes on to its base class, which may treat it as it likes.
      if (row.KeyAfter != kAnyKey) {
        EXPECT_EQ(left, row.KeyAfter);
      }
      EXPECT_EQ(Validated, row.Validated);
      // After a Tab advance this is still the same control: the grid reuses one editor per type,
      // so Open is true although the edit of (1, 2) has ended and the one shown belongs to (2, 2).
      EXPECT_EQ(control->Visible(), row.Open);
      // The first half guards against a grid that has not made its default editor yet; none at all
      // counts as closed.
      EXPECT_FALSE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible())
          << "the default editor stays closed";
      EXPECT_EQ(Grid->Col(), row.Focus.X);
      EXPECT_EQ(Grid->Row(), row.Focus.Y);
      if (!row.Open || row.Focus.X != 1 || row.Focus.Y != 2) {
        // The value left in the cell (a still open editor stores it only as it closes; an
        // advance has closed it and opened the editor of the cell it reached).
        EXPECT_EQ(U8(Wide() ? Grid->GetCellWideText(1, 2) : Grid->Cells(1, 2)), U8(row.Cell));
      }
      if (row.Open) {
        // A combo with an edit part keeps the focus in that child window, not in its own, so a
        // descendant of the control is accepted as well.
        EXPECT_TRUE(GetFocus() == control->Handle() || IsChild(control->Handle(), GetFocus()));
      }
      Check();
    }
    // The last row may be one that stays open, and no later row would close it.
    if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
  }

  TEditorType CellType = TEditorType::edNormal;
  int Validated = 0;
  bool Refusing = false;
  TFormatSettingsGuard Settings;
};

// Points hold the column in X and the row in Y. The other three are the cells that Down, Up and
// Tab or Right reach from (1, 2).
const TPoint kHere{1, 2};
const TPoint kBelow{1, 3};
const TPoint kAbove{1, 1};
const TPoint kNext{2, 2};

// Left, Right, Home and End belong to the caret in an editable combo, while Up and Down end the
// edit and move the grid. Enter, Up and Down are used up and leave 0; Escape and a Tab that
// advances leave the key as it was. Without goTabs, Tab stores but the focus stays on (1, 2).
TEST_F(EditorKeysTest, ComboEditKeys) {
  CellType = TEditorType::edComboEdit;
  TGridCombo* combo = Grid->GridCombo();
  for (const char16_t* item : {u"јаболко", u"круша", u"слива"}) combo->Items()->Add(item);
  RunTable(
      {
          {"Enter stores and validates", VK_RETURN, false, false, 0, 1, u"круша", false, kHere},
          {"Enter refused stays open", VK_RETURN, true, false, 0, 1, u"", true, kHere},
          {"Down stores and moves", VK_DOWN, false, false, 0, 1, u"круша", false, kBelow},
          {"Up refused stays", VK_UP, true, false, 0, 1, u"", true, kHere},
          {"Escape puts the cell's text back", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"јаболко",
           false, kHere},
          {"Tab with goTabs moves on, the next cell opens", VK_TAB, false, true,
           VK_TAB, 1, u"круша", true, kNext},
          {"Tab refused stays", VK_TAB, true, true, 0, 1, u"", true, kHere},
          {"Tab without goTabs hands back", VK_TAB, false, false, 0, 1, u"круша", false, kHere},
          {"Right stays in the edit", VK_RIGHT, false, false, kAnyKey, 0, u"", true, kHere},
          {"End stays in the edit", VK_END, false, false, kAnyKey, 0, u"", true, kHere},
      },
      u"јаболко", [combo] { return combo; }, [](TWinControl* c) { c->SetText(u"круша"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridCombo*>(c), key); });
}

// With no caret in a pure list, the arrows change roles against the editable combo: Right and Left
// end the edit, and Down steps through the items. Left stores too, but the focus stays in column
// 1. The change picks index 1, which is u"круша".
TEST_F(EditorKeysTest, ComboListKeys) {
  CellType = TEditorType::edComboList;
  TGridCombo* combo = Grid->GridCombo();
  for (const char16_t* item : {u"јаболко", u"круша", u"слива"}) combo->Items()->Add(item);
  RunTable(
      {
          {"Enter stores the item", VK_RETURN, false, false, 0, 1, u"круша", false, kHere},
          {"Enter refused stays", VK_RETURN, true, false, 0, 1, u"", true, kHere},
          {"Right leaves the list for the next cell", VK_RIGHT, false, false, 0, 1, u"круша",
           false, kNext},
          {"Left ends it; no column to go to", VK_LEFT, false, false, 0, 1, u"круша", false, kHere},
          {"Down steps the item", VK_DOWN, false, false, kAnyKey, 0, u"", true, kHere},
          {"Escape puts the cell's item back", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"јаболко",
           false, kHere},
      },
      u"јаболко", [combo] { return combo; },
      [](TWinControl* c) { static_cast<TGridCombo*>(c)->SetItemIndex(1); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridCombo*>(c), key); });
}

// Up and Down move through the rows here, so Page Up is the key that steps the value; it is used
// up and the edit goes on without validation. Escape is used up as well, where the combos leave
// it.
TEST_F(EditorKeysTest, SpinKeys) {
  CellType = TEditorType::edSpinEdit;
  TGridSpin* spin = Grid->GetSpinEditor();
  RunTable(
      {
          {"Enter stores the value", VK_RETURN, false, false, 0, 1, u"12", false, kHere},
          {"Enter refused stays", VK_RETURN, true, false, 0, 1, u"", true, kHere},
          {"Up stores and moves", VK_UP, false, false, 0, 1, u"12", false, kAbove},
          {"Down refused stays", VK_DOWN, true, false, 0, 1, u"", true, kHere},
          {"Escape restores the start", VK_ESCAPE, false, false, 0, 0, u"7", false, kHere},
          {"Tab with goTabs moves on, the next cell opens", VK_TAB, false, true,
           VK_TAB, 1, u"12", true, kNext},
          {"Page Up steps", VK_PRIOR, false, false, 0, 0, u"", true, kHere},
      },
      u"7", [spin] { return spin; }, [](TWinControl* c) { c->SetText(u"12"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridSpin*>(c), key); });
}

// This editor leaves Enter, Down and Escape in place after acting on them, and sets the key to 0
// only when the validation refuses. The key thus tells whether the edit ended.
TEST_F(EditorKeysTest, EditButtonKeys) {
  CellType = TEditorType::edEditBtn;
  TGridEditBtn* edit = Grid->GridEditBtn();
  RunTable(
      {
          {"Enter stores and hands back", VK_RETURN, false, false, VK_RETURN, 1, u"друго", false,
           kHere},
          {"Enter refused stays", VK_RETURN, true, false, 0, 1, u"", true, kHere},
          {"Down stores and moves", VK_DOWN, false, false, VK_DOWN, 1, u"друго", false, kBelow},
          {"Escape restores", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"текст", false, kHere},
          {"Tab with goTabs moves on, the next cell opens", VK_TAB, false, true,
           VK_TAB, 1, u"друго", true, kNext},
          {"Tab refused stays", VK_TAB, true, true, 0, 1, u"", true, kHere},
          {"Right stays in the edit", VK_RIGHT, false, false, kAnyKey, 0, u"", true, kHere},
      },
      u"текст", [edit] { return edit; }, [](TWinControl* c) { c->SetText(u"друго"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridEditBtn*>(c), key); });
}

// The editor splits the cell into value and unit and joins them again when it stores: u"12kg"
// opens, only the value is changed to u"15", and u"15kg" is stored. Unlike the plain edit button,
// it leaves Enter in place even when the value is refused.
TEST_F(EditorKeysTest, UnitEditButtonKeys) {
  CellType = TEditorType::edUnitEditBtn;
  TGridUnitEditBtn* edit = Grid->GridUnitEditBtn();
  edit->Units()->Add(u"kg");
  edit->Units()->Add(u"g");
  RunTable(
      {
          {"Enter stores value and unit", VK_RETURN, false, false, VK_RETURN, 1, u"15kg", false,
           kHere},
          {"Enter refused stays, key kept", VK_RETURN, true, false, VK_RETURN, 1, u"", true,
           kHere},
          {"Escape restores", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"12kg", false, kHere},
          {"Tab with goTabs moves on, the next cell opens", VK_TAB, false, true,
           VK_TAB, 1, u"15kg", true, kNext},
          {"Up stores and moves", VK_UP, false, false, VK_UP, 1, u"15kg", false, kAbove},
      },
      u"12kg", [edit] { return edit; }, [](TWinControl* c) { c->SetText(u"15"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridUnitEditBtn*>(c), key); });
}

// The wide editors go through the wide validation event, so RunTable looks for no balloon here. A
// refused Enter keeps the editor open but leaves the key in place, as with the unit edit.
TEST_F(EditorKeysTest, WideEditKeys) {
  CellType = TEditorType::edUniEdit;
  TGridUniEdit* edit = Grid->GridUniEdit();
  RunTable(
      {
          {"Enter validates and hands back", VK_RETURN, false, false, VK_RETURN, 1, u"Љиљана",
           false, kHere},
          {"Enter refused stays, key kept", VK_RETURN, true, false, VK_RETURN, 1, u"", true,
           kHere},
          {"Escape restores", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"Ђорђе", false, kHere},
          {"Down moves", VK_DOWN, false, false, VK_DOWN, 1, u"Љиљана", false, kBelow},
          {"Tab with goTabs moves on, the next cell opens", VK_TAB, false, true,
           VK_TAB, 1, u"Љиљана", true, kNext},
      },
      u"Ђорђе", [edit] { return edit; }, [](TWinControl* c) { c->SetText(u"Љиљана"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridUniEdit*>(c), key); });
}

TEST_F(EditorKeysTest, WideEditButtonKeys) {
  CellType = TEditorType::edUniEditBtn;
  TGridUniEditBtn* edit = Grid->GridUniEditBtn();
  RunTable(
      {
          {"Enter stores, validates, hands back", VK_RETURN, false, false, VK_RETURN, 1,
           u"Љиљана", false, kHere},
          {"Enter refused stays", VK_RETURN, true, false, VK_RETURN, 1, u"", true, kHere},
          {"Escape restores", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"Ђорђе", false, kHere},
      },
      u"Ђорђе", [edit] { return edit; }, [](TWinControl* c) { c->SetText(u"Љиљана"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridUniEditBtn*>(c), key); });
}

// A memo needs Enter and the arrows for its own lines, so of the keys in this table only Tab
// stores and validates. A refused Tab leaves the key in place, while the memo stays open on (1,
// 2).
TEST_F(EditorKeysTest, WideMemoKeys) {
  CellType = TEditorType::edUniMemo;
  TGridUniMemo* memo = Grid->GridUniMemo();
  RunTable(
      {
          {"Enter stays for the lines", VK_RETURN, false, false, kAnyKey, 0, u"", true, kHere},
          {"Down stays for the lines", VK_DOWN, false, false, kAnyKey, 0, u"", true, kHere},
          {"Tab with goTabs stores and moves on, the next cell opens", VK_TAB, false, true, VK_TAB,
           1, u"Љиљана", true, kNext},
          {"Tab refused stays", VK_TAB, true, true, VK_TAB, 1, u"", true, kHere},
          {"Escape restores", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"Ђорђе", false, kHere},
      },
      u"Ђорђе", [memo] { return memo; }, [](TWinControl* c) { c->SetText(u"Љиљана"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridUniMemo*>(c), key); });
}

// The key left is the reverse of the narrow editable combo's: here Escape is used up and Down is
// handed back, although both combos do the same with the cell.
TEST_F(EditorKeysTest, WideComboKeys) {
  CellType = TEditorType::edUniComboEdit;
  TGridUniCombo* combo = Grid->GridUniCombo();
  RunTable(
      {
          {"Escape restores", VK_ESCAPE, false, false, 0, 0, u"Ђорђе", false, kHere},
          {"Down hands back", VK_DOWN, false, false, VK_DOWN, 1, u"Љиљана", false, kBelow},
          {"Right stays in the edit", VK_RIGHT, false, false, kAnyKey, 0, u"", true, kHere},
      },
      u"Ђорђе", [combo] { return combo; }, [](TWinControl* c) { c->SetText(u"Љиљана"); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridUniCombo*>(c), key); });
}

// Nothing is changed before the key, so each row expects no validation and the cell's text as it
// was. The text is neither a checked nor an unchecked value, which shows that closing the box does
// not write one over it.
TEST_F(EditorKeysTest, CheckBoxKeys) {
  CellType = TEditorType::edCheckBox;
  TGridCheckBox* box = Grid->GridCheckBox();
  RunTable(
      {
          {"Enter ends the edit", VK_RETURN, false, false, VK_RETURN, 0, u"ознака", false, kHere},
          {"Down ends it and moves", VK_DOWN, false, false, VK_DOWN, 0, u"ознака", false, kBelow},
          {"Left ends it", VK_LEFT, false, false, VK_LEFT, 0, u"ознака", false, kHere},
          {"Home stays", VK_HOME, false, false, kAnyKey, 0, u"", true, kHere},
      },
      u"ознака", [box] { return box; }, [](TWinControl*) {},
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridCheckBox*>(c), key); });
}

// A button has no value to store, so both keys must only hide it and leave the cell's text. No row
// judges the key left, since it is sent as a message and cannot be read back.
TEST_F(EditorKeysTest, ButtonKeys) {
  CellType = TEditorType::edButton;
  TGridButton* button = Grid->GridButton();
  RunTable(
      {
          {"Escape hides and puts the text back", VK_ESCAPE, false, false, kAnyKey, 0, u"копче",
           false, kHere},
          {"Down hides and moves", VK_DOWN, false, false, kAnyKey, 0, u"копче", false, kBelow},
      },
      u"копче", [button] { return button; }, [](TWinControl*) {},
      [](TWinControl* c, WORD key) {
        // The message takes the key by value, so the code returned is simply the one sent.
        c->Perform(WM_KEYDOWN, key, 0);
        return key;
      });
}

TEST_F(EditorKeysTest, DatePickerKeys) {
  CellType = TEditorType::edDateEdit;
  TGridDatePicker* picker = Grid->GetDatePickerEditor();
  // The rows keep bare pointers into these two strings, so both must live until RunTable has
  // returned. They are built with the current date format, the one the cell's text is read and
  // written in.
  const String start = DateToStr(EncodeDate(2024, 3, 5));
  const String changed = DateToStr(EncodeDate(2024, 3, 9));
  RunTable(
      {
          {"Enter stores and validates", VK_RETURN, false, false, VK_RETURN, 1, changed.c_str(),
           false, kHere},
          {"Enter refused stays", VK_RETURN, true, false, 0, 1, u"", true, kHere},
          {"Escape restores", VK_ESCAPE, false, false, VK_ESCAPE, 0, start.c_str(), false, kHere},
          {"Tab with goTabs moves on, the next cell opens", VK_TAB, false, true,
           VK_TAB, 1, changed.c_str(), true,
           kNext},
          {"Up stays in the picker", VK_UP, false, false, kAnyKey, 0, u"", true, kHere},
      },
      start, [picker] { return picker; },
      [](TWinControl* c) { static_cast<TGridDatePicker*>(c)->SetDate(EncodeDate(2024, 3, 9)); },
      [](TWinControl* c, WORD key) { return KeyDownOn(static_cast<TGridDatePicker*>(c), key); });
}

// Opens the editor of a type on a cell through F2 and types into it with real keys.
class EditorTypingTest : public EditorKeysTest {
 public:
  // Writes the start text before F2, since the editor takes its value from the cell as it opens.
  // The edit before must have ended by then, which is why the tests close with Escape or Enter
  // between two calls.
  void Open(TEditorType type, int col, int row, const String& start) {
    CellType = type;
    Grid->SetCells(col, row, start);
    Grid->FocusCell(col, row);
    Grid->SetFocus();
    Press(VK_F2);
  }
  // The text is captured by value because the script runs the step later, after the caller's
  // temporary may be gone.
  void TypeText(const String& text) {
    Script().Then([text] { Type(text); });
    RunScript();
    Check();
  }
  // Letters of another keyboard layout: each comes with its key going down and up, the key
  // itself typing nothing.
  void TypeOnLayout(const String& text) {
    Script().Then([text] {
      for (char16_t ch : text) {
        InjectKey(VK_PROCESSKEY, true);
        InjectChar(ch);
        InjectKey(VK_PROCESSKEY, false);
      }
    });
    RunScript();
    Check();
  }
  void Wheel(TWinControl* control, int delta) {
    // The high word of the parameter carries the signed wheel distance as 16 bits: -120 becomes
    // 0xFF88. The cast to uint16_t keeps the sign from spilling into other bits. The message goes
    // straight to the control, wherever the mouse stands.
    control->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint16_t>(delta)), 0);
    Check();
  }
};

// Types two letters and expects the grid to add the rest of the matching item as a selection, so
// that further typing replaces it. Each list holds u"Марија" at index 1, behind another item, so a
// match at index 0 would be a wrong one.
TEST_F(EditorTypingTest, LookupTypingCompletesWithCyrillicItems) {
  Grid->SetLookup(true);
  // A braced list in a range-for needs elements of one type, hence the cast of the first one; the
  // qualified call takes the combo base's own list, not one the wide combo may declare under the
  // same name.
  for (TStrings* items : {static_cast<TStrings*>(Grid->LookupItems()), Grid->GridCombo()->Items(),
                          Grid->GridUniCombo()->TCustomComboBox::Items()}) {
    items->Add(u"Петар");
    items->Add(u"Марија");
  }
  struct TCase {
    const char* Name;
    TEditorType Type;
    // A function and not a pointer, so that the edit part is looked up after the editor has
    // opened.
    std::function<TCustomEdit*()> Edit;  // where the text and its selection show
    std::function<int()> ItemIndex;      // -1: the editor has no list
    const char* Shown;
  };
  const TCase cases[] = {
      {"edit button: the typed part stays as typed", TEditorType::edEditBtn,
       [this] { return static_cast<TCustomEdit*>(Grid->GridEditBtn()); }, [] { return -1; },
       "марија"},
      {"combo: its own item, as the item is written", TEditorType::edComboEdit,
       [this] { return dynamic_cast<TCustomEdit*>(Grid->GridCombo()->EditControl()); },
       [this] { return Grid->GridCombo()->ItemIndex(); }, "Марија"},
      {"wide combo: its own item", TEditorType::edUniComboEdit,
       [this] { return dynamic_cast<TCustomEdit*>(Grid->GridUniCombo()->EditControl()); },
       [this] { return Grid->GridUniCombo()->ItemIndex(); }, "Марија"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Type, 1, 3, u"");
    TCustomEdit* edit = c.Edit();
    ASSERT_NE(edit, nullptr);
    edit->SetText(u"");
    TypeOnLayout(u"ма");
    // The typed u"ма" gains u"рија". The edit button keeps the small first letter that was typed,
    // while the combos take over the item's own capital; the selection starts at 2 in both cases,
    // right after the typed letters.
    EXPECT_EQ(U8(edit->Text()), c.Shown);
    EXPECT_EQ(U8(edit->SelText()), "рија");
    EXPECT_EQ(edit->SelStart(), 2);
    if (c.Type != TEditorType::edEditBtn) {
      EXPECT_EQ(c.ItemIndex(), 1);
    }
    // Backspace takes the completed rest away and does not complete again.
    Press(VK_BACK);
    // Counts bytes, not letters: each of these Cyrillic letters takes two bytes in UTF-8, so 4
    // bytes are the two letters typed.
    EXPECT_EQ(U8(edit->Text()), std::string(c.Shown).substr(0, 4));
    EXPECT_EQ(edit->SelLength(), 0);
    Press(VK_ESCAPE);
  }
  // Case-sensitive lookup: the lower-case start of a capitalised item completes nothing. The
  // combo boxes' own case-free completion is switched off: the grid's lookup is under test.
  Grid->SetLookupCaseSensitive(true);
  Grid->GridCombo()->SetAutoComplete(false);
  Grid->GridUniCombo()->SetAutoComplete(false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", case-sensitive");
    Open(c.Type, 1, 3, u"");
    TCustomEdit* edit = c.Edit();
    ASSERT_NE(edit, nullptr);
    edit->SetText(u"");
    TypeOnLayout(u"ма");
    EXPECT_EQ(U8(edit->Text()), "ма");
    EXPECT_EQ(edit->SelLength(), 0);
    Press(VK_ESCAPE);
  }
  Grid->SetLookupCaseSensitive(false);
  Grid->GridCombo()->SetAutoComplete(true);
  Grid->GridUniCombo()->SetAutoComplete(true);
}

// Checks value and report together for the keys that step or jump. A step that would leave the
// range is not made at all, yet a click is still reported with the unchanged value and the key's
// direction.
TEST_F(EditorTypingTest, SpinPageHomeAndEndStepWithinTheRangeAndReport) {
  std::vector<std::string> clicks;
  Grid->OnSpinClick = [&](TObject*, int, int, int value, bool up) {
    clicks.push_back(std::to_string(value) + (up ? " up" : " down"));
  };
  Grid->OnFloatSpinClick = [&](TObject*, int, int, double value, bool up) {
    clicks.push_back(U8(FloatToStr(value)) + (up ? " up" : " down"));
  };
  struct TCase {
    const char* Name;
    TEditorType Type;
    const char16_t* Start;
    WORD Key;
    const char* Shown;
    const char* Click;
  };
  // The range seen here is 0 to 100. The float spin steps by 0.1, so 2.5 becomes 2.6, but 99.95
  // would become 100.05 and so stays 99.95; it is not pulled up to 100.
  const TCase cases[] = {
      {"Page Up at the top stays", TEditorType::edSpinEdit, u"100", VK_PRIOR, "100", "100 up"},
      {"Page Up steps", TEditorType::edSpinEdit, u"40", VK_PRIOR, "41", "41 up"},
      {"Page Down at the bottom stays", TEditorType::edSpinEdit, u"0", VK_NEXT, "0", "0 down"},
      {"End jumps to the minimum", TEditorType::edSpinEdit, u"55", VK_END, "0", "0 down"},
      {"Home jumps to the maximum", TEditorType::edSpinEdit, u"55", VK_HOME, "100", "100 up"},
      {"float Page Up steps by its increment", TEditorType::edFloatSpinEdit, u"2.5", VK_PRIOR,
       "2.6", "2.6 up"},
      {"float Page Up near the top stays", TEditorType::edFloatSpinEdit, u"99.95", VK_PRIOR,
       "99.95", "99.95 up"},
      {"float End jumps to its minimum", TEditorType::edFloatSpinEdit, u"7.5", VK_END, "0",
       "0 down"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Type, 1, 2, c.Start);
    TGridSpin* spin = Grid->GetSpinEditor();
    ASSERT_TRUE(spin->Visible());
    // Drops whatever opening the editor may have reported, so that exactly one entry is left for
    // the key.
    clicks.clear();
    Press(c.Key);
    EXPECT_TRUE(spin->Visible()) << "the keys stay in the spin";
    // Compared as a number, so that a text with another count of decimals, such as 2.60 for 2.6,
    // still matches.
    const double shown = StrToFloat(spin->Text());
    EXPECT_NEAR(shown, std::stod(c.Shown), 1e-9) << U8(spin->Text());
    ASSERT_EQ(clicks.size(), 1u);
    // std::stod reads the leading number and stops at the blank, so "41 up" gives 41. The line
    // after compares the rest, from the blank on, which is the direction.
    EXPECT_NEAR(std::stod(clicks[0]), std::stod(c.Click), 1e-9);
    EXPECT_EQ(clicks[0].substr(clicks[0].find(' ')), std::string(c.Click).substr(std::string(c.Click).find(' ')));
    Press(VK_ESCAPE);
  }
  // Date spins leave the page keys alone: no click reported.
  Open(TEditorType::edDateSpinEdit, 1, 2, DateToStr(EncodeDate(2024, 3, 5)));
  clicks.clear();
  Press(VK_HOME);
  EXPECT_TRUE(clicks.empty());
  Press(VK_ESCAPE);
  Grid->OnSpinClick = nullptr;
  Grid->OnFloatSpinClick = nullptr;
}

// Each character is judged as it is typed, against the text already there. A refused one is
// dropped and the rest goes on, so u"1x2" leaves 12.
TEST_F(EditorTypingTest, NumericEditButtonsFilterTypedCharactersWithBeeps) {
  struct TCase {
    TEditorType Type;
    const char16_t* Typed;
    const char* Kept;
    int Beeps;
  };
  // A second decimal separator is dropped without a beep: u"-1,5,2" leaves -1,52. A minus is taken
  // only at the start, so in u"2-" it is dropped with one beep. The plain edit button filters
  // nothing, and the unit button filters its value part.
  const TCase cases[] = {
      {TEditorType::edNumericEditBtn, u"1x2", "12", 1},
      {TEditorType::edFloatEditBtn, u"-1,5,2", "-1,52", 0},
      {TEditorType::edFloatEditBtn, u"2-", "2", 1},
      {TEditorType::edEditBtn, u"аб1", "аб1", 0},
      {TEditorType::edNumericUnitEditBtn, u"4ж", "4", 1},
  };
  // The float filter goes by this setting, so the comma in the cases counts as the decimal
  // separator. It is set before the first editor opens.
  FormatSettings().DecimalSeparator = u',';
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.Typed));
    Open(c.Type, 1, 4, u"");
    auto* edit = dynamic_cast<TCustomEdit*>(Grid->EditState().ActiveEditorControl);
    ASSERT_NE(edit, nullptr);
    edit->SetText(u"");
    // The counter runs on through the whole test, so only the difference belongs to this case.
    const int before = BeepCount();
    TypeText(c.Typed);
    EXPECT_EQ(U8(edit->Text()), c.Kept);
    EXPECT_EQ(BeepCount() - before, c.Beeps);
    Press(VK_ESCAPE);
  }
}

// One notch of 120 moves one item, downward for a negative distance, and the list does not wrap
// around.
TEST_F(EditorTypingTest, TheWheelStepsAComboOneItemANotchAndStopsAtTheEnds) {
  int changes = 0;
  Grid->OnComboChange = [&](TObject*, int, int, int, const String&) { ++changes; };
  for (const char16_t* item : {u"један", u"два", u"три"}) Grid->GridCombo()->Items()->Add(item);
  Open(TEditorType::edComboList, 1, 2, u"два");
  TGridCombo* combo = Grid->GridCombo();
  ASSERT_EQ(combo->ItemIndex(), 1);
  // Opening the editor may itself select the cell's item and report it; only the wheel is to be
  // counted.
  changes = 0;
  Wheel(combo, -120);
  EXPECT_EQ(combo->ItemIndex(), 2);
  Wheel(combo, -120);
  EXPECT_EQ(combo->ItemIndex(), 2) << "the last item stays";
  Wheel(combo, 120);
  EXPECT_EQ(combo->ItemIndex(), 1);
  // One report for each notch, including the second one, which finds the last item already chosen:
  // the index goes 1, 2, 2, 1.
  EXPECT_EQ(changes, 3);
  Press(VK_ESCAPE);
  Grid->OnComboChange = nullptr;
}

// Complements the key table, which calls the handler directly: here Tab starts at the window with
// the focus and must find its own way from there to the grid.
TEST_F(EditorTypingTest, TabThroughTheComboEditReachesTheGrid) {
  // The real key path: the combo's edit hands Tab to the combo, which asks the grid to move.
  Grid->SetOptions(Grid->Options() << goTabs);
  Grid->GridCombo()->Items()->Add(u"круша");
  Open(TEditorType::edComboEdit, 1, 2, u"слива");
  Grid->GridCombo()->SetText(u"круша");
  Press(VK_TAB);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(U8(Grid->Cells(1, 2)), "круша");
  // The advance opens the editor of the cell it reached, as a click there would.
  EXPECT_TRUE(Grid->EditState().EditActive());
}

// What moves the picker on is a changed field, not a typed digit. Starting in January, the 1
// leaves the month at 1 and the field stays; the 2 then completes 12, the date becomes 5 December
// and the next field gets the focus.
TEST_F(EditorTypingTest, ADigitThatChangesADateFieldMovesToTheNext) {
  Open(TEditorType::edDateEdit, 1, 2, DateToStr(EncodeDate(2024, 1, 5)));
  TGridDatePicker* picker = Grid->GetDatePickerEditor();
  ASSERT_TRUE(picker->Visible());
  // The test locale's MM/dd/yyyy: the month field comes first and has the focus.
  ASSERT_EQ(U8(FormatSettings().ShortDateFormat), "MM/dd/yyyy");
  // Only the order of the field numbers matters here, so the start is remembered and later
  // compared with it.
  const int monthField = picker->CurrentField();
  TypeText(u"1");
  EXPECT_EQ(picker->CurrentField(), monthField) << "January stays January: no move";
  TypeText(u"2");
  // A TDateTime counts days in its whole part and holds the time in its fraction; the casts leave
  // the time out of the comparison.
  EXPECT_EQ(static_cast<int>(picker->Date()), static_cast<int>(EncodeDate(2024, 12, 5)));
  EXPECT_GT(picker->CurrentField(), monthField) << "the month changed: on to the year";
  Press(VK_ESCAPE);
}

// Escape undoes the two halves differently: the date goes back to 4 March, while the time stays at
// the 8:15 set during the edit. This concerns the closed picker's own value, not the cell's text.
TEST_F(EditorTypingTest, EscapeInTheDateTimeEditorKeepsTheTimeShown) {
  const TDateTime start = EncodeDate(2023, 3, 4) + EncodeTime(13, 45, 0, 0);
  Open(TEditorType::edDateTimeEdit, 1, 2, DateTimeToStr(start));
  TGridDateTimePicker* picker = Grid->GetDateTimePickerEditor();
  ASSERT_TRUE(picker->Visible());
  picker->SetDateTime(EncodeDate(2023, 9, 9) + EncodeTime(8, 15, 0, 0));
  Press(VK_ESCAPE);
  EXPECT_FALSE(picker->Visible());
  EXPECT_EQ(static_cast<int>(picker->DateTime()), static_cast<int>(EncodeDate(2023, 3, 4)));
  // The fraction alone is the time of day. The tolerance of 1e-6 of a day is just under a tenth of
  // a second.
  EXPECT_NEAR(picker->DateTime() - static_cast<int>(picker->DateTime()),
              static_cast<double>(EncodeTime(8, 15, 0, 0)), 1e-6);
}

// The value is a position, and the cell receives it as text: position 7 is stored as u"7". Up and
// Down belong to the grid here, as in the spin, and do not move the track bar.
TEST_F(EditorKeysTest, TrackBarDropDownKeys) {
  CellType = TEditorType::edTrackbarDropDown;
  RunTable(
      {
          {"Enter stores and validates", VK_RETURN, false, false, 0, 1, u"7", false, kHere},
          {"Enter refused stays", VK_RETURN, true, false, 0, 1, u"", true, kHere},
          {"Down stores and moves", VK_DOWN, false, false, 0, 1, u"7", false, kBelow},
          {"Escape puts the cell's text back", VK_ESCAPE, false, false, VK_ESCAPE, 0, u"4", false,
           kHere},
          {"Tab with goTabs moves on, the next cell opens", VK_TAB, false, true,
           VK_TAB, 1, u"7", true, kNext},
      },
      u"4", [this] { return Grid->GetTrackBarEditor(); },
      [](TWinControl* c) { static_cast<TGridTrackbarDropDown*>(c)->SetPosition(7); },
      [](TWinControl* c, WORD key) {
        return KeyDownOn(static_cast<TGridTrackbarDropDown*>(c), key);
      });
}

// Uses real keys in place of the table, because these editors take their text through
// SetEditorText. Each case runs twice on the same cell, once ended by Enter and once by Escape.
TEST_F(EditorTypingTest, TextDropDownsStoreOnEnterAndRestoreOnEscape) {
  struct TCase {
    const char* Name;
    TEditorType Type;
    std::function<TAdvCustomDropDown*()> Editor;
    const char* Stored;
  };
  const TCase cases[] = {
      {"detail picker", TEditorType::edDetailDropDown,
       [this] { return Grid->GetDetailPickerEditor(); }, "12"},
      // Enter evaluates the calculator's number, which it shows with its decimals.
      {"calculator", TEditorType::edCalculatorDropDown,
       [this] { return Grid->GetCalculatorEditor(); }, "12.00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Type, 1, 2, u"7");
    TAdvCustomDropDown* editor = c.Editor();
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(U8(editor->Text()), "7") << "the editor opens on the cell's text";
    EXPECT_EQ(Grid->EditState().ActiveEditorControl, editor);
    editor->SetEditorText(u"12");
    // Cleared after the text is set, so the single validation expected below comes from Enter.
    Validated = 0;
    Press(VK_RETURN);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(U8(Grid->Cells(1, 2)), c.Stored);
    EXPECT_EQ(Validated, 1);
    // Escape: the value typed since is dropped.
    Open(c.Type, 1, 2, u"12");
    editor->SetEditorText(u"99");
    Press(VK_ESCAPE);
    EXPECT_FALSE(editor->Visible());
    // Plain 12 for the calculator too: Escape does not evaluate, so the cell keeps the text that
    // Open wrote and gets no decimals.
    EXPECT_EQ(U8(Grid->Cells(1, 2)), "12");
    EXPECT_EQ(GetFocus(), Grid->Handle());
  }
}

// A single Enter has to finish the pending sum, store it and close the editor: 5 from the cell, +3
// typed, 8.00 stored. The popup is opened first so that the typed keys reach the calculator and
// not its edit.
TEST_F(EditorTypingTest, TheCalculatorStoresTheEvaluatedResultOnEnter) {
  Open(TEditorType::edCalculatorDropDown, 1, 2, u"5");
  TGridCalculatorDropDown* calculator = Grid->GetCalculatorEditor();
  ASSERT_TRUE(calculator->Visible());
  // A pending addition, made on the calculator's keys in its popup.
  calculator->OpenDropDown();
  TypeText(u"+3");
  Press(VK_RETURN);
  EXPECT_FALSE(calculator->Visible());
  EXPECT_EQ(U8(Grid->Cells(1, 2)), "8.00");
}

// The editors in question do not exist until something asks for them; after that the grid hands
// out the same object each time.
TEST_F(EditorTypingTest, CostlyEditorsAreMadeOnceOnFirstUse) {
  // Counts the grid's components of one class. The argument is a null pointer that only carries
  // the type to look for and is never followed.
  auto count = [this](auto* sample) {
    using T = std::remove_pointer_t<decltype(sample)>;
    int n = 0;
    for (int i = 0; i < Grid->ComponentCount(); ++i)
      n += dynamic_cast<T*>(Grid->Components(i)) != nullptr;
    return n;
  };
  EXPECT_EQ(count(static_cast<TGridColorDropDown*>(nullptr)), 0);
  EXPECT_EQ(count(static_cast<TGridMemoDropDown*>(nullptr)), 0);
  EXPECT_EQ(count(static_cast<TGridDateTimePicker*>(nullptr)), 0);
  TGridColorDropDown* colors = Grid->GetColorPickerEditor();
  EXPECT_EQ(Grid->GetColorPickerEditor(), colors);
  EXPECT_EQ(count(static_cast<TGridColorDropDown*>(nullptr)), 1);
  // An editor made by its getter is ready but not in use: it is a child of the grid, hidden and
  // disabled until a cell opens it.
  EXPECT_EQ(colors->Parent(), Grid);
  EXPECT_FALSE(colors->Visible());
  EXPECT_FALSE(colors->Enabled());
  // The first use offers the named colours; later edits do not add them again.
  const int named = colors->Colors()->Count();
  EXPECT_EQ(named, 16);
  Open(TEditorType::edColorPickerDropDown, 1, 2, u"");
  Press(VK_ESCAPE);
  Open(TEditorType::edColorPickerDropDown, 1, 3, u"");
  Press(VK_ESCAPE);
  // Two edits on different cells lie between the counts, so a list filled again at each opening
  // would have grown past 16.
  EXPECT_EQ(colors->Colors()->Count(), named);
  EXPECT_EQ(count(static_cast<TGridColorDropDown*>(nullptr)), 1);
  // The time picker drop-down shows its value as typed, not as a selection.
  EXPECT_FALSE(Grid->GetTimePickerEditor()->ShowFocusedValue);
}

// A change in either half must reach the grid's event once, with the whole new date and time. The
// time is edited in a second control attached to the picker, so its changes take another path to
// the same event.
TEST_F(EditorTypingTest, TheDateTimeEditorReportsDateAndTimeChanges) {
  std::vector<TDateTime> reported;
  Grid->OnDateTimeChange = [&](TObject*, int, int, TDateTime value) { reported.push_back(value); };
  int editChanges = 0;
  // Fetched before the editor opens, so that the change handler is in place from the start.
  TGridDateTimePicker* picker = Grid->GetDateTimePickerEditor();
  picker->OnChange = [&](TObject*) { ++editChanges; };
  Open(TEditorType::edDateTimeEdit, 1, 2,
       DateTimeToStr(EncodeDate(2023, 3, 4) + EncodeTime(13, 45, 0, 0)));
  ASSERT_TRUE(picker->Visible());
  ASSERT_NE(picker->TimePicker(), nullptr);
  // The date part, changed by a key in the picker: its own change notice and the date-time
  // notice with the new date.
  Press(VK_UP);
  EXPECT_GE(editChanges, 1);
  // An assertion and not an expectation, because the next line reads the first element.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(static_cast<int>(reported[0]), static_cast<int>(picker->Date()));
  // The time part, changed by a key in the attached time picker: the grid hears of it too.
  picker->TimePicker()->SetFocus();
  Press(VK_UP);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_NEAR(reported[1], picker->DateTime(), 1e-9);
  // The handlers refer to locals of this test, while the grid lives on in the fixture, so they are
  // removed before the test ends, and here before Escape can set off another report.
  picker->OnChange = nullptr;
  Grid->OnDateTimeChange = nullptr;
  Press(VK_ESCAPE);
}

// Paints the open picker into a recording device context and looks only at the end of the log,
// since the frames must come after the control's own paint to stay visible.
TEST_F(EditorTypingTest, TheDatePickerDrawsItsTwoWindowFramesOverItsOwnPaint) {
  Open(TEditorType::edDateEdit, 1, 2, DateToStr(EncodeDate(2024, 3, 5)));
  TGridDatePicker* picker = Grid->GetDatePickerEditor();
  ASSERT_TRUE(picker->Visible());
  TDrawingLog log;
  HDC dc = CreateRecordingDC(picker->Width(), picker->Height(), &log);
  picker->PaintTo(dc, 0, 0);
  DeleteDC(dc);
  // Without two entries the size minus 2 below would wrap around, the size being unsigned.
  ASSERT_GE(log.Calls().size(), 2u);
  // The last two calls of the paint: the outer edge, then one pixel inside, in the window colour.
  const TDrawingCall& outer = log.Calls()[log.Calls().size() - 2];
  const TDrawingCall& inner = log.Calls().back();
  for (const TDrawingCall* call : {&outer, &inner}) {
    EXPECT_EQ(call->Name, "FrameRect");
    // clWindow names a system colour and not a value, so it is turned into the actual RGB the log
    // holds.
    EXPECT_EQ(call->BrushColor, ColorToRGB(clWindow));
  }
  // The arguments are left, top, right and bottom. For a client area of 100 by 20 the outer frame
  // is 0, 0, 100, 20 and the inner one 1, 1, 99, 19.
  EXPECT_EQ(outer.Args, (std::vector<int32_t>{0, 0, picker->ClientWidth(), picker->ClientHeight()}));
  EXPECT_EQ(inner.Args,
            (std::vector<int32_t>{1, 1, picker->ClientWidth() - 1, picker->ClientHeight() - 1}));
  Press(VK_ESCAPE);
}

// For each type in the table: open, change the value, press Escape. The cell must then hold its
// exact start text, the grid must have the focus, nothing may have been validated and the end of
// the edit must be reported once.
TEST_F(EditorTypingTest, EscapeRestoresTheCellInEveryEditorType) {
  std::vector<std::string> trace;
  Grid->OnEditingDone = [&](TObject*) { trace.push_back("EditingDone"); };
  Grid->OnSetEditText = [&](TObject*, int, int, const String&) { trace.push_back("SetEditText"); };
  Grid->GridCombo()->Items()->Add(u"Охрид");
  Grid->GridCombo()->Items()->Add(u"Струга");
  struct TCase {
    TEditorType Type;
    String Start;
    // Changes the value in the way the type needs. The casts inside are unchecked, so a function
    // must be paired with an editor type of the matching class.
    std::function<void(TWinControl*)> Change;
  };
  // Returns a function that keeps only the pointer. That holds for string literals, which live as
  // long as the program, but not for the buffer of a temporary string.
  auto setText = [](const char16_t* text) {
    return [text](TWinControl* c) { c->SetText(text); };
  };
  auto setDropDown = [](const char16_t* text) {
    return [text](TWinControl* c) { static_cast<TAdvCustomDropDown*>(c)->SetEditorText(text); };
  };
  auto setDate = [](TWinControl* c) {
    static_cast<TGridDatePicker*>(c)->SetDate(EncodeDate(2020, 2, 2));
  };
  auto setTime = [](TWinControl* c) {
    static_cast<TGridDatePicker*>(c)->SetTime(EncodeTime(8, 15, 0, 0));
  };
  auto setDateTime = [](TWinControl* c) {
    static_cast<TGridDateTimePicker*>(c)->SetDateTime(EncodeDate(2020, 2, 2) + EncodeTime(8, 15, 0, 0));
  };
  const TCase cases[] = {
      {TEditorType::edComboEdit, u"Охрид", setText(u"Струга")},
      {TEditorType::edComboList, u"Охрид",
       [](TWinControl* c) { static_cast<TGridCombo*>(c)->SetItemIndex(1); }},
      {TEditorType::edSpinEdit, u"7", setText(u"9")},
      // In the grid's float format: the float spin stores its value in it as it closes.
      {TEditorType::edFloatSpinEdit, u"2.50", setText(u"3.5")},
      {TEditorType::edEditBtn, u"Прилеп", setText(u"Велес")},
      {TEditorType::edNumericEditBtn, u"12", setText(u"13")},
      {TEditorType::edUnitEditBtn, u"12kg", setText(u"15")},
      {TEditorType::edUniEdit, u"Ѕвезда", setText(u"Ѕид")},
      {TEditorType::edUniEditBtn, u"Љубов", setText(u"Љуља")},
      {TEditorType::edUniMemo, u"Њива", setText(u"Њушка")},
      {TEditorType::edUniComboEdit, u"Штип", setText(u"Штрк")},
      {TEditorType::edDateEdit, DateToStr(EncodeDate(2024, 3, 5)), setDate},
      // The pickers cannot show an empty cell or a text in another form: the cell keeps it.
      {TEditorType::edDateEdit, u"", setDate},
      {TEditorType::edTimeEdit, u"", setTime},
      {TEditorType::edTimeEdit, u"7:05", setTime},
      {TEditorType::edDateTimeEdit, DateTimeToStr(EncodeDate(2023, 3, 4) + EncodeTime(13, 45, 20, 0)),
       setDateTime},
      {TEditorType::edDateTimeEdit, u"", setDateTime},
      {TEditorType::edTrackbarDropDown, u"4",
       [](TWinControl* c) { static_cast<TGridTrackbarDropDown*>(c)->SetPosition(8); }},
      {TEditorType::edCalculatorDropDown, u"5", setDropDown(u"6")},
      {TEditorType::edDetailDropDown, u"Детал", setDropDown(u"Друг")},
      {TEditorType::edGridDropDown, u"Ред", setDropDown(u"Колона")},
  };
  // Runs through rows 1 to 6 and starts again: after 6 comes 6 % 6 + 1 = 1. Neighbouring cases
  // thus use different cells, and a row used again gets its text anew from Open.
  int row = 1;
  for (const TCase& c : cases) {
    const String& start = c.Start;
    SCOPED_TRACE(U8(start));
    Open(c.Type, 1, row, start);
    // The date-time editor is never the grid's active editor control.
    TWinControl* editor = c.Type == TEditorType::edDateTimeEdit
                              ? Grid->GetDateTimePickerEditor()
                              : Grid->EditState().ActiveEditorControl;
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    c.Change(editor);
    // Cleared after the change, so that what opening and changing set off is left out and only
    // Escape is judged.
    trace.clear();
    Validated = 0;
    Press(VK_ESCAPE);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(GetFocus(), Grid->Handle());
    // Read through the wide accessor for every type, so that one comparison serves the narrow and
    // the wide editors alike.
    EXPECT_EQ(U8(Grid->GetCellWideText(1, row)), U8(start));
    EXPECT_EQ(Validated, 0) << "an unchanged value is not validated";
    // The trace also holds the SetEditText events, so the entries are counted by name and not by
    // the length of the list.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "EditingDone"), 1);
    row = row % 6 + 1;
  }
  Grid->OnEditingDone = nullptr;
  Grid->OnSetEditText = nullptr;
}

}  // namespace
}  // namespace advgridtest
