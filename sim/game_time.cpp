// Game time: minute and date conversions and SetGameDate.
#include "sim/game_time.h"

#include "engine/frame_pacing.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "truncate.h"
#include "world/building.h"
#include "world/city.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Products and sums of the clock wrap in 32 bits, as the clock does.
i32 Wrap(u32 value) { return static_cast<i32>(value); }
u32 U(i32 value) { return static_cast<u32>(value); }

}  // namespace

i32 YearsToMinutes(i32 years) { return Wrap(U(years) * U(MINUTES_PER_YEAR)); }
i32 MonthsToMinutes(i32 months) { return Wrap(U(months) * U(MINUTES_PER_MONTH)); }
i32 DaysToMinutes(i32 days) { return Wrap(U(days) * U(MINUTES_PER_DAY)); }
i32 HoursToMinutes(i32 hours) { return Wrap(U(hours) * U(MINUTES_PER_HOUR)); }

i32 DateToMinutes(i32 year, i32 month, i32 day, i32 hour, i32 minute) {
  return Wrap(U(YearsToMinutes(year)) + U(MonthsToMinutes(month - 1)) + U(DaysToMinutes(day - 1)) +
              U(HoursToMinutes(hour)) + U(minute));
}

i32 GameDateToMinutes(GameDate date) {
  return DateToMinutes(date.year, date.month, date.day, date.hour, date.minute);
}

GameDate PackGameDate(i32 year, i32 month, i32 day, i32 hour, i32 minute) {
  GameDate date;
  date.year = static_cast<u16>(year);
  date.month = static_cast<u8>(month);
  date.day = static_cast<u8>(day);
  date.hour = static_cast<u8>(hour);
  date.minute = static_cast<u8>(minute);
  return date;
}

GameDate MinutesToGameDate(i32 minutes) {
  i32 year = minutes / MINUTES_PER_YEAR;
  i32 rest = minutes - year * MINUTES_PER_YEAR;
  i32 month = rest / MINUTES_PER_MONTH + 1;
  rest -= (month - 1) * MINUTES_PER_MONTH;
  i32 day = rest / MINUTES_PER_DAY + 1;
  rest -= (day - 1) * MINUTES_PER_DAY;
  return PackGameDate(year, month, day, rest / MINUTES_PER_HOUR, rest % MINUTES_PER_HOUR);
}

GameDate AddMinutesToDate(GameDate date, i32 minutes) {
  return MinutesToGameDate(Wrap(U(GameDateToMinutes(date)) + U(minutes)));
}

i32 MinutesBetweenDates(GameDate a, GameDate b) { return Wrap(U(GameDateToMinutes(a)) - U(GameDateToMinutes(b))); }

void SetGameDate(GameDate date) {
  GameState& g = gGameState;
  // The clock, the dates that follow it, the frame counters.
  g.Date = date;
  g.Minute = GameDateToMinutes(date);
  g.LastAnnouncedDate = date;
  g.StartDate = date;
  g.EconomyChangeDate = date;
  g.EconomicPressure = 0;
  g.CityUpdateMinute = g.Minute;
  g.FrameMs = 0;
  g.ElapsedMs = 0;
  // A fresh economy at the scenario's base prices, without inflation.
  g.NewsPending = 0;
  g.EconomicState = ECONOMY_NORMAL;
  g.EconomicTrend = 0;
  g.PrimeRate = kDefaultPrimeRate;
  g.PriceLevel = static_cast<f32>(gScenarioSettings.priceLevel / 100.0);  // the base price percentage
  // The frame step's timers and the lockstep's host-change flag.
  gLastStepTime = 0;
  gClockStepTime = 0;
  gPrevClockStepTime = 0;
  gHostChanged = 0;
  // Every record that keeps dates or yearly counts, in pool order.
  for (i32 n = 0; Company* c = GetCompanyByIndex(n); ++n) ResetCompanyForNewGame(c);
  for (i32 n = 0; Player* p = GetPlayerByIndex(n); ++n) ResetPlayerForNewDate(p);
  for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n) RedateTrain(t);
  for (i32 n = 0; Building* b = GetBuildingByIndex(n); ++n) ResetBuildingForNewDate(b);
  for (i32 n = 0; City* c = GetCityByIndex(n); ++n) ResetCityTimers(c);
  ClearTrackYearTraffic();
  // What is available in the new year.
  for (i32 m = 0; m < kEngineModelCount; ++m) g.EngineAvailable[m] = static_cast<u8>(IsEngineAvailable(m, 0));
  for (i32 k = 0; k < kBuildingKindCount; ++k)
    g.BuildingKindAvailable[k] = date.year >= gBuildingKinds[k].firstYear ? 1 : 0;
  if (gScreenMode == SCREEN_MAIN) ShowStatusDate();
}
