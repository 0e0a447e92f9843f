/*
 * Lets the program's own drop targets take part in a drag that another program started.
 * TForeignDataObject presents the other side's named targets as clipboard formats, fetching and
 * converting the bytes when they are needed, and TFormatEtcList enumerates those formats.
 * TIncomingDrag turns pointer movement into enter, over, leave and drop calls on the target under
 * the pointer. Over has to run before Drop, which relies on the target, effect and position it
 * stored.
 */
#include "platform/win/ForeignDrag.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/UnicodeText.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragFormats.h"
#include "platform/win/DropFiles.h"
#include "platform/win/WindowSystem.h"

// Copies what is left when fewer than count remain: with three formats and the position at 2,
// asking for five copies one and answers S_FALSE.
HRESULT TFormatEtcList::Next(uint32_t count, FORMATETC* out, uint32_t* fetched) {
  uint32_t copied = 0;
  while (copied < count && FPosition < FFormats.size()) out[copied++] = FFormats[FPosition++];
  if (fetched) *fetched = copied;
  return copied == count ? S_OK : S_FALSE;
}

// Skipping too far stops at the end, so FPosition never exceeds the list's size.
HRESULT TFormatEtcList::Skip(uint32_t count) {
  size_t left = FFormats.size() - FPosition;
  FPosition += std::min<size_t>(count, left);
  return count <= left ? S_OK : S_FALSE;
}

HRESULT TFormatEtcList::Reset() {
  FPosition = 0;
  return S_OK;
}

// The clone starts at the current position, not at the beginning.
HRESULT TFormatEtcList::Clone(IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = new TFormatEtcList(FFormats, FPosition);
  return S_OK;
}

TForeignDataObject::TForeignDataObject(std::vector<std::string> targets, TForeignFetch fetch)
    : FTargets(std::move(targets)), FFetch(std::move(fetch)) {}

bool TForeignDataObject::Offers(const std::string& target) const {
  return std::find(FTargets.begin(), FTargets.end(), target) != FTargets.end();
}

// Asks the other program at most once for each target. FAnswered remembers failures as well as
// successes, and an oversized transfer counts as a failure, so a refused target is not asked for
// again.
bool TForeignDataObject::Fetch(const std::string& target, std::string& bytes) {
  if (!Offers(target) || !FFetch) return false;
  auto known = FAnswered.find(target);
  if (known == FAnswered.end()) {
    std::string fetched;
    bool ok = FFetch(target, fetched) && fetched.size() <= MaxForeignTransfer;
    known = FAnswered.emplace(target, ok).first;
    if (ok) FFetched[target] = std::move(fetched);
  }
  if (!known->second) return false;
  // The stored bytes stay in place for later calls, since a drop target may ask for the same
  // format repeatedly.
  bytes = FFetched[target];
  return true;
}

// Tries the text targets in order of preference and falls back to the first URL of a URI list, so
// a dragged link can also be dropped as text.
bool TForeignDataObject::Text(std::string& utf8) {
  for (const std::string& target : ForeignTextTargets())
    if (Fetch(target, utf8)) {
      // Cuts at the first NUL: five bytes "abc" NUL NUL become three. Without a NUL, find gives
      // npos and min keeps the full size.
      utf8.resize(std::min(utf8.size(), utf8.find('\0')));
      return true;
    }
  std::string list;
  if (!Fetch(TargetUriList, list)) return false;
  TUriList uris = ParseUriList(list);
  if (uris.Urls.empty()) return false;
  utf8 = UTF8Encode(uris.Urls.front());
  return true;
}

// Builds the format list once, on first use. Text, RTF, HTML and named formats are judged by
// target name alone, so GetData can still fail for a listed format if its transfer fails.
const std::vector<UINT>& TForeignDataObject::Formats() {
  if (FFormatsKnown) return FFormats;
  FFormatsKnown = true;
  auto add = [&](UINT format) {
    // Zero means that a target has no format of its own; duplicates arise when both a text target
    // and a URL offer text.
    if (format && std::find(FFormats.begin(), FFormats.end(), format) == FFormats.end())
      FFormats.push_back(format);
  };
  bool text = std::any_of(ForeignTextTargets().begin(), ForeignTextTargets().end(),
                          [&](const std::string& t) { return Offers(t); });
  if (text) {
    add(CF_UNICODETEXT);
    add(CF_TEXT);
  }
  std::string list;
  // The list has to be fetched here, because only its contents tell files from links. One file and
  // one web address add CF_HDROP, the URL format and both text formats.
  if (Fetch(TargetUriList, list)) {
    TUriList uris = ParseUriList(list);
    if (!uris.Files.empty()) add(CF_HDROP);
    if (!uris.Urls.empty()) {
      add(RegisterClipboardFormat(CFSTR_URL));
      add(CF_UNICODETEXT);
      add(CF_TEXT);
    }
  }
  for (const std::string& target : FTargets) {
    if (target == TargetRtf)
      add(RegisterClipboardFormat(CFSTR_RTF));
    else if (target == TargetHtml)
      add(RegisterClipboardFormat(CFSTR_HTML));
    else
      add(FormatOfNamedTarget(target));
  }
  return FFormats;
}

HRESULT TForeignDataObject::QueryGetData(const FORMATETC* format) {
  // tymed is a set of bits: a caller that accepts other media too passes as long as global memory
  // is among them.
  if (!format || !(format->tymed & TYMED_HGLOBAL) || format->dwAspect != DVASPECT_CONTENT)
    return DV_E_FORMATETC;
  const auto& formats = Formats();
  return std::find(formats.begin(), formats.end(), format->cfFormat) != formats.end()
             ? S_OK
             : DV_E_FORMATETC;
}

// Converts the fetched bytes into a new global block on each call, which passes to the caller in
// medium. The medium is cleared first, so a failed call leaves an empty one.
HRESULT TForeignDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  // QueryGetData has accepted the format, so cf is in Formats() and is not zero.
  UINT cf = format->cfFormat;
  HGLOBAL block = nullptr;
  std::string bytes;
  if (cf == CF_UNICODETEXT || cf == CF_TEXT) {
    if (!Text(bytes)) return DV_E_FORMATETC;
    if (cf == CF_TEXT) {
      // The extra byte takes in the terminator that c_str() provides; the text stays UTF-8.
      block = GlobalFromBytes(bytes.c_str(), bytes.size() + 1);
    } else {
      String text = UTF8ToString(bytes);
      block = GlobalFromBytes(text.c_str(), (text.size() + 1) * sizeof(char16_t));
    }
  } else if (cf == CF_HDROP || cf == FindClipboardFormat(CFSTR_URL)) {
    if (!Fetch(TargetUriList, bytes)) return DV_E_FORMATETC;
    TUriList uris = ParseUriList(bytes);
    if (cf == CF_HDROP) {
      block = uris.Files.empty() ? nullptr : MakeDropFiles(uris.Files);
    } else if (!uris.Urls.empty()) {
      AnsiString url = UTF8Encode(uris.Urls.front());
      block = GlobalFromBytes(url.c_str(), url.size() + 1);
    }
  } else if (cf == FindClipboardFormat(CFSTR_RTF)) {
    if (!Fetch(TargetRtf, bytes)) return DV_E_FORMATETC;
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    block = GlobalFromBytes(bytes.c_str(), bytes.size() + 1);
  } else if (cf == FindClipboardFormat(CFSTR_HTML)) {
    // Another program's HTML is a whole document: the header frames it as the fragment, as the
    // clipboard does, so that a reader finds it between the header's offsets.
    if (!Fetch(TargetHtml, bytes)) return DV_E_FORMATETC;
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    bytes = MakeHtmlClipboardText({}, bytes, {});
    block = GlobalFromBytes(bytes.c_str(), bytes.size() + 1);
  } else {
    std::vector<std::string> names = ForeignTargetsOf(cf);
    if (names.empty() || !Fetch(names.front(), bytes)) return DV_E_FORMATETC;
    // Bytes of a named format pass through unchanged, with no terminator added.
    block = GlobalFromBytes(bytes.data(), bytes.size());
  }
  // Reached without a block when the list held no matching entry or the block could not be made.
  if (!block) return DV_E_FORMATETC;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = block;
  return S_OK;
}

HRESULT TForeignDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> list;
  for (UINT format : Formats()) {
    FORMATETC entry;
    entry.cfFormat = format;
    list.push_back(entry);
  }
  *out = new TFormatEtcList(std::move(list));
  return S_OK;
}

TIncomingDrag::TIncomingDrag(IDataObject* data) : FData(data) { FData->AddRef(); }

// Leave comes first, so that the target hears DragLeave while this object still holds its
// reference to the data.
TIncomingDrag::~TIncomingDrag() {
  Leave();
  FData->Release();
}

// Each call sends the current target either DragEnter or DragOver, not both. When the target
// changes, the old one gets DragLeave before the new one is entered.
DWORD TIncomingDrag::Over(TPoint screen, DWORD keys, DWORD offered) {
  FPos = screen;
  IDropTarget* target = DropTargetAt(screen);
  DWORD effect = offered;
  if (target != FTarget) {
    Leave();
    if (!target) return DROPEFFECT_NONE;
    FTarget = target;
    // This reference keeps the target alive between calls, until Leave or Drop gives it back.
    FTarget->AddRef();
    FTarget->DragEnter(FData, keys, screen, &effect);
  } else if (FTarget) {
    FTarget->DragOver(keys, screen, &effect);
  } else {
    return DROPEFFECT_NONE;
  }
  // A target may answer an effect the source did not offer: move against an offer of copy alone
  // becomes none.
  FEffect = effect & offered;
  return FEffect;
}

void TIncomingDrag::Leave() {
  if (!FTarget) return;
  IDropTarget* target = FTarget;
  // Cleared before the call, so a nested Leave finds no target and returns.
  FTarget = nullptr;
  FEffect = DROPEFFECT_NONE;
  target->DragLeave();
  target->Release();
}

DWORD TIncomingDrag::Drop(DWORD keys, DWORD offered) {
  // The scroll bit alone is no acceptance; such a drag ends with DragLeave instead of Drop.
  if (!FTarget || (FEffect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  IDropTarget* target = FTarget;
  // Forgetting the target here keeps the destructor from sending DragLeave after the drop.
  FTarget = nullptr;
  DWORD effect = offered;
  target->Drop(FData, keys, FPos, &effect);
  target->Release();
  return effect & offered;
}
