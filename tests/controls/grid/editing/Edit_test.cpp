// In-place editing of the string grid through real keys on the headless session: the character
// rules reaching the cell, Escape's restore, the event order of one edit, validation with its
// balloon and reopening, and cell selection's footer row and merged-cell rules.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace advgridtest {
namespace {

class EditTest : public TAdvGridTest {
 public:
  EditTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) {
      Trace.push_back("GetEditorType");
      type = CellType;
    };
    Grid->OnSetEditText = [this](TObject*, int, int, const String&) {
      Trace.push_back("SetEditText");
    };
    Grid->OnEditingDone = [this](TObject*) { Trace.push_back("EditingDone"); };
    Grid->OnEditCellDone = [this](TObject*, int, int) { Trace.push_back("EditCellDone"); };
    Grid->SetFocus();
  }
  // The handlers write into this fixture, which goes before the grid does.
  ~EditTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnSetEditText = nullptr;
    Grid->OnEditingDone = nullptr;
    Grid->OnEditCellDone = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->OnGetEditorProp = nullptr;
  }
  void Press(uint16_t key) {
    Script().Then([key] { Key(key); });
    RunScript();
    Check();
    CheckEditState();
  }
  void TypeText(const String& text) {
    Script().Then([text] { Type(text); });
    RunScript();
    Check();
    CheckEditState();
  }
  // The default editor shows only while an edit is active.
  void CheckEditState() {
    if (Grid->EditorMode() && Grid->InplaceEditor() && Grid->InplaceEditor()->Visible()) {
      EXPECT_TRUE(Grid->EditState().EditActive());
    }
  }
  TEditorType CellType = TEditorType::edNormal;
  std::vector<std::string> Trace;
  TFormatSettingsGuard Settings;
};

struct TTypingCase {
  const char* Name;
  TEditorType Type;
  const char16_t* Typed;
  const char16_t* Stored;
  int Beeps;
};

TEST_F(EditTest, TypedTextReachesTheCellByEditorTypeUnderBothSeparators) {
  const TTypingCase cases[] = {
      {"normal", TEditorType::edNormal, u"жаба", u"жаба", 0},
      {"numeric beeps at a letter", TEditorType::edNumeric, u"1ж2", u"12", 1},
      {"upper case", TEditorType::edUpperCase, u"жаба", u"ЖАБА", 0},
      {"mixed case", TEditorType::edMixedCase, u"марија петрова", u"Марија Петрова", 0},
      {"valid chars", TEditorType::edValidChars, u"бгав", u"бав", 1},
  };
  Grid->SetValidChars(u"абв");
  for (const TFormatSettings& locale : {TFormatSettings::Invariant(), MacedonianSettings()}) {
    FormatSettings() = locale;
    int row = 1;
    for (const TTypingCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " decimal " + UTF8Encode(String(1, locale.DecimalSeparator)));
      CellType = c.Type;
      Grid->FocusCell(1, row);
      const int beeps = BeepCount();
      TypeText(c.Typed);
      ASSERT_TRUE(Grid->EditorMode());
      Press(VK_RETURN);
      EXPECT_FALSE(Grid->EditorMode());
      EXPECT_EQ(UTF8Encode(Grid->Cells(1, row)), UTF8Encode(c.Stored));
      EXPECT_EQ(BeepCount() - beeps, c.Beeps);
      ++row;
    }
  }
}

TEST_F(EditTest, EscapeRestoresTheStartTextAfterSeveralEdits) {
  Grid->SetCells(2, 2, u"почеток");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Grid->FocusCell(2, 2);
    TypeText(u"нешто");
    ASSERT_TRUE(Grid->EditorMode());
    Press(VK_ESCAPE);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), "почеток");
  }
  // After an accepted edit the new text is the one Escape brings back.
  TypeText(u"ново");
  Press(VK_RETURN);
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), "ново");
  TypeText(u"x");
  Press(VK_ESCAPE);
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), "ново");
}

TEST_F(EditTest, OneEditFiresItsEventsInOrderAndTheCellDoneNoticeLast) {
  Grid->OnCellValidate = [this](TObject*, int, int, String&, bool&) {
    Trace.push_back("CellValidate");
  };
  Grid->FocusCell(1, 1);
  TypeText(u"ж");
  Press(VK_RETURN);
  // The cell-done notice waits for the queue; RunScript has run it.
  const std::vector<std::string> expected = {"GetEditorType", "CellValidate", "SetEditText",
                                             "EditingDone", "EditCellDone"};
  EXPECT_EQ(Trace, expected);
}

TEST_F(EditTest, ARejectedValueReopensTheEditorWithTheBalloon) {
  struct TCase {
    const char* Name;
    bool Correct;  // the handler supplies a text of its own
    const char16_t* Title;
    const char16_t* Text;
    const char* Reopened;
  };
  const TCase cases[] = {
      {"rejected: the start text", false, u"Грешка", u"Само броеви", "10"},
      {"corrected: the handler's text", true, u"", u"Поправено", "99"},
      {"no texts: no balloon", false, u"", u"", "10"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCells(3, 3, u"10");
    Grid->SetInvalidEntryTitle(c.Title);
    Grid->SetInvalidEntryText(c.Text);
    Grid->SetInvalidEntryIcon(TInvalidEntryIcon::ieError);
    Grid->OnCellValidate = [&](TObject*, int col, int row, String& value, bool& valid) {
      EXPECT_EQ(col, 3);
      EXPECT_EQ(row, 3);
      valid = false;
      if (c.Correct) value = u"99";
    };
    Grid->FocusCell(3, 3);
    TypeText(u"abc");
    auto* editor = dynamic_cast<TCustomEdit*>(Grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    // The balloon's record as the window got it.
    HWND balloonWindow = nullptr;
    int balloonIcon = -1;
    AddMessageSpy([&](HWND window, UINT message, WPARAM, LPARAM lParam) {
      if (message != EM_SHOWBALLOONTIP) return;
      balloonWindow = window;
      balloonIcon = reinterpret_cast<const TEditBalloonTip*>(lParam)->ttiIcon;
    });
    Press(VK_RETURN);
    ClearMessageSpies();
    // The editor stays open on the same cell with the text the rejection chose.
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Row(), 3);
    EXPECT_EQ(UTF8Encode(Grid->Cells(3, 3)), c.Reopened);
    EXPECT_EQ(UTF8Encode(editor->Text()), c.Reopened);
    EXPECT_FALSE(Grid->EditState().LastEditValid());
    EXPECT_TRUE(Grid->EditState().EditStarted()) << "the reopened edit is validated again";
    EXPECT_EQ(editor->BalloonTitle(), String(c.Title));
    EXPECT_EQ(editor->BalloonText(), String(c.Text));
    if (*c.Title || *c.Text) {
      EXPECT_EQ(balloonWindow, editor->Handle());
      EXPECT_EQ(balloonIcon, 3);
    } else {
      EXPECT_EQ(balloonWindow, nullptr);
    }
    // Accepting now closes it.
    Grid->OnCellValidate = nullptr;
    Press(VK_ESCAPE);
    Press(VK_DOWN);
    Press(VK_UP);
    Check();
    editor->Perform(EM_HIDEBALLOONTIP, 0, 0);
  }
}

// A handler that raises while a value is validated: the error reaches the caller, the grid is
// left ready for the next edit, and Navigation.AdvanceOnEnter, held off while the handlers run,
// is on again whichever of them raised.
TEST_F(EditTest, ARaisingHandlerPropagatesAndTheNextEditOpens) {
  struct TCase {
    const char* Name;
    std::function<void(const std::function<void()>&)> Install;
  } cases[] = {
      {"OnCellValidate",
       [this](const std::function<void()>& raise) {
         Grid->OnCellValidate = [raise](TObject*, int, int, String&, bool&) { raise(); };
       }},
      {"OnCellsChanged",
       [this](const std::function<void()>& raise) {
         Grid->OnCellsChanged = [raise](TObject*, const TRect&) { raise(); };
       }},
      {"OnFooterCalc",
       [this](const std::function<void()>& raise) {
         Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
         Grid->FloatingFooter()->SetVisible(true);
         Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Custom);
         Grid->OnFooterCalc = [raise](TObject*, int, int, String&) { raise(); };
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Navigation()->SetAdvanceOnEnter(true);
    bool raised = false, advancingInHandler = true;
    c.Install([&] {
      advancingInHandler = Grid->Navigation()->AdvanceOnEnter();
      raised = true;
      throw std::runtime_error("handler failed");
    });
    Grid->FocusCell(1, 2);
    Grid->ShowInplaceEdit();
    EXPECT_TRUE(Grid->EditorMode());
    Grid->InplaceEditor()->SetText(u"ж");
    EXPECT_THROW(Grid->ValidateCell(u"ж"), std::runtime_error);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(advancingInHandler) << "held off while the handlers run";
    EXPECT_TRUE(Grid->Navigation()->AdvanceOnEnter()) << "on again after the error";
    EXPECT_FALSE(Grid->EditState().Validating());
    EXPECT_TRUE(Grid->EditState().EditStarted()) << "a raising handler accepted nothing";
    EXPECT_EQ(Grid->EditState().EditCol, 1) << "the focused cell was remembered";
    Grid->OnCellValidate = nullptr;
    Grid->OnCellsChanged = nullptr;
    Grid->OnFooterCalc = nullptr;
    Grid->FloatingFooter()->SetVisible(false);
    Grid->HideInplaceEdit();
    Grid->SetCells(1, 2, u"");
    Grid->FocusCell(2, 2);
    Grid->ShowInplaceEdit();
    EXPECT_TRUE(Grid->EditorMode());
    CheckEditState();
    Grid->HideInplaceEdit();
  }
  Grid->Navigation()->SetAdvanceOnEnter(false);
}

// A handler that raises under the real Enter or Down key has not accepted the value: the cell
// keeps its text, the editor stays open over it with what was typed, and the next key asks the
// handler again; once it accepts, the value is stored.
TEST_F(EditTest, ARaisingValidationUnderEnterStoresNothing) {
  std::vector<String> errors;
  Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.Message()); };
  int asked = 0;
  bool raise = true;
  Grid->OnCellValidate = [&](TObject*, int, int, String&, bool&) {
    ++asked;
    if (raise) throw Exception(u"не може");
  };
  for (const uint16_t key : {VK_RETURN, VK_DOWN}) {
    SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Down");
    asked = 0;
    errors.clear();
    raise = true;
    Grid->SetCells(3, 3, u"10");
    Grid->FocusCell(3, 3);
    TypeText(u"abc");
    ASSERT_TRUE(Grid->EditorMode());
    for (int press = 1; press <= 2; ++press) {
      SCOPED_TRACE(press);
      Press(key);
      EXPECT_EQ(asked, press) << "every key asks the handler";
      EXPECT_EQ(errors.size(), static_cast<size_t>(press));
      EXPECT_EQ(UTF8Encode(Grid->Cells(3, 3)), "10") << "a raising handler accepted nothing";
      EXPECT_EQ(Grid->Row(), 3);
      EXPECT_TRUE(Grid->EditorMode());
      EXPECT_TRUE(Grid->EditState().EditStarted()) << "the value still waits for its validation";
      auto* editor = dynamic_cast<TCustomEdit*>(Grid->InplaceEditor());
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(UTF8Encode(editor->Text()), "abc");
    }
    raise = false;
    Press(key);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(UTF8Encode(Grid->Cells(3, 3)), "abc");
    if (Grid->EditorMode()) Press(VK_ESCAPE);
  }
  Application->OnException = nullptr;
}

TEST_F(EditTest, UnchangedTextIsNotValidatedUnlessAsked) {
  int validations = 0;
  Grid->OnCellValidate = [&](TObject*, int, int, String&, bool&) { ++validations; };
  Grid->FocusCell(1, 1);
  Grid->RememberCellValue(1, 1);
  Grid->EditState().BeginEdit();
  EXPECT_TRUE(Grid->ValidateCell(Grid->Cells(1, 1)));
  EXPECT_EQ(validations, 0);
  EXPECT_TRUE(Grid->CellsChanged.empty());
  Grid->EditState().ValidateEveryEdit();
  Grid->EditState().BeginEdit();
  EXPECT_TRUE(Grid->ValidateCell(Grid->Cells(1, 1)));
  EXPECT_EQ(validations, 1);
  EXPECT_TRUE(Grid->CellsChanged.empty()) << "only changed values are reported";
  // A changed value is stored, reported and marks its row (the grid has a fixed column).
  Grid->EditState().BeginEdit();
  EXPECT_TRUE(Grid->ValidateCell(u"друго"));
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), "друго");
  ASSERT_EQ(Grid->CellsChanged.size(), 1u);
  EXPECT_EQ(Grid->CellsChanged[0], (TRect{1, 1, 1, 1}));
  EXPECT_TRUE(Grid->GetRowModified(1));
}

// The modified-row mark is kept by shown row, as hiding and showing rows carry it: an edit below
// a hidden row marks the edited row, not the row its real index would name.
TEST_F(EditTest, AnEditBelowAHiddenRowMarksTheEditedRow) {
  Grid->ShowModified()->SetEnabled(true);
  Grid->HideRows(2, 2);
  Grid->FocusCell(1, 4);
  TypeText(u"ж");
  Press(VK_RETURN);
  EXPECT_TRUE(Grid->GetRowModified(4));
  EXPECT_FALSE(Grid->GetRowModified(5));
  Grid->UnHideRowsAll();
  EXPECT_TRUE(Grid->GetRowModified(5)) << "the mark goes with its row";
  EXPECT_FALSE(Grid->GetRowModified(4));
}

TEST_F(EditTest, TheFooterRowAndCoveredCellsCannotTakeTheFocus) {
  Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  Grid->FloatingFooter()->SetVisible(true);
  Grid->FocusCell(1, 2);
  Grid->SetRow(Grid->RowCount() - 1);
  EXPECT_EQ(Grid->Row(), 2) << "the last row is the footer's";
  Grid->SetRow(Grid->RowCount() - 2);
  EXPECT_EQ(Grid->Row(), Grid->RowCount() - 2);
  Grid->FloatingFooter()->SetVisible(false);

  // Without range selection a covered cell hands the focus to its range's base cell.
  Grid->MergeCells(2, 3, 2, 2);
  Grid->SetOptions(Grid->Options() >> goRangeSelect);
  Grid->FocusCell(3, 1);
  Grid->SetRow(4);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 3);
  // With it the covered cell is a selection corner like any other.
  Grid->SetOptions(Grid->Options() << goRangeSelect);
  Grid->FocusCell(3, 1);
  Grid->SetRow(4);
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Row(), 4);
  Check();
}

TEST_F(EditTest, EditingFollowsWhetherTheFocusedCellMayBeEdited) {
  Grid->OnCanEditCell = [](TObject*, int row, int, bool& canEdit) { canEdit = row != 4; };
  Grid->FocusCell(1, 3);
  Grid->SetRow(4);
  EXPECT_FALSE(Grid->Options().Contains(goEditing));
  Grid->SetRow(5);
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

TEST_F(EditTest, WideValuesAreValidatedAgainstTheWideStartText) {
  Grid->SetCellWideText(1, 1, u"ѕвезда");
  int validations = 0;
  bool accept = false;
  Grid->OnCellValidateWide = [&](TObject*, int col, int row, String& value, bool& valid) {
    ++validations;
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(UTF8Encode(value), "ѕвезди");
    valid = accept;
  };
  Grid->FocusCell(1, 1);
  Grid->RememberCellValue(1, 1);
  // Unchanged: nothing to validate.
  Grid->EditState().BeginEdit();
  EXPECT_TRUE(Grid->ValidateCellWide(u"ѕвезда"));
  EXPECT_EQ(validations, 0);
  // Refused: the cell keeps its wide text.
  Grid->EditState().BeginEdit();
  EXPECT_FALSE(Grid->ValidateCellWide(u"ѕвезди"));
  EXPECT_EQ(UTF8Encode(Grid->GetCellWideText(1, 1)), "ѕвезда");
  Grid->HideInplaceEdit();
  // Accepted: stored as wide text and reported once.
  accept = true;
  Grid->CellsChanged.clear();
  Grid->EditState().BeginEdit();
  EXPECT_TRUE(Grid->ValidateCellWide(u"ѕвезди"));
  EXPECT_EQ(UTF8Encode(Grid->GetCellWideText(1, 1)), "ѕвезди");
  EXPECT_EQ(Grid->CellsChanged.size(), 1u);
  EXPECT_EQ(validations, 2);
  Grid->OnCellValidateWide = nullptr;
  Check();
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

TEST_F(EditTest, PastingGoesThroughTheTypeRuleAndTheGridsEvents) {
  CellType = TEditorType::edPositiveNumeric;
  std::vector<std::string> after;
  Grid->OnClipboardAfterPasteCell = [&](TObject*, int, int, const String& text) {
    after.push_back(UTF8Encode(text));
  };
  Grid->SetCells(1, 1, u"");
  Grid->FocusCell(1, 1);
  Grid->ShowInplaceEdit();
  TInplaceEdit* editor = Grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  editor->SetText(u"");
  // A copied cell brings its line break along; the number is taken without it.
  Clipboard()->SetAsText(u"12\r\n");
  editor->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(UTF8Encode(editor->Text()), "12");
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), "12");
  // A minus is refused: the text stays and is still reported.
  Clipboard()->SetAsText(u"-5");
  editor->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(UTF8Encode(editor->Text()), "12");
  EXPECT_EQ(after, (std::vector<std::string>{"12", "12"}));
  // The application may refuse before anything happens.
  Grid->OnClipboardPaste = [](TObject*, bool& allow) { allow = false; };
  Clipboard()->SetAsText(u"3");
  editor->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(after.size(), 2u);
  Grid->OnClipboardPaste = nullptr;
  Grid->OnClipboardAfterPasteCell = nullptr;
  Check();
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

TEST_F(EditTest, EveryWayOfEndingAnEditReportsItOnce) {
  Grid->OnCellValidate = [this](TObject*, int, int, String&, bool&) {
    Trace.push_back("CellValidate");
  };
  struct TCase {
    const char* Name;
    uint16_t Key;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"Enter", VK_RETURN,
       {"GetEditorType", "CellValidate", "SetEditText", "EditingDone", "EditCellDone"}},
      {"Down", VK_DOWN,
       {"GetEditorType", "CellValidate", "SetEditText", "EditingDone", "EditCellDone"}},
      {"Escape", VK_ESCAPE, {"GetEditorType", "EditingDone", "EditCellDone"}},
  };
  int row = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->FocusCell(2, row);
    Trace.clear();
    TypeText(u"ж");
    Press(c.Key);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(Trace, c.Expected);
    ++row;
  }
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

// With a column hidden before it, the editor takes the look the colour event gives the cell's
// real column.
TEST_F(EditTest, TheEditorTakesItsColourAndFontFromTheRealColumn) {
  Grid->HideColumn(1);
  Grid->OnGetCellColor = [](TObject*, int, int ACol, TGridDrawState, TBrush* brush, TFont* font) {
    brush->SetColor(ACol == 2 ? clLime : clRed);
    font->SetSize(ACol == 2 ? 14 : 8);
  };
  Grid->FocusCell(1, 2);
  Press(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  auto* editor = dynamic_cast<TCustomEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Color(), clLime);
  EXPECT_EQ(editor->Font()->Size(), 14);
  Press(VK_ESCAPE);
  Grid->OnGetCellColor = nullptr;
  Grid->UnHideColumnsAll();
}

// On a banded grid the editor takes the colour its row's band paints the cell with, as the
// special editors do, not the grid's plain colour.
TEST_F(EditTest, TheEditorTakesTheColourOfItsRowsBand) {
  TBands* bands = Grid->Bands();
  bands->SetPrimaryColor(clYellow);
  bands->SetSecondaryColor(clAqua);
  bands->SetPrimaryLength(1);
  bands->SetSecondaryLength(1);
  bands->SetActive(true);
  for (const auto& [row, color] : {std::pair{2, clAqua}, std::pair{3, clYellow}}) {
    SCOPED_TRACE(row);
    Grid->FocusCell(2, row);
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->Color(), color);
    Press(VK_ESCAPE);
  }
  bands->SetActive(false);
}

// What the program adjusts in OnGetEditorProp outlasts the editor taking the focus, which sets
// the grid's own edit limit again: the look and the adjustments are applied once more after the
// editor has been shown.
TEST_F(EditTest, TheProgramsEditorAdjustmentsOutlastTheEditorTakingTheFocus) {
  Grid->OnGetEditorProp = [this](TObject*, int, int, TEditLink*) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(Grid->InplaceEditor())) edit->SetMaxLength(3);
  };
  Grid->SetCells(2, 2, u"");
  Grid->FocusCell(2, 2);
  Press(VK_F2);
  ASSERT_TRUE(Grid->EditorMode());
  TypeText(u"12345");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"123");
  Press(VK_ESCAPE);
  Grid->OnGetEditorProp = nullptr;
}

TEST_F(EditTest, TabValidatesAndMovesOnOnlyWhenTheValueIsAccepted) {
  Grid->SetOptions(Grid->Options() << goTabs);
  bool accept = false;
  Grid->OnCellValidate = [&](TObject*, int, int, String&, bool& valid) { valid = accept; };
  EXPECT_TRUE(Grid->WantsTabKey());
  Grid->SetCells(1, 2, u"старо");
  Grid->FocusCell(1, 2);
  TypeText(u"ново");
  Press(VK_TAB);
  // Refused: the key is used up, the editor stays on the cell with its old text.
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 2)), "старо");
  accept = true;
  TypeText(u"ново");
  Press(VK_TAB);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 2)), "ново");
  Grid->OnCellValidate = nullptr;
  Grid->SetOptions(Grid->Options() >> goTabs);
  EXPECT_FALSE(Grid->WantsTabKey());
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

TEST_F(EditTest, ASurrogatePairGoesInWholeOrNotAtAllUnderTheLimit) {
  Grid->SetMaxEditLength(4);
  Grid->FocusCell(1, 1);
  TypeText(u"аб");
  TypeText(u"\U0001F600");
  TInplaceEdit* editor = Grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(UTF8Encode(editor->Text()), UTF8Encode(u"аб\U0001F600"));
  // Backspace takes the pair away whole. With one unit left a pair would split: it stays out,
  // and once the limit is reached a plain letter stays out too.
  Press(VK_BACK);
  EXPECT_EQ(UTF8Encode(editor->Text()), "аб");
  TypeText(u"в");
  TypeText(u"\U0001F600");
  EXPECT_EQ(UTF8Encode(editor->Text()), "абв");
  TypeText(u"г");
  EXPECT_EQ(UTF8Encode(editor->Text()), "абвг");
  TypeText(u"д");
  EXPECT_EQ(UTF8Encode(editor->Text()), "абвг");
  Press(VK_ESCAPE);
  Grid->SetMaxEditLength(0);
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

// Up and Down, and Shift with Left or Right at the text's edge, leave the cell from inside the
// editor: the value is validated first, and a refused one keeps the editor on its cell.
TEST_F(EditTest, LeavingTheCellByCursorKeysValidatesFirst) {
  bool accept = true;
  Grid->OnCellValidate = [&](TObject*, int, int, String&, bool& valid) {
    Trace.push_back("CellValidate");
    valid = accept;
  };
  Grid->Navigation()->SetCursorWalkEditor(true);
  struct TCase {
    const char* Name;
    uint16_t Key;
    bool Shift;
    bool Accept;
    int ColAfter;
    int RowAfter;
    bool EditorOpen;
    const char16_t* Stored;
  };
  const TCase cases[] = {
      {"down accepted", VK_DOWN, false, true, 2, 3, false, u"ж"},
      {"up refused", VK_UP, false, false, 2, 2, true, u"2:2"},
      {"shift+right at the end accepted", VK_RIGHT, true, true, 2, 2, false, u"ж"},
      {"shift+left at the start refused", VK_LEFT, true, false, 2, 2, true, u"2:2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCells(2, 2, u"2:2");
    Grid->FocusCell(2, 2);
    accept = c.Accept;
    TypeText(u"ж");
    ASSERT_TRUE(Grid->EditorMode());
    if (c.Key == VK_LEFT) Press(VK_HOME);
    Trace.clear();
    Script().Then([&] {
      if (c.Shift) InjectKey(VK_SHIFT, true);
      Key(c.Key);
      if (c.Shift) InjectKey(VK_SHIFT, false);
    });
    RunScript();
    Check();
    ASSERT_FALSE(Trace.empty());
    EXPECT_EQ(Trace.front(), "CellValidate") << "validated before anything else";
    EXPECT_EQ(Grid->Col(), c.ColAfter);
    EXPECT_EQ(Grid->Row(), c.RowAfter);
    EXPECT_EQ(Grid->EditorMode(), c.EditorOpen);
    EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), UTF8Encode(c.Stored));
    if (Grid->EditorMode()) Press(VK_ESCAPE);
  }
  // Down with the caret above the last line moves the caret, not the focus.
  Grid->Multilinecells = true;
  Grid->SetCells(1, 1, u"горе\r\nдоле");
  Grid->FocusCell(1, 1);
  Press(VK_F2);
  Press(VK_HOME);
  Script().Then([] {
    InjectKey(VK_CONTROL, true);
    Key(VK_HOME);
    InjectKey(VK_CONTROL, false);
  });
  RunScript();
  Trace.clear();
  Press(VK_DOWN);
  EXPECT_EQ(Grid->InplaceEditor()->LineFromChar(Grid->InplaceEditor()->SelStart()), 1);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_TRUE(Trace.empty());
  Press(VK_ESCAPE);
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

TEST_F(EditTest, CtrlEnterGrowsTheRowForTheNewLineWhileTyping) {
  std::vector<int> resized;
  Grid->OnEndRowSize = [&](TObject*, int row) { resized.push_back(row); };
  Grid->Multilinecells = true;
  Grid->Navigation()->SetAllowCtrlEnter(true);
  Grid->FocusCell(1, 2);
  const int before = Grid->RowHeights(2);
  // Without SizeWhileTyping.Height the row keeps its height.
  TypeText(u"прв");
  Script().Then([] {
    InjectKey(VK_CONTROL, true);
    Key(VK_RETURN);
    InjectKey(VK_CONTROL, false);
  });
  RunScript();
  EXPECT_EQ(Grid->RowHeights(2), before);
  EXPECT_TRUE(resized.empty());
  Press(VK_ESCAPE);

  Grid->SizeWhileTyping()->SetHeight(true);
  Grid->ColumnSize()->SetSynchWithGrid(true);
  Grid->FocusCell(1, 3);
  TypeText(u"прв");
  Script().Then([] {
    InjectKey(VK_CONTROL, true);
    Key(VK_RETURN);
    InjectKey(VK_CONTROL, false);
  });
  RunScript();
  Check();
  EXPECT_GT(Grid->RowHeights(3), before) << "the releases of the keys keep the new line's room";
  // The growth and the sizing after each released key report the row.
  ASSERT_FALSE(resized.empty());
  for (int row : resized) EXPECT_EQ(row, 3);
  EXPECT_TRUE(Grid->ColumnSize()->SynchWithGrid()) << "put back after the resize";
  EXPECT_TRUE(Grid->EditorMode()) << "the edit goes on in the taller row";
  Grid->OnEndRowSize = nullptr;
  Press(VK_ESCAPE);
}

// A row grown while typing that pushes the last rows out of view brings the scroll bar: the
// editor is shown again over its narrower cell, the typing going on at the end of the text.
TEST_F(EditTest, ARowGrownPastTheGridShowsTheEditorAgainWithTheCaretAtTheEnd) {
  Grid->SetScrollBars(ssBoth);
  Grid->SizeWhileTyping()->SetHeight(true);
  Grid->SetColWidths(1, 60);
  int rowsHeight = 0;
  for (int r = 0; r < Grid->RowCount(); ++r) rowsHeight += Grid->RowHeights(r) + 1;
  Grid->SetHeight(rowsHeight + 2 * Grid->DefaultRowHeight());
  RunScript();
  ASSERT_GE(Grid->VisibleRowCount() + Grid->FixedRows(), Grid->RowCount());
  const int last = Grid->RowCount() - 1;
  Grid->FocusCell(1, last);
  TypeText(u"крај");
  Press(VK_HOME);
  TInplaceEdit* edit = Grid->InplaceEditor();
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->SelStart(), 0);
  // Words typed before the text wrap in the narrow cell until the row pushes the others out.
  for (int word = 0; word < 40 && Grid->VisibleRowCount() + Grid->FixedRows() >= Grid->RowCount();
       ++word) {
    ASSERT_LT(edit->SelStart(), static_cast<int>(edit->Text().size())) << "typing before the text";
    TypeText(u"шшш ");
  }
  Check();
  ASSERT_LT(Grid->VisibleRowCount() + Grid->FixedRows(), Grid->RowCount()) << "the rows still fit";
  ASSERT_TRUE(Grid->EditorMode());
  ASSERT_TRUE(edit->Visible());
  EXPECT_EQ(edit->SelStart(), static_cast<int>(edit->Text().size())) << "the caret at the end";
  EXPECT_NE(edit->Text().find(u"крај"), String::npos);
  const TRect cell = Grid->CellRect(1, Grid->Row());
  EXPECT_LE(edit->Left() + edit->Width(), cell.Right + 1) << "placed over the narrower cell";
  Press(VK_ESCAPE);
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

// However the edit is ended, a refused value keeps the focus and the reopened editor on the
// edited cell: also the second time, once the reopened edit is refused in its turn.
TEST_F(EditTest, ARefusedValueKeepsTheEditorOnItsCellHoweverTheEditEnds) {
  Grid->SetOptions(Grid->Options() << goTabs);
  int validations = 0;
  Grid->OnCellValidate = [&](TObject*, int, int, String&, bool& valid) {
    ++validations;
    valid = false;
  };
  enum class TEnd { Key, Click };
  struct TCase {
    const char* Name;
    TEnd End;
    uint16_t Key;
  };
  const TCase cases[] = {
      {"Enter", TEnd::Key, VK_RETURN},
      {"Tab", TEnd::Key, VK_TAB},
      {"Down", TEnd::Key, VK_DOWN},
      {"click on another cell", TEnd::Click, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCells(2, 2, u"старо");
    Grid->FocusCell(2, 2);
    validations = 0;
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      TypeText(u"ново");
      if (c.End == TEnd::Key) {
        Press(c.Key);
      } else {
        const TPoint target = Grid->ClientToScreen(CenterOf(Grid->CellRect(3, 4)));
        Script().Then([target] { ClickAt(target); });
        RunScript();
        Check();
        CheckEditState();
      }
      EXPECT_EQ(validations, round) << "each refused value is validated once";
      EXPECT_EQ(Grid->Col(), 2);
      EXPECT_EQ(Grid->Row(), 2);
      ASSERT_TRUE(Grid->EditorMode());
      ASSERT_NE(Grid->InplaceEditor(), nullptr);
      EXPECT_TRUE(Grid->InplaceEditor()->Visible());
      EXPECT_TRUE(Grid->EditState().EditStarted());
      // The refused text never reaches the cell; the editor reopens on the start text.
      EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), "старо");
      EXPECT_EQ(UTF8Encode(Grid->InplaceEditor()->Text()), "старо");
    }
    Press(VK_ESCAPE);
  }
  Grid->OnCellValidate = nullptr;
  Grid->SetOptions(Grid->Options() >> goTabs);
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

// Left at the text's start and Right at its end walk into the neighbouring cell when the key is
// released, once the value is accepted.
TEST_F(EditTest, LeftAndRightAtTheTextsEdgesWalkIntoTheNextCell) {
  bool accept = true;
  int validations = 0;
  Grid->OnCellValidate = [&](TObject*, int, int, String&, bool& valid) {
    ++validations;
    valid = accept;
  };
  struct TCase {
    const char* Name;
    uint16_t Key;
    bool Home;        // the caret goes to the start first
    bool Walk;        // CursorWalkEditor
    bool AlwaysEdit;  // CursorWalkAlwaysEdit
    bool Accept;
    int ColAfter;
    bool EditorOpen;
    const char16_t* Stored;  // column 2's text afterwards
  };
  const TCase cases[] = {
      {"Right at the end", VK_RIGHT, false, true, true, true, 3, true, u"ж"},
      {"Left at the start", VK_LEFT, true, true, true, true, 1, true, u"ж"},
      {"Right, editor closed after", VK_RIGHT, false, true, false, true, 3, false, u"ж"},
      {"Right refused", VK_RIGHT, false, true, true, false, 2, true, u"2:2"},
      {"Left refused", VK_LEFT, true, true, true, false, 2, true, u"2:2"},
      {"Left inside the text moves the caret", VK_LEFT, false, true, true, true, 2, true, u"2:2"},
      {"walking off", VK_RIGHT, false, false, true, true, 2, true, u"2:2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Navigation()->SetCursorWalkEditor(c.Walk);
    Grid->Navigation()->SetCursorWalkAlwaysEdit(c.AlwaysEdit);
    Grid->SetCells(2, 2, u"2:2");
    Grid->FocusCell(2, 2);
    accept = c.Accept;
    TypeText(u"ж");
    if (c.Home) Press(VK_HOME);
    validations = 0;
    Press(c.Key);
    EXPECT_EQ(Grid->Col(), c.ColAfter);
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Grid->EditorMode(), c.EditorOpen);
    if (c.ColAfter == 2) {
      // Still in the cell: a refusal reopened it on its start text, or the edit goes on.
      EXPECT_EQ(validations, c.Accept ? 0 : 1);
      Press(VK_ESCAPE);
    } else {
      EXPECT_EQ(validations, 1);
      if (c.EditorOpen) {
        ASSERT_NE(Grid->InplaceEditor(), nullptr);
        EXPECT_EQ(UTF8Encode(Grid->InplaceEditor()->Text()), UTF8Encode(Text(c.ColAfter, 2)));
        Press(VK_ESCAPE);
      }
    }
    EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), UTF8Encode(c.Stored));
  }
  Grid->Navigation()->SetCursorWalkEditor(false);
  Grid->Navigation()->SetCursorWalkAlwaysEdit(true);
}

// A grid that records what its editor tells it after each key release.
class TTextChangeGrid : public TZozIvozedOrer {
 public:
  using TZozIvozedOrer::TZozIvozedOrer;
  struct TNotice {
    std::string Text;
    TPoint Pos;
    int Caret;
  };
  std::vector<TNotice> Notices;
  void DoEditorTextChange(const String& text, TPoint caretPos, int caretIndex) override {
    Notices.push_back({UTF8Encode(text), caretPos, caretIndex});
    TZozIvozedOrer::DoEditorTextChange(text, caretPos, caretIndex);
  }
};

TEST_F(EditTest, EachKeyReleaseTellsTheGridTheTextAndWhereTheCaretStands) {
  auto* grid = new TTextChangeGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(10, 320, 500, 90);
  grid->SetOptions(grid->Options() << goEditing);
  grid->SetFocus();
  grid->FocusCell(1, 1);
  // Real key presses: each has its release.
  Script().Then([] {
    Key('A');
    Key('B');
  });
  RunScript();
  ASSERT_TRUE(grid->EditorMode());
  // The releases after typing report the text with the caret after each letter; the point is
  // that of the letter before the caret, further right for the second.
  std::vector<int> carets;
  std::vector<std::string> texts;
  for (const auto& n : grid->Notices)
    if (n.Caret >= 0) {
      carets.push_back(n.Caret);
      texts.push_back(n.Text);
    }
  ASSERT_EQ(carets, (std::vector<int>{1, 2}));
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "ab"}));
  std::vector<TPoint> points;
  for (const auto& n : grid->Notices)
    if (n.Caret >= 0) points.push_back(n.Pos);
  EXPECT_GE(points[0].X, 0);
  EXPECT_GT(points[1].X, points[0].X);
  // With the caret at the start nothing is reported.
  grid->Notices.clear();
  Script().Then([] { Key(VK_HOME); });
  RunScript();
  for (const auto& n : grid->Notices) EXPECT_LT(n.Caret, 0) << "caret-less notices only";
  Script().Then([] { Key(VK_ESCAPE); });
  RunScript();
  delete grid;
}

// A grid that records what its editor tells it about formula editing.
class TFormulaGrid : public TZozIvozedOrer {
 public:
  using TZozIvozedOrer::TZozIvozedOrer;
  std::vector<bool> Told;
  void FormulaEditing(bool active) override { Told.push_back(active); }
};

TEST_F(EditTest, TheEditorTellsTheGridWhenItHoldsAFormulaAndWhenItLeaves) {
  auto* grid = new TFormulaGrid(Form);
  grid->SetParent(Form);
  grid->SetBounds(10, 320, 500, 90);
  grid->SetOptions(grid->Options() << goEditing);
  grid->SetCells(1, 1, u"=1+2");
  grid->SetCells(2, 1, u"plain");
  grid->SetFocus();
  grid->FocusCell(1, 1);
  Script().Then([] {
    Key(VK_F2);
    Key(VK_END);
  });
  RunScript();
  ASSERT_TRUE(grid->EditorMode());
  ASSERT_FALSE(grid->Told.empty());
  EXPECT_TRUE(grid->Told.back()) << "a text beginning with = is a formula";
  // The same editor over a plain text: no formula, whatever was said before.
  Script().Then([] { Key(VK_ESCAPE); });
  RunScript();
  grid->FocusCell(2, 1);
  Script().Then([] {
    Key(VK_F2);
    Key(VK_END);
  });
  RunScript();
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_FALSE(grid->Told.back());
  // Back to the formula, then the focus goes elsewhere: the grid hears False last.
  Script().Then([] { Key(VK_ESCAPE); });
  RunScript();
  grid->FocusCell(1, 1);
  Script().Then([] {
    Key(VK_F2);
    Key(VK_END);
  });
  RunScript();
  ASSERT_TRUE(grid->Told.back());
  Grid->SetFocus();
  RunScript();
  EXPECT_FALSE(grid->Told.back()) << "leaving the editor ends the formula";
  delete grid;
}

}  // namespace
}  // namespace advgridtest
