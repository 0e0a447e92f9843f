// TCustomIniFile's typed values, and the two INI file classes over TIniText.
#include "platform/config/IniFiles.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/config/IniFiles_File.h"
#include "platform/config/IniFiles_Text.h"

namespace {

// What loading an INI file found.
struct TLoadResult {
  settingsfile::TReadResult Read = settingsfile::TReadResult::Missing;
  int Error = 0;
  bool HadBom = false;
  // The text is still parsed when this is set, so reads go on with whatever the decoder produced;
  // only saving is refused.
  bool Undecodable = false;
};

// Joins byte pairs from start on into UTF-16 units; bigEndian picks which byte of a pair is the
// high one. The little-endian bytes 41 00 give hi 0x00 and lo 0x41, the letter A.
String DecodeUtf16(const std::string& bytes, size_t start, bool bigEndian, bool& undecodable) {
  String text;
  size_t i = start;
  for (; i + 1 < bytes.size(); i += 2) {
    auto hi = static_cast<uint8_t>(bytes[bigEndian ? i : i + 1]);
    auto lo = static_cast<uint8_t>(bytes[bigEndian ? i + 1 : i]);
    text += static_cast<char16_t>(hi << 8 | lo);
  }
  // An odd byte at the end has no partner, so i stops short of the size. With 5 bytes and start 2,
  // i goes from 2 to 4, which is not 5.
  undecodable = i != bytes.size();
  return text;
}

// The byte order mark alone decides the encoding; without one the bytes are taken as UTF-8.
// Invalid UTF-8 is flagged but its converted text is still returned.
String DecodeText(const std::string& bytes, bool& hadBom, bool& undecodable) {
  hadBom = false;
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    hadBom = true;
    undecodable = !IsValidUTF8(std::string_view(bytes).substr(3));
    return UTF8ToString(std::string_view(bytes).substr(3));
  }
  // hadBom stays false for both UTF-16 marks, so a later save writes UTF-8 without a mark.
  if (bytes.rfind("\xFF\xFE", 0) == 0) return DecodeUtf16(bytes, 2, false, undecodable);
  if (bytes.rfind("\xFE\xFF", 0) == 0) return DecodeUtf16(bytes, 2, true, undecodable);
  undecodable = !IsValidUTF8(bytes);
  return UTF8ToString(bytes);
}

// Replaces the text with the file's; a missing or unreadable file leaves it empty.
TLoadResult LoadIni(const std::string& path, TIniText& text) {
  TLoadResult result;
  std::string bytes;
  // The owners pass the same TIniText for each load, so it is emptied before reading; otherwise a
  // failed read would leave the previous content looking current.
  text.Clear();
  result.Read = settingsfile::ReadWholeFile(path, bytes, result.Error);
  if (result.Read == settingsfile::TReadResult::Read)
    text.Parse(DecodeText(bytes, result.HadBom, result.Undecodable));
  // The outcome is returned, not thrown, because callers differ: reads through TIniFile take a
  // failure as an empty file, while changes and TMemIniFile raise an exception.
  return result;
}

String WriteError(const String& fileName) { return Format(u"Unable to write to %s", {fileName}); }

String NotUtf8Error(const String& fileName) {
  return Format(u"%s is not UTF-8 text; it is not rewritten, so that nothing in it is lost",
                {fileName});
}

void SaveIni(const std::string& path, const String& fileName, const TIniText& text, bool bom) {
  // The mark is not part of the parsed text, so it has to be put back here.
  std::string bytes = bom ? "\xEF\xBB\xBF" : "";
  bytes += UTF8Encode(text.Text());
  int error = 0;
  if (!settingsfile::ReplaceFile(path, bytes, 0666, error))
    throw EIniFileException(WriteError(fileName));
}

// Must run before the text is touched, so that a rejected entry leaves both content and file as
// they were. An empty problem text means the part can be stored; the first non-empty one, in the
// order section, name, value, becomes the message.
void CheckEntry(const String& section, const String& ident, const String& value) {
  for (const String& problem : {TIniText::SectionProblem(section), TIniText::NameProblem(ident),
                                TIniText::ValueProblem(value)}) {
    if (!problem.empty()) throw EIniFileException(problem);
  }
}

// Takes a finished vector, so everything has been read before the caller's list is cleared.
// EndUpdate has to match BeginUpdate on the exception path too, or the list would stay in its
// updating state.
void FillStrings(TStrings* strings, const std::vector<String>& items) {
  strings->BeginUpdate();
  try {
    strings->Clear();
    for (const String& item : items) strings->Add(item);
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

// The section's "name=value" lines, all from one reading of the file.
std::vector<String> SectionValueLines(const TIniText& text, const String& section) {
  std::vector<String> lines;
  // EntryNames gives a repeated name once and ReadValue finds its first line, so "a=1" and "a=2"
  // in one section yield just "a=1". The lookup cannot miss, as the names come from the same text.
  for (const String& name : text.EntryNames(section)) {
    String value;
    text.ReadValue(section, name, value);
    lines.push_back(name + u"=" + value);
  }
  return lines;
}

}  // namespace

// ---- TCustomIniFile ----

bool TCustomIniFile::SectionExists(const String& section) {
  TStringList names;
  ReadSection(section, &names);
  return names.Count() > 0;
}

// The base lists the names and leaves the comparison to TStringList. TIniFile and TMemIniFile
// override it with a lookup by folded key.
bool TCustomIniFile::ValueExists(const String& section, const String& ident) {
  TStringList names;
  ReadSection(section, &names);
  return names.IndexOf(ident) >= 0;
}

int32_t TCustomIniFile::ReadInteger(const String& section, const String& ident, int32_t def) {
  // A missing entry is read as empty text, which is not a number, so it ends in def just as
  // malformed text does.
  return StrToIntDef(ReadString(section, ident, u""), def);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def) {
  // The default travels as 1 or 0, so a missing entry or a word such as "yes" gives def back,
  // while "2" and "-1" both read as true.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? u"1" : u"0");
}

double TCustomIniFile::ReadFloat(const String& section, const String& ident, double def) {
  String text = ReadString(section, ident, u"");
  double value;
  // value is set only when the conversion succeeds, so it must not be looked at before the test
  // has passed. A missing entry arrives as empty text and takes def.
  return !text.empty() && TryStrToFloat(text, value) ? value : def;
}

TDateTime TCustomIniFile::ReadDate(const String& section, const String& ident, TDateTime def) {
  String text = ReadString(section, ident, u"");
  TDateTime value;
  return !text.empty() && TryStrToDate(text, value) ? value : def;
}

TDateTime TCustomIniFile::ReadDateTime(const String& section, const String& ident, TDateTime def) {
  String text = ReadString(section, ident, u"");
  TDateTime value;
  return !text.empty() && TryStrToDateTime(text, value) ? value : def;
}

TDateTime TCustomIniFile::ReadTime(const String& section, const String& ident, TDateTime def) {
  String text = ReadString(section, ident, u"");
  TDateTime value;
  return !text.empty() && TryStrToTime(text, value) ? value : def;
}

// The text depends on the decimal separator in force now. If that has changed by the time of
// reading, the text may not parse, and ReadFloat then gives its default.
void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

// Only the date part is stored; a time of day in value is dropped. WriteDateTime keeps both.
void TCustomIniFile::WriteDate(const String& section, const String& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

// Stores the time of day without the date, the counterpart of WriteDate.
void TCustomIniFile::WriteTime(const String& section, const String& ident, TDateTime value) {
  WriteString(section, ident, TimeToStr(value));
}

TBytes TCustomIniFile::RestOfStream(TStream* stream) {
  // The difference is zero or negative when the position is at or past the end; the result is then
  // empty and nothing is read. Otherwise the read leaves the position at the end.
  int64_t count = stream->Size() - stream->Position();
  TBytes bytes(count > 0 ? static_cast<size_t>(count) : 0);
  if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

int32_t TCustomIniFile::PutBytes(TStream* stream, const TBytes& bytes) {
  if (bytes.empty()) return 0;
  // Remembered before writing, because WriteBuffer moves the position and the caller expects to
  // read the bytes from here.
  int64_t start = stream->Position();
  stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream->SetPosition(start);
  return static_cast<int32_t>(bytes.size());
}

int32_t TCustomIniFile::ReadBinaryStream(const String& section, const String& ident,
                                         TStream* value) {
  // The text "4A6F" puts the bytes 0x4A and 0x6F into the stream and returns 2. A missing entry
  // becomes empty text, then no bytes, and the stream is not touched.
  return PutBytes(value, TIniText::HexBytes(ReadString(section, ident, u"")));
}

void TCustomIniFile::WriteBinaryStream(const String& section, const String& ident, TStream* value) {
  WriteString(section, ident, TIniText::HexText(RestOfStream(value)));
}

void TCustomIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  TStringList names;
  ReadSection(section, &names);
  std::vector<String> lines;
  // Each value takes its own ReadString call. The two INI classes override this method so that all
  // lines come from one state of the text.
  for (int i = 0; i < names.Count(); ++i)
    lines.push_back(names.Strings(i) + u"=" + ReadString(section, names.Strings(i), u""));
  FillStrings(strings, lines);
}

// ---- TIniFile ----

TIniFile::TIniFile(const String& fileName)
    : TCustomIniFile(fileName),
      FPath(settingsfile::AbsolutePath(UTF8Encode(fileName))),
      FText(std::make_unique<TIniText>()) {}

// Defined here, where TIniText is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TIniFile::~TIniFile() = default;

// Parses the file anew into FText on each call and ignores the load result. The reference is
// always to the same object, so the next read or change through this TIniFile replaces what it
// shows.
TIniText& TIniFile::Current() {
  LoadIni(FPath, *FText);
  return *FText;
}

// The callback edits the freshly loaded text and returns whether it changed anything; false leaves
// the file unwritten. A missing file passes the checks, so a first write starts from empty text.
void TIniFile::Change(const std::function<bool(TIniText& text)>& change) {
  TLoadResult loaded = LoadIni(FPath, *FText);
  // LoadIni left the text empty here. Going on would replace a file that exists with one holding
  // only this change.
  if (loaded.Read == settingsfile::TReadResult::Failed)
    throw EIniFileException(WriteError(FileName()));
  if (loaded.Undecodable) throw EIniFileException(NotUtf8Error(FileName()));
  if (change(*FText)) SaveIni(FPath, FileName(), *FText, loaded.HadBom);
}

bool TIniFile::SectionExists(const String& section) { return Current().SectionExists(section); }

bool TIniFile::ValueExists(const String& section, const String& ident) {
  String value;
  return Current().ReadValue(section, ident, value);
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) {
  String value;
  return Current().ReadValue(section, ident, value) ? value : def;
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  CheckEntry(section, ident, value);
  Change([&](TIniText& text) {
    String old;
    // An unchanged value costs no rewrite. The comparison uses the value without its quotes, so
    // writing x over a line a="x" leaves that line as it is.
    if (text.ReadValue(section, ident, old) && old == value) return false;
    text.WriteValue(section, ident, value);
    return true;
  });
}

void TIniFile::ReadSection(const String& section, TStrings* strings) {
  FillStrings(strings, Current().EntryNames(section));
}

void TIniFile::ReadSections(TStrings* strings) { FillStrings(strings, Current().SectionNames()); }

void TIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  FillStrings(strings, SectionValueLines(Current(), section));
}

void TIniFile::EraseSection(const String& section) {
  Change([&](TIniText& text) {
    // Without this test, erasing an absent section would rewrite the file, or create a missing
    // one.
    if (!text.SectionExists(section)) return false;
    text.EraseSection(section);
    return true;
  });
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  Change([&](TIniText& text) { return text.DeleteValue(section, ident); });
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const String& fileName)
    : TCustomIniFile(fileName),
      FPath(settingsfile::AbsolutePath(UTF8Encode(fileName))),
      FText(std::make_unique<TIniText>()) {
  // A missing file is no error and gives empty content; an unreadable one makes the constructor
  // throw, so no object comes into being.
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

// Resets content and flags before loading, so that neither an empty path nor a failed load leaves
// anything from an earlier file behind.
void TMemIniFile::LoadValues() {
  FText->Clear();
  FHadBom = false;
  FUndecodable = false;
  // AbsolutePath keeps an empty name empty, so such an object starts with no content and no
  // attempt to open a file.
  if (FPath.empty()) return;
  TLoadResult loaded = LoadIni(FPath, *FText);
  if (loaded.Read == settingsfile::TReadResult::Failed) {
    throw EFOpenError(Format(u"Cannot open file \"%s\". %s",
                             {FileName(), settingsfile::SystemErrorText(loaded.Error)}));
  }
  FHadBom = loaded.HadBom;
  FUndecodable = loaded.Undecodable;
}

bool TMemIniFile::SectionExists(const String& section) { return FText->SectionExists(section); }

bool TMemIniFile::ValueExists(const String& section, const String& ident) {
  String value;
  return FText->ReadValue(section, ident, value);
}

String TMemIniFile::ReadString(const String& section, const String& ident, const String& def) {
  String value;
  return FText->ReadValue(section, ident, value) ? value : def;
}

// Changes only the text in memory. The entry is checked here already, so a bad name or value is
// reported at the call that brings it and not later by UpdateFile.
void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
  CheckEntry(section, ident, value);
  FText->WriteValue(section, ident, value);
}

void TMemIniFile::ReadSection(const String& section, TStrings* strings) {
  FillStrings(strings, FText->EntryNames(section));
}

void TMemIniFile::ReadSections(TStrings* strings) { FillStrings(strings, FText->SectionNames()); }

void TMemIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  FillStrings(strings, SectionValueLines(*FText, section));
}

void TMemIniFile::EraseSection(const String& section) { FText->EraseSection(section); }

void TMemIniFile::DeleteKey(const String& section, const String& ident) {
  FText->DeleteValue(section, ident);
}

// The file is not read again first: the content held here replaces whatever has been written to it
// since loading.
void TMemIniFile::UpdateFile() {
  if (FUndecodable) throw EIniFileException(NotUtf8Error(FileName()));
  SaveIni(FPath, FileName(), *FText, FHadBom);
}

void TMemIniFile::Clear() {
  FText->Clear();
  // No text from the undecodable file is left, so saving is allowed again. FHadBom stays, so a
  // later save still writes the mark.
  FUndecodable = false;
}

void TMemIniFile::GetStrings(TStrings* list) { FillStrings(list, FText->Lines()); }

void TMemIniFile::SetStrings(TStrings* list) {
  FText->Parse(list->Text());
  // As in Clear, the content now comes from the list and no longer from the undecodable file.
  FUndecodable = false;
}

// Name and path must be set before LoadValues, which uses both. Without reload, the content and
// both flags of the old file stay, so a file refused for its encoding is still refused under the
// new name.
void TMemIniFile::Rename(const String& fileName, bool reload) {
  SetFileName(fileName);
  FPath = settingsfile::AbsolutePath(UTF8Encode(fileName));
  if (reload) LoadValues();
}

bool TMemIniFile::CaseSensitive() const { return FText->CaseSensitive(); }

// Also applies to names already loaded, since their lookup keys are computed again.
void TMemIniFile::SetCaseSensitive(bool value) { FText->SetCaseSensitive(value); }
