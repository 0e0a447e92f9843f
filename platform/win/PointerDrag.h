// The loop a mouse drag of a window runs until the button is released: every pointer message of
// the window goes to the drag, everything else is dispatched as usual.
#pragma once

#include <functional>
#include <memory>

#include "platform/win/WindowSystem.h"

// Runs between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE with the pointer captured: follow hears each
// pointer position (the release's too). With cancel given, Esc calls it and ends the drag; without
// it Esc is an ordinary key. A quit request the loop takes off the queue is posted again.
void RunPointerDrag(const std::shared_ptr<TWindow>& window, const std::function<void(TPoint)>& follow,
                    const std::function<void()>& cancel = nullptr);
