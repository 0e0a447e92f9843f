// The grid's navigation keys in surroundings chosen from the input (walks/GridKeyWalk.h): after every
// key the focus is where the walk's model says, in view, and the footer rows are as they were.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzWalk.h"
#include "tests/controls/grid/walks/GridKeyWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TForm* form = fuzzwalk::GridForm();
  fuzzwalk::AbortOnGridFault();
  auto grid = std::make_unique<TZozIvozedOrer>(nullptr);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 500, 300);
  fuzzwalk::TInputChoices choices(data, size);
  gridkeywalk::TGridKeyWalk walk(grid.get(), choices.Pick(), fuzzwalk::AbortOnFault());
  // The surroundings take about twenty choices; each key one or two more.
  walk.Run(static_cast<int>(size > 20 ? size - 20 : 0) + 2);
  return 0;
}
