// The Qt 5 peer of the string grid painting benchmark, kept in its own source so that the rest of
// the benchmark builds without Qt. Built only where CMake finds Qt5 Widgets (ADVGRID_PAINT_QT_PEER).
#pragma once

namespace advgridpaintqt {

inline constexpr const char* kUnavailable = "Qt 5 peer not built: Qt5 Widgets was not found";

#ifdef ADVGRID_PAINT_QT_PEER
bool Available();
// A QTableView over a QStandardItemModel of rows x cols texts (only the rows near the two
// positions filled), sized width x height on the offscreen platform.
void Prepare(int rows, int cols, int width, int height);
// Scrolls so that the row is the first shown.
void ScrollTo(int row);
// Renders the viewport into an image of its size.
void RenderOnce();
#else
inline bool Available() { return false; }
inline void Prepare(int, int, int, int) {}
inline void ScrollTo(int) {}
inline void RenderOnce() {}
#endif

}  // namespace advgridpaintqt
