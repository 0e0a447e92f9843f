// What another X client puts on the wire, read through a wire of scripted properties: transfers
// read in several requests and in INCR pieces, XdndAware, XdndProxy and the XDND messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/X11Wire.h"
#include "tests/support/ScriptedX11Wire.h"

namespace {

using testsupport::kXAtom;
using testsupport::kXWindow;
using x11wire::TXId;

constexpr TXId kWireWindow = 0x200001, kWireProperty = 0x300;

// Each item adds its four bytes in the host's byte order, so the items read back as the same
// numbers only by a reader using that order too. On a little-endian machine {5} becomes 05 00 00
// 00.
std::string WireItems32(std::initializer_list<uint32_t> items) {
  std::string bytes;
  for (uint32_t item : items) bytes.append(reinterpret_cast<const char*>(&item), 4);
  return bytes;
}

TEST(X11Wire, ATransferIsReadWholeOverSeveralRequestsAndDeleted) {
  for (int format : {8, 16, 32}) {
    SCOPED_TRACE(format);
    testsupport::TScriptedX11Wire wire;
    const TXId text = wire.InternAtom("UTF8_STRING"), incr = wire.InternAtom("INCR");
    // 600 KB: three requests of at most 256 KB.
    testsupport::TScriptedProperty p{text, format, std::string(600 * 1024, '\0')};
    // The first term alone repeats every 256 bytes, so blocks 256 KB apart would be identical and
    // a repeated or swapped request would pass. The slower second term tells them apart: byte 0 is
    // 0, while byte 262144 is 1044 modulo 256, which is 20.
    for (size_t i = 0; i < p.Items.size(); ++i) p.Items[i] = static_cast<char>(i * 7 + i / 251);
    wire.Properties[{kWireWindow, kWireProperty}] = p;
    std::string bytes;
    TXId type = 0;
    ASSERT_TRUE(x11wire::ReceiveTransfer(wire, kWireWindow, kWireProperty, incr, bytes, type));
    EXPECT_EQ(type, text);
    // The wire is new for each format, so the count starts over. 614400 bytes are two full
    // requests of 262144 and one of 90112, with no further request just to find the end.
    EXPECT_EQ(wire.Reads, 3);
    EXPECT_EQ(bytes, testsupport::ItemsAsRead(p, 0, p.Items.size()));
    EXPECT_FALSE(wire.Properties.count({kWireWindow, kWireProperty})) << "taken, so deleted";
  }
}

TEST(X11Wire, AnIncrTransferJoinsItsPiecesUpToTheEmptyOne) {
  testsupport::TScriptedX11Wire wire;
  const TXId text = wire.InternAtom("UTF8_STRING"), incr = wire.InternAtom("INCR");
  // The announced 1000 is deliberately not the length of the text, which is 9 + 13 = 22 bytes: the
  // empty piece ends the transfer, not a byte count.
  wire.Properties[{kWireWindow, kWireProperty}] = {incr, 32, WireItems32({1000})};
  // The piece after the empty one must stay out of the result.
  wire.Pieces = {{text, 8, "Жаба "}, {text, 8, "и мачка"}, {text, 8, ""}, {text, 8, "late"}};
  std::string bytes;
  TXId type = 0;
  ASSERT_TRUE(x11wire::ReceiveTransfer(wire, kWireWindow, kWireProperty, incr, bytes, type));
  EXPECT_EQ(bytes, "Жаба и мачка");
  // An owner that stops before the empty piece gives nothing.
  wire.Properties[{kWireWindow, kWireProperty}] = {incr, 32, WireItems32({1000})};
  wire.Pieces = {{text, 8, "half"}};
  // Only the return value is checked; what a failed transfer leaves in the output string is not
  // fixed here.
  EXPECT_FALSE(x11wire::ReceiveTransfer(wire, kWireWindow, kWireProperty, incr, bytes, type));
  // A missing property is no transfer.
  wire.Properties.clear();
  EXPECT_FALSE(x11wire::ReceiveTransfer(wire, kWireWindow, kWireProperty, incr, bytes, type));
}

TEST(X11Wire, XdndAwareAndXdndProxy) {
  struct Case {
    testsupport::TScriptedProperty aware;
    // The version expected from the property: 9 is capped to 5, 4 stays, and 2 is too old and
    // gives 0. The right number under format 8, or with a type other than ATOM, gives 0 as well.
    long version;
  } cases[] = {{{kXAtom, 32, WireItems32({5})}, 5},
               {{kXAtom, 32, WireItems32({4})}, 4},
               {{kXAtom, 32, WireItems32({9})}, 5},
               {{kXAtom, 32, WireItems32({2})}, 0},
               {{kXAtom, 8, std::string("\x05\0\0\0", 4)}, 0},
               {{kXWindow, 32, WireItems32({5})}, 0}};
  for (const Case& c : cases) {
    testsupport::TScriptedX11Wire wire;
    const TXId aware = wire.InternAtom("XdndAware");
    wire.Properties[{kWireWindow, aware}] = c.aware;
    EXPECT_EQ(x11wire::AwareVersion(wire, aware, kWireWindow), c.version);
  }
  testsupport::TScriptedX11Wire wire;
  const TXId proxy = wire.InternAtom("XdndProxy");
  // Without the property the window stands for itself.
  EXPECT_EQ(x11wire::ProxyOf(wire, proxy, kWireWindow), kWireWindow);
  wire.Properties[{kWireWindow, proxy}] = {kXWindow, 32, WireItems32({0x500001})};
  EXPECT_EQ(x11wire::ProxyOf(wire, proxy, kWireWindow), kWireWindow) << "a stale proxy";
  // A proxy counts only when its own XdndProxy names itself, which tells a live one from an id
  // left behind.
  wire.Properties[{0x500001, proxy}] = {kXWindow, 32, WireItems32({0x500001})};
  EXPECT_EQ(x11wire::ProxyOf(wire, proxy, kWireWindow), TXId{0x500001});
}

TEST(X11Wire, TheXdndMessages) {
  testsupport::TScriptedX11Wire wire;
  const TXId typeList = wire.InternAtom("XdndTypeList");
  const long a = static_cast<long>(wire.InternAtom("text/plain"));
  const long b = static_cast<long>(wire.InternAtom("text/uri-list"));
  const uint32_t unknown = 0x999;
  wire.Properties[{0x600001, typeList}] = {
      kXAtom, 32, WireItems32({static_cast<uint32_t>(a), unknown, static_cast<uint32_t>(b)})};
  // Bit 0 of the second item is clear, so the types come from the last three items in their order,
  // skipping the zero, although the source window also has a type list.
  const long threeTypes[5] = {0x600001, 5L << 24, b, 0, a};
  EXPECT_EQ(x11wire::OfferedTypes(wire, typeList, threeTypes),
            (std::vector<std::string>{"text/uri-list", "text/plain"}));
  // With bit 0 set the source's property is read instead. Its order, text/plain first, shows that
  // the item holding b was not used.
  const long moreTypes[5] = {0x600001, (5L << 24) | 1, b, 0, 0};
  EXPECT_EQ(x11wire::OfferedTypes(wire, typeList, moreTypes),
            (std::vector<std::string>{"text/plain", "text/uri-list"}))
      << "the list, without the atom the server does not know";
  const x11wire::TXdndEnter enter = x11wire::ReadEnter(moreTypes);
  EXPECT_EQ(enter.Version, 5);
  EXPECT_TRUE(enter.MoreTypes);
  EXPECT_EQ(enter.Source, TXId{0x600001});

  // The root position packs x into the high 16 bits and y into the low 16. The action is any atom,
  // so a type's atom serves.
  const long position[5] = {0x600001, 0, (1900L << 16) | 1000, 4242, a};
  const x11wire::TXdndPosition p = x11wire::ReadPosition(position);
  EXPECT_EQ(p.RootX, 1900);
  EXPECT_EQ(p.RootY, 1000);
  EXPECT_EQ(p.Time, TXId{4242});
  EXPECT_EQ(p.Action, static_cast<TXId>(a));
  // The value 3 has a second flag set beside bit 0, so acceptance must be tested as a bit, not by
  // comparing with 1.
  const long status[5] = {0x700001, 3, 0, 0, b};
  EXPECT_TRUE(x11wire::ReadStatus(status).Accepted);
  EXPECT_EQ(x11wire::ReadStatus(status).Action, static_cast<TXId>(b));
  // Here the action is the third item, not the fifth as in the status message, and it is read even
  // when the drop was refused.
  const long finished[5] = {0x700001, 0, b, 0, 0};
  EXPECT_FALSE(x11wire::ReadFinished(finished).Accepted);
  EXPECT_EQ(x11wire::ReadFinished(finished).Action, static_cast<TXId>(b));
}

}  // namespace
