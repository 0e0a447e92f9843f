// The navigation keys walked in seeded surroundings (walks/GridKeyWalk.h): each seed a grid of its own
// with its footer, fixed rows and columns, disabled and hidden rows and columns, node or group
// header rows, alignment, wrap and key settings, and a few dozen keys checked against the
// walk's model.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/grid/walks/GridKeyWalk.h"

namespace {

// GRID_KEY_WALK_SEEDS=first-last (or one seed) walks that instead and prints the table of keys pressed
// in each surrounding; GRID_KEY_WALK_KEEP_GOING=1 walks on past a failing seed.
class GridKeyWalk : public advgridtest::TAdvGridTest {
 public:
  bool Walk(unsigned seed, gridkeywalk::TKeyReach& reach) {
    advgridtest::TTestAdvGrid* used = Grid;
    Grid = new advgridtest::TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    delete used;
    std::mt19937 random(seed);
    gridkeywalk::TGridKeyWalk walk(
        Grid, [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); },
        [&](const std::string& message) { ADD_FAILURE() << "seed " << seed << ": " << message; }, &reach);
    // The grid's own invariant checks report through the running test: a fault they find
    // during this seed's set-up or keys fails the seed too.
    const int faultsBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    walk.Run(60);
    const int faultsAfter = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    if (faultsAfter != faultsBefore && !walk.Failed())
      ADD_FAILURE() << "seed " << seed << ": the grid's invariant checks failed (above)\n"
                    << walk.Report();
    return !walk.Failed() && faultsAfter == faultsBefore;
  }
};

TEST_F(GridKeyWalk, KeysLandWhereTheModelSays) {
  unsigned first = 1, last = 25;
  bool wide = false;
  // A value that names no seed fails: walking the default seeds instead would pass for a seed
  // never walked.
  if (const char* seeds = std::getenv("GRID_KEY_WALK_SEEDS")) {
    unsigned from = 0, to = 0;
    const int read = std::sscanf(seeds, "%u-%u", &from, &to);
    if (read == 1) to = from;
    if (read < 1 || from > to) {
      FAIL() << "GRID_KEY_WALK_SEEDS=\"" << seeds << "\" names no seeds (first-last or one seed)";
    }
    first = from, last = to, wide = true;
  }
  const bool keepGoing = std::getenv("GRID_KEY_WALK_KEEP_GOING") != nullptr;
  gridkeywalk::TKeyReach reach;
  std::vector<unsigned> failed;
  std::vector<unsigned> seeds;
  for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
  // Seeds past the default range that first found a fault (a page onto disabled rows, a key
  // handler's page key, End over whole rows, Down appending over whole rows, Tab and Home onto
  // the node column, grouping without fixed columns, Down appending into a node under a
  // preview strip, nodes asked for past the records, a node added over hidden rows, a handler's
  // page key beside a fixed cell, Ctrl+A under the fixed-last-row footer, the Delete row key
  // between two footer style switches, clicks on covered cells whose base is out of view).
  if (!wide) seeds.insert(seeds.end(), {26, 41, 42, 44, 59, 61, 68, 89, 103, 124, 130, 238, 240, 6512, 31727});
  for (unsigned seed : seeds) {
    if (!Walk(seed, reach)) {
      failed.push_back(seed);
      if (!keepGoing) break;
    }
  }
  if (wide) {
    std::printf("seeds %u-%u, %zu failing\n", first, last, failed.size());
    reach.Print(stdout);
  }
}

}  // namespace
