// Watches a component across a call that may free it, such as an event handler run from a
// message loop: Gone() tells whether the component has been deleted since the watch began (or
// was already on its way out, or nullptr, when it began). The watch is a free-notification link
// of its own, dropped with the watch.
#pragma once

#include "platform/rtl/Component.h"

class TComponentWatch : private TComponent {
 public:
  explicit TComponentWatch(TComponent* watched) : TComponent(nullptr), FWatched(watched) {
    if (FWatched && FWatched->ComponentState().Contains(csDestroying)) FWatched = nullptr;
    if (FWatched) FWatched->FreeNotification(this);
  }
  TComponentWatch(const TComponentWatch&) = delete;
  TComponentWatch& operator=(const TComponentWatch&) = delete;

  bool Gone() const { return FWatched == nullptr; }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FWatched) FWatched = nullptr;
  }

 private:
  TComponent* FWatched;
};
