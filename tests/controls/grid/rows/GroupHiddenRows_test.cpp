// Grouping while records are hidden: every hidden record belongs to the group of its own key, so
// once shown again it stands under that group's header, inside its node, and goes and comes
// with it when the node closes and opens; ungrouping gives every record its key back.
#include <map>
#include <string>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/SortTypes.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;

struct TGroupHiddenRowsCase {
  const char* name;
  std::vector<const char16_t*> keys;  // column 2 of records 1..n
  int hideFrom, hideTo;               // display rows hidden before grouping
};

class AdvGridGroupHiddenRowsTest : public TAdvGridTest {
 public:
  // One fixed row; records "1:r" in column 1, their keys in column 2.
  void Rows(const std::vector<const char16_t*>& keys) {
    const int n = static_cast<int>(keys.size());
    Fill(5, n + 1);
    for (int r = 1; r <= n; ++r) Grid->SetGridCell(2, r, keys[static_cast<size_t>(r) - 1]);
  }
  // The shown rows as "|label" for a header and "r" for record r.
  std::vector<std::string> Shown() {
    std::vector<std::string> rows;
    for (int d = Grid->FixedRows(); d < Grid->RowCount(); ++d) {
      const std::string text = UTF8Encode(Grid->GetGridCell(1, d));
      rows.push_back(Grid->IsNode(d) ? "|" + text : text.substr(2));
    }
    return rows;
  }
};

TEST_F(AdvGridGroupHiddenRowsTest, AHiddenRecordStaysInTheGroupOfItsKey) {
  const std::vector<TGroupHiddenRowsCase> cases = {
      {"the last record of its group", {u"A", u"A", u"B", u"B", u"C"}, 2, 2},
      {"the first record of its group", {u"A", u"A", u"B", u"B", u"C"}, 1, 1},
      {"in the middle of its group", {u"A", u"A", u"A", u"B", u"C"}, 2, 2},
      {"the last record before the last group", {u"A", u"A", u"B", u"B", u"C"}, 4, 4},
      {"its key has no shown record", {u"A", u"B", u"B", u"C", u"C"}, 1, 1},
      {"a whole middle group hidden", {u"A", u"B", u"B", u"C", u"C"}, 2, 3},
      {"the sort leaves it among other keys", {u"B", u"A", u"C", u"A", u"B"}, 4, 4},
  };
  for (const TGroupHiddenRowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->UnGroup();
    Grid->UnHideRowsAll();
    Rows(c.keys);
    std::map<std::string, std::string> keyOf;  // record -> its key
    for (size_t r = 1; r <= c.keys.size(); ++r) keyOf[std::to_string(r)] = UTF8Encode(String(c.keys[r - 1]));
    Grid->HideRows(c.hideFrom, c.hideTo);
    Grid->Group(2);
    Check();
    Grid->UnHideRowsAll();
    Check();
    const std::vector<std::string> shown = Shown();

    // Every record once, under the header of its own key; each node spans its header and
    // exactly the records up to the next header.
    std::map<std::string, int> seen;
    std::string key;
    for (size_t i = 0; i < shown.size(); ++i) {
      const int d = Grid->FixedRows() + static_cast<int>(i);
      if (shown[i][0] == '|') {
        key = shown[i].substr(1);
        size_t end = i + 1;
        while (end < shown.size() && shown[end][0] != '|') ++end;
        EXPECT_EQ(Grid->GetNodeSpan(d), static_cast<int>(end - i)) << "header " << key;
        continue;
      }
      ++seen[shown[i]];
      EXPECT_EQ(keyOf[shown[i]], key) << "record " << shown[i];
    }
    EXPECT_EQ(seen.size(), c.keys.size());
    for (const auto& [record, count] : seen) EXPECT_EQ(count, 1) << "record " << record;

    // Closing a header takes exactly its records away; opening it brings them back.
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i][0] != '|') continue;
      const int d = Grid->FixedRows() + static_cast<int>(i);
      std::vector<std::string> closed(shown.begin(), shown.begin() + static_cast<long>(i) + 1);
      size_t end = i + 1;
      while (end < shown.size() && shown[end][0] != '|') ++end;
      closed.insert(closed.end(), shown.begin() + static_cast<long>(end), shown.end());
      Grid->ContractNode(Grid->RealRowIndex(d));
      EXPECT_EQ(Shown(), closed) << "closed " << shown[i];
      Grid->ExpandNode(Grid->RealRowIndex(d));
      EXPECT_EQ(Shown(), shown) << "opened " << shown[i];
    }

    Grid->UnGroup();
    Check();
    ASSERT_EQ(Grid->RowCount(), static_cast<int>(c.keys.size()) + 1);
    for (int r = 1; r < Grid->RowCount(); ++r) {
      const std::string record = UTF8Encode(Grid->GetGridCell(1, r)).substr(2);
      EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, r)), keyOf[record]) << "record " << record;
    }
  }
}

// Sub-grouped with records hidden: each hidden record comes back under the sub-header of its own
// sub-key, inside that sub-header's node, and ungrouping gives back its key and sub-key. A
// sub-key no shown record of the group has gets a sub-header of its own where its records stood,
// also in a group none of whose records is shown.
TEST_F(AdvGridGroupHiddenRowsTest, AHiddenRecordStaysInTheSubGroupOfItsKey) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> subKeys;  // column 3 of records 1..5; keys A A A A B
    int hideFrom, hideTo;
  };
  const std::vector<Case> cases = {
      {"record 1 hidden", {u"x", u"x", u"y", u"y", u"x"}, 1, 1},
      {"record 2 hidden", {u"x", u"x", u"y", u"y", u"x"}, 2, 2},
      {"record 3 hidden", {u"x", u"x", u"y", u"y", u"x"}, 3, 3},
      {"record 4 hidden", {u"x", u"x", u"y", u"y", u"x"}, 4, 4},
      {"sub-key of its own, at the group's end", {u"x", u"x", u"y", u"z", u"x"}, 4, 4},
      {"sub-key of its own, between two runs", {u"x", u"z", u"y", u"y", u"x"}, 2, 2},
      {"sub-key of its own, before the first run", {u"z", u"x", u"y", u"y", u"x"}, 1, 1},
      {"two records of one own sub-key", {u"x", u"z", u"z", u"y", u"x"}, 2, 3},
      {"two own sub-keys side by side", {u"x", u"z", u"w", u"y", u"x"}, 2, 3},
      {"own sub-key beside a hidden record of a run", {u"x", u"x", u"z", u"y", u"x"}, 2, 3},
      {"every record of its group hidden", {u"x", u"x", u"y", u"y", u"z"}, 5, 5},
  };
  const std::vector<const char16_t*> keys = {u"A", u"A", u"A", u"A", u"B"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid->UnGroup();
    Grid->UnHideRowsAll();
    Rows(keys);
    for (int r = 1; r <= 5; ++r) Grid->SetGridCell(3, r, c.subKeys[static_cast<size_t>(r) - 1]);
    Grid->HideRows(c.hideFrom, c.hideTo);
    Grid->Group(2);
    Grid->SubGroup(2);  // the sub-keys' column, shown where the keys were
    Check();
    Grid->UnHideRowsAll();
    Check();
    // Each record under the sub-header of its sub-key; each sub-node spans up to the next node.
    std::string subKey;
    int records = 0;
    for (int d = Grid->FixedRows(); d < Grid->RowCount(); ++d) {
      if (Grid->IsNode(d)) {
        subKey = UTF8Encode(Grid->GetGridCell(3, d));
        int end = d + 1;
        while (end < Grid->RowCount() && !Grid->IsNode(end)) ++end;
        if (!subKey.empty()) {
          EXPECT_EQ(Grid->GetNodeSpan(d), end - d) << "sub-header at " << d;
        }
        continue;
      }
      ++records;
      const int record = std::stoi(UTF8Encode(Grid->GetGridCell(1, d)).substr(2));
      EXPECT_EQ(subKey, UTF8Encode(String(c.subKeys[static_cast<size_t>(record) - 1]))) << "record " << record;
    }
    EXPECT_EQ(records, 5);
    Grid->UnGroup();
    Check();
    ASSERT_EQ(Grid->RowCount(), 6);
    for (int r = 1; r < Grid->RowCount(); ++r) {
      const int record = std::stoi(UTF8Encode(Grid->GetGridCell(1, r)).substr(2));
      EXPECT_EQ(Grid->GetGridCell(2, r), keys[static_cast<size_t>(record) - 1]) << "record " << record;
      EXPECT_EQ(Grid->GetGridCell(3, r), c.subKeys[static_cast<size_t>(record) - 1]) << "record " << record;
    }
  }
}

// A display hook shows the sub-keys wrapped: a group whose records are all hidden shows none of
// them, so its sub-key reads as another group's shown record with the same stored text shows it,
// and ungrouping still gives the hidden record its stored text.
TEST_F(AdvGridGroupHiddenRowsTest, AHiddenOnlyGroupsSubKeyReadsAsAnotherGroupShowsIt) {
  Rows({u"A", u"A", u"B"});
  const char16_t* subKeys[] = {u"a", u"b", u"a"};
  for (int r = 1; r <= 3; ++r) Grid->SetGridCell(3, r, subKeys[r - 1]);
  Grid->HideRows(3, 3);  // group B holds record 3 alone
  Grid->Group(2);
  // The sub-keys stand in column 2 once the keys are gone.
  Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
    if (ACol == 2 && !value.empty()) value = u"[" + value + u"]";
  };
  Grid->SubGroup(2);
  Check();
  Grid->UnHideRowsAll();
  Check();
  std::vector<std::string> subHeaders;  // label, then the records under it
  for (int d = Grid->FixedRows(); d < Grid->RowCount(); ++d) {
    if (Grid->IsNode(d)) {
      const std::string label = UTF8Encode(Grid->GetGridCell(3, d));
      if (!label.empty()) subHeaders.push_back(label);
      continue;
    }
    subHeaders.back() += " " + UTF8Encode(Grid->GetGridCell(1, d)).substr(2);
  }
  EXPECT_EQ(subHeaders, (std::vector<std::string>{"[a] 1", "[b] 2", "[a] 3"}));
  Grid->UnGroup();
  Check();
  Grid->OnGetDisplText = nullptr;
  for (int r = 1; r < Grid->RowCount(); ++r) {
    const int record = std::stoi(UTF8Encode(Grid->GetGridCell(1, r)).substr(2));
    EXPECT_EQ(Grid->GetGridCell(3, r), subKeys[record - 1]) << "record " << record;
  }
}

// Grouped, every row but one record hidden and that record deleted: the fixed row left alone is
// given up as fixed (the class library keeps a scrollable row below the fixed ones). The
// ungroup still gives the grouped column its title back in row 0, where Group took it from.
TEST_F(AdvGridGroupHiddenRowsTest, UngroupingGivesTheColumnItsTitleBackWhenNoRowWasLeft) {
  Rows({u"A", u"B"});
  const String title = Grid->GetGridCell(2, 0);
  Grid->Group(2);  // header A, record 1, header B, record 2
  for (int d = Grid->RowCount() - 1; d >= 1; --d)
    if (d != 2) Grid->HideRows(Grid->RealRowIndex(d), Grid->RealRowIndex(d));
  ASSERT_EQ(Grid->RowCount(), 2);
  ASSERT_EQ(UTF8Encode(Grid->GetGridCell(1, 1)), "1:1");
  Grid->DeleteRowAt(Grid->RealRowIndex(1));
  Check();
  Grid->UnGroup();
  Check();
  EXPECT_EQ(UTF8Encode(Grid->GetGridCell(2, 0)), UTF8Encode(title)) << "the grouped column's title";
}

}  // namespace
