// Numbers, money, dates and game times in every language, as one table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/engine_core.h"
#include "engine/language.h"
#include "texts_fakes.h"

namespace {

const i32 EN = LANGUAGE_ENGLISH, DE = LANGUAGE_GERMAN, FR = LANGUAGE_FRENCH, IT = LANGUAGE_ITALIAN,
          ES = LANGUAGE_SPANISH;

// Month names (1426.. and 1441.., with 1425 + month and 1440 + month for
// months 1 to 12) and the two clock suffixes.
void LoadCalendarTexts() {
  // The same English names serve every language, so the expected strings differ between languages
  // only in order and punctuation. The "(long)" mark shows which of the two name ranges a format
  // used.
  static const char* months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
  std::string data;
  for (int m = 0; m < 12; ++m) {
    data += std::to_string(1426 + m) + " \"" + months[m] + "\"\n";
    data += std::to_string(1441 + m) + " \"" + months[m] + " (long)\"\n";
  }
  data += "2840 \"AM\"\n2841 \"PM\"\n";
  // The old table is released before the pointer is overwritten; afterwards nothing would refer to
  // it.
  UnloadLanguage();
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(data.data()), data.size());
}

class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    textfakes::Reset();
    ResetDisplaySettings();
    LoadCalendarTexts();
  }
  void TearDown() override { textfakes::Reset(); }
};

TEST_F(FormatTest, Numbers) {
  struct Case {
    i32 language;
    // Percentage kinds take a fraction: 0.1234 prints as 12.34% with kind 6.
    f64 value;
    // Kind 1 is whole numbers, 2 and 3 have two and one decimals, 4 to 6 are percentages with
    // none, one and two, 7 is plain digits without separators, 8 thousands and 9 millions. With
    // localise at 0 the separators are the English ones whatever the language.
    i32 kind, maxLength, localise;
    const char* expected;
  };
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  // Whole numbers are cut toward zero (-1234.7 gives -1,234), and in the billions the last three
  // digits print as 000. Values from 1e12 up, their negatives and NaN give "Error". For kind 1 the
  // width counts separators and sign: 1,234,567 needs 9, so width 6 gives 1,234K and width 5 gives
  // 1M. Two decimals are cut, but one decimal is rounded without carrying into the whole part:
  // 2.25 gives 2.3, 9.96 gives 9.9. Kind 7 rounds halves to even: 2.5 gives 2, 3.5 gives 4.
  const Case cases[] = {
      // Whole numbers.
      {EN, 999, 1, 20, 1, "999"},
      {EN, 1234, 1, 20, 1, "1,234"},
      {EN, -1234.7, 1, 20, 1, "-1,234"},
      {EN, 1234567, 1, 20, 1, "1,234,567"},
      {EN, 1234567890, 1, 20, 1, "1,234,567,000"},
      {EN, 0, 1, 20, 1, "0"},
      {EN, -0.5, 1, 20, 1, "0"},
      {EN, 1005, 1, 20, 1, "1,005"},
      {EN, 999999.9, 1, 20, 1, "999,999"},
      {EN, -1000000, 1, 20, 1, "-1,000,000"},
      {EN, 2147483648.0, 1, 20, 1, "2,147,483,000"},
      {EN, -2147483649.0, 1, 20, 1, "-2,147,483,000"},
      {EN, 999999999999.0, 1, 20, 1, "999,999,999,000"},
      {EN, 1e12, 1, 20, 1, "Error"},
      {EN, -1e12, 1, 20, 1, "Error"},
      {EN, nan, 1, 20, 1, "Error"},
      // Too long for the width: thousands, then millions, never localised.
      {EN, 1234567, 1, 6, 1, "1,234K"},
      {DE, 1234567, 1, 6, 1, "1,234T"},
      {EN, 1234567, 1, 5, 1, "1M"},
      {DE, 1234567, 1, 5, 1, "1M"},
      {EN, -1234567, 1, 9, 1, "-1,234K"},
      {DE, 1234567, 1, 9, 1, "1.234.567"},
      {DE, 1234567, 1, 9, 0, "1,234,567"},
      {FR, 1234567, 1, 9, 1, "1.234.567"},
      // Two decimals.
      {EN, 1234.5, 2, 10, 1, "1,234.50"},
      {DE, 1234.5, 2, 10, 1, "1.234,50"},
      {IT, 1234.5, 2, 10, 1, "1.234,50"},
      {ES, 1234.5, 2, 10, 0, "1,234.50"},
      {EN, 12345.75, 2, 10, 1, "12,345.75"},
      {EN, 1.994, 2, 10, 1, "1.99"},
      {EN, 1.999, 2, 10, 1, "1.99"},
      {EN, -1234.5, 2, 10, 1, "-1,234.50"},
      {EN, -0.5, 2, 10, 1, "-0.50"},
      {EN, -0.001, 2, 10, 1, "0.00"},
      {EN, 123456789.5, 2, 10, 1, "123,456K.50"},
      {EN, 3000000000.25, 2, 10, 1, "3,000,000K.25"},
      // One decimal.
      {EN, 2.25, 3, 10, 1, "2.3"},
      {EN, -2.25, 3, 10, 1, "-2.3"},
      {EN, 9.96, 3, 10, 1, "9.9"},
      {DE, 1234.5, 3, 10, 1, "1.234,5"},
      // Percentages.
      {EN, 0.05, 4, 10, 1, "5%"},
      {EN, 0.123, 4, 10, 1, "12%"},
      {EN, -0.5, 4, 10, 1, "-50%"},
      {EN, 0.1234, 5, 10, 1, "12.3%"},
      {DE, 0.1234, 5, 10, 1, "12,3%"},
      {EN, 0.1234, 6, 10, 1, "12.34%"},
      {ES, 0.1234, 6, 10, 1, "12,34%"},
      // Plain.
      {EN, 1830, 7, 10, 1, "1830"},
      {EN, 2.5, 7, 10, 1, "2"},
      {EN, 3.5, 7, 10, 1, "4"},
      {EN, -7.6, 7, 10, 1, "-8"},
      {EN, -0.3, 7, 10, 1, "0"},
      {DE, 1234567, 7, 10, 1, "1234567"},
      // Thousands and millions.
      {EN, 1234567, 8, 10, 1, "1,234K"},
      {DE, 1234567, 8, 10, 1, "1.234T"},
      {DE, 1234567, 8, 5, 1, "1M"},
      {EN, 999, 8, 10, 1, "0K"},
      {EN, 1234567890, 9, 10, 1, "1,234M"},
      {DE, 1234567890, 9, 10, 1, "1.234M"},
      {EN, -2500000, 9, 10, 1, "-2M"},
      // Unknown kinds.
      {EN, 5, 0, 10, 1, ""},
      {EN, 5, 10, 10, 1, ""},
  };
  for (const Case& c : cases) {
    // The formatter takes no language argument and reads this global, so it is set anew for each
    // row.
    gLanguage = c.language;
    char out[64];
    // The fill makes sure an empty result was really written: unknown kinds must store a
    // terminator.
    memset(out, '#', sizeof out);
    EXPECT_STREQ(FormatNumber(out, sizeof out, c.value, c.kind, c.maxLength, c.localise), c.expected)
        << "language " << c.language << " value " << c.value << " kind " << c.kind << " width " << c.maxLength;
  }
}

TEST_F(FormatTest, Money) {
  struct Case {
    i32 language;
    i32 fullAmounts;
    f64 value;
    i32 kind, width;
    const char* expected;
  };
  // The minus goes before the dollar sign, and for kind 2 the width includes both: -$1,234,567
  // fits in 11, width 10 gives -$1,234K, and width 7 only -$1M. Kind 1 shortens 1234567 even at
  // width 11 unless full amounts are on. A value that rounds to nothing loses its sign, so -0.001
  // gives $0.00.
  const Case cases[] = {
      {EN, 0, -1500, 2, 10, "-$1,500"},
      {EN, 0, 1500, 2, 10, "$1,500"},
      {DE, 0, -1500, 2, 10, "-$1.500"},
      {EN, 0, 1234567, 1, 11, "$1,234K"},
      {DE, 0, 1234567, 1, 11, "$1.234T"},
      {EN, 1, 1234567, 1, 11, "$1,234,567"},
      {EN, 0, 123456789012.0, 1, 7, "$123,456M"},
      {EN, 0, 1234567, 2, 6, "$1M"},
      {EN, 0, -1234567, 2, 7, "-$1M"},
      {EN, 0, -1234567, 2, 11, "-$1,234,567"},
      {EN, 0, -1234567, 2, 10, "-$1,234K"},
      {EN, 0, 1234.5, 3, 11, "$1,234.50"},
      {EN, 0, -1234.5, 3, 11, "-$1,234.50"},
      {EN, 0, -0.001, 3, 11, "$0.00"},
      {FR, 0, 1234.5, 3, 11, "$1.234,50"},
      {EN, 0, 2500000, 4, 11, "$2M"},
      {EN, 0, 5, 5, 11, "keep"},
      {EN, 0, 5, 0, 11, "keep"},
  };
  for (const Case& c : cases) {
    gLanguage = c.language;
    // Despite its name, this is the setting that makes kind 1 print full amounts. Setting it in
    // every row keeps one case from affecting the next.
    gDisplaySettings->debugSynch = c.fullAmounts;
    // Unlike FormatNumber, FormatMoney leaves the destination alone for an unknown kind, so "keep"
    // must survive in the last rows.
    char out[64] = "keep";
    EXPECT_STREQ(FormatMoney(out, sizeof out, c.value, c.kind, c.width), c.expected)
        << "language " << c.language << " value " << c.value << " kind " << c.kind << " width " << c.width;
  }
}

TEST_F(FormatTest, DatesAndGameTimes) {
  struct Case {
    i32 language;
    i32 kind;           // 1, 2 and others: FormatDate; 3, 4: FormatGameTime
    GameDate date;      // year, month, day, hour, minute
    // For kind 3 the day of the year is firstDay + (year - origin) + secondDay, wrapped into 365
    // days. Year 1889 from origin 1830 with firstDay 1 is day 60, March 1.
    i32 origin, firstDay, secondDay;
    const char* expected;
  };
  // The smallest i32 as secondDay plus 1 is -2147483647, which wraps to day 58, February 27; the
  // sum must not overflow on the way. For kind 4 the rows fit months of 28 days: the last hour of
  // June 28 is 11:59 AM and July 1 is noon. Months and days out of range are held at the ends of
  // the day. Outside English the clock has 24 hours and a trailing blank in place of AM or PM.
  const Case cases[] = {
      {EN, 1, {1850, 3, 14, 0, 0}, 0, 0, 0, "March 1850"},
      {DE, 1, {1850, 3, 14, 0, 0}, 0, 0, 0, "March 1850"},
      {EN, 2, {1850, 3, 14, 0, 0}, 0, 0, 0, "March (long) 14, 1850"},
      {DE, 2, {1850, 3, 14, 0, 0}, 0, 0, 0, "14. March (long) 1850"},
      {FR, 2, {1850, 3, 14, 0, 0}, 0, 0, 0, "14 March (long) 1850"},
      {IT, 2, {1850, 12, 1, 0, 0}, 0, 0, 0, "1 December (long) 1850"},
      {ES, 2, {1850, 3, 14, 0, 0}, 0, 0, 0, "14 March (long), 1850"},
      {7, 2, {1850, 3, 14, 0, 0}, 0, 0, 0, "March (long) 14, 1850"},
      {EN, 0, {1850, 3, 14, 0, 0}, 0, 0, 0, ""},
      // Calendar days: one game year is one day.
      {EN, 3, {1830, 1, 1, 0, 0}, 1830, 1, 0, "January 1"},
      {EN, 3, {1831, 1, 1, 0, 0}, 1830, 1, 0, "January 2"},
      {DE, 3, {1831, 1, 1, 0, 0}, 1830, 1, 0, "2. January"},
      {FR, 3, {1831, 1, 1, 0, 0}, 1830, 1, 0, "2 January"},
      {ES, 3, {1831, 1, 1, 0, 0}, 1830, 1, 0, "2 January"},
      {EN, 3, {1889, 1, 1, 0, 0}, 1830, 1, 0, "March 1"},
      {EN, 3, {1830, 1, 1, 0, 0}, 1830, 1, -10, "December 22"},
      {EN, 3, {2194, 1, 1, 0, 0}, 1830, 1, 0, "December 31"},
      {EN, 3, {1830, 1, 1, 0, 0}, 1830, 1, std::numeric_limits<i32>::min(), "February 27"},
      // Times of day: the year laid over 24 hours.
      {EN, 4, {1830, 1, 1, 0, 0}, 0, 0, 0, "12:00 AM"},
      {DE, 4, {1830, 1, 1, 0, 0}, 0, 0, 0, "0:00 "},
      {DE, 4, {1830, 12, 28, 23, 0}, 0, 0, 0, "23:59 "},
      {EN, 4, {1830, 12, 28, 23, 0}, 0, 0, 0, "11:59 PM"},
      {EN, 4, {1830, 6, 28, 23, 0}, 0, 0, 0, "11:59 AM"},
      {EN, 4, {1830, 7, 1, 0, 0}, 0, 0, 0, "12:00 PM"},
      {IT, 4, {1830, 7, 1, 0, 0}, 0, 0, 0, "12:00 "},
      {EN, 4, {1830, 0, 0, 0, 0}, 0, 0, 0, "12:00 AM"},
      {EN, 4, {1830, 255, 255, 255, 0}, 0, 0, 0, "11:59 PM"},
  };
  for (const Case& c : cases) {
    gLanguage = c.language;
    char out[64];
    memset(out, '#', sizeof out);
    // Kind 0 goes to FormatDate as well, which must answer an unknown kind with an empty string.
    if (c.kind != 3 && c.kind != 4) {
      FormatDate(out, sizeof out, c.date, c.kind);
    } else {
      FormatGameTime(out, sizeof out, c.origin, 999, c.firstDay, c.date, c.kind, c.secondDay);
    }
    EXPECT_STREQ(out, c.expected) << "language " << c.language << " kind " << c.kind << " year " << c.date.year
                                  << " month " << int(c.date.month);
  }
}

// Every form is cut to the destination; a text that fits is unchanged.
TEST_F(FormatTest, OutputsAreCutToTheCapacity) {
  char out[8];
  memset(out, '#', sizeof out);
  // A capacity of 5 leaves four characters and the terminator, so "1,234,567" becomes "1,23" and
  // out[5] stays as it was.
  FormatNumber(out, 5, 1234567, 1, 20, 1);
  EXPECT_STREQ(out, "1,23");
  EXPECT_EQ(out[5], '#');
  // In plain digits 1e300 is 301 characters long, far more than the destination, so the cut has to
  // happen without the full text ever passing through out.
  FormatNumber(out, 5, 1e300, 7, 20, 1);
  EXPECT_STREQ(out, "1000");
  FormatMoney(out, 4, -1500, 2, 10);
  EXPECT_STREQ(out, "-$1");
  FormatDate(out, 6, GameDate{1850, 3, 14, 0, 0}, 2);
  EXPECT_STREQ(out, "March");
  FormatGameTime(out, 3, 0, 0, 0, GameDate{1830, 1, 1, 0, 0}, 4, 0);
  EXPECT_STREQ(out, "12");
  out[0] = 'x';
  FormatNumber(out, 0, 5, 1, 10, 1);
  EXPECT_EQ(out[0], 'x');
  // With the display settings just reset by SetUp, a speed comes back unchanged.
  EXPECT_EQ(ConvertSpeedForDisplay(87.5), 87.5);
}

}  // namespace
