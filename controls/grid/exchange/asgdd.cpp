// The drag side: formats, the drop source, the data object and its enumerator, the drag starts.
#include "controls/grid/exchange/asgdd.h"

#include <cstring>

#include "platform/rtl/UnicodeText.h"
#include "platform/ui/ControlTypes.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragFormats.h"

namespace asgdd {

namespace {

// Offers a grid's text, cells or column to a drop target through OLE drag and drop. A start call
// wraps its content in a data object and runs DoDragDrop, which polls the source about keys and
// feedback while the target asks the data object which formats it has and then for one of them.
// GetData puts each request through QueryGetData, so both give the same verdict on a format. The
// RTF switch is shared by every drag and is read at each request, so a change takes effect even
// during a drag.
bool gDragDropRTF = false;

// Lowest byte first, whatever the machine's own order: 300 (0x12C) is written as 2C 01 00 00. It
// serves both the cell block's length and the column number.
void PutLength(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// Registering a name again gives back the number it already has, so these can be called at each
// use, and another process using the same name gets the same number.
UINT CF_RTF() { return RegisterClipboardFormat(CFSTR_RTF); }
UINT CF_GRIDCOLUMN() { return RegisterClipboardFormat(u"Grid Column"); }
UINT CF_GRIDCELLS() { return RegisterClipboardFormat(u"TZozIvozedOrer Cells"); }
UINT CF_URL() { return RegisterClipboardFormat(CFSTR_URL); }

void SetDragDropRTF(bool value) { gDragDropRTF = value; }
bool DragDropRTF() { return gDragDropRTF; }

// Ctrl is tested first, so it wins over an allowed move. Without Ctrl, copy and move allowed
// together give move, and copy alone gives copy.
DWORD ChooseEffect(DWORD keyState, DWORD allowed) {
  if (KeysToShiftState(static_cast<WORD>(keyState)).Contains(ssCtrl)) return DROPEFFECT_COPY;
  return (allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

// --- The drop source ---

HRESULT TASGDropSource::QueryContinueDrag(bool escapePressed, DWORD keyState) {
  HRESULT answer = S_OK;
  // Escape is tested before the button, so pressing it as the button is released cancels the drag.
  // DragFinished runs for a cancel and for a drop alike, without being told which.
  if (escapePressed) {
    DragFinished();
    answer = DRAGDROP_S_CANCEL;
  } else if (!(keyState & MK_LBUTTON)) {
    DragFinished();
    answer = DRAGDROP_S_DROP;
  }
  // Runs at every poll, after DragFinished when the drag is ending, and cannot change the answer.
  QueryContinue();
  return answer;
}

HRESULT TASGDropSource::GiveFeedback(DWORD effect) {
  // Overwritten at each feedback, so what remains after the drag is the state at the last one,
  // which RunDrag reads.
  NoAccept = effect == DROPEFFECT_NONE;
  FeedbackEffect(effect);
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

void TASGDropSource::DragFinished() {}
void TASGDropSource::FeedbackEffect(DWORD) {}
void TASGDropSource::QueryContinue() {}

// --- The data object ---

TSourceEnumFormatEtc::TSourceEnumFormatEtc(bool hasColumn, bool hasCells)
    : TFormatEtcList({}), HasColumn(hasColumn), HasCells(hasCells) {
  std::vector<UINT> formats{CF_TEXT, CF_UNICODETEXT, CF_RTF()};
  if (hasColumn) formats.push_back(CF_GRIDCOLUMN());
  if (hasCells) formats.push_back(CF_GRIDCELLS());
  for (UINT format : formats) {
    FORMATETC entry;
    // Just the format number is set here; the entry's other fields keep their defaults, which must
    // agree with the aspect and medium that QueryGetData demands.
    entry.cfFormat = format;
    FFormats.push_back(entry);
  }
}

TSourceDataObject::TSourceDataObject(const String& text, const String& rtf, int column,
                                     TMemoryStream* stream)
    : Text(text), RTF(rtf), Column(column), CellStream(stream) {}

HRESULT TSourceDataObject::QueryGetData(const FORMATETC* format) {
  if (!format || format->dwAspect != DVASPECT_CONTENT || format->tymed != TYMED_HGLOBAL)
    return DV_E_FORMATETC;
  UINT cf = format->cfFormat;
  if (cf == CF_TEXT || cf == CF_UNICODETEXT || (cf == CF_RTF() && DragDropRTF()))
    return Text.empty() ? DV_E_FORMATETC : S_OK;
  if (cf == CF_GRIDCELLS()) return CellStream ? S_OK : DV_E_FORMATETC;
  // Column 0 is a valid column; -1 alone means that none is dragged.
  if (cf == CF_GRIDCOLUMN()) return Column != -1 ? S_OK : DV_E_FORMATETC;
  return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  // The medium has been cleared by now, so a refused request leaves no stale handle in it.
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  UINT cf = format->cfFormat;
  HGLOBAL block = nullptr;
  if (cf == CF_TEXT || cf == CF_RTF()) {
    // The code page is UTF-8: a Cyrillic text keeps every letter.
    AnsiString bytes = UTF8Encode(cf == CF_TEXT ? Text : RTF);
    // The extra zeroed byte ends the string, since the copy below leaves it untouched.
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
    if (block) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  } else if (cf == CF_UNICODETEXT) {
    // Sizes are in bytes at two per character: "abc" takes 8, of which the last two are the zero
    // terminator.
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * Text.size() + 2);
    if (block) std::memcpy(GlobalLock(block), Text.data(), 2 * Text.size());
  } else if (cf == CF_GRIDCELLS()) {
    int64_t size = CellStream->Size();
    // The length field has 32 bits, so a larger stream could not be described by it.
    if (size < 0 || size > UINT32_MAX) return DV_E_FORMATETC;
    // Four bytes of length precede the cells: a 10-byte stream makes a 14-byte block. The reader
    // needs that field because GlobalSize may report more than was asked for.
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<size_t>(size) + 4);
    if (block) {
      auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
      PutLength(bytes, static_cast<uint32_t>(size));
      if (size) std::memcpy(bytes + 4, CellStream->Memory(), static_cast<size_t>(size));
    }
  } else if (cf == CF_GRIDCOLUMN()) {
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    if (block) PutLength(static_cast<uint8_t*>(GlobalLock(block)), static_cast<uint32_t>(Column));
  }
  if (!block) return DV_E_FORMATETC;
  // Balances the one GlobalLock made in whichever branch filled the block; from here the block is
  // the receiver's to free.
  GlobalUnlock(block);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = block;
  return S_OK;
}

HRESULT TSourceDataObject::GetDataHere(const FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }

HRESULT TSourceDataObject::GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* out) {
  // COM wants this field null even when the call is not implemented, so that the caller does not
  // take it for a device to free.
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::SetData(const FORMATETC*, STGMEDIUM*, bool) { return DV_E_FORMATETC; }

HRESULT TSourceDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *out = new TSourceEnumFormatEtc(Column != -1, CellStream != nullptr);
  return S_OK;
}

// --- The drag starts ---

namespace {

HRESULT RunDrag(TASGDropSource* source, TSourceDataObject* data, DWORD okEffects, DWORD& effect) {
  // Keeps the data object referenced until DoDragDrop has returned.
  TDragRef<IDataObject> hold(data);
  HRESULT answer = DoDragDrop(data, source, okEffects, &effect);
  return source->NoAccept ? DRAGDROP_S_CANCEL : answer;
}

}  // namespace

HRESULT StartTextDrag(TASGDropSource* source, const String& text, const String& rtf,
                      TMemoryStream* stream, DWORD okEffects, DWORD& effect) {
  return RunDrag(source, new TSourceDataObject(text, rtf, -1, stream), okEffects, effect);
}

HRESULT StartColumnDrag(TASGDropSource* source, int column, DWORD okEffects, DWORD& effect) {
  // With empty text and no stream, QueryGetData accepts the column format alone.
  return RunDrag(source, new TSourceDataObject(u"", u"", column, nullptr), okEffects, effect);
}

}  // namespace asgdd
