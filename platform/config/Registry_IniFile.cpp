// The registry used like an INI file: TRegIniFile (a TRegistry whose sections are subkeys) and
// TRegistryIniFile (a TCustomIniFile over a TRegIniFile).
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/config/Registry.h"

// ---- TRegIniFile ----

TRegIniFile::TRegIniFile(const String& fileName) : TRegIniFile(fileName, KEY_ALL_ACCESS) {}

// The name is kept in FFileName as well as opened, because SectionPath needs it again when no key
// could be opened.
TRegIniFile::TRegIniFile(const String& fileName, uint32_t access)
    : TRegistry(access), FFileName(fileName) {
  // The result is not looked at: after a failure CurrentKey() stays unset, and SectionPath then
  // builds each path from FFileName.
  OpenKey(fileName, true);
}

// Turns a section name into a key path. With a key open, the section alone goes to ResolveKey;
// otherwise it is put below FFileName, so "Software\App" and section "Window" give
// "Software\App\Window", and an empty section gives "Software\App" itself.
bool TRegIniFile::SectionPath(const String& section, std::vector<String>& path) const {
  String display;
  if (CurrentKey()) return ResolveKey(section, path, display);
  // The key could not be opened when the object was made: the sections still belong below it.
  String key = section.empty() ? FFileName : FFileName + u"\\" + section;
  return ResolveKey(key, path, display);
}

// Runs the action with the section's key as the current key, so the action can use the plain
// TRegistry methods. Returns false without running it when the path does not resolve or the key
// does not exist; a read or a deletion therefore creates nothing. The body of this template is in
// this file, so new callers have to be here too.
template <class TAction>
bool TRegIniFile::InSection(const String& section, TAction action) {
  std::vector<String> path;
  if (!SectionPath(section, path) || !KeyPathExists(path)) return false;
  TSavedKey saved = SwitchKey(path);
  try {
    action();
  } catch (...) {
    // The earlier key must come back before the exception leaves, or later calls would resolve
    // their sections below this one.
    RestoreKey(std::move(saved));
    throw;
  }
  RestoreKey(std::move(saved));
  return true;
}

// The writing counterpart of InSection: it creates the missing keys first, and throws when it
// can't, so that a write is not dropped silently.
template <class TAction>
void TRegIniFile::InNewSection(const String& section, TAction action) {
  std::vector<String> path;
  if (!SectionPath(section, path) || !CreateKeyPath(path))
    throw ERegistryException(Format(u"Failed to create key %s", {section}));
  TSavedKey saved = SwitchKey(path);
  try {
    action();
  } catch (...) {
    RestoreKey(std::move(saved));
    throw;
  }
  RestoreKey(std::move(saved));
}

// The result starts as the default, which therefore stands when either the section or the value is
// missing.
String TRegIniFile::ReadString(const String& section, const String& ident, const String& def) {
  String result = def;
  InSection(section, [&] {
    if (ValueExists(ident)) result = ReadValueAsText(ident);
  });
  return result;
}

// A value stored as a number is read directly; another type goes through its text. The text "12"
// gives 12, while "abc" gives the default.
int32_t TRegIniFile::ReadInteger(const String& section, const String& ident, int32_t def) {
  int32_t result = def;
  InSection(section, [&] {
    if (!ValueExists(ident)) return;
    result = GetDataType(ident) == rdInteger ? TRegistry::ReadInteger(ident)
                                             : StrToIntDef(ReadValueAsText(ident), def);
  });
  return result;
}

// The default travels as 1 or 0, so it also comes back for text that is not a number. Any number
// but 0 counts as true, for instance 2 or -1.
bool TRegIniFile::ReadBool(const String& section, const String& ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

// The qualified call is the two-argument write of the base class, which works on the current key;
// InNewSection has just made that the section.
void TRegIniFile::WriteString(const String& section, const String& ident, const String& value) {
  InNewSection(section, [&] { TRegistry::WriteString(ident, value); });
}

// Stores text, not a dword: 42 becomes the string "42", which ReadInteger converts back.
// TRegistryIniFile::WriteInteger differs here and stores a number.
void TRegIniFile::WriteInteger(const String& section, const String& ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TRegIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? u"1" : u"0");
}

// The list is cleared outside InSection, so a missing section gives an empty list and not the old
// contents.
void TRegIniFile::ReadSection(const String& section, TStrings* strings) {
  strings->Clear();
  InSection(section, [&] { GetValueNames(strings); });
}

// The empty section name stands for the object's own key, whose direct subkeys are the sections.
void TRegIniFile::ReadSections(TStrings* strings) {
  strings->Clear();
  InSection(u"", [&] { GetKeyNames(strings); });
}

// Gathers the names in a list of its own, then fills the caller's list with lines such as
// "Width=640". For a missing section both visits do nothing and the list ends up empty.
void TRegIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  TStringList names;
  ReadSection(section, &names);
  strings->BeginUpdate();
  try {
    strings->Clear();
    InSection(section, [&] {
      for (int i = 0; i < names.Count(); ++i)
        strings->Add(names.Strings(i) + u"=" + ReadValueAsText(names.Strings(i)));
    });
  } catch (...) {
    // EndUpdate has to match BeginUpdate when a read throws too, or the list would stay in its
    // updating state.
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

// Works from the object's own key, since a named section is deleted as a subkey of it.
void TRegIniFile::EraseSection(const String& section) {
  InSection(u"", [&] {
    if (!section.empty()) {
      TRegistry::DeleteKey(section);
      return;
    }
    // The nameless section is the key's own values; the other sections stay.
    TStringList names;
    // The names are collected before the first deletion, so the loop does not walk a list that its
    // own deletions change.
    GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i) DeleteValue(names.Strings(i));
  });
}

// Deletes one value, not a key; the section stays even when this was its last value. A missing
// section is left missing.
void TRegIniFile::DeleteKey(const String& section, const String& ident) {
  InSection(section, [&] { DeleteValue(ident); });
}

// ---- TRegistryIniFile ----

TRegistryIniFile::TRegistryIniFile(const String& fileName)
    : TRegistryIniFile(fileName, KEY_ALL_ACCESS) {}

TRegistryIniFile::TRegistryIniFile(const String& fileName, uint32_t access)
    : TCustomIniFile(fileName), FRegIniFile(std::make_unique<TRegIniFile>(fileName, access)) {}

TRegistryIniFile::~TRegistryIniFile() = default;

// False covers both a missing section and a missing value. The info is to be used only after true,
// as the action that fills it may not have run.
bool TRegistryIniFile::ValueInfo(const String& section, const String& ident, TRegDataInfo& info) {
  bool found = false;
  FRegIniFile->InSection(section, [&] { found = FRegIniFile->GetDataInfo(ident, info); });
  return found;
}

// The empty action makes this a pure test: InSection's result already says whether the key exists.
bool TRegistryIniFile::SectionExists(const String& section) {
  return FRegIniFile->InSection(section, [] {});
}

bool TRegistryIniFile::ValueExists(const String& section, const String& ident) {
  TRegDataInfo info;
  return ValueInfo(section, ident, info);
}

String TRegistryIniFile::ReadString(const String& section, const String& ident, const String& def) {
  return FRegIniFile->ReadString(section, ident, def);
}

void TRegistryIniFile::WriteString(const String& section, const String& ident,
                                   const String& value) {
  FRegIniFile->WriteString(section, ident, value);
}

int32_t TRegistryIniFile::ReadInteger(const String& section, const String& ident, int32_t def) {
  return FRegIniFile->ReadInteger(section, ident, def);
}

// Qualified to reach the number-storing write of TRegistry; going through
// TRegIniFile::WriteInteger would store text. ReadInteger accepts both forms.
void TRegistryIniFile::WriteInteger(const String& section, const String& ident, int32_t value) {
  FRegIniFile->InNewSection(section, [&] { FRegIniFile->TRegistry::WriteInteger(ident, value); });
}

// Chooses the reading by the stored type: a missing value gives the default, a string or
// expand-string is parsed by fromText, and another type is read by the given TRegistry method
// inside the section. An exception from that method passes on to the caller and is not turned into
// the default.
template <class T, class FromText>
T TRegistryIniFile::ReadTyped(const String& section, const String& ident, T def,
                              FromText fromText, T (TRegistry::*fromRegistry)(const String&)) {
  TRegDataInfo info;
  if (!ValueInfo(section, ident, info)) return def;
  if (info.RegData == rdString || info.RegData == rdExpandString) return fromText();
  T result = def;
  FRegIniFile->InSection(section, [&] { result = ((*FRegIniFile).*fromRegistry)(ident); });
  return result;
}

// A virtual call in fromText would come back to this method and, for a text value, recurse without
// end. The date and time readings below follow the same pattern.
double TRegistryIniFile::ReadFloat(const String& section, const String& ident, double def) {
  // The base class's text reading, called non-virtually.
  auto fromText = [&] { return TCustomIniFile::ReadFloat(section, ident, def); };
  return ReadTyped<double>(section, ident, def, fromText, &TRegistry::ReadFloat);
}

TDateTime TRegistryIniFile::ReadDate(const String& section, const String& ident, TDateTime def) {
  // The base class's text reading, called non-virtually.
  auto fromText = [&] { return TCustomIniFile::ReadDate(section, ident, def); };
  return ReadTyped<TDateTime>(section, ident, def, fromText, &TRegistry::ReadDate);
}

TDateTime TRegistryIniFile::ReadDateTime(const String& section, const String& ident, TDateTime def) {
  // The base class's text reading, called non-virtually.
  auto fromText = [&] { return TCustomIniFile::ReadDateTime(section, ident, def); };
  return ReadTyped<TDateTime>(section, ident, def, fromText, &TRegistry::ReadDateTime);
}

TDateTime TRegistryIniFile::ReadTime(const String& section, const String& ident, TDateTime def) {
  // The base class's text reading, called non-virtually.
  auto fromText = [&] { return TCustomIniFile::ReadTime(section, ident, def); };
  return ReadTyped<TDateTime>(section, ident, def, fromText, &TRegistry::ReadTime);
}

// Written by the TRegistry method and not as text, so ReadFloat later takes the fromRegistry
// branch of ReadTyped.
void TRegistryIniFile::WriteFloat(const String& section, const String& ident, double value) {
  FRegIniFile->InNewSection(section, [&] { FRegIniFile->WriteFloat(ident, value); });
}

void TRegistryIniFile::WriteDate(const String& section, const String& ident, TDateTime value) {
  FRegIniFile->InNewSection(section, [&] { FRegIniFile->WriteDate(ident, value); });
}

void TRegistryIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value) {
  FRegIniFile->InNewSection(section, [&] { FRegIniFile->WriteDateTime(ident, value); });
}

void TRegistryIniFile::WriteTime(const String& section, const String& ident, TDateTime value) {
  FRegIniFile->InNewSection(section, [&] { FRegIniFile->WriteTime(ident, value); });
}

// A missing value returns 0 and leaves the stream untouched. Text is left to the base class's
// reading; other types are copied as raw bytes.
int32_t TRegistryIniFile::ReadBinaryStream(const String& section, const String& ident,
                                           TStream* value) {
  TRegDataInfo info;
  if (!ValueInfo(section, ident, info)) return 0;
  if (info.RegData == rdString || info.RegData == rdExpandString)
    return TCustomIniFile::ReadBinaryStream(section, ident, value);
  TBytes bytes(static_cast<size_t>(info.DataSize));
  int32_t count = 0;
  FRegIniFile->InSection(section, [&] {
    count = FRegIniFile->ReadBinaryData(ident, bytes.data(), static_cast<int32_t>(bytes.size()));
  });
  // Cut to what was really read: the count stays 0 if the section vanished after ValueInfo, and a
  // negative count is taken as no bytes.
  bytes.resize(count > 0 ? static_cast<size_t>(count) : 0);
  return PutBytes(value, bytes);
}

void TRegistryIniFile::WriteBinaryStream(const String& section, const String& ident,
                                         TStream* value) {
  // The stream is read before the section is created, so an exception from reading it leaves no
  // new key behind.
  TBytes bytes = RestOfStream(value);
  FRegIniFile->InNewSection(section, [&] {
    FRegIniFile->WriteBinaryData(ident, bytes.data(), static_cast<int32_t>(bytes.size()));
  });
}

void TRegistryIniFile::ReadSection(const String& section, TStrings* strings) {
  FRegIniFile->ReadSection(section, strings);
}

void TRegistryIniFile::ReadSections(TStrings* strings) { FRegIniFile->ReadSections(strings); }

void TRegistryIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  FRegIniFile->ReadSectionValues(section, strings);
}

// As in TRegIniFile, an empty name removes only the values of the key itself and keeps the other
// sections.
void TRegistryIniFile::EraseSection(const String& section) { FRegIniFile->EraseSection(section); }

void TRegistryIniFile::DeleteKey(const String& section, const String& ident) {
  FRegIniFile->DeleteKey(section, ident);
}
