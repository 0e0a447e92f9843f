// A random sequence of hiding, filtering and sorting steps against a reference model: the rows in
// real order, each shown or hidden by its origin (a range or a filter level). After every step
// the grid's shown rows (texts, objects, heights), hidden records, row and column maps and the
// hidden rows' texts are compared with the model, and the grid's invariants are checked.
#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "controls/common/AdvUtil.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// 0 fixed, 1 numbers, 2 texts, 3 ids, 4 colour and check, 5 numbers and texts mixed: ties on
// the numbers or texts end at the ids, before a mixed pair could compare both ways.
constexpr int kCols = 6;
// With the header at real row 0 and the footer at 41, the data rows have positions 1 to 40, the
// range that the random steps pick from.
constexpr int kDataRows = 40;  // between the header row and the footer row
constexpr int kNumberCol = 1, kTextCol = 2, kIdCol = 3, kObjectCol = 4, kMixedCol = 5;

// One real row of the model. Sorting copies the whole struct, so texts, height, colour, check
// state and Entry travel together, as the grid's row has to carry them. The position in Rows is
// the real row index and is not stored here.
struct TModelRow {
  String Texts[kCols];
  int Height = 0;
  TColor Color = clNone;
  int Check = -1;  // -1 none, else the box's state
  // Hidden: 0 shown, 1 a range, 2 a filter level.
  int Hidden = 0;
  // Means something only while Hidden is 2: showing a row resets Hidden but leaves the old number
  // here.
  int Level = 0;
  // The row's rank in the order to which an unsort returns, or -1 when it was hidden without a
  // valid list.
  int Entry = -1;  // the row index list entry it carries
};

// One applied filter. Id is the number stamped into the rows that it hid, and Narrowing tells the
// levels made by typed text from those made by switching the filter on.
struct TModelLevel {
  int Id;
  bool Narrowing;
};

struct TCondition {
  int Column;
  String Text;
  bool CaseSensitive;
};

// Keeps the model beside the grid. Each step calls the grid and then the matching model operation,
// and Compare holds the two against each other, so a change to the grid's rules for levels or the
// row index list needs the same change here.
class TDataModelTest : public TAdvGridTest {
 public:
  // Each draw from random shifts all later ones, so adding or removing one here changes both the
  // data and the whole run of steps for a seed.
  void Build(std::mt19937& random) {
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kDataRows + 2);
    Grid->SetFixedFooters(1);
    const char16_t* words[] = {u"Скопје", u"битола", u"Охрид", u"apple", u"Banana", u"кајсија",
                               u"Струга", u"cherry", u"Велес", u"дуња"};
    Rows.assign(kDataRows + 2, TModelRow{});
    for (int r = 0; r < kDataRows + 2; ++r) {
      TModelRow& m = Rows[static_cast<size_t>(r)];
      m.Height = Grid->DefaultRowHeight();
      if (r == 0) {
        for (int c = 0; c < kCols; ++c) m.Texts[c] = u"h" + IntToStr(c);
      } else if (r == kDataRows + 1) {
        for (int c = 0; c < kCols; ++c) m.Texts[c] = u"footer" + IntToStr(c);
      } else {
        m.Texts[0] = IntToStr(r);
        // Numbers with repeats, so ties fall through to the columns on the right.
        const int n = static_cast<int>(random() % 15) - 5;
        // n runs from -5 to 9 and about a third of the rows get a half added as text, so -5 may
        // become "-5.5" and 9 may become "9.5".
        m.Texts[kNumberCol] = random() % 3 == 0 ? IntToStr(n) + u".5" : IntToStr(n);
        m.Texts[kTextCol] = words[random() % 10];
        m.Texts[kMixedCol] = random() % 2 ? IntToStr(static_cast<int>(random() % 100))
                                          : String(words[random() % 10]);
        m.Texts[kObjectCol] = u"";
        // The zero keeps the ids equally long, so "id07" sorts before "id12" as text too. They are
        // unique, which ends every tie and lets the mixed sort find a row by its id.
        m.Texts[kIdCol] = u"id" + String(r < 10 ? u"0" : u"") + IntToStr(r);
        if (random() % 4 == 0) m.Height = 18 + static_cast<int>(random() % 30);
        if (random() % 5 == 0) m.Color = random() % 2 ? clRed : clGreen;
        if (random() % 4 == 0) m.Check = static_cast<int>(random() % 2);
      }
      for (int c = 0; c < kCols; ++c) Grid->SetGridCell(c, r, m.Texts[c]);
      Grid->SetRowHeights(r, m.Height);
      if (m.Color != clNone) Grid->GetCellProperties(kObjectCol, r)->SetBrushColor(m.Color);
      // A row without a check gets no graphic at all; Compare reads a missing graphic as -1.
      if (m.Check >= 0) {
        TCellGraphic* box = Grid->CreateCellGraphic(kObjectCol, r);
        box->CellType = TCellType::ctCheckBox;
        box->CellBoolean = m.Check == 1;
      }
    }
    for (int c = 0; c < kCols; ++c) {
      // The widths 40, 47, 54 up to 75 all differ, so a column map that is off by one also shows
      // up as a wrong width.
      Widths[c] = 40 + 7 * c;
      Grid->SetColWidths(c, Widths[c]);
      ColHidden[c] = false;
    }
  }

  // --- The model's operations ---
  std::vector<int> ShownPositions() const {
    // Positions come out ascending, so element d is the real row that display row d must show.
    std::vector<int> out;
    for (size_t i = 0; i < Rows.size(); ++i)
      if (!Rows[i].Hidden) out.push_back(static_cast<int>(i));
    return out;
  }
  int ShownCount() const { return static_cast<int>(ShownPositions().size()); }
  // The list counts only while it covers exactly the shown rows. The header and footer are never
  // hidden, so at least two rows are shown and a ListCount of 0 always means no list.
  bool ListValid() const { return ListCount == ShownCount(); }
  // The shown rows between the header and the footer, by position.
  std::vector<int> Scrollable() const {
    std::vector<int> out;
    for (int p : ShownPositions())
      if (p != 0 && p != static_cast<int>(Rows.size()) - 1) out.push_back(p);
    return out;
  }
  void HideModelRows(const std::vector<int>& positions, int kind, int level) {
    // Asked before a row is marked, because ListValid counts the shown rows. With 42 rows shown
    // and a list of 42, hiding 3 keeps their entries and leaves a list of 39; without a valid list
    // the hidden rows lose their entries.
    const bool carry = ListValid();
    for (int p : positions) {
      TModelRow& m = Rows[static_cast<size_t>(p)];
      m.Hidden = kind;
      m.Level = level;
      if (!carry) m.Entry = -1;
    }
    ListCount = carry ? ShownCount() : 0;
  }
  void ShowModelRows(const std::vector<int>& positions) {
    // Nothing to show must leave the list as it is, so an undone level that hid no rows does not
    // touch it.
    if (positions.empty()) return;
    bool carry = ListValid();
    // One returning row without an entry costs the whole list. Hide row 5 before any sort, sort,
    // then show it again: its Entry is -1, ListCount drops to 0, and a later unsort does nothing.
    for (int p : positions) carry &= Rows[static_cast<size_t>(p)].Entry >= 0;
    for (int p : positions) Rows[static_cast<size_t>(p)].Hidden = 0;
    ListCount = carry ? ShownCount() : 0;
  }
  bool Matches(const TCondition& c, const TModelRow& m) const {
    String text = m.Texts[c.Column];
    // An empty condition lets every row pass.
    return c.Text.empty() || AdvUtil::MatchFilterExpression(c.Text, text, c.CaseSensitive);
  }
  void ApplyModelFilter(bool narrowing) {
    const int level = NextLevel++;
    // The level is recorded even if no row fails, since a later undo takes off one level for each
    // filter applied, not for each one that hid something.
    Levels.push_back({level, narrowing});
    std::vector<int> failing;
    // Only rows still shown are tested, so filters stack and a row already hidden keeps its first
    // origin.
    for (int p : Scrollable()) {
      bool pass = true;
      for (size_t k = 0; k < Conditions.size(); ++k) {
        const bool r = Matches(Conditions[k], Rows[static_cast<size_t>(p)]);
        pass = k == 0 ? r : (pass && r);  // foNONE, then foAND
      }
      if (!pass) failing.push_back(p);
    }
    // All failing rows go in one call, so whether the list is carried is decided once, against the
    // state before the filter.
    HideModelRows(failing, 2, level);
  }
  void UndoModelLevel(size_t position) {
    // Read before the erase, which takes the level out of the vector.
    const int id = Levels[position].Id;
    Levels.erase(Levels.begin() + static_cast<std::ptrdiff_t>(position));
    std::vector<int> back;
    for (size_t i = 0; i < Rows.size(); ++i)
      if (Rows[i].Hidden == 2 && Rows[i].Level == id) back.push_back(static_cast<int>(i));
    // Only this level's rows return, and they are not tested against the levels that remain: a row
    // hidden by level 1 was never seen by level 2, so undoing level 1 shows it even if it would
    // fail level 2.
    ShowModelRows(back);
  }
  // Gives -1 when no filter is applied; callers test for that before using it as an index.
  int TopModelFilter() const { return static_cast<int>(Levels.size()) - 1; }
  // Shown scrollable rows reordered by a comparison of model rows (a stable sort).
  void SortModel(const std::function<int(const TModelRow&, const TModelRow&)>& compare) {
    // The first sort records the order it is about to change: shown rows are numbered 0, 1, 2 from
    // the top and hidden ones get -1. Later sorts keep these numbers while the list stays valid.
    if (!ListValid()) {
      int i = 0;
      for (int p : ShownPositions()) Rows[static_cast<size_t>(p)].Entry = i++;
      for (auto& m : Rows)
        if (m.Hidden) m.Entry = -1;
      ListCount = ShownCount();
    }
    // Hidden rows hold their real positions. If rows 1, 2 and 4 are shown and 3 is hidden, the
    // sorted rows go back into 1, 2 and 4.
    const std::vector<int> slots = Scrollable();
    // Copied out first, because writing straight into Rows would overwrite rows still waiting to
    // be moved.
    std::vector<TModelRow> moved;
    for (int p : slots) moved.push_back(Rows[static_cast<size_t>(p)]);
    std::stable_sort(moved.begin(), moved.end(),
                     [&compare](const TModelRow& a, const TModelRow& b) { return compare(a, b) < 0; });
    for (size_t i = 0; i < slots.size(); ++i) Rows[static_cast<size_t>(slots[i])] = moved[i];
  }
  // Only the shown rows in the shown places, by their entries.
  void SortModelShown() {
    const std::vector<int> slots = ShownPositions();
    std::vector<TModelRow> moved;
    for (int p : slots) moved.push_back(Rows[static_cast<size_t>(p)]);
    std::stable_sort(moved.begin(), moved.end(),
                     [](const TModelRow& a, const TModelRow& b) { return a.Entry < b.Entry; });
    for (size_t i = 0; i < slots.size(); ++i) Rows[static_cast<size_t>(slots[i])] = moved[i];
  }
  static double Value(const String& text) {
    try {
      return std::stod(::UTF8Encode(text));
    } catch (...) {
      // Text that does not parse counts as 0, which matters when a number is compared with a word.
      return 0;
    }
  }
  static int CompareCell(const String& a, const String& b) {
    // The first text alone decides how the pair is compared, so mixed pairs can contradict
    // themselves. "5" against "apple" compares 5 with 0 and gives 1; "apple" against "5" compares
    // as text and gives 1 as well. A sort by this function must therefore never reach a mixed
    // pair.
    if (AdvUtil::ClassifyNumericText(a) != AdvUtil::nkNotANumber) {
      const double x = Value(a), y = Value(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // From a column rightwards, as a full single-column sort compares.
  static int CompareFrom(const TModelRow& a, const TModelRow& b, int from) {
    // Starting at the numbers or the texts, the loop ends at the unique id at the latest and never
    // gets to the mixed column.
    for (int c = from; c < kCols; ++c)
      if (int r = CompareCell(a.Texts[c], b.Texts[c])) return r;
    return 0;
  }

  // --- Comparing grid and model ---
  void Compare() {
    // The ASSERT checks below leave only this function when they fail, so the caller has to ask
    // HasFailure. The counts are checked before the loops that use them as bounds for the model's
    // vectors.
    CheckGridInvariants(Grid);
    std::vector<int> shownCols;
    for (int c = 0; c < kCols; ++c)
      if (!ColHidden[c]) shownCols.push_back(c);
    ASSERT_EQ(Grid->ColCount(), static_cast<int>(shownCols.size()));
    for (int d = 0; d < Grid->ColCount(); ++d) {
      ASSERT_EQ(Grid->GetRealCol(d), shownCols[static_cast<size_t>(d)]) << "display column " << d;
      ASSERT_EQ(Grid->ColWidths(d), Widths[shownCols[static_cast<size_t>(d)]]) << "width " << d;
    }
    const std::vector<int> shown = ShownPositions();
    ASSERT_EQ(Grid->RowCount(), static_cast<int>(shown.size()));
    ASSERT_EQ(Grid->AllRowCount(), static_cast<int>(Rows.size()));
    for (int d = 0; d < Grid->RowCount(); ++d) {
      const TModelRow& m = Rows[static_cast<size_t>(shown[static_cast<size_t>(d)])];
      ASSERT_EQ(Grid->RealRowIndex(d), shown[static_cast<size_t>(d)]) << "display row " << d;
      // The column here is a real one, so the texts of hidden columns are checked too, while the
      // row is a display row.
      for (int c = 0; c < kCols; ++c)
        ASSERT_EQ(Grid->GetGridCell(c, d), m.Texts[c]) << "cell " << c << "," << d;
      ASSERT_EQ(Grid->RowHeights(d), m.Height) << "height of " << d;
      TCellProperties* props = Grid->GetGridObject(kObjectCol, d);
      const TColor color = props ? props->BrushColor() : clNone;
      if (m.Color != clNone) {
        ASSERT_EQ(color, m.Color) << "colour of " << d;
      } else {
        // A row without a model colour may have any brush colour except the two that Build hands
        // out, which would mean that a colour stayed behind or moved to the wrong row.
        ASSERT_TRUE(color != clRed && color != clGreen) << "colour of " << d;
      }
      TCellGraphic* graphic = Grid->GetCellGraphic(kObjectCol, d);
      ASSERT_EQ(graphic ? (graphic->CellBoolean ? 1 : 0) : -1, m.Check) << "check of " << d;
    }
    std::vector<int> hidden;
    for (size_t i = 0; i < Rows.size(); ++i)
      if (Rows[i].Hidden) hidden.push_back(static_cast<int>(i));
    // The hidden records must come in ascending order of real row, each with the height it had
    // when shown.
    ASSERT_EQ(Grid->HiddenRows().Count(), static_cast<int>(hidden.size()));
    for (size_t k = 0; k < hidden.size(); ++k) {
      TGridItem* item = Grid->HiddenRows().Items(static_cast<int>(k));
      const TModelRow& m = Rows[static_cast<size_t>(hidden[k])];
      ASSERT_EQ(item->Idx(), hidden[k]);
      ASSERT_EQ(item->Height(), m.Height);
      for (int c = 0; c < kCols; ++c)
        ASSERT_EQ(Grid->GetAllCellText(c, hidden[k]), m.Texts[c]) << "hidden cell " << c;
    }
  }

  std::vector<TModelRow> Rows;
  // Oldest first; the last element is the one that switching the filter off or removing the last
  // filter undoes.
  std::vector<TModelLevel> Levels;
  std::vector<TCondition> Conditions;
  int NextLevel = 1;
  // Either the number of shown rows or 0 for no list.
  int ListCount = 0;
  bool Active = false;
  String NarrowText;
  int Widths[kCols] = {};
  bool ColHidden[kCols] = {};
};

TEST_F(TDataModelTest, TwoThousandRandomStepsAgreeWithTheModel) {
  // The generator gives the same numbers for a seed on every run, so a failure can be repeated.
  for (const unsigned seed : {20261212u, 7u}) {
    std::mt19937 random(seed);
    Grid->SetFilterActive(false);
    Grid->UnHideRowsAll();
    Grid->UnHideColumnsAll();
    Grid->ClearAll();
    // A changed row count drops the rows' origin entries: each seed starts with no unsort order.
    Grid->SetRowCount(Grid->RowCount() + 1);
    // The model is emptied along with the grid. NextLevel runs on, which does no harm, as level
    // numbers only have to differ.
    Levels.clear();
    Conditions.clear();
    Grid->Filter()->Clear();
    ListCount = 0;
    Active = false;
    NarrowText.clear();
    Build(random);
    // The grid remembers the last narrowing text: start from none.
    Grid->NarrowFilter(u"", kTextCol);
    std::ostringstream log;
    log << "seed " << seed << "\n";
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Each entry holds one or two conditions, with nullptr ending a short one. The index is shared
    // with condColumns, so the two tables and the pick(7) below must grow together.
    const char16_t* conditions[][2] = {{u">2", nullptr},   {u"<0", nullptr},  {u"!*a*", nullptr},
                                       {u"*о*", nullptr},  {u"С*", nullptr},  {u">=5", u"!1*"},
                                       {u"a*|б*", nullptr}};
    const int condColumns[] = {kNumberCol, kNumberCol, kTextCol, kTextCol, kMixedCol, kNumberCol, kTextCol};
    for (int step = 0; step < 2000; ++step) {
      const int last = static_cast<int>(Rows.size()) - 2;
      switch (pick(13)) {
        case 0: {  // columns 1..5
          // Starts at 1, so column 0 always stays shown.
          const int from = 1 + pick(5), to = std::min(5, from + pick(2));
          log << step << " HideColumns " << from << " " << to << "\n";
          Grid->HideColumns(from, to);
          for (int c = from; c <= to; ++c) {
            int shownCount = 0;
            for (bool h : ColHidden) shownCount += !h;
            if (!ColHidden[c] && shownCount >= 2) ColHidden[c] = true;
          }
          break;
        }
        case 1: {
          const int from = pick(6), to = std::min(5, from + pick(3));
          log << step << " UnHideColumns " << from << " " << to << "\n";
          Grid->UnHideColumns(from, to);
          for (int c = from; c <= to; ++c) ColHidden[c] = false;
          break;
        }
        case 2: {  // a range whose rows are all shown
          const int from = 1 + pick(last), to = std::min(last, from + pick(4));
          bool allShown = true;
          for (int p = from; p <= to; ++p) allShown &= !Rows[static_cast<size_t>(p)].Hidden;
          // A row has a single origin, so hiding it a second time would overwrite its level. A
          // skipped range leaves before the log line, and the log lists only calls that were made.
          if (!allShown) break;
          log << step << " HideRows " << from << " " << to << "\n";
          Grid->HideRows(from, to);
          std::vector<int> positions;
          for (int p = from; p <= to; ++p) positions.push_back(p);
          HideModelRows(positions, 1, 0);
          break;
        }
        case 3: {  // a range whose rows are all hidden
          const int from = 1 + pick(last), to = std::min(last, from + pick(4));
          bool allHidden = true;
          for (int p = from; p <= to; ++p) allHidden &= Rows[static_cast<size_t>(p)].Hidden != 0;
          if (!allHidden) break;
          log << step << " UnHideRows " << from << " " << to << "\n";
          Grid->UnHideRows(from, to);
          std::vector<int> positions;
          for (int p = from; p <= to; ++p) positions.push_back(p);
          // The rows may belong to a filter level. The level stays on the stack, and undoing it
          // later returns only those of its rows that are still hidden.
          ShowModelRows(positions);
          break;
        }
        case 4: {
          if (pick(4) != 0) break;  // rarely: it empties every level
          log << step << " UnHideRowsAll\n";
          Grid->UnHideRowsAll();
          std::vector<int> all;
          for (size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i].Hidden) all.push_back(static_cast<int>(i));
          ShowModelRows(all);
          // Only the levels go; the conditions and the active flag stay as they were.
          Levels.clear();
          break;
        }
        case 5: {  // new conditions
          const int k = pick(7);
          // New conditions do not touch rows already filtered. They take effect when a filter is
          // next applied.
          Conditions.clear();
          Grid->Filter()->Clear();
          for (int i = 0; i < 2 && conditions[k][i]; ++i) {
            TFilterData* c = Grid->Filter()->Add();
            c->SetColumn(condColumns[k]);
            c->SetCondition(conditions[k][i]);
            Conditions.push_back({condColumns[k], conditions[k][i], true});
          }
          log << step << " Conditions " << k << "\n";
          break;
        }
        case 6: {
          const bool on = pick(2) == 0;
          log << step << " FilterActive " << on << "\n";
          Grid->SetFilterActive(on);
          // Setting the same state again is no step. Switching off undoes the newest level
          // whatever made it, so after a narrowing it is the narrowing that goes.
          if (on != Active) {
            Active = on;
            if (on) {
              ApplyModelFilter(false);
            } else if (TopModelFilter() >= 0) {
              UndoModelLevel(static_cast<size_t>(TopModelFilter()));
            }
          }
          break;
        }
        case 7: {
          log << step << " RemoveLastFilter\n";
          Grid->RemoveLastFilter();
          if (TopModelFilter() >= 0) {
            UndoModelLevel(static_cast<size_t>(TopModelFilter()));
            // The filter counts as active until its last level is gone; with no level at all
            // nothing changes, the flag included.
            if (Levels.empty()) Active = false;
          }
          break;
        }
        case 8: {
          log << step << " RemoveAllFilters\n";
          Grid->RemoveAllFilters();
          // The conditions are cleared only when there was no level to remove. Otherwise the
          // levels are undone from the top and the conditions stay ready for the next switch-on.
          if (Levels.empty()) {
            Conditions.clear();
          } else {
            while (!Levels.empty()) UndoModelLevel(Levels.size() - 1);
            Active = false;
          }
          break;
        }
        case 9: {  // narrowing: a letter typed or erased, or a new text
          const char16_t letters[] = u"аоеск";
          String text = NarrowText;
          const int how = pick(3);
          if (how == 0 && text.size() < 3) text += letters[pick(5)];
          else if (how == 1 && !text.empty()) text.pop_back();
          else text = pick(2) ? String() : String(1, letters[pick(5)]);
          log << step << " NarrowFilter \"" << ::UTF8Encode(text) << "\"\n";
          Grid->NarrowFilter(text, kTextCol);
          const String previous = NarrowText;
          // Taken before a level is undone, since an earlier step may have removed the narrowing
          // levels while the remembered text stayed.
          bool hasNarrowing = false;
          for (const auto& level : Levels) hasNarrowing |= level.Narrowing;
          const bool typedOne = text.size() == previous.size() + 1 && text.starts_with(previous);
          const bool erasedOne = !text.empty() && text.size() + 1 == previous.size() &&
                                 previous.starts_with(text);
          auto apply = [&] {
            // Narrowing replaces the program's conditions with one that ignores case, and a later
            // switch-on of the filter uses it.
            Conditions = {{kTextCol, u"*" + text + u"*", false}};
            ApplyModelFilter(true);
          };
          // From "а" to "ао" a further level goes on top, testing only the rows that "а" left.
          if (typedOne && (hasNarrowing || previous.empty())) {
            apply();
          } else if (erasedOne && hasNarrowing) {
            // Searched from the top, because an ordinary filter may have been applied above the
            // newest narrowing level.
            for (size_t i = Levels.size(); i-- > 0;)
              if (Levels[i].Narrowing) {
                UndoModelLevel(i);
                break;
              }
            bool narrowed = false;
            for (const auto& level : Levels) narrowed |= level.Narrowing;
            // Needed when the shorter text has no level of its own: "а", remove the last filter,
            // "ао", then back to "а" undoes the only narrowing level, so "а" must be applied anew.
            if (!narrowed) apply();
          } else {
            // Any other change drops every narrowing level and starts over, leaving ordinary
            // filter levels in place. Counting down keeps the index right while levels are erased.
            for (size_t i = Levels.size(); i-- > 0;)
              if (Levels[i].Narrowing) UndoModelLevel(i);
            if (!text.empty()) apply();
          }
          NarrowText = text;
          break;
        }
        case 10: {  // a single-column sort
          const int cols[] = {kNumberCol, kTextCol, kMixedCol};
          const int col = cols[pick(3)];
          const bool ascending = pick(2) == 0;
          log << step << " QSort " << col << (ascending ? " up" : " down") << "\n";
          Grid->SortSettings()->SetColumn(col);
          Grid->SortSettings()->SetDirection(ascending ? TSortDirection::sdAscending
                                                       : TSortDirection::sdDescending);
          Grid->QSort();
          if (col == kMixedCol) {
            // The style of a mixed pair depends on which text comes first: take the grid's
            // order after checking it holds exactly the model's rows.
            if (!ListValid()) {
              // Numbered before the rows are copied below, so that the copies carry their entries.
              int i = 0;
              for (int p : ShownPositions()) Rows[static_cast<size_t>(p)].Entry = i++;
              for (auto& m : Rows)
                if (m.Hidden) m.Entry = -1;
              ListCount = ShownCount();
            }
            const std::vector<int> slots = Scrollable();
            std::vector<TModelRow> sorted;
            for (int p : slots) {
              // Slot p is a real row, so it is turned into a display row to read which id the grid
              // put there. A row that the model has hidden is not accepted as a match.
              const String id = Grid->GetGridCell(kIdCol, Grid->DisplRowIndex(p));
              auto at = std::find_if(Rows.begin(), Rows.end(), [&id](const TModelRow& m) {
                return m.Texts[kIdCol] == id && !m.Hidden;
              });
              ASSERT_NE(at, Rows.end()) << log.str();
              sorted.push_back(*at);
            }
            // Written back only after all slots are read, as the search above needs the old rows
            // complete.
            for (size_t i = 0; i < slots.size(); ++i) Rows[static_cast<size_t>(slots[i])] = sorted[i];
          } else {
            // The sign turns the tie-breaking columns round too: with equal number and text, id12
            // comes before id07 in a descending sort.
            const int sign = ascending ? 1 : -1;
            SortModel([col, sign](const TModelRow& a, const TModelRow& b) {
              return CompareFrom(a, b, col) * sign;
            });
          }
          break;
        }
        case 11: {  // numbers downwards, then texts upwards
          log << step << " QSortIndexed\n";
          Grid->SortIndexList()->Clear();
          Grid->SortIndexList()->AddIndex(kNumberCol, false);
          Grid->SortIndexList()->AddIndex(kTextCol, true);
          Grid->SortIndexList()->AddIndex(kIdCol, true);
          Grid->QSortIndexed();
          SortModel([](const TModelRow& a, const TModelRow& b) {
            // Only the number key is reversed here; ties on it still run upwards by text and then
            // by id, unlike in a descending single-column sort.
            if (int r = CompareCell(a.Texts[kNumberCol], b.Texts[kNumberCol])) return -r;
            if (int r = CompareCell(a.Texts[kTextCol], b.Texts[kTextCol])) return r;
            return CompareCell(a.Texts[kIdCol], b.Texts[kIdCol]);
          });
          break;
        }
        case 12: {
          log << step << " QUnSort\n";
          Grid->QUnSort();
          // Without a valid list there is no order to return to, and the rows stay as they are.
          if (!ListValid() || Rows.size() < 2) break;
          // If every hidden row has an entry, hidden and shown rows all go back to their recorded
          // places. A single hidden row without one has no known place, so only the shown rows are
          // put in order among their own positions.
          bool all = true;
          for (const auto& m : Rows)
            if (m.Hidden) all &= m.Entry >= 0;
          if (all) {
            std::stable_sort(Rows.begin(), Rows.end(), [](const TModelRow& a, const TModelRow& b) {
              return a.Entry < b.Entry;
            });
          } else {
            SortModelShown();
          }
          break;
        }
      }
      // Runs after skipped steps as well; they must leave the grid unchanged.
      Compare();
      // Once the two disagree, later steps would only report the same difference again, so the
      // test prints the steps so far and stops.
      if (HasFailure()) {
        ADD_FAILURE() << log.str();
        return;
      }
    }
  }
}

}  // namespace
}  // namespace advgridtest
