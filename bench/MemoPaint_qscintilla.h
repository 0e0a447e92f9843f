// The QScintilla peer of the memo painting benchmark, kept in its own source so that the rest of
// the benchmark builds without Qt. Built only where CMake finds QScintilla for Qt 5
// (MEMOPAINT_QSCINTILLA_PEER).
#pragma once

#include <string>

namespace memopaintqsci {

inline constexpr const char* kUnavailable =
    "QScintilla peer not built: QScintilla for Qt 5 was not found";

#ifdef MEMOPAINT_QSCINTILLA_PEER
inline constexpr bool kAvailable = true;
// An 800 x 600 editor with QScintilla's SQL lexer and a line-number margin, holding the UTF-8
// text, shown on the offscreen platform. Untimed; once per process.
void Prepare(const std::string& text);
// The line shown at the top.
void SetTopLine(int line);
// The editor's text area rendered into an image, as a paint would draw it on screen.
void Paint();
// The styles found so far forgotten, so that the next paint lexes the text from its start.
void ForgetStyles();
#else
inline constexpr bool kAvailable = false;
inline void Prepare(const std::string&) {}
inline void SetTopLine(int) {}
inline void Paint() {}
inline void ForgetStyles() {}
#endif

}  // namespace memopaintqsci
