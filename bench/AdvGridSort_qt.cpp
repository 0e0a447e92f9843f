// The Qt 5 peer of the click-sort benchmark: a QTableView with sorting enabled over a
// QSortFilterProxyModel, sorted as a header click sorts it (sortByColumn), on the offscreen
// platform.
#include "bench/AdvGridSort_qt.h"

#include <QApplication>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>
#include <string>

namespace advgridsortqt {
namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "AdvGridSort_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return app;
}

std::unique_ptr<QStandardItemModel> gModel;
std::unique_ptr<QSortFilterProxyModel> gProxy;
std::unique_ptr<QTableView> gView;
std::string gShown;

}  // namespace

bool Available() { return App() != nullptr; }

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
