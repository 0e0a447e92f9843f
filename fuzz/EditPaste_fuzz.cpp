// Text that reaches the enhanced edit and the mask edit from outside: the clipboard's text pasted
// into an edit of every type (the paste rule of the type decides), the edit's text restored from
// a settings file (held to the same rule), the text of a mask edit's paste, and a data object
// dropped on an edit (text, rich text and a file list read from its blocks).
//
// What a whole-number, hexadecimal, letters-and-digits or range edit holds after the paste or the
// restore is what a person could have typed into it; a mask edit's text keeps the mask's length.
// A crash or any exception is a finding.
//
// Input: one settings byte (bits 0-3 the edit type, bit 4 signed, bit 5 the decimal comma, bits
// 6-7 the mask), one byte for the precision, then records of a kind byte, a 16-bit
// little-endian length and that many bytes (UTF-8 text, or a block of the dropped object).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "controls/edit/AdvEdDD.h"
#include "controls/edit/AdvEdit.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UiSession.h"
#include "platform/win/Clipboard.h"
#include "tests/support/BlockDataObject.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

struct TTarget {
  TTarget() {
    Application->CreateForm(Form);
    Edit = new TAdvEdit(Form);
    Edit->SetName(u"Edit1");
    Edit->SetParent(Form);
    Mask = new TMaskEdit(Form);
    Mask->SetParent(Form);
    char folder[] = "/dev/shm/edit-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    IniFile = std::string(folder) + "/edits.ini";
  }
  TForm* Form = nullptr;
  TAdvEdit* Edit = nullptr;
  TMaskEdit* Mask = nullptr;
  std::string IniFile;
};

// What a person could type into an edit of the type.
bool Typeable(TAdvEditType type, const String& value) {
  auto all = [&](auto ok) { return std::all_of(value.begin(), value.end(), ok); };
  switch (type) {
    case TAdvEditType::etNumeric:
      return all([](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
    case TAdvEditType::etHex:
      return all([](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') ||
               c == u'-';
      });
    case TAdvEditType::etAlphaNumeric:
      return all([](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
      });
    default: return true;
  }
}

class TQuietDrop : public AdvEdDD::TAEDropTarget {
 public:
  size_t Seen = 0;

 protected:
  void DropText(TPoint, const String& text) override { Seen += text.size(); }
  void DropRTF(TPoint, const String& rtf) override { Seen += rtf.size(); }
  void DropFiles(TPoint, TStrings* files) override {
    for (int i = 0; i < files->Count(); ++i) Check(!files->Strings(i).empty());
    Seen += files->Count();
  }
};

void Paste(TTarget& t, TAdvEditType type, const String& text) {
  t.Edit->SetText(String());
  Clipboard()->SetAsText(text);
  t.Edit->Perform(WM_PASTE, 0, 0);
  Check(Typeable(type, t.Edit->Text()));
}

void Restore(TTarget& t, TAdvEditType type, const std::string& bytes) {
  {
    std::ofstream out(t.IniFile, std::ios::binary | std::ios::trunc);
    out << "[Saved]\n" << bytes;
  }
  t.Edit->SetText(String());
  t.Edit->Persistence()->Enable = true;
  t.Edit->Persistence()->Location = TPersistenceLocation::plInifile;
  t.Edit->Persistence()->Key = UTF8ToString(t.IniFile);
  t.Edit->Persistence()->Section = u"Saved";
  t.Edit->Lookup()->Enabled = true;
  t.Edit->Lookup()->History = true;
  t.Edit->LoadPersist();
  t.Edit->Persistence()->Enable = false;
  t.Edit->Lookup()->Enabled = false;
  Check(t.Edit->Lookup()->ValueList()->Count() <= 100000);
  t.Edit->Lookup()->ValueList()->Clear();
  t.Edit->Lookup()->DisplayList()->Clear();
  Check(Typeable(type, t.Edit->Text()));
}

void MaskPaste(TTarget& t, uint8_t choice, const String& text) {
  static const char16_t* const masks[] = {u"!99/99/0000;1;_", u"(999) 000-0000;0;_",
                                          u">LL-0000;1;*", u"aaaa\\-cccc;0; "};
  t.Mask->SetEditMask(masks[choice % 4]);
  t.Mask->SetText(String());
  const size_t length = t.Mask->EditText().size();
  t.Mask->SetSelStart(static_cast<int>(text.size() % (length + 1)));
  t.Mask->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Check(t.Mask->EditText().size() == length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* session = new THeadlessUiSession;
  (void)session;
  static TTarget* target = new TTarget;
  if (size < 2) return 0;
  const uint8_t settings = data[0];
  const auto type = static_cast<TAdvEditType>((settings & 15) % 12);
  FormatSettings().DecimalSeparator = (settings & 32) ? u',' : u'.';
  FormatSettings().ThousandSeparator = (settings & 32) ? u'.' : u',';
  TAdvEdit* edit = target->Edit;
  edit->SetEditType(type);
  edit->SetSigned((settings & 16) != 0);
  edit->SetPrecision(static_cast<int16_t>(data[1] % 8));
  edit->ValidChars = u"0123456789abc-";

  TDragRef<testsupport::TBlockDataObject> object(new testsupport::TBlockDataObject);
  const UINT formats[] = {CF_TEXT, CF_UNICODETEXT, CF_HDROP,
                          RegisterClipboardFormat(u"Rich Text Format")};
  for (size_t at = 2; at + 3 <= size;) {
    const uint8_t kind = data[at];
    size_t length = data[at + 1] | (data[at + 2] << 8);
    at += 3;
    length = std::min(length, size - at);
    const std::string bytes(reinterpret_cast<const char*>(data + at), length);
    at += length;
    const String text = UTF8ToString(bytes);
    switch (kind % 4) {
      case 0: Paste(*target, type, text); break;
      case 1: Restore(*target, type, bytes); break;
      case 2: MaskPaste(*target, settings >> 6, text); break;
      default: object->Offer(formats[(kind >> 2) % 4], bytes); break;
    }
  }
  AdvEdDD::AllowRichTextDrag = (settings & 64) != 0;
  TDragRef<TQuietDrop> drop(new TQuietDrop);
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  drop->DragEnter(object.Get(), 0, {0, 0}, &effect);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  drop->Drop(object.Get(), 0, {0, 0}, &effect);
  return 0;
}
