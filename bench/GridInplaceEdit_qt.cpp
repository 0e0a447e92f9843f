// The Qt 5 peer of the in-place edit benchmark: a QLineEdit completing inline from a QCompleter
// over a QStringListModel, case ignored, on the offscreen platform.
#include "bench/GridInplaceEdit_qt.h"
#include "bench/QtCompletion.h"

namespace gridinplaceeditqt {
namespace {

qtpeer::TCompletingEdit* gEdit = nullptr;

}  // namespace

void Prepare(const std::vector<std::string>& names, const std::string& typedBefore) {
  gEdit = new qtpeer::TCompletingEdit(names, typedBefore);
}

double Keystroke(char key, std::string& completed, long& itemsRead) {
  return gEdit->Keystroke(key, completed, itemsRead);
}

}  // namespace gridinplaceeditqt
