// The Qt 5 peer of the string grid's data-operation benchmark, kept in its own source so that the
// rest of the benchmark builds without Qt. Built only where CMake finds Qt5 Widgets
// (ADVGRID_DATAOPS_QT_PEER).
#pragma once

#include <string>
#include <vector>

namespace advgriddataqt {

inline constexpr const char* kUnavailable = "Qt 5 peer not built: Qt5 Widgets was not found";

#ifdef ADVGRID_DATAOPS_QT_PEER
bool Available();
// A QStandardItemModel of the rows (ids and names as texts, amounts as doubles parsed once) under a
// QSortFilterProxyModel, as the grid holds them: the row number, id, name and amount columns.
void Prepare(const std::vector<std::u16string>& ids, const std::vector<std::u16string>& names,
             const std::vector<std::u16string>& amounts);
// The proxy sorted by a column ascending, then back to the source order (sort(-1)).
void Sort(int column);
void UnSort();
// The names filtered by a wildcard, then the filter removed, each by the proxy's rows worked out
// again; answers the rows shown while filtered, -1 when removing it did not bring every row back.
int FilterAndClear(const std::u16string& wildcard, int column);
#else
inline bool Available() { return false; }
inline void Prepare(const std::vector<std::u16string>&, const std::vector<std::u16string>&,
                    const std::vector<std::u16string>&) {}
inline void Sort(int) {}
inline void UnSort() {}
inline int FilterAndClear(const std::u16string&, int) { return 0; }
#endif

}  // namespace advgriddataqt
