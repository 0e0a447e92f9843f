// Clipboard text pasted into the data-bound grid in page mode, where the grid's rows are the
// records: each line goes into the record of its row, whatever the growing and inserting switches
// say. Lines past the last record are dropped: they neither add rows no record stands behind nor
// land on the last record, and a visible footer row takes no line either.
#include <cstring>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

String PastedName(const TDS::TRow& row) {
  return String(reinterpret_cast<const char16_t*>(row[1].Bytes.data()));
}

double PastedAmount(const TDS::TRow& row) {
  double value = 0;
  std::memcpy(&value, row[2].Bytes.data(), sizeof value);
  return value;
}

class DBGridPaste : public DBGridTest, public ::testing::WithParamInterface<bool> {
 public:
  // Three records, editable, with the name and amount of record 2 and below selected.
  void OpenThree(bool rowGrow, TClipboardPasteAction action) {
    Fill(3);
    Data.Sequenced = GetParam();
    Grid->SetOptions(Grid->Options() << goEditing << goRangeSelect);
    Grid->Navigation()->SetAllowClipboardRowGrow(rowGrow);
    Grid->Navigation()->SetClipboardPasteAction(action);
    Open();
    Data.Next();
    RunScript();
    Check();
    Grid->SetSelection({2, 2, 3, 2});
    ASSERT_EQ(Grid->Row(), 2);
  }
  void Paste(const String& text) {
    Clipboard()->SetAsText(text);
    Grid->PasteFromClipboard();
    RunScript();
    Check();
  }
  void ExpectRecord(int index, const String& name, double amount) {
    SCOPED_TRACE("record " + std::to_string(index + 1));
    ASSERT_LT(index, static_cast<int>(Data.Rows().size()));
    EXPECT_EQ(IdOf(Data.Rows()[index]), index + 1);
    EXPECT_EQ(PastedName(Data.Rows()[index]), name);
    EXPECT_DOUBLE_EQ(PastedAmount(Data.Rows()[index]), amount);
  }
};

struct TGrowCase {
  const char* name;
  bool rowGrow;
  TClipboardPasteAction action;
};

const TGrowCase kGrowCases[] = {
    {"rows neither grow nor are inserted", false, TClipboardPasteAction::paReplace},
    {"rows may grow", true, TClipboardPasteAction::paReplace},
    {"rows are inserted", false, TClipboardPasteAction::paInsert},
    {"rows may grow and are inserted", true, TClipboardPasteAction::paInsert},
};

TEST_P(DBGridPaste, LinesPastTheLastRecordAreDroppedWithoutRowsOrOverwrites) {
  for (const TGrowCase& c : kGrowCases) {
    SCOPED_TRACE(c.name);
    Grid->SetDataSource(nullptr);
    Data.Close();
    Data.ClearRows();
    OpenThree(c.rowGrow, c.action);
    Paste(u"Ана\t1.5\nБоже\t2.5\nВера\t3.5\nГоран\t4.5\n");
    EXPECT_EQ(Data.Rows().size(), 3u);
    EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 3) << "a row without a record";
    ExpectRecord(0, u"Запис 1", 10.5);
    ExpectRecord(1, u"Ана", 1.5);
    ExpectRecord(2, u"Боже", 2.5);
    EXPECT_EQ(Data.State(), dsBrowse);
  }
}

// The footer row holds no record: a line reaching it is dropped like any line past the records.
TEST_P(DBGridPaste, TheFooterRowTakesNoLine) {
  Grid->FloatingFooter()->SetVisible(true);
  OpenThree(false, TClipboardPasteAction::paReplace);
  ASSERT_EQ(Grid->RowCount(), Grid->FixedRows() + 3 + 1);
  Paste(u"Ана\t1.5\nБоже\t2.5\nВера\t3.5");
  EXPECT_EQ(Data.Rows().size(), 3u);
  ExpectRecord(1, u"Ана", 1.5);
  ExpectRecord(2, u"Боже", 2.5);
}

INSTANTIATE_TEST_SUITE_P(BothDatasetTypes, DBGridPaste, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Sequenced" : "NonSequenced";
                         });

}  // namespace
}  // namespace dbgridtest
