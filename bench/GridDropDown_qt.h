// The Qt 5 peer of the grid drop-down benchmark, kept in its own source so that the rest of the
// benchmark builds without Qt. Built only where CMake finds Qt5 Widgets (GRIDDROPDOWN_QT_PEER).
#pragma once

#include <string>
#include <vector>

namespace griddropdownqt {

inline constexpr const char* kUnavailable = "Qt 5 peer not built: Qt5 Widgets was not found";

#ifdef GRIDDROPDOWN_QT_PEER
inline constexpr bool kAvailable = true;
// Fills a QStandardItemModel with the names (one column) under a QSortFilterProxyModel that
// filters by a fixed string, case ignored. Untimed; once per process.
void Prepare(const std::vector<std::string>& names);
// One narrowing keystroke: the filter set to the typed text and the rows it keeps counted.
// Returns the CPU seconds of that; the filter is cleared again untimed. rows: the rows kept.
double Narrow(const std::string& typed, int& rows);
#else
inline constexpr bool kAvailable = false;
inline void Prepare(const std::vector<std::string>&) {}
inline double Narrow(const std::string&, int& rows) {
  rows = 0;
  return 0;
}
#endif

}  // namespace griddropdownqt
