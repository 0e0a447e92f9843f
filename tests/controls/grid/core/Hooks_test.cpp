// The string grid's hooks: its own rule first, then the event, and which events may not overrule.
#include "platform/gdi/DrawingLog.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// The two hooks differ in order. For the combo box an assigned handler replaces the grid's own
// answer; for the spin edit the fixed cell rule comes first and the handler is asked after it.
TEST_F(TAdvGridTest, EditorHooksAskTheirHandlerFirst) {
  Fill(4, 4);
  Grid->ControlLook()->SetDropDownAlwaysVisible(true);
  Grid->SetDefaultEditor(TEditorType::edComboList);
  EXPECT_TRUE(Grid->HasComboBox(1, 1)) << "the setting decides without a handler";
  int asked = 0;
  // The handler counts and leaves its flag untouched, so the False is the value it was handed: the
  // True from the settings is not passed on to it.
  Grid->OnHasComboBox = [&asked](TObject*, int, int, bool&) { ++asked; };
  EXPECT_FALSE(Grid->HasComboBox(1, 1)) << "a handler's False stands";
  EXPECT_EQ(asked, 1);

  int spinAsked = 0;
  Grid->OnHasSpinEdit = [&spinAsked](TObject*, int, int, bool& has) {
    ++spinAsked;
    has = true;
  };
  // The handler would answer True for both cells, one in column 0 and one in row 0, so False with
  // no calls shows that the rule returns before the event.
  EXPECT_FALSE(Grid->HasSpinEdit(0, 2));
  EXPECT_FALSE(Grid->HasSpinEdit(2, 0));
  EXPECT_EQ(spinAsked, 0) << "a fixed cell never asks";
  EXPECT_TRUE(Grid->HasSpinEdit(2, 2));
}

TEST_F(TAdvGridTest, FixedCellsStayFixedWhateverTheHandlerSays) {
  Fill(4, 4);
  std::vector<std::pair<int, int>> asked;
  // The event passes the row before the column, the reverse of IsFixedCell. Swapped here, cell 3,2
  // would be tested as column 2 and come out not fixed.
  Grid->OnIsFixedCell = [&asked](TObject*, int ARow, int ACol, bool& fixed) {
    asked.emplace_back(ACol, ARow);
    fixed = ACol == 3;
  };
  struct Case {
    int col, row;
    bool fixed, asks;
  };
  // Asked about column 0, the handler would answer False and unfix it, hence the check that it is
  // not asked. Cell 3,2 lies outside the fixed part and becomes fixed by the handler alone.
  for (const Case& c : {Case{0, 2, true, false}, Case{2, 0, true, false}, Case{2, 2, false, true},
                        Case{3, 2, true, true}}) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
    asked.clear();
    bool fixed = false;
    Grid->IsFixedCell(c.col, c.row, fixed);
    EXPECT_EQ(fixed, c.fixed);
    EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
  }
}

TEST_F(TAdvGridTest, CheckTextsAndSavingCheckBoxes) {
  Fill(4, 4);
  String text;
  Grid->GetCheckTrue(1, 1, text);
  EXPECT_EQ(text, u"Y");
  Grid->CreateCellGraphic(2, 2)->CellType = TCellType::ctCheckBox;
  // With the text emptied, the saved N or Y can come just from the check box state.
  Grid->SetGridCell(2, 2, u"");
  String saved;
  Grid->SaveCell(2, 2, saved);
  EXPECT_EQ(saved, u"N");
  Grid->GetCellGraphic(2, 2)->CellBoolean = true;
  Grid->SaveCell(2, 2, saved);
  EXPECT_EQ(saved, u"Y");
  // Saving takes its text for a checked box through this event, so the handler's word replaces Y
  // in the saved value as well.
  Grid->OnGetCheckTrue = [](TObject*, int, int, String& v) { v = u"да"; };
  Grid->SaveCell(2, 2, saved);
  EXPECT_EQ(saved, u"да");
  Grid->SetGridCell(1, 1, u"<B>bold</B>");
  Grid->ExportKeepsTags = false;
  Grid->SaveCell(1, 1, saved);
  EXPECT_EQ(saved, u"bold");
  Check();
}

TEST_F(TAdvGridTest, ReadOnlyCellsAreEditableOnlyByTheHandler) {
  Fill(4, 4);
  // Editing is switched on first, so that the False below comes from the read-only property.
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->GetCellProperties(2, 2)->SetReadOnly(true);
  bool canEdit = true;
  Grid->CheckCellEditable(2, 2, canEdit);
  EXPECT_FALSE(canEdit);
  Grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = true; };
  canEdit = true;
  Grid->CheckCellEditable(2, 2, canEdit);
  EXPECT_TRUE(canEdit) << "the handler runs after the read-only rule";
  canEdit = true;
  // The handler that answers True is still assigned, yet the result is False: unlike the read-only
  // rule, the column limit is not open to it. With four columns this asks for column 6.
  Grid->CheckCellEditable(Grid->AllColCount() + 2, 2, canEdit);
  EXPECT_FALSE(canEdit) << "a column outside the real columns is not editable";
  Check();
}

TEST_F(TAdvGridTest, LookHooksApplyCellPropertiesBeforeTheEvent) {
  Fill(4, 4);
  Grid->GetCellProperties(1, 1)->SetBrushColor(clRed);
  Grid->GetCellProperties(1, 1)->SetFontColor(clBlue);
  TBrush brush;
  TFont font;
  Grid->DoGetCellColor(1, 1, TGridDrawState(), &brush, &font);
  EXPECT_EQ(brush.Color(), clRed);
  EXPECT_EQ(font.Color(), clBlue);
  Grid->OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush* b, TFont*) {
    b->SetColor(clGreen);
  };
  // The same cell still has its red property, so green shows that the event runs after the
  // properties are applied.
  Grid->DoGetCellColor(1, 1, TGridDrawState(), &brush, &font);
  EXPECT_EQ(brush.Color(), clGreen);
  TAlignment h = taLeftJustify;
  TVAlignment v = TVAlignment::vtaTop;
  Grid->MouseActions()->SetHotmailRowSelect(true);
  Grid->GetCellAlignment(0, 2, h, v);
  EXPECT_EQ(h, taCenter);
  Check();
}

// The focused cell's headers are the ones a person sees beside it: with a column hidden to its
// left, the column header over the focused cell takes the active font, not the one a column on.
TEST_F(TAdvGridTest, ActiveCellHeadersFollowTheFocusedCellPastAHiddenColumn) {
  Fill(6, 5);
  Grid->SetActiveCellShow(true);
  Grid->ActiveCellFont()->SetColor(clRed);
  Grid->ActiveCellFont()->SetStyle(TFontStyles{fsBold, fsItalic});  // headers are bold already
  HideColumn(Grid, 1);
  // Hiding real column 1 makes display columns 0, 1, 2, 3 show real 0, 2, 3, 4. The header wanted
  // is 3:0; taking real number 3 for a display column would light up 4:0.
  Grid->SetCol(2);  // display column 2 shows real column 3
  Grid->SetRow(3);
  TDrawingLog log;
  SetWindowPaintLog(Grid->Handle(), &log);
  Grid->Invalidate();
  // Update paints at once, so the calls are in the log before it is detached. The log is a local
  // and must not stay attached to the window after the test.
  Grid->Update();
  SetWindowPaintLog(Grid->Handle(), nullptr);
  const auto drawnIn = [&log](const String& text) {
    for (const TDrawingCall& call : log.Calls())
      if (call.Text == text) return call;
    // The failure is needed because the blank call returned here could satisfy the checks that a
    // header is not red or italic.
    ADD_FAILURE() << "no text drawn: " << std::string(text.begin(), text.end());
    return TDrawingCall{};
  };
  const COLORREF red = ColorToRGB(clRed);
  EXPECT_EQ(drawnIn(u"3:0").TextColor, red) << "the header over the focused cell";
  EXPECT_TRUE(drawnIn(u"3:0").FontItalic);
  EXPECT_EQ(drawnIn(u"0:3").TextColor, red) << "the header beside the focused row";
  for (const String& other : {String(u"2:0"), String(u"4:0"), String(u"0:2")}) {
    SCOPED_TRACE(std::string(other.begin(), other.end()));
    EXPECT_NE(drawnIn(other).TextColor, red);
    EXPECT_FALSE(drawnIn(other).FontItalic);
  }
  Check();
}

}  // namespace
}  // namespace advgridtest
