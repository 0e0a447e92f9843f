// Window classes, creating and destroying windows, and the window's own data (styles, text,
// properties, window longs).
#include <algorithm>

#include "platform/rtl/TextCompare.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

// The answer is a counted reference, so holding it adds to the use count that UnregisterClass
// looks at.
std::shared_ptr<TWindowClass> FindClass(const String& name) {
  for (auto& windowClass : WindowSystem().Classes)
    if (SameText(windowClass->Name, name)) return windowClass;
  return nullptr;
}

// Where a top-level window created with CW_USEDEFAULT goes, and how large it is.
constexpr TPoint DefaultPosition{120, 90};
constexpr TSize DefaultSize{640, 480};

// Tells a child's parent about an event, with the event in the low word of wParam and the child's
// id cut to 16 bits in the high word. The handler may destroy the child, so callers check
// Destroyed afterwards.
void SendParentNotify(TWindow* window, UINT event) {
  if (!window->IsChild() || (window->ExStyle & WS_EX_NOPARENTNOTIFY) || !window->Parent) return;
  SendMessage(window->Parent->Handle, WM_PARENTNOTIFY,
              MAKEWPARAM(event, static_cast<uint32_t>(window->Id)), ToLParam(window->Handle));
}

// The windows of a subtree, parents before children.
void CollectSubtree(TWindow* window, std::vector<HWND>& out) {
  out.push_back(window->Handle);
  for (TWindow* child : window->Children) CollectSubtree(child, out);
}

// Sends WM_DESTROY from the parent down and frees nothing; FreeSubtree follows later in the
// opposite direction. Handlers can therefore still reach their child windows.
void SendDestroyMessages(HWND handle) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window) return;
  if (system.Caret.Owner == handle) DestroyCaret();
  SendMessage(handle, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  // The list is taken after WM_DESTROY, so children the handler has already destroyed are not in
  // it. Handles are kept instead of pointers, and one that dies during the loop is found missing
  // by its own call.
  for (TWindow* child : window->Children) children.push_back(child->Handle);
  for (HWND child : children) SendDestroyMessages(child);
}

// Takes a subtree out, children first, each with WM_NCDESTROY.
void FreeSubtree(HWND handle) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window) return;
  // Freeing a child may change Children, so the loop runs over a copy of the handles.
  std::vector<HWND> children;
  for (TWindow* child : window->Children) children.push_back(child->Handle);
  for (HWND child : children) FreeSubtree(child);
  KillWindowTimers(handle);
  RevokeDropTarget(handle);
  SendMessage(handle, WM_NCDESTROY, 0, 0);
  // Cleared after WM_NCDESTROY, so that nothing its handler set to this window stays behind as a
  // stale handle.
  if (system.Focus == handle) system.Focus = nullptr;
  if (system.Active == handle) system.Active = nullptr;
  if (system.Capture == handle) system.Capture = nullptr;
  if (system.MouseTracked == handle) system.MouseTracked = nullptr;
  if (system.LastMouseWindow == handle) system.LastMouseWindow = nullptr;
  {
    // Posted is shared under QueueLock. The lock covers just the removal of this window's waiting
    // messages and is not held while a message is sent.
    std::lock_guard<std::mutex> lock(system.QueueLock);
    auto& posted = system.Posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [handle](const MSG& m) { return m.hwnd == handle; }),
                 posted.end());
  }
  // Comes last, because the steps above still need the handle to be known. The local reference
  // keeps the object alive until the function returns.
  system.Forget(window.get());
}

}  // namespace

// --- Window classes ---------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& windowClass) {
  TWindowSystem& system = WindowSystem();
  // Zero means failure: an empty name, or one that is already registered.
  if (windowClass.lpszClassName.empty() || FindClass(windowClass.lpszClassName)) return 0;
  auto entry = std::make_shared<TWindowClass>();
  entry->Name = windowClass.lpszClassName;
  entry->Style = windowClass.style;
  entry->Proc = windowClass.lpfnWndProc;
  entry->Instance = windowClass.hInstance;
  entry->Icon = windowClass.hIcon;
  entry->Cursor = windowClass.hCursor;
  entry->Background = windowClass.hbrBackground;
  system.Classes.push_back(entry);
  // The count is taken after the new entry was added, so the first class gets 0xC001.
  return static_cast<ATOM>(0xC000 + system.Classes.size());
}

bool UnregisterClass(const String& className, HINSTANCE) {
  TWindowSystem& system = WindowSystem();
  // Searches the table directly instead of calling FindClass, whose returned reference would raise
  // the use count to 2 and make an unused class look occupied.
  auto it = std::find_if(system.Classes.begin(), system.Classes.end(),
                         [&](const auto& c) { return SameText(c->Name, className); });
  if (it == system.Classes.end()) return false;
  // The class table holds one reference; any more belong to windows of the class.
  if (it->use_count() > 1) return false;
  system.Classes.erase(it);
  return true;
}

bool GetClassInfo(HINSTANCE, const String& className, WNDCLASS* out) {
  auto windowClass = FindClass(className);
  if (!windowClass) return false;
  // A null out turns the call into a plain test of whether the class exists.
  if (out) {
    out->style = windowClass->Style;
    out->lpfnWndProc = windowClass->Proc;
    out->hInstance = windowClass->Instance;
    out->hIcon = windowClass->Icon;
    out->hCursor = windowClass->Cursor;
    out->hbrBackground = windowClass->Background;
    out->lpszClassName = windowClass->Name;
  }
  return true;
}

DWORD GetClassLong(HWND handle, int index) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window || index != GCL_STYLE) return 0;
  return window->Class->Style;
}

DWORD SetClassLong(HWND handle, int index, int32_t value) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window || index != GCL_STYLE) return 0;
  DWORD before = window->Class->Style;
  // The class object is shared, so the new style applies to the existing windows of the class as
  // well, not just to the one given.
  window->Class->Style = static_cast<UINT>(value);
  return before;
}

String GetClassName(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  return window ? window->Class->Name : String();
}

// --- Creating and destroying ------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const String& className, const String& windowName, DWORD style,
                    int x, int y, int width, int height, HWND parentHandle, HMENU menu,
                    HINSTANCE instance, void* param) {
  TWindowSystem& system = WindowSystem();
  auto windowClass = FindClass(className);
  if (!windowClass) return nullptr;
  // parentHandle has two meanings. With WS_CHILD it names the parent and must be found. Otherwise
  // the desktop is the parent and the handle, if given, names the owner; a control passed as owner
  // is replaced by the top-level window it sits in.
  TWindow* parent = nullptr;
  TWindow* owner = nullptr;
  if (style & WS_CHILD) {
    parent = system.Find(parentHandle);
    if (!parent) return nullptr;
  } else {
    parent = system.Desktop();
    if (parentHandle) {
      TWindow* given = system.Find(parentHandle);
      if (!given) return nullptr;
      owner = given->IsDesktop() ? nullptr : TopLevelOf(given);
    }
    // An overlapped window always has a caption and clips its siblings.
    if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // CW_USEDEFAULT in x or width decides for the pair, so y and height are then ignored.
    if (x == CW_USEDEFAULT) x = DefaultPosition.X, y = DefaultPosition.Y;
    if (width == CW_USEDEFAULT) width = DefaultSize.cx, height = DefaultSize.cy;
  }
  // Only a child can still have CW_USEDEFAULT here; it gets position 0,0 and size 0 by 0.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;

  std::shared_ptr<TWindow> window = system.NewWindow();
  HWND handle = window->Handle;
  window->Class = windowClass;
  // WS_VISIBLE is held back until the creation messages are done. Were it set now, the ShowWindow
  // call at the end would take the window as already shown and skip the showing.
  window->Style = style & ~WS_VISIBLE;
  window->ExStyle = exStyle;
  window->Parent = parent;
  window->Owner = owner;
  window->Rect = Bounds(x, y, std::max(width, 0), std::max(height, 0));
  // A provisional value, the whole window, so that handlers running before RecalcClient find a
  // usable client area.
  window->Client = {0, 0, window->Rect.Width(), window->Rect.Height()};
  // The window gets its own copy of the procedure, so replacing it through GWL_WNDPROC affects
  // this window and not its class.
  window->Proc = windowClass->Proc;
  window->Instance = instance;
  // For a child the menu argument carries its id instead of a menu.
  if (style & WS_CHILD) window->Id = reinterpret_cast<LONG_PTR>(menu);
  // Children go below their older siblings, so creation order is the z-order and the tab order;
  // a new top-level window goes on top of the windows that are not topmost.
  if (style & WS_CHILD) {
    parent->Children.push_back(window.get());
  } else {
    auto& tops = parent->Children;
    auto at = tops.begin();
    if (!(exStyle & WS_EX_TOPMOST))
      while (at != tops.end() && ((*at)->ExStyle & WS_EX_TOPMOST)) ++at;
    tops.insert(at, window.get());
    window->Native = system.BackEnd().CreateNativeWindow(handle, window->Rect);
    window->Native->SetTitle(windowName);
    ApplyLayeredStyle(window.get());
  }

  CREATESTRUCT create;
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parentHandle;
  create.x = x;
  create.y = y;
  create.cx = width;
  create.cy = height;
  create.style = style;
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;

  // A zero answer refuses the window before it is complete. It is freed directly and gets
  // WM_NCDESTROY but no WM_DESTROY.
  if (!SendMessage(handle, WM_NCCREATE, 0, ToLParam(&create))) {
    FreeSubtree(handle);
    return nullptr;
  }
  if (window->Destroyed) return nullptr;
  RecalcClient(window.get());
  // From WM_CREATE on a refusal takes the full route through DestroyWindow, because the handler
  // may already have made children or taken resources that WM_DESTROY lets it give back.
  if (SendMessage(handle, WM_CREATE, 0, ToLParam(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (window->Destroyed) return nullptr;
  SendMessage(handle, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(window->Client.Width(), window->Client.Height()));
  // Reports the corner of the client area in parent coordinates: a window at 120,90 with its
  // client area at 4,30 sends 124,120.
  SendMessage(handle, WM_MOVE, 0,
              MAKELPARAM(window->Rect.Left + window->Client.Left,
                         window->Rect.Top + window->Client.Top));
  SendParentNotify(window.get(), WM_CREATE);
  if (window->Destroyed) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return window->Destroyed ? nullptr : handle;
}

// Takes a window down in a fixed order: tell the parent, hide, release state, destroy owned
// windows, send WM_DESTROY down the tree, then free from the leaves up. The answer is also true
// when a handler finished the job on the way.
bool DestroyWindow(HWND handle) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window || window->IsDesktop()) return false;

  SendParentNotify(window.get(), WM_DESTROY);
  // Hidden through SetWindowPos while the window is still whole, so that the parent repaints the
  // uncovered area and the native window disappears.
  if (window->Style & WS_VISIBLE)
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (window->Destroyed) return true;
  ReleaseWindowState(window.get(), true);

  // Owned windows go first.
  if (window->IsTopLevel()) {
    // Destroying an owned window changes the desktop's list, so the handles are collected before
    // the first one goes.
    std::vector<HWND> owned;
    for (TWindow* top : system.Desktop()->Children)
      if (top->Owner == window.get()) owned.push_back(top->Handle);
    for (HWND o : owned) DestroyWindow(o);
  }
  SendDestroyMessages(handle);
  if (window->Destroyed) return true;
  // Nothing of the subtree may keep the focus, the capture or the activation.
  std::vector<HWND> subtree;
  CollectSubtree(window.get(), subtree);
  for (HWND h : subtree) {
    if (system.Focus == h) system.Focus = nullptr;
    if (system.Capture == h) system.Capture = nullptr;
  }
  // A window may have gained this owner during the messages above. Owner is a raw pointer, so it
  // is cleared before the object goes away.
  for (TWindow* top : system.Desktop()->Children)
    if (top->Owner == window.get()) top->Owner = nullptr;
  FreeSubtree(handle);
  return true;
}

bool IsWindow(HWND handle) {
  // Answers false when there is no window system, without calling WindowSystem(). The desktop does
  // not count as a window here, which makes SetWindowText refuse it too.
  TWindow* window = HasWindowSystem() ? WindowSystem().Find(handle) : nullptr;
  return window && !window->IsDesktop();
}

bool IsWindowVisible(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  return window && IsShowing(window);
}

bool IsWindowEnabled(HWND handle) {
  TWindow* window = WindowSystem().Find(handle);
  return window && !(window->Style & WS_DISABLED);
}

bool EnableWindow(HWND handle, bool enable) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window) return false;
  // The answer is whether the window was disabled before, not whether the call worked. Asking for
  // the state it already has sends no messages.
  bool wasDisabled = (window->Style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    window->Style &= ~WS_DISABLED;
    SendMessage(handle, WM_ENABLE, 1, 0);
  } else if (!enable && !wasDisabled) {
    // WM_CANCELMODE goes out before the style bit is set, so the window can end a drag or a menu
    // while it is still enabled.
    SendMessage(handle, WM_CANCELMODE, 0, 0);
    window->Style |= WS_DISABLED;
    if (system.Focus == handle) SetFocus(nullptr);
    if (system.Capture == handle) ReleaseCapture();
    SendMessage(handle, WM_ENABLE, 0, 0);
  }
  return wasDisabled;
}

// --- The window's data ------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND handle, int index) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->Proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->Instance);
    // Means the parent for a child and the owner for other windows, null if there is none.
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(window->IsChild() ? window->Parent->Handle
                                        : window->Owner  ? window->Owner->Handle
                                                         : nullptr);
    case GWL_ID: return window->Id;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->ExStyle);
    case GWL_USERDATA: return window->UserData;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value) {
  TWindowSystem& system = WindowSystem();
  std::shared_ptr<TWindow> window = system.Hold(handle);
  if (!window) return 0;
  // Read before the change, through the getter, so both functions agree on what an index means.
  LONG_PTR old = GetWindowLongPtr(handle, index);
  switch (index) {
    case GWL_WNDPROC: window->Proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_HINSTANCE: window->Instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_HWNDPARENT:
      // A child's parent is not changed here; that takes SetParent. For other windows this sets
      // the owner, and a handle that is not found, or the desktop's, clears it.
      if (!window->IsChild()) {
        TWindow* owner = system.Find(reinterpret_cast<HWND>(value));
        window->Owner = owner && !owner->IsDesktop() ? TopLevelOf(owner) : nullptr;
      }
      break;
    case GWL_ID: window->Id = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // The frame is not measured again until SetWindowPos with SWP_FRAMECHANGED, as the
      // system does.
      SendMessage(handle, WM_STYLECHANGING, static_cast<WPARAM>(index), 0);
      if (index == GWL_STYLE)
        window->Style = static_cast<DWORD>(value);
      else
        window->ExStyle = static_cast<DWORD>(value);
      // Runs once the new extended style is stored and before WM_STYLECHANGED, so the handler sees
      // the change applied.
      if (index == GWL_EXSTYLE) ApplyLayeredStyle(window.get());
      SendMessage(handle, WM_STYLECHANGED, static_cast<WPARAM>(index), 0);
      break;
    }
    case GWL_USERDATA: window->UserData = value; break;
    default: return 0;
  }
  return old;
}

String GetWindowText(HWND handle) {
  // The text is asked for by message, so a window procedure that keeps its own text answers with
  // that.
  int length = static_cast<int>(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return {};
  // One more character than the length, because WM_GETTEXT counts the closing zero in the size it
  // is given. A text of 5 needs a buffer of 6 and is cut back to 5 below.
  String buffer(static_cast<size_t>(length) + 1, u'\0');
  LRESULT copied = SendMessage(handle, WM_GETTEXT, buffer.size(), ToLParam(buffer.data()));
  // The handler's answer is limited to 0 through length, so a wrong count cannot enlarge the
  // string or make its size negative.
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return buffer;
}

int GetWindowTextLength(HWND handle) {
  return static_cast<int>(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0));
}

bool SetWindowText(HWND handle, const String& text) {
  if (!IsWindow(handle)) return false;
  String copy = text;  // zero-terminated for the message
  return SendMessage(handle, WM_SETTEXT, 0, ToLParam(copy.c_str())) != 0;
}

bool SetProp(HWND handle, const String& name, void* data) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window) return false;
  // A name that is already there gets the new value in place, which keeps one entry per name. The
  // pointer is stored as given and is not freed here or in RemoveProp, so it stays the caller's to
  // release.
  for (auto& [key, value] : window->Props)
    if (SameText(key, name)) {
      value = data;
      return true;
    }
  window->Props.emplace_back(name, data);
  return true;
}

void* GetProp(HWND handle, const String& name) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window) return nullptr;
  for (auto& [key, value] : window->Props)
    if (SameText(key, name)) return value;
  // Null stands for a missing property as well as for one stored as null.
  return nullptr;
}

void* RemoveProp(HWND handle, const String& name) {
  TWindow* window = WindowSystem().Find(handle);
  if (!window) return nullptr;
  auto& props = window->Props;
  for (auto it = props.begin(); it != props.end(); ++it)
    if (SameText(it->first, name)) {
      // The pointer is read out before the erase, which invalidates the iterator; returning at
      // once ends the loop before it is used again.
      void* data = it->second;
      props.erase(it);
      return data;
    }
  return nullptr;
}
