// Cities: creation and removal, which city a cell belongs to, areas,
// station names and sites, revenue estimates and reward offers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "city_fakes.h"
#include "engine/random.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "small_world.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Runs the city functions on a fresh 40 by 40 world and compares their results with values worked
// out by hand. A test makes cities with CreateCity, then writes fields such as sizeClass,
// placeKind or areaX1 through GetCity to force the case it needs, and only then asks the question.
// Stations and buildings are bare pool records made by the fixture's helpers, not built by play.
// Pools, settings, texts and the random seed are globals, so what one step of a test changes is
// still there for the next, and the order of the expectations matters.
constexpr i32 kSize = 40;

class Cities : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = kSize, .height = kSize, .trainsPerCompany = 0, .trackPieces = 0});
    ResetCityFakes();
    // Text 29 is where the new city gets its name, and 1034 to 1039 are the station name patterns
    // in district order. The pattern at 1038 is long enough to run past the 30 characters a
    // station name may have.
    UseTexts(
        "29 \"Springfield\"\n226 \"%1 offers %2 for a station.\"\n1034 \"%1\"\n1035 \"%1 East\"\n"
        "1036 \"%1 North\"\n1037 \"%1 South\"\n1038 \"%1 West Junction Interchange\"\n1039 \"%1 Extra\"\n");
  }
  // The globals outlive the fixture: without the clearing, a recipeSet of 1 left by one test would
  // change which places FindNearestCity considers in the next.
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
  }
  // Only id and position are filled in, which is all that the distance checks here prepare; no
  // owner or cells are set up.
  static int AddStation(i32 x, i32 y) {
    const int id = gStationPool->Add(nullptr);
    Station* s = GetStation(id);
    s->id = id;
    s->x = x;
    s->y = y;
    return id;
  }
  // The id and kind must be in the record before it is linked and counted. Linking puts the record
  // at the head of the city's list, so records come back in reverse order of creation.
  static int AddCityBuildingRecord(int city, i32 kind) {
    const int id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    b->id = static_cast<u16>(id);
    b->kind = static_cast<u8>(kind);
    LinkBuildingToCity(city, b);
    return id;
  }
  SmallWorld world;
};

TEST_F(Cities, CreateAndRemove) {
  const int id = CreateCity(20, 20);
  ASSERT_GT(id, 0);
  const City c = *GetCity(id);
  EXPECT_STREQ(c.name, "Springfield");
  EXPECT_EQ(c.sizeClass, 2);
  EXPECT_EQ(c.stationStyle, 1);
  EXPECT_EQ(c.areaX1, kSize - 1);
  EXPECT_GE(c.growthRate, 80);
  EXPECT_LE(c.growthRate, 120);
  EXPECT_EQ(c.liking[52], 100);
  EXPECT_EQ(GetCityAtCell(20, 20)->id, id);

  // Taken after the successful creation, so a refused one can be shown to add nothing to the pool
  // and to draw no random number.
  const u32 seed = gRandomSeed;
  const i32 count = gCityPool->GetCount();
  EXPECT_EQ(CreateCity(20, 20), 0);  // a city is already there
  EXPECT_EQ(gCityPool->GetCount(), count);
  EXPECT_EQ(gRandomSeed, seed);
  EXPECT_EQ(CreateCity(-1, 3), 0);

  const int a = AddCityBuildingRecord(id, 3), b = AddCityBuildingRecord(id, 18), d = AddCityBuildingRecord(id, 18);
  // Not initialised here, so the counting function has to set the entries itself; kinds index the
  // array, 0 to 52.
  i32 counts[53];
  CountCityBuildingsByKind(GetCity(id), counts);
  EXPECT_EQ(counts[18], 2);
  EXPECT_EQ(counts[3], 1);
  // The list runs d, b, a at this point. Taking out b must join d to a and leave the head alone.
  UnlinkBuildingFromCity(id, GetBuilding(b));  // from the middle of the list
  EXPECT_EQ(GetBuilding(b)->city, 0);
  EXPECT_EQ(GetCity(id)->firstBuilding, d);
  EXPECT_EQ(static_cast<u16>(GetBuilding(d)->nextInCity), a);

  // Removing the city detaches its buildings but keeps their records: a and d can still be fetched
  // below, with their city and list link back at 0.
  RemoveCityAt(20, 20);
  EXPECT_EQ(GetCity(id), nullptr);
  EXPECT_EQ(GetCityAtCell(20, 20), nullptr);
  for (int building : {a, d}) {
    EXPECT_EQ(GetBuilding(building)->city, 0);
    EXPECT_EQ(GetBuilding(building)->nextInCity, 0);
  }
}

TEST_F(Cities, CellsBelongToTheNearestCityWithinItsRadius) {
  const int id = CreateCity(20, 20);
  EXPECT_EQ(FindCityAt(27, 20, 0), id);  // squared distance 49
  EXPECT_EQ(FindCityAt(27, 21, 0), 0);   // 50
  const int other = CreateCity(30, 20);
  // Cell 25 is 5 columns from both centres, 25 against 25 squared. One column further it is 36
  // against 16, and the second city wins.
  EXPECT_EQ(FindCityAt(25, 20, 0), id);  // equal distances: the first in pool order
  EXPECT_EQ(FindCityAt(26, 20, 0), other);
  GetCity(id)->areaX1 = 21;  // outside the area: only with the ignore flag
  // Column 23 is past the first city's last column 21, though only 9 away in squared distance. The
  // other city, at 49, is just within reach and takes it; with the flag set the first city's 9
  // wins again.
  EXPECT_EQ(FindCityAt(23, 20, 0), other);
  EXPECT_EQ(FindCityAt(23, 20, 1), id);

  // Row 5 is 30 rows from this centre, far outside a radius of 7, so only the area rule can give
  // the cell to it.
  const int place = CreateCity(5, 35);
  GetCity(place)->placeKind = PLACE_KIND_AREA;
  EXPECT_EQ(FindCityAt(5, 5, 0), place);  // an area place holds its whole area
  const int fixed = CreateCity(5, 5);
  GetCity(fixed)->placeKind = PLACE_KIND_FIXED;
  EXPECT_EQ(FindCityAt(5, 5, 0), place);  // never a fixed place
  // Squared distances from (6, 6) are 2 to the fixed place, 392 to the first city, 772 to the
  // second and 842 to the area place. The fixed place is passed over until recipeSet is 1.
  EXPECT_EQ(FindNearestCity(6, 6), id);
  gScenarioSettings.recipeSet = 1;
  EXPECT_EQ(FindNearestCity(6, 6), fixed);
}

TEST_F(Cities, AreasComeFromTheCellsEachCityHolds) {
  const int id = CreateCity(10, 10);
  GetCity(id)->sizeClass = 0;  // radius 4
  // A fixed place is never the answer for a cell, so it ends up holding none.
  const int lonely = CreateCity(30, 30);
  GetCity(lonely)->placeKind = PLACE_KIND_FIXED;
  // The terrain field keeps the tile number above TERRAIN_TILE_SHIFT; storing a class's first
  // plain tile there puts the cell in that class.
  GetMapCell(10, 12)->terrain = static_cast<u16>(gTerrainClasses[TERRAIN_WATER].firstPlainTile << TERRAIN_TILE_SHIFT);
  RecomputeCityAreas();
  const City c = *GetCity(id);
  EXPECT_EQ(c.areaX0, 6);
  EXPECT_EQ(c.areaY0, 6);
  EXPECT_EQ(c.areaX1, 14);
  EXPECT_EQ(c.areaY1, 14);
  EXPECT_EQ(c.landCells, 49 - 1);  // cells within squared distance 16, less the water
  EXPECT_EQ(GetCity(lonely)->areaX1, kSize - 1);  // no cell: the whole map
  EXPECT_EQ(GetCity(lonely)->landCells, 0);
}

TEST_F(Cities, StationsAreNamedAfterDistricts) {
  const int id = CreateCity(20, 20);
  strcpy(GetCity(id)->name, "Abcdefghijklmnopqrstu");  // 21 characters, the field's most
  // A marker value: it shows at which call the land count is set to zero.
  GetCity(id)->landCells = 100;
  const char* expected[] = {"Abcdefghijklmnopqrstu", "Abcdefghijklmnopqrstu East", "Abcdefghijklmnopqrstu North",
                            "Abcdefghijklmnopqrstu South", "Abcdefghijklmnopqrstu West Jun",
                            "Abcdefghijklmnopqrstu Extra"};
  char name[STATION_NAME_BYTES + 4];
  for (const char* e : expected) {
    // With the buffer full of 'x', the name only matches if MakeStationName writes its own
    // terminator.
    memset(name, 'x', sizeof name);
    MakeStationName(id, name, 20, 21);
    EXPECT_STREQ(name, e);
    EXPECT_LE(strlen(name), 30u);
  }
  // Six names, six low bits: each call took the next free district and set its bit.
  EXPECT_EQ(GetCity(id)->districtsUsed, 0x3f);
  EXPECT_EQ(GetCity(id)->landCells, 100);
  MakeStationName(id, name, 20, 21);  // the seventh: text 1039, and the land count is spent
  EXPECT_STREQ(name, "Abcdefghijklmnopqrstu Extra");
  EXPECT_EQ(GetCity(id)->landCells, 0);

  // A station far from the centre skips the first district.
  const int far = CreateCity(5, 5);
  // Ten rows from the centre. The bare city name is left for a nearer station, so bit 0 stays
  // clear and the second district's bit is the only one set.
  MakeStationName(far, name, 5, 15);
  EXPECT_EQ(GetCity(far)->districtsUsed, 0x02);
}

TEST_F(Cities, StationsNearTheCity) {
  const int id = CreateCity(20, 20);
  const int near = AddStation(25, 20);
  AddStation(29, 20);  // distance 9: not near
  // Offsets 6 and 6 give 72 squared, less than the 81 of the station left out, so this one counts
  // although its offsets add up to 12.
  const int diagonal = AddStation(26, 26);
  EXPECT_EQ(CountStationsNearCity(id), 2);
  EXPECT_EQ(GetNthStationNearCity(id, 1), near);
  EXPECT_EQ(GetNthStationNearCity(id, 2), diagonal);
  EXPECT_EQ(GetNthStationNearCity(id, 3), 0);
  // Both near stations, in columns 25 and 26, now lie outside the city's area, and that alone
  // drops them from the count.
  GetCity(id)->areaX1 = 24;
  EXPECT_EQ(CountStationsNearCity(id), 0);
}

TEST_F(Cities, RevenueEstimates) {
  const int id = CreateCity(20, 20);
  const int company = world.companies[0];
  // Starts with two right bits set; the later change to 0x01 takes away 0x02, the track right.
  for (auto& block : GetCompany(company)->territories) block.rights = 0x03;
  City* c = GetCity(id);
  c->supply = 2.0f;
  c->servedSupply = 0.5f;
  struct Case {
    u8 houses;
    i32 reward;
    i32 withoutCompany, withCompany;
  };
  // Eight houses double the estimate of an empty city. A reward adds a fifth, 180000 to 216000,
  // but only when a company is asked about.
  const Case cases[] = {{0, 0, 90000, 90000}, {5, 0, 153000, 153000}, {8, 0, 180000, 180000},
                        {8, 100000, 180000, 216000}};
  for (const Case& k : cases) {
    GetCity(id)->houses = k.houses;
    GetCity(id)->stationReward = k.reward;
    EXPECT_EQ(EstimateCityRevenue(id, 0), k.withoutCompany) << int(k.houses);
    EXPECT_EQ(EstimateCityRevenue(id, company), k.withCompany) << int(k.houses);
  }
  GetCity(id)->stationReward = 0;
  const int station = AddStation(21, 21);
  EXPECT_EQ(EstimateCityRevenue(id, company), 60000);  // shared with one station: / 3
  // Once the nearby station is among the usable ones, the city offers the company nothing more.
  // The list is emptied straight after, so the next zero can only come from the missing right.
  gUsableStations.push_back(station);
  EXPECT_EQ(EstimateCityRevenue(id, company), 0);
  gUsableStations.clear();
  GetCompany(company)->territories[GetMapCell(20, 20)->territory].rights = 0x01;
  EXPECT_EQ(EstimateCityRevenue(id, company), 0);  // no track right
  // Asked without a company, so the rights removed above cannot be the reason for the zero.
  GetCity(id)->placeKind = PLACE_KIND_AREA;
  EXPECT_EQ(EstimateCityRevenue(id, 0), 0);
}

TEST_F(Cities, RewardOffers) {
  u32 seed = gRandomSeed;
  OfferCityStationReward();  // no city: no draw
  EXPECT_EQ(gRandomSeed, seed);
  EXPECT_TRUE(gCityFakeCalls.empty());

  const int served = CreateCity(10, 10);
  // One cell from the centre, which is enough to rule this city out for an offer.
  AddStation(11, 10);
  const int open = CreateCity(30, 30);
  GetCity(open)->sizeClass = 4;
  OfferCityStationReward();
  EXPECT_EQ(GetCity(served)->stationReward, 0);
  EXPECT_EQ(GetCity(open)->stationReward, 500000);
  ASSERT_EQ(gCityFakeCalls.size(), 1u);
  EXPECT_EQ(gCityFakeCalls[0], "Notify:2:30:30:Springfield offers $500,000 for a station.");

  gCityFakeCalls.clear();
  OfferCityStationReward();  // both are taken now: 500 tries and nothing
  EXPECT_TRUE(gCityFakeCalls.empty());
}

TEST_F(Cities, StationSiteSearchRepeatsAndKeepsTheGameGenerator) {
  const int id = CreateCity(20, 20);
  // The two sets start from different values, so they can only agree if both calls wrote the same
  // site.
  i32 x1 = -1, y1 = -1, o1 = -1, s1 = -1, x2 = -2, y2 = -2, o2 = -2, s2 = -2;
  const u32 seed = gRandomSeed;
  const i32 found = FindStationSiteNearCity(id, world.companies[0], 2, 0, 2, &x1, &y1, &o1, &s1);
  EXPECT_EQ(FindStationSiteNearCity(id, world.companies[0], 2, 0, 2, &x2, &y2, &o2, &s2), found);
  EXPECT_EQ(gRandomSeed, seed);
  // Finding no site is a valid outcome too; the positions are compared only when one was reported.
  if (found) {
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    EXPECT_EQ(o1, o2);
    EXPECT_EQ(s1, s2);
    EXPECT_LE(std::abs(x1 - 20) + std::abs(y1 - 20), 4);
    EXPECT_TRUE(o1 == 4 || o1 == 0);
  }
  // Every candidate taken by road: nothing scores.
  for (i32 y = 17; y <= 23; ++y)
    for (i32 x = 17; x <= 23; ++x) GetMapCell(x, y)->cover |= COVER_ROAD;
  EXPECT_EQ(FindStationSiteNearCity(id, world.companies[0], 2, 0, 2, &x1, &y1, &o1, &s1), 0);
}

}  // namespace
