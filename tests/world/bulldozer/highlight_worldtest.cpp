// The highlight mask on a small real world: the land tools' falling
// brightness, the traffic view, a hovered city, a painted territory, the
// hovered station's catchment with its buildings' highlight bytes, freeing;
// and the smoke puffs' animation against the sample smoke bank.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/geometry.h"
#include "engine/image_bank.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/smoke_puff.h"
#include "sim/station.h"
#include "small_world.h"
#include "support/pool_bytes.h"
#include "truncate.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/shared_banks.h"
#include "world/territory.h"
#include "world/tool_highlight.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class Highlight : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    MakeWorld();
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
  }
  static void MakeWorld() { BuildSmallWorld({.width = 24, .height = 16, .trainsPerCompany = 0, .trackPieces = 0}); }
  void TearDown() override {
    UpdateHighlightMask(1);
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
    gHoverCity = gHoverStationBuilding = 0;
    DestroySmallWorld();
  }
  static i32 At(i32 x, i32 y) { return gHighlightMask[x + y * gMapWidth]; }
};

i32 Distance(i32 x1, i32 y1, i32 x2, i32 y2) {
  return TruncateToI32(GetDistanceF(static_cast<f32>(x1), static_cast<f32>(y1), static_cast<f32>(x2), static_cast<f32>(y2)));
}

TEST_F(Highlight, LandToolsFadeWithDistanceAcrossTheirBrush) {
  const i32 radius[5] = {1, 2, 5, 11, 20};
  for (i32 kind = 1; kind <= 3; ++kind)
    for (i32 size = 0; size < 5; ++size) {
      gMapTool = MapTool{kind, size, 0, 0, 0, 9, 7, 0};
      UpdateHighlightMask(0);
      ASSERT_NE(gHighlightMask, nullptr);
      const i32 r = radius[size];
      for (i32 y = 0; y < gMapHeight; ++y)
        for (i32 x = 0; x < gMapWidth; ++x) {
          const i32 d = Distance(x, y, 9, 7);
          ASSERT_EQ(At(x, y), d <= r ? 10 - d * 8 / r : 0) << kind << " " << size << " " << x << "," << y;
        }
    }
  // The edge of a radius-5 brush: distance 5 gives 10 - 40 / 5 = 2.
  gMapTool = MapTool{1, 2, 0, 0, 0, 9, 7, 0};
  UpdateHighlightMask(0);
  EXPECT_EQ(At(14, 7), 2);
  EXPECT_EQ(At(9, 7), 10);
}

TEST_F(Highlight, TreeBulldozeAndPaintBrushesCoverTheirRadius) {
  // Trees, bulldozer and reserve mark a disc; paint, scatter and territory a square.
  const i32 disc[5] = {0, 2, 5, 11, 20}, square[5] = {0, 1, 3, 7, 20};
  for (i32 kind : {5, 6, 8, 16, 9, 12})
    for (i32 size = 0; size < 5; ++size) {
      gMapTool = MapTool{kind, size, 0, 0, 0, 9, 7, 0};
      UpdateHighlightMask(0);
      ASSERT_NE(gHighlightMask, nullptr);
      const bool isSquare = kind == 9 || kind == 12;
      const i32 r = isSquare ? square[size] : disc[size];
      for (i32 y = 0; y < gMapHeight; ++y)
        for (i32 x = 0; x < gMapWidth; ++x) {
          const bool inside = isSquare ? std::abs(x - 9) <= r && std::abs(y - 7) <= r : Distance(x, y, 9, 7) <= r;
          ASSERT_EQ(At(x, y), inside ? 7 : 0) << kind << " " << size << " " << x << "," << y;
        }
    }
}

TEST_F(Highlight, TheTrafficViewScalesTwoYearsOfLoadsAndCapsAt31) {
  // Half way through 1830: 1900 loads give 1900 x 967680 / 725760 / 200 = 12.67.
  gGameState.Date.year = 1830;
  gGameState.Minute = 1830 * 483840 + 241920;
  AddTrackToCell(GetMapCell(3, 3), 1 << 2, 0, 0, 1, 1);
  AddTrackToCell(GetMapCell(4, 3), 1 << 6, 0, 0, 1, 1);
  TrackPiece* busy = GetCellTrackPiece(GetMapCell(3, 3));
  busy->trafficThisYear = 700;
  busy->trafficLastYear = 1200;
  TrackPiece* full = GetCellTrackPiece(GetMapCell(4, 3));
  full->trafficThisYear = 4000000000u;  // the sum overflows 32 bits
  full->trafficLastYear = 4000000000u;
  gMapTool = MapTool{17, 3, 0, 0, 0, -1, -1, 0};
  UpdateHighlightMask(0);
  ASSERT_NE(gHighlightMask, nullptr);
  EXPECT_EQ(At(3, 3), 12);
  EXPECT_EQ(At(4, 3), 31);
  EXPECT_EQ(At(5, 3), 0);
}

TEST_F(Highlight, AHoveredCityMarksItsOwnCells) {
  const i32 id = CreateCity(12, 8);
  ASSERT_NE(id, 0);
  gHoverCity = id;
  UpdateHighlightMask(0);
  ASSERT_NE(gHighlightMask, nullptr);
  i32 marked = 0;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      ASSERT_EQ(At(x, y), FindCityAt(x, y, 0) == id ? 5 : 0) << x << "," << y;
      marked += At(x, y) != 0;
    }
  EXPECT_GT(marked, 1);
  EXPECT_EQ(At(12, 8), 5);
}

TEST_F(Highlight, TheTerritoryToolMarksItsTerritorysLand) {
  const int first = CreateTerritory();
  const int second = CreateTerritory();
  ASSERT_NE(second, 0);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) GetMapCell(x, y)->territory = static_cast<u8>(x < 10 ? first : second);
  // The parameter picks the shown territory by index: 1 is the second.
  gMapTool = MapTool{18, 0, 1, 0, 0, -1, -1, 0};
  UpdateHighlightMask(0);
  ASSERT_NE(gHighlightMask, nullptr);
  EXPECT_EQ(At(3, 3), 0);
  EXPECT_EQ(At(15, 3), 7);
  // Clearing frees the mask, and so does a tool that shows nothing.
  UpdateHighlightMask(1);
  EXPECT_EQ(gHighlightMask, nullptr);
  UpdateHighlightMask(0);
  EXPECT_NE(gHighlightMask, nullptr);
  gMapTool = MapTool{8, 0, 0, 0, 0, -1, -1, 0};
  UpdateHighlightMask(0);
  EXPECT_EQ(gHighlightMask, nullptr);
}

int PutBuilding(i32 x, i32 y, i32 kind) {
  Building building = {};
  building.kind = static_cast<u8>(kind);
  building.type = 30;
  building.anchorX = building.mainX = building.centreX = building.minX = building.maxX = static_cast<i16>(x);
  building.anchorY = building.mainY = building.centreY = building.minY = building.maxY = static_cast<i16>(y);
  const int id = gBuildingPool->Add(&building);
  GetBuilding(id)->id = static_cast<u16>(id);
  AddCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, static_cast<u32>(id));
  return id;
}

TEST_F(Highlight, AHoveredStationLightsItsReachAndTheBuildingsItServes) {
  Station station = {};
  station.x = 8, station.y = 8;
  const int stationId = gStationPool->Add(&station);
  GetStation(stationId)->id = stationId;
  const int hall = PutBuilding(8, 8, 0);
  GetBuilding(hall)->station = static_cast<u16>(stationId);
  const int near = PutBuilding(9, 9, 3), far = PutBuilding(20, 3, 3);
  gHoverStationBuilding = hall;
  UpdateHighlightMask(0);
  ASSERT_NE(gHighlightMask, nullptr);
  EXPECT_EQ(GetBuilding(near)->highlight, 34);
  EXPECT_EQ(GetBuilding(far)->highlight, 0);
  EXPECT_GE(At(10, 8), 7);  // within the reach of 2
  EXPECT_EQ(At(12, 8), 0);
  gHoverStationBuilding = 0;
  UpdateHighlightMask(1);
  EXPECT_EQ(GetBuilding(near)->highlight, 0);
}

TEST_F(Highlight, TheTrackAndStationToolsMarkTheLocalCompanysEntrances) {
  const i32 own = gLocalCompanyId != 0 ? gLocalCompanyId : 1;
  const i32 savedLocal = gLocalCompanyId;
  gLocalCompanyId = own;
  struct Entrance {
    i32 owner, x, y;
  };
  const Entrance entrances[] = {{own, 5, 6}, {own + 1, 15, 9}};
  for (const Entrance& e : entrances) {
    Station station = {};
    station.owner = e.owner, station.entranceX = e.x, station.entranceY = e.y;
    const int id = gStationPool->Add(&station);
    GetStation(id)->id = id;
  }
  struct Case {
    i32 kind;
    bool marks;
  };
  const Case cases[] = {{MAP_TOOL_TRACK, true}, {MAP_TOOL_STATION, true}, {0, false}, {MAP_TOOL_BULLDOZE, false}};
  for (const Case& c : cases) {
    gMapTool = MapTool{c.kind, 0, 0, 1, 0, -1, -1, 0};  // no cell hovered
    UpdateHighlightMask(0);
    if (!c.marks) {
      EXPECT_EQ(gHighlightMask, nullptr) << c.kind;
      continue;
    }
    ASSERT_NE(gHighlightMask, nullptr) << c.kind;
    EXPECT_EQ(At(5, 6), 31) << c.kind << ": the own station's entrance";
    EXPECT_EQ(At(15, 9), 0) << c.kind << ": another company's";
    EXPECT_EQ(At(5, 7), 0) << c.kind;
  }
  gLocalCompanyId = savedLocal;
}

// Smoke against the sample set's "SMOKE.imb" (8 frames per entry).
class Smoke : public Highlight {
 protected:
  void SetUp() override {
    Highlight::SetUp();
    const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
    ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
    ASSERT_NE(AcquireSharedImageBank(1), nullptr);
    gGameState.Minute = 1000000;
  }
  void TearDown() override {
    ReleaseAllSharedImageBanks();
    CloseDataPacks();
    Highlight::TearDown();
  }
  // A puff on cell 5,5 aged so many age units; under the given id when one is
  // given, showing the given entry of the smoke bank.
  static int Puff(u8 style, f64 ageUnits, int takeId = 0, u8 picture = 0) {
    SmokePuff puff = {};
    puff.style = style;
    puff.picture = picture;
    puff.cellX = 5, puff.cellY = 5;
    puff.startSubX = 10, puff.startSubY = -4;
    puff.startHeight = 100;
    puff.birthMinute = gGameState.Minute - static_cast<i32>(ageUnits * 2160);
    puff.driftX = 2.0f, puff.driftY = -1.0f;
    puff.size = 4.0f;  // rise per age unit
    puff.life = 2.0f;  // frames per age unit
    const int id = takeId ? gSmokePuffPool->TakeId(takeId, &puff) : gSmokePuffPool->Add(&puff);
    AddCellObject(GetMapCell(5, 5), CELL_OBJECT_SMOKE, static_cast<u32>(id));
    return id;
  }
};

TEST_F(Smoke, APuffMovesWithItsAgeAndGoesAtTheLastFrame) {
  ASSERT_EQ(gSharedBanks[1]->GetEntry(0)->sequences[0].frameCount, 8);
  const int id = Puff(1, 1.5);
  AnimateSmokePuff(id);
  const SmokePuff* puff = GetSmokePuff(id);
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->frame, 3);
  EXPECT_EQ(puff->subX, 13);
  EXPECT_EQ(puff->subY, -5);
  EXPECT_EQ(puff->height, 106);
  // 3.9 units: frame 7, the last; 4 units: frame 8, gone.
  const int last = Puff(2, 3.9), gone = Puff(1, 4.0), still = Puff(0, 4.0);
  AnimateSmokePuff(last);
  AnimateSmokePuff(gone);
  AnimateSmokePuff(still);
  ASSERT_NE(GetSmokePuff(last), nullptr);
  EXPECT_EQ(GetSmokePuff(last)->frame, 7);
  EXPECT_EQ(GetSmokePuff(gone), nullptr);
  ASSERT_NE(GetSmokePuff(still), nullptr);  // style 0 does not animate
  EXPECT_EQ(GetSmokePuff(still)->frame, 0);
}

// A pool's saved bytes: its records, bitmap, counts and order links, freed
// slots' included.
std::vector<u8> SavedBytes(const RecordPool* pool) {
  return SavePoolBytes(*pool);
}

// All puffs step at once, but the ended ones go in the pool's order, not by
// id: the freed slots keep the order links and the cell nodes the list links
// they had when they went, and both are saved. Each puff ends at its own
// picture's frame count.
TEST_F(Smoke, AllPuffsStepAsOneByOneInThePoolsOrder) {
  // The bank has no entry kNoPicture: a puff showing it has no frames and ends at once.
  constexpr u8 kNoPicture = 255;
  ASSERT_EQ(gSharedBanks[1]->GetEntry(kNoPicture), nullptr);
  struct {
    int id;
    f64 age;  // 4 and more: ended
    u8 picture;
  } const puffs[] = {{5, 4.2, 0}, {2, 4.5, 0}, {8, 1.0, 1}, {3, 4.1, 0}, {1, 0.5, 0},
                     {7, 4.3, 0}, {4, 2.0, 0}, {6, 4.6, 0}, {9, 0.5, kNoPicture}};
  auto make = [&] {
    for (const auto& p : puffs) ASSERT_EQ(Puff(1, p.age, p.id, p.picture), p.id);
  };
  struct State {
    std::vector<u8> puffs, nodes;
    u16 occupants;
  };
  auto state = [] { return State{SavedBytes(gSmokePuffPool), SavedBytes(gCellObjectPool), GetMapCell(5, 5)->occupants}; };

  make();
  for (int id : gSmokePuffPool->OrderIds()) AnimateSmokePuff(id);
  const State oneByOne = state();
  EXPECT_EQ(gSmokePuffPool->GetCount(), 3);

  const i32 minute = gGameState.Minute;
  DestroySmallWorld();
  MakeWorld();
  gGameState.Minute = minute;
  make();
  AnimateSmokePuffs();
  EXPECT_EQ(gSmokePuffPool->GetCount(), 3);
  const State together = state();
  EXPECT_EQ(together.puffs, oneByOne.puffs);
  EXPECT_EQ(together.nodes, oneByOne.nodes);
  EXPECT_EQ(together.occupants, oneByOne.occupants);
  EXPECT_EQ(GetSmokePuff(4)->frame, 4);

  // A later puff under an ended one's id is not taken for ended when the
  // walk passes it on its way to one that has.
  const int again = Puff(1, 0.5, 2), ends = Puff(1, 4.4, 3);
  AnimateSmokePuffs();
  ASSERT_NE(GetSmokePuff(again), nullptr);
  EXPECT_EQ(GetSmokePuff(again)->frame, 1);
  EXPECT_EQ(GetSmokePuff(ends), nullptr);
}

}  // namespace
