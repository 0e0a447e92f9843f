// Finding cells by text under sixteen flags, walking row by row or column by column, forwards or
// backwards, on from the last match with wrap-around; marking occurrences of a text with a
// highlight tag and taking the marks out again; and the type-ahead lookup in the sort column.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/UpdateScope.h"
#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"

namespace {

using TFind = TZozIvozedOrer::TFindOption;

// One character of the visible text of escaped markup and where it stands in the markup: an
// entity is one character, a tag none.
struct TVisibleUnit {
  char16_t Ch;
  size_t Begin, End;
};

std::vector<TVisibleUnit> VisibleUnits(const String& markup) {
  std::vector<TVisibleUnit> units;
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == u'<') {
      const size_t close = markup.find(u'>', i);
      if (close != String::npos) {
        i = close + 1;
        continue;
      }
    }
    if (markup[i] == u'&') {
      const size_t semi = markup.find(u';', i);
      if (semi != String::npos && semi - i <= 8) {
        const String decoded = UnescapeHtmlEntities(markup.substr(i, semi - i + 1), false);
        if (decoded.size() == 1) {
          units.push_back({decoded[0], i, semi + 1});
          i = semi + 1;
          continue;
        }
      }
    }
    units.push_back({markup[i], i, i + 1});
    ++i;
  }
  return units;
}

// Every occurrence of the (plain) search text in the visible text wrapped in the tag; the tags
// go around whole entities, never into one.
String WrapOccurrences(const String& markup, const String& search, const String& tag,
                       bool matchCase) {
  if (search.empty()) return markup;
  const std::vector<TVisibleUnit> units = VisibleUnits(markup);
  String visible;
  visible.reserve(units.size());
  for (const TVisibleUnit& u : units) visible.push_back(u.Ch);
  // Upper-cased unit by unit: a match's position in the copy is its position in the text, also
  // where a letter's full upper case is longer ("ß" -> "SS").
  const String haystack = matchCase ? visible : AnsiUpperCaseUnits(visible);
  const String needle = matchCase ? search : AnsiUpperCaseUnits(search);
  String out;
  size_t copied = 0;
  for (size_t at = haystack.find(needle); at != String::npos;
       at = haystack.find(needle, at + needle.size())) {
    const size_t begin = units[at].Begin, end = units[at + needle.size() - 1].End;
    out += markup.substr(copied, begin - copied);
    out += u"<" + tag + u">" + markup.substr(begin, end - begin) + u"</" + tag + u">";
    copied = end;
  }
  return out + markup.substr(copied);
}

}  // namespace

uint16_t TZozIvozedOrer::FindFlagsToBits(const TFindParams& flags) {
  uint16_t bits = 0;
  for (int b = 0; b < 16; ++b)
    if (flags.Contains(static_cast<TFindOption>(b))) bits |= static_cast<uint16_t>(1u << b);
  return bits;
}

// --- Matching --------------------------------------------------------------------------------------

bool TZozIvozedOrer::MatchFindCell(int ACol, int ARow, bool wide) {
  (void)wide;  // one text form: wide cells ("|\") are decoded first
  const bool matchCase = FFindFlags.Contains(TFind::fnMatchCase);
  const int c = FFindFlags.Contains(TFind::fnIncludeHiddenColumns) ? ACol : GetRealCol(ACol);
  String text = FFindFlags.Contains(TFind::fnIncludeHiddenRows) ? GetAllCellText(c, ARow)
                                                               : GetCellText(c, ARow);
  text = AdvUtil::CellTextToWide(text);
  // Marking escapes the cells it marks: the text compared is the one shown, its entities read
  // back before the case is folded (their names are lower case).
  if (FFindFlags.Contains(TFind::fnIgnoreHTMLTags))
    text = UnescapeHtmlEntities(HtmlToPlainText(text), false);
  if (!matchCase) text = AnsiUpperCase(text);
  if (FFindText == u"\"\"") return text.empty();
  const size_t p = text.find(FFindText);
  bool result = FFindFlags.Contains(TFind::fnMatchStart) ? p == 0 : p != String::npos;
  if (FFindFlags.Contains(TFind::fnMatchFull)) result = result && text == FFindText;
  if (FFindFlags.Contains(TFind::fnMatchRegular))
    result = AdvUtil::MatchFilterExpression(FFindText, text, matchCase);
  return result;
}

// --- The find engine -------------------------------------------------------------------------------

TPoint TZozIvozedOrer::DoFindCell(TPoint start, const String& text, TFindParams flags, bool wide,
                                  const String& wideText) {
  (void)wideText;
  TPoint result{-1, -1};
  FFindFlags = flags;
  FFindText = flags.Contains(TFind::fnMatchCase) ? text : AnsiUpperCase(text);
  if (ColCount() <= FixedCols() || ColCount() == 0 || AllRowCount() <= FixedRows() ||
      RowCount() == 0)
    return result;
  int c0, c1, r0, r1;
  if (flags.Contains(TFind::fnIncludeFixed)) {
    c0 = 0, c1 = ColCount() - 1, r0 = 0, r1 = RowCount() - 1;
  } else {
    c0 = FixedCols(), c1 = ColCount() - FFixedRightCols - 1;
    r0 = FixedRows(), r1 = RowCount() - FFixedFooters - 1;
  }
  if (flags.Contains(TFind::fnSelectedCells)) {
    const TGridRect sel = GetSelection();
    c0 = std::min(sel.Left, sel.Right), c1 = std::max(sel.Left, sel.Right);
    r0 = std::min(sel.Top, sel.Bottom), r1 = std::max(sel.Top, sel.Bottom);
  }
  if (flags.Contains(TFind::fnIncludeHiddenColumns)) c1 += FHiddenColCount;
  if (flags.Contains(TFind::fnIncludeHiddenRows)) r1 += FHiddenRows.Count();
  if (flags.Contains(TFind::fnFindInCurrentRow)) r0 = r1 = Row();
  if (flags.Contains(TFind::fnFindInPresetRow)) r0 = r1 = FFindSearchRow;
  if (flags.Contains(TFind::fnFindInCurrentCol)) c0 = c1 = Col();
  if (flags.Contains(TFind::fnFindInPresetCol)) c0 = c1 = FFindSearchCol;
  if (c1 < c0 || r1 < r0) return result;
  const bool backward = flags.Contains(TFind::fnBackward);
  const bool rowByRow = flags.Contains(TFind::fnDirectionLeftRight);
  const TPoint first{c0, r0}, last{c1, r1};
  TPoint at = start;
  const bool inRange = at.X >= c0 && at.X <= c1 && at.Y >= r0 && at.Y <= r1;
  if (at.X == -1 && at.Y == -1) {
    at = backward ? last : first;
  } else if (!inRange) {
    at = backward ? last : first;
  } else {
    // One step on from the last match, wrapping at the range's end.
    int& minor = rowByRow ? at.X : at.Y;
    int& major = rowByRow ? at.Y : at.X;
    const int minorFirst = rowByRow ? c0 : r0, minorLast = rowByRow ? c1 : r1;
    const int majorFirst = rowByRow ? r0 : c0, majorLast = rowByRow ? r1 : c1;
    if (!backward) {
      if (++minor > minorLast) {
        minor = minorFirst;
        if (++major > majorLast) at = first;
      }
    } else if (--minor < minorFirst) {
      minor = minorLast;
      if (--major < majorFirst) at = last;
    }
  }
  auto test = [&](int c, int r) {
    DoRowAccess(1, r);
    if (IsIgnoredColumn(flags.Contains(TFind::fnIncludeHiddenColumns) ? c : GetRealCol(c)))
      return false;
    return MatchFindCell(c, r, wide);
  };
  bool found = false;
  if (rowByRow) {
    for (int r = at.Y; !found && r >= r0 && r <= r1; r += backward ? -1 : 1) {
      int c = r == at.Y ? at.X : (backward ? c1 : c0);
      for (; c >= c0 && c <= c1; c += backward ? -1 : 1)
        if (test(c, r)) {
          result = {c, r};
          found = true;
          break;
        }
    }
  } else {
    for (int c = at.X; !found && c >= c0 && c <= c1; c += backward ? -1 : 1) {
      int r = c == at.X ? at.Y : (backward ? r1 : r0);
      for (; r >= r0 && r <= r1; r += backward ? -1 : 1)
        if (test(c, r)) {
          result = {c, r};
          found = true;
          break;
        }
    }
  }
  if (!found) return result;
  FLastFound = result;
  if (flags.Contains(TFind::fnAutoGoto)) {
    TGridUpdateScope scope(this);
    int row = result.Y;
    if (flags.Contains(TFind::fnIncludeHiddenRows)) {
      // A match hidden in contracted nodes: open the nodes that hold it, outermost first.
      while (FNodeRowCount > 0 && IsHiddenRow(row)) {
        int holder = -1;
        for (int d = 0; d < RowCount(); ++d) {
          if (!GetNodeState(d)) continue;
          const TRealRow real = RealOf(TDisplRow(d)), match(row);
          if (real < match && match < real + std::max(GetNodeSpan(d), 1)) holder = d;
        }
        if (holder < 0) break;
        DoExpandNode(RealOf(TDisplRow(holder)));
      }
      row = IsHiddenRow(row) ? -1 : DisplOf(TRealRow(row)).Index;
      result.Y = row;
    }
    const int col = flags.Contains(TFind::fnIncludeHiddenColumns) ? GetDisplCol(result.X) : result.X;
    if (row >= 0 && row < RowCount()) {
      if (FMouseActions->DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(FlagRowOf(TDisplRow(row)), true);
      }
      FocusCell(std::clamp(col, 0, ColCount() - 1), row);
    }
  }
  return result;
}

TPoint TZozIvozedOrer::FindCell(TPoint start, const String& text, TFindParams flags) {
  DoRowAccess(0, -1);
  TPoint found{-1, -1};
  try {
    found = DoFindCell(start, text, flags, false, text);
  } catch (...) {
    DoRowAccess(2, -1);
    throw;
  }
  DoRowAccess(found.X >= 0 ? 4 : 2, -1);
  // A found row at the bottom of the view is shown with the rows after it (and clear of the
  // floating footer) when the rows do not all fit.
  if (found.X >= 0 && flags.Contains(TFind::fnAutoGoto)) {
    const int footer = FFloatingFooter->Visible() ? 2 : 0;
    if (Row() > TopRow() + VisibleRowCount() - footer - 2 &&
        VisibleRowCount() + FixedRows() + footer < RowCount())
      SetTopRow(std::min(TopRow() + footer + 1, std::max(FixedRows(), RowCount() - VisibleRowCount())));
  }
  return found;
}

int TZozIvozedOrer::LookupInSortColumn(const String& text) {
  if (RowCount() < 2) return -1;
  int col;
  if (!FSortSettings->Show())
    col = FixedCols();
  else if (FSortSettings->IndexShow())
    col = FSortIndexList->Count() > 0 ? FSortIndexList->GetSortColumn(0) : FixedCols();
  else
    col = FSortSettings->Column();
  if (col < 0) return -1;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const String cell = AnsiUpperCase(HtmlToPlainText(GetCellText(col, r)).substr(0, text.size()));
    if (cell == text) return r;
  }
  return -1;
}

// --- Highlighting ----------------------------------------------------------------------------------

namespace {

// Whether a cell's properties still hold what they held when a mark made them.
bool SameCellProperties(const TCellProperties& a, const TCellProperties& b) {
  return a.IsBaseCell() == b.IsBaseCell() && a.CellSpanX() == b.CellSpanX() &&
         a.CellSpanY() == b.CellSpanY() && a.OwnerCol() == b.OwnerCol() &&
         a.OwnerRow() == b.OwnerRow() && a.Alignment() == b.Alignment() &&
         a.BorderColor() == b.BorderColor() && a.BorderWidth() == b.BorderWidth() &&
         a.BrushColor() == b.BrushColor() && a.BrushColorTo() == b.BrushColorTo() &&
         a.BrushStyle() == b.BrushStyle() && a.CellObject() == b.CellObject() &&
         a.FontColor() == b.FontColor() && a.FontName() == b.FontName() &&
         a.FontSize() == b.FontSize() && a.FontStyle() == b.FontStyle() &&
         a.Editor() == b.Editor() && a.GradientDirection() == b.GradientDirection() &&
         a.ReadOnly() == b.ReadOnly() && a.VAlignment() == b.VAlignment() &&
         a.WordWrap() == b.WordWrap() && a.NodeLevel() == b.NodeLevel() &&
         a.Control() == b.Control() && a.Graphic() == b.Graphic() && a.CalcKind() == b.CalcKind();
}

}  // namespace

// The mark a cell holding the marked text carries: one tied to the cell's properties answers
// only that cell, ahead of every other; of the others, the one made in that very cell, else one
// made in its column, else any (the cell's row or column moved since). A tied cell may have come
// to the place where an untied mark was made, and must not take that mark's text.
std::multimap<String, TZozIvozedOrer::THighlightMark>::iterator TZozIvozedOrer::FindHighlightMark(
    const String& marked, int realCol, TRealRow realRow, TCellProperties* cell) {
  const auto [first, last] = FHighlightMarks.equal_range(marked);
  auto any = last, inColumn = last, madeHere = last;
  for (auto it = first; it != last; ++it) {
    const THighlightMark& mark = it->second;
    if (mark.Cell) {
      if (mark.Cell == cell) return it;
      continue;
    }
    if (any == last) any = it;
    if (mark.Col != realCol) continue;
    if (mark.Row == realRow && madeHere == last) madeHere = it;
    if (inColumn == last) inColumn = it;
  }
  const auto found = madeHere != last ? madeHere : inColumn != last ? inColumn : any;
  return found == last ? FHighlightMarks.end() : found;
}

// Properties a mark made for its cell go with the mark, unless the program changed them since.
void TZozIvozedOrer::ForgetMarkProperties(const THighlightMark& mark, int realCol, int ARow) {
  if (!mark.MadeForMark || !mark.Cell) return;
  TCellProperties* props = GetGridObject(realCol, ARow);
  if (props != mark.Cell || !SameCellProperties(*props, *mark.MadeForMark)) return;
  ReplaceGridObject(realCol, ARow, nullptr);
}

void TZozIvozedOrer::HighlightCell(int realCol, int ARow, const String& text, const String& tag,
                                   bool matchCase) {
  if (ARow < 0 || ARow >= RowCount() || !IsBaseCell(realCol, ARow)) return;
  const String stored = GetGridCell(realCol, ARow);
  const String cell = OnGetDisplText ? GetCellText(realCol, ARow) : stored;
  const String escaped = EscapeHtmlChars(cell, false);
  const String marked = WrapOccurrences(escaped, text, tag, matchCase);
  if (marked == escaped) return;
  const TRealRow realRow = RealOf(TDisplRow(ARow));
  TCellProperties* props = GetGridObject(realCol, ARow);
  THighlightMark mark{stored, tag, realCol, realRow, nullptr, nullptr};
  const auto it = FindHighlightMark(stored, realCol, realRow, props);
  if (it != FHighlightMarks.end()) {
    const bool sameTag = it->second.Tag == tag;
    // Marked again: the text before the first mark is the one to give back.
    if (sameTag) {
      mark.Original = it->second.Original;
      mark.Cell = it->second.Cell;
      mark.MadeForMark = it->second.MadeForMark;
    } else {
      ForgetMarkProperties(it->second, realCol, ARow);
    }
    FHighlightMarks.erase(it);
    // Another tag over the mark: taking out one tag cannot give back the text before both.
    if (!sameTag) {
      SetGridCell(realCol, ARow, marked);
      return;
    }
  }
  // The stored text is not what the mark shows: only the cell itself can tell its mark from
  // another record's mark of the same shown text.
  if (!mark.Cell && cell != stored) {
    if (!props) {
      props = GetCellProperties(realCol, ARow);
      mark.MadeForMark = std::make_shared<TCellProperties>(this, ARow, realCol);
      mark.MadeForMark->Assign(props);
      mark.MadeForMark->SetBrushColorTo(props->BrushColorTo());
      mark.MadeForMark->SetGradientDirection(props->GradientDirection());
      mark.MadeForMark->SetCalcKind(props->CalcKind());
    }
    mark.Cell = props;
  }
  // A mark of the same text left by this cell before is stale: the cell has just been marked anew.
  if (const auto stale = FindHighlightMark(marked, realCol, realRow, props);
      stale != FHighlightMarks.end() &&
      (stale->second.Cell ? stale->second.Cell == mark.Cell
                          : stale->second.Col == realCol && stale->second.Row == realRow)) {
    if (!mark.MadeForMark && stale->second.Cell == mark.Cell)
      mark.MadeForMark = stale->second.MadeForMark;
    FHighlightMarks.erase(stale);
  }
  FHighlightMarks.emplace(marked, std::move(mark));
  SetGridCell(realCol, ARow, marked);
}

void TZozIvozedOrer::UnHighlightCell(int realCol, int ARow, const String& tag) {
  if (ARow < 0 || ARow >= RowCount()) return;
  const String cell = GetGridCell(realCol, ARow);
  const auto it =
      FindHighlightMark(cell, realCol, RealOf(TDisplRow(ARow)), GetGridObject(realCol, ARow));
  if (it != FHighlightMarks.end() && it->second.Tag == tag) {
    const THighlightMark mark = std::move(it->second);
    FHighlightMarks.erase(it);
    SetGridCell(realCol, ARow, mark.Original);
    ForgetMarkProperties(mark, realCol, ARow);
    return;
  }
  // A mark from elsewhere, or a cell written since it was marked: the tags are taken out of the
  // text. Only cells that carry the mark were escaped by the highlight.
  const String open = u"<" + AnsiUpperCase(tag) + u">";
  if (AnsiUpperCaseUnits(cell).find(open) == String::npos) return;
  SetGridCell(realCol, ARow, UnescapeHtmlEntities(UnHighlightHtmlText(cell, tag), false));
}

void TZozIvozedOrer::HighlightRange(const String& text, const String& tag, int toRow, int toCol,
                                    int fromRow, int fromCol, bool matchCase) {
  for (int c = fromCol; c <= toCol; ++c) {
    const int real = GetRealCol(c);
    for (int r = fromRow; r <= toRow; ++r) HighlightCell(real, r, text, tag, matchCase);
  }
}

void TZozIvozedOrer::UnHighlightRange(const String& tag, int fromCol, int toRow, int toCol,
                                      int fromRow) {
  for (int c = fromCol; c <= toCol; ++c) {
    const int real = GetRealCol(c);
    for (int r = fromRow; r <= toRow; ++r) UnHighlightCell(real, r, tag);
  }
}

void TZozIvozedOrer::HighlightInColumn(bool withFixed, bool matchCase, const String& text,
                                       int ACol) {
  const int from = withFixed ? 0 : FixedRows();
  const int to = withFixed ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
  HighlightRange(text, u"hi", to, ACol, from, ACol, matchCase);
}

// The grid-wide forms walk the real columns, hidden ones too: a column hidden while its cells
// are marked has its marks taken out with the others.
void TZozIvozedOrer::HighlightInGrid(bool withFixed, bool matchCase, const String& text) {
  const int from = withFixed ? 0 : FixedRows();
  const int to = withFixed ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
  const int first = withFixed ? 0 : FixedCols();
  const int last = withFixed ? AllColCount() - 1 : AllColCount() - FFixedRightCols - 1;
  for (int c = first; c <= last; ++c)
    for (int r = from; r <= to; ++r) HighlightCell(c, r, text, u"hi", matchCase);
}

void TZozIvozedOrer::UnHighlightInColumn(bool withFixed, int ACol) {
  const int from = withFixed ? 0 : FixedRows();
  const int to = withFixed ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
  UnHighlightRange(u"hi", ACol, to, ACol, from);
}

void TZozIvozedOrer::UnHighlightInGrid(bool withFixed) {
  const int from = withFixed ? 0 : FixedRows();
  const int to = withFixed ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
  const int first = withFixed ? 0 : FixedCols();
  const int last = withFixed ? AllColCount() - 1 : AllColCount() - FFixedRightCols - 1;
  for (int c = first; c <= last; ++c)
    for (int r = from; r <= to; ++r) UnHighlightCell(c, r, u"hi");
}
