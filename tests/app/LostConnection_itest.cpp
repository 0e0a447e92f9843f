// A connection lost while a form confirms its record: the program never stores a record twice
// without the person knowing, tells in Macedonian that the line was lost and what the server holds
// (read back once the line is up again), and leaves the form and its list in a state a person can
// go on from. The line runs through a relay that cuts it at the chosen statement: after the server
// ran it (stored, no answer), before (nothing stored), or for good (no reconnect either).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/frmAddEditUser_u.h"
#include "app/frmArticles_u.h"
#include "app/frmPreviewArticleInOut_u.h"
#include "app/frmUsers_u.h"
#include "platform/ui/Timer.h"
#include "platform/win/WinApi.h"
#include "tests/app/LostLineTest.h"

namespace {

using namespace apptest;
using testsupport::TDroppingRelay;

// Waits for the start of the next second, so that what follows comes within one second.
void WaitForANewSecond() {
  const auto second = [] { return static_cast<int64_t>((Date() + Time()) * 86400.0); };
  const int64_t start = second();
  while (second() == start) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The server stored the donation (its commit ran), then the line dropped before the answer:
// the library reconnects and raises; the program finds the post's receipt, says it is stored and
// never sends it again (before, the form stayed open on the new record and a second confirm
// stored it twice).
TEST_F(LostConnection, ADonationTheServerStoredBeforeTheLineDroppedIsReadBackAndNotSentAgain) {
  DonationOverCutLine(
      TDroppingRelay::AfterStatement, false,
      [this] { Script().Then([this] { Where.push_back(GridColumn(frmPayment->DBAdvGrid1, 2)); }); },
      "COMMIT");

  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostStoredMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"list", "open", "browse", "250.00"}));
}

// The line dropped before the server saw the statement: nothing is stored, the form keeps what
// was typed and says so, and confirming again stores the donation once.
TEST_F(LostConnection, ADonationTheServerNeverSawStaysTypedAndConfirmingAgainStoresItOnce) {
  DonationOverCutLine(TDroppingRelay::BeforeStatement, false, [this] { NoteWhere(); });

  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostNotStoredKeptMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "open", "insert", "250", "list", "open",
                                             "browse"}));
}

// The line goes for good right after the donation's INSERT reached the server: nobody can tell
// now what is stored, so the person is told so, and the form keeps the typed donation on the
// screen (before, the form and the list closed and what was typed was gone). Minutes later,
// with the line still down, no timer speaks. Once the server is back, confirming again asks the
// server first: the INSERT was never committed, so the donation is sent and stored once. (The
// main window's keep-alive, which does tell of a line still down, is stopped for this.)
TEST_F(LostConnection, ALineThatStaysDownKeepsTheTypedDonationAndStoresItOnceWhenBack) {
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] {
    frmMain->Timer1->SetEnabled(false);
    Relay.DropAt("INSERT", TDroppingRelay::AfterStatement, true);
  });
  NewDonationConfirmed(u"250");
  NoteWhere();
  for (int minute = 0; minute < 3; ++minute) {
    Script().AdvanceBy(61000);
    AnswerAnyBox();
  }
  NoteWhere();
  Script().Then([this] { Relay.Accept(); });
  ConfirmAgainIfOpen();
  NoteWhere();
  CloseProgram();
  Application->Run();

  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostUnknownKeptMessage));
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "closed", "inactive", "250", "form",
                                             "closed", "inactive", "250", "list", "open",
                                             "browse"}));
}

// Another session holds a lock on the donations when the line goes right after the INSERT went
// out: the old session's INSERT still waits on the server. The read-back is an answer only once
// that session can no longer write: the program ends it from its new session and waits until it
// is gone, so that nothing is stored behind the person's back; confirming again stores the
// donation once (before, the old INSERT committed when the lock went, and the second confirm
// stored it again: two rows).
TEST_F(LostConnection, ADonationWaitingOnAnotherSessionsLockWhenTheLineWentIsStoredOnce) {
  TOtherSession locker;
  locker.Exec(u"USE " + Db.Name);
  locker.Exec(u"START TRANSACTION");
  locker.One(u"SELECT COUNT(*) FROM payment FOR UPDATE");
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::AfterSending); });
  NewDonationConfirmed(u"250");
  NoteWhere();
  Script().Then([&locker, this] {
    locker.Exec(u"COMMIT");
    // An INSERT the program's old session still runs ends soon after the lock goes.
    for (int i = 0; i < 100 && Db.One(u"SELECT COUNT(*) FROM information_schema.processlist "
                                      u"WHERE info LIKE 'INSERT%payment%'") != u"0";
         ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostNotStoredKeptMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "open", "insert", "250"}));
}

// The server stops just before the confirm: the person reads that the line to the server is
// lost and what is known of the donation, in Macedonian, with every control of the form still
// showing what was typed while reading it: the amount, the date, the person and the note
// (before: "the server refused the record" with the library's English text, over a form already
// emptied; then the date and the person blank while the note and the amount showed). With the
// server back, the donation typed again is stored once.
TEST_F(LostConnection, TheServerStoppedAtTheConfirmIsToldWithTheTypedAmountShownAndStoresOnceBack) {
  std::vector<std::string> shownBehindTheBox;
  std::vector<std::string> typed;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton1);
  Script().Then([] { ChoosePerson(frmAddEditPayment->AdvDBLookupComboBox1); });
  TypeInto(frmAddEditPayment->DBAdvEdit1, u"250");
  TypeInto(frmAddEditPayment->DBAdvMemo1, u"Белешка");
  // What every control shows as typed, to be read again behind the box.
  auto shown = [] {
    return std::vector<std::string>{TextOf(frmAddEditPayment->DBAdvEdit1),
                                    TextOf(frmAddEditPayment->AdvDBDateTimePicker1),
                                    TextOf(frmAddEditPayment->AdvDBLookupComboBox1),
                                    UTF8Encode(frmAddEditPayment->DBAdvMemo1->Lines()->Text())};
  };
  Script().Then([&, this] {
    typed = shown();
    Relay.StopServer();
  });
  Press(frmAddEditPayment->AdvGlowButton1);
  Script().Then([&] {
    if (dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) shownBehindTheBox = shown();
  });
  AnswerAnyBox();
  Script().Then([this] { Relay.Accept(); });
  for (int i = 0; i < 2; ++i)
    Script().Then([] {
      if (Screen->ActiveCustomForm() != frmMain) Screen->ActiveCustomForm()->Close();
    });
  Script().Then([] { Click(PaymentsList(1).Opener()); });
  NewDonationConfirmed(u"250");
  CloseProgram();
  Application->Run();

  ASSERT_GE(Dialogs.size(), 1u);
  EXPECT_NE(Dialogs[0].Message.find(u"Се прекина врската со серверот"), String::npos)
      << Messages();
  EXPECT_EQ(Dialogs.size(), 1u) << Messages();
  ASSERT_EQ(typed.size(), 4u);
  EXPECT_EQ(typed[0], "250");
  EXPECT_NE(typed[1], "");
  EXPECT_EQ(typed[2], "Лице");
  EXPECT_EQ(typed[3], "Белешка");
  EXPECT_EQ(shownBehindTheBox, typed);
  EXPECT_EQ(StoredAmounts(), u"250");
}

// The line goes while the list is read again right after a stored donation: the person reads
// that it is stored and that the list could not be read, in Macedonian (before, the server's
// English text followed as if it were the message).
TEST_F(LostConnection, AListLostRightAfterAStoredDonationIsToldInMacedonian) {
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] {
    Relay.DropAt("select p.*, c.full_name from payment p,clients c where p.client_id = c.id and "
                 "p.type = 1 order by payment_date desc",
                 TDroppingRelay::AfterStatement, true);
  });
  NewDonationConfirmed(u"250");
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Relay.Dropped());
  EXPECT_EQ(StoredAmounts(), u"250");
  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_NE(Dialogs[0].Message.find(u"Записот е зачуван"), String::npos) << Messages();
}

// A change whose UPDATE the server ran before the line dropped is read back on its own row.
TEST_F(LostConnection, AChangeTheServerStoredIsReadBackOnItsRow) {
  Db.Exec(u"INSERT INTO payment (id, client_id, amount, added_by, type) VALUES (7, 1, 10, 2, 1)");
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton2);
  Script().Then([this] { Relay.DropAt("COMMIT", TDroppingRelay::AfterStatement); });
  TypeInto(frmAddEditPayment->DBAdvEdit1, u"5");
  Press(frmAddEditPayment->AdvGlowButton1);
  AnswerAnyBox();
  NoteWhere();
  Script().Then([this] { Where.push_back(GridColumn(frmPayment->DBAdvGrid1, 2)); });
  CloseProgram();
  Application->Run();

  EXPECT_EQ(Db.One(u"SELECT CONCAT(id, ' ', amount, ' ', added_by) FROM payment"), u"7 105 1");
  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostStoredMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"list", "open", "browse", "105.00"}));
}

// A change stored, then at once a new donation whose INSERT the server never saw, both in one
// second: the change just stored carries the person's stamps of that second too. The new donation is told as not stored and stays typed, and confirming again stores it
// (before: the change was taken for it, "stored" was said, and the donation was lost).
TEST_F(LostConnection, ANewDonationLostInTheSecondOfAStoredChangeIsNotTakenForIt) {
  Db.Exec(u"INSERT INTO payment (id, client_id, amount, added_by, type) VALUES (7, 1, 10, 2, 1)");
  OpenList(Admin, PaymentsList(1));
  // From the start of a second, so that both confirms come within it.
  Script().Then(WaitForANewSecond);
  Press(frmPayment->AdvGlowButton2);
  TypeInto(frmAddEditPayment->DBAdvEdit1, u"5");
  Press(frmAddEditPayment->AdvGlowButton1);
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::BeforeStatement); });
  NewDonationConfirmed(u"250");
  NoteWhere();
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  EXPECT_EQ(StoredAmounts(), u"105|250");
  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostNotStoredKeptMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "open", "insert", "250"}));
}

// The members form asks the server whether the user name is taken before it posts: a line lost
// during that question stores nothing, is told in Macedonian (before, the library's English text
// alone), and the form keeps what was typed, so that confirming again stores the member once.
TEST_F(LostConnection, ALineLostWhileTheUserNameIsCheckedStoresNothingAndKeepsTheForm) {
  OpenList(Admin, UsersList());
  Press(frmUsers->AdvGlowButton1);
  TypeNewMember(*this, u"Нов", u"Член", u"novclen", u"лозинка");
  Script().Then([this] { Relay.DropAt("select id from users where username", TDroppingRelay::BeforeStatement);
  });
  Press(frmAddEditUser->AdvGlowButton1);
  AnswerAnyBox();
  Script().Then([this] {
    Where.push_back(Screen->ActiveCustomForm() == frmAddEditUser ? "form" : "other");
    Where.push_back(StateName(frmUsers->Users->State()));
    Where.push_back(Db.One(u"SELECT COUNT(*) FROM users WHERE username = 'novclen'") == u"0"
                        ? "none stored"
                        : "stored");
    if (Screen->ActiveCustomForm() == frmAddEditUser) Click(frmAddEditUser->AdvGlowButton1);
  });
  AnswerAnyBox();
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Relay.Dropped());
  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, LostCheckMessage) << Messages();
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "insert", "none stored"}));
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM users WHERE username = 'novclen'"), u"1");
}

// The line goes for good just before the confirm of a donation (the server stopped, or the
// INSERT's line cut with no reconnect) and the person leaves the "not known whether stored" box up
// for minutes, answers it, gives the typed donation up and stays a few minutes more while the
// main window's keep-alive goes on trying the line. Every box raised, the keep-alive's over the first box and after it,
// speaks Macedonian with the library's or the server's text only as the marked detail (before,
// the keep-alive's boxes were the library's English text alone), and the typed amount is still on
// the form while the first box is up.
struct TLineGoneForGood {
  const char* Name;
  bool StopServer;  // else the INSERT's line is cut for good after the server ran it
};

void PrintTo(const TLineGoneForGood& c, std::ostream* out) { *out << c.Name; }

class LineGoneWithKeepAlive : public LostConnection,
                              public ::testing::WithParamInterface<TLineGoneForGood> {
 protected:
  // Script steps: every box on screen, one over another, recorded and answered.
  void AnswerBoxes() {
    for (int box = 0; box < 3; ++box) AnswerAnyBox();
  }
};

TEST_P(LineGoneWithKeepAlive, EveryBoxSpeaksMacedonianAndTheTypedAmountStaysShown) {
  const TLineGoneForGood& c = GetParam();
  std::vector<std::string> shownBehindTheFirstBox;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton1);
  Script().Then([] { ChoosePerson(frmAddEditPayment->AdvDBLookupComboBox1); });
  TypeInto(frmAddEditPayment->DBAdvEdit1, u"250");
  Script().Then([this, c] {
    if (c.StopServer)
      Relay.StopServer();
    else
      Relay.DropAt("INSERT", TDroppingRelay::AfterStatement, true);
  });
  Script().AdvanceBy(500);
  Press(frmAddEditPayment->AdvGlowButton1);
  Script().Then([&] {
    if (dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm()))
      shownBehindTheFirstBox.push_back(TextOf(frmAddEditPayment->DBAdvEdit1));
  });
  // The person leaves the box up while the keep-alive's ticks pass over the typed record.
  Script().AdvanceBy(65000);
  Script().AdvanceBy(65000);
  AnswerBoxes();
  // The form keeps the typed donation; the person gives it up, and the keep-alive speaks.
  Script().Then([] {
    if (Screen->ActiveCustomForm() == frmAddEditPayment) Click(frmAddEditPayment->AdvGlowButton2);
  });
  for (int minute = 0; minute < 3; ++minute) {
    Script().AdvanceBy(65000);
    AnswerBoxes();
  }
  CloseProgram();
  Application->Run();

  // The first box, and at least one of the keep-alive's about the line still down.
  ASSERT_GE(Dialogs.size(), 2u) << Messages();
  EXPECT_EQ(BoxesNotInMacedonian(Dialogs), "") << Messages();
  EXPECT_EQ(shownBehindTheFirstBox, std::vector<std::string>{"250"});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineGoneWithKeepAlive,
    ::testing::Values(TLineGoneForGood{"ServerStopped", true},
                      TLineGoneForGood{"InsertLineCutForGood", false}),
    [](const ::testing::TestParamInfo<TLineGoneForGood>& info) { return info.param.Name; });

// A donation is typed (the person chosen, 250) and the person's list open again when the server
// stops: the keep-alive (90 seconds) and the persons' refresh (60 seconds) pass twice over the
// open list and say nothing, as a record is being typed. Then a box comes from a timer while
// the list is still open: the box is the form's, not the list's, so it returns once answered,
// the list is closed, and the form still shows the typed donation. With the server back, the
// confirm stores it once.
TEST_F(LostConnection, ABoxOverTheOpenPersonListReturnsAndTheTypedDonationStoresOnce) {
  TTimer boxTimer(nullptr);
  boxTimer.SetEnabled(false);
  boxTimer.SetInterval(1000);
  bool returned = false;
  boxTimer.SetOnTimer([&](TObject*) {
    boxTimer.SetEnabled(false);
    MessageDlg(LostCheckMessage, mtError, TMsgDlgButtons{mbOK});
    returned = true;
  });
  std::vector<std::string> seen;
  TDataLookupCombo* picker = nullptr;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton1);
  Script().Then([&] {
    picker = frmAddEditPayment->AdvDBLookupComboBox1;
    ChoosePerson(picker);
  });
  TypeInto(frmAddEditPayment->DBAdvEdit1, u"250");
  Script().Then([&] { Click(picker->Button()); });
  Script().Then([&] {
    ASSERT_TRUE(picker->DroppedDown());
    Relay.StopServer();
  });
  for (int tick = 0; tick < 4; ++tick) {
    Script().AdvanceBy(46000);
    AnswerAnyBox();
  }
  Script().Then([&] {
    seen.push_back(picker->DroppedDown() ? "list open" : "list closed");
    boxTimer.SetEnabled(true);
  });
  Script().AdvanceBy(1500);
  AnswerAnyBox();
  Script().Then([&] {
    seen.push_back(returned ? "returned" : "not returned");
    seen.push_back(picker->DroppedDown() ? "list open" : "list closed");
    // The lists beneath stay disabled by the modal form, as before the box; the form is not.
    seen.push_back(IsWindowEnabled(frmAddEditPayment->Handle()) ? "form enabled" : "form disabled");
    seen.push_back(Screen->ActiveCustomForm() == frmAddEditPayment ? "form" : "not form");
    seen.push_back(TextOf(frmAddEditPayment->DBAdvEdit1) + " " + UTF8Encode(picker->Text()));
    Relay.Accept();
  });
  Press(frmAddEditPayment->AdvGlowButton1);
  AnswerAnyBox();
  // The line the stop cut may be found gone at the confirm: told, and confirmed again.
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  EXPECT_EQ(seen, (std::vector<std::string>{"list open", "returned", "list closed",
                                            "form enabled", "form", "250 Лице"}));
  ASSERT_GE(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Message, LostCheckMessage);
  EXPECT_EQ(Db.One(u"SELECT CONCAT(COUNT(*), ' ', MAX(amount), ' ', MAX(client_id)) FROM payment"),
            u"1 250 1");
}

// The stock-movement dialog writes the movement and the stock in one transaction: a line lost
// before the commit leaves nothing stored, one lost after the commit reached the server leaves
// both; the person is told which in Macedonian. A movement the server never saw stays typed in
// the dialog (put back when the line took the movements' list), and confirming again stores it
// once; one whose outcome cannot be known while the line stays down stays typed too, and once the
// server is back the next confirm asks first and stores it once (before: the dialog closed with
// the typed movement, "enter it again", or "check the list"). The articles list the line closed
// is read again as the movement's stock is written, and shows what the server holds.
struct TMovementCut {
  const char* Name;
  const char* Marker;
  TDroppingRelay::TWhen When;
  bool ForGood;  // no reconnect either
  const char16_t* Message;
  std::vector<std::string> Where;  // after the message; after a second confirm, when one is made
  const char16_t* Movements;       // article 1's movements
  const char16_t* Stock;
};
void PrintTo(const TMovementCut& cut, std::ostream* out) { *out << cut.Name; }

// Article 1 with a stock of 10, and the movement dialog as the articles list opens it.
class TMovementTest : public LostConnection {
 protected:
  TMovementTest() {
    Db.Exec(u"INSERT INTO article (id, title, code, quantity, status) VALUES "
            u"(1, 'Ќебиња', 'KEB-01', 10, 'Active')");
  }
  // Script steps: the articles list's popup opened on its row, and its item chosen.
  void OpenMovement(TMenuItem* TfrmArticles::*item, std::function<void()> before = nullptr) {
    Script().Then([] {
      const TPoint at = CenterOf(frmArticles->DBAdvGrid1);
      InjectMouseButton(TMouseButtonId::Right, true, at);
      InjectMouseButton(TMouseButtonId::Right, false, at);
    });
    Script().Then([item, before] {
      ASSERT_TRUE(frmArticles->PopupMenu1->IsShowing());
      if (before) before();
      ClickAt(CenterOf(frmArticles->PopupMenu1->ItemScreenRect(frmArticles->*item)));
    });
  }
  // A script step: where the person is, the dialog's quantity when it is open, and the articles
  // list's stock when it is open.
  void NoteMovementWhere() {
    Script().Then([this] {
      const bool dialog = Screen->ActiveCustomForm() == frmArticleInOut;
      Where.push_back(dialog ? "dialog " + TextOf(frmArticleInOut->DBAdvEdit2) : "not dialog");
      Where.push_back(frmArticles->Articles->Active()
                          ? "stock " + GridColumn(frmArticles->DBAdvGrid1, 2)
                          : "list closed");
    });
  }
  // Script steps, then the program's run: 3 typed in the movement dialog and confirmed, where
  // the person is after the message, `betweenConfirms`, a second confirm when the dialog is still
  // open, and where the person is then.
  void MovementConfirmedTwice(const std::function<void()>& betweenConfirms = nullptr) {
    Script().Then([] {
      ASSERT_EQ(Screen->ActiveCustomForm(), frmArticleInOut);
      Type(u"3");
    });
    Press(frmArticleInOut->AdvGlowButton1);
    AnswerAnyBox();
    NoteMovementWhere();
    Script().Then([betweenConfirms] {
      if (betweenConfirms) betweenConfirms();
      if (Screen->ActiveCustomForm() == frmArticleInOut) Click(frmArticleInOut->AdvGlowButton1);
    });
    AnswerAnyBox();
    NoteMovementWhere();
    CloseProgram();
    Application->Run();
  }
  String StoredMovements() {
    return Db.One(u"SELECT IFNULL(GROUP_CONCAT(CONCAT(type, ' ', quantity + 0) ORDER BY id "
                  u"SEPARATOR '|'), '') FROM article_in_out");
  }
};

class LostConnectionInMovement : public TMovementTest,
                                 public ::testing::WithParamInterface<TMovementCut> {};

TEST_P(LostConnectionInMovement, IsReadBackToldAndStoredAtMostOnce) {
  const TMovementCut& cut = GetParam();
  OpenList(Admin, ArticlesList());
  OpenMovement(&TfrmArticles::N2, [this, cut] { Relay.DropAt(cut.Marker, cut.When, cut.ForGood); });
  // The server is back before the second confirm.
  MovementConfirmedTwice([this] { Relay.Accept(); });

  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(cut.Message));
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_EQ(Where, cut.Where);
  EXPECT_EQ(StoredMovements(), cut.Movements);
  EXPECT_EQ(Db.One(u"SELECT quantity + 0 FROM article WHERE id = 1"), cut.Stock);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LostConnectionInMovement,
    ::testing::Values(
        TMovementCut{"BeforeTheServerSawTheMovement", "INSERT", TDroppingRelay::BeforeStatement,
                     false, LostNotStoredKeptMessage,
                     {"dialog 3", "list closed", "not dialog", "stock 13.00"}, u"IN 3", u"13"},
        TMovementCut{"AfterTheMovementBeforeTheCommit", "INSERT", TDroppingRelay::AfterStatement,
                     false, LostNotStoredKeptMessage,
                     {"dialog 3", "list closed", "not dialog", "stock 13.00"}, u"IN 3", u"13"},
        TMovementCut{"AfterTheStockBeforeTheCommit", "UPDATE", TDroppingRelay::AfterStatement,
                     false, LostNotStoredKeptMessage,
                     {"dialog 3", "list closed", "not dialog", "stock 13.00"}, u"IN 3", u"13"},
        TMovementCut{"AfterTheCommit", "COMMIT", TDroppingRelay::AfterStatement, false,
                     LostStoredMessage, {"not dialog", "stock 13.00", "not dialog", "stock 13.00"},
                     u"IN 3", u"13"},
        TMovementCut{"ForGoodAfterTheMovement", "INSERT", TDroppingRelay::AfterStatement, true,
                     LostUnknownKeptMessage,
                     {"dialog 3", "list closed", "not dialog", "stock 13.00"}, u"IN 3", u"13"}),
    [](const ::testing::TestParamInfo<TMovementCut>& info) { return info.param.Name; });

// Two entries of one article by one person begun within one second, the second's line cut
// before the server saw it: the read-back looks for the lost movement by its article and stamps,
// and must not take the first entry, stored a moment before with the same stamps, for it (before:
// "stored" was said, and only the first entry was on the server).
class MovementsInOneSecond : public TMovementTest {};

TEST_F(MovementsInOneSecond, AMovementLostInTheSecondOfAStoredOneIsNotTakenForIt) {
  OpenList(Admin, ArticlesList());
  // From the start of a second, so that both movements are begun within it.
  Script().Then(WaitForANewSecond);
  OpenMovement(&TfrmArticles::N2);
  Script().Then([] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmArticleInOut);
    Type(u"2");
  });
  Press(frmArticleInOut->AdvGlowButton1);
  AnswerAnyBox();
  OpenMovement(&TfrmArticles::N2,
               [this] { Relay.DropAt("INSERT", TDroppingRelay::BeforeStatement); });
  MovementConfirmedTwice();

  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostNotStoredKeptMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"dialog 3", "list closed", "not dialog",
                                             "stock 15.00"}));
  EXPECT_EQ(StoredMovements(), u"IN 2|IN 3");
  EXPECT_EQ(Db.One(u"SELECT quantity + 0 FROM article WHERE id = 1"), u"15");
}

// An entry of 4 deleted from the movement list over a line cut on the way: the delete and the
// stock go together or not at all, the person is told by the delete's receipt alone, in
// Macedonian, whether the entry is deleted, and the list shows what the server holds; while the
// server cannot be reached nothing is guessed, and the movement list and the articles list close
// without a box of their own (before: the library's error by the default handler, nothing read
// back).
struct TDeleteCut {
  const char* Name;
  const char* Marker;
  TDroppingRelay::TWhen When;
  bool ForGood;
  const char16_t* Message;
  std::string Where;           // after the box
  const char16_t* Movements;   // article 1's movements
  const char16_t* Stock;
};
void PrintTo(const TDeleteCut& cut, std::ostream* out) { *out << cut.Name; }

class MovementDeleteLost : public TMovementTest, public ::testing::WithParamInterface<TDeleteCut> {};

TEST_P(MovementDeleteLost, IsToldByItsReceiptAndTheListShowsWhatIsStored) {
  const TDeleteCut& cut = GetParam();
  Db.Exec(u"INSERT INTO article_in_out (article_id, quantity, added_by, added_on, type) VALUES "
          u"(1, 4, 1, '2024-03-01 10:00:00', 'IN')");
  OpenList(Admin, ArticlesList());
  OpenMovement(&TfrmArticles::N1);
  Script().Then([this, cut] {
    ASSERT_EQ(Screen->ActiveCustomForm(), frmPreviewArticleInOut);
    Relay.DropAt(cut.Marker, cut.When, cut.ForGood);
  });
  PressAndAnswer(frmPreviewArticleInOut->AdvGlowButton2, mrYes);
  AnswerAnyBox();
  Script().Then([this] {
    TCustomForm* active = Screen->ActiveCustomForm();
    Where.push_back(active == frmPreviewArticleInOut
                        ? "movements " + GridColumn(frmPreviewArticleInOut->DBAdvGrid1, 1)
                    : active == frmArticles ? "articles"
                    : active == frmMain     ? "main"
                                            : "other");
  });
  CloseProgram();
  Application->Run();

  // The question, then one box of what became of the delete.
  EXPECT_TRUE(Relay.Dropped());
  ASSERT_EQ(Dialogs.size(), 2u) << Messages();
  EXPECT_EQ(Dialogs[1].Message, cut.Message);
  EXPECT_EQ(Dialogs[1].Type, mtError);
  EXPECT_EQ(Where, std::vector<std::string>{cut.Where});
  EXPECT_EQ(StoredMovements(), cut.Movements);
  EXPECT_EQ(Db.One(u"SELECT quantity + 0 FROM article WHERE id = 1"), cut.Stock);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, MovementDeleteLost,
    ::testing::Values(
        TDeleteCut{"BeforeTheServerSawTheDelete", "DELETE", TDroppingRelay::BeforeStatement,
                   false, MovementNotDeletedLostMessage, "movements 4.00", u"IN 4", u"10"},
        TDeleteCut{"AfterTheDeleteBeforeTheCommit", "DELETE", TDroppingRelay::AfterStatement,
                   false, MovementNotDeletedLostMessage, "movements 4.00", u"IN 4", u"10"},
        TDeleteCut{"AfterTheCommit", "COMMIT", TDroppingRelay::AfterStatement, false,
                   MovementDeletedLostMessage, "movements ", u"", u"6"},
        TDeleteCut{"ForGoodAfterTheDelete", "DELETE", TDroppingRelay::AfterStatement, true,
                   MovementDeleteUnknownMessage, "main", u"IN 4", u"10"}),
    [](const ::testing::TestParamInfo<TDeleteCut>& info) { return info.param.Name; });

// A server rule that refuses the movement, or the stock it leads to: the person reads why in
// Macedonian with the server's text after it, nothing of the movement is stored, and the list
// shows the stock the server holds. A refused movement stays in the dialog as typed (an exit's
// quantity positive again), so that once the rule is gone confirming stores it once; a refused
// stock closes the dialog.
struct TMovementRefusal {
  const char* Name;
  const char16_t* Trigger;
  std::vector<std::string> Where;  // after the message; after a second confirm, when one is made
  const char16_t* Movements;
  const char16_t* Stock;
};
void PrintTo(const TMovementRefusal& c, std::ostream* out) { *out << c.Name; }

class MovementRefused : public TMovementTest,
                        public ::testing::WithParamInterface<TMovementRefusal> {};

TEST_P(MovementRefused, IsToldInMacedonianAndStoresNothingTwice) {
  const TMovementRefusal& c = GetParam();
  Db.Exec(c.Trigger);
  OpenList(Admin, ArticlesList());
  OpenMovement(&TfrmArticles::N3);  // an exit
  MovementConfirmedTwice([this] { Db.Exec(u"DROP TRIGGER refused"); });

  ASSERT_EQ(Dialogs.size(), 1u) << Messages();
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_EQ(Dialogs[0].Message.compare(0, String(PostRefusedMessage).size(), PostRefusedMessage),
            0)
      << UTF8Encode(Dialogs[0].Message);
  EXPECT_NE(Dialogs[0].Message.find(u"not today"), String::npos);
  EXPECT_EQ(Where, c.Where);
  EXPECT_EQ(StoredMovements(), c.Movements);
  EXPECT_EQ(Db.One(u"SELECT quantity + 0 FROM article WHERE id = 1"), c.Stock);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MovementRefused,
    ::testing::Values(
        TMovementRefusal{"TheMovement",
                         u"CREATE TRIGGER refused BEFORE INSERT ON article_in_out FOR EACH ROW "
                         u"SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not today'",
                         {"dialog 3", "stock 10.00", "not dialog", "stock 7.00"}, u"OUT -3", u"7"},
        TMovementRefusal{"TheStock",
                         u"CREATE TRIGGER refused BEFORE UPDATE ON article FOR EACH ROW "
                         u"SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not today'",
                         {"not dialog", "stock 10.00", "not dialog", "stock 10.00"}, u"", u"10"}),
    [](const ::testing::TestParamInfo<TMovementRefusal>& info) { return info.param.Name; });

}  // namespace
