// Window properties and atoms another X client set, answered as an X server answers property
// reads: in 32-bit units from an offset, the bytes left after, 32-bit items handed over as longs,
// another type read as nothing with the whole size after, an offset past the end refused. The
// values of a property's transfer in pieces wait in Pieces. Header-only, for the test programs
// and fuzz targets that link the window layer.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "platform/win/X11Wire.h"

namespace testsupport {

constexpr x11wire::TXId kXAtom = 4, kXString = 31, kXWindow = 33;  // the predefined atoms

struct TScriptedProperty {
  x11wire::TXId Type = kXString;
  int Format = 8;
  std::string Items;  // as on the wire: 32-bit items in 4 bytes
};

// The items of a property as a read hands them over: 32-bit ones widened to longs.
inline std::string ItemsAsRead(const TScriptedProperty& p, size_t from, size_t count) {
  if (p.Format != 32) return p.Items.substr(from, count);
  std::string bytes;
  for (size_t i = from; i + 4 <= from + count; i += 4) {
    uint32_t item = 0;
    std::memcpy(&item, p.Items.data() + i, 4);
    const long wide = static_cast<long>(item);
    bytes.append(reinterpret_cast<const char*>(&wide), sizeof wide);
  }
  return bytes;
}

class TScriptedX11Wire : public x11wire::TWire {
 public:
  TScriptedX11Wire() {
    for (const auto& [atom, name] : {std::pair<x11wire::TXId, const char*>{kXAtom, "ATOM"},
                                     {kXString, "STRING"},
                                     {kXWindow, "WINDOW"}}) {
      FNames[atom] = name;
      FIds[name] = atom;
    }
  }

  std::map<std::pair<x11wire::TXId, x11wire::TXId>, TScriptedProperty> Properties;
  std::deque<TScriptedProperty> Pieces;
  int Reads = 0;

  bool ReadProperty(x11wire::TXId window, x11wire::TXId property, long offset, long length,
                    x11wire::TXId type, x11wire::TPropertyRead& read) override {
    ++Reads;
    read = {};
    auto found = Properties.find({window, property});
    if (found == Properties.end()) return true;  // type None
    const TScriptedProperty& p = found->second;
    read.Type = p.Type;
    read.Format = p.Format;
    if (type != 0 && type != p.Type) {
      read.After = p.Items.size();
      return true;
    }
    const size_t from = static_cast<size_t>(offset) * 4;
    if (offset < 0 || from > p.Items.size()) return false;  // BadValue
    const size_t n = std::min(p.Items.size() - from, static_cast<size_t>(length) * 4);
    read.Count = n / static_cast<size_t>(p.Format / 8);
    read.After = p.Items.size() - from - n;
    read.Bytes = ItemsAsRead(p, from, n);
    return true;
  }
  void DeleteProperty(x11wire::TXId window, x11wire::TXId property) override {
    Properties.erase({window, property});
  }
  bool WaitForNewValue(x11wire::TXId window, x11wire::TXId property) override {
    if (Pieces.empty()) return false;
    Properties[{window, property}] = std::move(Pieces.front());
    Pieces.pop_front();
    return true;
  }
  std::string AtomName(x11wire::TXId atom) override {
    auto found = FNames.find(atom);
    return found == FNames.end() ? std::string() : found->second;
  }
  // New names get the atoms 0x100 and up, in the order they are first asked for.
  x11wire::TXId InternAtom(const std::string& name) override {
    auto known = FIds.find(name);
    if (known != FIds.end()) return known->second;
    const x11wire::TXId atom = 0x100 + FNames.size();
    FNames[atom] = name;
    FIds[name] = atom;
    return atom;
  }

 private:
  std::map<x11wire::TXId, std::string> FNames;
  std::map<std::string, x11wire::TXId> FIds;
};

}  // namespace testsupport
