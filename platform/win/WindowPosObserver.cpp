// The observers of window moves, kept with the session.
#include "platform/win/WindowPosObserver.h"

#include <algorithm>

#include "platform/win/WindowSystem.h"

int AddWindowPosObserver(TWindowPosObserver observer) {
  TWindowSystem& system = WindowSystem();
  const int id = system.NextPosObserverId++;
  system.PosObservers.push_back({id, std::move(observer)});
  return id;
}

void RemoveWindowPosObserver(int id) {
  if (id <= 0 || !HasWindowSystem()) return;
  auto& observers = WindowSystem().PosObservers;
  std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

void NotifyWindowPosObservers(HWND window, const WINDOWPOS& pos) {
  TWindowSystem& system = WindowSystem();
  if (system.PosObservers.empty()) return;
  // A copy: an observer may move windows (and so come back here) or change the list.
  const auto observers = system.PosObservers;
  for (const auto& [id, observer] : observers) {
    const auto& current = system.PosObservers;
    const bool stillThere = std::any_of(current.begin(), current.end(),
                                        [key = id](const auto& entry) { return entry.first == key; });
    if (stillThere) observer(window, pos);
  }
}
