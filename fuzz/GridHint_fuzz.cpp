// Hint and balloon texts of any content: a cell of a grid on a headless session holds the text;
// the grid's hint for it is computed, measured, shown and painted by the grid's hint window, and
// the balloon tooltip asks for the cell's balloon text.
//
// Input: one byte of switches (bit 0 HTMLHint, bit 1 HintShowCells, bit 2 AnchorHint, bit 3
// HintShowLargeText, bit 4 the hint comes from OnGridHint instead of the cell, bit 5 a wide-encoded
// cell text), then the text as UTF-16 units (little-endian pairs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/HintWindow.h"
#include "controls/common/AdvUtil.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiSession.h"

namespace {

struct THintRig {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
  THTMLHintWindow* Hint = nullptr;
  String GridHint;
  bool HintFromEvent = false;
  THintRig() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 420, 220);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 200);
    Grid->SetColCount(3);
    Grid->SetRowCount(4);
    Grid->OnGridHint = [this](TObject*, int, int, String& hint) {
      if (HintFromEvent) hint = GridHint;
    };
    Hint = new THTMLHintWindow(Form);
    Form->Show();
    Grid->Balloon()->SetEnable(true);
  }
};

bool IsBalloonStrip(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static THintRig* rig = new THintRig;
  TZozIvozedOrer* grid = rig->Grid;
  const uint8_t flags = data[0];
  String text;
  for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

  // The balloon's text: at most 1024 units, no tab, never starting with a break or tab, and the
  // text itself (tabs as blanks) whenever it fits.
  const String balloon = TZozIvozedOrer::BalloonText(text);
  if (balloon.size() > 1024) std::abort();
  if (balloon.find(u'\t') != String::npos) std::abort();
  if (!balloon.empty() && IsBalloonStrip(balloon[0])) std::abort();
  size_t first = 0;
  while (first < text.size() && IsBalloonStrip(text[first])) ++first;
  if (text.size() - first <= 1024) {
    String expected = text.substr(first);
    for (char16_t& c : expected)
      if (c == u'\t') c = u' ';
    if (balloon != expected) std::abort();
  }
  const String title = TZozIvozedOrer::BalloonTitle(text);
  if (title.empty() || title.size() > 100) std::abort();

  grid->SetHTMLHint((flags & 1) != 0);
  grid->SetHintShowCells((flags & 2) != 0);
  grid->SetAnchorHint((flags & 4) != 0);
  grid->SetHintShowLargeText((flags & 8) != 0);
  rig->HintFromEvent = (flags & 16) != 0;
  rig->GridHint = text;
  grid->SetGridCell(1, 1, (flags & 32) != 0 ? AdvUtil::WideToCellText(text) : text);

  // The hint the class library would show for the cell.
  const TRect cell = grid->CellRect(1, 1);
  THintInfo info;
  info.HintControl = grid;
  info.CursorPos = {cell.Left + 4, cell.Top + 4};
  grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  TRect r = rig->Hint->CalcHintRect(300, info.HintStr, info.HintData);
  if (r.Width() < 0 || r.Height() < 0) std::abort();
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  rig->Hint->ActivateHint(r, info.HintStr);
  rig->Hint->Update();
  rig->Hint->ReleaseHandle();

  // The balloon for the cell under the pointer.
  SetCursorPos(grid->ClientToScreen(info.CursorPos).X, grid->ClientToScreen(info.CursorPos).Y);
  NMTTDISPINFO disp;
  disp.hdr.hwndFrom = grid->TooltipWindow();
  disp.hdr.code = TTN_GETDISPINFO;
  grid->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&disp));
  if (disp.lpszText && std::char_traits<char16_t>::length(disp.lpszText) > 1024) std::abort();
  return 0;
}
