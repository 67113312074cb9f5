// The map's edge walls, drawn from wall banks whose texels name their bank,
// entry and texel column group, through a palette set whose pixels decode
// back to (light level, texel): which edges are walls and how they are lit,
// the strata repeating every four cells, the fifth bank repeating up a tall
// wall, and texel 0 transparent in the first bank only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/image_bank.h"
#include "engine/image_encode.h"
#include "mapview/map_outline.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "raster_fixture.h"
#include "support/map_world.h"
#include "world/map_cell.h"
#include "world/world_engine.h"

namespace {

using raster_test::ShadeOf;
using raster_test::TexelOf;

enum : i32 { SIDE = WALL_TEXTURE_SIDE, CLEAR_ROWS = 8 };

// Rows 120..127 of every image are texel 0; the others name bank, entry and column group.
u8 WallTexel(int bank, int entry, int column, int row) {
  if (row >= SIDE - CLEAR_ROWS) return 0;
  return static_cast<u8>(1 + (bank * 2 + entry) * 8 + (column >> 4));
}

struct Decoded {
  i32 bank, entry, group;
};
Decoded Decode(u16 pixel) {
  const i32 t = TexelOf(pixel) - 1;
  return {t / 16, (t / 8) & 1, t & 7};
}

class WallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PaletteSet* set = colours.Set(1);
    for (int b = 0; b < WALL_BANKS; ++b) {
      std::vector<ImageFrameSource> frames;
      for (int e = 0; e < 2; ++e) {
        raster_test::Texels texels(SIDE * SIDE);
        for (int r = 0; r < SIDE; ++r)
          for (int c = 0; c < SIDE; ++c) texels[r * SIDE + c] = WallTexel(b, e, c, r);
        frames.push_back(MakeRawFrame(texels.data(), SIDE, SIDE, 0, 0, false, 0));
      }
      banks.push_back(std::make_unique<raster_test::TextureBank>(frames, set));
      saved[b] = gTemBanks[b];
      gTemBanks[b] = banks.back()->bank;
    }
    gRasterState = RasterState{};
  }
  void TearDown() override {
    for (int b = 0; b < WALL_BANKS; ++b) gTemBanks[b] = saved[b];
    gRasterState = RasterState{};
    mapworld::DestroyMapWorld();
  }
  // Draws the walls of rotation r at zoom 7 with the map's lowest wall foot near the target's bottom.
  void DrawWalls(i32 r, raster_test::Target<u16>& target) {
    BuildRotationCache(r);
    i32 minX = 1 << 30, maxY = -(1 << 30);
    for (i32 k = 0; k < 4; ++k) {
      i32 x, y;
      ProjectVertex(r, (k & 1) ? gMapWidth : 0, (k & 2) ? gMapHeight : 0, WALL_FOOT_HEIGHT, &x, &y);
      minX = std::min(minX, x), maxY = std::max(maxY, y);
    }
    originX = 10 - minX;
    originY = target.height - 10 - maxY;
    SetRasterView(r, 7, originX, originY);
    target.Bind(0, 0, target.width - 1, target.height - 1, 1);
    DrawMapEdgeWalls();
  }
  // The target point of vertex (vx, vy) at a height.
  void Point(i32 r, i32 vx, i32 vy, i32 h, i32* x, i32* y) const {
    ProjectVertex(r, vx, vy, h, x, y);
    *x += originX;
    *y += originY;
  }

  raster_test::MapColours colours;
  std::vector<std::unique_ptr<raster_test::TextureBank>> banks;
  ImageBank* saved[WALL_BANKS] = {};
  i32 originX = 0, originY = 0;
};

TEST_F(WallTest, TheFrontEdgesAreWallsLitByTheirLevels) {
  ASSERT_TRUE(mapworld::CreateMapWorld(6, 4));
  const i32 W = 6, H = 4;
  const i32 ends[4][4] = {{0, 0, W, 0}, {W, 0, W, H}, {W, H, 0, H}, {0, H, 0, 0}};
  const i32 want[4][2][2] = {{{1, 14}, {2, 18}}, {{3, 6}, {2, 14}}, {{3, 10}, {0, 6}}, {{1, 18}, {0, 10}}};
  for (i32 r = 0; r < 4; ++r) {
    SCOPED_TRACE(testing::Message() << "rotation " << r);
    raster_test::Target<u16> target(720, 560, 0xFFFF);
    DrawWalls(r, target);
    i32 edges[2], light[2];
    GetFrontWalls(r, edges, light);
    for (i32 k = 0; k < 2; ++k) {
      EXPECT_EQ(edges[k], want[r][k][0]);
      EXPECT_EQ(light[k], want[r][k][1]);
    }
    // Every drawn pixel lies under one of the two edges and has its light level.
    i32 counted[2] = {0, 0};
    for (i32 y = 0; y < target.height; ++y) {
      for (i32 x = 0; x < target.width; ++x) {
        const u16 p = target.At(x, y);
        if (p == target.canary || TexelOf(p) == 0) continue;  // texel 0 is colour 0 in every table
        i32 under = -1;
        for (i32 k = 0; k < 2; ++k) {
          const i32* e = ends[edges[k]];
          i32 ax, ay, bx, by;
          Point(r, e[0], e[1], 0, &ax, &ay);
          Point(r, e[2], e[3], 0, &bx, &by);
          if (x >= std::min(ax, bx) && x < std::max(ax, bx)) under = k;
        }
        ASSERT_GE(under, 0) << x << "," << y;
        EXPECT_EQ(ShadeOf(p), light[under]) << x << "," << y;
        ++counted[under];
      }
    }
    EXPECT_GT(counted[0], 1000);
    EXPECT_GT(counted[1], 1000);
  }
}

TEST_F(WallTest, StrataRepeatEveryFourCellsAndTexelZeroShowsThroughOnlyAtTheFoot) {
  ASSERT_TRUE(mapworld::CreateMapWorld(9, 3));
  raster_test::Target<u16> target(900, 500, 0xFFFF);
  DrawWalls(0, target);
  // Edge 2 (y = H) in rotation 0: cell (i, H - 1) between vertices (i, H) and (i + 1, H).
  const i32 H = 3;
  for (i32 i = 0; i < 9; ++i) {
    SCOPED_TRACE(testing::Message() << "cell " << i);
    i32 ax, ay, bx, by;
    Point(0, i, H, 0, &ax, &ay);
    Point(0, i + 1, H, 0, &bx, &by);
    const i32 column = std::min(ax, bx);
    i32 lowest = -1;
    for (i32 y = target.height - 1; y >= 0 && lowest < 0; --y)
      if (target.At(column, y) != target.canary) lowest = y;
    ASSERT_GE(lowest, 0);
    const i32 foot = lowest + CLEAR_ROWS;  // the foot rows of the first bank are transparent
    const i32 cellSum = i + H - 1;
    const Decoded d = Decode(target.At(column, foot - SIDE - 30));
    EXPECT_EQ(d.bank, 1);
    EXPECT_EQ(d.entry, (cellSum >> 1) & 1) << "entry by pairs of cells";
    EXPECT_EQ(d.group, 4 * (cellSum & 1)) << "texel half by cell";
    // Texel 0: transparent in the first bank, drawn in the second.
    EXPECT_EQ(target.At(column, foot - 1), target.canary);
    EXPECT_NE(target.At(column, foot - SIDE - 1), target.canary);
  }
}

TEST_F(WallTest, ATallWallRepeatsTheFifthBank) {
  ASSERT_TRUE(mapworld::CreateMapWorld(2, 1));
  mapworld::SetHeights([](i32, i32) { return HEIGHT_MAX; });
  mapworld::RefreshAll();
  raster_test::Target<u16> target(400, 2000, 0xFFFF);
  DrawWalls(0, target);
  // Edge 1 (x = W) in rotation 0: its one cell, a column in its middle.
  i32 ax, ay, bx, by;
  Point(0, 2, 0, 0, &ax, &ay);
  Point(0, 2, 1, 0, &bx, &by);
  const i32 column = (ax + bx) / 2;
  i32 lowest = -1, highest = -1;
  for (i32 y = target.height - 1; y >= 0; --y) {
    if (target.At(column, y) == target.canary) continue;
    if (lowest < 0) lowest = y;
    highest = y;
  }
  ASSERT_GE(lowest, 0);
  const i32 foot = lowest + CLEAR_ROWS;
  EXPECT_GT(foot - highest, 6 * SIDE) << "taller than five banks";
  for (i32 b = 0; b < WALL_BANKS; ++b) EXPECT_EQ(Decode(target.At(column, foot - b * SIDE - 20)).bank, b);
  for (i32 up = 5 * SIDE + 20; up < foot - highest - CLEAR_ROWS; up += 97) {
    EXPECT_EQ(Decode(target.At(column, foot - up)).bank, 4) << up << " rows up";
  }
}

}  // namespace
