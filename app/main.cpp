// assoc-records: the association's records program.
#include <cstdio>
#include <memory>
#include <utility>

#include "app/Program.h"
#include "app/ScreenReport.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/LocaleSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiSession.h"
#include "platform/win/X11BackEnd.h"

int main() {
  // The display is opened once, by the back end the program runs on: a probe connection of its
  // own, closed again, would let a display server that resets when its last client leaves refuse
  // the next one.
  std::unique_ptr<TBackEnd> backEnd;
  try {
    backEnd = std::make_unique<TX11BackEnd>();
  } catch (const EX11Error&) {
    std::fprintf(stderr,
                 "assoc-records: no X display can be opened (is DISPLAY set?); "
                 "the program needs a graphical session.\n");
    return 1;
  }
  FormatSettings() = LocaleFormatSettings();
  TUiSession session(std::move(backEnd));
  Application->Initialize();
  Application->SetTitle(u"V.O. Zavel Tremavolt");
  CreateForms();
  BindForms();
  StartScreenReport(Application);
  Application->Run();
  return 0;
}
