// The image picker: items from an image list, selecting by image index, what the edit shows,
// the popup's keys, Enter on the hot item, Esc, and the timed type-ahead over the captions.
#include "controls/dropdown/AdvImagePickerDropDown.h"

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace AdvImagePickerDropDown;

// Makes EditRect callable from the tests, so that drawing positions can be compared with the edit
// area the control computes for itself.
class TTestPicker : public TAdvImagePickerDropDown {
 public:
  using TAdvImagePickerDropDown::TAdvImagePickerDropDown;
  using TAdvCustomDropDown::EditRect;
};

class ImagePickerTest : public dropdowntest::TDropDownTest {
 public:
  // The strip is 80 pixels wide, which makes five 16-pixel images, and the list starts empty, so
  // image i has index i. The tests count on that when they compare item, image and list indexes.
  ImagePickerTest() : Images(16, 16) {
    FormatSettings() = MacedonianSettings();
    TBitmap strip;
    strip.SetSize(80, 16);
    const TColor colors[5] = {clRed, clLime, clBlue, clYellow, clFuchsia};
    for (int i = 0; i < 5; ++i) {
      strip.Canvas()->Brush()->SetColor(colors[i]);
      strip.Canvas()->FillRect({i * 16, 0, i * 16 + 16, 16});
    }
    Images.Add(&strip, nullptr);
    Picker = new TTestPicker(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(40, 80, 120, 24);
    Picker->SetImages(&Images);
    // Both handlers read ItemIndex when they are called, not when the change was asked for, so a
    // note such as "change 3" also proves that the new index is already in place when the event
    // fires.
    Picker->OnChange = [this](TObject*) { Note("change " + std::to_string(Picker->ItemIndex())); };
    Picker->OnSelect = [this](TObject*) { Note("select " + std::to_string(Picker->ItemIndex())); };
  }
  ~ImagePickerTest() override {
    delete Picker;  // before the image list it uses
  }
  // A failed ASSERT_TRUE in a helper leaves only the helper: the calling test records the failure
  // and goes on with its next line.
  void Open() {
    Focus(Picker);
    Picker->OpenDropDown();
    ASSERT_TRUE(Picker->DroppedDown());
  }
  // The keys are sent to the picker's own window, not to the popup's, so the tests cover how the
  // picker steers its open list. SendMessage returns after the key is handled, so the result can
  // be checked on the next line.
  void Press(WORD key) {
    SendMessage(Picker->Handle(), WM_KEYDOWN, key, 0);
    SendMessage(Picker->Handle(), WM_KEYUP, key, 0);
  }
  void Char(char16_t ch) { SendMessage(Picker->Handle(), WM_CHAR, ch, 0); }
  // Moves the scripted clock on and then runs the script, which lets the type-ahead test land on
  // an exact millisecond.
  void Wait(uint64_t milliseconds) {
    Script().AdvanceBy(milliseconds);
    RunScript();
  }
  // Paints the whole control into a recording context of the same size and hands back the calls.
  // The context was given a pointer to the local log, so it is deleted before the log is returned.
  TDrawingLog EditLog() {
    TDrawingLog log;
    HDC dc = CreateRecordingDC(Picker->Width(), Picker->Height(), &log);
    Picker->PaintTo(dc, 0, 0);
    DeleteDC(dc);
    return log;
  }

  TImageList Images;
  TTestPicker* Picker = nullptr;
};

TEST_F(ImagePickerTest, ItemsFromTheImageListAndSelectingByImageIndex) {
  EXPECT_FALSE(Picker->EditorEnabled());
  EXPECT_EQ(Picker->GetSelectedImageIndex(), -1);
  Picker->AddImagesFromList();
  ASSERT_EQ(Picker->Items()->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Picker->Items()->Items(i)->ImageIndex(), i);
    EXPECT_EQ(Picker->Items()->Items(i)->Caption(), u"");
  }
  // Looks up the item by its image. The items were made in list order, so image 3 is found at item
  // 3.
  Picker->SelectImageIndex(3);
  EXPECT_EQ(Picker->ItemIndex(), 3);
  EXPECT_EQ(Picker->GetSelectedImageIndex(), 3);
  EXPECT_EQ(Events, (std::vector<std::string>{"change 3", "select 3"}));
  Events.clear();
  Picker->SetItemIndex(3);
  // The five items have indexes 0 to 4, so 5 is ignored. Taking it as 4 or as -1 would have
  // changed the index and fired the events.
  Picker->SetItemIndex(5);
  EXPECT_TRUE(Events.empty()) << "the same index and one past the end fire nothing";
  // An image that no item has is treated differently from an index out of range: it clears the
  // selection, and that change from 3 to -1 fires both events.
  Picker->SelectImageIndex(9);
  EXPECT_EQ(Picker->ItemIndex(), -1) << "no item has image 9";
  EXPECT_EQ(Events, (std::vector<std::string>{"change -1", "select -1"}));
  Events.clear();
  Picker->SelectImageIndex(9);
  EXPECT_TRUE(Events.empty()) << "already -1";

  // Lives on the stack with the form as its owner, so it must be destroyed before the form is.
  // Leaving the test's scope does that.
  TAdvImagePickerDropDown bare(Form);
  bare.AddImagesFromList();
  EXPECT_EQ(bare.Items()->Count(), 0) << "no image list, no items";
}

// Items copied from another picker keep all they hold, and the popup's selector shows them with
// their hints.
TEST_F(ImagePickerTest, CopiedItemsKeepAllTheyHoldAndTheSelectorShowsThemWithTheirHints) {
  Picker->AddImagesFromList();
  // Item 2 gets a value of its own in every field that is compared later, so a field the copying
  // forgets shows up as a difference.
  TImageItem* source = Picker->Items()->Items(2);
  source->SetCaption(u"Сино");
  source->Hint = u"трето";
  source->Enabled = false;
  TBitmap bitmap;
  // 8 x 6 matches neither the list's 16 x 16 images nor a square, so the width checked in the copy
  // and the height checked in the selector can come only from this bitmap.
  bitmap.SetSize(8, 6);
  source->Image()->SetGraphic(&bitmap);
  TAdvImagePickerDropDown copy(Form);
  copy.SetParent(Form);
  copy.SetBounds(40, 120, 120, 24);
  copy.SetImages(&Images);
  copy.SetItems(Picker->Items());
  ASSERT_EQ(copy.Items()->Count(), 5);
  const TImageItem* item = copy.Items()->Items(2);
  EXPECT_EQ(item->Caption(), u"Сино");
  EXPECT_EQ(item->ImageIndex(), 2);
  EXPECT_EQ(item->Image()->Width(), 8);
  EXPECT_EQ(item->Hint, u"трето");
  EXPECT_FALSE(item->Enabled);

  Focus(&copy);
  copy.OpenDropDown();
  ASSERT_TRUE(copy.DroppedDown());
  // The selector has a collection of its own, of another item type. The fields therefore make a
  // second trip, from the picker's items to the selector's, and are checked again after it.
  TSelectorItems* shown = copy.Selector()->Items();
  ASSERT_EQ(shown->Count(), 5);
  EXPECT_EQ(shown->Items(2)->Caption(), u"Сино");
  EXPECT_EQ(shown->Items(2)->ImageIndex(), 2);
  EXPECT_EQ(shown->Items(2)->Image()->Height(), 6);
  EXPECT_EQ(shown->Items(2)->Hint, u"трето");
  // Item 3 was given no hint, so this shows that the hint of item 2 does not spill over to its
  // neighbour.
  EXPECT_EQ(shown->Items(3)->Hint, u"");
  copy.CloseDropDown(false);
}

TEST_F(ImagePickerTest, TheEditShowsThePictureOrTheImageCentred) {
  Picker->AddImagesFromList();
  // Takes the focus away from the picker, so that the edit is painted in its unfocused state.
  Focus(Other);
  EXPECT_TRUE(EditLog().Named("DrawImage").empty()) << "nothing selected";
  Picker->SetItemIndex(2);
  TDrawingLog log = EditLog();
  std::vector<TDrawingCall> images = log.Named("DrawImage");
  ASSERT_EQ(images.size(), 1u) << log.Dump();
  const TRect r = Picker->EditRect();
  // Half of the space left over goes before the image: in a rectangle 100 wide a 16-pixel image
  // would start (100 - 16) / 2 = 42 pixels in.
  EXPECT_EQ(images[0].Args[0], r.Left + (r.Width() - 16) / 2);
  EXPECT_EQ(images[0].Args[1], r.Top + (r.Height() - 16) / 2);
  // An item's own picture wins over its image index.
  TPicture picture;
  TBitmap bitmap;
  bitmap.SetSize(10, 6);
  picture.SetGraphic(&bitmap);
  // The image index stays at 2, so the item now has both kinds of image and the edit has to
  // choose.
  Picker->Items()->Items(2)->SetImage(&picture);
  log = EditLog();
  EXPECT_TRUE(log.Named("DrawImage").empty()) << log.Dump();
  const std::vector<TDrawingCall> blits = log.Named("StretchBlt");
  ASSERT_EQ(blits.size(), 1u) << log.Dump();
  // The target is 10 x 6, the bitmap's own size, so the picture is centred without being stretched
  // to 16 x 16 or to the edit.
  EXPECT_EQ(blits[0].ArgRect(), Bounds(r.Left + (r.Width() - 10) / 2,
                                       r.Top + (r.Height() - 6) / 2, 10, 6));
}

TEST_F(ImagePickerTest, PopupKeysEnterOnTheHotItemAndEsc) {
  Picker->AddImagesFromList();
  // Two columns lay the five items out as 0 1, 2 3 and 4, which the arrow keys below rely on.
  Picker->Columns = 2;
  Picker->SetItemIndex(1);
  Events.clear();
  Open();
  EXPECT_EQ(Picker->Selector()->Items()->Count(), 5);
  EXPECT_EQ(Picker->Selector()->Columns(), 2);
  Press(VK_DOWN);
  EXPECT_EQ(Picker->ItemIndex(), 3) << "down a row of two";
  EXPECT_TRUE(Picker->DroppedDown());
  // 3 + 2 = 5 is past the last index, 4. The selection stays where it is and does not slip to item
  // 4, which stands in the third row under the other column.
  Press(VK_DOWN);
  EXPECT_EQ(Picker->ItemIndex(), 3) << "no row below";
  Press(VK_LEFT);
  EXPECT_EQ(Picker->ItemIndex(), 2);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->ItemIndex(), 1) << "Esc gives back the item of the opening";
  Open();
  // The hot item starts from the top and not from the selected item 1. It is separate from the
  // selection, which changes when Enter takes the hot item over.
  Picker->SelectNextItem();  // the wheel makes the first item hot
  EXPECT_EQ(Picker->Selector()->HotIndex(), 0);
  Events.clear();
  // Enter moves the selection from 1 to 0, so each event fires once, and closes the popup.
  Press(VK_RETURN);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->ItemIndex(), 0);
  EXPECT_EQ(Events, (std::vector<std::string>{"change 0", "select 0"}));
}

TEST_F(ImagePickerTest, ThePopupFitsTheItemsWithoutScrollBars) {
  Picker->AddImagesFromList();
  for (int i = 0; i < 5; ++i) Picker->Items()->Items(i)->SetCaption(u"Слика " + String(1, u'1' + i));
  Picker->Columns = 3;
  Open();
  TAdvCustomItemSelector* selector = Picker->Selector();
  const TSize panel = selector->GetPanelSize();
  const TRect popup = Picker->DropDownForm()->BoundsRect();
  // The popup is the item panel plus its border on both sides. The height further down also takes
  // in the header and the footer.
  EXPECT_EQ(popup.Width(), panel.cx + 2 * Picker->DropDownBorderWidth);
  EXPECT_EQ(popup.Height(), panel.cy + 2 * Picker->DropDownBorderWidth +
                                Picker->DropDownHeader()->Height +
                                Picker->DropDownFooter()->Height);
  // A visible bar takes room from the client area and can so bring on the other one, which is why
  // both are checked. The sizes streamed here are printed only on failure.
  EXPECT_FALSE(selector->HorzScrollBar()->IsScrollBarVisible())
      << selector->Width() << "x" << selector->Height() << " client " << selector->ClientWidth()
      << "x" << selector->ClientHeight() << " range " << selector->HorzScrollBar()->Range() << ","
      << selector->VertScrollBar()->Range() << " panel " << panel.cx << "x" << panel.cy
      << " at " << selector->ItemPanel()->Left() << "," << selector->ItemPanel()->Top();
  EXPECT_FALSE(selector->VertScrollBar()->IsScrollBarVisible());
}

TEST_F(ImagePickerTest, TypeAheadOverTheCaptionsOnTheClock) {
  // The captions are picked so that the letter р leads to item 1 after ц but to item 2 when it
  // stands alone.
  for (const char16_t* caption : {u"Цијан", u"Црвена", u"Розова"}) {
    TImageItem* item = Picker->Items()->Add();
    item->SetCaption(caption);
    // The new item is already counted, so Count() - 1 is its own index: 0, 1 and 2.
    item->SetImageIndex(Picker->Items()->Count() - 1);
  }
  Focus(Picker);
  // A small letter finds the capital in Цијан, and of the two captions beginning with Ц the first
  // one wins.
  Char(u'ц');
  EXPECT_EQ(Picker->ItemIndex(), 0);
  Wait(499);
  Char(u'р');
  EXPECT_EQ(Picker->ItemIndex(), 1) << "ЦР within 500 ms";
  // The limit itself already counts as too late: 499 ms joins the letters and 500 ms starts
  // afresh. Had the earlier letters been kept, "црр" would match no caption.
  Wait(500);
  Char(u'р');
  EXPECT_EQ(Picker->ItemIndex(), 2) << "Р alone after 500 ms";
  EXPECT_FALSE(Picker->DroppedDown());
}

}  // namespace
