// The grid's clipboard on a real X server shared with another client (xclip): a copied selection
// offered as UTF-8 text and as the grid's own cells together, and lines another program copied
// (line feeds only) pasted as rows.
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// Drives a real grid window and a separate xclip process across the X clipboard selection, once in
// each direction. Each test builds the form and grid with MakeGrid, since both pointers are null
// until then, and waits for the window to become viewable. When the grid copies, xclip asks for
// one target at a time and the answers are compared; when xclip copies, the grid reads the text
// through Clipboard() and pastes it at the selection. Events are pumped between steps because the
// two processes answer each other asynchronously.
class AdvGridClipboardGui : public TX11GuiTest {
 public:
  void MakeGrid() {
    Application->CreateForm(Form);
    Form->SetCaption(u"Табела");
    Form->SetBounds(40, 40, 460, 220);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(8, 8, 440, 200);
    Grid->SetColCount(5);
    Grid->SetRowCount(5);
    // goRangeSelect allows a selection of several cells, and goEditing is what lets a paste change
    // the grid.
    Grid->SetOptions(Grid->Options() << goEditing << goRangeSelect);
    Form->Show();
  }
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

TEST_F(AdvGridClipboardGui, ACopiedSelectionIsTextAndCellsForOtherPrograms) {
  MakeGrid();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  const char* words[2][3] = {{"Петар", "Марија", "Јован"}, {"еден", "два", "три"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) Grid->SetGridCell(1 + c, 1 + r, UTF8ToString(words[r][c]));
  Grid->Navigation()->SetAllowFmtClipboard(true);
  Grid->SetSelection({1, 1, 3, 2});
  Grid->CopyToClipboard();
  // xclip must not ask before the selection is owned, or it would get nothing or an earlier
  // owner's data.
  ASSERT_TRUE(PumpUntil([&] { return X11->OwnsClipboardSelection(); }));

  bool ok = false;
  EXPECT_EQ(RunClient({XclipPath, "-o", "-selection", "clipboard"}, "", ok),
            "Петар\tМарија\tЈован\r\nеден\tдва\tтри\r\n");
  EXPECT_TRUE(ok);
  const std::string targets =
      RunClient({XclipPath, "-o", "-selection", "clipboard", "-t", "TARGETS"}, "", ok);
  EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
  EXPECT_NE(targets.find("TZozIvozedOrer Cells"), std::string::npos) << targets;
  TBytesStream expected;
  Grid->SaveCellsToStream(&expected, 1, 1, 3, 2);
  const std::string cells =
      RunClient({XclipPath, "-o", "-selection", "clipboard", "-t", "TZozIvozedOrer Cells"}, "", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TBytes(cells.begin(), cells.end()), expected.Bytes());

  // A rich-text cell is offered as RTF as well, next to its plain text and the cells.
  Grid->SetGridCell(4, 4, u"{\\rtf1\\ansi Bold}");
  Grid->Navigation()->SetAllowRTFClipboard(true);
  Grid->SetSelection({4, 4, 4, 4});
  Grid->CopyToClipboard();
  // Ownership was already gained by the first copy, so it cannot tell when the second one is out.
  PumpBriefly();
  const std::string all = RunClient({XclipPath, "-o", "-selection", "clipboard", "-t", "TARGETS"}, "", ok);
  for (const char* target : {"UTF8_STRING", "text/rtf", "TZozIvozedOrer Cells"})
    EXPECT_NE(all.find(target), std::string::npos) << target << " in " << all;
  EXPECT_EQ(RunClient({XclipPath, "-o", "-selection", "clipboard", "-t", "text/rtf"}, "", ok), "{\\rtf1\\ansi Bold}");
  EXPECT_EQ(RunClient({XclipPath, "-o", "-selection", "clipboard"}, "", ok), "Bold");
}

TEST_F(AdvGridClipboardGui, LinesAnotherProgramCopiedPasteAsRows) {
  MakeGrid();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  bool ok = false;
  RunClient({XclipPath, "-i", "-selection", "clipboard"}, "один\tдва\nтри\tчетири\n", ok);
  ASSERT_TRUE(ok);
  // xclip serves the selection from the background, so its text may arrive late. It comes with
  // bare line feeds; the paste, not the clipboard, turns lines into rows.
  ASSERT_TRUE(PumpUntil([&] { return Clipboard()->AsText() == UTF8ToString("один\tдва\nтри\tчетири\n"); }))
      << UTF8Encode(Clipboard()->AsText());
  Grid->SetSelection({1, 1, 1, 1});
  Grid->PasteFromClipboard();
  PumpBriefly();
  EXPECT_EQ(Grid->GetGridCell(1, 1), UTF8ToString("один"));
  EXPECT_EQ(Grid->GetGridCell(2, 1), UTF8ToString("два"));
  EXPECT_EQ(Grid->GetGridCell(1, 2), UTF8ToString("три"));
  EXPECT_EQ(Grid->GetGridCell(2, 2), UTF8ToString("четири"));
  // The paste starts at row 1, so the empty line after the last feed falls on row 3, which the
  // grid has.
  EXPECT_EQ(Grid->RowCount(), 5) << "the final line feed adds no row while rows remain";
  cairo_surface_t* shot = Screenshot(Test, XWindowOf(Form), ScreenshotPath("grid-clipboard-paste.png"));
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
}

}  // namespace
