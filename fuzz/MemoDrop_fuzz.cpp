// What another program drops on the memo: a data object built from the input's blocks (CF_TEXT,
// CF_UNICODETEXT, CF_HDROP and rich text, with any bytes at all), offered to the memo's drop
// target at a point from the input, with the rich-text switch on or off. Files are named but not
// loaded (the handler refuses them, so no name from the input is ever opened). The memo's
// document must stay sound after every drop.
//
// Input: one byte of switches (bit 0 rich text allowed, bit 1 Ctrl held, bit 2 files only, bit 3
// word wrap), two bytes of drop point, then records of one format selector byte, a 16-bit
// little-endian length and that many bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/memo/AdvMemo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragFormats.h"
#include "tests/controls/memo/DocumentChecker.h"
#include "tests/support/BlockDataObject.h"

namespace {

struct TDropRig {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TAdvMemo* Memo = nullptr;
  size_t Seen = 0;
  TDropRig() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 400, 300);
    Memo = new TAdvMemo(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(0, 0, 380, 280);
    Memo->OnOleDropFile = [this](TObject*, int, int, const String& name, bool& allow) {
      Seen += name.size();
      allow = false;
    };
    Form->Show();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static TDropRig* rig = new TDropRig;
  TAdvMemo* memo = rig->Memo;
  const uint8_t flags = data[0];
  const TPoint client{data[1] * 2 - 20, data[2] * 2 - 20};
  const UINT formats[] = {CF_TEXT, CF_UNICODETEXT, CF_HDROP, RegisterClipboardFormat(CFSTR_RTF)};
  TDragRef<testsupport::TBlockDataObject> object(new testsupport::TBlockDataObject);
  size_t at = 3;
  while (at + 3 <= size) {
    UINT format = formats[data[at] % (sizeof formats / sizeof formats[0])];
    size_t length = data[at + 1] | (data[at + 2] << 8);
    at += 3;
    length = std::min(length, size - at);
    object->Offer(format, std::string(reinterpret_cast<const char*>(data + at), length));
    at += length;
  }
  AdvEdDD::AllowRichTextDrag = (flags & 1) != 0;
  memo->Lines()->SetTextFromString(u"первая строка\r\nsecond line\r\n\r\nlast");
  memo->SetWordWrap((flags & 8) ? wwClientWidth : wwNone);
  memo->SetOleDropTarget((flags & 4) ? TOleDropTargetTypes{odtFile} : TOleDropTargetTypes{odtFile, odtText});
  const DWORD keys = MK_LBUTTON | ((flags & 2) ? MK_CONTROL : 0);
  const TPoint screen = memo->ClientToScreen(client);
  TDragRef<TAdvMemoDropTarget> target(new TAdvMemoDropTarget(memo));
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->DragEnter(object.Get(), keys, screen, &effect);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->DragOver(keys, screen, &effect);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target->Drop(object.Get(), keys, screen, &effect);
  AdvEdDD::AllowRichTextDrag = false;
  for (const std::string& fault : memo_test::DocumentFaults(*memo->Document())) {
    std::fprintf(stderr, "after the drop: %s\n", fault.c_str());
    std::abort();
  }
  if (memo->DropMark().X != -1) {
    std::fprintf(stderr, "the drop-position marker was left behind\n");
    std::abort();
  }
  return 0;
}
