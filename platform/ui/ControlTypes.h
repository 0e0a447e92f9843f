// The small types of the control library: alignment and anchors, control style and state flags,
// mouse buttons and shift states, cursors, modal results, short cuts and the event signatures.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/Object.h"
#include "platform/rtl/Sets.h"
#include "platform/win/Messages.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TSet<TAlign, 8>;

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind, 4>;

// The reading order of a control's text (no right-to-left layout here but in the grids).
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// How a control names its help topic (no help viewer here).
enum THelpType { htKeyword, htContext };
// The input method a windowed control asks for (no input method here).
enum TImeMode {
  imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
  imChinese, imSHanguel, imHanguel
};

// The bevel a windowed control draws round its client area: the cut of its inner and outer
// edge, the kind (none, tiled, soft or flat) and the sides it runs along.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TSet<TBevelEdge, 4>;

enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
  csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint
};
using TControlStyle = TSet<TControlStyleItem, 32>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csDesignerHide,
  csPanning,
  csRecreating,
  csAligning,
  csGlassPaint,
  csPrintClient
};
using TControlState = TSet<TControlStateItem, 32>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem, 8>;

// The shift state of a mouse message's MK_* flags (Alt from the keyboard state).
TShiftState KeysToShiftState(WORD keys);
// The shift state of a key message's key data (Shift and Ctrl from the keyboard state).
TShiftState KeyDataToShiftState(LPARAM keyData);
// The shift state of the keyboard as the messages have left it.
TShiftState KeyboardStateToShiftState();
// Whether a key (a VK_* code) is down as the messages have left the keyboard.
bool KeyIsDown(int virtualKey);

// Cursors of the class library; each maps to a cursor of the window layer (Screen.Cursors).
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = -22;

// What a modal form or a message box answers; the numbers are the system's dialog answers.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

// A short cut: a virtual key with scShift, scCtrl and scAlt.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(WORD key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift);
// The short cut a key message makes with the keyboard's shift state.
TShortCut ShortCutFromMessage(const TMessage& message);

class TControl;

// Event signatures; key events take the key by reference so that a handler can swallow it (0).
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char16_t& key)>;
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;

// Docking: a control dragged onto a dock site (a windowed control with DockSite set) and docked
// there. The platform has no dock manager and starts no dock drag, so no dock object is ever
// made and no docking event is ever fired; the events exist so that a program can assign them.
class TWinControl;
class TDragDockObject;
// Where a drag stands over a control.
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
using TStartDockEvent = std::function<void(TObject* sender, TDragDockObject*& dragObject)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;
using TDockDropEvent =
    std::function<void(TObject* sender, TDragDockObject* source, int x, int y)>;
using TDockOverEvent = std::function<void(TObject* sender, TDragDockObject* source, int x, int y,
                                          TDragState state, bool& accept)>;
using TGetSiteInfoEvent = std::function<void(TObject* sender, TControl* dockClient,
                                             TRect& influenceRect, TPoint mousePos,
                                             bool& canDock)>;
using TUnDockEvent = std::function<void(TObject* sender, TControl* client,
                                        TWinControl* newTarget, bool& allow)>;
// A control's window procedure as a replaceable method (TControl::WindowProc).
using TWndMethod = std::function<void(TMessage& message)>;

// What the control base asks of a popup menu; the menus unit's popup menu implements it.
class IPopupMenu {
 public:
  virtual ~IPopupMenu() = default;
  virtual bool AutoPopup() const = 0;
  // Shows the menu at a screen point on behalf of a control.
  virtual void PopupFor(TControl* control, int x, int y) = 0;
};

// A component of a form that answers short cuts (an action list, a main menu): the form asks
// each of its components that implements this before the keys reach the dialog handling.
class IShortCutHandler {
 public:
  virtual ~IShortCutHandler() = default;
  virtual bool IsShortCut(TShortCut shortCut) = 0;
};
