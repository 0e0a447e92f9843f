// Who frees what a cell graphic holds: the objects the grid owns go exactly once, with the
// graphic, through every way a cell's graphic can go (removed, replaced, cleared, rows removed,
// moved or hidden, the grid destroyed); what the program handed over by reference is never freed
// by the grid; a copied cell holds a copy of its own. Objects count their own destruction.
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/Canvas.h"
#include "platform/rtl/Classes.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TCountedStrings : public TStringList {
 public:
  explicit TCountedStrings(int* freed) : FFreed(freed) {}
  ~TCountedStrings() override { ++*FFreed; }

 private:
  int* FFreed;
};

class TCountedBitmap : public TBitmap {
 public:
  TCountedBitmap(int* freed) : TBitmap(4, 3), FFreed(freed) {}
  ~TCountedBitmap() override { ++*FFreed; }

 private:
  int* FFreed;
};

class GridGraphicsOwnership : public TAdvGridTest {
 public:
  GridGraphicsOwnership() { Fill(4, 8); }
  // A radio group whose captions the grid owns, at (col, row).
  TCountedStrings* AddOwnedCaptions(int col, int row) {
    TCellGraphic* g = Grid->CreateCellGraphic(col, row);
    g->CellType = TCellType::ctRadio;
    auto* captions = new TCountedStrings(&Freed);
    captions->Add(u"да");
    captions->Add(u"не");
    g->CellObject = std::unique_ptr<TStrings>(captions);
    return captions;
  }
  int Freed = 0;
};

TEST_F(GridGraphicsOwnership, OwnedContentIsFreedOnceWhicheverWayItsCellGoes) {
  struct TCase {
    const char* Name;
    std::function<void(GridGraphicsOwnership&)> Act;
    int FreedAfter;  // by the grid, before it is destroyed
  };
  const TCase cases[] = {
      {"graphic removed", [](GridGraphicsOwnership& t) { t.Grid->RemoveCellGraphic(2, 3); }, 1},
      {"graphic replaced", [](GridGraphicsOwnership& t) { t.Grid->CreateCellGraphic(2, 3); }, 1},
      {"content replaced in place",
       [](GridGraphicsOwnership& t) {
         t.Grid->GetCellGraphic(2, 3)->CellObject = std::make_unique<TStringList>();
       },
       1},
      {"content taken out", [](GridGraphicsOwnership& t) {
         t.Grid->GetCellGraphic(2, 3)->CellObject = std::monostate{};
       }, 1},
      {"cell cleared", [](GridGraphicsOwnership& t) { t.Grid->ClearRect(2, 3, 2, 3); }, 1},
      {"grid cleared", [](GridGraphicsOwnership& t) { t.Grid->ClearAll(); }, 1},
      {"clear keeping cell objects",
       [](GridGraphicsOwnership& t) {
         t.Grid->ClearKeepsCellObjects = true;
         t.Grid->ClearRect(0, 0, 3, 7);
         t.Grid->ClearKeepsCellObjects = false;
       },
       0},
      {"its row removed", [](GridGraphicsOwnership& t) { t.Grid->RemoveRows(3, 1); }, 1},
      {"another row removed", [](GridGraphicsOwnership& t) { t.Grid->RemoveRows(5, 2); }, 0},
      {"its row moved", [](GridGraphicsOwnership& t) { t.Grid->MoveRow(3, 6); }, 0},
      {"its row hidden", [](GridGraphicsOwnership& t) { t.Grid->HideRows(2, 4); }, 0},
      {"its row hidden, then a column removed under it",
       [](GridGraphicsOwnership& t) {
         t.Grid->HideRows(3, 3);
         t.Grid->RemoveCols(2, 1);
       },
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Freed = 0;
    Application->CreateForm(Form);
    Grid = new TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Fill(4, 8);
    TCountedStrings* captions = AddOwnedCaptions(2, 3);
    EXPECT_TRUE(Grid->GetCellGraphic(2, 3)->OwnsCellObject());
    EXPECT_EQ(Grid->GetRadioStrings(2, 3), captions);
    c.Act(*this);
    Check();
    EXPECT_EQ(Freed, c.FreedAfter);
    delete Form;  // the grid goes with its form, and whatever it still owns with it
    EXPECT_EQ(Freed, 1) << "freed exactly once in all";
  }
  Form = nullptr;
  Grid = nullptr;
}

TEST_F(GridGraphicsOwnership, WhatTheProgramLendsStaysTheProgramsAndEachKindIsReadBack) {
  int freed = 0;
  auto bitmap = std::make_unique<TCountedBitmap>(&freed);
  Grid->AddBitmap(1, 2, bitmap.get(), false, TCellHAlign::haLeft, TCellVAlign::vaTop);
  TCellGraphic* g = Grid->GetCellGraphic(1, 2);
  EXPECT_FALSE(g->OwnsCellObject());
  EXPECT_EQ(g->Bitmap(), bitmap.get());
  EXPECT_EQ(g->Picture(), nullptr);
  EXPECT_EQ(g->Strings(), nullptr);
  auto picture = std::make_unique<TPicture>();
  Grid->AddPicture(1, 3, picture.get(), false, TStretchMode::noStretch, 0, TCellHAlign::haLeft,
                   TCellVAlign::vaTop);
  EXPECT_FALSE(Grid->GetCellGraphic(1, 3)->OwnsCellObject());
  EXPECT_EQ(Grid->GetCellGraphic(1, 3)->Picture(), picture.get());
  EXPECT_EQ(Grid->GetCellGraphic(1, 3)->Object(), picture.get());
  // Removing, clearing and destroying leave the lent objects alone.
  Grid->RemoveCellGraphic(1, 2);
  Grid->AddBitmap(1, 4, bitmap.get(), true, TCellHAlign::haLeft, TCellVAlign::vaTop);
  Grid->ClearAll();
  Check();
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(bitmap->Width(), 4) << "still whole";
  Grid->AddBitmap(2, 2, bitmap.get(), false, TCellHAlign::haLeft, TCellVAlign::vaTop);
  delete Form;
  Form = nullptr;
  Grid = nullptr;
  EXPECT_EQ(freed, 0);
  bitmap.reset();
  EXPECT_EQ(freed, 1);
}

TEST_F(GridGraphicsOwnership, ACopiedCellHoldsItsOwnCopy) {
  TCountedStrings* captions = AddOwnedCaptions(1, 1);
  Grid->GetCellGraphic(1, 1)->CellCreated = true;
  TBytesStream stream;
  Grid->SaveCellsToStream(&stream, 1, 1, 1, 1);
  stream.SetPosition(0);
  Grid->LoadCellsFromStream(&stream, 3, 5);
  Check();
  TStrings* copy = Grid->GetRadioStrings(3, 5);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, captions);
  EXPECT_TRUE(Grid->GetCellGraphic(3, 5)->OwnsCellObject());
  EXPECT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Strings(1), u"не");
  // Each goes with its own cell.
  Grid->RemoveCellGraphic(3, 5);
  EXPECT_EQ(Freed, 0);
  EXPECT_EQ(Grid->GetRadioStrings(1, 1), captions);
  Grid->RemoveCellGraphic(1, 1);
  EXPECT_EQ(Freed, 1);
}

}  // namespace
}  // namespace advgridtest
