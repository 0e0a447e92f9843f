// The drop side: the reader of incoming data objects and the drop target.
#include <algorithm>
#include <cstring>

#include "controls/grid/exchange/asgdd.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragFormats.h"
#include "platform/win/DropFiles.h"

namespace asgdd {

namespace {

// An enumerator of another program that never ends must not hang a drag.
constexpr int MaxSteps = 1024;

// Assembles the first four bytes little-endian, from the highest down: 05 01 00 00 gives 0x105,
// that is 261. There is no size check here, so callers must have made sure of four bytes.
uint32_t GetLength(const std::string& bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return value;
}

}  // namespace

// --- The reader ---

TEnumFormats::TEnumFormats(IDataObject* dataObject) : FDataObject(dataObject) {
  if (FDataObject) FDataObject->AddRef();
  // With no enumerator every Step fails, so each Has question answers false and each Get returns
  // its empty result.
  if (FDataObject && FDataObject->EnumFormatEtc(DATADIR_GET, FEnum.Out()) != S_OK) FEnum.Reset();
  Reset();
}

TEnumFormats::~TEnumFormats() {
  // The enumerator came from the data object, so it is let go before the reference on that object.
  FEnum.Reset();
  if (FDataObject) FDataObject->Release();
}

void TEnumFormats::Reset() {
  FValid = false;
  FSteps = 0;
  if (FEnum) FEnum->Reset();
}

bool TEnumFormats::Step() {
  ++FSteps;
  FValid = false;
  // The count restarts with each Reset, so one search looks at no more than MaxSteps formats.
  if (!FEnum || FSteps > MaxSteps) return false;
  uint32_t fetched = 0;
  // FCurrent means something only while FValid is true, which takes exactly one fetched entry.
  FValid = FEnum->Next(1, &FCurrent, &fetched) == S_OK && fetched == 1;
  return FValid;
}

// Searches from the start each time, so the order of questions does not matter. On a hit the
// reader stays on the matching entry, which ReadCurrent then reads; a later Has question moves it
// away.
bool TEnumFormats::HasFormat(UINT format) {
  Reset();
  while (Step())
    if (FCurrent.cfFormat == format) return true;
  return false;
}

bool TEnumFormats::HasText() { return HasFormat(CF_TEXT) || HasFormat(CF_UNICODETEXT); }
bool TEnumFormats::HasRTF() { return HasFormat(CF_RTF()); }
bool TEnumFormats::HasColumn() { return HasFormat(CF_GRIDCOLUMN()); }
bool TEnumFormats::HasFiles() { return HasFormat(CF_HDROP); }
bool TEnumFormats::HasURL() { return HasFormat(CF_URL()); }
bool TEnumFormats::HasCells() { return HasFormat(CF_GRIDCELLS()); }

bool TEnumFormats::ReadCurrent(std::string& bytes) {
  // tymed is a set of bits: a source may offer several media, and global memory need only be one
  // of them.
  return FValid && (FCurrent.tymed & TYMED_HGLOBAL) && ReadDataBlock(FDataObject, FCurrent, bytes);
}

bool TEnumFormats::ReadFormat(UINT format, std::string& bytes) {
  return HasFormat(format) && ReadCurrent(bytes);
}

String TEnumFormats::GetText() {
  std::string bytes;
  if (ReadFormat(CF_UNICODETEXT, bytes)) {
    // Half a trailing character is dropped: a block of 7 bytes gives 3 UTF-16 units.
    String text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    // A memory block may be larger than its text, so the text ends at the first null; without one
    // the whole block is kept.
    text.resize(std::find(text.begin(), text.end(), u'\0') - text.begin());
    return text;
  }
  // Reached as well when a Unicode entry is listed but its data cannot be read.
  if (!ReadFormat(CF_TEXT, bytes)) return {};
  return UTF8ToString(std::string_view(bytes.data(), strnlen(bytes.data(), bytes.size())));
}

String TEnumFormats::GetRTF() {
  std::string bytes;
  if (!ReadFormat(CF_RTF(), bytes)) return {};
  return UTF8ToString(std::string_view(bytes.data(), strnlen(bytes.data(), bytes.size())));
}

int TEnumFormats::GetColumn() {
  std::string bytes;
  // -1 stands for "no column", both for a missing format and for a short block; Drop tests for it.
  if (!ReadFormat(CF_GRIDCOLUMN(), bytes) || bytes.size() < 4) return -1;
  return static_cast<int32_t>(GetLength(bytes));
}

std::unique_ptr<TMemoryStream> TEnumFormats::GetCells() {
  std::string bytes;
  if (!ReadFormat(CF_GRIDCELLS(), bytes) || bytes.size() < 4) return nullptr;
  uint32_t length = GetLength(bytes);
  // The size test above keeps this subtraction from wrapping below zero. A block of 20 bytes may
  // announce up to 16; surplus bytes behind the announced length are ignored.
  if (length > bytes.size() - 4) return nullptr;
  auto stream = std::make_unique<TMemoryStream>();
  // A length of zero gives an empty stream, not null, so Drop still takes it as cells.
  if (length) stream->WriteBuffer(bytes.data() + 4, static_cast<int32_t>(length));
  // Writing left the position at the end; the receiver reads from the start.
  stream->SetPosition(0);
  return stream;
}

bool TEnumFormats::GetFiles() {
  FFiles.Clear();
  std::string bytes;
  // A reader already on the file entry, as HasFiles leaves it, is used without another search.
  if (!FValid || FCurrent.cfFormat != CF_HDROP) {
    if (!HasFiles()) return false;
  }
  if (!ReadCurrent(bytes)) return false;
  for (const String& name : ReadDropFiles(bytes.data(), bytes.size())) FFiles.Add(name);
  return FFiles.Count() > 0;
}

// --- The drop target ---

HRESULT TASGDropTarget::DragEnter(IDataObject* data, DWORD keyState, TPoint, DWORD* effect) {
  TEnumFormats reader(data);
  bool text = reader.HasText();
  bool files = reader.HasFiles();
  bool rtf = reader.HasRTF();
  bool column = reader.HasColumn();
  bool url = reader.HasURL();
  bool cells = reader.HasCells();
  // Rich text needs both DragDropRTF and AcceptText, while grid cells are taken whatever the
  // Accept settings say.
  Ok = (text && AcceptText) || (files && AcceptFiles) || (rtf && DragDropRTF() && AcceptText) ||
       (column && AcceptColumns) || (url && AcceptURLs) || cells;
  // Formats lists what the drag offers, even kinds not accepted. DragOver gets no data object, so
  // it works from Ok and Formats as stored here.
  Formats = (text ? dfText : 0) | (files ? dfFiles : 0) | (column ? dfColumn : 0) |
            (rtf ? dfRTF : 0) | (url ? dfURL : 0) | (cells ? dfCells : 0);
  if (effect) *effect = Ok ? ChooseEffect(keyState, *effect) : DROPEFFECT_NONE;
  DragMouseEnter();
  return S_OK;
}

HRESULT TASGDropTarget::DragOver(DWORD keyState, TPoint pt, DWORD* effect) {
  DWORD chosen = Ok && effect ? ChooseEffect(keyState, *effect) : DROPEFFECT_NONE;
  bool allow = chosen != DROPEFFECT_NONE;
  // The handler gets allow by reference and can only veto: setting it to true cannot bring back an
  // effect that was already none.
  DragMouseMove(pt, allow, Formats);
  if (!allow) chosen = DROPEFFECT_NONE;
  if (effect) *effect = chosen;
  return S_OK;
}

HRESULT TASGDropTarget::DragLeave() {
  DragMouseLeave();
  return S_OK;
}

HRESULT TASGDropTarget::Drop(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) {
  if (!Ok) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  TEnumFormats reader(data);
  if (reader.HasColumn()) {
    // A column drag delivers the column and nothing else; a block too short to hold one
    // delivers nothing.
    int column = reader.GetColumn();
    if (column != -1) DropColumn(pt, column);
  } else {
    // Cells, rich text and plain text exclude one another, in that order. Cells that cannot be
    // read come back null, so the drop falls through to the text kinds.
    std::unique_ptr<TMemoryStream> cells = reader.HasCells() ? reader.GetCells() : nullptr;
    if (cells)
      DropCells(pt, std::move(cells));
    else if (reader.HasRTF() && DragDropRTF())
      DropRTF(pt, reader.GetRTF());
    else if (reader.HasText())
      DropText(pt, reader.GetText());
    // Files and URL are delivered in addition to whatever the chain above delivered.
    if (reader.HasFiles() && reader.GetFiles()) DropFiles(pt, reader.Files());
    if (reader.HasURL()) DropURL(pt, reader.GetText());
  }
  if (effect) *effect = ChooseEffect(keyState, *effect);
  return S_OK;
}

void TASGDropTarget::DropText(TPoint, const String&) {}
void TASGDropTarget::DropCells(TPoint, std::unique_ptr<TMemoryStream>) {}
void TASGDropTarget::DropColumn(TPoint, int) {}
void TASGDropTarget::DropRTF(TPoint, const String&) {}
void TASGDropTarget::DropFiles(TPoint, TStringList*) {}
void TASGDropTarget::DropURL(TPoint, const String&) {}
// Leaves allow as it came, so the effect chosen in DragOver stands.
void TASGDropTarget::DragMouseMove(TPoint, bool&, TDragFormats) {}
void TASGDropTarget::DragMouseEnter() {}
void TASGDropTarget::DragMouseLeave() {}

}  // namespace asgdd
