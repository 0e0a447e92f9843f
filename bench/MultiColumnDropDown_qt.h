// The Qt 5 peer of the multi-column drop-down benchmark, kept in its own source so that the rest of
// the benchmark builds without Qt. Built only where CMake finds Qt5 Widgets (MULTICOLUMN_QT_PEER).
#pragma once

#include <string>
#include <vector>

namespace multicolumnqt {

inline constexpr const char* kUnavailable = "Qt 5 peer not built: Qt5 Widgets was not found";

#ifdef MULTICOLUMN_QT_PEER
inline constexpr bool kAvailable = true;
// Opens rows of UTF-8 texts as the drop-down opens its popup: over a QStandardItemModel filled
// beforehand (untimed, as the drop-down's items are), a QTableView is made, column 0 fitted with
// resizeColumnToContents, the view shown offscreen and the events processed; it is closed and
// freed afterwards (untimed). Returns the CPU seconds of the opening.
double Open(const std::vector<std::vector<std::string>>& rows);
// A QLineEdit completing inline from a QCompleter over the names, case ignored, holding
// typedBefore. Untimed; once per process.
void PrepareTyping(const std::vector<std::string>& names, const std::string& typedBefore);
// One digit key typed at the end of the text, completed by a completer made afresh (untimed) so
// that no earlier answer is cached; the CPU seconds of that. The text is put back untimed.
// completed: the text after the key; itemsRead: the item reads the completion made.
double Keystroke(char digit, std::string& completed, long& itemsRead);
#else
inline constexpr bool kAvailable = false;
inline double Open(const std::vector<std::vector<std::string>>&) { return 0; }
inline void PrepareTyping(const std::vector<std::string>&, const std::string&) {}
inline double Keystroke(char, std::string& completed, long& itemsRead) {
  completed.clear();
  itemsRead = 0;
  return 0;
}
#endif

}  // namespace multicolumnqt
