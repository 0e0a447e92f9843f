// Lists that outgrow their window, on the real program under Xvfb: donations added one by one
// through the edit form (clicks and typed keys) past the point where the bars come, and after every
// save the total that the list's footer shows on the screen is the database's SUM(amount), drawn
// inside the list (its text in the log of what the program drew, its ink on the screen), every row
// slot between the header and the footer holds a record and no amount lies under the vertical bar;
// then the list is walked to its last record, and the program is started again on the same data
// and the list read again. The outgoing donations and the costs cross the same point through their
// forms with the rest of their rows stored by SQL; a list of 40 persons is walked end to end with
// its last column in view. An edit form opened after one was cancelled shows its buttons as a
// fresh one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/app/ProgramDriver.h"

namespace {

using namespace programgui;

// Two persons to choose from; the rest of each test's rows are its own.
const char Persons[] =
    "INSERT INTO clients (id, full_name, address) VALUES "
    "(1, 'Фондација „Ѕвезда“', 'Скопје'), (2, 'Љупчо Ѓоргиев', 'Охрид');\n";

// The list form's grid: at (12, 44) of the client area, as wide as the window less the margins and
// 360 high, in a two-pixel frame; rows 22 pixels high under a header row of 22.
constexpr int GridLeft = 12, GridTop = 44, GridHeight = 360, Frame = 2, RowPitch = 22;
constexpr int BarWidth = 17;

// One amount list and its edit form.
struct TAmountList {
  const char* Name;       // for the screenshots
  int MenuItem;           // of the main window's menu
  const char* Title;      // the list's caption
  const char* EditTitle;  // the edit form's caption
  int LookupY;            // the person picker's middle in the edit form
  const char* SumSql;     // SUM(amount) over the listed rows, as the list's query joins them
  const char* CountSql;
  // Rows of the list stored by SQL: their INSERT for amount i on day d.
  std::string (*Row)(int i);
};

std::string PaymentRow(int type, int i) {
  return "(" + std::to_string(1 + i % 2) + ", DATE_SUB('2026-01-31 10:00:00', INTERVAL " +
         std::to_string(i) + " DAY), " + std::to_string(37 * i * i + 100) + ", 1, " +
         std::to_string(type) + ")";
}

const TAmountList DonationsIn{
    "payment", 6, "Донации", "Нова/Промена Донација", 104,
    "SELECT FORMAT(SUM(p.amount), 2) AS s FROM payment p JOIN clients c ON c.id = p.client_id "
    "WHERE p.type = 1;",
    "SELECT COUNT(*) AS s FROM payment p JOIN clients c ON c.id = p.client_id WHERE p.type = 1;",
    [](int i) {
      return "INSERT INTO payment (client_id, payment_date, amount, added_by, type) VALUES " +
             PaymentRow(1, i) + ";\n";
    }};
const TAmountList DonationsOut{
    "payment-out", 7, "Донации", "Нова/Промена Донација", 104,
    "SELECT FORMAT(SUM(p.amount), 2) AS s FROM payment p JOIN clients c ON c.id = p.client_id "
    "WHERE p.type = 2;",
    "SELECT COUNT(*) AS s FROM payment p JOIN clients c ON c.id = p.client_id WHERE p.type = 2;",
    [](int i) {
      return "INSERT INTO payment (client_id, payment_date, amount, added_by, type) VALUES " +
             PaymentRow(2, i) + ";\n";
    }};
const TAmountList Costs{
    "costs", 8, "Трошоци", "Нов/Промена Трошок", 158,
    "SELECT FORMAT(SUM(c.amount), 2) AS s FROM cost c JOIN clients u ON u.id = c.client_id;",
    "SELECT COUNT(*) AS s FROM cost c JOIN clients u ON u.id = c.client_id;",
    [](int i) {
      return "INSERT INTO cost (client_id, invoice_no, invoice_date, amount, added_by) VALUES (" +
             std::to_string(1 + i % 2) + ", 'Ф-" + std::to_string(i) +
             "', DATE_SUB('2026-01-31 10:00:00', INTERVAL " + std::to_string(i) + " DAY), " +
             std::to_string(37 * i * i + 100) + ", 1);\n";
    }};

// The amount typed or stored for the i-th row: all different, some with thousands.
int AmountOf(int i) { return 37 * i * i + 100; }

bool IsAmount(const std::string& text) {
  static const std::regex amount(R"(^\d{1,3}(,\d{3})*\.\d{2}$|^\d+\.\d{2}$)");
  return std::regex_match(text, amount);
}

// What one look at a list shows: the rows' amounts top to bottom, and the footer's text.
struct TListLook {
  std::vector<TShownText> Rows;
  bool HasFooter = false;
  TShownText Footer;
  TShownTexts All;
};

class LongLists : public ProgramRoad {
 protected:
  Window LogInAsAdministrator() {
    if (WaitForWindow(LoginTitle) == 0) return 0;
    LogIn("admin", "tajna42");
    const Window main = WaitForWindow(MainTitle);
    EXPECT_TRUE(ComesToShow(MainTitle, "Ана Админовска ( admin )"));
    return main;
  }
  std::string Answer1(const std::string& sql) {
    const std::string answer = Sql(sql);
    const size_t line = answer.find('\n');
    if (line == std::string::npos) return answer;
    std::string value = answer.substr(line + 1);
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // The pointer away from every window: buttons show no hover.
  void PointerAway() {
    XTestFakeMotionEvent(Dpy, -1, 1020, 760, CurrentTime);
    XSync(Dpy, False);
  }

  // The list's grid edges in the form's client area.
  int GridRight(Window list) { return SizeOf(list).first - 12; }
  // Where the vertical bar starts: nothing of a row may be drawn right of it.
  int BarLeft(Window list) { return GridRight(list) - Frame - BarWidth; }
  int GridBottom() { return GridTop + GridHeight - Frame; }

  // The amounts a list shows, read from what it drew: the footer is the lowest text equal to the
  // sum (a single row's amount equals it too), the rows are the amounts above it.
  TListLook Look(const std::string& title, const std::string& sum) {
    TListLook look;
    look.All = Shown().Of(title);
    for (const TShownText& text : look.All.Texts()) {
      if (!IsAmount(text.Text) || text.Top < GridTop) continue;
      if (text.Text == sum && (!look.HasFooter || text.Top > look.Footer.Top)) {
        look.HasFooter = true;
        look.Footer = text;
      }
      look.Rows.push_back(text);
    }
    if (look.HasFooter)
      look.Rows.erase(std::remove_if(look.Rows.begin(), look.Rows.end(),
                                     [&](const TShownText& t) { return t.Top >= look.Footer.Top; }),
                      look.Rows.end());
    std::sort(look.Rows.begin(), look.Rows.end(),
              [](const TShownText& a, const TShownText& b) { return a.Top < b.Top; });
    return look;
  }
  // What the list shows once the program has taken every key sent. The program answers a report
  // from its timer, which may come before it has read the last keys from the display: such a
  // report shows the list a few rows behind, and a page read from it passes rows by unseen. Two
  // reports in a row that agree come after the keys were read.
  TListLook SettledLook(const std::string& title, const std::string& sum, TListLook last) {
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      TListLook now = Look(title, sum);
      if (SameTexts(now.All, last.All)) return now;
      last = std::move(now);
    }
    return last;
  }
  static bool SameTexts(const TShownTexts& a, const TShownTexts& b) {
    if (a.Texts().size() != b.Texts().size()) return false;
    for (size_t i = 0; i < a.Texts().size(); ++i) {
      const TShownText &x = a.Texts()[i], &y = b.Texts()[i];
      if (x.Text != y.Text || x.Left != y.Left || x.Top != y.Top || x.Colour != y.Colour)
        return false;
    }
    return true;
  }

  // The footer shows the sum inside the grid and above its bottom edge, and its digits are on the
  // screen; every slot down to the footer holds a row; no amount reaches under the vertical bar.
  // At the top of the list every slot that shows holds a row (fewer only when there are fewer
  // records); scrolled, the slot under the last record may stay empty at the list's end.
  ::testing::AssertionResult ListReads(Window list, const std::string& title,
                                       const std::string& sum, int records,
                                       std::vector<std::string>* amounts = nullptr,
                                       bool atTop = true) {
    TListLook look;
    const auto end = Clock::now() + std::chrono::seconds(15);
    do {
      look = Look(title, sum);
      if (look.HasFooter) {
        look = SettledLook(title, sum, std::move(look));
        if (look.HasFooter) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (Clock::now() < end);
    if (!look.HasFooter)
      return ::testing::AssertionFailure() << "no footer with the sum " << sum << ":\n"
                                           << look.All.Dump();
    const TShownText& footer = look.Footer;
    if (footer.Bottom > GridBottom() || footer.Right > BarLeft(list) + BarWidth)
      return ::testing::AssertionFailure()
             << "the footer's text lies outside the grid: " << footer.Left << "," << footer.Top
             << "-" << footer.Right << "," << footer.Bottom;
    // On the screen: the digits' dark ink on the strip's light face (not a black band).
    const TPixels pixels = PixelsOf(list, footer.Left, footer.Top, footer.Right - footer.Left,
                                    footer.Bottom - footer.Top);
    int ink = 0, light = 0;
    for (uint32_t p : pixels.Rgb) {
      const int level = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      ink += level < 3 * 110;
      light += level > 3 * 180;
    }
    if (ink < 10 || light * 2 < static_cast<int>(pixels.Rgb.size()))
      return ::testing::AssertionFailure()
             << "the footer's digits are not on the screen (" << ink << " dark and " << light
             << " light pixels of " << pixels.Rgb.size() << " at " << footer.Left << ","
             << footer.Top << ")";
    for (const TShownText& row : look.Rows)
      if (row.Right > BarLeft(list))
        return ::testing::AssertionFailure() << "the amount " << row.Text << " reaches to x "
                                             << row.Right << ", under the bar at "
                                             << BarLeft(list);
    // The slots: rows a pitch apart from the first, every one down to the footer filled.
    if (records == 0) return ::testing::AssertionSuccess();
    if (look.Rows.empty())
      return ::testing::AssertionFailure() << "no rows:\n" << look.All.Dump();
    const int firstTop = look.Rows.front().Top;
    int slots = 0;
    while (firstTop + slots * RowPitch < footer.Top - 3) ++slots;
    const int shown = static_cast<int>(look.Rows.size());
    const bool filled =
        atTop ? shown == std::min(slots, records) : shown >= std::min(slots - 1, records);
    if (!filled)
      return ::testing::AssertionFailure()
             << look.Rows.size() << " rows shown in " << slots << " slots of " << records
             << " records:\n"
             << look.All.Dump();
    for (int k = 0; k < shown; ++k)
      if (look.Rows[static_cast<size_t>(k)].Top != firstTop + k * RowPitch)
        return ::testing::AssertionFailure() << "a blank slot before row " << k << ":\n"
                                             << look.All.Dump();
    if (amounts)
      for (const TShownText& row : look.Rows) amounts->push_back(row.Text);
    return ::testing::AssertionSuccess();
  }

  // The list walked from its first row to its last with the arrow key, after a click on its first
  // row, read every ten rows (fewer than a page, so that no row is passed unseen): every amount
  // seen; at the end, Ctrl+End shows the last record.
  ::testing::AssertionResult PagesThrough(Window list, const std::string& title,
                                          const std::string& sum, int records,
                                          const std::string& name) {
    ClickAt(list, 200, ListRowY(0));
    PressWithControl(XK_Home);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::set<std::string> seen;
    for (int step = 0; step * 10 < records; ++step) {
      std::vector<std::string> amounts;
      auto reads = ListReads(list, title, sum, records, &amounts, step == 0);
      if (!reads) return reads << " (row " << step * 10 << ")";
      seen.insert(amounts.begin(), amounts.end());
      for (int k = 0; k < 10; ++k) Press(XK_Down);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    PressWithControl(XK_End);
    std::vector<std::string> last;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto reads = ListReads(list, title, sum, records, &last, false);
    if (!reads) return reads << " (at the last record)";
    EXPECT_TRUE(Screenshot(list, "program-long-" + name + "-end.png"));
    seen.insert(last.begin(), last.end());
    if (static_cast<int>(seen.size()) != records)
      return ::testing::AssertionFailure() << seen.size() << " amounts seen of " << records;
    return ::testing::AssertionSuccess();
  }

  // A new row through the edit form: the amount typed, the first person of the picker taken with
  // the keys after a click on it, the form confirmed with a click.
  ::testing::AssertionResult AddThroughTheForm(Window list, const TAmountList& kind, int amount,
                                               const TPixels* freshButtons) {
    const Window edit = Opened(kind.EditTitle, [&] { ClickNew(list); });
    if (edit == 0) return ::testing::AssertionFailure() << "no edit form: " << Program();
    if (freshButtons) {
      PointerAway();
      const auto [width, height] = SizeOf(edit);
      const TPixels now = SettledButtons(edit, width, height);
      if (now.Rgb != freshButtons->Rgb) {
        Screenshot(edit, "program-long-" + std::string(kind.Name) + "-buttons.png");
        return ::testing::AssertionFailure() << "the buttons look otherwise than on a fresh form";
      }
    }
    TypeText(std::to_string(amount));
    ClickAt(edit, 100, kind.LookupY);
    Press(XK_Down);
    const Window drop = WaitForWindowOfWidth(500);
    if (drop == 0) return ::testing::AssertionFailure() << "the person drop-down did not open";
    ShownWhen([](const TShownTexts& shown) { return shown.Of("").Has("Љупчо"); });
    Press(XK_Return);
    if (!WaitUntilGone(drop)) return ::testing::AssertionFailure() << "the drop-down stays";
    ClickConfirm(edit);
    if (!WaitUntilGone(edit)) return ::testing::AssertionFailure() << "the form stays";
    return ::testing::AssertionSuccess();
  }
  // The edit form's two buttons as the screen shows them once they hold still.
  TPixels SettledButtons(Window edit, int width, int height) {
    const int left = (width - 252) / 2, top = height - 12 - 34;
    TPixels last = PixelsOf(edit, left, top, 252, 34);
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      TPixels now = PixelsOf(edit, left, top, 252, 34);
      if (now.Rgb == last.Rgb) return now;
      last = std::move(now);
    }
    return last;
  }

  // The footer's sum as the list shows it: two decimals, no thousands separators.
  std::string HeldSum(const TAmountList& kind) {
    std::string sum = Answer1(kind.SumSql);
    sum.erase(std::remove(sum.begin(), sum.end(), ','), sum.end());
    return sum;
  }
  int HeldCount(const TAmountList& kind) { return std::stoi(Answer1(kind.CountSql)); }

  // Closes the program with its main window and starts it again on the same data; the list opened
  // again.
  Window Restart(Window& main, Window list, const TAmountList& kind) {
    ClickExit(list);
    EXPECT_TRUE(WaitUntilGone(list));
    CloseWindow(main);
    EXPECT_EQ(Child->Wait(), 0) << Program();
    Start();
    main = LogInAsAdministrator();
    if (main == 0) return 0;
    return Opened(kind.Title, [&] { ChooseItem(main, kind.MenuItem); });
  }

  // An amount list grown through its form from `stored` rows stored by SQL to `stored + typed`,
  // then by SQL to `total`; read after every save, paged through, and read again after a restart.
  void Grow(const TAmountList& kind, int stored, int typed, int total) {
    std::string seed = Persons;
    for (int i = 1; i <= stored; ++i) seed += kind.Row(i);
    ASSERT_TRUE(MakeDatabase(seed));
    Start();
    Window main = LogInAsAdministrator();
    ASSERT_NE(main, 0u) << Program();
    Window list = Opened(kind.Title, [&] { ChooseItem(main, kind.MenuItem); });
    ASSERT_NE(list, 0u) << Program();
    if (stored > 0) {
      EXPECT_TRUE(ListReads(list, kind.Title, HeldSum(kind), stored));
    }

    // A form cancelled first: the next one shows its buttons as this fresh one does.
    const Window fresh = Opened(kind.EditTitle, [&] { ClickNew(list); });
    ASSERT_NE(fresh, 0u) << Program();
    PointerAway();
    const auto [width, height] = SizeOf(fresh);
    const TPixels freshButtons = SettledButtons(fresh, width, height);
    ClickCancel(fresh);
    ASSERT_TRUE(WaitUntilGone(fresh));

    const auto started = Clock::now();
    for (int i = stored + 1; i <= stored + typed; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      ASSERT_TRUE(AddThroughTheForm(list, kind, AmountOf(i), i <= stored + 2 ? &freshButtons
                                                                             : nullptr));
      ASSERT_EQ(HeldCount(kind), i);
      const std::string sum = HeldSum(kind);
      ASSERT_TRUE(ListReads(list, kind.Title, sum, i)) << "after saving row " << i;
      if (i == stored + typed) Shot(list, std::string("long-") + kind.Name);
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    std::cout << "[ figures  ] " << typed << " rows through the " << kind.Name << " form in "
              << seconds << " s\n";

    if (total > stored + typed) {
      std::string more;
      for (int i = stored + typed + 1; i <= total; ++i) more += kind.Row(i);
      ASSERT_EQ(Sql(more), "");
      // The list reads its query again when it opens.
      ClickExit(list);
      ASSERT_TRUE(WaitUntilGone(list));
      list = Opened(kind.Title, [&] { ChooseItem(main, kind.MenuItem); });
      ASSERT_NE(list, 0u) << Program();
    }
    ASSERT_EQ(HeldCount(kind), total);
    const std::string sum = HeldSum(kind);
    EXPECT_TRUE(ListReads(list, kind.Title, sum, total)) << "reopened";
    EXPECT_TRUE(PagesThrough(list, kind.Title, sum, total, kind.Name));

    list = Restart(main, list, kind);
    ASSERT_NE(list, 0u) << Program();
    EXPECT_TRUE(ListReads(list, kind.Title, sum, total)) << "after a restart";
    Shot(list, std::string("long-") + kind.Name + "-restarted");
    EXPECT_TRUE(PagesThrough(list, kind.Title, sum, total, std::string(kind.Name) + "-restarted"));
    ClickExit(list);
    EXPECT_TRUE(WaitUntilGone(list));
    CloseWindow(main);
    EXPECT_EQ(Child->Wait(), 0) << Program();
  }
};

// 40 incoming donations, the first 24 typed into the edit form one by one (the bars come with the
// 15th), the rest stored. All 40 typed take about three minutes of the suite's time (187 s
// measured under Xvfb on the sanitizer build), as much as the other lists together.
TEST_F(LongLists, DonationsTypedOneByOneKeepTheirTotalAndEveryRowInView) {
  Grow(DonationsIn, 0, 24, 40);
}

// The outgoing donations and the costs: twelve rows stored, four typed across the point where the
// bars come, the rest stored.
TEST_F(LongLists, OutgoingDonationsCrossTheBarsThroughTheFormAndReachForty) {
  Grow(DonationsOut, 12, 4, 40);
}

TEST_F(LongLists, CostsCrossTheBarsThroughTheFormAndReachForty) { Grow(Costs, 12, 4, 40); }

// 40 persons paged end to end: the last column, "Активен", shows on every row left of the bar.
TEST_F(LongLists, FortyPersonsPageEndToEndWithTheirLastColumnInView) {
  std::string seed = "INSERT INTO clients (id, full_name, city, active) VALUES ";
  for (int i = 1; i <= 40; ++i)
    seed += std::string(i > 1 ? ", " : "") + "(" + std::to_string(i) + ", 'Лице " +
            std::to_string(i) + "', 'Скопје', " + std::to_string(1 + i % 2) + ")";
  ASSERT_TRUE(MakeDatabase(seed + ";\n"));
  Start();
  const Window main = LogInAsAdministrator();
  ASSERT_NE(main, 0u) << Program();
  const Window persons = Opened("Ф/П Лица", [&] { ClickAt(main, 280 + 75, 176 + 17); });
  ASSERT_NE(persons, 0u) << Program();
  ClickAt(persons, 200, ListRowY(0));
  std::set<std::string> names;
  auto look = [&](const std::string& when) {
    const TShownTexts shown = Shown().Of("Ф/П Лица");
    const TShownText* header = shown.Find("Активен");
    ASSERT_NE(header, nullptr) << when << ":\n" << shown.Dump();
    EXPECT_LE(header->Right, BarLeft(persons)) << when << ": the header under the bar";
    // Each person's row: its name, and its status at the row's height in the last column.
    int rows = 0;
    for (const TShownText& name : shown.Texts()) {
      if (name.Text.rfind("Лице ", 0) != 0) continue;
      ++rows;
      names.insert(name.Text);
      const int id = std::stoi(name.Text.substr(std::string("Лице ").size()));
      bool status = false;
      for (const TShownText& text : shown.Texts())
        if (text.Top == name.Top && text.Left >= header->Left - 20 &&
            text.Text == std::to_string(1 + id % 2)) {
          status = true;
          EXPECT_LE(text.Right, BarLeft(persons)) << when << ": " << name.Text << "'s status";
        }
      EXPECT_TRUE(status) << when << ": " << name.Text << " shows no status:\n" << shown.Dump();
    }
    EXPECT_GE(rows, 14) << when;
  };
  PressWithControl(XK_Home);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  look("at the top");
  Shot(persons, "long-clients");
  for (int step = 1; step < 4; ++step) {
    for (int k = 0; k < 10; ++k) Press(XK_Down);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    look("row " + std::to_string(step * 10));
  }
  PressWithControl(XK_End);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  look("at the end");
  Shot(persons, "long-clients-end");
  EXPECT_EQ(names.size(), 40u);
  ClickExit(persons);
  EXPECT_TRUE(WaitUntilGone(persons));
  CloseWindow(main);
  EXPECT_EQ(Child->Wait(), 0) << Program();
}

}  // namespace
