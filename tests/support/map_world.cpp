/*
 * Builds a map for tests, from the sample data pack to a world whose terrain is up to date.
 * CreateMapWorld prepares the shared tables once, creates the world and refreshes all of it. The
 * height setters only write the grid, so the cells they affect need a refresh afterwards.
 */
#include "support/map_world.h"

#include <cstdlib>
#include <string>

#include "engine/data_pack.h"
#include "game/game_main.h"
#include "mapview/terrain_cache.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace mapworld {

namespace {
bool gTablesReady = false;
}

bool OpenSampleMapData() {
  const char* binary = getenv("FVN_BINARY_DIR");  // set by CTest for every test
  if (!binary) return false;
  const std::string pack = std::string(binary) + "/sample/data/fvn.pk2";
  return OpenDataPackFile(pack.c_str()) != 0;
}

void CloseSampleMapData() { CloseDataPacks(); }

bool CreateMapWorld(i32 width, i32 height) {
  if (!gTablesReady) {
    DeriveWorldTables();
    // Raised once per process, not once per world, and not lowered by DestroyMapWorld.
    ++gIdleSuspendCount;
    gTablesReady = true;
  }
  if (CreateWorld(width, height) < 0) return false;
  // Cleared before the refresh, so the counters include that first full pass.
  gTerrainCacheCounters = {};
  RefreshAll();
  return true;
}

void DestroyMapWorld() { DestroyWorld(); }

void SetHeight(i32 vx, i32 vy, i32 height) {
  // The vertex is read and written back whole, so its other fields survive.
  MapVertex v = gHeightGrid[vx + vy * gVertexWidth];
  v.height = static_cast<i16>(height);
  gHeightGrid[vx + vy * gVertexWidth] = v;
}

// Vertices outnumber cells by one each way: a 4 by 3 map has 5 by 4, hence the <= bounds.
void SetHeights(const std::function<i32(i32, i32)>& height) {
  for (i32 vy = 0; vy <= gMapHeight; ++vy)
    for (i32 vx = 0; vx <= gMapWidth; ++vx) SetHeight(vx, vy, height(vx, vy));
}

i32 GetHeight(i32 vx, i32 vy) { return gHeightGrid[vx + vy * gVertexWidth].height; }

MapCell& CellAt(i32 x, i32 y) { return *GetMapCell(x, y); }

void RefreshCells(i32 x0, i32 y0, i32 x1, i32 y1) {
  InvalidateMapCells(x0, y0, x1, y1);
  UpdateChangedTerrain();
}

void RefreshAll() { RefreshCells(0, 0, gMapWidth - 1, gMapHeight - 1); }

Viewport MakeView(i32 zoom, i32 rotation, i32 width, i32 height) {
  Viewport view = {};
  view.zoom = zoom;
  view.rotation = rotation;
  view.width = width;
  view.height = height;
  return view;
}

}  // namespace mapworld
