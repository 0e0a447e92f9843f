// The grid's operations played against one another from seeded choices (walks/GridWalkRun.h): each
// seed a walk of a few hundred steps, with and without a second grid that follows this one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/controls/grid/walks/GridWalkRun.h"

namespace {

using advgridtest::TAdvGridTest;

// The seeds to walk: the given range and the seeds that first found a fault outside it, or
// first-last (or one seed) from the environment for a longer search. A value that names no seed
// fails the test: walking the default seeds instead would pass for a seed never walked.
std::vector<unsigned> Seeds(const char* variable, unsigned first, unsigned last, std::vector<unsigned> found) {
  unsigned from = 0, to = 0;
  if (const char* seeds = std::getenv(variable)) {
    const int read = std::sscanf(seeds, "%u-%u", &from, &to);
    if (read == 1) to = from;
    if (read < 1 || from > to) {
      ADD_FAILURE() << variable << "=\"" << seeds << "\" names no seeds (first-last or one seed)";
      return {};
    }
    first = from, last = to, found.clear();
  }
  std::vector<unsigned> out;
  for (unsigned seed = first; seed <= last; ++seed) out.push_back(seed);
  for (unsigned seed : found)
    if (seed < first || seed > last) out.push_back(seed);
  return out;
}

// GRID_WALK_KEEP_GOING=1 walks every seed of the range, failing or not, so that a search lists
// every seed that finds a fault; otherwise the first failing seed ends the test.
bool KeepGoing() { return std::getenv("GRID_WALK_KEEP_GOING") != nullptr; }

// GRID_WALK_TABLE=1 prints, after each test, how often each step was taken in each grid state
// over the seeds walked: where the walk has been, and where not.
gridwalk::TGridWalk::TTable* Table() {
  static gridwalk::TGridWalk::TTable table;
  return std::getenv("GRID_WALK_TABLE") ? &table : nullptr;
}

void PrintTable(const char* title) {
  gridwalk::TGridWalk::TTable* table = Table();
  if (!table) return;
  std::printf("\nsteps against grid states, %s\n%-28s %7s", title, "step", "all");
  for (const char* state : gridwalk::TGridWalk::kStateNames) std::printf(" | %s", state);
  std::printf("\n");
  for (const auto& [step, counts] : *table) {
    std::printf("%-28s %7ld", step.c_str(), counts[0]);
    for (size_t k = 1; k < counts.size(); ++k) std::printf(" | %*ld", static_cast<int>(std::strlen(gridwalk::TGridWalk::kStateNames[k - 1])), counts[k]);
    std::printf("\n");
  }
  table->clear();
}

class GridWalk : public TAdvGridTest {
 public:
  // Each walk starts from a grid of its own: what one walk leaves on (a footer, a sort, fixed
  // rows given up) is no part of the next walk's model.
  void Walk(unsigned seed, bool withPeer, int steps) {
    advgridtest::TTestAdvGrid* used = Grid;
    Grid = new advgridtest::TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    delete used;
    TZozIvozedOrer* peer = nullptr;
    if (withPeer) {
      peer = new TZozIvozedOrer(Form);
      peer->SetParent(Form);
      peer->SetBounds(10, 320, 500, 90);
    }
    std::mt19937 random(seed);
    gridwalk::TGridWalk walk(
        Grid, peer, [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); },
        [&](const std::string& message) { ADD_FAILURE() << "seed " << seed << ": " << message; });
    walk.CountSteps(Table());
    walk.Run(steps);
    // Unhooked before it goes, so neither grid follows a freed one.
    if (peer) {
      Grid->SyncGrid()->SetGrid(nullptr);
      peer->SyncGrid()->SetGrid(nullptr);
      delete peer;
    }
  }
};

// Seeds outside the default ranges that first found a fault, walked in every run as well.
const std::vector<unsigned> kFoundSeeds = {44, 46, 99, 123, 138, 148, 154, 159, 184, 744, 970, 2044, 21025};
const std::vector<unsigned> kFoundPeerSeeds = {138, 154, 492, 676, 693, 1968};

// GRID_WALK_SEEDS=first-last widens the one-grid walk.
TEST_F(GridWalk, OneGrid) {
  for (unsigned seed : Seeds("GRID_WALK_SEEDS", 1, 25, kFoundSeeds)) {
    if (!KeepGoing() && HasFailure()) break;
    Walk(seed, false, 150);
  }
  PrintTable("one grid");
}

// GRID_PEER_WALK_SEEDS=first-last widens the walk with a second grid.
TEST_F(GridWalk, TwoGridsFollowingEachOther) {
  for (unsigned seed : Seeds("GRID_PEER_WALK_SEEDS", 100, 112, kFoundPeerSeeds)) {
    if (!KeepGoing() && HasFailure()) break;
    Walk(seed, true, 150);
  }
  PrintTable("two grids");
}

}  // namespace
