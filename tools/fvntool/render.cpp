// fvntool render: pictures drawn by the game's own renderers into PCX files.
// The first option names the picture; "--demo" and "--world FILE" draw one
// view of a world with the map renderer and print its counters; "--overview"
// draws the overview picture of a world. The view drawn is the main map view
// of a window that is never shown, so the main view's modes (the station
// boards) apply to it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/pcx.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "gui/map_view.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/draw_queue.h"
#include "mapview/map_objects.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "sim/train.h"
#include "world/projection.h"
#include "world/route_search.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

const char kRenderUsage[] =
    "usage: fvntool render --demo OUT.pcx [OPTION VALUE]... | fvntool render --world FILE OUT.pcx [OPTION VALUE]...\n"
    "  options: --zoom 2..7 (5), --rotation 0..3 (0), --centre X,Y (the map's middle), --origin X,Y (instead\n"
    "           of --centre: the view's origin, as \"world info\" prints it), --size WxH (640x480),\n"
    "           --cell X,Y (repeatable: prints where the cell's ground centre lies in the picture),\n"
    "           --depth 8|16 (16), --detail 1..5 (5), --script FILE (the demo's world script),\n"
    "           --boards 0|1 (0: the station boards)\n"
    "           --labels production (the buildings' and town stations' production labels)\n"
    "       fvntool render --overview WxH [--pack PK2] SCRIPT OUT.pcx\n"
    "       fvntool render --catalogue OUT.pcx [--what cars|buildings] [--zoom Z] [--direction D] [--rotation R]";

const char kDemoScript[] = FVN_SOURCE_DIR "/data/maps/render_demo.script";

// Full-scale map coordinates of a 500-cell map shifted to zoom 2..7 stay well inside this.
constexpr long kMaxOrigin = 1 << 20;

struct ViewOptions {
  long zoom = 5, rotation = 0, width = 640, height = 480, depth = 16, detail = 5, boards = 0;
  bool centreGiven = false;
  long centreX = 0, centreY = 0;
  bool originGiven = false;
  long originX = 0, originY = 0;
  std::vector<std::pair<long, long>> cells;  // --cell: points to report
  std::string script = kDemoScript;
  std::string world;  // --world: the saved game or scenario
  std::string out;
  bool productionLabels = false;
};

bool ParseViewOptions(int argc, char** argv, ViewOptions* o, std::string* error) {
  int i = 1;
  if (!strcmp(argv[i], "--world")) {
    if (argc < 3) return *error = "--world needs a FILE", false;
    o->world = argv[++i];
  }
  if (++i >= argc) return *error = "no OUT.pcx", false;
  o->out = argv[i++];
  for (; i < argc; i += 2) {
    const char* name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    if (!ok) {
    } else if (!strcmp(name, "--zoom")) {
      ok = ParseToolNumber(value, VIEW_ZOOM_MIN, VIEW_ZOOM_MAX, &o->zoom);
    } else if (!strcmp(name, "--rotation")) {
      ok = ParseToolNumber(value, 0, 3, &o->rotation);
    } else if (!strcmp(name, "--centre")) {
      ok = o->centreGiven = ParsePair(value, ',', 0, MAP_MAX_SIDE - 1, &o->centreX, &o->centreY);
    } else if (!strcmp(name, "--origin")) {
      ok = o->originGiven = ParsePair(value, ',', -kMaxOrigin, kMaxOrigin, &o->originX, &o->originY);
    } else if (!strcmp(name, "--cell")) {
      long x = 0, y = 0;
      ok = ParsePair(value, ',', 0, MAP_MAX_SIDE - 1, &x, &y);
      if (ok) o->cells.emplace_back(x, y);
    } else if (!strcmp(name, "--size")) {
      ok = ParsePair(value, 'x', 1, 4096, &o->width, &o->height);
    } else if (!strcmp(name, "--depth")) {
      ok = ParseToolNumber(value, 8, 16, &o->depth) && (o->depth == 8 || o->depth == 16);
    } else if (!strcmp(name, "--detail")) {
      ok = ParseToolNumber(value, 1, 5, &o->detail);
    } else if (!strcmp(name, "--boards")) {
      ok = ParseToolNumber(value, 0, 1, &o->boards);
    } else if (!strcmp(name, "--labels")) {
      ok = !strcmp(value, "production");
      o->productionLabels = ok;
    } else if (!strcmp(name, "--script") && o->world.empty()) {
      o->script = value;
    } else {
      ok = false;
    }
    if (!ok) return *error = std::string("bad option ") + name + (value ? std::string(" ") + value : ""), false;
  }
  if (o->centreGiven && o->originGiven) return *error = "--centre and --origin exclude each other", false;
  return true;
}

// The screen depth and its colours, as the display would set them: at 256
// colours the palette of the in-game screen, which shows the map.
void SetDepth(long depth) {
  gEightBitMode = depth == 8 ? 1 : 0;
  if (gEightBitMode) LoadPalette(1);
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
}

// Builds the world: the script, or one line loading the file.
bool BuildWorld(const ViewOptions& o, std::string* error) {
  FILE* sink = fopen("/dev/null", "w");
  if (!sink) return *error = "cannot open /dev/null", false;
  int status;
  if (o.world.empty()) {
    FILE* in = fopen(o.script.c_str(), "rb");
    if (!in) {
      fclose(sink);
      return *error = "cannot open '" + o.script + "'", false;
    }
    status = RunWorldScript(in, o.script.c_str(), sink);
    fclose(in);
  } else {
    // Quoted, any name the game lists loads: blanks, "#" and all.
    std::string line = "load " + QuotedScriptWord(o.world) + "\n";
    FILE* in = fmemopen(line.data(), line.size(), "r");
    status = in ? RunWorldScript(in, o.world.c_str(), sink) : 1;
    if (in) fclose(in);
  }
  fclose(sink);
  if (status != 0) return *error = "the world could not be built", false;
  if (!gMapCells) return *error = "the script made no world", false;
  return true;
}

// The view's origin with the centre cell's ground in its middle.
void CentreView(Viewport* view, i32 x, i32 y) {
  CentredViewOrigin(view->zoom, view->rotation, view->width, view->height, x, y, &view->originX, &view->originY);
}

void PrintCounters() {
  const MapRenderCounters& r = gMapRenderCounters;
  const DrawQueueCounters& q = gDrawQueueCounters;
  printf("cells %llu\n", static_cast<unsigned long long>(r.cells));
  printf("quads %llu\n", static_cast<unsigned long long>(r.quads));
  printf("triangles %llu\n", static_cast<unsigned long long>(r.triangles));
  printf("wall columns %llu\n", static_cast<unsigned long long>(r.wallColumns));
  printf("queue entries %llu\n", static_cast<unsigned long long>(q.entries));
  printf("flushes %llu\n", static_cast<unsigned long long>(q.flushes));
  printf("sort passes %llu\n", static_cast<unsigned long long>(q.sortPasses));
  printf("sort swaps %llu\n", static_cast<unsigned long long>(q.sortSwaps));
  printf("draw image calls %llu\n", static_cast<unsigned long long>(q.drawImageCalls));
}

// Where the projection puts each car's drawing point in the picture, and its frame.
void PrintCars(const Viewport& view) {
  const i32 s = 7 - view.zoom;
  for (i32 id = 1; id < static_cast<i32>(gTrainCarPool->GetCapacity()); ++id) {
    const TrainCar* car = GetTrainCar(id);
    if (!car) continue;
    ProjectedQuad quad;
    if (!car->onMap || !GetCellQuad(view.rotation, car->cellX, car->cellY, &quad)) continue;
    i32 x, y;
    ProjectRotatedQuadPoint(view.rotation, &quad, car->subX, car->subY, &x, &y);
    printf("car %d train %d type %d frame %d at %d,%d\n", car->id, car->train, car->carType,
           GetCarFrame(car, view.rotation), (x >> s) - view.originX, (y >> s) - view.originY);
  }
}

// Where the ground centre of each asked cell lies in the picture: the
// game's projection of the cell's corner heights, at the view's zoom.
bool PrintCells(const ViewOptions& o, const Viewport& view) {
  for (const auto& [cx, cy] : o.cells) {
    i32 x, y;
    if (!ProjectCellGroundCentre(&view, static_cast<i32>(cx), static_cast<i32>(cy), &x, &y)) {
      ToolError("the cell %ld,%ld lies off the %dx%d map", cx, cy, gMapWidth, gMapHeight);
      return false;
    }
    printf("cell %ld,%ld at %d,%d\n", cx, cy, x, y);
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<u8>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

// The shared banks the main screen holds for the map view's own pictures:
// smoke, company flags, building parts, and the station boards' gauge block,
// background and frame.
constexpr i32 kMainViewBanks[] = {1, 12, 24, 10, 15, 32};

// The main map view control of a window that is never shown.
struct MainView {
  MainView() {
    ShowWindow(&window, 1, 0, 0);
    ControlRecord record{};
    record.id = MAIN_VIEW_CONTROL;
    record.imageColour = IMAGE_COLOUR_NONE;
    control = new MapView(record, ControlTexts{});
    window.AddControl(control);
    savedId = gMainMapViewId;
    gMainMapViewId = MAIN_VIEW_CONTROL;
  }
  ~MainView() {
    CloseWindow(&window);
    gMainMapViewId = savedId;
  }
  MainView(const MainView&) = delete;
  MainView& operator=(const MainView&) = delete;
  Window window;
  MapView* control = nullptr;
  i32 savedId = 0;
};

// One view of a world drawn by the map renderer.
int RenderMapView(int argc, char** argv) {
  ViewOptions o;
  std::string error;
  if (!ParseViewOptions(argc, argv, &o, &error)) return ToolError("%s\n%s", error.c_str(), kRenderUsage);
  const char* data = OpenRenderDataSet();
  if (!data) return 1;
  SetDepth(o.depth);
  LoadDataSetTexts(data);
  ResetPreferences();
  ApplyDetailPreset(static_cast<i32>(o.detail));
  PrepareHeadlessWorld();
  LoadWorldImages();
  gTerrainTextureBank = gTerrainBanks[0];

  int status = 0;
  MainView main;
  Viewport& view = main.control->view;
  Surface target = {};
  for (i32 bank : kMainViewBanks) AcquireSharedImageBank(bank);
  gStationBoardsMode = static_cast<i32>(o.boards);
  if (o.productionLabels) {
    gProductionLabelMode = 1;
    EnableViewportLabels();
  }
  if (!BeginWorldRun(&error) || !BuildWorld(o, &error)) {
    status = ToolError("%s", error.c_str());
  } else if (o.centreGiven && !IsCellOnMap(o.centreX, o.centreY)) {
    status = ToolError("the centre %ld,%ld lies off the %dx%d map", o.centreX, o.centreY, gMapWidth, gMapHeight);
  } else {
    view.zoom = static_cast<i32>(o.zoom);
    view.rotation = static_cast<i32>(o.rotation);
    view.width = static_cast<i32>(o.width);
    view.height = static_cast<i32>(o.height);
    CentreView(&view, o.centreGiven ? o.centreX : gMapWidth / 2, o.centreGiven ? o.centreY : gMapHeight / 2);
    if (o.originGiven) {
      view.originX = static_cast<i32>(o.originX);
      view.originY = static_cast<i32>(o.originY);
    }
    RegisterViewport(&view);
    InitSurface(&target, SURF_RAW, view.width, view.height, gEightBitMode);
    memset(target.pixels, 0, static_cast<size_t>(view.width) * view.height * SurfacePixelBytes(&target));
    gMapRenderCounters = {};
    gDrawQueueCounters = {};
    // The picture is the screen while it is drawn, as the game's view draws
    // on its screen: what keeps to the screen (a board's texture) is drawn.
    const Surface screen = gScreen;
    gScreen = target;
    DrawViewport(&view, &gScreen, 0, 0, 0, 0, 9999, 9999);
    gScreen = screen;
    const std::vector<u8> bytes = EncodePcx(target.pixels, 1, 0, 0, view.width, view.height);
    if (bytes.empty() || !WriteFile(o.out, bytes)) {
      status = ToolError("cannot write '%s'", o.out.c_str());
    } else {
      PrintCounters();
      PrintCars(view);
      if (!PrintCells(o, view)) status = 1;
    }
  }
  UnregisterViewport(&view);
  if (o.productionLabels) {
    DisableViewportLabels();
    gProductionLabelMode = 0;
  }
  FreeSurfacePixels(&target);
  gStationBoardsMode = 0;
  UnloadLanguage();
  for (i32 bank : kMainViewBanks) ReleaseSharedImageBank(bank);
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) FreeCellPath(&train->path);
  if (!EndWorldRun(&error) && status == 0) status = ToolError("%s", error.c_str());
  gTerrainTextureBank = nullptr;
  ReleaseWorldImages();
  FreePreferences();
  FreeStringTable(gStringTable);
  gStringTable = nullptr;
  CloseDataPacks();
  return status;
}

int RunRender(int argc, char** argv) {
  const char* first = argc >= 2 ? argv[1] : "";
  if (!strcmp(first, "--demo") || !strcmp(first, "--world")) return RenderMapView(argc, argv);
  if (!strcmp(first, "--overview")) return RenderOverview(argc - 2, argv + 2);
  if (!strcmp(first, "--catalogue")) return RenderCatalogue(argc, argv);
  return ToolError("%s", kRenderUsage);
}

}  // namespace

void LoadDataSetTexts(const char* data) {
  const std::string path = std::string(data) + "/default2.lng";
  size_t size = 0;
  u8* bytes = ReadWholeFileThroughZlib(path.c_str(), &size);
  if (!bytes) return;
  UnloadLanguage();
  gStringTable = ParseLanguageText(bytes, size);
  free(bytes);
}

const char* OpenRenderDataSet() {
  const char* data = getenv("FVN_DATA");
  if (!data || !*data) return ToolError("set FVN_DATA to the data set's folder"), nullptr;
  const std::string pack = std::string(data) + "/data/fvn.pk2";
  if (!OpenDataPackFile(pack.c_str())) return ToolError("'%s' is not a readable data pack", pack.c_str()), nullptr;
  return data;
}

FVNTOOL_COMMAND(render,
                "render --demo OUT.pcx | render --world FILE OUT.pcx  [--zoom Z] [--rotation R] [--centre X,Y | --origin X,Y] "
                "[--cell X,Y]... [--size WxH] [--depth 8|16] [--detail P] [--boards 0|1] [--labels production]   one view drawn by the map renderer, with its counters; "
                "render --overview WxH [--pack PK2] SCRIPT OUT.pcx   the world's overview picture; "
                "render --catalogue OUT.pcx [--what cars|buildings] [--zoom Z] [--direction D] [--rotation R]   "
                "a sheet of the rolling stock or building pictures",
                RunRender);
