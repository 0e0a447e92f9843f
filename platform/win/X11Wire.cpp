// Reading what another X client put on the wire, apart from Xlib (see X11Wire.h).
#include "platform/win/X11Wire.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/UnicodeText.h"

namespace x11wire {

namespace {

constexpr TXId AtomType = 4;    // XA_ATOM
constexpr TXId WindowType = 33;  // XA_WINDOW

// The one 32-bit item of a property of the type, or 0 when it holds anything else.
long SingleItem(TWire& wire, TXId window, TXId property, TXId type) {
  TPropertyRead read;
  if (!wire.ReadProperty(window, property, 0, 1, type, read) || read.Format != 32 ||
      read.Count != 1 || read.Bytes.size() < sizeof(long))
    return 0;
  long item = 0;
  std::memcpy(&item, read.Bytes.data(), sizeof item);
  return item;
}

}  // namespace

bool TakeProperty(TWire& wire, TXId window, TXId property, std::string& bytes, TXId& type) {
  bytes.clear();
  type = 0;
  long offset = 0;
  for (;;) {
    TPropertyRead read;
    if (!wire.ReadProperty(window, property, offset, 65536, 0, read)) return false;
    type = read.Type;
    // Xlib hands 32-bit items over as longs.
    const size_t unit = read.Format == 32 ? sizeof(long) : static_cast<size_t>(read.Format / 8);
    bytes.append(read.Bytes, 0, std::min(read.Bytes.size(), read.Count * unit));
    if (bytes.size() > MaxForeignTransfer) {
      wire.DeleteProperty(window, property);
      return false;
    }
    if (!read.After || read.Type == 0) break;
    offset += static_cast<long>(read.Count * static_cast<unsigned long>(read.Format / 8) / 4);
  }
  wire.DeleteProperty(window, property);
  return type != 0;
}

bool ReceiveTransfer(TWire& wire, TXId window, TXId property, TXId incr, std::string& bytes,
                     TXId& type) {
  if (!TakeProperty(wire, window, property, bytes, type)) return false;
  if (type != incr) return true;
  // A large transfer comes in pieces: each piece is a new value of the property, and an empty
  // one ends it. Deleting the property (done above) asks for the next.
  std::string whole;
  for (;;) {
    if (!wire.WaitForNewValue(window, property)) return false;
    std::string piece;
    if (!TakeProperty(wire, window, property, piece, type)) continue;  // an old notice
    if (piece.empty()) break;
    whole += piece;
    // Another client's data are not trusted to end: past the cap they are refused whole.
    if (whole.size() > MaxForeignTransfer) return false;
  }
  bytes = std::move(whole);
  return true;
}

std::vector<TXId> AtomsOf(const std::string& bytes) {
  std::vector<TXId> atoms(bytes.size() / sizeof(TXId));
  std::copy_n(bytes.data(), atoms.size() * sizeof(TXId), reinterpret_cast<char*>(atoms.data()));
  return atoms;
}

TForeignClipboard ReadOwnerClipboard(TWire& wire, TXId targetsAtom, const TFetchTarget& fetch) {
  // The owner's targets by name; the table decides what each one brings.
  std::string bytes;
  std::vector<std::string> targets;
  if (fetch(targetsAtom, bytes))
    for (TXId atom : AtomsOf(bytes))
      targets.push_back(UTF8Encode(UTF8ToString(wire.AtomName(atom))));
  return ReadForeignClipboard(targets, [&](const std::string& target, std::string& fetched) {
    return !target.empty() && fetch(wire.InternAtom(target), fetched);
  });
}

long AwareVersion(TWire& wire, TXId awareAtom, TXId window) {
  const long version = SingleItem(wire, window, awareAtom, AtomType);
  return version >= 3 ? std::min(version, XdndVersion) : 0;
}

TXId ProxyOf(TWire& wire, TXId proxyAtom, TXId window) {
  auto read = [&](TXId w) { return static_cast<TXId>(SingleItem(wire, w, proxyAtom, WindowType)); };
  const TXId proxy = read(window);
  // A proxy counts only when it names itself as its own proxy (a stale one does not).
  return proxy != 0 && read(proxy) == proxy ? proxy : window;
}

TXdndEnter ReadEnter(const long data[5]) {
  TXdndEnter enter;
  enter.Source = static_cast<TXId>(data[0]);
  enter.Version = (data[1] >> 24) & 0xFF;
  enter.MoreTypes = (data[1] & 1) != 0;
  return enter;
}

std::vector<std::string> OfferedTypes(TWire& wire, TXId typeListAtom, const long data[5]) {
  std::vector<TXId> atoms;
  const TXdndEnter enter = ReadEnter(data);
  if (enter.MoreTypes) {
    TPropertyRead read;
    if (wire.ReadProperty(enter.Source, typeListAtom, 0, 256, AtomType, read) &&
        read.Format == 32) {
      atoms = AtomsOf(read.Bytes);
      atoms.resize(std::min<size_t>(atoms.size(), read.Count));
    }
  } else {
    for (int i = 2; i < 5; ++i)
      if (data[i]) atoms.push_back(static_cast<TXId>(data[i]));
  }
  std::vector<std::string> names;
  for (TXId atom : atoms) {
    std::string name = wire.AtomName(atom);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

TXdndPosition ReadPosition(const long data[5]) {
  TXdndPosition position;
  position.Source = static_cast<TXId>(data[0]);
  position.RootX = static_cast<int>((data[2] >> 16) & 0xFFFF);
  position.RootY = static_cast<int>(data[2] & 0xFFFF);
  position.Time = static_cast<TXId>(data[3]);
  position.Action = static_cast<TXId>(data[4]);
  return position;
}

TXdndDrop ReadDrop(const long data[5]) {
  TXdndDrop drop;
  drop.Source = static_cast<TXId>(data[0]);
  drop.Time = static_cast<TXId>(data[2]);
  return drop;
}

TXdndAnswer ReadStatus(const long data[5]) {
  return {static_cast<TXId>(data[0]), (data[1] & 1) != 0, static_cast<TXId>(data[4])};
}

TXdndAnswer ReadFinished(const long data[5]) {
  return {static_cast<TXId>(data[0]), (data[1] & 1) != 0, static_cast<TXId>(data[2])};
}

}  // namespace x11wire
