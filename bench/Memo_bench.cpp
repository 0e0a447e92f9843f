// The memo document next to its peers, one run each, times and ratios printed:
// 1. load a 10 MB, 200,000-line Cyrillic/ASCII text (one line in ten with a TAB); and 10 MB of
//    notes of about 100 characters a line, word wrap on at 58 as the edit forms have it;
// 2. type a character mid-way into a 2,000-line document wrapped at 58 and lay it out again;
// 3. undo 10,000 typed characters: 100 runs of 100 at separate places, one undo step each.
// Floors, always: a std::u16string and a vector of strings doing the same work the plain way
// (decode and split; a naive full rewrap per key, as a whole unwrap and wrap would; (offset, text)
// records replayed backwards). Peers, each only where its development package was installed when
// the bench was built: QScintilla 2 for Qt 5 (offscreen platform) and GtkSourceView 4 (needs a
// display); the bench says which it left out.
//
// Build (Release) and run: scripts/bench Memo_bench [load|keys|fold]; with "load" only the load rows
// run, with "keys" only the keystrokes in the 10 MB text (and in a 20,000-line one beside it), with "fold" only the keys typed into a
// memo view with code folding on (Memo_fold.cpp).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UnicodeText.h"

#include "bench/AllocationCount.h"
#include "bench/Memo_peers.h"

using namespace memopeers;

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

double memopeers::Seconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

namespace {

// Words of a note: Cyrillic and ASCII, as the association's records hold them.
const char* const kWords[] = {"Здружение", "членарина", "uplata", "Скопје", "2024", "годишна",
                              "sednica", "записник", "Петровски", "note", "одлука", "со", "и", "на"};

std::string Line(int i, int words) {
  std::string line;
  for (int w = 0; w < words; ++w) {
    if (w) line += ' ';
    line += kWords[(i * 7 + w * 3) % 14];
  }
  if (i % 10 == 0) line.insert(line.find(' ') + 1, "\t");
  return line;
}

// About 10 MB of UTF-8 in 200,000 lines (or as many lines as asked, of the same kind).
std::string BigText(int lines = 200000) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 56);
  for (int i = 0; i < lines; ++i) {
    text += Line(i, 5);
    text += "\r\n";
  }
  return text;
}

// About 10 MB of notes, each longer than the wrap width.
std::string BigNotes() {
  std::string text;
  text.reserve(11 << 20);
  for (int i = 0; text.size() < (10u << 20); ++i) {
    text += Line(i, 14);
    text += "\r\n";
  }
  return text;
}

std::string NoteText() {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += Line(i, 14);
    text += "\r\n";
  }
  return text;
}

struct TResult {
  const char* Name;
  double Own, Floor, Peer1, Peer2;  // negative: not measured
  const char* Unit;
};

void Print(const TResult& r, double scale) {
  std::printf("%-28s own %10.3f %s  floor %10.3f", r.Name, r.Own * scale, r.Unit, r.Floor * scale);
  if (r.Peer1 >= 0) std::printf("  qscintilla %10.3f", r.Peer1 * scale);
  if (r.Peer2 >= 0) std::printf("  gtksourceview %10.3f", r.Peer2 * scale);
  std::printf("   own/floor %.2f", r.Own / r.Floor);
  if (r.Peer1 > 0) std::printf("  own/qscintilla %.2f", r.Own / r.Peer1);
  if (r.Peer2 > 0) std::printf("  own/gtksourceview %.2f", r.Own / r.Peer2);
  std::printf("\n");
}

// -- the floors

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text, start, i - start);
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  return lines;
}

std::vector<std::u16string> WrapAll(const std::vector<std::u16string>& paragraphs, int width) {
  std::vector<std::u16string> pieces;
  for (const std::u16string& p : paragraphs) {
    std::u16string_view rest(p);
    while (rest.size() > static_cast<size_t>(width)) {
      int n = TMemoDocument::CutFirstPiece(rest, width);
      pieces.emplace_back(rest.substr(0, static_cast<size_t>(n)));
      rest.remove_prefix(static_cast<size_t>(n));
    }
    pieces.emplace_back(rest);
  }
  return pieces;
}


// -- ours

double OwnLoad(const std::string& bytes) {
  TMemoDocument doc;
  TStringStream stream(bytes);
  double t = Seconds([&] { doc.Lines()->LoadFromStream(&stream); });
  if (doc.Count() != 200001) std::abort();
  return t;
}

double OwnWrappedLoad(const std::string& bytes, int paragraphs) {
  TMemoDocument doc;
  doc.SetWordWrap(wwRightMargin, kWidth);
  TStringStream stream(bytes);
  double t = Seconds([&] { doc.Lines()->LoadFromStream(&stream); });
  if (doc.Count() <= paragraphs) std::abort();
  return t;
}

// Keystrokes at the middle of the document, alternating typing and Backspace so that it keeps its
// size; returns the time per key and the longest.
std::pair<double, double> OwnKeys(const std::string& note) {
  TMemoDocument doc;
  doc.SetWordWrap(wwRightMargin, kWidth);
  doc.Lines()->SetTextFromString(UTF8ToString(note));
  int middle = doc.TextLength() / 2;
  TEditContext ctx;
  ctx.State.Caret = doc.OffsetToPos(middle);
  double longest = 0;
  double total = Seconds([&] {
    for (int k = 0; k < kKeys; ++k) {
      auto start = Clock::now();
      ctx.State = k % 2 == 0 ? doc.InsertChar(ctx, u"ж") : doc.Backspace(ctx);
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
    }
  });
  return {total / kKeys, longest};
}

// The same keystrokes in the middle of the 10 MB text, wrapped as the edit forms wrap. Besides
// each key's wall time the bench keeps this thread's CPU time and its page faults, so that a slow
// key tells its cause: slow on the wall but not in CPU, it waited for a core (a scheduler slice on
// a loaded machine); slow in both with a page fault, the kernel gave it a fresh page of memory
// (the undo list's first hundred records take new heap); slow in both without a fault, and at the
// same key in every run, it is the document's own work.
struct TKeyTime {
  int Index;
  double Wall, Cpu;
  long Faults;
};

// The keys' times, and the allocations they made in all (a key that lays out its line in buffers
// kept from the key before allocates only its undo record).
struct TKeyRun {
  std::vector<TKeyTime> Keys;
  long Allocations = 0;
};

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

TKeyRun OwnBigKeys(const std::string& big) {
  TMemoDocument doc;
  doc.SetWordWrap(wwRightMargin, kWidth);
  doc.Lines()->SetTextFromString(UTF8ToString(big));
  TEditContext ctx;
  ctx.State.Caret = doc.OffsetToPos(doc.TextLength() / 2);
  TKeyRun run;
  std::vector<TKeyTime>& keys = run.Keys;
  keys.reserve(kKeys);
  const long allocationsBefore = AllocationCount();
  for (int k = 0; k < kKeys; ++k) {
    // The CPU clock and the fault count are read outside the wall clock: each read is a system
    // call of its own.
    const long faultsBefore = ThreadFaults();
    const double cpuStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    ctx.State = k % 2 == 0 ? doc.InsertChar(ctx, u"ж") : doc.Backspace(ctx);
    const auto end = Clock::now();
    const double cpuEnd = ThreadCpuSeconds();
    const long faultsAfter = ThreadFaults();
    keys.push_back({k, std::chrono::duration<double>(end - start).count(), cpuEnd - cpuStart,
                    faultsAfter - faultsBefore});
  }
  run.Allocations = AllocationCount() - allocationsBefore;
  return run;
}

void PrintKey(const TKeyTime& key) {
  std::printf(" #%d %.1f/%.1f us", key.Index, key.Wall * 1e6, key.Cpu * 1e6);
  if (key.Faults > 0) std::printf(" %ld fault%s", key.Faults, key.Faults > 1 ? "s" : "");
}

// Prints the keys' figures under the given caption; returns the median key's wall time.
double PrintBigKeys(const char* caption, const TKeyRun& run) {
  const std::vector<TKeyTime>& keys = run.Keys;
  std::vector<TKeyTime> slow = keys;
  std::sort(slow.begin(), slow.end(),
            [](const TKeyTime& a, const TKeyTime& b) { return a.Wall > b.Wall; });
  const auto over = std::count_if(keys.begin(), keys.end(),
                                  [](const TKeyTime& key) { return key.Wall > 50e-6; });
  std::printf("%-28s own median %.3f us, slowest %.3f us; %ld keys over 50 us (goal: slowest "
              "under 50 us)\n",
              caption, slow[slow.size() / 2].Wall * 1e6, slow.front().Wall * 1e6,
              static_cast<long>(over));
  // A slow key of the document's own work comes back at the same number in every run.
  std::printf("%-28s slowest keys, wall/CPU:", "");
  for (size_t i = 0; i < 5 && i < slow.size(); ++i) PrintKey(slow[i]);
  std::printf("\n%-28s slowest key without a page fault:", "");
  const auto unfaulted = std::find_if(slow.begin(), slow.end(),
                                      [](const TKeyTime& key) { return key.Faults == 0; });
  if (unfaulted != slow.end()) PrintKey(*unfaulted);
  std::printf("; keys with a fault:");
  for (const TKeyTime& key : keys)
    if (key.Faults > 0) std::printf(" #%d", key.Index);
  std::printf("\n%-28s allocations per key: %.2f\n", "",
              static_cast<double>(run.Allocations) / static_cast<double>(keys.size()));
  return slow[slow.size() / 2].Wall;
}

// The same keys in a text a tenth as long and in the 10 MB one: a key whose cost grows with the
// text shows as a ratio of the medians well above 1.
void PrintKeysBySize(const std::string& big) {
  const double small = PrintBigKeys("keystroke in 20,000 lines", OwnBigKeys(BigText(20000)));
  const double large = PrintBigKeys("keystroke in 10 MB", OwnBigKeys(big));
  std::printf("%-28s median at 200,000 lines / at 20,000 lines: %.2f (goal: within 1.5)\n", "",
              large / small);
}

double OwnUndo(const std::string& note) {
  TMemoDocument doc;
  doc.SetWordWrap(wwRightMargin, kWidth);
  doc.Lines()->SetTextFromString(UTF8ToString(note));
  String original = doc.Text();
  for (int r = 0; r < kRuns; ++r) {
    TEditContext ctx;
    ctx.State.Caret = doc.OffsetToPos(doc.TextLength() * r / kRuns);
    for (int c = 0; c < kRunLength; ++c) ctx.State = doc.InsertChar(ctx, c % 9 == 8 ? u" " : u"щ");
  }
  if (doc.UndoList().Count() != kRuns) std::abort();
  TEditContext ctx;
  double t = Seconds([&] {
    while (doc.UndoList().Pos < doc.UndoList().Count()) ctx.State = doc.Undo(ctx);
  });
  if (doc.Text() != original) std::abort();
  return t;
}

// -- floors

double FloorLoad(const std::string& bytes) {
  std::vector<std::u16string> lines;
  double t = Seconds([&] { lines = SplitLines(UTF8ToString(bytes)); });
  if (lines.size() != 200001) std::abort();
  return t;
}

// Decode, split and cut every paragraph into its pieces.
double FloorWrappedLoad(const std::string& bytes, int paragraphs) {
  std::vector<std::u16string> pieces;
  double t = Seconds([&] { pieces = WrapAll(SplitLines(UTF8ToString(bytes)), kWidth); });
  if (static_cast<int>(pieces.size()) <= paragraphs) std::abort();
  return t;
}

double FloorKeys(const std::string& note) {
  std::vector<std::u16string> paragraphs = SplitLines(UTF8ToString(note));
  size_t p = paragraphs.size() / 2, at = paragraphs[p].size() / 2;
  size_t pieces = 0;
  double total = Seconds([&] {
    for (int k = 0; k < kKeys; ++k) {
      if (k % 2 == 0)
        paragraphs[p].insert(at, 1, u'ж');
      else
        paragraphs[p].erase(at, 1);
      pieces += WrapAll(paragraphs, kWidth).size();
    }
  });
  if (pieces == 0) std::abort();
  return total / kKeys;
}

double FloorUndo(const std::string& note) {
  std::u16string text = UTF8ToString(note);
  std::u16string original = text;
  struct TRecord {
    size_t Offset;
    std::u16string Text;
  };
  std::vector<TRecord> records;
  for (int r = 0; r < kRuns; ++r) {
    TRecord record{text.size() * static_cast<size_t>(r) / kRuns, {}};
    while (record.Offset > 0 && text[record.Offset - 1] == u'\r') --record.Offset;
    for (int c = 0; c < kRunLength; ++c) {
      char16_t ch = c % 9 == 8 ? u' ' : u'щ';
      text.insert(record.Offset + record.Text.size(), 1, ch);
      record.Text.push_back(ch);
    }
    records.push_back(std::move(record));
  }
  double t = Seconds([&] {
    for (auto it = records.rbegin(); it != records.rend(); ++it) text.erase(it->Offset, it->Text.size());
  });
  if (text != original) std::abort();
  return t;
}



}  // namespace

// Each side runs once per round; the order turns round every round, so that neither side always
// runs on a warmer (or more loaded) machine. A side's figure is its median over the rounds.
constexpr int kRounds = 5;
using TSide = std::function<double()>;

std::vector<double> MedianOfRounds(const std::vector<TSide>& sides) {
  std::vector<std::vector<double>> times(sides.size());
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < sides.size(); ++i) {
      const size_t side = round % 2 == 0 ? i : sides.size() - 1 - i;
      if (sides[side]) times[side].push_back(sides[side]());
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& t : times) {
    if (t.empty()) {
      medians.push_back(-1);
      continue;
    }
    std::sort(t.begin(), t.end());
    medians.push_back(t[t.size() / 2]);
  }
  return medians;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one.empty() ? "unknown" : one;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "fold") {
    std::printf("load average at start: %s\n", LoadAverage().c_str());
    RunFoldKeys(40);
    std::printf("load average at end: %s\n", LoadAverage().c_str());
    return 0;
  }
  const bool loadOnly = argc > 1 && std::string(argv[1]) == "load";
  std::string big = BigText();
  if (argc > 1 && std::string(argv[1]) == "keys") {
    std::printf("load average at start: %s\n", LoadAverage().c_str());
    PrintKeysBySize(big);
    std::printf("load average at end: %s\n", LoadAverage().c_str());
    return 0;
  }
  std::string notes = BigNotes();
  const int noteParagraphs = static_cast<int>(std::count(notes.begin(), notes.end(), '\n')) + 1;
  std::string note = NoteText();
  std::printf("Memo document benchmark: %.1f MB in 200,000 lines; a note of 2,000 lines wrapped at %d\n",
              big.size() / 1048576.0, kWidth);
#ifndef MEMO_BENCH_QSCINTILLA
  std::printf("QScintilla peer not built: libqscintilla2-qt5-dev was not installed\n");
#endif
#ifdef MEMO_BENCH_GTKSOURCEVIEW
  bool display = GtkInit();
  if (!display) std::printf("GtkSourceView peer skipped: no display\n");
#else
  std::printf("GtkSourceView peer not built: libgtksourceview-4-dev was not installed\n");
#endif

  std::printf("load average at start: %s; %d rounds, sides alternating, medians shown\n",
              LoadAverage().c_str(), kRounds);

  TSide qsciLoad, gtkLoad, qsciKeys, qsciUndo;
#ifdef MEMO_BENCH_QSCINTILLA
  qsciLoad = [&] { return QsciLoad(big); };
  qsciKeys = [&] { return QsciKeys(note); };
  qsciUndo = [&] { return QsciUndo(note); };
#endif
#ifdef MEMO_BENCH_GTKSOURCEVIEW
  if (display) gtkLoad = [&] { return GtkLoad(big); };
#endif

  std::vector<double> m = MedianOfRounds({[&] { return OwnLoad(big); },
                                          [&] { return FloorLoad(big); }, qsciLoad, gtkLoad});
  Print({"load 10 MB", m[0], m[1], m[2], m[3], "ms"}, 1e3);

  m = MedianOfRounds({[&] { return OwnWrappedLoad(notes, noteParagraphs); },
                      [&] { return FloorWrappedLoad(notes, noteParagraphs); }});
  Print({"load 10 MB wrapped at 58", m[0], m[1], -1, -1, "ms"}, 1e3);
  if (loadOnly) {
    std::printf("load average at end: %s\n", LoadAverage().c_str());
    return 0;
  }

  double longest = 0;
  m = MedianOfRounds({[&] {
                        auto [perKey, slowest] = OwnKeys(note);
                        longest = std::max(longest, slowest);
                        return perKey;
                      },
                      [&] { return FloorKeys(note); }, qsciKeys});
  Print({"keystroke + rewrap", m[0], m[1], m[2], -1, "us"}, 1e6);
  std::printf("%-28s own longest keystroke %.3f us (goal: well under 1000 us)\n", "", longest * 1e6);

  PrintKeysBySize(big);
#ifdef MEMO_BENCH_QSCINTILLA
  for (bool notices : {true, false}) {
    TKeyTimes q = QsciBigKeys(big, notices);
    std::printf("%-28s qscintilla%s median %.3f us, slowest %.3f us\n", "", notices ? "" : " without change notices", q.Median * 1e6, q.Slowest * 1e6);
  }
#endif
#ifdef MEMO_BENCH_GTKSOURCEVIEW
  if (display) {
    TKeyTimes g = GtkBigKeys(big);
    std::printf("%-28s gtksourceview median %.3f us, slowest %.3f us\n", "", g.Median * 1e6, g.Slowest * 1e6);
  }
#endif

  m = MedianOfRounds({[&] { return OwnUndo(note); }, [&] { return FloorUndo(note); }, qsciUndo});
  Print({"undo 10,000 typed chars", m[0], m[1], m[2], -1, "ms"}, 1e3);
  std::printf("load average at end: %s\n", LoadAverage().c_str());
  return 0;
}
