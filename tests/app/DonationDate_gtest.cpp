// A donation's date typed as a person types it: the real program on an Xvfb server of the test's
// own, a click into the first field of the form's date picker, the whole date typed with its
// separators in the order the program's locale shows dates. The day the month lacks ends as the
// month's last day, shows so before the form is confirmed, and is the day stored.
#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "tests/app/ProgramDriver.h"

namespace {

using namespace programgui;

const char Seed[] =
    "INSERT INTO clients (id, full_name, address) VALUES (1, 'Фондација „Ѕвезда“', 'Скопје');\n"
    "INSERT INTO payment (client_id, payment_date, amount, added_by, type) VALUES "
    "(1, '2024-05-02 10:00:00', 15000, 1, 1);\n";

class DonationDate : public ProgramRoad {};

TEST_F(DonationDate, ADateTypedWholeWithItsSeparatorsIsTheDateStored) {
  ASSERT_TRUE(MakeDatabase(Seed));
  Start();
  ASSERT_NE(WaitForWindow(LoginTitle), 0u) << Program();
  LogIn("admin", "tajna42");
  const Window main = WaitForWindow(MainTitle);
  ASSERT_NE(main, 0u) << Program();
  ASSERT_TRUE(ComesToShow(MainTitle, "Ана Админовска ( admin )"));
  const Window donations = Opened("Донации", [&] { ChooseItem(main, 6); });
  ASSERT_NE(donations, 0u) << Program();
  const Window donation = Opened("Нова/Промена Донација", [&] { ClickNew(donations); });
  ASSERT_NE(donation, 0u) << Program();
  TypeText("480");
  // The person: the drop-down opened, the one person taken with Enter.
  ClickAt(donation, 100, 104);
  Press(XK_Down);
  const Window drop = WaitForWindowOfWidth(500);
  ASSERT_NE(drop, 0u) << "the person drop-down opens";
  ShownWhen([](const TShownTexts& shown) { return shown.Of("").Has("Фондација"); });
  Press(XK_Return);
  ASSERT_TRUE(WaitUntilGone(drop));

  // The program reads the same locale as this test: the date is typed in the order it shows.
  locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
  ASSERT_NE(locale, static_cast<locale_t>(nullptr));
  const std::string layout = nl_langinfo_l(D_FMT, locale);
  freelocale(locale);
  // The first field and the separator after it, as the C library's layout ("%d.%m.%Y") has them.
  const size_t first = layout.find('%');
  ASSERT_TRUE(first != std::string::npos && first + 2 < layout.size()) << layout;
  const bool dayFirst = layout[first + 1] == 'd' || layout[first + 1] == 'e';
  const std::string separator(1, layout[first + 2]);
  const std::string typed = dayFirst ? "31" + separator + "02" + separator + "2026"
                                     : "02" + separator + "31" + separator + "2026";
  // The picker's first field, a little into its text (the picker spans 300..500 at 32..56).
  ClickAt(donation, 308, 44);
  TypeText(typed);
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 1;
  day.tm_mday = 28;
  char text[64] = {};
  std::strftime(text, sizeof text, layout.c_str(), &day);
  const std::string shown = text;
  // The picker draws its fields one by one: its texts along its line, left to right.
  auto pickerText = [](const TShownTexts& texts) {
    std::vector<TShownText> parts;
    const TShownTexts form = texts.Of("Нова/Промена Донација");
    for (const TShownText& text : form.Texts())
      if (text.Left >= 300 && text.Left < 500 && text.Top >= 32 && text.Top < 56)
        parts.push_back(text);
    std::sort(parts.begin(), parts.end(),
              [](const TShownText& a, const TShownText& b) { return a.Left < b.Left; });
    std::string joined;
    for (const TShownText& part : parts) joined += part.Text;
    return joined;
  };
  const TShownTexts before =
      ShownWhen([&](const TShownTexts& texts) { return pickerText(texts) == shown; });
  EXPECT_EQ(pickerText(before), shown)
      << "typed " << typed << ": February's last day shows before the form is confirmed";
  Shot(donation, "add-edit-payment-typed-date");
  ClickConfirm(donation);
  ASSERT_TRUE(WaitUntilGone(donation)) << Program();
  EXPECT_EQ(SqlUntil("SELECT client_id, amount, DATE(payment_date) AS day FROM payment "
                     "WHERE id > 1;",
                     "client_id\tamount\tday\n1\t480\t2026-02-28\n"),
            "client_id\tamount\tday\n1\t480\t2026-02-28\n")
      << "typed " << typed;
}

}  // namespace
