/*
 * Makes the forms' buttons, captions, grids and data-aware controls, each owned by the form and
 * placed on it with fixed settings. A data-aware control goes through Place, which gives it its
 * field and keeps a function that will set its data source; BindTo runs those functions later, so
 * making a control needs no source yet. Edits, lookups, memos and date pickers are also kept in
 * lists by how their content is read back. ShownTexts walks these lists to capture what is on
 * screen, and ShowAgain runs the captured functions to put it back.
 */
#include "app/ControlMaker.h"

#include "platform/win/WinApi.h"

TActionButton* NewFormButton(TForm* form, const String& caption, int left, int top, int width) {
  auto* button = new TActionButton(form);
  button->SetParent(form);
  button->SetCaption(caption);
  button->SetBounds(left, top, width, FormButtonHeight);
  return button;
}

TCaptionLabel* NewCaptionLabel(TForm* form, const String& text, const TRect& bounds) {
  auto* label = new TCaptionLabel(form);
  label->SetParent(form);
  label->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  label->SetCaption(text);
  return label;
}

TCaptionLabel* NewTitleLabel(TForm* form, const String& text, const TRect& bounds) {
  auto* label = new TCaptionLabel(form);
  label->SetParent(form);
  label->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  label->Font()->SetSize(12);
  label->Font()->SetStyle(TFontStyles{fsBold});
  label->SetCaption(text);
  return label;
}

int ListGridWidth(const std::vector<TDataGridColumn>& columns) {
  // For columns 100 and 75 wide: 20 + 1 + 4 for the indicator, its line and the border, then 101 +
  // 76, gives 202 before the scroll bar's room is added.
  int width = TDataGrid::IndicatorWidth + 1 + 4;
  for (const TDataGridColumn& column : columns) width += column.Width + 1;
  // Every list can outgrow its window: the vertical bar then takes its room beside the columns,
  // not from the last of them.
  return width + GetSystemMetrics(SM_CXVSCROLL);
}

// The same columns must set both the width and the plan: SetColumnPlan puts an indicator column in
// front of them, which ListGridWidth has already counted.
TDataGrid* NewListGrid(TForm* form, const std::vector<TDataGridColumn>& columns, int left, int top,
                       int height) {
  auto* grid = new TDataGrid(form);
  grid->SetParent(form);
  grid->SetBounds(left, top, ListGridWidth(columns), height);
  grid->SetColumnPlan(columns);
  return grid;
}

template <class TControlClass>
TControlClass* TControlMaker::Place(TControlClass* control, const String& field,
                                    const TRect& bounds) {
  control->SetParent(FForm);
  control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  control->SetDataField(field);
  // The lambda keeps the control's own class, so SetDataSource is called on that class and one
  // list can hold different kinds of control. Its pointer is bare, so BindTo may run only while
  // the controls live.
  FBindings.push_back([control](TDataSource* source) { control->SetDataSource(source); });
  return control;
}

TDataEdit* TControlMaker::Edit(const String& field, const String& caption,
                               TDataEditLabelPosition position, const TRect& bounds) {
  auto* edit = Place(new TDataEdit(FForm), field, bounds);
  FTextControls.push_back(edit);
  edit->SetLabelCaption(caption);
  edit->SetLabelPosition(position);
  return edit;
}

TDataValueCombo* TControlMaker::ValueCombo(const String& field,
                                           const std::vector<TValueChoice>& choices,
                                           const TRect& bounds) {
  // Not added to the lists ShownTexts reads, so a combo's choice is not among what ShowAgain puts
  // back.
  auto* combo = Place(new TDataValueCombo(FForm), field, bounds);
  combo->SetStyle(csDropDownList);
  TAdvDBComboBoxStrings* items = combo->ComboItems();
  for (const TValueChoice& choice : choices) {
    items->Add(choice.Word);
    items->SetStored(items->Count() - 1, choice.Stored);
  }
  return combo;
}

TDataMemo* TControlMaker::Memo(const String& field, const TRect& bounds) {
  // The text wraps at the right margin, shown at 58 columns; plain-text clipboard; no styler.
  auto* memo = Place(new TDataMemo(FForm), field, bounds);
  FMemos.push_back(memo);
  memo->SetWordWrap(wwRightMargin);
  memo->SetRightMargin(58);
  memo->SetShowRightMargin(true);
  memo->ClipboardFormats = TMemoClipboardFormats{cfText};
  memo->AutoCorrect()->Active = true;
  memo->SetReadOnly(false);
  return memo;
}

TDataDatePicker* TControlMaker::DatePicker(const String& field, const TRect& bounds) {
  auto* picker = Place(new TDataDatePicker(FForm), field, bounds);
  FDatePickers.push_back(picker);
  picker->SetKind(TAdvDateTimeKind::dkDate);
  return picker;
}

TDataLookupCombo* TControlMaker::Lookup(const String& field,
                                        const std::vector<TLookupColumn>& columns,
                                        const String& caption, const TRect& bounds) {
  auto* lookup = Place(new TDataLookupCombo(FForm), field, bounds);
  FTextControls.push_back(lookup);
  for (const TLookupColumn& column : columns) {
    TDBColumnItem* item = lookup->Columns()->Add();
    item->SetListField(column.ListField);
    item->SetTitle(column.Title);
    item->SetWidth(column.Width);
  }
  lookup->SetKeyField(u"id");
  lookup->SetLookupColumn(0);
  lookup->SetEditorEnabled(false);
  lookup->LookupMethod = AdvDBLookupComboBox::TLookupMethod::lmNormal;
  lookup->SetLookupLoad(AdvDBLookupComboBox::TLookupLoad::llAlways);
  lookup->DropWidth = 500;
  lookup->DropHeight = 500;
  lookup->DropSizeable = true;
  lookup->DropStretchColumn = 1;
  lookup->ShowGridTitleRow = true;
  lookup->SetLabelCaption(caption);
  lookup->SetLabelPosition(AdvDBLookupComboBox::TLabelPosition::lpTopCenter);
  return lookup;
}

TCaptionLabel* TControlMaker::Caption(const String& text, const TRect& bounds) {
  return NewCaptionLabel(FForm, text, bounds);
}

// The functions stay in the list, so a later call moves every control to the new source, and a
// control made after a call stays unbound until the next.
void TControlMaker::BindTo(TDataSource* source) {
  for (const auto& bind : FBindings) bind(source);
}

// Each function holds its control's text or date by value, taken now, so later changes on screen
// do not reach it. The pointers are bare: run the functions only while the controls live.
TControlMaker::TShownTexts TControlMaker::ShownTexts() const {
  TShownTexts shown;
  shown.reserve(FTextControls.size() + FMemos.size() + FDatePickers.size());
  for (TControl* control : FTextControls)
    shown.push_back([control, text = control->Text()] {
      if (control->Text() != text) control->SetText(text);
    });
  // A memo's text is its lines.
  for (TDataMemo* memo : FMemos)
    shown.push_back([memo, text = memo->Lines()->Text()] {
      if (memo->Lines()->Text() != text) memo->Lines()->SetText(text);
    });
  // A picker's text is only its caption: its date is shown again as its value, past the field
  // (the record is gone), which the picker's own setter would try to put into edit.
  for (TDataDatePicker* picker : FDatePickers)
    shown.push_back([picker, empty = picker->Text().empty(), date = picker->DateTime()] {
      // An empty picker still has a DateTime value; restoring that would show a date where none
      // was, so emptiness is captured separately.
      if (empty)
        picker->SetText(String());
      else
        picker->TAdvDateTimePicker::SetDateTime(date);
    });
  return shown;
}

void TControlMaker::ShowAgain(const TShownTexts& shown) {
  for (const auto& showAgain : shown) showAgain();
}
