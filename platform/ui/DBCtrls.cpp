/*
 * Ties a memo's text to a field through two callbacks of the data link: one copies the field into
 * the text, the other copies the text back. FShowing keeps text set by the link from being
 * reported as a user's change. Editing keys go on to the memo only if the link's Edit succeeds,
 * and leaving the control calls UpdateRecord.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/win/VirtualKeys.h"

// ---- TDBMemo ------------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* owner)
    : TCustomMemo(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->SetControl(this);
  FDataLink->SetVisualControl(true);
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) {
    if (TField* field = FDataLink->Field()) field->SetAsString(Text());
  };
}

// The link's callbacks use this memo, so it is detached while the memo is still whole.
TDBMemo::~TDBMemo() { FDataLink->SetDataSource(nullptr); }

void TDBMemo::DataChange() {
  FShowing = true;
  TField* field = FDataLink->Field();
  const String value = field ? field->AsString() : String();
  // The same text again would move the caret away from where the user types.
  if (Text() != value) SetText(value);
  FShowing = false;
}

void TDBMemo::Change() {
  if (!FShowing) FDataLink->Modified();
  TCustomMemo::Change();
}

void TDBMemo::KeyDown(WORD& key, TShiftState shift) {
  // Deleting and pasting are edits: the dataset must take them first.
  if ((key == VK_DELETE || (key == VK_INSERT && shift.Contains(ssShift))) && !FDataLink->Edit()) {
    key = 0;
    return;
  }
  TCustomMemo::KeyDown(key, shift);
}

void TDBMemo::KeyPress(char16_t& key) {
  // Besides printable characters these are Backspace, Enter, line feed, Ctrl+V and Ctrl+X. Ctrl+C
  // arrives as 3, so copying needs no edit state.
  const bool edits = key >= 32 || key == 8 || key == 13 || key == 10 || key == 22 || key == 24;
  if (edits && !FDataLink->Edit()) {
    key = 0;
    return;
  }
  TCustomMemo::KeyPress(key);
}

void TDBMemo::DoExit() {
  FDataLink->UpdateRecord();
  TCustomMemo::DoExit();
}
