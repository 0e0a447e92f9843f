// TWideStrings with its view as the platform's string list, and the combo box's wide items.
#include "controls/grid/widgets/AsgUni.h"

namespace AsgUni {

namespace {

// Builds list operations for wide strings from a few primitives such as Get, GetCount, Insert,
// Delete and Clear, and supplies those primitives for a combo box by forwarding to its items. Bulk
// changes run inside TUpdating, whose nested calls are counted so that SetUpdateState fires just
// for the outermost pair. Text is split into lines on the way in and joined with CR LF on the way
// out. The list owns a platform string list that serves as a view of itself, so assignments
// between the two are recognised and skipped.
bool IsLineBreak(char16_t ch) {
  return ch == 0 || ch == u'\n' || ch == 0x0B || ch == 0x0C || ch == u'\r' || ch == 0x2028 ||
         ch == 0x2029;
}

// Runs a bulk change between BeginUpdate and EndUpdate, also when it raises.
class TUpdating {
 public:
  explicit TUpdating(TWideStrings* list) : FList(list) { FList->BeginUpdate(); }
  ~TUpdating() { FList->EndUpdate(); }
  TUpdating(const TUpdating&) = delete;
  TUpdating& operator=(const TUpdating&) = delete;

 private:
  // Not owned; the list must outlive this object, whose destructor still calls it.
  TWideStrings* FList;
};

}  // namespace

// The view receives a pointer back to this list and is destroyed together with it.
TWideStrings::TWideStrings() : FAnsiStrings(std::make_unique<TAnsiStringsForWideStrings>(this)) {}

TWideStrings::~TWideStrings() = default;

// The base class stores no objects: this returns null and PutObject ignores its argument. A
// descendant that keeps objects has to override both.
TObject* TWideStrings::GetObject(int) const { return nullptr; }

void TWideStrings::PutObject(int, TObject*) {}

void TWideStrings::BeginUpdate() {
  // Only the step from 0 to 1 switches the state; nested calls just count.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TWideStrings::EndUpdate() {
  // Each call must match an earlier BeginUpdate, and the state is switched back when the count
  // returns to 0.
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

int TWideStrings::Add(const String& s) {
  const int index = GetCount();
  Insert(index, s);
  return index;
}

int TWideStrings::AddObject(const String& s, TObject* object) {
  const int index = Add(s);
  // Uses the index that Add returned, so the object stays with its string even where an override
  // of Add places it somewhere other than the end.
  PutObject(index, object);
  return index;
}

void TWideStrings::InsertObject(int index, const String& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TWideStrings::Put(int index, const String& s) {
  // The object is fetched before Delete removes the entry, then goes back in with the new string.
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

void TWideStrings::Exchange(int index1, int index2) {
  TUpdating updating(this);
  // Both strings and both objects are read before the first Put overwrites anything. Put carries
  // the old object over, so each one is followed by PutObject with the object from the other
  // entry.
  const String s1 = Get(index1);
  TObject* o1 = GetObject(index1);
  const String s2 = Get(index2);
  TObject* o2 = GetObject(index2);
  Put(index1, s2);
  PutObject(index1, o2);
  Put(index2, s1);
  PutObject(index2, o1);
}

void TWideStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  TUpdating updating(this);
  const String s = Get(curIndex);
  TObject* object = GetObject(curIndex);
  Delete(curIndex);
  // newIndex counts in the list after the removal. Moving 0 to 2 in A, B, C, D leaves B, C, D and
  // then gives B, C, A, D, so the entry ends up exactly at newIndex.
  InsertObject(newIndex, s, object);
}

// Searches from the front and returns the first entry that compares equal under FLanguage, or -1.
int TWideStrings::IndexOf(const String& s) const {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareWideTextWide(Get(i), s, FLanguage) == 0) return i;
  return -1;
}

String TWideStrings::GetTextStr() const {
  const int count = GetCount();
  size_t length = 0;
  // Adds 2 for the CR LF after each entry, the last one included: "ab" and "c" need 4 + 3 = 7
  // units.
  for (int i = 0; i < count; ++i) length += Get(i).size() + 2;
  String text;
  text.reserve(length);
  for (int i = 0; i < count; ++i) {
    text += Get(i);
    text += u"\r\n";
  }
  return text;
}

// The copy ends at the first zero unit, so an entry containing one cuts the text short there.
TWideBuffer TWideStrings::GetText() const { return DupWideBuffer(GetTextStr().c_str()); }

void TWideStrings::SetTextStr(const String& value) {
  TUpdating updating(this);
  Clear();
  size_t i = 0;
  const size_t n = value.size();
  // Each pass takes one line and the break after it. "a", CR LF, LF, "b" gives "a", "" and "b"; a
  // break at the very end adds no empty line, so the output of GetTextStr reads back with the same
  // count.
  while (i < n) {
    const size_t start = i;
    while (i < n && !IsLineBreak(value[i])) ++i;
    Add(value.substr(start, i - start));
    // CR followed by LF is one break and is skipped as two units; any other break is one unit.
    if (i < n) i += value[i] == u'\r' && i + 1 < n && value[i + 1] == u'\n' ? 2 : 1;
  }
}

void TWideStrings::SetText(const char16_t* text) {
  // A null pointer empties the list.
  SetTextStr(text ? String(text) : String());
}

void TWideStrings::AddStrings(TStrings* strings) {
  TUpdating updating(this);
  for (int i = 0; i < strings->Count(); ++i)
    AddObject(strings->Strings(i), strings->Objects(i));
}

void TWideStrings::AddStrings(TWideStrings* strings) {
  TUpdating updating(this);
  for (int i = 0; i < strings->Count(); ++i) AddObject(strings->Get(i), strings->GetObject(i));
}

// Compares counts and then strings exactly, not by language as IndexOf does. Objects are not
// looked at.
bool TWideStrings::Equals(TWideStrings* strings) const {
  const int count = GetCount();
  if (count != strings->GetCount()) return false;
  for (int i = 0; i < count; ++i)
    if (Get(i) != strings->Get(i)) return false;
  return true;
}

TStrings* TWideStrings::AnsiStrings() const { return FAnsiStrings.get(); }

// Copies the contents through the view; the view itself is never replaced and the caller keeps its
// list.
void TWideStrings::SetAnsiStrings(TStrings* value) { FAnsiStrings->Assign(value); }

void TWideStrings::Assign(TPersistent* source) {
  if (auto* wide = dynamic_cast<TWideStrings*>(source)) {
    // Clearing first would also empty the source when both are the same list.
    if (wide == this) return;
    TUpdating updating(this);
    Clear();
    AddStrings(wide);
  } else if (auto* strings = dynamic_cast<TStrings*>(source)) {
    // The view shows this very list, so Clear would destroy what is about to be copied.
    if (strings == FAnsiStrings.get()) return;
    TUpdating updating(this);
    Clear();
    for (int i = 0; i < strings->Count(); ++i)
      AddObject(strings->Strings(i), strings->Objects(i));
  } else {
    TPersistent::Assign(source);
  }
}

void TWideStrings::AssignTo(TPersistent* dest) {
  if (auto* strings = dynamic_cast<TStrings*>(dest)) {
    if (strings == FAnsiStrings.get()) return;
    strings->BeginUpdate();
    try {
      strings->Clear();
      for (int i = 0; i < GetCount(); ++i) strings->AddObject(Get(i), GetObject(i));
    } catch (...) {
      strings->EndUpdate();
      throw;
    }
    strings->EndUpdate();
  } else if (auto* wide = dynamic_cast<TWideStrings*>(dest)) {
    wide->Clear();
    wide->AddStrings(this);
  } else {
    TPersistent::AssignTo(dest);
  }
}

void TWideStrings::DefineProperties(TFiler* filer) {
  bool store;
  // Without an ancestor a non-empty list is stored; with a wide ancestor, only one whose strings
  // differ; with another kind of ancestor, always.
  if (filer->Ancestor() == nullptr) {
    store = GetCount() > 0;
  } else if (auto* ancestor = dynamic_cast<TWideStrings*>(filer->Ancestor())) {
    store = !Equals(ancestor);
  } else {
    store = true;
  }
  filer->DefineProperty(
      u"WideStrings", [this](TReader* reader) { ReadData(reader); },
      [this](TWriter* writer) { WriteData(writer); }, store);
}

void TWideStrings::ReadData(TReader* reader) {
  TUpdating updating(this);
  reader->ReadListBegin();
  Clear();
  while (!reader->EndOfList()) {
    TValueType type = reader->NextValue();
    // Narrow string values are accepted as well, although WriteData writes wide ones only.
    Add(type == vaString || type == vaLString ? reader->ReadString() : reader->ReadWideString());
  }
  reader->ReadListEnd();
}

void TWideStrings::WriteData(TWriter* writer) {
  writer->WriteListBegin();
  for (int i = 0; i < GetCount(); ++i) writer->WriteWideString(Get(i));
  writer->WriteListEnd();
}

// --- The combo box's items -----------------------------------------------------------------------

TStrings* TComboBoxStrings::Items() const { return FComboBox->TCustomComboBox::Items(); }

String TComboBoxStrings::Get(int index) const {
  // An index out of range gives an empty string and never reaches the combo box's items.
  if (index < 0 || index >= GetCount()) return String();
  return Items()->Strings(index);
}

int TComboBoxStrings::GetCount() const { return Items()->Count(); }

TObject* TComboBoxStrings::GetObject(int index) const { return Items()->Objects(index); }

void TComboBoxStrings::PutObject(int index, TObject* object) { Items()->SetObjects(index, object); }

void TComboBoxStrings::SetUpdateState(bool updating) {
  if (updating)
    Items()->BeginUpdate();
  else
    Items()->EndUpdate();
}

// Returns the position the items report, which need not be the end as in the base class.
int TComboBoxStrings::Add(const String& s) { return Items()->Add(s); }

void TComboBoxStrings::Insert(int index, const String& s) { Items()->Insert(index, s); }

void TComboBoxStrings::Delete(int index) { Items()->Delete(index); }

void TComboBoxStrings::Clear() {
  // CB_RESETCONTENT also wipes the text in the box's edit field, so that text is saved and put
  // back.
  const String text = GetWideWindowText(FComboBox);
  FComboBox->Perform(CB_RESETCONTENT);
  SetWideWindowText(FComboBox, text);
  FComboBox->Update();
}

int TComboBoxStrings::IndexOf(const String& s) const {
  // The start index -1 makes the box search its whole list. The result is -1 when nothing matches,
  // as in the base class, but the box does the comparing and FLanguage plays no part.
  return static_cast<int>(
      FComboBox->Perform(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(s.c_str())));
}

}  // namespace AsgUni
