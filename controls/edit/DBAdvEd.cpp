// TDBAdvEdit: the enhanced edit bound to one field through a field data link.
#include "controls/edit/DBAdvEd.h"

#include <algorithm>
#include <utility>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ControlChars.h"
#include "platform/win/VirtualKeys.h"

using namespace AdvEdit;

namespace {

bool IsTextType(TAdvEditType type) {
  return type == TAdvEditType::etString || type == TAdvEditType::etUppercase ||
         type == TAdvEditType::etMixedCase || type == TAdvEditType::etLowerCase ||
         type == TAdvEditType::etAlphaNumeric;
}

bool IsStringField(TField* field) {
  return field->DataType() == ftString || field->DataType() == ftWideString;
}

// The decimals a value needs to be shown as it is stored: those of its shortest exact text.
int DecimalsOf(double value) {
  const String text = FloatToStr(value, TFormatSettings::Invariant());
  const size_t exponentAt = text.find_first_of(u"eE");
  const String mantissa = text.substr(0, exponentAt);
  const size_t point = mantissa.find(u'.');
  int decimals = point == String::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  if (exponentAt != String::npos) {
    int32_t exponent = 0;
    if (TryStrToInt(text.substr(exponentAt + 1), exponent)) decimals -= exponent;
  }
  return std::clamp(decimals, 0, 18);
}

// "32 to 255" of the original character tables: every printable character.
bool IsPrintable(char16_t ch) { return ch >= 32 && ch != 127; }

}  // namespace

TDBAdvEdit::TDBAdvEdit(TComponent* owner)
    : TAdvEdit(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
  SetControlStyle(ControlStyle() << csReplicatable);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject* sender) { DataChange(sender); };
  FDataLink->OnUpdateData = [this](TObject* sender) { UpdateData(sender); };
  FDataLink->OnActiveChange = [this](TObject* sender) { ActiveChange(sender); };
}

TDBAdvEdit::~TDBAdvEdit() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnActiveChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TDBAdvEdit::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(value);
  if (value) value->FreeNotification(this);
}

void TDBAdvEdit::SetDataField(const String& value) {
  if (!ComponentState().Contains(csDesigning)) ResetMaxLength();
  FDataLink->SetFieldName(value);
}

void TDBAdvEdit::Notification(TComponent* component, TOperation operation) {
  TAdvEdit::Notification(component, operation);
  if (operation == opRemove && FDataLink && component == DataSource()) SetDataSource(nullptr);
}

void TDBAdvEdit::Loaded() {
  TAdvEdit::Loaded();
  ResetMaxLength();
}

// The field's size was taken as the length limit; forget it so the next field's can be taken.
void TDBAdvEdit::ResetMaxLength() {
  if (!DataSource() || !DataSource()->DataSet()) return;
  TField* field = DataSource()->DataSet()->FindField(DataField());
  if (!field || !IsStringField(field)) return;
  if (MaxLength() > 0 && MaxLength() == FieldMaxLength(field)) SetMaxLength(0);
  if (CharLimit == field->DisplayWidth()) CharLimit = 0;
}

int TDBAdvEdit::FieldMaxLength(TField* field) const {
  return std::max(field->Size(), 2 * CharLimit);
}

bool TDBAdvEdit::FloatField() const {
  TField* field = Field();
  if (!field || EditType() != TAdvEditType::etNumeric) return false;
  switch (field->DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle: return true;
    default: return false;
  }
}

TAdvEditType TDBAdvEdit::InputType() const {
  return FloatField() ? TAdvEditType::etFloat : EditType();
}

bool TDBAdvEdit::Inserting() const {
  return FDataLink->DataSet() && FDataLink->DataSet()->State() == dsInsert;
}

bool TDBAdvEdit::EditCanModify() { return !DataSource() || FDataLink->Edit(); }

bool TDBAdvEdit::FitsCharLimit(const String& text) {
  if (CharLimit <= 0) return true;
  String after = Text();
  const int valueStart = static_cast<int>(Prefix().size());
  const int from = std::clamp(SelStart() - valueStart, 0, static_cast<int>(after.size()));
  const int to = std::clamp(SelStart() + SelLength() - valueStart, from, static_cast<int>(after.size()));
  // The second half of a pair goes in only after a first half that was let in.
  if (text.size() == 1 && IsLowSurrogate(text[0]))
    return from > 0 && IsHighSurrogate(after[static_cast<size_t>(from - 1)]) &&
           (static_cast<size_t>(to) >= after.size() || !IsLowSurrogate(after[static_cast<size_t>(to)]));
  after.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
  int characters = 0;
  for (size_t i = 0; i < after.size(); ++i)
    if (!(IsLowSurrogate(after[i]) && i > 0 && IsHighSurrogate(after[i - 1]))) ++characters;
  return characters <= CharLimit;
}

// The record goes into edit state for a key: the value and the selection the key acts on stay as
// they are (showing the field again would collapse a currency edit's selection, so that Delete
// on a selected amount deleted nothing).
bool TDBAdvEdit::EditCanModifyByKey() {
  FEditingByKey = true;
  bool canModify = false;
  try {
    canModify = EditCanModify();
  } catch (...) {
    FEditingByKey = false;
    throw;
  }
  FEditingByKey = false;
  return canModify;
}

// --- The link's events ---------------------------------------------------------------------------

void TDBAdvEdit::DataChange(TObject*) {
  // A key that starts the record's insert leaves the edit as the key finds it, yet the insert is
  // seen: a later change of the new record shows the field, not a cleared edit again.
  if (FEditingByKey) {
    FOldState = FDataLink->DataSet() ? FDataLink->DataSet()->State() : dsInactive;
    return;
  }
  TField* field = Field();
  const bool inserting = Inserting();
  const bool clearing = ClearOnInsert && inserting && FOldState != dsInsert;
  if (field && !clearing) {
    switch (field->Alignment()) {
      case taLeftJustify: SetEditAlign(TEditAlign::eaLeft); break;
      case taRightJustify: SetEditAlign(TEditAlign::eaRight); break;
      case taCenter: SetEditAlign(TEditAlign::eaCenter); break;
    }
    // A number the edit lets stay empty shows a field without a value empty, as it stores it.
    const bool noNumber = field->AsString().empty();
    switch (EditType()) {
      case TAdvEditType::etNumeric:
        if (FloatField())
          SetText(noNumber ? String() : FloatToStr(field->AsFloat()));
        else if (noNumber && AllowNumericNullValue())
          SetText(String());
        else if (field->DataType() == ftLargeint && !field->IsNull())
          SetText(IntToStr(field->AsLargeInt()));  // wider than IntValue holds
        else
          SetIntValue(noNumber ? 0 : field->AsInteger());
        break;
      case TAdvEditType::etFloat:
      case TAdvEditType::etMoney:
        if (noNumber && AllowNumericNullValue()) {
          SetText(String());
        } else {
          // The stored decimals are shown even where the precision gives fewer: a rounded
          // value would be stored again as soon as anything is typed.
          const double value = noNumber ? 0 : field->AsFloat();
          ShowFloatValue(value, DecimalsOf(value));
        }
        break;
      case TAdvEditType::etPassword:
      case TAdvEditType::etRange:
      case TAdvEditType::etHex:
      case TAdvEditType::etValidChars: SetText(field->AsString()); break;
      default:
        if (IsTextType(EditType()) && IsStringField(field)) {
          // The field's width counts characters as its column does, where its size may count
          // two units for each of them.
          if (CharLimit == 0) CharLimit = field->DisplayWidth();
          if (MaxLength() == 0) SetMaxLength(FieldMaxLength(field));
        }
        SetText(field->DisplayText());
        break;
    }
    SetModifiedState(false);
  }
  if (clearing) {
    TAdvEditType type = EditType();
    bool number = type == TAdvEditType::etNumeric || type == TAdvEditType::etFloat ||
                  type == TAdvEditType::etMoney;
    // A number the edit may leave empty shows the NULL an untouched field stores.
    SetText(number && !AllowNumericNullValue() ? u"0" : u"");
  }
  FOldState = FDataLink->DataSet() ? FDataLink->DataSet()->State() : dsInactive;
}

// Typed values of a new record are written too: only showing a new record clears the edit.
void TDBAdvEdit::UpdateData(TObject*) {
  TField* field = Field();
  if (!field) return;
  // A number the edit lets stay empty is stored as shown: no value, where FloatValue and
  // IntValue would read the empty text as 0.
  const TAdvEditType type = InputType();
  const bool number = type == TAdvEditType::etNumeric || type == TAdvEditType::etFloat ||
                      type == TAdvEditType::etMoney;
  if (number && AllowNumericNullValue() && Text().empty()) {
    field->Clear();
    return;
  }
  if (FloatField()) {
    field->SetAsFloat(FloatValue());
    return;
  }
  switch (EditType()) {
    case TAdvEditType::etNumeric: {
      // Digits beyond a 32-bit number go to the field as text: a wide field keeps them, a
      // narrow one refuses them, where IntValue would have turned them into another number.
      const String text = Text();
      int32_t number = 0;
      if (text.empty() || text == u"-" || TryStrToInt(text, number))
        field->SetAsInteger(IntValue());
      else
        field->SetText(text);
      break;
    }
    case TAdvEditType::etFloat:
    case TAdvEditType::etMoney: field->SetAsFloat(FloatValue()); break;
    default: field->SetText(Text()); break;
  }
}

void TDBAdvEdit::ActiveChange(TObject*) {
  TDataSet* dataSet = FDataLink->DataSet();
  if (!dataSet || !dataSet->Active() || !DataSource()->Enabled()) SetText(String());
}

// --- Keys ----------------------------------------------------------------------------------------

void TDBAdvEdit::KeyDown(WORD& key, TShiftState shift) {
  if (!DataSource()) {
    TAdvEdit::KeyDown(key, shift);
    return;
  }
  bool shiftInsert = key == VK_INSERT && shift.Contains(ssShift);
  // A refused key reaches the program's handler as 0, so it still learns a key went down.
  if ((key == VK_DELETE || key == VK_BACK || shiftInsert) && !EditCanModifyByKey())
    key = 0;
  else if (key == VK_DELETE && FDataLink->ReadOnly())
    key = 0;
  TAdvEdit::KeyDown(key, shift);
  if (key == VK_DELETE || (key == VK_INSERT && shift.Contains(ssShift))) FDataLink->Edit();
}

void TDBAdvEdit::KeyPress(char16_t& key) {
  if (!DataSource()) {
    TAdvEdit::KeyPress(key);
    return;
  }
  bool passes = (key == u'\r' && ReturnIsTab) || key == kCtrlC;
  if (!passes && !EditCanModify()) {
    key = 0;
    return;
  }
  // The program's handler sees every key first; one it cancels leaves the record alone. The
  // edit types a character in its own key press, so the handler is told here, before the
  // checks, and the typing comes last.
  TWinControl::KeyPress(key);
  if (key == 0) return;
  TField* field = Field();
  // The character message let "," through as a possible decimal separator; here, after the
  // edit's own filter, only "." is spared, so a comma a number field refuses never reaches it.
  bool rejected = IsPrintable(key) && field && !field->IsValidChar(key) && key != u'.';
  // Copying changes nothing, so a read-only value can still be copied.
  if (rejected || (FDataLink->ReadOnly() && key != kCtrlC)) {
    MessageBeep(0);
    key = 0;
    return;
  }
  if (key == u'\b' || key == kCtrlV || key == kCtrlX || IsPrintable(key)) FDataLink->Edit();
  if (key == VK_ESCAPE) {
    FDataLink->Reset();
    SelectValue();
    key = 0;
    return;
  }
  TKeyPressEvent handler = std::exchange(OnKeyPress, nullptr);
  try {
    TAdvEdit::KeyPress(key);
  } catch (...) {
    OnKeyPress = std::move(handler);
    throw;
  }
  OnKeyPress = std::move(handler);
}

void TDBAdvEdit::Change() {
  FDataLink->Modified();
  TAdvEdit::Change();
}

void TDBAdvEdit::Dispatch(TMessage& message) {
  if (!DataSource()) {
    if (message.Msg == CM_GETDATALINK) {
      message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
      return;
    }
    TAdvEdit::Dispatch(message);
    return;
  }
  switch (message.Msg) {
    case CM_GETDATALINK: message.Result = reinterpret_cast<LRESULT>(FDataLink.get()); return;
    case WM_CHAR: {
      char16_t ch = static_cast<char16_t>(message.CharCode());
      TField* field = Field();
      if (IsPrintable(ch) && field && !field->IsValidChar(ch) && ch != u'.' && ch != u',') {
        message.Result = 1;
        return;
      }
      // A character past the limit is not typed; the second half of a pair is the character
      // its first half began.
      if (IsPrintable(ch) && !FitsCharLimit(String(1, ch))) {
        message.Result = 1;
        return;
      }
      bool passes = (ch == u'\r' && ReturnIsTab) || ch == kCtrlC;
      if (!passes) {
        if (!EditCanModifyByKey()) {
          // A key the dataset cannot take: printable ones are answered with a beep.
          if (IsPrintable(ch)) MessageBeep(0);
          message.Result = 1;
          return;
        }
      }
      TAdvEdit::Dispatch(message);
      return;
    }
    case WM_CUT:
      if (FDataLink->Edit()) TAdvEdit::Dispatch(message);
      return;
    case WM_PASTE: {
      // As a paste past MaxLength, a paste past the limit is refused whole.
      if (CharLimit > 0) {
        String pasted = Clipboard()->AsText();
        const size_t lineEnd = pasted.find_first_of(u"\r\n");
        if (lineEnd != String::npos) pasted.resize(lineEnd);
        if (!FitsCharLimit(pasted)) return;
      }
      if (!FDataLink->ReadOnly() && FDataLink->Edit()) TAdvEdit::Dispatch(message);
      return;
    }
    case WM_UNDO:
      FDataLink->Edit();
      TAdvEdit::Dispatch(message);
      return;
    case WM_CLEAR:
      if (FDataLink->Edit()) TAdvEdit::Dispatch(message);
      return;
    default: TAdvEdit::Dispatch(message); return;
  }
}

// --- Focus ---------------------------------------------------------------------------------------

void TDBAdvEdit::DoEnter() {
  if (!FEntered) {
    FEntered = true;
    FDataLink->Reset();
  }
  TAdvEdit::DoEnter();
  if (FDataLink->CanModify()) TCustomEdit::SetReadOnly(false);
}

// The value reaches the field once the edit has formatted it; a field that refuses it keeps the
// focus here and the error is shown.
void TDBAdvEdit::ExitAfterFormatting() {
  if (!FDataLink->ReadOnly()) {
    try {
      FDataLink->UpdateRecord();
    } catch (const Exception&) {
      // Shown from inside the handler, where the error is still the current one.
      TAdvEdit::ExitAfterFormatting();
      SelectValue();
      if (CanFocus()) SetFocus();
      Application->HandleException(this);
      return;
    }
  }
  TAdvEdit::ExitAfterFormatting();
}
