// fvntool tables KIND: prints a constant table as the game holds it after
// start-up (derived fields filled), for checking the sources by eye.
#include <cstdio>
#include <cstring>

#include "fvntool.h"
#include "world/world_tables.h"

extern i32 gTileTerrainClassDerived[kTerrainTileCount];

namespace {

int PrintTiles(int, char**) {
  printf("# class first-plain first-alternative first-edge first-border first-own-transition\n");
  for (int c = 0; c < kTerrainClassCount; ++c) {
    const TerrainClassTiles& t = gTerrainClassTiles[c];
    printf("class %d %d %d %d %d %d\n", c, t.firstPlain, t.firstAlternative, t.firstEdge, t.firstBorder, t.firstOwnTransition);
  }
  printf("water-picture-offset %d\n", gWaterPictureOffset);
  printf("# tile class picture\n");
  for (int t = 0; t < kTerrainTileCount; ++t) printf("tile %d %d %d\n", t, gTileTerrainClassDerived[t], gTileImageIndex[t]);
  return 0;
}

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

int PrintTypes(int, char**) {
  for (int r = 0; r < kBuildingTypeCount; ++r) {
    const BuildingType& t = gBuildingTypes[r];
    printf("type %d %s number %d kind %d size %d orientation %d cost %d label %d icon %d port %d\n", r, t.code, t.number, t.kind,
           t.stationSizeClass, t.stationOrientation, t.cost, t.labelHeight, t.icon, t.portOrientation);
    printf("  width %d depth %d main (%d, %d) animation rows %d\n", t.width, t.depth, t.mainColumn, t.mainRow, t.animRowCount);
    for (int gy = 0; gy < 10; ++gy) {
      char line[11];
      for (int gx = 0; gx < 10; ++gx) line[gx] = CellChar(t.footprint[gy][gx]);
      line[10] = '\0';
      printf("  %s\n", line);
    }
  }
  return 0;
}

// Kinds of table; later tables add a row here.
const struct {
  const char* name;
  int (*print)(int argc, char** argv);
} kKinds[] = {
    {"tiles", PrintTiles},
    {"types", PrintTypes},
};

int RunTables(int argc, char** argv) {
  if (argc < 2) return ToolError("tables: which table? (tiles, types)");
  DeriveWorldTables();
  for (const auto& kind : kKinds)
    if (!strcmp(kind.name, argv[1])) return kind.print(argc - 1, argv + 1);
  return ToolError("tables: unknown table \"%s\"", argv[1]);
}

}  // namespace

FVNTOOL_COMMAND(tables, "tables tiles | tables types", RunTables);
