/*
 * Creates, finds and removes cities and answers questions about them. CreateCity takes a pool
 * record, InitCity fills it and puts a node on the centre cell, and GetCityAtCell finds the city
 * again through that node. A city's buildings form a singly linked list of ids, which the link and
 * unlink functions change and the other walks only follow. RecomputeCityAreas hands map cells to
 * cities through FindCityAt, and the area boxes it leaves narrow later lookups and station
 * queries. Station names, the site search, revenue estimates and reward offers build on these.
 */
#include "world/city.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/geometry.h"
#include "engine/language.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "truncate.h"
#include "mapview/viewport.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/notification_queue.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

const i32 gCityRadius[CITY_SIZE_CLASSES] = {4, 6, 7, 9, 11};
// Squares of gCityRadius, entry by entry, so that FindCityAt can compare squared distances without
// a root; change both tables together.
const i32 gCitySquaredRadius[CITY_SIZE_CLASSES] = {16, 36, 49, 81, 121};
const i32 gCityStationReward[CITY_SIZE_CLASSES] = {100000, 200000, 300000, 400000, 500000};

namespace {

constexpr i32 kRedrawReach = 10;
constexpr i32 kNearStationDistance = 9;
constexpr i32 kRewardTries = 500;
constexpr i32 kDistrictNameText = 1034;
constexpr i32 kAllDistrictsText = 1039;
constexpr i32 kRewardText = 226;
constexpr i32 kDefaultNameText = 29;
constexpr i32 kFarAway = 99999;

void RedrawAround(i32 x, i32 y) { InvalidateMapCells(x - kRedrawReach, y - kRedrawReach, x + kRedrawReach, y + kRedrawReach); }

i32 SquaredDistance(const City* c, i32 x, i32 y) {
  const i32 dx = x - c->centreX, dy = y - c->centreY;
  return dx * dx + dy * dy;
}

bool AreaHolds(const City* c, i32 x, i32 y) {
  return x >= c->areaX0 && x <= c->areaX1 && y >= c->areaY0 && y <= c->areaY1;
}

// The list walks stop after as many steps as the pool has ids, so a damaged list cannot loop.
i32 ListLimit() { return gBuildingPool ? static_cast<i32>(gBuildingPool->GetCapacity()) + 1 : 0; }

// Both tests must pass, and the distance limit is strict: a station exactly 9 away does not count.
bool IsStationNearCity(const City* c, const Station* s) {
  return AreaHolds(c, s->x, s->y) &&
         GetDistanceF(static_cast<f32>(s->x), static_cast<f32>(s->y), c->centreX, c->centreY) < kNearStationDistance;
}

}  // namespace

i32 GetCitySizeClass(const City* city) {
  // The stored byte is unsigned, so only the upper end needs a clamp: a loaded 200 becomes 4.
  const i32 size = city->sizeClass;
  return size < CITY_SIZE_CLASSES ? size : CITY_SIZE_CLASSES - 1;
}

City* GetCityAtCell(i32 x, i32 y) {
  if (!gMapCells || !IsCellOnMap(x, y)) return nullptr;
  const CellObjectNode* node = FindCellObject(GetMapCell(x, y), CELL_OBJECT_CITY);
  return node ? GetCity(static_cast<int>(node->object)) : nullptr;
}

i32 CreateCity(i32 x, i32 y) {
  if (!gCityPool || !gMapCells || !IsCellOnMap(x, y) || GetCityAtCell(x, y)) return 0;
  // The record is added without initial data; InitCity must follow at once to give it its values
  // and its map node.
  const int id = gCityPool->Add(nullptr);
  if (!id) return 0;
  InitCity(GetCity(id), id, x, y);
  return id;
}

void InitCity(City* c, i32 id, i32 x, i32 y) {
  memset(c, 0, sizeof *c);
  c->id = static_cast<u16>(id);
  c->centreX = static_cast<i16>(x);
  c->centreY = static_cast<i16>(y);
  // The memset left areaX0 and areaY0 at 0, so these two ends make the area the whole map until
  // RecomputeCityAreas narrows it.
  c->areaX1 = static_cast<i16>(gMapWidth - 1);
  c->areaY1 = static_cast<i16>(gMapHeight - 1);
  c->placeKind = PLACE_KIND_CITY;
  c->stationStyle = 1;
  CopyTextBounded(c->name, GetText(kDefaultNameText), CITY_NAME_BYTES - 1);
  c->sizeClass = 2;
  c->growthPercent = 100;
  c->growthRate = static_cast<u16>(RandomRange(80, 120));
  for (i32 k = 0; k < CITY_KIND_COUNT; ++k) c->liking[k] = 100;
  if (IsCellOnMap(x, y)) AddCellObject(GetMapCell(x, y), CELL_OBJECT_CITY, static_cast<u32>(id));
  RedrawAround(x, y);
}

void RemoveCityAt(i32 x, i32 y) {
  if (City* c = GetCityAtCell(x, y)) DeleteCity(c->id);
}

void RemoveCityFromMap(City* c) {
  u16 next = c->firstBuilding;
  for (i32 guard = ListLimit(); next && guard > 0; --guard) {
    Building* b = GetBuilding(next);
    if (!b) break;
    // Read the next id before it is cleared below, or the walk would end after the first building.
    next = b->nextInCity;
    b->city = 0;
    b->nextInCity = 0;
  }
  c->firstBuilding = 0;
  if (gMapCells && IsCellOnMap(c->centreX, c->centreY))
    RemoveCellObject(GetMapCell(c->centreX, c->centreY), CELL_OBJECT_CITY, c->id);
  RedrawAround(c->centreX, c->centreY);
}

// The building must not be in a city's list already: its next id is overwritten here, so an old
// list would lose the rest of its buildings.
void LinkBuildingToCity(i32 city, Building* b) {
  City* c = GetCity(city);
  if (!c || !b) return;
  b->city = c->id;
  b->nextInCity = c->firstBuilding;
  c->firstBuilding = b->id;
}

void UnlinkBuildingFromCity(i32 city, Building* b) {
  City* c = GetCity(city);
  if (c && b) {
    if (c->firstBuilding == b->id) {
      c->firstBuilding = b->nextInCity;
    } else {
      Building* previous = GetBuilding(c->firstBuilding);
      for (i32 guard = ListLimit(); previous && guard > 0; --guard) {
        // The list has no back links, so the walk looks for the building whose next id names b and
        // makes it skip b.
        if (previous->nextInCity == b->id) {
          previous->nextInCity = b->nextInCity;
          break;
        }
        previous = GetBuilding(previous->nextInCity);
      }
    }
  }
  // Runs even when the city is gone or its list did not name b, so the building never keeps a
  // stale city id.
  if (b) {
    b->city = 0;
    b->nextInCity = 0;
  }
}

void CountCityBuildingsByKind(const City* c, i32* counts) {
  memset(counts, 0, sizeof(i32) * CITY_KIND_COUNT);
  u16 next = c->firstBuilding;
  for (i32 guard = ListLimit(); next && guard > 0; --guard) {
    const Building* b = GetBuilding(next);
    if (!b) break;
    // A loaded kind outside the table is skipped, as it would write past the 53 counters.
    if (b->kind < CITY_KIND_COUNT) ++counts[b->kind];
    next = b->nextInCity;
  }
}

// Real cities win over area places at whatever distance; the second pass runs only when the first
// found none. In both passes a tie goes to the lower pool index, since only a smaller distance
// replaces the best.
i32 FindCityAt(i32 x, i32 y, i32 ignoreArea) {
  i32 best = 0, bestDistance = INT_MAX;
  for (int n = 0; const City* c = GetCityByIndex(n); ++n) {
    if (c->placeKind != PLACE_KIND_CITY) continue;
    const i32 d = SquaredDistance(c, x, y);
    // For size class 2 the limit is 49: a cell 4 and 5 away gives 41 and is inside, one 5 and 5
    // away gives 50 and is not.
    if (d <= gCitySquaredRadius[GetCitySizeClass(c)] && (ignoreArea || AreaHolds(c, x, y)) && d < bestDistance) {
      best = c->id;
      bestDistance = d;
    }
  }
  if (best) return best;
  // Area places have no radius, but one whose squared distance is 99999 or more, about 316 cells,
  // is not chosen.
  bestDistance = kFarAway;
  for (int n = 0; const City* c = GetCityByIndex(n); ++n) {
    if (c->placeKind != PLACE_KIND_AREA || !(ignoreArea || AreaHolds(c, x, y))) continue;
    const i32 d = SquaredDistance(c, x, y);
    if (d < bestDistance) {
      best = c->id;
      bestDistance = d;
    }
  }
  return best;
}

i32 FindNearestCity(i32 x, i32 y) {
  i32 best = -1, bestDistance = INT_MAX;
  for (int n = 0; const City* c = GetCityByIndex(n); ++n) {
    bool counts = c->placeKind == PLACE_KIND_CITY;
    if (!counts && c->placeKind == PLACE_KIND_FIXED && gScenarioSettings.recipeSet == 1 && gMapCells &&
        IsCellOnMap(c->centreX, c->centreY))
      counts = !IsWaterCell(*GetMapCell(c->centreX, c->centreY));
    if (!counts) continue;
    const i32 d = GetDistance(x, y, c->centreX, c->centreY);
    if (d < bestDistance) {
      best = c->id;
      bestDistance = d;
    }
  }
  return best;
}

void RecomputeCityAreas() {
  for (int n = 0; City* c = GetCityByIndex(n); ++n) {
    c->landCells = 0;
    // An inside-out box: the first cell given to the city sets all four sides, and later cells
    // only widen it.
    c->areaX0 = c->areaY0 = 9999;
    c->areaX1 = c->areaY1 = -1;
  }
  if (!gMapCells) return;
  for (i32 y = 0; y < gMapHeight; ++y) {
    for (i32 x = 0; x < gMapWidth; ++x) {
      // ignoreArea must be 1 here: the boxes were just emptied, so a lookup that respected them
      // would find no city for the first cell and never fill one.
      City* c = GetCity(FindCityAt(x, y, 1));
      if (!c) continue;
      const i32 terrainClass = GetCellTerrainClass(*GetMapCell(x, y));
      if (terrainClass != TERRAIN_WATER && terrainClass != 8) ++c->landCells;
      if (x < c->areaX0) c->areaX0 = static_cast<i16>(x);
      if (y < c->areaY0) c->areaY0 = static_cast<i16>(y);
      if (x > c->areaX1) c->areaX1 = static_cast<i16>(x);
      if (y > c->areaY1) c->areaY1 = static_cast<i16>(y);
    }
  }
  for (int n = 0; City* c = GetCityByIndex(n); ++n) {
    // Still -1 means that no cell fell to this city; it gets the whole map as its area, with
    // landCells left at 0.
    if (c->areaX1 >= 0) continue;
    c->areaX0 = c->areaY0 = 0;
    c->areaX1 = static_cast<i16>(gMapWidth - 1);
    c->areaY1 = static_cast<i16>(gMapHeight - 1);
  }
}

void MakeStationName(i32 city, char* name, i32 x, i32 y) {
  name[0] = 0;
  City* c = GetCity(city);
  if (!c) return;
  i32 district = -1;
  const f32 distance = GetDistanceF(static_cast<f32>(x), static_cast<f32>(y), c->centreX, c->centreY);
  // Tries the districts in pairs. District 0 needs a station closer than the radius plus 1; the
  // others have no distance test. With radius 7, a station 10 cells out in a fresh city skips 0
  // and takes 1.
  for (i32 i = 0; i < 6 && district < 0; i += 2) {
    if (!(c->districtsUsed & (1 << i)) && (i > 0 || distance < gCityRadius[GetCitySizeClass(c)] + 1))
      district = i;
    else if (!(c->districtsUsed & (1 << (i + 1))))
      district = i + 1;
  }
  i32 stationNameText = kAllDistrictsText;
  if (district >= 0) {
    // The bit stays set when the station goes; UpdateCities clears the bits once no station is
    // left at all.
    c->districtsUsed = static_cast<u8>(c->districtsUsed | (1 << district));
    stationNameText = kDistrictNameText + district;
  } else {
    c->landCells = 0;  // until the next RecomputeCityAreas
  }
  char cityName[CITY_NAME_BYTES];
  CopyTextBounded(cityName, c->name, CITY_NAME_BYTES - 1);
  char filled[256];
  FormatText(filled, sizeof filled, GetText(stationNameText), cityName);
  CopyTextBounded(name, filled, STATION_NAME_BYTES - 1);
}

i32 CountStationsNearCity(i32 city) {
  const City* c = GetCity(city);
  if (!c) return 0;
  i32 count = 0;
  for (int n = 0; const Station* s = GetStationByIndex(n); ++n)
    if (IsStationNearCity(c, s)) ++count;
  return count;
}

// Counts in station pool order, so n runs over the same stations that CountStationsNearCity
// counts, as long as no station comes or goes in between.
i32 GetNthStationNearCity(i32 city, i32 nth) {
  const City* c = GetCity(city);
  if (!c || nth < 1) return 0;
  for (int n = 0; const Station* s = GetStationByIndex(n); ++n)
    if (IsStationNearCity(c, s) && --nth == 0) return s->id;
  return 0;
}

i32 FindStationSiteNearCity(i32 city, i32 company, i32 b, i32 smallestSize, i32 largestSize, i32* outX, i32* outY,
                            i32* outOrientation, i32* outSize) {
  const City* c = GetCity(city);
  if (!c || !gMapCells) return 0;
  constexpr i32 kReach = 3, kManhattan = 4, kEdge = 4, kStepsTested = 6;
  b &= 7;
  // The two facings at right angles to b among the eight directions: b = 0 gives 2 and 6. The
  // first one that can be placed is taken.
  const i32 facings[2] = {(b + 2) & 7, (b + 6) & 7};
  // Size comes before score: a smaller size is tried only when no cell at all could take the
  // larger one.
  for (i32 size = largestSize; size >= smallestSize; --size) {
    i32 bestScore = INT_MIN;
    for (i32 dy = -kReach; dy <= kReach; ++dy) {
      for (i32 dx = -kReach; dx <= kReach; ++dx) {
        const i32 manhattan = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        const i32 x = c->centreX + dx, y = c->centreY + dy;
        // The sum limit cuts the corners of the 7 by 7 square: offset (3, 1) passes, (3, 2) does
        // not. The edge test keeps x within 4 to gMapWidth - 5.
        if (manhattan > kManhattan || x < kEdge || y < kEdge || x > gMapWidth - 1 - kEdge ||
            y > gMapHeight - 1 - kEdge)
          continue;
        const MapCell& cell = *GetMapCell(x, y);
        if (cell.trackPiece || (cell.ground & (GROUND_TRACK | GROUND_BUILDING)) || (cell.terrain & TERRAIN_RIVER) ||
            (cell.cover & COVER_ROAD))
          continue;
        i32 orientation = -1;
        for (i32 facing : facings) {
          if (CanPlaceStationOnTrack(x, y, size, company, facing, b)) {
            orientation = facing;
            break;
          }
        }
        if (orientation < 0) continue;
        // The centre cell scores 50 to 57 and a cell 4 steps off 38 to 45, so nearness usually
        // decides and the draw settles close cases.
        i32 score = SeededRandomRange(gGameState.Minute, 0, 7) + 50 - 3 * manhattan;
        i32 free = 0;
        for (i32 sx = x, sy = y; free < kStepsTested; ++free) {
          if (!CanStepForCompany(company, sx, sy, b, (b + 4) & 7, 0, 0, 0, 0)) break;
          sx += gDirDX[b];
          sy += gDirDY[b];
        }
        // A walk in direction b that is blocked before six steps costs points: 9 when the first
        // step fails, 4 when five succeed, none when all six do.
        if (free < kStepsTested) score += free - 9;
        if (score > bestScore) {
          bestScore = score;
          *outX = x;
          *outY = y;
          *outOrientation = orientation;
          *outSize = size;
        }
      }
    }
    if (bestScore != INT_MIN) return 1;
  }
  return 0;
}

i32 EstimateCityRevenue(i32 city, i32 company) {
  const City* c = GetCity(city);
  if (!c || c->placeKind != PLACE_KIND_CITY) return 0;
  // Worked example: an unserved supply of 2.5 gives 150000 and 8 houses double it to 300000. One
  // nearby station the company cannot use divides by 3, to 100000, and a pending reward of 300000
  // multiplies by 1.6, to 160000.
  f64 value = (static_cast<f64>(c->supply) - c->servedSupply) * 60000.0;
  if (c->houses >= 8)
    value = TruncateToI32(value) * 2.0;
  else if (c->houses >= 4)
    value = TruncateToI32(value) * 1.7;
  if (company == 0) return TruncateToI32(value);
  const Company* owner = GetCompany(company);
  if (!owner || !gMapCells || !IsCellOnMap(c->centreX, c->centreY)) return 0;
  const u8 territory = GetMapCell(c->centreX, c->centreY)->territory;
  // Both low rights bits are needed for the territory under the centre; the modulo keeps a loaded
  // territory byte inside the owner's table.
  if ((owner->territories[territory % COMPANY_TERRITORY_BLOCKS].rights & 3) != 3) return 0;
  const i32 near = CountStationsNearCity(city);
  for (i32 n = 1; n <= near; ++n)
    if (const Station* s = GetStation(GetNthStationNearCity(city, n)); s && CanCompanyUseStation(s, company)) return 0;
  if (near > 0) value /= 2.0 * near + 1.0;
  return TruncateToI32(value * (c->stationReward + 500000.0) / 500000.0);
}

void OfferCityStationReward() {
  const i32 count = gCityPool ? gCityPool->GetCount() : 0;
  if (count <= 0) return;
  // Draws cities at random until one fits, and gives up after 500 misses, so a call may offer
  // nothing. At most one city gets a reward per call.
  for (i32 attempt = 0; attempt < kRewardTries; ++attempt) {
    City* c = GetCityByIndex(RandomRange(0, count - 1));
    if (!c || c->placeKind != PLACE_KIND_CITY || c->stationReward != 0 || CountStationsNearCity(c->id) != 0) continue;
    c->stationReward = gCityStationReward[GetCitySizeClass(c)];
    char cityName[CITY_NAME_BYTES];
    CopyTextBounded(cityName, c->name, CITY_NAME_BYTES - 1);
    char money[64];
    FormatMoney(money, sizeof money, c->stationReward, MONEY_WHOLE, 20);
    char text[512];
    FormatText(text, sizeof text, GetText(kRewardText), cityName, money);
    QueueNotification(text, 2, c->centreX, c->centreY, -1, -1);
    return;
  }
}
