// The memo's keyboard, mouse and clipboard, driven by injected input on the headless back end:
// keys and typed characters against text, caret and selection, the events of one typed key,
// auto-correction, clicks, the wheel, URL clicks, dragging the selection, and the clipboard with
// its bad inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Clipbrd.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowSystem.h"
#include "tests/support/BlockDataObject.h"
#include "tests/controls/memo/MemoViewTestSupport.h"
#include "tests/support/TempPath.h"

namespace {


// Feeds injected keys, characters, mouse actions, file drops and clipboard data to a memo on a
// test form, then reads text, caret, selection and events back. A test puts its text in, usually
// takes the focus, injects input and pumps the application's messages. Press and Chars do that
// pumping themselves, while tests that inject mouse input call ProcessMessages before they check
// anything. At and Screen turn text cells and client points into the screen points that the mouse
// calls need. The clipboard outlives a single action, so tests put in it what they mean to paste.
class MemoInput : public memoview::TMemoViewTest {
 public:
  // The form is shown before the memo asks for focus, and the messages are pumped so that the
  // focus change is over before the first injected key.
  void Focus() {
    Show();
    Memo->SetFocus();
    Application->ProcessMessages();
  }
  // Presses a key with modifiers held (ssShift, ssCtrl, ssAlt) and lets the memo handle it.
  void Press(uint16_t key, TShiftState shift = {}) {
    // Modifiers go down before the key and come up after it in reverse order, so the key's down
    // and up both happen while they are held.
    if (shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, true);
    if (shift.Contains(ssAlt)) InjectKey(VK_MENU, true);
    if (shift.Contains(ssShift)) InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift.Contains(ssShift)) InjectKey(VK_SHIFT, false);
    if (shift.Contains(ssAlt)) InjectKey(VK_MENU, false);
    if (shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
  }
  // Sends characters alone, without key down or key up. Each UTF-16 unit goes in separately, so a
  // surrogate pair reaches the memo as two halves.
  void Chars(const String& text) {
    for (char16_t ch : text) InjectChar(ch);
    Application->ProcessMessages();
  }
  String Text() const { return Memo->Lines()->Text(); }
  // New text with the caret at its start.
  void Reset(const std::string& text) {
    SetText(text);
    Memo->ApplyCaretState(TCaretState{});
  }
  // The screen point just inside the left edge of a text cell: a click there lands on column c.
  TPoint At(int column, int row) const {
    // The cell need not hold a character: column 5 of the line "ab" has a rectangle too, which
    // lets tests click past a line's end.
    TRect r = Memo->CellRect(column, row);
    return Memo->ClientToScreen({r.Left + 1, r.Top + 3});
  }
  TPoint Screen(TPoint client) const { return Memo->ClientToScreen(client); }
  void PutClipboardText(const String& text) {
    Clipboard()->SetAsText(text);
  }
  void PutClipboardBytes(UINT format, const TBytes& bytes) {
    // Clearing and filling happen within one open session, so the formats left by an earlier copy
    // are gone and the memo finds just the bytes given here.
    Clipboard()->Open();
    Clipboard()->Clear();
    Clipboard()->SetAsBytes(format, bytes);
    Clipboard()->Close();
  }
};

// --- keys

struct TKeyCase {
  const char* Name;
  const char* Text;
  TMemoPos Anchor, Caret;  // the selection before: anchor to caret
  // Pressed in order, each with its own modifiers, so one row can hold an edit and its undo.
  std::vector<std::pair<uint16_t, TShiftState>> Keys;
  const char* Expected;
  TMemoPos ExpectedCaret;
  // Equal to ExpectedCaret when the row leaves no selection.
  TMemoPos ExpectedAnchor;
};

TEST_F(MemoInput, KeysChangeTextCaretAndSelectionAsTheKeyTableSays) {
  const TShiftState none{}, shift{ssShift}, ctrl{ssCtrl}, alt{ssAlt};
  // The rows rely on a tab size of 4: Shift+Tab turns six leading blanks into two, and a line with
  // just two loses both. A selection ending at column 0 of a line does not indent that line.
  const TKeyCase cases[] = {
      {"left from column 0 goes to the end of the line above", "ab\r\ncd", {0, 1}, {0, 1},
       {{VK_LEFT, none}}, "ab\r\ncd", {2, 0}, {2, 0}},
      {"shift+right twice selects two characters", "abcd", {0, 0}, {0, 0},
       {{VK_RIGHT, shift}, {VK_RIGHT, shift}}, "abcd", {2, 0}, {0, 0}},
      {"ctrl+right steps over a word", "one two", {0, 0}, {0, 0}, {{VK_RIGHT, ctrl}}, "one two", {4, 0}, {4, 0}},
      {"end goes to the end of the line", "  abc", {2, 0}, {2, 0}, {{VK_END, none}}, "  abc", {5, 0}, {5, 0}},
      {"shift+home selects back to column 0", "abc", {3, 0}, {3, 0}, {{VK_HOME, shift}}, "abc", {0, 0}, {3, 0}},
      {"backspace", "abc", {2, 0}, {2, 0}, {{VK_BACK, none}}, "ac", {1, 0}, {1, 0}},
      {"ctrl+backspace deletes the word left", "one two", {7, 0}, {7, 0}, {{VK_BACK, ctrl}}, "one ", {4, 0}, {4, 0}},
      {"delete at the caret", "abc", {0, 0}, {0, 0}, {{VK_DELETE, none}}, "bc", {0, 0}, {0, 0}},
      {"delete erases the selection", "abcdef", {1, 0}, {4, 0}, {{VK_DELETE, none}}, "aef", {1, 0}, {1, 0}},
      {"backspace erases the selection", "abcdef", {4, 0}, {1, 0}, {{VK_BACK, none}}, "aef", {1, 0}, {1, 0}},
      {"tab over lines 1 to column 0 of line 3 indents lines 1 and 2", "a\r\nb\r\nc\r\nd", {0, 1}, {0, 3},
       {{VK_TAB, none}}, "a\r\n    b\r\n    c\r\nd", {0, 3}, {0, 1}},
      {"a selection made upwards is indented too", "a\r\nb\r\nc", {1, 2}, {0, 0},
       {{VK_TAB, none}}, "    a\r\n    b\r\n    c", {0, 0}, {1, 2}},
      {"shift+tab unindents up to the tab size", "      a\r\n  b\r\nc", {0, 0}, {1, 2},
       {{VK_TAB, shift}}, "  a\r\nb\r\nc", {1, 2}, {0, 0}},
      {"tab without a selection inserts spaces", "ab", {1, 0}, {1, 0}, {{VK_TAB, none}}, "a    b", {5, 0}, {5, 0}},
      {"alt+backspace undoes", "abc", {3, 0}, {3, 0}, {{VK_BACK, none}, {VK_BACK, alt}}, "abc", {3, 0}, {3, 0}},
      {"ctrl+z then ctrl+y", "abc", {0, 0}, {0, 0}, {{VK_DELETE, none}, {'Z', ctrl}, {'Y', ctrl}}, "bc", {0, 0}, {0, 0}},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText(c.Text);
    // The undo rows must find their own edits and nothing else: Alt+Backspace has to bring back
    // the character the row's Backspace took, not undo something left by an earlier row.
    Memo->Document()->UndoList().Clear();
    Focus();
    TCaretState state;
    // The caret sits at the selection's end and SelStart keeps the anchor, so a selection made
    // upwards has its anchor after its caret, as in {1, 2} to {0, 0}.
    state.Caret = state.SelEnd = c.Caret;
    state.SelStart = c.Anchor;
    Memo->ApplyCaretState(state);
    for (const auto& [key, shift] : c.Keys) Press(key, shift);
    EXPECT_EQ(Text(), S(c.Expected));
    EXPECT_EQ(Memo->CaretState().Caret, c.ExpectedCaret);
    // SelStartPos gives the anchor, not the earlier end: after the upward selection is indented it
    // is still {1, 2}, with the caret at {0, 0}.
    EXPECT_EQ(Memo->SelStartPos(), c.ExpectedAnchor);
  }
}

TEST_F(MemoInput, PagesAndDocumentEndsMoveCaretAndViewTogether) {
  SetLines(100);
  Focus();
  // Whole lines that fit in the text area; the division drops a line that shows only in part.
  const int page = Memo->TextArea().Height() / Memo->LineHeight();
  ASSERT_GT(page, 2);
  Press(VK_NEXT);
  EXPECT_EQ(Memo->CurY(), page);
  // The view moves by the same page as the caret, so the caret keeps its row on the screen.
  EXPECT_EQ(Memo->TopLine(), page);
  Press(VK_NEXT, TShiftState{ssShift});
  // The first Page Down, without Shift, left the caret at line page; the shifted one anchors there
  // and selects down to twice that.
  EXPECT_EQ(Memo->SelStartPos(), (TMemoPos{0, page}));
  EXPECT_EQ(Memo->CurY(), 2 * page);
  Press(VK_END, TShiftState{ssCtrl});
  // Lines count from 0, so the last of a hundred is 99, and column 7 is the end of its text.
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{7, 99}));
  EXPECT_FALSE(Memo->HasSelection());
  Press(VK_HOME, TShiftState{ssCtrl, ssShift});
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{0, 0}));
  EXPECT_EQ(Memo->SelStartPos(), (TMemoPos{7, 99})) << "the anchor stays where it was";
  EXPECT_EQ(Memo->TopLine(), 0);
  DWORD start = 0, end = 0;
  // The message writes both offsets through the pointers. This selection was made backwards, from
  // {7, 99} to {0, 0}, yet start comes back as 0 and end as the full length: the message orders
  // the ends, unlike SelStartPos.
  Memo->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(static_cast<int>(end), Memo->SelLength());
  // Already at the top, Page Up has nowhere to go, but without Shift it still drops the selection.
  Press(VK_PRIOR);
  EXPECT_EQ(Memo->CurY(), 0);
  EXPECT_FALSE(Memo->HasSelection());
}

TEST_F(MemoInput, EnterAndTypingReplaceTheSelectionAndEnterNeverReachesTheDefaultButton) {
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(420, 10, 80, 25);
  // A default button is clicked by an Enter that the focused control does not keep, so the click
  // count shows whether the memo let the key through.
  button->SetDefault(true);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  SetText("hello-world");
  Focus();
  Memo->SetSelection({0, 0}, {5, 0});
  // The first letter replaces the selected "hello" and the other five are inserted after it,
  // leaving "-world" behind them.
  Chars(u"Здраво");
  EXPECT_EQ(Text(), u"Здраво-world");
  Press(VK_RETURN);
  EXPECT_EQ(Text(), u"Здраво\r\n-world");
  EXPECT_EQ(clicks, 0);
  // A control answers this message with the keys it wants for itself. With WantTab off the Tab bit
  // is gone, and Tab is free to move the focus.
  EXPECT_EQ(Memo->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, DLGC_WANTTAB);
  Memo->WantTab = false;
  EXPECT_EQ(Memo->Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
}

TEST_F(MemoInput, ASurrogatePairTypedAsTwoCharactersIsOneEdit) {
  SetText("");
  Focus();
  const String pair = u"\U0001F600";
  Chars(u"ж" + pair);
  EXPECT_EQ(Text(), u"ж" + pair);
  // Columns count UTF-16 units, not visible characters: one for the letter and two for the pair.
  EXPECT_EQ(Memo->CurX(), 3);
  Press(VK_BACK);
  EXPECT_EQ(Text(), u"ж") << "backspace takes the pair whole";
  // A lone second half is no character.
  Chars(String(1, pair[1]));
  EXPECT_EQ(Text(), u"ж");
}

TEST_F(MemoInput, OneTypedKeyFiresItsEventsInOrderWithOneChange) {
  SetText("ab");
  Focus();
  // The handlers share this list, so its order is the order in which the events fired.
  std::vector<std::string> events;
  Memo->OnKeyDown = [&](TObject*, WORD&, TShiftState) { events.push_back("keydown"); };
  Memo->OnKeyPress = [&](TObject*, char16_t&) { events.push_back("keypress"); };
  Memo->OnKeyUp = [&](TObject*, WORD&, TShiftState) { events.push_back("keyup"); };
  Memo->OnChange = [&](TObject*) { events.push_back("change"); };
  Press('X');
  // The text changes after the key press event and before the key up, so a key up handler already
  // sees the new text.
  EXPECT_EQ(events, (std::vector<std::string>{"keydown", "keypress", "change", "keyup"}));
  // Shift is not held, so the X key types a small letter, in front of the text where the caret
  // stands.
  EXPECT_EQ(Text(), u"xab");
  // Typing over a selection is still one change.
  events.clear();
  Memo->SetSelection({0, 0}, {2, 0});
  Press('Y');
  // Replacing "xa" with "y" removes and inserts text, yet listeners hear of it once.
  EXPECT_EQ(std::count(events.begin(), events.end(), "change"), 1);
  EXPECT_EQ(Text(), u"yb");
}

TEST_F(MemoInput, HeldKeysStopTheCaretBlinkingUntilReleased) {
  SetText("ab");
  Focus();
  const UINT normal = GetCaretBlinkTime();
  // Starts as true, so the test also fails if the key press handler does not run.
  bool blinkingWhileHeld = true;
  Memo->OnKeyDown = [&](TObject*, WORD&, TShiftState) {};
  // Sampled inside the handler because the key is held at that moment; once Press returns, the key
  // is up and the normal time is back.
  Memo->OnKeyPress = [&](TObject*, char16_t&) { blinkingWhileHeld = GetCaretBlinkTime() != INFINITE_BLINK; };
  Press('Q');
  EXPECT_FALSE(blinkingWhileHeld);
  EXPECT_EQ(GetCaretBlinkTime(), normal);
}

TEST_F(MemoInput, AReadOnlyMemoCopiesAndMovesButNeverEdits) {
  SetText("abc\r\ndef");
  Memo->SetReadOnly(true);
  Focus();
  Memo->SetSelection({0, 0}, {2, 0});
  Press('C', TShiftState{ssCtrl});
  // U+0003 is the character that Ctrl+C produces. Keyboards send it along with the key, so the
  // memo must not take it as text.
  Chars(u"\x03");
  EXPECT_EQ(Clipboard()->AsText(), u"ab");
  Press(VK_DOWN);
  EXPECT_EQ(Memo->CurY(), 1);
  // Gives a paste something to insert, so that an unchanged text means the paste was refused.
  PutClipboardText(u"zz");
  for (uint16_t key : {uint16_t('A'), uint16_t('V'), uint16_t('X')}) Press(key, TShiftState{ssCtrl});
  // The characters that Ctrl+A, Ctrl+V and Ctrl+X produce, then a plain letter: neither the
  // command characters nor ordinary typing may edit.
  Chars(u"\x01\x16\x18q");
  Press(VK_RETURN);
  Press(VK_DELETE);
  Press(VK_BACK);
  Press(VK_TAB);
  EXPECT_EQ(Text(), u"abc\r\ndef");
}

TEST_F(MemoInput, AutoCorrectReplacesTheFinishedWordAsOneUndoableCorrection) {
  SetText("");
  // The two lists are paired by index: "teh" and "the" both stand at 0, while "orphan" at 1 has no
  // partner and must stay as typed.
  Memo->AutoCorrect()->OldValue()->Add(u"teh");
  Memo->AutoCorrect()->NewValue()->Add(u"the");
  Memo->AutoCorrect()->OldValue()->Add(u"orphan");  // no replacement at its index
  Focus();
  // The blank finishes the word and sets off the replacement. Both words have three letters, so
  // the caret ends at column 7 as if nothing had been replaced.
  Chars(u"teh cat");
  EXPECT_EQ(Text(), u"the cat");
  EXPECT_EQ(Memo->CurX(), 7);
  Chars(u" orphan ");
  EXPECT_EQ(Text(), u"the cat orphan ");
  bool hasCorrection = false;
  const TAdvUndoList& undo = Memo->Document()->UndoList();
  // The list holds records of several classes; the cast finds those made by a correction, which
  // are kept apart from plain typing.
  for (int i = 0; i < undo.Count(); ++i) hasCorrection |= dynamic_cast<TCorrectUndo*>(undo.Items(i)) != nullptr;
  EXPECT_TRUE(hasCorrection);
  Memo->AutoCorrect()->Active = false;
  Chars(u" teh ");
  // Two blanks in a row: one ended "orphan", the other begins the text typed with correction off.
  EXPECT_EQ(Text(), u"the cat orphan  teh ");
}

TEST_F(MemoInput, CharCaseConvertsTypedCyrillic) {
  SetText("");
  // Letters outside ASCII must be converted too, so a conversion limited to a to z would fail
  // here.
  Memo->CharCase = ecUpperCase;
  Focus();
  Chars(u"жаба");
  EXPECT_EQ(Text(), u"ЖАБА");
}

// Insert flips the overwrite mode; the flip is recorded for undo once there is something to
// undo, so that Insert alone on a fresh text does not enable Undo.
TEST_F(MemoInput, InsertTogglesOverwriteAndRecordsTheTogglesAfterAnEdit) {
  SetText("abc");
  Focus();
  int statusChanges = 0;
  Memo->OnStatusChange = [&](TObject*) { ++statusChanges; };
  Press(VK_INSERT);
  EXPECT_TRUE(Memo->OverwriteMode());
  EXPECT_FALSE(Memo->CanUndo()) << "the toggle alone gives nothing to undo";
  EXPECT_GT(statusChanges, 0);
  Chars(u"X");
  // In overwrite mode the typed letter takes the place of "a" instead of pushing it right.
  EXPECT_EQ(Text(), u"Xbc");
  Press(VK_INSERT);
  EXPECT_FALSE(Memo->OverwriteMode());
  int toggles = 0;
  const TAdvUndoList& undo = Memo->Document()->UndoList();
  // Each matching record adds one. Insert was pressed twice by now, but the first press came
  // before any edit and left no record.
  for (int i = 0; i < undo.Count(); ++i) toggles += dynamic_cast<TInsertOverwriteUndo*>(undo.Items(i)) != nullptr;
  EXPECT_EQ(toggles, 1) << "the toggle after typing";
  bool allow = false;
  // The handler gets the permission by reference and clears it, so the memo must ask before it
  // switches the mode.
  Memo->OnOverwriteToggle = [&](TObject*, bool& a) { a = allow; };
  Press(VK_INSERT);
  EXPECT_FALSE(Memo->OverwriteMode()) << "a refused toggle changes nothing";
}

TEST_F(MemoInput, TextWrappedAtTheMarginFollowsAMarginSetLater) {
  Memo->SetWordWrap(wwRightMargin);
  SetText("Годишното собрание на здружението ќе се одржи во големата сала на домот на културата.");
  // The text is already in place when the margin narrows, so the memo has to wrap it again rather
  // than just new input.
  Memo->SetRightMargin(30);
  // The sentence has more than sixty characters, so at a margin of 30 it needs at least three
  // lines.
  ASSERT_GT(Memo->Lines()->Count(), 2);
  for (int i = 0; i < Memo->Lines()->Count(); ++i) EXPECT_LE(Memo->Document()->LineLength(i), 30) << i;
}

TEST_F(MemoInput, AssignCopiesTheSettingsButNotTheSelectionColourOrTabSize) {
  // Each setting here is given a value that the target does not have by default, so that a copied
  // one can be told from one left alone.
  TAdvMemo* other = AddMemo(Bounds(10, 10, 200, 100));
  other->Lines()->SetTextFromString(u"туѓ текст");
  other->SetRightMargin(40);
  other->SetWordWrap(wwRightMargin);
  other->SetSelColor(clRed);
  other->SetTabSize(8);
  other->DelErase = false;
  other->ClipboardFormats = {cfText, cfHTML};
  other->AutoCorrect()->OldValue()->Add(u"a");
  // Zero is raised to 1 on the way in, which is why the copy below reads 1.
  other->SetUndoLimit(0);
  Memo->Assign(other);
  EXPECT_EQ(Text(), u"туѓ текст");
  EXPECT_EQ(Memo->WordWrap(), wwRightMargin);
  EXPECT_EQ(Memo->RightMargin(), 40);
  EXPECT_FALSE(Memo->DelErase);
  EXPECT_TRUE(Memo->ClipboardFormats.Contains(cfHTML));
  EXPECT_EQ(Memo->AutoCorrect()->OldValue()->Count(), 1);
  EXPECT_EQ(Memo->UndoLimit(), 1) << "the limit is at least 1";
  EXPECT_NE(Memo->SelColor(), clRed);
  // The target keeps its own tab size of 4, although the source has 8.
  EXPECT_EQ(Memo->TabSize(), 4);
  // Writing the version has no effect; reading it still gives the built-in string.
  Memo->SetVersion(u"9");
  EXPECT_EQ(Memo->Version(), u"3.1.1.0");
}

// --- mouse

TEST_F(MemoInput, AClickPastALineEndPlacesTheCaretThereAndAClickInTheSelectionCollapsesIt) {
  SetText("ab\r\ncdef");
  Focus();
  // The line has two characters and the click lands at column 5. The caret goes there, but the
  // line is not padded with blanks.
  ClickAt(At(5, 0));
  Application->ProcessMessages();
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{5, 0}));
  EXPECT_EQ(Memo->Lines()->Strings(0), u"ab") << "the caret stands in virtual space";
  Memo->SetSelection({0, 1}, {4, 1});
  // A press inside a selection may be the start of a drag, so it is the release without movement
  // that collapses the selection to the clicked cell.
  ClickAt(At(2, 1));
  Application->ProcessMessages();
  EXPECT_FALSE(Memo->HasSelection());
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{2, 1}));
}

TEST_F(MemoInput, DraggingToSelectKeepsTheEndInsideTheLine) {
  SetText("abcdef\r\nxy");
  Focus();
  TPoint from = At(1, 0);
  InjectMouseMove(from);
  InjectMouseButton(TMouseButtonId::Left, true, from);
  InjectMouseMove(At(2, 0));
  // Column 9 is past the end of "xy". A plain click could leave the caret out there, but a
  // selection stops at the line's last character.
  InjectMouseMove(At(9, 1));
  InjectMouseButton(TMouseButtonId::Left, false, At(9, 1));
  Application->ProcessMessages();
  EXPECT_EQ(Memo->SelText(), u"bcdef\r\nxy");
  EXPECT_EQ(Memo->Lines()->Strings(1), u"xy");
}

TEST_F(MemoInput, OneWheelNotchScrollsFourLinesAndNearTheTopToLineZero) {
  SetLines(100);
  Focus();
  TPoint at = Screen({100, 100});
  InjectMouseMove(at);
  // A negative delta turns the wheel towards the user and moves the view down the text.
  InjectMouseWheel(-WHEEL_DELTA, at);
  Application->ProcessMessages();
  EXPECT_EQ(Memo->TopLine(), 4);
  InjectMouseWheel(-WHEEL_DELTA, at);
  Application->ProcessMessages();
  EXPECT_EQ(Memo->TopLine(), 8);
  Memo->SetTopLine(3);
  InjectMouseWheel(WHEEL_DELTA, at);
  Application->ProcessMessages();
  EXPECT_EQ(Memo->TopLine(), 0);
}

TEST_F(MemoInput, AClickOnAUrlOpensOnlyTheLinksTheShellMayOpen) {
  SetText("see www.a.mk or file://x or mailto:a@b.mk");
  Focus();
  ClickAt(At(6, 0));
  ClickAt(At(19, 0));
  Application->ProcessMessages();
  EXPECT_EQ(Script().OpenedUrls(), (std::vector<String>{u"http://www.a.mk"}));
  std::vector<String> clicked;
  // With a handler set, both kinds of link reach it just as they are written, including the file
  // link that the shell was not given.
  Memo->OnURLClick = [&](TObject*, const String& url) { clicked.push_back(url); };
  ClickAt(At(33, 0));
  ClickAt(At(19, 0));
  Application->ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<String>{u"mailto:a@b.mk", u"file://x"}));
  EXPECT_EQ(Script().OpenedUrls().size(), 1u) << "a handler takes the click instead of the shell";
}

// A link is cut from its line as the painter cuts it: the styler's escape character keeps the
// blank or comma after it inside the link, wherever on the link the click lands.
TEST_F(MemoInput, AClickedLinkRunsOverTheCharactersTheStylerEscapes) {
  SetText("see http://a.mk/x\\ y\\,z end");
  Focus();
  std::vector<String> clicked;
  Memo->OnURLClick = [&](TObject*, const String& url) { clicked.push_back(url); };
  // The handler writes to the shared list, so each call empties it first and returns a copy with
  // the links of its own clicks.
  const auto clickOn = [&](std::initializer_list<int> columns) {
    clicked.clear();
    for (int column : columns) {
      Script().SleepFor(1000);  // each click a single one
      ClickAt(At(column, 0));
      Application->ProcessMessages();
    }
    return clicked;
  };
  Memo->SetSyntaxStyles(Styler);  // its escape character is the backslash
  const String link = u"http://a.mk/x\\ y\\,z";
  // On "http", on the escaped blank, on "y" after it, on "z" after the escaped comma; "end" is none.
  EXPECT_EQ(clickOn({6, 18, 19, 22, 25}), (std::vector<String>{link, link, link, link}));
  Memo->SetSyntaxStyles(nullptr);  // no escape character: the blank ends the link
  // Without an escape character the link stops before the blank at column 18 and keeps the
  // backslash at 17, so the click on "y" at 19 reports nothing.
  EXPECT_EQ(clickOn({6, 19}), (std::vector<String>{u"http://a.mk/x\\"}));
}

// The dropped text is selected and the caret stays at the cell dropped on, so that the next
// Shift+arrow goes on from there (it extends the selection only from the selection's end).
TEST_F(MemoInput, AfterADropTheCaretStandsAtTheCellDroppedOn) {
  // Take the first row: "one " leaves columns 0 to 3 and lands at 4 to 8, so the drop cell 8 is
  // also the selection's end, and Shift+Right extends it to "one t". In the copy, the new text
  // runs from 8 to 12 and the caret stands at its start, so the same key does not extend it and
  // the selection is dropped.
  const struct {
    const char* Name;
    const char* Text;
    TMemoPos From, To;  // the selection dragged
    TMemoPos Drop;      // the cell dropped on
    bool Copy;
    const char16_t* After;
    TMemoPos Caret;
    const char16_t* SelectedAfterShiftRight;
  } cases[] = {
      {"moved later on its line", "one two three", {0, 0}, {4, 0}, {8, 0}, false, u"two one three", {8, 0},
       u"one t"},
      {"copied later on its line", "one two three", {0, 0}, {4, 0}, {8, 0}, true, u"one two one three", {8, 0},
       u""},
      {"moved before itself", "one two three", {8, 0}, {13, 0}, {0, 0}, false, u"threeone two ", {0, 0}, u""},
      {"moved to the next line", "one two\r\nxyz", {0, 0}, {4, 0}, {1, 1}, false, u"two\r\nxone yz", {1, 1},
       u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Script().SleepFor(1000);  // no double click with the press before
    SetText(c.Text);
    Focus();
    TCaretState selected;
    selected.Caret = selected.SelEnd = c.To;
    selected.SelStart = c.From;
    Memo->ApplyCaretState(selected);
    // One cell into the selection, so that the press takes hold of the selected text instead of
    // starting a new selection.
    const TPoint from = At(c.From.X + 1, c.From.Y);
    const TPoint to = At(c.Drop.X, c.Drop.Y);
    InjectMouseMove(from);
    InjectMouseButton(TMouseButtonId::Left, true, from);
    InjectMouseMove({from.X + 3, from.Y});
    InjectMouseMove(to);
    // Ctrl goes down after the moves and stays down through the release, so it is its state at the
    // drop that chooses copy over move.
    if (c.Copy) InjectKey(VK_CONTROL, true);
    InjectMouseButton(TMouseButtonId::Left, false, to);
    if (c.Copy) InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
    ASSERT_EQ(Text(), c.After);
    EXPECT_EQ(Memo->CaretState().Caret, c.Caret);
    // Each row drags text from a single line, so the difference in columns is the length.
    const int dropped = c.To.X - c.From.X;
    EXPECT_EQ(Memo->SelLength(), dropped);
    Press(VK_RIGHT, TShiftState{ssShift});
    EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{c.Caret.X + 1, c.Caret.Y})) << "the arrow goes on from the drop cell";
    EXPECT_EQ(Memo->SelText(), c.SelectedAfterShiftRight);
  }
}

TEST_F(MemoInput, AWordDraggedLaterOnItsLineMovesAndWithCtrlIsCopied) {
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    Script().SleepFor(1000);  // no double click with the press before
    SetText("one two three");
    Focus();
    Memo->SetSelection({0, 0}, {4, 0});  // "one "
    std::vector<std::string> events;
    // Set anew in each round, because the handlers refer to the event list and that lives for one
    // round.
    Memo->OnStartDrag = [&](TObject*, TDragObject*&) { events.push_back("start"); };
    Memo->OnDragDrop = [&](TObject*, TObject* source, int, int) {
      events.push_back(source == Memo ? "drop from itself" : "drop");
    };
    Memo->OnEndDrag = [&](TObject*, TObject*, int, int) { events.push_back("end"); };
    TPoint from = At(2, 0);
    TPoint to = At(8, 0);  // before "three"
    InjectMouseMove(from);
    InjectMouseButton(TMouseButtonId::Left, true, from);
    InjectMouseMove({from.X + 3, from.Y});
    InjectMouseMove(to);
    if (copy) InjectKey(VK_CONTROL, true);
    InjectMouseButton(TMouseButtonId::Left, false, to);
    if (copy) InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
    // The blank travels with the word. A move closes the gap it leaves, while a copy puts a second
    // "one " before "three".
    EXPECT_EQ(Text(), copy ? u"one two one three" : u"two one three");
    EXPECT_EQ(Memo->SelText(), u"one ");
    // The memo is both source and target of the drag, and the drop is reported before the drag
    // ends.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "drop from itself", "end"}));
  }
}

TEST_F(MemoInput, EscCancelsADragAndTheTextStays) {
  SetText("one two three");
  Focus();
  Memo->SetSelection({0, 0}, {4, 0});
  TPoint from = At(2, 0);
  InjectMouseMove(from);
  InjectMouseButton(TMouseButtonId::Left, true, from);
  InjectMouseMove(At(10, 0));
  Application->ProcessMessages();
  // Makes sure a drag is really under way; otherwise Esc would have nothing to cancel and the
  // unchanged text would prove nothing.
  EXPECT_TRUE(Memo->Dragging());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Memo->Dragging());
  // The button is still down after Esc, and letting it go over another cell must not drop the text
  // there.
  InjectMouseButton(TMouseButtonId::Left, false, At(10, 0));
  Application->ProcessMessages();
  EXPECT_EQ(Text(), u"one two three");
}

TEST_F(MemoInput, ADoubleClickSelectsTheWord) {
  SetText("alpha beta, gamma");
  Focus();
  int dbl = 0;
  Memo->OnDblClick = [&](TObject*) { ++dbl; };
  // Inside the word, and on its first letter (the caret lands before it, after the space).
  const struct {
    int column;
    const char16_t* word;
  } cases[] = {{8, u"beta"}, {6, u"beta"}, {0, u"alpha"}, {12, u"gamma"}};
  for (const auto& c : cases) {
    // Without this the first click could land on the word selected in the round before and count
    // as a press on a selection.
    Memo->ClearSelection();
    TPoint at = At(c.column, 0);
    // A full click first; the press and release that follow at the same point make it a double
    // click.
    ClickAt(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
    Application->ProcessMessages();
    // The word ends before punctuation: "beta" comes without its comma.
    EXPECT_EQ(Memo->SelText(), c.word) << c.column;
  }
  // One for each round. The rounds click at different columns, so the last click of one does not
  // pair with the first of the next.
  EXPECT_EQ(dbl, 4);
}

TEST_F(MemoInput, ADoubleClickOnTheGutterReportsItsLineOnlyWhileTheGutterShows) {
  SetText("alpha\r\nbeta");
  Focus();
  std::vector<int> lines;
  Memo->OnGutterDblClick = [&](TObject*, int line) { lines.push_back(line); };
  const auto doubleClick = [&](TPoint at) {
    ClickAt(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
    Application->ProcessMessages();
  };
  // Ten pixels from the left edge is inside the gutter; the height comes from a text cell of the
  // line, as both share the same rows.
  doubleClick(Memo->ClientToScreen({10, Memo->CellRect(0, 1).Top + 3}));
  EXPECT_EQ(lines, std::vector<int>{1});
  EXPECT_EQ(Memo->SelText(), u"") << "a double click on the gutter selects no word";

  Memo->Gutter()->SetVisible(false);
  Application->ProcessMessages();
  // With the gutter hidden the text moves left into its place, so the next double click lands
  // where the gutter used to be. A test of the position alone would still report a line.
  ASSERT_LT(Memo->CellRect(1, 0).Left, Memo->Gutter()->GutterWidth());
  doubleClick(At(1, 0));
  EXPECT_EQ(lines, std::vector<int>{1}) << "a hidden gutter reports no double click";
  EXPECT_EQ(Memo->SelText(), u"alpha");
}

TEST_F(MemoInput, ContextMenuTagsRunTheirCommands) {
  SetText("abc");
  Focus();
  // One item serves for all commands; the memo tells them apart by the tag.
  TMenuItem item(nullptr);
  auto run = [&](intptr_t tag) {
    item.SetTag(tag);
    Memo->ContextMenuClick(&item);
  };
  run(MemoCommand::SelectAll);
  EXPECT_EQ(Memo->SelText(), u"abc");
  // The steps build on each other: the cut fills the clipboard, undo brings the text back, redo
  // cuts it again, and the paste restores it from what the cut left in the clipboard.
  run(MemoCommand::Cut);
  EXPECT_EQ(Text(), u"");
  run(MemoCommand::Undo);
  EXPECT_EQ(Text(), u"abc");
  run(MemoCommand::Redo);
  EXPECT_EQ(Text(), u"");
  run(MemoCommand::Paste);
  EXPECT_EQ(Text(), u"abc");
  TMenuItem* custom = nullptr;
  Memo->OnCustomContextMenuClick = [&](TObject*, TMenuItem* i) { custom = i; };
  // A tag that is none of the memo's commands goes to the custom handler, together with the item
  // itself.
  run(42);
  EXPECT_EQ(custom, &item);
}

TEST_F(MemoInput, DroppedFilesLoadInTurnAndAMissingOneLeavesTheText) {
  SetText("kept");
  Memo->SetAcceptFiles(true);
  Show();
  std::string path = testsupport::TempPath("memo-drop.txt");
  {
    // Binary mode keeps the line break exactly as written. The first three bytes are the UTF-8
    // byte order mark, which must not show up in the loaded text.
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("\xEF\xBB\xBFиз датотека\r\nвтор ред", f);
    fclose(f);
  }
  int errors = 0;
  // A file that cannot be loaded is reported through the application's handler, so FilesDropped
  // returns normally and the error is counted here.
  Application->OnException = [&](TObject*, const Exception&) { ++errors; };
  Memo->FilesDropped({S(path) + u".missing"});
  EXPECT_EQ(Text(), u"kept");
  EXPECT_EQ(errors, 1);
  // A drag carrying the file list, dropped over the memo: the window accepts files.
  HGLOBAL list = MakeDropFiles({S(path)});
  // The bytes are copied out while the block is locked, because it is freed right after; the copy
  // is what the data object offers.
  std::string bytes(static_cast<const char*>(GlobalLock(list)), GlobalSize(list));
  GlobalUnlock(list);
  GlobalFree(list);
  auto* data = new testsupport::TBlockDataObject;
  data->Offer(CF_HDROP, bytes);
  const TPoint over = Memo->ClientToScreen({100, 100});
  IDropTarget* target = DropTargetAt(over);
  ASSERT_NE(target, nullptr);
  // The effect goes in as what the source allows and comes out as what the target chose: of copy
  // and move, the memo picks copy. It is set again before the drop for the same reason.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->DragEnter(data, 0, over, &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  effect = DROPEFFECT_COPY;
  target->Drop(data, 0, over, &effect);
  Application->ProcessMessages();
  EXPECT_EQ(Text(), u"из датотека\r\nвтор ред");
  // The object counts its references; this gives up the one the test got by creating it.
  data->Release();
  std::vector<String> offered;
  Memo->OnFileDrop = [&](TObject*, const String& name, bool& def) {
    offered.push_back(name);
    // Clearing the flag tells the memo that the handler has dealt with the file, so it is offered
    // but not loaded.
    def = false;
  };
  Memo->Lines()->SetTextFromString(u"mine");
  Memo->FilesDropped({S(path)});
  EXPECT_EQ(Text(), u"mine");
  EXPECT_EQ(offered, (std::vector<String>{S(path)}));
  Memo->SetAcceptFiles(false);
  // Once files are no longer accepted, the window is not a drop target at all, rather than one
  // that refuses.
  EXPECT_EQ(DropTargetAt(over), nullptr);
}

TEST_F(MemoInput, AReadOnlyMemoRefusesADroppedFileAsItRefusesDroppedText) {
  SetText("kept");
  Memo->SetAcceptFiles(true);
  Memo->SetReadOnly(true);
  Show();
  std::string path = testsupport::TempPath("memo-drop-readonly.txt");
  {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("from the file", f);
    fclose(f);
  }
  struct Case {
    const char* name;
    // Kept as a function so that each way of dropping runs inside the loop, with its own check
    // right after it.
    std::function<void()> drop;
  } cases[] = {
      {"files dropped on the window", [&] { Memo->FilesDropped({S(path)}); }},
      {"a file dropped through OLE", [&] { Memo->DoOleDropFile(0, 0, S(path)); }},
      {"text dropped through OLE", [&] { Memo->DoOleDropText(0, 0, u"dropped"); }},
  };
  for (const Case& c : cases) {
    c.drop();
    EXPECT_EQ(Text(), u"kept") << c.name;
  }
  Memo->SetReadOnly(false);
  Memo->FilesDropped({S(path)});
  EXPECT_EQ(Text(), u"from the file") << "the same drop is taken once the memo may be edited";
}

// --- clipboard

TEST_F(MemoInput, CopyCutAndPasteCarryPlainText) {
  SetText("first line\r\nsecond");
  Focus();
  Memo->SetSelection({6, 0}, {3, 1});
  Memo->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"line\r\nsec");
  Memo->ClipboardFormats = {cfText, cfRTF};
  Memo->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"line\r\nsec");
  // The line break goes with the selection, so what is left of the two lines joins into one.
  EXPECT_EQ(Text(), u"first ond");
  EXPECT_FALSE(Clipboard()->HasFormat(RegisterClipboardFormat(u"Rich Text Format"))) << "cut is plain text only";
  // An empty selection copies empty text.
  Memo->ClearSelection();
  Memo->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"");

  struct TPaste {
    const char* Name;
    String Clip;
    String Expected;
    TMemoPos Caret;
  } pastes[] = {
      {"lone LFs make three lines", u"a\nb\nc", u"a\r\nb\r\nc", {1, 2}},
      {"a TAB becomes TabSize spaces", u"\tx", u"    x", {5, 0}},
      {"CRs alone break lines too", u"p\rq", u"p\r\nq", {1, 1}},
  };
  for (const TPaste& p : pastes) {
    SCOPED_TRACE(p.Name);
    // Starts each row from empty text, so the caret expected is simply the end of what was pasted:
    // four blanks and "x" put it at column 5.
    Reset("");
    PutClipboardText(p.Clip);
    Memo->PasteFromClipboard();
    EXPECT_EQ(Text(), p.Expected);
    EXPECT_EQ(Memo->CaretState().Caret, p.Caret);
  }
}

TEST_F(MemoInput, ARefusedOrFailingClipboardActionLeavesTextAndUndo) {
  SetText("abc");
  Focus();
  // With everything selected, a paste that went through would replace the whole text and be plain
  // to see.
  Memo->SelectAll();
  PutClipboardText(u"new");
  // Refuses the paste alone; copy and cut remain allowed.
  Memo->OnClipboardAction = [](TObject*, TMemoClipboardAction action, bool& allow) { allow = action != caPaste; };
  const int records = Memo->Document()->UndoList().Count();
  Memo->PasteFromClipboard();
  EXPECT_EQ(Text(), u"abc");
  // A refused paste must not leave an empty undo record behind either.
  EXPECT_EQ(Memo->Document()->UndoList().Count(), records);
  Memo->OnClipboardAction = nullptr;

  // Another window holds the clipboard open: copy and cut raise, and nothing is lost.
  auto* other = new uitest::TTestEdit(Form);
  other->SetParent(Form);
  // While another window has the clipboard open, nobody else can open it. It is closed again below
  // so that later clipboard use works.
  ASSERT_TRUE(OpenClipboard(other->Handle()));
  EXPECT_THROW(Memo->CopyToClipboard(), EClipboardException);
  // The clipboard comes before the deletion: as the copy fails, the selected text must still be
  // there.
  EXPECT_THROW(Memo->CutToClipboard(), EClipboardException);
  CloseClipboard();
  EXPECT_EQ(Text(), u"abc");
}

TEST_F(MemoInput, BadClipboardTextPastesWithoutHarm) {
  Show();
  // Five megabytes in lines.
  String big;
  // Each line is 49 digits and a line break, 51 units or 102 bytes, which over 50000 lines makes
  // 5,100,000 bytes.
  for (int i = 0; i < 50000; ++i) big += u"0123456789012345678901234567890123456789012345678\r\n";
  Reset("");
  PutClipboardText(big);
  Memo->PasteFromClipboard();
  // One more than the lines put in, because the last line break is followed by an empty line.
  EXPECT_EQ(Memo->Lines()->Count(), 50001);
  EXPECT_EQ(Text(), big);
  // NULs end the text; invalid UTF-8 as CF_TEXT arrives as replacement characters.
  Reset("x");
  // Read as little-endian UTF-16 this is "a", a NUL, "b" and a NUL. The paste stops at the first
  // NUL, so "b" does not arrive.
  PutClipboardBytes(CF_UNICODETEXT, TBytes{'a', 0, 0, 0, 'b', 0, 0, 0});
  Memo->PasteFromClipboard();
  EXPECT_EQ(Text(), u"ax");
  Reset("y");
  // After "ok" come a lead byte followed by "(" instead of a continuation byte, a byte that UTF-8
  // does not use, and a three-byte sequence cut short by the closing NUL.
  PutClipboardBytes(CF_TEXT, TBytes{'o', 'k', 0xC3, 0x28, 0xFF, 0xE2, 0x82, 0});
  Memo->PasteFromClipboard();
  const String pasted = Text();
  // Just the two ends are compared, so the test does not depend on how many replacement characters
  // the bad bytes turn into.
  EXPECT_EQ(pasted.substr(0, 2), u"ok");
  EXPECT_EQ(pasted.back(), u'y');
  for (char16_t ch : pasted) EXPECT_FALSE(ch >= 0xD800 && ch <= 0xDFFF) << "no broken surrogates";
}

}  // namespace
