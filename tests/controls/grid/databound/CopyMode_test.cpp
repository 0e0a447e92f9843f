// Copy mode: every record copied into the cells with check boxes and pictures built from fields,
// the show-switches turning them back into text, the string grid's sort ordering the copied rows
// by the column item's format, and the pictures the grid owns never outliving their cells.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/db/DB.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Graphic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/win/Input.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

// Draws a 6 by 4 red bitmap and returns it as saved file bytes, ready to be stored in a blob
// field. The picture test recognises it by its width of 6.
TBytes SmallBitmapBytes() {
  TBitmap bitmap;
  bitmap.SetWidth(6);
  bitmap.SetHeight(4);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect{0, 0, 6, 4});
  TMemoryStream stream;
  bitmap.SaveToStream(&stream);
  const auto* data = static_cast<const uint8_t*>(stream.Memory());
  // The bytes are copied out here because the stream's buffer goes away with the stream on return.
  return TBytes(data, data + stream.Size());
}

// Grid columns in the order of the fields of Rec. They start at 1 because column 0 holds no field,
// so adding or moving a field means changing both lists.
enum { kId = 1, kName, kAmount, kDone, kPic };

// Works on its own dataset Rec through Source2 instead of the base fixture's data. Page mode is
// off from the start, so opening Rec copies its records into the grid's cells.
class DBGridCopyMode : public DBGridTest {
 public:
  DBGridCopyMode() {
    Source2.SetDataSet(&Rec);
    Grid->SetPageMode(false);
  }
  // Rec and Source2 are destroyed before the base fixture, so the grid has to let go of Source2
  // here, while both still exist.
  ~DBGridCopyMode() override {
    Grid->SetDataSource(nullptr);
    Rec.Close();
  }
  // Records numbered from 1: a Cyrillic name, an amount of id * 10.5, done for odd ids (null for
  // every fourth), no picture.
  void AddRecords(int count) {
    for (int id = 1; id <= count; ++id)
      Rec.AddRow({TDS::Cell(int32_t{id}), TDS::WideText(u"Запис " + IntToStr(id)),
                  TDS::Cell(double(id) * 10.5),
                  id % 4 == 0 ? TDS::Null() : TDS::Cell(uint16_t(id % 2)), TDS::Null()});
  }
  // The source is attached first, so the grid sees the dataset open. Switches that should shape
  // the first copy have to be set before this call.
  void OpenRec() {
    Grid->SetDataSource(&Source2);
    Rec.Open();
  }
  // Needs Rec open, counts records from 1 and leaves the dataset standing on the changed record.
  void SetPicture(int recNo, const TBytes& bytes) {
    Rec.SetRecNo(recNo);
    Rec.Edit();
    static_cast<TBlobField*>(Rec.FieldByName(u"pic"))->SetAsBytes(bytes);
    Rec.Post();
  }
  // Returns null for a cell that is not of picture type. The qualified call takes the string
  // grid's own version, so the result is what the cell itself holds. The caller doesn't own the
  // picture.
  const TPicture* CellPicture(int ACol, int ARow) {
    if (!Grid->CellTypeInSet(ACol, ARow, {TCellType::ctPicture})) return nullptr;
    return Grid->TZozIvozedOrer::GetCellGraphic(ACol, ARow)->Picture();
  }
  // Clicks the middle of a header cell, letting the script run after each step. The scripted clock
  // then moves on by 1000, which also keeps clicks of successive cases apart in time.
  void ClickHeader(int ACol) {
    const TRect r = Grid->CellRect(ACol, 0);
    const TPoint at = Grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    InjectMouseMove(at);
    RunScript();
    InjectMouseButton(TMouseButtonId::Left, true, at);
    RunScript();
    InjectMouseButton(TMouseButtonId::Left, false, at);
    RunScript();
    Script().AdvanceBy(1000);
    RunScript();
  }
  // Run after each larger step, including a copy that threw: a flag left set or controls left
  // disabled would affect whatever the grid does next.
  void CheckNoFlagSet() {
    advgridtest::CheckGridInvariants(Grid);
    EXPECT_FALSE(Grid->Flags().AnyTransientSet());
    EXPECT_FALSE(Rec.ControlsDisabled());
  }

  TDS Rec{nullptr,
          {{u"id", ftInteger},
           {u"name", ftWideString, 40},
           {u"amount", ftFloat},
           {u"done", ftBoolean},
           {u"pic", ftGraphic}}};
  TDataSource Source2{nullptr};
};

// Closing the dataset ungroups: a group column kept over the close would shift every column
// from it on, and the next open would show each with the next column's looks.
TEST_F(DBGridCopyMode, ClosingTheDataSetUngroupsSoTheNextOpenShowsEachColumnsOwnLooks) {
  AddRecords(6);
  OpenRec();
  const int cols = Grid->ColCount();
  Grid->Columns()->Items(kName)->SetAlignment(taCenter);
  Grid->Columns()->Items(kAmount)->SetAlignment(taRightJustify);
  // The id column leaves the display, so the columns after it move one place to the left. Rec is
  // then closed with the group still on.
  Grid->Group(kId);
  ASSERT_EQ(Grid->GroupColumn(), kId);
  Rec.Close();
  CheckNoFlagSet();
  EXPECT_EQ(Grid->GroupColumn(), -1);
  EXPECT_EQ(Grid->ColCount(), cols);
  Rec.Open();
  CheckNoFlagSet();
  EXPECT_EQ(Grid->GetGridCell(kName, 1), u"Запис 1");
  // Neither expected alignment is the left one set here, so a call that changed nothing would be
  // noticed.
  TAlignment align = taLeftJustify;
  TVAlignment valign = TVAlignment::vtaTop;
  Grid->GetCellAlignment(kName, 1, align, valign);
  EXPECT_EQ(align, taCenter);
  Grid->GetCellAlignment(kAmount, 1, align, valign);
  EXPECT_EQ(align, taRightJustify);
}

TEST_F(DBGridCopyMode, EveryRecordIsCopiedWithCheckBoxesAndTheDataSetComesBack) {
  AddRecords(6);
  Grid->SetShowBooleanFields(true);
  OpenRec();
  // Copying has to walk all the records, so the dataset is put on record 5 to show that it returns
  // there.
  Rec.SetRecNo(5);
  Grid->LoadAllRecords();
  CheckNoFlagSet();
  EXPECT_EQ(Rec.RecNo(), 5);
  ASSERT_EQ(Grid->RowCount(), 1 + 6);
  EXPECT_EQ(Grid->GetGridCell(kName, 0), u"name");
  EXPECT_EQ(Grid->GetGridCell(kDone, 0), u"done");
  for (int id = 1; id <= 6; ++id) {
    SCOPED_TRACE("record " + std::to_string(id));
    EXPECT_EQ(Grid->GetGridCell(kId, id), IntToStr(id));
    EXPECT_EQ(Grid->GetGridCell(kName, id), u"Запис " + IntToStr(id));
    EXPECT_EQ(Grid->GetGridCell(kPic, id), u"(GRAPHIC)");
    // Ids 1, 3 and 5 are done, 2 and 6 are not, and 4 is null, which shows as an unchecked box.
    const bool done = id % 4 != 0 && id % 2 == 1;
    // Starts as the opposite of the expected state, so the call must really write it.
    bool state = !done;
    ASSERT_TRUE(Grid->GetCheckBoxState(kDone, id, state));
    EXPECT_EQ(state, done);
    EXPECT_EQ(Grid->GetGridCell(kDone, id), done ? u"Y" : u"N");
  }
  // Off: the check boxes become the texts of their states.
  Grid->SetShowBooleanFields(false);
  CheckNoFlagSet();
  for (int id = 1; id <= 6; ++id) {
    EXPECT_FALSE(Grid->HasCheckBox(kDone, id)) << id;
    EXPECT_EQ(Grid->GetGridCell(kDone, id), id % 4 != 0 && id % 2 == 1 ? u"True" : u"False") << id;
  }
  // On again: copied afresh.
  Grid->SetShowBooleanFields(true);
  EXPECT_TRUE(Grid->HasCheckBox(kDone, 1));
  EXPECT_EQ(Grid->GetGridCell(kDone, 1), u"Y");
  EXPECT_EQ(Rec.RecNo(), 5);
}

TEST_F(DBGridCopyMode, AColumnsCheckBoxSwitchTurnsTextsIntoCheckBoxesAndBack) {
  AddRecords(5);
  OpenRec();
  TDBGridColumnItem* item = Grid->Columns()->Items(kName);
  // Set before the switch, which compares each cell's text with it: only record 2 matches and gets
  // a checked box.
  item->CheckTrue = u"Запис 2";
  item->SetCheckBoxField(true);
  CheckNoFlagSet();
  for (int id = 1; id <= 5; ++id) {
    SCOPED_TRACE("record " + std::to_string(id));
    bool state = id != 2;
    ASSERT_TRUE(Grid->GetCheckBoxState(kName, id, state));
    EXPECT_EQ(state, id == 2);
    EXPECT_EQ(Grid->GetGridCell(kName, id), u"");
  }
  EXPECT_FALSE(Grid->HasCheckBox(kName, 0)) << "the header stays text";
  item->SetCheckBoxField(false);
  CheckNoFlagSet();
  for (int id = 1; id <= 5; ++id) {
    EXPECT_FALSE(Grid->HasCheckBox(kName, id)) << id;
    // Texts are rebuilt from the box states alone. Record 2 gets its CheckTrue text back, while
    // the other names are lost and read N.
    EXPECT_EQ(Grid->GetGridCell(kName, id), id == 2 ? u"Запис 2" : u"N") << id;
  }
  EXPECT_EQ(Grid->GetGridCell(kName, 0), u"name");
}

TEST_F(DBGridCopyMode, AVisibleFloatingFooterAddsOneRow) {
  AddRecords(4);
  Grid->FloatingFooter()->SetVisible(true);
  OpenRec();
  CheckNoFlagSet();
  // One header row, four records and the footer. The last record stays in row 4, above the footer.
  EXPECT_EQ(Grid->RowCount(), 1 + 4 + 1);
  EXPECT_EQ(Grid->GetGridCell(kId, 4), u"4");
}

TEST_F(DBGridCopyMode, TheStringGridSortsTheCopiedRowsByTheItemsFormat) {
  struct TCase {
    const char* Name;
    TSortStyle Style;
    const char16_t* Second;
  } cases[] = {
      {"numbers", TSortStyle::ssNumeric, u"21"},
      {"text", TSortStyle::ssAlphabetic, u"105"},
  };
  // The amounts run from 10.5 to 126. After 10.5 comes 21 by number, which is record 2, but 105 by
  // text, which is record 10.
  AddRecords(12);
  OpenRec();
  Grid->SortSettings()->SetShow(true);
  bool asked = false;
  Grid->OnCanSort = [&asked](TObject*, int, bool&) { asked = true; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears the sorted column and copies the rows again in dataset order, so the second case
    // doesn't start from the first one's result.
    Grid->SortSettings()->SetColumn(-1);
    Grid->LoadAllRecords();
    Grid->Columns()->Items(kAmount)->SortStyle = c.Style;
    ClickHeader(kAmount);
    CheckNoFlagSet();
    EXPECT_EQ(Grid->SortSettings()->Column(), kAmount);
    EXPECT_EQ(Grid->GetCellText(kAmount, 1), u"10.5");
    EXPECT_EQ(Grid->GetCellText(kAmount, 2), c.Second);
    // The rows moved whole; the dataset did not.
    EXPECT_EQ(Grid->GetCellText(kId, 2), c.Style == TSortStyle::ssNumeric ? u"2" : u"10");
    EXPECT_EQ(IdOf(Rec.Rows()[1]), 2);
  }
  // The data-bound grid's own handler belongs to page mode.
  EXPECT_FALSE(asked);
}

TEST_F(DBGridCopyMode, PicturesAreOwnedAndNeverOutliveTheirCells) {
  AddRecords(3);
  // The pictures are stored before the grid is attached, so its first copy already finds them.
  // Record 2 stays without one.
  Rec.Open();
  SetPicture(1, SmallBitmapBytes());
  SetPicture(3, SmallBitmapBytes());
  Rec.Close();
  Grid->SetShowPictureFields(true);
  OpenRec();
  CheckNoFlagSet();
  // Only a lower limit is checked here; the exact count is kept to compare with later copies.
  const int owned = Grid->CopyPictureCount();
  EXPECT_GE(owned, 2);
  for (int row : {1, 3}) {
    const TPicture* picture = CellPicture(kPic, row);
    ASSERT_NE(picture, nullptr) << row;
    EXPECT_EQ(picture->Width(), 6);
    EXPECT_EQ(Grid->GetGridCell(kPic, row), u"");
  }
  EXPECT_NE(CellPicture(kPic, 1), CellPicture(kPic, 3));
  // Copying again replaces the pictures instead of piling them up; the cells show the new ones.
  Grid->LoadAllRecords();
  EXPECT_EQ(Grid->CopyPictureCount(), owned);
  ASSERT_NE(CellPicture(kPic, 1), nullptr);
  EXPECT_EQ(CellPicture(kPic, 1)->Width(), 6);
  // Painting makes the grid use the pictures its cells now hold, so a cell still pointing at a
  // freed one would be touched here.
  Grid->Repaint();
  // Off: the cells lose their pictures before the pictures are freed.
  Grid->SetShowPictureFields(false);
  CheckNoFlagSet();
  EXPECT_EQ(Grid->CopyPictureCount(), 0);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(CellPicture(kPic, row), nullptr) << row;
    EXPECT_EQ(Grid->GetGridCell(kPic, row), u"(GRAPHIC)") << row;
  }
  Grid->Repaint();
  // Back to page mode and on again: no picture is left behind in a cell.
  Grid->SetShowPictureFields(true);
  EXPECT_EQ(Grid->CopyPictureCount(), owned);
  Grid->SetPageMode(true);
  Grid->Repaint();
  CheckNoFlagSet();
}

TEST_F(DBGridCopyMode, AFieldThatRaisesLeavesItsCellEmptyAndTheErrorReachesTheCaller) {
  AddRecords(4);
  OpenRec();
  // The copy fails on record 3, and the dataset must still come back to record 2.
  Rec.SetRecNo(2);
  Rec.FieldByName(u"amount")->OnGetText = [this](TField*, String& text, bool) {
    if (Rec.FieldByName(u"id")->AsInteger() == 3) throw Exception(u"broken amount");
    text = u"ok";
  };
  // Puts old text in the cell that will fail, so the empty text expected below proves that the
  // copy cleared it.
  Grid->SetGridCell(kAmount, 3, u"stale");
  EXPECT_THROW(Grid->LoadAllRecords(), Exception);
  CheckNoFlagSet();
  EXPECT_EQ(Rec.RecNo(), 2);
  EXPECT_EQ(Grid->GetGridCell(kAmount, 1), u"ok");
  EXPECT_EQ(Grid->GetGridCell(kAmount, 2), u"ok");
  EXPECT_EQ(Grid->GetGridCell(kAmount, 3), u"");
  EXPECT_EQ(Grid->GetGridCell(kId, 3), u"3");
}

TEST_F(DBGridCopyMode, AFilterListHoldsTheCopiedValuesThenTheItemsLines) {
  AddRecords(3);
  OpenRec();
  Grid->SetFilterDropDownAuto(true);
  Grid->Columns()->Items(kId)->Filter()->Add(u"Інше");
  int fired = 0;
  Grid->OnGetColumnFilter = [&fired](TObject*, int, TStrings* filter) {
    ++fired;
    filter->Add(u"від програми");
  };
  TStringList list;
  EXPECT_TRUE(Grid->GetColumnFilter(kId, &list));
  // The handler runs once, after the values and the item's lines.
  EXPECT_EQ(fired, 1);
  // Three ids, the item's line and the handler's line make five. The list may hold more, so the
  // last two are found by counting from the end.
  ASSERT_GE(list.Count(), 5);
  EXPECT_EQ(list.Strings(list.Count() - 2), u"Інше");
  EXPECT_EQ(list.Strings(list.Count() - 1), u"від програми");
  for (int id = 1; id <= 3; ++id) EXPECT_GE(list.IndexOf(IntToStr(id)), 0) << id;
}

}  // namespace
}  // namespace dbgridtest
