// The Qt 5 peer of the string grid model benchmark, kept in its own source so that the rest of the
// benchmark builds without Qt. Built only where CMake finds Qt5 Widgets (ADVGRID_QT_PEER).
#pragma once

#include <cstdint>

namespace advgridqt {

inline constexpr const char* kUnavailable = "Qt 5 peer not built: Qt5 Widgets was not found";

#ifdef ADVGRID_QT_PEER
bool Available();
// A QStandardItemModel of rows x cols texts, filled from nothing.
void Fill(int rows, int cols);
// A proxy over a model that hides 3 columns and 1 % of the rows; MapAll maps every proxy row and
// column to the source.
void PrepareMaps(int rows, int cols);
int64_t MapAll();
void PrepareRemove(int rows, int cols);
// removeRow near the top, count times.
void RemoveRows(int count);
// A QTableView over rows x cols texts, shown offscreen; resizeRowsToContents.
void PrepareAutoSize(int rows, int cols);
void ResizeRowsToContents();
#else
inline bool Available() { return false; }
inline void Fill(int, int) {}
inline void PrepareMaps(int, int) {}
inline int64_t MapAll() { return 0; }
inline void PrepareRemove(int, int) {}
inline void RemoveRows(int) {}
inline void PrepareAutoSize(int, int) {}
inline void ResizeRowsToContents() {}
#endif

}  // namespace advgridqt
