// TAdvDBLookupComboBox: keys, the incremental search in the edit, and the change notification,
// which puts the list dataset on the current row's record.
#include <algorithm>

#include "controls/edit/AdvDBLookupComboBox.h"
#include "controls/edit/AdvDBLookupComboBox_Links.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/TextCompare.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

using namespace AdvDBLookupComboBox;

bool TAdvDBLookupComboBox::RowMatches(int row, const String& search) const {
  if (FColumns->Count() == 0) return false;
  const int column = std::clamp(FLookupColumn, 0, FColumns->Count() - 1);
  const String entry = AnsiUpperCase(FRows[static_cast<size_t>(row)]->TextOf(column));
  if (LookupSearch == TLookupSearch::isAnyChar) return entry.find(search) != String::npos;
  return entry.compare(0, search.size(), search) == 0;
}

// A row found by typing becomes current and is written.
void TAdvDBLookupComboBox::ChooseFound(int row) {
  FSuppressChange = true;
  SelectLookupRow(row);
  FSuppressChange = false;
  FChosen = true;
  UpdateLookupData();
}

// The search text grows in place, so that a key costs the same however many keys came before
// it: the text is upper-cased as it is built, and is copied only where it may have to come back
// (a handler may rewrite it, or the selection gave it) or once a row matched it (then it is no
// longer than that row's text).
bool TAdvDBLookupComboBox::SearchStep(char16_t key) {
  const bool rewritable = static_cast<bool>(OnTextToGridListItem);
  const bool fromSelection = SelLength() > 0;
  const size_t previousLength = FSearchText.size();
  const String previous = rewritable || fromSelection ? FSearchText : String();
  if (fromSelection) FSearchText = AnsiUpperCase(Text().substr(0, static_cast<size_t>(SelStart())));
  else if (rewritable) FSearchText = AnsiUpperCase(FSearchText);
  if (key != 0) FSearchText += AnsiUpperCase(String(1, key));
  if (rewritable) OnTextToGridListItem(this, FSearchText);
  int found = -1;
  for (int i = 0; i < RowCount() && found < 0; ++i)
    if (RowMatches(i, FSearchText)) found = i;

  if (found < 0 && LookupMethod == TLookupMethod::lmRequired) {
    if (OnLookupError) OnLookupError(this, FSearchText);
    if (rewritable || fromSelection) FSearchText = previous;
    else FSearchText.resize(previousLength);
    if (DropDownType == TDropDownType::ddOnError && FClosed) ShowLookupDropDown(true);
    return true;
  }
  if (found >= 0) {
    const String search = FSearchText;
    ChooseFound(found);
    Change();
    const int column = std::clamp(FLookupColumn, 0, FColumns->Count() - 1);
    if (OnLookupSuccess)
      OnLookupSuccess(
          this, search,
          AnsiUpperCase(FRows[static_cast<size_t>(found)]->TextOf(column)));
    // The rest of the row's text stays selected, ready to be typed over.
    SetSelStart(static_cast<int>(search.size()));
    SetSelLength(static_cast<int>(Text().size()) - static_cast<int>(search.size()));
    return true;
  }
  if (LookupMethod == TLookupMethod::lmFast && key != 0) {
    const String first = AnsiUpperCase(String(1, key));
    int last = -1;
    for (int i = 0; i < RowCount(); ++i)
      if (RowMatches(i, first)) last = i;
    if (last >= 0) {
      FSearchText = first;
      ChooseFound(last);
      SetSelStart(1);
      SetSelLength(static_cast<int>(Text().size()) - 1);
      return true;
    }
    FSearchText.clear();
    return false;
  }
  return false;
}

void TAdvDBLookupComboBox::KeyPress(char16_t& key) {
  // The search runs before the edit types the key, and takes it when it finds a row.
  if (!FEditorEnabled) {
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) {
    TCustomEdit::KeyPress(key);
    return;
  }
  if (key == u'\r') {
    // Enter was the dialog's or became Tab; the character itself is swallowed without a beep.
    key = 0;
    return;
  }
  if (key == VK_BACK) {
    String text = Text();
    int start = SelStart();
    int length = SelLength();
    // The selection is the completed rest of a hit: Backspace takes back the typed character
    // before it too, so the search shrinks by one key as typing grew it.
    if (start > 0) {
      --start;
      ++length;
    }
    text.erase(static_cast<size_t>(start), static_cast<size_t>(length));
    FSearchText = AnsiUpperCase(text);
    SetText(text);
    SetSelStart(start);
    key = 0;
    return;
  }
  // A hit or a refusal takes the key; otherwise the edit types it.
  if (key >= 32 && SearchStep(key)) key = 0;
  TCustomEdit::KeyPress(key);
}

void TAdvDBLookupComboBox::KeyDown(WORD& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  switch (key) {
    case VK_DELETE:
      FSearchText = SelLength() > 0
                        ? AnsiUpperCase(Text().substr(0, static_cast<size_t>(SelStart())))
                        : String();
      return;
    case VK_DOWN:
    case VK_F4:
      if (FClosed) ShowLookupDropDown(true);
      key = 0;
      return;
    case VK_ESCAPE:
      // With the list closed the record was given up before the key went to the dialog.
      if (!FClosed) {
        EscapeLookupDropDown();
        key = 0;
      }
      return;
    case VK_RETURN:
      if (!FClosed) {
        TakeHighlightedRow();
        key = 0;
      } else if (ReturnIsTab && Visible() && HandleAllocated()) {
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
        key = 0;
      }
      return;
    default:
      break;
  }
  const bool letter = key >= 'A' && key <= 'Z';
  const bool digit = key >= '0' && key <= '9';
  if (DropDownType == TDropDownType::ddAuto && (letter || digit) && FClosed &&
      !shift.Contains(ssCtrl))
    ShowLookupDropDown(true);
}

void TAdvDBLookupComboBox::Change() {
  if (!FSuppressChange) DoChange();
  if (!ListActive() || FBusy) return;
  if (FLookupLoad == TLookupLoad::llOnNeed && FRows.empty()) return;
  FBusy = true;
  TDataSet* list = FListLink->DataSet();
  if (FClosed) FListBookmark.clear();
  const bool found = FItemIndex >= 0 && PositionListOn(FItemIndex);
  if (FClosed && found) FListBookmark = list->GetBookmark();
  FBusy = false;
  UpdateLabelText();
}

void TAdvDBLookupComboBox::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CN_KEYDOWN:
      // Esc with the list closed gives the whole edited record up (the edits beside the combo only
      // show their own field again), then goes on to the form as a dialog key, whether or not a
      // button there takes it: the form that holds the record decides what a record given up
      // beneath it means.
      if (message.WParam == VK_ESCAPE && FClosed) CancelDataEdit();
      break;
    case CM_WANTSPECIALKEY:
      // Enter and Esc belong to an open drop-down; Enter also when it moves on like Tab.
      if ((message.WParam == VK_ESCAPE || message.WParam == VK_RETURN) && !FClosed) {
        message.Result = 1;
        return;
      }
      if (message.WParam == VK_RETURN && ReturnIsTab) {
        message.Result = 1;
        return;
      }
      break;
    case WM_SYSKEYDOWN:
      if (message.WParam == VK_DOWN && FClosed) {
        ShowLookupDropDown(true);
        message.Result = 0;
        return;
      }
      break;
    case WM_CUT:
    case WM_PASTE:
      TCustomEdit::Dispatch(message);
      if (FEditorEnabled) {
        FSearchText = AnsiUpperCase(Text());
        SetSelLength(0);
        SearchStep(0);
      }
      return;
    case CM_ENABLEDCHANGED:
      TCustomEdit::Dispatch(message);
      if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
      return;
    case CM_VISIBLECHANGED:
      TCustomEdit::Dispatch(message);
      if (FLabel && !FLabel->Caption().empty()) FLabel->SetVisible(Visible());
      return;
    case WM_SIZE:
      TCustomEdit::Dispatch(message);
      PlaceButton();
      return;
    default:
      break;
  }
  TCustomEdit::Dispatch(message);
}
