// The command executor on a small real world: every type hands its decoded
// arguments to its operation (recording fakes); every check broken in turn
// calls nothing, plays nothing and leaves the state block and every pool
// byte-identical; and the bodies built here behave as their edge cases say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "executor_fakes.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "small_world.h"
#include "world/building.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using Fields = CommandFields;

// Fields left out of the list arrive as zero, and expectations rely on it: a stop added without
// waypoint, x and y logs InsertStop(1,0,1,0,0,0).
std::vector<u8> Cmd(i32 type, const Fields& fields, const char* name = nullptr) {
  return MakeGameCommand(type, fields, name);
}

// The first building type of a station (or not) in the live table.
i32 FirstTypeWhereStation(bool station) {
  // Kind 0 marks a station type. Searching the table keeps the tests independent of its order; -1
  // means that no entry fits.
  for (i32 t = 0; t < kBuildingTypeCount; ++t)
    if ((gBuildingTypes[t].kind == 0) == station) return t;
  return -1;
}

// Every test starts from the same small set of records: companies, players, trains and stations 1
// and 2, building 1 and territory 1. Id 3 is therefore the usual example of a record not in use.
// Run executes one encoded command and returns the calls the fakes logged, in order, as one
// string.
class ExecutorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { DeriveWorldTables(); }

  void SetUp() override {
    SmallWorldPlan plan;
    plan.trackPieces = 0;
    world = BuildSmallWorld(plan);
    // The commands below name records by literal id, so the ids are asserted first. A failed
    // ASSERT in SetUp makes gtest skip the test body instead of running it against the wrong
    // records.
    ASSERT_EQ(world.companies, (std::vector<int>{1, 2}));
    ASSERT_EQ(world.players, (std::vector<int>{1, 2}));
    ASSERT_EQ(world.trains, (std::vector<int>{1, 2}));
    // One station per company, so station 1 belongs to company 1 and station 2 to company 2. The
    // id is known only after Add returns, which is why id and name are written to the record in
    // the pool.
    for (int owner : world.companies) {
      Station station = {};
      station.owner = owner;
      station.sizeClass = 1;
      station.improvements = 0x40;
      const int id = gStationPool->Add(&station);
      GetStation(id)->id = id;
      snprintf(GetStation(id)->name, sizeof station.name, "Station %d", id);
    }
    Building building = {};
    // Any kind but 0 will do: the build command must take this for a plain building, not a
    // station.
    building.kind = 5;
    const int buildingId = gBuildingPool->Add(&building);
    GetBuilding(buildingId)->id = static_cast<u16>(buildingId);
    ASSERT_EQ(buildingId, 1);
    Territory territory = {};
    const int territoryId = gTerritoryPool->Add(&territory);
    ASSERT_EQ(territoryId, 1);
    GetTerritory(territoryId)->id = territoryId;
    // Three stops make 2 the last valid stop index and 3 the first refused one. The two bonds on
    // the next line do the same for bond indexes 1 and 2.
    SetStops(1, 3);
    GetCompany(1)->bondCount = 2;
    gGameState.Speed = 3;
    // These globals lie outside the world and survive its teardown. The stop-cars test, for one,
    // leaves the train detail screen and train 1 set, which would add calls to a later test's log.
    gScreenMode = SCREEN_MAIN;
    gToolsEnabled = 0;
    gSelectedStationId = gSelectedTrainId = 0;
    gNewTrainSchedulePending = gPendingStationImprovement = 0;
    execfakes::Reset();
  }

  void TearDown() override {
    ClearTrainStops();
    DestroySmallWorld();
  }

  // Gives train 1 count stops at station 1, current stop 0, no cars.
  void SetStops(i32 train, i32 count) {
    std::vector<TrainStop> stops(static_cast<size_t>(count));
    for (TrainStop& stop : stops) {
      // Station 1 exists in the fixture, so each stop refers to a real record. In a stored stop
      // 127 means no car; a command says the same with 255.
      stop.station = 1;
      memset(stop.carTypes, 127, sizeof stop.carTypes);
    }
    SetTrainStops(train, stops.data(), count);
    // The train record carries its own count, which has to agree with the list just stored. It is
    // a u8, so count must stay within 255.
    GetTrain(train)->stopCount = static_cast<u8>(count);
    GetTrain(train)->currentStop = 0;
  }

  // Executes and answers the log; the screen lock must come back balanced.
  std::string Run(const std::vector<u8>& command) {
    // The log is emptied first so that the answer covers this command alone. An empty answer means
    // the command was refused, because an accepted one logs at least the closing
    // UpdateScreen(1,0). Comparing the lock before and after catches a path that suspends the
    // screen and returns without resuming it.
    execfakes::log.clear();
    const i32 lock = gScreenUpdateLock;
    ExecuteGameCommand(command.data());
    EXPECT_EQ(gScreenUpdateLock, lock);
    return execfakes::Joined();
  }

  SmallWorld world;
};

// A null log marks a row whose expected text is put together in the loop. An empty log is
// different: the command is accepted but calls none of the recorded operations, so its effect is
// checked on the records after the loop.
struct Dispatched {
  i32 type;
  Fields fields;
  const char* name;
  const char* log;  // before the closing "UpdateScreen(1,0)"
};

TEST_F(ExecutorTest, EveryTypeReachesItsOperationWithTheDecodedArguments) {
  const i32 plainType = FirstTypeWhereStation(false);
  ASSERT_GE(plainType, 0);
  execfakes::createdBuilding = 1;  // the plain building of the world
  // Train 2 already exists in the fixture, so what follows the purchase works on a real record.
  execfakes::newTrain = 2;
  // Many rows sit on the upper limit of a field: x 15, radius 20, manager 39, model 65, logo 41,
  // rights bits 15, speed setting 100. The next test refuses each of these plus one. The
  // 30-character company name with its terminator just fills the 31-byte field. Pairs of rows for
  // bulldozing, train buying and the speed setting show that sounds and screen calls appear for
  // company 1 and its train, and drop out for company 2.
  const std::vector<Dispatched> rows = {
      {CMD_DROP_PLAYER, {{"sessionPlayer", 3}}, nullptr, "DropPlayer(3)"},
      {CMD_BULLDOZE, {{"company", 1}, {"x", 3}, {"y", 4}, {"radius", 20}}, nullptr,
       "Bulldoze(1,3,4,20,0,1,0) Sound(bulld61m.raw,100)"},
      {CMD_BULLDOZE, {{"company", 2}, {"x", 15}, {"y", 11}, {"radius", 0}}, nullptr, "Bulldoze(2,15,11,0,0,0,0)"},
      {CMD_SET_SPEED, {{"step", 1}}, nullptr,
       "Sound(GAMES61m.raw,85) Centre(Speed: text995,2000) ShowGameSpeed SavePreferences"},
      {CMD_ADD_COMPANY_CASH, {{"company", 2}, {"amount", 5000}}, nullptr, "Ledger(2,0,5000) ShowStatusMoney"},
      {CMD_ADD_PLAYER_CASH, {{"player", 2}, {"amount", -300}}, nullptr, "PlayerCash(2,-300) ShowStatusMoney"},
      {CMD_TRADE_STOCK, {{"player", 1}, {"company", 2}, {"direction", 1}, {"flag", 1}}, nullptr, "Buy(1,1,5000,1,0)"},
      {CMD_TRADE_STOCK, {{"player", 2}, {"company", 1}, {"direction", -1}}, nullptr, "Sell(2,0,2000,0)"},
      {CMD_TRADE_STOCK, {{"player", 2}, {"company", 1}, {"direction", -1}, {"flag", 1}}, nullptr,
       "CanSell(2,0,1,0,2000) Sell(2,0,2000,1)"},
      {CMD_RESIGN_CHAIRMAN, {{"player", 1}, {"company", 1}}, nullptr, "Resign(1,1)"},
      {CMD_HIRE_MANAGER, {{"company", 1}, {"manager", 39}}, nullptr, "Hire(1,39,1)"},
      {CMD_ISSUE_STOCK, {{"company", 1}, {"count", 10000}}, nullptr, "IssueStock(1,10000,0,0)"},
      {CMD_ISSUE_STOCK, {{"company", 1}, {"count", -4000}}, nullptr, "BuyBack(1,4000)"},
      {CMD_SET_DIVIDEND, {{"company", 1}, {"dividend", 0.5}}, nullptr, "Dividend(1,0.5)"},
      {CMD_DECLARE_BANKRUPTCY, {{"company", 2}}, nullptr, "Bankruptcy(2)"},
      {CMD_ISSUE_BOND, {{"company", 1}, {"amount", 500000}, {"term", 20}}, nullptr, "IssueBond(1,500000,20,1)"},
      {CMD_REPAY_BOND, {{"company", 1}, {"bond", 1}}, nullptr, "RepayBond(1,1,1)"},
      {CMD_LAY_TRACK,
       {{"company", 1}, {"startX", 2}, {"startY", 3}, {"endX", 8}, {"endY", 5}, {"startDir", -1}, {"goalSide", -1},
        {"options", 2 | 1 << 3}},
       nullptr, "Suspend LayTrack(26) Redraw(16,-1,0,11,8) Resume"},
      {CMD_BUILD, {{"company", 1}, {"x", 5}, {"y", 6}, {"type", plainType}, {"style", -1}}, nullptr, nullptr},
      {CMD_BUY_STATION_IMPROVEMENTS, {{"station", 1}, {"bits", 2}}, nullptr, "Improvements(1,2)"},
      {CMD_BUY_TRAIN, {{"company", 1}, {"model", 65}, {"copyFrom", 1}}, nullptr,
       "BuyTrain(65,0,1) StartSchedule(2,1) ListMode(1) SelectTrain(2) Screen(3)"},
      {CMD_BUY_TRAIN, {{"company", 2}, {"model", 0}}, nullptr, "BuyTrain(0,0,2) StartSchedule(2,0)"},
      {CMD_SET_NEXT_STOP, {{"train", 1}, {"stop", 200}}, nullptr, "SetCurrentStop(1,200,1)"},
      {CMD_SET_STOP_WAIT, {{"train", 1}, {"stop", 2}, {"rule", 3}}, nullptr, "WaitRule(1,2,3)"},
      {CMD_ADD_STOP, {{"train", 1}, {"position", 1}, {"station", 2}, {"x", 4}, {"y", 5}}, nullptr,
       "InsertStop(1,1,2,0,4,5)"},
      {CMD_ADD_STOP, {{"train", 2}, {"position", 9}, {"waypoint", 1}, {"x", 15}, {"y", 11}}, nullptr,
       "InsertStop(2,9,0,1,15,11)"},
      {CMD_REMOVE_STOP, {{"train", 1}, {"stop", 2}}, nullptr, "RemoveStop(1,2)"},
      {CMD_SELL_TRAIN, {{"train", 2}}, nullptr, "DeleteTrain(2)"},
      {CMD_REPLACE_ENGINE, {{"train", 1}, {"model", 65}}, nullptr, "ReplaceEngine(1,65,0)"},
      {CMD_SET_TRAIN_MODE, {{"train", 1}, {"mode", 3}}, nullptr, "RunMode(1,3)"},
      {CMD_MERGER_OFFER, {{"company", 1}, {"target", 2}, {"price", 40}}, nullptr, "MergerOffer"},
      {CMD_MERGER_VOTE, {{"vote", 7}, {"player", 2}, {"yes", 1}}, nullptr, "MergerVote"},
      {CMD_CHAIRMAN_BID, {{"company", 2}, {"player", 1}}, nullptr, "ChairmanBid"},
      {CMD_CHAIRMAN_VOTE, {{"vote", 7}, {"player", 1}}, nullptr, "ChairmanVote"},
      {CMD_FOUND_COMPANY, {{"player", 1}, {"logo", 41}, {"capital", 1000000}, {"investment", 500000}},
       "Thirty characters long name ok", "FoundCompany"},
      {CMD_SET_COMPANY_NAME, {{"company", 1}, {"logo", 0}}, "South", "CompanyIdentity"},
      {CMD_RENAME_STATION, {{"station", 2}}, "Junction", ""},
      {CMD_SET_TRAIN_SPEED_SETTING, {{"train", 1}, {"percent", 100}}, nullptr, "SpeedSetting(1,100) Gui(150,780)"},
      {CMD_SET_TRAIN_SPEED_SETTING, {{"train", 2}, {"percent", 0}}, nullptr, "SpeedSetting(2,0)"},
      {CMD_BUY_TERRITORY_RIGHTS, {{"company", 1}, {"territory", 1}, {"bits", 15}, {"price", 0}}, nullptr,
       "TerritoryRights"},
      {CMD_SET_RANDOM_SEED, {{"seed", -2}}, nullptr, "Seed(4294967294)"},
      {CMD_REPLAN_TRAIN, {{"train", 1}}, nullptr, ""},
      {CMD_TRADE_BUILDING, {{"company", 1}, {"building", 1}, {"buy", 1}}, nullptr, "TradeBuilding(1,1,1)"},
      {CMD_INSTALL_CHAIRMAN, {{"player", 2}, {"company", 1}}, nullptr, "Install(1,2)"},
      {CMD_SET_STOP_LOAD_RULE, {{"train", 1}, {"stop", 0}, {"rule", 2}}, nullptr, "LoadRule(1,0,2)"},
  };
  // All rows run on one world in table order, so what a command changes is still there for the
  // rows after it and for the checks below the loop.
  for (const Dispatched& row : rows) {
    std::string expected = row.log ? row.log : "";
    // The type number comes from the live table, so this text cannot be a constant. The number
    // shows up twice, in the placement check and in the creation, and the style of -1 must reach
    // the creation unchanged.
    if (row.type == CMD_BUILD) {
      char text[160];
      snprintf(text, sizeof text, "Suspend CanPlace(5,6,%d,1) Create(5,6,%d,0,1,0,-1) Resume Sound(addbu61m.raw,100) Ambient",
               plainType, plainType);
      expected = text;
    }
    // The space goes in only after earlier calls, so a row with an empty log expects just the
    // closing refresh.
    expected += expected.empty() ? "UpdateScreen(1,0)" : " UpdateScreen(1,0)";
    EXPECT_EQ(Run(Cmd(row.type, row.fields, row.name)), expected) << gGameCommandTypes[row.type].name;
  }
  // Renaming and replanning logged no call of their own, so only the records can show that they
  // worked. Replanning must set placeRequested and stamp the current minute.
  EXPECT_STREQ(GetStation(2)->name, "Junction");
  EXPECT_EQ(GetTrain(1)->placeRequested, 1);
  EXPECT_EQ(static_cast<i32>(GetTrain(1)->lastSpeedMinute), gGameState.Minute);
  // The fixture starts at speed 3 and the one speed row steps by 1.
  EXPECT_EQ(gGameState.Speed, 4);
  // Set by the first purchase, made by company 1. The later purchase by company 2 must not have
  // changed it.
  EXPECT_EQ(gSelectedTrainId, 2);
  EXPECT_EQ(gNewTrainSchedulePending, 1);
}

// One command with a single thing wrong. The spoil function edits the encoded bytes, for damage
// such as a wrong size, an unknown type or a name without its end; it is null where the field
// values alone break the check.
struct Broken {
  const char* what;
  i32 type;
  Fields fields;
  std::function<void(std::vector<u8>*)> spoil;  // changes the bytes after the fields
};

// Fills all 31 bytes of the name field and so leaves no room for a terminating zero. The offset
// differs by command: 13 where founding or naming a company, 14 where renaming a station.
void FillName(std::vector<u8>* bytes, i32 at) { memset(bytes->data() + at, 'A', 31); }

TEST_F(ExecutorTest, EachBrokenCheckCallsNothingAndChangesNothing) {
  const i32 stationType = FirstTypeWhereStation(true), plainType = FirstTypeWhereStation(false);
  // Valid commands from which the rows break one field at a time, so that a refusal can be traced
  // to that field. The track options 10 are 2 | 1 << 3, as in the accepted row; the row without a
  // bridge type keeps only the 2.
  const Fields bulldoze = {{"company", 1}, {"x", 3}, {"y", 4}, {"radius", 2}};
  const Fields lay = {{"company", 1}, {"startX", 2}, {"startY", 3}, {"endX", 8}, {"endY", 3},
                      {"startDir", -1}, {"goalSide", -1}, {"options", 10}};
  // Takes the list by value, so the shared base stays valid for the next row. The names are C
  // strings and need strcmp, since == would compare their addresses.
  auto with = [](Fields base, const char* name, double value) {
    for (auto& field : base)
      if (!strcmp(field.first, name)) field.second = value;
    base.emplace_back(name, value);  // a later store of the same field wins
    return base;
  };
  // Some values need a word. The count -2147483648 has no positive i32 counterpart, while -4000
  // turns into a buy-back of 4000. Cars 3, 255, 7 leave a gap in the list, and stop 255 addresses
  // all stops, so only the gap is wrong there. In the last two rows byte 0 starts the type and
  // byte 4 the size, both little-endian.
  const std::vector<Broken> rows = {
      {"bulldozer of a company not in use", CMD_BULLDOZE, with(bulldoze, "company", 3), nullptr},
      {"bulldozer of no company outside the editor", CMD_BULLDOZE, with(bulldoze, "company", 0), nullptr},
      {"bulldozer off the map", CMD_BULLDOZE, with(bulldoze, "x", 16), nullptr},
      {"bulldozer above the map", CMD_BULLDOZE, with(bulldoze, "y", -1), nullptr},
      {"bulldozer radius 21", CMD_BULLDOZE, with(bulldoze, "radius", 21), nullptr},
      {"bulldozer radius -1", CMD_BULLDOZE, with(bulldoze, "radius", -1), nullptr},
      {"cash of a company id 129 (a u8)", CMD_ADD_COMPANY_CASH, {{"company", 129}, {"amount", 1}}, nullptr},
      {"cash of a player not in use", CMD_ADD_PLAYER_CASH, {{"player", 3}, {"amount", 1}}, nullptr},
      {"trade by a player not in use", CMD_TRADE_STOCK, {{"player", 3}, {"company", 1}, {"direction", 1}}, nullptr},
      {"trade in a company not in use", CMD_TRADE_STOCK, {{"player", 1}, {"company", 3}, {"direction", 1}}, nullptr},
      {"resignation of a player not in use", CMD_RESIGN_CHAIRMAN, {{"player", 9}, {"company", 1}}, nullptr},
      {"manager 40", CMD_HIRE_MANAGER, {{"company", 1}, {"manager", 40}}, nullptr},
      {"manager -1", CMD_HIRE_MANAGER, {{"company", 1}, {"manager", -1}}, nullptr},
      {"buy-back of -(-2^31) shares", CMD_ISSUE_STOCK, {{"company", 1}, {"count", -2147483648.0}}, nullptr},
      {"negative dividend", CMD_SET_DIVIDEND, {{"company", 1}, {"dividend", -0.5}}, nullptr},
      {"dividend not a number", CMD_SET_DIVIDEND, {{"company", 1}},
       [](std::vector<u8>* b) { StoreLe32(b->data() + 13, 0x7FC00000u); }},
      {"infinite dividend", CMD_SET_DIVIDEND, {{"company", 1}},
       [](std::vector<u8>* b) { StoreLe32(b->data() + 13, 0x7F800000u); }},
      {"bankruptcy of a company not in use", CMD_DECLARE_BANKRUPTCY, {{"company", 3}}, nullptr},
      {"bond index 2 of two", CMD_REPAY_BOND, {{"company", 1}, {"bond", 2}}, nullptr},
      {"bond index -1", CMD_REPAY_BOND, {{"company", 1}, {"bond", -1}}, nullptr},
      {"track off the map", CMD_LAY_TRACK, with(lay, "startX", 16), nullptr},
      {"track without a bridge type", CMD_LAY_TRACK, with(lay, "options", 2), nullptr},
      {"track of a company not in use", CMD_LAY_TRACK, with(lay, "company", 3), nullptr},
      {"building type 122", CMD_BUILD, {{"company", 1}, {"x", 5}, {"y", 5}, {"type", kBuildingTypeCount}}, nullptr},
      {"style 1 of a type with one style", CMD_BUILD,
       {{"company", 1}, {"x", 5}, {"y", 5}, {"type", plainType}, {"style", 1}}, nullptr},
      {"station style 6", CMD_BUILD, {{"company", 1}, {"x", 5}, {"y", 5}, {"type", stationType}, {"style", 6}}, nullptr},
      {"style -2", CMD_BUILD, {{"company", 1}, {"x", 5}, {"y", 5}, {"type", stationType}, {"style", -2}}, nullptr},
      {"building off the map", CMD_BUILD, {{"company", 1}, {"x", -1}, {"y", 5}, {"type", plainType}, {"style", -1}},
       nullptr},
      {"improvements of a station not in use", CMD_BUY_STATION_IMPROVEMENTS, {{"station", 3}, {"bits", 2}}, nullptr},
      {"improvements of station -1", CMD_BUY_STATION_IMPROVEMENTS, {{"station", -1}, {"bits", 2}}, nullptr},
      {"engine model 66", CMD_BUY_TRAIN, {{"company", 1}, {"model", 66}}, nullptr},
      {"train bought by a company not in use", CMD_BUY_TRAIN, {{"company", 3}, {"model", 1}}, nullptr},
      {"next stop of a train not in use", CMD_SET_NEXT_STOP, {{"train", 3}, {"stop", 0}}, nullptr},
      {"next stop of train 0", CMD_SET_NEXT_STOP, {{"train", 0}, {"stop", 0}}, nullptr},
      {"wait rule of stop 3 of three", CMD_SET_STOP_WAIT, {{"train", 1}, {"stop", 3}, {"rule", 1}}, nullptr},
      {"wait rule 4", CMD_SET_STOP_WAIT, {{"train", 1}, {"stop", 0}, {"rule", 4}}, nullptr},
      {"load rule 255", CMD_SET_STOP_LOAD_RULE, {{"train", 1}, {"stop", 0}, {"rule", 255}}, nullptr},
      {"an empty car before a real one", CMD_SET_STOP_CARS,
       {{"train", 1}, {"stop", 255}, {"car0", 3}, {"car1", 255}, {"car2", 7}, {"car3", 255}, {"car4", 255},
        {"car5", 255}},
       nullptr},
      {"car type 46", CMD_SET_STOP_CARS,
       {{"train", 1}, {"stop", 0}, {"car0", 46}, {"car1", 255}, {"car2", 255}, {"car3", 255}, {"car4", 255},
        {"car5", 255}},
       nullptr},
      {"cars of stop 3 of three", CMD_SET_STOP_CARS,
       {{"train", 1}, {"stop", 3}, {"car0", 1}, {"car1", 255}, {"car2", 255}, {"car3", 255}, {"car4", 255},
        {"car5", 255}},
       nullptr},
      {"stop at a station not in use", CMD_ADD_STOP, {{"train", 1}, {"station", 3}, {"x", 1}, {"y", 1}}, nullptr},
      {"waypoint off the map", CMD_ADD_STOP, {{"train", 1}, {"waypoint", 1}, {"x", 16}, {"y", 1}}, nullptr},
      {"removal of stop 3 of three", CMD_REMOVE_STOP, {{"train", 1}, {"stop", 3}}, nullptr},
      {"sale of a train not in use", CMD_SELL_TRAIN, {{"train", 3}}, nullptr},
      {"engine model 66 for a train", CMD_REPLACE_ENGINE, {{"train", 1}, {"model", 66}}, nullptr},
      {"run mode 4", CMD_SET_TRAIN_MODE, {{"train", 1}, {"mode", 4}}, nullptr},
      {"merger with itself", CMD_MERGER_OFFER, {{"company", 1}, {"target", 1}, {"price", 9}}, nullptr},
      {"merger with a company not in use", CMD_MERGER_OFFER, {{"company", 1}, {"target", 3}, {"price", 9}}, nullptr},
      {"merger vote of a player not in use", CMD_MERGER_VOTE, {{"vote", 1}, {"player", 3}, {"yes", 1}}, nullptr},
      {"bid by a player not in use", CMD_CHAIRMAN_BID, {{"company", 1}, {"player", 3}}, nullptr},
      {"bid for a company not in use", CMD_CHAIRMAN_BID, {{"company", 3}, {"player", 1}}, nullptr},
      {"chair vote of a player not in use", CMD_CHAIRMAN_VOTE, {{"vote", 1}, {"player", 3}}, nullptr},
      {"founding with logo 42", CMD_FOUND_COMPANY, {{"player", 1}, {"logo", 42}}, nullptr},
      {"founding by a player not in use", CMD_FOUND_COMPANY, {{"player", 3}, {"logo", 1}}, nullptr},
      {"founding with an unterminated name", CMD_FOUND_COMPANY, {{"player", 1}, {"logo", 1}},
       [](std::vector<u8>* b) { FillName(b, 13); }},
      {"company name with logo 42", CMD_SET_COMPANY_NAME, {{"company", 1}, {"logo", 42}}, nullptr},
      {"company name with an unterminated name", CMD_SET_COMPANY_NAME, {{"company", 1}},
       [](std::vector<u8>* b) { FillName(b, 13); }},
      {"renaming a station not in use", CMD_RENAME_STATION, {{"station", 3}}, nullptr},
      {"renaming with an unterminated name", CMD_RENAME_STATION, {{"station", 1}},
       [](std::vector<u8>* b) { FillName(b, 14); }},
      {"speed setting 101", CMD_SET_TRAIN_SPEED_SETTING, {{"train", 1}, {"percent", 101}}, nullptr},
      {"rights in a territory not in use", CMD_BUY_TERRITORY_RIGHTS,
       {{"company", 1}, {"territory", 2}, {"bits", 1}}, nullptr},
      {"rights bits 0", CMD_BUY_TERRITORY_RIGHTS, {{"company", 1}, {"territory", 1}, {"bits", 0}}, nullptr},
      {"rights bits 16", CMD_BUY_TERRITORY_RIGHTS, {{"company", 1}, {"territory", 1}, {"bits", 16}}, nullptr},
      {"rights at a negative price", CMD_BUY_TERRITORY_RIGHTS,
       {{"company", 1}, {"territory", 1}, {"bits", 1}, {"price", -1}}, nullptr},
      {"trade of a building not in use", CMD_TRADE_BUILDING, {{"company", 1}, {"building", 2}, {"buy", 1}}, nullptr},
      {"chair for a player not in use", CMD_INSTALL_CHAIRMAN, {{"player", 3}, {"company", 1}}, nullptr},
      {"a lobby type", CMD_LOBBY_START_GAME, {}, nullptr},
      {"a size field that is not the type's", CMD_SET_RANDOM_SEED, {{"seed", 1}},
       [](std::vector<u8>* b) { StoreLe32(b->data() + 4, 15); }},
      {"an unknown type", CMD_SET_RANDOM_SEED, {{"seed", 1}}, [](std::vector<u8>* b) { StoreLe32(b->data(), 48); }},
  };
  for (const Broken& row : rows) {
    std::vector<u8> bytes = Cmd(row.type, row.fields);
    if (row.spoil) row.spoil(&bytes);
    // Taken anew for each row, after the bytes are ready, so a row that does change the world
    // fails alone and does not mark the rows after it.
    const std::vector<u8> before = SnapshotWorldState();
    // Empty also rules out the closing UpdateScreen, which an accepted command logs even when it
    // has no other effect.
    EXPECT_EQ(Run(bytes), "") << row.what;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both snapshots.
    EXPECT_TRUE(SnapshotWorldState() == before) << row.what;
    // The separate query must agree with the executor, which has just refused the same bytes.
    EXPECT_EQ(IsGameCommandAcceptable(bytes.data()), 0) << row.what;
  }
}

TEST_F(ExecutorTest, GameSpeedChanges) {
  // A step of 127 means that the speed field holds the new speed itself; other steps are added to
  // the current one. The result stays within 0 to 10, so 12 becomes 10, and a step that would
  // leave the range changes and announces nothing. The text number is 991 + speed: 993 for 2, 1001
  // for 10.
  struct Case {
    i32 speed, step, newSpeed;
    const char* log;
    i32 speedAfter, previousAfter;
  } cases[] = {
      {0, -1, 0, "UpdateScreen(1,0)", 0, 7},
      {3, 127, 0, "Sound(GAMES61m.raw,85) Centre(Paused,2000) ShowGameSpeed SavePreferences UpdateScreen(1,0)", 0, 3},
      {3, 127, 12, "Sound(GAMES61m.raw,85) Centre(Speed: text1001,2000) ShowGameSpeed SavePreferences UpdateScreen(1,0)",
       10, 3},
      {0, 2, 0, "Sound(GAMES61m.raw,85) Centre(Speed: text993,2000) ShowGameSpeed SavePreferences UpdateScreen(1,0)", 2,
       7},
      {10, 1, 0, "UpdateScreen(1,0)", 10, 7},
  };
  for (const Case& c : cases) {
    gGameState.Speed = c.speed;
    // No case uses 7 as a speed, so a 7 afterwards proves the field was not written. The two rows
    // that leave speed 3 store 3 here, while the row that leaves the pause keeps the 7.
    gGameState.PreviousSpeed = 7;
    const std::string log = Run(Cmd(CMD_SET_SPEED, {{"step", c.step}, {"speed", c.newSpeed}}));
    EXPECT_EQ(log, c.log) << c.speed << " " << c.step;
    EXPECT_EQ(gGameState.Speed, c.speedAfter);
    EXPECT_EQ(gGameState.PreviousSpeed, c.previousAfter);
  }
}

TEST_F(ExecutorTest, StopCarsStoreCompactListsAndRearriveAtAChangedCurrentStop) {
  // Stop 255 applies the list to all stops of the train. Two cars are given, and the four slots of
  // 255 after them are empty.
  const Fields cars = {{"train", 1}, {"stop", 255}, {"car0", 3}, {"car1", 7}, {"car2", 255},
                       {"car3", 255}, {"car4", 255}, {"car5", 255}};
  // The fakes report the train as standing at a station, so a change to its current stop has to
  // run the arrival again.
  execfakes::atStation = true;
  // Any value but 0 would do; it shows that the command clears the wait.
  GetTrain(1)->waitUntil = 999;
  EXPECT_EQ(Run(Cmd(CMD_SET_STOP_CARS, cars)), "Spread(1) Arrive(1) UpdateScreen(1,0)");
  EXPECT_EQ(GetTrain(1)->waitUntil, 0);
  for (i32 s = 0; s < 3; ++s) {
    const TrainStop& stop = GetTrainStops(1)[s];
    EXPECT_EQ(stop.carCount, 2);
    // The cars come first and the free slots are stored as 127, not as the 255 of the command.
    const u8 expected[6] = {3, 7, 127, 127, 127, 127};
    EXPECT_EQ(memcmp(stop.carTypes, expected, 6), 0);
  }
  // The same cars again change no record: no second arrival.
  EXPECT_EQ(Run(Cmd(CMD_SET_STOP_CARS, cars)), "Spread(1) UpdateScreen(1,0)");
  // Another stop than the current one: stored, no arrival.
  EXPECT_EQ(Run(Cmd(CMD_SET_STOP_CARS, {{"train", 1}, {"stop", 2}, {"car0", 1}, {"car1", 255}, {"car2", 255},
                                        {"car3", 255}, {"car4", 255}, {"car5", 255}})),
            "Spread(1) UpdateScreen(1,0)");
  // Only the addressed stop takes the new list; stop 0 keeps its two cars from the first command.
  EXPECT_EQ(GetTrainStops(1)[2].carCount, 1);
  EXPECT_EQ(GetTrainStops(1)[0].carCount, 2);
  // Shown on the train detail screen: the stop rows are made again.
  gScreenMode = SCREEN_TRAIN_DETAIL;
  // The rows are rebuilt for the train on display, so the screen mode and the selection both have
  // to match. Stop 1 is not the current stop, hence no arrival here either. Car type 45 is the
  // highest accepted; 46 is refused above.
  gSelectedTrainId = 1;
  EXPECT_EQ(Run(Cmd(CMD_SET_STOP_CARS, {{"train", 1}, {"stop", 1}, {"car0", 45}, {"car1", 255}, {"car2", 255},
                                        {"car3", 255}, {"car4", 255}, {"car5", 255}})),
            "Spread(1) RefreshStopRows UpdateScreen(1,0)");
}

TEST_F(ExecutorTest, StopIndexesAndTheStopLimit) {
  // With five stops the valid indexes are 0 to 4, so 5 is refused and 4 goes through.
  SetStops(1, 5);
  EXPECT_EQ(Run(Cmd(CMD_REMOVE_STOP, {{"train", 1}, {"stop", 5}})), "");
  EXPECT_EQ(Run(Cmd(CMD_REMOVE_STOP, {{"train", 1}, {"stop", 4}})), "RemoveStop(1,4) UpdateScreen(1,0)");
  // A full list refuses one more stop without any call. One stop below the limit, the same command
  // is accepted.
  SetStops(1, MAX_TRAIN_STOPS);
  const Fields add = {{"train", 1}, {"position", 0}, {"station", 1}};
  EXPECT_EQ(Run(Cmd(CMD_ADD_STOP, add)), "");
  SetStops(1, MAX_TRAIN_STOPS - 1);
  EXPECT_EQ(Run(Cmd(CMD_ADD_STOP, add)), "InsertStop(1,0,1,0,0,0) UpdateScreen(1,0)");
}

TEST_F(ExecutorTest, TradeInADissolvedCompanyDoesNothing) {
  // Company 2 keeps its record in the pool and only loses its active flag, unlike id 3 in the
  // table above, which has no record in use. The snapshot comes after this line so that the change
  // made here is not counted.
  GetCompany(2)->active = 0;
  const std::vector<u8> before = SnapshotWorldState();
  EXPECT_EQ(Run(Cmd(CMD_TRADE_STOCK, {{"player", 1}, {"company", 2}, {"direction", 1}})), "");
  EXPECT_TRUE(SnapshotWorldState() == before);
}

TEST_F(ExecutorTest, ANewStationOfTheLocalCompanyBecomesTheSelection) {
  const i32 stationType = FirstTypeWhereStation(true);
  // The building the fake CreateBuilding makes: a station building of station 2.
  GetBuilding(1)->kind = 0;
  GetBuilding(1)->station = 2;
  execfakes::createdBuilding = 1;
  const Fields build = {{"company", 1}, {"x", 5}, {"y", 6}, {"type", stationType}, {"style", 2}};
  char expected[200];
  snprintf(expected, sizeof expected,
           "Suspend CanPlace(5,6,%d,1) Create(5,6,%d,0,1,0,2) Resume SelectStation(2) ListMode(0) Highlight(1) "
           "Screen(2) UpdateScreen(1,0)",
           stationType, stationType);
  EXPECT_EQ(Run(Cmd(CMD_BUILD, build)), expected);
  EXPECT_EQ(gSelectedStationId, 2);
  // The improvement waits in a global of this machine and is not yet in the station, whose bits
  // stay at the fixture's 0x40.
  EXPECT_EQ(gPendingStationImprovement, 1 << 1);
  EXPECT_EQ(GetStation(2)->improvements, 0x40);  // as every machine has it

  // Another company's station: nothing local.
  gSelectedStationId = 0;
  // Searching for "Select" is enough, since SelectStation is the call that must be missing. The
  // selection was set to 0 just before, so a 2 left from the first part cannot hide a change.
  EXPECT_EQ(Run(Cmd(CMD_BUILD, {{"company", 2}, {"x", 5}, {"y", 6}, {"type", stationType}, {"style", -1}})).find("Select"),
            std::string::npos);
  EXPECT_EQ(gSelectedStationId, 0);

  // A refused placement creates nothing.
  execfakes::placeAnswer = 0;
  // The command itself is valid, so the screen is suspended, resumed and refreshed as usual; only
  // the creation and what follows it drop out. A refused command would log nothing at all.
  snprintf(expected, sizeof expected, "Suspend CanPlace(5,6,%d,1) Resume UpdateScreen(1,0)", stationType);
  EXPECT_EQ(Run(Cmd(CMD_BUILD, build)), expected);
}

TEST_F(ExecutorTest, BuyingATrainWithFewerThanTwoStationsTellsOnlyTheBuyer) {
  // The record stays in the pool but no longer counts, which leaves one station. The count covers
  // stations of all owners: in the dispatch test each company buys a train while owning a single
  // station. Both purchases here are accepted commands that end in the refresh without reaching
  // BuyTrain, and the message box appears for company 1 alone.
  GetStation(2)->removed = 1;
  EXPECT_EQ(Run(Cmd(CMD_BUY_TRAIN, {{"company", 1}, {"model", 1}})), "Box(Too few stations,1) UpdateScreen(1,0)");
  EXPECT_EQ(Run(Cmd(CMD_BUY_TRAIN, {{"company", 2}, {"model", 1}})), "UpdateScreen(1,0)");
}

TEST_F(ExecutorTest, MapToolsOfNoCompanyRunWhileTheEditingToolsAreOn) {
  // With this at 0 the table above refuses a bulldozer of company 0. The log holds no sound here,
  // unlike for company 1.
  gToolsEnabled = 1;
  EXPECT_EQ(Run(Cmd(CMD_BULLDOZE, {{"company", 0}, {"x", 1}, {"y", 1}, {"radius", 1}})),
            "Bulldoze(0,1,1,1,0,0,0) UpdateScreen(1,0)");
  // SetUp resets this for the tests of this fixture only, so it is put back for any others in the
  // same program.
  gToolsEnabled = 0;
}

}  // namespace
