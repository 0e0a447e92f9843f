// Scrolling while the grid's drawing is held (an update bracket, or a key that holds it to keep
// the columns where they were): the vertical scroll bar's thumb drawn once drawing resumes
// stands where the bar's position puts it, not where it was drawn before.
#include <functional>
#include <string>

#include "platform/gdi/DrawingLog.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// The thumb the painting in the log drew last on the vertical bar, right of the client area;
// empty when none was drawn.
TRect VertThumbDrawnIn(TZozIvozedOrer* grid, const TDrawingLog& log) {
  TRect thumb{};
  for (const TDrawingCall& call : log.Named("DrawEdge"))
    if ((call.Flags & BF_MIDDLE) && call.ArgRect().Left >= grid->ClientWidth() &&
        call.ArgRect().Top < grid->ClientHeight())
      thumb = call.ArgRect();
  return thumb;
}

// The thumb as the bar's position puts it, the frame painted anew.
TRect VertThumbAsItStands(TZozIvozedOrer* grid) {
  TDrawingLog log;
  SetWindowPaintLog(grid->Handle(), &log);
  RedrawWindow(grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  SetWindowPaintLog(grid->Handle(), nullptr);
  return VertThumbDrawnIn(grid, log);
}

struct THeldScroll {
  const char* name;
  std::function<void(GridInput&)> scroll;
};

TEST(GridUpdateFrame, TheThumbDrawnAfterAHeldScrollStandsWhereTheBarPutsIt) {
  const THeldScroll ways[] = {
      {"rows scrolled in an update bracket",
       [](GridInput& t) {
         t.Grid->BeginUpdate();
         t.Grid->SetTopRow(40);
         t.Grid->EndUpdate();
         t.RunScript();
       }},
      {"Page Down keeping the columns",
       [](GridInput& t) {
         t.Press(VK_NEXT);
         t.Press(VK_NEXT);
       }},
  };
  for (const THeldScroll& way : ways) {
    SCOPED_TRACE(way.name);
    GridInputCase t;
    t.Grid->SetScrollBars(ssBoth);
    t.Grid->SetRowCount(100);
    t.Grid->SetColCount(12);
    t.Grid->SetOptions(t.Grid->Options() << goRowSelect);
    t.Grid->Navigation()->SetKeepHorizScroll(true);
    t.Fill();
    t.RunScript();
    t.Grid->SetLeftCol(t.Grid->FixedCols() + 1);
    t.Grid->FocusCell(2, 1);
    t.RunScript();
    UpdateWindow(t.Grid->Handle());
    const TRect before = VertThumbAsItStands(t.Grid);

    TDrawingLog painted;
    SetWindowPaintLog(t.Grid->Handle(), &painted);
    way.scroll(t);
    UpdateWindow(t.Grid->Handle());
    SetWindowPaintLog(t.Grid->Handle(), nullptr);

    const TRect stands = VertThumbAsItStands(t.Grid);
    ASSERT_FALSE(IsRectEmpty(stands));
    ASSERT_GT(stands.Top, before.Top) << "the rows did not scroll, top row " << t.Grid->TopRow();
    const TRect drawn = VertThumbDrawnIn(t.Grid, painted);
    EXPECT_TRUE(EqualRect(drawn, stands))
        << "the thumb drawn spans " << drawn.Top << ".." << drawn.Bottom
        << ", the bar's position puts it at " << stands.Top << ".." << stands.Bottom
        << " (top row " << t.Grid->TopRow() << ")";
  }
}

}  // namespace
}  // namespace advgridinput
