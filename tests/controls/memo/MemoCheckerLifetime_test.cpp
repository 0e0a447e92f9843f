// A checker serves the memo it was given only while that memo has it: a memo that is freed, or
// that takes another checker or none, leaves the checker without a memo, so that checking lines
// later never reaches a memo that is gone.
#include "controls/memo/AdvMemoSource.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoCheckerLifetime : public TMemoViewTest {};

TEST_F(MemoCheckerLifetime, ACheckerForgetsAMemoThatIsFreedOrLetsItGo) {
  auto* checker = new TAdvMemoChecker(Form);
  struct TCase {
    const char* name;
    bool freeMemo;      // the memo is freed while it has the checker
    bool otherChecker;  // the memo takes another checker first (else none)
  };
  for (const TCase& c : {TCase{"freed", true, false}, TCase{"given none", false, false},
                         TCase{"given another", false, true}}) {
    SCOPED_TRACE(c.name);
    TAdvMemo* memo = AddMemo(Bounds(10, 320, 200, 100));
    SetText("alpha\r\nbeta", memo);
    memo->SetMemoChecker(checker);
    ASSERT_EQ(checker->Memo(), memo);
    if (!c.freeMemo) {
      memo->SetMemoChecker(c.otherChecker ? new TAdvMemoChecker(Form) : nullptr);
      EXPECT_EQ(checker->Memo(), nullptr) << "the memo no longer has this checker";
    }
    delete memo;
    EXPECT_EQ(checker->Memo(), nullptr);
    // Nothing left to check: these must not reach the freed memo.
    checker->CheckAllLines();
    checker->CheckLine(0);
    checker->AddCorrection(0, u"alpha");
  }
  // A memo still using the checker keeps it when another memo lets it go.
  TAdvMemo* other = AddMemo(Bounds(10, 320, 200, 100));
  other->SetMemoChecker(checker);
  Memo->SetMemoChecker(checker);
  other->SetMemoChecker(nullptr);
  EXPECT_EQ(checker->Memo(), Memo);
  delete other;
  EXPECT_EQ(checker->Memo(), Memo);
}

}  // namespace
