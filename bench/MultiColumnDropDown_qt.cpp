// The Qt 5 peer of the multi-column drop-down benchmark: a QStandardItemModel in a QTableView whose
// first column is fitted by resizeColumnToContents, and a QLineEdit completing from a QCompleter,
// on the offscreen platform.
#include "bench/MultiColumnDropDown_qt.h"
#include "bench/QtCompletion.h"
#include "bench/QtOffscreen.h"

#include <time.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>

namespace multicolumnqt {
namespace {

double QtCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

qtpeer::TCompletingEdit* gTyping = nullptr;

}  // namespace

void PrepareTyping(const std::vector<std::string>& names, const std::string& typedBefore) {
  gTyping = new qtpeer::TCompletingEdit(names, typedBefore);
}

double Keystroke(char digit, std::string& completed, long& itemsRead) {
  return gTyping->Keystroke(digit, completed, itemsRead);
}

double Open(const std::vector<std::vector<std::string>>& rows) {
  qtpeer::OffscreenApplication();
  // The model holds the items before the opening, as the drop-down's item collection does.
  const int cols = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  auto model = std::make_unique<QStandardItemModel>(static_cast<int>(rows.size()), cols);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < cols; ++c)
      model->setItem(r, c, new QStandardItem(QString::fromStdString(rows[r][c])));
  const double start = QtCpuSeconds();
  auto view = std::make_unique<QTableView>();
  view->setModel(model.get());
  // Every row measured, as the drop-down's AutoSize column measures every item (Qt's default
  // looks at 1,000 rows only).
  view->horizontalHeader()->setResizeContentsPrecision(-1);
  view->resize(300, 200);
  view->resizeColumnToContents(0);
  view->show();
  QApplication::processEvents();
  const double seconds = QtCpuSeconds() - start;
  view->close();
  view.reset();
  model.reset();
  QApplication::processEvents();
  return seconds;
}

}  // namespace multicolumnqt
