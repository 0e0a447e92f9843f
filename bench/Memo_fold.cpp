// The memo view with code folding on, 200,000 lines of blocks that fold: typed keys in the middle
// of the text, each delivered as a person types it (a character message) and followed by the
// paint it asks for; then the first caret line change after the typing, where the regions are
// found again. `Memo_bench fold` runs this case alone; with MEMO_FOLD_BIG set, the text's second
// half is one region of 100,000 lines, collapsed below the typing (a fold's hidden lines must
// cost the keys above it nothing).
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Memo_peers.h"
#include "controls/memo/AdvMemo.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/Input.h"
#include "platform/win/Keyboard.h"

namespace {

// Blocks of ten lines: a heading, begin, seven statements, end.
String FoldText(int lines) {
  String text;
  text.reserve(static_cast<size_t>(lines) * 20);
  for (int i = 0; i < lines; ++i) {
    if (i) text += u"\r\n";
    switch (i % 10) {
      case 0: text += u"procedure P" + IntToStr(i / 10) + u";"; break;
      case 1: text += u"begin"; break;
      case 9: text += u"end;"; break;
      default: text += u"  x := x + " + IntToStr(i % 10) + u";"; break;
    }
  }
  return text;
}

void Pump() { Application->ProcessMessages(); }

}  // namespace

void memopeers::RunFoldKeys(int keys) {
  THeadlessUiSession session;
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 820, 640);
  auto* styler = new TAdvCustomMemoStyler(form);
  TElementStyle* symbols = styler->ElementStyles()->Add();
  symbols->SetStyleType(stSymbol);
  symbols->SetSymbols(u"();=:+");
  TRegionDefinition* region = styler->RegionDefinitions()->Add();
  region->SetIdentifier(u"procedure");
  region->SetRegionStart(u"begin");
  region->SetRegionEnd(u"end");
  region->RegionType = rtClosed;
  auto* memo = new TAdvMemo(form);
  memo->SetParent(form);
  memo->SetBounds(0, 0, 800, 600);
  memo->SetSyntaxStyles(styler);
  memo->CodeFolding()->SetEnabled(true);
  const bool big = std::getenv("MEMO_FOLD_BIG") != nullptr;
  String text = FoldText(big ? 100010 : 200000);
  if (big) {
    text += u"\r\nprocedure Q;\r\nbegin";
    for (int i = 0; i < 99986; ++i) text += u"\r\n  y := y + 1;";
    text += u"\r\nend;";
  }
  memo->Lines()->SetTextFromString(text);
  form->Show();
  memo->SetFocus();
  Pump();
  std::printf("fold regions found: %d\n", memo->RegionCount());
  if (big) {
    memo->SetExpanded(100010, false);
    std::printf("big region collapsed: %d\n", memo->Expanded(100010) ? 0 : 1);
  }
  memo->GotoLineCol(4, 100003);
  Pump();
  std::vector<double> times;
  for (int i = 0; i < keys; ++i) {
    times.push_back(Seconds([] {
      InjectChar(u'y');
      Pump();
    }));
  }
  const double down = Seconds([] {
    InjectKey(VK_DOWN, true);
    InjectKey(VK_DOWN, false);
    Pump();
  });
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%d keys typed with folding on, 200,000 lines, each with its paint: median %.3f ms, slowest %.3f ms\n",
              keys, sorted[sorted.size() / 2] * 1e3, sorted.back() * 1e3);
  std::printf("the caret line change after them (Down, with its paint): %.3f ms\n", down * 1e3);
  std::printf("fold regions after it: %d\n", memo->RegionCount());
}
