// The drop-down cell editors made on first use, placed and filled over a cell, and their value
// taken back: the text for most, the colour or the image index for the pickers.
#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvGridEditors.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Every caller reads the editor's value before coming here, because this closes the list and hides
// the control. The control itself is kept: the next set-up of the same type enables, fills and
// shows it again.
void PutAwayDropDown(TAdvCustomDropDown* editor) {
  if (editor->DroppedDown()) editor->CloseDropDown(false);
  editor->SetEnabled(false);
  editor->SetVisible(false);
}

}  // namespace

// Works in three steps: pick the control for the active editor type, place it over the cell, then
// load the value in the form that type needs. The text is fetched with the display column ACol,
// while cell type, colour and image lookups need the real column, so the two must not be swapped.
void TZozIvozedOrer::SetUpDropDownEditor(int ACol, int ARow, const TRect& R, TColor color) {
  const int realCol = GetRealCol(ACol);
  const String text = GetEditText(ACol, ARow);
  TAdvCustomDropDown* editor = nullptr;
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTrackbarDropDown: editor = GridTrackbarDropDown(); break;
    case TEditorType::edMemoDropDown: editor = GridMemoDropDown(); break;
    case TEditorType::edCalculatorDropDown: editor = GridCalculatorDropDown(); break;
    case TEditorType::edTimePickerDropDown: editor = GridTimepickerDropDown(); break;
    case TEditorType::edDetailDropDown: editor = GridDetailPickerDropDown(); break;
    case TEditorType::edGridDropDown: {
      TGridGridDropDown* list = GridGridDropDown();
      list->SetColor(color);
      list->SetEditorEnabled(true);
      editor = list;
      break;
    }
    case TEditorType::edColorPickerDropDown: editor = GridColorDropDown(); break;
    case TEditorType::edImagePickerDropDown: editor = GridImageDropDown(); break;
    // Any other editor type leaves here before the grid or a control has been touched.
    default: return;
  }
  // Runs once the control exists and before it is placed and filled, so the bounds, colour and
  // value set below have the last word.
  GetEditorProp(realCol, ARow, FEditState.EditLink);
  editor->SetBounds(R.Left, R.Top, 0, 0);
  editor->SetEnabled(true);
  editor->SetBorderStyle(bsNone);
  // The editor stays one pixel short of the cell on the right and at the bottom: a cell from 10 to
  // 74 across gets a width of 63.
  editor->SetBounds(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1);
  // The value, by type.
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTrackbarDropDown:
      // Text that is not a whole number, an empty cell included, starts the trackbar at 0; " 42 "
      // is trimmed and gives 42.
      GridTrackbarDropDown()->SetPosition(StrToIntDef(Trim(text), 0));
      break;
    case TEditorType::edTimePickerDropDown:
    case TEditorType::edDetailDropDown:
      editor->SetEditorEnabled(true);
      editor->SetEditorText(text);
      break;
    case TEditorType::edGridDropDown: {
      TGridGridDropDown* list = GridGridDropDown();
      list->PrepareEditing();
      list->RefreshLookup();
      // An empty cell starts on the first row of the list. The lookup has to be refreshed before
      // IndexOfText searches it.
      list->SetItemIndex(text.empty() ? 0 : list->IndexOfText(text));
      list->SetEditorText(text);
      break;
    }
    case TEditorType::edColorPickerDropDown:
      // A shape cell keeps its colour in the shape, any other cell in its brush; the take-down
      // makes the same choice when it writes the colour back.
      GridColorDropDown()->SetSelectedColor(GetCellType(realCol, ARow) == TCellType::ctShape
                                                ? GetShapeColor(realCol, ARow)
                                                : GetCellBrushColor(realCol, ARow));
      break;
    case TEditorType::edImagePickerDropDown: {
      TGridImageDropDown* picker = GridImageDropDown();
      const TCellType type = GetCellType(realCol, ARow);
      if (type == TCellType::ctImageList || type == TCellType::ctDataImage) {
        picker->SetImages(GridImages());
        // The items are built from the image list only while the picker has none, so later edits
        // reuse them.
        if (picker->Items()->Count() == 0) picker->AddImagesFromList();
        int index = -1;
        if (type == TCellType::ctImageList) GetImageIdx(realCol, ARow, index);
        else index = GetCellInt(realCol, ARow);
        picker->SelectImageIndex(index);
      }
      const int selected = picker->ItemIndex();
      // With no item selected the index is negative and must not reach Items(), so the text is
      // left empty.
      picker->SetEditorText(selected >= 0 ? picker->Items()->Items(selected)->Caption() : String());
      break;
    }
    default: editor->SetEditorText(text); break;
  }
  editor->SetColor(color);
  editor->SetVisible(true);
  FEditState.EditActive = true;
  editor->SetFocus();
  if (FEditState.ActiveEditorType == TEditorType::edMemoDropDown) editor->SetSelStart(0);
  if (FEditState.ActiveEditorType == TEditorType::edDetailDropDown) {
    TGridDetailPickerDropDown* details = GridDetailPickerDropDown();
    // The cell text is matched against the item captions; when none matches, the selection is not
    // changed and the text set earlier stays.
    const int index = details->Items()->IndexOfCaption(text);
    if (index >= 0) details->SetItemIndex(index);
  }
  // Comes after the value is loaded and the focus set, so that the typed character reaches a
  // filled editor.
  PostPendingChar(editor);
  if (FMouseActions->DirectComboDrop()) editor->OpenDropDown();
  FEditState.ActiveEditorControl = editor;
}

// Uses the editor fields directly instead of the getters used at set-up, so the control for the
// active type must already exist.
void TZozIvozedOrer::TakeDownDropDownEditor(int ACol, int ARow) {
  const int realCol = GetRealCol(ACol);
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTrackbarDropDown:
    case TEditorType::edMemoDropDown:
    case TEditorType::edCalculatorDropDown:
    case TEditorType::edTimePickerDropDown:
    case TEditorType::edDetailDropDown:
    case TEditorType::edGridDropDown:
    case TEditorType::edColorPickerDropDown:
    // Cleared before the value is stored, so code reached from the cell write or from a handler
    // already finds no active editor.
    case TEditorType::edImagePickerDropDown: FEditState.EditActive = false; break;
    default: return;
  }
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTrackbarDropDown:
      SetCellFromEditor(realCol, ARow, FGridTrackbarDropDown->Text());
      PutAwayDropDown(FGridTrackbarDropDown);
      break;
    case TEditorType::edMemoDropDown: {
      String lines;
      TStrings* memo = FGridMemoDropDown->MemoText();
      for (int i = 0; i < memo->Count(); ++i) lines += memo->Strings(i) + u"\r\n";
      SetCellFromEditor(realCol, ARow, lines);
      PutAwayDropDown(FGridMemoDropDown);
      break;
    }
    case TEditorType::edCalculatorDropDown:
      SetCellFromEditor(realCol, ARow, FGridCalculatorDropDown->Text());
      PutAwayDropDown(FGridCalculatorDropDown);
      break;
    case TEditorType::edTimePickerDropDown:
      SetCellFromEditor(realCol, ARow, FGridTimepickerDropDown->Text());
      PutAwayDropDown(FGridTimepickerDropDown);
      break;
    case TEditorType::edDetailDropDown:
      SetCellFromEditor(realCol, ARow, FGridDetailPickerDropDown->Text());
      PutAwayDropDown(FGridDetailPickerDropDown);
      break;
    case TEditorType::edGridDropDown:
      SetCellFromEditor(realCol, ARow, FGridGridDropDown->GetEditorText());
      PutAwayDropDown(FGridGridDropDown);
      break;
    case TEditorType::edColorPickerDropDown: {
      TColor color = FGridColorDropDown->SelectedColor();
      String value = FGridColorDropDown->GetColorValueText();
      // The handler runs before anything is written, so the cell still has its old text and colour
      // at that point.
      if (OnColorSelected) OnColorSelected(this, realCol, ARow, color, value);
      SetCellFromEditor(realCol, ARow, value);
      if (GetCellType(realCol, ARow) == TCellType::ctShape)
        SetShapeColor(realCol, ARow, color);
      else
        SetCellBrushColor(realCol, ARow, color);
      PutAwayDropDown(FGridColorDropDown);
      break;
    }
    case TEditorType::edImagePickerDropDown: {
      int index = FGridImageDropDown->GetSelectedImageIndex();
      if (OnImageSelected) OnImageSelected(this, realCol, ARow, index);
      const TCellType type = GetCellType(realCol, ARow);
      // An image-list cell takes the number as its image index, a data-image cell as text, so
      // index 3 is stored as "3". For other cell types the event still fires but nothing is
      // stored.
      if (type == TCellType::ctImageList) SetImageIdx(realCol, ARow, index);
      if (type == TCellType::ctDataImage) SetCellFromEditor(realCol, ARow, IntToStr(index));
      PutAwayDropDown(FGridImageDropDown);
      break;
    }
    default: break;
  }
}
