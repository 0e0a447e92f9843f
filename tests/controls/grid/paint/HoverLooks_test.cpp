// Looks that follow the pointer: a cell button or expand box under it draws hot and normal again
// once the pointer leaves it, and with URLUnderlineOnHover only the anchor under the pointer is
// underlined. The pointer is moved by injected input; the paints are read from the drawing calls.
#include <string>
#include <vector>

#include "platform/gdi/DrawingLog.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridHoverLooks : public GridInput {
 public:
  // Moves the pointer and records what the grid paints because of it.
  void MoveLogged(TPoint client) {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    MoveTo(client);
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  // The push-button faces painted inside a display cell: true for each drawn hot.
  std::vector<bool> ButtonFacesIn(int ACol, int ARow) {
    const TRect cell = Grid->CellRect(ACol, ARow);
    std::vector<bool> hot;
    for (const TDrawingCall& call : Log.Named("DrawFrameControl")) {
      if ((call.Flags >> 16) != DFC_BUTTON || (call.Flags & DFCS_BUTTONPUSH) == 0) continue;
      const TRect r = call.ArgRect();
      if (r.Left >= cell.Left - 1 && r.Right <= cell.Right + 1 && r.Top >= cell.Top - 1 &&
          r.Bottom <= cell.Bottom + 1)
        hot.push_back((call.Flags & DFCS_HOT) != 0);
    }
    return hot;
  }
  // The text calls that put `word` on the screen (not the measuring ones).
  std::vector<TDrawingCall> Drawn(const String& word) {
    std::vector<TDrawingCall> drawn;
    for (const TDrawingCall& call : Log.Calls())
      if (call.Text.find(word) != String::npos && (call.Flags & DT_CALCRECT) == 0 &&
          call.Args.size() >= 2)
        drawn.push_back(call);
    return drawn;
  }
  // Whether `word` was drawn underlined; absent words are reported as such.
  std::string UnderlineOf(const String& word) {
    const std::vector<TDrawingCall> drawn = Drawn(word);
    if (drawn.empty()) return "not drawn";
    return drawn.back().FontUnderline ? "underlined" : "plain";
  }
  TDrawingLog Log;
};

TEST_F(GridHoverLooks, ButtonsAndExpandBoxesDrawHotOnlyUnderThePointer) {
  // Buttons of a grid that edits nothing draw disabled: editing on, so that they can draw hot.
  Grid->SetOptions(Grid->Options() << goEditing);
  struct Case {
    const char* Name;
    TCellType Type;
  };
  for (const Case& c : {Case{"button", TCellType::ctButton}, Case{"bit button", TCellType::ctBitButton},
                        Case{"expand", TCellType::ctExpand}}) {
    SCOPED_TRACE(c.Name);
    TCellGraphic* g = Grid->CreateCellGraphic(3, 4);
    g->CellType = c.Type;
    g->CellHAlign = TCellHAlign::haFull;
    g->CellVAlign = TCellVAlign::vaFull;
    // A first paint places the button in its cell.
    Grid->Invalidate();
    Grid->Update();
    const TRect box = c.Type == TCellType::ctExpand ? Grid->GetExpandRect(3, 4) : Grid->GetButtonRect(3, 4);
    const TPoint inside{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};

    MoveLogged(inside);
    EXPECT_EQ(ButtonFacesIn(3, 4), std::vector<bool>{true}) << Log.Dump();
    // Moving within the same box paints nothing again.
    MoveLogged({inside.X + 1, inside.Y});
    EXPECT_TRUE(ButtonFacesIn(3, 4).empty()) << Log.Dump();
    // Onto another cell: the box is repainted normal.
    MoveLogged(CellPoint(1, 1));
    EXPECT_EQ(ButtonFacesIn(3, 4), std::vector<bool>{false}) << Log.Dump();
    Grid->RemoveCellGraphic(3, 4);
  }
}

// In a toned grid a button's caption takes the text colour of the tone its face is drawn in:
// normal, hot under the pointer, pressed while held down.
TEST_F(GridHoverLooks, AButtonCaptionTakesTheTextColourOfItsTone) {
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->SetFlat(true);
  TColorTones tones{};
  tones.Normal = {clSilver, clBlack, clNavy};
  tones.Fixed = {clSilver, clBlack, clBlack};
  tones.Hot = {clYellow, clBlack, clMaroon};
  tones.Down = {clRed, clBlack, clGreen};
  tones.Disabled = {clGray, clBlack, clOlive};
  Grid->SetColorTones(tones);
  TCellGraphic* g = Grid->CreateCellGraphic(3, 4);
  g->CellType = TCellType::ctButton;
  g->CellText = u"Зачувај";
  g->CellHAlign = TCellHAlign::haFull;
  g->CellVAlign = TCellVAlign::vaFull;
  Grid->Invalidate();
  Grid->Update();
  const TRect box = Grid->GetButtonRect(3, 4);
  const TPoint inside{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
  auto captionColour = [&]() -> COLORREF {
    const std::vector<TDrawingCall> drawn = Drawn(u"Зачувај");
    return drawn.empty() ? CLR_INVALID : drawn.back().TextColor;
  };
  MoveLogged(inside);
  EXPECT_EQ(captionColour(), ColorToRGB(clMaroon)) << "hot";
  MoveLogged(CellPoint(1, 1));
  EXPECT_EQ(captionColour(), ColorToRGB(clNavy)) << "normal";
  g->CellBoolean = true;  // held down
  Log.Clear();
  SetWindowPaintLog(Grid->Handle(), &Log);
  Grid->Invalidate();
  Grid->Update();
  SetWindowPaintLog(Grid->Handle(), nullptr);
  EXPECT_EQ(captionColour(), ColorToRGB(clGreen)) << "pressed";
}

TEST_F(GridHoverLooks, OnlyTheAnchorUnderThePointerIsUnderlined) {
  Grid->SetColWidths(3, 200);
  Grid->SetGridCell(3, 4, u"<a href=\"a\">перво</a> и <a href=\"b\">Straße</a>");
  Grid->SetURLUnderlineOnHover(true);
  MoveLogged(CellPoint(1, 1));
  Grid->Invalidate();
  Grid->Update();
  // Where the second anchor's text lies.
  Log.Clear();
  SetWindowPaintLog(Grid->Handle(), &Log);
  Grid->Invalidate();
  Grid->Update();
  SetWindowPaintLog(Grid->Handle(), nullptr);
  ASSERT_FALSE(Drawn(u"Straße").empty()) << Log.Dump();
  const int secondX = Drawn(u"Straße").back().Args[0];
  EXPECT_EQ(UnderlineOf(u"перво"), "plain");
  EXPECT_EQ(UnderlineOf(u"Straße"), "plain");

  MoveLogged({secondX + 4, CellPoint(3, 4).Y});
  EXPECT_EQ(UnderlineOf(u"Straße"), "underlined") << Log.Dump();
  EXPECT_EQ(UnderlineOf(u"перво"), "plain");

  // Off the anchors the cell is painted again with none underlined.
  MoveLogged(CellPoint(1, 1));
  EXPECT_EQ(UnderlineOf(u"Straße"), "plain") << Log.Dump();
  EXPECT_EQ(UnderlineOf(u"перво"), "plain");
}

}  // namespace
}  // namespace advgridinput
