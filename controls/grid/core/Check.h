// The string grid's invariant checker: walks the column map, the hidden rows, the row index list,
// the merged ranges, the disjunct row, column and cell selections, the cell graphics, the nodes
// and the editing state, and names every rule it finds broken. Reads only; costs a walk of every
// cell object. Part of unit AdvGrid.
//
// In test and sanitizer builds (GRID_SELF_CHECK, set by the build for Debug and SANITIZE builds
// unless switched off) every public operation that changes the grid's model runs it when it ends,
// through TGridCheckScope; the optimised program compiles the scope to nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TZozIvozedOrer;

namespace AdvGridCheck {

// Every broken rule, one line each, starting with the rule's name; empty when the grid is sound.
// The editing rules hold between operations only; inEditPipeline skips them.
std::vector<std::string> GridInvariantFaults(TZozIvozedOrer& grid, bool inEditPipeline = false);

// Whether the automatic check is compiled in.
bool SelfCheckCompiled();
// Checks the automatic check has run since the program started.
int64_t SelfCheckCount();
// Receives the faults an automatic check finds (after the operation named); without one they go
// to the standard error stream.
using TFaultHandler = std::function<void(const std::string& operation, const std::string& fault)>;
void SetFaultHandler(TFaultHandler handler);
// While one lives, the automatic check does not run: for a test that builds a grid breaking a
// rule on purpose (to see how an operation copes with it).
class TSelfCheckPause {
 public:
  TSelfCheckPause();
  ~TSelfCheckPause();
  TSelfCheckPause(const TSelfCheckPause&) = delete;
  TSelfCheckPause& operator=(const TSelfCheckPause&) = delete;
};
// Grids with more cells than this (rows of all x columns of all) are not checked automatically:
// a test that fills such a grid checks at its own steps.
constexpr int64_t kSelfCheckCellLimit = 50'000;

}  // namespace AdvGridCheck

// Brackets a public operation that changes the grid's model: the outermost bracket of a grid
// checks it when it ends, also when an exception leaves it.
class TGridCheckScope {
 public:
#ifdef GRID_SELF_CHECK
  TGridCheckScope(TZozIvozedOrer* grid, const char* operation);
  ~TGridCheckScope();
#else
  TGridCheckScope(TZozIvozedOrer*, const char*) {}
#endif
  TGridCheckScope(const TGridCheckScope&) = delete;
  TGridCheckScope& operator=(const TGridCheckScope&) = delete;

#ifdef GRID_SELF_CHECK
 private:
  TZozIvozedOrer* FGrid;
  const char* FOperation;
#endif
};
