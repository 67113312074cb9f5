// The scenery passes of one cell: trees and other ground cover, catenary
// masts and bridges, read back from the draw queue on flat worlds made
// through CreateWorld. Banks are bare records with an entry count, so an
// entry past its bank would show as a queued entry the bank lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/image_bank.h"
#include "mapview/draw_queue.h"
#include "mapview/map_objects.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "support/map_world.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

using namespace mapworld;

constexpr u32 kBehind = 0xFEFFFFFF;

class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateMapWorld(7, 7));
    for (i32 r = 0; r < 4; ++r) BuildRotationCache(r);
    coverBank.entryCount = 32;
    mastBank.entryCount = 12;
    bridgeBank.entryCount = 128;
    archBank.entryCount = 8;
    endBank.entryCount = 8;
    for (i32 k = 0; k < 14; ++k)
      for (i32 r = 0; r < 4; ++r) gCoverBanks[k][r] = &coverBank;
    for (i32 r = 0; r < 4; ++r) {
      gSharedBanks[28 + r] = &mastBank;
      gSharedBanks[39 + r] = &bridgeBank;
      gSharedBanks[50 + r] = &archBank;
      gSharedBanks[54 + r] = &endBank;
    }
    savedLocal = gLocalCompanyId;
    gLocalCompanyId = 1;
    DiscardDrawQueue();
  }
  void TearDown() override {
    DiscardDrawQueue();
    for (i32 k = 0; k < 14; ++k)
      for (i32 r = 0; r < 4; ++r) gCoverBanks[k][r] = nullptr;
    for (i32 n : {28, 29, 30, 31, 39, 40, 41, 42, 50, 51, 52, 53, 54, 55, 56, 57}) gSharedBanks[n] = nullptr;
    gLocalCompanyId = savedLocal;
    gScenarioSettings.travelledTrackRule = 0;
    gMapDrawState = MapDrawState{};
    DestroyMapWorld();
  }
  // Makes (x, y) the cell a full-scale rotation-r pass is drawing.
  void Enter(i32 x, i32 y, i32 r) {
    SetRasterView(r, 7, 0, 0);
    gMapDrawState = MapDrawState{r, x, y, &CellAt(x, y), 7};
    DiscardDrawQueue();
  }
  // Runs one pass on the cell; the number of entries it queued.
  i32 Run(void (*pass)(), i32 x, i32 y, i32 r) {
    Enter(x, y, r);
    pass();
    return gDrawQueueCount;
  }
  std::vector<DrawQueueEntry> Queued() { return {gDrawQueue, gDrawQueue + gDrawQueueCount}; }
  void Cover(i32 x, i32 y, i32 kind, i32 count, i32 tile = 5) {
    MapCell& c = CellAt(x, y);
    c.terrain = static_cast<u16>(tile << TERRAIN_TILE_SHIFT);
    c.ground = static_cast<u8>((c.ground & ~GROUND_COVER_MASK) | kind);
    c.cover = static_cast<u8>((c.cover & ~COVER_VARIANT_MASK) | count);
    c.flags |= CELL_VEGETATION;
  }
  TrackPiece& Piece(i32 x, i32 y, u8 bits, u8 flags, i32 owner = 1) {
    TrackPiece piece{};
    piece.laidBits = bits;
    piece.flags = flags;
    piece.owner = static_cast<u8>(owner);
    CellAt(x, y).trackPiece = static_cast<u16>(gTrackPiecePool->Add(&piece));
    CellAt(x, y).ground |= GROUND_TRACK;
    return *GetCellTrackPiece(&CellAt(x, y));
  }
  // The ground point, in 1/64 of a cell across the map, of a full-scale
  // screen point over flat cell (x, y): the inverse of the projection of
  // the cell's four map corners in the rotation.
  std::pair<double, double> GroundPoint(i32 x, i32 y, i32 r, i32 sx, i32 sy) {
    i32 ox, oy, ax, ay, bx, by;
    ProjectVertex(r, x, y, 0, &ox, &oy);
    ProjectVertex(r, x + 1, y, 0, &ax, &ay);
    ProjectVertex(r, x, y + 1, 0, &bx, &by);
    const double ux = ax - ox, uy = ay - oy, vx = bx - ox, vy = by - oy, px = sx - ox, py = sy - oy;
    const double det = ux * vy - uy * vx;
    return {64 * (px * vy - py * vx) / det, 64 * (ux * py - uy * px) / det};
  }
  ImageBank coverBank, mastBank, bridgeBank, archBank, endBank;
  i32 savedLocal = 0;
};

TEST_F(SceneryTest, TheSameTreesStandInTheSameGroundPlacesInEveryRotation) {
  struct Tree {
    i32 variant;
    double gx, gy;
  };
  for (i32 kind : {1, 2, 4, 5, 6, 8}) {
    Cover(3, 3, kind, 9, 17);
    std::vector<Tree> first;
    for (i32 r = 0; r < 4; ++r) {
      Enter(3, 3, r);
      DrawVegetation();
      const auto q = Queued();
      ASSERT_EQ(q.size(), 9u) << "kind " << kind;
      std::vector<Tree> trees;
      for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].objectKind, OBJECT_NONE);
        EXPECT_EQ(q[i].bank, &coverBank);
        if (i > 0) {
          EXPECT_LE(q[i - 1].screenY, q[i].screenY) << "back trees first";
        }
        const auto [gx, gy] = GroundPoint(3, 3, r, q[i].screenX, q[i].screenY);
        trees.push_back({q[i].entryIndex, gx, gy});
      }
      if (r == 0) {
        first = trees;
        continue;
      }
      // Each tree matches one of rotation 0 of its variant, within the
      // rounding of the projection.
      std::vector<bool> used(first.size(), false);
      for (const Tree& t : trees) {
        bool found = false;
        for (size_t i = 0; i < first.size() && !found; ++i) {
          if (used[i] || first[i].variant != t.variant) continue;
          if (std::fabs(first[i].gx - t.gx) <= 1.5 && std::fabs(first[i].gy - t.gy) <= 1.5) found = used[i] = true;
        }
        EXPECT_TRUE(found) << "kind " << kind << " rotation " << r << " variant " << t.variant << " at " << t.gx << ", "
                           << t.gy;
      }
    }
  }
}

TEST_F(SceneryTest, KindsDrawOnlyTheTreeVariantsTheyHave) {
  const std::map<i32, std::set<i32>> allowed = {
      {1, {0, 1, 2, 3, 4, 5, 6, 7}}, {5, {0, 1, 2, 3, 4, 5}}, {9, {0, 1, 2, 3, 4, 5}}, {4, {0, 1, 2}}, {6, {0, 1, 2, 3}}};
  for (const auto& [kind, variants] : allowed) {
    std::set<i32> seen;
    for (i32 y = 0; y < 7; ++y)
      for (i32 x = 0; x < 7; ++x) {
        Cover(x, y, kind, 31, 3 + x * 7 + y);
        Enter(x, y, 0);
        DrawVegetation();
        for (const DrawQueueEntry& e : Queued()) seen.insert(e.entryIndex);
      }
    EXPECT_EQ(seen, variants) << "kind " << kind;
  }
}

TEST_F(SceneryTest, AnEdgeCellLeavesOutTheTreesNearNeighboursWithoutVegetation) {
  Cover(3, 3, 1, 16);
  struct Case {
    const char* what;
    bool edge;
    std::vector<std::pair<i32, i32>> open;
    i32 trees;  // trees a side of the cell leaves out: 16 less those of the open sides
  };
  auto near = [](double gx, double gy, i32 dx, i32 dy) {
    return (dx < 0 && gx < 20) || (dx > 0 && gx > 44) || (dy < 0 && gy < 20) || (dy > 0 && gy > 44);
  };
  const std::vector<Case> cases = {
      {"not an edge cell", false, {{-1, 0}, {0, 1}}, 16},
      {"no open neighbour", true, {}, 16},
      {"open to the west", true, {{-1, 0}}, -1},
      {"open to the south and east", true, {{0, 1}, {1, 0}}, -1},
  };
  for (const Case& c : cases) {
    for (i32 y = 2; y <= 4; ++y)
      for (i32 x = 2; x <= 4; ++x) CellAt(x, y).flags &= static_cast<u8>(~(CELL_NO_VEGETATION | CELL_VEGETATION_EDGE));
    if (c.edge) CellAt(3, 3).flags |= CELL_VEGETATION_EDGE;
    for (const auto& [dx, dy] : c.open) CellAt(3 + dx, 3 + dy).flags |= CELL_NO_VEGETATION;
    for (i32 r = 0; r < 4; ++r) {
      Enter(3, 3, r);
      DrawVegetation();
      const auto q = Queued();
      if (c.trees >= 0) {
        EXPECT_EQ(static_cast<i32>(q.size()), c.trees) << c.what;
        continue;
      }
      EXPECT_LT(q.size(), 16u) << c.what;
      EXPECT_GT(q.size(), 0u) << c.what;
      for (const DrawQueueEntry& e : q) {
        const auto [gx, gy] = GroundPoint(3, 3, r, e.screenX, e.screenY);
        for (const auto& [dx, dy] : c.open) EXPECT_FALSE(near(gx, gy, dx, dy)) << c.what << " rotation " << r;
      }
    }
  }
}

TEST_F(SceneryTest, OtherCoverKindsAndEntriesPastTheirBank) {
  struct Case {
    i32 kind, count;
    i32 bankEntries;
    size_t queued;
    u8 objectKind;
  };
  const std::vector<Case> cases = {
      {0, 5, 32, 0, 0},              // no cover
      {14, 5, 32, 0, 0},             // kinds past the banks
      {15, 5, 32, 0, 0},
      {3, 17, 32, 1, OBJECT_SCRUB},  // scrub: its count is the picture
      {3, 17, 17, 0, 0},             // ... past the bank
      {10, 0, 1, 2, OBJECT_SCRUB},   // produce: two of entry 0
      {11, 0, 3, 1, OBJECT_SCRUB},
      {12, 0, 3, 2, OBJECT_SCRUB},
      {13, 7, 24, 1, OBJECT_SCRUB},  // town ground
      {13, 27, 32, 0, 0},            // a picture past the point table
      {1, 31, 1, 0, 0},              // trees of a bank too small for any variant but 0 ...
  };
  for (const Case& c : cases) {
    coverBank.entryCount = static_cast<u16>(c.bankEntries);
    Cover(3, 3, c.kind, c.count, 40);
    Enter(3, 3, 1);
    DrawVegetation();
    const auto q = Queued();
    if (c.kind == 1) {
      for (const DrawQueueEntry& e : q) EXPECT_EQ(e.entryIndex, 0);  // ... keep only the variant-0 trees
      EXPECT_LT(q.size(), 16u);
      continue;
    }
    ASSERT_EQ(q.size(), c.queued) << "kind " << c.kind << " count " << c.count;
    for (const DrawQueueEntry& e : q) {
      EXPECT_EQ(e.objectKind, c.objectKind);
      EXPECT_LT(e.entryIndex, c.bankEntries);
      if (c.kind == 3 || c.kind == 13) {
        EXPECT_EQ(e.entryIndex, c.count);
      }
      if (c.kind == 10) {
        EXPECT_EQ(e.entryIndex, 0);
      }
    }
  }
}

TEST_F(SceneryTest, VegetationDarkensWithTheCellShadeByRotation) {
  Cover(3, 3, 3, 2);
  const struct {
    u8 shade;
    i32 slot[4];
  } cases[] = {{16, {16, 16, 16, 16}}, {31, {21, 19, 18, 19}}, {0, {11, 12, 14, 13}}, {1, {11, 13, 14, 13}}};
  for (const auto& c : cases) {
    CellAt(3, 3).shade = c.shade;
    for (i32 r = 0; r < 4; ++r) {
      ASSERT_EQ(Run(DrawVegetation, 3, 3, r), 1);
      EXPECT_EQ(gDrawQueue[0].paletteSlot, c.slot[r]) << "shade " << int{c.shade} << " rotation " << r;
    }
  }
}

TEST_F(SceneryTest, MastsOfDoubleTrackStandBehindAndInFront) {
  TrackPiece& piece = Piece(3, 3, 0x11, TRACK_CATENARY | TRACK_DOUBLE);
  piece.catenaryAxis = 2;
  for (i32 r = 0; r < 4; ++r) {
    Enter(3, 3, r);
    DrawTrackMasts();
    const auto q = Queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].entryIndex, 9);
    EXPECT_EQ(q[0].depthKey, kBehind);
    EXPECT_EQ(q[1].entryIndex, 8);
    EXPECT_EQ(q[1].depthKey, 1u);
    for (const DrawQueueEntry& e : q) {
      EXPECT_EQ(e.objectKind, OBJECT_MAST);
      EXPECT_EQ(e.paletteSlot, 16);
      EXPECT_EQ(e.bank, &mastBank);
      EXPECT_EQ(e.screenX, q[0].screenX);
      EXPECT_EQ(e.screenY, q[0].screenY);
    }
  }
}

TEST_F(SceneryTest, ASingleMastStandsBehindOrInFrontByRotation) {
  // Per rotation and mast picture 0..3: 1 in front, 0 behind.
  const i32 front[4][4] = {{0, 0, 0, 1}, {1, 1, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 1}};
  TrackPiece& piece = Piece(3, 3, 0x11, TRACK_CATENARY);
  for (i32 m = 0; m < 4; ++m) {
    piece.catenaryAxis = static_cast<u8>(m);
    for (i32 r = 0; r < 4; ++r) {
      ASSERT_EQ(Run(DrawTrackMasts, 3, 3, r), 1);
      EXPECT_EQ(gDrawQueue[0].entryIndex, m);
      EXPECT_EQ(gDrawQueue[0].depthKey, front[r][m] ? 1u : kBehind) << "rotation " << r << " mast " << m;
    }
  }
  // A preview double set counts as double only with its own flag.
  piece.laidBits = 0;
  piece.previewBits = 0x11;
  piece.flags = TRACK_CATENARY | TRACK_DOUBLE;
  piece.catenaryAxis = 0;
  EXPECT_EQ(Run(DrawTrackMasts, 3, 3, 0), 1);
  piece.flags = TRACK_CATENARY | TRACK_PREVIEW_DOUBLE;
  EXPECT_EQ(Run(DrawTrackMasts, 3, 3, 0), 2);
  // Pictures past the bank or the table, and pieces without masts, draw nothing.
  const struct {
    u8 flags, axis;
  } none[] = {{TRACK_CATENARY, 4}, {TRACK_CATENARY | TRACK_PREVIEW_DOUBLE, 4}, {TRACK_ELECTRIC, 0}};
  for (const auto& c : none) {
    piece.flags = c.flags;
    piece.catenaryAxis = c.axis;
    EXPECT_EQ(Run(DrawTrackMasts, 3, 3, 0), 0) << int{c.flags} << " " << int{c.axis};
  }
}

TEST_F(SceneryTest, ABridgeSpanDrawsItsArchOrEndThroughTheOwnersSlot) {
  TrackPiece& piece = Piece(3, 3, 0x11, 0, 2);
  CellAt(3, 3).cover |= COVER_BRIDGE;
  struct Case {
    const char* what;
    i32 owner;
    u8 flags;
    i32 rule;
    u8 bridge;
    ImageBank* bank;
    i32 entry, slot;
  };
  const std::vector<Case> cases = {
      {"another company's arch", 2, 0, 0, 3 << 5, &archBank, 3, 8},
      {"our own arch", 1, 0, 0, 5 << 5, &archBank, 5, 16},
      {"our own end", 1, 0, 0, BRIDGE_END | 7 << 5, &endBank, 7, 16},
      {"travelled, without the rule", 1, TRACK_TRAVELLED, 0, 0, &archBank, 0, 16},
      {"travelled, with the rule", 1, TRACK_TRAVELLED, 1, 0, &archBank, 0, 8},
  };
  for (const Case& c : cases) {
    piece.owner = static_cast<u8>(c.owner);
    piece.flags = c.flags;
    piece.bridgeFlags = c.bridge;
    gScenarioSettings.travelledTrackRule = static_cast<u8>(c.rule);
    ASSERT_EQ(Run(DrawBridge, 3, 3, 0), 1) << c.what;
    const DrawQueueEntry& e = gDrawQueue[0];
    EXPECT_EQ(e.bank, c.bank) << c.what;
    EXPECT_EQ(e.entryIndex, c.entry) << c.what;
    EXPECT_EQ(e.paletteSlot, c.slot) << c.what;
    EXPECT_EQ(e.objectKind, OBJECT_BARRIER);
    EXPECT_EQ(e.depthKey, kBehind);
  }
  // Without the track bit the owner does not matter.
  piece.owner = 2;
  CellAt(3, 3).ground &= static_cast<u8>(~GROUND_TRACK);
  ASSERT_EQ(Run(DrawBridge, 3, 3, 0), 1);
  EXPECT_EQ(gDrawQueue[0].paletteSlot, 16);
}

TEST_F(SceneryTest, BridgeEndsAppearWhereTrackMeetsABridge) {
  // A bridge piece at (3, 3) and its neighbour to the east (direction 2),
  // which rotation 0 looks at from the bridge (toward the viewer).
  TrackPiece& bridge = Piece(3, 3, 0x44, TRACK_ON_RIVER);
  TrackPiece& east = Piece(4, 3, 0x44, 0);
  CellAt(3, 3).ground |= GROUND_RIVER_CROSSING;
  CellAt(4, 3).ground |= GROUND_RIVER_CROSSING;
  bridge.crossingPicture = 4;  // A = 2
  east.crossingPicture = 4;  // A = 2

  EXPECT_EQ(Run(DrawBridge, 3, 3, 0), 0) << "a bridge piece beside plain track toward the viewer";

  // From the plain track (direction 6 looks back at the bridge): an end at
  // the bridge cell moved one cell along x, 64 left and 64 up.
  ASSERT_EQ(Run(DrawBridge, 4, 3, 0), 2);
  ProjectedQuad quad;
  ASSERT_TRUE(GetCellQuad(0, 3 + 1, 3, &quad));
  i32 x, y;
  ProjectQuadPoint(&quad, 63, 63, &x, &y);
  EXPECT_EQ(gDrawQueue[0].screenX, x - 64);
  EXPECT_EQ(gDrawQueue[0].screenY, y - 64);
  EXPECT_EQ(gDrawQueue[0].entryIndex, 4);
  EXPECT_EQ(gDrawQueue[0].depthKey, kBehind);
  EXPECT_EQ(gDrawQueue[1].entryIndex, 5);
  EXPECT_EQ(gDrawQueue[1].depthKey, 1u);
  EXPECT_EQ(gDrawQueue[1].bank, &bridgeBank);
  EXPECT_EQ(gDrawQueue[1].depthCellX, 4);
  EXPECT_EQ(gDrawQueue[1].depthCellY, 3);

  // Both pieces on the river: the bridge piece draws its own end.
  east.flags = TRACK_ON_RIVER;
  EXPECT_EQ(Run(DrawBridge, 3, 3, 0), 2);

  // The last entry of the bank has no partner past it.
  bridge.crossingPicture = 127;
  ASSERT_EQ(Run(DrawBridge, 3, 3, 0), 1);
  EXPECT_EQ(gDrawQueue[0].entryIndex, 127);
}

TEST_F(SceneryTest, ABridgeEndWhoseAnchorCellIsOffTheMapIsNotDrawn) {
  // A bridge piece on the west edge: with A = 2 the anchor moves one cell
  // east in rotation 0 and one cell west, off the map, in rotation 1.
  TrackPiece& bridge = Piece(0, 3, 0, TRACK_ON_RIVER);
  CellAt(0, 3).ground |= GROUND_RIVER_CROSSING;
  bridge.crossingPicture = 4;
  EXPECT_EQ(Run(DrawBridge, 0, 3, 0), 2);
  EXPECT_EQ(Run(DrawBridge, 0, 3, 1), 0);
}

}  // namespace
