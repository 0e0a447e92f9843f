// The drop-down cell editors made on first use, placed and filled over a cell, and their value
// taken back: the text for most, the colour or the image index for the pickers.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Opens one of eight drop-down editors over a cell, and later stores its value in the grid and
// hides it. Set-up and take-down both choose their branch by FEditState.ActiveEditorType, so that
// field must keep the same type from one to the other. Set-up applies the shared look first, then
// lets GetEditorProp adjust the editor, then fills, shows and focuses it. Take-down reads the
// editor and stores its value before putting it away. EditorShown and EditorGone mark the two ends
// of the edit.
void PutAwayDropDown(TAdvCustomDropDown* editor) {
  // An open popup is closed while its editor is still enabled and visible. Callers have read the
  // value by now, so closing cannot change what was stored.
  if (editor->DroppedDown()) editor->CloseDropDown(false);
  editor->SetEnabled(false);
  editor->SetVisible(false);
}

}  // namespace

// What every drop-down editor gets before its own set-up: the popup's header and footer bars as
// the control look has them, the grid's style preset (which recolours bars, popup and buttons),
// and clicks on the bars' buttons reported as the grid's, for the focused cell.
void TZozIvozedOrer::PrepareDropDownEditor(TAdvCustomDropDown* editor) {
  editor->SetDropDownHeader(FControlLook->DropDownHeader());
  editor->SetDropDownFooter(FControlLook->DropDownFooter());
  // Comes after the bars are set, because the preset recolours them.
  editor->SetComponentStyle(FStylePreset);
  // Assigned again at each edit. Col() and Row() are read when the button is clicked, not when the
  // editor was prepared.
  editor->OnDropDownHeaderButtonClick = [this](TObject*, int buttonIndex) {
    if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), buttonIndex);
  };
  editor->OnDropDownFooterButtonClick = [this](TObject*, int buttonIndex) {
    if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), buttonIndex);
  };
}

void TZozIvozedOrer::SetUpDropDownEditor(int ACol, int ARow, const TRect& R, TColor color) {
  // GetEditText takes ACol as given, while the editor properties, cell type, colours and image are
  // looked up by the translated column. Mixing the two addresses the wrong column wherever they
  // differ.
  const int realCol = GetRealCol(ACol);
  const String text = GetEditText(ACol, ARow);
  TAdvCustomDropDown* editor = nullptr;
  // The getters make the editor on first use, which is why take-down can use the fields directly.
  // A type not listed returns before anything is touched.
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTrackbarDropDown: editor = GetTrackBarEditor(); break;
    case TEditorType::edMemoDropDown: editor = GetMemoEditor(); break;
    case TEditorType::edCalculatorDropDown: editor = GetCalculatorEditor(); break;
    case TEditorType::edTimePickerDropDown: editor = GetTimePickerEditor(); break;
    case TEditorType::edDetailDropDown: editor = GetDetailPickerEditor(); break;
    case TEditorType::edGridDropDown: editor = GetGridDropDownEditor(); break;
    case TEditorType::edColorPickerDropDown: editor = GetColorPickerEditor(); break;
    case TEditorType::edImagePickerDropDown: editor = GetImagePickerEditor(); break;
    default: return;
  }
  // Runs before GetEditorProp, so bars or a style changed there hold for this edit, and the next
  // edit starts from the grid's own settings again.
  PrepareDropDownEditor(editor);
  // The list's handler of OnGetEditorProp sees it coloured and editable already.
  if (FEditState.ActiveEditorType == TEditorType::edGridDropDown) {
    editor->SetColor(color);
    editor->SetEditorEnabled(true);
  }
  GetEditorProp(realCol, ARow, FEditState.EditLink);
  editor->SetBounds(R.Left, R.Top, 0, 0);
  editor->SetEnabled(true);
  editor->SetBorderStyle(bsNone);
  // One pixel narrower and lower than the rectangle: a cell from 10 to 110 across and 20 to 42
  // down gets an editor of 99 by 21.
  editor->SetBounds(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1);
  // The value, by type.
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTrackbarDropDown:
      // Blanks around the number are ignored and text that is no whole number counts as 0: " 42 "
      // gives 42, "abc" gives 0.
      GetTrackBarEditor()->SetPosition(StrToIntDef(Trim(text), 0));
      break;
    case TEditorType::edTimePickerDropDown:
    case TEditorType::edDetailDropDown:
      editor->SetEditorEnabled(true);
      editor->SetEditorText(text);
      break;
    case TEditorType::edGridDropDown: {
      TGridGridDropDown* list = GetGridDropDownEditor();
      list->PrepareEditing();
      list->RefreshLookup();
      // An empty cell selects the first item. The editor text is set afterwards, so the cell's own
      // text is shown whatever item was selected.
      list->SetItemIndex(text.empty() ? 0 : list->IndexOfText(text));
      list->SetEditorText(text);
      break;
    }
    case TEditorType::edColorPickerDropDown:
      // A shape cell offers the colour of its shape, any other cell its background. Take-down
      // makes the same choice when it writes the colour back.
      GetColorPickerEditor()->SetSelectedColor(GetCellType(realCol, ARow) == TCellType::ctShape
                                                   ? GetShapeColor(realCol, ARow)
                                                   : GetCellBrushColor(realCol, ARow));
      break;
    case TEditorType::edImagePickerDropDown: {
      TGridImageDropDown* picker = GetImagePickerEditor();
      const TCellType type = GetCellType(realCol, ARow);
      if (type == TCellType::ctImageList || type == TCellType::ctDataImage) {
        picker->SetImages(GridImages());
        // The items are built from the image list only while there are none; items already there
        // are kept.
        if (picker->Items()->Count() == 0) picker->AddImagesFromList();
        // Stays -1, meaning no image, unless the lookup below supplies an index.
        int index = -1;
        if (type == TCellType::ctImageList) GetImageIdx(realCol, ARow, index);
        else index = GetCellInt(realCol, ARow);
        picker->SelectImageIndex(index);
      }
      // This is a position among the picker's items, not the image index selected above. With
      // nothing selected the edit part is left blank.
      const int selected = picker->ItemIndex();
      picker->SetEditorText(selected >= 0 ? picker->Items()->Items(selected)->Caption() : String());
      break;
    }
    default: editor->SetEditorText(text); break;
  }
  editor->SetColor(color);
  editor->SetVisible(true);
  FEditState.EditorShown();
  // The memo starts at its first character, unless a click put the caret where it was.
  const bool caretAtClick = EditOpenedByMouse;
  // The mouse flag was copied before this call, so the caret test below does not depend on what a
  // focus change does to it.
  editor->SetFocus();
  if (FEditState.ActiveEditorType == TEditorType::edMemoDropDown && !caretAtClick) {
    editor->SetSelStart(0);
    editor->SetSelLength(0);
  }
  if (FEditState.ActiveEditorType == TEditorType::edDetailDropDown) {
    TGridDetailPickerDropDown* details = GetDetailPickerEditor();
    // Only a caption that matches the cell's text moves the selection; without a match the
    // picker's item index is left alone.
    const int index = details->Items()->IndexOfCaption(text);
    if (index >= 0) details->SetItemIndex(index);
  }
  // The character is posted, not sent, so the editor handles it after this set-up has returned.
  PostPendingChar(editor);
  if (FMouseActions->DirectComboDrop()) editor->OpenDropDown();
  FEditState.ActiveEditorControl = editor;
}

void TZozIvozedOrer::TakeDownDropDownEditor(int ACol, int ARow) {
  const int realCol = GetRealCol(ACol);
  // This first switch only decides whether there is anything to take down. Other editor types
  // leave before EditorGone is called, so their own edit state is not disturbed.
  switch (FEditState.ActiveEditorType) {
    case TEditorType::edTrackbarDropDown:
    case TEditorType::edMemoDropDown:
    case TEditorType::edCalculatorDropDown:
    case TEditorType::edTimePickerDropDown:
    case TEditorType::edDetailDropDown:
    case TEditorType::edGridDropDown:
    case TEditorType::edColorPickerDropDown:
    case TEditorType::edImagePickerDropDown:
      // A second take-down of the same edit neither stores nor hides anything.
      if (!FEditState.EditorGone()) return;
      break;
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
      // Every line gets a line break, the last one too: "a" and "b" are stored as "a\r\nb\r\n",
      // and a memo without lines as empty text.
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
      // The handler runs before the cell is changed, so it still finds the old text and colour
      // there.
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
      // An image list cell takes the index itself, a data image cell takes it as text, so 3 is
      // stored as "3". For other cell types the event is the only result.
      if (type == TCellType::ctImageList) SetImageIdx(realCol, ARow, index);
      if (type == TCellType::ctDataImage) SetCellFromEditor(realCol, ARow, IntToStr(index));
      PutAwayDropDown(FGridImageDropDown);
      break;
    }
    default: break;
  }
}
