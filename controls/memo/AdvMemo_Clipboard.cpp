// The memo's clipboard: copy (plain text, and with ClipboardFormats also RTF and HTML), cut and
// paste of plain text, each open to refusal by OnClipboardAction.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/RTFEngine.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/DragFormats.h"

namespace {

// A zero-terminated block of bytes under a format; a block that cannot be allocated is skipped.
void PutTerminated(TClipboard* clipboard, UINT format, const AnsiString& bytes) {
  HGLOBAL block = GlobalFromBytes(bytes.c_str(), bytes.size() + 1);
  if (block) clipboard->SetAsHandle(format, block);
}

}  // namespace

void TAdvCustomMemo::DoClipboardAction(TMemoClipboardAction action, bool& allow) {
  if (OnClipboardAction) OnClipboardAction(this, action, allow);
}

// An empty selection copies empty text. A clipboard that cannot be opened raises
// EClipboardException to the caller.
void TAdvCustomMemo::CopyToClipboard() {
  bool allow = true;
  DoClipboardAction(caCopy, allow);
  if (!allow) return;
  const String text = SelText();
  // The exports render the selection from the document as it stands; nothing is cut from the
  // lines, so OnChange needs no detaching.
  AnsiString html, rtf;
  if (ClipboardFormats.Contains(cfHTML)) html = SelectionHTMLClipboardText();
  if (ClipboardFormats.Contains(cfRTF)) {
    TRTFEngine engine;
    BuildSelectionRTF(&engine);
    rtf = engine.GetRTF();
  }
  TClipboard* clipboard = Clipboard();
  clipboard->Open();
  try {
    if (ClipboardFormats.Contains(cfText)) clipboard->SetAsText(text);
    if (ClipboardFormats.Contains(cfRTF)) PutTerminated(clipboard, RegisterClipboardFormat(CFSTR_RTF), rtf);
    if (ClipboardFormats.Contains(cfHTML)) PutTerminated(clipboard, RegisterClipboardFormat(CFSTR_HTML), html);
  } catch (...) {
    clipboard->Close();
    throw;
  }
  clipboard->Close();
  Invalidate();
}

// Plain text only, whatever the formats: the text goes to the clipboard before the selection
// goes, so a clipboard error leaves the text whole.
void TAdvCustomMemo::CutToClipboard() {
  bool allow = true;
  DoClipboardAction(caCut, allow);
  if (!allow || FReadOnly || !CanEdit()) return;
  Clipboard()->SetAsText(SelText());
  RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteSelection(ctx); });
}

void TAdvCustomMemo::PasteFromClipboard() {
  bool allow = true;
  DoClipboardAction(caPaste, allow);
  if (!allow || FReadOnly || !CanEdit()) return;
  TClipboard* clipboard = Clipboard();
  if (!clipboard->HasFormat(CF_UNICODETEXT) && !clipboard->HasFormat(CF_TEXT)) return;
  const String text = clipboard->AsText();
  if (text.empty()) return;
  // Lines pasted into a collapsed region's first line would go in hidden, with the caret after
  // them: the region opens first, as it does for Enter.
  if (text.find_first_of(u"\r\n") != String::npos) OpenFoldBeforeEdit(false);
  OpenFoldsUnderBlockText(text);
  const int firstLine = std::min(std::min(FState.SelStart, FState.SelEnd).Y, FState.Caret.Y);
  // The document turns every kind of line break into CR LF and a TAB into TabSize spaces.
  // The lines are marked as part of the paste: the program's OnChange, told when the edit ends,
  // finds them marked, and a handler that raises leaves them so.
  HoldChange();
  try {
    RunEdit([&text](TMemoDocument& doc, const TEditContext& ctx) { return doc.InsertText(ctx, text); });
    for (int y = std::max(firstLine, 0); y <= FState.Caret.Y; ++y) MarkModified(y);
  } catch (...) {
    ReleaseChange(false);
    throw;
  }
  ReleaseChange(true);
  ClearSelection();
  if (WordWrap() != wwNone) SetLeftCol(0);
  UpdateScrollBars(false);
  Invalidate();
}
