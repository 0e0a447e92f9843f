// Column items against the columns: a moved column takes its item along, the column popup menu
// answers the press its item names, and a grouped grid shows the looks of the item of the column
// its display column stands for.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gdi/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/win/Input.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

// A popup menu that records where it was asked to show instead of showing.
class TRecordingPopup : public TPopupMenu {
 public:
  explicit TRecordingPopup(TComponent* owner) : TPopupMenu(owner) {}
  void Popup(int x, int y) override { Shown.push_back({x, y}); }
  std::vector<TPoint> Shown;
};

using DBGridColumnsTest = DBGridTest;

TEST_F(DBGridColumnsTest, AMovedColumnTakesItsItemAlong) {
  Fill(30);
  Open();
  Data.MoveBy(20);
  Check();
  ASSERT_EQ(Grid->Columns()->Count(), 4);
  TDBGridColumnItem* idItem = Grid->Columns()->Items(1);
  idItem->SetAlignment(taRightJustify);
  const int top = Grid->TopRow();
  const int row = Grid->Row();
  Grid->MoveColumn(1, 3);
  // Column 1 no longer shows the id that the paging checks read: the grid's own checks only.
  advgridtest::CheckGridInvariants(Grid);
  EXPECT_EQ(Grid->Columns()->Count(), 4);
  EXPECT_EQ(Grid->Columns()->Items(3), idItem);
  EXPECT_EQ(Grid->Columns()->Items(3)->FieldName(), u"id");
  EXPECT_EQ(Grid->Columns()->Items(1)->FieldName(), u"name");
  EXPECT_EQ(Grid->Columns()->Items(2)->FieldName(), u"amount");
  // The cells show their columns' fields where the columns now stand.
  EXPECT_EQ(Shown(3, row), u"21");
  EXPECT_EQ(Shown(1, row), u"Запис 21");
  EXPECT_EQ(Grid->TopRow(), top);
  TAlignment align = taLeftJustify;
  TVAlignment valign = TVAlignment::vtaTop;
  Grid->GetCellAlignment(3, row, align, valign);
  EXPECT_EQ(align, taRightJustify);
  // And back.
  Grid->MoveColumn(3, 1);
  Check();
  EXPECT_EQ(Grid->Columns()->Items(1), idItem);
  EXPECT_EQ(Shown(1, row), u"21");
}

TEST_F(DBGridColumnsTest, TheColumnPopupAnswersThePressItsItemNames) {
  Fill(5);
  Open();
  Check();
  auto* menu = new TRecordingPopup(Form);
  TDBGridColumnItem* item = Grid->Columns()->Items(2);
  item->SetColumnPopup(menu);
  struct TFired {
    int Col, Row;
    TPopupMenu* Menu;
  };
  std::vector<TFired> fired;
  Grid->OnColumnPopup = [&fired](TObject*, int ACol, int ARow, TPopupMenu* popup) {
    fired.push_back({ACol, ARow, popup});
  };
  using T = DBAdvGrid::TColumnPopupType;
  struct TCase {
    const char* Name;
    T Type;
    bool Right;
    int Row;
    bool Fires, Shows;
  } cases[] = {
      {"fixed right-click type, right on the header", T::cpFixedCellsRClick, true, 0, true, true},
      {"fixed right-click type, right on a data cell", T::cpFixedCellsRClick, true, 2, true, false},
      {"fixed right-click type, left on the header", T::cpFixedCellsRClick, false, 0, false, false},
      {"fixed left-click type, left on the header", T::cpFixedCellsLClick, false, 0, true, true},
      {"normal right-click type, right on a data cell", T::cpNormalCellsRClick, true, 2, true, true},
      {"normal right-click type, right on the header", T::cpNormalCellsRClick, true, 0, true, false},
      {"normal left-click type, left on a data cell", T::cpNormalCellsLClick, false, 3, true, true},
      {"all right-click type, right on the header", T::cpAllCellsRClick, true, 0, true, true},
      {"all right-click type, right on a data cell", T::cpAllCellsRClick, true, 1, true, true},
      {"all left-click type, right on a data cell", T::cpAllCellsLClick, true, 1, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    item->ColumnPopupType = c.Type;
    fired.clear();
    menu->Shown.clear();
    const TRect cell = Grid->CellRect(2, c.Row);
    const TPoint at = Grid->ClientToScreen(CenterOf(cell));
    const TMouseButtonId button = c.Right ? TMouseButtonId::Right : TMouseButtonId::Left;
    InjectMouseMove(at);
    InjectMouseButton(button, true, at);
    InjectMouseButton(button, false, at);
    Application->ProcessMessages();
    // A press on a data cell moves the focus, not the record (navigation by mouse is not part
    // of this): the grid's own checks only.
    advgridtest::CheckGridInvariants(Grid);
    ASSERT_EQ(fired.size(), c.Fires ? 1u : 0u);
    if (c.Fires) {
      EXPECT_EQ(fired[0].Col, 2);
      EXPECT_EQ(fired[0].Row, c.Row);
      EXPECT_EQ(fired[0].Menu, menu);
    }
    ASSERT_EQ(menu->Shown.size(), c.Shows ? 1u : 0u);
    if (c.Shows) {
      // Under the cell, from its left edge.
      const TRect now = Grid->CellRect(2, c.Row);
      EXPECT_EQ(menu->Shown[0], Grid->ClientToScreen(TPoint{now.Left, now.Bottom}));
    }
  }
  // A column without a menu, and a handler that takes the menu away, show nothing.
  fired.clear();
  menu->Shown.clear();
  item->ColumnPopupType = T::cpAllCellsRClick;
  Grid->OnColumnPopup = [item](TObject*, int, int, TPopupMenu*) { item->SetColumnPopup(nullptr); };
  for (int col : {1, 2}) {
    const TPoint at = Grid->ClientToScreen(CenterOf(Grid->CellRect(col, 1)));
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Right, true, at);
    InjectMouseButton(TMouseButtonId::Right, false, at);
    Application->ProcessMessages();
  }
  EXPECT_TRUE(menu->Shown.empty());
}

// A column's menu and image list may belong to another form, or to none: freed before the grid,
// the column forgets them, and the next click and paint use neither (the sanitizer build would
// report the freed memory).
TEST_F(DBGridColumnsTest, AColumnForgetsAMenuAndImagesFreedUnderAnotherOwner) {
  Fill(5);
  Open();
  Check();
  auto elsewhere = std::make_unique<TComponent>(nullptr);
  auto* menu = new TRecordingPopup(elsewhere.get());
  auto* images = new TCustomImageList(16, 16);
  elsewhere->InsertComponent(images);
  auto* ownerless = new TRecordingPopup(nullptr);
  TDBGridColumnItem* item = Grid->Columns()->Items(2);
  TDBGridColumnItem* other = Grid->Columns()->Items(3);
  item->SetColumnPopup(menu);
  item->SetImages(images);
  other->SetColumnPopup(ownerless);
  item->ColumnPopupType = DBAdvGrid::TColumnPopupType::cpAllCellsRClick;
  other->ColumnPopupType = DBAdvGrid::TColumnPopupType::cpAllCellsRClick;
  elsewhere.reset();  // the menu and the images go with their owner
  delete ownerless;
  EXPECT_EQ(item->ColumnPopup(), nullptr);
  EXPECT_EQ(item->Images(), nullptr);
  EXPECT_EQ(other->ColumnPopup(), nullptr);
  EXPECT_EQ(Grid->GetCellImages(2, 1), Grid->GridImages());
  int fired = 0;
  Grid->OnColumnPopup = [&fired](TObject*, int, int, TPopupMenu*) { ++fired; };
  for (int col : {2, 3}) {
    const TPoint at = Grid->ClientToScreen(CenterOf(Grid->CellRect(col, 1)));
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Right, true, at);
    InjectMouseButton(TMouseButtonId::Right, false, at);
    Application->ProcessMessages();
  }
  Grid->Repaint();
  EXPECT_EQ(fired, 0) << "no column has a menu left";
  // A menu set again and taken off leaves the grid's other links alone.
  auto* again = new TRecordingPopup(Form);
  item->SetColumnPopup(again);
  other->SetColumnPopup(again);
  item->SetColumnPopup(nullptr);
  delete again;
  EXPECT_EQ(other->ColumnPopup(), nullptr) << "still watched while the other column held it";
}

// Grouping takes the grouped column out of the display: from it on, each display column shows
// the looks of the item of the column it stands for, the one after it.
TEST_F(DBGridColumnsTest, AGroupedGridTakesTheLooksOfTheNextItem) {
  Grid->SetColCount(4);
  Grid->SetRowCount(5);
  ASSERT_EQ(Grid->Columns()->Count(), 4);
  const TAlignment alignments[] = {taLeftJustify, taLeftJustify, taRightJustify, taCenter};
  const char16_t* checks[] = {u"", u"a", u"b", u"c"};
  const char16_t* formats[] = {u"", u"%.1f", u"%.2f", u"%.3f"};
  for (int c = 1; c < 4; ++c) {
    TDBGridColumnItem* item = Grid->Columns()->Items(c);
    item->SetAlignment(alignments[c]);
    item->CheckTrue = checks[c];
    item->SetFloatFormat(formats[c]);
  }
  const char16_t* keys[] = {u"", u"x", u"y", u"x", u"y"};
  for (int r = 1; r < 5; ++r) {
    Grid->SetGridCell(1, r, IntToStr(r));
    Grid->SetGridCell(2, r, keys[r]);
    Grid->SetGridCell(3, r, u"1.5");
  }
  struct TLooks {
    TAlignment Align;
    String CheckTrue, Format;
  };
  auto looks = [this](int ACol, int ARow) {
    TLooks l{taLeftJustify, String(), String()};
    TVAlignment valign = TVAlignment::vtaTop;
    Grid->GetCellAlignment(ACol, ARow, l.Align, valign);
    Grid->GetCheckTrue(ACol, ARow, l.CheckTrue);
    bool isFloat = true;
    Grid->GetFloatFormat(ACol, ARow, isFloat, l.Format);
    return l;
  };
  Grid->Group(2);
  advgridtest::CheckGridInvariants(Grid);
  ASSERT_EQ(Grid->GroupColumn(), 2);
  ASSERT_EQ(Grid->ColCount(), 3);
  const int item = Grid->FixedRows() + 1;  // the first row under the first header
  ASSERT_FALSE(Grid->IsNode(item));
  const TLooks before = looks(1, item), after = looks(2, item);
  EXPECT_EQ(before.Align, taLeftJustify);
  EXPECT_EQ(before.CheckTrue, u"a");
  EXPECT_EQ(before.Format, u"%.1f");
  EXPECT_EQ(after.Align, taCenter);
  EXPECT_EQ(after.CheckTrue, u"c");
  EXPECT_EQ(after.Format, u"%.3f");
  Grid->UnGroup();
  advgridtest::CheckGridInvariants(Grid);
  const TLooks back = looks(2, item);
  EXPECT_EQ(back.Align, taRightJustify);
  EXPECT_EQ(back.CheckTrue, u"b");
  EXPECT_EQ(back.Format, u"%.2f");
}

}  // namespace
}  // namespace dbgridtest
