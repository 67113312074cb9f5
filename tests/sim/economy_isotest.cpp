// The economic cycle: pressure, trend and state from the game generator, the
// announcement of a change and the repricing that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "sim/economy_fakes.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "world/scenario_settings.h"
#include "world/world_fakes.h"

namespace {

using namespace econworld;

// The game generator as the engine documents it, written apart.
struct GeneratorModel {
  u32 seed;
  i32 Draw(i32 lo, i32 hi) {
    seed = seed * 1103515245u + 12345u;
    const i32 v = static_cast<i32>((seed >> 16) & 0x7fff);
    return lo + v % (hi - lo + 1);
  }
};

class EconomicCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTestWorld(8, 8);
    econfakes::Reset();
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
    memset(&prefs_, 0, sizeof prefs_);
    gPreferences = &prefs_;
    company_ = AddCompany();
    Start(2, 0, 0, 1);
  }
  void TearDown() override {
    gPreferences = nullptr;
    DestroyTestWorld();
  }

  // The cycle at state, trend and pressure, its last step `months` months
  // before February 1850 (the date of the step).
  void Start(i32 state, i32 trend, i32 pressure, i32 months) {
    gGameState.EconomicState = state;
    gGameState.EconomicTrend = trend;
    gGameState.EconomicPressure = pressure;
    gGameState.PrimeRate = 0.08f;
    gGameState.Date = {1850, 2, 28, 23, 59};
    const i32 last = 1850 * 12 + 2 - months;
    gGameState.EconomyChangeDate = {static_cast<u16>((last - 1) / 12), static_cast<u8>((last - 1) % 12 + 1), 28, 23, 59};
  }
  // A seed from which a step at state 2, trend 0, pressure 0 moves the state up.
  static u32 SeedThatRises() {
    for (u32 seed = 1;; ++seed) {
      GeneratorModel g{seed};
      const i32 trend = std::clamp(g.Draw(-5, 5) + 2, -5, 5);
      if (trend > 0 && trend - g.Draw(0, 10) > 0) return seed;
    }
  }

  Preferences prefs_;
  i32 company_ = 0;
};

TEST_F(EconomicCycleTest, OneStepFollowsTheGeneratorAndTheRules) {
  SetRandomSeed(12345);
  StepEconomicCycle();

  GeneratorModel g{12345};
  const i32 r = g.Draw(-5, 5);
  const i32 q = g.Draw(0, 10);
  const i32 pressure = 0;  // trunc(0 x 0.8) + (2 - 2) x 1
  const i32 trend = std::clamp(static_cast<i32>(0 + (r + 2 - pressure / 10.0)), -5, 5);
  const i32 state = std::abs(trend) - q > 0 ? std::clamp(2 + (trend > 0 ? 1 : -1), 0, 4) : 2;
  EXPECT_EQ(GetRandomSeed(), g.seed);
  EXPECT_EQ(gGameState.EconomicPressure, pressure);
  EXPECT_EQ(gGameState.EconomicTrend, trend);
  EXPECT_EQ(gGameState.EconomicState, state);
  EXPECT_EQ(gGameState.PrimeRate, state == 2 ? 0.08f : static_cast<f32>(0.09 - 0.01 * state));
  EXPECT_EQ(gGameState.EconomyChangeDate.year, 1850);
  EXPECT_EQ(gGameState.EconomyChangeDate.month, 2);
  // From this seed the draws are r = 2, q = 0: the trend is 4 and the economy rises to 3.
  EXPECT_EQ(state, 3);

  // A second step in the same month draws nothing and changes nothing.
  const u32 seed = GetRandomSeed();
  StepEconomicCycle();
  EXPECT_EQ(GetRandomSeed(), seed);
  EXPECT_EQ(gGameState.EconomicTrend, trend);
  EXPECT_EQ(gGameState.EconomicState, state);
}

TEST_F(EconomicCycleTest, AStaticWorldDrawsNothing) {
  gScenarioSettings.staticWorld = 1;
  SetRandomSeed(12345);
  StepEconomicCycle();
  EXPECT_EQ(GetRandomSeed(), 12345u);
  EXPECT_EQ(gGameState.EconomicState, 2);
  EXPECT_EQ(gGameState.EconomyChangeDate.month, 1);
}

TEST_F(EconomicCycleTest, CasesWorkedByHand) {
  const struct {
    const char* what;
    i32 state, trend, pressure, months;
    u32 seed;  // its draws r, q
    i32 pressureAfter, trendAfter, stateAfter;
  } cases[] = {
      // trunc(7 x 0.8) + 2 x 6 = 17; trunc(3 - 3 + 2 - 1.7) = 0; |0| - 10: no move.
      {"long boom", 4, 3, 7, 6, 4 /* r -3, q 10 */, 17, 0, 4},
      // trunc(-5.6) = -5, - 2 x 3 = -11; trunc(-2 - 4 + 2 + 1.1) = -2; 2 - 1 > 0, but 0 is the floor.
      {"deep depression", 0, -2, -7, 3, 9 /* r -4, q 1 */, -11, -2, 0},
      // 0 - 1 = -1; trunc(4 + 5 + 2 + 0.1) = 11, clamped to 5; 5 - 9: no move.
      {"trend clamped", 1, 4, 0, 1, 5 /* r 5, q 9 */, -1, 5, 1},
      // trunc(24.0) + 6 = 30; trunc(-1 - 1 + 2 - 3.0) = -3; 3 - 1 > 0: down to 2.
      {"pressure pulls down", 3, -1, 30, 6, 3 /* r -1, q 1 */, 30, -3, 2},
      // trunc(0 - 5 + 2 - 0) = -3; 3 - 3 is not above 0: no move.
      {"trend equals the draw", 2, 0, 0, 1, 20 /* r -5, q 3 */, 0, -3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.state, c.trend, c.pressure, c.months);
    SetRandomSeed(c.seed);
    econfakes::Reset();
    StepEconomicCycle();
    EXPECT_EQ(gGameState.EconomicPressure, c.pressureAfter);
    EXPECT_EQ(gGameState.EconomicTrend, c.trendAfter);
    EXPECT_EQ(gGameState.EconomicState, c.stateAfter);
    const bool changed = c.stateAfter != c.state;
    EXPECT_EQ(econfakes::stories.size(), changed ? 1u : 0u);
    EXPECT_EQ(econfakes::repricedCompanies.size(), changed ? 1u : 0u);
    if (changed) {
      EXPECT_EQ(econfakes::stories[0].headline, "text " + std::to_string(1189 + 2 * c.stateAfter));
      EXPECT_EQ(econfakes::stories[0].body, "text " + std::to_string(1190 + 2 * c.stateAfter));
      EXPECT_EQ(gGameState.PrimeRate, 0.07f);
    } else {
      EXPECT_EQ(gGameState.PrimeRate, 0.08f);
    }
  }
}

TEST_F(EconomicCycleTest, AChangeIsAnnouncedAsTheSessionAndSettingsAllow) {
  const u32 seed = SeedThatRises();  // 2 -> 3: texts 1208 and 1209
  enum Expect { STORY, MESSAGE, NOTHING };
  const struct {
    const char* what;
    i32 storiesAsMessages, players, tools, hidesMoney, territoryBalance;
    Expect expect;
  } cases[] = {
      {"single play", 0, 1, 0, 0, 0, STORY},
      {"stories turned into messages", 1, 1, 0, 0, 0, MESSAGE},
      {"a session of two", 0, 2, 0, 0, 0, MESSAGE},
      {"the tools option", 0, 1, 1, 0, 0, NOTHING},
      {"a scenario that hides money", 0, 1, 0, 1, 0, NOTHING},
      {"the territory-balance flag", 0, 2, 0, 0, 1, NOTHING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    econfakes::Reset();
    Start(2, 0, 0, 1);
    prefs_.yearEndReport = c.storiesAsMessages;
    econfakes::sessionPlayers = c.players;
    gGameState.ToolsOption = c.tools;
    gScenarioSettings.listMode = static_cast<u8>(c.hidesMoney);
    gScenarioSettings.territoryBalance = static_cast<u8>(c.territoryBalance);
    SetRandomSeed(seed);
    StepEconomicCycle();
    ASSERT_EQ(gGameState.EconomicState, 3);
    EXPECT_EQ(gGameState.PrimeRate, 0.06f);
    EXPECT_EQ(econfakes::repricedCompanies, std::vector<i32>{company_});  // announced or not
    EXPECT_EQ(econfakes::stories.size(), c.expect == STORY ? 1u : 0u);
    EXPECT_EQ(econfakes::companyMessages.size(), c.expect == MESSAGE ? 1u : 0u);
    if (c.expect == STORY) {
      EXPECT_EQ(econfakes::stories[0].headline, "text 1208");
      EXPECT_EQ(econfakes::stories[0].body, "text 1209");
      EXPECT_EQ(econfakes::stories[0].pictureSeed, -1);
    }
    if (c.expect == MESSAGE) {
      EXPECT_EQ(econfakes::companyMessages[0].text, "text 1208\n\ntext 1209");
      EXPECT_EQ(econfakes::companyMessages[0].kind, 8);
      EXPECT_EQ(econfakes::companyMessages[0].company, 0);
    }
  }
}

}  // namespace
