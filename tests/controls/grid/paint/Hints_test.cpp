// The string grid's hints and balloons: the hint the class library asks of a cell (CM_HINTSHOW),
// the mini-HTML and wide-text hint window, the balloon text rules, and the balloon tooltip window
// shown over a cell on the virtual clock.
#include <string>
#include <typeinfo>

#include "controls/grid/paint/HintWindow.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ToolTips.h"
#include "platform/win/Input.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Drives a real grid through its hint and balloon paths and checks the data it hands back. Hint
// tests send CM_HINTSHOW straight to the grid and read the filled record, or pass that record's
// text and data on to a hint window. Balloon tests set the delays first, enable balloons, inject a
// mouse move, then advance the virtual clock past the initial delay before reading the tooltip's
// view. The tests share the fixture's Grid, and within a looped test the cases share it too, so
// each case must undo or overwrite what the previous one set.
class GridHints : public TAdvGridTest {
 public:
  // Most expectations rest on this layout: four columns by ten rows, 80 pixels wide and 20 high,
  // with cell text of the form column:row, so cell (1, 2) reads 1:2.
  GridHints() {
    Fill(4, 10);
    Grid->SetDefaultColWidth(80);
    Grid->SetDefaultRowHeight(20);
    RunScript();
  }
  // What CM_HINTSHOW makes of the hint for a client point.
  THintInfo HintAt(TPoint client, const String& hint = String()) {
    // The record travels by address in the message's LPARAM and the grid fills it in place.
    // Whatever the caller passes as hint is the text the grid starts from, and the colour,
    // position and window type are read back from the same record.
    THintInfo info;
    info.HintControl = Grid;
    info.CursorPos = client;
    info.HintStr = hint;
    Grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  // Column and row are display positions because CellRect works in them. Once a column is hidden
  // they no longer match the real column numbers that SetCells takes.
  TPoint Inside(int col, int row, int dx = 5, int dy = 5) {
    const TRect r = Grid->CellRect(col, row);
    return {r.Left + dx, r.Top + dy};
  }
  void SetComment(int col, int row, const String& text) {
    TCellGraphic* g = Grid->CreateCellGraphic(col, row);
    g->CellType = TCellType::ctComment;
    g->CellText = text;
  }
};

// --- The cell hint ------------------------------------------------------------------------------

struct TCellHintCase {
  const char* Name;
  // Null leaves the grid as the fixture made it, which is how the case with no hint is expressed.
  std::function<void(GridHints&)> Setup;
  int Col, Row;
  // Borrowed, not copied: the long-text cases point into a local String, which has to outlive the
  // table.
  const char16_t* Hint;
  // Where the hint shows, relative to the cell's rectangle: 'b' below the pointer (cursor X,
  // bottom + 6), 't' at the top with the cursor's X, 'c' the cell's top-left, 'r' its top-right.
  char Where;
};

TEST_F(GridHints, TheCellHintTakesTheCellsTextWhereAsked) {
  const String longText(u"Долг текст што не собира во ќелијата од осумдесет пиксели");
  const TCellHintCase cases[] = {
      {"nothing asked", nullptr, 1, 2, u"", 'b'},
      {"cell text", [](GridHints& t) { t.Grid->SetHintShowCells(true); }, 1, 2, u"1:2", 't'},
      {"html text without HTMLHint",
       [](GridHints& t) {
         t.Grid->SetHintShowCells(true);
         t.Grid->SetCells(1, 2, u"<b>Ана</b> Петровска");
       },
       1, 2, u"Ана Петровска", 't'},
      {"html text with HTMLHint",
       [](GridHints& t) {
         t.Grid->SetHintShowCells(true);
         t.Grid->SetHTMLHint(true);
         t.Grid->SetCells(1, 2, u"<b>Ана</b>");
       },
       1, 2, u"<b>Ана</b>", 't'},
      {"fixed cells give no cell text",
       [](GridHints& t) { t.Grid->SetHintShowCells(true); }, 0, 2, u"", 'b'},
      {"comment",
       [](GridHints& t) { t.SetComment(2, 3, u"Забелешка"); }, 2, 3, u"Забелешка", 'r'},
      {"large text at the cell",
       [&](GridHints& t) {
         t.Grid->SetHintShowLargeText(true);
         t.Grid->SetCells(1, 4, longText);
       },
       1, 4, longText.c_str(), 'c'},
      {"large text at the pointer",
       [&](GridHints& t) {
         t.Grid->SetHintShowLargeText(true);
         t.Grid->SetHintShowLargeTextPos(THintShowLargeTextPos::hpCursor);
         t.Grid->SetCells(1, 4, longText);
       },
       1, 4, longText.c_str(), 'b'},
      {"short text is no large text",
       [](GridHints& t) { t.Grid->SetHintShowLargeText(true); }, 1, 4, u"", 'b'},
  };
  for (const TCellHintCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Setup) c.Setup(*this);
    // The offsets 7 and 4 keep the pointer off the cell's corner and differ from each other, so
    // the four placements cannot coincide. For 'b' the hint belongs at Left + 7, Bottom + 6; for
    // 't' at Left + 7, Top; for 'c' at Left, Top.
    const TPoint at = Inside(c.Col, c.Row, 7, 4);
    const THintInfo info = HintAt(at);
    EXPECT_EQ(info.HintStr, String(c.Hint));
    const TRect r = Grid->CellRect(c.Col, c.Row);
    TPoint expected;
    switch (c.Where) {
      case 'b': expected = {at.X, r.Bottom + 6}; break;
      case 't': expected = {at.X, r.Top}; break;
      case 'c': expected = r.TopLeft(); break;
      default: expected = {r.Right, r.Top}; break;
    }
    // CursorPos goes in as client coordinates but HintPos comes back in screen coordinates, hence
    // the conversion.
    EXPECT_EQ(info.HintPos, Grid->ClientToScreen(expected));
    EXPECT_EQ(info.HintColor, Grid->HintColor());
    // The grid records the cell even when it has no text to offer, as the first case shows.
    EXPECT_EQ(Grid->HintCell(), TPoint(c.Col, c.Row));
    // A fresh grid state for the next case.
    Grid->SetHintShowCells(false);
    Grid->SetHTMLHint(false);
    Grid->SetHintShowLargeText(false);
    Grid->SetHintShowLargeTextPos(THintShowLargeTextPos::hpCell);
    // Refilling puts the plain texts back. The last case needs it: cell (1, 4) held the long text
    // just before, and would still give a large-text hint.
    Fill(4, 10);
  }
}

TEST_F(GridHints, OnGridHintHasTheLastWordExceptOnTheFloatingFooterRow) {
  std::vector<std::string> asked;
  // The handler receives row before column, while the log and the hint text put column first.
  // OnCellBalloon passes them the other way round, column first.
  Grid->OnGridHint = [&](TObject*, int row, int col, String& hint) {
    asked.push_back(std::to_string(col) + "," + std::to_string(row));
    hint = u"Совет " + IntToStr(col) + u"/" + IntToStr(row);
  };
  Grid->SetHintColor(clYellow);
  THintInfo info = HintAt(Inside(2, 5));
  EXPECT_EQ(info.HintStr, u"Совет 2/5");
  EXPECT_EQ(info.HintColor, clYellow);
  // One CM_HINTSHOW asks the handler exactly once.
  EXPECT_EQ(asked, std::vector<std::string>{"2,5"});
  // The floating footer's strip answers for the last row; the grid does not ask.
  Grid->FloatingFooter()->SetVisible(true);
  RunScript();
  asked.clear();
  // All ten rows are in view, the last one under the strip.
  const int last = Grid->RowCount() - 1;
  // Guards the next step: a last row scrolled out of view would leave no point on the strip to
  // hint from.
  ASSERT_GT(Grid->CellRect(2, last).Height(), 0);
  info = HintAt(Inside(2, last, 3, 3), u"");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(info.HintStr, u"");
  info = HintAt(Inside(2, last - 1));
  // The log was cleared before the footer row was tried, so a single entry for row 8 shows both
  // that row 9 added nothing and that the row above still asks.
  EXPECT_EQ(asked, std::vector<std::string>{"2,8"});
}

TEST_F(GridHints, AMergedCellHintsFromItsBaseCell) {
  // Base cell (1, 2), two columns by two rows. The point tested next lies in (2, 3), the far
  // corner of the block, and must give 1:2 rather than 2:3.
  Grid->MergeCells(1, 2, 2, 2);
  Grid->SetHintShowCells(true);
  const THintInfo info = HintAt(Inside(2, 3));
  EXPECT_EQ(info.HintStr, u"1:2");
  EXPECT_EQ(Grid->HintCell(), TPoint(1, 2));
}

// A hidden column to the left: the cell under the pointer is shown at a smaller display column
// than its real one, and the hint, the large-text check and the balloon read that cell.
TEST_F(GridHints, WithAHiddenColumnTheHintReadsTheCellUnderThePointer) {
  Fill(5, 10);
  Grid->SetCells(2, 4, u"Кратко");
  // The long text sits in the column about to be hidden. If the grid used display column 1 as a
  // real column, it would find this text and wrongly offer a large-text hint.
  Grid->SetCells(1, 4, u"Долг текст што не собира во ќелијата од осумдесет пиксели");
  Grid->HideColumn(1);
  RunScript();
  // Display column 1 shows real column 2.
  Grid->SetHintShowCells(true);
  EXPECT_EQ(HintAt(Inside(1, 2)).HintStr, u"2:2");
  Grid->SetHintShowCells(false);
  // The short text fits: no large-text hint, whatever the hidden column holds.
  Grid->SetHintShowLargeText(true);
  EXPECT_EQ(HintAt(Inside(1, 4)).HintStr, u"");
  // SetCells still counts real columns after hiding, so column 2 here is the one drawn at display
  // column 1.
  Grid->SetCells(2, 4, u"Уште еден долг текст кој не собира во ќелијата");
  EXPECT_EQ(HintAt(Inside(1, 4)).HintStr, u"Уште еден долг текст кој не собира во ќелијата");
  Grid->SetHintShowLargeText(false);

  // Real column 3 is drawn at display column 2 once column 1 is hidden. The pointer therefore goes
  // to display cell (2, 3), while the handler must report column 3.
  Grid->SetCells(3, 3, u"Ана Петровска");
  Grid->Balloon()->SetInitialDelay(50);
  Grid->Balloon()->SetEnable(true);
  int balloonCol = -1;
  Grid->OnCellBalloon = [&](TObject*, int col, int, String&, String&, int&) { balloonCol = col; };
  InjectMouseMove(Grid->ClientToScreen(Inside(2, 3)));
  RunScript();
  // The delay is 50, so advancing by 100 leaves the balloon due. The first RunScript lets the grid
  // see the move before the clock runs.
  Script().AdvanceBy(100);
  RunScript();
  const TToolTipView* view = ToolTipView(Grid->TooltipWindow());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Shown);
  EXPECT_EQ(view->Text, u"Ана Петровска");
  EXPECT_EQ(balloonCol, 3);
}

TEST_F(GridHints, AnAnchorUnderThePointerIsTheHint) {
  Grid->SetAnchorHint(true);
  Grid->SetCells(1, 2, u"<a href=\"https://пример.мк\">врска</a>");
  String reported;
  Grid->OnAnchorHint = [&](TObject*, int row, int col, String& anchor) {
    // Stored before the handler rewrites the argument, so this is the bare link target the grid
    // found.
    reported = anchor;
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
    anchor = u"Отвори " + anchor;
  };
  const TPoint at = Inside(1, 2, 6, 8);
  const THintInfo info = HintAt(at);
  EXPECT_EQ(reported, u"https://пример.мк");
  EXPECT_EQ(info.HintStr, u"Отвори https://пример.мк");
  EXPECT_EQ(Grid->LastAnchorHint(), info.HintStr);
  // The anchor hint goes up and to the right of the pointer, not to the cell's usual spot. With
  // the pointer at Left + 6, Top + 8 it lands at Left + 14, Top - 8, just above the cell.
  EXPECT_EQ(info.HintPos, Grid->ClientToScreen({at.X + 8, at.Y - 16}));
  // Beside the link text there is no anchor.
  const THintInfo beside = HintAt(Inside(1, 2, 75, 8));
  EXPECT_EQ(beside.HintStr, u"");
}

TEST_F(GridHints, RichHintTextAsksForTheGridsOwnHintWindow) {
  const String wide = AdvUtil::WideToCellText(u"Ќелија Ѕ");
  const struct {
    const char* Name;
    String Text;
    // The grid asks for its own window only when this is on and the hint text is mini-HTML or
    // encoded wide text. Either condition alone leaves the window choice unset.
    bool Internal;
    bool Rich;
  } cases[] = {
      {"plain text", u"Ана Петровска", true, false},
      {"mini-HTML", u"<b>Ана</b>", true, true},
      {"wide text", wide, true, true},
      {"mini-HTML without the internal class", u"<b>Ана</b>", false, false},
      {"nothing to hint", u"", true, false},
  };
  Grid->SetHintShowCells(true);
  Grid->SetHTMLHint(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetUseInternalHintClass(c.Internal);
    Grid->SetCells(1, 2, c.Text);
    const THintInfo info = HintAt(Inside(1, 2));
    EXPECT_EQ(info.HintWindowType == &typeid(THTMLHintWindow), c.Rich);
    // The window type and the class must be set together or both left unset.
    EXPECT_EQ(static_cast<bool>(info.HintWindowClass), c.Rich);
  }
  // A hint that OnGridHint turns into mini-HTML counts as well: the final text decides.
  Grid->SetUseInternalHintClass(true);
  Grid->SetCells(1, 2, u"обичен");
  Grid->OnGridHint = [](TObject*, int, int, String& hint) { hint = u"<i>" + hint + u"</i>"; };
  EXPECT_EQ(HintAt(Inside(1, 2)).HintWindowType, &typeid(THTMLHintWindow));
}

TEST_F(GridHints, AnHtmlCellHintShowsInTheHtmlHintWindow) {
  Grid->SetShowHint(true);
  // The grid's own hint is set as well, so the caption checked below shows that the cell's text
  // replaced it.
  Grid->SetHint(u"Листа");
  Grid->SetHintShowCells(true);
  Grid->SetHTMLHint(true);
  Grid->SetCells(1, 2, u"<b>Ана</b> Петровска");
  // This test takes the application's whole hint route instead of sending CM_HINTSHOW itself. The
  // pointer must come to rest first, and the clock then passes HintPause by 10.
  Script().Then([&] { InjectMouseMove(Grid->ClientToScreen(Inside(1, 2))); });
  Script().AdvanceBy(Application->HintPause + 10);
  RunScript();
  // The cast gives null both when no hint window exists and when it is of another class, so the
  // assertion below covers both.
  auto* window = dynamic_cast<THTMLHintWindow*>(Application->HintWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Active());
  EXPECT_EQ(window->Caption(), u"<b>Ана</b> Петровска");
  // Measured as mini-HTML, so the tags take no room.
  EXPECT_EQ(window->TextWidth(), window->CalcHintRect(1008, u"<b>Ана</b> Петровска", nullptr).Width());
  // The application object is shared beyond this test, so the hint is taken down here.
  Application->CancelHint();
}

// --- The hint window ----------------------------------------------------------------------------

TEST_F(GridHints, TheHintWindowSizesToItsTextAndStaysOnTheMonitor) {
  // The form is passed as owner, and the test does not delete the window itself.
  auto* hint = new THTMLHintWindow(Form);
  const TRect plain = hint->CalcHintRect(400, u"Ана Петровска", nullptr);
  const TRect bold = hint->CalcHintRect(400, u"<b>Ана Петровска</b>", nullptr);
  EXPECT_GT(plain.Width(), 0);
  EXPECT_GT(bold.Width(), plain.Width());
  EXPECT_EQ(plain.Top, 0);
  EXPECT_EQ(plain.Left, 0);

  // The 1 by 1 rectangle only gives the position; the size comes from the text plus 16 across and
  // 4 down. A text measuring 90 by 14 would give a window of 106 by 18.
  hint->ActivateHint({100, 100, 101, 101}, u"Ана Петровска");
  EXPECT_EQ(hint->Width(), plain.Width() + 16);
  EXPECT_EQ(hint->Height(), plain.Height() + 4);
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));

  // Near the right and bottom edges: moved back to end 2 pixels inside.
  const TRect m = Screen->MonitorFromPoint({0, 0})->BoundsRect();
  // Starting 20 pixels from the right and 5 from the bottom, the window cannot fit, so its
  // position shifts while its size stays tied to the text.
  hint->ActivateHint({m.Right - 20, m.Bottom - 5, m.Right, m.Bottom}, u"Ана Петровска");
  EXPECT_EQ(hint->Left() + hint->Width(), m.Right - 2);
  EXPECT_EQ(hint->Top() + hint->Height(), m.Bottom - 2);
  hint->ReleaseHandle();
  EXPECT_FALSE(hint->Active());
}

TEST_F(GridHints, WideHintTextIsDecodedAndMeasuredInTheGridsFont) {
  const String wide = AdvUtil::WideToCellText(u"Ќелија Ѕ");
  // Makes sure the text really is in encoded form; otherwise the decoding checks below would prove
  // nothing.
  ASSERT_NE(wide, u"Ќелија Ѕ");
  Grid->Font()->SetName(u"DejaVu Serif");
  Grid->SetHintShowCells(true);
  Grid->SetCells(1, 1, wide);
  const THintInfo info = HintAt(Inside(1, 1));
  EXPECT_EQ(info.HintStr, wide);

  auto* hint = new THTMLHintWindow(Form);
  // HintData is handed over only here, and ActivateHint takes none. The measuring call therefore
  // has to come first so that the window knows the grid's font.
  const TRect r = hint->CalcHintRect(300, info.HintStr, info.HintData);
  EXPECT_EQ(hint->WideFontName(), u"DejaVu Serif");
  hint->ActivateHint(r, info.HintStr);
  // The hint string itself stays encoded all the way from the cell; the window does the decoding.
  EXPECT_EQ(hint->WideCaption(), u"Ќелија Ѕ");
  EXPECT_EQ(hint->TextWidth(), r.Width());
  EXPECT_EQ(hint->Width(), r.Width() + 8);
  // The decoded text's own width, single line in that font.
  TCanvas* canvas = Grid->Canvas();
  // The canvas gets the same font name and size as the grid's text, as the two widths are
  // comparable only then.
  canvas->Font()->SetName(u"DejaVu Serif");
  canvas->Font()->SetSize(Grid->Font()->Size());
  EXPECT_EQ(r.Width(), canvas->TextWidth(u"Ќелија Ѕ"));
}

// --- Balloons -----------------------------------------------------------------------------------

TEST(GridBalloonText, CellTextBecomesBalloonText) {
  // 1021 characters plus the three dots make exactly 1024, the longest text that passes uncut.
  const String thousand(1021, u'ж');
  const struct {
    const char* Name;
    String In;
    String Out;
  } cases[] = {
      {"plain", u"Скопје", u"Скопје"},
      {"leading line breaks and tabs go", u"\r\n\r\n\tОхрид", u"Охрид"},
      {"tabs become blanks", u"а\tб\t", u"а б "},
      {"exactly 1024 stays", String(1024, u'ж'), String(1024, u'ж')},
      {"2000 is cut to 1021 and an ellipsis", String(2000, u'ж'), thousand + u"..."},
      {"the cut counts from the first kept character", u"\n\n" + String(1030, u'ж'),
       thousand + u"..."},
      {"only breaks", u"\r\n\t", u""},
  };
  for (const auto& c : cases) {
    // Leading breaks and tabs are dropped before the length is checked. Two breaks and 1030
    // letters leave 1030, which is cut to 1021 letters plus dots; counting the breaks would have
    // kept only 1019. A trailing tab is not trimmed but becomes a blank.
    EXPECT_EQ(TZozIvozedOrer::BalloonText(c.In), c.Out) << c.Name;
  }
  // An empty title turns into one blank. A long one is limited to 100 characters: 150 letters
  // become 97 plus three dots.
  EXPECT_EQ(TZozIvozedOrer::BalloonTitle(u""), u" ");
  EXPECT_EQ(TZozIvozedOrer::BalloonTitle(u"Наслов"), u"Наслов");
  EXPECT_EQ(TZozIvozedOrer::BalloonTitle(String(150, u'н')), String(97, u'н') + u"...");
}

TEST_F(GridHints, BalloonSettingsStartWithTheSystemsOwnAndCopyAllButTransparency) {
  TBalloonSettings* b = Grid->Balloon();
  // clNone for colours and -1 for delays mean that nothing was chosen and the system's value
  // stands.
  EXPECT_EQ(b->BackgroundColor(), clNone);
  EXPECT_EQ(b->TextColor(), clNone);
  EXPECT_EQ(b->InitialDelay(), -1);
  EXPECT_EQ(b->ReshowDelay(), -1);
  EXPECT_EQ(b->AutoHideDelay(), -1);
  EXPECT_EQ(b->Transparency(), 0);
  EXPECT_FALSE(b->Enable());

  TBalloonSettings other;
  other.SetBackgroundColor(clYellow);
  other.SetTextColor(clNavy);
  other.SetInitialDelay(100);
  other.SetReshowDelay(50);
  other.SetAutoHideDelay(9000);
  other.SetTransparency(55);
  other.SetEnable(true);
  // The values are copied into the settings object the grid already has, so b stays valid and is
  // read again below. Transparency keeps its 0 although the source holds 55.
  Grid->SetBalloon(&other);
  EXPECT_EQ(b->BackgroundColor(), clYellow);
  EXPECT_EQ(b->TextColor(), clNavy);
  EXPECT_EQ(b->InitialDelay(), 100);
  EXPECT_EQ(b->ReshowDelay(), 50);
  EXPECT_EQ(b->AutoHideDelay(), 9000);
  EXPECT_EQ(b->Transparency(), 0);
  // Enabling by assignment made the tooltip window.
  EXPECT_TRUE(b->Enable());
  EXPECT_NE(Grid->TooltipWindow(), nullptr);
}

TEST_F(GridHints, EnablingBalloonsMakesTheTooltipWindowAndDisablingDestroysIt) {
  TBalloonSettings* b = Grid->Balloon();
  // Delay and transparency are set before enabling, and the window made by SetEnable starts out
  // with them.
  b->SetInitialDelay(300);
  b->SetTransparency(55);
  b->SetEnable(true);
  HWND tip = Grid->TooltipWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(b->Init());
  const TToolTipView* view = ToolTipView(tip);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Balloon);
  // The title and icon the window has before any cell is shown. The cell's own values take their
  // place when a balloon appears.
  EXPECT_EQ(view->Title, u"ToolTipText");
  EXPECT_EQ(view->Icon, TTI_ERROR);
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // Only the delay that was set reaches the window; the others keep the system's.
  EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 300);
  EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
  EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000);
  // Transparency 55: opacity 200.
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(tip, nullptr, &alpha, &flags));
  // Transparency counts the other way from alpha: 255 - 55 = 200.
  EXPECT_EQ(alpha, 200);
  EXPECT_TRUE(flags & LWA_ALPHA);

  b->SetEnable(false);
  EXPECT_EQ(Grid->TooltipWindow(), nullptr);
  EXPECT_FALSE(b->Init());
  // The old handle was kept in order to check that the window is destroyed, not merely forgotten
  // by the grid.
  EXPECT_FALSE(IsWindow(tip));
  // The window goes with the grid's window too.
  b->SetEnable(true);
  tip = Grid->TooltipWindow();
  delete Grid;
  // Clears the fixture's pointer so that nothing later reaches the deleted grid. The settings
  // pointer b belonged to that grid and must not be used from here on either.
  Grid = nullptr;
  EXPECT_FALSE(IsWindow(tip));
}

TEST_F(GridHints, ABalloonShowsTheCellsPlainTextAfterTheInitialDelay) {
  Grid->SetCells(2, 3, u"\r\n<b>Ана</b>\tПетровска");
  TBalloonSettings* b = Grid->Balloon();
  b->SetInitialDelay(200);
  b->SetBackgroundColor(clYellow);
  b->SetTextColor(clNavy);
  b->SetEnable(true);
  std::vector<std::string> asked;
  Grid->OnCellBalloon = [&](TObject*, int col, int row, String& title, String& text, int& icon) {
    asked.push_back(std::to_string(col) + "," + std::to_string(row));
    // A cell without a balloon list reaches the handler with an empty title and the information
    // icon. The handler's changes to both are what the tooltip then shows.
    EXPECT_EQ(title, u"");
    EXPECT_EQ(icon, TTI_INFO);
    if (row == 3) {
      title = u"Донатор";
      icon = TTI_WARNING;
    }
    (void)text;
  };
  const TPoint p = Grid->ClientToScreen(Inside(2, 3));
  InjectMouseMove(p);
  RunScript();
  Script().AdvanceBy(250);
  RunScript();
  const TToolTipView* view = ToolTipView(Grid->TooltipWindow());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Shown);
  // Mini-HTML to plain text, the leading break gone and the tab a blank.
  EXPECT_EQ(view->Text, u"Ана Петровска");
  EXPECT_EQ(view->Title, u"Донатор");
  EXPECT_EQ(view->Icon, TTI_WARNING);
  EXPECT_EQ(view->MaxWidth, 300);
  EXPECT_EQ(view->BkColor, static_cast<COLORREF>(ColorToRGB(clYellow)));
  EXPECT_EQ(view->TextColor, static_cast<COLORREF>(ColorToRGB(clNavy)));
  EXPECT_EQ(Grid->BalloonCell(), TPoint(2, 3));
  // A single entry means the handler is asked once for the whole rest on the cell.
  EXPECT_EQ(asked, std::vector<std::string>{"2,3"});
}

// A cell carrying a balloon list: a balloon cell, or a check box or radio button with angle 1.
struct TBalloonCellCase {
  const char* Name;
  TCellType Type;
  int Angle;
  // The first item is the title and the second the text. A missing second item leaves the caller's
  // text as it was.
  std::vector<String> List;
  bool Found;
  const char16_t* Title;
  const char16_t* Text;
  int Icon;
};

TEST_F(GridHints, BalloonCellsGiveTitleTextAndIcon) {
  const TBalloonCellCase cases[] = {
      {"balloon cell", TCellType::ctBalloon, 0, {u"Донатор", u"Уплатил двапати"}, true,
       u"Донатор", u"Уплатил двапати", TTI_WARNING},
      {"balloon cell with a title only", TCellType::ctBalloon, 0, {u"Донатор"}, true, u"Донатор",
       u"(text)", TTI_WARNING},
      {"check box carrying a list", TCellType::ctCheckBox, 1, {u"Платено", u"Со картичка"}, true,
       u"Платено", u"Со картичка", TTI_WARNING},
      {"radio button carrying a list", TCellType::ctRadioButton, 1, {u"Избор", u"Прв"}, true,
       u"Избор", u"Прв", TTI_WARNING},
      {"check box without a list", TCellType::ctCheckBox, 0, {}, false, u"(title)", u"(text)",
       TTI_INFO},
      {"progress cell", TCellType::ctProgress, 1, {}, false, u"(title)", u"(text)", TTI_INFO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCellGraphic* g = Grid->CreateCellGraphic(2, 3);
    g->CellType = c.Type;
    g->CellAngle = c.Angle;
    // The icon is kept in CellIndex. It is set for the cases without a list too, so their
    // unchanged TTI_INFO shows that the grid ignores it there.
    g->CellIndex = TTI_WARNING;
    if (!c.List.empty()) {
      auto* list = new TStringList();
      for (const String& item : c.List) list->Add(item);
      // The cell graphic takes ownership of the list, so the test does not free it.
      g->CellObject = std::unique_ptr<TStrings>(list);
    }
    // Recognisable starting values, so that an output left untouched can be told from one that was
    // written.
    String title = u"(title)", text = u"(text)";
    int icon = TTI_INFO;
    EXPECT_EQ(Grid->GetCellBalloonInfo(2, 3, title, text, icon), c.Found);
    EXPECT_EQ(title, String(c.Title));
    EXPECT_EQ(text, String(c.Text));
    EXPECT_EQ(icon, c.Icon);
    // Removing the graphic also drops its list, so the next case cannot pick up the previous one's
    // items.
    Grid->RemoveCellGraphic(2, 3);
  }
}

TEST_F(GridHints, ABalloonCellsOwnTextShowsAndOnCellBalloonMayStillChangeIt) {
  // The merge spans columns 1 and 2 of row 2. The graphic is attached to base cell (1, 2), while
  // the pointer will rest over (2, 2).
  Grid->MergeCells(1, 2, 2, 1);
  TCellGraphic* g = Grid->CreateCellGraphic(1, 2);
  g->CellType = TCellType::ctBalloon;
  g->CellIndex = TTI_ERROR;
  auto* list = new TStringList();
  list->Add(u"Внимание");
  list->Add(u"Износот не е потврден");
  g->CellObject = std::unique_ptr<TStrings>(list);
  Grid->Balloon()->SetInitialDelay(100);
  Grid->Balloon()->SetEnable(true);
  String seenTitle, seenText;
  // The handler runs after the cell's list has been read, so it sees the cell's title and text and
  // can extend them. The title and icon it leaves alone go through to the tooltip unchanged.
  Grid->OnCellBalloon = [&](TObject*, int, int, String& title, String& text, int&) {
    seenTitle = title;
    seenText = text;
    text += u"!";
  };
  // Over the covered half of the merged cell: the base cell's balloon.
  InjectMouseMove(Grid->ClientToScreen(Inside(2, 2)));
  RunScript();
  Script().AdvanceBy(150);
  RunScript();
  const TToolTipView* view = ToolTipView(Grid->TooltipWindow());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Shown);
  EXPECT_EQ(seenTitle, u"Внимание");
  EXPECT_EQ(seenText, u"Износот не е потврден");
  EXPECT_EQ(view->Title, u"Внимание");
  EXPECT_EQ(view->Text, u"Износот не е потврден!");
  EXPECT_EQ(view->Icon, TTI_ERROR);
}

}  // namespace
}  // namespace advgridtest
