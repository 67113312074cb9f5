// The cell set-up: measure-only mode, shades (flat, per vertex, highlight,
// decoration tints), the layer order and the empty-pixel rule, animated
// water, texture coordinates across both triangles in all orientations,
// colour fills, grid and marker lines, layers that are skipped, and the two
// screen depths drawing the same cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/surface.h"
#include "mapview/terrain_rasterizer.h"
#include "raster_fixture.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/tool_highlight.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

namespace {

using raster_test::ShadeOf;
using raster_test::Target;
using raster_test::TexelOf;

// The grid is 2 by 2 cells, so it has 3 by 3 vertices. Vertex (0, 0) projects to offset (0, 0),
// which puts the top corner of cell (0, 0) at pixel (80, 8). At zoom 7 that cell covers about x 16
// to 144 and y 8 to 72, and so fits in the 200 by 100 target without clipping.
enum : i32 {
  MAP_SIDE = 2,
  LAND_TILE = 1,
  WATER_TILE = 2,
  ORIGIN_X = 80,
  ORIGIN_Y = 8,
};

// Flat steps of orientation o (1/1024 texel per full-scale pixel).
const i32 kFlatSteps[4][2] = {{511, -511}, {511, 511}, {-511, 511}, {-511, -511}};

// Texture bank entries.
enum { CONSTANT_7, COLUMNS, ROWS, HALF_CLEAR, NOT_SQUARE, ENTRY_COUNT };

// The left half is texel 0, which a decoration leaves for the base layer to fill. The right half
// is 5, a value that the land picture (texel 7) does not use, so a test can tell from a pixel
// which layer wrote it.
u8 HalfClearTexel(int c, int) { return c < 32 ? 0 : 5; }

// Builds a small flat map with hand-made vertex and gradient caches and picture banks whose texels
// identify the picture. The rasterizer reads all of this through globals, so SetUp saves the table
// entries it changes and TearDown puts them back for the tests that follow.
class CellSetUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRasterState = RasterState{};
    set = colours.Set(1);
    std::vector<ImageFrameSource> frames(ENTRY_COUNT);
    frames[CONSTANT_7] = raster_test::ConstantFrame(7);
    frames[COLUMNS] = raster_test::TextureFrame(raster_test::MakeTexels(0, raster_test::ColumnTexel), 0);
    frames[ROWS] = raster_test::TextureFrame(raster_test::MakeTexels(0, raster_test::RowTexel), 0);
    frames[HALF_CLEAR] = raster_test::TextureFrame(raster_test::MakeTexels(0, HalfClearTexel), 0);
    // 32 wide and 64 high, so that the bank holds one frame that is no square texture.
    std::vector<u8> tall(32 * 64, 9);
    frames[NOT_SQUARE] = MakeRawFrame(tall.data(), 32, 64, 0, 0, false, 0);
    textures = std::make_unique<raster_test::TextureBank>(frames, set);
    std::vector<ImageFrameSource> numbered;
    // Frame n is filled with texel n, so the texel of a drawn water pixel is the number of the
    // picture that was chosen. The highest number expected below is 33, well inside the 80 frames.
    for (int n = 0; n < 80; ++n) numbered.push_back(raster_test::ConstantFrame(static_cast<u8>(n)));
    water = std::make_unique<raster_test::TextureBank>(numbered, set);

    savedImage[0] = gTileImageIndex[LAND_TILE];
    savedImage[1] = gTileImageIndex[WATER_TILE];
    savedClass = gTileTerrainClass[WATER_TILE];
    savedWaterOffset = gWaterPictureOffset;
    gTileImageIndex[LAND_TILE] = CONSTANT_7;
    // With the offset of 2 set below, still water uses picture 3 + 2 = 5.
    gTileImageIndex[WATER_TILE] = 3;
    gTileTerrainClass[WATER_TILE] = TERRAIN_WATER;
    gWaterPictureOffset = 2;
    gTerrainTextureBank = textures->bank;
    // All slots get the texture bank first, and slot 6 is replaced afterwards by the water bank.
    // In the other order the loop would overwrite the water bank.
    for (ImageBank*& bank : gTerrainBanks) bank = textures->bank;
    gTerrainBanks[6] = water->bank;

    ASSERT_TRUE(AllocateMapGrids(MAP_SIDE, MAP_SIDE));
    for (int y = 0; y < MAP_SIDE; ++y) {
      for (int x = 0; x < MAP_SIDE; ++x) SetCell(x, y, LAND_TILE, 0, 16);
    }
    for (int v = 0; v < gVertexWidth * gVertexHeight; ++v) gHeightGrid[v] = {0, 16};
    // The memory comes from malloc because TearDown releases it with free. It starts
    // uninitialised, so Project and SetGradients must fill both caches before anything is drawn.
    gVertexCache[0] = malloc(sizeof(ProjectedVertex) * gVertexWidth * gVertexHeight);
    gCellGradientCache[0] = malloc(sizeof(CellGradient) * MAP_SIDE * MAP_SIDE);
    Project();
    SetGradients(0);

    RasterState& rs = gRasterState;
    rs.texturesOn = 1;
    rs.smoothShading = 1;
    SetRasterView(0, 7, ORIGIN_X, ORIGIN_Y);
    // The bounds are inclusive, hence the last column and row rather than the width and height.
    target.Bind(0, 0, target.width - 1, target.height - 1);
    // Render takes no cell coordinates, so the tests draw cell (0, 0) through this selection
    // unless they make it again.
    ASSERT_TRUE(SetRasterCell(0, 0, 0));
  }
  void TearDown() override {
    FreeMapGrids();
    // Each slot is freed and set to null in one statement through the comma operator. Slots that
    // were not filled are null, which free accepts.
    for (void*& cache : gVertexCache) free(cache), cache = nullptr;
    for (void*& cache : gCellGradientCache) free(cache), cache = nullptr;
    for (ImageBank*& bank : gTerrainBanks) bank = nullptr;
    gTerrainTextureBank = nullptr;
    gTileImageIndex[LAND_TILE] = savedImage[0];
    gTileImageIndex[WATER_TILE] = savedImage[1];
    gTileTerrainClass[WATER_TILE] = savedClass;
    gWaterPictureOffset = savedWaterOffset;
    // One test points this at a vector of its own, which is gone once the test ends, so the
    // pointer must not outlive it.
    gHighlightMask = nullptr;
    gMeasureOnly = 0;
    gAnimTick = 0;
  }

  // Packs tile and orientation into the terrain word. The flags are overwritten, not merged, so
  // calling this on cell (0, 0) after SetCornerShades would bring the uniform shade back.
  static void SetCell(i32 x, i32 y, i32 tile, i32 variant, i32 shade) {
    MapCell* cell = GetMapCell(x, y);
    cell->terrain = static_cast<u16>((tile << TERRAIN_TILE_SHIFT) | (variant << TERRAIN_ORIENT_SHIFT));
    cell->shade = static_cast<u8>(shade);
    cell->flags = CELL_FLAT | CELL_UNIFORM_SHADE;
  }
  // The vertex cache of rotation 0 from the heights.
  static void Project() {
    auto* cache = static_cast<ProjectedVertex*>(gVertexCache[0]);
    for (int vy = 0; vy <= MAP_SIDE; ++vy) {
      for (int vx = 0; vx <= MAP_SIDE; ++vx) {
        const int i = vx + vy * gVertexWidth;
        // One step in vx moves 64 right and 32 down, one step in vy 64 left and 32 down. Cell (0,
        // 0) therefore has its corners at (0, 0), (64, 32), (0, 64) and (-64, 32). A height unit
        // lifts a vertex by 2 pixels, so a test that changes heights must call Project again.
        cache[i].x = static_cast<i16>((vx - vy) * 64);
        cache[i].y = static_cast<i16>((vx + vy) * 32 - 2 * gHeightGrid[i].height);
      }
    }
  }
  static void SetGradients(int orientation) {
    auto* g = static_cast<CellGradient*>(gCellGradientCache[0]);
    const i16 du = static_cast<i16>(kFlatSteps[orientation][0]), dv = static_cast<i16>(kFlatSteps[orientation][1]);
    // Both triangles of a cell get the same pair of steps, as suits a flat cell, and all cells get
    // the same orientation.
    for (int i = 0; i < MAP_SIDE * MAP_SIDE; ++i) g[i] = {du, du, dv, dv, 0};
  }
  // The corners run top, right, bottom, left. Cell (0, 0) starts at vertex 0, so the corner
  // offsets can index the height grid directly. Writing CELL_FLAT alone removes the uniform-shade
  // flag that SetCell set, so that the vertex shades count.
  static void SetCornerShades(i32 s0, i32 s1, i32 s2, i32 s3) {
    const i32 shades[4] = {s0, s1, s2, s3};
    for (int k = 0; k < 4; ++k) gHeightGrid[gCornerOffset[k]].shade = static_cast<u8>(shades[k]);
    GetMapCell(0, 0)->flags = CELL_FLAT;
  }
  static void Decorate(i32 kind, i32 bank, i32 picture, i8 tint, u8 rotation = 0) {
    CellDecoration d{};
    // The kind takes the low 3 bits, the bank the next 3 and the picture the rest. Kind 4, bank 4
    // and HALF_CLEAR (3) give 4 + 32 + 192 = 228.
    d.picture = static_cast<u16>(kind | (bank << 3) | (picture << 6));
    d.rotation = rotation;
    d.tint = tint;
    AddCellDecoration(0, 0, d);
  }
  // Every changed pixel of the target.
  template <typename F>
  void ForDrawn(F f) {
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) {
        // A pixel counts as drawn when it differs from the canary, so one drawn in exactly 0xFFFF
        // would go unseen.
        if (target.At(x, y) != target.canary) f(x, y, target.At(x, y));
      }
    }
  }
  // Refills the target first, so each result holds the pixels of one call only. The returned
  // vector is a copy and stays valid through later renders.
  std::vector<u16> Render(bool quad, int flat) {
    target.Fill(target.canary);
    if (quad) RasterizeCellQuad(flat, 0);
    else RasterizeCellTriangle(flat);
    return target.pixels;
  }

  raster_test::MapColours colours;
  PaletteSet* set = nullptr;
  std::unique_ptr<raster_test::TextureBank> textures, water;
  Target<u16> target{200, 100, 0xFFFF};
  i32 savedImage[2] = {}, savedClass = 0, savedWaterOffset = 0;
};

TEST_F(CellSetUpTest, MeasureOnlyGrowsTheChangedAreaToTheCorners) {
  gHeightGrid[gCornerOffset[1]].height = 10;  // lifts the right corner by 20 pixels
  Project();
  // Zoom 6 halves the full-scale offsets: the side corners lie 32 pixels from the origin column,
  // and the bottom corner 32 below the top.
  SetRasterView(0, 6, ORIGIN_X, ORIGIN_Y);
  gMeasureOnly = 1;
  for (bool quad : {true, false}) {
    // The rectangle starts inside out, with left and top beyond right and bottom, so any corner
    // widens it and the old contents cannot hide a missing update.
    gChangedArea = {10000, 10000, -1, -1};
    Render(quad, 1);
    EXPECT_EQ(target.Changed(), 0);
    EXPECT_EQ(gChangedArea.left, ORIGIN_X - 32);
    EXPECT_EQ(gChangedArea.right, ORIGIN_X + 32);
    EXPECT_EQ(gChangedArea.top, ORIGIN_Y);  // the lifted right corner is at 6, still below the top
    EXPECT_EQ(gChangedArea.bottom, ORIGIN_Y + 32);
  }
}

TEST_F(CellSetUpTest, FlatCellsDrawShadeSixteen) {
  struct Case {
    bool quad;
    int flat;
  };
  // Both shapes are drawn in the flat and the shaded form. All corners and the cell have shade 16,
  // so the four must agree.
  for (const Case& c : {Case{true, 1}, Case{false, 1}, Case{false, 0}, Case{true, 0}}) {
    Render(c.quad, c.flat);
    int drawn = 0;
    ForDrawn([&](int, int, u16 p) {
      EXPECT_EQ(ShadeOf(p), 16);
      EXPECT_EQ(TexelOf(p), 7);
      ++drawn;
    });
    // The cell is a rhombus 128 wide and 64 high, 4096 pixels in area. The bound of 4032 leaves 64
    // pixels for the rounding of its edges.
    EXPECT_GE(drawn, 64 * 63) << c.quad << c.flat;
  }
}

TEST_F(CellSetUpTest, VertexShadesStayMonotoneAlongEveryRow) {
  // Top 0, right 31, bottom 10 and left 25: the extremes of the range sit on neighbouring corners,
  // where an overshoot would show first.
  SetCornerShades(0, 31, 10, 25);
  for (bool quad : {true, false}) {
    Render(quad, 0);
    for (int y = 0; y < target.height; ++y) {
      auto [first, last] = target.Extent(y);
      // A negative first column marks a row in which nothing was drawn.
      if (first < 0) continue;
      // Within one triangle the shade runs one way; split the row at the diagonal.
      const int split = quad ? last + 1 : ORIGIN_X;
      // For the quad the split lies past the last pixel, so the second range is empty and the
      // whole row must run one way. For the triangles the first range ends just before the
      // diagonal, and the pair of pixels across it is not compared.
      for (auto [a, b] : {std::make_pair(first, std::min(split - 1, last)), std::make_pair(split, last)}) {
        int direction = 0;
        for (int x = a; x < b; ++x) {
          const int s0 = ShadeOf(target.At(x, y)), s1 = ShadeOf(target.At(x + 1, y));
          EXPECT_LE(s1, 31);
          // The sign of the change: 1, 0 or -1. Equal neighbours give 0 and leave the direction as
          // it was, so plateaus are allowed and only a reversal fails.
          const int d = (s1 > s0) - (s1 < s0);
          if (d && direction) {
            EXPECT_EQ(d, direction) << "row " << y << " x " << x;
          }
          if (d) direction = d;
        }
      }
    }
  }
  // The flat form averages the four corner shades when vertex shading is off.
  gRasterState.smoothShading = 0;
  Render(false, 1);
  // The sum is 66, and 66 >> 2 is 16.
  ForDrawn([&](int, int, u16 p) { EXPECT_EQ(ShadeOf(p), (0 + 31 + 10 + 25) >> 2); });
}

TEST_F(CellSetUpTest, HighlightAndTintOffsetsKeepShadesInRange) {
  std::vector<u8> mask(MAP_SIDE * MAP_SIDE, 0);
  gHighlightMask = mask.data();
  struct Case {
    i32 cellShade, highlight, tint;
    int decorationShade, baseShade;
  };
  // A sum outside 0 to 31 must stop at the nearer end: 16 + 20 gives 31, 10 + 40 gives 31 and 10 -
  // 40 gives 0. The last row stays inside, with base 10 + 5 = 15 and decoration 15 + 3 = 18, so
  // the tint comes on top of the highlight. A decoration shade of -1 means that no decoration is
  // placed.
  const Case cases[] = {
      {16, 20, 0, -1, 31},
      {10, 0, 40, 31, 10},
      {10, 0, -40, 0, 10},
      {10, 5, 3, 18, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cellShade << " + " << c.highlight << ", tint " << int(c.tint));
    // New grids drop the decoration of the previous case. The cell was selected from the old
    // grids, so it has to be set and selected again.
    FreeMapGrids();
    ASSERT_TRUE(AllocateMapGrids(MAP_SIDE, MAP_SIDE));
    SetCell(0, 0, LAND_TILE, 0, c.cellShade);
    ASSERT_TRUE(SetRasterCell(0, 0, 0));
    if (c.decorationShade >= 0) Decorate(4, 4, HALF_CLEAR, static_cast<i8>(c.tint));
    mask[0] = static_cast<u8>(c.highlight);
    for (bool quad : {true, false}) {
      Render(quad, 1);
      int decoration = 0, base = 0;
      ForDrawn([&](int, int, u16 p) {
        // Texel 5 can only come from the right half of HALF_CLEAR and 7 only from the land
        // picture, so the texel tells which expected shade applies.
        if (TexelOf(p) == 5) {
          EXPECT_EQ(ShadeOf(p), c.decorationShade);
          ++decoration;
        } else {
          EXPECT_EQ(ShadeOf(p), c.baseShade);
          EXPECT_EQ(TexelOf(p), 7);
          ++base;
        }
      });
      EXPECT_GT(base, 100);
      // Compares two truth values: a case with a decoration must show more than 100 of its pixels,
      // and a case without one must not.
      EXPECT_EQ(decoration > 100, c.decorationShade >= 0);
    }
  }
}

TEST_F(CellSetUpTest, HiddenAndMissingDecorationsLeaveTheBaseWritingEveryPixel) {
  // The cell without decorations is the reference that each case below must reproduce.
  const std::vector<u16> plain = Render(false, 1);
  struct Case {
    const char* what;
    i32 kind, bank, picture;
    bool hidden;
  };
  // Each row stops the decoration for another reason. Bank 4 holds the texture entries, so picture
  // ENTRY_COUNT + 3 = 8 lies beyond its end, and bank 7 is set to null in the loop.
  const Case cases[] = {
      {"hidden kind", 4, 4, CONSTANT_7, true},
      {"picture past its bank", 5, 4, ENTRY_COUNT + 3, false},
      {"absent bank", 3, 7, CONSTANT_7, false},
      {"frame not a square", 1, 4, NOT_SQUARE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the decoration of the previous case, so that only the one under test is attached.
    GetMapCell(0, 0)->decorations = 0;
    Decorate(c.kind, c.bank, c.picture, 0);
    gRasterState.hiddenDecorationKinds[4] = c.hidden;
    gTerrainBanks[7] = nullptr;
    // Over a target whose pixels are all non-zero, the base must still write all of them.
    target.Fill(0x1234);
    RasterizeCellTriangle(1);
    for (size_t i = 0; i < plain.size(); ++i) {
      // Pixels outside the cell keep the 0x1234 fill, and those inside equal the reference. A base
      // that wrote only where the target was 0 would leave 0x1234 inside the cell.
      ASSERT_EQ(target.pixels[i], plain[i] == target.canary ? 0x1234 : plain[i]) << i;
    }
  }
  // A drawn decoration makes the base write only the pixels it left at 0.
  GetMapCell(0, 0)->decorations = 0;
  gRasterState.hiddenDecorationKinds[4] = 0;
  Decorate(4, 4, HALF_CLEAR, 0);
  Render(false, 1);
  int decoration = 0, base = 0;
  ForDrawn([&](int, int, u16 p) {
    if (TexelOf(p) == 5) ++decoration;
    if (TexelOf(p) == 7) ++base;
  });
  // Each half of the texture covers about 2000 of the cell's 4096 pixels. 500 is a loose bound
  // which shows that both layers are there.
  EXPECT_GT(decoration, 500);
  EXPECT_GT(base, 500);
}

TEST_F(CellSetUpTest, AnimatedWaterFollowsTheTick) {
  SetCell(0, 0, WATER_TILE, 0, 16);
  struct Case {
    i32 animate, tick;
    int picture;
  };
  // Pictures advance by 4 per tick: tick 7 gives 3 + 2 + 28 = 33. Tick 20 gives 3 + 2 + 16 = 21,
  // the picture of tick 4, so the sequence wraps. With animation off the tick has no effect and
  // picture 5 is drawn.
  const Case cases[] = {{1, 7, 3 + 2 + 4 * 7}, {1, 20, 3 + 2 + 4 * 4}, {0, 7, 5}, {0, 0, 5}};
  for (const Case& c : cases) {
    gRasterState.animateTerrain = c.animate;
    gAnimTick = c.tick;
    Render(true, 1);
    int drawn = 0;
    ForDrawn([&](int, int, u16 p) {
      EXPECT_EQ(TexelOf(p), c.picture);
      ++drawn;
    });
    EXPECT_GT(drawn, 1000) << c.animate << " " << c.tick;
  }
}

// The texel coordinates of a flat cell form one plane over both triangles
// (no seam at the diagonal), with the gradient of the cell's orientation.
TEST_F(CellSetUpTest, TextureCoordinatesAreAffineAcrossBothTriangles) {
  for (int orientation = 0; orientation < 4; ++orientation) {
    for (int zoom : {7, 6, 5}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << " zoom " << zoom);
      // The orientation lives both in the cell's terrain word and in the cached gradients. The two
      // must agree, or the texture would start at one corner and step as if from another.
      SetCell(0, 0, LAND_TILE, orientation, 16);
      SetGradients(orientation);
      SetRasterView(0, zoom, ORIGIN_X, ORIGIN_Y);
      const int shift = 7 - zoom;
      // Texel corners of screen corners 0 (top), 1 (right) and 3 (left).
      auto corner = [&](int k, int axis) { return kQuadTexels[orientation][k][axis]; };
      for (int axis = 0; axis < 2; ++axis) {
        // In COLUMNS a texel's value is tied to its column and in ROWS to its row, so two renders
        // measure the two coordinates separately.
        gTileImageIndex[LAND_TILE] = axis == 0 ? COLUMNS : ROWS;
        Render(false, 1);
        int checked = 0;
        ForDrawn([&](int x, int y, u16 p) {
          // Full-scale offset from the top corner, then the plane through corners 0, 1, 3.
          const double px = (x - ORIGIN_X + 0.5) * (1 << shift), py = (y - ORIGIN_Y + 0.5) * (1 << shift);
          // Inverts the projection: a runs from the top corner to the right one and b from the top
          // to the left. The right corner at (64, 32) gives a = 1 and b = 0, and the bottom one at
          // (0, 64) gives 1 and 1.
          const double a = (px / 64 + py / 32) / 2, b = (py / 32 - px / 64) / 2;
          const double expected = corner(0, axis) + a * (corner(1, axis) - corner(0, axis)) +
                                  b * (corner(3, axis) - corner(0, axis));
          // Texture coordinates wrap at 64, so the distance is taken around the circle. Texel 0
          // against an expected 64 differs by 63.5, which becomes 0.5.
          double d = std::fmod(std::fabs(TexelOf(p) + 0.5 - expected), 64.0);
          d = std::min(d, 64 - d);
          // The tolerance grows with the texels one pixel spans: 2 at zoom 7, 2.5 at zoom 6 and
          // 3.5 at zoom 5.
          EXPECT_LE(d, 1.5 + 0.5 * (1 << shift)) << "x " << x << " y " << y << " texel " << TexelOf(p);
          ++checked;
        });
        // Each zoom step down quarters the area, so the minimum is 3000, then 750, then 187
        // pixels.
        EXPECT_GT(checked, 3000 >> (2 * shift));
      }
    }
  }
}

TEST_F(CellSetUpTest, ColourFillsUseTheCellsRampWhenTexturesAreOff) {
  std::vector<u16> table(kFlatColourEntries);
  // Each entry holds its own index plus a marker bit, so a drawn pixel tells which entry was read.
  for (int i = 0; i < kFlatColourEntries; ++i) table[i] = static_cast<u16>(0x4000 | i);
  void* saved = gFlatColourTable;
  gFlatColourTable = table.data();
  RasterState& rs = gRasterState;
  rs.texturesOn = 0;
  rs.flatFillOn = 1;
  rs.rampNeeded = 1;
  gTileImageIndex[LAND_TILE] = 12;
  Render(true, 1);
  int drawn = 0;
  ForDrawn([&](int, int, u16 p) {
    // Each image index has a ramp of 32 shades, so index 12 with shade 16 reads entry 12 * 32 + 16
    // = 400.
    EXPECT_EQ(p, 0x4000 | (12 * 32 + 16));
    ++drawn;
  });
  EXPECT_GT(drawn, 4000);
  // Per-vertex shades pick ramp entries between the corners'.
  SetCornerShades(2, 30, 30, 2);
  Render(false, 0);
  ForDrawn([&](int, int, u16 p) {
    EXPECT_GE(p, 0x4000 | (12 * 32 + 2));
    EXPECT_LE(p, 0x4000 | (12 * 32 + 30));
  });
  // Neither textures nor fills: nothing.
  rs.flatFillOn = 0;
  Render(true, 1);
  EXPECT_EQ(target.Changed(), 0);
  // The table is a local vector, so the global must stop pointing at it before the test returns.
  gFlatColourTable = saved;
}

TEST_F(CellSetUpTest, GridAndMarkerLinesGoToTheTargetSurface) {
  Surface surface{};
  InitSurface(&surface, SURF_RAW, target.width, target.height, 0);
  RasterState& rs = gRasterState;
  rs.targetSurface = &surface;
  rs.targetPixels = surface.pixels;
  const u16 savedGrid = gCellHighlightColour, savedMarker = gCellEdgeColour;
  gCellHighlightColour = 0x7001;
  gCellEdgeColour = 0x7002;
  auto at = [&](int x, int y) { return static_cast<u16*>(surface.pixels)[y * surface.width + x]; };
  struct Case {
    i32 grid, diagonals, mark, reserved;
    u16 backEdge, diagonal, crossing;  // pixels on the 0-1 edge, the 0-2 diagonal, the 3-1 cross line
  };
  // The grid draws the edges, and the diagonal only when that is asked for. The marker draws both
  // the diagonal and the cross line, but only on a cell whose terrain has the reserved bit, so the
  // last row expects nothing.
  const Case cases[] = {
      {1, 0, 0, 0, 0x7001, 0, 0},
      {1, 1, 0, 0, 0x7001, 0x7001, 0},
      {0, 0, 1, 1, 0, 0x7002, 0x7002},
      {0, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    rs.texturesOn = 0;  // lines only
    rs.gridOn = c.grid;
    rs.gridLinesOn = c.grid;
    rs.gridDiagonalsOn = c.diagonals;
    rs.markCells = c.mark;
    GetMapCell(0, 0)->terrain = static_cast<u16>((LAND_TILE << TERRAIN_TILE_SHIFT) | (c.reserved ? TERRAIN_RESERVED : 0));
    // Clears the lines of the previous case, so that a 0 at a probe means no line went through it.
    memset(surface.pixels, 0, surface.dataSize);
    RasterizeCellTriangle(1);
    // The probes lie clear of the corners. (32, 16) is the middle of the edge from top to right,
    // (0, 20) is on the vertical diagonal, and (-32, 32) is on the left half of the horizontal
    // cross line.
    EXPECT_EQ(at(ORIGIN_X + 32, ORIGIN_Y + 16), c.backEdge);
    EXPECT_EQ(at(ORIGIN_X, ORIGIN_Y + 20), c.diagonal);
    EXPECT_EQ(at(ORIGIN_X - 32, ORIGIN_Y + 32), c.crossing);
  }
  gCellHighlightColour = savedGrid;
  gCellEdgeColour = savedMarker;
  FreeSurfacePixels(&surface);
}

TEST_F(CellSetUpTest, BothDepthsDrawTheSameCell) {
  gHeightGrid[gCornerOffset[2]].height = 6;
  Project();
  SetCornerShades(4, 12, 28, 9);
  SetCell(1, 0, LAND_TILE, 1, 20);
  Decorate(4, 4, HALF_CLEAR, 3, 1);
  gTileImageIndex[LAND_TILE] = COLUMNS;
  // Both 16-bit pictures must be taken before SetDepth switches the colour tables, since they are
  // the reference for the 8-bit passes.
  const std::vector<u16> sixteen = Render(false, 0);
  const std::vector<u16> quad16 = Render(true, 0);
  colours.SetDepth(true);
  Target<u8> eight(target.width, target.height, 0xFF);
  for (int pass = 0; pass < 2; ++pass) {
    eight.Fill(eight.canary);
    eight.Bind(0, 0, eight.width - 1, eight.height - 1);
    pass == 0 ? RasterizeCellTriangle(0) : RasterizeCellQuad(0, 0);
    const std::vector<u16>& expected = pass == 0 ? sixteen : quad16;
    for (size_t i = 0; i < expected.size(); ++i) {
      const u16 p = expected[i];
      // The comparison maps each 16-bit pixel to 8 bits: undrawn stays undrawn, 0 stays 0, and any
      // other colour becomes its palette index.
      ASSERT_EQ(eight.pixels[i], p == target.canary ? 0xFF : p == 0 ? 0 : raster_test::IndexOf(p)) << pass << " " << i;
    }
  }
}

}  // namespace
