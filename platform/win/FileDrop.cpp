// The shell's file drop: a window that accepts files answers drags that carry CF_HDROP and
// receives WM_DROPFILES with a copy of the list when one is dropped on it.
#include <algorithm>
#include <cstring>

#include "platform/win/Clipboard.h"
#include "platform/win/DragDrop.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

namespace {

// Stands in for a drop target on a window that only asked for files. DragAcceptFiles creates one
// for each accepting window, and the FileDropTargets table holds it until acceptance is withdrawn.
class TFileDropTarget : public TInterfacedObject<IDropTarget> {
 public:
  explicit TFileDropTarget(HWND window) : FWindow(window) {}

  HRESULT DragEnter(IDataObject* data, DWORD, TPoint, DWORD* effect) override {
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    // The answer is kept for the whole drag, because DragOver gets no data object to ask.
    FHasFiles = data && data->QueryGetData(&format) == S_OK;
    return Answer(effect);
  }
  HRESULT DragOver(DWORD, TPoint, DWORD* effect) override { return Answer(effect); }
  HRESULT DragLeave() override {
    FHasFiles = false;
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD, TPoint screen, DWORD* effect) override {
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    STGMEDIUM medium;
    if (!data || data->GetData(&format, &medium) != S_OK || medium.tymed != TYMED_HGLOBAL) {
      if (effect) *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    // The receiver owns its copy and frees it with DragFinish.
    HGLOBAL copy = MakeDropFiles(ReadDropFiles(medium.hGlobal));
    // The names are already copied into our own block, so the source's medium can go.
    ReleaseStgMedium(&medium);
    if (effect) *effect = copy ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (!copy) return S_OK;
    if (void* bytes = GlobalLock(copy)) {
      // The header is copied out, changed and copied back, which leaves the names behind it
      // untouched.
      DROPFILES header;
      std::memcpy(&header, bytes, sizeof header);
      header.pt = screen;
      // The receiver gets the drop point in its own client coordinates, not the screen's.
      ScreenToClient(FWindow, &header.pt);
      std::memcpy(bytes, &header, sizeof header);
      GlobalUnlock(copy);
    }
    // Posting hands the block to the receiver. If the post fails nobody else will free it, so it
    // is freed here.
    if (!PostMessage(FWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(copy), 0)) GlobalFree(copy);
    return S_OK;
  }

 private:
  HRESULT Answer(DWORD* effect) {
    // On entry *effect holds what the source allows: copy and move together answer copy, move
    // alone answers none.
    if (effect) *effect = FHasFiles && (*effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HWND FWindow;
  bool FHasFiles = false;
};

}  // namespace

void DragAcceptFiles(HWND window, bool accept) {
  auto& targets = WindowSystem().FileDropTargets;
  auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == window; });
  // Asking for the state the window already has changes nothing, so a window never gets a second
  // entry.
  if (accept == (it != targets.end())) return;
  if (!accept) {
    // The pointer is taken out first, because erase invalidates the iterator.
    IDropTarget* target = it->second;
    targets.erase(it);
    target->Release();
    return;
  }
  // Checked only when adding, so an entry can still be removed after its window has gone.
  if (!IsWindow(window)) return;
  targets.emplace_back(window, new TFileDropTarget(window));
}

bool AcceptsFiles(HWND window) {
  const auto& targets = WindowSystem().FileDropTargets;
  return std::any_of(targets.begin(), targets.end(), [&](const auto& t) { return t.first == window; });
}

UINT DragQueryFileCount(HGLOBAL drop) { return static_cast<UINT>(ReadDropFiles(drop).size()); }

// Each call parses the whole block again, so a receiver with many names does better to call
// ReadDropFiles once. An index past the end gives an empty string.
String DragQueryFile(HGLOBAL drop, UINT index) {
  std::vector<String> names = ReadDropFiles(drop);
  return index < names.size() ? names[index] : String();
}

void DragFinish(HGLOBAL drop) {
  if (drop) GlobalFree(drop);
}
