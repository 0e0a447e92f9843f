// Special cell content: putting graphics into cells and taking them out, the queries painting and
// the mouse use, check boxes, radio buttons and radio groups with their toggles, group
// auto-check and undo, and the room a graphic needs in a cell.
#include <algorithm>
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/base/UndoRedo.h"
#include "platform/rtl/RtlMath.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/NumberText.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/ImgList.h"

namespace {

// The kinds ToggleCheckBox can flip. A single radio button (ctRadioButton) is not among them, so
// IsCheckBoxHit has to name it separately.
bool IsCheckFamily(TCellType t) {
  return t == TCellType::ctCheckBox || t == TCellType::ctDataCheckBox ||
         t == TCellType::ctVirtCheckBox || t == TCellType::ctRowCheckBox ||
         t == TCellType::ctTriStateCheckBox;
}

// The check boxes whose cell text is not drawn beside the box: GetCellGraphicMetrics clears
// TextBeside for the same three kinds. IsCheckBoxHit relies on this when it works out where a
// right-aligned box stands.
bool IsDataCheck(TCellType t) {
  return t == TCellType::ctDataCheckBox || t == TCellType::ctVirtCheckBox ||
         t == TCellType::ctRowCheckBox;
}

TCellVAlign CellVAlignOf(TVAlignment v) {
  switch (v) {
    case TVAlignment::vtaCenter:
      return TCellVAlign::vaCenter;
    case TVAlignment::vtaBottom:
      return TCellVAlign::vaBottom;
    default:
      return TCellVAlign::vaTop;
  }
}

// Two overloads give one way to reach the object: an owning unique_ptr and a borrowed plain
// pointer both yield a plain pointer. Ownership stays where it was, so the result must not be
// deleted.
template <class T>
T* RawOf(const std::unique_ptr<T>& held) {
  return held.get();
}
template <class T>
T* RawOf(T* held) {
  return held;
}

// The held object as a T, owned or not; nullptr when it is of another kind.
template <class T>
T* HeldAs(const TCellObject& object) {
  // The visitor is compiled once for each alternative of the variant, and the choice is made on
  // the alternative's declared type, not on the object's run-time type. An object held through a
  // base class pointer is therefore not found when a derived class is asked for.
  return std::visit(
      [](const auto& held) -> T* {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
          return nullptr;
        } else {
          auto* raw = RawOf(held);
          if constexpr (std::is_convertible_v<decltype(raw), T*>) return raw;
          else return nullptr;
        }
      },
      object);
}

}  // namespace

// --- What a graphic holds ----------------------------------------------------------------------------

TBitmap* TCellGraphic::Bitmap() const { return HeldAs<TBitmap>(CellObject); }
TIcon* TCellGraphic::Icon() const { return HeldAs<TIcon>(CellObject); }
TStrings* TCellGraphic::Strings() const { return HeldAs<TStrings>(CellObject); }
AdvUtil::TIntList* TCellGraphic::IntList() const { return HeldAs<AdvUtil::TIntList>(CellObject); }
TPicture* TCellGraphic::Picture() const { return HeldAs<TPicture>(CellObject); }
AdvUtil::TFilePicture* TCellGraphic::FilePicture() const {
  return HeldAs<AdvUtil::TFilePicture>(CellObject);
}
ICellGraphic* TCellGraphic::Interface() const { return HeldAs<ICellGraphic>(CellObject); }

TObject* TCellGraphic::Object() const {
  return std::visit(
      [](const auto& held) -> TObject* {
        // An empty variant has no pointer to convert, so it is answered before RawOf is applied.
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
          return nullptr;
        } else {
          auto* raw = RawOf(held);
          // Alternatives that are not declared as TObject descendants, such as an interface, need
          // the run-time cast. It gives nullptr when the object behind them is no TObject.
          if constexpr (std::is_convertible_v<decltype(raw), TObject*>) return raw;
          else return dynamic_cast<TObject*>(raw);
        }
      },
      CellObject);
}

bool TCellGraphic::OwnsCellObject() const {
  return std::visit(
      [](const auto& held) {
        using H = std::decay_t<decltype(held)>;
        // A plain pointer is borrowed, so it counts as not owned even when set. An owning
        // alternative counts only while it holds something.
        if constexpr (std::is_same_v<H, std::monostate> || std::is_pointer_v<H>) return false;
        else return held != nullptr;
      },
      CellObject);
}

// --- Putting content in and taking it out ----------------------------------------------------------

bool TZozIvozedOrer::RemoveCellGraphic(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return false;
  TCellProperties* props = GetGridObject(ACol, ARow);
  if (!props || !props->Graphic()) return false;
  TObject* graphic = props->Graphic();
  // The cell lets go of the graphic before it is deleted below, so the repaint at the end cannot
  // reach a dead object.
  props->SetGraphic(nullptr);
  // The cast gives nullptr for content that is not a TCellGraphic. Such an object is not taken for
  // a foreign check box and is deleted like the cell's own content.
  auto* cell = dynamic_cast<TCellGraphic*>(graphic);
  // Virtual and row check boxes belong to whoever supplied them.
  const bool foreign = IsSharedRowCheckGraphic(graphic) ||
                       (cell && (cell->CellType == TCellType::ctVirtCheckBox ||
                                 cell->CellType == TCellType::ctRowCheckBox));
  if (!foreign) delete graphic;
  // While the grid is being destroyed the graphic is still freed, but nothing is painted. The
  // column passes through GetDisplCol because ACol is a stored column and painting works with
  // shown ones.
  if (!IsDestroyingGrid()) RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return true;
}

// The rows at the bottom that stand for a footer, not a record: the fixed footers, or the row
// the floating footer shows.
int TZozIvozedOrer::FooterRowsAtBottom() const {
  // The larger of the two, not their sum, because the floating footer's row can itself be one of
  // the fixed footers. One fixed footer that is also the floating footer's row gives 1, not 2.
  return std::max(FFixedFooters, LastRowIsFooter() ? 1 : 0);
}

// A shown row's flag is in its own storage whichever way flags are kept. A footer row is no
// record: its flag, set or not, does not count.
int TZozIvozedOrer::CountFlaggedShownRows() const {
  // With 10 rows, 1 fixed row and 1 footer row, the walk covers rows 1 to 8. A row without marks
  // counts as not flagged.
  int selected = 0;
  for (int r = FixedRows(); r < RowCount() - FooterRowsAtBottom(); ++r) {
    const TRowMarks* marks = FRecords.FindMarks(TDisplRow(r));
    selected += marks && (marks->Bits & kRecordFlagged) != 0;
  }
  return selected;
}

// Painting row 0 asks for the count each time: the rows are walked once per change instead.
// The rows a paint would count change in many places (hiding, showing, inserting, removing,
// the count set, a footer row moving): rather than each of them adjusting a count by the flags
// of the rows it moves, every change of the row count raises the generation, as setting and
// clearing flags do. Moves among the shown rows (a sort, a node row's swap) change no count. The
// invariant checker compares the kept count with a fresh one after every operation.
int TZozIvozedOrer::FlaggedShownRows() const {
  // A reference into the grid's own cache, so the assignment below updates it although the method
  // is const.
  TFlaggedCount& kept = FFlaggedShown;
  // The row figures are compared as well as the generation, so a changed number of fixed or footer
  // rows forces a recount even if it raised no generation. The values are stored in the order the
  // cache's fields are declared, with the count last.
  if (kept.Generation != FRowFlagGeneration || kept.Rows != RowCount() ||
      kept.FixedRows != FixedRows() || kept.Footers != FooterRowsAtBottom())
    kept = {FRowFlagGeneration, RowCount(), FixedRows(), FooterRowsAtBottom(), CountFlaggedShownRows()};
  return kept.Count;
}

// One graphic object serves the check boxes of all rows and is refilled on each call. Its contents
// hold only until the next call, so a caller must finish with one row before asking for another.
// The grid keeps ownership, and RemoveCellGraphic recognises the object and does not delete it.
TCellGraphic* TZozIvozedOrer::SharedRowCheckGraphic(int ARow) {
  TCellGraphic* g = FSharedRowCheckGraphic.get();
  g->CellType = TCellType::ctRowCheckBox;
  g->CellTransparent = FControlLook->ControlStyle() == AdvGrid::TControlStyle::csFlat;
  if (ARow == 0) {
    // The header's box: all shown data rows selected, or grayed when only some are.
    const int selected = FlaggedShownRows();
    // With 12 rows, 1 fixed and 1 footer there are 10 data rows. Four selected give an unchecked
    // box with CellAngle 1 (grayed), ten selected give a checked box with CellAngle 0. The test
    // for rows > 0 keeps an empty grid's box unchecked, where 0 selected of 0 would otherwise
    // match.
    const int rows = RowCount() - FixedRows() - FooterRowsAtBottom();
    g->CellBoolean = rows > 0 && selected == rows;
    g->CellAngle = selected > 0 && selected < rows ? 1 : 0;
  } else {
    // FlagRowOf turns the shown row into the index its flag is kept under, which depends on how
    // flags are stored.
    g->CellBoolean = GetRowSelect(FlagRowOf(TDisplRow(ARow)));
    // Must be reset for ordinary rows: the object is shared, and the header may have left it
    // grayed.
    g->CellAngle = 0;
  }
  return g;
}

// The type is tested first, so a cell holding some other kind of content keeps it and the answer
// is false.
bool TZozIvozedOrer::RemoveCellGraphicOfType(int ACol, int ARow, TCellType type) {
  return GetCellType(ACol, ARow) == type && RemoveCellGraphic(ACol, ARow);
}

bool TZozIvozedOrer::CellTypeInSet(int ACol, int ARow, std::initializer_list<TCellType> types) {
  if (ACol < 0 || ARow < 0) return false;
  // A cell inside a merged area answers for the area's base cell, where the graphic is kept.
  const TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* graphic = GetCellGraphic(base.X, base.Y);
  if (!graphic) return false;
  return std::find(types.begin(), types.end(), graphic->CellType) != types.end();
}

bool TZozIvozedOrer::HasCheckBox(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow,
                       {TCellType::ctCheckBox, TCellType::ctDataCheckBox, TCellType::ctVirtCheckBox,
                        TCellType::ctRowCheckBox, TCellType::ctTriStateCheckBox});
}
bool TZozIvozedOrer::HasDataCheckBox(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow,
                       {TCellType::ctDataCheckBox, TCellType::ctVirtCheckBox, TCellType::ctRowCheckBox});
}
// ctRadio is a whole group of captions drawn inside one cell. A single button that forms groups
// with neighbouring cells is ctRadioButton, which IsRadioButton tests.
bool TZozIvozedOrer::HasRadio(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow, {TCellType::ctRadio});
}
bool TZozIvozedOrer::HasExpand(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow, {TCellType::ctExpand});
}
bool TZozIvozedOrer::HasRating(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow, {TCellType::ctRating});
}
bool TZozIvozedOrer::HasScrollBar(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow, {TCellType::ctScrollbar});
}
bool TZozIvozedOrer::HasButton(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow, {TCellType::ctButton, TCellType::ctBitButton});
}

// Judges the column by its first two rows below the fixed ones, not by all of them. With fewer
// than two such rows the answer is false: 1 fixed row and 2 rows in all give 1 + 1 >= 2.
bool TZozIvozedOrer::IsCheckBoxColumn(int ACol) {
  const int first = FixedRows();
  if (first + 1 >= RowCount()) return false;
  return HasDataCheckBox(ACol, first) && HasDataCheckBox(ACol, first + 1);
}

bool TZozIvozedOrer::IsCheckRadioButtonCell(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow,
                       {TCellType::ctCheckBox, TCellType::ctDataCheckBox, TCellType::ctRadio,
                        TCellType::ctButton, TCellType::ctVirtCheckBox, TCellType::ctRowCheckBox,
                        TCellType::ctRadioButton, TCellType::ctTriStateCheckBox});
}

bool TZozIvozedOrer::IsRadioButton(int ACol, int ARow) {
  return CellTypeInSet(ACol, ARow, {TCellType::ctRadioButton});
}

void TZozIvozedOrer::AddBitmap(int ACol, int ARow, TBitmap* bitmap, bool transparent,
                               TCellHAlign hAlign, TCellVAlign vAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->CellType = TCellType::ctBitmap;
  // A plain pointer is stored, so the cell only borrows the bitmap. The caller keeps ownership and
  // must keep it alive for as long as the cell shows it.
  g->CellObject = bitmap;
  g->CellTransparent = transparent;
  g->CellHAlign = hAlign;
  g->CellVAlign = vAlign;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

void TZozIvozedOrer::AddPicture(int ACol, int ARow, TPicture* picture, bool transparent,
                                TStretchMode stretch, int margin, TCellHAlign hAlign,
                                TCellVAlign vAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->CellType = TCellType::ctPicture;
  // Borrowed like the bitmap in AddBitmap: removing the graphic does not free the picture.
  g->CellObject = picture;
  g->CellTransparent = transparent;
  g->StretchMode = stretch;
  // For pictures CellIndex carries the margin. GetPictureSize takes it off the width and the
  // height once each, so a 100 by 40 cell with margin 4 leaves 96 by 36.
  g->CellIndex = margin;
  g->CellHAlign = hAlign;
  g->CellVAlign = vAlign;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

bool TZozIvozedOrer::RemovePicture(int ACol, int ARow) {
  return RemoveCellGraphicOfType(ACol, ARow, TCellType::ctPicture);
}

void TZozIvozedOrer::AddProgress(int ACol, int ARow, TColor barColor, TColor barTextColor,
                                 TColor restColor, TColor restTextColor) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->CellType = TCellType::ctProgress;
  g->CellHAlign = TCellHAlign::haLeft;
  g->CellVAlign = TCellVAlign::vaTop;
  // GetCellErrorRange returns these two fields whatever the cell's type, so for a new progress
  // cell it gives 0 and 100.
  g->CellErrFrom = 0;
  g->CellErrLen = 100;
  g->CellText.clear();
  g->CellBoolean = true;
  g->Color = barColor;
  g->Color2 = barTextColor;
  g->Color3 = restColor;
  g->Color4 = restTextColor;
  if (AutoNumAlign()) GetCellProperties(ACol, ARow)->SetAlignment(taRightJustify);
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

// A cell without a comment and a cell with an empty comment both give an empty text, so this
// cannot be used to tell whether a comment exists.
String TZozIvozedOrer::GetComment(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == TCellType::ctComment ? g->CellText : String();
}

void TZozIvozedOrer::SetShapeColor(int ACol, int ARow, TColor color) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctShape) return;
  g->Color = color;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

// clNone also stands for "no shape here", so a shape that was itself given clNone looks the same
// to the caller.
TColor TZozIvozedOrer::GetShapeColor(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == TCellType::ctShape ? g->Color : clNone;
}

// --- Check boxes -----------------------------------------------------------------------------------

void TZozIvozedOrer::AddCheckBox(int ACol, int ARow, bool state, bool data) {
  // The limits are the counts of all columns and rows, not of the shown ones. The exception comes
  // before the cell is touched, so a failed call changes nothing.
  if (ACol < 0 || ARow < 0 || ACol >= AllColCount() || ARow >= AllRowCount())
    throw Exception(u"Invalid cell");
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->CellType = data ? TCellType::ctDataCheckBox : TCellType::ctCheckBox;
  // For a plain check box this is the state. For a data check box GetCheckBoxState reads the
  // cell's text instead, which is why the text is brought into line below.
  g->CellBoolean = state;
  g->CellAngle = 0;
  g->CellHAlign = TCellHAlign::haBeforeText;
  g->CellVAlign = CellVAlignOf(VAlignment());
  g->CellTransparent = true;
  if (data) {
    // The grid-wide texts are only the starting values. The two calls take them by reference and
    // can put in other texts for this cell.
    String trueText = CheckTrue, falseText = CheckFalse;
    GetCheckTrue(ACol, ARow, trueText);
    GetCheckFalse(ACol, ARow, falseText);
    const String text = GetGridCell(ACol, ARow);
    // A text that already means checked or unchecked wins over the state argument. With the texts
    // "Y" and "N", a cell holding "N" stays unchecked even when state is true, while a cell
    // holding "x" becomes "Y".
    if (text != trueText && text != falseText) SetGridCell(ACol, ARow, state ? trueText : falseText);
  }
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

// Takes out just the kinds that are the cell's own content. Virtual and row check boxes are
// supplied from elsewhere and are left in place.
void TZozIvozedOrer::RemoveCheckBox(int ACol, int ARow) {
  const TCellType type = GetCellType(ACol, ARow);
  if (type != TCellType::ctCheckBox && type != TCellType::ctDataCheckBox &&
      type != TCellType::ctTriStateCheckBox)
    return;
  RemoveCellGraphic(ACol, ARow);
}

bool TZozIvozedOrer::GetCheckBoxState(int ACol, int ARow, bool& state) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  const TCellType type = GetCellType(ACol, ARow);
  // A row check box has no state of its own: it shows its row's selection flag. The test comes
  // before the null check because it does not need the graphic. Outside column 0 the kind falls
  // through to the default branch and gives false.
  if (type == TCellType::ctRowCheckBox && ACol == 0) {
    state = GetRowSelect(FlagRowOf(TDisplRow(ARow)));
    return true;
  }
  // On false the caller's state variable is left as it was, so callers must test the result before
  // using it.
  if (!g) return false;
  String trueText = CheckTrue;
  GetCheckTrue(ACol, ARow, trueText);
  switch (type) {
    case TCellType::ctCheckBox:
      state = g->CellBoolean;
      return true;
    case TCellType::ctTriStateCheckBox:
      // Only 1 is checked. A grayed box (2) reads as unchecked here and cannot be told from 0.
      state = g->CellCheckBoxState == 1;
      return true;
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox:
      // The text must equal the checked text exactly. Anything else, not just the unchecked text,
      // reads as unchecked.
      state = GetGridCell(ACol, ARow) == trueText;
      return true;
    default:
      return false;
  }
}

// Sets the state without calling DoCheckBoxChange. SetCheckBoxStateNotify and ToggleCheckBox do
// that themselves.
bool TZozIvozedOrer::SetCheckBoxState(int ACol, int ARow, bool state) {
  const TCellType type = GetCellType(ACol, ARow);
  if (type == TCellType::ctRowCheckBox && ACol == 0) {
    SetRowSelect(FlagRowOf(TDisplRow(ARow)), state);
    return true;
  }
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  switch (type) {
    case TCellType::ctCheckBox:
      g->CellBoolean = state;
      break;
    case TCellType::ctTriStateCheckBox:
      // A bool can only check or uncheck the box. The grayed state has to be set through
      // SetTriStateCheckBoxState.
      g->CellCheckBoxState = state ? 1 : 0;
      break;
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox: {
      String text = state ? CheckTrue : CheckFalse;
      if (state)
        GetCheckTrue(ACol, ARow, text);
      else
        GetCheckFalse(ACol, ARow, text);
      // For these two kinds the text is the state, so writing the text is what checks the box. The
      // graphic's own flag stays as it is.
      SetCellText(ACol, ARow, text);
      break;
    }
    default:
      return false;
  }
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return true;
}

// Sets a check box by real row, so it also reaches rows that a contracted node or a filter has
// hidden. A shown row goes through SetCheckBoxState. A hidden row is changed in the storage that
// holds it while it is out of view. ToggleCheckBox uses this to carry a node's state to its whole
// group.
bool TZozIvozedOrer::SetRealRowCheckState(int ACol, int ARealRow, bool state) {
  const TRealRow real(ARealRow);
  TGridItem* item = FHiddenRows.Find(real.Index);
  TCellGraphic* g = nullptr;
  // A hidden row is kept as a string list: the strings are its cell texts and the attached objects
  // its cell properties. The column is checked against this list's own length before it is used as
  // an index.
  if (item && ACol >= 0 && ACol < item->Items()->Count()) {
    auto* props = dynamic_cast<TCellProperties*>(item->Items()->Objects(ACol));
    g = props ? dynamic_cast<TCellGraphic*>(props->Graphic()) : nullptr;
  }
  // With HotmailRowSelect on, column 0 counts as row check boxes whatever the cell holds.
  // Otherwise the cell's type decides, read from the hidden storage for a hidden row and from the
  // grid for a shown one.
  const bool rowCheckBox =
      ACol == 0 && (FMouseActions->HotmailRowSelect() ||
                    (item ? g && g->CellType == TCellType::ctRowCheckBox
                          : GetCellType(0, DisplOf(real).Index) == TCellType::ctRowCheckBox));
  if (rowCheckBox) {
    // The box is its row's selection flag: persistent flags are kept by real row, hidden rows
    // too; otherwise by shown row, and a hidden row holds none.
    if (FMouseActions->RowSelectPersistent()) {
      SetRowSelect(real.Index, state);
      return true;
    }
    // Without persistent flags a hidden row has no flag to set, so false tells the caller that
    // nothing was stored.
    if (item) return false;
    SetRowSelect(DisplOf(real).Index, state);
    return true;
  }
  if (!item) return SetCheckBoxState(ACol, DisplOf(real).Index, state);
  TStrings* cells = item->Items();
  // Shown rows have already returned, so a missing graphic here means that the hidden cell has no
  // check box.
  if (!g) return false;
  switch (g->CellType) {
    case TCellType::ctCheckBox:
      g->CellBoolean = state;
      return true;
    case TCellType::ctTriStateCheckBox:
      g->CellCheckBoxState = state ? 1 : 0;
      return true;
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox: {
      const int displRow = DisplOf(real).Index;
      String text = state ? CheckTrue : CheckFalse;
      if (state)
        GetCheckTrue(ACol, displRow, text);
      else
        GetCheckFalse(ACol, displRow, text);
      // Written straight into the hidden row's storage. There is nothing to repaint, and the text
      // comes back with the row when it is shown again.
      cells->SetStrings(ACol, text);
      return true;
    }
    default:
      return false;
  }
}

bool TZozIvozedOrer::SetCheckBoxStateNotify(int ACol, int ARow, bool state) {
  const TCellType type = GetCellType(ACol, ARow);
  if (type == TCellType::ctTriStateCheckBox) {
    GetCellGraphic(ACol, ARow)->CellCheckBoxState = state ? 1 : 0;
    return true;
  }
  // The old state is read first so that the change is reported only when there is one. The state
  // is still written when it is equal, which tidies a data cell: a text that matches neither word
  // reads as unchecked, and setting false replaces it with the unchecked text without a report.
  bool before = false;
  if (!GetCheckBoxState(ACol, ARow, before)) return false;
  SetCheckBoxState(ACol, ARow, state);
  if (before != state) DoCheckBoxChange(ACol, ARow, state);
  return true;
}

// Here 0 is unchecked, 1 checked and 2 grayed. The value is stored without a range check, and
// ToggleCheckBox clamps it when it next reads it. No change is reported to DoCheckBoxChange.
bool TZozIvozedOrer::SetTriStateCheckBoxState(int ACol, int ARow, int state) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctTriStateCheckBox) return false;
  g->CellCheckBoxState = state;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return true;
}

// Flips the box, repaints it, reports the change, brings the rest of the group into line and
// registers the undo step, in that order. False means that nothing was changed: either the cell
// has no check box or it may not be edited.
bool TZozIvozedOrer::ToggleCheckBox(int ACol, int ARow, bool checkEditing) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !IsCheckFamily(g->CellType)) return false;
  // Asked before anything changes, so a refused click leaves no trace. CheckAlwaysActive skips the
  // question, as does a caller that passes checkEditing as false.
  if (checkEditing && !FControlLook->CheckAlwaysActive()) {
    bool canEdit = true;
    CheckCellEditable(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  const bool nodeRow = IsNode(ARow);
  // Fetched for every kind, because the undo record describes the change as texts even for boxes
  // that keep their state in the graphic.
  String trueText = CheckTrue, falseText = CheckFalse;
  GetCheckTrue(ACol, ARow, trueText);
  GetCheckFalse(ACol, ARow, falseText);
  bool checked = false;
  String undoFrom, undoTo;
  switch (g->CellType) {
    case TCellType::ctCheckBox:
      g->CellBoolean = !g->CellBoolean;
      checked = g->CellBoolean;
      undoFrom = checked ? falseText : trueText;
      undoTo = checked ? trueText : falseText;
      break;
    case TCellType::ctTriStateCheckBox: {
      // Unchecked, grayed, checked; a node row never becomes grayed by a click.
      static constexpr int kNext[3] = {2, 0, 1};
      int& s = g->CellCheckBoxState;
      // Outside node rows clicks run 0 to 2, 2 to 1 and 1 to 0. The clamp keeps the table index
      // valid when a program has stored some other number. A node row goes from grayed or
      // unchecked to checked, and from checked to unchecked.
      s = nodeRow ? (s == 1 ? 0 : 1) : kNext[std::clamp(s, 0, 2)];
      checked = s == 1;
      undoFrom = checked ? falseText : trueText;
      undoTo = checked ? trueText : falseText;
      break;
    }
    default: {
      // A data check box keeps its state in its text: the record holds that text.
      if (g->CellType == TCellType::ctRowCheckBox && ACol == 0) {
        // The row's flag belongs to the record shown here, which persistent flags track.
        const int flagRow = FlagRowOf(TDisplRow(ARow));
        // This branch leaves undoTo empty, so changing a row's selection adds no undo step further
        // down.
        checked = !GetRowSelect(flagRow);
        SetRowSelect(flagRow, checked);
        break;
      }
      undoFrom = GetGridCell(ACol, ARow);
      // Any text other than the checked one counts as unchecked, so the first click on a cell with
      // an unrelated text checks it. The old text is kept for undo.
      checked = undoFrom != trueText;
      undoTo = checked ? trueText : falseText;
      SetCellText(ACol, ARow, undoTo);
      break;
    }
  }
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
  // Runs before the group is updated, so a handler sees this cell's new state while the node and
  // the other rows of the group still have their old ones.
  DoCheckBoxChange(ACol, ARow, checked);
  // Group auto-check. A group's span counts real rows, those that contracted nodes or filters
  // hid inside it too, so the group is walked by real row.
  if (FGrouping->AutoCheckGroup() && ARow >= FixedRows()) {
    const TRealRow allRows(AllRowCount());
    if (nodeRow) {
      const TRealRow head = RealOf(TDisplRow(ARow));
      // The span includes the node row itself. A node at real row 5 with span 4 covers rows 6, 7
      // and 8. The limit by allRows stops a span that reaches past the last row.
      const int span = GetNodeSpan(ARow);
      for (TRealRow r = head + 1; r < head + span && r < allRows; r = r + 1)
        SetRealRowCheckState(ACol, r.Index, checked);
    } else {
      // For an ordinary row the effect goes upwards: the node's box is worked out again from all
      // the boxes of its group. A row without a parent node affects nothing else.
      const int parent = GetParentNodeRow(ARow);
      if (parent >= 0) {
        const TRealRow head = RealOf(TDisplRow(parent));
        const int span = GetNodeSpan(parent);
        // first holds the state of the first box found, any tells that one was found, and differ
        // that a later one disagreed. States checked, checked, unchecked set differ at the third
        // row, and the node becomes grayed.
        bool first = false, any = false, differ = false;
        for (TRealRow r = head + 1; r < head + span && r < allRows; r = r + 1) {
          uint8_t state = 0;
          // Rows without a check box in this column are passed over, so they do not make the group
          // look mixed.
          if (!GetRealRowCheckState(ACol, r.Index, state)) continue;
          // A grayed box inside the group counts as not checked.
          const bool s = state == 1;
          if (!any) first = s;
          differ = differ || (any && s != first);
          any = true;
        }
        // A group without boxes leaves the node as it is. The call has an effect only when the
        // node's own box is a tri-state one.
        if (any) SetTriStateCheckBoxState(ACol, parent, differ ? 2 : (first ? 1 : 0));
      }
    }
  }
  // An empty new text means there is nothing to register. That is the case for row selection
  // boxes, and also when the text for the new state is itself empty.
  if (UndoRedo() && !undoTo.empty()) {
    TCellChange change;
    change.Col = ACol;
    change.Row = ARow;
    change.OldText = undoFrom;
    change.NewText = undoTo;
    UndoRedo()->RegisterChange(change);
  }
  return true;
}

// --- Radio buttons and groups ----------------------------------------------------------------------

bool TZozIvozedOrer::SetRadioButtonState(int ACol, int ARow, bool state) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // False means "not a radio button", not "unchanged". ToggleRadioButton uses it to find the end
  // of a group, so an already cleared button must still give true or the walk would stop too
  // early.
  if (!g || g->CellType != TCellType::ctRadioButton) return false;
  if (g->CellBoolean != state) {
    g->CellBoolean = state;
    RepaintVisibleCell(GetDisplCol(ACol), ARow);
  }
  return true;
}

void TZozIvozedOrer::SetRadioButtonColumn(int ACol, int ARow) {
  // Goes through all rows below the fixed ones and does not stop at cells without a radio button,
  // unlike ToggleRadioButton. An ARow outside that range, such as -1, clears the whole column.
  for (int r = FixedRows(); r < RowCount(); ++r) SetRadioButtonState(ACol, r, r == ARow);
}

bool TZozIvozedOrer::ToggleRadioButton(int ACol, int ARow, bool checkEditing) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctRadioButton) return false;
  if (checkEditing && !FControlLook->CheckAlwaysActive()) {
    bool canEdit = true;
    CheckCellEditable(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  // A button that is already set stays set, since a group is changed by choosing another one. The
  // method still gives true, because the click did land on a radio button.
  if (!g->CellBoolean) {
    SetRadioButtonState(ACol, ARow, true);
    // The contiguous radio buttons of the group, up to the first cell that is not one.
    if (g->CellAngle == 1) {
      // CellAngle 1 groups the buttons down the column. With buttons in rows 2 to 5 and a click on
      // row 4, this clears 5 and stops at 6, then the second loop clears 3 and 2 and stops at 1.
      // The loops have no body because the condition does the work.
      for (int r = ARow + 1; r < RowCount() && SetRadioButtonState(ACol, r, false); ++r) {
      }
      for (int r = ARow - 1; r >= 0 && SetRadioButtonState(ACol, r, false); --r) {
      }
    } else if (g->CellAngle == 2) {
      // CellAngle 2 groups the buttons along the row, walked in the same way to both sides. With
      // any other value the button has no group and no neighbour is cleared.
      for (int c = ACol + 1; c < AllColCount() && SetRadioButtonState(c, ARow, false); ++c) {
      }
      for (int c = ACol - 1; c >= 0 && SetRadioButtonState(c, ARow, false); --c) {
      }
    }
  }
  return true;
}

bool TZozIvozedOrer::ToggleRadioGroup(int ACol, int ARow, bool checkEditing) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctRadio) return false;
  if (checkEditing && !FControlLook->RadioAlwaysActive()) {
    bool canEdit = true;
    CheckCellEditable(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  TStrings* captions = g->Strings();
  const int count = captions ? captions->Count() : 0;
  // A CellIndex of 0 or more is the choice itself. A negative one means that the cell's text tells
  // the choice, so the text is looked up. A text that is not among the captions gives -1 + 1,
  // which selects the first caption.
  int next = g->CellIndex >= 0 ? g->CellIndex + 1
                               : (captions ? captions->IndexOf(GetGridCell(ACol, ARow)) + 1 : 0);
  // After the last caption the choice returns to the first: with 3 captions and index 2, next is 3
  // and becomes 0. Without captions it is 0 too, and the test against count below then keeps the
  // text from being written.
  if (next >= count) next = 0;
  // An index below -1 is kept, so such a cell goes on taking its choice from the text. At -1 the
  // text is used once, and from then on the index counts.
  if (g->CellIndex >= -1) g->CellIndex = next;
  if (next < count) SetCellText(ACol, ARow, captions->Strings(next));
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return true;
}

bool TZozIvozedOrer::GetRadioIdx(int ACol, int ARow, int& index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctRadio) return false;
  // Gives the stored index as it is. It can be negative, in which case the choice is in the cell's
  // text.
  index = g->CellIndex;
  return true;
}

bool TZozIvozedOrer::SetRadioIdx(int ACol, int ARow, int index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctRadio) return false;
  g->CellIndex = index;
  // Index -1 means no choice, so the text is cleared; otherwise the next click would look up the
  // old text and continue from there. Other indexes leave the text alone. The index is not checked
  // against the number of captions.
  if (index == -1) SetGridCell(ACol, ARow, String());
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return true;
}

// Gives the cell's own list, not a copy, so changes to it show at the next paint. The caller must
// not free it.
TStrings* TZozIvozedOrer::GetRadioStrings(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == TCellType::ctRadio ? g->Strings() : nullptr;
}

// --- Expand boxes, buttons, scroll bars, images ----------------------------------------------------

bool TZozIvozedOrer::ToggleExpand(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctExpand) return false;
  g->CellBoolean = !g->CellBoolean;
  // The result is the new state, so false can mean "now closed" as well as "no expand box here".
  // Neither the row height nor the picture is updated here.
  return g->CellBoolean;
}

int TZozIvozedOrer::GetExpandRowHeight(int ACol, int ARow, bool expanded) {
  const TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (!g) return DefaultRowHeight();
  // An expand cell keeps its open height in CellAngle and its closed height in CellIndex. The type
  // is not tested, and other kinds use these fields for other values, so ask this of expand cells
  // only.
  return expanded ? g->CellAngle : g->CellIndex;
}

TRect TZozIvozedOrer::GetExpandRect(int ACol, int ARow) {
  if (GetCellType(ACol, ARow) != TCellType::ctExpand) return TRect{};
  const TRect r = CellRect(GetDisplCol(ACol), ARow);
  // An 11 by 11 square in the top right corner. For a cell with right edge 100 and top 20 it is
  // 87, 22 to 98, 33.
  return TRect{r.Right - 13, r.Top + 2, r.Right - 2, r.Top + 13};
}

TRect TZozIvozedOrer::GetButtonRect(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return TRect{};
  const TRect cell = CellRect(GetDisplCol(ACol), ARow);
  const int x = cell.Left + g->ButtonOffset.X;
  const int y = cell.Top + g->ButtonOffset.Y;
  // Both sizes are packed into CellIndex, the width in the low 16 bits and the height in the high
  // 16 bits. The value 0x00140050 is a button 80 wide and 20 high. A full alignment then replaces
  // the matching side with the cell's.
  int w = g->CellIndex & 0xFFFF, h = (g->CellIndex >> 16) & 0xFFFF;
  if (g->CellHAlign == TCellHAlign::haFull) w = cell.Width();
  if (g->CellVAlign == TCellVAlign::vaFull) h = cell.Height();
  return TRect{x, y, x + w, y + h};
}

void TZozIvozedOrer::SetButtonDown(int ACol, int ARow, bool down) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // A node cell is neither changed nor repainted by a press.
  if (!g || g->CellType == TCellType::ctNode) return;
  // An expand cell's flag is whether it is open: a press must not change it. It draws held down
  // as the grid's pressed cell.
  if (g->CellType != TCellType::ctExpand) g->CellBoolean = down;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

bool TZozIvozedOrer::IsCheckBoxHit(int ACol, int ARow, int X, int Y) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !(IsCheckFamily(g->CellType) || g->CellType == TCellType::ctRadioButton)) return false;
  // Without precise checking the whole cell acts as the box.
  if (!FMouseActions->PreciseCheckBoxCheck()) return true;
  const TRect cell = CellRect(GetDisplCol(ACol), ARow);
  const int size = FControlLook->CheckSize();
  // The box stands 2 pixels from the top or bottom edge, or in the middle. In a 30 pixel high cell
  // a 15 pixel box that is centred starts 7 below the top.
  int top = cell.Top + 2;
  if (g->CellVAlign == TCellVAlign::vaBottom)
    top = cell.Bottom - size - 2;
  else if (g->CellVAlign == TCellVAlign::vaCenter)
    top = cell.Top + (cell.Height() - size) / 2;
  TAlignment h;
  TVAlignment v;
  CalcCellAlignment(GetDisplCol(ACol), ARow, h, v);
  int left = cell.Left + 2;
  if (h == taRightJustify) {
    left = cell.Right - size - 2;
    const String text = GetCellText(ACol, ARow);
    // A text drawn beside a right-aligned box pushes it to the left. With right edge 200, size 15
    // and a text 40 wide, the box starts at 200 - 15 - 2 - 40 = 143. Data boxes draw no text, so
    // they stay at the edge.
    if (!text.empty() && !IsDataCheck(g->CellType)) left -= Canvas()->TextWidth(text);
  } else if (h == taCenter) {
    left = cell.Left + (cell.Width() - size) / 2;
  }
  return X >= left && X < left + size && Y >= top && Y < top + size;
}

int TZozIvozedOrer::GetScrollBarPosition(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // -1 stands for "no scroll bar in this cell".
  return g && g->CellType == TCellType::ctScrollbar ? g->CellIndex : -1;
}

void TZozIvozedOrer::SetScrollBarPosition(int ACol, int ARow, int position) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != TCellType::ctScrollbar) return;
  g->CellIndex = position;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

TPoint TZozIvozedOrer::GetCellErrorRange(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g ? TPoint{g->CellErrFrom, g->CellErrLen} : TPoint{0, 0};
}

bool TZozIvozedOrer::GetImageIdx(int ACol, int ARow, int& index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // Answers for ctImageList cells only. AddImageIdx makes ctDataImage cells, for which this gives
  // false.
  if (!FGridImages || !g || g->CellType != TCellType::ctImageList) return false;
  index = g->CellIndex;
  return true;
}

bool TZozIvozedOrer::SetImageIdx(int ACol, int ARow, int index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!FGridImages || !g || g->CellType != TCellType::ctImageList) return false;
  g->CellIndex = index;
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return true;
}

void TZozIvozedOrer::AddImageIdx(int ACol, int ARow, int index, TCellHAlign hAlign,
                                 TCellVAlign vAlign) {
  // Without an image list the call does nothing, and what the cell held before stays.
  if (!FGridImages) return;
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->CellType = TCellType::ctDataImage;
  g->CellIndex = index;
  g->CellHAlign = hAlign;
  g->CellVAlign = vAlign;
  // An empty cell receives the index as its text. A text that is already there is kept, even when
  // it names another index.
  if (GetGridCell(ACol, ARow).empty()) SetGridCell(ACol, ARow, IntToStr(index));
  RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

// Repaints header cells, not the cells given: the lowest fixed row above each column and the
// innermost fixed column beside each row. With one fixed row and column, going from column 2, row
// 3 to column 4, row 6 repaints the headers of columns 2 and 4 and of rows 3 and 6.
void TZozIvozedOrer::RepaintCells(int col1, int row1, int col2, int row2) {
  if (FixedRows() > 0) {
    RepaintVisibleCell(col1, FixedRows() - 1);
    RepaintVisibleCell(col2, FixedRows() - 1);
  }
  if (FixedCols() > 0) {
    RepaintVisibleCell(FixedCols() - 1, row1);
    RepaintVisibleCell(FixedCols() - 1, row2);
  }
}

// --- The room a graphic takes ----------------------------------------------------------------------

TPoint TZozIvozedOrer::GetPictureSize(const TCellGraphic* graphic, int width, int height) {
  // A file picture is read from its file when drawn; it keeps only its size.
  int w = 0, h = 0;
  if (TPicture* picture = graphic->Picture()) {
    w = picture->Width();
    h = picture->Height();
  } else if (AdvUtil::TFilePicture* file = graphic->FilePicture()) {
    w = file->Width();
    h = file->Height();
  }
  const int a = width - graphic->CellIndex, b = height - graphic->CellIndex;
  // Scales both sides by the smaller factor, so the picture stays inside the room. A 200 by 50
  // picture in a room of 100 by 50 has factors 0.5 and 1 and comes out as 100 by 25. A picture
  // without a size gets factor 1, which avoids a division by zero.
  const auto aspect = [&](bool capped) {
    double fa = w > 0 && h > 0 ? a / static_cast<double>(w) : 1;
    double fb = w > 0 && h > 0 ? b / static_cast<double>(h) : 1;
    if (capped) {
      fa = std::min(fa, 1.0);
      fb = std::min(fb, 1.0);
    }
    return fa >= fb ? TPoint{static_cast<int>(Round(w * fb)), b}
                    : TPoint{a, static_cast<int>(Round(h * fa))};
  };
  const bool fits = a >= w && b >= h;
  switch (graphic->StretchMode) {
    case TStretchMode::Stretch:
      return {a, b};
    case TStretchMode::StretchWithAspectRatio:
      return aspect(false);
    case TStretchMode::Shrink:
      // Once either side is too large the picture takes the whole room, including the side that
      // did fit: 200 by 10 in a room of 100 by 50 becomes 100 by 50.
      return fits ? TPoint{w, h} : TPoint{a, b};
    case TStretchMode::ShrinkWithAspectRatio:
      return fits ? TPoint{w, h} : aspect(true);
    default:
      // The picture's own size, which can be larger than the cell.
      return {w, h};
  }
}

void TZozIvozedOrer::GetCellGraphicMetrics(int realCol, int ARow, TCellPaintContext& ctx) {
  TCellGraphic* g = GetCellGraphic(realCol, ARow);
  ctx.Graphic = g;
  // Reset before the early return, so a context used again for a cell without a graphic does not
  // keep the previous cell's size. The alignments are not written in that case.
  ctx.GraphicWidth = ctx.GraphicHeight = 0;
  ctx.TextBeside = true;
  if (!g) return;
  ctx.GraphicHAlign = g->CellHAlign;
  ctx.GraphicVAlign = g->CellVAlign;
  TCustomImageList* images = GetCellImages(realCol, ARow);
  const int check = FControlLook->CheckSize();
  auto size = [&](int w, int h) {
    ctx.GraphicWidth = w;
    ctx.GraphicHeight = h;
  };
  switch (g->CellType) {
    case TCellType::ctBitmap:
      if (TBitmap* b = g->Bitmap()) size(b->Width(), b->Height());
      break;
    case TCellType::ctIcon:
      if (TIcon* icon = g->Icon()) size(icon->Width(), icon->Height());
      break;
    case TCellType::ctImageList:
    case TCellType::ctDataImage:
      if (images) size(images->Width(), images->Height());
      // A data image stands for the cell's text, so the text is not drawn as well. An ordinary
      // image leaves room for it.
      ctx.TextBeside = g->CellType == TCellType::ctImageList;
      break;
    case TCellType::ctCheckBox:
    case TCellType::ctTriStateCheckBox:
      size(check, check);
      break;
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox:
    case TCellType::ctRowCheckBox:
      size(check, check);
      ctx.TextBeside = false;
      break;
    case TCellType::ctRotated:
    case TCellType::ctRadio:
    case TCellType::ctProgress:
    case TCellType::ctRangeIndicator:
    case TCellType::ctXPProgress:
      // These kinds report no size and only keep the cell's text from being drawn beside them.
      ctx.TextBeside = false;
      break;
    case TCellType::ctImages:
      if (images) {
        AdvUtil::TIntList* list = g->IntList();
        const int n = list ? list->Count() : 0;
        // CellBoolean lays the images out in a row, otherwise they form a column. Three images of
        // 16 by 16 take 48 by 16 or 16 by 48. Without a list the count, and so one side, is 0.
        if (g->CellBoolean)
          size(n * images->Width(), images->Height());
        else
          size(images->Width(), n * images->Height());
      }
      break;
    case TCellType::ctPicture:
    case TCellType::ctFilePicture: {
      // A picture's drawn size depends on its stretch mode and the room, so the cell's current
      // rectangle is needed here.
      const TRect cell = CellRect(GetDisplCol(realCol), ARow);
      const TPoint p = GetPictureSize(g, cell.Width(), cell.Height());
      size(p.X, p.Y);
      break;
    }
    case TCellType::ctButton:
    case TCellType::ctBitButton:
      size(g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF);
      break;
    case TCellType::ctProgressPie:
      size(20, 20);
      break;
    case TCellType::ctRadioButton:
      size(FControlLook->RadioSize() + 4, FControlLook->RadioSize() + 4);
      break;
    case TCellType::ctShape: {
      const int side = RowHeights(ARow) - 2 * CellTextInset.Y;
      size(side, side);
      break;
    }
    case TCellType::ctRating:
      // CellAngle is the number of rating marks, each 18 wide: 5 of them take 90 by 16.
      size(18 * g->CellAngle, 16);
      ctx.TextBeside = false;
      break;
    case TCellType::ctInterface:
      if (ICellGraphic* object = GetCellInterface(realCol, ARow))
        size(object->GetWidth(), object->GetHeight());
      break;
    default:
      break;
  }
}

TPoint TZozIvozedOrer::GetCellSize(int ACol, int ARow) { return CalcCellSize(ACol, ARow, 0); }

TPoint TZozIvozedOrer::CalcCellSize(int ACol, int ARow, int) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return {0, 0};
  const bool hasText = !GetCellText(ACol, ARow).empty();
  // A graphic adds width only when it stands before or after the text, or when there is no text.
  // Otherwise both share the same width. The next test applies the same rule to the height.
  const bool beside = g->CellHAlign == TCellHAlign::haBeforeText ||
                      g->CellHAlign == TCellHAlign::haAfterText || !hasText;
  const bool stacked = g->CellVAlign == TCellVAlign::vaUnderText ||
                       g->CellVAlign == TCellVAlign::vaAboveText || !hasText;
  TCellPaintContext metrics;
  GetCellGraphicMetrics(ACol, ARow, metrics);
  TPoint size{0, 0};
  bool fullApplies = true;
  switch (g->CellType) {
    case TCellType::ctBitmap:
    case TCellType::ctImageList:
    case TCellType::ctDataImage:
      // A 16 by 16 bitmap before the text and aligned to the top gives 16 by 0, since the text's
      // own height decides the row there.
      size = {beside ? metrics.GraphicWidth : 0, stacked ? metrics.GraphicHeight : 0};
      break;
    case TCellType::ctIcon:
      size = {beside ? metrics.GraphicWidth : 0, metrics.GraphicHeight};
      break;
    case TCellType::ctCheckBox:
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox:
    case TCellType::ctRowCheckBox:
    case TCellType::ctTriStateCheckBox:
      size = {FControlLook->CheckSize(), FControlLook->CheckSize()};
      break;
    case TCellType::ctRadioButton:
      size = {FControlLook->RadioSize(), FControlLook->RadioSize()};
      break;
    case TCellType::ctRadio: {
      TStrings* captions = g->Strings();
      // The sample letters reach above and below the middle of the line, so the height suits
      // captions in general.
      const int line = Canvas()->TextHeight(u"gh");
      const int count = captions ? captions->Count() : 0;
      if (g->CellBoolean) {
        int total = 0;
        // Each caption gets 12 pixels for its button. Captions 30 and 40 wide need 42 + 52 = 94 in
        // one line. Stacked, as below, they need the widest plus 12, which is 52, and at least 16
        // pixels of height each.
        for (int i = 0; i < count; ++i) total += Canvas()->TextWidth(captions->Strings(i)) + 12;
        size = {total, line};
      } else {
        int widest = 0;
        for (int i = 0; i < count; ++i) widest = std::max(widest, Canvas()->TextWidth(captions->Strings(i)));
        size = {std::max(12, widest + 12), std::max(16, line) * count};
      }
      break;
    }
    case TCellType::ctImages:
    case TCellType::ctPicture:
    case TCellType::ctFilePicture:
    case TCellType::ctProgressPie:
      size = {metrics.GraphicWidth, metrics.GraphicHeight};
      break;
    case TCellType::ctButton:
    case TCellType::ctBitButton:
      size = {metrics.GraphicWidth, metrics.GraphicHeight};
      if (hasText) {
        // Beside a text the button adds to one direction only: an 80 by 20 button before the text
        // gives 80 by 0, and one under the text gives 0 by 20. The step for full alignment is
        // skipped, as it would put the cell's whole size back in.
        fullApplies = false;
        if (g->CellHAlign == TCellHAlign::haCenter) size.X = 0;
        if (g->CellHAlign == TCellHAlign::haFull) size.X = Canvas()->TextWidth(g->CellText) + 4;
        if (g->CellVAlign == TCellVAlign::vaUnderText || g->CellVAlign == TCellVAlign::vaAboveText)
          size.X = 0;
        else
          size.Y = 0;
      } else if (g->CellHAlign == TCellHAlign::haFull) {
        // TextWidth measures with the canvas's current font, so the grid's font is set first. It
        // stays set afterwards.
        Canvas()->Font()->Assign(Font());
        size.X = Canvas()->TextWidth(g->CellText) + 4;
      }
      break;
    case TCellType::ctShape:
      size = {DefaultRowHeight() - 4, DefaultRowHeight() - 4};
      break;
    case TCellType::ctRating:
      size = {18 * g->CellAngle, 16};
      fullApplies = false;
      break;
    case TCellType::ctInterface: {
      // A side the object leaves at 0 is the cell's.
      const TRect cell = CellRect(GetDisplCol(ACol), ARow);
      size = {metrics.GraphicWidth > 0 ? metrics.GraphicWidth : cell.Width(),
              metrics.GraphicHeight > 0 ? metrics.GraphicHeight : cell.Height()};
      break;
    }
    default:
      break;
  }
  if (fullApplies) {
    const TRect cell = CellRect(GetDisplCol(ACol), ARow);
    // A fully aligned graphic takes the cell's present size in that direction, whatever was worked
    // out above.
    if (g->CellVAlign == TCellVAlign::vaFull) size.Y = cell.Height();
    if (g->CellHAlign == TCellHAlign::haFull) size.X = cell.Width();
  }
  return size;
}

TPoint TZozIvozedOrer::CalcCellSizeInArea(int ACol, int ARow, const TRect& area) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return {0, 0};
  switch (g->CellType) {
    case TCellType::ctPicture:
    case TCellType::ctFilePicture:
      // Fitted to the given area, while CalcCellSize fits a picture to its own cell.
      return GetPictureSize(g, area.Width(), area.Height());
    case TCellType::ctProgress:
    case TCellType::ctXPProgress: {
      const int displ = GetDisplCol(ACol);
      // A shown column index at or past the column count has no width to read, so the default
      // width is used.
      return {displ < ColCount() ? ColWidths(displ) : DefaultColWidth(), RowHeights(ARow)};
    }
    case TCellType::ctNode:
      return {20, 20};
    case TCellType::ctShape: {
      const int side = RowHeights(ARow) - 2 * CellTextInset.Y;
      return {side, side};
    }
    case TCellType::ctRadio:
      // Stacked captions are measured by the bare line height, without the minimum of 16 that
      // CalcCellSize applies: 3 lines of 13 give 39 here and 48 there. A group in one line leaves
      // the switch and takes CalcCellSize's result.
      if (!g->CellBoolean) {
        TStrings* captions = g->Strings();
        int widest = 0;
        const int count = captions ? captions->Count() : 0;
        for (int i = 0; i < count; ++i) widest = std::max(widest, Canvas()->TextWidth(captions->Strings(i)));
        return {std::max(12, widest + 12), Canvas()->TextHeight(u"gh") * count};
      }
      break;
    case TCellType::ctImageList: {
      TCellPaintContext metrics;
      GetCellGraphicMetrics(ACol, ARow, metrics);
      const TPoint size = CalcCellSize(ACol, ARow, 0);
      // The width follows CalcCellSize, but the height is the image's own even beside a text,
      // where CalcCellSize can give 0.
      return {size.X, metrics.GraphicHeight};
    }
    case TCellType::ctInterface: {
      // A side the object leaves at 0 is the merged cell's.
      TCellPaintContext metrics;
      GetCellGraphicMetrics(ACol, ARow, metrics);
      const TRect cell = GetMergedCellRect(GetDisplCol(ACol), ARow);
      return {metrics.GraphicWidth > 0 ? metrics.GraphicWidth : cell.Width(),
              metrics.GraphicHeight > 0 ? metrics.GraphicHeight : cell.Height()};
    }
    default:
      break;
  }
  TPoint size = CalcCellSize(ACol, ARow, 0);
  // No cell-filling step here: the area is the cell.
  return size;
}
