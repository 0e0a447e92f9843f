// The time picker drop-down and its analog clock.
//
// TAdvWatch is a custom-drawn clock: a round, square or rounded-square dial with tick marks, hour
// numbers and an AM/PM box, drawn once into a face cache, and hands drawn over a copy of the cache
// at every paint. It shows its own Time, which the user sets with gliding hands, or, with
// Settings.Auto, the running time. TAdvTimePickerDropDown is a masked time edit whose popup holds
// the clock and, optionally, a time spin control.
//
// Sources: _Watch (geometry and painting), _WatchInput (setting the hands, the glide, mouse and
// keys), _WatchStyles (the twelve looks and the colour presets, as data), and the drop-down.
#pragma once

#include <memory>
#include <type_traits>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/graphics/AdvStyleIF.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Graphic.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timer.h"

class TGPGraphics;

enum class TWatchShape { wsCircle, wsRect, wsRoundRect };
// psShortLine and psLineArrow draw as psLine.
enum class TPointerStyle { psLine, psShortLine, psPointer, psLineArrow };
enum class TWatchGradient { wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward };
enum class TTickMarks { tmAll, tmHours, tmQuartHours, tmNone };
enum class THourMarkStyle { hmsLine, hmsQuartDblLine };
enum class TAMPMFrame { apRect, apRoundRect };
enum class TWatchStyle {
  wsClassic, wsTower, wsFluorescent, wsEmerald, wsBlueStar, wsFuchsia, wsBlack, wsBlackWhite,
  wsGray, wsSuperNova, wsSports, wsSmooth
};

class TWatchAppearance;

// One value of the dial's look, read and written as a field: a write that changes it tells the
// appearance (which fires OnChange, so a shown clock repaints), unless the value is one that is
// stored without notification. Store changes the value without telling anyone.
template <class T>
class TWatchProperty {
 public:
  TWatchProperty(TWatchAppearance* owner, T value, bool notifies = true)
      : FOwner(owner), FValue(value), FNotifies(notifies) {}
  TWatchProperty(const TWatchProperty&) = delete;
  operator T() const { return FValue; }
  T Value() const { return FValue; }
  TWatchProperty& operator=(T value);
  TWatchProperty& operator=(const TWatchProperty& other) { return *this = other.FValue; }
  void Store(T value) { FValue = value; }

 private:
  TWatchAppearance* FOwner;
  T FValue;
  bool FNotifies;
};

// The dial's look. Every value fires OnChange when a write changes it (AMPMColor and
// AMPMBorderColor are stored without notification); the fonts and the picture fire it through
// their setters and their own changes.
class TWatchAppearance : public TPersistent {
 public:
  TWatchAppearance();
  ~TWatchAppearance() override;
  // From another appearance: every property; anything else raises EConvertError.
  void Assign(TPersistent* source) override;
  template <class T>
  void Set(TWatchProperty<T> TWatchAppearance::*field, std::type_identity_t<T> value) {
    this->*field = value;
  }
  void SetAMPMColor(TColor value) { AMPMColor = value; }
  void SetAMPMBorderColor(TColor value) { AMPMBorderColor = value; }
  TFont* HourFont() const { return FHourFont.get(); }
  void SetHourFont(TFont* value);
  TFont* AMPMFont() const { return FAMPMFont.get(); }
  void SetAMPMFont(TFont* value);
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* value);
  void Changed();

  TWatchProperty<int> Size{this, 0};
  TWatchProperty<TColor> HourPointer{this, clBlack};
  TWatchProperty<TColor> BackgroundColor{this, clWhite};
  TWatchProperty<TColor> MinutePointerShadow{this, clBtnShadow};
  TWatchProperty<TColor> BackgroundColorTo{this, clNone};
  TWatchProperty<TColor> HourPointerShadow{this, clBtnShadow};
  TWatchProperty<TColor> SecondPointer{this, clRed};
  TWatchProperty<TColor> BorderColor{this, clBlack};
  TWatchProperty<TColor> MinutePointer{this, clBlack};
  TWatchProperty<TAMPMFrame> AMPMFrame{this, TAMPMFrame::apRect};
  TWatchProperty<TWatchShape> Shape{this, TWatchShape::wsCircle};
  TWatchProperty<TPointerStyle> PointerStyle{this, TPointerStyle::psLine};
  TWatchProperty<int> HourPointerSize{this, 4};
  TWatchProperty<int> SecondPointerSize{this, 1};
  TWatchProperty<int> MinutePointerSize{this, 3};
  TWatchProperty<TColor> HourColor{this, clBlack};
  TWatchProperty<TColor> MinuteColor{this, static_cast<TColor>(0x808080)};
  TWatchProperty<int> CenterPointSize{this, 4};
  TWatchProperty<TColor> CenterPointColor{this, clBlack};
  TWatchProperty<TColor> CenterPointBorderColor{this, clNone};
  TWatchProperty<TWatchGradient> BackgroundGradient{this, TWatchGradient::wgVertical};
  TWatchProperty<int> HourMarkLength{this, 0};
  TWatchProperty<int> HourMarkWidth{this, 1};
  TWatchProperty<int> MinuteMarkLength{this, 0};
  TWatchProperty<int> MinuteMarkWidth{this, 1};
  TWatchProperty<int> BorderWidth{this, 4};
  TWatchProperty<TColor> AMPMColor{this, clWhite, false};
  TWatchProperty<TColor> AMPMBorderColor{this, clBlack, false};
  TWatchProperty<TColor> CenterPointOuterBorderColor{this, clNone};
  TWatchProperty<TTickMarks> TickMarks{this, TTickMarks::tmAll};
  TWatchProperty<THourMarkStyle> HourMarkStyle{this, THourMarkStyle::hmsLine};
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TFont> FHourFont;
  std::unique_ptr<TFont> FAMPMFont;
  std::unique_ptr<TPicture> FPicture;
};

template <class T>
TWatchProperty<T>& TWatchProperty<T>::operator=(T value) {
  if (value == FValue) return *this;
  FValue = value;
  if (FNotifies) FOwner->Changed();
  return *this;
}

class TWatchSettings : public TPersistent {
 public:
  void Assign(TPersistent* source) override;
  bool Auto() const { return FAuto; }
  void SetAuto(bool value);
  bool Second() const { return FSecond; }
  void SetSecond(bool value);
  int TimeOffset() const { return FTimeOffset; }
  void SetTimeOffset(int value);
  TNotifyEvent OnChange;

 private:
  void Changed();
  bool FAuto = false;
  bool FSecond = true;
  int FTimeOffset = 0;
};

// The analog clock.
class TAdvWatch : public TCustomControl, public IComponentStyle {
 public:
  explicit TAdvWatch(TComponent* owner);
  ~TAdvWatch() override;

  TWatchAppearance* Appearance() const { return FAppearance.get(); }
  // Takes every value of the given look; a shown clock repaints.
  void SetAppearance(TWatchAppearance* value) {
    FAppearance->Assign(value);
    InvalidateFace();
  }
  TWatchSettings* Settings() const { return FSettings.get(); }
  void SetSettings(TWatchSettings* value) { FSettings->Assign(value); }
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime value);
  bool Animation = true;
  int AnimationFactor = 10;
  bool ShowAMPM() const { return FShowAMPM; }
  void SetShowAMPM(bool value);
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool value);
  TWatchStyle Style() const { return FStyle; }
  void SetStyle(TWatchStyle value);
  bool IsAM() const { return FIsAM; }
  // Whether the AM/PM box is rolling to its new text.
  bool Rolling() const { return FRollFrame >= 0; }
  String Version() const { return u"1.1.0.0"; }
  virtual uint32_t GetVersionNr() const { return 0x01010000; }
  TNotifyEvent OnChange;
  // The clock publishes the base's DockSite and docking events (OnDockDrop, OnDockOver,
  // OnEndDock, OnStartDock, OnUnDock): held for a program to assign, never fired, as nothing
  // docks here.

  // --- Setting the hands (AdvTimePickerDropDown_WatchInput.cpp) ---
  // The system time plus TimeOffset minutes with Settings.Auto, else Time.
  TDateTime GetDisplayTime() const;
  void SetHour(int hour);
  // Raises Exception "Invalid time" for 60 and above.
  void SetMinute(int minute);
  // The keys of the time picker's popup: A, P, Page Up/Down, Home, End, Left, Right.
  void HandleKey(WORD key);
  int MinuteAtPos(int x, int y);
  int HourAtPos(int x, int y);

  // --- Geometry and painting (AdvTimePickerDropDown_Watch.cpp) ---
  TRect GetFaceRect();
  TPoint GetCenter();
  int GetRadius();
  // (-1, -1, -1, -1) without ShowAMPM.
  TRect GetAMPMRect();
  // Where number n's text is anchored, for a text of the height given.
  TPoint NumberAnchor(int n, int textHeight);
  // Redraws the hands over the face cache (the dial is not drawn again).
  void RefreshHands();
  // Draws or measures a text with GDI+ in the font (family "Arial" when GDI+ has not the font's);
  // alignment 0 near, 1 far, 2 centre; hint 1 clear-type grid fit, 2 anti-aliased.
  static TRect DrawClockText(TCanvas* canvas, TGPGraphics* graphics, int alignment, int hint,
                             bool draw, bool enabled, TFont* font, const String& text,
                             const TRect& rect);

  // --- Looks (AdvTimePickerDropDown_WatchStyles.cpp) ---
  void SetComponentStyle(TStylePreset preset) override;
  // The clock colour preset on any appearance (the time picker applies it to its own copy).
  static void ApplyColorPreset(TWatchAppearance* appearance, TStylePreset preset);

  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Resize() override;

 private:
  void InternalSetTime(TDateTime value);
  void SetIsAM(bool value);
  void QuietIsAM(bool value);
  void SettingsChanged(TObject* sender);
  void AppearanceChanged(TObject* sender);
  void GlideTick(TObject* sender);
  void RollTick(TObject* sender);
  void FinishRoll();
  bool GlideApplies() const;
  void InvalidateFace();
  void BuildFaceCache();
  void DrawFace(TGPGraphics& graphics);
  void DrawTicks(TGPGraphics& graphics);
  void DrawNumbers(TGPGraphics& graphics, TCanvas* canvas);
  void DrawAMPM(TGPGraphics& graphics, TCanvas* canvas);
  void DrawHands(TCanvas* canvas);
  void DrawRollingBox(TCanvas* canvas);

  std::unique_ptr<TWatchAppearance> FAppearance;
  std::unique_ptr<TWatchSettings> FSettings;
  TDateTime FTime = 0;
  std::unique_ptr<TBitmap> FFaceCache;
  bool FFaceValid = false;
  TTimer* FTickTimer = nullptr;
  TTimer* FGlideTimer = nullptr;
  TTimer* FRollTimer = nullptr;
  int FHourTarget = 0;
  int FMinuteTarget = 0;
  int FMinuteStart = 0;
  bool FGlidingHour = false;
  bool FDirectSet = false;
  bool FIsAM = true;
  bool FShowAMPM = true;
  bool FShowNumbers = true;
  bool FQuietAMPM = false;
  TWatchStyle FStyle = TWatchStyle::wsClassic;
  int FRollFrame = -1;  // the frame of the AM/PM roll; -1 when not rolling
  int FRollFrames = 0;
  bool FRollFromAM = true;
};

// --- The drop-down (AdvTimePickerDropDown.cpp) ----------------------------------------------------

class TAdvTimePickerDropDown : public TAdvCustomDropDown {
 public:
  explicit TAdvTimePickerDropDown(TComponent* owner);
  ~TAdvTimePickerDropDown() override;

  bool ShowTimePicker = false;
  TAdvWatch* Clock() const { return FClock; }
  TDateTimePicker* TimeControl() const { return FTimeControl; }
  TPanel* ClockPanel() const { return FClockPanel; }
  TWatchAppearance* WatchAppearance() const { return FWatchAppearance.get(); }
  void SetWatchAppearance(TWatchAppearance* value) { FWatchAppearance->Assign(value); }
  TWatchSettings* WatchSettings() const { return FWatchSettings.get(); }
  void SetWatchSettings(TWatchSettings* value) { FWatchSettings->Assign(value); }
  bool ShowWatchAMPM = true;
  bool ShowWatchNumbers = true;
  bool Animation = true;
  int AnimationFactor = 10;
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime value);
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool value);
  TNotifyEvent OnTimeChange;

  // A field set to a value in range (hour 0..23, minute and second 0..59) that differs; fires
  // OnTimeChange.
  void ChangeHour(int hour);
  void ChangeMinute(int minute);
  void ChangeSecond(int second);
  // Two digits a field joined by the locale's time separator.
  String FormatTime(int hour, int minute, int second) const;

  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void HideDropDown(bool cancelled) override;
  void DropDownHidden(TObject* sender) override;
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift) override;
  void FormKeyUp(TObject* sender, WORD& key, TShiftState shift) override;
  void ControlKeyDown(TObject* sender, WORD& key, TShiftState shift) override;
  void ControlKeyUp(TObject* sender, WORD& key, TShiftState shift) override;
  void ControlKeyPress(TObject* sender, char16_t& key) override;
  void SetComponentStyle(TStylePreset preset) override;

 protected:
  // A whole time in the text becomes Time; one out of range raises EConvertError.
  void Change() override;
  void DoExit() override;

 private:
  void ApplyMask();
  void WMKeyDown(TMessage& message) override;
  void ClockChanged(TObject* sender);
  void TimeControlChanged(TObject* sender);
  void WriteTimeText();
  void StepField(bool up);

  std::unique_ptr<TWatchAppearance> FWatchAppearance;
  std::unique_ptr<TWatchSettings> FWatchSettings;
  TAdvWatch* FClock = nullptr;
  TDateTimePicker* FTimeControl = nullptr;
  TPanel* FClockPanel = nullptr;
  TDateTime FTime = 0;
  bool FUpdatingText = false;
  bool FShowSeconds = true;
  // What a cancelled close gives back: the time, text and clock as they were at opening.
  TDateTime FOpeningTime = 0;
  String FOpeningText;
};

// The time parser the edit reads its text with: hours, minutes and (with seconds) seconds
// separated by sep, blanks reading as 0 (so "1 " is 10). ReadTimeText is false for a text that
// is not a whole time of that form; ParseTimeText is also false for a time out of range (an hour
// above 23, a minute or second above 59).
struct TTimeTextParts {
  int Hour = 0, Minute = 0, Second = 0;
};
bool ReadTimeText(const String& text, bool withSeconds, char16_t sep, TTimeTextParts& parts);
bool ParseTimeText(const String& text, bool withSeconds, char16_t sep, TTimeTextParts& parts);
