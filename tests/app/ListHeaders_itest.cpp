// Every list form's header captions as the grid paints them: each caption is drawn whole on one
// line inside its column, none wrapped to its first words nor cut at the column's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

// Where the dark pixels of a caption lie in its cell; Found false when there are none.
struct TInk {
  bool Found = false;
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

TInk InkIn(TCanvas* canvas, const TRect& cell) {
  TInk ink;
  // One pixel in from every side, so the cell's own lines are left out.
  for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y) {
    for (int x = cell.Left + 1; x < cell.Right - 1; ++x) {
      const TColor c = canvas->Pixels(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 110) continue;
      if (!ink.Found) ink = {true, x, x, y, y};
      ink.Left = std::min(ink.Left, x);
      ink.Right = std::max(ink.Right, x);
      ink.Top = std::min(ink.Top, y);
      ink.Bottom = std::max(ink.Bottom, y);
    }
  }
  return ink;
}

struct TSeenHeader {
  std::string Caption;
  int Column;
  TRect Cell;
  int TextWidth, TextHeight;
  TInk Ink;
};

std::vector<TSeenHeader> PaintedHeaders(TDataGrid* grid) {
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(grid->Width(), grid->Height());
  grid->PaintTo(picture.Canvas()->Handle(), 0, 0);
  std::vector<TSeenHeader> seen;
  for (int c = 1; c < grid->ColCount(); ++c) {
    TDBGridColumnItem* item = grid->Columns()->Items(c);
    TBitmap measure;
    measure.Canvas()->Font()->Assign(item->HeaderFont());
    seen.push_back({UTF8Encode(item->Header()), c, grid->CellRect(c, 0),
                    measure.Canvas()->TextWidth(item->Header()),
                    measure.Canvas()->TextHeight(item->Header()),
                    InkIn(picture.Canvas(), grid->CellRect(c, 0))});
  }
  return seen;
}

class ListHeaders : public TFormTest, public ::testing::WithParamInterface<TListDoor> {};

TEST_P(ListHeaders, EveryCaptionShowsWholeOnOneLine) {
  const TListDoor& door = GetParam();
  std::vector<TSeenHeader> seen;
  OpenList(Admin, door);
  Script().Then([&] { seen = PaintedHeaders(door.Form()->DBAdvGrid1); });
  CloseProgram();
  Application->Run();

  ASSERT_FALSE(seen.empty());
  for (const TSeenHeader& h : seen) {
    SCOPED_TRACE(h.Caption);
    ASSERT_TRUE(h.Ink.Found) << "column " << h.Column << " shows its caption";
    // A caption wrapped at a blank shows only its first words, narrower than the whole; one cut
    // at the column's edge runs into the cell's last pixels.
    EXPECT_GE(h.Ink.Right - h.Ink.Left + 1, h.TextWidth - 3) << "the whole caption is drawn";
    EXPECT_LT(h.Ink.Right, h.Cell.Right - 2) << "inside its column";
    EXPECT_LE(h.Ink.Bottom - h.Ink.Top + 1, h.TextHeight) << "on one line";
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, ListHeaders,
                         ::testing::Values(EventsList(), NewsList(), TasksList(), TeamsList(),
                                           ArticlesList(), UsersList(), PersonsList(),
                                           PaymentsList(1), PaymentsList(2), CostsList()),
                         DoorName);

}  // namespace
