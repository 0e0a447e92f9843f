// Planning a grouping's groups over shown and hidden records alike: a hidden record belongs to
// the group of its own key, so the group's node takes it in and it comes back under its header.
#include "controls/grid/rows/GroupPlan.h"

#include <map>

namespace AdvGridGroup {

std::vector<TGroupPlan> PlanGroups(const std::vector<String>& shownKeys, const std::vector<int>& shownReal,
                                   const std::vector<String>& hiddenKeys, const std::vector<int>& hiddenReal) {
  // The runs of equal keys among the shown records; an empty key is a key like any other.
  struct TRun {
    int Start = 0, Count = 0;
    std::vector<int> Hidden;
  };
  std::vector<TRun> runs;
  std::map<String, std::vector<size_t>> runsOfKey;
  for (size_t i = 0; i < shownKeys.size(); ++i) {
    if (runs.empty() || shownKeys[i] != shownKeys[static_cast<size_t>(runs.back().Start)]) {
      runs.push_back({static_cast<int>(i), 0, {}});
      runsOfKey[shownKeys[i]].push_back(runs.size() - 1);
    }
    ++runs.back().Count;
  }
  auto lastRealOf = [&](const TRun& run) { return shownReal[static_cast<size_t>(run.Start + run.Count - 1)]; };
  // Groups of hidden records only, each after the number of runs it follows.
  struct TOrphan {
    size_t After;
    String Key;
    std::vector<int> Hidden;
  };
  std::vector<TOrphan> orphans;
  std::map<String, size_t> orphanOfKey;
  for (size_t h = 0; h < hiddenKeys.size(); ++h) {
    const auto found = runsOfKey.find(hiddenKeys[h]);
    if (found != runsOfKey.end()) {
      size_t chosen = found->second.back();
      for (size_t r : found->second)
        if (lastRealOf(runs[r]) >= hiddenReal[h]) {
          chosen = r;
          break;
        }
      runs[chosen].Hidden.push_back(static_cast<int>(h));
      continue;
    }
    const auto orphan = orphanOfKey.find(hiddenKeys[h]);
    if (orphan != orphanOfKey.end()) {
      orphans[orphan->second].Hidden.push_back(static_cast<int>(h));
      continue;
    }
    size_t after = 0;
    while (after < runs.size() && shownReal[static_cast<size_t>(runs[after].Start)] < hiddenReal[h]) ++after;
    orphanOfKey[hiddenKeys[h]] = orphans.size();
    orphans.push_back({after, hiddenKeys[h], {static_cast<int>(h)}});
  }
  std::vector<TGroupPlan> groups;
  auto addOrphansAfter = [&](size_t after) {
    for (const TOrphan& orphan : orphans) {
      if (orphan.After != after) continue;
      TGroupPlan group{orphan.Key, 0, {}};
      for (int h : orphan.Hidden) group.Members.push_back({true, h});
      groups.push_back(std::move(group));
    }
  };
  for (size_t r = 0; r <= runs.size(); ++r) {
    addOrphansAfter(r);
    if (r == runs.size()) break;
    const TRun& run = runs[r];
    TGroupPlan group{shownKeys[static_cast<size_t>(run.Start)], run.Count, {}};
    // The run's shown and hidden records merged by their real rows (both lists ascend).
    size_t h = 0;
    for (int s = run.Start; s < run.Start + run.Count; ++s) {
      while (h < run.Hidden.size() &&
             hiddenReal[static_cast<size_t>(run.Hidden[h])] < shownReal[static_cast<size_t>(s)])
        group.Members.push_back({true, run.Hidden[h++]});
      group.Members.push_back({false, s});
    }
    while (h < run.Hidden.size()) group.Members.push_back({true, run.Hidden[h++]});
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace AdvGridGroup
