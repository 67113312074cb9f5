// Terrain fills (declared in scenario/terrain_fill.h).
#include "scenario/terrain_fill.h"

#include <algorithm>
#include <vector>

#include "gui/control.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "sim/rail_network.h"
#include "sim/station.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "world/building.h"
#include "world/bulldozer.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/terrain.h"
#include "world/tool_highlight.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

i32 gSeaLevel = -1;
i32 gDeferNetworkUpdate = 0;

namespace {

enum : u8 { UNVISITED = 0, MATCHED = 1, REJECTED = 2 };

i32 CornerSum(i32 x, i32 y) {
  const i32 v = x + y * gVertexWidth;
  i32 sum = 0;
  for (i32 corner : gCornerOffset) sum += gHeightGrid[v + corner].height;
  return sum;
}

i32 ClassAt(i32 x, i32 y) { return GetCellTerrainClass(*GetMapCell(x, y)); }

bool MatchesByClass(i32 mode) { return mode != FILL_MODE_HIGHER && mode != FILL_MODE_BASIN && mode != FILL_MODE_FLOOD; }

// The test a cell passes to be filled: by corner sum against the start value
// (higher ground, or a basin) or by class.
struct FillMatch {
  i32 mode;
  i32 start;
  bool operator()(i32 x, i32 y) const {
    if (mode == FILL_MODE_HIGHER) return CornerSum(x, y) >= start;
    if (mode == FILL_MODE_BASIN || mode == FILL_MODE_FLOOD) return CornerSum(x, y) <= start;
    return ClassAt(x, y) == start;
  }
};

void GrowArea(TerrainFillArea& area, i32 x, i32 y) {
  if (area.cells++ == 0) {
    area.left = area.right = x;
    area.top = area.bottom = y;
    return;
  }
  area.left = std::min(area.left, x), area.right = std::max(area.right, x);
  area.top = std::min(area.top, y), area.bottom = std::max(area.bottom, y);
}

void MarkPreview(i32 x, i32 y) { gHighlightMask[x + y * gMapWidth] = FILL_PREVIEW_MARK; }

void LevelCorners(i32 x, i32 y, i32 height) {
  for (i32 corner = 0; corner < 4; ++corner) SetCornerHeight(x, y, corner, height, false);
}

// A cell painted with the class, without blending or shore.
void PaintCell(i32 x, i32 y, i32 terrainClass) { PaintTerrain(x, y, 1, 1, terrainClass, 0, 1, 0, 0); }

void RedrawAllMaps() {
  RedrawControlsOfType(CTRL_MAPVIEW | CTRL_OVERVIEWMAP, -1, 0, 0, 0);
  UpdateScreen(1, 0);
}

// The whole map after a global change: shore, blend, redraw.
void FinishWholeMap() {
  ConvertShoreCells(0, 0, gMapWidth - 1, gMapHeight - 1);
  BlendTerrain(0, 0, gMapWidth, gMapHeight);
  InvalidateMapCells(0, 0, gMapWidth - 1, gMapHeight - 1);
  RedrawAllMaps();
}

// Adds the trains on the track of the cell, and of its neighbours in the
// directions of that track, to the list (each once). Collected first and
// removed afterwards: removing a train frees the occupant nodes being walked.
void CollectTrainsAround(i32 x, i32 y, std::vector<i32>& trains) {
  const TrackPiece* own = GetCellTrackPiece(GetMapCell(x, y));
  if (!own) return;
  const u32 bound = gTrackOccupantPool ? gTrackOccupantPool->GetCapacity() : 0;
  auto collect = [&](const TrackPiece* piece) {
    u32 steps = 0;
    for (u16 id = piece ? piece->occupants : 0; id && steps++ < bound;) {
      const TrackOccupant* node = GetTrackOccupant(id);
      if (!node) break;
      if (node->train && std::find(trains.begin(), trains.end(), node->train) == trains.end())
        trains.push_back(node->train);
      id = node->next;
    }
  };
  collect(own);
  for (i32 d = 0; d < 8; ++d) {
    const i32 nx = x + gDirDX[d], ny = y + gDirDY[d];
    if ((own->laidBits & (1 << d)) && IsCellOnMap(nx, ny)) collect(GetCellTrackPiece(GetMapCell(nx, ny)));
  }
}

void DemolishStationAt(i32 x, i32 y) {
  const Station* station = FindStationAtCell(x, y);
  if (Building* building = station ? GetBuilding(station->building) : nullptr) DemolishBuilding(building, 1);
}

// Everything on a flooded cell goes: its track with the spans tied to it, its
// building, its river and its road.
void ClearFloodedCell(i32 x, i32 y) {
  BulldozeTrackAt(x, y, 0, nullptr);
  DemolishBuildingAt(x, y);
  SetRiverAt(x, y, 0, 0);
  SetRoadAt(x, y, 0);
}

// The cells of (x, y)'s connected region that pass the test, marked MATCHED
// in marks (row-major); the start cell is always among them.
void FindRegion(i32 x, i32 y, const FillMatch& matches, std::vector<u8>& marks) {
  // Each cell is pushed once at most: a stack of W x H coordinate pairs.
  struct Entry {
    u16 x, y;
  };
  std::vector<Entry> stack(static_cast<size_t>(gMapWidth) * gMapHeight);
  size_t top = 0;
  marks[x + y * gMapWidth] = MATCHED;
  stack[top++] = {static_cast<u16>(x), static_cast<u16>(y)};
  static constexpr i32 kDX[4] = {-1, 0, 1, 0}, kDY[4] = {0, -1, 0, 1};
  while (top) {
    const Entry e = stack[--top];
    for (i32 n = 0; n < 4; ++n) {
      const i32 nx = e.x + kDX[n], ny = e.y + kDY[n];
      if (!IsCellOnMap(nx, ny)) continue;
      u8& mark = marks[nx + ny * gMapWidth];
      if (mark != UNVISITED) continue;
      if (matches(nx, ny)) {
        mark = MATCHED;
        stack[top++] = {static_cast<u16>(nx), static_cast<u16>(ny)};
      } else {
        mark = REJECTED;
      }
    }
  }
}

}  // namespace

void FillTerrainRegion(i32 x, i32 y, i32 terrainClass, i32 mode, i32 preview, i32 height, TerrainFillArea* area) {
  TerrainFillArea matched;
  if (area) *area = matched;
  if (!gMapCells || !IsCellOnMap(x, y) || (preview && !gHighlightMask)) return;
  const i32 startSum = CornerSum(x, y);
  i32 start = ClassAt(x, y);
  if (!MatchesByClass(mode)) start = height == FILL_HEIGHT_OF_START ? startSum : 4 * height;
  const FillMatch matches{mode, start};
  const i32 level = height == FILL_HEIGHT_OF_START ? startSum >> 2 : height;
  std::vector<u8> marks(static_cast<size_t>(gMapWidth) * gMapHeight, UNVISITED);
  FindRegion(x, y, matches, marks);

  const bool flood = mode == FILL_MODE_FLOOD && !preview;
  if (flood) {
    ++gFillInProgress;
    ++gDeferNetworkUpdate;
  }
  const i32 passes = flood ? 3 : 1;
  for (i32 pass = 1; pass <= passes; ++pass) {
    std::vector<i32> trains;
    for (i32 cy = 0; cy < gMapHeight; ++cy)
      for (i32 cx = 0; cx < gMapWidth; ++cx) {
        if (marks[cx + cy * gMapWidth] != MATCHED) continue;
        if (preview) {
          MarkPreview(cx, cy);
          GrowArea(matched, cx, cy);
          continue;
        }
        const bool differs = ClassAt(cx, cy) != terrainClass;
        if (flood && pass == 1 && differs) CollectTrainsAround(cx, cy, trains);
        if (flood && pass == 2 && differs) DemolishStationAt(cx, cy);
        if (flood && pass == 3) {
          if (differs)
            ClearFloodedCell(cx, cy);
          else
            SetRiverAt(cx, cy, 0, 0);
        }
        if (pass < passes) continue;
        // Clearing may have put back the ground under a building: the class is asked again.
        if (ClassAt(cx, cy) != terrainClass) PaintCell(cx, cy, terrainClass);
        GrowArea(matched, cx, cy);
        if (terrainClass == TERRAIN_WATER) LevelCorners(cx, cy, level);
      }
    for (i32 train : trains) RemoveTrain(train);
  }
  if (area) *area = matched;
  if (preview) return;

  if (flood) {
    --gFillInProgress;
    --gDeferNetworkUpdate;
    UpdateRiverImages(0, 0, gMapWidth - 1, gMapHeight - 1);
    UpdateStationNetworks();
    ValidateAllTrainSchedules();
  }
  if (matched.cells) {
    const i32 l = matched.left, t = matched.top, r = matched.right, b = matched.bottom;
    ConvertShoreCells(l - 1, t - 1, r + 1, b + 1);
    BlendTerrain(l - 2, t - 2, r - l + 5, b - t + 5);
    InvalidateMapCells(l - 3, t - 3, r + 3, b + 3);
    RedrawAllMaps();
  }
}

void FillTerrainGlobal(i32 x, i32 y, i32 terrainClass, i32 mode, i32 preview, TerrainFillArea* area) {
  TerrainFillArea matched;
  if (area) *area = matched;
  if (!gMapCells || !IsCellOnMap(x, y) || (preview && !gHighlightMask)) return;
  // Modes other than the two height modes match by class here (the flood's mode 3 too).
  const i32 matchMode = mode == FILL_MODE_HIGHER || mode == FILL_MODE_BASIN ? mode : FILL_MODE_CLASS;
  const i32 startSum = CornerSum(x, y);
  const FillMatch matches{matchMode, matchMode == FILL_MODE_CLASS ? ClassAt(x, y) : startSum};
  // Every cell is tested before any changes: levelled water would move its
  // neighbours' corner sums while the pass runs.
  std::vector<u8> marks(static_cast<size_t>(gMapWidth) * gMapHeight, UNVISITED);
  for (i32 cy = 0; cy < gMapHeight; ++cy)
    for (i32 cx = 0; cx < gMapWidth; ++cx)
      if (matches(cx, cy)) marks[cx + cy * gMapWidth] = MATCHED;
  for (i32 cy = 0; cy < gMapHeight; ++cy)
    for (i32 cx = 0; cx < gMapWidth; ++cx) {
      if (marks[cx + cy * gMapWidth] != MATCHED) continue;
      GrowArea(matched, cx, cy);
      if (preview) {
        MarkPreview(cx, cy);
        continue;
      }
      if (ClassAt(cx, cy) != terrainClass) PaintCell(cx, cy, terrainClass);
      if (terrainClass == TERRAIN_WATER) LevelCorners(cx, cy, startSum >> 2);
    }
  if (area) *area = matched;
  if (!preview) FinishWholeMap();
}

void FloodBelowLevel() {
  if (!gMapCells) return;
  const i32 level = gSeaLevel;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const i32 v = x + y * gVertexWidth;
      bool low = true;
      for (i32 corner : gCornerOffset) low = low && gHeightGrid[v + corner].height <= level;
      if (!low) continue;
      if (ClassAt(x, y) != TERRAIN_WATER) PaintCell(x, y, TERRAIN_WATER);
      for (i32 corner = 0; corner < 4; ++corner)
        if (gHeightGrid[v + gCornerOffset[corner]].height < level) SetCornerHeight(x, y, corner, level, false);
    }
  FinishWholeMap();
}
