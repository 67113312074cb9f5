// The map renderer: the diagonal walk, the detail switches, and whole passes
// of DrawViewport on worlds made through CreateWorld, drawn with the sample
// data's banks into canary-filled targets: what is drawn at each detail,
// the animation pass, changed areas, the outline and its clearing, and
// guard bands around views far past every edge.
#include "mapview/map_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <utility>
#include <vector>

#include "engine/engine_state.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "gui/gui_fixture.h"
#include "mapview/draw_queue.h"
#include "mapview/map_outline.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "scenario/map_tool.h"
#include "sim/game_state.h"
#include "support/fake_platform.h"
#include "support/map_world.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_engine.h"

namespace {

using namespace mapworld;

using Cells = std::vector<std::pair<i32, i32>>;

// Records the cells in the order the walk reports them, so the tests can compare order as well as
// content. Both corners are inclusive: 0, 0 to 2, 1 gives six cells.
Cells Walk(i32 x0, i32 y0, i32 x1, i32 y1, i32 rotation) {
  Cells cells;
  WalkCellDiagonals(x0, y0, x1, y1, rotation, [&](i32 x, i32 y) { cells.push_back({x, y}); });
  return cells;
}

// In rotation 0 the sum x + y never falls along the walk: 0, 1, 1, 2, 2, 3. In rotation 1 it is x
// - y that never rises: 2, 1, 1, 0, 0, -1. Rotations 2 and 3 are these two lists reversed. The
// order inside a diagonal is fixed too, so a walk that swaps two cells of equal depth fails here.
TEST(CellWalk, AThreeByTwoMapIsVisitedBackToFrontInEveryRotation) {
  const Cells want[4] = {
      {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
      {{2, 0}, {1, 0}, {2, 1}, {0, 0}, {1, 1}, {0, 1}},
      {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}},
      {{0, 1}, {1, 1}, {0, 0}, {2, 1}, {1, 0}, {2, 0}},
  };
  for (i32 r = 0; r < 4; ++r) EXPECT_EQ(Walk(0, 0, 2, 1, r), want[r]) << "rotation " << r;
}

TEST(CellWalk, EveryCellOfARectangleOnceAndTheBackCornerFirst) {
  const i32 W = 7, H = 4;
  const std::pair<i32, i32> first[4] = {{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}};
  for (i32 r = 0; r < 4; ++r) {
    Cells cells = Walk(0, 0, W - 1, H - 1, r);
    // The first cell has to be read before the sort below, which destroys the walk's order.
    EXPECT_EQ(cells.front(), first[r]);
    std::sort(cells.begin(), cells.end());
    // After sorting, equal cells are neighbours, so unique returning the end means no cell came
    // twice. Together with the count of 28 this rules out both a repeated and a dropped cell.
    EXPECT_EQ(std::unique(cells.begin(), cells.end()), cells.end());
    EXPECT_EQ(cells.size(), static_cast<size_t>(W * H));
  }
  // A rectangle whose corners coincide still holds one cell, since the bounds are inclusive.
  EXPECT_EQ(Walk(3, 2, 3, 2, 1), (Cells{{3, 2}}));
}

// Preference words as the detail switches read them.
class DetailSwitchTest : public ::testing::Test {
 protected:
  // The switches read their input through global state, so the global pointer is turned to this
  // fixture's own preferences and the pass and raster state start from their defaults. The old
  // pointer is kept for TearDown.
  void SetUp() override {
    saved = gPreferences;
    gPreferences = &prefs;
    prefs = Preferences{};
    gMapPass = MapRenderPass{};
    gRasterState = RasterState{};
  }
  // These globals outlive the fixture. The pointer must go back because prefs dies with the test,
  // and the modes, tool and counters must be reset so that a later test doesn't inherit the last
  // case's values.
  void TearDown() override {
    gPreferences = saved;
    gMapPass = MapRenderPass{};
    gRasterState = RasterState{};
    gAnimationPass = gPickMode = 0;
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
    gGameState.ElectricTrackCells = 0;
    gViewChangeTime = 0;
  }
  // Writes the preference word at index k, which is byte offset 4 * k. The indices in the cases
  // therefore depend on the layout of Preferences: inserting or moving a field shifts what they
  // set. The index isn't checked and must stay inside the structure.
  void SetWord(i32 k, i32 value) { memcpy(reinterpret_cast<u8*>(&prefs) + 4 * k, &value, 4); }
  void SetLevels(i32 value) {
    for (i32 k : {2, 3, 4, 5, 6, 7, 8, 9, 11, 13}) SetWord(k, value);
  }
  Preferences prefs{};
  Preferences* saved = nullptr;
  FakePlatform platform;
};

TEST_F(DetailSwitchTest, SwitchesFollowTheLevelsTheViewAndTheModes) {
  // One row of inputs and expected switches. The shift s is 7 - zoom, so s = 1 means zoom 6. The
  // two result arrays are matched by position with the arrays gathered after
  // ComputeDetailSwitches, so a new switch must be added at the same place in both and in every
  // row.
  struct Case {
    const char* what;
    i32 levels, s;
    std::vector<std::pair<i32, i32>> words;
    i32 main, panel, animation, pick, tool17, electrified, recentChange;
    // smooth, textures, fill, ramp, grid lines, grid colour, hide kind 0, hide kind 5
    i32 ground[8];
    // animate, depth sort, track, vegetation, buildings, vehicles, shadows, labels, masts, flags, objects
    i32 objects[11];
  };
  // The first two rows differ only in s and pin the comparison of levels with it: level 0 keeps
  // textures, track and buildings on at s = 0 and turns them off at s = 1. Likewise masts are
  // expected at s = 1 and no longer at s = 2 in otherwise equal rows.
  const std::vector<Case> cases = {
      {"levels 0 at zoom 7",
       0,
       0,
       {},
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0},
       {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},
      {"levels 0 at zoom 6",
       0,
       1,
       {},
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       {0, 0, 0, 0, 1, 1, 1, 1},
       {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"colour fill at zoom 4",
       0,
       3,
       {{13, 3}, {15, 1}},
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       {0, 0, 1, 1, 1, 0, 0, 1},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"water animation",
       5,
       2,
       {{14, 1}, {16, 1}, {22, 2}},
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0},
       {1, 1, 1, 1, 1, 1, 1, 1, 0, 2, 1}},
      {"the animation pass",
       5,
       2,
       {{14, 1}},
       0,
       0,
       1,
       0,
       0,
       0,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0},
       {1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0}},
      {"picking", 5, 1, {{22, 1}}, 0, 0, 0, 1, 0, 1, 0, {1, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1}},
      {"masts at zoom 6", 5, 1, {}, 0, 0, 0, 0, 0, 1, 0, {1, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
      {"no masts at zoom 5",
       5,
       2,
       {},
       0,
       0,
       0,
       0,
       0,
       1,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0},
       {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},
      {"the panel view",
       0,
       3,
       {{15, 1}, {13, 5}},
       0,
       1,
       0,
       0,
       0,
       0,
       0,
       {0, 0, 1, 1, 0, 0, 0, 0},
       {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1}},
      {"the track tool",
       0,
       3,
       {{13, 5}},
       0,
       0,
       0,
       0,
       1,
       0,
       0,
       {0, 0, 1, 1, 0, 0, 0, 0},
       {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"after a main view change",
       5,
       0,
       {{12, 1}, {30, 1}},
       1,
       0,
       0,
       0,
       0,
       0,
       1,
       {0, 0, 1, 1, 0, 0, 0, 0},
       {0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0}},
      {"a settled main view",
       5,
       0,
       {{12, 1}, {30, 1}},
       1,
       0,
       0,
       0,
       0,
       0,
       0,
       {1, 1, 0, 0, 0, 0, 0, 0},
       {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from default preferences, because the single words set by an earlier case
    // would otherwise stay in force.
    prefs = Preferences{};
    SetLevels(c.levels);
    // The single words go in after the common level, so they win where both name the same word.
    // The colour fill row sets all levels to 0 and then raises word 13 to 3.
    for (const auto& [k, v] : c.words) SetWord(k, v);
    gRasterState.shift = c.s;
    gMapPass.mainView = c.main;
    gMapPass.panelView = c.panel;
    gMapPass.zoom = 7 - c.s;
    gAnimationPass = c.animation;
    gPickMode = c.pick;
    gMapTool.kind = c.tool17 ? 17 : 0;
    gMapTool.subType = c.tool17 ? 3 : 0;
    gGameState.ElectricTrackCells = c.electrified;
    // Moving the clock on first leaves a change time of 0 at least 5000 ticks in the past, which
    // must count as settled. A recent change is placed 1999 ticks back, and the last two rows
    // differ in this alone.
    platform.Advance(5000);
    gViewChangeTime = c.recentChange ? PlatformTicks() - 1999 : 0;
    ComputeDetailSwitches();
    const RasterState& rs = gRasterState;
    const MapDetailSwitches& d = gMapDetail;
    const i32 ground[8] = {rs.smoothShading,
                           rs.texturesOn,
                           rs.flatFillOn,
                           rs.rampNeeded,
                           rs.gridLinesOn,
                           rs.gridColourFromTerrain,
                           rs.hiddenDecorationKinds[0],
                           rs.hiddenDecorationKinds[5]};
    const i32 objects[11] = {rs.animateTerrain, d.depthSort, d.trackDetail, d.vegetationOn, d.buildingsOn, d.vehiclesOn,
                             d.shadowsOn,       d.labelsOn,  d.mastsOn,     d.flagMarkers,  d.objectsOn};
    // Comparing whole vectors prints all the switches of a failing case at once, and the loop goes
    // on to the remaining cases.
    EXPECT_EQ(std::vector<i32>(ground, ground + 8), std::vector<i32>(c.ground, c.ground + 8));
    EXPECT_EQ(std::vector<i32>(objects, objects + 11), std::vector<i32>(c.objects, c.objects + 11));
  }
}

// Whole passes on the sample data's banks, into canary-filled 16-bit targets
// with a guard band around the view.
class RendererTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    ResetPreferences();
    ApplyDetailPreset(5);
    gPreferences->gridLines = 0;  // no grid
  }
  // The views are unregistered first, while the list that holds them is still alive. The images,
  // the world and the preferences go next, and the base fixture is torn down last because it was
  // set up first.
  void TearDown() override {
    for (Viewport& view : views) UnregisterViewport(&view);
    if (imagesLoaded) ReleaseWorldImages();
    gTerrainTextureBank = nullptr;
    DestroyMapWorld();
    FreePreferences();
    gAnimationPass = gMeasureOnly = gClipToChangedArea = gPickMode = 0;
    guitest::GuiTest::TearDown();
  }
  void MakeWorld(i32 w, i32 h) {
    ASSERT_TRUE(CreateMapWorld(w, h));
    // The images are loaded once per test, with the first world. A test that makes several worlds
    // keeps using the same banks, and TearDown releases them only if this flag was set.
    if (!imagesLoaded) {
      LoadWorldImages();
      imagesLoaded = true;
      gTerrainTextureBank = gTerrainBanks[0];
    }
  }
  // A registered view whose centre shows the map's centre.
  Viewport* Show(i32 zoom, i32 rotation, i32 width, i32 height) {
    // The registered pointer refers to the list element itself. A std::list keeps its elements in
    // place when more are added, so views shown earlier stay valid; a vector could move them.
    views.push_back(MakeView(zoom, rotation, width, height));
    Viewport* view = &views.back();
    i32 minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
    // Bit 0 of k picks the x side and bit 1 the y side, so k = 3 is the corner at full width and
    // height. The bounds of all four projected corners are needed because each rotation puts
    // different corners outermost.
    for (i32 k = 0; k < 4; ++k) {
      i32 x, y;
      ProjectVertex(rotation, (k & 1) ? gMapWidth : 0, (k & 2) ? gMapHeight : 0, 0, &x, &y);
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const i32 s = 7 - zoom;
    // The sum and the halving bind tighter than the shift, so the centre is found at full scale
    // and then reduced to the view's zoom. With bounds adding up to 600, s = 1 and a width of 400,
    // the origin is 300 >> 1 = 150, less 200, which is -50.
    view->originX = ((minX + maxX) / 2 >> s) - width / 2;
    view->originY = ((minY + maxY) / 2 >> s) - height / 2;
    RegisterViewport(view);
    return view;
  }
  // A target of the view's size with a guard band of `band` pixels on every side.
  struct Canvas {
    Canvas(i32 w, i32 h, i32 b) : band(b) {
      InitSurface(&surface, SURF_RAW, w + 2 * b, h + 2 * b, 0);
      Fill();
    }
    ~Canvas() { FreeSurfacePixels(&surface); }
    // The destructor frees the pixels, so a copied canvas would free the same memory twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void Fill() { std::fill(Pixels(), Pixels() + static_cast<size_t>(surface.width) * surface.height, kCanary); }
    u16* Pixels() { return static_cast<u16*>(surface.pixels); }
    // Takes view coordinates, and negative ones reach into the guard band. With a 400 pixel view
    // and a band of 8, a row is 416 pixels, so (0, 0) is index 8 * 416 + 8 = 3336 and (-8, -8) is
    // index 0.
    u16 At(i32 x, i32 y) { return Pixels()[static_cast<size_t>(y + band) * surface.width + x + band]; }
    std::vector<u16> Copy() {
      return std::vector<u16>(Pixels(), Pixels() + static_cast<size_t>(surface.width) * surface.height);
    }
    // Here w and h are the view's size without the band. Pixels inside the view are skipped, so
    // only writes past its edges count.
    bool BandIntact(i32 w, i32 h) {
      for (i32 y = -band; y < h + band; ++y)
        for (i32 x = -band; x < w + band; ++x)
          if ((x < 0 || y < 0 || x >= w || y >= h) && At(x, y) != kCanary) return false;
      return true;
    }
    Surface surface{};
    i32 band;
  };
  void Draw(Viewport* view, Canvas& canvas) {
    // The view's top left corner lands on target pixel (band, band). Areas given in target
    // coordinates, such as gChangedArea, therefore have to be shifted by the band.
    DrawViewport(view, &canvas.surface, canvas.band, canvas.band, 0, 0, 9999, 9999);
  }

  // Every detail level 0 (levels compare with 7 - zoom).
  static void LevelsZero() {
    Preferences& p = *gPreferences;
    p.detail8 = p.detail12 = p.farViewLimit = p.detail20 = p.detail24 = p.detail28 = 0;
    p.nearViewLimit = p.detail36 = p.detail44 = p.colourFillLevel = 0;
  }

  // The value must differ from 0, which the tests read as a cleared pixel, so that cleared and
  // untouched pixels can be told apart.
  static constexpr u16 kCanary = 0xBEEF;
  std::list<Viewport> views;
  bool imagesLoaded = false;
};

// Signed distance in pixels from the inside of a convex polygon's edges (positive inside).
double InsideBy(const std::vector<std::pair<double, double>>& poly, double px, double py) {
  // The mean of the corners lies inside a convex polygon and serves below to decide which side of
  // each edge is the inner one, so the corners may run either way round.
  double cx = 0, cy = 0;
  for (const auto& p : poly) cx += p.first, cy += p.second;
  cx /= poly.size(), cy /= poly.size();
  double best = 1e9;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto [ax, ay] = poly[i];
    const auto [bx, by] = poly[(i + 1) % poly.size()];
    const double nx = by - ay, ny = ax - bx, len = std::hypot(nx, ny);
    // Two equal corners give an edge without a direction; dividing by its length would spoil the
    // result.
    if (len == 0) continue;
    double d = ((px - ax) * nx + (py - ay) * ny) / len;
    // The sign is turned so that the centre's side is positive. For a square from 0 to 10, the
    // point (3, 5) is 3, 7, 5 and 5 from the edges and yields 3, while (-2, 5) yields -2.
    if (((cx - ax) * nx + (cy - ay) * ny) < 0) d = -d;
    best = std::min(best, d);
  }
  return best;
}

TEST_F(RendererTest, LevelsZeroDrawTexturedGroundAtZoom7AndAPlainGridAtZoom6) {
  MakeWorld(3, 3);
  LevelsZero();
  for (i32 zoom : {7, 6}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    Viewport* view = Show(zoom, 0, 400, 300);
    Canvas canvas(400, 300, 8);
    Draw(view, canvas);
    i32 inside = 0, clear = 0;
    const i32 s = 7 - zoom;
    std::vector<std::pair<double, double>> diamond;
    for (auto [vx, vy] : {std::pair{0, 0}, {3, 0}, {3, 3}, {0, 3}}) {
      i32 x, y;
      ProjectVertex(0, vx, vy, 0, &x, &y);
      // The same shift and origin as in Show turn a projected corner into a view pixel. Changing
      // one without the other would move the sampled area off the drawn map.
      diamond.push_back({(x >> s) - view->originX, (y >> s) - view->originY});
    }
    for (i32 y = 0; y < 300; ++y) {
      for (i32 x = 0; x < 400; ++x) {
        // A margin of 3 pixels leaves out the map's border, where rounding decides which pixels
        // are covered.
        if (InsideBy(diamond, x, y) < 3) continue;
        ++inside;
        clear += canvas.At(x, y) == 0;
        EXPECT_NE(canvas.At(x, y), kCanary);
      }
    }
    // Without enough sampled pixels the checks below would say little, so the test stops here.
    ASSERT_GT(inside, 100);
    if (zoom == 7) {
      EXPECT_EQ(clear, 0) << "textured ground covers the map";
    }
    if (zoom == 6) {
      // Most of the ground must be plain clear, but not all of it, since the grid lines colour
      // some pixels.
      EXPECT_GT(clear, inside * 3 / 4) << "a plain clear";
      EXPECT_LT(clear, inside) << "with grid lines";
    }
    EXPECT_TRUE(canvas.BandIntact(400, 300));
  }
}

}  // namespace

namespace {

TEST(ClipSegment, ClipsToTheRectangleOrNamesWhatToClear) {
  // The rectangle runs from 0 to 10 inclusive on both axes, and mapLeft tells on which side of the
  // segment the map lies. For a fill, out is the rectangle to clear instead of a segment; when
  // there is nothing to do, the coordinates must come back unchanged.
  struct Case {
    const char* what;
    i32 in[4];
    i32 mapLeft;
    i32 result;
    i32 out[4];
  };
  // The start moved from (-4, 0) towards (4, 4) reaches x = 0 halfway, at y = 2. The end moved
  // back from (15, 10) towards (5, 5) meets x = 10 at 7.5, which is expected as 7. Fills span the
  // full width and order their rows, so rows 8 to 2 become 2 to 8, and -3 to 20 becomes 0 to 10.
  const Case cases[] = {
      {"wholly above, map left", {0, -5, 10, -2}, 1, CLIP_SEGMENT_NOTHING, {0, -5, 10, -2}},
      {"wholly below, map right", {2, 12, 8, 15}, 0, CLIP_SEGMENT_NOTHING, {2, 12, 8, 15}},
      {"wholly left, map left: its rows", {-5, 2, -1, 8}, 1, CLIP_SEGMENT_FILL, {0, 2, 10, 8}},
      {"wholly left, rows clamped", {-5, -3, -1, 20}, 1, CLIP_SEGMENT_FILL, {0, 0, 10, 10}},
      {"wholly left, map right", {-5, 2, -1, 8}, 0, CLIP_SEGMENT_NOTHING, {-5, 2, -1, 8}},
      {"wholly right, map left", {12, 2, 15, 8}, 1, CLIP_SEGMENT_NOTHING, {12, 2, 15, 8}},
      {"wholly right, map right: its rows", {12, 8, 15, 2}, 0, CLIP_SEGMENT_FILL, {0, 2, 10, 8}},
      {"inside", {2, 2, 8, 5}, 1, CLIP_SEGMENT_INSIDE, {2, 2, 8, 5}},
      {"the start moved onto the left side", {-4, 0, 4, 4}, 1, CLIP_SEGMENT_INSIDE, {0, 2, 4, 4}},
      {"the end moved onto the right side", {5, 5, 15, 10}, 1, CLIP_SEGMENT_INSIDE, {5, 5, 10, 7}},
      {"both moved", {-2, 5, 12, 5}, 1, CLIP_SEGMENT_INSIDE, {0, 5, 10, 5}},
      {"a vertical segment across", {5, -3, 5, 13}, 1, CLIP_SEGMENT_INSIDE, {5, 0, 5, 10}},
      {"a point inside", {3, 3, 3, 3}, 0, CLIP_SEGMENT_INSIDE, {3, 3, 3, 3}},
      {"a point left of it, map left", {-2, 4, -2, 4}, 1, CLIP_SEGMENT_FILL, {0, 4, 10, 4}},
      {"passing the top right corner, map left", {8, -5, 15, 2}, 1, CLIP_SEGMENT_NOTHING, {8, -5, 15, 2}},
      {"passing the top right corner, map right", {8, -5, 15, 2}, 0, CLIP_SEGMENT_FILL, {0, 0, 10, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call changes its coordinates in place, so it works on copies and the table stays as
    // written.
    i32 x0 = c.in[0], y0 = c.in[1], x1 = c.in[2], y1 = c.in[3];
    const i32 result = ClipSegmentToRect(x0, y0, x1, y1, 0, 0, 10, 10, c.mapLeft);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ((std::vector<i32>{x0, y0, x1, y1}), std::vector<i32>(c.out, c.out + 4));
  }
}

using Polygon = std::vector<std::pair<double, double>>;

// The map's ground outline at height 0 and its two wall faces, in view pixels.
struct Outline {
  Polygon ground;
  Polygon walls[2];
};

Outline OutlineOf(const Viewport* view) {
  const i32 r = view->rotation, s = 7 - view->zoom, W = gMapWidth, H = gMapHeight;
  // The map's four edges in order round its corners. GetFrontWalls returns indices into this same
  // numbering, so the rows can't be reordered on their own.
  const i32 ends[4][4] = {{0, 0, W, 0}, {W, 0, W, H}, {W, H, 0, H}, {0, H, 0, 0}};
  auto at = [&](i32 vx, i32 vy, i32 h) {
    i32 x, y;
    ProjectVertex(r, vx, vy, h, &x, &y);
    return std::pair<double, double>((x >> s) - view->originX, (y >> s) - view->originY);
  };
  Outline o;
  for (const auto& e : ends) o.ground.push_back(at(e[0], e[1], 0));
  i32 edges[2], light[2];
  GetFrontWalls(r, edges, light);
  for (i32 k = 0; k < 2; ++k) {
    const i32* e = ends[edges[k]];
    o.walls[k] = {at(e[0], e[1], 0), at(e[2], e[3], 0), at(e[2], e[3], WALL_FOOT_HEIGHT),
                  at(e[0], e[1], WALL_FOOT_HEIGHT)};
    for (auto& p : o.walls[k]) p.second += 1;
  }
  return o;
}

TEST_F(RendererTest, NothingIsLeftUnclearedOutsideTheMapAndAChangedAreaRepaintsAsTheWhole) {
  // Near, the walls hide much of what lies below the front edges; far, little.
  const i32 configs[2][3] = {{6, 5, 5}, {30, 25, 3}};
  for (const auto& [mw, mh, zoom] : configs) {
    // Registered pointers must be withdrawn before the list is emptied, or they would refer to
    // destroyed views.
    for (Viewport& v : views) UnregisterViewport(&v);
    views.clear();
    MakeWorld(mw, mh);
    gPreferences->detail12 = -1;  // no textures: every cell filled with its colour
    gPreferences->colourFillLevel = 5;
    const i32 width = 300, height = 260;
    for (i32 r = 0; r < 4; ++r) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " rotation " << r);
      Viewport* view = Show(zoom, r, width, height);
      Canvas whole(width, height, 8);
      Draw(view, whole);
      const Outline o = OutlineOf(view);
      i32 inside = 0, outside = 0;
      for (i32 y = 0; y < height; ++y) {
        for (i32 x = 0; x < width; ++x) {
          const double g = InsideBy(o.ground, x, y);
          // A point belongs to the walls if it lies in either face, hence the larger of the two
          // distances.
          const double w = std::max(InsideBy(o.walls[0], x, y), InsideBy(o.walls[1], x, y));
          // Pixels between the two limits are judged neither way, because rounding along the edges
          // may put them on either side.
          if (g >= 2) {
            ++inside;
            EXPECT_NE(whole.At(x, y), 0) << x << "," << y << " inside is cleared";
            EXPECT_NE(whole.At(x, y), kCanary) << x << "," << y << " inside is not drawn";
          } else if (g < -3 && w < -3) {
            ++outside;
            EXPECT_EQ(whole.At(x, y), 0) << x << "," << y << " outside is not cleared";
          }
        }
      }
      EXPECT_GT(inside, 1000);
      EXPECT_GT(outside, 1000);
      ASSERT_TRUE(whole.BandIntact(width, height));
      // Changed areas swept across the edges and corners.
      const std::vector<u16> full = whole.Copy();
      // Each area is 64 by 48 pixels with inclusive ends, and the steps of 29 and 37 are smaller,
      // so neighbouring areas overlap and no view pixel is left untested. Starting at -20 also
      // covers areas that hang over the top and left edges.
      for (i32 top = -20; top < height; top += 37) {
        for (i32 left = -20; left < width; left += 29) {
          Canvas part(width, height, 8);
          gClipToChangedArea = 1;
          gChangedArea = {part.band + left, part.band + top, part.band + left + 63, part.band + top + 47};
          Draw(view, part);
          gClipToChangedArea = 0;
          i32 wrong = 0;
          for (i32 y = -8; y < height + 8; ++y) {
            for (i32 x = -8; x < width + 8; ++x) {
              // The expected area is cut to the view. With left = -20 the area ends at 43, so
              // columns 0 to 43 must match the whole drawing and all else must still hold the
              // canary.
              const bool in = x >= std::max(left, 0) && x <= std::min(left + 63, width - 1) && y >= std::max(top, 0) &&
                              y <= std::min(top + 47, height - 1);
              const u16 want = in ? full[static_cast<size_t>(y + 8) * (width + 16) + x + 8] : kCanary;
              wrong += part.At(x, y) != want;
            }
          }
          EXPECT_EQ(wrong, 0) << "changed area at " << left << "," << top;
        }
      }
    }
  }
}

// Cells facing away flush what is queued before them; with nothing queued
// (a map without objects) only the walk's end flushes.
TEST_F(RendererTest, ACellFacingAwayFlushesOnlyAQueueThatHoldsSomething) {
  MakeWorld(4, 4);
  SetHeight(1, 1, 200);
  SetHeight(2, 2, 0);
  SetHeight(3, 1, 150);
  RefreshAll();
  for (i32 r = 0; r < 4; ++r) {
    SCOPED_TRACE(testing::Message() << "rotation " << r);
    Viewport* view = Show(6, r, 320, 240);
    Canvas canvas(320, 240, 4);
    Draw(view, canvas);  // the mask and the caches
    // Counts the visible cells that the renderer is told to skip. At least one is required in each
    // rotation, otherwise the flush count below would prove nothing about them.
    i32 away = 0;
    const auto* g = static_cast<const CellGradient*>(gCellGradientCache[r]);
    for (i32 i = 0; i < 16; ++i) {
      const CellGradient cell = g[i];
      away += (cell.flags & CELL_GRADIENT_SKIP) && (view->visibleMask[i] & VIS_GROUND);
    }
    EXPECT_GT(away, 0);
    // The counter runs on across draws, so only its difference over the second draw is compared.
    const u64 before = gDrawQueueCounters.flushes;
    Draw(view, canvas);
    EXPECT_EQ(gDrawQueueCounters.flushes - before, 1u) << "once, at the end";
  }
}

TEST_F(RendererTest, TheAnimationPassDrawsOnlyWaterAndRiverGround) {
  gPreferences->richGraphics = 1;  // animated water banks, whatever memory this machine has
  MakeWorld(5, 5);
  MapCell& water = CellAt(1, 1);
  // The assignment replaces the whole terrain word, leaving just the tile number, whereas the
  // river below is added as a flag and keeps the cell's own tile.
  water.terrain = static_cast<u16>(gTerrainClasses[TERRAIN_WATER].firstPlainTile << TERRAIN_TILE_SHIFT);
  CellAt(3, 2).terrain |= TERRAIN_RIVER;
  RefreshAll();
  gPreferences->farViewLimit = 2;  // animated up to s = 2
  for (i32 zoom : {6, 4}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    Viewport* view = Show(zoom, 0, 400, 300);
    Canvas canvas(400, 300, 4);
    Draw(view, canvas);
    // The normal draw comes first and its pixels are then painted over, so whatever differs from
    // the canary afterwards was drawn by the animation pass alone.
    canvas.Fill();
    gAnimationPass = 1;
    Draw(view, canvas);
    gAnimationPass = 0;
    i32 changed = 0, stray = 0;
    const i32 s = 7 - zoom;
    for (i32 y = 0; y < 300; ++y) {
      for (i32 x = 0; x < 400; ++x) {
        if (canvas.At(x, y) == kCanary) continue;
        ++changed;
        bool inCell = false;
        for (auto [cx, cy] : {std::pair{1, 1}, {3, 2}}) {
          Polygon cell;
          for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            i32 px, py;
            ProjectVertex(0, cx + dx, cy + dy, 0, &px, &py);
            cell.push_back({(px >> s) - view->originX, (py >> s) - view->originY});
          }
          // Up to 2 pixels outside a cell's projected outline still count as that cell, to allow
          // for rounding at its edges.
          inCell = inCell || InsideBy(cell, x, y) > -2;
        }
        stray += !inCell;
      }
    }
    if (zoom == 6) {
      EXPECT_GT(changed, 100) << "the water and the river are drawn";
    } else {
      EXPECT_EQ(changed, 0) << "s above the animation level draws nothing";
    }
    EXPECT_EQ(stray, 0);
  }
}

TEST_F(RendererTest, WhatTheNextTickChangesLiesInsideTheMeasuredArea) {
  gPreferences->richGraphics = 1;  // animated water banks, whatever memory this machine has
  MakeWorld(8, 6);
  const i32 waterTile = gTerrainClasses[TERRAIN_WATER].firstPlainTile;
  for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {5, 4}})
    CellAt(x, y).terrain = static_cast<u16>(waterTile << TERRAIN_TILE_SHIFT);
  RefreshAll();
  for (i32 r = 0; r < 4; ++r) {
    SCOPED_TRACE(testing::Message() << "rotation " << r);
    Viewport* view = Show(6, r, 400, 300);
    Canvas before(400, 300, 4), after(400, 300, 4);
    gMapAnimTick = 3;
    Draw(view, before);
    gPrevMapAnimTick = 3;
    gMapAnimTick = 4;
    gMeasureOnly = gAnimationPass = 1;
    // An inverted rectangle stands for an empty area. If the measuring pass added nothing, each
    // changed pixel would fall outside it and the test would fail.
    gChangedArea = {10000, 10000, -1, -1};
    Canvas measured(400, 300, 4);
    Draw(view, measured);
    gMeasureOnly = gAnimationPass = 0;
    const ChangedArea area = gChangedArea;
    // The comparison with a fresh canvas covers the view's inside too, which the band check leaves
    // out.
    EXPECT_TRUE(measured.BandIntact(400, 300) && measured.Copy() == Canvas(400, 300, 4).Copy())
        << "measuring draws nothing";
    Draw(view, after);
    i32 differ = 0, outside = 0;
    for (i32 y = 0; y < 300; ++y) {
      for (i32 x = 0; x < 400; ++x) {
        if (before.At(x, y) == after.At(x, y)) continue;
        ++differ;
        // The measured area is in target coordinates, so the canvas band of 4 is added to the view
        // pixel before comparing.
        const i32 tx = x + 4, ty = y + 4;  // target coordinates
        outside += tx < area.left || tx > area.right || ty < area.top || ty > area.bottom;
      }
    }
    EXPECT_GT(differ, 0) << "the water moves";
    EXPECT_EQ(outside, 0);
  }
  // The ticks are global and aren't reset by the fixture.
  gMapAnimTick = gPrevMapAnimTick = 0;
}

TEST_F(RendererTest, GuardBandsHoldForViewsFarPastEveryEdge) {
  const std::pair<i32, i32> sizes[] = {{1, 1}, {1, 7}, {9, 2}, {500, 500}};
  for (auto [w, h] : sizes) {
    MakeWorld(w, h);
    for (i32 r = 0; r < 4; ++r) {
      for (i32 zoom = 2; zoom <= 7; ++zoom) {
        Viewport* view = Show(zoom, r, 48, 32);
        const i32 cx = view->originX, cy = view->originY;
        for (auto [dx, dy] : {std::pair{0, 0}, {-100000, 0}, {100000, 0}, {0, -100000}, {0, 100000}, {-40, 30}}) {
          view->originX = cx + dx;
          view->originY = cy + dy;
          // The origin was changed directly in the view, so the whole map is marked dirty before
          // each draw. The range ends at w - 1 and h - 1 because the bounds name cells, not
          // corners.
          AddViewportDirtyCells(view, 0, 0, w - 1, h - 1);
          Canvas canvas(48, 32, 6);
          Draw(view, canvas);
          EXPECT_TRUE(canvas.BandIntact(48, 32))
              << w << "x" << h << " rotation " << r << " zoom " << zoom << " at " << dx << "," << dy;
        }
      }
    }
    // Each size leaves 24 registered views behind, one for every rotation and zoom. They are
    // dropped here so that the next world starts without them.
    for (Viewport& view : views) UnregisterViewport(&view);
    views.clear();
  }
}

}  // namespace
