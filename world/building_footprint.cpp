/*
 * Ties a building to the map cells and the ground beneath it, working from the 10 by 10 footprint
 * of its type, whose cells count back from the anchor. Registering the footprint stores the bounds
 * that the redraws and the terrain blend read later, so it has to come first. Levelling and
 * preview restoring share one list of heights for all buildings, while saved ground hangs as a
 * linked list on its own building.
 */
#include "world/building_footprint.h"

#include <algorithm>
#include <vector>

#include "mapview/viewport.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/saved_ground.h"
#include "world/terrain.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr u16 kCoveredFlags = FOOT_BUILDING | FOOT_PIER | FOOT_FIELD | FOOT_FIELD_BORDER;  // 0x0c3
// Piers are left out, so a cell that is only pier does not pull its corners into the levelling.
constexpr u16 kLevelledFlags = FOOT_BUILDING | FOOT_FIELD | FOOT_FIELD_BORDER;            // 0x0c1
constexpr size_t kPreviewHeightMax = 200;

struct PreviewHeight {
  i32 vertex;
  i32 height;
};
std::vector<PreviewHeight> gPreviewHeights;

// The extra cell on each side takes in neighbours that share a moved corner.
void InvalidateAround(const Building* b) { InvalidateMapCells(b->minX - 1, b->minY - 1, b->maxX + 1, b->maxY + 1); }

}  // namespace

void RegisterBuildingFootprint(Building* b) {
  const BuildingType& t = gBuildingTypes[b->type];
  const i32 ax = b->anchorX, ay = b->anchorY;
  // Covered cells off the map count towards the bounds too. With anchor 20 and covered dx 0 to 2,
  // x runs from 18 to 20; with no covered cell the bounds stay inverted at 9999 and 0.
  i32 minX = 9999, minY = 9999, maxX = 0, maxY = 0;
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx) {
      if (!(FootprintCell(t.footprint, dx, dy) & kCoveredFlags)) continue;
      minX = std::min(minX, ax - dx), minY = std::min(minY, ay - dy);
      maxX = std::max(maxX, ax - dx), maxY = std::max(maxY, ay - dy);
    }
  for (i32 r = 0; r < 4; ++r) {
    int x = -1, y = -1;
    FindFootprintDepthCell(t.footprint, r, ax, ay, gMapWidth, gMapHeight, &x, &y);
    b->depthX[r] = static_cast<i16>(x);
    b->depthY[r] = static_cast<i16>(y);
  }
  b->minX = static_cast<i16>(minX);
  b->minY = static_cast<i16>(minY);
  b->maxX = static_cast<i16>(maxX);
  b->maxY = static_cast<i16>(maxY);
  b->centreX = static_cast<i16>(GetBuildingCentreX(b, ax));
  b->centreY = static_cast<i16>(GetBuildingCentreY(b, ay));
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if ((FootprintCell(t.footprint, dx, dy) & kCoveredFlags) && IsCellOnMap(ax - dx, ay - dy))
        AddCellObject(GetMapCell(ax - dx, ay - dy), CELL_OBJECT_BUILDING, b->id);
}

void FlattenBuildingGround(Building* b) {
  const BuildingType& t = gBuildingTypes[b->type];
  std::vector<i32> vertices;
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx) {
      const i32 x = b->anchorX - dx, y = b->anchorY - dy;
      if (!(FootprintCell(t.footprint, dx, dy) & kLevelledFlags) || !IsCellOnMap(x, y)) continue;
      for (i32 c = 0; c < 4; ++c) {
        const i32 v = x + y * gVertexWidth + gCornerOffset[c];
        bool seen = false;
        // A corner shared by several cells must enter once, or it would weigh more in the mean and
        // be moved repeatedly.
        for (i32 w : vertices) seen = seen || w == v;
        if (!seen) vertices.push_back(v);
      }
    }
  if (vertices.empty()) return;
  const i32 n = static_cast<i32>(vertices.size());
  i32 sum = 0;
  for (i32 v : vertices) sum += gHeightGrid[v].height;
  // Heights 10, 11, 14 and 14 give (49 + 2) / 4 = 12, and the loop below then moves 10 to 11, 11
  // to 12 and 14 to 13. The mean is fixed before the first corner moves.
  const i32 mean = (sum + n / 2) / n;
  for (i32 v : vertices) {
    if (b->previewState) RememberBuildingPreviewHeight(b, v);
    SetVertexHeight(v, (gHeightGrid[v].height + mean + 1) >> 1, false);
  }
  InvalidateAround(b);
}

void RememberBuildingPreviewHeight(Building*, i32 vertex) {
  if (gPreviewHeights.size() >= kPreviewHeightMax) return;
  gPreviewHeights.push_back({vertex, gHeightGrid[vertex].height});
}

void RestoreBuildingPreviewHeights(Building* b) {
  if (gPreviewHeights.empty()) return;
  // The heights come from the shared list; the building only supplies the area to redraw.
  for (const PreviewHeight& p : gPreviewHeights) SetVertexHeight(p.vertex, p.height, false);
  InvalidateAround(b);
  gPreviewHeights.clear();
  gPreviewHeights.shrink_to_fit();
}

void SaveGroundUnderBuilding(Building* b, i32 dx, i32 dy) {
  const i32 x = b->anchorX + dx, y = b->anchorY + dy;
  if (!IsCellOnMap(x, y)) return;
  const MapCell* cell = GetMapCell(x, y);
  const i32 tile = GetCellTile(*cell);
  SavedGroundCell saved{};
  saved.dx = static_cast<i8>(dx);
  saved.dy = static_cast<i8>(dy);
  saved.cover = static_cast<u8>((cell->ground & 0x0F) | ((cell->cover & 0x0F) << 4));
  // The tile number is split, six bits here and four in tileHigh: 341 is stored as 21 and 5, and
  // restored as 21 + 5 * 64.
  saved.tileLow = static_cast<u8>(((cell->terrain & TERRAIN_ORIENT_MASK) >> TERRAIN_ORIENT_SHIFT) | ((tile & 0x3F) << 2));
  saved.tileHigh = static_cast<u8>((tile >> 6) & 0x0F);
  saved.next = b->firstSavedGround;
  const int id = gSavedGroundPool->Add(&saved);
  // The newest record heads the list, so if a cell was saved twice the oldest record is restored
  // last and stands.
  if (id != 0) b->firstSavedGround = static_cast<u16>(id);
}

void RestoreGroundUnderBuilding(Building* b) {
  while (b->firstSavedGround != 0) {
    const int id = b->firstSavedGround;
    const SavedGroundCell* saved = GetSavedGroundCell(id);
    if (!saved) {
      b->firstSavedGround = 0;
      break;
    }
    const SavedGroundCell s = *saved;
    // The head moves on before the record is deleted, so the list never starts at a freed id.
    b->firstSavedGround = s.next;
    const i32 x = b->anchorX + s.dx, y = b->anchorY + s.dy;
    if (IsCellOnMap(x, y)) {
      MapCell* cell = GetMapCell(x, y);
      const i32 tile = (s.tileLow >> 2) | ((s.tileHigh & 0x0F) << 6);
      cell->ground = static_cast<u8>((cell->ground & 0xF0) | (s.cover & 0x0F));
      cell->cover = static_cast<u8>((cell->cover & 0xE0) | (s.cover >> 4));
      cell->terrain = static_cast<u16>((cell->terrain & 0x000F) | ((s.tileLow & 0x03) << TERRAIN_ORIENT_SHIFT) |
                                       (tile << TERRAIN_TILE_SHIFT));
    }
    DeleteSavedGroundCell(id);
  }
  if (b->kind == 11 || b->kind == 16 || b->kind == 33)
    BlendTerrain(b->minX - 1, b->minY - 1, b->maxX - b->minX + 3, b->maxY - b->minY + 3);
}
