// Terrain painting and blending on small hand-built maps, with the tile
// tables numbered as at start-up.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/random.h"
#include "support/generator_steps.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/world_tables.h"

namespace {

struct Overlay {
  i32 kind, group, picture, rotation;
};

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override { DeriveWorldTables(); }
  void TearDown() override { FreeMapGrids(); }

  // A W x H map whose rows are given as class numbers ('0'..'9', then 'a' = 10 ... 'i' = 18).
  void Map(const std::vector<std::string>& rows) {
    ASSERT_TRUE(AllocateMapGrids(static_cast<i32>(rows[0].size()), static_cast<i32>(rows.size())));
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) {
        char c = rows[y][x];
        SetClass(static_cast<i32>(x), static_cast<i32>(y), c <= '9' ? c - '0' : c - 'a' + 10);
      }
  }
  static void SetClass(i32 x, i32 y, i32 c) {
    MapCell* cell = GetMapCell(x, y);
    cell->terrain = static_cast<u16>(gTerrainClasses[c].firstPlainTile << TERRAIN_TILE_SHIFT);
  }
  static std::vector<Overlay> Overlays(i32 x, i32 y) {
    std::vector<Overlay> out;
    for (CellDecoration* n = GetCellDecoration(GetMapCell(x, y)->decorations); n; n = GetCellDecoration(n->next))
      out.push_back({n->picture & 7, (n->picture >> 3) & 7, n->picture >> 6, n->rotation});
    return out;
  }
  static i32 Tile(i32 x, i32 y) { return GetCellTile(*GetMapCell(x, y)); }
  static i32 Orientation(i32 x, i32 y) { return (GetMapCell(x, y)->terrain >> TERRAIN_ORIENT_SHIFT) & 3; }
  static i32 Picture(i32 tile) { return gTileImageIndex[tile]; }
};

TEST(ShapeFromMask, RunsCoverTheCornerFilledMaskExactlyOnce) {
  for (int m = 0; m < 256; ++m) {
    u8 filled = static_cast<u8>(m);
    for (int corner = 1; corner < 8; corner += 2)
      if (m & ((1 << (corner - 1)) | (1 << ((corner + 1) & 7)))) filled = static_cast<u8>(filled | (1 << corner));
    u8 mask = static_cast<u8>(m);
    u8 covered = 0;
    i32 shape, orientation, runs = 0;
    while (ShapeFromMask(&mask, &shape, &orientation)) {
      ASSERT_LT(++runs, 5) << "mask " << m;
      ASSERT_GE(shape, 0);
      ASSERT_LE(shape, 4);
      ASSERT_GE(orientation, 0);
      ASSERT_LE(orientation, 3);
      u8 run = shape == 4 ? 0xff : 0;
      if (shape < 4) {
        // Every run starts at a corner bit c with (4 - c div 2) mod 4 = orientation.
        i32 c = 2 * ((4 - orientation) & 3) + 1;
        for (i32 i = 0; i < 2 * shape + 1; ++i) run = static_cast<u8>(run | (1 << ((c + i) & 7)));
      }
      EXPECT_EQ(run & covered, 0) << "mask " << m << ": a bit taken twice";
      covered = static_cast<u8>(covered | run);
    }
    EXPECT_EQ(mask, 0) << "mask " << m;
    EXPECT_EQ(covered, filled) << "mask " << m;
  }
}

TEST(ShapeFromMask, NamedCases) {
  struct Case {
    u8 mask;
    i32 shape, orientation;
  } const cases[] = {
      {0x01, 1, 1},  // one side toward y-1
      {0x02, 0, 0},  // a lone corner
      {0x04, 1, 0},  // the side toward x+1
      {0x10, 1, 3},
      {0x40, 1, 2},
      {0x05, 2, 1},  // two sides: bits 7..3
      {0x15, 3, 1},  // three sides
      {0xff, 4, 0},
      {0x55, 4, 0},  // four sides fill every corner
  };
  for (const Case& c : cases) {
    u8 mask = c.mask;
    i32 shape = -1, orientation = -1;
    ASSERT_TRUE(ShapeFromMask(&mask, &shape, &orientation)) << int(c.mask);
    EXPECT_EQ(shape, c.shape) << int(c.mask);
    EXPECT_EQ(orientation, c.orientation) << int(c.mask);
    EXPECT_EQ(mask, 0) << int(c.mask);
  }
  u8 empty = 0;
  i32 shape = -1, orientation = -1;
  EXPECT_FALSE(ShapeFromMask(&empty, &shape, &orientation));
  EXPECT_EQ(shape, -1);
}

TEST_F(TerrainTest, PaintDrawsOncePerChangedCellAndOncePerCellWithForce) {
  ASSERT_TRUE(AllocateMapGrids(6, 5));  // every tile 0: class 0
  SetRandomSeed(99);
  PaintTerrain(0, 0, 6, 5, 6, 0, 1, 0, 0);
  EXPECT_EQ(GeneratorStepsBetween(99, GetRandomSeed()), 30);
  for (i32 y = 0; y < 5; ++y)
    for (i32 x = 0; x < 6; ++x) EXPECT_EQ(GetCellTerrainClass(*GetMapCell(x, y)), 6);

  u32 seed = GetRandomSeed();
  PaintTerrain(0, 0, 6, 5, 6, 0, 1, 0, 0);  // already class 6: nothing to change
  EXPECT_EQ(GetRandomSeed(), seed);
  PaintTerrain(0, 0, 6, 5, 0, 0, 0, 0, 1);  // own class, forced
  EXPECT_EQ(GeneratorStepsBetween(seed, GetRandomSeed()), 30);
  seed = GetRandomSeed();
  PaintTerrain(4, 3, 10, 10, 7, 0, 1, 0, 0);  // clipped to 2 x 2
  EXPECT_EQ(GeneratorStepsBetween(seed, GetRandomSeed()), 4);
  seed = GetRandomSeed();
  PaintTerrain(-3, 0, 3, 5, 7, 0, 1, 0, 0);  // wholly off the map
  PaintTerrain(0, 0, 0, 5, 7, 0, 1, 0, 0);   // empty
  EXPECT_EQ(GetRandomSeed(), seed);
}

TEST_F(TerrainTest, AlternativeTilesWhereTheHashSaysSo) {
  ASSERT_TRUE(AllocateMapGrids(64, 64));
  PaintTerrain(0, 0, 64, 64, 6, 0, 1, 0, 0);
  const TerrainClass& six = gTerrainClasses[6];
  int alternatives = 0;
  for (i32 y = 0; y < 64; ++y)
    for (i32 x = 0; x < 64; ++x) {
      i32 h = static_cast<i32>(static_cast<u32>(y + 256 * x) * 1103515245u);
      i32 tile = Tile(x, y);
      bool alternative = tile >= six.firstAlternativeTile && tile < six.firstAlternativeTile + six.alternativeCount;
      EXPECT_EQ(alternative, h % 40 == 1) << x << "," << y;
      alternatives += alternative;
    }
  EXPECT_GT(alternatives, 0);
}

TEST_F(TerrainTest, PairTileBetweenClassesThreeAndFive) {
  Map({"35"});
  BlendTerrain(0, 0, 2, 1);
  EXPECT_EQ(Tile(1, 0), gTerrainClasses[5].pairTransitionBase[3] + 2);
  EXPECT_EQ(Orientation(1, 0), 2);
  EXPECT_TRUE(Overlays(1, 0).empty());
  EXPECT_EQ(Tile(0, 0), gTerrainClasses[3].firstPlainTile);
  EXPECT_TRUE(Overlays(0, 0).empty());
  EXPECT_NE(GetMapCell(1, 0)->ground & GROUND_NEEDS_OVERLAY, 0);  // a tile outside the class's own
}

TEST_F(TerrainTest, ShoreCellGetsTheEdgeOverlayOfTheClassAbove) {
  Map({"666",
       "000",
       "iii"});
  BlendTerrain(0, 0, 3, 3);
  // Class 6 above: one side (shape 1, orientation 1), drawn with orientation 0.
  std::vector<Overlay> o = Overlays(1, 1);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].kind, 0);
  EXPECT_EQ(o[0].group, 0);
  EXPECT_EQ(o[0].picture, Picture(gTerrainClasses[6].firstEdgeOverlayTile + 1));
  EXPECT_EQ(o[0].rotation, 0);
  EXPECT_EQ(GetCellTerrainClass(*GetMapCell(1, 1)), 0);
  EXPECT_EQ(Tile(1, 1), gTerrainClasses[0].firstPlainTile);  // keeps its shore tile
}

TEST_F(TerrainTest, ShoreCellWithTwoSidesTakesTheTransitionTile) {
  Map({"066",
       "006",
       "ii0"});
  BlendTerrain(0, 0, 3, 3);
  // (1, 1): class 6 above and to the right, corners filled: one run of two sides.
  EXPECT_EQ(Tile(1, 1), gTerrainClasses[0].firstOwnTransitionTile + 6);
  std::vector<Overlay> o = Overlays(1, 1);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].picture, Picture(gTerrainClasses[0].firstEdgeOverlayTile));
  EXPECT_EQ(o[0].rotation, 2);  // two sides from corner 7 (orientation 1), turned once more
}

TEST_F(TerrainTest, DirectionClassNeverReceivesOverlaysButDressesItsNeighbours) {
  Map({"666",
       "6h6",
       "666"});
  BlendTerrain(0, 0, 3, 3);
  EXPECT_TRUE(Overlays(1, 1).empty());
  i32 first = gTileImageIndex[gTerrainClasses[17].firstBorderOverlayTile];
  for (i32 y = 0; y < 3; ++y)
    for (i32 x = 0; x < 3; ++x) {
      if (x == 1 && y == 1) continue;
      std::vector<Overlay> o = Overlays(x, y);
      ASSERT_EQ(o.size(), 1u) << x << "," << y;
      EXPECT_GE(o[0].picture, first);
      EXPECT_LE(o[0].picture, first + 11);
      // A corner neighbour sees a lone corner (shape 0), a side neighbour one side (shape 1).
      i32 p = o[0].picture - first;
      EXPECT_EQ(p % 3, (x == 1 || y == 1) ? 1 : 0) << x << "," << y;
      EXPECT_EQ(o[0].rotation, 0);  // made for rotation state 0, turned by a view of rotation 0
    }
}

TEST_F(TerrainTest, WaterBesideShoreTakesVariantsByTheHash) {
  std::vector<std::string> rows(40, std::string(2, '0') + std::string(2, 'i'));
  Map(rows);
  BlendTerrain(0, 0, 4, 40);
  i32 border = gTerrainClasses[0].firstBorderOverlayTile;
  int variants = 0;
  for (i32 y = 1; y < 39; ++y) {
    std::vector<Overlay> o = Overlays(2, y);
    ASSERT_EQ(o.size(), 1u) << y;
    u32 h = static_cast<u32>(19 * 2 + y) * 1103515245u;
    bool variant = (h & 0xff) <= 127;
    EXPECT_EQ(o[0].picture, Picture(border + 1 + (variant ? 5 : 0))) << y;
    variants += variant;
    EXPECT_TRUE(Overlays(3, y).empty()) << y;  // water beside water only
  }
  EXPECT_GT(variants, 38 / 4);
  EXPECT_LT(variants, 38 * 3 / 4);
}

TEST_F(TerrainTest, DirectionOverlaysFollowTheViewRotation) {
  // The class-9 neighbour in direction d is one side of orientation o.
  struct Side {
    i32 dx, dy, orientation;
  } const sides[] = {{0, -1, 1}, {1, 0, 0}, {0, 1, 3}, {-1, 0, 2}};
  for (const Side& side : sides) {
    for (i32 c = 0; c < 4; ++c) {
      Map({"666", "666", "666"});
      SetClass(1 + side.dx, 1 + side.dy, 9);
      BlendTerrain(0, 0, 3, 3);
      TurnDecorationImages(0, 0, 2, 2, c);
      i32 first = gTileImageIndex[gTerrainClasses[9].firstBorderOverlayTile];
      std::vector<Overlay> o = Overlays(1, 1);
      ASSERT_EQ(o.size(), 1u);
      EXPECT_EQ(o[0].picture, first + 1 + 3 * ((side.orientation + c) & 3)) << "o " << side.orientation << " c " << c;
      EXPECT_EQ(o[0].rotation, (4 - c) & 3);
      i32 start = o[0].picture;
      for (i32 turn = 1; turn <= 4; ++turn) TurnDecorationImages(0, 0, 2, 2, (c + turn) & 3);
      EXPECT_EQ(Overlays(1, 1)[0].picture, start);
      FreeMapGrids();
    }
  }
}

// A fixed-seed paint of a 32 x 32 map with eight classes and water, blended,
// kept as a hash of every cell and its decorations.
TEST_F(TerrainTest, FixedSeedPaintAndBlendIsStable) {
  ASSERT_TRUE(AllocateMapGrids(32, 32));
  SetRandomSeed(1830);
  PaintTerrain(0, 0, 32, 32, 6, 1, 1, 1, 0);
  struct Stroke {
    i32 x, y, w, h, c;
  } const strokes[] = {{2, 2, 10, 8, 3},  {8, 5, 9, 9, 5},   {20, 1, 10, 12, 7}, {3, 18, 12, 10, 4},
                       {14, 14, 6, 6, 9}, {24, 20, 6, 9, 12}, {0, 28, 32, 4, 18}, {18, 8, 3, 3, 17},
                       {10, 24, 5, 3, 2}};
  for (const Stroke& s : strokes) PaintTerrain(s.x, s.y, s.w, s.h, s.c, 1, 1, 1, 0);
  u32 hash = 2166136261u;
  auto mix = [&hash](u32 v) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((v >> (8 * i)) & 0xff)) * 16777619u;
  };
  for (i32 y = 0; y < 32; ++y)
    for (i32 x = 0; x < 32; ++x) {
      const MapCell& cell = *GetMapCell(x, y);
      mix(cell.terrain);
      mix(cell.ground | (cell.cover << 8) | (cell.flags << 16));
      for (const Overlay& o : Overlays(x, y)) mix(static_cast<u32>(o.picture | (o.rotation << 16)));
    }
  // Cells checked by hand: the water row is water with shore above it, the
  // class-17 patch keeps its own tiles, its neighbours carry its overlays.
  EXPECT_EQ(GetCellTerrainClass(*GetMapCell(5, 30)), 18);
  EXPECT_EQ(GetCellTerrainClass(*GetMapCell(5, 27)), 0);
  EXPECT_EQ(GetCellTerrainClass(*GetMapCell(19, 9)), 17);
  EXPECT_TRUE(Overlays(19, 9).empty());
  EXPECT_FALSE(Overlays(17, 9).empty());
  // (8, 5): class 5 with class 3 above, above-left and left: mask 7, two sides,
  // which the pair (3, 5) shows as its shape 0 turned three times.
  EXPECT_EQ(Tile(8, 5), gTerrainClasses[5].pairTransitionBase[3]);
  EXPECT_EQ(Orientation(8, 5), 3);
  EXPECT_EQ(hash, 50168977u) << "hash of the painted map";
}

}  // namespace
