// A data-aware combo box whose edit part takes typing: what the person typed reaches the field
// when the record posts, as the item's stored value when it names an item.
#include "controls/edit/AdvDBComboBox.h"
#include "tests/controls/edit/AdvEditTestSupport.h"
#include "tests/support/ScriptedDataSet.h"

namespace {

using namespace advedit_test;
using TData = TScriptedDataSet;

// Fixture with one record whose STATUS is "A", so a combo linked to it starts on "Активен". The
// combos are made per case, because the style differs.
class DBComboTyping : public TAdvEditTest {
 public:
  DBComboTyping() {
    Data.AddRow({TData::WideText(u"A")});
    Source.SetDataSet(&Data);
    Data.Open();
  }
  // Stored values pair with items by position: "A" belongs to "Активен" and "Z" to "Затворен".
  // Both lists are filled before the field is linked.
  TAdvDBComboBox* MakeCombo(TComboBoxStyle style) {
    auto* combo = new TAdvDBComboBox(Form);
    combo->SetBounds(160, 160, 200, 24);
    combo->SetParent(Form);
    combo->SetStyle(style);
    for (const char16_t* item : {u"Активен", u"Затворен"}) combo->Items()->Add(item);
    for (const char16_t* stored : {u"A", u"Z"}) combo->ComboItems()->AddStored(stored);
    combo->SetDataSource(&Source);
    combo->SetDataField(u"STATUS");
    return combo;
  }
  String Stored() { return Data.FieldByName(u"STATUS")->AsString(); }

  TData Data{nullptr, {{u"STATUS", ftWideString, 20}}};
  TDataSource Source{nullptr};
};

TEST_F(DBComboTyping, TheTypedTextIsPostedAndAnItemsTextStoresItsValue) {
  struct TCase {
    const char* Name;
    TComboBoxStyle Style;
    const char16_t* Typed;
    const char16_t* Stored;
  } cases[] = {
      {"FreeTextInADropDown", csDropDown, u"Преселен", u"Преселен"},
      {"FreeTextInASimpleCombo", csSimple, u"Преселен", u"Преселен"},
      {"AnItemsTextStoresItsValue", csDropDown, u"Затворен", u"Z"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAdvDBComboBox* combo = MakeCombo(c.Style);
    ASSERT_EQ(combo->GetComboText(), u"Активен");
    Focus(combo);
    // Selecting everything makes the typed text replace "Активен" instead of joining it.
    combo->SelectAll();
    TypeKeys(c.Typed);
    ASSERT_EQ(combo->GetComboText(), c.Typed);
    // Tab takes the focus off the combo before the post, as a person finishing the field would.
    PressKey(VK_TAB);
    Data.Post();
    EXPECT_EQ(UTF8Encode(Stored()), UTF8Encode(c.Stored));
    EXPECT_EQ(combo->GetComboText(), c.Typed) << "the posted value shows as it was typed";
    // Each case needs the record back at "A", or the next combo would not start on "Активен".
    // Deleting the combo keeps one case's control from showing or writing the field in the next.
    Data.Edit();
    Data.FieldByName(u"STATUS")->SetAsString(u"A");
    Data.Post();
    delete combo;
  }
}

}  // namespace
