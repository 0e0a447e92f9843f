// TAdvDBLookupComboBox: the control's own copy of the list (one TFindList per record that passes
// the filter), loading and resetting it, finding rows and sorting them.
#include <algorithm>

#include "controls/edit/AdvDBLookupComboBox.h"
#include "controls/edit/AdvDBLookupComboBox_Links.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

using namespace AdvDBLookupComboBox;

// Keeps an in-memory copy of the list dataset, so that finding and sorting rows need not touch the
// dataset's cursor. LoadLookupList walks the records, keeps those that PassesFilter accepts and
// hands them to SortLookupList; ResetLookupList wraps that with clearing the old rows and showing
// the text again. Going back from a row to its record is the job of PositionListOn, which searches
// by key text. FBusy is raised while the cursor is walked, so that the list link ignores the
// changes this causes. Row indexes hold only until the next load or sort, whereas RecordIndex
// survives a sort.
bool TAdvDBLookupComboBox::ListActive() const {
  TDataSet* list = FListLink->DataSet();
  return list && FDataLink && list->Active();
}

bool TAdvDBLookupComboBox::PassesFilter(TDataSet* list) {
  if (!FilterActive()) return true;
  // The filter is matched against the text the field displays, not its stored value; a field name
  // that is not found is matched as empty text.
  TField* field = list->FindField(FFilterField);
  const String text = field ? field->DisplayText() : String();
  return MatchLookupFilter(FFilterValue, text, FormatSettings());
}

void TAdvDBLookupComboBox::FreeRows() {
  TDataSet* list = FListLink ? FListLink->DataSet() : nullptr;
  // The bookmark belongs to the list dataset and is handed back only while that is open; the
  // stored copy is cleared either way.
  if (list && !FListBookmark.empty() && list->Active()) list->FreeBookmark(FListBookmark);
  FListBookmark.clear();
  FRows.clear();
}

namespace {

// The text a column shows for the list's current record; a field that cannot be read shows
// nothing.
String ColumnEntry(TDataSet* list, const String& listField, bool showMemo) {
  if (listField.empty()) return String();
  TField* field = list->FindField(listField);
  if (!field) return String();
  // A field that fails to read yields an empty entry instead of ending the whole load, and the row
  // keeps one string per column, so column indexes stay aligned.
  try {
    if (!field->IsBlob()) return field->DisplayText();
    if (field->DataType() == ftGraphic) return String();
    return showMemo ? field->AsString() : String(u"(MEMO)");
  } catch (const Exception&) {
    return String();
  }
}

}  // namespace

void TAdvDBLookupComboBox::LoadLookupList() {
  // The button stays disabled through each early return below and is enabled again only once rows
  // have been loaded.
  if (FButton) FButton->SetEnabled(false);
  if (!ListActive() || FKeyField.empty()) return;
  if (FLookupLoad == TLookupLoad::llOnNeed && !Focused()) return;
  if (FColumns->Count() == 0) return;
  // An open list keeps the person it highlights through the reload.
  const String highlightedKey = HighlightedKey();
  // The highlighted key had to be read before this, since HighlightedKey looks it up in the rows
  // freed here.
  FreeRows();
  FBusy = true;
  TDataSet* list = FListLink->DataSet();
  list->DisableControls();
  try {
    const TBookmark current = list->GetBookmark();
    TField* key = list->FindField(FKeyField);
    int32_t ordinal = 0;
    // The ordinal counts skipped records too: if the second of three records fails the filter, the
    // two rows get RecordIndex 0 and 2.
    for (list->First(); !list->Eof(); list->Next(), ++ordinal) {
      if (!PassesFilter(list)) continue;
      auto row = std::make_unique<TFindList>();
      row->RecordIndex = ordinal;
      row->KeyText = key ? key->DisplayText() : String();
      for (int c = 0; c < FColumns->Count(); ++c)
        row->Strings.push_back(ColumnEntry(list, FColumns->Items(c)->ListField(), FShowMemoFields));
      FRows.push_back(std::move(row));
    }
    // The walk ended at Eof, so the list goes back to the record it was on, provided that bookmark
    // is still valid.
    if (!current.empty() && list->BookmarkValid(current)) list->GotoBookmark(current);
    // The list link compares this count with the dataset's to notice added or deleted records and
    // reload.
    FListRecordCount = list->RecordCount();
  } catch (...) {
    list->EnableControls();
    FBusy = false;
    throw;
  }
  // Controls are enabled while FBusy is still set, so a notice arriving now does not make the list
  // link start another load.
  list->EnableControls();
  if (FButton) FButton->SetEnabled(!FRows.empty() && Enabled());
  FBusy = false;
  SortLookupList(FSortColumnIndex);
  if (!FClosed && FGrid) RefillOpenDropGrid(highlightedKey);
}

String TAdvDBLookupComboBox::HighlightedKey() const {
  if (FClosed || !FGrid) return String();
  // Grid rows include the title: with an offset of 1, grid row 3 is FRows[2], and the title itself
  // gives -1 and so an empty key.
  const int row = FGrid->Row() - TitleOffset();
  return row >= 0 && row < RowCount() ? FRows[static_cast<size_t>(row)]->KeyText : String();
}

void TAdvDBLookupComboBox::ResetLookupList(bool reload) {
  const String highlightedKey = HighlightedKey();
  FreeRows();
  // Cleared before loading, so that SortLookupList does not carry an index into the old rows over
  // to the new ones.
  FItemIndex = -1;
  if (reload && !Loading()) LoadLookupList();
  if (!ListActive()) {
    ShowText(String());
  } else {
    SyncFromDataField();
    // A key no row has shows nothing, unless the rows wait for the focus.
    if (FItemIndex < 0 && FLookupLoad == TLookupLoad::llAlways && DataFieldOf()) ShowText(String());
  }
  if (!FClosed && FGrid) RefillOpenDropGrid(highlightedKey);
  if (FButton && FRows.empty()) FButton->SetEnabled(false);
  PositionLookupLabel();
}

void TAdvDBLookupComboBox::LinkActiveChanged(TDataSet* dataSet) {
  // Both links call this with their own dataset; a closed or null one clears the rows without
  // loading them again.
  ResetLookupList(dataSet && dataSet->Active());
  // Each link answers for its own dataset: a combo bound only to a list still drops down.
  if (FButton && dataSet && dataSet->Active() && !FRows.empty() && Enabled())
    FButton->SetEnabled(true);
  if (ListActive() && !FComputingText && FLookupLoad == TLookupLoad::llOnNeed && FRows.empty())
    ShowText(GetLookupDisplayText());
  PositionLookupLabel();
}

int TAdvDBLookupComboBox::IndexOfKey(const String& keyText) const {
  // With duplicate keys the first row in the current order wins, so a sort by another column can
  // change which one is found.
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i]->KeyText == keyText) return static_cast<int>(i);
  return -1;
}

int TAdvDBLookupComboBox::IndexOfRecordIndex(int32_t recordIndex) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i]->RecordIndex == recordIndex) return static_cast<int>(i);
  return -1;
}

// Moves the list's cursor to the first record that has the row's key and passes the filter, and
// leaves it there for the caller to read. On false the cursor may have moved as well, so a caller
// that needs the old position must save it, as ListTextAtRow does.
bool TAdvDBLookupComboBox::PositionListOn(int row) {
  if (row < 0 || row >= RowCount() || !ListActive()) return false;
  TDataSet* list = FListLink->DataSet();
  const String& keyText = FRows[static_cast<size_t>(row)]->KeyText;
  // The earlier value is put back rather than false, so a call made during a busy stretch does not
  // end it early.
  const bool wasBusy = FBusy;
  FBusy = true;
  bool found = false;
  list->DisableControls();
  try {
    TField* key = list->FindField(FKeyField);
    for (list->First(); key && !list->Eof(); list->Next()) {
      if (key->DisplayText() == keyText && PassesFilter(list)) {
        found = true;
        break;
      }
    }
  } catch (...) {
    list->EnableControls();
    FBusy = wasBusy;
    throw;
  }
  list->EnableControls();
  FBusy = wasBusy;
  return found;
}

String TAdvDBLookupComboBox::ListTextAtRow(int row, const String& fieldName) {
  if (row < 0 || row >= RowCount() || !ListActive()) return String();
  TDataSet* list = FListLink->DataSet();
  String text;
  list->DisableControls();
  try {
    const TBookmark current = list->GetBookmark();
    if (PositionListOn(row))
      if (TField* field = list->FindField(fieldName)) text = field->DisplayText();
    if (!current.empty() && list->BookmarkValid(current)) list->GotoBookmark(current);
  } catch (...) {
    list->EnableControls();
    throw;
  }
  list->EnableControls();
  return text;
}

// --- Sorting -------------------------------------------------------------------------------------

void TAdvDBLookupComboBox::UpdateSortKind() {
  // Text is the fallback for each early return and for the field types not named below. Numbers
  // need their own kind because as text "10" sorts before "9".
  FSortKind = TSortKind::skText;
  if (FSortColumnIndex < 0 || FSortColumnIndex >= FColumns->Count() || !ListActive()) return;
  TField* field = FListLink->DataSet()->FindField(FColumns->Items(FSortColumnIndex)->ListField());
  if (!field) return;
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
      FSortKind = TSortKind::skNumber;
      break;
    case ftDate:
      FSortKind = TSortKind::skDate;
      break;
    default:
      break;
  }
}

bool TAdvDBLookupComboBox::CompareLookupRows(const TFindList& a, const TFindList& b) const {
  const String x = a.TextOf(FSortColumnIndex);
  const String y = b.TextOf(FSortColumnIndex);
  int order = 0;
  switch (FSortKind) {
    case TSortKind::skText:
      order = AnsiCompareText(x, y);
      break;
    case TSortKind::skNumber: {
      double u = 0, v = 0;
      // Text that does not parse counts as 0, so an empty entry sorts after -1 and before 1.
      if (!TryStrToFloat(x, u)) u = 0;
      if (!TryStrToFloat(y, v)) v = 0;
      order = u < v ? -1 : u > v ? 1 : 0;
      break;
    }
    case TSortKind::skDate: {
      // A text that is no date compares equal.
      TDateTime u = 0, v = 0;
      if (TryStrToDate(x, u) && TryStrToDate(y, v)) order = u < v ? -1 : u > v ? 1 : 0;
      break;
    }
  }
  // Equal rows give false in both directions, as std::stable_sort requires, so they keep their
  // relative order when sorting descending too.
  return FSortAscending ? order < 0 : order > 0;
}

void TAdvDBLookupComboBox::SortLookupList(int column) {
  if (column < 0 || column >= FColumns->Count()) return;
  // Sorting moves rows, so the current one is remembered by RecordIndex and found again
  // afterwards: an index of 0 may become 4 and still mean the same record.
  const int32_t current = FItemIndex >= 0 && FItemIndex < RowCount()
                              ? FRows[static_cast<size_t>(FItemIndex)]->RecordIndex
                              : -1;
  FSortColumnIndex = column;
  // The kind depends on the column just stored and is read by each comparison, so it is settled
  // between the two.
  UpdateSortKind();
  if (DropSorted)
    std::stable_sort(
        FRows.begin(), FRows.end(),
        [this](const std::unique_ptr<TFindList>& a, const std::unique_ptr<TFindList>& b) {
          return CompareLookupRows(*a, *b);
        });
  FItemIndex = current >= 0 ? IndexOfRecordIndex(current) : -1;
}
