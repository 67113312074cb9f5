// The headless runner's lines for the editor's terrain fills, the flood of
// a territory and the sea level, each carried out by the editor's own code.
#include <cstring>
#include <string>

#include "scenario/editor_mode.h"
#include "scenario/map_tool.h"
#include "scenario/terrain_fill.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/tool_highlight.h"
#include "world/world_pools.h"

namespace {

constexpr long kMaxMode = 100;  // modes above 3 (and below 0) match by class

bool NeedTerrainWorld(ScriptLine* line) {
  if (gMapCells) return true;
  return line->Fail("no world yet (use 'new W H' first)");
}

i32 CountWaterCells() {
  i32 count = 0;
  for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) count += IsWaterCell(gMapCells[i]) ? 1 : 0;
  return count;
}

// What a fill line prints: the cells matched and their box, and with a
// preview the cells the highlight mask holds marked.
void PrintFill(FILE* out, const char* name, const TerrainFillArea& area, i32 marked) {
  fprintf(out, "%s matched=%d", name, area.cells);
  if (area.cells)
    fprintf(out, " box=%d,%d,%d,%d", area.left, area.top, area.right, area.bottom);
  else
    fprintf(out, " box=-");
  if (marked >= 0) fprintf(out, " marked=%d", marked);
  fprintf(out, "\n");
}

// fill X Y CLASS MODE [preview] [height=H] and fill-all X Y CLASS MODE [preview].
bool RunFillLine(ScriptLine* line, FILE* out, bool global) {
  static const char* const kRegionFields[] = {"height", nullptr};
  if (!line->Expect(5, 6, global ? nullptr : kRegionFields) || !NeedTerrainWorld(line)) return false;
  long x, y, terrainClass, mode, height;
  if (!line->Number(1, 0, gMapWidth - 1, &x) || !line->Number(2, 0, gMapHeight - 1, &y) ||
      !line->Number(3, 0, TERRAIN_CLASS_COUNT - 1, &terrainClass) || !line->Number(4, -kMaxMode, kMaxMode, &mode) ||
      !line->FieldNumber("height", HEIGHT_MIN, HEIGHT_MAX, FILL_HEIGHT_OF_START, &height))
    return false;
  const bool preview = line->words.size() == 6;
  if (preview && line->words[5] != "preview") return line->Fail("unexpected '" + line->words[5] + "' (only 'preview')");
  const i32 cx = static_cast<i32>(x), cy = static_cast<i32>(y), c = static_cast<i32>(terrainClass),
            m = static_cast<i32>(mode), h = static_cast<i32>(height);
  const char* name = global ? "fill-all" : "fill";
  TerrainFillArea area;
  if (!preview) {
    if (global)
      FillTerrainGlobal(cx, cy, c, m, 0, &area);
    else
      FillTerrainRegion(cx, cy, c, m, 0, h, &area);
    PrintFill(out, name, area, -1);
    return true;
  }
  // The mask as the pointer resting on the cell with the fill tool makes it,
  // then the preview again with the line's own height.
  const MapTool saved = gMapTool;
  gMapTool = MapTool{global ? 11 : 10, m, c, 0, 0, cx, cy, 0};
  UpdateHighlightMask(0);
  if (!gHighlightMask) {
    gMapTool = saved;
    return line->Fail("the highlight mask could not be made");
  }
  memset(gHighlightMask, 0, static_cast<size_t>(gMapWidth) * gMapHeight);
  if (global)
    FillTerrainGlobal(cx, cy, c, m, 1, &area);
  else
    FillTerrainRegion(cx, cy, c, m, 1, h, &area);
  i32 marked = 0;
  for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) marked += gHighlightMask[i] == FILL_PREVIEW_MARK ? 1 : 0;
  PrintFill(out, name, area, marked);
  gMapTool = saved;
  UpdateHighlightMask(1);
  return true;
}

bool RunFill(ScriptLine* line, FILE* out) { return RunFillLine(line, out, false); }
bool RunFillAll(ScriptLine* line, FILE* out) { return RunFillLine(line, out, true); }

// flood TERRITORY RISE: prints the water cells of the map afterwards.
bool RunFlood(ScriptLine* line, FILE* out) {
  long id, rise;
  if (!line->Expect(3, 3, nullptr) || !NeedTerrainWorld(line) || !line->Number(1, 1, 0xFFFF, &id) ||
      !line->Number(2, -1000, 1000, &rise))
    return false;
  Territory* territory = GetTerritory(static_cast<int>(id));
  if (!territory) return line->Fail("no territory " + std::to_string(id));
  FloodTerritory(territory, static_cast<i32>(rise));
  fprintf(out, "flood territory=%ld water=%d\n", id, CountWaterCells());
  return true;
}

// sea-level L: prints the water cells of the map afterwards.
bool RunSeaLevel(ScriptLine* line, FILE* out) {
  long level;
  if (!line->Expect(2, 2, nullptr) || !NeedTerrainWorld(line) || !line->Number(1, HEIGHT_MIN, HEIGHT_MAX, &level))
    return false;
  gSeaLevel = static_cast<i32>(level);
  FloodBelowLevel();
  fprintf(out, "sea-level %ld water=%d\n", level, CountWaterCells());
  return true;
}

// editor on|off: the editor flag and the tools flag it gives (no window here).
bool RunEditor(ScriptLine* line, FILE* out) {
  if (!line->Expect(2, 2, nullptr)) return false;
  const std::string& word = line->words[1];
  if (word != "on" && word != "off") return line->Fail("editor takes on or off, not " + word);
  SetEditorMode(word == "on");
  fprintf(out, "editor %s tools=%d\n", word.c_str(), gToolsEnabled);
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(editor, "editor on|off         the map editor's flag and the editing tools it enables; prints the tools flag", RunEditor);
WORLD_SCRIPT_LINE(fill, "fill X Y CLASS MODE [preview] [height=H]   the editor's bucket fill (mode 0 higher, 1 basin, 2 class, 3 flood); prints the cells matched and their box, with preview those marked 7", RunFill);
WORLD_SCRIPT_LINE(flood, "flood TERRITORY RISE  flood the territory from its lowest cell, RISE above it; prints the water cells", RunFlood);
WORLD_SCRIPT_LINE_NAMED(fillAll, "fill-all", "fill-all X Y CLASS MODE [preview]   the editor's global fill; prints as fill does",
                        RunFillAll);
WORLD_SCRIPT_LINE_NAMED(seaLevel, "sea-level",
                        "sea-level L           cells with every corner at or below L become water at L; prints the water cells",
                        RunSeaLevel);
