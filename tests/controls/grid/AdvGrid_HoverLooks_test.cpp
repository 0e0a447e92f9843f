// What the pointer hovers draws so: a cell button under it draws hot and normal again once the
// pointer leaves, and with URLUnderlineOnHover only the anchor under the pointer is underlined.
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/GdiConst.h"
#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class HoverLooks : public GridInput {
 public:
  void PaintAll() {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  // The button faces drawn inside a cell: -1 none, else whether the face is hot.
  int ButtonHotIn(int ACol, int ARow) {
    const TRect cell = Grid->CellRect(ACol, ARow);
    int hot = -1;
    for (const TDrawingCall& call : Log.Named("DrawFrameControl")) {
      const TRect a = call.ArgRect();
      if (a.Left < cell.Left || a.Top < cell.Top || a.Right > cell.Right || a.Bottom > cell.Bottom) continue;
      hot = (call.Flags & DFCS_HOT) != 0 ? 1 : 0;
    }
    return hot;
  }
  const TDrawingCall* TextCall(const String& text) {
    for (const TDrawingCall& call : Log.Calls())
      if (call.Text == text) return &call;
    return nullptr;
  }
  TDrawingLog Log;
};

TEST_F(HoverLooks, AButtonUnderThePointerDrawsHot) {
  TCellGraphic* g = Grid->CreateCellGraphic(2, 3);
  g->CellType = TCellType::ctButton;
  g->CellHAlign = TCellHAlign::haFull;
  g->CellVAlign = TCellVAlign::vaFull;
  PaintAll();
  ASSERT_EQ(ButtonHotIn(2, 3), 0) << Log.Dump();
  MoveTo(CellPoint(2, 3));
  PaintAll();
  EXPECT_EQ(ButtonHotIn(2, 3), 1) << Log.Dump();
  MoveTo(CellPoint(4, 5));
  PaintAll();
  EXPECT_EQ(ButtonHotIn(2, 3), 0);
}

TEST_F(HoverLooks, OnlyTheHoveredAnchorIsUnderlined) {
  Grid->SetURLUnderlineOnHover(true);
  Grid->SetColWidths(2, 200);
  Grid->SetGridCell(2, 3, u"<a href=\"x\">один</a> и <a href=\"y\">два</a>");
  PaintAll();
  const TDrawingCall* second = TextCall(u"два");
  ASSERT_NE(second, nullptr) << Log.Dump();
  ASSERT_GE(second->Args.size(), 2u);
  EXPECT_FALSE(second->FontUnderline);
  EXPECT_FALSE(TextCall(u"один")->FontUnderline);
  // The pointer over the second anchor's text.
  MoveTo({second->Args[0] + 4, second->Args[1] + 4});
  PaintAll();
  ASSERT_NE(TextCall(u"два"), nullptr);
  EXPECT_TRUE(TextCall(u"два")->FontUnderline) << Log.Dump();
  EXPECT_FALSE(TextCall(u"один")->FontUnderline);
  MoveTo(CellPoint(4, 6));
  PaintAll();
  EXPECT_FALSE(TextCall(u"два")->FontUnderline);
}

}  // namespace
}  // namespace advgridinput
