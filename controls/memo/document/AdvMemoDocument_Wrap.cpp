// Word wrap: cutting a paragraph into pieces, and laying out again the paragraphs an edit touched
// so that the result is the same as unwrapping and wrapping the whole text.
#include <algorithm>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"

namespace {


// The first W characters, one fewer (or, at W = 1, one more) where the cut would split a pair.
int HardCut(std::u16string_view s, int width) {
  size_t n = static_cast<size_t>(width);
  if (n < s.size() && IsLowSurrogate(s[n]) && IsHighSurrogate(s[n - 1])) n = n > 1 ? n - 1 : n + 1;
  return static_cast<int>(std::min(n, s.size()));
}

// Writes the paragraph's pieces from pieces[count] on, into the strings already there where
// there are some (an edit's kept buffer), and counts them.
void CutParagraph(std::u16string_view paragraph, int width, bool wrap, std::vector<String>& pieces,
                  size_t& count) {
  auto put = [&](std::u16string_view piece) {
    if (count == pieces.size()) pieces.emplace_back();
    pieces[count++].assign(piece);
  };
  std::u16string_view rest(paragraph);
  while (wrap && rest.size() > static_cast<size_t>(width)) {
    int n = TMemoDocument::CutFirstPiece(rest, width);
    if (n <= 0 || static_cast<size_t>(n) >= rest.size()) break;
    put(rest.substr(0, static_cast<size_t>(n)));
    rest.remove_prefix(static_cast<size_t>(n));
  }
  put(rest);
}

}  // namespace

int TMemoDocument::CutFirstPiece(std::u16string_view s, int width) {
  if (width <= 0 || s.size() <= static_cast<size_t>(width)) return static_cast<int>(s.size());
  // Whole words (each with its trailing space) while they leave the piece shorter than W; a
  // word longer than the room is cut hard at W. No space beyond W matters, so the search stops
  // there (a megabyte line without spaces is cut in linear time).
  std::u16string_view head = s.substr(0, static_cast<size_t>(width));
  int piece = 0;
  size_t pos = 0;
  for (;;) {
    size_t space = head.find(u' ', pos);
    if (space == std::u16string_view::npos) break;
    int word = static_cast<int>(space - pos + 1);
    if (piece + word < width) {
      piece += word;
      pos = space + 1;
      continue;
    }
    break;
  }
  return piece == 0 ? HardCut(s, width) : piece;
}

void TMemoDocument::ReplaceParagraphs(int first, int last, const std::vector<String>& paragraphs,
                                      const std::vector<int>& oldStarts,
                                      const std::vector<bool>& lost,
                                      const std::vector<bool>& removed) {
  int oldCount = last - first + 1;
  bool wrap = WrapActive();

  // The new pieces and where each starts in the region, in the edit's kept buffers.
  TEditBuffers& buffers = FEditBuffers;
  std::vector<String>& pieces = buffers.Pieces;
  std::vector<bool>& continuation = buffers.Continuation;
  std::vector<int>& pieceStart = buffers.PieceStarts;
  continuation.clear();
  pieceStart.clear();
  size_t pieceCount = 0;
  int offset = 0;
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    if (p > 0) offset += 2;
    const size_t firstPiece = pieceCount;
    CutParagraph(paragraphs[p], FWrapWidth, wrap, pieces, pieceCount);
    for (size_t j = firstPiece; j < pieceCount; ++j) {
      pieceStart.push_back(offset);
      continuation.push_back(j > firstPiece);
      offset += static_cast<int>(pieces[j].size());
    }
  }
  pieces.resize(pieceCount);
  int newCount = static_cast<int>(pieceCount);
  int oldLength = 0;
  for (int y = first; y <= last; ++y) oldLength += LineLength(y) + (y > first && !IsContinuation(y) ? 2 : 0);
  FTextLength += offset - oldLength;
  auto targetOf = [&](int start) {
    auto it = std::upper_bound(pieceStart.begin(), pieceStart.end(), start);
    return std::max(0, static_cast<int>(it - pieceStart.begin()) - 1);
  };

  // Per-line state goes with the text it was on; a line whose text is gone gives its state only
  // where no surviving line's state goes.
  std::vector<TLineProp*>& props = buffers.Props;
  std::vector<bool>& fromSurvivor = buffers.FromSurvivor;
  props.assign(static_cast<size_t>(newCount), nullptr);
  fromSurvivor.assign(static_cast<size_t>(newCount), false);
  for (int k = 0; k < oldCount; ++k) {
    int line = first + k;
    if (FLines->RawObject(line) && !FLines->GetLineProp(line))
      FLines->CreateLineProp(line);
    TLineProp* prop = FLines->GetLineProp(line);
    if (!prop) continue;
    FLines->SetProp(line, nullptr);
    prop->WrapContinuation = false;
    size_t j = static_cast<size_t>(targetOf(oldStarts[static_cast<size_t>(k)]));
    bool survivor = !lost[static_cast<size_t>(k)];
    if (!props[j]) {
      props[j] = prop;
      fromSurvivor[j] = survivor;
    } else if (survivor && !fromSurvivor[j]) {
      FLines->Unregister(props[j]);
      props[j]->Free();
      props[j] = prop;
      fromSurvivor[j] = true;
    } else if (survivor) {
      props[j]->MergeMarks(*prop);
      FLines->Unregister(prop);
      prop->Free();
    } else {
      FLines->Unregister(prop);
      prop->Free();
    }
  }
  for (int b = 0; b < FBookmarks.Count(); ++b) {
    int line = FBookmarks.Get(b);
    if (line < first) continue;
    if (line > last)
      FBookmarks.Put(b, line + newCount - oldCount);
    else
      FBookmarks.Put(b, first + targetOf(oldStarts[static_cast<size_t>(line - first)]));
  }

  // The lines themselves.
  FLines->ResizeRange(first, oldCount, newCount);
  for (int j = 0; j < newCount; ++j) FLines->RawPut(first + j, pieces[static_cast<size_t>(j)]);
  for (int j = 0; j < newCount; ++j) {
    TLineProp* prop = props[static_cast<size_t>(j)];
    if (continuation[static_cast<size_t>(j)] && !prop) {
      prop = new TLineProp;
      FLines->Register(prop);
    }
    if (prop) {
      prop->WrapContinuation = continuation[static_cast<size_t>(j)];
      FLines->SetProp(first + j, prop);
    }
  }

  // The list of continuation lines: those of the region are replaced, those below shift.
  int lo = 0, hi = FWrappedLines.Count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (FWrappedLines.Get(mid) < first) lo = mid + 1; else hi = mid;
  }
  int to = lo;
  while (to < FWrappedLines.Count() && FWrappedLines.Get(to) <= last) ++to;
  int delta = newCount - oldCount;
  const int regionContinuations =
      static_cast<int>(std::count(continuation.begin(), continuation.end(), true));
  if (regionContinuations == to - lo) {
    // As many continuations as before (a key that wraps no differently): written in place, and
    // those below move only when lines came or went.
    int at = lo;
    for (int j = 0; j < newCount; ++j)
      if (continuation[static_cast<size_t>(j)]) FWrappedLines.Put(at++, first + j);
    if (delta != 0)
      for (int i = to; i < FWrappedLines.Count(); ++i) FWrappedLines.Put(i, FWrappedLines.Get(i) + delta);
  } else {
    RelistContinuations(lo, to, first, delta, continuation);
  }

  // The moves go with the change to its views; the room of the last change's comes back here.
  std::vector<int> moves = std::move(buffers.Moves);
  moves.resize(static_cast<size_t>(oldCount));
  for (int k = 0; k < oldCount; ++k)
    moves[static_cast<size_t>(k)] =
        removed[static_cast<size_t>(k)] ? -1 : first + targetOf(oldStarts[static_cast<size_t>(k)]);
  InvalidateOffsetsFrom(first);
  // The change is noted first: it moves the bound of the cached lexical states with their lines,
  // so that the states the new lines pushed down are dropped too.
  NoteChange(first, oldCount, newCount, std::move(moves));
  InvalidateLexStates(first);
  buffers.ReleaseLarge();
}

void TMemoDocument::RelistContinuations(int lo, int to, int first, int delta,
                                        const std::vector<bool>& continuation) {
  std::vector<int> tail;
  tail.reserve(static_cast<size_t>(FWrappedLines.Count() - to));
  for (int i = to; i < FWrappedLines.Count(); ++i) tail.push_back(FWrappedLines.Get(i) + delta);
  FWrappedLines.SetCount(lo);
  for (int j = 0; j < static_cast<int>(continuation.size()); ++j)
    if (continuation[static_cast<size_t>(j)]) FWrappedLines.Add(first + j);
  for (int line : tail) FWrappedLines.Add(line);
}

// Lays out every paragraph again, keeping each line's state.
static void LayOutAll(TMemoDocument& doc, std::vector<String>& paragraphs, std::vector<int>& starts) {
  paragraphs.clear();
  starts.clear();
  String current;
  int offset = 0;
  for (int y = 0; y < doc.Count(); ++y) {
    if (y > 0 && !doc.IsContinuation(y)) {
      paragraphs.push_back(std::move(current));
      current.clear();
      offset += 2;
    }
    starts.push_back(offset);
    String line = doc.Line(y);
    offset += static_cast<int>(line.size());
    current += line;
  }
  paragraphs.push_back(std::move(current));
}

void TMemoDocument::WrapLines() {
  if (Count() == 0 || FLoading) return;
  TOperation op(*this);
  std::vector<String> paragraphs;
  std::vector<int> starts;
  LayOutAll(*this, paragraphs, starts);
  std::vector<bool> none(starts.size(), false);
  ReplaceParagraphs(0, Count() - 1, paragraphs, starts, none, none);
}

void TMemoDocument::UnwrapLines() {
  if (Count() == 0 || FLoading || FWrappedLines.Count() == 0) return;
  TOperation op(*this);
  TWordWrapStyle style = FWrapStyle;
  FWrapStyle = wwNone;
  try {
    WrapLines();
  } catch (...) {
    FWrapStyle = style;
    throw;
  }
  FWrapStyle = style;
}

void TMemoDocument::Rewrap() {
  if (FWrapStyle == wwNone) return;
  WrapLines();
}

void TMemoDocument::SetWordWrap(TWordWrapStyle style, int width) {
  if (style == FWrapStyle && width == FWrapWidth) return;
  TOperation op(*this);
  FWrapStyle = style;
  FWrapWidth = width;
  WrapLines();
}

void TMemoDocument::RebuildWrappedLines() {
  FWrappedLines.Clear();
  for (int y = 0; y < Count(); ++y)
    if (IsContinuation(y)) FWrappedLines.Add(y);
}
