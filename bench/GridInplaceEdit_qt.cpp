// The Qt 5 peer of the in-place edit benchmark: a QLineEdit completing inline from a QCompleter
// over a QStringListModel, case ignored, on the offscreen platform.
#include "bench/GridInplaceEdit_qt.h"
#include "bench/QtOffscreen.h"

#include <time.h>

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QStringListModel>

namespace gridinplaceeditqt {
namespace {

double QtCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The names, counting the item reads the completer makes, so that the bench can tell a
// completion that looked at every name from one answered out of the completer's cache.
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
QLineEdit* gEdit = nullptr;
TCountingNames* gNames = nullptr;
QString gTypedBefore;

// A completer that has never been asked for a prefix. The completer keeps the matches of every
// prefix it was asked for and narrows a longer prefix from a shorter one's; typing the same key
// again would be answered from that cache, while the grid completes each key from all its items.
void FreshCompleter() {
  QCompleter* old = gEdit->completer();
  auto* completer = new QCompleter(gNames);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::InlineCompletion);
  gEdit->setCompleter(completer);
  delete old;
}

}  // namespace

void Prepare(const std::vector<std::string>& names, const std::string& typedBefore) {
  qtpeer::OffscreenApplication();
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  gNames = new TCountingNames(list);
  gEdit = new QLineEdit();
  FreshCompleter();
  gEdit->show();
  gEdit->setFocus();
  gTypedBefore = QString::fromStdString(typedBefore);
  gEdit->setText(gTypedBefore);
}

double Keystroke(char key, std::string& completed, long& itemsRead) {
  const QString text(QChar::fromLatin1(key));
  const int code = Qt::Key_0 + (key - '0');
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
  FreshCompleter();
  gNames->Reads = 0;
  const double start = QtCpuSeconds();
  QApplication::sendEvent(gEdit, &press);
  QApplication::sendEvent(gEdit, &release);
  const double seconds = QtCpuSeconds() - start;
  itemsRead = gNames->Reads;
  completed = gEdit->text().toStdString();
  gEdit->setText(gTypedBefore);
  gEdit->setCursorPosition(gTypedBefore.size());
  return seconds;
}

}  // namespace gridinplaceeditqt
