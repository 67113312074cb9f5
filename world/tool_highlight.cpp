// The map tools' highlight (declared in world/tool_highlight.h).
#include "world/tool_highlight.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/geometry.h"
#include "engine/preferences.h"
#include "gui/window_manager.h"
#include "include/game_date.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "truncate.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/catchment_link.h"
#include "world/city.h"
#include "world/footprint.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

u8* gHighlightMask = nullptr;

namespace {

enum : i32 {
  kMapViewControls = 16,
  kMaxValue = 31,
  kBuildingHighlight = 34,
  kBuildingRedrawMargin = 7,
  kTrafficView = 3,
  kTrackTool = 4,
  kStationTool = 14,
  kEntranceMark = 31,  // the brightest mark: where track may join a station
};

bool gBuildingHighlightsSet = false;  // some building may carry its highlight byte
size_t gMaskCells = 0;                // cells of the allocated mask (the map may have changed size since)

size_t MapCellCount() { return static_cast<size_t>(gMapWidth) * static_cast<size_t>(gMapHeight); }

// Pointer and cell count are reset together, because UpdateHighlightMask compares the count to
// decide whether the mask still fits the map.
void FreeMask() {
  free(gHighlightMask);
  gHighlightMask = nullptr;
  gMaskCells = 0;
}

// Adds to a cell's value, never beyond 31.
void Mark(i32 x, i32 y, i32 amount) {
  // Amounts of zero or less are dropped, so a mark can only brighten a cell. The mask must be
  // allocated before this runs.
  if (!IsCellOnMap(x, y) || amount <= 0) return;
  u8& v = gHighlightMask[x + y * gMapWidth];
  // The sum is formed in i32 before the cap, so 28 + 7 gives 31.
  v = static_cast<u8>(std::min<i32>(kMaxValue, v + amount));
}

// The fraction is dropped, so a cell at distance 3.9 still counts as within radius 3.
i32 TruncatedDistance(i32 x1, i32 y1, i32 x2, i32 y2) {
  return TruncateToI32(GetDistanceF(static_cast<f32>(x1), static_cast<f32>(y1), static_cast<f32>(x2), static_cast<f32>(y2)));
}

// fn(x, y, d) for each map cell at truncated distance d <= radius of (cx, cy).
template <typename Fn>
void ForEachCellWithin(i32 cx, i32 cy, i32 radius, Fn fn) {
  for (i32 y = cy - radius; y <= cy + radius; ++y)
    for (i32 x = cx - radius; x <= cx + radius; ++x) {
      if (!IsCellOnMap(x, y)) continue;
      const i32 d = TruncatedDistance(x, y, cx, cy);
      if (d <= radius) fn(x, y, d);
    }
}

void RedrawCells(i32 x0, i32 y0, i32 x1, i32 y1) { RedrawControlsOfType(kMapViewControls, x0, y0, x1, y1); }

// The footprint, the reach of the station and the buildings it would serve.
void MarkBuilding(const Building* building) {
  if (!building || building->anchorX < 0) return;  // not placed yet
  const BuildingType& type = gBuildingTypes[building->type];
  // Footprint offsets run back from the anchor: with the anchor at (50, 40), dx 2 and dy 1 mark
  // (48, 39).
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if (FootprintCell(type.footprint, dx, dy) & (FOOT_FREE_A | FOOT_FREE_B))
        Mark(building->anchorX - dx, building->anchorY - dy, 3);
  i32 x = -1, y = -1;
  const i32 reach = GetStationReach(building, &x, &y);
  // A building whose station number has no record is centred on the pointer's cell instead; the
  // radius from GetStationReach is kept.
  if (!GetStation(building->station) && gMapTool.hoverX >= 0) x = gMapTool.hoverX, y = gMapTool.hoverY;
  if (x >= 0) ForEachCellWithin(x, y, reach, [](i32 cx, i32 cy, i32) { Mark(cx, cy, 7); });
  // Every building gets a value here, 0 included. When both the hovered building and the tool's
  // building are marked, the later call decides the highlight bytes, while the mask keeps the sum
  // of both.
  for (i32 n = 0; Building* other = GetBuildingByIndex(n); ++n) {
    const u8 value = IsInStationReach(other, building, nullptr) ? kBuildingHighlight : 0;
    if (other->highlight == value) continue;
    other->highlight = value;
    RedrawCells(other->minX - 1, other->minY - 1, other->maxX + 1, other->maxY + 1);
  }
  gBuildingHighlightsSet = true;
}

// The entrance cells of the local company's stations (every station's in the
// editor), and of the station tool's preview: the only cells where track joins.
void MarkStationEntrances() {
  for (i32 n = 0; const Station* station = GetStationByIndex(n); ++n)
    if (gLocalCompanyId == 0 || station->owner == gLocalCompanyId) Mark(station->entranceX, station->entranceY, kEntranceMark);
  // The preview needs a placed anchor and a type inside gBuildingTypes before the table is
  // indexed. The coordinates start at -1, which Mark ignores as off the map.
  const Building* preview = gMapTool.kind == kStationTool ? GetBuilding(gMapTool.building) : nullptr;
  if (preview && preview->anchorX >= 0 && preview->type < kBuildingTypeCount) {
    const BuildingType& type = gBuildingTypes[preview->type];
    i32 x = -1, y = -1;
    GetStationEntranceFromAnchor(type.stationOrientation, type.stationSizeClass, preview->anchorX, preview->anchorY, &x, &y);
    Mark(x, y, kEntranceMark);
  }
}

void MarkCity(const City* city) {
  if (city->placeKind != PLACE_KIND_CITY && city->placeKind != PLACE_KIND_AREA) return;
  // The area box only limits the search. FindCityAt decides each cell, so where boxes overlap,
  // cells that belong to another city stay unmarked.
  for (i32 y = city->areaY0; y <= city->areaY1; ++y)
    for (i32 x = city->areaX0; x <= city->areaX1; ++x)
      if (IsCellOnMap(x, y) && FindCityAt(x, y, 0) == city->id) Mark(x, y, 5);
  RedrawMapViews();
}

// Loads over a year: this year's and last year's counters against the time
// since the start of last year, scaled to 200 loads a year per step.
void MarkTraffic() {
  // The minutes since this year began plus one full year give the time since last year began,
  // which is the period the two counters cover.
  const i64 sinceYearStart = gGameState.Minute - static_cast<i64>(gGameState.Date.year) * MINUTES_PER_YEAR;
  const f64 span = static_cast<f64>(sinceYearStart + MINUTES_PER_YEAR);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const MapCell* cell = GetMapCell(x, y);
      if (!(cell->ground & GROUND_TRACK)) continue;
      const TrackPiece* piece = GetCellTrackPiece(cell);
      if (!piece) continue;
      const i64 loads = static_cast<i64>(piece->trafficThisYear) + piece->trafficLastYear;
      // Worked case: 600 loads halfway through the year give 600 * 2 / 1.5 = 800, and 800 / 200
      // marks the cell with 4. Results below 1 truncate to 0 and leave no mark.
      const f64 value = static_cast<f64>(loads * 2 * MINUTES_PER_YEAR) / span / 200;
      // The cap is tested before the conversion, so a very large value never has to fit an i32.
      Mark(x, y, value >= static_cast<f64>(kMaxValue) ? static_cast<i32>(kMaxValue) : TruncateToI32(value));
    }
}

// Adds the marks of the current tool. The traffic view and the station entrances come before the
// hover test because they show even when the pointer is on no cell.
void MarkTool() {
  const MapTool& tool = gMapTool;
  const i32 hx = tool.hoverX, hy = tool.hoverY, r = GetToolBrushRadius(tool.kind, tool.subType);
  if (tool.kind == 17 && tool.subType == kTrafficView) {
    MarkTraffic();
    return;
  }
  if (tool.kind == kTrackTool || tool.kind == kStationTool) MarkStationEntrances();
  if (hx < 0) return;
  switch (tool.kind) {
    case 1:
    case 2:
    case 3: {
      // The mark fades outwards: with radius 4 the centre gets 10, distance 2 gets 6 and distance
      // 4 gets 2.
      ForEachCellWithin(hx, hy, r, [r](i32 x, i32 y, i32 d) { Mark(x, y, 10 - d * 8 / r); });
      break;
    }
    case 5:
    case 6:
    case 8:
    case 16:
      ForEachCellWithin(hx, hy, r, [](i32 x, i32 y, i32) { Mark(x, y, 7); });
      break;
    case 9:
    case 12:
    case 18:
      // These kinds cover a full square of 2r + 1 cells a side, corners included, unlike the round
      // brushes above. Mark drops the cells beyond the map.
      for (i32 y = hy - r; y <= hy + r; ++y)
        for (i32 x = hx - r; x <= hx + r; ++x) Mark(x, y, 7);
      break;
    case 10:
      FillTerrainRegion(hx, hy, tool.parameter, tool.subType, 1, -999999);
      break;
    case 11:
      FillTerrainGlobal(hx, hy, tool.parameter, tool.subType, 1);
      break;
    case 13:
      Mark(hx, hy, 7);
      break;
    case 7:
    case 14:
      MarkBuilding(GetBuilding(tool.building));
      break;
    default:
      break;
  }
}

// The territory may be null when the tool's parameter matches no shown record. Water cells are
// left out, as they are in CountTerritoryCells.
void MarkTerritory(const Territory* territory) {
  if (!territory) return;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const MapCell& cell = *GetMapCell(x, y);
      if (cell.territory == territory->id && !IsWaterCell(cell)) Mark(x, y, 7);
    }
}

void MarkOverlay() {
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const MapCell* cell = GetMapCell(x, y);
      // The two marks add up, so a building cell that also has a river crossing reaches 10, or 20
      // when its piece is flagged TRACK_ON_RIVER.
      if (cell->ground & GROUND_BUILDING) Mark(x, y, 5);
      if (cell->ground & GROUND_RIVER_CROSSING) {
        const TrackPiece* piece = GetCellTrackPiece(cell);
        Mark(x, y, piece && (piece->flags & TRACK_ON_RIVER) ? 15 : 5);
      }
    }
}

// Redraws the box of the mask's non-zero cells.
void RedrawMarkedCells() {
  // The box starts inside out, and x1 still at -1 after the scan means that no cell was marked.
  i32 x0 = gMapWidth, y0 = gMapHeight, x1 = -1, y1 = -1;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x)
      if (gHighlightMask[x + y * gMapWidth]) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 >= 0) RedrawCells(x0, y0, x1, y1);
}

}  // namespace

void RefreshBuildingHighlights() {
  if (!gBuildingHighlightsSet) return;
  // The flag drops before the walk, so later calls cost nothing until MarkBuilding raises it
  // again. All cleared buildings share one redraw box, widened by the margin.
  gBuildingHighlightsSet = false;
  i32 x0 = 0x7FFF, y0 = 0x7FFF, x1 = -0x7FFF, y1 = -0x7FFF;
  for (i32 n = 0; Building* building = GetBuildingByIndex(n); ++n) {
    if (!building->highlight) continue;
    building->highlight = 0;
    x0 = std::min<i32>(x0, building->minX), y0 = std::min<i32>(y0, building->minY);
    x1 = std::max<i32>(x1, building->maxX), y1 = std::max<i32>(y1, building->maxY);
  }
  if (x1 >= x0)
    RedrawCells(x0 - kBuildingRedrawMargin, y0 - kBuildingRedrawMargin, x1 + kBuildingRedrawMargin,
                y1 + kBuildingRedrawMargin);
}

// Rebuilds the mask from nothing on each call: decide whether anything shows, allocate if needed,
// clear the old marks, then let each source add its own. Marks from different sources sum up to
// the cap, so their order does not matter for the mask.
void UpdateHighlightMask(i32 clear) {
  const bool overlay = gPreferences && gPreferences->toolHighlight;
  const Building* hoverBuilding = GetBuilding(gHoverStationBuilding);
  const City* hoverCity = GetCity(gHoverCity);
  const i32 kind = gMapTool.kind;
  // Kind 18, the track and station tools and the traffic view have something to show without a
  // hovered cell; other kinds need one.
  const bool toolShows = (kind != 0 && gMapTool.hoverX >= 0) || kind == 18 || kind == kTrackTool || kind == kStationTool ||
                         (kind == 17 && gMapTool.subType == kTrafficView);
  const size_t cells = MapCellCount();
  // A mask of another size must go before anything reads it, since cells are indexed with the
  // current map width and height.
  if (gHighlightMask && gMaskCells != cells) FreeMask();
  if (clear || (!overlay && !hoverBuilding && !hoverCity && !toolShows) || cells == 0) {
    if (gHighlightMask) {
      // The redraw box is read from the mask itself, so this has to come before the mask is freed.
      if (clear) RedrawMarkedCells();
      FreeMask();
    }
    RefreshBuildingHighlights();
    return;
  }
  if (!gHighlightMask) {
    gHighlightMask = static_cast<u8*>(malloc(cells));
    // Without memory the mask stays null, and leaving here keeps Mark from writing through it.
    if (!gHighlightMask) return;
    gMaskCells = cells;
  }
  // Old building highlights must be cleared before MarkBuilding sets new ones; afterwards this
  // call would wipe them.
  RefreshBuildingHighlights();
  memset(gHighlightMask, 0, cells);
  if (hoverBuilding) MarkBuilding(hoverBuilding);
  if (hoverCity) MarkCity(hoverCity);
  MarkTool();
  // The tool's parameter counts from 0 and GetShownTerritory from 1.
  if (kind == 18) MarkTerritory(GetShownTerritory(gMapTool.parameter + 1));
  if (overlay) MarkOverlay();
}
