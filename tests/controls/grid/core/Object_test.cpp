// The string grid object: its defaults after construction, the owner form's resize chain with
// several grids destroyed in any order, assignment and the update bracket.
#include "platform/win/Clipboard.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST_F(TAdvGridTest, AGridMadeInCodeHasItsDefaults) {
  auto* grid = new TZozIvozedOrer(Form);
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->DefaultRowHeight(), 22);
  EXPECT_EQ(grid->FixedRowHeight(), 22);
  EXPECT_EQ(grid->FloatFormat(), u"%.2f");
  EXPECT_EQ(grid->FilterDropDownClear(), u"(All)");
  EXPECT_EQ(grid->Width(), 400);
  EXPECT_EQ(grid->Height(), 250);
  EXPECT_EQ(grid->Version(), u"7.0.0.1");
  EXPECT_EQ(grid->CellTextInset.X, 2);
  EXPECT_EQ(grid->CheckTrue, u"Y");
  EXPECT_EQ(grid->CheckFalse, u"N");
  EXPECT_EQ(grid->FixedFont()->Name(), u"Tahoma");
  EXPECT_TRUE(grid->IncludeFixedCells);
  EXPECT_EQ(grid->GetHiddenColCount(), 0);
  EXPECT_NE(grid->FocusFrameWindow(), nullptr);
  for (int d = 0; d < 4; ++d) EXPECT_NE(grid->ArrowWindow(d), nullptr);
  CheckGridInvariants(grid);
}

// The date picker registers "DTPShiftFocus" too: one name, one number.
TEST_F(TAdvGridTest, UnitMessagesAreRegisteredWithTheDatePickersNumber) {
  EXPECT_NE(TZozIvozedOrer::RegisteredEditDoneMessage(), 0);
  EXPECT_NE(TZozIvozedOrer::RegisteredEditDoneMessage(),
            TZozIvozedOrer::RegisteredEditPropMessage());
  EXPECT_EQ(static_cast<UINT>(TZozIvozedOrer::RegisteredShiftFocusMessage()),
            RegisterWindowMessage(u"DTPShiftFocus"));
  EXPECT_EQ(TZozIvozedOrer::CellsClipboardFormat(),
            RegisterClipboardFormat(u"TZozIvozedOrer Cells"));
}

// Two grids share the form's resize chain; destroying them in either order leaves the form's
// own handler, called once per resize, and nothing dangling (ASan checks the latter).
TEST_F(TAdvGridTest, GridsOnAFormUnlinkOnlyThemselvesFromItsResizeChain) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first destroyed first" : "second destroyed first");
    TForm* form = nullptr;
    Application->CreateForm(form);
    int calls = 0;
    form->OnResize = [&calls](TObject*) { ++calls; };
    auto* a = new TZozIvozedOrer(form);
    auto* b = new TZozIvozedOrer(form);
    form->OnResize(form);
    EXPECT_EQ(calls, 1) << "the form's handler runs once through the chain";
    delete (firstGoesFirst ? a : b);
    form->OnResize(form);
    EXPECT_EQ(calls, 2);
    delete (firstGoesFirst ? b : a);
    form->OnResize(form);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(form->OnResize.target<TGridFormResizeLink>(), nullptr);
    delete form;
  }
}

// The grid does its own work (it stretches) before the form's failure goes on to the caller.
TEST_F(TAdvGridTest, AFailingFormHandlerDoesNotStopTheGrid) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 600, 400);
  form->OnResize = [](TObject*) { throw Exception(u"boom"); };
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(0, 0, 400, 200);
  grid->SetColCount(3);
  for (int c = 0; c < 3; ++c) grid->SetColWidths(c, 50);
  grid->ColumnSize()->SetStretch(true);
  EXPECT_THROW(form->OnResize(form), Exception);
  EXPECT_EQ(grid->ColWidths(2), grid->ClientWidth() - 100 - 1);
  delete grid;
  delete form;
}

TEST_F(TAdvGridTest, AssignCopiesSettingsAndCellsAndIgnoresOtherSources) {
  Fill(4, 6);
  Grid->ProgressAppearance()->SetLevel0Color(clPurple);
  Grid->SetAlign(alBottom);
  auto* other = new TZozIvozedOrer(Form);
  other->SetFloatFormat(u"%.3f");
  other->Assign(Grid);
  EXPECT_EQ(other->ProgressAppearance()->Level0Color(), clPurple);
  EXPECT_EQ(other->Align(), alBottom);
  EXPECT_EQ(other->ColCount(), 4);
  EXPECT_EQ(other->RowCount(), 6);
  EXPECT_EQ(other->GetGridCell(3, 5), Text(3, 5));
  TFont font;
  other->SetRowCount(3);
  other->Assign(&font);
  EXPECT_EQ(other->RowCount(), 3) << "a foreign source changes nothing";
  CheckGridInvariants(other);
}

TEST_F(TAdvGridTest, UpdateBracketCountsWhetherShownOrNotAndNeverBelowZero) {
  Grid->SetVisible(false);
  Grid->BeginUpdate();
  Grid->BeginUpdate();
  EXPECT_EQ(Grid->UpdateCount(), 2);
  Grid->SetVisible(true);
  Grid->EndUpdate();
  Grid->EndUpdate();
  Grid->EndUpdate();
  EXPECT_EQ(Grid->UpdateCount(), 0);
}

TEST_F(TAdvGridTest, LoadingMovesAlwaysShowEditorToTheNavigation) {
  Fill(4, 6);
  Grid->SetOptions(Grid->Options() << goAlwaysShowEditor);
  Grid->SetFixedRows(2);
  Grid->Loaded();
  EXPECT_FALSE(Grid->Options().Contains(goAlwaysShowEditor));
  EXPECT_TRUE(Grid->Navigation()->AlwaysEdit());
  EXPECT_EQ(Grid->MaxRowCount(), 6);
  EXPECT_EQ(Grid->ColumnOrder()->Count(), 4);
  EXPECT_EQ(Grid->ColumnOrder()->Items(3), 3);
}

TEST_F(TAdvGridTest, SizeWithFormFollowsGrowthAndForgetsARefusedShrink) {
  Grid->SetSizeWithForm(true);
  Form->SetBounds(40, 40, 670, 450);
  EXPECT_EQ(Grid->Width(), 550);
  EXPECT_EQ(Grid->Height(), 330);
  // A shrink that would leave the grid no width is refused, and the form's size is not taken
  // as the one the grid follows from.
  Form->SetBounds(40, 40, 100, 450);
  EXPECT_EQ(Grid->Width(), 550);
  Form->SetBounds(40, 40, 670, 450);
  EXPECT_EQ(Grid->Width(), 550) << "back at the size it followed from";
  Form->SetBounds(40, 40, 690, 460);
  EXPECT_EQ(Grid->Width(), 570);
  EXPECT_EQ(Grid->Height(), 340);
}

TEST_F(TAdvGridTest, AStoredQexLookIsLaidOutAfterLoading) {
  Grid->BeginLoading();
  Grid->SetLook(TGridLook::glQex);
  Grid->EndLoading();
  EXPECT_EQ(Grid->SelectionColor(), static_cast<TColor>(0xEACAB6));
  EXPECT_EQ(Grid->ControlLook()->FixedGradientTo(), clSilver);
  EXPECT_EQ(Grid->ControlLook()->FixedGradientHoverFrom(), static_cast<TColor>(0xCFD0D1));
  // A grid loaded with another look keeps what it has.
  auto* other = new TTestAdvGrid(Form);
  other->SetSelectionColor(clRed);
  other->BeginLoading();
  other->SetLook(TGridLook::glSoft);
  other->EndLoading();
  EXPECT_EQ(other->SelectionColor(), clRed);
}

// The height is fitted so that the client area, inside the border style's frame, holds whole rows.
TEST_F(TAdvGridTest, IntegralHeightKeepsWholeRows) {
  const struct {
    TBorderStyle Border;
    int Height;
  } cases[] = {{bsSingle, 204}, {bsNone, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Border == bsSingle ? "single" : "none");
    Grid->SetIntegralHeight(false);
    Grid->SetBorderStyle(c.Border);
    Grid->SetDefaultRowHeight(20);
    Grid->SetColCount(2);
    Grid->SetIntegralHeight(true);
    Grid->SetBounds(10, 10, 300, 205);
    EXPECT_EQ(Grid->Height(), c.Height);
    EXPECT_EQ(Grid->ClientHeight() % 20, 0);
  }
}

}  // namespace
}  // namespace advgridtest
