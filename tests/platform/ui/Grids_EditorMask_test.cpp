// The grid's in-place editor as a mask edit, reloading it with InvalidateEditor, a descendant
// taking over the Escape restore and the store on exit, and the balloon an edit shows for
// EM_SHOWBALLOONTIP.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolTips.h"
#include "tests/platform/ui/GridTestSupport.h"

namespace {

using gridtest::TGridTest;

// An editor whose grid stores the typed text through its own path.
class TQuietEditor : public TInplaceEdit {
 public:
  // Set in the constructor, so the editor is already quiet when the grid first uses it.
  explicit TQuietEditor(TComponent* owner) : TInplaceEdit(owner) { SetStoreOnExit(false); }
};

// A grid with an edit mask for column 2, and switches for the two give-ways.
class TMaskedGrid : public gridtest::TLoggingGrid {
 public:
  explicit TMaskedGrid(TComponent* owner) : TLoggingGrid(owner) {}
  // Read at each Escape, so a test may switch it while the same editor is in use.
  bool OwnEscape = false;
  // Read only when the grid creates its editor, so it has to be set before the editor first opens.
  bool QuietEditor = false;
  // Counts the calls whether or not the base restore runs.
  int Escapes = 0;
  using TCustomGrid::InvalidateEditor;

 protected:
  TInplaceEdit* CreateEditor() override {
    return QuietEditor ? new TQuietEditor(this) : TLoggingGrid::CreateEditor();
  }
  String GetEditMask(int col, int) override { return col == 2 ? String(u"000;1;_") : String(); }
  void EscapeEdit() override {
    ++Escapes;
    if (!OwnEscape) TLoggingGrid::EscapeEdit();
  }
};

// Swaps the base fixture's grid for a masked one. Its cells start without the base fixture's
// texts, so each test fills in what it needs.
class GridMaskEditorTest : public TGridTest {
 public:
  GridMaskEditorTest() {
    delete Grid;
    Masked = new TMaskedGrid(Form);
    // The base fixture's helpers work through this pointer, so it must name the new grid before
    // they are used. The form is already showing at this point.
    Grid = Masked;
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 300, 200);
    Grid->SetColCount(5);
    Grid->SetRowCount(6);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnSetEditText = [this](TObject*, int, int, const String&) { ++Writes; };
    Grid->SetFocus();
  }
  // The handler writes to a member of this class, which is gone by the time the base fixture is
  // torn down; detaching it keeps a late store from touching it.
  ~GridMaskEditorTest() override { Grid->OnSetEditText = nullptr; }
  TMaskedGrid* Masked = nullptr;
  int Writes = 0;
};

TEST_F(GridMaskEditorTest, TheCellsMaskShapesWhatIsTyped) {
  Grid->SetCells(2, 1, u"");
  Grid->FocusCell(2, 1, true);
  Run([] {
    Key(VK_F2);
    // The 4 and the 2 fill the first two places and the third stays blank, which shows as an
    // underscore.
    Type(u"4ж2");
  });
  auto* edit = dynamic_cast<TCustomMaskEdit*>(Grid->InplaceEditor());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->EditMask(), u"000;1;_");
  EXPECT_EQ(edit->EditText(), u"42_") << "the letter is refused";
  // Another column has no mask: the editor takes anything again.
  Run([] { Key(VK_ESCAPE); });
  // The pointer taken above is used again further down: one editor object serves both columns and
  // takes on each cell's mask as it opens.
  Grid->FocusCell(3, 1, true);
  Run([] {
    Key(VK_F2);
    Type(u"ж");
  });
  EXPECT_EQ(edit->EditMask(), u"");
  EXPECT_EQ(Grid->InplaceEditor()->Text().back(), u'ж');
}

TEST_F(GridMaskEditorTest, InvalidateEditorReloadsTheCellIntoAnOpenEditor) {
  Grid->SetCells(1, 1, u"старо");
  Grid->FocusCell(1, 1, true);
  Run([] { Key(VK_F2); });
  ASSERT_EQ(Grid->InplaceEditor()->Text(), u"старо");
  // Writing to the cell changes only the grid; the open editor has its own copy of the text until
  // it is told to reload.
  Grid->SetCells(1, 1, u"ново");
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"старо") << "the editor keeps its text";
  Masked->InvalidateEditor();
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"ново");
  EXPECT_TRUE(Grid->InplaceEditor()->Visible());
}

TEST_F(GridMaskEditorTest, ADescendantTakesOverEscapeAndTheStoreOnExit) {
  // Comes before the first F2, which is what creates the editor.
  Masked->QuietEditor = true;
  Grid->SetCells(1, 1, u"почеток");
  Grid->FocusCell(1, 1, true);
  // The platform's own restore.
  Run([] {
    Key(VK_F2);
    Type(u"х");
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(Masked->Escapes, 1);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"почеток");
  // Taken over: the platform leaves text and editor alone.
  Masked->OwnEscape = true;
  Run([] {
    Key(VK_F2);
    // F2 leaves the whole text selected, and a typed character would replace it; End drops the
    // selection so that the letter is appended.
    Key(VK_END);
    Type(u"х");
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(Masked->Escapes, 2);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"почетокх");

  // The store on exit is off for a grid that stores through its own path.
  auto* other = new uitest::TTestEdit(Form);
  other->SetParent(Form);
  other->SetBounds(350, 10, 120, 21);
  // Reset here so that only the loss of focus is measured. The editor is still open and holds
  // changed text, which makes this a real chance to store.
  Writes = 0;
  Run([&] { Click(other); });
  EXPECT_EQ(Writes, 0);
  EXPECT_EQ(Grid->Cells(1, 1), u"почеток");
}

// A form with two edits: one that shows the balloon and one that can take the focus away from it.
class EditBalloonTest : public uitest::TUiTest {
 public:
  EditBalloonTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 400, 300);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 150, 21);
    Other = new uitest::TTestEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 60, 150, 21);
    Form->Show();
    Edit->SetFocus();
  }
  void ShowBalloon(const char16_t* title, const char16_t* text, int icon) {
    TEditBalloonTip tip;
    tip.pszTitle = title;
    tip.pszText = text;
    tip.ttiIcon = icon;
    // SendMessage returns only after the message is handled, so a structure on the stack can be
    // passed by address.
    SendMessage(Edit->Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
  }
  bool Shown() const {
    // The window is null until a balloon has been made, and that is tested first so the other two
    // calls never get a null handle. The tip's own flag and the real window's visibility must
    // agree.
    HWND tip = Edit->BalloonTipWindow();
    return tip && ToolTipView(tip)->Shown && IsWindowVisible(tip);
  }
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  uitest::TTestEdit* Other = nullptr;
};

TEST_F(EditBalloonTest, ShowsBelowTheEditWithTitleTextAndIcon) {
  ShowBalloon(u"Неважечка вредност", u"Внесете број", TTI_ERROR);
  ASSERT_TRUE(Shown());
  const TToolTipView* view = ToolTipView(Edit->BalloonTipWindow());
  EXPECT_EQ(view->Title, u"Неважечка вредност");
  EXPECT_EQ(view->Text, u"Внесете број");
  EXPECT_EQ(view->Icon, TTI_ERROR);
  EXPECT_TRUE(view->Balloon);
  TRect tip;
  GetWindowRect(Edit->BalloonTipWindow(), &tip);
  // A client height of h has rows 0 to h-1, so this point is the first one below the client area.
  const TPoint bottom = Edit->ClientToScreen({0, Edit->ClientHeight()});
  EXPECT_GE(tip.Top, bottom.Y);
  // A second balloon reuses the window.
  HWND first = Edit->BalloonTipWindow();
  ShowBalloon(u"Наслов", u"", TTI_INFO);
  EXPECT_EQ(Edit->BalloonTipWindow(), first);
  EXPECT_TRUE(Shown()) << "a title alone still shows";
  EXPECT_EQ(ToolTipView(first)->Icon, TTI_INFO);
}

TEST_F(EditBalloonTest, AKeyFocusLossOrTheTimeOutHidesIt) {
  struct TCase {
    const char* Name;
    std::function<void()> Hide;
  };
  const TCase cases[] = {
      {"key", [] { Key(VK_RIGHT); }},
      {"focus loss", [this] { Other->SetFocus(); }},
      {"time-out", [] {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The focus-loss case leaves the focus on the other edit, so each round starts by taking it
    // back.
    Edit->SetFocus();
    ShowBalloon(u"Наслов", u"Текст", TTI_WARNING);
    ASSERT_TRUE(Shown());
    Script().Then(c.Hide);
    // The first two cases advance just 10 ms, too little for the time-out to be what hides the
    // balloon; the last does nothing but let 6000 ms pass.
    Script().AdvanceBy(std::string(c.Name) == "time-out" ? 6000 : 10);
    RunScript();
    EXPECT_FALSE(Shown());
    // An empty title is required after a key or a focus loss; for the time-out either outcome is
    // accepted.
    EXPECT_TRUE(Edit->BalloonTitle().empty() || std::string(c.Name) == "time-out");
  }
}

}  // namespace
