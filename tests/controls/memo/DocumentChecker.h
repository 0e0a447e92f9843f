// The memo document's invariants, checked after every operation of every document test (through
// the checking view of MemoTestSupport.h) and of the fuzz target.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/memo/document/AdvMemoDocument.h"

namespace memo_test {

// The expected length of a piece cut hard at W: W, one fewer (one more at W = 1) where the cut
// would split a surrogate pair.
inline bool IsHardCut(const String& piece, const String& next, int width) {
  auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  int n = static_cast<int>(piece.size());
  if (n == width) return true;
  String joined = piece + next;
  bool splitsPair = static_cast<size_t>(width) < joined.size() && low(joined[static_cast<size_t>(width)]) &&
                    high(joined[static_cast<size_t>(width - 1)]);
  return splitsPair && n == (width > 1 ? width - 1 : width + 1);
}

// Every broken invariant, one message each; empty when the document is sound.
inline std::vector<std::string> DocumentFaults(const TMemoDocument& doc) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what, int line) {
    faults.push_back(what + (line >= 0 ? " (line " + std::to_string(line) + ")" : ""));
  };
  const VUvuVireDedurur& lines = *doc.Lines();
  const AdvMemo::TIntList& lengths = lines.ListLengths();
  if (lengths.Count() != lines.Count()) fault("ListLengths has " + std::to_string(lengths.Count()) + " entries for " + std::to_string(lines.Count()) + " lines", -1);
  int longest = 0;
  std::vector<int> continuations;
  std::set<const TLineProp*> seen;
  std::set<const void*> registered;
  for (int i = 0; i < lines.LinesProp().Count(); ++i)
    if (!registered.insert(lines.LinesProp().Get(i)).second) fault("a TLineProp registered twice", -1);
  int withProps = 0;
  bool wrap = doc.WrapActive();
  int width = doc.WrapWidth();
  for (int i = 0; i < lines.Count(); ++i) {
    String line = lines.Strings(i);
    if (line.find_first_of(u"\t\r\n") != String::npos) fault("TAB, CR or LF in a line", i);
    if (i < lengths.Count() && lengths.Get(i) != static_cast<int>(line.size())) fault("ListLengths differs from the line", i);
    longest = std::max(longest, static_cast<int>(line.size()));
    const TLineProp* prop = lines.GetLineProp(i);
    if (prop) {
      ++withProps;
      if (!seen.insert(prop).second) fault("a TLineProp on two lines", i);
      if (!registered.count(prop)) fault("a TLineProp not registered", i);
    }
    if (prop && prop->WrapContinuation) {
      continuations.push_back(i);
      if (i == 0) fault("the first line continues nothing", i);
      if (line.empty()) fault("an empty continuation line", i);
    }
    if (wrap && i + 1 < lines.Count() && doc.IsContinuation(i + 1)) {
      bool soft = !line.empty() && line.back() == u' ' && static_cast<int>(line.size()) <= width - 1;
      if (!soft && !IsHardCut(line, lines.Strings(i + 1), width)) fault("a piece cut at neither a space within W - 1 nor W", i);
    }
  }
  if (withProps != lines.LinesProp().Count()) fault(std::to_string(lines.LinesProp().Count()) + " TLineProps registered, " + std::to_string(withProps) + " on lines", -1);
  if (doc.MaxLineLength() != longest) fault("MaxLineLength " + std::to_string(doc.MaxLineLength()) + ", longest line " + std::to_string(longest), -1);
  std::vector<int> wrapped;
  for (int i = 0; i < doc.WrappedLines().Count(); ++i) wrapped.push_back(doc.WrappedLines().Get(i));
  if (wrapped != continuations) fault("WrappedLines differs from the lines marked as continuations", -1);
  if (!wrap && !continuations.empty()) fault("continuation lines without word wrap", -1);
  const TAdvUndoList& undo = doc.UndoList();
  // The limit counts steps (a record with those linked above it); trims kept for a redo may stand
  // over it until the next replay or edit.
  int steps = 0;
  for (int i = 0; i < undo.Count(); ++i)
    if (!undo.Items(i)->KeptForRedo && (!undo.Items(i)->Linked || i == undo.Count() - 1)) ++steps;
  if (undo.Pos < 0 || undo.Pos > undo.Count() || steps > undo.Limit()) fault("undo Pos " + std::to_string(undo.Pos) + ", Count " + std::to_string(undo.Count()) + ", Limit " + std::to_string(undo.Limit()), -1);
  // An edit made in virtual space put the blanks up to its caret in first: its text starts with
  // them, so that its Undo takes them back with it.
  if (undo.Pos < undo.Count()) {
    const TUndo& newest = *undo.Items(undo.Pos);
    if (newest.BeforeVirtual < 0 || newest.UndoText.size() < static_cast<size_t>(newest.BeforeVirtual) ||
        newest.UndoText.find_first_not_of(u' ') < static_cast<size_t>(newest.BeforeVirtual))
      fault("the newest record's " + std::to_string(newest.BeforeVirtual) +
                " columns of virtual space are not the blanks its text starts with", -1);
  }
  for (int b = 0; b < doc.Bookmarks().Count(); ++b) {
    int line = doc.Bookmarks().Get(b);
    if (line != -1 && (line < 0 || line >= lines.Count())) fault("bookmark " + std::to_string(b) + " on a missing line " + std::to_string(line), -1);
  }
  return faults;
}

}  // namespace memo_test
