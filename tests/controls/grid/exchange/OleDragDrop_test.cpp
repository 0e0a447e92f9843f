// The string grid's drag and drop on the headless desktop: drops from another program played by
// the back end's peer, and drags of the grid's own rows, cells and columns through the drag
// loop with the pointer injected as a person's would come.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/input/DragWindows.h"
#include "controls/grid/widgets/NoActiveForm.h"
#include "controls/grid/widgets/Controls.h"
#include "controls/grid/exchange/asgdd.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/grid/exchange/WorkbookFiles.h"
#include "tests/support/BlockDataObject.h"

namespace advgridtest {
namespace {

class AdvGridOleDragDropTest : public TAdvGridTest {
 public:
  AdvGridOleDragDropTest() {
    asgdd::SetDragDropRTF(false);
    Fill(6, 10);
    Grid->SetOptions(Grid->Options() << goEditing << goRangeSelect);
    Grid->DragDropSettings()->SetOleDropTarget(true);
    Application->OnException = [this](TObject*, const Exception& e) {
      Errors.push_back(UTF8Encode(e.Message()));
    };
  }
  ~AdvGridOleDragDropTest() override {
    Application->OnException = nullptr;
    asgdd::SetDragDropRTF(false);
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }

  TPoint CellOnScreen(int c, int r) { return Grid->ClientToScreen(CenterOf(Grid->CellRect(c, r))); }
  TPoint CellInGrid(int c, int r) { return CenterOf(Grid->CellRect(c, r)); }

  // Another program drags these targets over a cell and drops them; the effect it got.
  DWORD PeerDrops(std::vector<THeadlessPeer::TOffer> offers, int c, int r) {
    THeadlessPeer& peer = Script().Peer();
    peer.StartDrag(std::move(offers));
    peer.MoveTo(CellOnScreen(c, r), MK_LBUTTON);
    DWORD effect = peer.Drop();
    // What the drop left to show afterwards.
    Application->ProcessMessages();
    return effect;
  }

  // The left button goes down over a cell (the grid does not see it: the test stands for the
  // mouse handling), then StartOleDrag runs with the pointer moved a little, and the script
  // moves the pointer on and releases it over the target.
  bool DragFrom(int c, int r, std::vector<TPoint> path, bool escape = false) {
    const TPoint press = CellInGrid(c, r);
    Script().Then([path, escape] {
      for (TPoint p : path) InjectMouseMove(p);
      if (escape) {
        InjectKey(VK_ESCAPE, true);
        InjectKey(VK_ESCAPE, false);
      }
      InjectMouseButton(TMouseButtonId::Left, false, path.back());
    });
    InjectMouseButton(TMouseButtonId::Left, true, Grid->ClientToScreen(press));
    MSG msg;
    GetMessage(&msg, nullptr, 0, 0);
    // A press soon after the last one at the same place comes as a double click.
    EXPECT_TRUE(msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) << msg.message;
    bool started = Grid->StartOleDrag(press, {press.X + 6, press.Y + 1});
    Application->ProcessMessages();
    return started;
  }

  // The texts of column c from row 1 on.
  std::vector<std::string> Column(int c) {
    std::vector<std::string> out;
    for (int r = 1; r < Grid->RowCount(); ++r) out.push_back(UTF8Encode(Grid->GetGridCell(c, r)));
    return out;
  }
  std::vector<std::string> Texts(std::initializer_list<const char*> texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
  }
  std::string Path(const std::string& name) {
    std::filesystem::create_directories(Folder);
    return Folder + "/" + name;
  }
  static std::string FileUri(const std::string& path) { return "file://" + path + "\r\n"; }

  std::string Folder = testing::TempDir() + "/grid-ole-drop-" + std::to_string(getpid());
  std::vector<std::string> Errors;
};

TEST_F(AdvGridOleDragDropTest, TextFromAnotherProgramFillsTheCellsAtTheDropAndSelectsThem) {
  struct TCase {
    const char* Name;
    bool InsertRows;
    bool Refuse;
    std::vector<std::string> Column2;  // rows 1..
  };
  const TCase cases[] = {
      {"overwrites", false, false,
       Texts({"2:1", "2:2", "2:3", "2:4", "a", "d", "2:7", "2:8", "2:9"})},
      {"inserts two rows first", true, false,
       Texts({"2:1", "2:2", "2:3", "2:4", "a", "d", "2:5", "2:6", "2:7", "2:8", "2:9"})},
      {"refused by OnOleDrop", true, true,
       Texts({"2:1", "2:2", "2:3", "2:4", "2:5", "2:6", "2:7", "2:8", "2:9"})},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    Fill(6, 10);
    Grid->SetSelection({1, 1, 1, 1});
    Grid->DragDropSettings()->SetOleInsertRows(t.InsertRows);
    std::vector<std::string> log;
    Grid->OnOleDrop = [&](TObject*, int r, int c, const String& data, bool& allow) {
      log.push_back(std::to_string(c) + "," + std::to_string(r) + " " + UTF8Encode(data));
      allow = !t.Refuse;
    };
    Grid->OnOleDropped = [&](TObject*, const TGridRect& rect) {
      log.push_back("dropped " + std::to_string(rect.Left) + "," + std::to_string(rect.Top) +
                    ".." + std::to_string(rect.Right) + "," + std::to_string(rect.Bottom));
    };
    EXPECT_EQ(PeerDrops({{"UTF8_STRING", "a\tb\tc\r\nd\te\tf"}}, 2, 5), DROPEFFECT_COPY);
    EXPECT_EQ(Column(2), t.Column2);
    if (t.Refuse) {
      EXPECT_EQ(log, Texts({"2,5 a\tb\tc\r\nd\te\tf"}));
      EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 1, 1, 1}));
    } else {
      EXPECT_EQ(log, Texts({"2,5 a\tb\tc\r\nd\te\tf", "dropped 2,5..4,6"}));
      EXPECT_EQ(Grid->GetSelection(), (TGridRect{2, 5, 4, 6}));
      EXPECT_EQ(UTF8Encode(Grid->GetGridCell(4, 6)), "f");
      // Beside the drop: the old row, or nothing in an inserted one.
      EXPECT_EQ(UTF8Encode(Grid->GetGridCell(5, 5)), t.InsertRows ? "" : "5:5");
    }
    Check();
  }
}

TEST_F(AdvGridOleDragDropTest, ADropBelowTheLastRowAppendsRowsForEntireRows) {
  TDragDropSettings* settings = Grid->DragDropSettings();
  settings->SetOleEntireRows(true);
  settings->SetOleAppendRows(true);
  settings->SetOleInsertRows(true);
  const TRect last = Grid->CellRect(1, 9);
  const TPoint below = Grid->ClientToScreen({last.Left + 5, last.Bottom + 10});
  THeadlessPeer& peer = Script().Peer();
  peer.StartDrag({{"UTF8_STRING", "Ана\tСкопје\r\nМарко\tОхрид"}});
  EXPECT_EQ(peer.MoveTo(below, MK_LBUTTON), DROPEFFECT_COPY);
  // The arrow marks the bottom of the last row.
  TRect arrow;
  GetWindowRect(Grid->ArrowWindow(2)->Handle(), &arrow);
  EXPECT_EQ(arrow.Top, Grid->ClientToScreen({0, last.Bottom}).Y - 5);
  EXPECT_EQ(peer.Drop(), DROPEFFECT_COPY);
  EXPECT_EQ(Grid->RowCount(), 12);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 9)), "1:9");
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 10)), "Ана");
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 11)), "Охрид");
  EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 10, 2, 11}));
  // Without the append setting a point below the rows is no cell at all.
  settings->SetOleAppendRows(false);
  peer.StartDrag({{"UTF8_STRING", "x"}});
  EXPECT_EQ(peer.MoveTo(Grid->ClientToScreen({last.Left + 5, Grid->CellRect(1, 11).Bottom + 10}),
                        MK_LBUTTON),
            DROPEFFECT_NONE);
  peer.Cancel();
  Check();
}

// Text dropped below the last record of a grid whose last row is the fixed-last-row footer's:
// the records go in above the footer row, which stays last with its texts; a line with no row to
// go to (no rows inserted, none grown) is left out rather than written over the footer.
TEST_F(AdvGridOleDragDropTest, TextDroppedBelowTheRecordsGoesAboveTheFooterRow) {
  struct TCase {
    const char* Name;
    bool InsertRows, RowGrow;
    bool PastFooter;  // dropped below the footer's row, in the room left under the rows
    int RowCount;
    std::vector<std::string> Column1;  // rows 1..
  };
  const TCase cases[] = {
      {"rows inserted", true, false, false, 12,
       Texts({"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "Ана", "Марко", "TOTAL"})},
      {"rows inserted, dropped past the footer's row", true, false, true, 12, Texts({"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "Ана", "Марко", "TOTAL"})},
      {"over the last record, rows grown", false, true, false, 11, Texts({"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "Ана", "Марко", "TOTAL"})},
      {"over the last record, no room", false, false, false, 10, Texts({"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "Ана", "TOTAL"})},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    Fill(6, 10);
    Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
    Grid->FloatingFooter()->SetVisible(true);
    Grid->SetGridCell(1, 9, u"TOTAL");
    TDragDropSettings* settings = Grid->DragDropSettings();
    settings->SetOleEntireRows(true);
    settings->SetOleAppendRows(true);
    settings->SetOleInsertRows(t.InsertRows);
    Grid->Navigation()->SetAllowClipboardRowGrow(t.RowGrow);
    // Below the last record: on the footer's row, which the strip stands for, or past it.
    const TRect last = Grid->CellRect(1, t.PastFooter ? 9 : 8);
    THeadlessPeer& peer = Script().Peer();
    peer.StartDrag({{"UTF8_STRING", "Ана\tСкопје\r\nМарко\tОхрид"}});
    peer.MoveTo(Grid->ClientToScreen({last.Left + 5, last.Bottom + 5}), MK_LBUTTON);
    EXPECT_EQ(peer.Drop(), DROPEFFECT_COPY);
    Application->ProcessMessages();
    EXPECT_EQ(Grid->RowCount(), t.RowCount);
    EXPECT_EQ(Grid->FixedFooters(), 1);
    EXPECT_EQ(Column(1), t.Column1);
    Grid->FloatingFooter()->SetVisible(false);
    Check();
  }
}

// Dragging over the first column right of the visible ones scrolls sideways every other check;
// a tick of the grid's timer in between counts as a check, so the timer paces the scrolling.
TEST_F(AdvGridOleDragDropTest, SidewaysScrollingDuringADragIsPacedByTheGridsTimer) {
  Grid->SetColCount(40);
  Application->ProcessMessages();
  THeadlessPeer& peer = Script().Peer();
  peer.StartDrag({{"UTF8_STRING", "x"}});
  const TPoint edge = Grid->ClientToScreen({Grid->ClientWidth() - 2, CellInGrid(1, 3).Y});
  auto cellAtEdge = [&] {
    int c = -1, r = -1;
    Grid->ScreenPosToCell(edge, c, r);
    return c;
  };
  ASSERT_EQ(cellAtEdge(), Grid->LeftCol() + Grid->VisibleColCount()) << "a column shown in part";
  const int left = Grid->LeftCol();
  // Two checks one right after the other: the second is skipped.
  peer.MoveTo(edge, MK_LBUTTON);
  peer.MoveTo(edge, MK_LBUTTON);
  EXPECT_EQ(Grid->LeftCol(), left + 1);
  // Two checks with a tick of the timer between: each scrolls.
  peer.MoveTo(edge, MK_LBUTTON);
  EXPECT_EQ(Grid->LeftCol(), left + 2);
  Script().AdvanceBy(500);
  RunScript();
  ASSERT_EQ(cellAtEdge(), Grid->LeftCol() + Grid->VisibleColCount());
  peer.MoveTo(edge, MK_LBUTTON);
  EXPECT_EQ(Grid->LeftCol(), left + 3);
  peer.Cancel();
  Check();
}

TEST_F(AdvGridOleDragDropTest, FeedbackAllowsDataCellsOnlyAndPointsTheRowArrowAtTheCell) {
  THeadlessPeer& peer = Script().Peer();
  peer.StartDrag({{"UTF8_STRING", "x"}});
  EXPECT_EQ(peer.MoveTo(CellOnScreen(2, 0), MK_LBUTTON), DROPEFFECT_NONE) << "the header";
  TArrowWindow* arrow = Grid->ArrowWindow(2);
  EXPECT_FALSE(arrow->HandleAllocated() && IsWindowVisible(arrow->Handle()));
  EXPECT_EQ(peer.MoveTo(CellOnScreen(2, 3), MK_LBUTTON), DROPEFFECT_COPY);
  ASSERT_TRUE(IsWindowVisible(arrow->Handle()));
  TRect shown;
  GetWindowRect(arrow->Handle(), &shown);
  const TPoint cell = Grid->ClientToScreen({Grid->CellRect(2, 3).Left, Grid->CellRect(2, 3).Top});
  EXPECT_EQ(shown.Left, cell.X - 10);
  EXPECT_EQ(shown.Top, cell.Y - 5);
  // A handler may refuse a cell; leaving the grid takes the arrow away.
  Grid->OnOleDragOver = [](TObject*, int r, int, bool& allow) { allow = r != 4; };
  EXPECT_EQ(peer.MoveTo(CellOnScreen(2, 4), MK_LBUTTON), DROPEFFECT_NONE);
  EXPECT_FALSE(IsWindowVisible(arrow->Handle()));
  EXPECT_EQ(peer.MoveTo(CellOnScreen(2, 3), MK_LBUTTON), DROPEFFECT_COPY);
  peer.MoveTo(Form->ClientToScreen({600, 380}), MK_LBUTTON);
  EXPECT_FALSE(IsWindowVisible(arrow->Handle()));
  peer.Cancel();
}

TEST_F(AdvGridOleDragDropTest, MovingRowsWithinTheGridPutsThemAtTheTargetAndRemovesTheOriginals) {
  struct TCase {
    const char* Name;
    int From, To;  // the first dragged row (two rows go) and the drop row
    bool InsertRows;
    std::vector<std::string> Column1;
  };
  const TCase cases[] = {
      {"down, inserted", 2, 6, true, Texts({"1:1", "1:4", "1:5", "1:2", "1:3", "1:6", "1:7", "1:8", "1:9"})},
      {"up, inserted", 5, 1, true, Texts({"1:5", "1:6", "1:1", "1:2", "1:3", "1:4", "1:7", "1:8", "1:9"})},
      // Without an insertion the drop overwrites; the rows removed are still the dragged ones.
      {"up, overwriting", 5, 1, false, Texts({"1:5", "1:6", "1:3", "1:4", "1:7", "1:8", "1:9"})},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    Fill(3, 10);
    Grid->SetOptions(Grid->Options() << goRowSelect);
    TDragDropSettings* settings = Grid->DragDropSettings();
    settings->SetOleDropSource(true);
    settings->SetOleRemoveRows(true);
    settings->SetOleInsertRows(t.InsertRows);
    settings->SetShowCells(false);
    Grid->SetSelection({1, t.From, 2, t.From + 1});
    int stopped = -1;
    Grid->OnOleDragStop = [&](TObject*, int effect) { stopped = effect; };
    ASSERT_TRUE(DragFrom(1, t.From, {CellOnScreen(1, t.To + 1), CellOnScreen(1, t.To)}));
    EXPECT_EQ(stopped, static_cast<int>(DROPEFFECT_MOVE));
    EXPECT_EQ(Column(1), t.Column1);
    Check();
  }
}

// The picture of the dragged cells goes beside the pointer on the side the grid reads from: its
// top-left corner 4 pixels right of and below the pointer, or, read from the right, its top-right
// corner 4 pixels left of and below it; so at the drag's start and as the pointer moves.
TEST_F(AdvGridOleDragDropTest, TheDragImageStandsBesideThePointerOnTheReadingSide) {
  TDragDropSettings* settings = Grid->DragDropSettings();
  settings->SetOleDropSource(true);
  settings->SetShowCells(true);
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    Grid->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
    Grid->SetSelection({1, 1, 2, 2});
    const TPoint press = CellInGrid(1, 1);
    std::vector<std::pair<TRect, TPoint>> seen;  // the picture's window and the pointer
    const auto look = [&] {
      TNoActiveForm* form = Grid->DragImageForm();
      ASSERT_NE(form, nullptr);
      TRect r;
      GetWindowRect(form->Handle(), &r);
      TPoint pointer;
      GetCursorPos(&pointer);
      seen.push_back({r, pointer});
    };
    const TPoint away{760, 160};
    Script().Then(look);
    Script().Then([away] { InjectMouseMove(away); });
    Script().Then([&, away] {
      look();
      InjectMouseButton(TMouseButtonId::Left, false, away);
    });
    InjectMouseButton(TMouseButtonId::Left, true, Grid->ClientToScreen(press));
    MSG msg;
    GetMessage(&msg, nullptr, 0, 0);
    ASSERT_TRUE(Grid->StartOleDrag(press, {press.X + 6, press.Y + 1}));
    Application->ProcessMessages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].second, seen[1].second) << "the pointer moved";
    for (const auto& [r, pointer] : seen) {
      EXPECT_EQ(r.Top, pointer.Y + 4);
      if (rightToLeft)
        EXPECT_EQ(r.Right, pointer.X - 4) << r.Left << ".." << r.Right << " at " << pointer.X;
      else
        EXPECT_EQ(r.Left, pointer.X + 4) << r.Left << ".." << r.Right << " at " << pointer.X;
      EXPECT_GT(r.Right - r.Left, 20);
    }
    EXPECT_EQ(Grid->DragImageForm(), nullptr);
  }
  Check();
}

TEST_F(AdvGridOleDragDropTest, CellsDraggedOutAreCopiedOrClearedAsTheTargetTook) {
  TDragDropSettings* settings = Grid->DragDropSettings();
  settings->SetOleDropSource(true);
  Grid->Navigation()->SetAllowFmtClipboard(true);
  Grid->SetSelection({1, 1, 2, 2});
  Grid->SetGridCell(1, 1, u"Петар");
  // Another program beside the form takes the copy with the text and the cells.
  THeadlessPeer& peer = Script().Peer();
  const TRect area{700, 100, 900, 300};
  peer.ScriptTarget({area, DROPEFFECT_COPY, {"UTF8_STRING", "TZozIvozedOrer Cells"}});
  std::vector<std::string> log;
  Grid->OnOleDragStart = [&](TObject*, int r, int c) {
    log.push_back("start " + std::to_string(c) + "," + std::to_string(r));
  };
  Grid->OnOleDragStop = [&](TObject*, int effect) { log.push_back("stop " + std::to_string(effect)); };
  ASSERT_TRUE(DragFrom(1, 1, {{750, 150}, {760, 160}}));
  EXPECT_EQ(log, Texts({"start 1,1", "stop 1"}));
  EXPECT_EQ(peer.Received["UTF8_STRING"], "Петар\t2:1\r\n1:2\t2:2");
  TMemoryStream expected;
  Grid->SaveCellsToStream(&expected, 1, 1, 2, 2);
  const std::string& cells = peer.Received["TZozIvozedOrer Cells"];
  ASSERT_GE(cells.size(), 4u);
  EXPECT_EQ(cells.substr(4), std::string(static_cast<const char*>(expected.Memory()),
                                         static_cast<size_t>(expected.Size())));
  EXPECT_EQ(Grid->DragImageForm(), nullptr);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 1)), "Петар") << "a copy leaves the cells";

  // A move clears them, unless OleCopyAlways; Escape leaves everything and reports nothing.
  peer.ScriptTarget({area, DROPEFFECT_MOVE, {"UTF8_STRING"}});
  log.clear();
  ASSERT_TRUE(DragFrom(1, 1, {{750, 150}}, true));
  EXPECT_EQ(log, Texts({"start 1,1"}));
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 2)), "2:2");
  settings->SetOleCopyAlways(true);
  ASSERT_TRUE(DragFrom(1, 1, {{750, 150}}));
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 2)), "2:2");
  settings->SetOleCopyAlways(false);
  ASSERT_TRUE(DragFrom(1, 1, {{750, 150}}));
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 1)), "");
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 2)), "");
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(3, 2)), "3:2");
  Check();
}

// The program's OnDragEndNotify raises: the error reaches the caller once the drag's windows are
// gone, and the next drag works. When the drag itself raised (here OnOleDragStop) that error goes
// on alone, without the end notice.
TEST_F(AdvGridOleDragDropTest, AnErrorOfTheDragsEndNoticeReachesTheCaller) {
  Grid->DragDropSettings()->SetOleDropSource(true);
  Grid->DragDropSettings()->SetShowCells(false);
  for (bool stopRaises : {false, true}) {
    SCOPED_TRACE(stopRaises ? "after the drag's own error" : "after a drop");
    int ended = 0;
    Grid->OnDragEndNotify = [&](TObject*) {
      ++ended;
      throw Exception(u"The list is locked");
    };
    if (stopRaises) Grid->OnOleDragStop = [](TObject*, int) { throw EInvalidOperation(u"The record is locked"); };
    Grid->SetSelection({1, 2, 1, 2});
    try {
      DragFrom(1, 2, {CellOnScreen(3, 6), CellOnScreen(3, 5)});
      ADD_FAILURE() << "no error reached the caller";
    } catch (const Exception& e) {
      EXPECT_EQ(UTF8Encode(e.Message()), stopRaises ? "The record is locked" : "The list is locked");
    }
    EXPECT_EQ(ended, stopRaises ? 0 : 1);
    Grid->OnDragEndNotify = nullptr;
    Grid->OnOleDragStop = nullptr;
    Grid->SetSelection({1, 3, 1, 3});
    EXPECT_TRUE(DragFrom(1, 3, {CellOnScreen(4, 7), CellOnScreen(4, 6)})) << "the next drag works";
    Check();
  }
}

TEST_F(AdvGridOleDragDropTest, PressesThatStartNoDrag) {
  TDragDropSettings* settings = Grid->DragDropSettings();
  int starts = 0;
  Grid->OnOleDragStart = [&](TObject*, int, int) { ++starts; };
  const TPoint press = CellInGrid(2, 3);
  InjectMouseButton(TMouseButtonId::Left, true, Grid->ClientToScreen(press));
  MSG msg;
  GetMessage(&msg, nullptr, 0, 0);
  // Not a drag source; the pointer not 4 pixels away yet: the press is not used up.
  EXPECT_FALSE(Grid->StartOleDrag(press, {press.X + 6, press.Y}));
  settings->SetOleDropSource(true);
  EXPECT_FALSE(Grid->StartOleDrag(press, {press.X + 3, press.Y - 3}));
  // Columns only: a press in a data row is used up and starts nothing; OnOleDrag may refuse.
  settings->SetOleColumnsOnly(true);
  EXPECT_TRUE(Grid->StartOleDrag(press, {press.X + 4, press.Y}));
  settings->SetOleColumnsOnly(false);
  Grid->OnOleDrag = [](TObject*, int r, int c, const String& data, bool& allow) {
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(UTF8Encode(data), "2:3");
    allow = false;
  };
  EXPECT_TRUE(Grid->StartOleDrag(press, {press.X, press.Y + 4}));
  EXPECT_EQ(starts, 0);
  InjectMouseButton(TMouseButtonId::Left, false, Grid->ClientToScreen(press));
  Application->ProcessMessages();
  EXPECT_FALSE(Grid->StartOleDrag(press, {press.X, press.Y + 4})) << "the button is up";
}

TEST_F(AdvGridOleDragDropTest, AColumnDraggedOntoAnotherHeaderMovesThere) {
  TDragDropSettings* settings = Grid->DragDropSettings();
  settings->SetOleDropSource(true);
  settings->SetOleColumnDragDrop(true);
  settings->SetOleColumnReorder(true);
  settings->SetShowCells(false);
  std::vector<std::string> log;
  Grid->OnOleDropCol = [&](TObject*, int r, int c, int dropCol) {
    log.push_back(std::to_string(r) + " " + std::to_string(c) + "->" + std::to_string(dropCol));
  };
  // Over a data row a column cannot land; over the header of column 4 it can.
  ASSERT_TRUE(DragFrom(1, 0, {CellOnScreen(4, 3), CellOnScreen(4, 0)}));
  EXPECT_EQ(log, Texts({"0 1->4"}));
  std::vector<std::string> header;
  for (int c = 0; c < 6; ++c) header.push_back(UTF8Encode(Grid->GetGridCell(c, 0)));
  EXPECT_EQ(header, Texts({"0:0", "2:0", "3:0", "4:0", "1:0", "5:0"}));
  EXPECT_EQ(Grid->HeaderDragButton()->Caption(), u"1:0");
  EXPECT_FALSE(IsWindowVisible(Grid->HeaderDragButton()->Handle()));
}

TEST_F(AdvGridOleDragDropTest, AColumnFromAnotherGridLandsOnlyInTheHeaderBetweenTwoArrows) {
  TDragDropSettings* settings = Grid->DragDropSettings();
  settings->SetOleColumnReorder(true);
  THeadlessPeer& peer = Script().Peer();
  peer.StartDrag({{"Grid Column", testsupport::Counted(2, "")}});
  EXPECT_EQ(peer.MoveTo(CellOnScreen(3, 4), MK_LBUTTON), DROPEFFECT_NONE) << "a data row";
  EXPECT_EQ(peer.MoveTo(CellOnScreen(0, 0), MK_LBUTTON), DROPEFFECT_NONE) << "a fixed column";
  EXPECT_EQ(peer.MoveTo(CellOnScreen(3, 0), MK_LBUTTON), DROPEFFECT_COPY);
  const TRect header = Grid->CellRect(3, 0);
  const TPoint edgeTop = Grid->ClientToScreen({header.Left, header.Top});
  const TPoint edgeBottom = Grid->ClientToScreen({header.Left, header.Bottom});
  TRect down, up;
  ASSERT_TRUE(IsWindowVisible(Grid->ArrowWindow(1)->Handle()));
  ASSERT_TRUE(IsWindowVisible(Grid->ArrowWindow(0)->Handle()));
  GetWindowRect(Grid->ArrowWindow(1)->Handle(), &down);
  GetWindowRect(Grid->ArrowWindow(0)->Handle(), &up);
  EXPECT_EQ(down.Left + 5, edgeTop.X);
  EXPECT_EQ(down.Top, edgeTop.Y - 8) << "the down arrow above the header";
  EXPECT_EQ(up.Left + 5, edgeBottom.X);
  EXPECT_EQ(up.Top, edgeBottom.Y);
  // Right of the last column counts as the place after it: the column goes last.
  std::vector<std::string> log;
  Grid->OnOleDropCol = [&](TObject*, int r, int c, int dropCol) {
    log.push_back(std::to_string(r) + " " + std::to_string(c) + "->" + std::to_string(dropCol));
  };
  const TRect last = Grid->CellRect(5, 0);
  EXPECT_EQ(peer.MoveTo(Grid->ClientToScreen({last.Right + 30, 5}), MK_LBUTTON), DROPEFFECT_COPY);
  EXPECT_EQ(peer.Drop(), DROPEFFECT_COPY);
  EXPECT_EQ(log, Texts({"0 2->5"}));
  std::vector<std::string> headers;
  for (int c = 0; c < 6; ++c) headers.push_back(UTF8Encode(Grid->GetGridCell(c, 0)));
  EXPECT_EQ(headers, Texts({"0:0", "1:0", "3:0", "4:0", "5:0", "2:0"}));
  EXPECT_FALSE(IsWindowVisible(Grid->ArrowWindow(0)->Handle()));
  EXPECT_FALSE(IsWindowVisible(Grid->ArrowWindow(1)->Handle()));
}

TEST_F(AdvGridOleDragDropTest, OneDroppedFileIsImportedByItsExtensionOnlyWhenRegular) {
  const std::string csv = Path("data.CSV");
  std::ofstream(csv) << "Име;Град\nАна;Скопје\n";
  // A binary workbook LibreOffice Calc wrote, and a file that only carries the name of one.
  const std::string xls = Path("report.xls");
  std::filesystem::copy_file(WorkbookFile("members.xls"), xls);
  const std::string notBook = Path("notes.xls");
  std::ofstream(notBook) << "not read";
  const std::string bak = Path("data.csv.bak");
  std::ofstream(bak) << "x;y\n";
  const std::string fifo = Path("pipe.csv");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct TCase {
    const char* Name;
    std::string File;
    std::string UriList;
    std::string Cell00;  // after the drop
    std::vector<std::string> Errors;
  };
  const TCase cases[] = {
      {"a CSV file, any case", csv, FileUri(csv), "Име", {}},
      {"a binary workbook", xls, FileUri(xls), "Име", {}},
      {"no workbook: its error comes after the drop", notBook, FileUri(notBook), "0:0",
       {"The workbook cannot be read: it is neither a zip package nor a binary workbook (Not a zip archive)"}},
      {"two files", csv, FileUri(csv) + FileUri(xls), "0:0", {}},
      {"a name that only holds .csv", bak, FileUri(bak), "0:0", {}},
      {"a pipe named .csv is not read", fifo, FileUri(fifo), "0:0", {}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    Fill(6, 10);
    Errors.clear();
    std::vector<std::string> asked;
    Grid->OnOleDrop = [&](TObject*, int r, int c, const String& data, bool&) {
      asked.push_back(std::to_string(c) + "," + std::to_string(r) + " " + UTF8Encode(data));
    };
    // The error is not raised inside the drop: the drop is answered first.
    Script().Peer().StartDrag({{"text/uri-list", t.UriList}});
    Script().Peer().MoveTo(CellOnScreen(2, 3), MK_LBUTTON);
    EXPECT_EQ(Script().Peer().Drop(), DROPEFFECT_COPY);
    EXPECT_TRUE(Errors.empty());
    Application->ProcessMessages();
    EXPECT_EQ(Errors, t.Errors);
    EXPECT_EQ(UTF8Encode(Grid->GetGridCell(0, 0)), t.Cell00);
    if (t.Cell00 == "Име") {
      EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 1)), "Скопје");
      EXPECT_EQ(asked, Texts({("-1,-1 " + t.File).c_str()}));
    }
    Check();
  }
  // OnOleDropFile may refuse the file.
  Grid->OnOleDropFile = [](TObject*, int, int, const String&, bool& allow) { allow = false; };
  Fill(6, 10);
  PeerDrops({{"text/uri-list", FileUri(csv)}}, 2, 3);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(0, 0)), "0:0");
}

TEST_F(AdvGridOleDragDropTest, CellStreamsRichTextAndLinksLandInTheCellUnderThePoint) {
  // The grid's own cells from another grid: read at the drop cell.
  TMemoryStream stream;
  Grid->SaveCellsToStream(&stream, 1, 1, 2, 1);
  const std::string bytes(static_cast<const char*>(stream.Memory()),
                          static_cast<size_t>(stream.Size()));
  PeerDrops({{"TZozIvozedOrer Cells", testsupport::Counted(static_cast<uint32_t>(bytes.size()), bytes)}},
            3, 6);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(3, 6)), "1:1");
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(4, 6)), "2:1");
  EXPECT_TRUE(Errors.empty());

  // A broken stream changes nothing and its error shows after the drop.
  PeerDrops({{"TZozIvozedOrer Cells", testsupport::Counted(12, "TPF0\x05garbage!")}}, 3, 7);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(3, 7)), "3:7");
  EXPECT_EQ(Errors, Texts({"Invalid cell stream"}));

  // A link is stored, never opened.
  Errors.clear();
  PeerDrops({{"text/uri-list", "https://example.org/%D0%B0\r\n"}}, 2, 2);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 2)), "https://example.org/%D0%B0");
  EXPECT_TRUE(Script().OpenedUrls().empty());
  Grid->OnOleDropURL = [](TObject*, int, int, const String&, bool& allow) { allow = false; };
  Grid->SetOptions(Grid->Options() >> goEditing);
  PeerDrops({{"text/uri-list", "https://example.org/b\r\n"}}, 2, 4);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 4)), "2:4");

  // Rich text only while the grid takes it.
  Grid->DragDropSettings()->SetOleDropRTF(true);
  EXPECT_TRUE(asgdd::DragDropRTF());
  PeerDrops({{"text/rtf", "{\\rtf1 Bold}"}}, 1, 8);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(1, 8)), "{\\rtf1 Bold}");
  EXPECT_TRUE(Errors.empty());
  Check();
}

TEST_F(AdvGridOleDragDropTest, SettingsCopyAndTheTargetComesAndGoesWithItsSetting) {
  TDragDropSettings other;
  other.SetOleDropSource(true);
  other.SetOleEntireRows(true);
  other.SetOleAppendRows(true);
  other.SetOleInsertRows(true);
  other.SetOleRemoveRows(true);
  other.SetOleCopyAlways(true);
  other.SetOleColumnDragDrop(true);
  other.SetOleColumnsOnly(true);
  other.SetOleColumnReorder(true);
  other.SetShowCells(false);
  other.SetOleAcceptText(false);
  other.SetOleAcceptFiles(false);
  other.SetOleAcceptURLs(false);
  other.SetOleDropRTF(true);
  asgdd::SetDragDropRTF(false);
  TDragDropSettings* settings = Grid->DragDropSettings();
  settings->Assign(&other);
  EXPECT_TRUE(settings->OleDropSource() && settings->OleEntireRows() && settings->OleAppendRows() &&
              settings->OleInsertRows() && settings->OleRemoveRows() && settings->OleCopyAlways() &&
              settings->OleColumnDragDrop() && settings->OleColumnsOnly() &&
              settings->OleColumnReorder() && settings->OleDropRTF());
  EXPECT_FALSE(settings->ShowCells() || settings->OleAcceptText() || settings->OleAcceptFiles() ||
               settings->OleAcceptURLs() || settings->OleDropTarget());
  EXPECT_TRUE(asgdd::DragDropRTF()) << "assigned through its setter";
  // Assigning a setting without the target revoked it: a drop now reaches nothing.
  EXPECT_FALSE(Grid->OleDropTargetRegistered());
  settings->SetOleAcceptText(true);
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "x"}}, 2, 2), DROPEFFECT_NONE);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 2)), "2:2");
  settings->SetOleDropTarget(true);
  EXPECT_TRUE(Grid->OleDropTargetRegistered());
  // The text setting counts at each drag's start.
  settings->SetOleAcceptText(false);
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "x"}}, 2, 2), DROPEFFECT_NONE);
  settings->SetOleAcceptText(true);
  settings->SetOleInsertRows(false);
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "x"}}, 2, 2), DROPEFFECT_COPY);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 2)), "x");
}

// A grid whose window is made again (a new scroll-bar style does that) still takes drops: the
// registration follows the window rather than staying with the old one.
TEST_F(AdvGridOleDragDropTest, ANewWindowKeepsTakingDrops) {
  const HWND before = Grid->Handle();
  ASSERT_NE(Grid->ScrollBars(), ssBoth);
  Grid->SetScrollBars(ssBoth);
  ASSERT_FALSE(IsWindow(before)) << "the window was made again";
  EXPECT_TRUE(Grid->OleDropTargetRegistered());
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "x"}}, 2, 2), DROPEFFECT_COPY);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 2)), "x");
  // Switched off, a new window registers nothing.
  Grid->DragDropSettings()->SetOleDropTarget(false);
  const HWND second = Grid->Handle();
  Grid->SetScrollBars(ssVertical);
  ASSERT_FALSE(IsWindow(second));
  EXPECT_FALSE(Grid->OleDropTargetRegistered());
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "y"}}, 3, 3), DROPEFFECT_NONE);
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(3, 3)), "3:3");
}

}  // namespace
}  // namespace advgridtest
