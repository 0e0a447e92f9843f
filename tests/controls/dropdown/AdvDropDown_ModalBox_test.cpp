// A message box that a timer raises while a drop-down of the library is open: the popup closes
// under the box, cancelled, with its OnDropUp; the box is the form's and returns when answered;
// every window is enabled after it and the edit shows what it showed before the popup opened.
#include <functional>

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/AdvDetailDropDown.h"
#include "controls/dropdown/AdvImagePickerDropDown.h"
#include "controls/dropdown/AdvMemoDropDown.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/dropdown/AdvTrackBarDropDown.h"
#include "platform/ui/Timer.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// One row for each kind of drop-down, so that a single test can run them all through the same
// script. Make builds the control on the form it is given, and the test deletes it.
struct TKindUnderABox {
  const char* Name;
  std::function<TAdvCustomDropDown*(TForm*)> Make;
  // Something the person does in the open popup without confirming it.
  std::function<void(TAdvCustomDropDown*)> Touch;
};

// Hands back the pointer it was given, as the base type, so that a row can create, place and
// return its drop-down in one expression.
TAdvCustomDropDown* PlaceForBox(TAdvCustomDropDown* dropDown, TForm* form) {
  dropDown->SetParent(form);
  dropDown->SetBounds(40, 60, 200, 21);
  return dropDown;
}

// Finds the key by its caption and clicks the middle of it in screen coordinates. The cast is
// unchecked, so the drop-down must be a calculator, and its popup must be open for the click to
// land on the keypad.
void ClickCalculatorKeyUnderABox(TAdvCustomDropDown* dropDown, const char16_t* caption) {
  TCustomButtonPanel* keypad = static_cast<TAdvCalculatorDropdown*>(dropDown)->Keypad();
  for (int i = 0; i < keypad->ButtonItems()->Count(); ++i) {
    if (keypad->ButtonItems()->Items(i)->Caption != caption) continue;
    TRect r = keypad->GetButtonRect(i);
    uitest::TUiTest::ClickAt(keypad->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    return;
  }
  // Without this failure a caption that is not on the keypad would leave the popup untouched, and
  // the test would go on as if something had been entered.
  ADD_FAILURE() << "no key " << UTF8Encode(caption);
}

const TKindUnderABox kKindsUnderABox[] = {
    {"list", [](TForm* f) { return PlaceForBox(new TListDropDown(f), f); },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Key(VK_DOWN); }},
    {"calculator",
     [](TForm* f) {
       auto* calc = new TAdvCalculatorDropdown(f);
       PlaceForBox(calc, f);
       // Gives the operator a number to work on, so that the + leaves a sum pending when the box
       // comes.
       calc->SetText(u"5");
       return calc;
     },
     // A digit clicked on the keypad writes the edit at once (Esc keeps it too); an operator
     // waits for the next number.
     [](TAdvCustomDropDown* d) { ClickCalculatorKeyUnderABox(d, u"+"); }},
    {"clock",
     [](TForm* f) {
       auto* clock = new TAdvTimePickerDropDown(f);
       PlaceForBox(clock, f);
       clock->SetTime(At(9, 30));
       return clock;
     },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Key(VK_UP); }},
    {"colour", [](TForm* f) { return PlaceForBox(new AdvColorPickerDropDown::TAdvColorPickerDropDown(f), f); },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Key(VK_RIGHT); }},
    {"image",
     [](TForm* f) {
       auto* picker = new AdvImagePickerDropDown::TAdvImagePickerDropDown(f);
       PlaceForBox(picker, f);
       for (const char16_t* caption : {u"Цијан", u"Црвена", u"Розова"})
         picker->Items()->Add()->SetCaption(caption);
       // Starts on the first picture, so the Down key has a next one to move to.
       picker->SetItemIndex(0);
       return picker;
     },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Key(VK_DOWN); }},
    {"multi-column",
     [](TForm* f) {
       auto* multi = new AdvMultiColumnDropDown::TAdvMultiColumnDropDown(f);
       PlaceForBox(multi, f);
       for (const char16_t* header : {u"Име", u"Град"}) multi->Columns()->Add()->Header = header;
       for (auto [name, town] : {std::pair{u"Андреа", u"Скопје"}, {u"Ангел", u"Битола"}}) {
         AdvMultiColumnDropDown::TDropDownItem* item = multi->Items()->Add();
         item->Text()->Add(name);
         item->Text()->Add(town);
       }
       // Called once the columns and rows are all in, so that the lookup takes in the rows just
       // added.
       multi->RefreshLookup();
       return multi;
     },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Key(VK_DOWN); }},
    {"detail",
     [](TForm* f) {
       auto* detail = new AdvDetailDropDown::TAdvDetailDropDown(f);
       PlaceForBox(detail, f);
       for (const char16_t* caption : {u"Членарина", u"Донација"})
         detail->Items()->Add()->SetCaption(caption);
       return detail;
     },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Key(VK_DOWN); }},
    {"memo", [](TForm* f) { return PlaceForBox(new TAdvMemoDropDown(f), f); },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Type(u"abc"); }},
    {"track bar", [](TForm* f) { return PlaceForBox(new TAdvTrackBarDropDown(f), f); },
     [](TAdvCustomDropDown*) { uitest::TUiTest::Key(VK_RIGHT); }},
};

class DropDownUnderABox : public TDropDownTest {};

// For each kind the script opens the popup, touches it, lets the timer's minute pass, looks at the
// state under the box and answers it. The checks after RunScript cover what is left once the box
// has returned.
TEST_F(DropDownUnderABox, EveryKindClosesCancelledAndTheBoxReturns) {
  for (const TKindUnderABox& kind : kKindsUnderABox) {
    SCOPED_TRACE(kind.Name);
    // All kinds share one fixture, so the events of the kind before must go or the exact list
    // below would not match.
    Events.clear();
    TAdvCustomDropDown* dropDown = kind.Make(Form);
    Log(dropDown);
    Focus(dropDown);
    const String before = dropDown->Text();
    HWND boxOwner = nullptr;
    auto* timer = new TTimer(Form);
    timer->SetInterval(60000);
    timer->SetOnTimer([&](TObject*) {
      // The box runs its own message loop, in which a timer still running could fire again and
      // raise a second box over the first.
      timer->SetEnabled(false);
      Note("box");
      MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
      Note("answered");
    });
    Script().Then([&] { Click(dropDown->DropDownButton()); });
    Script().Then([&] {
      // A failed ASSERT inside a step leaves that step alone, not the whole test, so the rest of
      // the script still runs and the box still gets its answer.
      ASSERT_TRUE(dropDown->DroppedDown());
      kind.Touch(dropDown);
    });
    Script().AdvanceBy(60000);
    Script().Then([&] {
      EXPECT_FALSE(dropDown->DroppedDown()) << "under the box";
      EXPECT_FALSE(dropDown->DropDownForm()->Visible());
      ASSERT_NE(Screen->ActiveCustomForm(), nullptr);
      // The owner is read while the box is up, as its window is gone once it has been answered. It
      // is compared after the script.
      boxOwner = GetWindow(Screen->ActiveCustomForm()->Handle(), GW_OWNER);
    });
    AnswerDialog(mrOk);
    RunScript();
    // The order is the point: dropup stands between box and answered, so the popup closes while
    // MessageDlg is still waiting, not after it returns.
    EXPECT_EQ(Events, (std::vector<std::string>{"before", "dropdown", "box", "dropup(1)",
                                                "answered"}));
    EXPECT_EQ(boxOwner, Form->Handle());
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    EXPECT_TRUE(IsWindowEnabled(dropDown->DropDownForm()->Handle()));
    EXPECT_EQ(Application->ModalLevel(), 0);
    EXPECT_EQ(dropDown->Text(), before) << "nothing the person confirmed";
    // The timer's handler holds references to this round's locals, so the timer must not outlive
    // the round. The drop-down goes too, since the next kind is placed at the same spot on the
    // form.
    delete timer;
    delete dropDown;
  }
}

}  // namespace
