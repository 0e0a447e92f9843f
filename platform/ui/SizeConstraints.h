// The size limits of a control: the smallest and largest width and height it may take, 0 for
// no limit. The control keeps every size it is given inside them, and a form tells the system's
// sizing loop of them (WM_GETMINMAXINFO).
#pragma once

#include <algorithm>

#include "platform/rtl/Persistent.h"

class TSizeConstraints : public TPersistent {
 public:
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value) { Set(FMinWidth, value); }
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int value) { Set(FMinHeight, value); }
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value) { Set(FMaxWidth, value); }
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int value) { Set(FMaxHeight, value); }

  // A size kept inside the limits (a maximum below the minimum yields to the minimum).
  void Constrain(int& width, int& height) const {
    if (FMaxWidth > 0) width = std::min(width, FMaxWidth);
    if (FMaxHeight > 0) height = std::min(height, FMaxHeight);
    width = std::max(width, FMinWidth);
    height = std::max(height, FMinHeight);
  }

  void Assign(TPersistent* source) override {
    auto* other = dynamic_cast<TSizeConstraints*>(source);
    if (!other) return TPersistent::Assign(source);
    FMinWidth = other->FMinWidth;
    FMinHeight = other->FMinHeight;
    FMaxWidth = other->FMaxWidth;
    FMaxHeight = other->FMaxHeight;
    if (OnChange) OnChange(this);
  }

  TNotifyEvent OnChange;

 private:
  void Set(int& field, int value) {
    value = std::max(value, 0);
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
  }

  int FMinWidth = 0;
  int FMinHeight = 0;
  int FMaxWidth = 0;
  int FMaxHeight = 0;
};
