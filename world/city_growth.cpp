/*
 * Makes cities grow and shrink. UpdateCities sets a rarity weight per building kind, measures the
 * time since its last run and calls GrowCity for the cities in the pool. GrowCity compares a
 * target, made from GetCityDemand and GetCityGrowthPercent, with the buildings tallied, then
 * demolishes or adds until chance or the target stops it. AddCityBuilding chooses a kind and
 * PlaceCityBuilding looks for a site for it. Nearly every step draws from RandomRange, so the
 * order of tests and early exits decides which later draws are made. City records are fetched
 * again by id after calls that may change the world.
 */
#include "world/city_growth.h"

#include <cmath>
#include <cstring>

#include "engine/random.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "sim/economy.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/synch.h"
#include "truncate.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

// 1 is neutral. City demand scales with it directly, area demand by only half the change: at 2
// cities double, while areas get 1.5 times as much.
f32 gCityGrowthFactor = 1.0f;

namespace {

constexpr i32 kBaseOtherGrowth[CITY_SIZE_CLASSES] = {2, 4, 6, 8, 12};
constexpr i32 kBaseHouseGrowth[CITY_SIZE_CLASSES] = {4, 7, 12, 17, 28};
// Indexed by growthStep, which GetCityDemand resets to 0 when it lies outside 0 to 6.
constexpr f64 kAreaStepFactor[7] = {1, 1.5, 2, 4, 7, 10, 13};
constexpr i32 kFourYears = 1935360;
constexpr f64 kStartPressureSpan = 8467200.0;
constexpr f64 kGrowthPressureSpan = 2419200.0;
constexpr f64 kAgeingRate = 1.2400793650793651e-8;
constexpr i32 kMillion = 1000000;

i32 RecipeSet() { return gScenarioSettings.recipeSet == 1 ? 1 : 0; }
i32 CurrentYear() { return gGameState.Date.year; }

i32 KindFactor(i32 kind) { return gScenarioSettings.kindSettings[kind].weight; }
void SetKindFactor(i32 kind, i32 v) { gScenarioSettings.kindSettings[kind].weight = v; }
bool KindExcluded(i32 kind) { return gScenarioSettings.kindSettings[kind].disabled != 0; }

i32 ListLimit() { return gBuildingPool ? static_cast<i32>(gBuildingPool->GetCapacity()) + 1 : 0; }

// Calls fn on each building of the city's list (ids fetched at every step).
template <typename Fn>
void ForEachCityBuilding(const City* c, Fn fn) {
  u16 next = c->firstBuilding;
  for (i32 guard = ListLimit(); next && guard > 0; --guard) {
    Building* b = GetBuilding(next);
    if (!b) break;
    // The next id is read before fn runs, so the walk does not depend on what fn does to the
    // building's own link.
    next = b->nextInCity;
    fn(b);
  }
}

// Roughness classes run from 0 to 2, so ranges that span them make computing the roughness
// pointless.
bool TakesEveryClass(const BuildingKind& k) {
  return k.coverMin <= 0 && k.coverMax >= 2 && k.slopeMin <= 0 && k.slopeMax >= 2;
}

}  // namespace

// The caller must pass a cell on the map and a kind within the table. A kind open to every
// roughness class returns at once, without a terrain test or a random draw.
bool IsCitySiteSuitable(i32 x, i32 y, i32 kind) {
  const BuildingKind& k = gBuildingKinds[kind];
  if (TakesEveryClass(k)) return true;
  i32 cover, slope;
  GetCellRoughness(x, y, &cover, &slope);
  if (cover < k.coverMin || cover > k.coverMax || slope < k.slopeMin || slope > k.slopeMax) return false;
  const i32 terrainClass = GetCellTerrainClass(*GetMapCell(x, y));
  if (!k.terrainAllowed[terrainClass]) return false;
  // Class 8 ground passes for draws 0 to 40 out of 0 to 100, about two times in five; other
  // classes use no draw.
  return terrainClass != 8 || RandomRange(0, 100) <= 40;
}

namespace {

// One axis of a city candidate: two magnitude draws, then the sign.
i32 DrawOffset(i32 r) {
  // The root of the product favours small offsets: 4 and 9 give 6, and a 0 in either draw gives 0.
  // Separate statements fix the order of the draws, which a single expression would not.
  const i32 a = RandomRange(0, r);
  const i32 b = RandomRange(0, r);
  const i32 offset = TruncateToI32(std::sqrt(static_cast<f64>(a) * b));
  return RandomRange(0, 1) == 0 ? -offset : offset;
}

struct Tally {
  i32 houses = 0, others = 0, weighted = 0;
};

// The tally also refreshes the city's supply, servedSupply and houses fields. In the houses pass
// the weighted sum becomes the plain house count, so that GrowCity can compare it with the house
// target.
Tally TakeTally(City* c, bool housesPass) {
  Tally t;
  TallyCityBuildings(c, &t.houses, &t.others, &t.weighted);
  if (housesPass) t.weighted = t.others = t.houses;
  return t;
}

}  // namespace

void GetCellRoughness(i32 x, i32 y, i32* outCover, i32* outSlope) {
  // Weights for the cell itself and the four cells 1 and 2 steps away along the axes: 32 + 4 * 24
  // + 4 * 16 = 192 when all are on the map.
  static const i32 kSteps[3][2] = {{0, 32}, {1, 24}, {2, 16}};
  i64 cover = 0, slope = 0, total = 0;
  auto add = [&](i32 cx, i32 cy, i32 weight) {
    // Cells off the map add nothing to the total either, so the averages near an edge stay
    // comparable.
    if (!IsCellOnMap(cx, cy)) return;
    const MapCell& cell = *GetMapCell(cx, cy);
    const i32 kind = GetCellCoverKind(cell);
    if ((cell.flags & CELL_VEGETATION) && (kind == 1 || kind == 2)) cover += GetCellCoverVariant(cell) * weight;
    const i32 v = cx + cy * gVertexWidth;
    const i32 h0 = gHeightGrid[v].height, h2 = gHeightGrid[v + gVertexDiagonal].height;
    slope += (h0 > h2 ? h0 - h2 : h2 - h0) * weight;
    total += weight;
  };
  for (const auto& step : kSteps) {
    if (step[0] == 0) {
      add(x, y, step[1]);
      continue;
    }
    add(x, y - step[0], step[1]);
    add(x + step[0], y, step[1]);
    add(x, y + step[0], step[1]);
    add(x - step[0], y, step[1]);
  }
  // Weighted averages times 100. Vegetation of variant 1 on the centre cell alone gives 3200 /
  // 192, about 16.7, which is cover class 1; a height difference of 2 everywhere gives 200, which
  // is slope class 1.
  const f64 coverShare = total ? cover * 100.0 / total : 0, slopeShare = total ? slope * 100.0 / total : 0;
  *outCover = coverShare <= 3 ? 0 : coverShare > 20 ? 2 : 1;
  *outSlope = slopeShare <= 180 ? 0 : slopeShare > 500 ? 2 : 1;
}

bool PlaceCityBuilding(i32 city, i32 kind) {
  const City* c = GetCity(city);
  if (!c || !gMapCells || kind < 1 || kind >= CITY_KIND_COUNT) return false;
  const bool area = c->placeKind == PLACE_KIND_AREA;
  // Ports get 10500 attempts, kinds 39 to 41 get 900 and the rest 300; an area place triples each
  // of these.
  i32 attempts = kind == CITY_PORT_KIND ? 10500 : 300;
  if (kind >= 39 && kind <= 41) attempts *= 3;
  if (area) attempts *= 3;
  // One type is picked for all attempts; ports instead try types 84 to 87 at each cell.
  const i32 type = kind == CITY_PORT_KIND ? -1 : PickBuildingTypeOfKind(kind, 1);
  const i32 spreadLimit = gCityRadius[GetCitySizeClass(c)] + 1;
  i32 r = kind == CITY_HOUSE_KIND ? 1 : 0;
  for (i32 remaining = attempts; remaining > 0; --remaining) {
    c = GetCity(city);
    // The search starts at the centre and widens by one every eight attempts. With 300 attempts
    // the first widening comes at the sixth, when 295 remain.
    if (remaining % 8 == 7 && r < spreadLimit) ++r;
    i32 x, y;
    if (area) {
      x = RandomRange(c->areaX0, c->areaX1);
      y = RandomRange(c->areaY0, c->areaY1);
    } else {
      x = c->centreX + DrawOffset(r);
      y = c->centreY + DrawOffset(r);
    }
    // The map test must come first, as the suitability test reads the cell. The city must also own
    // the cell, so it does not build on ground nearer to another city.
    if (!IsCellOnMap(x, y) || FindCityAt(x, y, 0) != city || !IsCitySiteSuitable(x, y, kind)) continue;
    if (kind == CITY_PORT_KIND) {
      for (i32 portType = 84; portType <= 87; ++portType)
        if (CanPlaceBuilding(x, y, portType, 0, 0, nullptr, 0, nullptr, nullptr, 0))
          return CreateBuilding(x, y, portType, 0, -1, city, -1) != 0;
      continue;
    }
    // The last argument is 1 only while more than 300 attempts remain, so a search of 300 attempts
    // passes 0 throughout.
    if (type < 0 || !CanPlaceBuilding(x, y, type, 0, 0, nullptr, 0, nullptr, nullptr, remaining > 300 ? 1 : 0))
      continue;
    return CreateBuilding(x, y, type, 0, -1, city, -1) != 0;
  }
  return false;
}

bool AddCityBuilding(i32 city, i32 houses) {
  const City* c = GetCity(city);
  if (!c) return false;
  const i32 set = RecipeSet();
  // Under recipe set 1 the houses flag has no effect: houses compete with the other kinds below.
  if (houses && set == 0) return PlaceCityBuilding(city, CITY_HOUSE_KIND);
  i32 counts[CITY_KIND_COUNT];
  CountCityBuildingsByKind(c, counts);
  i32 candidates[CITY_KIND_COUNT];
  f64 weight[CITY_KIND_COUNT] = {};
  i32 n = 0;
  for (i32 k = 1; k < CITY_KIND_COUNT; ++k) {
    if (k == CITY_HOUSE_KIND && set == 0) continue;
    if (c->liking[k] == 0 || CurrentYear() < gBuildingKinds[k].firstYear || KindExcluded(k)) continue;
    // A kind whose first recipe row is in use counts as absent, so the level test below never
    // holds it back.
    if (gProductionRecipes[set][k].rows[0].mode != 0) counts[k] = 0;
    // A base weight of 50 with liking and factor at 100 stays 50; a factor of 250 raises it to
    // 125.
    weight[k] = gBuildingKinds[k].baseWeight / 100.0 * c->liking[k] * (KindFactor(k) / 100.0);
    candidates[n++] = k;
  }
  const bool area = c->placeKind == PLACE_KIND_AREA;
  i32 ceiling = 1024;
  // Up to five rounds with ceilings 1024, 256, 64, 16 and 4. A weight of 50 passes about one draw
  // in 20 in the first round and every draw once the ceiling is 16, so rare kinds get their turn
  // late.
  for (i32 round = 0; n > 0; ++round) {
    if (round > 0) {
      if (ceiling <= 8) break;
      ceiling /= 4;
    }
    const i32 draws = round == 0 ? 3000 : 500;
    for (i32 remaining = draws; remaining > 0 && n > 0; --remaining) {
      const i32 pick = RandomRange(0, n - 1);
      const i32 k = candidates[pick];
      // 0 for the first 1024 draws, then 1, then 2, and 2 in all later rounds. Outside area places
      // a kind that still has its count needs at most that many buildings already, so missing
      // kinds come first.
      const i32 level = (3000 - remaining) / 1024;
      if (!area && level < counts[k]) continue;
      if (RandomRange(0, ceiling) >= weight[k]) continue;
      if (PlaceCityBuilding(city, k)) return true;
      // No site was found for this kind: the last candidate takes its place, so it is not searched
      // for again in this call.
      candidates[pick] = candidates[--n];
    }
  }
  return false;
}

bool DemolishCityBuilding(i32 city, i32 houses) {
  const City* c = GetCity(city);
  if (!c || RecipeSet() != 0) return false;
  Building* chosen = nullptr;
  i64 lowest = 0;
  ForEachCityBuilding(c, [&](Building* b) {
    if (b->station || b->owner || (b->kind == CITY_HOUSE_KIND) != (houses != 0)) return;
    // The random factor lets close cases swap: productivity 60 times 88 is 5280, below 50 times
    // 112, which is 5600. Buildings with a station or an owner were passed over above.
    const i64 score = static_cast<i64>(RandomRange(88, 112)) * b->shownProductivity;
    if (!chosen || score < lowest) {
      chosen = b;
      lowest = score;
    }
  });
  if (!chosen) return false;
  // Done after the walk, so the list is not changed while it is being followed.
  DemolishBuilding(chosen, 1);
  return true;
}

void TallyCityBuildings(City* c, i32* outHouses, i32* outOthers, i32* outWeighted) {
  const i32 set = RecipeSet(), year = CurrentYear();
  i32 houses = 0, others = 0, weighted = 0;
  f32 supply = 0, served = 0;
  ForEachCityBuilding(c, [&](Building* b) {
    if (b->kind >= CITY_KIND_COUNT) return;
    if (b->kind == CITY_HOUSE_KIND && set == 0) {
      ++houses;
    } else {
      ++others;
      weighted += gBuildingKinds[b->kind].sizeWeight;
    }
    for (const RecipeRow& row : gProductionRecipes[set][b->kind].rows) {
      // Only rows in use whose years include the current one count towards the supply.
      if (row.mode == 0 || row.product == kRecipeNone || year < row.firstYear || year > row.lastYear) continue;
      supply += row.rate;
      if (b->linkCount > 0) served += row.rate;
    }
  });
  c->supply = supply;
  c->servedSupply = served;
  c->houses = static_cast<u8>(houses > 255 ? 255 : houses);
  *outHouses = houses;
  *outOthers = others;
  *outWeighted = weighted;
}

i32 GetCityDemand(City* c, i32 housesPass) {
  f64 demand;
  if (c->placeKind == PLACE_KIND_AREA) {
    if (c->growthStep < 0 || c->growthStep > 6) c->growthStep = 0;
    demand = c->landCells * 0.01 * c->growthRate / 100.0 * (gCityGrowthFactor + 1.0) * 0.5 *
             GetEconomicFactor(ECONOMIC_CITY_DEMAND) * kAreaStepFactor[c->growthStep];
    return TruncateToI32(demand);
  }
  // Size class 2 with every factor neutral asks for 12 houses or a weighted 6 of other buildings.
  demand = (housesPass ? kBaseHouseGrowth : kBaseOtherGrowth)[GetCitySizeClass(c)] *
           static_cast<f64>(gCityGrowthFactor) * c->growthRate / 100.0 * GetEconomicFactor(ECONOMIC_CITY_GROWTH);
  const i32 d = TruncateToI32(demand);
  return housesPass && gFastCityGrowth ? d * 2 : d;
}

i32 GetCityGrowthPercent(const City* c, i32 counted) {
  const i32 buildingCount = gGameState.BuildingCount;
  const f64 s1 = buildingCount ? static_cast<f64>(counted) / buildingCount : 0.0;
  f64 s2 = gGameState.CityActivity ? (static_cast<f64>(c->activityA) + c->activityB) / (2.0 * gGameState.CityActivity)
                                   : s1;
  if (c->placeKind == PLACE_KIND_AREA) s2 *= 1.5;
  // Compares the city's share of activity with its share of buildings. Equal shares give 100
  // percent, a ratio of 5 gives 180, and from 11 upwards the cap of 300 holds.
  f64 ratio = s1 <= 0 ? 1.0 : s2 / s1;
  if (ratio > 16) ratio = 16;
  i32 percent = TruncateToI32(ratio * 20 + 80);
  percent = percent < 50 ? 50 : percent > 300 ? 300 : percent;
  const i32 y = CurrentYear() - gGameState.StartDate.year;
  // Growth is damped in the first years and the computed percent gains weight yearly: 200 percent
  // in year 6 becomes (600 + 1200) / 15 = 120. From year 12 it applies unchanged.
  if (y <= 11) percent = TruncateToI32(((12.0 - y) * 100 + static_cast<f64>(y) * percent) / 15);
  return percent;
}

void GrowCity(i32 city, i32 elapsed, i32 start) {
  City* c = GetCity(city);
  if (!c || c->placeKind > PLACE_KIND_AREA) return;
  const bool area = c->placeKind == PLACE_KIND_AREA;
  auto drawRate = [&] { return static_cast<u16>(area ? RandomRange(95, 105) : RandomRange(80, 120)); };
  if (start) {
    c->growthRate = drawRate();
    elapsed = 10000;
  } else if (c->growthRate < 80 || c->growthRate > 120) {
    c->growthRate = drawRate();
  }
  bool startMode = start != 0;
  // Other buildings first, then houses; area places and recipe set 1 have no houses pass.
  for (i32 pass = 1; pass >= 0; --pass) {
    const bool housesPass = pass == 0;
    if (housesPass && (RecipeSet() == 1 || area)) break;
    c = GetCity(city);
    if (!c) return;
    const i32 d = GetCityDemand(c, housesPass);

    Tally t = TakeTally(c, housesPass);
    const i32 percent = GetCityGrowthPercent(c, t.houses + t.others);
    c->growthPercent = percent;

    i32 e = TruncateToI32(percent / 100.0 * d);
    if (!area && e < 1) e = 1;
    if (start && e > 5) e -= 1;
    // The relative gap to the target, scaled by time. It reads t by reference, so each new tally
    // changes the next result.
    auto pressure = [&](f64 span) { return static_cast<f64>(e - t.weighted) / (t.weighted > 1 ? t.weighted : 1) * elapsed / span; };
    f64 f = pressure(kStartPressureSpan);
    // A surplus ends start mode for the houses pass too; from then on additions depend on chance.
    if (startMode && f < 0) startMode = false;

    bool demolished = false;
    while (f < 0 && gGameState.Minute >= GetCity(city)->noDeclineMinute) {
      if (RandomRange(0, kMillion) >= -f * kMillion) break;
      if (!DemolishCityBuilding(city, housesPass)) break;  // nothing left to take: the loop would never end
      demolished = true;
      t = TakeTally(GetCity(city), housesPass);
      f = pressure(kStartPressureSpan);
    }
    c = GetCity(city);
    if (!startMode && gGameState.Minute >= c->noDeclineMinute) {
      const i32 count = housesPass ? t.houses : t.others;
      // Ageing takes at most one building per pass, whatever the target says: with elapsed 40000
      // and 10 buildings the chance is about 0.5 percent.
      if (count > 4 && RandomRange(0, kMillion) < elapsed * kAgeingRate * kMillion * count &&
          DemolishCityBuilding(city, housesPass))
        demolished = true;
    }
    // A pass that lost a building adds none.
    if (demolished) continue;
    // In start mode no draw is needed, so building goes on until the target is met or no site is
    // found. After the first addition the shorter span makes the pressure 3.5 times as strong for
    // the same gap.
    while (f > 0) {
      if (!startMode && RandomRange(0, kMillion) >= f * kMillion) break;
      if (!AddCityBuilding(city, housesPass)) break;
      t = TakeTally(GetCity(city), housesPass);
      f = static_cast<f64>(elapsed) * (e - t.weighted) / (t.weighted > 1 ? t.weighted : 1) / kGrowthPressureSpan;
    }
  }
}

void UpdateCities(i32 start) {
  if (gEditorMode || (start && !gGameStarted)) return;
  SuspendToolPreview();
  const i32 elapsed = gGameState.Minute - gGameState.CityUpdateMinute;
  gGameState.CityUpdateMinute = gGameState.Minute;
  for (i32 k = 0; k < CITY_KIND_COUNT; ++k) SetKindFactor(k, 100);
  if (!start) {
    i32 counts[CITY_KIND_COUNT] = {};
    for (int n = 0; const Building* b = GetBuildingByIndex(n); ++n)
      if (!b->removed && b->kind < CITY_KIND_COUNT) ++counts[b->kind];
    // Rare kinds are favoured: none on the map gives 500, one 250, two 166, more than two 100.
    for (i32 k = 0; k < CITY_KIND_COUNT; ++k) SetKindFactor(k, counts[k] > 2 ? 100 : 500 / (counts[k] + 1));
  }
  const bool noStation = !gStationPool || gStationPool->GetCount() == 0;
  for (int n = 0; n < (gCityPool ? gCityPool->GetCount() : 0); ++n) {
    const i32 id = gCityPool->GetNthId(n);  // the pool's id, whatever a loaded record says
    City* c = GetCity(id);
    if (!c) break;
    if (noStation) c->districtsUsed = 0;
    GrowCity(id, elapsed, start);
    c = GetCity(id);
    // Decays by a fifth, rounded to the nearest: 100 becomes 80. Small values stay put, as 2 gives
    // 2.1 and so 2 again.
    c->activityA = static_cast<u16>(TruncateToI32(c->activityA * 0.8 + 0.5));
    c->activityB = static_cast<u16>(TruncateToI32(c->activityB * 0.8 + 0.5));
  }
  // Must follow the loop: GetCityGrowthPercent divides each city's activity by this total, which
  // has to decay in step with theirs.
  gGameState.CityActivity = TruncateToI32(gGameState.CityActivity * 0.8 + 0.5);
  if (gMapCells) InvalidateMapCells(0, 0, gMapWidth - 1, gMapHeight - 1);
  ResumeToolPreview();
}

void ResetCityTimers(City* c) {
  c->growthPercent = 100;
  c->stationReward = 0;
  c->activityA = c->activityB = 0;
  // The total shared by all cities is cleared along with this one city's activity.
  gGameState.CityActivity = 0;
  c->noDeclineMinute = gGameState.Minute + kFourYears;
}

void SetCityGrowthCheckMinute(i32 city, i32 minute) {
  // This minute only holds back decline and ageing in GrowCity; growth goes on before it.
  if (City* c = GetCity(city)) c->noDeclineMinute = minute;
}
