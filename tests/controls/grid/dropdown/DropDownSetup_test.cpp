// What every drop-down cell editor gets from the grid: the popup bars of the control look, the
// grid's style preset and colour tones, its bars' button clicks reported as the grid's events;
// the caret put on the clicked character when a click opened the editor; and the memo editor
// keeping the cell up to date while the user types.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/editing/Editors.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Runs the grid's cell editors through real key presses and clicks and checks what the grid handed
// to them. The tests mostly walk the table of drop-down types; the fixture's Open stores the
// wanted type in CellType, and the grid reads it through OnGetEditorType when F2 opens the cell.
// Input is queued with Script and takes effect only in RunScript, so checks come after that call.
// An editor has to be closed before the next row opens another. Whether a test asks for an editor
// before or after it sets a preset or tones matters, since editors are made on first use.
struct TDropDownType {
  const char* Name;
  TEditorType Type;
  // Returns the grid's own editor of this type. Calling it also makes the editor if there is none
  // yet, which the tests about first use rely on.
  std::function<TAdvCustomDropDown*(TZozIvozedOrer*)> Editor;
};

// Built on the first call and shared by all tests, so callers get a const reference.
const std::vector<TDropDownType>& DropDownTypes() {
  static const std::vector<TDropDownType> types = {
      {"track bar", TEditorType::edTrackbarDropDown,
       [](TZozIvozedOrer* g) { return g->GetTrackBarEditor(); }},
      {"memo", TEditorType::edMemoDropDown, [](TZozIvozedOrer* g) { return g->GetMemoEditor(); }},
      {"calculator", TEditorType::edCalculatorDropDown,
       [](TZozIvozedOrer* g) { return g->GetCalculatorEditor(); }},
      {"time picker", TEditorType::edTimePickerDropDown,
       [](TZozIvozedOrer* g) { return g->GetTimePickerEditor(); }},
      {"detail picker", TEditorType::edDetailDropDown,
       [](TZozIvozedOrer* g) { return g->GetDetailPickerEditor(); }},
      {"multi-column list", TEditorType::edGridDropDown,
       [](TZozIvozedOrer* g) { return g->GetGridDropDownEditor(); }},
      {"colour picker", TEditorType::edColorPickerDropDown,
       [](TZozIvozedOrer* g) { return g->GetColorPickerEditor(); }},
      {"image picker", TEditorType::edImagePickerDropDown,
       [](TZozIvozedOrer* g) { return g->GetImagePickerEditor(); }},
      {"grid drop-down", TEditorType::edAdvGridDropDown,
       [](TZozIvozedOrer* g) { return g->GetAdvGridDropDownEditor(); }},
  };
  return types;
}

// Gives std::string, so strings compare as UTF-8 and a failed check prints them as text.
std::string U8(const String& s) { return UTF8Encode(s); }

class DropDownSetupTest : public TAdvGridTest {
 public:
  DropDownSetupTest() {
    Fill(5, 8);
    // Without goEditing the grid would not open an editor on F2.
    Grid->SetOptions(Grid->Options() << goEditing);
    // Reads CellType at the moment the grid asks, so changing the member is all it takes to switch
    // the next editor.
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) { type = CellType; };
    Grid->SetFocus();
  }
  // Runs after the test's local variables are gone. The button handlers refer to such a local and
  // the type handler refers to this object, so none may stay on the grid while the base class
  // tears down.
  ~DropDownSetupTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnDropDownHeaderButtonClick = nullptr;
    Grid->OnDropDownFooterButtonClick = nullptr;
  }
  // Queues one key and runs it at once; by the time this returns the grid has handled it.
  void Press(uint16_t key) {
    Script().Then([key] { Key(key); });
    RunScript();
    Check();
  }
  // Opens the editor of a type on a cell with F2.
  void Open(TEditorType type, int col, int row, const String& text) {
    // The type and the text must be set before the key: the grid asks for the type and loads the
    // text while it opens the editor.
    CellType = type;
    Grid->SetCells(col, row, text);
    Grid->FocusCell(col, row);
    Grid->SetFocus();
    Press(VK_F2);
  }
  void Close() {
    // An edit may already have ended through a key, so only an active one is hidden. The focus
    // then returns to the grid for the next Open.
    if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
    Grid->SetFocus();
    Check();
  }

  // The type given for every cell, whatever its column and row.
  TEditorType CellType = TEditorType::edNormal;
};

// Sets up the look once, then opens each editor and follows it from its copied settings to real
// clicks on the popup's buttons. A second pass under another preset checks which settings the
// preset may override.
TEST_F(DropDownSetupTest,
       EachDropDownEditorShowsTheLooksBarsInTheGridsPresetAndReportsTheirButtons) {
  THeaderAppearance* header = Grid->ControlLook()->DropDownHeader();
  header->Caption = u"Избор";
  header->Height = 27;
  header->Color = clRed;
  header->Buttons()->Add()->SetCaption(u"Прв");
  header->Buttons()->Add()->SetCaption(u"Втор");
  TFooterAppearance* footer = Grid->ControlLook()->DropDownFooter();
  footer->Caption = u"Крај";
  footer->Color = clYellow;
  footer->Buttons()->Add()->SetCaption(u"Сега");
  // Preset 8 changes no colour of a drop-down: the look's colours show as they are.
  Grid->SetComponentStyle(8);
  // Holds entries such as "header 2,3 #1": the bar, the cell's column and row, and the button's
  // index from zero. A sender other than the grid puts a question mark in front.
  std::vector<std::string> events;
  Grid->OnDropDownHeaderButtonClick = [&](TObject* sender, int col, int row, int index) {
    events.push_back(std::string(sender == Grid ? "" : "?") + "header " + std::to_string(col) +
                     "," + std::to_string(row) + " #" + std::to_string(index));
  };
  Grid->OnDropDownFooterButtonClick = [&](TObject* sender, int col, int row, int index) {
    events.push_back(std::string(sender == Grid ? "" : "?") + "footer " + std::to_string(col) +
                     "," + std::to_string(row) + " #" + std::to_string(index));
  };
  for (const TDropDownType& type : DropDownTypes()) {
    SCOPED_TRACE(type.Name);
    // Each type must produce its own pair of entries, so those of the type before are dropped.
    events.clear();
    Open(type.Type, 2, 3, u"5");
    TAdvCustomDropDown* editor = type.Editor(Grid);
    // Proves that the grid edits with the very object that the getter returns, so the checks below
    // look at the editor in use.
    ASSERT_EQ(Grid->EditState().ActiveEditorControl, editor);
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(U8(editor->DropDownHeader()->Caption), U8(u"Избор"));
    EXPECT_EQ(editor->DropDownHeader()->Height, 27);
    EXPECT_EQ(editor->DropDownHeader()->Color, clRed);
    EXPECT_TRUE(editor->DropDownHeader()->Visible());
    EXPECT_EQ(editor->DropDownHeader()->Buttons()->Count(), 2);
    EXPECT_EQ(U8(editor->DropDownFooter()->Caption), U8(u"Крај"));
    EXPECT_EQ(editor->DropDownFooter()->Color, clYellow);
    EXPECT_EQ(editor->DropDownFooter()->Buttons()->Count(), 1);
    EXPECT_EQ(editor->GetComponentStyle(), 8);

    // The bars are taken from the popup's form, so it is opened before they are asked for.
    editor->OpenDropDown();
    ASSERT_TRUE(editor->DroppedDown());
    TAdvHeader* headerBar = editor->DropDownForm()->HeaderBar();
    TAdvFooter* footerBar = editor->DropDownForm()->FooterBar();
    ASSERT_NE(headerBar, nullptr);
    ASSERT_NE(footerBar, nullptr);
    // These counts stop the test before Items(1) and Items(0) could reach past the end of a list.
    ASSERT_EQ(headerBar->ButtonList().Count(), 2);
    ASSERT_EQ(footerBar->ButtonList().Count(), 1);
    TAdvButton* second = headerBar->ButtonList().Items(1);
    Script().Then([second] { Click(second); });
    RunScript();
    TAdvButton* first = footerBar->ButtonList().Items(0);
    Script().Then([first] { Click(first); });
    RunScript();
    // Comparing the whole list shows that each click is reported once, in order, and for the cell
    // being edited.
    EXPECT_EQ(events, (std::vector<std::string>{"header 2,3 #1", "footer 2,3 #0"}));
    // A button click may have closed the popup already, so it is closed only if still open.
    if (editor->DroppedDown()) editor->CloseDropDown(true);
    Close();
  }
  // Every editor has taken the bars by now. Had they shared or added to the look's own collection,
  // the count would no longer be 2.
  EXPECT_EQ(Grid->ControlLook()->DropDownHeader()->Buttons()->Count(), 2)
      << "the look keeps its own bars";

  // Another preset recolours the bars of each editor as it recolours any drop-down, over the
  // look's colours; the rest of the bars stays the look's.
  Grid->SetComponentStyle(13);
  // A free-standing drop-down with the same preset supplies the expected colours, so the test need
  // not repeat the preset's values.
  TAdvMemoDropDown reference(Form);
  reference.SetComponentStyle(13);
  // Guards the comparison below: if preset 13 left the header red, a bar that was never recoloured
  // would pass too.
  ASSERT_NE(reference.DropDownHeader()->Color, clRed);
  for (const TDropDownType& type : DropDownTypes()) {
    SCOPED_TRACE(type.Name);
    Open(type.Type, 1, 2, u"5");
    TAdvCustomDropDown* editor = type.Editor(Grid);
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(editor->GetComponentStyle(), 13);
    EXPECT_EQ(editor->DropDownHeader()->Color, reference.DropDownHeader()->Color);
    EXPECT_EQ(editor->DropDownFooter()->Color, reference.DropDownFooter()->Color);
    // The caption shows that a preset replaces colours only and leaves the look's text in place.
    EXPECT_EQ(U8(editor->DropDownHeader()->Caption), U8(u"Избор"));
    Close();
  }
}

TEST_F(DropDownSetupTest, FirstUseGivesEachDropDownEditorTheGridsPresetAndColourTones) {
  // Preset and tones are both set before any getter is called, so the editors can only get them
  // while they are being made.
  Grid->SetComponentStyle(14);
  TColorTones tones{};
  // The three values differ from each other, and the other states use different colours again, so
  // a value taken from the wrong state or field fails the checks.
  tones.Normal = {static_cast<TColor>(0x102030), static_cast<TColor>(0x405060),
                  static_cast<TColor>(0x708090)};
  tones.Fixed = {static_cast<TColor>(0x111111), clBlack, clWhite};
  tones.Down = {static_cast<TColor>(0x223344), clBlack, clWhite};
  tones.Hot = {static_cast<TColor>(0x556677), clBlack, clWhite};
  tones.Disabled = {clGray, clGray, clSilver};
  Grid->SetColorTones(tones);
  for (const TDropDownType& type : DropDownTypes()) {
    SCOPED_TRACE(type.Name);
    // The first call for this type, which makes the editor. It is never opened, so its settings
    // can't come from the opening of a cell.
    TAdvCustomDropDown* editor = type.Editor(Grid);
    EXPECT_EQ(editor->GetComponentStyle(), 14);
    ASSERT_NE(editor->DropDownButton(), nullptr);
    EXPECT_EQ(editor->DropDownButton()->ButtonColor, tones.Normal.Color);
    EXPECT_EQ(editor->DropDownButton()->ButtonColorHot, tones.Hot.Color);
    EXPECT_EQ(editor->BorderColor(), tones.Normal.BorderColor);
  }
  // A preset applied later reaches the editors made so far at once.
  Grid->SetComponentStyle(15);
  // The getters return the editors made in the first loop, now with the new preset although none
  // was opened in between.
  for (const TDropDownType& type : DropDownTypes()) {
    SCOPED_TRACE(type.Name);
    EXPECT_EQ(type.Editor(Grid)->GetComponentStyle(), 15);
  }
}

// Tones set after the editors were made reach them too, and the cell editors' own buttons.
TEST_F(DropDownSetupTest, ColourTonesReachTheEditorsMadeSoFarAndTheEditorButtons) {
  // Called only to make the editors; the results are not needed yet.
  for (const TDropDownType& type : DropDownTypes()) type.Editor(Grid);
  TColorTones tones{};
  tones.Normal = {static_cast<TColor>(0x102030), static_cast<TColor>(0x405060),
                  static_cast<TColor>(0x708090)};
  tones.Fixed = {static_cast<TColor>(0x111111), clBlack, clWhite};
  tones.Down = {static_cast<TColor>(0x223344), clBlack, clWhite};
  tones.Hot = {static_cast<TColor>(0x556677), clBlack, clWhite};
  tones.Disabled = {clGray, clGray, clSilver};
  Grid->SetColorTones(tones);
  for (const TDropDownType& type : DropDownTypes()) {
    SCOPED_TRACE(type.Name);
    TAdvCustomDropDown* editor = type.Editor(Grid);
    ASSERT_NE(editor->DropDownButton(), nullptr);
    EXPECT_EQ(editor->DropDownButton()->ButtonColor, tones.Normal.Color);
    EXPECT_EQ(editor->DropDownButton()->ButtonColorDown, tones.Down.Color);
  }
  // The plain edit button and the combo are not in the table, so they are checked one by one.
  TEditButtonWindow* button = Grid->GridEditBtn()->Button();
  EXPECT_EQ(button->ButtonColor, tones.Normal.Color);
  EXPECT_EQ(button->ButtonColorHot, tones.Hot.Color);
  EXPECT_EQ(button->ButtonColorDown, tones.Down.Color);
  EXPECT_EQ(button->ButtonBorderColor, tones.Normal.BorderColor);
  EXPECT_EQ(Grid->GridCombo()->ButtonColorHot, tones.Hot.Color);
  // The combo's border follows the grid's background and not a tone, unlike the border of the edit
  // button above.
  EXPECT_EQ(Grid->GridCombo()->BorderColor(), Grid->Color());
}

// The spin and date-picker editors are made on first use: made after the tones, they take them
// as those made before do.
TEST_F(DropDownSetupTest, ColourTonesReachTheSpinAndDatePickerMadeAfterThem) {
  TColorTones tones{};
  tones.Normal = {static_cast<TColor>(0x102030), static_cast<TColor>(0x405060),
                  static_cast<TColor>(0x708090)};
  tones.Fixed = {static_cast<TColor>(0x111111), clBlack, clWhite};
  tones.Down = {static_cast<TColor>(0x223344), clBlack, clWhite};
  tones.Hot = {static_cast<TColor>(0x556677), clBlack, clWhite};
  tones.Disabled = {clGray, clGray, clSilver};
  Grid->SetColorTones(tones);
  // The getter makes the spin editor now, after SetColorTones has run, so the grid must have kept
  // the tones to hand them on.
  TEditButtonWindow* spin = Grid->GetSpinEditor()->Button();
  EXPECT_EQ(spin->ButtonColor, tones.Normal.Color);
  EXPECT_EQ(spin->ButtonColorHot, tones.Hot.Color);
  EXPECT_EQ(spin->ButtonColorDown, tones.Down.Color);
  EXPECT_EQ(spin->ButtonBorderColor, tones.Normal.BorderColor);
  TGridDatePicker* picker = Grid->GetDatePickerEditor();
  EXPECT_EQ(picker->ButtonColor, tones.Normal.Color);
  EXPECT_EQ(picker->ButtonColorDown, tones.Down.Color);
  // The picker's border takes the fill colour of the normal state, 0x102030 or one of its two
  // companions, whereas the spin button's border takes BorderColor.
  EXPECT_EQ(picker->BorderColor(), tones.Normal.Color);
  EXPECT_TRUE(picker->TonesStyle());
}

// Preset 14 is given first, so the 6 found afterwards can only come from the change of look.
TEST_F(DropDownSetupTest, APlainLookGivesTheEditorsMadeSoFarThePlainPreset) {
  Grid->SetComponentStyle(14);
  for (const TDropDownType& type : DropDownTypes()) type.Editor(Grid);
  Grid->SetLook(TGridLook::glSoft);
  for (const TDropDownType& type : DropDownTypes()) {
    SCOPED_TRACE(type.Name);
    EXPECT_EQ(type.Editor(Grid)->GetComponentStyle(), 6);
  }
}

TEST_F(DropDownSetupTest, WithoutColourTonesTheFirstUseKeepsTheDropDownsOwnColours) {
  // An untouched memo drop-down shows the default colours. The grid's editor must match it, which
  // would fail if unset tones were copied over as zeros.
  TAdvMemoDropDown reference(Form);
  TGridMemoDropDown* memo = Grid->GetMemoEditor();
  EXPECT_EQ(memo->BorderColor(), reference.BorderColor());
  EXPECT_EQ(memo->DropDownButton()->ButtonColor, reference.DropDownButton()->ButtonColor);
}

// A click on the focused cell opens its editor (DirectEdit); the third character of the text
// lies under the click.
struct TCaretRow {
  const char* Name;
  TEditorType Type;
  // The value for the grid's CaretPositioning setting while this row runs.
  bool CaretPositioning;
  bool AtClick;  // the caret goes to the clicked character
};

// Adds the lookup of the edit window that owns the caret, which differs by editor, and a way to
// fill the cell that suits the wide combo.
class CaretAtClickTest : public DropDownSetupTest {
 public:
  // The edit window whose caret the row is about.
  TCustomEdit* EditWindow() {
    TWinControl* control = Grid->EditState().ActiveEditorControl;
    // A combo's caret lives in its inner edit, so combos are tried before the plain cast. With no
    // editor control set, the grid is using its default in-place edit.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(control)) return combo->EditControl();
    if (control) return dynamic_cast<TCustomEdit*>(control);
    return Grid->InplaceEditor();
  }
  void SetText(TEditorType type, const String& text) {
    // The wide combo gets its text through the wide setter, the other editors through the ordinary
    // one.
    if (type == TEditorType::edUniComboEdit)
      Grid->SetCellWideText(2, 3, text);
    else
      Grid->SetCells(2, 3, text);
  }
};

// Each row opens the editor twice: by key to measure where the characters lie, then by a click on
// the measured point.
TEST_F(CaretAtClickTest, AClickThatOpensAnEditorPutsItsCaretOnTheClickedCharacter) {
  const String text = u"12345";
  // Keeps 12345 inside the track bar's range, so its edit can show the same five characters as the
  // others.
  Grid->GetTrackBarEditor()->SetMax(100000);
  Grid->MouseActions()->SetDirectEdit(true);
  const std::vector<TCaretRow> rows = {
      {"default edit", TEditorType::edNormal, true, true},
      {"default edit, positioning off", TEditorType::edNormal, false, false},
      {"track bar", TEditorType::edTrackbarDropDown, true, true},
      {"track bar, positioning off", TEditorType::edTrackbarDropDown, false, false},
      {"memo", TEditorType::edMemoDropDown, true, true},
      {"memo, positioning off", TEditorType::edMemoDropDown, false, false},
      {"calculator", TEditorType::edCalculatorDropDown, true, true},
      {"calculator, positioning off", TEditorType::edCalculatorDropDown, false, false},
      {"combo", TEditorType::edComboEdit, true, true},
      {"wide combo", TEditorType::edUniComboEdit, true, true},
      {"wide combo, positioning off", TEditorType::edUniComboEdit, false, false},
      // The others keep what their base does with the focus.
      {"detail picker", TEditorType::edDetailDropDown, true, false},
  };
  for (const TCaretRow& row : rows) {
    SCOPED_TRACE(row.Name);
    Grid->MouseActions()->SetCaretPositioning(row.CaretPositioning);
    // Clears a request left over from an earlier row, so that the checks at the end of this row
    // speak of its own click only.
    Grid->EditOpenedByMouse = false;
    CellType = row.Type;
    SetText(row.Type, text);
    // Only a click on the cell that already has the focus opens the editor directly.
    Grid->FocusCell(2, 3);
    Grid->SetFocus();
    // A first opening finds where the third character shows.
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditState().EditActive());
    TCustomEdit* edit = EditWindow();
    ASSERT_NE(edit, nullptr);
    // Character indexes count from zero, so 2 is the third character and 3 the fourth. The message
    // packs both coordinates of the character's corner into its result.
    const TPoint third = LParamToPoint(edit->Perform(EM_POSFROMCHAR, 2, 0));
    const TPoint fourth = LParamToPoint(edit->Perform(EM_POSFROMCHAR, 3, 0));
    ASSERT_LT(third.X, fourth.X);
    // Aims just left of the middle of the third character, where the nearest caret position is the
    // one before it. With edges at 20 and 28 the click goes to 23, and the caret should land at
    // index 2. The point is kept in screen coordinates because the edit is closed before the
    // click.
    const TPoint screen = edit->ClientToScreen(TPoint{(third.X + fourth.X) / 2 - 1, third.Y + 3});
    Close();
    // Past the double-click time: the click before this one fell at the same place.
    Script().AdvanceBy(1000);
    Script().Then([screen] { ClickAt(screen); });
    RunScript();
    Check();
    ASSERT_TRUE(Grid->EditState().EditActive()) << "the click opens the editor";
    // Looked up again, since the click opened the editor anew.
    const int start = EditWindow()->SelStart(), length = EditWindow()->SelLength();
    if (row.AtClick) {
      EXPECT_EQ(start, 2);
      EXPECT_EQ(length, 0);
      EXPECT_FALSE(Grid->EditOpenedByMouse) << "the request is used up";
    } else {
      // Where else the caret goes is left open; a full selection passes, as does a caret at the
      // end.
      EXPECT_FALSE(start == 2 && length == 0) << "the caret is not put at the click";
    }
    if (!row.CaretPositioning) {
      EXPECT_FALSE(Grid->EditOpenedByMouse);
    }
    Close();
  }
}

// Compares the selection right after a click opens a masked edit, with each setting given afresh
// per row.
TEST_F(CaretAtClickTest, AMaskedEditStartsOnItsFirstCharacterUnderImproveMaskSel) {
  Grid->MouseActions()->SetDirectEdit(true);
  // The mask spans ten positions, two digits, a slash, two digits, a slash and four digits, so
  // 12/05/2024 fills it and the end of the text is position 10.
  Grid->OnGetEditMask = [](TObject*, int, int, String& mask) { mask = u"00/00/0000;1;_"; };
  struct TRow {
    const char* Name;
    bool Improve;    // Navigation.ImproveMaskSel
    bool SelectAll;  // Navigation.EditSelectAll
    // The expected selection: 0 and 1 mean that the first character is selected, 10 and 0 a bare
    // caret behind the last one.
    int Start, Length;
  };
  const TRow rows[] = {
      {"first character selected", true, false, 0, 1},
      {"select all does not change it", true, true, 0, 1},
      {"without the setting the caret goes to the end", false, false, 10, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    Grid->Navigation()->SetImproveMaskSel(row.Improve);
    Grid->Navigation()->SetEditSelectAll(row.SelectAll);
    // A click on the focused cell opens the edit (F2 and typing select the text afterwards).
    CellType = TEditorType::edNormal;
    Grid->SetCells(2, 3, u"12/05/2024");
    Grid->FocusCell(2, 3);
    Grid->SetFocus();
    // The middle of the cell is far from the start, so a selection at 0 can't be a result of where
    // the click fell.
    const TPoint screen = Grid->ClientToScreen(CenterOf(Grid->CellRect(2, 3)));
    // Lets the double-click time pass, as the rows click the same spot one after another.
    Script().AdvanceBy(1000);
    Script().Then([screen] { ClickAt(screen); });
    RunScript();
    Check();
    TCustomEdit* edit = Grid->InplaceEditor();
    ASSERT_TRUE(edit && edit->Visible());
    EXPECT_EQ(edit->SelStart(), row.Start);
    EXPECT_EQ(edit->SelLength(), row.Length);
    Close();
  }
  Grid->OnGetEditMask = nullptr;
}

// Follows the cell's text through typing, Enter and Escape, to show that the early updates can
// still be taken back.
TEST_F(DropDownSetupTest, TypingIntoTheMemoEditorUpdatesTheCellBeforeTheEditEnds) {
  Open(TEditorType::edMemoDropDown, 1, 2, u"");
  TGridMemoDropDown* memo = Grid->GetMemoEditor();
  ASSERT_TRUE(memo->Visible());
  EXPECT_EQ(U8(Grid->Cells(1, 2)), "") << "opening changes nothing";
  std::vector<std::string> changes;
  // Collects the reported values; only their presence is checked, as the number of reports per
  // typed word is not fixed.
  Grid->OnEditChange = [&](TObject*, int, int, const String& value) {
    changes.push_back(U8(value));
  };
  Script().Then([] { Type(u"Охрид"); });
  RunScript();
  ASSERT_TRUE(memo->Visible());
  // The line break comes from the memo, whose text ends every line with one.
  EXPECT_EQ(U8(Grid->Cells(1, 2)), U8(u"Охрид\r\n"));
  EXPECT_FALSE(changes.empty());
  // Removed before Enter, because the handler writes to a local list.
  Grid->OnEditChange = nullptr;
  Press(VK_RETURN);
  EXPECT_FALSE(memo->Visible());
  EXPECT_EQ(U8(Grid->Cells(1, 2)), U8(u"Охрид\r\n"));

  // Escape drops what was typed although the cell followed it: the cell holds what it held.
  Open(TEditorType::edMemoDropDown, 1, 3, u"Дојран");
  ASSERT_TRUE(memo->Visible());
  Script().Then([] { Type(u"ХХ"); });
  RunScript();
  EXPECT_EQ(U8(Grid->Cells(1, 3)), U8(u"ХХДојран\r\n")) << "the caret starts at the start";
  Press(VK_ESCAPE);
  EXPECT_FALSE(memo->Visible());
  // The old text comes back without the memo's line break, so it is the value from before the edit
  // and not one read from the editor.
  EXPECT_EQ(U8(Grid->Cells(1, 3)), U8(u"Дојран"));
}

// Alt+Up or Alt+Down in the memo editor's open popup closes it once, keeping what was typed:
// passed on, the key would open the popup again over the lines of before.
TEST_F(DropDownSetupTest, AltArrowsInTheMemoEditorsPopupKeepTheTypedLines) {
  // Both arrows are tried, each with a freshly opened editor and the original text.
  for (uint16_t arrow : {uint16_t(VK_DOWN), uint16_t(VK_UP)}) {
    SCOPED_TRACE(arrow == VK_DOWN ? "Alt+Down" : "Alt+Up");
    Open(TEditorType::edMemoDropDown, 1, 2, u"Струга");
    TGridMemoDropDown* memo = Grid->GetMemoEditor();
    // Holds Alt down around the arrow key and lets it go again, so the keys typed next are not
    // taken as Alt combinations.
    auto altArrow = [](uint16_t key) {
      InjectKey(VK_MENU, true);
      Key(key);
      InjectKey(VK_MENU, false);
    };
    Script().Then([altArrow] { altArrow(VK_DOWN); });
    RunScript();
    ASSERT_TRUE(memo->DroppedDown()) << "Alt+Down opens the popup from the editor";
    // The typing goes to the open popup, and the arrow follows in the same step, before anything
    // else could close it.
    Script().Then([altArrow, arrow] {
      Type(u"Нов ");
      altArrow(arrow);
    });
    RunScript();
    EXPECT_FALSE(memo->DroppedDown()) << "the key does not open the popup again";
    // Stops the test before Strings(0) is read from an empty list. One line also means that the
    // arrow key added none.
    ASSERT_EQ(memo->MemoText()->Count(), 1);
    // The caret starts before the old text, so "Нов " ends up in front of "Струга".
    EXPECT_EQ(U8(memo->MemoText()->Strings(0)), U8(u"Нов Струга"));
    Press(VK_RETURN);
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(U8(Grid->Cells(1, 2)), U8(u"Нов Струга\r\n"));
  }
}

// Once an edit has been taken back, a second take-down of the same edit neither stores the
// editor's text over what the cell holds now nor reports a store.
TEST_F(DropDownSetupTest, ASecondTakeDownOfTheSameEditStoresNothing) {
  // The counter is shared with the handler, so it stays valid for as long as the handler is on the
  // grid.
  auto stores = std::make_shared<int>(0);
  Grid->OnSetEditText = [stores](TObject*, int, int, const String&) { ++*stores; };
  for (const TDropDownType& type : DropDownTypes()) {
    SCOPED_TRACE(type.Name);
    Open(type.Type, 1, 2, u"12");
    ASSERT_TRUE(type.Editor(Grid)->Visible());
    Close();
    ASSERT_FALSE(type.Editor(Grid)->Visible());
    // A new text that differs from the editor's 12, so a second store would be visible. The
    // counter is reset after this, since the regular close may have reported a store.
    Grid->SetCells(1, 2, u"друго");
    *stores = 0;
    // The second take-down, for a cell whose editor is already hidden.
    Grid->HideCellEditor(1, 2);
    EXPECT_EQ(U8(Grid->Cells(1, 2)), "друго");
    EXPECT_EQ(*stores, 0);
  }
  Grid->OnSetEditText = nullptr;
}

}  // namespace
}  // namespace advgridtest
