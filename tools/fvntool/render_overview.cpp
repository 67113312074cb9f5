// fvntool render --overview: a world's overview picture as a PCX.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/palette.h"
#include "engine/pcx.h"
#include "engine/surface.h"
#include "mapview/overview_draw.h"
#include "sim/train.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/world_script.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

// Runs a world script without a display, draws the resulting world's overview in 16-bit pixels and
// saves it as a PCX. RenderOverview checks the arguments, prepares the world, and calls Render
// only if the script succeeded and left a map behind. The world lives in global state, which is
// how the script's result reaches the drawing.
const char kUsage[] = "usage: fvntool render --overview WxH [--pack PK2] SCRIPT OUT.pcx";

bool ParseSize(const std::string& text, long* width, long* height) {
  // Splits at the first x, so 256x128 gives width 256 and height 128; either side must lie from 1
  // to 1024.
  const size_t x = text.find('x');
  return x != std::string::npos && ParseToolNumber(text.substr(0, x), 1, 1024, width) &&
         ParseToolNumber(text.substr(x + 1), 1, 1024, height);
}

int RunScript(const char* path) {
  std::string error;
  if (!BeginWorldRun(&error)) return ToolError("%s", error.c_str());
  FILE* in = fopen(path, "rb");
  if (!in) return ToolError("cannot open '%s'", path);
  const int status = RunWorldScript(in, path, stdout);
  fclose(in);
  // The run is ended even when the script failed, but its error is reported only if the script
  // succeeded, so the earlier failure's status is kept.
  if (!EndWorldRun(&error) && status == 0) return ToolError("%s", error.c_str());
  return status;
}

int Render(long width, long height, const std::string& pack, const char* out) {
  std::string error;
  if (!LoadOverviewColours(pack, &error)) return ToolError("%s", error.c_str());
  Surface picture{};
  InitSurface(&picture, SURF_RAW, static_cast<int>(width), static_cast<int>(height), 0);
  if (!picture.pixels) return ToolError("out of memory");
  // Two bytes a pixel, matching the 16-bit surface asked for above.
  memset(picture.pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
  DrawOverviewPicture(&picture, false);
  const std::vector<u8> pcx = EncodePcx(picture.pixels, 1, 0, 0, static_cast<int>(width), static_cast<int>(height));
  FreeSurfacePixels(&picture);
  if (pcx.empty() || !WriteWholeFile(out, pcx.data(), pcx.size())) return ToolError("cannot write '%s'", out);
  return 0;
}

}  // namespace

int RenderOverview(int argc, char** argv) {
  long width = 0, height = 0;
  if (argc < 3 || !ParseSize(argv[0], &width, &height)) return ToolError("%s", kUsage);
  std::string pack;
  int i = 1;
  if (i + 1 < argc && !strcmp(argv[i], "--pack")) {
    pack = argv[i + 1];
    i += 2;
  }
  // Exactly SCRIPT and OUT must remain: argc is 3 without --pack and 5 with it.
  if (i + 2 != argc) return ToolError("%s", kUsage);
  if (pack.empty()) {
    const char* data = getenv("FVN_DATA");
    if (!data) return ToolError("no data pack for the colours: give --pack PK2 or set FVN_DATA");
    pack = std::string(data) + "/data/fvn.pk2";
  }
  PrepareHeadlessWorld();
  int status = RunScript(argv[i]);
  if (status == 0 && !gMapCells) status = ToolError("%s: the script makes no world", argv[i]);
  if (status == 0) status = Render(width, height, pack, argv[i + 1]);
  // The trains' path rings live outside the pools: give them back before exit.
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) FreeCellPath(&train->path);
  return status;
}
