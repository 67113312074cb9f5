// SetGameDate and the block of a new world, over recording fakes of the
// pools, the per-record resets and engine availability.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/frame_pacing.h"
#include "engine/random.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim_fakes.h"
#include "world/scenario_settings.h"

namespace {

// Checks SetGameDate and ResetGameState against the wider gGameState block, not just the fields
// they are meant to set. The block is first filled with a junk byte, so a field left alone keeps
// the junk and a field cleared by mistake loses it. For a new world the result is compared byte by
// byte with a block that ExpectedNewWorld builds separately. The fixture puts back the random seed
// and zeroes the block after each test, since both are global.
u32 Bits(f32 value) {
  u32 bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Stricter than comparing fields: any padding or unused byte in the date counts too.
bool SameDateBytes(GameDate a, GameDate b) { return memcmp(&a, &b, sizeof a) == 0; }

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simfakes::Reset();
    savedSeed_ = GetRandomSeed();
  }
  void TearDown() override {
    simfakes::Reset();
    SetRandomSeed(savedSeed_);
    memset(&gGameState, 0, sizeof gGameState);
  }
  u32 savedSeed_ = 0;
};

TEST_F(GameStateTest, SetGameDatePutsTheClockOnTheDateAndResetsWhatDerives) {
  memset(&gGameState, 0xAB, sizeof gGameState);
  // The snapshot of 0xAB bytes is what the fields checked at the end must still equal.
  GameState before = gGameState;
  for (i32 id : {3, 7}) {
    simfakes::companies.emplace_back();
    simfakes::companies.back().id = id;
  }
  // Ids 5 and 1 are not sorted, so the log shows that the walk follows storage order and not the
  // id.
  for (i32 id : {5, 1}) {
    simfakes::players.emplace_back();
    simfakes::players.back().id = id;
  }
  simfakes::trains.emplace_back();
  simfakes::trains.back().id = 9;
  simfakes::buildings.resize(2);
  simfakes::cities.resize(1);
  std::vector<i32> askedCompanies;
  // Models 0, 3, 6 and so on are available; the company asked for is noted, so the test can see
  // that it was 0 for all 66 models.
  simfakes::engineAnswer = [&](i32 model, i32 company) {
    askedCompanies.push_back(company);
    return model % 3 == 0 ? 1 : 0;
  };
  // Nonzero values in the step times and the host flag make it visible that SetGameDate clears
  // them.
  gLastStepTime = 11;
  gClockStepTime = 12;
  gPrevClockStepTime = 13;
  gHostChanged = 1;
  gScreenMode = SCREEN_MAIN;
  // The level is a percentage: 150 must arrive as 1.5.
  gScenarioSettings.priceLevel = 150;

  GameDate date = PackGameDate(1850, 6, 15, 12, 30);
  SetGameDate(date);

  const GameState& g = gGameState;
  EXPECT_EQ(g.Minute, DateToMinutes(1850, 6, 15, 12, 30));
  GameDate d = g.Date, announced = g.LastAnnouncedDate, start = g.StartDate, economy = g.EconomyChangeDate;
  EXPECT_TRUE(SameDateBytes(d, date));
  EXPECT_TRUE(SameDateBytes(announced, date));
  EXPECT_TRUE(SameDateBytes(start, date));
  EXPECT_TRUE(SameDateBytes(economy, date));
  EXPECT_EQ(static_cast<i32>(g.CityUpdateMinute), g.Minute);
  EXPECT_EQ(g.FrameMs, 0);
  EXPECT_EQ(g.ElapsedMs, 0);
  EXPECT_EQ(g.EconomicPressure, 0);
  EXPECT_EQ(g.NewsPending, 0);
  EXPECT_EQ(g.EconomicState, ECONOMY_NORMAL);
  EXPECT_EQ(g.EconomicTrend, 0);
  EXPECT_EQ(Bits(g.PrimeRate), 0x3DA3D70Au);
  EXPECT_EQ(g.PriceLevel, 1.5f);
  EXPECT_EQ(gLastStepTime + gClockStepTime + gPrevClockStepTime, 0u);
  EXPECT_EQ(gHostChanged, 0);

  EXPECT_EQ(simfakes::calls,
            (std::vector<std::string>{"ResetCompanyForNewGame(3)", "ResetCompanyForNewGame(7)",
                                      "ResetPlayerForNewDate(5)", "ResetPlayerForNewDate(1)", "RedateTrain(9)",
                                      "ResetBuildingForNewDate(0)", "ResetBuildingForNewDate(1)",
                                      "ResetCityTimers(0)", "ClearTrackYearTraffic", "ShowStatusDate"}));
  // Engine availability copies the company-neutral answer of each model.
  ASSERT_EQ(askedCompanies.size(), 66u);
  for (i32 c : askedCompanies) EXPECT_EQ(c, 0);
  for (i32 m = 0; m < 66; ++m) EXPECT_EQ(g.EngineAvailable[m], m % 3 == 0 ? 1 : 0) << m;
  // The fake kind table opens kind k in 1800 + 10 k: kinds 0..5 by 1850.
  for (i32 k = 0; k < 53; ++k) EXPECT_EQ(g.BuildingKindAvailable[k], k <= 5 ? 1 : 0) << k;

  // Nothing else of the block changes.
  EXPECT_EQ(g.Speed, before.Speed);
  EXPECT_EQ(g.CompanySerial, before.CompanySerial);
  EXPECT_EQ(g.CalendarMinute, before.CalendarMinute);
  EXPECT_EQ(memcmp(g.RuleFlags, before.RuleFlags, sizeof g.RuleFlags), 0);
  EXPECT_EQ(memcmp(g.YearEndReport, before.YearEndReport, sizeof g.YearEndReport), 0);
  EXPECT_EQ(memcmp(g.reserved14904, before.reserved14904, sizeof g.reserved14904), 0);
}

TEST_F(GameStateTest, SetGameDateRefreshesTheStatusDateOnlyOnTheInGameScreen) {
  for (i32 mode : {0, 2, 11, 12}) {
    // Reset empties the call log, so a status refresh can only come from the mode being tried.
    simfakes::Reset();
    gScreenMode = mode;
    SetGameDate(PackGameDate(1900, 1, 1, 0, 0));
    EXPECT_TRUE(simfakes::CallsMatching({"ShowStatusDate"}).empty()) << mode;
  }
}

// The block a new world must have, byte for byte, built from the table of
// defaults by hand.
GameState ExpectedNewWorld(u16 suffix, i32 serial) {
  GameState e;
  // Zeroing the whole block also sets padding bytes, which the byte comparison would otherwise
  // read as garbage.
  memset(&e, 0, sizeof e);
  e.GameExists = 1;
  GameDate start = PackGameDate(1830, 1, 1, 0, 0);
  // 1830 years of 483840 minutes each: 1830 * 483840 = 885427200.
  e.Minute = 885427200;
  e.Date = start;
  e.LastAnnouncedDate = start;
  e.StartDate = start;
  e.EconomyChangeDate = start;
  e.CityUpdateMinute = 885427200;
  e.Speed = 3;
  e.PreviousSpeed = 3;
  e.InfoPanelPinnedMode = -1;
  e.InfoPanelPinnedObject = -1;
  // The fill runs on from ManagerAvailable over the arrays behind it and depends on their layout:
  // 336 + 145 = 481 is the first byte it does not reach.
  memset(e.ManagerAvailable, 1, 145);  // managers, engines and rule flags: bytes 336..480
  u32 fee = 0x3CF5C28F, prime = 0x3DA3D70A;
  memcpy(&e.StockFee, &fee, 4);
  memcpy(&e.PrimeRate, &prime, 4);
  e.MarketLevel = 100.0f;
  e.MinBondRating = 5.0f;
  e.WorldMark = 2;
  e.TrainNameSuffix = suffix;
  e.CompanySerial = serial;
  e.EconomicState = 2;
  e.PriceLevel = 1.0f;  // the base price of a new scenario header, 100 %
  e.TrackRect[0] = 9999;
  e.TrackRect[1] = 9999;
  e.TrackRect[2] = -1;
  e.TrackRect[3] = -1;
  e.RobberyLevelTarget = 20;
  e.AverageSpeedTarget = 10;
  // Kinds 0..3 of the fake table open by 1830; engines as the fake answers.
  memset(e.BuildingKindAvailable, 1, 4);
  for (i32 m = 0; m < 66; m += 2) e.EngineAvailable[m] = 1;
  return e;
}

TEST_F(GameStateTest, ANewWorldHasTheDefaultsAndNothingElse) {
  memset(&gGameState, 0xCD, sizeof gGameState);
  // Availability is derived after the engines are allowed: the fake answers
  // from the block as the real test would.
  simfakes::engineAnswer = [](i32 model, i32) { return gGameState.EngineEnabled[model] == 1 && model % 2 == 0; };
  // The two draws are made here first and the seed is put back, so ResetGameState has to repeat
  // them in the same order and ranges to get the same suffix and serial.
  SetRandomSeed(12345);
  i32 suffix = RandomRange(0, 4);
  i32 serial = RandomRange(0, 1000);
  u32 afterTwoDraws = GetRandomSeed();
  SetRandomSeed(12345);

  ResetGameState();

  EXPECT_EQ(GetRandomSeed(), afterTwoDraws) << "a new world draws exactly twice";
  GameState expected = ExpectedNewWorld(static_cast<u16>(suffix), serial);
  const u8* got = reinterpret_cast<const u8*>(&gGameState);
  const u8* want = reinterpret_cast<const u8*>(&expected);
  // ASSERT stops at the first wrong byte; its offset points to the field.
  for (size_t i = 0; i < sizeof(GameState); ++i) ASSERT_EQ(got[i], want[i]) << "byte " << i;
  EXPECT_EQ(Bits(gGameState.StockFee), 0x3CF5C28Fu);
  EXPECT_EQ(gGameState.TrackRect[3], -1);
  EXPECT_EQ(gGameState.WorldMark, 2);
}

}  // namespace
