// fvntool tables KIND: prints a constant table as the game holds it after
// start-up (derived fields filled), for checking the sources by eye.
#include <cstdio>
#include <cstring>
#include <string>

#include "fvntool.h"
#include "screens/campaign_table.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station_improvements.h"
#include "sim/train_speed.h"
#include "world/production_recipes.h"
#include "world/world_tables.h"

namespace {

// Prints the game's constant tables as plain text for reading or comparing. RunTables derives the
// computed fields first, then finds the printer by name in kKinds and hands it the arguments
// shifted by one, so a printer sees its table's name as argv[0]. The printers read global tables
// and write to standard output. The recipe printer alone takes further arguments, and it sets the
// game's year before it prints.
int PrintTiles(int, char**) {
  printf("# class first-plain first-alternative first-edge first-border first-own-transition\n");
  for (int c = 0; c < kTerrainClassCount; ++c) {
    const TerrainClass& t = gTerrainClasses[c];
    printf("class %d %d %d %d %d %d\n", c, t.firstPlainTile, t.firstAlternativeTile, t.firstEdgeOverlayTile, t.firstBorderOverlayTile,
           t.firstOwnTransitionTile);
  }
  printf("water-picture-offset %d\n", gWaterPictureOffset);
  printf("# tile class picture\n");
  // The second number is the terrain class, which refers to the "class" lines printed above.
  for (int t = 0; t < kTerrainTileCount; ++t) printf("tile %d %d %d\n", t, gTileTerrainClass[t], gTileImageIndex[t]);
  return 0;
}

// Compares the whole flag word, not single bits: a combination without a case of its own prints
// '?'. The two free flags have a letter each and a third for both together, and a hall is
// recognised only along with the building flag.
char CellChar(u16 flags) {
  switch (flags) {
    case 0: return '.';
    case FOOT_BUILDING: return 'B';
    case FOOT_PIER: return 'P';
    case FOOT_FREE_A: return 'r';
    case FOOT_FREE_B: return 'R';
    case FOOT_FREE_A | FOOT_FREE_B: return 'x';
    case FOOT_ENTRANCE: return 'E';
    case FOOT_HALL | FOOT_BUILDING: return 'H';
    case FOOT_FIELD: return 'F';
    case FOOT_FIELD_BORDER: return 'f';
    case FOOT_WATER: return 'W';
    case FOOT_ROAD: return 'D';
    default: return '?';
  }
}

// Each type takes twelve lines: two of fields and ten of footprint.
int PrintTypes(int, char**) {
  for (int r = 0; r < kBuildingTypeCount; ++r) {
    const BuildingType& t = gBuildingTypes[r];
    printf("type %d %s number %d kind %d size %d orientation %d cost %d label %d icon %d port %d\n", r, t.code, t.number, t.kind,
           t.stationSizeClass, t.stationOrientation, t.cost, t.labelHeight, t.icon, t.portOrientation);
    printf("  width %d depth %d main (%d, %d) animation rows %d\n", t.width, t.depth, t.mainColumn, t.mainRow, t.animRowCount);
    // All 10 by 10 cells are printed whatever the type's width and depth, so flags outside its
    // stated size show up too. The footprint is indexed row first.
    for (int gy = 0; gy < 10; ++gy) {
      // Ten cells and the terminator.
      char line[11];
      for (int gx = 0; gx < 10; ++gx) line[gx] = CellChar(t.footprint[gy][gx]);
      line[10] = '\0';
      printf("  %s\n", line);
    }
  }
  return 0;
}

// Continues the caller's line: each form starts with a space and none ends it. An input without a
// cargo prints as "-", and its other fields are left out.
void PrintRecipeInput(u8 cargo, u8 need, f32 timed, u8 slot, f32 amount) {
  if (cargo == kRecipeNone) {
    printf(" -");
    return;
  }
  printf(" %d need %d timed %g slot %d amount %g", cargo, need, static_cast<double>(timed), slot, static_cast<double>(amount));
}

// recipes KIND YEAR: the rows of a building kind in force in a year, both sets, with the slots.
int PrintRecipes(int argc, char** argv) {
  long kind, year;
  // The count is tested first, so argv[1] and argv[2] are read only when they exist. The kind's
  // limit keeps it inside gProductionRecipes, and 9999 fits the date's 16-bit year.
  if (argc != 3 || !ParseToolNumber(argv[1], 0, kRecipeKindCount - 1, &kind) || !ParseToolNumber(argv[2], 0, 9999, &year))
    return ToolError("tables recipes KIND YEAR: a building kind 0..52 and a year");
  // Only the year is replaced; the rest of the date stays as it was. The date is stored before
  // RefreshBuildingRecipes, which is given the kind alone and not the year.
  GameDate date = gGameState.Date;
  date.year = static_cast<u16>(year);
  gGameState.Date = date;
  RefreshBuildingRecipes(static_cast<i32>(kind));
  for (int set = 0; set < kRecipeSetCount; ++set) {
    const KindRecipe& recipe = gProductionRecipes[set][kind];
    printf("set %d kind %ld year %ld\n", set, kind, year);
    for (int r = 0; r < 4; ++r) {
      const RecipeRow row = recipe.rows[r];
      // Both end years count: a row for 1900-1950 is printed for 1950 but not for 1951. Rows keep
      // their table number, so a gap in the numbers shows a row not in force.
      if (row.firstYear > year || year > row.lastYear) continue;
      // Any mode other than RECIPE_TIMED is printed as a conversion.
      printf("  row %d %d-%d %s product", r, row.firstYear, row.lastYear, row.mode == RECIPE_TIMED ? "timed" : "conversion");
      if (row.product == kRecipeNone) printf(" -");
      else printf(" %d", row.product);
      printf(" rate %g in1", static_cast<double>(row.rate));
      PrintRecipeInput(row.in1Cargo, row.in1Need, row.in1Timed, row.in1Slot, row.in1Amount);
      printf(" in2");
      PrintRecipeInput(row.in2Cargo, row.in2Need, row.in2Timed, row.in2Slot, row.in2Amount);
      printf("\n");
    }
    printf("  slots");
    // Stops at the first empty slot or after eight; testing s first keeps the loop from reading a
    // ninth. A slot filled after an empty one would not be shown.
    for (int s = 0; s < 8 && recipe.slotCargo[s] != kRecipeNone; ++s) printf(" %d:%d", recipe.slotCargo[s], recipe.slotAmount[s]);
    printf("\n");
  }
  return 0;
}

// Electric is the fallback, so an unexpected kind is printed as electric too.
const char* PowerKindName(u8 kind) { return kind == POWER_STEAM ? "steam" : kind == POWER_DIESEL ? "diesel" : "electric"; }

int PrintEngines(int, char**) {
  printf("# model name-text enabled first-last reliability price upkeep top-speed power accel-days load-allowance fuel-use"
         " power run-sound departure-sound presets engine-car tender-car engine-weight smoke-colour smoke-interval"
         " display-speed\n");
  for (int m = 0; m < kEngineModelCount; ++m) {
    const EngineModel& e = gEngineModels[m];
    // The three preset flags print as one word, so 1, 0, 1 reads 101. The text made for the
    // tender's number is a temporary that lives until the printf call is done, so its pointer may
    // be used here but not kept. The last column is worked out by GetEngineDisplaySpeed and is not
    // a field of the model.
    printf("engine %d %d %d %d-%d %d %d %d %d %d %d %d %d %s %d %d %d%d%d %d %s %d %d %d %d\n", m, gEngineNameTexts[m], e.enabled,
           e.firstYear, e.lastYear, e.reliability, e.price, e.upkeep, e.topSpeed, e.power, e.accelDays, e.loadAllowance, e.fuelUse,
           PowerKindName(e.powerKind), e.runSound, e.departureSound, e.presetFlags[0], e.presetFlags[1], e.presetFlags[2],
           e.engineCarType, e.hasTender ? std::to_string(e.tenderCarType).c_str() : "-", e.engineWeight, e.smokeColour,
           e.smokeInterval, GetEngineDisplaySpeed(m, 0, 85));  // setting 85, neutral modifiers
  }
  return 0;
}

// cargo: every cargo type as held after start-up (rate scaled, life in minutes filled).
int PrintCargo(int, char**) {
  printf("# cargo name-text group rate life life-minutes weight first-year town-until large-town-until per-house halved-by\n");
  for (int c = 0; c < kCargoTypeCount; ++c) {
    const CargoType t = gCargoTypes[c];
    // Nine significant digits are enough to tell any two single-precision values apart, so a small
    // change in a source value shows up in the output.
    printf("cargo %d %d %d %d %d %d %.9g %d %d %d %.9g %d\n", c, gCargoNameTexts[c], t.group, t.baseRate, t.life, t.lifeMinutes,
           static_cast<double>(t.distanceWeight), t.firstYear, t.townUntil, t.largeTownUntil,
           static_cast<double>(t.perHouseUnit), t.halvingImprovement);
  }
  return 0;
}

int PrintCars(int, char**) {
  static const char* const kClass[] = {"engine", "tender", "car"};
  printf("# row code class model cargo length empty loaded first-last picture offset load-frames steam-smoke smoke-offset"
         " smoke-height wheel-step rod-step\n");
  for (int r = 0; r < kCarTypeCount; ++r) {
    const CarType& c = gCarTypes[r];
    // A class number of 3 or more prints "?" instead of reading past the end of kClass.
    printf("car %d %s %s %d %d %d %d %d %d-%d %d %d %d %d %d %d %d %d\n", r, c.code, c.carClass < 3 ? kClass[c.carClass] : "?",
           c.engineModel, c.cargo, c.length, c.emptyWeight, c.loadedWeight, c.firstYear, c.lastYear, c.picture, c.drawOffset,
           c.loadFrames, c.steamSmoke, c.smokeOffset, c.smokeHeight, c.wheelStep, c.rodStep);
  }
  return 0;
}

// improvements: the station improvement types, with the bits that exclude each.
int PrintImprovements(int, char**) {
  printf("# bit code price first-year last-year enabled excluded-by\n");
  for (int n = 0; n < kStationImprovementTypeCount; ++n) {
    const StationImprovementType t = gStationImprovementTypes[n];
    // The row number is also the improvement's bit, so an excluded-by value of 0x00000005 names
    // improvements 0 and 2.
    printf("improvement %d \"%s\" %d %d %d %d 0x%08x\n", n, t.code, t.price, t.firstYear, t.lastYear, t.enabled,
           static_cast<unsigned>(t.excludedBy));
  }
  return 0;
}

// campaigns: the campaign screen's chapters, each with the file it opens.
int PrintCampaigns(int, char**) {
  printf("# campaign row personality label options file\n");
  for (int c = 0; c < CAMPAIGN_COUNT; ++c) {
    for (int r = 0; r < CAMPAIGN_SCENARIOS; ++r) {
      const CampaignScenario& s = CampaignScenarioTable[c][r];
      // The label and the three options print as text numbers, not as words. The path is worked
      // out from the same campaign and row.
      printf("campaign %d %d %d %d %d,%d,%d %s\n", c, r, s.personality, s.labelText, s.optionTexts[0], s.optionTexts[1],
             s.optionTexts[2], CampaignScenarioPath(c, r).c_str());
    }
  }
  return 0;
}

// Kinds of table; later tables add a row here.
const struct {
  const char* name;
  // All printers share this signature so that one table can hold them; those without arguments of
  // their own ignore both parameters.
  int (*print)(int argc, char** argv);
} kKinds[] = {
    {"tiles", PrintTiles},
    {"types", PrintTypes},
    {"recipes", PrintRecipes},
    {"engines", PrintEngines},
    {"cars", PrintCars},
    {"cargo", PrintCargo},
    {"improvements", PrintImprovements},
    {"campaigns", PrintCampaigns},
};

int RunTables(int argc, char** argv) {
  // The names are listed here by hand and again in the help text below, so a new row in kKinds
  // needs both changed.
  if (argc < 2) return ToolError("tables: which table? (tiles, types, recipes, engines, cars, cargo, improvements, campaigns)");
  // Comes before any printer runs, since the tables are meant to be shown with their derived
  // fields filled.
  DeriveWorldTables();
  for (const auto& kind : kKinds)
    if (!strcmp(kind.name, argv[1])) return kind.print(argc - 1, argv + 1);
  return ToolError("tables: unknown table \"%s\"", argv[1]);
}

}  // namespace

FVNTOOL_COMMAND(tables, "tables tiles | tables types | tables recipes KIND YEAR | tables engines | tables cars | tables cargo | tables improvements | tables campaigns", RunTables);
