// The setup record's own operations: the presets and the difficulty rating,
// the record's reset, and choosing a file (its summary, its header and the
// seats laid out for it).
#include <cstring>

#include "byte_order.h"
#include "lobby_fixture.h"
#include "net/seats.h"
#include "net/session.h"

namespace {

using SetupTest = LobbyTest;

void SetOpponents(i32 n) { gGameSetup.opponents = static_cast<u8>(n); }

TEST_F(SetupTest, TheRatingFollowsThePresetsAndOpponents) {
  // rating = t x (15 - human level) / 10 with t = base + opponents x computer
  // level; base 10 (preset 0), 40 x 1.7 = 68 (preset 1), 50 x 2 = 100 (2, 3).
  struct Row {
    i32 preset, opponents, rating;
  };
  const Row rows[] = {
      {0, 0, 6},   {0, 1, 7},   {0, 3, 11},  {0, 7, 18},   // (10 + 3n) x 6 / 10
      {1, 0, 68},  {1, 1, 73},  {1, 3, 83},  {1, 7, 103},  // (68 + 5n) x 10 / 10
      {2, 0, 120}, {2, 1, 128}, {2, 3, 145}, {2, 7, 178},  // (100 + 7n) x 12 / 10
      {3, 0, 140}, {3, 1, 152}, {3, 3, 177}, {3, 7, 228},  // (100 + 9n) x 14 / 10
  };
  for (const Row& r : rows) {
    SelectPreset(r.preset);
    SetOpponents(r.opponents);
    EXPECT_EQ(GetDifficultyRating(), r.rating) << "preset " << r.preset << ", " << r.opponents << " opponents";
  }
  // Y 2, X 2, no opponents, human level 5: 100 x 2 = 100, then x 10 / 10.
  gGameSetup.options = 2 | 2 << 3;
  gGameSetup.humanRevenueLevel = 5;
  SetOpponents(0);
  EXPECT_EQ(GetDifficultyRating(), 100);
  // Custom: Y 0, X 1 (10 x 1.7 = 17), two opponents at level 4 (t = 25), human level 7: 25 x 8 / 10 = 20.
  gGameSetup.options = 1;
  gGameSetup.computerRevenueLevel = 4;
  gGameSetup.humanRevenueLevel = 7;
  SetOpponents(2);
  EXPECT_EQ(GetDifficultyRating(), 20);
}

TEST_F(SetupTest, PresetsSetTheirRowAndTheToolsOptionMakesThemCustom) {
  SelectPreset(2);
  const u8 options2 = gGameSetup.options;
  EXPECT_EQ(GetSetupDifficultyX(), 2);
  EXPECT_EQ(GetSetupDifficultyY(), 2);
  EXPECT_EQ(gGameSetup.humanRevenueLevel, 3);
  EXPECT_EQ(gGameSetup.computerRevenueLevel, 7);
  SelectPreset(3);
  EXPECT_EQ(gGameSetup.options, options2) << "presets 2 and 3 share X and Y";
  EXPECT_EQ(gGameSetup.humanRevenueLevel, 1);
  EXPECT_EQ(gGameSetup.computerRevenueLevel, 9);
  EXPECT_EQ(gGameSetup.preset, 3);

  // The tools option turns the preset custom and leaves the rating.
  SelectPreset(1);
  SetOpponents(3);
  EXPECT_EQ(GetDifficultyRating(), 83);
  gGameSetup.options |= SETUP_OPTION_TOOLS;
  MatchPresetToOptions();
  EXPECT_EQ(gGameSetup.preset, PRESET_CUSTOM);
  EXPECT_EQ(GetDifficultyRating(), 83);
  // Choosing a preset clears the option again; bit 7 stays as it was.
  gGameSetup.options |= 0x80;
  SelectPreset(0);
  EXPECT_EQ(gGameSetup.options, 0x80);
  EXPECT_EQ(gGameSetup.preset, 0);
  // A level moved away from the row makes it custom; custom keeps what it has.
  gGameSetup.computerRevenueLevel = 4;
  MatchPresetToOptions();
  EXPECT_EQ(gGameSetup.preset, PRESET_CUSTOM);
  SelectPreset(PRESET_CUSTOM);
  EXPECT_EQ(gGameSetup.computerRevenueLevel, 4);
  EXPECT_EQ(gGameSetup.preset, PRESET_CUSTOM);
}

TEST_F(SetupTest, TheResetLeavesOnlyTheSeedAndNoFile) {
  gGameSetup.opponents = 5;
  gGameSetup.options = 0x7f;
  gSetupStatus = SETUP_FITS;
  snprintf(gSetupStem, sizeof gSetupStem, "old");
  ResetGameSetup();
  GameSetup expected = {};
  expected.seed = gGameSetup.seed;
  EXPECT_EQ(memcmp(&gGameSetup, &expected, sizeof expected), 0);
  EXPECT_GE(static_cast<i32>(gGameSetup.seed), 1) << "tick + 1..32000";
  EXPECT_EQ(gSetupStatus, SETUP_NO_FILE);
  EXPECT_STREQ(gSetupStem, "");
}

TEST_F(SetupTest, AFileSummaryCarriesTheHeadersTitleYearChecksumAndLimits) {
  PutScenario("valley", "Green Valley", ValleySeats(), {}, 1862);
  u8 summary[GAME_SETUP_SUMMARY_BYTES];
  memset(summary, 0xee, sizeof summary);
  ASSERT_EQ(ReadGameFileSummary(summary, "valley", 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(summary), "Green Valley");
  EXPECT_EQ(summary[31], 0);
  EXPECT_EQ(LoadLe16(summary + 32), 1862);
  EXPECT_EQ(LoadLe32(summary + 34), gScenarioSettings.checksum);
  EXPECT_NE(gScenarioSettings.checksum, 0u);
  const u8 limits[6] = {1, 3, 1, 3, 0, 2};
  EXPECT_EQ(memcmp(summary + 38, limits, 6), 0);
  EXPECT_STREQ(gScenarioSettings.name, "Green Valley") << "the header is the chosen file's";

  // A start year the record cannot hold is the file's own (0); a file that is
  // not there changes nothing.
  PutScenario("future", "Future", ValleySeats(), {}, 40000);
  ASSERT_EQ(ReadGameFileSummary(summary, "future", 0), 1);
  EXPECT_EQ(LoadLe16(summary + 32), 0);
  u8 before[GAME_SETUP_SUMMARY_BYTES];
  memcpy(before, summary, sizeof before);
  EXPECT_EQ(ReadGameFileSummary(summary, "missing", 0), 0);
  EXPECT_EQ(memcmp(before, summary, sizeof before), 0);
  EXPECT_STREQ(gScenarioSettings.name, "Future");
}

TEST_F(SetupTest, TheDefaultScenarioIsChosenWithItsSeatsAndStartYear) {
  PutScenario("valley", "Green Valley", ValleySeats(), {}, 1862);
  ASSERT_EQ(SelectDefaultScenario(), 1);
  EXPECT_STREQ(gSetupStem, "valley");
  EXPECT_STREQ(gGameSetup.title, "Green Valley");
  EXPECT_EQ(gSetupStatus, SETUP_FITS);
  EXPECT_EQ(gGameSetup.startYear, 1862);
  EXPECT_EQ(Layout(), "h0") << "one human on the required seat";
  EXPECT_EQ(lobbyfakes::CallsOf("RefreshSeatList").size(), 1u);

  // Another file by its title (ignoring case): its header and seats; without
  // keep the start year stays.
  PutScenario("crossing", "Crossing", {{3, false, true, true}, {0, false, true, true}}, {}, 1901);
  gGameSetup.opponents = 1;
  SelectGameFile("Nowhere", 0, SETUP_FILE_SCENARIO);
  EXPECT_STREQ(gSetupStem, "") << "no file has that title";
  EXPECT_STREQ(gScenarioSettings.name, "Green Valley") << "and the header stays";
  SelectGameFile("crossing", 0, SETUP_FILE_SCENARIO);
  EXPECT_STREQ(gSetupStem, "crossing");
  EXPECT_STREQ(gScenarioSettings.name, "Crossing");
  EXPECT_EQ(gGameSetup.startYear, 1862);
  EXPECT_EQ(Layout(), "h0 c0");
  EXPECT_EQ(gGameSetup.seats[0].personality, 3) << "the scenario's personality for the seat";
}

TEST_F(SetupTest, NoDefaultScenarioLeavesTheRecordAsItWas) {
  const std::vector<u8> before = SetupBytes();
  EXPECT_EQ(SelectDefaultScenario(), 0);
  EXPECT_EQ(SetupBytes(), before);
  EXPECT_EQ(gSetupStatus, SETUP_NO_FILE);
}

}  // namespace
