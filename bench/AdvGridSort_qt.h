// The Qt 5 peer of the click-sort benchmark, kept in its own source so that the rest of the
// benchmark builds without Qt. Built only where CMake finds Qt5 Widgets (ADVGRID_SORT_QT_PEER).
#pragma once

namespace advgridsortqt {

inline constexpr const char* kUnavailable = "Qt 5 peer not built: Qt5 Widgets was not found";

#ifdef ADVGRID_SORT_QT_PEER
bool Available();
// A QTableView with sorting on over a QSortFilterProxyModel of a QStandardItemModel of rows x cols
// texts (the text of row r, column c from text(c, r)), shown offscreen.
void Prepare(int rows, int cols, const char* (*text)(int c, int r));
// What three header clicks run: sortByColumn ascending, descending, then the source order back.
void ThreeClicks(int column);
// The first row's text of a column as the view shows it.
const char* FirstShown(int column);
#else
inline bool Available() { return false; }
inline void Prepare(int, int, const char* (*)(int, int)) {}
inline void ThreeClicks(int) {}
inline const char* FirstShown(int) { return ""; }
#endif

}  // namespace advgridsortqt
