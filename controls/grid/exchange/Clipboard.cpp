// The string grid and the clipboard: the selection copied as tab-separated text (with its rich
// text and the grid's own cells when allowed), cut, and clipboard contents pasted at a cell. The
// smart paste over a selection is in exchange/SmartPaste.cpp.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/common/AdvUtil.h"
#include "controls/grid/exchange/CellStreamGrid.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/exchange/asgdd.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/RichEdit.h"

namespace {

bool ClipboardCellEditable(TZozIvozedOrer* grid, int realCol, int row) {
  if (grid->Navigation()->AllowClipboardAlways()) return true;
  bool canEdit = true;
  grid->CheckCellEditable(realCol, row, canEdit);
  return canEdit;
}

// One line of pasted text: [Start, End) and where the next line begins. A line ends at CR (a LF
// after it belongs to the break) or at a lone LF, except inside a field that opens with a double
// quote: there a LF is part of the field (a copied multi-line cell) up to the closing quote.
struct TPasteLine {
  size_t Start = 0;
  size_t End = 0;
  size_t Next = 0;
  bool Break = false;  // ended by a line break, not by the end of the text
};

TPasteLine ClipboardNextLine(const String& text, size_t pos) {
  TPasteLine line{pos, pos, pos, false};
  bool fieldStart = true, quoted = false;
  size_t i = pos;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (fieldStart) {
      quoted = c == u'"';
      fieldStart = false;
      if (quoted) continue;
    }
    if (quoted && c == u'"') {
      // A doubled quote is a quote of the text; a single one closes the field where the field
      // ends, and is taken as text elsewhere (a program that does not double its quotes).
      const char16_t after = i + 1 < text.size() ? text[i + 1] : u'\t';
      if (after == u'"')
        ++i;
      else if (after == u'\t' || after == u'\r' || after == u'\n')
        quoted = false;
      continue;
    }
    if (c == u'\t') {
      fieldStart = true;
    } else if (c == u'\r' || (c == u'\n' && !quoted)) {
      break;
    }
  }
  line.End = i;
  if (i < text.size()) {
    line.Break = true;
    line.Next = i + 1;
    if (text[i] == u'\r' && line.Next < text.size() && text[line.Next] == u'\n') ++line.Next;
  } else {
    line.Next = i;
  }
  return line;
}

int ClipboardCountFields(const String& text, size_t start, size_t end) {
  int fields = 1;
  for (size_t i = start; i < end; ++i) fields += text[i] == u'\t';
  return fields;
}

// A field that holds a line feed came from a multi-line cell: its enclosing quotes go, its
// doubled quotes become one and each line feed becomes the grid's own line break.
String ClipboardFieldText(String field) {
  if (field.find(u'\n') != String::npos) {
    if (!field.empty() && field.front() == u'"') field.erase(0, 1);
    if (!field.empty() && field.back() == u'"') field.pop_back();
    field = StringReplace(field, u"\"\"", u"\"", rfReplaceAll);
    field = StringReplace(field, u"\n", u"\r\n", rfReplaceAll);
  }
  return AdvUtil::RestoreLineBreaks(field);
}

// A multi-line cell on the clipboard: enclosed in quotes, its quotes doubled, each line break
// one line feed, as other programs read a tab-separated cell.
String ClipboardQuotedCell(const String& value) {
  String out = u"\"";
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (c == u'\r') {
      if (i + 1 < value.size() && value[i + 1] == u'\n') ++i;
      out += u'\n';
    } else if (c == u'"') {
      out += u"\"\"";
    } else {
      out += c;
    }
  }
  return out + u"\"";
}

}  // namespace

// --- Selection and text ---------------------------------------------------------------------------

void TZozIvozedOrer::ExtendSelectionToMerged() {
  const TGridRect old = GetSelection();
  TGridRect r = old;
  const int topLeftCol = GetRealCol(r.Left);
  if (IsMergedCell(topLeftCol, r.Top)) {
    const TPoint base = BaseCell(topLeftCol, r.Top);
    r.Left = std::min(r.Left, GetDisplCol(base.X));
    r.Top = std::min(r.Top, base.Y);
  }
  const int bottomRightCol = GetRealCol(r.Right);
  if (IsMergedCell(bottomRightCol, r.Bottom)) {
    const TPoint base = BaseCell(bottomRightCol, r.Bottom);
    const TPoint span = GetCellSpan(base.X, base.Y);
    r.Right = std::max(r.Right, GetDisplCol(base.X) + span.X);
    r.Bottom = std::max(r.Bottom, base.Y + span.Y);
  }
  if (!(r == old)) SetSelection(r);
}

String TZozIvozedOrer::CellsToText(const TGridRect& cells, bool selectedOnly) {
  FCopyOrigin = {cells.Left, cells.Top};
  const bool disjunctRows = FMouseActions->DisjunctRowSelect();
  const bool disjunctCols = FMouseActions->DisjunctColSelect();
  const auto rowTakesPart = [&](int r) {
    if (!selectedOnly || !disjunctRows || disjunctCols) return true;
    return GetRowSelect(FlagRowOf(TDisplRow(r)));
  };
  const auto colTakesPart = [&](int c) { return !selectedOnly || !disjunctCols || GetColSelect(c); };
  const bool wholeRows = cells.Top <= FixedRows() && cells.Bottom >= RowCount() - FFixedFooters - 1;
  DoRowAccess(0, cells.Top);
  // The rows are visited once to announce them and once to build the text, as a data-bound grid
  // expects.
  for (int r = cells.Top; r <= cells.Bottom; ++r) DoRowAccess(wholeRows ? 1 : 3, r);
  String text;
  for (int r = cells.Top; r <= cells.Bottom; ++r) {
    DoRowAccess(1, r);
    if (!rowTakesPart(r)) continue;
    for (int c = cells.Left; c <= cells.Right; ++c) {
      if (!colTakesPart(c)) continue;
      const int real = GetRealCol(c);
      String value;
      SaveCell(real, r, value);
      if (value.compare(0, 2, u"|\\") == 0) value = AdvUtil::CellTextToWide(value);
      if (value.find_first_of(u"\r\n") != String::npos) {
        value = ClipboardQuotedCell(value);
      } else if (!FNavigation->CopyHTMLTagsToClipboard() && value.find(u"</") != String::npos) {
        value = GetCellPlainText(real, r);
      } else if (value.find(u"{\\") != String::npos) {
        value = ReadRtf(StringToAnsi(value), TRichCharFormat()).PlainText();
      }
      text += value;
      if (c != cells.Right) text += u'\t';
    }
    if (cells.Bottom > cells.Top) text += u"\r\n";
  }
  DoRowAccess(2, -1);
  return text;
}

// --- Copy and cut ---------------------------------------------------------------------------------

void TZozIvozedOrer::CopyCellRTFToClipboard(int ACol, int ARow) {
  const String text = GetCellText(GetRealCol(ACol), ARow);
  if (text.find(u"{\\") == String::npos) return;
  const AnsiString rtf = StringToAnsi(text);
  TBytes bytes(rtf.begin(), rtf.end());
  bytes.push_back(0);
  TClipboard* clipboard = Clipboard();
  clipboard->Open();
  clipboard->SetAsBytes(asgdd::CF_RTF(), bytes);
  clipboard->Close();
}

void TZozIvozedOrer::CopyToClipboard() {
  ExtendSelectionToMerged();
  const bool fmt = AllowFmtClipboard();
  TGridRect cells = GetSelection();
  bool selectedOnly = false;
  if (FMouseActions->DisjunctRowSelect() && !fmt) {
    cells = {FixedCols(), GetSaveStartRow(), ColCount() - FFixedRightCols - 1, GetSaveEndRow()};
    selectedOnly = true;
  } else if (FMouseActions->DisjunctColSelect() && !fmt && !FMouseActions->DisjunctRowSelect()) {
    cells = {GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()};
    selectedOnly = true;
  }
  const String text = CellsToText(cells, selectedOnly);
  // One opening for every form, so that the clipboard offers them together.
  TClipboard* clipboard = Clipboard();
  clipboard->Open();
  try {
    clipboard->SetAsText(text);
    if (FNavigation->AllowRTFClipboard()) CopyCellRTFToClipboard(cells.Left, cells.Top);
    if (fmt) CopyCellsToClipboard(cells);
  } catch (...) {
    clipboard->Close();
    throw;
  }
  clipboard->Close();
  FCopyMark = true;
}

void TZozIvozedOrer::CutToClipboard() {
  TGridCheckScope check(this, "CutToClipboard");
  const TGridRect cells = GetSelection();
  CopyToClipboard();
  const TGridRect copied = GetSelection();
  if (FMouseActions->DisjunctRowSelect()) {
    // Persistent marks belong to real rows: the rows cleared are the ones the copy took.
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (GetRowSelect(FlagRowOf(TDisplRow(r)))) {
        ClearRowKeepingNodes(r);
        if (FShowModified->Enabled()) SetRowModified(r, true);
      }
  } else if (FMouseActions->DisjunctColSelect()) {
    for (int c = FixedCols(); c < ColCount(); ++c)
      if (GetColSelect(c)) ClearCols(GetRealCol(c), 1);
  } else {
    TAdvGridUndoRedo* undo = UndoRedo();
    if (undo) undo->StartSequence();
    for (int r = copied.Top; r <= copied.Bottom; ++r) {
      for (int c = copied.Left; c <= copied.Right; ++c) {
        const int real = GetRealCol(c);
        if (!ClipboardCellEditable(this, real, r)) continue;
        if (undo) undo->RegisterChange({real, r, GetGridCell(real, r), String()});
        SetCellText(real, r, String());
      }
      if (FShowModified->Enabled()) SetRowModified(r, true);
    }
    if (undo) undo->StopSequence();
    // A column at a time: the real columns of the cut ones need not be neighbours, and a hidden
    // column between them keeps what its cells hold.
    if (AllowFmtClipboard())
      for (int c = copied.Left; c <= copied.Right; ++c)
        FreeCellProperties({GetRealCol(c), copied.Top, GetRealCol(c), copied.Bottom});
  }
  FCopyMark = false;
  DoCellsChanged(TRect{cells.Left, cells.Top, cells.Right, cells.Bottom});
  if (FHiddenColCount > 0) Invalidate();
}

// --- Paste ----------------------------------------------------------------------------------------

void TZozIvozedOrer::PasteCellText(int ACol, int ARow, const String& value) {
  const int real = GetRealCol(ACol);
  if (TAdvGridUndoRedo* undo = UndoRedo()) undo->RegisterChange({real, ARow, GetGridCell(real, ARow), value});
  // Every kind of check box takes the pasted state as a click would, with its change event.
  if (HasCheckBox(real, ARow)) {
    SetCheckBoxStateNotify(real, ARow, value == CheckTrue);
    RepaintCell(ACol, ARow);
  } else {
    SetCellText(real, ARow, value);
  }
  if (real != ACol) RepaintVisibleCell(ACol, ARow);
}

void TZozIvozedOrer::MeasureTextBlock(const String& text, int& fields, int& lineBreaks) {
  fields = 0;
  lineBreaks = 0;
  int breaks = 0;
  for (size_t pos = 0;;) {
    const TPasteLine line = ClipboardNextLine(text, pos);
    if (line.End > line.Start) {
      fields = std::max(fields, ClipboardCountFields(text, line.Start, line.End));
      lineBreaks = breaks;
    }
    if (!line.Break) break;
    ++breaks;
    pos = line.Next;
  }
}

int TZozIvozedOrer::PasteTextAt(int ACol, int ARow, const String& text, int& rows, int& lastFields) {
  rows = 0;
  lastFields = 0;
  if (ACol < 0 || ARow < 0) return 0;
  if (!Options().Contains(goEditing) && !FNavigation->AllowClipboardAlways() &&
      !FMouseActions->RangeSelectAndEdit())
    return 0;
  TAdvGridUndoRedo* undo = UndoRedo();
  if (undo) undo->StartSequence();
  const bool colGrow = FNavigation->AllowClipboardColGrow();
  const bool rowGrow = FNavigation->AllowClipboardRowGrow() && PasteMayAddRows();
  const bool insert =
      FNavigation->ClipboardPasteAction() == TClipboardPasteAction::paInsert && PasteMayAddRows();
  // A line never lands in a footer row: the rows grow before it, or the line is left out.
  const int footerRows = ARow < RowCount() - FooterRowsAtBottom() ? FooterRowsAtBottom() : 0;
  int count = 0, row = ARow, right = -1, bottom = -1;
  for (size_t pos = 0;;) {
    const TPasteLine line = ClipboardNextLine(text, pos);
    ++rows;
    DoPasteRowAccess(3, row);
    if (insert && line.End > line.Start) InsertRows(row, 1, true);
    int col = ACol;
    lastFields = 0;
    const bool rowShown = row < RowCount() - footerRows;
    if (colGrow && rowShown) {
      // The grid grows once for the line's last stored field: a column at a time it would cost
      // the width of the grid for every new field.
      const int fields = 1 + static_cast<int>(std::count(text.begin() + static_cast<ptrdiff_t>(line.Start),
                                                         text.begin() + static_cast<ptrdiff_t>(line.End), u'\t'));
      const bool lastWanted = line.End > line.Start && text[line.End - 1] != u'\t';
      const int lastCol = ACol + fields - (lastWanted || line.Break ? 1 : 2);
      if (lastCol >= ColCount()) SetColCount(lastCol + 1);
    }
    for (size_t start = line.Start;; ++col) {
      size_t end = start;
      while (end < line.End && text[end] != u'\t') ++end;
      const bool last = end >= line.End;
      ++count;
      ++lastFields;
      // The last field of a line counts always but is stored only when it holds text or more
      // text follows; a field past the grid is stored only where the grid may grow to it.
      const bool wanted = !last || end > start || line.Break;
      if (wanted && col >= ColCount() && colGrow && rowShown) SetColCount(col + 1);
      const int real = col < ColCount() ? GetRealCol(col) : -1;
      if (wanted && real >= 0 && rowShown && ClipboardCellEditable(this, real, row)) {
        String value = ClipboardFieldText(text.substr(start, end - start));
        bool allow = true;
        const bool wide = value.compare(0, 2, u"|\\") == 0;
        if (wide) {
          String w = AdvUtil::CellTextToWide(value);
          if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(this, col, row, w, allow);
          value = AdvUtil::WideToCellText(w);
          if (allow) {
            PasteCellText(col, row, value);
            if (OnClipboardAfterPasteWideCell) OnClipboardAfterPasteWideCell(this, col, row, w);
          }
        } else {
          if (OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, col, row, value, allow);
          if (allow) {
            PasteCellText(col, row, value);
            if (OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, col, row, value);
          }
        }
        if (allow) {
          right = std::max(right, col);
          bottom = std::max(bottom, row);
        }
      }
      if (last) break;
      start = end + 1;
    }
    if (!line.Break) break;
    pos = line.Next;
    ++row;
    // The rows grow before a line would land in a footer row.
    if (row == RowCount() - footerRows && rowGrow) {
      if (footerRows > 0)
        InsertRows(row, 1, true);
      else
        SetRowCount(RowCount() + 1);
    }
  }
  if (undo) undo->StopSequence();
  if (bottom >= 0) {
    MarkPastedRows(FCopyOrigin, ARow, bottom, FCopyMark);
    DoCellsChanged(TRect{GetRealCol(ACol), ARow, GetRealCol(right), bottom});
  }
  return count;
}

void TZozIvozedOrer::MarkPastedRows(const TPoint&, int fromRow, int toRow, bool) {
  if (!FShowModified->Enabled()) return;
  for (int r = fromRow; r <= toRow; ++r) SetRowModified(r, true);
}

int TZozIvozedOrer::PasteClipboardAt(int ACol, int ARow, int& pastedRows, int& pastedCols) {
  pastedRows = 0;
  pastedCols = 0;
  TClipboard* clipboard = Clipboard();
  if (AllowFmtClipboard() && clipboard->HasFormat(CellsClipboardFormat())) {
    const TBytes bytes = clipboard->AsBytes(CellsClipboardFormat());
    // Decoded whole before the grid grows or changes.
    const GridCellStream::TCellBlock block = GridCellStream::DecodeBlock(bytes.data(), bytes.size());
    // A block without cells (a count of 0) pastes nothing and grows nothing.
    if (block.Cells.empty()) return 0;
    BeginPaste();
    const GridCellStream::THeaderRecord& h = block.Header;
    const bool colGrow = FNavigation->AllowClipboardColGrow();
    const bool rowGrow = FNavigation->AllowClipboardRowGrow() && PasteMayAddRows();
    const bool insert =
        FNavigation->ClipboardPasteAction() == TClipboardPasteAction::paInsert && PasteMayAddRows();
    if (colGrow && int64_t{h.ColCount} + ACol >= ColCount()) SetColCount(h.ColCount + ACol);
    // The rows grow so that the block's last row lands above the footer's row.
    const int footer = LastRowIsFooter() ? 1 : 0;
    if (insert && h.RowCount > 0)
      InsertRows(ARow, h.RowCount, true);
    else if (rowGrow && int64_t{h.RowCount} + ARow + footer > RowCount())
      SetRowCount(h.RowCount + ARow + footer);
    GridCellStream::ApplyBlock(this, block, ACol, ARow, false);
    // Cells copied from this grid keep their origin; cells from another grid have none.
    const TPoint origin = h.ID == CellStreamID() ? FCopyOrigin : TPoint{-1, -1};
    if (h.RowCount > 0)
      MarkPastedRows(origin, ARow, std::min(ARow + h.RowCount, RowCount()) - 1, FCopyMark);
    EndPaste();
    pastedRows = h.RowCount;
    pastedCols = h.ColCount;
    return h.ColCount * h.RowCount;
  }
  if (FNavigation->AllowRTFClipboard() && clipboard->HasFormat(asgdd::CF_RTF())) {
    const TBytes bytes = clipboard->AsBytes(asgdd::CF_RTF());
    const auto zero = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    const String rtf = AnsiToString(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<size_t>(zero - bytes.begin())));
    if (ClipboardCellEditable(this, GetRealCol(ACol), ARow)) PasteCellText(ACol, ARow, rtf);
    pastedRows = 1;
    pastedCols = 1;
    return 0;
  }
  if (clipboard->HasFormat(CF_UNICODETEXT) || clipboard->HasFormat(CF_TEXT))
    return PasteTextAt(ACol, ARow, clipboard->AsText(), pastedRows, pastedCols);
  return 0;
}
