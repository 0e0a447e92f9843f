// Footer templates of any content: expanded against a stand-in for the current row and painted by
// the floating footer's custom preview on a grid of a headless session.
//
// Input: one byte of switches (bits 0-1 the current row, bit 2 markup cells, bit 3 right-to-left),
// then the template as UTF-16 units (little-endian pairs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

struct TFooterRig {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
  TFooterRig() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 420, 220);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 200);
    Grid->SetColCount(4);
    Grid->SetRowCount(5);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 5; ++r) Grid->SetGridCell(c, r, u"Ќелија " + IntToStr(c * 10 + r));
    Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsCustomPreview);
    Grid->FloatingFooter()->SetVisible(true);
    Form->Show();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TFooterRig* rig = new TFooterRig;
  TZozIvozedOrer* grid = rig->Grid;
  const uint8_t flags = data[0];
  String text;
  for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

  // With empty cells nothing is added; without "<#" nothing changes at all.
  const String bare = ExpandFooterTemplate(text, [](int) { return String(); });
  if (bare.size() > text.size()) std::abort();
  if (text.find(u"<#") == String::npos && bare != text) std::abort();
  // Each placeholder adds at most what its cell holds: with one unit per cell the output stays
  // within the template's length too.
  const String marked = ExpandFooterTemplate(text, [](int) { return String(u"x"); });
  if (marked.size() > text.size()) std::abort();

  grid->SetRow(1 + (flags & 3) % 3);
  grid->SetEnableHTML((flags & 4) != 0);
  grid->SetBiDiMode((flags & 8) != 0 ? bdRightToLeft : bdLeftToRight);
  grid->FloatingFooter()->SetCustomTemplate(text);
  TFooterPanel* strip = grid->FooterPanel();
  strip->Invalidate();
  strip->Update();
  return 0;
}
