// The walk's own reckoning of which records make up each group of a grouping made while some
// records are hidden: a hidden record belongs to the group of its key, never to a display run.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/rtl/Types.h"

namespace gridwalk {

// A record in the grid's real order before the grouping (after its sort): its name, its key and
// whether it is hidden.
struct TPlacedRecord {
  String Name;
  String Key;
  bool Hidden = false;
};

struct TPlannedGroup {
  String Key;
  int Shown = 0;                 // how many of its records are shown
  std::vector<String> Members;   // shown and hidden, in the order the grouping leaves them
};

// The shown records keep their order, a group for each run of equal keys. A hidden record joins
// a run of its key: the first that ends at or after where it stands, else the last; inside the
// run it keeps its place among the run's records. Hidden records whose key no shown record has
// make a group of their own (one per key), after the runs that start before the first of them.
inline std::vector<TPlannedGroup> PlanGroupsWithHidden(const std::vector<TPlacedRecord>& records) {
  struct TRun {
    String Key;
    size_t First = 0, Last = 0;          // places in records
    std::vector<size_t> Places;          // shown and hidden, ascending once sorted below
  };
  std::vector<TRun> runs;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].Hidden) continue;
    if (runs.empty() || runs.back().Key != records[i].Key) runs.push_back({records[i].Key, i, i, {}});
    runs.back().Last = i;
    runs.back().Places.push_back(i);
  }
  struct TOwnGroup {
    size_t After;  // runs before it
    String Key;
    std::vector<size_t> Places;
  };
  std::vector<TOwnGroup> own;
  std::map<String, size_t> ownOfKey;
  std::vector<std::vector<size_t>> hiddenOfRun(runs.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i].Hidden) continue;
    const String& key = records[i].Key;
    std::optional<size_t> chosen;
    for (size_t r = 0; r < runs.size(); ++r) {
      if (runs[r].Key != key) continue;
      chosen = r;
      if (runs[r].Last >= i) break;
    }
    if (chosen) {
      hiddenOfRun[*chosen].push_back(i);
      continue;
    }
    if (auto it = ownOfKey.find(key); it != ownOfKey.end()) {
      own[it->second].Places.push_back(i);
      continue;
    }
    size_t after = 0;
    while (after < runs.size() && runs[after].First < i) ++after;
    ownOfKey[key] = own.size();
    own.push_back({after, key, {i}});
  }
  std::vector<TPlannedGroup> groups;
  for (size_t r = 0; r <= runs.size(); ++r) {
    for (const TOwnGroup& g : own) {
      if (g.After != r) continue;
      TPlannedGroup group{g.Key, 0, {}};
      for (size_t i : g.Places) group.Members.push_back(records[i].Name);
      groups.push_back(std::move(group));
    }
    if (r == runs.size()) break;
    std::vector<size_t> places = runs[r].Places;
    places.insert(places.end(), hiddenOfRun[r].begin(), hiddenOfRun[r].end());
    std::sort(places.begin(), places.end());
    TPlannedGroup group{runs[r].Key, static_cast<int>(runs[r].Places.size()), {}};
    for (size_t i : places) group.Members.push_back(records[i].Name);
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace gridwalk
