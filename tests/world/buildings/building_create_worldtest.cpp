// Creating and demolishing buildings on a small world: what the map keeps
// afterwards, station stubs, first-of-kind flags, previews, loads and full pools.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/record_pool.h"
#include "scenario/editor_services.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/cost_modifier.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "house_type.h"
#include "small_world.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kMapSize = 30;
constexpr i32 kCellBytes = 10;  // the saved bytes of a cell

// Cells lie row by row, kCellBytes apart, so byte i belongs to cell i / kCellBytes, which is how a
// mismatch is reported.
struct MapSnapshot {
  std::vector<u8> cells;
  std::vector<i16> heights;
};

MapSnapshot TakeSnapshot() {
  MapSnapshot s;
  for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) {
    // Copies just the leading kCellBytes of the cell; whatever a MapCell holds after them takes no
    // part in the comparison.
    const u8* c = reinterpret_cast<const u8*>(&gMapCells[i]);
    s.cells.insert(s.cells.end(), c, c + kCellBytes);
  }
  // Heights belong to cell corners, one more than the cells along each axis: a 30 x 30 map has 31
  // x 31 = 961 of them.
  for (i32 v = 0; v < (gMapWidth + 1) * (gMapHeight + 1); ++v) s.heights.push_back(gHeightGrid[v].height);
  return s;
}

// Each test gets its own 30 x 30 world with no trains and no laid track, so the counts and track
// pieces it finds come from its own calls.
class Create : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = kMapSize, .height = kMapSize, .trainsPerCompany = 0, .trackPieces = 0});
    // All rights bits are set for the companies in their territories, because a missing right can
    // refuse a station and would hide what a test is about.
    for (int c : world.companies)
      for (auto& block : GetCompany(c)->territories) block.rights = 0xff;
  }
  // Uneven ground, so that levelling has something to do.
  static void Unlevel() {
    // Heights run 0, 2, 4, 1, 3 and repeat. A row has 31 corners, so the next row starts 2 further
    // on (31 * 7 % 5 = 2) and neighbours differ in both directions.
    for (i32 v = 0; v < (kMapSize + 1) * (kMapSize + 1); ++v) gHeightGrid[v].height = static_cast<i16>((v * 7) % 5);
  }
  void TearDown() override {
    DestroySmallWorld();
    // These globals outlive the world. Clearing them here also covers a test that ends early or
    // leaves the tools switched on.
    memset(&gGameState, 0, sizeof gGameState);
    gToolsEnabled = 0;
    gEditorMode = 0;
  }
  static i32 CountBuildingNodes(u16 id) {
    i32 n = 0;
    // Counts the cells where the building is found, so the result is the area it covers and 0 once
    // it is off the map.
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x)
        if (GetBuildingAtCell(x, y) && GetBuildingAtCell(x, y)->id == id) ++n;
    return n;
  }
  SmallWorld world;
};

TEST_F(Create, PlaceCreateDemolishLeavesTheMapAsItWas) {
  i32 tried = 0;
  for (i32 type = 0; type < kBuildingTypeCount; ++type) {
    const BuildingType& t = gBuildingTypes[type];
    // Stations (kind 0) are left out because demolishing one leaves track behind, which has its
    // own test. Types that cannot stand on this ground are skipped as well.
    if (t.kind == 0 || !CanPlaceBuilding(15, 15, type, world.companies[0], 0, nullptr, 0, nullptr, nullptr, 0))
      continue;
    // Taken again for each type, so a difference is charged to the type that caused it.
    const MapSnapshot before = TakeSnapshot();
    const i32 count = gGameState.BuildingCount;
    const int id = CreateBuilding(15, 15, type, 0, world.companies[0], 0, -1);
    ASSERT_NE(id, 0) << type;
    Building* b = GetBuilding(id);
    EXPECT_EQ(b->type, type);
    EXPECT_EQ(b->kind, t.kind);
    EXPECT_EQ(b->style, 0);
    EXPECT_FLOAT_EQ(b->productivity, 0.5f);
    EXPECT_EQ(b->entranceX, -1);
    EXPECT_EQ(gGameState.BuildingCount, count + 1);
    EXPECT_GT(CountBuildingNodes(b->id), 0) << type;
    DemolishBuilding(b, 1);
    // The record stays in the pool after demolition, marked as removed, which is why b can still
    // be read here and below.
    EXPECT_EQ(b->removed, 1);
    EXPECT_EQ(gGameState.BuildingCount, count);
    EXPECT_EQ(CountBuildingNodes(b->id), 0) << type;
    const MapSnapshot after = TakeSnapshot();
    EXPECT_EQ(after.heights, before.heights) << type;
    // Field terrain is re-blended around the painted cells: compare classes there.
    for (size_t i = 0; i < before.cells.size(); i += kCellBytes) {
      MapCell was, now;
      memcpy(&was, &before.cells[i], kCellBytes);
      memcpy(&now, &after.cells[i], kCellBytes);
      if (t.kind == 11 || t.kind == 16 || t.kind == 33) {
        EXPECT_EQ(GetCellTerrainClass(was), GetCellTerrainClass(now)) << type << " cell " << i / kCellBytes;
        // The class has been compared, so terrain is blanked in both copies to let memcmp check
        // the remaining fields.
        was.terrain = now.terrain = 0;
      }
      // The mask drops bit 4 on both sides: a cover of 0x1B before and 0x0B after counts as equal.
      was.cover &= 0xEF;  // the saved ground keeps four variant bits
      now.cover &= 0xEF;
      ASSERT_EQ(memcmp(&was, &now, kCellBytes), 0) << type << " cell " << i / kCellBytes;
    }
    ++tried;
  }
  // Keeps the test from passing with nearly every type skipped by the placement check above.
  EXPECT_GE(tried, 10);
}

TEST_F(Create, ADemolishedStationLeavesItsStubAndReservedCells) {
  i32 type = -1;
  for (i32 i = 0; i < kBuildingTypeCount && type < 0; ++i)
    if (gBuildingTypes[i].kind == 0) type = i;
  ASSERT_GE(type, 0);
  const BuildingType& t = gBuildingTypes[type];
  const i32 owner = world.companies[0];
  const int id = CreateBuilding(15, 15, type, 0, owner, 0, 3);
  ASSERT_NE(id, 0);
  Building* b = GetBuilding(id);
  ASSERT_NE(b->station, 0);
  // The station id and the entrance are copied before demolition, since the checks afterwards need
  // them whatever the record then holds.
  const u16 station = b->station;
  const i32 ex = b->entranceX, ey = b->entranceY;
  i32 wantX = 0, wantY = 0;
  // Works the entrance out a second time from the type and anchor, as a check on what creation
  // stored in the building.
  GetStationEntranceFromAnchor(t.stationOrientation, t.stationSizeClass, b->anchorX, b->anchorY, &wantX, &wantY);
  EXPECT_EQ(ex, wantX);
  EXPECT_EQ(ey, wantY);
  EXPECT_TRUE(GetMapCell(ex, ey)->flags & CELL_STATION);
  // The two ends of the stub lie two of the eight direction steps to either side of the station's
  // orientation, opposite each other. Orientation 0 gives directions 6 and 2, so laidBits is 0x44.
  const i32 a = (t.stationOrientation + 6) & 7, c = (t.stationOrientation + 2) & 7;
  const TrackPiece* stub = GetCellTrackPiece(GetMapCell(ex, ey));
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(stub->laidBits, (1 << a) | (1 << c));
  EXPECT_EQ(stub->owner, owner);
  // The cells at both ends must hold track too, so the stub reaches one cell beyond the entrance
  // each way.
  ASSERT_NE(GetCellTrackPiece(GetMapCell(ex + gDirDX[a], ey + gDirDY[a])), nullptr);
  ASSERT_NE(GetCellTrackPiece(GetMapCell(ex + gDirDX[c], ey + gDirDY[c])), nullptr);
  EXPECT_EQ(gGameState.BuildingCount, 0);  // stations are not counted

  DemolishBuilding(b, 0);
  EXPECT_EQ(CountBuildingNodes(b->id), 0);
  EXPECT_EQ(GetStation(station), nullptr);
  // The stub stays.
  EXPECT_EQ(GetCellTrackPiece(GetMapCell(ex, ey))->laidBits, (1 << a) | (1 << c));
  EXPECT_NE(GetCellTrackPiece(GetMapCell(ex + gDirDX[a], ey + gDirDY[a])), nullptr);
  // Free cells of the footprint stay reserved.
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if (FootprintCell(t.footprint, dx, dy) & (FOOT_FREE_A | FOOT_FREE_B)) {
        // Footprint offsets count back from the anchor: with an anchor at (17, 16), offset (2, 1)
        // is map cell (15, 15).
        EXPECT_TRUE(GetMapCell(b->anchorX - dx, b->anchorY - dy)->terrain & TERRAIN_RESERVED);
      }
}

TEST_F(Create, OnlyTheFirstBuildingOfAKindSetsItsAnnouncedFlag) {
  const i32 farm = PickBuildingTypeOfKind(16, 0);
  ASSERT_GE(farm, 0);
  const i32 kind = gBuildingTypes[farm].kind;
  gGameState.BuildingKindAvailable[kind] = 0;  // a kind that opens after the start
  const int first = CreateBuilding(8, 8, farm, 0, -1, 0, -1);
  ASSERT_NE(first, 0);
  EXPECT_EQ(gGameState.BuildingKindAvailable[kind], 1);
  EXPECT_EQ(GetBuilding(first)->owner, 0);  // owner -1 means none
  const int second = CreateBuilding(20, 20, farm, 0, world.companies[0], 0, -1);
  ASSERT_NE(second, 0);
  EXPECT_EQ(gGameState.BuildingKindAvailable[kind], 1);
  EXPECT_EQ(GetBuilding(second)->owner, world.companies[0]);
  // With the editing tools on, an industry gets no owner.
  gToolsEnabled = 1;
  const int third = CreateBuilding(8, 20, kHouse, 0, world.companies[0], 0, -1);
  ASSERT_NE(third, 0);
  EXPECT_EQ(GetBuilding(third)->owner, 0);
  // Both buildings of kind 16 and the house count, the last although it was made with the tools
  // on.
  EXPECT_EQ(gGameState.BuildingCount, 3);
}

TEST_F(Create, APreviewTouchesNothingAndDeletingItRestoresTheHeights) {
  i32 station = -1;
  for (i32 i = 0; i < kBuildingTypeCount && station < 0; ++i)
    if (gBuildingTypes[i].kind == 0) station = i;
  // On level ground there would be nothing to flatten, and the check that a preview changes the
  // heights would fail.
  Unlevel();
  for (i32 type : {kHouse, PickBuildingTypeOfKind(16, 0), station}) {
    const MapSnapshot before = TakeSnapshot();
    // The whole state is kept and compared byte by byte, so a preview that bumps a counter or sets
    // a flag is caught without naming the field.
    const GameState state = gGameState;
    const f64 cash = GetCompany(world.companies[0])->accounts[0];
    const i32 stations = gStationPool->GetCount();
    // The link pool may not exist, so it is tested for null before each use.
    const i32 links = gCatchmentLinkPool ? gCatchmentLinkPool->GetCount() : 0;
    const int id = CreateBuilding(15, 15, type, 1, world.companies[0], 0, -1);
    ASSERT_NE(id, 0);
    Building* b = GetBuilding(id);
    EXPECT_NE(TakeSnapshot().heights, before.heights) << type;  // levelled for the preview
    EXPECT_EQ(b->city, 0);
    EXPECT_EQ(b->station, 0);
    EXPECT_EQ(b->firstLink, 0);
    EXPECT_EQ(b->purchasePrice, 0);
    EXPECT_EQ(gStationPool->GetCount(), stations);
    if (gCatchmentLinkPool) {
      EXPECT_EQ(gCatchmentLinkPool->GetCount(), links);
    }
    EXPECT_EQ(GetCompany(world.companies[0])->accounts[0], cash);
    EXPECT_EQ(memcmp(&state, &gGameState, sizeof state), 0) << type;
    if (type == station) {
      const TrackPiece* stub = GetCellTrackPiece(GetMapCell(b->entranceX, b->entranceY));
      ASSERT_NE(stub, nullptr);
      // A preview station shows its stub through previewBits alone; laidBits stays 0 because no
      // track has really been laid.
      EXPECT_EQ(stub->laidBits, 0);
      EXPECT_NE(stub->previewBits, 0);
    }
    ASSERT_EQ(DeleteBuilding(id), 1);
    const MapSnapshot after = TakeSnapshot();
    EXPECT_EQ(after.heights, before.heights) << type;
    EXPECT_EQ(memcmp(&state, &gGameState, sizeof state), 0) << type;
    // Only the house has its cells compared byte for byte; the other two previews are checked by
    // heights and game state.
    if (type == kHouse) {
      EXPECT_EQ(after.cells, before.cells);
    }
  }
}

TEST_F(Create, DemolishingKeepsLoadsInCarsAndDeletesWaitingOnes) {
  const int id = CreateBuilding(15, 15, kHouse, 0, -1, 0, -1);
  ASSERT_NE(id, 0);
  Building* b = GetBuilding(id);
  // Three loads listed from the building: in a car, waiting, in a car.
  int loads[3];
  for (int i = 0; i < 3; ++i) {
    loads[i] = gCargoLoadPool->Add(nullptr);
    ASSERT_NE(loads[i], 0);
    CargoLoad* load = GetCargoLoad(loads[i]);
    memset(load, 0, sizeof *load);
    load->sourceBuilding = static_cast<u16>(id);
    // Car 0 means the load is waiting at the building. The 7 is just a nonzero number that must
    // come through unchanged.
    load->car = static_cast<u16>(i == 1 ? 0 : 7);
  }
  // Chains the loads as 0, 1, 2; the zeroed record of the last one ends the list. The waiting load
  // sits in the middle, so demolition has to get past a deleted record to reach the third.
  b->firstLoad = static_cast<u16>(loads[0]);
  GetCargoLoad(loads[0])->nextOfBuilding = static_cast<u16>(loads[1]);
  GetCargoLoad(loads[1])->nextOfBuilding = static_cast<u16>(loads[2]);
  DemolishBuilding(b, 1);
  EXPECT_EQ(b->firstLoad, 0);
  EXPECT_EQ(GetCargoLoad(loads[1]), nullptr);
  for (int i : {0, 2}) {
    const CargoLoad* kept = GetCargoLoad(loads[i]);
    ASSERT_NE(kept, nullptr);
    // A kept load must forget the building and leave its list, since the record it named is no
    // longer in use.
    EXPECT_EQ(kept->sourceBuilding, 0);
    EXPECT_EQ(kept->nextOfBuilding, 0);
    EXPECT_EQ(kept->car, 7);
  }
  // A second demolition finds the building removed and does nothing.
  DemolishBuilding(b, 1);
  EXPECT_EQ(b->removed, 1);
}

TEST_F(Create, AFullPoolMakesNothingAndDemolishAtFindsTheBuilding) {
  const int id = CreateBuilding(15, 15, kHouse, 0, -1, 0, -1);
  ASSERT_NE(id, 0);
  DemolishBuildingAt(3, 3);  // no building there
  EXPECT_EQ(GetBuilding(id)->removed, 0);
  // Outside the editor the record remains and is only marked removed, unlike the editor case
  // below, where GetBuilding finds nothing.
  DemolishBuildingAt(15, 15);
  EXPECT_EQ(GetBuilding(id)->removed, 1);
  gEditorMode = 1;
  const int second = CreateBuilding(15, 15, kHouse, 0, -1, 0, -1);
  ASSERT_NE(second, 0);
  DemolishBuildingAt(15, 15);
  EXPECT_EQ(GetBuilding(second), nullptr);  // deleted outright in the editor
  gEditorMode = 0;

  // Grows the pool to its limit first, so that Add returning 0 means no record can be had at all
  // and creation cannot make room by growing it.
  gBuildingPool->Grow(POOL_MAX_CAPACITY);
  while (gBuildingPool->Add(nullptr) != 0) {
  }
  const MapSnapshot before = TakeSnapshot();
  const i32 count = gGameState.BuildingCount;
  EXPECT_EQ(CreateBuilding(15, 15, kHouse, 0, -1, 0, -1), 0);
  // kBuildingTypeCount is the first index past the type table.
  EXPECT_EQ(CreateBuilding(15, 15, kBuildingTypeCount, 0, -1, 0, -1), 0);
  EXPECT_EQ(gGameState.BuildingCount, count);
  EXPECT_EQ(TakeSnapshot().cells, before.cells);
}

TEST_F(Create, AStationStubIsElectrifiedByNearbyWiresOrAHalfWiredOwner) {
  i32 type = -1;
  for (i32 i = 0; i < kBuildingTypeCount && type < 0; ++i)
    if (gBuildingTypes[i].kind == 0) type = i;
  ASSERT_GE(type, 0);
  // Electrified track of `company` at (x, y); the station of company 1 at (15, 15).
  auto stubWired = [&](i32 company, i32 x, i32 y) {
    // Every case starts from a new world, because track or a station left by the case before would
    // decide the result.
    DestroySmallWorld();
    world = BuildSmallWorld({.width = kMapSize, .height = kMapSize, .trainsPerCompany = 0, .trackPieces = 0});
    i32 ex = 0, ey = 0;
    // The entrance is worked out before the station exists, so that the wired track can be laid at
    // an offset from it first.
    GetStationEntranceCell(gBuildingTypes[type].stationOrientation, gBuildingTypes[type].stationSizeClass, 15, 15,
                           &ex, &ey);
    if (company) {
      // Whether AddTrackToCell lays wires depends on this global. It is put back before the
      // station is created, so the stub's wires cannot come from the tool setting.
      const i32 saved = gTrackToolElectrify;
      gTrackToolElectrify = 1;
      // 0x11 sets bits 0 and 4, a straight piece. The company number counts from 1 here, as 0
      // stands for no track.
      AddTrackToCell(GetMapCell(ex + x, ey + y), 0x11, 0, 0, world.companies[company - 1], 1);
      gTrackToolElectrify = saved;
    }
    const int id = CreateBuilding(15, 15, type, 0, world.companies[0], 0, -1);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
    // returns one.
    EXPECT_NE(id, 0);
    const TrackPiece* stub = GetCellTrackPiece(GetMapCell(ex, ey));
    EXPECT_NE(stub, nullptr);
    return stub && (stub->flags & TRACK_ELECTRIC) ? 1 : 0;
  };
  EXPECT_EQ(stubWired(0, 0, 0), 0);     // no wires anywhere
  // The square reaches 4 cells from the entrance each way, so (4, 4) is its corner and (5, 0) lies
  // one column outside.
  EXPECT_EQ(stubWired(2, 4, 4), 1);     // another company's wires in the 9 x 9 square
  EXPECT_EQ(stubWired(2, 5, 0), 0);     // and just outside it
  // Far outside the square, so only the owner's share of wired track can count: its one piece is
  // wired. The case before shows that another company's share does not help.
  EXPECT_EQ(stubWired(1, -12, -12), 1); // all of the owner's own track is wired
}

// A small station of the first facing at (15, 15) with its record filled as
// the station set-up would.
Station* MakeSmallStation(i32 owner) {
  const int id = CreateBuilding(15, 15, 0, 0, owner, 0, -1);
  if (!id) return nullptr;
  Building* b = GetBuilding(id);
  Station* s = b->station ? GetStation(b->station) : nullptr;
  if (!s) return nullptr;
  // Callers pass s->id on and reach the building through s->building, so both must be set before
  // the station is used.
  s->id = b->station;
  s->building = id;
  s->sizeClass = gBuildingTypes[b->type].stationSizeClass;
  s->x = b->mainX;
  s->y = b->mainY;
  s->owner = owner;
  return s;
}

TEST_F(Create, ImprovementsOfARefusedCombinationChangeNothing) {
  Station* s = MakeSmallStation(world.companies[0]);
  ASSERT_NE(s, nullptr);
  Building* b = GetBuilding(s->building);
  const i32 type = b->type, price = b->purchasePrice;
  // Both sizes, a bit beyond the table's rows.
  for (i32 bits : {(1 << 1) | (1 << 2), 1 | (1 << 1) | (1 << 2) | (1 << 5), 1 << 30, (1 << 5) | (1 << 31)}) {
    BuyStationImprovements(s->id, bits);
    EXPECT_EQ(b->type, type) << bits;
    EXPECT_EQ(s->sizeClass, 0) << bits;
    EXPECT_EQ(s->improvements, 1) << bits;  // the small size's own bit
    EXPECT_EQ(b->purchasePrice, price) << bits;
  }
  // Medium on a medium station, medium or large on a large one.
  s->sizeClass = 1;
  // The size class is set by hand while the building keeps its small type, so an upgrade that
  // slipped through would show in b->type.
  BuyStationImprovements(s->id, 1 << 1);
  s->sizeClass = 2;
  BuyStationImprovements(s->id, 1 << 1);
  BuyStationImprovements(s->id, 1 << 2);
  EXPECT_EQ(b->type, type);
  EXPECT_EQ(s->sizeClass, 2);
  EXPECT_EQ(s->improvements, 1);
  EXPECT_EQ(b->purchasePrice, price);
  // The rule alone.
  EXPECT_TRUE(IsStationImprovementPurchaseValid(0, 1 << 1));
  EXPECT_TRUE(IsStationImprovementPurchaseValid(0, 1 << 2));
  EXPECT_TRUE(IsStationImprovementPurchaseValid(1, 1 << 2));
  // Bit 29 is accepted where bit 30 was refused above, which marks the upper end of the range.
  EXPECT_TRUE(IsStationImprovementPurchaseValid(2, 1 << 29));
  EXPECT_FALSE(IsStationImprovementPurchaseValid(1, 1 << 1));
  EXPECT_FALSE(IsStationImprovementPurchaseValid(2, 1 << 2));
}

TEST_F(Create, ASizeUpgradeMovesTheTypeAndWidensTheCatchment) {
  Station* s = MakeSmallStation(world.companies[0]);
  ASSERT_NE(s, nullptr);
  Building* b = GetBuilding(s->building);
  const i32 price = b->purchasePrice;
  // A house 4 cells away: beyond the small reach of 2, within the medium one.
  const int house = CreateBuilding(s->x + 4, s->y, kHouse, 0, -1, 0, -1);
  ASSERT_NE(house, 0);
  // Links are rebuilt after the house is made, so its absence from the list below is due to
  // distance and not to an outdated list.
  RebuildStationCatchment(s->id);
  auto linked = [&] {
    // Walks the station's own chain of links, which ends at 0; a link without a record also stops
    // it.
    for (u32 l = static_cast<u32>(s->firstLink); l;) {
      const CatchmentLink* link = GetCatchmentLink(static_cast<int>(l));
      if (!link) break;
      if (link->building == house) return true;
      l = link->nextOfStation;
    }
    return false;
  };
  i32 d = 0;
  const bool inSmallReach = IsInStationReach(GetBuilding(house), b, &d);
  ASSERT_FALSE(inSmallReach);
  EXPECT_FALSE(linked());

  BuyStationImprovements(s->id, (1 << 1) | (1 << 5));
  // Each size class is 8 types further on, so type 0 becomes 8 here and 16 after the next
  // purchase.
  EXPECT_EQ(b->type, 8);
  EXPECT_EQ(s->sizeClass, 1);
  EXPECT_EQ(s->improvements, 1 | (1 << 1) | (1 << 5));  // the small size's bit stays
  // Nothing rebuilds the links by hand in between, so the purchase itself must have done it.
  EXPECT_TRUE(linked());
  const f32 m = GetCostModifier(8, s->owner, 0, s->territory);
  // Each price is scaled and cut to a whole number before adding. With m = 1.5, prices 5 and 7
  // give 7 + 10 = 17, while scaling their sum would give 18.
  const i32 sum = static_cast<i32>(m * static_cast<f32>(GetStationImprovementType(1)->price)) +
                  static_cast<i32>(m * static_cast<f32>(GetStationImprovementType(5)->price));
  EXPECT_GT(sum, 0);
  // The small size's price comes off as listed, without the modifier, because the medium size
  // replaces it.
  EXPECT_EQ(b->purchasePrice, price + sum - GetStationImprovementType(0)->price);
  // The same record must still stand on its main cell, so pointers and ids held from before the
  // upgrade stay good.
  EXPECT_EQ(GetBuildingAtCell(b->mainX, b->mainY), b);

  // Large on the medium station: on by 8 more.
  BuyStationImprovements(s->id, 1 << 2);
  EXPECT_EQ(b->type, 16);
  EXPECT_EQ(s->sizeClass, 2);
  EXPECT_EQ(s->improvements, 1 | (1 << 1) | (1 << 2) | (1 << 5));
}

}  // namespace
