// The generated map: land, a free territory, cities grown by their own rules.
#include "world/generated_map.h"

#include <cstdio>

#include "engine/geometry.h"
#include "engine/random.h"
#include <cstring>

#include "engine/language.h"
#include "world/city.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/territory.h"
#include "world/territory_borders.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Builds a map from a seed: hills, one territory over the whole area, then named cities with their
// first houses and businesses. The random draws share one generator seeded at the start, so
// adding, dropping or reordering a draw changes what follows. Sites are chosen, levelled and named
// for all cities first; growth comes after RecomputeCityAreas has run.
constexpr i32 kEdge = 10;          // cities keep this far from the map's edge
constexpr i32 kCityGap = 14;       // and from each other
constexpr i32 kCityTries = 400;
constexpr i32 kCellsPerHill = 900;
constexpr i32 kFlatRadius = 6;     // ground levelled round a city centre

const char* const kFirst[] = {"Ash", "Bright", "Cold", "Deep", "Elm", "Fair", "Glen", "High",
                              "Iron", "Kings", "Long", "Mill", "North", "Oak", "Red", "Stone"};
const char* const kLast[] = {"ford", "field", "ton", "bridge", "wick", "moor", "dale", "port"};

void NameCity(City* city, i32 n) {
  const i32 first = RandomRange(0, 15), last = RandomRange(0, 7);
  char name[CITY_NAME_BYTES];
  // Numbers below 128 leave the name plain. GenerateMap retries a taken name with n + 128, so city
  // 5 could become "Ashford 133".
  if (n < 16 * 8)
    snprintf(name, sizeof name, "%s%s", kFirst[first], kLast[last]);
  else
    snprintf(name, sizeof name, "%s%s %d", kFirst[first], kLast[last], n);
  CopyTextBounded(city->name, name, CITY_NAME_BYTES - 1);
}

bool NameTaken(const GeneratedMap& map, const City* city) {
  for (i32 id : map.cities) {
    const City* other = GetCity(id);
    // The city is already in the list when this runs, so it has to be skipped or it would match
    // itself.
    if (other && other != city && strncmp(other->name, city->name, CITY_NAME_BYTES) == 0) return true;
  }
  return false;
}

void RaiseHills(i32 width, i32 height) {
  const i32 hilliness = RandomRange(0, 4);  // 0: flat
  // One hill per 900 cells for each step of hilliness: 3 on a 120 x 120 map gives 43200 / 900 =
  // 48.
  const i32 hills = hilliness * width * height / kCellsPerHill;
  for (i32 k = 0; k < hills; ++k) {
    const i32 x = RandomRange(0, width), y = RandomRange(0, height);
    RaiseTerrain(x, y, RandomRange(3, 9), RandomRange(1, 2 + 2 * hilliness));
  }
}

// A free site for a city centre, or false when none was found.
bool PickCitySite(const GeneratedMap& map, i32 width, i32 height, i32* outX, i32* outY) {
  // Sites are drawn at random rather than scanned, so a crowded map can fail while free ground
  // remains; the outputs are then left untouched.
  for (i32 t = 0; t < kCityTries; ++t) {
    const i32 x = RandomRange(kEdge, width - 1 - kEdge), y = RandomRange(kEdge, height - 1 - kEdge);
    bool clear = true;
    for (i32 id : map.cities) {
      const City* c = GetCity(id);
      if (c && GetDistance(x, y, c->centreX, c->centreY) < kCityGap) clear = false;
    }
    if (clear) {
      *outX = x;
      *outY = y;
      return true;
    }
  }
  return false;
}

void GrowGeneratedCity(i32 city, i32 size) {
  // These count attempts, since AddCityBuilding may fail: size class 2 asks for 14 houses plus the
  // random extra.
  const i32 houses = 6 + 4 * size + RandomRange(0, 4);
  const i32 others = 1 + RandomRange(0, size + 1);
  for (i32 k = 0; k < houses; ++k) AddCityBuilding(city, 1);
  for (i32 k = 0; k < others; ++k) AddCityBuilding(city, 0);
  if (City* c = GetCity(city)) {
    i32 h = 0, o = 0, w = 0;
    // The three counts are dropped; the call is made for the supply and house count it stores in
    // the city.
    TallyCityBuildings(c, &h, &o, &w);
  }
}

}  // namespace

bool GenerateMap(u32 seed, i32 width, i32 height, i32 cities, GeneratedMap* out) {
  *out = GeneratedMap();
  // A rejected size or city count returns before the generator is seeded, leaving its state alone.
  if (width < GENERATED_MIN_SIDE || height < GENERATED_MIN_SIDE || width > WORLD_MAX_SIDE ||
      height > WORLD_MAX_SIDE || cities < 1 || cities > GENERATED_MAX_CITIES)
    return false;
  SetRandomSeed(seed);
  if (CreateWorld(width, height) < 0) return false;
  for (i32 kind = 0; kind < kBuildingKindCount; ++kind) RefreshBuildingRecipes(kind);
  RaiseHills(width, height);

  const int territory = CreateTerritory();
  if (Territory* t = GetTerritory(territory)) {
    for (u8& grant : t->defaultGrant) grant = 1;
    t->rightSettings = 0;
    SetTerritoryOfArea(0, 0, width, height, territory);
    CountTerritoryCells();
    out->territory = territory;
  }

  for (i32 n = 0; n < cities; ++n) {
    i32 x = 0, y = 0;
    // Running out of sites is not a failure: the map is still returned, with fewer cities than
    // asked for.
    if (!PickCitySite(*out, width, height, &x, &y)) break;
    FlattenTerrain(x, y, kFlatRadius);
    const int id = CreateCity(x, y);
    City* c = GetCity(id);
    if (!c) break;
    c->sizeClass = static_cast<u8>(RandomRange(1, 3));
    out->cities.push_back(id);
    NameCity(c, n);
    while (NameTaken(*out, c)) NameCity(c, n + 16 * 8);
  }
  RecomputeCityAreas();
  for (i32 id : out->cities)
    if (const City* c = GetCity(id)) GrowGeneratedCity(id, c->sizeClass);
  return true;
}
