// The GtkSourceView peer of the memo benchmark (built with MEMO_BENCH_GTKSOURCEVIEW only).
#include <algorithm>
#include <cstdlib>
#include <vector>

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

namespace {

void ProcessEvents() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// A shown source view wrapping words at kWidth letters of a font whose letters are all equally
// wide (and half a letter, so that exactly kWidth fit), in a window that scrolls it.
GtkWidget* WrappedView(GtkSourceBuffer* buffer, GtkWidget* window) {
  GtkWidget* view = gtk_source_view_new_with_buffer(buffer);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "textview { font-family: DejaVu Sans Mono; font-size: 10pt; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(view), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  const std::string letters(static_cast<size_t>(kWidth), 'x');
  PangoLayout* probe = gtk_widget_create_pango_layout(view, letters.c_str());
  int width = 0, height = 0;
  pango_layout_get_pixel_size(probe, &width, &height);
  g_object_unref(probe);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 0);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 0);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL);
  gtk_widget_set_size_request(scroll, width + width / kWidth / 2, 600);
  gtk_container_add(GTK_CONTAINER(scroll), view);
  gtk_container_add(GTK_CONTAINER(window), scroll);
  return view;
}

}  // namespace

TKeyTimes GtkBigKeys(const std::string& big) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkSourceBuffer* source = gtk_source_buffer_new(nullptr);
  GtkTextBuffer* buffer = GTK_TEXT_BUFFER(source);
  GtkTextView* view = GTK_TEXT_VIEW(WrappedView(source, window));
  gtk_widget_show_all(window);
  gtk_text_buffer_set_text(buffer, big.data(), static_cast<int>(big.size()));
  // The view lays the text out when idle; all of it is laid out before the timed keys.
  ProcessEvents();
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_offset(buffer, &at, gtk_text_buffer_get_char_count(buffer) / 2);
  gtk_text_buffer_place_cursor(buffer, &at);
  std::vector<double> keys;
  for (int k = 0; k < kKeys; ++k) {
    keys.push_back(Seconds([&] {
      GtkTextIter caret;
      if (k % 2 == 0) {
        gtk_text_buffer_insert_interactive_at_cursor(buffer, "ж", -1, TRUE);
      } else {
        gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
        gtk_text_buffer_backspace(buffer, &caret, TRUE, TRUE);
      }
      // Where the caret shows: the edited line laid out again, wrapped.
      GdkRectangle place;
      gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
      gtk_text_view_get_iter_location(view, &caret, &place);
    }));
  }
  gtk_widget_destroy(window);
  g_object_unref(source);
  std::sort(keys.begin(), keys.end());
  return {keys[keys.size() / 2], keys.back()};
}

}  // namespace memopeers
