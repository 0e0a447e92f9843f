// The memo's editing state: caret, selection, the scrolled view, the system caret, block keyword
// matching, and how the view follows its document's changes.
#include <algorithm>
#include <exception>

#include "controls/memo/AdvMemo.h"
#include "platform/rtl/TextCompare.h"
#include "platform/win/WinApi.h"

// --- the document link

void TAdvCustomMemo::SetDocument(TMemoDocument* document) {
  TMemoDocument* next = document ? document : FOwnDocument.get();
  if (next == FDocument) return;
  HideSystemCaret();
  FDocument->RemoveView(this);
  FDocument = next;
  FDocument->AddView(this);
  // A TAB that enters a shared text through its lines takes the size of the memo showing it.
  FDocument->SetTabSize(FTabSize);
  FState = {};
  FTopLine = 0;
  FLeftCol = 0;
  FBlockStart = FBlockEnd = {};
  FCachedTop = -1;
  ResetLexer();
  AnalyseRegions();
  UpdateScrollBars(false);
  Invalidate();
}

void TAdvCustomMemo::DocumentDestroyed(TMemoDocument* document) {
  if (document != FDocument || document == FOwnDocument.get()) return;
  // Its own text again; the shared one's lines and caches went with it.
  FDocument = nullptr;
  HideSystemCaret();
  FDocument = FOwnDocument.get();
  FDocument->AddView(this);
  FState = {};
  FTopLine = FLeftCol = 0;
  FBlockStart = FBlockEnd = {};
  ResetLexer();
  UpdateScrollBars(false);
  Invalidate();
}

namespace {

// Where a line index goes when lines first..first+removed-1 became first..first+inserted-1.
int ShiftLine(int y, const TDocumentChange& c) {
  if (y < c.First) return y;
  if (y >= c.First + c.LinesRemoved) return y + c.LinesInserted - c.LinesRemoved;
  return std::min(y, c.First + std::max(c.LinesInserted, 1) - 1);
}

TMemoPos ShiftPos(TMemoPos p, const TDocumentChange& c) { return {p.X, ShiftLine(p.Y, c)}; }

}  // namespace

void TAdvCustomMemo::ShiftForChange(const TDocumentChange& c) {
  int delta = c.LinesInserted - c.LinesRemoved;
  if (delta == 0) return;
  FState.Caret = ShiftPos(FState.Caret, c);
  FState.SelStart = ShiftPos(FState.SelStart, c);
  FState.SelEnd = ShiftPos(FState.SelEnd, c);
  // A block keeps its lines' text: Delete then takes what was selected.
  if (!FState.BlockRect.Empty()) {
    FState.BlockRect.Top = ShiftLine(FState.BlockRect.Top, c);
    FState.BlockRect.Bottom = ShiftLine(FState.BlockRect.Bottom, c);
  }
  if (FTopLine > c.First) FTopLine = std::max(0, ShiftLine(FTopLine, c));
  if (FActiveLine > c.First) FActiveLine = ShiftLine(FActiveLine, c);
}

// Markers move with the text of their lines; the marker of a line whose text went is dropped
// (whoever made the change: this view's own edits too).
void TAdvCustomMemo::ShiftMarkers(const TDocumentChange& c) {
  int delta = c.LinesInserted - c.LinesRemoved;
  TAdvMarkers* markers = FMarkerList->Markers();
  for (int i = markers->Count() - 1; i >= 0; --i) {
    TAdvMarker* m = markers->Items(i);
    if (m->LineNumber < c.First) continue;
    if (m->LineNumber >= c.First + c.LinesRemoved) {
      m->LineNumber += delta;
      continue;
    }
    auto k = static_cast<size_t>(m->LineNumber - c.First);
    int target = k < c.LineMoves.size() ? c.LineMoves[k] : -1;
    if (target < 0)
      delete m;
    else
      m->LineNumber = target;
  }
}

void TAdvCustomMemo::ResetForNewText(bool assigned) {
  // The list offered words for the text that is gone: an entry accepted now would land on the
  // new text's first word.
  CancelCompletion();
  bool selectionChanged = HasSelection();
  const bool caretMoved = FState.Caret != TMemoPos{};
  FState.Caret = FState.SelStart = FState.SelEnd = {};
  FState.BlockRect = {};
  FTopLine = 0;
  FLeftCol = 0;
  FCachedTop = -1;
  if (FCaretShown) ShowCaretAt();
  // A status bar showing the caret's place must not go on showing it in the text that is gone.
  if (caretMoved) DoStatusChange();
  if (selectionChanged || assigned) DoSelectionChange();
}

void TAdvCustomMemo::DocumentChanged(const TDocumentChange& change) {
  if (!change.LayoutOnly) ++FTextChanges;
  if (FTrackChanged && FOwnOperation && !change.LayoutOnly && !change.TextReplaced) {
    const int last = change.First + std::max(change.LinesInserted, 1) - 1;
    FChangedFirst = FChangedLast < 0 ? change.First : std::min(FChangedFirst, change.First);
    FChangedLast = std::max(FChangedLast, last);
  }
  if (!change.LayoutOnly || change.LinesInserted != change.LinesRemoved) {
    // Loads, edits and deleted line breaks move region words; wrapping moves their lines. What
    // is typed on the caret line is looked at when the caret leaves the line; a change that
    // adds or takes lines (a line break typed or deleted, a paragraph wrapped anew) or comes
    // from elsewhere is looked at before the next paint, so that no region outlives its lines.
    if (FTyping && change.LinesInserted == change.LinesRemoved)
      FFoldRescanAfterTyping = true;
    else
      FFoldRescanPending = true;
    FDocument->InvalidateLexStates(change.First + 1);
    if (change.First < FTopLine || change.LinesInserted != change.LinesRemoved) FCachedTop = -1;
  }
  ShiftMarkers(change);
  if (change.TextReplaced)
    ResetForNewText(change.Assigned);
  else if (!FOwnOperation)
    ShiftForChange(change);
  if (!FNotifyEnabled) return;
  UpdateScrollBars(false);
  if (!FOwnOperation) {
    int count = FDocument->Count();
    FState.Caret.Y = std::clamp(FState.Caret.Y, 0, std::max(count - 1, 0));
    FState.SelStart.Y = std::clamp(FState.SelStart.Y, 0, std::max(count - 1, 0));
    FState.SelEnd.Y = std::clamp(FState.SelEnd.Y, 0, std::max(count - 1, 0));
    if (FTopLine >= count) FTopLine = std::max(count - 1, 0);
  }
  // The view that made the change keeps its caret visible once it has taken the caret back.
  if (!FOwnOperation) ScrollCaretIntoView();
  int last = change.LinesInserted != change.LinesRemoved
                 ? FDocument->Count() + std::max(change.LinesRemoved, change.LinesInserted)
                 : change.First + std::max(change.LinesInserted, 1) - 1;
  InvalidateLines(change.First, last);
  // The program hears of the change last, with the view in order: its handler may raise.
  if (!change.LayoutOnly) NotifyChange();
}

void TAdvCustomMemo::InvalidateLines(int first, int last) {
  if (!HandleAllocated()) return;
  TRect area = TextArea();
  int rowFirst = LineToRow(std::max(first, 0)) - LineToRow(FTopLine);
  int rowLast = LineToRow(std::max(last, first)) - LineToRow(FTopLine);
  int rows = VisibleRows() + 1;
  if (rowLast < 0 || rowFirst > rows) return;
  rowFirst = std::max(rowFirst, 0);
  rowLast = std::min(rowLast, rows);
  TRect r{0, area.Top + 1 + rowFirst * FLineHeight, Width(), area.Top + 1 + (rowLast + 1) * FLineHeight};
  if (rowLast >= rows) r.Bottom = Height();
  InvalidateRect(Handle(), &r, false);
}

void TAdvCustomMemo::SetNotifyEnabled(bool value) {
  if (value == FNotifyEnabled) return;
  FNotifyEnabled = value;
  if (!value) return;
  UpdateScrollBars(false);
  ScrollCaretIntoView();
  Invalidate();
  NotifyChange();
}

void TAdvCustomMemo::NotifyChange() {
  if (FChangeHold > 0) {
    FChangeHeld = true;
    return;
  }
  DoChange();
}

void TAdvCustomMemo::ReleaseChange(bool send) {
  if (--FChangeHold > 0) return;
  const bool held = FChangeHeld;
  FChangeHeld = false;
  if (held && send) DoChange();
}

void TAdvCustomMemo::RunHeldEdit(const std::function<void()>& edit) {
  HoldChange();
  try {
    edit();
  } catch (...) {
    ReleaseChange(false);
    throw;
  }
  ReleaseChange(true);
}

TEditContext TAdvCustomMemo::EditContext() const {
  TEditContext ctx;
  ctx.State = FState;
  ctx.SelectionMode = FSelectionMode;
  ctx.TabSize = TabSize();
  ctx.AutoIndent = AutoIndent;
  ctx.SmartTabs = SmartTabs;
  ctx.UndoLineByLine = UndoLineByLine;
  ctx.AutoExpand = AutoExpand;
  ctx.TrimTrailingSpaces = TrimTrailingSpaces;
  ctx.ReadOnly = FReadOnly;
  return ctx;
}

void TAdvCustomMemo::ApplyCaretState(const TCaretState& state) {
  bool selectionChanged = state.SelStart != FState.SelStart || state.SelEnd != FState.SelEnd;
  FState = state;
  CaretMoved();
  if (selectionChanged) DoSelectionChange();
}

void TAdvCustomMemo::RunEdit(const std::function<TCaretState(TMemoDocument&, const TEditContext&)>& edit) {
  TCaretState state;
  if (FSelectionMode == smBlock && !FState.BlockRect.Empty())
    OpenFoldsUnderBlock(FState.BlockRect.Top, FState.BlockRect.Bottom);
  FOwnOperation = true;
  HoldChange();
  // The document's notice waits until the edit has given its caret back.
  FDocument->BeginUpdate();
  try {
    state = edit(*FDocument, EditContext());
  } catch (...) {
    FDocument->EndUpdate(false);
    FOwnOperation = false;
    ReleaseChange(false);
    throw;
  }
  // Another memo on the same text may raise from its OnChange: this one takes its caret first.
  // It may also cut the rows anew as it hears of the change (its scroll bar came or went): the
  // caret and the selection keep their places in the text.
  const int wrapWidth = FDocument->WrapWidth();
  const TTextPos caretText = FDocument->ToTextPos(state.Caret);
  const TTextPos selStartText = FDocument->ToTextPos(state.SelStart);
  const TTextPos selEndText = FDocument->ToTextPos(state.SelEnd);
  std::exception_ptr otherFailed;
  try {
    FDocument->EndUpdate();
  } catch (...) {
    otherFailed = std::current_exception();
  }
  if (FDocument->WrapWidth() != wrapWidth) {
    state.Caret = FDocument->ToDisplayPos(caretText);
    state.SelStart = FDocument->ToDisplayPos(selStartText);
    state.SelEnd = FDocument->ToDisplayPos(selEndText);
  }
  FOwnOperation = false;
  try {
    const int lineBefore = FState.Caret.Y;
    ApplyCaretState(state);
    if (FWrapRefitPending) RefitWrap();
    if (FState.Caret.Y != lineBefore) OpenFoldsOverCaret();
  } catch (...) {
    ReleaseChange(false);
    throw;
  }
  ReleaseChange(true);
  if (otherFailed) std::rethrow_exception(otherFailed);
}

// --- the caret

void TAdvCustomMemo::PlaceCaret(int x, int y) {
  FOwnOperation = true;
  bool notify = FNotifyEnabled;
  FNotifyEnabled = false;
  TCaretState placed;
  try {
    placed = FDocument->PlaceCaret(EditContext(), x, y);
  } catch (...) {
    FNotifyEnabled = notify;
    FOwnOperation = false;
    throw;
  }
  FNotifyEnabled = notify;
  FOwnOperation = false;
  // Typing or deleting between the halves of a pair would leave half a character.
  FState.Caret = FDocument->CharStart(placed.Caret);
}

void TAdvCustomMemo::SetCurX(int x) {
  if (x == FState.Caret.X && AutoExpand) return;
  if (FDocument->Count() == 0 && !AutoExpand) return;
  int oldLength = FDocument->Count() > 0 ? FDocument->LineLength(std::min(FState.Caret.Y, FDocument->Count() - 1)) : 0;
  // Left of a line's start is the end of the line shown above it, past a collapsed region.
  int y = FState.Caret.Y;
  if (x < 0 && y > 0 && FoldingActive()) y = RowToLine(LineToRow(y) - 1) + 1;
  PlaceCaret(x, y);
  if (FState.Caret.X > VisibleCols() + FLeftCol && FState.Caret.X > MaxLineLength())
    FLeftCol = std::max(0, FState.Caret.X - VisibleCols());
  if (FDocument->Count() > 0 && FDocument->LineLength(FState.Caret.Y) != oldLength) InvalidateLines(FState.Caret.Y, FState.Caret.Y);
  CaretMoved();
  if (OnColumnChange) OnColumnChange(this, FState.Caret.X);
}

void TAdvCustomMemo::SetCurY(int y) {
  int count = std::max(FDocument->Count(), 1);
  y = std::clamp(y, 0, count - 1);
  if (FActiveLineSettings->ActiveLineAtCursor() && y != FActiveLine) {
    SetActiveLine(y);
    if (OnActiveLineChange) OnActiveLineChange(this, y);
  }
  if (y == FState.Caret.Y && FDocument->Count() > 0) return;
  int oldY = FState.Caret.Y;
  PlaceCaret(FState.Caret.X, y);
  InvalidateLines(oldY, oldY);
  InvalidateLines(FState.Caret.Y, FState.Caret.Y);
  CaretMoved();
  if (FGutter->LineNumberAt() != 1) InvalidateGutter();
}

void TAdvCustomMemo::GotoLineCol(int x, int y) {
  ClearSelection();
  FState.Caret.X = 0;
  SetCurY(y);
  SetCurX(x);
}

// What follows every caret move: the view, the scroll bars, the status event, the system caret
// and the block marks.
void TAdvCustomMemo::CaretMoved() {
  // After typing the regions are found again once the caret is on another line, whatever took
  // it there (an arrow key, Enter, a click, the program).
  if (FState.Caret.Y != FFoldCaretLine) {
    FFoldCaretLine = FState.Caret.Y;
    if (FFoldRescanAfterTyping) {
      AnalyseRegions();
      // What was typed can move a collapsed region's end below the line the caret goes to.
      OpenFoldsOverCaret();
    }
  }
  ScrollCaretIntoView();
  UpdateScrollBars(false);
  DoStatusChange();
  if (FCaretShown) ShowCaretAt();
  CaretMovedForHint();
  MatchBlockKeywords();
}

void TAdvCustomMemo::ScrollCaretIntoView() {
  if (FLineHeight <= 0 || FCharWidth <= 0) return;
  bool changed = false;
  int cols = VisibleCols();
  TMemoPos& caret = FState.Caret;
  if (caret.X < FLeftCol) {
    FLeftCol = std::max(caret.X - 2, 0);
    changed = true;
  } else if (cols > 0 && caret.X > FLeftCol + cols - 1) {
    bool noBar = FScrollBars == ssNone || FScrollBars == ssVertical;
    if (noBar && ScrollMode == smStrict) {
      caret.X = FLeftCol + cols - 1;
    } else {
      FLeftCol += caret.X - (FLeftCol + cols - 1) + 2;
    }
    changed = true;
  }
  int rows = VisibleRows();
  int caretRow = LineToRow(caret.Y);
  int topRow = LineToRow(FTopLine);
  if (caret.Y < FTopLine) {
    FTopLine = FoldingActive() ? RowToLine(caretRow) : caret.Y;
    changed = true;
  } else if (rows > 0 && caretRow > topRow + rows - 1) {
    bool noBar = FScrollBars == ssNone || FScrollBars == ssHorizontal;
    if (noBar && ScrollMode == smStrict) {
      caret.Y = RowToLine(topRow + rows - 1);
    } else {
      FTopLine = RowToLine(topRow + (caretRow - (topRow + rows - 1)));
    }
    changed = true;
  }
  if (changed) {
    UpdateScrollBars(false);
    Invalidate();
  }
}

void TAdvCustomMemo::MakeCaretVisible() { ScrollCaretIntoView(); }

void TAdvCustomMemo::HideSystemCaret() {
  if (!FCaretShown) return;
  if (HandleAllocated()) HideCaret(Handle());
  DestroyCaret();
  FCaretShown = false;
  FCaretPos = {-1, -1};
}

void TAdvCustomMemo::ShowCaretAt() {
  // A caret column scrolled out of view on the left would stand over the gutter.
  if (!HandleAllocated() || !Focused() || FHiddenCaret || FState.Caret.X < FLeftCol) {
    HideSystemCaret();
    return;
  }
  if (!FCaretShown) {
    CreateCaret(Handle(), nullptr, 2, std::max(FLineHeight - 2, 1));
    FCaretShown = true;
    ShowCaret(Handle());
  }
  TRect cell = CellRect(FState.Caret.X - FLeftCol, LineToRow(FState.Caret.Y) - LineToRow(FTopLine));
  TPoint at{cell.Left, cell.Top + 1};
  if (at.X != FCaretPos.X || at.Y != FCaretPos.Y) {
    SetCaretPos(at.X, at.Y);
    FCaretPos = at;
  }
}

TRect TAdvCustomMemo::CellRect(int column, int row) const {
  TRect area = TextArea();
  int x = area.Left + column * FCharWidth;
  int y = area.Top + 1 + row * FLineHeight;
  return {x, y, x + FCharWidth, y + FLineHeight};
}

// --- the selection

bool TAdvCustomMemo::HasSelection() const {
  if (FSelectionMode == smBlock) return !FState.BlockRect.Empty();
  return FState.SelStart != FState.SelEnd;
}

void TAdvCustomMemo::ClearSelection() {
  bool had = HasSelection();
  FState.BlockRect = {};
  FState.SelStart = FState.SelEnd = FState.Caret;
  if (!had) return;
  DoSelectionChange();
  Invalidate();
}

void TAdvCustomMemo::ExtendSelection() {
  FState.SelEnd = FState.Caret;
  DoSelectionChange();
  Invalidate();
  if (HandleAllocated()) Update();
}

void TAdvCustomMemo::SetSelection(TMemoPos anchor, TMemoPos end) {
  FState.SelStart = anchor;
  FState.SelEnd = end;
  DoSelectionChange();
  Invalidate();
}

void TAdvCustomMemo::SelectAll() {
  FState.SelStart = {0, 0};
  int count = FDocument->Count();
  FState.SelEnd = count > 0 ? TMemoPos{FDocument->LineLength(count - 1), count - 1} : TMemoPos{};
  Invalidate();
  DoSelectionChange();
}

void TAdvCustomMemo::SetSelStart(int offset) {
  FState = FDocument->SetSelStart(FState, offset);
  Invalidate();
}

void TAdvCustomMemo::SetSelLength(int length) {
  FState = FDocument->SetSelLength(FState, length);
  Invalidate();
}

void TAdvCustomMemo::SetSelectionMode(TSelectionMode value) {
  if (value == FSelectionMode) return;
  FState.BlockRect = {};
  FState.SelStart = FState.SelEnd = FState.Caret;
  FSelectionMode = value;
  Invalidate();
}

void TAdvCustomMemo::SavePos(TMemoSavedPos& pos) const {
  pos.CurX = FState.Caret.X;
  pos.CurY = FState.Caret.Y;
  pos.LeftCol = FLeftCol;
  pos.TopLine = FTopLine;
  pos.SelStart = FState.SelStart;
  pos.SelEnd = FState.SelEnd;
  pos.SelCaretX = FState.SelEnd.X;
  pos.SelCaretY = FState.SelEnd.Y;
}

void TAdvCustomMemo::RestorePos(const TMemoSavedPos& pos) {
  FState.Caret = {pos.CurX, pos.CurY};
  FLeftCol = pos.LeftCol;
  FTopLine = pos.TopLine;
  FState.SelStart = pos.SelStart;
  FState.SelEnd = pos.SelEnd;
  if (FCaretShown) ShowCaretAt();
  UpdateScrollBars(false);
  Invalidate();
}

// --- scrolling

int TAdvCustomMemo::VisibleRows() const {
  if (FLineHeight <= 0) return 0;
  TRect area = TextArea();
  return std::max(0, (area.Bottom - area.Top) / FLineHeight);
}

int TAdvCustomMemo::VisibleCols() const {
  if (FCharWidth <= 0) return 0;
  TRect area = TextArea();
  return std::max(0, (area.Right - area.Left) / FCharWidth);
}

int TAdvCustomMemo::LastVisibleLine() const {
  return RowToLine(LineToRow(FTopLine) + std::max(VisibleRows() - 1, 0));
}

void TAdvCustomMemo::SetTopLine(int line) {
  if (line == FTopLine || line < 0) return;
  int count = FDocument->Count();
  if (count < VisibleRows()) {
    // Nothing to scroll: the caret goes to the start as any caret move goes (shown there, the
    // status told); the column first, so that no line is padded on the way.
    SetCurX(0);
    SetCurY(0);
    return;
  }
  int old = FTopLine;
  if (line < count) {
    FTopLine = line;
  } else if (FoldingActive()) {
    FTopLine = RowToLine(std::max(0, LineToRow(count - 1) - VisibleRows() + 1));
  } else {
    FTopLine = count - 1;
  }
  if (FVScroll->Visible()) {
    FInScrollUpdate = true;
    FVScroll->SetPosition(std::min(LineToRow(FTopLine), FVScroll->Max()));
    FInScrollUpdate = false;
  }
  Invalidate();
  if (FCaretShown) ShowCaretAt();
  // The parameter hint stands by the text it was shown for: a scroll leaves it behind.
  if (FTopLine != old) HideParameterHint();
  if (line != old && OnTopLeftChanged) OnTopLeftChanged(this);
}

void TAdvCustomMemo::SetLeftCol(int column) {
  if (FLeftCol < 0 || column == FLeftCol || column < 0) return;
  FLeftCol = column;
  if (FHScroll->Visible()) {
    FInScrollUpdate = true;
    FHScroll->SetPosition(std::min(column, FHScroll->Max()));
    FInScrollUpdate = false;
  }
  Invalidate();
  ShowCaretAt();  // also back in view after a column left of the view hid it
  HideParameterHint();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TAdvCustomMemo::ScrollBy(TScrollBarKind kind, int delta) {
  if (kind == sbHorizontal) {
    int next = std::clamp(FLeftCol + delta, 0, std::max(MaxLineLength(), 0));
    if (next != FLeftCol) {
      FLeftCol = next;
      // The thumb follows the view, however it was scrolled.
      if (!FInScrollUpdate) UpdateScrollBars(false);
      Invalidate();
    }
    HideParameterHint();
    return;
  }
  int topRow = LineToRow(FTopLine);
  int maxRow = std::max(FVScroll->Max(), 0);
  int nextRow = std::clamp(topRow + delta, 0, maxRow);
  int next = std::min(RowToLine(nextRow), std::max(FDocument->Count() - 1, 0));
  if (next == FTopLine) return;
  // The cached states of the lines passed over are dropped; the nearest one above stays.
  FDocument->InvalidateLexStates(std::min(FTopLine, next) + 1);
  FCachedTop = -1;
  FTopLine = next;
  Invalidate();
  HideParameterHint();
}

// --- block keyword matching

bool TAdvCustomMemo::FindBlockKeyword(const String& line, const String& list, int from, int& col, int& len) const {
  // The first whole-word occurrence at or after `from` of any keyword of the comma list.
  String upper = AnsiUpperCase(line);
  int best = -1, bestLen = 0;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(u',', start);
    String word = AnsiUpperCase(list.substr(start, comma == String::npos ? String::npos : comma - start));
    start = comma == String::npos ? list.size() + 1 : comma + 1;
    if (word.empty()) continue;
    for (size_t at = upper.find(word, static_cast<size_t>(from)); at != String::npos; at = upper.find(word, at + 1)) {
      bool leftOk = at == 0 || IsDelimiter(upper[at - 1]);
      size_t after = at + word.size();
      bool rightOk = after >= upper.size() || IsDelimiter(upper[after]);
      if (leftOk && rightOk) {
        if (best < 0 || static_cast<int>(at) < best) {
          best = static_cast<int>(at);
          bestLen = static_cast<int>(word.size());
        }
        break;
      }
    }
  }
  col = best;
  len = bestLen;
  return best >= 0;
}

void TAdvCustomMemo::MatchBlockKeywords() {
  TAdvCustomMemoStyler* styler = StylerInUse();
  TBlockMark oldStart = FBlockStart, oldEnd = FBlockEnd;
  auto finish = [&] {
    if (!(oldStart == FBlockStart) || !(oldEnd == FBlockEnd)) {
      for (int line : {oldStart.Line, oldEnd.Line, FBlockStart.Line, FBlockEnd.Line})
        if (line >= 0) InvalidateLines(line, line);
    }
    if (OnCursorChange) OnCursorChange(this);
  };
  FBlockStart = FBlockEnd = {};
  if (!styler || styler->BlockStartKeyword.empty() || styler->BlockEndKeyword.empty() || FDocument->Count() == 0) {
    finish();
    return;
  }
  const String& starts = styler->BlockStartKeyword;
  const String& ends = styler->BlockEndKeyword;
  // The keywords of one line in order: +1 for an opener, -1 for a closer.
  struct THit {
    int Col, Len, Kind;
  };
  auto hits = [&](int y) {
    std::vector<THit> out;
    String line = FDocument->Line(y);
    for (int kind : {1, -1}) {
      int col = 0, len = 0;
      for (int from = 0; FindBlockKeyword(line, kind > 0 ? starts : ends, from, col, len); from = col + len)
        out.push_back({col, len, kind});
    }
    std::sort(out.begin(), out.end(), [](const THit& a, const THit& b) { return a.Col < b.Col; });
    return out;
  };
  int caretY = std::min(FState.Caret.Y, FDocument->Count() - 1);
  std::vector<THit> own = hits(caretY);
  bool holdsStart = std::any_of(own.begin(), own.end(), [](const THit& h) { return h.Kind > 0; });
  bool holdsEnd = std::any_of(own.begin(), own.end(), [](const THit& h) { return h.Kind < 0; });
  int last = std::min(LastVisibleLine(), FDocument->Count() - 1);
  int count = 0, target = holdsStart ? 0 : -1;
  for (int y = caretY; y <= last && FBlockEnd.Line < 0; ++y) {
    for (const THit& h : hits(y)) {
      count += h.Kind;
      if (h.Kind < 0 && count == target) {
        FBlockEnd = {y, h.Col, h.Len};
        break;
      }
    }
  }
  count = 0;
  target = holdsEnd ? 0 : -1;
  for (int y = caretY; y >= FTopLine && FBlockStart.Line < 0; --y) {
    std::vector<THit> line = hits(y);
    for (auto it = line.rbegin(); it != line.rend(); ++it) {
      count -= it->Kind;
      if (it->Kind > 0 && count == target) {
        FBlockStart = {y, it->Col, it->Len};
        break;
      }
    }
  }
  if (FBlockStart.Line < 0 || FBlockEnd.Line < 0) FBlockStart = FBlockEnd = {};
  finish();
}

// --- the active line

void TAdvCustomMemo::SetActiveLine(int line) {
  FActiveLine = line;
  if (FActiveLineSettings->ShowActiveLineIndicator() && !FActiveLineSettings->ShowActiveLine() && FGutter->Visible())
    InvalidateGutter();
  if (!FActiveLineSettings->ShowActiveLine()) return;
  ScrollCaretIntoView();
  int rows = VisibleRows();
  if (line >= 0 && (line < FTopLine || line > LastVisibleLine())) {
    int count = FDocument->Count();
    FTopLine = line == count - 1 ? std::max(0, count - rows) : line;
    UpdateScrollBars(false);
  }
  Invalidate();
}
