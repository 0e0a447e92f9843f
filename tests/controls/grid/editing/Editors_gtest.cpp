// Every special cell editor on a real X server, opened in turn over a cell holding Cyrillic
// (the drop-downs and the calendar open too), each photographed as
// grid-cell-editor-<type>.png.
#include <functional>
#include <string>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Forms.h"
// The X headers' Time type and the date functions' Time() share a name: the X one goes by
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// The fixture builds a form with a grid of 3 columns and 8 rows and answers the grid's question
// about the editor type from CellType, so a test picks an editor by setting that field before it
// opens the cell. Both tests call MakeGrid first, fill and focus cell (1, 1), open the editor with
// ShowInplaceEdit and wait until it is visible. ShootFormControl then takes the picture and
// returns a count that is compared with a minimum. At the end each test gives the focus back to
// the grid, hides an edit that is still active and clears the handler.
class GridEditorsGui : public TX11GuiTest {
 public:
  void MakeGrid() {
    Application->CreateForm(Form);
    Form->SetCaption(u"Уредувачи на ќелии");
    Form->SetBounds(40, 40, 460, 330);
    Form->SetColor(clWhite);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 430, 300);
    Grid->Font()->SetName(u"DejaVu Sans");
    Grid->Font()->SetSize(9);
    Grid->FixedFont()->SetName(u"DejaVu Sans");
    Grid->SetColCount(3);
    Grid->SetRowCount(8);
    // The columns take 20 + 200 + 190 = 410 of the grid's 430 pixels, so all three fit without the
    // scroll bars turned off above.
    Grid->SetColWidths(0, 20);
    Grid->SetColWidths(1, 200);
    Grid->SetColWidths(2, 190);
    Grid->SetGridCell(1, 0, u"Вредност");
    Grid->SetGridCell(2, 0, u"Опис");
    for (int r = 1; r < 8; ++r) Grid->SetGridCell(2, r, u"Охрид, Битола");
    Grid->SetOptions(Grid->Options() << goEditing);
    // The field is read at every call, so a test changes the editor type between edits by
    // assigning CellType, without setting the handler again.
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) { type = CellType; };
    Form->Show();
    // X maps a window asynchronously, so Show returning does not mean the window can take the
    // focus or be photographed yet.
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  }
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
  TEditorType CellType = TEditorType::edNormal;
};

TEST_F(GridEditorsGui, EveryEditorTypeOpensOverACyrillicCell) {
  MakeGrid();
  // The lists are filled before any editor opens; the values of the combo cases below, and the
  // unit in 12км, come from these entries.
  Grid->GridCombo()->Items()->Add(u"Охрид");
  Grid->GridCombo()->Items()->Add(u"Струга");
  Grid->GridUniCombo()->Items()->Add(u"Ѓевгелија");
  Grid->GridUniCombo()->Items()->Add(u"Штип");
  Grid->GridUnitEditBtn()->Units()->Add(u"км");
  struct TCase {
    const char* Name;
    TEditorType Type;
    const char16_t* Value;
    std::function<void(TWinControl*)> Open;  // opens the editor's list or calendar
    // The count must be greater than this, so 20 dark pixels still fail and 21 pass.
    int MinDark = 20;  // the value's pixels in the editor
  };
  // The cast is unchecked, so this opener fits only editors derived from TAdvCustomDropDown; the
  // combos and the date picker have openers of their own.
  auto dropDown = [](TWinControl* c) { static_cast<TAdvCustomDropDown*>(c)->OpenDropDown(); };
  // The cases keep pointers into this string through c_str(), so it has to outlive the table and
  // stay unchanged.
  const String date = DateToStr(EncodeDate(2024, 3, 5));
  const TCase cases[] = {
      {"edComboEdit", TEditorType::edComboEdit, u"Охрид",
       [](TWinControl* c) { static_cast<TGridCombo*>(c)->SetDroppedDown(true); }},
      {"edComboList", TEditorType::edComboList, u"Струга", nullptr},
      {"edSpinEdit", TEditorType::edSpinEdit, u"42", nullptr},
      {"edFloatSpinEdit", TEditorType::edFloatSpinEdit, u"3.5", nullptr},
      {"edEditBtn", TEditorType::edEditBtn, u"Прилеп", nullptr},
      {"edUnitEditBtn", TEditorType::edUnitEditBtn, u"12км", nullptr},
      {"edCheckBox", TEditorType::edCheckBox, u"Потврдено", nullptr},
      {"edButton", TEditorType::edButton, u"Избери…", nullptr},
      {"edDateEdit", TEditorType::edDateEdit, date.c_str(),
       [](TWinControl* c) { static_cast<TGridDatePicker*>(c)->SetDroppedDown(true); }},
      {"edTimeEdit", TEditorType::edTimeEdit, u"13:45:00", nullptr},
      {"edDateTimeEdit", TEditorType::edDateTimeEdit, date.c_str(), nullptr},
      {"edUniEdit", TEditorType::edUniEdit, u"Ѕвезда", nullptr},
      {"edUniEditBtn", TEditorType::edUniEditBtn, u"Љубов", nullptr},
      {"edUniMemo", TEditorType::edUniMemo, u"Њива", nullptr},
      {"edUniComboEdit", TEditorType::edUniComboEdit, u"Штип",
       [](TWinControl* c) { static_cast<TGridUniCombo*>(c)->SetDroppedDown(true); }},
      {"edTrackbarDropDown", TEditorType::edTrackbarDropDown, u"6", dropDown},
      {"edMemoDropDown", TEditorType::edMemoDropDown, u"Белешка", dropDown},
      {"edCalculatorDropDown", TEditorType::edCalculatorDropDown, u"12", dropDown},
      {"edTimePickerDropDown", TEditorType::edTimePickerDropDown, u"", dropDown},
      {"edDetailDropDown", TEditorType::edDetailDropDown, u"Детал", dropDown},
      {"edGridDropDown", TEditorType::edGridDropDown, u"Ред", dropDown},
      // The colour picker's closed edit shows the chosen colour's swatch only.
      {"edColorPickerDropDown", TEditorType::edColorPickerDropDown, u"", dropDown, 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // This has to come before ShowInplaceEdit, during which the grid asks for the type.
    CellType = c.Type;
    Grid->SetCells(1, 1, c.Value);
    Grid->SetFocus();
    Grid->FocusCell(1, 1);
    Grid->ShowInplaceEdit();
    // The check box is not reported as the active control, and the date-time editor is taken from
    // its own getter, so these two replace the pointer read here.
    TWinControl* editor = Grid->EditState().ActiveEditorControl;
    if (c.Type == TEditorType::edCheckBox) editor = Grid->GridCheckBox();
    if (c.Type == TEditorType::edDateTimeEdit) editor = Grid->GetDateTimePickerEditor();
    // A failed assertion here ends the whole test, while a low pixel count further down is
    // recorded and the loop goes on to the next type.
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return editor->Visible(); }));
    PumpBriefly();
    // An empty Open leaves the editor closed; the pumping on both sides lets the editor draw first
    // and its list or calendar afterwards.
    if (c.Open) c.Open(editor);
    PumpBriefly();
    // Text or a drawn value shows in every editor.
    EXPECT_GT(
        ShootFormControl(*this, std::string("grid-cell-editor-") + c.Name + ".png", Form, editor),
        c.MinDark);
    Grid->SetFocus();
    PumpBriefly();
    // Every case reuses cell (1, 1), so an edit that outlived the change of focus must be ended
    // before the next type is set.
    if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
    PumpBriefly();
  }
  Grid->OnGetEditorType = nullptr;
}

TEST_F(GridEditorsGui, ADropDownEditorShowsTheControlLooksHeaderAndFooterBars) {
  MakeGrid();
  // The form grows from 330 to 440 pixels in height, which leaves room below the first row for the
  // 160 pixel drop-down opened later.
  Form->SetBounds(40, 40, 460, 440);
  // The bars are described on the grid's own look, not on the memo editor, and before the
  // drop-down opens; the checks below show that the editor's form picked them up.
  THeaderAppearance* header = Grid->ControlLook()->DropDownHeader();
  header->Caption = u"Белешка за градот";
  header->Font()->SetName(u"DejaVu Sans");
  header->Buttons()->Add()->SetCaption(u"Исчисти");
  TFooterAppearance* footer = Grid->ControlLook()->DropDownFooter();
  footer->Caption = u"Охрид";
  footer->Font()->SetName(u"DejaVu Sans");
  footer->Buttons()->Add()->SetCaption(u"Во ред");
  CellType = TEditorType::edMemoDropDown;
  Grid->SetCells(1, 1, u"Езеро");
  Grid->SetFocus();
  Grid->FocusCell(1, 1);
  Grid->ShowInplaceEdit();
  TGridMemoDropDown* memo = Grid->GetMemoEditor();
  ASSERT_TRUE(PumpUntil([&] { return memo->Visible(); }));
  memo->SetDropDownHeight(160);
  memo->OpenDropDown();
  ASSERT_TRUE(PumpUntil([&] { return memo->DroppedDown(); }));
  PumpBriefly();
  // The bars are fetched once the drop-down reports itself open, and checked for null before their
  // visibility is asked.
  TAdvHeader* headerBar = memo->DropDownForm()->HeaderBar();
  TAdvFooter* footerBar = memo->DropDownForm()->FooterBar();
  ASSERT_NE(headerBar, nullptr);
  ASSERT_NE(footerBar, nullptr);
  ASSERT_TRUE(headerBar->Visible());
  ASSERT_TRUE(footerBar->Visible());
  // The bars' captions and buttons show in the picture, inside the form's area.
  EXPECT_GT(ShootFormControl(*this, "grid-dropdown-editor-bars.png", Form, headerBar), 30);
  EXPECT_GT(ShootFormControl(*this, "grid-dropdown-editor-bars.png", Form, footerBar), 30);
  memo->CloseDropDown(true);
  PumpBriefly();
  Grid->SetFocus();
  PumpBriefly();
  if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
  Grid->OnGetEditorType = nullptr;
}

}  // namespace
