// The multi-column drop-down with 10,000 items, in rounds where the sides alternate:
// - open: the popup opened with a name column that fits its width to the items (AutoSize) and a
//   town column; the grid is loaded, the column measured and the popup shown and painted. Its
//   peers: Qt 5's QTableView over a filled QStandardItemModel with resizeColumnToContents on
//   every row (where Qt 5 Widgets is installed), and as the floor the texts measured alone
//   (GetTextExtentPoint32 of every name, no grid and no window).
// - keystroke: one completing key typed into the edit (the key, its character and its release)
//   whose only match is the last of 10,000 entries. Its floor: a plain prefix scan over a
//   std::vector of the same entries, case kept. Its peer (where Qt 5 Widgets is installed): the
//   same key into Qt 5's QLineEdit completing inline from a QCompleter over the names, case
//   ignored as ours is, the completer made afresh before each key (untimed) so that it completes
//   from all the names instead of its cache of earlier prefixes.
// Times are CPU seconds of the process, so other people's load on the machine counts less than in
// wall time; the load average is printed at the start and the end. Printed: each round, then the
// medians and the median ratio own/peer.
//
// Build (Release) and run: build/release/bench/MultiColumnDropDown_bench
#include <time.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/MultiColumnDropDown_qt.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

using namespace AdvMultiColumnDropDown;

constexpr int kItems = 10000;
constexpr int kRounds = 7;
constexpr int kOpens = 3;        // openings timed per round and side
constexpr int kKeystrokes = 200;  // keystrokes timed per round and side

std::string NameOf(int i) { return "Донација " + std::to_string(i); }
std::string TownOf(int i) {
  static const char* towns[] = {"Скопје", "Битола", "Охрид", "Куманово", "Прилеп", "Штип"};
  return towns[i % 6];
}

std::vector<std::vector<std::string>> Rows() {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(kItems);
  for (int i = 0; i < kItems; ++i) rows.push_back({NameOf(i), TownOf(i)});
  return rows;
}

// The text typed before the timed key, and the key: together they match only the last entry.
const char16_t kLastKey = u'9';
const String& TypedBefore() {
  static const String text = [] {
    String last = UTF8ToString(NameOf(kItems - 1));
    if (last.back() != kLastKey) std::abort();
    last.pop_back();
    return last;
  }();
  return text;
}

// The process's CPU clock: precise to the nanosecond, where getrusage counts in scheduler ticks.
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

// Ours: the drop-down on a shown form of a headless session, the edit focused.
struct OwnSide {
  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TAdvMultiColumnDropDown* Multi = nullptr;

  OwnSide() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 500, 300);
    Multi = new TAdvMultiColumnDropDown(Form);
    Multi->SetParent(Form);
    Multi->SetBounds(40, 40, 200, 21);
    TDropDownColumn* name = Multi->Columns()->Add();
    name->Header = u"Име";
    name->AutoSize = true;
    Multi->Columns()->Add()->Header = u"Град";
    for (int i = 0; i < kItems; ++i) {
      TDropDownItem* item = Multi->Items()->Add();
      item->Text()->Add(UTF8ToString(NameOf(i)));
      item->Text()->Add(UTF8ToString(TownOf(i)));
    }
    Multi->RefreshLookup();
    Form->Show();
    Multi->SetFocus();
    Application->ProcessMessages();
  }

  // Seconds per opening; the popup is closed again untimed.
  double Open() {
    double spent = 0;
    for (int i = 0; i < kOpens; ++i) {
      const double start = CpuSeconds();
      Multi->OpenDropDown();
      Application->ProcessMessages();
      spent += CpuSeconds() - start;
      // Every item is in the grid, under its header row.
      if (!Multi->DroppedDown() || Multi->Grid()->RowCount() != kItems + 1) std::abort();
      Multi->CloseDropDown(true);
      Application->ProcessMessages();
    }
    return spent / kOpens;
  }

  // Seconds per keystroke; the text before it is set again untimed.
  double Keystrokes() {
    HWND edit = Multi->Handle();
    double spent = 0;
    for (int i = 0; i < kKeystrokes; ++i) {
      Multi->SetText(TypedBefore());
      Multi->SetSelStart(static_cast<int>(TypedBefore().size()));
      const double start = CpuSeconds();
      SendMessage(edit, WM_KEYDOWN, kLastKey, 0);
      SendMessage(edit, WM_CHAR, kLastKey, 0);
      SendMessage(edit, WM_KEYUP, kLastKey, 0);
      spent += CpuSeconds() - start;
    }
    if (Multi->Text() != UTF8ToString(NameOf(kItems - 1))) std::abort();
    return spent / kKeystrokes;
  }
};

// The floors: the least work each measured step has to do.
struct FloorSide {
  std::vector<String> Names;
  HDC Dc = CreateImageDC(400, 100);

  FloorSide() {
    for (int i = 0; i < kItems; ++i) Names.push_back(UTF8ToString(NameOf(i)));
  }
  ~FloorSide() { DeleteDC(Dc); }

  double Measure() {
    double spent = 0;
    for (int i = 0; i < kOpens; ++i) {
      const double start = CpuSeconds();
      int widest = 0;
      for (const String& name : Names) {
        TSize size{};
        GetTextExtentPoint32(Dc, name, &size);
        widest = std::max(widest, static_cast<int>(size.cx));
      }
      spent += CpuSeconds() - start;
      if (widest <= 0) std::abort();
    }
    return spent / kOpens;
  }

  double PrefixScans() {
    String typed = TypedBefore() + kLastKey;
    int found = -1;
    const double start = CpuSeconds();
    for (int i = 0; i < kKeystrokes; ++i) {
      found = -1;
      for (size_t e = 0; e < Names.size(); ++e)
        if (Names[e].compare(0, typed.size(), typed) == 0) {
          found = static_cast<int>(e);
          break;
        }
      typed.back() = found < 0 ? u'8' : kLastKey;  // keeps the compiler from hoisting the scan
    }
    const double spent = CpuSeconds() - start;
    if (found != kItems - 1) std::abort();
    return spent / kKeystrokes;
  }
};

// Seconds per keystroke into the Qt peer; stops the bench if a key was not completed from every
// name.
double QtKeystrokes() {
  double spent = 0;
  std::string completed;
  for (int i = 0; i < kKeystrokes; ++i) {
    long read = 0;
    spent += multicolumnqt::Keystroke(static_cast<char>(kLastKey), completed, read);
    if (completed != NameOf(kItems - 1) || read < kItems) std::abort();
  }
  return spent / kKeystrokes;
}

struct Pair {
  const char* Name;
  const char* PeerName;
  std::vector<double> Own, Peer;
};

void PrintRound(int round, const Pair& pair) {
  const double o = pair.Own.back(), p = pair.Peer.back();
  std::printf("round %d %-10s own %10.1f us  %-6s %10.1f us  ratio %.2f\n", round, pair.Name,
              o * 1e6, pair.PeerName, p * 1e6, o / p);
}

void PrintMedian(const Pair& pair) {
  std::vector<double> ratios;
  for (size_t r = 0; r < pair.Own.size(); ++r) ratios.push_back(pair.Own[r] / pair.Peer[r]);
  std::printf("%-10s median: own %10.1f us  %-6s %10.1f us  ratio own/%s %.2f\n", pair.Name,
              bench::Median(pair.Own) * 1e6, pair.PeerName, bench::Median(pair.Peer) * 1e6,
              pair.PeerName, bench::Median(ratios));
}

}  // namespace

int main() {
  std::printf("Multi-column drop-down: %d items, an AutoSize column; %d rounds, sides "
              "alternating; CPU times\n", kItems, kRounds);
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  if (!multicolumnqt::kAvailable) std::printf("%s\n", multicolumnqt::kUnavailable);
  const auto rows = Rows();
  OwnSide own;
  FloorSide floorSide;
  Pair openQt{"open", "qt", {}, {}};
  Pair openFloor{"open", "floor", {}, {}};
  Pair key{"keystroke", "floor", {}, {}};
  Pair keyQt{"keystroke", "qt", {}, {}};
  // One untimed pass of each side warms fonts, caches and the popup's first creation.
  own.Open();
  own.Keystrokes();
  floorSide.Measure();
  floorSide.PrefixScans();
  if (multicolumnqt::kAvailable) {
    multicolumnqt::Open(rows);
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row.front());
    multicolumnqt::PrepareTyping(names, UTF8Encode(TypedBefore()));
    QtKeystrokes();
  }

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
    run(openFloor, [&] { return own.Open(); }, [&] { return floorSide.Measure(); });
    if (multicolumnqt::kAvailable) {
      run(openQt, [&] { return own.Open(); }, [&] {
        double spent = 0;
        for (int i = 0; i < kOpens; ++i) spent += multicolumnqt::Open(rows);
        return spent / kOpens;
      });
    }
    run(key, [&] { return own.Keystrokes(); }, [&] { return floorSide.PrefixScans(); });
    if (multicolumnqt::kAvailable) run(keyQt, [&] { return own.Keystrokes(); }, QtKeystrokes);
  }
  PrintMedian(openFloor);
  if (multicolumnqt::kAvailable) PrintMedian(openQt);
  PrintMedian(key);
  if (multicolumnqt::kAvailable) PrintMedian(keyQt);
  std::printf("load average at end: %s\n", LoadAverage().c_str());
  return 0;
}
