// The memo as a view: caret and selection, scrolling and keeping the caret in view, the text
// area and scroll bars, the context menu, block keyword matching, and two memos showing one
// document.
#include <algorithm>
#include <functional>

#include "platform/ui/Clipbrd.h"
#include "platform/win/Clipboard.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

// Googletest builds a new fixture for each test, so every test starts with its own form, memo and
// styler; the styler stays unused until a test hands it to the memo.
class MemoView : public TMemoViewTest {
 public:
  // Returns UTF-8 so that a line can be compared with a plain literal; without a memo argument it
  // reads the fixture's own.
  std::string LineOf(int i, TAdvMemo* memo = nullptr) const {
    return UTF8Encode((memo ? memo : Memo)->Lines()->Strings(i));
  }
};

TEST_F(MemoView, CellMetricsComeFromTheFont) {
  Show();
  EXPECT_GT(Memo->CharWidth(), 4);
  EXPECT_GT(Memo->LineHeight(), Memo->CharWidth());
  EXPECT_EQ(Memo->Font()->Height(), -13);
  TRect area = Memo->TextArea();
  // Whole-number division: a row or column that fits only in part is not counted as visible.
  EXPECT_EQ(Memo->VisibleRows(), (area.Bottom - area.Top) / Memo->LineHeight());
  EXPECT_EQ(Memo->VisibleCols(), (area.Right - area.Left) / Memo->CharWidth());
}

TEST_F(MemoView, CaretPlacementKeepsVirtualSpaceClampsAndTrims) {
  Show();
  SetText("abc\r\nde\r\nfgh\r\nijkl");
  // The column comes first, then the line. Column 10 on the three characters of "abc" puts the
  // caret seven columns past the end, and the text must not be padded to reach it.
  Memo->GotoLineCol(10, 0);
  EXPECT_EQ(LineOf(0), "abc") << "the caret stands in virtual space with AutoExpand";
  EXPECT_EQ(Memo->CurX(), 10);
  Memo->TrimTrailingSpaces = true;
  Memo->SetCurY(1);
  EXPECT_EQ(LineOf(0), "abc") << "leaving the line trims it";
  EXPECT_EQ(LineOf(1), "de");
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{10, 1})) << "the column carries to the new line";
  Memo->AutoExpand = false;
  // Column 10 is still carried here, but "ijkl" has four characters, so the caret lands at 4.
  Memo->SetCurY(3);
  EXPECT_EQ(Memo->CurX(), 4) << "clamped to the line without AutoExpand";
  Memo->SetCurX(-1);
  EXPECT_EQ(Memo->CurY(), 2);
  EXPECT_EQ(Memo->CurX(), 3) << "-1 goes to the end of the previous line";
  Memo->GotoLineCol(0, 0);
  // At the very start there is no previous line to step back to, so the caret stays where it is.
  Memo->SetCurX(-1);
  EXPECT_EQ(Memo->CurY(), 0);
  EXPECT_EQ(Memo->CurX(), 0);
  Memo->SetCurY(99);
  EXPECT_EQ(Memo->CurY(), 3) << "clamped to the last line";
}

TEST_F(MemoView, SelectionTextAndOffsets) {
  SetText("abcd\r\nef\r\nghi");
  Memo->SetSelection({2, 0}, {1, 2});
  EXPECT_EQ(UTF8Encode(Memo->SelText()), "cd\r\nef\r\ng");
  EXPECT_EQ(Memo->SelStart(), 2);
  // Each line break counts as two characters: "cd" 2, break 2, "ef" 2, break 2, "g" 1, which makes
  // 9.
  EXPECT_EQ(Memo->SelLength(), 9);
  Memo->SetSelStart(7);
  EXPECT_EQ(Memo->SelStartPos(), (TMemoPos{1, 1}));
  Memo->SelectAll();
  EXPECT_EQ(Memo->SelEndPos(), (TMemoPos{3, 2}));
  int changes = 0;
  // Attached after SelectAll, so the count covers only the two ClearSelection calls; the second
  // finds nothing selected and must stay silent.
  Memo->OnSelectionChange = [&](TObject*) { ++changes; };
  Memo->ClearSelection();
  Memo->ClearSelection();
  EXPECT_EQ(changes, 1) << "only a selection that was there changes";
}

TEST_F(MemoView, SoftBreaksAreNoTextInTheSelection) {
  Show();
  Memo->SetRightMargin(10);
  Memo->SetWordWrap(wwRightMargin);
  SetText("aaaa bbbb cccc dddd");
  ASSERT_GT(Memo->Lines()->Count(), 1);
  Memo->SetSelection({0, 0}, {Memo->Document()->LineLength(1), 1});
  String sel = Memo->SelText();
  EXPECT_EQ(sel.find(u'\r'), String::npos);
  EXPECT_EQ(Memo->PosToOffset(0, 1), Memo->Document()->LineLength(0)) << "the soft break counts 0";
}

TEST_F(MemoView, TheViewFollowsTheCaretAndScrolls) {
  Show();
  SetLines(200);
  int rows = Memo->VisibleRows();
  ASSERT_GT(rows, 5);
  int topChanges = 0;
  Memo->OnTopLeftChanged = [&](TObject*) { ++topChanges; };
  Memo->GotoLineCol(0, 150);
  EXPECT_EQ(Memo->TopLine(), 150 - rows + 1) << "the caret line becomes the last visible";
  // Coming from below, the caret line lies above the view and becomes its first line.
  Memo->GotoLineCol(0, 10);
  EXPECT_EQ(Memo->TopLine(), 10);
  Memo->SetTopLine(500);
  EXPECT_EQ(Memo->TopLine(), 199) << "beyond the end shows the last line at the top";
  // The two caret moves and SetTopLine(500) together raise the event once.
  EXPECT_EQ(topChanges, 1);
  // A negative line is ignored, not clamped to 0, so the view stays at 199.
  Memo->SetTopLine(-3);
  EXPECT_EQ(Memo->TopLine(), 199);
  Memo->ScrollBy(sbVertical, -50);
  EXPECT_EQ(Memo->TopLine(), 149);
  // At LeftCol 0 the last visible column is VisibleCols() - 1, so this caret is 21 columns past
  // it; two more give 23. The line itself is much shorter, so the caret stands in virtual space.
  Memo->GotoLineCol(Memo->VisibleCols() + 20, 160);
  EXPECT_EQ(Memo->LeftCol(), 20 + 2 + 1 - 0) << "the overshoot plus two";
}

// A person clicking a scroll bar's arrow or trough scrolls the view and hears of it once per
// click; a click that cannot scroll further says nothing.
TEST_F(MemoView, AClickOnAScrollBarAnnouncesTheViewsMove) {
  Show();
  SetLines(200);
  // One line of 300 characters makes the horizontal bar necessary; the numbered lines alone would
  // fit the width.
  Memo->Lines()->SetStrings(0, String(300, u'x'));
  Application->ProcessMessages();
  TScrollBar* v = Memo->VScrollBar();
  TScrollBar* h = Memo->HScrollBar();
  ASSERT_TRUE(v->Visible());
  ASSERT_TRUE(h->Visible());
  int changes = 0;
  // Attached once the text is in place, so that only the clicks are counted.
  Memo->OnTopLeftChanged = [&](TObject*) { ++changes; };
  // The point is relative to the bar and is turned into screen coordinates before the script runs.
  // RunScript plays the click to its end, so the checks can follow each call directly.
  auto click = [&](TScrollBar* bar, TPoint at) {
    const TPoint screen = bar->ClientToScreen(at);
    Script().Then([screen] { ClickAt(screen); });
    RunScript();
  };
  click(v, {v->Width() / 2, v->Height() - 3});  // the down arrow
  EXPECT_EQ(Memo->TopLine(), 1);
  EXPECT_EQ(changes, 1);
  // The arrow button is taken to be as high as the bar is wide, so this point lies just above it.
  // The thumb is still near the top, which leaves trough here.
  click(v, {v->Width() / 2, v->Height() - v->Width() - 4});  // the trough below the thumb
  EXPECT_GT(Memo->TopLine(), 1);
  EXPECT_EQ(changes, 2);
  click(h, {h->Width() - 3, h->Height() / 2});  // the right arrow
  EXPECT_EQ(Memo->LeftCol(), 1);
  EXPECT_EQ(changes, 3);
  click(h, {3, h->Height() / 2});  // the left arrow
  click(h, {3, h->Height() / 2});  // already at the first column
  EXPECT_EQ(Memo->LeftCol(), 0);
  EXPECT_EQ(changes, 4);
}

TEST_F(MemoView, StrictModeWithoutBarsKeepsTheCaretInView) {
  Show();
  SetLines(100);
  Memo->SetScrollBars(ssNone);
  Memo->ScrollMode = smStrict;
  int rows = Memo->VisibleRows();
  Memo->GotoLineCol(0, 60);
  EXPECT_EQ(Memo->TopLine(), 0);
  EXPECT_EQ(Memo->CurY(), rows - 1) << "kept on the last visible line";
}

TEST_F(MemoView, ScrollBarsFollowTheLineCount) {
  Show();
  SetLines(100);
  TScrollBar* v = Memo->VScrollBar();
  int rows = Memo->VisibleRows();
  EXPECT_TRUE(v->Visible());
  EXPECT_EQ(v->PageSize(), rows);
  // A scroll bar stops at Max - PageSize + 1. Here that is (98 + rows) - rows + 1 = 99, the index
  // of the last line, so the last line can be scrolled to the top of the view.
  EXPECT_EQ(v->Max(), 100 - 1 + rows - 1);
  EXPECT_FALSE(Memo->HScrollBar()->Visible()) << "no line is longer than the view";
  SetText(std::string(300, 'x'));
  EXPECT_FALSE(v->Visible()) << "one line fits";
  EXPECT_TRUE(Memo->HScrollBar()->Visible());
  EXPECT_EQ(Memo->HScrollBar()->Max(), 300);
  EXPECT_EQ(Memo->HScrollBar()->PageSize(), Memo->VisibleCols() + 1);
  // Puts back enough lines to call for a vertical bar, so that its absence below is due to ssNone
  // alone.
  SetLines(100);
  Memo->SetScrollBars(ssNone);
  EXPECT_FALSE(v->Visible());
  EXPECT_FALSE(Memo->HScrollBar()->Visible());
  Memo->SetScrollBars(ssVertical);
  EXPECT_TRUE(v->Visible());
  // The text ends at the bar, with one further pixel taken off at the right edge.
  EXPECT_EQ(Memo->TextArea().Right, Memo->Width() - 1 - v->Width());
}

TEST_F(MemoView, DraggingTheBarShowsTheRowHint) {
  Show();
  SetLines(300);
  Memo->ScrollHint = true;
  // Starts well away from the top, so that the drag has a distance to cover and the final TopLine
  // of 0 proves the move.
  Memo->SetTopLine(120);
  TScrollBar* v = Memo->VScrollBar();
  TRect thumb = v->ThumbRect();
  TPoint from = v->ClientToScreen({(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2});
  // Far above the bar, so the drag runs to the first position however long the track is.
  TPoint to = v->ClientToScreen({(thumb.Left + thumb.Right) / 2, -200});
  String shown;
  // The drag takes two script steps because the hint has to be read while the button is still
  // down; the second step releases it.
  Script().Then([=] {
    InjectMouseMove(from);
    InjectMouseButton(TMouseButtonId::Left, true, from);
    InjectMouseMove(to);
  });
  Script().Then([&] {
    ASSERT_NE(Memo->ScrollHintWindow(), nullptr);
    shown = Memo->ScrollHintWindow()->Caption();
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  // The hint counts rows from one, while TopLine counts from zero.
  EXPECT_EQ(UTF8Encode(shown), "Row: 1");
  EXPECT_EQ(Memo->TopLine(), 0);
  EXPECT_FALSE(Memo->ScrollHintWindow()->Active() && Memo->ScrollHintWindow()->Visible()) << "hidden at the end";
}

TEST_F(MemoView, TheTextAreaStartsAfterTheGutterAndBorder) {
  Show();
  Memo->Gutter()->SetVisible(false);
  // Without a border the text starts at 2; a flat border adds one pixel and a 3D border two.
  struct Case {
    TBorderStyle border;
    bool ctl3d;
    int left;
  } cases[] = {{bsSingle, true, 4}, {bsSingle, false, 3}, {bsNone, false, 2}};
  for (const Case& c : cases) {
    Memo->SetBorderStyle(c.border);
    Memo->SetCtl3D(c.ctl3d);
    EXPECT_EQ(Memo->TextArea().Left, c.left) << c.border << c.ctl3d;
  }
  Memo->Gutter()->SetVisible(true);
  Memo->SetBorderStyle(bsSingle);
  Memo->SetCtl3D(true);
  // The gutter pushes the text 45 pixels beyond the 4 found above for the same border without it.
  EXPECT_EQ(Memo->TextArea().Left, 45 + 4);
  EXPECT_EQ(Memo->Gutter()->Left, 2);
  Memo->SetBorderStyle(bsNone);
  EXPECT_EQ(Memo->Gutter()->Width, 47);
}

TEST_F(MemoView, UndoLimitIsClampedAndMenuTextsAreCopied) {
  struct Case {
    int given, kept;
  } cases[] = {{0, 1}, {500, 100}, {30, 30}};
  // The limit is held between 1 and 100: 0 is raised to 1, 500 is cut to 100 and 30 stays.
  for (const Case& c : cases) {
    Memo->SetUndoLimit(c.given);
    EXPECT_EQ(Memo->UndoLimit(), c.kept) << c.given;
  }
  TUILanguage texts;
  texts.Copy = u"Копирај";
  texts.ScrollHint = u"Ред";
  Memo->SetUILanguage(&texts);
  EXPECT_EQ(Memo->UILanguage()->Copy, u"Копирај");
  // Only Copy and ScrollHint were replaced, so Undo keeps its default text.
  EXPECT_EQ(Memo->UILanguage()->Undo, u"Undo");
}

TEST_F(MemoView, TheBuiltInMenuOffersTheEditCommands) {
  Show();
  SetText("one two\r\nthree");
  // The selection and the clipboard text are what Copy, Cut and Paste need in order to be enabled
  // in the table below.
  Memo->SetSelection({0, 0}, {3, 0});
  Clipboard()->SetAsText(u"x");
  TPoint at = Memo->ClientToScreen({200, 30});
  // WM_CONTEXTMENU carries screen coordinates, hence the conversion above.
  Memo->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  TPopupMenu* menu = Memo->BuiltInMenu();
  ASSERT_NE(menu, nullptr);
  struct Item {
    const char* caption;
    intptr_t tag;
    int image;
    bool enabled;
  } expected[] = {{"Undo\tCtrl+Z", MemoCommand::Undo, 3, false}, {"Redo\tCtrl+Y", MemoCommand::Redo, 4, false},
                  {"-", 0, -1, true},
                  {"Copy\tCtrl+C", MemoCommand::Copy, 1, true},   {"Cut\tCtrl+X", MemoCommand::Cut, 0, true},
                  {"Paste\tCtrl+V", MemoCommand::Paste, 2, true}, {"-", 0, -1, true},
                  {"Select All\tCtrl+A", MemoCommand::SelectAll, -1, true}};
  ASSERT_EQ(menu->Items()->Count(), 8);
  for (int i = 0; i < 8; ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    EXPECT_EQ(UTF8Encode(item->Caption()), expected[i].caption) << i;
    EXPECT_EQ(item->Tag(), expected[i].tag) << i;
    EXPECT_EQ(item->ImageIndex(), expected[i].image) << i;
    EXPECT_EQ(item->Enabled(), expected[i].enabled) << i;
  }
  EXPECT_EQ(menu->Images(), Memo->ContextMenuImages());
  EXPECT_EQ(Memo->ContextMenuImages()->Count(), 5);
  // Asks for the menu again after the state has changed and reads it through BuiltInMenu(), not
  // through the pointer held from the first request. Items 5 and 3 are Paste and Copy, as in the
  // table.
  Memo->SetReadOnly(true);
  Memo->ClearSelection();
  Memo->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  EXPECT_FALSE(Memo->BuiltInMenu()->Items()->Items(5)->Enabled()) << "no paste when read-only";
  EXPECT_FALSE(Memo->BuiltInMenu()->Items()->Items(3)->Enabled()) << "no copy without a selection";
  Memo->BuiltInMenu()->CloseMenu();
}

TEST_F(MemoView, CustomItemsReachTheirEventAndTheGutterKeepsTheDefaultMenu) {
  Show();
  std::vector<std::pair<int, int>> asked;
  TMenuItem* custom = nullptr;
  Memo->OnCustomizeContextMenu = [&](TObject*, int x, int y, TPopupMenu* menu) {
    asked.emplace_back(x, y);
    // The menu is the item's owner, so the item lives no longer than the menu it was added to.
    custom = new TMenuItem(menu);
    custom->SetCaption(u"Мое");
    custom->SetTag(42);
    menu->Items()->Add(custom);
  };
  TMenuItem* clicked = nullptr;
  Memo->OnCustomContextMenuClick = [&](TObject*, TMenuItem* item) { clicked = item; };
  SetLines(5);
  TPoint inText = Memo->ClientToScreen(Memo->CellRect(2, 1).TopLeft());
  Memo->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inText.X + 1, inText.Y + 1));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(2, 1)) << "the column and line under the click";
  ASSERT_NE(custom, nullptr);
  // The item has no click handler of its own; the click reaches the memo's
  // OnCustomContextMenuClick.
  custom->Click();
  EXPECT_EQ(clicked, custom);
  Memo->BuiltInMenu()->CloseMenu();
  TPopupMenu* before = Memo->BuiltInMenu();
  // A second memo takes the focus away, otherwise the last check would hold without the gutter
  // click doing anything.
  TAdvMemo* other = AddMemo(Bounds(420, 10, 80, 80));
  other->SetFocus();
  Application->ProcessMessages();
  ASSERT_FALSE(Memo->Focused());
  TPoint inGutter = Memo->ClientToScreen({10, 30});
  Memo->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(inGutter.X, inGutter.Y));
  EXPECT_EQ(Memo->BuiltInMenu(), before) << "no new built-in menu over the gutter";
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Memo->Focused()) << "a right click on the gutter focuses the memo too";
}

TEST_F(MemoView, BlockKeywordsAreMatchedAroundTheCaret) {
  Show();
  SetText("BEGIN\r\n  begin x end;\r\n  y\r\nEND\r\nz");
  Memo->SetSyntaxStyles(Styler);
  int cursorChanges = 0;
  Memo->OnCursorChange = [&](TObject*) { ++cursorChanges; };
  Memo->GotoLineCol(1, 0);
  EXPECT_EQ(Memo->BlockEndMark(), (TBlockMark{3, 0, 3})) << "the inner pair is skipped";
  EXPECT_EQ(Memo->BlockStartMark(), (TBlockMark{0, 0, 5}));
  EXPECT_GT(cursorChanges, 0);
  Memo->GotoLineCol(0, 4);
  EXPECT_EQ(Memo->BlockEndMark().Line, -1) << "outside every block nothing is marked";
  EXPECT_EQ(Memo->BlockStartMark().Line, -1);
}

TEST_F(MemoView, TwoMemosOnOneDocumentFollowEachOther) {
  // The two memos are placed one above the other without overlapping, so both can paint.
  Memo->SetBounds(10, 170, 400, 140);
  TAdvMemo* other = AddMemo(Bounds(10, 10, 400, 140));
  other->SetDocument(Memo->Document());
  SetLines(60);
  Show();
  other->SetTopLine(20);
  other->GotoLineCol(3, 22);
  ASSERT_EQ(other->TopLine(), 20);
  PaintLog(other);
  // A line break typed in the first memo, above the other's view.
  Memo->GotoLineCol(2, 5);
  Memo->RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.NewLine(ctx); });
  EXPECT_EQ(UTF8Encode(other->Lines()->Strings(6)), "ne 5");
  EXPECT_EQ(other->CurY(), 23) << "the caret below the edit moves with its text";
  EXPECT_EQ(other->TopLine(), 21) << "the view stays on the same text";
  EXPECT_EQ(UTF8Encode(other->Lines()->Strings(other->TopLine())), "line 20");
  // A character typed on a line the other shows repaints that row alone.
  PaintLog(other);
  Memo->GotoLineCol(0, 25);
  Memo->RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.InsertChar(ctx, u"ж"); });
  // Paints only what the typed character made invalid. The full paint before it cleared older
  // damage, and pumping messages in between would paint the row before the log listens.
  const TDrawingLog& log = PaintLog(other, false);
  EXPECT_EQ(PaintedRows(log, other), std::vector<int>{25 - 21}) << log.Dump();
  other->SetDocument(nullptr);
  EXPECT_NE(Memo->Document(), other->Document());
  EXPECT_EQ(other->Lines()->Count(), 1) << "its own document again";
}

TEST_F(MemoView, AMemoShowingAnothersTextOutlivesIt) {
  // The document goes with the memo that owns it; a memo still showing it falls back to its own.
  TAdvMemo* other = AddMemo(Bounds(10, 10, 200, 100));
  SetLines(40);
  other->SetDocument(Memo->Document());
  other->GotoLineCol(2, 30);
  delete Memo;
  // The fixture's helpers fall back to this pointer when no memo is passed, so from here on the
  // other memo is named in each call.
  Memo = nullptr;
  EXPECT_EQ(other->Lines()->Count(), 1);
  EXPECT_EQ(other->CurY(), 0);
  other->Lines()->Add(u"после");
  Show();
  EXPECT_FALSE(PaintedRows(PaintLog(other), other).empty());
}

// Lines the program puts in or takes out above a block selection move the block with its text:
// Delete then takes what was selected, not what came onto the block's old lines.
TEST_F(MemoView, AProgramsLinesAboveABlockMoveTheBlock) {
  struct TCase {
    const char* Name;
    std::function<void(TStrings*)> Change;
    const char* After;
  } cases[] = {
      {"a line inserted above", [](TStrings* lines) { lines->Insert(0, u"new"); },
       "new\r\nline 0\r\nline 1\r\nine 2\r\nine 3\r\nline 4"},
      {"a line deleted above", [](TStrings* lines) { lines->Delete(0); },
       "line 1\r\nine 2\r\nine 3\r\nline 4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous pass ends in block mode, so text mode is set again before the lines are
    // replaced.
    Memo->SetSelectionMode(smText);
    SetLines(5);
    Show();
    Memo->SetFocus();
    Memo->SetSelectionMode(smBlock);
    Memo->GotoLineCol(0, 2);
    PressKey(VK_HOME);  // the block is drawn from the caret's place
    InjectKey(VK_SHIFT, true);
    PressKey(VK_DOWN);
    PressKey(VK_RIGHT);
    InjectKey(VK_SHIFT, false);
    ASSERT_EQ(Memo->BlockRect().Top, 2);
    // Bottom is the last line of the block itself, not the one after it.
    ASSERT_EQ(Memo->BlockRect().Bottom, 3);
    c.Change(Memo->Lines());
    PressKey(VK_DELETE);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.After);
  }
  Memo->SetSelectionMode(smText);
}

}  // namespace
