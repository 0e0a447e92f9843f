// The memo's keys around collapsed regions and markers (FoldWalkRun.h), every choice taken from
// the input, in the styled walk (comments spanning lines) with the gutter read: the caret never
// rests on a hidden line, markers stay with their lines' text, each row starts inside a comment
// where the text has one open, the gutter numbers the paragraphs shown, and undoing everything
// gives the first text back.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzWalk.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/WinApi.h"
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
    Pascal->BlockCommentStart = u"/*";
    Pascal->BlockCommentEnd = u"*/";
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
  // The gutter's numbers, from a paint of the memo whose gutter draws into a log.
  TDrawingLog gutterLog;
  memo->OnGutterDraw = [memo, &gutterLog](TObject* sender, TCanvas* canvas, int n, TRect r) {
    SetDrawingLog(canvas->Handle(), &gutterLog);
    memo->DefaultGutterDraw(sender, canvas, n, r);
  };
  auto numbers = [memo, &gutterLog] {
    gutterLog.Clear();
    memo->Invalidate();
    memo->Update();
    std::vector<std::string> out;
    for (const TDrawingCall& c : gutterLog.Calls())
      if (c.Name.find("TextOut") != std::string::npos) out.push_back(UTF8Encode(c.Text));
    return out;
  };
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
  walk.Styled();
  walk.CheckGutter(numbers);
  walk.Run(static_cast<int>(size / 2) + 1);
  delete memo;
  return 0;
}
