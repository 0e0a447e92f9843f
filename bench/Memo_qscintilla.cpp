// The QScintilla peer of the memo benchmark (built with MEMO_BENCH_QSCINTILLA only).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QFont>
#include <Qsci/qsciscintilla.h>

#include "bench/Memo_peers.h"

namespace memopeers {
namespace {

using Sci = QsciScintillaBase;

bool EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "Memo_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!QApplication::instance()) new QApplication(argc, argv);
  return true;
}

struct TQsci {
  TQsci() { Editor.setUtf8(true); }
  bool App = EnsureQtApplication();  // before the editor: a widget needs the application
  QsciScintilla Editor;

  // Word wrap at the memo's width: a font whose Cyrillic and Latin letters are equally wide, no
  // margins, and a text area kWidth letters wide (and half a letter, so that exactly kWidth fit).
  void WrapAtMemoWidth() {
    Editor.setFont(QFont("DejaVu Sans Mono", 10));
    for (int margin = 0; margin < 5; ++margin) Editor.setMarginWidth(margin, 0);
    Editor.SendScintilla(Sci::SCI_SETMARGINLEFT, 0UL, 0L);
    Editor.SendScintilla(Sci::SCI_SETMARGINRIGHT, 0UL, 0L);
    const std::string letters(static_cast<size_t>(kWidth), 'x');
    const long text = Editor.SendScintilla(Sci::SCI_TEXTWIDTH, 32UL, letters.c_str());
    const long wanted = text + text / kWidth / 2;
    Editor.resize(static_cast<int>(wanted) + 100, 600);
    Editor.show();
    Editor.resize(Editor.width() + static_cast<int>(wanted) - Editor.viewport()->width(), 600);
    if (Editor.viewport()->width() != wanted) std::abort();
    Editor.setWrapMode(QsciScintilla::WrapWord);
  }

  // Loads the text from its UTF-8 bytes in place, as the editor's own file read ends (which first
  // copies the file into a buffer it grows) and as the memo reads a memory stream.
  void Read(const std::string& bytes) { Editor.SendScintilla(Sci::SCI_SETTEXT, 0UL, bytes.c_str()); }

  long Send(unsigned int message, unsigned long wParam = 0) {
    return Editor.SendScintilla(message, wParam);
  }

  // Every line wrapped now rather than when idle or painted.
  void WrapEverything() { Send(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(Editor.lines() - 1)); }

  // The caret put in the middle of the text; answers its line.
  long CaretToMiddle() {
    Send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Editor.length() / 2));
    return Send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(Send(Sci::SCI_GETCURRENTPOS)));
  }

  // A key at the caret, alternating a letter and Backspace as the memo's keys do.
  void Key(int k) {
    if (k % 2 == 0)
      Editor.SendScintilla(Sci::SCI_ADDTEXT, 2UL, "ж");
    else
      Send(Sci::SCI_DELETEBACK);
  }
};

}  // namespace

double QsciLoad(const std::string& bytes) {
  TQsci q;
  double t = Seconds([&] { q.Read(bytes); });
  if (q.Editor.lines() != 200001) std::abort();
  return t;
}

double QsciKeys(const std::string& note) {
  TQsci q;
  q.WrapAtMemoWidth();
  q.Read(note);
  q.WrapEverything();
  q.CaretToMiddle();
  double total = Seconds([&] {
    for (int k = 0; k < kKeys; ++k) q.Key(k);
  });
  return total / kKeys;
}

TKeyTimes QsciBigKeys(const std::string& big, bool changeNotices) {
  TQsci q;
  q.WrapAtMemoWidth();
  q.Read(big);
  q.WrapEverything();
  const long line = q.CaretToMiddle();
  // The edited line is wrapped again within the key itself: 80 letters typed make it three
  // pieces without anything else asked. Taken back before the timed keys.
  const long pieces = q.Send(Sci::SCI_WRAPCOUNT, static_cast<unsigned long>(line));
  for (int k = 0; k < 80; ++k) q.Key(0);
  if (q.Send(Sci::SCI_WRAPCOUNT, static_cast<unsigned long>(line)) <= pieces) std::abort();
  for (int k = 0; k < 80; ++k) q.Key(1);
  if (!changeNotices) q.Send(Sci::SCI_SETMODEVENTMASK, 0UL);
  // With the notices a key takes tens of milliseconds here; a tenth of the keys keeps the run short.
  const int count = changeNotices ? kKeys / 10 : kKeys;
  std::vector<double> keys;
  for (int k = 0; k < count; ++k) keys.push_back(Seconds([&] { q.Key(k); }));
  std::sort(keys.begin(), keys.end());
  return {keys[keys.size() / 2], keys.back()};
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
