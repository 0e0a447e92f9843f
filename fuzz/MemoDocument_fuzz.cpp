// The memo document under arbitrary text and edits (the script of DocumentScript.h); the
// document's invariants are checked after every operation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/controls/memo/DocumentChecker.h"
#include "tests/controls/memo/DocumentScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memo_test::RunDocumentScript(data, size, [](const TMemoDocument& doc, int op) {
    std::vector<std::string> faults = memo_test::DocumentFaults(doc);
    if (faults.empty()) return;
    for (const std::string& f : faults) std::fprintf(stderr, "after operation %d: %s\n", op, f.c_str());
    std::abort();
  });
  return 0;
}
