// The Qt 5 peer of the string grid model benchmark: QStandardItemModel, QSortFilterProxyModel's
// mapToSource, removeRow and QTableView's resizeRowsToContents, on the offscreen platform.
#include "bench/AdvGridModel_qt.h"
#include "bench/QtOffscreen.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>
#include <string>

namespace advgridqt {
namespace {

QString CellText(int c, int r, int cols) {
  return QString::fromUtf8("Донација ") + QString::number(r * cols + c);
}

std::unique_ptr<QStandardItemModel> MakeModel(int rows, int cols) {
  auto model = std::make_unique<QStandardItemModel>(rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) model->setItem(r, c, new QStandardItem(CellText(c, r, cols)));
  return model;
}

// Hides real columns 2, 5 and 7 and every hundredth row from 50 on.
class THidingProxy : public QSortFilterProxyModel {
 protected:
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    return row < 50 || (row - 50) % 100 != 0;
  }
  bool filterAcceptsColumn(int col, const QModelIndex&) const override {
    return col != 2 && col != 5 && col != 7;
  }
};

std::unique_ptr<QStandardItemModel> gModel;
std::unique_ptr<THidingProxy> gProxy;
// Never destroyed: Qt tears its offscreen platform down among the exit handlers, before a
// namespace-scope view would be deleted, and deleting a view after that crashes.
std::unique_ptr<QTableView>& gView = *new std::unique_ptr<QTableView>;

}  // namespace

bool Available() { return qtpeer::OffscreenApplication() != nullptr; }

void Fill(int rows, int cols) { MakeModel(rows, cols); }

void PrepareMaps(int rows, int cols) {
  gProxy.reset();
  gModel = MakeModel(rows, cols);
  gProxy = std::make_unique<THidingProxy>();
  gProxy->setSourceModel(gModel.get());
}

int64_t MapAll() {
  int64_t sum = 0;
  for (int r = 0; r < gProxy->rowCount(); ++r) sum += gProxy->mapToSource(gProxy->index(r, 0)).row();
  for (int c = 0; c < gProxy->columnCount(); ++c)
    sum += gProxy->mapToSource(gProxy->index(0, c)).column();
  return sum;
}

void PrepareRemove(int rows, int cols) {
  gView.reset();
  gProxy.reset();
  gModel = MakeModel(rows, cols);
}

void RemoveRows(int count) {
  for (int i = 0; i < count; ++i) gModel->removeRow(1 + (i % 100));
}

void PrepareAutoSize(int rows, int cols) {
  gView.reset();
  gProxy.reset();
  gModel = MakeModel(rows, cols);
  gView = std::make_unique<QTableView>();
  gView->setModel(gModel.get());
  gView->setWordWrap(true);
  gView->resize(800, 600);
  gView->show();
}

void ResizeRowsToContents() { gView->resizeRowsToContents(); }

}  // namespace advgridqt
