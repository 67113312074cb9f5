// Game time: conversions between minute counts and packed dates, real time
// to game time, and putting the clock on a date.
//
// The clock (gGameState.Minute) counts signed 32-bit minutes from year 0,
// month 1, day 1, 00:00 (include/game_date.h gives the units). The minute
// arithmetic wraps in 32 bits as the clock itself does, so a date of a far
// year read from a file gives a wrong minute, never undefined behaviour.
// No operation checks a month or a day: callers pass valid dates.
#pragma once

#include "fvn_types.h"
#include "game_date.h"

i32 YearsToMinutes(i32 years);
i32 MonthsToMinutes(i32 months);
i32 DaysToMinutes(i32 days);
i32 HoursToMinutes(i32 hours);
// The minute count of a date, month 1..12 and day 1..28.
i32 DateToMinutes(i32 year, i32 month, i32 day, i32 hour, i32 minute);
i32 GameDateToMinutes(GameDate date);
// The date of these values as they stand: the year keeps its low 16 bits,
// the others their low 8.
GameDate PackGameDate(i32 year, i32 month, i32 day, i32 hour, i32 minute);
// The date of a minute count (signed divisions, the year kept as 16 bits).
GameDate MinutesToGameDate(i32 minutes);
GameDate AddMinutesToDate(GameDate date, i32 minutes);
// Minutes of a minus minutes of b: negative when a is the earlier date.
i32 MinutesBetweenDates(GameDate a, GameDate b);

// The f32 speed factors of game speeds 0..10.
extern const f32 kGameSpeedFactors[11];
// Game minutes that ms milliseconds of real time make at a speed:
// trunc(ms x 3.2 x factor) in double with the factor widened from f32. A
// speed outside 0..10 is taken as the nearest end.
i32 GameMinutesForMsAtSpeed(i32 ms, i32 speed);
// The same at the game's current speed; the frame step and the host's time
// grants use it.
i32 GameMinutesForMs(i32 ms);

// Puts the clock on the date and resets everything derived from it: the
// block's dates and economy, the frame step's timers, every company, player,
// train, building, city and track piece, the engine and building-kind
// availability, and the status line's date on the in-game screen.
void SetGameDate(GameDate date);
