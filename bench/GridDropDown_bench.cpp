// The grid drop-down with 10,000 items, per keystroke, in rounds where the sides alternate:
// - lookup: one key typed into the edit (its key, character and release) whose only match is the
//   last of the 10,000 entries, so the lookup and the completion scan every entry. Its floor: a
//   plain case-ignoring prefix scan over a std::vector of the same names.
// - narrow: one character typed into the open list with lmNarrowDown, which narrows the grid's
//   10,000 rows to the 2,500 whose name contains it in either case. Its peers: Qt 5's
//   QSortFilterProxyModel over a QStandardItemModel, filtering by a fixed string with case
//   ignored (where Qt 5 Widgets is installed), and as the floor a std::vector scan that collects
//   the indexes of the names that contain the upper-cased text.
// Times are CPU seconds of the process; the load average is printed at the start and the end.
// Printed: each round, then the medians and the median ratio own/peer.
//
// Build (Release) and run: build/bench/bench/GridDropDown_bench
#include <time.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/GridDropDown_qt.h"
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/WinApi.h"

namespace {

using namespace AdvCustomGridDropDown;

constexpr int kItems = 10000;
constexpr int kRounds = 7;
constexpr int kLookups = 100;  // keystrokes timed per round and side
constexpr int kNarrows = 10;

// Two of the eight names contain "б" in one case or the other: a quarter of the rows stay.
std::string NameOf(int i) {
  static const char* names[] = {"Ана",   "бојана", "Гордана", "Драган",
                                "Бобан", "Весна",  "Зоран",   "Јована"};
  return std::string(names[i % 8]) + " " + std::to_string(i);
}
constexpr char16_t kNarrowKey = u'Б';
constexpr int kNarrowRows = kItems / 4;

// The text typed before the timed key, and the key: together they match only the last entry.
constexpr char16_t kLastKey = u'9';
const String& TypedBefore() {
  static const String text = [] {
    String last = UTF8ToString(NameOf(kItems - 1));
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

TAdvGridDropDown* MakeDropDown(TForm* form, int top, TLookupMethod method) {
  auto* dropDown = new TAdvGridDropDown(form);
  dropDown->SetParent(form);
  dropDown->SetBounds(40, top, 200, 21);
  dropDown->LookupMethod = method;
  dropDown->Columns()->Add()->Header = u"Име";
  for (int i = 0; i < kItems; ++i) dropDown->Items()->Add()->Text()->Add(UTF8ToString(NameOf(i)));
  dropDown->BuildLookupList();
  return dropDown;
}

// Ours: two drop-downs on a shown form of a headless session.
struct OwnSide {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TAdvGridDropDown* Lookup = nullptr;
  TAdvGridDropDown* Narrow = nullptr;

  OwnSide() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 500, 300);
    Lookup = MakeDropDown(Form, 40, TLookupMethod::lmLookup);
    Narrow = MakeDropDown(Form, 80, TLookupMethod::lmNarrowDown);
    Form->Show();
    Narrow->SetFocus();
    Narrow->OpenDropDown();
    Application->ProcessMessages();
    if (!Narrow->DroppedDown()) std::abort();
    Lookup->SetFocus();
    // The buffer and the text stand at the typed text; each timed key is taken back untimed.
    for (char16_t ch : TypedBefore()) SendMessage(Lookup->Handle(), WM_CHAR, ch, 0);
    if (Lookup->LookupBuffer() != TypedBefore()) std::abort();
  }

  double Lookups() {
    HWND edit = Lookup->Handle();
    double spent = 0;
    for (int i = 0; i < kLookups; ++i) {
      const double start = CpuSeconds();
      SendMessage(edit, WM_KEYDOWN, kLastKey, 0);
      SendMessage(edit, WM_CHAR, kLastKey, 0);
      SendMessage(edit, WM_KEYUP, kLastKey, 0);
      spent += CpuSeconds() - start;
      if (Lookup->ItemIndex() != kItems - 1) std::abort();
      Lookup->SetSelStart(static_cast<int>(Lookup->Text().size()));
      Lookup->SetSelLength(0);
      Lookup->ProcessLookupKey(u'\b');
    }
    return spent / kLookups;
  }

  double Narrows() {
    TAdvColGrid* grid = Narrow->GetColGrid();
    double spent = 0;
    for (int i = 0; i < kNarrows; ++i) {
      const double start = CpuSeconds();
      SendMessage(grid->Handle(), WM_CHAR, kNarrowKey, 0);
      spent += CpuSeconds() - start;
      if (grid->RowCount() != kNarrowRows + 1) std::abort();
      char16_t escape = u'\x1B';
      Narrow->ControlKeyPress(grid, escape);
      grid->RemoveAllFilters();
      if (grid->RowCount() != kItems + 1) std::abort();
    }
    return spent / kNarrows;
  }
};

// The floors: the least work each keystroke has to do.
struct FloorSide {
  std::vector<String> Names;

  FloorSide() {
    for (int i = 0; i < kItems; ++i) Names.push_back(UTF8ToString(NameOf(i)));
  }

  double PrefixScans() {
    String typed = TypedBefore() + kLastKey;
    int found = -1;
    const double start = CpuSeconds();
    for (int i = 0; i < kLookups; ++i) {
      found = -1;
      for (size_t e = 0; e < Names.size(); ++e)
        if (AnsiStartsText(typed, Names[e])) {
          found = static_cast<int>(e);
          break;
        }
      typed.back() = found < 0 ? u'8' : kLastKey;  // keeps the compiler from hoisting the scan
    }
    const double spent = CpuSeconds() - start;
    if (found != kItems - 1) std::abort();
    return spent / kLookups;
  }

  double ContainsScans() {
    const String typed = AnsiUpperCaseUnits(String(1, kNarrowKey));
    std::vector<int> kept;
    const double start = CpuSeconds();
    for (int i = 0; i < kNarrows; ++i) {
      kept.clear();
      for (size_t e = 0; e < Names.size(); ++e)
        if (AnsiUpperCaseUnits(Names[e]).find(typed) != String::npos)
          kept.push_back(static_cast<int>(e));
    }
    const double spent = CpuSeconds() - start;
    if (kept.size() != static_cast<size_t>(kNarrowRows)) std::abort();
    return spent / kNarrows;
  }
};

struct Pair {
  const char* Name;
  const char* PeerName;
  std::vector<double> Own, Peer;
};

void PrintRound(int round, const Pair& pair) {
  const double o = pair.Own.back(), p = pair.Peer.back();
  std::printf("round %d %-7s own %10.1f us  %-6s %10.1f us  ratio %.2f\n", round, pair.Name,
              o * 1e6, pair.PeerName, p * 1e6, o / p);
}

void PrintMedian(const Pair& pair) {
  std::vector<double> ratios;
  for (size_t r = 0; r < pair.Own.size(); ++r) ratios.push_back(pair.Own[r] / pair.Peer[r]);
  std::printf("%-7s median: own %10.1f us  %-6s %10.1f us  ratio own/%s %.2f\n", pair.Name,
              bench::Median(pair.Own) * 1e6, pair.PeerName, bench::Median(pair.Peer) * 1e6,
              pair.PeerName, bench::Median(ratios));
}

double QtNarrows() {
  double spent = 0;
  for (int i = 0; i < kNarrows; ++i) {
    int rows = 0;
    spent += griddropdownqt::Narrow(UTF8Encode(String(1, kNarrowKey)), rows);
    if (rows != kNarrowRows) std::abort();
  }
  return spent / kNarrows;
}

}  // namespace

int main() {
  std::printf("Grid drop-down: %d items, per keystroke; %d rounds, sides alternating; CPU times\n",
              kItems, kRounds);
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  if (!griddropdownqt::kAvailable) std::printf("%s\n", griddropdownqt::kUnavailable);
  OwnSide own;
  FloorSide floorSide;
  std::vector<std::string> names;
  for (int i = 0; i < kItems; ++i) names.push_back(NameOf(i));
  griddropdownqt::Prepare(names);
  Pair lookup{"lookup", "floor", {}, {}};
  Pair narrowFloor{"narrow", "floor", {}, {}};
  Pair narrowQt{"narrow", "qt", {}, {}};
  // One untimed pass of each side warms fonts and caches.
  own.Lookups();
  own.Narrows();
  floorSide.PrefixScans();
  floorSide.ContainsScans();
  if (griddropdownqt::kAvailable) QtNarrows();

  for (int round = 1; round <= kRounds; ++round) {
    // The side that goes first changes every round.
    const bool ownFirst = round % 2 == 1;
    auto run = [&](Pair& pair, const std::function<double()>& ownPass,
                   const std::function<double()>& peerPass) {
      double o = 0, p = 0;
      if (ownFirst) o = ownPass();
      p = peerPass();
      if (!ownFirst) o = ownPass();
      pair.Own.push_back(o);
      pair.Peer.push_back(p);
      PrintRound(round, pair);
    };
    run(lookup, [&] { return own.Lookups(); }, [&] { return floorSide.PrefixScans(); });
    run(narrowFloor, [&] { return own.Narrows(); }, [&] { return floorSide.ContainsScans(); });
    if (griddropdownqt::kAvailable)
      run(narrowQt, [&] { return own.Narrows(); }, [] { return QtNarrows(); });
  }
  PrintMedian(lookup);
  PrintMedian(narrowFloor);
  if (griddropdownqt::kAvailable) PrintMedian(narrowQt);
  std::printf("load average at end: %s\n", LoadAverage().c_str());
  return 0;
}
