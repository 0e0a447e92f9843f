// The person pickers of the donation and cost forms as a person opens them: the arrow button
// stands inside the picker's frame, the 500-pixel list a click on it drops stays inside the
// screen's work area without covering the picker, and a click on a listed person chooses it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Screen.h"
#include "tests/app/EditFormSteps.h"

namespace {

using namespace apptest;

struct TPickerCase {
  TListDoor Door;
  std::function<TDataLookupCombo*()> Picker;
  // The listed row's text field after the door's added text was typed into it.
  const char16_t* Changed;
};

void PrintTo(const TPickerCase& c, std::ostream* out) { *out << c.Door.Name; }

class Pickers : public TFormTest, public ::testing::WithParamInterface<TPickerCase> {};

TEST_P(Pickers, TheButtonStandsInsideTheFrameAndTheListInsideTheScreen) {
  const TPickerCase& c = GetParam();
  c.Door.Prepare(Db);
  TRect combo{}, client{}, button{}, drop{}, work{};
  bool dropped = false;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  Script().Then([&] {
    TDataLookupCombo* picker = c.Picker();
    const TPoint origin = picker->ClientOrigin();
    client = Bounds(origin.X, origin.Y, picker->ClientWidth(), picker->ClientHeight());
    const TPoint corner = picker->Parent()->ClientToScreen({picker->Left(), picker->Top()});
    combo = Bounds(corner.X, corner.Y, picker->Width(), picker->Height());
    TControl* arrow = picker->Button();
    const TPoint at = picker->ClientToScreen({arrow->Left(), arrow->Top()});
    button = Bounds(at.X, at.Y, arrow->Width(), arrow->Height());
    Click(arrow);
  });
  Script().Then([&] {
    TDataLookupCombo* picker = c.Picker();
    dropped = picker->DroppedDown();
    if (dropped) drop = picker->DropForm()->BoundsRect();
    work = Screen->WorkAreaRect();
    Key(VK_ESCAPE);
  });
  Press(c.Door.Editor()->AdvGlowButton2);
  CloseProgram();
  Application->Run();

  // The sunken frame is two lines deep on every side of the picker; the button fills the right
  // end of what they enclose and covers none of them.
  const int edge = 2;
  EXPECT_GE(button.Left, client.Left);
  EXPECT_GE(button.Top, combo.Top + edge) << "not over the top of the frame";
  EXPECT_LE(button.Right, combo.Right - edge) << "not over the right side of the frame";
  EXPECT_LE(button.Bottom, combo.Bottom - edge) << "not over the bottom of the frame";
  EXPECT_GE(button.Right, combo.Right - edge - 3) << "at the right end";
  EXPECT_GE(button.Height(), combo.Height() - 2 * edge - 2);
  ASSERT_TRUE(dropped) << "a click on the arrow drops the list";
  EXPECT_GE(drop.Top, work.Top);
  EXPECT_LE(drop.Bottom, work.Bottom) << "the list ends inside the work area";
  EXPECT_TRUE(drop.Top >= combo.Bottom - 1 || drop.Bottom <= combo.Top + 1)
      << "below or above the picker, not over it";
  EXPECT_GE(drop.Height(), 60);
}

// On a new row with one person, the list opens on that person's row, highlighted; a click on the
// row chooses the person, and the row is stored with it.
TEST_P(Pickers, AClickOnTheHighlightedPersonChoosesIt) {
  const TPickerCase& c = GetParam();
  c.Door.Prepare(Db);
  String shown;
  int highlighted = -1;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  TypeInto(c.Door.TextEdit(), c.Door.Texts.Typed);
  Script().Then([&] { Click(c.Picker()->Button()); });
  Script().Then([&] {
    TDataLookupCombo* picker = c.Picker();
    ASSERT_TRUE(picker->DroppedDown());
    TInplaceStringGrid* grid = picker->DropGrid();
    highlighted = grid->Row();
    const TRect cell = grid->CellRect(0, highlighted);
    ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5}));
  });
  Script().Then([&] { shown = c.Picker()->Text(); });
  Press(c.Door.Editor()->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_EQ(highlighted, 1) << "the list opens on the first person";
  EXPECT_EQ(UTF8Encode(shown), "Лице");
  EXPECT_EQ(Db.One(String(u"SELECT CONCAT(COUNT(*), ' ', MAX(client_id)) FROM ") + c.Door.Table),
            u"1 1")
      << "the row is stored with the clicked person";
}

// A row is opened for change and its text field typed into; typing into the open list finds
// another person and highlights them, then Esc; the picker shows the row's own person again, no
// message shows, and the confirmed row keeps its person and what was typed.
TEST_P(Pickers, EscAfterTypingIntoTheListKeepsTheRowsPerson) {
  const TPickerCase& c = GetParam();
  c.Door.Prepare(Db);
  Db.Exec(u"INSERT INTO clients (id, full_name, address) VALUES (2, 'Марко Илиевски', 'Битола')");
  Db.Exec(c.Door.ListedRow);
  String typedShown, shown;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton2);
  TypeInto(c.Door.TextEdit(), c.Door.Texts.Added);
  Script().Then([&] { Click(c.Picker()->Button()); });
  Script().Then([&] {
    ASSERT_TRUE(c.Picker()->DroppedDown());
    Type(u"мар");
  });
  Script().Then([&] {
    typedShown = c.Picker()->Text();
    Key(VK_ESCAPE);
  });
  Script().Then([&] { shown = c.Picker()->Text(); });
  Press(c.Door.Editor()->AdvGlowButton1);
  // A box the confirm raises is read and answered, and a form it leaves open is cancelled.
  AnswerBoxesAndCancel(*this, c.Door.Editor);
  CloseProgram();
  Application->Run();

  EXPECT_EQ(UTF8Encode(typedShown), "Марко Илиевски") << "the typed name was found";
  EXPECT_EQ(UTF8Encode(shown), "Лице");
  for (const auto& box : Dialogs) ADD_FAILURE() << "a box says " << UTF8Encode(box.Message);
  EXPECT_EQ(Db.One(String(u"SELECT CONCAT_WS('/', COUNT(*), MAX(client_id), MAX(") +
                   c.Door.TextField + u")) FROM " + c.Door.Table),
            String(u"1/1/") + c.Changed)
      << "one row, with its person and what was typed";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Pickers,
    ::testing::Values(
        TPickerCase{PaymentsList(1), [] { return frmAddEditPayment->AdvDBLookupComboBox1; }, u"734"},
        TPickerCase{PaymentsList(2), [] { return frmAddEditPaymentOUT->AdvDBLookupComboBox1; },
                    u"734"},
        TPickerCase{CostsList(), [] { return frmAddEditCost->AdvDBLookupComboBox1; },
                    u"Постои (изменет)"}),
    [](const ::testing::TestParamInfo<TPickerCase>& info) {
      return std::string(info.param.Door.Name);
    });

}  // namespace
