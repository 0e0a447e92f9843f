// The Qt 5 peers' application object: one per benchmark process, on the offscreen platform so
// that no display is needed. Included only by the peers' sources, which are built where Qt 5 is.
#pragma once

#include <QApplication>

namespace qtpeer {

inline QApplication* OffscreenApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return app;
}

}  // namespace qtpeer
