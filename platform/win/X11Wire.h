// What the clipboard and the drag and drop read of another X client: window properties it set
// (a transfer whole or in INCR pieces, a target list, XdndAware, XdndProxy, XdndTypeList) and the
// XDND client messages it sends. The reading is kept apart from Xlib behind a small wire, so it
// can be driven with bytes and no X server; the X11 back end hands it the server's answers.
// Xlib stays out of this header: ids are the unsigned longs Xlib holds atoms and windows in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/DragFormats.h"

namespace x11wire {

using TXId = unsigned long;  // an atom or a window; 0 is None

// The XDND version we speak.
constexpr long XdndVersion = 5;

// One read of a window property, as XGetWindowProperty gives it.
struct TPropertyRead {
  TXId Type = 0;            // None: the property does not exist
  int Format = 0;           // bits per item: 8, 16 or 32
  unsigned long Count = 0;  // items read
  unsigned long After = 0;  // bytes left past them
  std::string Bytes;        // the items as Xlib hands them over: 32-bit items as longs
};

// The X server's side of what is read.
class TWire {
 public:
  virtual ~TWire() = default;
  // Reads `length` 32-bit units of the property from `offset` (in the same units), asking for
  // `type` (0: any); false when the request fails.
  virtual bool ReadProperty(TXId window, TXId property, long offset, long length, TXId type,
                            TPropertyRead& read) = 0;
  virtual void DeleteProperty(TXId window, TXId property) = 0;
  // Waits for a new value of the property (the next piece of a transfer); false when none comes
  // in time.
  virtual bool WaitForNewValue(TXId window, TXId property) = 0;
  // The atom's name; empty for None or an atom the server does not know.
  virtual std::string AtomName(TXId atom) = 0;
  virtual TXId InternAtom(const std::string& name) = 0;
};

// Reads and deletes a transfer property; false when there is none, or when it holds more than
// MaxForeignTransfer (it is deleted then too).
bool TakeProperty(TWire& wire, TXId window, TXId property, std::string& bytes, TXId& type);
// The data the owner of a selection put in the property after its notice: the property itself, or
// for the type INCR the pieces it then puts there one by one, up to an empty one. False when it
// is missing, a piece does not come in time, or the whole passes MaxForeignTransfer.
bool ReceiveTransfer(TWire& wire, TXId window, TXId property, TXId incr, std::string& bytes,
                     TXId& type);
// A TARGETS answer's atoms (32-bit items, as longs); a partial last item is dropped.
std::vector<TXId> AtomsOf(const std::string& bytes);
// What the owner of the clipboard holds: its TARGETS by name, then each target the table reads.
// `fetch` asks the owner for one target by atom.
using TFetchTarget = std::function<bool(TXId target, std::string& bytes)>;
TForeignClipboard ReadOwnerClipboard(TWire& wire, TXId targetsAtom, const TFetchTarget& fetch);

// The XDND version a window speaks through its XdndAware property (0 when it is not aware).
long AwareVersion(TWire& wire, TXId awareAtom, TXId window);
// Where messages for the window go: its XdndProxy when the proxy names itself as its own proxy,
// else the window itself.
TXId ProxyOf(TWire& wire, TXId proxyAtom, TXId window);

// The XDND client messages: five 32-bit fields (as longs), the first naming the sender's window.
struct TXdndEnter {
  TXId Source = 0;
  long Version = 0;
  bool MoreTypes = false;  // the types are in the source's XdndTypeList, not in the message
};
TXdndEnter ReadEnter(const long data[5]);
// The types an enter message offers by name: its three, or its source's XdndTypeList; names the
// server does not know are left out.
std::vector<std::string> OfferedTypes(TWire& wire, TXId typeListAtom, const long data[5]);
struct TXdndPosition {
  TXId Source = 0;
  int RootX = 0, RootY = 0;
  TXId Time = 0;    // 0: none given
  TXId Action = 0;
};
TXdndPosition ReadPosition(const long data[5]);
struct TXdndDrop {
  TXId Source = 0;
  TXId Time = 0;  // 0: none given
};
TXdndDrop ReadDrop(const long data[5]);
// A target's answer to our position (XdndStatus) or drop (XdndFinished).
struct TXdndAnswer {
  TXId Target = 0;
  bool Accepted = false;
  TXId Action = 0;
};
TXdndAnswer ReadStatus(const long data[5]);
TXdndAnswer ReadFinished(const long data[5]);

}  // namespace x11wire
