// Filtering: conditions combined per row, the failing rows hidden as one level, levels undone
// newest first without touching rows hidden otherwise, and incremental narrowing.
#include "controls/common/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Runs filters over a small table of names and towns and checks which rows stay shown and how many
// filter levels are in force. The fixture refills the table, adds conditions and reads the result
// back by the ids in column 0, because a row's number changes once rows above it are hidden.
// Conditions added to the list hide nothing until a pass runs, through SetFilterActive or
// ApplyFilter, so tests set them up first. Narrowing and the filter edit row reach the same
// condition list from typed text. HideLevel counts filter levels, not ranges hidden with HideRows.
class TAdvGridFilterTest : public TAdvGridTest {
 public:
  // One fixed row; column 1 the names, column 2 the towns.
  void Table() {
    const char16_t* names[] = {u"Ана", u"Борис", u"Весна", u"Горан", u"Дарко", u"Елена"};
    const char16_t* towns[] = {u"Скопје", u"Битола", u"Скопје", u"Охрид", u"Струга", u"Битола"};
    Grid->SetColCount(3);
    Grid->SetRowCount(7);
    for (int r = 1; r <= 6; ++r) {
      Grid->SetGridCell(0, r, IntToStr(r));
      Grid->SetGridCell(1, r, names[r - 1]);
      Grid->SetGridCell(2, r, towns[r - 1]);
    }
  }
  // The ids (column 0) of the shown rows.
  std::vector<String> Shown() {
    std::vector<String> out;
    // Row 0 is the header, also when a filter left no other row (and so no fixed one).
    for (int r = 1; r < Grid->RowCount(); ++r) out.push_back(Grid->GetGridCell(0, r));
    return out;
  }
  // The condition joins the end of the list with the operation Add gives it: foNONE for the first,
  // foAND after that. A case that needs another operation sets it on the returned object before
  // the filter runs.
  TFilterData* Condition(int ACol, const String& text) {
    TFilterData* c = Grid->Filter()->Add();
    c->SetColumn(ACol);
    c->SetCondition(text);
    return c;
  }
};

using Ids = std::vector<String>;

TEST_F(TAdvGridFilterTest, ConditionsCombinePerRow) {
  struct Case {
    const char* name;
    std::function<void(TAdvGridFilterTest&)> setup;
    Ids shown;
  };
  const Case cases[] = {
      {"two columns joined with and",
       [](TAdvGridFilterTest& t) {
         // No operation is set, so the default foAND joins the two: rows 1 and 3 hold Скопје, and
         // of these only Весна in row 3 begins with В.
         t.Condition(2, u"Скопје");
         t.Condition(1, u"В*");
       },
       {u"3"}},
      {"or", [](TAdvGridFilterTest& t) {
         t.Condition(2, u"Охрид");
         t.Condition(2, u"Струга")->SetOperation(TFilterOperation::foOR);
       },
       {u"4", u"5"}},
      {"a failing short condition ends the evaluation",
       [](TAdvGridFilterTest& t) {
         // The second condition matches any name and is joined with or, so evaluating it would let
         // all six rows pass. Only rows 2 and 6 remain because the other rows stop at the failed
         // first condition.
         t.Condition(2, u"Битола")->SetOperation(TFilterOperation::foSHORT);
         t.Condition(1, u"*")->SetOperation(TFilterOperation::foOR);
       },
       {u"2", u"6"}},
      {"xor", [](TAdvGridFilterTest& t) {
         // Row 1 meets both conditions (Скопје and Ана), so xor rejects it; row 3 meets only the
         // first and stays.
         t.Condition(2, u"Скопје");
         t.Condition(1, u"А*")->SetOperation(TFilterOperation::foXOR);
       },
       {u"3"}},
      {"case ignored on request, Cyrillic too", [](TAdvGridFilterTest& t) {
         t.Condition(1, u"*АН*")->SetCaseSensitive(false);
       },
       {u"1", u"4"}},
      {"a disabled condition is skipped", [](TAdvGridFilterTest& t) {
         t.Condition(2, u"Охрид")->SetEnabled(false);
       },
       {u"1", u"2", u"3", u"4", u"5", u"6"}},
      {"literal", [](TAdvGridFilterTest& t) {
         // Taken literally the star is an ordinary character, and no town contains one, so even
         // the Скопје rows fail.
         t.Condition(2, u"Скоп*")->SetMethod(TFilterMethod::fmLiteral);
       },
       {}},
      {"the whole row, upper-cased", [](TAdvGridFilterTest& t) {
         // The text runs from the end of Дарко across a line break into the start of Струга, so it
         // matches only if the row's cells are joined by CR LF. It is typed in lower case, yet
         // finds the capital С.
         TFilterData* c = t.Condition(-1, u"рко\r\nстр");
         c->SetData(TFilterCells::fcRow);
       },
       {u"5"}},
      {"prefix and suffix at their ends only", [](TAdvGridFilterTest& t) {
         t.Grid->SetGridCell(1, 1, u"д-р 5 kg");
         t.Grid->SetGridCell(1, 2, u"5 kg д-р");
         // Row 1 is reduced to 5 once both ends are taken off. Row 2 holds the same pieces in
         // another order, so neither is at its own end and the cell does not equal 5.
         TFilterData* c = t.Condition(1, u"5");
         c->SetPrefix(u"д-р ");
         c->SetSuffix(u" kg");
       },
       {u"1"}},
      {"a wide cell matched as the text it shows", [](TAdvGridFilterTest& t) {
         t.Grid->SetGridCell(2, 4, AdvUtil::WideToCellText(u"Куманово"));
         t.Condition(2, u"Кум*");
       },
       {u"4"}},
      {"a wide cell whose code ends in a blank unit (Р is 04 20)", [](TAdvGridFilterTest& t) {
         t.Grid->SetGridCell(2, 5, AdvUtil::WideToCellText(u"ТЕАТАР"));
         t.Condition(2, u"*АТАР");
       },
       {u"5"}},
      {"blanks and control characters around a cell are not matched", [](TAdvGridFilterTest& t) {
         t.Grid->SetGridCell(2, 4, u"\t Охрид \r\n");
         t.Condition(2, u"Охрид");
       },
       {u"4"}},
      {"cells never written are empty texts", [](TAdvGridFilterTest& t) {
         t.Grid->SetColCount(4);
         // An empty cell does not begin with А, so the first condition holds, while the question
         // mark needs at least one character, so the second fails. Xor of true and false keeps
         // every row.
         t.Condition(3, u"!А*");
         t.Condition(3, u"?*")->SetOperation(TFilterOperation::foXOR);
       },
       {u"1", u"2", u"3", u"4", u"5", u"6"}},
      {"a condition the application changes during the pass is read afresh", [](TAdvGridFilterTest& t) {
         t.Condition(2, u"Скопје");
         // Row 1 has already passed on Скопје when the hook changes the text. Rows 2 to 6 are then
         // tested against Битола, so 2 and 6 pass and row 3 no longer does.
         t.Grid->OnCustomFilter = [&t](TObject*, int ARow, bool&) {
           if (ARow == 1) t.Grid->Filter()->Items(0)->SetCondition(u"Битола");
         };
       },
       {u"1", u"2", u"6"}},
      {"the text a display hook shows is matched, not the stored one", [](TAdvGridFilterTest& t) {
         t.Grid->OnGetDisplText = [](TObject*, int ACol, int ARow, String& value) {
           if (ACol == 2 && ARow == 4) value = u"Скопје";
         };
         t.Condition(2, u"Скопје");
       },
       {u"1", u"3", u"4"}},
      {"a cell shown as a link is matched as shown", [](TAdvGridFilterTest& t) {
         t.Grid->SetURLShowInText(true);
         t.Grid->SetGridCell(2, 2, u"www.битола.мк");
         t.Condition(2, u"*href*");
       },
       {u"2"}},
      {"the application's answer overrules", [](TAdvGridFilterTest& t) {
         t.Condition(2, u"none");
         t.Grid->OnCustomFilter = [](TObject*, int, bool& accept) { accept = true; };
       },
       {u"1", u"2", u"3", u"4", u"5", u"6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one grid, so conditions, hooks and the link setting of the previous case
    // must go before the table is refilled; a display hook left in place would alter what the next
    // case matches.
    Grid->Filter()->Clear();
    Grid->OnCustomFilter = nullptr;
    Grid->OnGetDisplText = nullptr;
    Grid->SetURLShowInText(false);
    Table();
    c.setup(*this);
    Grid->SetFilterActive(true);
    Check();
    EXPECT_EQ(Shown(), c.shown);
    Grid->SetFilterActive(false);
    Check();
    EXPECT_EQ(Grid->RowCount(), 7);
    EXPECT_EQ(Grid->HideLevel(), 0);
  }
}

TEST_F(TAdvGridFilterTest, AddGivesNoneThenAndAndMalformedConditionsNeverRaise) {
  EXPECT_EQ(Grid->Filter()->Add()->Operation(), TFilterOperation::foNONE);
  EXPECT_EQ(Grid->Filter()->Add()->Operation(), TFilterOperation::foAND);
  Grid->Filter()->Clear();
  TFilterData* found = Grid->Filter()->FindColumnFilter(2);
  EXPECT_EQ(found->Column(), 2);
  EXPECT_EQ(found->FilterType(), TFilterType::ftStartsWith);
  // FindColumnFilter adds a condition when the column has none, so a second call must return the
  // same object. Absence has to be checked with HasColumnFilter instead.
  EXPECT_EQ(Grid->Filter()->FindColumnFilter(2), found);
  EXPECT_EQ(Grid->Filter()->GetColumnFilterType(1), TFilterType::ftContains);
  Grid->Filter()->RemoveColumnFilter(2);
  EXPECT_FALSE(Grid->Filter()->HasColumnFilter(2));
  for (const char16_t* text : {u"((((((", u")", u">", u"<=", u"\"", u"!&|^;", u"*(*)*"}) {
    SCOPED_TRACE(::UTF8Encode(text));
    Grid->Filter()->Clear();
    Table();
    Condition(1, text);
    EXPECT_NO_THROW(Grid->ApplyFilter());
    Check();
    Grid->RemoveLastFilter();
    Check();
    EXPECT_EQ(Grid->RowCount(), 7);
  }
}

TEST_F(TAdvGridFilterTest, LevelsStackAndComeOffWithoutTouchingRangesOrNarrowing) {
  Table();
  Grid->HideRows(3, 3);  // a range, not a filter
  Condition(2, u"!Битола");
  std::vector<int> progress;
  Grid->OnFilterProgress = [&progress](TObject*, int16_t p) { progress.push_back(p); };
  Grid->ApplyFilter();
  // Row 3 is already hidden, so the pass visits five rows at 20 percent each, and a closing call
  // reports 100 once more.
  EXPECT_EQ(progress, (std::vector<int>{20, 40, 60, 80, 100, 100}));
  Grid->Filter()->Clear();
  // Борис in row 2 contains р too, but the first level already hid it, and the second pass looks
  // only at rows still shown.
  Condition(1, u"*р*");
  Grid->ApplyFilter();
  Check();
  EXPECT_EQ(Shown(), (Ids{u"4", u"5"}));
  EXPECT_TRUE(!Grid->RemoveLastFilter()) << "one filter level left";
  Check();
  EXPECT_EQ(Shown(), (Ids{u"1", u"4", u"5"}));
  Grid->RemoveAllFilters();
  Check();
  EXPECT_EQ(Shown(), (Ids{u"1", u"2", u"4", u"5", u"6"})) << "the range stays hidden";
  EXPECT_EQ(Grid->Filter()->Count(), 1) << "conditions stay";
  Grid->RemoveAllFilters();
  EXPECT_EQ(Grid->Filter()->Count(), 0) << "no level: the conditions go";
  // Switching the filter off takes off its level only, and lowers the count.
  Grid->NarrowFilter(u"о", 2);
  // Narrowing made level 1 and this adds level 2; the hidden row 3 counts in neither.
  Grid->SetFilterActive(true);
  EXPECT_EQ(Grid->HideLevel(), 2);
  Grid->SetFilterActive(false);
  Check();
  EXPECT_EQ(Grid->HideLevel(), 1);
  EXPECT_EQ(Shown(), (Ids{u"1", u"2", u"4", u"6"})) << "narrowing on о stays";
}

TEST_F(TAdvGridFilterTest, NarrowingAddsALevelPerTypedCharacter) {
  Table();
  Grid->SetGridCell(1, 5, u"Дар ко");
  Grid->HideRows(6, 6);
  Grid->NarrowFilter(u"а", 1);
  Grid->NarrowFilter(u"ан", 1);
  EXPECT_EQ(Shown(), (Ids{u"1", u"4"}));
  Grid->NarrowFilter(u"ана", 1);
  Check();
  EXPECT_EQ(Grid->HideLevel(), 3);
  EXPECT_EQ(Shown(), (Ids{u"1"}));
  // Going back to a shorter text takes off the level of ана and uncovers row 4 again.
  Grid->NarrowFilter(u"ан", 1);
  Check();
  EXPECT_EQ(Grid->HideLevel(), 2);
  EXPECT_EQ(Shown(), (Ids{u"1", u"4"}));
  Grid->NarrowFilter(u"р к", 1);  // a new text: a blank is quoted
  Check();
  EXPECT_EQ(Grid->Filter()->Items(0)->Condition(), u"\"*р к*\"");
  EXPECT_EQ(Shown(), (Ids{u"5"}));
  Grid->NarrowFilter(u"р ко", 1);
  EXPECT_EQ(Grid->Filter()->Items(0)->Condition(), u"\"*р ко*\"");
  Grid->NarrowFilter(u"", 1);
  Check();
  EXPECT_EQ(Grid->HideLevel(), 0);
  EXPECT_EQ(Shown(), (Ids{u"1", u"2", u"3", u"4", u"5"})) << "the range stays hidden";
  // Column -1 matches against the whole row, here Борис followed by Битола in the next cell.
  Grid->NarrowFilter(u"борис\r\nбит", -1);
  EXPECT_EQ(Grid->Filter()->Items(0)->Data(), TFilterCells::fcRow);
  EXPECT_EQ(Shown(), (Ids{u"2"}));
  Check();
}

TEST_F(TAdvGridFilterTest, TheFilterEditRowsTextBecomesTheColumnsCondition) {
  Table();
  // The header row doubles as the edit row. Shown starts at row 1, so the typed text never appears
  // among the results.
  Grid->FilterEdit()->SetRow(0);
  std::vector<std::pair<String, TFilterType>> updates;
  Grid->OnFilterEditUpdate = [&updates](TObject*, int, const String& text, TFilterType type) {
    updates.push_back({text, type});
  };
  Grid->SetGridCell(2, 0, u"Скопје");
  Grid->FilterEditApply(2, TFilterType::ftEqual);
  Check();
  EXPECT_EQ(Shown(), (Ids{u"1", u"3"}));
  Grid->FilterEditApply(2, TFilterType::ftNotContains);
  Check();
  EXPECT_EQ(Grid->Filter()->FindColumnFilter(2)->Condition(), u"!*Скопје*");
  EXPECT_EQ(Shown(), (Ids{u"2", u"4", u"5", u"6"}));
  EXPECT_EQ(Grid->HideLevel(), 1) << "switched off before, on after";
  Grid->SetGridCell(1, 0, u"Ел ена");
  Grid->FilterEditApply(1, TFilterType::ftNone);  // a new condition: contains
  EXPECT_EQ(Grid->Filter()->FindColumnFilter(1)->Condition(), u"*\"Ел ена\"*");
  EXPECT_EQ(Grid->Filter()->FindColumnFilter(1)->FilterType(), TFilterType::ftContains);
  EXPECT_EQ(Shown(), (Ids{}));
  Grid->FilterEditApply(1, TFilterType::ftClear);
  Grid->FilterEditApply(2, TFilterType::ftClear);
  Check();
  EXPECT_EQ(Grid->GetGridCell(2, 0), u"");
  EXPECT_FALSE(Grid->Filter()->FindColumnFilter(2)->Enabled());
  EXPECT_EQ(Shown(), (Ids{u"1", u"2", u"3", u"4", u"5", u"6"}));
  // Each of the five FilterEditApply calls reports once. Clearing reports an empty text with
  // ftContains, not ftClear.
  ASSERT_EQ(updates.size(), 5u);
  EXPECT_EQ(updates[1], (std::pair<String, TFilterType>{u"Скопје", TFilterType::ftNotContains}));
  EXPECT_EQ(updates[4], (std::pair<String, TFilterType>{u"", TFilterType::ftContains}));
}

}  // namespace
}  // namespace advgridtest
