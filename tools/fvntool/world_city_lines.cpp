// The headless runner's lines for rivers, roads, territories, cities, ground
// cover and city growth, each carried out by the world's own operations.
#include <cstring>
#include <string>

#include "engine/language.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "tools/fvntool/world_script.h"
#include "world/city.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/territory.h"
#include "world/territory_borders.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Script lines that edit the land and its places: rivers, roads, territories, cities, ground cover
// and plants, plus one that lets cities grow over several years. Each handler checks the word
// count, then that a world exists, then its numbers, and only after that calls the world operation
// that makes the change. That order matters because cell limits come from the map's size. Lines
// that create something print its id, and the growth line prints a tally for each city after each
// year.
constexpr long kMaxCoord = 100000;
constexpr long kMaxYears = 1000;
// Twelve months of 28 days at 1440 minutes a day, 483840 minutes in all.
constexpr i32 kMinutesPerYear = 12 * 28 * 1440;

bool NeedCityWorld(ScriptLine* line) {
  if (gMapCells) return true;
  return line->Fail("no world yet (use 'new W H' first)");
}

// Reads two neighbouring words as a cell on the map, X at the given position and Y after it. The
// world must have been checked first, and the outputs are set only when both numbers pass.
bool Cell(ScriptLine* line, size_t first, i32* x, i32* y) {
  long lx, ly;
  if (!line->Number(first, 0, gMapWidth - 1, &lx) || !line->Number(first + 1, 0, gMapHeight - 1, &ly)) return false;
  *x = static_cast<i32>(lx);
  *y = static_cast<i32>(ly);
  return true;
}

// The optional last word "off" clears instead of setting.
bool OnOffWord(ScriptLine* line, size_t index, i32* on) {
  *on = 1;
  // A line that ends before this word means "set", so "road 4 5" sets the cell and "road 4 5 off"
  // clears it.
  if (line->words.size() <= index) return true;
  if (line->words[index] != "off") return line->Fail("unexpected '" + line->words[index] + "' (only 'off')");
  *on = 0;
  return true;
}

// river X Y [off]
bool RunRiver(ScriptLine* line, FILE*) {
  i32 x, y, on;
  // The tests run from left to right and stop at the first failure, so the map size is read only
  // once a world is known to exist.
  if (!line->Expect(3, 4, nullptr) || !NeedCityWorld(line) || !Cell(line, 1, &x, &y) || !OnOffWord(line, 3, &on))
    return false;
  SetRiverAt(x, y, on, 1);
  return true;
}

// road X Y [off]
bool RunRoad(ScriptLine* line, FILE*) {
  i32 x, y, on;
  if (!line->Expect(3, 4, nullptr) || !NeedCityWorld(line) || !Cell(line, 1, &x, &y) || !OnOffWord(line, 3, &on))
    return false;
  SetRoadAt(x, y, on);
  return true;
}

// territory [name=TEXT]: prints the new id.
bool RunTerritory(ScriptLine* line, FILE* out) {
  static const char* const kFields[] = {"name", nullptr};
  if (!line->Expect(1, 1, kFields) || !NeedCityWorld(line)) return false;
  const int id = CreateTerritory();
  // Id 0 means no territory was made, and the record must not be used then.
  if (!id) return line->Fail("the territory pool is full");
  if (line->fields.count("name")) CopyTextBounded(GetTerritory(id)->name, line->fields["name"].c_str(), 30);
  fprintf(out, "territory %d\n", id);
  return true;
}

// territory-area X Y W H INDEX
bool RunTerritoryArea(ScriptLine* line, FILE*) {
  long v[5];
  if (!line->Expect(6, 6, nullptr) || !NeedCityWorld(line)) return false;
  // The limits change with the position: X and Y may be negative, so a rectangle can start outside
  // the map; W and H begin at 0; the last number is an index up to 31.
  for (size_t i = 0; i < 5; ++i)
    if (!line->Number(1 + i, i < 2 ? -kMaxCoord : i < 4 ? 0 : 0, i < 4 ? kMaxCoord : 31, &v[i])) return false;
  SetTerritoryOfArea(static_cast<i32>(v[0]), static_cast<i32>(v[1]), static_cast<i32>(v[2]), static_cast<i32>(v[3]),
                     static_cast<i32>(v[4]));
  return true;
}

// city X Y [name=TEXT] [size=0..4] [kind=0..2]: prints the new id (0 when refused).
bool RunCity(ScriptLine* line, FILE* out) {
  static const char* const kFields[] = {"name", "size", "kind", nullptr};
  i32 x, y;
  long size, kind;
  // Without fields a city gets size 2 and the plain city kind.
  if (!line->Expect(3, 3, kFields) || !NeedCityWorld(line) || !Cell(line, 1, &x, &y) ||
      !line->FieldNumber("size", 0, CITY_SIZE_CLASSES - 1, 2, &size) ||
      !line->FieldNumber("kind", PLACE_KIND_CITY, PLACE_KIND_FIXED, PLACE_KIND_CITY, &kind))
    return false;
  const int id = CreateCity(x, y);
  // When creation was refused there is no record to fill in; the line still succeeds and prints id
  // 0.
  if (City* c = GetCity(id)) {
    if (line->fields.count("name")) CopyTextBounded(c->name, line->fields["name"].c_str(), CITY_NAME_BYTES - 2);
    c->sizeClass = static_cast<u8>(size);
    c->placeKind = static_cast<u8>(kind);
    // Has to follow the size and kind written above, so that the areas are worked out from the
    // final values.
    RecomputeCityAreas();
  }
  fprintf(out, "city %d\n", id);
  return true;
}

// cover X Y RADIUS AMOUNT KIND
bool RunCover(ScriptLine* line, FILE*) {
  long v[5];
  if (!line->Expect(6, 6, nullptr) || !NeedCityWorld(line)) return false;
  // The limits stand in the order of the words: X, Y, radius, amount, kind. The amount may be
  // negative, down to -100.
  const long lows[5] = {-kMaxCoord, -kMaxCoord, 0, -100, 0}, highs[5] = {kMaxCoord, kMaxCoord, 100, 100, 13};
  for (size_t i = 0; i < 5; ++i)
    if (!line->Number(1 + i, lows[i], highs[i], &v[i])) return false;
  // The brush takes its kind from a global and not from an argument. The old value is put back
  // afterwards, so painting from a script does not change the kind chosen elsewhere.
  const i32 saved = gCoverPaintKind;
  gCoverPaintKind = static_cast<i32>(v[4]);
  PaintGroundCover(static_cast<i32>(v[0]), static_cast<i32>(v[1]), static_cast<i32>(v[2]), static_cast<i32>(v[3]), 1);
  gCoverPaintKind = saved;
  return true;
}

// plant [X0 Y0 X1 Y1]: the whole map without a rectangle.
bool RunPlant(ScriptLine* line, FILE*) {
  if (!line->Expect(1, 5, nullptr) || !NeedCityWorld(line)) return false;
  if (line->words.size() == 1) {
    // The corners are inclusive, hence the last column and row rather than the width and height.
    PlantVegetation(0, 0, gMapWidth - 1, gMapHeight - 1);
    return true;
  }
  // The first check lets through one to five words; this one turns away two to four, which would
  // be half a rectangle.
  if (line->words.size() != 5) return line->Fail("plant takes no rectangle or all four of X0 Y0 X1 Y1");
  long v[4];
  for (size_t i = 0; i < 4; ++i)
    if (!line->Number(1 + i, -kMaxCoord, kMaxCoord, &v[i])) return false;
  PlantVegetation(static_cast<i32>(v[0]), static_cast<i32>(v[1]), static_cast<i32>(v[2]), static_cast<i32>(v[3]));
  return true;
}

// grow YEARS: a year later each time, one city update; each city's houses and others.
bool RunGrow(ScriptLine* line, FILE* out) {
  long years;
  if (!line->Expect(2, 2, nullptr) || !NeedCityWorld(line) || !line->Number(1, 1, kMaxYears, &years)) return false;
  for (long year = 0; year < years; ++year) {
    // The clock jumps a whole year in one step, without running the days between. The date is
    // worked out from the minute count, so both must move before the city update runs. With YEARS
    // at 3 there are three jumps and three updates.
    gGameState.Minute += kMinutesPerYear;
    gGameState.Date = MinutesToGameDate(gGameState.Minute);
    UpdateCities(0);
    fprintf(out, "year %d\n", gGameState.Date.year);
    // The index runs until the lookup gives null, and it starts again each year, so cities added
    // or lost in an update show up in that year's list.
    for (int n = 0; City* c = GetCityByIndex(n); ++n) {
      i32 houses, others, weighted;
      TallyCityBuildings(c, &houses, &others, &weighted);
      fprintf(out, "  city %d %s: houses %d others %d\n", c->id, c->name, houses, others);
    }
  }
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(river, "river X Y [off]       set (again: turn its flow) or clear a river cell", RunRiver);
WORLD_SCRIPT_LINE(road, "road X Y [off]        set or clear a road cell", RunRoad);
WORLD_SCRIPT_LINE(territory, "territory [name=TEXT]   a new top-level territory; prints its id", RunTerritory);
// The named form takes the script word as text, because a hyphen cannot be part of a C++
// identifier.
WORLD_SCRIPT_LINE_NAMED(territoryArea, "territory-area",
                        "territory-area X Y W H INDEX   give the cells to territory index 0..31", RunTerritoryArea);
WORLD_SCRIPT_LINE(city, "city X Y [name=TEXT] [size=0..4] [kind=0..2]   a new city (kind 1 area place, 2 fixed); prints its id", RunCity);
WORLD_SCRIPT_LINE(cover, "cover X Y RADIUS AMOUNT KIND   paint ground cover kind 0..13", RunCover);
WORLD_SCRIPT_LINE(plant, "plant [X0 Y0 X1 Y1]   replant scrub and town ground", RunPlant);
WORLD_SCRIPT_LINE(grow, "grow YEARS            a year later each time, one city update; prints each city's houses and others", RunGrow);
