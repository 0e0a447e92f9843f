// The memo in drag and drop with other programs: its drop target (text at the pointer, the first
// of several files in place of the text), its registration, and the drag of its selection.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "platform/ui/Application.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

bool TAdvMemoDropTarget::AcceptFileDrops() { return FMemo->FOleDropTarget.Contains(odtFile); }
bool TAdvMemoDropTarget::AcceptTextDrops() { return FMemo->FOleDropTarget.Contains(odtText); }
void TAdvMemoDropTarget::DragMouseEnter(TPoint) { FMemo->HideOleDropMark(); }

void TAdvMemoDropTarget::DragMouseMove(TPoint screen, bool& allow) {
  allow = true;
  FMemo->ShowOleDropMark(FMemo->ScreenToClient(screen));
}

// The marker goes with the pointer: a drag that leaves the memo leaves no mark behind.
void TAdvMemoDropTarget::DragMouseLeave() { FMemo->HideOleDropMark(); }

void TAdvMemoDropTarget::ReportingErrors(const std::function<void()>& step) {
  const unsigned changesBefore = FMemo->FTextChanges;
  try {
    step();
  } catch (...) {
    FMemo->HideOleDropMark();
    if (Application) Application->HandleException(FMemo);
    if (FMemo->FTextChanges == changesBefore) throw;
  }
}

void TAdvMemoDropTarget::DropText(TPoint screen, const String& text, DWORD keyState) {
  const TPoint at = FMemo->DropPosition(FMemo->ScreenToClient(screen));
  const bool copy = (keyState & MK_CONTROL) != 0;
  if (FMemo->FOleDragSource) {
    // The memo's own selection: moved (or copied with Ctrl) in one step, so that the drag's end
    // has nothing left to take away.
    FMemo->FOleDroppedInSelf = true;
    if (FMemo->SelText() == text) {
      ReportingErrors([&] {
        String given = text;
        bool allow = true;
        if (FMemo->OnOleDropText) FMemo->OnOleDropText(FMemo, at.X, at.Y, given, allow);
        // The drop the memo's own drag makes, with the handler's text in place of the moved one:
        // one undo step, closed before OnChange.
        if (allow && FMemo->CanEdit() && !FMemo->ReadOnly()) FMemo->DropSelectionAt(at.X, at.Y, copy, &given);
      });
      FMemo->HideOleDropMark();
      FMemo->Invalidate();
      return;
    }
  }
  ReportingErrors([&] { FMemo->DoOleDropText(at.X, at.Y, text); });
  FMemo->HideOleDropMark();
}

HRESULT TAdvMemoDropTarget::Drop(IDataObject* data, DWORD keyState, TPoint screen, DWORD* effect) {
  HRESULT result = TAMDropTarget::Drop(data, keyState, screen, effect);
  FMemo->HideOleDropMark();
  return result;
}

// A file that cannot be read is reported to the user as well; the drop then takes nothing.
void TAdvMemoDropTarget::DropFiles(TPoint screen, TStrings* names) {
  if (names->Count() == 0) return;
  const TPoint at = FMemo->DropPosition(FMemo->ScreenToClient(screen));
  FMemo->HideOleDropMark();
  ReportingErrors([&] { FMemo->DoOleDropFile(at.X, at.Y, names->Strings(0)); });
}

void TAdvCustomMemo::SetOleDropTarget(TOleDropTargetTypes value) {
  const bool was = !FOleDropTarget.Empty();
  FOleDropTarget = value;
  if (ComponentState().Contains(csDesigning)) return;
  if (!value.Empty() && !was) {
    RegisterOleDropTarget();
  } else if (value.Empty() && FOleDropRegistered) {
    if (HandleAllocated()) RevokeDragDrop(Handle());
    FOleDropRegistered = false;
  }
}

void TAdvCustomMemo::RegisterOleDropTarget() {
  if (FOleDropRegistered || FOleDropTarget.Empty() || !HandleAllocated()) return;
  auto* target = new TAdvMemoDropTarget(this);
  FOleDropRegistered = RegisterDragDrop(Handle(), target) == S_OK;
  target->Release();  // the window holds it while it is registered
}

void TAdvCustomMemo::ShowOleDropMark(TPoint client) { DrawDropMark(CellAtPoint(client.X, client.Y)); }

void TAdvCustomMemo::DoOleDropText(int x, int y, const String& text) {
  String given = text;
  bool allow = true;
  if (OnOleDropText) OnOleDropText(this, x, y, given, allow);
  if (!allow || FReadOnly || !CanEdit()) return;
  RunHeldEdit([&] {
    RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) {
      TEditContext at = ctx;
      at.State.Caret = at.State.SelStart = at.State.SelEnd = {x, y};
      at.SelectionMode = smText;
      return doc.InsertTextAt(at, given, x, y);
    });
    MarkModified(std::min(y, std::max(FDocument->Count() - 1, 0)));
  });
  UpdateScrollBars(false);
  Invalidate();
}

void TAdvCustomMemo::DoOleDropFile(int x, int y, const String& fileName) {
  bool allow = true;
  if (OnOleDropFile) OnOleDropFile(this, x, y, fileName, allow);
  // A memo that may not be edited takes no file, as it takes no dropped text.
  if (!allow || FReadOnly) return;
  // Read first: a file that cannot be read leaves the text as it was.
  TStringList read;
  read.LoadFromFile(fileName);
  // A data-aware memo puts its record into edit state first, or refuses when read-only.
  if (!CanEdit()) return;
  Lines()->Assign(&read);
  Invalidate();
}

void TAdvCustomMemo::StartOleDrag() {
  const String text = SelText();
  if (text.empty()) return;
  DWORD effect = DROPEFFECT_NONE;
  FOleDragSource = true;
  FOleDroppedInSelf = false;
  HRESULT result = DRAGDROP_S_CANCEL;
  try {
    result = AdvMDD::StartTextDrag(text, String(), DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
  } catch (...) {
    FOleDragSource = false;
    throw;
  }
  FOleDragSource = false;
  const bool copy = KeyIsDown(VK_CONTROL);
  if (result != DRAGDROP_S_DROP) {
    HideOleDropMark();
    return;
  }
  // Moved to another program, the text leaves the memo; a drop into the memo itself has moved
  // it already.
  if (!FOleDroppedInSelf && !copy && effect == DROPEFFECT_MOVE && !FReadOnly && CanEdit() && SelText() == text)
    RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteSelection(ctx); });
  DoOleTextDragged(text, copy);
  HideOleDropMark();
  Invalidate();
}
