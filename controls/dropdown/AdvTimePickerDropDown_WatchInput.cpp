// The analog clock's input: setting the hands, the glide and the AM/PM roll on timers, the mouse
// and the popup's keys.
#include <cmath>

#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

namespace {

int GlideRound(double value) { return static_cast<int>(std::nearbyint(value)); }

struct TClockParts {
  uint16_t Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

TClockParts ClockPartsOf(TDateTime value) {
  TClockParts p;
  DecodeTime(value, p.Hour, p.Minute, p.Second, p.MSec);
  return p;
}

// The value with its time of day replaced (the date part kept).
TDateTime WithClockParts(TDateTime value, const TClockParts& p) {
  return std::trunc(value) + EncodeTime(p.Hour, p.Minute, p.Second, p.MSec);
}

}  // namespace

TDateTime TAdvWatch::GetDisplayTime() const {
  // The offset is in minutes and a date-time counts in days, hence the 1440: an offset of 90 adds
  // 0.0625.
  if (FSettings->Auto()) return Now() + FSettings->TimeOffset() / 1440.0;
  return FTime;
}

// Sets the time at once, without a glide and without OnChange.
void TAdvWatch::SetTime(TDateTime value) {
  if (value == FTime) return;
  InternalSetTime(value);
  RefreshHands();
}

// Keeps FIsAM in step with the stored hour. Code that writes FTime directly would leave the
// caption on the wrong half of the day.
void TAdvWatch::InternalSetTime(TDateTime value) {
  if (value != FTime) FTime = value;
  QuietIsAM(ClockPartsOf(FTime).Hour < 12);
}

void TAdvWatch::QuietIsAM(bool value) {
  // The old flag is put back rather than cleared, so a call made while the flag is already set
  // doesn't end the quiet state early.
  const bool quiet = FQuietAMPM;
  FQuietAMPM = true;
  SetIsAM(value);
  FQuietAMPM = quiet;
}

void TAdvWatch::SettingsChanged(TObject*) {
  FTickTimer->SetEnabled(FSettings->Auto());
  if (FSettings->Auto()) {
    SetTime(Now());
    QuietIsAM(ClockPartsOf(Now()).Hour < 12);
  }
  Invalidate();
}

// GlideTick sets FDirectSet around its calls, so that the same setters carry out a step instead of
// starting another glide.
bool TAdvWatch::GlideApplies() const {
  const TComponentState state = ComponentState();
  return Animation && !FDirectSet && !state.Contains(csLoading) &&
         !state.Contains(csDesigning);
}

void TAdvWatch::SetHour(int hour) {
  TClockParts now = ClockPartsOf(GetDisplayTime());
  if (now.Hour == hour) return;
  if (GlideApplies()) {
    // Only the target is noted; GlideTick moves the hour there step by step, and OnChange waits
    // until it arrives.
    FHourTarget = hour;
    FGlidingHour = true;
    FGlideTimer->SetEnabled(true);
    return;
  }
  // Set by hand without a glide: the change is complete at once.
  if (!FDirectSet) FHourTarget = hour;
  now.Hour = static_cast<uint16_t>(hour);
  InternalSetTime(WithClockParts(FTime, now));
  RefreshHands();
  // The steps of a glide leave FHourTarget alone, so those on the way don't match it and the event
  // comes with the step that reaches the target.
  if (hour == FHourTarget && OnChange) OnChange(this);
}

void TAdvWatch::SetMinute(int minute) {
  if (minute >= 60 || minute < 0) throw Exception(u"Invalid time");
  TClockParts now = ClockPartsOf(GetDisplayTime());
  if (now.Minute == minute) return;
  if (GlideApplies()) {
    FMinuteTarget = minute;
    FGlidingHour = false;
    // Remembered because the steps change the current minute: on arrival at 0 it tells whether the
    // hand came forwards over the hour or went back.
    FMinuteStart = now.Minute;
    FGlideTimer->SetEnabled(true);
    return;
  }
  if (!Animation) FMinuteStart = now.Minute;
  if (!FDirectSet) FMinuteTarget = minute;
  // From past the half hour, 0 means the next full hour: 10:58 becomes 11:00, while 10:20 goes
  // back to 10:00. Clearing the start keeps the hour from being added twice. From 23 the hour
  // wraps to 0 and the date stays.
  if (minute == 0 && FMinuteStart > 30) {
    now.Hour = static_cast<uint16_t>(now.Hour == 23 ? 0 : now.Hour + 1);
    FMinuteStart = 0;
  }
  now.Minute = static_cast<uint16_t>(minute);
  InternalSetTime(WithClockParts(FTime, now));
  RefreshHands();
  if (minute == FMinuteTarget && OnChange) OnChange(this);
}

void TAdvWatch::GlideTick(TObject*) {
  if (!Animation || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDesigning))
    return;
  const TClockParts now = ClockPartsOf(GetDisplayTime());
  FDirectSet = true;
  try {
    if (FGlidingHour) {
      if (now.Hour == FHourTarget) {
        // The hour is already there, so the setter returns at once; this tick is the one that
        // stops the timer.
        SetHour(FHourTarget);
        FGlideTimer->SetEnabled(false);
      } else {
        const int distance = std::abs(FHourTarget - now.Hour);
        const int step = std::max(GlideRound(static_cast<double>(distance) / AnimationFactor), 1);
        SetHour(now.Hour < FHourTarget ? now.Hour + step : now.Hour - step);
      }
    } else if (now.Minute == FMinuteTarget) {
      SetMinute(FMinuteTarget);
      FGlideTimer->SetEnabled(false);
    } else {
      const bool overTheHour = FMinuteTarget == 0 && now.Minute > 30;
      const int distance = overTheHour ? 60 - now.Minute : std::abs(FMinuteTarget - now.Minute);
      // The step is a share of what is left, so the hand slows down as it arrives, and at least 1,
      // so it does arrive. With a factor of 5 and 20 minutes to go it moves 4, then 3.
      const int step = std::max(GlideRound(static_cast<double>(distance) / AnimationFactor), 1);
      int next = overTheHour || now.Minute < FMinuteTarget ? now.Minute + step : now.Minute - step;
      // A glide over the hour counts up to 60, which is minute 0; SetMinute then adds the hour.
      if (next >= 60) next = 0;
      SetMinute(next);
    }
  } catch (...) {
    FDirectSet = false;
    throw;
  }
  FDirectSet = false;
}

void TAdvWatch::SetIsAM(bool value) {
  if (FIsAM == value) return;
  // A new change finishes a roll still running.
  if (Rolling()) FinishRoll();
  // Changed before the roll starts, so the rest of the clock already sees the new half while the
  // box is still moving.
  FIsAM = value;
  if (Animation && FShowAMPM && FAppearance->AMPMColor != clNone && !FQuietAMPM &&
      HandleAllocated()) {
    const TRect box = GetAMPMRect();
    // One frame for each pixel of the inner height that DrawRollingBox uses.
    FRollFrames = std::max(box.Height() - 2, 0);
    FRollFromAM = !value;
    FRollFrame = 0;
    if (FRollFrames > 0) {
      // One frame a tick; the box's face under it stays the cache's until the roll ends.
      FRollTimer->SetEnabled(true);
      Invalidate();
      return;
    }
    FRollFrame = -1;
  }
  InvalidateFace();
}

void TAdvWatch::RollTick(TObject*) {
  if (!Rolling()) return;
  if (++FRollFrame >= FRollFrames) {
    FinishRoll();
    return;
  }
  Invalidate();
}

// Invalidating the face here brings the new caption into the cache; until then it still holds the
// old one.
void TAdvWatch::FinishRoll() {
  FRollTimer->SetEnabled(false);
  FRollFrame = -1;
  InvalidateFace();
}

int TAdvWatch::MinuteAtPos(int x, int y) {
  const TPoint c = GetCenter();
  // At least 1, so that a point straight above or below the centre doesn't divide by zero.
  const int dy = std::max(std::abs(c.Y - y), 1);
  const int dx = std::max(std::abs(c.X - x), 1);
  constexpr double kDegrees = 180 / 3.14159265358979323846;
  // The angle above or below the horizontal in minutes, 0 to 15, which each quadrant adds to or
  // takes from the 15 or 45 mark. At 40 across and 69 up it is 10: 15 - 10 = 5 on the right, 45 +
  // 10 = 55 on the left.
  const int g = GlideRound(std::atan(static_cast<double>(dy) / dx) * kDegrees / 6);
  int minute;
  if (x >= c.X && y >= c.Y)
    minute = 15 + g;
  else if (x <= c.X && y >= c.Y)
    minute = 45 - g;
  else if (x <= c.X && y <= c.Y)
    minute = 45 + g;
  else
    minute = 15 - g;
  // Straight up from the left side comes to 45 + 15 = 60, which is minute 0.
  return minute >= 0 && minute <= 59 ? minute : 0;
}

// The clicked position says nothing about the half of the day, so FIsAM decides: the 3 is hour 3
// or 15, and the top is 0 or 12.
int TAdvWatch::HourAtPos(int x, int y) {
  const int n = GlideRound(MinuteAtPos(x, y) / 5.0);
  if (n <= 0) return FIsAM ? 0 : 12;
  const int hour = FIsAM ? n : n + 12;
  return hour == 24 ? 0 : hour;
}

void TAdvWatch::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FSettings->Auto()) return;
  const TPoint c = GetCenter();
  const double r = GetRadius();
  const double ex = (x - c.X) / r, ey = (y - c.Y) / r;
  // A click outside the circle sets the minute, one inside sets the hour or switches the half of
  // the day.
  if (r <= 0 || ex * ex + ey * ey > 1) {
    SetMinute(MinuteAtPos(x, y));
    return;
  }
  if (PtInRect(GetAMPMRect(), {x, y})) {
    // Done before the hour changes so that the box rolls; the quiet update inside SetHour then
    // finds the value already set.
    if (Animation) SetIsAM(!FIsAM);
    const int hour = ClockPartsOf(GetDisplayTime()).Hour;
    FDirectSet = true;
    // Set here because a direct SetHour leaves the target alone, and OnChange depends on the two
    // being equal.
    FHourTarget = hour < 12 ? hour + 12 : hour - 12;
    try {
      SetHour(FHourTarget);
    } catch (...) {
      FDirectSet = false;
      throw;
    }
    FDirectSet = false;
    return;
  }
  SetHour(HourAtPos(x, y));
}

void TAdvWatch::HandleKey(WORD key) {
  if (FSettings->Auto()) return;
  const TClockParts now = ClockPartsOf(GetDisplayTime());
  // Runs a setter as a single jump and clears the flag even when it throws; left set, it would
  // turn off later glides.
  auto direct = [this](auto action) {
    FDirectSet = true;
    try {
      action();
    } catch (...) {
      FDirectSet = false;
      throw;
    }
    FDirectSet = false;
  };
  switch (key) {
    case 'A':
      if (now.Hour >= 12) SetHour(now.Hour - 12);
      break;
    case 'P':
      if (now.Hour < 12) SetHour(now.Hour + 12);
      break;
    case VK_PRIOR:
      // A glide from 23 to 0 would run back through the whole day, so the wrap is a jump, and
      // likewise from 0 to 23 below.
      if (now.Hour == 23)
        direct([this] { SetHour(0); });
      else
        SetHour(now.Hour + 1);
      break;
    case VK_NEXT:
      if (now.Hour == 0)
        direct([this] { SetHour(23); });
      else
        SetHour(now.Hour - 1);
      break;
    case VK_HOME: direct([this] { SetHour(12); }); break;
    // From 59 this goes to 0, and SetMinute moves the hour on: 13:59 becomes 14:00.
    case VK_RIGHT: SetMinute(now.Minute == 59 ? 0 : now.Minute + 1); break;
    case VK_END: SetMinute(0); break;
    case VK_LEFT:
      // SetMinute takes no hour away, so the step back over the hour is worked out here: 14:00
      // becomes 13:59, and 0:00 becomes 23:59 on the same date.
      if (now.Minute == 0) {
        TClockParts previous = now;
        previous.Hour = static_cast<uint16_t>(now.Hour == 0 ? 23 : now.Hour - 1);
        previous.Minute = 59;
        SetTime(WithClockParts(FTime, previous));
      } else {
        SetMinute(now.Minute - 1);
      }
      break;
    default: break;
  }
}

void TAdvWatch::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_COLORCHANGED:
      // The face cache holds the old background.
      FFaceValid = false;
      break;
    case WM_GETDLGCODE:
      // Asks for the arrow and other keys that a dialog would otherwise use for moving between
      // controls. Returning here keeps the base class from replacing the answer.
      message.Result = TabStop() ? DLGC_WANTARROWS | DLGC_WANTALLKEYS : 0;
      return;
    case WM_SETCURSOR:
      if (!ComponentState().Contains(csDesigning)) {
        TPoint p{};
        GetCursorPos(&p);
        p = ScreenToClient(p);
        // Chosen before the message goes on to the base class. With the AM/PM box hidden its
        // rectangle is empty, so the cursor stays the default one.
        SetCursor(PtInRect(GetAMPMRect(), p) ? crHandPoint : crDefault);
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}
