// The workbooks in tests/controls/grid/exchange/workbooks, made by spreadsheet programs of others (see the
// README there), as the tests find them in the source tree; and the process's resident memory, for
// the tests that show an import stays within its bounds.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace advgridtest {

// The process's peak resident memory (VmHWM) or what it holds now (VmRSS), in kB.
inline int64_t ResidentKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  return -1;
}

// Starts the peak over from what the process holds now; false where the system does not allow it.
inline bool ResetPeakResident() {
  return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
}

inline std::string WorkbookFile(const std::string& name) {
  return std::string(SOURCE_TREE) + "/tests/controls/grid/exchange/workbooks/" + name;
}

inline std::vector<uint8_t> WorkbookBytes(const std::string& name) {
  std::ifstream in(WorkbookFile(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace advgridtest
