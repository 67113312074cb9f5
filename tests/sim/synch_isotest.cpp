// Synch sums and chat codes over recording fakes.
#include <gtest/gtest.h>

#include <cstring>

#include "clock_fixture.h"
#include "engine/random.h"
#include "sim/synch.h"
#include "world/world_pools.h"

namespace {

using simfakes::CallsMatching;

class SynchTest : public ClockTest {
 protected:
  // Two companies, two players, two trains whose sum wraps, a station
  // building with demand digits, and buildings the sum leaves out.
  void BuildFixture() {
    AddCompany(1).accounts[0] = 1000.0;
    AddCompany(2).accounts[0] = -500.5;
    simfakes::netIncome = {{1, 10.0}, {2, 0.0}};
    simfakes::revenue = {{1, 20.0}, {2, 4.0}};
    AddPlayer(1, 250.0);
    AddPlayer(2, 1000000.0);
    Train& fast = AddTrain(1);
    // The largest i32: three times this value no longer fits in 32 bits, which makes the golden
    // sum depend on wrapping arithmetic.
    fast.speed = 0x7FFFFFFF;
    fast.onMap = 1;
    fast.firstCar = 9;
    TrainCar head{};
    // Matches firstCar of train 1, which ties this car to the train so that its progress of 100
    // enters the sum.
    head.id = 9;
    head.progress = 100;
    simfakes::trainCars.push_back(head);
    AddTrain(2).speed = 5;  // not on the map: its cars do not count
    Station& station = AddStation(3);
    // Digits are weighted by their index: 1 x 9 + 43 x 2 = 95 of the 319 in the buildings' sum.
    station.demandDigits[1] = 9;
    station.demandDigits[43] = 2;
    simfakes::buildings.push_back(MakeBuilding(7, 4, 10, 20, 3));
    simfakes::buildings.push_back(MakeBuilding(8, 4, 50, 50, 0));
    // back() is the building just pushed, so each flag must be set before the next push. If either
    // flagged building counted, the sum would no longer be 319.
    simfakes::buildings.back().removed = 1;  // removed
    simfakes::buildings.push_back(MakeBuilding(9, 4, 50, 50, 0));
    simfakes::buildings.back().previewState = 1;  // a placement preview
    gGameState.Minute = 1000;
    // The snapshot keeps only the low 16 bits, 0x5678, seen as 78 56 in the golden bytes.
    SetRandomSeed(0x12345678);
  }
  // Starts from a zeroed record, so removed and previewState are 0 and the building counts unless
  // the caller sets one of them.
  static Building MakeBuilding(i32 id, i32 type, i32 x, i32 y, i32 station) {
    Building b{};
    b.id = static_cast<u16>(id);
    b.type = static_cast<u8>(type);
    b.station = static_cast<u16>(station);
    b.centreX = static_cast<i16>(x);
    b.centreY = static_cast<i16>(y);
    return b;
  }
};

TEST_F(SynchTest, GoldenSnapshotOfAFixtureWorkedByHand) {
  BuildFixture();
  // companies: (1000 + 10 x 7 + 20 x 3) x 11 = 12430; (12430 - 500.5 + 4 x 3) x 11 = 131356.5
  // players: (250 x 11 + 1000000) x 11 = 11030250
  // trains: 3 x 0x7FFFFFFF + 100 + 3 x 5 wraps to -2147483536
  // buildings: 30 + 140 + 44 + 7 + 3 + (1 x 9 + 43 x 2) = 319
  const u8 golden[SYNCH_SNAPSHOT_BYTES] = {0xE8, 0x03, 0x00, 0x00, 0x78, 0x56, 0x00, 0x00, 0x00, 0x00,
                                           0xE4, 0x08, 0x00, 0x41, 0x00, 0x00, 0x00, 0x40, 0xDD, 0x09,
                                           0x65, 0x41, 0x70, 0x00, 0x00, 0x80, 0x3F, 0x01, 0x00, 0x00};
  SynchSnapshot snapshot;
  ComputeSynchSnapshot(&snapshot);
  u8 bytes[SYNCH_SNAPSHOT_BYTES];
  // Compares raw bytes, so field order, packing and little-endian storage are checked along with
  // the values. Offsets: minute 0, seed half 4, companies 6, players 14, trains 22, buildings 26.
  memcpy(bytes, &snapshot, sizeof bytes);
  EXPECT_EQ(0, memcmp(bytes, golden, sizeof golden));
  // The sums leave the generator alone.
  EXPECT_EQ(GetRandomSeed(), 0x12345678u);

  // One train step (progress) changes the trains' sum and nothing else.
  simfakes::trainCars[0].progress = 101;
  SynchSnapshot moved;
  ComputeSynchSnapshot(&moved);
  u8 movedBytes[SYNCH_SNAPSHOT_BYTES];
  memcpy(movedBytes, &moved, sizeof movedBytes);
  // Bytes 22 to 25 are the trains' sum, 0x80000070 before the step. The two checks below cover
  // everything on either side of it.
  EXPECT_NE(0, memcmp(movedBytes + 22, bytes + 22, 4));
  EXPECT_EQ(0, memcmp(movedBytes, bytes, 22));
  EXPECT_EQ(0, memcmp(movedBytes + 26, bytes + 26, 4));
}

TEST_F(SynchTest, TwoIdenticalWorldsGiveIdenticalSums) {
  BuildFixture();
  u8 first[SYNCH_SUMS_BYTES];
  u8 second[SYNCH_SUMS_BYTES];
  // The fill makes a byte that ComputeSynchSums leaves unwritten likely to differ from the first
  // buffer instead of matching by chance.
  memset(second, 0xAA, sizeof second);
  ComputeSynchSums(first);
  ComputeSynchSums(second);
  EXPECT_EQ(0, memcmp(first, second, sizeof first));
}

class CheatCodes : public SynchTest {
 protected:
  void SetUp() override {
    SynchTest::SetUp();
    ClearCheatCodeFlags();
    gOutcomeText.clear();
    // This assignment replaces the whole table, so the loop adding the code texts has to follow
    // it.
    simfakes::texts = {{2720, "You win"}, {2721, "You lose"}};
    for (i32 t = 2722; t <= 2737; ++t) simfakes::texts[t] = "code" + std::to_string(t);
    AddCompany(1);
    AddCompany(2);
    // Starts with no cash, so the balance afterwards is exactly what the codes added.
    AddPlayer(1, 0.0);
    AddTrain(1, 1);
    AddTrain(2, 2);
    simfakes::territories.resize(2);
    gLocalPlayerId = 1;
    gLocalCompanyId = 1;
  }
};

TEST_F(CheatCodes, TheOutcomeChainTakesTheFirstCodePresent) {
  // Two codes stand in the line, yet one level and one text result. The later calls show that a
  // new line replaces an earlier outcome.
  ApplyCheatCode("CODE2724 and code2723");
  EXPECT_EQ(gGameState.OutcomeLevel, 2);
  EXPECT_EQ(gOutcomeText, "You win");
  ApplyCheatCode("code2725");
  EXPECT_EQ(gGameState.OutcomeLevel, 3);
  ApplyCheatCode("code2726");
  EXPECT_EQ(gGameState.OutcomeLevel, 4);
  EXPECT_EQ(gOutcomeText, "You lose");
}

TEST_F(CheatCodes, MoneyIsAddedOncePerCode) {
  // The repeated code2727 must count once: 101000000 is the sum of one code2727 and one code2728.
  ApplyCheatCode("code2727 code2727 code2728");
  EXPECT_EQ(simfakes::players[0].cash, 101000000.0);
  ApplyCheatCode("code2729");
  // Index 0 is company 1, the local company; company 2 must get nothing.
  EXPECT_EQ(simfakes::companies[0].accounts[0], 100000000.0);
  EXPECT_EQ(simfakes::companies[1].accounts[0], 0.0);
}

TEST_F(CheatCodes, FlagsTrainsAndTerritories) {
  ApplyCheatCode("plimsor code2731 code2732 code2733 code2734 code2735 code2736 code2737");
  EXPECT_EQ(gNoWrecks, 1);
  EXPECT_EQ(gDoubleEngineSpeed, 1);
  EXPECT_EQ(gAllEnginesOffered, 1);
  EXPECT_EQ(gFastProduction, 1);
  EXPECT_EQ(gFastCityGrowth, 1);
  // SetUp made two territories, so 8 calls mean four for each.
  EXPECT_EQ(CallsMatching({"SetTerritoryRule"}).size(), 8u);
  // Comparing whole vectors fixes the order and number of these calls as well as their arguments;
  // a second crash or engine change would fail.
  EXPECT_EQ(CallsMatching({"ReplaceTrainEngine", "CrashTrain", "UpdateCities"}),
            (std::vector<std::string>{"ReplaceTrainEngine(1,39,1)", "CrashTrain(2,1)", "UpdateCities(1)"}));
}

TEST_F(CheatCodes, NothingActsInASessionWithoutALocalPlayerOrForAnEmptyCode) {
  // The local player and company are still set here, so the client role alone has to stop the
  // codes.
  simfakes::SetNetRole(simfakes::NetRole::Client, 2);
  ApplyCheatCode("code2722 code2727 plimsor");
  EXPECT_EQ(gGameState.OutcomeLevel, 0);
  EXPECT_EQ(gNoWrecks, 0);
  EXPECT_EQ(simfakes::players[0].cash, 0.0);
  // Back to a single game, so that the missing local ids, not the role, are what the next call
  // tests.
  simfakes::SetNetRole(simfakes::NetRole::Single);
  gLocalPlayerId = -1;
  gLocalCompanyId = -1;
  ApplyCheatCode("code2727 code2729 code2733");
  EXPECT_EQ(simfakes::players[0].cash, 0.0);
  // Balances alone could miss a posting to some other record, so the recorded calls are checked
  // too.
  EXPECT_TRUE(CallsMatching({"PostLedger", "ReplaceTrainEngine"}).empty());
  // A missing (empty) code text would otherwise match every line.
  simfakes::texts[2726] = "";
  ApplyCheatCode("any chat line");
  // Text 2726 is the code that gives level 4 in the outcome test, hence the look at OutcomeLevel.
  EXPECT_EQ(gGameState.OutcomeLevel, 0);
}

}  // namespace
