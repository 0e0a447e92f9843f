// A whole number typed into the data-aware numeric edit beyond what 32 bits hold: the field takes
// it when it can (and the edit shows it again), and refuses it with an error when it cannot; it
// never becomes another number.
#include "controls/edit/DBAdvEd.h"
#include "tests/controls/edit/AdvEditTestSupport.h"
#include "tests/support/ScriptedDataSet.h"

namespace {

using namespace advedit_test;
using TData = TScriptedDataSet;

class DBEditNumberRange : public TAdvEditTest {
 public:
  DBEditNumberRange() {
    Data.AddRow({TData::Cell(int32_t{2}), TData::Cell(int64_t{5})});
    Source.SetDataSet(&Data);
    Data.Open();
    Form->Show();
  }
  TDBAdvEdit* Bind(const String& field) {
    auto* edit = new TDBAdvEdit(Form);
    edit->SetBounds(160, 160, 200, 24);
    edit->SetParent(Form);
    edit->SetEditType(TAdvEditType::etNumeric);
    edit->SetDataSource(&Source);
    edit->SetDataField(field);
    return edit;
  }
  // Types the digits over the edit's value and leaves it by Tab, answering the error expected.
  void TypeAndLeave(TDBAdvEdit* edit, const String& digits, bool refused) {
    Focus(edit);
    edit->SelectValue();
    TypeKeys(digits);
    ASSERT_EQ(edit->Text(), digits);
    Script().Then([] { Key(VK_TAB); });
    if (refused) AnswerDialog(mrOk);
    RunScript();
  }
  String Stored(const String& field) { return Data.FieldByName(field)->AsString(); }

  TData Data{nullptr, {{u"QUANTITY", ftInteger}, {u"TOTAL", ftLargeint}}};
  TDataSource Source{nullptr};
};

TEST_F(DBEditNumberRange, AWideFieldTakesTheNumberAsTyped) {
  TDBAdvEdit* total = Bind(u"TOTAL");
  TypeAndLeave(total, u"3000000000", false);
  EXPECT_FALSE(total->Focused());
  Data.Post();
  EXPECT_EQ(Stored(u"TOTAL"), u"3000000000");
  EXPECT_EQ(total->Text(), u"3000000000") << "the posted record shows it again";
}

TEST_F(DBEditNumberRange, ANarrowFieldRefusesTheNumberAndKeepsTheFocus) {
  TDBAdvEdit* quantity = Bind(u"QUANTITY");
  TypeAndLeave(quantity, u"99999999999", true);
  ASSERT_EQ(Dialogs.size(), 1u) << "the field's refusal is shown";
  EXPECT_TRUE(quantity->Focused());
  EXPECT_EQ(quantity->Text(), u"99999999999") << "what was typed stays to be corrected";
  EXPECT_EQ(Stored(u"QUANTITY"), u"2") << "never 0 or a wrapped number";
  // A number that fits is written as before.
  quantity->SelectValue();
  TypeKeys(u"42");
  PressKey(VK_TAB);
  Data.Post();
  EXPECT_EQ(Stored(u"QUANTITY"), u"42");
}

}  // namespace
