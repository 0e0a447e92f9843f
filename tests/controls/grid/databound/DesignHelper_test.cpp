// Quick configuration: the box is painted only while the grid is designed, its commands are hit
// where their captions are, and the three commands fill the columns from the fields, take the
// field names away and remove every column.
#include <functional>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

class DBGridQuickConfig : public DBGridTest {
 public:
  DBGridQuickConfig() {
    Fill(3);
    Open();
    RunScript();
  }
  // The grid's client area painted by the box alone onto white.
  int BoxPixels() {
    TBitmap bitmap;
    bitmap.SetWidth(Grid->ClientWidth());
    bitmap.SetHeight(Grid->ClientHeight());
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
    Grid->PaintDesignHelper(bitmap.Canvas());
    int painted = 0;
    for (int y = 0; y < bitmap.Height(); y += 2)
      for (int x = 0; x < bitmap.Width(); x += 2)
        if (bitmap.Canvas()->Pixels(x, y) != clWhite) ++painted;
    return painted;
  }
  // A point inside command i's caption line.
  TPoint CommandPoint(int i) {
    const TRect client = Grid->ClientRect();
    const int h = 13;  // about the 8-point caption height; the hit test measures it itself
    return {client.Right - 150 + 10, client.Bottom - 70 + (h + 2) * i + 4 + h / 2};
  }
};

TEST_F(DBGridQuickConfig, TheBoxPaintsOnlyWhileDesigning) {
  EXPECT_EQ(BoxPixels(), 0) << "the program never shows the box";
  // Nor does a press there run a command.
  const int cols = Grid->ColCount();
  EXPECT_FALSE(Grid->QuickConfigClick(CommandPoint(3).X, CommandPoint(3).Y));
  EXPECT_EQ(Grid->ColCount(), cols);
  Grid->SetDesigning(true, false);
  EXPECT_GT(BoxPixels(), 150 * 70 / 4 / 2) << "a filled box of 150 x 70";
  Grid->SetShowDesignHelper(false);
  EXPECT_EQ(BoxPixels(), 0);
  Grid->SetDesigning(false, false);
}

TEST_F(DBGridQuickConfig, TheCommandsAreHitOnTheirLines) {
  for (int i = 1; i <= 3; ++i) {
    const TPoint at = CommandPoint(i);
    EXPECT_EQ(Grid->QuickConfigCommandAt(at.X, at.Y), i) << i;
  }
  const TRect client = Grid->ClientRect();
  EXPECT_EQ(Grid->QuickConfigCommandAt(client.Right - 160, CommandPoint(1).Y), 0) << "left of it";
  EXPECT_EQ(Grid->QuickConfigCommandAt(client.Right - 2, CommandPoint(1).Y), 0) << "past the text";
  EXPECT_EQ(Grid->QuickConfigCommandAt(CommandPoint(1).X, client.Bottom - 68), 0) << "the caption";
}

TEST_F(DBGridQuickConfig, TheThreeCommands) {
  struct TCase {
    const char* name;
    std::function<void(TDBAdvGrid*)> command;
    int cols;
    const char16_t* fieldOfColumn2;
    const char16_t* headerOfColumn2;
  };
  const TCase cases[] = {
      {"add all fields: an item per field after the indicator, in design order",
       [](TDBAdvGrid* g) {
         g->QuickAddAllFields();
         for (int i = 0; i < g->Columns()->Count(); ++i)
           EXPECT_EQ(g->Columns()->Items(i)->DefaultIndex(), i) << "default index " << i;
       },
       4, u"name", u""},
      {"remove all fields: names gone, own headers kept",
       [](TDBAdvGrid* g) {
         g->QuickAddAllFields();
         g->Columns()->Items(2)->SetHeader(u"Име");
         g->Columns()->Items(3)->SetHeader(u"amount");
         g->QuickRemoveAllFields();
         EXPECT_EQ(g->Columns()->Items(3)->Header(), u"") << "a header that repeated the name";
       },
       4, u"", u"Име"},
      {"remove all columns: down to two, five rows",
       [](TDBAdvGrid* g) {
         g->QuickAddAllFields();
         g->QuickRemoveAllColumns();
         EXPECT_EQ(g->RowCount(), 5);
       },
       2, nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->SetColCount(2);
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
      Grid->Columns()->Items(i)->SetFieldName(String());
      Grid->Columns()->Items(i)->SetHeader(String());
    }
    c.command(Grid);
    EXPECT_EQ(Grid->ColCount(), c.cols);
    EXPECT_EQ(Grid->Columns()->Count(), Grid->ColCount());
    if (c.fieldOfColumn2) {
      EXPECT_EQ(Grid->Columns()->Items(1)->FieldName(), c.fieldOfColumn2[0] ? u"id" : u"");
      EXPECT_EQ(Grid->Columns()->Items(2)->FieldName(), c.fieldOfColumn2);
      EXPECT_EQ(Grid->Columns()->Items(2)->Header(), c.headerOfColumn2);
    }
  }
}

}  // namespace
}  // namespace dbgridtest
