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

// Keys typed into a memo view with code folding on (Memo_fold.cpp), printed.
void RunFoldKeys(int keys);

// A run of keystrokes: the median key and the slowest, in seconds.
struct TKeyTimes {
  double Median, Slowest;
};

// QScintilla 2 for Qt 5 on the offscreen platform: a load (the text set from its UTF-8 bytes in
// place), the mean keystroke with its rewrap, and undoing kRuns runs of kRunLength typed
// characters. The keys wrap at kWidth letters of a font whose letters are all equally wide.
double QsciLoad(const std::string& bytes);
double QsciKeys(const std::string& note);
double QsciUndo(const std::string& note);
// Keystrokes in the middle of the 10 MB text, wrapped: kKeys of them with changeNotices false, when
// the editor sends no modification notices (the container is told nothing of the change), a tenth
// of that with them.
TKeyTimes QsciBigKeys(const std::string& big, bool changeNotices);

// GtkSourceView 4: false when there is no display to start GTK on.
bool GtkInit();
double GtkLoad(const std::string& bytes);
// kKeys keystrokes in the middle of the 10 MB text in a shown view wrapping at kWidth letters,
// each followed by asking where the caret shows (the edited line laid out again).
TKeyTimes GtkBigKeys(const std::string& big);

}  // namespace memopeers
