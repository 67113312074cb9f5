// Minute and date conversions and real time to game minutes.
#include <gtest/gtest.h>

#include <climits>

#include "sim/game_state.h"
#include "sim/game_time.h"

namespace {

bool SameDate(GameDate a, GameDate b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

::testing::AssertionResult DateIs(GameDate d, i32 year, i32 month, i32 day, i32 hour, i32 minute) {
  if (SameDate(d, PackGameDate(year, month, day, hour, minute))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << d.year << "-" << int(d.month) << "-" << int(d.day) << " "
                                       << int(d.hour) << ":" << int(d.minute);
}

TEST(GameTime, UnitsAndDateToMinutes) {
  struct Case {
    i32 got, want;
  } cases[] = {
      {YearsToMinutes(1), 483840},
      {YearsToMinutes(-2), -967680},
      {MonthsToMinutes(1), 40320},
      {DaysToMinutes(3), 4320},
      {HoursToMinutes(5), 300},
      {DateToMinutes(0, 1, 1, 0, 0), 0},
      {DateToMinutes(1830, 1, 1, 0, 0), 885427200},
      {DateToMinutes(1830, 2, 1, 0, 0) - DateToMinutes(1830, 1, 1, 0, 0), 40320},
      {DateToMinutes(1999, 12, 1, 0, 0) - DateToMinutes(1999, 11, 1, 0, 0), 40320},
      {DateToMinutes(1850, 6, 15, 12, 30), 1850 * 483840 + 5 * 40320 + 14 * 1440 + 12 * 60 + 30},
      {GameDateToMinutes(PackGameDate(1831, 1, 1, 0, 0)) - GameDateToMinutes(PackGameDate(1830, 12, 28, 23, 59)), 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(GameTime, MinutesToDateAndBack) {
  EXPECT_TRUE(DateIs(MinutesToGameDate(885427200), 1830, 1, 1, 0, 0));
  EXPECT_TRUE(DateIs(MinutesToGameDate(0), 0, 1, 1, 0, 0));
  EXPECT_TRUE(DateIs(MinutesToGameDate(885427200 + 483839), 1830, 12, 28, 23, 59));
  // A million consecutive minutes around the default start: every one is a
  // valid date that converts back to the same minute.
  const i32 first = 885427200 - 500000;
  GameDate previous = MinutesToGameDate(first - 1);
  for (i32 m = first; m < first + 1000000; ++m) {
    GameDate d = MinutesToGameDate(m);
    ASSERT_EQ(GameDateToMinutes(d), m);
    ASSERT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 28 && d.hour < 24 && d.minute < 60) << m;
    ASSERT_TRUE(SameDate(AddMinutesToDate(previous, 1), d)) << m;
    previous = d;
  }
  // Every valid date of two years converts to minutes and back unchanged.
  for (i32 year : {0, 1830, 2099, 4437})
    for (i32 month = 1; month <= 12; ++month)
      for (i32 day = 1; day <= 28; ++day)
        for (i32 hm : {0, 1, 59, 60, 719, 1439}) {
          GameDate d = PackGameDate(year, month, day, hm / 60, hm % 60);
          ASSERT_TRUE(SameDate(MinutesToGameDate(GameDateToMinutes(d)), d)) << year << "-" << month << "-" << day;
        }
}

TEST(GameTime, AddingAndSubtractingDates) {
  EXPECT_TRUE(DateIs(AddMinutesToDate(PackGameDate(1830, 12, 28, 23, 59), 1), 1831, 1, 1, 0, 0));
  EXPECT_TRUE(DateIs(AddMinutesToDate(PackGameDate(1831, 1, 1, 0, 0), -1), 1830, 12, 28, 23, 59));
  EXPECT_TRUE(DateIs(AddMinutesToDate(PackGameDate(1830, 1, 28, 12, 0), 720), 1830, 2, 1, 0, 0));
  GameDate early = PackGameDate(1830, 1, 1, 0, 0), late = PackGameDate(1831, 3, 2, 4, 5);
  i32 span = 483840 + 2 * 40320 + 1440 + 4 * 60 + 5;
  EXPECT_EQ(MinutesBetweenDates(late, early), span);
  EXPECT_EQ(MinutesBetweenDates(early, late), -span);
  EXPECT_EQ(MinutesBetweenDates(early, early), 0);
}

TEST(GameTime, PackStoresWithoutChecks) {
  GameDate d = PackGameDate(70000, 300, 29, 24, 61);
  EXPECT_EQ(d.year, 70000 & 0xffff);
  EXPECT_EQ(d.month, 300 & 0xff);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.hour, 24);
  EXPECT_EQ(d.minute, 61);
  // The ends of the clock convert without overflow; the last minute round-trips.
  EXPECT_TRUE(DateIs(MinutesToGameDate(INT32_MAX), 4438, 6, 1, 2, 7));
  EXPECT_EQ(GameDateToMinutes(MinutesToGameDate(INT32_MAX)), INT32_MAX);
  GameDate first = MinutesToGameDate(INT32_MIN);
  EXPECT_EQ(static_cast<i16>(first.year), -4438);
  // A year past the 32-bit clock wraps as the clock does instead of overflowing.
  EXPECT_EQ(DateToMinutes(65535, 12, 28, 23, 59),
            static_cast<i32>(65535u * 483840u + 11u * 40320u + 27u * 1440u + 23u * 60u + 59u));
}

TEST(GameTime, GameMinutesForMsFollowsTheSpeedTable) {
  const i32 twoSeconds[11] = {0, 1920, 3840, 6400, 10880, 13439, 19200, 32000, 51200, 76800, 115200};
  for (i32 speed = 0; speed <= 10; ++speed) EXPECT_EQ(GameMinutesForMsAtSpeed(2000, speed), twoSeconds[speed]) << speed;
  // The factor is the f32 value widened: 2.1f lies just below 2.1.
  struct Case {
    i32 ms, speed, want;
  } cases[] = {{100, 5, 671}, {125, 5, 839}, {8000, 5, 53759}, {1000, 3, 3200}, {0, 10, 0}, {-1000, 3, -3200}};
  for (const Case& c : cases) EXPECT_EQ(GameMinutesForMsAtSpeed(c.ms, c.speed), c.want) << c.ms << " ms at " << c.speed;
  // Beyond the 32-bit range the result saturates; speeds outside the table take its nearest end.
  EXPECT_EQ(GameMinutesForMsAtSpeed(2147483647, 10), INT32_MAX);
  EXPECT_EQ(GameMinutesForMsAtSpeed(2000, 11), 115200);
  EXPECT_EQ(GameMinutesForMsAtSpeed(2000, -1), 0);
}

TEST(GameTime, GameMinutesForMsReadsTheCurrentSpeed) {
  for (i32 speed : {0, 3, 5, 10}) {
    gGameState.Speed = speed;
    EXPECT_EQ(GameMinutesForMs(2000), GameMinutesForMsAtSpeed(2000, speed));
  }
  gGameState.Speed = 0;
}

}  // namespace
