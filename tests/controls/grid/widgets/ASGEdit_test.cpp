// The edits with a button: the click and F4 with their senders, the editor switched off, the
// unit split and menu, where the text and the unit go, and the coloured face.
#include "controls/grid/widgets/ASGEdit.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/widgets/GridEditorTestSupport.h"

namespace {

using namespace grideditor_test;

// These tests drive an edit with a button and a unit edit by simulated mouse and keyboard input,
// then check text, unit, senders and recorded drawing calls. The fixture builds both controls on
// one form, one above the other, and lists the units m, cm and km in that order, which the menu
// test relies on. Clicks on the plain edit land in a shared list of senders. Tests of input move
// the focus first, and those that measure or paint show the form first. The unit table reuses the
// fixture but replaces its list of units.
class EditBtnTest : public TEditorTest {
 public:
  EditBtnTest() {
    Edit = Add<TAsgEditBtn>(Bounds(20, 20, 150, 25));
    Units = Add<TAsgUnitEditBtn>(Bounds(20, 80, 150, 25));
    Units->Units()->Add(u"m");
    Units->Units()->Add(u"cm");
    Units->Units()->Add(u"km");
    // Keeping the sender, not just a count, lets a test tell a press of the button from an F4 in
    // the edit.
    Edit->OnClickBtn = [this](TObject* sender) { Clicks.push_back(sender); };
  }
  TAsgEditBtn* Edit;
  TAsgUnitEditBtn* Units;
  std::vector<TObject*> Clicks;
};

TEST_F(EditBtnTest, ANewEditShowsZeroAndItsButtonAtTheRightEdge) {
  EXPECT_EQ(Edit->Text(), u"0");
  Form->Show();
  TRect button = Edit->Button()->BoundsRect();
  EXPECT_EQ(button.Width(), 18);
  EXPECT_GT(button.Left, Edit->Width() / 2);
  EXPECT_LE(button.Right, Edit->Width());
  // The face is placed in its parent's coordinates, so equality with the client rectangle means it
  // starts at 0, 0 and leaves no strip uncovered.
  EXPECT_EQ(Edit->Button()->SpeedButton()->BoundsRect(), Edit->Button()->ClientRect());
  Edit->SetButtonWidth(30);
  EXPECT_EQ(Edit->Button()->Width(), 30);
  EXPECT_EQ(Edit->Button()->SpeedButton()->Width(), 30) << "the face covers the button";
}

// A bevel round the edit narrows its client area: the button moves in with it, keeps its width
// and still takes a click.
TEST_F(EditBtnTest, ABevelKeepsTheButtonWholeInsideTheClientArea) {
  Focus(Edit);
  const TRect plain = Edit->Button()->BoundsRect();
  Edit->SetBevelKind(bkTile);  // a lowered outer and a raised inner edge: 2 pixels a side
  EXPECT_EQ(Edit->ClientWidth(), Edit->Width() - 4);
  const TRect bevelled = Edit->Button()->BoundsRect();
  EXPECT_EQ(bevelled.Width(), plain.Width());
  // Both sides count: the position is measured inside a client area that is 4 pixels narrower, so
  // the right edge falls by 2 + 2.
  EXPECT_EQ(bevelled.Right, plain.Right - 4);
  EXPECT_LE(bevelled.Bottom, Edit->ClientHeight());
  ClickOn(CenterOf(Edit->Button()));
  EXPECT_EQ(Clicks, (std::vector<TObject*>{Edit->Button()}));
}

TEST_F(EditBtnTest, AClickPassesTheButtonAndF4TheEditUnlessCtrlOrAltIsDown) {
  Focus(Edit);
  ClickOn(CenterOf(Edit->Button()));
  // Of the four F4 presses only this plain one may add an entry. The two Alt keys are tried
  // separately because they have different key codes.
  PressKey(VK_F4);
  PressWith(VK_CONTROL, VK_F4);
  PressWith(VK_LMENU, VK_F4);
  PressWith(VK_RMENU, VK_F4);
  EXPECT_EQ(Clicks, (std::vector<TObject*>{Edit->Button(), Edit}));
  EXPECT_TRUE(Edit->Focused());
}

TEST_F(EditBtnTest, ASecondPressOnTheButtonOfAnUnfocusedEditFocusesIt) {
  Focus(Units);
  ClickOn(CenterOf(Edit->Button()));
  EXPECT_TRUE(Edit->Focused()) << "the button hands the focus to its edit";
  // The press that moves the focus must still count as a click, and only once.
  EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(EditBtnTest, WithoutTheEditorOnlyTheButtonAndF4Work) {
  Edit->EditorEnabled = false;
  Focus(Edit);
  // The caret goes behind the "0", so any character let through would lengthen the text.
  Edit->SetSelStart(1);
  TypeKeys(u"12ab");
  EXPECT_EQ(Edit->Text(), u"0");
  // The clipboard text differs from the edit's "0", so a paste would show in the edit and a cut
  // would show in the clipboard.
  Clipboard()->SetAsText(u"77");
  Edit->PasteFromClipboard();
  Edit->SelectAll();
  Edit->CutToClipboard();
  EXPECT_EQ(Edit->Text(), u"0");
  EXPECT_EQ(Clipboard()->AsText(), u"77");
  PressKey(VK_F4);
  ClickOn(CenterOf(Edit->Button()));
  EXPECT_EQ(Clicks.size(), 2u);

  Edit->EditorEnabled = true;
  // The editor is on again and the clipboard still holds "77", so only the read-only state can
  // keep the text at "0".
  Edit->SetReadOnly(true);
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), u"0") << "a read-only edit takes no paste either";
}

// --- Units ---------------------------------------------------------------------------------------

struct TUnitCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* Name;
  std::vector<const char16_t*> Units;
  const char16_t* Given;
  const char16_t* Text;  // what the edit shows after, starting from "x" with the unit "u"
  const char16_t* Unit;
};

// Joins the fixture's form and unit edit with a table row as parameter; each row runs on a freshly
// built fixture.
class UnitSplitTest : public EditBtnTest, public ::testing::WithParamInterface<TUnitCase> {};

TEST_P(UnitSplitTest, TheLongestUnitTheTextEndsWithIsSplitOff) {
  const TUnitCase& c = GetParam();
  // The fixture's m, cm and km have to go, or a row could match a unit it does not list.
  Units->Units()->Clear();
  for (const char16_t* unit : c.Units) Units->Units()->Add(unit);
  // These starting values make "left alone" differ from "emptied": a text without a known unit
  // must leave "x" and "u" standing.
  Units->SetText(u"x");
  Units->SetUnitID(u"u");
  Units->SetTextWithUnit(c.Given);
  EXPECT_EQ(Units->Text(), c.Text);
  EXPECT_EQ(Units->UnitID(), c.Unit);
  // Joining is the reverse of splitting. "5cm" comes back as "5" + "cm", while the rejected "12"
  // gives the untouched "x" + "u".
  EXPECT_EQ(Units->GetTextWithUnit(), String(c.Text) + c.Unit);
}

// The first two rows differ only in list order. "5cm" ends with both "m" and "cm", and taking the
// first match would leave "5c" with the unit "m"; the longest match gives "5" and "cm" in either
// order.
const TUnitCase kUnitCases[] = {
    {"ShortUnitListedFirst", {u"m", u"cm"}, u"5cm", u"5", u"cm"},
    {"LongUnitListedFirst", {u"cm", u"m"}, u"5cm", u"5", u"cm"},
    {"ShortUnit", {u"m", u"cm"}, u"5m", u"5", u"m"},
    {"NoUnitLeavesBoth", {u"m", u"cm"}, u"12", u"x", u"u"},
    {"OnlyTheUnit", {u"m", u"cm"}, u"cm", u"", u"cm"},
    {"UnitInsideTheTextDoesNotCount", {u"kg"}, u"5kg2", u"x", u"u"},
    {"CyrillicUnit", {u"м", u"см"}, u"3,5см", u"3,5", u"см"},
};

INSTANTIATE_TEST_SUITE_P(Units, UnitSplitTest, ::testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditBtnTest, TheUnitMenuOffersTheUnitsAndReportsAChange) {
  std::vector<String> changes;
  std::vector<std::string> order;
  Units->OnUnitChanged = [&](TObject* sender, const String& unit) {
    EXPECT_EQ(sender, Units);
    changes.push_back(unit);
    order.push_back("changed");
  };
  Units->OnClickBtn = [&](TObject* sender) {
    EXPECT_EQ(sender, Units) << "the unit edit passes itself";
    order.push_back("click");
  };
  // Starting at "m" makes the later choice of "cm" a real change. The handler is already attached,
  // yet the list of changes holds only "cm" afterwards, so setting the unit from code reports
  // nothing.
  Units->SetUnitID(u"m");
  Focus(Units);
  // The menu runs its own loop; the script picks the second unit with the keyboard.
  Script().Then([this] { Click(Units->Button()); });
  // The first Down highlights "m", the second "cm", and Return takes it. The keys are queued
  // before the script runs, because the click does not come back while the menu is open.
  Script().Then([] {
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
  });
  RunScript();
  EXPECT_EQ(Units->UnitID(), u"cm");
  EXPECT_EQ(changes, (std::vector<String>{u"cm"}));
  // The click handler runs before the menu's choice is reported.
  EXPECT_EQ(order, (std::vector<std::string>{"click", "changed"}));

  // The unit already chosen is no change; identifiers outside the list and edit notifications
  // change nothing.
  Units->Perform(WM_COMMAND, MAKEWPARAM(2, 0), 0);
  // Menu identifiers count from one: 1 is m, 2 is cm, 3 is km. So 0 and 4 lie just outside the
  // list.
  Units->Perform(WM_COMMAND, MAKEWPARAM(0, 0), 0);
  Units->Perform(WM_COMMAND, MAKEWPARAM(4, 0), 0);
  // The high word carries a notification code. Without a look at it, this message would pass for
  // the choice of "m".
  Units->Perform(WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), 0);
  EXPECT_EQ(Units->UnitID(), u"cm");
  EXPECT_EQ(changes.size(), 1u);
  // A valid identifier closes the series, showing that the messages above were refused and not
  // merely lost.
  Units->Perform(WM_COMMAND, MAKEWPARAM(3, 0), 0);
  EXPECT_EQ(changes, (std::vector<String>{u"cm", u"km"}));
}

TEST_F(EditBtnTest, TheUnitIsDrawnInItsSpaceBetweenTheTextAndTheButton) {
  Form->Show();
  Units->SetUnitID(u"cm");
  TRect unit = Units->UnitRect();
  TRect button = Units->Button()->BoundsRect();
  EXPECT_EQ(button.Left - unit.Right, 2) << "the unit ends just before the button";
  EXPECT_EQ(unit.Width(), 20);
  TRect text{};
  // The edit writes its formatting rectangle through the pointer, in its own client coordinates.
  Units->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_LT(text.Right, unit.Left) << "the text stops before the unit";
  EXPECT_EQ(Units->Alignment(), taRightJustify);

  TDrawingLog log = PaintLog(Units);
  bool drawn = false;
  // Text and rectangle must match in the same call; the unit drawn elsewhere does not count.
  for (const TDrawingCall& call : log.Named("DrawText"))
    if (call.Text == u"cm" && call.ArgRect() == unit) drawn = true;
  EXPECT_TRUE(drawn) << log.Dump();
}

TEST_F(EditBtnTest, TheFormattingRectangleKeepsRoomForTheButtonAndTheUnit) {
  Form->Show();
  // The system edit's client area lies 2 pixels inside the platform's edge.
  const int inner = Edit->Width() - 4;
  TRect text{};
  Edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  // Worked through for a width of 150 and a height of 25: inner is 146, the right edge 146 - 18 -
  // 5 + 2 = 125, the bottom 25 - 4 + 1 + 2 = 24. The 18 is the button's width.
  EXPECT_EQ(text, Rect(1 + 2, 1 + 2, inner - 18 - 5 + 2, Edit->Height() - 4 + 1 + 2));
  Units->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  // The unit takes its 20 pixels and 3 more: 146 - 18 - 5 - 20 - 3 + 2 = 102.
  EXPECT_EQ(text.Right, inner - 18 - 5 - 20 - 3 + 2);
  // Without unit space the extra 3 pixels go too, and the right edge returns to 125.
  Units->SetUnitSpace(0);
  Units->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text.Right, inner - 18 - 5 + 2);
  Edit->SetBorderStyle(bsNone);
  // The resize shows that the rectangle is worked out anew. With no border there is no edge to
  // subtract: 160 - 18 - 5 = 137.
  Edit->SetWidth(Edit->Width() + 10);
  Edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text.Left, 3);
  EXPECT_EQ(text.Right, Edit->Width() - 18 - 5);
}

TEST_F(EditBtnTest, AColouredFaceIsFilledByStateAndAlwaysFlat) {
  Form->Show();
  TAsgEditButton* button = Edit->Button();
  button->ButtonColor = clMoneyGreen;
  button->ButtonColorHot = clSkyBlue;
  button->ButtonColorDown = clCream;
  Edit->SetButtonCaption(u"…");
  // Parks the mouse over the other control, so that the first paint shows the normal colour and
  // not the hot one.
  MoveMouse(CenterOf(Units));
  TDrawingLog log = PaintLog(button);
  // The face's fill comes last, over the window's background.
  EXPECT_EQ(Fills(log).back(), ColorToRGB(clMoneyGreen));
  EXPECT_TRUE(button->Flat());
  EXPECT_TRUE(log.Named("DrawFrameControl").empty());
  bool caption = false;
  for (const TDrawingCall& call : log.Named("DrawText")) caption |= call.Text == u"…";
  EXPECT_TRUE(caption);

  MoveMouse(CenterOf(button));
  EXPECT_EQ(Fills(PaintLog(button)).back(), ColorToRGB(clSkyBlue));
  MouseButton(true, CenterOf(button));
  EXPECT_EQ(Fills(PaintLog(button)).back(), ColorToRGB(clCream));
  // The release ends the pressed state before the system face is examined.
  MouseButton(false, CenterOf(button));

  // Without a colour the face is the system's push button.
  button->ButtonColor = clNone;
  button->SetFlat(false);
  log = PaintLog(button);
  ASSERT_EQ(log.Named("DrawFrameControl").size(), 1u);
  // The mask tests the push-button bits alone and leaves other state flags free.
  EXPECT_EQ(log.Named("DrawFrameControl")[0].Flags & DFCS_BUTTONPUSH, DFCS_BUTTONPUSH);
}

}  // namespace
