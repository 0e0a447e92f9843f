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

// Left to the process at exit, as the other peers leave their widgets.
QLineEdit* gEdit = nullptr;
QString gTypedBefore;

}  // namespace

void Prepare(const std::vector<std::string>& names, const std::string& typedBefore) {
  qtpeer::OffscreenApplication();
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  auto* completer = new QCompleter(new QStringListModel(list));
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::InlineCompletion);
  gEdit = new QLineEdit();
  gEdit->setCompleter(completer);
  gEdit->show();
  gEdit->setFocus();
  gTypedBefore = QString::fromStdString(typedBefore);
  gEdit->setText(gTypedBefore);
}

double Keystroke(char key, std::string& completed) {
  const QString text(QChar::fromLatin1(key));
  const int code = Qt::Key_0 + (key - '0');
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
  const double start = QtCpuSeconds();
  QApplication::sendEvent(gEdit, &press);
  QApplication::sendEvent(gEdit, &release);
  const double seconds = QtCpuSeconds() - start;
  completed = gEdit->text().toStdString();
  gEdit->setText(gTypedBefore);
  gEdit->setCursorPosition(gTypedBefore.size());
  return seconds;
}

}  // namespace gridinplaceeditqt
