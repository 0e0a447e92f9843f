// The Qt 5 peer of the string grid's data operations: QSortFilterProxyModel's sort and wildcard
// filter over a QStandardItemModel, on the offscreen platform.
#include "bench/AdvGridDataOps_qt.h"
#include "bench/QtOffscreen.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <memory>

namespace advgriddataqt {
namespace {

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<int>(text.size()));
}

std::unique_ptr<QStandardItemModel> gModel;
std::unique_ptr<QSortFilterProxyModel> gProxy;

}  // namespace

bool Available() { return qtpeer::OffscreenApplication() != nullptr; }

void Prepare(const std::vector<std::u16string>& ids, const std::vector<std::u16string>& names,
             const std::vector<std::u16string>& amounts) {
  gProxy.reset();
  const int rows = static_cast<int>(ids.size());
  gModel = std::make_unique<QStandardItemModel>(rows, 4);
  for (int r = 0; r < rows; ++r) {
    const auto at = static_cast<size_t>(r);
    gModel->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
    gModel->setItem(r, 1, new QStandardItem(ToQString(ids[at])));
    gModel->setItem(r, 2, new QStandardItem(ToQString(names[at])));
    auto* amount = new QStandardItem;
    amount->setData(ToQString(amounts[at]).toDouble(), Qt::DisplayRole);
    gModel->setItem(r, 3, amount);
  }
  gProxy = std::make_unique<QSortFilterProxyModel>();
  gProxy->setDynamicSortFilter(false);
  gProxy->setSourceModel(gModel.get());
}

void Sort(int column) { gProxy->sort(column, Qt::AscendingOrder); }

void UnSort() { gProxy->sort(-1); }

int FilterAndClear(const std::u16string& wildcard, int column) {
  gProxy->setFilterKeyColumn(column);
  gProxy->setFilterWildcard(ToQString(wildcard));
  const int shown = gProxy->rowCount();
  gProxy->setFilterWildcard(QString());
  return shown;
}

}  // namespace advgriddataqt
