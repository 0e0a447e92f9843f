// The record edit's facts change only through their transitions: one taken from a state that
// forbids it is refused and changes nothing, so that Esc holds a value back only for a record the
// grid appended itself, a pause of the grid's post needs a post, and a skip ends only a begun edit.
#include <gtest/gtest.h>

#include <functional>

#include "controls/grid/databound/DBAdvGrid.h"

namespace {

struct TRecordEditFacts {
  bool RecordModified, Posting, EscPending, EditBegun, EditingJustChanged;
  bool operator==(const TRecordEditFacts&) const = default;
};

TRecordEditFacts FactsOf(const TRecordEditFlags& f) {
  return {f.RecordModified(), f.Posting(), f.EscPending(), f.EditBegun(), f.EditingJustChanged()};
}

TEST(RecordEditFlagsTransitions, ATransitionFromAStateThatForbidsItIsRefusedAndChangesNothing) {
  struct TCase {
    const char* Name;
    std::function<void(TRecordEditFlags&, TGridNewRecord&)> Setup;
    std::function<bool(TRecordEditFlags&, const TGridNewRecord&)> Transition;
    bool Taken;
  };
  auto escGaveUp = [](TRecordEditFlags& f, const TGridNewRecord& r) { return f.EscGaveUp(r); };
  const TCase cases[] = {
      {"Esc on a record the grid did not add holds nothing back",
       [](TRecordEditFlags&, TGridNewRecord&) {}, escGaveUp, false},
      {"Esc on a record the Insert key added holds nothing back",
       [](TRecordEditFlags&, TGridNewRecord& r) { r.InsertedByKey(); }, escGaveUp, false},
      {"Esc on a record appended by a navigation key holds the next empty value back",
       [](TRecordEditFlags&, TGridNewRecord& r) { r.AppendedByNavigation(); }, escGaveUp, true},
      {"Esc on a record appended on Enter holds the next empty value back",
       [](TRecordEditFlags&, TGridNewRecord& r) { r.AppendedOnAdvance(true, false); }, escGaveUp,
       true},
      {"Esc on a record appended by Tab in the row holds the next empty value back",
       [](TRecordEditFlags&, TGridNewRecord& r) { r.AppendedOnAdvance(false, true); }, escGaveUp,
       true},
      {"an appended record the grid no longer owns holds nothing back",
       [](TRecordEditFlags&, TGridNewRecord& r) {
         r.AppendedByNavigation();
         r.EditEnded();
       },
       escGaveUp, false},
      {"the Esc notice is given once",
       [](TRecordEditFlags& f, TGridNewRecord& r) {
         r.AppendedByNavigation();
         f.EscGaveUp(r);
         f.TakeEscPending();
       },
       [](TRecordEditFlags& f, const TGridNewRecord&) { return f.TakeEscPending(); }, false},
      {"no post to pause while the grid does not post", [](TRecordEditFlags&, TGridNewRecord&) {},
       [](TRecordEditFlags& f, const TGridNewRecord&) { return f.PausePosting(); }, false},
      {"the grid's post pauses",
       [](TRecordEditFlags& f, TGridNewRecord&) { f.BeginPosting(); },
       [](TRecordEditFlags& f, const TGridNewRecord&) { return f.PausePosting(); }, true},
      {"no skip ends an edit that did not begin", [](TRecordEditFlags&, TGridNewRecord&) {},
       [](TRecordEditFlags& f, const TGridNewRecord&) { return f.EditSkipDone(); }, false},
      {"a skip ends a begun edit",
       [](TRecordEditFlags& f, TGridNewRecord&) { f.EditStateChanged(true); },
       [](TRecordEditFlags& f, const TGridNewRecord&) { return f.EditSkipDone(); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordEditFlags flags;
    TGridNewRecord record;
    c.Setup(flags, record);
    const TRecordEditFacts before = FactsOf(flags);
    EXPECT_EQ(c.Transition(flags, record), c.Taken);
    if (c.Taken)
      EXPECT_FALSE(FactsOf(flags) == before) << "a transition taken changes its fact";
    else
      EXPECT_TRUE(FactsOf(flags) == before) << "a refused transition changes nothing";
  }
}

// The grid's posts nest, and a pause inside one ends with the post still held: the scope that
// began it ends it, also when an exception passes.
TEST(RecordEditFlagsTransitions, PostsNestAndAPauseResumesTheOuterPost) {
  TRecordEditFlags flags;
  {
    TPostingHeld outer(flags);
    {
      TPostingHeld inner(flags, false);
      EXPECT_TRUE(flags.Posting()) << "a post that does not begin one keeps the outer";
    }
    EXPECT_TRUE(flags.Posting());
    try {
      TPostingPaused paused(flags);
      EXPECT_FALSE(flags.Posting());
      throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(flags.Posting()) << "the pause ends with the outer post held";
  }
  EXPECT_FALSE(flags.Posting());
  {
    TPostingPaused nothingToPause(flags);
    EXPECT_FALSE(flags.Posting());
  }
  EXPECT_FALSE(flags.Posting()) << "a refused pause resumes nothing";
}

}  // namespace
