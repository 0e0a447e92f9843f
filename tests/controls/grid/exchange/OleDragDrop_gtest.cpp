// The string grid's drag and drop on a real X server: cells dragged out to another client, a
// CSV file and a binary workbook another client drops in, and the look of a drag over the grid itself, with the
// floating cells and the row arrow, taken while the drag runs.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/DragWindows.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/support/BlockDataObject.h"
#include "tests/support/XdndPeer.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using testsupport::TXdndPeer;

class AdvGridOleDragGui : public TX11GuiTest {
 public:
  static void SetUpTestSuite() {
    // The peer and the screenshot thread have connections of their own.
    InitThreads();
    TX11GuiTest::SetUpTestSuite();
  }

  void MakeGrid() {
    Application->CreateForm(Form);
    Form->SetCaption(u"Превлекување");
    // The client holds the grid with the same margin on every side.
    Form->SetBounds(40, 40, 460, 240);
    Form->SetClientSize(456, 236);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(8, 8, 440, 220);
    Grid->SetColCount(5);
    Grid->SetRowCount(8);
    Grid->SetOptions(Grid->Options() << goEditing << goRangeSelect);
    const char* words[3][4] = {{"Име", "Град", "Улога", "Година"},
                               {"Петар", "Скопје", "член", "2019"},
                               {"Марија", "Битола", "благајник", "2021"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) Grid->SetGridCell(1 + c, r, UTF8ToString(words[r][c]));
    Grid->DragDropSettings()->SetOleDropSource(true);
    Grid->DragDropSettings()->SetOleDropTarget(true);
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
    ASSERT_TRUE(Grid->OleDropTargetRegistered());
  }
  TPoint CellRoot(int c, int r) {
    const TRect cell = Grid->CellRect(c, r);
    return RootPointOf(Form, Grid, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
  }
  // The left button goes down over a cell and the program has seen it; the selection is then
  // made as the mouse handling would have made it.
  TPoint PressOnCell(int c, int r, const TGridRect& selection) {
    const TPoint root = CellRoot(c, r);
    FakeMotion(Test, root.X, root.Y);
    FakeButton(Test, 1, true);
    Sync(Test);
    EXPECT_TRUE(PumpUntil([] { return GetKeyState(VK_LBUTTON) < 0; }));
    Grid->SetSelection(selection);
    const TRect cell = Grid->CellRect(c, r);
    return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
  }
  void MoveTo(TPoint root) {
    FakeMotion(Test, root.X, root.Y);
    Sync(Test);
  }
  void Release() {
    FakeButton(Test, 1, false);
    Sync(Test);
  }

  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

TEST_F(AdvGridOleDragGui, CellsDraggedOutReachAnotherClientAsTextAndCells) {
  MakeGrid();
  TXdndPeer peer(Server->DisplayName());
  ASSERT_TRUE(peer.ShowTarget(600, 320, 200, 150, {"UTF8_STRING", "TZozIvozedOrer Cells"}));
  Grid->Navigation()->SetAllowFmtClipboard(true);
  const TPoint press = PressOnCell(1, 1, {1, 1, 2, 2});
  MoveTo({650, 350});
  MoveTo({670, 370});
  Release();
  TMemoryStream expected;
  Grid->SaveCellsToStream(&expected, 1, 1, 2, 2);
  int stopped = -1;
  Grid->OnOleDragStop = [&](TObject*, int effect) { stopped = effect; };
  ASSERT_TRUE(Grid->StartOleDrag(press, {press.X + 8, press.Y}));
  ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
  EXPECT_EQ(stopped, static_cast<int>(DROPEFFECT_COPY));
  EXPECT_EQ(peer.Received["UTF8_STRING"], "Петар\tСкопје\r\nМарија\tБитола");
  EXPECT_EQ(peer.Received["TZozIvozedOrer Cells"],
            testsupport::Counted(static_cast<uint32_t>(expected.Size()),
                                 std::string(static_cast<const char*>(expected.Memory()),
                                             static_cast<size_t>(expected.Size()))));
  EXPECT_EQ(Grid->GetGridCell(1, 1), UTF8ToString("Петар")) << "the client took a copy";
  EXPECT_EQ(Grid->DragImageForm(), nullptr);
}

TEST_F(AdvGridOleDragGui, ACsvFileAnotherClientDropsIsImported) {
  MakeGrid();
  const std::string folder = testing::TempDir() + "/grid-ole-gui-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string csv = folder + "/чланови.csv";
  std::ofstream(csv) << "Име;Град\nАна;Охрид\nЈован;Струга\n";
  TXdndPeer peer(Server->DisplayName());
  const TPoint at = CellRoot(2, 3);
  peer.Drag({{"text/uri-list", "file://" + csv + "\r\n"}}, {{at.X, at.Y}, {at.X + 4, at.Y + 2}});
  ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
  EXPECT_EQ(peer.Outcome, "finished XdndActionCopy");
  PumpBriefly();
  EXPECT_EQ(Grid->GetGridCell(0, 0), UTF8ToString("Име"));
  EXPECT_EQ(Grid->GetGridCell(1, 2), UTF8ToString("Струга"));
  std::filesystem::remove_all(folder);
}

// "report.xls", a binary workbook LibreOffice Calc wrote, dropped by another client: the grid
// takes the workbook's sheet, every cell of it, Cyrillic and all.
TEST_F(AdvGridOleDragGui, AReportXlsAnotherClientDropsFillsTheGrid) {
  MakeGrid();
  const std::string folder = testing::TempDir() + "/grid-ole-gui-xls-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string xls = folder + "/report.xls";
  std::filesystem::copy_file(std::string(SOURCE_TREE) + "/tests/controls/grid/exchange/workbooks/members.xls", xls);
  TXdndPeer peer(Server->DisplayName());
  const TPoint at = CellRoot(2, 3);
  peer.Drag({{"text/uri-list", "file://" + xls + "\r\n"}}, {{at.X, at.Y}, {at.X + 4, at.Y + 2}});
  ASSERT_TRUE(PumpUntil([&] { return peer.Done(); }));
  EXPECT_EQ(peer.Outcome, "finished XdndActionCopy");
  PumpBriefly();
  std::vector<std::string> rows;
  for (int r = 0; r < Grid->RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < Grid->ColCount(); ++c) row += UTF8Encode(Grid->GetGridCell(c, r)) + "|";
    rows.push_back(row);
  }
  const auto date = [](uint16_t y, uint16_t m, uint16_t d) { return UTF8Encode(DateTimeToStr(EncodeDate(y, m, d))); };
  EXPECT_EQ(rows, (std::vector<std::string>{"Име|Град|Членарина|Зачленет|",
                                            "Ана Петровска|Скопје|1500|" + date(2024, 3, 5) + "|",
                                            "Љупчо Ѓорѓиев||-3.25|" + date(1999, 12, 31) + "|"}));
  // The columns as wide as the imported texts, so that the picture shows them whole.
  Grid->AutoSizeColumns(true, 4);
  Form->Update();
  PumpBriefly();
  // The form's client area only: a wider rectangle would take in the screen beyond the form.
  const TPoint formRoot = RootPointOf(Form, Form, {0, 0});
  cairo_surface_t* shot =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("grid-ole-drop-xls.png"),
                 Rect(formRoot.X, formRoot.Y, formRoot.X + Form->ClientWidth(), formRoot.Y + Form->ClientHeight()));
  EXPECT_NE(shot, nullptr);
  if (shot) cairo_surface_destroy(shot);
  std::filesystem::remove_all(folder);
}

TEST_F(AdvGridOleDragGui, MidDragTheCellsFloatAtThePointerAndTheRowArrowMarksTheDrop) {
  MakeGrid();
  Grid->Navigation()->SetAllowFmtClipboard(true);
  const TPoint press = PressOnCell(1, 1, {1, 1, 3, 2});
  const TPoint over = CellRoot(2, 5);
  const TRect target = Grid->CellRect(2, 5);
  const TPoint targetOnScreen = Grid->ClientToScreen({target.Left, target.Top});
  const TPoint formRoot = RootPointOf(Form, Form, {0, 0});
  const TPoint formOrigin = Form->ClientToScreen({0, 0});
  const std::string path = ScreenshotPath("grid-ole-drag.png");
  bool shot = false;
  // The drag loop runs on this thread; the pointer and the picture are the other one's.
  std::thread hand([&] {
    Display* dpy = OpenDisplay(Server->DisplayName());
    if (!dpy) return;
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    pause(300);
    for (int step = 1; step <= 4; ++step) {
      FakeMotion(dpy, over.X - 30 + step * 6, over.Y - 20 + step * 5);
      Sync(dpy);
      pause(120);
    }
    FakeMotion(dpy, over.X, over.Y);
    Sync(dpy);
    pause(900);
    cairo_surface_t* picture =
        Screenshot(dpy, RootWindowOf(dpy), path,
                   Rect(formRoot.X, formRoot.Y, formRoot.X + 460, formRoot.Y + 240));
    if (picture) {
      shot = true;
      cairo_surface_destroy(picture);
    }
    FakeButton(dpy, 1, false);
    Sync(dpy);
    CloseDisplay(dpy);
  });
  std::vector<std::string> log;
  Grid->OnOleDragOver = [&](TObject*, int r, int c, bool&) {
    log.push_back(std::to_string(c) + "," + std::to_string(r));
  };
  const bool started = Grid->StartOleDrag(press, {press.X + 8, press.Y + 2});
  hand.join();
  ASSERT_TRUE(started);
  ASSERT_TRUE(shot);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "2,5");
  // The drop moved the cells: they stand at the target and left their place empty.
  PumpBriefly();
  EXPECT_EQ(Grid->GetGridCell(2, 5), UTF8ToString("Петар"));
  EXPECT_EQ(Grid->GetGridCell(4, 6), UTF8ToString("благајник"));
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"");

  cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  // The row arrow, lime, 10 pixels left of the target cell at its top edge.
  const int arrowX = targetOnScreen.X - 10 - formOrigin.X + 3;
  const int arrowY = targetOnScreen.Y - 5 - formOrigin.Y + 5;
  EXPECT_EQ(PixelAt(picture, arrowX, arrowY), Rgb(clLime));
  // The floating cells sit right and below the pointer: the text cell's white shows through the
  // blend as something other than the plain cell under it, so look for the dragged first row's
  // fixed-line or text pixels being present near the pointer.
  const TPoint pointer{over.X - formRoot.X, over.Y - formRoot.Y};
  int dark = 0;
  for (int y = pointer.Y + 6; y < pointer.Y + 20; ++y)
    for (int x = pointer.X + 6; x < pointer.X + 60; ++x)
      if ((PixelAt(picture, x, y) & 0xFF) < 0x90) ++dark;
  EXPECT_GT(dark, 10) << "the dragged text floats beside the pointer";
  cairo_surface_destroy(picture);
}

}  // namespace
