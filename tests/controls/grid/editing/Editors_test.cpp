// The string grid's special cell editors through real keys and clicks on the headless session:
// the editors the grid makes, each type's set-up (the control placed, filled and focused, the
// typed character handed on) and take-down (the value stored, the control put away), and the
// order of the events of one edit.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/editing/Editors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace advgridtest {
namespace {

// The fixture writes the grid's edit events into Trace in the order they fire, and answers the
// grid's question about the editor type from CellType. A test sets CellType, fills and focuses a
// cell, and starts the edit with F2 or a typed character; a click on another cell ends it and
// stores the value. Press, TypeChar and ClickCell each script one input, run it and call Check
// before they return, so the assertions after them see a finished step. CellType must therefore be
// set before the input that opens the editor, and a test that counts events from a certain moment
// clears Trace there.
class SpecialEditorTest : public TAdvGridTest {
 public:
  SpecialEditorTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) {
      Trace.push_back("GetEditorType");
      type = CellType;
    };
    Grid->OnGetEditorProp = [this](TObject*, int, int, TEditLink*) {
      Trace.push_back("GetEditorProp");
    };
    Grid->OnComboChange = [this](TObject*, int, int, int index, const String&) {
      Trace.push_back("ComboChange " + std::to_string(index));
    };
    Grid->OnComboObjectChange = [this](TObject*, int, int, int index, const String&, TObject*) {
      Trace.push_back("ComboObjectChange " + std::to_string(index));
    };
    Grid->OnSetEditText = [this](TObject*, int, int, const String&) {
      Trace.push_back("SetEditText");
    };
    // The narrow and the wide store events are traced under different names, so a test can tell
    // which way a value went into the cell.
    Grid->OnSetEditWideText = [this](TObject*, int, int, const String&) {
      Trace.push_back("SetEditWideText");
    };
    Grid->OnEditingDone = [this](TObject*) { Trace.push_back("EditingDone"); };
    // The handler leaves the text and the flag as they came, so tracing the validation does not
    // change its outcome.
    Grid->OnCellValidate = [this](TObject*, int, int, String&, bool&) {
      Trace.push_back("CellValidate");
    };
    Grid->OnEditCellDone = [this](TObject*, int, int) { Trace.push_back("EditCellDone"); };
    // The scripted keys go to the focused window, so the grid needs the focus before the first
    // Press.
    Grid->SetFocus();
  }
  // The handlers write into this fixture, which goes before the grid does.
  ~SpecialEditorTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnGetEditorProp = nullptr;
    Grid->OnComboChange = nullptr;
    Grid->OnComboObjectChange = nullptr;
    Grid->OnSetEditText = nullptr;
    Grid->OnSetEditWideText = nullptr;
    Grid->OnEditingDone = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->OnEditCellDone = nullptr;
  }
  void Press(uint16_t key) {
    // The key is captured by value because the step runs later, inside RunScript.
    Script().Then([key] { Key(key); });
    RunScript();
    Check();
  }
  void TypeChar(char16_t ch) {
    Script().Then([ch] { InjectChar(ch); });
    RunScript();
    Check();
  }
  void ClickCell(int c, int r) {
    // The point is worked out before the script runs, from where the cell lies at that moment, so
    // the cell has to be in view already.
    const TPoint screen = Grid->ClientToScreen(CenterOf(Grid->CellRect(c, r)));
    Script().Then([screen] { ClickAt(screen); });
    RunScript();
    Check();
  }
  int Count(const std::string& name) const {
    int n = 0;
    // Entries are compared whole: "ComboChange 1" does not count a "ComboChange 0", and an event
    // traced with a number or text must be asked for with it.
    for (const std::string& entry : Trace) n += entry == name;
    return n;
  }
  // Comparing as UTF-8 lets the expected values be plain string literals and keeps Cyrillic
  // readable in failure messages.
  static std::string U8(const String& s) { return UTF8Encode(s); }

  TEditorType CellType = TEditorType::edNormal;
  std::vector<std::string> Trace;
  TFormatSettingsGuard Settings;
};

TEST_F(SpecialEditorTest, TheGridMakesItsEditorsHiddenAndTheRestOnFirstUse) {
  // These nine editors must already belong to the grid, hidden and disabled, before any cell is
  // edited.
  const std::vector<TWinControl*> made = {
      Grid->GridCombo(),   Grid->GridUniCombo(), Grid->GridEditBtn(),
      Grid->GridUnitEditBtn(), Grid->GridCheckBox(), Grid->GridButton(),
      Grid->GridUniEdit(), Grid->GridUniEditBtn(), Grid->GridUniMemo()};
  for (TWinControl* editor : made) {
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->Visible());
    EXPECT_FALSE(editor->Enabled());
    EXPECT_EQ(editor->Parent(), Grid);
  }
  // The spin editors are counted among the grid's components because asking GetSpinEditor would
  // itself create one and spoil the check for zero.
  auto countSpins = [this] {
    int n = 0;
    for (int i = 0; i < Grid->ComponentCount(); ++i)
      n += dynamic_cast<TGridSpin*>(Grid->Components(i)) != nullptr;
    return n;
  };
  EXPECT_EQ(countSpins(), 0) << "the spin editor waits for its first use";
  TGridSpin* spin = Grid->GetSpinEditor();
  // The second call must return the same object, so a property set on the spin editor stays in
  // force for later edits.
  EXPECT_EQ(Grid->GetSpinEditor(), spin);
  EXPECT_EQ(countSpins(), 1);
  EXPECT_FALSE(spin->Visible());
  // The defaults the editors start with.
  EXPECT_EQ(spin->MaxValue, 100);
  EXPECT_EQ(spin->MinValue, 0);
  EXPECT_EQ(spin->Increment, 1);
  EXPECT_EQ(Grid->GridCombo()->ButtonWidth(), 16);
  EXPECT_EQ(Grid->GridUniCombo()->ButtonWidth(), 16);
  EXPECT_TRUE(Grid->GridCombo()->LookupTyping);
  EXPECT_FALSE(Grid->GridEditBtn()->StopEditAfterClick);
  EXPECT_FALSE(Grid->GetDatePickerEditor()->Weeknumbers);
  EXPECT_TRUE(Grid->GetDatePickerEditor()->ShowToday);
  EXPECT_TRUE(Grid->GetDatePickerEditor()->ShowTodayCircle);
  // An editor's owner must be a string grid.
  EXPECT_THROW(TGridCombo{Form}, EInvalidCast);
  Check();
}

// One edit per type: started by F2, the control shows over the cell with the cell's value and
// the focus; a click on another cell stores what the control holds and puts it away.
TEST_F(SpecialEditorTest, EachTypeShowsItsEditorWithTheCellValueAndStoresItBack) {
  // The order matters: јаболко is item 0 and круша item 1. The editable combo case starts with
  // слива, which is in neither place, to show that free text is kept.
  Grid->GridCombo()->Items()->Add(u"јаболко");
  Grid->GridCombo()->Items()->Add(u"круша");
  Grid->GridUnitEditBtn()->Units()->Add(u"kg");
  Grid->GridUnitEditBtn()->Units()->Add(u"g");
  struct TCase {
    const char* Name;
    TEditorType Type;
    const char16_t* Start;
    // The editor is looked up through a function, so one that is made on first use is not created
    // while the table is being built.
    std::function<TWinControl*()> Editor;
    std::function<std::string(TWinControl*)> Shown;  // the value the editor opened with
    std::function<void(TWinControl*)> Change;        // nothing: the value goes back as shown
    const char16_t* Stored;
    // A wide case is read back with GetCellWideText instead of Cells.
    bool Wide = false;
  };
  auto text = [](TWinControl* c) { return UTF8Encode(c->Text()); };
  const TCase cases[] = {
      {"spin", TEditorType::edSpinEdit, u"7", [this] { return Grid->GetSpinEditor(); },
       [](TWinControl* c) { return std::to_string(static_cast<TGridSpin*>(c)->Value()); },
       [](TWinControl* c) { static_cast<TGridSpin*>(c)->SetValue(12); }, u"12"},
      {"spin, no number", TEditorType::edSpinEdit, u"шест",
       [this] { return Grid->GetSpinEditor(); },
       [](TWinControl* c) { return std::to_string(static_cast<TGridSpin*>(c)->Value()); }, nullptr,
       u"0"},
      {"combo edit", TEditorType::edComboEdit, u"слива", [this] { return Grid->GridCombo(); }, text,
       [](TWinControl* c) { c->SetText(u"круша"); }, u"круша"},
      {"combo list, text in the list", TEditorType::edComboList, u"круша",
       [this] { return Grid->GridCombo(); }, text, nullptr, u"круша"},
      {"edit button", TEditorType::edEditBtn, u"текст", [this] { return Grid->GridEditBtn(); },
       text, [](TWinControl* c) { c->SetText(u"друго"); }, u"друго"},
      {"unit edit button", TEditorType::edUnitEditBtn, u"12kg",
       [this] { return Grid->GridUnitEditBtn(); },
       [](TWinControl* c) {
         // Number and unit are joined with a bar to show how the cell was split: 12kg opens as
         // "12|kg". Changing the text to 15 leaves the unit alone, so 15kg is stored.
         auto* e = static_cast<TGridUnitEditBtn*>(c);
         return UTF8Encode(e->Text() + u"|" + e->UnitID());
       },
       [](TWinControl* c) { c->SetText(u"15"); }, u"15kg"},
      {"check box", TEditorType::edCheckBox, u"ознака", [this] { return Grid->GridCheckBox(); },
       text, nullptr, u"ознака"},
      {"button", TEditorType::edButton, u"копче", [this] { return Grid->GridButton(); }, text,
       nullptr, u"копче"},
      {"wide edit", TEditorType::edUniEdit, u"Ђорђе", [this] { return Grid->GridUniEdit(); }, text,
       [](TWinControl* c) { c->SetText(u"Љиљана"); }, u"Љиљана", true},
      {"wide memo", TEditorType::edUniMemo, u"ред", [this] { return Grid->GridUniMemo(); }, text,
       nullptr, u"ред", true},
  };
  // This list runs parallel to the cases by position, so a case added, removed or moved needs the
  // same change here. The second entry is "0" because the text шест does not convert to a number.
  const char* shownValues[] = {"7", "0", "слива", "круша", "текст", "12|kg", "ознака", "копче",
                               "Ђорђе", "ред"};
  int row = 1;
  int index = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CellType = c.Type;
    Grid->SetCells(1, row, c.Start);
    Grid->FocusCell(1, row);
    // Clearing after the cell is filled and focused makes the counts of 1 below belong to this
    // edit alone.
    Trace.clear();
    Press(VK_F2);
    TWinControl* editor = c.Editor();
    // The check box is the one type here that leaves ActiveEditorControl null while its control is
    // showing.
    EXPECT_EQ(Grid->EditState().ActiveEditorControl,
              c.Type == TEditorType::edCheckBox ? nullptr : editor);
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(editor->Enabled());
    // The focus is in the control (a combo's is in its edit part).
    EXPECT_TRUE(GetFocus() == editor->Handle() || IsChild(editor->Handle(), GetFocus()));
    EXPECT_FALSE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible())
        << "the default editor stays closed";
    EXPECT_EQ(c.Shown(editor), shownValues[index]);
    // The control is changed directly while the edit is open, so what reaches the cell must come
    // from the control at take-down.
    if (c.Change) c.Change(editor);
    ClickCell(3, row);
    EXPECT_FALSE(editor->Visible());
    EXPECT_FALSE(editor->Enabled());
    // A case without a change can still alter the cell: the spin editor that opened on шест writes
    // back 0.
    EXPECT_EQ(U8(c.Wide ? Grid->GetCellWideText(1, row) : Grid->Cells(1, row)), U8(c.Stored));
    // Exactly one of each is expected; a take-down run twice, once for the lost focus and once for
    // the click, would give 2.
    EXPECT_EQ(Count("EditingDone"), 1);
    EXPECT_EQ(Count("EditCellDone"), 1);
    EXPECT_EQ(Grid->Col(), 3);
    ++row;
    ++index;
    // There are more cases than data rows, so the rows are reused: with 8 rows, the case after row
    // 7 goes back to row 1. Row 0 is skipped.
    if (row >= Grid->RowCount()) row = 1;
  }
}

TEST_F(SpecialEditorTest, AListComboEndedByAClickReportsItsItemAndValidatesLast) {
  Grid->GridCombo()->Items()->Add(u"јаболко");
  Grid->GridCombo()->Items()->Add(u"круша");
  CellType = TEditorType::edComboList;
  // This text is not in the list, so the list combo settles on item 0 when it opens and the click
  // stores јаболко in place of the old value.
  Grid->SetCells(1, 1, u"нема ја");
  Grid->FocusCell(1, 1);
  // The item the list picks by itself changes the editor's text as a person's pick does.
  Grid->OnEditChange = [this](TObject*, int, int, const String& value) {
    Trace.push_back("EditChange " + U8(value));
  };
  Press(VK_F2);
  EXPECT_EQ(Grid->GridCombo()->ItemIndex(), 0);
  ClickCell(2, 3);
  // The fixture's destructor does not clear this handler, so the test has to do it while the
  // fixture still exists.
  Grid->OnEditChange = nullptr;
  // Trace is not cleared in this test, so the list covers everything since the fixture was built:
  // nothing may fire before F2. The set-up events come first, then the item notices, then the
  // store; validation follows EditingDone, and EditCellDone closes the edit.
  const std::vector<std::string> expected = {
      "GetEditorType", "GetEditorProp", "EditChange јаболко", "ComboChange 0",
      "ComboObjectChange 0", "SetEditText", "EditingDone", "CellValidate", "EditCellDone"};
  EXPECT_EQ(Trace, expected);
  EXPECT_EQ(U8(Grid->Cells(1, 1)), "јаболко");
}

TEST_F(SpecialEditorTest, TheFirstItemNoticeReportsTheItemTheListShows) {
  Grid->GridCombo()->Items()->Add(u"јаболко");
  Grid->GridCombo()->Items()->Add(u"круша");
  // The display text is not in the list, the edit text is: the list shows it and says so.
  Grid->OnGetDisplText = [](TObject*, int, int, String& value) {
    // The markup makes the displayed text differ from item 1, while the cell itself still holds
    // круша. A search by the displayed text alone would find no match, and index 1 below would not
    // be reached.
    if (value == u"круша") value = u"<b>круша</b>";
  };
  CellType = TEditorType::edComboList;
  Grid->SetCells(1, 2, u"круша");
  Grid->FocusCell(1, 2);
  Press(VK_F2);
  EXPECT_EQ(Grid->GridCombo()->ItemIndex(), 1);
  EXPECT_EQ(Count("ComboChange 1"), 1);
  Grid->OnGetDisplText = nullptr;
  Press(VK_ESCAPE);
}

TEST_F(SpecialEditorTest, TheTypedCharacterReachesTheEditorsThatTakeIt) {
  struct TCase {
    const char* Name;
    TEditorType Type;
    std::function<TWinControl*()> Editor;
    // False means that the key still opens the editor, but the character must not turn up in its
    // text.
    bool Takes;
  };
  const TCase cases[] = {
      {"combo edit", TEditorType::edComboEdit, [this] { return Grid->GridCombo(); }, true},
      {"edit button", TEditorType::edEditBtn, [this] { return Grid->GridEditBtn(); }, true},
      {"wide edit", TEditorType::edUniEdit, [this] { return Grid->GridUniEdit(); }, true},
      {"check box", TEditorType::edCheckBox, [this] { return Grid->GridCheckBox(); }, false},
  };
  int row = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CellType = c.Type;
    // The cell starts empty, so a ж found in the editor can only have come from the key.
    Grid->SetCells(1, row, u"");
    Grid->FocusCell(1, row);
    TypeChar(u'ж');
    TWinControl* editor = c.Editor();
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(U8(editor->Text()).find("ж") != std::string::npos, c.Takes) << U8(editor->Text());
    // The waiting character must be used up even by an editor that does not take it, or it could
    // turn up in a later edit.
    EXPECT_EQ(Grid->EditState().PendingEditChar, 0);
    ClickCell(3, row);
    ++row;
  }
  // A character outside the basic plane starts the edit as one character.
  CellType = TEditorType::edUniEdit;
  // Row 6 is untouched by the cases above, which used rows 1 to 4.
  Grid->SetCells(1, 6, u"");
  Grid->FocusCell(1, 6);
  // In UTF-16 this character is a surrogate pair, so it arrives as two inputs, pair[0] and
  // pair[1]. The edit must not open on the first half, and both halves must be together in the
  // editor once the second arrives.
  const String pair = u"\U0001F600";
  TypeChar(pair[0]);
  EXPECT_FALSE(Grid->GridUniEdit()->Visible()) << "the first half waits";
  TypeChar(pair[1]);
  ASSERT_TRUE(Grid->GridUniEdit()->Visible());
  EXPECT_EQ(U8(Grid->GridUniEdit()->Text()), U8(pair));
  ClickCell(3, 6);
  EXPECT_EQ(U8(Grid->GetCellWideText(1, 6)), U8(pair));
}

TEST_F(SpecialEditorTest, AWideEditorOpensWithTheCaretAfterItsTextUnlessAllIsSelected) {
  struct TCase {
    const char* Name;
    TEditorType Type;
    std::function<TCustomEdit*()> Editor;
    bool SelectsAllAnyway;  // the memo selects a text it opens with
  };
  const TCase cases[] = {
      {"wide edit", TEditorType::edUniEdit, [this] { return Grid->GridUniEdit(); }, false},
      {"wide edit button", TEditorType::edUniEditBtn, [this] { return Grid->GridUniEditBtn(); },
       false},
      {"wide memo", TEditorType::edUniMemo, [this] { return Grid->GridUniMemo(); }, true},
  };
  const String text = u"Ђорђе";
  // The length is in UTF-16 units, as the selection is: the five letters give 5, so the caret is
  // expected at 5, or the selection from 0 over 5.
  const int length = static_cast<int>(text.size());
  // The rows start at 1 again in the second pass, and each case writes its text anew, so nothing
  // carries over from the first.
  for (const bool selectAll : {false, true}) {
    Grid->Navigation()->SetEditSelectAll(selectAll);
    int row = 1;
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (selectAll ? ", EditSelectAll" : ""));
      CellType = c.Type;
      Grid->SetCells(1, row, text);
      Grid->FocusCell(1, row);
      Press(VK_F2);
      TCustomEdit* editor = c.Editor();
      ASSERT_TRUE(editor->Visible());
      if (selectAll || c.SelectsAllAnyway) {
        EXPECT_EQ(editor->SelStart(), 0);
        EXPECT_EQ(editor->SelLength(), length);
      } else {
        EXPECT_EQ(editor->SelStart(), length);
        EXPECT_EQ(editor->SelLength(), 0);
      }
      // The edit is left before the next case changes CellType and moves to another row.
      Press(VK_ESCAPE);
      ++row;
    }
  }
  Grid->Navigation()->SetEditSelectAll(false);
}

TEST_F(SpecialEditorTest, SpinAndDateValuesThatDoNotConvertNeverRaise) {
  // A blank spin value with empty values allowed stores an empty cell, not 0, and quietly.
  CellType = TEditorType::edSpinEdit;
  // This is set on the grid's one spin editor, the same object that F2 opens below.
  Grid->GetSpinEditor()->AllowEmptyValue = true;
  Grid->FocusCell(1, 1);
  Press(VK_F2);
  Grid->GetSpinEditor()->SetText(u"  ");
  // The events of opening are dropped here, so the count of SetEditText below covers the end of
  // the edit alone.
  Trace.clear();
  ClickCell(2, 1);
  EXPECT_EQ(U8(Grid->Cells(1, 1)), "");
  EXPECT_EQ(Count("SetEditText"), 0);

  // A date cell holding no date opens on today; one after MaxDate on the day before it.
  CellType = TEditorType::edDateEdit;
  Grid->SetCells(1, 2, u"не е датум");
  Grid->FocusCell(1, 2);
  Press(VK_F2);
  TGridDatePicker* picker = Grid->GetDatePickerEditor();
  ASSERT_TRUE(picker->Visible());
  // A TDateTime counts days, so a difference below 1.0 means less than a day and leaves room for a
  // time of day and for the time that passes during the test.
  EXPECT_LT(std::fabs(picker->DateTime() - Now()), 1.0);
  Press(VK_ESCAPE);
  ClickCell(2, 2);
  // The limit stays on the shared picker from here on. The cell's 5 May 2024 lies past 10 January
  // 2020, so the editor opens on 9 January, and the click then stores that date over the original
  // one.
  picker->SetMaxDate(EncodeDate(2020, 1, 10));
  Grid->SetCells(1, 3, DateToStr(EncodeDate(2024, 5, 5)));
  Grid->FocusCell(1, 3);
  Press(VK_F2);
  // The conversion to int drops the time of day, so only the calendar days are compared.
  EXPECT_EQ(static_cast<int>(picker->Date()), static_cast<int>(EncodeDate(2020, 1, 9)));
  ClickCell(2, 3);
  EXPECT_EQ(U8(Grid->Cells(1, 3)), U8(DateToStr(EncodeDate(2020, 1, 9))));

  // The date-time editor stores the short date, a blank and the short time.
  CellType = TEditorType::edDateTimeEdit;
  // The whole part of the sum is the day and the fraction is the time: 13:45 is 13.75 / 24, about
  // 0.573 of a day. EditDateTime must give back both parts.
  const TDateTime when = EncodeDate(2023, 3, 4) + EncodeTime(13, 45, 0, 0);
  Grid->SetCells(1, 4, DateTimeToStr(when));
  Grid->FocusCell(1, 4);
  Press(VK_F2);
  EXPECT_DOUBLE_EQ(Grid->EditDateTime(), when);
  ClickCell(2, 4);
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(U8(Grid->Cells(1, 4)),
            U8(FormatDateTime(fs.ShortDateFormat + u" " + fs.ShortTimeFormat, when)));
}

// A change typed into the date part of the date-time editor reaches OnDateTimeChange, as one in
// its time part does.
TEST_F(SpecialEditorTest, TheDatePartOfTheDateTimeEditorReportsItsChanges) {
  std::vector<TDateTime> heard;
  // The handler refers to the local vector, so it has to be cleared before the test returns. It
  // also checks that each notice names the edited cell, column 1 and row 4.
  Grid->OnDateTimeChange = [&](TObject*, int ACol, int ARow, TDateTime value) {
    EXPECT_EQ(ACol, 1);
    EXPECT_EQ(ARow, 4);
    heard.push_back(value);
  };
  CellType = TEditorType::edDateTimeEdit;
  const TDateTime when = EncodeDate(2023, 3, 4) + EncodeTime(13, 45, 0, 0);
  Grid->SetCells(1, 4, DateTimeToStr(when));
  Grid->FocusCell(1, 4);
  Press(VK_F2);
  TGridDateTimePicker* picker = Grid->GetDateTimePickerEditor();
  // The typed digit goes to whichever part has the focus; this makes sure that it is the date
  // part.
  ASSERT_TRUE(picker->Focused());
  // Notices sent while the editor was opening are dropped, so what is heard next comes from the
  // digit.
  heard.clear();
  TypeChar(u'1');
  ASSERT_FALSE(heard.empty());
  EXPECT_NE(static_cast<int>(picker->Date()), static_cast<int>(when)) << "the date changed";
  // The last notice must carry the date the picker now shows; an earlier one might hold a value in
  // between.
  EXPECT_EQ(static_cast<int>(heard.back()), static_cast<int>(picker->Date()));
  Press(VK_ESCAPE);
  ClickCell(2, 4);
  Grid->OnDateTimeChange = nullptr;
}

// A wide combo's item chosen with the mouse is told as a typed one is.
TEST_F(SpecialEditorTest, TheWideComboTellsAMouseChoice) {
  CellType = TEditorType::edUniComboEdit;
  TGridUniCombo* combo = Grid->GridUniCombo();
  combo->Items()->Clear();
  combo->Items()->Add(u"Ана");
  combo->Items()->Add(u"Борис");
  Grid->SetCellWideText(1, 1, u"Ана");
  Grid->FocusCell(1, 1);
  Press(VK_F2);
  combo->SetDroppedDown(true);
  // The list is fetched after the drop-down opens and checked for null, since its item positions
  // are needed for the click.
  TCustomListBox* list = combo->DropList();
  ASSERT_NE(list, nullptr);
  // Opening the list may report changes too, so the trace starts again just before the mouse
  // choice, which must then be told exactly once.
  Trace.clear();
  // ItemRect is in the list's own coordinates, while ClickAt takes a screen point. Index 1 is
  // Борис, a different item from the Ана that the cell opened with.
  const TPoint item = list->ClientToScreen(CenterOf(list->ItemRect(1)));
  Script().Then([item] { ClickAt(item); });
  RunScript();
  EXPECT_EQ(Count("ComboChange 1"), 1);
  EXPECT_EQ(Count("ComboObjectChange 1"), 1);
  ClickCell(3, 1);
  EXPECT_EQ(U8(Grid->GetCellWideText(1, 1)), "Борис");
}

TEST_F(SpecialEditorTest, WideEditorsStoreThroughTheWideEventOnly) {
  // The handler changes the text on its way into the editor: Ѓорѓи becomes Ѓорѓи!, which matches
  // item 1 and not item 0. The index therefore shows whether the handler's text was used for the
  // search.
  Grid->OnGetEditWideText = [](TObject*, int, int, String& value) { value += u"!"; };
  CellType = TEditorType::edUniComboList;
  Grid->GridUniCombo()->Items()->Add(u"Ѓорѓи");
  Grid->GridUniCombo()->Items()->Add(u"Ѓорѓи!");
  Grid->SetCellWideText(1, 1, u"Ѓорѓи");
  Grid->FocusCell(1, 1);
  Trace.clear();
  Press(VK_F2);
  // The list survives the style change, in its order, and shows the handler's text.
  ASSERT_EQ(Grid->GridUniCombo()->Items()->Count(), 2);
  EXPECT_EQ(U8(Grid->GridUniCombo()->Items()->Strings(0)), "Ѓорѓи");
  EXPECT_EQ(Grid->GridUniCombo()->ItemIndex(), 1);
  // Ending the edit stores the chosen item, so the exclamation mark the handler added ends up in
  // the cell although nothing was typed.
  ClickCell(3, 1);
  EXPECT_EQ(U8(Grid->GetCellWideText(1, 1)), "Ѓорѓи!");
  EXPECT_EQ(Count("SetEditWideText"), 1);
  // The narrow event must stay silent, or a program listening to both would hear one edit twice.
  EXPECT_EQ(Count("SetEditText"), 0);
  // The destructor leaves this handler alone, so the test removes what it set.
  Grid->OnGetEditWideText = nullptr;
}

}  // namespace
}  // namespace advgridtest
