// Runner lines that place and demolish buildings with the game's own operations.
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/cargo_types.h"
#include "sim/station.h"
#include "tools/fvntool/world_script.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/map_cell.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Script lines that place, demolish and list buildings through the game's own calls. Each handler
// makes sure a world exists before it reads the map size or the building pool, then parses its
// words. Placing is asked for first and carried out second, and a refusal is printed as a result
// while the line still succeeds, so only wrong input fails a script line. The listing walks the
// building pool and adds the loads waiting at each building.
constexpr long kMaxCompanyId = 127;
constexpr long kMaxStyle = 5;

// Both the cell array and the building pool must be there, since handlers use the map's bounds as
// well as building records.
bool NeedWorld(ScriptLine* line) {
  if (gMapCells && gBuildingPool) return true;
  return line->Fail("no world yet (use 'new W H' first)");
}

// A type by row number or by its five-letter code.
bool ParseType(ScriptLine* line, const std::string& word, i32* type) {
  // Codes are tried before numbers, so a word matching a code is never read as a row. The
  // comparison stops at the array's width, so a code that fills it needs no ending zero.
  for (i32 t = 0; t < kBuildingTypeCount; ++t)
    if (strncmp(gBuildingTypes[t].code, word.c_str(), sizeof gBuildingTypes[t].code) == 0 && !word.empty()) {
      *type = t;
      return true;
    }
  long number;
  // Number reads word 1 of the line itself, so the word passed in must be that same word.
  if (!line->Number(1, 0, kBuildingTypeCount - 1, &number)) {
    // Replaces the error left by the number parse with one that names both accepted forms.
    line->error = "'" + word + "' is neither a building type number 0.." + std::to_string(kBuildingTypeCount - 1) +
                  " nor a type code";
    return false;
  }
  *type = static_cast<i32>(number);
  return true;
}

// place TYPE X Y [owner C] [style S] [name N]: the new building's id, or the
// refusal. A station is named after its place from the language texts, which
// this tool does not load: name N gives it its name instead.
bool RunPlace(ScriptLine* line, FILE* out) {
  if (line->words.size() < 4) return line->Fail("usage: place TYPE X Y [owner C] [style S] [name N]");
  if (!NeedWorld(line)) return false;
  i32 type;
  if (!ParseType(line, line->words[1], &type)) return false;
  // Owner 0 stands for no owner and style -1 for no style given.
  long x, y, owner = 0, style = -1;
  // Points into the line's own words, which stay unchanged while the handler runs.
  const std::string* name = nullptr;
  if (!line->Number(2, 0, gMapWidth - 1, &x) || !line->Number(3, 0, gMapHeight - 1, &y)) return false;
  // Options come as a word and its value, hence the step of 2: in "place 3 10 12 owner 2 style 1"
  // the option words are words 4 and 6. They may come in any order, and a repeated one overrides
  // the earlier.
  for (size_t i = 4; i < line->words.size(); i += 2) {
    const std::string& w = line->words[i];
    if (w == "owner") {
      if (!line->Number(i + 1, 0, kMaxCompanyId, &owner)) return false;
    } else if (w == "style") {
      if (!line->Number(i + 1, 0, kMaxStyle, &style)) return false;
    } else if (w == "name" && i + 1 < line->words.size()) {
      name = &line->words[i + 1];
    } else {
      return line->Fail("unexpected '" + w + "'");
    }
  }
  if (owner > 0 && !GetCompany(static_cast<int>(owner))) return line->Fail("no company " + std::to_string(owner));
  // Building kind 0 is the station.
  if (name && gBuildingTypes[type].kind != 0) return line->Fail("only a station takes a name");
  const i32 cx = static_cast<i32>(x), cy = static_cast<i32>(y), company = static_cast<i32>(owner);
  // Asking first means a refused spot is reported without creating anything.
  if (!CanPlaceBuilding(cx, cy, type, company, 0, nullptr, 0, nullptr, nullptr, 0)) {
    fprintf(out, "place %.5s at %d %d: refused\n", gBuildingTypes[type].code, cx, cy);
    return true;
  }
  // No owner is passed as -1 here, while the check above takes it as 0.
  const int id = CreateBuilding(cx, cy, type, 0, owner > 0 ? company : -1, 0, static_cast<i32>(style));
  if (!id) {
    fprintf(out, "place %.5s at %d %d: refused (no free building record)\n", gBuildingTypes[type].code, cx, cy);
    return true;
  }
  const Building* b = GetBuilding(id);
  if (name) RenameStation(b->station, name->c_str(), static_cast<i32>(name->size()));
  fprintf(out, "place %.5s at %d %d: building %d kind %d owner %d station %d\n", gBuildingTypes[type].code, cx, cy,
          id, b->kind, b->owner, b->station);
  return true;
}

// demolish X Y: the building on the cell, if any.
bool RunDemolish(ScriptLine* line, FILE* out) {
  if (!line->Expect(3, 3, nullptr) || !NeedWorld(line)) return false;
  long x, y;
  if (!line->Number(1, 0, gMapWidth - 1, &x) || !line->Number(2, 0, gMapHeight - 1, &y)) return false;
  const Building* b = GetBuildingAtCell(static_cast<i32>(x), static_cast<i32>(y));
  if (!b) {
    fprintf(out, "demolish %ld %ld: no building\n", x, y);
    return true;
  }
  // The id is copied first because the record may no longer be valid after the demolition.
  const int id = b->id;
  DemolishBuildingAt(static_cast<i32>(x), static_cast<i32>(y));
  fprintf(out, "demolish %ld %ld: building %d\n", x, y, id);
  return true;
}

// info: every building of the world, one a line.
bool RunInfo(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedWorld(line)) return false;
  // Removed buildings are still listed, with a mark, but not counted in the total.
  i32 live = 0;
  // The pool is walked by position, and id 0 marks its end.
  for (i32 n = 0;; ++n) {
    const int id = gBuildingPool->GetNthId(n);
    if (!id) break;
    Building* b = GetBuilding(id);
    // A type beyond the table prints as question marks instead of reading past its end.
    const char* code = b->type < kBuildingTypeCount ? gBuildingTypes[b->type].code : "?????";
    fprintf(out, "building %d %.5s kind %d at %d %d cells %d %d .. %d %d owner %d city %d station %d%s%s", id,
            code, b->kind, b->anchorX, b->anchorY, b->minX, b->minY, b->maxX, b->maxY,
            b->owner, b->city, b->station, b->previewState ? " preview" : "", b->removed ? " removed" : "");
    // The loads each cargo's production row holds at the building.
    for (i32 cargo = 0; cargo < kCargoTypeCount; ++cargo) {
      // Waiting loads are stored by recipe row, not by cargo number, and a negative row means the
      // building has none for this cargo. If cargo 4 sits in row 1 with 6 loads, the line shows
      // "waiting 4=6".
      const i32 row = GetRecipeSlot(b, cargo);
      if (row >= 0 && b->waiting[row] > 0) fprintf(out, " waiting %d=%d", cargo, b->waiting[row]);
    }
    fputc('\n', out);
    if (!b->removed) ++live;
  }
  fprintf(out, "buildings %d\n", live);
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(info, "info                  list the world's buildings, with the loads waiting per cargo made", RunInfo);
WORLD_SCRIPT_LINE(place,
                  "place TYPE X Y [owner C] [style S] [name N]   create a building (TYPE a row or a code); name N "
                  "names a station",
                  RunPlace);
WORLD_SCRIPT_LINE(demolish, "demolish X Y          demolish the building on the cell", RunDemolish);
