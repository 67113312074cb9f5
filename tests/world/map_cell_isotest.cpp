// Map cells and the height grid: clipping, rotated indices, heights and their
// record, the derived flags, decorations and reserved cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/random.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/world_pools.h"
#include "world_fakes.h"

namespace {

// Small terrain tables: class 6 has plain tiles 10..15 and own transition
// tiles from 20; tiles 20..29 are its transition tiles.
enum { PLAIN = 10, TRANSITION = 25, SHORE_TILE = 1, WATER_TILE = 3 };

// Exercises map cells and the shared vertex height grid on a small world that is built and torn
// down around each test. The tests write through the world's functions and then read the global
// grids directly, so they pin the stored bits as well as return values. Height changes also pass
// through two observers: a list of reported rectangles and an optional record that can put old
// heights back. The terrain tables set up here are made up, and the flag, overlay and decoration
// tests depend on which tile numbers they give to which class.
class MapCells : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTestWorld(4, 3);
    memset(gTerrainClasses, 0, sizeof gTerrainClasses);
    memset(gTileTerrainClass, 0, sizeof gTileTerrainClass);
    // Gives all classes distinct tiles from 40 up, clear of the tiles the tests place; classes 0
    // and 6 are overwritten below, so this loop has to come first.
    for (int c = 0; c < TERRAIN_CLASS_COUNT; ++c) {
      gTerrainClasses[c].firstPlainTile = 40 + 2 * c;
      gTerrainClasses[c].firstOwnTransitionTile = 41 + 2 * c;
      gTerrainClasses[c].plainCount = 1;
    }
    gTerrainClasses[0].firstPlainTile = 0;
    gTerrainClasses[0].firstOwnTransitionTile = 3;
    gTerrainClasses[6].firstPlainTile = PLAIN;
    gTerrainClasses[6].plainCount = 6;
    gTerrainClasses[6].firstOwnTransitionTile = 20;
    for (int t = PLAIN; t < 30; ++t) gTileTerrainClass[t] = 6;
    gTileTerrainClass[WATER_TILE] = TERRAIN_WATER;
    gTileTerrainClass[4] = 9;
    gTileTerrainClass[5] = 10;
    gTileTerrainClass[6] = 11;
  }
  void TearDown() override { DestroyTestWorld(); }

  // Replaces the tile number and keeps the low six bits of the terrain word; anything else stored
  // above those bits is lost, so flags such as the river bit must be set afterwards.
  static void SetTile(MapCell* cell, i32 tile) {
    cell->terrain = static_cast<u16>((cell->terrain & 0x3F) | (tile << TERRAIN_TILE_SHIFT));
  }
};

TEST_F(MapCells, GridsAndGlobalsFollowTheMapSize) {
  EXPECT_EQ(gVertexWidth, 5);
  EXPECT_EQ(gVertexDiagonal, 6);
  EXPECT_EQ(gVertexHeight, 4);
  EXPECT_EQ(gMapLastColumn, 3);
  EXPECT_EQ(gMapLastRow, 2);
  EXPECT_EQ(gCornerOffset[2], 6);
  EXPECT_EQ(gCornerOffset[3], 5);
  MapCell* cells = gMapCells;
  // A zero side and a side of 501 are both refused, and the refusal must come before the old grids
  // are freed or the globals change.
  EXPECT_FALSE(AllocateMapGrids(0, 3));
  EXPECT_FALSE(AllocateMapGrids(4, 501));
  EXPECT_EQ(gMapCells, cells);  // a refused size keeps the map
  EXPECT_EQ(gMapWidth, 4);
  // Directions four apart are opposite, so adding 4 modulo 8 turns a step round.
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(gDirDX[(d + 4) % 8], -gDirDX[d]);
    EXPECT_EQ(gDirDY[(d + 4) % 8], -gDirDY[d]);
  }
}

TEST_F(MapCells, ClipRectToMap) {
  // Both ends of the rectangle are inclusive, so on this 4 by 3 map the far corner clips to (3,
  // 2), not (4, 3).
  i32 x0 = -5, y0 = -5, x1 = 4 + 3, y1 = 3 + 3;
  EXPECT_TRUE(ClipRectToMap(x0, y0, x1, y1));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 3);
  EXPECT_EQ(y1, 2);
  // Here x0 = 3 lies past x1 = 2, which counts as empty even though both are on the map; equal
  // ends, as in the next case, still hold one cell.
  i32 a = 3, b = 0, c = 2, d = 0;
  EXPECT_FALSE(ClipRectToMap(a, b, c, d));
  i32 e = 2, f = 2, g = 2, h = 2;
  EXPECT_TRUE(ClipRectToMap(e, f, g, h));
}

TEST_F(MapCells, RotatedVertexIndices) {
  struct Case {
    i32 x, y, rotation, index;
  } const cases[] = {
      {0, 0, 0, 0}, {1, 2, 0, 11}, {0, 0, 1, 12}, {3, 2, 1, 2}, {0, 0, 2, 13}, {3, 2, 2, 0}, {0, 0, 3, 2}, {1, 0, 3, 6},
  };
  // Quarter turns number the vertices with the turned map's row length, 3 + 1 = 4: rotation 3
  // takes (1, 0) to 2 + 1 * 4 = 6. Rotations 0 and 2 keep rows of 5, so (0, 0) under rotation 2
  // gives 3 + 2 * 5 = 13.
  for (const Case& c : cases) EXPECT_EQ(GetRotatedVertexIndex(c.x, c.y, c.rotation), c.index) << c.rotation;
}

TEST_F(MapCells, CornerHeightsAreClampedAndReportTheCellsAround) {
  // Corner 2 of cell (1, 1) is vertex 1 + 5 + 6 = 12. The report covers one cell around the cell
  // passed in, 0..2 both ways, and not the cells around that vertex.
  SetCornerHeight(1, 1, 2, 600, true);
  EXPECT_EQ(gHeightGrid[1 + 1 * 5 + 6].height, 510);
  EXPECT_EQ(gReportedRects, (std::vector<ReportedRect>{{0, 0, 2, 2}}));
  SetCornerHeight(1, 1, 2, 510, true);  // unchanged: nothing reported
  // 2 + 5 + 5 is vertex 12 again, already at 510, so the call is a no-op although cell and corner
  // differ.
  SetCornerHeight(2, 1, 3, 510, true);  // the same vertex through another cell
  EXPECT_EQ(gReportedRects.size(), 1u);
  SetCornerHeight(2, 1, 0, -300, false);
  EXPECT_EQ(gHeightGrid[2 + 1 * 5].height, -255);
  EXPECT_EQ(gReportedRects.size(), 1u);
  // A vertex index reports around its own column and row.
  SetVertexHeight(3 + 2 * 5, 7, true);
  // Vertex 13 is column 3, row 2. The reported rectangle is not clipped: column 4 and row 3 lie
  // off the map, so a receiver has to cope with that.
  EXPECT_EQ(gReportedRects.back(), (ReportedRect{2, 1, 4, 3}));
  SetVertexHeight(5 * 4, 9, true);  // past the grid: ignored
  EXPECT_EQ(gReportedRects.size(), 2u);
}

TEST_F(MapCells, EdgeGradesWeighCornersAndEdgeMiddles) {
  // Corners 0..3 of cell (1, 1): 0, 40, 100, 21. Points 0..7: 20, 40, 70, 100, 60, 21, 10, 0.
  const i32 v = 1 + 1 * 5;
  gHeightGrid[v].height = 0;
  gHeightGrid[v + 1].height = 40;
  gHeightGrid[v + 6].height = 100;
  gHeightGrid[v + 5].height = 21;
  // The grade is height at b minus height at a, over 200, then scaled by how many ends are
  // corners: 0.7092 for two, 0.85 for one, 1 for none. From 6 to 1 this is (40 - 10) / 200 * 0.85.
  struct Case {
    i32 a, b;
    f32 grade;
  } const cases[] = {
      {7, 3, 100 / 200.0f * 0.7092f},  // two corners
      {1, 5, -19 / 200.0f * 0.7092f},
      {0, 3, 80 / 200.0f * 0.85f},  // one corner
      {6, 1, 30 / 200.0f * 0.85f},
      {0, 4, 40 / 200.0f},  // two edge middles
      {4, 6, -50 / 200.0f},
      {2, 2, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GetCellEdgeGrade(v, c.a, c.b), c.grade) << c.a << "-" << c.b;
  // An edge middle rounds down, below zero too: (-3 + 0) >> 1 = -2.
  gHeightGrid[v].height = -3;
  gHeightGrid[v + 1].height = 0;
  // The middle is -2 and corner 0 is -3, a rise of 1; rounding the middle toward zero would give
  // -1 and a rise of 2.
  EXPECT_FLOAT_EQ(GetCellEdgeGrade(v, 7, 0), 1 / 200.0f * 0.85f);
}

TEST_F(MapCells, ARecordedVertexRestoresToItsHeightBeforeTheFirstChange) {
  gHeightGrid[7].height = 33;
  BeginHeightRecord();
  SetVertexHeight(7, 50, true);
  // Cell (2, 1) corner 0 is 2 + 1 * 5 = 7. The second change must not add an entry, or the restore
  // could bring back 50 instead of 33.
  SetCornerHeight(2, 1, 0, 80, true);  // vertex 7 again
  EXPECT_EQ(GetHeightRecordCount(), 1);
  // Pausing stops new entries but keeps the old ones, so the restore below still returns vertex 7
  // to 33 and leaves vertex 8 at 12.
  PauseHeightRecord();
  SetVertexHeight(8, 12, false);  // not recorded
  EXPECT_FALSE(IsHeightRecordOn());
  gReportedRects.clear();
  RestoreRecordedHeights();
  EXPECT_EQ(gHeightGrid[7].height, 33);
  EXPECT_EQ(gHeightGrid[8].height, 12);
  EXPECT_TRUE(gReportedRects.empty());
  EXPECT_EQ(GetHeightRecordCount(), 0);
  // The restore has emptied and ended the record, so this change is not noted and a second restore
  // leaves it in place.
  SetVertexHeight(7, 1, false);  // no record any more
  RestoreRecordedHeights();
  EXPECT_EQ(gHeightGrid[7].height, 1);
}

TEST_F(MapCells, ThousandsOfChangedVerticesRestoreTheGridByteForByte) {
  ASSERT_TRUE(AllocateMapGrids(99, 99));  // 10000 vertices
  const i32 vertices = gVertexWidth * gVertexHeight;
  for (i32 v = 0; v < vertices; ++v) gHeightGrid[v].height = static_cast<i16>((v * 37) % 700 - 250);
  std::vector<MapVertex> original(gHeightGrid, gHeightGrid + vertices);
  BeginHeightRecord();
  // 13 shares no factor with 10000, so the 7000 steps reach 7000 different vertices; the heights
  // run from -300 to 599 and so cross both clamps.
  for (i32 v = 0; v < 7000; ++v) SetVertexHeight((v * 13) % vertices, v % 900 - 300, false);
  // Changes a third of the same vertices again, which must leave the count at 7000 and the first
  // saved heights untouched.
  for (i32 v = 0; v < 7000; v += 3) SetVertexHeight((v * 13) % vertices, 5, false);
  EXPECT_EQ(GetHeightRecordCount(), 7000);
  RestoreRecordedHeights();
  // Compares whole MapVertex records, so a restore that disturbed other fields beside the height
  // would fail too.
  EXPECT_EQ(memcmp(original.data(), gHeightGrid, sizeof(MapVertex) * vertices), 0);
}

TEST_F(MapCells, DiscardingTheRecordKeepsTheChanges) {
  BeginHeightRecord();
  SetVertexHeight(3, 40, false);
  DiscardHeightRecord();
  EXPECT_FALSE(IsHeightRecordOn());
  // With the record discarded there is nothing to put back, so this call must leave 40 standing.
  RestoreRecordedHeights();
  EXPECT_EQ(gHeightGrid[3].height, 40);
}

TEST_F(MapCells, RefreshCellFlagsPassOne) {
  Building* building = reinterpret_cast<Building*>(GetBuilding(gBuildingPool->Add(nullptr)));
  struct Case {
    const char* what;
    // The kind is stored in the cell's ground byte and the variant in its cover byte, which the
    // field names do not suggest.
    i32 tile, kind, variant;
    u16 track;
    bool river, onBuilding;
    bool bare;     // bit 4 expected
    i32 kindAfter; // cover kind expected
  } const cases[] = {
      {"shore with palms", SHORE_TILE, 4, 0, 0, false, false, false, 0},
      {"shore with pines", SHORE_TILE, 2, 3, 0, false, false, true, 2},
      {"pines without a variant", SHORE_TILE, 2, 0, 0, false, false, true, 0},
      {"scrub without a variant keeps", PLAIN, 3, 0, 0, false, false, false, 3},
      {"kind 10 without a variant keeps", PLAIN, 10, 0, 0, false, false, false, 10},
      {"oak without a variant goes", PLAIN, 1, 0, 0, false, false, false, 0},
      {"oak", PLAIN, 1, 5, 0, false, false, false, 1},
      {"water", WATER_TILE, 1, 5, 0, false, false, true, 1},
      {"class 9", 4, 1, 5, 0, false, false, true, 1},
      {"class 10", 5, 1, 5, 0, false, false, true, 1},
      {"class 11", 6, 1, 5, 0, false, false, true, 1},
      {"track", PLAIN, 1, 5, 7, false, false, true, 1},
      {"river", PLAIN, 1, 5, 0, true, false, true, 1},
      {"building over trees", PLAIN, 9, 5, 0, false, true, true, 9},
      {"building in a city", PLAIN, 13, 5, 0, false, true, false, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapCell* cell = GetMapCell(1, 1);
    // Starts from a blank cell, since flags left by the previous row could hide a bit that the
    // refresh fails to set or clear.
    memset(cell, 0, sizeof *cell);
    SetTile(cell, c.tile);
    cell->ground = static_cast<u8>(c.kind);
    cell->cover = static_cast<u8>(c.variant);
    cell->trackPiece = c.track;
    if (c.river) cell->terrain = static_cast<u16>(cell->terrain | TERRAIN_RIVER);
    gFakeBuildingsAt.clear();
    if (c.onBuilding) {
      gFakeBuildingsAt[{1, 1}] = building;
      cell->occupants = 1;  // a building stands in the cell's occupant list
    }
    RefreshCellFlags(1, 1, 1, 1);
    EXPECT_EQ((cell->flags & CELL_NO_VEGETATION) != 0, c.bare);
    EXPECT_EQ(GetCellCoverKind(*cell), c.kindAfter);
    // The vegetation flag needs both a cell that is not bare and a kind that survived: shore with
    // pines keeps kind 2 but is bare, so the flag stays off.
    EXPECT_EQ((cell->flags & CELL_VEGETATION) != 0, !c.bare && c.kindAfter != 0);
  }
}

TEST_F(MapCells, RefreshCellFlagsPassTwoMarksEdgesOfTheVegetation) {
  ASSERT_TRUE(AllocateMapGrids(5, 4));
  for (i32 y = 0; y < 4; ++y) {
    for (i32 x = 0; x < 5; ++x) {
      MapCell* cell = GetMapCell(x, y);
      SetTile(cell, PLAIN);
      cell->ground = 1;
      cell->cover = 5;
    }
  }
  SetTile(GetMapCell(3, 2), WATER_TILE);  // no vegetation next to (2, 2) and (3, 1)
  // The oversized rectangle is clipped to the map, so all 20 cells are refreshed.
  RefreshCellFlags(-10, -10, 10, 10);
  auto edge = [](i32 x, i32 y) { return (GetMapCell(x, y)->flags & CELL_VEGETATION_EDGE) != 0; };
  for (i32 x = 0; x < 5; ++x) {
    EXPECT_TRUE(edge(x, 0));
    EXPECT_TRUE(edge(x, 3));
  }
  for (i32 y = 0; y < 4; ++y) {
    EXPECT_TRUE(edge(0, y));
    EXPECT_TRUE(edge(4, y));
  }
  EXPECT_FALSE(edge(1, 1));
  // (2, 1) touches the water cell (3, 2) only diagonally, and a diagonal neighbour does not make
  // an edge.
  EXPECT_FALSE(edge(2, 1));
  EXPECT_TRUE(edge(3, 1));
  EXPECT_TRUE(edge(2, 2));
  EXPECT_TRUE(edge(3, 2));  // the water cell shows nothing
}

// Packs the kind into the low six bits of the picture word and the picture number above them.
CellDecoration Decoration(i32 kind, i32 picture) {
  CellDecoration node{};
  node.picture = static_cast<u16>(kind | (picture << 6));
  node.rotation = 2;
  node.tint = -8;
  return node;
}

// Walks the cell's chain by pool handle, where 0 ends the list, and returns (kind, picture) pairs
// from head to tail.
std::vector<std::pair<i32, i32>> Decorations(i32 x, i32 y) {
  std::vector<std::pair<i32, i32>> out;
  for (u32 h = GetMapCell(x, y)->decorations; h != 0; h = GetCellDecoration(h)->next) {
    out.push_back({GetDecorationKind(*GetCellDecoration(h)), GetCellDecoration(h)->picture >> 6});
  }
  return out;
}

using Pictures = std::vector<std::pair<i32, i32>>;

TEST_F(MapCells, DecorationsStayInKindOrderNewestFirst) {
  MapCell* cell = GetMapCell(2, 1);
  SetTile(cell, PLAIN);
  AddCellDecoration(2, 1, Decoration(0, 1));
  AddCellDecoration(2, 1, Decoration(3, 2));
  AddCellDecoration(2, 1, Decoration(5, 3));
  EXPECT_EQ(Decorations(2, 1), (Pictures{{5, 3}, {3, 2}, {0, 1}}));
  // The list runs from the highest kind down, and a node goes in front of those of its own kind,
  // so picture 4 lands before picture 2.
  AddCellDecoration(2, 1, Decoration(3, 4));
  EXPECT_EQ(Decorations(2, 1), (Pictures{{5, 3}, {3, 4}, {3, 2}, {0, 1}}));
  const CellDecoration* head = GetCellDecoration(cell->decorations);
  EXPECT_EQ(head->rotation, 2);
  EXPECT_EQ(head->tint, -8);
  EXPECT_TRUE(cell->flags & CELL_DECORATED);
  EXPECT_TRUE(cell->ground & GROUND_NEEDS_OVERLAY);

  // Takes both kind 3 nodes in one call; the result tells whether anything was removed, as the
  // miss on kind 4 shows.
  EXPECT_TRUE(RemoveCellDecorations(2, 1, 3, false));
  EXPECT_EQ(Decorations(2, 1), (Pictures{{5, 3}, {0, 1}}));
  EXPECT_FALSE(RemoveCellDecorations(2, 1, 4, false));
  // With the last argument true, asking for kind 0 also takes the kind 5 node, which empties the
  // list and drops both marks.
  EXPECT_TRUE(RemoveCellDecorations(2, 1, 0, true));
  EXPECT_EQ(cell->decorations, 0u);
  EXPECT_FALSE(cell->flags & CELL_DECORATED);
  EXPECT_FALSE(cell->ground & GROUND_NEEDS_OVERLAY);
  // Freed nodes are used again.
  AddCellDecoration(2, 1, Decoration(1, 9));
  EXPECT_NE(GetCellDecoration(cell->decorations), nullptr);
  EXPECT_EQ(GetCellDecoration(99), nullptr);
}

TEST_F(MapCells, ClearingOverlaysTurnsATransitionTileIntoOnePlainDraw) {
  MapCell* cell = GetMapCell(1, 2);
  SetTile(cell, TRANSITION);
  cell->terrain = static_cast<u16>(cell->terrain | (2 << TERRAIN_ORIENT_SHIFT));
  RefreshCellOverlayFlags(1, 2);
  EXPECT_TRUE(cell->ground & GROUND_NEEDS_OVERLAY);  // a tile outside its class's own
  EXPECT_FALSE(cell->flags & CELL_DECORATED);

  // Learns the expected draw and the seed after it, then rewinds, so the call under test can be
  // checked for both its value and its number of draws.
  SetRandomSeed(12345);
  const i32 draw = RandomRange(0, 5);
  const u32 afterOneDraw = GetRandomSeed();
  SetRandomSeed(12345);
  // False because no decoration was removed, even though the call does replace the tile.
  EXPECT_FALSE(RemoveCellDecorations(1, 2, 0, false));
  EXPECT_EQ(GetRandomSeed(), afterOneDraw);
  // The plain tile is the class's first plain tile plus a draw from 0 to plainCount - 1, here
  // 10..15, and the orientation survives the swap.
  EXPECT_EQ(GetCellTile(*cell), PLAIN + draw);
  EXPECT_EQ((cell->terrain & TERRAIN_ORIENT_MASK) >> TERRAIN_ORIENT_SHIFT, 2);

  // A class's own tile draws nothing.
  SetTile(cell, PLAIN + 5);
  AddCellDecoration(1, 2, Decoration(0, 7));
  const u32 seed = GetRandomSeed();
  EXPECT_TRUE(RemoveCellDecorations(1, 2, 0, false));
  EXPECT_EQ(GetRandomSeed(), seed);
  EXPECT_EQ(GetCellTile(*cell), PLAIN + 5);
  EXPECT_FALSE(cell->ground & GROUND_NEEDS_OVERLAY);
}

TEST_F(MapCells, ReservedCells) {
  // The square of radius 1 around (3, 2) spans columns 2..4 and rows 1..3; of those cells only (2,
  // 1) lies below both the last column and the last row.
  SetReservedCells(3, 2, 1);  // only cells below the last column and row
  auto reserved = [](i32 x, i32 y) { return (GetMapCell(x, y)->terrain & TERRAIN_RESERVED) != 0; };
  int count = 0;
  for (i32 y = 0; y < 3; ++y) {
    for (i32 x = 0; x < 4; ++x) count += reserved(x, y);
  }
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(reserved(2, 1));
  ToggleReservedCells(3, 2, 1);  // the four on-map cells of the square flip
  EXPECT_FALSE(reserved(2, 1));
  EXPECT_TRUE(reserved(3, 2));
  EXPECT_TRUE(reserved(2, 2));
  EXPECT_TRUE(reserved(3, 1));
  // Toggling twice restores the state, while setting and toggling do not undo each other: they
  // cover different cells of the same square.
  ToggleReservedCells(3, 2, 1);
  EXPECT_TRUE(reserved(2, 1));
  EXPECT_FALSE(reserved(3, 2));
}

}  // namespace
