// Drag and drop with other clients of the X server (XDND, version 5). Our top-level windows are
// XdndAware: another client's drag over one of them reaches the registered drop targets through
// TIncomingDrag, with a data object that converts XdndSelection when asked. Our own drag, over a
// window of another client, speaks to it through a drop target object of the drag loop: it owns
// XdndSelection, sends enter, position, leave and drop, and serves the conversions. Another
// client is never waited for longer than the transfer time-out, so a drag never hangs.
#include <poll.h>

#include <algorithm>

#include "platform/rtl/TickCount.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/DragFormats.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowSystem.h"

#include "platform/win/X11Connection.h"

namespace {

// Two halves share the connection's Dnd state. For a drag of ours, XdndTargetAt finds the foreign
// window under the pointer and hands the drag loop a cached TXdndTarget, which turns the loop's
// calls into client messages. Its position and drop steps block in WaitForAnswer, which keeps
// calling ServeDrag because a target may want the data before it answers. For a drag from outside,
// HandleDragEvent routes the messages to the Incoming functions, which drive the one TIncomingDrag
// in Dnd.In. StartDragDrop has to run first, as the messages are built and recognised by the atoms
// it interns.
constexpr uint64_t AnswerTimeout = 3000;

// LastTime is 0 until an event has carried a server time; CurrentTime stands in until then.
Time ServerTime(const TX11Connection& x) { return x.LastTime ? x.LastTime : CurrentTime; }

std::string AtomName(Display* dpy, Atom atom) {
  // Atom 0 is caught here because asking the server for its name is a protocol error. The returned
  // string belongs to Xlib, so it is copied and then freed with XFree.
  char* name = atom ? XGetAtomName(dpy, atom) : nullptr;
  if (!name) return {};
  std::string result = name;
  XFree(name);
  return result;
}

DWORD EffectOfAction(const TX11DragState& d, Atom action) {
  if (action == d.ActionMove) return DROPEFFECT_MOVE;
  if (action == d.ActionLink) return DROPEFFECT_LINK;
  return DROPEFFECT_COPY;  // copy, and the actions we do not know ("ask", private ones)
}

// One action is named even when several effect bits are set, with move before copy before link:
// copy and move together give ActionMove. No known bit gives None.
Atom ActionOfEffect(const TX11DragState& d, DWORD effect) {
  if (effect & DROPEFFECT_MOVE) return d.ActionMove;
  if (effect & DROPEFFECT_COPY) return d.ActionCopy;
  if (effect & DROPEFFECT_LINK) return d.ActionLink;
  return None;
}

// The pointer's buttons and modifiers as the server has them now.
DWORD ServerKeyState(TX11Connection& x) {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  // The query fails when the pointer is on another screen than Root; that reads as nothing
  // pressed.
  if (!XQueryPointer(x.Dpy, x.Root, &root, &child, &rootX, &rootY, &winX, &winY, &mask)) return 0;
  DWORD keys = 0;
  if (mask & Button1Mask) keys |= MK_LBUTTON;
  if (mask & Button2Mask) keys |= MK_MBUTTON;
  if (mask & Button3Mask) keys |= MK_RBUTTON;
  if (mask & ShiftMask) keys |= MK_SHIFT;
  if (mask & ControlMask) keys |= MK_CONTROL;
  return keys;
}

// The event is delivered to one window but names another in its window field; the two differ when
// a target has a proxy. The event has room for five longs, so a longer list would write past its
// data.
void SendClientMessage(TX11Connection& x, Window to, Window window, Atom type,
                       std::initializer_list<long> data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = x.Dpy;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  int i = 0;
  for (long value : data) event.xclient.data.l[i++] = value;
  XSendEvent(x.Dpy, to, False, NoEventMask, &event);
  XFlush(x.Dpy);
}

// --- Serving our drag's data ---

void ServeDrag(TX11Connection& x, const XSelectionRequestEvent& request) {
  // The reply starts out as a refusal (property None), and only a branch that has stored data sets
  // its property. It is sent in every case, as the requestor is waiting for it.
  XSelectionEvent reply = SelectionReplyTo(x, request);
  Atom property = RequestProperty(request);
  if (IDataObject* data = x.Dnd.OutData) {
    if (request.target == x.Targets) {
      std::vector<Atom> list{x.Targets};
      for (const std::string& name : ExportTargets(data))
        list.push_back(XInternAtom(x.Dpy, name.c_str(), False));
      // For format 32 Xlib reads an array of longs, which is how Atom is stored, so the vector is
      // passed as it is and the length counts atoms, not bytes.
      XChangeProperty(x.Dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list.data()),
                      static_cast<int>(list.size()));
      reply.property = property;
    } else {
      std::string bytes;
      size_t limit = MaxPropertyBytes(x);
      // The data must fit one property change, as nothing here sends it in pieces. A server whose
      // largest request is 65535 units of 4 bytes gives a limit of 65535 * 4 - 256 = 261884 bytes;
      // anything larger is refused.
      if (ExportData(data, AtomName(x.Dpy, request.target), bytes) && bytes.size() <= limit) {
        XChangeProperty(x.Dpy, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
        reply.property = property;
      }
    }
  }
  XSendEvent(x.Dpy, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(x.Dpy);
}

struct TWaitFor {
  TX11Connection* X;
  Atom Type;
  Window From;
};

// An answer names the target's window in its first field.
Bool IsAnswerOrRequest(Display*, XEvent* event, XPointer arg) {
  auto* wait = reinterpret_cast<TWaitFor*>(arg);
  // Requests for the drag's data are picked too: left in the queue, the target would wait for its
  // data while we wait for its answer, until the time-out.
  if (event->type == SelectionRequest)
    return event->xselectionrequest.selection == wait->X->Dnd.Selection;
  // Matching the window keeps a late answer from a previous target from passing as this one's.
  // Events that do not match stay queued for the main loop.
  return event->type == ClientMessage && event->xclient.message_type == wait->Type &&
         static_cast<Window>(event->xclient.data.l[0]) == wait->From;
}

// Waits for the target's answer of a type, serving the conversions it asks for meanwhile;
// false when none comes in time.
bool WaitForAnswer(TX11Connection& x, Window from, Atom type, XEvent& answer) {
  TWaitFor wait{&x, type, from};
  // The end is fixed once, so serving requests does not push it back.
  uint64_t end = GetTickCount64() + AnswerTimeout;
  for (;;) {
    while (XCheckIfEvent(x.Dpy, &answer, IsAnswerOrRequest, reinterpret_cast<XPointer>(&wait))) {
      if (answer.type == ClientMessage) return true;
      ServeDrag(x, answer.xselectionrequest);
    }
    uint64_t now = GetTickCount64();
    if (now >= end) return false;
    pollfd fd{ConnectionNumber(x.Dpy), POLLIN, 0};
    // Sleeping at most 50 ms makes the loop look at Xlib's queue again even when the socket stays
    // quiet; with 20 ms left it sleeps no longer than 20.
    poll(&fd, 1, static_cast<int>(std::min<uint64_t>(end - now, 50)));
  }
}

// --- Our drag over another client's window ---

class TXdndTarget : public TInterfacedObject<IDropTarget> {
 public:
  TXdndTarget(TX11Connection& x, Window target, Window sendTo, long version)
      : FX(x), FTarget(target), FSendTo(sendTo), FVersion(version) {}

  Window Target() const { return FTarget; }

  HRESULT DragEnter(IDataObject* data, DWORD keys, TPoint pt, DWORD* effect) override {
    TX11DragState& d = FX.Dnd;
    if (d.OutData) d.OutData->Release();
    // This reference outlives DragLeave and Drop, so the target can still convert the selection
    // afterwards. It goes at the next DragEnter, when the selection is lost, or in StopDragDrop.
    d.OutData = data;
    data->AddRef();
    Time now = ServerTime(FX);
    // The selection is taken before the enter message goes out, since the target may ask for data
    // as soon as it reads that message.
    XSetSelectionOwner(FX.Dpy, d.Selection, FX.Clip.Wnd, now);
    std::vector<Atom> types;
    for (const std::string& name : ExportTargets(data))
      types.push_back(XInternAtom(FX.Dpy, name.c_str(), False));
    // The enter message has room for three types. A longer list goes whole into a property on the
    // source window, and the message's lowest flag bit tells the target to read it there.
    bool more = types.size() > 3;
    if (more)
      XChangeProperty(FX.Dpy, FX.Clip.Wnd, d.TypeList, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(types.data()),
                      static_cast<int>(types.size()));
    // Must follow the property change, which needs the full list. Five types are cut to the first
    // three, and a single one is padded with two None.
    types.resize(3, None);
    // The version sits in the top byte: version 5 with more than three types gives 0x05000001.
    // This message carries no pointer position, so Position follows at once to learn the effect.
    SendClientMessage(
        FX, FSendTo, FTarget, d.Enter,
        {static_cast<long>(FX.Clip.Wnd), (FVersion << 24) | (more ? 1 : 0),
         static_cast<long>(types[0]), static_cast<long>(types[1]), static_cast<long>(types[2])});
    *effect = Position(keys, pt, *effect);
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, TPoint pt, DWORD* effect) override {
    *effect = Position(keys, pt, *effect);
    return S_OK;
  }
  HRESULT DragLeave() override {
    SendClientMessage(FX, FSendTo, FTarget, FX.Dnd.Leave, {static_cast<long>(FX.Clip.Wnd)});
    return S_OK;
  }
  HRESULT Drop(IDataObject*, DWORD, TPoint, DWORD* effect) override {
    TX11DragState& d = FX.Dnd;
    SendClientMessage(FX, FSendTo, FTarget, d.Drop,
                      {static_cast<long>(FX.Clip.Wnd), 0, static_cast<long>(ServerTime(FX))});
    XEvent answer;
    if (FSilent || !WaitForAnswer(FX, FTarget, d.Finished, answer)) {
      // The target took the drop and never said how: what it last accepted stands.
      *effect = FLastEffect;
      return S_OK;
    }
    const x11wire::TXdndAnswer finished = x11wire::ReadFinished(answer.xclient.data.l);
    // Before version 5 the finished message has no result to read, so the drop counts as accepted
    // with the effect of the last status. From version 5 a refusal gives none, and an acceptance
    // that names no action also falls back to the last status.
    bool accepted = FVersion < 5 || finished.Accepted;
    Atom action = finished.Action;
    *effect = !accepted                 ? DROPEFFECT_NONE
              : FVersion >= 5 && action ? EffectOfAction(d, action)
                                        : FLastEffect;
    return S_OK;
  }

 private:
  // Sends one position and blocks for the status. With copy and move allowed, wanted is move, or
  // copy while Ctrl is held; with only link allowed it is link, as the allowed set passes through
  // when it has no copy.
  DWORD Position(DWORD keys, TPoint pt, DWORD allowed) {
    TX11DragState& d = FX.Dnd;
    // Ctrl asks for a copy; otherwise a move when the source allows one.
    DWORD wanted = (keys & MK_CONTROL) || !(allowed & DROPEFFECT_MOVE)
                       ? (allowed & DROPEFFECT_COPY ? DROPEFFECT_COPY : allowed)
                       : DROPEFFECT_MOVE;
    // The point is packed with x in the high and y in the low 16 bits: (300, 200) becomes
    // 0x012C00C8. The mask keeps the sign bits of a negative y out of x.
    SendClientMessage(
        FX, FSendTo, FTarget, d.Position,
        {static_cast<long>(FX.Clip.Wnd), 0, (static_cast<long>(pt.X) << 16) | (pt.Y & 0xFFFF),
         static_cast<long>(ServerTime(FX)), static_cast<long>(ActionOfEffect(d, wanted))});
    XEvent answer;
    if (FSilent || !WaitForAnswer(FX, FTarget, d.Reply, answer)) {
      // A target that does not answer gets no more waits: the drag goes on without it.
      FSilent = true;
      FLastEffect = DROPEFFECT_NONE;
      return FLastEffect;
    }
    const x11wire::TXdndAnswer status = x11wire::ReadStatus(answer.xclient.data.l);
    bool accepted = status.Accepted;
    Atom action = status.Action;
    // An accepting target that names no action, or speaks a version below 2, is taken to agree to
    // the wanted effect.
    FLastEffect =
        accepted ? (FVersion >= 2 && action ? EffectOfAction(d, action) : wanted) : DROPEFFECT_NONE;
    // A target may name an action the source does not allow: a link answered to a copy-or-move
    // drag comes back as none.
    return FLastEffect & allowed;
  }

  TX11Connection& FX;
  // The window under the pointer, named in messages and matched in answers; FSendTo is the window
  // the messages are delivered to.
  Window FTarget;
  Window FSendTo;
  long FVersion;
  // Once set it stays set for this object's life, so later moves and the drop skip the wait.
  bool FSilent = false;
  DWORD FLastEffect = DROPEFFECT_NONE;
};

long AwareVersion(TX11Connection& x, Window window) {
  TXlibWire wire(x);
  return x11wire::AwareVersion(wire, x.Dnd.Aware, window);
}

Window ProxyOf(TX11Connection& x, Window window) {
  TXlibWire wire(x);
  return x11wire::ProxyOf(wire, x.Dnd.Proxy, window);
}

// --- Another client's drag over our windows ---

TPoint LayerPointOf(TX11Connection& x, TX11Window* window, int rootX, int rootY) {
  int localX = 0, localY = 0;
  Window child = 0;
  // The server does the conversion, so the result follows where the window really is; ToScreen
  // then moves the local point into the window layer's coordinates.
  XTranslateCoordinates(x.Dpy, x.Root, window->XId(), rootX, rootY, &localX, &localY, &child);
  return window->ToScreen(localX, localY);
}

void IncomingEnter(TX11Connection& x, const XClientMessageEvent& message) {
  TX11DragState& d = x.Dnd;
  // Drops an earlier drag that ended without a leave or drop message.
  d.In.reset();
  const x11wire::TXdndEnter enter = x11wire::ReadEnter(message.data.l);
  // With In left empty, the position and drop messages of such a source are ignored too.
  if (enter.Version < 3) return;
  d.InSource = enter.Source;
  d.InWindow = message.window;
  // Stands until the first position message names the source's action.
  d.InOffered = DROPEFFECT_COPY;
  // Runs when the data object needs bytes, so ServerTime gives the time of the latest position or
  // drop, not of the enter. It captures the connection by reference, which must therefore outlive
  // the data object.
  auto fetch = [&x](const std::string& target, std::string& bytes) {
    Atom type = None;
    return FetchSelection(x, x.Dnd.Selection, XInternAtom(x.Dpy, target.c_str(), False),
                          ServerTime(x), bytes, type);
  };
  TXlibWire wire(x);
  TDragRef<IDataObject> data(
      new TForeignDataObject(x11wire::OfferedTypes(wire, d.TypeList, message.data.l), fetch));
  d.In = std::make_unique<TIncomingDrag>(data.Get());
}

void IncomingPosition(TX11Connection& x, const XClientMessageEvent& message) {
  TX11DragState& d = x.Dnd;
  TX11Window* window = x.WindowOf(message.window);
  const x11wire::TXdndPosition position = x11wire::ReadPosition(message.data.l);
  if (!d.In || !window || position.Source != d.InSource) return;
  // Noted before Over runs, as the drop target may fetch data there and the conversion uses this
  // time.
  if (position.Time) x.LastTime = position.Time;
  d.InOffered = EffectOfAction(d, position.Action);
  TPoint at = LayerPointOf(x, window, position.RootX, position.RootY);
  // No effect is answered with flags 2 and action None, any other with flags 3 and its action.
  DWORD effect = d.In->Over(at, ServerKeyState(x), d.InOffered);
  // Bit 1: send every position, as any move may cross from one control to another.
  SendClientMessage(x, d.InSource, message.window, d.Reply,
                    {static_cast<long>(message.window), (effect ? 1 : 0) | 2, 0, 0,
                     static_cast<long>(ActionOfEffect(d, effect))});
}

void IncomingDrop(TX11Connection& x, const XClientMessageEvent& message) {
  TX11DragState& d = x.Dnd;
  const x11wire::TXdndDrop drop = x11wire::ReadDrop(message.data.l);
  if (!d.In || drop.Source != d.InSource) return;
  if (drop.Time) x.LastTime = drop.Time;
  // Taken out of d.In first, so an enter or leave handled while Drop runs cannot destroy the drag
  // in use.
  std::unique_ptr<TIncomingDrag> drag = std::move(d.In);
  DWORD effect = drag->Drop(ServerKeyState(x), d.InOffered);
  // The drag is let go before the finished message, after which the source may discard its data.
  drag.reset();
  SendClientMessage(x, d.InSource, message.window, d.Finished,
                    {static_cast<long>(message.window), effect ? 1 : 0,
                     static_cast<long>(ActionOfEffect(d, effect))});
  d.InSource = 0;
}

}  // namespace

void StartDragDrop(TX11Connection& x) {
  // False makes the server create names it does not have yet, so no message type is compared with
  // None.
  auto atom = [&](const char* name) { return XInternAtom(x.Dpy, name, False); };
  TX11DragState& d = x.Dnd;
  d.Aware = atom("XdndAware");
  d.Enter = atom("XdndEnter");
  d.Position = atom("XdndPosition");
  d.Reply = atom("XdndStatus");
  d.Leave = atom("XdndLeave");
  d.Drop = atom("XdndDrop");
  d.Finished = atom("XdndFinished");
  d.Selection = atom("XdndSelection");
  d.TypeList = atom("XdndTypeList");
  d.Proxy = atom("XdndProxy");
  d.ActionCopy = atom("XdndActionCopy");
  d.ActionMove = atom("XdndActionMove");
  d.ActionLink = atom("XdndActionLink");
}

// The pointers are cleared after release, so a second call finds nothing to release. OutWindow may
// keep its old value because XdndTargetAt tests OutTarget first.
void StopDragDrop(TX11Connection& x) {
  TX11DragState& d = x.Dnd;
  d.In.reset();
  if (d.OutTarget) d.OutTarget->Release();
  d.OutTarget = nullptr;
  if (d.OutData) d.OutData->Release();
  d.OutData = nullptr;
}

void MakeXdndAware(TX11Connection& x, Window window) {
  // Held in an Atom because Xlib reads a format 32 item as a long; a narrower variable would be
  // read past its end.
  Atom version = x11wire::XdndVersion;
  XChangeProperty(x.Dpy, window, x.Dnd.Aware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&version), 1);
}

bool HandleDragEvent(TX11Connection& x, XEvent& event) {
  TX11DragState& d = x.Dnd;
  if (event.type == SelectionRequest && event.xselectionrequest.selection == d.Selection) {
    ServeDrag(x, event.xselectionrequest);
    return true;
  }
  // Another client owns the drag selection now, so our data is no longer to be served.
  if (event.type == SelectionClear && event.xselectionclear.selection == d.Selection) {
    if (d.OutData) d.OutData->Release();
    d.OutData = nullptr;
    return true;
  }
  // The XDND fields are read as longs, which only format 32 messages hold.
  if (event.type != ClientMessage || event.xclient.format != 32) return false;
  const XClientMessageEvent& message = event.xclient;
  if (message.message_type == d.Enter) {
    IncomingEnter(x, message);
  } else if (message.message_type == d.Position) {
    IncomingPosition(x, message);
  } else if (message.message_type == d.Leave) {
    // A leave from any other source must not end the current drag.
    if (static_cast<Window>(message.data.l[0]) == d.InSource) d.In.reset();
  } else if (message.message_type == d.Drop) {
    IncomingDrop(x, message);
  } else if (message.message_type == d.Reply || message.message_type == d.Finished) {
    // A late answer to a drag of ours that has stopped waiting.
  } else {
    return false;
  }
  x.Fed = true;
  return true;
}

IDropTarget* XdndTargetAt(TX11Connection& x, TPoint root) {
  TX11DragState& d = x.Dnd;
  Window found = None;
  long version = 0;
  Window parent = x.Root;
  // Goes down from the root one window at a time, through window manager frames, to the first
  // XDND-aware window containing the point. The outermost aware window wins, and the depth limit
  // bounds the server round trips.
  for (int depth = 0; depth < 16; ++depth) {
    int localX = 0, localY = 0;
    Window child = None;
    if (!XTranslateCoordinates(x.Dpy, x.Root, parent, root.X, root.Y, &localX, &localY, &child) ||
        child == None)
      break;
    if ((version = AwareVersion(x, child)) != 0) {
      found = child;
      break;
    }
    parent = child;
  }
  if (found == None || x.WindowOf(found)) return nullptr;
  // Reusing the object for the same window keeps its last effect and its silent flag between
  // calls. The caller gets a borrowed pointer: OutTarget holds the reference, and a later call
  // that finds another foreign window releases it.
  if (d.OutTarget && d.OutWindow == found) return d.OutTarget;
  if (d.OutTarget) d.OutTarget->Release();
  d.OutTarget = new TXdndTarget(x, found, ProxyOf(x, found), version);
  d.OutWindow = found;
  return d.OutTarget;
}
