// The Qt 5 peer of the string grid painting benchmark: a QTableView over a QStandardItemModel
// rendering its visible cells into a QImage (viewport()->render) on the offscreen platform.
#include "bench/AdvGridPaint_qt.h"
#include "bench/QtOffscreen.h"

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>

namespace advgridpaintqt {
namespace {

std::unique_ptr<QStandardItemModel> gModel;
// Never destroyed: Qt tears its offscreen platform down among the exit handlers, before a
// namespace-scope view would be deleted, and deleting a view after that crashes.
std::unique_ptr<QTableView>& gView = *new std::unique_ptr<QTableView>;
std::unique_ptr<QImage> gImage;

// The same texts as the grid's: equal length at both positions.
QString CellText(int row, int col) {
  return QString::fromUtf8("Членарина ") + QString::number(row).rightJustified(7, QLatin1Char('0')) +
         QLatin1Char('/') + QString::number(col);
}

void FillRows(int from, int count, int rows, int cols) {
  for (int r = from; r < from + count && r < rows; ++r)
    for (int c = 0; c < cols; ++c) gModel->setItem(r, c, new QStandardItem(CellText(r, c)));
}

}  // namespace

bool Available() { return true; }

void Prepare(int rows, int cols, int width, int height) {
  qtpeer::OffscreenApplication();
  gView.reset();
  gModel = std::make_unique<QStandardItemModel>(rows, cols);
  FillRows(0, 60, rows, cols);
  FillRows(rows - 1000, 60, rows, cols);
  gView = std::make_unique<QTableView>();
  gView->setModel(gModel.get());
  gView->verticalHeader()->setDefaultSectionSize(22);
  gView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  gView->horizontalHeader()->setDefaultSectionSize(95);
  gView->resize(width, height);
  gView->show();
  QApplication::processEvents();
  gImage = std::make_unique<QImage>(gView->viewport()->size(), QImage::Format_RGB32);
}

void ScrollTo(int row) {
  gView->scrollTo(gModel->index(row, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
}

void RenderOnce() { gView->viewport()->render(gImage.get()); }

}  // namespace advgridpaintqt
