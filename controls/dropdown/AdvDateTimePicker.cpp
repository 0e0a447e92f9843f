// The date-time pickers: the flat frame and AutoTab of TCustomDateTimePicker, and the label,
// the attached time picker and the merged value of TAdvDateTimePicker.
#include "controls/dropdown/AdvDateTimePicker.h"

#include <algorithm>

#include "controls/common/LabelPlacement.h"
#include "controls/graphics/AdvXPVS.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/VirtualKeys.h"

using namespace AdvDateTimePicker;

UINT AdvDateTimePicker::DTPShiftFocusMessage() {
  static const UINT message = RegisterWindowMessage(u"DTPShiftFocus");
  return message;
}

namespace {

bool IsDigitKey(char16_t key) { return key >= u'0' && key <= u'9'; }

// A time of day without its milliseconds.
TDateTime WholeSeconds(TDateTime value) {
  uint16_t h, m, s, ms;
  DecodeTime(value, h, m, s, ms);
  return EncodeTime(h, m, s, 0);
}

}  // namespace

// --- TCustomDateTimePicker -----------------------------------------------------------------------

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* owner) : TDateTimePicker(owner) {
  ButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 2;
  SetDoubleBuffered(true);
}

void TCustomDateTimePicker::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  Invalidate();
}

void TCustomDateTimePicker::SetCtl3D(bool value) {
  if (FCtl3D == value) return;
  FCtl3D = value;
  Invalidate();
}

TColor TCustomDateTimePicker::FrameColor() {
  if (FBorderStyle == bsNone && Parent()) return Parent()->Brush()->Color();
  return ThemeCapable ? static_cast<TColor>(0xB99D7F) : BorderColor;
}

void TCustomDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  if (FCtl3D) return;
  // The flat look: an outer frame, and (no visual style being active) a second one inside it.
  TCanvas* canvas = Canvas();
  const int w = Width(), h = Height();
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(FrameColor());
  canvas->Polyline({{0, h}, {0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
  canvas->Polyline({{1, h}, {1, 1}, {w - 2, 1}, {w - 2, h - 2}, {0, h - 2}});
}

void TCustomDateTimePicker::KeyPress(char16_t& key) {
  if (!IsDigitKey(key) || !FAutoTab) return TDateTimePicker::KeyPress(key);
  if (Kind() == dtkTime) {
    uint16_t ms;
    DecodeTime(TDateTimePicker::DateTime(), FBaseHour, FBaseMinute, FBaseSecond, ms);
  }
  TDateTimePicker::KeyPress(key);
  // Only a completed field moves on: "15" typed into a day must not split across two fields.
  if (DigitCompletedField() && HandleAllocated())
    PostMessage(Handle(), DTPShiftFocusMessage(), 0, 0);
}

void TCustomDateTimePicker::AutoAdvanceField() {
  if (Kind() != dtkTime) return;
  uint16_t h, m, s, ms;
  DecodeTime(TDateTimePicker::DateTime(), h, m, s, ms);
  if (h != FBaseHour || m != FBaseMinute || s != FBaseSecond)
    PostMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
}

void TCustomDateTimePicker::Dispatch(TMessage& message) {
  if (message.Msg == DTPShiftFocusMessage()) AutoAdvanceField();
  if (message.Msg == CM_CTL3DCHANGED) {
    TDateTimePicker::Dispatch(message);
    Invalidate();
    return;
  }
  TDateTimePicker::Dispatch(message);
}

// --- TAdvDateTimePicker --------------------------------------------------------------------------

TAdvDateTimePicker::TAdvDateTimePicker(TComponent* owner) : TCustomDateTimePicker(owner) {
  TCustomDateTimePicker::SetBorderStyle(bsSingle);
  SetCtl3D(true);
  FLabelFont->OnChange = [this](TObject* sender) { LabelFontChanged(sender); };
}

TAdvDateTimePicker::~TAdvDateTimePicker() {
  Destroying();
  if (FLabel) {
    FLabel->SetParent(nullptr);
    delete FLabel;
    FLabel = nullptr;
  }
  delete FTimePicker;
  FTimePicker = nullptr;
}

TDateTime TAdvDateTimePicker::DateTime() {
  // The date with the time part's time of day, worked out without writing it back: a write
  // would check a cleared box and give an emptied picker its date again.
  if (FTimePicker) return JoinDayAndTime(TDateTimePicker::Date(), TimeOfDay(FTimePicker->Time()));
  return TDateTimePicker::DateTime();
}

void TAdvDateTimePicker::SetDateTime(TDateTime value) {
  const TDateTime whole = JoinDayAndTime(WholeDay(value), WholeSeconds(value));
  TDateTimePicker::SetDateTime(whole);
  if (FKind == TAdvDateTimeKind::dkDateTime && !FTimePicker) CreateTimePicker();
  ShowValueInTimePicker();
}

void TAdvDateTimePicker::ShowStoredDateTime(TDateTime value) {
  ShowUnbounded(JoinDayAndTime(WholeDay(value), WholeSeconds(value)));
  if (FKind == TAdvDateTimeKind::dkDateTime && !FTimePicker) CreateTimePicker();
  ShowValueInTimePicker();
}

void TAdvDateTimePicker::SetDate(TDateTime value) {
  SetDateTime(JoinDayAndTime(WholeDay(value), WholeSeconds(DateTime())));
}

TDateTime TAdvDateTimePicker::Time() const {
  if (FKind == TAdvDateTimeKind::dkDateTime && FTimePicker) return FTimePicker->Time();
  return TDateTimePicker::Time();
}

void TAdvDateTimePicker::SetTime(TDateTime value) {
  TDateTimePicker::SetTime(value);
  if (FTimePicker) FTimePicker->SetTime(value);
  UpdateTimePicker();
}

void TAdvDateTimePicker::SetTimeFormat(const String& value) {
  if (FTimePicker) FTimePicker->SetFormat(value);
  if (FKind == TAdvDateTimeKind::dkTime) SetFormat(value);
  FTimeFormat = value;
  UpdateTimePicker();
}

void TAdvDateTimePicker::SetKind(TAdvDateTimeKind value) {
  if (FKind == value) return;
  FKind = value;
  TDateTimePicker::SetKind(value == TAdvDateTimeKind::dkTime ? dtkTime : dtkDate);
  if (value == TAdvDateTimeKind::dkDateTime) CreateTimePicker();
  UpdateTimePicker();
}

void TAdvDateTimePicker::SetAutoTab(bool value) {
  TCustomDateTimePicker::SetAutoTab(value);
  if (FTimePicker) FTimePicker->SetAutoTab(value);
}

void TAdvDateTimePicker::SetBorderStyle(TBorderStyle value) {
  TCustomDateTimePicker::SetBorderStyle(value);
  UpdateTimePicker();
}

void TAdvDateTimePicker::CreateTimePicker() {
  if (FKind != TAdvDateTimeKind::dkDateTime || FTimePicker) return;
  FTimePicker = new TCustomDateTimePicker(this);
  const bool designLoading = ComponentState().Contains(csLoading) &&
                             ComponentState().Contains(csDesigning);
  if (!designLoading) FTimePicker->SetParent(this);
  FTimePicker->SetBounds(0, 0, 90, 17);
  FTimePicker->SetVisible(false);
  FTimePicker->SetEnabled(Enabled());
  FTimePicker->SetKind(dtkTime);
  ShowValueInTimePicker();
  FTimePicker->SetAutoTab(AutoTab());
  FTimePicker->OnChange = [this](TObject*) {
    TimePickerChanged();
    if (OnTimeChange) OnTimeChange(this);
  };
  FTimePicker->OnClick = [this](TObject*) { TimePickerClick(); };
  FTimePicker->OnKeyPress = [this](TObject*, char16_t& key) { TimePickerKeyPress(key); };
  // The picker's OnKeyDown sees the time picker's keys; its own key handling must not, or an
  // arrow in the time would step the date as well.
  FTimePicker->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
  };
}

void TAdvDateTimePicker::TimePickerChanged() {
  // The control's own time follows the person's choice at once, so that a value the control is
  // given whole (the check box's message among them) carries that time.
  if (FTimePicker && WholeSeconds(FTimePicker->Time()) != WholeSeconds(TDateTimePicker::Time()))
    TDateTimePicker::SetTime(FTimePicker->Time());
  if (OnChange) OnChange(this);
}

void TAdvDateTimePicker::ShowValueInTimePicker() {
  if (!FTimePicker) return;
  FTimePicker->SetDateTime(TDateTimePicker::DateTime());
  // A control without a value (emptied, as for a NULL field) shows no time either: 00:00:00
  // would read as a time that was set.
  if (Empty()) FTimePicker->SetText(String());
}

void TAdvDateTimePicker::TimePickerClick() {
  if (OnClick) OnClick(this);
}

void TAdvDateTimePicker::TimePickerKeyPress(char16_t&) {}

void TAdvDateTimePicker::UpdateTimePicker() {
  if (!FTimePicker) return;
  if (FTimePicker->Parent() != this) FTimePicker->SetParent(this);
  FTimePicker->SetColor(Color());
  FTimePicker->SetEnabled(Enabled() && (Checked() || !ShowCheckbox()));
  FTimePicker->SetVisible(FKind == TAdvDateTimeKind::dkDateTime);
  // The time part is the time picker's, where the person sets it: it is taken back before the
  // time picker is given the whole value, or a resize or a new colour would undo the choice.
  // Only a time that differs is written back: writing the value marks the box checked.
  if (WholeSeconds(FTimePicker->Time()) != WholeSeconds(TDateTimePicker::Time()))
    TDateTimePicker::SetTime(FTimePicker->Time());
  ShowValueInTimePicker();
  FTimePicker->SetFormat(FTimeFormat);
  FTimePicker->Font()->Assign(Font());
  const bool loading = ComponentState().Contains(csLoading) &&
                       !ComponentState().Contains(csDesigning);
  if (FTimePicker->Visible() || loading) {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    TRect r{0, 0, 1000, 200};
    DrawText(canvas->Handle(), FTimePicker->DisplayText(), r, DT_CALCRECT | DT_SINGLELINE);
    const int a = r.Width() + 31;
    // A bevel takes 4 pixels from the room right of the time part and from its height.
    const bool bevel = (BevelInner() != bvNone || BevelOuter() != bvNone) && BevelKind() != bkNone;
    const int b = bevel ? 4 : 0;
    // No visual style is ever active: the themes-off place, left of the drop-down button.
    const int right = ButtonRect().Left - 2;
    FTimePicker->SetBounds(right - a - b, 2, a, Height() - b - 4);
  } else {
    delete FTimePicker;
    FTimePicker = nullptr;
  }
}

void TAdvDateTimePicker::CreateWnd() {
  TCustomDateTimePicker::CreateWnd();
  const TAdvDateTimeKind kind = FKind;
  FKind = TAdvDateTimeKind::dkDate;
  SetKind(kind);
  if (FLabel) UpdateLabelPosition();
}

void TAdvDateTimePicker::Loaded() {
  TCustomDateTimePicker::Loaded();
  if (!ComponentState().Contains(csDesigning)) {
    CreateTimePicker();
    UpdateTimePicker();
    if (!Checked()) SetChecked(false);
    if (FTimePicker && !Checked()) FTimePicker->SetEnabled(false);
  }
  if (!FLabelAlwaysEnabled && FLabel) FLabel->SetEnabled(Enabled());
  if (FLabel) UpdateLabel();
  if (ParentFont() && FLabel) FLabel->Font()->Assign(Font());
  FLabelUsesEditFont = ParentFont();
  UpdateLabel();
}

void TAdvDateTimePicker::Paint() {
  TCustomDateTimePicker::Paint();
  if (FFirstPaint) {
    FFirstPaint = false;
    UpdateTimePicker();
  }
}

void TAdvDateTimePicker::KeyPress(char16_t& key) {
  if (IsDigitKey(key) && AutoTab()) {
    uint16_t y, m, d;
    DecodeDate(TDateTimePicker::DateTime(), y, m, d);
    FBaseYear = y;
    FBaseMonth = m;
    FBaseDay = d;
  }
  TCustomDateTimePicker::KeyPress(key);
}

void TAdvDateTimePicker::AutoAdvanceField() {
  if (FKind == TAdvDateTimeKind::dkTime) return TCustomDateTimePicker::AutoAdvanceField();
  uint16_t y, m, d;
  DecodeDate(TDateTimePicker::DateTime(), y, m, d);
  const bool dayChanged = d != FBaseDay;
  const bool monthChanged = m != FBaseMonth;
  const bool yearChanged = y != FBaseYear;
  if (!dayChanged && !monthChanged && !yearChanged) return;
  // The field the format ends with completes the date; an empty format is the short date.
  const String format = Format().empty() ? FormatSettings().ShortDateFormat : Format();
  const char16_t last = format.empty() ? u'y' : format.back();
  const bool endsWithChanged = (dayChanged && (last == u'd' || last == u'D')) ||
                               (monthChanged && (last == u'm' || last == u'M')) ||
                               (yearChanged && (last == u'y' || last == u'Y'));
  if (endsWithChanged) {
    if (FTimePicker && FTimePicker->CanFocus()) FTimePicker->SetFocus();
  } else {
    PostMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  }
}

void TAdvDateTimePicker::CNNotify(TMessage& message) {
  auto* header = reinterpret_cast<NMHDR*>(message.LParam);
  // A date the person gives an emptied control shows its time part again, before OnChange.
  if (header && header->code == DTN_DATETIMECHANGE && FTimePicker && FTimePicker->Empty() &&
      !Empty())
    ShowValueInTimePicker();
  if (!ShowCheckbox() || !header) return TCustomDateTimePicker::Dispatch(message);
  if (header->code == DTN_DATETIMECHANGE) {
    TCustomDateTimePicker::Dispatch(message);
    auto* change = reinterpret_cast<NMDATETIMECHANGE*>(header);
    const bool cleared = change->dwFlags == static_cast<DWORD>(GDT_NONE);
    // A value just set from code keeps the time picker it enabled; a cleared box always
    // disables it, or a set from code would leave it enabled after the user cleared the box.
    if (FTimePicker && (!FIgnoreTimePickerCheck || cleared))
      FTimePicker->SetEnabled(Enabled() && Checked() && !cleared);
  } else if (header->code == DTN_USERSTRINGW) {
    auto* request = reinterpret_cast<NMDATETIMESTRINGW*>(header);
    const String text = request->pszUserString ? String(request->pszUserString) : String();
    TDateTime value = 0;
    bool valid = TryStrToDateTime(text, value);
    if (OnUserInput) OnUserInput(this, text, value, valid);
    // A text that does not read as a date is refused, whether or not a handler looked at it.
    request->dwFlags = static_cast<DWORD>(valid ? GDT_VALID : GDT_ERROR);
    if (valid) request->st = DateTimeToSystemTime(value);
    message.Result = 0;
  }
  FIgnoreTimePickerCheck = false;
}

bool TAdvDateTimePicker::MsgSetDateTime(const SYSTEMTIME& value, LRESULT flag) {
  const bool result = TCustomDateTimePicker::MsgSetDateTime(value, flag);
  if (ShowCheckbox() && FTimePicker) {
    FTimePicker->SetEnabled(Enabled() && Checked());
    FIgnoreTimePickerCheck = FTimePicker->Enabled();
  }
  return result;
}

void TAdvDateTimePicker::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CN_NOTIFY: CNNotify(message); return;
    case DTM_SETSYSTEMTIME:
      TCustomDateTimePicker::Dispatch(message);
      // A value sent to the window past SetDateTime reaches the time part too; otherwise the
      // time picker's older time would be copied back at the next resize or colour change.
      if (message.Result != 0 && static_cast<LRESULT>(message.WParam) == GDT_VALID)
        ShowValueInTimePicker();
      if (ShowCheckbox() && !ComponentState().Contains(csDesigning) && FTimePicker &&
          static_cast<LRESULT>(message.WParam) == GDT_NONE)
        FTimePicker->SetEnabled(Enabled() && Checked());
      return;
    case WM_SETTEXT:
      // An empty text empties the control, and its time part with it.
      TCustomDateTimePicker::Dispatch(message);
      if (Empty()) ShowValueInTimePicker();
      return;
    case CM_FONTCHANGED:
      // A form read with ParentFont gives the label the control's font as it arrives.
      if ((ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) &&
          FLabel && ParentFont())
        FLabel->Font()->Assign(Font());
      TCustomDateTimePicker::Dispatch(message);
      return;
    case CM_ENABLEDCHANGED:
      TCustomDateTimePicker::Dispatch(message);
      if (FTimePicker) FTimePicker->SetEnabled(Enabled());
      if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
      return;
    case CM_VISIBLECHANGED:
    case CM_SHOWINGCHANGED:
      TCustomDateTimePicker::Dispatch(message);
      if (FLabel) FLabel->SetVisible(Visible());
      return;
    case CM_PARENTFONTCHANGED:
      TCustomDateTimePicker::Dispatch(message);
      if (FLabel && ParentFont()) FLabel->Font()->Assign(Font());
      return;
    case CM_COLORCHANGED:
    case WM_SIZE:
      TCustomDateTimePicker::Dispatch(message);
      UpdateTimePicker();
      return;
    case WM_SETFOCUS:
      TCustomDateTimePicker::Dispatch(message);
      if (!ComponentState().Contains(csLoading) && FocusLabel && FLabel)
        FLabel->Font()->SetStyle(FLabel->Font()->Style() << fsBold);
      return;
    case WM_KILLFOCUS:
      if (FocusLabel && FLabel) FLabel->Font()->SetStyle(FLabel->Font()->Style() >> fsBold);
      TCustomDateTimePicker::Dispatch(message);
      return;
    default: TCustomDateTimePicker::Dispatch(message);
  }
}

// --- The label -----------------------------------------------------------------------------------

String TAdvDateTimePicker::LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }

void TAdvDateTimePicker::SetLabelCaption(const String& value) {
  if (!FLabel) {
    FLabel = new TLabel(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->OnClick = [this](TObject*) {
      if (OnLabelClick) OnLabelClick(this);
    };
    FLabel->OnDblClick = [this](TObject*) {
      if (OnLabelDblClick) OnLabelDblClick(this);
    };
  }
  FLabel->SetCaption(value);
  UpdateLabel();
}

void TAdvDateTimePicker::LabelSettingChanged() {
  if (FLabel) UpdateLabel();
}

void TAdvDateTimePicker::LabelAlwaysEnabledChanged() {
  if (FLabelAlwaysEnabled && FLabel) FLabel->SetEnabled(true);
  Invalidate();
}

void TAdvDateTimePicker::LabelFontChanged(TObject*) {
  if (FLabel) UpdateLabel();
  if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    SetParentFont(false);
}

void TAdvDateTimePicker::UpdateLabel() {
  if (!FLabel || !FLabel->Parent()) return;
  FLabel->SetTransparent(FLabelTransparent);
  FLabel->Font()->Assign(FLabelUsesEditFont ? Font() : FLabelFont.get());
  if (FLabel->Parent()->HandleAllocated()) UpdateLabelPosition();
}

void TAdvDateTimePicker::UpdateLabelPosition() {
  if (!FLabel) return;
  const int textWidth = AdvEdit::CaptionWidth(FLabel->Font(), FLabel->Caption());
  // The first thirteen label places are the same in every control unit.
  TPoint origin = AdvEdit::LabelOrigin(static_cast<AdvEdit::TLabelPosition>(FLabelPosition),
                                       BoundsRect(), {FLabel->Width(), FLabel->Height()},
                                       textWidth, FLabelMargin);
  FLabel->SetBounds(origin.X, origin.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

void TAdvDateTimePicker::SetParent(TWinControl* value) {
  TCustomDateTimePicker::SetParent(value);
  if (FLabel) FLabel->SetParent(value);
}

void TAdvDateTimePicker::SetBounds(int left, int top, int width, int height) {
  TCustomDateTimePicker::SetBounds(left, top, width, height);
  if (FLabel && FLabel->Parent()) UpdateLabel();
}
