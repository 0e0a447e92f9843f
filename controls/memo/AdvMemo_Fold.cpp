// Code folding (the regions a styler defines, found by analysing the text; rows and lines around
// collapsed regions; the folding column), markers and bookmarks.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"

// --- settings objects

TCodeFolding::TCodeFolding() : FExpandGlyph(std::make_unique<TBitmap>()), FCollapsedGlyph(std::make_unique<TBitmap>()) {}
TCodeFolding::~TCodeFolding() = default;

// Takes over the enabled state and the line colour through their setters, so the notifications go
// out; the two glyphs keep their own images.
void TCodeFolding::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TCodeFolding*>(source);
  if (!o) return;
  SetEnabled(o->FEnabled);
  SetLineColor(o->FLineColor);
}
// An unchanged value returns early and so sends no notification. Kind 2 is the one for which
// FoldingChanged analyses the text again, while other kinds just repaint.
void TCodeFolding::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Changed(2);
}
void TCodeFolding::SetLineColor(TColor value) {
  FLineColor = value;
  Changed(1);
}
void TCodeFolding::SetExpandGlyph(TBitmap* value) {
  FExpandGlyph->Assign(value);
  Changed(1);
}
void TCodeFolding::SetCollapsedGlyph(TBitmap* value) {
  FCollapsedGlyph->Assign(value);
  Changed(1);
}

// A source of another class goes to the base class, which decides what to do with it.
void TAdvMarker::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TAdvMarker*>(source);
  if (!o) {
    TCollectionItem::Assign(source);
    return;
  }
  Text = o->Text;
  ImageIndex = o->ImageIndex;
  LineNumber = o->LineNumber;
}

TAdvMarkerList::TAdvMarkerList(TAdvCustomMemo* memo)
    : FMemo(memo), FMarkers(std::make_unique<TAdvMarkers>()), FWork(std::make_unique<TBitmap>()) {}
TAdvMarkerList::~TAdvMarkerList() = default;

// Copies the image settings alone; the markers in FMarkers stay as they are.
void TAdvMarkerList::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TAdvMarkerList*>(source);
  if (!o) return;
  MarkerImageList = o->MarkerImageList;
  UseDefaultMarkerImageIndex = o->UseDefaultMarkerImageIndex;
  FDefaultMarkerImageIndex = o->FDefaultMarkerImageIndex;
  FTransparentColor = o->FTransparentColor;
}
void TAdvMarkerList::SetDefaultMarkerImageIndex(int value) { FDefaultMarkerImageIndex = value; }
TColor TAdvMarkerList::ImageTransparentColor() const { return FTransparentColor; }
void TAdvMarkerList::SetImageTransparentColor(TColor value) { FTransparentColor = value; }

// Searches from the front, so if two markers share a line the one with the lower index wins.
// Returns null when the line has none.
TAdvMarker* TAdvMarkerList::MarkerAt(int line) const {
  for (int i = 0; i < FMarkers->Count(); ++i)
    if (FMarkers->Items(i)->LineNumber == line) return FMarkers->Items(i);
  return nullptr;
}

int TAdvMarkerList::MarkerImageIndex(int line) const {
  TAdvMarker* m = MarkerAt(line);
  return m ? m->ImageIndex : -1;
}

// --- region marks

bool TAdvCustomMemo::IsRegionStart(int line) const {
  TLineProp* p = line >= 0 && line < FDocument->Count() ? FDocument->Lines()->GetLineProp(line) : nullptr;
  return p && p->IsRegionStart;
}

// Lines without a record and lines outside the text count as expanded, so a collapsed region has
// to be tested together with IsRegionStart.
bool TAdvCustomMemo::Expanded(int line) const {
  TLineProp* p = line >= 0 && line < FDocument->Count() ? FDocument->Lines()->GetLineProp(line) : nullptr;
  return !p || p->Expanded;
}

int TAdvCustomMemo::RegionEnd(int start) const {
  int open = 1, closed = 0;
  for (int l = start + 1; l < FDocument->Count(); ++l) {
    TLineProp* p = FDocument->Lines()->GetLineProp(l);
    if (!p) continue;
    // Ends are counted before the line's own start, so a line that closes one region and opens the
    // next still ends the first.
    closed += p->RegionEndCount;
    if (closed >= open) return l;
    if (p->IsRegionStart) ++open;
  }
  return -1;
}

int TAdvCustomMemo::NextShownLine(int line) const {
  if (!FoldingActive()) return line + 1;
  // The rows a wrapped line goes on over are that line, shown with its collapsed region's start:
  // the region hides from the row after the line's last. A text without wrapped lines has no
  // continuation to look for (a view walks every line through here).
  const bool wrapped = FDocument->WrappedLines().Count() > 0;
  if (wrapped && line + 1 < FDocument->Count() && FDocument->IsContinuation(line + 1)) return line + 1;
  // Every row of the wrapped line is looked at, back to its first, and the collapsed region
  // reaching furthest wins. One from 5 to 9 gives 10; one that ends on the last line gives
  // Count(), so callers must test the result against it.
  int next = line + 1;
  for (int row = line;; --row) {
    if (IsRegionStart(row) && !Expanded(row)) {
      // A region without an end hides nothing: it never stands for the rest of the text.
      int end = RegionEnd(row);
      if (end >= 0) next = std::max(next, end + 1);
    }
    if (row == 0 || !wrapped || !FDocument->IsContinuation(row)) break;
  }
  return next;
}

// A pending rescan is done on any call, one put off by typing only when afterTyping is set.
// Methods that rely on the region marks call this first, since stale marks would open or skip the
// wrong lines.
void TAdvCustomMemo::ResolveFoldRescan(bool afterTyping) const {
  if (!FFoldRescanPending && !(afterTyping && FFoldRescanAfterTyping)) return;
  auto* self = const_cast<TAdvCustomMemo*>(this);
  self->AnalyseRegions();
}

bool TAdvCustomMemo::CaretOnCaptionedFold() const {
  int y = FState.Caret.Y;
  return FoldingActive() && y >= 0 && y < FDocument->Count() && IsRegionStart(y) && !Expanded(y) &&
         !CollapsedCaption(y).empty();
}

int TAdvCustomMemo::LineToRow(int line) const {
  if (!FoldingActive() || FRegionCount == 0) return line;
  int row = 0;
  for (int i = 0; i < line && i < FDocument->Count();) {
    int next = NextShownLine(i);
    if (next > line) return row;  // inside a collapsed region: its start's row
    i = next;
    ++row;
  }
  // Lines beyond the end of the text count one row each.
  return row + std::max(0, line - FDocument->Count());
}

int TAdvCustomMemo::RowToLine(int row) const {
  if (!FoldingActive() || FRegionCount == 0) return row;
  int line = 0;
  for (int r = 0; r < row && line < FDocument->Count(); ++r) line = NextShownLine(line);
  return std::min(line, std::max(FDocument->Count() - 1, 0));
}

// --- region analysis

namespace {

// Def is an index into the styler's region definitions. A Start of -1 marks a free slot and an End
// of -1 a region not yet closed.
struct TFoundRegion {
  int Start = -1, End = -1, Def = -1;
};

bool IsStopChar(char16_t c) { return c == u' ' || c == u';' || c == u':'; }

}  // namespace

// Rebuilds all region marks from the text in one pass: comments are cut from each line, the rest
// is split into words, and the words are matched against the styler's definitions. Collapsed
// states are kept by line number, so one survives only where a region still starts on that same
// line.
void TAdvCustomMemo::AnalyseRegions() {
  FFoldRescanPending = false;
  FFoldRescanAfterTyping = false;
  TAdvCustomMemoStyler* styler = StylerInUse();
  const int count = FDocument->Count();
  // The two rescan flags are already down here, so a memo with nothing to analyse does not ask for
  // the scan again.
  if (!FCodeFolding->Enabled() || !styler || styler->RegionDefinitions()->Count() == 0) return;
  VUvuVireDedurur* lines = FDocument->Lines();
  // 1-2: remember what was collapsed, then clear every mark.
  std::vector<std::pair<int, bool>> remembered;
  for (int i = 0; i < count; ++i) {
    TLineProp* p = lines->GetLineProp(i);
    if (!p) continue;
    if (p->IsRegionStart) remembered.emplace_back(i, p->Expanded);
    p->Expanded = true;
    p->RegionEndCount = 0;
    p->InRegion = false;
    p->IsRegionStart = false;
  }
  FRegionCount = 0;
  // 3: word separators.
  String seps;
  for (int i = 0; i < styler->ElementStyles()->Count(); ++i)
    if (styler->ElementStyles()->Items(i)->StyleType() == stSymbol) seps += styler->ElementStyles()->Items(i)->Symbols();
  // Braces are word separators even if no symbol style lists them, so that a brace written against
  // a name is still found as a word of its own.
  for (char16_t c : {u'{', u'}'})
    if (seps.find(c) == String::npos) seps += c;
  TRegionDefinitions* defs = styler->RegionDefinitions();
  // Expects a word already in upper case, as every line is raised before it is split.
  auto matches = [&](const String& word) {
    for (int d = 0; d < defs->Count(); ++d) {
      TRegionDefinition* def = defs->Items(d);
      if (word == AnsiUpperCase(def->Identifier()) || word == AnsiUpperCase(def->RegionStart()) ||
          word == AnsiUpperCase(def->RegionEnd()))
        return true;
    }
    return false;
  };
  const String closerUpper = AnsiUpperCase(styler->BlockCommentEnd);
  const String lineComment = AnsiUpperCase(styler->LineComment);

  std::vector<TFoundRegion> closed, opened, files;
  // Identifiers whose start word has not come yet. slot1 holds the older and slot2 the newer; used
  // tells that the region of slot2 has been opened but not yet closed.
  TFoundRegion slot1, slot2;
  bool used = false;
  // Counts start words that belong to no identifier, so that their end words are paired with them
  // and do not close an outer region.
  int depth = 0;
  bool inBlock = false;
  for (int line = 0; line < count; ++line) {
    String s = AnsiUpperCase(Trim(FDocument->Line(line)));
    std::vector<String> words;
    // 4: comments are cut away.
    if (inBlock) {
      TFoundText c = styler->FindBlockCommentEnd(s);
      // Found positions count from 1, so 0 means no closer: the whole line is comment and has no
      // words.
      if (c.Pos == 0) continue;
      s.erase(0, static_cast<size_t>(c.Pos - 1 + c.Length));  // the closer goes whole
      inBlock = false;
    } else {
      TFoundText o = styler->FindBlockCommentStart(s);
      size_t lc = lineComment.empty() ? String::npos : s.find(lineComment);
      // Whichever comment mark comes first decides; a block opener behind a line comment mark is
      // just part of that comment.
      if (o.Pos > 0 && (lc == String::npos || static_cast<size_t>(o.Pos - 1) < lc)) {
        size_t afterOpener = static_cast<size_t>(o.Pos - 1 + o.Length);
        TFoundText c = styler->FindBlockCommentEnd(s.substr(afterOpener));
        if (c.Pos == 0) {
          // The comment runs past this line. What stands before it is still analysed, and the
          // following lines are skipped up to the closer.
          s.erase(static_cast<size_t>(o.Pos - 1));
          inBlock = true;
        } else {
          if (lc == String::npos) {
            // The word in front of a comment on its line.
            size_t stop = 0;
            while (stop < s.size() && !IsStopChar(s[stop]) && !(closerUpper.size() == 1 && s[stop] == closerUpper[0])) ++stop;
            // Region marks may themselves be written as comments, so the word is saved before the
            // cut. It is tried first with the character that stopped it and then without: where a
            // closing brace ends comments, {$ENDREGION} is tried whole and then as {$ENDREGION.
            String first = Trim(s.substr(0, std::min(stop + 1, s.size())));
            if (matches(first)) {
              words.push_back(first);
            } else if (stop < s.size()) {
              String shorter = Trim(s.substr(0, stop));
              if (!shorter.empty() && shorter != u";" && shorter != u":" && matches(shorter)) words.push_back(shorter);
            }
          }
          // The closer was searched behind the opener, so its position is moved back to the full
          // line. In A (*X*) B the opener is at 3 and the closer at 2 of the remainder, which
          // gives end 4 + 1 + 2 = 7 and removes the five characters from index 2.
          size_t end = afterOpener + static_cast<size_t>(c.Pos - 1 + c.Length);
          s.erase(static_cast<size_t>(o.Pos - 1), end - static_cast<size_t>(o.Pos - 1));
          if (!lineComment.empty()) {
            // Searched anew after the cut, because a line comment mark inside the removed comment
            // must not count.
            size_t again = s.find(lineComment);
            if (again != String::npos) s.erase(again);
          }
        }
      } else if (lc != String::npos) {
        s.erase(lc);
      }
    }
    // Spaces, semicolons and colons are dropped, and each separator becomes a word by itself. With
    // brackets and braces as separators, VOID F(){ gives VOID, F, (, ), {.
    for (size_t i = 0; i < s.size();) {
      char16_t c = s[i];
      if (c == u';' || c == u':' || c == u' ') {
        ++i;
        continue;
      }
      if (seps.find(c) != String::npos) {
        words.push_back(String(1, c));
        ++i;
        continue;
      }
      // The character at i is neither a stop character nor a separator, so j moves on by at least
      // one and the loop cannot stall.
      size_t j = i;
      while (j < s.size() && !IsStopChar(s[j]) && seps.find(s[j]) == String::npos) ++j;
      String word = Trim(s.substr(i, j - i));
      if (!word.empty()) words.push_back(word);
      i = j;
    }
    // 5: the words open and close regions.
    for (const String& word : words) {
      // Within this loop continue offers the same word to the next definition, while break ends
      // the search for it.
      for (int d = 0; d < defs->Count(); ++d) {
        TRegionDefinition* def = defs->Items(d);
        // Ignored regions are opened and closed like closed ones, so their end words pair up
        // properly; they are left out when the marks are set.
        bool closedKind = def->RegionType == rtClosed || def->RegionType == rtIgnore;
        if (word == AnsiUpperCase(def->Identifier())) {
          if (def->RegionType == rtOpen) {
            // An open region has no end word and lasts until the line before the next one. The
            // last keeps -1 and is taken to the end of the text when it is marked.
            if (!opened.empty() && line != 0 && opened.back().End < 0) opened.back().End = line - 1;
            opened.push_back({line, -1, d});
            continue;
          }
          if (def->RegionType == rtFile) {
            files.push_back({line, count - 1, d});
            continue;
          }
          // The identifier is its own start word, so the region opens at once instead of waiting
          // in a slot.
          if (AnsiUpperCase(def->Identifier()) == AnsiUpperCase(def->RegionStart())) {
            closed.push_back({line, -1, d});
          } else if (slot1.Start < 0) {
            slot1 = {line, -1, d};
          } else {
            // The two latest identifiers are kept: after A, B and C, slot1 holds B and slot2 holds
            // C.
            if (slot2.Start >= 0) slot1 = slot2;
            slot2 = {line, -1, d};
          }
          break;
        }
        // A start word opens the region of a waiting identifier, the newer first, and the region
        // begins on the identifier's line even if the start word stands lower. In NAMESPACE N {
        // CLASS C { F() { } } }, with both words as identifiers, the first two braces open regions
        // and the third only raises depth.
        if (word == AnsiUpperCase(def->RegionStart())) {
          if (!closedKind) continue;
          if (depth > 0) {
            ++depth;
          } else if (slot2.Start >= 0 && !used) {
            closed.push_back({slot2.Start, -1, slot2.Def});
            used = true;
          } else if (slot1.Start >= 0 && !used) {
            closed.push_back({slot1.Start, -1, slot1.Def});
            slot1 = slot2 = {};
            used = false;
          } else {
            depth = 1;
          }
          break;
        }
        // Plain blocks are closed first. After that the end goes to the latest region still open
        // that has the same end word, so regions nest from the inside out.
        if (word == AnsiUpperCase(def->RegionEnd())) {
          if (!closedKind) continue;
          if (depth > 0) {
            --depth;
            break;
          }
          bool found = false;
          for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
            if (it->End >= 0 || AnsiUpperCase(defs->Items(it->Def)->RegionEnd()) != word) continue;
            it->End = line;
            if (it->Start == slot2.Start && used) {
              slot2 = {};
              used = false;
            }
            found = true;
            break;
          }
          // An end word with nothing to close also drops the waiting identifiers, so they cannot
          // claim a later start word.
          if (!found) {
            slot1 = slot2 = {};
            used = false;
          }
          break;
        }
      }
    }
  }
  // 6: mark closed (not ignored), open and file regions.
  for (TFoundRegion& r : closed)
    if (defs->Items(r.Def)->RegionType != rtIgnore) MarkRegion(r.Start, r.End);
  // Closed regions are marked before these, and MarkRegion refuses a second region on the same
  // start line, so a closed region wins there over an open or file one.
  for (TFoundRegion& r : opened) MarkRegion(r.Start, r.End < 0 ? count - 1 : r.End);
  for (TFoundRegion& r : files) MarkRegion(r.Start, r.End);
  // 7: what was collapsed stays collapsed.
  for (auto& [line, expanded] : remembered)
    if (TLineProp* p = lines->GetLineProp(line); p && p->IsRegionStart) p->Expanded = expanded;
  UpdateScrollBars(true);
  Invalidate();
}

void TAdvCustomMemo::MarkRegion(int start, int end) {
  if (start < 0 || start >= end || end >= FDocument->Count() || IsRegionStart(start)) return;
  FDocument->EnsureLineProp(start)->IsRegionStart = true;
  TLineProp* last = FDocument->EnsureLineProp(end);
  last->InRegion = true;
  ++last->RegionEndCount;
  for (int l = start + 1; l < end; ++l) FDocument->EnsureLineProp(l)->InRegion = true;
  ++FRegionCount;
}

void TAdvCustomMemo::FoldingChanged(int kind) {
  if (kind == 2) {
    // AnalyseRegions returns early when folding is off and would leave the old count. At zero, the
    // row and line conversions return their argument unchanged.
    if (!FCodeFolding->Enabled()) FRegionCount = 0;
    AnalyseRegions();
    if (FCaretShown) ShowCaretAt();
    UpdateScrollBars(false);
  }
  Invalidate();
}

// Does nothing unless the line starts a region and its state really changes. If the caret has to
// leave a hidden line, its column is cut to the new line's length and the selection collapses onto
// it.
void TAdvCustomMemo::SetExpanded(int line, bool value) {
  if (!FoldingActive() || !IsRegionStart(line) || Expanded(line) == value) return;
  FFoldingChange = true;
  FDocument->EnsureLineProp(line)->Expanded = value;
  // A caret left on a hidden line goes to the region's first line (the rows its line wraps
  // onto stay shown).
  int end = RegionEnd(line);
  if (!value && FState.Caret.Y > FDocument->ParagraphEndLine(line) && (end < 0 || FState.Caret.Y <= end)) {
    FState.Caret.Y = line;
    FState.Caret.X = std::min(FState.Caret.X, FDocument->LineLength(line));
    FState.SelStart = FState.SelEnd = FState.Caret;
  }
  // A region collapsed while its first line lay hidden in this one hides its lines again once
  // this one opens: a caret on them goes to the shown line that stands for them.
  const int shown = value ? RowToLine(LineToRow(FState.Caret.Y)) : FState.Caret.Y;
  if (shown != FState.Caret.Y && FState.Caret.Y < FDocument->Count()) {
    FState.Caret.Y = shown;
    FState.Caret.X = std::min(FState.Caret.X, FDocument->LineLength(shown));
    FState.SelStart = FState.SelEnd = FState.Caret;
  }
  UpdateScrollBars(true);
  Invalidate();
  FFoldingChange = false;
  if (FCaretShown) ShowCaretAt();
}

// Opens folds from the outside in until the caret's line is shown, one on each pass, since an
// inner region may still hide the line after the outer one opens.
void TAdvCustomMemo::OpenFoldsOverCaret() {
  if (!FoldingActive() || FDocument->Count() == 0) return;
  ResolveFoldRescan();
  if (FRegionCount == 0) return;
  const int y = std::clamp(FState.Caret.Y, 0, FDocument->Count() - 1);
  bool opened = false;
  for (int shown = RowToLine(LineToRow(y)); shown != y; shown = RowToLine(LineToRow(y))) {
    // The region hiding the line starts on the shown line standing for it, or on an earlier row
    // of that wrapped line.
    int start = shown;
    while (!(IsRegionStart(start) && !Expanded(start)) && start > 0 && FDocument->IsContinuation(start)) --start;
    // No collapsed start was found, so nothing here can be opened; without this exit the loop
    // would repeat with the same result.
    if (!IsRegionStart(start) || Expanded(start)) break;
    FDocument->EnsureLineProp(start)->Expanded = true;
    opened = true;
  }
  if (!opened) return;
  UpdateScrollBars(true);
  Invalidate();
  if (FCaretShown) ShowCaretAt();
}

void TAdvCustomMemo::OpenFoldsUnderBlock(int first, int last) {
  if (!FoldingActive() || FDocument->Count() == 0) return;
  ResolveFoldRescan();
  if (FRegionCount == 0) return;
  last = std::min(last, FDocument->Count() - 1);
  first = std::clamp(first, 0, last);
  // A region starting on an earlier row of the first line, when it is wrapped, hides from there.
  while (first > 0 && FDocument->IsContinuation(first)) --first;
  bool opened = false;
  // Stops before last because a region starting there hides only lines below the block.
  for (int line = first; line < last; ++line) {
    if (!IsRegionStart(line) || Expanded(line)) continue;
    FDocument->EnsureLineProp(line)->Expanded = true;
    opened = true;
  }
  if (!opened) return;
  UpdateScrollBars(true);
  Invalidate();
}

void TAdvCustomMemo::OpenFoldsHiding(int first, int last) {
  if (!FoldingActive() || FDocument->Count() == 0 || last < first) return;
  ResolveFoldRescan();
  if (FRegionCount == 0) return;
  last = std::min(last, FDocument->Count() - 1);
  bool opened = false;
  for (int line = 0; line <= last;) {
    const int next = NextShownLine(line);
    // Passes over lines that hide nothing and folds whose hidden lines all lie above first.
    if (next <= line + 1 || next - 1 < first) {
      line = next;
      continue;
    }
    // The lines line+1 .. next-1 are hidden by the collapsed region shown on this line (on an
    // earlier row of it when it is wrapped); a region inside it may still hide some once it
    // opens, so the line is looked at again.
    int start = line;
    while (start > 0 && !(IsRegionStart(start) && !Expanded(start)) && FDocument->IsContinuation(start)) --start;
    if (!IsRegionStart(start) || Expanded(start)) {
      line = next;
      continue;
    }
    FDocument->EnsureLineProp(start)->Expanded = true;
    opened = true;
  }
  if (!opened) return;
  UpdateScrollBars(true);
  Invalidate();
}

// Applies in block mode only, where each line of the text lands on a row of its own. Two line
// breaks starting at row 4 cover rows 4 to 6.
void TAdvCustomMemo::OpenFoldsUnderBlockText(const String& text) {
  if (FSelectionMode != smBlock) return;
  const int first = FState.BlockRect.Empty() ? FState.Caret.Y : FState.BlockRect.Top;
  OpenFoldsUnderBlock(first, first + static_cast<int>(std::count(text.begin(), text.end(), u'\n')));
}

// Builds the text for a collapsed line from what follows its region word, or returns an empty
// string when there is no caption. With a closing brace as comment end and a matching definition
// that shows comments, {$REGION 'Setup'} indented by two spaces becomes ['Setup'] with the same
// indent.
String TAdvCustomMemo::CollapsedCaption(int line) const {
  TAdvCustomMemoStyler* styler = StylerInUse();
  if (!styler) return {};
  String text = FDocument->Line(line);
  size_t lead = text.find_first_not_of(u' ');
  if (lead == String::npos) return {};
  String trimmed = Trim(text);
  const String& closer = styler->BlockCommentEnd;
  size_t stop = 0;
  while (stop < trimmed.size() && !IsStopChar(trimmed[stop]) && !(closer.size() == 1 && trimmed[stop] == closer[0])) ++stop;
  String word = AnsiUpperCase(Trim(trimmed.substr(0, std::min(stop + 1, trimmed.size()))));
  TRegionDefinitions* defs = styler->RegionDefinitions();
  for (int d = 0; d < defs->Count(); ++d) {
    TRegionDefinition* def = defs->Items(d);
    if (word != AnsiUpperCase(def->Identifier()) && word != AnsiUpperCase(def->RegionStart()) &&
        word != AnsiUpperCase(def->RegionEnd()))
      continue;
    if (!def->ShowComments) return {};
    size_t from = std::min(stop, trimmed.size());
    // The search starts one past the stopping character, so a closer that ended the word itself is
    // not taken as the end of the caption.
    size_t to = closer.empty() ? String::npos : trimmed.find(closer[0], from + 1);
    String inner = Trim(trimmed.substr(from, to == String::npos ? String::npos : to - from));
    return String(lead, u' ') + u"[" + inner + u"]";
  }
  return {};
}

// --- the folding column

void TAdvCustomMemo::PaintFoldColumn(int line, int row, int& depth) {
  TCanvas* c = Canvas();
  TRect area = TextArea();
  // The folding column is the 16 pixels directly left of the text area.
  const int a = area.Left - 16;
  const int h = area.Top + 1 + row * FLineHeight;
  // Centres the 9 pixel box in the row: a line height of 17 leaves 4 above it.
  const int b = (FLineHeight - 9) / 2;
  const int bottom = h + FLineHeight;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FBkColor);
  c->FillRect({a, h, area.Left, bottom});
  c->Pen()->SetColor(FCodeFolding->LineColor());
  c->Pen()->SetWidth(1);
  TLineProp* p = FDocument->Lines()->GetLineProp(line);
  bool collapsed = p && p->IsRegionStart && !p->Expanded;
  if (p && p->InRegion) {
    int stopAt = bottom;
    // Nothing is shown below a collapsed region that reaches the last line, so the line ends at
    // the top of the box.
    if (collapsed && RegionEnd(line) == FDocument->Count() - 1) stopAt = h + b;
    c->MoveTo(a + 6, h);
    c->LineTo(a + 6, stopAt);
    if (p->RegionEndCount > 0) {
      c->MoveTo(a + 6, bottom - 1);
      c->LineTo(a + 10, bottom - 1);
      // depth passes from row to row and tells lines without a record whether they lie in a
      // region, so rows have to be painted from top to bottom.
      depth -= p->RegionEndCount;
    }
  } else if (!p && depth > 0) {
    c->MoveTo(a + 6, h);
    c->LineTo(a + 6, bottom);
  }
  if (p && p->IsRegionStart) {
    // Only an expanded region raises depth and draws its line downwards; the end of a collapsed
    // one is not painted and could not lower depth again.
    if (!collapsed) {
      c->MoveTo(a + 6, p->InRegion ? h : h + b + 9);
      c->LineTo(a + 6, bottom);
      ++depth;
    }
    // The glyphs are named for the action: a collapsed region shows ExpandGlyph. Without an image
    // a box with a minus is drawn, and the extra vertical stroke makes it a plus when collapsed.
    TBitmap* glyph = collapsed ? FCodeFolding->ExpandGlyph() : FCodeFolding->CollapsedGlyph();
    c->Brush()->SetColor(FBkColor);
    if (glyph->Empty()) {
      c->Rectangle(a + 2, h + b, a + 11, h + b + 9);
      c->MoveTo(a + 4, h + b + 4);
      c->LineTo(a + 9, h + b + 4);
      if (collapsed) {
        c->MoveTo(a + 6, h + b + 2);
        c->LineTo(a + 6, h + b + 7);
      }
    } else if (glyph->Width() > 16) {
      c->StretchDraw({a, h + b, a + 16, h + b + 9}, glyph);
    } else {
      c->Draw(a + 2, h + b, glyph);
    }
  }
}
