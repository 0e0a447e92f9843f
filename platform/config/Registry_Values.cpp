// TRegistry: reading and writing the values of the open key, with the system's data layouts
// (strings in UTF-16 with a terminating zero, 32-bit integers and doubles in little-endian order).
#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/config/IniFiles_Text.h"
#include "platform/config/Registry.h"
#include "platform/config/Registry_Store.h"

// Holds a copy of a stored value, with the type number still as the store has it.
struct TRegistry::TValue {
  uint32_t Type = REG_NONE;
  TBytes Data;
};

namespace {

// Type numbers without a case of their own become rdUnknown, so callers of the public methods
// cannot tell them apart.
TRegDataType DataTypeToRegData(uint32_t type) {
  switch (type) {
    case REG_SZ:
      return rdString;
    case REG_EXPAND_SZ:
      return rdExpandString;
    case REG_DWORD:
      return rdInteger;
    case REG_BINARY:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

// Being noreturn, this and the two helpers below can end a failed check without a return after the
// call.
[[noreturn]] void GetDataFailed(const String& name) {
  throw ERegistryException(Format(u"Failed to get data for '%s'", {name}));
}

[[noreturn]] void SetDataFailed(const String& name) {
  throw ERegistryException(Format(u"Failed to set data for '%s'", {name}));
}

[[noreturn]] void InvalidType(const String& name) {
  throw ERegistryException(Format(u"Invalid data type for '%s'", {name}));
}

// Shifting the bits puts the lowest byte first whatever the machine's own order: 1.0 is stored as
// 00 00 00 00 00 00 F0 3F.
TBytes DoubleBytes(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  TBytes data(8);
  for (int i = 0; i < 8; ++i) data[i] = static_cast<uint8_t>(bits >> (8 * i));
  return data;
}

}  // namespace

// Loads the store anew for each read, so changes made by other processes are seen. False covers a
// closed key, a missing query right, a deleted key and a missing value alike; exceptions from Load
// pass through.
bool TRegistry::ReadValue(const String& name, TValue& value) {
  if (!FOpen || !(FCurrentAccess & KEY_QUERY_VALUE)) return false;
  TRegTree tree;
  FStore->Load(tree);
  const TRegKeyNode* node = tree.Find(FullPath(FCurrent));
  const TRegValueData* found = node ? node->FindValue(name) : nullptr;
  if (!found) return false;
  // Copied out because found points into the local tree, which is gone on return.
  value.Type = found->Type;
  value.Data = found->Data;
  return true;
}

void TRegistry::WriteValue(const String& name, uint32_t type, const TBytes& data) {
  if (!FOpen || !(FCurrentAccess & KEY_SET_VALUE)) SetDataFailed(name);
  const std::vector<String> full = FullPath(FCurrent);
  bool keyFound = false;
  bool written = FStore->Change([&](TRegTree& tree) {
    // Find rather than Create: a key deleted since it was opened is not brought back by a write.
    // Returning false then leaves the store unwritten.
    TRegKeyNode* node = tree.Find(full);
    keyFound = node != nullptr;
    if (node) node->SetValue(name, type, data);
    return keyFound;
  });
  if (!written || !keyFound) SetDataFailed(name);
}

bool TRegistry::GetDataInfo(const String& name, TRegDataInfo& info) {
  TValue value;
  // Reset first, so that a caller gets default contents rather than old ones when the read fails.
  info = TRegDataInfo();
  if (!ReadValue(name, value)) return false;
  info.RegData = DataTypeToRegData(value.Type);
  info.DataSize = static_cast<int32_t>(value.Data.size());
  return true;
}

TRegDataType TRegistry::GetDataType(const String& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.RegData : rdUnknown;
}

// -1 tells a value that cannot be read from one whose data is empty, which gives 0.
int32_t TRegistry::GetDataSize(const String& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

bool TRegistry::ValueExists(const String& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

// Reports failure by its result, where WriteValue raises. When there was nothing to delete, the
// callback returns false and the store is not rewritten.
bool TRegistry::DeleteValue(const String& name) {
  if (!FOpen || !(FCurrentAccess & KEY_SET_VALUE)) return false;
  const std::vector<String> full = FullPath(FCurrent);
  bool deleted = false;
  bool written = FStore->Change([&](TRegTree& tree) {
    TRegKeyNode* node = tree.Find(full);
    deleted = node && node->DeleteValue(name);
    return deleted;
  });
  return written && deleted;
}

// Data larger than bufSize raises instead of being cut, and type is set only on success.
TBytes TRegistry::GetData(const String& name, int32_t bufSize, TRegDataType& type) {
  TValue value;
  if (!ReadValue(name, value) || value.Data.size() > static_cast<size_t>(bufSize))
    GetDataFailed(name);
  type = DataTypeToRegData(value.Type);
  return value.Data;
}

String TRegistry::ReadString(const String& name) {
  TValue value;
  // This comes before the type check, so a value of any type with empty data reads as an empty
  // string; only data with content can raise for its type.
  if (!ReadValue(name, value) || value.Data.empty()) return String();
  TRegDataType type = DataTypeToRegData(value.Type);
  if (type != rdString && type != rdExpandString) InvalidType(name);
  return RegistryDataString(value.Data);
}

String TRegistry::ReadValueAsText(const String& name) {
  TValue value;
  if (!ReadValue(name, value)) return String();
  switch (DataTypeToRegData(value.Type)) {
    case rdString:
    case rdExpandString:
      return RegistryDataString(value.Data);
    case rdInteger:
      // Up to four bytes are joined with the lowest first and shown as signed, so FF FF FF FF
      // gives "-1". Longer integer data leaves the switch and is shown as hexadecimal, like binary
      // and unknown types.
      if (value.Data.size() <= 4) {
        uint32_t number = 0;
        for (size_t i = 0; i < value.Data.size(); ++i)
          number |= static_cast<uint32_t>(value.Data[i]) << (8 * i);
        return IntToStr(static_cast<int32_t>(number));
      }
      break;
    default:
      break;
  }
  return TIniText::HexText(value.Data);
}

// Data over four bytes fails in GetData before the type is looked at, so a long string raises
// "Failed to get data" and not "Invalid data type". Shorter integer data is filled up with zeros:
// FF 00 reads as 255.
int32_t TRegistry::ReadInteger(const String& name) {
  TRegDataType type;
  TBytes data = GetData(name, 4, type);
  if (type != rdInteger) InvalidType(name);
  uint32_t number = 0;
  for (size_t i = 0; i < data.size(); ++i) number |= static_cast<uint32_t>(data[i]) << (8 * i);
  return static_cast<int32_t>(number);
}

bool TRegistry::ReadBool(const String& name) { return ReadInteger(name) != 0; }

// The mirror of DoubleBytes. GetData refuses more than eight bytes; fewer, or a type other than
// binary, raises here.
double TRegistry::ReadEightBytes(const String& name) {
  TRegDataType type;
  TBytes data = GetData(name, 8, type);
  if (type != rdBinary || data.size() != 8) InvalidType(name);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(data[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Numbers, dates and times share one stored form, so nothing in the store tells which of these
// methods should read a value.
double TRegistry::ReadFloat(const String& name) { return ReadEightBytes(name); }
TDateTime TRegistry::ReadDate(const String& name) { return ReadEightBytes(name); }
TDateTime TRegistry::ReadDateTime(const String& name) { return ReadEightBytes(name); }
TDateTime TRegistry::ReadTime(const String& name) { return ReadEightBytes(name); }

// Returns the number of bytes copied. A missing value and an empty one both give 0, while strings,
// integers and data too large for the buffer raise without touching it.
int32_t TRegistry::ReadBinaryData(const String& name, void* buffer, int32_t bufSize) {
  TValue value;
  if (!ReadValue(name, value)) return 0;
  TRegDataType type = DataTypeToRegData(value.Type);
  const auto size = static_cast<int32_t>(value.Data.size());
  if ((type != rdBinary && type != rdUnknown) || size > bufSize) InvalidType(name);
  if (size > 0) std::memcpy(buffer, value.Data.data(), value.Data.size());
  return size;
}

// The zero unit counts in the stored size: "ab" takes six bytes, and GetDataSize reports 6.
void TRegistry::WriteString(const String& name, const String& value) {
  WriteValue(name, REG_SZ, RegistryStringData(value));
}

void TRegistry::WriteExpandString(const String& name, const String& value) {
  WriteValue(name, REG_EXPAND_SZ, RegistryStringData(value));
}

// The cast keeps the bit pattern, so -2 is stored as FE FF FF FF and ReadInteger turns it back
// into -2.
void TRegistry::WriteInteger(const String& name, int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  WriteValue(name, REG_DWORD,
             {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
}

void TRegistry::WriteBool(const String& name, bool value) { WriteInteger(name, value ? 1 : 0); }

// Stored as binary because ReadEightBytes accepts no other type.
void TRegistry::WriteFloat(const String& name, double value) {
  WriteValue(name, REG_BINARY, DoubleBytes(value));
}

void TRegistry::WriteDate(const String& name, TDateTime value) { WriteFloat(name, value); }
void TRegistry::WriteDateTime(const String& name, TDateTime value) { WriteFloat(name, value); }
void TRegistry::WriteTime(const String& name, TDateTime value) { WriteFloat(name, value); }

void TRegistry::WriteBinaryData(const String& name, const void* buffer, int32_t bufSize) {
  // Checked before the pointer arithmetic below, which needs a length of zero or more. Zero writes
  // an empty value.
  if (bufSize < 0) SetDataFailed(name);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  WriteValue(name, REG_BINARY, TBytes(bytes, bytes + bufSize));
}
