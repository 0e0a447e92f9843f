// The GtkSourceView peer of the memo benchmark (built with MEMO_BENCH_GTKSOURCEVIEW only).
#include <cstdlib>

#include <gtksourceview/gtksource.h>

#include "bench/Memo_peers.h"

namespace memopeers {

bool GtkInit() { return std::getenv("DISPLAY") != nullptr && gtk_init_check(nullptr, nullptr); }

double GtkLoad(const std::string& bytes) {
  GtkSourceBuffer* buffer = gtk_source_buffer_new(nullptr);
  double t = Seconds([&] { gtk_text_buffer_set_text(GTK_TEXT_BUFFER(buffer), bytes.data(), static_cast<int>(bytes.size())); });
  g_object_unref(buffer);
  return t;
}

}  // namespace memopeers
