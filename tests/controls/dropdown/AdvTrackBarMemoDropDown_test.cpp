// The track-bar and memo drop-downs: the track bar in the popup, the arrow keys and the drag over
// the edit, the text read back; the memo's first line in the edit, typing that keeps the other
// lines, Esc dropping what was typed, closing by a click elsewhere, and AutoDrop.
#include "controls/dropdown/AdvMemoDropDown.h"
#include "controls/dropdown/AdvTrackBarDropDown.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// The constructor leaves out Log, so Events holds nothing but the "track N" lines noted here, each
// with the position the control already reports when the event fires.
class TrackBarDropDown : public TDropDownTest {
 public:
  TrackBarDropDown() {
    Track = new TAdvTrackBarDropDown(Form);
    Track->SetParent(Form);
    Track->SetBounds(40, 80, 150, 21);
    Track->OnTrackChange = [this](TObject*) { Note("track " + std::to_string(Track->Position())); };
  }
  // Presses at x = 10, moves to each x in turn and releases at the last one, or at 10 for an empty
  // list. The lambda's copy of xs still points to the caller's array, which lives until the end of
  // the calling statement, so the script has to run before Drag returns.
  void Drag(std::initializer_list<int> xs) {
    Script().Then([this, xs] {
      const int y = Track->Height() / 2;
      auto at = [&](int x) { return Track->ClientToScreen({x, y}); };
      InjectMouseMove(at(10));
      InjectMouseButton(TMouseButtonId::Left, true, at(10));
      for (int x : xs) InjectMouseMove(at(x));
      InjectMouseButton(TMouseButtonId::Left, false, at(xs.size() ? *(xs.end() - 1) : 10));
    });
    RunScript();
  }
  TAdvTrackBarDropDown* Track;
};

TEST_F(TrackBarDropDown, OpeningShowsA40PixelTrackBarAsWideAsTheEditWithNoBars) {
  EXPECT_FALSE(Track->DropDownHeader()->Visible());
  EXPECT_FALSE(Track->DropDownFooter()->Visible());
  EXPECT_FALSE(Track->EditorEnabled());
  Focus(Track);
  Track->OpenDropDown();
  ASSERT_TRUE(Track->DroppedDown());
  TTrackBar* bar = Track->TrackBar();
  // 40 pixels and the frame, raised to the smallest popup the framework shows (50).
  EXPECT_EQ(Track->DropDownForm()->Width(), Track->Width());
  EXPECT_EQ(Track->DropDownForm()->Height(), 50);
  // The popup's extra height must not come at the bar's cost: it still gets its 40 pixels.
  EXPECT_GE(bar->Height(), 40);
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 10);
  EXPECT_EQ(bar->PageSize(), 2);
  EXPECT_EQ(bar->Frequency(), 1);
  EXPECT_FALSE(Track->DropDownForm()->DeactivateCancels);
}

// A step that would leave the range is refused, not shortened: 9 + 2 = 11 lies past 10, so the
// position stays 9 instead of going to 10. Up then gives 9 - 2 = 7. The single logged event shows
// that the refused key reports no change.
TEST_F(TrackBarDropDown, ArrowKeysStepByFrequencyOnlyInsideTheRange) {
  Track->SetFrequency(2);
  Track->SetPosition(9);
  // Drops whatever the setup above logged, so that the keys alone are counted.
  Events.clear();
  Focus(Track);
  PressKey(VK_DOWN);  // 11 would exceed Max
  EXPECT_EQ(Track->Position(), 9);
  PressKey(VK_UP);
  EXPECT_EQ(Track->Position(), 7);
  EXPECT_EQ(Track->Text(), u"7") << "the track bar's change writes the text";
  EXPECT_EQ(Events, (std::vector<std::string>{"track 7"}));
}

// Each move is measured from the one before and divided by the page size as whole numbers. From 10
// to 20 that is 10 / 2 = 5, but ten moves of one pixel give 1 / 2 = 0 each, and the remainders are
// not saved up. Position carries over from one drag to the next.
TEST_F(TrackBarDropDown, ADragAddsWholePageSizesPerMouseMove) {
  Form->Show();
  Drag({20});  // 10 pixels in one move, page 2: +5
  EXPECT_EQ(Track->Position(), 5);
  Drag({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});  // ten moves of one pixel: nothing
  EXPECT_EQ(Track->Position(), 5);
  Track->SetPageSize(0);  // no step: the position stays
  Drag({40});
  EXPECT_EQ(Track->Position(), 5);
  Track->SetPageSize(2);
  // From 10 to 4 is -6, and -6 / 2 = -3 takes the position from 5 to 2.
  Drag({4});  // backwards: -3 (truncated towards zero)
  EXPECT_EQ(Track->Position(), 2);
}

TEST_F(TrackBarDropDown, TheTextIsReadBackAndATextThatIsNoNumberChangesNothing) {
  // The edit starts out read-only here, as the opening test checks.
  Track->SetEditorEnabled(true);
  Track->SetEditorText(u"6");
  EXPECT_EQ(Track->Position(), 6);
  EXPECT_NO_THROW(Track->SetEditorText(u"шест"));
  EXPECT_EQ(Track->Position(), 6);
  // Unlike an arrow key's step, a number outside the range is brought to the nearest end: 40
  // becomes 10.
  Track->SetEditorText(u"40");
  EXPECT_EQ(Track->Position(), 10) << "the track bar's range decides";
}

TEST_F(TrackBarDropDown, AClickElsewhereClosesKeepingTheChosenValue) {
  Focus(Track);
  Track->OpenDropDown();
  Track->TrackBar()->SetPosition(8);
  // Moving the focus out of the popup closes it, and since DeactivateCancels is false the 8 is
  // kept.
  Other->SetFocus();
  EXPECT_FALSE(Track->DroppedDown());
  EXPECT_EQ(Track->Position(), 8);
  EXPECT_EQ(Track->Text(), u"8");
}

// --- The memo --------------------------------------------------------------------------------------

class MemoDropDown : public TDropDownTest {
 public:
  MemoDropDown() {
    Memo = new TAdvMemoDropDown(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(40, 80, 200, 21);
    Log(Memo);
  }
  // Replaces all the lines at once, so a test can call it again to start from a new text.
  void Lines(std::initializer_list<const char16_t*> lines) {
    TStringList list;
    for (const char16_t* line : lines) list.Add(line);
    Memo->SetMemoText(&list);
  }
  TAdvMemoDropDown* Memo;
};

// With the editor off the text is for display only, so dots may stand for what is left out, be it
// further lines or the end of a line too wide for the edit.
TEST_F(MemoDropDown, TheEditShowsTheFirstLineWithDotsWhenMoreFollowOrWhenCut) {
  Memo->SetEditorEnabled(false);
  Form->Show();
  Lines({u"Алфа", u"Бета"});
  EXPECT_EQ(Memo->Text(), u"Алфа...");
  Lines({u"Алфа"});
  EXPECT_EQ(Memo->Text(), u"Алфа");
  const String wide(60, u'Ш');
  Lines({wide.c_str()});
  const String shown = Memo->Text();
  ASSERT_TRUE(shown.ends_with(u"...")) << UTF8Encode(shown);
  EXPECT_LT(shown.size(), wide.size());
  // Without its three dots, the shown text must be an unchanged beginning of the line.
  EXPECT_TRUE(wide.starts_with(shown.substr(0, shown.size() - 3)));
  TCanvas canvas;
  HDC dc = GetDC(Memo->Handle());
  canvas.SetHandle(dc);
  // Widths depend on the font, so the canvas measures with the memo's own.
  canvas.Font()->Assign(Memo->Font());
  EXPECT_LT(AdvDropDown::TextExtent(&canvas, shown).cx, Memo->Width()) << "it fits";
  // The canvas lets go of the device context before it is released, so it is not left holding a
  // dead handle.
  canvas.SetHandle(nullptr);
  ReleaseDC(Memo->Handle(), dc);
}

TEST_F(MemoDropDown, TypingReplacesOnlyTheFirstLine) {
  Lines({u"прва", u"втора", u"трета"});
  EXPECT_EQ(Memo->Text(), u"прва") << "an editable memo shows its first line whole";
  Focus(Memo);
  // Selects the whole first line, so that the typed word replaces it instead of being inserted
  // into it.
  Memo->SelectAll();
  TypeKeys(u"нова");
  ASSERT_EQ(Memo->MemoText()->Count(), 3);
  EXPECT_EQ(Memo->MemoText()->Strings(0), u"нова");
  EXPECT_EQ(Memo->MemoText()->Strings(2), u"трета");
}

// Typing goes to the popup's memo, and Esc has to bring back both the two stored lines and the
// edit's text. The edit shows no dots although a second line follows, because it is editable.
TEST_F(MemoDropDown, EscDropsTheTypedCyrillicLines) {
  Lines({u"Алфа", u"Бета"});
  Focus(Memo);
  Memo->OpenDropDown();
  ASSERT_TRUE(Memo->Memo()->Focused());
  EXPECT_EQ(Memo->Memo()->Lines()->Count(), 2);
  TypeKeys(u"Гама");
  PressKey(VK_RETURN);
  TypeKeys(u"Делта");
  ASSERT_TRUE(Memo->DroppedDown()) << "Enter stays in the memo";
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Memo->DroppedDown());
  // The 1 marks a cancelled close; a click elsewhere logs 0.
  EXPECT_EQ(Events.back(), "dropup(1)");
  EXPECT_EQ(Memo->MemoText()->Count(), 2);
  EXPECT_EQ(Memo->MemoText()->Strings(0), u"Алфа");
  EXPECT_EQ(Memo->Text(), u"Алфа");
}

TEST_F(MemoDropDown, AClickElsewhereKeepsTheTypedLines) {
  Lines({u"Алфа"});
  Focus(Memo);
  Memo->OpenDropDown();
  // Changes the popup's memo alone; the new line is looked for in MemoText after the close.
  Memo->Memo()->Lines()->Add(u"Бета");
  Other->SetFocus();
  EXPECT_FALSE(Memo->DroppedDown());
  EXPECT_EQ(Events.back(), "dropup(0)");
  ASSERT_EQ(Memo->MemoText()->Count(), 2);
  EXPECT_EQ(Memo->MemoText()->Strings(1), u"Бета");
}

TEST_F(MemoDropDown, AutoDropOpensOnEnteringButNotAgainWhenTheFocusComesBack) {
  Memo->AutoDrop = true;
  Focus(Other);
  Script().Then([] { Key(VK_TAB); });
  RunScript();
  ASSERT_TRUE(Memo->Focused() || Memo->DroppedDown());
  EXPECT_TRUE(Memo->DroppedDown());
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Memo->DroppedDown());
  EXPECT_TRUE(Memo->Focused());
  // Esc hands the focus back to the edit, which also counts as entering it; a second "dropdown"
  // would mean that the popup had opened again.
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "dropdown"), 1);
}

}  // namespace
