// The Qt 5 peer of the grid drop-down benchmark: a QSortFilterProxyModel over a
// QStandardItemModel, filtering by a fixed string with case ignored, on the offscreen platform.
#include "bench/GridDropDown_qt.h"
#include "bench/QtOffscreen.h"

#include <time.h>

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <memory>

namespace griddropdownqt {
namespace {

double QtCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Left to the process at exit, as the other peers leave their views.
QStandardItemModel* gModel = nullptr;
QSortFilterProxyModel* gProxy = nullptr;

}  // namespace

void Prepare(const std::vector<std::string>& names) {
  qtpeer::OffscreenApplication();
  gModel = new QStandardItemModel(static_cast<int>(names.size()), 1);
  for (int r = 0; r < static_cast<int>(names.size()); ++r)
    gModel->setItem(r, 0, new QStandardItem(QString::fromStdString(names[r])));
  gProxy = new QSortFilterProxyModel();
  gProxy->setSourceModel(gModel);
  gProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
  gProxy->setFilterKeyColumn(0);
}

double Narrow(const std::string& typed, int& rows) {
  const QString text = QString::fromStdString(typed);
  const double start = QtCpuSeconds();
  gProxy->setFilterFixedString(text);
  rows = gProxy->rowCount();
  const double seconds = QtCpuSeconds() - start;
  gProxy->setFilterFixedString(QString());
  return seconds;
}

}  // namespace griddropdownqt
