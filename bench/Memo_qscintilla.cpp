// The QScintilla peer of the memo benchmark (built with MEMO_BENCH_QSCINTILLA only).
#include <cstdlib>

#include <QApplication>
#include <Qsci/qsciscintilla.h>

#include "bench/Memo_peers.h"

namespace memopeers {
namespace {

bool EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "Memo_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!QApplication::instance()) new QApplication(argc, argv);
  return true;
}

struct TQsci {
  TQsci() {
    Editor.resize(8 * (kWidth + 2) + 40, 600);
    Editor.setUtf8(true);
  }
  bool App = EnsureQtApplication();  // before the editor: a widget needs the application
  QsciScintilla Editor;
};

}  // namespace

double QsciLoad(const std::string& bytes) {
  TQsci q;
  return Seconds([&] { q.Editor.setText(QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()))); });
}

double QsciKeys(const std::string& note) {
  TQsci q;
  q.Editor.setText(QString::fromUtf8(note.data(), static_cast<int>(note.size())));
  q.Editor.setWrapMode(QsciScintilla::WrapWord);
  q.Editor.show();
  int line = q.Editor.lines() / 2;
  long last = q.Editor.lines() - 1;
  long shown = 0;
  double total = Seconds([&] {
    for (int k = 0; k < kKeys; ++k) {
      if (k % 2 == 0)
        q.Editor.insertAt(QString::fromUtf8("ж"), line, 10);
      else {
        q.Editor.setSelection(line, 10, line, 11);
        q.Editor.removeSelectedText();
      }
      // Asking where the last line shows forces the wrap to be laid out again.
      shown += q.Editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, last);
    }
  });
  if (shown <= 0) std::abort();
  return total / kKeys;
}

double QsciUndo(const std::string& note) {
  TQsci q;
  q.Editor.setText(QString::fromUtf8(note.data(), static_cast<int>(note.size())));
  long length = q.Editor.length();
  for (int r = 0; r < kRuns; ++r) {
    long at = length * r / kRuns;
    q.Editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, at);
    q.Editor.beginUndoAction();
    for (int c = 0; c < kRunLength; ++c) q.Editor.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 2L, c % 9 == 8 ? " " : "щ");
    q.Editor.endUndoAction();
  }
  return Seconds([&] {
    while (q.Editor.isUndoAvailable()) q.Editor.undo();
  });
}

}  // namespace memopeers
