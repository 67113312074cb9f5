// The world's lines of the headless runner: make a world, paint it, and
// print or draw what its cells hold.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "game/game_main.h"
#include "scenario/height_map.h"
#include "engine/palette.h"
#include "engine/random.h"
#include "mapview/terrain_cache.h"
#include "sim/game_command.h"
#include "tools/fvntool/fvntool.h"
#include "scenario/map_tool_actions.h"
#include "scenario/scatter_mixes.h"
#include "tools/fvntool/world_script.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/world_pools.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/track_piece.h"
#include "world/colour_tables.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/world_tables.h"
#include "engine/file_slot.h"

static bool WriteToolFile(const std::string& path, const std::string& bytes) {
  return WriteWholeFile(path.c_str(), bytes.data(), bytes.size()) != 0;
}

// One cell as a line: position, tile, orientation, class, decorations in list
// order (kind/group/picture/rotation) and the four corner heights.
static std::string DescribeCell(i32 x, i32 y) {
  const MapCell cell = gMapCells[x + y * gMapWidth];
  const u8* b = reinterpret_cast<const u8*>(&cell);
  i32 tile = (b[0] | (b[1] << 8)) >> 6;
  char text[160];
  snprintf(text, sizeof text, "%d %d tile=%d orient=%d class=%d deco=", x, y, tile, (b[0] >> 4) & 3,
           gTileTerrainClass[tile]);
  std::string line = text;
  bool any = false;
  for (const CellDecoration* node = GetCellDecoration(cell.decorations); node; node = GetCellDecoration(node->next)) {
    snprintf(text, sizeof text, "%s%d/%d/%d/%d", any ? "," : "", node->picture & 7, (node->picture >> 3) & 7,
             node->picture >> 6, node->rotation);
    line += text;
    any = true;
  }
  if (!any) line += "-";
  i32 corner = x + y * gVertexWidth;
  snprintf(text, sizeof text, " heights=%d,%d,%d,%d", gHeightGrid[corner + gCornerOffset[0]].height,
           gHeightGrid[corner + gCornerOffset[1]].height, gHeightGrid[corner + gCornerOffset[2]].height,
           gHeightGrid[corner + gCornerOffset[3]].height);
  return line + text;
}

// The corner heights, -255..510, as a grey PGM of (W+1) x (H+1) pixels.
static std::string DrawHeightPicture() {
  std::string image = "P5\n" + std::to_string(gVertexWidth) + " " + std::to_string(gVertexHeight) + "\n255\n";
  for (i32 i = 0; i < gVertexWidth * gVertexHeight; ++i) {
    i32 h = gHeightGrid[i].height;
    image.push_back(static_cast<char>((h + 255) / 3));
  }
  return image;
}

// The tables a world needs, derived once without a data pack; the idle pump
// stays off (a headless run has no screen or input to serve).
void PrepareHeadlessWorld() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  DeriveWorldTables();
  // The command pools the world engine makes at start-up: commands posted by
  // the script and replayed from logs wait there for their minute.
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  ++gIdleSuspendCount;
}

void CentredViewOrigin(i32 zoom, i32 rotation, i32 width, i32 height, i32 x, i32 y, i32* originX, i32* originY) {
  i32 px, py;
  ProjectVertex(rotation, x, y, gHeightGrid[x + y * gVertexWidth].height, &px, &py);
  const i32 s = 7 - zoom;
  *originX = (px >> s) - width / 2;
  *originY = (py >> s) - height / 2;
}

// The flat colours of the pictures, from the FLATC16.DAT item of a data pack.
bool LoadMapColours(const std::string& pack, std::string* error) {
  static std::string loaded;
  if (loaded == pack && gFlatColourTable) return true;
  if (!loaded.empty()) return *error = "one data pack a run", false;
  if (!OpenDataPackFile(pack.c_str())) return *error = "'" + pack + "' is not a readable data pack", false;
  loaded = pack;
  if (!PackItemExists("FLATC16.DAT")) return *error = "'" + pack + "' has no FLATC16.DAT", false;
  gPixelFormat = PIXFMT_555;
  LoadFlatColourTable();
  return true;
}

bool LoadOverviewColours(const std::string& pack, std::string* error) {
  // 16-bit 5-5-5 pixels, as the preview stores them.
  gEightBitMode = 0;
  SetPixelFormat(0x7C00, 0x03E0, 0x001F);
  if (!LoadMapColours(pack, error)) return false;
  if (!gTerrainColourVariants) BuildTerrainColourVariants();
  InitFixedColours();
  return true;
}

std::string DataPackOf(ScriptLine* line) {
  if (line->fields.count("pack")) return line->fields["pack"];
  const char* data = getenv("FVN_DATA");
  const std::string pack = data && *data ? std::string(data) + "/data/fvn.pk2" : "";
  return !pack.empty() && access(pack.c_str(), R_OK) == 0 ? pack : "";
}

// Whether pixel (ox, oy) of a cell's block lies on a line from the block's
// centre towards one of the sides.
static bool IsSidePixel(i32 bits, i32 ox, i32 oy, i32 block) {
  const i32 c = block / 2;
  for (i32 d = 0; d < 8; ++d) {
    if (!(bits & (1 << d))) continue;
    for (i32 t = 0; t <= c; ++t)
      if (ox == c + gDirDX[d] * t && oy == c + gDirDY[d] * t) return true;
  }
  return false;
}

// 1 when the pixel lies on laid track, 2 on preview track, else 0.
static i32 GetTrackPixel(const MapCell& cell, i32 ox, i32 oy, i32 block) {
  const TrackPiece* piece = GetCellTrackPiece(&cell);
  if (!piece) return 0;
  if ((cell.ground & GROUND_TRACK) && IsSidePixel(piece->laidBits, ox, oy, block)) return 1;
  if ((cell.flags & CELL_PREVIEW_TRACK) && IsSidePixel(piece->previewBits, ox, oy, block)) return 2;
  return 0;
}

// A cell's shade from its mean corner height: 16 at height 0, brighter up high.
static i32 GetHeightShade(i32 x, i32 y) {
  const i32 vertex = x + y * gVertexWidth;
  i32 sum = 0;
  for (i32 c = 0; c < 4; ++c) sum += gHeightGrid[vertex + gCornerOffset[c]].height;
  return std::clamp(16 - sum / 4 / 16, 0, 31);
}

// A building kind's colour on the map: bright, and the same every run.
static void GetKindColour(i32 kind, u8 rgb[3]) {
  rgb[0] = static_cast<u8>(96 + (kind * 53) % 160);
  rgb[1] = static_cast<u8>(64 + (kind * 97) % 192);
  rgb[2] = static_cast<u8>(32 + (kind * 151) % 224);
}

// What the map picture draws over a cell's ground, or false: city centres
// and buildings fill the block; a border ring; river and road strips
// through the middle; ground cover as a chequer.
static bool GetFeaturePixel(const MapCell& cell, i32 x, i32 y, i32 ox, i32 oy, i32 block, int rgb[3]) {
  auto set = [rgb](int r, int g, int b) {
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
    return true;
  };
  if (FindCellObject(&cell, CELL_OBJECT_CITY)) return set(255, 0, 255);
  if (cell.ground & GROUND_BUILDING) return set(170, 40, 40);
  bool border = false;
  for (const CellDecoration* d = GetCellDecoration(cell.decorations); d; d = GetCellDecoration(d->next))
    border = border || GetDecorationKind(*d) == 1;
  const bool edge = ox == 0 || oy == 0 || ox == block - 1 || oy == block - 1;
  if (border && edge) return set(220, 0, 0);
  const bool middle = block < 3 || ((ox >= block / 3 && ox < block - block / 3) || (oy >= block / 3 && oy < block - block / 3));
  if ((cell.terrain & TERRAIN_RIVER) && middle && !IsWaterCell(cell)) return set(40, 80, 220);  // a mouth shows its water
  if ((cell.cover & COVER_ROAD) && middle) return set(90, 90, 90);
  const i32 kind = GetCellCoverKind(cell);
  if (kind == 0 || (ox + oy + x + y) % 2) return false;
  if (kind == 3) return set(120, 120, 40);
  if (kind == 13) return set(160, 120, 90);
  if (kind >= 10) return set(210, 190, 60);
  return set(0, 90, 0);
}

// Each cell a block x block square of its picture's flat colour, shaded by
// its height (shade 16 at height 0), laid track over it in black and
// preview track in white, a building's cells in its kind's colour with a dark rim,
// and the other features of GetFeaturePixel.
static std::string DrawMapPicture(i32 block) {
  const i32 width = gMapWidth * block, height = gMapHeight * block;
  std::string image = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const u16* flat = static_cast<const u16*>(gFlatColourTable);
  for (i32 py = 0; py < height; ++py) {
    for (i32 px = 0; px < width; ++px) {
      const MapCell& cell = *GetMapCell(px / block, py / block);
      const i32 track = GetTrackPixel(cell, px % block, py % block, block);
      if (track != 0) {
        image.append(3, track == 1 ? '\0' : '\xff');
        continue;
      }
      if (const Building* b = GetBuildingAtCell(px / block, py / block)) {
        u8 rgb[3];
        GetKindColour(b->kind, rgb);
        const bool rim = block > 2 && (px % block == 0 || py % block == 0);
        for (u8 c : rgb) image.push_back(static_cast<char>(rim ? c / 2 : c));
        continue;
      }
      int rgb[3];
      if (GetFeaturePixel(cell, px / block, py / block, px % block, py % block, block, rgb)) {
        for (int c : rgb) image.push_back(static_cast<char>(c));
        continue;
      }
      i32 picture = gTileImageIndex[GetCellTile(cell)];
      PixelToRgb(flat[picture * 32 + GetHeightShade(px / block, py / block)], &rgb[0], &rgb[1], &rgb[2]);
      for (int c : rgb) image.push_back(static_cast<char>((c << 3) | (c >> 2)));
    }
  }
  return image;
}

static bool NeedWorld(ScriptLine* line) {
  if (gMapCells) return true;
  return line->Fail("no world yet (use 'new W H' first)");
}

// new W H [SEED] [import=FILE [scale=PERCENT]]: the picture is read and its
// scale taken as the editor's prompts read them, and applied to the new world
// as the editor's new map applies it; a refused picture leaves the map flat.
static bool RunNew(ScriptLine* line, FILE* out) {
  static const char* const kFields[] = {"import", "scale", nullptr};
  if (!line->Expect(3, 4, kFields)) return false;
  long w, h, seed;
  if (!line->Number(1, WORLD_MIN_SIDE, WORLD_MAX_SIDE, &w) || !line->Number(2, WORLD_MIN_SIDE, WORLD_MAX_SIDE, &h))
    return false;
  if (line->fields.count("scale") && !line->fields.count("import")) return line->Fail("scale= goes with import=");
  PrepareHeadlessWorld();
  if (line->words.size() == 4) {
    if (!line->Number(3, 0, 0xffffffffL, &seed)) return false;
    SetRandomSeed(static_cast<u32>(seed));
  }
  if (line->fields.count("import")) {
    const std::string& path = line->fields["import"];
    if (const i32 refusal = ReadHeightMapPicture(path.c_str())) {
      fprintf(out, "import refused: text %d %s\n", refusal, path.c_str());
    } else {
      SetHeightMapScale(line->fields.count("scale") ? line->fields["scale"].c_str() : "100");
    }
  }
  u32 before = GetRandomSeed();
  if (CreateWorld(static_cast<i32>(w), static_cast<i32>(h)) < 0) {
    DropHeightMapImport();
    return line->Fail("the world was not made");
  }
  // The new world enters the main screen, which starts a game; a bare world
  // is none until 'scenario' or 'load' starts one.
  gGameStarted = 0;
  ApplyHeightMapImage();  // nothing without a held picture
  fprintf(out, "seed %u %u\n", before, GetRandomSeed());
  return true;
}

// Paint flags: a comma list of blend, class, shore, force; or none.
static bool ParsePaintFlags(ScriptLine* line, const std::string& text, i32 flags[4]) {
  static const char* const kNames[4] = {"blend", "class", "shore", "force"};
  flags[0] = flags[1] = flags[2] = flags[3] = 0;
  if (text == "none") return true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    bool known = false;
    for (int i = 0; i < 4; ++i) {
      if (name == kNames[i]) {
        flags[i] = 1;
        known = true;
      }
    }
    if (!known) return line->Fail("unknown paint flag '" + name + "' (blend, class, shore, force or none)");
    start = end + 1;
  }
  return true;
}

// paint X Y W H CLASS [FLAGS]
static bool RunPaint(ScriptLine* line, FILE*) {
  if (!line->Expect(6, 7, nullptr) || !NeedWorld(line)) return false;
  long x, y, w, h, c;
  if (!line->Number(1, -100000, 100000, &x) || !line->Number(2, -100000, 100000, &y) ||
      !line->Number(3, 0, 100000, &w) || !line->Number(4, 0, 100000, &h) ||
      !line->Number(5, 0, TERRAIN_CLASS_COUNT - 1, &c))
    return false;
  i32 flags[4] = {1, 1, 1, 0};  // as the editor's paint: blend, use the class, shore
  if (line->words.size() == 7 && !ParsePaintFlags(line, line->words[6], flags)) return false;
  PaintTerrain(static_cast<i32>(x), static_cast<i32>(y), static_cast<i32>(w), static_cast<i32>(h),
               static_cast<i32>(c), flags[0], flags[1], flags[2], flags[3]);
  return true;
}

// scatter X Y W H MIX
static bool RunScatter(ScriptLine* line, FILE*) {
  if (!line->Expect(6, 6, nullptr) || !NeedWorld(line)) return false;
  long x, y, w, h, mix;
  if (!line->Number(1, -SCATTER_MAX_SIDE, SCATTER_MAX_SIDE, &x) ||
      !line->Number(2, -SCATTER_MAX_SIDE, SCATTER_MAX_SIDE, &y) || !line->Number(3, 1, SCATTER_MAX_SIDE, &w) ||
      !line->Number(4, 1, SCATTER_MAX_SIDE, &h) || !line->Number(5, 0, SCATTER_MIX_COUNT - 1, &mix))
    return false;
  ScatterTerrain(static_cast<i32>(x), static_cast<i32>(y), static_cast<i32>(w), static_cast<i32>(h),
                 static_cast<i32>(mix));
  return true;
}

// cell X Y
static bool RunCell(ScriptLine* line, FILE* out) {
  if (!line->Expect(3, 3, nullptr) || !NeedWorld(line)) return false;
  long x, y;
  if (!line->Number(1, 0, gMapWidth - 1, &x) || !line->Number(2, 0, gMapHeight - 1, &y)) return false;
  fprintf(out, "%s\n", DescribeCell(static_cast<i32>(x), static_cast<i32>(y)).c_str());
  return true;
}

// dump FILE
static bool RunDump(ScriptLine* line, FILE*) {
  if (!line->Expect(2, 2, nullptr) || !NeedWorld(line)) return false;
  std::string text;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) text += DescribeCell(x, y) + "\n";
  if (!WriteToolFile(line->words[1], text)) return line->Fail("cannot write '" + line->words[1] + "'");
  return true;
}

// map OUT.ppm [block=N] [pack=PK2]
static bool RunMap(ScriptLine* line, FILE*) {
  static const char* const kFields[] = {"block", "pack", nullptr};
  if (!line->Expect(2, 2, kFields) || !NeedWorld(line)) return false;
  long block;
  if (!line->FieldNumber("block", 1, 16, 4, &block)) return false;
  const std::string pack = DataPackOf(line);
  if (pack.empty()) return line->Fail("no data pack for the colours: give pack=PK2 or set FVN_DATA");
  std::string error;
  if (!LoadMapColours(pack, &error)) return line->Fail(error);
  if (!WriteToolFile(line->words[1], DrawMapPicture(static_cast<i32>(block))))
    return line->Fail("cannot write '" + line->words[1] + "'");
  return true;
}

// heights OUT.pgm
static bool RunHeights(ScriptLine* line, FILE*) {
  if (!line->Expect(2, 2, nullptr) || !NeedWorld(line)) return false;
  if (!WriteToolFile(line->words[1], DrawHeightPicture())) return line->Fail("cannot write '" + line->words[1] + "'");
  return true;
}

WORLD_SCRIPT_LINE(new, "new W H [SEED] [import=FILE [scale=PERCENT]]   a world of W x H cells (1..500), its heights from a PCX picture; prints the seed before and after", RunNew);
WORLD_SCRIPT_LINE(paint, "paint X Y W H CLASS [FLAGS]   paint a class; FLAGS: blend,class,shore,force or none", RunPaint);
WORLD_SCRIPT_LINE(scatter, "scatter X Y W H MIX   the scatter brush's patches of mix 0..17 over the rectangle", RunScatter);
WORLD_SCRIPT_LINE(cell, "cell X Y              tile, orientation, class, decorations and corner heights", RunCell);
WORLD_SCRIPT_LINE(dump, "dump FILE             the same for every cell, row by row", RunDump);
WORLD_SCRIPT_LINE(map, "map OUT.ppm [block=N] [pack=PK2]   each cell a block of its picture's flat colour shaded by height, laid track black, preview white, buildings by kind, rivers, roads, borders, cities and cover", RunMap);
WORLD_SCRIPT_LINE(heights, "heights OUT.pgm       corner heights -255..510 as grey", RunHeights);
