// Locale comparisons made by destructors that run after the thread's own collators are gone: at
// exit the main thread's thread_local objects are destroyed before its static ones, and a form
// kept in a static object compares its components' names as it frees them. A thread ending here
// plays that order out: the probe is made before the first comparison, so it is destroyed after
// the collators that comparison made.
#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/TextCompare.h"

namespace {

struct TCompareResults {
  int Exact = 99, Caseless = 99, InLocale = 99;
};

// Compares when destroyed, as a component freed late does.
struct TLateComparer {
  TCompareResults* Results = nullptr;
  ~TLateComparer() {
    if (!Results) return;
    Results->Exact = AnsiCompareStr(u"ж", u"Ж");
    Results->Caseless = AnsiCompareText(u"Ѓорѓи", u"ЃОРЃИ");
    Results->InLocale = AnsiCompareTextIn(u"а", u"Б", "mk_MK");
  }
};

TEST(TextCompareAtThreadEnd, DestructorsAfterTheCollatorsStillCompare) {
  TCompareResults results;
  std::thread worker([&results] {
    thread_local TLateComparer late;
    late.Results = &results;
    // The first comparisons on this thread: its collators are made now, after the probe.
    EXPECT_EQ(AnsiCompareText(u"а", u"А"), 0);
    EXPECT_LT(AnsiCompareTextIn(u"а", u"б", "mk_MK"), 0);
  });
  worker.join();
  EXPECT_NE(results.Exact, 0) << "case counts in the exact comparison";
  EXPECT_EQ(results.Caseless, 0);
  EXPECT_LT(results.InLocale, 0);
}

}  // namespace
