// What another X client puts on the wire, read as the X11 back end reads it, through a server
// made of the input: the clipboard owner's answers (its TARGETS list, each target's data whole
// or in INCR pieces), the XdndAware, XdndProxy and XdndTypeList properties of its windows, and
// the XDND client messages it sends (enter, position, drop, status, finished).
//
// The server answers property reads as an X server does (in 32-bit units from an offset, the
// bytes left after, 32-bit items handed over as longs), so a transfer read back must be the
// property's bytes exactly, or the INCR pieces joined; what was taken is deleted. A version, a
// proxy or a type list out of what the wire allows is a finding, and so is any crash.
//
// Input: records of a kind byte, a 16-bit little-endian length and that many bytes. A property
// value is a type selector byte, a format selector byte and the items as the wire has them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/win/HeadlessBackEnd.h"
#include "platform/win/X11Wire.h"
#include "tests/support/ScriptedX11Wire.h"

namespace {

using x11wire::TXId;

void Check(bool condition) {
  if (!condition) std::abort();
}

using testsupport::kXAtom;
using testsupport::kXString;
using testsupport::kXWindow;
using TProperty = testsupport::TScriptedProperty;

constexpr TXId ClipWindow = 0x200001, TransferProperty = 0x300;
constexpr TXId DropWindow = 0x400001, SourceWindow = 0x500001;

class TInputServer : public testsupport::TScriptedX11Wire {
 public:
  TInputServer() {
    for (const char* name : {"TARGETS", "INCR", "UTF8_STRING", "text/plain;charset=utf-8",
                             "text/plain", "TEXT", "text/uri-list", "text/rtf", "text/html",
                             "XdndAware", "XdndProxy", "XdndTypeList", "XdndActionCopy"})
      InternAtom(name);
  }
};

TProperty ValueOf(TInputServer& server, const std::string& payload) {
  TProperty p;
  p.Type = kXString;
  if (payload.size() < 2) return p;
  const uint8_t typeSelector = static_cast<uint8_t>(payload[0]);
  static const int formats[] = {8, 16, 32};
  p.Format = formats[static_cast<uint8_t>(payload[1]) % 3];
  p.Type = typeSelector < 0x40 ? (typeSelector == 0 ? kXAtom : typeSelector)
                               : (typeSelector < 0x80 ? kXWindow : server.InternAtom("INCR"));
  p.Items = payload.substr(2);
  p.Items.resize(p.Items.size() / (p.Format / 8) * (p.Format / 8));
  return p;
}

// What the read gives for a property value.
std::string AsRead(const TProperty& p) { return testsupport::ItemsAsRead(p, 0, p.Items.size()); }

// One answer of the clipboard's owner: a value, and the pieces that follow an INCR one.
struct TAnswer {
  TProperty Value;
  std::deque<TProperty> Pieces;
};

void CheckMessage(TInputServer& server, const long data[5]) {
  const x11wire::TXdndEnter enter = x11wire::ReadEnter(data);
  Check(enter.Version >= 0 && enter.Version <= 0xFF);
  const std::vector<std::string> types =
      x11wire::OfferedTypes(server, server.InternAtom("XdndTypeList"), data);
  Check(types.size() <= (enter.MoreTypes ? 256u : 3u));
  for (const std::string& type : types) Check(!type.empty());
  const x11wire::TXdndPosition position = x11wire::ReadPosition(data);
  Check(position.RootX >= 0 && position.RootX <= 0xFFFF && position.RootY >= 0 &&
        position.RootY <= 0xFFFF);
  x11wire::ReadDrop(data);
  x11wire::ReadStatus(data);
  x11wire::ReadFinished(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static THeadlessSession* session = new THeadlessSession;
  (void)session;
  TInputServer server;
  std::deque<TAnswer> answers;
  std::vector<std::vector<long>> messages;
  for (size_t at = 0; at + 3 <= size;) {
    const uint8_t kind = data[at] % 8;
    size_t length = data[at + 1] | (data[at + 2] << 8);
    at += 3;
    length = std::min(length, size - at);
    const std::string payload(reinterpret_cast<const char*>(data + at), length);
    at += length;
    switch (kind) {
      case 0: answers.push_back({ValueOf(server, payload), {}}); break;
      case 1:
        if (!answers.empty()) answers.back().Pieces.push_back(ValueOf(server, payload));
        break;
      case 2:
        server.Properties[{DropWindow, server.InternAtom("XdndAware")}] = ValueOf(server, payload);
        break;
      case 3:
        server.Properties[{DropWindow, server.InternAtom("XdndProxy")}] = ValueOf(server, payload);
        break;
      case 4: {
        // The proxy's own XdndProxy, on the window the payload names first.
        if (payload.size() < 4) break;
        uint32_t window = 0;
        std::memcpy(&window, payload.data(), 4);
        server.Properties[{window, server.InternAtom("XdndProxy")}] =
            ValueOf(server, payload.substr(4));
        break;
      }
      case 5:
        server.Properties[{SourceWindow, server.InternAtom("XdndTypeList")}] =
            ValueOf(server, payload);
        break;
      case 6: {
        // Client message fields are 32-bit and reach us sign-extended into longs.
        std::vector<long> fields(5, 0);
        for (size_t i = 0; i < 5 && i * 4 + 4 <= payload.size(); ++i) {
          int32_t field = 0;
          std::memcpy(&field, payload.data() + i * 4, 4);
          fields[i] = field;
        }
        messages.push_back(std::move(fields));
        break;
      }
      default: server.InternAtom(payload); break;
    }
  }

  // Each transfer reads back as the owner sent it, and leaves no property behind.
  const TXId incr = server.InternAtom("INCR");
  auto fetch = [&](TXId, std::string& bytes) {
    if (answers.empty()) return false;
    TAnswer answer = std::move(answers.front());
    answers.pop_front();
    const std::string sent = AsRead(answer.Value);
    std::string joined;
    bool ended = false;
    for (const TProperty& piece : answer.Pieces) {
      if (piece.Items.empty()) {
        ended = true;
        break;
      }
      joined += AsRead(piece);
    }
    server.Properties[{ClipWindow, TransferProperty}] = answer.Value;
    server.Pieces = std::move(answer.Pieces);
    TXId type = 0;
    const bool ok =
        x11wire::ReceiveTransfer(server, ClipWindow, TransferProperty, incr, bytes, type);
    Check(!server.Properties.count({ClipWindow, TransferProperty}) || !ok);
    if (answer.Value.Type != incr) {
      Check(ok && bytes == sent && type == answer.Value.Type);
    } else {
      Check(ok == ended);
      if (ok) Check(bytes == joined);
    }
    server.Pieces.clear();
    return ok;
  };
  const TForeignClipboard held =
      x11wire::ReadOwnerClipboard(server, server.InternAtom("TARGETS"), fetch);
  for (const auto& [format, bytes] : held.Formats) Check(format != 0 && !bytes.empty());

  const long version = x11wire::AwareVersion(server, server.InternAtom("XdndAware"), DropWindow);
  Check(version == 0 || (version >= 3 && version <= x11wire::XdndVersion));
  const TXId proxy = x11wire::ProxyOf(server, server.InternAtom("XdndProxy"), DropWindow);
  Check(proxy == DropWindow ||
        server.Properties.count({proxy, server.InternAtom("XdndProxy")}) == 1);

  for (auto& fields : messages) {
    if (fields[0] == 0) fields[0] = static_cast<long>(SourceWindow);
    CheckMessage(server, fields.data());
  }
  return 0;
}
