/*
 * Runs a drag inside the program's own message loop and keeps the list of windows that accept
 * drops. RegisterDragDrop and RevokeDragDrop edit WindowSystem().DropTargets, where an entry owns
 * one reference on its target. DoDragDrop gives the capture to a hidden window and hands over to
 * TDragLoop, which asks the source whether to go on and turns pointer positions into calls on the
 * target found there. The capture must be set before the loop starts, since losing it cancels the
 * drag.
 */
#include "platform/win/DragDrop.h"

#include <algorithm>

#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr const char16_t* DragWindowClass = u"OleDragWindow";

IDropTarget* TargetOf(HWND window) {
  for (auto& [w, target] : WindowSystem().DropTargets)
    if (w == window) return target;
  return nullptr;
}

// The target under the pointer: one of our windows', or over none of them another program's.
IDropTarget* TargetAt(TPoint screen) {
  if (WindowFromPoint(screen)) return DropTargetAt(screen);
  return WindowSystem().BackEnd().ForeignDropTargetAt(screen);
}

DWORD KeyStateFlags() {
  DWORD keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  return keys;
}

// A hidden window that holds the capture while a drag runs, so the pointer's messages come to
// the drag loop and to no window under the pointer.
HWND MakeDragWindow() {
  WNDCLASS registered;
  if (!GetClassInfo(HInstance, DragWindowClass, &registered)) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.hInstance = HInstance;
    windowClass.lpszClassName = DragWindowClass;
    RegisterClass(windowClass);
  }
  return CreateWindowEx(WS_EX_TOOLWINDOW, DragWindowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr,
                        nullptr, HInstance, nullptr);
}

// Lives for one drag. Data, source and window are borrowed from DoDragDrop, which keeps them
// alive; the loop owns only the reference on FTarget.
class TDragLoop {
 public:
  TDragLoop(IDataObject* data, IDropSource* source, DWORD okEffects, HWND window)
      : FData(data), FSource(source), FOkEffects(okEffects), FWindow(window) {}

  HRESULT Run(DWORD* effect) {
    GetCursorPos(&FPos);
    // A target already under the pointer gets its DragEnter before any message, so a release
    // without a move has an effect to go by.
    Track(KeyStateFlags());
    for (;;) {
      // Something took the mouse from the drag (a box a timer raised, answered meanwhile): the
      // drag is over, and nothing is dropped.
      if (GetCapture() != FWindow) return Cancel(effect);
      MSG msg;
      // Peeking instead of blocking brings control back to the capture check after each wait and
      // each message.
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessage();
        continue;
      }
      bool escape = false;
      if (msg.message == WM_QUIT) {
        // PM_REMOVE took the quit message off the queue, so it is posted again for the outer loop
        // to end on.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return Cancel(effect);
      }
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        escape = msg.wParam == VK_ESCAPE;
      } else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
        FPos = msg.pt;
      } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP && msg.message != WM_CHAR) {
        // Paints, timers and the like still reach their windows; the key and mouse messages tested
        // above go to the source's query instead.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        continue;
      }
      DWORD keys = KeyStateFlags();
      HRESULT answer = FSource->QueryContinueDrag(escape, keys);
      if (answer == DRAGDROP_S_CANCEL) return Cancel(effect);
      // The target is the one under the pointer where the drag ends, even when the pointer got
      // there without a move.
      if (answer == DRAGDROP_S_DROP) {
        if (FPos != FTracked) Track(keys);
        return Drop(keys, effect);
      }
      // Runs for key messages too, so that pressing Ctrl can change the target's effect without a
      // move.
      Track(keys);
    }
  }

 private:
  void Track(DWORD keys) {
    FTracked = FPos;
    IDropTarget* target = TargetAt(FPos);
    DWORD allowed = FOkEffects;
    if (target != FTarget) {
      // The old target hears DragLeave before the new one hears DragEnter. The reference taken
      // below keeps the target alive if its window is revoked meanwhile.
      Leave();
      FTarget = target;
      if (FTarget) {
        FTarget->AddRef();
        FTarget->DragEnter(FData, keys, FPos, &allowed);
      }
    } else if (FTarget) {
      FTarget->DragOver(keys, FPos, &allowed);
    }
    // The target's answer is cut to what the source allows, plus the scroll bit: with copy (1)
    // allowed, an answer of move (2) becomes 0 and no drop can follow.
    FEffect = FTarget ? (allowed & (FOkEffects | DROPEFFECT_SCROLL)) : DROPEFFECT_NONE;
    if (FSource->GiveFeedback(FEffect) == DRAGDROP_S_USEDEFAULTCURSORS)
      SetCursor((FEffect & ~DROPEFFECT_SCROLL) ? CreateNamedCursor(u"drag") : LoadCursor(nullptr, IDC_NO));
  }

  void Leave() {
    if (!FTarget) return;
    FTarget->DragLeave();
    FTarget->Release();
    FTarget = nullptr;
  }

  HRESULT Drop(DWORD keys, DWORD* effect) {
    // Without a target, or with no effect beyond scrolling, the source's drop ends as a cancel and
    // the target hears DragLeave. A real drop sends no DragLeave.
    if (!FTarget || (FEffect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) return Cancel(effect);
    DWORD taken = FOkEffects;
    FTarget->Drop(FData, keys, FPos, &taken);
    FTarget->Release();
    FTarget = nullptr;
    *effect = taken & FOkEffects;
    return DRAGDROP_S_DROP;
  }

  HRESULT Cancel(DWORD* effect) {
    Leave();
    *effect = DROPEFFECT_NONE;
    return DRAGDROP_S_CANCEL;
  }

  IDataObject* FData;
  IDropSource* FSource;
  DWORD FOkEffects;
  IDropTarget* FTarget = nullptr;
  DWORD FEffect = DROPEFFECT_NONE;
  TPoint FPos;
  TPoint FTracked;
  HWND FWindow;
};

}  // namespace

// Walks from the innermost window up through its parents, so the nearest target wins. The pointer
// returned carries no new reference.
IDropTarget* DropTargetAt(TPoint screen) {
  for (HWND window = WindowFromPoint(screen); window; window = GetAncestor(window, GA_PARENT)) {
    if (window == GetDesktopWindow()) break;
    if (IDropTarget* target = TargetOf(window)) return target;
    for (auto& [w, target] : WindowSystem().FileDropTargets)
      if (w == window) return target;
  }
  return nullptr;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) GlobalFree(medium->hGlobal);
  if (medium->tymed == TYMED_ISTREAM && medium->pstm) medium->pstm->Release();
  *medium = STGMEDIUM{};
}

HRESULT OleInitialize(void*) { return S_OK; }

void OleUninitialize() {}

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
  if (!target) return E_INVALIDARG;
  if (TargetOf(window)) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  WindowSystem().DropTargets.emplace_back(window, target);
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  auto& targets = WindowSystem().DropTargets;
  auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == window; });
  if (it == targets.end()) return IsWindow(window) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
  // The entry goes before the reference does: Release may destroy the target, and code run from
  // there must not find it in the list.
  IDropTarget* target = it->second;
  targets.erase(it);
  target->Release();
  return S_OK;
}

void RevokeDropTarget(HWND window) {
  auto& files = WindowSystem().FileDropTargets;
  auto file = std::find_if(files.begin(), files.end(), [&](const auto& t) { return t.first == window; });
  if (file != files.end()) {
    IDropTarget* target = file->second;
    files.erase(file);
    target->Release();
  }
  auto& targets = WindowSystem().DropTargets;
  auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == window; });
  if (it == targets.end()) return;
  IDropTarget* target = it->second;
  targets.erase(it);
  target->Release();
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  TWindowSystem& system = WindowSystem();
  // Messages dispatched by a running drag could start another one, which is refused.
  if (system.Dragging) return E_UNEXPECTED;
  system.Dragging = true;
  data->AddRef();
  source->AddRef();
  HWND dragWindow = MakeDragWindow();
  SetCapture(dragWindow);
  // Undoes the setup however Run is left. Capture is released only while the drag window still has
  // it, so another window that took it keeps it; Dragging is cleared last, so a drag begun from
  // either Release is still refused.
  struct TEnd {
    IDataObject* Data;
    IDropSource* Source;
    HWND Window;
    ~TEnd() {
      if (GetCapture() == Window) ReleaseCapture();
      DestroyWindow(Window);
      Source->Release();
      Data->Release();
      WindowSystem().Dragging = false;
    }
  } end{data, source, dragWindow};
  return TDragLoop(data, source, okEffects, dragWindow).Run(effect);
}
