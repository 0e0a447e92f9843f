// The lookup combo's two data links, shared by its sources.
#pragma once

#include "controls/edit/AdvDBLookupComboBox.h"
#include "platform/db/DataSet.h"

// Follows the list dataset: opening and closing reset the rows; a post, or a change of its record
// count, reloads them.
class TAdvDBLookupComboBox::TListLink : public TDataLink {
 public:
  explicit TListLink(TAdvDBLookupComboBox* combo) : FCombo(combo) { SetVisualControl(true); }

 protected:
  void ActiveChanged() override { FCombo->LinkActiveChanged(DataSet()); }
  void DataSetChanged() override {
    if (FCombo->ListActive() && !FCombo->FComputingText &&
        FCombo->FLookupLoad == AdvDBLookupComboBox::TLookupLoad::llOnNeed && FCombo->FRows.empty())
      FCombo->ShowText(FCombo->GetLookupDisplayText());
    RecordChanged(nullptr);
  }
  // Moving the list's cursor changes none of the rows.
  void DataSetScrolled(int) override {}
  void RecordChanged(TField*) override {
    TDataSet* list = DataSet();
    if (!list || !list->Active() || FCombo->FBusy || FCombo->FComputingText) return;
    const TDataSetState state = list->State();
    if (state == dsBrowse) {
      const bool edited = FCombo->FListPrevState == dsEdit || FCombo->FListPrevState == dsInsert;
      if (list->RecordCount() != FCombo->FListRecordCount || edited) {
        FCombo->FListPrevState = state;
        FCombo->LoadLookupList();
        FCombo->SyncFromDataField();
        return;
      }
    }
    FCombo->FListPrevState = state;
    FCombo->PositionLookupLabel();
  }

 private:
  TAdvDBLookupComboBox* FCombo;
};

// Follows the edited dataset: every change of its record or state shows the text of the key.
class TAdvDBLookupComboBox::TLookupDataLink : public TDataLink {
 public:
  explicit TLookupDataLink(TAdvDBLookupComboBox* combo) : FCombo(combo) { SetVisualControl(true); }

 protected:
  void ActiveChanged() override { FCombo->LinkActiveChanged(DataSet()); }
  void DataSetChanged() override { FCombo->SyncFromDataField(); }
  void DataSetScrolled(int) override { FCombo->SyncFromDataField(); }
  void RecordChanged(TField*) override { FCombo->SyncFromDataField(); }

 private:
  TAdvDBLookupComboBox* FCombo;
};
