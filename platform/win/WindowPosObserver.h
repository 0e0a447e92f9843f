// Watching windows move: an observer sees every WM_WINDOWPOSCHANGED any window of the session
// receives, just before the window's own procedure, with the window's new place. Windows belong
// to the thread that runs the session, so observers are added, called and removed there.
#pragma once

#include <functional>

#include "platform/win/Messages.h"

using TWindowPosObserver = std::function<void(HWND window, const WINDOWPOS& pos)>;

// A positive number that removes the observer again.
int AddWindowPosObserver(TWindowPosObserver observer);
// An unknown number (or 0) is ignored; an observer may remove itself or another while called.
void RemoveWindowPosObserver(int id);
// Calls the observers in the order they were added (the window layer, on delivery).
void NotifyWindowPosObservers(HWND window, const WINDOWPOS& pos);
