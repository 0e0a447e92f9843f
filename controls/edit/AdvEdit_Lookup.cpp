// TAdvEdit: the lookup list offered while typing, the history of values left in the edit, and
// the text and history kept in an INI file or the registry between runs.
#include "controls/edit/AdvEdit_Lookup.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/rtl/NumberText.h"
#include "platform/rtl/ProgramPaths.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/config/IniFiles.h"
#include "platform/config/Registry.h"
#include "platform/ui/PopupPlacement.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinDefs.h"
#include "platform/win/WindowStyles.h"

using namespace AdvEdit;

namespace {

// Entries read back at most: a damaged count cannot make the edit read for ever.
constexpr int kMaxLookupEntries = 100000;

// Fills in the pair that UpdateLookup puts around an entry's value: with vsBracket, entry "Paris"
// and value "FR" are listed as "Paris (FR)". vsNone leaves both strings as the caller passed them,
// so the value then follows after a bare space.
void Brackets(TValueSeparator separator, String& open, String& close) {
  switch (separator) {
    case TValueSeparator::vsBracket: open = u"("; close = u")"; break;
    case TValueSeparator::vsSquareBracket: open = u"["; close = u"]"; break;
    case TValueSeparator::vsLargerSmaller: open = u"<"; close = u">"; break;
    case TValueSeparator::vsNone: break;
  }
}

// What persistence needs of an INI file and of the registry alike.
class TPersistStore {
 public:
  // OpenStore hands out stores through a pointer to this base, so the destructor has to be virtual
  // for the INI or registry object inside to be closed properly.
  virtual ~TPersistStore() = default;
  virtual String ReadString(const String& section, const String& ident, const String& def) = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  virtual bool ValueExists(const String& section, const String& ident) = 0;
  virtual int32_t ReadInteger(const String& section, const String& ident, int32_t def) = 0;
  virtual void WriteInteger(const String& section, const String& ident, int32_t value) = 0;
};

class TIniStore : public TPersistStore {
 public:
  explicit TIniStore(const String& file) : FIni(file) {}
  String ReadString(const String& s, const String& i, const String& d) override {
    return FIni.ReadString(s, i, d);
  }
  void WriteString(const String& s, const String& i, const String& v) override {
    FIni.WriteString(s, i, v);
  }
  bool ValueExists(const String& s, const String& i) override { return FIni.ValueExists(s, i); }
  int32_t ReadInteger(const String& s, const String& i, int32_t d) override {
    return FIni.ReadInteger(s, i, d);
  }
  void WriteInteger(const String& s, const String& i, int32_t v) override {
    FIni.WriteInteger(s, i, v);
  }

 private:
  TIniFile FIni;
};

class TRegStore : public TPersistStore {
 public:
  explicit TRegStore(const String& key) : FReg(key) {}
  String ReadString(const String& s, const String& i, const String& d) override {
    return FReg.ReadString(s, i, d);
  }
  void WriteString(const String& s, const String& i, const String& v) override {
    FReg.WriteString(s, i, v);
  }
  bool ValueExists(const String& s, const String& i) override {
    // The registry class is not asked directly whether a value exists. The read passes a default
    // that is not expected as stored text, and getting that default back means the value is
    // missing.
    return FReg.ReadString(s, i, u"\x1") != u"\x1";
  }
  int32_t ReadInteger(const String& s, const String& i, int32_t d) override {
    return FReg.ReadInteger(s, i, d);
  }
  void WriteInteger(const String& s, const String& i, int32_t v) override {
    FReg.WriteInteger(s, i, v);
  }

 private:
  TRegIniFile FReg;
};

}  // namespace

// --- The popup -----------------------------------------------------------------------------------

TListBoxTab::TListBoxTab(TComponent* owner, TAdvEdit* edit) : TListBox(owner), FEdit(edit) {
  // Owner drawing with a fixed row height routes painting through DrawItem. The height set here is
  // a starting value; UpdateLookup replaces it with one measured from the lookup font.
  SetStyle(lbOwnerDrawFixed);
  SetItemHeight(12);
  SetTabStop(true);
}

void TListBoxTab::Dispatch(TMessage& message) {
  // The popup's sizing grip lies over the list: the list lets the popup answer there.
  if (message.Msg == WM_NCHITTEST) {
    auto* popup = dynamic_cast<TListHintWindow*>(Parent());
    if (popup && popup->InGrip(LParamToPoint(message.LParam))) {
      // Windows repeats the hit test on the window underneath in the same thread, which is the
      // popup, and its Dispatch then answers with the sizing corner. The return keeps the
      // inherited handler from overwriting this result.
      message.Result = HTTRANSPARENT;
      return;
    }
  }
  TListBox::Dispatch(message);
  // The inherited answer must be in Result before the flag is added to it. Without DLGC_WANTTAB,
  // dialog-style navigation would use Tab to move the focus, and KeyPress would not see it.
  if (message.Msg == WM_GETDLGCODE && HandleTab) message.Result |= DLGC_WANTTAB;
}

void TListBoxTab::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  TCanvas* canvas = Canvas();
  bool selected = state.Contains(odSelected);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->FillRect(rect);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  // The background is already filled in the row's colour, so the text is drawn with a clear brush
  // and puts no box of its own over it.
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(rect.Left + 2, rect.Top, Items()->Strings(index));
}

void TListBoxTab::KeyPress(char16_t& key) {
  TListBox::KeyPress(key);
  if (key == u'\r' || (key == u'\t' && HandleTab)) {
    // Clearing the key marks it as used up, so nothing after this handler treats the Enter or Tab
    // as input.
    key = 0;
    FEdit->AcceptLookup();
  }
}

void TListBoxTab::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The inherited handler runs first so that the list has finished with the click before
  // AcceptLookup reads ItemIndex.
  TListBox::MouseUp(button, shift, x, y);
  if (button == mbLeft) FEdit->AcceptLookup();
}

void TListHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  // The drop shadow is a style of the window class, not of the single window, so it has to be set
  // before the class is registered.
  params.WindowClass.style |= CS_DROPSHADOW;
}

// Tests the corner in client coordinates, with both ends included: in a client area of 200 by 100
// and a GripSize of 10, x from 190 to 200 and y from 90 to 100 count as grip. TListBoxTab asks the
// same question, so list and popup agree on the area.
bool TListHintWindow::InGrip(TPoint screen) {
  const TPoint p = ScreenToClient(screen);
  // The border's pixel counts with the corner.
  return p.X >= ClientWidth() - GripSize && p.Y >= ClientHeight() - GripSize &&
         p.X <= ClientWidth() && p.Y <= ClientHeight();
}

void TListHintWindow::Dispatch(TMessage& message) {
  if (message.Msg == WM_NCHITTEST && InGrip(LParamToPoint(message.LParam))) {
    // With this answer Windows runs the resizing itself when the corner is dragged, so no mouse
    // tracking is needed here.
    message.Result = HTBOTTOMRIGHT;
    return;
  }
  THintWindow::Dispatch(message);
}

// Fills the background and leaves out the hint text, because the list aligned to the client area
// supplies the content.
void TListHintWindow::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// The edit owns the popup and the popup owns the list, so both are freed through component
// ownership and need no delete. The parent is set apart from the owner, since it decides where the
// list is displayed.
void TAdvEdit::CreateLookupPopup() {
  FPopup = new TListHintWindow(this);
  FPopup->SetBounds(0, 0, 0, 0);
  FList = new TListBoxTab(FPopup, this);
  FList->SetParent(FPopup);
  FList->SetAlign(alClient);
  FList->SetTabOrder(0);
  FPopup->List = FList;
}

TListBox* TAdvEdit::LookupListBox() const { return FList; }

// Testing the pointer first lets HideLookup be called before CreateLookupPopup has run.
bool TAdvEdit::LookupVisible() const { return FPopup && FPopup->Active(); }

void TAdvEdit::HideLookup() {
  if (!LookupVisible()) return;
  FPopup->ReleaseHandle();
}

// --- Matching ------------------------------------------------------------------------------------

void TAdvEdit::UpdateLookup() {
  // Rebuilds the list from the current text: cut out the part being typed, filter DisplayList by
  // it, measure the matches and place the popup. Too short a text or no match ends in HideLookup,
  // so a popup left from the previous keystroke does not stay with outdated entries.
  if (!FLookup->Enabled || !FPopup) return;
  String value = Text();
  int cut = 0;
  if (FLookup->Multi) {
    size_t last = value.rfind(FLookup->Separator);
    // In multi mode just the part after the last separator is looked up. With ';' as separator,
    // "red;gre" gives last = 3 and cut = 4, so "gre" is matched. Without a separator, cut stays 0
    // and the whole value is used.
    if (last != String::npos) cut = static_cast<int>(last) + 1;
  }
  String typed = value.substr(static_cast<size_t>(cut));
  if (static_cast<int>(typed.size()) < FLookup->NumChars()) {
    HideLookup();
    return;
  }
  FPopup->SetColor(FLookup->Color);
  FList->SetColor(FLookup->Color);
  FList->Font()->Assign(FLookup->Font());
  FList->HandleTab = FLookup->AcceptOnTab;

  String open, close;
  Brackets(FLookup->ValueSeparator, open, close);
  TStringList* display = FLookup->DisplayList();
  TStringList* values = FLookup->ValueList();
  // Both sides are upper-cased when case does not matter; the entry itself is kept unchanged for
  // display.
  String needle = FLookup->CaseSensitive ? typed : AnsiUpperCase(typed);
  FList->Items()->BeginUpdate();
  FList->Items()->Clear();
  // Sorting is off while the list is filled and turned on again once the items are in, so the
  // order is settled in one go.
  FList->SetSorted(false);
  for (int i = 0; i < display->Count(); ++i) {
    String entry = display->Strings(i);
    String hay = FLookup->CaseSensitive ? entry : AnsiUpperCase(entry);
    size_t at = hay.find(needle);
    // A match must start at the first character unless FullTextSearch allows it further in. An
    // empty needle is found at position 0, so it matches every entry when NumChars permits looking
    // up nothing typed.
    if (at == String::npos || (at != 0 && !FullTextSearch)) continue;
    String shown = entry;
    // ValueList may be shorter than DisplayList; an entry without a value, or with an empty one,
    // is listed by its display text alone.
    if (FLookup->ShowValue && i < values->Count() && !values->Strings(i).empty())
      shown += u" " + open + values->Strings(i) + close;
    // The entry's index travels with the item because filtering and sorting change the row
    // numbers. AcceptLookup depends on it to find the entry again.
    FList->Items()->AddObject(shown, reinterpret_cast<TObject*>(static_cast<intptr_t>(i)));
  }
  FList->SetSorted(true);
  FList->Items()->EndUpdate();
  // The canvas must carry the lookup font before TextHeight and TextWidth are called, or the rows
  // and the popup would be sized for another font.
  FList->Canvas()->Font()->Assign(FLookup->Font());
  // Spacing can be negative, so the height is kept at one pixel or more.
  int itemHeight = std::max(FList->Canvas()->TextHeight(u"gh") + FLookup->Spacing, 1);
  FList->SetItemHeight(itemHeight);
  int matches = FList->Count();
  if (matches == 0) {
    HideLookup();
    return;
  }
  // The first match is preselected, so Enter accepts it without any arrow key.
  FList->SetItemIndex(0);
  int widest = 50;
  for (int i = 0; i < matches; ++i)
    widest = std::max(widest, FList->Canvas()->TextWidth(FList->Items()->Strings(i)));
  int width = widest + 8;
  // More matches than DisplayCount bring a vertical scroll bar, and its room is added so that it
  // does not cover the widest entry.
  if (matches > FLookup->DisplayCount) width += GetSystemMetrics(SM_CXHSCROLL);
  // The height covers at most DisplayCount rows and at least one: with rows of 16 pixels, 20
  // matches and a DisplayCount of 8 it is 16 * 8 + 4 = 132.
  int height = itemHeight * std::min(matches, std::max(FLookup->DisplayCount, 1)) + 4;
  // Under the typed value, over the edit's lower rim; above the edit when only that side holds
  // the list.
  const TPoint origin = ClientToScreen({0, 0});
  // The popup lines up with the first character of the part being matched, so in multi mode it
  // moves along with the entry being typed.
  const int left = origin.X + CharPoint(ValueStart() + cut).X + 8;
  PopupPlacement::TPopupRequest request;
  request.Control = Bounds(left, origin.Y, width, Height());
  request.Size = {width, height};
  request.WorkArea = PopupPlacement::WorkAreaNear(origin);
  request.OverlapBelow = 6;
  FPopup->ActivateHint(PopupPlacement::PlacePopup(request).Bounds, u"  ");
}

void TAdvEdit::AcceptLookup() {
  HideLookup();
  int selected = FList->ItemIndex();
  // With no row selected the popup is closed and the text stays as typed.
  if (selected < 0) return;
  int index = static_cast<int>(reinterpret_cast<intptr_t>(FList->Items()->Objects(selected)));
  TStringList* values = FLookup->ValueList();
  // The value stored under the same index goes into the edit; an entry past the end of ValueList,
  // such as one added by AddToHistory, puts in its display text.
  String v = index >= 0 && index < values->Count() ? values->Strings(index)
                                                   : FLookup->DisplayList()->Strings(index);
  // Both events fire before the text is replaced, so a handler reading the edit still finds what
  // was typed.
  if (OnLookupSelect) OnLookupSelect(this, v);
  if (OnLookupIndexSelect) OnLookupIndexSelect(this, index, v);
  if (FLookup->Multi) {
    v += FLookup->Separator;
    String value = Text();
    size_t last = value.rfind(FLookup->Separator);
    // Everything up to and including the last separator is kept and the unfinished part is
    // replaced: "red;gre" with "green" picked becomes "red;green;". The caret then goes to the
    // end, ready for the next entry.
    String kept = last == String::npos ? String() : value.substr(0, last + 1);
    SetText(kept + v);
    int end = ValueEnd();
    SetSel(end, end);
  } else {
    SetText(v);
    SelectValue();
  }
  // SetText clears the modified state, so it has to be set after the text.
  SetModifiedState(true);
}

// Keys while the list shows: they move in the list and never reach the text.
bool TAdvEdit::LookupKeyDown(TMessage& message) {
  const int count = FList->Count();
  const int current = FList->ItemIndex();
  const int page = std::max(FLookup->DisplayCount, 1);
  switch (message.CharCode()) {
    case VK_RETURN: AcceptLookup(); return true;
    // Movement stops at the ends and does not wrap. With nothing selected current is -1, and both
    // Up and Down then land on row 0 of a filled list.
    case VK_UP: FList->SetItemIndex(std::max(current - 1, 0)); return true;
    case VK_DOWN: FList->SetItemIndex(std::min(current + 1, count - 1)); return true;
    case VK_HOME: FList->SetItemIndex(0); break;
    case VK_END: FList->SetItemIndex(count - 1); break;
    case VK_NEXT: FList->SetItemIndex(std::min(current + page, count - 1)); break;
    // A page is DisplayCount rows: with 8 of them, row 10 goes to row 2 and row 5 goes to row 0.
    case VK_PRIOR: FList->SetItemIndex(current > page ? current - page : 0); break;
    case VK_ESCAPE: HideLookup(); return true;
    case VK_TAB:
      // When Tab does not accept, it is reported as not handled and the list is left as it is.
      if (!FLookup->AcceptOnTab) return false;
      AcceptLookup();
      return true;
    default: return false;
  }
  message.Result = 1;
  return true;
}

// Adds the trimmed text unless it is empty or already listed. Just DisplayList grows, so a
// remembered entry has no value of its own.
void TAdvEdit::AddToHistory() {
  if (!FLookup->Enabled || !FLookup->History) return;
  String value = Trim(Text());
  if (!value.empty() && FLookup->DisplayList()->IndexOf(value) < 0)
    FLookup->DisplayList()->Add(value);
}

// --- Persistence ---------------------------------------------------------------------------------

String TAdvEdit::DefaultIniName() const {
  String program = ProgramFileName();
  size_t slash = program.rfind(u'/');
  String name = slash == String::npos ? program : program.substr(slash + 1);
  size_t dot = name.rfind(u'.');
  // The extension is dropped, but a name whose last dot is its first character is kept whole, as
  // cutting there would leave nothing: "tool.exe" gives "tool.INI", while ".tool" gives
  // ".tool.INI".
  if (dot != String::npos && dot > 0) name.resize(dot);
  if (name.empty()) name = u"program";
  return UTF8ToString(ConfigFolder()) + u"/" + name + u".INI";
}

namespace {

// Key has two meanings: the registry key for plRegistry, otherwise the path of the INI file. Just
// an INI file without a Key falls back to iniName.
std::unique_ptr<TPersistStore> OpenStore(TPersistence* persistence, const String& iniName) {
  if (persistence->Location == TPersistenceLocation::plRegistry)
    return std::make_unique<TRegStore>(persistence->Key);
  if (!persistence->Key.empty()) return std::make_unique<TIniStore>(persistence->Key);
  // The program's own settings file lives in its configuration folder, made when missing.
  std::error_code ignored;
  // The overload with an error code does not throw, so a folder that cannot be made does not stop
  // the edit here.
  std::filesystem::create_directories(ConfigFolder(), ignored);
  return std::make_unique<TIniStore>(iniName);
}

}  // namespace

void TAdvEdit::LoadPersist() {
  if (!FPersistence->Enable || ComponentState().Contains(csDesigning)) return;
  // Loading finds the section saving wrote, which is the edit's name when none is set.
  String section = FPersistence->Section.empty() ? Name() : FPersistence->Section;
  if (section.empty()) return;
  std::unique_ptr<TPersistStore> store = OpenStore(FPersistence.get(), DefaultIniName());
  if (FLookup->Enabled && FLookup->History) {
    // A negative count becomes 0, so the loop is skipped.
    int32_t count = std::clamp<int32_t>(store->ReadInteger(section, u"LOOKUPCOUNT", 0), 0,
                                        kMaxLookupEntries);
    for (int i = 1; i <= count; ++i) {
      String number = IntToStr(i);
      if (!store->ValueExists(section, u"LOOKUPDISPL" + number) &&
          !store->ValueExists(section, u"LOOKUPVAL" + number))
        break;  // the count names more entries than there are
      String value = store->ReadString(section, u"LOOKUPVAL" + number, u"");
      if (!value.empty()) FLookup->ValueList()->Add(value);
      String display = store->ReadString(section, u"LOOKUPDISPL" + number, u"");
      if (!display.empty()) FLookup->DisplayList()->Add(display);
    }
  }
  // The "@" default tells a missing text from an empty one that was saved: the first leaves the
  // edit alone, the second is restored.
  String text = store->ReadString(section, Name(), u"@");
  if (text == u"@") return;
  // A restored text is held to the rules of a paste, so a damaged file cannot put in what the
  // edit type would refuse.
  String value = ValueOfWindowText(text);
  if (!AcceptsPaste(value, value)) return;
  // The saved text is the whole window text, with prefix and suffix. The inherited setter is used
  // because the edit's own SetText would add them a second time.
  TControl::SetText(text);
}

void TAdvEdit::SavePersist() {
  // Nothing is written while the form is still loading, since that would replace the saved text
  // with the one from the design.
  if (!FPersistence->Enable || ComponentState().Contains(csDesigning) || IsLoading()) return;
  if (FPersistence->Location == TPersistenceLocation::plInifile && FPersistence->Section.empty())
    FPersistence->Section = Name();
  const String& section = FPersistence->Section;
  std::unique_ptr<TPersistStore> store = OpenStore(FPersistence.get(), DefaultIniName());
  store->WriteString(section, Name(), WindowText());
  if (FLookup->Enabled && FLookup->History) {
    TStringList* display = FLookup->DisplayList();
    TStringList* values = FLookup->ValueList();
    // The count follows DisplayList. The numbered names start at 1 and the lists at 0, hence i -
    // 1. Values missing at the end of ValueList are not written, and LoadPersist accepts an entry
    // for which one of the two names exists.
    store->WriteInteger(section, u"LOOKUPCOUNT", display->Count());
    for (int i = 1; i <= display->Count(); ++i) {
      store->WriteString(section, u"LOOKUPDISPL" + IntToStr(i), display->Strings(i - 1));
      if (i <= values->Count())
        store->WriteString(section, u"LOOKUPVAL" + IntToStr(i), values->Strings(i - 1));
    }
  }
}
