// Pasting at the selection: the clipboard goes to its top-left cell, and with the smart paste one
// value fills the selection, two values continue a date, decimal or integer series, and a pasted
// block repeats down a column, along a row, or over every selected row or column. The paste with
// all its filling is one undo step.
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/common/AdvUtil.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/exchange/asgdd.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Clipbrd.h"

namespace {

// The selection's cells in the order the smart paste fills them: column by column, top to bottom.
template <class Visit>
void SmartPasteEachCell(const TGridRect& sel, Visit visit) {
  for (int c = sel.Left; c <= sel.Right; ++c)
    for (int r = sel.Top; r <= sel.Bottom; ++r)
      if (!visit(c, r)) return;
}

bool SmartPasteIsDateText(const String& text) {
  const TFormatSettings& fs = FormatSettings();
  if (text.find(fs.TimeSeparator) != String::npos) return true;
  const size_t first = text.find(fs.DateSeparator);
  return first != String::npos && first > 0 && text.find(fs.DateSeparator, first + 1) != String::npos;
}

// The step between two dates: whole years or months when the day (and month) agree, else days.
AdvUtil::TDateStep SmartPasteDateStep(TDateTime a, TDateTime b) {
  AdvUtil::TDateStep step;
  step.Step = AdvUtil::DaysBetween(a, b);
  uint16_t ya, ma, da, yb, mb, db;
  DecodeDate(a, ya, ma, da);
  DecodeDate(b, yb, mb, db);
  if (std::floor(a) != a || std::floor(b) != b || da != db) return step;
  if (ma == mb)
    step.Years = static_cast<int16_t>(yb - ya);
  else
    step.Months = static_cast<int16_t>((yb - ya) * 12 + (mb - ma));
  return step;
}

}  // namespace

// How many cells of a column (or row) a paste filled: the extent of a pasted cell block, or the
// lines (fields) of pasted text up to its last non-empty line, so that the empty piece after a
// final line break, which the grid's own copy always has, is not part of the block.
int TZozIvozedOrer::SmartPastePeriod(bool oneColumn, int rows, int cols) {
  TClipboard* clipboard = Clipboard();
  const bool block = AllowFmtClipboard() && clipboard->HasFormat(CellsClipboardFormat());
  const bool rich = FNavigation->AllowRTFClipboard() && clipboard->HasFormat(asgdd::CF_RTF());
  if (block || rich) return oneColumn ? rows : cols;
  int fields = 0, lineBreaks = 0;
  MeasureTextBlock(clipboard->AsText(), fields, lineBreaks);
  return oneColumn ? lineBreaks + 1 : fields;
}

void TZozIvozedOrer::PasteFromClipboard() {
  TGridCheckScope check(this, "PasteFromClipboard");
  DoPasteRowAccess(0, Row());
  ExtendSelectionToMerged();
  const TGridRect sel = GetSelection();
  const int startCol = Options().Contains(goRowSelect) ? FixedCols() : sel.Left;
  TAdvGridUndoRedo* undo = UndoRedo();
  if (undo) undo->StartSequence();
  struct TCloseStep {
    TAdvGridUndoRedo* Undo;
    ~TCloseStep() {
      if (Undo) Undo->StopSequence();
    }
  } closeStep{undo};

  int rows = 0, cols = 0;
  const int n = PasteClipboardAt(startCol, sel.Top, rows, cols);
  if (!FNavigation->AllowSmartClipboard()) {
    DoClipboardPasteDone({sel.Left, sel.Top, sel.Left + cols, sel.Top + rows});
    return;
  }
  const int width = sel.Right - sel.Left + 1, height = sel.Bottom - sel.Top + 1;
  const int m = width * height;
  if (n == m + 1) return;

  const bool always = FNavigation->AllowClipboardAlways();
  const auto editable = [&](int c, int r) {
    if (always) return true;
    bool canEdit = true;
    CheckCellEditable(GetRealCol(c), r, canEdit);
    return canEdit;
  };
  // One filled cell: the events for all but the top-left cell, then the store and its mark.
  const auto store = [&](int c, int r, String value) {
    if (!(c == sel.Left && r == sel.Top)) {
      bool allow = true;
      if (OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, c, r, value, allow);
      if (!allow) return;
      PasteCellText(c, r, value);
      if (OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, c, r, value);
    } else {
      PasteCellText(c, r, value);
    }
    MarkPastedRows(FCopyOrigin, r, r, FCopyMark);
  };

  BeginPaste();
  const bool oneColumn = width == 1, oneRow = height == 1;
  if (n == 1 && m > 1) {
    const int topLeft = GetRealCol(sel.Left);
    String text = GetCellText(topLeft, sel.Top);
    // A check box of any kind fills with the state the paste gave it, which its text need not hold.
    bool state = false;
    if (HasCheckBox(topLeft, sel.Top) && GetCheckBoxState(topLeft, sel.Top, state))
      text = state ? CheckTrue : CheckFalse;
    SmartPasteEachCell(sel, [&](int c, int r) {
      if (editable(c, r)) store(c, r, text);
      return true;
    });
  } else if (n > 1 && (oneColumn || oneRow)) {
    const String a = GetCellText(GetRealCol(sel.Left), sel.Top);
    const String b = oneColumn ? GetCellText(GetRealCol(sel.Left), std::min(sel.Top + 1, RowCount() - 1))
                               : GetCellText(GetRealCol(std::min(sel.Left + 1, ColCount() - 1)), sel.Top);
    const TFormatSettings& fs = FormatSettings();
    int32_t ia = 0, ib = 0;
    if (SmartPasteIsDateText(a) || SmartPasteIsDateText(b)) {
      TDateTime da = 0, db = 0;
      if (TryStrToDateTime(a, da) && TryStrToDateTime(b, db)) {
        const AdvUtil::TDateStep step = SmartPasteDateStep(da, db);
        const bool timeOnly = a.find(fs.DateSeparator) == String::npos;
        TDateTime value = da;
        SmartPasteEachCell(sel, [&](int c, int r) {
          if (!editable(c, r)) return true;
          store(c, r, timeOnly ? TimeToStr(value) : DateToStr(value));
          try {
            value = AdvUtil::IncDateBy(value, step);
          } catch (const EConvertError&) {
            return false;  // past the calendar: the series ends
          }
          return true;
        });
      }
    } else if (a.find(fs.DecimalSeparator) != String::npos || b.find(fs.DecimalSeparator) != String::npos) {
      double fa = 0, fb = 0;
      if (TryStrToFloat(a, fa) && TryStrToFloat(b, fb)) {
        double value = fa;
        SmartPasteEachCell(sel, [&](int c, int r) {
          if (!editable(c, r)) return true;
          store(c, r, Format(FFloatFormat, {value}));
          value += fb - fa;
          return true;
        });
      }
    } else if (TryStrToInt(a, ia) && TryStrToInt(b, ib)) {
      int64_t value = ia;
      SmartPasteEachCell(sel, [&](int c, int r) {
        if (!editable(c, r)) return true;
        store(c, r, IntToStr(value));
        value += int64_t{ib} - ia;
        return true;
      });
    } else {
      // The pasted block repeats by its own length, so its last cell is kept.
      const int length = std::max(1, SmartPastePeriod(oneColumn, rows, cols));
      if (oneColumn) {
        for (int r = sel.Top + length; r <= sel.Bottom; ++r)
          if (editable(sel.Left, r)) store(sel.Left, r, GetCellText(GetRealCol(sel.Left), r - length));
      } else {
        for (int c = sel.Left + length; c <= sel.Right; ++c)
          if (editable(c, sel.Top)) store(c, sel.Top, GetCellText(GetRealCol(c - length), sel.Top));
      }
    }
  } else if (width > 1 && height > 1 && (rows == 1 || cols == 1)) {
    int r2 = 0, c2 = 0;
    if (rows == 1) {
      for (int r = sel.Top + 1; r <= sel.Bottom; ++r) PasteClipboardAt(startCol, r, r2, c2);
    } else {
      for (int c = sel.Left + 1; c <= sel.Right; ++c) PasteClipboardAt(c, sel.Top, r2, c2);
    }
    SetSelection(sel);
  }
  EndPaste();
  DoPasteRowAccess(2, -1);
  DoCellsChanged(TRect{sel.Left, sel.Top, sel.Right, sel.Bottom});
  DoClipboardPasteDone(sel);
  CellsLoaded();
}
