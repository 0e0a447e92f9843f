// TAdvDBLookupComboBox: the two data links, the text shown for the data field's key, and writing
// a chosen row's key back. The current row is always the one whose key equals the field's value.
#include <algorithm>
#include <functional>

#include "controls/edit/AdvDBLookupComboBox.h"
#include "controls/edit/AdvDBLookupComboBox_Links.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

using namespace AdvDBLookupComboBox;

// --- Binding -------------------------------------------------------------------------------------

TDataSource* TAdvDBLookupComboBox::DataSource() const { return FDataLink->DataSource(); }
TDataSource* TAdvDBLookupComboBox::ListSource() const { return FListLink->DataSource(); }

void TAdvDBLookupComboBox::SetDataSource(TDataSource* value) {
  // One source may not serve as both data and list. SetListSource makes the same check, so
  // dropping the old source's notification below cannot take away one that the other link still
  // needs.
  if (value && value == FListLink->DataSource())
    throw Exception(u"Circular Referance: " + value->Name());
  if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(value);
  if (value) {
    value->FreeNotification(this);
  } else {
    PositionLookupLabel();
  }
  if (!Loading()) SyncFromDataField();
}

void TAdvDBLookupComboBox::SetListSource(TDataSource* value) {
  if (value && value == FDataLink->DataSource())
    throw Exception(u"Circular referance: " + value->Name());
  // The rows go while the link still reaches its dataset, because FreeRows needs that dataset to
  // release the bookmark.
  if (!value) ResetLookupList(false);
  if (TDataSource* old = FListLink->DataSource()) old->RemoveFreeNotification(this);
  FListLink->SetDataSource(value);
  if (value) {
    value->FreeNotification(this);
  } else {
    PositionLookupLabel();
  }
}

TDataSet* TAdvDBLookupComboBox::EditedDataSet() const { return FDataLink->DataSet(); }

TField* TAdvDBLookupComboBox::DataFieldOf() const {
  TDataSet* data = EditedDataSet();
  // Null covers a missing or closed dataset and an unnamed field; FindField adds the case of a
  // name that does not exist, so callers test the result.
  if (!data || !data->Active() || FDataField.empty()) return nullptr;
  return data->FindField(FDataField);
}

bool TAdvDBLookupComboBox::CanModifyData() {
  TDataSet* data = EditedDataSet();
  if (!data || !data->Active() || FDataLink->ReadOnly() || !data->CanModify()) return false;
  TField* field = DataFieldOf();
  if (!field || !field->CanModify()) return false;
  // With AutoEdit on, a browsing dataset is acceptable because the write can start the edit
  // itself; otherwise the user must already be editing or inserting. A dataset was reached through
  // this source, so the pointer is not null here.
  if (FDataLink->DataSource()->AutoEdit()) return true;
  return data->State() == dsEdit || data->State() == dsInsert;
}

// --- The text ------------------------------------------------------------------------------------

String TAdvDBLookupComboBox::LookupResultText(TDataSet* list, TField* dataField,
                                              const String& resultField) {
  Variant key;
  // A null text field is looked up as an empty string, which can match a record with a blank key;
  // the other types look up a null.
  if (dataField->IsNull())
    key = dataField->DataType() == ftString || dataField->DataType() == ftWideString
              ? Variant(String())
              : Variant::Null();
  else
    key = dataField->Value();
  const Variant result = list->Lookup(FKeyField, key, resultField);
  if (result.IsNull() || result.IsEmpty()) return String();
  return result.AsString();
}

// The text of a column of the row whose key is the data field's value (empty when none is).
String TAdvDBLookupComboBox::RowTextByKey(TField* dataField, int column) {
  // A null field matches no row, not even one whose key text is empty.
  if (dataField->IsNull()) return String();
  const int index = IndexOfKey(dataField->DisplayText());
  if (index < 0) return String();
  return FRows[static_cast<size_t>(index)]->TextOf(column);
}

String TAdvDBLookupComboBox::GetLookupDisplayText() {
  if (Loading() || FColumns->Count() == 0) return String();
  // An out-of-range column falls back to the nearest one: with three columns, 5 becomes 2 and -1
  // becomes 0.
  const int column = std::clamp(FLookupColumn, 0, FColumns->Count() - 1);
  if (!ListActive()) return FColumns->Items(column)->ListField();
  TDataSet* data = EditedDataSet();
  if (!data || !data->Active()) {
    // With no open data record to name a key, the row chosen last supplies the text.
    if (FItemIndex >= 0 && FItemIndex < RowCount())
      return FRows[static_cast<size_t>(FItemIndex)]->TextOf(column);
    return String();
  }
  TField* dataField = DataFieldOf();
  if (!dataField) return String();
  TDataSet* list = FListLink->DataSet();
  const String& resultName = FColumns->Items(column)->ListField();
  String text;
  // Looking up may disturb the list and call back through the links; while this flag is set, the
  // list link's reload and SyncFromDataField return early. The earlier value is restored, so a
  // nested call does not lift the outer guard.
  const bool wasComputing = FComputingText;
  FComputingText = true;
  try {
    TField* result = list->FindField(resultName);
    if (FilterActive()) {
      // The rows hold exactly the records that pass the filter.
      text = RowTextByKey(dataField, column);
    } else if (result && result->FieldKind() == fkCalculated) {
      // A calculated field is read at its record: found by the exact key, so 1 never finds 12.
      const String keyText = dataField->IsNull() ? String() : dataField->DisplayText();
      bool found = false;
      if (!keyText.empty()) {
        list->DisableControls();
        try {
          found = list->Locate(FKeyField, Variant(keyText), TLocateOptions{});
        } catch (...) {
          list->EnableControls();
          throw;
        }
        list->EnableControls();
      }
      if (result->OnGetText) {
        result->OnGetText(result, text, true);
      } else if (found) {
        text = result->DisplayText();
      }
    } else if (result) {
      text = LookupResultText(list, dataField, resultName);
    }
  } catch (...) {
    FComputingText = wasComputing;
    throw;
  }
  FComputingText = wasComputing;
  // The handler runs after the guard is restored and may replace the text, even an empty one. The
  // early returns above do not reach it.
  if (OnGridListItemToText) OnGridListItemToText(this, text);
  return text;
}

void TAdvDBLookupComboBox::ShowText(const String& text) {
  if (text != Text()) SetText(text);
  // Without a shown text there is nothing for an incremental search to continue from.
  if (text.empty()) FSearchText.clear();
  // The label comes last because its caption depends on whether the edit now holds text.
  UpdateLabelText();
}

void TAdvDBLookupComboBox::UpdateLabelText() {
  if (FLabelField.empty() || !FLabel) return;
  String caption;
  TField* dataField = DataFieldOf();
  if (ListActive() && !EditBuffer().empty() && dataField) {
    if (FilterActive()) {
      // As the text: the record of the row whose key the field names, which passed the filter.
      if (!dataField->IsNull())
        caption = ListTextAtRow(IndexOfKey(dataField->DisplayText()), FLabelField);
    } else {
      caption = LookupResultText(FListLink->DataSet(), dataField, FLabelField);
    }
  }
  // Only a changed caption is set; the label then has to be placed again because its size may
  // differ.
  if (FLabel->Caption() != caption) {
    FLabel->SetCaption(caption);
    PositionLookupLabel();
  }
}

void TAdvDBLookupComboBox::SyncFromDataField() {
  // During a write the field's own notices arrive here; acting on them would set FItemIndex back
  // to the old key before the new one is stored. UpdateLookupData calls this again once the write
  // is over.
  if (FComputingText || FWriting || Loading()) return;
  if (TField* field = DataFieldOf()) {
    // Only a bound field decides the row. Without one FItemIndex stays, so an unbound combo keeps
    // its chosen row.
    FItemIndex = field->IsNull() ? -1 : IndexOfKey(field->DisplayText());
    FChosen = false;
  }
  ShowText(GetLookupDisplayText());
}

// --- Choosing ------------------------------------------------------------------------------------

void TAdvDBLookupComboBox::SelectLookupRow(int index) {
  if (FColumns->Count() == 0 || FRows.empty()) {
    FItemIndex = -1;
    return;
  }
  // Out-of-range requests go to the nearest end: with five rows, 7 selects row 4 and -2 selects
  // row 0.
  index = std::clamp(index, 0, RowCount() - 1);
  FItemIndex = index;
  try {
    const int column = std::clamp(FLookupColumn, 0, FColumns->Count() - 1);
    SetText(FRows[static_cast<size_t>(index)]->TextOf(column));
    // The grid counts its title, so row 2 with an offset of 1 is grid row 3. FReselecting keeps
    // the grid from being moved.
    if (!FClosed && !FReselecting && FGrid) FGrid->SetRow(index + TitleOffset());
  } catch (const Exception&) {
    // A row that cannot be shown leaves the grid where it is.
  }
}

void TAdvDBLookupComboBox::UpdateLookupData() {
  const bool chosen = FChosen;
  // The choice is used up before the checks, so one that cannot be written now is not written
  // later by an unrelated call.
  FChosen = false;
  if (!chosen || FColumns->Count() == 0 || FDataField.empty() || FKeyField.empty() ||
      !ListActive() || FBusy || FItemIndex < 0 || FItemIndex >= RowCount() || !CanModifyData())
    return;
  // Not null here: CanModifyData has just found the same field.
  TField* field = DataFieldOf();
  const TFindList& row = *FRows[static_cast<size_t>(FItemIndex)];
  // A choice of the row the field already names writes nothing: a record with the same text
  // never takes another key.
  if (!field->IsNull() && field->DisplayText() == row.KeyText) {
    FDropIndex = FItemIndex;
    return;
  }
  WriteDataField([&] {
    // Edit comes first, so a refused edit does not move the list. The key is then read from the
    // list record, because the row holds only its display text and the field needs the typed
    // value.
    if (!FDataLink->Edit() || !PositionListOn(FItemIndex)) return;
    WriteKey(field, FListLink->DataSet()->FieldByName(FKeyField)->Value());
    FDropIndex = FItemIndex;
    if (!FClosed) FKeyWrittenOpen = true;
  });
  // Shows what the field really holds: after a refused or failed write, the row and text of the
  // old key come back.
  SyncFromDataField();
}

void TAdvDBLookupComboBox::WriteDataField(const std::function<void()>& write) {
  FWriting = true;
  try {
    write();
  } catch (const Exception& e) {
    // Lowered before the dialog opens, so that record changes arriving while it is up are shown
    // again.
    FWriting = false;
    MessageDlg(e.Message(), mtWarning, TMsgDlgButtons{mbYes}, 0);
  }
  FWriting = false;
}

void TAdvDBLookupComboBox::WriteKey(TField* field, const Variant& key) {
  // An absent key clears the field to null instead of storing an empty value.
  if (key.IsNull() || key.IsEmpty())
    field->Clear();
  else
    field->SetValue(key);
}
