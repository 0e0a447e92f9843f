// The memo's keys around collapsed regions and markers (FoldWalkRun.h), every choice taken from
// the input: the caret never rests on a hidden line, markers stay with their lines' text, and
// undoing everything gives the first text back.
#include <cstdint>

#include "fuzz/FuzzWalk.h"
#include "platform/win/Input.h"
#include "tests/controls/memo/FoldWalkRun.h"

namespace {

struct TRig {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TAdvCustomMemoStyler* Pascal = nullptr;
  TRig() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 520, 360);
    Pascal = new TAdvCustomMemoStyler(Form);
    TRegionDefinition* d = Pascal->RegionDefinitions()->Add();
    d->SetIdentifier(u"begin");
    d->SetRegionStart(u"begin");
    d->SetRegionEnd(u"end");
    d->RegionType = rtClosed;
    Form->Show();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TRig* rig = new TRig;
  auto* memo = new TAdvMemo(rig->Form);
  memo->SetParent(rig->Form);
  memo->SetBoundsRect(Bounds(10, 10, 400, 300));
  memo->SetSyntaxStyles(rig->Pascal);
  memo->CodeFolding()->SetEnabled(true);
  fuzzwalk::TInputChoices choices(data, size);
  memo_test::TFoldWalk walk(
      memo,
      {[](uint16_t key, bool ctrl) {
         if (ctrl) InjectKey(VK_CONTROL, true);
         InjectKey(key, true);
         InjectKey(key, false);
         if (ctrl) InjectKey(VK_CONTROL, false);
         Application->ProcessMessages();
       },
       [](char16_t ch) { InjectChar(ch); }},
      choices.Pick(), fuzzwalk::AbortOnFault());
  walk.Run(static_cast<int>(size / 2) + 1);
  delete memo;
  return 0;
}
