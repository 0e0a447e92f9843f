// The editing operations a program calls on the memo. Each runs in the document through RunEdit,
// as the keys do, so the caret, the selection, the change event, the scroll bars and the repaint
// follow the one path the keyboard uses.
#include <algorithm>

#include "controls/memo/AdvMemo.h"

void TAdvCustomMemo::InsertText(const String& text) {
  OpenFoldsUnderBlockText(text);
  RunEdit([&text](TMemoDocument& doc, const TEditContext& ctx) { return doc.InsertText(ctx, text); });
  // Text put into one line under word wrap is shown from the lines' start, as typing is.
  if (WordWrap() != wwNone && text.find_first_of(u"\r\n") == String::npos) SetLeftCol(0);
}

void TAdvCustomMemo::InsertTextAt(const String& text, int x, int y) {
  RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) { return doc.InsertTextAt(ctx, text, x, y); });
}

bool TAdvCustomMemo::DeleteSelection() {
  bool deleted = false;
  RunEdit([&deleted](TMemoDocument& doc, const TEditContext& ctx) {
    return doc.DeleteSelection(ctx, &deleted);
  });
  return deleted;
}

void TAdvCustomMemo::DeleteLine() {
  RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteLine(ctx); });
  Invalidate();
}

void TAdvCustomMemo::IndentLines(int from, int to, bool record, int count) {
  RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) {
    return doc.IndentLines(ctx, from, to, record, count);
  });
  Invalidate();
}

void TAdvCustomMemo::ClearAll() {
  RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.ClearAll(ctx); });
  Invalidate();
}

namespace {

// Runs a change of the layout alone: the caret and the selection keep their places in the text.
TCaretState Relaid(TMemoDocument& doc, const TEditContext& ctx, void (TMemoDocument::*relay)()) {
  const TTextPos caret = doc.ToTextPos(ctx.State.Caret);
  const TTextPos start = doc.ToTextPos(ctx.State.SelStart);
  const TTextPos end = doc.ToTextPos(ctx.State.SelEnd);
  (doc.*relay)();
  TCaretState state = ctx.State;
  state.Caret = doc.ToDisplayPos(caret);
  state.SelStart = doc.ToDisplayPos(start);
  state.SelEnd = doc.ToDisplayPos(end);
  return doc.CaretInText(state);
}

}  // namespace

void TAdvCustomMemo::WrapLines() {
  RunEdit([](TMemoDocument& doc, const TEditContext& ctx) {
    return Relaid(doc, ctx, &TMemoDocument::WrapLines);
  });
  Invalidate();
}

void TAdvCustomMemo::UnwrapLines() {
  RunEdit([](TMemoDocument& doc, const TEditContext& ctx) {
    return Relaid(doc, ctx, &TMemoDocument::UnwrapLines);
  });
  Invalidate();
}

bool TAdvCustomMemo::HasMarkers() const { return FMarkerList->Markers()->Count() > 0; }
