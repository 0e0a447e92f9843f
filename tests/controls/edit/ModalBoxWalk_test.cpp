// Boxes that timers raise over whatever a person has open, walked by seed: a form holds every
// kind of drop-down (the library's, the lookup combo's list, the platform's combo and calendar,
// the data-aware date picker's calendar) and an edit whose selection can be dragged.
// Each round the person opens one of them (or starts a drag, or opens nothing), does something
// in it without confirming it, and a timer raises a box. Under the box nothing of the form's is
// open and the box is the form's; once it is answered every window is enabled again, nothing
// holds the mouse, and every value is the one the walk's model keeps: the person confirmed
// nothing, so nothing was chosen, dropped or stored.
//
// MODAL_BOX_WALK_SEEDS=first-last walks that range (1-10 by default) and prints what it opened.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/AdvDetailDropDown.h"
#include "controls/dropdown/AdvImagePickerDropDown.h"
#include "controls/dropdown/AdvMemoDropDown.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/dropdown/AdvTrackBarDropDown.h"
#include "controls/edit/DBAdvDateTimePicker.h"
#include "platform/db/Fields.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Timer.h"
#include "platform/win/WindowStyles.h"
#include "tests/controls/edit/LookupTestSupport.h"

namespace {

using namespace lookup_test;

// What a round opens before the box comes.
enum class TOpened { Nothing, LibraryDropDown, Lookup, Combo, Calendar, BoundCalendar, Drag };
const char* const kOpenedNames[] = {"nothing", "a library drop-down", "the lookup list",
                                    "the combo's list", "the calendar",
                                    "the bound picker's calendar", "a drag"};

class ModalBoxWalk : public TLookupTest {
 public:
  ModalBoxWalk() {
    Form->SetBounds(40, 40, 760, 520);
    // The fixture's two edits are not this form's.
    Edit->SetVisible(false);
    Other->SetVisible(false);
    UseStore(Dates, {{u"id", dtInteger}, {u"paid_on", dtDateTime}},
             {{Variant(int32_t{1}), Variant::FromDate(EncodeDate(2024, 3, 5))}});
    DateSource.SetDataSet(&Dates);
    Dates.Open();
  }
  ~ModalBoxWalk() override {
    delete Bound;  // left by a seed that stopped half way
    Dates.Close();
  }

  // A fresh form's worth of controls for a seed, each with its first value.
  void Build() {
    MakeCombo();
    Combo->DropWidth = 250;
    // Two columns of five under the lookup combo.
    auto place = [&](TAdvCustomDropDown* dropDown) {
      const int i = static_cast<int>(DropDowns.size());
      dropDown->SetParent(Form);
      dropDown->SetBounds(20 + (i / 5) * 250, 110 + (i % 5) * 40, 200, 21);
      DropDowns.push_back(dropDown);
      return dropDown;
    };
    auto* calc = new TAdvCalculatorDropdown(Form);
    place(calc)->SetText(u"5");
    auto* clock = new TAdvTimePickerDropDown(Form);
    place(clock);
    clock->SetTime(EncodeTime(9, 30, 0, 0));
    place(new AdvColorPickerDropDown::TAdvColorPickerDropDown(Form));
    auto* images = new AdvImagePickerDropDown::TAdvImagePickerDropDown(Form);
    place(images);
    for (const char16_t* caption : {u"Цијан", u"Црвена", u"Розова"})
      images->Items()->Add()->SetCaption(caption);
    images->SetItemIndex(1);
    auto* multi = new AdvMultiColumnDropDown::TAdvMultiColumnDropDown(Form);
    place(multi);
    multi->Columns()->Add()->Header = u"Име";
    for (const char16_t* name : {u"Андреа", u"Ангел", u"Бојан"}) multi->Items()->Add()->Text()->Add(name);
    multi->RefreshLookup();
    auto* detail = new AdvDetailDropDown::TAdvDetailDropDown(Form);
    place(detail);
    for (const char16_t* caption : {u"Членарина", u"Донација"}) detail->Items()->Add()->SetCaption(caption);
    place(new TAdvMemoDropDown(Form))->SetText(u"белешка");
    place(new TAdvTrackBarDropDown(Form));

    ListCombo = new TComboBox(Form);
    ListCombo->SetParent(Form);
    ListCombo->SetStyle(csDropDownList);
    ListCombo->SetBounds(520, 100, 200, 24);
    for (const char16_t* item : {u"Active", u"Finished", u"Cancelled"}) ListCombo->Items()->Add(item);
    ListCombo->SetItemIndex(0);
    Calendar = new TDateTimePicker(Form);
    Calendar->SetParent(Form);
    Calendar->SetBounds(520, 140, 200, 24);
    Calendar->SetDateTime(EncodeDate(2024, 1, 31));
    Bound = new ZAraDEZiraVeraZozodi(Form);
    Bound->SetParent(Form);
    Bound->SetBounds(520, 180, 200, 24);
    Bound->SetDataSource(&DateSource);
    Bound->SetDataField(u"paid_on");
    Dragged = Add(u"Dragged", Bounds(520, 240, 200, 24));
    Dragged->SetOleDropSource(true);
    Target = Add(u"Target", Bounds(520, 280, 200, 24));
    Target->SetOleDropTarget(true);
    Dragged->SetText(u"abcdef");
    Target->SetText(u"xyz");
    Form->Show();
    RunScript();
    Values = Snapshot();
  }

  // Every value the person could change, as text.
  std::map<std::string, String> Snapshot() {
    std::map<std::string, String> values;
    for (size_t i = 0; i < DropDowns.size(); ++i) values["drop-down " + std::to_string(i)] = DropDowns[i]->Text();
    values["lookup text"] = Combo->Text();
    values["client_id"] = ClientId();
    values["combo"] = ListCombo->Text();
    values["calendar"] = DateTimeToStr(Calendar->DateTime());
    values["bound picker"] = Bound->Text();
    values["paid_on"] = Dates.FieldByName(u"paid_on")->AsString();
    values["dragged"] = Dragged->Text();
    values["target"] = Target->Text();
    return values;
  }

  // A problem the seed found, with what it did so far.
  void Fail(const std::string& what) {
    if (Failed) return;
    Failed = true;
    ADD_FAILURE() << "seed " << Seed << ", round " << Round << " (" << kOpenedNames[int(Opened)]
                  << " " << Detail << "): " << what;
  }

  // Under the box: the box is active and the form's, and nothing of the form's is open.
  void CheckUnderTheBox() {
    TCustomForm* box = Screen->ActiveCustomForm();
    if (!dynamic_cast<TMessageForm*>(box)) return Fail("no box is active");
    if (GetWindow(box->Handle(), GW_OWNER) != Form->Handle()) Fail("the box is not the form's");
    for (TAdvCustomDropDown* dropDown : DropDowns)
      if (dropDown->DroppedDown()) Fail("a drop-down stayed open under the box");
    if (Combo->DroppedDown()) Fail("the lookup list stayed open under the box");
    if (ListCombo->DroppedDown()) Fail("the combo's list stayed open under the box");
    if (Calendar->DroppedDown()) Fail("the calendar stayed open under the box");
    if (Bound->DroppedDown()) Fail("the bound picker's calendar stayed open under the box");
    EnumWindows([&](HWND window) {
      TWinControl* control = TWinControl::FindControl(window);
      const bool popup = IsPopupStyle(static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)),
                                      static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE)));
      if (popup && IsWindowVisible(window) && !dynamic_cast<THintWindow*>(control))
        Fail("a popup window shows under the box");
      return true;
    });
  }

  // After the box: every window enabled, no capture, no modal loop, the model's values.
  void CheckAfterTheBox() {
    EnumWindows([&](HWND window) {
      if (IsWindowVisible(window) && !IsWindowEnabled(window)) Fail("a window stayed disabled");
      return true;
    });
    if (GetCapture()) Fail("a window holds the mouse");
    if (Application->ModalLevel() != 0) Fail("a modal loop is still running");
    if (Events != std::vector<std::string>{"box", "answered"}) Fail("the box did not return once");
    const std::map<std::string, String> now = Snapshot();
    for (const auto& [name, value] : Values)
      if (now.at(name) != value)
        Fail(name + " is " + UTF8Encode(now.at(name)) + ", not " + UTF8Encode(value));
  }

  // Opens what the round opens and does something unconfirmed in it.
  void OpenSomething(std::mt19937& random) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const uint16_t touches[] = {0, VK_DOWN, VK_UP, VK_RIGHT, 'A'};
    const uint16_t touch = touches[pick(0, 4)];
    Opened = static_cast<TOpened>(pick(0, 6));
    Detail = touch ? "key " + std::to_string(touch) : "";
    switch (Opened) {
      case TOpened::Nothing: {
        // Only the focus moves: a key typed into an edit would be the person's own change.
        TWinControl* focus = DropDowns[pick(0, int(DropDowns.size()) - 1)];
        Script().Then([focus] { Click(focus); });
        Detail.clear();
        return;
      }
      case TOpened::LibraryDropDown: {
        const int which = pick(0, int(DropDowns.size()) - 1);
        Detail += " drop-down " + std::to_string(which);
        TAdvCustomDropDown* dropDown = DropDowns[which];
        Script().Then([dropDown] { Click(dropDown->DropDownButton()); });
        break;
      }
      case TOpened::Lookup: Script().Then([this] { Click(Combo->Button()); }); break;
      case TOpened::Combo: Script().Then([this] { Click(ListCombo); }); break;
      case TOpened::Calendar:
        Script().Then([this] { ClickAt(Calendar->ClientToScreen(CenterOf(Calendar->ButtonRect()))); });
        break;
      case TOpened::BoundCalendar:
        Script().Then([this] { ClickAt(Bound->ClientToScreen(CenterOf(Bound->ButtonRect()))); });
        break;
      case TOpened::Drag: {
        Script().Then([this] {
          Dragged->SetFocus();
          Dragged->SetSelStart(1);
          Dragged->SetSelLength(3);
          const TPoint from = Dragged->ClientToScreen({Dragged->PosFromChar(2).X + 1, 12});
          InjectMouseMove(from);
          InjectMouseButton(TMouseButtonId::Left, true, from);
          InjectMouseMove({from.X + 6, from.Y});
        });
        Script().Then([this] { InjectMouseMove(CenterOf(Target)); });
        return;
      }
    }
    if (touch) Script().Then([touch] { Key(touch); });
  }

  // The person goes on after the box: a dragging hand lets go over the target.
  void GoOn() {
    if (Opened != TOpened::Drag) return;
    const TPoint over = CenterOf(Target);
    Script().Then([over] {
      InjectMouseMove({over.X + 2, over.Y});
      InjectMouseMove(over);
      InjectMouseButton(TMouseButtonId::Left, false, over);
    });
  }

  bool Walk(unsigned seed, std::map<std::string, int>& table) {
    Seed = seed;
    Failed = false;
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Build();
    for (Round = 1; Round <= 6 && !Failed; ++Round) {
      Events.clear();
      // The person pauses between rounds: a click on an arrow right after its popup closed
      // would only count as the closing click.
      Script().AdvanceBy(300);
      RunScript();
      auto* timer = new TTimer(Form);
      const uint32_t interval = static_cast<uint32_t>(pick(10, 90000));
      timer->SetInterval(interval);
      const bool question = pick(0, 1) == 1;
      timer->SetOnTimer([this, timer, question](TObject*) {
        timer->SetEnabled(false);
        Note("box");
        if (question)
          MessageDlg(u"Да се зачува записот?", mtConfirmation, {mbYes, mbNo});
        else
          MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
        Note("answered");
      });
      OpenSomething(random);
      ++table[kOpenedNames[int(Opened)]];
      Script().AdvanceBy(interval);
      Script().Then([this] { CheckUnderTheBox(); });
      AnswerDialog(question ? mrNo : mrOk);
      GoOn();
      RunScript();
      CheckAfterTheBox();
      delete timer;
    }
    Tear();
    return !Failed;
  }

  // The seed's controls go; the datasets stay.
  void Tear() {
    for (TAdvCustomDropDown* dropDown : DropDowns) delete dropDown;
    DropDowns.clear();
    delete Combo;
    Combo = nullptr;
    delete ListCombo;
    delete Calendar;
    delete Bound;
    Bound = nullptr;
    delete Dragged;
    delete Target;
    Form->Hide();
    RunScript();
    if (Payments.State() != dsBrowse) Payments.Cancel();
  }

  TMemDataSet Dates{nullptr};
  TDataSource DateSource{nullptr};
  std::vector<TAdvCustomDropDown*> DropDowns;
  TComboBox* ListCombo = nullptr;
  TDateTimePicker* Calendar = nullptr;
  ZAraDEZiraVeraZozodi* Bound = nullptr;
  TAdvEdit* Dragged = nullptr;
  TAdvEdit* Target = nullptr;
  std::map<std::string, String> Values;
  unsigned Seed = 0;
  int Round = 0;
  TOpened Opened = TOpened::Nothing;
  std::string Detail;
  bool Failed = false;
};

TEST_F(ModalBoxWalk, NothingStaysOpenDisabledOrChangedUnderBoxesFromTimers) {
  unsigned first = 1, last = 10;
  bool wide = false;
  if (const char* seeds = std::getenv("MODAL_BOX_WALK_SEEDS")) {
    unsigned from = 0, to = 0;
    if (std::sscanf(seeds, "%u-%u", &from, &to) == 2) first = from, last = to, wide = true;
  }
  std::map<std::string, int> table;
  unsigned failed = 0;
  for (unsigned seed = first; seed <= last; ++seed)
    if (!Walk(seed, table)) ++failed;
  if (wide) {
    std::printf("seeds %u-%u, %u failing\n", first, last, failed);
    for (const auto& [opened, rounds] : table) std::printf("  %-28s %d rounds\n", opened.c_str(), rounds);
  }
}

}  // namespace
