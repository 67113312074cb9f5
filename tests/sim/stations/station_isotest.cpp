// Stations: creation, the kind of the surroundings, removal and lookups, on
// real pools, catchment links and map cells with recording fakes around.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/fatal_exit.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_stops.h"
#include "station_fakes.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace sf = stationfakes;

namespace {

using Strings = std::vector<std::string>;

// Each test stands on a fresh 21 x 21 map, whose middle cell (10, 10) has ten cells on every side;
// the tests of the surroundings make use of that.
class Stations : public ::testing::Test {
 protected:
  void SetUp() override { sf::MakeWorld(21, 21, 1850); }
  void TearDown() override {
    // Stops are stored by train number and not in the Train record, so they are cleared by a call
    // of their own, before the world goes.
    ClearTrainStops();
    sf::DestroyWorld();
  }
  static i32 AddCompany() {
    Company company{};
    company.active = 1;
    const i32 id = gCompanyPool->Add(&company);
    // The number is known only once the pool has handed it out, so it is written into the record
    // afterwards.
    GetCompany(id)->id = id;
    return id;
  }
  static Station* StationOf(i32 building) { return GetStation(GetBuilding(building)->station); }
};

// The text is 1301 + counter % 4, and the counter goes up with each name. From 2 the five stations
// use 2, 3, 4, 5, 6 and get 1303, 1304, 1301, 1302, 1303, leaving 7.
TEST_F(Stations, NamesWithoutACityTakeTheFourTextsInTurnAcrossTheGame) {
  gGameState.StationNameCounter = 2;
  Strings names;
  for (i32 k = 0; k < 5; ++k) names.push_back(StationOf(sf::AddBuilding(0, 2 + 3 * k, 5))->name);
  EXPECT_EQ(names, (Strings{"Text 1303", "Text 1304", "Text 1301", "Text 1302", "Text 1303"}));
  EXPECT_EQ(static_cast<i32>(gGameState.StationNameCounter), 7);
}

// The fake writes 31 characters with no terminator, so the final "!" has to give way to the
// terminator. With a city found, the counter of the numbered texts must stay at 0.
TEST_F(Stations, ACityNamesTheStationWithinTheRecordsRoom) {
  sf::nearestCity = 4;
  const Station* s = StationOf(sf::AddBuilding(0, 5, 5));
  EXPECT_EQ(std::string(s->name), "Grand Central Junction of Town");  // 30 characters and the terminator
  EXPECT_EQ(gGameState.StationNameCounter, 0);
  EXPECT_EQ(sf::Calls("MakeStationName"), Strings{"MakeStationName(4)"});
}

TEST_F(Stations, CreationFillsTheRecord) {
  const i32 company = AddCompany();
  // The owner is the local company, so its two stations reach the main list as entries 0 and 1;
  // the third station, owned by 0, must add nothing.
  gLocalCompanyId = company;
  sf::cityAt = 3;
  gGameState.Minute = 1000;
  // Set before the station is built, because creation reads the territory from the cell and passes
  // it to both station and building.
  GetMapCell(5, 6)->territory = 7;
  const i32 b = sf::AddBuilding(0, 5, 6, company);
  const Station* s = StationOf(b);
  EXPECT_EQ(s->building, b);
  EXPECT_EQ(s->x, 5);
  EXPECT_EQ(s->y, 6);
  EXPECT_EQ(s->owner, company);
  EXPECT_EQ(s->improvements, 1);
  EXPECT_EQ(s->city, 3);
  EXPECT_EQ(s->territory, 7);
  EXPECT_EQ(GetBuilding(b)->territory, 7);
  EXPECT_EQ(s->sharingCompanies, 1);
  EXPECT_EQ(s->kind, 8);  // flat open ground
  EXPECT_EQ(GetCompany(company)->homeStation, s->id);
  EXPECT_EQ(GetCompany(company)->stationCount, 1);
  EXPECT_EQ(sf::Calls("AddMainStationListItem"), Strings{"AddMainStationListItem(" + std::to_string(s->id) + ",0)"});
  // 2420200 is the current minute, 1000, plus 2419200, which is 1680 days of 1440 minutes.
  EXPECT_EQ(sf::Calls("SetCityGrowthCheckMinute"), Strings{"SetCityGrowthCheckMinute(3,2420200)"});
  // The networks are updated last, when the record and the company's counts are complete.
  EXPECT_EQ(sf::calls.back(), "UpdateStationNetworks()");

  // A second station keeps the home; a station of nobody touches no company.
  const Station* second = StationOf(sf::AddBuilding(0, 12, 6, company));
  EXPECT_EQ(GetCompany(company)->homeStation, s->id);
  EXPECT_EQ(GetCompany(company)->stationCount, 2);
  EXPECT_EQ(sf::Calls("AddMainStationListItem").back(), "AddMainStationListItem(" + std::to_string(second->id) + ",1)");
  sf::AddBuilding(0, 16, 6, 0);
  EXPECT_EQ(sf::Calls("AddMainStationListItem").size(), 2u);
}

// The same record is set up three times, so the bit must replace the earlier one: the values are
// 1, 2 and 4, and size 1 must not give 3.
TEST_F(Stations, TheSizeClassGivesItsOwnImprovementBit) {
  const i32 b = sf::AddBuilding(0, 5, 5);
  for (i32 size : {0, 1, 2}) {
    Station* s = StationOf(b);
    InitStation(s, s->id, b, size, 5, 5, 0);
    EXPECT_EQ(s->improvements, 1 << size) << size;
    EXPECT_EQ(s->sizeClass, size);
  }
}

// A building with previewState set gets a station that leaves the company's count, the ledger and
// the city's growth check alone, both at creation and at removal.
TEST_F(Stations, AnEditorStationCountsNowhereAndWritesNothingOff) {
  const i32 company = AddCompany();
  sf::cityAt = 2;
  // Built as kind 7 so that AddBuilding makes no station; kind 0 would have run InitStation before
  // previewState could be set.
  const i32 b = sf::AddBuilding(7, 3, 3);
  const i32 id = gStationPool->Add(nullptr);
  GetBuilding(b)->kind = 0;
  GetBuilding(b)->station = static_cast<u16>(id);
  GetBuilding(b)->previewState = 1;
  InitStation(GetStation(id), id, b, 0, 3, 3, company);
  EXPECT_EQ(GetCompany(company)->stationCount, 0);
  EXPECT_TRUE(sf::Calls("SetCityGrowthCheckMinute").empty());
  const i32 house = sf::AddBuilding(18, 4, 4);
  // Gives the removal a link it could drop, so the expected count of 1 shows that the catchment
  // really was left in place.
  sf::Link(house, id);
  sf::calls.clear();
  RemoveStation(GetStation(id));
  EXPECT_EQ(GetCompany(company)->stationCount, 0);
  EXPECT_TRUE(sf::Calls("Post").empty());
  EXPECT_EQ(GetStation(id)->linkCount, 1) << "the catchment stays";
  EXPECT_EQ(GetStation(id)->removed, 1);
}

TEST_F(Stations, RemovalWritesOffTheBuildingAndUnlinksTheCatchment) {
  const i32 company = AddCompany();
  const i32 b = sf::AddBuilding(0, 5, 5, company);
  Station* s = StationOf(b);
  const i32 id = s->id;
  const i32 house = sf::AddBuilding(18, 6, 6);
  sf::Link(house, id);
  // The object and the flag are placed on the entrance cell by hand, so that the removal has
  // something to clear there.
  AddCellObject(GetMapCell(s->entranceX, s->entranceY), CELL_OBJECT_STATION, static_cast<u32>(id));
  GetMapCell(s->entranceX, s->entranceY)->flags |= CELL_STATION;
  // Mode 3 with this number means the panel is showing the station about to go, so the removal
  // must switch it to another mode and release the pin.
  gInfoPanelMode = 3;
  gInfoPanelObject = id;
  gGameState.InfoPanelPinned = 1;
  sf::calls.clear();
  RemoveStation(s);
  s = GetStation(id);
  EXPECT_EQ(s->removed, 1);
  EXPECT_EQ(GetCompany(company)->stationCount, 0);
  // The minus 50000 is the purchase price AddBuilding gives each building, posted once to the
  // ledger and once to the income.
  EXPECT_EQ(sf::Calls("Post"), (Strings{"PostLedger(" + std::to_string(company) + ",1,-50000)",
                                        "PostIncome(" + std::to_string(company) + ",5,-50000)"}));
  EXPECT_EQ(s->linkCount, 0);
  EXPECT_EQ(GetBuilding(house)->linkCount, 0);
  EXPECT_EQ(sf::Calls("SetInfoPanelMode"), Strings{"SetInfoPanelMode(5,-1,0,0)"});
  EXPECT_EQ(gGameState.InfoPanelPinned, 0);  // the station's page was locked
  EXPECT_EQ(FindStationAtCell(s->entranceX, s->entranceY), nullptr);
  EXPECT_FALSE(GetMapCell(s->entranceX, s->entranceY)->flags & CELL_STATION);
  EXPECT_EQ(sf::calls.back(), "FillMainStationList()");
  EXPECT_EQ(CountActiveStations(), 0);

  // A second removal changes nothing.
  std::vector<u8> before(reinterpret_cast<u8*>(s), reinterpret_cast<u8*>(s) + sizeof *s);
  const Company companyBefore = *GetCompany(company);
  sf::calls.clear();
  RemoveStation(s);
  EXPECT_EQ(std::vector<u8>(reinterpret_cast<u8*>(s), reinterpret_cast<u8*>(s) + sizeof *s), before);
  EXPECT_EQ(memcmp(&companyBefore, GetCompany(company), sizeof companyBefore), 0);
  EXPECT_TRUE(sf::calls.empty());
}

// The station between the two belongs to another company and must be passed over. When the owner
// has no station left, the home becomes 0.
TEST_F(Stations, TheHomeStationMovesToTheOwnersNextStationOrToNone) {
  const i32 a = AddCompany(), other = AddCompany();
  const i32 first = StationOf(sf::AddBuilding(0, 2, 2, a))->id;
  StationOf(sf::AddBuilding(0, 6, 2, other));
  const i32 third = StationOf(sf::AddBuilding(0, 10, 2, a))->id;
  RemoveStation(GetStation(first));
  EXPECT_EQ(GetCompany(a)->homeStation, third);
  RemoveStation(GetStation(third));
  EXPECT_EQ(GetCompany(a)->homeStation, 0);
}

TEST_F(Stations, SchedulesLoseTheStopsAtTheStationButNotItsWaypoints) {
  const i32 human = AddCompany(), computer = AddCompany();
  sf::humanCompanies = {human};
  const i32 gone = StationOf(sf::AddBuilding(0, 2, 2))->id;
  const i32 kept = StationOf(sf::AddBuilding(0, 8, 2))->id;
  // The count in the record and the stored stops are set together, since schedule code may read
  // either.
  auto addTrain = [](i32 company, const std::vector<TrainStop>& stops) {
    Train train{};
    train.company = company;
    const i32 id = gTrainPool->Add(&train);
    GetTrain(id)->id = id;
    GetTrain(id)->stopCount = static_cast<u8>(stops.size());
    SetTrainStops(id, stops.data(), static_cast<i32>(stops.size()));
    return id;
  };
  const TrainStop at{static_cast<u16>(gone), 0, 0, {}, 0, 0};
  // Names the same station as the ordinary stop and differs by flag 0x08, which is what spares it
  // from removal.
  const TrainStop waypoint{static_cast<u16>(gone), 0, 0x08, {}, 3, 3};
  const TrainStop elsewhere{static_cast<u16>(kept), 0, 0, {}, 0, 0};
  // Stops 0 and 3 must go. They are removed from the back, 3 and then 0, because taking out 0
  // first would move the other to index 2. What remains is the stop elsewhere and the waypoint.
  const i32 t1 = addTrain(human, {at, elsewhere, waypoint, at});
  // Loses its whole schedule, and as its company is not human controlled it is replanned before it
  // is validated. The human's train is only validated.
  const i32 t2 = addTrain(computer, {at, at});
  // Never calls at the removed station, so it must not appear in the log.
  const i32 t3 = addTrain(computer, {elsewhere});
  sf::calls.clear();
  RemoveStation(GetStation(gone));
  const std::string s1 = std::to_string(t1), s2 = std::to_string(t2);
  Strings trainCalls;
  // Removal also logs panel, list and network calls; only those about schedules are compared here.
  for (const auto& c : sf::calls)
    if (c.find("Stop") != std::string::npos || c.find("Replan") != std::string::npos || c.find("Validate") != std::string::npos)
      trainCalls.push_back(c);
  EXPECT_EQ(trainCalls, (Strings{"RemoveStop(" + s1 + ",3)", "RemoveStop(" + s1 + ",0)", "ValidateTrainSchedule(" + s1 + ")",
                                 "RemoveStop(" + s2 + ",1)", "RemoveStop(" + s2 + ",0)", "ReplanAiTrain(" + s2 + ")",
                                 "ValidateTrainSchedule(" + s2 + ")"}));
  ASSERT_EQ(GetTrainStopCount(t1), 2);
  EXPECT_EQ(GetTrainStops(t1)[0].station, kept);
  EXPECT_EQ(GetTrainStops(t1)[1].flags, 0x08);
  EXPECT_EQ(GetTrainStopCount(t3), 1);
}

TEST_F(Stations, NoListIsRefilledWhileTheProgramExits) {
  const i32 id = StationOf(sf::AddBuilding(0, 2, 2))->id;
  // The panel shows the very station that goes, so outside a fatal exit this removal would both
  // switch the panel and refill the list.
  gInFatalExit = 1;
  gInfoPanelMode = 3;
  gInfoPanelObject = id;
  sf::calls.clear();
  RemoveStation(GetStation(id));
  EXPECT_TRUE(sf::Calls("FillMainStationList").empty());
  EXPECT_TRUE(sf::Calls("SetInfoPanelMode").empty());
  gInFatalExit = 0;
}

TEST_F(Stations, CountersLookupsAndUse) {
  const i32 company = AddCompany(), stranger = AddCompany();
  const i32 b = sf::AddBuilding(0, 5, 5, company);
  Station* s = StationOf(b);
  // Five different non-zero values, so the sum of 0 afterwards shows that the reset reached these
  // counters; received is no yearly counter and must survive.
  s->revenueAsSource = 5;
  s->revenueAtDestination = 6;
  s->loadsProduced = 7;
  s->loadsSent = 8;
  s->loadsReceived = 9;
  s->received[3] = 2.5f;
  ResetStationYearCounters(s);
  EXPECT_EQ(s->revenueAsSource + s->revenueAtDestination + s->loadsProduced + s->loadsSent + s->loadsReceived, 0);
  EXPECT_EQ(s->received[3], 2.5f) << "the decaying history stays";

  EXPECT_EQ(GetStationOfBuildingAt(5, 5), s);
  EXPECT_EQ(GetStationOfBuildingAt(6, 5), nullptr);
  const i32 house = sf::AddBuilding(18, 7, 7);
  EXPECT_EQ(GetStationOfBuildingAt(7, 7), nullptr) << "a building of another kind";
  AddCellObject(GetMapCell(9, 9), CELL_OBJECT_STATION, static_cast<u32>(s->id));
  EXPECT_EQ(FindStationAtCell(9, 9), s);
  EXPECT_EQ(FindStationAtCell(-1, 9), nullptr);

  const i32 far = sf::AddBuilding(18, 12, 12);
  // The farther building is linked first, yet index 0 must give the nearer one: the links are
  // ordered by distance, 2 before 6. An index past the end gives null, and the distance pointer
  // may be null.
  AddCatchmentLink(far, s->id, 6);
  AddCatchmentLink(house, s->id, 2);
  i32 d = 0;
  EXPECT_EQ(GetCatchmentBuilding(s, 0, &d), GetBuilding(house));
  EXPECT_EQ(d, 2);
  EXPECT_EQ(GetCatchmentBuilding(s, 1, &d), GetBuilding(far));
  EXPECT_EQ(d, 6);
  EXPECT_EQ(GetCatchmentBuilding(s, 2, nullptr), nullptr);

  StationOf(sf::AddBuilding(0, 15, 15))->visited = 1;
  EXPECT_EQ(CountActiveStations(), 2);
  EXPECT_EQ(CountVisitedStations(), 1);

  // The owner may use its station whatever the network; another company only when its home network
  // is the station's, so 3 is refused and 4 accepted.
  s->network = 4;
  GetCompany(stranger)->homeNetwork = 3;
  EXPECT_TRUE(CanCompanyUseStation(s, company));
  EXPECT_FALSE(CanCompanyUseStation(s, stranger));
  GetCompany(stranger)->homeNetwork = 4;
  EXPECT_TRUE(CanCompanyUseStation(s, stranger));
}

TEST_F(Stations, TheClosingRuleIsTheScenariosSpecialDeliveryByteAndNoStationIsClosed) {
  // Reaching the setting by its byte offset ties the test to the layout of the record as well as
  // to the rule.
  u8* header = reinterpret_cast<u8*>(&gScenarioSettings);
  header[34545] = 0;
  EXPECT_EQ(IsStationClosingRuleOn(), 0);
  header[34545] = 1;
  EXPECT_EQ(IsStationClosingRuleOn(), 1);
  Station* s = StationOf(sf::AddBuilding(0, 5, 5));
  // Even with the rule on and both marks set, the cell must not count as closed.
  s->marked = 1;
  s->specialDelivered = 1;
  EXPECT_EQ(IsClosedStationCell(5, 5), 0) << "nothing closes a station";
  // MakeWorld does not reset the scenario settings, so the byte is put back for the tests that
  // follow.
  header[34545] = 0;
}

TEST_F(Stations, ARenameIsBoundedAndTerminated) {
  const Station* s = StationOf(sf::AddBuilding(0, 5, 5));
  const char longName[40] = "A name of many more than thirty letters";
  // Of the 31 bytes allowed the last is the terminator, so 30 of the 39 letters and spaces stay.
  EXPECT_EQ(RenameStation(s->id, longName, 31), 1);
  EXPECT_EQ(std::string(s->name), std::string(longName, 30));
  EXPECT_EQ(RenameStation(s->id, "Short", 31), 1);
  EXPECT_EQ(std::string(s->name), "Short");
  // "Short" ends at index 5, so index 6 would still hold a character of the long name had only the
  // new text been copied.
  EXPECT_EQ(s->name[6], 0) << "the rest is cleared";
  // The percent signs must arrive unchanged, which shows that the name is copied and not used as a
  // format. Four characters with a limit of 4 are kept whole.
  EXPECT_EQ(RenameStation(s->id, "%s%n", 4), 1);
  EXPECT_EQ(std::string(s->name), "%s%n");
  EXPECT_EQ(RenameStation(99, "X", 1), 0);
}

// --- The kind of the surroundings --------------------------------------------

// Gives the cell a tile of the terrain class.
void SetClass(i32 x, i32 y, i32 terrainClass) {
  // Each class gets a tile of its own, 100 above its number, so class 18 is tile 118.
  gTileTerrainClass[100 + terrainClass] = terrainClass;
  // Replaces the whole terrain value, so a cell that needs a river bit as well must get it
  // afterwards.
  GetMapCell(x, y)->terrain = static_cast<u16>((100 + terrainClass) << TERRAIN_TILE_SHIFT);
}
// Every cell's corners alternate 0 and h: each cell's height spread is h.
void SetSpreadEverywhere(i32 h) {
  // The loops run one past the last cell in both directions, because the outermost cells need
  // their far corners too.
  for (i32 vy = 0; vy <= gMapHeight; ++vy)
    for (i32 vx = 0; vx <= gMapWidth; ++vx) gHeightGrid[vx + vy * gVertexWidth].height = static_cast<i16>(((vx + vy) & 1) * h);
}

// The rules are tried in the order of their numbers and the first that fits decides, so some cases
// meet two at once: water with class 7 on the spot gives 12, though water alone gives 5.
TEST_F(Stations, EachRuleOfTheKindInTurn) {
  // x and y are the cell asked about, kind the expected answer. Both river cases keep the river
  // three cells to the south and move the question from row 10 to row 11, which turns 9 into 4.
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the cases change the map
    // through the globals.
    void (*make)();
    i32 x, y, kind;
  } cases[] = {
      {"1 rock next door", [] { SetClass(11, 10, 1); }, 10, 10, 0},
      {"2 water near and 7 on the spot", [] { SetClass(13, 10, 18), SetClass(10, 10, 7); }, 10, 10, 12},
      {"3 water near in hills", [] { SetClass(13, 10, 18), SetSpreadEverywhere(14); }, 10, 10, 6},
      {"4 water near", [] { SetClass(13, 10, 18); }, 10, 10, 5},
      {"5 steep", [] { SetSpreadEverywhere(26); }, 10, 10, 2},
      {"6 rock four away", [] { SetClass(14, 14, 1); }, 10, 10, 0},
      {"7 class 2 and cover 7", [] {
         // The rule needs both signs: class 2 three cells to the west, and vegetation on ground 7
         // five cells to the east.
         SetClass(7, 10, 2);
         GetMapCell(15, 10)->flags |= CELL_VEGETATION;
         GetMapCell(15, 10)->ground = 7;
       }, 10, 10, 7},
      {"8 river, even", [] { GetMapCell(10, 13)->terrain |= TERRAIN_RIVER; }, 10, 10, 9},
      {"8 river, odd", [] { GetMapCell(10, 14)->terrain |= TERRAIN_RIVER; }, 10, 11, 4},
      {"9 steep four away", [] {
         SetSpreadEverywhere(12);
         // The base spread is 12; raising this one corner to 40 makes the nearest cells that touch
         // it, four columns away, steep.
         gHeightGrid[15 + 10 * gVertexWidth].height = 40;  // far corner of (14, 10) and (15, 10)
       }, 10, 10, 3},
      {"10 wooded hills", [] {
         SetSpreadEverywhere(14);
         // The spread of 14 is the one that gave 6 beside water; here the vegetation on every cell
         // makes it 1.
         for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) gMapCells[i].flags |= CELL_VEGETATION;
       }, 10, 10, 1},
      {"11 class 9 on flat land", [] { SetClass(12, 12, 9); }, 10, 10, 11},
      {"12 uneven before rough", [] { SetSpreadEverywhere(8), SetClass(11, 10, 3); }, 10, 10, 8},
      {"13 rough next door", [] { SetClass(11, 10, 3); }, 10, 10, 10},
      {"14 open flat land", [] {}, 10, 10, 8},
      // The corner's 23 cells on the map: A = 11 x 22 / 23 > 10 (48 cells would give 5).
      {"corner", [] {
         // Class 9 is what gives kind 11 on flat land; the raised corner must make the ground too
         // uneven for that, so 8 is expected.
         SetClass(0, 0, 9);
         // Vertex (1, 1) is shared by four cells, so one height gives (0, 0), (1, 0), (0, 1) and
         // (1, 1) a spread of 22 each.
         gHeightGrid[1 + 1 * gVertexWidth].height = 22;
       }, 0, 0, 8},
  };
  for (const Case& c : cases) {
    // SetUp or the case before has left a world standing, so it is torn down and a flat one made
    // for each case; TearDown takes the last.
    sf::DestroyWorld();
    sf::MakeWorld(21, 21, 1850);
    c.make();
    EXPECT_EQ(ComputeStationKind(c.x, c.y), c.kind) << c.name;
  }
}

}  // namespace
