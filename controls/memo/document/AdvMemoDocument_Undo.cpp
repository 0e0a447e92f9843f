// Undo records and the undo list. Records keep paragraph positions, so a change of wrap width
// between an edit and its undo changes nothing; replays go through the ordinary operations with
// recording off.
#include <algorithm>
#include <typeinfo>
#include <vector>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"

namespace {


// The text split into characters, a surrogate pair being one.
std::vector<String> Characters(const String& text) {
  std::vector<String> out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = (i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])) ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n - 1;
  }
  return out;
}

// The replays run with the settings that make each step the plain inverse of the recorded one.
TEditContext ReplayContext(const TEditContext& ctx) {
  TEditContext replay = ctx;
  replay.AutoIndent = false;
  replay.SmartTabs = false;
  replay.TrimTrailingSpaces = false;
  replay.ReadOnly = false;
  replay.SelectionMode = smText;
  replay.State.OverwriteMode = false;
  replay.State.Collapse();
  return replay;
}

// Restores a flag on every exit.
class TFlagGuard {
 public:
  TFlagGuard(bool& flag, bool value) : FFlag(flag), FSaved(flag) { flag = value; }
  ~TFlagGuard() { FFlag = FSaved; }

 private:
  bool& FFlag;
  bool FSaved;
};

// A kept caret whose paragraph changed before it may stand inside a surrogate pair: it goes to
// the pair's start.
TMemoPos OutsidePair(const TMemoDocument& doc, TMemoPos pos) {
  if (pos.Y < 0 || pos.Y >= doc.Count() || pos.X <= 0 || pos.X >= doc.LineLength(pos.Y)) return pos;
  String line = doc.Line(pos.Y);
  if (IsLowSurrogate(line[static_cast<size_t>(pos.X)]) && IsHighSurrogate(line[static_cast<size_t>(pos.X - 1)]))
    --pos.X;
  return pos;
}

}  // namespace

// -- records

bool TInsertCharUndo::Merge(TUndo* next) {
  if (typeid(*next) != typeid(*this) || next->Before() != After() ||
      static_cast<const TInsertCharUndo*>(next)->StartsStep)
    return false;
  UndoText += next->UndoText;
  SetAfter(next->After());
  return true;
}

bool TNewLineUndo::Merge(TUndo* next) { return TInsertCharUndo::Merge(next); }

// A record's text as it stands in the document: each line break (#13) is CR LF there.
static String AsStored(const String& text) {
  String out;
  out.reserve(text.size() + 8);
  for (char16_t ch : text) {
    if (ch == u'\r')
      out += u"\r\n";
    else
      out.push_back(ch);
  }
  return out;
}

void TInsertCharUndo::Undo(TEditContext& ctx) {
  // When the whole text still stands left of the caret it goes in one step; otherwise character
  // by character, skipping what no longer matches.
  String stored = AsStored(UndoText);
  int caret = Memo->PosToOffset(ctx.State.Caret.X, ctx.State.Caret.Y);
  int length = static_cast<int>(stored.size());
  if (caret >= length && Memo->TextBetween(caret - length, caret) == stored) {
    Memo->ReplaceText(caret - length, caret, u"");
    ctx.State = Memo->CaretAtOffset(ctx.State, caret - length);
    return;
  }
  std::vector<String> chars = Characters(UndoText);
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    TTextPos at = Memo->ToTextPos(ctx.State.Caret);
    bool remove;
    if (*it == u"\r") {
      remove = at.X == 0;
    } else {
      int offset = Memo->PosToOffset(ctx.State.Caret.X, ctx.State.Caret.Y);
      remove = offset >= static_cast<int>(it->size()) &&
               Memo->TextBetween(offset - static_cast<int>(it->size()), offset) == *it;
    }
    if (remove) ctx.State = Memo->Backspace(ctx);
  }
}

// Inserts the text at the caret as the replayed keys would, in one step. A replay's caret stands
// in the text (ReplayRecord), so no blank goes in with it.
static void InsertStored(TMemoDocument& doc, TEditContext& ctx, const String& text, bool markNewLines) {
  TMemoPos caret = ctx.State.Caret;
  caret.Y = std::clamp(caret.Y, 0, std::max(doc.Count() - 1, 0));
  const String stored = AsStored(text);
  TEditContext at = ctx;
  at.State.Caret = caret;
  at.State.Collapse();
  int offset = doc.PosToOffset(caret.X, caret.Y);
  at.State = doc.InsertText(at, stored);
  ctx.State = at.State;
  if (!markNewLines) return;
  for (size_t i = stored.find(u"\r\n"); i != String::npos; i = stored.find(u"\r\n", i + 2))
    doc.SetModifiedState(doc.OffsetToPos(offset + static_cast<int>(i) + 2).Y, 1);
}

void TInsertCharUndo::Redo(TEditContext& ctx) { InsertStored(*Memo, ctx, UndoText, true); }

void TNewLineUndo::Redo(TEditContext& ctx) { InsertStored(*Memo, ctx, UndoText, false); }

// Puts the record's character at the position and keeps the one it replaced.
static void ExchangeCharacter(TUndo& record, TTextPos at) {
  TMemoDocument& doc = *record.Memo;
  TMemoPos pos = doc.ToDisplayPos(at);
  int offset = doc.PosToOffset(pos.X, pos.Y);
  String line = doc.Count() > 0 ? doc.Line(pos.Y) : String();  // emptied since (ClearAll)
  int n = 0;
  if (pos.X < static_cast<int>(line.size()))
    n = (pos.X + 1 < static_cast<int>(line.size()) && IsHighSurrogate(line[static_cast<size_t>(pos.X)]) &&
         IsLowSurrogate(line[static_cast<size_t>(pos.X + 1)])) ? 2 : 1;
  String old = doc.TextBetween(offset, offset + n);
  TEditContext sel;
  sel.State.SelStart = pos;
  sel.State.SelEnd = doc.OffsetToPos(offset + n);
  sel.State.Caret = sel.State.SelEnd;
  if (n > 0) doc.DeleteSelection(sel);
  // The deletion may have wrapped the paragraph again: the place is found by its offset, which
  // the text before it keeps.
  const TMemoPos place = doc.OffsetToPos(offset);
  doc.InsertTextAt(TEditContext{}, record.UndoText, place.X, place.Y);
  record.UndoText = old;
}

void TOverwriteCharUndo::Undo(TEditContext&) { ExchangeCharacter(*this, After()); }
void TOverwriteCharUndo::Redo(TEditContext&) { ExchangeCharacter(*this, Before()); }

bool TDeleteCharUndo::Merge(TUndo* next) {
  auto* other = dynamic_cast<TDeleteCharUndo*>(next);
  if (!other || typeid(*next) != typeid(*this) || other->IsBackspace != IsBackspace || other->StartsStep ||
      next->Before() != After())
    return false;
  UndoText = next->UndoText + UndoText;
  SetAfter(next->After());
  return true;
}

void TDeleteCharUndo::Undo(TEditContext& ctx) {
  // Backspaces come back in order at the caret; Deletes each went in at the same place, so the
  // text comes back reversed.
  String text = UndoText;
  if (!IsBackspace) {
    std::vector<String> chars = Characters(UndoText);
    text.clear();
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) text += *it;
    ctx.State.Caret = Memo->ToDisplayPos(Before());
  }
  InsertStored(*Memo, ctx, text, false);
}

void TDeleteCharUndo::Redo(TEditContext& ctx) {
  int length = static_cast<int>(AsStored(UndoText).size());
  int caret = Memo->PosToOffset(ctx.State.Caret.X, ctx.State.Caret.Y);
  int from = IsBackspace ? std::max(caret - length, 0) : caret;
  int to = IsBackspace ? caret : std::min(caret + length, Memo->TextLength());
  Memo->ReplaceText(from, to, u"");
  ctx.State = Memo->CaretAtOffset(ctx.State, from);
}

void TDeleteLineUndo::Undo(TEditContext& ctx) {
  String text = UndoText;
  if (WholeLine) text += u"\r\n";
  if (BreakBefore) text = u"\r\n" + text;
  TMemoPos at = Memo->ToDisplayPos(From);
  if (Memo->Count() == 1 && !WholeLine && !BreakBefore && Memo->LineLength(0) == 0) at = {0, 0};
  Memo->InsertTextAt(ctx, text, at.X, at.Y);
}

void TDeleteLineUndo::Redo(TEditContext& ctx) {
  TMemoPos at = Memo->ToDisplayPos(From);
  int start = Memo->PosToOffset(at.X, at.Y);
  int length = static_cast<int>(UndoText.size()) + (WholeLine || BreakBefore ? 2 : 0);
  TEditContext sel = ctx;
  sel.State.SelStart = at;
  sel.State.SelEnd = Memo->OffsetToPos(start + length);
  ctx.State = Memo->DeleteSelection(sel);
}

void TDeleteBufUndo::Undo(TEditContext& ctx) {
  ctx.State.Collapse();
  ctx.State = Memo->InsertText(ctx, UndoText);
  ctx.State.SelStart = Memo->ToDisplayPos({SelStartX, SelStartY});
  ctx.State.SelEnd = Memo->ToDisplayPos({SelEndX, SelEndY});
}

void TDeleteBufUndo::Redo(TEditContext& ctx) {
  ctx.State.SelStart = Memo->ToDisplayPos({SelStartX, SelStartY});
  ctx.State.SelEnd = Memo->ToDisplayPos({SelEndX, SelEndY});
  ctx.State = Memo->DeleteSelection(ctx);
}

// The blanks come back without being selected: nothing to show for them.
void TTrimUndo::Undo(TEditContext& ctx) {
  TDeleteBufUndo::Undo(ctx);
  ctx.State.Caret = Memo->ToDisplayPos(Before());
  ctx.State.Collapse();
}

void TPasteUndo::Undo(TEditContext& ctx) {
  ctx.State.SelStart = Memo->ToDisplayPos(Before());
  ctx.State.SelEnd = Memo->ToDisplayPos(After());
  ctx.State = Memo->DeleteSelection(ctx);
}

void TPasteUndo::Redo(TEditContext& ctx) {
  ctx.State.Collapse();
  ctx.State = Memo->InsertText(ctx, UndoText);
}

void TInsertOverwriteUndo::Undo(TEditContext& ctx) { ctx.State.OverwriteMode = WasOverwrite; }
void TInsertOverwriteUndo::Redo(TEditContext& ctx) { ctx.State.OverwriteMode = !WasOverwrite; }

void TIndentUndo::Undo(TEditContext&) {
  FShift.clear();
  if (Indent > 0) {
    for (int lost : Memo->IndentParagraphs(FromLine, ToLine, -Indent, nullptr)) FShift.push_back(-lost);
    return;
  }
  std::vector<int> done = Memo->IndentParagraphs(FromLine, ToLine, 0, &Removed);
  for (size_t i = 0; i < done.size(); ++i) FShift.push_back(i < Removed.size() ? Removed[i] : 0);
}

void TIndentUndo::Redo(TEditContext&) {
  Removed = Memo->IndentParagraphs(FromLine, ToLine, Indent, nullptr);
  FShift.clear();
  for (int lost : Removed) FShift.push_back(Indent > 0 ? Indent : -lost);
}

TTextPos TIndentUndo::KeptCaret(TTextPos caret) const {
  if (caret.Y < FromLine || caret.Y > ToLine || caret.X <= 0) return caret;
  size_t index = static_cast<size_t>(caret.Y - FromLine);
  if (index < FShift.size()) caret.X = std::max(caret.X + FShift[index], 0);
  return caret;
}

static void ExchangeLine(TCorrectUndo& record) {
  TMemoDocument& doc = *record.Memo;
  TMemoPos at = doc.ToDisplayPos(record.After());
  int start = doc.PosToOffset(at.X, at.Y);
  int end = start + static_cast<int>(record.Other.size());
  String current = doc.TextBetween(start, end);
  TEditContext sel;
  sel.State.SelStart = at;
  sel.State.SelEnd = doc.OffsetToPos(end);
  if (sel.State.HasSelection()) doc.DeleteSelection(sel);
  // The deletion may have wrapped the paragraph again: the place is found by its offset, which
  // the text before it keeps.
  const TMemoPos place = doc.OffsetToPos(start);
  if (!record.UndoText.empty()) doc.InsertTextAt(TEditContext{}, record.UndoText, place.X, place.Y);
  record.Other = record.UndoText;
  record.UndoText = current;
}

void TCorrectUndo::Undo(TEditContext&) { ExchangeLine(*this); }
void TCorrectUndo::Redo(TEditContext&) { ExchangeLine(*this); }

// The text the change put in gives way to the text it replaced (and back); the caret goes to
// where the change was made.
void TLinesUndo::Exchange(TEditContext& ctx) {
  const TMemoPos at = Memo->ToDisplayPos(Before());
  const int start = Memo->Count() > 0 ? Memo->PosToOffset(at.X, at.Y) : 0;
  Memo->ReplaceText(start, std::min(start + static_cast<int>(Other.size()), Memo->TextLength()), UndoText);
  std::swap(UndoText, Other);
  ctx.State = Memo->CaretAtOffset(ctx.State, start);
}

void TLinesUndo::Undo(TEditContext& ctx) { Exchange(ctx); }
void TLinesUndo::Redo(TEditContext& ctx) { Exchange(ctx); }

void TBlockUndo::Replay(TEditContext& ctx, bool putIn) {
  if (putIn) {
    for (const TPiece& piece : Pieces) {
      TMemoPos at = Memo->ToDisplayPos(piece.At);
      Memo->InsertTextAt(ctx, piece.Text, at.X, at.Y);
    }
    return;
  }
  std::for_each(Pieces.rbegin(), Pieces.rend(), [&](const TPiece& piece) {
    TMemoPos at = Memo->ToDisplayPos(piece.At);
    int start = Memo->PosToOffset(at.X, at.Y);
    TEditContext sel = ctx;
    sel.State.SelStart = at;
    sel.State.SelEnd = Memo->OffsetToPos(start + static_cast<int>(piece.Text.size()));
    Memo->DeleteSelection(sel);
  });
}

void TBlockUndo::Undo(TEditContext& ctx) { Replay(ctx, !IsInsert); }
void TBlockUndo::Redo(TEditContext& ctx) { Replay(ctx, IsInsert); }

// -- the list

TAdvUndoList::~TAdvUndoList() {
  for (int i = 0; i < Count(); ++i) Items(i)->Free();
  for (const THeld& h : FHeld) h.Record->Free();
  TList::Clear();
}

void TAdvUndoList::Changed() {
  if (OnUndoChange) OnUndoChange(CanUndo(), Pos > 0);
}

int TAdvUndoList::Add(TUndo* record) {
  if (IsPerforming) {
    record->Free();
    return -1;
  }
  if (FHolding) {
    record->Memo = FMemo;
    const bool inStep = FStepDepth > 0;
    FHeld.push_back({record, inStep, inStep && !FHeldStepOpen && FStepRecords == 0});
    FHeldStepOpen = inStep;
    return 0;
  }
  Place(record);
  return 0;
}

void TAdvUndoList::KeepHeld() {
  FHolding = false;
  FHeldStepOpen = false;
  if (FHeld.empty()) return;
  std::vector<THeld> held;
  held.swap(FHeld);
  // Each record joins as it would have when made: inside its step or on its own.
  const int depth = FStepDepth, records = FStepRecords;
  for (const THeld& h : held) {
    FStepDepth = h.InStep ? 1 : 0;
    if (h.StepStart) FStepRecords = 0;
    Place(h.Record);
  }
  FStepDepth = depth;
  if (depth == 0) FStepRecords = records;
}

TCaretState TAdvUndoList::TakeBackHeld(const TEditContext& ctx) {
  FHolding = false;
  FHeldStepOpen = false;
  if (FHeld.empty()) return ctx.State;
  TMemoDocument::TOperation op(*FMemo);
  TFlagGuard performing(IsPerforming, true);
  TEditContext replay = ReplayContext(ctx);
  std::vector<THeld> held;
  held.swap(FHeld);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    ReplayRecord(it->Record, replay, true, false);
    it->Record->Free();
  }
  Changed();
  return replay.State;
}

void TAdvUndoList::Place(TUndo* record) {
  // A trim made while something can be redone (the caret moved after an Undo) must not end the
  // Redo: it goes under the undone records, and the next replay takes it back first. It may
  // stand over the limit until then: the records it would push out are still wanted.
  if (record->KeepsRedo() && Pos > 0) {
    record->KeptForRedo = true;
    record->Memo = FMemo;
    Insert(Pos, record);
    Changed();
    return;
  }
  // An edit: the undone records go, and the trims kept for them are ordinary records now. An
  // edit after an Undo is a step of its own: it never joins the step left below the undone one,
  // though it may go on where that step's typing ended.
  const bool afterUndo = Pos > 0;
  while (Pos > 0) {
    Items(0)->Free();
    Delete(0);
    --Pos;
  }
  for (int i = 0; i < Count() && Items(i)->KeptForRedo; ++i) Items(i)->KeptForRedo = false;
  if (!afterUndo && Count() > 0 && Items(0)->Merge(record)) {
    record->Free();
    Changed();
    return;
  }
  const bool inStep = FStepDepth > 0 && FStepRecords > 0;
  if (inStep) record->Linked = true;
  if (FStepDepth > 0) ++FStepRecords;
  record->Memo = FMemo;
  Insert(0, record);
  // The limit counts undo steps: a step of linked records (a save's trims, a drop) larger than
  // the limit is kept whole rather than cut, which would leave an Undo that takes back a part.
  while (Count() > FLimit && StepCount() > FLimit) DropOldest();
  Changed();
}

bool TAdvUndoList::CanUndo() const { return Pos < Count() || !FHeld.empty(); }

bool TAdvUndoList::HasSteps() const { return Count() > 0 || !FHeld.empty(); }

int TAdvUndoList::StepCount() const {
  int steps = 0;
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->Linked || i == Count() - 1) ++steps;
  return steps;
}

// The oldest record goes together with the newer ones linked to it; the record just added stays
// (it then undoes alone).
void TAdvUndoList::DropOldest() {
  do {
    int last = Count() - 1;
    Items(last)->Free();
    Delete(last);
  } while (Count() > 1 && Items(Count() - 1)->Linked);
}

void TAdvUndoList::Clear() {
  for (int i = 0; i < Count(); ++i) Items(i)->Free();
  for (const THeld& h : FHeld) h.Record->Free();
  FHeld.clear();
  FHolding = false;
  FHeldStepOpen = false;
  TList::Clear();
  Pos = 0;
  FStepRecords = 0;
  Changed();
}

void TAdvUndoList::SetLimit(int n) {
  if (n == FLimit) return;
  if (n <= 0) n = 10;
  if (n > 100) n = 100;
  FLimit = n;
  Clear();
}

void TAdvUndoList::ReplayRecord(TUndo* record, TEditContext& replay, bool undo, bool overwrite) {
  // Every change of the text is recorded: the record finds the text as it left it, and its caret
  // stands inside it. A column past a line's end (a line break typed there) is the line's end,
  // where the edit worked.
  TMemoPos caret = FMemo->ToDisplayPos(undo ? record->After() : record->Before());
  if (FMemo->Count() > 0) {
    caret.Y = std::clamp(caret.Y, 0, FMemo->Count() - 1);
    caret.X = std::min(caret.X, FMemo->LineLength(caret.Y));
  }
  replay.State.Caret = caret;
  replay.State.Collapse();
  replay.State.OverwriteMode = record->KeepsCaret() && overwrite;
  if (undo)
    record->Undo(replay);
  else
    record->Redo(replay);
}

TCaretState TAdvUndoList::DropKeptForRedo(const TEditContext& ctx) {
  TCaretState result = ctx.State;
  auto kept = [this] { return Pos < Count() && Items(Pos)->KeptForRedo ? Items(Pos) : nullptr; };
  if (!kept()) return result;
  TMemoDocument::TOperation op(*FMemo);
  TFlagGuard performing(IsPerforming, true);
  const TTextPos caret = FMemo->ToTextPos(ctx.State.Caret);
  const TTextPos selStart = FMemo->ToTextPos(ctx.State.SelStart);
  const TTextPos selEnd = FMemo->ToTextPos(ctx.State.SelEnd);
  TEditContext replay = ReplayContext(ctx);
  while (TUndo* record = kept()) {
    ReplayRecord(record, replay, true, false);
    record->Free();
    Delete(Pos);
  }
  // The blanks went in or out at paragraph ends: the caret keeps its place in the text.
  result.Caret = FMemo->ToDisplayPos(caret);
  result.SelStart = FMemo->ToDisplayPos(selStart);
  result.SelEnd = FMemo->ToDisplayPos(selEnd);
  return result;
}

// Replays records from Pos on, with their linked partners; the caret comes back to the caller.
TCaretState TAdvUndoList::Replay(const TEditContext& ctx, bool undo) {
  TMemoDocument::TOperation op(*FMemo);
  TFlagGuard performing(IsPerforming, true);
  TEditContext replay = ReplayContext(ctx);
  TTextPos viewCaret = FMemo->ToTextPos(ctx.State.Caret);
  bool overwrite = ctx.State.OverwriteMode;
  TCaretState result = ctx.State;
  for (;;) {
    if (!undo) --Pos;
    TUndo* record = Items(Pos);
    ReplayRecord(record, replay, undo, overwrite);
    if (record->KeepsCaret()) {
      overwrite = replay.State.OverwriteMode;
      viewCaret = record->KeptCaret(viewCaret);
      result.Caret = OutsidePair(*FMemo, FMemo->ToDisplayPos(viewCaret));
      result.Collapse();
    } else {
      result = replay.State;
      // An edit made in virtual space puts the caret back there.
      result.Caret = FMemo->ToDisplayPos(undo ? record->UndoCaret() : record->After());
      if (!undo || !result.HasSelection()) result.Collapse();
      viewCaret = FMemo->ToTextPos(result.Caret);
    }
    replay.State.OverwriteMode = false;
    if (undo) {
      if (!record->Linked || Pos + 1 >= Count()) break;
      ++Pos;
    } else if (Pos == 0 || !Items(Pos - 1)->Linked) {
      break;
    }
  }
  if (undo) ++Pos;
  // The caret comes back as a caret setter places it: without AutoExpand never past its line's
  // end, where a Delete or a typed character would find no text.
  if (!ctx.AutoExpand && FMemo->Count() > 0) {
    result.Caret.Y = std::clamp(result.Caret.Y, 0, FMemo->Count() - 1);
    const int length = FMemo->LineLength(result.Caret.Y);
    if (result.Caret.X > length) {
      const bool collapsed = !result.HasSelection();
      result.Caret.X = length;
      if (collapsed) result.Collapse();
    }
  }
  result.OverwriteMode = overwrite;
  Changed();
  return result;
}

TCaretState TMemoDocument::Undo(const TEditContext& ctx) {
  FUndo->KeepHeld();
  if (FUndo->Pos >= FUndo->Count()) return ctx.State;
  TOperation op(*this);
  return FUndo->Undo(ctx);
}

TCaretState TMemoDocument::Redo(const TEditContext& ctx) {
  FUndo->KeepHeld();
  if (FUndo->Pos <= 0) return ctx.State;
  TOperation op(*this);
  return FUndo->Redo(ctx);
}

// A trim kept for a redo was linked to the step before it: one Undo takes it back with that step,
// as it does for one made with nothing to redo.
TCaretState TAdvUndoList::Undo(const TEditContext& ctx) {
  KeepHeld();
  if (Pos >= Count()) return ctx.State;
  TEditContext after = ctx;
  after.State = DropKeptForRedo(ctx);
  if (Pos >= Count()) {
    Changed();
    return after.State;
  }
  return Replay(after, true);
}

TCaretState TAdvUndoList::Redo(const TEditContext& ctx) {
  KeepHeld();
  if (Pos <= 0) return ctx.State;
  TEditContext after = ctx;
  after.State = DropKeptForRedo(ctx);
  return Replay(after, false);
}
