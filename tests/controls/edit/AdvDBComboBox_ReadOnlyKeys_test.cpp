// A value combo on a record that cannot change: the program's key handler still hears every key,
// and no key that chooses another item changes what is shown or the record.
#include <vector>

#include "tests/controls/edit/AdvEditTestSupport.h"
#include "tests/controls/edit/StatusComboSupport.h"
#include "tests/support/ScriptedDataSet.h"

namespace {

using namespace advedit_test;
using TData = TScriptedDataSet;

class DBComboReadOnlyKeys : public TAdvEditTest {
 public:
  DBComboReadOnlyKeys() {
    Data.AddRow({TData::Cell(int32_t{2})});
    Source.SetDataSet(&Data);
    Data.Open();
    Combo = MakeStatusCombo(Form, &Source);
  }
  TData Data{nullptr, {{u"ACTIVE", ftInteger}}};
  TDataSource Source{nullptr};
  TAdvDBComboBox* Combo = nullptr;
};

TEST_F(DBComboReadOnlyKeys, TheKeyHandlerHearsEveryKeyAndNoneChoosesAnotherItem) {
  Combo->SetReadOnly(true);
  std::vector<WORD> heard;
  Combo->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { heard.push_back(key); };
  Focus(Combo);
  const std::vector<WORD> keys = {VK_UP, VK_DOWN, VK_NEXT, VK_PRIOR, VK_HOME, VK_END};
  for (WORD key : keys) {
    SCOPED_TRACE(key);
    PressKey(key);
    EXPECT_EQ(Combo->GetComboText(), u"Not Active");
    EXPECT_EQ(Data.State(), dsBrowse);
  }
  EXPECT_EQ(heard, keys) << "the handler hears each key before the combo drops it";
  EXPECT_EQ(Data.FieldByName(u"ACTIVE")->AsString(), u"2");
}

}  // namespace
