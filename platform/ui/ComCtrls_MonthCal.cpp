// TMonthCalendar: one month of days, its arrows and today's line; the date moved by keys and
// clicks, bounded by a range.
#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/ComCtrls.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowStyles.h"

namespace {
// Shows one month as a grid of six weeks and lets the user pick a day in it. FDate is the chosen
// day and FShownMonth the first day of the month on view; the two part when an arrow turns the
// page. Keys, day clicks and today's line go through MoveByUser, which clamps the day, shows its
// month and raises OnChange, while SetDate and MCM_SETCURSEL clamp without raising it. Painting
// and hit testing share the layout methods, so what is drawn and what is clicked stay in step.
// FDate and FToday are whole days, which lets them be compared with ==.
constexpr int kMargin = 4;
constexpr int kTitleHeight = 22;
constexpr int kWeeks = 6;


TDateTime FirstOfMonth(TDateTime day) {
  uint16_t y, m, d;
  DecodeDate(day, y, m, d);
  return EncodeDate(y, m, 1);
}

// The same day some months later, on the month's last day when the month is shorter.
TDateTime AddMonths(TDateTime day, int months) {
  uint16_t y, m, d;
  DecodeDate(day, y, m, d);
  // Months are counted from year 0 so that the sum carries over year ends by itself. 31 January
  // 2024 plus 1 gives 24289: year 2024, remainder 1, so February, and the 31st is cut to the 29th.
  int total = y * 12 + (m - 1) + months;
  int year = std::clamp(total / 12, 1, 9999);
  auto month = static_cast<uint16_t>(total % 12 + 1);
  auto year16 = static_cast<uint16_t>(year);
  return EncodeDate(year16, month, std::min(d, DaysInAMonth(year16, month)));
}

// ISO week number: the week with the year's first Thursday is week 1.
int WeekNumber(TDateTime monday) {
  // The Thursday decides which year the week belongs to. For Monday 30 December 2024 it is 2
  // January 2025, one day after 1 January, and 1 / 7 + 1 gives week 1.
  TDateTime thursday = monday + 3;
  uint16_t y, m, d;
  DecodeDate(thursday, y, m, d);
  return static_cast<int>((thursday - EncodeDate(y, 1, 1)) / 7) + 1;
}
}  // namespace

SYSTEMTIME DateTimeToSystemTime(TDateTime value) {
  SYSTEMTIME st;
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(value, y, mo, d, h, mi, s, ms);
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  // DayOfWeek counts from 1 for Sunday, SYSTEMTIME from 0.
  st.wDayOfWeek = static_cast<WORD>(DayOfWeek(value) - 1);
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wMilliseconds = ms;
  return st;
}

// On a date or time that can't be encoded this returns false and leaves value untouched.
// wDayOfWeek is not read.
bool TrySystemTimeToDateTime(const SYSTEMTIME& st, TDateTime& value) {
  TDateTime date;
  TDateTime time;
  if (!TryEncodeDate(st.wYear, st.wMonth, st.wDay, date)) return false;
  if (!TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, time)) return false;
  value = JoinDayAndTime(date, time);
  return true;
}

TMonthCalendar::TMonthCalendar(TComponent* owner) : TCustomControl(owner) {
  // Without csClickEvents a press never arms OnClick; the calendar reports through OnChange and
  // OnSelect instead.
  SetControlStyle(ControlStyle() << csOpaque >> csClickEvents);
  SetTabStop(true);
  // Needed beside SetColor, which returns early when the colour is already the same and then
  // leaves the parent's colour in force.
  SetParentColor(false);
  SetColor(clWindow);
  FToday = WholeDay(::Date());
  FDate = FToday;
  FShownMonth = FirstOfMonth(FDate);
  TRect size = MinReqRect();
  SetBounds(Left(), Top(), size.Width(), size.Height());
}

void TMonthCalendar::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= FStyle;
}

// Once the window exists its own style word is the one asked, so a style changed directly on the
// window counts too. Before that FStyle answers.
bool TMonthCalendar::HasStyle(DWORD bit) const {
  auto* self = const_cast<TMonthCalendar*>(this);
  if (self->HandleAllocated())
    return (static_cast<DWORD>(GetWindowLongPtr(self->Handle(), GWL_STYLE)) & bit) != 0;
  return (FStyle & bit) != 0;
}

// Both copies are kept in step: FStyle is what CreateParams hands to a newly created window, the
// window's style is what HasStyle reads while there is one.
void TMonthCalendar::SetStyleBit(DWORD bit, bool on) {
  FStyle = on ? (FStyle | bit) : (FStyle & ~bit);
  if (HandleAllocated()) {
    auto style = static_cast<DWORD>(GetWindowLongPtr(Handle(), GWL_STYLE));
    SetWindowLongPtr(Handle(), GWL_STYLE, static_cast<LONG_PTR>(on ? (style | bit) : (style & ~bit)));
  }
  Invalidate();
}

// A limit of 0 means no limit. Limits are compared by day, so a time of day in them has no effect.
// The upper limit is applied last and wins if the two cross.
TDateTime TMonthCalendar::Clamp(TDateTime day) const {
  day = WholeDay(day);
  if (FMinDate != 0 && day < WholeDay(FMinDate)) day = WholeDay(FMinDate);
  if (FMaxDate != 0 && day > WholeDay(FMaxDate)) day = WholeDay(FMaxDate);
  return day;
}

void TMonthCalendar::SetDate(TDateTime value) {
  FDate = Clamp(value);
  ShowMonthOf(FDate);
  Invalidate();
}

// Setting the date again pulls it inside the new limit. It also turns the view back to the date's
// month, and OnChange stays silent.
void TMonthCalendar::SetMinDate(TDateTime value) {
  FMinDate = value;
  SetDate(FDate);
}

void TMonthCalendar::SetMaxDate(TDateTime value) {
  FMaxDate = value;
  SetDate(FDate);
}

void TMonthCalendar::SetToday(TDateTime value) {
  FToday = WholeDay(value);
  Invalidate();
}

void TMonthCalendar::ShowMonthOf(TDateTime day) { FShownMonth = FirstOfMonth(day); }

// Only the view moves; FDate stays. FShownMonth is a first of the month, so AddMonths has no day
// to cut.
void TMonthCalendar::TurnMonths(int months) {
  FShownMonth = AddMonths(FShownMonth, months);
  Invalidate();
}

void TMonthCalendar::MoveByUser(TDateTime day) {
  day = Clamp(day);
  // Done before the comparison, so that choosing the current day again still brings back its month
  // after the arrows have turned away from it.
  ShowMonthOf(day);
  Invalidate();
  if (day == FDate) return;
  FDate = day;
  // Raised last, when the date and the view already hold their new values for the handler.
  if (OnChange) OnChange(this);
}

// --- Layout --------------------------------------------------------------------------------------

int TMonthCalendar::GridLeft() const {
  return kMargin + (HasStyle(MCS_WEEKNUMBERS) ? CellWidth() : 0);
}

TDateTime TMonthCalendar::FirstCell() const {
  // Days since Monday: Monday (2) gives 0, Sunday (1) gives 6. The grid thus starts at most six
  // days before the 1st, and 6 + 31 = 37 days fit in its 42 cells.
  int mondayBased = (DayOfWeek(FShownMonth) + 5) % 7;  // DayOfWeek: 1 is Sunday
  return FShownMonth - mondayBased;
}

TRect TMonthCalendar::MinReqRect() {
  int width = GridLeft() + 7 * CellWidth() + kMargin;
  // The extra row holds the names of the days.
  int height = kTitleHeight + (kWeeks + 1) * CellHeight() + kMargin;
  if (!HasStyle(MCS_NOTODAY)) height += CellHeight() + 2;
  return Rect(0, 0, width, height);
}

// Gives an empty rectangle for a day outside the 42 cells on view. Cell 17 is column 3 of the
// third week; the 1 added to the row skips the names of the days.
TRect TMonthCalendar::DayRect(TDateTime day) {
  auto cell = static_cast<int>(WholeDay(day) - FirstCell());
  if (cell < 0 || cell >= kWeeks * 7) return Rect(0, 0, 0, 0);
  int left = GridLeft() + (cell % 7) * CellWidth();
  int top = kTitleHeight + CellHeight() * (1 + cell / 7);
  return Rect(left, top, left + CellWidth(), top + CellHeight());
}

TRect TMonthCalendar::PrevButtonRect() { return Rect(kMargin, 3, kMargin + 16, 19); }

TRect TMonthCalendar::NextButtonRect() {
  // Measured from the calendar's own width and not the control's, so the arrow stays over the grid
  // when the control is wider.
  int right = MinReqRect().Width() - kMargin;
  return Rect(right - 16, 3, right, 19);
}

TRect TMonthCalendar::TodayRect() {
  // An empty rectangle contains no point, so MouseDown needs no test of its own for the hidden
  // line.
  if (HasStyle(MCS_NOTODAY)) return Rect(0, 0, 0, 0);
  int top = kTitleHeight + (kWeeks + 1) * CellHeight() + 2;
  return Rect(kMargin, top, MinReqRect().Width() - kMargin, top + CellHeight());
}

// Returns 0 where there is no day, which MouseDown takes as a miss.
TDateTime TMonthCalendar::DayAtPos(TPoint point) {
  int gridTop = kTitleHeight + CellHeight();
  int column = (point.X - GridLeft()) / CellWidth();
  int row = (point.Y - gridTop) / CellHeight();
  // The point itself is compared with the left and top edges because integer division rounds
  // towards zero: a few pixels left of the grid would otherwise count as column 0.
  if (point.X < GridLeft() || point.Y < gridTop || column >= 7 || row >= kWeeks) return 0;
  return FirstCell() + row * 7 + column;
}

// --- Input ---------------------------------------------------------------------------------------

void TMonthCalendar::KeyDown(WORD& key, TShiftState shift) {
  // The base goes first and gets the key by reference; if it is set to 0 there, the switch below
  // does nothing.
  TCustomControl::KeyDown(key, shift);
  switch (key) {
    case VK_LEFT: MoveByUser(FDate - 1); break;
    case VK_RIGHT: MoveByUser(FDate + 1); break;
    case VK_UP: MoveByUser(FDate - 7); break;
    case VK_DOWN: MoveByUser(FDate + 7); break;
    case VK_PRIOR: MoveByUser(AddMonths(FDate, shift.Contains(ssCtrl) ? -12 : -1)); break;
    case VK_NEXT: MoveByUser(AddMonths(FDate, shift.Contains(ssCtrl) ? 12 : 1)); break;
    case VK_HOME: MoveByUser(FirstOfMonth(FDate)); break;
    // The day before the first of the next month, whatever the month's length.
    case VK_END: MoveByUser(AddMonths(FirstOfMonth(FDate), 1) - 1); break;
    case VK_RETURN:
      if (OnSelect) OnSelect(this);
      break;
    default: return;
  }
  // Marks the key as used. Keys the calendar doesn't know return earlier and keep their value.
  key = 0;
}

void TMonthCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  TPoint p{x, y};
  if (PtInRect(PrevButtonRect(), p)) {
    TurnMonths(-1);
  } else if (PtInRect(NextButtonRect(), p)) {
    TurnMonths(1);
  } else if (PtInRect(TodayRect(), p)) {
    MoveByUser(FToday);
    // If today lies outside the range, MoveByUser stops at the limit, the dates differ and nothing
    // is selected.
    if (FDate == FToday && OnSelect) OnSelect(this);
  } else if (TDateTime day = DayAtPos(p); day != 0) {
    // A day outside the range is not chosen: the date only moves towards it.
    MoveByUser(day);
    if (FDate == WholeDay(day) && OnSelect) OnSelect(this);
  }
}

void TMonthCalendar::Dispatch(TMessage& message) {
  // LParam is read as a SYSTEMTIME pointer only in the cases that carry one. Those cases test it
  // for null before they use it.
  auto* st = reinterpret_cast<SYSTEMTIME*>(message.LParam);
  switch (message.Msg) {
    // Asks a dialog to leave the arrow keys to the calendar instead of moving the focus with them.
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS; return;
    case MCM_GETCURSEL:
      if (st) *st = DateTimeToSystemTime(FDate);
      message.Result = st ? 1 : 0;
      return;
    case MCM_SETCURSEL: {
      TDateTime value;
      message.Result = st && TrySystemTimeToDateTime(*st, value) ? 1 : 0;
      // A valid date outside the range still answers 1; SetDate moves it to the nearest limit.
      if (message.Result) SetDate(value);
      return;
    }
    case MCM_GETTODAY:
      if (st) *st = DateTimeToSystemTime(FToday);
      message.Result = st ? 1 : 0;
      return;
    case MCM_SETTODAY: {
      TDateTime value;
      if (st && TrySystemTimeToDateTime(*st, value)) SetToday(value);
      message.Result = 0;
      return;
    }
    case MCM_GETMINREQRECT:
      if (auto* rect = reinterpret_cast<TRect*>(message.LParam)) *rect = MinReqRect();
      message.Result = message.LParam ? 1 : 0;
      return;
    // The caller passes two SYSTEMTIMEs, the lower limit first. The flags in the result tell which
    // were filled; an entry without its flag is left as it was.
    case MCM_GETRANGE: {
      WPARAM flags = 0;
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
    case MCM_SETRANGE: {
      // Both start at 0, so a limit whose flag is missing, or whose date can't be encoded, is
      // removed rather than kept.
      TDateTime low = 0;
      TDateTime high = 0;
      if (st && (message.WParam & GDTR_MIN) && !TrySystemTimeToDateTime(st[0], low)) low = 0;
      if (st && (message.WParam & GDTR_MAX) && !TrySystemTimeToDateTime(st[1], high)) high = 0;
      FMinDate = low;
      FMaxDate = high;
      // Runs after both limits are in place, so the date is never clamped against one new and one
      // old limit.
      SetDate(FDate);
      message.Result = 1;
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// --- Painting ------------------------------------------------------------------------------------

void TMonthCalendar::Paint() {
  TCanvas* canvas = Canvas();
  const TFormatSettings& settings = FormatSettings();
  TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(client);
  canvas->Font()->Assign(Font());
  // Text goes through the canvas, so its colour and clear background reach the context.
  auto centred = [canvas](const TRect& r, const String& text, TColor color) {
    // This leaves the brush clear, which is why each later fill sets the solid style again.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(color);
    TSize size = canvas->TextExtent(text);
    canvas->TextOut(r.Left + (r.Width() - size.cx) / 2, r.Top + (r.Height() - size.cy) / 2, text);
  };

  // The title: the arrows and the month's name.
  TRect title = Rect(0, 0, client.Right, kTitleHeight);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(title);
  TRect prev = PrevButtonRect();
  TRect next = NextButtonRect();
  DrawFrameControl(canvas->Handle(), prev, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_FLAT);
  DrawFrameControl(canvas->Handle(), next, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_FLAT);
  uint16_t year, month, day;
  DecodeDate(FShownMonth, year, month, day);
  centred(title, settings.LongMonthNames[month - 1] + u" " + IntToStr(year), Font()->Color());

  // The names of the days, Monday first, two letters each to fit their column.
  for (int column = 0; column < 7; ++column) {
    int left = GridLeft() + column * CellWidth();
    TRect r = Rect(left, kTitleHeight, left + CellWidth(), kTitleHeight + CellHeight());
    // The names start with Sunday at index 0, so column 0 takes index 1, Monday, and column 6
    // wraps round to 0.
    centred(r, settings.ShortDayNames[(column + 1) % 7].substr(0, 2), Font()->Color());
  }

  TDateTime first = FirstCell();
  for (int cell = 0; cell < kWeeks * 7; ++cell) {
    TDateTime date = first + cell;
    TRect r = DayRect(date);
    // One number per row, taken from the row's first cell, which is the Monday that WeekNumber
    // expects.
    if (cell % 7 == 0 && HasStyle(MCS_WEEKNUMBERS))
      centred(Rect(kMargin, r.Top, GridLeft(), r.Bottom), IntToStr(WeekNumber(date)), clGrayText);
    DecodeDate(date, year, month, day);
    bool inMonth = FirstOfMonth(date) == FShownMonth;
    // Clamp leaves a day unchanged only when it lies in the range, so painting and input follow
    // one rule.
    bool inRange = Clamp(date) == date;
    TColor color = inMonth && inRange ? Font()->Color() : clGrayText;
    // The fill must come before the number, or it would cover it.
    if (date == FDate) {
      canvas->Brush()->SetColor(clHighlight);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->FillRect(r);
      color = clHighlightText;
    }
    centred(r, IntToStr(day), color);
    if (date == FToday && !HasStyle(MCS_NOTODAYCIRCLE)) {
      // FrameRect draws with the brush, not the pen. It comes last so that the frame stays visible
      // on the highlighted day as well.
      canvas->Brush()->SetColor(clRed);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->FrameRect(r);
    }
  }

  if (!HasStyle(MCS_NOTODAY)) {
    TRect today = TodayRect();
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(Font()->Color());
    canvas->TextOut(today.Left + 2, today.Top + (today.Height() - canvas->TextHeight(u"0")) / 2,
                    DateToStr(FToday));
  }
}
