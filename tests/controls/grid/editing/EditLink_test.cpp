// Edit links through real keys on the headless session: a small link on a platform edit, placed
// in place or in its popup, with the keys it hands back to the grid, refusals, Escape, the Tab
// advance, the subclassed dialog codes and the popup's placement and lifetime.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/grid/editing/PlatformEditLink.h"

namespace advgridtest {
namespace {

// The platform edit's link, counting the editors it is asked to make and take down.
class TTestEditLink : public TPlatformEditLink {
 public:
  explicit TTestEditLink(TComponent* owner) : TPlatformEditLink(owner) {}
  int Created = 0;
  int Destroyed = 0;
  // Tells the two placements apart: the grid itself for an in-place edit, the popup form for a
  // popup.
  TWinControl* LastParent = nullptr;

  void CreateEditor(TWinControl* parent) override {
    ++Created;
    LastParent = parent;
    TPlatformEditLink::CreateEditor(parent);
  }
  // Only counts and does not call the base class: the tests go on reading Link->Edit() after an
  // edit has ended, for example its text after Escape.
  void DestroyEditor() override { ++Destroyed; }
};

// Gives each test a filled grid whose cells read "col:row", such as "2:3", with one link set on it
// and every cell asking for the custom editor.
class EditLinkTest : public TAdvGridTest {
 public:
  EditLinkTest() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    // These three settings decide where Enter leads: from (2, 3) down to (2, 4), without opening
    // an editor there. Tests that need the next cell opened turn auto edit on themselves.
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->Navigation()->SetAdvanceDirection(TAdvanceDirection::adTopBottom);
    Grid->Navigation()->SetAdvanceAutoEdit(false);
    Link = std::make_unique<TTestEditLink>(nullptr);
    Grid->SetEditLink(Link.get());
    Grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& type) {
      Trace.push_back("GetEditorType");
      type = TEditorType::edCustom;
    };
    Grid->OnSetEditText = [this](TObject*, int, int, const String&) {
      Trace.push_back("SetEditText");
    };
    Grid->OnEditingDone = [this](TObject*) { Trace.push_back("EditingDone"); };
    Grid->OnEditCellDone = [this](TObject*, int, int) { Trace.push_back("EditCellDone"); };
    Grid->SetFocus();
  }
  // Trace and Link are destroyed before the inherited part of the fixture, so the handlers that
  // capture this and the grid's raw pointer to the link are cleared first. OnCellValidate is set
  // only by single tests but is cleared here for them all.
  ~EditLinkTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnSetEditText = nullptr;
    Grid->OnEditingDone = nullptr;
    Grid->OnEditCellDone = nullptr;
    Grid->OnCellValidate = nullptr;
    Grid->SetEditLink(nullptr);
  }
  // Queues one step and runs the script before returning, so the lines after a call can check its
  // effect at once.
  void Run(std::function<void()> step) {
    Script().Then(std::move(step));
    RunScript();
    Check();
  }
  void Press(uint16_t key, bool shift = false) {
    Run([key, shift] { Key(key, shift); });
  }
  // Opens the link on a cell with F2.
  void Open(int col, int row) {
    // The focus is set directly, and only F2 goes through the key path. A test can therefore call
    // this again wherever the previous edit left the focus.
    Grid->FocusCell(col, row);
    Press(VK_F2);
  }
  void TypeText(const String& text) {
    Run([text] { Type(text); });
  }
  // The control stays in existence, hidden, after an edit, so its mere presence proves nothing. It
  // has to be visible and the grid has to count the edit as active.
  bool LinkOpen() const {
    return Link->Edit() && Link->Edit()->Visible() && Grid->EditState().EditActive();
  }
  std::unique_ptr<TTestEditLink> Link;
  // Names of the grid's events in the order they fired, starting with the editor type request when
  // a cell opens.
  std::vector<std::string> Trace;
};

TEST_F(EditLinkTest, TheLinkOpensOverTheCellWithItsTextAndFocus) {
  Grid->SetCells(2, 3, u"Охрид");
  Open(2, 3);
  ASSERT_TRUE(LinkOpen());
  EXPECT_EQ(Link->LastParent, Grid);
  EXPECT_EQ(Link->OwnerGrid(), Grid);
  EXPECT_EQ(Link->EditedCell, (TPoint{2, 3}));
  EXPECT_EQ(UTF8Encode(Link->Edit()->Text()), "Охрид");
  EXPECT_TRUE(Link->Edit()->Focused());
  EXPECT_EQ(Grid->EditState().ActiveEditorControl, Link->Edit());
  // Placed on the cell, less the grid line.
  const TRect cell = Grid->CellRect(2, 3);
  EXPECT_EQ(Link->Edit()->Left(), cell.Left);
  EXPECT_EQ(Link->Edit()->Top(), cell.Top);
  EXPECT_EQ(Link->Edit()->Width(), cell.Right - cell.Left - Grid->GridLineWidth());
  EXPECT_EQ(Link->Edit()->Height(), cell.Bottom - cell.Top - Grid->GridLineWidth());
  EXPECT_FALSE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible())
      << "the class library's own editor stays away from a link's cell";
}

// A column that changes width while the link is open carries the in-place control with the
// cell; a popup's control stays where it is in its own form.
TEST_F(EditLinkTest, TheInPlaceControlFollowsItsCellsColumnAndThePopupsStays) {
  Grid->SetColWidths(1, 64);
  Grid->SetColWidths(2, 100);
  Open(2, 3);
  ASSERT_TRUE(LinkOpen());
  // Column 1 grows by 26, which shifts the cell to the right, and column 2 shrinks by 30, so the
  // control has to follow in both position and width.
  Grid->SetColWidths(1, 90);
  Grid->SetColWidths(2, 70);
  RunScript();
  TRect cell = Grid->CellRect(2, 3);
  EXPECT_EQ(Link->Edit()->Left(), cell.Left);
  EXPECT_EQ(Link->Edit()->Top(), cell.Top);
  EXPECT_EQ(Link->Edit()->Width(), cell.Right - cell.Left - Grid->GridLineWidth());
  EXPECT_EQ(Link->Edit()->Height(), cell.Bottom - cell.Top - Grid->GridLineWidth());
  EXPECT_TRUE(LinkOpen());
  // The in-place edit is ended before the style changes, so the next Open starts afresh as a
  // popup.
  Press(VK_ESCAPE);

  Link->EditStyle = TEditStyle::esPopup;
  Link->PopupWidth = 160;
  Link->PopupHeight = 90;
  Open(2, 3);
  // Makes sure the popup really was used; otherwise the check below would measure an in-place
  // control.
  ASSERT_EQ(Link->LastParent, Link->PopupForm());
  const TRect inPopup = Link->Edit()->BoundsRect();
  // Going from 90 to 40 moves the cell 50 to the left, which an in-place control would have
  // followed.
  Grid->SetColWidths(1, 40);
  RunScript();
  EXPECT_TRUE(Link->Edit()->BoundsRect() == inPopup) << "the popup's control keeps its place";
  Press(VK_ESCAPE);
}

// One key pressed in an open link on cell (2, 3) whose control holds "Битола" over the cell's
// "2:3".
struct TLinkKeyCase {
  const char* Name;
  uint16_t Key;
  bool Shift;
  // Goes into the link's WantKeyUpDown: the control then keeps the Up and Down keys for itself,
  // while Enter still belongs to the grid.
  bool WantUpDown;
  bool AutoEdit;
  const char* Stored;  // the text of cell (2, 3) afterwards
  TPoint Focus;        // the focused cell afterwards
  bool OpenAfter;      // the link is open (on the focused cell) afterwards
};

TEST_F(EditLinkTest, KeysStoreAndMoveOrStayInTheControl) {
  const TLinkKeyCase cases[] = {
      {"Enter stores and advances", VK_RETURN, false, false, false, "Битола", {2, 4}, false},
      {"Enter with auto edit opens the next cell", VK_RETURN, false, false, true, "Битола", {2, 4}, true},
      {"Shift+Enter goes back", VK_RETURN, true, false, false, "Битола", {2, 2}, false},
      {"Down stores and moves", VK_DOWN, false, false, false, "Битола", {2, 4}, false},
      {"Up stores and moves", VK_UP, false, false, false, "Битола", {2, 2}, false},
      {"Right stores and moves", VK_RIGHT, false, false, false, "Битола", {3, 3}, false},
      {"wanted Down stays in the control", VK_DOWN, false, true, false, "2:3", {2, 3}, true},
      {"wanted Up/Down: Enter still stores", VK_RETURN, false, true, false, "Битола", {2, 4}, false},
      {"Escape brings the start text back", VK_ESCAPE, false, false, false, "2:3", {2, 3}, false},
  };
  for (const TLinkKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Most cases leave "Битола" in the cell, so the start text is put back before each one.
    Grid->SetCells(2, 3, u"2:3");
    Link->WantKeyUpDown = c.WantUpDown;
    Grid->Navigation()->SetAdvanceAutoEdit(c.AutoEdit);
    Open(2, 3);
    ASSERT_TRUE(LinkOpen());
    // The text is set directly, so the key under test is the only one the control receives.
    Run([this] { Link->Edit()->SetText(u"Битола"); });
    Press(c.Key, c.Shift);
    EXPECT_EQ(UTF8Encode(Grid->Cells(2, 3)), c.Stored);
    EXPECT_EQ((TPoint{Grid->Col(), Grid->Row()}), c.Focus);
    EXPECT_EQ(LinkOpen(), c.OpenAfter);
    if (!c.OpenAfter) {
      EXPECT_FALSE(Link->Edit()->Visible());
      EXPECT_TRUE(Grid->Focused());
    } else {
      // With auto edit, Enter stores in (2, 3) and the link is now open on (2, 4). With a wanted
      // Down it never left (2, 3), and its text is still not stored.
      EXPECT_EQ(Link->EditedCell, c.Focus);
      EXPECT_TRUE(Link->Edit()->Focused());
      // Leave the open edit through Escape before the next case.
      const String held = Grid->Cells(c.Focus.X, c.Focus.Y);
      Press(VK_ESCAPE);
      EXPECT_EQ(Grid->Cells(c.Focus.X, c.Focus.Y), held);
      EXPECT_FALSE(LinkOpen());
    }
  }
}

TEST_F(EditLinkTest, OneEditFiresItsEventsInOrderAndTheCellDoneNoticeLast) {
  // The handler leaves the valid flag as it came, so the value is accepted and the later events
  // can follow.
  Grid->OnCellValidate = [this](TObject*, int, int, String&, bool&) {
    Trace.push_back("CellValidate");
  };
  Open(1, 1);
  Run([this] { Link->Edit()->SetText(u"ж"); });
  Press(VK_RETURN);
  // The whole list is compared, so an event fired twice fails as well. The editor type is asked
  // for once only, since auto edit is off and Enter opens no further cell.
  const std::vector<std::string> expected = {"GetEditorType", "CellValidate", "SetEditText",
                                             "EditingDone", "EditCellDone"};
  EXPECT_EQ(Trace, expected);
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), "ж");
}

TEST_F(EditLinkTest, ARefusedValueKeepsTheControlOpenWithTheCellText) {
  Grid->SetCells(2, 3, u"10");
  Grid->OnCellValidate = [](TObject*, int, int, String&, bool& valid) { valid = false; };
  // Without goTabs the Tab in the list of keys below would not reach the subclassed control.
  Grid->SetOptions(Grid->Options() << goTabs);
  Open(2, 3);
  Run([this] { Link->Edit()->SetText(u"Скопје"); });
  for (uint16_t key : {VK_RETURN, VK_DOWN, VK_TAB}) {
    SCOPED_TRACE(key);
    Press(key);
    EXPECT_TRUE(LinkOpen());
    EXPECT_TRUE(Link->Edit()->Focused());
    // A refusal does more than keep the cell: the control's own text goes back to "10" too.
    EXPECT_EQ(UTF8Encode(Link->Edit()->Text()), "10");
    EXPECT_EQ(UTF8Encode(Grid->Cells(2, 3)), "10");
    EXPECT_EQ((TPoint{Grid->Col(), Grid->Row()}), (TPoint{2, 3}));
    EXPECT_FALSE(Grid->EditState().LastEditValid());
    // Puts the refused text back for the next key. After Tab, the last of them, it is the text
    // that the Enter below gets accepted.
    Run([this] { Link->Edit()->SetText(u"Скопје"); });
  }
  // Accepting now stores the new text; the link first opens again on the refused cell.
  Grid->OnCellValidate = nullptr;
  Press(VK_RETURN);
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 3)), "Скопје");
}

TEST_F(EditLinkTest, TabAtTheEndMovesOnAndOpensTheNextCellExceptOnACheckBox) {
  // Tab reaches a subclassed control only under goTabs.
  Grid->SetOptions(Grid->Options() << goTabs);
  Grid->Navigation()->SetTabToNextAtEnd(true);
  Open(1, 2);
  Run([this] { Link->Edit()->SetText(u"прво"); });
  Press(VK_TAB);
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 2)), "прво");
  EXPECT_EQ((TPoint{Grid->Col(), Grid->Row()}), (TPoint{2, 2}));
  EXPECT_TRUE(LinkOpen()) << "F2 opened the link on the next cell";
  EXPECT_EQ(Link->EditedCell, (TPoint{2, 2}));
  EXPECT_EQ(UTF8Encode(Link->Edit()->Text()), "2:2");

  // The link is open on (2, 2) at this point, so (3, 2) is the very cell the next Tab reaches.
  Grid->AddCheckBox(3, 2, false, false);
  Press(VK_TAB);
  EXPECT_EQ((TPoint{Grid->Col(), Grid->Row()}), (TPoint{3, 2}));
  EXPECT_FALSE(LinkOpen()) << "a check box cell is toggled, never edited";
}

TEST_F(EditLinkTest, TheSubclassedControlAsksForTabOnlyUnderGoTabs) {
  Open(1, 1);
  ASSERT_TRUE(Link->Subclassed());
  // A plain edit that no link has touched supplies the expected answer, so the test needs no fixed
  // flags for the control's own part.
  TEdit probe(nullptr);
  const LRESULT own = probe.Perform(WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(Link->Edit()->Perform(WM_GETDLGCODE, 0, 0), own) << "goTabs off: the control's answer";
  // The option changes while the link stays open, so the answer has to follow the grid's current
  // options and not those at opening.
  Grid->SetOptions(Grid->Options() << goTabs);
  EXPECT_EQ(Link->Edit()->Perform(WM_GETDLGCODE, 0, 0),
            own | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS);
  Press(VK_ESCAPE);
  // Released: the control has its own procedure back.
  EXPECT_FALSE(Link->Subclassed());
  // goTabs is still on here, so getting the plain answer shows that the link's procedure is gone,
  // not merely that the option is off.
  EXPECT_EQ(Link->Edit()->Perform(WM_GETDLGCODE, 0, 0), own);
}

// A position of -1 counts as unset, and one unset coordinate discards the other: with -1 and 200
// the popup opens at the cell and the 200 is not used. Only 300 and 200 together are taken as
// given.
TEST_F(EditLinkTest, APopupLinkOpensAtTheCellWhenEitherPositionIsUnset) {
  Link->EditStyle = TEditStyle::esPopup;
  Link->PopupWidth = 160;
  Link->PopupHeight = 90;
  struct TCase {
    int Left, Top;
    bool AtCell;
  };
  for (const TCase& c : {TCase{-1, 200, true}, TCase{300, -1, true}, TCase{300, 200, false}}) {
    SCOPED_TRACE(std::to_string(c.Left) + "," + std::to_string(c.Top));
    Link->PopupLeft = c.Left;
    Link->PopupTop = c.Top;
    Open(2, 3);
    TForm* popup = Link->PopupForm();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Name(), u"gridform");
    EXPECT_EQ(popup->Owner(), Application);
    EXPECT_EQ(popup->FormStyle(), fsStayOnTop);
    EXPECT_EQ(popup->BorderStyle(), bsNone);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(Link->LastParent, popup);
    const TRect cell = Grid->CellRect(2, 3);
    // The cell's rectangle is in the grid's client coordinates while a popup form is placed on the
    // screen, so the corner is converted first.
    const TPoint expected = c.AtCell ? Grid->ClientToScreen({cell.Left, cell.Top}) : TPoint{300, 200};
    EXPECT_EQ((TPoint{popup->Left(), popup->Top()}), expected);
    EXPECT_EQ(popup->Width(), 160);
    EXPECT_EQ(popup->Height(), 90);
    EXPECT_EQ(Link->Edit()->Width(), 160 - Grid->GridLineWidth());
    // Closes the popup so that the next case opens it anew with its own position.
    Press(VK_ESCAPE);
  }
}

TEST_F(EditLinkTest, EscapeInAPopupLinkLeavesTheStartTextAndHidesThePopup) {
  Link->EditStyle = TEditStyle::esPopup;
  Link->PopupWidth = 120;
  Link->PopupHeight = 60;
  Grid->SetCells(2, 3, u"почеток");
  Open(2, 3);
  Run([this] { Link->Edit()->SetText(u"друго"); });
  Press(VK_ESCAPE);
  // The control can still be read after the edit: Escape put the start text back into it as well
  // as leaving the cell alone.
  EXPECT_EQ(UTF8Encode(Link->Edit()->Text()), "почеток");
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 3)), "почеток");
  // The form is only hidden when the edit ends, and the link keeps it.
  ASSERT_NE(Link->PopupForm(), nullptr);
  EXPECT_FALSE(Link->PopupForm()->Visible());
  EXPECT_EQ(Link->Destroyed, 1);
  EXPECT_FALSE(Grid->EditState().EditActive());
}

TEST_F(EditLinkTest, APopupLosingActivationStoresTheValueAndTellsTheGrid) {
  Link->EditStyle = TEditStyle::esPopup;
  Link->PopupWidth = 120;
  Link->PopupHeight = 60;
  Open(2, 3);
  ASSERT_TRUE(Link->PopupForm()->Visible());
  Run([this] { Link->Edit()->SetText(u"Преспа"); });
  // The user clicks back into the program's own form.
  Run([this] { Grid->SetFocus(); });
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 3)), "Преспа");
  EXPECT_FALSE(Link->PopupForm()->Visible());
  // Losing the activation and ending the edit together take the editor down exactly once.
  EXPECT_EQ(Link->Destroyed, 1);
  // The flag stays set after the edit has ended, and opening the next cell clears it, as the check
  // below shows.
  EXPECT_TRUE(Grid->PopupLinkDeactivated);
  EXPECT_FALSE(Grid->EditState().EditActive());
  // The next edit starts clean.
  Open(2, 4);
  EXPECT_FALSE(Grid->PopupLinkDeactivated);
  Press(VK_ESCAPE);
}

TEST_F(EditLinkTest, AnotherLinksPopupReplacesTheFormWithoutDanglingAndAFreedLinkIsForgotten) {
  Link->EditStyle = TEditStyle::esPopup;
  Link->PopupWidth = 120;
  Link->PopupHeight = 60;
  Open(1, 1);
  // Ends the edit but leaves the hidden form with the first link, which is the pointer that must
  // not dangle later.
  Press(VK_ESCAPE);
  ASSERT_NE(Link->PopupForm(), nullptr);

  // A second link (say, another grid's) makes its own "gridform": the first one is freed.
  TTestEditLink other(nullptr);
  other.EditStyle = TEditStyle::esPopup;
  other.PopupWidth = 100;
  other.PopupHeight = 50;
  Grid->SetEditLink(&other);
  Open(1, 2);
  EXPECT_EQ(Link->PopupForm(), nullptr) << "the freed popup is not kept";
  ASSERT_NE(other.PopupForm(), nullptr);
  // The form is found by name among the application's components, so the name now has to lead to
  // the second link's form.
  EXPECT_EQ(Application->FindComponent(u"gridform"), other.PopupForm());
  Press(VK_ESCAPE);

  // The application frees the link the grid uses: the grid lets go and opens nothing.
  Grid->SetEditLink(Link.get());
  // The link is freed while the grid still points to it, so the grid's pointer has to become null
  // without a call to SetEditLink.
  Link.reset();
  EXPECT_EQ(Grid->EditLink(), nullptr);
  Grid->FocusCell(1, 3);
  // The handler still asks for the custom editor although no link is left, so F2 must cope with
  // the null link and leave "1:3" in the cell.
  Press(VK_F2);
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 3)), "1:3");
  Press(VK_ESCAPE);
}

}  // namespace
}  // namespace advgridtest
