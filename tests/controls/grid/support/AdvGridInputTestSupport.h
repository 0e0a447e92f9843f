// A focused string grid on a shown form for the keyboard and mouse tests: keys and clicks are
// injected as a person's input on the headless back end, the grid's events are logged, and the
// grid invariants are checked after every step.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridinput {

inline std::string ShiftText(TShiftState shift) {
  std::string s = "[";
  if (shift.Contains(ssShift)) s += "Shift ";
  if (shift.Contains(ssCtrl)) s += "Ctrl ";
  if (shift.Contains(ssAlt)) s += "Alt ";
  if (s.size() > 1) s.pop_back();
  return s + "]";
}

class GridInput : public uitest::TUiTest {
 public:
  static constexpr int kCols = 6;
  static constexpr int kRows = 12;

  GridInput() {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 640, 440);
    Grid = new advgridtest::TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows);
    Fill();
    Other = new uitest::TTestEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 330, 120, 21);
    Form->Show();
    RunScript();
    Grid->SetFocus();
    RunScript();
    Grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
      Note("KeyDown " + std::to_string(key) + " " + ShiftText(shift));
    };
    Grid->OnClickCell = [this](TObject*, int ARow, int ACol) {
      Note("ClickCell " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
  }

  // Cell texts "c<col>r<row>" in every cell.
  void Fill() {
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r)
        Grid->SetGridCell(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
  }

  // A key with modifiers held around it, then the queue run dry.
  void Press(uint16_t key, const std::vector<uint16_t>& mods = {}) {
    for (uint16_t m : mods) InjectKey(m, true);
    InjectKey(key, true);
    InjectKey(key, false);
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) InjectKey(*it, false);
    RunScript();
    advgridtest::CheckGridInvariants(Grid);
  }
  void TypeChar(char16_t ch) {
    InjectChar(ch);
    RunScript();
    advgridtest::CheckGridInvariants(Grid);
  }
  // Types as a keyboard does; a character the US layout lacks comes as a packet key.
  void TypeText(const String& text) {
    for (char16_t ch : text) {
      bool shift = false;
      if (KeyForChar(ch, &shift)) {
        Type(String(1, ch));
      } else {
        InjectKey(VK_PACKET, true);
        InjectChar(ch);
        InjectKey(VK_PACKET, false);
      }
      RunScript();
    }
  }

  TPoint CellPoint(int ACol, int ARow, int dx = -1, int dy = -1) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return {dx < 0 ? (r.Left + r.Right) / 2 : r.Left + dx, dy < 0 ? (r.Top + r.Bottom) / 2 : r.Top + dy};
  }
  void MoveTo(TPoint client) {
    InjectMouseMove(Grid->ClientToScreen(client));
    RunScript();
  }
  void ButtonAt(TPoint client, bool down) {
    InjectMouseButton(TMouseButtonId::Left, down, Grid->ClientToScreen(client));
    RunScript();
    advgridtest::CheckGridInvariants(Grid);
  }
  void ClickAt(TPoint client, const std::vector<uint16_t>& mods = {}) {
    for (uint16_t m : mods) InjectKey(m, true);
    MoveTo(client);
    ButtonAt(client, true);
    ButtonAt(client, false);
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) InjectKey(*it, false);
    RunScript();
    // The next click is a click of its own, not the second half of a double click.
    Script().AdvanceBy(1000);
    RunScript();
  }
  void ClickCell(int ACol, int ARow, const std::vector<uint16_t>& mods = {}) {
    ClickAt(CellPoint(ACol, ARow), mods);
  }
  // A press, a move in steps and a release, as a drag by hand.
  void DragCells(TPoint from, TPoint to, const std::function<void()>& midway = nullptr) {
    MoveTo(from);
    ButtonAt(from, true);
    for (int step = 1; step <= 4; ++step)
      MoveTo({from.X + (to.X - from.X) * step / 4, from.Y + (to.Y - from.Y) * step / 4});
    if (midway) midway();
    ButtonAt(to, false);
    Script().AdvanceBy(1000);
    RunScript();
  }
  std::vector<String> Column(int ACol) {
    std::vector<String> out;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) out.push_back(Grid->GetGridCell(ACol, r));
    return out;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& e : Events) all += e + "; ";
    return all;
  }

  TForm* Form = nullptr;
  advgridtest::TTestAdvGrid* Grid = nullptr;
  uitest::TTestEdit* Other = nullptr;
};

// One row of a table test: a fresh grid of its own.
// A grid whose pending repaint is read cell by cell: Snapshot notes the cells whose centre lies in
// the update region (read where a test hooks it, before anything paints), Painted paints what is
// pending so that the next step's invalidation stands alone.
class RepaintGrid : public GridInput {
 public:
  RepaintGrid() { Region = CreateRectRgn(0, 0, 0, 0); }
  ~RepaintGrid() override { DeleteObject(Region); }
  void Painted() {
    RunScript();
    UpdateWindow(Grid->Handle());
  }
  void Snapshot() {
    DirtyCells.clear();
    if (GetUpdateRgn(Grid->Handle(), Region, false) == NULLREGION) return;
    for (int c = 0; c < Grid->ColCount(); ++c)
      for (int r = 0; r < Grid->RowCount(); ++r) {
        const TRect cell = Grid->CellRect(c, r);
        if (!IsRectEmpty(cell) &&
            PtInRegion(Region, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2))
          DirtyCells.insert({c, r});
      }
  }
  bool Dirty(int ACol, int ARow) const { return DirtyCells.count({ACol, ARow}) > 0; }
  bool AnyDirty() const { return !DirtyCells.empty(); }
  HRGN Region{};
  std::set<std::pair<int, int>> DirtyCells;
};

class GridInputCase : public GridInput {
  void TestBody() override {}
};

}  // namespace advgridinput
