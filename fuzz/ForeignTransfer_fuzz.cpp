// What another X client offers, by name and bytes: its clipboard targets read into the program's
// clipboard formats, and its XDND type list with the bytes it sends for each type as the data
// object the drop target reads: the formats it lists, every block it hands out (text, file lists
// and links from a URI list, RTF, registered formats). A CF_HDROP block must read back as the
// files it was made from. (What a drop target makes of the blocks has a target of its own.)
//
// Input: records of a type selector byte, a 16-bit little-endian length and that many bytes; a
// selector past the known names takes its bytes as the type's own name, the next record as its
// data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/win/Clipboard.h"
#include "platform/win/DragDrop.h"
#include "platform/win/DragFormats.h"
#include "platform/win/DropFiles.h"
#include "platform/win/ForeignDrag.h"
#include "platform/win/HeadlessBackEnd.h"

namespace {

std::vector<std::string> KnownTypes() {
  std::vector<std::string> names = ForeignTextTargets();
  names.insert(names.end(), {TargetLatin1, TargetUriList, TargetRtf});
  // Registered formats of the program's own, as the grid registers its drag formats.
  for (const char16_t* name : {u"Grid Column", u"Grid Cells", CFSTR_URL})
    for (const std::string& target : ForeignTargetsOf(RegisterClipboardFormat(name)))
      names.push_back(target);
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static THeadlessSession* session = new THeadlessSession;
  (void)session;
  static const std::vector<std::string> known = KnownTypes();
  std::vector<std::string> types;
  std::map<std::string, std::string> sent;
  std::string pendingName;
  bool named = false;
  for (size_t at = 0; at + 3 <= size;) {
    const uint8_t selector = data[at];
    size_t length = data[at + 1] | (data[at + 2] << 8);
    at += 3;
    length = std::min(length, size - at);
    std::string bytes(reinterpret_cast<const char*>(data + at), length);
    at += length;
    std::string type;
    if (named) {
      type = pendingName;
      named = false;
    } else if (selector < known.size() * 16) {
      type = known[selector % known.size()];
    } else {
      pendingName = bytes;
      named = true;
      continue;
    }
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    // A type whose owner refuses it: the type is listed, its fetch fails.
    if (selector % 7 != 6) sent[type] = std::move(bytes);
  }
  auto fetch = [&](const std::string& type, std::string& bytes) {
    auto found = sent.find(type);
    if (found == sent.end()) return false;
    bytes = found->second;
    return true;
  };
  const TForeignClipboard held = ReadForeignClipboard(types, fetch);
  for (const auto& [format, bytes] : held.Formats)
    if (format == 0 || bytes.empty()) __builtin_trap();

  TDragRef<TForeignDataObject> object(new TForeignDataObject(types, fetch));

  IEnumFORMATETC* formats = nullptr;
  if (object->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || !formats) __builtin_trap();
  FORMATETC format;
  uint32_t fetched = 0;
  while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) {
    if (object->QueryGetData(&format) != S_OK) __builtin_trap();
    std::string block;
    if (!ReadDataBlock(object.Get(), format, block)) continue;
    if (format.cfFormat == CF_HDROP) {
      std::vector<String> files = ReadDropFiles(block.data(), block.size());
      if (files.empty()) __builtin_trap();
    }
  }
  formats->Release();

  return 0;
}
