// The Qt 5 peer of the string grid's data operations: QSortFilterProxyModel's sort and wildcard
// filter over a QStandardItemModel, on the offscreen platform. No view is attached, so no row
// signals reach one. The wildcard is matched as a QRegularExpression (compiled to machine code),
// three times faster here than the older setFilterWildcard's QRegExp.
#include "bench/AdvGridDataOps_qt.h"
#include "bench/QtOffscreen.h"

#include <QRegularExpression>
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

namespace {

// A new filter on the proxy, its rows worked out again in one pass. Changing the filter of a proxy
// that already maps its rows removes (or inserts) the rows that change, one run of neighbouring
// rows at a time, each run moving the rest of the mapping: with tens of thousands of runs that
// is quadratic. Taken off its source, the proxy has no mapping to update, and the next question
// builds it once.
void Refilter(const QRegularExpression& filter) {
  gProxy->setSourceModel(nullptr);
  gProxy->setFilterRegularExpression(filter);
  gProxy->setSourceModel(gModel.get());
}

}  // namespace

int FilterAndClear(const std::u16string& wildcard, int column) {
  gProxy->setFilterKeyColumn(column);
  Refilter(QRegularExpression(QRegularExpression::wildcardToRegularExpression(ToQString(wildcard))));
  const int shown = gProxy->rowCount();
  Refilter(QRegularExpression());
  if (gProxy->rowCount() != gModel->rowCount()) return -1;
  return shown;
}

}  // namespace advgriddataqt
