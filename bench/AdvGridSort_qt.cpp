// The Qt 5 peer of the click-sort benchmark: a QTableView with sorting enabled over a
// QSortFilterProxyModel, sorted as a header click sorts it (sortByColumn), on the offscreen
// platform.
#include "bench/AdvGridSort_qt.h"
#include "bench/QtOffscreen.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>
#include <string>

namespace advgridsortqt {
namespace {

std::unique_ptr<QStandardItemModel> gModel;
std::unique_ptr<QSortFilterProxyModel> gProxy;
// Never destroyed: Qt tears its offscreen platform down among the exit handlers, before a
// namespace-scope view would be deleted, and deleting a view after that crashes.
std::unique_ptr<QTableView>& gView = *new std::unique_ptr<QTableView>;
std::string gShown;

}  // namespace

bool Available() { return qtpeer::OffscreenApplication() != nullptr; }

void Prepare(int rows, int cols, const char* (*text)(int c, int r)) {
  gView.reset();
  gProxy.reset();
  gModel = std::make_unique<QStandardItemModel>(rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) gModel->setItem(r, c, new QStandardItem(QString::fromUtf8(text(c, r))));
  gProxy = std::make_unique<QSortFilterProxyModel>();
  gProxy->setSourceModel(gModel.get());
  gView = std::make_unique<QTableView>();
  gView->setModel(gProxy.get());
  gView->resize(800, 600);
  gView->show();
  gView->setSortingEnabled(true);
  // Enabling sorting sorts by the indicator's column; start from the source order.
  gProxy->sort(-1);
  QApplication::processEvents();
}

void ThreeClicks(int column) {
  gView->sortByColumn(column, Qt::AscendingOrder);
  gView->sortByColumn(column, Qt::DescendingOrder);
  // The third click of a header that undoes the sort: the proxy shows the source order again.
  gView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  gProxy->sort(-1);
}

const char* FirstShown(int column) {
  gShown = gProxy->index(0, column).data().toString().toStdString();
  return gShown.c_str();
}

}  // namespace advgridsortqt
