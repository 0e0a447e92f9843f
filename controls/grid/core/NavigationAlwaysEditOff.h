#pragma once

#include "controls/grid/core/GridSettings.h"

// Holds Navigation.AlwaysEdit off for one scope, so that the grid taking the focus meanwhile does
// not open its own editor over the cell; puts back what it held, also when an exception passes.
class TNavigationAlwaysEditOff {
 public:
  explicit TNavigationAlwaysEditOff(TNavigation* navigation)
      : FNavigation(navigation), FWas(navigation->AlwaysEdit()) {
    FNavigation->SetAlwaysEdit(false);
  }
  ~TNavigationAlwaysEditOff() { FNavigation->SetAlwaysEdit(FWas); }
  TNavigationAlwaysEditOff(const TNavigationAlwaysEditOff&) = delete;
  TNavigationAlwaysEditOff& operator=(const TNavigationAlwaysEditOff&) = delete;

 private:
  TNavigation* FNavigation;
  bool FWas;
};
