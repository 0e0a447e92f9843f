// Typing into a grid cell's editor, per keystroke (its key, character and release), in rounds
// where the sides alternate:
// - own: the string grid's default cell editor with Lookup on and 10,000 lookup items. The text
//   before the timed key and the key match only the last item, so the completion scans every
//   item before it completes and selects the rest;
// - tstringgrid: the platform TStringGrid's editor taking the same key (no lookup);
// - qt: Qt 5's QLineEdit completing inline from a QCompleter over the same 10,000 names, case
//   ignored (where Qt 5 Widgets is installed). The completer is made afresh before each key,
//   untimed: it caches the matches of every prefix it was asked for, and the same key typed again
//   would be answered from that cache, where the grid completes every key from all its items. The
//   bench stops if a timed Qt key read fewer items than there are.
// Each timed key is taken back untimed. Times are CPU seconds of the process; the load average is
// printed at the start and the end. Printed: each round, then the medians and the median ratios.
//
// Build (Release) and run: build/bench/bench/GridInplaceEdit_bench
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/GridInplaceEdit_qt.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/UiSession.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

namespace {

constexpr int kItems = 10000;
constexpr int kRounds = 7;
constexpr int kKeys = 100;  // keystrokes timed per round and side

std::string NameOf(int i) {
  static const char* names[] = {"Ана",   "Бојана", "Гордана", "Драган",
                                "Бобан", "Весна",  "Зоран",   "Јована"};
  return std::string(names[i % 8]) + " " + std::to_string(i);
}

// The text typed before the timed key, and the key: together they match only the last item.
constexpr char kLastKey = '9';
const std::string& TypedBefore() {
  static const std::string text = [] {
    std::string last = NameOf(kItems - 1);
    if (last.back() != kLastKey) std::abort();
    last.pop_back();
    return last;
  }();
  return text;
}

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

// One keystroke into an edit, timed; the text is put back untimed.
double Keystroke(TInplaceEdit* edit, const String& before) {
  HWND window = edit->Handle();
  const double start = CpuSeconds();
  SendMessage(window, WM_KEYDOWN, static_cast<WPARAM>(kLastKey), 0);
  SendMessage(window, WM_CHAR, static_cast<WPARAM>(kLastKey), 0);
  SendMessage(window, WM_KEYUP, static_cast<WPARAM>(kLastKey), 0);
  const double spent = CpuSeconds() - start;
  edit->SetText(before);
  edit->SetSelStart(static_cast<int>(before.size()));
  edit->SetSelLength(0);
  return spent;
}

// Both grids on one shown form of a headless session, each with its editor open on a cell.
struct Sides {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TZozIvozedOrer* Own = nullptr;
  TStringGrid* Plain = nullptr;
  String Before = UTF8ToString(TypedBefore());
  String Last = UTF8ToString(NameOf(kItems - 1));

  Sides() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 700, 300);
    Own = new TZozIvozedOrer(Form);
    Own->SetParent(Form);
    Own->SetBounds(10, 10, 320, 200);
    Own->SetOptions(Own->Options() << goEditing);
    Own->SetLookup(true);
    for (int i = 0; i < kItems; ++i) Own->LookupItems()->Add(UTF8ToString(NameOf(i)));
    Plain = new TStringGrid(Form);
    Plain->SetParent(Form);
    Plain->SetBounds(340, 10, 320, 200);
    Plain->SetOptions(Plain->Options() << goEditing);
    Form->Show();
    Open(Own);
    Open(Plain);
  }

  void Open(TCustomGrid* grid) {
    grid->SetFocus();
    grid->SetEditorMode(true);
    Application->ProcessMessages();
    TInplaceEdit* edit = grid->InplaceEditor();
    if (!edit || !edit->Visible()) std::abort();
    edit->SetFocus();
    edit->SetText(Before);
    edit->SetSelStart(static_cast<int>(Before.size()));
  }

  double OwnKeys() {
    Open(Own);
    double spent = 0;
    for (int i = 0; i < kKeys; ++i) spent += Keystroke(Own->InplaceEditor(), Before);
    // One more key, untimed: the completion found the last item.
    TInplaceEdit* edit = Own->InplaceEditor();
    SendMessage(edit->Handle(), WM_KEYDOWN, static_cast<WPARAM>(kLastKey), 0);
    SendMessage(edit->Handle(), WM_CHAR, static_cast<WPARAM>(kLastKey), 0);
    SendMessage(edit->Handle(), WM_KEYUP, static_cast<WPARAM>(kLastKey), 0);
    if (edit->Text() != Last) std::abort();
    return spent / kKeys;
  }

  double PlainKeys() {
    Open(Plain);
    double spent = 0;
    for (int i = 0; i < kKeys; ++i) spent += Keystroke(Plain->InplaceEditor(), Before);
    TInplaceEdit* edit = Plain->InplaceEditor();
    SendMessage(edit->Handle(), WM_CHAR, static_cast<WPARAM>(kLastKey), 0);
    if (edit->Text() != Last) std::abort();
    return spent / kKeys;
  }
};

double QtKeys() {
  double spent = 0;
  std::string completed;
  for (int i = 0; i < kKeys; ++i) {
    long read = 0;
    spent += gridinplaceeditqt::Keystroke(kLastKey, completed, read);
    if (completed != NameOf(kItems - 1) || read < kItems) std::abort();
  }
  return spent / kKeys;
}

struct Pair {
  const char* PeerName;
  std::vector<double> Own, Peer;
};

void PrintRound(int round, const Pair& pair) {
  const double o = pair.Own.back(), p = pair.Peer.back();
  std::printf("round %d own %9.1f us  %-11s %9.1f us  ratio %.2f\n", round, o * 1e6,
              pair.PeerName, p * 1e6, o / p);
}

void PrintMedian(const Pair& pair) {
  std::vector<double> ratios;
  for (size_t r = 0; r < pair.Own.size(); ++r) ratios.push_back(pair.Own[r] / pair.Peer[r]);
  std::printf("median: own %9.1f us  %-11s %9.1f us  ratio own/%s %.2f\n",
              bench::Median(pair.Own) * 1e6, pair.PeerName, bench::Median(pair.Peer) * 1e6,
              pair.PeerName, bench::Median(ratios));
}

}  // namespace

int main() {
  std::printf("Grid in-place edit: one keystroke with %d lookup items; %d rounds of %d keys, "
              "sides alternating; CPU times\n",
              kItems, kRounds, kKeys);
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  if (!gridinplaceeditqt::kAvailable) std::printf("%s\n", gridinplaceeditqt::kUnavailable);
  Sides sides;
  std::vector<std::string> names;
  for (int i = 0; i < kItems; ++i) names.push_back(NameOf(i));
  gridinplaceeditqt::Prepare(names, TypedBefore());
  // One untimed pass of each side warms fonts and caches.
  sides.OwnKeys();
  sides.PlainKeys();
  if (gridinplaceeditqt::kAvailable) QtKeys();

  Pair plain{"tstringgrid", {}, {}};
  Pair qt{"qt", {}, {}};
  for (int round = 1; round <= kRounds; ++round) {
    // The side that goes first changes every round.
    const bool ownFirst = round % 2 == 1;
    auto run = [&](Pair& pair, const std::function<double()>& peerPass) {
      double o = 0, p = 0;
      if (ownFirst) o = sides.OwnKeys();
      p = peerPass();
      if (!ownFirst) o = sides.OwnKeys();
      pair.Own.push_back(o);
      pair.Peer.push_back(p);
      PrintRound(round, pair);
    };
    run(plain, [&] { return sides.PlainKeys(); });
    if (gridinplaceeditqt::kAvailable) run(qt, [] { return QtKeys(); });
  }
  PrintMedian(plain);
  if (gridinplaceeditqt::kAvailable) PrintMedian(qt);
  std::printf("load average at end: %s\n", LoadAverage().c_str());
  return 0;
}
