// The line store, the per-line state and the document's bookkeeping: views, the one notification
// per operation, line lengths, lexical states.
#include <algorithm>
#include <exception>
#include <typeinfo>
#include <memory>
#include <optional>
#include <type_traits>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UnicodeText.h"

TLineProp::~TLineProp() { ClearErrors(); }

void TLineProp::ClearErrors() {
  if (ErrorStarts) {
    delete ErrorStarts;
    delete ErrorLengths;
  }
  ErrorStarts = nullptr;
  ErrorLengths = nullptr;
}

void TLineProp::MergeMarks(const TLineProp& other) {
  Breakpoint = Breakpoint || other.Breakpoint;
  LineMark = LineMark || other.LineMark;
  ModifiedState = std::max(ModifiedState, other.ModifiedState);
  if (!NumberedBookmark && other.NumberedBookmark) {
    NumberedBookmark = true;
    BookmarkNumber = other.BookmarkNumber;
  }
  IsRegionStart = IsRegionStart || other.IsRegionStart;
  InRegion = InRegion || other.InRegion;
  RegionEndCount += other.RegionEndCount;
  Expanded = Expanded && other.Expanded;
  if (!LineObject) LineObject = other.LineObject;
}

// -- the store

VUvuVireDedurur::VUvuVireDedurur(TMemoDocument* memo) : FMemo(memo) {
  SetLineBreak(u"\r\n");
}

VUvuVireDedurur::~VUvuVireDedurur() {
  for (int i = 0; i < FLinesProp.Count(); ++i) static_cast<TLineProp*>(FLinesProp.Get(i))->Free();
  FLinesProp.Clear();
}

String VUvuVireDedurur::Expanded(const String& s) const {
  if (s.find(u'\t') == String::npos) return s;
  int tab = FMemo ? FMemo->TabSize() : 4;
  String out;
  out.reserve(s.size() + 8);
  for (char16_t ch : s) {
    if (ch == u'\t')
      out.append(static_cast<size_t>(tab), u' ');
    else
      out.push_back(ch);
  }
  return out;
}

void VUvuVireDedurur::Register(TLineProp* prop) {
  prop->FRegistryIndex = FLinesProp.Add(prop);
}

void VUvuVireDedurur::Unregister(TLineProp* prop) {
  int index = prop->FRegistryIndex;
  int last = FLinesProp.Count() - 1;
  if (index < 0 || index > last) return;
  if (index != last) {
    auto* moved = static_cast<TLineProp*>(FLinesProp.Get(last));
    FLinesProp.Put(index, moved);
    moved->FRegistryIndex = index;
  }
  FLinesProp.Delete(last);
  prop->FRegistryIndex = -1;
}

void VUvuVireDedurur::SetProp(int index, TLineProp* prop) { TStringList::PutObject(index, prop); }

// -- line lengths, with how many lines have each length

void VUvuVireDedurur::CountLength(int length, int delta) {
  if (delta > 0) {
    if (static_cast<size_t>(length) >= FLengthCounts.size()) FLengthCounts.resize(static_cast<size_t>(length) + 1);
    ++FLengthCounts[static_cast<size_t>(length)];
    FLongest = std::max(FLongest, length);
    return;
  }
  --FLengthCounts[static_cast<size_t>(length)];
  // The longest line went or shrank: the next longer length is found below it.
  while (FLongest > 0 && FLengthCounts[static_cast<size_t>(FLongest)] == 0) --FLongest;
}

void VUvuVireDedurur::LengthsPut(int index, int length) {
  CountLength(FListLengths.Get(index), -1);
  CountLength(length, +1);
  FListLengths.Put(index, length);
}

void VUvuVireDedurur::LengthsInsert(int index, int length) {
  CountLength(length, +1);
  FListLengths.Insert(index, length);
}

void VUvuVireDedurur::LengthsAdd(int length) {
  CountLength(length, +1);
  FListLengths.Add(length);
}

void VUvuVireDedurur::LengthsDelete(int index) {
  CountLength(FListLengths.Get(index), -1);
  FListLengths.Delete(index);
}

void VUvuVireDedurur::LengthsClear() {
  FListLengths.Clear();
  FLengthCounts.clear();
  FLongest = 0;
}

void VUvuVireDedurur::RawPut(int index, const String& s) {
  LengthsPut(index, static_cast<int>(s.size()));
  TStringList::Put(index, s);
}

void VUvuVireDedurur::RawInsert(int index, const String& s, TLineProp* prop) {
  LengthsInsert(index, static_cast<int>(s.size()));
  TStringList::InsertObject(index, s, prop);
}

void VUvuVireDedurur::RawDelete(int index) {
  if (TLineProp* prop = GetLineProp(index)) {
    Unregister(prop);
    prop->Free();
  }
  LengthsDelete(index);
  TStringList::Delete(index);
}

void VUvuVireDedurur::MoveLine(int from, int to) {
  TStringList::Put(to, TStringList::Get(from));
  TStringList::PutObject(to, TStringList::GetObject(from));
  LengthsPut(to, FListLengths.Get(from));
}

void VUvuVireDedurur::ResizeRange(int first, int oldCount, int newCount) {
  int delta = newCount - oldCount;
  if (delta == 0) return;
  int tail = Count() - (first + oldCount);
  // A line or two, or a short tail, shift in the list itself; many lines in front of a long tail
  // move the tail once instead of once per line.
  if (std::abs(delta) <= 2 || tail <= 8) {
    // Each insertion or deletion at the range's end moves the tail alone.
    for (int i = 0; i < delta; ++i) RawInsert(first + oldCount + i, u"", nullptr);
    for (int i = 1; i <= -delta; ++i) {
      TStringList::PutObject(first + oldCount - i, nullptr);
      RawDelete(first + oldCount - i);
    }
    return;
  }
  if (delta > 0) {
    for (int i = 0; i < delta; ++i) RawInsert(Count(), u"", nullptr);
    for (int i = Count() - 1; i >= first + newCount; --i) MoveLine(i - delta, i);
    for (int i = first + oldCount; i < first + newCount; ++i) TStringList::PutObject(i, nullptr);
  } else {
    for (int i = first + newCount; i - delta < Count(); ++i) MoveLine(i - delta, i);
    for (int i = 0; i < -delta; ++i) {
      TStringList::PutObject(Count() - 1, nullptr);
      RawDelete(Count() - 1);
    }
  }
}

void VUvuVireDedurur::RebuildLengths() {
  LengthsClear();
  for (int i = 0; i < Count(); ++i) LengthsAdd(static_cast<int>(Get(i).size()));
}

String VUvuVireDedurur::Get(int index) const { return TStringList::Get(index); }

void VUvuVireDedurur::Put(int index, const String& s) {
  if (!FMemo) {
    String line = Expanded(s);
    if (index >= FListLengths.Count())
      LengthsAdd(static_cast<int>(line.size()));
    else
      LengthsPut(index, static_cast<int>(line.size()));
    TStringList::Put(index, line);
    return;
  }
  if (index < 0 || index >= Count()) TStringList::Put(index, s);  // raises the index error
  TMemoDocument::TOperation op(*FMemo);
  const int start = FMemo->LineStartOffset(index);
  const int end = start + FListLengths.Get(index);
  const String removed = FMemo->TextBetween(start, end);
  const String inserted = FMemo->NormaliseInserted(s, FMemo->TabSize());
  FMemo->ReplaceText(start, end, inserted);
  FMemo->RecordLinesChange(start, removed, inserted, FLockCount > 0 ? FBracket : 0);
}

namespace {

// A line's slot holds its state or, until the line has state, the program's own object. The
// question is asked for every line a view walks, so it compares the exact type (the state class
// has no descendants) instead of casting.
TLineProp* AsLineProp(TObject* stored) {
  return stored && typeid(*stored) == typeid(TLineProp) ? static_cast<TLineProp*>(stored) : nullptr;
}

}  // namespace

TObject* VUvuVireDedurur::GetObject(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  TObject* stored = TStringList::GetObject(index);
  if (TLineProp* prop = AsLineProp(stored)) return prop->LineObject;
  return stored;
}

void VUvuVireDedurur::PutObject(int index, TObject* object) {
  if (index < 0 || index >= Count()) return;
  if (TLineProp* prop = GetLineProp(index))
    prop->LineObject = object;
  else
    TStringList::PutObject(index, object);
}

TLineProp* VUvuVireDedurur::GetLineProp(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return AsLineProp(TStringList::GetObject(index));
}

TLineProp* VUvuVireDedurur::CreateLineProp(int index) {
  auto* prop = new TLineProp;
  prop->LineObject = TStringList::GetObject(index);
  SetProp(index, prop);
  Register(prop);
  return prop;
}

void VUvuVireDedurur::FreeLineProps() {
  BeginUpdate();
  for (int i = 0; i < Count(); ++i)
    if (GetLineProp(i)) TStringList::PutObject(i, nullptr);
  for (int i = 0; i < FLinesProp.Count(); ++i) static_cast<TLineProp*>(FLinesProp.Get(i))->Free();
  FLinesProp.Clear();
  EndUpdate();
}

void VUvuVireDedurur::DropAllLines() {
  for (int i = 0; i < FLinesProp.Count(); ++i) static_cast<TLineProp*>(FLinesProp.Get(i))->Free();
  FLinesProp.Clear();
  LengthsClear();
  TStringList::Clear();
}

void VUvuVireDedurur::ClearKeepProps() {
  FLinesProp.Clear();
  LengthsClear();
  TStringList::Clear();
}

int VUvuVireDedurur::Add(const String& s) {
  // CR LF, CR and LF all break the line; the lines of one call are one change and one undo step.
  String line = Expanded(s);
  std::optional<TLinesUpdate> update;
  if (FMemo) update.emplace(*this);
  int result = -1;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != u'\r' && line[i] != u'\n') continue;
    result = AddObject(line.substr(start, i - start), nullptr);
    if (i < line.size() && line[i] == u'\r' && i + 1 < line.size() && line[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (update) update->End();
  return result;
}

int VUvuVireDedurur::AddObject(const String& s, TObject* object) {
  if (!FMemo) {
    TLineProp* prop = nullptr;
    if (!NoObjCreate) {
      prop = new TLineProp;
      prop->LineObject = object;
      Register(prop);
    }
    LengthsAdd(static_cast<int>(s.size()));
    return TStringList::AddObject(s, NoObjCreate ? nullptr : prop);
  }
  TMemoDocument::TOperation op(*FMemo);
  String line = FMemo->NormaliseInserted(s, FMemo->TabSize());
  int end = FMemo->TextLength();
  bool empty = Count() == 0;
  const String inserted = empty ? line : u"\r\n" + line;
  FMemo->ReplaceText(end, end, inserted, !empty);
  FMemo->RecordLinesChange(end, String(), inserted, FLockCount > 0 ? FBracket : 0);
  int index = Count() - 1;
  index = FMemo->ParagraphStartLine(index);
  if (!NoObjCreate) {
    TLineProp* prop = GetLineProp(index);
    if (!prop) prop = CreateLineProp(index);
    prop->LineObject = object;
  } else if (object) {
    PutObject(index, object);
  }
  return index;
}

void VUvuVireDedurur::Insert(int index, const String& s) {
  if (!FMemo) {
    String line = Expanded(s);
    LengthsInsert(index, static_cast<int>(line.size()));
    TStringList::Insert(index, line);
    return;
  }
  if (index < 0 || index > Count()) TStringList::Insert(index, s);  // raises the index error
  TMemoDocument::TOperation op(*FMemo);
  String text = FMemo->NormaliseInserted(s, FMemo->TabSize());
  const int at = index < Count() ? FMemo->LineStartOffset(index) : FMemo->TextLength();
  const String inserted = index < Count() ? text + u"\r\n" : Count() == 0 ? text : u"\r\n" + text;
  FMemo->ReplaceText(at, at, inserted, true);
  FMemo->RecordLinesChange(at, String(), inserted, FLockCount > 0 ? FBracket : 0);
}

void VUvuVireDedurur::InsertLine(int index, const String& s) {
  String line;
  for (char16_t ch : s)
    if (ch != u'\r' && ch != u'\n') line.push_back(ch);
  Insert(index, line);
}

void VUvuVireDedurur::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  if (!FMemo || FDeleting) {
    if (TLineProp* prop = GetLineProp(index)) {
      Unregister(prop);
      prop->Free();
    }
    LengthsDelete(index);
    TStringList::Delete(index);
    return;
  }
  // Deleting a line through the list is the memo's undoable DeleteLine. The only line going
  // leaves an empty text, and the caret at its start.
  TMemoDocument::TOperation op(*FMemo);
  bool onlyLine = Count() == 1;
  FDeleting = true;
  try {
    TEditContext ctx;
    ctx.State.Caret = {0, index};
    ctx.State.Collapse();
    FMemo->DeleteLine(ctx);
  } catch (...) {
    FDeleting = false;
    throw;
  }
  FDeleting = false;
  if (onlyLine) FMemo->NoteTextReplaced(false);
}

void VUvuVireDedurur::Clear() {
  if (!FMemo) {
    FreeLineProps();
    LengthsClear();
    TStringList::Clear();
    return;
  }
  TMemoDocument::TOperation op(*FMemo);
  int removed = Count();
  const String text = FMemo->Text();
  FreeLineProps();
  LengthsClear();
  TStringList::Clear();
  FMemo->FWrappedLines.Clear();
  FMemo->FTextLength = 0;
  for (int i = 0; i < FMemo->FBookmarks.Count(); ++i) FMemo->FBookmarks.Put(i, -1);
  FMemo->FLastLexValidLine = -1;
  FMemo->InvalidateOffsetsFrom(0);
  FMemo->NoteChange(0, removed, 0);
  FMemo->NoteTextReplaced(false);
  FMemo->RecordLinesChange(0, text, String(), FLockCount > 0 ? FBracket : 0);
}

void VUvuVireDedurur::SetUpdateState(bool updating) {
  if (updating) {
    if (FLockCount++ == 0) ++FBracket;
  } else if (FLockCount > 0) {
    --FLockCount;
  }
  if (FMemo) {
    if (updating)
      FMemo->BeginUpdate();
    else
      FMemo->EndUpdate(!FQuietEnd);
  }
  if (updating || !FQuietEnd) TStringList::SetUpdateState(updating);
}

void VUvuVireDedurur::EndUpdateQuietly() {
  FQuietEnd = true;
  EndUpdate();
  FQuietEnd = false;
}

TLinesUpdate::TLinesUpdate(VUvuVireDedurur& lines) : FLines(lines) { lines.BeginUpdate(); }

TLinesUpdate::~TLinesUpdate() {
  if (FOpen) FLines.EndUpdateQuietly();
}

void TLinesUpdate::End() {
  FOpen = false;
  FLines.EndUpdate();
}

void VUvuVireDedurur::AddStrings(TStrings* strings) {
  TLinesUpdate update(*this);
  TStrings::AddStrings(strings);
  update.End();
}

void VUvuVireDedurur::Assign(TPersistent* source) {
  auto* list = dynamic_cast<TStrings*>(source);
  if (!list || !FMemo) {
    TStringList::Assign(source);
    if (FMemo) FMemo->AfterLoad();
    RebuildLengths();
    return;
  }
  TMemoDocument::TOperation op(*FMemo);
  std::vector<String> lines;
  bool trim = FMemo->TrimsAssignedLines();
  for (int i = 0; i < list->Count(); ++i) {
    lines.push_back(list->Strings(i));
    if (trim) lines.back().erase(lines.back().find_last_not_of(u' ') + 1);
  }
  FMemo->LoadLines(lines);
  FMemo->NoteTextReplaced(true);
  for (int i = 0; i < list->Count(); ++i)
    if (TObject* object = list->Objects(i)) PutObject(FMemo->ToDisplayPos({0, i}).Y, object);
}

void VUvuVireDedurur::AssignNoProps(TStrings* list) {
  if (!FMemo) {
    TStringList::Assign(list);
    RebuildLengths();
    return;
  }
  NoObjCreate = true;
  try {
    std::vector<String> lines;
    for (int i = 0; i < list->Count(); ++i) lines.push_back(list->Strings(i));
    FMemo->LoadLines(lines);
  } catch (...) {
    NoObjCreate = false;
    throw;
  }
  NoObjCreate = false;
}

String VUvuVireDedurur::GetTextStr() const {
  String out;
  size_t total = 0;
  for (int i = 0; i < Count(); ++i) total += static_cast<size_t>(FListLengths.Get(i)) + 2;
  out.reserve(total);
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) {
      TLineProp* prop = GetLineProp(i);
      if (!(FMemo && prop && prop->WrapContinuation)) out += u"\r\n";
    }
    out += TStringList::Get(i);
  }
  return out;
}

namespace {

// Where the line starting at from ends: at the first CR or LF, or at the text's end; tab tells
// whether a TAB came before it. One look at each unit, with a single test for most of them.
template <class Unit>
size_t LineEnd(std::basic_string_view<Unit> text, size_t from, bool& tab) {
  tab = false;
  for (size_t i = from; i < text.size(); ++i) {
    const auto unit = static_cast<std::make_unsigned_t<Unit>>(text[i]);
    if (unit > u'\r') continue;
    if (unit == u'\r' || unit == u'\n') return i;
    tab = tab || unit == u'\t';
  }
  return text.size();
}

void ExpandTabs(const String& line, int tabSize, String& out) {
  out.clear();
  for (char16_t ch : line) {
    if (ch == u'\t')
      out.append(static_cast<size_t>(tabSize), u' ');
    else
      out.push_back(ch);
  }
}

// Hands add every line of text, split at CR LF, a lone CR and a lone LF alike; a break at the very
// end leaves an empty last line, so that loading what was saved gives the same lines. decode puts a
// line's units into a buffer that keeps its capacity from line to line; TABs then become spaces.
template <class Unit, class Decode, class Add>
void SplitText(std::basic_string_view<Unit> text, int tabSize, const Decode& decode, const Add& add) {
  String line, expanded;
  size_t start = 0;
  for (;;) {
    bool tab;
    size_t end = LineEnd(text, start, tab);
    decode(text.substr(start, end - start), line);
    if (tab) {
      ExpandTabs(line, tabSize, expanded);
      add(expanded);
    } else {
      add(line);
    }
    if (end == text.size()) return;
    bool crLf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
    start = end + (crLf ? 2 : 1);
  }
}

// How many lines the text gives, to size the store once: one more than its LFs, or than its CRs
// where it has no LF.
template <class Unit>
size_t CountLines(std::basic_string_view<Unit> text) {
  size_t lineFeeds = static_cast<size_t>(std::count(text.begin(), text.end(), Unit('\n')));
  if (lineFeeds > 0) return lineFeeds + 1;
  return static_cast<size_t>(std::count(text.begin(), text.end(), Unit('\r'))) + 1;
}

String DecodeUtf16(std::string_view bytes, bool bigEndian) {
  String text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned first = static_cast<unsigned char>(bytes[i]);
    unsigned second = static_cast<unsigned char>(bytes[i + 1]);
    text += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return text;
}

}  // namespace

void VUvuVireDedurur::ReserveLines(size_t count) {
  SetCapacity(std::max(Count(), static_cast<int>(count)));
  FListLengths.SetCapacity(std::max(FListLengths.Count(), static_cast<int>(count)));
}

void VUvuVireDedurur::SetTextStr(const String& text) {
  if (!FMemo) {
    TStringList::SetTextStr(text);
    RebuildLengths();
    return;
  }
  TLinesUpdate update(*this);
  FMemo->LoadWith([&] {
    std::u16string_view units(text);
    ReserveLines(CountLines(units));
    String piece;
    SplitText(units, FMemo->TabSize(), [](std::u16string_view line, String& out) { out.assign(line); },
              [&](const String& paragraph) { FMemo->LoadParagraph(paragraph, piece); });
  });
  update.End();
}

void VUvuVireDedurur::SetTextFromString(const String& s) { SetTextStr(s); }

void VUvuVireDedurur::LoadFromStream(TStream* stream) {
  if (!FMemo) {
    TStringList::LoadFromStream(stream);
    return;
  }
  // The bytes are decoded line by line straight into the store: no decoded copy of the whole text
  // and no list of lines stand between the stream and the document. A stream in memory is read
  // where its bytes lie.
  int64_t position = stream->Position();
  auto size = static_cast<size_t>(std::max<int64_t>(stream->Size() - position, 0));
  std::unique_ptr<char[]> buffer;
  std::string_view bytes;
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(stream); memory && size > 0) {
    bytes = {static_cast<const char*>(memory->Memory()) + position, size};
    memory->Seek(static_cast<int64_t>(size), soCurrent);
  } else if (size > 0) {
    buffer = std::make_unique_for_overwrite<char[]>(size);
    stream->ReadBuffer(buffer.get(), static_cast<int32_t>(size));
    bytes = {buffer.get(), size};
  }
  // UTF-8, its byte order mark skipped, unless a UTF-16 mark says otherwise.
  auto marked = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  TLinesUpdate update(*this);
  FMemo->LoadWith([&] {
    String piece;
    auto add = [&](const String& paragraph) { FMemo->LoadParagraph(paragraph, piece); };
    if (marked("\xFF\xFE") || marked("\xFE\xFF")) {
      String text = DecodeUtf16(bytes.substr(2), marked("\xFE\xFF"));
      std::u16string_view units(text);
      ReserveLines(CountLines(units));
      SplitText(units, FMemo->TabSize(), [](std::u16string_view line, String& out) { out.assign(line); }, add);
      return;
    }
    if (marked("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    ReserveLines(CountLines(bytes));
    // A CR or LF byte never stands inside a UTF-8 sequence, so each line decodes as it would
    // within the whole text.
    SplitText(bytes, FMemo->TabSize(), UTF8ToStringInto, add);
  });
  update.End();
}

void VUvuVireDedurur::LoadFromFile(const String& fileName) {
  TStrings::LoadFromFile(fileName);
  if (!FMemo) return;
  for (int i = 0; i < FLinesProp.Count(); ++i) static_cast<TLineProp*>(FLinesProp.Get(i))->ModifiedState = 0;
}

void VUvuVireDedurur::SaveToStream(TStream* stream) const {
  TStringList::SaveToStream(stream);
  bool marked = false;
  for (int i = 0; i < Count(); ++i) {
    if (TLineProp* prop = GetLineProp(i); prop && prop->ModifiedState == 1) {
      prop->ModifiedState = 2;
      marked = true;
    }
  }
  // The lines now show as saved.
  if (marked && FMemo) FMemo->NoteLineMarksChanged();
}

void VUvuVireDedurur::SaveToFile(const String& fileName) {
  // Each paragraph loses its trailing spaces and control characters before it is written; the
  // trim is an undoable step like any other change of the text.
  if (FMemo) FMemo->TrimAllLineEnds();
  TStrings::SaveToFile(fileName);
}

// -- the document's bookkeeping

TMemoDocument::TMemoDocument()
    : FLines(std::make_unique<VUvuVireDedurur>(this)), FUndo(std::make_unique<TAdvUndoList>(this)) {
  for (int i = 0; i < 10; ++i) FBookmarks.Add(-1);
  FLines->RawInsert(0, u"", nullptr);
  FUndo->OnUndoChange = [this](bool canUndo, bool canRedo) {
    std::vector<IMemoDocumentView*> views = FViews;
    for (IMemoDocumentView* view : views) view->UndoChanged(canUndo, canRedo);
  };
}

TMemoDocument::~TMemoDocument() {
  // Views still registered (another memo showing this one's text) are told, so none keeps a
  // pointer to a document that is gone.
  std::vector<IMemoDocumentView*> views;
  views.swap(FViews);
  for (IMemoDocumentView* view : views) view->DocumentDestroyed(this);
  FUndo->OnUndoChange = nullptr;
  FUndo.reset();
}

bool TMemoDocument::IsContinuation(int index) const {
  TLineProp* prop = FLines->GetLineProp(index);
  return prop && prop->WrapContinuation;
}

void TMemoDocument::AddView(IMemoDocumentView* view) {
  if (view && std::find(FViews.begin(), FViews.end(), view) == FViews.end()) FViews.push_back(view);
}

void TMemoDocument::RemoveView(IMemoDocumentView* view) {
  FViews.erase(std::remove(FViews.begin(), FViews.end(), view), FViews.end());
}

bool TMemoDocument::CanEdit() const {
  for (IMemoDocumentView* view : FViews)
    if (!view->CanEdit()) return false;
  return true;
}

void TMemoDocument::BeginUpdate() {
  if (FUpdateDepth++ == 0 && FOperationDepth == 0) FMaxBefore = FMaxLineLength;
}

void TMemoDocument::EndUpdate(bool notify) {
  if (FUpdateDepth == 0) return;
  if (--FUpdateDepth == 0 && FOperationDepth == 0 && notify) FlushChange();
}

TMemoDocument::TOperation::TOperation(TMemoDocument& doc, bool layoutOnly)
    : FDoc(doc), FUncaught(std::uncaught_exceptions()) {
  if (FDoc.FOperationDepth++ == 0 && FDoc.FUpdateDepth == 0) FDoc.FMaxBefore = FDoc.FMaxLineLength;
  if (!layoutOnly) FDoc.FLayoutOnly = false;
}

TMemoDocument::TOperation::~TOperation() noexcept(false) {
  const bool unwinding = std::uncaught_exceptions() > FUncaught;
  if (--FDoc.FOperationDepth == 0 && FDoc.FUpdateDepth == 0 && !unwinding) FDoc.FlushChange();
}

void TMemoDocument::NoteChange(int first, int removed, int inserted, std::vector<int> moves) {
  // Cached lexical states move with their lines: the last line that may hold one moves too, so
  // that dropping the states below an edit reaches those it pushed down.
  if (FLastLexValidLine >= first)
    FLastLexValidLine = std::max(FLastLexValidLine + inserted - removed, first + inserted - 1);
  if (moves.size() != static_cast<size_t>(removed)) {
    moves.resize(static_cast<size_t>(removed));
    for (int k = 0; k < removed; ++k) moves[static_cast<size_t>(k)] = k < inserted ? first + k : -1;
  }
  if (!FHasChange) {
    bool replaced = FPending.TextReplaced, assigned = FPending.Assigned;
    FPending = {first, removed, inserted, false, false, replaced, assigned, std::move(moves)};
    FHasChange = true;
    return;
  }
  // Merge with what came before: [f, E) in the coordinates after the earlier change.
  TDocumentChange& a = FPending;
  int e1 = a.First + a.LinesInserted;
  int f = std::min(a.First, first);
  int end = std::max(e1, first + removed);
  int removedTotal = end - a.LinesInserted + a.LinesRemoved - f;
  int insertedTotal = end + (inserted - removed) - f;
  // Each line of the merged range before both changes, followed through the one and the other.
  std::vector<int> merged(static_cast<size_t>(std::max(removedTotal, 0)));
  for (int k = 0; k < removedTotal; ++k) {
    int line = f + k;
    int p = line < a.First                     ? line
            : line >= a.First + a.LinesRemoved ? line + a.LinesInserted - a.LinesRemoved
                                               : a.LineMoves[static_cast<size_t>(line - a.First)];
    if (p >= 0 && p >= first) {
      p = p >= first + removed ? p + inserted - removed : moves[static_cast<size_t>(p - first)];
    }
    merged[static_cast<size_t>(k)] = p;
  }
  a.First = f;
  a.LinesRemoved = removedTotal;
  a.LinesInserted = insertedTotal;
  a.LineMoves = std::move(merged);
}

void TMemoDocument::NoteTextReplaced(bool assigned) {
  FPending.TextReplaced = true;
  FPending.Assigned = FPending.Assigned || assigned;
}

bool TMemoDocument::TrimsAssignedLines() const {
  for (IMemoDocumentView* view : FViews)
    if (view->TrimsAssignedLines()) return true;
  return false;
}

void TMemoDocument::FlushChange() {
  bool layoutOnly = FLayoutOnly;
  FLayoutOnly = true;
  if (!FHasChange) return;
  FHasChange = false;
  RecomputeMaxLineLength();
  TDocumentChange change = std::move(FPending);
  FPending = {};
  change.MaxLineLengthChanged = FMaxLineLength != FMaxBefore;
  change.LayoutOnly = layoutOnly;
  FMaxBefore = FMaxLineLength;
  std::vector<IMemoDocumentView*> views = FViews;
  // Every view learns of the change even when a handler before it raises; the first error goes
  // on to the caller once all of them have it.
  std::exception_ptr error;
  for (IMemoDocumentView* view : views) {
    try {
      view->DocumentChanged(change);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  // Kept for the next edit's line moves, so that a key does not allocate them afresh.
  if (change.LineMoves.capacity() <= 64) {
    FEditBuffers.Moves = std::move(change.LineMoves);
    FEditBuffers.Moves.clear();
  }
  if (error) std::rethrow_exception(error);
}

void TMemoDocument::RecomputeMaxLineLength() {
  if (FLines->ListLengths().Count() != FLines->Count()) return;
  FMaxLineLength = FLines->LongestLength();
}

TLineProp* TMemoDocument::EnsureLineProp(int line) {
  TLineProp* prop = FLines->GetLineProp(line);
  return prop ? prop : FLines->CreateLineProp(line);
}

void TMemoDocument::SetModifiedState(int line, uint8_t state) {
  if (line < 0 || line >= Count()) return;
  EnsureLineProp(line)->ModifiedState = state;
}

void TMemoDocument::NoteLineMarksChanged() {
  std::vector<IMemoDocumentView*> views = FViews;
  for (IMemoDocumentView* view : views) view->LineMarksChanged();
}

bool TMemoDocument::LexStateValid(int line) const {
  TLineProp* prop = FLines->GetLineProp(line);
  return prop && prop->LexStateValid;
}

TLexState TMemoDocument::LexState(int line) const {
  TLineProp* prop = FLines->GetLineProp(line);
  return prop ? prop->LexState : TLexState{};
}

void TMemoDocument::SetLexState(int line, const TLexState& state) {
  if (line < 0 || line >= Count()) return;
  TLineProp* prop = EnsureLineProp(line);
  prop->LexState = state;
  prop->LexStateValid = true;
  FLastLexValidLine = std::max(FLastLexValidLine, line);
}

void TMemoDocument::InvalidateLexStates(int fromLine) {
  fromLine = std::max(fromLine, 0);
  int last = std::min(FLastLexValidLine, Count() - 1);
  for (int i = fromLine; i <= last; ++i)
    if (TLineProp* prop = FLines->GetLineProp(i)) prop->LexStateValid = false;
  if (FLastLexValidLine >= fromLine) FLastLexValidLine = fromLine - 1;
}

void TMemoDocument::LoadLines(const std::vector<String>& lines) {
  LoadWith([&] {
    FLines->ReserveLines(lines.size());
    String line, piece;
    for (const String& given : lines) {
      if (given.find_first_of(u"\t\r\n") == String::npos) {
        LoadParagraph(given, piece);
        continue;
      }
      line.clear();
      for (char16_t ch : given) {
        if (ch == u'\t')
          line.append(static_cast<size_t>(FTabSize), u' ');
        else if (ch != u'\r' && ch != u'\n')
          line.push_back(ch);
      }
      LoadParagraph(line, piece);
    }
  });
}

void TMemoDocument::LoadWith(const std::function<void()>& fill) {
  TOperation op(*this);
  FLoading = true;
  int removed = Count();
  FUndo->Clear();
  FLines->DropAllLines();
  FWrappedLines.Clear();
  for (int i = 0; i < FBookmarks.Count(); ++i) FBookmarks.Put(i, -1);
  FLastLexValidLine = -1;
  InvalidateOffsetsFrom(0);
  FTextLength = 0;
  auto finish = [&] {
    FLoading = false;
    NoteChange(0, removed, Count());
    NoteTextReplaced(false);
    RecomputeMaxLineLength();
  };
  try {
    fill();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TMemoDocument::LoadParagraph(const String& paragraph, String& piece) {
  if (Count() > 0) FTextLength += 2;
  FTextLength += static_cast<int>(paragraph.size());
  const size_t width = static_cast<size_t>(std::max(FWrapWidth, 0));
  if (!WrapActive() || paragraph.size() <= width) {
    FLines->RawInsert(Count(), paragraph, nullptr);
    return;
  }
  // Cut as a rewrap of the whole text would cut it: the same pieces, each after the first marked
  // as a continuation.
  std::u16string_view rest(paragraph);
  for (bool continuation = false;; continuation = true) {
    size_t n = rest.size();
    if (n > width) {
      int cut = CutFirstPiece(rest, FWrapWidth);
      if (cut > 0 && static_cast<size_t>(cut) < n) n = static_cast<size_t>(cut);
    }
    piece.assign(rest.substr(0, n));
    TLineProp* prop = nullptr;
    if (continuation) {
      prop = new TLineProp;
      prop->WrapContinuation = true;
      FLines->Register(prop);
      FWrappedLines.Add(Count());
    }
    FLines->RawInsert(Count(), piece, prop);
    rest.remove_prefix(n);
    if (rest.empty()) return;
  }
}

void TMemoDocument::AfterLoad() {
  RecomputeMaxLineLength();
  if (WrapActive()) WrapLines();
}
