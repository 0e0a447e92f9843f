// The grid's navigation keys in surroundings chosen from the input (GridKeyWalk.h): after every
// key the focus is where the walk's model says, in view, and the footer rows are as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "tests/controls/grid/GridKeyWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static THeadlessUiSession* session = new THeadlessUiSession;
  static TForm* form = nullptr;
  (void)session;
  if (!form) {
    Application->CreateForm(form);
    form->SetBounds(0, 0, 620, 420);
    form->Show();
  }
  auto grid = std::make_unique<TZozIvozedOrer>(nullptr);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 500, 300);
  size_t at = 0;
  gridkeywalk::TGridKeyWalk walk(
      grid.get(),
      [&](int lo, int hi) {
        if (at >= size) return lo;
        return lo + data[at++] % (hi - lo + 1);
      },
      [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
      });
  // The surroundings take about twenty choices; each key one or two more.
  walk.Run(static_cast<int>(size > 20 ? size - 20 : 0) + 2);
  return 0;
}
