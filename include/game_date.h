// Game time: minutes since the start of year 0 of the game calendar
// (minute 0 is year 0, month 1, day 1, 00:00). 1440 minutes a day, 28-day
// months, 12-month years; no weekdays and no leap years. The conversions
// live in sim/game_time.h.
#pragma once

#include "fvn_types.h"

enum : i32 {
  MINUTES_PER_HOUR = 60,
  MINUTES_PER_DAY = 1440,
  MINUTES_PER_MONTH = 40320,
  MINUTES_PER_YEAR = 483840,
};

// A packed date: year, month 1..12, day 1..28, hour 0..23, minute.
struct FVN_PACKED GameDate {
  u16 year;
  u8 month;
  u8 day;
  u8 hour;
  u8 minute;
};
FVN_RECORD_SIZE(GameDate, 6);
