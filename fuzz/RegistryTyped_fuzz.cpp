// Flags, dates and times as another process left them in the registry store: each value of one
// key read as a flag, a date, a date and time and a time, straight from the registry and through
// the registry's settings-file face (which reads a text value as text: "1", "2024-02-29" in the
// user's format), under settings the input chooses.
//
// A value of the wrong type or size raises the registry's error; a flag reads as its integer does;
// the settings-file face gives the default for a value it cannot read. Anything else (another
// exception, a crash) is a finding.
//
// Input: one settings byte (bit 0 the "d.m.yyyy" date format, bit 1 the decimal comma), then the
// value lines of the key "Software\Fuzz" and of its section "S" (the harness adds the format
// line, the keys and the end).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "fuzz/FuzzRegistryStore.h"
#include "platform/config/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/FormatSettings.h"

using fuzzregistry::kValuesRead;
using fuzzregistry::StoreFile;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}


template <typename Read>
void Quietly(Read read) {
  try {
    read();
  } catch (const ERegistryException&) {
  }
}

void ReadRegistry(TRegistry& reg, const String& name) {
  bool flag = false;
  int32_t number = 0;
  bool flagRead = false, numberRead = false;
  Quietly([&] { flag = reg.ReadBool(name), flagRead = true; });
  Quietly([&] { number = reg.ReadInteger(name), numberRead = true; });
  Check(flagRead == numberRead && (!flagRead || flag == (number != 0)));
  Quietly([&] { reg.ReadDate(name); });
  Quietly([&] { reg.ReadDateTime(name); });
  Quietly([&] { reg.ReadTime(name); });
}

void ReadSettings(TRegistryIniFile& ini, const String& name) {
  const TDateTime def = 12345.5;
  Quietly([&] { ini.ReadBool(u"S", name, true); });
  Quietly([&] { ini.ReadDate(u"S", name, def); });
  Quietly([&] { ini.ReadDateTime(u"S", name, def); });
  Quietly([&] { ini.ReadTime(u"S", name, def); });
  Quietly([&] { ini.ReadFloat(u"S", name, 1.5); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TFormatSettings& settings = FormatSettings();
  settings = TFormatSettings::Invariant();
  if (data[0] & 1) {
    settings.ShortDateFormat = u"d.m.yyyy";
    settings.DateSeparator = u'.';
  }
  if (data[0] & 2) {
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
  }
  const std::string lines(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
    out << "association-records registry 1\nkey \"HKEY_CURRENT_USER\" \"Software\" \"Fuzz\"\n"
        << lines << "\nkey \"HKEY_CURRENT_USER\" \"Software\" \"Fuzz\" \"S\"\n"
        << lines << "\nend\n";
  }
  TStringList names;
  try {
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(u"Software\\Fuzz")) return 0;
    reg.GetValueNames(&names);
    for (int i = 0; i < names.Count() && i < kValuesRead; ++i) ReadRegistry(reg, names.Strings(i));
  } catch (const ERegistryException&) {
    return 0;  // a damaged store
  }
  TRegistryIniFile ini(u"Software\\Fuzz", KEY_READ);
  for (int i = 0; i < names.Count() && i < kValuesRead; ++i) ReadSettings(ini, names.Strings(i));
  return 0;
}
