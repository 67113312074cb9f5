// The map display's ground caches on worlds made through CreateWorld: cell
// and vertex shades, flat flags and map edges, per-rotation vertex and
// gradient caches, screen-to-cell mapping, and what each change recomputes.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <vector>

#include "gui/gui_fixture.h"
#include "mapview/terrain_cache.h"
#include "support/map_world.h"
#include "world/map_cell.h"

namespace {

using namespace mapworld;

// Corners run round the cell from its own vertex: (x, y), (x+1, y), (x+1, y+1), (x, y+1). The
// height tables of the shade test use this order, and rotation r brings corner r to screen corner
// 0, so reordering these arrays breaks both.
constexpr i32 kCornerDX[4] = {0, 1, 1, 0};
constexpr i32 kCornerDY[4] = {0, 0, 1, 1};

// Writes the four vertices of cell (x, y). Adjoining cells share them, so on a map larger than one
// cell this reshapes the neighbours too. The shade has to be computed again afterwards.
void SetCellHeights(i32 x, i32 y, const i32 (&h)[4]) {
  for (i32 k = 0; k < 4; ++k) SetHeight(x + kCornerDX[k], y + kCornerDY[k], h[k]);
}

// The gradient cache is untyped and indexed by plain map cell in every rotation, unlike the vertex
// cache, whose index is rotated. Read it after BuildRotationCache(r), and drop the reference
// before another world is made.
const CellGradient& GradientOf(i32 r, i32 x, i32 y) {
  return static_cast<const CellGradient*>(gCellGradientCache[r])[x + y * gMapWidth];
}

// Replaces the orientation bits and keeps the rest of the terrain word. The variant is not masked,
// so it must fit the field; the tests pass 0 to 3. Gradients depend on it, so set it before the
// rotation cache is built.
void SetVariant(i32 x, i32 y, i32 variant) {
  MapCell& cell = CellAt(x, y);
  cell.terrain = static_cast<u16>((cell.terrain & ~TERRAIN_ORIENT_MASK) | (variant << TERRAIN_ORIENT_SHIFT));
}

// Each test makes its own world and the fixture destroys the last one. Tests that call
// CreateMapWorld in a loop rely on it replacing the world already there.
class TerrainCacheTest : public ::testing::Test {
 protected:
  void TearDown() override { DestroyMapWorld(); }
};

// The shade is not monotonic in the slope: rising towards +x it falls from 16 on flat ground to 4
// at height 40, then climbs back to 8 at 510. Rounding decides neighbouring values, so a change of
// arithmetic precision may shift a case by one.
TEST_F(TerrainCacheTest, CellShadesFollowTheSlopeWithSinglePrecisionSteps) {
  // Corner heights 0..3 (map order) and the shade worked by hand.
  struct Case {
    i32 h[4];
    i32 shade;
  } cases[] = {
      {{0, 0, 0, 0}, 16},       {{0, 10, 10, 0}, 7},     {{10, 0, 0, 10}, 24},       {{0, 0, 10, 10}, 13},
      {{0, 40, 40, 0}, 4},      {{0, 100, 100, 0}, 5},   {{0, 510, 510, 0}, 8},      {{510, 0, 0, 510}, 27},
      {{0, 0, -40, -40}, 19},   {{0, 7, 7, 0}, 9},       {{0, -3, -3, 0}, 18},       {{-255, 510, 510, -255}, 8},
      {{0, 20, 40, 20}, 0},     {{0, 1, 1, 0}, 15},
  };
  // With one cell, the four heights are the whole vertex grid, and each case overwrites all of
  // them, so nothing carries over from the case before.
  ASSERT_TRUE(CreateMapWorld(1, 1));
  for (const Case& c : cases) {
    SetCellHeights(0, 0, c.h);
    ComputeCellShade(0, 0);
    EXPECT_EQ(CellAt(0, 0).shade, c.shade) << c.h[0] << " " << c.h[1] << " " << c.h[2] << " " << c.h[3];
  }
}

TEST_F(TerrainCacheTest, VertexShadesAverageTheCellsThatExist) {
  ASSERT_TRUE(CreateMapWorld(3, 3));
  const u8 shades[3][3] = {{4, 8, 30}, {12, 16, 2}, {20, 24, 31}};  // [y][x]
  for (i32 y = 0; y < 3; ++y)
    for (i32 x = 0; x < 3; ++x) CellAt(x, y).shade = shades[y][x];
  // All nine shades are in place before this pass, because a vertex reads up to four cells,
  // including ones later in the loop.
  for (i32 y = 0; y < 3; ++y)
    for (i32 x = 0; x < 3; ++x) ComputeCornerShades(x, y);
  auto vertexShade = [](i32 vx, i32 vy) { return gHeightGrid[vx + vy * gVertexWidth].shade; };
  EXPECT_EQ(vertexShade(0, 0), 4) << "a map corner takes its one cell's shade";
  EXPECT_EQ(vertexShade(3, 3), 31);
  EXPECT_EQ(vertexShade(3, 0), 30);
  EXPECT_EQ(vertexShade(1, 0), (4 + 8) / 2) << "an edge vertex averages its two cells";
  EXPECT_EQ(vertexShade(0, 2), (12 + 20) / 2);
  EXPECT_EQ(vertexShade(1, 1), (4 + 8 + 12 + 16) >> 2);
  // The sum is 73, and the shift drops the remainder to give 18.
  EXPECT_EQ(vertexShade(2, 2), (16 + 2 + 24 + 31) >> 2);
  // The flag needs four equal vertex shades. Cell (0, 0), for example, has 4, 6, 10 and 8 at its
  // corners.
  for (i32 y = 0; y < 3; ++y)
    for (i32 x = 0; x < 3; ++x) EXPECT_FALSE(CellAt(x, y).flags & CELL_UNIFORM_SHADE) << x << "," << y;

  // Equal cell shades make every average 16, so the same call must now turn the flag on.
  for (i32 y = 0; y < 3; ++y)
    for (i32 x = 0; x < 3; ++x) CellAt(x, y).shade = 16;
  for (i32 y = 0; y < 3; ++y)
    for (i32 x = 0; x < 3; ++x) ComputeCornerShades(x, y);
  for (i32 y = 0; y < 3; ++y)
    for (i32 x = 0; x < 3; ++x) EXPECT_TRUE(CellAt(x, y).flags & CELL_UNIFORM_SHADE) << x << "," << y;
}

TEST_F(TerrainCacheTest, EdgesAreRecomputedOnlyWhereAnEditReachesThem) {
  ASSERT_TRUE(CreateMapWorld(6, 5));
  // A sloping plane gives each edge a known lowest vertex: (0, 0) for edge 0, (6, 5) for edge 1
  // and (0, 5) for edges 2 and 3.
  SetHeights([](i32 vx, i32 vy) { return 20 + vx * 3 - vy * 7; });
  RefreshAll();
  // Lowest heights along y = 0, x = W, y = H and x = 0.
  EXPECT_EQ(gEdgeMinHeight[0], 20);
  EXPECT_EQ(gEdgeMinHeight[1], 20 + 18 - 35);
  EXPECT_EQ(gEdgeMinHeight[2], 20 - 35);
  EXPECT_EQ(gEdgeMinHeight[3], 20 - 35);
  // Rotation 0: edge 0 is a back edge at its lowest height, edge 1 a front edge at -255.
  i32 x, y;
  ProjectVertex(0, 0, 0, 20, &x, &y);
  EXPECT_EQ(gEdgeWallX[0][0][0], x);
  EXPECT_EQ(gEdgeWallY[0][0][0], y);
  // The second end of edge 0 is projected at the edge's lowest height, 20, and not at the 38 of
  // vertex (6, 0) itself: a back wall has one level along its whole length.
  ProjectVertex(0, 6, 0, 20, &x, &y);
  EXPECT_EQ(gEdgeWallX[0][0][1], x);
  EXPECT_EQ(gEdgeWallY[0][0][1], y);
  ProjectVertex(0, 6, 5, HEIGHT_MIN, &x, &y);
  EXPECT_EQ(gEdgeWallX[0][1][1], x);
  EXPECT_EQ(gEdgeWallY[0][1][1], y);
  // Rotation 2 turns edge 0 to the front.
  ProjectVertex(2, 0, 0, HEIGHT_MIN, &x, &y);
  EXPECT_EQ(gEdgeWallX[2][0][0], x);
  EXPECT_EQ(gEdgeWallY[2][0][0], y);

  // The 32 values are 4 rotations by 4 edges by 2 ends, read as one run from the first element.
  std::vector<i32> wallsBefore(&gEdgeWallX[0][0][0], &gEdgeWallX[0][0][0] + 32);
  wallsBefore.insert(wallsBefore.end(), &gEdgeWallY[0][0][0], &gEdgeWallY[0][0][0] + 32);
  SetHeight(3, 2, -200);
  // Vertex (3, 2) is a corner of cells (2, 1) to (3, 2), so the rectangle covers all four. None of
  // them touches the map's border.
  RefreshCells(2, 1, 3, 2);
  // The lowest heights describe the latest refresh: an edge it did not reach reads as unknown,
  // while its wall points stay valid from before.
  for (i32 e = 0; e < 4; ++e) EXPECT_EQ(gEdgeMinHeight[e], EDGE_HEIGHT_UNKNOWN) << e;
  std::vector<i32> wallsAfter(&gEdgeWallX[0][0][0], &gEdgeWallX[0][0][0] + 32);
  wallsAfter.insert(wallsAfter.end(), &gEdgeWallY[0][0][0], &gEdgeWallY[0][0][0] + 32);
  EXPECT_EQ(wallsAfter, wallsBefore);

  SetHeight(6, 3, -100);
  // Cells (5, 2) and (5, 3) are the two that share vertex (6, 3), and both lie in the last column.
  RefreshCells(5, 2, 5, 3);
  EXPECT_EQ(gEdgeMinHeight[1], -100) << "an edit at the x = W edge recomputes that edge alone";
  EXPECT_EQ(gEdgeMinHeight[0], EDGE_HEIGHT_UNKNOWN);
  // In rotation 0 edge 1 faces front, so its wall still goes down to HEIGHT_MIN whatever the new
  // lowest height is.
  ProjectVertex(0, 6, 0, HEIGHT_MIN, &x, &y);
  EXPECT_EQ(gEdgeWallX[0][1][0], x);
  EXPECT_EQ(gEdgeWallY[0][1][0], y);
  // The dip is at (6, 3), yet the end at (6, 0) is projected at -100 as well, since the lowest
  // height applies to the whole edge.
  ProjectVertex(1, 6, 0, -100, &x, &y);  // rotation 1 shows edge 1 at the back
  EXPECT_EQ(gEdgeWallX[1][1][0], x);
  EXPECT_EQ(gEdgeWallY[1][1][0], y);
  EXPECT_EQ(gEdgeWallX[0][0][0], wallsBefore[0]) << "edge 0 keeps its wall points";
}

TEST_F(TerrainCacheTest, FlatCellsStepBy511InEveryOrientation) {
  // du second, du first, dv second, dv first, per texture orientation.
  const i16 expected[4][4] = {{511, 511, -511, -511}, {511, 511, 511, 511}, {-511, -511, 511, 511},
                              {-511, -511, -511, -511}};
  for (i32 r = 0; r < 4; ++r) {
    ASSERT_TRUE(CreateMapWorld(4, 3));
    // Emptied for each rotation, so that an entry left by the previous pass cannot supply the
    // expected steps.
    for (FlatGradient& g : gFlatGradientCache) g = {};
    for (i32 y = 0; y < 3; ++y)
      for (i32 x = 0; x < 4; ++x) SetVariant(x, y, (x + y) & 3);
    BuildRotationCache(r);
    for (i32 y = 0; y < 3; ++y) {
      for (i32 x = 0; x < 4; ++x) {
        // The view's rotation adds to the cell's own orientation, modulo 4. Cell (2, 1) has
        // variant 3, so in rotation 2 it uses row (3 + 2) & 3 = 1, where all four steps are 511.
        const i16* want = expected[(((x + y) & 3) + r) & 3];
        const CellGradient& g = GradientOf(r, x, y);
        const i16 got[4] = {g.duDxSecond, g.duDxFirst, g.dvDxSecond, g.dvDxFirst};
        for (i32 k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << "rotation " << r << " cell " << x << "," << y;
        EXPECT_EQ(g.flags, CELL_GRADIENT_QUAD);
      }
    }
  }
}

TEST_F(TerrainCacheTest, SlopedCellGradientsMatchHandWorkedValues) {
  // Indexed [vy][vx]: four rows of five vertices for a map of 4 x 3 cells.
  const i32 heights[4][5] = {{0, 0, 0, 0, 0}, {0, 10, 30, 0, 0}, {0, 20, 64, 5, 0}, {0, 0, 0, 0, 0}};
  struct Case {
    i32 rotation, x, y, variant;
    i16 steps[4];  // du second, du first, dv second, dv first
    u8 flags;
  } cases[] = {
      {0, 1, 1, 0, {-279, 837, -1303, -186}, 1},   {0, 2, 1, 1, {1347, 826, -323, 197}, 0},
      {0, 1, 0, 2, {-3071, 7168, -2048, 8192}, 0}, {1, 1, 1, 0, {146, -438, 877, 1462}, 0},
      {1, 2, 1, 1, {-448, -1375, 575, -352}, 1},   {1, 1, 0, 2, {-279, 651, -744, -1675}, 0},
      {2, 1, 1, 0, {-595, -309, 428, 714}, 2},     {2, 2, 1, 1, {2048, 6290, -3071, -7314}, 0},
      {2, 1, 0, 2, {759, 429, -264, -594}, 2},     {3, 1, 1, 0, {-2327, -1210, 1303, 186}, 0},
      {3, 2, 1, 1, {800, 490, -223, -533}, 2},     {3, 1, 0, 2, {1121, 633, -97, 390}, 0},
  };
  ASSERT_TRUE(CreateMapWorld(4, 3));
  SetHeights([&](i32 vx, i32 vy) { return heights[vy][vx]; });
  SetVariant(2, 1, 1);
  SetVariant(1, 0, 2);
  // Heights and variants are both final before the refresh and the four builds, as the gradients
  // combine the two.
  RefreshAll();
  for (i32 r = 0; r < 4; ++r) BuildRotationCache(r);
  for (const Case& c : cases) {
    const CellGradient& g = GradientOf(c.rotation, c.x, c.y);
    const i16 got[4] = {g.duDxSecond, g.duDxFirst, g.dvDxSecond, g.dvDxFirst};
    for (i32 k = 0; k < 4; ++k) EXPECT_EQ(got[k], c.steps[k]) << "rotation " << c.rotation << " step " << k;
    EXPECT_EQ(g.flags, c.flags) << "rotation " << c.rotation << " cell " << c.x << "," << c.y;
  }
}

// The limit is the same both ways: in rotation 0, moving the corner at (1, 0) by 12 up or down
// keeps the single quad, and 13 loses it.
TEST_F(TerrainCacheTest, OneQuadNeedsSevenPixelsBetweenTheCorners) {
  struct Case {
    i32 rightCornerHeight;
    u8 flags;
  } cases[] = {{12, CELL_GRADIENT_QUAD}, {13, 0}, {0, CELL_GRADIENT_QUAD}, {-12, CELL_GRADIENT_QUAD}, {-13, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateMapWorld(1, 1));
    SetHeight(1, 0, c.rightCornerHeight);
    RefreshAll();
    BuildRotationCache(0);
    EXPECT_EQ(GradientOf(0, 0, 0).flags, c.flags) << c.rightCornerHeight;
  }
}

// A vertex touches up to four cells, and the mapping must choose the one for which it is screen
// corner 0. In rotation 3 that is map corner (0, 1), so vertex (2, 4) belongs to cell (2, 3).
TEST_F(TerrainCacheTest, EveryVertexPointMapsBackToItsCellAtEveryZoomAndRotation) {
  ASSERT_TRUE(CreateMapWorld(7, 5));
  // Heights in steps of 16, which every zoom's shift keeps whole.
  SetHeights([](i32 vx, i32 vy) { return 16 * ((vx * 3 + vy * 5) % 7 - 3); });
  for (i32 zoom = 2; zoom <= 7; ++zoom) {
    for (i32 r = 0; r < 4; ++r) {
      for (i32 y = 0; y < 5; ++y) {
        for (i32 x = 0; x < 7; ++x) {
          const i32 m = r;  // screen corner 0 is map corner r
          const i32 vx = x + kCornerDX[m], vy = y + kCornerDY[m];
          i32 px, py;
          ProjectVertex(r, vx, vy, GetHeight(vx, vy), &px, &py);
          // Starts outside the map, so a call that leaves its outputs unwritten fails the test.
          i32 cx = -1, cy = -1;
          // Projected points are at the scale of zoom 7, and each zoom below it halves them: zoom
          // 5 shifts by 2. The height is passed because one screen point can lie over different
          // cells at different heights.
          ScreenToCellAtHeightIn(zoom, r, px >> (7 - zoom), py >> (7 - zoom), GetHeight(vx, vy), &cx, &cy);
          EXPECT_EQ(cx, x) << "zoom " << zoom << " rotation " << r << " cell " << x << "," << y;
          EXPECT_EQ(cy, y) << "zoom " << zoom << " rotation " << r << " cell " << x << "," << y;
        }
      }
    }
  }
  // This variant takes no zoom or rotation and reads them from the shared draw state.
  gMapDrawState.zoom = 5;
  gMapDrawState.rotation = 3;
  i32 px, py, cx, cy;
  ProjectVertex(3, 2, 4, GetHeight(2, 4), &px, &py);  // screen corner 0 of (2, 3) in rotation 3
  ScreenToCellAtHeight(px >> 2, py >> 2, GetHeight(2, 4), &cx, &cy);
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 3);
  // The fixture's TearDown does not reset this state, so it is cleared here to keep it from later
  // tests.
  gMapDrawState = {};
}

// Boxes are inclusive and ordered lowest x, lowest y, highest x, highest y, clamped to 0..39 and
// 0..29. A rectangle far off the map yields one corner cell, such as {39, 29, 39, 29}, and not an
// empty box, so a caller cannot tell a miss from the result.
TEST_F(TerrainCacheTest, ScreenRectanglesCoverTheCellsThatMayShow) {
  struct Case {
    i32 zoom, rotation, left, top, right, bottom;
    i32 box[4];
  } cases[] = {
      {7, 0, 0, 640, 127, 703, {0, 0, 30, 29}},         {7, 0, -640, 960, -513, 1023, {0, 8, 30, 29}},
      {5, 0, 0, 160, 31, 175, {0, 0, 30, 29}},          {7, 1, 0, 640, 127, 703, {10, 0, 39, 29}},
      {7, 2, 100, 400, 300, 500, {11, 3, 39, 29}},      {5, 3, -40, 60, 40, 100, {0, 3, 26, 29}},
      {7, 0, -5000, -5000, -4000, -4000, {0, 0, 0, 0}}, {7, 0, 100000, 100000, 100200, 100200, {39, 29, 39, 29}},
      {2, 0, 0, 0, 19, 9, {0, 0, 27, 23}},
  };
  ASSERT_TRUE(CreateMapWorld(40, 30));
  for (const Case& c : cases) {
    i32 box[4];
    ScreenRectToCellRectIn(c.zoom, c.rotation, &box[0], &box[1], &box[2], &box[3], c.left, c.top, c.right, c.bottom);
    for (i32 k = 0; k < 4; ++k) EXPECT_EQ(box[k], c.box[k]) << c.zoom << " " << c.rotation << " " << c.left << " " << k;
  }
}

TEST_F(TerrainCacheTest, TheLargestMapFitsTheVertexCacheInEveryRotation) {
  ASSERT_TRUE(CreateMapWorld(500, 500));
  // Neighbouring vertices alternate between the two height limits, the steepest ground a map can
  // have, spread over 501 x 501 vertices.
  SetHeights([](i32 vx, i32 vy) { return (vx + vy) % 2 ? HEIGHT_MAX : HEIGHT_MIN; });
  RefreshAll();
  for (i32 r = 0; r < 4; ++r) {
    BuildRotationCache(r);
    const auto* cache = static_cast<const ProjectedVertex*>(gVertexCache[r]);
    for (i32 vy = 0; vy <= 500; vy += 50) {
      for (i32 vx = 0; vx <= 500; vx += 50) {
        i32 x, y;
        ProjectVertex(r, vx, vy, GetHeight(vx, vy), &x, &y);
        // Vertices are stored in an order that depends on the rotation, so the index must come
        // from this function and not from vx + vy * width.
        const ProjectedVertex& v = cache[GetRotatedVertexCacheIndex(vx, vy, r)];
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
      }
    }
  }
}

// Worlds shown in registered views (the sample pack gives the label fonts).
class ViewedWorldTest : public guitest::GuiTest {
 protected:
  // Views leave the registry while their records still exist; the list itself is destroyed later.
  // A test may have unregistered a view already, so UnregisterViewport has to accept one that is
  // no longer registered.
  void TearDown() override {
    for (Viewport& view : views) UnregisterViewport(&view);
    DestroyMapWorld();
    guitest::GuiTest::TearDown();
  }
  // On return the view's mask is filled and the cache for its rotation is built, so tests can
  // reset the counters and measure what follows. The pointer stays valid while further views are
  // added.
  Viewport* Show(i32 zoom, i32 rotation, i32 width, i32 height) {
    views.push_back(MakeView(zoom, rotation, width, height));
    RegisterViewport(&views.back());
    UpdateViewportVisibility(&views.back());
    return &views.back();
  }
  // The mask with every cell classified on its own (two rectangles that are
  // not the whole map), to set against the whole-map pass.
  static std::vector<u8> CellByCellMask(Viewport* view) {
    // Each rectangle gets its own update, as marking both first could merge them into the whole
    // map. The map needs at least two rows. The view's mask is overwritten, so callers copy the
    // one they want to compare beforehand.
    memset(view->visibleMask, 0, static_cast<size_t>(gMapWidth) * gMapHeight);
    AddViewportDirtyCells(view, 0, 0, gMapWidth - 1, gMapHeight - 2);
    UpdateViewportVisibility(view);
    AddViewportDirtyCells(view, 0, gMapHeight - 1, gMapWidth - 1, gMapHeight - 1);
    UpdateViewportVisibility(view);
    return std::vector<u8>(view->visibleMask, view->visibleMask + gMapWidth * gMapHeight);
  }
  // Tests for a bit among others, unlike a comparison with the whole mask value.
  static i32 CountWithBit(const Viewport* view, u8 bit) {
    i32 n = 0;
    for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) n += (view->visibleMask[i] & bit) != 0;
    return n;
  }
  std::list<Viewport> views;  // registered records must not move
};

TEST_F(ViewedWorldTest, ZoomAndScrollOnlyReclassifyAndEditsRebuildOnlyTheirCells) {
  ASSERT_TRUE(CreateMapWorld(32, 32));
  SetHeights([](i32 vx, i32 vy) { return (vx * 7 + vy * 3) % 40; });
  RefreshAll();
  Viewport* view = Show(5, 1, 640, 480);
  EXPECT_EQ(gTerrainCacheCounters.gradients, 32u * 32u);

  gTerrainCacheCounters = {};
  // Zoom and origin are applied to cached points by shifting and offsetting, so neither needs a
  // new projection or gradient; what changes is which cells are in view.
  ZoomViewport(view, 1);
  UpdateViewportVisibility(view);
  EXPECT_EQ(gTerrainCacheCounters.gradients, 0u);
  EXPECT_EQ(gTerrainCacheCounters.vertexProjections, 0u);
  EXPECT_GT(gTerrainCacheCounters.classifications, 0u);

  gTerrainCacheCounters = {};
  ScrollViewport(view, 200, 100);
  UpdateViewportVisibility(view);
  EXPECT_EQ(gTerrainCacheCounters.gradients, 0u);
  EXPECT_EQ(gTerrainCacheCounters.vertexProjections, 0u);
  EXPECT_GT(gTerrainCacheCounters.classifications, 0u);

  gTerrainCacheCounters = {};
  for (i32 vy = 10; vy <= 13; ++vy)
    for (i32 vx = 10; vx <= 13; ++vx) SetHeight(vx, vy, 90);
  RefreshCells(10, 10, 12, 12);
  // The work follows the rectangle handed in and not the vertices edited: vertices 10 to 13 also
  // border cells 9 and 13, which are not counted.
  EXPECT_EQ(gTerrainCacheCounters.cellShades, 9u);
  UpdateViewportVisibility(view);
  EXPECT_EQ(gTerrainCacheCounters.gradients, 9u);
  // Three by three cells have 4 x 4 = 16 vertices: nine belonging to the cells, three along each
  // far side and one at the far corner.
  EXPECT_EQ(gTerrainCacheCounters.vertexProjections, 9u + 3u + 3u + 1u) << "the cells and the vertices past their far sides";
  EXPECT_EQ(gTerrainCacheCounters.classifications, 9u);
  const std::vector<u8> incremental(view->visibleMask, view->visibleMask + 32 * 32);
  EXPECT_EQ(CellByCellMask(view), incremental);
}

TEST_F(ViewedWorldTest, AnUnviewedRotationGrowsItsRectangleUntilAViewTurnsToIt) {
  ASSERT_TRUE(CreateMapWorld(30, 30));
  Viewport* view = Show(5, 1, 640, 480);
  // All four caches are built first, so that rotation 3 has nothing outstanding except the two
  // edits that follow.
  for (i32 r = 0; r < 4; ++r) BuildRotationCache(r);
  RefreshCells(2, 3, 4, 5);
  RefreshCells(20, 21, 22, 24);
  UpdateViewportVisibility(view);
  // Rotation 1 is on display, so the update has consumed its rectangle.
  EXPECT_FALSE(gRotationDirtyRect[1].marked);
  const DirtyCellRect& unviewed = gRotationDirtyRect[3];
  ASSERT_TRUE(unviewed.marked);
  EXPECT_EQ(unviewed.minX, 2);
  EXPECT_EQ(unviewed.maxX, 22);
  EXPECT_EQ(unviewed.minY, 3);
  EXPECT_EQ(unviewed.maxY, 24);
  gTerrainCacheCounters = {};
  SetViewportRotation(view, 3);
  UpdateViewportVisibility(view);
  EXPECT_FALSE(gRotationDirtyRect[3].marked);
  // One bounding rectangle is kept per rotation: x 2 to 22 by y 3 to 24 is 462 cells, though the
  // two edits covered just 9 and 12. That is still fewer than the map's 900.
  EXPECT_EQ(gTerrainCacheCounters.gradients, 21u * 22u);
}

TEST_F(ViewedWorldTest, AWorldOfAnotherSizeGetsNewMasksAndIsShownWhole) {
  ASSERT_TRUE(CreateMapWorld(64, 64));
  Viewport* view = Show(4, 0, 800, 600);
  // The view stays registered while the world is replaced, and its masks must follow the new size,
  // or indexing by the new width would run past the old allocation.
  ASSERT_TRUE(CreateMapWorld(128, 96));
  EXPECT_EQ(view->maskWidth, 128);
  EXPECT_EQ(view->maskHeight, 96);
  EXPECT_TRUE(view->dirty);
  EXPECT_TRUE(view->fullRedraw);
  SetViewportOrigin(view, GetMapExtentLeft(4, 0) + 200, 300);
  UpdateViewportVisibility(view);
  const std::vector<u8> mask(view->visibleMask, view->visibleMask + 128 * 96);
  EXPECT_EQ(CellByCellMask(view), mask);
  i32 inside = 0;
  // Compares the whole value, so a cell that has further bits set is not counted.
  for (u8 m : mask) inside += m == VIS_INSIDE;
  // An 800 x 600 view at zoom 4 (16 x 8 pixel cells) holds thousands of whole cells.
  EXPECT_GT(inside, 2500);
  EXPECT_LE(view->visMinX, view->visMaxX);
}

TEST_F(ViewedWorldTest, ViewsPastEveryEdgeClassifyWithoutOverflow) {
  for (i32 side : {1, 40}) {
    ASSERT_TRUE(CreateMapWorld(side, side));
    for (i32 zoom : {2, 7}) {
      for (i32 r = 0; r < 4; ++r) {
        Viewport* view = Show(zoom, r, 1024, 768);
        // At these origins, adding the view's width or height, or subtracting a cell's position,
        // can leave the 32-bit range; a wrapped result could make far cells look visible.
        const i32 far[3] = {INT32_MIN, 0, INT32_MAX};
        for (i32 x : far) {
          for (i32 y : far) {
            // The one combination of the nine that is not far away, so it may show part of the
            // map.
            if (x == 0 && y == 0) continue;
            SetViewportOrigin(view, x, y);
            UpdateViewportVisibility(view);
            EXPECT_EQ(CountWithBit(view, VIS_VISITED), 0) << zoom << " " << r << " " << x << " " << y;
          }
        }
        const i32 midX = (GetMapExtentLeft(zoom, r) + GetMapExtentRight(zoom, r)) / 2;
        const i32 midY = (GetMapExtentTop(zoom, r) + GetMapExtentBottom(zoom, r)) / 2;
        // Half of 1024 x 768 is taken off, which puts the middle of the map at the centre of the
        // view.
        SetViewportOrigin(view, midX - 512, midY - 384);
        UpdateViewportVisibility(view);
        EXPECT_GT(CountWithBit(view, VIS_GROUND), 0) << "the map's middle shows " << zoom << " " << r;
        // Leaves one view registered at a time, and none when the next world is created. The
        // record itself stays in the list until the test ends.
        UnregisterViewport(view);
      }
    }
  }
}

}  // namespace
