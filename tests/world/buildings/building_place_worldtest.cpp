// Placement of building types on a small world: the cell rules, ports, road
// cells, stations over laid track, territory rights and the type helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/building_facing.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "house_type.h"
#include "small_world.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kPort = 84;
constexpr i32 kCityBuildingWithRoad = 90;  // th1ab

// A water tile: the first plain tile of the water class.
u16 WaterTerrain() { return static_cast<u16>(gTerrainClasses[TERRAIN_WATER].firstPlainTile << TERRAIN_TILE_SHIFT); }

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 30, .height = 30, .trainsPerCompany = 0, .trackPieces = 0});
    for (int c : world.companies)
      for (auto& block : GetCompany(c)->territories) block.rights = 0xff;
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  // A building record standing on (x, y) only through its occupant node.
  int PutBuildingOn(i32 x, i32 y) {
    const int id = gBuildingPool->Add(nullptr);
    GetBuilding(id)->id = static_cast<u16>(id);
    AddCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, static_cast<u32>(id));
    return id;
  }
  // Footprint cells of the type centred at (cx, cy) that carry any of the flags.
  template <typename F>
  static void ForCells(i32 type, i32 cx, i32 cy, u16 flags, F f) {
    const i32 ax = GetBuildingTypeAnchorX(type, cx), ay = GetBuildingTypeAnchorY(type, cy);
    for (i32 dy = 0; dy < 10; ++dy)
      for (i32 dx = 0; dx < 10; ++dx)
        if (FootprintCell(gBuildingTypes[type].footprint, dx, dy) & flags) f(ax - dx, ay - dy);
  }
  SmallWorld world;
};

TEST_F(Placement, AHouseFailsOnEachKindOfTakenCell) {
  const i32 x = 10, y = 10;
  ASSERT_EQ(CanPlaceBuilding(x, y, kHouse, 0, 0, nullptr, 0, nullptr, nullptr, 0), 1);
  struct Case {
    const char* what;
    void (*spoil)(MapCell*);
  } cases[] = {
      {"water", [](MapCell* c) { c->terrain = WaterTerrain(); }},
      {"reserved", [](MapCell* c) { c->terrain |= TERRAIN_RESERVED; }},
      {"river", [](MapCell* c) { c->terrain |= TERRAIN_RIVER; }},
      {"road", [](MapCell* c) { c->cover |= COVER_ROAD; }},
      {"bridge", [](MapCell* c) { c->cover |= COVER_BRIDGE; }},
  };
  for (const Case& c : cases) {
    MapCell* cell = GetMapCell(x, y);
    const MapCell saved = *cell;
    c.spoil(cell);
    EXPECT_EQ(CanPlaceBuilding(x, y, kHouse, 0, 0, nullptr, 0, nullptr, nullptr, 0), 0) << c.what;
    *cell = saved;
  }
  // Reserved cells are allowed on request.
  GetMapCell(x, y)->terrain |= TERRAIN_RESERVED;
  EXPECT_EQ(CanPlaceBuilding(x, y, kHouse, 0, 1, nullptr, 0, nullptr, nullptr, 0), 1);
  GetMapCell(x, y)->terrain &= static_cast<u16>(~TERRAIN_RESERVED);

  // Another building, unless it is the one being replaced.
  const int other = PutBuildingOn(x, y);
  EXPECT_EQ(GetBuildingAtCell(x, y), GetBuilding(other));
  EXPECT_EQ(CanPlaceBuilding(x, y, kHouse, 0, 0, nullptr, 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(CanPlaceBuilding(x, y, kHouse, 0, 0, GetBuilding(other), 0, nullptr, nullptr, 0), 1);

  // Laid track with its pictures.
  AddTrackToCell(GetMapCell(4, 4), (1 << 2) | (1 << 6), 0, 0, 0, 0);
  AddTrackToCell(GetMapCell(3, 4), 1 << 2, 0, 0, 0, 0);
  AddTrackToCell(GetMapCell(5, 4), 1 << 6, 0, 0, 0, 0);
  RebuildTrackDecorations(3, 4, 5, 4, 0);
  EXPECT_EQ(CanPlaceBuilding(4, 4, kHouse, 0, 0, nullptr, 0, nullptr, nullptr, 0), 0);
  // Off the map.
  EXPECT_EQ(CanPlaceBuilding(-1, 4, kHouse, 0, 0, nullptr, 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(CanPlaceBuilding(30, 4, kHouse, 0, 0, nullptr, 0, nullptr, nullptr, 0), 0);
}

TEST_F(Placement, APortNeedsWaterUnderItsPierAndLandUnderItsBuilding) {
  for (i32 type = kPort; type < kPort + 4; ++type) {
    const i32 cx = 15, cy = 15;
    // All land: the pier and water cells refuse.
    EXPECT_EQ(CanPlaceBuilding(cx, cy, type, 0, 0, nullptr, 0, nullptr, nullptr, 0), 0) << type;
    ForCells(type, cx, cy, FOOT_PIER | FOOT_WATER, [](i32 x, i32 y) { GetMapCell(x, y)->terrain = WaterTerrain(); });
    EXPECT_EQ(CanPlaceBuilding(cx, cy, type, 0, 0, nullptr, 0, nullptr, nullptr, 0), 1) << type;
    // Water under the building cell refuses too.
    ForCells(type, cx, cy, FOOT_BUILDING, [](i32 x, i32 y) { GetMapCell(x, y)->terrain = WaterTerrain(); });
    EXPECT_EQ(CanPlaceBuilding(cx, cy, type, 0, 0, nullptr, 0, nullptr, nullptr, 0), 0) << type;
    for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) gMapCells[i].terrain = 0;
  }
}

TEST_F(Placement, ARoadCellFailsOnlyWhenRoadsAreRequired) {
  const i32 cx = 12, cy = 12;
  EXPECT_EQ(CanPlaceBuilding(cx, cy, kCityBuildingWithRoad, 0, 0, nullptr, 0, nullptr, nullptr, 0), 1);
  EXPECT_EQ(CanPlaceBuilding(cx, cy, kCityBuildingWithRoad, 0, 0, nullptr, 0, nullptr, nullptr, 1), 0);
  ForCells(kCityBuildingWithRoad, cx, cy, FOOT_ROAD, [](i32 x, i32 y) { GetMapCell(x, y)->cover |= COVER_ROAD; });
  EXPECT_EQ(CanPlaceBuilding(cx, cy, kCityBuildingWithRoad, 0, 0, nullptr, 0, nullptr, nullptr, 1), 1);
}

// Straight laid track through (x, y) along direction d, a cell either side.
void LayStraight(i32 x, i32 y, i32 d, i32 owner) {
  const i32 b = d & 7, o = (d + 4) & 7;
  AddTrackToCell(GetMapCell(x, y), (1 << b) | (1 << o), 0, 0, owner, 0);
  AddTrackToCell(GetMapCell(x + gDirDX[b], y + gDirDY[b]), 1 << o, 0, 0, owner, 0);
  AddTrackToCell(GetMapCell(x - gDirDX[b], y - gDirDY[b]), 1 << b, 0, 0, owner, 0);
}

TEST_F(Placement, EveryStationTypeByStraightTrackAlongItsAxis) {
  for (i32 type = 0; type < 24; ++type) {
    const BuildingType& t = gBuildingTypes[type];
    const i32 ex = 15, ey = 15;
    i32 ax = 0, ay = 0, back_x = 0, back_y = 0;
    GetStationAnchorFromEntrance(type, ex, ey, &ax, &ay);
    GetStationEntranceFromAnchor(t.stationOrientation, t.stationSizeClass, ax, ay, &back_x, &back_y);
    EXPECT_EQ(back_x, ex) << type;
    EXPECT_EQ(back_y, ey) << type;
    const i32 cx = GetBuildingTypeCentreX(type, ax), cy = GetBuildingTypeCentreY(type, ay);
    GetStationEntranceCell(t.stationOrientation, t.stationSizeClass, cx, cy, &back_x, &back_y);
    EXPECT_EQ(back_x, ex) << type;
    EXPECT_EQ(back_y, ey) << type;

    // Bare ground: a free stub is needed.
    i32 freeStub = -1, needsTrack = -1;
    ASSERT_EQ(CanPlaceBuilding(cx, cy, type, world.companies[0], 0, nullptr, 1, &freeStub, &needsTrack, 0), 1) << type;
    EXPECT_EQ(needsTrack, 1) << type;
    EXPECT_EQ(freeStub, 1) << type;

    // Straight track along the axis: nothing to lay.
    const i32 l = (t.stationOrientation + 2) & 7;
    LayStraight(ex, ey, l, world.companies[0]);
    EXPECT_EQ(CanPlaceStationOnTrack(ex, ey, t.stationSizeClass, world.companies[0], t.stationOrientation, l), 1) << type;
    ASSERT_EQ(CanPlaceBuilding(cx, cy, type, world.companies[0], 0, nullptr, 1, &freeStub, &needsTrack, 0), 1) << type;
    EXPECT_EQ(needsTrack, 0) << type;
    EXPECT_EQ(freeStub, 0) << type;

    // A station already listed on the entrance needs to be the one replaced.
    const int sid = gStationPool->Add(nullptr);
    AddCellObject(GetMapCell(ex, ey), CELL_OBJECT_STATION, static_cast<u32>(sid));
    EXPECT_EQ(CanPlaceBuilding(cx, cy, type, world.companies[0], 0, nullptr, 1, nullptr, nullptr, 0), 0) << type;
    Building replaced{};
    replaced.station = static_cast<u16>(sid);
    EXPECT_EQ(CanPlaceBuilding(cx, cy, type, world.companies[0], 0, &replaced, 1, nullptr, nullptr, 0), 1) << type;
    RemoveCellObject(GetMapCell(ex, ey), CELL_OBJECT_STATION, static_cast<u32>(sid));
    gStationPool->Remove(sid);

    // Track across the axis on the entrance refuses.
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) SetCellTrack(GetMapCell(x, y), 0, 0, 0);
    LayStraight(ex, ey, t.stationOrientation, world.companies[0]);
    EXPECT_EQ(CanPlaceBuilding(cx, cy, type, world.companies[0], 0, nullptr, 1, nullptr, nullptr, 0), 0) << type;
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) SetCellTrack(GetMapCell(x, y), 0, 0, 0);
  }
}

// The tool's automatic facing (its choice while no tool is built) on the
// local company's placement test: on bare ground every variant needs its
// stub laid, so the type stays; by straight track the chosen variant lies
// along the track and needs none of it.
TEST_F(Placement, AutomaticFacingFollowsLaidTrack) {
  const i32 company = world.companies[0];
  gLocalCompanyId = company;
  const i32 cx = 15, cy = 15;
  i32 type = 3;
  ChooseBuildingFacing(&type, cx, cy);
  EXPECT_EQ(type, 3);

  const i32 along = gBuildingTypes[5].stationOrientation;
  i32 ex = 0, ey = 0;
  GetStationEntranceCell(along, gBuildingTypes[5].stationSizeClass, cx, cy, &ex, &ey);
  LayStraight(ex, ey, (along + 2) & 7, company);
  ChooseBuildingFacing(&type, cx, cy);
  ASSERT_NE(type, 3);
  EXPECT_EQ(type & ~7, 0);
  EXPECT_EQ(gBuildingTypes[type].stationOrientation & 3, along & 3);
  bool fitsNearby = false;
  for (i32 j = -3; j <= 3; ++j)
    for (i32 i = -3; i <= 3; ++i) {
      if ((i < 0 ? -i : i) + (j < 0 ? -j : j) > 3) continue;
      i32 freeStub = -1, needsTrack = -1;
      if (CanPlaceBuilding(cx + i, cy + j, type, company, 0, nullptr, 1, &freeStub, &needsTrack, 0) && freeStub == 0)
        fitsNearby = true;
    }
  EXPECT_TRUE(fitsNearby);
  gLocalCompanyId = 0;
}

TEST_F(Placement, ATerritoryWithoutTheTrackRightRefusesAStation) {
  const i32 type = 0, ex = 15, ey = 15;
  i32 ax = 0, ay = 0;
  GetStationAnchorFromEntrance(type, ex, ey, &ax, &ay);
  const i32 cx = GetBuildingTypeCentreX(type, ax), cy = GetBuildingTypeCentreY(type, ay);
  const i32 company = world.companies[0];
  const i32 territory = GetMapCell(ex, ey)->territory;
  ASSERT_EQ(CanPlaceBuilding(cx, cy, type, company, 0, nullptr, 1, nullptr, nullptr, 0), 1);
  GetCompany(company)->territories[territory].rights = static_cast<u8>(0xff & ~2);
  EXPECT_EQ(CanPlaceBuilding(cx, cy, type, company, 0, nullptr, 1, nullptr, nullptr, 0), 0);
  // Without a company, or without the track test, rights are not asked.
  EXPECT_EQ(CanPlaceBuilding(cx, cy, type, 0, 0, nullptr, 1, nullptr, nullptr, 0), 1);
  EXPECT_EQ(CanPlaceBuilding(cx, cy, type, company, 0, nullptr, 0, nullptr, nullptr, 0), 1);
}

TEST_F(Placement, TypeHelpers) {
  EXPECT_EQ(PickBuildingTypeOfKind(16, 0), 33);
  EXPECT_EQ(PickBuildingTypeOfKind(0, 0), 1);
  EXPECT_EQ(PickBuildingTypeOfKind(60, 0), PickBuildingTypeOfKind(18, 0));
  for (i32 k = 0; k < 50; ++k) EXPECT_EQ(gBuildingTypes[PickBuildingTypeOfKind(28, 1)].kind, 28);

  // Anchor and centre invert each other; the footprint test sees only
  // building, pier and field cells.
  for (i32 type = 0; type < kBuildingTypeCount; ++type) {
    const i32 ax = GetBuildingTypeAnchorX(type, 7), ay = GetBuildingTypeAnchorY(type, 9);
    EXPECT_EQ(GetBuildingTypeCentreX(type, ax), 7);
    EXPECT_EQ(GetBuildingTypeCentreY(type, ay), 9);
    EXPECT_TRUE(IsFootprintOnMap(15, 15, type)) << type;
    EXPECT_FALSE(IsFootprintOnMap(-10, 15, type)) << type;
  }

  // An owned building costs what was paid; an unowned one the type's cost.
  Building b{};
  b.type = 24;
  EXPECT_EQ(GetBuildingPrice(&b, world.companies[0]), gBuildingTypes[24].cost);
  b.owner = static_cast<u16>(world.companies[0]);
  b.purchasePrice = 123456;
  EXPECT_EQ(GetBuildingPrice(&b, world.companies[1]), 123456);
}

}  // namespace
