// What an open editor leaves in the cells: its typed text reaches the cell it was typed into when
// the program sorts, filters or hides rows and columns under it, and Escape gives the cell its
// own text back.
#include <functional>

#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridEditKeep : public GridInput {
 public:
  explicit GridEditKeep(TEditorType type) {
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->OnGetEditorType = [type](TObject*, int, int, TEditorType& editor) { editor = type; };
    RunScript();
  }
  void TestBody() override {}
  // Opens the editor on a cell with F2 and types over its text.
  void EditCell(int ACol, int ARow, const String& text) {
    ClickCell(ACol, ARow);
    Press(VK_F2);
    Press(VK_END);
    for (size_t i = Grid->GetGridCell(ACol, ARow).size(); i > 0; --i) Press(VK_BACK);
    TypeText(text);
  }
  // The display row that holds real row realRow, known by its first cell ("c0r<realRow>").
  int RowOf(int realRow) {
    for (int r = 0; r < Grid->RowCount(); ++r)
      if (Grid->GetGridCell(0, r) == u"c0r" + IntToStr(realRow)) return r;
    return -1;
  }
};

const struct {
  const char* Name;
  TEditorType Type;
  const char16_t* Typed;
} kEditors[] = {
    {"plain edit", TEditorType::edNormal, u"Жито"},
    {"spin edit", TEditorType::edSpinEdit, u"42"},
    {"combo edit", TEditorType::edComboEdit, u"Жито"},
    {"edit with a button", TEditorType::edEditBtn, u"Жито"},
};

// A toolbar button or a menu shortcut leaves the focus in the editor: the program's sort, filter,
// hiding, insert, remove, row move, grouping or cut runs while the typed text is still in it, and
// the edit then ends with Enter or with a click on another cell.
TEST(GridEditKeepWays, TypedTextReachesItsCellWhenTheGridIsRearrangedUnderTheEditor) {
  struct TCase {
    const char* Name;
    std::function<void(GridEditKeep&)> Rearrange;
  };
  const TCase cases[] = {
      {"a filter hides a row above",
       [](GridEditKeep& t) {
         for (int r = 1; r < GridInput::kRows; ++r) t.Grid->SetGridCell(5, r, r == 1 ? u"не" : u"да");
         TFilterData* keep = t.Grid->Filter()->Add();
         keep->SetColumn(5);
         keep->SetCondition(u"да");
         t.Grid->SetFilterActive(true);
       }},
      {"a row above is hidden", [](GridEditKeep& t) { t.Grid->HideRows(1, 1); }},
      {"the edited row is hidden", [](GridEditKeep& t) { t.Grid->HideRows(3, 3); }},
      {"a column to the left is hidden", [](GridEditKeep& t) { t.Grid->HideColumn(1); }},
      {"the edited column is hidden", [](GridEditKeep& t) { t.Grid->HideColumn(2); }},
      {"a hidden row above is shown again",
       [](GridEditKeep& t) {
         t.Grid->UnHideRowsAll();
       }},
      {"the program puts a row in above", [](GridEditKeep& t) { t.Grid->InsertRows(1, 1, true); }},
      {"the program removes a row above", [](GridEditKeep& t) { t.Grid->RemoveRows(1, 1); }},
      {"the program moves a row from above to below", [](GridEditKeep& t) { t.Grid->MoveRow(1, 5); }},
      {"the program moves two rows from above to below", [](GridEditKeep& t) { t.Grid->MoveRows(1, 6, 2); }},
      // The class library's public row move, which this grid's own does not hide.
      {"the class library moves a row from above to below",
       [](GridEditKeep& t) { static_cast<TStringGrid*>(t.Grid)->MoveRow(1, 5); }},
      {"the rows are grouped and ungrouped",
       [](GridEditKeep& t) {
         t.Grid->Group(5);
         t.Grid->UnGroup();
       }},
      {"the program cuts the rows below", [](GridEditKeep& t) { t.Grid->SetRowCount(6); }},
      {"the rows are sorted descending",
       [](GridEditKeep& t) {
         t.Grid->SortSettings()->SetColumn(0);
         t.Grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         t.Grid->QSort();
       }},
  };
  const struct {
    const char* Name;
    std::function<void(GridEditKeep&)> End;
  } ends[] = {
      {"Enter", [](GridEditKeep& t) { t.Press(VK_RETURN); }},
      {"a click on another cell", [](GridEditKeep& t) { t.ClickCell(4, 8); }},
  };
  for (const auto& editor : kEditors) {
    for (const TCase& c : cases) {
      for (const auto& end : ends) {
        SCOPED_TRACE(std::string(editor.Name) + ", " + c.Name + ", " + end.Name);
        GridEditKeep t(editor.Type);
        const bool unhides = std::string(c.Name).find("shown again") != std::string::npos;
        if (unhides) t.Grid->HideRows(1, 1);
        // Display (2, 3) is real row 3 whatever was hidden before.
        t.EditCell(2, unhides ? 2 : 3, editor.Typed);
        c.Rearrange(t);
        t.RunScript();
        end.End(t);
        t.Grid->SetFilterActive(false);
        t.Grid->UnHideColumnsAll();
        t.Grid->UnHideRowsAll();
        t.RunScript();
        const int edited = t.RowOf(3);
        ASSERT_GE(edited, 0);
        EXPECT_EQ(t.Grid->GetGridCell(2, edited), editor.Typed);
        // Every other cell of the first columns holds its own text still.
        const bool removes = std::string(c.Name).find("removes") != std::string::npos;
        const bool cuts = std::string(c.Name).find("cuts") != std::string::npos;
        for (int real = removes ? 2 : 1; real < (cuts ? 6 : GridInput::kRows); ++real)
          for (int col = 0; col < 5; ++col) {
            if (real == 3 && col == 2) continue;
            EXPECT_EQ(t.Grid->GetGridCell(col, t.RowOf(real)), u"c" + IntToStr(col) + u"r" + IntToStr(real))
                << col << "," << real;
          }
      }
    }
  }
}

// The program puts a row in or takes one out above an open editor whose value its
// OnCellValidate refuses: the edit ends before the rows move, so the refused value never stays in
// the edited record and the text given back lands in that record, not in the one now shown at the
// editor's old row.
TEST(GridEditKeepWays, ARefusedValueStaysOutOfTheRecordsWhenRowsMoveUnderTheEditor) {
  const struct {
    const char* Name;
    std::function<void(GridEditKeep&)> Rearrange;
    int FirstKept;  // the first real row still there afterwards
  } cases[] = {
      {"a row put in above", [](GridEditKeep& t) { t.Grid->InsertRows(1, 1, true); }, 1},
      {"a row taken out above", [](GridEditKeep& t) { t.Grid->RemoveRows(1, 1); }, 2},
  };
  for (const auto& editor : kEditors) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(editor.Name) + ", " + c.Name);
      GridEditKeep t(editor.Type);
      int refusals = 0;
      t.Grid->OnCellValidate = [&refusals](TObject*, int, int, String&, bool& valid) {
        valid = false;
        ++refusals;
      };
      t.EditCell(2, 3, editor.Typed);
      c.Rearrange(t);
      t.RunScript();
      if (t.Grid->EditorMode()) t.Press(VK_ESCAPE);
      t.Grid->OnCellValidate = nullptr;
      EXPECT_GT(refusals, 0) << "the edit ended through the validation";
      for (int real = c.FirstKept; real < GridInput::kRows; ++real) {
        const int row = t.RowOf(real);
        ASSERT_GE(row, 0) << real;
        for (int col = 0; col < 5; ++col)
          EXPECT_EQ(t.Grid->GetGridCell(col, row), u"c" + IntToStr(col) + u"r" + IntToStr(real))
              << col << "," << real;
      }
    }
  }
}

// Escape after typing gives the cell back the text it had, also when that text is no number a
// spin could show (an empty cell above all).
TEST(GridEditKeepWays, EscapeGivesEachEditorsCellItsOwnTextBack) {
  for (const auto& editor : kEditors) {
    for (const char16_t* start : {u"", u"15", u"шест"}) {
      for (bool hiddenLeft : {false, true}) {
        SCOPED_TRACE(std::string(editor.Name) + ", start \"" + UTF8Encode(start) + "\"" +
                     (hiddenLeft ? ", column 1 hidden" : ""));
        GridEditKeep t(editor.Type);
        t.Grid->SetGridCell(3, 3, start);
        if (hiddenLeft) t.Grid->HideColumn(1);
        // Real column 3 shows at display column 2 with column 1 hidden.
        t.EditCell(hiddenLeft ? 2 : 3, 3, editor.Typed);
        t.Press(VK_ESCAPE);
        EXPECT_FALSE(t.Grid->EditorMode());
        t.Grid->UnHideColumnsAll();
        EXPECT_EQ(t.Grid->GetGridCell(3, 3), start);
        EXPECT_EQ(t.Grid->GetGridCell(2, 3), u"c2r3");
      }
    }
  }
}

}  // namespace
}  // namespace advgridinput
