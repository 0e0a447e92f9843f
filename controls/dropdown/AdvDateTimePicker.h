// The date-time picker of the edit forms and the grid: the platform's picker with a flat frame
// for the non-3D look and AutoTab (a digit that completes a field moves the caret on), and
// TAdvDateTimePicker, which adds an attached label and a third kind that places a time-only
// picker inside its right part, merging both into one value.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/common/LabelSettings.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace AdvDateTimePicker {

// The picker's label places (thirteen; lpRighBottom is the name forms store).
enum class TLabelPosition {
  lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
  lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
  lpRighBottom
};

// The message AutoTab posts to itself after a digit; the string grid registers the same name.
UINT DTPShiftFocusMessage();

}  // namespace AdvDateTimePicker

enum class TAdvDateTimeKind { dkDate, dkTime, dkDateTime };

class TCustomDateTimePicker : public TDateTimePicker {
 public:
  explicit TCustomDateTimePicker(TComponent* owner);

  bool AutoTab() const { return FAutoTab; }
  virtual void SetAutoTab(bool value) { FAutoTab = value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TBorderStyle value);
  TColor BorderColor = clBlack;
  int ButtonWidth;
  bool ThemeCapable = true;
  bool IsWinXPOrLater = true;
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  // Whether the picker keeps the system's border: True here, False in the data-aware picker.
  // Nothing of this system asks it (the frame is the picker's own painting); it stays for a
  // descendant that overrides or asks it.
  virtual bool UseSystemBorder() { return true; }
  // The frame's colour in the flat look.
  TColor FrameColor();
  void Dispatch(TMessage& message) override;

 protected:
  // The digit just typed completed a field: move on when the value changed.
  virtual void AutoAdvanceField();
  void KeyPress(char16_t& key) override;
  void Paint() override;
  // Hour, minute and second before the last digit (time kind).
  uint16_t FBaseHour = 0, FBaseMinute = 0, FBaseSecond = 0;

 private:
  bool FAutoTab = false;
  TBorderStyle FBorderStyle = bsNone;
  bool FCtl3D = false;
};

class TAdvDateTimePicker : public TCustomDateTimePicker,
                           public TLabelSettings<AdvDateTimePicker::TLabelPosition> {
 public:
  explicit TAdvDateTimePicker(TComponent* owner);
  ~TAdvDateTimePicker() override;

  TAdvDateTimeKind Kind() const { return FKind; }
  void SetKind(TAdvDateTimeKind value);
  // The value; with the attached time picker, its time of day.
  TDateTime DateTime();
  virtual void SetDateTime(TDateTime value);
  TDateTime Date() const { return TDateTimePicker::Date(); }
  // Keeps the time of day; the new value's time part and milliseconds are dropped.
  void SetDate(TDateTime value);
  TDateTime Time() const;
  void SetTime(TDateTime value);
  const String& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const String& value);
  void SetAutoTab(bool value) override;
  void SetBorderStyle(TBorderStyle value) override;
  bool UseSystemBorder() override { return false; }
  TCustomDateTimePicker* TimePicker() const { return FTimePicker; }
  String Version() const { return u"1.2.0.2"; }
  void SetVersion(const String&) {}

  String LabelCaption() const;
  void SetLabelCaption(const String& value);
  bool FocusLabel = false;
  TLabel* AttachedLabel() const { return FLabel; }

  TNotifyEvent OnLabelClick;
  TNotifyEvent OnLabelDblClick;
  // A change made in the attached time picker (after OnChange).
  TNotifyEvent OnTimeChange;

  void SetParent(TWinControl* value) override;
  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;

  // Places and refreshes the attached time picker; frees it when the kind no longer has one.
  void UpdateTimePicker();

 protected:
  virtual void TimePickerChanged();
  virtual void TimePickerClick();
  virtual void TimePickerKeyPress(char16_t& key);
  void AutoAdvanceField() override;
  void KeyPress(char16_t& key) override;
  void Loaded() override;
  void CreateWnd() override;
  void Paint() override;
  // A stored value shown as it is, outside MinDate and MaxDate too (with its time part).
  void ShowStoredDateTime(TDateTime value);
  // A value set from code (or the box cleared) enables or disables the attached time picker.
  bool MsgSetDateTime(const SYSTEMTIME& value, LRESULT flag) override;
  void CreateTimePicker();
  // Gives the time part the control's value, and leaves it empty while the control is.
  void ShowValueInTimePicker();
  void UpdateLabel();
  void UpdateLabelPosition();
  void LabelSettingChanged() override;
  void LabelAlwaysEnabledChanged() override;
  bool LabelFollowsParentFont() const override { return ParentFont(); }

 private:
  void CNNotify(TMessage& message);
  void LabelFontChanged(TObject* sender);

  TAdvDateTimeKind FKind = TAdvDateTimeKind::dkDateTime;
  String FTimeFormat;
  TCustomDateTimePicker* FTimePicker = nullptr;
  TLabel* FLabel = nullptr;
  bool FLabelUsesEditFont = false;
  bool FIgnoreTimePickerCheck = false;
  bool FFirstPaint = true;
  uint16_t FBaseYear = 0, FBaseMonth = 0, FBaseDay = 0;
};
