// The grid's operations played against one another (walks/GridWalkRun.h), every choice taken from the
// input: after every step the grid's checker and the walk's model hold. The first byte says
// whether a second grid follows this one.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzWalk.h"
#include "tests/controls/grid/walks/GridWalkRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TForm* form = fuzzwalk::GridForm();
  fuzzwalk::AbortOnGridFault();
  auto grid = std::make_unique<TZozIvozedOrer>(nullptr);
  grid->SetParent(form);
  grid->SetBounds(10, 10, 500, 300);
  std::unique_ptr<TZozIvozedOrer> peer;
  if (data[0] & 1) {
    peer = std::make_unique<TZozIvozedOrer>(nullptr);
    peer->SetParent(form);
    peer->SetBounds(10, 320, 500, 90);
  }
  fuzzwalk::TInputChoices choices(data, size, 1);
  gridwalk::TGridWalk walk(grid.get(), peer.get(), choices.Pick(), fuzzwalk::AbortOnFault());
  // The steps the input has choices for, and a few more.
  walk.Run(static_cast<int>(size / 3) + 2);
  // Unhooked before they go, so neither follows a freed grid.
  grid->SyncGrid()->SetGrid(nullptr);
  if (peer) peer->SyncGrid()->SetGrid(nullptr);
  return 0;
}
