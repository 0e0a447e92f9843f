// TDateTimePicker: the dropped calendar, painting, the mouse, the messages and the notifications.
#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/PopupPlacement.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowStyles.h"

namespace {
// Drops the calendar, answers the date-time control messages, turns clicks into edits and paints
// the fields. The open TPickerCalendar holds the mouse capture while the keys stay with the
// picker, and a chosen day comes back through CalendarChose. Closing goes through SetDroppedDown,
// which sends DTN_CLOSEUP, except in the destructor. Notify sends notifications to the parent
// window, or straight to the picker as CN_NOTIFY when there is none, and Dispatch turns CN_NOTIFY
// into the event calls. MouseDown and Paint share the layout rectangles, so hits match what is
// drawn.
constexpr int kCheckSize = 13;
}

// The calendar a date picker drops: a popup window holding the mouse capture. A click on a day
// (or the today line) chooses it; a press outside closes it unchosen. The focus stays in the
// picker, which hands it the keys.
class TPickerCalendar : public TMonthCalendar {
 public:
  // Starts hidden and out of the tab order, with no owner; the picker holds it in FCalendar. A
  // selection goes to the picker, which takes the day and closes the calendar.
  explicit TPickerCalendar(TDateTimePicker* picker) : TMonthCalendar(nullptr), FPicker(picker) {
    SetVisible(false);
    SetTabStop(false);
    OnSelect = [this](TObject*) { FPicker->CalendarChose(Date(), true); };
  }
  bool Shown() const { return FShown; }
  // Below the picker, or above it when only that side holds the calendar; it is never cut.
  void ShowBeside(const TRect& picker) {
    const TRect size = MinReqRect();
    PopupPlacement::TPopupRequest request;
    request.Control = picker;
    // Two pixels more each way leave room for the one-pixel border on both sides: a 200 by 160
    // calendar gets a 202 by 162 window.
    request.Size = {size.Width() + 2, size.Height() + 2};
    request.WorkArea = PopupPlacement::WorkAreaNear(picker.TopLeft());
    const TRect r = PopupPlacement::PlacePopup(request).Bounds;
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // Shown without activation, since the picker must keep the focus to receive the keys.
    SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FShown = true;
    Invalidate();
    // Capture brings presses outside the window here, where MouseDown closes the calendar on them.
    SetCaptureControl(this);
  }
  void Close() {
    if (!FShown) return;
    // Cleared before the capture is released and the window hidden, so that a message arriving
    // meanwhile finds the calendar closed and neither closes it again nor takes the capture back.
    FShown = false;
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TMonthCalendar::CreateParams(params);
    // The low word holds the styles particular to the control class and is kept. The high word,
    // with general window styles such as WS_CHILD, is replaced by those of a popup.
    params.Style = WS_POPUP | WS_BORDER | (params.Style & 0xFFFF);
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    params.WndParent = nullptr;
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    // With the capture held, coordinates can lie outside the client area; such a press closes the
    // calendar and chooses nothing.
    if (!PtInRect(ClientRect(), TPoint{x, y})) {
      FPicker->SetDroppedDown(false);
      return;
    }
    TMonthCalendar::MouseDown(button, shift, x, y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    TMonthCalendar::MouseUp(button, shift, x, y);
    // The capture may be gone once the button is up, and without it a press outside would no
    // longer be seen. After a choice that closed the calendar FShown is false and nothing is taken
    // back.
    if (FShown && GetCaptureControl() != this) SetCaptureControl(this);  // still open
  }
  void Dispatch(TMessage& message) override {
    // Whatever takes the mouse from the open calendar (a modal box a timer or a handler shows)
    // closes it as a press outside would: once, with the close-up notification.
    if (message.Msg == WM_CANCELMODE && FShown) FPicker->SetDroppedDown(false);
    TMonthCalendar::Dispatch(message);
  }

 private:
  TDateTimePicker* FPicker;
  bool FShown = false;
};

TDateTimePicker::TDateTimePicker(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(ControlStyle() << csCaptureMouse >> csClickEvents);
  SetTabStop(true);
  SetBounds(Left(), Top(), 186, 23);
  SetParentColor(false);
  SetColor(clWindow);
  FDateTime = ::Now();
  // Fills FFields; without it the picker would show no text and have no field to edit.
  ParseFormat();
}

TDateTimePicker::~TDateTimePicker() {
  // Closes the window directly, which releases the capture but sends no close-up notification from
  // a picker being destroyed.
  if (FCalendar) FCalendar->Close();
}

// --- The calendar --------------------------------------------------------------------------------

TMonthCalendar* TDateTimePicker::MonthCalendar() const {
  // The calendar object is kept between drops, so one that exists but is hidden counts as none.
  // Callers must expect null or test DroppedDown first.
  return FCalendar && FCalendar->Shown() ? FCalendar.get() : nullptr;
}

bool TDateTimePicker::DroppedDown() const { return MonthCalendar() != nullptr; }

void TDateTimePicker::SetDroppedDown(bool value) {
  if (value == DroppedDown()) return;
  if (!value) {
    FCalendar->Close();
    Invalidate();
    NMHDR header;
    header.code = DTN_CLOSEUP;
    Notify(header);
    return;
  }
  // Checked just for opening; closing has been dealt with above and works whatever the kind or
  // mode is now.
  if (FKind != dtkDate || FDateMode != dmComboBox) return;
  if (!FCalendar) FCalendar = std::make_unique<TPickerCalendar>(this);
  FCalendar->Font()->Assign(Font());
  // The calendar may still carry the range of an earlier drop. It is lifted before the date is set
  // and the current range follows, so the new date does not meet old limits.
  FCalendar->SetMinDate(0);
  FCalendar->SetMaxDate(0);
  // An empty picker drops its calendar at today, but it stays empty until a day is chosen.
  StartFromToday();
  FCalendar->SetDate(Date());
  FCalendar->SetMinDate(FMinDate);
  FCalendar->SetMaxDate(FMaxDate);
  const TPoint origin = ClientToScreen({0, 0});
  FCalendar->ShowBeside(Bounds(origin.X, origin.Y, Width(), Height()));
  Invalidate();
  // The calendar exists when the notification comes, so its handler may restyle it.
  NMHDR header;
  header.code = DTN_DROPDOWN;
  Notify(header);
}

// Replaces the day and keeps the picker's time. The value changes before the calendar closes, so
// DTN_DATETIMECHANGE goes out ahead of DTN_CLOSEUP. A day typed earlier is dropped, or it would
// override this one at the next month edit.
void TDateTimePicker::CalendarChose(TDateTime day, bool close) {
  FTypedDay = 0;
  ChangeByUser(OnDay(std::trunc(day)));
  if (close) SetDroppedDown(false);
}

// Leaving the picker closes the calendar without a choice but commits free text, as Return does.
void TDateTimePicker::DoExit() {
  SetDroppedDown(false);
  EndUserText(true);
  TCustomControl::DoExit();
}

// --- Notifications -------------------------------------------------------------------------------

LRESULT TDateTimePicker::Notify(NMHDR& header) {
  if (HandleAllocated()) {
    header.hwndFrom = Handle();
    header.idFrom = static_cast<UINT_PTR>(GetWindowLongPtr(Handle(), GWL_ID));
  }
  // With a parent window the events run when the notification comes back as CN_NOTIFY; without one
  // it is performed on the picker at once. The result is handed back, and a handler's answers
  // travel in the structure behind the header.
  if (HandleAllocated() && Parent() && Parent()->HandleAllocated())
    return SendMessage(Parent()->Handle(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  return Perform(CN_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void TDateTimePicker::NotifyChange() {
  NMDATETIMECHANGE change;
  change.nmhdr.code = DTN_DATETIMECHANGE;
  // A cleared box reports GDT_NONE, though st still carries the date kept underneath.
  change.dwFlags = FShowCheckbox && !FChecked ? GDT_NONE : GDT_VALID;
  change.st = DateTimeToSystemTime(FDateTime);
  Notify(change.nmhdr);
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TDateTimePicker::Dispatch(TMessage& message) {
  auto* st = reinterpret_cast<SYSTEMTIME*>(message.LParam);
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // Return and Escape belong to the open calendar or the free text while either is active, so
      // the picker asks for them ahead of the dialog.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS |
                       (DroppedDown() || FEditingText ? DLGC_WANTALLKEYS : 0);
      return;
    case CM_DIALOGKEY:
      if ((DroppedDown() || FEditingText) &&
          (message.CharCode() == VK_RETURN || message.CharCode() == VK_ESCAPE)) {
        WORD key = message.CharCode();
        // Called directly with an empty shift state; the result of 1 tells the sender that the key
        // was used.
        KeyDown(key, {});
        message.Result = 1;
        return;
      }
      break;
    case WM_SETTEXT: {
      // An empty text empties the picker; any other text is the window's caption only.
      auto* text = reinterpret_cast<const char16_t*>(message.LParam);
      if (!text || !*text) {
        // FDateTime is left as it is, and StartFromToday replaces it when the user next edits.
        // Free text in progress is dropped without being committed.
        FEmpty = true;
        FEditingText = false;
        Invalidate();
        message.Result = 1;
        return;
      }
      break;
    }
    case WM_GETTEXTLENGTH:
      message.Result = FEmpty ? 0 : static_cast<LRESULT>(DisplayText().size());
      return;
    case WM_GETTEXT: {
      // The text as shown; nothing while empty.
      auto* out = reinterpret_cast<char16_t*>(message.LParam);
      if (!out || message.WParam == 0) return;
      const String shown = FEmpty ? String() : DisplayText();
      // WParam counts the terminator as well: ten characters into a buffer of six copy five, and
      // the result is 5.
      const size_t count = std::min<size_t>(shown.size(), message.WParam - 1);
      std::copy_n(shown.data(), count, out);
      out[count] = u'\0';
      message.Result = static_cast<LRESULT>(count);
      return;
    }
    case DTM_GETSYSTEMTIME:
      if (st) *st = DateTimeToSystemTime(FDateTime);
      message.Result = FShowCheckbox && !FChecked ? GDT_NONE : GDT_VALID;
      return;
    case DTM_SETSYSTEMTIME:
      // Clearing the box needs no time, so a null pointer is replaced by an empty SYSTEMTIME.
      message.Result = MsgSetDateTime(st ? *st : SYSTEMTIME(), static_cast<LRESULT>(message.WParam)) ? 1 : 0;
      return;
    case DTM_GETRANGE: {
      WPARAM flags = 0;
      // A limit of 0 is not set, so its entry in the array is left untouched and its flag stays
      // off.
      if (st && FMinDate != 0) {
        st[0] = DateTimeToSystemTime(FMinDate);
        flags |= GDTR_MIN;
      }
      if (st && FMaxDate != 0) {
        st[1] = DateTimeToSystemTime(FMaxDate);
        flags |= GDTR_MAX;
      }
      message.Result = static_cast<LRESULT>(flags);
      return;
    }
    case DTM_SETRANGE: {
      TDateTime low = 0;
      TDateTime high = 0;
      // A limit whose flag is missing or whose time does not convert becomes 0, so sending just
      // one limit removes the other.
      if (st && (message.WParam & GDTR_MIN) && !TrySystemTimeToDateTime(st[0], low)) low = 0;
      if (st && (message.WParam & GDTR_MAX) && !TrySystemTimeToDateTime(st[1], high)) high = 0;
      if (low != 0 && high != 0 && WholeDay(low) > WholeDay(high)) {
        message.Result = 0;
        return;
      }
      // Both old limits go first, because the setters compare against each other: with an old
      // maximum in 2020, a new minimum in 2021 would throw.
      FMinDate = 0;
      FMaxDate = 0;
      SetMinDate(low);
      SetMaxDate(high);
      message.Result = 1;
      return;
    }
    case DTM_GETMONTHCAL: {
      TMonthCalendar* calendar = MonthCalendar();
      message.Result = calendar ? reinterpret_cast<LRESULT>(calendar->Handle()) : 0;
      return;
    }
    case DTM_CLOSEMONTHCAL:
      SetDroppedDown(false);
      message.Result = 0;
      return;
    case DTM_SETFORMATW: {
      auto text = reinterpret_cast<const char16_t*>(message.LParam);
      // A null format restores the default one.
      SetFormat(text ? String(text) : String());
      message.Result = 1;
      return;
    }
    case CN_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(message.LParam);
      if (!header) return;
      if (header->code == DTN_DATETIMECHANGE) Change();
      else if (header->code == DTN_USERSTRINGW) UserStringNotified(*reinterpret_cast<NMDATETIMESTRINGW*>(header));
      else if (header->code == DTN_DROPDOWN) DropDown();
      else if (header->code == DTN_CLOSEUP) CloseUp();
      message.Result = 0;
      return;
    }
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); break;  // the current field shows only with the focus
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// --- Mouse ---------------------------------------------------------------------------------------

TRect TDateTimePicker::CheckboxRect() {
  if (!FShowCheckbox) return Rect(0, 0, 0, 0);
  // Centred in the height: a picker 23 high puts the 13-pixel box from 5 to 18.
  int top = (Height() - kCheckSize) / 2;
  return Rect(4, top, 4 + kCheckSize, top + kCheckSize);
}

TRect TDateTimePicker::ButtonRect() {
  int width = GetSystemMetrics(SM_CXVSCROLL);
  return Rect(Width() - 2 - width, 2, Width() - 2, Height() - 2);
}

TRect TDateTimePicker::TextRect() {
  // The text begins 4 pixels after the box, or 4 from the left edge without one, and ends before
  // the button.
  int left = FShowCheckbox ? CheckboxRect().Right + 4 : 4;
  return Rect(left, 2, ButtonRect().Left - 2, Height() - 2);
}

// Adds up the widths in the order Paint draws them and returns the first editable field that ends
// to the right of x. A click on a separator therefore picks the field after it, and one past the
// end picks the last editable field. The result is -1 when there is none.
int TDateTimePicker::FieldAtX(int x) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  int left = TextRect().Left;
  int nearest = -1;
  for (int index = 0; index < static_cast<int>(FFields.size()); ++index) {
    int right = left + canvas->TextWidth(FieldText(FFields[static_cast<size_t>(index)]));
    if (Editable(index)) {
      nearest = index;
      if (x < right) return index;
    }
    left = right;
  }
  return nearest;
}

void TDateTimePicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    TPoint p{x, y};
    TRect buttonRect = ButtonRect();
    if (PtInRect(CheckboxRect(), p)) {
      CheckByUser(!FChecked);
    } else if (PtInRect(buttonRect, p)) {
      // Without a calendar the button is an up-down pair. Between 2 and 21 the middle is 11, so y
      // = 10 steps up and y = 11 steps down, the same split Paint draws.
      if (FKind == dtkDate && FDateMode == dmComboBox)
        SetDroppedDown(!DroppedDown());
      else
        StepField(y < (buttonRect.Top + buttonRect.Bottom) / 2 ? 1 : -1);
    } else if (!FShowCheckbox || FChecked) {
      // Fields react just while the value is in force; with the box cleared a click on the text
      // selects nothing.
      int field = FieldAtX(x);
      if (field >= 0) {
        FField = field;
        // The next digit then starts a new number instead of extending one typed before the click.
        FTypedDigits = 0;
        Invalidate();
      }
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

// --- Painting ------------------------------------------------------------------------------------

void TDateTimePicker::Paint() {
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  canvas->FillRect(client);
  DrawEdge(canvas->Handle(), client, EDGE_SUNKEN, BF_RECT);
  if (FShowCheckbox) {
    TRect box = CheckboxRect();
    DrawFrameControl(canvas->Handle(), box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | (FChecked ? DFCS_CHECKED : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
  }
  TRect button = ButtonRect();
  uint32_t inactive = Enabled() ? 0 : DFCS_INACTIVE;
  if (FKind == dtkDate && FDateMode == dmComboBox) {
    DrawFrameControl(canvas->Handle(), button, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | inactive | (DroppedDown() ? DFCS_PUSHED : 0));
  } else {
    int middle = (button.Top + button.Bottom) / 2;
    TRect up = Rect(button.Left, button.Top, button.Right, middle);
    TRect down = Rect(button.Left, middle, button.Right, button.Bottom);
    DrawFrameControl(canvas->Handle(), up, DFC_SCROLL, DFCS_SCROLLUP | inactive);
    DrawFrameControl(canvas->Handle(), down, DFC_SCROLL, DFCS_SCROLLDOWN | inactive);
  }
  canvas->Font()->Assign(Font());
  bool gray = !Enabled() || (FShowCheckbox && !FChecked);
  TRect text = TextRect();
  int x = text.Left;
  // Centred by the height of a digit, so the line does not shift with the text shown.
  int y = text.Top + (text.Height() - canvas->TextHeight(u"0")) / 2;
  // Free text replaces the fields and is drawn even when the picker is empty.
  if (FEditingText) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(Font()->Color());
    canvas->TextOut(x, y, FUserText);
    return;
  }
  if (FEmpty) return;  // an empty picker shows no fields
  // The highlight marks where the keys go, so it is hidden without the focus, while the calendar
  // takes the keys and while the text is gray.
  bool showField = Focused() && !DroppedDown() && !gray;
  for (int index = 0; index < static_cast<int>(FFields.size()); ++index) {
    String part = FieldText(FFields[static_cast<size_t>(index)]);
    int width = canvas->TextWidth(part);
    bool current = showField && index == FField;
    // The colour first: a colour given to a clear brush makes it solid again.
    canvas->Brush()->SetColor(clHighlight);
    canvas->Brush()->SetStyle(current ? bsSolid : bsClear);
    canvas->Font()->SetColor(gray ? clGrayText : current ? clHighlightText : Font()->Color());
    canvas->TextOut(x, y, part);
    x += width;
  }
}
