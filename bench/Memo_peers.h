// The memo benchmark's peers, each in a source of its own: Qt's and GTK's headers cannot meet in
// one translation unit (Qt's keywords break glib's declarations). A peer is built only where its
// development package is installed (MEMO_BENCH_QSCINTILLA, MEMO_BENCH_GTKSOURCEVIEW).
#pragma once

#include <functional>
#include <string>

namespace memopeers {

// What every side of the benchmark works on: the wrap width, keys typed, undo runs.
constexpr int kWidth = 58;
constexpr int kKeys = 2000;
constexpr int kRuns = 100, kRunLength = 100;

// The seconds a piece of work takes.
double Seconds(const std::function<void()>& work);

// QScintilla 2 for Qt 5 on the offscreen platform: a load, the mean keystroke with its rewrap,
// and undoing kRuns runs of kRunLength typed characters.
double QsciLoad(const std::string& bytes);
double QsciKeys(const std::string& note);
double QsciUndo(const std::string& note);

// GtkSourceView 4: false when there is no display to start GTK on.
bool GtkInit();
double GtkLoad(const std::string& bytes);

}  // namespace memopeers
