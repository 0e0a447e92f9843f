// What the tests of a line lost under the program share: the program's connection through a
// relay that cuts it where a test says, the boxes answered and recorded, and the steps of a
// donation typed and confirmed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/frmAddEditPayment_u.h"
#include "app/frmPayment_u.h"
#include "tests/app/BoxLanguage.h"
#include "tests/app/EditFormSteps.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/TestDb.h"

namespace apptest {

using testsupport::TDroppingRelay;

class LostConnection : public TFormTest {
 protected:
  LostConnection() : Relay(testdb::Get().host, testdb::Get().port) {
    AddPerson(Db);
    frmMain->myConnection->SetServer(u"127.0.0.1");
    frmMain->myConnection->SetPort(Relay.Port());
  }
  // Every box a test here raised speaks Macedonian: the library's or the server's text only as
  // the marked detail.
  void TearDown() override { EXPECT_EQ(BoxesNotInMacedonian(Dialogs), ""); }
  // A script step: a message box on screen, if any, is recorded and answered with OK.
  void AnswerAnyBox() {
    Script().Then([this] {
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
        Dialogs.push_back({box->Caption(), box->Message(), box->DialogType()});
        Click(box->ButtonFor(mrOk));
      }
    });
  }
  // Script steps: a new donation of the person, with this amount, confirmed.
  void NewDonationConfirmed(const String& amount) {
    Press(frmPayment->AdvGlowButton1);
    Script().Then([] { ChoosePerson(frmAddEditPayment->AdvDBLookupComboBox1); });
    TypeInto(frmAddEditPayment->DBAdvEdit1, amount);
    Press(frmAddEditPayment->AdvGlowButton1);
    AnswerAnyBox();
  }
  // Where the person is after the confirm: the active form, the list's state, the typed amount.
  void NoteWhere() {
    Script().Then([this] {
      TCustomForm* active = Screen->ActiveCustomForm();
      Where.push_back(active == frmAddEditPayment ? "form"
                      : active == frmPayment      ? "list"
                      : active == frmMain         ? "main"
                                                  : "other");
      Where.push_back(frmPayment->Payments->Active() ? "open" : "closed");
      Where.push_back(StateName(frmPayment->Payments->State()));
      if (active == frmAddEditPayment) Where.push_back(TextOf(frmAddEditPayment->DBAdvEdit1));
    });
  }
  static std::string StateName(TDataSetState state) {
    switch (state) {
      case dsInsert:
        return "insert";
      case dsEdit:
        return "edit";
      case dsBrowse:
        return "browse";
      case dsInactive:
        return "inactive";
      default:
        return "other";
    }
  }
  // A script step: a second press of the form's confirm, when the form is still open.
  void ConfirmAgainIfOpen() {
    Script().Then([] {
      if (Screen->ActiveCustomForm() == frmAddEditPayment) Click(frmAddEditPayment->AdvGlowButton1);
    });
    AnswerAnyBox();
  }
  // Script steps, then the program's run: a new donation of 250 confirmed over a line the relay
  // cuts at the statement the marker begins (the donation's INSERT unless told), where the person
  // is after the message, a second confirm when the form is still open, and the steps `after`
  // adds.
  void DonationOverCutLine(TDroppingRelay::TWhen when, bool forGood,
                           const std::function<void()>& after = nullptr,
                           const char* marker = "INSERT") {
    OpenList(Admin, PaymentsList(1));
    Script().Then([this, when, forGood, marker] { Relay.DropAt(marker, when, forGood); });
    NewDonationConfirmed(u"250");
    NoteWhere();
    ConfirmAgainIfOpen();
    if (after) after();
    CloseProgram();
    Application->Run();
  }
  // The line was cut, and the person was told this one message.
  void ExpectCutAndToldOnce(const String& message) {
    EXPECT_TRUE(Relay.Dropped());
    ASSERT_EQ(Dialogs.size(), 1u) << Messages();
    EXPECT_EQ(Dialogs[0].Message, message);
  }
  String StoredAmounts() {
    return Db.One(u"SELECT IFNULL(GROUP_CONCAT(amount ORDER BY id SEPARATOR '|'), '') FROM payment");
  }
  std::string Messages() const {
    std::string out;
    for (const TShownDialog& box : Dialogs) out += UTF8Encode(box.Message) + "\n";
    return out;
  }

  TDroppingRelay Relay;
  std::vector<std::string> Where;
};

}  // namespace apptest
