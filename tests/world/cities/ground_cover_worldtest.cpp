// Ground cover: the brush's kinds and amounts, and replanting scrub and town ground.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/random.h"
#include "sim/game_state.h"
#include "small_world.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/world_tables.h"

namespace {

// Paints and plants on a 12 by 12 map and reads back the cover kind and variant of single cells.
// PaintGroundCover takes its kind from the global gCoverPaintKind, so a test sets that before it
// paints; the call itself gives only centre, radius, amount and a last flag. PlantVegetation works
// on a rectangle instead, with both corners included. Random draws take part in both, and the
// fixed seed from SetUp makes them repeat from run to run. The five numbers here are terrain
// classes on which planting must leave the ground bare.
constexpr i32 kBarren[5] = {9, 10, 11, 17, 18};

class GroundCover : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    BuildSmallWorld({.width = 12, .height = 12, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    // Seeded last, so draws made while the world is built cannot shift the sequence the tests see.
    SetRandomSeed(1234);
  }
  void TearDown() override {
    // The paint kind is a global that building a new world is not relied on to reset.
    gCoverPaintKind = 1;
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  static void SetClass(i32 x, i32 y, i32 terrainClass) {
    GetMapCell(x, y)->terrain = static_cast<u16>(gTerrainClasses[terrainClass].firstPlainTile << TERRAIN_TILE_SHIFT);
  }
  // Replaces only the bits under the two masks and keeps the others in the same bytes. Kind and
  // variant are not masked, so they must fit their fields.
  static void SetCover(i32 x, i32 y, i32 kind, i32 variant) {
    MapCell* c = GetMapCell(x, y);
    c->ground = static_cast<u8>((c->ground & ~GROUND_COVER_MASK) | kind);
    c->cover = static_cast<u8>((c->cover & ~COVER_VARIANT_MASK) | variant);
  }
};

TEST_F(GroundCover, RepeatedPaintingThickensUpToEight) {
  gCoverPaintKind = 2;
  // Only changes are recorded, so passes that leave the variant alone do not show. Amount 3 gives
  // 3, then 6, and the third step stops at 8 instead of 9.
  std::vector<i32> seen = {0};
  for (i32 i = 0; i < 60; ++i) {
    PaintGroundCover(5, 5, 0, 3, 1);
    const i32 v = GetCellCoverVariant(*GetMapCell(5, 5));
    if (v != seen.back()) seen.push_back(v);
  }
  EXPECT_EQ(seen, std::vector<i32>({0, 3, 6, 8}));
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(5, 5)), 2);
  EXPECT_TRUE(GetMapCell(5, 5)->flags & CELL_VEGETATION);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(6, 5)), 0);  // radius 0: the cell alone
}

TEST_F(GroundCover, StrongNegativeAmountsAlwaysRemoveScrubAndTownGround) {
  for (i32 y = 0; y < 12; ++y)
    for (i32 x = 0; x < 12; ++x) SetCover(x, y, (x + y) % 2 ? COVER_SCRUB : COVER_TOWN, 5);
  gCoverPaintKind = 1;
  PaintGroundCover(6, 6, 3, -20, 1);
  for (i32 y = 0; y < 12; ++y)
    for (i32 x = 0; x < 12; ++x) {
      // Radius 3 reaches squared distances below 4 * 4: offset (3, 2) with 13 is inside, (4, 0)
      // with 16 is not.
      const bool inside = (x - 6) * (x - 6) + (y - 6) * (y - 6) < 16;
      EXPECT_EQ(GetCellCoverKind(*GetMapCell(x, y)) == 0, inside) << x << " " << y;
    }
  // -5 goes through the threshold draw: some cells keep their cover.
  for (i32 x = 0; x < 12; ++x) SetCover(x, 0, COVER_SCRUB, 5);
  // Radius 6 around column 5 covers the whole row, the farthest cell being 6 away. A cell that
  // keeps its scrub was therefore spared by the draw, not missed by the brush.
  PaintGroundCover(5, 0, 6, -5, 0);
  i32 kept = 0;
  for (i32 x = 0; x < 12; ++x) kept += GetCellCoverKind(*GetMapCell(x, 0)) != 0;
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 12);
}

TEST_F(GroundCover, OnlyPalmsGrowOnShoreAndNothingOnWater) {
  // Shore and water lie side by side; radius 0 below keeps each stroke on its own cell.
  SetClass(3, 3, TERRAIN_SHORE);
  SetClass(4, 3, TERRAIN_WATER);
  gCoverPaintKind = 1;
  PaintGroundCover(3, 3, 0, 20, 0);
  PaintGroundCover(4, 3, 0, 20, 0);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(3, 3)), 0);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(4, 3)), 0);
  gCoverPaintKind = COVER_PALMS;
  PaintGroundCover(3, 3, 0, 20, 0);
  PaintGroundCover(4, 3, 0, 20, 0);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(3, 3)), COVER_PALMS);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(4, 3)), 0);
}

TEST_F(GroundCover, FieldsAndTownGround) {
  gCoverPaintKind = COVER_PRODUCE;
  // Fields do not thicken step by step as kind 2 does: twenty passes over one cell must stay
  // within 0 to 2, 7 and 8.
  for (i32 i = 0; i < 20; ++i) {
    PaintGroundCover(2, 2, 0, 1, 0);
    const i32 v = GetCellCoverVariant(*GetMapCell(2, 2));
    EXPECT_TRUE(v <= 2 || v == 7 || v == 8) << v;
  }
  // Town ground on a road beside other roads faces a side without one.
  for (i32 x = 4; x <= 6; ++x) GetMapCell(x, 6)->cover |= COVER_ROAD;
  gCoverPaintKind = COVER_TOWN;
  PaintGroundCover(5, 6, 0, 0, 0);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(5, 6)), COVER_TOWN);
  EXPECT_LT(GetCellCoverVariant(*GetMapCell(5, 6)), 24);
  // Variants come in groups of four, and dividing by 4 gives the group. Group 3, variants 12 to
  // 15, is ruled out for this cell with road to its left and right.
  EXPECT_NE(GetCellCoverVariant(*GetMapCell(5, 6)) / 4, 3);
  GetMapCell(0, 6)->cover |= COVER_ROAD;  // on the edge: none
  PaintGroundCover(0, 6, 0, 0, 0);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(0, 6)), 0);
}

TEST_F(GroundCover, PlantingDrawsOncePerBarrenCellAndNeverPlantsThere) {
  for (i32 x = 0; x < 3; ++x) SetClass(x, 0, 9);
  SetCover(1, 0, COVER_SCRUB, 3);  // old scrub goes first
  const u32 draws = gRandomDrawCount;
  PlantVegetation(0, 0, 2, 0);
  // Three cells, three draws: clearing the old scrub in the middle one costs no extra draw and
  // saves none.
  EXPECT_EQ(gRandomDrawCount - draws, 3u);
  for (i32 x = 0; x < 3; ++x) EXPECT_EQ(GetCellCoverKind(*GetMapCell(x, 0)), 0);

  // The left half cycles through the five barren classes by row, so twelve rows cover each at
  // least twice; the right half is ground that can be planted.
  for (i32 y = 0; y < 12; ++y)
    for (i32 x = 0; x < 12; ++x) SetClass(x, y, x < 6 ? kBarren[y % 5] : 7);
  SetCover(8, 8, 1, 4);  // trees stay
  for (i32 pass = 0; pass < 3; ++pass) PlantVegetation(0, 0, 11, 11);
  i32 scrub = 0;
  for (i32 y = 0; y < 12; ++y)
    for (i32 x = 0; x < 12; ++x) {
      if (x < 6) {
        EXPECT_EQ(GetCellCoverKind(*GetMapCell(x, y)), 0) << x << " " << y;
      }
      scrub += GetCellCoverKind(*GetMapCell(x, y)) == COVER_SCRUB;
    }
  // Without this the bare left half would prove nothing, since planting might have done nothing at
  // all. The scrub counted can only stand in the right half.
  EXPECT_GT(scrub, 0);
  EXPECT_EQ(GetCellCoverKind(*GetMapCell(8, 8)), 1);
  EXPECT_EQ(GetCellCoverVariant(*GetMapCell(8, 8)), 4);
}

}  // namespace
