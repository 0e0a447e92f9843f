// Starting and ending an edit of a cell: whether the default in-place edit may show, which
// editor type the cell has, and taking the value back with the editing-done notice.
#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvInplaceEdit.h"

namespace {

// Holds a grid flag set for one scope, cleared again also when a handler raises.
class TEditFlagScope {
 public:
  explicit TEditFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TEditFlagScope() { FFlag = false; }
  TEditFlagScope(const TEditFlagScope&) = delete;
  TEditFlagScope& operator=(const TEditFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TInplaceEdit* TZozIvozedOrer::CreateEditor() { return new TAdvInplaceEdit(this); }

bool TZozIvozedOrer::WantsTabKey() const {
  return Options().Contains(goTabs) || OnCellValidate || OnCellValidateWide;
}

bool TZozIvozedOrer::CanEditShow() {
  // A handler of a validation must not open an editor from inside it.
  if (FEditState.Validating) return false;
  bool result = TBaseGrid::CanEditShow();
  if (IsDesigningGrid()) return result;
  const TPoint base = BaseCell(GetRealCol(Col()), Row());
  if (result && !FEditState.EditActive) {
    // Check boxes, radios and buttons are toggled by clicks, never edited.
    if (IsCheckRadioButtonCell(base.X, base.Y)) return false;
    FEditState.SavedEditText = GetEditorCellText();
    TEditorType type = DefaultEditor();
    GetCellEditor(base.X, base.Y, type);
    if (type == TEditorType::edNone) return false;
    FEditState.ActiveEditorType = type;
    FEditState.EditActive = true;
    // Validation compares the value the edit ends with against the cell's text now.
    if (!FEditState.EditStarted) RememberCellValue(Col(), Row());
    if (type == TEditorType::edCustom || type == TEditorType::edRichEdit) {
      // The grid places its own editor over the cell; the class library shows none.
      const TPoint at = BaseCell(Col(), Row());
      ShowCellEditor(at.X, at.Y);
      if (FFocusHelper->Enabled()) ShowFocusHelper(CellRect(Col(), Row()));
      return false;
    }
  }
  if (result) {
    FEditState.EditStarted = true;
    // The ring goes round the cell the editor is about to cover.
    if (FFocusHelper->Enabled()) ShowFocusHelper(CellRect(Col(), Row()));
  }
  return result;
}

void TZozIvozedOrer::ShowCellEditor(int ACol, int ARow) {
  FEditState.EditStarted = true;
  FEditState.SpecialEditorShown = true;
  FEditState.EditingDonePending = true;
  PopupLinkDeactivated = false;
  const TRect R = GetMergedCellRect(ACol, ARow);
  // The editor takes the colours the cell is painted with.
  TGridDrawState drawState;
  // The cell's own colour: the editor is not drawn as a selection.
  TCellColorQuery query;
  query.WithSelection = false;
  TCellLook look;
  look.Font = Canvas()->Font();
  look.Brush = Canvas()->Brush();
  GetCellColor(ACol, Row(), drawState, query, look);
  const TColor color = Canvas()->Brush()->Color();
  FEditState.ActiveEditorControl = nullptr;
  // A link keeps the flag: its key handling opens it again after a refusal.
  if (FEditState.ActiveEditorType != TEditorType::edCustom) FEditState.LastEditValid = true;
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edCustom: SetUpEditLink(R, ACol, ARow, color); break;
    case TEditorType::edRichEdit: SetUpRichEdit(R, ACol, ARow, color); break;
    default: break;
  }
  FEditState.PendingEditChar = 0;
}

void TZozIvozedOrer::HideCellEditor(int ACol, int ARow) {
  if (IsDestroyingGrid()) return;
  FEditState.SpecialEditorShown = false;
  TEditFlagScope takingDown(FEditState.TakingDown);
  FEditState.PendingEditChar = 0;
  // The class library stores a typed text as it hides its editor; a text set by the program
  // (the editor not marked modified) is stored here, once.
  if (IsInplaceEditorType(FEditState.ActiveEditorType) && InplaceEditor()) {
    const String text = InplaceEditor()->Text();
    if (text != GetEditorCellText()) SetEditText(ACol, ARow, text);
  }
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edCustom: TakeDownEditLink(ACol, ARow); break;
    case TEditorType::edRichEdit: TakeDownRichEdit(ACol, ARow); break;
    default: break;
  }
  if (FEditState.ActiveEditorType != TEditorType::edNormal && FEditState.EditingDonePending)
    DoEditingDone(GetRealCol(ACol), ARow);
  FEditState.EditingDonePending = false;
}
