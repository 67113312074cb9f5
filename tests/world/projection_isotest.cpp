// Map projection and picking over vertex caches built as the map display
// builds them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "mapview/viewport.h"
#include "engine/preferences.h"
#include "sim/rolling_stock.h"
#include "track_fakes.h"
#include "track_lay_fakes.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/track_lay.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_tables.h"
#include "world_fakes.h"

namespace {

// The map display's full-scale projection of every vertex, heights included.
void BuildVertexCache(i32 r) {
  const i32 w = gMapWidth, h = gMapHeight;
  const i32 row = (r & 1) ? h + 1 : w + 1;
  free(gVertexCache[r]);
  auto* cache = static_cast<ProjectedVertex*>(malloc(sizeof(ProjectedVertex) * (w + 1) * (h + 1)));
  for (i32 vy = 0; vy <= h; ++vy) {
    for (i32 vx = 0; vx <= w; ++vx) {
      i32 u = vx, v = vy;
      if (r == 1) u = vy, v = w - vx;
      if (r == 2) u = w - vx, v = h - vy;
      if (r == 3) u = h - vy, v = vx;
      const i32 height = gHeightGrid[vx + vy * (w + 1)].height;
      cache[u + v * row] = {static_cast<i16>((u - v) * 64), static_cast<i16>((u + v) * 32 - 2 * height)};
    }
  }
  gVertexCache[r] = cache;
}

void FreeVertexCaches() {
  for (void*& cache : gVertexCache) free(cache), cache = nullptr;
}

Viewport MakeView(i32 zoom, i32 rotation) {
  Viewport view = {};
  view.zoom = zoom;
  view.rotation = rotation;
  view.width = 640;
  view.height = 480;
  view.visMinX = 0;
  view.visMinY = 0;
  view.visMaxX = gMapWidth - 1;
  view.visMaxY = gMapHeight - 1;
  return view;
}

class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeTrackWorld(13, 9); }
  void TearDown() override {
    FreeVertexCaches();
    DestroyTrackWorld();
  }
};

TEST_F(ProjectionTest, FlatProjectionCases) {
  Viewport view = MakeView(7, 0);
  i32 x = 0, y = 0;
  EXPECT_EQ(ProjectCellPoint(&view, 1, 1, 0, 0, &x, &y), 64);
  EXPECT_EQ(x, 0);
  i32 cx = 0, cy = 0;
  EXPECT_TRUE(PickCellAtScreenFlat(&view, 0, 64, &cx, &cy));
  EXPECT_EQ(cx, 1);
  EXPECT_EQ(cy, 1);
  DestroyTrackWorld();
  MakeTrackWorld(10, 10);
  view.rotation = 1;
  EXPECT_EQ(ProjectCellPoint(&view, 0, 0, 0, 0, &x, &y), 319);
  EXPECT_EQ(x, -639);
  // Off the map the computed cell is still given.
  view.rotation = 0;
  EXPECT_FALSE(PickCellAtScreenFlat(&view, 0, -64, &cx, &cy));
  EXPECT_EQ(cx, -1);
  EXPECT_EQ(cy, -1);
}

TEST_F(ProjectionTest, FlatPickInvertsTheProjectionAtEveryRotationAndZoom) {
  // The projected centre of a cell is the projection of the sub-unit point
  // that the rotation mirrors onto (32, 32): mirrored sub-units run 63 - u.
  const i32 centreU[4] = {32, 31, 31, 32};
  const i32 centreV[4] = {32, 32, 31, 31};
  for (i32 r = 0; r < 4; ++r) {
    for (i32 z = 2; z <= 7; ++z) {
      Viewport view = MakeView(z, r);
      view.originX = -37;
      view.originY = 11;
      for (i32 y = 0; y < 9; ++y) {
        for (i32 x = 0; x < 13; ++x) {
          i32 sx = 0, sy = 0;
          ProjectCellPoint(&view, x, y, centreU[r], centreV[r], &sx, &sy);
          i32 cx = -9, cy = -9;
          ASSERT_TRUE(PickCellAtScreenFlat(&view, (sx >> (7 - z)) - view.originX, (sy >> (7 - z)) - view.originY,
                                           &cx, &cy));
          ASSERT_EQ(cx, x) << "rotation " << r << " zoom " << z << " cell " << x << "," << y;
          ASSERT_EQ(cy, y) << "rotation " << r << " zoom " << z << " cell " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ProjectionTest, ExactPickOnFlatGroundFindsEveryCentre) {
  for (i32 r = 0; r < 4; ++r) {
    BuildVertexCache(r);
    for (i32 z = 2; z <= 7; ++z) {
      Viewport view = MakeView(z, r);
      for (i32 y = 0; y < 9; ++y) {
        for (i32 x = 0; x < 13; ++x) {
          ProjectedQuad quad;
          ASSERT_TRUE(GetCellQuad(r, x, y, &quad));
          i32 sx = 0, sy = 0;
          ProjectQuadPoint(&quad, 32, 32, &sx, &sy);
          i32 cx = -9, cy = -9;
          ASSERT_TRUE(PickCellAtScreen(&view, sx >> (7 - z), sy >> (7 - z), &cx, &cy, 1));
          ASSERT_EQ(cx, x) << "rotation " << r << " zoom " << z;
          ASSERT_EQ(cy, y) << "rotation " << r << " zoom " << z;
        }
      }
    }
  }
}

// What "fvntool render --cell" prints: the ground centre of every cell, on
// flat ground and on gentle hills, picks that cell back, at every rotation
// and zoom and with the view's origin anywhere.
TEST_F(ProjectionTest, GroundCentresPickTheirCellBack) {
  for (const bool hilly : {false, true}) {
    for (i32 vy = 0; vy < gVertexHeight; ++vy)
      for (i32 vx = 0; vx < gVertexWidth; ++vx)
        gHeightGrid[vx + vy * gVertexWidth].height = static_cast<i16>(hilly ? (vx * 7 + vy * 3) % 5 * 4 : 0);
    for (i32 r = 0; r < 4; ++r) {
      BuildVertexCache(r);
      for (i32 z = 2; z <= 7; ++z) {
        Viewport view = MakeView(z, r);
        view.originX = -200 + 37 * r;
        view.originY = 15 - 11 * z;
        for (i32 y = 0; y < 9; ++y)
          for (i32 x = 0; x < 13; ++x) {
            i32 px = 0, py = 0, cx = -9, cy = -9;
            ASSERT_TRUE(ProjectCellGroundCentre(&view, x, y, &px, &py));
            ASSERT_TRUE(PickCellAtScreen(&view, px, py, &cx, &cy, 1));
            ASSERT_EQ(cx * 100 + cy, x * 100 + y) << "hilly " << hilly << " rotation " << r << " zoom " << z;
          }
        i32 px = 7, py = 7;
        EXPECT_FALSE(ProjectCellGroundCentre(&view, 13, 0, &px, &py));
        EXPECT_EQ(px * 100 + py, 707);
      }
    }
  }
}

TEST_F(ProjectionTest, ExactPickTakesTheFrontCellOverAHill) {
  // Vertex (5, 5) raised by 100 lifts cell (5, 5)'s top 200 pixels, over
  // the place where the flat cell (4, 4) is drawn.
  gHeightGrid[5 + 5 * gVertexWidth].height = 100;
  BuildVertexCache(0);
  Viewport view = MakeView(7, 0);
  i32 cx = 0, cy = 0;
  EXPECT_TRUE(PickCellAtScreenFlat(&view, 0, 288, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);
  EXPECT_TRUE(PickCellAtScreenExact(&view, 0, 288, &cx, &cy));
  EXPECT_EQ(cx, 5);
  EXPECT_EQ(cy, 5);
  // The same inputs are answered from the cache: a flattened hill under an
  // unchanged view is not seen.
  gHeightGrid[5 + 5 * gVertexWidth].height = 0;
  BuildVertexCache(0);
  EXPECT_TRUE(PickCellAtScreenExact(&view, 0, 288, &cx, &cy));
  EXPECT_EQ(cx, 5);
  // Any changed input scans again.
  EXPECT_TRUE(PickCellAtScreenExact(&view, 1, 288, &cx, &cy));
  EXPECT_TRUE(PickCellAtScreenExact(&view, 0, 288, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);
}

TEST_F(ProjectionTest, ExactPickHonoursTheMaskAndTheVisibleRectangle) {
  BuildVertexCache(0);
  Viewport view = MakeView(7, 0);
  std::vector<u8> mask(13 * 9, 0xA0);
  view.visibleMask = mask.data();
  mask[4 + 4 * 13] = 0x60;  // visited for objects only: its ground is not picked
  i32 cx = 0, cy = 0;
  PickCellAtScreenExact(&view, 5, 5, &cx, &cy);  // the mask is not among the cached inputs
  EXPECT_FALSE(PickCellAtScreenExact(&view, 0, 288, &cx, &cy));
  EXPECT_EQ(cx, -1);
  EXPECT_EQ(cy, -1);
  mask[4 + 4 * 13] = 0xE0;
  view.visMaxX = 3;  // outside the visible rectangle
  EXPECT_FALSE(PickCellAtScreenExact(&view, 1, 288, &cx, &cy));
  view.visMaxX = 12;
  EXPECT_TRUE(PickCellAtScreenExact(&view, 0, 288, &cx, &cy));
  EXPECT_EQ(cx, 4);
  // Without a vertex cache for the rotation there is no exact answer.
  view.rotation = 2;
  EXPECT_FALSE(PickCellAtScreenExact(&view, 0, 288, &cx, &cy));
}

TEST_F(ProjectionTest, PointsOnTheEdgesBelongToTheCell) {
  BuildVertexCache(0);
  Viewport view = MakeView(7, 0);
  i32 cx = 0, cy = 0;
  // Top edge of cell (2, 2) from P0 (0, 128) to P1 (64, 160): at x 32, y 144.
  EXPECT_TRUE(PickCellAtScreenExact(&view, 32, 144, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 2);
  // Bottom edge of the front corner cell (12, 8): P2 (256, 704), P1 (320, 672).
  EXPECT_TRUE(PickCellAtScreenExact(&view, 288, 688, &cx, &cy));
  EXPECT_EQ(cx, 12);
  EXPECT_EQ(cy, 8);
  EXPECT_FALSE(PickCellAtScreenExact(&view, 288, 689, &cx, &cy));
}

TEST_F(ProjectionTest, QuadPoints) {
  ProjectedQuad quad = {{{0, 0}, {64, 32}, {0, 64}, {-64, 32}}};
  i32 x = 0, y = 0;
  ProjectQuadPoint(&quad, 0, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ProjectQuadPoint(&quad, 32, 32, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 32);
  ProjectQuadPoint(&quad, 63, 0, &x, &y);
  EXPECT_EQ(x, 63);
  EXPECT_EQ(y, 31);
  ProjectQuadPoint(&quad, 0, 63, &x, &y);
  EXPECT_EQ(x, -63);
  EXPECT_EQ(y, 31);
  // The rotated forms turn the sub-units first.
  struct Case {
    i32 rotation, u, v, tu, tv;
  };
  for (const Case& c : {Case{0, 10, 20, 10, 20}, Case{1, 10, 20, 20, 53}, Case{2, 10, 20, 53, 43},
                        Case{3, 10, 20, 43, 10}}) {
    i32 rx = 0, ry = 0;
    ProjectRotatedQuadPoint(c.rotation, &quad, c.u, c.v, &rx, &ry);
    ProjectQuadPoint(&quad, c.tu, c.tv, &x, &y);
    EXPECT_EQ(rx, x) << c.rotation;
    EXPECT_EQ(ry, y) << c.rotation;
  }
  x = y = 12345;
  ProjectRotatedQuadPoint(4, &quad, 1, 1, &x, &y);
  EXPECT_EQ(x, 12345);
  EXPECT_EQ(y, 12345);
}

TEST_F(ProjectionTest, SectorsCoverAllEightResults) {
  for (i32 r = 0; r < 4; ++r) BuildVertexCache(r);
  for (i32 r = 0; r < 4; ++r) {
    Viewport view = MakeView(7, r);
    ProjectedQuad quad;
    ASSERT_TRUE(GetCellQuad(r, 6, 4, &quad));
    i32 centreX = 0, centreY = 0;
    ProjectQuadPoint(&quad, 32, 32, &centreX, &centreY);
    std::set<i32> seen;
    for (i32 dx = -40; dx <= 40; dx += 4) {
      for (i32 dy = -20; dy <= 20; dy += 2) {
        const i32 sector = PickCellSector(&view, 6, 4, centreX + dx, centreY + dy);
        ASSERT_GE(sector, 0);
        ASSERT_LE(sector, 7);
        seen.insert(sector);
      }
    }
    EXPECT_EQ(seen.size(), 8u) << r;
  }
  Viewport view = MakeView(7, 0);
  FreeVertexCaches();
  EXPECT_EQ(PickCellSector(&view, 6, 4, 0, 0), 0);
}

TEST_F(ProjectionTest, BridgePointsStayLevelWithTheFrontEnd) {
  // East-west track over (3, 3)..(5, 3), the bridge bit on (4, 3) and
  // (5, 3); viewed at rotation 0, east is toward the viewer, so (5, 3) is
  // the front end. Lifting the front end lifts the deck drawn at (3, 3).
  for (i32 x = 3; x <= 5; ++x) Lay(x, 3, 0x44, 1);
  Cell(4, 3)->cover |= COVER_BRIDGE;
  Cell(5, 3)->cover |= COVER_BRIDGE;
  BuildVertexCache(0);
  gMapDrawState = {0, 3, 3, Cell(3, 3), 7};
  i32 flatX = 0, flatY = 0;
  ProjectBridgePoint(10, 20, &flatX, &flatY, 0);
  ProjectedQuad quad;
  GetCellQuad(0, 3, 3, &quad);
  i32 x = 0, y = 0;
  ProjectQuadPoint(&quad, 63, 63, &x, &y);
  EXPECT_EQ(flatX, x + (10 - 20));
  EXPECT_EQ(flatY, y + 15 - 64);
  for (i32 c = 0; c < 4; ++c) SetCornerHeight(5, 3, c, 10, false);
  BuildVertexCache(0);
  i32 liftedX = 0, liftedY = 0;
  ProjectBridgePoint(10, 20, &liftedX, &liftedY, 0);
  EXPECT_EQ(liftedX, flatX);
  EXPECT_EQ(liftedY, flatY - 20);
  // Without the bridge bit the current cell is its own front end.
  Cell(4, 3)->cover &= static_cast<u8>(~COVER_BRIDGE);
  ProjectBridgePoint(10, 20, &x, &y, 0);
  EXPECT_EQ(y, flatY);
  gMapDrawState = {};
}

}  // namespace

namespace {

class RotationImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFakeBankRefs.clear();
    gViewportList = nullptr;
    ReloadRotationImages();  // whatever an earlier test left loaded goes
    gFakeBankRefs.clear();
    memset(gBuildingTypes, 0, sizeof gBuildingTypes);
    memset(gCarTypes, 0, sizeof gCarTypes);
    memcpy(gBuildingTypes[0].code, "sta10", 6);
    gBuildingTypes[0].kind = 0;
    gBuildingTypes[0].imageRefs[1] = 1;  // style C
    memcpy(gBuildingTypes[7].code, "farm1", 6);
    gBuildingTypes[7].kind = 3;
    gBuildingTypes[7].imageRefs[0] = 2;
    memcpy(gCarTypes[3].code, "loco1", 6);
    gCarTypes[3].imageRefs = 1;
    gPreferences->buildingImageSet = 0;
  }
  void TearDown() override {
    gViewportList = nullptr;
    gPreferences->buildingImageSet = 0;
    ReloadRotationImages();
  }
  // Links the views as the registered list.
  void Register(std::vector<Viewport*> views) {
    gViewportList = views.empty() ? nullptr : views[0];
    for (size_t i = 0; i < views.size(); ++i) views[i]->next = i + 1 < views.size() ? views[i + 1] : nullptr;
    ReloadRotationImages();
  }
  i32 Refs(const std::string& name) { return gFakeBankRefs.count(name) ? gFakeBankRefs[name] : 0; }
  i32 Held() {
    i32 held = 0;
    for (const auto& [name, refs] : gFakeBankRefs) {
      EXPECT_GE(refs, 0) << name;
      held += refs;
    }
    return held;
  }
};

TEST_F(RotationImagesTest, ViewsComingAndGoingHoldEachBankOnce) {
  Viewport a = {}, b = {}, c = {};
  a.rotation = b.rotation = 1;
  c.rotation = 3;
  Register({&a, &b, &c});
  for (i32 base : {28, 18, 39, 50, 54}) {
    EXPECT_EQ(Refs("shared " + std::to_string(base + 1)), 1) << base;
    EXPECT_EQ(Refs("shared " + std::to_string(base + 3)), 1) << base;
    EXPECT_EQ(Refs("shared " + std::to_string(base)), 0) << base;
  }
  EXPECT_EQ(Refs("treoak_2.imb"), 1);
  EXPECT_EQ(Refs("city__4.imb"), 1);
  EXPECT_EQ(Refs("bl2stC10.imb"), 1);  // the station's style letter replaces the sixth character
  EXPECT_EQ(Refs("bl4farm1.imb"), 1);
  EXPECT_EQ(Refs("cr2loco1.imb"), 1);
  EXPECT_EQ(Refs("bl2stV10.imb"), 0);  // a style nobody uses
  const i32 twoRotations = Held();
  EXPECT_EQ(twoRotations, 2 * (5 + 13 + 2 + 1));
  Register({&a, &b, &c});  // nothing new
  EXPECT_EQ(Held(), twoRotations);
  Register({&a, &b});
  EXPECT_EQ(Held(), twoRotations / 2);
  EXPECT_EQ(Refs("treoak_4.imb"), 0);
  EXPECT_EQ(gCoverBanks[1][3], nullptr);
  Register({});
  EXPECT_EQ(Held(), 0);
}

TEST_F(RotationImagesTest, TheKeepPreferenceKeepsAllButTheSharedBanks) {
  gPreferences->buildingImageSet = 1;
  Viewport a = {};
  a.rotation = 2;
  Register({&a});
  const i32 loaded = Held();
  Register({});
  EXPECT_EQ(Held(), loaded - 5);
  EXPECT_EQ(Refs("shared 30"), 0);
  EXPECT_EQ(Refs("treoak_3.imb"), 1);
  // Coming back acquires the shared banks again, and the kept ones not twice.
  Register({&a});
  EXPECT_EQ(Held(), loaded);
  gPreferences->buildingImageSet = 0;
  Register({});
  EXPECT_EQ(Held(), 0);
}

}  // namespace

namespace {

// A pointer position over the cell that picks each of the eight sectors.
std::map<i32, std::pair<i32, i32>> SectorPoints(Viewport* view, i32 x, i32 y) {
  ProjectedQuad quad;
  EXPECT_TRUE(GetCellQuad(view->rotation, x, y, &quad));
  i32 centreX = 0, centreY = 0;
  ProjectQuadPoint(&quad, 32, 32, &centreX, &centreY);
  std::map<i32, std::pair<i32, i32>> points;
  for (i32 dx = -40; dx <= 40; dx += 4)
    for (i32 dy = -20; dy <= 20; dy += 2)
      points.emplace(PickCellSector(view, x, y, centreX + dx, centreY + dy), std::make_pair(centreX + dx, centreY + dy));
  return points;
}

TEST_F(ProjectionTest, ChooseFreeDirectionTakesThePointersSectorOrTheNearestOpenOne) {
  BuildVertexCache(0);
  Viewport view = MakeView(7, 0);
  // In the open every sector is free: the pointer's own is taken.
  const auto inner = SectorPoints(&view, 6, 4);
  ASSERT_EQ(inner.size(), 8u);
  for (const auto& [sector, p] : inner) EXPECT_EQ(ChooseFreeDirection(1, &view, 6, 4, p.first, p.second), sector);
  // On the west edge directions 5, 6 and 7 leave the map. The nearest open one
  // by plain difference (no wrap-around, ties to the lower) is taken instead.
  const auto edge = SectorPoints(&view, 0, 4);
  ASSERT_EQ(edge.size(), 8u);
  const i32 expected[8] = {0, 1, 2, 3, 4, 4, 4, 4};
  for (const auto& [sector, p] : edge)
    EXPECT_EQ(ChooseFreeDirection(1, &view, 0, 4, p.first, p.second), expected[sector]) << sector;
}

}  // namespace
