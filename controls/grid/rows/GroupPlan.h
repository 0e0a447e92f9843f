// Which records make up each group of a grouping, hidden records included, and in what order.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

namespace AdvGridGroup {

// A record of a group: a shown row (its offset among the shown records) or a hidden record
// (its index among the hidden ones).
struct TGroupMember {
  bool Hidden;
  int Index;
};

struct TGroupPlan {
  String Key;
  int ShownCount = 0;
  std::vector<TGroupMember> Members;  // in their final order
};

// The groups in their final order. The shown records keep their order, a group for each run of
// equal keys. A hidden record joins a run of its key (the one it stands in or before, else the
// last), taking its place among the run's records by its real row; hidden records whose key has
// no shown record make a group of their own, after the run they stand in or after.
std::vector<TGroupPlan> PlanGroups(const std::vector<String>& shownKeys, const std::vector<int>& shownReal,
                                   const std::vector<String>& hiddenKeys, const std::vector<int>& hiddenReal);

}  // namespace AdvGridGroup
