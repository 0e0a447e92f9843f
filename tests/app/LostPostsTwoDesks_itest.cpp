// What became of a donation whose answer the line lost, while other desks work on the same
// server: one under the same login posting in the same seconds, another user changing the row
// before the program asks, a server that dropped the old session on its own (as a restart does),
// a line that goes silent without closing, and a list whose refresh failed once. The program's
// line runs through a relay; the stored rows are read after every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Session.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/LostLineTest.h"

namespace {

using namespace apptest;
using testsupport::TDroppingRelay;

// The date and time as the server writes it in a statement.
String SqlDateTime(TDateTime value) {
  uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  char text[64];
  std::snprintf(text, sizeof text, "'%04u-%02u-%02u %02u:%02u:%02u'", unsigned(y), unsigned(mo),
                unsigned(d), unsigned(h), unsigned(mi), unsigned(s));
  return UTF8ToString(text);
}

class LostPosts : public LostConnection {
 protected:
  String Count(const String& where) {
    return Db.One(u"SELECT COUNT(*) FROM payment WHERE " + where);
  }
};

// Two desks under one login: desk B confirms a donation of 800 for another person in every
// second around desk A's confirm, and A's donation of 700 never reaches the server. A is told
// that its donation is not stored and keeps it typed; confirming again stores it once (before,
// A's read-back took B's row of the same second for its own and said "stored": the 700 was
// lost).
TEST_F(LostPosts, ADonationLostAtOneDeskIsNeverTakenForAnotherDesksUnderTheSameLogin) {
  Db.Exec(u"INSERT INTO clients (id, full_name, address) VALUES (2, 'Друго лице', 'Битола')");
  const TDateTime now = Date() + Time();
  for (int second = -5; second <= 60; ++second)
    Db.Exec(u"INSERT INTO payment (client_id, amount, added_by, added_on, type) VALUES (2, 800, " +
            IntToStr(Admin.Id) + u", " + SqlDateTime(now + second / 86400.0) + u", 1)");
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::BeforeStatement); });
  NewDonationConfirmed(u"700");
  NoteWhere();
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostNotStoredKeptMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "open", "insert", "700"}));
  EXPECT_EQ(Count(u"amount = 700"), u"1");
  EXPECT_EQ(Count(u"amount = 800"), u"66");
}

// Another user changes the row in the very moment the line goes (its amount and its stamps),
// before the program asks the server what became of its donation. Cut after the INSERT, the
// donation was not yet committed and the server takes it back with the session; cut after the
// COMMIT it is stored. Either way the donation is stored once and the box says which (before,
// the read-back found no row with the form's stamps, said "not stored, confirm again", and the
// second confirm stored the donation twice).
struct TChangedMeanwhile {
  const char* Name;
  const char* Marker;
  const char16_t* Message;
  const char16_t* Stored;  // the amounts stored afterwards
};
void PrintTo(const TChangedMeanwhile& c, std::ostream* out) { *out << c.Name; }

class ChangedBeforeTheReadBack : public LostPosts,
                                 public ::testing::WithParamInterface<TChangedMeanwhile> {};

TEST_P(ChangedBeforeTheReadBack, StoresTheDonationOnceAndTellsWhichWay) {
  const TChangedMeanwhile& c = GetParam();
  OpenList(Admin, PaymentsList(1));
  Script().Then([this, c] {
    Relay.DropAt(c.Marker, TDroppingRelay::AfterStatement);
    Relay.OnCut([this] {
      // The other user's change waits at most a second on a row not yet committed.
      Db.Exec(u"SET SESSION innodb_lock_wait_timeout = 1");
      try {
        Db.Exec(u"UPDATE payment SET amount = amount + 1000, added_by = 2, "
                u"added_on = NOW() + INTERVAL 1 HOUR WHERE amount = 250");
      } catch (const std::exception&) {
        // Not committed yet: nothing for the other user to change.
      }
    });
  });
  NewDonationConfirmed(u"250");
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(c.Message));
  EXPECT_EQ(StoredAmounts(), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ChangedBeforeTheReadBack,
    ::testing::Values(
        TChangedMeanwhile{"AfterTheInsert", "INSERT", LostNotStoredKeptMessage, u"250"},
        TChangedMeanwhile{"AfterTheCommit", "COMMIT", LostStoredMessage, u"1250"}),
    [](const ::testing::TestParamInfo<TChangedMeanwhile>& info) { return info.param.Name; });

// The server drops the program's old session on its own as the line goes (a restart does, and
// then hands its id to another desk): the program ends no session by its id. It asks whether
// anybody still holds its post's mark, finds nobody, and the donation, never committed, is told
// not stored and stored once by the next confirm (before, the read-back sent "KILL <old id>",
// which after a restart ends another desk's session).
TEST_F(LostPosts, AnOldSessionTheServerDroppedIsNeverKilledByItsId) {
  String oldSession;
  OpenList(Admin, PaymentsList(1));
  Script().Then([this, &oldSession] {
    TMyQuery id(nullptr);
    id.SetConnection(frmMain->myConnection);
    id.SetSQLText(u"select connection_id() as cid");
    id.Open();
    oldSession = id.FieldByName(u"cid")->AsString();
    Relay.DropAt("INSERT", TDroppingRelay::AfterStatement);
    Relay.OnCut([this, &oldSession] {
      Db.Exec(u"KILL " + oldSession);
      while (Db.One(u"SELECT COUNT(*) FROM information_schema.processlist WHERE id = " +
                    oldSession) != u"0") {
      }
    });
  });
  NewDonationConfirmed(u"250");
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostNotStoredKeptMessage));
  std::string kills;
  for (const std::string& query : Relay.Queries())
    if (query.compare(0, 4, "KILL") == 0) kills += query + "\n";
  EXPECT_EQ(kills, "");
  EXPECT_EQ(StoredAmounts(), u"250");
}

// The line goes silent at the confirm: the INSERT reaches the server, and nothing comes back
// nor is the line closed. The program's connection waits no longer than its answer time-out
// (30 seconds; 2 here) for the updater's INSERT as for any statement, ends the old session by
// its mark, and tells that the donation is not stored, still typed; confirming again stores it
// once (before, the post's INSERT took the library's default time-out of a year and held the
// confirm for good).
TEST_F(LostPosts, ALineThatGoesSilentAtTheConfirmIsALostLineWithinTheTimeOut) {
  EXPECT_EQ(frmMain->myConnection->CommandTimeout(), LineTimeoutSeconds);
  frmMain->myConnection->SetCommandTimeout(2);
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] { Relay.DropAt("INSERT", TDroppingRelay::GoSilent); });
  NewDonationConfirmed(u"250");
  NoteWhere();
  ConfirmAgainIfOpen();
  CloseProgram();
  Application->Run();

  ASSERT_NO_FATAL_FAILURE(ExpectCutAndToldOnce(LostNotStoredKeptMessage));
  EXPECT_EQ(Where, (std::vector<std::string>{"form", "open", "insert", "250"}));
  EXPECT_EQ(StoredAmounts(), u"250");
}

// The program's session is killed just before the donations list refreshes itself: that refresh
// fails and is told once. Once the line is had again (the main window's keep-alive), the list
// follows the database again: a donation another desk stores shows at the next refresh (before,
// the failed refresh switched the list's refreshing off for good).
TEST_F(LostPosts, AListWhoseRefreshFailedOnceFollowsTheDatabaseOnceTheLineIsBack) {
  std::string listed;
  OpenList(Admin, PaymentsList(1));
  Script().Then([this] { KillProgramSession(); });
  Script().AdvanceBy(61000);
  AnswerAnyBox();
  // The keep-alive at 90 seconds has the line again.
  Script().AdvanceBy(35000);
  AnswerAnyBox();
  Script().Then([this] {
    Db.Exec(u"INSERT INTO payment (client_id, amount, added_by, type) VALUES (1, 1005, 2, 1)");
  });
  Script().AdvanceBy(61000);
  AnswerAnyBox();
  Script().Then([&] { listed = GridColumn(frmPayment->DBAdvGrid1, 2); });
  CloseProgram();
  Application->Run();

  EXPECT_EQ(listed, "1,005.00");
  EXPECT_LE(Dialogs.size(), 1u) << Messages();
}

}  // namespace
