// The memo's mouse: clicks and drags that place the caret and select, the wheel, the double
// click, URL clicks, dropped files, and moving or copying the selection by dragging it inside
// the memo (on the memo's own mouse capture: the class library's drag is not there).
#include <algorithm>
#include <cstdlib>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/AdvMemoLexer.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Shell.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

namespace {

// A drag starts once the mouse has moved this far from the press.
constexpr int DragThreshold = 2;
constexpr int WheelLines = 4;

}  // namespace

TPoint TAdvCustomMemo::CellAtPoint(int x, int y) {
  if (FCharWidth <= 0 || FLineHeight <= 0) MeasureFont();
  if (FCharWidth <= 0 || FLineHeight <= 0) return {0, 0};
  TRect area = TextArea();
  return {(x + FCharWidth / 2 - area.Left) / FCharWidth, (y - area.Top - 1) / FLineHeight};
}

// The line and column under a point, as a hint finds them; metrics not known yet are measured.
TPoint TAdvCustomMemo::LineColAtPoint(int x, int y) {
  if (FCharWidth <= 0 || FLineHeight <= 0) MeasureFont();
  if (FCharWidth <= 0 || FLineHeight <= 0) return {1, 1};
  return HintCellAt({x, y});
}

bool TAdvCustomMemo::IsURL(const String& text) const {
  const String lower = LowerCase(text);
  for (const char16_t* prefix : {u"http://", u"mailto:", u"www.", u"https://", u"ftp://", u"nntp://", u"file://"})
    if (lower.starts_with(prefix)) return true;
  return false;
}

// The line is cut into pieces as the painter cuts it, so that a link is clicked as it is shown.
String TAdvCustomMemo::PieceTextAt(int line, int column) const {
  if (line < 0 || line >= FDocument->Count()) return {};
  const String s = FDocument->Line(line);
  const AdvMemo::TPieceSpan piece = AdvMemo::PieceAt(s, column, AdvMemo::StylerEscapeChar(StylerInUse()));
  if (piece.End <= piece.Start) return {};
  return s.substr(static_cast<size_t>(piece.Start), static_cast<size_t>(piece.End - piece.Start));
}

bool TAdvCustomMemo::IsURLAt(int line, int column) const {
  if (!FUrlAware) return false;
  const String piece = PieceTextAt(line, column);
  return !piece.empty() && IsURL(piece);
}

// Only links the shell may open leave the program; "www." is a web address.
void TAdvCustomMemo::OpenURL(const String& url) {
  String target = url;
  if (AnsiStartsText(u"www.", target)) target = u"http://" + target;
  ShellExecute(HandleAllocated() ? Handle() : nullptr, u"open", target, u"", u"", SW_SHOWNORMAL);
}

void TAdvCustomMemo::PlaceCaretAtPoint(int x, int y, TMouseButton button, TShiftState shift, bool down) {
  TRect area = TextArea();
  if (x < area.Left || x >= area.Right || y < area.Top || y >= area.Bottom) return;
  if (!FState.BlockRect.Empty()) {
    FState.BlockRect = {};
    Invalidate();
  }
  TPoint cell = CellAtPoint(x, y);
  const int count = std::max(FDocument->Count(), 1);
  const int line = std::clamp(RowToLine(LineToRow(FTopLine) + std::max(cell.Y, 0)), 0, count - 1);
  int column = std::max(cell.X, 0) + FLeftCol;
  // Just right of a collapsed region's header is its fold mark, not room for typing: a click
  // there puts the caret at the header's end without padding it.
  if (AutoExpand && FoldingActive() && line < FDocument->Count() && IsRegionStart(line) && !Expanded(line)) {
    const int length = FDocument->LineLength(line);
    if (column > length && column <= length + 5) column = length;
  }
  const int offset = PosToOffset(column, line);
  if (down && HasSelection() && offset > SelStart() && offset < SelStart() + SelLength()) {
    FClickedInSelection = true;
    return;
  }
  FPlacedByMouse = true;
  const int oldY = FState.Caret.Y;
  PlaceCaret(column, line);
  if (FActiveLineSettings->ActiveLineAtCursor() && line != FActiveLine) {
    SetActiveLine(line);
    if (OnActiveLineChange) OnActiveLineChange(this, line);
  }
  InvalidateLines(oldY, oldY);
  InvalidateLines(FState.Caret.Y, FState.Caret.Y);
  CaretMoved();
  if (OnColumnChange) OnColumnChange(this, FState.Caret.X);
  if (!down || button != mbLeft) return;
  if (shift.Contains(ssShift)) {
    ExtendSelection();
  } else {
    ClearSelection();
  }
  FMouseSelecting = true;
  if (!IsURLAt(FState.Caret.Y, FState.Caret.X)) return;
  const String url = PieceTextAt(FState.Caret.Y, FState.Caret.X);
  if (OnURLClick) {
    OnURLClick(this, url);
  } else {
    OpenURL(url);
  }
}

void TAdvCustomMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  FClickedInSelection = false;
  const int top = FTopLine;
  if (HandleAllocated() && !Focused() && CanFocus()) SetFocus();
  const TRect area = TextArea();
  const bool inGutter = FGutter->Visible() && x < FGutter->GutterWidth();
  auto lineAt = [&](int py) {
    TPoint cell = CellAtPoint(area.Left, py);
    return RowToLine(LineToRow(FTopLine) + std::max(cell.Y, 0));
  };
  if (button == mbRight && inGutter && OnGutterRightClick) {
    int line = lineAt(y);
    if (line < FDocument->Count()) OnGutterRightClick(this, line);
  }
  if (button != mbLeft) return;
  if (inGutter) {
    int line = lineAt(y);
    if (line < FDocument->Count()) DoGutterClick(line);
  }
  FDragStart = {x, y};
  PlaceCaretAtPoint(x, y, button, shift, true);
  // The folding column, just left of the text: a click there on a region start toggles it.
  if (FoldingActive() && x >= area.Left - 16 && x < area.Left) {
    int line = lineAt(y);
    if (line < FDocument->Count() && IsRegionStart(line)) {
      SetCurY(line);
      ClearSelection();
      ToggleExpanded(line);
      SetTopLine(top);
    }
  }
}

void TAdvCustomMemo::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (FPlacedByMouse) {
    FPlacedByMouse = false;
    return;
  }
  TPoint cell = CellAtPoint(x, y);
  const int line = RowToLine(LineToRow(FTopLine) + std::max(cell.Y, 0));
  const int column = std::max(cell.X, 0) + FLeftCol;
  const bool pastThreshold =
      std::abs(x - FDragStart.X) >= DragThreshold || std::abs(y - FDragStart.Y) >= DragThreshold;
  if (FClickedInSelection && OleDropSource && FDragState == 0 && shift.Contains(ssLeft) && pastThreshold) {
    FClickedInSelection = false;
    FMouseSelecting = false;
    StartOleDrag();
    return;
  }
  if (FClickedInSelection && DragMode == dmAutomatic && !FReadOnly && !OleDropSource && FDragState == 0 &&
      pastThreshold) {
    FClickedInSelection = false;
    FDragState = 2;
    // The memo drags its own selection: a drag object given here has no use.
    TDragObject* ignored = nullptr;
    if (OnStartDrag) OnStartDrag(this, ignored);
  }
  if (FDragState == 2) {
    TRect area = TextArea();
    const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
    bool accept = inside;
    if (OnDragOver) {
      const TDragState state = FDropMark.X < 0 ? dsDragEnter : dsDragMove;
      OnDragOver(this, this, x, y, state, accept);
    }
    DrawDropMark(accept ? cell : TPoint{-1, -1});
    return;
  }
  // A hint shown for one cell goes when the pointer reaches another; the next rest shows the
  // new cell's.
  const TPoint hintCell = HintCellAt({x, y});
  if (ShowHint() && FLastHintCell.X >= 0 && (FLastHintCell.X != hintCell.X || FLastHintCell.Y != hintCell.Y)) {
    FLastHintCell = {-1, -1};
    if (Application) {
      Application->CancelHint();
      TMessage move;
      move.Msg = WM_MOUSEMOVE;
      Application->HintMouseMessage(this, move);
    }
  }
  // The shape follows the pointer: the hand over a link, the arrow over a draggable selection.
  if (HandleAllocated() && Screen) ::SetCursor(Screen->Cursors(CursorAt({x, y})));
  if (!shift.Contains(ssLeft) || !FMouseSelecting || FClickedInSelection) return;
  const int count = std::max(FDocument->Count(), 1);
  const int target = std::clamp(line, 0, count - 1);
  TRect area = TextArea();
  int col = 0;
  if (x < area.Left) {
    SetLeftCol(0);
  } else if (FDocument->Count() > 0) {
    // No virtual space while dragging: the end stays within the line.
    col = std::min(column, FDocument->LineLength(target));
  }
  const TMemoPos before = FState.SelEnd;
  if (FSelectionMode == smBlock) {
    const TMemoPos a = FState.SelStart;
    FState.Caret = {column, target};
    FState.BlockRect = {std::min(a.X, column), std::min(a.Y, target), std::max(a.X, column), std::max(a.Y, target)};
    CaretMoved();
    ExtendSelection();
    return;
  }
  FState.Caret = FDocument->CharStart({col, target});
  CaretMoved();
  if (FState.Caret != before) ExtendSelection();
}

void TAdvCustomMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && Focused()) ShowCaretAt();
  FMouseSelecting = false;
  if (FDragState == 2) {
    EndMemoDrag(true, x, y, shift.Contains(ssCtrl));
    return;
  }
  if (FClickedInSelection) {
    FClickedInSelection = false;
    ClearSelection();
    PlaceCaretAtPoint(x, y, button, shift, false);
    ClearSelection();
  }
}

// The drop mark: a 2-pixel line-high bar at the left edge of the cell, drawn inverted so that a
// second drawing erases it.
void TAdvCustomMemo::DrawDropMark(TPoint cell) {
  if (cell.X >= 0 && FDocument->Count() > 0) {
    const int lastRow = LineToRow(FDocument->Count() - 1) - LineToRow(FTopLine);
    cell.Y = std::clamp(cell.Y, 0, std::max(lastRow, 0));
    if (!AutoExpand) {
      const int line = RowToLine(LineToRow(FTopLine) + cell.Y);
      cell.X = std::min(cell.X, FDocument->LineLength(line) - FLeftCol);
    }
    cell.X = std::max(cell.X, 0);
  }
  if (cell == FDropMark) return;
  auto draw = [this](TPoint at) {
    if (at.X < 0 || !HandleAllocated()) return;
    TRect r = CellRect(at.X, at.Y);
    r.Right = r.Left + 2;
    HDC dc = GetDC(Handle());
    InvertRect(dc, r);
    ReleaseDC(Handle(), dc);
  };
  draw(FDropMark);
  draw(cell);
  FDropMark = cell;
}

TPoint TAdvCustomMemo::DropPosition(TPoint client) {
  TPoint cell = CellAtPoint(client.X, client.Y);
  const int count = std::max(FDocument->Count(), 1);
  const int line = std::clamp(RowToLine(LineToRow(FTopLine) + std::max(cell.Y, 0)), 0, count - 1);
  int column = std::max(cell.X, 0) + FLeftCol;
  const int lineLength = FDocument->Count() > 0 ? FDocument->LineLength(line) : 0;
  if (!AutoExpand) column = std::min(column, lineLength);
  return {column, line};
}

bool TAdvCustomMemo::DropSelectionAt(int column, int line, bool copy, const String* changed) {
  const String text = SelText();
  const int selStart = SelStart();
  const int length = SelLength();
  const int lineLength = FDocument->Count() > 0 ? FDocument->LineLength(line) : 0;
  // Where the text goes, counting the spaces that pad a drop past the line's end. Past the end of
  // a wrapped piece that the paragraph goes on from there is no room to pad: the text goes at the
  // piece's end, and the selection is taken away around that place, not around a padded one.
  const int placed = FDocument->Count() > 0 ? FDocument->PlaceInText({column, line}).X : column;
  const int blanks = FDocument->BlanksToInsertAt(EditContext(), {placed, line});
  const int dropOffset = PosToOffset(std::min(placed, lineLength), line) + blanks;
  // Where the text goes in: a padded drop counts past the line's end, yet goes in at that end.
  // A move onto the selection itself is no move: a drop at a place from its start to its end, or
  // past the end of a line whose end the selection holds (its empty columns lie inside it). Past
  // the end of the line just before the selection's start, the drop lies before it.
  const int base = PosToOffset(std::min(column, lineLength), line);
  const bool padded = dropOffset > base;
  const bool onItself = base >= selStart && (padded ? base < selStart + length : base <= selStart + length);
  if (text.empty() || (onItself && !copy)) return false;
  auto deleteRange = [this](int from, int to) {
    RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) {
      TEditContext range = ctx;
      range.State.SelStart = doc.OffsetToPos(from);
      range.State.SelEnd = range.State.Caret = doc.OffsetToPos(to);
      range.SelectionMode = smText;
      return doc.DeleteSelection(range);
    });
  };
  auto insertAt = [this](int atColumn, int atLine, const String& put) {
    RunEdit([&](TMemoDocument& doc, const TEditContext& ctx) {
      TEditContext at = ctx;
      at.State.Caret = at.State.SelStart = at.State.SelEnd = {atColumn, atLine};
      at.SelectionMode = smText;
      return doc.InsertTextAt(at, put, atColumn, atLine);
    });
  };
  // A move is two edits: OnChange waits for both, so that a handler that raises cannot leave the
  // text in both places. It comes after the step is closed: what the handler edits is a step of
  // its own.
  HoldChange();
  try {
    int newStart = dropOffset;
    // Linked as they are recorded: a short list's limit must not push the first edit out before
    // the second joins it.
    TUndoStep step(FDocument->UndoList());
    if (copy) {
      insertAt(column, line, text);
    } else if (base <= selStart) {
      // Taking the selection away can re-wrap the row dropped on, or join the line padded for
      // the drop to the next: the drop point is found again by its offset, which the deletion
      // after it leaves alone, and the blanks go in with the text.
      deleteRange(selStart, selStart + length);
      const TMemoPos at = OffsetToPos(base);
      insertAt(at.X, at.Y, String(static_cast<size_t>(blanks), u' ') + text);
      newStart = base + blanks;
    } else {
      insertAt(column, line, text);
      deleteRange(selStart, selStart + length);
      newStart = dropOffset - length;
    }
    const TMemoPos a = OffsetToPos(newStart);
    const TMemoPos b = OffsetToPos(newStart + length);
    // The dropped text is selected and the caret stays at the cell dropped on, under the pointer
    // (a cell the edit left past the end of its line stands at that end).
    const int caretLine = std::clamp(line, 0, std::max(FDocument->Count() - 1, 0));
    const int caretColumn = FDocument->Count() > 0 ? std::min(column, FDocument->LineLength(caretLine)) : 0;
    FState.Caret = FDocument->CharStart({caretColumn, caretLine});
    SetSelection(a, b);
    CaretMoved();
    MarkModified(b.Y);
    if (changed && *changed != text) {
      // The text the handler gave takes the dropped text's place and is selected there.
      RunEdit([changed](TMemoDocument& doc, const TEditContext& ctx) { return doc.InsertText(ctx, *changed); });
      SetSelection(a, FState.Caret);
    }
  } catch (...) {
    ReleaseChange(false);
    throw;
  }
  ReleaseChange(true);
  return true;
}

void TAdvCustomMemo::EndMemoDrag(bool drop, int x, int y, bool copy) {
  DrawDropMark({-1, -1});
  FDragState = 0;
  TRect area = TextArea();
  const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
  bool accept = drop && inside && !FReadOnly;
  if (accept && OnDragOver) OnDragOver(this, this, x, y, dsDragMove, accept);
  if (accept && CanEdit()) {
    const TPoint at = DropPosition({x, y});
    if (DropSelectionAt(at.X, at.Y, copy) && OnDragDrop) OnDragDrop(this, this, x, y);
  }
  if (OnEndDrag) OnEndDrag(this, accept ? this : nullptr, x, y);
  Invalidate();
}

bool TAdvCustomMemo::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelDown(shift, mousePos)) return true;
  // The wheel stops once the last line is in view at the bottom: scrolled on, the view would
  // show rows past the text (all of it for a text that fits).
  const int lastRow = LineToRow(std::max(FDocument->Count() - 1, 0));
  const int lastTop = std::max(lastRow - VisibleRows() + 1, 0);
  const int topRow = LineToRow(FTopLine);
  if (topRow < lastTop) SetTopLine(RowToLine(std::min(topRow + WheelLines, lastTop)));
  if (Focused()) ShowCaretAt();
  return true;
}

bool TAdvCustomMemo::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (TCustomControl::DoMouseWheelUp(shift, mousePos)) return true;
  const int topRow = LineToRow(FTopLine);
  if (topRow > WheelLines) {
    SetTopLine(RowToLine(topRow - WheelLines));
  } else if (FDocument->Count() > VisibleRows()) {
    SetTopLine(0);
  }
  if (Focused()) ShowCaretAt();
  return true;
}

void TAdvCustomMemo::DoubleClick(int x, int y) {
  const TRect area = TextArea();
  TPoint cell = CellAtPoint(area.Left, y);
  const int line = RowToLine(LineToRow(FTopLine) + std::max(cell.Y, 0));
  // A hidden gutter takes no clicks: the text lies where it was.
  if (FGutter->Visible() && x < FGutter->GutterWidth()) {
    if (OnGutterDblClick && line < FDocument->Count()) OnGutterDblClick(this, line);
    return;
  }
  if (x < area.Left || x >= area.Right || y < area.Top || y >= area.Bottom) return;
  if (OnDblClick) OnDblClick(this);
  if (x > Width() || FDocument->Count() == 0) return;
  const int cy = FState.Caret.Y;
  const String s = FDocument->Line(cy);
  const int cx = FState.Caret.X;
  if (cx >= static_cast<int>(s.size()) || IsDelimiter(s[cx])) {
    if (!FoldingActive()) return;
    // The blanks a click past the end added go again, and the caret stands at the text's end.
    if (AutoExpand)
      RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.CaretToTrimmedLineEnd(ctx); });
    const int y = FState.Caret.Y;
    if (IsRegionStart(y) && !Expanded(y)) SetExpanded(y, true);
    return;
  }
  // A collapsed line showing a caption opens before its word is selected.
  if (CaretOnCaptionedFold()) SetExpanded(cy, true);
  // From the caret: a caret before a word's first letter (a delimiter on its left) still
  // selects that word.
  int end = cx;
  while (end < static_cast<int>(s.size()) && !IsDelimiter(s[end])) ++end;
  int start = cx;
  while (start > 0 && !IsDelimiter(s[start - 1])) --start;
  ClearSelection();
  if (start < end) {
    FState.Caret = {end, cy};
    SetSelection({start, cy}, {end, cy});
    CaretMoved();
  }
}

void TAdvCustomMemo::FilesDropped(const std::vector<String>& files) {
  for (const String& file : files) {
    bool defaultHandler = true;
    if (OnFileDrop) OnFileDrop(this, file, defaultHandler);
    if (!defaultHandler || FReadOnly) continue;
    try {
      // Read first: a file that cannot be read leaves the text as it was.
      TStringList read;
      read.LoadFromFile(file);
      // A data-aware memo puts its record into edit state first, or refuses when read-only.
      if (!CanEdit()) continue;
      Lines()->Assign(&read);
    } catch (Exception&) {
      Application->HandleException(this);
    }
  }
}

// --- hover hints and the pointer

TCursor TAdvCustomMemo::CursorAt(TPoint client) const {
  const TRect area = TextArea();
  if (client.X < area.Left || client.X >= area.Right || client.Y < area.Top || client.Y >= area.Bottom)
    return crArrow;
  auto* self = const_cast<TAdvCustomMemo*>(this);
  TPoint cell = self->CellAtPoint(client.X, client.Y);
  const int line = RowToLine(LineToRow(FTopLine) + std::max(cell.Y, 0));
  const int column = std::max(cell.X, 0) + FLeftCol;
  if (IsURLAt(line, column)) return crHandPoint;
  const int offset = self->PosToOffset(column, line);
  const int start = self->SelStart();
  if (DragMode == dmAutomatic && HasSelection() && offset > start && offset < start + self->SelLength()) return crArrow;
  return Cursor();
}

// The character under the point (not the nearest boundary, as for the caret): column and line.
TPoint TAdvCustomMemo::HintCellAt(TPoint client) const {
  if (FCharWidth <= 0 || FLineHeight <= 0) return {0, 0};
  const TRect area = TextArea();
  const int row = std::max((client.Y - area.Top - 1) / FLineHeight, 0);
  return {FLeftCol + std::max(client.X - area.Left, 0) / FCharWidth, RowToLine(LineToRow(FTopLine) + row)};
}

void TAdvCustomMemo::HintShow(THintInfo& info, LRESULT& refused) {
  const TRect area = TextArea();
  const TPoint p = info.CursorPos;
  if (FCharWidth <= 0 || FLineHeight <= 0) return;
  const int row = std::max((p.Y - area.Top - 1) / FLineHeight, 0);
  const TPoint cell = HintCellAt(p);
  const int line = cell.Y;
  const int column = cell.X;
  FLastHintCell = cell;
  String hint = info.HintStr;
  bool show = true;
  if (p.X < area.Left) {
    if (OnHintForGutter) {
      hint = Hint();
      OnHintForGutter(this, line, hint, show);
    }
  } else if (line < FDocument->Count()) {
    const String word = FDocument->WordAtPosHint(column, line).Text;
    bool done = false;
    if (OnHintForWord && !word.empty()) {
      hint = word;
      show = true;
      OnHintForWord(this, column, line, word, hint, show);
      done = show;
    }
    const String token = FDocument->WordAtPos(column, line).Text;
    if (!done && OnHintForToken && !token.empty()) {
      hint = token;
      show = true;
      OnHintForToken(this, column, line, token, hint, show);
    }
  }
  if (!show) {
    refused = 1;
    return;
  }
  info.HintStr = hint;
  // Another cell asks again.
  const int top = area.Top + 1 + row * FLineHeight;
  const int left = area.Left + (column - FLeftCol) * FCharWidth;
  if (p.X >= area.Left) info.CursorRect = {left, top, left + FCharWidth, top + FLineHeight};
}
