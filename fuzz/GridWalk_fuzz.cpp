// The grid's operations played against one another (GridWalkRun.h), every choice taken from the
// input: after every step the grid's checker and the walk's model hold. The first byte says
// whether a second grid follows this one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "tests/controls/grid/GridWalkRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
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
  grid->SetBounds(10, 10, 500, 300);
  std::unique_ptr<TZozIvozedOrer> peer;
  if (data[0] & 1) {
    peer = std::make_unique<TZozIvozedOrer>(nullptr);
    peer->SetParent(form);
    peer->SetBounds(10, 320, 500, 90);
  }
  size_t at = 1;
  gridwalk::TGridWalk walk(
      grid.get(), peer.get(),
      [&](int lo, int hi) {
        if (at >= size) return lo;
        return lo + data[at++] % (hi - lo + 1);
      },
      [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
      });
  // The steps the input has choices for, and a few more.
  walk.Run(static_cast<int>(size / 3) + 2);
  // Unhooked before they go, so neither follows a freed grid.
  grid->SyncGrid()->SetGrid(nullptr);
  if (peer) peer->SyncGrid()->SetGrid(nullptr);
  return 0;
}
