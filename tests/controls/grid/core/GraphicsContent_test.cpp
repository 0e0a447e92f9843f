// What a graphic holds reaches the paint and the sizes: a file picture is drawn from its file and
// takes its size, an icon held by the cell is drawn, and a file that has gone draws nothing and
// raises nothing. Seen through the drawing calls of the grid's window.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class GridGraphicsContent : public TAdvGridTest {
 public:
  GridGraphicsContent() {
    Fill(4, 6);
    Folder = std::filesystem::temp_directory_path() /
             ("grid-graphics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
  }
  ~GridGraphicsContent() override { std::filesystem::remove_all(Folder); }
  // A 12 x 9 bitmap file.
  String WriteBitmapFile(const std::string& name) {
    TBitmap bitmap(12, 9);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(TRect{0, 0, 12, 9});
    const std::string path = (Folder / name).string();
    bitmap.SaveToFile(UTF8ToString(path));
    return UTF8ToString(path);
  }
  // The image calls of one whole paint that land inside the cell.
  int ImageCallsIn(int c, int r) {
    TDrawingLog log;
    SetWindowPaintLog(Grid->Handle(), &log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
    const TRect cell = Grid->CellRect(c, r);
    int n = 0;
    for (const TDrawingCall& call : log.Calls()) {
      if (call.Name.find("Blt") == std::string::npos && call.Name != "DrawImage")
        continue;
      if (call.Args.size() < 2) continue;
      const int x = call.Args[0], y = call.Args[1];
      n += x >= cell.Left && x < cell.Right && y >= cell.Top && y < cell.Bottom;
    }
    return n;
  }
  std::filesystem::path Folder;
};

TEST_F(GridGraphicsContent, AFilePictureIsDrawnFromItsFileAndTakesItsSize) {
  auto file = std::make_unique<AdvUtil::TFilePicture>();
  file->SetFilename(WriteBitmapFile("picture.bmp"));
  TCellGraphic* g = Grid->CreateCellGraphic(1, 2);
  g->CellType = TCellType::ctFilePicture;
  g->CellObject = std::move(file);
  EXPECT_TRUE(g->OwnsCellObject());
  TCellPaintContext ctx;
  Grid->GetCellGraphicMetrics(1, 2, ctx);
  EXPECT_EQ(ctx.GraphicWidth, 12);
  EXPECT_EQ(ctx.GraphicHeight, 9);
  EXPECT_GT(ImageCallsIn(1, 2), 0);
  EXPECT_EQ(ImageCallsIn(2, 2), 0) << "the cell beside it has no picture";
  Check();
}

TEST_F(GridGraphicsContent, AFilePictureWhoseFileIsGoneDrawsNothing) {
  auto file = std::make_unique<AdvUtil::TFilePicture>();
  const String path = WriteBitmapFile("gone.bmp");
  file->SetFilename(path);
  TCellGraphic* g = Grid->CreateCellGraphic(1, 2);
  g->CellType = TCellType::ctFilePicture;
  g->CellObject = std::move(file);
  std::filesystem::remove(UTF8Encode(path));
  int calls = -1;
  EXPECT_NO_THROW(calls = ImageCallsIn(1, 2));
  EXPECT_EQ(calls, 0);
}

TEST_F(GridGraphicsContent, AnIconTheCellHoldsIsDrawnAndSized) {
  TBitmap pixels(10, 7);
  pixels.Canvas()->Brush()->SetColor(clBlue);
  pixels.Canvas()->FillRect(TRect{0, 0, 10, 7});
  auto icon = std::make_unique<TIcon>();
  icon->Assign(&pixels);
  TCellGraphic* g = Grid->CreateCellGraphic(2, 3);
  g->CellType = TCellType::ctIcon;
  g->CellObject = std::move(icon);
  TCellPaintContext ctx;
  Grid->GetCellGraphicMetrics(2, 3, ctx);
  EXPECT_EQ(ctx.GraphicWidth, 10);
  EXPECT_EQ(ctx.GraphicHeight, 7);
  EXPECT_GT(ImageCallsIn(2, 3), 0);
}

}  // namespace
}  // namespace advgridtest
