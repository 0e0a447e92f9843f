// A connection lost while a form confirms its record: the program never stores a record twice
// without the person knowing, tells in Macedonian that the line was lost and what the server holds
// (read back once the line is up again), and leaves the form and its list in a state a person can
// go on from. The line runs through a relay that cuts it at the chosen statement: after the server
// ran it (stored, no answer), before (nothing stored), or for good (no reconnect either).
#include <gtest/gtest.h>

#include "tests/app/FormTestSupport.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/TestDb.h"

namespace {

using namespace apptest;
using testsupport::TDroppingRelay;

class LostConnection : public TFormTest {
 protected:
  LostConnection() : Relay(testdb::Get().host, testdb::Get().port) {
    AddPerson(Db);
    frmMain->myConnection->SetServer(u"127.0.0.1");
    frmMain->myConnection->SetPort(Relay.Port());
  }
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
      if (active == frmAddEditPayment)
        Where.push_back(UTF8Encode(frmPayment->Payments->FieldByName(u"amount")->AsString()));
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

// The server stored the donation, then the line dropped before its answer: the library
// reconnects and raises; the program reads the row back, says it is stored and never sends it
// again (before, the form stayed open on the new record and a second confirm stored it twice).
TEST_F(LostConnection, ADonationTheServerStoredBeforeTheLineDroppedIsReadBackAndNotSentAgain) {
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::AfterStatement); });
  NewDonationConfirmed(u"250");
  NoteWhere();
  ConfirmAgainIfOpen();
  Script().Then([this] { Where.push_back(GridColumn(frmPayment->DBAdvGrid1, 2)); });
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Relay.Dropped());
  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, LostStoredMessage);
  EXPECT_EQ(Where, (std::vector<std::string>{"list", "open", "browse", "250.00"}));
}

// The line dropped before the server saw the statement: nothing is stored, the form keeps what
// was typed and says so, and confirming again stores the donation once.
TEST_F(LostConnection, ADonationTheServerNeverSawStaysTypedAndConfirmingAgainStoresItOnce) {
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::BeforeStatement); });
  NewDonationConfirmed(u"250");
  NoteWhere();
  ConfirmAgainIfOpen();
  NoteWhere();
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Relay.Dropped());
  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, LostNotStoredKeptMessage);
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "open", "insert", "250", "list", "open",
                                             "browse"}));
}

// The server stored the donation and the line stays down: nobody can tell what is stored, so
// the person is told so, and neither the form nor the list stays open on a closed list (before,
// the form stayed with empty controls and its next confirm said nothing was saved).
TEST_F(LostConnection, ALineThatStaysDownSaysTheOutcomeIsUnknownAndClosesTheFormAndTheList) {
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::AfterStatement, true); });
  NewDonationConfirmed(u"250");
  NoteWhere();
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Relay.Dropped());
  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, LostUnknownMessage);
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_EQ(Where, (std::vector<std::string>{"main", "closed", "inactive"}));
}

// A change whose UPDATE the server ran before the line dropped is read back on its own row.
TEST_F(LostConnection, AChangeTheServerStoredIsReadBackOnItsRow) {
  Db.Exec(u"INSERT INTO payment (id, client_id, amount, added_by, type) VALUES (7, 1, 10, 2, 1)");
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton2);
  Script().Then([this] { Relay.DropAt("UPDATE", TDroppingRelay::AfterStatement); });
  TypeInto(frmAddEditPayment->DBAdvEdit1, u"5");
  Press(frmAddEditPayment->AdvGlowButton1);
  AnswerAnyBox();
  NoteWhere();
  Script().Then([this] { Where.push_back(GridColumn(frmPayment->DBAdvGrid1, 2)); });
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Relay.Dropped());
  EXPECT_EQ(Db.One(u"SELECT CONCAT(id, ' ', amount, ' ', added_by) FROM payment"), u"7 105 1");
  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, LostStoredMessage);
  EXPECT_EQ(Where, (std::vector<std::string>{"list", "open", "browse", "105.00"}));
}

// The stock-movement dialog writes the movement and the stock in one transaction: a line lost
// before the commit leaves nothing stored, one lost after the commit reached the server leaves
// both; either way the person is told which in Macedonian and the dialog closes (before, the
// error was English, the dialog stayed and its next confirm said "Dataset not in edit or insert
// mode.").
struct TMovementCut {
  const char* Name;
  const char* Marker;
  const char16_t* Message;
  const char16_t* Movements;  // article 1's movements, by id
  const char16_t* Stock;
};
void PrintTo(const TMovementCut& cut, std::ostream* out) { *out << cut.Name; }

class LostConnectionInMovement : public LostConnection,
                                 public ::testing::WithParamInterface<TMovementCut> {
 protected:
  LostConnectionInMovement() {
    Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
            u"(1, 'Ќебиња', 'KEB-01', 10, 'Active')");
  }
};

TEST_P(LostConnectionInMovement, IsReadBackToldAndTheDialogCloses) {
  const TMovementCut& cut = GetParam();
  OpenList(Admin, ArticlesList());
  Script().Then([] {
    const TPoint at = CenterOf(frmArticles->DBAdvGrid1);
    InjectMouseButton(TMouseButtonId::Right, true, at);
    InjectMouseButton(TMouseButtonId::Right, false, at);
  });
  Script().Then([this, cut] {
    ASSERT_TRUE(frmArticles->PopupMenu1->IsShowing());
    Relay.DropAt(cut.Marker, TDroppingRelay::AfterStatement);
    ClickAt(CenterOf(frmArticles->PopupMenu1->ItemScreenRect(frmArticles->N2)));
  });
  Script().Then([] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmArticleInOut);
    Type(u"3");
  });
  Press(frmArticleInOut->AdvGlowButton1);
  AnswerAnyBox();
  Script().Then([this] {
    Where.push_back(Screen->ActiveCustomForm() == frmArticleInOut ? "dialog" : "not dialog");
    if (Screen->ActiveCustomForm() == frmArticleInOut) Click(frmArticleInOut->AdvGlowButton1);
  });
  AnswerAnyBox();
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Relay.Dropped());
  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, cut.Message);
  EXPECT_EQ(Where, std::vector<std::string>{"not dialog"});
  EXPECT_EQ(Db.One(u"SELECT IFNULL(GROUP_CONCAT(CONCAT(type, ' ', quantity) ORDER BY id "
                   u"SEPARATOR '|'), '') FROM article_in_out"),
            cut.Movements);
  EXPECT_EQ(Db.One(u"SELECT quantity FROM article WHERE id = 1"), cut.Stock);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LostConnectionInMovement,
    ::testing::Values(
        TMovementCut{"AfterTheMovementBeforeTheCommit", "INSERT", LostNotStoredMessage, u"",
                     u"10"},
        TMovementCut{"AfterTheCommit", "COMMIT", LostStoredMessage, u"IN 3", u"13"}),
    [](const ::testing::TestParamInfo<TMovementCut>& info) { return info.param.Name; });

}  // namespace
