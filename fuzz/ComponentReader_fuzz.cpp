// Stored component properties and stored pictures as a form file, the clipboard or a drop brings
// them: the property reader on arbitrary bytes through an object that defines a list of strings
// and a text (read as the library's string lists read theirs), and the same bytes as the "Data"
// of each picture class and loaded by each, which chooses its decoder by the bytes' header.
//
// The reader either reads the properties or raises its read error; a list read back, written and
// read again is the same list. A picture either loads or raises the graphic error (the encoded
// pictures keep any bytes and decode when drawn); a loaded one draws. Anything else is a finding.
//
// Input: one switch byte (bit 0 reads the pictures' "Data" rather than loading them), then the
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "controls/graphics/AdvGDIP.h"
#include "controls/graphics/GDIPicture.h"
#include "controls/html/PictureContainer.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphic.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// An object with a list of strings and a text of its own, stored as the library's lists store
// theirs: a list of values in any of the text forms.
class TStoredObject : public IDefinesProperties {
 public:
  std::vector<String> Lines;
  String Text;
  bool HasText = false;

  void DefineProperties(TFiler* filer) override {
    filer->DefineProperty(
        u"Strings", [this](TReader* r) { ReadLines(r); },
        [this](TWriter* w) {
          w->WriteListBegin();
          for (const String& line : Lines) w->WriteString(line);
          w->WriteListEnd();
        },
        !Lines.empty());
    filer->DefineProperty(
        u"Text",
        [this](TReader* r) {
          Text = r->ReadString();
          HasText = true;
        },
        [this](TWriter* w) { w->WriteWideString(Text); }, HasText);
  }

 private:
  void ReadLines(TReader* reader) {
    reader->ReadListBegin();
    Lines.clear();
    while (!reader->EndOfList()) Lines.push_back(reader->ReadString());
    reader->ReadListEnd();
  }
};

void ReadProperties(const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.Write(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  TStoredObject object;
  try {
    TReader reader(&stream);
    reader.ReadDefinedProperties(&object);
  } catch (const EReadError&) {
    return;
  }
  TMemoryStream saved;
  {
    TWriter writer(&saved);
    writer.WriteDefinedProperties(&object);
  }
  saved.SetPosition(0);
  TStoredObject again;
  TReader reader(&saved);
  reader.ReadDefinedProperties(&again);
  Check(again.Lines == object.Lines && again.Text == object.Text);
}

struct TCanvasTarget {
  TCanvasTarget() : Dc(CreateImageDC(64, 48)) { Canvas.SetHandle(Dc); }
  HDC Dc;
  TCanvas Canvas;
};

template <typename TPicture>
void LoadPicture(const uint8_t* data, size_t size, bool asData) {
  static TCanvasTarget target;
  TMemoryStream stream;
  stream.Write(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  TPicture picture;
  try {
    if (asData)
      picture.ReadData(&stream);
    else
      picture.LoadFromStream(&stream);
  } catch (const EInvalidGraphic&) {
    return;
  }
  Check(picture.Width() >= 0 && picture.Height() >= 0);
  if (!picture.Empty()) picture.Draw(&target.Canvas, TRect{0, 0, 64, 48});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool asData = (data[0] & 1) != 0;
  ReadProperties(data + 1, size - 1);
  LoadPicture<PictureContainer::THTMLPicture>(data + 1, size - 1, asData);
  LoadPicture<TGDIPPicture>(data + 1, size - 1, asData);
  LoadPicture<TAdvGDIPPicture>(data + 1, size - 1, asData);
  return 0;
}
