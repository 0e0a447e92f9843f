// Typed registry values as another process left them in the store, read through every typed
// reader; and arbitrary bytes as a text file whose encoding is told by its first bytes.
//
// Input: the value lines of one key of the store (the harness adds the format line, the key and
// the end). A damaged store and a value of the wrong type or size raise the registry's error; a
// crash, any other error, or a value whose readers disagree about its size is a finding. The same
// bytes are loaded as a string list, which saves to text that loads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/FuzzRegistryStore.h"
#include "platform/config/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"

using fuzzregistry::kValuesRead;
using fuzzregistry::StoreFile;

namespace {

void ReadValues(const std::string& lines) {
  {
    std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
    out << "association-records registry 1\nkey \"HKEY_CURRENT_USER\" \"Software\" \"Fuzz\"\n"
        << lines << "\nend\n";
  }
  TRegistry reg(KEY_READ);
  try {
    if (!reg.OpenKeyReadOnly(u"Software\\Fuzz")) return;
  } catch (const ERegistryException&) {
    return;
  }
  TStringList names;
  reg.GetValueNames(&names);
  for (int i = 0; i < names.Count() && i < kValuesRead; ++i) {
    const String name = names.Strings(i);
    TRegDataInfo info;
    if (!reg.GetDataInfo(name, info)) __builtin_trap();
    if (reg.GetDataSize(name) != info.DataSize || reg.GetDataType(name) != info.RegData)
      __builtin_trap();
    auto quietly = [](auto read) {
      try {
        read();
      } catch (const ERegistryException&) {
      }
    };
    quietly([&] { reg.ReadString(name); });
    quietly([&] { reg.ReadInteger(name); });
    quietly([&] { reg.ReadFloat(name); });
    quietly([&] {
      std::vector<uint8_t> buffer(static_cast<size_t>(info.DataSize) + 1);
      if (reg.ReadBinaryData(name, buffer.data(), static_cast<int32_t>(buffer.size())) !=
          info.DataSize)
        __builtin_trap();
    });
  }
}

std::string Saved(const TStringList& list) {
  TMemoryStream saved;
  list.SaveToStream(&saved);
  return std::string(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.Size()));
}

// Text that is not well-formed (an unpaired surrogate in UTF-16, a stray byte in UTF-8) cannot
// come through saving unchanged; what was saved once must load back to the same lines and save
// to the same bytes.
void LoadText(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.Write(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  TStringList list;
  list.LoadFromStream(&stream);
  const std::string saved = Saved(list);
  TMemoryStream again;
  again.Write(saved.data(), static_cast<int32_t>(saved.size()));
  again.SetPosition(0);
  TStringList reloaded;
  reloaded.LoadFromStream(&again);
  if (Saved(reloaded) != saved) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadValues(std::string(reinterpret_cast<const char*>(data), size));
  LoadText(data, size);
  return 0;
}
