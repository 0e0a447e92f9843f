// A form with a lookup combo over two in-memory datasets: the persons it chooses from (a list
// with two people of the same name) and the payments whose client_id it edits.
#pragma once

#include "controls/edit/AdvDBLookupComboBox.h"
#include "tests/Common/MemDS_TestData.h"
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace lookup_test {

using memds_test::UseStore;

// Ids 2 and 3 share a name and differ only by address, so a lookup by name cannot tell them apart
// while one by key can. The last id, 12, sits in the fourth row, which keeps a key from passing
// for a row position.
inline std::vector<std::vector<Variant>> PersonRows() {
  return {{Variant(int32_t{1}), Variant(String(u"Ана Петрова")), Variant(String(u"Скопје"))},
          {Variant(int32_t{2}), Variant(String(u"Марко Илиевски")), Variant(String(u"Битола"))},
          {Variant(int32_t{3}), Variant(String(u"Марко Илиевски")), Variant(String(u"Охрид"))},
          {Variant(int32_t{12}), Variant(String(u"Бојан \"Бојче\" Ристов")),
           Variant(String(u"Струга"))}};
}

class TLookupTest : public advedit_test::TAdvEditTest {
 public:
  TLookupTest() {
    UseStore(Persons,
             {{u"id", dtInteger}, {u"full_name", dtWideString, 60}, {u"address", dtWideString, 60}},
             PersonRows());
    PersonSource.SetName(u"dsPersons");
    PersonSource.SetDataSet(&Persons);
    Persons.Open();
    // One payment for each case of the key: client 3, the second of the two namesakes; 99, which
    // no person has; and NULL.
    UseStore(Payments, {{u"id", dtInteger}, {u"client_id", dtInteger}, {u"note", dtWideString, 40}},
             {{Variant(int32_t{1}), Variant(int32_t{3}), Variant(String(u"прва"))},
              {Variant(int32_t{2}), Variant(int32_t{99}), Variant(String(u"без лице"))},
              {Variant(int32_t{3}), Variant::Null(), Variant(String(u"празно"))}});
    PaymentSource.SetName(u"dsPayments");
    PaymentSource.SetDataSet(&Payments);
    Payments.Open();
  }
  ~TLookupTest() override {
    // The combo goes before the datasets it is bound to are closed. Code that deletes it earlier
    // must set Combo back to null, or it would be deleted twice here.
    delete Combo;
    Payments.Close();
    Persons.Close();
  }
  // The combo as the edit forms set it up: name and address, the name shown, nothing typed.
  TAdvDBLookupComboBox* MakeCombo(bool bind = true) {
    // Combo keeps only the latest one made, and the destructor deletes just that one.
    Combo = new TAdvDBLookupComboBox(Form);
    Combo->SetParent(Form);
    Combo->SetBounds(40, 60, 300, 24);
    TDBColumnItem* name = Combo->Columns()->Add();
    name->SetListField(u"full_name");
    name->SetTitle(u"Назив");
    name->SetWidth(200);
    TDBColumnItem* address = Combo->Columns()->Add();
    address->SetListField(u"address");
    address->SetTitle(u"Адреса");
    address->SetWidth(200);
    Combo->SetKeyField(u"id");
    Combo->SetEditorEnabled(false);
    Combo->DropWidth = 500;
    Combo->DropHeight = 200;
    Combo->DropSizeable = true;
    Combo->DropStretchColumn = 1;
    // With bind false the combo has its columns and key field but no sources, so a test can attach
    // them itself.
    if (bind) {
      Combo->SetListSource(&PersonSource);
      Combo->SetDataSource(&PaymentSource);
      Combo->SetDataField(u"client_id");
    }
    return Combo;
  }
  // Reads the current payment, and spells a null out as NULL so that it cannot be confused with an
  // empty text or a zero.
  String ClientId() {
    TField* field = Payments.FieldByName(u"client_id");
    return field->IsNull() ? String(u"NULL") : field->AsString();
  }

  TMemDataSet Persons{nullptr};
  TMemDataSet Payments{nullptr};
  TDataSource PersonSource{nullptr};
  TDataSource PaymentSource{nullptr};
  TAdvDBLookupComboBox* Combo = nullptr;
};

}  // namespace lookup_test
