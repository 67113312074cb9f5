// Road and river pieces from their neighbours, river flows, mouths and the
// borders between territories.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "city_fakes.h"
#include "engine/random.h"
#include "sim/game_state.h"
#include "small_world.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/territory.h"
#include "world/territory_borders.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

struct Shown {
  i32 picture, rotation;
  bool operator==(const Shown&) const = default;
};

// The cell's decorations of one kind, in list order.
std::vector<Shown> Pieces(i32 x, i32 y, i32 kind) {
  std::vector<Shown> out;
  for (const CellDecoration* d = GetCellDecoration(GetMapCell(x, y)->decorations); d; d = GetCellDecoration(d->next))
    if (GetDecorationKind(*d) == kind) out.push_back({d->picture >> 6, d->rotation});
  return out;
}

class RiversRoads : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    BuildSmallWorld({.width = 12, .height = 10, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  static void MakeWater(i32 x, i32 y) {
    GetMapCell(x, y)->terrain = static_cast<u16>(gTerrainClasses[TERRAIN_WATER].firstPlainTile << TERRAIN_TILE_SHIFT);
  }
};

TEST_F(RiversRoads, RoadPiecesFollowTheirNeighbours) {
  SetRoadAt(5, 5, 1);
  EXPECT_EQ(Pieces(5, 5, 3), std::vector<Shown>({{4, 2}}));  // a lone road: an end
  EXPECT_EQ(FindRoadPiece(5, 5), 4);
  EXPECT_FALSE(IsLinkingRoadPiece(5, 5));
  const u32 seed = gRandomSeed;
  SetRoadAt(6, 5, 1);
  SetRoadAt(7, 5, 1);
  EXPECT_EQ(Pieces(5, 5, 3), std::vector<Shown>({{4, 1}}));  // end facing right
  const i32 straight = GetRoadPicture(0, SeededRandomRange(6 * 7 + 5 * 19, 0, 8));
  EXPECT_EQ(Pieces(6, 5, 3), (std::vector<Shown>{Shown{straight, 1}}));
  EXPECT_EQ(gRandomSeed, seed);  // variants come from the seeded draw
  SetRoadAt(6, 5, 0);
  EXPECT_TRUE(Pieces(6, 5, 3).empty());
  EXPECT_EQ(Pieces(7, 5, 3), std::vector<Shown>({{4, 2}}));
  SetRoadAt(7, 5, 1);  // unchanged: nothing happens
  EXPECT_EQ(Pieces(7, 5, 3).size(), 1u);

  // The outside counts as road and as linking: a corner cell is a linked bend, an edge cell an end toward the outside.
  SetRoadAt(0, 0, 1);
  EXPECT_EQ(Pieces(0, 0, 3), std::vector<Shown>({{5, 1}}));
  EXPECT_TRUE(IsLinkingRoadPiece(0, 0));
  SetRoadAt(0, 4, 1);  // alone on the left edge
  EXPECT_EQ(Pieces(0, 4, 3), (std::vector<Shown>{{4, 3}}));  // an end toward the outside
}

TEST_F(RiversRoads, RoadBendsAreRefinedByLinkedNeighbours) {
  struct Case {
    i32 g, f, type, orientation;
  };
  const Case cases[] = {{3, 0, 1, 0}, {3, 1, 6, 0}, {3, 2, 7, 0}, {3, 3, 5, 0}, {6, 6, 5, 3}, {9, 8, 6, 1},
                        {12, 4, 6, 2}, {12, 8, 7, 2}, {5, 5, 0, 0}, {15, 15, 3, 0}, {0, 0, 4, 2}};
  for (const Case& c : cases) {
    i32 type, orientation;
    GetRoadPiece(c.g, c.f, &type, &orientation);
    EXPECT_EQ(type, c.type) << c.g << " " << c.f;
    EXPECT_EQ(orientation, c.orientation) << c.g << " " << c.f;
  }
  for (i32 v = 0; v < 9; ++v) {
    EXPECT_LT(GetRoadPicture(0, v), ROAD_PICTURE_COUNT);
    EXPECT_LT(GetRoadPicture(2, v), ROAD_PICTURE_COUNT);
  }
}

TEST_F(RiversRoads, RiverFlowsAlignPropagateAndCycle) {
  SetRiverAt(5, 5, 1, 1);
  EXPECT_EQ(GetRiverFlow(5, 5), 0);  // no neighbours: flows north
  EXPECT_EQ(Pieces(5, 5, 2), std::vector<Shown>({{6, 2}}));

  SetRiverAt(6, 5, 1, 1);  // a neighbour on the right: both turn toward the chain
  EXPECT_EQ(GetRiverFlow(5, 5), 1);
  EXPECT_EQ(GetRiverFlow(6, 5), 1);
  EXPECT_EQ(Pieces(5, 5, 2), std::vector<Shown>({{6, 1}}));
  EXPECT_EQ(Pieces(6, 5, 2), std::vector<Shown>({{6, 3}}));  // from the opposite row

  SetRiverAt(5, 5, 1, 1);  // a second click only cycles the flow, and the chain follows
  EXPECT_EQ(GetRiverFlow(5, 5), 3);
  EXPECT_EQ(GetRiverFlow(6, 5), 3);
  EXPECT_TRUE(GetMapCell(5, 5)->terrain & TERRAIN_RIVER);

  SetRiverAt(6, 5, 0, 1);  // a removed river cell keeps no piece
  EXPECT_TRUE(Pieces(6, 5, 2).empty());
  EXPECT_EQ(Pieces(5, 5, 2).size(), 1u);
}

TEST_F(RiversRoads, PiecesTheTablesLeaveOpenAreStraight) {
  i32 picture, orientation;
  GetRiverPiece(0, 2, 0, &picture, &orientation);  // flow north, river only to the right
  EXPECT_EQ(picture, 0);
  EXPECT_EQ(orientation, 2);
  GetRiverPiece(1, 4, 3, &picture, &orientation);
  EXPECT_EQ(picture, 15);
  EXPECT_EQ(orientation, 1);
  for (i32 h = 0; h < 4; ++h)
    for (i32 m = 0; m < 16; ++m)
      for (i32 v = 0; v < 6; ++v) {
        GetRiverPiece(h, m, v, &picture, &orientation);
        EXPECT_LT(picture, RIVER_PICTURE_COUNT);
      }
}

TEST_F(RiversRoads, MouthsShowWhereTheyFlowAndSwapTheShoreOverlay) {
  for (i32 x = 8; x < 12; ++x)
    for (i32 y = 0; y < 10; ++y) MakeWater(x, y);
  const i32 shoreFirst = gTerrainClasses[TERRAIN_SHORE].firstPlainTile;
  CellDecoration overlay = {};
  overlay.picture = static_cast<u16>(gTileImageIndex[shoreFirst + 11] << 6);
  AddCellDecoration(8, 5, overlay);
  SetRiverAt(7, 5, 1, 0);
  SetRiverAt(8, 5, 1, 0);
  GetMapCell(8, 5)->terrain = static_cast<u16>((GetMapCell(8, 5)->terrain & ~TERRAIN_FLOW_MASK) | (1 << TERRAIN_FLOW_SHIFT));
  UpdateRiverImages(7, 5, 8, 5);
  EXPECT_EQ(Pieces(8, 5, 2).at(0).picture, 7);  // flows into water
  EXPECT_EQ(Pieces(8, 5, 0), std::vector<Shown>({{gTileImageIndex[shoreFirst + 6], 0}}));
  GetMapCell(8, 5)->terrain = static_cast<u16>(GetMapCell(8, 5)->terrain & ~TERRAIN_FLOW_MASK) | (3 << TERRAIN_FLOW_SHIFT);
  UpdateRiverImages(8, 5, 8, 5);
  EXPECT_EQ(Pieces(8, 5, 2).at(0).picture, 8);  // flows back onto land
  SetRiverAt(11, 0, 1, 0);
  GetMapCell(11, 0)->terrain = static_cast<u16>(GetMapCell(11, 0)->terrain & ~TERRAIN_FLOW_MASK) | (1 << TERRAIN_FLOW_SHIFT);
  UpdateRiverImages(11, 0, 11, 0);
  EXPECT_EQ(Pieces(11, 0, 2).at(0).picture, 8);  // off the map
}

TEST_F(RiversRoads, BordersAreDrawnOnTheLowerTerritoryOnly) {
  while (CreateTerritory() < 5) {
  }
  SetTerritoryOfArea(0, 0, 6, 10, 2);
  SetTerritoryOfArea(6, 0, 6, 10, 5);
  for (i32 y = 0; y < 10; ++y) {
    EXPECT_FALSE(Pieces(5, y, 1).empty()) << y;
    for (i32 x : {4, 6, 7}) EXPECT_TRUE(Pieces(x, y, 1).empty()) << x << " " << y;
  }
  EXPECT_EQ(Pieces(5, 4, 1), std::vector<Shown>({{1, 0}}));  // one side: the right
  GetTerritory(5)->topLevel = 0;  // children have no borders of their own
  UpdateTerritoryBorders(0, 0, 11, 9);
  EXPECT_TRUE(Pieces(5, 4, 1).empty());
  MakeWater(5, 4);
  GetTerritory(5)->topLevel = 1;
  UpdateTerritoryBorders(0, 0, 11, 9);
  EXPECT_TRUE(Pieces(5, 4, 1).empty());  // water has none
  SetTerritoryOfArea(0, 0, 3, 3, 40);   // not a territory index: nothing
  EXPECT_EQ(GetMapCell(0, 0)->territory, 2);
}

}  // namespace
