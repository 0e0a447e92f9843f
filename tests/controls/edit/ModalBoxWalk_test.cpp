// Boxes that timers raise over whatever a person has open, walked by seed: a form holds every
// kind of drop-down (the library's, the lookup combo's list, the platform's combo and calendar,
// the data-aware date picker's calendar), a string grid whose columns edit in every editor with a
// popup, and an edit whose selection can be dragged.
// Each round the person opens one of them (or starts a drag of the text, of a grid header or of
// the thumb of an open list, or opens nothing), does something in it without confirming it, and
// a timer raises a box. Under the box nothing of the form's is
// open and the box is the form's; once it is answered every window is enabled again, nothing
// holds the mouse, and every value is the one the walk's model keeps: the person confirmed
// nothing, so nothing was chosen, dropped or stored.
//
// MODAL_BOX_WALK_SEEDS=first-last walks that range (1-10 by default) and prints what it opened.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <random>

// The grid's editors first: they take the calculator's header under a name of their own, as the
// grid has a click event of the same name.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/dropdown/DropDownEditor.h"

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
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Timer.h"
#include "platform/win/WindowStyles.h"
#include "tests/controls/edit/LookupTestSupport.h"

namespace {

using namespace lookup_test;

// What a round opens before the box comes.
enum class TOpened {
  Nothing,
  LibraryDropDown,
  Lookup,
  Combo,
  Calendar,
  BoundCalendar,
  Drag,
  GridEditor,
  HeaderMove,
  ThumbDrag
};
const char* const kOpenedNames[] = {"nothing", "a library drop-down", "the lookup list",
                                    "the combo's list", "the calendar",
                                    "the bound picker's calendar", "a drag",
                                    "a grid cell's editor", "a grid header move",
                                    "a thumb drag in a list"};
constexpr int kLastOpened = int(TOpened::ThumbDrag);

// The grid's editors with a popup, one a column from column 1 on, with the cell's first text.
// A list's arrow keys move only inside its popup; in the others an arrow may go back to the
// grid, which stores the cell and moves on, as the person asked.
struct TGridKind {
  const char* Name;
  TEditorType Type;
  const char16_t* Text;
  bool List;
};
const TGridKind kGridKinds[] = {
    {"list combo", TEditorType::edComboList, u"Active", true},
    {"date", TEditorType::edDateEdit, u"05.03.2024", true},
    {"calculator", TEditorType::edCalculatorDropDown, u"5", false},
    {"clock", TEditorType::edTimePickerDropDown, u"09:30:00", false},
    {"colour", TEditorType::edColorPickerDropDown, u"", true},
    {"image", TEditorType::edImagePickerDropDown, u"", true},
    {"detail", TEditorType::edDetailDropDown, u"", true},
    {"memo", TEditorType::edMemoDropDown, u"белешка", false},
    {"track bar", TEditorType::edTrackbarDropDown, u"4", false},
    {"grid list", TEditorType::edAdvGridDropDown, u"Ана", true},
};
constexpr int kGridKindCount = int(std::size(kGridKinds));

// Whether a drop-down, menu or list of the program shows (hints aside).
bool PopupShows() {
  bool shows = false;
  EnumWindows([&](HWND window) {
    const bool popup = IsPopupStyle(static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)),
                                    static_cast<DWORD>(GetWindowLongPtr(window, GWL_EXSTYLE)));
    if (popup && IsWindowVisible(window) &&
        !dynamic_cast<THintWindow*>(TWinControl::FindControl(window)))
      shows = true;
    return !shows;
  });
  return shows;
}

class ModalBoxWalk : public TLookupTest {
 public:
  ModalBoxWalk() {
    Form->SetBounds(40, 40, 760, 560);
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
    // More names than the list shows: its thumb can be dragged.
    for (const char16_t* name : {u"Андреа", u"Ангел", u"Бојан", u"Весна", u"Горан", u"Даниела",
                                 u"Ѓорѓи", u"Елена", u"Жаклина", u"Зоран", u"Ивана", u"Јован"})
      multi->Items()->Add()->Text()->Add(name);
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
    MakeGrid();
    Form->Show();
    RunScript();
    Values = Snapshot();
    GridValues = GridSnapshot();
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

  // The grid's cells. An open memo cell follows the memo's lines as they change (each line
  // ending in a line break), so the cells are compared once the round's edit is left: Escape
  // puts back the text the edit began with, and only what was stored stays.
  std::map<std::string, String> GridSnapshot() {
    std::map<std::string, String> values;
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r)
        values["grid " + std::to_string(c) + "," + std::to_string(r)] = Grid->Cells(c, r);
    return values;
  }

  // The string grid: a column for each editor with a popup, its headers movable.
  void MakeGrid() {
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(20, 320, 720, 200);
    Grid->SetDefaultColWidth(64);
    Grid->SetColCount(1 + kGridKindCount);
    Grid->SetRowCount(4);
    Grid->SetOptions(Grid->Options() << goEditing << goColMoving);
    Grid->DragDropSettings()->SetShowCells(false);
    for (int k = 0; k < kGridKindCount; ++k) {
      Grid->SetCells(1 + k, 0, UTF8ToString(kGridKinds[k].Name));
      for (int r = 1; r < 4; ++r) Grid->SetCells(1 + k, r, kGridKinds[k].Text);
    }
    // The kind goes with the column's header, so a moved column keeps its editor.
    Grid->OnGetEditorType = [this](TObject*, int col, int, TEditorType& type) {
      for (const TGridKind& kind : kGridKinds)
        if (Grid->Cells(col, 0) == UTF8ToString(kind.Name)) type = kind.Type;
    };
    Grid->OnGetEditorProp = [this](TObject*, int col, int, TEditLink*) {
      if (Grid->Cells(col, 0) == u"list combo") {
        Grid->GridCombo()->Items()->Clear();
        for (const char16_t* item : {u"Active", u"Finished", u"Cancelled"}) Grid->GridCombo()->Items()->Add(item);
      }
      TGridAdvGridDropDown* list = Grid->GetAdvGridDropDownEditor();
      if (Grid->Cells(col, 0) == u"grid list" && list->Items()->Count() == 0) {
        list->Columns()->Add()->Header = u"Име";
        for (const char16_t* name : {u"Ана", u"Бојана", u"Гордана"}) list->Items()->Add()->Text()->Add(name);
      }
      if (Grid->Cells(col, 0) == u"detail" && Grid->GetDetailPickerEditor()->Items()->Count() == 0)
        for (const char16_t* caption : {u"Членарина", u"Донација"})
          Grid->GetDetailPickerEditor()->Items()->Add()->SetCaption(caption);
      if (Grid->Cells(col, 0) == u"image" && Grid->GetImagePickerEditor()->Items()->Count() == 0)
        for (const char16_t* caption : {u"Цијан", u"Црвена"})
          Grid->GetImagePickerEditor()->Items()->Add()->SetCaption(caption);
    };
  }

  TPoint HeaderPoint(int col) { return Grid->ClientToScreen(CenterOf(Grid->CellRect(col, 0))); }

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
    if (Grid->GridState() != gsNormal) Fail("the grid's header move goes on under the box");
    if (PopupShows()) Fail("a popup window shows under the box");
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
    Opened = static_cast<TOpened>(pick(0, kLastOpened));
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
      case TOpened::GridEditor: {
        const int col = pick(1, kGridKindCount);
        const int row = pick(1, 3);
        const TGridKind* kind = nullptr;
        for (const TGridKind& k : kGridKinds)
          if (Grid->Cells(col, 0) == UTF8ToString(k.Name)) kind = &k;
        const uint16_t key = kind && kind->List && touch != 'A' ? touch : 0;
        Detail = (key ? "key " + std::to_string(key) + " " : std::string()) +
                 UTF8Encode(Grid->Cells(col, 0)) + " cell";
        Script().Then([this, col, row] {
          Grid->FocusCell(col, row);
          Grid->SetFocus();
          Key(VK_F2);
        });
        // The editor's own key opens its popup.
        Script().Then([] { Key(VK_F4); });
        Script().Then([this] { ++PopupsOpened[PopupShows()]; });
        // A key for the popup only: with none open it would be the person's own typing.
        if (key) Script().Then([key] { if (PopupShows()) Key(key); });
        return;
      }
      case TOpened::HeaderMove: {
        const int from = pick(1, kGridKindCount), to = pick(1, kGridKindCount);
        Detail = "from column " + std::to_string(from) + " to " + std::to_string(to);
        Script().Then([this, from, to] {
          const TPoint a = HeaderPoint(from), b = HeaderPoint(to);
          InjectMouseMove(a);
          InjectMouseButton(TMouseButtonId::Left, true, a);
          for (int step = 1; step <= 4; ++step)
            InjectMouseMove({a.X + (b.X + 12 - a.X) * step / 4, a.Y + 3});
        });
        return;
      }
      case TOpened::ThumbDrag: {
        // The multi-column list's popup grid: the platform's list boxes draw no scroll bar.
        Detail.clear();
        auto* multi = static_cast<AdvMultiColumnDropDown::TAdvMultiColumnDropDown*>(DropDowns[4]);
        Script().Then([multi] { Click(multi->DropDownButton()); });
        Script().Then([multi] {
          TWinControl* list = multi->Grid();
          const TPoint corner = list->ClientToScreen({list->ClientWidth(), 0});
          const TPoint thumb{corner.X + GetSystemMetrics(SM_CXVSCROLL) / 2,
                             corner.Y + GetSystemMetrics(SM_CYVSCROLL) + 3};
          InjectMouseMove(thumb);
          InjectMouseButton(TMouseButtonId::Left, true, thumb);
          InjectMouseMove({thumb.X, thumb.Y + 25});
        });
        return;
      }
    }
    if (touch) Script().Then([touch] { Key(touch); });
  }

  // The person goes on after the box: a dragging hand lets go over the target.
  // A dragging hand lets go over the target, a header's or a thumb's where it went; an open
  // grid editor is left with Escape, which puts back only what the person typed in it.
  void GoOn() {
    auto letGo = [this](TPoint over) {
      Script().Then([over] {
        InjectMouseMove({over.X + 2, over.Y});
        InjectMouseMove(over);
        InjectMouseButton(TMouseButtonId::Left, false, over);
      });
    };
    switch (Opened) {
      case TOpened::Drag: letGo(CenterOf(Target)); break;
      case TOpened::HeaderMove:
      case TOpened::ThumbDrag:
        Script().Then([] {
          TPoint at;
          GetCursorPos(&at);
          InjectMouseMove({at.X + 2, at.Y});
          InjectMouseButton(TMouseButtonId::Left, false, {at.X + 2, at.Y});
        });
        break;
      default: break;
    }
  }

  // Leaves what the round left open, once the checks are done.
  void EndRound() {
    if (Opened == TOpened::GridEditor && Grid->EditState().EditActive()) {
      Script().Then([] { Key(VK_ESCAPE); });
      RunScript();
      if (Grid->EditState().EditActive()) Grid->HideInplaceEdit();
      RunScript();
    }
    if (Failed) return;
    const std::map<std::string, String> now = GridSnapshot();
    for (const auto& [name, value] : GridValues)
      if (now.at(name) != value)
        Fail(name + " is " + UTF8Encode(now.at(name)) + ", not " + UTF8Encode(value));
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
        HeldAtBox = GetCapture() != nullptr;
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
      if (Opened == TOpened::Drag || Opened == TOpened::HeaderMove || Opened == TOpened::ThumbDrag)
        ++table[std::string(kOpenedNames[int(Opened)]) + (HeldAtBox ? ", held" : ", not held")];
      EndRound();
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
    delete Grid;
    Grid = nullptr;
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
  TZozIvozedOrer* Grid = nullptr;
  std::map<std::string, String> Values;
  std::map<std::string, String> GridValues;
  // Rounds on a grid editor by whether its popup opened.
  std::map<bool, int> PopupsOpened;
  // Whether a window held the pointer (a drag was under way) as the box came.
  bool HeldAtBox = false;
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
    std::printf("  grid editors: popup opened %d, not %d\n", PopupsOpened[true], PopupsOpened[false]);
  }
}

}  // namespace
