// The settings of an attached caption label as every control that carries one publishes them:
// its place (in the control unit's own position type), the gap to the control, transparency,
// whether it stays enabled beside a disabled control, and its font. A setter stores the value
// and tells the control, which brings its label up to date by its own rules.
#pragma once

#include <memory>

#include "platform/gdi/GraphicsObjects.h"

template <class TPosition>
class TLabelSettings {
 public:
  virtual ~TLabelSettings() = default;

  TPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TPosition value) {
    FLabelPosition = value;
    LabelSettingChanged();
  }
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int value) {
    FLabelMargin = value;
    LabelSettingChanged();
  }
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool value) {
    FLabelTransparent = value;
    LabelSettingChanged();
  }
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool value) {
    FLabelAlwaysEnabled = value;
    LabelAlwaysEnabledChanged();
  }
  TFont* LabelFont() const { return FLabelFont.get(); }
  // Copied only while the control does not take its parent's font.
  void SetLabelFont(TFont* value) {
    if (!LabelFollowsParentFont()) FLabelFont->Assign(value);
    LabelSettingChanged();
  }

 protected:
  TLabelSettings() : FLabelFont(std::make_unique<TFont>()) {}
  // Place, gap, transparency or font changed.
  virtual void LabelSettingChanged() = 0;
  virtual void LabelAlwaysEnabledChanged() { LabelSettingChanged(); }
  virtual bool LabelFollowsParentFont() const = 0;

  TPosition FLabelPosition{};
  int FLabelMargin = 4;
  bool FLabelTransparent = false;
  bool FLabelAlwaysEnabled = false;
  std::unique_ptr<TFont> FLabelFont;
};
