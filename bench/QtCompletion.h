// A Qt 5 peer's typed completion: a QLineEdit completing inline from a QCompleter over a list of
// names, case ignored, on the offscreen platform. Included only by the peers' sources, which are
// built where Qt 5 is.
#pragma once

#include <time.h>

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QStringListModel>
#include <string>
#include <vector>

#include "bench/QtOffscreen.h"

namespace qtpeer {

// The names, counting the item reads the completer makes, so that a bench can tell a completion
// that looked at every name from one answered out of the completer's cache.
class TCountingNames : public QStringListModel {
 public:
  using QStringListModel::QStringListModel;
  QVariant data(const QModelIndex& index, int role) const override {
    ++Reads;
    return QStringListModel::data(index, role);
  }
  mutable long Reads = 0;
};

// Left to the process at exit, as the other peers leave their widgets.
class TCompletingEdit {
 public:
  TCompletingEdit(const std::vector<std::string>& names, const std::string& typedBefore) {
    OffscreenApplication();
    QStringList list;
    for (const std::string& name : names) list << QString::fromStdString(name);
    Names = new TCountingNames(list);
    Edit = new QLineEdit();
    FreshCompleter();
    Edit->show();
    Edit->setFocus();
    TypedBefore = QString::fromStdString(typedBefore);
    Edit->setText(TypedBefore);
  }

  // One digit key (press and release) typed at the end of the text, completed by a completer made
  // afresh (untimed); the CPU seconds of that. The text is put back untimed. completed: the text
  // after the key; itemsRead: the item reads the completion made.
  double Keystroke(char digit, std::string& completed, long& itemsRead) {
    const QString text(QChar::fromLatin1(digit));
    const int code = Qt::Key_0 + (digit - '0');
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    FreshCompleter();
    Names->Reads = 0;
    const double start = CpuSeconds();
    QApplication::sendEvent(Edit, &press);
    QApplication::sendEvent(Edit, &release);
    const double seconds = CpuSeconds() - start;
    itemsRead = Names->Reads;
    completed = Edit->text().toStdString();
    Edit->setText(TypedBefore);
    Edit->setCursorPosition(TypedBefore.size());
    return seconds;
  }

 private:
  static double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }

  // A completer that has never been asked for a prefix. The completer keeps the matches of every
  // prefix it was asked for and narrows a longer prefix from a shorter one's: the same key typed
  // again would be answered from that cache, where our drop-downs complete each key from all
  // their items.
  void FreshCompleter() {
    QCompleter* old = Edit->completer();
    auto* completer = new QCompleter(Names);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    Edit->setCompleter(completer);
    delete old;
  }

  TCountingNames* Names = nullptr;
  QLineEdit* Edit = nullptr;
  QString TypedBefore;
};

}  // namespace qtpeer
