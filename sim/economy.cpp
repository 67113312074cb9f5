// The economic cycle and the economic-state factors.
#include "sim/economy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/message_history.h"
#include "truncate.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// Headline and body texts of an announcement: text + 2 x new state, body one above.
enum : i32 {
  // The new state picks the pair: a fall to state 1 uses texts 1191 and 1192, a rise to state 3
  // uses 1208 and 1209.
  TEXT_ECONOMY_FELL = 1189,
  TEXT_ECONOMY_ROSE = 1202,
  COMPANY_MESSAGE_ECONOMY = 8,
};

// Counts months on one scale, so differences hold across a year end: December 1900 is 22812 and
// January 1901 is 22813.
i32 MonthIndex(GameDate date) { return date.year * 12 + date.month; }

bool AnnouncementsHidden() {
  return gGameState.ToolsOption != 0 || gScenarioSettings.listMode != 0 || gScenarioSettings.territoryBalance != 0;
}

void AnnounceEconomy(i32 oldState, i32 newState) {
  if (AnnouncementsHidden()) return;
  const i32 headlineText = (newState < oldState ? TEXT_ECONOMY_FELL : TEXT_ECONOMY_ROSE) + 2 * newState;
  const char* headline = GetText(headlineText);
  const char* body = GetText(headlineText + 1);
  // A news story appears only with the preference off and at most one player in the session;
  // otherwise both texts are joined into one company message.
  if (!StoriesAsMessages() && GetSessionPlayerCount() <= 1) {
    AddNewsStory(headline, body, -1);
    return;
  }
  char message[COMPANY_MESSAGE_TEXT_BYTES];
  snprintf(message, sizeof message, "%s\n\n%s", headline, body);
  ShowCompanyMessage(message, COMPANY_MESSAGE_ECONOMY, 0, 0, 0);
}

}  // namespace

bool StoriesAsMessages() { return gPreferences && gPreferences->yearEndReport != 0; }

f32 GetEconomicFactor(EconomicFactorRow row) {
  if (row < 0 || row >= ECONOMIC_FACTOR_ROWS) return 1.0f;
  const i32 stored = gGameState.EconomicState;  // copied: std::clamp must not bind a packed field
  const i32 state = std::clamp<i32>(stored, ECONOMIC_STATE_DEEPEST, ECONOMIC_STATE_BOOM);
  return gEconomicFactors[row][state];
}

void StepEconomicCycle() {
  if (gScenarioSettings.staticWorld) return;
  GameState& g = gGameState;
  const i32 now = MonthIndex(g.Date);
  const i32 last = MonthIndex(g.EconomyChangeDate);
  if (now == last) return;
  g.EconomyChangeDate = g.Date;
  // Old pressure fades by a fifth while each month away from normal adds its distance. Six months
  // at state 4 add 12; another six give 9 + 12 = 21.
  g.EconomicPressure = TruncateToI32(g.EconomicPressure * 0.8) + (g.EconomicState - ECONOMY_NORMAL) * (now - last);

  const i32 r = RandomRange(-5, 5);
  // Pressure built up in good times pulls the trend down, and negative pressure lifts it. With
  // trend 1, draw 3 and pressure 12 the sum is 4.8, cut to 4.
  g.EconomicTrend = std::clamp(TruncateToI32(g.EconomicTrend + (r + 2 - g.EconomicPressure / 10.0)), -5, 5);

  const i32 q = RandomRange(0, 10);
  const i32 oldState = g.EconomicState;
  i32 state = oldState;
  // A stronger trend beats more draws: trend 4 moves the state when q is 0 to 3, and trend 0 never
  // does.
  if (std::abs(g.EconomicTrend) - q > 0) {
    state += g.EconomicTrend > 0 ? 1 : -1;
    state = std::clamp<i32>(state, ECONOMIC_STATE_DEEPEST, ECONOMIC_STATE_BOOM);
  }
  // Also reached when the clamp held the state at either end, so nothing is announced then.
  if (state == oldState) return;
  AnnounceEconomy(oldState, state);
  // The new state is kept in a local until here, because SetEconomicState does nothing if the game
  // already holds it.
  SetEconomicState(state);
}

void SetEconomicState(i32 state) {
  if (state == gGameState.EconomicState) return;
  gGameState.EconomicState = state;
  // State 2 gives 0.07 and state 4 gives 0.05. State and rate are both stored before the loop, so
  // repricing runs with the new values in place.
  gGameState.PrimeRate = static_cast<f32>(0.09 - 0.01 * state);
  // Every company in pool order; dissolved records are skipped.
  for (int n = 0;; ++n) {
    Company* company = GetCompanyByIndex(n);
    if (!company) break;
    if (company->active) GetSharePrice(company, 0, 1);
  }
}
