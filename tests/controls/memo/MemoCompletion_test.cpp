// The completion list and the parameter hint, driven by injected keys on the headless back end
// and its virtual clock: opening by Ctrl+Space and by itself, the list's keys, filtering, the kept
// size, the popups closed by the system; the hint's current parameter, its place and its hiding;
// and the text checker's typing hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/memo/AdvMemoSource.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

// The fixture shares one focused memo whose styler holds four completion entries and two hint
// signatures. A test sets the text and caret with Start, injects input with Press and Chars, moves
// the virtual clock with Wait, and then reads the result through Line, Listed and Open. Press and
// Chars process the messages before they return, so an assertion straight after them sees the
// finished effect.
class MemoCompletion : public memoview::TMemoViewTest {
 public:
  MemoCompletion() {
    TStringList* entries = Styler->CompletionList();
    // The number cast to a pointer is the entry's kind, not an object, so it must not be
    // dereferenced; a null pointer means an entry without a kind. The order of adding also
    // matters: the tests expect Foo ahead of FooBar and use index 0 for Foo.
    entries->AddObject(u"procedure Foo(a: Integer; b: String)", reinterpret_cast<TObject*>(6));
    entries->AddObject(u"function FooBar: Integer", reinterpret_cast<TObject*>(5));
    entries->AddObject(u"var Сумма", reinterpret_cast<TObject*>(1));
    entries->AddObject(u"property Count", reinterpret_cast<TObject*>(2));
    Styler->HintParameter()->Parameters()->Add(u"Foo(a: Integer; b: String)");
    Styler->HintParameter()->Parameters()->Add(u"Сложить(x: Integer; y: Integer)");
    Memo->SetSyntaxStyles(Styler);
    Show();
    Memo->SetFocus();
    Application->ProcessMessages();
  }
  // The modifiers go down before the key and come up after it in the reverse order, so the key is
  // handled while they are held. The messages are processed once, after the whole chord.
  void Press(uint16_t key, TShiftState shift = {}) {
    if (shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, true);
    if (shift.Contains(ssShift)) InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift.Contains(ssShift)) InjectKey(VK_SHIFT, false);
    if (shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, false);
    Application->ProcessMessages();
  }
  // One injection is made for each UTF-16 unit, which is enough for the Latin and Cyrillic letters
  // typed here; a character outside the basic plane would arrive as two halves.
  void Chars(const String& text) {
    for (char16_t ch : text) InjectChar(ch);
    Application->ProcessMessages();
  }
  // Advancing the clock and running the script belong together: the timers that have come due must
  // have acted before the test looks at the popups.
  void Wait(uint64_t ms) {
    Script().AdvanceBy(ms);
    RunScript();
  }
  // The text and the caret at its end.
  void Start(const std::string& text) {
    SetText(text);
    // GotoLineCol takes the column first and the line second. The column counts UTF-16 units, not
    // bytes: "Сложить(1, " is 18 bytes but ends at column 11. The line is fixed at 0, so for a
    // text of several lines the caller has to place the caret itself.
    Memo->GotoLineCol(static_cast<int>(S(text).size()), 0);
  }
  std::string Line(int y = 0) const { return UTF8Encode(Memo->Lines()->Strings(y)); }
  // The entries come back in the order the list box shows them, so comparing with an expected
  // vector checks the order as well as the filter.
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    TStrings* items = Memo->CompletionListBox()->Items();
    for (int i = 0; i < items->Count(); ++i) out.push_back(UTF8Encode(items->Strings(i)));
    return out;
  }
  bool Open() const { return Memo->CompletionVisible(); }
};

// --- completion

TEST_F(MemoCompletion, CtrlSpaceListsTheMatchesAndEnterInsertsTheCallWithItsHint) {
  Start("x := Foo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  EXPECT_EQ(Line(), "x := Foo") << "the space of Ctrl+Space is not typed";
  EXPECT_EQ(Listed(), (std::vector<std::string>{"procedure Foo(a: Integer; b: String)", "function FooBar: Integer"}));
  EXPECT_EQ(Memo->CompletionListBox()->ItemIndex(), 0);
  EXPECT_TRUE(Memo->CompletionListBox()->Focused());
  EXPECT_EQ(Memo->CompletionForm()->Name(), u"_fa");
  EXPECT_EQ(Memo->CompletionListBox()->Name(), u"_lc");

  Press(VK_RETURN);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Line(), "x := Foo()");
  // "x := " takes columns 0 to 4 and Foo 5 to 7, so the opening parenthesis is at 8 and column 9
  // lies just after it.
  EXPECT_EQ(Memo->CurX(), 9) << "the caret sits between the parentheses";
  EXPECT_TRUE(Memo->Focused());
  ASSERT_TRUE(Memo->ParameterHintVisible());
  // The parts are the text before the current parameter, the parameter itself and the text after
  // it. Nothing precedes the first parameter, so the first part is empty. Bold counts the parts
  // from one, so 2 means Parts[1].
  EXPECT_EQ(Memo->HintForm()->Parts[0], u"");
  EXPECT_EQ(Memo->HintForm()->Parts[1], u"a: Integer;");
  EXPECT_EQ(Memo->HintForm()->Bold, 2);

  Memo->Undo();
  EXPECT_EQ(Line(), "x := Foo") << "the insertion is one undoable step";
}

// An entry that is the word already at the caret changes nothing: no undo step, no change told,
// the caret at the word's end; an Undo then takes back what was typed before.
// The program replacing the text closes the list: Enter then puts no entry over the new text.
TEST_F(MemoCompletion, TheProgramReplacingTheTextClosesTheList) {
  Start("x := Foo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  // The messages are not processed between this call and the check below, so the list has to close
  // within the replacement itself and not through a later message.
  Memo->Lines()->SetTextFromString(u"this");
  EXPECT_FALSE(Open());
  // With the list gone, Enter belongs to the memo and breaks the line at its caret, which is at
  // the start of the new text; hence the empty line before "this".
  Press(VK_RETURN);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "\r\nthis");
}

// Accepting an entry identical to the word at the caret must leave no undo step, tell no change
// and put the caret at the word's end. Both ways of accepting, Enter and a click, are held to
// this.
TEST_F(MemoCompletion, AnEntryEqualToTheWordThereIsNoStep) {
  Start("x := ");
  // The word is typed and not set with the text, so that the undo history has one real step. An
  // empty step added by the list would be taken back first and leave "Count" in place.
  Chars(u"Count");
  // Column 7 is inside the word, after "Co". The token is then "Co", which matches only Count,
  // while the whole word is what the entry replaces.
  Memo->GotoLineCol(7, 0);
  int changes = 0;
  Memo->OnChange = [&](TObject*) { ++changes; };
  for (bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "a click on the entry" : "Enter");
    changes = 0;
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    ASSERT_EQ(Listed(), std::vector<std::string>{"property Count"});
    if (byMouse) {
      TAutoCompletionListBox* list = Memo->CompletionListBox();
      TRect item = list->ItemRect(0);
      ClickAt(list->ClientToScreen({item.Left + 5, (item.Top + item.Bottom) / 2}));
      Application->ProcessMessages();
    } else {
      Press(VK_RETURN);
    }
    EXPECT_FALSE(Open());
    EXPECT_EQ(Line(), "x := Count");
    EXPECT_EQ(Memo->CurX(), 10);
    EXPECT_EQ(changes, 0);
    Memo->Undo();
    EXPECT_EQ(Line(), "x := ") << "the Undo takes back the typing, not an empty step";
    // Redo brings the typed word back for the second round, and the caret returns to the middle of
    // it, so that the click starts from the same state as Enter did.
    Memo->Redo();
    Memo->GotoLineCol(7, 0);
  }
  // The handler refers to a local of this test while the memo belongs to the fixture, so it is
  // removed before that local goes out of scope.
  Memo->OnChange = nullptr;
}

// Under word wrap the entry goes in as typed text does: the view shows the rows from column 0.
TEST_F(MemoCompletion, AnEntryInsertedUnderWordWrapShowsTheRowsFromTheirStart) {
  Memo->SetWordWrap(wwClientWidth);
  Start("x := Foo");
  Memo->SetLeftCol(2);
  // The view must really be scrolled here, or the final check for column 0 would hold without the
  // insertion having done anything.
  ASSERT_EQ(Memo->LeftCol(), 2);
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  Press(VK_RETURN);
  EXPECT_EQ(Line(), "x := Foo()");
  EXPECT_EQ(Memo->LeftCol(), 0);
}

TEST_F(MemoCompletion, PlacedBelowTheCaretAndNeverOffTheScreen) {
  Start("Fo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  TPoint origin = Memo->ClientToScreen({0, 0});
  TRect r = Memo->CompletionForm()->BoundsRect();
  // The left edge follows the caret, two characters in, and not the start of the word "Fo"; the
  // gutter is added because columns are counted from its right side.
  EXPECT_EQ(r.Left, origin.X + 2 * Memo->CharWidth() + Memo->Gutter()->GutterWidth());
  EXPECT_EQ(r.Top, origin.Y + Memo->LineHeight() + 2);
  EXPECT_EQ(r.Height(), 100);
  Press(VK_ESCAPE);

  // With the form only 60 pixels from the right edge, a list placed at the caret would run off the
  // screen. It is moved left until its right edge meets the screen's.
  Form->SetLeft(GetSystemMetrics(SM_CXSCREEN) - 60);
  Application->ProcessMessages();
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  EXPECT_EQ(Memo->CompletionForm()->BoundsRect().Right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(MemoCompletion, TheWidthFollowsTheEntriesUpToMaxWidthOrIsFixed) {
  Start("Fo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  const int measured = Memo->CompletionForm()->Width();
  // The measured width must exceed the identifier column and the scroll bar together, which shows
  // that the entries' own text is counted too.
  EXPECT_GT(measured, Memo->CompletionListBox()->IdentifierWidth + GetSystemMetrics(SM_CXVSCROLL));
  Press(VK_ESCAPE);
  // A MaxWidth of 0 sets no limit, 60 cuts the measured width down, and a limit above the measured
  // width does not stretch the list. With AutoWidth off the width is 200 and MaxWidth is ignored,
  // as the last case shows with its 60.
  struct TCase {
    bool AutoWidth;
    int MaxWidth;
    int Expected;
  } cases[] = {{true, 0, measured}, {true, 60, 60}, {true, measured + 50, measured}, {false, 60, 200}};
  for (const TCase& c : cases) {
    Memo->AutoCompletion()->AutoWidth = c.AutoWidth;
    Memo->AutoCompletion()->MaxWidth = c.MaxWidth;
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    EXPECT_EQ(Memo->CompletionForm()->Width(), c.Expected) << c.AutoWidth << " " << c.MaxWidth;
    Press(VK_ESCAPE);
  }
}

TEST_F(MemoCompletion, AnImageListReplacesTheBuiltInKindPictures) {
  Start("Fo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  TAutoCompletionListBox* list = Memo->CompletionListBox();
  EXPECT_EQ(list->KindBitmap(3)->Canvas()->Pixels(0, 0), clLime) << "the built-in pictures stand on lime";
  Press(VK_ESCAPE);
  TImageList images(16, 16);
  const TColor colours[5] = {clRed, clGreen, clBlue, clYellow, clFuchsia};
  for (TColor colour : colours) {
    TBitmap picture;
    picture.SetSize(16, 16);
    picture.Canvas()->Brush()->SetColor(colour);
    picture.Canvas()->FillRect(Rect(0, 0, 16, 16));
    // The image list keeps its own copy of the pixels, so the local bitmap may be destroyed at the
    // end of each round.
    images.Add(&picture, nullptr);
  }
  Memo->SetAutoCompletionListImages(&images);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->KindBitmap(i)->Canvas()->Pixels(8, 8), colours[i]) << i;
  // The image list is a local, so the memo has to let go of it before it is destroyed. Letting go
  // also brings the built-in pictures back.
  Memo->SetAutoCompletionListImages(nullptr);
  EXPECT_EQ(list->KindBitmap(3)->Canvas()->Pixels(0, 0), clLime);
}

// An entry without a kind has no picture: with ShowImages on its text starts where it starts
// without pictures.
TEST_F(MemoCompletion, OnlyAnEntryWithAKindMakesRoomForAPicture) {
  Styler->CompletionList()->AddObject(u"Zeta", nullptr);
  // Both entries begin with "Ze" and are listed together, so Zeta is measured in a list that also
  // holds an entry with a picture.
  Styler->CompletionList()->AddObject(u"var Zebra", reinterpret_cast<TObject*>(1));
  // The first column of an entry's row that differs from the row's background.
  auto firstInk = [&](const String& entry) {
    TAutoCompletionListBox* list = Memo->CompletionListBox();
    const int index = list->Items()->IndexOf(entry);
    EXPECT_GE(index, 0);
    const TRect item = list->ItemRect(index);
    const HWND top = GetAncestor(list->Handle(), GA_ROOT);
    TRect window;
    GetWindowRect(top, &window);
    auto pixel = [&](int x) {
      // The row is sampled at half its height. ShownPixel wants a point within the top-level
      // window, so the screen position is reduced by that window's corner; the mask keeps the
      // three colour bytes for the comparison.
      const TPoint s = list->ClientToScreen({x, item.Top + item.Height() / 2});
      return Script().ShownPixel(top, s.X - window.Left, s.Y - window.Top) & 0xFFFFFF;
    };
    // (Inside the focus frame of the selected entry.)
    const uint32_t background = pixel(item.Right - 3);
    // The scan starts one pixel inside the row, so a hit is at least 1 and the -1 for a row
    // without ink cannot be mistaken for one; the caller's check for a positive result relies on
    // this.
    for (int x = item.Left + 1; x < item.Right - 3; ++x)
      if (pixel(x) != background) return x - item.Left;
    return -1;
  };
  int without = 0;
  // The round without pictures has to come first, because it records the column that the round
  // with pictures is compared with.
  for (bool images : {false, true}) {
    SCOPED_TRACE(images ? "with pictures" : "without pictures");
    Memo->AutoCompletion()->ShowImages = images;
    Start("Ze");
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    Memo->CompletionListBox()->Repaint();
    Application->ProcessMessages();
    const int plain = firstInk(u"Zeta");
    ASSERT_GT(plain, 0);
    if (!images) {
      without = plain;
    } else {
      EXPECT_EQ(plain, without) << "an entry without a kind starts where it does without pictures";
    }
    Press(VK_ESCAPE);
  }
}

// One run of input over the text "Fo" with the list already open. Text is the first line
// afterwards, and Cancels is how often OnCancelAutoCompletion was called: Esc and Tab close the
// list without a cancel, while a character that cannot be part of an identifier counts as one.
struct TListKeyCase {
  const char* Name;
  std::vector<std::pair<uint16_t, char16_t>> Input;  // a key (0: none) or a typed character
  const char* Text;
  bool StaysOpen;
  int Cancels;
  std::vector<std::string> Listed;  // when it stays open
};

TEST_F(MemoCompletion, TheKeysOfTheList) {
  const std::vector<TListKeyCase> cases = {
      {"Esc closes and keeps the text", {{VK_ESCAPE, 0}}, "Fo", false, 0, {}},
      {"Tab closes and keeps the text", {{VK_TAB, 0}}, "Fo", false, 0, {}},
      {"Enter inserts with parentheses", {{VK_RETURN, 0}}, "Foo()", false, 0, {}},
      {"space inserts with parentheses and types no space", {{0, u' '}}, "Foo()", false, 0, {}},
      {"Down then Enter takes the second entry", {{VK_DOWN, 0}, {VK_RETURN, 0}}, "FooBar", false, 0, {}},
      {"an identifier character is typed and filters",
       {{0, u'o'}, {0, u'B'}},
       "FooB",
       true,
       0,
       {"function FooBar: Integer"}},
      {"Backspace deletes and filters again",
       {{0, u'o'}, {0, u'B'}, {VK_BACK, 0}},
       "Foo",
       true,
       0,
       {"procedure Foo(a: Integer; b: String)", "function FooBar: Integer"}},
      {"Delete deletes at the memo's caret", {{VK_LEFT, 0}, {VK_DELETE, 0}}, "Fo", true, 0, {}},
      {"another character cancels and is not typed", {{0, u'+'}}, "Fo", false, 1, {}},
  };
  for (const TListKeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    int cancels = 0;
    Memo->OnCancelAutoCompletion = [&](TObject*) { ++cancels; };
    Start("Fo");
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    for (auto [key, ch] : c.Input) {
      // A nonzero first member is pressed as a key; otherwise the second is typed as a character.
      // Typing "o" and "B" after "Fo" gives "FooB", which leaves only FooBar in the list, and
      // Backspace then brings Foo back.
      if (key)
        Press(key);
      else
        Chars(String(1, ch));
    }
    EXPECT_EQ(Line(), c.Text);
    EXPECT_EQ(Open(), c.StaysOpen);
    EXPECT_EQ(cancels, c.Cancels);
    // An empty Listed in a case that stays open means that the entries are not compared, as in the
    // Delete case.
    if (c.StaysOpen && !c.Listed.empty()) {
      EXPECT_EQ(Listed(), c.Listed);
    }
    if (!c.StaysOpen) {
      EXPECT_TRUE(Memo->Focused()) << "the memo takes the focus back";
    }
    // Some cases leave the list open, so it is closed and the focus returned before the next one
    // starts. The cancels were compared above, so nothing this closing does can change the result.
    Memo->HideCompletionList();
    Memo->OnCancelAutoCompletion = nullptr;
    Memo->SetFocus();
    Application->ProcessMessages();
  }
}

// Delete acts at the memo's caret, here before the "o". In the table above, Left followed by
// Delete removes nothing, because Left does not move the memo's caret from the end of "Fo".
TEST_F(MemoCompletion, DeleteInTheListRemovesTheCharacterAtTheCaret) {
  Start("Fo");
  Memo->GotoLineCol(1, 0);
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  Press(VK_DELETE);
  EXPECT_EQ(Line(), "F");
}

// The typed text is matched with the name after the kind word, without regard to case: "foo" finds
// Foo and FooBar. "bar" finds FooBar only when FromFirstChar is off, since it does not begin that
// name.
TEST_F(MemoCompletion, FilteringByPrefixOrByContainment) {
  struct TCase {
    bool FromFirstChar;
    const char16_t* Typed;
    std::vector<std::string> Listed;
  };
  const std::vector<TCase> cases = {
      {true, u"foo", {"procedure Foo(a: Integer; b: String)", "function FooBar: Integer"}},
      {true, u"bar", {}},
      {false, u"bar", {"function FooBar: Integer"}},
      {false, u"ун", {}},
      {false, u"умм", {"var Сумма"}},
      {true, u"Су", {"var Сумма"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Typed));
    Memo->AutoCompletion()->FromFirstChar = c.FromFirstChar;
    Start("x ");
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    EXPECT_EQ(Listed().size(), 4u) << "an empty token lists every entry";
    Chars(c.Typed);
    // This holds for the cases without a match too: a filter that leaves no entry empties the list
    // but does not close it.
    EXPECT_TRUE(Open()) << "Cyrillic letters are identifier characters";
    EXPECT_EQ(Line(), "x " + UTF8Encode(c.Typed));
    EXPECT_EQ(Listed(), c.Listed);
    Memo->HideCompletionList();
  }
}

TEST_F(MemoCompletion, AStartTokenOpensTheListAfterTheDelayUnlessAKeyComesFirst) {
  std::vector<String> asked;
  // Without the styler the entries come from the handler alone, so the tokens it records show
  // exactly what the memo asks for.
  Memo->SetSyntaxStyles(nullptr);
  Memo->OnGetAutoCompletionList = [&](TObject*, const String& token, TStringList* list) {
    asked.push_back(token);
    list->Add(u"method Show");
    list->Add(u"property Caption");
  };
  Start("obj");
  Chars(u".");
  // The delay is 500 milliseconds: at 499 nothing may be open, and one more opens the list. The
  // token handed over is in upper case and includes the full stop, "OBJ.".
  Wait(499);
  EXPECT_FALSE(Open());
  Wait(1);
  ASSERT_TRUE(Open());
  EXPECT_EQ(asked, std::vector<String>{u"OBJ."});
  Chars(u"C");
  EXPECT_EQ(asked.back(), u"C") << "filtering asks again with the typed prefix";
  EXPECT_EQ(Listed(), (std::vector<std::string>{"property Caption"}));
  Press(VK_RETURN);
  EXPECT_EQ(Line(), "obj.Caption") << "the typed part after the full stop is replaced";

  Start("obj");
  Chars(u".");
  Wait(300);
  Press('X');
  Wait(1000);
  EXPECT_FALSE(Open()) << "a key within the delay stops the timer";

  // Setting the key to 0 keeps it from the memo's own handling, so the timer has to be stopped
  // independently of what the handler leaves of the key.
  Memo->OnKeyDown = [](TObject*, WORD& key, TShiftState) { key = 0; };
  Start("obj");
  Chars(u".");
  Wait(300);
  Press(VK_RIGHT);
  Wait(1000);
  Memo->OnKeyDown = nullptr;
  EXPECT_FALSE(Open()) << "a key the OnKeyDown handler swallows stops the timer too";

  Memo->AutoCompletion()->AutoDisplay = false;
  Start("obj");
  Chars(u".");
  Wait(1000);
  EXPECT_FALSE(Open());
}

// The list the delay opened after a full stop, closed again: a later opening by the program's
// call is for the word at the caret, not from where that full stop's word began.
TEST_F(MemoCompletion, AListOpenedLaterByTheProgramForgetsAnEarlierFullStop) {
  Memo->SetSyntaxStyles(nullptr);
  Memo->OnGetAutoCompletionList = [](TObject*, const String&, TStringList* list) { list->Add(u"property Caption"); };
  // Each of the two leading characters takes two UTF-16 units, so "obj" starts at column 5 and the
  // full stop lands at 8. The word after it would begin at 9, well past the end of the shorter
  // text set below.
  Start("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 obj");
  Chars(u".");
  Wait(500);
  ASSERT_TRUE(Open());
  Press(VK_ESCAPE);
  ASSERT_FALSE(Open());
  SetText("\xF0\x9F\x98\x80 Cap");
  // In the new text "Cap" covers columns 3 to 5, and the caret stands at 6. A start remembered
  // from the earlier full stop would lie beyond this line; the right one is 3.
  Memo->GotoLineCol(6, 0);
  Memo->ShowCompletionList();
  ASSERT_TRUE(Open());
  Press(VK_RETURN);
  EXPECT_EQ(Line(), "\xF0\x9F\x98\x80 Caption") << "the word at the caret replaced, and only it";
}

TEST_F(MemoCompletion, NothingOpensWithoutCandidatesOrWhenRefused) {
  Start("zzz");
  Press(VK_SPACE, {ssCtrl});
  EXPECT_FALSE(Open()) << "no entry starts with the token";

  Start("Fo");
  // The handler refuses through the reference. Each refusal in this test is lifted before the next
  // is tried, so a list that stays shut is due to the one setting in force; "Fo" would otherwise
  // match two entries.
  Memo->OnBeforeAutoCompletion = [](TObject*, const String&, bool& show) { show = false; };
  Press(VK_SPACE, {ssCtrl});
  EXPECT_FALSE(Open());
  Memo->OnBeforeAutoCompletion = nullptr;

  Memo->SetReadOnly(true);
  Press(VK_SPACE, {ssCtrl});
  EXPECT_FALSE(Open());
  Memo->SetReadOnly(false);

  Memo->AutoCompletion()->Active = false;
  Press(VK_SPACE, {ssCtrl});
  EXPECT_FALSE(Open());
}

// A program's OnChange that raises finds every completion path whole: the text in, the caret
// where the path puts it, the hint shown and the line marked; the error goes on to the loop.
TEST_F(MemoCompletion, AnOnChangeThatRaisesFindsTheCompletionWhole) {
  // Each case opens the list at caretX, runs act with an OnChange that raises, and gives the line,
  // caret and hint expected afterwards. The click inserts "Foo" without parentheses, so unlike
  // Enter it shows no hint.
  struct Case {
    const char* name;
    const char* start;
    int caretX;
    std::function<void(MemoCompletion&)> act;
    const char* line;
    int caretAfter;
    bool hint;
  } cases[] = {
      {"Enter on an entry with parameters", "x := Foo", 8, [](MemoCompletion& t) { t.Press(VK_RETURN); },
       "x := Foo()", 9, true},
      {"a click on an entry", "Fo", 2,
       [](MemoCompletion& t) {
         TAutoCompletionListBox* list = t.Memo->CompletionListBox();
         TRect item = list->ItemRect(0);
         t.ClickAt(list->ClientToScreen({item.Left + 5, (item.Top + item.Bottom) / 2}));
         Application->ProcessMessages();
       },
       "Foo", 3, false},
      {"Delete in the list", "Fo", 1, [](MemoCompletion& t) { t.Press(VK_DELETE); }, "F", 1, false},
  };
  std::vector<std::string> shown;
  // The exception leaves the memo's handler and ends in the application's message loop, which
  // reports it here. Collecting the messages shows that the error was neither swallowed nor
  // reported twice.
  Application->OnException = [&](TObject*, const Exception& e) { shown.push_back(UTF8Encode(e.Message())); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Memo->OnChange = nullptr;
    SetText(c.start);
    Memo->GotoLineCol(c.caretX, 0);
    // The line's changed mark is cleared first, so that the state of 1 checked at the end can only
    // come from the completion.
    Memo->SetModifiedState(0, 0);
    shown.clear();
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    int changes = 0;
    // The raising handler is set only once the list is open, so the count of one covers the
    // accepted entry or the deletion and nothing from the preparation.
    Memo->OnChange = [&](TObject*) {
      ++changes;
      throw Exception(u"The member list is locked");
    };
    c.act(*this);
    Memo->OnChange = nullptr;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown, std::vector<std::string>{"The member list is locked"});
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Memo->CurX(), c.caretAfter);
    EXPECT_EQ(Memo->ParameterHintVisible(), c.hint);
    const TLineProp* prop = Memo->Lines()->GetLineProp(0);
    EXPECT_TRUE(prop && prop->ModifiedState == 1) << "the line is marked as changed";
  }
  Application->OnException = nullptr;
}

TEST_F(MemoCompletion, TheChangedEntryOfTheHandlerIsInsertedAsItIs) {
  // The entry is passed by reference, and what the handler leaves in it goes in unaltered: Enter
  // adds no parentheses, so the result is not "Foo(1, 2)()".
  Memo->OnInsertAutoCompletionEntry = [](TObject*, String& entry) { entry = u"Foo(1, 2)"; };
  Start("Fo");
  Press(VK_SPACE, {ssCtrl});
  Press(VK_RETURN);
  EXPECT_EQ(Line(), "Foo(1, 2)");
}

// A caret past the line's end stands after the line's last word: an entry accepted there takes
// that word's place, or goes in at the line's end when blanks end the line, with no blank put in
// front of it either way.
TEST_F(MemoCompletion, AnEntryAcceptedPastTheLinesEndGoesInAtTheEnd) {
  struct Case {
    const char* name;
    const char* text;
    bool byMouse;
    const char* line;
  } cases[] = {
      {"after a blank, Enter", "x := ", false, "x := Count"},
      {"after a blank, a click", "x := ", true, "x := Count"},
      {"after a word, Enter", "x := Co", false, "x := Count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    // Column 12 lies beyond both texts, which end at 5 and 7. The entry must not be padded out to
    // the caret: "x := " and Count together end at column 10.
    Memo->GotoLineCol(12, 0);
    ASSERT_EQ(Memo->CurX(), 12);
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    const std::vector<std::string> listed = Listed();
    // After a blank the token is empty and every entry is listed, while after "Co" only one is.
    // The index of Count therefore differs between the cases and has to be looked up.
    const auto at = std::find(listed.begin(), listed.end(), "property Count");
    ASSERT_NE(at, listed.end());
    TAutoCompletionListBox* list = Memo->CompletionListBox();
    list->SetItemIndex(static_cast<int>(at - listed.begin()));
    if (c.byMouse) {
      const TRect item = list->ItemRect(list->ItemIndex());
      ClickAt(list->ClientToScreen({item.Left + 5, (item.Top + item.Bottom) / 2}));
      Application->ProcessMessages();
    } else {
      Press(VK_RETURN);
    }
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Memo->CurX(), 10) << "the caret ends after the entry";
    Memo->Undo();
    EXPECT_EQ(Line(), c.text);
  }
}

// The same entry accepted with Enter gives "Foo()"; a click puts in the bare name.
TEST_F(MemoCompletion, AMouseClickAcceptsWithoutParentheses) {
  Start("Fo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  TAutoCompletionListBox* list = Memo->CompletionListBox();
  TRect item = list->ItemRect(0);
  ClickAt(list->ClientToScreen({item.Left + 5, (item.Top + item.Bottom) / 2}));
  Application->ProcessMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Line(), "Foo");
}

TEST_F(MemoCompletion, KeepLastSizeOpensWithTheSizeTheUserGave) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    Memo->AutoCompletion()->KeepLastSize = keep;
    Memo->AutoCompletion()->AutoWidth = true;
    Memo->AutoCompletion()->Height = 100;
    Start("Fo");
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    const int measured = Memo->CompletionForm()->Width();
    TAdvAutoform* popup = Memo->CompletionForm();
    // Both dimensions are changed, so the reopened list shows whether the given size wins over the
    // measured width and the Height of 100, or is dropped when KeepLastSize is off.
    popup->SetBounds(popup->Left(), popup->Top(), measured + 90, 160);  // the user sizes it
    Press(VK_ESCAPE);
    Press(VK_SPACE, {ssCtrl});
    ASSERT_TRUE(Open());
    EXPECT_EQ(Memo->CompletionForm()->Width(), keep ? measured + 90 : measured);
    EXPECT_EQ(Memo->CompletionForm()->Height(), keep ? 160 : 100);
    Press(VK_ESCAPE);
  }
}

TEST_F(MemoCompletion, PopupsClosedByTheSystemAreHiddenNotFreed) {
  Start("Fo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  TAdvAutoform* popup = Memo->CompletionForm();
  popup->Close();
  Application->ProcessMessages();
  EXPECT_FALSE(Open());
  // The same form must still be there after closing. The memo goes on using its pointer for the
  // next opening, so a popup freed on close would leave that pointer dangling.
  EXPECT_EQ(Memo->CompletionForm(), popup);
  Memo->SetFocus();
  Press(VK_SPACE, {ssCtrl});
  EXPECT_TRUE(Open());
  Press(VK_ESCAPE);

  Start("Foo(");
  Memo->ShowParameterHint();
  ASSERT_TRUE(Memo->ParameterHintVisible());
  TAdvHintForm* hint = Memo->HintForm();
  hint->Close();
  Application->ProcessMessages();
  EXPECT_EQ(Memo->HintForm(), hint);
  EXPECT_FALSE(Memo->ParameterHintVisible());
  Memo->ShowParameterHint();
  EXPECT_TRUE(Memo->ParameterHintVisible());
}

// The hint stands by the call it was shown for: scrolling the memo by the wheel or by Ctrl+Up and
// Ctrl+Down, with the caret staying on its line, hides it.
TEST_F(MemoCompletion, ScrollingTheMemoHidesTheParameterHint) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += "line\r\n";
  text += "Foo(";
  for (int i = 0; i < 60; ++i) text += "\r\nline";
  SetText(text);
  Memo->SetFocus();
  Memo->GotoLineCol(4, 5);
  Application->ProcessMessages();
  const TPoint at = Memo->ClientToScreen({100, 40});
  InjectMouseMove(at);
  // The two downward scrolls come first so that Ctrl+Up has rows to go back to. The hint is shown
  // afresh before each scroll, since the previous one has hidden it.
  struct TScroll {
    const char* Name;
    std::function<void()> Do;
  } scrolls[] = {
      {"the wheel", [&] { InjectMouseWheel(-WHEEL_DELTA, at); Application->ProcessMessages(); }},
      {"Ctrl+Down", [&] { Press(VK_DOWN, {ssCtrl}); }},
      {"Ctrl+Up", [&] { Press(VK_UP, {ssCtrl}); }},
  };
  for (const TScroll& scroll : scrolls) {
    SCOPED_TRACE(scroll.Name);
    Memo->ShowParameterHint();
    ASSERT_TRUE(Memo->ParameterHintVisible());
    const int top = Memo->TopLine();
    scroll.Do();
    ASSERT_NE(Memo->TopLine(), top) << "the memo scrolled";
    ASSERT_EQ(Memo->CurY(), 5) << "the caret stayed on its line";
    EXPECT_FALSE(Memo->ParameterHintVisible());
  }
}

TEST_F(MemoCompletion, FocusLeavingThePopupCancels) {
  int cancels = 0;
  Memo->OnCancelAutoCompletion = [&](TObject*) { ++cancels; };
  Start("Fo");
  Press(VK_SPACE, {ssCtrl});
  ASSERT_TRUE(Open());
  // Showing the list again while it is open must not be taken for the focus leaving the popup;
  // only the move to the memo below counts as a cancel.
  Memo->ShowCompletionList();
  Application->ProcessMessages();
  EXPECT_TRUE(Open()) << "opened again while shown";
  EXPECT_EQ(cancels, 0);
  Memo->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(Open());
  EXPECT_EQ(cancels, 1);
}

// --- parameter hints

struct THintCase {
  const char* Text;  // the caret at its end
  bool Shown;
  // The text before the current parameter, the current parameter and the text after it. With more
  // arguments than parameters, as in "Foo(1, 2, 3", no parameter is current and the middle part
  // holds the whole list.
  const char16_t* Parts[3];
  int Bold;
};

TEST_F(MemoCompletion, TheHintShowsTheCurrentParameterInBold) {
  const std::vector<THintCase> cases = {
      {"Foo(1,", true, {u"a: Integer;", u" b: String", u""}, 2},
      {"Foo(", true, {u"", u"a: Integer;", u" b: String"}, 2},
      {"x := a.b.Foo(", true, {u"", u"a: Integer;", u" b: String"}, 2},
      {"Foo(1, 2, 3", true, {u"", u"a: Integer; b: String", u""}, 2},
      {"Сложить(1, ", true, {u"x: Integer;", u" y: Integer", u""}, 2},
      {"Foo(1) ", false, {}, 0},
      {"Foo(     ", false, {}, 0},
      {"Bar(1", false, {}, 0},
      {"plain words", false, {}, 0},
  };
  // The commas after the open parenthesis choose the parameter: "Foo(1," has one, so the second is
  // current. Of "a.b.Foo" only the last name is looked up. A closed call, an unknown name or a
  // longer run of blanks after the parenthesis gives no hint.
  for (const THintCase& c : cases) {
    SCOPED_TRACE(c.Text);
    String retrieved = u"-";
    Memo->OnRetrievedParameterHint = [&](TObject*, const String&, const String& parameter) { retrieved = parameter; };
    Start(c.Text);
    Press(VK_SPACE, {ssCtrl, ssShift});
    EXPECT_EQ(Memo->ParameterHintVisible(), c.Shown);
    EXPECT_EQ(Line(), c.Text) << "Ctrl+Shift+Space types nothing";
    if (!c.Shown) continue;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Memo->HintForm()->Parts[i], c.Parts[i]) << "part " << i + 1;
    EXPECT_EQ(Memo->HintForm()->Bold, c.Bold);
    EXPECT_EQ(retrieved, c.Parts[1]);
    EXPECT_TRUE(Memo->Focused()) << "the memo keeps the focus";
    Memo->HideParameterHint();
  }
}

TEST_F(MemoCompletion, TheHintFollowsTypingAndHidesOnItsTimerAndOnLineChanges) {
  Start("Foo(");
  Chars(u"1");
  ASSERT_TRUE(Memo->ParameterHintVisible()) << "hpAuto follows the caret";
  EXPECT_EQ(Memo->HintForm()->Parts[1], u"a: Integer;");
  Chars(u",");
  EXPECT_EQ(Memo->HintForm()->Parts[1], u" b: String");
  // The two waits add up to 2500 milliseconds from the comma, the last input to update the hint:
  // still shown at 2400, gone at the full delay.
  Wait(2400);
  EXPECT_TRUE(Memo->ParameterHintVisible());
  Wait(100);
  EXPECT_FALSE(Memo->ParameterHintVisible()) << "hidden AutoHintParameterDelay after the last update";

  Chars(u"2");
  ASSERT_TRUE(Memo->ParameterHintVisible());
  Chars(u")");
  EXPECT_FALSE(Memo->ParameterHintVisible()) << "a closed call hides it";

  Start("Foo(\r\nsecond line");
  // Start has put the column at the length of both lines together, 17, so the caret is moved back
  // to just after the parenthesis, where the call is found.
  Memo->GotoLineCol(4, 0);
  Press(VK_SPACE, {ssCtrl, ssShift});
  ASSERT_TRUE(Memo->ParameterHintVisible());
  Press(VK_DOWN);
  EXPECT_FALSE(Memo->ParameterHintVisible()) << "the caret changed lines";

  Memo->SetAutoHintParameters(hpNone);
  Memo->GotoLineCol(4, 0);
  Press(VK_SPACE, {ssCtrl, ssShift});
  EXPECT_FALSE(Memo->ParameterHintVisible());
}

TEST_F(MemoCompletion, TheHintGoesWithTheFocusAndNeverPullsItToTheMemo) {
  auto* other = new uitest::TTestEdit(Form);
  other->SetParent(Form);
  other->SetBounds(420, 10, 80, 21);
  Start("Foo(");
  Press(VK_LEFT);
  Press(VK_RIGHT);  // the last key without Ctrl: caret moves update the hint
  ASSERT_TRUE(Memo->ParameterHintVisible());
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(Memo->ParameterHintVisible()) << "the memo lost the focus";

  // Start moves the memo's caret into an open call while the edit has the focus. No hint may
  // appear, and the focus must stay where it is.
  Start("Foo(1, ");
  EXPECT_FALSE(Memo->ParameterHintVisible()) << "a caret the program moves opens no hint";
  EXPECT_TRUE(other->Focused());
}

TEST_F(MemoCompletion, TheHintSitsBelowOrAboveTheCaretLine) {
  SetText("a\r\nb\r\nFoo(");
  for (TAutoHintParameterPosition position : {hpBelowCode, hpAboveCode}) {
    Memo->AutoHintParameterPosition = position;
    Memo->GotoLineCol(4, 2);
    // The hint is hidden before it is shown again, so that each round places it anew by the
    // position just set.
    Memo->HideParameterHint();
    Memo->ShowParameterHint();
    ASSERT_TRUE(Memo->ParameterHintVisible());
    TPoint origin = Memo->ClientToScreen({0, 0});
    const int row = position == hpBelowCode ? 3 : 1;
    EXPECT_EQ(Memo->HintForm()->Top(), origin.Y + row * Memo->LineHeight());
    EXPECT_EQ(Memo->HintForm()->Left(), origin.X + Memo->Gutter()->GutterWidth() + 4 * Memo->CharWidth());
  }
}

TEST_F(MemoCompletion, FindCallStartReportsTheOpeningColumnAndTheArguments) {
  struct TCase {
    const char16_t* Line;
    int Column;
    int Result;
    int Index;
    const char16_t* Name;
  };
  const std::vector<TCase> cases = {
      {u"x(FOO(1, 2", 10, 5, 1, u"FOO"},
      {u"FOO(1) ", 7, -1, 0, u""},
      {u"FOO(.. ..", 9, -1, 0, u""},
      {u"abc", 3, 0, 0, u""},
      {u"FOO(1", 99, 3, 0, u"FOO"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Line));
    // The outputs start with values that no case expects, so a result of 0 or more also proves
    // that both were written. "abc" has no call and gives 0 with an empty name, a closed call
    // gives -1, and a column of 99 is taken as the line's end.
    int index = -1;
    String name = u"?";
    EXPECT_EQ(Memo->FindCallStart(c.Line, c.Column, index, name), c.Result);
    if (c.Result < 0) continue;
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(name, c.Name);
  }
}

// --- the checker's typing hooks

class TRecordingChecker : public TAdvMemoChecker {
 public:
  using TAdvMemoChecker::TAdvMemoChecker;
  std::vector<std::string> Calls;
  void CheckLine(int line) override { Calls.push_back("check line " + std::to_string(line)); }
  void CheckWord(int line, int column, const String& word) override {
    Calls.push_back("check word " + std::to_string(line) + ":" + std::to_string(column) + " " + UTF8Encode(word));
  }
  // The line is read before it is overwritten, and that earlier text is what AddCorrection records
  // for Undo. The added semicolon makes the correction visible in the text.
  void CorrectLine(int line) override {
    Calls.push_back("correct line " + std::to_string(line));
    const String before = Memo()->Lines()->Strings(line);
    Memo()->Lines()->SetStrings(line, before + u";");
    AddCorrection(line, before);
  }
  // The word is recorded as it came in, before the change. The correction goes back through the
  // reference, and the memo puts it into the line.
  void CorrectWord(int line, int column, String& word) override {
    Calls.push_back("correct word " + std::to_string(line) + ":" + std::to_string(column) + " " + UTF8Encode(word));
    if (word == u"slect") word = u"SELECT";
  }
};

TEST_F(MemoCompletion, TheCheckerIsCalledAsWordsAndLinesAreFinished) {
  struct TCase {
    int Mode;
    const char16_t* Typed;
    std::vector<std::string> Calls;
    const char* Text;
  };
  const std::vector<TCase> cases = {
      {1, u"\r", {"correct line 0"}, "x slect;\r\n"},
      {2, u"\r", {"check line 0"}, "x slect\r\n"},
      {4, u"\r", {"check word 0:2 slect"}, "x slect\r\n"},
      {3, u" ", {"correct word 0:2 slect"}, "x SELECT "},
      {4, u" ", {"check word 0:2 slect"}, "x slect "},
      {3, u"\r", {}, "x slect\r\n"},
      {0, u" ", {}, "x slect "},
  };
  // Mode 1 corrects and mode 2 checks the line when Enter is typed. Mode 3 corrects the word at a
  // space but not at Enter, mode 4 checks it at both, and mode 0 calls nothing. The word "slect"
  // is reported at column 2, where it starts.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    auto* checker = new TRecordingChecker(Form);
    checker->CheckMode = c.Mode;
    Memo->SetMemoChecker(checker);
    Memo->SetSyntaxStyles(nullptr);
    Start("x slect");
    Memo->ResetEditState();
    Chars(c.Typed);
    EXPECT_EQ(checker->Calls, c.Calls);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Text);
    if (c.Mode == 3 && c.Typed[0] == u' ') {
      // "x slect " would leave the caret at 8; SELECT is one letter longer, so it ends at 9.
      EXPECT_EQ(Memo->CurX(), 9) << "the caret moves by the change in length";
      Memo->Undo();
      Memo->Undo();
      EXPECT_EQ(Line(), "x slect") << "the correction can be undone";
    }
    // The checker is taken off the memo before it is deleted, so no later typing can call it.
    Memo->SetMemoChecker(nullptr);
    delete checker;
  }
}

// A spelling checker as a program writes one: it corrects the line itself and records the line's
// text from before the change, or hands back a corrected word for the memo to put in.
class TSpellingChecker : public TAdvMemoChecker {
 public:
  using TAdvMemoChecker::TAdvMemoChecker;
  static String Fixed(const String& text) {
    String out = text;
    // Each replacement keeps the length and moves one "h" a place to the left, so the loop comes
    // to an end.
    for (size_t at; (at = out.find(u"teh")) != String::npos;) out.replace(at, 3, u"the");
    return out;
  }
  void CorrectLine(int line) override {
    const String before = Memo()->Lines()->Strings(line);
    // A line without the misspelling is neither written nor recorded, so it gains no undo step.
    if (Fixed(before) == before) return;
    Memo()->Lines()->SetStrings(line, Fixed(before));
    AddCorrection(line, before);
  }
  void CorrectWord(int, int, String& word) override { word = Fixed(word); }
};

TEST_F(MemoCompletion, ACheckersCorrectionIsUndoneByCtrlZ) {
  struct TCase {
    int Mode;
    const char16_t* Typed;
    const char* Corrected;  // the text once the key is typed
    // For the first case the first Ctrl+Z takes back the line break and the second turns "the cat
    // sat" into "teh cat sat" again.
    int Undos;              // the key's own step, then the correction
  } cases[] = {
      {1, u"\r", "the cat sat\r\n", 2},
      {3, u" ", "the cat the ", 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    auto* checker = new TSpellingChecker(Form);
    checker->CheckMode = c.Mode;
    Memo->SetMemoChecker(checker);
    Memo->SetSyntaxStyles(nullptr);
    Start(c.Mode == 1 ? "teh cat sat" : "the cat teh");
    // The edit state is reset after the text is set, so that the CanUndo check below counts only
    // the typed key and its correction.
    Memo->ResetEditState();
    Chars(c.Typed);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Corrected);
    for (int i = 0; i < c.Undos; ++i) Press('Z', {ssCtrl});
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Mode == 1 ? "teh cat sat" : "the cat teh")
        << "the old text is back";
    EXPECT_FALSE(Memo->CanUndo());
    // The correction was undone last, so a single Redo brings it back first, before the typed key;
    // that is why only the first line's words are compared.
    Press('Y', {ssCtrl});
    EXPECT_EQ(Line(), c.Mode == 1 ? "the cat sat" : "the cat the") << "Redo corrects again";
    Memo->SetMemoChecker(nullptr);
    delete checker;
  }
}

}  // namespace
