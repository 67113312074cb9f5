// Station catchment links on a small world: the reach rule, the lists on both
// sides, unlinking and the rebuilds.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cmath>

#include "sim/game_state.h"
#include "sim/station.h"
#include "house_type.h"
#include "small_world.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// The helpers write pool records directly and never link them, so links appear only when a test
// calls one of the rebuilds. A test can therefore place several stations and buildings first and
// still start from empty lists.
class Catchment : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    BuildSmallWorld({.width = 40, .height = 40, .trainsPerCompany = 0, .trackPieces = 0});
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
    // The field-cell test overwrites kHouse's footprint in the global type table, so the tables
    // are derived again after each test, as they are before it.
    DeriveWorldTables();
  }
  // Fills the pool record alone and puts no object on the map cells. The anchor is the far corner:
  // the main cell is found by subtracting the type's mainColumn and mainRow from it.
  static int AddBuilding(i32 type, i32 anchorX, i32 anchorY) {
    const int id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    b->id = static_cast<u16>(id);
    b->type = static_cast<u8>(type);
    b->kind = gBuildingTypes[type].kind;
    b->anchorX = static_cast<i16>(anchorX);
    b->anchorY = static_cast<i16>(anchorY);
    b->centreX = static_cast<i16>(GetBuildingTypeCentreX(type, anchorX));
    b->centreY = static_cast<i16>(GetBuildingTypeCentreY(type, anchorY));
    b->mainX = static_cast<i16>(anchorX - gBuildingTypes[type].mainColumn);
    b->mainY = static_cast<i16>(anchorY - gBuildingTypes[type].mainRow);
    return id;
  }
  // A station building of the size class whose hall (main cell) is on (x, y), with its station.
  static int AddStation(i32 sizeClass, i32 x, i32 y) {
    // Size classes 0, 1 and 2 give building types 0, 8 and 16.
    const i32 type = sizeClass * 8;
    // AddBuilding subtracts the same offsets again, which leaves the main cell exactly on (x, y).
    const int b = AddBuilding(type, x + gBuildingTypes[type].mainColumn, y + gBuildingTypes[type].mainRow);
    const int s = gStationPool->Add(nullptr);
    Station* st = GetStation(s);
    st->id = s;
    st->building = b;
    st->sizeClass = static_cast<u8>(sizeClass);
    st->x = x;
    st->y = y;
    // The two records must name each other, because the reach test is given buildings while the
    // distance is measured from the station's cell.
    GetBuilding(b)->station = static_cast<u16>(s);
    return s;
  }
  // Counts by walking the whole link pool instead of the building's own list, so a link dropped
  // from the list but not freed would still be found.
  static i32 LinksNaming(i32 buildingId) {
    i32 n = 0;
    for (i32 k = 0; k < gCatchmentLinkPool->GetCount(); ++k) {
      const CatchmentLink* l = GetCatchmentLink(gCatchmentLinkPool->GetNthId(k));
      if (l && l->building == buildingId) ++n;
    }
    return n;
  }
};

TEST_F(Catchment, ReachBySizeClass) {
  struct Case {
    i32 sizeClass, dx;
    // Each size class has its last served distance and the first one beyond it: 2 and 3, 4 and 5,
    // 8 and 9.
    i32 served;
  } cases[] = {{0, 2, 1}, {0, 3, 0}, {1, 4, 1}, {1, 5, 0}, {2, 8, 1}, {2, 9, 0}};
  for (const Case& c : cases) {
    const int s = AddStation(c.sizeClass, 10, 20);
    const int house = AddBuilding(kHouse, 10 + c.dx, 20);
    i32 d = -1;
    EXPECT_EQ(IsInStationReach(GetBuilding(house), GetBuilding(GetStation(s)->building), &d), c.served)
        << c.sizeClass << " " << c.dx;
    if (c.served) {
      EXPECT_EQ(d, c.dx);
    }
    gBuildingPool->Remove(house);
    // The building's id is read through the station, so the station has to be removed last.
    gBuildingPool->Remove(GetStation(s)->building);
    gStationPool->Remove(s);
  }
}

TEST_F(Catchment, AFieldCellCountsAndARoadOnlyFootprintNever) {
  // A grain farm is reached through its nearest field cell.
  const int s = AddStation(0, 10, 10);
  const int farm = AddBuilding(33, 20, 20);
  const BuildingType& grain = gBuildingTypes[33];
  i32 best = 9999;
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if (FootprintCell(grain.footprint, dx, dy) & (FOOT_BUILDING | FOOT_PIER | FOOT_FIELD)) {
        // Footprint offsets run back from the anchor at (20, 20), and the station is at (10, 10).
        // Offset dx 8, dy 9 gives x = 2, y = 1.
        const i32 x = 20 - dx - 10, y = 20 - dy - 10;
        // The distance is cut to a whole number, so 2, 1 gives 2.23 and counts as 2, still within
        // the reach of size class 0.
        const i32 d = static_cast<i32>(std::sqrt(static_cast<f32>(x * x + y * y)));
        best = std::min(best, d);
      }
  i32 d = -1;
  EXPECT_EQ(IsInStationReach(GetBuilding(farm), GetBuilding(GetStation(s)->building), &d), best <= 2 ? 1 : 0);

  // A type left with road and kept-free cells only is never served, even on the station.
  BuildingType& t = gBuildingTypes[kHouse];
  memset(t.footprint, 0, sizeof t.footprint);
  t.footprint[9][9] = FOOT_ROAD;
  t.footprint[9][8] = FOOT_FREE_A | FOOT_FREE_B;
  const int roadOnly = AddBuilding(kHouse, 10, 10);
  EXPECT_EQ(IsInStationReach(GetBuilding(roadOnly), GetBuilding(GetStation(s)->building), nullptr), 0);
}

TEST_F(Catchment, StationsServeOnlyThemselves) {
  const int a = AddStation(2, 10, 10);
  // The halls are two cells apart and size class 2 reaches 8, so distance cannot be what refuses
  // the other station below.
  const int b = AddStation(2, 12, 10);
  const Building* ba = GetBuilding(GetStation(a)->building);
  const Building* bb = GetBuilding(GetStation(b)->building);
  EXPECT_EQ(IsInStationReach(ba, ba, nullptr), 1);
  EXPECT_EQ(IsInStationReach(bb, ba, nullptr), 0);
  RebuildStationCatchment(a);
  EXPECT_EQ(GetStation(a)->linkCount, 1);
  EXPECT_EQ(GetCatchmentStation(GetBuilding(GetStation(a)->building), 0, nullptr), GetStation(a));
  EXPECT_EQ(GetBuilding(GetStation(b)->building)->linkCount, 0);
}

TEST_F(Catchment, TheQuickTestLooksAtTheCentreOnly) {
  const int s = AddStation(0, 10, 10);
  // Footprint beside the station, recorded centre 14 cells away (2 + 11 < 14).
  const int house = AddBuilding(kHouse, 11, 10);
  // Only the recorded centre moves. The anchor stays, so the footprint is still one cell from the
  // station.
  GetBuilding(house)->centreX = 24;
  EXPECT_EQ(IsInStationReach(GetBuilding(house), GetBuilding(GetStation(s)->building), nullptr), 0);
  GetBuilding(house)->centreX = 23;  // 13 is not more than 2 + 11: the footprint decides
  EXPECT_EQ(IsInStationReach(GetBuilding(house), GetBuilding(GetStation(s)->building), nullptr), 1);
}

TEST_F(Catchment, ListsOnBothSidesAndUnlinking) {
  const int s1 = AddStation(2, 10, 10);
  const int s2 = AddStation(2, 16, 10);
  const int s3 = AddStation(0, 30, 30);
  // The house is 3 columns and 2 rows from both s1 and s2: the root of 13 is 3.6, cut to 3. The
  // other house is 5 from s1 but 11 from s2, so only s1 serves it.
  const int house = AddBuilding(kHouse, 13, 12);
  const int other = AddBuilding(kHouse, 5, 12);
  RebuildBuildingCatchment(house);
  RebuildBuildingCatchment(other);
  Building* h = GetBuilding(house);
  ASSERT_EQ(h->linkCount, 2);
  // Newest first: s2 was linked last.
  i32 d = -1;
  EXPECT_EQ(GetCatchmentStation(h, 0, &d), GetStation(s2));
  EXPECT_EQ(d, 3);
  EXPECT_EQ(GetCatchmentStation(h, 1, &d), GetStation(s1));
  EXPECT_EQ(d, 3);
  EXPECT_EQ(GetCatchmentStation(h, 2, nullptr), nullptr);
  EXPECT_EQ(GetStation(s1)->linkCount, 2);
  EXPECT_EQ(static_cast<i32>(GetStation(s2)->linkCount), 1);
  EXPECT_EQ(GetStation(s3)->linkCount, 0);

  UnlinkBuildingCatchment(house);
  EXPECT_EQ(LinksNaming(house), 0);
  EXPECT_EQ(h->linkCount, 0);
  // A firstLink of 0 marks an empty list, on the building's side and on the station's.
  EXPECT_EQ(h->firstLink, 0);
  EXPECT_EQ(GetStation(s1)->linkCount, 1);
  EXPECT_EQ(GetStation(s2)->linkCount, 0);
  EXPECT_EQ(GetStation(s2)->firstLink, 0);
  // The other building's link through s1 survives.
  EXPECT_EQ(GetCatchmentStation(GetBuilding(other), 0, nullptr), GetStation(s1));
  // Three links were made, and the two naming the house are gone from the pool as well as from the
  // lists.
  EXPECT_EQ(gCatchmentLinkPool->GetCount(), 1);

  // Rebuilding a station then unlinking it.
  RebuildStationCatchment(s2);
  EXPECT_EQ(GetStation(s2)->linkCount, 2);  // its own building and the house
  UnlinkStationCatchment(s2);
  EXPECT_EQ(GetStation(s2)->linkCount, 0);
  // Unlinking from the station's side must also lower the count of each building it served.
  EXPECT_EQ(h->linkCount, 0);
  EXPECT_EQ(GetBuilding(GetStation(s2)->building)->linkCount, 0);
  EXPECT_EQ(gCatchmentLinkPool->GetCount(), 1);

  // Removed buildings and stations are passed over.
  GetStation(s1)->removed = 1;
  RebuildBuildingCatchment(house);
  ASSERT_EQ(h->linkCount, 1);
  EXPECT_EQ(GetCatchmentStation(h, 0, nullptr), GetStation(s2));
  // The house is unlinked before it is flagged, so a link naming it at the end could only come
  // from the station's rebuild.
  UnlinkBuildingCatchment(house);
  h->removed = 1;
  GetStation(s1)->removed = 0;
  // Drops the link to the other house made at the start, so the count below comes from the rebuild
  // alone.
  UnlinkStationCatchment(s1);
  RebuildStationCatchment(s1);
  EXPECT_EQ(LinksNaming(house), 0);
  EXPECT_EQ(GetStation(s1)->linkCount, 2);  // its own building and the other house
}

}  // namespace
