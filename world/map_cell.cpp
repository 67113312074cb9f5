/*
 * Holds the map: the cell and vertex grids with their size globals, the decoration arena and the
 * height record. AllocateMapGrids and FreeMapGrids replace or clear these together, so that sizes,
 * pointers and handles agree. The height setters meet in StoreHeight, which clamps, saves the old
 * value while recording is on and bumps gCellShapeSerial on a real change. Decorations hang from a
 * cell as a list linked by handles, and the overlay bits are derived from that list and the tile.
 * RefreshCellFlags derives the vegetation bits from terrain, track, rivers, buildings and cover,
 * so it has to run after those change.
 */
#include "world/map_cell.h"

#include <cstdlib>
#include <vector>

#include "engine/engine_core.h"
#include "engine/large_pages.h"
#include "engine/random.h"
#include "mapview/viewport.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/track_piece.h"

i32 gMapWidth = 0;
i32 gMapHeight = 0;
i32 gVertexWidth = 0;
i32 gVertexDiagonal = 0;
i32 gVertexHeight = 0;
i32 gMapLastColumn = -1;
i32 gMapLastRow = -1;
MapCell* gMapCells = nullptr;
MapVertex* gHeightGrid = nullptr;
u32 gCellShapeSerial = 0;
// Corners 2 and 3 depend on the map width and are filled in by AllocateMapGrids.
i32 gCornerOffset[4] = {0, 1, 0, 0};
const i32 gDirDX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const i32 gDirDY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

TerrainClass gTerrainClasses[TERRAIN_CLASS_COUNT];
i32 gTileTerrainClass[TILE_NUMBER_LIMIT];

namespace {

// The decoration arena: handle h names gDecorations[h - 1].
std::vector<CellDecoration> gDecorations;
// Runs parallel to gDecorations and lets GetCellDecoration refuse a handle that has been freed.
std::vector<u8> gDecorationUsed;
std::vector<u32> gFreeDecorations;

// A reused slot keeps its old contents, so the caller must fill in every field. Growing the arena
// can move it: node pointers taken before this call may dangle afterwards, while handles stay
// good.
u32 NewDecoration() {
  if (!gFreeDecorations.empty()) {
    const u32 handle = gFreeDecorations.back();
    gFreeDecorations.pop_back();
    gDecorationUsed[handle - 1] = 1;
    return handle;
  }
  gDecorations.push_back(CellDecoration{});
  gDecorationUsed.push_back(1);
  return static_cast<u32>(gDecorations.size());
}

// The handle must be in use. Handle 0 would index before the arena, and freeing one twice would
// put it on the free list twice and so give it to two owners.
void FreeDecoration(u32 handle) {
  gDecorationUsed[handle - 1] = 0;
  gFreeDecorations.push_back(handle);
}

// The height change record.
struct HeightRecord {
  // Stays true while recording is paused, so the entries can still be read and restored.
  bool exists = false;
  bool recording = false;
  std::vector<i32> vertices;
  std::vector<i16> heights;  // before the first change
};
HeightRecord gHeightRecord;

i32 ClampHeight(i32 height) { return height < HEIGHT_MIN ? HEIGHT_MIN : (height > HEIGHT_MAX ? HEIGHT_MAX : height); }

// Tests the flat index alone: a column past the end of a row passes as a vertex of the next row,
// so callers keep their coordinates on the grid.
bool IsVertexOnMap(i32 vertex) { return gHeightGrid && vertex >= 0 && vertex < gVertexWidth * gVertexHeight; }

// Stores a clamped height; with redraw, reports cells (x-1, y-1)..(x+1, y+1) when it changed.
void StoreHeight(i32 vertex, i32 height, bool redraw, i32 x, i32 y) {
  if (!IsVertexOnMap(vertex)) return;
  height = ClampHeight(height);
  // Must come before the write, since the record reads the old height from the grid.
  if (gHeightRecord.recording) RecordVertexHeight(vertex);
  if (gHeightGrid[vertex].height == height) return;
  if (redraw) InvalidateMapCells(x - 1, y - 1, x + 1, y + 1);
  gHeightGrid[vertex].height = static_cast<i16>(height);
  // Left untouched when the clamped height equals the stored one, so readers of the serial see
  // real changes only.
  ++gCellShapeSerial;
}

bool HasNoVegetation(i32 x, i32 y) { return (GetMapCell(x, y)->flags & CELL_NO_VEGETATION) != 0; }

}  // namespace

bool IsOwnClassTile(i32 tile) {
  if (tile < 0 || tile >= TILE_NUMBER_LIMIT) return false;
  const i32 terrainClass = gTileTerrainClass[tile];
  if (terrainClass < 0 || terrainClass >= TERRAIN_CLASS_COUNT) return false;
  const TerrainClass& descriptor = gTerrainClasses[terrainClass];
  return tile >= descriptor.firstPlainTile && tile < descriptor.firstOwnTransitionTile;
}

bool AllocateMapGrids(i32 width, i32 height) {
  if (width < 1 || width > MAP_MAX_SIDE || height < 1 || height > MAP_MAX_SIDE) return false;
  auto* cells = static_cast<MapCell*>(AllocateArrayBlock(static_cast<size_t>(width) * height * sizeof(MapCell), true));
  auto* vertices =
      static_cast<MapVertex*>(AllocateArrayBlock(static_cast<size_t>(width + 1) * (height + 1) * sizeof(MapVertex), true));
  // Both new grids exist before the old ones are given up, so running out of memory leaves the
  // current world as it was. Freeing the null one of the pair does nothing.
  if (!cells || !vertices) {
    free(cells);
    free(vertices);
    return false;
  }
  // Has to precede the assignments below, because it resets the same pointers and sizes and
  // empties the arena.
  FreeMapGrids();
  gMapCells = cells;
  gHeightGrid = vertices;
  // The whole-map rebuilds of a new or loaded world add decorations by the
  // ten thousand: room for one a cell up front (untouched until used) spares
  // the copies of growing to it.
  gDecorations.reserve(static_cast<size_t>(width) * height);
  gDecorationUsed.reserve(static_cast<size_t>(width) * height);
  ++gCellShapeSerial;
  ForgetCellObjectHints();
  gMapWidth = width;
  gMapHeight = height;
  gVertexWidth = width + 1;
  gVertexDiagonal = width + 2;
  gVertexHeight = height + 1;
  gMapLastColumn = width - 1;
  gMapLastRow = height - 1;
  gCornerOffset[0] = 0;
  gCornerOffset[1] = 1;
  // With width 100, corner 0 of cell (3, 2) is vertex 3 + 2 * 101 = 205, and adding 102 gives 307,
  // which is vertex (4, 3).
  gCornerOffset[2] = width + 2;
  gCornerOffset[3] = width + 1;
  return true;
}

void FreeMapGrids() {
  ++gTrackHoldSerial;
  ++gCellShapeSerial;
  // The recorded indices belong to the grid about to be freed and would name other vertices in a
  // new one.
  DiscardHeightRecord();
  free(gMapCells);
  free(gHeightGrid);
  gMapCells = nullptr;
  gHeightGrid = nullptr;
  gMapWidth = gMapHeight = 0;
  gVertexWidth = gVertexDiagonal = gVertexHeight = 0;
  gMapLastColumn = gMapLastRow = -1;
  gDecorations.clear();
  gDecorationUsed.clear();
  gFreeDecorations.clear();
}

// Changes the caller's variables. With no map the upper bounds become -1, so the result is false
// and loops over the rectangle are not entered.
bool ClipRectToMap(i32& x0, i32& y0, i32& x1, i32& y1) {
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > gMapWidth - 1) x1 = gMapWidth - 1;
  if (y1 > gMapHeight - 1) y1 = gMapHeight - 1;
  return x1 >= x0 && y1 >= y0;
}

void SetVertexHeight(i32 vertex, i32 height, bool redraw) {
  // Also keeps the division below from meeting a vertex width of 0 when there is no map.
  if (!IsVertexOnMap(vertex)) return;
  StoreHeight(vertex, height, redraw, vertex % gVertexWidth, vertex / gVertexWidth);
}

void SetCornerHeight(i32 x, i32 y, i32 corner, i32 height, bool redraw) {
  StoreHeight(x + y * gVertexWidth + gCornerOffset[corner & 3], height, redraw, x, y);
}

// Starts afresh: entries of an earlier record are dropped without being restored.
void BeginHeightRecord() {
  gHeightRecord.vertices.clear();
  gHeightRecord.heights.clear();
  gHeightRecord.vertices.reserve(5000);
  gHeightRecord.heights.reserve(5000);
  gHeightRecord.exists = true;
  gHeightRecord.recording = true;
}

void RecordVertexHeight(i32 vertex) {
  if (!gHeightRecord.exists || !IsVertexOnMap(vertex)) return;
  const std::vector<i32>& vertices = gHeightRecord.vertices;
  // A vertex already present keeps its first height, the one to go back to. The search runs from
  // the newest entry, which is quick for vertices touched again soon, but a new vertex costs a
  // walk through the whole record.
  for (size_t i = vertices.size(); i-- > 0;) {
    if (vertices[i] == vertex) return;
  }
  gHeightRecord.vertices.push_back(vertex);
  const i16 height = gHeightGrid[vertex].height;  // packed: push_back binds a reference
  gHeightRecord.heights.push_back(height);
}

void PauseHeightRecord() { gHeightRecord.recording = false; }

void RestoreRecordedHeights() {
  // With recording off, the writes below skip the search through the record. Their order does not
  // matter for the outcome, since a vertex is listed once.
  gHeightRecord.recording = false;
  for (size_t i = 0; i < gHeightRecord.vertices.size(); ++i) {
    SetVertexHeight(gHeightRecord.vertices[i], gHeightRecord.heights[i], false);
  }
  DiscardHeightRecord();
}

void DiscardHeightRecord() {
  if (!gHeightRecord.exists) return;
  gHeightRecord.recording = false;
  gHeightRecord.exists = false;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<i32>().swap(gHeightRecord.vertices);
  std::vector<i16>().swap(gHeightRecord.heights);
}

bool GetRecordedVertex(i32 index, i32* vertex, i32* oldHeight) {
  if (index < 0 || index >= GetHeightRecordCount()) return false;
  *vertex = gHeightRecord.vertices[index];
  *oldHeight = gHeightRecord.heights[index];
  return true;
}

i32 GetHeightRecordCount() { return static_cast<i32>(gHeightRecord.vertices.size()); }
bool IsHeightRecordOn() { return gHeightRecord.recording; }

void RefreshCellFlags(i32 x0, i32 y0, i32 x1, i32 y1) {
  if (!gMapCells || !ClipRectToMap(x0, y0, x1, y1)) return;
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      MapCell* cell = GetMapCell(x, y);
      const i32 terrainClass = GetCellTerrainClass(*cell);
      i32 kind = GetCellCoverKind(*cell);
      // Palms (kind 4) are the one cover a shore cell can show. A building hides kinds up to 9,
      // while higher kinds stay visible beneath it; testing occupants first spares the building
      // lookup on empty cells.
      const bool bare = terrainClass == TERRAIN_WATER || (terrainClass == TERRAIN_SHORE && kind != 4) ||
                        terrainClass == 9 || terrainClass == 10 || terrainClass == 11 || cell->trackPiece != 0 ||
                        (cell->terrain & TERRAIN_RIVER) != 0 ||
                        (kind <= 9 && cell->occupants != 0 && GetBuildingAtCell(x, y) != nullptr);
      u8 flags = cell->flags;
      flags = bare ? (flags | CELL_NO_VEGETATION) : (flags & ~CELL_NO_VEGETATION);
      // Without a variant, the tree kinds have nothing left to show.
      if (GetCellCoverVariant(*cell) == 0 && (kind == 1 || kind == 2 || (kind >= 4 && kind <= 9))) {
        kind = 0;
        cell->ground = static_cast<u8>(cell->ground & ~GROUND_COVER_MASK);
      }
      flags = (!bare && kind != 0) ? (flags | CELL_VEGETATION) : (flags & ~CELL_VEGETATION);
      cell->flags = flags;
    }
  }
  // A second pass, because the edge bit reads the neighbours' no-vegetation bits, which the first
  // pass must have finished. Neighbours outside the rectangle count with the bits they already
  // have.
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      MapCell* cell = GetMapCell(x, y);
      const bool inner = x > 0 && x < gMapWidth - 1 && y > 0 && y < gMapHeight - 1;
      const bool open = inner && !HasNoVegetation(x, y - 1) && !HasNoVegetation(x + 1, y) &&
                        !HasNoVegetation(x, y + 1) && !HasNoVegetation(x - 1, y);
      if ((cell->flags & CELL_VEGETATION) && open) {
        cell->flags = static_cast<u8>(cell->flags & ~CELL_VEGETATION_EDGE);
      } else {
        // Cells without vegetation and cells on the map border get the bit as well.
        cell->flags = static_cast<u8>(cell->flags | CELL_VEGETATION_EDGE);
      }
    }
  }
}

CellDecoration* GetCellDecoration(u32 handle) {
  if (handle == 0 || handle > gDecorations.size() || !gDecorationUsed[handle - 1]) return nullptr;
  return &gDecorations[handle - 1];
}

void AddCellDecoration(i32 x, i32 y, const CellDecoration& templ) {
  if (!gMapCells || !IsCellOnMap(x, y)) return;
  // Taken before any node pointer is fetched, as making a node can move the arena.
  const u32 handle = NewDecoration();
  CellDecoration* node = GetCellDecoration(handle);
  node->picture = templ.picture;
  node->rotation = templ.rotation;
  node->tint = templ.tint;
  const i32 kind = GetDecorationKind(*node);
  MapCell* cell = GetMapCell(x, y);
  u32 previous = 0;
  u32 next = cell->decorations;
  // Stops at the first node of equal or lower kind, which puts the newest first among equals:
  // adding kind 3 to a list of kinds 6, 3, 1 gives 6, new 3, old 3, 1.
  while (next != 0 && GetDecorationKind(*GetCellDecoration(next)) > kind) {
    previous = next;
    next = GetCellDecoration(next)->next;
  }
  node->next = next;
  if (previous == 0) {
    cell->decorations = handle;
  } else {
    GetCellDecoration(previous)->next = handle;
  }
  RefreshCellOverlayFlags(x, y);
}

bool RemoveCellDecorationsOf(MapCell* cell, i32 x, i32 y, i32 kind, bool all) {
  bool removed = false;
  u32 kept = 0;  // last node kept
  u32 handle = cell->decorations;
  while (handle != 0) {
    CellDecoration* node = GetCellDecoration(handle);
    // Read before the node is freed, because the walk goes on from it.
    const u32 next = node->next;
    if (all || GetDecorationKind(*node) == kind) {
      if (kept == 0) {
        cell->decorations = next;
      } else {
        GetCellDecoration(kept)->next = next;
      }
      FreeDecoration(handle);
      removed = true;
    } else {
      kept = handle;
    }
    handle = next;
  }
  bool result = removed;
  const i32 tile = GetCellTile(*cell);
  const i32 terrainClass = gTileTerrainClass[tile];
  // Runs even if no node was removed, so a transition tile is renewed on a cell with an empty list
  // too.
  if ((kind == 0 || all) && !IsOwnClassTile(tile) && terrainClass >= 0 && terrainClass < TERRAIN_CLASS_COUNT) {
    const TerrainClass& descriptor = gTerrainClasses[terrainClass];
    const i32 plain = descriptor.firstPlainTile + RandomRange(0, descriptor.plainCount - 1);
    // The low six bits, which hold river, flow, reserved mark and orientation, stay; the tile
    // number above them is replaced.
    cell->terrain = static_cast<u16>((cell->terrain & ((1 << TERRAIN_TILE_SHIFT) - 1)) | (plain << TERRAIN_TILE_SHIFT));
    // False here means that the tile was renewed, even if nodes went, and it leaves the overlay
    // flags unrefreshed.
    result = false;
  }
  if (result && !gInFatalExit) RefreshCellOverlayFlags(x, y);
  return result;
}

void RefreshCellOverlayFlags(i32 x, i32 y) {
  if (!gMapCells || !IsCellOnMap(x, y)) return;
  MapCell* cell = GetMapCell(x, y);
  const bool decorated = cell->decorations != 0;
  u8 flags = cell->flags;
  flags = decorated ? (flags | CELL_DECORATED) : (flags & ~CELL_DECORATED);
  cell->flags = flags;
  // A transition tile needs the overlay drawing even with an empty list, so this bit can be set
  // while CELL_DECORATED is clear.
  const bool overlay = decorated || !IsOwnClassTile(GetCellTile(*cell));
  cell->ground = overlay ? (cell->ground | GROUND_NEEDS_OVERLAY) : (cell->ground & ~GROUND_NEEDS_OVERLAY);
}

f32 GetCellEdgeGrade(i32 vertex, i32 a, i32 b) {
  auto corner = [&](i32 c) -> i32 { return gHeightGrid[vertex + gCornerOffset[c & 3]].height; };
  auto point = [&](i32 p) -> i32 {
    p &= 7;
    const i32 k = p >> 1;
    if (p & 1) return corner(k + 1);
    return (corner(k) + corner(k + 1)) >> 1;
  };
  // Odd points are corners. The grade is positive when b lies higher: edge middles at 10 and 50
  // give 40 / 200 = 0.2, and the same rise between two corners gives about 0.142.
  const i32 corners = (a & 1) + (b & 1);
  const f32 factor = corners == 2 ? 0.7092f : (corners == 1 ? 0.85f : 1.0f);
  return static_cast<f32>(point(b) - point(a)) / 200.0f * factor;
}

void SetReservedCells(i32 x, i32 y, i32 radius) {
  if (!gMapCells) return;
  for (i32 cy = y - radius; cy <= y + radius; ++cy) {
    for (i32 cx = x - radius; cx <= x + radius; ++cx) {
      if (cx < 0 || cy < 0 || cx >= gMapWidth - 1 || cy >= gMapHeight - 1) continue;
      MapCell* cell = GetMapCell(cx, cy);
      cell->terrain = static_cast<u16>(cell->terrain | TERRAIN_RESERVED);
    }
  }
}

void ToggleReservedCells(i32 x, i32 y, i32 radius) {
  if (!gMapCells) return;
  for (i32 cy = y - radius; cy <= y + radius; ++cy) {
    for (i32 cx = x - radius; cx <= x + radius; ++cx) {
      if (!IsCellOnMap(cx, cy)) continue;
      MapCell* cell = GetMapCell(cx, cy);
      // Toggling the same square twice restores it, but where two different squares overlap the
      // bit ends up as it began. Unlike SetReservedCells, this reaches the last row and column.
      cell->terrain = static_cast<u16>(cell->terrain ^ TERRAIN_RESERVED);
    }
  }
}
