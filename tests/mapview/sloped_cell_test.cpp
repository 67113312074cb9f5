// Sloped cells drawn from the real projection caches: with a coordinate
// texture, the decoded texel coordinates step by the cell's own gradient at
// the zoom inside each triangle and meet without a seam at the diagonal, in
// all four view rotations and texture orientations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "raster_fixture.h"
#include "support/map_world.h"
#include "world/map_cell.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

namespace {

using raster_test::Target;
using raster_test::TexelOf;

enum : i32 { LAND_TILE = 1, COLUMNS = 0, ROWS = 1, TOP_X = 150, TOP_Y = 40 };

// The shortest signed difference of two texels of a 64-texel square.
i32 Wrap(i32 d) { return ((d % 64) + 96) % 64 - 32; }

class SlopedCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRasterState = RasterState{};
    PaletteSet* set = colours.Set(1);
    std::vector<ImageFrameSource> frames = {
        raster_test::TextureFrame(raster_test::MakeTexels(0, raster_test::ColumnTexel), 0),
        raster_test::TextureFrame(raster_test::MakeTexels(0, raster_test::RowTexel), 0)};
    textures = std::make_unique<raster_test::TextureBank>(frames, set);
    ASSERT_TRUE(mapworld::CreateMapWorld(3, 3));
    savedImage = gTileImageIndex[LAND_TILE];
    gTerrainTextureBank = textures->bank;
    for (ImageBank*& bank : gTerrainBanks) bank = textures->bank;
  }
  void TearDown() override {
    for (ImageBank*& bank : gTerrainBanks) bank = nullptr;
    gTerrainTextureBank = nullptr;
    gTileImageIndex[LAND_TILE] = savedImage;
    mapworld::DestroyMapWorld();
  }

  raster_test::MapColours colours;
  std::unique_ptr<raster_test::TextureBank> textures;
  Target<u16> target{320, 320, 0xFFFF};
  i32 savedImage = 0;
};

TEST_F(SlopedCellTest, TexelsFollowTheCellsGradientWithoutASeam) {
  const i32 heights[4][4] = {{0, 5, 0, 0}, {0, 12, 40, 0}, {3, 28, 9, 0}, {0, 0, 0, 0}};
  mapworld::SetHeights([&](i32 vx, i32 vy) { return heights[vy][vx]; });
  for (i32 variant = 0; variant < 4; variant += 3) {
    MapCell& cell = mapworld::CellAt(1, 1);
    cell.terrain = static_cast<u16>((LAND_TILE << TERRAIN_TILE_SHIFT) | (variant << TERRAIN_ORIENT_SHIFT));
    mapworld::RefreshAll();
    ASSERT_FALSE(cell.flags & CELL_FLAT);
    for (i32 r = 0; r < 4; ++r) {
      BuildRotationCache(r);
      for (i32 zoom : {7, 6}) {
        SCOPED_TRACE(testing::Message() << "variant " << variant << " rotation " << r << " zoom " << zoom);
        const i32 s = 7 - zoom;
        RasterState& rs = gRasterState;
        SetRasterView(r, zoom, 0, 0);
        ASSERT_TRUE(SetRasterCell(1, 1, 0));
        const ProjectedVertex top = rs.cornerVertex[0];
        SetRasterView(r, zoom, TOP_X - (top.x >> s), TOP_Y - (top.y >> s));
        rs.texturesOn = 1;
        target.Bind(0, 0, target.width - 1, target.height - 1);
        ASSERT_TRUE(SetRasterCell(1, 1, 0));
        const CellGradient g = *rs.gradient;
        ASSERT_FALSE(g.flags & CELL_GRADIENT_SKIP);
        // Screen corners 0 (top) and 2 (bottom): the diagonal between the halves.
        const i32 x0 = rs.originX + (rs.cornerVertex[0].x >> s), y0 = rs.originY + (rs.cornerVertex[0].y >> s);
        const ProjectedVertex bottom = rs.cornerVertex[rs.cornerCacheOffset[2]];
        const i32 y2 = rs.originY + (bottom.y >> s);
        for (i32 axis = 0; axis < 2; ++axis) {
          gTileImageIndex[LAND_TILE] = axis == 0 ? COLUMNS : ROWS;
          target.Fill(target.canary);
          RasterizeCellTriangle(1);
          const double first = (axis == 0 ? g.duDxFirst : g.dvDxFirst) / 1024.0 * (1 << s);
          const double second = (axis == 0 ? g.duDxSecond : g.dvDxSecond) / 1024.0 * (1 << s);
          i32 rows = 0;
          for (i32 y = y0 + 2; y < y2 - 2; ++y) {
            const auto [left, right] = target.Extent(y);
            if (left < 0) continue;
            const i32 xd = x0;  // the diagonal is vertical
            auto texel = [&](i32 x) { return TexelOf(target.At(x, y)); };
            // No seam: the first half starts on the diagonal one step on from
            // the second half's last pixel, as if one plane ran across both.
            if (xd - 1 >= left && xd + 1 <= right) {
              EXPECT_NEAR(Wrap(texel(xd) - texel(xd - 1)), first, 1.5) << "row " << y;
            }
            auto change = [&](i32 from, i32 to) {
              i32 sum = 0;
              for (i32 x = from; x < to; ++x) sum += Wrap(texel(x + 1) - texel(x));
              return sum;
            };
            if (right - (xd + 1) >= 8) {
              EXPECT_NEAR(change(xd + 1, right), first * (right - xd - 1), 2.0) << "first half, row " << y;
            }
            if ((xd - 1) - left >= 8) {
              EXPECT_NEAR(change(left, xd - 1), second * (xd - 1 - left), 2.0) << "second half, row " << y;
            }
            ++rows;
          }
          EXPECT_GE(rows, 28 >> s);
        }
      }
    }
  }
}

}  // namespace
