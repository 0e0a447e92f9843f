// The Qt 5 peer of the in-place edit benchmark, kept in its own source so that the rest of the
// benchmark builds without Qt. Built only where CMake finds Qt5 Widgets (GRIDINPLACEEDIT_QT_PEER).
#pragma once

#include <string>
#include <vector>

namespace gridinplaceeditqt {

inline constexpr const char* kUnavailable = "Qt 5 peer not built: Qt5 Widgets was not found";

#ifdef GRIDINPLACEEDIT_QT_PEER
inline constexpr bool kAvailable = true;
// A QLineEdit with an inline QCompleter (case ignored) over the names, holding typedBefore.
// Untimed; once per process.
void Prepare(const std::vector<std::string>& names, const std::string& typedBefore);
// One key (press and release of the character) typed at the end of the text, completed by a
// completer made afresh (untimed) so that no earlier answer is cached; the CPU seconds of that.
// The text is put back untimed. completed: the text after the key; itemsRead: the item reads the
// completion made.
double Keystroke(char key, std::string& completed, long& itemsRead);
#else
inline constexpr bool kAvailable = false;
inline void Prepare(const std::vector<std::string>&, const std::string&) {}
inline double Keystroke(char, std::string& completed, long& itemsRead) {
  completed.clear();
  itemsRead = 0;
  return 0;
}
#endif

}  // namespace gridinplaceeditqt
