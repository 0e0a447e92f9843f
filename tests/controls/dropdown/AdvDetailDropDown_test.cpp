// The detail drop-down: completion from the captions while typing (Cyrillic, "ß" and surrogate
// pairs included), Enter and Esc against the captions, the popup's keys, wheel and timed
// type-ahead, and how a detail item is drawn.
#include "controls/dropdown/AdvDetailDropDown.h"

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace AdvDetailDropDown;

// Every test works on the drop-down in Detail, and some tests delete it and put another in its
// place. Press, TypeText and Selected read the pointer at each call, so they follow the
// replacement. OnSelect calls are counted in Selects for each drop-down that Make builds.
class DetailTest : public dropdowntest::TDropDownTest {
 public:
  // The strip is 80 by 16 pixels, five cells of 16, so one Add gives the image list five images, 0
  // to 4, each in its own colour. Images must be filled before Make hands its address to the
  // drop-down.
  DetailTest() : Images(16, 16) {
    FormatSettings() = MacedonianSettings();
    TBitmap strip;
    strip.SetSize(80, 16);
    const TColor colors[5] = {clRed, clLime, clBlue, clYellow, clFuchsia};
    for (int i = 0; i < 5; ++i) {
      strip.Canvas()->Brush()->SetColor(colors[i]);
      strip.Canvas()->FillRect({i * 16, 0, i * 16 + 16, 16});
    }
    Images.Add(&strip, nullptr);
    Detail = Make({u"Андреа", u"Ангел", u"Бојан"});
  }
  // Members are destroyed after this body and the form of the base fixture later still, so without
  // the delete the drop-down would outlive Images. A test that replaces Detail must leave a live
  // pointer or null here.
  ~DetailTest() override {
    delete Detail;  // before the image list it uses
  }
  // Detail is left alone: the caller stores the result or deletes it. OnSelect is attached last,
  // so nothing done while filling the items is counted in Selects. An empty list gives a drop-down
  // without items.
  TAdvDetailDropDown* Make(std::initializer_list<const char16_t*> captions) {
    auto* detail = new TAdvDetailDropDown(Form);
    detail->SetParent(Form);
    detail->SetBounds(40, 80, 200, 21);
    detail->SetImages(&Images);
    int image = 0;
    for (const char16_t* caption : captions) {
      TDetailItem* item = detail->Items()->Add();
      item->SetCaption(caption);
      // Image indexes wrap after the five images: captions 0 to 4 get 0 to 4, a sixth would get 0
      // again.
      item->SetImageIndex(image++ % 5);
    }
    detail->OnSelect = [this](TObject*) { ++Selects; };
    return detail;
  }
  // A key as the edit gets it from the keyboard: key down, its character, key up.
  void Press(WORD key, char16_t ch = 0) {
    // SendMessage goes past the message loop, where a key down is normally translated into its
    // character, so the character has to be sent here. Backspace gets its own by default; Delete,
    // Enter, Esc and the arrows send none.
    if (key == VK_BACK && !ch) ch = u'\b';
    HWND edit = Detail->Handle();
    SendMessage(edit, WM_KEYDOWN, key, 0);
    if (ch) SendMessage(edit, WM_CHAR, ch, 0);
    SendMessage(edit, WM_KEYUP, key, 0);
  }
  // On X11 a Cyrillic letter's key is the Latin one in its place.
  void TypeText(const String& text) {
    // The loop goes by UTF-16 unit, so a letter outside the basic plane arrives as two characters,
    // each with its own key down and up.
    for (char16_t ch : text) Press('A', ch);
  }
  String Selected() { return Detail->Text().substr(Detail->SelStart(), Detail->SelLength()); }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test's next lines
  // still run.
  void Open() {
    Focus(Detail);
    Detail->OpenDropDown();
    ASSERT_TRUE(Detail->DroppedDown());
  }
  // Goes to the popup list's window, not to the edit: such letters feed the type-ahead buffer and
  // not the completion.
  void SelectorChar(char16_t ch) { SendMessage(Detail->Selector()->Handle(), WM_CHAR, ch, 0); }
  // Time is the script's, which lets a test stop exactly 1 ms before a limit and then step onto
  // it.
  void Wait(uint64_t milliseconds) {
    Script().AdvanceBy(milliseconds);
    RunScript();
  }

  TImageList Images;
  TAdvDetailDropDown* Detail = nullptr;
  int Selects = 0;
};

// With three items the valid indexes are 0 to 2, and -1 means none. Of the five calls only
// SetItemIndex(1), the first time, raises Selects; 3 and -2 leave index 1 in place, while -1 is
// accepted and clears the text too.
TEST_F(DetailTest, CreationAndTheItemIndex) {
  EXPECT_TRUE(Detail->EditorEnabled());
  EXPECT_EQ(Detail->ItemHeight, 22);
  EXPECT_EQ(Detail->ItemIndex(), -1);
  ASSERT_NE(Detail->Selector(), nullptr) << "the selector comes with the popup";
  EXPECT_EQ(Detail->Items()->IndexOfCaption(u"Ангел"), 1);
  EXPECT_EQ(Detail->Items()->IndexOfCaption(u"ангел"), -1) << "exact, case included";

  Detail->SetItemIndex(1);
  EXPECT_EQ(Detail->Text(), u"Ангел");
  EXPECT_EQ(Detail->SelStart(), 0);
  EXPECT_EQ(Detail->SelLength(), 5);
  EXPECT_EQ(Selects, 1);
  Detail->SetItemIndex(1);
  Detail->SetItemIndex(3);
  Detail->SetItemIndex(-2);
  EXPECT_EQ(Detail->ItemIndex(), 1) << "the same, past the end and below -1 are ignored";
  EXPECT_EQ(Selects, 1);
  Detail->SetItemIndex(-1);
  EXPECT_EQ(Detail->ItemIndex(), -1);
  EXPECT_EQ(Detail->Text(), u"");
  EXPECT_EQ(Selects, 1) << "clearing fires no OnSelect";
}

// Items copied from another drop-down keep all they hold, and the popup's selector shows their
// captions, image indexes and pictures.
TEST_F(DetailTest, CopiedItemsKeepAllTheyHoldAndTheSelectorShowsThem) {
  TDetailItem* source = Detail->Items()->Items(1);
  source->Notes = u"<b>член</b>";
  source->Tag = 7;
  source->ItemObject = Form;
  source->Enabled = false;
  // Width and height differ, so the checks for 8 on the copy and 6 in the selector cannot pass
  // with the sides swapped.
  TBitmap bitmap;
  bitmap.SetSize(8, 6);
  source->Image()->SetGraphic(&bitmap);
  TAdvDetailDropDown* copy = Make({});
  copy->SetItems(Detail->Items());
  ASSERT_EQ(copy->Items()->Count(), 3);
  const TDetailItem* item = copy->Items()->Items(1);
  EXPECT_EQ(item->Caption(), u"Ангел");
  EXPECT_EQ(item->ImageIndex(), 1);
  EXPECT_EQ(item->Image()->Width(), 8);
  EXPECT_FALSE(item->Enabled);
  EXPECT_EQ(item->Notes, u"<b>член</b>");
  EXPECT_EQ(item->Tag, 7);
  EXPECT_EQ(item->ItemObject, Form);

  Focus(copy);
  copy->OpenDropDown();
  ASSERT_TRUE(copy->DroppedDown());
  TSelectorItems* shown = copy->Selector()->Items();
  ASSERT_EQ(shown->Count(), 3);
  EXPECT_EQ(shown->Items(1)->Caption(), u"Ангел");
  EXPECT_EQ(shown->Items(1)->ImageIndex(), 1);
  EXPECT_EQ(shown->Items(1)->Image()->Height(), 6);
  EXPECT_EQ(shown->Items(2)->Caption(), u"Бојан");
  copy->CloseDropDown(false);
  // The destructor deletes only Detail, and this second drop-down uses Images as well, so it has
  // to go before the test ends.
  delete copy;
}

// Text is the edit's whole content after the keys, Selected the part of it that is highlighted,
// and ItemIndex the 0-based place in Captions.
struct TCompletionCase {
  const char* Name;
  std::vector<const char16_t*> Captions;
  String Typed;       // letters, each under a key
  WORD Then;          // a key pressed after them, 0 for none
  String Text;
  String Selected;
  int ItemIndex;
};

class DetailCompletion : public DetailTest, public ::testing::WithParamInterface<TCompletionCase> {};

TEST_P(DetailCompletion, TypedTextCompletesFromTheCaptions) {
  const TCompletionCase& c = GetParam();
  // The fixture's three captions would take part in the lookup, so each case starts from an empty
  // drop-down. The fixture's destructor deletes the new one.
  delete Detail;
  Detail = Make({});
  for (const char16_t* caption : c.Captions) Detail->Items()->Add()->SetCaption(caption);
  Focus(Detail);
  TypeText(c.Typed);
  if (c.Then) Press(c.Then);
  EXPECT_EQ(Detail->Text(), c.Text);
  EXPECT_EQ(Selected(), c.Selected);
  EXPECT_EQ(Detail->ItemIndex(), c.ItemIndex);
  EXPECT_EQ(Selects, 0) << "completing does not fire OnSelect";
}

// The first two names share two letters: after "ан" both still fit, and only the third letter
// decides.
const std::vector<const char16_t*> kNames = {u"Андреа", u"Ангел", u"Бојан"};
// U+1D400, one letter in two units.
const String kBoldA = u"\U0001D400";

// Traced for "анг": after "ан" the item is 0 with "дреа" selected; "г" replaces that rest, the
// item becomes 1 and "ел" is selected from position 3. The index outlives a failed or stopped
// lookup: "анx" keeps the 0 found at "ан", and Backspace after "анг" keeps 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailCompletion,
    ::testing::Values(
        // The typed part stays as typed; the caption's rest is selected.
        TCompletionCase{"CyrillicLowerCase", kNames, u"анг", 0, u"ангел", u"ел", 1},
        TCompletionCase{"FirstMatchWins", kNames, u"ан", 0, u"андреа", u"дреа", 0},
        TCompletionCase{"UpperCaseTyped", kNames, u"БО", 0, u"БОјан", u"јан", 2},
        // A letter no caption continues with keeps the text up to the caret.
        TCompletionCase{"UnmatchedLetter", kNames, u"анx", 0, u"анx", u"", 0},
        // Backspace switches the lookup off: the completed rest goes and stays gone.
        TCompletionCase{"BackspaceStopsTheLookup", kNames, u"анг", VK_BACK, u"анг", u"", 1},
        TCompletionCase{"DeleteStopsTheLookup", kNames, u"анг", VK_DELETE, u"анг", u"", 1},
        // Upper-casing unit by unit keeps "ß" one unit long, so the selection stays in range.
        TCompletionCase{"SharpS", {u"Straße", u"Strom"}, u"STRAß", 0, u"STRAße", u"e", 0},
        TCompletionCase{"SurrogatePair", {u"\U0001D400лфа"}, kBoldA, 0, kBoldA + u"лфа", u"лфа",
                        0}),
    [](const ::testing::TestParamInfo<TCompletionCase>& info) { return info.param.Name; });

// Backspace stops the lookup only for its own change. It removes the selected "ел" and leaves
// "анг"; the next letter makes "анге", which again fits only item 1.
TEST_F(DetailTest, TypingAgainAfterBackspaceCompletesAgain) {
  Focus(Detail);
  TypeText(u"анг");
  Press(VK_BACK);
  TypeText(u"е");
  // The literal is split where the typing ends and the completed part begins.
  EXPECT_EQ(Detail->Text(), u"анге" u"л");
  EXPECT_EQ(Selected(), u"л");
}

// The caret stands after "Ск", so "x" must land before "опје" and leave it there. With captions
// present an unmatched letter keeps only the text up to the caret; an empty list must not cut the
// text that way.
TEST_F(DetailTest, WithoutItemsTypingInTheMiddleKeepsTheRest) {
  delete Detail;
  Detail = Make({});
  Focus(Detail);
  TypeText(u"Скопје");
  Detail->SetSelStart(2);
  Detail->SetSelLength(0);
  TypeText(u"x");
  EXPECT_EQ(Detail->Text(), u"Скxопје");
  EXPECT_EQ(Detail->ItemIndex(), -1);
}

TEST_F(DetailTest, CharactersWithoutTheirKeysCompleteToo) {
  Focus(Detail);
  // The String keeps the literal's closing null out of the loop; going over the bare array would
  // send it as a fourth character.
  for (char16_t ch : String(u"анг")) SendMessage(Detail->Handle(), WM_CHAR, ch, 0);
  EXPECT_EQ(Detail->Text(), u"ангел");
  EXPECT_EQ(Selected(), u"ел");
  EXPECT_EQ(Detail->ItemIndex(), 1);
}

// SetText alone selects no item, so the index shows what each key did. Enter compares the case as
// well: "ангел" leaves -1, "Ангел" gives 1 and a single OnSelect.
TEST_F(DetailTest, EnterNeedsTheExactCaptionAndEscTakesTheItemOfTheText) {
  Focus(Detail);
  Detail->SetText(u"ангел");
  ASSERT_EQ(Detail->ItemIndex(), -1);
  Press(VK_RETURN);
  EXPECT_EQ(Detail->ItemIndex(), -1) << "another letter case is no caption";
  EXPECT_EQ(Detail->Text(), u"ангел");
  Detail->SetText(u"Ангел");
  Press(VK_RETURN);
  EXPECT_EQ(Detail->ItemIndex(), 1);
  EXPECT_EQ(Detail->Text(), u"Ангел");
  EXPECT_EQ(Selects, 1);
  Detail->SetText(u"Бојан");
  Press(VK_ESCAPE);
  EXPECT_EQ(Detail->ItemIndex(), 2);
}

TEST_F(DetailTest, DownWithThePopupOpenSelectsWithoutClosing) {
  Detail->SetItemIndex(0);
  // SetItemIndex(0) has already fired OnSelect once; from here the count belongs to the keys.
  Selects = 0;
  Open();
  EXPECT_EQ(Detail->Selector()->Items()->Count(), 3);
  EXPECT_EQ(Detail->Selector()->ItemIndex(), 0);
  Press(VK_DOWN);
  EXPECT_TRUE(Detail->DroppedDown());
  EXPECT_EQ(Detail->ItemIndex(), 1);
  EXPECT_EQ(Detail->Text(), u"Ангел");
  EXPECT_EQ(Selects, 1);
  Press(VK_DOWN);
  Press(VK_DOWN);  // nothing after the last
  EXPECT_EQ(Detail->ItemIndex(), 2);
  Press(VK_UP);
  EXPECT_EQ(Detail->ItemIndex(), 1);
  // Esc gives back the item of the opening.
  Press(VK_ESCAPE);
  EXPECT_FALSE(Detail->DroppedDown());
  EXPECT_EQ(Detail->ItemIndex(), 0);
  EXPECT_EQ(Detail->Text(), u"Андреа");
}

// The popup opens with index -1 and an empty text, and Esc has to bring back both. Once Enter has
// closed the popup, that remembered state must no longer count.
TEST_F(DetailTest, EscGivesBackNoItemWhenNoneWasSelectedAtTheOpening) {
  Open();
  Press(VK_DOWN);
  ASSERT_EQ(Detail->ItemIndex(), 0);
  ASSERT_EQ(Detail->Text(), u"Андреа");
  Selects = 0;
  Press(VK_ESCAPE);
  EXPECT_FALSE(Detail->DroppedDown());
  EXPECT_EQ(Detail->Text(), u"") << "the text of the opening is back";
  EXPECT_EQ(Detail->ItemIndex(), -1) << "and so is its item: none";
  EXPECT_EQ(Selects, 0) << "giving back no item selects nothing";

  // Chosen with Enter, then Esc in the closed edit: the opening's item (none) is not given back.
  Open();
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_FALSE(Detail->DroppedDown());
  ASSERT_EQ(Detail->ItemIndex(), 1);
  Press(VK_ESCAPE);
  EXPECT_EQ(Detail->ItemIndex(), 1);
  EXPECT_EQ(Detail->Text(), u"Ангел");
}

// Three different indexes tell the outcomes apart: 0 would be the item of the opening, 1 the one
// chosen with Enter, and 2 is the caption now in the edit.
TEST_F(DetailTest, EscInTheClosedEditLeavesAnEarlierOpeningAlone) {
  Detail->SetItemIndex(0);
  Open();
  Press(VK_DOWN);
  Press(VK_RETURN);
  ASSERT_EQ(Detail->ItemIndex(), 1);
  Detail->SetText(u"Бојан");
  Press(VK_ESCAPE);
  EXPECT_EQ(Detail->ItemIndex(), 2) << "the item of the text, not the one of the last opening";
  EXPECT_EQ(Detail->Text(), u"Бојан");
}

TEST_F(DetailTest, EnterAndAClickChooseAndClose) {
  Open();
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(Detail->DroppedDown());
  EXPECT_EQ(Detail->ItemIndex(), 0);
  Open();
  TCustomItemSelector* panel = Detail->Selector()->ItemPanel();
  const TRect r = panel->ItemRect(2);
  // The step holds panel and r by reference, so the script has to run before this scope ends.
  // ItemRect is in the panel's own coordinates and the click needs screen ones; 5 pixels in keeps
  // it off the row's border.
  Script().Then([&] { ClickAt(panel->ClientToScreen({r.Left + 5, r.Top + 5})); });
  RunScript();
  EXPECT_FALSE(Detail->DroppedDown());
  EXPECT_EQ(Detail->ItemIndex(), 2);
  EXPECT_EQ(Detail->Text(), u"Бојан");
}

// The closed drop-down steps from -1 to 0, 1 and 2; the third SelectNextItem finds no further item
// and must neither wrap round nor clear.
TEST_F(DetailTest, WheelAndArrowsWithThePopupClosed) {
  Focus(Detail);
  Press(VK_DOWN);
  EXPECT_EQ(Detail->ItemIndex(), 0) << "from nothing to the first";
  Detail->SelectNextItem();
  EXPECT_EQ(Detail->ItemIndex(), 1);
  Detail->SelectNextItem();
  Detail->SelectNextItem();
  EXPECT_EQ(Detail->ItemIndex(), 2);
  Press(VK_UP);
  EXPECT_EQ(Detail->ItemIndex(), 1);
  EXPECT_FALSE(Detail->DroppedDown());
}

// The added captions get indexes 3 to 5. The second letter comes at 400 ms, so the buffer must
// still hold at 899 ms and be empty at 900. Only then does "р" alone find "Розова": a buffer left
// at "ЦР" would become "ЦРР", which no caption starts with.
TEST_F(DetailTest, PopupTypeAheadOnTheClock) {
  for (const char16_t* caption : {u"Цијан", u"Црвена", u"Розова"})
    Detail->Items()->Add()->SetCaption(caption);
  Open();
  SelectorChar(u'ц');
  EXPECT_EQ(Detail->ItemIndex(), 3);
  EXPECT_EQ(Detail->TypeAheadBuffer(), u"Ц");
  Wait(400);
  SelectorChar(u'р');
  EXPECT_EQ(Detail->ItemIndex(), 4) << "ЦР within 500 ms";
  EXPECT_EQ(Detail->Text(), u"Црвена") << "the letters are the list's, not the edit's";
  EXPECT_TRUE(Detail->DroppedDown());
  Wait(499);
  EXPECT_EQ(Detail->TypeAheadBuffer(), u"ЦР") << "each letter starts the 500 ms again";
  Wait(1);
  EXPECT_EQ(Detail->TypeAheadBuffer(), u"");
  SelectorChar(u'р');
  EXPECT_EQ(Detail->ItemIndex(), 5) << "a new buffer: Р";
  EXPECT_EQ(Detail->Text(), u"Розова");
  SelectorChar(u'\b');
  EXPECT_EQ(Detail->TypeAheadBuffer(), u"Р") << "a control character adds nothing";
}

// There are 15 items, the last at 14. With a page of 5 the presses give 4, 9, 14 and then stay at
// 14; Page Up goes to 9. The page is read from the selector and not assumed, and five presses
// reach the end only if it is at least 3.
TEST_F(DetailTest, PageKeysStepByThePage) {
  for (int i = 0; i < 12; ++i) Detail->Items()->Add()->SetCaption(u"Ставка " + IntToStr(i));
  Detail->SetDropDownHeight(5 * 22 + 4);
  Open();
  const int page = Detail->Selector()->ItemsPerPage();
  ASSERT_GT(page, 1);
  Press(VK_NEXT);
  EXPECT_EQ(Detail->ItemIndex(), page - 1) << "a page on from nothing (-1)";
  Press(VK_NEXT);
  Press(VK_NEXT);
  Press(VK_NEXT);
  Press(VK_NEXT);
  EXPECT_EQ(Detail->ItemIndex(), 14) << "not past the last";
  EXPECT_EQ(Detail->Text(), u"Ставка 11");
  Press(VK_PRIOR);
  EXPECT_EQ(Detail->ItemIndex(), 14 - page);
  EXPECT_TRUE(Detail->DroppedDown());
}

// The recording DC writes into log through a pointer, so it is deleted before the log is returned.
// The canvas lets go of the handle first, as it would otherwise still hold a deleted DC.
TDrawingLog DrawItem(TAdvDetailDropDown* detail, int index) {
  TDrawingLog log;
  HDC dc = CreateRecordingDC(200, 40, &log);
  TCanvas canvas;
  canvas.SetHandle(dc);
  detail->DrawDetailItem(&canvas, {0, 0, 200, 40}, index);
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
  return log;
}

// The top of the first text drawn (not measured) that holds the part; -1 when none does.
int TextTop(const TDrawingLog& log, const String& part) {
  // DrawText with DT_CALCRECT only measures, and its rectangle says nothing of where the text ends
  // up, so those calls are passed over.
  for (const TDrawingCall& call : log.Named("DrawText"))
    if (!(call.Flags & DT_CALCRECT) && call.Text.find(part) != String::npos) return call.Args[1];
  return -1;
}

TEST_F(DetailTest, NotesAreDrawnOneCaptionLineUnderTheCaption) {
  Detail->Items()->Items(0)->Notes = u"<b>член</b> од <i>2019</i>";
  Detail->CaptionFont()->SetSize(10);
  const TDrawingLog withNotes = DrawItem(Detail, 0);
  const int captionTop = TextTop(withNotes, u"Андреа");
  ASSERT_GE(captionTop, 0) << withNotes.Dump();
  const int notesTop = TextTop(withNotes, u"член");
  ASSERT_GE(notesTop, 0) << withNotes.Dump();
  // The expected distance is measured with the caption's own font on a scratch canvas, so the test
  // does not depend on the pixel height a font has on one machine.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Detail->CaptionFont());
  EXPECT_EQ(notesTop - captionTop, measure.Canvas()->TextHeight(u"gh"));
  // The image 2 pixels in; the caption's rectangle moves by its width + 4, then 4 more.
  const std::vector<TDrawingCall> images = withNotes.Named("DrawImage");
  ASSERT_EQ(images.size(), 1u) << withNotes.Dump();
  EXPECT_EQ(images[0].Args[0], 2);
  EXPECT_EQ(images[0].Args[1], (40 - 16) / 2);
  // This is the first DrawText call of all, measuring ones included, and its left edge must
  // already be 24.
  EXPECT_EQ(withNotes.Named("DrawText")[0].Args[0], 16 + 4 + 4);
  const TDrawingLog plain = DrawItem(Detail, 1);
  EXPECT_GE(TextTop(plain, u"Ангел"), 0);
  EXPECT_EQ(TextTop(plain, u"член"), -1);
}

// The handler gets the item's full rectangle, and with it set the caption must not be drawn at
// all.
TEST_F(DetailTest, DrawSelectedImageReplacesTheItemDrawing) {
  int calls = 0;
  Detail->OnDrawSelectedImage = [&](TObject* sender, TCanvas*, TRect rect) {
    EXPECT_EQ(sender, Detail);
    EXPECT_EQ(rect, TRect(0, 0, 200, 40));
    ++calls;
  };
  const TDrawingLog log = DrawItem(Detail, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(TextTop(log, u"Андреа"), -1) << log.Dump();
}

// An item's bitmap is drawn leaving out its own background colour (the bottom-left pixel's), on
// every paint, and the program's bitmap is left as it was given.
TEST_F(DetailTest, AnItemsBitmapIsDrawnTransparentAndLeftAsItWas) {
  TPicture* picture = Detail->Items()->Items(0)->Image();
  TBitmap* bitmap = picture->Bitmap();
  bitmap->SetSize(8, 8);
  // Red fills the whole 8 by 8 bitmap, the bottom-left pixel included, and blue covers only 2 to 5
  // each way, as the right and bottom edges of a rectangle are left out.
  bitmap->Canvas()->Brush()->SetColor(clRed);
  bitmap->Canvas()->FillRect({0, 0, 8, 8});
  bitmap->Canvas()->Brush()->SetColor(clBlue);
  bitmap->Canvas()->FillRect({2, 2, 6, 6});
  ASSERT_FALSE(bitmap->Transparent());
  // A second paint would show whether the first one had changed the bitmap.
  for (int paint = 0; paint < 2; ++paint) {
    SCOPED_TRACE(paint);
    TBitmap target(200, 40);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect({0, 0, 200, 40});
    Detail->DrawDetailItem(target.Canvas(), {0, 0, 200, 40}, 0);
    // The bitmap sits at 2, 16. Its corners, offsets 0 and 7, are red in the source and must show
    // the white below; offset 3 lies inside the blue square.
    const int x = 2, y = (40 - 8) / 2;
    EXPECT_EQ(target.Canvas()->Pixels(x, y), clWhite) << "the background colour left out";
    EXPECT_EQ(target.Canvas()->Pixels(x + 7, y + 7), clWhite);
    EXPECT_EQ(target.Canvas()->Pixels(x + 3, y + 3), clBlue);
    EXPECT_FALSE(picture->Graphic()->Transparent()) << "the program's bitmap is not changed";
  }
}

}  // namespace
