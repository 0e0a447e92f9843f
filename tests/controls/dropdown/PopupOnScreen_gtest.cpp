// Person lists dropped with the mouse from near the bottom of a 1024 x 768 screen, on a real X
// server: the drop-down's list, taller than either side holds, and the combo box's list open
// above their controls with their lower edges on the screen, as the pictures show.
#include "controls/dropdown/AdvDropDown.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

const char16_t* const kPersons[] = {
    u"Фондација „Ѕвезда“", u"Љупчо Ѓоргиев",  u"Ана О'Нил",      u"Марко Илиевски",
    u"Бојан Дарителов",    u"Жанета Јовановска", u"Ѓурѓа Ќосева", u"Цветан Џамбаз",
    u"Елена Шопова",       u"Јован Чаловски",  u"Ирена Његош",    u"Зоран Ѕидаров"};

// A drop-down whose popup holds a list of persons.
class TPersonDropDown : public TAdvCustomDropDown {
 public:
  explicit TPersonDropDown(TComponent* owner) : TAdvCustomDropDown(owner) { CreateDropDownForm(); }
  TListBox* List = nullptr;
  void CreateDropDownForm() override {
    TAdvCustomDropDown::CreateDropDownForm();
    if (List || !DropDownForm()) return;
    List = new TListBox(DropDownForm());
    List->SetTabStop(true);
    for (const char16_t* name : kPersons) List->Items()->Add(name);
    SetDropDownControl(List);
    SetFocusTarget(List);
  }
};

class PopupOnScreenGui : public TX11GuiTest {
 public:
  static void SetUpTestSuite() {
    ScreenSize = "1024x768x24";
    TX11GuiTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    TX11GuiTest::TearDownTestSuite();
    ScreenSize = "800x600x24";
  }
  // A form over the whole screen, so that everything but a popup shows the form's face.
  void MakeScreenForm() {
    Application->CreateForm(Form);
    Form->SetCaption(u"Донација");
    Form->SetBoundsRect({0, 0, 1024, 768});
  }
  // The control stands with its top 60 pixels above the screen's bottom edge.
  void ShowNearTheBottom(TWinControl* control) {
    control->SetBounds(200, 0, 220, 22);
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
    const TPoint now = RootPointOf(Form, control, {0, 0});
    control->SetBounds(200, kEditTop - now.Y, 220, 22);
    PumpBriefly();
    At = RootPointOf(Form, control, {0, 0});
    ASSERT_EQ(At.Y, kEditTop);
  }
  // Rows below the control down to the screen's bottom holding a pixel of the colour, within
  // the columns of the list.
  int RowsBelowWith(cairo_surface_t* shot, TWinControl* control, uint32_t color, int width) {
    int rows = 0;
    for (int y = At.Y + control->Height(); y < 768; ++y) {
      bool found = false;
      for (int x = At.X; x < At.X + width && !found; ++x) found = PixelAt(shot, x, y) == color;
      rows += found;
    }
    return rows;
  }

  static constexpr int kEditTop = 768 - 60;
  TForm* Form = nullptr;
  TPoint At;
};

TEST_F(PopupOnScreenGui, AListTallerThanTheRoomOpensAboveItsEditCutToTheScreen) {
  ASSERT_EQ(ScreenHeight(Test), 768);
  MakeScreenForm();
  auto* dropDown = new TPersonDropDown(Form);
  dropDown->SetParent(Form);
  dropDown->SetDropDownWidth(260);
  // More than the screen holds on either side of the edit.
  dropDown->SetDropDownHeight(760);
  ShowNearTheBottom(dropDown);

  TDropDownEditButton* arrow = dropDown->DropDownButton();
  ClickAt(RootPointOf(Form, arrow, {arrow->Width() / 2, arrow->Height() / 2}));
  const Window popup = XWindowOf(dropDown->DropDownForm());
  ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(popup); }));
  PumpBriefly();

  cairo_surface_t* shot =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("dropdown-near-the-bottom.png"));
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(cairo_image_surface_get_height(shot), 768);
  const uint32_t frame = Rgb(dropDown->DropDownBorderColor);
  // The list's lower edge: its frame on the row just above the edit, all along its width, with
  // the list's own face (not the frame) on the row above that.
  int frameRow = 0, faceRow = 0;
  for (int x = At.X + 2; x < At.X + 258; ++x) {
    frameRow += PixelAt(shot, x, At.Y - 1) == frame;
    faceRow += PixelAt(shot, x, At.Y - 3) != frame;
  }
  EXPECT_GT(frameRow, 250) << "the list's lower edge ends on the edit's top";
  EXPECT_GT(faceRow, 250) << "the list shows above its lower edge";
  // Its top edge is the screen's top row, and below it are the names.
  int topRow = 0;
  for (int x = At.X + 2; x < At.X + 258; ++x)
    topRow += PixelAt(shot, x, 0) == frame && PixelAt(shot, x, 2) != frame;
  EXPECT_GT(topRow, 250) << "the list's top edge on the screen's top row";
  EXPECT_GT(DarkPixels(shot, {At.X + 4, 24, At.X + 200, 120}), 200) << "the first names";
  // Nothing of the list over or below the edit.
  EXPECT_EQ(RowsBelowWith(shot, dropDown, frame, 260), 0) << "no frame below the edit";
  EXPECT_EQ(RowsBelowWith(shot, dropDown, Rgb(clWindow), 260), 0)
      << "no list rows below the edit";
  cairo_surface_destroy(shot);
}

TEST_F(PopupOnScreenGui, AComboBoxListNearTheBottomOpensAboveTheBox) {
  ASSERT_EQ(ScreenHeight(Test), 768);
  MakeScreenForm();
  auto* combo = new TComboBox(Form);
  combo->SetParent(Form);
  combo->SetStyle(csDropDownList);
  for (const char16_t* name : kPersons) combo->Items()->Add(name);
  combo->SetDropDownCount(12);
  ShowNearTheBottom(combo);

  ClickAt(RootPointOf(Form, combo, {combo->Width() - 8, combo->Height() / 2}));
  ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
  PumpBriefly();

  cairo_surface_t* shot =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("combo-near-the-bottom.png"));
  ASSERT_NE(shot, nullptr);
  const uint32_t face = Rgb(clWindow);
  // The list's rows stand above the box: its face just above the box's top, none below it.
  const TRect list = combo->DropList()->BoundsRect();
  int faceAbove = 0;
  for (int x = At.X + 4; x < At.X + 200; ++x) faceAbove += PixelAt(shot, x, At.Y - 4) == face;
  EXPECT_GT(faceAbove, 150) << "the list's last row just above the box";
  EXPECT_NE(PixelAt(shot, At.X + 100, At.Y - 1), face) << "the list's lower frame";
  EXPECT_EQ(RowsBelowWith(shot, combo, face, 220), 0) << "no list rows below the box";
  EXPECT_GT(DarkPixels(shot, {list.Left + 4, list.Top + 3, list.Left + 160, list.Top + 40}), 100)
      << "the first names";
  cairo_surface_destroy(shot);
}

}  // namespace
